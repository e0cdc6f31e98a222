/*
 * Builds and runs the modal drive-selection dialog shown before an analysis. AskForAnalysisDrive
 * makes a TForm_UNDELETE_Drive on the stack and copies the caller's drive list into its combo box.
 * When fewer than two drives are listed it returns at once, without any window. Otherwise Create
 * makes the window, puts the drive list in it as a system window and runs FormCreate (translation,
 * captions, skin, pictures); the label text is then set, kShownMessage is posted and the modal
 * loop runs. The OK field, set by the two buttons and by Enter or Escape in PreviewKey, is the
 * answer.
 */
#include "app/win32/FormUndeleteDrive.h"

#include "app/win32/FormYesNo.h"
#include "core/Globals.h"
#include "lang/LanguageChoice.h"
#include "lang/MessageCatalogue.h"
#include "platform/System.h"
#include "skin/PellButton2.h"
#include "skin/win32/Skinning.h"
#include "toolkit/Controls.h"
#include "toolkit/HTMLabel.h"
#include "toolkit/win32/DriveListWindow.h"
#include "toolkit/win32/ModalForm.h"

namespace orv::app {
namespace {

using toolkit::win32::TDriveComboBoxWindow;

// Set by SetDriveDialogShownHook; when non-empty, the kShownMessage handler calls it with the
// dialog's window, after the drive list has taken the focus.
std::function<void(HWND)> g_shownHook;

// Posted before the modal loop starts, so that it is handled once the dialog is on screen.
constexpr UINT kShownMessage = WM_APP + 0x2D4;

constexpr int kClientWidth = 460;
constexpr int kClientHeight = 180;
// The cell of the dialog stripe that FormCreate asks DialogStripeIcon for; when the stripe has no
// such picture, Image1 stays empty.
constexpr int kStripeCell = 47;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 33;
// With lefts 172 and 276, the pair spans 172 to 372 with an 8-pixel gap, so its middle (272)
// matches the middle of the 240-wide drive list placed at 152 (152 to 392).
constexpr int kButtonTop = 140;

// Shared by the label and the drive list, so both draw their text in the same face and size.
void UseDialogFont(toolkit::TFont& font) {
    font.SetName(u"Tahoma");
    font.SetHeight(-12);
}

// A button caption from the catalogue, or the design caption when a translation left the
// message empty: a button without a caption would leave the user guessing.
std::u16string ButtonCaption(std::u16string_view key, std::u16string_view design) {
    const std::u16string& text = lang::Msg(key);
    return text.empty() ? std::u16string(design) : text;
}

// Each control is created with the form as its owner; OK holds the answer once the modal loop has
// ended.
class TForm_UNDELETE_Drive : public toolkit::win32::TModalForm {
  public:
    TForm_UNDELETE_Drive();
    ~TForm_UNDELETE_Drive() override;

    // Makes the window over owner, with its controls, and runs FormCreate.
    bool Create(HWND owner);

    toolkit::TImage* Image_Background = nullptr;
    toolkit::TImage* Image1 = nullptr;
    toolkit::THTMLabel* HTMLabel_SelectDrive = nullptr;
    TDriveComboBoxWindow* DriveComboBoxEx1 = nullptr;
    skin::TPellButton2* PellButton_Abort = nullptr;
    skin::TPellButton2* PellButton_Ok = nullptr;

    // Becomes true only through PellButton_OkClick (Ok button or Enter); FormCreate resets it, and
    // Abort, Escape and the close box all leave it false.
    bool OK = false;

    toolkit::TTextSlot* TextSlot(toolkit::TTextSlotKind kind) override {
        return kind == toolkit::TTextSlotKind::Caption ? &caption_ : nullptr;
    }

  protected:
    bool PreviewKey(const MSG& msg) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    // The window caption as a translation slot.
    class TCaptionSlot : public toolkit::TTextSlot {
      public:
        // Holds only a reference to the form; the slot is a member of that same form, so it never
        // outlives it.
        explicit TCaptionSlot(TForm_UNDELETE_Drive& form) : form_(form) {}
        std::u16string Get() const override { return form_.Caption(); }
        void Set(std::u16string_view text) override { form_.SetCaption(text); }

      private:
        TForm_UNDELETE_Drive& form_;
    };

    void FormCreate();
    void PellButton_OkClick();
    void PellButton_AbortClick();
    bool ListIsOpen() const;
    void FocusDriveList();

    TCaptionSlot caption_{*this};
};

// Makes one of the two skinned buttons at the shared top and size; with auto width off, a long
// translated caption cannot change the button's width.
skin::TPellButton2* MakeButton(TForm_UNDELETE_Drive& form, std::u16string_view name,
                               std::u16string_view caption, int left) {
    auto* b = new skin::TPellButton2(&form);
    b->SetName(name);
    b->SetCaption(caption);
    b->SetTag(1);
    b->SetAutoWidth(false);  // the pair stays where it is placed, whatever the translation
    b->SetBounds(left, kButtonTop, kButtonWidth, kButtonHeight);
    // The form's skinning keeps the buttons' own font.
    b->Font().SetName(u"Segoe UI");
    b->Font().SetHeight(-13);
    b->SetParent(&form);
    return b;
}

// Builds all the controls but no window; the drive list gets its system window only in Create,
// which lets MakeDriveDialogDesign return this state.
TForm_UNDELETE_Drive::TForm_UNDELETE_Drive() : TModalForm(nullptr, u"TForm_UNDELETE_Drive") {
    SetName(u"Form_UNDELETE_Drive");
    SetTag(1);

    // Parented first: painted behind everything else.
    Image_Background = new toolkit::TImage(this);
    Image_Background->SetName(u"Image_Background");
    Image_Background->SetAlign(toolkit::TAlign::Client);
    Image_Background->SetStretch(true);
    Image_Background->SetBounds(0, 0, kClientWidth, kClientHeight);
    Image_Background->SetParent(this);

    Image1 = new toolkit::TImage(this);
    Image1->SetName(u"Image1");
    Image1->SetBounds(8, 58, 64, 64);
    Image1->SetParent(this);

    HTMLabel_SelectDrive = new toolkit::THTMLabel(this);
    HTMLabel_SelectDrive->SetName(u"HTMLabel_SelectDrive");
    HTMLabel_SelectDrive->SetTransparent(true);
    HTMLabel_SelectDrive->SetBounds(88, 8, 368, 70);
    UseDialogFont(HTMLabel_SelectDrive->Font());
    HTMLabel_SelectDrive->SetParent(this);

    DriveComboBoxEx1 = new TDriveComboBoxWindow(this);
    DriveComboBoxEx1->SetName(u"DriveComboBoxEx1");
    // Not parented here: Create places it with CreateWindowIn at 152,84 with a width of 240, once
    // the form has a window.
    UseDialogFont(DriveComboBoxEx1->Font());

    // Centred under the drive list, the action button on the right.
    PellButton_Abort = MakeButton(*this, u"PellButton_Abort", u"Abbrechen", 172);
    PellButton_Ok = MakeButton(*this, u"PellButton_Ok", u"Ok", 276);
    PellButton_Ok->SetActionButton(true);
    PellButton_Abort->OnClick = [this](toolkit::TComponent*) { PellButton_AbortClick(); };
    PellButton_Ok->OnClick = [this](toolkit::TComponent*) { PellButton_OkClick(); };
}

TForm_UNDELETE_Drive::~TForm_UNDELETE_Drive() = default;

// Returns false when the form window or the drive list window cannot be made; in that case
// FormCreate does not run.
bool TForm_UNDELETE_Drive::Create(HWND owner) {
    SetColor(0xFFFFFF);
    if (!CreateForm(u"Bitte Laufwerk ausw\u00e4hlen", kClientWidth, kClientHeight,
                    {.SystemMenu = true, .DialogFrame = true, .StayOnTop = true}))
        return false;
    // Setting GWLP_HWNDPARENT on a top-level window changes its owner, so the dialog stays above
    // owner; a handle that is no longer a window is skipped.
    if (owner != nullptr && IsWindow(owner))
        SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    CenterOver(owner);
    if (!DriveComboBoxEx1->CreateWindowIn(Handle(), 152, 84, 240)) return false;
    FormCreate();
    return true;
}

// The order matters: the translation is loaded first, then the catalogue captions overwrite
// whatever it set on the two buttons, and the buttons are skinned last.
void TForm_UNDELETE_Drive::FormCreate() {
    OK = false;
    lang::LOAD_TRANSLATION_TO_FORM(ProgramFolder + u"\\translation", lang::CurrentLanguageFile,
                                   *this);
    PellButton_Abort->SetCaption(ButtonCaption(u"MESSAGE_ABORT", u"Abbrechen"));
    PellButton_Ok->SetCaption(ButtonCaption(u"MESSAGE_OK", u"Ok"));
    skin::win32::ApplySkinToButtonsOnForm(*this, nullptr);

    // The background is loaded at most once per process; when that load failed the picture is
    // empty, nothing is assigned and the white form colour set in Create shows.
    EnsureSharedDialogBackground();
    if (const toolkit::TPicture* back = SharedDialogBackground(); back != nullptr && !back->Empty())
        Image_Background->Picture().Assign(*back);
    toolkit::TPicture icon;
    if (DialogStripeIcon(kStripeCell, icon)) Image1->Picture().Assign(icon);
}

// The caller reads OK only after ShowModal has returned.
void TForm_UNDELETE_Drive::PellButton_OkClick() {
    OK = true;
    Close();
}

void TForm_UNDELETE_Drive::PellButton_AbortClick() {
    OK = false;
    Close();
}

// CB_GETDROPPEDSTATE is nonzero while the drop-down list is open; without a combo window, the list
// counts as closed.
bool TForm_UNDELETE_Drive::ListIsOpen() const {
    const HWND combo = DriveComboBoxEx1->ComboHandle();
    return combo != nullptr && SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TForm_UNDELETE_Drive::FocusDriveList() {
    if (const HWND combo = DriveComboBoxEx1->ComboHandle(); combo != nullptr) SetFocus(combo);
}

bool TForm_UNDELETE_Drive::PreviewKey(const MSG& msg) {
    const bool enter = msg.wParam == VK_RETURN;
    const bool escape = msg.wParam == VK_ESCAPE;
    if (!enter && !escape) return false;
    // An open drop-down takes its own Enter (choose) and Escape (close the list).
    if (ListIsOpen()) return false;
    // Their key-down did the work; the character would only beep.
    if (msg.message == WM_CHAR) return true;
    // Only the key-down acts, so one press of Enter or Escape answers once.
    if (msg.message != WM_KEYDOWN) return false;
    if (enter)
        PellButton_OkClick();
    else
        PellButton_AbortClick();
    return true;
}

LRESULT TForm_UNDELETE_Drive::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Posted before ShowModal, so the queue keeps it until the modal loop pumps it, by which
        // time the window is up.
        case kShownMessage:
            FocusDriveList();
            if (g_shownHook) g_shownHook(Handle());
            return 0;
        case WM_ACTIVATE:
            // No push button to take the focus: the drive list has it, so the arrow keys
            // choose a drive at once.
            if (LOWORD(wParam) != WA_INACTIVE) {
                // The base class handles the activation first and the drive list is focused after
                // it, so the list ends up with the focus whatever the base did.
                TModalForm::HandleMessage(message, wParam, lParam);
                FocusDriveList();
                return 0;
            }
            break;
        default:
            break;
    }
    return TModalForm::HandleMessage(message, wParam, lParam);
}

}  // namespace

bool AskForAnalysisDrive(HWND owner, const toolkit::TDriveList& drives,
                         std::u16string_view labelHtml, char16_t& drive) {
    TForm_UNDELETE_Drive dlg;
    dlg.DriveComboBoxEx1->Assign(drives);
    // Read before the count check, so that the single-drive path also hands back the copied list's
    // current drive.
    drive = dlg.DriveComboBoxEx1->Drive();
    // For example, with exactly one drive listed the function answers true with that drive, and no
    // window is ever made.
    if (dlg.DriveComboBoxEx1->Count() < 2) return true;  // nothing to choose

    if (!dlg.Create(owner)) {
        // Not asked is not agreed: the caller keeps its previous results.
        platform::DebugOutput(u"FormUNDELETE_Drive: the drive dialog could not be created");
        return false;
    }
    dlg.HTMLabel_SelectDrive->SetHTMLText(labelHtml);
    PostMessageW(dlg.Handle(), kShownMessage, 0, 0);
    dlg.ShowModal();
    // Read again after the loop even when the user aborted, so drive always reflects what the list
    // shows at the end.
    drive = dlg.DriveComboBoxEx1->Drive();
    return dlg.OK;
}

void SetDriveDialogShownHook(std::function<void(HWND dialog)> hook) {
    g_shownHook = std::move(hook);
}

// Create is never called: there is no window and FormCreate has not run, so only the constructor's
// controls, names and design captions exist.
std::unique_ptr<toolkit::TComponent> MakeDriveDialogDesign() {
    return std::make_unique<TForm_UNDELETE_Drive>();
}

}  // namespace orv::app
