// TMemo: scroll bars, lines and the memo's native window.
#include "components/TMemo.h"

#include "PropertyBuilders.h"
#include "components/backend/Backend.h"

#include <stdexcept>
#include <string>

namespace {

// Every line ends with a line break, but for one the user left unfinished at the end: a break
// ends a line rather than starting one. So an appended line never leaves an empty line
// before it, the user's unfinished line stays a line of its own, and an empty string appends
// an empty line.
void AppendLine(components::backend::MemoPeer& peer, const UnicodeString& line) {
    const UnicodeString lineBreak("\n");
    peer.AppendText((peer.EndsInsideParagraph() ? lineBreak : UnicodeString()) + line + lineBreak);
}

int LineCount(const components::backend::MemoPeer& peer) {
    return peer.ParagraphCount() - (peer.EndsInsideParagraph() ? 0 : 1);
}

} // namespace

TMemo::TMemo(TComponent* Owner) : TControlWith(Owner), Lines(&lines_) {}

void TMemo::SetScrollBars(TScrollStyle scrollBars) {
    scrollBars_ = scrollBars;
    if (auto* peer = Peer()) {
        peer->SetScrollBars(scrollBars_);
    }
}

std::unique_ptr<components::backend::MemoPeer>
TMemo::CreatePeerOf(components::backend::FormPeer& parent) {
    auto peer = components::backend::CreateMemoPeer(*this, parent);
    peer->SetScrollBars(scrollBars_);
    for (const UnicodeString& line : pendingLines_) {
        AppendLine(*peer, line);
    }
    pendingLines_.clear();
    return peer;
}

int TMemo::MemoLines::Count() const {
    const auto* peer = memo_.Peer();
    return peer != nullptr ? LineCount(*peer) : static_cast<int>(memo_.pendingLines_.size());
}

UnicodeString TMemo::MemoLines::Strings(int index) const {
    const auto* peer = memo_.Peer();
    if (peer == nullptr) {
        return memo_.pendingLines_.at(static_cast<std::size_t>(index));
    }
    if (index < 0 || index >= LineCount(*peer)) {
        throw std::out_of_range("The memo has no line " + std::to_string(index) + ".");
    }
    return peer->Paragraph(index);
}

void TMemo::MemoLines::Append(const UnicodeString& line) {
    if (auto* peer = memo_.Peer()) {
        AppendLine(*peer, line);
    } else {
        memo_.pendingLines_.push_back(line);
    }
}

const components::PublishedClass& TMemo::StaticClass() {
    using namespace components::properties;
    static const components::PublishedClass info{
        "TMemo",
        &TControl::StaticClass(),
        {
            Property("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars,
                     Names<TScrollStyle>{{"ssNone", ssNone},
                                         {"ssHorizontal", ssHorizontal},
                                         {"ssVertical", ssVertical},
                                         {"ssBoth", ssBoth}}),
        }};
    return info;
}
