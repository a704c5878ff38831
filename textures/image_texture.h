// GL textures from decoded pictures (textures/image_read.h): one call makes
// a texture of an RGBA image with the filters and wrapping every loaded
// texture gets, rows turned so that t = 0 is the bottom of the picture, as
// the plants' texture coordinates expect.
#pragma once

#include "render/gl.h"
#include "textures/image_write.h"

// Makes a texture of `image` and leaves it bound, with GL_TEXTURE_2D
// enabled: the image goes up as GL_RGBA at its own size (sides that are not
// powers of two included), bottom row first, with GL_Min_Filter and
// GL_Mag_Filter (textures/bmp_texture.h), GL_REPEAT on both axes and the
// mipmap chain through gluBuild2DMipmaps when the min filter uses one (GLU
// then scales an image whose sides are not powers of two to the nearest
// ones, its base level included). Returns the texture's name, or
// 0 without a GL call for an image with no pixels or pixels that do not
// match its size.
GLuint UploadImageTexture(const RgbaImage& image);
