#include "console/utilities.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "console/platform.h"
#include "console/run_time_error.h"

namespace tolma {

bool FileExists(std::string_view name) {
    return !name.empty() && platform::CanOpenForReading(std::string(name));
}

bool EraseFile(std::string_view name) { return platform::DeleteFile(std::string(name)); }

namespace {

// The Win32 move: a copy in blocks of 64000 bytes that replaces the new
// name. The blocks go to a private file beside the new name, which takes
// that name in one step only once the copy is complete: a copy cut short
// (a full disk, a read error) leaves both the old file and whatever held
// the new name as they were, never a truncated message.
int CopyOver(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return 1;
    // An existing new name must be one that could be opened for writing (not
    // read-only, not a directory, not locked), as the plain copy would need.
    errno = 0;
    if (std::FILE* probe = std::fopen(to.c_str(), "r+b")) {
        std::fclose(probe);
    } else if (errno != ENOENT) {
        std::fclose(in);
        return 2;
    }
    std::string tempName;
    std::FILE* out = platform::CreateTempBeside(to, tempName);
    if (!out) {
        std::fclose(in);
        return 2;
    }
    std::vector<char> buffer(64000);
    int failure = 0;
    IoDirection failedAt = IoDirection::Read;
    for (;;) {
        errno = 0;
        std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        if (got == 0) {
            if (std::ferror(in)) failure = errno ? errno : EIO;
            break;
        }
        if (std::fwrite(buffer.data(), 1, got, out) < got) {
            failure = errno ? errno : ENOSPC;
            failedAt = IoDirection::Write;
            break;
        }
    }
    std::fclose(in);
    errno = 0;
    bool flushed = std::fflush(out) == 0 && platform::SyncFile(out);
    if (!flushed && !failure) {
        failure = errno ? errno : ENOSPC;
        failedAt = IoDirection::Write;
    }
    if (std::fclose(out) != 0 && !failure) {
        failure = errno ? errno : ENOSPC;
        failedAt = IoDirection::Write;
    }
    if (failure) {
        platform::DeleteFile(tempName);
        ThrowIoError(failure, failedAt);
    }
    try {
        platform::ReplaceFile(tempName, to);
    } catch (const RunTimeError&) {
        // The new name cannot be taken (a read-only file holds it): as when
        // it cannot be created, the old file stays.
        platform::DeleteFile(tempName);
        return 2;
    }
    return 0;
}

}  // namespace

int RenameFile(Edition edition, std::string_view oldName, std::string_view newName) {
    std::string from(oldName), to(newName);
    if (edition == Edition::Win32) return CopyOver(from, to);
    return platform::MoveNoReplace(from, to) ? 0 : 1;
}

void MoveFile(Edition edition, std::string_view oldName, std::string_view newName) {
    int answer = RenameFile(edition, oldName, newName);
    if (edition == Edition::Win32 && answer == 0) EraseFile(oldName);
}

Str255 UpperCase(std::string_view s) {
    Str255 result;
    for (char c : s) result.Append((c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c);
    return result;
}

PathText FileNameCase(std::string_view s) {
    PathText name(s);
    if (!platform::CaseInsensitiveNames()) return name;
    std::string upper(name.view());
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return PathText(upper);
}

Str255 ProgramDir(std::string_view programPath, char separator) {
    std::size_t last = programPath.rfind(separator);
    if (last == std::string_view::npos) return Str255();
    return Str255(programPath.substr(0, last + 1));
}

Str255 ProgramDir() {
    return ProgramDir(platform::ExecutablePath(), platform::PathSeparator());
}

std::string DirTestName(std::string_view path, char separator) {
    while (!path.empty() && path.back() == separator) path.remove_suffix(1);
    std::string name(path);
    name += separator;
    name += '.';
    return name;
}

bool DirExists(std::string_view path) {
    return platform::IsDirectory(DirTestName(path, platform::PathSeparator()));
}

Str255 TwoDigits(unsigned n) {
    std::string digits = std::to_string(n);
    if (digits.size() == 1) digits.insert(digits.begin(), '0');
    return Str255(digits);
}

Str255 ReplaceFirst(std::string_view pattern, std::string_view replacement,
                    std::string_view subject) {
    if (pattern.empty()) return Str255(subject);
    std::size_t at = subject.find(pattern);
    if (at == std::string_view::npos || at + 1 > 254) return Str255(subject);
    std::string result(subject.substr(0, at));
    result.append(replacement);
    result.append(subject.substr(at + pattern.size()));
    return Str255(result);
}

}  // namespace tolma
