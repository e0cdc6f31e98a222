// The main window as the program creates it: found by class and title like a second instance
// would, borderless with a taskbar button, and closed through WM_CLOSE.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "app/NichtDoppeltStarten.h"
#include "app/win32/Win32Startup.h"
#include "core/Globals.h"
#include "platform/win32/Win32System.h"

namespace orv::app {
namespace {

// Each test installs a real Win32 system as the process-wide platform system for its own duration
// and removes it again in TearDown, so the start-up code's calls reach the real desktop under
// test.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::SetSystem(&sys); }
    void TearDown() override { platform::SetSystem(nullptr); }
    platform::win32::Win32System sys;
};

TEST_F(MainWindowTest, CreatedBorderlessCentredAndFoundByClassAndTitle) {
    TWin32Startup startup;
    StartupHooks hooks = startup.Hooks();
    // The flag is set beforehand so the check below proves that creating the main window resets
    // it, rather than merely finding it already false.
    ClosingRequested = true;
    ASSERT_TRUE(hooks.CreateMainWindow());
    EXPECT_FALSE(ClosingRequested) << "creation clears it";
    // Both class and title must match, the way a second instance looks for the first; a difference
    // in either leaves found null and stops the test.
    HWND found = FindWindowExW(nullptr, nullptr, L"TForm_KT7", L"Talvik Orvella 2023");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, startup.MainForm()->Handle());
    EXPECT_TRUE(IsWindowVisible(found));

    const LONG_PTR style = GetWindowLongPtrW(found, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(found, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_THICKFRAME) << "sizing edges without a caption";
    EXPECT_TRUE(exStyle & WS_EX_APPWINDOW) << "taskbar button";
    EXPECT_EQ(GetWindow(found, GW_OWNER), nullptr);

    RECT r, client, work;
    GetWindowRect(found, &r);
    GetClientRect(found, &client);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(client.right, 894) << "design client size";
    EXPECT_EQ(client.bottom, 712);
    // Doubled centres avoid halving: a centred window has left+right equal to the work area's
    // left+right, with one pixel allowed when the two widths differ by an odd amount.
    EXPECT_LE(std::abs((r.left + r.right) - (work.left + work.right)), 1);
    EXPECT_LE(std::abs((r.top + r.bottom) - (work.top + work.bottom)), 1);
}

TEST_F(MainWindowTest, CloseSetsTheFlagsDestroysTheWindowAndEndsTheLoop) {
    TWin32Startup startup;
    StartupHooks hooks = startup.Hooks();
    ASSERT_TRUE(hooks.CreateMainWindow());
    HWND w = startup.MainForm()->Handle();
    // Cleared first so the close handler is seen to raise it.
    ScanAbortRequested = false;
    SendMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ClosingRequested);
    EXPECT_TRUE(ScanAbortRequested);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(startup.MainForm()->Handle(), nullptr);
    EXPECT_EQ(FindWindowExW(nullptr, nullptr, L"TForm_KT7", nullptr), nullptr);
    // Pumps the pending messages so the quit request made when the window was destroyed becomes
    // visible to QuitRequested.
    sys.ProcessMessages();
    EXPECT_TRUE(sys.QuitRequested()) << "the application ends its loop when the window goes";
}

TEST_F(MainWindowTest, SecondGuardRestoresTheMinimisedMainWindow) {
    TInstanceGuard first;
    ASSERT_TRUE(first.Acquire());
    TWin32Startup startup;
    StartupHooks hooks = startup.Hooks();
    ASSERT_TRUE(hooks.CreateMainWindow());
    HWND w = startup.MainForm()->Handle();
    ShowWindow(w, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(w));
    // The second guard must fail to acquire, and doing so is expected to bring back the first
    // instance's minimised window.
    TInstanceGuard second;
    EXPECT_FALSE(second.Acquire());
    EXPECT_FALSE(IsIconic(w));
    EXPECT_TRUE(IsWindowVisible(w));
}

}  // namespace
}  // namespace orv::app
