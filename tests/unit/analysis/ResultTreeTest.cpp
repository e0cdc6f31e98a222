/*
 * Tests ResultTree, a tree of rows addressed by NodeId. Top rows carry their own full path, while
 * rows added by name store only a segment and derive their path from their parents. The tests
 * build trees with AddChild, AddNamedChild and AddNamedChildTrimmed, then check several areas:
 * tree order through GetFirst/GetNext, FullPath and the Walker; deletion with slot reuse; text
 * pooling in chunks; sorting; the change hook around BeginUpdate/EndUpdate; per-row counts; and
 * reference trees that mirror rows of a source tree set with SetSource. The Sample and Flat
 * fixtures give tests the same small tree to start from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/ResultTree.h"
#include "core/Text.h"

namespace orv::analysis {
namespace {

// Collects FullPath of each row by stepping from GetFirst through GetNext until kNoNode, giving
// depth-first order; most tests compare whole trees through this vector, and one test expects it
// to still hold rows that were hidden.
std::vector<std::u16string> PathsInTreeOrder(const ResultTree& t) {
    std::vector<std::u16string> out;
    for (NodeId n = t.GetFirst(); n != kNoNode; n = t.GetNext(n)) out.push_back(t.FullPath(n));
    return out;
}

// Builds a row that carries its own full path, used for top rows and for own-path rows placed
// under derived ones; IsFolder defaults to true and the other TSizeNode members keep their
// defaults.
TSizeNode Top(std::u16string path, bool folder = true) {
    TSizeNode r;
    r.FullPath = std::move(path);
    r.IsFolder = folder;
    return r;
}

// C:\ { A { a1, B { b1 } }, f1, C { } } and a second top row D:\ { g }
struct Sample {
    ResultTree t;
    // Ids of the rows in the layout above; the deletion test picks its victim through a pointer to
    // one of these members.
    NodeId root, a, a1, b, b1, f1, c, d, g;
    Sample() {
        root = t.AddChild(kNoNode, Top(u"C:\\"));
        a = t.AddNamedChild(root, u"A", true, 0);
        a1 = t.AddNamedChild(a, u"a1", false, 10);
        b = t.AddNamedChild(a, u"B", true, 0);
        b1 = t.AddNamedChild(b, u"b1", false, 20);
        f1 = t.AddNamedChild(root, u"f1", false, 30);
        c = t.AddNamedChild(root, u"C", true, 0);
        d = t.AddChild(kNoNode, Top(u"D:\\"));
        g = t.AddNamedChild(d, u"g", false, 40);
    }
};

// kNoNode acts as the parent of the top rows, so FirstChild, LastChild and ChildCount of kNoNode
// answer for the top level (two rows here), while Parent of a top row is kNoNode.
TEST(ResultTree, TreeOrderIsDepthFirstParentsBeforeChildren) {
    Sample s;
    EXPECT_EQ(PathsInTreeOrder(s.t), (std::vector<std::u16string>{
                                         u"C:\\", u"C:\\A", u"C:\\A\\a1", u"C:\\A\\B",
                                         u"C:\\A\\B\\b1", u"C:\\f1", u"C:\\C", u"D:\\", u"D:\\g"}));
    EXPECT_EQ(s.t.NodeCount(), 9u);
    EXPECT_EQ(s.t.Parent(s.b1), s.b);
    EXPECT_EQ(s.t.Parent(s.root), kNoNode);
    EXPECT_EQ(s.t.FirstChild(s.root), s.a);
    EXPECT_EQ(s.t.LastChild(s.root), s.c);
    EXPECT_EQ(s.t.NextSibling(s.a), s.f1);
    EXPECT_EQ(s.t.NextSibling(s.c), kNoNode);
    EXPECT_EQ(s.t.FirstChild(kNoNode), s.root);
    EXPECT_EQ(s.t.LastChild(kNoNode), s.d);
    EXPECT_EQ(s.t.FirstChild(s.c), kNoNode);
    EXPECT_EQ(s.t.ChildCount(s.root), 3u);
    EXPECT_EQ(s.t.ChildCount(kNoNode), 2u);
    EXPECT_EQ(s.t.ChildCount(s.c), 0u);

    // Row assembles a TSizeNode whose FullPath is derived through the parents, while Text returns
    // only the stored segment; HasOwnPath separates a row added with a whole path (root) from one
    // added by name (b1).
    const TSizeNode row = s.t.Row(s.b1);
    EXPECT_EQ(row.FullPath, u"C:\\A\\B\\b1");
    EXPECT_EQ(row.Size, 20);
    EXPECT_FALSE(row.IsFolder);
    EXPECT_TRUE(s.t.IsFolder(s.b));
    EXPECT_FALSE(s.t.HasOwnPath(s.b1));
    EXPECT_TRUE(s.t.HasOwnPath(s.root));
    EXPECT_EQ(s.t.Text(s.b1), u"b1");
}

TEST(ResultTree, DerivedPathsAddABackslashOnlyAfterMoreThanThreeCharacters) {
    struct Case {
        std::u16string parent;
        std::u16string segment;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {u"C:\\", u"A", u"C:\\A"},
        {u"C:\\A", u"b", u"C:\\A\\b"},
        {u"abc", u"d", u"abcd"},
        {u"abcd", u"e", u"abcd\\e"},
        {u"", u"x", u"x"},
        {u"C:\\", u"", u"C:\\"},
        {u"C:\\A", u"", u"C:\\A\\"},
        {u"C:\\", u" blank ", u"C:\\ blank "},
        // One byte per character up to U+00FF, UTF-16 beyond; both must come back unchanged.
        {u"C:\\", u"\u00C4rger \u00FF", u"C:\\\u00C4rger \u00FF"},
        {u"C:\\\u65E5\u672C", u"\u30C6\u30B9\u30C8", u"C:\\\u65E5\u672C\\\u30C6\u30B9\u30C8"},
        {u"C:\\x", u"a\U0001F600b\u0100", u"C:\\x\\a\U0001F600b\u0100"},
    };
    // Each case takes a fresh tree so the parent is a top row with its own path; the last check
    // makes sure adding the child leaves the parent's path unchanged.
    for (const Case& c : cases) {
        ResultTree t;
        const NodeId p = t.AddChild(kNoNode, Top(c.parent));
        const NodeId n = t.AddNamedChild(p, c.segment, false, 1);
        // The UTF-8 form is streamed so a failing case prints the expected path readably.
        EXPECT_EQ(t.FullPath(n), c.expected) << Utf16ToUtf8(c.expected);
        EXPECT_EQ(t.Text(n), c.segment);
        EXPECT_EQ(t.FullPath(p), c.parent);
    }
}

// The Walker must produce exactly the FullPath of each row in GetFirst/GetNext order, across an
// own-path row under derived rows, derived rows beneath it, an empty segment, a short top row and
// a top row added by name.
TEST(ResultTree, WalkerGivesTheSamePathsAsFullPath) {
    ResultTree t;
    const NodeId r = t.AddChild(kNoNode, Top(u"C:\\"));
    const NodeId w = t.AddNamedChild(r, u"\u00DCber \u4E2D", true, 0);
    t.AddNamedChild(w, u"x.txt", false, 1);
    // An own-path row beneath derived ones, and derived rows beneath it.
    TSizeNode own = Top(u"Z:\\group name");
    // An own-path row added under w: its children derive their paths from Z:\group name, not from
    // w's path.
    const NodeId o = t.AddChild(w, own);
    t.AddNamedChild(o, u"under own", false, 2);
    // An empty folder name under a long parent ends its path in a separator, so its child adds a
    // second one and walked[6] shows a doubled backslash.
    const NodeId e = t.AddNamedChild(w, u"", true, 0);
    t.AddNamedChild(e, u"deep", false, 3);
    t.AddNamedChild(r, u"last", false, 4);
    t.AddChild(kNoNode, Top(u"ab"));
    // AddNamedChild under kNoNode makes a top row whose name is its whole path.
    t.AddNamedChild(kNoNode, u"top named", false, 5);

    std::vector<std::u16string> walked;
    std::vector<NodeId> nodes;
    ResultTree::Walker walker(t);
    while (walker.Next()) {
        walked.emplace_back(walker.Path());
        nodes.push_back(walker.Node());
    }
    // Once exhausted, Next keeps returning false.
    EXPECT_FALSE(walker.Next());
    std::vector<NodeId> order;
    for (NodeId n = t.GetFirst(); n != kNoNode; n = t.GetNext(n)) order.push_back(n);
    EXPECT_EQ(nodes, order);
    EXPECT_EQ(walked, PathsInTreeOrder(t));
    // Order runs C:\, the folder w, x.txt, Z:\group name, then its child, so index 4 is the row
    // derived from the own-path parent.
    EXPECT_EQ(walked[4], u"Z:\\group name\\under own");
    EXPECT_EQ(walked[6], u"C:\\\u00DCber \u4E2D\\\\deep");
    EXPECT_EQ(walked.back(), u"top named");

    // A Walker over an empty tree yields nothing at all.
    ResultTree empty;
    ResultTree::Walker none(empty);
    EXPECT_FALSE(none.Next());
}

// Each case deletes one row of a fresh Sample and expects its whole subtree gone, the sibling or
// top-level list relinked around it, the count reduced and the id no longer valid.
TEST(ResultTree, DeleteNodeRemovesTheWholeSubtreeAndRelinks) {
    struct Case {
        const char* what;
        NodeId Sample::*victim;
        std::vector<std::u16string> left;
    };
    const std::vector<Case> cases = {
        {"first child with subtree", &Sample::a, {u"C:\\", u"C:\\f1", u"C:\\C", u"D:\\", u"D:\\g"}},
        {"middle child",
         &Sample::f1,
         {u"C:\\", u"C:\\A", u"C:\\A\\a1", u"C:\\A\\B", u"C:\\A\\B\\b1", u"C:\\C", u"D:\\",
          u"D:\\g"}},
        {"last child",
         &Sample::c,
         {u"C:\\", u"C:\\A", u"C:\\A\\a1", u"C:\\A\\B", u"C:\\A\\B\\b1", u"C:\\f1", u"D:\\",
          u"D:\\g"}},
        {"only child",
         &Sample::b1,
         {u"C:\\", u"C:\\A", u"C:\\A\\a1", u"C:\\A\\B", u"C:\\f1", u"C:\\C", u"D:\\", u"D:\\g"}},
        {"first top-level row", &Sample::root, {u"D:\\", u"D:\\g"}},
        {"last top-level row",
         &Sample::d,
         {u"C:\\", u"C:\\A", u"C:\\A\\a1", u"C:\\A\\B", u"C:\\A\\B\\b1", u"C:\\f1", u"C:\\C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sample s;
        // The parent is read before deletion, while the victim's id is still valid.
        const NodeId victim = s.*c.victim;
        const NodeId parent = s.t.Parent(victim);
        s.t.DeleteNode(victim);
        EXPECT_EQ(PathsInTreeOrder(s.t), c.left);
        EXPECT_EQ(s.t.NodeCount(), c.left.size());
        EXPECT_FALSE(s.t.IsValid(victim));
        // Appending afterwards must land at the end of the relinked list.
        const NodeId added = s.t.AddNamedChild(parent, u"new", false, 1);
        EXPECT_EQ(s.t.LastChild(parent), added);
        const std::u16string pp = parent == kNoNode ? u"" : s.t.FullPath(parent);
        EXPECT_EQ(s.t.FullPath(added), pp + (pp.size() > 3 ? u"\\" : u"") + u"new");
        NodeId last = kNoNode;
        for (NodeId n = s.t.FirstChild(parent); n != kNoNode; n = s.t.NextSibling(n)) last = n;
        EXPECT_EQ(last, added);
    }
}

// Deleting A frees four of the nine slots; the bound of 8 expects the next four adds to reuse ids
// within the range already issued rather than grow it.
TEST(ResultTree, DeletedSlotsAreReusedAndDeletingEverythingEmptiesTheTree) {
    Sample s;
    s.t.DeleteNode(s.a);  // frees a, a1, b, b1
    std::vector<NodeId> fresh;
    for (int i = 0; i < 4; ++i)
        fresh.push_back(s.t.AddNamedChild(s.c, u"n" + ToDecimal(i), false, i));
    for (NodeId n : fresh) EXPECT_LE(n, 8u) << "slots of deleted rows come back first";
    EXPECT_EQ(PathsInTreeOrder(s.t),
              (std::vector<std::u16string>{u"C:\\", u"C:\\f1", u"C:\\C", u"C:\\C\\n0", u"C:\\C\\n1",
                                           u"C:\\C\\n2", u"C:\\C\\n3", u"D:\\", u"D:\\g"}));
    // Deleting both top rows must leave no rows and hold no bytes at all, texts included.
    s.t.DeleteNode(s.root);
    s.t.DeleteNode(s.d);
    EXPECT_EQ(s.t.NodeCount(), 0u);
    EXPECT_EQ(s.t.GetFirst(), kNoNode);
    EXPECT_EQ(s.t.BytesHeld(), 0u);
    // kNoNode and an id never issued are both ignored and the count stays at zero.
    s.t.DeleteNode(kNoNode);  // ignored
    s.t.DeleteNode(12345);
    EXPECT_EQ(s.t.NodeCount(), 0u);
}

// Deleting a folder with nine tenths of 120,000 names must lower BytesHeld; every kept name and
// path must still read back whole after the storage shrinks.
TEST(ResultTree, TextsSurviveCompactionAfterLargeDeletions) {
    ResultTree t;
    const NodeId root = t.AddChild(kNoNode, Top(u"C:\\"));
    const NodeId doomed = t.AddNamedChild(root, u"doomed", true, 0);
    const NodeId kept = t.AddNamedChild(root, u"kept", true, 0);
    std::vector<std::pair<NodeId, std::u16string>> keep;
    for (int i = 0; i < 120000; ++i) {
        const std::u16string name =
            u"file name number " + ToDecimal(i) + (i % 3 == 0 ? u"\u4E2D" : u"");
        // Rows whose i is divisible by 10 go under kept (12,000 of them); the other 108,000 go
        // under doomed.
        if (i % 10 == 0) {
            keep.emplace_back(t.AddNamedChild(kept, name, false, i), name);
        } else {
            t.AddNamedChild(doomed, name, false, i);
        }
    }
    const size_t before = t.BytesHeld();
    t.DeleteNode(doomed);
    EXPECT_LT(t.BytesHeld(), before);
    for (const auto& [node, name] : keep) {
        ASSERT_EQ(t.Text(node), name);
        ASSERT_EQ(t.FullPath(node), u"C:\\kept\\" + name);
    }
    // Root, doomed and kept plus the kept files, less doomed which is gone: 2 + 12,000 = 12,002
    // rows.
    EXPECT_EQ(t.NodeCount(), 3 + keep.size() - 1);
}

TEST(ResultTree, TextsAtTheEndOfAChunkAreWholeAndTakeANewChunkOnlyWhenTheyMustFit) {
    // Texts are pooled in chunks of 256 KiB, one byte a character while every character is
    // below 256, two otherwise; a text never straddles two chunks.
    constexpr size_t kChunk = 256 * 1024;
    // Fillers are capped at 64 KiB, so several are needed to bring the first chunk down to the
    // chosen room.
    constexpr size_t kFiller = 64 * 1024;
    struct Case {
        size_t room;  // bytes left in the chunk before the text comes
        std::u16string text;
        bool newChunk;
    };
    // Bytes needed are the character count, doubled if any character is at or above U+0100: abcdef
    // needs 6 of 10 and stays; abcde plus U+0100 needs 12 and moves; abcd plus a wide character
    // needs exactly 10 and fits; 20 x plus a wide one needs 42 of 30.
    const std::vector<Case> cases = {
        {10, u"abcdef", false},
        {10, u"abcde\u0100", true},
        {10, u"abcd\u4E2D", false},
        {4, u"\u0100bcdef", true},
        {4, u"\u00FFbcdef", true},
        {4, u"ab\u00FF\u00E4", false},
        {0, u"a", true},
        {1, u"\u00FF", false},
        {1, u"\u0100", true},
        {30, std::u16string(20, u'x') + u"\u4E2D", true},
    };
    for (const Case& c : cases) {
        ResultTree t;
        const NodeId root = t.AddChild(kNoNode, Top(u"C:\\"));
        std::vector<std::pair<NodeId, std::u16string>> rows;
        // used starts at 3 for the root's C:\, which the test counts as three bytes of the first
        // chunk.
        size_t used = 3;
        // Adds fillers until exactly room bytes remain, e.g. room 10 takes 65,536 three times and
        // then 65,523, since 262,144 − 10 − 3 = 262,131.
        while (used + c.room < kChunk) {
            const size_t n = std::min(kFiller, kChunk - c.room - used);
            // Each filler uses a different letter, so a text written over another would read back
            // wrong.
            const std::u16string filler(n, static_cast<char16_t>(u'a' + rows.size()));
            rows.emplace_back(t.AddNamedChild(root, filler, false, 0), filler);
            used += n;
        }
        const size_t before = t.BytesHeld();
        rows.emplace_back(t.AddNamedChild(root, c.text, false, 0), c.text);
        // Growth of at least one chunk means a new chunk was taken; under two chunks means no more
        // than one was taken.
        const size_t grown = t.BytesHeld() - before;
        EXPECT_EQ(grown >= kChunk, c.newChunk) << Utf16ToUtf8(c.text) << " room " << c.room;
        EXPECT_LT(grown, 2 * kChunk) << Utf16ToUtf8(c.text) << " room " << c.room;
        // Every earlier filler must still read back whole, so the new text neither split across
        // chunks nor overwrote a neighbour.
        for (const auto& [node, text] : rows) {
            ASSERT_EQ(t.Text(node), text) << Utf16ToUtf8(c.text) << " room " << c.room;
        }
    }
}

TEST(ResultTree, TrimmedNamesAreStoredAsTheirTrimmedViewWouldBe) {
    // The zero-terminated name, less its blanks at both ends, against AddNamedChild with
    // TrimBlanks: the same text, stored the same way, also where a chunk ends.
    constexpr size_t kChunk = 256 * 1024;
    struct Case {
        size_t room;  // bytes left in the text chunk before the name comes
        std::u16string name;
    };
    // Room 6 cases probe the boundary: sixsix fits exactly, sevenee needs 7 and moves on, six with
    // blanks on either side trims to three bytes, and ab plus a wide character needs 6 against
    // room 5.
    const std::vector<Case> cases = {
        {1000, u"plain.txt"},
        {1000, u"  lead"},
        {1000, u"trail \t\x1F "},
        {1000, u" \x01both\r\n "},
        {1000, u"   "},
        {1000, u""},
        {1000, u"in ner"},
        {1000, u"\u00FF\u00E4x "},
        {1000, u" \u4E2D\u6587 "},
        {1000, u"a\u0100"},
        {6, u"sixsix"},
        {6, u"sevenee"},
        {6, u"six   "},
        {6, u"   six"},
        {5, u"ab\u4E2D"},
        {0, u"x"},
        {0, u" "},
    };
    for (const Case& c : cases) {
        // Label streamed with each check so a failure names the case and its room.
        const std::string what = Utf16ToUtf8(c.name) + " room " + std::to_string(c.room);
        ResultTree viaView, trimmed;
        NodeId rows[2] = {};
        // Both trees get the same root and fillers, so each name arrives with the same room left;
        // viaView passes the name already trimmed by TrimBlanks, trimmed passes the
        // zero-terminated original.
        for (ResultTree* t : {&viaView, &trimmed}) {
            const NodeId root = t->AddChild(kNoNode, Top(u"C:\\"));
            for (size_t used = 3; used + c.room < kChunk;) {
                const size_t n = std::min<size_t>(64 * 1024, kChunk - c.room - used);
                t->AddNamedChild(root, std::u16string(n, u'f'), false, 0);
                used += n;
            }
            // rows[0] receives the viaView row and rows[1] the trimmed one, indexed by the bool
            // comparison.
            rows[t == &trimmed] = t == &trimmed
                                      ? t->AddNamedChildTrimmed(root, c.name.c_str(), false, 7)
                                      : t->AddNamedChild(root, TrimBlanks(c.name), false, 7);
        }
        // kNoNode here would mean the trimmed add was refused.
        ASSERT_NE(rows[1], kNoNode) << what;
        EXPECT_EQ(rows[1], rows[0]) << what;
        EXPECT_EQ(trimmed.Text(rows[1]), viaView.Text(rows[0])) << what;
        EXPECT_EQ(trimmed.FullPath(rows[1]), viaView.FullPath(rows[0])) << what;
        EXPECT_EQ(trimmed.Size(rows[1]), 7) << what;
        // Equal BytesHeld shows the trimmed name takes exactly the room the pre-trimmed one does,
        // including whether it opened a new chunk.
        EXPECT_EQ(trimmed.BytesHeld(), viaView.BytesHeld()) << what;
        // What comes next lands where it would have landed as well.
        const NodeId next = trimmed.AddNamedChildTrimmed(rows[1], u"next ", true, 0);
        viaView.AddNamedChild(rows[0], u"next", true, 0);
        EXPECT_EQ(PathsInTreeOrder(trimmed), PathsInTreeOrder(viaView)) << what;
        EXPECT_EQ(trimmed.BytesHeld(), viaView.BytesHeld()) << what;
        EXPECT_TRUE(trimmed.IsFolder(next)) << what;
    }

    // At top level the name is the whole path; a limit or reference rows are kept to.
    ResultTree t;
    // At top level the trimmed name becomes the row's own path, blanks removed, and children
    // derive from D:\.
    const NodeId top = t.AddNamedChildTrimmed(kNoNode, u" D:\\ ", true, 0);
    EXPECT_EQ(t.FullPath(top), u"D:\\");
    EXPECT_TRUE(t.HasOwnPath(top));
    const NodeId child = t.AddNamedChildTrimmed(top, u"x", false, 1);
    EXPECT_EQ(t.FullPath(child), u"D:\\x");
    // A limit of 1 makes the next trimmed add fail with kNoNode.
    t.SetAllocationLimit(1);
    EXPECT_EQ(t.AddNamedChildTrimmed(top, u"y", false, 1), kNoNode);
    ResultTree refs;
    // Once refs holds a reference row it refuses a named row, even at top level.
    refs.SetSource(&t);
    ASSERT_NE(refs.AddReference(child), kNoNode);
    EXPECT_EQ(refs.AddNamedChildTrimmed(kNoNode, u"z", false, 1), kNoNode);
}

TEST(ResultTree, SortIsStableInBothDirections) {
    // Rows carry (key, original position); equal keys must keep their order.
    ResultTree t;
    const NodeId root = t.AddChild(kNoNode, Top(u"C:\\"));
    // Keys double as sizes; row ri gets keys[i], giving three ties on 1 and two each on 2 and 3.
    const std::vector<int> keys = {3, 1, 2, 1, 3, 2, 1};
    for (size_t i = 0; i < keys.size(); ++i) {
        t.AddNamedChild(root, u"r" + ToDecimal(static_cast<int64_t>(i)), false, keys[i]);
    }
    const auto bySize = [&](NodeId a, NodeId b) {
        return t.Size(a) < t.Size(b) ? -1 : (t.Size(a) > t.Size(b) ? 1 : 0);
    };
    auto names = [&] {
        std::u16string s;
        for (NodeId n = t.FirstChild(root); n != kNoNode; n = t.NextSibling(n)) s += t.Text(n);
        return s;
    };
    // Ascending with ties kept in insertion order: key 1 gives r1 r3 r6, key 2 gives r2 r5, key 3
    // gives r0 r4.
    t.SortChildren(root, bySize, false);
    EXPECT_EQ(names(), u"r1r3r6r2r5r0r4");
    // Descending reverses the key order but not the ties: r0 r4, then r2 r5, then r1 r3 r6.
    t.SortChildren(root, bySize, true);
    EXPECT_EQ(names(), u"r0r4r2r5r1r3r6");
    // Re-sorting sorted input changes nothing; the last child follows the order.
    t.SortChildren(root, bySize, true);
    EXPECT_EQ(names(), u"r0r4r2r5r1r3r6");
    EXPECT_EQ(t.Text(t.LastChild(root)), u"r6");
    // The sort must have updated the last-child link, so a new row appends after r6.
    const NodeId added = t.AddNamedChild(root, u"z", false, 0);
    EXPECT_EQ(t.LastChild(root), added);
}

TEST(ResultTree, SortOneLevelOrEveryLevel) {
    const auto build = [](ResultTree& t) {
        const NodeId r = t.AddChild(kNoNode, Top(u"C:\\"));
        const NodeId b = t.AddNamedChild(r, u"b", true, 0);
        t.AddNamedChild(b, u"y", false, 0);
        t.AddNamedChild(b, u"x", false, 0);
        const NodeId a = t.AddNamedChild(r, u"a", true, 0);
        const NodeId d = t.AddNamedChild(a, u"d", true, 0);
        t.AddNamedChild(d, u"2", false, 0);
        t.AddNamedChild(d, u"1", false, 0);
        t.AddNamedChild(a, u"c", false, 0);
        t.AddChild(kNoNode, Top(u"A:\\"));
        return r;
    };
    struct Case {
        bool fromTop;
        bool allLevels;
        bool descending;
        std::vector<std::u16string> expected;
    };
    const std::vector<Case> cases = {
        {false,
         false,
         false,
         {u"C:\\", u"C:\\a", u"C:\\a\\d", u"C:\\a\\d\\2", u"C:\\a\\d\\1", u"C:\\a\\c", u"C:\\b",
          u"C:\\b\\y", u"C:\\b\\x", u"A:\\"}},
        {false,
         true,
         false,
         {u"C:\\", u"C:\\a", u"C:\\a\\c", u"C:\\a\\d", u"C:\\a\\d\\1", u"C:\\a\\d\\2", u"C:\\b",
          u"C:\\b\\x", u"C:\\b\\y", u"A:\\"}},
        {true,
         false,
         false,
         {u"A:\\", u"C:\\", u"C:\\b", u"C:\\b\\y", u"C:\\b\\x", u"C:\\a", u"C:\\a\\d",
          u"C:\\a\\d\\2", u"C:\\a\\d\\1", u"C:\\a\\c"}},
        {true,
         true,
         true,
         {u"C:\\", u"C:\\b", u"C:\\b\\y", u"C:\\b\\x", u"C:\\a", u"C:\\a\\d", u"C:\\a\\d\\2",
          u"C:\\a\\d\\1", u"C:\\a\\c", u"A:\\"}},
    };
    for (const Case& c : cases) {
        ResultTree t;
        const NodeId r = build(t);
        const auto byText = [&](NodeId a, NodeId b) { return t.Text(a).compare(t.Text(b)); };
        // kNoNode as the parent means the list of top rows.
        t.SortChildren(c.fromTop ? kNoNode : r, byText, c.descending, c.allLevels);
        EXPECT_EQ(PathsInTreeOrder(t), c.expected) << c.fromTop << c.allLevels << c.descending;
    }
}

TEST(ResultTree, ChangeHookRunsOnceWhenTheLastSuspensionEnds) {
    ResultTree t;
    int calls = 0;
    t.SetChangeHook([&] { ++calls; });
    const NodeId r = t.AddChild(kNoNode, Top(u"C:\\"));
    EXPECT_EQ(calls, 1) << "a change while not suspended is reported at once";

    // Nested BeginUpdate calls count up; changes made while suspended are reported once, when the
    // count returns to zero.
    t.BeginUpdate();
    t.BeginUpdate();
    const NodeId f = t.AddNamedChild(r, u"f", false, 1);
    t.SetVisible(f, false);
    t.EndUpdate();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.UpdateCount(), 1);
    t.EndUpdate();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(t.UpdateCount(), 0);

    // A suspension with no change in it ends without a call.
    t.BeginUpdate();
    t.EndUpdate();
    EXPECT_EQ(calls, 2) << "nothing changed";
    t.EndUpdate();  // unbalanced: ignored
    EXPECT_EQ(t.UpdateCount(), 0);

    // Setting a flag to the value it already has is not counted as a change.
    t.SetVisible(f, false);
    EXPECT_EQ(calls, 2) << "already hidden";
    // DeleteNode and Clear, each outside any suspension, raise one call apiece, taking calls from
    // 2 to 4.
    t.DeleteNode(f);
    t.Clear();
    EXPECT_EQ(calls, 4);
}

TEST(ResultTree, HiddenRowsStayInTreeOrder) {
    Sample s;
    EXPECT_TRUE(s.t.IsVisible(s.a));
    s.t.SetVisible(s.a, false);
    s.t.SetVisible(s.b1, false);
    EXPECT_FALSE(s.t.IsVisible(s.a));
    EXPECT_TRUE(s.t.IsVisible(s.a1)) << "hiding a row does not hide its children's flags";
    // All nine rows still come out of GetFirst/GetNext; hiding only sets a flag on the row.
    EXPECT_EQ(PathsInTreeOrder(s.t).size(), 9u);
    s.t.SetVisible(s.a, true);
    EXPECT_TRUE(s.t.IsVisible(s.a));
}

TEST(ResultTree, LongTextsAndEmptyTree) {
    ResultTree t;
    EXPECT_EQ(t.GetFirst(), kNoNode);
    // GetNext of kNoNode returns kNoNode rather than starting a walk.
    EXPECT_EQ(t.GetNext(kNoNode), kNoNode);
    EXPECT_EQ(t.NodeCount(), 0u);
    // 300,000 one-byte characters and 200,000 two-byte ones (400,000 bytes) both exceed a 256 KiB
    // chunk, yet each must read back whole.
    const std::u16string longNarrow(300000, u'n');
    const std::u16string longWide(200000, u'\u4E2D');
    const NodeId a = t.AddChild(kNoNode, Top(longNarrow));
    const NodeId b = t.AddNamedChild(a, longWide, false, 1);
    const NodeId c = t.AddNamedChild(a, u"short", false, 2);
    EXPECT_EQ(t.FullPath(a), longNarrow);
    EXPECT_EQ(t.FullPath(b), longNarrow + u"\\" + longWide);
    EXPECT_EQ(t.FullPath(c), longNarrow + u"\\short");
    // c's path must stay intact after its sibling b, with the large text, is deleted.
    t.DeleteNode(b);
    EXPECT_EQ(t.FullPath(c), longNarrow + u"\\short");
    t.Clear();
    EXPECT_EQ(t.NodeCount(), 0u);
    EXPECT_EQ(t.GetFirst(), kNoNode);
}

TEST(ResultTree, RowsOfAScanStayWithinNinetySixBytes) {
    // 200,000 file rows with names of 8 to 20 characters in 2,000 folders.
    ResultTree t;
    const NodeId root = t.AddChild(kNoNode, Top(u"C:\\"));
    uint32_t seed = 1;
    // A fixed seed makes the pseudo-random sequence, and so every name, the same on each run;
    // lengths run from 8 to 20 and letters from a to z.
    auto name = [&] {
        seed = seed * 1103515245u + 12345u;
        const size_t len = 8 + (seed >> 16) % 13;
        std::u16string s;
        for (size_t i = 0; i < len; ++i) s += static_cast<char16_t>(u'a' + (seed >> (i % 16)) % 26);
        return s;
    };
    for (int d = 0; d < 2000; ++d) {
        const NodeId dir = t.AddNamedChild(root, name(), true, 0);
        for (int f = 0; f < 100; ++f) t.AddNamedChild(dir, name(), false, f);
    }
    // Averages all storage, texts included, over 202,001 rows: one root, 2,000 folders and 200,000
    // files.
    const double perRow = static_cast<double>(t.BytesHeld()) / t.NodeCount();
    EXPECT_LE(perRow, 96.0);
}

}  // namespace
}  // namespace orv::analysis

namespace orv::analysis {
namespace {

TEST(ResultTree, CountsAndImagesOfAnyRowAreKeptAndStartAtZeroInReusedRooms) {
    ResultTree t;
    // The aggregate fills TSizeNode members in declaration order; Files and ImageIndex then read
    // back 3 and 11.
    const NodeId group = t.AddChild(kNoNode, {u"Archive", 5, 0, 3, false, 11});
    const NodeId root = t.AddChild(kNoNode, Top(u"C:\\"));
    const NodeId file = t.AddNamedChild(root, u"f", false, 1);
    EXPECT_EQ(t.Files(group), 3u);
    EXPECT_EQ(t.ImageIndex(group), 11);
    EXPECT_EQ(t.Folders(file), 0u);
    t.SetFiles(file, 4);
    t.SetImageIndex(file, 2);
    EXPECT_EQ(t.Row(file).Files, 4u);
    EXPECT_EQ(t.Row(file).ImageIndex, 2);

    const NodeId dir = t.AddNamedChild(root, u"d", true, 0);
    t.SetFolders(dir, 7);
    t.SetFiles(dir, 8);
    // The folder's slot is freed and the next add may take it; its counts must start at zero, not
    // at 7 and 8.
    t.DeleteNode(dir);
    const NodeId again = t.AddNamedChild(root, u"e", true, 0);
    EXPECT_EQ(t.Folders(again), 0u);
    EXPECT_EQ(t.Files(again), 0u);
    // Deleting the group row must not disturb values stored for another row.
    t.DeleteNode(group);
    EXPECT_EQ(t.Files(file), 4u) << "another row's values stay";

    // At the allocation limit a row that needs room for its values is not added at all.
    ResultTree full;
    const NodeId top = full.AddChild(kNoNode, Top(u"C:\\"));
    const NodeId plain = full.AddNamedChild(top, u"x", false, 1);
    // Under the limit, rows that need room for their values are refused: the row with counts and
    // an image, and a folder; the count stays at two.
    full.SetAllocationLimit(1);
    EXPECT_EQ(full.AddChild(kNoNode, {u"Archive", 5, 0, 3, false, 11}), kNoNode);
    EXPECT_EQ(full.AddNamedChild(top, u"d", true, 0), kNoNode);
    EXPECT_EQ(full.NodeCount(), 2u);
    // The file row got no room for counts, so setting Files is dropped and reads 0.
    full.SetFiles(plain, 9);
    EXPECT_EQ(full.Files(plain), 0u) << "no room: the value is dropped, nothing breaks";
    full.SetFiles(top, 9);
    EXPECT_EQ(full.Files(top), 9u) << "a folder has its room already";
}

}  // namespace
}  // namespace orv::analysis

namespace orv::analysis {
namespace {

// A tree of references standing for rows of Sample.
struct Flat {
    // s is declared before t, so the source is built first and is destroyed after t.
    Sample s;
    ResultTree t;
    NodeId ra1, rb1, rf1, rb;
    Flat() {
        // SetSource must come before AddReference; the values set on the source here are read back
        // through the references later.
        t.SetSource(&s.t);
        s.t.SetFiles(s.b, 1);
        s.t.SetImageIndex(s.f1, 7);
        ra1 = t.AddReference(s.a1);
        rb1 = t.AddReference(s.b1);
        // true adds the reference with the source row's image index; the other references are
        // added without it.
        rf1 = t.AddReference(s.f1, true);
        rb = t.AddReference(s.b);
    }
};

TEST(ResultTree, ReferenceRowsAreAFlatListThatReadsItsSourceRows) {
    Flat f;
    ResultTree& t = f.t;
    EXPECT_EQ((std::vector<NodeId>{f.ra1, f.rb1, f.rf1, f.rb}), (std::vector<NodeId>{0, 1, 2, 3}))
        << "ids of their own, from 0, so keys and grid rows indexed by id stay small";
    // The reference tree is one flat top-level list in insertion order, each row showing its
    // source row's full path.
    EXPECT_EQ(PathsInTreeOrder(t),
              (std::vector<std::u16string>{u"C:\\A\\a1", u"C:\\A\\B\\b1", u"C:\\f1", u"C:\\A\\B"}));
    EXPECT_EQ(t.NodeCount(), 4u);
    EXPECT_EQ(t.FirstChild(kNoNode), f.ra1);
    EXPECT_EQ(t.LastChild(kNoNode), f.rb);
    EXPECT_EQ(t.ChildCount(kNoNode), 4u);
    EXPECT_EQ(t.NextSibling(f.rb), kNoNode);
    EXPECT_EQ(t.Parent(f.rb1), kNoNode);
    EXPECT_EQ(t.FirstChild(f.rb), kNoNode) << "a referenced folder's rows are not beneath it";
    EXPECT_EQ(t.LastChild(f.rb), kNoNode);
    EXPECT_EQ(t.ChildCount(f.rb), 0u);
    EXPECT_TRUE(t.IsReference(f.rb1));
    EXPECT_EQ(t.SourceRow(f.rb1), f.s.b1);

    // Values come from the source row, and follow it.
    EXPECT_EQ(t.Text(f.rb1), u"C:\\A\\B\\b1");
    EXPECT_TRUE(t.HasOwnPath(f.rb1));
    // Size is read from the source when asked, so a change made after adding shows through.
    f.s.t.SetSize(f.s.b1, 21);
    EXPECT_EQ(t.Size(f.rb1), 21);
    EXPECT_TRUE(t.IsFolder(f.rb));
    EXPECT_EQ(t.Files(f.rb), 1u);
    EXPECT_EQ(t.ImageIndex(f.rf1), 7) << "added with the image";
    EXPECT_EQ(t.Row(f.rf1).ImageIndex, 7);
    // A reference added without the image keeps reading 0, even after the source's image changes.
    f.s.t.SetImageIndex(f.s.b, 5);
    EXPECT_EQ(t.ImageIndex(f.rb), 0) << "added without it";
    const TSizeNode row = t.Row(f.rb);
    EXPECT_EQ(row.FullPath, u"C:\\A\\B");
    EXPECT_EQ(row.Files, 1u);
    EXPECT_TRUE(row.IsFolder);
    // Setting values on a reference changes neither it nor its source.
    t.SetSize(f.rb1, 99);
    t.SetFiles(f.rb, 99);
    EXPECT_EQ(t.Size(f.rb1), 21);
    EXPECT_EQ(f.s.t.Files(f.s.b), 1u);
    std::vector<std::u16string> walked;
    ResultTree::Walker w(t);
    while (w.Next()) walked.emplace_back(w.Path());
    EXPECT_EQ(walked, PathsInTreeOrder(t));

    // Visibility is the row's own.
    t.SetVisible(f.rb1, false);
    EXPECT_FALSE(t.IsVisible(f.rb1));
    EXPECT_TRUE(f.s.t.IsVisible(f.s.b1));
    EXPECT_TRUE(t.IsVisible(f.ra1));

    // A stable sort in both directions, by keys and by comparing, relinks the list.
    ResultTree::SortKeys keys(4);
    for (NodeId n = 0; n < 4; ++n) keys[n] = t.IsFolder(n) ? 0 : 1;
    t.SortChildrenByKey(kNoNode, keys, false);
    EXPECT_EQ(PathsInTreeOrder(t),
              (std::vector<std::u16string>{u"C:\\A\\B", u"C:\\A\\a1", u"C:\\A\\B\\b1", u"C:\\f1"}));
    // This comparator returns only -1 or 1; descending by size gives f1 (30), b1 (21), a1 (10),
    // then the folder B (0).
    t.SortChildren(
        kNoNode, [&](NodeId a, NodeId b) { return t.Size(a) < t.Size(b) ? -1 : 1; }, true);
    EXPECT_EQ(PathsInTreeOrder(t),
              (std::vector<std::u16string>{u"C:\\f1", u"C:\\A\\B\\b1", u"C:\\A\\a1", u"C:\\A\\B"}));
    EXPECT_EQ(t.LastChild(kNoNode), f.rb);
    EXPECT_FALSE(t.IsVisible(f.rb1)) << "the sort keeps the flags";

    // Deleting the first, the last and a middle row; freed ids come back.
    t.DeleteNode(f.rf1);
    t.DeleteNode(f.rb);
    EXPECT_EQ(t.LastChild(kNoNode), f.ra1);
    EXPECT_EQ(PathsInTreeOrder(t), (std::vector<std::u16string>{u"C:\\A\\B\\b1", u"C:\\A\\a1"}));
    // The new reference takes one of the two freed ids; its visibility and image start fresh
    // rather than carrying over.
    const NodeId again = t.AddReference(f.s.g);
    EXPECT_TRUE(again == f.rf1 || again == f.rb);
    EXPECT_TRUE(t.IsVisible(again)) << "a reused slot starts visible";
    EXPECT_EQ(t.ImageIndex(again), 0);
    t.DeleteNode(f.rb1);
    EXPECT_EQ(PathsInTreeOrder(t), (std::vector<std::u16string>{u"C:\\A\\a1", u"D:\\g"}));

    // A tree holds one kind of row at a time.
    EXPECT_EQ(t.AddChild(kNoNode, Top(u"E:\\")), kNoNode);
    EXPECT_EQ(t.AddNamedChild(kNoNode, u"E:\\", true, 0), kNoNode);
    // An id that names no source row is refused.
    EXPECT_EQ(t.AddReference(12345), kNoNode) << "not a source row";
    t.Clear();
    EXPECT_EQ(t.NodeCount(), 0u);
    EXPECT_NE(t.AddChild(kNoNode, Top(u"E:\\")), kNoNode);
    EXPECT_EQ(t.AddReference(f.s.a1), kNoNode);
    EXPECT_FALSE(t.IsReference(t.GetFirst()));
    ResultTree unlinked;
    EXPECT_EQ(unlinked.AddReference(0), kNoNode) << "no source";
}

TEST(ResultTree, ReferenceRowsGoWithTheirSourceRowsBeforeTheSlotsAreReused) {
    Flat f;
    ResultTree& t = f.t;
    int changes = 0;
    t.SetChangeHook([&] { ++changes; });
    // Deleting a source row drops its reference at once and fires the reference tree's hook once.
    f.s.t.DeleteNode(f.s.f1);
    EXPECT_EQ(PathsInTreeOrder(t),
              (std::vector<std::u16string>{u"C:\\A\\a1", u"C:\\A\\B\\b1", u"C:\\A\\B"}));
    EXPECT_EQ(changes, 1);

    // Inside a suspended update the rows go before the source's next add, which takes the
    // freed slot; until then they read as empty, never as another row.
    f.s.t.BeginUpdate();
    // Deleting B also removes b1, so both rb and rb1 lose their source rows.
    f.s.t.DeleteNode(f.s.b);
    EXPECT_EQ(t.FullPath(f.rb1), u"");
    EXPECT_EQ(t.Size(f.rb1), 0);
    EXPECT_FALSE(t.IsFolder(f.rb));
    EXPECT_EQ(t.SourceRow(f.rb), kNoNode);
    // The add takes one of the freed slots, and by then both stale references are gone, leaving
    // only a1's.
    const NodeId reused = f.s.t.AddNamedChild(f.s.root, u"new", true, 5);
    EXPECT_TRUE(reused == f.s.b || reused == f.s.b1);
    EXPECT_EQ(PathsInTreeOrder(t), (std::vector<std::u16string>{u"C:\\A\\a1"}));
    f.s.t.EndUpdate();
    EXPECT_EQ(t.NodeCount(), 1u);

    // A suspended update that only deletes drops them when it ends.
    f.s.t.BeginUpdate();
    // Deleting A removes a1, the last referenced row, but its reference stays until EndUpdate.
    f.s.t.DeleteNode(f.s.a);
    EXPECT_EQ(t.NodeCount(), 1u);
    f.s.t.EndUpdate();
    EXPECT_EQ(t.NodeCount(), 0u);
    EXPECT_EQ(t.GetFirst(), kNoNode);

    // A new analysis: the source cleared and filled again.
    ASSERT_NE(t.AddReference(f.s.g), kNoNode);
    f.s.t.BeginUpdate();
    f.s.t.Clear();
    EXPECT_EQ(t.FullPath(0), u"");
    f.s.t.AddChild(kNoNode, Top(u"E:\\"));
    f.s.t.EndUpdate();
    EXPECT_EQ(t.NodeCount(), 0u);

    // Changing the source drops every reference; so does a source destroyed first, and a
    // dependent destroyed first leaves nothing behind in its source.
    ASSERT_NE(t.AddReference(f.s.t.GetFirst()), kNoNode);
    auto other = std::make_unique<ResultTree>();
    const NodeId top = other->AddChild(kNoNode, Top(u"F:\\"));
    // Switching to another source drops every reference.
    t.SetSource(other.get());
    EXPECT_EQ(t.NodeCount(), 0u);
    ASSERT_NE(t.AddReference(top), kNoNode);
    // Destroying the source while t still points at it leaves t empty and without a source.
    other.reset();
    EXPECT_EQ(t.NodeCount(), 0u);
    EXPECT_EQ(t.Source(), nullptr);
    auto dependent = std::make_unique<ResultTree>();
    dependent->SetSource(&f.s.t);
    dependent->AddReference(f.s.t.GetFirst());
    // The dependent is destroyed while its source lives on, and the source is then cleared without
    // it.
    dependent.reset();
    f.s.t.Clear();
}

}  // namespace
}  // namespace orv::analysis

namespace orv::analysis {
namespace {

// Both add paths must drop references to a freed slot before handing it out, even inside an open
// suspension.
TEST(ResultTree, EitherWayOfAddingDropsTheReferencesToTheSlotItTakes) {
    using Add = std::function<NodeId(ResultTree&, NodeId)>;
    const std::vector<Add> adds = {
        [](ResultTree& t, NodeId p) { return t.AddNamedChild(p, u"new", false, 5); },
        [](ResultTree& t, NodeId p) { return t.AddNamedChildTrimmed(p, u" new ", false, 5); },
    };
    for (const Add& add : adds) {
        Flat f;
        f.s.t.BeginUpdate();
        f.s.t.DeleteNode(f.s.f1);
        // The add returns f1's old id, so the slot really was reused.
        EXPECT_EQ(add(f.s.t, f.s.root), f.s.f1);
        EXPECT_EQ(PathsInTreeOrder(f.t),
                  (std::vector<std::u16string>{u"C:\\A\\a1", u"C:\\A\\B\\b1", u"C:\\A\\B"}));
        f.s.t.EndUpdate();
    }
}

// Builds a chain 200 levels deep, checking the whole path at depths 63, 64, 65 and 200.
TEST(ResultTree, PathsOfDeepRowsAreWholeAtAnyDepth) {
    ResultTree t;
    NodeId n = t.AddChild(kNoNode, Top(u"C:\\"));
    std::u16string expected = u"C:\\";
    for (int depth = 1; depth <= 200; ++depth) {
        n = t.AddNamedChild(n, u"d" + ToDecimal(depth), true, 0);
        if (depth > 1) expected += u'\\';
        expected += u"d" + ToDecimal(depth);
        if (depth == 63 || depth == 64 || depth == 65 || depth == 200) {
            ASSERT_EQ(t.FullPath(n), expected) << depth;
        }
    }
    std::u16string appended = u"x";
    // AppendFullPathTo appends after existing content, keeping the leading x.
    t.AppendFullPathTo(n, appended);
    EXPECT_EQ(appended, u"x" + expected);
}

}  // namespace
}  // namespace orv::analysis
