/*
 * Implements the main window's building blocks. TShape fills its whole client rectangle with one
 * brush colour and repaints whenever the colour changes. TModuleForm is a page window that is
 * created inside a host on its first dock, or moved back into one later, and keeps its caption for
 * when its window exists. TModuleArea resizes its child windows to its client area on WM_SIZE.
 * FindPageSizeGrip searches a page's component tree for the resize-grip image.
 */
#include "app/win32/MainWindowParts.h"

namespace orv::app {

void TShape::SetBrushColor(toolkit::TColor c) {
    color_ = c;
    Invalidate();
}

void TShape::Paint(toolkit::TPaintDevice& device) {
    device.SetBrushColor(color_);
    device.FillRect({0, 0, Width(), Height()});
}

// Without a form class the window class name falls back to TForm, and formClass_ stays null, so
// FormClass() can return null.
TModuleForm::TModuleForm(toolkit::TComponent* owner, const TFormClass* formClass)
    : TGraphicHostWindow(owner, formClass != nullptr ? formClass->ClassName : u"TForm"),
      formClass_(formClass) {}

bool TModuleForm::Dock(HWND parent) {
    RECT r{};
    GetClientRect(parent, &r);
    // Only the first dock creates the window; a page kept loaded and hidden earlier is moved into
    // the new parent and resized to fill it instead.
    if (!HandleAllocated()) {
        if (!CreatePage(parent, 0, 0, r.right, r.bottom)) return false;
    } else {
        ::SetParent(Handle(), parent);
        SetWindowPos(Handle(), HWND_TOP, 0, 0, r.right, r.bottom, SWP_SHOWWINDOW);
    }
    // Shown and raised on both paths, because a kept page comes back hidden.
    ShowWindow(Handle(), SW_SHOW);
    BringWindowToTop(Handle());
    return true;
}

bool TModuleForm::CreatePage(HWND parent, int x, int y, int width, int height) {
    if (!CreateChild(parent, x, y, width, height)) return false;
    // Needed here because SetCaption called before the window exists only stores the text.
    SetWindowTextW(Handle(), reinterpret_cast<const wchar_t*>(caption_.c_str()));
    return true;
}

void TModuleForm::SetCaption(std::u16string_view caption) {
    caption_ = std::u16string(caption);
    if (HandleAllocated())
        SetWindowTextW(Handle(), reinterpret_cast<const wchar_t*>(caption_.c_str()));
}

void TModuleForm::Close() {
    if (OnClose) OnClose();
}

LRESULT TModuleForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) {
        // The base handles the size first, so OnResize sees the new client size; the repaint is
        // then queued without an erase.
        const LRESULT r = TGraphicHostWindow::HandleMessage(message, wParam, lParam);
        if (OnResize) OnResize();
        InvalidateRect(Handle(), nullptr, FALSE);
        return r;
    }
    return TGraphicHostWindow::HandleMessage(message, wParam, lParam);
}

void TModuleArea::FitChildren() {
    if (!HandleAllocated()) return;
    RECT r{};
    GetClientRect(Handle(), &r);
    for (HWND child = GetWindow(Handle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        // SWP_NOMOVE keeps each child where it is and changes only its size: a client of 800x479
        // makes every child 800x479.
        SetWindowPos(child, nullptr, 0, 0, r.right, r.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
}

LRESULT TModuleArea::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) FitChildren();
    return TGraphicHostWindow::HandleMessage(message, wParam, lParam);
}

toolkit::TImage* FindPageSizeGrip(toolkit::TComponent* page) {
    if (page == nullptr) return nullptr;
    for (size_t i = 0; i < page->ComponentCount(); ++i) {
        toolkit::TComponent* c = page->Component(i);
        // Depth first: a component is tested before the components it owns, so the first match in
        // component order wins.
        if (auto* image = dynamic_cast<toolkit::TImage*>(c)) {
            if (image->Cursor() == toolkit::TCursor::SizeNWSE) return image;
        }
        if (toolkit::TImage* inner = FindPageSizeGrip(c)) return inner;
    }
    return nullptr;
}

}  // namespace orv::app
