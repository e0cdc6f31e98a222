// The main window under Wine: completion with the skin, page switches with their log lines and
// constraints, maximise and restore with the grip, deferred requests, first show and closing.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "app/win32/StartPage.h"
#include "core/Text.h"
#include "lang/LanguageChoice.h"
#include "lang/MessageCatalogue.h"
#include "toolkit/win32/GraphicHostWindow.h"
#include "toolkit/win32/PictureFile.h"

namespace orv::app::test {
namespace {

// Reads the colour from what PaintTo draws into a memory bitmap of the client size, not from the
// screen, so windows covering the form cannot change the result. The old bitmap is put back into
// the DC before the bitmap and DC are deleted.
COLORREF PixelOfPaint(TForm_KT7& form, int x, int y) {
    const int w = form.ClientWidth();
    const int h = form.ClientHeight();
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    form.PaintTo(mem, w, h);
    const COLORREF c = GetPixel(mem, x, y);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return c;
}

// Compares decoded image bytes. The result is false if the file cannot be loaded or if a is empty.
bool SamePicture(const toolkit::TPicture& a, std::u16string_view file) {
    toolkit::TPicture b;
    if (!toolkit::win32::LoadPictureFile(b, file)) return false;
    return !a.Empty() && a.Image().Bytes() == b.Image().Bytes();
}

using MainWindow = MainWindowFixture;

TEST_F(MainWindow, CompletionCaptionsSkinsTheHeaderAndStartsTheSwitcher) {
    wchar_t caption[256] = {};
    GetWindowTextW(form->Handle(), caption, 256);
    EXPECT_STREQ(caption, L"Talvik Orvella 2023 (Version 01.00.00)");
    // Finding the first top-level window of class "TForm_KT7" shows that the form registered its
    // window under its class name.
    EXPECT_EQ(FindWindowExW(nullptr, nullptr, L"TForm_KT7", nullptr), form->Handle());

    // Header colour $1F5E6E of the default skin: band, and the strip over the logo's top.
    EXPECT_EQ(PixelOfPaint(*form, 600, 45), RGB(0x1F, 0x5E, 0x6E));
    EXPECT_EQ(form->Shape_AntiFlicker2->Top(), 0);
    EXPECT_EQ(form->Shape_AntiFlicker2->BrushColor(), form->Shape_Header->BrushColor());
    // The header band is one pixel wider than the client area.
    EXPECT_EQ(form->Shape_Header->Width(), form->ClientWidth() + 1);
    EXPECT_FALSE(form->Image_Logo->Picture().Empty());
    EXPECT_EQ(form->Image_Logo->Width(), form->Image_Logo->Picture().Width()) << "sizes itself";

    EXPECT_TRUE(SamePicture(form->MirelMouseImage3State_Close->Picture_Normal(),
                            skinFolder + u"\\but_close.png"));
    EXPECT_TRUE(SamePicture(form->MirelMouseImage3State_Close->Picture_Pressed(),
                            skinFolder + u"\\but_close.png"));
    EXPECT_TRUE(SamePicture(form->MirelMouseImage3State_Close->Picture_Highlight(),
                            skinFolder + u"\\but_close_hover.png"));
    EXPECT_TRUE(SamePicture(form->MirelMouseImage3State_options->Picture_Highlight(),
                            skinFolder + u"\\but_settings_hover.png"));
    EXPECT_FALSE(form->MirelMouseImage3State_Feedback->Visible());
    // Right-anchored buttons keep their design distance from the right edge.
    EXPECT_EQ(form->ClientWidth() - form->MirelMouseImage3State_Close->Left(), 894 - 858);

    EXPECT_EQ(form->PngImageList_16.Count(), 9);
    EXPECT_EQ(form->PngImageList16_Module.Count(), 45);
    ASSERT_NE(form->SwitcherThread(), nullptr);
    EXPECT_FALSE(form->SwitcherThread()->Suspended());
    EXPECT_EQ(SharedMenuStyler(), form->AdvMenuOfficeStyler1);
    EXPECT_EQ(lines.Count(u"MainForm -> OnShow Done"), 1);
}

TEST_F(MainWindow, FirstSwitchLogsItsLinesAndSetsTheConstraints) {
    lines.Clear();
    form->ShowMainmenu_Real();
    ASSERT_NE(form->CurrentModuleForm, nullptr);
    EXPECT_EQ(form->CurrentModuleForm->ClassName(), u"TForm_ORV");
    // Only the lines from this switch are present, because the list was cleared first. The timing
    // line is searched from the Created line onwards, so it must come after it.
    const int created = lines.Find(u"Created: TForm_ORV ; FormName=Form_ORV");
    ASSERT_GE(created, 0);
    EXPECT_GE(lines.Find(u"ms for Creating new Module = ", created), 0);
    EXPECT_FALSE(form->CurrentModuleForm_isStartPage);

    // 1122 × 737 is the minimum window size once a page has been shown.
    SIZE s = WindowSize();
    EXPECT_GE(s.cx, 1122);
    EXPECT_GE(s.cy, 737);
    // The module area fills the client area below the header.
    const RECT client = ClientRectOf(form->Handle());
    const RECT panel = PlaceOf(form->Panel1->Handle());
    EXPECT_EQ(panel.left, 0);
    // The module panel starts 57 pixels down, just below the header.
    EXPECT_EQ(panel.top, 57);
    EXPECT_EQ(panel.right, client.right);
    EXPECT_EQ(panel.bottom, client.bottom);
    const RECT page = PlaceOf(form->CurrentModuleForm->Handle());
    EXPECT_EQ(page.right - page.left, client.right) << "the page fills the module area";

    // Neither the program nor the user can make it smaller now.
    SetWindowPos(form->Handle(), nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
    Pump(20);
    s = WindowSize();
    EXPECT_GE(s.cx, 1122);
    EXPECT_GE(s.cy, 737);
    MINMAXINFO mm{};
    SendMessageW(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    EXPECT_EQ(mm.ptMinTrackSize.x, 1122);
    EXPECT_EQ(mm.ptMinTrackSize.y, 737);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The maximum tracking height may exceed the work area by at most 12 pixels.
    EXPECT_LE(mm.ptMaxTrackSize.y, work.bottom - work.top + 12);

    // The next switch closes the page and creates a new one.
    TModuleForm* first = form->CurrentModuleForm;
    lines.Clear();
    form->ShowMainmenu_Real();
    const int closed = lines.Find(u"Close: TForm_ORV");
    ASSERT_GE(closed, 0);
    EXPECT_GT(lines.Find(u"Created: TForm_ORV ; FormName=Form_ORV"), closed);
    EXPECT_NE(form->CurrentModuleForm, nullptr);
    // After the switch the application owns exactly one component. first is only printed in the
    // failure message.
    EXPECT_EQ(application.ComponentCount(), 1u) << "the old page was freed: " << first;
}

TEST_F(MainWindow, MaximiseHidesTheGripsAndRestoreBringsThemBackInTheCorner) {
    form->ShowMainmenu_Real();
    toolkit::TImage* pageGrip = FindPageSizeGrip(form->CurrentModuleForm);
    ASSERT_NE(pageGrip, nullptr);

    form->MirelMouseImage3State_Maximize->Click();
    Pump(50);
    ASSERT_TRUE(IsZoomed(form->Handle()));
    EXPECT_FALSE(form->Image_SizeGrip->Visible());
    EXPECT_FALSE(pageGrip->Visible());
    EXPECT_TRUE(SamePicture(form->MirelMouseImage3State_Maximize->Picture_Normal(),
                            skinFolder + u"\\but_unmax_normal.png"));
    EXPECT_TRUE(SamePicture(form->MirelMouseImage3State_Maximize->Picture_Highlight(),
                            skinFolder + u"\\but_unmax_hover.png"));
    EXPECT_EQ(form->ClientWidth() - form->MirelMouseImage3State_Close->Left(), 894 - 858);

    form->MirelMouseImage3State_Maximize->Click();
    Pump(50);
    ASSERT_FALSE(IsZoomed(form->Handle()));
    EXPECT_TRUE(form->Image_SizeGrip->Visible());
    EXPECT_TRUE(pageGrip->Visible());
    // Each grip keeps a 2-pixel gap from the bottom-right corner. For example, a client width of
    // 894 and a grip width of 24 give Left = 894 - 24 - 2 = 868.
    EXPECT_EQ(form->Image_SizeGrip->Left(),
              form->ClientWidth() - form->Image_SizeGrip->Width() - 2);
    EXPECT_EQ(form->Image_SizeGrip->Top(),
              form->ClientHeight() - form->Image_SizeGrip->Height() - 2);
    EXPECT_EQ(form->Image_SizeGrip->Width(), 24);
    EXPECT_EQ(pageGrip->Left(), form->CurrentModuleForm->ClientWidth() - pageGrip->Width() - 2);
    EXPECT_EQ(pageGrip->Top(), form->CurrentModuleForm->ClientHeight() - pageGrip->Height() - 2);
    EXPECT_TRUE(SamePicture(form->MirelMouseImage3State_Maximize->Picture_Normal(),
                            skinFolder + u"\\but_maximize.png"));
    EXPECT_TRUE(form->MirelMouseImage3State_Maximize->Enabled());
}

TEST_F(MainWindow, ClickedMaximiseButtonStaysAnchoredAfterItsRelease) {
    form->ShowMainmenu_Real();
    for (int round = 0; round < 2; ++round) {
        auto* b = form->MirelMouseImage3State_Maximize;
        // Raw mouse messages 16 pixels inside the button's top-left corner go through the form's
        // hit testing, unlike Click. Round 0 maximises and round 1 restores.
        const LPARAM at = MAKELPARAM(b->Left() + 16, b->Top() + 16);
        SendMessageW(form->Handle(), WM_MOUSEMOVE, 0, at);
        SendMessageW(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(form->Handle(), WM_LBUTTONUP, 0, at);
        Pump(50);
        EXPECT_EQ(IsZoomed(form->Handle()) != FALSE, round == 0);
        // 894 - 822 = 72: the Maximize button keeps the 72-pixel distance from the right edge that
        // it has at design size, both after maximising and after restoring.
        EXPECT_EQ(b->Left(), form->ClientWidth() - (894 - 822)) << "round " << round;
        EXPECT_EQ(b->Top(), 2);
        EXPECT_EQ(form->MirelMouseImage3State_Close->Left(), form->ClientWidth() - (894 - 858));
    }
}

TEST_F(MainWindow, TwoDeferredRequestsWithinOnePollGiveOneSwitch) {
    lines.Clear();
    // ShowMainmenu only queues the request. The two calls made before any pumping must merge into
    // a single switch, and ChangeModule below is checked the same way.
    form->ShowMainmenu();
    form->ShowMainmenu();
    EXPECT_EQ(form->CurrentModuleForm, nullptr) << "deferred, not inside the call";
    // 300 ms gives the switcher time to pick up the queued request.
    Pump(300);
    EXPECT_EQ(lines.Count(u"Created: TForm_ORV"), 1);
    ASSERT_NE(form->CurrentModuleForm, nullptr);

    lines.Clear();
    form->ChangeModule(StartPageClass(), true);
    form->ChangeModule(StartPageClass(), true);
    Pump(300);
    EXPECT_EQ(lines.Count(u"Close: TForm_ORV"), 1);
    EXPECT_EQ(lines.Count(u"Created: TForm_ORV"), 1);
    EXPECT_TRUE(form->CurrentModuleForm_isStartPage);
}

TEST_F(MainWindow, RedrawTimerFiresOnceAfterTheFirstShow) {
    // Shown in SetUp; the timer runs 400 ms and switches itself off.
    EXPECT_TRUE(form->fFirstOnShowDone);
    // 700 ms is longer than the timer's 400 ms run, so it has already switched itself off.
    Pump(700);
    EXPECT_FALSE(form->PellThreadTimer_Redraw->Enabled());
    // Hiding and showing the window again must not log "OnShow Done" a second time or restart the
    // timer.
    ShowWindow(form->Handle(), SW_HIDE);
    ShowWindow(form->Handle(), SW_SHOW);
    Pump(20);
    EXPECT_EQ(lines.Count(u"MainForm -> OnShow Done"), 1) << "only the first show";
    EXPECT_FALSE(form->PellThreadTimer_Redraw->Enabled());
}

TEST_F(MainWindow, CustomFrameKeepsSizingEdgesWithAThinTop) {
    const LONG_PTR style = GetWindowLongPtrW(form->Handle(), GWL_STYLE);
    const LONG_PTR ex = GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(ex & WS_EX_STATICEDGE);
    EXPECT_TRUE(ex & WS_EX_APPWINDOW);
    // WS_EX_COMPOSITED is set only between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE, which the
    // messages below check.
    EXPECT_FALSE(ex & WS_EX_COMPOSITED) << "only while moving, sizing or activating";
    RECT wr{};
    GetWindowRect(form->Handle(), &wr);
    POINT origin{0, 0};
    ClientToScreen(form->Handle(), &origin);
    // The distance from the window top to the client origin is the top frame; it must be 1 to 3
    // pixels.
    EXPECT_LE(origin.y - wr.top, 3) << "top frame";
    EXPECT_GE(origin.y - wr.top, 1);
    EXPECT_EQ(form->ClientWidth(), 894);
    EXPECT_EQ(form->ClientHeight(), 712);
    SendMessageW(form->Handle(), WM_NCACTIVATE, TRUE, 0);
    SendMessageW(form->Handle(), WM_ENTERSIZEMOVE, 0, 0);
    EXPECT_TRUE(GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE) & WS_EX_COMPOSITED);
    SendMessageW(form->Handle(), WM_EXITSIZEMOVE, 0, 0);
    EXPECT_FALSE(GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE) & WS_EX_COMPOSITED);
}

TEST_F(MainWindow, CloseQuerySetsTheFlagsReleasesKeptPagesAndLogsInOrder) {
    form->ShowMainmenu_Real();
    TModuleForm* page = form->CurrentModuleForm;
    // The current page is registered as kept, so closing the window must go through the kept-page
    // cleanup.
    form->KeepFormsLoaded.Entries().push_back({page->FormClass(), page});
    // The flag is reset first, so the later check shows that closing the window set it.
    ScanAbortRequested = false;
    lines.Clear();
    bool destroyed = false;
    form->OnDestroyed = [&destroyed] { destroyed = true; };
    // SendMessageW runs the whole close synchronously: close query, close and destruction all
    // finish before it returns.
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(ClosingRequested);
    EXPECT_TRUE(ScanAbortRequested);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(form->HandleAllocated());
    EXPECT_EQ(form->CurrentModuleForm, nullptr);
    EXPECT_TRUE(form->KeepFormsLoaded.Entries().empty());
    const std::vector<std::u16string> expected = {
        u"KT16: FormCloseQuery",
        u"KeepFormLoaded_ClearAll",
        u"KeepFormLoaded_ClearAll ; Close=Form_ORV",
        u"KeepFormLoaded_ClearAll ; this is the current MainForm ; clear currentmainform",
        u"KT16: FormCloseQuery DONE",
        u"KT16: FormClose",
        u"KT16: FormClose DONE",
    };
    std::vector<std::u16string> got;
    for (const auto& l : lines.Lines()) {
        // Only lines starting with "KT16" or "KeepForm" are kept, so the comparison checks their
        // exact order and nothing else.
        if (l.rfind(u"KT16", 0) == 0 || l.rfind(u"KeepForm", 0) == 0) got.push_back(l);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(application.ComponentCount(), 0u) << "the kept page was freed";
}

TEST_F(MainWindow, KeptPageSurvivesASwitchAndIsReused) {
    form->ShowMainmenu_Real();
    TModuleForm* page = form->CurrentModuleForm;
    form->KeepFormsLoaded.Entries().push_back({page->FormClass(), page});
    lines.Clear();
    // With the page kept, a switch to the same class logs "DO NOT Close" and "KeepForm found",
    // reuses the same object and logs no "Created" line.
    form->ShowMainmenu_Real();
    EXPECT_GE(lines.Find(u"DO NOT Close: TForm_ORV"), 0);
    EXPECT_GE(lines.Find(u"KeepForm found: TForm_ORV ; FormName=Form_ORV"), 0);
    EXPECT_EQ(form->CurrentModuleForm, page);
    EXPECT_EQ(lines.Count(u"Created: "), 0);
    form->KeepFormsLoaded.Entries().clear();
}

// Stands in for the window procedure's system commands: the move and size loops would wait for
// a real mouse, so the commands are only recorded.
class SysCommands {
  public:
    // The instance registers itself in the static current_, so only one SysCommands may exist at a
    // time. The constructor replaces the window procedure and keeps the old one, and the
    // destructor puts the old one back.
    explicit SysCommands(HWND window) : window_(window) {
        current_ = this;
        old_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    ~SysCommands() {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old_));
        current_ = nullptr;
    }
    SysCommands(const SysCommands&) = delete;
    SysCommands& operator=(const SysCommands&) = delete;
    std::vector<WPARAM> sent;

  private:
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        // The low four bits of wParam are masked off before comparing. 0xF012 & 0xFFF0 = 0xF010 =
        // SC_MOVE, and 0xF008 & 0xFFF0 = 0xF000 = SC_SIZE, so both values are recorded whole.
        if (m == WM_SYSCOMMAND && ((wp & 0xFFF0) == SC_MOVE || (wp & 0xFFF0) == SC_SIZE)) {
            current_->sent.push_back(wp);
            return 0;
        }
        // Every other message goes to the saved procedure.
        return CallWindowProcW(current_->old_, w, m, wp, lp);
    }
    static inline SysCommands* current_ = nullptr;
    HWND window_;
    WNDPROC old_ = nullptr;
};

// A press and release of a mouse button at a client point of a window.
void Press(HWND window, UINT down, int x, int y) {
    SendMessageW(window, down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(x, y));
    // down + 1 is the matching button-up message, since WM_LBUTTONUP and WM_RBUTTONUP each follow
    // their down message. Any down message other than WM_LBUTTONDOWN is sent with MK_RBUTTON.
    SendMessageW(window, down + 1, 0, MAKELPARAM(x, y));
}

// A point of the host where `control` is the topmost graphic control; false when it is
// covered everywhere.
bool VisiblePointOf(toolkit::TGraphicHost& host, toolkit::TControl* control, POINT& at) {
    // Scans row by row from the control's top-left corner and returns the first point where the
    // host's hit test gives this control. Points are in the host's client coordinates, like the
    // control's Left and Top.
    for (int y = control->Top(); y < control->Top() + control->Height(); ++y) {
        for (int x = control->Left(); x < control->Left() + control->Width(); ++x) {
            if (host.ControlAt(x, y) == control) {
                at = {x, y};
                return true;
            }
        }
    }
    return false;
}

// A page that stays idle: no analysis starts by itself.
class IdlePage {
  public:
    // The arguments are cleared on destruction, not restored to their earlier value.
    IdlePage() { CommandLineArgs = {u"-IDLE"}; }
    ~IdlePage() { CommandLineArgs.clear(); }
};

TEST_F(MainWindow, PressingTheHeaderBandOrLogoWithAnyButtonMovesTheWindow) {
    SysCommands commands(form->Handle());
    int pressed = 0;
    for (toolkit::TControl* c :
         std::initializer_list<toolkit::TControl*>{form->Shape_Header, form->Shape_AntiFlicker1,
                                                   form->Shape_AntiFlicker2, form->Image_Logo}) {
        SCOPED_TRACE(Utf16ToUtf8(c->Name()));
        POINT at{};
        // Parts hidden under others everywhere are skipped. At least two parts, each pressed with
        // both buttons, must still be reachable.
        if (!VisiblePointOf(*form, c, at)) continue;  // covered by the logo
        for (const UINT down : {WM_LBUTTONDOWN, WM_RBUTTONDOWN}) {
            commands.sent.clear();
            Press(form->Handle(), down, at.x, at.y);
            // A press with either button must send exactly one command, 0xF012, and leave no mouse
            // capture behind.
            EXPECT_EQ(commands.sent, std::vector<WPARAM>{0xF012});
            EXPECT_EQ(GetCapture(), nullptr);
            ++pressed;
        }
    }
    EXPECT_GE(pressed, 4) << "the band and the logo can be pressed";

    // A header button is no part of the band.
    POINT at{};
    ASSERT_TRUE(VisiblePointOf(*form, form->MirelMouseImage3State_Minimize, at));
    commands.sent.clear();
    // A right press on the Minimize button must send no command.
    SendMessageW(form->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageW(form->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(commands.sent.empty());
}

TEST_F(MainWindow, SizeGripsSizeFromTheCornerWithTheLeftButtonUnlessMaximised) {
    IdlePage idle;
    form->ShowMainmenu_Real();
    toolkit::TImage* pageGrip = FindPageSizeGrip(form->CurrentModuleForm);
    ASSERT_NE(pageGrip, nullptr);
    // The page's grip is hit-tested and pressed in its parent panel's own window and coordinates.
    auto* pagePanel = dynamic_cast<toolkit::win32::TGraphicHostWindow*>(pageGrip->Parent());
    ASSERT_NE(pagePanel, nullptr);
    SysCommands commands(form->Handle());
    const struct {
        const char* what;
        HWND window;
        toolkit::TGraphicHost* host;
        toolkit::TControl* grip;
    } grips[] = {
        {"main window's grip", form->Handle(), form.get(), form->Image_SizeGrip},
        {"page's copy", pagePanel->Handle(), pagePanel, pageGrip},
    };
    for (const auto& g : grips) {
        SCOPED_TRACE(g.what);
        POINT at{};
        ASSERT_TRUE(VisiblePointOf(*g.host, g.grip, at));
        const struct {
            UINT down;
            std::vector<WPARAM> sent;
        } presses[] = {{WM_LBUTTONDOWN, {0xF008}}, {WM_RBUTTONDOWN, {}}};
        for (const auto& p : presses) {
            commands.sent.clear();
            Press(g.window, p.down, at.x, at.y);
            EXPECT_EQ(commands.sent, p.sent);
        }
    }

    // Maximised the grips are hidden; pressed anyway, they do nothing.
    ShowWindow(form->Handle(), SW_MAXIMIZE);
    Pump(50);
    ASSERT_TRUE(IsZoomed(form->Handle()));
    commands.sent.clear();
    // A grip hidden by maximising cannot be hit at a point, so its OnMouseDown handler is called
    // directly.
    toolkit::TMouseEvent& press = form->Image_SizeGrip->OnMouseDown;
    ASSERT_TRUE(press);
    press(form->Image_SizeGrip, toolkit::TMouseButton::Left, 1, 1);
    ASSERT_TRUE(pageGrip->OnMouseDown);
    pageGrip->OnMouseDown(pageGrip, toolkit::TMouseButton::Left, 1, 1);
    EXPECT_TRUE(commands.sent.empty());
    // The window is restored so TearDown starts from the normal state.
    ShowWindow(form->Handle(), SW_RESTORE);
    Pump(50);
}

TEST_F(MainWindow, HelpItemAndF1OpenTheHelpWithMainUnlessAPageGaveAKeyword) {
    IdlePage idle;
    std::vector<std::string> opened;
    form->Services.OpenOnlineHelp = [&opened](std::string_view k) { opened.emplace_back(k); };
    const auto f1 = [this] {
        // F1 from the keyboard, as the system delivers it to the active window.
        SetForegroundWindow(form->Handle());
        SetFocus(form->Handle());
        Pump(20);
        INPUT keys[2] = {};
        for (INPUT& k : keys) {
            k.type = INPUT_KEYBOARD;
            k.ki.wVk = VK_F1;
        }
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof(INPUT));
        Pump(150);
    };
    const auto item = [this] { form->MenuItem_help_Help->OnClick(form->MenuItem_help_Help); };

    const struct {
        const char* what;
        bool page;
        std::u16string keyword;
        const char* expected;
    } cases[] = {
        {"no page, no keyword", false, u"", "main"},
        {"no page, a keyword left over", false, u"orv", "main"},
        {"a page without a keyword", true, u"", "main"},
        {"a page with its keyword", true, u"orv_results", "orv_results"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases run in order. The first two need no page, because SetUp shows none. The page
        // created for the third case stays for the fourth.
        if (c.page && form->CurrentModuleForm == nullptr) form->ShowMainmenu_Real();
        ASSERT_EQ(form->CurrentModuleForm != nullptr, c.page);
        form->LastHelpKeyword = c.keyword;
        opened.clear();
        item();
        f1();
        // The menu item and F1 must each open the help once, with the page's keyword only when a
        // page is current, and otherwise with "main".
        EXPECT_EQ(opened, (std::vector<std::string>{c.expected, c.expected}));
    }
}

// A skin folder without pictures: every control stays empty, the header black, nothing breaks.
TEST(MainWindowWithoutSkin, MissingPicturesLeaveEmptyControlsAndDebugLines) {
    // No fixture here: the test installs its own recorder. The inner scope frees the form and
    // application before the lines are read and the system is removed.
    platform::win32::Win32System sys;
    DebugLines lines{sys};
    platform::SetSystem(&lines);
    ASSERT_TRUE(toolkit::win32::InstallUiThreadCall());
    {
        toolkit::TComponent application;
        TForm_KT7 form(&application);
        form.SkinFolder = u"C:\\no\\such\\skin";
        ASSERT_TRUE(form.Create());
        form.Show();
        form.Perform_EveryThingAfterOnCreate();
        form.ShowMainmenu_Real();
        Pump(50);
        EXPECT_TRUE(form.MirelMouseImage3State_Close->Picture().Empty());
        EXPECT_TRUE(form.Image_SizeGrip->Picture().Empty());
        EXPECT_TRUE(form.Image_Logo->Picture().Empty());
        // 0 as a COLORREF is black.
        EXPECT_EQ(form.Shape_Header->BrushColor(), 0u) << "no skin.ini: black";
        EXPECT_NE(form.CurrentModuleForm, nullptr);
        form.MirelMouseImage3State_Maximize->Click();
        Pump(30);
        form.MirelMouseImage3State_Maximize->Click();
        Pump(30);
        // Kept pages are cleared and the components freed, and CurrentModuleForm is set to null
        // before the form goes out of scope.
        form.KeepFormLoaded_ClearAll();
        application.DestroyComponents();
        form.CurrentModuleForm = nullptr;
    }
    bool pictureLine = false;
    for (const auto& l : lines.Lines())
        pictureLine |= l.find(u"but_close.png") != std::u16string::npos;
    EXPECT_TRUE(pictureLine) << "the missing picture is named on the debug channel";
    platform::SetSystem(nullptr);
}

// A skin may name a system colour for the header, as for its buttons.
TEST(MainWindowSkinColours, ASystemColourNameUnderHeaderGivesThatColour) {
    platform::win32::Win32System sys;
    platform::SetSystem(&sys);
    ASSERT_TRUE(toolkit::win32::InstallUiThreadCall());
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"orv_header_skin";
    const std::wstring ini = folder + L"\\skin.ini";
    CreateDirectoryW(folder.c_str(), nullptr);
    {
        std::ofstream out(std::filesystem::path(ini), std::ios::binary);
        // Binary mode writes the "\r\n" line ends exactly as given.
        out << "[Header]\r\nColor=clBtnFace\r\n";
    }
    {
        toolkit::TComponent application;
        TForm_KT7 form(&application);
        // Each wchar_t becomes one char16_t, which keeps the path whole on Windows, where both are
        // 16 bits wide.
        form.SkinFolder = std::u16string(folder.begin(), folder.end());
        ASSERT_TRUE(form.Create());
        form.Perform_EveryThingAfterOnCreate();
        // The colour name in skin.ini must resolve to the current system colour for button faces.
        EXPECT_EQ(form.Shape_Header->BrushColor(), GetSysColor(COLOR_BTNFACE));
        application.DestroyComponents();
    }
    DeleteFileW(ini.c_str());
    RemoveDirectoryW(folder.c_str());
    platform::SetSystem(nullptr);
}

TEST(MainWindowTranslation, MenuItemsTakeTheirTextsFromTheFormSection) {
    platform::win32::Win32System sys;
    platform::SetSystem(&sys);
    ASSERT_TRUE(toolkit::win32::InstallUiThreadCall());
    // The program folder is saved here and put back at the end, and the catalogue is reset before
    // and after, so later tests see the earlier state.
    const std::u16string savedFolder = ProgramFolder;
    ProgramFolder = u"" ORVELLA_DATA_DIR;
    lang::ResetMessageCatalogue();
    lang::CurrentLanguageFile = u"en-us";
    lang::LoadStartupCatalogue(ProgramFolder + u"\\translation");
    {
        toolkit::TComponent application;
        TForm_KT7 form(&application);
        ASSERT_TRUE(form.Create());
        form.Perform_EveryThingAfterOnCreate();
        EXPECT_EQ(form.MenuItem_help_Help->Caption(), u"Help");
        EXPECT_EQ(form.MenuItem_help_About->Caption(), u"About this software");
        EXPECT_EQ(form.MenuItem_Options->Caption(), u"Settings");
        // Items without a translation tag keep their design caption.
        EXPECT_EQ(form.N1->Caption(), u"-") << "untagged: left alone";
        wchar_t caption[256] = {};
        GetWindowTextW(form.Handle(), caption, 256);
        EXPECT_STREQ(caption, L"Talvik Orvella 2023 (Version 01.00.00)")
            << "the window is not translated";
    }
    lang::ResetMessageCatalogue();
    lang::CurrentLanguageFile.clear();
    ProgramFolder = savedFolder;
    platform::SetSystem(nullptr);
}

}  // namespace
}  // namespace orv::app::test
