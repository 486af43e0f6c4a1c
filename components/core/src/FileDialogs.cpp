// TOpenDialog and TSaveDialog: turn the settings into a request for the back end's dialog.
#include "components/FileDialogs.h"

#include "PropertyTable.h"
#include "components/TApplication.h"
#include "components/TForm.h"
#include "components/backend/Backend.h"

namespace {

// "Text|*.txt|All|*.*" → [{Text, [*.txt]}, {All, [*.*]}]; patterns are separated by ';'.
std::vector<components::backend::FileType> ParseFilter(std::u16string_view filter) {
    std::vector<components::backend::FileType> types;
    while (!filter.empty()) {
        const auto bar = filter.find(u'|');
        const std::u16string_view description = filter.substr(0, bar);
        std::u16string_view patterns =
            bar == std::u16string_view::npos ? std::u16string_view() : filter.substr(bar + 1);
        const auto nextBar = patterns.find(u'|');
        filter = nextBar == std::u16string_view::npos ? std::u16string_view()
                                                      : patterns.substr(nextBar + 1);
        patterns = patterns.substr(0, nextBar);
        components::backend::FileType type{UnicodeString(std::u16string(description)), {}};
        while (!patterns.empty()) {
            const auto semicolon = patterns.find(u';');
            if (semicolon != 0) {
                type.patterns.emplace_back(std::u16string(patterns.substr(0, semicolon)));
            }
            patterns = semicolon == std::u16string_view::npos ? std::u16string_view()
                                                              : patterns.substr(semicolon + 1);
        }
        types.push_back(std::move(type));
    }
    return types;
}

} // namespace

TOpenDialog::TOpenDialog(TComponent* Owner) : TOpenDialog(Owner, Purpose::Open) {}

TOpenDialog::TOpenDialog(TComponent* Owner, Purpose purpose)
    : TComponent(Owner), purpose_(purpose) {}

bool TOpenDialog::Execute() {
    using components::backend::FileDialogRequest;
    FileDialogRequest request;
    request.purpose = purpose_ == Purpose::Save ? FileDialogRequest::Purpose::Save
                                                : FileDialogRequest::Purpose::Open;
    request.title = Title;
    request.fileName = FileName;
    std::u16string_view extension = DefaultExt.view();
    if (!extension.empty() && extension.front() == u'.') {
        extension.remove_prefix(1);
    }
    request.defaultExtension = UnicodeString(std::u16string(extension));
    request.fileTypes = ParseFilter(Filter.view());
    request.options = Options;

    auto* owner = dynamic_cast<TForm*>(Owner());
    std::optional<UnicodeString> chosen = components::backend::ExecuteFileDialog(
        request, owner != nullptr ? owner : Application->MainForm());
    if (!chosen) {
        return false;
    }
    FileName = *chosen;
    return true;
}

const components::ClassInfo& TOpenDialog::StaticClass() {
    using namespace components::properties;
    static const components::ClassInfo info{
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

const components::ClassInfo& TSaveDialog::StaticClass() {
    static const components::ClassInfo info{"TSaveDialog", &TOpenDialog::StaticClass(), {}};
    return info;
}
