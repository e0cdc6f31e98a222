// Shows the question, information and warning dialogs and the about box as the program does
// and saves a picture of each window (frame included) for a person to look at:
//   dialogs_show <skin folder> <stripe.png> <output folder>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/win32/FormAbout.h"
#include "app/win32/FormYesNo.h"
#include "image/PngImage.h"
#include "lang/MessageCatalogue.h"
#include "skin/stripeskins.h"

using namespace orv;

namespace {

std::wstring g_outFolder;
std::wstring g_nextName;

// The window as it is on the screen, written as a PNG file.
void SaveWindowPicture(HWND window, const std::wstring& name) {
    // Forces an immediate repaint of the window, its children and its non-client frame, so the
    // screen copy below holds the current contents.
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    RECT r{};
    GetWindowRect(window, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    // A negative height makes a top-down DIB, so row 0 of bits is the top line as the y loop
    // expects; 32 bits per pixel gives 4 bytes a pixel with no row padding.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Copies from the screen at the window's position, so whatever is drawn there, frame included,
    // is captured.
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // Finishes pending GDI drawing before the bits are read directly.
    GdiFlush();
    skin::TPngImage image(w, h);
    const auto* px = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Byte offset of pixel (x, y); for w = 460, pixel (1, 2) starts at (2*460+1)*4 = 3684.
            const uint8_t* p = px + (static_cast<size_t>(y) * w + x) * 4;
            // DIB bytes come as blue, green, red, unused; they are reordered to red, green, blue
            // with full alpha.
            image.SetPixel(x, y, {p[2], p[1], p[0], 255});
        }
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    const std::vector<uint8_t> png = image.EncodePng();
    const std::wstring path = g_outFolder + L"\\" + name + L".png";
    // If the file cannot be opened, nothing is written and no error is reported.
    if (FILE* f = _wfopen(path.c_str(), L"wb")) {
        fwrite(png.data(), 1, png.size(), f);
        fclose(f);
    }
}

// Waits for the dialog to be painted, takes its picture and answers it.
void CALLBACK Capture(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = nullptr;
    // Prefers the current yes/no dialog; otherwise the active window, such as the about box, is
    // used.
    if (app::TForm_YesNo* d = app::CurrentYesNoDialog()) dialog = d->Handle();
    if (dialog == nullptr) dialog = GetActiveWindow();
    // The timer keeps ticking until a visible dialog exists.
    if (dialog == nullptr || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, id);
    SaveWindowPicture(dialog, g_nextName);
    // Yes/no dialogs are answered with Enter, which presses their default button; other windows
    // are closed with WM_CLOSE.
    if (app::CurrentYesNoDialog() != nullptr)
        PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 1);
    else
        PostMessageW(dialog, WM_CLOSE, 0, 0);
}

void Shoot(const wchar_t* name) {
    g_nextName = name;
    // Must be armed before the blocking call: the dialog's modal loop runs this thread timer,
    // which fires after 700 ms.
    SetTimer(nullptr, 0, 700, Capture);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        fwprintf(stderr, L"usage: dialogs_show <skin folder> <stripe.png> <output folder>\n");
        return 2;
    }
    const std::wstring skinFolder = argv[1];
    const std::wstring stripePath = argv[2];
    g_outFolder = argv[3];
    // The folder may already exist; a failed create is ignored.
    CreateDirectoryW(g_outFolder.c_str(), nullptr);

    skin::TStripeSkinner stripe;
    stripe.LoadFromStripeFile(std::u16string(stripePath.begin(), stripePath.end()));
    stripe.ErrorIndex = 1;
    app::SetDialogStripe(&stripe);
    app::SetDialogSkinFolder(std::u16string(skinFolder.begin(), skinFolder.end()));

    Shoot(L"question");
    const uint32_t answer = app::AskYesOrNo(
        u"Sollen <b>alle</b> Einstellungen jetzt zur\u00FCckgesetzt werden?<br>"
        u"Diese Aktion kann <b>nicht</b> r\u00FCckg\u00E4ngig gemacht werden.",
        7);
    Shoot(L"question-long");
    app::AskYesOrNo(lang::Msg(u"MESSAGEHTML_OPTIONS_ASKER_SURETORESET"), 6);
    Shoot(L"info");
    app::Show_Info(lang::Msg(u"MESSAGEHTML_OPTIONS_SKINORLANG_CHANGED"));
    Shoot(L"warning");
    app::Show_Warning(lang::Msg(u"MESSAGE_ORV_NO_MEDIA_IN_DRIVE"));
    Shoot(L"about");
    app::ShowAboutBox(u"\u00DC&ber diese Software");
    // The exit code is 0 only if the first question returned 7, its default, which Capture's Enter
    // selects.
    return answer == 7 ? 0 : 1;
}
