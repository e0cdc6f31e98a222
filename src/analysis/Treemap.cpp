#include "analysis/Treemap.h"

#include <algorithm>

namespace orv::analysis {
namespace {

// A child waiting for its rectangle; Area in square pixels.
struct Pending {
    double Area;
    int64_t Size;
    uint32_t Order;  // position among the folder's children: equal areas keep the tree's order
    uint32_t Item;
    TTreemapKind Kind;
};

bool LargerFirst(const Pending& a, const Pending& b) {
    return a.Area != b.Area ? a.Area > b.Area : a.Order < b.Order;
}

// The worst aspect ratio of a row with these areas laid along a side of this length.
double Worst(double sum, double largest, double smallest, double side) {
    const double side2 = side * side;
    const double sum2 = sum * sum;
    return std::max(side2 * largest / sum2, sum2 / (side2 * smallest));
}

// Lays items (largest first) into the rectangle by the squarified rule: rows along the shorter
// side, each row grown while that does not make its worst aspect ratio worse. The last row and
// the last item of each row end exactly on the far edge, so rounding never leaves a gap.
void Squarify(const std::vector<Pending>& items, double x0, double y0, double x1, double y1,
              uint32_t parent, uint16_t depth, std::vector<TTreemapRect>& out) {
    size_t b = 0;
    const size_t n = items.size();
    while (b < n) {
        const double w = x1 - x0;
        const double h = y1 - y0;
        const bool column = w >= h;  // a column at the left, else a row at the top
        const double side = column ? h : w;
        size_t e = b + 1;
        double sum = items[b].Area;
        if (side > 0) {
            double largest = sum;
            double smallest = sum;
            double worst = Worst(sum, largest, smallest, side);
            while (e < n) {
                const double a = items[e].Area;
                const double next =
                    Worst(sum + a, std::max(largest, a), std::min(smallest, a), side);
                if (next > worst) break;
                worst = next;
                sum += a;
                largest = std::max(largest, a);
                smallest = std::min(smallest, a);
                ++e;
            }
        } else {
            e = n;
        }
        const bool lastRow = e == n;
        const double extent = column ? w : h;
        double thickness = lastRow ? extent : std::min(extent, side > 0 ? sum / side : 0.0);
        const double rowEnd = (column ? x0 : y0) + thickness;
        double pos = column ? y0 : x0;
        const double sideEnd = column ? y1 : x1;
        for (size_t i = b; i < e; ++i) {
            double next = sideEnd;
            if (i + 1 < e && thickness > 0)
                next = std::min(sideEnd, pos + items[i].Area / thickness);
            TTreemapRect r;
            if (column) {
                r.X0 = x0, r.X1 = lastRow ? x1 : rowEnd, r.Y0 = pos, r.Y1 = next;
            } else {
                r.X0 = pos, r.X1 = next, r.Y0 = y0, r.Y1 = lastRow ? y1 : rowEnd;
            }
            r.Size = items[i].Size;
            r.Item = items[i].Item;
            r.Kind = items[i].Kind;
            r.Parent = parent;
            r.Depth = depth;
            out.push_back(r);
            pos = next;
        }
        if (column) {
            x0 = lastRow ? x1 : rowEnd;
        } else {
            y0 = lastRow ? y1 : rowEnd;
        }
        b = e;
    }
}

}  // namespace

void LayoutTreemap(const TTreemapSource& source, uint32_t folder, int width, int height,
                   TTreemapLayout& out) {
    out.Width = std::max(width, 0);
    out.Height = std::max(height, 0);
    out.Rects.clear();
    if (width <= 0 || height <= 0) return;

    TTreemapRect root;
    root.X1 = width;
    root.Y1 = height;
    root.Item = folder;
    root.Kind = TTreemapKind::Folder;
    out.Rects.push_back(root);

    std::vector<TTreemapEntry> children;
    std::vector<Pending> pending;
    std::vector<uint32_t> stack{0};
    while (!stack.empty()) {
        const uint32_t index = stack.back();
        stack.pop_back();
        const TTreemapRect r = out.Rects[index];

        children.clear();
        source.Children(r.Item, children);
        double sum = 0;
        int64_t bytes = 0;
        for (const TTreemapEntry& c : children) {
            if (c.Size > 0) {
                sum += static_cast<double>(c.Size);
                bytes += c.Size;
            }
        }
        if (index == 0) out.Rects[0].Size = bytes;
        if (sum <= 0) {
            // A folder without bytes beneath it: the shown folder gets no picture at all;
            // a subfolder cannot get here, as it had no area in its parent.
            if (index == 0) out.Rects.clear();
            continue;
        }

        // Children that would get less than a pixel are merged into one rest rectangle: so
        // the rectangles of a folder never outnumber its pixels.
        const double scale = (r.X1 - r.X0) * (r.Y1 - r.Y0) / sum;
        pending.clear();
        double rest = 0;
        int64_t restBytes = 0;
        uint32_t order = 0;
        for (const TTreemapEntry& c : children) {
            ++order;
            if (c.Size <= 0) continue;
            const double area = static_cast<double>(c.Size) * scale;
            if (area >= 1.0) {
                pending.push_back({area, c.Size, order, c.Item,
                                   c.IsFolder ? TTreemapKind::Folder : TTreemapKind::File});
            } else {
                rest += area;
                restBytes += c.Size;
            }
        }
        // The rest comes after every child of its size or larger.
        if (rest > 0) pending.push_back({rest, restBytes, order + 1, r.Item, TTreemapKind::Rest});
        std::sort(pending.begin(), pending.end(), LargerFirst);

        const auto first = static_cast<uint32_t>(out.Rects.size());
        Squarify(pending, r.X0, r.Y0, r.X1, r.Y1, index, static_cast<uint16_t>(r.Depth + 1),
                 out.Rects);
        const auto end = static_cast<uint32_t>(out.Rects.size());
        out.Rects[index].FirstChild = first;
        out.Rects[index].ChildCount = end - first;
        // Folders are pushed last first, so they are laid out in their order.
        for (uint32_t i = end; i-- > first;) {
            TTreemapRect& c = out.Rects[i];
            if (c.Kind == TTreemapKind::File) {
                c.Group = source.Group(c.Item);
            } else if (c.Kind == TTreemapKind::Folder) {
                stack.push_back(i);
            }
        }
    }
}

namespace {

bool Covers(const TTreemapRect& r, int x, int y) {
    return TreemapPixelEdge(r.X0) <= x && x < TreemapPixelEdge(r.X1) &&
           TreemapPixelEdge(r.Y0) <= y && y < TreemapPixelEdge(r.Y1);
}

}  // namespace

uint32_t TTreemapLayout::HitTest(int x, int y) const {
    if (Rects.empty() || !Covers(Rects[0], x, y)) return kNoTreemapRect;
    uint32_t current = 0;
    for (;;) {
        const TTreemapRect& r = Rects[current];
        uint32_t hit = kNoTreemapRect;
        for (uint32_t i = r.FirstChild; i < r.FirstChild + r.ChildCount; ++i) {
            if (Covers(Rects[i], x, y)) {
                hit = i;
                break;
            }
        }
        if (hit == kNoTreemapRect) return current;
        current = hit;
    }
}

uint32_t TTreemapLayout::AncestorAtDepth(uint32_t rect, uint16_t depth) const {
    while (rect != kNoTreemapRect && rect < Rects.size() && Rects[rect].Depth > depth) {
        rect = Rects[rect].Parent;
    }
    if (rect == kNoTreemapRect || rect >= Rects.size() || Rects[rect].Depth != depth) {
        return kNoTreemapRect;
    }
    return rect;
}

}  // namespace orv::analysis
