/*
 * Turns key presses and typed letters in the result list into actions and rows, without touching a
 * window. A typed character goes through TTypeAhead, whose prefix and Started flag tell
 * FindRowByPrefix what to look for and whether to begin at the current row or after it. The path
 * helpers cut at backslashes and keep a drive root's three characters whole. Only TTypeAhead keeps
 * state between calls.
 */
#include "analysis/ListKeys.h"

namespace orv::analysis {

namespace {

// Lower case for the letters of ASCII and Latin-1, the ones names of this program's
// languages start with.
char16_t Fold(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    // 0xD7 is the multiplication sign, which has no lower case; 0xC4 (Ä) becomes 0xE4 (ä).
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    return c;
}

bool StartsWithFolded(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Fold(text[i]) != Fold(prefix[i])) return false;
    }
    return true;
}

}  // namespace

TListKey ListKeyAction(uint32_t virtualKey, TKeyShift shift) {
    switch (virtualKey) {
        case kVkReturn:
            return !shift.Ctrl && !shift.Alt && !shift.Shift ? TListKey::Open : TListKey::None;
        case kVkBack:
            return !shift.Ctrl && !shift.Alt ? TListKey::Parent : TListKey::None;
        case kVkUp:
            // Up alone moves in the list; with Alt it goes to the parent, as in Explorer.
            return shift.Alt && !shift.Ctrl ? TListKey::Parent : TListKey::None;
        case kVkDelete:
            return !shift.Ctrl && !shift.Alt && !shift.Shift ? TListKey::Delete : TListKey::None;
        case kVkA:
            return shift.Ctrl && !shift.Alt ? TListKey::SelectAll : TListKey::None;
        case kVkApps:
            return TListKey::Menu;
        case kVkF10:
            return shift.Shift && !shift.Ctrl && !shift.Alt ? TListKey::Menu : TListKey::None;
        case kVkF5:
            return !shift.Ctrl && !shift.Alt ? TListKey::NewAnalysis : TListKey::None;
        case kVkTab:
            if (shift.Ctrl || shift.Alt) return TListKey::None;
            return shift.Shift ? TListKey::FocusPrevious : TListKey::FocusNext;
        default:
            return TListKey::None;
    }
}

std::u16string_view RowName(std::u16string_view fullPath, bool groupRow) {
    if (groupRow) return fullPath;
    // A drive root ("C:\") is its own name.
    const size_t cut = fullPath.size() > 1 ? fullPath.rfind(u'\\', fullPath.size() - 2)
                                           : std::u16string_view::npos;
    // Searching from size-2 skips a trailing backslash. "C:\" finds none and stays whole, and
    // "R:\Eins\" cuts at 2 and gives "Eins\".
    return cut == std::u16string_view::npos ? fullPath : fullPath.substr(cut + 1);
}

std::u16string ParentFolder(std::u16string_view folder) {
    while (folder.size() > 3 && folder.back() == u'\\') folder.remove_suffix(1);
    // After trimming, three characters or fewer is a root or less, so there is no parent.
    if (folder.size() <= 3) return {};
    // "R:\Eins\Tief" cuts at 7 and gives "R:\Eins"; "R:\Eins" cuts at 2, which is raised to 3.
    const size_t cut = folder.rfind(u'\\');
    if (cut == std::u16string_view::npos) return {};
    // The root keeps its backslash.
    return std::u16string(folder.substr(0, cut < 3 ? 3 : cut));
}

std::u16string_view TTypeAhead::Type(char16_t c, uint32_t now) {
    // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps past
    // its maximum.
    const bool pause = prefix_.empty() || now - last_ >= kPauseMs;
    // A space counts only inside a prefix, so "my file" can be typed, but a space alone never
    // starts a search.
    if (c < 0x20 || c == 0x7F || (pause && c == u' ')) {
        started_ = false;
        return {};
    }
    if (pause) prefix_.clear();
    started_ = prefix_.empty();
    prefix_ += c;
    last_ = now;
    // The same letter again and again steps through the rows that start with it.
    if (prefix_.size() > 1 && prefix_.find_first_not_of(prefix_[0]) == std::u16string::npos) {
        // "aaa" answers "a" as a new start, so each repeated press moves past the current row to
        // the next one that starts with a.
        started_ = true;
        return std::u16string_view(prefix_).substr(0, 1);
    }
    return prefix_;
}

long FindRowByPrefix(size_t count, const std::function<std::u16string(size_t)>& nameOf,
                     std::u16string_view prefix, long from, bool skipFrom) {
    if (prefix.empty() || count == 0) return -1;
    size_t start = 0;
    // A from outside the rows, such as -1, starts at row 0 and skips nothing.
    if (from >= 0 && static_cast<size_t>(from) < count) {
        start = static_cast<size_t>(from);
        if (skipFrom) start = (start + 1) % count;
    }
    // Each row is tried once: with from 5, skipFrom and count 8, the order is 6, 7, 0 … 5.
    for (size_t i = 0; i < count; ++i) {
        const size_t row = (start + i) % count;
        if (StartsWithFolded(nameOf(row), prefix)) return static_cast<long>(row);
    }
    return -1;
}

int NextFocus(const std::vector<bool>& usable, int current, bool backwards) {
    const int n = static_cast<int>(usable.size());
    if (n == 0) return -1;
    int at = current;
    if (at < 0 || at >= n) at = backwards ? 0 : n - 1;  // one step lands on the first or last
    for (int i = 0; i < n; ++i) {
        // Backwards from -1, at is 0 and the first step gives n-1, the last place.
        at = backwards ? (at + n - 1) % n : (at + 1) % n;
        if (usable[at]) return at;
    }
    return -1;
}

}  // namespace orv::analysis
