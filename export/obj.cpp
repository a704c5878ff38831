// OBJ writer. Texture coordinates are flipped to OBJ's bottom-up v, since
// the PNG rows run from t = 0 at the top.
#include "export/obj.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "export/gltf.h"

namespace {

// The label is that of the scene texture whose name matches m.texture (the last one if several
// match); with no match it stays "untextured". The suffixes keep materials that differ only in
// cut-out or sidedness apart: label "x" with alphaTest and twoSide gives "x_cutout_twosided".
std::string MaterialName(const SceneMaterial& m, const GardenScene& scene) {
  std::string label = "untextured";
  for (const SceneTexture& t : scene.textures) {
    if (t.name == m.texture) label = t.label;
  }
  if (m.alphaTest) label += "_cutout";
  if (m.twoSide) label += "_twosided";
  return label;
}

void AppendFloat(std::string& out, float v) {
  if (!std::isfinite(v) || v == 0) v = 0;  // no "-0", nan or inf
  char buf[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same float.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.push_back(' ');
  out.append(buf, r.ptr);
}

void AppendIndex(std::string& out, std::size_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// The materials of every level, in the order the OBJ files first use them.
std::vector<SceneMaterial> Materials(const GardenScene& scene) {
  // Levels are walked outermost, so level 0's materials come first; the linear find uses
  // SceneMaterial's equality to keep each material once.
  std::vector<SceneMaterial> materials;
  for (std::size_t level = 0; level < scene.LevelCount(); ++level) {
    for (const PlantMesh& plant : scene.plants) {
      for (const MeshPart& part : scene.Level(plant, level)) {
        if (std::find(materials.begin(), materials.end(), part.material) == materials.end()) {
          materials.push_back(part.material);
        }
      }
    }
  }
  return materials;
}

// The text goes out whenever it passes this many bytes.
constexpr std::size_t kObjPiece = std::size_t{1} << 20;

}  // namespace

void WriteObjLevel(const GardenScene& scene, std::size_t level, const std::string& stem, const ByteSink& out) {
  std::string o;
  o.reserve(kObjPiece + 4096);
  // The buffer goes out only once it holds at least `atLeast` bytes; the final flush(0) sends
  // whatever remains. The extra 4096 reserved lets the line that crosses the limit fit without
  // reallocating.
  const auto flush = [&o, &out](std::size_t atLeast) {
    if (o.size() < atLeast) return;
    out({reinterpret_cast<const std::uint8_t*>(o.data()), o.size()});
    o.clear();
  };
  o = "# garden_export\nmtllib " + stem + ".mtl\n";
  // Part indices are local to the part's own positions, so `base` offsets them by every vertex
  // already written in this file, across all plants.
  std::size_t base = 1;  // OBJ indices start at 1
  for (const PlantMesh& plant : scene.plants) {
    o += "o " + plant.name + "\n";
    // The plant's placement as the frame applies it: scale, turn about +y,
    // translation.
    const double turn = plant.rotation * 3.14159265358979323846 / 180.0;
    const double c = std::cos(turn), s = std::sin(turn);
    for (const MeshPart& part : scene.Level(plant, level)) {
      for (const auto& p : part.positions) {
        o += "v";
        // With no turn the float path is kept. Otherwise a point turns about +y: at rotation 90, c
        // = 0 and s = 1, so (1, 0, 0) becomes (0, 0, -1) before translation.
        if (plant.rotation == 0) {
          for (std::size_t i = 0; i < 3; ++i) AppendFloat(o, p[i] * plant.scale + plant.translation[i]);
        } else {
          const double x = double(p[0]) * plant.scale, z = double(p[2]) * plant.scale;
          AppendFloat(o, static_cast<float>(c * x + s * z + plant.translation[0]));
          AppendFloat(o, p[1] * plant.scale + plant.translation[1]);
          AppendFloat(o, static_cast<float>(-s * x + c * z + plant.translation[2]));
        }
        o += '\n';
        flush(kObjPiece);
      }
      for (const auto& n : part.normals) {
        o += "vn";
        if (plant.rotation == 0) {
          for (float k : n) AppendFloat(o, k);
        } else {
          // Normals get the same turn but no scale or translation.
          AppendFloat(o, static_cast<float>(c * n[0] + s * n[2]));
          AppendFloat(o, n[1]);
          AppendFloat(o, static_cast<float>(-s * n[0] + c * n[2]));
        }
        o += '\n';
        flush(kObjPiece);
      }
      for (const auto& t : part.texcoords) {
        o += "vt";
        AppendFloat(o, t[0]);
        // A PNG-space t of 0.25 becomes v 0.75.
        AppendFloat(o, 1.0f - t[1]);
        o += '\n';
        flush(kObjPiece);
      }
      // usemtl applies to the faces that follow, so it goes after this part's vertices and before
      // its faces.
      o += "usemtl " + MaterialName(part.material, scene) + "\n";
      // Trailing indices short of a full triangle are skipped. Positions, normals and texcoords
      // are written in parallel, so one number serves v, vt and vn: with base 101, local index 4
      // gives "105/105/105".
      for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        o += 'f';
        for (std::size_t k = 0; k < 3; ++k) {
          const std::size_t v = base + part.indices[i + k];
          o += ' ';
          AppendIndex(o, v);
          o += '/';
          AppendIndex(o, v);
          o += '/';
          AppendIndex(o, v);
        }
        o += '\n';
        flush(kObjPiece);
      }
      base += part.positions.size();
    }
  }
  flush(0);
}


std::vector<std::string> ObjTextureFiles(const GardenScene& scene, const std::string& stem) {
  std::vector<std::string> files;
  // The vector follows scene.textures order, so EncodeMtl finds a texture's file by that texture's
  // position.
  for (const SceneTexture& t : scene.textures) files.push_back(stem + "_" + t.label + ".png");
  return files;
}

std::string EncodeMtl(const GardenScene& scene, const std::string& stem) {
  const std::vector<std::string> textureFiles = ObjTextureFiles(scene, stem);
  std::string m = "# garden_export\n";
  for (const SceneMaterial& mat : Materials(scene)) {
    m += "\nnewmtl " + MaterialName(mat, scene) + "\nKa 1 1 1\nKd 1 1 1\nKs 0 0 0\nd 1\nillum 1\n";
    for (std::size_t i = 0; i < scene.textures.size(); ++i) {
      if (scene.textures[i].name != mat.texture) continue;
      m += "map_Kd " + textureFiles[i] + "\n";
      // Cut-out leaves: the texture's alpha is the dissolve map.
      if (mat.alphaTest) m += "map_d " + textureFiles[i] + "\n";
    }
  }
  return m;
}

ObjFiles EncodeObj(const GardenScene& scene, const std::string& stem) {
  ObjFiles files;
  files.textureFiles = ObjTextureFiles(scene, stem);
  // Level 0 fills `obj`; each later level is appended, so lowerObjs[k] holds level k + 1. The sink
  // gathers every piece into one string.
  for (std::size_t level = 0; level < scene.LevelCount(); ++level) {
    std::string text;
    WriteObjLevel(scene, level, stem, [&text](std::span<const std::uint8_t> b) { text.append(b.begin(), b.end()); });
    if (level == 0) {
      files.obj = std::move(text);
    } else {
      files.lowerObjs.push_back(std::move(text));
    }
  }
  // One MTL file serves every level, since Materials walks all of them.
  files.mtl = EncodeMtl(scene, stem);
  return files;
}
