// The null back end: windows and dialogs as plain values in memory, for headless tests.
//
//  [x] Forms: caption, client size, tab order, show and close; the screen's resolution and
//      text height are what the test sets (96 and 13 unless set), also when a form's window
//      moves to another screen.
//  [x] Buttons: caption; a test clicks them through Application->Dispatch.
//  [x] Memos: paragraphs in memory; a test types text at the end.
//  [x] File dialogs: answered from the test's queue, cancelled when it is empty; each request
//      is recorded.
//  [x] Error boxes: recorded, never shown.
//  [x] Message loop: runs what the test posted until the main form closes or nothing is left.
//  [x] Form descriptions from the registry that the build fills.
//  [ ] Bounds, colours and fonts: accepted and dropped, nothing draws them.
#include "components/null/NullPlatform.h"

#include "components/FormResource.h"
#include "components/TApplication.h"
#include "components/TButton.h"
#include "components/TForm.h"
#include "components/TMemo.h"

#include <deque>
#include <string>
#include <string_view>

namespace components::null {

namespace {

struct State {
    std::deque<std::optional<UnicodeString>> answers;
    std::vector<ShownFileDialog> fileDialogs;
    std::vector<ShownErrorBox> errorBoxes;
    std::deque<std::function<void()>> posted;
    int textHeight = 13;
    int pixelsPerInch = 96;
    UnicodeString executable = "program";
    const backend::ControlPeer* focused = nullptr;
};

State& Current() {
    static State state;
    return state;
}

// What every control's window keeps: only whether it has the focus.
template <class Peer> class NullControlPeer : public Peer {
public:
    NullControlPeer() = default;
    NullControlPeer(const NullControlPeer&) = delete;
    NullControlPeer& operator=(const NullControlPeer&) = delete;
    NullControlPeer(NullControlPeer&&) = delete;
    NullControlPeer& operator=(NullControlPeer&&) = delete;
    ~NullControlPeer() override {
        if (Current().focused == this) {
            Current().focused = nullptr;
        }
    }

    void SetBounds(const backend::Bounds& /*bounds*/) override {}
    [[nodiscard]] bool Focused() const override { return Current().focused == this; }
    void SetFocus() override { Current().focused = this; }
};

class NullButtonPeer final : public NullControlPeer<backend::ButtonPeer> {
public:
    void SetCaption(const UnicodeString& caption) override { caption_ = caption; }

    UnicodeString caption_;
};

class NullMemoPeer final : public NullControlPeer<backend::MemoPeer> {
public:
    [[nodiscard]] int ParagraphCount() const override {
        return static_cast<int>(paragraphs_.size());
    }
    [[nodiscard]] UnicodeString Paragraph(int index) const override {
        return paragraphs_.at(static_cast<std::size_t>(index));
    }
    [[nodiscard]] bool EndsInsideParagraph() const override {
        return !paragraphs_.back().IsEmpty();
    }
    void AppendText(const UnicodeString& text) override {
        std::u16string_view rest = text.view();
        for (auto end = rest.find(u'\n'); end != std::u16string_view::npos;
             end = rest.find(u'\n')) {
            paragraphs_.back() += std::u16string(rest.substr(0, end));
            paragraphs_.emplace_back();
            rest.remove_prefix(end + 1);
        }
        paragraphs_.back() += std::u16string(rest);
    }
    void SetScrollBars(TScrollStyle) override {}

private:
    std::vector<UnicodeString> paragraphs_{UnicodeString()};
};

class NullFormPeer final : public backend::FormPeer {
public:
    void SetCaption(const UnicodeString& caption) override { caption_ = caption; }
    void SetClientSize(int width, int height) override { width_ = width, height_ = height; }
    [[nodiscard]] int ClientWidth() const override { return width_; }
    [[nodiscard]] int ClientHeight() const override { return height_; }
    void SetColor(TColor) override {}
    void SetFont(const TFont&) override {}
    [[nodiscard]] int TextHeight() const override { return Current().textHeight; }
    [[nodiscard]] int ScreenPixelsPerInch() const override { return Current().pixelsPerInch; }
    void SetTabOrder(std::span<backend::ControlPeer* const> controls) override {
        tabOrder_.assign(controls.begin(), controls.end());
    }
    void Show() override { visible_ = true; }
    void Close() override { visible_ = false; }
    [[nodiscard]] bool Visible() const override { return visible_; }

    UnicodeString caption_;
    std::vector<backend::ControlPeer*> tabOrder_;

private:
    int width_ = 0;
    int height_ = 0;
    bool visible_ = false;
};

} // namespace

void AnswerFileDialog(std::optional<UnicodeString> answer) {
    Current().answers.push_back(std::move(answer));
}

const std::vector<ShownFileDialog>& FileDialogs() {
    return Current().fileDialogs;
}

const std::vector<ShownErrorBox>& ErrorBoxes() {
    return Current().errorBoxes;
}

void Reset() {
    State& state = Current();
    state.answers.clear();
    state.fileDialogs.clear();
    state.errorBoxes.clear();
    state.posted.clear();
    state.textHeight = 13;
    state.pixelsPerInch = 96;
}

void SetScreen(int pixelsPerInch, int textHeight) {
    Current().pixelsPerInch = pixelsPerInch;
    Current().textHeight = textHeight;
}

void MoveToScreen(TForm& form, int pixelsPerInch, int textHeight) {
    SetScreen(pixelsPerInch, textHeight);
    Application->Dispatch([&form] { form.ScreenChanged(); });
}

void Click(TButton& button) {
    Application->Dispatch([&button] { button.Click(); });
}

void Type(TMemo& memo, const UnicodeString& text) {
    memo.Peer()->AppendText(text);
}

void CloseWindow(TForm& form) {
    form.Close();
}

void Post(std::function<void()> action) {
    Current().posted.push_back(std::move(action));
}

UnicodeString Caption(const TForm& form) {
    return static_cast<const NullFormPeer&>(form.Peer()).caption_;
}

UnicodeString Caption(const TButton& button) {
    return static_cast<const NullButtonPeer*>(button.Peer())->caption_;
}

std::vector<backend::ControlPeer*> TabOrder(const TForm& form) {
    return static_cast<const NullFormPeer&>(form.Peer()).tabOrder_;
}

} // namespace components::null

namespace components::backend {

std::unique_ptr<FormPeer> CreateFormPeer(TForm&) {
    return std::make_unique<null::NullFormPeer>();
}

std::unique_ptr<ButtonPeer> CreateButtonPeer(TButton&, FormPeer&) {
    return std::make_unique<null::NullButtonPeer>();
}

std::unique_ptr<MemoPeer> CreateMemoPeer(TMemo&, FormPeer&) {
    return std::make_unique<null::NullMemoPeer>();
}

std::optional<UnicodeString> ExecuteFileDialog(const FileDialogRequest& request, TForm* owner) {
    auto& state = null::Current();
    state.fileDialogs.push_back({request, owner});
    if (state.answers.empty()) {
        return std::nullopt;
    }
    std::optional<UnicodeString> answer = std::move(state.answers.front());
    state.answers.pop_front();
    return answer;
}

void ShowErrorBox(const UnicodeString& title, const UnicodeString& message, TForm* owner) {
    null::Current().errorBoxes.push_back({title, message, owner});
}

void InitializePlatform() {}

void RunMessageLoop(TForm& mainForm) {
    auto& posted = null::Current().posted;
    while (mainForm.Visible() && !posted.empty()) {
        std::function<void()> action = std::move(posted.front());
        posted.pop_front();
        Application->Dispatch(action);
    }
}

void ShutdownPlatform() {}

UnicodeString ExecutablePath() {
    return null::Current().executable;
}

std::optional<std::span<const std::byte>> FindFormResource(std::string_view name) {
    return FindRegisteredFormResource(name);
}

void SetProgramName(const char* name) {
    if (name != nullptr) {
        null::Current().executable = name;
    }
}

} // namespace components::backend
