/*
 * Draws the cells of result-grid rows and gives the orders the grid sorts by. CompareNodes
 * compares two rows straight from the tree, while MakeNodeComparer and MakeSortKeys first copy one
 * key per row into an array indexed by node id, so that a sort reads that array rather than the
 * nodes. DrawNode picks the drawing by column: the name cell with an optional share bar and an
 * icon, the counts, the size text, and two percent columns relative to the total size or the
 * current root. Icons come from TShellIconCache when the draw state holds one; otherwise each name
 * cell looks its icon up and releases it after drawing.
 */
#include "analysis/RowDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "analysis/NameOrder.h"
#include "analysis/SizeText.h"
#include "core/Globals.h"
#include "core/Text.h"
#include "core/TextAfterLast.h"
#include "platform/Locale.h"
#include "platform/System.h"

namespace orv::analysis {

using toolkit::TCanvas;
using toolkit::TPaintInfo;
using toolkit::TRect;

namespace {

// Returns -1 when first is larger, so an ascending sort by this puts larger values first: Order(5,
// 3) is -1.
template <typename T>
int Order(T first, T second) {
    // Counts and sizes: the larger one first.
    return first > second ? -1 : (first == second ? 0 : 1);
}

// Folds compare's result into -1, 0 or 1 so it matches the other comparers.
int CompareUnits(std::u16string_view a, std::u16string_view b) {
    const int c = a.compare(b);  // code unit by code unit
    return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

// Calls f for every row of the tree in the order of the node ids: the nodes are then read
// one after the other in memory, which after a sort is much faster than tree order.
template <typename F>
void ForEachNodeById(const ResultTree& tree, F f) {
    // Counts the valid nodes down so the loop ends after the last one instead of scanning up to
    // kNoNode: with ids 0 to 4 and id 1 invalid, it visits 0, 2, 3 and 4.
    uint32_t left = tree.NodeCount();
    for (NodeId id = 0; left > 0 && id != kNoNode; ++id) {
        if (!tree.IsValid(id)) continue;
        f(id);
        --left;
    }
}

// A key per row, indexed by NodeId: a sort then reads one compact array instead of the
// tree's nodes.
template <typename T, typename Get>
std::shared_ptr<const std::vector<T>> KeysByNode(const ResultTree& tree, Get get) {
    auto keys = std::make_shared<std::vector<T>>();
    // Ids of a flat list run from 0 to its count: room for them all at once.
    keys->reserve(tree.NodeCount());
    ForEachNodeById(tree, [&](NodeId n) {
        // Ids with gaps grow the array past them; the skipped entries keep value-initialised keys.
        if (n >= keys->size()) keys->resize(static_cast<size_t>(n) + 1);
        (*keys)[n] = get(n);
    });
    return keys;
}

void DrawBar(TCanvas& canvas, const TRect& content, double p) {
    // The bar is inset 2 pixels at the top and bottom; a width that rounds to 0 or less draws
    // nothing.
    const int w = BarWidth(content.Width(), static_cast<float>(p));
    if (w <= 0) return;
    canvas.FillRect(TRect{content.Left, content.Top + 2, content.Left + w, content.Bottom - 2},
                    kBarColor);
}

void DrawFitted(TCanvas& canvas, std::u16string_view text, int room, int x, int y) {
    // ShortenToFit may return an empty string when nothing fits, and then nothing is drawn.
    const std::u16string shown = toolkit::ShortenToFit(canvas, text, room);
    if (!shown.empty()) canvas.DrawTextAt(x, y, shown);
}

// Percent columns centre their text; one that is too wide starts at the left, shortened.
void DrawCentred(TCanvas& canvas, std::u16string_view text, const TRect& content) {
    if (text.empty()) return;
    const int W = content.Width();
    const int width = canvas.TextWidth(text);
    if (width <= W) {
        // Centres the text: with W 100 and a text 30 wide, it starts 35 pixels from the left edge.
        canvas.DrawTextAt(content.Left + W / 2 - width / 2, content.Top + 1, text);
    } else {
        DrawFitted(canvas, text, W, content.Left, content.Top + 1);
    }
}

void DrawNameCell(const TRowDrawState& state, const ResultTree& tree, TPaintInfo& info) {
    TCanvas& canvas = info.Canvas;
    const TRect& c = info.ContentRect;
    const NodeId node = info.Node;
    const std::u16string path = tree.FullPath(node);
    const int64_t size = tree.Size(node);
    const int32_t imageIndex = tree.ImageIndex(node);

    double p = 0;
    // Mode 1 measures the share of the total size, mode 2 the share of the current root; with mode
    // 2 but no total or no root, p stays 0 and the bar gets width 0. Other modes draw no bar.
    if (state.NameBalken == 1) {
        p = SharePercent(size, state.TotalSize);
    } else if (state.NameBalken == 2 && state.TotalSize > 0 && state.HasCurrentRoot) {
        p = SharePercent(size, state.CurrentRootSize);
    }
    if (state.NameBalken == 1 || state.NameBalken == 2) DrawBar(canvas, c, p);

    if (imageIndex > 0) {
        if (state.Images != nullptr) state.Images->Draw(canvas, imageIndex, c.Left, c.Top + 1);
    } else if (state.IconCache != nullptr) {
        canvas.DrawIconAt(c.Left, c.Top + 1, state.IconCache->Get(path, tree.IsFolder(node)));
    } else {
        const platform::IconHandle icon = LookupShellIcon(path);
        canvas.DrawIconAt(c.Left, c.Top + 1, icon);
        // A handle looked up for this one draw is released at once; cached handles stay with the
        // cache.
        if (icon != nullptr) platform::Shl().ReleaseIcon(icon);
    }

    // The text starts 20 pixels in, to the right of the icon, and is shortened to the room left.
    DrawFitted(canvas, NameText(state, path, imageIndex), c.Width() - 20, c.Left + 20, c.Top + 2);
}

}  // namespace

// ---- Ordering ----

int CompareNodes(const ResultTree& tree, NodeId a, NodeId b, int column) {
    // Columns 3 to 5 all order by size, since both percent columns are shares of it.
    switch (column) {
        case 0: {
            platform::Locale& loc = platform::Loc();
            return CompareUnits(loc.UpperCase(tree.FullPath(a)), loc.UpperCase(tree.FullPath(b)));
        }
        case 1:
            return Order(tree.Folders(a), tree.Folders(b));
        case 2:
            return Order(tree.Files(a), tree.Files(b));
        case 3:
        case 4:
        case 5:
            return Order(tree.Size(a), tree.Size(b));
        default:
            return 0;
    }
}

ResultTree::Compare MakeNodeComparer(const ResultTree& tree, int column) {
    switch (column) {
        case 0: {
            std::shared_ptr<const ResultTree::SortKeys> ranks = NameRanks(tree);
            // Ranks sort smallest first, so Order is negated here, while the counts and sizes
            // below sort largest first.
            return [ranks](NodeId a, NodeId b) { return -Order((*ranks)[a], (*ranks)[b]); };
        }
        case 1: {
            auto keys = KeysByNode<uint32_t>(tree, [&](NodeId n) { return tree.Folders(n); });
            return [keys](NodeId a, NodeId b) { return Order((*keys)[a], (*keys)[b]); };
        }
        case 2: {
            auto keys = KeysByNode<uint32_t>(tree, [&](NodeId n) { return tree.Files(n); });
            return [keys](NodeId a, NodeId b) { return Order((*keys)[a], (*keys)[b]); };
        }
        case 3:
        case 4:
        case 5: {
            auto keys = KeysByNode<int64_t>(tree, [&](NodeId n) { return tree.Size(n); });
            return [keys](NodeId a, NodeId b) { return Order((*keys)[a], (*keys)[b]); };
        }
        default:
            return [](NodeId, NodeId) { return 0; };
    }
}

// Counts become 0xFFFFFFFF minus the count, so a count of 5 gets a smaller key than a count of 3.
// For sizes, flipping the sign bit maps signed order onto unsigned order and the complement
// reverses it, so 20 gets a smaller key than 10 and negative sizes sort after every positive one.
// Unknown columns give an empty key set.
std::shared_ptr<const ResultTree::SortKeys> MakeSortKeys(const ResultTree& tree, int column) {
    // Counts and sizes sort largest first: their keys are complemented. A signed size becomes
    // an unsigned key of the same order by flipping its sign bit.
    switch (column) {
        case 0:
            return NameRanks(tree);
        case 1:
            return KeysByNode<uint64_t>(
                tree, [&](NodeId n) { return uint64_t{0xFFFFFFFFu} - tree.Folders(n); });
        case 2:
            return KeysByNode<uint64_t>(
                tree, [&](NodeId n) { return uint64_t{0xFFFFFFFFu} - tree.Files(n); });
        case 3:
        case 4:
        case 5:
            return KeysByNode<uint64_t>(tree, [&](NodeId n) {
                return ~(static_cast<uint64_t>(tree.Size(n)) ^ (uint64_t{1} << 63));
            });
        default:
            return std::make_shared<ResultTree::SortKeys>();
    }
}

// ---- Drawing ----

int BarWidth(int W, float p) {
    // W 200 and p 12.5 give exactly 25.
    const double w = static_cast<double>(W) * (static_cast<double>(p) / 100.0);
    // Rounding to nearest with halves to even is the default floating-point rounding.
    const double r = std::nearbyint(w);
    // The negated test also catches NaN, which then gives a large negative width and no bar; the
    // clamps keep the cast to int in range.
    if (!(r > -1e9)) return -1000000000;
    if (r > 1e9) return 1000000000;
    return static_cast<int>(r);
}

double SharePercent(int64_t size, int64_t divisor) {
    // A divisor of zero or less gives a share of 0. Otherwise size 50 of 200 gives 5000 / 200 =
    // 25.
    if (divisor <= 0) return 0;
    int64_t product;
    // A size too large for the 64-bit product (only from a corrupt record) still gives a
    // share instead of an overflow.
    if (__builtin_mul_overflow(size, int64_t{100}, &product)) {
        return static_cast<double>(size) * 100.0 / static_cast<double>(divisor);
    }
    return static_cast<double>(product) / static_cast<double>(divisor);
}

std::u16string NameText(const TRowDrawState& state, std::u16string_view fullPath,
                        int32_t imageIndex) {
    // Under an active filter, rows from many folders are listed together, so the whole path is
    // shown.
    if (!state.CurrentFilter.empty() || state.ShowFullPath) return std::u16string(fullPath);
    std::u16string name = TextAfterLast(fullPath, u'\\');
    // A path ending in a backslash leaves no name after it; rows with an image index then show the
    // full path instead.
    if (name.empty() && imageIndex > 0) return std::u16string(fullPath);
    return name;
}

platform::IconHandle LookupShellIcon(std::u16string_view path) {
    // A 32-bit program on 64-bit Windows sees SysWOW64 under the name System32; the icons of
    // the real system folder need the redirection off.
    const bool redirect =
        RunningUnderWow64 && UpperAscii(path).find(u"SYSTEM32") != std::u16string::npos;
    void* cookie = nullptr;
    // The redirection is reverted only when disabling it succeeded, and only after the icon
    // lookup.
    const bool disabled = redirect && platform::Sys().DisableWow64Redirection(cookie);
    const platform::IconHandle icon = platform::Shl().AssociatedSmallIcon(path);
    if (disabled) platform::Sys().RevertWow64Redirection(cookie);
    return icon;
}

void DrawNode(const TRowDrawState& state, const ResultTree& tree, TPaintInfo& info) {
    if (!tree.IsValid(info.Node)) return;
    TCanvas& canvas = info.Canvas;
    // The background stays transparent so that the text does not erase the bar drawn before it.
    canvas.SetTransparentBackground();
    const TRect& c = info.ContentRect;
    const int W = c.Width();
    const NodeId node = info.Node;
    switch (info.Column) {
        case 0:
            DrawNameCell(state, tree, info);
            break;
        case 1:
            DrawFitted(canvas, ToDecimalUnsigned(tree.Folders(node)), W, c.Left, c.Top + 1);
            break;
        case 2:
            DrawFitted(canvas, ToDecimalUnsigned(tree.Files(node)), W, c.Left, c.Top + 1);
            break;
        case 3:
            DrawFitted(canvas, CellSizeText(tree.Size(node)), W, c.Left, c.Top + 1);
            break;
        case 4: {
            const int64_t size = tree.Size(node);
            const double p = SharePercent(size, state.TotalSize);
            // The bar needs a positive size, but the percent text appears whenever a total exists,
            // including for a share of 0.
            if (size > 0 && state.TotalSize > 0) DrawBar(canvas, c, p);
            if (state.TotalSize > 0) DrawCentred(canvas, PercentText(p), c);
            break;
        }
        case 5: {
            // Without a total or a current root the cell stays empty.
            if (state.TotalSize <= 0 || !state.HasCurrentRoot) break;
            const double p = SharePercent(tree.Size(node), state.CurrentRootSize);
            // The bar goes first so that it does not cover the number.
            if (p > 0) DrawBar(canvas, c, p);
            DrawCentred(canvas, PercentText(p), c);
            break;
        }
        default:
            break;
    }
}

// ---- Icon cache ----

TShellIconCache::~TShellIconCache() {
    // Releases every cached handle on destruction.
    Clear();
}

namespace {

void ReleaseAll(std::unordered_map<std::u16string, platform::IconHandle>& icons) {
    for (auto& [key, icon] : icons) {
        // Null handles, cached from failed lookups, are skipped.
        if (icon != nullptr) platform::Shl().ReleaseIcon(icon);
    }
    icons.clear();
}

}  // namespace

void TShellIconCache::Clear() {
    ReleaseAll(byExtension_);
    ReleaseAll(byPath_);
}

bool TShellIconCache::HasOwnIcon(std::u16string_view ext) {
    // Files of these types can each carry an icon of their own, so they are cached by path rather
    // than by extension.
    static constexpr std::array<std::u16string_view, 9> kOwn = {
        u"ANI", u"CPL", u"CUR", u"EXE", u"ICO", u"LNK", u"PIF", u"SCR", u"URL"};
    return std::find(kOwn.begin(), kOwn.end(), ext) != kOwn.end();
}

platform::IconHandle TShellIconCache::Get(std::u16string_view path, bool isFolder) {
    if (!isFolder) {
        // The extension is the text after the last dot of the last path component, ASCII
        // upper-cased.
        const std::u16string ext = UpperAscii(TextAfterLast(TextAfterLast(path, u'\\'), u'.'));
        if (!HasOwnIcon(ext)) {
            const auto it = byExtension_.find(ext);
            if (it != byExtension_.end()) return it->second;
            const platform::IconHandle icon = platform::Shl().FileTypeSmallIcon(ext);
            // A null result is cached as well, so a failed extension lookup is not repeated.
            byExtension_.emplace(ext, icon);
            return icon;
        }
    }
    const std::u16string key(path);
    const auto it = byPath_.find(key);
    if (it != byPath_.end()) return it->second;
    // When the path cache is full it is emptied whole and every handle in it is released, so a
    // handle from Get stays usable only until the next Get that empties the cache, or Clear.
    if (byPath_.size() >= kMaxPaths) ReleaseAll(byPath_);
    const platform::IconHandle icon = LookupShellIcon(path);
    byPath_.emplace(key, icon);
    return icon;
}

}  // namespace orv::analysis
