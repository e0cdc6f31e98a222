#pragma once
// The treemap pane of the analysis page without its window: the picture of the folder the
// page shows, the selected rows framed on it, and what a point of it stands for. The window
// blits Pixels() and forwards its mouse here.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/ResultTree.h"
#include "analysis/ResultViews.h"
#include "analysis/Treemap.h"

namespace orv::analysis {

// A row of the result list as the treemap matches it with its rectangles.
struct TTreemapRowKey {
    std::u16string FullPath;
    int64_t Size = 0;
    bool IsFolder = false;
};

// What lies under a point of the picture.
struct TTreemapTarget {
    // The row the point stands for: a file or folder, or the folder whose small entries a
    // merged rectangle holds. kNoNode: nothing, or the shown folder itself.
    NodeId Row = kNoNode;
    // The folder whose list holds Row.
    NodeId Holder = kNoNode;
    // The subfolder of the shown folder that holds the point; kNoNode when the point lies on
    // an entry of the shown folder itself.
    NodeId Subfolder = kNoNode;
    bool Merged = false;
    int64_t Size = 0;
};

class TTreemapView {
  public:
    // Lays out and shades the folder of the full tree; kNoNode or an empty pane leaves the
    // picture blank. The selection is framed again.
    void Refresh(const ResultTree& full, NodeId folder, int width, int height,
                 const TFormatSettings& settings);
    // Forgets the layout and the picture: the rows it refers to are about to go.
    void Clear();

    NodeId Folder() const { return folder_; }
    int Width() const { return layout_.Width; }
    int Height() const { return layout_.Height; }
    const TTreemapLayout& Layout() const { return layout_; }
    // Width x Height ARGB pixels, the selection framed; empty after Clear.
    const std::vector<uint32_t>& Pixels() const { return pixels_; }

    // Frames the rectangles of these rows (matched by path, size and kind).
    void SetSelection(std::vector<TTreemapRowKey> rows);
    // The rectangles now framed.
    const std::vector<uint32_t>& SelectedRects() const { return selectedRects_; }

    TTreemapTarget At(int x, int y) const;
    // The status text for the point: the path and the size text in mark-up; empty when the
    // point shows nothing.
    std::u16string HoverText(int x, int y) const;

  private:
    void Compose();

    const ResultTree* full_ = nullptr;
    NodeId folder_ = kNoNode;
    TTreemapLayout layout_;
    std::vector<uint32_t> shaded_;
    std::vector<uint32_t> pixels_;
    std::vector<TTreemapRowKey> selection_;
    std::vector<uint32_t> selectedRects_;
};

}  // namespace orv::analysis
