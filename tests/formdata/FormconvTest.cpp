// Runs the real formconv executable: exit status, messages and write-if-changed output.
#include "TextParser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kGoodForm = "object Form1: TForm1\n"
                                  "  Caption = 'Demo'\n"
                                  "end\n";
constexpr const char* kBadForm = "object Form1: TForm1\n"
                                 "  Left = 0\n"
                                 "  Caption 'Demo'\n"
                                 "end\n";

// Each test works in a new directory of its own, so inputs, outputs and captured messages of
// different tests never meet. Every Run replaces stderr_, so a message has to be checked before
// the next Run.
class Formconv : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "formconv-test-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so only after this call does pattern hold the
        // real directory name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& content) const {
        // The temporary stream closes at the end of this statement, so the content is flushed
        // before formconv opens the file. An existing file of that name is truncated.
        std::ofstream(dir_ / name, std::ios::binary) << content;
        return dir_ / name;
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Runs formconv with `arguments` (no quoting needed: the paths have no spaces);
    // returns its exit status and keeps its standard error in stderr_.
    int Run(const std::string& arguments) {
        const fs::path errors = dir_ / "stderr.txt";
        const std::string command =
            std::string(FORMCONV_PATH) + " " + arguments + " 2>" + errors.string();
        const int status = std::system(command.c_str());
        stderr_ = Read(errors);
        // system() gives a wait status, not an exit code, so it must be decoded. Exit codes run
        // from 0 to 255, so -1 cannot be mistaken for one.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Tells a file left alone from one replaced by a new file with equal bytes; 0 means stat
    // failed.
    static ino_t Inode(const fs::path& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    fs::path dir_;
    std::string stderr_;
};

TEST_F(Formconv, SyntaxErrorExitsWithStatusOneAndLeavesNoOutput) {
    const fs::path input = Write("bad.dfm", kBadForm);
    // Planted so that the test proves a failed run removes an earlier result, not merely that it
    // writes none.
    const fs::path output = Write("out.bin", "stale output of an earlier run");
    EXPECT_EQ(Run(input.string() + " " + output.string()), 1);
    EXPECT_EQ(stderr_, "formconv: " + input.string() +
                           ":3: expected '=' after property name \"Caption\", found a string\n");
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(output.string() + ".tmp"));
}

TEST_F(Formconv, UsageErrorsExitWithStatusOne) {
    const fs::path input = Write("good.dfm", kGoodForm);
    EXPECT_EQ(Run(input.string()), 1);
    EXPECT_NE(stderr_.find("usage: formconv"), std::string::npos);
    // The shell strips the single quotes, so formconv receives the name with its space as one
    // argument.
    EXPECT_EQ(Run("--cpp 'bad name' " + input.string() + " out.cpp"), 1);
    EXPECT_EQ(Run((dir_ / "missing.dfm").string() + " " + (dir_ / "out.bin").string()), 1);
    EXPECT_NE(stderr_.find("formconv: cannot read"), std::string::npos) << stderr_;
}

TEST_F(Formconv, WritesTheBinaryOnlyWhenItChanges) {
    const fs::path input = Write("good.dfm", kGoodForm);
    const fs::path output = dir_ / "out.bin";
    ASSERT_EQ(Run(input.string() + " " + output.string()), 0) << stderr_;
    const auto expected = components::formdata::WriteBinary(formconv::ParseText(kGoodForm, ""));
    const std::string written = Read(output);
    // The four-iterator form also compares lengths, so a truncated or overlong output fails too.
    EXPECT_TRUE(std::equal(written.begin(), written.end(), expected.begin(), expected.end(),
                           [](char c, std::byte b) { return static_cast<std::byte>(c) == b; }));

    // An unchanged result keeps the very same file, so nothing depending on it rebuilds.
    const ino_t before = Inode(output);
    ASSERT_EQ(Run(input.string() + " " + output.string()), 0) << stderr_;
    EXPECT_EQ(Inode(output), before);

    // Dropping the Caption changes the form, so this run must rewrite the output; a tool that
    // never updated an existing file would pass the inode check above.
    Write("good.dfm", "object Form1: TForm1\nend\n");
    ASSERT_EQ(Run(input.string() + " " + output.string()), 0) << stderr_;
    EXPECT_NE(Read(output), written);
    EXPECT_FALSE(fs::exists(output.string() + ".tmp"));
}

} // namespace
