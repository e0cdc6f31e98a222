/*
 * Builds and runs the analysis page: its controls, their layout, and the links between them and
 * the engine (TOrvella) and the result views (TResultViews). BuildControls makes the control
 * objects, CreateIn gives them windows and events and then calls FormCreate, and LayoutControls
 * places everything by hand at each resize. A click on the analysis button reads one drive into
 * fullTree_ through DO_Drive. The views fill visibleTree_, which the grid shows. The treemap is
 * drawn from fullTree_ for views_->Current_RootNode and is cleared and marked dirty whenever rows
 * may change. Because many steps pump messages, handlers check closed_, ClosingRequested and the
 * views' Busy state after each pump, and keys reach the page through window subclassing.
 */
#include "app/win32/FormORV.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "analysis/RowDrawing.h"
#include "analysis/SizeText.h"
#include "analysis/VTree_Kram.h"
#include "app/OptionsAccess.h"
#include "app/win32/FormUndeleteDrive.h"
#include "app/win32/StartPage.h"
#include "app/win32/Unit1.h"
#include "core/Globals.h"
#include "core/Text.h"
#include "lang/LanguageChoice.h"
#include "lang/MessageCatalogue.h"
#include "platform/System.h"
#include "settings/RegistryBindings.h"
#include "settings/RegistryMap.h"
#include "skin/win32/Skinning.h"
#include "toolkit/win32/GdiCanvas.h"
#include "toolkit/win32/GdiPaintDevice.h"

namespace orv::app {

using analysis::kNoNode;
using analysis::NodeId;
using toolkit::MakeColor;

namespace {

// Used for the top and bottom bars and again in HandlePanelMessage as the treemap toggle's
// background, so the check box matches the bar it sits on.
constexpr toolkit::TColor kBarColor = MakeColor(243, 243, 243);
constexpr toolkit::TColor kLineColor = MakeColor(160, 160, 160);
constexpr toolkit::TColor kInfoBarColor = MakeColor(236, 236, 236);
// When a stripe exists these cells are appended to PngImageList_16 in this order, so an image
// index used on this page is a position in this array.
constexpr int kImageCells[15] = {166, 167, 168, 169, 49, 48,  94, 14,
                                 116, 186, 24,  106, 49, 137, 57};
// Copied twice: at 48 pixels into the info bar and at 64 pixels into the empty-page picture.
constexpr int kInfoCell = 101;

void Log(std::u16string_view line) {
    platform::DebugOutput(line);
}

// First occurrence of what in text, ASCII letters ignoring case; npos when none.
size_t FindIgnoringCase(std::u16string_view text, std::u16string_view what) {
    // Both sides are uppercased in ASCII only, which keeps their lengths, so the position found in
    // the copy is also the position in text.
    const std::u16string t = UpperAscii(text);
    return t.find(UpperAscii(what));
}

void ReplaceFirst(std::u16string& text, std::u16string_view what, std::u16string_view by) {
    const size_t at = FindIgnoringCase(text, what);
    // The first match only; "%1" in text matches a search for "%1" regardless of case.
    if (at != std::u16string::npos) text.replace(at, what.size(), by);
}

std::wstring Wide(std::u16string_view s) {
    // Copies each UTF-16 unit into wchar_t, which is also 16 bits on Windows, so the text reaches
    // the Win32 call unchanged.
    return std::wstring(s.begin(), s.end());
}

// The page's treemap toggle as the registry bindings see it.
class TTreemapToggleValue final : public ICheckBoxValue {
  public:
    // Lets the registry bindings read and set the treemap check box; it holds a reference, so it
    // is only made on the stack while the box exists.
    explicit TTreemapToggleValue(toolkit::win32::TCheckBox& box) : box_(box) {}
    std::u16string_view ControlName() const override { return box_.Name(); }
    bool IsChecked() const override { return box_.Checked(); }
    void SetChecked(bool checked) override { box_.SetChecked(checked); }

  private:
    toolkit::win32::TCheckBox& box_;
};

// The smallest treemap height, in pixels, that the clamp in LayoutControls allows.
constexpr int kTreemapMinHeight = 30;

// Counts the view switches and filter runs under way: they pump messages from their start,
// before their walk marks the views busy.
struct TViewWork {
    // Counted up for the lifetime of the handler and down again even if it throws; KeysBlocked
    // treats any count above zero as busy.
    explicit TViewWork(int& count) : count_(count) { ++count_; }
    ~TViewWork() { --count_; }
    TViewWork(const TViewWork&) = delete;
    TViewWork& operator=(const TViewWork&) = delete;
    int& count_;
};

// The subclass id of the page's key hook.
constexpr UINT_PTR kKeyHookId = 0x4B59;
// The popup menu opened by a key stands this far right of the rows' left edge.
constexpr int kKeyMenuX = 20;

// Set by InstallAnalysisPage and read by the page factory in FormORVClass.
TForm_KT7*& InstalledMain() {
    static TForm_KT7* main = nullptr;
    return main;
}

}  // namespace

int64_t GetDriveTotalBytes(std::u16string_view root) {
    uint64_t total = 0;
    // -1 when the size cannot be read; callers treat anything up to 0 as no medium in the drive.
    if (!platform::Sys().DriveTotalSize(root, total)) return -1;
    return static_cast<int64_t>(total);
}

LRESULT TPagePanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // OnMessage gets the first look; when it answers true its result is returned and the default
    // handling is skipped.
    if (OnMessage && OnMessage(message, wParam, lParam, result)) return result;
    return TGraphicHostWindow::HandleMessage(message, wParam, lParam);
}

// The engine's progress reaches ProgressBar1 through this.
class TForm_ORV::TProgressLink final : public analysis::TProgressTarget {
  public:
    explicit TProgressLink(toolkit::TProgressBar& bar) : bar_(bar) {}
    // The range always starts at 0, so SetPosition takes values from 0 to max.
    void SetMax(int max) override { bar_.SetRange(0, max); }
    void SetPosition(int position) override { bar_.SetPosition(position); }

  private:
    toolkit::TProgressBar& bar_;
};

// The page's image list as the row drawing takes it (the group rows' pictures).
class TForm_ORV::TListImages final : public toolkit::TImageSource {
  public:
    explicit TListImages(const toolkit::TPngImageList& list) : list_(list) {}
    int Count() const override { return list_.Count(); }
    void Draw(toolkit::TCanvas& canvas, int index, int x, int y) override {
        const toolkit::TPicture* picture = list_.Item(index);
        // Only GDI canvases can be drawn on; another canvas or an index without a picture draws
        // nothing.
        auto* gdi = dynamic_cast<toolkit::win32::TGdiCanvas*>(&canvas);
        if (picture == nullptr || gdi == nullptr) return;
        // The device context is saved and restored around the drawing, and the inner scope
        // destroys the paint device before RestoreDC.
        const int saved = SaveDC(gdi->Handle());
        {
            toolkit::win32::TGdiPaintDevice device(gdi->Handle());
            device.Draw(x, y, *picture);
        }
        RestoreDC(gdi->Handle(), saved);
    }

  private:
    const toolkit::TPngImageList& list_;
};

// Only control objects are made here; their windows come in CreateIn, and OnResize lays the
// controls out again before FormResize writes the status and fits the columns.
TForm_ORV::TForm_ORV(toolkit::TComponent* owner, TForm_KT7* main)
    : TModuleForm(owner, FormORVClass()), main_(main) {
    SetName(u"Form_ORV");
    SetCaption(u"Orvella");
    SetColor(0xFFFFFF);
    BuildControls();
    OnShow = [this] { FormShow(); };
    OnResize = [this] {
        LayoutControls();
        FormResize();
    };
    OnClose = [this] { FormClose(); };
}

TForm_ORV::~TForm_ORV() {
    // The key hooks go first, so no subclassed window calls into a page being destroyed; FormClose
    // does nothing when the page was closed already.
    UnhookKeys();
    FormClose();
    PellThreadTimer_ContextCheck->SetEnabled(false);
    // Both grids are detached from fullTree_ and visibleTree_ before those members are destroyed.
    VirtualDrawTree_ORV_KT16->SetTree(nullptr);
    VirtualDrawTree1->SetTree(nullptr);
}

void TForm_ORV::BuildControls() {
    auto label = [](toolkit::TComponent* parent, std::u16string_view name,
                    std::u16string_view caption, int tag) {
        auto* l = new toolkit::TLabel(parent);
        l->SetName(name);
        l->SetParent(parent);
        l->SetCaption(caption);
        l->SetTag(tag);
        l->Font().SetName(u"Tahoma");
        l->Font().SetHeight(-12);
        return l;
    };
    auto button = [](toolkit::TComponent* parent, std::u16string_view name,
                     std::u16string_view caption, int tag) {
        auto* b = new skin::TPellButton2(parent);
        b->SetName(name);
        b->SetParent(parent);
        b->SetCaption(caption);
        b->SetTag(tag);
        b->SetAutoWidth(false);
        b->Font().SetName(u"Segoe UI");
        b->Font().SetHeight(-13);
        return b;
    };
    auto shape = [](toolkit::TComponent* parent, std::u16string_view name) {
        auto* s = new TShape(parent);
        s->SetName(name);
        s->SetParent(parent);
        s->SetBrushColor(kLineColor);
        return s;
    };
    auto panel = [this](std::u16string_view name, toolkit::TColor color) {
        auto* p = new TPagePanel(this);
        p->SetName(name);
        p->SetColor(color);
        // Every page panel passes its messages to HandlePanelMessage first, which handles button
        // commands, owner-drawn menu items, the toggle's colour and the grid's context menu.
        p->OnMessage = [this](UINT m, WPARAM w, LPARAM l, LRESULT& r) {
            return HandlePanelMessage(m, w, l, r);
        };
        return p;
    };

    Panel_Oben = panel(u"Panel_Oben", kBarColor);
    PellButton_Folders = button(Panel_Oben, u"PellButton_Folders", u"Struktur", 1);
    PellButton_Files = button(Panel_Oben, u"PellButton_Files", u"Dateien", 1);
    PellButton_Formats = button(Panel_Oben, u"PellButton_Formats", u"Dateiformate", 1);
    Label_ORV_NameBalkenDESC =
        label(Panel_Oben, u"Label_ORV_NameBalkenDESC", u"Balken in Spalte \"Name\":", 1);
    // Owned by the page; its window is made inside Panel_Oben by CreateIn.
    ComboBox_ORV_NameBalken = new toolkit::win32::TImageComboBoxWindow(this);
    ComboBox_ORV_NameBalken->SetName(u"ComboBox_ORV_NameBalken");
    Label_ORV_FilterDESC = label(Panel_Oben, u"Label_ORV_FilterDESC", u"Anzeigen:", 1);
    ComboBox_ORV_Filter =
        new toolkit::win32::TImageComboBoxWindow(this, toolkit::TComboStyle::DropDown);
    ComboBox_ORV_Filter->SetName(u"ComboBox_ORV_Filter");
    ProgressBar_Auswertung = new toolkit::win32::TProgressBarWindow(this);
    ProgressBar_Auswertung->SetName(u"ProgressBar_Auswertung");
    ProgressBar_Auswertung->SetVisible(false);
    Shape2 = shape(Panel_Oben, u"Shape2");

    JvDirectoryListBox1 = new toolkit::win32::TDirectoryListBoxWindow(this);
    JvDirectoryListBox1->SetName(u"JvDirectoryListBox1");
    AdvSplitter1 = new toolkit::win32::TSplitterWindow(this);
    AdvSplitter1->SetName(u"AdvSplitter1");
    Panel_Rechts = panel(u"Panel_Rechts", 0xFFFFFF);
    VirtualDrawTree_ORV_KT16 = new toolkit::win32::TVirtualDrawTreeWindow(this);
    VirtualDrawTree_ORV_KT16->SetName(u"VirtualDrawTree_ORV_KT16");
    Splitter_ORV_Treemap = new TTreemapSplitter(this);
    Splitter_ORV_Treemap->SetName(u"Splitter_ORV_Treemap");
    Splitter_ORV_Treemap->SetWidth(4);
    Treemap_ORV = new TTreemapPane(this);
    Treemap_ORV->SetName(u"Treemap_ORV");

    AdvSmoothPanel_InfoBar = panel(u"AdvSmoothPanel_InfoBar", kInfoBarColor);
    Shape3 = shape(AdvSmoothPanel_InfoBar, u"Shape3");
    Image_InfoBar = new toolkit::TImage(AdvSmoothPanel_InfoBar);
    Image_InfoBar->SetName(u"Image_InfoBar");
    Image_InfoBar->SetParent(AdvSmoothPanel_InfoBar);
    HTMLabel_Status = new toolkit::THTMLabel(AdvSmoothPanel_InfoBar);
    HTMLabel_Status->SetName(u"HTMLabel_Status");
    HTMLabel_Status->SetParent(AdvSmoothPanel_InfoBar);
    HTMLabel_Status->SetTransparent(true);
    HTMLabel_Status->SetVAlignment(toolkit::TVerticalAlignment::Center);
    HTMLabel_Status->Font().SetName(u"Tahoma");
    HTMLabel_Status->Font().SetHeight(-12);
    ProgressBar1 = new toolkit::win32::TProgressBarWindow(this);
    ProgressBar1->SetName(u"ProgressBar1");
    ProgressBar1->SetVisible(false);

    Panel_Unten = panel(u"Panel_Unten", kBarColor);
    Shape1 = shape(Panel_Unten, u"Shape1");
    PellButton_MainMenu = button(Panel_Unten, u"PellButton_MainMenu", u"", 1);
    PellButton_MainMenu->SetVisible(false);
    PellButton_Options = button(Panel_Unten, u"PellButton_Options", u"Optionen", 1);
    PellButton_Analyse = button(Panel_Unten, u"PellButton_Analyse", u"Neue Analyse", 1);
    PellButton_Analyse->SetActionButton(true);
    CheckBox_ORV_Treemap = new toolkit::win32::TCheckBox(Panel_Unten);
    CheckBox_ORV_Treemap->SetName(u"CheckBox_ORV_Treemap");
    CheckBox_ORV_Treemap->SetCaption(u"Treemap anzeigen");
    CheckBox_ORV_Treemap->SetTag(1);
    CheckBox_ORV_Treemap->Font().SetName(u"Tahoma");
    CheckBox_ORV_Treemap->Font().SetHeight(-12);
    // Shown until the registry says otherwise.
    CheckBox_ORV_Treemap->SetChecked(true);
    CheckBox_ORV_Treemap->SetVisible(false);

    DriveComboBoxEx1 = new toolkit::win32::TDriveComboBoxWindow(this);
    DriveComboBoxEx1->SetName(u"DriveComboBoxEx1");
    VirtualDrawTree1 = new toolkit::TVirtualDrawTree(this);
    VirtualDrawTree1->SetName(u"VirtualDrawTree1");
    // This grid is bound to fullTree_, the engine's complete result, and gets no window in
    // CreateIn.
    VirtualDrawTree1->SetTree(&fullTree_);

    Panel_NothingDoneYet = panel(u"Panel_NothingDoneYet", 0xFFFFFF);
    Image_NothingDoneYet = new toolkit::TImage(Panel_NothingDoneYet);
    Image_NothingDoneYet->SetName(u"Image_NothingDoneYet");
    Image_NothingDoneYet->SetParent(Panel_NothingDoneYet);
    HTMLabel_NothingDoneYet_KT15 = new toolkit::THTMLabel(Panel_NothingDoneYet);
    HTMLabel_NothingDoneYet_KT15->SetName(u"HTMLabel_NothingDoneYet_KT15");
    HTMLabel_NothingDoneYet_KT15->SetParent(Panel_NothingDoneYet);
    HTMLabel_NothingDoneYet_KT15->SetTag(1);
    HTMLabel_NothingDoneYet_KT15->SetTransparent(true);
    HTMLabel_NothingDoneYet_KT15->Font().SetName(u"Segoe UI");
    HTMLabel_NothingDoneYet_KT15->Font().SetHeight(-19);
    HTMLabel_NothingDoneYet_KT15->SetHTMLText(
        u"<P align=\"center\">Noch keine Analyse durchgef\u00FChrt...</P>");

    AdvPopupMenu_ORV = new toolkit::win32::TPopupMenu(this);
    AdvPopupMenu_ORV->SetName(u"AdvPopupMenu_ORV");
    AdvPopupMenu_ORV->Images = &PngImageList_16;
    auto item = [this](std::u16string_view name, std::u16string_view caption, int image) {
        auto* i = new toolkit::win32::TMenuItem(this);
        i->SetName(name);
        i->SetCaption(caption);
        i->ImageIndex = image;
        i->SetTag(1);
        AdvPopupMenu_ORV->Add(i);
        return i;
    };
    PopUp_OpenFile = item(u"PopUp_OpenFile", u"Datei \u00F6ffnen", 4);
    PopUp_ShowFolder = item(u"PopUp_ShowFolder", u"Ordner dieser Datei im Explorer \u00F6ffnen", 5);
    PopUp_OpenFolder = item(u"PopUp_OpenFolder", u"Ordner im Explorer \u00F6ffnen", 5);
    N1 = item(u"N1", u"-", -1);
    PopUp_FileWiper = item(u"PopUp_FileWiper", u"In Modul \"Dateivernichtung\" hinzuf\u00FCgen", 6);
    // Hidden, though AdvPopupMenu_ORVPopup still sets its Enabled state.
    PopUp_FileWiper->Visible = false;
    PopUp_Delete = item(u"PopUp_Delete", u"L\u00F6schen", 7);

    PellThreadTimer_ContextCheck = new skin::TPellThreadTimer(this);
    PellThreadTimer_ContextCheck->SetName(u"PellThreadTimer_ContextCheck");
    // A 200 ms one-shot: FormShow enables it and the first tick disables it again before doing its
    // work.
    PellThreadTimer_ContextCheck->SetInterval(200);
    PellThreadTimer_ContextCheck->SetEnabled(false);

    // The visible tree's columns, header and rows.
    auto& grid = *VirtualDrawTree_ORV_KT16;
    grid.SetTag(1);
    grid.AddColumn(u"Name", 236);
    grid.AddColumn(u"Ordner", 68);
    grid.AddColumn(u"Dateien", 68);
    grid.AddColumn(u"Gr\u00F6\u00DFe", 80);
    grid.AddColumn(u"Gr\u00F6\u00DFe % ", 92);
    grid.AddColumn(u"Ordnergr\u00F6\u00DFe %", 120);
    grid.SetHeaderHeight(20);
    grid.SetHeaderFontName(u"Tahoma");
    grid.SetFont(u"Tahoma", -12);
    grid.SetDefaultNodeHeight(18);
    // Column 4 is "Größe % "; columns count from 0 at "Name".
    grid.SetSortColumn(4);
    grid.SetSortDirection(toolkit::TSortDirection::Ascending);
    // The visible grid shows visibleTree_, the rows the views choose from the scan result.
    grid.SetTree(&visibleTree_);
}

bool TForm_ORV::CreateIn(HWND parent) {
    RECT r{};
    GetClientRect(parent, &r);
    // When the parent has no client size yet, the design size is used.
    const int w = r.right > 0 ? r.right : kDesignWidth;
    const int h = r.bottom > 0 ? r.bottom : kDesignHeight;
    // Parents are created before their children, which need the parent's handle; only a failed
    // page window makes CreateIn answer false.
    if (!CreatePage(parent, 0, 0, w, h)) return false;
    const HWND page = Handle();
    Panel_Oben->CreateChild(page, 0, 0, w, kBarHeight);
    ComboBox_ORV_NameBalken->CreateWindowIn(Panel_Oben->Handle(), 0, 17, 140);
    ComboBox_ORV_Filter->CreateWindowIn(Panel_Oben->Handle(), 0, 17, 170, 10);
    ProgressBar_Auswertung->CreateWindowIn(Panel_Oben->Handle(), 0, 44, 100, 8);
    JvDirectoryListBox1->CreateWindowIn(page, 0, kBarHeight, kFolderListWidth, 100, false);
    AdvSplitter1->CreateWindowIn(page, JvDirectoryListBox1->Handle());
    Panel_Rechts->CreateChild(page, kFolderListWidth + 3, kBarHeight, 100, 100);
    VirtualDrawTree_ORV_KT16->CreateWindowIn(Panel_Rechts->Handle(), 0, 0, 100, 100);
    Splitter_ORV_Treemap->CreateWindowIn(Panel_Rechts->Handle());
    Treemap_ORV->CreateWindowIn(Panel_Rechts->Handle(), 0, 0, 100, 100);
    ShowWindowOf(Splitter_ORV_Treemap->Handle(), false);
    ShowWindowOf(Treemap_ORV->Handle(), false);
    AdvSmoothPanel_InfoBar->CreateChild(page, 0, 0, w, kInfoBarHeight);
    ProgressBar1->CreateWindowIn(AdvSmoothPanel_InfoBar->Handle(), 72, 50, 100, 12);
    Panel_Unten->CreateChild(page, 0, 0, w, kBarHeight);
    CheckBox_ORV_Treemap->CreateHandle(Panel_Unten->Handle());
    DriveComboBoxEx1->CreateWindowIn(page, 0, 0, 200);
    ShowWindowOf(DriveComboBoxEx1->Handle(), false);
    Panel_NothingDoneYet->CreateChild(page, 0, 0, 500, 213);
    for (auto* combo : {ComboBox_ORV_NameBalken, ComboBox_ORV_Filter}) {
        combo->Font().SetName(u"Tahoma");
        combo->Font().SetHeight(-12);
    }
    ComboBox_ORV_NameBalken->SetImages(&PngImageList_16);

    ComboBox_ORV_NameBalken->OnChange = [this](toolkit::TComponent*) {
        // The name-bar change runs without a TViewWork count, unlike the filter and view-button
        // handlers.
        views_->ComboBox_ORV_NameBalkenChange();
    };
    ComboBox_ORV_Filter->OnChange = [this](toolkit::TComponent*) {
        TViewWork work(viewWork_);
        views_->ComboBox_ORV_FilterChange();
    };
    ComboBox_ORV_Filter->OnKeyPress = [this](toolkit::TComponent*, char16_t& key) {
        TViewWork work(viewWork_);
        views_->ComboBox_ORV_FilterKeyPress(key);
        // Enter is cleared only after the views have seen it.
        if (key == 13) key = 0;  // no beep
    };
    PellButton_Folders->OnClick = [this](toolkit::TComponent*) {
        TViewWork work(viewWork_);
        views_->AdvGlowButton_FoldersClick();
    };
    PellButton_Files->OnClick = [this](toolkit::TComponent*) {
        TViewWork work(viewWork_);
        views_->AdvGlowButton_FilesClick();
    };
    PellButton_Formats->OnClick = [this](toolkit::TComponent*) {
        TViewWork work(viewWork_);
        views_->AdvGlowButton_FormatsClick();
    };
    PellButton_Analyse->OnClick = [this](toolkit::TComponent*) { AdvToolBarButton_AnalyseClick(); };
    PellButton_Options->OnClick = [this](toolkit::TComponent*) { AdvGlowButton_OptionsClick(); };
    PellButton_MainMenu->OnClick = [this](toolkit::TComponent*) { AdvGlowButton_MainmenuClick(); };
    JvDirectoryListBox1->Folders().OnChange = [this](toolkit::TComponent*) {
        JvDirectoryListBox1Change();
    };
    AdvSplitter1->OnMoved = [this](toolkit::TComponent*) {
        LayoutControls();
        FormResize();
    };
    VirtualDrawTree_ORV_KT16->OnDblClick = [this](toolkit::TVirtualDrawTree&) {
        VirtualDrawTree_ORV_KT16DblClick();
    };
    AdvPopupMenu_ORV->OnPopup = [this](toolkit::TComponent*) { AdvPopupMenu_ORVPopup(); };
    VirtualDrawTree_ORV_KT16->OnChange = [this](toolkit::TVirtualDrawTree&) {
        UpdateTreemapSelection();
    };
    CheckBox_ORV_Treemap->OnClick = [this](toolkit::TComponent*) { CheckBox_ORV_TreemapClick(); };
    Splitter_ORV_Treemap->OnResizeControl = [this](int listHeight) {
        RECT r{};
        GetClientRect(Panel_Rechts->Handle(), &r);
        // The list's new height is turned into a treemap height: a panel of 500, a list of 300 and
        // a splitter of 4 give 196.
        treemapHeight_ = r.bottom - listHeight - Splitter_ORV_Treemap->Width();
        LayoutControls();
    };
    Treemap_ORV->OnRender = [this](int width, int height) {
        // Redrawn only when marked dirty or when the pane's size differs from the picture's.
        if (treemapDirty_ || width != treemapView_.Width() || height != treemapView_.Height()) {
            RefreshTreemap();
        }
    };
    Treemap_ORV->OnClick = [this](int x, int y) { Treemap_ORVClick(x, y); };
    Treemap_ORV->OnDblClick = [this](int x, int y) { Treemap_ORVDblClick(x, y); };
    Treemap_ORV->OnHover = [this](int x, int y) { Treemap_ORVHover(x, y); };
    Treemap_ORV->OnLeave = [this] { Treemap_ORVLeave(); };
    PopUp_OpenFile->OnClick = [this](toolkit::TComponent*) {
        analysis::PopUp_OpenFileClick(*VirtualDrawTree_ORV_KT16);
    };
    PopUp_ShowFolder->OnClick = [this](toolkit::TComponent*) {
        analysis::PopUp_ShowFolderClick(*VirtualDrawTree_ORV_KT16);
    };
    PopUp_OpenFolder->OnClick = [this](toolkit::TComponent*) {
        analysis::PopUp_OpenFolderClick(*VirtualDrawTree_ORV_KT16);
    };
    PopUp_FileWiper->OnClick = [](toolkit::TComponent*) { analysis::PopUp_FileWiperClick(); };
    PopUp_Delete->OnClick = [this](toolkit::TComponent*) { PopUp_DeleteClick(); };
    PellThreadTimer_ContextCheck->OnTimer = [this](toolkit::TComponent*) {
        PellThreadTimer_ContextCheckTimer();
    };

    // FormCreate needs the windows to exist; the key hooks follow it and also cover the filter
    // box's edit child, which receives the typed keys rather than the combo box.
    FormCreate();
    LayoutControls();
    for (HWND window : FocusOrder()) HookKeys(window);
    HookKeys(ComboBox_ORV_Filter->EditHandle());
    return true;
}

void TForm_ORV::LayoutControls() {
    // Nothing is placed before the page has a handle or while its client area is empty; place
    // clamps negative sizes to 0.
    if (!HandleAllocated()) return;
    const int w = ClientWidth();
    const int h = ClientHeight();
    if (w <= 0 || h <= 0) return;
    auto place = [](HWND window, int x, int y, int cw, int ch) {
        if (window != nullptr) {
            SetWindowPos(window, nullptr, x, y, cw < 0 ? 0 : cw, ch < 0 ? 0 : ch,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    };

    // Tool bar: the view buttons at the left, the boxes at the right.
    place(Panel_Oben->Handle(), 0, 0, w, kBarHeight);
    int x = 12;
    for (auto* b : {PellButton_Folders, PellButton_Files, PellButton_Formats}) {
        b->SetBounds(x, kButtonTop, 104, kButtonHeight);
        x += 112;
    }
    // Laid out from the right: at a width of 900 the filter starts at 718, its label at 652, the
    // name-bar box at 500 and its label at 354; the progress bar then runs from 354 to 888.
    const int filterLeft = w - 12 - 170;
    place(ComboBox_ORV_Filter->Handle(), filterLeft, 17, 170, 22);
    Label_ORV_FilterDESC->SetBounds(filterLeft - 66, 21, 60, 16);
    const int barLeft = filterLeft - 66 - 12 - 140;
    place(ComboBox_ORV_NameBalken->Handle(), barLeft, 17, 140, 22);
    Label_ORV_NameBalkenDESC->SetBounds(barLeft - 146, 21, 140, 16);
    place(ProgressBar_Auswertung->Handle(), barLeft - 146, 46, w - 12 - (barLeft - 146), 6);
    ProgressBar_Auswertung->SetClientSize(w - 12 - (barLeft - 146), 6);
    Shape2->SetBounds(0, kBarHeight - 1, w, 1);

    // Command bar and status area at the bottom.
    place(Panel_Unten->Handle(), 0, h - kBarHeight, w, kBarHeight);
    Shape1->SetBounds(0, 0, w, 1);
    PellButton_MainMenu->SetBounds(12, kButtonTop, 40, kButtonHeight);
    // The toggle moves right to make room when the main-menu button is shown.
    CheckBox_ORV_Treemap->SetBounds(PellButton_MainMenu->Visible() ? 64 : 16, 19, 200, 20);
    // The analysis button ends 28 pixels from the right edge, and the options button stands 10
    // pixels to its left.
    PellButton_Analyse->SetBounds(w - 28 - 130, kButtonTop, 130, kButtonHeight);
    PellButton_Options->SetBounds(w - 28 - 130 - 10 - 110, kButtonTop, 110, kButtonHeight);
    if (Image_SizeGrip_Page != nullptr) {
        Image_SizeGrip_Page->SetBounds(w - Image_SizeGrip_Page->Width() - 2,
                                       kBarHeight - Image_SizeGrip_Page->Height() - 2,
                                       Image_SizeGrip_Page->Width(), Image_SizeGrip_Page->Height());
    }
    // The info bar sits directly above the bottom bar.
    const int infoTop = h - kBarHeight - kInfoBarHeight;
    place(AdvSmoothPanel_InfoBar->Handle(), 0, infoTop, w, kInfoBarHeight);
    Shape3->SetBounds(0, 0, w, 1);
    Image_InfoBar->SetBounds(12, 12, 48, 48);
    HTMLabel_Status->SetBounds(72, 2, w - 72 - 12, kInfoBarHeight - 4);
    place(ProgressBar1->Handle(), 72, 50, w - 72 - 24, 12);
    ProgressBar1->SetClientSize(w - 72 - 24, 12);

    // The folder list, the splitter and the result list between them.
    const int midHeight = infoTop - kBarHeight;
    int listWidth =
        AdvSplitter1->ControlWidth() > 0 ? AdvSplitter1->ControlWidth() : kFolderListWidth;
    // The folder list keeps the splitter's width, or kFolderListWidth by default, but leaves at
    // least 60 pixels to its right and is never narrower than 30: at a width of 200 a list of 250
    // shrinks to 140.
    if (listWidth > w - 60) listWidth = w - 60 > 30 ? w - 60 : 30;
    place(JvDirectoryListBox1->Handle(), 0, kBarHeight, listWidth, midHeight);
    AdvSplitter1->Realign();
    const int rightLeft =
        WindowShown(JvDirectoryListBox1->Handle()) ? listWidth + AdvSplitter1->Width() : 0;
    place(Panel_Rechts->Handle(), rightLeft, kBarHeight, w - rightLeft, midHeight);
    // In the structure view the treemap takes the lower part, below a splitter of its own.
    CheckBox_ORV_Treemap->SetVisible(WindowShown(JvDirectoryListBox1->Handle()));
    const bool treemap = TreemapShown();
    int listHeight = midHeight;
    if (treemap) {
        const int splitter = Splitter_ORV_Treemap->Width();
        // By default the treemap takes two fifths: a middle height of 500 with a splitter of 4
        // gives a pane of 200 and a list of 296; in a very short middle area the pane keeps 30 and
        // the list can drop to 0.
        const int wanted = treemapHeight_ > 0 ? treemapHeight_ : midHeight * 2 / 5;
        const int paneHeight = std::clamp(wanted, kTreemapMinHeight,
                                          std::max(kTreemapMinHeight, midHeight - splitter - 30));
        listHeight = std::max(0, midHeight - paneHeight - splitter);
        Splitter_ORV_Treemap->Place(0, listHeight, w - rightLeft, midHeight);
        place(Treemap_ORV->Handle(), 0, listHeight + splitter, w - rightLeft,
              midHeight - listHeight - splitter);
    }
    ShowWindowOf(Splitter_ORV_Treemap->Handle(), treemap);
    ShowWindowOf(Treemap_ORV->Handle(), treemap);
    place(VirtualDrawTree_ORV_KT16->Handle(), 0, 0, w - rightLeft, listHeight);

    place(Panel_NothingDoneYet->Handle(), w / 2 - 500 / 2, h / 2 - 213 / 2, 500, 213);
    Image_NothingDoneYet->SetBounds(250 - 32, 30, 64, 64);
    HTMLabel_NothingDoneYet_KT15->SetBounds(10, 110, 480, 60);
    InvalidateRect(Handle(), nullptr, FALSE);
    // Redrawn after placing, so a dirty treemap is drawn at the pane's new size.
    if (treemap && treemapDirty_) RefreshTreemap();
}

void TForm_ORV::FormCreate() {
    // 1: the views hold RETURN_PRESSED, READING_SETTINGS_NOW and Current_RootNode.
    ONSHOW_DONE = false;
    // 2
    lang::LOAD_TRANSLATION_TO_FORM(ProgramFolder + u"\\translation", lang::CurrentLanguageFile,
                                   *this);
    // The treemap toggle as stored; absent means shown.
    TTreemapToggleValue toggle(*CheckBox_ORV_Treemap);
    // Restored before anything lays out or draws the treemap, which depends on this box.
    CheckBoxFromRegistry(RegRoot::LocalMachine, settings::kOptionsKey, toggle);
    // 3
    skin::TToolTips* tips = main_ != nullptr ? main_->ToolTips : nullptr;
    skin::win32::ApplySkinToButtonsOnPanel(*Panel_Unten, tips);
    skin::win32::ApplySkinToButtonsOnPanel(*Panel_Oben, tips);
    skin::win32::ApplySkinToInfoBar(*AdvSmoothPanel_InfoBar);
    // Without a main window the size grip stays null, which LayoutControls checks for.
    Image_SizeGrip_Page = skin::win32::CloneImageToCorner(
        Panel_Unten, main_ != nullptr ? main_->Image_SizeGrip : nullptr);
    AdvPopupMenu_ORV->MenuStyler = SharedMenuStyler();
    // The keys that do what these items do, in the menu's key column.
    PopUp_OpenFile->ShortCutText = lang::Msg(u"MESSAGE_ORV_KEY_ENTER");
    PopUp_Delete->ShortCutText = lang::Msg(u"MESSAGE_ORV_KEY_DELETE");
    // 4
    const skin::TStripeSkinner* stripe = main_ != nullptr ? main_->Stripe() : nullptr;
    if (stripe != nullptr) {
        // Without a stripe the image list stays empty and both pictures stay blank.
        for (int cell : kImageCells) stripe->AddOneToImageList(PngImageList_16, cell, false, 1.0f);
        stripe->CopyToPicture(48, Image_InfoBar->Picture(), kInfoCell, false, 1.0f);
        stripe->CopyToPicture(64, Image_NothingDoneYet->Picture(), kInfoCell, false, 1.0f);
    } else {
        Log(u"KT16: no stripe, the page has no pictures");
    }
    // 5
    Orvella = std::make_unique<analysis::TOrvella>(&fullTree_);
    listImages_ = std::make_unique<TListImages>(PngImageList_16);
    Orvella->PNGImageList = listImages_.get();
    iconCache_ = std::make_unique<analysis::TShellIconCache>();
    Orvella->IconCache = iconCache_.get();
    views_ = std::make_unique<analysis::TResultViews>(*Orvella, *VirtualDrawTree_ORV_KT16, *this);
    auto& grid = *VirtualDrawTree_ORV_KT16;
    // Each callback works on g.Tree(), the tree of the grid that calls it, not on a fixed tree.
    grid.OnCompareNodes = [this](toolkit::TVirtualDrawTree& g, NodeId a, NodeId b, int column) {
        return Orvella->DefaultEvent_CompareNodes(*g.Tree(), a, b, column);
    };
    grid.OnMakeComparer = [this](toolkit::TVirtualDrawTree& g, int column) {
        return Orvella->DefaultEvent_MakeComparer(*g.Tree(), column);
    };
    grid.OnMakeSortKeys = [this](toolkit::TVirtualDrawTree& g, int column) {
        return Orvella->DefaultEvent_MakeSortKeys(*g.Tree(), column);
    };
    grid.OnDrawNode = [this](toolkit::TVirtualDrawTree& g, toolkit::TPaintInfo& info) {
        Orvella->DefaultEvent_DrawNode(*g.Tree(), info);
    };
    grid.OnHeaderClick = &analysis::TVTree_DefaultEvents::OnHeaderClick;
    // A double click on the header does the same as a single click.
    grid.OnHeaderDblClick = &analysis::TVTree_DefaultEvents::OnHeaderClick;
    progressLink_ = std::make_unique<TProgressLink>(*ProgressBar1);
    // 6: in front of everything, centred (LayoutControls keeps it there).
    SetWindowPos(Panel_NothingDoneYet->Handle(), HWND_TOP, ClientWidth() / 2 - 500 / 2,
                 ClientHeight() / 2 - 213 / 2, 500, 213, SWP_NOACTIVATE);
    // 7
    views_->READING_SETTINGS_NOW = true;
    ComboBox_ORV_NameBalken->Clear();
    ComboBox_ORV_NameBalken->Add(lang::Msg(u"MESSAGE_ORV_BALKEN_NONE"), 2);
    ComboBox_ORV_NameBalken->Add(lang::Msg(u"MESSAGE_ORV_BALKEN_ABSOLUT"), 1);
    ComboBox_ORV_NameBalken->Add(lang::Msg(u"MESSAGE_ORV_BALKEN_RELATIVE"), 5);
    ComboBox_ORV_NameBalken->SetItemIndex(0);
    // The stored flag is the item index (0 here), not the image number passed to Add.
    Orvella->FLAG_NAMEBALKEN = ComboBox_ORV_NameBalken->ItemIndex();
    FillFilterBox();
    views_->READING_SETTINGS_NOW = false;
    // 8
    ShowWindowOf(Panel_Rechts->Handle(), false);
    ShowWindowOf(JvDirectoryListBox1->Handle(), false);
    ShowWindowOf(AdvSplitter1->Handle(), false);
    EnableWindowOf(ComboBox_ORV_NameBalken->Handle(), true);
    EnableWindowOf(ComboBox_ORV_Filter->Handle(), true);
    SetStatus(lang::Msg(u"MESSAGEHTML_ORV_STATUS_WELCOME"));
    PellButton_Folders->SetEnabled(false);
    PellButton_Files->SetEnabled(false);
    PellButton_Formats->SetEnabled(false);
    analysis::TViewLayout boxes;
    // The folder button was disabled just above, so both boxes are shown.
    boxes.NameBarShown = boxes.FilterShown = !PellButton_Folders->Enabled();
    SetBoxesVisible(boxes);
    ProcessMessages();
}

void TForm_ORV::FillFilterBox() {
    ComboBox_ORV_Filter->Clear();
    // The items depend on the format settings: those of the options dialog when one exists, the
    // defaults otherwise.
    for (const auto& text : analysis::FilterBoxItems(FormatSettings())) {
        ComboBox_ORV_Filter->Add(text);
    }
    ComboBox_ORV_Filter->SetItemIndex(0);
}

void TForm_ORV::FormShow() {
    // Only the first show fills the drive box and starts the timer.
    if (ONSHOW_DONE) return;
    ONSHOW_DONE = true;
    DriveComboBoxEx1->Refresh();
    for (int i = 0; i < DriveComboBoxEx1->Count();) {
        const char16_t letter = DriveComboBoxEx1->Text(i).empty()
                                    ? DriveComboBoxEx1->Entry(i).Letter
                                    : DriveComboBoxEx1->Text(i)[0];
        std::u16string root = UpperAscii(std::u16string(1, letter)) + u":\\";
        const uint32_t type = platform::Sys().DriveType(root);
        // Floppy A:, network, CD-ROM and RAM drives, and any drive whose size cannot be read, are
        // removed; each removal restarts the scan at index 0.
        if (root == u"A:\\" || type == platform::kDriveRemote || type == platform::kDriveCdRom ||
            type == platform::kDriveRamDisk || GetDriveTotalBytes(root) <= 0) {
            Log(u"KT16: drive not listed: " + root);
            DriveComboBoxEx1->Delete(i);
            i = 0;
            continue;
        }
        ++i;
    }
    DriveComboBoxEx1->SetItemIndex(0);
    PellThreadTimer_ContextCheck->SetEnabled(true);
}

void TForm_ORV::PellThreadTimer_ContextCheckTimer() {
    // Disabled at once, so this runs only once per FormShow.
    PellThreadTimer_ContextCheck->SetEnabled(false);
    if (closed_) return;
    if (!ClosingRequested) {
        if (main_ != nullptr) main_->INIT_INTERNETMENU();
    } else {
        platform::Sys().PostQuit(0);
        return;
    }
    // Without arguments the analysis starts at once; with "-CONTEXTDL X" drive X is selected and
    // the analysis starts; any other first argument starts nothing.
    if (CommandLineArgs.empty()) {
        PellButton_Analyse->Click();
        return;
    }
    if (UpperAscii(CommandLineArgs[0]) == u"-CONTEXTDL") {
        const std::u16string second =
            CommandLineArgs.size() > 1 ? UpperAscii(CommandLineArgs[1]) : std::u16string();
        if (!second.empty()) {
            // A drive that is not listed is only logged, and the analysis still starts on whatever
            // drive the box shows.
            if (!DriveComboBoxEx1->SetDrive(second[0])) {
                Log(u"KT16: -CONTEXTDL drive not listed: " + second.substr(0, 1));
            }
            ProcessMessages();
            PellButton_Analyse->Click();
        }
    }
}

void TForm_ORV::AdvToolBarButton_AnalyseClick() {
    // 1
    if (ClosingRequested) {
        platform::Sys().PostQuit(0);
        return;
    }
    if (views_->Busy()) return;
    // 2, 3
    LastDriveDialogLabel = lang::Msg(u"MESSAGEHTML_ORV_SELECTDRIVE");
    char16_t letter = 0;
    const HWND owner = main_ != nullptr ? main_->Handle() : Handle();
    const bool ok = AskForAnalysisDrive(owner, *DriveComboBoxEx1, LastDriveDialogLabel, letter);
    // A cancelled dialog, or a page closed while the dialog was open, stops here.
    if (!ok || closed_) return;
    // 4
    if (letter != 0) DriveComboBoxEx1->SetDrive(letter);
    const std::u16string root =
        letter != 0 ? std::u16string(1, letter) + u":\\" : DriveComboBoxEx1->Text().substr(0, 3);
    if (GetDriveTotalBytes(root) <= 0) {
        const std::u16string& text = lang::Msg(u"MESSAGE_ORV_NO_MEDIA_IN_DRIVE");
        if (main_ != nullptr) {
            main_->Show_Warning(text);
        } else {
            Log(u"KT16: " + text);
        }
        return;
    }
    // 5
    if (TOptionsForPage* options = LivingOptionsDialog()) options->LOAD_OPTIONS(false);
    // 6
    ShowWindowOf(Panel_NothingDoneYet->Handle(), false);
    ScanAbortRequested = false;
    SetStatus(lang::Msg(u"MESSAGEHTML_ORV_STATUS_SCANNING") + u"<br> <br> ");
    // 7
    SetFolderListVisible(false);
    ShowWindowOf(Panel_Rechts->Handle(), false);
    PellButton_Analyse->SetEnabled(false);
    EnableWindowOf(DriveComboBoxEx1->Handle(), false);
    EnableWindowOf(JvDirectoryListBox1->Handle(), false);
    ProgressBar1->SetPosition(0);
    ProgressBar1->SetVisible(true);
    VirtualDrawTree_ORV_KT16->ClearSelection();
    // The visible rows and the treemap are emptied before DO_Drive rewrites fullTree_, so nothing
    // keeps showing or pointing at old rows.
    visibleTree_.Clear();
    ClearTreemap();
    PellButton_Folders->SetEnabled(false);
    PellButton_Files->SetEnabled(false);
    PellButton_Formats->SetEnabled(false);
    EnableWindowOf(ComboBox_ORV_NameBalken->Handle(), false);
    EnableWindowOf(ComboBox_ORV_Filter->Handle(), false);
    ProcessMessages();
    // 8
    Orvella->ProgressBar = progressLink_.get();
    const std::u16string path = root;
    // 9
    Orvella->CURRENT_FILTER.clear();
    Orvella->CURRENT_FILTER_TOTALFILESIZE = 0;
    views_->READING_SETTINGS_NOW = true;
    SelectFirstFilterItem();
    views_->READING_SETTINGS_NOW = false;
    // 10
    if (main_ != nullptr) main_->EnableDisable_Modulwechsel(false);
    ProcessMessages();
    views_->Current_RootNode = kNoNode;
    Orvella->Current_RootNode = kNoNode;
    Orvella->DO_Drive(UpperAscii(path));
    // Set even for an incomplete or stopped scan; the status text and the treemap depend on it.
    analysisRan_ = true;
    if (main_ != nullptr) main_->EnableDisable_Modulwechsel(true);
    // A close asked for during the scan is posted again now; it must find this handler gone.
    if (ClosingRequested) return;
    ProcessMessages();
    platform::Sys().TrimWorkingSet();
    // The page or the whole program may have been closed while the scan pumped messages.
    if (closed_ || ClosingRequested || !HandleAllocated()) return;
    // 11
    PellButton_Folders->SetEnabled(true);
    PellButton_Files->SetEnabled(true);
    PellButton_Formats->SetEnabled(true);
    EnableWindowOf(ComboBox_ORV_NameBalken->Handle(), true);
    EnableWindowOf(ComboBox_ORV_Filter->Handle(), true);
    PellButton_Folders->SetVisible(true);
    PellButton_Files->SetVisible(true);
    PellButton_Formats->SetVisible(true);
    SetFolderListVisible(true);
    ShowWindowOf(Panel_Rechts->Handle(), true);
    LayoutControls();
    ProcessMessages();
    if (closed_ || ClosingRequested) return;
    // 12
    JvDirectoryListBox1->Folders().SetDrive(path[0]);
    JvDirectoryListBox1->SetDirectory(path.substr(0, 3));
    // 13
    PellButton_Analyse->SetEnabled(true);
    EnableWindowOf(DriveComboBoxEx1->Handle(), true);
    EnableWindowOf(JvDirectoryListBox1->Handle(), true);
    ProgressBar1->SetVisible(false);
    ProcessMessages();
    if (closed_ || ClosingRequested) return;
    if (main_ != nullptr) main_->BringToFront();
    // Shows the new results in the structure view.
    PellButton_Folders->Click();
    // The results are shown first, so the warning stands in front of what it is about.
    if (Orvella->Incomplete && !closed_ && !ClosingRequested) {
        const std::u16string& text = lang::Msg(u"MESSAGE_ORV_SCAN_INCOMPLETE");
        if (main_ != nullptr) {
            main_->Show_Warning(text);
        } else {
            Log(u"KT16: " + text);
        }
    }
}

void TForm_ORV::JvDirectoryListBox1Change() {
    // Ignored until the views exist and while they are busy.
    if (views_ == nullptr || views_->Busy()) return;
    views_->JvDirectoryListBox1Change(JvDirectoryListBox1->Directory());
    RefreshTreemap();
    FormResize();
}

void TForm_ORV::VirtualDrawTree_ORV_KT16DblClick() {
    const NodeId first = VirtualDrawTree_ORV_KT16->GetFirstSelected();
    // Only a selected folder row is opened in the folder list; file rows and an empty selection do
    // nothing.
    if (first == kNoNode || !visibleTree_.IsFolder(first)) return;
    SetFolderListDirectory(visibleTree_.FullPath(first));
}

void TForm_ORV::FormResize() {
    if (views_ == nullptr) return;
    // 1
    analysis::Fit_Columns(VirtualDrawTree_ORV_KT16, {0});
    ProcessMessages();
    // 2
    if (!ProgressBar1->Visible() && !ProgressBar_Auswertung->Visible() &&
        PellButton_Folders->Visible()) {
        // A scan that could not read everything says so wherever its figures are shown.
        std::u16string status = lang::Msg(Orvella->Incomplete ? u"MESSAGEHTML_ORV_STATUS_INCOMPLETE"
                                                              : u"MESSAGEHTML_ORV_STATUS_DONE");
        uint32_t count = 0;
        int64_t bytes = 0;
        // With the "all" filter the engine's totals are shown; otherwise the number of visible
        // rows and the filtered size: %1 is that count, %2 the drive's file count and %3 the size
        // text.
        if (ComboBox_ORV_Filter->Text() == lang::Msg(u"MESSAGE_ORV_FILTER_ALL")) {
            count = Orvella->TotalFiles;
            bytes = Orvella->TotalSize;
        } else {
            count = visibleTree_.NodeCount();
            bytes = Orvella->CURRENT_FILTER_TOTALFILESIZE;
        }
        ReplaceFirst(status, u"%1", ToDecimalUnsigned(count));
        ReplaceFirst(status, u"%2", ToDecimalUnsigned(Orvella->TotalFiles));
        ReplaceFirst(status, u"%3", analysis::StatusSizeText(bytes));
        // Until a scan has run the welcome text stays.
        if (analysisRan_) SetStatus(status);
    }
    // 3
    if (ProgressBar_Auswertung->Visible() && WindowShown(Panel_Rechts->Handle())) {
        SetStatus(lang::Msg(u"MESSAGEHTML_ORV_STATUS_FILTERING"));
    }
    // 4
    ProcessMessages();
}

void TForm_ORV::AdvGlowButton_OptionsClick() {
    if (main_ == nullptr) return;
    // The callback is registered before the main window's options item runs, so OnOptionsChanged
    // follows a change made there.
    main_->CurrentModuleForm_OnOptionsChanged = [this] { OnOptionsChanged(); };
    if (main_->MenuItem_Options != nullptr && main_->MenuItem_Options->OnClick) {
        main_->MenuItem_Options->OnClick(main_->MenuItem_Options);
    }
}

void TForm_ORV::AdvGlowButton_MainmenuClick() {
    if (main_ != nullptr) main_->ShowMainmenu();
}

void TForm_ORV::OnOptionsChanged() {
    // The group lists, and so the treemap's colours, may have changed.
    RefreshTreemap();
    FormResize();
    ProcessMessages();
}

void TForm_ORV::AdvPopupMenu_ORVPopup() {
    // The same rules decide the menu items here and the keys in RunListKey.
    const analysis::TPopupEnabling e = analysis::AdvPopupMenu_ORVPopup(*VirtualDrawTree_ORV_KT16);
    PopUp_OpenFile->Enabled = e.PopUp_OpenFile;
    PopUp_ShowFolder->Enabled = e.PopUp_ShowFolder;
    PopUp_OpenFolder->Enabled = e.PopUp_OpenFolder;
    PopUp_FileWiper->Enabled = e.PopUp_FileWiper;
    PopUp_Delete->Enabled = e.PopUp_Delete;
}

void TForm_ORV::PopUp_DeleteClick() {
    if (views_->Busy()) return;
    // AskDelete can replace the question; without it a message box owned by the page asks.
    analysis::TAskYesNo ask = AskDelete;
    if (!ask) {
        const HWND owner = Handle();
        ask = [owner](std::u16string_view text, std::u16string_view caption, uint32_t flags) {
            return MessageBoxExW(owner, Wide(text).c_str(), Wide(caption).c_str(), flags, 0);
        };
    }
    // The treemap refers to rows that may go; the refill draws it anew.
    ClearTreemap();
    const analysis::TDeleteResult r = analysis::PopUp_DeleteClick(*views_, ask, Handle());
    if (treemapDirty_) RefreshTreemap();
    if (r.Confirmed) {
        Log(u"KT16: deleted " + ToDecimalUnsigned(r.Moved) + u", kept " +
            ToDecimalUnsigned(r.Kept) + u", rows removed " + ToDecimalUnsigned(r.Removed) +
            (r.Cancelled ? u", cancelled" : u""));
        // A recycled folder must leave the folder list too: reading the same directory
        // again refreshes its sub-folders.
        if (r.Removed > 0) {
            toolkit::TFolderList& folders = JvDirectoryListBox1->Folders();
            const std::u16string current = folders.Directory();
            // Setting the same directory again rereads its sub-folders.
            if (!current.empty()) folders.SetDirectory(current);
        }
    }
    FormResize();
    // Whatever is still there is named once, after the lists show what is left.
    const std::u16string warning = analysis::DeleteKeptWarning(r);
    if (!warning.empty()) {
        if (main_ != nullptr) {
            main_->Show_Warning(warning);
        } else {
            Log(u"KT16: " + warning);
        }
    }
}

void TForm_ORV::FormClose() {
    // Runs at most once; the destructor calls it as well.
    if (closed_) return;
    closed_ = true;
    // A scan still pumping messages stops at its next look at the flag.
    ScanAbortRequested = true;
    PellThreadTimer_ContextCheck->SetEnabled(false);
    VirtualDrawTree_ORV_KT16->ClearSelection();
    ClearTreemap();
    fullTree_.Clear();
    visibleTree_.Clear();
    if (Orvella != nullptr) Orvella->ProgressBar = nullptr;
    Orvella.reset();
    platform::Sys().TrimWorkingSet();
}

bool TForm_ORV::HandlePanelMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_COMMAND &&
        toolkit::win32::TButtonControl::DispatchButtonCommand(wParam, lParam)) {
        result = 0;
        return true;
    }
    if ((message == WM_CTLCOLORBTN || message == WM_CTLCOLORSTATIC) &&
        reinterpret_cast<HWND>(lParam) == CheckBox_ORV_Treemap->Handle()) {
        // The toggle sits on the command bar's colour.
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, kBarColor);
        SetDCBrushColor(dc, kBarColor);
        result = reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
        return true;
    }
    if (message == WM_MEASUREITEM || message == WM_DRAWITEM) {
        if (toolkit::win32::TPopupMenu::HandleOwnerDraw(message, wParam, lParam)) {
            result = TRUE;
            return true;
        }
        return false;
    }
    if (message == WM_CONTEXTMENU &&
        reinterpret_cast<HWND>(wParam) == VirtualDrawTree_ORV_KT16->Handle()) {
        int x = GET_X_LPARAM(lParam);
        int y = GET_Y_LPARAM(lParam);
        // An lParam of -1 means the menu was asked for from the keyboard; while keys are blocked
        // the request is swallowed.
        if (lParam == -1) {
            // From the keyboard: at the first selected row, not where the mouse happens to be.
            result = 0;
            if (KeysBlocked()) return true;
            const POINT p = KeyMenuPoint();
            x = p.x;
            y = p.y;
        }
        AdvPopupMenu_ORV->Popup(Panel_Rechts->Handle(), x, y);
        result = 0;
        return true;
    }
    // Everything else is left to the panel's default handling.
    return false;
}

// ---- The treemap pane ----

bool TForm_ORV::TreemapShown() const {
    // Shown only after a scan, with the toggle on and in the structure view, where both the folder
    // list and the right panel are visible.
    return analysisRan_ && CheckBox_ORV_Treemap->Checked() &&
           WindowShown(JvDirectoryListBox1->Handle()) && WindowShown(Panel_Rechts->Handle());
}

void TForm_ORV::RefreshTreemap() {
    if (views_ == nullptr || closed_) return;
    // A hidden treemap is cleared, not kept, and is drawn anew when shown.
    if (!TreemapShown()) {
        // Drawn when it is shown again; until then nothing of the tree is kept.
        ClearTreemap();
        return;
    }
    treemapDirty_ = false;
    // Drawn from fullTree_ for the folder the views show, at the pane's client size, and then
    // overlaid with the current selection.
    treemapView_.Refresh(fullTree_, views_->Current_RootNode, Treemap_ORV->ClientWidth(),
                         Treemap_ORV->ClientHeight(), FormatSettings());
    treemapView_.SetSelection(SelectedRowKeys());
    Treemap_ORV->SetPicture(treemapView_.Pixels(), treemapView_.Width(), treemapView_.Height());
}

void TForm_ORV::ClearTreemap() {
    // Marked dirty so the next render or layout draws it again; hovering_ is dropped so a later
    // leave does not restore an old status.
    treemapDirty_ = true;
    treemapView_.Clear();
    // The status is written anew by whoever changes the rows.
    hovering_ = false;
    if (Treemap_ORV != nullptr) Treemap_ORV->SetPicture({}, 0, 0);
}

std::vector<analysis::TTreemapRowKey> TForm_ORV::SelectedRowKeys() {
    std::vector<analysis::TTreemapRowKey> keys;
    for (NodeId n : VirtualDrawTree_ORV_KT16->SelectedNodes()) {
        // Keyed by path, size and kind rather than NodeId, because the grid's rows live in
        // visibleTree_ while the treemap is drawn from fullTree_.
        keys.push_back({visibleTree_.FullPath(n), visibleTree_.Size(n), visibleTree_.IsFolder(n)});
    }
    return keys;
}

void TForm_ORV::UpdateTreemapSelection() {
    // Nothing to mark while the picture is dirty or hidden; the next refresh applies the
    // selection.
    if (treemapDirty_ || !TreemapShown()) return;
    treemapView_.SetSelection(SelectedRowKeys());
    Treemap_ORV->SetPicture(treemapView_.Pixels(), treemapView_.Width(), treemapView_.Height());
}

bool TForm_ORV::SelectListedRow(std::u16string_view path, bool isFolder) {
    // Only the top-level rows of visibleTree_ are searched, for the same kind and the exact path;
    // the match becomes the only selected row and is scrolled into view.
    for (NodeId n = visibleTree_.GetFirst(); n != kNoNode; n = visibleTree_.NextSibling(n)) {
        if (visibleTree_.IsFolder(n) != isFolder || visibleTree_.FullPath(n) != path) continue;
        auto& grid = *VirtualDrawTree_ORV_KT16;
        grid.ClearSelection();
        grid.SetSelected(n, true);
        grid.SetFocusedNode(n);
        grid.ScrollIntoView(n, true);
        return true;
    }
    return false;
}

void TForm_ORV::CheckBox_ORV_TreemapClick() {
    TTreemapToggleValue toggle(*CheckBox_ORV_Treemap);
    // Stored at every click, so the next start restores the same state.
    CheckBoxToRegistry(RegRoot::LocalMachine, settings::kOptionsKey, toggle);
    if (!CheckBox_ORV_Treemap->Checked()) ClearTreemap();
    LayoutControls();
    FormResize();
}

void TForm_ORV::Treemap_ORVClick(int x, int y) {
    if (views_ == nullptr || views_->Busy()) return;
    const analysis::TTreemapTarget t = treemapView_.At(x, y);
    if (t.Row == kNoNode) return;
    const std::u16string path = fullTree_.FullPath(t.Row);
    const bool isFolder = fullTree_.IsFolder(t.Row);
    // A row that the list already shows is just selected; one without a holder folder does nothing
    // more.
    if (SelectListedRow(path, isFolder) || t.Holder == kNoNode) return;
    // The row lies deeper: its folder is opened, unless this was the first half of a double
    // click, which opens the subfolder instead.
    const std::u16string holder = fullTree_.FullPath(t.Holder);
    // Runs later, so the paths are captured by value and closed_ and Busy are checked again.
    Treemap_ORV->RunUnlessDoubleClick([this, holder, path, isFolder] {
        if (closed_ || views_->Busy()) return;
        SetFolderListDirectory(holder);
        SelectListedRow(path, isFolder);
    });
}

void TForm_ORV::Treemap_ORVDblClick(int x, int y) {
    if (views_ == nullptr || views_->Busy()) return;
    const analysis::TTreemapTarget t = treemapView_.At(x, y);
    // Only a point with a subfolder opens anything.
    if (t.Subfolder == kNoNode) return;
    SetFolderListDirectory(fullTree_.FullPath(t.Subfolder));
}

void TForm_ORV::Treemap_ORVHover(int x, int y) {
    const std::u16string text = treemapView_.HoverText(x, y);
    if (text.empty()) {
        Treemap_ORVLeave();
        return;
    }
    // The status before the hover is saved only when a hover starts, so moving between cells keeps
    // the first saved text.
    if (!hovering_) {
        statusBeforeHover_ = HTMLabel_Status->HTMLText();
        hovering_ = true;
    }
    // Written only when the text changes, which avoids a redraw at every mouse move.
    if (HTMLabel_Status->HTMLText() != text) SetStatus(text);
}

void TForm_ORV::Treemap_ORVLeave() {
    if (!hovering_) return;
    hovering_ = false;
    SetStatus(statusBeforeHover_);
}

// ---- Keys ----

bool TForm_ORV::KeysBlocked() const {
    // Like the buttons: the analysis button is off and its progress shown while a scan runs.
    return closed_ || views_ == nullptr || viewWork_ > 0 || views_->Busy() ||
           !PellButton_Analyse->Enabled() || ProgressBar1->Visible();
}

void TForm_ORV::HookKeys(HWND window) {
    if (window == nullptr) return;
    // The page is passed as the subclass data; only windows that were hooked successfully are
    // remembered for UnhookKeys.
    if (SetWindowSubclass(window, &TForm_ORV::KeyHookProc, kKeyHookId,
                          reinterpret_cast<DWORD_PTR>(this))) {
        keyHooked_.push_back(window);
    }
}

void TForm_ORV::UnhookKeys() {
    for (HWND window : keyHooked_) {
        // Windows destroyed already are skipped.
        if (IsWindow(window)) RemoveWindowSubclass(window, &TForm_ORV::KeyHookProc, kKeyHookId);
    }
    keyHooked_.clear();
}

LRESULT CALLBACK TForm_ORV::KeyHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR page) {
    // A window being destroyed loses its hook and leaves keyHooked_; a key message the page
    // handles returns 0 and never reaches the window.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, &TForm_ORV::KeyHookProc, id);
        auto& hooked = reinterpret_cast<TForm_ORV*>(page)->keyHooked_;
        hooked.erase(std::remove(hooked.begin(), hooked.end(), window), hooked.end());
    } else if (reinterpret_cast<TForm_ORV*>(page)->HandleKeyMessage(window, message, wParam,
                                                                    lParam)) {
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

bool TForm_ORV::HandleKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool inList = window == VirtualDrawTree_ORV_KT16->Handle();
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            analysis::TKeyShift shift;
            shift.Shift = GetKeyState(VK_SHIFT) < 0;
            shift.Ctrl = GetKeyState(VK_CONTROL) < 0;
            // Bit 29 of a WM_SYSKEYDOWN lParam is the context code, which is set while Alt is
            // held.
            shift.Alt =
                GetKeyState(VK_MENU) < 0 || (message == WM_SYSKEYDOWN && (lParam & (1 << 29)) != 0);
            const analysis::TListKey key =
                analysis::ListKeyAction(static_cast<uint32_t>(wParam), shift);
            // Tab and Shift+Tab move the focus from any hooked window; every other key is handled
            // only in the list, and a blocked key is still swallowed.
            if (key == analysis::TListKey::FocusNext || key == analysis::TListKey::FocusPrevious) {
                if (!KeysBlocked()) MoveFocus(window, key == analysis::TListKey::FocusPrevious);
                return true;
            }
            if (!inList || key == analysis::TListKey::None) return false;
            if (!KeysBlocked()) RunListKey(key);
            return true;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            // The system would open the popup menu a second time when these keys go up.
            return inList && (wParam == VK_APPS || (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0));
        case WM_CHAR:
            // A tab has moved the focus already; the boxes must not take it as typed text.
            if (wParam == u'\t') return true;
            if (!inList) return false;
            // Typed characters in the list search the rows by name instead of reaching the grid.
            if (!KeysBlocked()) TypeAhead(static_cast<char16_t>(wParam));
            return true;
        default:
            return false;
    }
}

void TForm_ORV::RunListKey(analysis::TListKey key) {
    auto& grid = *VirtualDrawTree_ORV_KT16;
    switch (key) {
        case analysis::TListKey::Open: {
            // The menu's rules say what the first selected row is: none, a group, a folder, a file.
            const analysis::TPopupEnabling e = analysis::AdvPopupMenu_ORVPopup(grid);
            // A folder opens in the folder list; a file runs the menu's open handler.
            if (e.PopUp_OpenFolder) {
                VirtualDrawTree_ORV_KT16DblClick();
            } else if (e.PopUp_OpenFile && PopUp_OpenFile->OnClick) {
                PopUp_OpenFile->OnClick(PopUp_OpenFile);
            }
            break;
        }
        case analysis::TListKey::Parent:
            GoToParentFolder();
            break;
        case analysis::TListKey::Delete:
            // Deleting by key needs the same enabled state that the menu item would have.
            if (analysis::AdvPopupMenu_ORVPopup(grid).PopUp_Delete) PopUp_DeleteClick();
            break;
        case analysis::TListKey::SelectAll:
            grid.SelectAll();
            break;
        case analysis::TListKey::Menu: {
            const POINT p = KeyMenuPoint();
            AdvPopupMenu_ORV->Popup(Panel_Rechts->Handle(), p.x, p.y);
            break;
        }
        case analysis::TListKey::NewAnalysis:
            PellButton_Analyse->Click();
            break;
        default:
            break;
    }
}

void TForm_ORV::GoToParentFolder() {
    // Only the structure view with the folder list shown has a parent to go to; at a drive root
    // the parent is empty and nothing happens.
    if (CurrentView() != analysis::TViewKind::Structure ||
        !WindowShown(JvDirectoryListBox1->Handle()))
        return;
    const std::u16string current = JvDirectoryListBox1->Directory();
    const std::u16string parent = analysis::ParentFolder(current);
    if (parent.empty()) return;
    SetFolderListDirectory(parent);
    // As in Explorer, the folder just left is the row to go on from.
    SelectListedRow(current, true);
}

void TForm_ORV::SelectRowAlone(NodeId node) {
    auto& grid = *VirtualDrawTree_ORV_KT16;
    grid.ClearSelection();
    grid.SetSelected(node, true);
    grid.SetFocusedNode(node);
    grid.ScrollIntoView(node, false);
}

void TForm_ORV::TypeAhead(char16_t c) {
    // The typed character joins the prefix kept by typeAhead_, which also uses the tick count.
    const std::u16string prefix(typeAhead_.Type(c, platform::Sys().TickCount()));
    if (prefix.empty()) return;
    auto& grid = *VirtualDrawTree_ORV_KT16;
    NodeId current = grid.FocusedNode();
    if (current == kNoNode) current = grid.GetFirstSelected();
    // The search starts at the focused row, else at the first selected one, else before the first
    // row.
    const long from = current != kNoNode ? grid.RowIndexOf(current) : -1;
    const auto nameOf = [this, &grid](size_t row) {
        const NodeId n = grid.RowAt(row);
        const std::u16string path = visibleTree_.FullPath(n);
        return std::u16string(analysis::RowName(path, visibleTree_.ImageIndex(n) > 0));
    };
    const long found =
        analysis::FindRowByPrefix(grid.RowCount(), nameOf, prefix, from, typeAhead_.Started());
    if (found >= 0) SelectRowAlone(grid.RowAt(static_cast<size_t>(found)));
}

POINT TForm_ORV::KeyMenuPoint() {
    auto& grid = *VirtualDrawTree_ORV_KT16;
    int y = grid.HeaderHeight();
    const NodeId first = grid.GetFirstSelected();
    if (first != kNoNode && grid.ScrollIntoView(first, false)) {
        // The menu stands at the middle of the row: a header of 20, row 3, rows of 18 and no
        // scroll offset give 83; without a selected row it stands just below the header.
        const long row = grid.RowIndexOf(first);
        y += static_cast<int>(row) * grid.DefaultNodeHeight() + grid.DefaultNodeHeight() / 2 -
             grid.OffsetY();
    }
    POINT p{kKeyMenuX, y};
    // The point is made in the grid's client coordinates and converted to screen coordinates for
    // Popup.
    ClientToScreen(grid.Handle(), &p);
    return p;
}

std::vector<HWND> TForm_ORV::FocusOrder() const {
    // The Tab order; any handle can be null before CreateIn.
    return {ComboBox_ORV_NameBalken->Handle(), ComboBox_ORV_Filter->Handle(),
            JvDirectoryListBox1->Handle(), VirtualDrawTree_ORV_KT16->Handle(),
            CheckBox_ORV_Treemap->Handle()};
}

void TForm_ORV::MoveFocus(HWND from, bool backwards) {
    const std::vector<HWND> order = FocusOrder();
    std::vector<bool> usable;
    int current = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        const HWND w = order[i];
        usable.push_back(w != nullptr && IsWindowVisible(w) && IsWindowEnabled(w));
        // The current position is the entry that is the window itself or its parent, as with the
        // filter box's edit child.
        if (w != nullptr && (w == from || IsChild(w, from))) current = static_cast<int>(i);
    }
    const int next = analysis::NextFocus(usable, current, backwards);
    // A negative answer from NextFocus leaves the focus where it is.
    if (next >= 0) SetFocus(order[static_cast<size_t>(next)]);
}

// ---- The views' hooks ----

void TForm_ORV::ProcessMessages() {
    platform::Sys().ProcessMessages();
}

void TForm_ORV::SetStatus(std::u16string_view html) {
    HTMLabel_Status->SetHTMLText(html);
    HTMLabel_Status->Invalidate();
}

void TForm_ORV::SetProgressVisible(bool visible) {
    ProgressBar_Auswertung->SetVisible(visible);
}

void TForm_ORV::SetProgressMax(int max) {
    ProgressBar_Auswertung->SetRange(0, max);
}

void TForm_ORV::SetProgressPosition(int position) {
    ProgressBar_Auswertung->SetPosition(position);
}

analysis::TViewKind TForm_ORV::CurrentView() {
    // The current view is the one whose button is disabled; Files is checked first, then Formats,
    // and otherwise it is the structure view.
    if (!PellButton_Files->Enabled()) return analysis::TViewKind::Files;
    if (!PellButton_Formats->Enabled()) return analysis::TViewKind::Formats;
    return analysis::TViewKind::Structure;
}

void TForm_ORV::SetViewButtons(const analysis::TViewLayout& layout) {
    PellButton_Folders->SetEnabled(layout.FoldersEnabled);
    PellButton_Files->SetEnabled(layout.FilesEnabled);
    PellButton_Formats->SetEnabled(layout.FormatsEnabled);
}

void TForm_ORV::SetBoxesVisible(const analysis::TViewLayout& layout) {
    Label_ORV_NameBalkenDESC->SetVisible(layout.NameBarShown);
    ShowWindowOf(ComboBox_ORV_NameBalken->Handle(), layout.NameBarShown);
    Label_ORV_FilterDESC->SetVisible(layout.FilterShown);
    ShowWindowOf(ComboBox_ORV_Filter->Handle(), layout.FilterShown);
}

void TForm_ORV::SetFolderListVisible(bool visible) {
    ShowWindowOf(JvDirectoryListBox1->Handle(), visible);
    // The splitter is realigned before it is shown again.
    if (visible) AdvSplitter1->Realign();
    ShowWindowOf(AdvSplitter1->Handle(), visible);
    LayoutControls();
}

void TForm_ORV::RunFolderSelection() {
    JvDirectoryListBox1Change();
}

void TForm_ORV::SetFolderListDirectory(std::u16string_view directory) {
    const std::u16string before = JvDirectoryListBox1->Directory();
    const std::u16string wanted = toolkit::TFolderList::NormalDirectory(directory);
    // The views' handler is called directly when the folder is the same one, or when setting it
    // fails with a non-empty name; a failed empty name with a different folder does nothing.
    if (!JvDirectoryListBox1->SetDirectory(directory) || wanted == before) {
        // The same folder, or one the file system no longer has: the handler runs anyway.
        if (wanted == before || !wanted.empty()) {
            views_->JvDirectoryListBox1Change(wanted.empty() ? before : wanted);
            RefreshTreemap();
            FormResize();
        }
    }
}

void TForm_ORV::RepaintRightPanel() {
    VirtualDrawTree_ORV_KT16->Invalidate();
    // Painted at once, not at the next message pump.
    if (Panel_Rechts->HandleAllocated()) UpdateWindow(Panel_Rechts->Handle());
}

bool TForm_ORV::RightPanelVisible() {
    return WindowShown(Panel_Rechts->Handle());
}

std::u16string TForm_ORV::FilterBoxText() {
    return ComboBox_ORV_Filter->Text();
}

void TForm_ORV::SelectFirstFilterItem() {
    // The previous value is put back, so a caller that had raised the flag keeps it raised.
    const bool was = views_->READING_SETTINGS_NOW;
    views_->READING_SETTINGS_NOW = true;
    ComboBox_ORV_Filter->SetItemIndex(0);
    views_->READING_SETTINGS_NOW = was;
}

int TForm_ORV::NameBarIndex() {
    return ComboBox_ORV_NameBalken->ItemIndex();
}

analysis::TFormatSettings TForm_ORV::FormatSettings() {
    if (TOptionsForPage* options = LivingOptionsDialog()) return options->FormatSettings();
    return analysis::DefaultFormatSettings();
}

// ---- Small helpers ----

void TForm_ORV::ShowWindowOf(HWND window, bool visible) {
    // SW_SHOWNA shows a window without activating it.
    if (window != nullptr) ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
}

bool TForm_ORV::WindowShown(HWND window) const {
    // Reads the window's own WS_VISIBLE style, so a hidden parent does not make it false as
    // IsWindowVisible would.
    return window != nullptr && (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

void TForm_ORV::EnableWindowOf(HWND window, bool enabled) {
    if (window != nullptr) EnableWindow(window, enabled ? TRUE : FALSE);
}

// ---- Page class ----

const TFormClass* FormORVClass() {
    static const TFormClass cls{u"TForm_ORV", [](toolkit::TComponent* owner) -> TModuleForm* {
                                    TForm_KT7* main = InstalledMain();
                                    auto* page = new TForm_ORV(owner, main);
                                    // The page's windows go into the main window's Panel1; without
                                    // it, or when CreateIn fails, the page is deleted and the
                                    // factory answers null.
                                    HWND area = main != nullptr && main->Panel1 != nullptr
                                                    ? main->Panel1->Handle()
                                                    : nullptr;
                                    if (area == nullptr || !page->CreateIn(area)) {
                                        Log(u"KT16: the analysis page could not be made");
                                        delete page;
                                        return nullptr;
                                    }
                                    return page;
                                }};
    return &cls;
}

void InstallAnalysisPage(TForm_KT7* main) {
    InstalledMain() = main;
    // A null main window removes the start page class.
    SetStartPageClass(main != nullptr ? FormORVClass() : nullptr);
}

}  // namespace orv::app
