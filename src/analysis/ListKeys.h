#pragma once
// The keys of the result lists, as people who use Explorer press them: which key does what,
// the type-ahead that jumps to a row by the first letters of its name, the parent folder for
// Backspace and the order Tab walks through the page. The page's window turns key messages
// into these and runs the actions.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::analysis {

enum class TListKey {
    None,
    Open,         // Enter: a folder row opens as a double click does, a file row as "Datei öffnen"
    Parent,       // Backspace, Alt+Up: the parent of the current folder
    Delete,       // Delete: the popup menu's delete, with its question
    SelectAll,    // Ctrl+A
    Menu,         // Shift+F10, the context-menu key: the popup menu at the first selected row
    NewAnalysis,  // F5
    FocusNext,    // Tab
    FocusPrevious  // Shift+Tab
};

// Virtual-key codes of the keys above, with the Windows values.
inline constexpr uint32_t kVkBack = 0x08;
inline constexpr uint32_t kVkTab = 0x09;
inline constexpr uint32_t kVkReturn = 0x0D;
inline constexpr uint32_t kVkUp = 0x26;
inline constexpr uint32_t kVkDelete = 0x2E;
inline constexpr uint32_t kVkA = 0x41;
inline constexpr uint32_t kVkApps = 0x5D;
inline constexpr uint32_t kVkF5 = 0x74;
inline constexpr uint32_t kVkF10 = 0x79;

struct TKeyShift {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

// The action of a key pressed in the result list; None for keys the list handles itself
// (arrows, page keys) or does not know.
TListKey ListKeyAction(uint32_t virtualKey, TKeyShift shift);

// The name a row is found by: the last part of a path, or the whole text of a group row.
std::u16string_view RowName(std::u16string_view fullPath, bool groupRow);

// The folder above a folder path ("R:\Eins\Tief" gives "R:\Eins", "R:\Eins" gives "R:\");
// empty at a drive root or for no folder.
std::u16string ParentFolder(std::u16string_view folder);

// Letters typed within a second form one prefix; a longer pause starts a new one.
class TTypeAhead {
  public:
    static constexpr uint32_t kPauseMs = 1000;

    // Adds a typed character at time now (milliseconds); returns the prefix to look for.
    // Control characters and spaces that would start a prefix are ignored (empty answer).
    std::u16string_view Type(char16_t c, uint32_t now);
    // True when the last Type began a new prefix: the search then starts after the current
    // row, otherwise at it (the row found so far may still match the longer prefix).
    bool Started() const { return started_; }

  private:
    std::u16string prefix_;
    uint32_t last_ = 0;
    bool started_ = false;
};

// The row, among count rows in list order, whose name starts with prefix ignoring case: the
// search begins at row from (after it when skipFrom; from -1 is before the first row) and
// wraps around once. -1 when none matches.
long FindRowByPrefix(size_t count, const std::function<std::u16string(size_t)>& nameOf,
                     std::u16string_view prefix, long from, bool skipFrom);

// The next place in a focus order of usable places from the current one (-1: none of them),
// forwards or backwards, wrapping around; -1 when no place is usable.
int NextFocus(const std::vector<bool>& usable, int current, bool backwards);

}  // namespace orv::analysis
