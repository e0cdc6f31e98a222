// Ordering of the result rows: the compare per column and the prepared comparer, which must
// give the same results.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analysis/ResultTree.h"
#include "analysis/RowDrawing.h"
#include "core/Text.h"
#include "platform/Locale.h"

namespace orv::analysis {
namespace {

// A locale whose upper case maps "i" to the dotted capital, as the Turkish one does.
class TurkishLocale : public platform::LocaleWithSeparators {
  public:
    TurkishLocale() : LocaleWithSeparators(u",", u".") {}
    std::u16string UpperCase(std::u16string_view s) override {
        std::u16string out = LocaleWithSeparators::UpperCase(s);
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == u'i') out[i] = u'\u0130';
        }
        return out;
    }
};

NodeId Add(ResultTree& t, std::u16string path, int64_t size = 0, uint32_t folders = 0,
           uint32_t files = 0) {
    TSizeNode row;
    row.FullPath = std::move(path);
    row.Size = size;
    row.Folders = folders;
    row.Files = files;
    return t.AddChild(kNoNode, row);
}

struct Pair {
    const char* what;
    std::u16string pathA, pathB;
    int64_t sizeA, sizeB;
    uint32_t countA, countB;
    int column;
    int expected;
};

TEST(RowOrderTest, ComparePerColumn) {
    constexpr uint32_t kMaxCount = std::numeric_limits<uint32_t>::max();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const Pair pairs[] = {
        {"names A to Z", u"C:\\a", u"C:\\b", 0, 0, 0, 0, 0, -1},
        {"names ignore case", u"C:\\Abc", u"C:\\aBC", 0, 0, 0, 0, 0, 0},
        {"equal names", u"C:\\x", u"C:\\x", 0, 0, 0, 0, 0, 0},
        {"Z before a? no: upper-cased", u"C:\\Z", u"C:\\a", 0, 0, 0, 0, 0, 1},
        {"shorter start first", u"C:\\ab", u"C:\\abc", 0, 0, 0, 0, 0, -1},
        // Upper-cased "_" (0x5F) sorts after the letters (0x41-0x5A).
        {"code units after upper-casing", u"C:\\_", u"C:\\z", 0, 0, 0, 0, 0, 1},
        {"umlaut with the locale's upper case", u"C:\\ä", u"C:\\Ä", 0, 0, 0, 0, 0, 0},
        {"umlaut by code unit after Z", u"C:\\ä", u"C:\\z", 0, 0, 0, 0, 0, 1},
        {"beyond the 8-bit range", u"C:\\日", u"C:\\ÿ", 0, 0, 0, 0, 0, 1},
        {"folders: larger first", u"", u"", 0, 0, 5, 3, 1, -1},
        {"folders: smaller second", u"", u"", 0, 0, 3, 5, 1, 1},
        {"folders equal", u"", u"", 0, 0, 7, 7, 1, 0},
        {"folders unsigned extreme", u"", u"", 0, 0, kMaxCount, 0, 1, -1},
        {"files unsigned extreme", u"", u"", 0, 0, 0, kMaxCount, 2, 1},
        {"files equal", u"", u"", 0, 0, kMaxCount, kMaxCount, 2, 0},
        {"size larger first", u"", u"", 10, 2, 0, 0, 3, -1},
        {"size signed extremes", u"", u"", kMax, kMin, 0, 0, 3, -1},
        {"size negative below zero", u"", u"", -1, 0, 0, 0, 4, 1},
        {"size equal", u"", u"", kMin, kMin, 0, 0, 5, 0},
        {"size in column 5", u"", u"", 1, 2, 0, 0, 5, 1},
        {"other column", u"a", u"b", 1, 2, 1, 2, 6, 0},
        {"no column", u"a", u"b", 1, 2, 1, 2, -1, 0},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.what);
        ResultTree t;
        const bool counts = p.column == 1 || p.column == 2;
        const NodeId a = Add(t, p.pathA, p.sizeA, counts ? p.countA : 0, counts ? p.countA : 0);
        const NodeId b = Add(t, p.pathB, p.sizeB, counts ? p.countB : 0, counts ? p.countB : 0);
        EXPECT_EQ(CompareNodes(t, a, b, p.column), p.expected);
        EXPECT_EQ(MakeNodeComparer(t, p.column)(a, b), p.expected);
        const auto keys = MakeSortKeys(t, p.column);
        const uint64_t ka = a < keys->size() ? (*keys)[a] : 0;
        const uint64_t kb = b < keys->size() ? (*keys)[b] : 0;
        EXPECT_EQ(ka < kb ? -1 : (ka == kb ? 0 : 1), p.expected) << "sort keys";
        // The compare is antisymmetric.
        EXPECT_EQ(CompareNodes(t, b, a, p.column), -p.expected);
    }
}

TEST(RowOrderTest, NameCompareUsesTheLocalesUpperCase) {
    TurkishLocale turkish;
    ResultTree t;
    const NodeId a = Add(t, u"C:\\i");
    const NodeId b = Add(t, u"C:\\I");
    EXPECT_EQ(CompareNodes(t, a, b, 0), 0);
    platform::SetLocale(&turkish);
    EXPECT_EQ(CompareNodes(t, a, b, 0), 1);
    EXPECT_EQ(MakeNodeComparer(t, 0)(a, b), 1);
    platform::SetLocale(nullptr);
}

// Sorts rows made of random parts by every column with the plain compare, the prepared
// comparer and the keys; all three must give the same order. Some rows are deleted again, so
// that the ids of the rows have holes. Rows from longFrom on (when given) get a long tail.
template <size_t N>
void CheckSortPathsAgree(const std::u16string (&parts)[N], int rows, uint32_t seed,
                         int longFrom = -1) {
    std::mt19937 rng(seed);
    ResultTree plain, fast, keyed;
    for (int i = 0; i < rows; ++i) {
        std::u16string path;
        const int n = static_cast<int>(rng() % 8);
        for (int k = 0; k < n; ++k) path += parts[rng() % N];
        if (longFrom >= 0 && i >= longFrom) path += std::u16string(300 + rng() % 3, u'q');
        const int64_t size = static_cast<int64_t>(rng() % 5) - 1;
        const uint32_t count = rng() % 4;
        for (ResultTree* t : {&plain, &fast, &keyed}) Add(*t, path, size, count, count * 3 % 5);
    }
    for (ResultTree* t : {&plain, &fast, &keyed}) {
        std::vector<NodeId> doomed;
        for (NodeId n = t->GetFirst(); n != kNoNode; n = t->NextSibling(n)) {
            if (n % 97 == 5) doomed.push_back(n);
        }
        for (NodeId n : doomed) t->DeleteNode(n);
    }
    // Deep rows too: the prepared comparer covers every level, also below a level whose
    // rows have no children of their own.
    for (ResultTree* t : {&plain, &fast, &keyed}) {
        const NodeId top = t->GetFirst();
        const NodeId b = t->AddNamedChild(top, u"child-b", true, 3);
        t->AddNamedChild(top, u"child-a", false, 3);
        const NodeId leafParent = t->AddNamedChild(t->NextSibling(top), u"leaves", true, 2);
        t->AddNamedChild(leafParent, u"leaf-2", false, 1);
        t->AddNamedChild(leafParent, u"leaf-1", false, 1);
        t->AddNamedChild(b, u"grandchild-2", false, 1);
        t->AddNamedChild(b, u"grandchild-1", false, 1);
    }
    for (int column = 0; column <= 6; ++column) {
        for (bool descending : {false, true}) {
            SCOPED_TRACE(column * 2 + descending);
            plain.SortChildren(
                kNoNode, [&](NodeId a, NodeId b) { return CompareNodes(plain, a, b, column); },
                descending, true);
            fast.SortChildren(kNoNode, MakeNodeComparer(fast, column), descending, true);
            keyed.SortChildrenByKey(kNoNode, *MakeSortKeys(keyed, column), descending, true);
            std::vector<NodeId> p, f, k;
            for (NodeId n = plain.GetFirst(); n != kNoNode; n = plain.GetNext(n)) p.push_back(n);
            for (NodeId n = fast.GetFirst(); n != kNoNode; n = fast.GetNext(n)) f.push_back(n);
            for (NodeId n = keyed.GetFirst(); n != kNoNode; n = keyed.GetNext(n)) k.push_back(n);
            ASSERT_EQ(p, f);
            ASSERT_EQ(p, k);
        }
    }
}

// Rows with many equal keys, shared starts of every length, empty names, names that are
// starts of others, names that differ only far beyond their first units, zero code units,
// letters whose upper case leaves the 8-bit range (ÿ, µ) or comes from it (ı, ſ) and wide
// characters: the prepared comparer and the keys must order them exactly as the plain
// compare, with ties kept in place by the stable sort. Enough rows that the long ranges are
// sorted by radix; once with names that all stay below 256 when upper-cased, once without.
TEST(RowOrderTest, PreparedComparerSortsLikeThePlainCompare) {
    const std::u16string narrowParts[] = {u"C:\\",
                                          u"Program Files\\Common Files\\",
                                          u"Windows",
                                          u"\\",
                                          u"a",
                                          u"A",
                                          u"ä",
                                          u"ß",
                                          u".dll",
                                          u"",
                                          std::u16string(1, u'\0'),
                                          u"zz",
                                          u"abcdefgh",
                                          u"ABCDEFGHI"};
    const std::u16string wideParts[] = {
        u"C:\\",     u"Windows",  u"\\",   u"system32", u"a",
        u"ÿ",        u"Ÿ",        u"µ",    u"ı",        u"ſ",
        u"Жж",       u"日本",     u".dll", u"",         std::u16string(1, u'\0'),
        u"abcdefgh", u"ABCDEFGHI"};
    // Only the upper case of ÿ and µ leaves the 8-bit range here; "PŸ" must stay before "Q_".
    const std::u16string upperLeavesNarrow[] = {
        u"C:\\Temp\\", u"ÿ",        u"µ",         u"y", u"P",
        u"Q_",         u"abcdefgh", u"ABCDEFGHI", u"",  std::u16string(1, u'\0')};
    CheckSortPathsAgree(narrowParts, 9000, 7);
    CheckSortPathsAgree(upperLeavesNarrow, 9000, 9);
    CheckSortPathsAgree(wideParts, 9000, 8);
}

// Names that differ only far beyond their first eight units or right at the end of a piece,
// very long names, letters whose upper case differs (ä, ß, Greek with its final sigma), a
// surrogate pair and a name ending in half of one, and units around every boundary the name
// order treats apart (below and above 128, 239, 240 and 256, the surrogates, the top).
const std::u16string kUncommonParts[] = {u"C:\\Users\\",
                                         u"abcdefg",
                                         u"abcdefgh",
                                         u"ABCDEFGHX",
                                         std::u16string(40, u'n'),
                                         std::u16string(300, u'N') + u"tail",
                                         u"ä",
                                         u"Ä",
                                         u"ß",
                                         u"ÿ",
                                         u"÷",
                                         u"îïð",
                                         u"\u00ef",
                                         u"αλφας",
                                         u"ΑΛΦΑΣ",
                                         u"ά",
                                         u"\U0001F600",
                                         u"\U00010428",
                                         std::u16string(1, u'\xD83D'),
                                         std::u16string(1, u'\xDE00'),
                                         u"\u007f\u0080",
                                         u"\u0100",
                                         u"\ue000",
                                         u"\uffff",
                                         u"",
                                         std::u16string(1, u'\0')};

TEST(RowOrderTest, PreparedComparerSortsUncommonNamesLikeThePlainCompare) {
    CheckSortPathsAgree(kUncommonParts, 9000, 11);
    // Short names first and long ones after them: the names no longer fit where the first
    // ones were put.
    const std::u16string shortParts[] = {u"a", u"B", u"ä", u"\\"};
    CheckSortPathsAgree(shortParts, 9000, 14, 6000);
}

// The prepared comparer and the keys take the user's locale as the plain compare does, also
// one that maps the letters below 128 otherwise than English, one that leaves every unit as
// it is (so all units reach the order as they are), and one that changes lengths.
TEST(RowOrderTest, PreparedComparerFollowsTheLocale) {
    TurkishLocale turkish;
    class Unchanged : public platform::LocaleWithSeparators {
      public:
        Unchanged() : LocaleWithSeparators(u".", u",") {}
        std::u16string UpperCase(std::u16string_view s) override { return std::u16string(s); }
    } unchanged;
    class SharpSAsTwo : public platform::LocaleWithSeparators {
      public:
        SharpSAsTwo() : LocaleWithSeparators(u",", u".") {}
        std::u16string UpperCase(std::u16string_view s) override {
            std::u16string out;
            for (char16_t c : LocaleWithSeparators::UpperCase(s)) {
                if (c == u'ß') {
                    out += u"SS";
                } else {
                    out += c;
                }
            }
            return out;
        }
    } sharpSAsTwo;
    const std::u16string parts[] = {u"i", u"I", u"\u0130", u"ss", u"ß", u"SS", u"st", u"x"};
    for (platform::Locale* locale :
         std::initializer_list<platform::Locale*>{&turkish, &unchanged, &sharpSAsTwo}) {
        platform::SetLocale(locale);
        CheckSortPathsAgree(parts, 3000, 12);
        CheckSortPathsAgree(kUncommonParts, 3000, 13);
        platform::SetLocale(nullptr);
    }
}

// A flat list of reference rows, as the view of all files holds, takes its names from the
// derived rows of its source, also after one of those went.
TEST(RowOrderTest, ReferenceRowsSortByTheirSourcesNames) {
    std::mt19937 rng(21);
    const std::u16string segments[] = {u"a", u"B", u"ä", u"Übersicht", u"file", u"FILE", u"x.dll"};
    ResultTree source;
    std::vector<NodeId> rows{source.AddChild(kNoNode, TSizeNode{u"C:\\", 0, 0, 0, true, 0})};
    for (int i = 0; i < 3000; ++i) {
        const NodeId parent = rows[rng() % rows.size()];
        rows.push_back(source.AddNamedChild(parent, segments[rng() % 7], rng() % 3 == 0, 1));
    }
    ResultTree plain, fast, keyed;
    for (ResultTree* t : {&plain, &fast, &keyed}) {
        t->SetSource(&source);
        for (NodeId row : rows) t->AddReference(row);
    }
    source.DeleteNode(rows[2999]);
    for (bool descending : {false, true}) {
        SCOPED_TRACE(descending);
        plain.SortChildren(
            kNoNode, [&](NodeId a, NodeId b) { return CompareNodes(plain, a, b, 0); }, descending);
        fast.SortChildren(kNoNode, MakeNodeComparer(fast, 0), descending);
        keyed.SortChildrenByKey(kNoNode, *MakeSortKeys(keyed, 0), descending);
        std::vector<NodeId> p, f, k;
        for (NodeId n = plain.GetFirst(); n != kNoNode; n = plain.NextSibling(n)) p.push_back(n);
        for (NodeId n = fast.GetFirst(); n != kNoNode; n = fast.NextSibling(n)) f.push_back(n);
        for (NodeId n = keyed.GetFirst(); n != kNoNode; n = keyed.NextSibling(n)) k.push_back(n);
        ASSERT_EQ(p, f);
        ASSERT_EQ(p, k);
    }
}

TEST(RowOrderTest, SortingBySizeTwiceKeepsEqualSizesInTheirOrder) {
    ResultTree t;
    std::vector<NodeId> ids;
    const int64_t sizes[] = {5, 9, 5, 1, 9, 5};
    for (int i = 0; i < 6; ++i) ids.push_back(Add(t, u"r" + ToDecimal(i), sizes[i]));
    for (int round = 0; round < 2; ++round) {
        t.SortChildren(kNoNode, MakeNodeComparer(t, 3), false);
        std::vector<NodeId> order;
        for (NodeId n = t.GetFirst(); n != kNoNode; n = t.NextSibling(n)) order.push_back(n);
        EXPECT_EQ(order, (std::vector<NodeId>{ids[1], ids[4], ids[0], ids[2], ids[5], ids[3]}));
    }
    // Descending: smallest first, equal sizes still in their order.
    t.SortChildren(kNoNode, MakeNodeComparer(t, 3), true);
    std::vector<NodeId> order;
    for (NodeId n = t.GetFirst(); n != kNoNode; n = t.NextSibling(n)) order.push_back(n);
    EXPECT_EQ(order, (std::vector<NodeId>{ids[3], ids[0], ids[2], ids[5], ids[1], ids[4]}));
}

}  // namespace
}  // namespace orv::analysis
