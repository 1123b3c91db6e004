// DOS file handles (int 21h): open 3Dh, create-new 5Bh, read 3Fh, write
// 40h, seek 42h, commit 68h, close 3Eh, and the lock. A name that opens a
// device (CON, NUL, PRN, ...) is refused: DOS opens those under any
// directory, and reading CON would wait for the keyboard.

#include <cerrno>

#include "platform/dos/dos_calls.h"
#include "platform/dos/dos_names.h"
#include "platform/host.h"

namespace tolma::platform {

namespace {

using dos::Dos21;
using dos::DosName;
using dos::Failed;
using dos::Registers;

constexpr int kInvalidFunction = 1;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kFileExists = 80;
constexpr int kSharingViolation = 32;
constexpr int kLockViolation = 33;
constexpr std::uint16_t kLargestTransfer = 0xFFF0;

// Whether each handle's file had the read-only attribute when it was
// opened: DOS tells a file's attributes by name only.
std::uint8_t readOnlyAtOpen[256 / 8];

void NoteReadOnly(FileHandle file, bool readOnly) {
    auto bit = static_cast<std::uint8_t>(1u << (file % 8));
    if (readOnly)
        readOnlyAtOpen[file / 8] |= bit;
    else
        readOnlyAtOpen[file / 8] &= static_cast<std::uint8_t>(~bit);
}

// IOCTL "get device information": bit 7 is set for a device.
bool IsDevice(FileHandle file) {
    Registers r;
    r.ax = 0x4400;
    r.bx = static_cast<std::uint16_t>(file);
    return Dos21(r) == 0 && (r.dx & 0x80) != 0;
}

void Close(FileHandle file) {
    Registers r;
    r.ax = 0x3E00;
    r.bx = static_cast<std::uint16_t>(file);
    Dos21(r);
}

// A device under the name: closed again and answered as `error`.
FileHandle RefuseDevice(FileHandle file, int error) {
    if (!IsDevice(file)) return file;
    Close(file);
    errno = error;
    return kNoFile;
}

FileHandle Open(const DosName& name, std::uint8_t mode, int& error) {
    Registers r;
    r.ax = static_cast<std::uint16_t>(0x3D00 | mode);
    r.dx = name.offset();
    error = Dos21(r);
    return error == 0 ? r.ax : kNoFile;
}

bool Seek(FileHandle file, std::uint8_t from, std::uint32_t offset, std::uint32_t& at) {
    Registers r;
    r.ax = static_cast<std::uint16_t>(0x4200 | from);
    r.bx = static_cast<std::uint16_t>(file);
    r.cx = static_cast<std::uint16_t>(offset >> 16);
    r.dx = static_cast<std::uint16_t>(offset);
    if (int error = Dos21(r)) return Failed(error);
    at = (static_cast<std::uint32_t>(r.dx) << 16) | r.ax;
    return true;
}

}  // namespace

namespace dos {

bool NamesDevice(const DosName& name) {
    int error = 0;
    FileHandle file = Open(name, 0, error);
    if (file == kNoFile) return false;
    const bool device = IsDevice(file);
    Close(file);
    return device;
}

}  // namespace dos

FileHandle OpenExisting(std::string_view name, Access access, bool /*noFollow: no links*/) {
    DosName dosName(name);
    if (!dosName.valid()) {
        Failed(kPathNotFound);
        return kNoFile;
    }
    int error = 0;
    FileHandle file = Open(dosName, access == Access::Read ? 0 : 2, error);
    std::uint16_t attributes = 0;
    if (file == kNoFile) {
        // DOS refuses a directory as it refuses a read-only file for writing.
        if (error == kAccessDenied && dos::AttributesOf(dosName, attributes) == 0 &&
            (attributes & dos::kDirectoryAttribute) != 0)
            errno = EISDIR;
        else
            Failed(error);
        return kNoFile;
    }
    file = RefuseDevice(file, EACCES);
    if (file == kNoFile) return kNoFile;
    NoteReadOnly(file, dos::AttributesOf(dosName, attributes) == 0 &&
                           (attributes & dos::kReadOnlyAttribute) != 0);
    return file;
}

FileHandle CreateNew(std::string_view name, bool /*ownerOnly: DOS has no owners*/) {
    DosName dosName(name);
    if (!dosName.valid()) {
        Failed(kPathNotFound);
        return kNoFile;
    }
    Registers r;
    r.ax = 0x5B00;
    r.cx = 0;
    r.dx = dosName.offset();
    if (int error = Dos21(r)) {
        // A directory under the name is refused as access denied.
        std::uint16_t attributes = 0;
        Failed(error != kFileExists && dos::AttributesOf(dosName, attributes) == 0 ? kFileExists
                                                                                   : error);
        return kNoFile;
    }
    FileHandle file = RefuseDevice(r.ax, EEXIST);
    if (file != kNoFile) NoteReadOnly(file, false);
    return file;
}

long long ReadHandle(FileHandle file, void* into, std::size_t size) {
    Registers r;
    r.ax = 0x3F00;
    r.bx = static_cast<std::uint16_t>(file);
    r.cx = size > kLargestTransfer ? kLargestTransfer : static_cast<std::uint16_t>(size);
    r.dx = dos::OffsetOf(into);
    if (int error = Dos21(r)) {
        Failed(error);
        return -1;
    }
    return r.ax;
}

bool WriteHandle(FileHandle file, const void* from, std::size_t size) {
    const char* bytes = static_cast<const char*>(from);
    // A write of 0 bytes would cut the file at its position: never sent.
    while (size > 0) {
        Registers r;
        r.ax = 0x4000;
        r.bx = static_cast<std::uint16_t>(file);
        r.cx = size > kLargestTransfer ? kLargestTransfer : static_cast<std::uint16_t>(size);
        r.dx = dos::OffsetOf(bytes);
        if (int error = Dos21(r)) return Failed(error);
        if (r.ax == 0) {
            // DOS tells a full disk by writing less.
            errno = ENOSPC;
            return false;
        }
        bytes += r.ax;
        size -= r.ax;
    }
    return true;
}

bool SeekHandle(FileHandle file, std::uint64_t position) {
    if (position > 0xFFFFFFFFu) {
        errno = EINVAL;
        return false;
    }
    std::uint32_t at;
    return Seek(file, 0, static_cast<std::uint32_t>(position), at);
}

long long CopyRange(FileHandle, FileHandle, std::uint64_t) {
    errno = ENOSYS;
    return -1;
}

long long HandleSize(FileHandle file) {
    std::uint32_t position, end, back;
    if (!Seek(file, 1, 0, position) || !Seek(file, 2, 0, end) || !Seek(file, 0, position, back))
        return -1;
    return end;
}

bool SyncHandle(FileHandle file) {
    Registers r;
    r.ax = 0x6800;
    r.bx = static_cast<std::uint16_t>(file);
    int error = Dos21(r);
    if (error != kInvalidFunction) return error == 0 || Failed(error);
    // Before DOS 3.3: closing a duplicate of the handle writes its
    // directory entry and buffers.
    r = Registers{};
    r.ax = 0x4500;
    r.bx = static_cast<std::uint16_t>(file);
    if ((error = Dos21(r))) return Failed(error);
    r.bx = r.ax;
    r.ax = 0x3E00;
    if ((error = Dos21(r))) return Failed(error);
    return true;
}

// DOS writes when it is told to: only the sync waits.
void StartWriteback(FileHandle) {}

bool TruncateHandle(FileHandle file, std::uint64_t size) {
    if (!SeekHandle(file, size)) return false;
    // A write of no bytes sets the end of the file at its position.
    Registers r;
    r.ax = 0x4000;
    r.bx = static_cast<std::uint16_t>(file);
    r.cx = 0;
    if (int error = Dos21(r)) return Failed(error);
    return true;
}

bool CloseFile(FileHandle file) {
    Registers r;
    r.ax = 0x3E00;
    r.bx = static_cast<std::uint16_t>(file);
    if (int error = Dos21(r)) return Failed(error);
    return true;
}

bool FactsOf(FileHandle file, HandleFacts& facts) {
    if (file < 0 || file > 255) return Failed(kInvalidHandle);
    // An open handle answers its device information.
    Registers r;
    r.ax = 0x4400;
    r.bx = static_cast<std::uint16_t>(file);
    if (int error = Dos21(r)) return Failed(error);
    facts = HandleFacts{};
    facts.readOnly = (readOnlyAtOpen[file / 8] & (1u << (file % 8))) != 0;
    return true;
}

bool SetHandleOwner(FileHandle, const HandleFacts&) {
    return true;
}

bool SetHandleMode(FileHandle, unsigned) {
    return true;
}

unsigned CreationMask() {
    return 0;
}

bool CanOpenForReading(std::string_view name) {
    FileHandle file = OpenExisting(name, Access::Read, /*noFollow=*/false);
    if (file == kNoFile) return false;
    CloseFile(file);
    return true;
}

FileHandle TakeLock(std::string_view name) {
    DosName dosName(name);
    if (!dosName.valid()) {
        Failed(kPathNotFound);
        return kNoFile;
    }
    // Opened for reading and writing, denying others both: where sharing
    // is kept (SHARE, a network, a multitasker's DOS box) a second copy's
    // open fails while it is held; plain DOS runs one program at a time.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int error = 0;
        FileHandle lock = Open(dosName, 0x12, error);
        if (lock != kNoFile) return RefuseDevice(lock, EACCES);
        if (error == kSharingViolation || error == kLockViolation) {
            errno = EWOULDBLOCK;
            return kNoFile;
        }
        if (error != kFileNotFound) {
            Failed(error);
            return kNoFile;
        }
        FileHandle made = CreateNew(name, /*ownerOnly=*/true);
        if (made != kNoFile)
            CloseFile(made);
        else if (errno != EEXIST)
            return kNoFile;
    }
    errno = EWOULDBLOCK;
    return kNoFile;
}

void ReleaseLock(FileHandle lock, std::string_view name) {
    if (lock == kNoFile) return;
    CloseFile(lock);
    DeleteFile(name);
}

}  // namespace tolma::platform
