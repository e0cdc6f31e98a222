// Shows the tab strip over a page control whose first page holds the skin list of a made-up
// skins folder, for a screenshot. Argument: seconds to stay (default 8).
#include <windows.h>

#include <cstdlib>

#include "Fixture.h"
#include "core/Globals.h"
#include "skin/SkinList.h"
#include "skin/SkinTabs.h"
#include "toolkit/win32/HostWindow.h"
#include "toolkit/win32/ListBoxWindow.h"
#include "toolkit/win32/TabControlsWindow.h"

using namespace orv;
using namespace orv::toolkit::win32;

int wmain(int argc, wchar_t** argv) {
    // _wtoi gives 0 for a non-numeric argument, so a bad argument means no time on screen rather
    // than the default.
    const int seconds = argc > 1 ? _wtoi(argv[1]) : 8;
    const std::wstring root = tklists::MakeSkinsFolder(L"tklists-show");
    // The wide path is copied one code unit at a time into the UTF-16 ProgramFolder; wchar_t is 16
    // bits on Windows, so the units carry over unchanged.
    ProgramFolder.assign(root.begin(), root.end());
    // Set before FillSkinList runs below, pointing at the alpha folder inside the made-up skins
    // folder.
    skin::SkinFolderPath = ProgramFolder + u"\\skins\\alpha";

    THostWindow form;
    if (!form.CreateTopLevel(L"Einstellungen", 640, 360)) return 1;
    // Only the position moves to 20,20; SWP_NOSIZE and SWP_NOZORDER keep the 640x360 size and the
    // stacking order.
    SetWindowPos(form.Handle(), nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    TAdvOfficeTabSetWindow tabs;
    tabs.Font().SetName(u"Tahoma");
    // The list below gets the same name and height, so the strip and the list show one font.
    tabs.Font().SetHeight(-13);
    tabs.CreateWindowIn(form.Handle(), 0, 0, 640, 28);
    TPageControlWindow pages;
    // Starts one pixel under the 28-high strip and fills the rest of the window: 29 + 331 = 360.
    pages.CreateWindowIn(form.Handle(), 0, 29, 640, 331);
    TTabSheetWindow skinPage, langPage, otherPage;
    skinPage.SetName(u"TabSheet_SKIN");
    skinPage.SetCaption(u"Skin");
    langPage.SetName(u"TabSheet_LANG");
    langPage.SetCaption(u"Sprache");
    otherPage.SetName(u"TabSheet_OTHER");
    otherPage.SetCaption(u"Sonstiges");
    skinPage.CreateIn(pages);
    langPage.CreateIn(pages);
    otherPage.CreateIn(pages);

    TListBoxWindow list;
    // Called before CreateWindowIn, so its settings are already in place when the list window is
    // made.
    skin::SetUpSkinListBox(list);
    list.Font().SetName(u"Tahoma");
    list.Font().SetHeight(-13);
    list.CreateWindowIn(skinPage.Handle(), 12, 12, 600, 200);
    skin::TListBoxSkinList adapter(list);
    // FillSkinList reaches the list box only through this adapter.
    skin::FillSkinList(adapter);

    skin::FillTabsFromPages(tabs, pages, {&skinPage, &langPage, &otherPage});
    tabs.OnChange = [&](toolkit::TComponent*) {
        // The active tab's ImageIndex is used as the page index to show.
        pages.SetActivePageIndex(tabs.Tab(tabs.ActiveTabIndex()).ImageIndex);
    };
    tabs.SetHotTab(1);  // as if the mouse rested on it

    ShowWindow(form.Handle(), SW_SHOW);
    UpdateWindow(form.Handle());
    // Keeps messages flowing for the given time; the default 8 seconds becomes 8000 ms.
    tklists::PumpFor(seconds * 1000);
    return 0;
}
