// Leaf pictures through the seasons: the colour a leaf picture is painted
// in, and the picture moved to another colour with its detail kept.
#pragma once

#include <array>
#include <string>

#include "textures/image_write.h"

// The alpha a leaf texel needs to be drawn (the leaves' alpha test passes
// above 0.4).
inline constexpr int kLeafAlphaCutoff = 102;

// The average colour of the texels that are drawn (alpha above the
// cut-off), linear 0..1; of every texel when none is.
std::array<float, 3> LeafMeanColour(const RgbaImage& image);

// `image` with its average colour moved to `target`: every channel of every
// texel scaled by the same factor (softened near black so that a channel a
// texel lacks can still come up), alpha kept. A target equal to the
// image's own average gives the image back.
RgbaImage RecolourLeaves(const RgbaImage& image, const std::array<float, 3>& target);

// The name a recoloured picture is loaded under: the source's path and the
// colour ("/x/fico01.tga#d9b233").
std::string RecolouredName(const std::string& path, const std::array<float, 3>& colour);
