// make_icons: the application icon, a picture of the garden's fig tree. The
// tree is rendered alone as garden_snapshot --plant renders it (on the
// system's GL, no window), large; the sky becomes transparent, the picture
// is cropped to the tree and scaled down by averaging, for each size asked.
//
// Usage: make_icons TEXTURE_DIR OUTPUT_FOLDER SIZE...   (writes garden-SIZE.png)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "export/snapshot.h"
#include "textures/image_write.h"

namespace {

constexpr int kRender = 2048;        // side of the rendered picture
constexpr double kMargin = 0.04;     // free border around the tree, of the icon's side

bool Sky(const std::uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

// The smallest square around every pixel that is not sky, with the margin.
struct Square {
  int x = 0, y = 0, side = 0;
};

Square Around(const RgbaImage& image) {
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (!Sky(image.At(x, y))) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  const int content = std::max(x1 - x0 + 1, y1 - y0 + 1);
  const int side = static_cast<int>(content / (1 - 2 * kMargin)) + 1;
  return {(x0 + x1 + 1) / 2 - side / 2, (y0 + y1 + 1) / 2 - side / 2, side};
}

// Each icon pixel averages the square of picture pixels it covers, the sky
// counting as transparent: colours are weighted by their opacity.
RgbaImage Icon(const RgbaImage& picture, const Square& s, int size) {
  RgbaImage icon(size, size);
  for (int v = 0; v < size; ++v)
    for (int u = 0; u < size; ++u) {
      const int xa = s.x + u * s.side / size, xb = s.x + (u + 1) * s.side / size;
      const int ya = s.y + v * s.side / size, yb = s.y + (v + 1) * s.side / size;
      double r = 0, g = 0, b = 0, a = 0, n = 0;
      for (int y = ya; y < std::max(yb, ya + 1); ++y)
        for (int x = xa; x < std::max(xb, xa + 1); ++x) {
          ++n;
          if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
          const std::uint8_t* p = picture.At(x, y);
          if (Sky(p)) continue;
          r += p[0];
          g += p[1];
          b += p[2];
          a += 1;
        }
      std::uint8_t* q = icon.At(u, v);
      if (a > 0) {
        q[0] = static_cast<std::uint8_t>(r / a + 0.5);
        q[1] = static_cast<std::uint8_t>(g / a + 0.5);
        q[2] = static_cast<std::uint8_t>(b / a + 0.5);
      }
      q[3] = static_cast<std::uint8_t>(255 * a / n + 0.5);
    }
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_icons TEXTURE_DIR OUTPUT_FOLDER SIZE...\n");
    return 2;
  }
  SnapshotRequest request;
  request.width = request.height = kRender;
  request.plant = "Fico";
  request.textureDir = argv[1];
  RgbaImage picture;
  if (std::string e = RenderSnapshot(request, picture); !e.empty()) {
    std::fprintf(stderr, "make_icons: %s\n", e.c_str());
    return 1;
  }
  const Square square = Around(picture);
  if (square.side == 0) {
    std::fprintf(stderr, "make_icons: the tree was not drawn\n");
    return 1;
  }
  std::filesystem::create_directories(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "make_icons: icon size %s is not 16..1024\n", argv[i]);
      return 2;
    }
    const std::string path = (std::filesystem::path(argv[2]) / ("garden-" + std::to_string(size) + ".png")).string();
    if (!WriteBytes(path, EncodePNG(Icon(picture, square, size)))) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
