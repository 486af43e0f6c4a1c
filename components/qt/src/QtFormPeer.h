// QtFormPeer: a form's top-level window, a plain QWidget whose client area holds the controls
// at fixed places.
#pragma once

#include "QtWidgetPeer.h"
#include "components/backend/Backend.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace components::qt {

// The window tells when it has been hidden (closed by the user or the program), so the
// message loop waiting for it can end.
class FormWidget final : public QWidget {
public:
    FormWidget();
    void SetOnHidden(std::function<void()> onHidden) { onHidden_ = std::move(onHidden); }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    std::function<void()> onHidden_;
};

class QtFormPeer final : public backend::FormPeer, public WidgetPeer {
public:
    QtFormPeer();
    ~QtFormPeer() override;

    [[nodiscard]] QWidget* Widget() const override { return window_.get(); }
    [[nodiscard]] FormWidget& Window() const { return *window_; }

    void SetCaption(const UnicodeString& caption) override;
    void SetClientSize(int width, int height) override;
    [[nodiscard]] int ClientWidth() const override;
    [[nodiscard]] int ClientHeight() const override;
    void SetColor(TColor color) override;
    void SetFont(const TFont& font) override;
    [[nodiscard]] int TextHeight() const override;
    [[nodiscard]] int ScreenPixelsPerInch() const override;
    void SetTabOrder(std::span<backend::ControlPeer* const> controls) override;
    void Show() override;
    void Close() override;
    [[nodiscard]] bool Visible() const override;

private:
    std::unique_ptr<FormWidget> window_;
};

} // namespace components::qt
