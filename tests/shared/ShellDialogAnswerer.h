#pragma once
// Answers the shell's own dialogs of this process from a second thread while a file operation
// waits in its modal loop, and keeps what they said. Under Wine the shell asks, for example,
// before it deletes for good what the trash could not take.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orv::testing {

class TShellDialogAnswerer {
  public:
    // answer is the button to press: IDYES, IDNO or IDCANCEL.
    explicit TShellDialogAnswerer(int answer) : answer_(answer) {
        thread_ = std::thread([this] { Run(); });
    }
    ~TShellDialogAnswerer() {
        stop_ = true;
        thread_.join();
    }
    TShellDialogAnswerer(const TShellDialogAnswerer&) = delete;
    TShellDialogAnswerer& operator=(const TShellDialogAnswerer&) = delete;

    // Caption and texts of every dialog answered, one string per dialog.
    std::vector<std::wstring> Texts() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_;
    }

  private:
    static std::wstring TextOf(HWND w) {
        wchar_t buf[1024] = {};
        GetWindowTextW(w, buf, 1024);
        return buf;
    }
    static BOOL CALLBACK AddChildText(HWND child, LPARAM text) {
        wchar_t cls[32] = {};
        GetClassNameW(child, cls, 32);
        if (lstrcmpiW(cls, L"Static") == 0) {
            *reinterpret_cast<std::wstring*>(text) += L" | " + TextOf(child);
        }
        return TRUE;
    }
    static BOOL CALLBACK Visit(HWND w, LPARAM self) {
        auto* me = reinterpret_cast<TShellDialogAnswerer*>(self);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        wchar_t cls[32] = {};
        GetClassNameW(w, cls, 32);
        if (pid != GetCurrentProcessId() || !IsWindowVisible(w) || lstrcmpW(cls, L"#32770") != 0)
            return TRUE;
        if (std::find(me->answered_.begin(), me->answered_.end(), w) != me->answered_.end())
            return TRUE;
        me->answered_.push_back(w);
        std::wstring text = TextOf(w);
        EnumChildWindows(w, &AddChildText, reinterpret_cast<LPARAM>(&text));
        {
            std::lock_guard<std::mutex> lock(me->mutex_);
            me->texts_.push_back(text);
        }
        PostMessageW(w, WM_COMMAND, MAKEWPARAM(me->answer_, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(w, me->answer_)));
        return TRUE;
    }
    void Run() {
        while (!stop_) {
            EnumWindows(&Visit, reinterpret_cast<LPARAM>(this));
            Sleep(20);
        }
    }

    int answer_;
    std::atomic<bool> stop_{false};
    std::vector<HWND> answered_;
    mutable std::mutex mutex_;
    std::vector<std::wstring> texts_;
    std::thread thread_;
};

}  // namespace orv::testing
