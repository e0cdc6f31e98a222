#pragma once
// Cushion shading of a treemap layout into a 32-bit ARGB buffer (0xAARRGGBB, rows top to
// bottom, which is also the memory order of a 32-bit top-down device-independent bitmap).
//
// Every rectangle is lit like a raised cushion; each folder adds a ridge of its own that its
// contents sit on, a little lower per level, so the nesting shows as shading without lines.
#include <array>
#include <cstdint>
#include <vector>

#include "analysis/Treemap.h"

namespace orv::analysis {

struct TTreemapPalette {
    // The file-format groups in row order: video, audio, pictures, archives, documents,
    // programs, own group.
    std::array<uint32_t, 7> Groups{};
    uint32_t Other = 0;       // files of no group
    uint32_t Rest = 0;        // merged small entries
    uint32_t Background = 0;  // where there is no rectangle
    // The selection frame: a light outer ring and a dark inner ring, visible on every hue.
    uint32_t OutlineOuter = 0;
    uint32_t OutlineInner = 0;
};

const TTreemapPalette& DefaultTreemapPalette();

// The base colour of a leaf rectangle before shading.
uint32_t TreemapBaseColour(const TTreemapPalette& palette, const TTreemapRect& rect);

// Shades the layout into pixels, resized to Width x Height of the layout.
void ShadeTreemap(const TTreemapLayout& layout, const TTreemapPalette& palette,
                  std::vector<uint32_t>& pixels);

// Frames the rectangles (indexes into layout.Rects) in pixels shaded from that layout.
void OutlineTreemapRects(const TTreemapLayout& layout, const TTreemapPalette& palette,
                         const std::vector<uint32_t>& rects, std::vector<uint32_t>& pixels);

// The rectangles of the items (file and folder rectangles; merged entries have none).
std::vector<uint32_t> TreemapRectsOfItems(const TTreemapLayout& layout,
                                          std::vector<uint32_t> items);

}  // namespace orv::analysis
