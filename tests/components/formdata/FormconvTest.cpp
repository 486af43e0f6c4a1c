// Runs the real formconv executable: exit status, messages and write-if-changed output.
#include "formdata/FormData.h"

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

// Checks the formconv program from outside, by writing descriptions to a temporary directory,
// running the executable through the shell and looking at its exit status, standard error and
// output file. The fixture's Run leaves the error text in stderr_, so a test must examine it
// before the next Run. Rejected input must give status 1, an exact message with the line number,
// and no output file, even where one existed before. Accepted input is compared with bytes from
// the library or from a reference file. The paths of the program and of the reference files are
// macros that must expand to string literals.
constexpr const char* kGoodForm = "object Form1: TForm1\n"
                                  "  Caption = 'Demo'\n"
                                  "end\n";
// The '=' is missing on the third line, which is the line number that the error message must
// carry.
constexpr const char* kBadForm = "object Form1: TForm1\n"
                                 "  Left = 0\n"
                                 "  Caption 'Demo'\n"
                                 "end\n";

// GoogleTest makes a new fixture object for each test, so every test has its own directory and
// starts with an empty stderr_.
class Formconv : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs the name to end in six X characters and overwrites them in place, hence a
        // modifiable string and not a path.
        std::string pattern = (fs::temp_directory_path() / "formconv-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Set only after mkdtemp has succeeded, so TearDown does not work on the unfilled pattern.
        dir_ = pattern;
    }
    // Also runs after a failed assertion, and takes the inputs, outputs and stderr.txt with it.
    void TearDown() override { fs::remove_all(dir_); }

    // Replaces a file that already has this name. The stream is a temporary that closes at the end
    // of its statement, so the content is on file before formconv starts. Binary mode keeps the
    // line ends as given.
    fs::path Write(const std::string& name, const std::string& content) const {
        std::ofstream(dir_ / name, std::ios::binary) << content;
        return dir_ / name;
    }

    // Gives an empty string for a file that cannot be opened, so an empty result does not prove
    // that the file exists.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Runs formconv with `arguments` (no quoting needed: the paths have no spaces);
    // returns its exit status and keeps its standard error in stderr_.
    int Run(const std::string& arguments) {
        const fs::path errors = dir_ / "stderr.txt";
        // The shell interprets this line, so an argument with a space needs quotes, as in the 'bad
        // name' case. The redirection empties stderr.txt first, which keeps messages of an earlier
        // run out of the result.
        const std::string command =
            std::string(FORMCONV_PATH) + " " + arguments + " 2>" + errors.string();
        const int status = std::system(command.c_str());
        stderr_ = Read(errors);
        // std::system returns a wait status, not the exit code, so it has to be decoded. Exit
        // codes run from 0 to 255, so -1 cannot be mistaken for one.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Tells a file left in place from one that was replaced by a new file with equal bytes. The
    // keyword struct is needed because stat is also the name of the function. A failed stat gives
    // 0.
    static ino_t Inode(const fs::path& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    fs::path dir_;
    // Standard error of the latest Run; each call overwrites it.
    std::string stderr_;
};

TEST_F(Formconv, SyntaxErrorExitsWithStatusOneAndLeavesNoOutput) {
    const fs::path input = Write("bad.dfm", kBadForm);
    // The output exists beforehand, so the test shows that a failed run removes an old result and
    // does not merely refrain from creating one. A build could otherwise go on with the stale
    // file.
    const fs::path output = Write("out.bin", "stale output of an earlier run");
    EXPECT_EQ(Run("--name TFORM1 " + input.string() + " " + output.string()), 1);
    // The whole text is compared, so a second message or a missing line end would fail too.
    EXPECT_EQ(stderr_, "formconv: " + input.string() +
                           ":3: expected '=' after property name \"Caption\", found a string\n");
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(output.string() + ".tmp"));
}

TEST_F(Formconv, UsageErrorsExitWithStatusOne) {
    const fs::path input = Write("good.dfm", kGoodForm);
    // The three usage errors are a missing output path, a missing --name, and a name with a space
    // in otherwise complete arguments.
    EXPECT_EQ(Run("--name TFORM1 " + input.string()), 1);
    EXPECT_NE(stderr_.find("usage: formconv"), std::string::npos);
    EXPECT_EQ(Run(input.string() + " " + (dir_ / "out.bin").string()), 1);
    EXPECT_NE(stderr_.find("usage: formconv"), std::string::npos);
    EXPECT_EQ(Run("--name 'bad name' --cpp " + input.string() + " out.cpp"), 1);
    EXPECT_NE(stderr_.find("usage: formconv"), std::string::npos);
    // These arguments are well formed but the input does not exist, so the message is about
    // reading and not about usage.
    EXPECT_EQ(
        Run("--name TFORM1 " + (dir_ / "missing.dfm").string() + " " + (dir_ / "out.bin").string()),
        1);
    EXPECT_NE(stderr_.find("formconv: cannot read"), std::string::npos) << stderr_;
}

TEST_F(Formconv, WritesTheBinaryOnlyWhenItChanges) {
    const fs::path input = Write("good.dfm", kGoodForm);
    const fs::path output = dir_ / "out.bin";
    ASSERT_EQ(Run("--name TFORM1 " + input.string() + " " + output.string()), 0) << stderr_;
    // The expected bytes come from the same library calls made directly, so this checks what
    // formconv writes, not whether the format itself is right.
    const auto expected =
        components::formdata::WriteBinary(components::formdata::ParseText(kGoodForm, ""));
    const std::string written = Read(output);
    // The form of std::equal with four iterators also compares the lengths; with three it would
    // accept a file that is merely a prefix or read past the end of expected.
    EXPECT_TRUE(std::equal(written.begin(), written.end(), expected.begin(), expected.end(),
                           [](char c, std::byte b) { return static_cast<std::byte>(c) == b; }));

    // An unchanged result keeps the very same file, so nothing depending on it rebuilds.
    const ino_t before = Inode(output);
    ASSERT_EQ(Run("--name TFORM1 " + input.string() + " " + output.string()), 0) << stderr_;
    EXPECT_EQ(Inode(output), before);

    // Without the caption the tree has other bytes, so this run has to replace the output and
    // leave no temporary file behind.
    Write("good.dfm", "object Form1: TForm1\nend\n");
    ASSERT_EQ(Run("--name TFORM1 " + input.string() + " " + output.string()), 0) << stderr_;
    EXPECT_NE(Read(output), written);
    EXPECT_FALSE(fs::exists(output.string() + ".tmp"));
}

// A form description with `body` between its first and last lines: the body starts on line 2.
std::string FormWith(const std::string& body) {
    // A body that is not empty must end with a line break, or its last line would run into "end".
    return "object Form1: TForm1\n" + body + "end\n";
}

// Each description is wrong in one way that the component classes show; formconv names the
// line and what the class or property takes, and writes nothing.
TEST_F(Formconv, RejectsWhatTheComponentClassesDoNotTake) {
    struct Case {
        // Labels the case in failure messages, since all cases share one test.
        const char* what;
        std::string text;
        std::string message; // after "formconv: file:"
    };
    const Case cases[] = {
        {"unknown class", FormWith("  object Button1: TButon\n  end\n"),
         "2: The form description names the unknown class \"TButon\" (the classes are TButton, "
         "TMemo, TOpenDialog, TSaveDialog)."},
        {"unknown property", FormWith("  object Button1: TButton\n    Captoin = 'Save'\n  end\n"),
         "3: TButton has no property \"Captoin\" (it has Left, Top, Width, Height, TabOrder, "
         "Caption, OnClick)."},
        {"a dialog's property on a control",
         FormWith("  object Memo1: TMemo\n    Title = 'Notes'\n  end\n"),
         "3: TMemo has no property \"Title\" (it has Left, Top, Width, Height, TabOrder, "
         "ScrollBars)."},
        {"unknown property of the font", FormWith("  Font.Nmae = 'Tahoma'\n"),
         "2: TFont has no property \"Nmae\" (it has Charset, Color, Height, Name, Style)."},
        {"dotted name into a value", FormWith("  Caption.Text = 'x'\n"),
         "2: The property \"Caption\" of TForm has no properties of its own."},
        {"the font without a dotted name", FormWith("  Font = 'Tahoma'\n"),
         "2: The property \"Font\" of TForm needs a dotted name."},
        {"string for an integer", FormWith("  ClientWidth = '394'\n"),
         "2: The property \"ClientWidth\" expects an integer."},
        {"integer for a string", FormWith("  Caption = 394\n"),
         "2: The property \"Caption\" expects a string."},
        {"True for an integer", FormWith("  PixelsPerInch = True\n"),
         "2: The property \"PixelsPerInch\" expects an integer."},
        {"string for an event",
         FormWith("  object Button1: TButton\n    OnClick = 'Button1Click'\n  end\n"),
         "3: The property \"OnClick\" expects a name."},
        {"name for a set",
         FormWith("  object OpenDialog1: TOpenDialog\n    Options = ofOverwritePrompt\n  end\n"),
         "3: The property \"Options\" expects a set."},
        {"unknown enumerator",
         FormWith("  object Memo1: TMemo\n    ScrollBars = ssVerticle\n  end\n"),
         "3: The property \"ScrollBars\" has no value \"ssVerticle\" (it takes ssNone, "
         "ssHorizontal, ssVertical, ssBoth)."},
        {"number of no enumerator", FormWith("  object Memo1: TMemo\n    ScrollBars = 4\n  end\n"),
         "3: The property \"ScrollBars\" has no value \"4\" (it takes ssNone, ssHorizontal, "
         "ssVertical, ssBoth)."},
        {"unknown set member",
         FormWith("  object SaveDialog1: TSaveDialog\n    Options = [ofOverwritePrompt, "
                  "ofEnableSizeing]\n  end\n"),
         "3: The property \"Options\" has no value \"ofEnableSizeing\" (it takes ofHideReadOnly, "
         "ofOverwritePrompt, ofFileMustExist, ofEnableSizing)."},
        {"unknown font style", FormWith("  Font.Style = [fsBlod]\n"),
         "2: The property \"Style\" has no value \"fsBlod\" (it takes fsBold, fsItalic, "
         "fsUnderline, fsStrikeOut)."},
        {"unknown colour", FormWith("  Color = clBtnFce\n"),
         "2: The property \"Color\" has no value \"clBtnFce\" (it takes clBlack, clWhite, "
         "clWindowText, clBtnFace or a number)."},
        {"unknown character set", FormWith("  Font.Charset = DEFAULT\n"),
         "2: The property \"Charset\" has no value \"DEFAULT\" (it takes ANSI_CHARSET, "
         "DEFAULT_CHARSET or a number)."},
        {"component inside a component",
         FormWith("  object Memo1: TMemo\n    object Button1: TButton\n    end\n  end\n"),
         "2: The component \"Memo1\" holds components of its own, which only a form may do."},
        {"another form class", "object Form1: TForm2\nend\n",
         "1: The form's class TForm2 does not go with the name \"TFORM1\": a form's "
         "description is named after its class, in capitals."},
    };
    for (const Case& c : cases) {
        const fs::path input = Write("bad.dfm", c.text);
        // Written anew for each case, because the run before has removed it.
        const fs::path output = Write("out.bin", "stale output of an earlier run");
        EXPECT_EQ(Run("--name TFORM1 " + input.string() + " " + output.string()), 1) << c.what;
        // Comparing the complete text also proves that one fault gives exactly one message,
        // without follow-up errors.
        EXPECT_EQ(stderr_, "formconv: " + input.string() + ":" + c.message + "\n") << c.what;
        EXPECT_FALSE(fs::exists(output)) << c.what;
    }
}

// Every fault is reported at once, each on its own line, so that one build shows them all.
TEST_F(Formconv, ReportsEveryFaultOfADescription) {
    const fs::path input = Write("bad.dfm", FormWith("  Captoin = 'Demo'\n"
                                                     "  object Memo1: TMemo\n"
                                                     "    ScrollBars = ssVerticle\n"
                                                     "    TabOrder = '1'\n"
                                                     "  end\n"
                                                     "  object Button1: TButon\n"
                                                     "  end\n"));
    // Uses --cpp, so the check is shown to guard the C++ output as well as the binary one.
    ASSERT_EQ(Run("--name TFORM1 --cpp " + input.string() + " " + (dir_ / "out.cpp").string()), 1);
    std::vector<std::string> lines;
    // Each pass takes the text up to the next line break and moves start just past it. Text after
    // the last line break would not be counted.
    for (std::size_t start = 0, end = 0; (end = stderr_.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(stderr_.substr(start, end - start));
    }
    const std::string prefix = "formconv: " + input.string() + ":";
    // This has to stop the test on a mismatch, because the next lines index the first four
    // entries.
    ASSERT_EQ(lines.size(), 4u) << stderr_;
    // The messages are expected in the order of the description, from top to bottom.
    EXPECT_TRUE(lines[0].starts_with(prefix + "2: TForm has no property \"Captoin\"")) << stderr_;
    EXPECT_TRUE(lines[1].starts_with(prefix + "4: The property \"ScrollBars\"")) << stderr_;
    EXPECT_TRUE(lines[2].starts_with(prefix + "5: The property \"TabOrder\"")) << stderr_;
    EXPECT_TRUE(lines[3].starts_with(prefix + "7: The form description names the unknown class"))
        << stderr_;
    EXPECT_FALSE(fs::exists(dir_ / "out.cpp"));
}

// What the loader takes passes the check too: numbers for colours, character sets and
// enumerators, empty sets, any value of a property only the designer uses, and any handler's
// name, which is the form class's business.
TEST_F(Formconv, AcceptsEveryValueThatThePropertiesTake) {
    // ScrollBars = 3 is the highest enumerator number, one below the value that the rejection test
    // uses. The text in Left shows that a dialog's position is not checked for its type, while the
    // same property of a control takes an integer.
    const fs::path input = Write("good.dfm", "object Form1: TForm1\n"
                                             "  Color = $0000FF\n"
                                             "  Font.Charset = 0\n"
                                             "  Font.Color = -16777201\n"
                                             "  Font.Style = []\n"
                                             "  OldCreateOrder = True\n"
                                             "  object Memo1: TMemo\n"
                                             "    ScrollBars = 3\n"
                                             "  end\n"
                                             "  object Button1: TButton\n"
                                             "    OnClick = AnyHandler\n"
                                             "  end\n"
                                             "  object OpenDialog1: TOpenDialog\n"
                                             "    Options = []\n"
                                             "    Left = 'anywhere'\n"
                                             "  end\n"
                                             "end\n");
    EXPECT_EQ(Run("--name TFORM1 " + input.string() + " " + (dir_ / "out.bin").string()), 0)
        << stderr_;
    // Success must also be silent, so a warning would fail here even with exit status 0.
    EXPECT_EQ(stderr_, "");
}

// The check takes what the program's own form holds, and the bytes stay those the program
// has always embedded.
TEST_F(Formconv, ConvertsTheProgramsFormAsBefore) {
    const fs::path output = dir_ / "out.bin";
    // The first literal is made a std::string because two string literals cannot be joined with +.
    ASSERT_EQ(Run(std::string("--name TFORM1 ") + PROGRAM_FORM_PATH + " " + output.string()), 0)
        << stderr_;
    EXPECT_EQ(stderr_, "");
    // Compares with stored bytes and not with a fresh conversion, so a change in the writer shows
    // up even if the reader was changed to match. An intended change of the form or the format
    // needs a new reference file.
    EXPECT_EQ(Read(output), Read(PROGRAM_FORM_BINARY_PATH));
}

} // namespace
