// TOpenDialog and TSaveDialog: turn the settings into a request for the back end's dialog.
#include "components/FileDialogs.h"

#include "PropertyBuilders.h"
#include "components/TApplication.h"
#include "components/TForm.h"
#include "components/backend/Backend.h"

#include <algorithm>

namespace {

// The pieces are views into the text, which must outlive them. There is one piece more than there
// are separators, so empty text gives a single empty piece.
std::vector<std::u16string_view> Split(std::u16string_view text, char16_t separator) {
    std::vector<std::u16string_view> pieces;
    // The test is <= so that a separator at the end is followed by an empty piece: for "a|" the
    // second round starts at 2, the size, and adds "".
    for (std::size_t start = 0; start <= text.size();) {
        // Without a further separator, find returns npos; min turns that into the text's size, so
        // start becomes size + 1 and the loop ends. With npos itself, end + 1 would wrap round to
        // 0.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// "Text|*.txt|All|*.*" → [{Text, [*.txt]}, {All, [*.*]}]; patterns are separated by ';'. A
// type without patterns lists every file; a '|' at the very end adds nothing.
std::vector<components::backend::FileType> ParseFilter(std::u16string_view filter) {
    std::vector<components::backend::FileType> types;
    const std::vector<std::u16string_view> pieces = Split(filter, u'|');
    // Even pieces are descriptions, and the piece after each is its pattern list.
    for (std::size_t i = 0; i < pieces.size(); i += 2) {
        // Only an odd number of pieces leaves a description without patterns. "Text|*.txt|" ends
        // in an empty third piece, which is dropped, as is the single empty piece of an empty
        // filter.
        const bool last = i + 1 >= pieces.size();
        if (last && pieces[i].empty()) {
            break;
        }
        components::backend::FileType type{UnicodeString(std::u16string(pieces[i])), {}};
        if (!last) {
            for (std::u16string_view pattern : Split(pieces[i + 1], u';')) {
                // Skips what a doubled or final ';' leaves: "*.txt;" gives one pattern.
                if (!pattern.empty()) {
                    type.patterns.push_back(UnicodeString(std::u16string(pattern)));
                }
            }
        }
        types.push_back(std::move(type));
    }
    return types;
}

} // namespace

TOpenDialog::TOpenDialog(TComponent* Owner) : TOpenDialog(Owner, Purpose::Open) {}

TOpenDialog::TOpenDialog(TComponent* Owner, Purpose purpose)
    : TComponent(Owner), purpose_(purpose) {}

// Waits for the user, as the dialog is modal. On cancel it returns false and leaves FileName as it
// was; otherwise FileName takes the chosen full path, which the next call then offers as its
// starting name.
bool TOpenDialog::Execute() {
    using components::backend::FileDialogRequest;
    FileDialogRequest request;
    request.purpose = purpose_ == Purpose::Save ? FileDialogRequest::Purpose::Save
                                                : FileDialogRequest::Purpose::Open;
    request.title = Title;
    request.fileName = FileName;
    std::u16string_view extension = DefaultExt.view();
    // The request wants the extension without its full stop, so ".txt" and "txt" both become
    // "txt". The empty test must come first, as front() needs a character.
    if (!extension.empty() && extension.front() == u'.') {
        extension.remove_prefix(1);
    }
    request.defaultExtension = UnicodeString(std::u16string(extension));
    request.fileTypes = ParseFilter(Filter.view());
    request.options = Options;

    // The cast gives null when the owner is null or not a form; the dialog then belongs to the
    // main form, which is itself null until the first form has been created.
    auto* owner = dynamic_cast<TForm*>(Owner());
    std::optional<UnicodeString> chosen = components::backend::ExecuteFileDialog(
        request, owner != nullptr ? owner : Application->MainForm());
    if (!chosen) {
        return false;
    }
    FileName = *chosen;
    return true;
}

const components::PublishedClass& TOpenDialog::StaticClass() {
    using namespace components::properties;
    static const components::PublishedClass info{
        "TOpenDialog",
        &TComponent::StaticClass(),
        {
            Property("DefaultExt", &TOpenDialog::DefaultExt),
            Property("FileName", &TOpenDialog::FileName),
            Property("Filter", &TOpenDialog::Filter),
            Property("Options", &TOpenDialog::Options,
                     Names<TOpenOption>{{"ofHideReadOnly", ofHideReadOnly},
                                        {"ofOverwritePrompt", ofOverwritePrompt},
                                        {"ofFileMustExist", ofFileMustExist},
                                        {"ofEnableSizing", ofEnableSizing}}),
            Property("Title", &TOpenDialog::Title),
            DesignTimeOnly("Left"),
            DesignTimeOnly("Top"),
        }};
    return info;
}

TSaveDialog::TSaveDialog(TComponent* Owner) : TOpenDialog(Owner, Purpose::Save) {}

const components::PublishedClass& TSaveDialog::StaticClass() {
    // Adds no properties of its own; the link to the base class leads to those of TOpenDialog.
    static const components::PublishedClass info{"TSaveDialog", &TOpenDialog::StaticClass(), {}};
    return info;
}
