// A save, and an open, under every fault of every system call they make: each call fails in
// turn with each error it can really return, once and for good, and on Linux the process is
// killed at each call. Whatever happens, these rules hold:
// - a save reported as done left exactly the new table under the name;
// - a save reported as failed left the old bytes (or still no file), or, where it wrote in
//   place, says so: part of the table, or all of it but perhaps not on the disk;
// - once the new table is in place, only a failed flush fails the save (and says that the
//   table is in place);
// - nothing is left beside the file, unless the save names what it could not remove;
// - an open reads the whole table or reports an error, never less without a word;
// - a killed save leaves the old bytes or the new table, and, in at most one kill in ten, a
//   file beside it.
#include "PlayedFileSystem.h"
#include "Save.h"
#include "SystemCallFaults.h"
#include "TableText.h"
#include "TestFiles.h"
#include "files/FileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include "PosixAttributes.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

// Its own namespace: the tests of this folder are compiled as one unit.
namespace files::test::sweep {
namespace {

using filedemo::test::TableBytes;

constexpr std::string_view OldBytes = "old content\r\n";

#if defined(_WIN32)

// The errors that each call can really return: what Microsoft documents, and what a file
// system, a scanner holding the file or a full disk make of the rest.
const std::map<std::string, std::vector<int>>& errorsOfCalls() {
    static const std::map<std::string, std::vector<int>> errors = {
        {"createFile",
         {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
          ERROR_FILE_EXISTS, ERROR_DISK_FULL, ERROR_TOO_MANY_OPEN_FILES, ERROR_WRITE_PROTECT,
          ERROR_NOT_READY}},
        {"fileType", {ERROR_INVALID_HANDLE, ERROR_NOT_READY}},
        {"fileInformation", {ERROR_ACCESS_DENIED, ERROR_NOT_READY}},
        {"fileSize", {ERROR_ACCESS_DENIED}},
        {"fileAttributes", {ERROR_ACCESS_DENIED, ERROR_FILE_NOT_FOUND, ERROR_SHARING_VIOLATION}},
        {"setFileAttributes", {ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER, ERROR_DISK_FULL}},
        // A folder that may not be listed.
        {"reparseTag", {ERROR_ACCESS_DENIED, ERROR_FILE_NOT_FOUND, ERROR_NOT_READY}},
        // Missing before Windows Vista; a volume without a drive letter.
        {"finalPath", {ERROR_CALL_NOT_IMPLEMENTED, ERROR_PATH_NOT_FOUND, ERROR_NOT_ENOUGH_MEMORY}},
        {"readFile", {ERROR_READ_FAULT, ERROR_LOCK_VIOLATION, ERROR_NOT_READY}},
        {"writeFile",
         {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL, ERROR_WRITE_FAULT, ERROR_LOCK_VIOLATION,
          ERROR_NOT_READY}},
        {"flushFileBuffers", {ERROR_WRITE_FAULT, ERROR_DISK_FULL, ERROR_NOT_READY}},
        {"setEndOfFile", {ERROR_DISK_FULL, ERROR_ACCESS_DENIED, ERROR_USER_MAPPED_FILE}},
        // Only a handle that is not open fails to close.
        {"closeHandle", {}},
        {"replaceFile",
         {ERROR_UNABLE_TO_REMOVE_REPLACED, ERROR_UNABLE_TO_MOVE_REPLACEMENT,
          ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED,
          ERROR_LOCK_VIOLATION, ERROR_FILE_NOT_FOUND, ERROR_DISK_FULL, ERROR_NOT_SUPPORTED,
          ERROR_INVALID_FUNCTION, ERROR_INVALID_PARAMETER}},
        {"moveFile",
         {ERROR_ALREADY_EXISTS, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_FILE_NOT_FOUND,
          ERROR_DISK_FULL, ERROR_NOT_SAME_DEVICE}},
        // Not ERROR_FILE_NOT_FOUND: it says that the file is gone, and the layer takes its word.
        {"deleteFile", {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}},
        {"deleteWhenClosed", {ERROR_ACCESS_DENIED, ERROR_NOT_SUPPORTED}},
        {"volumeFlags", {ERROR_NOT_READY, ERROR_ACCESS_DENIED}},
        {"fullPathName", {ERROR_FILENAME_EXCED_RANGE}},
        {"wait", {}},
        {"clock", {}},
    };
    return errors;
}

bool isFlush(const std::string& call) {
    return call == "flushFileBuffers";
}

// The layer's pauses while another program holds a file pass at once, on a clock of the test's:
// there is no other program here.
void passTimeAtOnce() {
    static DWORD now = 0;
    systemCalls().wait = [](DWORD milliseconds) {
        now += milliseconds;
        return TRUE;
    };
    systemCalls().clock = [](DWORD* milliseconds) {
        *milliseconds = now;
        return TRUE;
    };
}

// ReplaceFileW's failures leave the files as Microsoft documents: after 1176 without a backup
// name the old file is gone; after 1177 it has another name (the backup's, if one was given)
// and the new file has its attributes. The seam plays that where the real call fails so.
void playReplaceFailures(SystemCallFaults& faults, int error) {
    if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        return;
    }
    static const SystemCalls* system = nullptr;
    static decltype(SystemCalls::replaceFile) injected = nullptr;
    static int code = 0;
    system = &faults.System();
    injected = systemCalls().replaceFile;
    code = error;
    // The replaced file, the new one and the backup name, as the layer passes them, noted on
    // their way to the call that may fail.
    static std::wstring replaced;
    static std::wstring replacement;
    static std::wstring backup;
    systemCalls().replaceFile = [](const wchar_t* from, const wchar_t* to, const wchar_t* kept,
                                   DWORD flags) {
        replaced = from;
        replacement = to;
        backup = kept != nullptr ? kept : L"";
        return injected(from, to, kept, flags);
    };
    faults.OnFailure("replaceFile", [] {
        if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
            if (backup.empty()) {
                system->deleteFile(replaced.c_str());
            }
            return;
        }
        DWORD attributes = 0;
        system->fileAttributes(replaced.c_str(), &attributes);
        const std::wstring moved = backup.empty() ? replaced + L".~RF0001.TMP" : backup;
        system->moveFile(replaced.c_str(), moved.c_str(), MOVEFILE_REPLACE_EXISTING);
        ::SetFileAttributesW(replacement.c_str(), attributes);
    });
}

#else

// The errors that each call can really return: those its manual page lists for a regular file
// on a local or network file system (EINTR where a signal can interrupt it), and EIO.
const std::map<std::string, std::vector<int>>& errorsOfCalls() {
    static const std::map<std::string, std::vector<int>> errors = {
        {"openat",
         {EACCES, EPERM, EROFS, ENOENT, ELOOP, ENOSPC, EDQUOT, EMFILE, ENFILE, ENOMEM, EIO,
          EOPNOTSUPP, EINTR}},
        {"statx", {EACCES, ENOENT, ELOOP, ENOMEM}},
        {"readlinkat", {EACCES, EIO, ENOENT, ENOMEM, EINVAL}},
        {"linkat", {EACCES, EDQUOT, EEXIST, EIO, EMLINK, ENOENT, ENOSPC, EPERM, EROFS}},
        {"renameat2",
         {EACCES, EBUSY, EDQUOT, EEXIST, EINVAL, EISDIR, ENOENT, ENOSPC, EPERM, EROFS, EXDEV, EIO}},
        // Not ENOENT: it says that the file is gone, and the layer takes its word.
        {"unlinkat", {EACCES, EBUSY, EIO, EPERM, EROFS}},
        {"read", {EIO, EINTR}},
        // EFBIG: past the file size limit, at each write in turn, where a real limit fails
        // only the write that crosses it.
        {"write", {EIO, ENOSPC, EDQUOT, EFBIG, EINTR}},
        {"ftruncate", {EIO, EINTR, EPERM}},
        {"fsync", {EIO, ENOSPC, EDQUOT, EROFS, EINVAL}},
        {"syncfs", {EIO, ENOSPC, EDQUOT}},
        {"close", {EIO, EINTR, ENOSPC, EDQUOT}},
        {"fcntl", {}},
        {"fchown", {EPERM, EIO, EROFS}},
        {"fchmod", {EPERM, EIO, EROFS}},
        {"flistxattr", {EOPNOTSUPP, ERANGE, E2BIG, EIO}},
        {"fgetxattr", {ENODATA, EOPNOTSUPP, ERANGE, EIO}},
        {"fsetxattr", {EPERM, ENOSPC, EDQUOT, EOPNOTSUPP, E2BIG, EIO}},
        {"fremovexattr", {ENODATA, EPERM, EOPNOTSUPP, EIO}},
    };
    return errors;
}

bool isFlush(const std::string& call) {
    return call == "fsync" || call == "syncfs";
}

#endif

const std::vector<int>& errorsOf(const std::string& call) {
    return errorsOfCalls().at(call);
}

// Whether a fault that strikes again at every later call of its kind can be: a signal does not
// arrive at every retry.
bool canPersist(int error) {
#if defined(_WIN32)
    static_cast<void>(error);
    return true;
#else
    return error != EINTR;
#endif
}

// The calls that remove a file, those that move one to another name, and how a file system
// refuses them.
#if defined(_WIN32)
const std::vector<std::string> Removals = {"deleteFile", "deleteWhenClosed"};
const std::vector<std::string> Moves = {"moveFile"};
constexpr int Refusal = ERROR_ACCESS_DENIED;
#else
const std::vector<std::string> Removals = {"unlinkat"};
const std::vector<std::string> Moves = {"renameat2"};
constexpr int Refusal = EPERM;
#endif

struct Scene {
    const char* what;
    // A file with the old bytes is there before the save.
    bool oldFile;
    // The file system can make files without a name (Linux).
    bool unnamedFiles = true;
#if defined(_WIN32)
    Played played = {};
#else
    // Its renames can refuse to replace a name, and it makes hard links.
    bool noReplace = true;
    bool hardLinks = true;
#endif
};

#if defined(_WIN32)
const Scene Scenes[] = {
    {"save over a file", true},
    {"save to a new name", false},
    {"save over a sync client's placeholder kept on this device",
     true,
     true,
     {.tag = TagCloud, .attributes = AttributePinned}},
    {"save over a sync client's placeholder kept online",
     true,
     true,
     {.tag = TagCloudOther, .attributes = AttributeUnpinned}},
    {"save over a deduplicated file", true, true, {.tag = IO_REPARSE_TAG_DEDUP}},
    {"save over a compressed system file",
     true,
     true,
     {.tag = TagWof, .attributes = FILE_ATTRIBUTE_NOT_CONTENT_INDEXED}},
    {"save over a reparse point of an unknown tag", true, true, {.tag = TagUnknown}},
    {"save over a symbolic link",
     true,
     true,
     {.tag = IO_REPARSE_TAG_SYMLINK, .leadsElsewhere = true}},
    {"save over a symbolic link, on a Windows that cannot say where it leads",
     true,
     true,
     {.tag = IO_REPARSE_TAG_SYMLINK, .leadsElsewhere = true, .noFinalPath = true}},
    {"save over a junction",
     true,
     true,
     {.tag = IO_REPARSE_TAG_MOUNT_POINT, .leadsElsewhere = true}},
    {"save over a link that the system shows as a file", true, true, {.leadsElsewhere = true}},
    {"save over a file on a share that withholds permission changes",
     true,
     true,
     {.replaceRefusal = ERROR_ACCESS_DENIED}},
    {"save over a file where nothing is replaced (50)",
     true,
     true,
     {.replaceRefusal = ERROR_NOT_SUPPORTED}},
    {"save over a file where nothing is replaced (1)",
     true,
     true,
     {.replaceRefusal = ERROR_INVALID_FUNCTION}},
    {"save over a file where nothing is replaced (87)",
     true,
     true,
     {.replaceRefusal = ERROR_INVALID_PARAMETER}},
};

bool leadsElsewhere(const Scene& scene) {
    return scene.played.leadsElsewhere;
}

// Whether the seam plays a file system for the scene. Such a scene differs from a save over a
// plain file in a few calls: each of its calls fails once with each error, which takes a
// quarter of the time that every variant of its faults would.
bool played(const Scene& scene) {
    return scene.played.tag != 0 || scene.played.leadsElsewhere || scene.played.replaceRefusal != 0;
}

#else
const Scene Scenes[] = {
    {"save over a file", true},
    {"save to a new name", false},
    {"save over a file, on a file system without unnamed files", true, false},
    {"save to a new name, on a file system without unnamed files", false, false},
    {"save to a new name, on a file system without unnamed files or renames that refuse to "
     "replace",
     false, false, false},
    {"save to a new name, on a file system without unnamed files, renames that refuse to replace "
     "or hard links",
     false, false, false, false},
};

// The file system cannot make unnamed files (O_TMPFILE), as FAT or an old kernel cannot, and
// may lack more.
void playFileSystem(const Scene& scene) {
    if (!scene.unnamedFiles) {
        refuseNewFiles(EOPNOTSUPP, 0);
    }
    if (!scene.noReplace) {
        lackNoReplaceRename(scene.hardLinks);
    }
}

bool leadsElsewhere(const Scene& /*scene*/) {
    return false;
}

bool played(const Scene& /*scene*/) {
    return false;
}
#endif

// Where a scene's name leads to another file, the file that it leads to.
constexpr std::string_view LinkTarget = "target.txt";
#if defined(_WIN32)
static_assert(PlayedTarget == L"target.txt");
#endif

// The folder of a run: the name saved to, and the old file or none. On Linux the old file has an
// extended attribute, in a folder that gives new files an ACL that the old file lacks, so that a
// save copies, sets and removes attributes.
class Stage {
public:
    Stage() {
#if !defined(_WIN32)
        // Without ACLs on this file system the save makes fewer calls; it still holds.
        setAttribute(dir_.path(), "system.posix_acl_default", aclGranting(4002));
#endif
    }

    void Set(const Scene& scene) const {
        // What a run could not remove shows in the next one as left beside.
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
        if (leadsElsewhere(scene)) {
            writeBytes(Dir() / LinkTarget, OldBytes);
        }
        if (scene.oldFile) {
            writeBytes(Name(), OldBytes);
#if !defined(_WIN32)
            // Without the folder's ACL, which the new file gets and then loses again.
            ::removexattr(Name().c_str(), "system.posix_acl_access");
            setAttribute(Name(), "user.origin", "kept");
#endif
        }
    }

    [[nodiscard]] const std::filesystem::path& Dir() const {
        return dir_.path();
    }
    [[nodiscard]] std::filesystem::path Name() const {
        return dir_.path() / "table.txt";
    }

    // What the name, or another name in the folder, holds: its bytes, or nullopt if there is
    // no file.
    [[nodiscard]] std::optional<std::string>
    Bytes(const std::filesystem::path& name = "table.txt") const {
        const std::filesystem::path file = Dir() / name;
        if (!std::filesystem::exists(file)) {
            return std::nullopt;
        }
        return readBytes(file);
    }

    // The names in the folder other than the saved file's (and the one that it leads to).
    [[nodiscard]] std::vector<std::string> Beside() const {
        std::vector<std::string> names = namesIn(Dir());
        std::erase(names, "table.txt");
        std::erase(names, LinkTarget);
        return names;
    }

private:
    TempDir dir_;
};

std::string describe(const std::optional<std::string>& bytes) {
    return bytes ? "\"" + *bytes + "\"" : "no file";
}

// What of the rules a save broke, as text; empty if none.
std::string rulesBroken(const Stage& stage, const Scene& scene, const Saved& saved,
                        const std::string& failedCall) {
    std::string problems;
    const auto expect = [&](bool holds, const std::string& what) {
        if (!holds) {
            problems += what + "; ";
        }
    };
    // A name that leads to another file gives the table to one of the two, the one it leads to
    // or (written through the link) itself, and the other stays as it was.
    std::filesystem::path written = "table.txt";
    if (leadsElsewhere(scene)) {
        std::filesystem::path other = LinkTarget;
        if (stage.Bytes() == OldBytes) {
            std::swap(written, other);
        }
        expect(stage.Bytes(other) == OldBytes,
               other.string() + " holds " + describe(stage.Bytes(other)));
    }
    const std::optional<std::string> bytes = stage.Bytes(written);
    std::vector<std::string> strays;
    if (!saved.stray.empty()) {
        strays.push_back(saved.stray.filename().string());
        expect(static_cast<bool>(saved.error), "a file left beside without a reason");
    }
    std::string beside;
    for (const std::string& name : stage.Beside()) {
        beside += name + " ";
    }
    expect(stage.Beside() == strays, "left beside: " + beside);
    if (saved.done) {
        expect(bytes == TableBytes, "done, but the name holds " + describe(bytes));
        return problems;
    }
    expect(static_cast<bool>(saved.error), "failed without a reason");
    switch (saved.left) {
    case SaveLeft::Unchanged:
        expect(scene.oldFile ? bytes == OldBytes : !bytes,
               "failed and said the file is as it was, but the name holds " + describe(bytes));
        break;
    case SaveLeft::PartOfNew:
        expect(saved.way == SaveWay::InPlace && bytes && TableBytes.starts_with(*bytes),
               "said to hold part of the table: " + describe(bytes));
        break;
    case SaveLeft::NewUnflushed:
        expect(bytes == TableBytes, "said to hold the table: " + describe(bytes));
        expect(isFlush(failedCall), "failed once the table was in place, at " + failedCall + ": " +
                                        saved.error.message());
        break;
    case SaveLeft::OldAside:
        expect(scene.oldFile && !bytes && stage.Bytes(saved.stray.filename()) == OldBytes,
               "said the old file is beside it, but the name holds " + describe(bytes));
        break;
    }
    return problems;
}

// Reads the whole file: its bytes, and the first error.
std::string readWhole(const std::filesystem::path& name, std::error_code& error) {
    FileReader file;
    std::string bytes;
    if (file.open(name)) {
        std::array<char, 64> chunk{};
        for (std::size_t got = 0; (got = file.readSome(chunk.data(), chunk.size())) > 0;) {
            bytes.append(chunk.data(), got);
        }
        file.close();
    }
    error = file.error();
    return bytes;
}

// The faults of one kind of run: how many, and what came of them.
struct Tally {
    int runs = 0;
    std::map<std::string, int> outcomes;
    std::vector<std::string> problems;

    void Count(const std::string& outcome, const std::string& broken, const std::string& run) {
        ++runs;
        ++outcomes[outcome];
        if (!broken.empty()) {
            problems.push_back(run + ": " + broken);
        }
    }
};

std::string outcomeOf(const Saved& saved) {
    if (saved.done) {
        return saved.way == SaveWay::InPlace ? "done in place" : "done";
    }
    if (!saved.opened) {
        return "refused";
    }
    switch (saved.left) {
    case SaveLeft::Unchanged:
        return "failed, old file kept";
    case SaveLeft::PartOfNew:
        return "failed, part written in place";
    case SaveLeft::NewUnflushed:
        return "failed, table in place but not flushed";
    case SaveLeft::OldAside:
        return "failed, old file beside it";
    }
    return "";
}

// Runs `run` once without faults to learn its calls, then once for each call and each error it
// can return: once, for good, once while every removal of a file is refused and once while
// every move is (or, `onlyOnce`, just once); `check` says what rules the run broke.
template <typename Run, typename Check>
void sweep(const std::string& what, Run run, Check check, Tally& tally, bool onlyOnce = false) {
    std::vector<std::string> calls;
    {
        SystemCallFaults faults;
        run(faults);
        calls = faults.Log();
    }

    struct Variant {
        bool persistent;
        const std::vector<std::string>* refused;
        const char* what;
    };
    const std::vector<std::string> none;
    const Variant Variants[] = {{false, &none, ""},
                                {true, &none, " for good"},
                                {false, &Removals, ", removals refused"},
                                {false, &Moves, ", moves refused"}};
    for (std::size_t at = 1; at <= calls.size(); ++at) {
        for (const int error : errorsOf(calls[at - 1])) {
            for (const Variant& variant : Variants) {
                if ((variant.persistent && !canPersist(error)) ||
                    (onlyOnce && &variant != &Variants[0])) {
                    continue;
                }
                SystemCallFaults faults({.at = at,
                                         .error = error,
                                         .persistent = variant.persistent,
                                         .expected = calls[at - 1],
                                         .refused = *variant.refused,
                                         .refusal = Refusal});
                const std::string outcome = run(faults);
                tally.Count(outcome, check(faults),
                            what + ", call " + std::to_string(at) + " (" + calls[at - 1] +
                                ") fails with " + std::to_string(error) + variant.what);
            }
        }
    }
}

void report(const char* what, const Tally& tally) {
    std::cout << what << ": " << tally.runs << " faults injected;";
    for (const auto& [outcome, count] : tally.outcomes) {
        std::cout << ' ' << outcome << ": " << count << ';';
    }
    std::cout << '\n';
    constexpr std::size_t Shown = 20;
    for (std::size_t i = 0; i < std::min(Shown, tally.problems.size()); ++i) {
        ADD_FAILURE() << tally.problems[i];
    }
    EXPECT_EQ(tally.problems.size(), 0U) << "runs that broke a rule";
}

TEST(SaveSweep, EveryCallFailingInTurnKeepsTheRules) {
    const Stage stage;
    Tally saves;
    for (const Scene& scene : Scenes) {
        Saved saved;
        sweep(
            scene.what,
            [&](SystemCallFaults& faults) {
                stage.Set(scene);
#if defined(_WIN32)
                playReplaceFailures(faults, faults.Fault().error);
                passTimeAtOnce();
                play(scene.played);
#else
                static_cast<void>(faults);
                playFileSystem(scene);
#endif
                saved = save(stage.Name(), TableBytes);
                return outcomeOf(saved);
            },
            [&](const SystemCallFaults& faults) {
                return rulesBroken(stage, scene, saved, faults.Failed());
            },
            saves, played(scene));
    }
    report("saves", saves);

    Tally opens;
    std::string read;
    std::error_code error;
    sweep(
        "open",
        [&](SystemCallFaults&) {
            stage.Set({"open", false});
            writeBytes(stage.Name(), TableBytes);
            read = readWhole(stage.Name(), error);
            return std::string(error ? "reported" : "read");
        },
        [&](const SystemCallFaults&) {
            return error || read == TableBytes ? std::string()
                                               : "read \"" + read + "\" and said nothing";
        },
        opens);
    report("opens", opens);
}

#if defined(_WIN32)

// files_killed_save, beside this program: saves the table to `name`, killed at call `at` (none:
// 0), and writes the names of its calls to `log` if one is given. Its exit code: 0 once saved.
DWORD saveKilledAt(std::size_t at, const std::filesystem::path& name,
                   const std::filesystem::path& log = {}) {
    std::wstring tool(MAX_PATH, L'\0');
    tool.resize(::GetModuleFileNameW(nullptr, tool.data(), static_cast<DWORD>(tool.size())));
    tool = (std::filesystem::path(tool).parent_path() / "files_killed_save.exe").native();
    std::wstring command =
        L"\"" + tool + L"\" " + std::to_wstring(at) + L" \"" + name.native() + L"\"";
    if (!log.empty()) {
        command += L" \"" + log.native() + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(tool.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &process) == FALSE) {
        ADD_FAILURE() << "cannot start files_killed_save: " << ::GetLastError();
        return 0;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}

// A save killed at each of its calls, in a process of its own: the name holds the old bytes or
// the new table, and the new file, which the system deletes when the process ends, is left
// beside it only by a kill in the few calls before the system is asked to, or after it is kept
// again to take the name.
TEST(SaveSweep, KillAtEveryCallLeavesTheOldOrTheNewTable) {
    const Stage stage;
    const TempDir logs;
    int kills = 0;
    std::map<std::string, int> leftAt;
    for (const Scene& scene : {Scenes[0], Scenes[1]}) {
        SCOPED_TRACE(scene.what);
        stage.Set(scene);
        const std::filesystem::path log = logs.path() / "calls";
        ASSERT_EQ(saveKilledAt(0, stage.Name(), log), 0U);
        ASSERT_EQ(stage.Bytes(), TableBytes);
        std::ifstream named(log);
        std::vector<std::string> names;
        for (std::string name; std::getline(named, name);) {
            names.push_back(name);
        }
        ASSERT_FALSE(names.empty());
        for (std::size_t at = 1; at <= names.size(); ++at) {
            SCOPED_TRACE("killed at call " + std::to_string(at) + " (" + names[at - 1] + ")");
            stage.Set(scene);
            ASSERT_EQ(saveKilledAt(at, stage.Name()), KilledExitCode);
            ++kills;
            const std::optional<std::string> bytes = stage.Bytes();
            EXPECT_TRUE(bytes == TableBytes || (scene.oldFile ? bytes == OldBytes : !bytes))
                << describe(bytes);
            if (!stage.Beside().empty()) {
                ++leftAt[std::string(scene.oldFile ? "over a file" : "new name") + ", call " +
                         std::to_string(at) + " " + names[at - 1]];
            }
        }
    }
    std::cout << kills << " kills, " << leftAt.size() << " left a file beside the target:";
    for (const auto& [where, count] : leftAt) {
        std::cout << ' ' << where << ';';
    }
    std::cout << '\n';
    // Before the system is asked to delete the new file, two calls: its guard's open and the
    // asking; after it is kept again, the close of its guard and ReplaceFileW, or the move to a
    // new name; and the deletion of the old one under the backup name.
    EXPECT_LE(leftAt.size(), 8U);
}

#else

// A save killed at each of its calls, in a child process: the name holds the old bytes or the
// new table, and at most one kill in ten leaves a file beside it, where the file system makes
// unnamed files.
TEST(SaveSweep, KillAtEveryCallLeavesTheOldOrTheNewTable) {
    const Stage stage;
    for (const bool unnamedFiles : {true, false}) {
        int kills = 0;
        int leftBeside = 0;
        for (const Scene& scene : Scenes) {
            if (scene.unnamedFiles != unnamedFiles) {
                continue;
            }
            SCOPED_TRACE(scene.what);
            std::size_t calls = 0;
            {
                stage.Set(scene);
                const SystemCallFaults faults;
                playFileSystem(scene);
                save(stage.Name(), TableBytes);
                calls = faults.Log().size();
            }
            for (std::size_t at = 1; at <= calls; ++at) {
                SCOPED_TRACE("killed at call " + std::to_string(at));
                stage.Set(scene);
                const pid_t child = ::fork();
                if (child == 0) {
                    const SystemCallFaults faults({.at = at, .kill = true});
                    playFileSystem(scene);
                    save(stage.Name(), TableBytes);
                    ::_exit(0);
                }
                ASSERT_GT(child, 0);
                int status = 0;
                while (::waitpid(child, &status, 0) < 0) {
                }
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed";
                ++kills;
                const std::optional<std::string> bytes = stage.Bytes();
                EXPECT_TRUE(bytes == TableBytes || (scene.oldFile ? bytes == OldBytes : !bytes))
                    << describe(bytes);
                leftBeside += stage.Beside().empty() ? 0 : 1;
            }
        }
        std::cout << kills << " kills " << (unnamedFiles ? "with" : "without") << " unnamed files, "
                  << leftBeside << " left a file beside the target\n";
        if (unnamedFiles) {
            EXPECT_LE(leftBeside * 10, kills);
        }
    }
}

#endif

} // namespace
} // namespace files::test::sweep
