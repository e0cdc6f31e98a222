/*
 * Starts the program: RunProgram holds the single-instance guard, prepares the registry layer and
 * environment, stores the arguments and runs RunMainSequence between the module hooks. The main
 * sequence refuses old systems, non-administrators and a registry it cannot write, then parses the
 * start switch, creates the main window, loads the language and builds the rest of the window.
 * Every step after window creation is skipped once ClosingRequested is set, and the message loop
 * ends the sequence. The hooks are optional std::function values; Call gives a value-initialised
 * result for any hook that is unset.
 */
#include "app/Startup.h"

#include "app/CommandLine.h"
#include "app/Environment.h"
#include "app/NichtDoppeltStarten.h"
#include "core/Globals.h"
#include "core/Text.h"
#include "settings/RegistryMap.h"
#include "settings/pell_REG.h"

namespace orv::app {
namespace {

// An unset hook yields R(): false for a bool hook, so a missing CreateMainWindow ends startup with
// kExitNoMainWindow.
template <typename R, typename... A, typename... Args>
R Call(const std::function<R(A...)>& hook, Args&&... args) {
    if (!hook) return R();
    return hook(std::forward<Args>(args)...);
}

void ShowMessage(StartupHooks& hooks, std::u16string_view text, uint32_t icon) {
    // The owner comes from the MessageOwner hook, or a value-initialised handle when that hook is
    // unset.
    platform::Sys().MessageBox(Call(hooks.MessageOwner), text, ProgramTitle,
                               platform::kMbOk | icon);
}

}  // namespace

int RunMainSequence(StartupHooks& hooks) {
    auto& sys = platform::Sys();

    // Set before the first message box, because ShowMessage titles every box with ProgramTitle.
    ProgramTitle = std::u16string(kProgramTitle);
    Call(hooks.InitialiseApplication);

    const platform::OsVersion version = sys.RuntimeVersion();
    // A major version below 5 is refused before any rights are checked.
    if (version.major < 5) {
        ShowMessage(hooks, kTextNeedsWindowsXp, platform::kMbIconError);
        return 0;
    }

    const platform::AdminCheck admin = sys.IsAdministratorMember();
    if (admin != platform::AdminCheck::Member) {
        // An operating-system error in the check counts as missing rights, never as a crash.
        if (admin == platform::AdminCheck::Error) {
            sys.DebugOutput(u"Startup: administrator check failed");
        }
        ShowMessage(hooks, kTextNeedsAdministrator, platform::kMbIconError);
        return 0;
    }
    // A test value is written to the machine-wide options key; failing that write means the
    // process lacks the rights, so startup stops with the UAC text.
    if (!Reg_WriteInteger(RegRoot::LocalMachine, settings::kOptionsKey, settings::kCheckRights,
                          1)) {
        ShowMessage(hooks, kTextNeedsUac, platform::kMbIconError);
        return 0;
    }
    // The test value is removed again so only the check, not the value, remains.
    Reg_DeleteValue(RegRoot::LocalMachine, settings::kOptionsKey, settings::kCheckRights);

    const TStartSwitch start =
        ParseStartSwitch(CommandLineArgs.empty() ? std::u16string_view() : CommandLineArgs[0]);
    const bool withWindow = CreatesMainWindow(start);
    if (withWindow) {
        if (!Call(hooks.CreateMainWindow)) {
            sys.DebugOutput(u"Startup: main window could not be created");
            return kExitNoMainWindow;
        }
        // Pumped once so the new window is handled before the language and catalogue are loaded.
        sys.ProcessMessages();
    }

    Call(hooks.SelectLanguage);
    Call(hooks.LoadMessageCatalogue, ProgramFolder + u"\\translation");

    // The save switch stops right after the catalogue is loaded and calls TerminateApplication
    // itself.
    if (start == TStartSwitch::Save) {
        ShowMessage(hooks, kTextTranslationSaved, platform::kMbIconInformation);
        Call(hooks.TerminateApplication);
        return 0;
    }
    // The maintenance switches have no task here, and what follows needs the window.
    if (!withWindow) return 0;

    if (!ClosingRequested) Call(hooks.ChooseSkinFolder);
    if (!ClosingRequested) Call(hooks.CompleteMainWindow);
    if (!ClosingRequested) Call(hooks.CreateOptionsDialog);
    // Registered whether or not closing was requested.
    Call(hooks.RegisterHeaderTooltips);
    if (!ClosingRequested && ShowsStartPage(start)) {
        // Version 6.0 takes ShowMainmenu; every other version takes ShowMainmenu_Real.
        if (version.major == 6 && version.minor == 0) {
            Call(hooks.ShowMainmenu);
        } else {
            Call(hooks.ShowMainmenu_Real);
        }
    }
    if (!ClosingRequested) {
        // Brought to the front twice with a message pump between, the second time only if that
        // pump did not ask to close.
        Call(hooks.BringMainWindowToFront);
        sys.ProcessMessages();
        if (!ClosingRequested) Call(hooks.BringMainWindowToFront);
    }

    sys.DebugOutput(u"Startup: message loop");
    // The sequence answers 0 whatever ends the loop.
    sys.RunMessageLoop();
    return 0;
}

int RunProgram(std::vector<std::u16string> args, StartupHooks& hooks) {
    int code = 0;
    // The guard lives until RunProgram returns, so the instance mutex is held for the whole run.
    TInstanceGuard guard;
    if (guard.Acquire()) {
        Call(hooks.InitialiseModules);
        // The registry layer takes its 64-bit decision before anything reads the registry.
        Reg_Startup();
        DetectEnvironment();
        // Stored after DetectEnvironment and before RunMainSequence, which reads the first
        // argument.
        CommandLineArgs = std::move(args);
        code = RunMainSequence(hooks);
        // FinaliseModules runs only when InitialiseModules did, that is, when this instance got
        // the guard.
        Call(hooks.FinaliseModules);
    } else {
        platform::Sys().DebugOutput(u"Startup: another instance is running");
    }
    platform::Sys().DebugOutput(u"Startup: exit " + ToDecimal(code));
    return code;
}

}  // namespace orv::app
