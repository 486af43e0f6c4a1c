// Faults end in an error box that says what happened, never in a killed or frozen window, lost
// data or a file the user did not name: a Save that cannot finish, over a file or a link; an
// Open of a file that cannot be read, keeps growing, or is a terminal; and a message too long
// for one line on the screen.
#include "FileDialogActions.h"
#include "ProgramWindowFixture.h"
#include "files/InjectedFaults.h"
#include "files/SystemCallFaults.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdlib.h>
#include <string>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace filedemo::test {
namespace {

using qttest::ModalWatcher;

// What the error box showed, and whether all of it fitted on the screen.
struct SeenErrorBox {
    QString text;
    bool onScreen = false;
    bool wholeTextShown = false;
};

ModalWatcher::Action ReadErrorBox(SeenErrorBox& seen) {
    return [&seen](QWidget& modal) {
        auto& box = dynamic_cast<QMessageBox&>(modal);
        seen.text = box.text();
        seen.onScreen = box.screen()->availableGeometry().contains(box.frameGeometry());
        // The text shown is the whole message, with nothing cut off at the side.
        const auto* shown = box.findChild<QTextEdit*>();
        seen.wholeTextShown = shown != nullptr && shown->isVisible() &&
                              shown->toPlainText() == box.text() &&
                              shown->document()->size().width() <= shown->viewport()->width();
        box.button(QMessageBox::Ok)->click();
    };
}

void AppendBytes(const std::filesystem::path& name, const std::string& bytes) {
    std::ofstream file(name, std::ios::binary | std::ios::app);
    file << bytes;
}

// Restores the process's file size limit when the test ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &original_);
        const rlimit limited{bytes, original_.rlim_max};
        set_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &original_); }
    [[nodiscard]] bool Set() const { return set_; }

private:
    rlimit original_{};
    bool set_ = false;
};

// A Save that fails says what became of the file, which is the old one, byte for byte, unless
// the box says otherwise: the new table in place but perhaps not on the disk (the folder's
// flush failed), or a file beside it that the system refused to remove; nothing else is beside
// it, and the memo is as it was. The faults: the file size limit, reached part-way; a write
// that the system reports as done with no bytes taken, which must not be retried for ever; and
// faults of the file layer's system calls (tests/files/SystemCallFaults.h), on a file system
// that cannot make unnamed new files where the new file must have a name to be left. Then the
// window goes on: with no fault, the next Save writes the table.
// Of the tests of the file size limit, this is the one where the program itself must ignore the
// signal that the limit raises, as the Qt back end does: the others ignore it themselves.
TEST_F(ProgramWindowTest, SaveThatFailsSaysWhatBecameOfTheFile) {
    using files::test::CallFault;
    // Sets a fault up; it lasts as long as the object returned.
    using Fault = std::function<std::shared_ptr<void>()>;
    const auto systemCallFault = [](const CallFault& fault, bool unnamedFiles) -> Fault {
        return [fault, unnamedFiles]() -> std::shared_ptr<void> {
            auto faults = std::make_shared<files::test::SystemCallFaults>(fault);
            if (!unnamedFiles) {
                files::test::refuseNewFiles(EOPNOTSUPP, 0);
            }
            return faults;
        };
    };
    struct Case {
        const char* what;
        Fault fault;
        // The box, with %1 for the file's path and %2 for the name of the file left beside it.
        QString box;
        bool tableSaved;
    };
    const Case cases[] = {
        {"the file size limit is reached part-way",
         [] {
             auto limit = std::make_shared<FileSizeLimit>(100); // inside row 11
             EXPECT_TRUE(limit->Set());
             return limit;
         },
         QStringLiteral("Could not save \"%1\": File too large."), false},
        {"a write takes no bytes",
         [] {
             // Met 1,000 times at most, so that a retry without end shows as a Save that worked.
             return std::make_shared<files::test::InjectedFaults>(files::test::Fault{},
                                                                  files::test::Fault{0, {}, 1000});
         },
         QStringLiteral("Could not save \"%1\": Input/output error."), false},
        {"the folder's flush fails after the rename",
         systemCallFault({.at = 2, .error = EIO, .name = "fsync"}, true),
         QStringLiteral("Could not save \"%1\": Input/output error. The file holds the new "
                        "table, but it may not be on the disk."),
         true},
        {"the rename fails, and the new file cannot be removed",
         systemCallFault({.at = 1,
                          .error = EIO,
                          .name = "renameat2",
                          .refused = {"unlinkat"},
                          .refusal = EPERM},
                         false),
         QStringLiteral("Could not save \"%1\": Input/output error. A file \"%2\" beside it "
                        "could not be removed."),
         false},
        {"the new file cannot be given the old one's mode, nor be removed",
         systemCallFault(
             {.at = 1, .error = EPERM, .name = "fchmod", .refused = {"unlinkat"}, .refusal = EPERM},
             false),
         QStringLiteral("Saved \"%1\", but could not remove \"%2\" beside it: Operation not "
                        "permitted."),
         true},
    };
    const std::string oldContent = "old content\r\n";
    const QString path = ToQString(File("table.txt"));
    Memo().setFocus();
    QTest::keyClicks(&Memo(), QStringLiteral("my note"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(File("table.txt"), oldContent);
        SeenErrorBox seen;
        std::vector<qttest::ShownBox> question;
        {
            const std::shared_ptr<void> fault = c.fault();
            const ModalWatcher watcher({ChooseFile(path),
                                        qttest::AnswerBox(question, QMessageBox::Yes),
                                        ReadErrorBox(seen)});
            Click(SaveButton());
            EXPECT_EQ(watcher.Handled(), 3);
        }
        std::vector<std::string> beside = Listing(dir_.path());
        std::erase(beside, "table.txt");
        const bool namesOneBeside = c.box.contains(QStringLiteral("%2"));
        EXPECT_EQ(beside.size(), namesOneBeside ? 1U : 0U);
        EXPECT_EQ(seen.text, namesOneBeside && !beside.empty()
                                 ? c.box.arg(path, ToQString(beside.front()))
                                 : c.box.arg(path));
        EXPECT_EQ(ReadBytes(File("table.txt")), c.tableSaved ? TableBytes : oldContent);
        EXPECT_TRUE(window_->isVisible());
        EXPECT_EQ(Memo().toPlainText(), QStringLiteral("my note"));
        for (const std::string& name : beside) {
            std::filesystem::remove(File(name.c_str()));
        }
    }

    WriteBytes(File("table.txt"), oldContent);
    std::vector<qttest::ShownBox> question;
    {
        const ModalWatcher watcher(
            {ChooseFile(path), qttest::AnswerBox(question, QMessageBox::Yes)});
        Click(SaveButton());
        ExpectPlayedOut(watcher, 2); // no error box
    }
    EXPECT_EQ(ReadBytes(File("table.txt")), TableBytes);
}

// A Save over a symbolic link writes the file it leads to, which keeps its permission bits;
// the link stays a link.
TEST_F(ProgramWindowTest, SaveOverALinkWritesItsTargetAndKeepsLinkAndPermissions) {
    std::filesystem::create_directory(File("data"));
    WriteBytes(File("data/table.txt"), "old content\r\n");
    std::filesystem::permissions(File("data/table.txt"), std::filesystem::perms(0640));
    std::filesystem::create_symlink("data/table.txt", File("link.txt"));
    std::vector<qttest::ShownBox> question;
    {
        const ModalWatcher watcher({ChooseFile(ToQString(File("link.txt"))),
                                    qttest::AnswerBox(question, QMessageBox::Yes)});
        Click(SaveButton());
        EXPECT_EQ(watcher.Handled(), 2);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(File("link.txt")));
    EXPECT_EQ(ReadBytes(File("data/table.txt")), TableBytes);
    EXPECT_EQ(std::filesystem::status(File("data/table.txt")).permissions(),
              std::filesystem::perms(0640));
    EXPECT_EQ(Listing(File("data")), std::vector<std::string>{"table.txt"});
}

// A read that the system fails is shown as a file that cannot be opened is, with its reason,
// not as a short file. (The loopback network device has no speed to read.)
TEST_F(ProgramWindowTest, OpenOfAFileThatCannotBeReadShowsTheReason) {
    const std::filesystem::path unreadable = "/sys/class/net/lo/speed";
    if (!std::filesystem::exists(unreadable)) {
        GTEST_SKIP() << "no " << unreadable << " here";
    }
    // Named with the extension that the dialog would otherwise add.
    std::filesystem::create_symlink(unreadable, File("speed.txt"));
    const QString path = ToQString(File("speed.txt"));
    SeenErrorBox seen;
    {
        const ModalWatcher watcher({ChooseFile(path), ReadErrorBox(seen)});
        Click(OpenButton());
        EXPECT_EQ(watcher.Handled(), 2);
    }
    EXPECT_EQ(seen.text, QStringLiteral("Could not open \"%1\": Invalid argument.").arg(path));
    EXPECT_EQ(Memo().toPlainText(), QString());
}

// The same for an error part-way: the rows read before it stay, and the box says why the rest
// is missing.
TEST_F(ProgramWindowTest, ReadErrorPartWayShowsTheReasonAfterTheRowsRead) {
    // Two blocks of the reader: the error strikes at the second read.
    const std::string bytes = RowBytes(1, 5) + std::string(5000, ' ') + RowBytes(6, 17);
    WriteBytes(File("table.txt"), bytes);
    SeenErrorBox seen;
    {
        const auto faults = files::test::InjectedFaults::Reads(
            {4096, std::error_code(EIO, std::system_category())});
        const ModalWatcher watcher({ChooseFile(ToQString(File("table.txt"))), ReadErrorBox(seen)});
        Click(OpenButton());
        EXPECT_EQ(watcher.Handled(), 2);
    }
    EXPECT_EQ(seen.text, QStringLiteral("Could not open \"%1\": Input/output error.")
                             .arg(ToQString(File("table.txt"))));
    QString rows;
    for (const std::string& sentence : Rows(1, 5)) {
        rows += QString::fromStdString(sentence) + QLatin1Char('\n');
    }
    EXPECT_EQ(Memo().toPlainText(), rows);
}

// A file that another program keeps appending blank lines to is read up to the size it had
// when Open opened it: the window does not freeze.
TEST_F(ProgramWindowTest, OpenOfAFileThatKeepsGrowingEnds) {
    WriteBytes(File("table.txt"), RowBytes(1, 5));
    const std::string blankLines(4096, '\n');
    {
        auto faults = files::test::InjectedFaults::Reads({});
        // Each read finds more blank lines after it; after 1,000 reads the other program
        // stops, so that a reader that follows the growth ends too.
        faults.BeforeEachRead([&] {
            if (faults.ReadCalls() < 1000) {
                AppendBytes(File("table.txt"), blankLines);
            }
        });
        const ModalWatcher watcher({ChooseFile(ToQString(File("table.txt")))});
        Click(OpenButton());
        EXPECT_EQ(watcher.Handled(), 1);
        EXPECT_LT(faults.ReadCalls(), 1000U);
    }
    ASSERT_TRUE(WaitForMemoLines(RowsPerTable));
    EXPECT_EQ(Memo().document()->findBlockByNumber(16).text().toStdString(), Sentence(5, 25, 125));
}

// A terminal with nothing typed ends the Open at "no data" instead of waiting for input that
// may never come. Should the read wait, the terminal is closed after a while, which ends it.
TEST_F(ProgramWindowTest, OpenOfATerminalDoesNotWait) {
    const int controller = ::posix_openpt(O_RDWR | O_NOCTTY);
    std::array<char, 64> terminal{};
    ASSERT_GE(controller, 0);
    ASSERT_EQ(::grantpt(controller), 0);
    ASSERT_EQ(::unlockpt(controller), 0);
    ASSERT_EQ(::ptsname_r(controller, terminal.data(), terminal.size()), 0);
    std::atomic<bool> opened{false};
    std::atomic<bool> hungUp{false};
    std::thread rescue([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!opened && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!opened) {
            hungUp = true;
            ::close(controller);
        }
    });
    {
        // Named with the extension that the dialog would otherwise add.
        std::filesystem::create_symlink(terminal.data(), File("terminal.txt"));
        const ModalWatcher watcher({ChooseFile(ToQString(File("terminal.txt")))});
        Click(OpenButton());
        EXPECT_EQ(watcher.Handled(), 1);
        EXPECT_EQ(watcher.Unexpected(), 0);
    }
    opened = true;
    rescue.join();
    EXPECT_FALSE(hungUp) << "the Open waited for the terminal";
    if (!hungUp) {
        ::close(controller);
    }
    EXPECT_TRUE(WaitForMemoLines(RowsPerTable));
}

TEST_F(ProgramWindowTest, AnErrorAboutALongPathFitsOnTheScreen) {
    // Thousands of bytes of folders that do not exist, each too long for a line of its own:
    // the Save fails and names them all.
    QString path = ToQString(dir_.path());
    for (int i = 0; i < 12; ++i) {
        path += QLatin1Char('/') + QString(250, QChar(u'a' + i));
    }
    path += QStringLiteral("/table.txt");
    SeenErrorBox seen;
    {
        const ModalWatcher watcher({ChooseFile(path), ReadErrorBox(seen)});
        Click(SaveButton());
        EXPECT_EQ(watcher.Handled(), 2);
    }
    EXPECT_EQ(seen.text,
              QStringLiteral("Could not save \"%1\": No such file or directory.").arg(path));
    EXPECT_TRUE(seen.onScreen);
    EXPECT_TRUE(seen.wholeTextShown);
}

} // namespace
} // namespace filedemo::test
