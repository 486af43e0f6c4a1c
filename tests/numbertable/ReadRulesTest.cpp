// How readNumber reads numbers through InputFile: one table of input bytes and expected reads.
#include "NumberTableTest.h"
#include "TableText.h"
#include "numbertable/NumberTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace numbertable::test {
namespace {

using filedemo::test::TableBytes;

using Read = std::optional<std::int32_t>; // nullopt: the read fails
constexpr Read Fails = std::nullopt;
struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<Read> reads;
    bool endReached; // eof() afterwards: nothing was left unread
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The 51 values of a full table followed by the failing read at the end of the input.
std::vector<Read> tableReads() {
    std::vector<Read> reads;
    for (std::int32_t n = 1; n <= RowCount; ++n) {
        reads.insert(reads.end(), {n, n * n, n * n * n});
    }
    reads.push_back(Fails);
    return reads;
}

std::vector<ReadCase> readCases() {
    const std::string crlf(TableBytes);
    const std::string ctrlZ = "\x1a";
    return {
        {"CrLfRows", crlf, tableReads(), true},
        {"BareLfRows", replaceAll(crlf, "\r\n", "\n"), tableReads(), true},
        {"AllOnOneLine", replaceAll(crlf, "\r\n", " "), tableReads(), true},
        {"CrInsideNumberIsDropped", "1\r2", {12, Fails}, true},
        {"CtrlZEndsInput", "5 6" + ctrlZ + "7 8", {5, 6, Fails}, true},
        {"CtrlZFirstMeansEmpty", ctrlZ + "42", {Fails}, true},
        // The file is read in 4 KiB blocks: text may follow a block of nothing but CRs, and a
        // number may straddle two blocks.
        {"CrsBeyondOneBlock", std::string(5000, '\r') + "5", {5, Fails}, true},
        {"NumberAcrossBlocks", std::string(4093, ' ') + "123456 7", {123456, 7, Fails}, true},
        {"LettersAfterNumber", "12abc 5", {12, Fails, Fails}, false},
        {"HexPrefixIsNotHex", "0x10", {0, Fails}, false},
        {"PlusThenSpace", "+ 5", {Fails, Fails}, false},
        {"LoneMinus", "-", {Fails}, true},
        {"PlusThenLetter", "+x", {Fails}, false},
        {"Int32Max", "2147483647", {2147483647, Fails}, true},
        {"AboveInt32Max", "2147483648 1", {Fails, Fails}, false},
        {"Int32Min", "-2147483648", {INT32_MIN, Fails}, true},
        {"BelowInt32Min", "-2147483649 1", {Fails, Fails}, false},
        {"Signs", "+7 -3", {7, -3, Fails}, true},
        {"LeadingZerosAreDecimal", "007 -0000000000000000000042 08", {7, -42, 8, Fails}, true},
        {"AllSixWhitespaceCharacters",
         " \t\n\r\v\f9 \t\n\r\v\f10 \t\n\r\v\f",
         {9, 10, Fails},
         true},
        {"NumberAtEndThenFailure", "3 42", {3, 42, Fails, Fails}, true},
        {"EmptyFile", "", {Fails, Fails}, true},
        {"OnlyWhitespace", " \r\n\t", {Fails}, true},
        {"FailedStreamStaysFailed", "x 1 2", {Fails, Fails, Fails}, false},
    };
}

class ReadRules : public ::testing::TestWithParam<ReadCase> {
protected:
    TempDir dir_;
};

TEST_P(ReadRules, ReadsExpectedValues) {
    const ReadCase& c = GetParam();
    const auto name = dir_.path() / "input.txt";
    writeBytes(name, c.bytes);

    InputFile in(name);
    ASSERT_TRUE(in.is_open());
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
        SCOPED_TRACE("read #" + std::to_string(i + 1));
        std::int32_t target = Sentinel;
        readNumber(in, target);
        if (c.reads[i].has_value()) {
            EXPECT_FALSE(in.fail());
            EXPECT_EQ(target, *c.reads[i]);
        } else {
            EXPECT_TRUE(in.fail());
            EXPECT_EQ(target, Sentinel) << "a failed read must keep the target";
        }
    }
    EXPECT_EQ(in.eof(), c.endReached);
}

std::string caseName(const ::testing::TestParamInfo<ReadCase>& testCase) {
    return testCase.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadRules, ::testing::ValuesIn(readCases()), caseName);

// The caller's stream flags and a CR that the file would have dropped do not matter.
TEST(ReadNumber, IgnoresBasefieldAndSkipwsFlags) {
    std::istringstream in("\r 10 0x1f");
    in >> std::hex >> std::noskipws;
    std::int32_t first = Sentinel;
    std::int32_t second = Sentinel;
    readNumber(in, first);
    readNumber(in, second);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(in.fail());
}

} // namespace
} // namespace numbertable::test
