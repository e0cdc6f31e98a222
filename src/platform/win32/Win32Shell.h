#pragma once
// The shell file operation behind the recycle bin, replaceable so that a test sees exactly what
// the shell is asked for (owner, flags, the path list) without deleting anything.
#include <windows.h>
// shellapi.h needs the types of windows.h first.
#include <shellapi.h>

#include <functional>

namespace orv::platform::win32 {

using TFileOperation = std::function<int(SHFILEOPSTRUCTW& op)>;

// Replaces SHFileOperationW for the recycle bin; an empty function restores it.
void SetFileOperation(TFileOperation operation);

}  // namespace orv::platform::win32
