/*
 * Builds and runs the program's main window: a borderless popup with a custom frame, a header band
 * of skinned buttons and popup menus, and a module area, Panel1, into which one page window at a
 * time is docked. The constructor only makes the controls and wires their events. Create then
 * makes the window and Panel1, and Perform_EveryThingAfterOnCreate loads translation, skin
 * pictures and image lists before starting the switcher thread. Page changes are queued with the
 * switcher; the page work itself, which hides or frees the current page, reuses a kept page or
 * creates a new one, then docks it and lays it out, is in ChangeModule_Real. HandleMessage
 * supplies the custom frame, the size constraints, snapping to the work area, and a close that
 * waits while module changes are locked.
 */
#include "app/win32/Unit1.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "app/win32/StartPage.h"
#include "core/Globals.h"
#include "core/Text.h"
#include "core/TextAfterLast.h"
#include "lang/LanguageChoice.h"
#include "lang/MessageCatalogue.h"
#include "platform/System.h"
#include "platform/win32/WinText.h"
#include "skin/Form_ToolTips.h"
#include "skin/SkinCatalogue.h"
#include "skin/SkinIni.h"
#include "skin/win32/Skinning.h"
#include "toolkit/win32/PictureFile.h"

namespace orv::app {
namespace {

using toolkit::TComponent;
using toolkit::TMouseButton;

// Points at this window's menu styler from the end of Perform_EveryThingAfterOnCreate until the
// destructor, and is null outside that span.
toolkit::win32::TMenuStyler* g_sharedMenuStyler = nullptr;

constexpr UINT_PTR kWholeFrame = 1;  // WM_NCPAINT region 1: the whole frame
constexpr WPARAM kScMoveWithMouse = 0xF012;
constexpr WPARAM kScSizeBottomRight = 0xF008;
// The sixteen-pixel stripe cells of the menus, in list order.
constexpr int kMenuCells[] = {26, 23, 24, 57, 2, 3, 55, 37, 76};

// Every log line of this window goes to the debug output.
void Log(std::u16string_view line) {
    platform::DebugOutput(line);
}

void ProcessMessages() {
    platform::Sys().ProcessMessages();
}

skin::TMirelMouseImage3State* HeaderButton(TComponent* owner, std::u16string_view name,
                                           int designLeft) {
    // Buttons are 32x32 at y 2 and anchored top-right. Their design lefts step by 36 (858, 822,
    // 786 and so on), which leaves a 4-pixel gap between neighbours.
    auto* b = new skin::TMirelMouseImage3State(owner);
    b->SetName(name);
    b->SetBounds(designLeft, 2, 32, 32);
    b->SetAnchors(toolkit::akTop | toolkit::akRight);
    b->SetCursor(toolkit::TCursor::HandPoint);
    return b;
}

}  // namespace

// Null until Perform_EveryThingAfterOnCreate has run on a main window, and null again after that
// window is destroyed.
toolkit::win32::TMenuStyler* SharedMenuStyler() {
    return g_sharedMenuStyler;
}

TForm_KT7::TForm_KT7(TComponent* application)
    : TGraphicHostWindow(nullptr, u"TForm_KT7"), application_(application) {
    // No window exists yet in the constructor, so nothing here touches Handle(); the window is
    // made by Create.
    SetName(u"Form_KT7");
    SetColor(0xFFFFFF);

    // Parenting order is painting order: the band behind everything, the logo in front.
    Shape_Header = new TShape(this);
    Shape_Header->SetName(u"Shape_Header");
    // Starts at x 228, so it overlaps the 229-pixel-wide anti-flicker strips by one pixel and
    // leaves no seam.
    Shape_Header->SetBounds(228, 0, kDesignClientWidth + 1, kHeaderHeight);
    Shape_Header->SetParent(this);
    Shape_AntiFlicker1 = new TShape(this);
    Shape_AntiFlicker1->SetName(u"Shape_AntiFlicker1");
    Shape_AntiFlicker1->SetBounds(0, 0, 229, 6);
    Shape_AntiFlicker1->SetParent(this);
    Shape_AntiFlicker2 = new TShape(this);
    Shape_AntiFlicker2->SetName(u"Shape_AntiFlicker2");
    // Placed at the bottom and anchored there; Perform_EveryThingAfterOnCreate later moves it to
    // the top and gives it the header colour.
    Shape_AntiFlicker2->SetBounds(0, 707, 229, 6);
    Shape_AntiFlicker2->SetAnchors(toolkit::akLeft | toolkit::akBottom);
    Shape_AntiFlicker2->SetParent(this);
    Image_Logo = new toolkit::TImage(this);
    Image_Logo->SetName(u"Image_Logo");
    Image_Logo->SetParent(this);

    MirelMouseImage3State_Close = HeaderButton(this, u"MirelMouseImage3State_Close", 858);
    MirelMouseImage3State_Maximize = HeaderButton(this, u"MirelMouseImage3State_Maximize", 822);
    MirelMouseImage3State_Minimize = HeaderButton(this, u"MirelMouseImage3State_Minimize", 786);
    MirelMouseImage3State_Help = HeaderButton(this, u"MirelMouseImage3State_Help", 750);
    MirelMouseImage3State_options = HeaderButton(this, u"MirelMouseImage3State_options", 714);
    MirelMouseImage3State_IM = HeaderButton(this, u"MirelMouseImage3State_IM", 678);
    MirelMouseImage3State_Feedback = HeaderButton(this, u"MirelMouseImage3State_Feedback", 642);
    MirelMouseImage3State_Feedback->SetVisible(false);
    // Parented only after all of them exist, so they come after the band and the logo in painting
    // order and are drawn in front.
    for (auto* b :
         {MirelMouseImage3State_Close, MirelMouseImage3State_Maximize,
          MirelMouseImage3State_Minimize, MirelMouseImage3State_Help, MirelMouseImage3State_options,
          MirelMouseImage3State_IM, MirelMouseImage3State_Feedback}) {
        b->SetParent(this);
    }

    Image_SizeGrip = new toolkit::TImage(this);
    Image_SizeGrip->SetName(u"Image_SizeGrip");
    // Sits 26 pixels in from the right and bottom edges of the design client and stays hidden
    // until Update_MaximizeButtons_and_Sizegrip shows it for a window that is not maximised.
    Image_SizeGrip->SetBounds(kDesignClientWidth - 26, kDesignClientHeight - 26, 24, 24);
    Image_SizeGrip->SetCursor(toolkit::TCursor::SizeNWSE);
    Image_SizeGrip->SetAnchors(toolkit::akRight | toolkit::akBottom);
    Image_SizeGrip->SetVisible(false);
    Image_SizeGrip->SetParent(this);

    // Panel1 gets its window only in Create, as a child of the main window.
    Panel1 = new TModuleArea(this);
    Panel1->SetName(u"Panel1");

    AdvMenuOfficeStyler1 = new toolkit::win32::TMenuStyler(this);
    AdvMenuOfficeStyler1->SetName(u"AdvMenuOfficeStyler1");

    AdvPopupMenu_Help = new toolkit::win32::TPopupMenu(this);
    AdvPopupMenu_Help->SetName(u"AdvPopupMenu_Help");
    // Menus point at the form's image lists, which are filled from the stripe after creation; the
    // image indices below are positions in that list, in kMenuCells order.
    AdvPopupMenu_Help->Images = &PngImageList_16;
    AdvPopupMenu_Help->MenuStyler = AdvMenuOfficeStyler1;
    // Each item is owned by the form and appended in call order, so the order of these calls is
    // the order of the menu.
    auto item = [this](toolkit::win32::TPopupMenu* menu, std::u16string_view name,
                       std::u16string_view caption, int image, int tag) {
        auto* i = new toolkit::win32::TMenuItem(this);
        i->SetName(name);
        i->SetCaption(caption);
        i->ImageIndex = image;
        i->SetTag(tag);
        menu->Add(i);
        return i;
    };
    MenuItem_help_Help = item(AdvPopupMenu_Help, u"MenuItem_help_Help", u"Hilfe", 4, 1);
    MenuItem_help_BetaReport =
        item(AdvPopupMenu_Help, u"MenuItem_help_BetaReport", u"Feedback beta", 7, 1);
    MenuItem_help_BetaReport->Visible = false;
    N1 = item(AdvPopupMenu_Help, u"N1", u"-", -1, 1);
    MenuItem_help_About =
        item(AdvPopupMenu_Help, u"MenuItem_help_About", u"\u00dcber diese Software", 5, 1);

    // This menu is built anew each time it opens, through OnPopup.
    AdvPopupMenu_IM = new toolkit::win32::TPopupMenu(this);
    AdvPopupMenu_IM->SetName(u"AdvPopupMenu_IM");
    AdvPopupMenu_IM->Images = &ImageList_IM;
    AdvPopupMenu_IM->MenuStyler = AdvMenuOfficeStyler1;

    AdvPopupMenu_Options = new toolkit::win32::TPopupMenu(this);
    AdvPopupMenu_Options->SetName(u"AdvPopupMenu_Options");
    AdvPopupMenu_Options->Images = &PngImageList_16;
    MenuItem_Options = item(AdvPopupMenu_Options, u"MenuItem_Options", u"Einstellungen", 1, 1);
    MenuItems_talinetStatistics = item(AdvPopupMenu_Options, u"MenuItems_talinetStatistics",
                                       u"Verbesserung der Benutzerfreundlichkeit", 8, 1);
    MenuItems_talinetStatistics->Visible = false;

    PellThreadTimer_Redraw = new skin::TPellThreadTimer(this);
    PellThreadTimer_Redraw->SetName(u"PellThreadTimer_Redraw");
    // A one-shot of 400 ms: disabled here, enabled by the first FormShow, and disabled again in
    // its own handler.
    PellThreadTimer_Redraw->SetInterval(400);
    PellThreadTimer_Redraw->SetEnabled(false);
    PellThreadTimer_Redraw->OnTimer = [this](TComponent*) { PellThreadTimer_RedrawTimer(); };

    // Events.
    const toolkit::TMouseEvent drag = [this](TComponent* s, TMouseButton b, int x, int y) {
        HeaderMouseDown(s, b, x, y);
    };
    Shape_Header->OnMouseDown = drag;
    Shape_AntiFlicker1->OnMouseDown = drag;
    Shape_AntiFlicker2->OnMouseDown = drag;
    Image_Logo->OnMouseDown = drag;
    Image_SizeGrip->OnMouseDown = [this](TComponent* s, TMouseButton b, int x, int y) {
        SizeGripMouseDown(s, b, x, y);
    };
    MirelMouseImage3State_Close->OnClick = [this](TComponent*) { CloseButtonClick(); };
    MirelMouseImage3State_Minimize->OnClick = [this](TComponent*) {
        if (HandleAllocated()) ShowWindow(Handle(), SW_MINIMIZE);
    };
    MirelMouseImage3State_Maximize->OnClick = [this](TComponent*) {
        if (!HandleAllocated()) return;
        // Pumping messages first lets the resize from the state change arrive before the button
        // picture and the grip are updated.
        ShowWindow(Handle(), Maximized() ? SW_RESTORE : SW_MAXIMIZE);
        ProcessMessages();
        Update_MaximizeButtons_and_Sizegrip();
    };
    MirelMouseImage3State_Help->OnClick = [this](TComponent*) {
        PopupBelow(AdvPopupMenu_Help, MirelMouseImage3State_Help);
    };
    MirelMouseImage3State_IM->OnClick = [this](TComponent*) {
        PopupBelow(AdvPopupMenu_IM, MirelMouseImage3State_IM);
    };
    MirelMouseImage3State_options->OnClick = [this](TComponent* s) { AskForOptions(s); };
    MirelMouseImage3State_Feedback->OnClick = [this](TComponent*) {
        // Every Services callback is optional; when one is unset, its button or item does nothing.
        if (Services.OpenLinkTarget) Services.OpenLinkTarget(u"feedback");
    };
    MenuItem_help_Help->OnClick = [this](TComponent*) { OpenHelp(); };
    MenuItem_help_About->OnClick = [this](TComponent*) {
        // Ampersands are removed because in a menu caption they only mark the accelerator key.
        const std::u16string caption = WithoutAmpersands(MenuItem_help_About->Caption());
        if (Services.ShowAboutBox) Services.ShowAboutBox(Handle(), caption);
    };
    MenuItem_Options->OnClick = [this](TComponent* s) { AskForOptions(s); };
    MenuItem_help_BetaReport->OnClick = [this](TComponent*) {
        if (Services.ProblemReportSend) Services.ProblemReportSend(Handle());
    };
    MenuItems_talinetStatistics->OnClick = [this](TComponent*) {
        if (Services.StartAnalyticsConfig) Services.StartAnalyticsConfig(Handle());
    };
    AdvPopupMenu_IM->OnPopup = [this](TComponent*) { INIT_INTERNETMENU(); };
}

TForm_KT7::~TForm_KT7() {
    // The switcher must not reach a window that is going.
    if (switcher_) switcher_->SetMainForm(nullptr);
    switcher_.reset();
    // Cleared only if it still points at this window's styler, so another window's styler is left
    // in place.
    if (g_sharedMenuStyler == AdvMenuOfficeStyler1) g_sharedMenuStyler = nullptr;
    SetStartPageGripTemplate(nullptr);
    // Pages this window owns go first, while it still exists.
    if (application_ == nullptr) {
        if (CurrentModuleForm != nullptr && CurrentModuleForm->Owner() == this) {
            delete CurrentModuleForm;
        }
        CurrentModuleForm = nullptr;
    }
    DestroyHandle();
}

bool TForm_KT7::Maximized() const {
    return HandleAllocated() && IsZoomed(Handle());
}

bool TForm_KT7::Create() {
    const std::wstring className = platform::win32::Wide(kMainWindowClassName);
    // The window class is registered before creation; a failure ends Create with false and leaves
    // no window.
    if (!RegisterWindowClass(className.c_str(), 0, LoadCursorW(nullptr, IDC_ARROW), nullptr)) {
        return false;
    }
    // CreateParams: a borderless popup that keeps sizing edges, minimise and maximise through
    // the taskbar and the system menu (the window is created in the normal state).
    const DWORD style =
        WS_POPUP | WS_CLIPCHILDREN | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU;
    const DWORD exStyle = WS_EX_APPWINDOW | WS_EX_STATICEDGE;
    // Created at the design size as its window size; the true size follows once the frame is
    // known.
    if (!CreateHandle(className.c_str(), exStyle, style,
                      platform::win32::Wide(kProgramTitle).c_str(), 0, 0, kDesignClientWidth,
                      kDesignClientHeight, nullptr)) {
        return false;
    }
    // Now that the custom frame is known: the design client size, centred on the work area.
    RECT wr{}, cr{};
    GetWindowRect(Handle(), &wr);
    GetClientRect(Handle(), &cr);
    // Design client size plus the frame the system added. For example, if the window came out 16
    // pixels wider than its client, width becomes kDesignClientWidth + 16.
    const int width = kDesignClientWidth + (wr.right - wr.left) - cr.right;
    const int height = kDesignClientHeight + (wr.bottom - wr.top) - cr.bottom;
    // The screen size stays in place if the work-area query fails.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Centred on the work area and never left of it: a work area 1920 wide with a width of 1000
    // gives left = work.left + 460, while a width of 2000 gives work.left.
    const int left = work.left + std::max(0, static_cast<int>(work.right - work.left - width) / 2);
    const int top = work.top + std::max(0, static_cast<int>(work.bottom - work.top - height) / 2);
    SetWindowPos(Handle(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    // Panel1 starts at its design place (0,66) with size 800x479. The gaps to the right and bottom
    // client edges are stored so that LayoutAnchoredControls keeps them; a client of 900x600, for
    // example, gives margins of 100 and 55.
    if (!Panel1->CreateChild(Handle(), 0, 66, 800, 479)) return false;
    Panel1->SetColor(0xFFFFFF);
    panelRightMargin_ = ClientWidth() - 800;
    panelBottomMargin_ = ClientHeight() - (66 + 479);
    LayoutAnchoredControls();
    return true;
}

void TForm_KT7::Show() {
    if (!HandleAllocated()) return;
    ShowWindow(Handle(), SW_SHOW);
    // Paints at once rather than on the next pass of the message loop.
    UpdateWindow(Handle());
}

void TForm_KT7::BringToFront() {
    if (!HandleAllocated()) return;
    BringWindowToTop(Handle());
    SetForegroundWindow(Handle());
}

void TForm_KT7::FormCreate() {
    // Runs on WM_CREATE, so both flags start false for each new window.
    fFirstOnShowDone = false;
    ClosingRequested = false;
}

std::u16string TForm_KT7::SkinFile(std::u16string_view name) const {
    // Joins the folder and the name with a backslash and does not check whether the file exists.
    std::u16string path = SkinFolder;
    path += u'\\';
    path += name;
    return path;
}

void TForm_KT7::Translate() {
    lang::LOAD_TRANSLATION_TO_FORM(ProgramFolder + u"\\translation", lang::CurrentLanguageFile,
                                   *this);
}

void TForm_KT7::Perform_EveryThingAfterOnCreate() {
    CurrentModuleForm = nullptr;
    CurrentModuleForm_OnOptionsChanged = nullptr;
    LastHelpKeyword.clear();

    if (HandleAllocated()) {
        // The caption is read into a 512-character buffer, so a longer one is cut off before the
        // version is appended.
        wchar_t caption[512] = {};
        GetWindowTextW(Handle(), caption, 512);
        std::wstring text = caption;
        text += L" (Version 01.00.00)";
        SetWindowTextW(Handle(), text.c_str());
    }
    Translate();

    // A missing grip picture leaves the grip empty; the loader writes the debug line.
    toolkit::win32::LoadPictureFile(Image_SizeGrip->Picture(), SkinFile(u"grip.png"));
    // The start page takes its grip from this image; the destructor clears the template again.
    SetStartPageGripTemplate(Image_SizeGrip);

    MenuItem_help_BetaReport->SetCaption(lang::Msg(u"MESSAGE_SEND_BETAREPORT"));

    stripe_ = std::make_unique<skin::TStripeSkinner>();
    const std::u16string ownStripe = SkinFile(u"stripe.png");
    const DWORD attributes = GetFileAttributesW(platform::win32::Wide(ownStripe).c_str());
    // The skin's own stripe is used only if it exists as a plain file; otherwise the stripe in the
    // program's skins folder is loaded.
    const bool skinHasStripe =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    stripe_->LoadFromStripeFile(skinHasStripe ? ownStripe : ProgramFolder + u"\\skins\\stripe.png");
    stripe_->ErrorIndex = 1;

    g_sharedMenuStyler = AdvMenuOfficeStyler1;

    // Each list is cleared and refilled between BeginUpdate and EndUpdate. The order of filling
    // fixes the image indices that the menu items and the pages use.
    PngImageList_16.BeginUpdate();
    PngImageList_16.Clear();
    for (int cell : kMenuCells) stripe_->AddOneToImageList(PngImageList_16, cell, false, 1.0f);
    PngImageList_16.EndUpdate();
    PngImageList16_Module.BeginUpdate();
    PngImageList16_Module.Clear();
    for (int cell : kModuleListCells) {
        stripe_->AddOneToImageList(PngImageList16_Module, cell, false, 1.0f);
    }
    // Cells for the trailing module codes come after kModuleListCells, so their indices continue
    // from there.
    for (std::u16string_view code : skin::kTrailingModuleCodes) {
        stripe_->AddOneToImageList(PngImageList16_Module, skin::ModuleCellFromCode(code), false,
                                   1.0f);
    }
    PngImageList16_Module.EndUpdate();

    APPLY_Translation_and_Skin();
    LoadHeaderLogo();

    // Moved to the top and, like the first strip, given the header colour, so both blend into the
    // band.
    Shape_AntiFlicker2->SetTop(0);
    Shape_AntiFlicker1->SetBrushColor(Shape_Header->BrushColor());
    Shape_AntiFlicker2->SetBrushColor(Shape_Header->BrushColor());

    // Started last, once translation, skin and image lists are in place.
    switcher_ = std::make_unique<TMainMenuSwitcherThread>();
    switcher_->SetMainForm(this);
    switcher_->Start();
}

void TForm_KT7::SetButtonPictures(skin::TMirelMouseImage3State* button, std::u16string_view normal,
                                  std::u16string_view hover) {
    toolkit::TPicture n;
    toolkit::TPicture h;
    // A picture that fails to load stays empty. The pressed state reuses the normal picture, so
    // only normal and hover come from the skin.
    toolkit::win32::LoadPictureFile(n, SkinFile(normal));
    toolkit::win32::LoadPictureFile(h, SkinFile(hover));
    button->SetPicture_Normal(&n);
    button->SetPicture_Highlight(&h);
    button->SetPicture_Pressed(&n);
    button->Picture().Assign(n);
    button->Invalidate();
}

void TForm_KT7::APPLY_Translation_and_Skin() {
    Translate();
    Shape_Header->SetWidth(ClientWidth() + 1);
    // Resolved like the buttons' colours, so a system-colour name gives that colour.
    Shape_Header->SetBrushColor(skin::win32::ResolveSkinColor(
        skin::ReadColorFromIni(SkinFile(u"skin.ini"), u"Header", u"Color")));
    // Sent to the back: first in painting order.
    Shape_Header->SetParent(nullptr);
    std::vector<TComponent*> rest;
    // Removes the children one at a time, always taking index 0. rest keeps their former order, so
    // after the header is put back first they return exactly as they were.
    while (ChildCount() > 0) {
        rest.push_back(Child(0));
        Child(0)->SetParent(nullptr);
    }
    Shape_Header->SetParent(this);
    for (TComponent* c : rest) c->SetParent(this);

    // Panel1 goes back to its design bounds, and its margins are taken again from the current
    // client size.
    if (Panel1->HandleAllocated()) {
        SetWindowPos(Panel1->Handle(), nullptr, 0, 66, 800, 479, SWP_NOZORDER | SWP_NOACTIVATE);
        panelRightMargin_ = ClientWidth() - 800;
        panelBottomMargin_ = ClientHeight() - (66 + 479);
    }

    const struct {
        skin::TMirelMouseImage3State* button;
        THeaderButton kind;
    } buttons[] = {
        {MirelMouseImage3State_Close, THeaderButton::Close},
        {MirelMouseImage3State_Maximize, THeaderButton::Maximize},
        {MirelMouseImage3State_Minimize, THeaderButton::Minimize},
        {MirelMouseImage3State_Help, THeaderButton::Help},
        {MirelMouseImage3State_options, THeaderButton::Options},
        {MirelMouseImage3State_IM, THeaderButton::IM},
        {MirelMouseImage3State_Feedback, THeaderButton::Feedback},
    };
    for (const auto& b : buttons) {
        // Each button's file names come from HeaderButtonPictures by kind, so a new skin changes
        // all seven.
        const TButtonPictures p = HeaderButtonPictures(b.kind);
        SetButtonPictures(b.button, p.Normal, p.Hover);
    }
    if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
}

void TForm_KT7::LoadHeaderLogo() {
    toolkit::TPicture logo;
    // On failure the old picture and bounds stay. Either way the logo is re-parented, which puts
    // it last in painting order and in front of the header.
    if (toolkit::win32::LoadPictureFile(logo, SkinFile(u"head_logo.bmp"))) {
        Image_Logo->Picture().Assign(logo);
        Image_Logo->SetBounds(0, 0, logo.Width(), logo.Height());
    }
    Image_Logo->SetParent(nullptr);
    Image_Logo->SetParent(this);
}

void TForm_KT7::HideToolTip() {
    if (ToolTips != nullptr) ToolTips->OnCustomOnMouseLeave(nullptr);
}

void TForm_KT7::ChangeModule(const TFormClass* formClass, bool isStartPage) {
    // The change is only queued with the switcher; the page change itself is done in
    // ChangeModule_Real.
    if (!switcher_) switcher_ = std::make_unique<TMainMenuSwitcherThread>();
    if (switcher_->MainForm() == nullptr) switcher_->SetMainForm(this);
    switcher_->RequestChangeModule(formClass, isStartPage);
}

void TForm_KT7::ShowMainmenu() {
    HideToolTip();
    if (!switcher_) {
        switcher_ = std::make_unique<TMainMenuSwitcherThread>();
        switcher_->SetMainForm(this);
        switcher_->Start();
    }
    switcher_->RequestShowMainMenu();
}

void TForm_KT7::ShowMainmenu_Real() {
    ChangeModule_Real(StartPageClass(), false);
}

void TForm_KT7::ChangeModule_Real(const TFormClass* formClass, bool isStartPage) {
    // Does nothing without a form class or before the main window exists, because the page needs
    // Panel1's window to dock into.
    if (formClass == nullptr || !HandleAllocated()) return;
    HideToolTip();
    const uint32_t started = platform::Sys().TickCount();

    if (CurrentModuleForm != nullptr) {
        const std::u16string name(CurrentModuleForm->ClassName());
        // A kept page is only hidden and stays in KeepFormsLoaded. Any other page is first dropped
        // from both pointers, then closed and deleted, so nothing run by Close still finds it as
        // the current page.
        if (KeepFormLoaded_isKeepForm(CurrentModuleForm) != -1) {
            Log(u"DO NOT Close: " + name);
            if (CurrentModuleForm->HandleAllocated()) {
                ShowWindow(CurrentModuleForm->Handle(), SW_HIDE);
            }
        } else {
            Log(u"Close: " + name);
            TModuleForm* old = CurrentModuleForm;
            CurrentModuleForm = nullptr;
            CurrentModuleForm_OnOptionsChanged = nullptr;
            old->Close();
            delete old;
        }
    }

    CurrentModuleForm_isStartPage = isStartPage;

    // A kept page of this class is reused as it is. Otherwise a new page is made, owned by the
    // application if one was given, else by this window, whose destructor then deletes it.
    const int kept = KeepFormLoaded_isKeepFormClass(formClass);
    if (kept != -1) {
        CurrentModuleForm = KeepFormsLoaded.Entries()[static_cast<size_t>(kept)].Form;
        Log(u"KeepForm found: " + std::u16string(CurrentModuleForm->ClassName()) + u" ; FormName=" +
            CurrentModuleForm->Name());
    } else {
        TComponent* owner = application_ != nullptr ? application_ : this;
        CurrentModuleForm = formClass->Create ? formClass->Create(owner) : nullptr;
        // When the class has no Create, or it returns null, no page is shown and CurrentModuleForm
        // stays null.
        if (CurrentModuleForm == nullptr) {
            Log(u"Created: nothing for " + std::u16string(formClass->ClassName));
            return;
        }
        Log(u"Created: " + std::u16string(CurrentModuleForm->ClassName()) + u" ; FormName=" +
            CurrentModuleForm->Name());
    }

    // Dock makes the page fill Panel1 and shows it before OnActivate runs.
    CurrentModuleForm->Dock(Panel1->Handle());
    if (CurrentModuleForm->OnActivate) CurrentModuleForm->OnActivate();

    Update_MaximizeButtons_and_Sizegrip();
    LayoutModuleArea();
    // Pumping messages here lets the new page's size and paint messages be handled before its
    // OnShow runs.
    for (int i = 0; i < 3; ++i) ProcessMessages();
    InvalidateRect(Handle(), nullptr, TRUE);
    ProcessMessages();

    // The page is visible already; a page must bear being shown twice.
    if (CurrentModuleForm != nullptr && CurrentModuleForm->OnShow) CurrentModuleForm->OnShow();

    // The tick difference is taken in unsigned 32-bit arithmetic, so it stays right when the
    // counter wraps between the two reads.
    Log(u"ms for Creating new Module = " + ToDecimal(platform::Sys().TickCount() - started));
}

void TForm_KT7::LayoutModuleArea() {
    if (!HandleAllocated()) return;
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    // Constraints come from the work-area height and the whole desktop's height; WM_GETMINMAXINFO
    // and WM_WINDOWPOSCHANGING apply them later.
    constraints_ = ModuleAreaConstraints(work.bottom - work.top, desktop.bottom - desktop.top);
    // New constraints apply to the window as it is, as the user would see on the next sizing.
    if (!Maximized() && !IsIconic(Handle())) {
        RECT wr{};
        GetWindowRect(Handle(), &wr);
        const TIntPoint size =
            ApplyConstraints(constraints_, wr.right - wr.left, wr.bottom - wr.top);
        if (size.X != wr.right - wr.left || size.Y != wr.bottom - wr.top) {
            // Grown about its centre and kept on the work area, so the header buttons on the
            // right do not end up off the screen.
            int left = (wr.left + wr.right - size.X) / 2;
            // For example, a window from x 100 to 900 that must become 1000 wide gets left (100 +
            // 900 - 1000) / 2 = 0, which is then clamped between work.left and work.right - 1000.
            int top = (wr.top + wr.bottom - size.Y) / 2;
            left = std::max<int>(work.left, std::min<int>(left, work.right - size.X));
            top = std::max<int>(work.top, std::min<int>(top, work.bottom - size.Y));
            SetWindowPos(Handle(), nullptr, left, top, size.X, size.Y,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // Panel1 takes the bounds ModuleAreaBounds gives for the client. Both margins become zero, so
    // later anchored layouts stretch it to the right and bottom edges.
    const TIntRect area = ModuleAreaBounds(ClientWidth(), ClientHeight());
    SetWindowPos(Panel1->Handle(), nullptr, area.Left, area.Top, area.Right - area.Left,
                 area.Bottom - area.Top, SWP_NOZORDER | SWP_NOACTIVATE);
    panelRightMargin_ = 0;
    panelBottomMargin_ = 0;
    Panel1->FitChildren();
}

void TForm_KT7::PlaceSizeGrip() {
    // The grip keeps its size; only its position comes from SizeGripPlace.
    const TIntPoint p = SizeGripPlace(ClientWidth(), ClientHeight(), Image_SizeGrip->Width(),
                                      Image_SizeGrip->Height());
    Image_SizeGrip->SetBounds(p.X, p.Y, Image_SizeGrip->Width(), Image_SizeGrip->Height());
}

void TForm_KT7::Update_MaximizeButtons_and_Sizegrip() {
    const bool maximised = Maximized();
    PlaceSizeGrip();
    Image_SizeGrip->SetVisible(!maximised);
    // The page's own grip is hidden or shown with the window's grip, so no grip appears on a
    // maximised window.
    if (toolkit::TImage* pageGrip = FindPageSizeGrip(CurrentModuleForm)) {
        pageGrip->SetVisible(!maximised);
    }
    const TButtonPictures p = MaximizeButtonPictures(maximised);
    // The maximise button shows restore or maximise pictures to match the current state.
    SetButtonPictures(MirelMouseImage3State_Maximize, p.Normal, p.Hover);
    MirelMouseImage3State_Maximize->SetEnabled(true);
    ProcessMessages();
}

void TForm_KT7::Enable_or_Disable_EX_COMPOSITED(bool on) {
    if (!HandleAllocated()) return;
    LONG_PTR ex = GetWindowLongPtrW(Handle(), GWL_EXSTYLE);
    // Only the WS_EX_COMPOSITED bit changes; every other extended style stays as it was.
    ex = on ? (ex | WS_EX_COMPOSITED) : (ex & ~static_cast<LONG_PTR>(WS_EX_COMPOSITED));
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, ex);
}

void TForm_KT7::EnableDisable_Modulwechsel(bool enable) {
    // While locked, WM_CLOSE only records closePending_. Unlocking posts that close instead of
    // pumping messages, so a close asked for during an analysis runs once the analysis has
    // returned.
    modulesLocked_ = !enable;
    HideToolTip();
    if (enable && closePending_) {
        // The close comes back once the work that pumped messages has returned.
        closePending_ = false;
        if (HandleAllocated()) PostMessageW(Handle(), WM_CLOSE, 0, 0);
        return;
    }
    ProcessMessages();
}

int TForm_KT7::KeepFormLoaded_isKeepForm(const TModuleForm* form) const {
    // -1 means the page is not kept; callers test for != -1.
    return KeepFormsLoaded.IsKeepForm(form);
}

int TForm_KT7::KeepFormLoaded_isKeepFormClass(const TFormClass* formClass) const {
    return KeepFormsLoaded.IsKeepFormClass(formClass);
}

void TForm_KT7::KeepFormLoaded_ClearAll() {
    // Every kept page is logged by name, closed and deleted, with the current page passed along.
    KeepFormsLoaded.ClearAll(
        CurrentModuleForm, [](std::u16string_view line) { Log(line); },
        [](TModuleForm* f) { return f->Name(); },
        [](TModuleForm* f) {
            f->Close();
            delete f;
            return true;
        });
}

void TForm_KT7::HeaderMouseDown(TComponent*, TMouseButton, int, int) {
    if (!HandleAllocated()) return;
    // The capture is released before the system move loop starts, so that loop can take the mouse;
    // SendMessageW returns only when the move has ended.
    ReleaseCapture();
    SendMessageW(Handle(), WM_SYSCOMMAND, kScMoveWithMouse, 0);
}

void TForm_KT7::SizeGripMouseDown(TComponent*, TMouseButton button, int, int) {
    // Only the left button starts sizing, and never on a maximised window.
    if (button != TMouseButton::Left || !HandleAllocated() || Maximized()) return;
    ReleaseCapture();
    SendMessageW(Handle(), WM_SYSCOMMAND, kScSizeBottomRight, 0);
}

void TForm_KT7::PopupBelow(toolkit::win32::TPopupMenu* menu, const toolkit::TControl* button) {
    if (!HandleAllocated()) return;
    RECT wr{};
    GetWindowRect(Handle(), &wr);
    // Opens at the button's left edge and 32 pixels below its top, which is its bottom edge since
    // the buttons are 32 tall; window-rect offsets make the point a screen position.
    menu->Popup(Handle(), wr.left + button->Left(), wr.top + button->Top() + 32);
}

void TForm_KT7::OpenHelp() {
    const std::u16string keyword = HelpKeyword(LastHelpKeyword, CurrentModuleForm != nullptr);
    if (Services.OpenOnlineHelp) Services.OpenOnlineHelp(Utf16ToUtf8(keyword));
}

void TForm_KT7::INIT_INTERNETMENU() {
    // With -SAVE as the first argument, compared in ASCII upper case, the menu is left unchanged.
    if (!CommandLineArgs.empty() && UpperAscii(CommandLineArgs[0]) == u"-SAVE") return;
    // Menu and icon list are rebuilt together, so an item's ImageIndex is the icon's position:
    // Count() - 1 right after adding, for example 2 for the third icon added.
    AdvPopupMenu_IM->Clear();
    ImageList_IM.Clear();
    if (!Services.InternetMenu) return;
    for (const TInternetItem& entry : Services.InternetMenu()) {
        toolkit::win32::TMenuItem* mi = AdvPopupMenu_IM->NewItem(entry.Caption);
        if (!entry.Separator && entry.Icon != nullptr) {
            toolkit::TPicture picture;
            if (toolkit::win32::PictureFromIcon(entry.Icon, picture) && !picture.Empty()) {
                ImageList_IM.Add(picture.Image());
                mi->ImageIndex = ImageList_IM.Count() - 1;
            }
        }
        // The entry ID travels in HelpContext and comes back to InternetItemClick through the
        // clicked item.
        mi->HelpContext = entry.ID;
        mi->OnClick = [this](TComponent* s) { InternetItemClick(s); };
    }
}

void TForm_KT7::InternetItemClick(TComponent* sender) {
    auto* mi = dynamic_cast<toolkit::win32::TMenuItem*>(sender);
    if (mi == nullptr || !Services.ProcessInternetItem) return;
    const int32_t r = Services.ProcessInternetItem(Handle(), mi->HelpContext);
    Log(u"tinet_ProcessMenuItem RETURNED = " + ToDecimal(r));
    // The answer either closes the window through the posted close or rebuilds the menu.
    if (InternetAnswerEndsProgram(r)) {
        CloseButtonClick();
    } else {
        INIT_INTERNETMENU();
    }
}

void TForm_KT7::AskForOptions(TComponent* sender) {
    if (Services.AddFeature) Services.AddFeature(u"KT12.OTHER.OPTIONS");
    for (;;) {
        TOptionsDialogLink* dialog = Services.OptionsDialog ? Services.OptionsDialog() : nullptr;
        if (dialog == nullptr) break;  // nothing to show until the dialog exists
        // Language and skin folder name are taken before the dialog opens, so the values read
        // afterwards can be compared with them.
        const std::u16string language =
            Services.CurrentLanguageCode ? Services.CurrentLanguageCode() : std::u16string();
        const std::u16string skinName = TextAfterLast(SkinFolder, u'\\');
        dialog->SetCurrent_Sender(sender);
        dialog->ShowModal();
        dialog->SetCurrent_Sender(nullptr);
        // The dialog is shown again for as long as it signals a recreate and a recreate service
        // exists. The restart notice is checked only on the pass that ends without a recreate.
        if (!dialog->SIGNAL_RECREATE_FORM()) {
            const std::u16string useSkin = Services.ReadUseSkin ? Services.ReadUseSkin() : u"";
            const std::u16string force =
                Services.ReadForceLanguage ? Services.ReadForceLanguage() : u"";
            if (OptionsNeedRestartNotice(useSkin, skinName, force, language)) {
                Show_Info(lang::Msg(u"MESSAGEHTML_OPTIONS_SKINORLANG_CHANGED"));
            }
            break;
        }
        if (!Services.RecreateOptionsDialog) break;
        Services.RecreateOptionsDialog();
    }
    // The page hears of possible option changes after every call, even when no dialog could be
    // shown.
    if (CurrentModuleForm_OnOptionsChanged) CurrentModuleForm_OnOptionsChanged();
}

int TForm_KT7::AskYesOrNo(std::u16string_view text, int defaultButton) {
    if (Services.AskYesOrNo) return Services.AskYesOrNo(text, defaultButton);
    // Without the service the answer is always 7.
    return 7;
}

void TForm_KT7::Show_Info(std::u16string_view text) {
    if (Services.Show_Info) Services.Show_Info(text);
}

void TForm_KT7::Show_Warning(std::u16string_view text) {
    if (Services.Show_Warning) Services.Show_Warning(text);
}

void TForm_KT7::FormShow() {
    // Acts only on the first show and never once a close was requested; that show starts the
    // redraw timer.
    if (ClosingRequested || fFirstOnShowDone) return;
    fFirstOnShowDone = true;
    BringToFront();
    Log(u"MainForm -> OnShow Done");
    PellThreadTimer_Redraw->SetEnabled(true);
}

void TForm_KT7::PellThreadTimer_RedrawTimer() {
    // Disabled first, so the handler runs once per FormShow.
    PellThreadTimer_Redraw->SetEnabled(false);
    if (!HandleAllocated()) return;
    // Applying the same bounds again makes the custom frame be calculated once more.
    RECT r{};
    GetWindowRect(Handle(), &r);
    // A maximised or minimised window keeps its state; only a normal window is repositioned.
    if (IsZoomed(Handle()) || IsIconic(Handle())) return;
    SetWindowPos(Handle(), HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED);
}

void TForm_KT7::CloseButtonClick() {
    // Posted rather than sent, so the close runs after the click handler has returned.
    if (HandleAllocated()) PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

bool TForm_KT7::FormCloseQuery() {
    Log(u"KT16: FormCloseQuery");
    ClosingRequested = true;
    ScanAbortRequested = true;
    // Work that pumps messages sees the flags and stops.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Kept pages are freed before the window goes, and the query always agrees to close.
    KeepFormLoaded_ClearAll();
    Log(u"KT16: FormCloseQuery DONE");
    return true;
}

void TForm_KT7::FormClose() {
    Log(u"KT16: FormClose");
    Log(u"KT16: FormClose DONE");
}

void TForm_KT7::LayoutAnchoredControls() {
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    if (cw <= 0 || ch <= 0) return;
    // Moved by the change of width, not placed anew: a button held down sits one pixel off
    // and must come back to its place when it is released after the resize.
    const int dx = cw - layoutWidth_;
    layoutWidth_ = cw;
    for (auto* b :
         {MirelMouseImage3State_Close, MirelMouseImage3State_Maximize,
          MirelMouseImage3State_Minimize, MirelMouseImage3State_Help, MirelMouseImage3State_options,
          MirelMouseImage3State_IM, MirelMouseImage3State_Feedback}) {
        b->SetLeft(b->Left() + dx);
    }
    Shape_Header->SetWidth(cw + 1);
    PlaceSizeGrip();
    if (Panel1->HandleAllocated()) {
        RECT pr{};
        GetWindowRect(Panel1->Handle(), &pr);
        POINT tl{pr.left, pr.top};
        ScreenToClient(Handle(), &tl);
        // Panel1 keeps its top-left and fills the client less its stored margins, never below
        // zero: a client 1100 wide with Panel1 at x 0 and margin 100 gives a width of 1000.
        SetWindowPos(Panel1->Handle(), nullptr, 0, 0,
                     std::max(0, static_cast<int>(cw - tl.x - panelRightMargin_)),
                     std::max(0, static_cast<int>(ch - tl.y - panelBottomMargin_)),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TForm_KT7::FormResize() {
    LayoutAnchoredControls();
    // The frame is repainted after the layout, since the custom frame is not redrawn by the resize
    // alone.
    SendMessageW(Handle(), WM_NCPAINT, kWholeFrame, 0);
}

bool TForm_KT7::CalcCustomFrame(WPARAM wParam, LPARAM lParam) {
    // lParam carries NCCALCSIZE_PARAMS when wParam is nonzero, and a plain RECT otherwise.
    RECT* proposed = wParam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                 : reinterpret_cast<RECT*>(lParam);
    // A maximised window keeps the system's client rectangle.
    if (proposed == nullptr || IsZoomed(Handle())) return false;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE)) &
                        ~static_cast<DWORD>(WS_CAPTION);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    // AdjustWindowRectEx yields negative left and top offsets, so they are negated and all four
    // thicknesses come out positive.
    const TIntRect thickness{-frame.left, -frame.top, frame.right, frame.bottom};
    const TIntRect r =
        CustomFrameClient({proposed->left, proposed->top, proposed->right, proposed->bottom},
                          thickness, IsWindows10OrLater);
    *proposed = RECT{r.Left, r.Top, r.Right, r.Bottom};
    return true;
}

LRESULT TForm_KT7::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            FormCreate();
            return 0;
        case WM_NCCALCSIZE: {
            // The default handler runs first and gives the system's rectangle, which
            // CalcCustomFrame then replaces.
            DefWindowProcW(Handle(), message, wParam, lParam);
            CalcCustomFrame(wParam, lParam);
            return 0;
        }
        case WM_NCACTIVATE:
            // Painting the frame without the system's caption look, in one composed pass.
            Enable_or_Disable_EX_COMPOSITED(true);
            SendMessageW(Handle(), WM_NCPAINT, kWholeFrame, 0);
            Enable_or_Disable_EX_COMPOSITED(false);
            // Returning 1 lets the activation change go ahead after the frame has been painted.
            return 1;
        case WM_ENTERSIZEMOVE: {
            const LRESULT r = DefWindowProcW(Handle(), message, wParam, lParam);
            // Composited drawing is on only while the user moves or sizes the window.
            Enable_or_Disable_EX_COMPOSITED(true);
            return r;
        }
        case WM_EXITSIZEMOVE: {
            const LRESULT r = DefWindowProcW(Handle(), message, wParam, lParam);
            Enable_or_Disable_EX_COMPOSITED(false);
            return r;
        }
        case WM_GETMINMAXINFO: {
            auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
            // A constraint of zero leaves the system's value for that limit.
            if (constraints_.MinWidth > 0) mm->ptMinTrackSize.x = constraints_.MinWidth;
            if (constraints_.MinHeight > 0) mm->ptMinTrackSize.y = constraints_.MinHeight;
            if (constraints_.MaxWidth > 0) {
                mm->ptMaxTrackSize.x = constraints_.MaxWidth;
                // The maximised size is capped too, so maximising cannot exceed the maximum width.
                mm->ptMaxSize.x = std::min<LONG>(mm->ptMaxSize.x, constraints_.MaxWidth);
            }
            if (constraints_.MaxHeight > 0) {
                mm->ptMaxTrackSize.y = constraints_.MaxHeight;
                mm->ptMaxSize.y = std::min<LONG>(mm->ptMaxSize.y, constraints_.MaxHeight);
            }
            return 0;
        }
        case WM_MOVING: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            RECT work{};
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            const TIntPoint p = SnapToWorkArea({r->left, r->top, r->right, r->bottom},
                                               {work.left, work.top, work.right, work.bottom});
            // Only moves the rectangle and keeps its size; TRUE tells the system the rectangle was
            // changed.
            OffsetRect(r, p.X - r->left, p.Y - r->top);
            return TRUE;
        }
        case WM_WINDOWPOSCHANGING: {
            // Programmatic sizes keep the constraints too, as sizing by the user does.
            auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
            // Skipped for moves without size and for maximised or minimised windows, whose sizes
            // come from the system.
            if ((wp->flags & SWP_NOSIZE) == 0 && !IsZoomed(Handle()) && !IsIconic(Handle())) {
                const TIntPoint s = ApplyConstraints(constraints_, wp->cx, wp->cy);
                wp->cx = s.X;
                wp->cy = s.Y;
            }
            break;
        }
        case WM_SIZE: {
            const LRESULT r = TGraphicHostWindow::HandleMessage(message, wParam, lParam);
            // A minimise reports no usable client size, so no layout runs for it.
            if (wParam != SIZE_MINIMIZED) FormResize();
            return r;
        }
        case WM_SHOWWINDOW: {
            const LRESULT r = TGraphicHostWindow::HandleMessage(message, wParam, lParam);
            // wParam is nonzero only when the window is shown.
            if (wParam != 0) FormShow();
            return r;
        }
        case WM_HELP:
            OpenHelp();
            return TRUE;
        case WM_MEASUREITEM:
        case WM_DRAWITEM:
            // Owner-drawn items of the popup menus are measured and drawn by the menu class.
            if (toolkit::win32::TPopupMenu::HandleOwnerDraw(message, wParam, lParam)) return TRUE;
            break;
        case WM_CLOSE:
            // closing_ ignores a WM_CLOSE that arrives while another one is being handled.
            if (closing_) return 0;
            if (modulesLocked_) {
                // Stop the running work at its next look at the flags, close afterwards.
                ClosingRequested = true;
                ScanAbortRequested = true;
                closePending_ = true;
                Log(u"KT16: close waits for the running analysis");
                return 0;
            }
            closing_ = true;
            if (FormCloseQuery()) {
                FormClose();
                // Destroying the window sends WM_DESTROY, which calls OnDestroyed.
                DestroyHandle();
            }
            closing_ = false;
            return 0;
        case WM_DESTROY:
            if (OnDestroyed) OnDestroyed();
            return 0;
        default:
            break;
    }
    return TGraphicHostWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace orv::app
