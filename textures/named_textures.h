// Textures loaded by name into the free slots of the BMP and TGA tables,
// above the catalogue's: a species' own bark and leaves, and leaves
// recoloured for a season. A name is loaded once while the tables hold it;
// emptying the tables (ResetTextureSlots) forgets every name, and deleting
// their textures deletes these with them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "render/gl.h"
#include "textures/image_write.h"

// The first slot of either table named textures take: the catalogue's
// fill the slots below.
inline constexpr std::int32_t kFirstNamedSlot = 16;

enum class SlotTable { Bmp, Tga };

// The slot of `table` holding the texture named `name`. When none does,
// `image()` gives its pixels, which go up (UploadImageTexture) into the
// first free slot; nullopt when `image()` gives none (the picture could
// not be read) or the table is full.
std::optional<std::int32_t> NamedTextureSlot(SlotTable table, const std::string& name,
                                             const std::function<std::optional<RgbaImage>()>& image);

// The name the texture `texture` (a GL name) was loaded under, or nullptr.
const std::string* NameOfTexture(GLuint texture);

// Every named slot of both tables, as one value: a program that sets a
// garden aside (app/setup.h) hands them over with the tables and puts them
// back.
struct NamedTextures {
  std::map<std::string, std::int32_t> bmp;
  std::map<std::string, std::int32_t> tga;
};
NamedTextures TakeNamedTextures();
void PutNamedTextures(NamedTextures names);
// Forgets every name (the slot tables are emptied).
void ForgetNamedTextures();
