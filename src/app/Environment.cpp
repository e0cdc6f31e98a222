/*
 * Works out which Windows the program runs on and where it lives, and writes the answers into
 * globals. DetectEnvironment logs the runtime and kernel versions, decides IsWindows10OrLater and
 * IsWindows11 from the registry's product name, the version numbers and the build number, and
 * stores the folder of the running module in ProgramFolder.
 */
#include "app/Environment.h"

#include "core/Globals.h"
#include "core/Text.h"
#include "platform/System.h"
#include "settings/RegistryMap.h"
#include "settings/pell_REG.h"

namespace orv::app {
namespace {

std::u16string VersionText(const platform::OsVersion& v) {
    return ToDecimal(v.major) + u"." + ToDecimal(v.minor);
}

}  // namespace

// Everything before the last backslash: "C:\Prog\a.exe" gives "C:\Prog" and "C:\a.exe" gives "C:",
// with no trailing backslash; a path without one gives an empty string.
std::u16string FolderOfPath(std::u16string_view path) {
    const size_t slash = path.rfind(u'\\');
    if (slash == std::u16string_view::npos) return {};
    return std::u16string(path.substr(0, slash));
}

void DetectEnvironment() {
    auto& sys = platform::Sys();
    RunningUnderWow64 = sys.IsWow64();

    const platform::OsVersion runtime = sys.RuntimeVersion();
    sys.DebugOutput(u"WindowsVersion=" + VersionText(runtime));
    const platform::OsVersion kernel = sys.KernelVersion();
    sys.DebugOutput(u"RTL WindowsVersion=" + VersionText(kernel));
    sys.DebugOutput(u"RTL WindowsVersion Build=" + ToDecimal(kernel.build));

    // Both flags start false, so each test below can only raise them and a later test wins over an
    // earlier miss.
    IsWindows10OrLater = false;
    IsWindows11 = false;
    // Without a manifest entry for them, Windows 10 and 11 report themselves as 6.2 or 6.3
    // to the runtime; the product name and the kernel tell the truth.
    if (runtime.major == 6 && runtime.minor > 3) {
        // Trimmed and uppercased, so a stored "Windows 10 Pro " still contains "WINDOWS 10".
        const std::u16string name = UpperAscii(TrimBlanks(Reg_ReadString(
            RegRoot::LocalMachine, settings::kWindowsVersionKey, settings::kProductName)));
        if (name.find(u"WINDOWS 10") != std::u16string::npos) IsWindows10OrLater = true;
        if (name.find(u"WINDOWS 11") != std::u16string::npos) {
            IsWindows10OrLater = true;
            IsWindows11 = true;
        }
    }
    // Any runtime major of 10 or more counts as Windows 10 or later; only 11 and up mark Windows
    // 11 here.
    if (runtime.major > 9) IsWindows10OrLater = true;
    if (runtime.major > 10) IsWindows11 = true;
    // Windows 11 still calls itself 10.0; only its build numbers start at 22000.
    if ((kernel.major >= 10 || runtime.major > 9) && kernel.build >= 22000) {
        IsWindows10OrLater = true;
        IsWindows11 = true;
    }
    if (IsWindows11) sys.DebugOutput(u"Windows 11 detected");

    // Other code appends names such as "\translation" with their own leading backslash, which is
    // why the folder carries none.
    ProgramFolder = FolderOfPath(sys.ModulePath());
}

}  // namespace orv::app
