#pragma once
// The two things the stripe skinner fills: an image list and a picture. The toolkit's image lists
// and pictures implement them, so the toolkit needs only the picture layer, not the skins.
#include <cstdint>

#include "image/PngImage.h"

namespace orv::skin {

// A PNG image list of the toolkit, as far as the skinner fills it.
class TStripeImageList {
  public:
    virtual ~TStripeImageList() = default;
    // The list's image width: cells are cut at this size.
    virtual int32_t Width() const = 0;
    virtual int32_t Count() const = 0;
    // Appends a copy of the image as the last entry.
    virtual void Add(const TPngImage& image) = 0;
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
};

// A picture of the toolkit that takes a copy of an image.
class TStripePicture {
  public:
    virtual ~TStripePicture() = default;
    virtual void Assign(const TPngImage& image) = 0;
};

}  // namespace orv::skin
