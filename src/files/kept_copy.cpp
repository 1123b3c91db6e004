/*
 * Copies the message to a synced file beside it, then arms the signal guard and two undo steps.
 * Finish, reached from the destructor or the undo list, restores unless settled.
 */
#include "files/kept_copy.h"

#include "files/file.h"
#include "files/text_file.h"
#include "files/unfinished_file.h"
#include "files/work_file_guard.h"
#include "platform/host.h"

namespace tolma {

KeptCopy::KeptCopy(const std::string& message)
    : message_(message), path_(platform::ResolvedPath(message)) {
    {
        File copy = File::CreateBeside(path_);
        name_ = copy.name();
        UnfinishedFile unfinished(copy);
        File in = File::Open(path_);
        CopyBytes(in, copy);
        copy.Sync();
        copy.Close();
        unfinished.Keep();
    }
    // Armed only once the copy is whole and on the disk, so a signal never restores from part of
    // it.
    ArmOriginalGuard(name_, path_);
    disarm_.Register(&DisarmForUndo, nullptr);
    finish_.Register(&FinishForUndo, this);
}

void KeptCopy::FinishForUndo(void* kept) {
    static_cast<KeptCopy*>(kept)->Finish();
}

void KeptCopy::DisarmForUndo(void*) {
    DisarmOriginalGuard();
}

void KeptCopy::Finish() {
    if (finished_) return;
    // Set before the put back, so a failure there cannot enter Finish again.
    finished_ = true;
    finish_.Release();
    if (!settled_) PutBack();
    disarm_.Release();
    DisarmOriginalGuard();
    platform::DeleteFile(name_);
}

void KeptCopy::Rearm() {
    ArmOriginalGuard(name_, path_);
}

void KeptCopy::PutBack() {
    RewriteFile(message_, [&](OutputFile& out) { CopyBytes(name_, out); });
    settled_ = true;
}

}  // namespace tolma
