/*
 * Runs a form as a modal dialog with a message loop of its own. CreateForm makes a centred popup
 * owned by the active window and then creates the handles of the buttons in buttons_. ShowModal
 * disables the thread's other visible, enabled windows and shows the form. It pumps messages until
 * modalResult_ leaves kMrNone or the handle goes, then enables those windows again, hides the form
 * and returns the result. Key messages meet PreviewKey first, both in the loop and when sent
 * straight to the form. activeControl_ remembers the focused button across deactivation and marks
 * it as the default push button.
 */
#include "toolkit/win32/ModalForm.h"

#include <algorithm>

namespace orv::toolkit::win32 {
namespace {

bool IsKeyMessage(UINT m) {
    return m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_CHAR || m == WM_SYSCHAR;
}

// Passed to the enumeration through LPARAM: the form to spare, and the windows actually turned
// off, so that exactly those are enabled again.
struct Disabler {
    HWND self;
    std::vector<HWND> disabled;
};

BOOL CALLBACK DisableOne(HWND window, LPARAM data) {
    auto* d = reinterpret_cast<Disabler*>(data);
    // Hidden or already disabled windows are skipped, so a window disabled before the dialog stays
    // disabled after it.
    if (window != d->self && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        d->disabled.push_back(window);
    }
    // TRUE continues the enumeration over all of the thread's top-level windows.
    return TRUE;
}

}  // namespace

TModalForm::TModalForm(TComponent* owner, std::u16string_view className)
    : TGraphicHostWindow(owner, className) {}

TModalForm::~TModalForm() {
    // The child windows go with the form's window; the button objects stay with their owner.
    DestroyHandle();
}

bool TModalForm::CreateForm(std::u16string_view caption, int clientWidth, int clientHeight,
                            TModalFormStyle style) {
    if (!RegisterWindowClass(kClassName, 0, LoadCursorW(nullptr, IDC_ARROW), nullptr)) return false;
    DWORD ws = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
    if (style.SystemMenu) ws |= WS_SYSMENU;
    DWORD ex = 0;
    if (style.DialogFrame) ex |= WS_EX_DLGMODALFRAME;
    if (style.StayOnTop) ex |= WS_EX_TOPMOST;
    RECT r{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&r, ws, FALSE, ex);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // Centred on the primary screen and clamped at 0. A 2000-wide form on a 1920 screen gives
    // (1920 - 2000) / 2 = -40, clamped to 0, so the caption's left end stays visible.
    const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
    // The copy supplies the terminator that a string_view lacks; char16_t and wchar_t are both
    // UTF-16 on Windows.
    const std::u16string title(caption);
    if (!CreateHandle(kClassName, ex, ws, reinterpret_cast<const wchar_t*>(title.c_str()), x, y, w,
                      h, GetActiveWindow()))
        return false;
    // Buttons need the form's handle as their parent, so they can only be created after
    // CreateHandle.
    for (TButtonControl* b : buttons_) b->CreateHandle(Handle());
    return true;
}

void TModalForm::CenterOver(HWND over) {
    if (!HandleAllocated()) return;
    const bool onWindow = over != nullptr && IsWindow(over) && IsWindowVisible(over);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // If the monitor query fails, the primary work area is used instead.
    if (!GetMonitorInfoW(MonitorFromWindow(onWindow ? over : Handle(), MONITOR_DEFAULTTONEAREST),
                         &monitor))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
    const RECT work = monitor.rcWork;
    RECT outer = work;
    // With no usable window to centre over, the form centres on the work area.
    if (onWindow) GetWindowRect(over, &outer);
    RECT own{};
    GetWindowRect(Handle(), &own);
    const int w = own.right - own.left;
    const int h = own.bottom - own.top;
    // Over a window at left 100 that is 800 wide, a 400-wide form gets x = 100 + (800 - 400) / 2 =
    // 300.
    int x = outer.left + (outer.right - outer.left - w) / 2;
    int y = outer.top + (outer.bottom - outer.top - h) / 2;
    // A main window partly off the screen must not take the dialog's caption with it.
    x = std::max<int>(work.left, std::min<int>(x, work.right - w));
    // The min is applied before the max, so a form larger than the work area keeps its top-left
    // corner inside it.
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
    SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TModalForm::SetCaption(std::u16string_view caption) {
    const std::u16string title(caption);
    // With no handle the caption is dropped, not stored.
    if (HandleAllocated())
        SetWindowTextW(Handle(), reinterpret_cast<const wchar_t*>(title.c_str()));
}

std::u16string TModalForm::Caption() const {
    if (!HandleAllocated()) return {};
    const int n = GetWindowTextLengthW(Handle());
    // One extra slot for the terminator; the string is then cut to the count actually copied, and
    // a negative count gives an empty string.
    std::u16string text(static_cast<size_t>(n) + 1, u'\0');
    const int got = GetWindowTextW(Handle(), reinterpret_cast<wchar_t*>(text.data()), n + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

bool TModalForm::InDisabled(const std::vector<HWND>& disabled, HWND window) {
    if (window == nullptr) return false;
    for (HWND w : disabled) {
        // IsChild also catches controls inside a disabled top-level window.
        if (w == window || IsChild(w, window)) return true;
    }
    return false;
}

bool TModalForm::Belongs(HWND window) const {
    return window != nullptr && HandleAllocated() &&
           (window == Handle() || IsChild(Handle(), window));
}

void TModalForm::SetActiveControl(TButtonControl* control) {
    activeControl_ = control;
    // The focused push button shows the thick frame of the button Enter presses.
    for (TButtonControl* b : buttons_) {
        // Only windows of class TButton get the push-button style; other buttons and those without
        // a handle are skipped.
        if (b->Handle() == nullptr || b->ClassName() != u"TButton") continue;
        SendMessageW(b->Handle(), BM_SETSTYLE, b == control ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                     TRUE);
    }
    if (control != nullptr && Showing()) control->SetFocus();
}

TButtonControl* TModalForm::ActiveControl() const {
    return activeControl_;
}

std::vector<HWND> TModalForm::DisableThreadWindows() {
    Disabler d{Handle(), {}};
    EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&d));
    return d.disabled;
}

int TModalForm::ShowModal() {
    // A nested call or a form with no window returns cancel at once.
    if (!HandleAllocated() || inModalLoop_) return kMrCancel;
    modalResult_ = kMrNone;
    // Counted before the loop, so the release handler that opened this form sees the count change.
    NoteModalLoop();
    const std::vector<HWND> disabled = DisableThreadWindows();
    inModalLoop_ = true;
    // With no chosen control, the first visible, enabled entry of buttons_ takes the focus.
    if (activeControl_ == nullptr) {
        for (TButtonControl* b : buttons_) {
            if (b->Visible() && b->Enabled()) {
                activeControl_ = b;
                break;
            }
        }
    }
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    SetActiveControl(activeControl_);

    MSG msg{};
    while (modalResult_ == kMrNone && HandleAllocated()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // GetMessage returns 0 on WM_QUIT and a negative value on error; both end the loop.
        if (got == 0) {
            // The outer loop must still see the quit.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0) break;
        if (IsKeyMessage(msg.message) && Belongs(msg.hwnd) && PreviewKey(msg)) continue;
        if (IsKeyMessage(msg.message) && InDisabled(disabled, msg.hwnd)) {
            // Typed as the form opened, before the focus had moved into it: the key went to a
            // window the form has disabled, and it is the form's.
            MSG own = msg;
            own.hwnd = Handle();
            if (PreviewKey(own)) continue;
            own.hwnd = GetFocus();
            // If the focus is still outside the form, the key is dropped.
            if (!Belongs(own.hwnd)) continue;
            msg = own;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    // Enable the others before hiding, so that Windows activates the owner again.
    for (HWND w : disabled) {
        // A disabled window may have been destroyed while the loop ran.
        if (IsWindow(w)) EnableWindow(w, TRUE);
    }
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    inModalLoop_ = false;
    // A loop ended by a quit or by losing the window reports cancel.
    if (modalResult_ == kMrNone) modalResult_ = kMrCancel;
    return modalResult_;
}

bool TModalForm::Close() {
    // A veto from CloseQuery leaves everything as it was. A result already set, for instance by a
    // button, is kept.
    if (!CloseQuery()) return false;
    if (modalResult_ == kMrNone) modalResult_ = kMrCancel;
    // Inside the loop the hide is left to ShowModal, whose loop ends now that the result is set.
    if (!inModalLoop_ && HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    return true;
}

LRESULT TModalForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            // Never destroyed by the close request: ShowModal's caller reads the form first.
            Close();
            return 0;
        case WM_COMMAND:
            if (TButtonControl::DispatchButtonCommand(wParam, lParam)) return 0;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_CHAR: {
            // Keys sent straight to the form, past the loop.
            const MSG msg{Handle(), message, wParam, lParam, 0, {}};
            if (PreviewKey(msg)) return 0;
            break;
        }
        case WM_ACTIVATE:
            // On deactivation, the form remembers which of its own buttons had the focus; on
            // activation it hands the focus back and returns 0, skipping the default focus
            // handling.
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (TButtonControl* b = TButtonControl::FromHandle(GetFocus());
                    b != nullptr &&
                    std::find(buttons_.begin(), buttons_.end(), b) != buttons_.end())
                    activeControl_ = b;
            } else if (activeControl_ != nullptr) {
                activeControl_->SetFocus();
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            // Check boxes and buttons sit on the form's colour.
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, Color());
            SetDCBrushColor(dc, Color());
            // The returned DC brush carries Color() and paints the background of the control.
            return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
        }
        default:
            break;
    }
    return TGraphicHostWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace orv::toolkit::win32
