#include "analysis/TreemapRender.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace orv::analysis {
namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Height of the outermost ridge and the factor per level: deeper folders get flatter ridges,
// so the large structure dominates the picture.
constexpr double kRidgeHeight = 0.5;
constexpr double kRidgeFactor = 0.75;
// Ambient and diffuse share of the light, which comes from high above on the upper left; they
// add up to more than 1, so the top of a cushion is a little brighter than its colour.
constexpr double kAmbient = 0.25;
constexpr double kDiffuse = 0.95;
constexpr double kLightX = -1.0;
constexpr double kLightY = -1.0;
constexpr double kLightZ = 10.0;

// The surface of a cushion, per axis: z = a2 * t * t + a1 * t.
struct Surface {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// A parabolic ridge over [lo, hi) of the given height.
void AddRidge(double lo, double hi, double height, double& a1, double& a2) {
    if (hi - lo <= 0) return;
    a1 += 4 * height * (hi + lo) / (hi - lo);
    a2 -= 4 * height / (hi - lo);
}

// The base colour times a light intensity in 1/256 steps (256 = the colour itself).
uint32_t Scale(uint32_t colour, uint32_t intensity) {
    const auto channel = [&](int shift) {
        return std::min<uint32_t>(255, (((colour >> shift) & 0xFF) * intensity + 128) >> 8);
    };
    return 0xFF000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

void ShadeLeaf(const TTreemapRect& r, const Surface& s, uint32_t base, int width,
               std::vector<double>& nx, uint32_t* pixels) {
    const int px0 = TreemapPixelEdge(r.X0);
    const int px1 = TreemapPixelEdge(r.X1);
    const int py0 = TreemapPixelEdge(r.Y0);
    const int py1 = TreemapPixelEdge(r.Y1);
    if (px1 <= px0 || py1 <= py0) return;
    const double length = std::sqrt(kLightX * kLightX + kLightY * kLightY + kLightZ * kLightZ);
    const double lx = kLightX / length;
    const double ly = kLightY / length;
    const double lz = kLightZ / length;
    nx.resize(static_cast<size_t>(px1 - px0));
    for (int x = px0; x < px1; ++x) nx[x - px0] = -(2 * s.x2 * (x + 0.5) + s.x1);
    for (int y = py0; y < py1; ++y) {
        const double ny = -(2 * s.y2 * (y + 0.5) + s.y1);
        uint32_t* row = pixels + static_cast<size_t>(y) * width;
        for (int x = px0; x < px1; ++x) {
            const double n = nx[x - px0];
            const double cosine = (n * lx + ny * ly + lz) / std::sqrt(n * n + ny * ny + 1.0);
            const double light = kAmbient + kDiffuse * std::max(0.0, cosine);
            row[x] = Scale(base, static_cast<uint32_t>(light * 256.0 + 0.5));
        }
    }
}

void FillRect(std::vector<uint32_t>& pixels, int width, int x0, int y0, int x1, int y1,
              uint32_t colour) {
    for (int y = y0; y < y1; ++y) {
        std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width + x0,
                  pixels.begin() + static_cast<std::ptrdiff_t>(y) * width + x1, colour);
    }
}

void Frame(std::vector<uint32_t>& pixels, int width, int x0, int y0, int x1, int y1,
           uint32_t colour) {
    if (x1 <= x0 || y1 <= y0) return;
    FillRect(pixels, width, x0, y0, x1, y0 + 1, colour);
    FillRect(pixels, width, x0, y1 - 1, x1, y1, colour);
    FillRect(pixels, width, x0, y0, x0 + 1, y1, colour);
    FillRect(pixels, width, x1 - 1, y0, x1, y1, colour);
}

}  // namespace

const TTreemapPalette& DefaultTreemapPalette() {
    // Hues far apart from each other and from the green of the share bars, dark enough to
    // stand out against the light page and status area of the skins.
    static const TTreemapPalette palette = [] {
        TTreemapPalette p;
        p.Groups = {
            Rgb(214, 64, 64),   // video: red
            Rgb(64, 116, 220),  // audio: blue
            Rgb(236, 184, 40),  // pictures: amber
            Rgb(150, 86, 200),  // archives: violet
            Rgb(40, 170, 170),  // documents: teal
            Rgb(236, 124, 36),  // programs: orange
            Rgb(222, 84, 170),  // own group: magenta
        };
        p.Other = Rgb(168, 168, 160);
        p.Rest = Rgb(120, 120, 128);
        p.Background = Rgb(255, 255, 255);
        p.OutlineOuter = Rgb(255, 255, 255);
        p.OutlineInner = Rgb(0, 0, 0);
        return p;
    }();
    return palette;
}

uint32_t TreemapBaseColour(const TTreemapPalette& palette, const TTreemapRect& rect) {
    if (rect.Kind != TTreemapKind::File) return palette.Rest;
    if (rect.Group >= 0 && rect.Group < static_cast<int>(palette.Groups.size())) {
        return palette.Groups[static_cast<size_t>(rect.Group)];
    }
    return palette.Other;
}

void ShadeTreemap(const TTreemapLayout& layout, const TTreemapPalette& palette,
                  std::vector<uint32_t>& pixels) {
    const int width = layout.Width;
    const int height = layout.Height;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), palette.Background);
    if (layout.Rects.empty()) return;

    // Parents come first, so one pass sums the ridges from the root down.
    std::vector<Surface> surfaces(layout.Rects.size());
    std::vector<double> heights;
    std::vector<double> nx;
    for (size_t i = 0; i < layout.Rects.size(); ++i) {
        const TTreemapRect& r = layout.Rects[i];
        Surface s;
        if (r.Parent != kNoTreemapRect) s = surfaces[r.Parent];
        if (heights.size() <= r.Depth) {
            heights.resize(r.Depth + 1u);
            for (size_t d = 0; d < heights.size(); ++d) {
                heights[d] = kRidgeHeight * std::pow(kRidgeFactor, static_cast<double>(d));
            }
        }
        AddRidge(r.X0, r.X1, heights[r.Depth], s.x1, s.x2);
        AddRidge(r.Y0, r.Y1, heights[r.Depth], s.y1, s.y2);
        surfaces[i] = s;
        if (r.ChildCount == 0) {
            ShadeLeaf(r, s, TreemapBaseColour(palette, r), width, nx, pixels.data());
        }
    }
}

void OutlineTreemapRects(const TTreemapLayout& layout, const TTreemapPalette& palette,
                         const std::vector<uint32_t>& rects, std::vector<uint32_t>& pixels) {
    if (pixels.size() != static_cast<size_t>(layout.Width) * static_cast<size_t>(layout.Height)) {
        return;
    }
    for (uint32_t index : rects) {
        if (index >= layout.Rects.size()) continue;
        const TTreemapRect& r = layout.Rects[index];
        const int x0 = TreemapPixelEdge(r.X0);
        const int x1 = TreemapPixelEdge(r.X1);
        const int y0 = TreemapPixelEdge(r.Y0);
        const int y1 = TreemapPixelEdge(r.Y1);
        Frame(pixels, layout.Width, x0, y0, x1, y1, palette.OutlineOuter);
        if (x1 - x0 > 2 && y1 - y0 > 2) {
            Frame(pixels, layout.Width, x0 + 1, y0 + 1, x1 - 1, y1 - 1, palette.OutlineInner);
        }
    }
}

std::vector<uint32_t> TreemapRectsOfItems(const TTreemapLayout& layout,
                                          std::vector<uint32_t> items) {
    std::vector<uint32_t> rects;
    if (items.empty()) return rects;
    std::sort(items.begin(), items.end());
    for (size_t i = 0; i < layout.Rects.size(); ++i) {
        const TTreemapRect& r = layout.Rects[i];
        if (r.Kind == TTreemapKind::Rest) continue;
        if (std::binary_search(items.begin(), items.end(), r.Item)) {
            rects.push_back(static_cast<uint32_t>(i));
        }
    }
    return rects;
}

}  // namespace orv::analysis
