// TApplication: the application object. It creates the forms, runs the message loop until
// the main form closes, and shows the exceptions that event handlers let escape.
#pragma once

#include "components/Exception.h"
#include "components/FormLoader.h"
#include "components/TComponent.h"
#include "components/TForm.h"

#include <functional>
#include <new>
#include <type_traits>

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Prepares the platform: the toolkit, and COM where the file dialogs need it.
    void Initialize();

    // Kept for programs that set it: the main form's own window always carries the task-bar
    // button here, as there is no hidden application window.
    bool MainFormOnTaskBar = false;

    // Creates a form of the given class, owned by the application, and reads its form
    // description. *reference holds the form while its constructor runs and is null again
    // if creating it fails. The first form created becomes the main form.
    template <class TFormClass> void CreateForm(TFormClass** reference);

    [[nodiscard]] TForm* MainForm() const noexcept { return mainForm_; }
    // The executable's file name without its extension.
    [[nodiscard]] UnicodeString Title() const;

    // Shows the main form and runs the message loop until the main form is closed.
    void Run();

    // Shows the exception's message in a modal error box.
    void ShowException(const Exception* exception);
    // What happens to an exception that an event handler lets escape: an EAbort is dropped,
    // any other exception is shown.
    void HandleException(const Exception& exception);
    // Runs an event handler; whatever it throws is handled here and goes no further.
    void Dispatch(const std::function<void()>& handler) noexcept;

protected:
    void ComponentRemoved(TComponent& component) override;

private:
    // Makes the first form created the main form.
    void FormCreated(TForm& form);

    TForm* mainForm_ = nullptr;
};

extern TApplication* const Application;

template <class TFormClass> void TApplication::CreateForm(TFormClass** reference) {
    static_assert(std::is_base_of_v<TForm, TFormClass>);
    // The reference is set before the constructor runs, as code reached from the constructor
    // may already use it.
    void* memory = ::operator new(sizeof(TFormClass));
    *reference = static_cast<TFormClass*>(memory);
    TFormClass* form = nullptr;
    try {
        form = ::new (memory) TFormClass(this);
    } catch (...) {
        *reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    try {
        components::LoadForm(*form, TFormClass::Published);
    } catch (...) {
        *reference = nullptr;
        delete form;
        throw;
    }
    FormCreated(*form);
}
