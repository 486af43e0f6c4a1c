// A save on Linux. planSave decides, from what the name leads to, whether a temporary file
// replaces the named one, the named one is written in place, or the save is refused. The
// kernel decides what a plain open would decide: the name is opened as such an open opens it,
// with O_CREAT (so that the kernel's protections of shared folders apply) and without
// truncating it, and a link is followed only as far as the kernel followed it for that open.
// The temporary file is unnamed (O_TMPFILE) until it is complete, where the file system can
// make one; elsewhere it is a named file beside the old one. It gets the old file's owner,
// group, extended attributes and mode, is flushed, and takes the name in an atomic rename; a
// new name is never given over a file that another program made meanwhile.
#if defined(__linux__)

#include "files/LinuxCalls.h"
#include "files/LinuxFile.h"
#include "files/NewFileName.h"
#include "files/SystemFile.h"

#include <array>
#include <cerrno>
#include <climits>
#include <string>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace files::system {

namespace {

std::error_code makeError(int code) {
    return {code, std::system_category()};
}

// Whether an error in making the temporary file, or in giving it what the old file is, means
// that no temporary file can stand in here, now or later: no right, a read-only file system, a
// call or a feature that the file system lacks (EOPNOTSUPP, which is ENOTSUP; ENOSYS, as the
// FUSE driver for FAT says of fchmod). The named file is then written in place, as a plain
// open would write it. Any other error (no space, an inode quota, too many open files, an I/O
// error) is a fault of the moment, and the save reports it.
bool noStandInHere(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == EOPNOTSUPP ||
           error == EINVAL || error == ENOSYS;
}

// Whether a file system says that it makes no second name for a file (FAT, exFAT).
bool noHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// The name /proc gives a descriptor: through it, linkat names an unnamed file.
std::string descriptorName(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

bool sameFile(const struct statx& a, const struct statx& b) {
    return a.stx_ino == b.stx_ino && a.stx_dev_major == b.stx_dev_major &&
           a.stx_dev_minor == b.stx_dev_minor;
}

// Closes a descriptor whose error no longer matters: nothing was written through it, or what
// was is already on the disk.
void release(int fd) {
    if (fd >= 0) {
        sys().close(fd);
    }
}

// Opens, as a place to make and name files in, the folder that holds the last part of `name`,
// looked up from `from` (a folder's descriptor, or AT_FDCWD). -1 with errno if it cannot.
int openFolderOf(int from, const std::filesystem::path& name) {
    const std::filesystem::path folder = name.parent_path();
    return sys().openat(from, folder.empty() ? "." : folder.c_str(),
                        O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
}

// Finds the folder and the name under which the file that the name leads to is named: each
// link's target is looked up from the folder that holds the link, as the kernel's own walk
// does, so no joined path grows longer than any the kernel walked. The plan then checks that
// the file found is the file that the kernel opened. 0 or the error.
int findPlace(const std::filesystem::path& name, SavePlan& plan) {
    // As many links as Linux follows in one path; beyond that the open reported the loop.
    constexpr int MaxLinks = 40;
    plan.folder = openFolderOf(AT_FDCWD, name);
    if (plan.folder < 0) {
        return errno;
    }
    plan.file = name;
    std::array<char, PATH_MAX> link{};
    for (int i = 0; i < MaxLinks; ++i) {
        const std::string own = plan.file.filename().string();
        const ssize_t size =
            sys().readlinkat(static_cast<int>(plan.folder), own.c_str(), link.data(), link.size());
        if (size < 0) {
            // No link (EINVAL), or no name at all now (ENOENT): the check of the plan sees it.
            return errno == EINVAL || errno == ENOENT ? 0 : errno;
        }
        if (static_cast<std::size_t>(size) == link.size()) {
            return ENAMETOOLONG;
        }
        const std::filesystem::path target(
            std::string(link.data(), static_cast<std::size_t>(size)));
        const int next =
            openFolderOf(target.is_absolute() ? AT_FDCWD : static_cast<int>(plan.folder), target);
        if (next < 0) {
            return errno;
        }
        release(static_cast<int>(plan.folder));
        plan.folder = next;
        // Only for the user's eyes (a file left beside it is named so): the calls take the
        // folder's descriptor and the last part.
        plan.file = target.is_absolute() ? target : plan.file.parent_path() / target;
    }
    return 0;
}

// Whether this user may take the place of another user's file in a sticky folder (such as
// /tmp), by the kernel's rule: only the file's owner, the folder's owner, or a process with
// CAP_FOWNER may, even where others may write the file.
bool stickyFolderForbids(const struct statx& folder, const struct statx& file) {
    const uid_t user = ::geteuid();
    if ((folder.stx_mode & S_ISVTX) == 0 || user == file.stx_uid || user == folder.stx_uid) {
        return false;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> capabilities{};
    if (::syscall(SYS_capget, &header, capabilities.data()) != 0) {
        return user != 0;
    }
    constexpr unsigned int Bit = CAP_FOWNER;
    return (capabilities[Bit / 32].effective & (1U << (Bit % 32))) == 0;
}

// Whether the file is mounted over its name (a bind mount, as containers use): it is on
// another mount than its folder, and no rename can replace it.
bool mountedOver(const struct statx& folder, const struct statx& file) {
    if ((folder.stx_mask & file.stx_mask & STATX_MNT_ID) != 0) {
        return folder.stx_mnt_id != file.stx_mnt_id;
    }
    return folder.stx_dev_major != file.stx_dev_major || folder.stx_dev_minor != file.stx_dev_minor;
}

// An append-only folder (chattr +a) takes new names but gives none up: a named temporary file
// could never be removed, nor the old file renamed over.
bool appendOnly(const struct statx& folder) {
    return (folder.stx_attributes & folder.stx_attributes_mask & STATX_ATTR_APPEND) != 0;
}

// Removes a named temporary file; its name if it cannot, and the error unless there is one
// already.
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

// Closes what the plan holds.
void releaseAll(SavePlan& plan) {
    release(static_cast<int>(plan.written));
    release(static_cast<int>(plan.folder));
    plan.written = NoHandle;
    plan.folder = NoHandle;
}

SavePlan refuse(SavePlan plan, SaveReason reason, std::error_code error) {
    releaseAll(plan);
    plan.way = SaveWay::Refuse;
    plan.reason = reason;
    plan.error = error;
    return plan;
}

// Refused with the error of an open: a pipe or a socket as what it is, the rest as refused.
SavePlan refuseOpen(SavePlan plan, std::error_code error) {
    return refuse(std::move(plan),
                  isRefusedKind(error) ? SaveReason::NotAFile : SaveReason::OpenRefused, error);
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

// Makes the temporary file in the plan's folder: unnamed where the file system can make such a
// file and the system can name it later (through /proc), else named (unless `namedToo` is
// false).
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
    plan.newFile = takeFreshName(plan.file.parent_path(), [&](const std::filesystem::path& name) {
        const int fd = sys().openat(folder, name.filename().c_str(),
                                    O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) {
            plan.written = fd;
            return NameTry::Taken;
        }
        error = errno;
        return error == EEXIST ? NameTry::InUse : NameTry::Failed;
    });
    if (!plan.newFile.empty()) {
        return Made::File;
    }
    return noStandInHere(error) ? Made::Nowhere : Made::Fault;
}

// The plan for a name under which there is no file yet: a temporary file that is given the
// name, complete, in one step, and only where no file has the name by then. Refused as a plain
// open that creates the file would be.
SavePlan planNewName(SavePlan plan, const std::filesystem::path& name) {
    plan.file = name;
    plan.folder = openFolderOf(AT_FDCWD, name);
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

// The plan for the file `fd` that the plain open opened: replaced where a temporary file can
// take its place with everything it is, else written in place.
SavePlan planExisting(SavePlan plan, const std::filesystem::path& name, int fd,
                      const struct statx& file) {
    // A device has no folder entry to replace; the other names of a hard-linked file would
    // keep the old contents.
    if (!S_ISREG(file.stx_mode)) {
        return writeInPlace(std::move(plan), fd, file, SaveReason::Device);
    }
    if (file.stx_nlink > 1) {
        return writeInPlace(std::move(plan), fd, file, SaveReason::OtherNames);
    }
    // The folder, held so that the temporary file is made and named where the old one is, and
    // the old one found there under its name: the file opened, not one that took its name
    // since, nor one that a link swapped meanwhile leads to.
    struct statx folder {};
    struct statx named {};
    if (const int error = findPlace(name, plan); error != 0) {
        if (!noStandInHere(error) && error != ENOENT && error != ENOTDIR) {
            release(fd);
            return refuse(std::move(plan), SaveReason::Fault, makeError(error));
        }
        return writeInPlace(std::move(plan), fd, file, SaveReason::MovedMeanwhile);
    }
    if (sys().statx(static_cast<int>(plan.folder), "", AT_EMPTY_PATH, StatusWanted, &folder) != 0 ||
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
    // The kernel would refuse the rename in these three only at the end, after the temporary
    // file was written and named; in an append-only folder that name could never go again.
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
        // The temporary file goes again: unnamed, by closing it.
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

// Gives the named temporary file the name under which there was no file, but not over one
// that another program made there meanwhile: a rename that refuses to replace; where the file
// system has none, a second name, which replaces nothing either, and the first one removed;
// where it has neither (exFAT through exfat-fuse), a look at the name and a rename: only a
// file made in the moment between the two is replaced. False with errno if the file did not
// get the name.
bool giveNewName(SavePlan& plan, SaveEnd& end) {
    const int folder = static_cast<int>(plan.folder);
    const std::string from = plan.newFile.filename().string();
    const std::string to = plan.file.filename().string();
    if (sys().renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) {
        plan.newFile.clear();
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    if (sys().linkat(folder, from.c_str(), folder, to.c_str(), 0) == 0) {
        end.stray = removeNewFile(plan, end.error);
        plan.newFile.clear();
        return true;
    }
    if (!noHardLinks(errno)) {
        return false;
    }
    struct statx there {};
    if (sys().statx(folder, to.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &there) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT || sys().renameat2(folder, from.c_str(), folder, to.c_str(), 0) != 0) {
        return false;
    }
    plan.newFile.clear();
    return true;
}

// Puts the flushed temporary file in the named file's place: an unnamed one gets a name of its
// own first, as a link cannot replace a file. False with errno if it did not take the place.
bool replaceOldFile(SavePlan& plan) {
    const int folder = static_cast<int>(plan.folder);
    const int fd = static_cast<int>(plan.written);
    if (plan.newFile.empty()) {
        plan.newFile =
            takeFreshName(plan.file.parent_path(), [&](const std::filesystem::path& name) {
                if (sys().linkat(AT_FDCWD, descriptorName(fd).c_str(), folder,
                                 name.filename().c_str(), AT_SYMLINK_FOLLOW) == 0) {
                    return NameTry::Taken;
                }
                return errno == EEXIST ? NameTry::InUse : NameTry::Failed;
            });
        if (plan.newFile.empty()) {
            return false;
        }
    }
    if (sys().renameat2(folder, plan.newFile.filename().c_str(), folder,
                        plan.file.filename().c_str(), 0) != 0) {
        return false;
    }
    plan.newFile.clear();
    return true;
}

// Flushes the written contents and, for a temporary file, gives it the named file's place.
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
    bool placed = false;
    if (sys().fsync(fd) == 0) {
        if (plan.reason != SaveReason::NewName) {
            placed = replaceOldFile(plan);
        } else if (plan.newFile.empty()) {
            // The unnamed file takes the new name itself: complete, or not at all, and not
            // where another program made a file meanwhile.
            placed = sys().linkat(AT_FDCWD, descriptorName(fd).c_str(), folder,
                                  plan.file.filename().c_str(), AT_SYMLINK_FOLLOW) == 0;
        } else {
            placed = giveNewName(plan, end);
        }
    }
    if (!placed) {
        if (!end.error) {
            end.error = lastError();
        }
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
    if (!flushed && errno != EINVAL && errno != EOPNOTSUPP && errno != ENOSYS) {
        if (!end.error) {
            end.error = lastError();
        }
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
    // What the name leads to, found by the kernel's own walk with its rules for links (a
    // stranger's link in a sticky folder is refused, with fs.protected_symlinks), making
    // nothing and opening nothing for writing.
    struct statx found {};
    if (sys().statx(AT_FDCWD, name.c_str(), 0, StatusWanted, &found) != 0) {
        if (errno != ENOENT) {
            return refuse(std::move(plan), SaveReason::OpenRefused, lastError());
        }
        // No file: no name at all, or a link to where there is none.
        struct statx own {};
        if (sys().statx(AT_FDCWD, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &own) != 0 ||
            !S_ISLNK(own.stx_mode)) {
            return planNewName(std::move(plan), name);
        }
        // The plain open follows the link, with the kernel's rules, and makes the file where
        // it leads: that file, then, is written in place, as that open writes it.
        struct statx made {};
        std::error_code error;
        const int fd = openFile(name, O_WRONLY | O_CREAT, made, error);
        if (fd < 0) {
            return refuseOpen(std::move(plan), error);
        }
        return writeInPlace(std::move(plan), fd, made, SaveReason::LinkToNoFile);
    }
    // The existing file is opened as a plain open opens it, with O_CREAT, which has the kernel
    // apply its protections of shared folders (fs.protected_regular, fs.protected_fifos), but
    // without truncating it: the kernel refuses what it would refuse, and the descriptor tells
    // what it is.
    struct statx file {};
    std::error_code error;
    const int fd = openFile(name, O_WRONLY | O_CREAT, file, error);
    if (fd < 0) {
        return refuseOpen(std::move(plan), error);
    }
    // Another file under the name since the first look (which the open may even have made, if
    // the name had gone): the one opened is written, as the plain open would write it.
    if (!sameFile(found, file)) {
        return writeInPlace(std::move(plan), fd, file, SaveReason::MovedMeanwhile);
    }
    return planExisting(std::move(plan), name, fd, file);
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
    // An unnamed temporary file goes with its descriptor.
    releaseAll(plan);
    return end;
}

} // namespace files::system

#endif
