// POSIX file-system primitives.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/run_time_error.h"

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

bool CanOpenForReading(const std::string& name) {
    // Non-blocking, so a FIFO under the name cannot hang the test.
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

bool IsDirectory(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::string& name) {
    return ::unlink(name.c_str()) == 0;
}

namespace {

// Copies a file to a new name that must not exist yet, then removes the
// original: the move across file systems, as mv does it.
bool CopyThenDelete(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    ::fstat(in, &st);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    char block[65536];
    bool ok = true;
    for (;;) {
        ssize_t got = ::read(in, block, sizeof block);
        if (got == 0) break;
        if (got < 0 || ::write(out, block, static_cast<size_t>(got)) != got) {
            ok = false;
            break;
        }
    }
    ok = ok && ::fsync(out) == 0;
    ok = (::close(out) == 0) && ok;
    ::close(in);
    if (!ok) {
        ::unlink(to.c_str());
        return false;
    }
    if (::unlink(from.c_str()) == 0) return true;
    // The original could not be removed: the move did not happen.
    int error = errno;
    ::unlink(to.c_str());
    errno = error;
    return false;
}

}  // namespace

bool MoveNoReplace(const std::string& from, const std::string& to) {
    // One step that never replaces, where the file system offers it: no
    // moment with two names for the file, none with no name.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    int refused = errno;
    if (refused == EEXIST) return false;
    if (refused == EXDEV) return CopyThenDelete(from, to);
    // Otherwise (a file system without it, or a rename that failed) link +
    // unlink gives "never replace" on one file system.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return true;
        // The old name stays, so the move did not happen; and the new name
        // must not stay as a second name of the same file, where writing
        // through either name would change both.
        int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return false;
    }
    int error = errno;
    if (error == EEXIST) return false;
    if (error == EXDEV) return CopyThenDelete(from, to);
    // File systems without hard links: rename after checking the name is free.
    if (error == EPERM || error == ENOTSUP || error == EMLINK) {
        if (::access(to.c_str(), F_OK) == 0) return false;
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    return false;
}

void ReplaceFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) ThrowIoError(errno, IoDirection::Write);
}

std::FILE* CreateForWriting(const std::string& name, bool ownerOnly) {
    int fd =
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0666);
    if (fd < 0) return nullptr;
    if (ownerOnly) ::fchmod(fd, 0600);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) ::close(fd);
    return file;
}

std::FILE* CreateTempBeside(const std::string& beside, std::string& path) {
    std::string::size_type slash = beside.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : beside.substr(0, slash + 1);
    std::string pattern = dir + ".tolma-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return nullptr;
    // The new version keeps the permissions of the file it replaces; a file
    // made anew gets those a file created in its place would get.
    struct stat st {};
    if (::stat(beside.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else if (errno == ENOENT) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    path.assign(name.data());
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(path.c_str());
    }
    return file;
}

bool SyncFile(std::FILE* file) {
    return ::fsync(::fileno(file)) == 0;
}

bool TruncateFile(std::FILE* file, unsigned long long size) {
    std::fflush(file);
    return ::ftruncate(::fileno(file), static_cast<off_t>(size)) == 0;
}

std::string ExecutablePath() {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    return std::string(buffer, static_cast<size_t>(n));
}

std::vector<std::string> FindFiles(const std::string& directory, const std::string& pattern) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

}  // namespace tolma::platform
