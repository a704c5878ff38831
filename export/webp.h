// WebP images for the compact glTF files (EXT_texture_webp): lossy colour
// with the alpha kept exactly, so the cut-out leaves keep their edges.
#pragma once

#include <cstdint>
#include <vector>

#include "textures/image_write.h"

// Colour quality of the lossy encoding (0..100). At 90 the garden's
// textures differ from theirs by 0.7 to 1.9 of 255 per channel on average
// (3.4 for the grass's noise) at a sixth of the PNG's size.
inline constexpr float kWebPQuality = 90;

// The image as a WebP file; an image whose pixels are all opaque has no
// alpha channel. Throws std::bad_alloc when libwebp cannot encode it.
std::vector<std::uint8_t> EncodeWebP(const RgbaImage& image, float quality = kWebPQuality);
