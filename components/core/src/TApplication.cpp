// TApplication: start-up, the main form, the message loop and exception display.
#include "components/TApplication.h"

#include "components/backend/Backend.h"

#include <exception>

namespace {
TApplication application;
}

TApplication* const Application = &application;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
    components::backend::InitializePlatform();
}

UnicodeString TApplication::Title() const {
    const std::filesystem::path stem = components::backend::ExecutablePath().ToPath().stem();
    return UnicodeString(stem.generic_u16string());
}

void TApplication::Run() {
    if (mainForm_ == nullptr) {
        return;
    }
    mainForm_->Show();
    components::backend::RunMessageLoop(*mainForm_);
}

void TApplication::ShowException(const Exception* exception) {
    components::backend::ShowErrorBox(Title(), exception != nullptr ? exception->Message() : "",
                                      mainForm_);
}

void TApplication::HandleException(const Exception& exception) {
    if (dynamic_cast<const EAbort*>(&exception) != nullptr) {
        return;
    }
    ShowException(&exception);
}

void TApplication::Dispatch(const std::function<void()>& handler) noexcept {
    try {
        try {
            handler();
        } catch (const Exception& exception) {
            HandleException(exception);
        } catch (const std::exception& exception) {
            HandleException(Exception(UnicodeString(exception.what())));
        } catch (...) {
            HandleException(Exception(""));
        }
    } catch (...) {
        // Showing the error failed as well (no memory for the box): nothing more can be
        // done for this event, and the message loop goes on.
    }
}

void TApplication::FormCreated(TForm& form) {
    if (mainForm_ == nullptr) {
        mainForm_ = &form;
    }
}

void TApplication::ComponentRemoved(TComponent& component) {
    if (&component == mainForm_) {
        mainForm_ = nullptr;
    }
}
