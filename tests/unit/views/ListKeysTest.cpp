// The keys of the result lists: which key does what, and the type-ahead over a list's rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/ListKeys.h"
#include "core/Text.h"

namespace orv::analysis {
namespace {

// Each case pairs one key code with one modifier set, and the pairs with and without a modifier
// pin that a binding fires only with exactly its own modifiers.
TEST(ListKeys, EachKeyHasItsActionOnlyWithItsModifiers) {
    struct Case {
        const char* what;
        uint32_t key;
        TKeyShift shift;
        TListKey expected;
    };
    // The three flags are shift, ctrl, alt in that order, as the "Shift+Tab" and "Ctrl+A" cases
    // show; none has all three false.
    const TKeyShift none{};
    const TKeyShift shift{true, false, false};
    const TKeyShift ctrl{false, true, false};
    const TKeyShift alt{false, false, true};
    const std::vector<Case> cases = {
        {"Enter", kVkReturn, none, TListKey::Open},
        {"Alt+Enter is not Enter", kVkReturn, alt, TListKey::None},
        {"Backspace", kVkBack, none, TListKey::Parent},
        {"Alt+Up", kVkUp, alt, TListKey::Parent},
        {"Up moves in the list", kVkUp, none, TListKey::None},
        {"Delete", kVkDelete, none, TListKey::Delete},
        {"Shift+Delete deletes for good elsewhere; not here", kVkDelete, shift, TListKey::None},
        {"Ctrl+A", kVkA, ctrl, TListKey::SelectAll},
        {"A alone is typed", kVkA, none, TListKey::None},
        {"Shift+F10", kVkF10, shift, TListKey::Menu},
        {"F10 alone is the menu bar's", kVkF10, none, TListKey::None},
        {"context-menu key", kVkApps, none, TListKey::Menu},
        {"F5", kVkF5, none, TListKey::NewAnalysis},
        {"Tab", kVkTab, none, TListKey::FocusNext},
        {"Shift+Tab", kVkTab, shift, TListKey::FocusPrevious},
        {"Ctrl+Tab", kVkTab, ctrl, TListKey::None},
        {"an arrow", 0x28, none, TListKey::None},
    };
    // The case text goes into the failure message, so a failing row names itself.
    for (const Case& c : cases) EXPECT_EQ(ListKeyAction(c.key, c.shift), c.expected) << c.what;
}

// With the second argument false RowName keeps only the last path segment, except that a drive
// root stays whole; with true the path comes back unchanged.
TEST(ListKeys, RowNamesAndParentFolders) {
    EXPECT_EQ(RowName(u"C:\\Data\\photo.JPG", false), u"photo.JPG");
    EXPECT_EQ(RowName(u"C:\\Data", false), u"Data");
    EXPECT_EQ(RowName(u"C:\\", false), u"C:\\");
    EXPECT_EQ(RowName(u"Video\\Filme", true), u"Video\\Filme");

    struct Case {
        std::u16string folder;
        std::u16string parent;
    };
    // A trailing backslash is ignored, and the parent of a top folder keeps the root's backslash
    // ("R:\Eins" gives "R:\"); a root, a bare drive and an empty path all give an empty parent.
    const std::vector<Case> cases = {
        {u"R:\\Eins\\Tief", u"R:\\Eins"},
        {u"R:\\Eins", u"R:\\"},
        {u"R:\\Eins\\", u"R:\\"},
        {u"R:\\", u""},  // the root has none: Backspace does nothing there
        {u"R:", u""},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParentFolder(c.folder), c.parent) << Utf16ToUtf8(c.folder);
}

// Traced gaps: 'a' comes 500 after 'd' and 't' 999 after 'a', so both extend; 'p' comes exactly
// 1000 after 't' and starts anew, so a gap of 1000 or more restarts. '\r' clears the prefix. A
// repeated 'x' reports a new start each time yet keeps "x", while the typed letters still pile up,
// as 'y' then yields "xxxy".
TEST(ListKeys, LettersWithinASecondFormOnePrefix) {
    struct Step {
        char16_t c;
        uint32_t at;
        std::u16string prefix;
        bool started;
    };
    const std::vector<Step> steps = {
        {u'd', 1000, u"d", true},
        {u'a', 1500, u"da", false},
        {u't', 2499, u"dat", false},
        {u'p', 3499, u"p", true},  // a full second after the last letter
        {u' ', 3600, u"p ", false},
        {u'\r', 3700, u"", false},
        {u' ', 9000, u"", false},  // a space does not start a prefix
        {u'x', 9100, u"x", true},
        {u'x', 9200, u"x", true},  // the same letter again: the next row with it
        {u'x', 9300, u"x", true},
        {u'y', 9400, u"xxxy", false},
    };
    // One TTypeAhead serves every step, so each expectation depends on the state left by the steps
    // before it.
    TTypeAhead typed;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(1, static_cast<char>(s.c)) + " at " + std::to_string(s.at));
        EXPECT_EQ(typed.Type(s.c, s.at), s.prefix);
        EXPECT_EQ(typed.Started(), s.started);
    }
}

// Traced: "d" from row 4 with skipFrom finds nothing after row 4 and wraps to row 0 "Daten". "ap"
// from row 1 scans rows 2, 3, 4 and 0, then comes back to row 1 itself. With skipFrom false the
// current row is checked first, so "dat" stays on row 0.
TEST(ListKeys, FindRowByPrefixSearchesOnFromTheCurrentRowAndWraps) {
    const std::vector<std::u16string> names = {u"Daten", u"apps", u"dokumente.zip",
                                               u"\u00C4rger.txt", u"Dat.bin"};
    // Captures names by reference; FindRowByPrefix calls it only with rows below the count it is
    // given.
    const auto nameOf = [&names](size_t row) { return names[row]; };
    struct Case {
        const char* what;
        std::u16string prefix;
        long from;
        bool skipFrom;
        long expected;
    };
    const std::vector<Case> cases = {
        {"first match from the top", u"d", -1, true, 0},
        {"a new prefix starts after the current row", u"d", 0, true, 2},
        {"wraps around", u"d", 4, true, 0},
        {"a longer prefix may stay on the current row", u"dat", 0, false, 0},
        {"and moves on when it no longer matches", u"dok", 0, false, 2},
        {"case is ignored, also beyond ASCII", u"\u00E4R", 0, true, 3},
        {"the only match is found again from itself", u"ap", 1, true, 1},
        {"nothing matches", u"zz", 0, true, -1},
        {"no prefix finds nothing", u"", 0, true, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindRowByPrefix(names.size(), nameOf, c.prefix, c.from, c.skipFrom), c.expected)
            << c.what;
    }
    // With a count of zero, -1 comes back even though nameOf could answer for row 0.
    EXPECT_EQ(FindRowByPrefix(0, nameOf, u"d", -1, true), -1) << "an empty list";
}

// usable is indexed by place; -1 as current means the focus is elsewhere. Traced for filesView
// from 3 forwards: 4 is unusable, wrap to 0, which is unusable, then 1.
TEST(ListKeys, TabWalksTheUsablePlacesInOrderAndWraps) {
    // Name-bar box, filter box, folder list, result list, treemap toggle.
    const std::vector<bool> all = {true, true, true, true, true};
    const std::vector<bool> filesView = {false, true, false, true, false};
    struct Case {
        const char* what;
        std::vector<bool> usable;
        int current;
        bool backwards;
        int expected;
    };
    const std::vector<Case> cases = {
        {"folder list to result list", all, 2, false, 3},
        {"result list back to folder list", all, 3, true, 2},
        {"last wraps to first", all, 4, false, 0},
        {"first wraps back to last", all, 0, true, 4},
        {"from elsewhere forwards: the first", all, -1, false, 0},
        {"from elsewhere backwards: the last", all, -1, true, 4},
        {"hidden places are skipped", filesView, 3, false, 1},
        {"and backwards too", filesView, 1, true, 3},
        {"the only usable place keeps the focus",
         std::vector<bool>{false, false, false, true, false}, 3, false, 3},
        {"nothing usable", std::vector<bool>{false, false}, 0, false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextFocus(c.usable, c.current, c.backwards), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace orv::analysis
