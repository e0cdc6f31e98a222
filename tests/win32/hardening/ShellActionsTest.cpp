// Opening and the recycle bin against Wine's shell: one path only, refusals that never reach
// the shell, and failures reported as failures. Under Wine the recycle bin is the Linux trash.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ShellDialogAnswerer.h"
#include "core/Text.h"
#include "platform/Shell.h"
#include "platform/SystemForwarder.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/WinText.h"

namespace orv::platform {
namespace {

using namespace std::string_view_literals;

// Receives every DebugOutput line while it is installed with SetSystem, so the tests can check
// exactly what was reported.
class LineCatcher : public SystemForwarder {
  public:
    void DebugOutput(std::u16string_view line) override { lines.emplace_back(line); }
    std::vector<std::u16string> lines;
};

bool Exists(const std::u16string& path) {
    // True for any existing entry, directories included.
    return GetFileAttributesW(win32::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Writes the 7 bytes "orvella". A failed ASSERT inside this void helper ends only the helper, not
// the test that called it.
void WriteFile(const std::u16string& path) {
    HANDLE h = CreateFileW(win32::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(h, "orvella", 7, &written, nullptr);
    CloseHandle(h);
}

class ShellActions : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // Process id and tick count make the folder name unique per run, and the ASSERT below
        // requires that the folder is freshly created.
        folder_ = win32::FromWide(temp) + u"orvella_shell_" + ToDecimal(GetCurrentProcessId()) +
                  u"_" + ToDecimal(GetTickCount());
        ASSERT_TRUE(CreateDirectoryW(win32::Wide(folder_).c_str(), nullptr));
        SetSystem(&catcher_);
    }
    void TearDown() override {
        SetSystem(nullptr);
        // Deletes only the names the tests use. RemoveDirectoryW fails, without a report, if
        // anything else is left inside.
        for (const auto& name : {u"a.txt", u"b.txt", u"held.txt", u"sub\\c.txt"})
            DeleteFileW(win32::Wide(folder_ + u"\\" + name).c_str());
        RemoveDirectoryW(win32::Wide(folder_ + u"\\sub").c_str());
        RemoveDirectoryW(win32::Wide(folder_).c_str());
    }
    std::u16string In(std::u16string_view name) const {
        return folder_ + u"\\" + std::u16string(name);
    }
    bool Recycle(std::u16string_view path) {
        // Starts as true, so each test sees whether the call resets it. The owner window is null.
        bool cancelled = true;
        const bool done = DefaultShell().MoveToRecycleBin(path, nullptr, cancelled);
        lastCancelled_ = cancelled;
        return done;
    }

    std::u16string folder_;
    bool lastCancelled_ = false;
    LineCatcher catcher_;
};

TEST_F(ShellActions, RecycleMovesTheFileOutOfItsFolderAndTheSiblingStays) {
    WriteFile(In(u"a.txt"));
    WriteFile(In(u"b.txt"));
    EXPECT_TRUE(Recycle(In(u"a.txt")));
    EXPECT_FALSE(Exists(In(u"a.txt")));
    EXPECT_TRUE(Exists(In(u"b.txt")));
    EXPECT_TRUE(catcher_.lines.empty());
}

TEST_F(ShellActions, RecycleMovesAWholeFolder) {
    ASSERT_TRUE(CreateDirectoryW(win32::Wide(In(u"sub")).c_str(), nullptr));
    WriteFile(In(u"sub\\c.txt"));
    EXPECT_TRUE(Recycle(In(u"sub")));
    EXPECT_FALSE(Exists(In(u"sub")));
}

TEST_F(ShellActions, TheShellGetsTheOwnerTheFlagsAndExactlyOnePath) {
    WriteFile(In(u"a.txt"));
    struct Seen {
        HWND owner;
        UINT func;
        std::wstring from;
        FILEOP_FLAGS flags;
        bool noTarget;
    };
    std::vector<Seen> seen;
    // The installed function takes the place of the shell's file operation for as long as it is
    // set.
    win32::SetFileOperation([&](SHFILEOPSTRUCTW& op) {
        size_t n = 0;
        while (op.pFrom[n] != 0 || op.pFrom[n + 1] != 0) ++n;
        seen.push_back(
            {op.hwnd, op.wFunc, std::wstring(op.pFrom, n + 2), op.fFlags, op.pTo == nullptr});
        // Returns success without touching the file, which is why a.txt still exists afterwards.
        return 0;
    });
    bool cancelled = true;
    const auto owner = reinterpret_cast<WindowHandle>(GetDesktopWindow());
    const bool done = DefaultShell().MoveToRecycleBin(In(u"a.txt"), owner, cancelled);
    win32::SetFileOperation(nullptr);
    EXPECT_TRUE(done);
    EXPECT_FALSE(cancelled);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].owner, GetDesktopWindow());
    EXPECT_EQ(seen[0].func, static_cast<UINT>(FO_DELETE));
    // Undo (the recycle bin), no question of its own, but the question before a deletion for
    // good; errors and progress are not silenced.
    EXPECT_EQ(seen[0].flags, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_WANTNUKEWARNING);
    EXPECT_EQ(seen[0].flags & (FOF_SILENT | FOF_NOERRORUI), 0);
    EXPECT_EQ(seen[0].from, win32::Wide(In(u"a.txt")) + std::wstring(2, L'\0'));
    EXPECT_TRUE(seen[0].noTarget);
    EXPECT_TRUE(Exists(In(u"a.txt")));
}

TEST_F(ShellActions, AShellThatReportsAnAbortIsACancelledFailure) {
    WriteFile(In(u"a.txt"));
    win32::SetFileOperation([](SHFILEOPSTRUCTW& op) {
        // The flag alone, with a result of 0, must still count as a cancelled failure that is
        // logged as aborted.
        op.fAnyOperationsAborted = TRUE;
        return 0;
    });
    const bool done = Recycle(In(u"a.txt"));
    win32::SetFileOperation(nullptr);
    EXPECT_FALSE(done);
    EXPECT_TRUE(lastCancelled_);
    ASSERT_EQ(catcher_.lines.size(), 1u);
    EXPECT_NE(catcher_.lines[0].find(u"aborted"), std::u16string::npos);
}

TEST_F(ShellActions, AFileHeldOpenWithoutSharingStaysAndTheCallFails) {
    WriteFile(In(u"held.txt"));
    // Share mode 0 means no other open can succeed while h is held, so the trash cannot take the
    // file.
    HANDLE h = CreateFileW(win32::Wide(In(u"held.txt")).c_str(), GENERIC_READ, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    bool done = true;
    std::vector<std::wstring> asked;
    {
        // Should the shell offer to delete it for good, the answer is No.
        testing::TShellDialogAnswerer answerer(IDNO);
        done = Recycle(In(u"held.txt"));
        asked = answerer.Texts();
    }
    EXPECT_FALSE(done);
    CloseHandle(h);
    // The trash could not take it; the shell asked before deleting it for good, and No kept it.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(lastCancelled_);
    EXPECT_TRUE(Exists(In(u"held.txt")));
    ASSERT_EQ(catcher_.lines.size(), 1u);
    EXPECT_EQ(catcher_.lines[0].rfind(u"Shell: recycle failed (", 0), 0u)
        << Utf16ToUtf8(catcher_.lines[0]);
}

TEST_F(ShellActions, AMissingFileFailsWithoutAskingTheShell) {
    int calls = 0;
    // The comma expression counts the call and still returns 0.
    win32::SetFileOperation([&](SHFILEOPSTRUCTW&) { return ++calls, 0; });
    EXPECT_FALSE(Recycle(In(u"never.txt")));
    win32::SetFileOperation(nullptr);
    EXPECT_EQ(calls, 0);
    // The file's absence is found before the shell is reached, and the log line names the path.
    EXPECT_EQ(catcher_.lines, std::vector<std::u16string>{
                                  u"Shell: recycle failed (nothing there): " + In(u"never.txt")});
}

TEST_F(ShellActions, PathsTheShellWouldMisreadAreRefusedAndNothingIsDeleted) {
    WriteFile(In(u"a.txt"));
    WriteFile(In(u"b.txt"));
    const struct {
        std::u16string path;
        std::u16string line;
    } cases[] = {
        {In(u"*"), u"Shell: recycle refused (wildcard in path): " + In(u"*")},
        {In(u"?.txt"), u"Shell: recycle refused (wildcard in path): " + In(u"?.txt")},
        // Through the NUL the shell would read a list of two paths.
        {In(u"a.txt") + u'\0' + In(u"b.txt"), u"Shell: recycle refused (NUL character in path): " +
                                                  In(u"a.txt") + u"\\0" + In(u"b.txt")},
        {u"", u"Shell: recycle refused (empty path): "},
    };
    // Lines are cleared per case, so each path must give exactly one line. An embedded NUL is
    // logged as the two characters backslash and zero.
    for (const auto& c : cases) {
        catcher_.lines.clear();
        EXPECT_FALSE(Recycle(c.path));
        EXPECT_EQ(catcher_.lines, std::vector<std::u16string>{c.line});
        EXPECT_TRUE(Exists(In(u"a.txt")));
        EXPECT_TRUE(Exists(In(u"b.txt")));
    }
}

TEST_F(ShellActions, OpenRefusesEmptyAndNulTextsBeforeTheShell) {
    WriteFile(In(u"a.txt"));
    const struct {
        std::u16string text;
        std::u16string line;
    } cases[] = {
        {u"", u"Shell: open refused (empty path): "},
        {In(u"a.txt") + u'\0' + u"calc.exe",
         u"Shell: open refused (NUL character in path): " + In(u"a.txt") + u"\\0calc.exe"},
    };
    for (const auto& c : cases) {
        catcher_.lines.clear();
        // Both texts are refused before the shell, each with its own reason in the log.
        EXPECT_FALSE(DefaultShell().Open(c.text));
        EXPECT_EQ(catcher_.lines, std::vector<std::u16string>{c.line});
    }
}

TEST_F(ShellActions, OpeningAMissingFileReportsTheShellsFailure) {
    EXPECT_FALSE(DefaultShell().Open(In(u"never.txt")));
    ASSERT_EQ(catcher_.lines.size(), 1u);
    // The shell's failure code is logged in parentheses, ahead of the path.
    EXPECT_EQ(catcher_.lines[0], u"Shell: open failed (2): " + In(u"never.txt"));
}

}  // namespace
}  // namespace orv::platform
