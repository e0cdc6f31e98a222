// The whole start-up on the real system under Wine: the checks pass, the window comes up, the
// loop runs until the window is closed; and a maintenance switch ends without any window.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/ServiceChannel.h"
#include "app/win32/Win32Startup.h"
#include "core/Globals.h"
#include "core/Text.h"
#include "platform/SystemForwarder.h"
#include "platform/win32/Win32System.h"
#include "settings/RegistryMap.h"
#include "settings/pell_REG.h"
#include "toolkit/Application.h"
#include "toolkit/win32/GraphicHostWindow.h"

namespace orv::app {
namespace {

// Closes the main window once it is there, as a user would.
void CALLBACK CloseMainWindow(HWND, UINT, UINT_PTR id, DWORD) {
    // Found by class alone; until the window exists each tick returns early and the timer keeps
    // firing.
    HWND w = FindWindowExW(nullptr, nullptr, L"TForm_KT7", nullptr);
    if (w == nullptr) return;
    // Killed before posting, so WM_CLOSE goes out once even if the timer fires again while the
    // close is being handled.
    KillTimer(nullptr, id);
    // Posted, not sent, so the close is handled inside the program's own message loop, as a user's
    // close would be.
    PostMessageW(w, WM_CLOSE, 0, 0);
}

// Ends a loop that would otherwise wait forever.
bool g_rescued = false;
// Safety net for a loop that never ends through the window: it sets g_rescued and quits with 99,
// so the test fails instead of hanging.
void CALLBACK Rescue(HWND, UINT, UINT_PTR id, DWORD) {
    g_rescued = true;
    KillTimer(nullptr, id);
    PostQuitMessage(99);
}

TEST(StartupUnderWine, PlainStartRunsUntilTheMainWindowIsClosed) {
    // A window of this class from another instance would be found and closed by CloseMainWindow
    // and would disturb this start.
    ASSERT_EQ(FindWindowExW(nullptr, nullptr, L"TForm_KT7", nullptr), nullptr)
        << "another instance runs in this Wine session";
    platform::win32::Win32System sys;
    platform::SetSystem(&sys);
    TWin32Startup startup;
    StartupHooks hooks = startup.Hooks();
    bool pageShown = false;
    // The start-page step is replaced by a recorder, so the test sees that it was reached without
    // the real page appearing.
    hooks.ShowMainmenu_Real = [&pageShown] { pageShown = true; };
    // Thread timers without a window: their callbacks run from whatever message loop runs on this
    // thread, including the one inside RunProgram; the closer polls every 200 ms, the rescue waits
    // 20 s.
    const UINT_PTR closer = SetTimer(nullptr, 0, 200, CloseMainWindow);
    const UINT_PTR rescue = SetTimer(nullptr, 0, 20000, Rescue);
    const int code = RunProgram({}, hooks);
    // The closer may already have killed itself; killing it again after RunProgram returns keeps
    // it from firing in later tests.
    KillTimer(nullptr, closer);
    KillTimer(nullptr, rescue);
    platform::SetSystem(nullptr);

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(pageShown);
    EXPECT_TRUE(ClosingRequested);
    EXPECT_FALSE(g_rescued) << "the loop must end because the window went";
    EXPECT_EQ(startup.MainForm(), nullptr) << "finalisation released the window";
    wchar_t exe[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::u16string folder(exe, exe + n);
    // Cuts the module path at its last backslash, leaving the executable's folder, which the
    // start-up must have stored in ProgramFolder.
    folder.resize(folder.rfind(u'\\'));
    EXPECT_EQ(ProgramFolder, folder);
    // After a plain start, the rights-check value must be absent under the machine options key.
    EXPECT_FALSE(
        Reg_ValueExists(RegRoot::LocalMachine, settings::kOptionsKey, settings::kCheckRights));
}

// Records the debug lines of a whole start.
class Recorded final : public platform::SystemForwarder {
  public:
    explicit Recorded(platform::System& target) : SystemForwarder(target) {}
    // Each line is kept and then passed to the wrapped system, so the debug output still appears
    // as usual.
    void DebugOutput(std::u16string_view line) override {
        lines.emplace_back(line);
        SystemForwarder::DebugOutput(line);
    }
    // rfind with position 0 matches only at the start, so this is a prefix test; the result is the
    // first matching line's index, or -1 if none matches.
    int Index(std::u16string_view prefix) const {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        }
        return -1;
    }
    std::vector<std::u16string> lines;
};

// Remembers the window the process end hands to the service channel.
class ShutdownRecorder : public service::TInProcessChannel {
  public:
    // Counts and remembers the window, then forwards to the base channel so its own shutdown still
    // happens.
    void Shutdown(service::WindowHandle window) override {
        ++shutdowns;
        given = window;
        TInProcessChannel::Shutdown(window);
    }
    int shutdowns = 0;
    service::WindowHandle given = nullptr;
};

// Closes the main window only once the message loop has started.
const Recorded* g_loopWatch = nullptr;
void CALLBACK CloseOnceTheLoopRuns(HWND hwnd, UINT msg, UINT_PTR id, DWORD time) {
    // While a watch is set and the loop line has not yet been logged, the tick is skipped; with no
    // watch it closes at once, like CloseMainWindow.
    if (g_loopWatch != nullptr && g_loopWatch->Index(u"Startup: message loop") < 0) return;
    CloseMainWindow(hwnd, msg, id, time);
}

TEST(StartupUnderWine, TheProcessEndShutsTheServiceChannelDownWithTheDesktopWindow) {
    ShutdownRecorder channel;
    service::SetServiceChannel(&channel);
    {
        TWin32Startup startup;
        StartupHooks hooks = startup.Hooks();
        // InitialiseModules comes first so the finalisation below has something to release;
        // running finalisation twice checks that Shutdown is counted only once.
        hooks.InitialiseModules();
        hooks.FinaliseModules();
        hooks.FinaliseModules();
    }
    // The channel is detached before the recorder goes out of scope at the end of the test.
    service::SetServiceChannel(nullptr);
    EXPECT_EQ(channel.shutdowns, 1) << "once, however often finalisation runs";
    EXPECT_EQ(channel.given, GetDesktopWindow());
}

TEST(StartupUnderWine, StartupMessagesAreOwnedByTheHiddenApplicationWindow) {
    TWin32Startup startup;
    StartupHooks hooks = startup.Hooks();
    // MessageOwner is asked before InitialiseApplication, when it must still be null.
    EXPECT_EQ(hooks.MessageOwner(), nullptr) << "none before the application exists";
    hooks.InitialiseApplication();
    const HWND owner = static_cast<HWND>(hooks.MessageOwner());
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(IsWindow(owner));
    EXPECT_FALSE(IsWindowVisible(owner));
    // The owner must belong to this thread, the one that runs the message loop.
    EXPECT_EQ(GetWindowThreadProcessId(owner, nullptr), GetCurrentThreadId());
}

TEST(StartupUnderWine, RealStartShowsTheStartPageBeforeTheLoopAndClosesInOrder) {
    platform::win32::Win32System sys;
    Recorded rec(sys);
    platform::SetSystem(&rec);
    {
        TWin32Startup startup;
        StartupHooks hooks = startup.Hooks();
        size_t tooltips = 0;
        bool optionsDialog = false;
        // Wraps the original hook: the original runs first, then the tooltip count and whether the
        // options dialog exists are sampled at that moment; startup is captured by reference and
        // lives for the whole block.
        hooks.RegisterHeaderTooltips = [&, original = hooks.RegisterHeaderTooltips] {
            original();
            tooltips = startup.ToolTips().List().size();
            optionsDialog = startup.OptionsDialog() != nullptr;
        };
        // The close waits for the loop, however long the start page's automatic analysis takes
        // on a busy machine.
        g_loopWatch = &rec;
        const UINT_PTR closer = SetTimer(nullptr, 0, 200, CloseOnceTheLoopRuns);
        const UINT_PTR rescue = SetTimer(nullptr, 0, 60000, Rescue);
        // Resets the toolkit application settings so the values checked after the run must come
        // from the start-up; before it, the hand-point cursor is still the arrow.
        toolkit::Application() = {};
        EXPECT_EQ(toolkit::win32::HandPointCursor(), LoadCursorW(nullptr, IDC_ARROW));
        // The rescue waits 60 s here, longer than in the plain start, because the close is held
        // back until the loop line appears.
        EXPECT_EQ(RunProgram({}, hooks), 0);
        KillTimer(nullptr, closer);
        KillTimer(nullptr, rescue);
        // The application step gave every hand-point control the system's hand and the hints
        // their pause.
        EXPECT_EQ(toolkit::Application().HintHidePause, 10000);
        EXPECT_EQ(toolkit::Application().HandPointCursor, 32649);
        EXPECT_EQ(toolkit::win32::HandPointCursor(), LoadCursorW(nullptr, IDC_HAND));
        EXPECT_FALSE(startup.SkinFolder().empty()) << "the skin folder was chosen";
        // The three header tooltips were offered after the options dialog was made; its
        // tooltip box, unchecked, keeps all three out.
        EXPECT_TRUE(optionsDialog);
        EXPECT_EQ(tooltips, 0u);
    }
    platform::SetSystem(nullptr);
    // A missing line gives -1; shown is required to be at least 0, and each later index must be
    // greater than an earlier one, so a missing later line fails too.
    const int shown = rec.Index(u"MainForm -> OnShow Done");
    const int created = rec.Index(u"Created: TForm_ORV ; FormName=Form_ORV");
    const int took = rec.Index(u"ms for Creating new Module = ");
    const int loop = rec.Index(u"Startup: message loop");
    const int query = rec.Index(u"KT16: FormCloseQuery");
    const int closed = rec.Index(u"KT16: FormClose DONE");
    EXPECT_GE(shown, 0);
    EXPECT_GT(created, shown) << "the window is shown before the start page";
    EXPECT_GT(took, created);
    EXPECT_GT(loop, took) << "on this version the start page comes before the loop";
    EXPECT_GT(query, loop);
    EXPECT_GT(closed, query);
}

TEST(StartupUnderWine, UnknownFirstArgumentShowsNoPage) {
    platform::win32::Win32System sys;
    Recorded rec(sys);
    platform::SetSystem(&rec);
    {
        TWin32Startup startup;
        StartupHooks hooks = startup.Hooks();
        const UINT_PTR closer = SetTimer(nullptr, 0, 500, CloseMainWindow);
        // With -SAVEX as the first argument the loop still runs, but no "Created: " line may
        // appear, so no page was created.
        EXPECT_EQ(RunProgram({u"-SAVEX"}, hooks), 0);
        KillTimer(nullptr, closer);
    }
    platform::SetSystem(nullptr);
    EXPECT_GE(rec.Index(u"Startup: message loop"), 0);
    EXPECT_EQ(rec.Index(u"Created: "), -1);
}

TEST(StartupUnderWine, MaintenanceSwitchEndsWithoutAWindow) {
    platform::win32::Win32System sys;
    platform::SetSystem(&sys);
    TWin32Startup startup;
    StartupHooks hooks = startup.Hooks();
    bool windowAsked = false;
    // The window hook is replaced to record whether it is called at all; returning false would
    // report a failed creation.
    hooks.CreateMainWindow = [&windowAsked] {
        windowAsked = true;
        return false;
    };
    EXPECT_EQ(RunProgram({u"-setupcontext"}, hooks), 0);
    platform::SetSystem(nullptr);
    EXPECT_FALSE(windowAsked);
    // QuitRequested is read on the test's own Win32 system, and nothing may have asked it to quit.
    EXPECT_FALSE(sys.QuitRequested()) << "no loop was entered";
}

}  // namespace
}  // namespace orv::app
