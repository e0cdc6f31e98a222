/*
 * Builds and runs the modal question and message dialog, and keeps state shared by the program's
 * small dialogs: the icon stripe, the skin folder and a background picture that is loaded once.
 * ShowQuestionDialog and ShowMessageDialog each make a TForm_YesNo on the stack, register it as
 * the current dialog, Prepare it (window, pictures, texts, layout, captions), show it modally,
 * then read RESULT and the remember box. PreviewKey turns Windows keys into TAskerKey values and
 * lets AskerKey decide the focus move, the click and whether the key is swallowed, using the tab
 * order of layout_. AskYesOrNo, Show_Info and Show_Warning wrap these routines with the program
 * title and a stripe icon.
 */
#include "app/win32/FormYesNo.h"

#include <windows.h>

#include "core/Globals.h"
#include "lang/MessageCatalogue.h"
#include "platform/System.h"
#include "skin/SkinCatalogue.h"
#include "toolkit/win32/PictureFile.h"

namespace orv::app {
namespace {

using toolkit::TPicture;

// Non-null only while one of the dialog routines runs; CurrentDialog sets and restores it, and
// CurrentYesNoDialog reads it.
TForm_YesNo* g_current = nullptr;
// Set by SetDialogStripe; while it is null, StripeIcon fails and the dialogs show no icon.
const skin::TStripeSkinner* g_stripe = nullptr;
// Empty until SetDialogSkinFolder is called; DialogSkinFolder then falls back to the skin
// catalogue's folder, and after that to skins\default under the program folder.
std::u16string g_skinFolder;
// Set by the first EnsureSharedDialogBackground even when the load fails, so a missing file is
// tried only once; SharedDialogBackground answers null until then.
bool g_backgroundTried = false;

// Made on first use; SharedDialogBackground hands out its address, so the picture must stay at one
// place.
TPicture& BackgroundPicture() {
    // Kept for the life of the process, like the dialogs' callers expect.
    static TPicture* picture = new TPicture();
    return *picture;
}

void Place(toolkit::TControl& c, const TAskerPlace& p) {
    c.SetBounds(p.Left, p.Top, p.Width, p.Height);
    c.SetVisible(p.Visible);
}

// The system buttons need their own overload of the same two steps.
void Place(toolkit::win32::TButtonControl& c, const TAskerPlace& p) {
    c.SetBounds(p.Left, p.Top, p.Width, p.Height);
    c.SetVisible(p.Visible);
}

// A catalogue text, or the design caption when a translation left it empty: a button
// without a caption would leave the user guessing.
std::u16string ButtonCaption(std::u16string_view key, std::u16string_view design) {
    const std::u16string& text = lang::Msg(key);
    return text.empty() ? std::u16string(design) : text;
}

// The dialog exists only while its routine runs; the reference follows it. A dialog opened
// from within another one's loop (a timer, a message) hands the reference back when it goes.
class CurrentDialog {
  public:
    // Saves the previous current dialog: if dialog A is opened inside dialog B's loop, current
    // becomes A, and when A's routine ends it is B again.
    explicit CurrentDialog(TForm_YesNo* d) : previous_(g_current) { g_current = d; }
    ~CurrentDialog() { g_current = previous_; }
    CurrentDialog(const CurrentDialog&) = delete;
    CurrentDialog& operator=(const CurrentDialog&) = delete;

  private:
    TForm_YesNo* previous_;
};

// Steps shared by both routines before the buttons are set up.
bool Prepare(TForm_YesNo& dlg, const TPicture* icon, std::u16string_view text,
             std::u16string_view caption, bool showRemember, std::u16string_view rememberCaption,
             const TAskerLayout& layout) {
    if (!dlg.Create()) {
        platform::DebugOutput(u"FormYesNo: the dialog window could not be created");
        return false;
    }
    if (const TPicture* back = SharedDialogBackground(); back != nullptr && !back->Empty())
        dlg.Image_Back->Picture().Assign(*back);
    if (icon != nullptr && !icon->Empty()) {
        dlg.Image1->Picture().Assign(*icon);
        // Image1 is resized to the icon's own size, keeping its design position.
        dlg.Image1->SetBounds(dlg.Image1->Left(), dlg.Image1->Top(), icon->Width(), icon->Height());
    }
    dlg.HTMLabel1->SetHTMLText(text);
    dlg.CheckBox_Remember->SetCaption(rememberCaption);
    dlg.ApplyLayout(layout);
    if (!showRemember) dlg.CheckBox_Remember->SetVisible(false);
    dlg.SetCaption(caption);
    dlg.Button_Ja->SetCaption(ButtonCaption(u"MESSAGE_ASKER_YES", u"Ja"));
    dlg.Button_Nein->SetCaption(ButtonCaption(u"MESSAGE_ASKER_NO", u"Nein"));
    dlg.Button_Ok->SetCaption(ButtonCaption(u"MESSAGE_ASKER_OK", u"Ok"));
    return true;
}

// Icon N of the stripe at 64 pixels; false when there is no stripe or no such picture.
bool StripeIcon(int32_t index, TPicture& picture) {
    return g_stripe != nullptr && g_stripe->CopyToPicture(64, picture, index, false, 1.0f);
}

// Shows a message with the program title and no remember box; the remember value it gets back is
// ignored.
void ShowNotice(int32_t iconIndex, std::u16string_view text) {
    EnsureSharedDialogBackground();
    TPicture icon;
    const bool haveIcon = StripeIcon(iconIndex, icon);
    bool remember = false;
    ShowMessageDialog(haveIcon ? &icon : nullptr, text, ProgramTitle, remember, false, u"");
}

}  // namespace

// The controls are made without a window and placed by the design layout, which layout_ keeps
// until ApplyLayout replaces it.
TForm_YesNo::TForm_YesNo(toolkit::TComponent* owner) : TModalForm(owner, u"TForm_YesNo") {
    SetName(u"Form_YesNo");
    const TAskerLayout design = AskerDesignLayout();

    Image_Back = new toolkit::TImage(this);
    Image_Back->SetName(u"Image_Back");
    Image_Back->SetAlign(toolkit::TAlign::Client);
    Image_Back->SetBounds(0, 0, kAskerClientWidth, kAskerClientHeight);
    Image_Back->SetParent(this);

    Image1 = new toolkit::TImage(this);
    Image1->SetName(u"Image1");
    Place(*Image1, design.Icon);
    Image1->SetParent(this);

    HTMLabel1 = new toolkit::THTMLabel(this);
    HTMLabel1->SetName(u"HTMLabel1");
    HTMLabel1->SetTransparent(true);
    Place(*HTMLabel1, design.Label);
    HTMLabel1->SetParent(this);

    Button_Ok = new toolkit::win32::TPushButton(this);
    Button_Ok->SetName(u"Button_Ok");
    Button_Ok->SetCaption(u"Ok");
    Button_Ok->SetTabOrder(3);
    Place(*Button_Ok, design.Ok);

    CheckBox_Remember = new toolkit::win32::TCheckBox(this);
    CheckBox_Remember->SetName(u"CheckBox_Remember");
    CheckBox_Remember->SetCaption(u"xxx");
    CheckBox_Remember->SetTabOrder(0);
    Place(*CheckBox_Remember, design.Remember);

    Button_Ja = new toolkit::win32::TPushButton(this);
    Button_Ja->SetName(u"Button_Ja");
    Button_Ja->SetCaption(u"Ja");
    Button_Ja->SetTabOrder(1);
    Place(*Button_Ja, design.Yes);

    Button_Nein = new toolkit::win32::TPushButton(this);
    Button_Nein->SetName(u"Button_Nein");
    Button_Nein->SetCaption(u"Nein");
    Button_Nein->SetTabOrder(2);
    Place(*Button_Nein, design.No);

    // Tab order.
    AddButton(CheckBox_Remember);
    AddButton(Button_Ja);
    AddButton(Button_Nein);
    AddButton(Button_Ok);

    Button_Ja->OnClick = [this](toolkit::TComponent*) { ButtonClick(TAskerButton::Yes); };
    Button_Nein->OnClick = [this](toolkit::TComponent*) { ButtonClick(TAskerButton::No); };
    Button_Ok->OnClick = [this](toolkit::TComponent*) { ButtonClick(TAskerButton::Ok); };
    // PreviewKey derives its tab order from layout_, so even a dialog that is never given another
    // layout has one.
    layout_ = design;
}

TForm_YesNo::~TForm_YesNo() = default;

// The caption given here is replaced by Prepare with the caption passed to the calling routine.
bool TForm_YesNo::Create() {
    SetColor(0xFFFFFF);
    return CreateForm(u"Frage", kAskerClientWidth, kAskerClientHeight,
                      {.SystemMenu = false, .DialogFrame = false, .StayOnTop = true});
}

void TForm_YesNo::ApplyLayout(const TAskerLayout& layout) {
    layout_ = layout;
    Place(*HTMLabel1, layout.Label);
    Place(*CheckBox_Remember, layout.Remember);
    Place(*Button_Ja, layout.Yes);
    Place(*Button_Nein, layout.No);
    Place(*Button_Ok, layout.Ok);
}

// None, and any other value outside the four buttons, gives null; FocusButton checks for this.
toolkit::win32::TButtonControl* TForm_YesNo::ButtonOf(TAskerButton button) const {
    switch (button) {
        case TAskerButton::Remember:
            return CheckBox_Remember;
        case TAskerButton::Yes:
            return Button_Ja;
        case TAskerButton::No:
            return Button_Nein;
        case TAskerButton::Ok:
            return Button_Ok;
        default:
            return nullptr;
    }
}

TAskerButton TForm_YesNo::FocusedButton() const {
    for (const TAskerButton b :
         {TAskerButton::Remember, TAskerButton::Yes, TAskerButton::No, TAskerButton::Ok}) {
        // Returns the first focused control, in the order Remember, Yes, No, Ok.
        if (ButtonOf(b)->Focused()) return b;
    }
    return TAskerButton::None;
}

void TForm_YesNo::FocusButton(TAskerButton button) {
    if (auto* c = ButtonOf(button); c != nullptr && c->Visible()) SetActiveControl(c);
}

// RESULT takes AskerResultOf's value for the button before Close, and CloseQuery then checks that
// value with AskerMayClose.
void TForm_YesNo::ButtonClick(TAskerButton button) {
    RESULT = AskerResultOf(button);
    Close();
}

bool TForm_YesNo::CloseQuery() {
    return AskerMayClose(RESULT);
}

bool TForm_YesNo::PreviewKey(const MSG& msg) {
    if (msg.message == WM_CHAR) {
        // Their key-down did the work; the character would only beep.
        return msg.wParam == L'\r' || msg.wParam == L'\t' || msg.wParam == 0x1B;
    }
    if (msg.message != WM_KEYDOWN) return false;
    TAskerKey key;
    switch (msg.wParam) {
        case VK_RETURN:
            key = TAskerKey::Return;
            break;
        case VK_TAB:
            // A negative GetKeyState value means Shift is held, so Shift+Tab counts as a backward
            // tab.
            key = GetKeyState(VK_SHIFT) < 0 ? TAskerKey::BackTab : TAskerKey::Tab;
            break;
        case VK_LEFT:
            key = TAskerKey::Left;
            break;
        case VK_RIGHT:
            key = TAskerKey::Right;
            break;
        case VK_UP:
            key = TAskerKey::Up;
            break;
        case VK_DOWN:
            key = TAskerKey::Down;
            break;
        case VK_ESCAPE:
            key = TAskerKey::Escape;
            break;
        default:
            return false;
    }
    TAskerButton focused = FocusedButton();
    if (focused == TAskerButton::None) {
        // The form itself has the focus (a key posted before it was activated): the control
        // it will give the focus to counts.
        for (const TAskerButton b :
             {TAskerButton::Remember, TAskerButton::Yes, TAskerButton::No, TAskerButton::Ok}) {
            if (ButtonOf(b) == ActiveControl()) focused = b;
        }
    }
    // The outcome is applied focus first and click second; Handled says whether the key goes no
    // further.
    const TAskerKeyOutcome out = AskerKey(key, focused, AskerTabOrder(layout_));
    if (out.Focus != TAskerButton::None) FocusButton(out.Focus);
    if (out.Click != TAskerButton::None) ButtonClick(out.Click);
    return out.Handled;
}

TForm_YesNo* CurrentYesNoDialog() {
    return g_current;
}

// Returns kAskerNoAnswer when the window cannot be made, leaving remember unchanged; otherwise it
// returns RESULT after the loop, together with the box's state.
uint32_t ShowQuestionDialog(const TPicture* icon, std::u16string_view text,
                            std::u16string_view caption, uint16_t defaultButton, bool& remember,
                            bool showRemember, std::u16string_view rememberCaption) {
    TForm_YesNo dlg;
    // Declared after dlg, so it is destroyed first and restores the previous dialog before dlg
    // goes; it is registered before Prepare, so CurrentYesNoDialog names the dialog while it is
    // set up.
    CurrentDialog current(&dlg);
    if (!Prepare(dlg, icon, text, caption, showRemember, rememberCaption,
                 QuestionLayout(showRemember)))
        return kAskerNoAnswer;
    dlg.FocusButton(QuestionInitialFocus(defaultButton));
    dlg.ShowModal();
    remember = dlg.CheckBox_Remember->Checked();
    return dlg.RESULT;
}

// Like the question dialog, but with MessageLayout and no initial focus; a failed window returns
// with remember untouched.
void ShowMessageDialog(const TPicture* icon, std::u16string_view text, std::u16string_view caption,
                       bool& remember, bool showRemember, std::u16string_view rememberCaption) {
    TForm_YesNo dlg;
    CurrentDialog current(&dlg);
    if (!Prepare(dlg, icon, text, caption, showRemember, rememberCaption,
                 MessageLayout(showRemember)))
        return;
    dlg.ShowModal();
    remember = dlg.CheckBox_Remember->Checked();
}

// After the first EnsureSharedDialogBackground, this returns the picture even when the load
// failed, so callers must also check Empty.
const TPicture* SharedDialogBackground() {
    return g_backgroundTried ? &BackgroundPicture() : nullptr;
}

void EnsureSharedDialogBackground() {
    if (g_backgroundTried) return;
    g_backgroundTried = true;
    // With no folder set and an empty catalogue path, this reads Background_Asker.bmp from
    // skins\default under the program folder.
    const std::u16string path = DialogSkinFolder() + u"\\Background_Asker.bmp";
    if (!toolkit::win32::LoadPictureFile(BackgroundPicture(), path))
        platform::DebugOutput(u"FormYesNo: no dialog background, the dialogs stay plain: " + path);
}

void SetDialogStripe(const skin::TStripeSkinner* stripe) {
    g_stripe = stripe;
}

void SetDialogSkinFolder(std::u16string_view folder) {
    g_skinFolder.assign(folder);
}

bool DialogStripeIcon(int32_t index, TPicture& picture) {
    return StripeIcon(index, picture);
}

std::u16string DialogSkinFolder() {
    if (!g_skinFolder.empty()) return g_skinFolder;
    if (!skin::SkinFolderPath.empty()) return skin::SkinFolderPath;
    return ProgramFolder + u"\\skins\\default";
}

// A missing stripe icon only drops the picture; the question is still shown.
uint32_t AskYesOrNo(std::u16string_view text, uint16_t defaultButton) {
    EnsureSharedDialogBackground();
    TPicture icon;
    const bool haveIcon = StripeIcon(kQuestionIcon, icon);
    bool remember = false;
    const uint32_t answer = ShowQuestionDialog(haveIcon ? &icon : nullptr, text, ProgramTitle,
                                               defaultButton, remember, false, u"");
    // A dialog that could not be shown, or went without a button, did not say yes.
    return answer == kAskerYes ? kAskerYes : kAskerNo;
}

// An information notice with the stripe's kInfoIcon; it returns once the user has closed it.
void Show_Info(std::u16string_view text) {
    ShowNotice(kInfoIcon, text);
}

void Show_Warning(std::u16string_view text) {
    ShowNotice(kWarningIcon, text);
}

}  // namespace orv::app
