// Win32FormPeer: a form's top-level window, parent of its controls' windows.
#pragma once

#include "components/backend/Backend.h"
#include "components/win32/Win32Api.h"

#include <functional>
#include <map>

class TForm;

namespace components::win32 {

class Win32FormPeer final : public backend::FormPeer {
public:
    explicit Win32FormPeer(TForm& form);
    ~Win32FormPeer() override;

    void SetCaption(const UnicodeString& caption) override;
    void SetClientSize(int width, int height) override;
    [[nodiscard]] int ClientWidth() const override;
    [[nodiscard]] int ClientHeight() const override;
    void SetColor(TColor color) override;
    void SetFont(const TFont& font) override;
    [[nodiscard]] int TextHeight() const override { return textHeight_; }
    [[nodiscard]] int ScreenPixelsPerInch() const override;
    void SetTabOrder(std::span<backend::ControlPeer* const> controls) override;
    void Show() override;
    void Close() override;
    [[nodiscard]] bool Visible() const override;

    // The window, or null once it has been destroyed (the user closed it).
    [[nodiscard]] HWND Handle() const noexcept { return window_; }
    [[nodiscard]] HFONT Font() const noexcept { return font_; }

    // A control's command (a button's click) arrives here as WM_COMMAND with the control's
    // id; the handler runs through Application->Dispatch. Returns the id to create it with.
    int AddCommand(std::function<void()> handler);
    // An id for a control without commands.
    int NewControlId() noexcept { return nextControlId_++; }
    void RemoveCommand(int id) noexcept;

    // The window procedure of the forms' window class.
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) noexcept;

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void OnCommand(WPARAM wParam, LPARAM lParam) noexcept;
    // The window has moved to a screen of another resolution (WM_DPICHANGED).
    void OnResolutionChanged(int pixelsPerInch, const RECT& suggested) noexcept;
    void OnActivate(WPARAM wParam) noexcept;
    // The window of the control that had the focus when the form lost it, or null.
    [[nodiscard]] HWND LastFocus() const noexcept;
    void PaintBackground(HDC dc) const noexcept;
    void ReleaseBackground() noexcept;

    TForm& form_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    int textHeight_ = 0;
    // The resolution of the screen the window is on: the font and the frame are made for it.
    int pixelsPerInch_ = 0;
    HBRUSH background_ = nullptr;
    bool ownsBackground_ = false;
    // The id of the control that had the focus when the form lost it, or 0: the id, not the
    // window, as a control whose window is made anew (new scroll bars) keeps its id.
    int lastFocusId_ = 0;
    std::map<int, std::function<void()>> commands_;
    int nextControlId_ = 100;
};

// The window of the form, or null when there is no form or its window is gone.
HWND WindowOf(const TForm* form);

} // namespace components::win32
