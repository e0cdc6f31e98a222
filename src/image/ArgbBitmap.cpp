/*
 * Manages the bitmap's pixel storage: a refused or unaffordable size yields false and leaves an
 * empty bitmap.
 */
#include "image/ArgbBitmap.h"

#include <new>

namespace orv::skin {

bool ArgbBitmap::SetSize(int32_t w, int32_t h) {
    Clear();
    // The product is formed in 64 bits, so 65536 x 65536 is refused and does not overflow.
    if (w < 0 || h < 0 || int64_t{w} * int64_t{h} > kMaxPixels) return false;
    try {
        pixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0u);
    } catch (const std::bad_alloc&) {
        return false;
    }
    width_ = w;
    height_ = h;
    return true;
}

void ArgbBitmap::Clear() {
    // Swapping with an empty vector also releases the capacity, which clear() would keep.
    std::vector<uint32_t>().swap(pixels_);
    width_ = 0;
    height_ = 0;
}

}  // namespace orv::skin
