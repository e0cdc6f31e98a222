/*
 * Keeps the treemap picture of one folder of a result tree in step with the list selection and
 * answers what lies under a point. Refresh rebuilds the layout and the shaded base picture, then
 * matches the kept selection again. SetSelection turns row keys into rectangle indexes, and
 * Compose copies the shaded picture and draws frames over the copy, so a new selection never
 * reshades. At and HoverText hit-test the layout and read the tree through the pointer Refresh
 * stored. Clear drops that pointer before the tree's rows go.
 */
#include "analysis/TreemapView.h"

#include <algorithm>
#include <unordered_set>

#include "analysis/SizeText.h"
#include "analysis/TreemapRender.h"
#include "analysis/TreemapSource.h"
#include "core/Text.h"
#include "lang/MessageCatalogue.h"

namespace orv::analysis {

void TTreemapView::Refresh(const ResultTree& full, NodeId folder, int width, int height,
                           const TFormatSettings& settings) {
    full_ = &full;
    // An invalid id is stored as kNoNode, so At's comparison with folder_ and Folder() see one
    // consistent value.
    folder_ = full.IsValid(folder) ? folder : kNoNode;
    if (folder_ == kNoNode) {
        layout_ = TTreemapLayout();
        // Negative pane sizes clamp to 0, so ShadeTreemap assigns an empty buffer rather than
        // computing a size from a negative count.
        layout_.Width = std::max(width, 0);
        layout_.Height = std::max(height, 0);
    } else {
        // The source holds references to groups and full, so both must outlive it; here all three
        // die together at the end of the branch.
        const TExtensionGroups groups(settings);
        const TResultTreeTreemapSource source(full, groups);
        LayoutTreemap(source, folder_, width, height, layout_);
    }
    // Shading also runs for the empty layout, which fills the buffer with the background colour.
    ShadeTreemap(layout_, DefaultTreemapPalette(), shaded_);
    // The kept keys are moved back in so they are matched against the new rectangles.
    SetSelection(std::move(selection_));
}

// selection_ is kept, so the next Refresh frames the same rows again.
void TTreemapView::Clear() {
    full_ = nullptr;
    folder_ = kNoNode;
    layout_ = TTreemapLayout();
    shaded_.clear();
    pixels_.clear();
    selectedRects_.clear();
}

void TTreemapView::SetSelection(std::vector<TTreemapRowKey> rows) {
    selection_ = std::move(rows);
    selectedRects_.clear();
    if (full_ != nullptr && !selection_.empty()) {
        // Sizes first: most rectangles are ruled out without building their paths.
        std::unordered_set<int64_t> sizes;
        std::unordered_set<std::u16string> paths;
        // The "D"/"F" prefix keeps a folder and a file with the same path apart.
        for (const TTreemapRowKey& row : selection_) {
            sizes.insert(row.Size);
            paths.insert((row.IsFolder ? u"D" : u"F") + row.FullPath);
        }
        const auto& rects = layout_.Rects;
        // Index 0 is never matched, just as At and HoverText never report it.
        for (uint32_t i = 1; i < rects.size(); ++i) {
            const TTreemapRect& r = rects[i];
            // Merged rectangles have no row to match, and a size missing from the set rules a
            // rectangle out before FullPath builds a string.
            if (r.Kind == TTreemapKind::Rest || sizes.count(r.Size) == 0) continue;
            if (!full_->IsValid(r.Item)) continue;
            const bool folder = r.Kind == TTreemapKind::Folder;
            if (paths.count((folder ? u"D" : u"F") + full_->FullPath(r.Item)) != 0) {
                selectedRects_.push_back(i);
            }
        }
    }
    Compose();
}

// Always starts from the unframed picture, so frames of an earlier selection never remain.
void TTreemapView::Compose() {
    pixels_ = shaded_;
    OutlineTreemapRects(layout_, DefaultTreemapPalette(), selectedRects_, pixels_);
}

TTreemapTarget TTreemapView::At(int x, int y) const {
    TTreemapTarget t;
    if (full_ == nullptr) return t;
    const uint32_t hit = layout_.HitTest(x, y);
    // A hit on rectangle 0 counts as nothing, like a miss.
    if (hit == kNoTreemapRect || hit == 0) return t;
    const TTreemapRect& r = layout_.Rects[hit];
    if (!full_->IsValid(r.Item)) return t;
    t.Merged = r.Kind == TTreemapKind::Rest;
    t.Size = r.Size;
    // A merged rectangle at the top returns with Row still kNoNode, but Merged and Size already
    // set.
    if (t.Merged) {
        // The folder of the small entries stands for them; at the top that is the shown
        // folder itself, which has no row of its own in its list.
        if (r.Item == folder_) return t;
        t.Row = r.Item;
    } else {
        t.Row = r.Item;
    }
    t.Holder = full_->Parent(t.Row);
    // Subfolder is set only when the depth-1 ancestor of the hit is a folder rectangle.
    const uint32_t top = layout_.AncestorAtDepth(hit, 1);
    if (top != kNoTreemapRect && layout_.Rects[top].Kind == TTreemapKind::Folder) {
        t.Subfolder = layout_.Rects[top].Item;
    }
    return t;
}

std::u16string TTreemapView::HoverText(int x, int y) const {
    if (full_ == nullptr) return {};
    const uint32_t hit = layout_.HitTest(x, y);
    if (hit == kNoTreemapRect || hit == 0) return {};
    const TTreemapRect& r = layout_.Rects[hit];
    if (!full_->IsValid(r.Item)) return {};
    std::u16string text = lang::Msg(r.Kind == TTreemapKind::Rest ? u"MESSAGEHTML_ORV_TREEMAP_SMALL"
                                                                 : u"MESSAGEHTML_ORV_TREEMAP_ITEM");
    // The path is escaped because the message text is mark-up; %2 gets the size text.
    ReplaceFirst(text, u"%1", EscapeMarkup(full_->FullPath(r.Item)));
    ReplaceFirst(text, u"%2", StatusSizeText(r.Size));
    return text;
}

}  // namespace orv::analysis
