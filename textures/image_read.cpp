// Reading species pictures. PNG goes through libpng's simplified API, whose
// errors are caught inside libpng (no longjmp crosses a C++ frame); BMP
// through the platform layer's decoder and TGA through the TGA reader, both
// then turned into RGBA rows from the top down. Each format's sizes are read
// from its header and checked against the bounds before a decoder is asked
// for the pixels, so a hostile header costs no image memory.
#include "textures/image_read.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/bmp_decode.h"
#include "textures/tga_texture.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

std::string SizeText(std::uint64_t width, std::uint64_t height) {
  return std::to_string(width) + " × " + std::to_string(height) + " pixels";
}

// Why an image of this size is not read, or "" when it is within bounds.
std::string CheckBounds(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return SizeText(width, height) + " is an empty image";
  constexpr auto side = static_cast<std::uint64_t>(kMaxImageSide);
  if (width > side || height > side) {
    return SizeText(width, height) + " is larger than " + std::to_string(side) + " on a side";
  }
  if (width * height > static_cast<std::uint64_t>(kMaxImagePixels)) {
    return SizeText(width, height) + " is more than " + std::to_string(kMaxImagePixels) + " pixels";
  }
  return {};
}

std::string CheckFileSize(std::uint64_t size) {
  if (size <= kMaxImageFileBytes) return {};
  return "file of " + std::to_string(size) + " bytes is larger than " + std::to_string(kMaxImageFileBytes) + " bytes";
}

std::uint16_t U16(Bytes b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

std::uint32_t U32(Bytes b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// ---- PNG ------------------------------------------------------------------

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Deflate expands at most 1032 times (a run of 258 bytes from two bits), so
// a file's compressed image data can describe no more than this many bytes
// of pixels per byte of file.
constexpr std::uint64_t kDeflateMostPerByte = 1032;

// Frees what libpng holds for the image, whatever way decoding ends.
struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

// Reads the pixels of an image whose header has been read into `rgba` as
// 8-bit RGBA, top row first; "" or libpng's message.
std::string FinishPng(png_image& image, std::vector<std::uint8_t>& rgba) {
  // Sixteen-bit samples without gamma information are taken as sRGB, as
  // eight-bit ones are, so that they are only narrowed to eight bits.
  image.format = PNG_FORMAT_RGBA;
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) return image.message;
  return {};
}

// Some builds of libpng 1.6 (Debian 12's, since a fix to the row buffer of
// interlaced 16-bit images) turn Adam7 images of 16-bit samples into 8-bit
// rows that repeat their neighbours' pixels. This 3 × 3 grey image, samples
// 0, 1, ... 8 times 257, tells whether the libpng in use reads them right.
constexpr std::array<std::uint8_t, 85> kInterlaced16Probe = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x10, 0x00, 0x00, 0x00, 0x01, 0x54, 0xD4, 0x06, 0xB6, 0x00,
    0x00, 0x00, 0x1C, 0x49, 0x44, 0x41, 0x54, 0x08, 0x99, 0x05, 0xC1, 0x81, 0x0D, 0x00, 0x00, 0x0C, 0x83,
    0x20, 0x75, 0x49, 0xFF, 0x3F, 0x79, 0x00, 0x50, 0x6E, 0x85, 0xB6, 0x79, 0xA7, 0xFA, 0x02, 0x3B, 0x00,
    0x31, 0xAE, 0x6B, 0xEF, 0x07, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

bool ReadsInterlaced16Right() {
  PngImage png;
  if (png_image_begin_read_from_memory(&png.image, kInterlaced16Probe.data(), kInterlaced16Probe.size()) == 0) {
    return false;
  }
  std::vector<std::uint8_t> rgba;
  if (!FinishPng(png.image, rgba).empty() || rgba.size() != 9 * 4) return false;
  for (std::size_t i = 0; i < 9; ++i) {
    if (rgba[i * 4] != i || rgba[i * 4 + 1] != i || rgba[i * 4 + 2] != i || rgba[i * 4 + 3] != 255) return false;
  }
  return true;
}

std::string DecodePng(Bytes bytes, RgbaImage& out) {
  PngImage png;
  png_image& image = png.image;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    return std::string("PNG: ") + image.message;
  }
  if (std::string reason = CheckBounds(image.width, image.height); !reason.empty()) return "PNG: " + reason;

  // libpng reads the header chunk first and refuses a file that does not
  // begin with it, so its fields sit at fixed places.
  const unsigned bitDepth = bytes[24];
  const unsigned colourType = bytes[25];
  const bool interlaced = bytes[28] != 0;
  // The pixels' bits alone, before filtering and interlacing add theirs,
  // must fit in what the file's bytes can inflate to.
  const unsigned channels = std::array<unsigned, 7>{1, 0, 3, 1, 2, 0, 4}[std::min(colourType, 6u)];
  const std::uint64_t pixelBytes =
      (static_cast<std::uint64_t>(image.width) * image.height * channels * bitDepth + 7) / 8;
  if (pixelBytes > kDeflateMostPerByte * bytes.size()) {
    return "PNG: " + SizeText(image.width, image.height) + " cannot come from a file of " +
           std::to_string(bytes.size()) + " bytes";
  }
  if (bitDepth == 16 && interlaced) {
    static const bool readsRight = ReadsInterlaced16Right();
    if (!readsRight) {
      return "PNG: interlaced 16-bit images are misread by this libpng; save it without interlacing or with "
             "8-bit samples";
    }
  }

  RgbaImage decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  if (std::string reason = FinishPng(image, decoded.rgba); !reason.empty()) return "PNG: " + reason;
  out = std::move(decoded);
  return {};
}

// ---- BMP ------------------------------------------------------------------

// The size a BMP header claims, when the file is long enough to hold it and
// the size is one the decoder could take (a positive width, a height of
// either sign).
std::optional<std::pair<std::uint64_t, std::uint64_t>> BmpSize(Bytes bytes) {
  constexpr std::size_t info = 14;
  if (bytes.size() < info + 12) return std::nullopt;
  if (U32(bytes, info) == 12) return std::pair<std::uint64_t, std::uint64_t>{U16(bytes, 18), U16(bytes, 20)};
  const auto width = static_cast<std::int32_t>(U32(bytes, 18));
  const auto height = static_cast<std::int64_t>(static_cast<std::int32_t>(U32(bytes, 22)));
  if (width <= 0 || height == 0) return std::nullopt;
  return std::pair<std::uint64_t, std::uint64_t>{static_cast<std::uint64_t>(width),
                                                 static_cast<std::uint64_t>(height < 0 ? -height : height)};
}

// One channel of a 16- or 32-bit pixel, widened or narrowed to 8 bits.
std::uint8_t MaskedChannel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint64_t most = mask >> shift;
  const std::uint64_t value = (pixel & mask) >> shift;
  return static_cast<std::uint8_t>((value * 255 + most / 2) / most);
}

// Turns the decoder's rows (file order, padded, palette indices or packed
// channels) into RGBA from the top down.
RgbaImage BmpToRgba(const DecodedDib& dib) {
  RgbaImage image(dib.width, dib.height);
  // Plain 32-bit pixels keep their fourth byte for alpha, which many
  // writers fill; those that leave it reserved write zeros throughout, and
  // their images are opaque.
  const bool plain32 = dib.bitCount == 32 && dib.alphaMask == 0 && dib.redMask == 0x00FF0000 &&
                       dib.greenMask == 0x0000FF00 && dib.blueMask == 0x000000FF;
  bool fourthByteUsed = false;
  for (int i = 0; i < dib.height; ++i) {
    const std::uint8_t* row = dib.bits.data() + static_cast<std::size_t>(i) * dib.stride;
    const int y = dib.topDown ? i : dib.height - 1 - i;
    for (int x = 0; x < dib.width; ++x) {
      std::uint8_t* p = image.At(x, y);
      p[3] = 255;
      const auto ux = static_cast<std::size_t>(x);
      switch (dib.bitCount) {
        case 1:
        case 4:
        case 8: {
          const std::size_t bit = ux * dib.bitCount;
          const unsigned index = (row[bit / 8] >> (8 - dib.bitCount - bit % 8)) & ((1u << dib.bitCount) - 1);
          const DibColor& c = dib.colors[index];
          p[0] = c.red;
          p[1] = c.green;
          p[2] = c.blue;
          break;
        }
        case 24:
          p[0] = row[ux * 3 + 2];
          p[1] = row[ux * 3 + 1];
          p[2] = row[ux * 3];
          break;
        default: {  // 16 or 32 bits through the channel masks
          const Bytes rowBytes(row, dib.stride);
          const std::uint32_t pixel = dib.bitCount == 16 ? U16(rowBytes, ux * 2) : U32(rowBytes, ux * 4);
          p[0] = MaskedChannel(pixel, dib.redMask);
          p[1] = MaskedChannel(pixel, dib.greenMask);
          p[2] = MaskedChannel(pixel, dib.blueMask);
          if (dib.alphaMask != 0) p[3] = MaskedChannel(pixel, dib.alphaMask);
          if (plain32) {
            p[3] = static_cast<std::uint8_t>(pixel >> 24);
            fourthByteUsed = fourthByteUsed || p[3] != 0;
          }
          break;
        }
      }
    }
  }
  if (plain32 && !fourthByteUsed) {
    for (std::size_t k = 3; k < image.rgba.size(); k += 4) image.rgba[k] = 255;
  }
  return image;
}

std::string DecodeBmp(Bytes bytes, RgbaImage& out) {
  // The decoder allocates the image as soon as the file can fill it; the
  // bounds are checked first.
  if (const auto size = BmpSize(bytes)) {
    if (std::string reason = CheckBounds(size->first, size->second); !reason.empty()) return "BMP: " + reason;
  }
  DecodedDib dib;
  if (!DecodeBMP(bytes, dib)) return "BMP: truncated, malformed or of a kind not read";
  out = BmpToRgba(dib);
  return {};
}

// ---- TGA ------------------------------------------------------------------

constexpr std::size_t kTgaHeader = 18;
constexpr std::uint8_t kTgaRightToLeft = 0x10;  // descriptor bit 4
constexpr std::uint8_t kTgaTopFirst = 0x20;     // descriptor bit 5

bool LooksLikeTga(Bytes bytes) { return bytes.size() >= 3 && bytes[1] <= 1 && (bytes[2] == 2 || bytes[2] == 10); }

std::string DecodeTga(Bytes bytes, RgbaImage& out) {
  if (bytes.size() < kTgaHeader) return "TGA: file ends inside its header";
  if (!std::equal(uTGAcompare.begin(), uTGAcompare.end(), bytes.begin()) &&
      !std::equal(cTGAcompare.begin(), cTGAcompare.end(), bytes.begin())) {
    return "TGA: only files without an image ID, colour map or origin offset are read";
  }
  const std::uint16_t width = U16(bytes, 12);
  const std::uint16_t height = U16(bytes, 14);
  const std::uint8_t depth = bytes[16];
  const std::uint8_t descriptor = bytes[17];
  if (std::string reason = CheckBounds(width, height); !reason.empty()) return "TGA: " + reason;
  if (depth != 24 && depth != 32) return "TGA: " + std::to_string(depth) + " bits per pixel is not read (24 or 32)";

  TGATexture tga;
  if (const auto fault = DecodeTGA(bytes, tga)) {
    std::string text = fault->Text;
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return "TGA: " + text;
  }
  RgbaImage image(width, height);
  const std::size_t bytesPerPixel = depth / 8;
  for (int i = 0; i < height; ++i) {
    const int y = (descriptor & kTgaTopFirst) != 0 ? i : height - 1 - i;
    for (int k = 0; k < width; ++k) {
      const int x = (descriptor & kTgaRightToLeft) != 0 ? width - 1 - k : k;
      const std::uint8_t* from = &tga.ImageData[(static_cast<std::size_t>(i) * width + k) * bytesPerPixel];
      std::uint8_t* p = image.At(x, y);
      p[0] = from[0];
      p[1] = from[1];
      p[2] = from[2];
      p[3] = bytesPerPixel == 4 ? from[3] : 255;
    }
  }
  out = std::move(image);
  return {};
}

// ---- Files ----------------------------------------------------------------

std::string ErrnoText(int error) { return std::generic_category().message(error); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads a whole regular file of at most kMaxImageFileBytes; the reason it
// could not, or "".
std::string ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  // Not blocking on open keeps a named pipe from holding the reader up; it
  // is refused below as not a regular file.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return "cannot read: " + ErrnoText(errno);
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return "cannot read: " + ErrnoText(errno);
  if (S_ISDIR(st.st_mode)) return "cannot read: " + ErrnoText(EISDIR);
  if (!S_ISREG(st.st_mode)) return "cannot read: not a regular file";
  if (std::string reason = CheckFileSize(static_cast<std::uint64_t>(st.st_size)); !reason.empty()) return reason;

  // The size is read again as the file is: it may change in between.
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::array<std::uint8_t, 65536> chunk{};
  for (;;) {
    const ssize_t n = ::read(file.get(), chunk.data(), chunk.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return "cannot read: " + ErrnoText(errno);
    }
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    if (std::string reason = CheckFileSize(bytes.size()); !reason.empty()) return reason;
  }
  return {};
}

}  // namespace

std::string DecodeImage(std::span<const std::uint8_t> bytes, RgbaImage& out) {
  if (bytes.empty()) return "empty file";
  if (std::string reason = CheckFileSize(bytes.size()); !reason.empty()) return reason;
  try {
    if (bytes.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
      return DecodePng(bytes, out);
    }
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, out);
    if (LooksLikeTga(bytes)) return DecodeTga(bytes, out);
  } catch (const std::bad_alloc&) {
    return "out of memory";
  }
  return "not a PNG, BMP or TGA image";
}

std::string ReadImageFile(const std::string& path, RgbaImage& out) {
  std::vector<std::uint8_t> bytes;
  std::string reason = ReadWholeFile(path, bytes);
  if (reason.empty()) reason = DecodeImage(bytes, out);
  return reason.empty() ? reason : path + ": " + reason;
}
