// Win32 file-system primitives: names are case-insensitive, the separator is
// the backslash, and text files end their lines with CR LF only.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call_name.h"
#include "platform/host.h"
#include "platform/win32/windows_api.h"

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
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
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

namespace {

HANDLE AsHandle(FileHandle file) {
    return reinterpret_cast<HANDLE>(file);
}

FileHandle AsFile(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileHandle>(handle);
}

bool Failed() {
    errno = win32::ErrnoFromWin32(::GetLastError());
    return false;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Only a file on a disk counts: a pipe, a console or a device under the
// name is refused, and with `noFollow` so is a reparse point (a symbolic
// link or a junction), which the open did not follow.
bool IsPlainFile(HANDLE handle, bool noFollow) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info)) {
        errno = EACCES;
        return false;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return false;
    }
    if (noFollow && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

}  // namespace

FileHandle OpenExisting(std::string_view name, Access access, bool noFollow) {
    DWORD want = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    DWORD flags = FILE_ATTRIBUTE_NORMAL | (noFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE handle = ::CreateFileA(CallName(name).c_str(), want, kShareAll, nullptr, OPEN_EXISTING,
                                  flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        Failed();
        return kNoFile;
    }
    if (!IsPlainFile(handle, noFollow)) {
        int error = errno;
        ::CloseHandle(handle);
        errno = error;
        return kNoFile;
    }
    return AsFile(handle);
}

FileHandle CreateNew(std::string_view name, bool /*ownerOnly*/) {
    // A new file takes the directory's access rules, which on Windows are
    // those of the user's own folders; there is no mode to narrow. CREATE_NEW
    // fails on any name that is taken, a link included.
    HANDLE handle =
        ::CreateFileA(CallName(name).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) Failed();
    return AsFile(handle);
}

namespace {

// A scratch file's name carries its target's, as on every host, so a later
// start takes the ones a run on this file left and no other file's:
// ".tolma-" + the target's name + "-" + six letters and digits (lower case
// only: names here ignore case).
constexpr const char kScratchStem[] = ".tolma-";
constexpr std::size_t kStemLength = sizeof kScratchStem - 1;
constexpr std::size_t kUniqueLetters = 6;
// The longest name a directory takes, in UTF-16 units (the system's names
// are UTF-16; the program's are in the ANSI code page).
constexpr int kLongestName = 255;

// `base` cut to at most `room` UTF-16 units, never inside a character.
std::string CutToFit(const std::string& base, int room) {
    // Each UTF-16 unit takes one byte at least: a name this short fits.
    if (base.size() <= static_cast<std::size_t>(room)) return base;
    int units =
        ::MultiByteToWideChar(CP_ACP, 0, base.data(), static_cast<int>(base.size()), nullptr, 0);
    if (units <= room) return base;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, base.data(), static_cast<int>(base.size()), wide.data(),
                          units);
    wide.resize(static_cast<std::size_t>(room));
    if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) wide.pop_back();
    int bytes = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string cut(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), cut.data(), bytes,
                          nullptr, nullptr);
    return cut;
}

// The directory part of `target` (with its separator or drive colon) and
// the scratch names' common start in it.
void ScratchPrefix(std::string_view target, std::string& dir, std::string& start) {
    std::string_view::size_type cut = target.find_last_of("\\/:");
    dir = cut == std::string_view::npos ? std::string() : std::string(target.substr(0, cut + 1));
    std::string base(cut == std::string_view::npos ? target : target.substr(cut + 1));
    const int room = kLongestName - static_cast<int>(kStemLength + 1 + kUniqueLetters);
    start = kScratchStem + CutToFit(base, room) + "-";
}

// Six letters that differ from one try to the next and between programs
// started at once; CREATE_NEW settles any clash.
std::string UniqueLetters(unsigned long long& seed) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    std::string letters;
    unsigned long long bits = seed >> 16;
    for (std::size_t i = 0; i < kUniqueLetters; ++i, bits /= 36) letters += kLetters[bits % 36];
    return letters;
}

}  // namespace

FileHandle CreateUniqueBeside(std::string_view beside, PathText& path) {
    std::string dir, start;
    ScratchPrefix(beside, dir, start);
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    unsigned long long seed = static_cast<unsigned long long>(now.QuadPart) ^
                              (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32);
    // CREATE_NEW fails on a name that is taken, a link included, so the file
    // opened is the one just made.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = dir + start + UniqueLetters(seed);
        FileHandle file = CreateNew(name, /*ownerOnly=*/true);
        if (file != kNoFile) {
            path = name;
            return file;
        }
        if (errno != EEXIST) return kNoFile;
    }
    return kNoFile;
}

void ScratchFilesBeside(std::string_view target, TextVisitor visit) {
    std::string dir, start;
    ScratchPrefix(target, dir, start);
    std::vector<std::string> found;
    FindFiles(dir, std::string(kScratchStem) + "*", [&](std::string_view name) {
        // Names ignore case: msg.txt's scratch files are MSG.TXT's.
        if (name.size() == start.size() + kUniqueLetters &&
            ::lstrcmpiA(std::string(name.substr(0, start.size())).c_str(), start.c_str()) == 0)
            found.push_back(dir + std::string(name));
    });
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) visit(name);
}

long long ReadHandle(FileHandle file, void* into, std::size_t size) {
    DWORD got = 0;
    DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!::ReadFile(AsHandle(file), into, want, &got, nullptr)) {
        Failed();
        return -1;
    }
    return static_cast<long long>(got);
}

bool WriteHandle(FileHandle file, const void* from, std::size_t size) {
    const char* bytes = static_cast<const char*>(from);
    while (size > 0) {
        DWORD put = 0;
        DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        if (!::WriteFile(AsHandle(file), bytes, want, &put, nullptr)) return Failed();
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes += put;
        size -= put;
    }
    return true;
}

bool SeekHandle(FileHandle file, std::uint64_t position) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(position);
    return ::SetFilePointerEx(AsHandle(file), to, nullptr, FILE_BEGIN) || Failed();
}

long long CopyRange(FileHandle, FileHandle, std::uint64_t) {
    errno = ENOSYS;
    return -1;
}

long long HandleSize(FileHandle file) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(AsHandle(file), &size)) {
        Failed();
        return -1;
    }
    return static_cast<long long>(size.QuadPart);
}

bool SyncHandle(FileHandle file) {
    return ::FlushFileBuffers(AsHandle(file)) || Failed();
}

// The system writes on its own; only the sync waits.
void StartWriteback(FileHandle) {}

bool TruncateHandle(FileHandle file, std::uint64_t size) {
    return (SeekHandle(file, size) && ::SetEndOfFile(AsHandle(file))) || Failed();
}

bool CloseFile(FileHandle file) {
    return ::CloseHandle(AsHandle(file)) || Failed();
}

bool FactsOf(FileHandle file, HandleFacts& facts) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(AsHandle(file), &info)) return Failed();
    facts.links = static_cast<unsigned>(info.nNumberOfLinks);
    facts.mode = 0;
    facts.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    facts.ownedByUser = true;
    return true;
}

bool SetHandleMode(FileHandle, unsigned) {
    return true;
}

bool SetHandleOwner(FileHandle, const HandleFacts&) {
    return true;
}

unsigned CreationMask() {
    return 0;
}

bool CanOpenForReading(std::string_view name) {
    FileHandle file = OpenExisting(name, Access::Read, /*noFollow=*/false);
    if (file == kNoFile) return false;
    ::CloseHandle(AsHandle(file));
    return true;
}

bool IsDirectory(std::string_view name) {
    DWORD attributes = ::GetFileAttributesA(CallName(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

EntryKind KindOf(std::string_view name) {
    DWORD attributes = ::GetFileAttributesA(CallName(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryKind::Link;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::Directory;
    return EntryKind::Regular;
}

PathText ResolvedPath(std::string_view name) {
    if (KindOf(name) != EntryKind::Link) return name;
    HANDLE handle = ::CreateFileA(CallName(name).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return name;
    char path[MAX_PATH * 2];
    DWORD n = ::GetFinalPathNameByHandleA(handle, path, sizeof path, FILE_NAME_NORMALIZED);
    ::CloseHandle(handle);
    if (n == 0 || n >= sizeof path) return name;
    std::string_view resolved(path, n);
    // The \\?\ prefix of the answer is not a name the C run time takes.
    if (resolved.substr(0, 4) == "\\\\?\\") resolved.remove_prefix(4);
    return resolved;
}

PathText FullPath(std::string_view name) {
    char full[MAX_PATH * 2];
    DWORD n = ::GetFullPathNameA(CallName(name).c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full) return name;
    return std::string_view(full, n);
}

bool SameFile(std::string_view a, std::string_view b) {
    char first[MAX_PATH * 2], second[MAX_PATH * 2];
    DWORD n = ::GetFullPathNameA(CallName(a).c_str(), sizeof first, first, nullptr);
    DWORD m = ::GetFullPathNameA(CallName(b).c_str(), sizeof second, second, nullptr);
    if (n == 0 || m == 0 || n >= sizeof first || m >= sizeof second) return false;
    std::string x(first, n), y(second, m);
    while (!x.empty() && (x.back() == '\\' || x.back() == '.')) x.pop_back();
    while (!y.empty() && (y.back() == '\\' || y.back() == '.')) y.pop_back();
    return ::lstrcmpiA(x.c_str(), y.c_str()) == 0;
}

bool DeleteFile(std::string_view name) {
    return ::DeleteFileA(CallName(name).c_str()) != 0;
}

MoveResult MoveNoReplace(std::string_view from, std::string_view to) {
    // Without MOVEFILE_REPLACE_EXISTING an existing new name makes the call
    // fail; COPY_ALLOWED moves across drives as the DOS rename could not.
    if (::MoveFileExA(CallName(from).c_str(), CallName(to).c_str(), MOVEFILE_COPY_ALLOWED))
        return MoveResult::Moved;
    DWORD error = ::GetLastError();
    errno = win32::ErrnoFromWin32(error);
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return MoveResult::NameTaken;
    return MoveResult::Failed;
}

bool ReplaceFile(std::string_view from, std::string_view to) {
    if (::MoveFileExA(CallName(from).c_str(), CallName(to).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH | MOVEFILE_COPY_ALLOWED))
        return true;
    errno = win32::ErrnoFromWin32(::GetLastError());
    return false;
}

FileHandle TakeLock(std::string_view name) {
    // Opened with no sharing, the file is the lock: a second copy's open
    // fails while it is held, and the system closes it when the holder ends.
    // It is not deleted on close: a holder that ends outright leaves it with
    // its record of the message (which names whose a TOLMA.TMP left beside
    // it is); ReleaseLock removes it on every other way out.
    HANDLE handle =
        ::CreateFileA(CallName(name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = ::GetLastError();
        errno = error == ERROR_SHARING_VIOLATION ? EWOULDBLOCK : win32::ErrnoFromWin32(error);
        return kNoFile;
    }
    if (!IsPlainFile(handle, /*noFollow=*/true)) {
        int error = errno;
        ::CloseHandle(handle);
        errno = error;
        return kNoFile;
    }
    return AsFile(handle);
}

void ReleaseLock(FileHandle lock, std::string_view) {
    if (lock == kNoFile) return;
    // Marked for deletion while still held, so no other copy can hold it.
    // Its one member is named as the macro DeleteFile was when it was declared.
    FILE_DISPOSITION_INFO gone{TRUE};
    ::SetFileInformationByHandle(AsHandle(lock), FileDispositionInfo, &gone, sizeof gone);
    ::CloseHandle(AsHandle(lock));
}

// GetModuleFileName names the running program's file exactly.
void RememberProgramName(const char*) {}

PathText StartedName() {
    return PathText();
}

PathText ExecutablePath() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD n = ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return PathText();
        if (n < buffer.size()) return std::string_view(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

void FindFiles(std::string_view directory, std::string_view pattern, TextVisitor visit) {
    PathText wildcard = directory;
    wildcard += pattern;
    WIN32_FIND_DATAA found{};
    HANDLE search = ::FindFirstFileA(CallName(wildcard).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string_view name = found.cFileName;
        if (name != "." && name != "..") visit(name);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
}

const char* PgpProgramName() {
    return "PGP.EXE";
}

// A Win32 command line holds 32767 characters, far beyond any tail; the PGP
// here is PGP 2.x, which cannot hide a recipient.
const PgpHostRules& PgpRules() {
    static constexpr PgpHostRules rules{0, false};
    return rules;
}

}  // namespace platform

}  // namespace tolma
