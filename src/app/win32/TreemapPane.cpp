/*
 * Implements the treemap pane, a child window that shows a picture of 32-bit pixels rendered by
 * the page, together with the horizontal splitter above it. While the pane is resized, a render
 * timer asks the page for a picture of the new client size through OnRender. Until SetPicture
 * delivers that picture, Paint stretches the old one and ToPicture scales mouse positions back to
 * it. A second timer holds a single click for the double-click time so that a double click can
 * cancel it. The splitter holds the mouse capture while dragging and feeds the toolkit splitter
 * positions in its parent's coordinates.
 */
#include "app/win32/TreemapPane.h"

#include <windowsx.h>

#include "toolkit/win32/GdiHandles.h"

namespace orv::app {
namespace {

// The two timers need different IDs, because WM_TIMER tells them apart only by wParam.
constexpr UINT_PTR kRenderTimer = 1;
constexpr UINT_PTR kClickTimer = 2;

}  // namespace

TTreemapPane::~TTreemapPane() {
    DestroyHandle();
}

bool TTreemapPane::CreateWindowIn(HWND parent, int x, int y, int width, int height) {
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all; without it a double click comes
    // as two button-downs.
    if (!RegisterWindowClass(kClassName, CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW), nullptr)) {
        return false;
    }
    return CreateHandle(kClassName, 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, L"", x, y, width,
                        height, parent);
}

// Zero while no window exists, so the callers' size checks treat that as no size.
int TTreemapPane::ClientWidth() const {
    RECT r{};
    if (Handle() != nullptr) GetClientRect(Handle(), &r);
    return r.right;
}

int TTreemapPane::ClientHeight() const {
    RECT r{};
    if (Handle() != nullptr) GetClientRect(Handle(), &r);
    return r.bottom;
}

void TTreemapPane::SetPicture(const std::vector<uint32_t>& pixels, int width, int height) {
    // Any mismatch drops the picture, and Paint then fills white. For example, width 4 and height
    // 3 with 11 pixels gives no picture.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        pixels_.clear();
        pictureWidth_ = pictureHeight_ = 0;
    } else {
        pixels_ = pixels;
        pictureWidth_ = width;
        pictureHeight_ = height;
    }
    // No erase is requested, since Paint covers the whole client either way.
    if (Handle() != nullptr) InvalidateRect(Handle(), nullptr, FALSE);
}

void TTreemapPane::RenderPending() {
    // Acts only while a render timer is pending. The timer is killed and the flag cleared before
    // OnRender runs, so a resize during rendering can start a new timer.
    if (!timerRunning_) return;
    KillTimer(Handle(), kRenderTimer);
    timerRunning_ = false;
    if (OnRender) OnRender(ClientWidth(), ClientHeight());
}

void TTreemapPane::RunUnlessDoubleClick(std::function<void()> action) {
    // A new action replaces one that is still waiting, so only the latest click runs. With no
    // window, or when SetTimer fails, the action runs at once.
    waitingClick_ = std::move(action);
    if (Handle() == nullptr ||
        SetTimer(Handle(), kClickTimer, GetDoubleClickTime(), nullptr) == 0) {
        RunWaitingClick();
    }
}

void TTreemapPane::RunWaitingClick() {
    if (Handle() != nullptr) KillTimer(Handle(), kClickTimer);
    // The member is nulled explicitly because a moved-from std::function has no guaranteed state;
    // the action then runs only once even if it queues another click.
    std::function<void()> action = std::move(waitingClick_);
    waitingClick_ = nullptr;
    if (action) action();
}

POINT TTreemapPane::ToPicture(LPARAM lParam) const {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    // Scaled only while the sizes differ. A 400x300 client with a 200x150 picture maps (100,60) to
    // (50,30), with MulDiv rounding.
    if (cw > 0 && ch > 0 && pictureWidth_ > 0 && (cw != pictureWidth_ || ch != pictureHeight_)) {
        p.x = MulDiv(p.x, pictureWidth_, cw);
        p.y = MulDiv(p.y, pictureHeight_, ch);
    }
    return p;
}

void TTreemapPane::Paint(HDC dc) {
    RECT client{};
    GetClientRect(Handle(), &client);
    if (pixels_.empty()) {
        // With no picture the pane is plain white.
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = pictureWidth_;
    info.bmiHeader.biHeight = -pictureHeight_;  // rows top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // An equal size is copied pixel for pixel; any other size goes through the stretch below.
    if (client.right == pictureWidth_ && client.bottom == pictureHeight_) {
        SetDIBitsToDevice(dc, 0, 0, pictureWidth_, pictureHeight_, 0, 0, 0, pictureHeight_,
                          pixels_.data(), &info, DIB_RGB_COLORS);
    } else {
        // Until the new picture comes, the old one stretched keeps the pane filled.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, pictureWidth_, pictureHeight_,
                      pixels_.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
}

LRESULT TTreemapPane::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            toolkit::win32::PaintScope paint(Handle());
            Paint(paint.Get());
            return 0;
        }
        case WM_ERASEBKGND:
            // Returning 1 skips the erase; Paint fills every pixel, so erasing would only flicker.
            return 1;
        case WM_SIZE:
            // Dragging a window edge sends a stream of these: one picture per delay at most.
            if (!timerRunning_ &&
                (LOWORD(lParam) != pictureWidth_ || HIWORD(lParam) != pictureHeight_)) {
                // Starts a timer only when none is pending and the new size differs from the
                // picture's, so a resize back to the picture size asks for nothing. If SetTimer
                // fails, timerRunning_ stays false.
                timerRunning_ = SetTimer(Handle(), kRenderTimer, kRenderDelayMs, nullptr) != 0;
            }
            InvalidateRect(Handle(), nullptr, FALSE);
            break;
        case WM_TIMER:
            // The timer repeats, but RenderPending kills it, so each resize burst renders once.
            if (wParam == kRenderTimer) {
                RenderPending();
                return 0;
            }
            if (wParam == kClickTimer) {
                RunWaitingClick();
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            // The click is reported on button down, already in picture coordinates.
            if (OnClick) {
                const POINT p = ToPicture(lParam);
                OnClick(p.x, p.y);
            }
            return 0;
        case WM_LBUTTONDBLCLK:
            // Cancels the click waiting from the first button down, so only the double-click
            // action runs.
            KillTimer(Handle(), kClickTimer);
            waitingClick_ = nullptr;
            if (OnDblClick) {
                const POINT p = ToPicture(lParam);
                OnDblClick(p.x, p.y);
            }
            return 0;
        case WM_MOUSEMOVE:
            // Leave tracking is armed once per entry; WM_MOUSELEAVE clears tracking_, so the next
            // move arms it again and OnLeave fires each time the pointer leaves.
            if (!tracking_) {
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Handle(), 0};
                tracking_ = TrackMouseEvent(&track) != FALSE;
            }
            if (OnHover) {
                const POINT p = ToPicture(lParam);
                OnHover(p.x, p.y);
            }
            return 0;
        case WM_MOUSELEAVE:
            tracking_ = false;
            if (OnLeave) OnLeave();
            return 0;
        default:
            break;
    }
    return TWindowBase::HandleMessage(message, wParam, lParam);
}

// ---- Splitter ----

TTreemapSplitter::~TTreemapSplitter() {
    DestroyHandle();
}

bool TTreemapSplitter::CreateWindowIn(HWND parent) {
    // The north-south resize cursor shows the drag direction; the class asks for no double clicks.
    if (!RegisterWindowClass(kClassName, 0, LoadCursorW(nullptr, IDC_SIZENS), nullptr)) {
        return false;
    }
    // Made 1 pixel wide and one splitter thickness high; Place gives it its real width and
    // position.
    return CreateHandle(kClassName, 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, L"", 0, 0, 1,
                        TSplitter::Width(), parent);
}

void TTreemapSplitter::Place(int controlTop, int controlHeight, int width, int parentHeight) {
    // The toolkit splitter gets the new limits before the window moves, so they hold even while no
    // window exists.
    SetParentWidth(parentHeight);
    SetControlBefore(controlTop, controlHeight);
    if (Handle() != nullptr) {
        // Directly below the control above: top 100 with height 200 puts the splitter at y 300.
        SetWindowPos(Handle(), nullptr, 0, controlTop + controlHeight, width, TSplitter::Width(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

int TTreemapSplitter::ParentY(LPARAM lParam) const {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Parent coordinates are used because the splitter's own client coordinates move with it while
    // it is dragged.
    MapWindowPoints(Handle(), GetParent(Handle()), &p, 1);
    return p.y;
}

LRESULT TTreemapSplitter::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            toolkit::win32::PaintScope paint(Handle());
            RECT client{};
            GetClientRect(Handle(), &client);
            // The DC brush colour is restored after the fill, so the DC leaves as it came.
            const COLORREF old = SetDCBrushColor(paint.Get(), Color);
            FillRect(paint.Get(), &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
            SetDCBrushColor(paint.Get(), old);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
            BeginDrag(ParentY(lParam));
            // Capture keeps mouse moves coming when the pointer leaves the thin window during a
            // drag.
            SetCapture(Handle());
            return 0;
        case WM_MOUSEMOVE:
            if (Dragging()) DragTo(ParentY(lParam));
            return 0;
        case WM_LBUTTONUP:
            // ReleaseCapture itself sends WM_CAPTURECHANGED, so EndDrag can run twice for one
            // drag.
            if (GetCapture() == Handle()) ReleaseCapture();
            EndDrag();
            return 0;
        case WM_CAPTURECHANGED:
            // Also ends the drag when another window takes the capture without a button-up
            // arriving.
            EndDrag();
            return 0;
        default:
            break;
    }
    return TWindowBase::HandleMessage(message, wParam, lParam);
}

}  // namespace orv::app
