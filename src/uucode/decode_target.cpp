#include "uucode/decode_target.h"

#include <cerrno>

#include "base/run_time_error.h"
#include "platform/host.h"

namespace tolma {

std::optional<std::string> WhyTargetCannotBeMade(const std::string& target) {
    PathText probe;
    errno = 0;
    const platform::FileHandle file = platform::CreateUniqueBeside(target, probe);
    if (file != platform::kNoFile) {
        platform::CloseFile(file);
        platform::DeleteFile(probe);
        return std::nullopt;
    }
    switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return std::string("no such directory");
        case EACCES:
        case EPERM:
        case EROFS:
            return std::string("no permission to write there");
        default:
            // Anything else (a full disk, an I/O error) is the system's
            // failure, not the user's choice of place: a run-time error.
            ThrowIoError(errno ? errno : EIO, IoDirection::Write, target);
    }
}

}  // namespace tolma
