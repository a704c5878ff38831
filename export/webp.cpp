#include "export/webp.h"

#include <webp/encode.h>

#include <new>

std::vector<std::uint8_t> EncodeWebP(const RgbaImage& image, float quality) {
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, quality) || !WebPPictureInit(&picture)) throw std::bad_alloc();
  // Effort 5: the garden's textures in 0.3 s. Effort 6 saves another 1.5 %
  // and takes 10 s, most of it on the lossless alpha of the large leaves.
  config.method = 5;
  config.alpha_quality = 100;  // alpha without loss: the alpha test cuts the leaves at 0.4
  // Keep the colour under transparent texels: linear filtering blends it
  // into the cut-out edges, as it does in the garden.
  config.exact = 1;
  picture.use_argb = 1;
  picture.width = image.width;
  picture.height = image.height;
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool ok = WebPPictureImportRGBA(&picture, image.rgba.data(), image.width * 4) && WebPEncode(&config, &picture);
  WebPPictureFree(&picture);
  std::vector<std::uint8_t> out;
  if (ok) out.assign(writer.mem, writer.mem + writer.size);
  WebPMemoryWriterClear(&writer);
  if (!ok) throw std::bad_alloc();
  return out;
}
