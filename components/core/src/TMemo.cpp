// TMemo: scroll bars, lines and the memo's native window.
#include "components/TMemo.h"

#include "PropertyTable.h"
#include "components/backend/Backend.h"

namespace {
components::backend::MemoPeer* MemoPeerOf(const TMemo& memo) {
    return static_cast<components::backend::MemoPeer*>(memo.Peer());
}
} // namespace

TMemo::TMemo(TComponent* Owner) : TControl(Owner), Lines(&lines_) {}

void TMemo::SetScrollBars(TScrollStyle scrollBars) {
    scrollBars_ = scrollBars;
    if (auto* peer = MemoPeerOf(*this)) {
        peer->SetScrollBars(scrollBars_);
    }
}

std::unique_ptr<components::backend::ControlPeer>
TMemo::CreatePeer(components::backend::FormPeer& parent) {
    auto peer = components::backend::CreateMemoPeer(*this, parent);
    peer->SetScrollBars(scrollBars_);
    for (const UnicodeString& line : pendingLines_) {
        peer->AppendLine(line);
    }
    pendingLines_.clear();
    return peer;
}

int TMemo::MemoLines::Count() const {
    const auto* peer = MemoPeerOf(memo_);
    return peer != nullptr ? peer->LineCount() : static_cast<int>(memo_.pendingLines_.size());
}

UnicodeString TMemo::MemoLines::Strings(int index) const {
    const auto* peer = MemoPeerOf(memo_);
    return peer != nullptr ? peer->Line(index)
                           : memo_.pendingLines_.at(static_cast<std::size_t>(index));
}

void TMemo::MemoLines::Append(const UnicodeString& line) {
    if (auto* peer = MemoPeerOf(memo_)) {
        peer->AppendLine(line);
    } else {
        memo_.pendingLines_.push_back(line);
    }
}

const components::ClassInfo& TMemo::StaticClass() {
    using namespace components::properties;
    static const components::ClassInfo info{
        "TMemo",
        &TControl::StaticClass(),
        {
            Property("ScrollBars", &TMemo::SetScrollBars,
                     Names<TScrollStyle>{{"ssNone", ssNone},
                                         {"ssHorizontal", ssHorizontal},
                                         {"ssVertical", ssVertical},
                                         {"ssBoth", ssBoth}}),
        }};
    return info;
}
