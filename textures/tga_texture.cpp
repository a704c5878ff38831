// The TGA reader and the TGA texture slots. The decoder walks the file's
// bytes with a read position that behaves as the file stream it stands for
// (short reads, the bytes left), names each fault with the text of its
// message box, and never reads or writes outside its buffers: short files
// end in a fault, and packets that run past the image are refused before
// their pixels are stored. LoadTGA reads the file whole and shows the
// fault's box.
#include "textures/tga_texture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>

#include "platform/checked.h"
#include "platform/winapi.h"
#include "textures/bmp_texture.h"

std::array<TGATexture, kTGASlotLast + 1> TextureTGA2{};
TGAHeaderRecord TGAHeader;
TGARecord TGA;
TGAFile fTGA;

namespace {

constexpr TGAFault Error(const char* text) { return {text, "ERROR"}; }

// Reading from bytes held in memory at a position that advances as a file's
// would.
struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t& position;

  // Copies up to `n` bytes and returns how many there were.
  std::size_t Read(std::uint8_t* into, std::size_t n) {
    const std::size_t got = std::min(n, Remaining());
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(position), got, into);
    position += got;
    return got;
  }
  std::size_t Remaining() const { return position < bytes.size() ? bytes.size() - position : 0; }
};

void FreeImage(TGATexture& Texture) { std::vector<std::uint8_t>().swap(Texture.ImageData); }

bool IsMipmapFilter(GLint filter) {
  return filter == GL_NEAREST_MIPMAP_NEAREST || filter == GL_NEAREST_MIPMAP_LINEAR ||
         filter == GL_LINEAR_MIPMAP_NEAREST || filter == GL_LINEAR_MIPMAP_LINEAR;
}

enum class Kind { Uncompressed, Compressed };

// The first 12 bytes: which of the two kinds the file is.
std::optional<TGAFault> ReadFileHeader(Reader& in, TGAHeaderRecord& header, Kind& kind) {
  if (in.Read(header.Header.data(), header.Header.size()) < header.Header.size()) {
    return Error("Could not read file header");
  }
  if (header.Header == uTGAcompare) {
    kind = Kind::Uncompressed;
  } else if (header.Header == cTGAcompare) {
    kind = Kind::Compressed;
  } else {
    return TGAFault{"TGA file be type 2 or type 10", "Invalid Image"};
  }
  return std::nullopt;
}

// The steps both kinds begin with: bytes 12..17, the size and depth checks
// and the image size. The image block itself is left to the caller.
std::optional<TGAFault> ReadInfo(Reader& in, TGATexture& Texture, TGARecord& info) {
  if (in.Read(info.Header.data(), info.Header.size()) < info.Header.size()) return Error("Could not read info header");
  Texture.Width = info.Header[1] * 256u + info.Header[0];
  Texture.Height = info.Header[3] * 256u + info.Header[2];
  Texture.Bpp = info.Header[4];
  info.Width = Texture.Width;
  info.Heigh = Texture.Height;
  info.Bpp = Texture.Bpp;
  if (Texture.Width == 0 || Texture.Height == 0 || (Texture.Bpp != 24 && Texture.Bpp != 32)) {
    return Error("Invalid texture information");
  }
  Texture.Typ = Texture.Bpp == 24 ? GL_RGB : GL_RGBA;
  info.BytesPerPixel = info.Bpp / 8;
  // At most 4 x 65535 x 65535 bytes: the 32-bit size cannot overflow.
  info.ImageSize = info.BytesPerPixel * info.Width * info.Heigh;
  return std::nullopt;
}

std::optional<TGAFault> DecodeUncompressed(Reader& in, TGATexture& Texture, TGARecord& info) {
  if (auto fault = ReadInfo(in, Texture, info)) return fault;
  // A file too short for its pixels fails before a block it cannot fill is
  // allocated.
  if (in.Remaining() < info.ImageSize) {
    FreeImage(Texture);
    return Error("Could not read image data");
  }
  try {
    Texture.ImageData.assign(info.ImageSize, 0);
  } catch (const std::bad_alloc&) {
    FreeImage(Texture);
    return Error("Could not allocate memory for image");
  }
  in.Read(Texture.ImageData.data(), info.ImageSize);
  for (std::size_t k = 0; k < static_cast<std::size_t>(info.ImageSize); k += info.BytesPerPixel) {
    std::swap(Texture.ImageData[k], Texture.ImageData[k + 2]);
  }
  return std::nullopt;
}

std::optional<TGAFault> DecodeCompressed(Reader& in, TGATexture& Texture, TGARecord& info) {
  if (auto fault = ReadInfo(in, Texture, info)) return fault;
  const std::uint64_t pixelCount = static_cast<std::uint64_t>(info.Heigh) * info.Width;
  std::uint64_t currentPixel = 0;
  const std::size_t bpp = info.BytesPerPixel;
  // The image grows as pixels are stored, so a short or lying file never
  // costs more memory than its packets describe; when the last pixel is
  // stored it is the full ImageSize block.
  FreeImage(Texture);
  std::array<std::uint8_t, 4> colorBuffer{};

  auto store = [&]() {
    if (currentPixel == pixelCount) return false;
    Texture.ImageData.push_back(colorBuffer[2]);
    Texture.ImageData.push_back(colorBuffer[1]);
    Texture.ImageData.push_back(colorBuffer[0]);
    if (bpp == 4) Texture.ImageData.push_back(colorBuffer[3]);
    ++currentPixel;
    return true;
  };
  auto fail = [&](const char* text) {
    FreeImage(Texture);
    return Error(text);
  };

  while (currentPixel < pixelCount) try {
    std::uint8_t header = 0;
    if (in.Read(&header, 1) < 1) return fail("Could not read RLE header");
    if (header < 128) {
      for (int i = 0; i <= header; ++i) {
        if (in.Read(colorBuffer.data(), bpp) < bpp) return fail("Could not read image data");
        if (!store()) return fail("Too many pixels read");
      }
    } else {
      if (in.Read(colorBuffer.data(), bpp) < bpp) return fail("Could not read from file");
      for (int i = 0; i < header - 127; ++i) {
        if (!store()) return fail("Too many pixels read");
      }
    }
  } catch (const std::bad_alloc&) {
    return fail("Could not allocate memory for image");
  }
  return std::nullopt;
}

void Show(const TGAFault& fault) { MessageBoxA(nullptr, fault.Text, fault.Caption, MB_OK); }

// Shows the fault, if any; true when there was none.
bool Reported(const std::optional<TGAFault>& fault) {
  if (fault) Show(*fault);
  return !fault;
}

void CloseTGA() { fTGA = TGAFile{}; }

// Reads a whole regular file. False when it cannot be opened or is not a
// regular file (a folder opens on Linux but has no bytes to read); a fault
// of the device while reading stops the program.
bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      RunError(Fault::IOError, "TGA read");
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return true;
}

Reader FileReader() { return Reader{fTGA.Bytes, fTGA.Position}; }

// Whether the driver takes an image of this size. Only images with a side
// beyond what every GL takes ask the driver.
bool FitsGL(const TGATexture& texture) {
  if (texture.Width <= kTGASideAlwaysTaken && texture.Height <= kTGASideAlwaysTaken) return true;
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  return limit > 0 && texture.Width <= static_cast<std::uint32_t>(limit) &&
         texture.Height <= static_cast<std::uint32_t>(limit);
}

}  // namespace

std::optional<TGAFault> DecodeTGA(std::span<const std::uint8_t> File, TGATexture& Texture) {
  std::size_t position = 0;
  Reader in{File, position};
  TGAHeaderRecord header;
  TGARecord info;
  Kind kind{};
  if (auto fault = ReadFileHeader(in, header, kind)) return fault;
  return kind == Kind::Uncompressed ? DecodeUncompressed(in, Texture, info) : DecodeCompressed(in, Texture, info);
}

bool LoadTGA(TGATexture& Texture, const char* Filename) {
  CloseTGA();
  if (!ReadWholeFile(Filename, fTGA.Bytes)) {
    CloseTGA();
    Show(Error("Could not open texture file"));
    return false;
  }
  Reader in = FileReader();
  Kind kind{};
  const bool ok = Reported(ReadFileHeader(in, TGAHeader, kind)) &&
                  (kind == Kind::Uncompressed ? LoadUncompressedTGA(Texture, Filename)
                                              : LoadCompressedTGA(Texture, Filename));
  CloseTGA();
  return ok;
}

bool LoadUncompressedTGA(TGATexture& Texture, const char* /*Filename*/) {
  Reader in = FileReader();
  return Reported(DecodeUncompressed(in, Texture, TGA));
}

bool LoadCompressedTGA(TGATexture& Texture, const char* /*Filename*/) {
  Reader in = FileReader();
  return Reported(DecodeCompressed(in, Texture, TGA));
}

void TextureLoadTGAID(const char* TGAFile, std::int32_t Num) {
  std::error_code ec;
  if (!std::filesystem::exists(TGAFile, ec)) return;
  TGATexture& texture = TextureTGA2[CheckIndex(Num, 0, kTGASlotLast, "TGA texture slot")];
  if (!LoadTGA(texture, TGAFile)) return;
  if (!FitsGL(texture)) {
    Show(Error("Invalid texture information"));
    FreeImage(texture);
    return;
  }

  // Rows are tightly packed. GL reads rows aligned to 4 bytes (the unpack
  // alignment in force), so 24-bit rows whose byte count is not a multiple
  // of 4 are handed over padded rather than letting GL read past the data.
  const std::size_t rowBytes = static_cast<std::size_t>(texture.Width) * (texture.Bpp / 8);
  const std::size_t stride = (rowBytes + 3) / 4 * 4;
  std::vector<std::uint8_t> padded;
  const std::uint8_t* pixels = texture.ImageData.data();
  if (stride != rowBytes) {
    padded.assign(stride * texture.Height, 0);
    for (std::size_t row = 0; row < texture.Height; ++row) {
      std::copy_n(texture.ImageData.begin() + static_cast<std::ptrdiff_t>(row * rowBytes), rowBytes,
                  padded.begin() + static_cast<std::ptrdiff_t>(row * stride));
    }
    pixels = padded.data();
  }

  const auto width = static_cast<GLsizei>(texture.Width);
  const auto height = static_cast<GLsizei>(texture.Height);
  const auto components = static_cast<GLint>(texture.Bpp / 8);
  glEnable(GL_TEXTURE_2D);
  glGenTextures(1, &texture.TexID);
  glBindTexture(GL_TEXTURE_2D, texture.TexID);
  glTexImage2D(GL_TEXTURE_2D, 0, components, width, height, 0, texture.Typ, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_Min_Filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_Mag_Filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (IsMipmapFilter(GL_Min_Filter)) {
    gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, texture.Typ, GL_UNSIGNED_BYTE, pixels);
  }
  FreeImage(texture);
}

void TextureTGASelectID(std::int32_t Num) {
  glBindTexture(GL_TEXTURE_2D, TextureTGA2[CheckIndex(Num, 0, kTGASlotLast, "TGA texture slot")].TexID);
}

void ResetTGATextureSlots() {
  for (TGATexture& t : TextureTGA2) t = TGATexture{};
  TGAHeader = TGAHeaderRecord{};
  TGA = TGARecord{};
  CloseTGA();
}
