// The TGA texture reader: true-colour TGA files, uncompressed (type 2) or
// run-length encoded (type 10), 24 or 32 bits, read into a second table of
// texture slots. Every fault found in a file is shown in a message box and
// leaves the slot's texture as it was.
//
// Decoding is a pure function of the file's bytes (DecodeTGA), which names
// the fault it found; LoadTGA reads the file and shows that fault's box.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "render/gl.h"

inline constexpr std::int32_t kTGASlotLast = 200;

// One TGA slot. ImageData holds the decoded pixels (R, G, B (, A), rows in
// file order) only between reading and upload; it is empty afterwards.
struct TGATexture {
  std::vector<std::uint8_t> ImageData;
  std::uint32_t Bpp = 0;     // 24 or 32
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint32_t TexID = 0;   // GL texture name, 0 until a load succeeded
  std::uint32_t Typ = 0;     // GL_RGB or GL_RGBA
};

// The first 12 bytes of the file being read.
struct TGAHeaderRecord {
  std::array<std::uint8_t, 12> Header{};
};

// Working record of the reader: file bytes 12..17 and the derived sizes.
struct TGARecord {
  std::array<std::uint8_t, 6> Header{};
  std::uint32_t BytesPerPixel = 0;
  std::uint32_t ImageSize = 0;
  std::uint32_t Typ = 0;  // not written by the readers
  std::uint32_t Heigh = 0;
  std::uint32_t Width = 0;
  std::uint32_t Bpp = 0;
};

// The file of the load in progress: its bytes, read whole, and the read
// position of the reader.
struct TGAFile {
  std::vector<std::uint8_t> Bytes;
  std::size_t Position = 0;
};

extern std::array<TGATexture, kTGASlotLast + 1> TextureTGA2;
extern TGAHeaderRecord TGAHeader;
extern TGARecord TGA;
extern TGAFile fTGA;

inline constexpr std::array<std::uint8_t, 12> uTGAcompare = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr std::array<std::uint8_t, 12> cTGAcompare = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Image sides every GL takes (GL guarantees 64; drivers take far more). A
// TGA with a longer side is checked against the driver's own limit before
// its upload, and one that exceeds it is refused as "Invalid texture
// information" rather than left without an image.
inline constexpr std::uint32_t kTGASideAlwaysTaken = 1024;

// A fault found in a TGA file: the text and caption of its message box.
struct TGAFault {
  const char* Text;
  const char* Caption;
};

// Decodes a whole TGA file held in memory into `Texture` (Width, Height, Bpp,
// Typ, and ImageData as R, G, B (, A) rows in file order). Returns the fault
// the reader reports for these bytes, or nothing when the record was filled;
// after a fault ImageData is empty. Never reads outside `File`, and never
// holds more image than the file's bytes describe: uncompressed pixels must
// all be there before the image is allocated, and a run-length image grows
// only as its packets arrive (at most 128 pixels per packet of 1 + 3 or 4
// bytes). "Could not allocate memory for image" means just that.
std::optional<TGAFault> DecodeTGA(std::span<const std::uint8_t> File, TGATexture& Texture);

// Reads a TGA file into `Texture`; true when the record was filled. A path
// that cannot be opened or is not a file shows "Could not open texture file".
bool LoadTGA(TGATexture& Texture, const char* Filename);
// Continue the file LoadTGA read (fTGA), after its first 12 bytes; each
// shows the message of the fault it finds.
bool LoadUncompressedTGA(TGATexture& Texture, const char* Filename);
bool LoadCompressedTGA(TGATexture& Texture, const char* Filename);

// Loads a TGA file into slot `Num` (0..200). A missing file is skipped
// silently; a faulty one shows its message and leaves the slot unchanged.
void TextureLoadTGAID(const char* TGAFile, std::int32_t Num);

// Binds the texture of slot `Num` (0..200).
void TextureTGASelectID(std::int32_t Num);

// For tests and tools: empties every TGA slot.
void ResetTGATextureSlots();
