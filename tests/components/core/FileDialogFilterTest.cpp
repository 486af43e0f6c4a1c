// A file dialog's Filter, as the back end receives it: file types with their patterns.
#include "TestForm.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testform;

// Each type as "Description: pattern pattern".
std::vector<std::string> TypesAsked(const char* filter) {
    TOpenDialog dialog(nullptr);
    dialog.Filter = filter;
    components::null::Reset();
    (void)dialog.Execute();
    std::vector<std::string> types;
    for (const auto& type : components::null::FileDialogs().at(0).request.fileTypes) {
        std::string text = type.description.ToUtf8() + ":";
        for (const UnicodeString& pattern : type.patterns) {
            text += " " + pattern.ToUtf8();
        }
        types.push_back(text);
    }
    return types;
}

TEST(FileDialogFilterTest, SplitsTypesAndPatterns) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Text|*.txt", {"Text: *.txt"}},
        {"Text|*.txt|All|*.*", {"Text: *.txt", "All: *.*"}},
        {"Text|*.txt;*.text", {"Text: *.txt *.text"}},
        {"Text|*.txt;;*.text;", {"Text: *.txt *.text"}}, // empty patterns are no patterns
        {"Text|*.txt|", {"Text: *.txt"}},                // a trailing '|' adds nothing
        {"Text|", {"Text:"}},                            // no patterns: every file
        {"Text", {"Text:"}},
        {"", {}},
    };
    for (const auto& [filter, types] : cases) {
        EXPECT_EQ(TypesAsked(filter), types) << '"' << filter << '"';
    }
    components::null::Reset();
}

} // namespace
