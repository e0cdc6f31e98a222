/*
 * Builds and runs the modal options dialog: a navigation column of two picture tiles, a tab strip,
 * a page control with five option pages, and a bottom panel holding Reset and Ok. The constructor
 * creates every control object, and Create then makes the windows in a fixed order: panels, tab
 * strip and page control, then the sheets, then the system controls inside the sheets. Clicking a
 * tile picks which pages the tab strip offers, and changing the tab switches the visible page.
 * Values are read from the registry and the skin and context-menu settings by LOAD_OPTIONS, and
 * written back only by SAVE_OPTIONS when Ok is pressed.
 */
#include "app/win32/FormOptions.h"

#include <algorithm>
#include <optional>

#include "app/OnlineHelp.h"
#include "app/ServiceChannel.h"
#include "app/win32/FormYesNo.h"
#include "core/Globals.h"
#include "core/Text.h"
#include "lang/LanguageChoice.h"
#include "lang/MessageCatalogue.h"
#include "lang/nLang3.h"
#include "platform/System.h"
#include "settings/ContextMenuContract.h"
#include "settings/RegistryBindings.h"
#include "settings/RegistryMap.h"
#include "skin/Form_ToolTips.h"
#include "skin/SkinList.h"
#include "skin/SkinTabs.h"
#include "skin/win32/Skinning.h"
#include "toolkit/win32/PictureFile.h"

namespace orv::app {
namespace {

using toolkit::MakeColor;
using toolkit::win32::TCheckBox;
using toolkit::win32::TEdit;

constexpr toolkit::TColor kLineColor = MakeColor(0xA0, 0xA0, 0xA0);

// The frame of the dialog's regions.
constexpr int kNaviWidth = 200;
// The page area starts 8 pixels right of the 200-pixel navigation column and keeps an 8-pixel
// margin on the right.
constexpr int kAreaLeft = 208;
constexpr int kAreaWidth = TForm_Options::kClientWidth - kAreaLeft - 8;
constexpr int kTabsTop = 8;
constexpr int kTabsHeight = 28;
constexpr int kBottomTop = 468;
// The command buttons of the bottom panel.
constexpr int kButtonTop = 10;
constexpr int kButtonHeight = 33;
// 8 + 28 + 1 = 37: the page area begins one pixel under the tab strip, leaving room for the line
// drawn beneath it.
constexpr int kPageTop = kTabsTop + kTabsHeight + 1;
// 468 - 37 - 4 = 427 pixels of page height above the bottom panel.
constexpr int kPageHeight = kBottomTop - kPageTop - 4;

// Inside a page.
constexpr int kMargin = 12;
constexpr int kContentTop = 80;
constexpr int kContentWidth = kAreaWidth - 2 * kMargin;

// The file-format rows: right-aligned captions that end before the edits.
constexpr int kFormatRowsTop = 102;
constexpr int kFormatRowStep = 28;
constexpr int kFormatLabelWidth = 150;
// 12 + 150 + 10 = 172: edits start 10 pixels right of the right-aligned row captions.
constexpr int kFormatEditLeft = kMargin + kFormatLabelWidth + 10;
// The edit width leaves the caption column, the 10-pixel gap and 20 more pixels free on the right.
constexpr int kFormatEditWidth = kContentWidth - kFormatLabelWidth - 10 - 20;
constexpr int kEditHeight = 22;

// Adapts an edit to the IEditValue interface, so the registry helpers can read and write its text
// under its control name; it holds only a reference, so the edit must outlive it.
class TEditValue final : public IEditValue {
  public:
    explicit TEditValue(TEdit& edit) : edit_(edit) {}
    std::u16string_view ControlName() const override { return edit_.Name(); }
    std::u16string EditText() const override { return edit_.Text(); }
    void SetEditText(std::u16string_view text) override { edit_.SetText(text); }

  private:
    TEdit& edit_;
};

// Same adapter for a check box, exposing its name and its checked state; it likewise must not
// outlive the box it refers to.
class TCheckBoxValue final : public ICheckBoxValue {
  public:
    explicit TCheckBoxValue(TCheckBox& box) : box_(box) {}
    std::u16string_view ControlName() const override { return box_.Name(); }
    bool IsChecked() const override { return box_.Checked(); }
    void SetChecked(bool checked) override { box_.SetChecked(checked); }

  private:
    TCheckBox& box_;
};

// The command buttons' design font; the panel skinning then sets its own size.
void UseButtonFont(skin::TPellButton2& b) {
    b.Font().SetName(u"Segoe UI");
    // A negative height asks for a character height of 13 rather than a cell height.
    b.Font().SetHeight(-13);
}

// Creates a component owned by owner and stamps its name and tag; the tag defaults to 1, while
// layout-only parts such as images, panels and edits are made with 0.
template <typename T>
T* Make(toolkit::TComponent* owner, std::u16string_view name, int32_t tag = 1) {
    T* c = new T(owner);
    c->SetName(name);
    c->SetTag(tag);
    return c;
}

// A fixed-size, 16-pixel-high label whose caption is cut to the given width, since auto-size is
// switched off.
toolkit::TLabel* MakeLabel(TForm_Options* form, toolkit::TComponent* parent,
                           std::u16string_view name, std::u16string_view caption, int left, int top,
                           int width, bool bold) {
    auto* l = Make<toolkit::TLabel>(form, name);
    l->SetAutoSize(false);
    l->SetBounds(left, top, width, 16);
    l->SetCaption(caption);
    if (bold) l->Font().SetStyle(toolkit::fsBold);
    l->SetParent(parent);
    return l;
}

// A transparent mark-up label, so the page colour shows behind its text.
toolkit::THTMLabel* MakeMarkup(TForm_Options* form, toolkit::TComponent* parent,
                               std::u16string_view name, std::u16string_view text, int left,
                               int top, int width, int height) {
    auto* l = Make<toolkit::THTMLabel>(form, name);
    l->SetBounds(left, top, width, height);
    l->SetTransparent(true);
    l->SetHTMLText(text);
    l->SetParent(parent);
    return l;
}

// The check box is only positioned here; it gets no parent, and its window is made later in
// PlaceSystemControls once the sheet's handle exists.
TCheckBox* MakeCheckBox(TForm_Options* form, std::u16string_view name, std::u16string_view caption,
                        int left, int top, int width, bool checked) {
    auto* b = Make<TCheckBox>(form, name);
    b->SetCaption(caption);
    b->SetBounds(left, top, width, 20);
    b->SetChecked(checked);
    return b;
}

// Attaching the sheet to the page control appends it as the next page, so the order of MakeSheet
// calls sets the page indexes.
TOptionsSheet* MakeSheet(TForm_Options* form, toolkit::TPageControl* pages,
                         std::u16string_view name, std::u16string_view caption) {
    auto* s = Make<TOptionsSheet>(form, name);
    s->SetCaption(caption);
    s->SetPageControl(pages);
    return s;
}

// The header of a page: a 48-pixel stripe picture and the mark-up text beside it.
toolkit::TImage* MakeHeaderImage(TForm_Options* form, TOptionsSheet* sheet,
                                 std::u16string_view name) {
    auto* image = Make<toolkit::TImage>(form, name, 0);
    image->SetBounds(kMargin, kMargin, 48, 48);
    image->SetParent(sheet);
    return image;
}

toolkit::THTMLabel* MakeHeaderText(TForm_Options* form, TOptionsSheet* sheet,
                                   std::u16string_view name, std::u16string_view text) {
    // The text starts 60 pixels in, leaving the 48-pixel picture and a 12-pixel gap, and is 62
    // pixels high to sit beside it.
    return MakeMarkup(form, sheet, name, text, kMargin + 60, kMargin, kContentWidth - 60, 62);
}

// The edit's name also selects its default text from the options key, so the names passed in must
// be the settings value names; upperCase makes the control force typed letters to capitals.
TEdit* MakeEdit(TForm_Options* form, std::u16string_view name, int top, bool upperCase) {
    auto* e = Make<TEdit>(form, name, 0);
    e->SetBounds(kFormatEditLeft, top, kFormatEditWidth, kEditHeight);
    e->SetCharCase(upperCase ? toolkit::win32::TEditCharCase::UpperCase
                             : toolkit::win32::TEditCharCase::Normal);
    e->SetText(settings::DefaultOf(settings::kOptionsKey, name));
    return e;
}

TRightLabel* MakeRowLabel(TForm_Options* form, TOptionsSheet* sheet, std::u16string_view name,
                          std::u16string_view caption, int top) {
    auto* l = Make<TRightLabel>(form, name);
    // Shifted 4 pixels down so the 16-pixel caption lines up with the middle of the 22-pixel edit
    // on the same row.
    l->SetBounds(kMargin, top + 4, kFormatLabelWidth, 16);
    l->SetCaption(caption);
    l->SetParent(sheet);
    return l;
}

// Centres window over over when that window exists and is visible, otherwise over the desktop work
// area.
void CentreOverWindow(HWND window, HWND over) {
    RECT outer{};
    if (over != nullptr && IsWindow(over) && IsWindowVisible(over)) {
        GetWindowRect(over, &outer);
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &outer, 0);
    }
    RECT own{};
    GetWindowRect(window, &own);
    const int w = own.right - own.left;
    const int h = own.bottom - own.top;
    // For example, an outer rectangle from 0 to 1000 and a 400-pixel window give x = 0 + (1000 -
    // 400) / 2 = 300; a window wider than the outer area would get a negative offset, which is
    // clamped to 0.
    const int x = std::max<int>(0, outer.left + (outer.right - outer.left - w) / 2);
    const int y = std::max<int>(0, outer.top + (outer.bottom - outer.top - h) / 2);
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// White behind the check boxes and labels of a page or panel.
LRESULT ColourStatic(WPARAM wParam, toolkit::TColor colour) {
    // For WM_CTLCOLOR messages wParam carries the control's device context.
    const HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkColor(dc, colour);
    SetDCBrushColor(dc, colour);
    // The stock DC brush takes the colour set just above, so the returned brush paints the control
    // background in that colour without a brush being created or freed.
    return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
}

}  // namespace

LRESULT TOptionsSheet::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // Button clicks from child controls are routed back to their button objects; anything
            // not handled goes on to the base window.
            if (toolkit::win32::TButtonControl::DispatchButtonCommand(wParam, lParam)) return 0;
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            // Static texts and check boxes on the sheet are painted in the sheet's own colour.
            return ColourStatic(wParam, Color());
        case WM_NOTIFY: {
            // A hidden column (width 0) stays hidden: its divider cannot be dragged open.
            const auto* nm = reinterpret_cast<const NMHEADERW*>(lParam);
            // Both the wide and narrow forms of the begin-track and divider double-click
            // notifications are checked, since either may arrive.
            if (nm->hdr.code == HDN_BEGINTRACKW || nm->hdr.code == HDN_BEGINTRACKA ||
                nm->hdr.code == HDN_DIVIDERDBLCLICKW || nm->hdr.code == HDN_DIVIDERDBLCLICKA) {
                HDITEMW item{};
                item.mask = HDI_WIDTH;
                // The column width is asked for first; returning TRUE for a zero-width column
                // cancels the drag or auto-size, so the language list's hidden position column can
                // never be opened.
                if (SendMessageW(nm->hdr.hwndFrom, HDM_GETITEMW, static_cast<WPARAM>(nm->iItem),
                                 reinterpret_cast<LPARAM>(&item)) &&
                    item.cxy == 0)
                    return TRUE;
            }
            break;
        }
        default:
            break;
    }
    return TTabSheetWindow::HandleMessage(message, wParam, lParam);
}

LRESULT TOptionsPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // The panel routes button commands and colours its children just as the sheets do, but
            // has no header handling.
            if (toolkit::win32::TButtonControl::DispatchButtonCommand(wParam, lParam)) return 0;
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return ColourStatic(wParam, Color());
        default:
            break;
    }
    return TGraphicHostWindow::HandleMessage(message, wParam, lParam);
}

void TRightLabel::Paint(toolkit::TPaintDevice& device) {
    device.SetTransparentBackground();
    device.UseFont(Font());
    // Drawing at the label width minus the text width right-aligns the caption: a 150-pixel label
    // with 90-pixel text starts at x = 60.
    device.WriteText(Width() - device.TextWidth(Caption()), 0, Caption());
}

TForm_Options::TForm_Options(toolkit::TComponent* owner)
    : TModalForm(owner, u"TForm_Options"), caption_([this] { SetCaption(caption_.Value()); }) {
    SetName(u"Form_Options");
    SetTag(1);
    caption_.Set(u"Einstellungen");
    // The services are filled in before any control exists; the handlers below call them only when
    // they are set.
    Services.AskYesOrNo = [](std::u16string_view text, int defaultButton) {
        return static_cast<int>(app::AskYesOrNo(text, static_cast<uint16_t>(defaultButton)));
    };
    Services.OpenLinkTarget = [](std::u16string_view target) { app::OpenLinkTarget(target); };
    Services.ConfigureChannels = [](HWND window) { service::tinet_StartAnalyticsConfig(window); };
    BuildControls();
    // Registers this dialog as the living options dialog, which the destructor clears again.
    SetLivingOptionsDialog(this);
}

TForm_Options::~TForm_Options() {
    // The registration is cleared only if it still points at this dialog, so a newer dialog's
    // entry is left alone.
    if (LivingOptionsDialog() == this) SetLivingOptionsDialog(nullptr);
    // The windows of the pages go before the objects that paint them.
    DestroyHandle();
}

// Creates every control object and its layout, but no windows; window handles are made later in
// Create and PlaceSystemControls.
void TForm_Options::BuildControls() {
    using namespace toolkit;
    // Navigation.
    Panel_Navi = Make<TOptionsPanel>(this, u"Panel_Navi", 0);
    Image_Navi_Back = Make<TImage>(Panel_Navi, u"Image_Navi_Back", 0);
    Image_Navi_Back->SetBounds(0, 0, kNaviWidth, kClientHeight);
    Image_Navi_Back->SetStretch(true);
    Image_Navi_Back->SetParent(Panel_Navi);
    MirelMouseImage3State1 = Make<skin::TMirelMouseImage3State>(this, u"MirelMouseImage3State1", 0);
    MirelMouseImage3State1->SetBounds(10, 16, 181, 40);
    MirelMouseImage3State1->SetParent(Panel_Navi);
    MirelMouseImage3State8 = Make<skin::TMirelMouseImage3State>(this, u"MirelMouseImage3State8", 0);
    MirelMouseImage3State8->SetBounds(10, 62, 181, 40);
    MirelMouseImage3State8->SetParent(Panel_Navi);
    // Both navigation tiles share one click handler, which tells them apart by the sender.
    for (auto* tile : {MirelMouseImage3State1, MirelMouseImage3State8}) {
        tile->OnClick = [this](TComponent* s) { MirelMouseImage3State1Click(s); };
    }

    AdvOfficeTabSet1 = Make<win32::TAdvOfficeTabSetWindow>(this, u"AdvOfficeTabSet1", 0);
    AdvOfficeTabSet1->OnChange = [this](TComponent* s) { AdvOfficeTabSet1Change(s); };
    Shape_Tabs = Make<TShape>(this, u"Shape_Tabs", 0);
    Shape_Tabs->SetBrushColor(kLineColor);
    Shape_Tabs->SetParent(this);
    PageControl1 = Make<win32::TPageControlWindow>(this, u"PageControl1", 0);

    // Bottom.
    Panel_Unten = Make<TOptionsPanel>(this, u"Panel_Unten", 0);
    Shape2 = Make<TShape>(Panel_Unten, u"Shape2", 0);
    Shape2->SetBrushColor(kLineColor);
    Shape2->SetBounds(0, 0, kClientWidth - kNaviWidth, 1);
    Shape2->SetParent(Panel_Unten);
    PellButton_Reset = Make<skin::TPellButton2>(this, u"PellButton_Reset");
    PellButton_Reset->SetCaption(u"Zur\u00fccksetzen");
    PellButton_Reset->SetAutoWidth(false);
    // The Reset button sits 8 pixels left of Ok, whose right edge ends 16 pixels inside the bottom
    // panel, which is the client width minus the navigation column.
    PellButton_Reset->SetBounds(kClientWidth - kNaviWidth - 16 - 110 - 8 - 130, kButtonTop, 130,
                                kButtonHeight);
    UseButtonFont(*PellButton_Reset);
    PellButton_Reset->OnClick = [this](TComponent* s) { Button_ResetClick(s); };
    PellButton_Reset->SetParent(Panel_Unten);
    PellButton_Ok = Make<skin::TPellButton2>(this, u"PellButton_Ok");
    PellButton_Ok->SetCaption(u"Ok");
    PellButton_Ok->SetAutoWidth(false);
    PellButton_Ok->SetActionButton(true);
    PellButton_Ok->SetBounds(kClientWidth - kNaviWidth - 16 - 110, kButtonTop, 110, kButtonHeight);
    UseButtonFont(*PellButton_Ok);
    PellButton_Ok->OnClick = [this](TComponent* s) { Button_OkClick(s); };
    PellButton_Ok->SetParent(Panel_Unten);

    // Skin.
    TabSheet_SKIN = MakeSheet(this, PageControl1, u"TabSheet_SKIN", u"Skin");
    Image_Skin = MakeHeaderImage(this, TabSheet_SKIN, u"Image_Skin");
    HTMLabel_Skin = MakeHeaderText(
        this, TabSheet_SKIN, u"HTMLabel_Skin",
        u"Hier k\u00f6nnen Sie einen \"Skin\" ausw\u00e4hlen. Dieser beeinflusst, wie die Software "
        u"optisch dargestellt wird. W\u00e4hlen Sie dazu einen Skin aus der Liste unten aus und "
        u"klicken Sie auf \"Ok\".<br><b>Achtung:</b> Der gew\u00e4hlte Skin wird erst nach einem "
        u"Neustart der Software verwendet!");
    ListBox_Skins = Make<win32::TListBoxWindow>(this, u"ListBox_Skins", 0);
    // The skin list box gets its setup here; its window is made later in PlaceSystemControls.
    skin::SetUpSkinListBox(*ListBox_Skins);

    // Language.
    TabSheet_LANG = MakeSheet(this, PageControl1, u"TabSheet_LANG", u"Sprache");
    Image_Sprache = MakeHeaderImage(this, TabSheet_LANG, u"Image_Sprache");
    HTMLabel_Sprache = MakeHeaderText(
        this, TabSheet_LANG, u"HTMLabel_Sprache",
        u"Hier k\u00f6nnen Sie die Sprache umstellen, in welcher die Software alle Texte "
        u"anzeigt. W\u00e4hlen Sie dazu die gew\u00fcnschte Sprache aus und klicken Sie unten auf "
        u"\"Ok\".<br><b>Achtung:</b> Die gew\u00e4hlte Sprache wird erst nach einem Neustart der "
        u"Software verwendet!");
    ListView_Options_Language = Make<win32::TListView>(this, u"ListView_Options_Language");
    ListView_Options_Language->AddColumn(u"Sprache", 260);
    ListView_Options_Language->AddColumn(u"\u00dcbersetzer", 300);
    // The third column is zero-width: it stores each row's language position for SAVE_OPTIONS and
    // is kept shut by the sheet's header handling.
    ListView_Options_Language->AddColumn(u"", 0);
    HTMLabel_Options_GUI_TranslationLinkTarget = MakeMarkup(
        this, TabSheet_LANG, u"HTMLabel_Options_GUI_TranslationLinkTarget",
        u"Ihre Sprache nicht verf\u00fcgbar? Klicken Sie <a href=\"1\">hier</a> f\u00fcr "
        u"mehr Informationen zum \u00dcbersetzen dieser Software.",
        kMargin, kPageHeight - 30, kContentWidth, 20);
    HTMLabel_Options_GUI_TranslationLinkTarget->OnAnchorClick = [this](TComponent* s,
                                                                       const std::u16string& href) {
        HTMLabel_Options_GUI_TranslationLinkTargetAnchorClick(s, href);
    };

    // Context menu.
    TabSheet_CONTEXTMENU =
        MakeSheet(this, PageControl1, u"TabSheet_CONTEXTMENU", u"Kontextmen\u00fc");
    Image_Contextmenu = MakeHeaderImage(this, TabSheet_CONTEXTMENU, u"Image_Contextmenu");
    HTMLabel_Contextmenu = MakeHeaderText(
        this, TabSheet_CONTEXTMENU, u"HTMLabel_Contextmenu",
        u"Diese Software kann verschiedene n\u00fctzliche Funktionen in das Kontextmen\u00fc "
        u"f\u00fcr Dateien und Ordner im Windows Explorer einf\u00fcgen. Hier k\u00f6nnen Sie "
        u"dies anpassen.");
    Label_Contextmenu_Small1 =
        MakeLabel(this, TabSheet_CONTEXTMENU, u"Label_Contextmenu_Small1",
                  u"Kontextmen\u00fc-Integration", kMargin, kContentTop, kContentWidth, true);
    struct BoxRow {
        std::u16string_view name;
        std::u16string_view caption;
    };
    // The order of these rows is the order LOAD_OPTIONS and SAVE_OPTIONS map to the context-menu
    // settings fields, and the first entry must stay the master switch.
    const BoxRow boxes[] = {
        {u"CheckBox_ShowContextMenu", u"Kontextmen\u00fc-Eintr\u00e4ge anzeigen"},
        {u"CheckBox_Context_DEFRAG", u"\"Defragmentieren mit\" anzeigen"},
        {u"CheckBox_Context_DL", u"\"Analysiere Speicherbelegung mit\" anzeigen"},
        {u"CheckBox_Context_FW", u"\"Vernichten mit\" anzeigen"},
        {u"CheckBox_Context_ED",
         u"\"Verschl\u00fcsseln mit\" und \"Entschl\u00fcsseln mit\" anzeigen"},
        {u"CheckBox_Context_FSJ",
         u"\"Teilen mit\" und \"Dateien zusammenf\u00fcgen mit\" anzeigen"},
        {u"CheckBox_Context_Recycle_FW", u"Papierkorb: \"Inhalt vernichten mit\" anzeigen"},
        {u"CheckBox_Context_Recycle_Undelete",
         u"Papierkorb: \"Nach gel\u00f6schten Dateien suchen mit\" anzeigen"},
    };
    for (size_t i = 0; i < std::size(boxes); ++i) {
        // Every box but the master is indented 20 pixels, showing that it depends on it.
        const int left = i == 0 ? kMargin : kMargin + 20;
        // Rows are 24 pixels apart starting at 104, so the eighth box lands at 104 + 7 * 24 = 272.
        contextBoxes_.push_back(MakeCheckBox(this, boxes[i].name, boxes[i].caption, left,
                                             kContentTop + 24 + static_cast<int>(i) * 24,
                                             kContentWidth - 20, true));
    }
    CheckBox_ShowContextMenu = contextBoxes_[0];
    CheckBox_Context_DEFRAG = contextBoxes_[1];
    CheckBox_Context_DL = contextBoxes_[2];
    CheckBox_Context_FW = contextBoxes_[3];
    CheckBox_Context_ED = contextBoxes_[4];
    CheckBox_Context_FSJ = contextBoxes_[5];
    CheckBox_Context_Recycle_FW = contextBoxes_[6];
    CheckBox_Context_Recycle_Undelete = contextBoxes_[7];
    // Only the master box has a click handler, which enables or disables the others.
    CheckBox_ShowContextMenu->OnClick = [this](TComponent* s) { CheckBox_ShowContextMenuClick(s); };

    // Other.
    TabSheet_OTHER = MakeSheet(this, PageControl1, u"TabSheet_OTHER", u"Sonstiges");
    Image_Other1 = MakeHeaderImage(this, TabSheet_OTHER, u"Image_Other1");
    HTMLabel_Other1 = MakeHeaderText(this, TabSheet_OTHER, u"HTMLabel_Other1",
                                     u"Hier k\u00f6nnen Sie verschiedene Einstellungen vornehmen, "
                                     u"die das Verhalten der Software beeinflussen.");
    Label_Other_Small2 = MakeLabel(this, TabSheet_OTHER, u"Label_Other_Small2", u"Service-Channel",
                                   kMargin, kContentTop, kContentWidth, true);
    HTMLabel_Other_Channels_KT8 = MakeMarkup(
        this, TabSheet_OTHER, u"HTMLabel_Other_Channels_KT8",
        u"Die Talvik Service-Channel halten Sie auf dem Laufenden und benachrichtigen Sie "
        u"automatisch \u00fcber kostenlose Updates, Premium-Versionen sowie aktuelle Angebote.",
        kMargin, kContentTop + 22, kContentWidth, 34);
    Button_ConfigChannels = Make<win32::TPushButton>(this, u"Button_ConfigChannels");
    Button_ConfigChannels->SetCaption(u"Konfigurieren");
    Button_ConfigChannels->SetBounds(kMargin, kContentTop + 62, 130, 26);
    Button_ConfigChannels->OnClick = [this](TComponent* s) { Button_ConfigChannelsClick(s); };
    Label_Other_Small2_KT26 = MakeLabel(this, TabSheet_OTHER, u"Label_Other_Small2_KT26",
                                        u"Optik (Neustart der Anwendung notwendig)", kMargin,
                                        kContentTop + 106, kContentWidth, true);
    // The look section and its tooltip box are made but kept hidden; the box is still read by
    // LinkToolTipsToOptions.
    Label_Other_Small2_KT26->SetVisible(false);
    CheckBox_Other_Tooltips = MakeCheckBox(
        this, u"CheckBox_Other_Tooltips",
        u"Wenn verf\u00fcgbar Tooltips einblenden wenn Mauszeiger auf einem Element ruht", kMargin,
        kContentTop + 128, kContentWidth, false);
    CheckBox_Other_Tooltips->SetVisible(false);

    // File formats.
    TabSheet_ORV1 = MakeSheet(this, PageControl1, u"TabSheet_ORV1", u"Dateiformate");
    Image_ORV1 = MakeHeaderImage(this, TabSheet_ORV1, u"Image_ORV1");
    HTMLabel_ORV1 = MakeHeaderText(
        this, TabSheet_ORV1, u"HTMLabel_ORV1",
        u"Sie k\u00f6nnen die Dateiformate f\u00fcr die einzelnen Gruppen bearbeiten und eine "
        u"eigene Gruppe definieren. Trennen Sie die einzelnen Endungen der Dateiformate durch ein "
        u"Semikolon - z.B. \"zip ; rar ; ace\".");
    Label_ORV1_Small1 = MakeLabel(this, TabSheet_ORV1, u"Label_ORV1_Small1", u"Dateiformate",
                                  kMargin, kContentTop, kContentWidth, true);
    // Format rows are 28 pixels apart from 102, so the sixth row (row 5) sits at 242.
    const auto rowTop = [](int row) { return kFormatRowsTop + row * kFormatRowStep; };
    Label_ORV_FormatDESC1 =
        MakeRowLabel(this, TabSheet_ORV1, u"Label_ORV_FormatDESC1", u"Audiodateien", rowTop(0));
    Edit_ORV_Audio = MakeEdit(this, settings::kAudio, rowTop(0), true);
    Label_ORV_FormatDESC2 =
        MakeRowLabel(this, TabSheet_ORV1, u"Label_ORV_FormatDESC2", u"Videodateien", rowTop(1));
    Edit_ORV_Video = MakeEdit(this, settings::kVideo, rowTop(1), true);
    Label_ORV_FormatDESC3 =
        MakeRowLabel(this, TabSheet_ORV1, u"Label_ORV_FormatDESC3", u"Bilddateien", rowTop(2));
    Edit_ORV_Bild = MakeEdit(this, settings::kPictures, rowTop(2), true);
    Label_ORV_FormatDESC4 =
        MakeRowLabel(this, TabSheet_ORV1, u"Label_ORV_FormatDESC4", u"Archivdateien", rowTop(3));
    Edit_ORV_Archive = MakeEdit(this, settings::kArchives, rowTop(3), true);
    Label_ORV_FormatDESC5 =
        MakeRowLabel(this, TabSheet_ORV1, u"Label_ORV_FormatDESC5", u"Dokumente", rowTop(4));
    Edit_ORV_Docs = MakeEdit(this, settings::kDocuments, rowTop(4), true);
    Label_ORV_FormatDESC6 =
        MakeRowLabel(this, TabSheet_ORV1, u"Label_ORV_FormatDESC6", u"Programmdateien", rowTop(5));
    Edit_ORV_Apps = MakeEdit(this, settings::kPrograms, rowTop(5), true);
    // rowTop(6) is 270, so the own-group section starts at 278, with its check box at 300 and its
    // two edit rows at 328 and 356.
    const int ownTop = rowTop(6) + 8;
    Label_ORV1_Small2 =
        MakeLabel(this, TabSheet_ORV1, u"Label_ORV1_Small2", u"Eigene Gruppe von Dateiformaten",
                  kMargin, ownTop, kContentWidth, true);
    CheckBox_ORV_ShowOwnGroup =
        MakeCheckBox(this, settings::kShowOwnGroup, u"Eigene Gruppe anzeigen", kFormatEditLeft,
                     ownTop + 22, kFormatEditWidth, false);
    Label_ORV_FormatDESC_Own1 = MakeRowLabel(this, TabSheet_ORV1, u"Label_ORV_FormatDESC_Own1",
                                             u"Name der Gruppe ", ownTop + 50);
    Edit_ORV_Name_OwnGroup = MakeEdit(this, settings::kOwnGroupName, ownTop + 50, false);
    Label_ORV_FormatDESC_Own2 = MakeRowLabel(this, TabSheet_ORV1, u"Label_ORV_FormatDESC_Own2",
                                             u"Dateiformate", ownTop + 50 + kFormatRowStep);
    Edit_ORV_Formate_OwnGroup =
        MakeEdit(this, settings::kOwnGroupFormats, ownTop + 50 + kFormatRowStep, true);
}

// Makes the window and all child windows; a false return means one of them could not be created
// and the dialog must not be shown.
bool TForm_Options::Create(HWND owner, std::u16string_view skinFolder,
                           std::u16string_view programFolder, const skin::TStripeSkinner* stripe) {
    skinFolder_.assign(skinFolder);
    programFolder_.assign(programFolder);
    stripe_ = stripe;
    SetColor(MakeColor(255, 255, 255));
    if (!CreateForm(caption_.Value(), kClientWidth, kClientHeight,
                    {.SystemMenu = true, .DialogFrame = true}))
        return false;
    if (owner != nullptr)
        SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    if (!Panel_Navi->CreateChild(Handle(), 0, 0, kNaviWidth, kClientHeight) ||
        !Panel_Unten->CreateChild(Handle(), kNaviWidth, kBottomTop, kClientWidth - kNaviWidth,
                                  kClientHeight - kBottomTop) ||
        !AdvOfficeTabSet1->CreateWindowIn(Handle(), kAreaLeft, kTabsTop, kAreaWidth, kTabsHeight) ||
        !PageControl1->CreateWindowIn(Handle(), kAreaLeft, kPageTop - 1, kAreaWidth, kPageHeight)) {
        return false;
    }
    for (int i = 0; i < PageControl1->PageCount(); ++i) {
        // Every page must be a TOptionsSheet, as MakeSheet creates; any other page type makes
        // Create fail.
        auto* sheet = dynamic_cast<TOptionsSheet*>(PageControl1->Page(i));
        if (sheet == nullptr || !sheet->CreateIn(*PageControl1)) return false;
    }
    // This needs the sheets' handles, so it must run after the loop above.
    PlaceSystemControls();
    FormCreate();
    return true;
}

void TForm_Options::PlaceSystemControls() {
    ListBox_Skins->CreateWindowIn(TabSheet_SKIN->Handle(), kMargin, kContentTop, kContentWidth,
                                  kPageHeight - kContentTop - kMargin);
    ListView_Options_Language->SetBounds(kMargin, kContentTop, kContentWidth,
                                         kPageHeight - kContentTop - 44);
    ListView_Options_Language->CreateWindowIn(TabSheet_LANG->Handle());
    for (TCheckBox* b : contextBoxes_) b->CreateHandle(TabSheet_CONTEXTMENU->Handle());
    Button_ConfigChannels->CreateHandle(TabSheet_OTHER->Handle());
    CheckBox_Other_Tooltips->CreateHandle(TabSheet_OTHER->Handle());
    for (TEdit* e : FormatEdits()) e->CreateHandle(TabSheet_ORV1->Handle());
    CheckBox_ORV_ShowOwnGroup->CreateHandle(TabSheet_ORV1->Handle());
}

void TForm_Options::FormCreate() {
    // Clears the recreate request that only a confirmed reset sets.
    signalRecreateForm_ = false;
    Current_Sender = nullptr;
    if (!lang::CurrentLanguageFile.empty()) {
        // A translation is loaded only when a language file is chosen; otherwise the built-in
        // captions stay.
        lang::LOAD_TRANSLATION_TO_FORM(programFolder_ + u"\\translation", lang::CurrentLanguageFile,
                                       *this);
    }
    skin::win32::ApplySkinToButtonsOnPanel(*Panel_Unten, nullptr);
    BuildNavigation();
    CopyHeaderImages();
    // The pages' own tabs are hidden because the separate tab strip does the switching.
    for (int i = 0; i < PageControl1->PageCount(); ++i) PageControl1->Page(i)->SetTabVisible(false);
    PageControl1->SetActivePageIndex(0);
    // The page area sits one pixel lower, so the line under the strip shows above it.
    RECT r{};
    GetWindowRect(PageControl1->Handle(), &r);
    // Converting the screen rectangle to client coordinates gives the page control's real position
    // before it is nudged.
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(PageControl1->Handle(), nullptr, r.left, r.top + 1, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The one-pixel line is drawn at y = 8 + 28 = 36 across the page width, just above the page
    // area that now starts at 37.
    Shape_Tabs->SetBounds(r.left, kTabsTop + kTabsHeight, r.right - r.left, 1);
    FillLanguageList();
    // Selecting the first tile also fills the tab strip with its pages.
    MirelMouseImage3State1Click(MirelMouseImage3State1);
    LOAD_OPTIONS(false);
}

void TForm_Options::BuildNavigation() {
    const std::u16string back = skinFolder_ + u"\\navi_options.bmp";
    if (!toolkit::win32::LoadPictureFile(Image_Navi_Back->Picture(), back)) {
        // A missing background is only logged; the tiles are still built below.
        platform::DebugOutput(u"Options: no navigation background " + back);
    }
    // Without a stripe the tiles get no pictures, and CopyHeaderImages likewise leaves the page
    // headers empty.
    if (stripe_ == nullptr) {
        platform::DebugOutput(u"Options: no stripe for the navigation tiles");
        return;
    }
    skin::win32::BuildNaviTile(Image_Navi_Back->Picture(), *MirelMouseImage3State1,
                               lang::Msg(u"MESSAGE_OPTIONS_NAVI1"), 127, *stripe_);
    skin::win32::BuildNaviTile(Image_Navi_Back->Picture(), *MirelMouseImage3State8,
                               lang::Msg(u"MESSAGE_MODULNAME_ORV"), 101, *stripe_);
}

void TForm_Options::CopyHeaderImages() {
    if (stripe_ == nullptr) return;
    // Each page header picture is paired with the stripe cell it is copied from.
    const std::pair<toolkit::TImage*, int> headers[] = {{Image_Skin, 24},
                                                        {Image_Sprache, 40},
                                                        {Image_Contextmenu, 66},
                                                        {Image_Other1, 22},
                                                        {Image_ORV1, 101}};
    for (const auto& [image, cell] : headers) {
        stripe_->CopyToPicture(48, image->Picture(), cell, false, 1.0f);
        image->Invalidate();
    }
    // The image list is cleared first, so running this again does not add the same two pictures
    // twice.
    PngImageList16_DC_Ausnahmen.Clear();
    for (int cell : {48, 49})
        stripe_->AddOneToImageList(PngImageList16_DC_Ausnahmen, cell, false, 1.0f);
}

void TForm_Options::FillLanguageList() {
    toolkit::win32::TListView& list = *ListView_Options_Language;
    list.Clear();
    list.ClearImages();
    for (const lang::LanguageMenuItem& item : lang::LanguageMenuItems(programFolder_)) {
        // helpContext is taken as one-based, so position is the zero-based place in the language
        // lists.
        const int position = item.helpContext - 1;
        toolkit::win32::TListRow row;
        row.Caption = item.caption;
        // Rows without a flag file get image index -1, which shows no picture.
        row.ImageIndex = item.flagFile.empty() ? -1 : list.AddImageFile(item.flagFile);
        row.SubItems.push_back(lang::TranslatorName(programFolder_, static_cast<size_t>(position)));
        // The position is stored as decimal text in the hidden third column for SAVE_OPTIONS to
        // parse back.
        row.SubItems.push_back(ToDecimal(position));
        list.AddRow(row);
    }
    // No row starts selected, so Ok leaves the saved language unchanged unless the user picks one.
    list.SetSelected(-1);
}

void TForm_Options::ShowModal() {
    // Centres over the owner set in Create, or over the work area when there is none or it is
    // hidden.
    CentreOverWindow(Handle(), GetWindow(Handle(), GW_OWNER));
    FormShow();
    TModalForm::ShowModal();
}

bool TForm_Options::PreviewKey(const MSG& msg) {
    // Only Escape is taken, closing the dialog; every other key message is left for normal
    // handling.
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_ESCAPE) return false;
    Close();
    return true;
}

void TForm_Options::FormShow() {
    // Values are reloaded on every show, so edits discarded with Escape or Reset do not reappear.
    LOAD_OPTIONS(false);
    const std::u16string page =
        Services.CurrentModuleClassName ? Services.CurrentModuleClassName() : std::u16string();
    // When the current module's class name is TFORM_ORV in any case, the file-format tile opens
    // first.
    if (!page.empty() && UpperAscii(page) == u"TFORM_ORV") {
        MirelMouseImage3State1Click(MirelMouseImage3State8);
    }
}

// Acts as the click handler for both tiles: the clicked tile is disabled and drawn pressed, the
// others are enabled and drawn normal, and the tab strip is refilled with that tile's pages.
void TForm_Options::MirelMouseImage3State1Click(toolkit::TComponent* sender) {
    skin::TMirelMouseImage3State* const tiles[] = {MirelMouseImage3State1, MirelMouseImage3State8};
    for (auto* tile : tiles) tile->SetEnabled(true);
    auto* clicked = dynamic_cast<skin::TMirelMouseImage3State*>(sender);
    // A sender that is not a tile leaves both tiles enabled and the tab strip unchanged.
    if (clicked == nullptr) return;
    clicked->SetEnabled(false);
    clicked->Picture().Assign(clicked->Picture_Pressed());
    clicked->Invalidate();
    for (auto* tile : tiles) {
        // Enabled here means not clicked, since only the clicked tile was disabled above.
        if (!tile->Enabled()) continue;
        tile->Picture().Assign(tile->Picture_Normal());
        tile->Invalidate();
    }
    std::vector<toolkit::TTabSheet*> group;
    // The first tile offers the language and other pages; any other tile offers only the
    // file-format page.
    if (clicked == MirelMouseImage3State1) {
        group = {TabSheet_LANG, TabSheet_OTHER};
    } else {
        group = {TabSheet_ORV1};
    }
    AdvOfficeTabSet1->ClearTabs();
    skin::FillTabsFromPages(*AdvOfficeTabSet1, *PageControl1, group);
}

void TForm_Options::AdvOfficeTabSet1Change(toolkit::TComponent*) {
    const int active = AdvOfficeTabSet1->ActiveTabIndex();
    // A negative index means no tab is active, so the page stays as it is.
    if (active < 0) return;
    // Each tab's ImageIndex is taken as its page's index in the page control.
    PageControl1->SetActivePageIndex(AdvOfficeTabSet1->Tab(active).ImageIndex);
}

// The first six are the fixed format groups and the last two the own group's name and formats;
// LOAD_OPTIONS and SAVE_OPTIONS rely on this order and split it at index 6.
std::vector<TEdit*> TForm_Options::FormatEdits() const {
    return {Edit_ORV_Audio, Edit_ORV_Video, Edit_ORV_Bild,          Edit_ORV_Archive,
            Edit_ORV_Docs,  Edit_ORV_Apps,  Edit_ORV_Name_OwnGroup, Edit_ORV_Formate_OwnGroup};
}

TEdit* TForm_Options::EditNamed(std::u16string_view name) const {
    for (TEdit* e : FormatEdits()) {
        // Names are compared without regard to ASCII case; the first match wins and no match gives
        // null.
        if (EqualsIgnoreCaseAscii(e->Name(), name)) return e;
    }
    return nullptr;
}

void TForm_Options::LOAD_OPTIONS(bool for_DC_only) {
    // With for_DC_only set nothing is loaded.
    if (for_DC_only) return;
    skin::TListBoxSkinList skins(*ListBox_Skins);
    skin::FillSkinList(skins);

    const settings::TContextMenuBoxes boxes = settings::LoadContextMenuBoxes();
    const bool states[] = {
        boxes.ShowContextMenu, boxes.DEFRAG,          boxes.DL, boxes.FW, boxes.ED, boxes.FSJ,
        boxes.Recycle_FW,      boxes.Recycle_Undelete};
    // The eight states line up with the eight boxes made in BuildControls; the click handler is
    // then run so the dependent boxes follow the master state.
    for (size_t i = 0; i < contextBoxes_.size(); ++i) contextBoxes_[i]->SetChecked(states[i]);
    CheckBox_ShowContextMenuClick(CheckBox_ShowContextMenu);

    const RegRoot root = RegRoot::LocalMachine;
    const std::vector<TEdit*> edits = FormatEdits();
    // The six group edits are read first, then the own-group check box, then the own-group edits,
    // all from the options key under the local-machine root.
    for (size_t i = 0; i < 6; ++i) {
        TEditValue v(*edits[i]);
        EditFromRegistry(root, settings::kOptionsKey, v);
    }
    TCheckBoxValue own(*CheckBox_ORV_ShowOwnGroup);
    CheckBoxFromRegistry(root, settings::kOptionsKey, own);
    for (size_t i = 6; i < edits.size(); ++i) {
        TEditValue v(*edits[i]);
        EditFromRegistry(root, settings::kOptionsKey, v);
    }
}

void TForm_Options::SAVE_OPTIONS() {
    skin::TListBoxSkinList skins(*ListBox_Skins);
    skin::SaveSkinChoice(skins);

    // A negative selection means no row is chosen and the language setting is left untouched.
    const int row = ListView_Options_Language->Selected();
    if (row >= 0) {
        // The hidden column holds the row's place in the available lists.
        const std::u16string cell = ListView_Options_Language->CellText(row, 2);
        // Parses the hidden cell as a non-negative decimal: "12" gives 1, then 12; an empty cell
        // or any non-digit gives -1.
        int position = cell.empty() ? -1 : 0;
        for (const char16_t c : cell) {
            // Stopping once the value passes 100000 keeps the next multiply well inside an int, at
            // most 1000009.
            if (c < u'0' || c > u'9' || position > 100000) {
                position = -1;
                break;
            }
            position = position * 10 + (c - u'0');
        }
        // The position must index the available language files; anything else is only logged.
        if (position >= 0 && static_cast<size_t>(position) < lang::AvailableFileNames.size()) {
            lang::SaveForcedLanguage(lang::AvailableFileNames[static_cast<size_t>(position)]);
        } else {
            platform::DebugOutput(u"Options: language row without a known position: " + cell);
        }
    }

    settings::TContextMenuBoxes boxes;
    bool* const states[] = {
        &boxes.ShowContextMenu, &boxes.DEFRAG,          &boxes.DL, &boxes.FW, &boxes.ED, &boxes.FSJ,
        &boxes.Recycle_FW,      &boxes.Recycle_Undelete};
    // Each check box state is written to the matching field in the same order LOAD_OPTIONS reads
    // them.
    for (size_t i = 0; i < contextBoxes_.size(); ++i) *states[i] = contextBoxes_[i]->Checked();
    settings::SaveContextMenuSettings(boxes);

    const RegRoot root = RegRoot::LocalMachine;
    const std::vector<TEdit*> edits = FormatEdits();
    // Written in the same order and to the same key as LOAD_OPTIONS reads them.
    for (size_t i = 0; i < 6; ++i)
        EditToRegistry(root, settings::kOptionsKey, TEditValue(*edits[i]));
    CheckBoxToRegistry(root, settings::kOptionsKey, TCheckBoxValue(*CheckBox_ORV_ShowOwnGroup));
    for (size_t i = 6; i < edits.size(); ++i)
        EditToRegistry(root, settings::kOptionsKey, TEditValue(*edits[i]));
}

// Builds the format settings from the current edit texts, not from the registry, so unsaved
// changes are included.
analysis::TFormatSettings TForm_Options::FormatSettings() const {
    analysis::TFormatSettings s;
    for (int i = 0; i < analysis::kGroupCount; ++i) {
        // Each group's edit is found by the name the group lists; a group without a matching edit
        // keeps its default list.
        if (TEdit* e = EditNamed(analysis::FileFormatGroups()[static_cast<size_t>(i)].EditName))
            s.Lists[static_cast<size_t>(i)] = e->Text();
    }
    s.ShowOwnGroup = CheckBox_ORV_ShowOwnGroup->Checked();
    s.OwnGroupName = Edit_ORV_Name_OwnGroup->Text();
    return s;
}

void TForm_Options::Button_OkClick(toolkit::TComponent*) {
    // Settings are saved before the modal result ends the dialog.
    SAVE_OPTIONS();
    SetModalResult(toolkit::win32::kMrOk);
}

void TForm_Options::Button_ResetClick(toolkit::TComponent*) {
    // Without a yes/no service the answer is taken as 7, so nothing is reset.
    const int answer =
        Services.AskYesOrNo
            ? Services.AskYesOrNo(lang::Msg(u"MESSAGEHTML_OPTIONS_ASKER_SURETORESET"), 7)
            : 7;
    // Only 6, the Win32 IDYES value, goes on to the reset.
    if (answer != 6) return;
    settings::ResetOptions(programFolder_);
    // Tells the caller the dialog must be built again to show the reset values.
    signalRecreateForm_ = true;
    // Closed without saving: the values were just deleted.
    SetModalResult(toolkit::win32::kMrCancel);
}

void TForm_Options::CheckBox_ShowContextMenuClick(toolkit::TComponent*) {
    const bool on = CheckBox_ShowContextMenu->Checked();
    // Index 0 is the master box itself, so only the seven dependent boxes follow its state.
    for (size_t i = 1; i < contextBoxes_.size(); ++i) contextBoxes_[i]->SetEnabled(on);
}

void TForm_Options::HTMLabel_Options_GUI_TranslationLinkTargetAnchorClick(toolkit::TComponent*,
                                                                          const std::u16string&) {
    // Whatever link is clicked, the same "translation" target is opened.
    if (Services.OpenLinkTarget) Services.OpenLinkTarget(u"translation");
}

void TForm_Options::Button_ConfigChannelsClick(toolkit::TComponent*) {
    if (Services.ConfigureChannels) Services.ConfigureChannels(Handle());
}

// Lets the tooltip system ask whether tooltips are ticked in the options dialog that dialog
// returns at call time.
void LinkToolTipsToOptions(skin::TToolTips& tips, std::function<TForm_Options*()> dialog) {
    tips.OptionsTooltipsTicked = [dialog = std::move(dialog)]() -> std::optional<bool> {
        TForm_Options* d = dialog ? dialog() : nullptr;
        // No provider or no dialog yields no answer rather than false, so the caller can tell
        // "unknown" from "off".
        if (d == nullptr) return std::nullopt;
        return d->CheckBox_Other_Tooltips->Checked();
    };
}

}  // namespace orv::app
