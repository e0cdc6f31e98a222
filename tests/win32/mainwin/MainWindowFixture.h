/*
 * Gives each main-window test a recorded debug channel, a message pump and a fully started form.
 * DebugLines copies every debug line into a list guarded by a mutex and then hands it on to the
 * real system, so tests can count lines or find them by prefix. The fixture must run its steps in
 * order: install the recorder as the global system, install the user-interface call, create, show
 * and complete the form, then pump. TearDown runs in reverse: it frees the form and the
 * application's components and pumps while the recorder is still installed, and only then removes
 * it.
 */
#pragma once
// The main window as start-up completes it, with the shipped default skin, its debug lines
// recorded, and the hand-over to the user-interface thread installed.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/win32/Unit1.h"
#include "core/Globals.h"
#include "platform/SystemForwarder.h"
#include "platform/win32/Win32System.h"
#include "toolkit/win32/UiThreadWindow.h"

namespace orv::app::test {

class DebugLines final : public platform::SystemForwarder {
  public:
    explicit DebugLines(platform::System& target) : SystemForwarder(target) {}
    // The copy is made under the lock, but the line is forwarded only after the lock is released,
    // so the lock is never held during the real output.
    void DebugOutput(std::u16string_view line) override {
        {
            std::lock_guard lock(m_);
            lines_.emplace_back(line);
        }
        SystemForwarder::DebugOutput(line);
    }
    // Returns a copy, so callers can iterate over it while other threads keep appending.
    std::vector<std::u16string> Lines() {
        std::lock_guard lock(m_);
        return lines_;
    }
    void Clear() {
        std::lock_guard lock(m_);
        lines_.clear();
    }
    int Count(std::u16string_view prefix) {
        int n = 0;
        // rfind(prefix, 0) == 0 is a starts-with test because it only looks for a match at
        // position 0; an empty prefix counts every line.
        for (const auto& l : Lines()) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // Index of the first line starting with prefix at or after from; -1 when none.
    int Find(std::u16string_view prefix, int from = 0) {
        const auto lines = Lines();
        // A negative from becomes a huge size_t, so the loop never runs and the result is -1, the
        // same as a from past the end.
        for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i) {
            if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        }
        return -1;
    }

  private:
    std::mutex m_;
    std::vector<std::u16string> lines_;
};

// Dispatches messages for ms milliseconds.
inline void Pump(int ms) {
    // Tick counts are unsigned. The loop condition casts until minus now to int, so a wrap of the
    // counter still ends on time: with until = 10 after a wrap and now = 0xFFFFFFF0, the
    // difference is 26 and the loop keeps going. The do-while makes one pass even when ms is 0.
    const DWORD until = GetTickCount() + static_cast<DWORD>(ms);
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A WM_QUIT is dropped here, so the pump keeps running until its time is up.
            if (msg.message == WM_QUIT) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The pause between passes lets timers and other threads post their work.
        Sleep(5);
    } while (static_cast<int>(until - GetTickCount()) > 0);
}

class MainWindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::SetSystem(&lines);
        // The build-time path may use forward slashes. Tests append names such as
        // "\\but_close.png", so the whole path must use backslashes.
        for (char16_t& c : skinFolder) c = c == u'/' ? u'\\' : c;
        // If this assert fails, SetUp stops here and form stays null.
        ASSERT_TRUE(toolkit::win32::InstallUiThreadCall());
        form = std::make_unique<TForm_KT7>(&application);
        form->SkinFolder = skinFolder;
        ASSERT_TRUE(form->Create());
        form->Show();
        form->Perform_EveryThingAfterOnCreate();
        Pump(50);
    }
    void TearDown() override {
        // The form is freed before the application's other components. The pump then runs messages
        // posted during destruction while the recorder still receives their debug lines.
        form.reset();
        application.DestroyComponents();
        Pump(20);
        platform::SetSystem(nullptr);
    }

    RECT ClientRectOf(HWND w) {
        RECT r{};
        GetClientRect(w, &r);
        return r;
    }
    // A child window's place in the main window's client coordinates.
    RECT PlaceOf(HWND child) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    SIZE WindowSize() {
        RECT r{};
        GetWindowRect(form->Handle(), &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }

    platform::win32::Win32System sys;
    // sys is declared before lines, so the target that lines forwards to is built first and
    // destroyed last.
    DebugLines lines{sys};
    toolkit::TComponent application;
    // Putting the empty u"" literal next to the macro's narrow literal makes the whole string
    // UTF-16.
    std::u16string skinFolder = u"" ORVELLA_SKIN_DIR;
    std::unique_ptr<TForm_KT7> form;
};

}  // namespace orv::app::test
