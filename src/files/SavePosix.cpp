// A save on Linux. planSave decides, from what the name leads to, whether a new file replaces
// the named one, the named one is written in place, or the save is refused. A new file is
// unnamed (O_TMPFILE) until it takes the old one's place, so that a save that ends at any point
// leaves nothing behind; where the file system cannot make one, it is a named file beside the
// old one. It gets the old file's owner, group, extended attributes and mode; the folder is
// flushed after the rename.
#if !defined(_WIN32)

#include "files/NewFileName.h"
#include "files/PosixCalls.h"
#include "files/PosixFile.h"
#include "files/SystemFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files::system {

namespace {

std::error_code makeError(int code) {
    return {code, std::system_category()};
}

// Whether an error in making the new file, or in giving it what the old one is, means that no
// new file can stand in here, now or later: the named file is then written in place. Any other
// error (no space, an inode quota, too many open files, an I/O error) is a fault of the moment,
// and the save reports it.
bool noStandInHere(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == EOPNOTSUPP ||
           error == EINVAL;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    return folder.empty() ? "." : folder;
}

// The name /proc gives a descriptor: through it, linkat names an unnamed file.
std::string descriptorName(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// The file a name stands for once its symbolic links are followed. The kernel has already
// followed them for the plan's open of the name, and refused any that a plain open may not
// follow (fs.protected_symlinks): these are the links it let through, so a save replaces the
// file they lead to, and the link stays a link. 0 or the error of a readlink.
int followLinks(std::filesystem::path& name) {
    // As many links as Linux follows in one path; beyond that the open reported the loop.
    constexpr int MaxLinks = 40;
    std::array<char, PATH_MAX> link{};
    for (int i = 0; i < MaxLinks; ++i) {
        const ssize_t size = sys().readlinkat(AT_FDCWD, name.c_str(), link.data(), link.size());
        if (size < 0) {
            // No link (EINVAL), or no name at all yet (ENOENT): the name is the file.
            return errno == EINVAL || errno == ENOENT ? 0 : errno;
        }
        if (static_cast<std::size_t>(size) == link.size()) {
            return ENAMETOOLONG;
        }
        std::filesystem::path target(std::string(link.data(), static_cast<std::size_t>(size)));
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    return 0;
}

bool sameFile(const struct statx& a, const struct statx& b) {
    return a.stx_ino == b.stx_ino && a.stx_dev_major == b.stx_dev_major &&
           a.stx_dev_minor == b.stx_dev_minor;
}

// Whether the folder lets this user rename another file over the existing one. A sticky
// folder such as /tmp lets only the file's or the folder's owner do that, even where others
// may write the file.
bool stickyFolderForbids(const struct statx& folder, const struct statx& file) {
    const uid_t user = ::geteuid();
    return (folder.stx_mode & S_ISVTX) != 0 && user != 0 && user != file.stx_uid &&
           user != folder.stx_uid;
}

// Whether the file is mounted over its name (a bind mount, as containers use): it is on
// another mount than its folder, and no rename can replace it.
bool mountedOver(const struct statx& folder, const struct statx& file) {
    if ((folder.stx_mask & file.stx_mask & STATX_MNT_ID) != 0) {
        return folder.stx_mnt_id != file.stx_mnt_id;
    }
    return folder.stx_dev_major != file.stx_dev_major || folder.stx_dev_minor != file.stx_dev_minor;
}

// An append-only folder (chattr +a) takes new names but gives none up: a named new file could
// never be removed, nor the old file renamed over.
bool appendOnly(const struct statx& folder) {
    return (folder.stx_attributes & folder.stx_attributes_mask & STATX_ATTR_APPEND) != 0;
}

// Closes a descriptor whose error no longer matters: nothing was written through it, or what
// was is already on the disk.
void release(int fd) {
    if (fd >= 0) {
        sys().close(fd);
    }
}

// Removes a named new file; its name if it cannot, and the error unless there is one already.
std::filesystem::path removeNewFile(const SavePlan& plan, std::error_code& error) {
    const std::string name = plan.newFile.filename().string();
    if (sys().unlinkat(static_cast<int>(plan.folder), name.c_str(), 0) != 0 && errno != ENOENT) {
        if (!error) {
            error = lastError();
        }
        return plan.newFile;
    }
    return {};
}

SavePlan refuse(SavePlan plan, SaveReason reason, std::error_code error) {
    release(static_cast<int>(plan.written));
    release(static_cast<int>(plan.folder));
    plan.written = NoHandle;
    plan.folder = NoHandle;
    plan.way = SaveWay::Refuse;
    plan.reason = reason;
    plan.error = error;
    return plan;
}

// The plan that writes the named file `fd` itself, as a plain open would: truncated now, or,
// for a device, made to wait for room as a plain write does.
SavePlan writeInPlace(SavePlan plan, int fd, const struct statx& status, SaveReason reason) {
    bool ready = false;
    if (S_ISREG(status.stx_mode)) {
        ready = sys().ftruncate(fd, 0) == 0;
    } else {
        const int flags = sys().fcntl(fd, F_GETFL, 0);
        ready = flags >= 0 && sys().fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    }
    if (!ready) {
        const std::error_code error = lastError();
        release(fd);
        return refuse(std::move(plan), SaveReason::Fault, error);
    }
    release(static_cast<int>(plan.folder));
    plan.folder = NoHandle;
    plan.way = SaveWay::InPlace;
    plan.reason = reason;
    plan.written = fd;
    return plan;
}

enum class Made { File, Nowhere, Fault };

// Makes the new file in the plan's folder: unnamed where the file system can make such a file
// and the system can name it later (through /proc), else named (unless `namedToo` is false).
Made makeNewFile(SavePlan& plan, mode_t mode, bool namedToo, int& error) {
    const int folder = static_cast<int>(plan.folder);
    const int unnamed = sys().openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (unnamed >= 0) {
        struct statx link {};
        if (sys().statx(AT_FDCWD, descriptorName(unnamed).c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE,
                        &link) == 0) {
            plan.written = unnamed;
            return Made::File;
        }
        release(unnamed);
    } else if (errno != EOPNOTSUPP && errno != EISDIR) {
        // EISDIR: a kernel that does not know O_TMPFILE takes it for O_DIRECTORY.
        error = errno;
        return noStandInHere(error) ? Made::Nowhere : Made::Fault;
    }
    if (!namedToo) {
        error = EOPNOTSUPP;
        return Made::Nowhere;
    }
    // Names taken by other saves are skipped; a few tries are plenty.
    constexpr int Attempts = 16;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        std::filesystem::path name = newFileName(folderOf(plan.file));
        const int fd = sys().openat(folder, name.filename().c_str(),
                                    O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) {
            plan.written = fd;
            plan.newFile = std::move(name);
            return Made::File;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    error = errno;
    return noStandInHere(error) ? Made::Nowhere : Made::Fault;
}

// The plan for a name under which there is no file yet (or a link to where there is none): a
// new file that is given the name, complete, in one step. Refused as a plain open that creates
// the file would be.
SavePlan planNewName(SavePlan plan, const std::filesystem::path& name) {
    plan.file = name;
    if (const int error = followLinks(plan.file); error != 0) {
        return refuse(std::move(plan), SaveReason::Fault, makeError(error));
    }
    plan.folder =
        sys().openat(AT_FDCWD, folderOf(plan.file).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    struct statx folder {};
    if (plan.folder < 0 ||
        sys().statx(static_cast<int>(plan.folder), "", AT_EMPTY_PATH, StatusWanted, &folder) != 0) {
        return refuse(std::move(plan), SaveReason::OpenRefused, lastError());
    }
    // In an append-only folder no named file could be removed again: only an unnamed one,
    // which is named when it is complete, or else the name itself, made and written.
    const bool removable = !appendOnly(folder);
    int error = 0;
    switch (makeNewFile(plan, 0666, removable, error)) {
    case Made::File:
        plan.way = SaveWay::Replace;
        plan.reason = SaveReason::NewName;
        return plan;
    case Made::Nowhere:
        if (!removable) {
            break;
        }
        return refuse(std::move(plan), SaveReason::OpenRefused, makeError(error));
    case Made::Fault:
        return refuse(std::move(plan), SaveReason::Fault, makeError(error));
    }
    const int fd = sys().openat(static_cast<int>(plan.folder), plan.file.filename().c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        return refuse(std::move(plan), SaveReason::OpenRefused, lastError());
    }
    plan.way = SaveWay::InPlace;
    plan.reason = SaveReason::AppendOnlyFolder;
    plan.written = fd;
    return plan;
}

// Closes what the plan holds.
void releaseAll(SavePlan& plan) {
    release(static_cast<int>(plan.written));
    release(static_cast<int>(plan.folder));
    plan.written = NoHandle;
    plan.folder = NoHandle;
}

// Flushes the written contents and, for a new file, gives it the named file's place.
SaveEnd placeNewContents(SavePlan& plan) {
    SaveEnd end;
    const int fd = static_cast<int>(plan.written);
    const int folder = static_cast<int>(plan.folder);
    if (plan.way == SaveWay::InPlace) {
        // Every byte is written: a failed flush leaves them in the file, perhaps not on the disk.
        if (plan.reason != SaveReason::Device && sys().fsync(fd) != 0) {
            end.error = lastError();
            end.left = SaveLeft::NewUnflushed;
        } else {
            end.done = true;
        }
        return end;
    }
    // On the disk before it takes the old file's place: after a crash the name holds the old
    // bytes or the new ones, never a file whose bytes did not arrive.
    if (sys().fsync(fd) != 0) {
        end.error = lastError();
        if (!plan.newFile.empty()) {
            end.stray = removeNewFile(plan, end.error);
        }
        return end;
    }
    const std::string target = plan.file.filename().string();
    bool placed = false;
    if (plan.newFile.empty() && plan.reason == SaveReason::NewName) {
        // The unnamed file takes the new name itself: complete, or not at all.
        placed = sys().linkat(AT_FDCWD, descriptorName(fd).c_str(), folder, target.c_str(),
                              AT_SYMLINK_FOLLOW) == 0;
    } else {
        // An unnamed file needs a name of its own first: a link cannot replace a file.
        constexpr int Attempts = 16;
        for (int attempt = 0; plan.newFile.empty() && attempt < Attempts; ++attempt) {
            std::filesystem::path name = newFileName(folderOf(plan.file));
            if (sys().linkat(AT_FDCWD, descriptorName(fd).c_str(), folder, name.filename().c_str(),
                             AT_SYMLINK_FOLLOW) == 0) {
                plan.newFile = std::move(name);
            } else if (errno != EEXIST) {
                break;
            }
        }
        placed = !plan.newFile.empty() && sys().renameat(folder, plan.newFile.filename().c_str(),
                                                         folder, target.c_str()) == 0;
    }
    if (!placed) {
        end.error = lastError();
        if (!plan.newFile.empty()) {
            end.stray = removeNewFile(plan, end.error);
        }
        return end;
    }
    // Durable only once the folder that holds the new name is. A folder that this user may not
    // read cannot be opened to flush it: the whole file system is flushed instead.
    const int listing = sys().openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    const bool flushed = listing >= 0 ? sys().fsync(listing) == 0 : sys().syncfs(fd) == 0;
    // A file system that cannot flush a folder has nothing to wait for.
    if (!flushed && errno != EINVAL && errno != EOPNOTSUPP) {
        end.error = lastError();
        end.left = SaveLeft::NewUnflushed;
    } else {
        end.done = true;
    }
    release(listing);
    return end;
}

} // namespace

SavePlan planSave(const std::filesystem::path& name) {
    SavePlan plan;
    plan.file = name;
    // The existing file is opened as a plain open would open it, without truncating it: the
    // kernel follows the name's links, refuses what it would refuse (a read-only file, a
    // folder, a stranger's link in a sticky folder), and the descriptor tells what it is.
    struct statx file {};
    std::error_code error;
    const int fd = openFile(name, O_WRONLY, file, error);
    if (fd < 0) {
        if (error == std::errc::no_such_file_or_directory) {
            return planNewName(std::move(plan), name);
        }
        const bool notAFile = error.category() != std::system_category();
        return refuse(std::move(plan), notAFile ? SaveReason::NotAFile : SaveReason::OpenRefused,
                      error);
    }
    // A device has no folder entry to replace; the other names of a hard-linked file would
    // keep the old contents.
    if (!S_ISREG(file.stx_mode)) {
        return writeInPlace(std::move(plan), fd, file, SaveReason::Device);
    }
    if (file.stx_nlink > 1) {
        return writeInPlace(std::move(plan), fd, file, SaveReason::OtherNames);
    }
    if (const int followed = followLinks(plan.file); followed != 0) {
        release(fd);
        return refuse(std::move(plan), SaveReason::Fault, makeError(followed));
    }
    // The folder, held so that the new file is made and named where the old one is, and the
    // old one found there under its name: the file opened, not one that took its name since.
    plan.folder =
        sys().openat(AT_FDCWD, folderOf(plan.file).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    struct statx folder {};
    struct statx named {};
    if (plan.folder < 0 ||
        sys().statx(static_cast<int>(plan.folder), "", AT_EMPTY_PATH, StatusWanted, &folder) != 0 ||
        sys().statx(static_cast<int>(plan.folder), plan.file.filename().c_str(),
                    AT_SYMLINK_NOFOLLOW, StatusWanted, &named) != 0) {
        if (!noStandInHere(errno) && errno != ENOENT) {
            const std::error_code fault = lastError();
            release(fd);
            return refuse(std::move(plan), SaveReason::Fault, fault);
        }
        return writeInPlace(std::move(plan), fd, file, SaveReason::MovedMeanwhile);
    }
    if (!sameFile(named, file)) {
        return writeInPlace(std::move(plan), fd, file, SaveReason::MovedMeanwhile);
    }
    if (mountedOver(folder, file)) {
        return writeInPlace(std::move(plan), fd, file, SaveReason::MountedOver);
    }
    if (appendOnly(folder)) {
        return writeInPlace(std::move(plan), fd, file, SaveReason::AppendOnlyFolder);
    }
    if (stickyFolderForbids(folder, file)) {
        return writeInPlace(std::move(plan), fd, file, SaveReason::StickyFolder);
    }
    // Until it is what the existing file is, only its owner may use it.
    int failed = 0;
    switch (makeNewFile(plan, 0600, true, failed)) {
    case Made::File:
        break;
    case Made::Nowhere:
        return writeInPlace(std::move(plan), fd, file, SaveReason::FolderMakesNoFile);
    case Made::Fault:
        release(fd);
        return refuse(std::move(plan), SaveReason::Fault, makeError(failed));
    }
    if (const int copyError = copyMetadata(static_cast<int>(plan.written), fd, file);
        copyError != 0) {
        // The new file goes again: unnamed, by closing it.
        release(static_cast<int>(plan.written));
        plan.written = NoHandle;
        std::error_code removal;
        if (!plan.newFile.empty()) {
            plan.stray = removeNewFile(plan, removal);
            plan.newFile.clear();
        }
        if (noStandInHere(copyError)) {
            plan.error = removal;
            return writeInPlace(std::move(plan), fd, file, SaveReason::CannotStandIn);
        }
        release(fd);
        return refuse(std::move(plan), SaveReason::Fault, makeError(copyError));
    }
    release(fd);
    plan.way = SaveWay::Replace;
    plan.reason = SaveReason::Replaceable;
    return plan;
}

SaveEnd finishSave(SavePlan& plan) {
    SaveEnd end = placeNewContents(plan);
    releaseAll(plan);
    return end;
}

SaveEnd abandonSave(SavePlan& plan) {
    SaveEnd end;
    if (plan.way == SaveWay::InPlace) {
        end.left = SaveLeft::PartOfNew;
    } else if (!plan.newFile.empty()) {
        end.stray = removeNewFile(plan, end.error);
    }
    // An unnamed new file goes with its descriptor.
    releaseAll(plan);
    return end;
}

} // namespace files::system

#endif
