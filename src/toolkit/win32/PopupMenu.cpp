/*
 * Builds a fresh system popup menu each time the menu opens, holding one owner-drawn entry per
 * visible item, with item pictures turned into premultiplied 32-bit bitmaps. BuildMenu stores each
 * entry's item and bitmap in a TDrawnItem and passes that record's address as the entry's item
 * data. The static HandleOwnerDraw can then measure and paint entries of any built menu, once the
 * owner window hands it WM_MEASUREITEM and WM_DRAWITEM. Popup builds the menu, tracks it, and
 * frees it with DestroyBuiltMenu before it runs the chosen item's OnClick, so the records and
 * bitmaps exist only while the menu is on screen. PictureFromIcon rebuilds an alpha picture from
 * an icon by drawing it once on black and once on white.
 */
#include "toolkit/win32/PopupMenu.h"

#include <algorithm>
#include <string>

namespace orv::toolkit::win32 {

// Only the bitmaps of a built menu that never reached DestroyBuiltMenu are released here; the
// items are left alone.
TPopupMenu::~TPopupMenu() {
    for (HBITMAP b : bitmaps_) DeleteObject(b);
}

void TPopupMenu::Add(TMenuItem* item) {
    // Null items are dropped here, because BuildMenu and Popup dereference every entry of items_
    // without a check.
    if (item != nullptr) items_.push_back(item);
}

TMenuItem* TPopupMenu::NewItem(std::u16string_view caption, int imageIndex) {
    // The menu becomes the item's owner, and Clear tests exactly that before it deletes an item.
    auto* item = new TMenuItem(this);
    item->SetCaption(caption);
    item->ImageIndex = imageIndex;
    items_.push_back(item);
    return item;
}

void TPopupMenu::Clear() {
    std::vector<TMenuItem*> items;
    // Swapping empties items_ before the first delete, so the member never holds a freed pointer.
    // Items added with Add that belong to another owner are only forgotten.
    items.swap(items_);
    for (TMenuItem* item : items) {
        if (item->Owner() == this) delete item;
    }
}

HBITMAP CreateAlphaBitmap(const TPicture& picture) {
    // Gives null for an empty picture. When CreateDIBSection fails or returns no bits, its result
    // is passed back unfilled.
    if (picture.Empty()) return nullptr;
    const int w = picture.Width();
    const int h = picture.Height();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height makes the first row of memory the top row, which matches the picture's
    // byte order.
    bi.bmiHeader.biHeight = -h;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bmp == nullptr || bits == nullptr) return bmp;
    const std::vector<uint8_t>& src = picture.Image().Bytes();
    auto* dst = static_cast<uint8_t*>(bits);
    // The source is read as four bytes per pixel in red, green, blue, alpha order, and the loop
    // stops at the last whole pixel. For example, red 200 with alpha 128 is stored as 200 * 128 /
    // 255 = 100 (integer division).
    for (size_t i = 0; i + 3 < src.size(); i += 4) {
        const unsigned a = src[i + 3];
        // Blue, green, red, alpha, premultiplied as AlphaBlend and the menus expect.
        dst[i + 0] = static_cast<uint8_t>(src[i + 2] * a / 255);
        dst[i + 1] = static_cast<uint8_t>(src[i + 1] * a / 255);
        dst[i + 2] = static_cast<uint8_t>(src[i + 0] * a / 255);
        dst[i + 3] = static_cast<uint8_t>(a);
    }
    return bmp;
}

bool PictureFromIcon(HICON icon, TPicture& picture) {
    // A null icon or a failed GetIconInfo gives false. After that point, the bitmaps GetIconInfo
    // handed out are deleted on every path.
    if (icon == nullptr) return false;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    BITMAP bm{};
    bool ok = false;
    // A monochrome icon has no colour bitmap. Its mask bitmap holds two masks stacked, so the
    // height on the next line is halved for it.
    HBITMAP source = info.hbmColor != nullptr ? info.hbmColor : info.hbmMask;
    if (source != nullptr && GetObjectW(source, sizeof bm, &bm) != 0 && bm.bmWidth > 0 &&
        bm.bmHeight > 0) {
        const int w = bm.bmWidth;
        const int h = info.hbmColor != nullptr ? bm.bmHeight : bm.bmHeight / 2;
        // Draw the icon over a fixed background twice (black and white) to recover its alpha
        // whatever format the icon's bitmaps have.
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* onBlack = nullptr;
        void* onWhite = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP black = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &onBlack, nullptr, 0);
        HBITMAP white = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &onWhite, nullptr, 0);
        if (dc != nullptr && black != nullptr && white != nullptr) {
            // Both buffers start fully opaque, one black and one white. That fixed background is
            // what the alpha formula below depends on.
            std::fill_n(static_cast<uint32_t*>(onBlack), static_cast<size_t>(w) * h, 0xFF000000u);
            std::fill_n(static_cast<uint32_t*>(onWhite), static_cast<size_t>(w) * h, 0xFFFFFFFFu);
            HGDIOBJ old = SelectObject(dc, black);
            DrawIconEx(dc, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
            SelectObject(dc, white);
            DrawIconEx(dc, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
            SelectObject(dc, old);
            // GdiFlush makes sure both drawings have reached the DIB bits before the loop reads
            // them.
            GdiFlush();
            skin::TPngImage image(w, h);
            const auto* b = static_cast<const uint8_t*>(onBlack);
            const auto* wh = static_cast<const uint8_t*>(onWhite);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const size_t o = (static_cast<size_t>(y) * w + x) * 4;
                    // a = 255 - (white - black); colour = black / a.
                    const int a = 255 - (wh[o + 1] - b[o + 1]);
                    skin::Rgba c;
                    // The clamp and the min keep any difference between the two drawings inside a
                    // byte.
                    c.a = static_cast<uint8_t>(std::clamp(a, 0, 255));
                    if (a > 0) {
                        c.r = static_cast<uint8_t>(std::min(255, b[o + 2] * 255 / a));
                        c.g = static_cast<uint8_t>(std::min(255, b[o + 1] * 255 / a));
                        c.b = static_cast<uint8_t>(std::min(255, b[o + 0] * 255 / a));
                    }
                    image.SetPixel(x, y, c);
                }
            }
            picture.Assign(image);
            ok = true;
        }
        // Each of the three handles is released on its own, since any one of them may have failed
        // to be created.
        if (black != nullptr) DeleteObject(black);
        if (white != nullptr) DeleteObject(white);
        if (dc != nullptr) DeleteDC(dc);
    }
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    return ok;
}

HMENU TPopupMenu::BuildMenu() {
    // OnPopup runs before anything is built, so items a handler adds or removes are seen by this
    // build.
    if (OnPopup) OnPopup(this);
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return nullptr;
    for (size_t i = 0; i < items_.size(); ++i) {
        TMenuItem* item = items_[i];
        // A hidden item gets no entry and no record but keeps its index, so command ids can have
        // gaps. The id is the index in items_ plus one, which leaves 0 to mean that nothing was
        // chosen.
        if (!item->Visible) continue;
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        HBITMAP bmp = nullptr;
        // Each UTF-16 unit is copied into a wchar_t, and both are 16 bits on Windows.
        std::wstring text(item->Caption().begin(), item->Caption().end());
        // A tab puts the key text in the menu's right-aligned column, for whoever reads it.
        if (!item->ShortCutText.empty()) {
            text += L'\t';
            text.append(item->ShortCutText.begin(), item->ShortCutText.end());
        }
        if (item->IsSeparator()) {
            mi.fMask = MIIM_FTYPE | MIIM_DATA;
            mi.fType = MFT_SEPARATOR | MFT_OWNERDRAW;
        } else {
            mi.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_FTYPE | MIIM_DATA;
            mi.fType = MFT_OWNERDRAW;
            mi.wID = static_cast<UINT>(i + 1);
            // dwTypeData points into text, which stays alive until InsertMenuItemW at the end of
            // this iteration.
            mi.dwTypeData = text.data();
            mi.fState = item->Enabled ? MFS_ENABLED : MFS_DISABLED;
            // The picture is looked up in Images by the item's ImageIndex. A bitmap made from it
            // stays in bitmaps_ until DestroyBuiltMenu.
            const TPicture* picture = Images != nullptr ? Images->Item(item->ImageIndex) : nullptr;
            if (picture != nullptr) bmp = CreateAlphaBitmap(*picture);
            if (bmp != nullptr) {
                bitmaps_.push_back(bmp);
                mi.fMask |= MIIM_BITMAP;
                mi.hbmpItem = bmp;
            }
        }
        // Separators get a record too, because they are owner-drawn as well. The records sit
        // behind unique_ptr, so each address stays fixed while drawn_ grows; this matters because
        // that address is the entry's item data.
        drawn_.push_back(std::make_unique<TDrawnItem>(TDrawnItem{this, item, bmp}));
        mi.dwItemData = reinterpret_cast<ULONG_PTR>(drawn_.back().get());
        InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &mi);
    }
    return menu;
}

namespace {

// Each item is 24 pixels high and a separator 7. The left 28 pixels of every item form the picture
// column.
constexpr int kItemHeight = 24;
constexpr int kSeparatorHeight = 7;
constexpr int kPictureColumn = 28;
// Room between a caption and its key text.
constexpr int kShortCutGap = 32;

// DT_CALCRECT only computes the rectangle, and because it starts at left 0, its right edge is the
// text width.
int TextWidth(HDC dc, const std::u16string& text) {
    if (text.empty()) return 0;
    const std::wstring w(text.begin(), text.end());
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    return r.right;
}

HFONT MenuFont() {
    // The font is created on the first call and kept for the whole process. If the system metrics
    // cannot be read, the stock GUI font is used instead.
    static HFONT font = [] {
        NONCLIENTMETRICSW m{};
        m.cbSize = sizeof m;
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)) {
            return CreateFontIndirectW(&m.lfMenuFont);
        }
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }();
    return font;
}

}  // namespace

bool TPopupMenu::HandleOwnerDraw(UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_MEASUREITEM) {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Any message that is not a menu entry with item data gives false, so the caller passes it
        // on. The item data is read as a TDrawnItem and is only valid while the built menu exists.
        if (m == nullptr || m->CtlType != ODT_MENU || m->itemData == 0) return false;
        const auto* d = reinterpret_cast<const TDrawnItem*>(m->itemData);
        if (d->Item->IsSeparator()) {
            // A separator gets a fixed 40 by 7 size. Wider items decide the menu's width anyway.
            m->itemWidth = 40;
            m->itemHeight = kSeparatorHeight;
            return true;
        }
        // Text is measured with the same menu font that WM_DRAWITEM selects, so the measured
        // widths and the drawn widths agree.
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, MenuFont());
        int width = TextWidth(dc, d->Item->Caption());
        if (!d->Item->ShortCutText.empty())
            width += kShortCutGap + TextWidth(dc, d->Item->ShortCutText);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        // The system makes every item as wide as the widest, so the key texts line up.
        m->itemWidth = static_cast<UINT>(kPictureColumn + width + 24);
        m->itemHeight = kItemHeight;
        return true;
    }
    if (message == WM_DRAWITEM) {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (di == nullptr || di->CtlType != ODT_MENU || di->itemData == 0) return false;
        const auto* d = reinterpret_cast<const TDrawnItem*>(di->itemData);
        HDC dc = di->hDC;
        const RECT r = di->rcItem;
        // A separator is never drawn as selected, even when the system marks it selected.
        const bool selected = (di->itemState & ODS_SELECTED) != 0 && !d->Item->IsSeparator();
        const bool disabled = (di->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
        FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
        if (d->Item->IsSeparator()) {
            // The separator is a one-pixel line through the vertical middle. It starts at the
            // picture column and stops 4 pixels short of the right edge.
            RECT line{r.left + kPictureColumn, (r.top + r.bottom) / 2, r.right - 4,
                      (r.top + r.bottom) / 2 + 1};
            FillRect(dc, &line, GetSysColorBrush(COLOR_GRAYTEXT));
            return true;
        }
        if (d->Bitmap != nullptr) {
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, d->Bitmap);
            BITMAP bm{};
            GetObjectW(d->Bitmap, sizeof bm, &bm);
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            // The bitmap is centred in the picture column and in the item's height. A 16-pixel
            // bitmap in a 24-pixel item is drawn at left + 6, top + 4. AC_SRC_ALPHA needs the
            // premultiplied pixels that CreateAlphaBitmap writes.
            const int x = r.left + (kPictureColumn - bm.bmWidth) / 2;
            const int y = r.top + (r.bottom - r.top - bm.bmHeight) / 2;
            AlphaBlend(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, bm.bmWidth, bm.bmHeight,
                       blend);
            SelectObject(mem, old);
            DeleteDC(mem);
        }
        const std::wstring text(d->Item->Caption().begin(), d->Item->Caption().end());
        // The caption starts 4 pixels after the picture column. It is drawn without DT_NOPREFIX,
        // so an ampersand in it is treated as a prefix.
        RECT tr{r.left + kPictureColumn + 4, r.top, r.right - 4, r.bottom};
        HGDIOBJ oldFont = SelectObject(dc, MenuFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(disabled   ? COLOR_GRAYTEXT
                                     : selected ? COLOR_HIGHLIGHTTEXT
                                                : COLOR_MENUTEXT));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (!d->Item->ShortCutText.empty()) {
            const std::wstring key(d->Item->ShortCutText.begin(), d->Item->ShortCutText.end());
            // The key text is right-aligned 12 pixels from the edge. The width set in
            // WM_MEASUREITEM leaves kShortCutGap between it and the caption.
            RECT kr{tr.left, r.top, r.right - 12, r.bottom};
            DrawTextW(dc, key.c_str(), static_cast<int>(key.size()), &kr,
                      DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
        }
        SelectObject(dc, oldFont);
        return true;
    }
    return false;
}

// This frees the records that the entries' item data points to, so it may only run once the menu
// is no longer shown.
void TPopupMenu::DestroyBuiltMenu(HMENU menu) {
    if (menu != nullptr) DestroyMenu(menu);
    for (HBITMAP b : bitmaps_) DeleteObject(b);
    bitmaps_.clear();
    drawn_.clear();
}

TMenuItem* TPopupMenu::Popup(HWND owner, int x, int y) {
    HMENU menu = BuildMenu();
    if (menu == nullptr) return nullptr;
    // The owner must be in front or the menu does not close when the user clicks elsewhere.
    if (owner != nullptr) SetForegroundWindow(owner);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND.
    // TPM_NONOTIFY suppresses the menu notifications. A dismissed menu returns 0.
    const UINT id = static_cast<UINT>(TrackPopupMenuEx(
        menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, x, y,
        owner, nullptr));
    // Everything built is released before OnClick runs, so a click handler may Clear or refill the
    // items.
    DestroyBuiltMenu(menu);
    // This goes with SetForegroundWindow above: it puts a message in the owner's queue after the
    // menu closes.
    if (owner != nullptr) PostMessageW(owner, WM_NULL, 0, 0);
    // Only an id within the current items is used. Dismissal gives null and runs no OnClick.
    if (id == 0 || id > items_.size()) return nullptr;
    TMenuItem* chosen = items_[id - 1];
    if (chosen->OnClick) chosen->OnClick(chosen);
    return chosen;
}

}  // namespace orv::toolkit::win32
