// The seam between the portable components and a native toolkit. Each back end (one folder
// beside the portable core) defines these functions and peers; the build links exactly one.
// No toolkit header appears here.
//
// Each kind of window has its interface here, with the factory that makes one; each back end
// implements both in its peer of that kind (QtButtonPeer, Win32ButtonPeer, NullButtonPeer).
// Peers call back into the components (a click, the main window closing) through
// Application->Dispatch, so no exception crosses the toolkit.
#pragma once

#include "components/Enumerations.h"
#include "components/TFont.h"
#include "components/UnicodeString.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class TButton;
class TForm;
class TMemo;

namespace components::backend {

class FormPeer;

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The native window of one control.
class ControlPeer {
public:
    ControlPeer() = default;
    ControlPeer(const ControlPeer&) = delete;
    ControlPeer& operator=(const ControlPeer&) = delete;
    ControlPeer(ControlPeer&&) = delete;
    ControlPeer& operator=(ControlPeer&&) = delete;
    virtual ~ControlPeer() = default;

    virtual void SetBounds(const Bounds& bounds) = 0; // in the form's client coordinates
    [[nodiscard]] virtual bool Focused() const = 0;
    virtual void SetFocus() = 0;
};

class ButtonPeer : public ControlPeer {
public:
    virtual void SetCaption(const UnicodeString& caption) = 0;
};
std::unique_ptr<ButtonPeer> CreateButtonPeer(TButton& button, FormPeer& parent);

// A multi-line, editable, word-wrapping text box. It holds its text as paragraphs, the pieces
// between line breaks: empty text is one empty paragraph, and "a\nb\n" is "a", "b" and "".
// What counts as a line is the components' business, the same on every back end.
class MemoPeer : public ControlPeer {
public:
    [[nodiscard]] virtual int ParagraphCount() const = 0;
    [[nodiscard]] virtual UnicodeString Paragraph(int index) const = 0;
    // Whether the last paragraph holds text: the text is not empty and does not end with a
    // line break.
    [[nodiscard]] virtual bool EndsInsideParagraph() const = 0;
    // Adds text at the end, where "\n" stands for a line break, and brings the end into view.
    // Neither this nor EndsInsideParagraph may take longer as the text grows.
    virtual void AppendText(const UnicodeString& text) = 0;
    virtual void SetScrollBars(TScrollStyle scrollBars) = 0;
};
std::unique_ptr<MemoPeer> CreateMemoPeer(TMemo& memo, FormPeer& parent);

// The top-level window of a form.
class FormPeer {
public:
    FormPeer() = default;
    FormPeer(const FormPeer&) = delete;
    FormPeer& operator=(const FormPeer&) = delete;
    FormPeer(FormPeer&&) = delete;
    FormPeer& operator=(FormPeer&&) = delete;
    virtual ~FormPeer() = default;

    virtual void SetCaption(const UnicodeString& caption) = 0;
    virtual void SetClientSize(int width, int height) = 0;
    [[nodiscard]] virtual int ClientWidth() const = 0;
    [[nodiscard]] virtual int ClientHeight() const = 0;
    virtual void SetColor(TColor color) = 0;
    // The form's font, which its controls share.
    virtual void SetFont(const TFont& font) = 0;
    // The height of a line of text in the form's font, on this screen.
    [[nodiscard]] virtual int TextHeight() const = 0;
    // The resolution of the screen, in pixels per inch of the sizes that the peers are given.
    [[nodiscard]] virtual int ScreenPixelsPerInch() const = 0;
    // The order in which Tab moves the focus through the controls.
    virtual void SetTabOrder(std::span<ControlPeer* const> controls) = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;
    [[nodiscard]] virtual bool Visible() const = 0;
};
std::unique_ptr<FormPeer> CreateFormPeer(TForm& form);

struct FileType {
    UnicodeString description;           // "Text"
    std::vector<UnicodeString> patterns; // "*.txt"
};

struct FileDialogRequest {
    enum class Purpose { Open, Save };
    Purpose purpose = Purpose::Open;
    UnicodeString title;
    UnicodeString fileName;         // what the file name field starts with
    UnicodeString defaultExtension; // without its leading full stop: "txt"
    std::vector<FileType> fileTypes;
    TOpenOptions options;
};

// Shows a modal file dialog owned by the form's window; the chosen full path, or nothing
// when the user cancelled.
std::optional<UnicodeString> ExecuteFileDialog(const FileDialogRequest& request, TForm* owner);

// A modal error box with the error icon and one OK button, owned by the form's window.
void ShowErrorBox(const UnicodeString& title, const UnicodeString& message, TForm* owner);

// Prepares the toolkit once; called by Application->Initialize and before the first window.
void InitializePlatform();
// Runs the message loop until the main form's window is closed.
void RunMessageLoop(TForm& mainForm);
// Releases the toolkit after the last window is gone.
void ShutdownPlatform();

// The full path of the running executable.
UnicodeString ExecutablePath();

// The bytes of the form description of that name built into the program.
std::optional<std::span<const std::byte>> FindFormResource(std::string_view name);

// The name the program was started by (argv[0]), for toolkits that want one. The program takes
// no options, so nothing else of its command line reaches the toolkit.
void SetProgramName(const char* name);

} // namespace components::backend
