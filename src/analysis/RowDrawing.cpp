#include "analysis/RowDrawing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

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

template <typename T>
int Order(T first, T second) {
    // Counts and sizes: the larger one first.
    return first > second ? -1 : (first == second ? 0 : 1);
}

int CompareUnits(std::u16string_view a, std::u16string_view b) {
    const int c = a.compare(b);  // code unit by code unit
    return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

// Calls f for every row of the tree in the order of the node ids: the nodes are then read
// one after the other in memory, which after a sort is much faster than tree order.
template <typename F>
void ForEachNodeById(const ResultTree& tree, F f) {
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
    ForEachNodeById(tree, [&](NodeId n) {
        if (n >= keys->size()) keys->resize(static_cast<size_t>(n) + 1);
        (*keys)[n] = get(n);
    });
    return keys;
}

// The rank of every row's upper-cased name among all names; equal names share a rank, so a
// stable sort by rank keeps their order.
//
// The names are upper-cased once, many at a time, into one buffer. Paths share long starts,
// which makes comparing whole strings slow, so they are sorted a piece at a time instead (most
// significant piece first): each pass sorts compact items by the next piece of the names packed
// into one number (eight code units when every upper-cased unit is below 256, else four), then
// goes on inside every group that is still equal; small groups are finished by comparing the
// rest directly.
class NameRanker {
  public:
    explicit NameRanker(const ResultTree& tree) {
        const size_t count = tree.NodeCount();
        ids_.reserve(count);
        names_.reserve(count);
        std::u16string batch;
        ForEachNodeById(tree, [&](NodeId id) {
            // A surrogate pair must not form across two names: a name ending in a high
            // surrogate is upper-cased without the next one.
            const bool pairBreak =
                !batch.empty() && batch.back() >= 0xD800 && batch.back() < 0xDC00;
            if (batch.size() >= kBatchUnits || pairBreak) Flush(batch);
            if (tree.HasOwnPath(id)) {
                tree.AppendTextTo(id, batch);
            } else {
                batch += tree.FullPath(id);
            }
            ids_.push_back(id);
            rawEnds_.push_back(batch.size());
        });
        Flush(batch);
        rawEnds_ = {};
        const bool narrow = maxUnit_ < 0x100;
        unitsPerPiece_ = narrow ? 8 : 4;
        unitBits_ = narrow ? 8 : 16;
    }

    std::shared_ptr<const std::vector<uint32_t>> Ranks() {
        NodeId maxId = 0;
        for (NodeId id : ids_) maxId = std::max(maxId, id);
        // Ranks by name first: written in name order they hit a compact array, not the
        // rows' ids.
        std::vector<uint32_t> byName(ids_.size(), 0);
        std::vector<Item> items(ids_.size());
        for (size_t i = 0; i < ids_.size(); ++i) items[i].index = static_cast<uint32_t>(i);
        struct Range {
            size_t begin, end;
            uint32_t depth;
        };
        std::vector<Range> todo;
        std::vector<Item> scratch;
        if (!items.empty())
            todo.push_back({0, items.size(), CommonStart(items, 0, items.size(), 0)});
        const uint32_t w = unitsPerPiece_;
        while (!todo.empty()) {
            const Range r = todo.back();
            todo.pop_back();
            LoadRange(items, r.begin, r.end, r.depth);
            if (r.end - r.begin >= kRadixFrom) {
                RadixSort(items, r.begin, r.end, scratch);
            } else {
                std::sort(items.begin() + static_cast<long>(r.begin),
                          items.begin() + static_cast<long>(r.end));
            }
            for (size_t g = r.begin; g < r.end;) {
                size_t e = g + 1;
                while (e < r.end && items[e].SameKey(items[g])) ++e;
                if (e - g > 1 && e - g <= kSmallGroup && items[g].rest > w) {
                    FinishSmallGroup(items, g, e, r.depth + w, byName);
                } else if (e - g > 1 && items[g].rest > w) {
                    // Still equal and longer: look further. When the whole range stayed
                    // together, skip the start its names share.
                    const uint32_t next = r.depth + w;
                    const uint32_t depth =
                        (g == r.begin && e == r.end) ? CommonStart(items, g, e, next) : next;
                    todo.push_back({g, e, depth});
                } else {
                    for (size_t i = g; i < e; ++i)
                        byName[items[i].index] = static_cast<uint32_t>(g);
                }
                g = e;
            }
        }
        auto ranks =
            std::make_shared<std::vector<uint32_t>>(ids_.empty() ? 0 : size_t{maxId} + 1, 0);
        for (size_t i = 0; i < ids_.size(); ++i) (*ranks)[ids_[i]] = byName[i];
        return ranks;
    }

  private:
    static constexpr size_t kBatchUnits = 32 * 1024;  // code units upper-cased per call
    static constexpr size_t kRadixFrom = 4096;        // ranges this long are sorted by radix
    // Groups this small are finished by comparing the rest of their names directly.
    static constexpr size_t kSmallGroup = 32;
    struct Item {
        // The next piece of the name, first unit in the top bits; 0 past its end.
        uint64_t key = 0;
        uint32_t rest = 0;  // units left from the depth on, counted up to a piece + 1
        uint32_t index = 0;
        bool operator<(const Item& o) const {
            if (key != o.key) return key < o.key;
            return rest < o.rest;
        }
        bool SameKey(const Item& o) const { return key == o.key && rest == o.rest; }
    };

    // Sorts items[begin, end) like operator<, most significant byte first: each byte splits
    // the range into buckets that are sorted on their own, and a byte the same in the whole
    // range (shared starts, short pieces) costs one count. The buckets soon fit in the cache,
    // which a sort from the least significant byte never does. Equal items need no order.
    static void RadixSort(std::vector<Item>& items, size_t begin, size_t end,
                          std::vector<Item>& scratch) {
        scratch.resize(end - begin);
        SortFromDigit(items.data() + begin, scratch.data(), end - begin, 8);
    }
    // Digit 8 is the key's top byte, digit 1 its lowest, digit 0 the rest.
    static size_t Digit(const Item& item, int d) {
        return d == 0 ? item.rest : (item.key >> (8 * (d - 1))) & 0xFF;
    }
    static void SortFromDigit(Item* a, Item* tmp, size_t n, int d) {
        constexpr size_t kSmall = 64;
        for (; d >= 0; --d) {
            if (n < kSmall) {
                std::sort(a, a + n);
                return;
            }
            std::array<size_t, 256> counts{};
            for (size_t i = 0; i < n; ++i) ++counts[Digit(a[i], d)];
            if (counts[Digit(a[0], d)] == n) continue;
            std::array<size_t, 256> at;
            size_t sum = 0;
            for (size_t v = 0; v < 256; ++v) {
                at[v] = sum;
                sum += counts[v];
            }
            for (size_t i = 0; i < n; ++i) tmp[at[Digit(a[i], d)]++] = a[i];
            std::copy(tmp, tmp + n, a);
            if (d == 0) return;
            size_t from = 0;
            for (size_t v = 0; v < 256; ++v) {
                if (counts[v] > 1) SortFromDigit(a + from, tmp + from, counts[v], d - 1);
                from += counts[v];
            }
            return;
        }
    }

    // Upper-cases the names of the batch into a chunk of their own; the batch is small
    // enough to stay in the cache while it is mapped. The locale keeps lengths; one that does
    // not is asked name by name, as the plain compare asks it.
    void Flush(std::u16string& batch) {
        if (rawEnds_.empty()) return;
        platform::Locale& loc = platform::Loc();
        std::u16string upper = loc.UpperCase(batch);
        std::vector<size_t>& ends = rawEnds_;
        if (upper.size() != batch.size()) {
            upper.clear();
            size_t from = 0;
            for (size_t& end : ends) {
                const size_t rawEnd = end;
                upper += loc.UpperCase(std::u16string_view(batch).substr(from, rawEnd - from));
                from = rawEnd;
                end = upper.size();
            }
        }
        for (char16_t c : upper) maxUnit_ |= c;
        const std::u16string& chunk = chunks_.emplace_back(std::move(upper));
        size_t from = 0;
        for (size_t end : ends) {
            names_.emplace_back(chunk.data() + from, end - from);
            from = end;
        }
        batch.clear();
        rawEnds_.clear();
    }

    std::u16string_view Name(uint32_t index) const { return names_[index]; }
    // Loads the pieces of items[begin, end) at depth. After the first pass the items are in
    // name order, so their names lie anywhere in memory: they are fetched ahead of use.
    void LoadRange(std::vector<Item>& items, size_t begin, size_t end, uint32_t depth) const {
        constexpr size_t kAhead = 16;
        for (size_t i = begin; i < end; ++i) {
            if (i + 2 * kAhead < end) __builtin_prefetch(&names_[items[i + 2 * kAhead].index]);
            if (i + kAhead < end) {
                const std::u16string_view ahead = names_[items[i + kAhead].index];
                if (ahead.size() > depth) __builtin_prefetch(ahead.data() + depth);
            }
            Load(items[i], depth);
        }
    }
    // Eight units below 256 as eight bytes, the first one in the top byte (little-endian
    // memory: the lanes are narrowed and byte-swapped without a loop per unit).
    static uint64_t PackNarrow(const char16_t* p) {
        uint64_t lanes[2];
        std::memcpy(lanes, p, sizeof lanes);
        uint64_t key = 0;
        for (uint64_t x : lanes) {
            x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
            x = (x | (x >> 16)) & 0xFFFFFFFFull;
            key = (key << 32) | __builtin_bswap32(static_cast<uint32_t>(x));
        }
        return key;
    }
    // Four units as four 16-bit lanes, the first one on top (little-endian memory).
    static uint64_t PackWide(const char16_t* p) {
        uint64_t x;
        std::memcpy(&x, p, sizeof x);
        x = ((x & 0x0000FFFF0000FFFFull) << 16) | ((x >> 16) & 0x0000FFFF0000FFFFull);
        return (x << 32) | (x >> 32);
    }
    void Load(Item& item, uint32_t depth) const {
        const std::u16string_view name = names_[item.index];
        const size_t left = name.size() > depth ? name.size() - depth : 0;
        const uint32_t w = unitsPerPiece_;
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(left, w));
        uint64_t key = 0;
        if (std::endian::native == std::endian::little && n == w) {
            key = unitBits_ == 8 ? PackNarrow(name.data() + depth) : PackWide(name.data() + depth);
        } else if (n > 0) {
            const char16_t* p = name.data() + depth;
            for (uint32_t j = 0; j < n; ++j) key = (key << unitBits_) | p[j];
            // Units past the end count 0; names that end within the piece are equal when
            // units and length agree, even with zero units in them.
            if (n < w) key <<= unitBits_ * (w - n);
        }
        item.key = key;
        item.rest = static_cast<uint32_t>(std::min<size_t>(left, w + 1));
    }
    // Negative, 0 or positive for the names of a and b from depth on.
    int CompareFrom(uint32_t a, uint32_t b, uint32_t depth) const {
        const std::u16string_view x = Name(a);
        const std::u16string_view y = Name(b);
        return x.substr(std::min<size_t>(depth, x.size()))
            .compare(y.substr(std::min<size_t>(depth, y.size())));
    }
    void FinishSmallGroup(std::vector<Item>& items, size_t begin, size_t end, uint32_t depth,
                          std::vector<uint32_t>& ranks) const {
        const auto first = items.begin() + static_cast<long>(begin);
        const auto last = items.begin() + static_cast<long>(end);
        std::sort(first, last, [&](const Item& a, const Item& b) {
            return CompareFrom(a.index, b.index, depth) < 0;
        });
        size_t rank = begin;
        for (size_t i = begin; i < end; ++i) {
            if (i > begin && CompareFrom(items[i - 1].index, items[i].index, depth) != 0) rank = i;
            ranks[items[i].index] = static_cast<uint32_t>(rank);
        }
    }
    // How far from depth on the names of items[begin, end) agree, as a new depth.
    uint32_t CommonStart(const std::vector<Item>& items, size_t begin, size_t end,
                         uint32_t depth) const {
        const std::u16string_view first = Name(items[begin].index);
        size_t common = first.size();
        for (size_t i = begin + 1; i < end && common > depth; ++i) {
            const std::u16string_view r = Name(items[i].index);
            const size_t n = std::min(common, r.size());
            size_t k = depth;
            // Four units at a time while they agree.
            for (uint64_t x, y; k + 4 <= n; k += 4) {
                std::memcpy(&x, r.data() + k, sizeof x);
                std::memcpy(&y, first.data() + k, sizeof y);
                if (x != y) break;
            }
            while (k < n && r[k] == first[k]) ++k;
            common = k;
        }
        return static_cast<uint32_t>(std::max<size_t>(depth, common));
    }

    std::deque<std::u16string> chunks_;       // the upper-cased names, a batch each
    std::vector<std::u16string_view> names_;  // name k, in its chunk
    std::vector<NodeId> ids_;                 // the row of name k
    std::vector<size_t> rawEnds_;             // ends of the batch's names while it is gathered
    char16_t maxUnit_ = 0;                    // all units or-ed together
    uint32_t unitsPerPiece_ = 8;
    uint32_t unitBits_ = 8;
};

std::shared_ptr<const std::vector<uint32_t>> NameRanks(const ResultTree& tree) {
    return NameRanker(tree).Ranks();
}

void DrawBar(TCanvas& canvas, const TRect& content, double p) {
    const int w = BarWidth(content.Width(), static_cast<float>(p));
    if (w <= 0) return;
    canvas.FillRect(TRect{content.Left, content.Top + 2, content.Left + w, content.Bottom - 2},
                    kBarColor);
}

void DrawFitted(TCanvas& canvas, std::u16string_view text, int room, int x, int y) {
    const std::u16string shown = toolkit::ShortenToFit(canvas, text, room);
    if (!shown.empty()) canvas.DrawTextAt(x, y, shown);
}

// Percent columns centre their text; one that is too wide starts at the left, shortened.
void DrawCentred(TCanvas& canvas, std::u16string_view text, const TRect& content) {
    if (text.empty()) return;
    const int W = content.Width();
    const int width = canvas.TextWidth(text);
    if (width <= W) {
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
        if (icon != nullptr) platform::Shl().ReleaseIcon(icon);
    }

    DrawFitted(canvas, NameText(state, path, imageIndex), c.Width() - 20, c.Left + 20, c.Top + 2);
}

}  // namespace

// ---- Ordering ----

int CompareNodes(const ResultTree& tree, NodeId a, NodeId b, int column) {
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
            auto ranks = NameRanks(tree);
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

std::shared_ptr<const ResultTree::SortKeys> MakeSortKeys(const ResultTree& tree, int column) {
    // Counts and sizes sort largest first: their keys are complemented. A signed size becomes
    // an unsigned key of the same order by flipping its sign bit.
    switch (column) {
        case 0: {
            auto ranks = NameRanks(tree);
            return std::make_shared<ResultTree::SortKeys>(ranks->begin(), ranks->end());
        }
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
    const double w = static_cast<double>(W) * (static_cast<double>(p) / 100.0);
    // Rounding to nearest with halves to even is the default floating-point rounding.
    const double r = std::nearbyint(w);
    if (!(r > -1e9)) return -1000000000;
    if (r > 1e9) return 1000000000;
    return static_cast<int>(r);
}

double SharePercent(int64_t size, int64_t divisor) {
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
    if (!state.CurrentFilter.empty() || state.ShowFullPath) return std::u16string(fullPath);
    std::u16string name = TextAfterLast(fullPath, u'\\');
    if (name.empty() && imageIndex > 0) return std::u16string(fullPath);
    return name;
}

platform::IconHandle LookupShellIcon(std::u16string_view path) {
    // A 32-bit program on 64-bit Windows sees SysWOW64 under the name System32; the icons of
    // the real system folder need the redirection off.
    const bool redirect =
        RunningUnderWow64 && UpperAscii(path).find(u"SYSTEM32") != std::u16string::npos;
    void* cookie = nullptr;
    const bool disabled = redirect && platform::Sys().DisableWow64Redirection(cookie);
    const platform::IconHandle icon = platform::Shl().AssociatedSmallIcon(path);
    if (disabled) platform::Sys().RevertWow64Redirection(cookie);
    return icon;
}

void DrawNode(const TRowDrawState& state, const ResultTree& tree, TPaintInfo& info) {
    if (!tree.IsValid(info.Node)) return;
    TCanvas& canvas = info.Canvas;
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
            if (size > 0 && state.TotalSize > 0) DrawBar(canvas, c, p);
            if (state.TotalSize > 0) DrawCentred(canvas, PercentText(p), c);
            break;
        }
        case 5: {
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
    Clear();
}

namespace {

void ReleaseAll(std::unordered_map<std::u16string, platform::IconHandle>& icons) {
    for (auto& [key, icon] : icons) {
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
    static constexpr std::array<std::u16string_view, 9> kOwn = {
        u"ANI", u"CPL", u"CUR", u"EXE", u"ICO", u"LNK", u"PIF", u"SCR", u"URL"};
    return std::find(kOwn.begin(), kOwn.end(), ext) != kOwn.end();
}

platform::IconHandle TShellIconCache::Get(std::u16string_view path, bool isFolder) {
    if (!isFolder) {
        const std::u16string ext = UpperAscii(TextAfterLast(TextAfterLast(path, u'\\'), u'.'));
        if (!HasOwnIcon(ext)) {
            const auto it = byExtension_.find(ext);
            if (it != byExtension_.end()) return it->second;
            const platform::IconHandle icon = platform::Shl().FileTypeSmallIcon(ext);
            byExtension_.emplace(ext, icon);
            return icon;
        }
    }
    const std::u16string key(path);
    const auto it = byPath_.find(key);
    if (it != byPath_.end()) return it->second;
    if (byPath_.size() >= kMaxPaths) ReleaseAll(byPath_);
    const platform::IconHandle icon = LookupShellIcon(path);
    byPath_.emplace(key, icon);
    return icon;
}

}  // namespace orv::analysis
