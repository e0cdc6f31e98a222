// Not a test: the main window with the shipped default skin and the start page, for a person
// to look at. mainwin_show.exe [normal|maximized|helpmenu] [seconds]
#include <windows.h>

#include <cstdlib>
#include <string>

#include "app/win32/Unit1.h"
#include "core/Globals.h"
#include "lang/LanguageChoice.h"
#include "lang/MessageCatalogue.h"
#include "platform/win32/Win32System.h"
#include "toolkit/win32/UiThreadWindow.h"

namespace {
// The form both timer callbacks reach; wmain sets it before either timer is started, and it points
// at a local of wmain that lives until the loop ends.
orv::app::TForm_KT7* g_form = nullptr;
std::wstring g_mode;

// Runs once, 1.5 seconds after the window is up: the timer is killed first, so it cannot fire
// again. In the "normal" mode nothing else happens; the other two modes click a title-bar tile as
// a user would.
void CALLBACK Act(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (g_mode == L"maximized") {
        g_form->MirelMouseImage3State_Maximize->Click();
    } else if (g_mode == L"helpmenu") {
        g_form->MirelMouseImage3State_Help->Click();
    }
}

// Runs after the chosen number of seconds and ends the showing by closing the main window.
void CALLBACK End(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    // Ends a menu loop as well as the main loop.
    EndMenu();
    // WM_CLOSE is posted only while the window still exists; the loop in wmain then ends through
    // OnDestroyed.
    if (g_form->HandleAllocated()) PostMessageW(g_form->Handle(), WM_CLOSE, 0, 0);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Without arguments the mode is "normal" and the window stays for 6 seconds. _wtoi gives 0 for
    // text that is not a number, and the window then closes almost at once.
    g_mode = argc > 1 ? argv[1] : L"normal";
    const int seconds = argc > 2 ? _wtoi(argv[2]) : 6;
    orv::platform::win32::Win32System sys;
    orv::platform::SetSystem(&sys);
    orv::toolkit::win32::InstallUiThreadCall();
    orv::ProgramFolder = u"" ORVELLA_DATA_DIR;
    orv::lang::ChooseStartupLanguage(orv::ProgramFolder);
    orv::lang::LoadStartupCatalogue(orv::ProgramFolder + u"\\Translation");

    orv::toolkit::TComponent application;
    orv::app::TForm_KT7 form(&application);
    g_form = &form;
    form.SkinFolder = u"" ORVELLA_SKIN_DIR;
    // The message loop below ends only through this quit message, which is posted once the form is
    // destroyed.
    form.OnDestroyed = [] { PostQuitMessage(0); };
    if (!form.Create()) return 1;
    form.Show();
    form.Perform_EveryThingAfterOnCreate();
    form.ShowMainmenu_Real();
    form.BringToFront();
    // Both are thread timers with no window and id 0, so the system picks the id that each
    // callback passes back to KillTimer. Their callbacks run from DispatchMessageW in the loop
    // below.
    SetTimer(nullptr, 0, 1500, Act);
    SetTimer(nullptr, 0, static_cast<UINT>(seconds * 1000), End);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    form.CurrentModuleForm = nullptr;
    application.DestroyComponents();
    // Unset last, because sys is a local that dies when wmain returns.
    orv::platform::SetSystem(nullptr);
    return 0;
}
