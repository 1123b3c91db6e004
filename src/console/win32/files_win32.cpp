// Win32 file-system primitives: names are case-insensitive, the separator is
// the backslash, and text files end their lines with CR LF only.
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/run_time_error.h"
#include "console/win32/windows_api.h"

namespace tolma {

namespace win32 {

int ErrnoFromWin32(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return ENOENT;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_CURRENT_DIRECTORY:
            return EACCES;
        case ERROR_INVALID_HANDLE:
            return EBADF;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        default:
            return EIO;
    }
}

}  // namespace win32

namespace platform {

char PathSeparator() {
    return '\\';
}
bool LoneLfEndsLine() {
    return false;
}
bool CaseInsensitiveNames() {
    return true;
}

bool CanOpenForReading(const std::string& name) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open: only a
    // file that can be read counts.
    HANDLE file = ::CreateFileA(name.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

bool IsDirectory(const std::string& name) {
    DWORD attributes = ::GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool DeleteFile(const std::string& name) {
    return ::DeleteFileA(name.c_str()) != 0;
}

bool MoveNoReplace(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING an existing new name makes the call
    // fail; COPY_ALLOWED moves across drives as the DOS rename could not.
    return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_COPY_ALLOWED) != 0;
}

void ReplaceFile(const std::string& from, const std::string& to) {
    if (!::MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH | MOVEFILE_COPY_ALLOWED))
        ThrowIoError(win32::ErrnoFromWin32(::GetLastError()), IoDirection::Write);
}

std::FILE* CreateForWriting(const std::string& name, bool /*ownerOnly*/) {
    // A new file takes the directory's access rules, which on Windows are
    // those of the user's own folders; there is no mode to narrow.
    return std::fopen(name.c_str(), "wb");
}

std::FILE* CreateTempBeside(const std::string& beside, std::string& path) {
    std::string::size_type cut = beside.find_last_of("\\/:");
    std::string dir = cut == std::string::npos ? std::string(".") : beside.substr(0, cut + 1);
    // The system picks a free name and creates the file, so no other
    // program can take the name in between.
    char name[MAX_PATH + 16];
    if (::GetTempFileNameA(dir.c_str(), "TOL", 0, name) == 0) {
        errno = win32::ErrnoFromWin32(::GetLastError());
        return nullptr;
    }
    std::FILE* file = std::fopen(name, "wb");
    if (!file) {
        int error = errno;
        ::DeleteFileA(name);
        errno = error;
        return nullptr;
    }
    path = name;
    return file;
}

bool SyncFile(std::FILE* file) {
    return std::fflush(file) == 0 && ::_commit(::_fileno(file)) == 0;
}

bool TruncateFile(std::FILE* file, unsigned long long size) {
    std::fflush(file);
    return ::_chsize_s(::_fileno(file), static_cast<long long>(size)) == 0;
}

std::string ExecutablePath() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD n = ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::string();
        if (n < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> FindFiles(const std::string& directory, const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE search = ::FindFirstFileA((directory + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
}

const char* PgpProgramName() {
    return "PGP.EXE";
}

}  // namespace platform

}  // namespace tolma
