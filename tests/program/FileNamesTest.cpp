// Save and Open with file names beyond Latin-1: the name reaches the file system intact.
#include "ProgramFixture.h"
#include "TableText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace filedemo::test {
namespace {

// Each case sends one name through a Save and then an Open, both answered with the same dialog
// text. A conversion that damaged the name the same way both times would still let the Open
// succeed, so the saved bytes are also looked up under a path built separately from the UTF-8
// text.
struct NameCase {
    const char* name;
    const char* fileName; // UTF-8
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<NameCase> NameCases() {
    return {
        {"Latin1", "Zahlentafel-ä.txt"},
        {"BeyondLatin1", "数字.txt"},
        {"BeyondBasicPlane", "table-\U0001F600.txt"},
        {"Spaces", "number table.txt"},
    };
}

// The path as the file system spells it, built without the program's own conversions.
std::filesystem::path FileSystemPath(const std::filesystem::path& dir, std::string_view utf8) {
    // The char8_t string makes the path constructor read the bytes as UTF-8; from plain char it
    // would use the platform's narrow encoding.
    return dir / std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

class FileNames : public ProgramTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileNames, SaveAndOpenUseTheChosenName) {
    const NameCase& c = GetParam();
    const UnicodeString separator(
        std::u16string(1, static_cast<char16_t>(std::filesystem::path::preferred_separator)));
    const UnicodeString chosen = PathText(dir_.path()) + separator + UnicodeString(c.fileName);

    // The answer is set before the click, because the click itself runs the dialog.
    components::null::AnswerFileDialog(chosen);
    components::null::Click(*Form1->ButtonSave);
    components::null::AnswerFileDialog(chosen);
    components::null::Click(*Form1->ButtonOpen);

    EXPECT_EQ(ReadBytes(FileSystemPath(dir_.path(), c.fileName)), TableBytes);
    // One entry means that no second file appeared under a misspelt name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(MemoLines(), TableSentences());
    EXPECT_EQ(ErrorMessages(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Cases, FileNames, ::testing::ValuesIn(NameCases()), CaseName());

} // namespace
} // namespace filedemo::test
