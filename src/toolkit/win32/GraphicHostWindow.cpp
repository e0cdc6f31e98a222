/*
 * Implements a Win32 window that paints its graphic controls and turns mouse messages into host
 * calls for them. Every Create function registers the one shared window class and then creates the
 * handle as a top-level frame, a child panel or a non-activating popup. WM_PAINT goes through
 * PaintBuffered into PaintTo, which fills the background with color_ and then lets each control
 * paint into a clipped DC whose origin has been shifted. Mouse messages become HostMouseMove,
 * Down, Up and Leave calls. The capture is held from press to release, and tracking_ keeps only
 * one leave request pending at a time. A process-wide counter, raised by NoteModalLoop, lets a
 * release find out that its handler ran a modal loop.
 */
#include "toolkit/win32/GraphicHostWindow.h"

#include <windowsx.h>

#include "toolkit/Application.h"
#include "toolkit/win32/GdiHandles.h"
#include "toolkit/win32/GdiPaintDevice.h"

namespace orv::toolkit::win32 {

TGraphicHostWindow::TGraphicHostWindow(TComponent* owner, std::u16string_view className)
    : TComponent(owner), className_(className) {}

TGraphicHostWindow::~TGraphicHostWindow() {
    // The window is destroyed first, so no message arrives while the controls are being detached.
    DestroyHandle();
    // The controls still parented here must not reach back into a half-gone host.
    while (ChildCount() > 0) Child(ChildCount() - 1)->SetParent(nullptr);
}

bool TGraphicHostWindow::Register() {
    // Each Create function calls this before CreateHandle, and a false result stops the creation.
    return RegisterWindowClass(kClassName, 0, LoadCursorW(nullptr, IDC_ARROW), nullptr);
}

bool TGraphicHostWindow::CreateTopLevel(const wchar_t* title, int x, int y, int clientWidth,
                                        int clientHeight) {
    if (!Register()) return false;
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT r{0, 0, clientWidth, clientHeight};
    // Grows the rectangle by the frame and caption, so the client area comes out at exactly
    // clientWidth by clientHeight; the outer size is the difference of the adjusted edges.
    AdjustWindowRectEx(&r, style, FALSE, 0);
    return CreateHandle(kClassName, 0, style, title, x, y, r.right - r.left, r.bottom - r.top,
                        nullptr);
}

bool TGraphicHostWindow::CreateChild(HWND parent, int x, int y, int width, int height) {
    if (!Register()) return false;
    return CreateHandle(kClassName, 0, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, L"", x, y, width,
                        height, parent);
}

bool TGraphicHostWindow::CreateBorderless(HWND owner, const wchar_t* title, int x, int y, int width,
                                          int height) {
    if (!Register()) return false;
    // NOACTIVATE keeps showing the popup from taking activation from its owner, TOPMOST keeps it
    // above other windows, and TOOLWINDOW keeps it off the taskbar.
    return CreateHandle(kClassName, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, WS_POPUP,
                        title, x, y, width, height, owner);
}

void TGraphicHostWindow::SetColor(TColor c) {
    color_ = c;
    // Erase is FALSE because PaintTo fills the whole background itself.
    if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
}

int TGraphicHostWindow::ClientWidth() const {
    RECT r{};
    if (HandleAllocated()) GetClientRect(Handle(), &r);
    // A client rectangle always starts at 0,0, so right is the width; with no handle it is 0.
    return r.right;
}

int TGraphicHostWindow::ClientHeight() const {
    RECT r{};
    if (HandleAllocated()) GetClientRect(Handle(), &r);
    return r.bottom;
}

void TGraphicHostWindow::InvalidateArea(const TRect& r) {
    // An empty rectangle or a missing window has nothing to invalidate.
    if (!HandleAllocated() || r.IsEmpty()) return;
    const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    InvalidateRect(Handle(), &rc, FALSE);
}

void TGraphicHostWindow::HostToScreen(int& x, int& y) const {
    POINT p{x, y};
    // With no handle, the point comes back unchanged, still in client coordinates.
    if (HandleAllocated()) ::ClientToScreen(Handle(), &p);
    x = p.x;
    y = p.y;
}

void TGraphicHostWindow::PaintTo(HDC dc, int width, int height) {
    {
        const RECT all{0, 0, width, height};
        // The stock DC brush takes its colour from SetDCBrushColor, so no brush object has to be
        // created or freed; the old colour is restored so the controls start from the DC as it
        // was.
        const COLORREF old = SetDCBrushColor(dc, color_);
        ::FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        SetDCBrushColor(dc, old);
    }
    PaintChildren([dc](TControl& c) {
        // Each control paints in its own coordinates, clipped to its bounds.
        const int saved = SaveDC(dc);
        // The clip is set in host coordinates before the origin moves. A control at 10,20 that is
        // 50 by 30 clips to 10..60 by 20..50, and its own 0,0 lands on host 10,20. SaveDC and
        // RestoreDC undo both steps for the next control.
        IntersectClipRect(dc, c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height());
        SetViewportOrgEx(dc, c.Left(), c.Top(), nullptr);
        {
            // The device lives in this inner scope so it is gone before RestoreDC.
            TGdiPaintDevice device(dc);
            c.Paint(device);
        }
        RestoreDC(dc, saved);
    });
}

void TGraphicHostWindow::OnPaint() {
    PaintBuffered(Handle(), [this](HDC dc, int width, int height) { PaintTo(dc, width, height); });
}

void TGraphicHostWindow::TrackLeave() {
    if (tracking_) return;
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, Handle(), 0};
    // tracking_ is set only if the request succeeded, so a failed request is tried again on the
    // next move. WM_MOUSELEAVE clears it because each request yields a single leave.
    tracking_ = TrackMouseEvent(&t) != FALSE;
}

namespace {
// Read only by comparing it before and after a release handler.
unsigned g_modalLoops = 0;
}  // namespace

HCURSOR HandPointCursor() {
    const int32_t id = Application().HandPointCursor;
    // An id of 0 falls back to the arrow; any other id is loaded as a system cursor.
    return LoadCursorW(nullptr, id != 0 ? MAKEINTRESOURCEW(id) : IDC_ARROW);
}

void TGraphicHostWindow::NoteModalLoop() {
    ++g_modalLoops;
}

namespace {
// Every message other than a right or middle press or release counts as Left.
TMouseButton ButtonOf(UINT message) {
    switch (message) {
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return TMouseButton::Right;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return TMouseButton::Middle;
        default:
            return TMouseButton::Left;
    }
}
}  // namespace

LRESULT TGraphicHostWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            // Reporting the background as erased stops a separate erase pass before PaintTo.
            return 1;
        case WM_MOUSEMOVE:
            TrackLeave();
            HostMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_MOUSELEAVE:
            tracking_ = false;
            // While a press holds the capture, the leave comes with the release.
            if (GetCapture() != Handle()) HostMouseLeave();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // With the capture, moves and the release outside the window still arrive here.
            SetCapture(Handle());
            HostMouseDown(ButtonOf(message), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            if (GetCapture() == Handle()) ReleaseCapture();
            const int x = GET_X_LPARAM(lParam);
            const int y = GET_Y_LPARAM(lParam);
            // If the counter is unchanged after HostMouseUp, no modal loop ran in between.
            const unsigned loopsBefore = g_modalLoops;
            HostMouseUp(ButtonOf(message), x, y);
            if (loopsBefore == g_modalLoops) {
                // The release handler may have destroyed the window. Replaying a move at the
                // release point refreshes the hover.
                if (HandleAllocated()) HostMouseMove(x, y);
                return 0;
            }
            // The click ran a modal dialog, and the mouse may be elsewhere now: hover follows
            // where it is, not where it was released.
            POINT at{x, y};
            RECT client{};
            // If any of these calls fails, the hover is left as it is.
            if (HandleAllocated() && GetCursorPos(&at) && ScreenToClient(Handle(), &at) &&
                GetClientRect(Handle(), &client)) {
                if (PtInRect(&client, at)) {
                    HostMouseMove(at.x, at.y);
                } else {
                    HostMouseLeave();
                }
            }
            return 0;
        }
        case WM_SETCURSOR:
            // Only the client area, and only when the hovered control asks for one of these two
            // cursors; everything else goes to the base handler.
            if (LOWORD(lParam) == HTCLIENT && Hovered() != nullptr &&
                Hovered()->Cursor() == TCursor::HandPoint) {
                SetCursor(HandPointCursor());
                return TRUE;
            }
            if (LOWORD(lParam) == HTCLIENT && Hovered() != nullptr &&
                Hovered()->Cursor() == TCursor::SizeNWSE) {
                SetCursor(LoadCursorW(nullptr, IDC_SIZENWSE));
                return TRUE;
            }
            break;
        default:
            break;
    }
    return TWindowBase::HandleMessage(message, wParam, lParam);
}

}  // namespace orv::toolkit::win32
