#pragma once
// The treemap of a folder: one rectangle per file beneath it, its area proportional to the
// file's size, nested inside the rectangles of its folders, laid out by the squarified rule
// (largest first, rows chosen so that the aspect ratios stay close to 1).
//
// The layout reads the folder tree only through TTreemapSource, so it does not care how the
// result tree stores its rows, and knows nothing of windows. Entries that would get less than
// one pixel are merged into one "rest" rectangle of their folder: the number of rectangles,
// and so the cost, is bounded by the pixels of the pane, not by the number of files.
#include <cstdint>
#include <vector>

namespace orv::analysis {

// One child of a folder as the layout sees it. Item is the source's own handle of the row.
struct TTreemapEntry {
    uint32_t Item = 0;
    int64_t Size = 0;
    bool IsFolder = false;
};

// Colour group of a file: a file-format group's row index (0..6), or this for other files.
inline constexpr int8_t kTreemapOtherFiles = -1;

class TTreemapSource {
  public:
    virtual ~TTreemapSource() = default;
    // Appends the children of a folder item to out, in the tree's own order.
    virtual void Children(uint32_t folder, std::vector<TTreemapEntry>& out) const = 0;
    // The colour group of a file item.
    virtual int8_t Group(uint32_t file) const = 0;
};

enum class TTreemapKind : uint8_t {
    File,
    Folder,
    Rest,  // the entries of a folder too small for a pixel of their own, merged
};

inline constexpr uint32_t kNoTreemapRect = 0xFFFFFFFFu;

// Edges in pane pixels, left/top inclusive, right/bottom exclusive, as exact fractions; the
// renderer rounds them, so rectangles that share an edge share the rounded edge too.
struct TTreemapRect {
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    int64_t Size = 0;   // bytes; of a rest: the bytes merged into it
    uint32_t Item = 0;  // for a rest rectangle: its folder's item
    uint32_t Parent = kNoTreemapRect;
    uint32_t FirstChild = kNoTreemapRect;  // the children are contiguous
    uint32_t ChildCount = 0;
    uint16_t Depth = 0;  // 0: the shown folder itself
    TTreemapKind Kind = TTreemapKind::File;
    int8_t Group = kTreemapOtherFiles;  // files only
};

class TTreemapLayout {
  public:
    int Width = 0;
    int Height = 0;
    // Parents come before their children. Empty when the folder holds no bytes.
    std::vector<TTreemapRect> Rects;

    // The innermost rectangle under the pane pixel (x, y), or kNoTreemapRect.
    uint32_t HitTest(int x, int y) const;
    // The rectangle on the path from the root down to rect that lies at depth; kNoTreemapRect
    // when rect is shallower.
    uint32_t AncestorAtDepth(uint32_t rect, uint16_t depth) const;
};

// Lays out the folder item of source into a width x height pane. The same tree and size give
// the same layout: children of equal size keep the source's order.
void LayoutTreemap(const TTreemapSource& source, uint32_t folder, int width, int height,
                   TTreemapLayout& out);

// The pixel edge of a rectangle edge: a rectangle covers the pixels [edge(X0), edge(X1)).
inline int TreemapPixelEdge(double edge) {
    return static_cast<int>(edge + 0.5);
}

}  // namespace orv::analysis
