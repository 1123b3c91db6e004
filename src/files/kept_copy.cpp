#include "files/kept_copy.h"

#include "files/file.h"
#include "files/text_file.h"
#include "files/work_file_guard.h"
#include "platform/host.h"

namespace tolma {

KeptCopy::KeptCopy(const std::string& message)
    : message_(message), path_(platform::ResolvedPath(message)) {
    File copy = File::CreateBeside(path_);
    name_ = copy.name();
    try {
        File in = File::Open(path_);
        CopyBytes(in, copy);
        copy.Sync();
        copy.Close();
    } catch (...) {
        copy = File();
        platform::DeleteFile(name_);
        throw;
    }
    ArmOriginalGuard(name_, path_);
}

KeptCopy::~KeptCopy() {
    if (!settled_) {
        try {
            PutBack();
        } catch (...) {
            // The copy stays beside the message rather than be lost.
            DisarmOriginalGuard();
            return;
        }
    }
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
