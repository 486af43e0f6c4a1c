// TMemo: a multi-line text box whose text the user can edit and the program can extend.
#pragma once

#include "components/Enumerations.h"
#include "components/PublishedClass.h"
#include "components/TControl.h"
#include "components/TStrings.h"

#include <vector>

class TMemo : public TControlWith<components::backend::MemoPeer> {
public:
    explicit TMemo(TComponent* Owner);

    // The memo's lines, as its window shows them, including what the user typed.
    TStrings* const Lines;

    [[nodiscard]] TScrollStyle ScrollBars() const noexcept { return scrollBars_; }
    void SetScrollBars(TScrollStyle scrollBars);

    [[nodiscard]] static const components::PublishedClass& StaticClass();
    [[nodiscard]] const components::PublishedClass& Class() const override { return StaticClass(); }

protected:
    std::unique_ptr<components::backend::MemoPeer>
    CreatePeerOf(components::backend::FormPeer& parent) override;

private:
    class MemoLines : public TStrings {
    public:
        explicit MemoLines(TMemo& memo) : memo_(memo) {}
        [[nodiscard]] int Count() const override;
        [[nodiscard]] UnicodeString Strings(int index) const override;
        void Append(const UnicodeString& line) override;

    private:
        TMemo& memo_;
    };

    MemoLines lines_{*this};
    std::vector<UnicodeString> pendingLines_; // lines added before the memo has a window
    TScrollStyle scrollBars_ = ssNone;
};
