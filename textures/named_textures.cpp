// Named textures in the slot tables' free slots.
#include "textures/named_textures.h"

#include <utility>

#include "textures/bmp_texture.h"
#include "textures/image_texture.h"
#include "textures/tga_texture.h"

namespace {

// A function-local static that is built on first use. Every function below reads or replaces this
// one instance.
NamedTextures& Names() {
  static NamedTextures names;
  return names;
}

GLuint SlotTexture(SlotTable table, std::int32_t slot) {
  const auto s = static_cast<std::size_t>(slot);
  // A BMP slot holds the GL name directly, while a TGA slot holds a record whose TexID is the
  // name. A value of 0 in either table marks the slot as free.
  return table == SlotTable::Bmp ? TextureID2[s] : TextureTGA2[s].TexID;
}

}  // namespace

std::optional<std::int32_t> NamedTextureSlot(SlotTable table, const std::string& name,
                                             const std::function<std::optional<RgbaImage>()>& image) {
  auto& names = table == SlotTable::Bmp ? Names().bmp : Names().tga;
  // A name that is already loaded returns its slot without calling image().
  if (const auto it = names.find(name); it != names.end()) return it->second;
  const std::int32_t last = table == SlotTable::Bmp ? kBMPSlotLast : kTGASlotLast;
  std::int32_t slot = kFirstNamedSlot;
  while (slot <= last && SlotTexture(table, slot) != 0) ++slot;
  if (slot > last) return std::nullopt;
  const std::optional<RgbaImage> pixels = image();
  if (!pixels) return std::nullopt;
  const GLuint texture = UploadImageTexture(*pixels);
  if (texture == 0) return std::nullopt;
  const auto s = static_cast<std::size_t>(slot);
  if (table == SlotTable::Bmp) {
    TextureID2[s] = texture;
  } else {
    TGATexture& t = TextureTGA2[s];
    // Clears the whole record, ImageData included, then fills it to describe the 32-bit RGBA
    // texture that was just uploaded.
    t = TGATexture{};
    t.Bpp = 32;
    t.Width = static_cast<std::uint32_t>(pixels->width);
    t.Height = static_cast<std::uint32_t>(pixels->height);
    t.TexID = texture;
    t.Typ = GL_RGBA;
  }
  // The name is recorded only after a successful upload, so a failure caches nothing and a later
  // call tries again.
  names.emplace(name, slot);
  return slot;
}

const std::string* NameOfTexture(GLuint texture) {
  if (texture == 0) return nullptr;
  for (const auto table : {SlotTable::Bmp, SlotTable::Tga}) {
    // Searches both maps in turn and returns a pointer to the stored name itself.
    for (const auto& [name, slot] : table == SlotTable::Bmp ? Names().bmp : Names().tga) {
      if (SlotTexture(table, slot) == texture) return &name;
    }
  }
  return nullptr;
}

// Moves the names out and leaves both maps empty.
NamedTextures TakeNamedTextures() { return std::exchange(Names(), {}); }

void PutNamedTextures(NamedTextures names) { Names() = std::move(names); }

void ForgetNamedTextures() { Names() = {}; }
