// DOS names: what a name is, directory searches, delete 41h, rename 56h
// (which never replaces), the full name 60h.

#include <cerrno>

#include "base/run_time_error.h"
#include "platform/dos/dos_names.h"
#include "platform/host.h"

namespace tolma::platform {

namespace dos {

namespace {

constexpr int kFileNotFound = 2;
constexpr int kNoMoreFiles = 18;
constexpr std::size_t kDtaSize = 43;
constexpr std::size_t kDtaName = 0x1E;

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

void SetTransferArea(char* area) {
    Registers r;
    r.ax = 0x1A00;
    r.dx = OffsetOf(area);
    Dos21(r);
}

struct FarAddress {
    std::uint16_t offset = 0, segment = 0;
};

FarAddress TransferArea() {
    FarAddress area;
    asm volatile(
        "pushw %%es\n\t"
        "int $0x21\n\t"
        "movw %%es, %%cx\n\t"
        "popw %%es"
        : "=b"(area.offset), "=c"(area.segment)
        : "a"(static_cast<std::uint16_t>(0x2F00))
        : "cc", "memory");
    return area;
}

void SetTransferArea(FarAddress area) {
    asm volatile(
        "pushw %%ds\n\t"
        "movw %%cx, %%ds\n\t"
        "int $0x21\n\t"
        "popw %%ds"
        :
        : "a"(static_cast<std::uint16_t>(0x1A00)), "c"(area.segment), "d"(area.offset)
        : "cc", "memory");
}

}  // namespace

int AttributesOf(const DosName& name, std::uint16_t& attributes) {
    if (!name.valid()) return 3;
    Registers r;
    r.ax = 0x4300;
    r.dx = name.offset();
    if (int error = Dos21(r)) return error;
    attributes = r.cx;
    return 0;
}

int SearchNames(const DosName& pattern, std::uint16_t attributes, TextVisitor visit) {
    if (!pattern.valid()) return 3;
    // A transfer area of this search's own, set again before each step (the
    // visitor may search too) and given back after: DOS's own area is the
    // command tail, and an area left pointing into this frame would be
    // written by DOS after it is gone.
    const FarAddress before = TransferArea();
    char area[kDtaSize] = {};
    SetTransferArea(area);
    Registers r;
    r.ax = 0x4E00;
    r.cx = attributes;
    r.dx = pattern.offset();
    int error = Dos21(r);
    while (error == 0) {
        const char* name = area + kDtaName;
        std::size_t length = 0;
        while (length < 13 && name[length] != '\0') ++length;
        std::string_view found(name, length);
        if (found != "." && found != "..") visit(found);
        SetTransferArea(area);
        r = Registers{};
        r.ax = 0x4F00;
        error = Dos21(r);
    }
    SetTransferArea(before);
    return error == kNoMoreFiles || error == kFileNotFound ? 0 : error;
}

std::string_view DirectoryPart(std::string_view path) {
    std::string_view::size_type cut = path.find_last_of("\\/:");
    return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

}  // namespace dos

namespace {

using dos::Dos21;
using dos::DosName;
using dos::Failed;
using dos::Registers;

// DOS's own full name of a path (int 21h 60h), upper case, without a
// trailing backslash or dot; empty when DOS cannot make one.
bool FullName(std::string_view name, char (&full)[128], std::size_t& length) {
    DosName dosName(name);
    if (!dosName.valid()) return false;
    Registers r;
    r.ax = 0x6000;
    r.si = dosName.offset();
    r.di = dos::OffsetOf(full);
    if (Dos21(r) != 0) return false;
    length = 0;
    while (length < sizeof full - 1 && full[length] != '\0') ++length;
    while (length > 3 && (full[length - 1] == '\\' || full[length - 1] == '.')) --length;
    return true;
}

bool EndsInSeparator(std::string_view name) {
    return !name.empty() && (name.back() == '\\' || name.back() == '/' || name.back() == ':');
}

}  // namespace

char PathSeparator() {
    return '\\';
}

bool LoneLfEndsLine() {
    return false;
}

bool CaseInsensitiveNames() {
    return true;
}

bool IsDirectory(std::string_view name) {
    if (name.empty()) return false;
    // A search in it tells: "." is found in every directory but a root,
    // and a root answers "no more files" at worst; a file or a missing
    // directory answers "path not found".
    DosName pattern(name, EndsInSeparator(name) ? "*.*" : "\\*.*");
    return dos::SearchNames(pattern, dos::kEveryEntry, [](std::string_view) {}) == 0;
}

EntryKind KindOf(std::string_view name) {
    DosName dosName(name);
    std::uint16_t attributes = 0;
    if (dos::AttributesOf(dosName, attributes) == 0)
        return (attributes & dos::kDirectoryAttribute) != 0 ? EntryKind::Directory
               : dos::NamesDevice(dosName)                  ? EntryKind::Other
                                                            : EntryKind::Regular;
    if (IsDirectory(name)) return EntryKind::Directory;
    return dos::NamesDevice(dosName) ? EntryKind::Other : EntryKind::Missing;
}

// DOS's own full name (int 21h 60h); the name itself when DOS makes none.
PathText FullPath(std::string_view name) {
    char full[128];
    std::size_t length = 0;
    if (!FullName(name, full, length)) return name;
    return std::string_view(full, length);
}

PathText ResolvedPath(std::string_view name) {
    return name;
}

bool SameFile(std::string_view a, std::string_view b) {
    char first[128], second[128];
    std::size_t n = 0, m = 0;
    return FullName(a, first, n) && FullName(b, second, m) &&
           dos::SameNameIgnoringCase(std::string_view(first, n), std::string_view(second, m));
}

bool DeleteFile(std::string_view name) {
    // DOS's delete takes wildcards on some versions: a name is one file.
    if (name.find_first_of("*?") != std::string_view::npos) return Failed(2);
    DosName dosName(name);
    if (!dosName.valid()) return Failed(3);
    Registers r;
    r.ax = 0x4100;
    r.dx = dosName.offset();
    if (int error = Dos21(r)) return Failed(error);
    return true;
}

MoveResult MoveNoReplace(std::string_view from, std::string_view to) {
    DosName oldName(from), newName(to);
    if (!oldName.valid() || !newName.valid()) {
        Failed(3);
        return MoveResult::Failed;
    }
    Registers r;
    r.ax = 0x5600;
    r.dx = oldName.offset();
    r.di = newName.offset();
    int error = Dos21(r);
    if (error == 0) return MoveResult::Moved;
    if (error == 17) {
        Failed(error);
        return MoveResult::OtherFileSystem;
    }
    // DOS answers a taken new name as access denied.
    std::uint16_t attributes = 0;
    if (dos::AttributesOf(newName, attributes) == 0 || IsDirectory(to)) {
        errno = EEXIST;
        return MoveResult::NameTaken;
    }
    Failed(error);
    return MoveResult::Failed;
}

// DOS has no rename over a name: the old file goes, then the new one takes
// its name. A stop in between leaves the text whole under `from`.
bool ReplaceFile(std::string_view from, std::string_view to) {
    DosName source(from);
    std::uint16_t attributes = 0;
    if (int error = dos::AttributesOf(source, attributes)) {
        Failed(error);
        return false;
    }
    if (!DeleteFile(to) && errno != ENOENT) return false;
    return MoveNoReplace(from, to) == MoveResult::Moved;
}

void FindFiles(std::string_view directory, std::string_view pattern, TextVisitor visit) {
    dos::SearchNames(DosName(directory, pattern), dos::kEveryEntry, visit);
}

}  // namespace tolma::platform
