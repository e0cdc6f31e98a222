/*
 * Windows that host the toolkit's tab set and page control. The tab-set window registers itself as
 * the view of its own model, so a model change only invalidates it; layout is redone lazily
 * through EnsureLayout before hit tests, and painting goes through a GDI paint device into a
 * buffer. Tab sheets are child windows that fill the page control's client area and are shown only
 * while active. The page control resizes each sheet that has a window whenever it is resized.
 */
#include "toolkit/win32/TabControlsWindow.h"

#include <windowsx.h>

#include "toolkit/win32/GdiHandles.h"
#include "toolkit/win32/GdiPaintDevice.h"

namespace orv::toolkit::win32 {

TAdvOfficeTabSetWindow::TAdvOfficeTabSetWindow(TComponent* owner) : TAdvOfficeTabSet(owner) {
    SetView(this);
}

TAdvOfficeTabSetWindow::~TAdvOfficeTabSetWindow() {
    // The window is destroyed before the view is cleared, so the model keeps its view for as long
    // as a window exists.
    DestroyHandle();
    SetView(nullptr);
}

bool TAdvOfficeTabSetWindow::CreateWindowIn(HWND parent, int x, int y, int width, int height) {
    if (!RegisterWindowClass(kClassName, 0, LoadCursorW(nullptr, IDC_ARROW), nullptr)) {
        return false;
    }
    if (!CreateHandle(kClassName, 0, WS_CHILD | WS_VISIBLE, L"", x, y, width, height, parent)) {
        return false;
    }
    RECT client{};
    GetClientRect(Handle(), &client);
    // The model gets the client size the window actually received, not the requested size.
    SetClientSize(client.right, client.bottom);
    return true;
}

void TAdvOfficeTabSetWindow::ModelChanged(unsigned) {
    // FALSE skips erasing, which fits with WM_ERASEBKGND doing nothing and painting being
    // buffered.
    if (Handle() != nullptr) InvalidateRect(Handle(), nullptr, FALSE);
}

void TAdvOfficeTabSetWindow::EnsureLayout() {
    // Layout runs only when the model marks it pending and a window exists, because measuring
    // needs a DC of that window.
    if (!LayoutPending() || Handle() == nullptr) return;
    ClientDC dc(Handle());
    TGdiPaintDevice device(dc.Get());
    Layout(device);
}

void TAdvOfficeTabSetWindow::PaintTo(HDC dc) {
    TGdiPaintDevice device(dc);
    Paint(device);
}

void TAdvOfficeTabSetWindow::OnPaint() {
    PaintBuffered(Handle(), [this](HDC dc, int, int) { PaintTo(dc); });
}

LRESULT TAdvOfficeTabSetWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            // Returning 1 reports the background as erased; the buffered paint covers the whole
            // area.
            return 1;
        case WM_SIZE:
            SetClientSize(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_MOUSEMOVE:
            // Leave tracking is requested once per entry of the mouse. The WM_MOUSELEAVE it brings
            // clears both the hot tab and tracking_.
            if (!tracking_) {
                TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, Handle(), 0};
                tracking_ = TrackMouseEvent(&t) != FALSE;
            }
            EnsureLayout();
            SetHotTab(TabAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            return 0;
        case WM_MOUSELEAVE:
            tracking_ = false;
            SetHotTab(-1);
            return 0;
        case WM_LBUTTONDOWN:
            EnsureLayout();
            MouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_SETCURSOR:
            // The hand cursor is shown only over the client area while a tab is hot. Any other
            // case falls through to default processing.
            if (LOWORD(lParam) == HTCLIENT && HotTab() >= 0) {
                SetCursor(HandPointCursor());
                return TRUE;
            }
            break;
        default:
            break;
    }
    return TWindowBase::HandleMessage(message, wParam, lParam);
}

TTabSheetWindow::TTabSheetWindow(TComponent* owner) : TGraphicHostWindow(owner, u"TTabSheet") {}

bool TTabSheetWindow::CreateIn(TPageControlWindow& pageControl) {
    if (!pageControl.HandleAllocated()) return false;
    if (PageControl() != &pageControl) SetPageControl(&pageControl);
    RECT client{};
    GetClientRect(pageControl.Handle(), &client);
    if (!CreateChild(pageControl.Handle(), 0, 0, client.right, client.bottom)) return false;
    // A sheet that is not the active one is hidden right after it is created.
    if (!IsActive()) ShowWindow(Handle(), SW_HIDE);
    return true;
}

void TTabSheetWindow::ActiveChanged(bool active) {
    if (HandleAllocated()) ShowWindow(Handle(), active ? SW_SHOW : SW_HIDE);
}

TPageControlWindow::~TPageControlWindow() {
    DestroyHandle();
}

bool TPageControlWindow::CreateWindowIn(HWND parent, int x, int y, int width, int height) {
    if (!RegisterWindowClass(kClassName, 0, LoadCursorW(nullptr, IDC_ARROW),
                             reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1))) {
        return false;
    }
    // WS_EX_CONTROLPARENT lets dialog navigation reach controls inside the sheets. WS_CLIPCHILDREN
    // keeps the page control from painting over them.
    return CreateHandle(kClassName, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                        L"", x, y, width, height, parent);
}

void TPageControlWindow::LayoutPages() {
    RECT client{};
    GetClientRect(Handle(), &client);
    for (int i = 0; i < PageCount(); ++i) {
        auto* sheet = dynamic_cast<TTabSheetWindow*>(Page(i));
        if (sheet != nullptr && sheet->HandleAllocated()) {
            SetWindowPos(sheet->Handle(), nullptr, 0, 0, client.right, client.bottom,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

LRESULT TPageControlWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The sheets are resized first, then the message goes on to default handling.
    if (message == WM_SIZE) LayoutPages();
    return TWindowBase::HandleMessage(message, wParam, lParam);
}

}  // namespace orv::toolkit::win32
