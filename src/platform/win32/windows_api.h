// The Win32 API for the platform layer. <windows.h> defines macros that
// would rename our own functions (DeleteFile, MoveFile, ReplaceFile), so
// they are removed here and the explicit ...A forms are called instead.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef DeleteFile
#undef MoveFile
#undef ReplaceFile
#undef CreateFile
#undef CopyFile

namespace tolma::win32 {

// The errno value (as the C run time would set it) for a Win32 error code,
// so run-time errors get the same DOS numbers on every host.
int ErrnoFromWin32(DWORD error);

}  // namespace tolma::win32
