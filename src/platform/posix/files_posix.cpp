// POSIX file-system primitives.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call_name.h"
#include "platform/host.h"
#include "platform/posix/portable_calls.h"

namespace tolma::platform {

char PathSeparator() {
    return '/';
}
bool LoneLfEndsLine() {
    return true;
}
bool CaseInsensitiveNames() {
    return false;
}

namespace {

// Permission bits a replacement may carry: setuid, setgid and sticky never
// pass to new content.
constexpr mode_t kPlainModes = 0777;

bool IsRegular(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    if (S_ISREG(st.st_mode)) return true;
    errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    return false;
}

}  // namespace

FileHandle OpenExisting(std::string_view name, Access access, bool noFollow) {
    int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
    if (noFollow) flags |= O_NOFOLLOW;
    int fd = ::open(CallName(name).c_str(), flags);
    if (fd < 0) return kNoFile;
    if (!IsRegular(fd)) {
        int error = errno;
        ::close(fd);
        errno = error;
        return kNoFile;
    }
    // Reads of a regular file never wait; the flag only kept the open from it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FileHandle CreateNew(std::string_view name, bool ownerOnly) {
    int fd = ::open(CallName(name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    ownerOnly ? 0600 : 0666);
    return fd < 0 ? kNoFile : fd;
}

namespace {

// A scratch file's name carries its target's, so a later start can take the
// ones a run on this file left and no other file's (mail readers keep every
// message in one /tmp): ".tolma-" + the target's name + "-" + six letters.
constexpr std::string_view kScratchStem = ".tolma-";
constexpr std::size_t kUniqueLetters = 6;

// The directory part of `target` (with its slash) and the scratch names'
// common start in it; the target's name is cut where the whole name would
// pass the file system's limit.
void ScratchPrefix(std::string_view target, std::string& dir, std::string& start) {
    std::string_view::size_type slash = target.rfind('/');
    dir =
        slash == std::string_view::npos ? std::string() : std::string(target.substr(0, slash + 1));
    std::string base(slash == std::string_view::npos ? target : target.substr(slash + 1));
    const std::size_t room = NAME_MAX - kScratchStem.size() - 1 - kUniqueLetters;
    if (base.size() > room) base.resize(room);
    start = std::string(kScratchStem) + base + "-";
}

}  // namespace

FileHandle CreateUniqueBeside(std::string_view beside, PathText& path) {
    std::string dir, start;
    ScratchPrefix(beside, dir, start);
    // mkstemp creates with O_EXCL and mode 0600; a name it made cannot be a
    // link someone left.
    std::string pattern = dir + start + std::string(kUniqueLetters, 'X');
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return kNoFile;
    path = name.data();
    return fd;
}

void ScratchFilesBeside(std::string_view target, TextVisitor visit) {
    std::string dir, start;
    ScratchPrefix(target, dir, start);
    std::vector<std::string> found;
    DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!listing) return;
    while (dirent* entry = ::readdir(listing)) {
        std::string_view name = entry->d_name;
        if (name.size() == start.size() + kUniqueLetters && name.substr(0, start.size()) == start)
            found.push_back(dir + std::string(name));
    }
    ::closedir(listing);
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) visit(name);
}

long long ReadHandle(FileHandle file, void* into, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(static_cast<int>(file), into, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool WriteHandle(FileHandle file, const void* from, std::size_t size) {
    const char* bytes = static_cast<const char*>(from);
    while (size > 0) {
        ssize_t put = ::write(static_cast<int>(file), bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = ENOSPC;
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool SeekHandle(FileHandle file, std::uint64_t position) {
    return ::lseek(static_cast<int>(file), static_cast<off_t>(position), SEEK_SET) >= 0;
}

long long CopyRange(FileHandle in, FileHandle out, std::uint64_t limit) {
    // Also where the pages do not line up (a PID line put in front shifts
    // every byte): the system's copy moves each byte once, a copy through
    // the program's memory twice. Every copy is synced when it is complete,
    // so the disk is set writing each piece as soon as it is copied (on
    // Linux): the sync then waits for the last pieces only.
    constexpr std::size_t kPiece = 1u << 21;
    long long copied = 0;
    while (static_cast<std::uint64_t>(copied) < limit) {
        std::uint64_t left = limit - static_cast<std::uint64_t>(copied);
        std::size_t want = left < kPiece ? static_cast<std::size_t>(left) : kPiece;
        ssize_t n = ::copy_file_range(static_cast<int>(in), nullptr, static_cast<int>(out), nullptr,
                                      want, 0);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Not between these files (another file system on an old kernel,
            // a file system without it): the caller copies through memory.
            if (copied == 0 && (errno == ENOSYS || errno == EXDEV || errno == EINVAL ||
                                errno == EOPNOTSUPP || errno == ENOTSUP)) {
                errno = ENOSYS;
            }
            return -1;
        }
        copied += n;
        StartWriteback(out);
    }
    return copied;
}

long long HandleSize(FileHandle file) {
    struct stat st {};
    if (::fstat(static_cast<int>(file), &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}

bool SyncHandle(FileHandle file) {
    return ::fsync(static_cast<int>(file)) == 0;
}

void StartWriteback(FileHandle file) {
#if defined(__linux__)
    ::sync_file_range(static_cast<int>(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)file;
#endif
}

bool TruncateHandle(FileHandle file, std::uint64_t size) {
    return ::ftruncate(static_cast<int>(file), static_cast<off_t>(size)) == 0;
}

bool CloseFile(FileHandle file) {
    return ::close(static_cast<int>(file)) == 0;
}

bool FactsOf(FileHandle file, HandleFacts& facts) {
    struct stat st {};
    if (::fstat(static_cast<int>(file), &st) != 0) return false;
    facts.links = static_cast<unsigned>(st.st_nlink);
    facts.mode = static_cast<unsigned>(st.st_mode & 07777);
    facts.readOnly = (st.st_mode & 0222) == 0;
    facts.owner = static_cast<unsigned>(st.st_uid);
    facts.group = static_cast<unsigned>(st.st_gid);
    facts.ownedByUser = st.st_uid == ::geteuid();
    return true;
}

bool SetHandleOwner(FileHandle file, const HandleFacts& facts) {
    struct stat st {};
    if (::fstat(static_cast<int>(file), &st) != 0) return false;
    // Nothing to change: no call that a user who is not root may be refused.
    if (st.st_uid == facts.owner && st.st_gid == facts.group) return true;
    return ::fchown(static_cast<int>(file), static_cast<uid_t>(facts.owner),
                    static_cast<gid_t>(facts.group)) == 0;
}

bool SetHandleMode(FileHandle file, unsigned mode) {
    return ::fchmod(static_cast<int>(file), static_cast<mode_t>(mode) & kPlainModes) == 0;
}

unsigned CreationMask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<unsigned>(mask);
}

bool CanOpenForReading(std::string_view name) {
    FileHandle fd = OpenExisting(name, Access::Read, /*noFollow=*/false);
    if (fd == kNoFile) return false;
    ::close(static_cast<int>(fd));
    return true;
}

bool IsDirectory(std::string_view name) {
    struct stat st {};
    return ::stat(CallName(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

EntryKind KindOf(std::string_view name) {
    struct stat st {};
    if (::lstat(CallName(name).c_str(), &st) != 0) return EntryKind::Missing;
    if (S_ISLNK(st.st_mode)) return EntryKind::Link;
    if (S_ISREG(st.st_mode)) return EntryKind::Regular;
    if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
    return EntryKind::Other;
}

PathText ResolvedPath(std::string_view name) {
    if (KindOf(name) != EntryKind::Link) return name;
    char* resolved = ::realpath(CallName(name).c_str(), nullptr);
    if (!resolved) return name;
    PathText path(resolved);
    std::free(resolved);
    return path;
}

PathText FullPath(std::string_view name) {
    if (!name.empty() && name.front() == '/') return name;
    char directory[PATH_MAX];
    if (!::getcwd(directory, sizeof directory)) return name;
    PathText full(directory);
    full.Append('/');
    full.Append(name);
    return full;
}

bool SameFile(std::string_view a, std::string_view b) {
    struct stat first {
    }, second{};
    return ::stat(CallName(a).c_str(), &first) == 0 && ::stat(CallName(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool DeleteFile(std::string_view name) {
    return ::unlink(CallName(name).c_str()) == 0;
}

namespace {

// One step that never replaces. Where the C library or the file system lacks
// it, errno says so (ENOSYS, EINVAL) and the caller falls back.
int RenameNoReplace(const char* from, const char* to) {
#if defined(TOLMA_HAVE_RENAMEAT2)
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#else
    (void)from;
    (void)to;
    errno = ENOSYS;
    return -1;
#endif
}

MoveResult Refused(int error) {
    errno = error;
    if (error == EEXIST) return MoveResult::NameTaken;
    if (error == EXDEV) return MoveResult::OtherFileSystem;
    return MoveResult::Failed;
}

}  // namespace

MoveResult MoveNoReplace(std::string_view fromName, std::string_view toName) {
    const CallName from(fromName), to(toName);
    // No moment with two names for the file, none with no name.
    if (RenameNoReplace(from.c_str(), to.c_str()) == 0) return MoveResult::Moved;
    int refused = errno;
    if (refused == EEXIST || refused == EXDEV) return Refused(refused);
    // Otherwise (a file system or C library without it, or a rename that
    // failed) link + unlink gives "never replace" on one file system.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return MoveResult::Moved;
        // The old name stays, so the move did not happen; and the new name
        // must not stay as a second name of the same file, where writing
        // through either name would change both.
        // The link proved both names are on one file system, so whatever
        // the unlink said, this is a plain failure, never "other file
        // system" (which would send the caller to copy and delete).
        int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return MoveResult::Failed;
    }
    int error = errno;
    if (error == EEXIST || error == EXDEV) return Refused(error);
    // File systems without hard links: rename after checking the name is free.
    if (error == EPERM || error == ENOTSUP || error == EMLINK) {
        if (KindOf(toName) != EntryKind::Missing) return Refused(EEXIST);
        if (::rename(from.c_str(), to.c_str()) == 0) return MoveResult::Moved;
        return Refused(errno);
    }
    return Refused(error);
}

bool ReplaceFile(std::string_view from, std::string_view to) {
    return ::rename(CallName(from).c_str(), CallName(to).c_str()) == 0;
}

FileHandle TakeLock(std::string_view lockName) {
    const CallName name(lockName);
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        if (fd < 0 && errno != ELOOP) return kNoFile;
        if (fd < 0 || !IsRegular(fd)) {
            // A link or a FIFO under the lock file's name is no lock of a
            // copy of ours: it goes (never followed) and a lock file is made.
            if (fd >= 0) ::close(fd);
            if (::unlink(name.c_str()) != 0) return kNoFile;
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int error = errno;
            ::close(fd);
            errno = error;
            return kNoFile;
        }
        // The holder before us may have removed the file between our open
        // and our lock: a lock on a file no longer under the name guards
        // nothing, so take the one that is there now.
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    errno = EWOULDBLOCK;
    return kNoFile;
}

void ReleaseLock(FileHandle lock, std::string_view name) {
    if (lock == kNoFile) return;
    // Removed while still held, so no other copy can be holding it.
    ::unlink(CallName(name).c_str());
    ::close(static_cast<int>(lock));
}

PathText ExecutablePath() {
    return RunningProgramPath();
}

void FindFiles(std::string_view directory, std::string_view pattern, TextVisitor visit) {
    const CallName wildcard(pattern);
    DIR* dir = ::opendir(directory.empty() ? "." : CallName(directory).c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (::fnmatch(wildcard.c_str(), entry->d_name, FNM_CASEFOLD) == 0) visit(name);
    }
    ::closedir(dir);
}

}  // namespace tolma::platform
