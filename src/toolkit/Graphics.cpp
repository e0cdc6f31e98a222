/*
 * Implements the toolkit's font, picture and image-list values. Each TFont setter fires OnChange
 * only for a real change, and point sizes convert to pixel heights at kPixelsPerInch. Every
 * picture assignment bumps Version and fires OnChange; PNG loading decodes into an ARGB bitmap and
 * copies it into a straight RGBA image.
 */
#include "toolkit/Graphics.h"

#include "image/ArgbBitmap.h"
#include "image/FileBytes.h"
#include "image/PngCodec.h"
#include "platform/Files.h"

namespace orv::toolkit {

void TFont::SetHeight(int h) {
    if (h == height_) return;
    height_ = h;
    Changed();
}

int TFont::Size() const {
    // Rounded as MulDiv does, so that Size of SetSize(n) is n again.
    const int h = height_ < 0 ? -height_ : height_;
    // For a height of -11: (11 x 72 + 48) / 96 = 840 / 96 = 8 points, and the sign flips back, so
    // a negative height gives positive points.
    const int size = (h * 72 + kPixelsPerInch / 2) / kPixelsPerInch;
    return height_ < 0 ? size : -size;
}

void TFont::SetSize(int points) {
    const int p = points < 0 ? -points : points;
    // For 8 points: (8 x 96 + 36) / 72 = 804 / 72 = 11, stored as -11, the character height in
    // pixels.
    const int h = (p * kPixelsPerInch + 36) / 72;
    SetHeight(points < 0 ? h : -h);
}

void TFont::SetName(std::u16string_view name) {
    if (name == name_) return;
    name_.assign(name);
    Changed();
}

void TFont::SetColor(TColor c) {
    if (c == color_) return;
    color_ = c;
    Changed();
}

void TFont::SetStyle(uint8_t s) {
    if (s == style_) return;
    style_ = s;
    Changed();
}

void TFont::Assign(const TFont& other) {
    // Equal fonts fire no OnChange; any difference copies all four fields and fires once.
    if (other == *this) return;
    height_ = other.height_;
    name_ = other.name_;
    color_ = other.color_;
    style_ = other.style_;
    Changed();
}

void TPicture::Assign(const skin::TPngImage& image) {
    // Assigning the picture's own image skips the copy, but the version still changes and OnChange
    // still fires.
    if (&image != &image_) image_ = image;
    ++version_;
    if (OnChange) OnChange();
}

void TPicture::Clear() {
    // Goes through Assign, so clearing also bumps the version and notifies.
    Assign(skin::TPngImage(0, 0));
}

bool TPicture::LoadFromPngFile(std::u16string_view path) {
    std::vector<uint8_t> bytes;
    // Files over kMaxPictureFileBytes, unreadable files and bad PNGs all return false before
    // anything is assigned.
    if (!skin::ReadFileBytes(path, bytes, platform::kMaxPictureFileBytes)) return false;
    skin::ArgbBitmap bitmap;
    if (!skin::DecodePng(bytes, bitmap)) return false;
    skin::TPngImage image(bitmap.Width(), bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint32_t c = bitmap.Pixel(x, y);
            image.SetPixel(x, y,
                           skin::Rgba{static_cast<uint8_t>(skin::RedOf(c)),
                                      static_cast<uint8_t>(skin::GreenOf(c)),
                                      static_cast<uint8_t>(skin::BlueOf(c)),
                                      static_cast<uint8_t>(skin::AlphaOf(c))});
        }
    }
    Assign(image);
    return true;
}

void TPngImageList::Add(const skin::TPngImage& image) {
    // A new empty picture is added first and then filled, so the list grows by exactly one entry
    // per call.
    images_.emplace_back();
    images_.back().Assign(image);
}

const TPicture* TPngImageList::Item(int index) const {
    // Null for any index outside 0 to Count() - 1.
    if (index < 0 || index >= Count()) return nullptr;
    return &images_[static_cast<size_t>(index)];
}

}  // namespace orv::toolkit
