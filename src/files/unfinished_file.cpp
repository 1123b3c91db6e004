#include "files/unfinished_file.h"

#include "platform/host.h"

namespace tolma {

UnfinishedFile::UnfinishedFile(const File& file) : name_(file.name()) {
    // Its step runs after the file's own close: Win32 removes no open file.
    undo_.RegisterBefore(file.undo(), &RemoveForUndo, this);
}

void UnfinishedFile::RemoveForUndo(void* self) {
    static_cast<UnfinishedFile*>(self)->Remove();
}

void UnfinishedFile::Remove() {
    if (settled_) return;
    settled_ = true;
    undo_.Release();
    platform::DeleteFile(name_);
}

void UnfinishedFile::Keep() {
    settled_ = true;
    undo_.Release();
}

}  // namespace tolma
