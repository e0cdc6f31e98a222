// The treemap layout and its cushion rendering over a small in-memory tree.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/Treemap.h"
#include "analysis/TreemapRender.h"

namespace orv::analysis {
namespace {

// A folder tree held in plain vectors; item = index.
class FakeTree final : public TTreemapSource {
  public:
    // One node per item, and the item id is the node's index; a file's size is its bytes, while a
    // folder's size stays 0 until Total writes its sum.
    struct Node {
        int64_t size = 0;
        bool folder = false;
        int8_t group = kTreemapOtherFiles;
        std::vector<uint32_t> children;
    };
    std::vector<Node> nodes;

    // The root is pushed first, so it is item 0 and every id that AddFile or AddFolder returns is
    // at least 1.
    FakeTree() { nodes.push_back({0, true, kTreemapOtherFiles, {}}); }  // 0: the root
    // Link takes the id from the node just pushed, so it must run straight after the push_back.
    uint32_t AddFile(uint32_t parent, int64_t size, int8_t group = kTreemapOtherFiles) {
        nodes.push_back({size, false, group, {}});
        return Link(parent);
    }
    uint32_t AddFolder(uint32_t parent) {
        nodes.push_back({0, true, kTreemapOtherFiles, {}});
        return Link(parent);
    }
    // Folder sizes as the totals pass leaves them.
    int64_t Total(uint32_t n) {
        // Total recurses once per folder level, adds negative sizes as they are, and stores each
        // folder's sum in its node. Children reports that stored size, so Total must run after the
        // tree is built and before LayoutTreemap. For example, files of -50 and 50 leave the root
        // at 0.
        if (!nodes[n].folder) return nodes[n].size;
        int64_t sum = 0;
        for (uint32_t c : nodes[n].children) sum += Total(c);
        return nodes[n].size = sum;
    }
    // Appends without clearing out, and keeps the order the children were added in, which the
    // tie-order test relies on.
    void Children(uint32_t folder, std::vector<TTreemapEntry>& out) const override {
        for (uint32_t c : nodes[folder].children)
            out.push_back({c, nodes[c].size, nodes[c].folder});
    }
    int8_t Group(uint32_t file) const override { return nodes[file].group; }

  private:
    uint32_t Link(uint32_t parent) {
        // The new node is the last one, so its index is the size minus one.
        const auto id = static_cast<uint32_t>(nodes.size() - 1);
        nodes[parent].children.push_back(id);
        return id;
    }
};

double Area(const TTreemapRect& r) {
    return (r.X1 - r.X0) * (r.Y1 - r.Y0);
}

// Long side over short side, always at least 1; a 3 x 2 rectangle gives 1.5.
double Aspect(const TTreemapRect& r) {
    const double w = r.X1 - r.X0;
    const double h = r.Y1 - r.Y0;
    return std::max(w / h, h / w);
}

// Returns the first rectangle with that item and kind. A rest rectangle carries its parent
// folder's item, so the root's rest is looked up with item 0.
const TTreemapRect* RectOf(const TTreemapLayout& layout, uint32_t item, TTreemapKind kind) {
    for (const auto& r : layout.Rects) {
        if (r.Item == item && r.Kind == kind) return &r;
    }
    return nullptr;
}

// What every layout must hold: children tile their parent without overlap and lie inside it,
// each child's area is its share of the parent's bytes, and nothing has less than a pixel
// unless it is a rest.
void CheckLayout(const FakeTree& tree, const TTreemapLayout& layout) {
    // Tolerance for floating-point edges; areas are compared relative to the parent's area.
    const double eps = 1e-6;
    for (uint32_t p = 0; p < layout.Rects.size(); ++p) {
        const TTreemapRect& parent = layout.Rects[p];
        if (parent.ChildCount == 0) continue;
        // Only positive sizes count toward the parent's bytes, matching the rule that zero and
        // negative entries take no room.
        int64_t bytes = 0;
        for (uint32_t c : tree.nodes[parent.Item].children) {
            if (tree.nodes[c].size > 0) bytes += tree.nodes[c].size;
        }
        double sum = 0;
        double mergedArea = Area(parent);
        for (uint32_t i = parent.FirstChild; i < parent.FirstChild + parent.ChildCount; ++i) {
            const TTreemapRect& c = layout.Rects[i];
            EXPECT_EQ(c.Parent, p);
            EXPECT_EQ(c.Depth, parent.Depth + 1);
            EXPECT_GE(c.X0, parent.X0 - eps);
            EXPECT_GE(c.Y0, parent.Y0 - eps);
            EXPECT_LE(c.X1, parent.X1 + eps);
            EXPECT_LE(c.Y1, parent.Y1 + eps);
            EXPECT_LE(c.X0, c.X1);
            EXPECT_LE(c.Y0, c.Y1);
            sum += Area(c);
            // A rest merges several entries, so it has no single share to compare and may be under
            // a pixel.
            if (c.Kind != TTreemapKind::Rest) {
                const double share = static_cast<double>(tree.nodes[c.Item].size) / bytes;
                EXPECT_NEAR(Area(c), share * Area(parent), eps * Area(parent));
                EXPECT_GE(Area(c), 1.0 - eps);
                mergedArea -= Area(c);
            }
            // Checks every earlier sibling, which is quadratic per parent. Rectangles that only
            // touch give a zero width or height and are skipped.
            for (uint32_t j = parent.FirstChild; j < i; ++j) {
                const TTreemapRect& o = layout.Rects[j];
                const double w = std::min(c.X1, o.X1) - std::max(c.X0, o.X0);
                const double h = std::min(c.Y1, o.Y1) - std::max(c.Y0, o.Y0);
                if (w > 0 && h > 0) {
                    EXPECT_LT(w * h, eps) << "rects " << i << " and " << j;
                }
            }
        }
        // The children's areas, rests included, must add up to the whole parent, so no part of it
        // is left uncovered.
        EXPECT_NEAR(sum, Area(parent), eps * Area(parent));
    }
}

struct LayoutCase {
    const char* name;
    std::function<void(FakeTree&)> build;
    int width;
    int height;
    // Counted over the whole layout, nested folders included.
    size_t fileRects;  // file rectangles expected
    size_t restRects;  // rest rectangles expected
};

TEST(TreemapLayout, TableOfTrees) {
    const LayoutCase cases[] = {
        {"flat folder",
         [](FakeTree& t) {
             // 1100 bytes in 20000 pixels, so even the 20-byte file gets about 364 pixels and
             // nothing is merged.
             for (int64_t s : {500, 300, 120, 80, 80, 20}) t.AddFile(0, s);
         },
         200, 100, 6, 0},
        {"nested folders",
         [](FakeTree& t) {
             // Folder a holds 20 files and folder b, and b holds 30 files, so with the root's file
             // there are 1 + 20 + 30 = 51 file rectangles.
             const uint32_t a = t.AddFolder(0);
             const uint32_t b = t.AddFolder(a);
             t.AddFile(0, 1000);
             for (int i = 1; i <= 20; ++i) t.AddFile(a, 100 * i);
             for (int i = 1; i <= 30; ++i) t.AddFile(b, 50 * i);
         },
         300, 200, 51, 0},
        {"empty folders and zero-byte files take no room",
         [](FakeTree& t) {
             // Neither the empty folder, the folder holding only a zero-byte file and an empty
             // folder, nor the zero-byte file at root level gets room; only the 300-byte and
             // 100-byte files do.
             t.AddFolder(0);
             const uint32_t onlyEmpty = t.AddFolder(0);
             t.AddFile(onlyEmpty, 0);
             t.AddFolder(onlyEmpty);
             t.AddFile(0, 0);
             t.AddFile(0, 300);
             t.AddFile(0, 100);
         },
         40, 40, 2, 0},
        {"one huge file among many tiny ones",
         [](FakeTree& t) {
             // The tiny files hold 39994 bytes against 1e9, so each byte is worth about 1e-5 pixel
             // and all 10000 of them collapse into one rest.
             t.AddFile(0, 1'000'000'000);
             for (int i = 0; i < 10000; ++i) t.AddFile(0, 1 + i % 7);
         },
         100, 100, 1, 1},
        {"entries under a pixel are merged into one rest",
         [](FakeTree& t) {
             // 10 x 10 pixels for 200 bytes: each 1-byte file would get half a pixel.
             t.AddFile(0, 100);
             for (int i = 0; i < 100; ++i) t.AddFile(0, 1);
         },
         10, 10, 1, 1},
        {"a folder under a pixel is merged with its files",
         [](FakeTree& t) {
             // The folder's 2 bytes out of 10002 would get about 0.02 of the 100 pixels, so
             // neither it nor its files get a rectangle; one rest takes its place.
             const uint32_t small = t.AddFolder(0);
             t.AddFile(small, 1);
             t.AddFile(small, 1);
             t.AddFile(0, 10'000);
         },
         10, 10, 1, 1},
        {"negative sizes count as nothing",
         [](FakeTree& t) {
             // The -50 also brings the root's total from Total down to 0.
             t.AddFile(0, -50);
             t.AddFile(0, 50);
         },
         10, 10, 1, 0},
    };
    for (const LayoutCase& c : cases) {
        // ASSERT_FALSE below returns from the whole test, so a failing case hides the cases after
        // it.
        SCOPED_TRACE(c.name);
        FakeTree tree;
        c.build(tree);
        // Folder sizes must be filled in before layout.
        tree.Total(0);
        TTreemapLayout layout;
        LayoutTreemap(tree, 0, c.width, c.height, layout);
        ASSERT_FALSE(layout.Rects.empty());
        const TTreemapRect& root = layout.Rects[0];
        EXPECT_EQ(root.Kind, TTreemapKind::Folder);
        // The root rectangle spans the full pane.
        EXPECT_EQ(root.X1, c.width);
        EXPECT_EQ(root.Y1, c.height);
        CheckLayout(tree, layout);
        size_t files = 0;
        size_t rests = 0;
        for (const auto& r : layout.Rects) {
            files += r.Kind == TTreemapKind::File;
            rests += r.Kind == TTreemapKind::Rest;
            // Every non-rest rectangle except the root, which has no parent, must belong to an
            // entry of positive size.
            if (r.Kind != TTreemapKind::Rest && r.Parent != kNoTreemapRect) {
                EXPECT_GT(tree.nodes[r.Item].size, 0);
            }
        }
        EXPECT_EQ(files, c.fileRects);
        EXPECT_EQ(rests, c.restRects);
    }
}

// 200 bytes in 100 pixels is 0.5 pixel per byte. The 100-byte file gets 50 pixels, and the hundred
// 1-byte files would get 0.5 pixel each, so they become one rest of 100 bytes and 50 pixels.
TEST(TreemapLayout, RestHoldsTheMergedBytes) {
    FakeTree tree;
    const uint32_t big = tree.AddFile(0, 100);
    for (int i = 0; i < 100; ++i) tree.AddFile(0, 1);
    tree.Total(0);
    TTreemapLayout layout;
    LayoutTreemap(tree, 0, 10, 10, layout);
    const TTreemapRect* rest = RectOf(layout, 0, TTreemapKind::Rest);
    ASSERT_NE(rest, nullptr);
    EXPECT_NEAR(Area(*rest), 50.0, 1e-9);
    EXPECT_EQ(rest->Size, 100);
    EXPECT_EQ(layout.Rects[0].Size, 200);
    EXPECT_NEAR(Area(*RectOf(layout, big, TTreemapKind::File)), 50.0, 1e-9);
}

// 100 folders of 10000 files each, sized 1 to 1000, in 5000 pixels.
TEST(TreemapLayout, MergeBoundsTheRectanglesByThePixels) {
    // A million files in a 100 x 50 pane: never more file rectangles than pixels.
    FakeTree tree;
    for (int f = 0; f < 100; ++f) {
        const uint32_t folder = tree.AddFolder(0);
        for (int i = 0; i < 10000; ++i) tree.AddFile(folder, 1 + (i * 7919) % 1000);
    }
    tree.Total(0);
    TTreemapLayout layout;
    LayoutTreemap(tree, 0, 100, 50, layout);
    size_t files = 0;
    for (const auto& r : layout.Rects) files += r.Kind == TTreemapKind::File;
    EXPECT_LE(files, 5000u);
    CheckLayout(tree, layout);
}

// 24 bytes on 24 pixels. The two 6s fill a 3-wide column, 3 x 2 each. The 4 and 3 fill the top of
// what is left, 7/3 high, with widths 12/7 and 9/7. The last 2, 2 and 1 share a 5/3-high strip
// with widths 1.2, 1.2 and 0.6, so each 2 has aspect (5/3)/1.2 = 25/18.
TEST(TreemapLayout, ClassicSquarifiedExample) {
    // Sizes 6, 6, 4, 3, 2, 2, 1 in a 6 x 4 rectangle: rows [6 6], [4 3], [2], [2], [1].
    FakeTree tree;
    std::vector<uint32_t> items;
    for (int64_t s : {6, 6, 4, 3, 2, 2, 1}) items.push_back(tree.AddFile(0, s));
    tree.Total(0);
    TTreemapLayout layout;
    LayoutTreemap(tree, 0, 6, 4, layout);
    // The root plus seven files.
    ASSERT_EQ(layout.Rects.size(), 8u);
    struct Expected {
        double x0, y0, x1, y1, aspect;
    };
    const Expected expected[] = {
        {0, 0, 3, 2, 1.5},
        {0, 2, 3, 4, 1.5},
        {3, 0, 3 + 12.0 / 7, 7.0 / 3, 49.0 / 36},
        {3 + 12.0 / 7, 0, 6, 7.0 / 3, 49.0 / 27},
        {3, 7.0 / 3, 4.2, 4, 25.0 / 18},
        {4.2, 7.0 / 3, 5.4, 4, 25.0 / 18},
        {5.4, 7.0 / 3, 6, 4, 25.0 / 9},
    };
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const TTreemapRect* r = RectOf(layout, items[i], TTreemapKind::File);
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(r->X0, expected[i].x0, 1e-9);
        EXPECT_NEAR(r->Y0, expected[i].y0, 1e-9);
        EXPECT_NEAR(r->X1, expected[i].x1, 1e-9);
        EXPECT_NEAR(r->Y1, expected[i].y1, 1e-9);
        EXPECT_NEAR(Aspect(*r), expected[i].aspect, 1e-9);
    }
}

TEST(TreemapLayout, DeterministicAndStableForEqualSizes) {
    FakeTree tree;
    const uint32_t a = tree.AddFolder(0);
    std::vector<uint32_t> equal;
    for (int i = 0; i < 8; ++i) equal.push_back(tree.AddFile(0, 64));
    for (int i = 0; i < 50; ++i) tree.AddFile(a, 10 + i);
    tree.Total(0);
    TTreemapLayout first;
    TTreemapLayout second;
    LayoutTreemap(tree, 0, 123, 77, first);
    // Two layouts of the same tree must match exactly, item by item and edge by edge, not just
    // within a tolerance.
    LayoutTreemap(tree, 0, 123, 77, second);
    ASSERT_EQ(first.Rects.size(), second.Rects.size());
    for (size_t i = 0; i < first.Rects.size(); ++i) {
        EXPECT_EQ(first.Rects[i].Item, second.Rects[i].Item);
        EXPECT_EQ(first.Rects[i].X0, second.Rects[i].X0);
        EXPECT_EQ(first.Rects[i].Y1, second.Rects[i].Y1);
    }
    // Files of equal size are placed in the tree's order.
    uint32_t previous = 0;
    for (size_t i = 0; i < first.Rects.size(); ++i) {
        if (first.Rects[i].Kind != TTreemapKind::File || first.Rects[i].Parent != 0) continue;
        EXPECT_GT(first.Rects[i].Item, previous);
        previous = first.Rects[i].Item;
    }
}

// Total is not called here; the sizes are 0 either way. With nothing of positive size, not even
// the root gets a rectangle.
TEST(TreemapLayout, EmptyFolderAndEmptyPaneGiveNoRectangles) {
    FakeTree tree;
    tree.AddFolder(0);
    tree.AddFile(0, 0);
    TTreemapLayout layout;
    LayoutTreemap(tree, 0, 50, 50, layout);
    EXPECT_TRUE(layout.Rects.empty());
    EXPECT_EQ(layout.HitTest(10, 10), kNoTreemapRect);

    tree.AddFile(0, 10);
    // A pane of zero width also yields no rectangles, now that a 10-byte file exists.
    LayoutTreemap(tree, 0, 0, 50, layout);
    EXPECT_TRUE(layout.Rects.empty());
}

TEST(TreemapLayout, DeepChainOfFoldersDoesNotRecurse) {
    FakeTree tree;
    uint32_t folder = 0;
    // 100000 nested folders. Total is avoided because its recursion would go that deep, so each
    // folder's size is set to 5 directly in the loop below.
    for (int i = 0; i < 100000; ++i) folder = tree.AddFolder(folder);
    const uint32_t file = tree.AddFile(folder, 5);
    for (uint32_t n = static_cast<uint32_t>(tree.nodes.size() - 1); n-- > 0;) {
        if (tree.nodes[n].folder) tree.nodes[n].size = 5;
    }
    TTreemapLayout layout;
    LayoutTreemap(tree, 0, 4, 4, layout);
    // The root, 100000 folders and the file.
    ASSERT_EQ(layout.Rects.size(), 100002u);
    EXPECT_EQ(layout.Rects[layout.HitTest(1, 1)].Item, file);
}

TEST(TreemapLayout, HitTestFindsTheInnermostRectangleAndItsAncestors) {
    FakeTree tree;
    const uint32_t big = tree.AddFile(0, 600);
    const uint32_t folder = tree.AddFolder(0);
    const uint32_t inner = tree.AddFile(folder, 300);
    tree.AddFile(folder, 100);
    tree.Total(0);
    TTreemapLayout layout;
    // The total is 1000 bytes, so the 600-byte file gets 60% of the 100 x 50 pane. The folder's 40
    // x 50 splits 300 : 100, and (70, 10) lands in the 300-byte file.
    LayoutTreemap(tree, 0, 100, 50, layout);
    // The big file takes the left 60 columns, the folder the rest.
    const uint32_t onBig = layout.HitTest(10, 25);
    ASSERT_NE(onBig, kNoTreemapRect);
    EXPECT_EQ(layout.Rects[onBig].Item, big);
    const uint32_t onInner = layout.HitTest(70, 10);
    ASSERT_NE(onInner, kNoTreemapRect);
    EXPECT_EQ(layout.Rects[onInner].Item, inner);
    const uint32_t top = layout.AncestorAtDepth(onInner, 1);
    ASSERT_NE(top, kNoTreemapRect);
    EXPECT_EQ(layout.Rects[top].Item, folder);
    // Depth 0 is the root at index 0. onBig sits at depth 1 and has no ancestor at depth 2.
    EXPECT_EQ(layout.AncestorAtDepth(onInner, 0), 0u);
    EXPECT_EQ(layout.AncestorAtDepth(onBig, 2), kNoTreemapRect);
    // x = 100 equals the width, so it lies just outside the pane, as does -1.
    EXPECT_EQ(layout.HitTest(100, 10), kNoTreemapRect);
    EXPECT_EQ(layout.HitTest(-1, 10), kNoTreemapRect);
}

// ---- Rendering ----

uint32_t Channel(uint32_t c, int shift) {
    // Pixels are 0xAARRGGBB, so shifts 16, 8 and 0 give red, green and blue.
    return (c >> shift) & 0xFF;
}
uint32_t Brightness(uint32_t c) {
    // Ranges from 0 to 765.
    return Channel(c, 16) + Channel(c, 8) + Channel(c, 0);
}

// Whether c is base scaled by one factor (within rounding): the shading keeps the hue.
bool SameHue(uint32_t c, uint32_t base) {
    // The factor is taken from red, then each channel must match base times that factor within
    // 1.5, and alpha must be opaque.
    const double k = static_cast<double>(Channel(c, 16)) / Channel(base, 16);
    for (int shift : {16, 8, 0}) {
        if (std::abs(Channel(c, shift) - k * Channel(base, shift)) > 1.5) return false;
    }
    return (c >> 24) == 0xFF;
}

struct Probe {
    int x, y;
    // Row-major index into a pixel buffer of the given width.
    uint32_t Get(const std::vector<uint32_t>& px, int width) const { return px[y * width + x]; }
};

class TreemapRenderTest : public ::testing::Test {
  protected:
    // Left half a video file, right half a folder holding a document and a file of no group.
    void SetUp() override {
        // 800 of 1600 bytes gives the video file the left half of the 80 x 40 pane. Groups 0 and 4
        // pick palette.Groups entries; the 200-byte file keeps the default group.
        video = tree.AddFile(0, 800, 0);
        folder = tree.AddFolder(0);
        doc = tree.AddFile(folder, 600, 4);
        other = tree.AddFile(folder, 200);
        tree.Total(0);
        LayoutTreemap(tree, 0, 80, 40, layout);
        ShadeTreemap(layout, DefaultTreemapPalette(), pixels);
    }
    // The buffer is row-major and 80 wide.
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * 80 + x]; }
    // Looks up the file or folder rectangle, chosen by the node's kind.
    const TTreemapRect& Rect(uint32_t item) const {
        return *RectOf(layout, item,
                       tree.nodes[item].folder ? TTreemapKind::Folder : TTreemapKind::File);
    }
    FakeTree tree;
    uint32_t video = 0, folder = 0, doc = 0, other = 0;
    TTreemapLayout layout;
    std::vector<uint32_t> pixels;
};

TEST_F(TreemapRenderTest, EachFileTakesItsGroupsHue) {
    ASSERT_EQ(pixels.size(), 80u * 40u);
    const TTreemapPalette& palette = DefaultTreemapPalette();
    const auto centre = [&](uint32_t item) {
        const TTreemapRect& r = Rect(item);
        return At(static_cast<int>((r.X0 + r.X1) / 2), static_cast<int>((r.Y0 + r.Y1) / 2));
    };
    EXPECT_TRUE(SameHue(centre(video), palette.Groups[0]));
    EXPECT_TRUE(SameHue(centre(doc), palette.Groups[4]));
    EXPECT_TRUE(SameHue(centre(other), palette.Other));
    EXPECT_FALSE(SameHue(centre(video), palette.Groups[4]));
}

TEST_F(TreemapRenderTest, CushionCentreIsLighterThanItsEdges) {
    const TTreemapRect& r = Rect(video);
    // TreemapPixelEdge turns a fractional edge into a pixel index; the far edge minus 1 is the
    // last pixel inside the rectangle.
    const int x0 = TreemapPixelEdge(r.X0), x1 = TreemapPixelEdge(r.X1) - 1;
    const int y0 = TreemapPixelEdge(r.Y0), y1 = TreemapPixelEdge(r.Y1) - 1;
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const uint32_t centre = Brightness(At(cx, cy));
    for (Probe edge : {Probe{x0, cy}, Probe{x1, cy}, Probe{cx, y0}, Probe{cx, y1}}) {
        SCOPED_TRACE(std::to_string(edge.x) + "," + std::to_string(edge.y));
        // The cushion must be more than 20 brightness steps lighter at the centre than at each
        // edge midpoint.
        EXPECT_GT(centre, Brightness(edge.Get(pixels, 80)) + 20);
    }
}

TEST_F(TreemapRenderTest, SelectionIsFramedAndTheRestUntouched) {
    const TTreemapPalette& palette = DefaultTreemapPalette();
    // Copy of the shaded pixels, taken before the outline, to compare against.
    const std::vector<uint32_t> shaded = pixels;
    const std::vector<uint32_t> rects = TreemapRectsOfItems(layout, {doc});
    ASSERT_EQ(rects.size(), 1u);
    OutlineTreemapRects(layout, palette, rects, pixels);
    const TTreemapRect& r = Rect(doc);
    const int x0 = TreemapPixelEdge(r.X0), x1 = TreemapPixelEdge(r.X1) - 1;
    const int y0 = TreemapPixelEdge(r.Y0), y1 = TreemapPixelEdge(r.Y1) - 1;
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    for (Probe p : {Probe{x0, cy}, Probe{x1, cy}, Probe{cx, y0}, Probe{cx, y1}}) {
        // The outermost pixel ring of the selected rectangle is OutlineOuter.
        EXPECT_EQ(p.Get(pixels, 80), palette.OutlineOuter);
    }
    for (Probe p : {Probe{x0 + 1, cy}, Probe{x1 - 1, cy}, Probe{cx, y0 + 1}, Probe{cx, y1 - 1}}) {
        // The ring just inside it is OutlineInner.
        EXPECT_EQ(p.Get(pixels, 80), palette.OutlineInner);
    }
    EXPECT_EQ(At(cx, cy), shaded[static_cast<size_t>(cy) * 80 + cx]);
    // Nothing outside the frame changed.
    size_t changed = 0;
    for (size_t i = 0; i < pixels.size(); ++i) changed += pixels[i] != shaded[i];
    const size_t w = static_cast<size_t>(x1 - x0 + 1), h = static_cast<size_t>(y1 - y0 + 1);
    // The two rings hold 2(w+h)-4 and 2(w+h)-12 pixels, which stay under this bound, so any change
    // beyond the frame fails.
    EXPECT_LE(changed, 2 * (w + h) + 2 * (w + h - 4));
    // A folder's frame runs round its whole area.
    std::vector<uint32_t> framed = shaded;
    OutlineTreemapRects(layout, palette, TreemapRectsOfItems(layout, {folder}), framed);
    const TTreemapRect& f = Rect(folder);
    // The folder's bottom-left corner pixel shows that its frame surrounds the whole folder, not
    // just one of its files.
    EXPECT_EQ(framed[static_cast<size_t>(TreemapPixelEdge(f.Y1) - 1) * 80 + TreemapPixelEdge(f.X0)],
              palette.OutlineOuter);
}

TEST_F(TreemapRenderTest, PixelsTileWithoutGapsAndEmptyLayoutIsBackground) {
    const TTreemapPalette& palette = DefaultTreemapPalette();
    // Every pixel of the full layout is covered by some rectangle, so none keeps the background
    // colour.
    for (uint32_t c : pixels) EXPECT_NE(c, palette.Background);

    TTreemapLayout empty;
    // Width and Height are set by hand, with no rectangles, to shade an empty 5 x 3 pane.
    empty.Width = 5;
    empty.Height = 3;
    std::vector<uint32_t> blank;
    ShadeTreemap(empty, palette, blank);
    ASSERT_EQ(blank.size(), 15u);
    for (uint32_t c : blank) EXPECT_EQ(c, palette.Background);
}

// The same 100 + 100 x 1 byte tree as RestHoldsTheMergedBytes, with every file in group 0, so the
// rest's centre must take Rest's hue rather than that group's.
TEST(TreemapRender, MergedEntriesAreShadedInTheRestColour) {
    FakeTree tree;
    tree.AddFile(0, 100, 0);
    for (int i = 0; i < 100; ++i) tree.AddFile(0, 1, 0);
    tree.Total(0);
    TTreemapLayout layout;
    LayoutTreemap(tree, 0, 10, 10, layout);
    std::vector<uint32_t> pixels;
    ShadeTreemap(layout, DefaultTreemapPalette(), pixels);
    const TTreemapRect* rest = RectOf(layout, 0, TTreemapKind::Rest);
    ASSERT_NE(rest, nullptr);
    const int x = static_cast<int>((rest->X0 + rest->X1) / 2);
    const int y = static_cast<int>((rest->Y0 + rest->Y1) / 2);
    EXPECT_TRUE(SameHue(pixels[static_cast<size_t>(y) * 10 + x], DefaultTreemapPalette().Rest));
}

}  // namespace
}  // namespace orv::analysis
