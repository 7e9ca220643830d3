#pragma once

#include "platform/core/RefCounted.h"
#include "platform/display/BitmapData.h"

namespace platform {

// The one CPU resampler of images: a new transparent bitmap of width by height (truncated)
// holding the source scaled by width / source width and height / source height. With
// smoothing, an axis that shrinks averages every source pixel an output pixel covers, in
// proportion to the part it covers (area average); an axis that grows blends the two
// nearest source pixels (bilinear: the pixels BitmapData::draw gives through the same scale
// with smoothing). Without smoothing each output pixel is its nearest source pixel. Colours
// are mixed premultiplied, so clear pixels add no colour. A size that is not finite or below
// 1, or an empty source, gives a clear bitmap of the truncated size (none below 0).
Ref<BitmapData> scaleBitmap(const BitmapData& source, Float width, Float height, bool smooth);
// As scaleBitmap, with the smooth rows mixed in `bands` bands of rows on as many threads
// (scaleBitmap picks the count by size: large images use up to four). The pixels never depend
// on the count.
Ref<BitmapData> scaleBitmapInBands(const BitmapData& source, Float width, Float height, bool smooth,
                                   Int bands);

}  // namespace platform
