// The plant kinds' textures and callbacks.
#include "garden/materials.h"

#include <filesystem>

#include "plants/detail.h"
#include "render/geometry.h"
#include "render/gl.h"
#include "textures/bmp_texture.h"
#include "textures/tga_texture.h"

namespace {

// A function-local static, so the string is built on first use; OpenGL_Texture writes it and
// CatalogueTextureFolder reads it.
std::string& LoadedFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

const std::string& CatalogueTextureFolder() { return LoadedFolder(); }

void OpenGL_Texture() {
  std::error_code ec;
  // The error_code overload does not throw; on failure it returns an empty path, so the folder
  // becomes empty.
  LoadedFolder() = std::filesystem::current_path(ec).string();
  // Loads in table order, each file into its own slot: BMP entries through TextureLoadID, TGA
  // entries through TextureLoadTGAID.
  for (const CatalogueTexture& t : kCatalogueTextures) {
    if (t.tga) {
      TextureLoadTGAID(t.file, t.slot);
    } else {
      TextureLoadID(t.file, t.slot);
    }
  }
}

std::string MissingTextureFiles(const std::string& folder) {
  std::string missing;
  for (const CatalogueTexture& t : kCatalogueTextures) {
    std::error_code ec;
    // The error_code overload does not throw; an entry that cannot be checked, or that is not a
    // regular file, counts as missing.
    if (std::filesystem::is_regular_file(std::filesystem::path(folder) / t.file, ec)) continue;
    missing += (missing.empty() ? "" : ", ") + std::string(t.file);
  }
  // Names are joined first, with a comma before all but the first; the folder prefix is added only
  // when at least one is missing.
  return missing.empty() ? missing : "texture files missing in '" + folder + "': " + missing;
}

// Slot numbers match kCatalogueTextures: MatFico binds BMP 1 (corteccia01.bmp), MatFoglieFico TGA
// 0 (fico01.tga). Pine, bush and mangrove share bark slot 2; dracaena and mangrove share leaf slot
// 4; MatErba1..3 bind TGA 5, 6, 7.
void MatFico() { TextureSelectID(1); }
void MatFoglieFico() { TextureTGASelectID(0); }
void MatCespuglio() { TextureSelectID(2); }
void MatFoglieCespuglio() { TextureTGASelectID(1); }
void MatPalma1() { TextureSelectID(4); }
void MatFogliePalma1() { TextureTGASelectID(2); }
void MatPino() { TextureSelectID(2); }
void MatFogliePino() { TextureTGASelectID(3); }
void MatDracena() { TextureSelectID(3); }
void MatFoglieDracena() { TextureTGASelectID(4); }
void MatMangrovia() { TextureSelectID(2); }
void MatFoglieMangrovia() { TextureTGASelectID(4); }
void MatErba1() { TextureTGASelectID(5); }
void MatErba2() { TextureTGASelectID(6); }
void MatErba3() { TextureTGASelectID(7); }
void MatCanna() { TextureSelectID(5); }
void MatFoglieCanna() { TextureTGASelectID(8); }

void ChiomaFico() {
  // Push and pop bracket the lift of 0.25 and the 180° turn about y, so the caller's matrix is
  // unchanged afterwards.
  glPushMatrix();
  glTranslatef(0, 0.25f, 0);
  glRotatef(180, 0, 1, 0);
  GenLeaf(0.25f, 0.25f, 0.35f, DetailSteps(1), DetailSteps(32), 0, 0, 1, 1, false);
  glPopMatrix();
}

void ChiomaCespuglio() {
  glPushMatrix();
  glTranslatef(0, 0.25f, 0);
  glRotatef(180, 0, 1, 0);
  GenLeaf(0.5f, 0.5f, 0.4f, DetailSteps(1), DetailSteps(32), 0, 0, 1, 1, false);
  glPopMatrix();
}

void ChiomaPalma1() {
  glPushMatrix();
  // The frond is moved 4 along z and 0.1 up before the turn, so it sits off the origin at which
  // the generator calls it.
  glTranslatef(0, 0.1f, 4);
  glRotatef(180, 0, 1, 0);
  GenLeaf(1.25f, 4, 1, DetailSteps(16), DetailSteps(8), 0, 0, 2, 1, true);
  glPopMatrix();
}

// The pine's needle sprays and the mangrove's leaves are flat quads, the
// cane's leaf a long strip; P3/P4 lie beyond P1/P2 along -z.
void ChiomaPino() {
  glPushMatrix();
  // Unlike the mangrove's identical quad, it is drawn with no lift or turn, in the y = 0 plane,
  // its texture repeated once each way.
  Quad(-0.35f, 0, 0.35f, 0.35f, 0, 0.35f, -0.35f, 0, -0.7f, 0.35f, 0, -0.7f, 1, 1);
  glPopMatrix();
}

void ChiomaDracena() {
  glPushMatrix();
  glTranslatef(0, 0.1f, 0.4f);
  glRotatef(180, 0, 1, 0);
  GenLeaf(0.1f, 1, 0.3f, DetailSteps(8), DetailSteps(8), 0, 0, 1, 1, true);
  glPopMatrix();
}

void ChiomaMangrovia() {
  glPushMatrix();
  glTranslatef(0, 0.25f, 0);
  glRotatef(180, 0, 1, 0);
  // The same quad as the pine's, lifted 0.25 and turned 180° about y, so its far edge at z = −0.7
  // ends up at +0.7.
  Quad(-0.35f, 0, 0.35f, 0.35f, 0, 0.35f, -0.35f, 0, -0.7f, 0.35f, 0, -0.7f, 1, 1);
  glPopMatrix();
}

void ChiomaCanna() {
  glPushMatrix();
  glTranslatef(0, 0.25f, 0);
  glRotatef(180, 0, 1, 0);
  // A strip 1 wide and 8 long along −z; after the 180° turn about y it runs along +z.
  Quad(-0.5f, 0, 0, 0.5f, 0, 0, -0.5f, 0, -8, 0.5f, 0, -8, 1, 1);
  glPopMatrix();
}
