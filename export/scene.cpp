// Builds the garden through the GL capture and turns the emitted geometry
// into indexed triangles per plant and material.
#include "export/scene.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cmath>
#include <map>
#include <utility>

#include "app/catalogue.h"
#include "app/frame.h"
#include "garden/grow.h"
#include "app/setup.h"
#include "export/folders.h"
#include "export/wind.h"
#include "plants/detail.h"
#include "platform/headless.h"
#include "render/glcapture.h"
#include "render/glstate.h"
#include "render/random.h"
#include "textures/bmp_texture.h"
#include "textures/named_textures.h"
#include "textures/tga_texture.h"
#include "garden/validate.h"

namespace {

// A texture's label: its slot ("bmp1", "tga0"), after the picture's own
// name for textures loaded by name (a species' image, leaves recoloured
// for a season: "birch_leaves_tga17"), so files made from them say what
// they show and never share a name.
std::string SlotLabel(GLuint name);

std::string TextureLabel(GLuint name) {
  const std::string slot = SlotLabel(name);
  const std::string* named = NameOfTexture(name);
  if (!named) return slot;
  std::string stem = std::filesystem::path(named->substr(0, named->find('#'))).stem().string();
  for (char& c : stem) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  }
  return stem.substr(0, 40) + "_" + slot;
}

std::string SlotLabel(GLuint name) {
  for (std::size_t i = 0; i < TextureID2.size(); ++i) {
    if (TextureID2[i] == name) return "bmp" + std::to_string(i);
  }
  for (std::size_t i = 0; i < TextureTGA2.size(); ++i) {
    if (TextureTGA2[i].TexID == name) return "tga" + std::to_string(i);
  }
  return "texture" + std::to_string(name);
}

// Level 0 of a captured texture as RGBA rows in upload order.
std::string ReadTexture(GLuint name, SceneTexture& out) {
  out.name = name;
  out.label = TextureLabel(name);
  const CapturedTexture* info = CapturedTextureInfo(name);
  if (!info || !info->hasImage) return "texture " + out.label + " has no image (texture files missing?)";
  if (info->type != GL_UNSIGNED_BYTE) return "texture " + out.label + " is not 8-bit";
  int channels = 0;
  std::array<int, 4> from{0, 1, 2, -1};  // source channel of R, G, B, A
  switch (info->format) {
    case GL_RGB: channels = 3; break;
    case GL_BGR: channels = 3; from = {2, 1, 0, -1}; break;
    case GL_RGBA: channels = 4; from = {0, 1, 2, 3}; break;
    case GL_BGRA: channels = 4; from = {2, 1, 0, 3}; break;
    case GL_LUMINANCE: channels = 1; from = {0, 0, 0, -1}; break;
    case GL_LUMINANCE_ALPHA: channels = 2; from = {0, 0, 0, 1}; break;
    default: return "texture " + out.label + " has a pixel format the export does not know";
  }
  // Internal formats 3 and GL_RGB keep no alpha: GL samples alpha as 1.
  const bool keepsAlpha = !(info->internalFormat == 3 || info->internalFormat == static_cast<GLint>(GL_RGB) ||
                            info->internalFormat == 1 || info->internalFormat == static_cast<GLint>(GL_LUMINANCE));
  const std::size_t pixels = static_cast<std::size_t>(info->width) * static_cast<std::size_t>(info->height);
  if (info->pixels.size() < pixels * static_cast<std::size_t>(channels)) {
    return "texture " + out.label + " holds fewer pixels than its size";
  }
  out.image = RgbaImage(info->width, info->height);
  out.hasAlpha = false;
  for (std::size_t p = 0; p < pixels; ++p) {
    const std::uint8_t* src = &info->pixels[p * static_cast<std::size_t>(channels)];
    std::uint8_t* dst = &out.image.rgba[p * 4];
    for (int c = 0; c < 3; ++c) dst[c] = src[from[static_cast<std::size_t>(c)]];
    dst[3] = (from[3] >= 0 && keepsAlpha) ? src[from[3]] : 255;
    if (dst[3] != 255) out.hasAlpha = true;
  }
  return {};
}

std::array<float, 3> UnitNormal(const CapturedVertex& v) {
  const double len = std::sqrt(double(v.nx) * v.nx + double(v.ny) * v.ny + double(v.nz) * v.nz);
  if (!(len > 0) || !std::isfinite(len)) return {0, 0, 1};
  return {static_cast<float>(v.nx / len), static_cast<float>(v.ny / len), static_cast<float>(v.nz / len)};
}

SceneMaterial MaterialOf(const CapturedPrimitive& prim) {
  SceneMaterial m;
  m.texture = prim.texture2D ? prim.texture : 0;
  m.alphaTest = prim.alphaTest && (prim.alphaFunc == GL_GREATER || prim.alphaFunc == GL_GEQUAL);
  m.alphaCutoff = m.alphaTest ? prim.alphaRef : 0;
  m.twoSide = prim.twoSide && prim.lighting;
  return m;
}

MeshPart& PartFor(std::vector<MeshPart>& parts, const SceneMaterial& m) {
  for (MeshPart& q : parts) {
    if (q.material == m) return q;
  }
  MeshPart part;
  part.material = m;
  parts.push_back(std::move(part));
  return parts.back();
}

// Calls tri(a, b, c) with the vertex numbers (within the primitive) of each
// triangle GL draws for `count` vertices in `mode`, in GL's orientation.
template <class Triangle>
void ForEachTriangle(GLenum mode, std::size_t n, Triangle tri) {
  switch (mode) {
    case GL_TRIANGLES:
      for (std::size_t i = 0; i + 2 < n; i += 3) tri(i, i + 1, i + 2);
      break;
    case GL_TRIANGLE_STRIP:
      // Every second triangle of a strip runs the other way round; GL
      // swaps its first two vertices to keep the strip's orientation.
      for (std::size_t i = 0; i + 2 < n; ++i) {
        if (i % 2 == 0) tri(i, i + 1, i + 2);
        else tri(i + 1, i, i + 2);
      }
      break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
      for (std::size_t i = 1; i + 1 < n; ++i) tri(0, i, i + 1);
      break;
    case GL_QUADS:
      for (std::size_t i = 0; i + 3 < n; i += 4) {
        tri(i, i + 1, i + 2);
        tri(i, i + 2, i + 3);
      }
      break;
    case GL_QUAD_STRIP:
      // Quad k is v2k, v2k+1, v2k+3, v2k+2 around its rim.
      for (std::size_t i = 0; i + 3 < n; i += 2) {
        tri(i, i + 1, i + 3);
        tri(i, i + 3, i + 2);
      }
      break;
    default: break;
  }
}

// Whether every vertex of a primitive of `n` vertices belongs to one of
// its triangles.
bool WholePrimitive(GLenum mode, std::size_t n) {
  switch (mode) {
    case GL_TRIANGLES: return n % 3 == 0;
    case GL_QUADS: return n % 4 == 0;
    case GL_QUAD_STRIP: return n % 2 == 0;
    default: return n >= 3;
  }
}

std::array<float, 3> PositionOf(const CapturedVertex& v) { return {v.x, v.y, v.z}; }

// Drops the vertices from `from` on that no index uses, renumbering the
// indices from `fromIndex` on.
void DropUnusedVertices(MeshPart& part, std::size_t from, std::size_t fromIndex) {
  const std::size_t n = part.positions.size();
  if (from >= n) return;
  std::vector<std::uint32_t> renumber(n - from, UINT32_MAX);
  for (std::size_t i = fromIndex; i < part.indices.size(); ++i) {
    if (part.indices[i] >= from) renumber[part.indices[i] - from] = 0;
  }
  std::size_t kept = from;
  for (std::size_t v = from; v < n; ++v) {
    if (renumber[v - from] == UINT32_MAX) continue;
    renumber[v - from] = static_cast<std::uint32_t>(kept);
    part.positions[kept] = part.positions[v];
    part.normals[kept] = part.normals[v];
    part.texcoords[kept] = part.texcoords[v];
    if (!part.windWeights.empty()) {
      part.windPivots[kept] = part.windPivots[v];
      part.windWeights[kept] = part.windWeights[v];
    }
    ++kept;
  }
  part.positions.resize(kept);
  part.normals.resize(kept);
  part.texcoords.resize(kept);
  if (!part.windWeights.empty()) {
    part.windPivots.resize(kept);
    part.windWeights.resize(kept);
  }
  for (std::size_t i = fromIndex; i < part.indices.size(); ++i) {
    if (part.indices[i] >= from) part.indices[i] = renumber[part.indices[i] - from];
  }
}

}  // namespace


void AppendPrimitiveTriangles(std::vector<MeshPart>& parts, const CapturedPrimitive& prim,
                              std::span<const CapturedVertex> vertices, const WindSource* wind) {
  const std::size_t n = std::min(prim.count, vertices.size());
  if (TrianglesFor(prim.mode, n) == 0) return;
  MeshPart& part = PartFor(parts, MaterialOf(prim));
  const std::size_t from = part.positions.size(), fromIndex = part.indices.size();
  const auto base = static_cast<std::uint32_t>(from);
  for (std::size_t i = 0; i < n; ++i) {
    const CapturedVertex& v = vertices[i];
    part.positions.push_back(PositionOf(v));
    part.normals.push_back(UnitNormal(v));
    part.texcoords.push_back({v.s, v.t});
    if (wind) {
      part.windPivots.push_back(wind->pivot);
      part.windWeights.push_back(WindWeights(PositionOf(v), *wind, part.material.alphaTest));
    }
  }
  ForEachTriangle(prim.mode, n, [&part, base](std::size_t a, std::size_t b, std::size_t c) {
    if (ZeroAreaTriangle(part.positions[base + a], part.positions[base + b], part.positions[base + c])) {
      ++part.dropped;
      return;
    }
    part.indices.push_back(base + static_cast<std::uint32_t>(a));
    part.indices.push_back(base + static_cast<std::uint32_t>(b));
    part.indices.push_back(base + static_cast<std::uint32_t>(c));
  });
  // Every vertex is used unless a triangle was dropped or the mode leaves
  // vertices over (a list whose count is not a whole number of triangles).
  if (part.indices.size() - fromIndex != 3 * TrianglesFor(prim.mode, n) || !WholePrimitive(prim.mode, n)) {
    DropUnusedVertices(part, from, fromIndex);
  }
}

void AppendCapturedTriangles(std::vector<MeshPart>& parts, std::size_t first, std::size_t last) {
  const std::vector<CapturedVertex>& verts = CapturedVertices();
  const std::vector<CapturedPrimitive>& prims = CapturedPrimitives();
  last = std::min(last, prims.size());

  // Sizes first, so each part's arrays grow once.
  std::vector<std::pair<std::size_t, std::size_t>> sizes;  // vertices, indices per part
  for (std::size_t p = first; p < last; ++p) {
    const std::uint64_t triangles = TrianglesFor(prims[p].mode, prims[p].count);
    if (triangles == 0) continue;
    MeshPart& part = PartFor(parts, MaterialOf(prims[p]));
    const auto k = static_cast<std::size_t>(&part - parts.data());
    if (sizes.size() <= k) sizes.resize(k + 1, {0, 0});
    sizes[k].first += prims[p].count;
    sizes[k].second += static_cast<std::size_t>(triangles) * 3;
  }
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    MeshPart& part = parts[k];
    part.positions.reserve(part.positions.size() + sizes[k].first);
    part.normals.reserve(part.normals.size() + sizes[k].first);
    part.texcoords.reserve(part.texcoords.size() + sizes[k].first);
    part.indices.reserve(part.indices.size() + sizes[k].second);
  }
  for (std::size_t p = first; p < last; ++p) {
    const CapturedPrimitive& prim = prims[p];
    if (prim.first > verts.size()) continue;
    AppendPrimitiveTriangles(parts, prim, std::span(verts).subspan(prim.first, std::min(prim.count, verts.size() - prim.first)));
  }
}

bool ZeroAreaTriangle(const std::array<float, 3>& a, const std::array<float, 3>& b, const std::array<float, 3>& c) {
  const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
  const double w[3] = {double(c[0]) - b[0], double(c[1]) - b[1], double(c[2]) - b[2]};
  const double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double twiceArea = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
  const double longest = std::sqrt(std::max({u[0] * u[0] + u[1] * u[1] + u[2] * u[2],
                                             v[0] * v[0] + v[1] * v[1] + v[2] * v[2],
                                             w[0] * w[0] + w[1] * w[1] + w[2] * w[2]}));
  // The height over the longest side is twiceArea / longest.
  return !(twiceArea > 1e-6 * longest * longest);
}

std::uint64_t ZeroAreaTriangles(const CapturedPrimitive& prim, std::span<const CapturedVertex> vertices) {
  std::uint64_t zero = 0;
  ForEachTriangle(prim.mode, std::min(prim.count, vertices.size()), [&](std::size_t a, std::size_t b, std::size_t c) {
    zero += ZeroAreaTriangle(PositionOf(vertices[a]), PositionOf(vertices[b]), PositionOf(vertices[c])) ? 1 : 0;
  });
  return zero;
}

std::uint64_t CapturedZeroAreaTriangles() {
  const std::vector<CapturedVertex>& verts = CapturedVertices();
  std::uint64_t zero = 0;
  for (const CapturedPrimitive& prim : CapturedPrimitives()) {
    if (prim.first > verts.size()) continue;
    zero += ZeroAreaTriangles(prim, std::span(verts).subspan(prim.first, std::min(prim.count, verts.size() - prim.first)));
  }
  return zero;
}

const PlantMesh& GardenScene::MeshSource(const PlantMesh& plant) const {
  return plant.sameAs < plants.size() ? plants[plant.sameAs] : plant;
}

const std::vector<MeshPart>& GardenScene::Level(const PlantMesh& plant, std::size_t index) const {
  const PlantMesh& source = MeshSource(plant);
  if (index == 0 || source.lower.empty()) return source.parts;
  return source.lower[std::min(index, source.lower.size()) - 1];
}

std::size_t GardenScene::LevelCount() const {
  std::size_t n = 1;
  for (const PlantMesh& p : plants) n = std::max(n, MeshSource(p).lower.size() + 1);
  return n;
}

std::string CheckSceneRequest(const SceneRequest& request) {
  if (std::string e = ValidateGarden(request.garden); !e.empty()) return e;
  if (request.allLevels && request.garden.lod != 0) return "one level of detail and all levels exclude each other";
  if (!request.plant.empty() && !FindGrownPlant(request.garden, request.plant)) {
    std::string known;
    for (std::size_t i = 0; i < request.garden.plants.size() && i < 20; ++i) {
      known += (known.empty() ? "" : ", ") + PlantLabel(request.garden, i);
    }
    if (request.garden.plants.size() > 20) known += ", ...";
    return "no plant '" + request.plant + "' in the garden" + (known.empty() ? "" : " (" + known + ")");
  }
  return {};
}

namespace {
// Builds the scene in the GL capture already in the dispatch table, with
// the garden's state fresh.
std::string BuildSceneInCapture(const SceneRequest& request, GardenScene& scene);
}  // namespace

std::string BuildGardenScene(const SceneRequest& request, GardenScene& scene) {
  if (std::string e = CheckSceneRequest(request); !e.empty()) return e;

  // No window and no message boxes: the headless layer answers everything.
  UseHeadlessPlatform(800, 600);
  InstallGLCapture();
  ResetGardenState();
  Width = 800;
  Height = 600;
  return BuildSceneInCapture(request, scene);
}

std::string BuildSceneSetAside(const SceneRequest& request, GardenScene& scene) {
  if (std::string e = CheckSceneRequest(request); !e.empty()) return e;
  GardenSetAside aside;
  ScopedGLCapture capture;
  return BuildSceneInCapture(request, scene);
}

namespace {

std::string BuildSceneInCapture(const SceneRequest& request, GardenScene& scene) {
  scene = GardenScene{};
  scene.garden = request.garden;
  const Garden& garden = request.garden;
  SetCaptureLogging(false);
  SetCaptureGeometry(false);
  SetUpGardenGL();

  if (std::string e = InFolder(request.textureDir, OpenGL_Texture); !e.empty()) return e;

  // One plant alone is grown with what it needs from the garden's random
  // sequence: the plants before it that draw from it.
  GrowOptions grow;
  if (!request.plant.empty()) grow.only = FindGrownPlant(garden, request.plant);
  if (request.progress) request.progress("growing the plants", 0, 0);
  const GrownGarden grown = GrowGarden(garden, grow);
  // The plants grown: the garden's own, then its scatters'.
  const Garden& planted = grown.garden;
  std::vector<std::size_t> wanted;
  for (std::size_t i = 0; i < planted.plants.size(); ++i) {
    if (!grow.only || i == *grow.only) wanted.push_back(i);
  }

  SetCaptureGeometry(true);
  struct SinkOff {
    ~SinkOff() { SetCapturePrimitiveSink({}); }
  } sinkOff;
  // Wind data needs each plant's height at level 0, whatever level is
  // meshed, so that its vertices sway alike at every level.
  std::map<GLuint, float> heights;
  if (request.wind) {
    if (RecordedDetailLevel() != 0) RecordDetailLevel(0);
    float top = 0;
    SetCapturePrimitiveSink([&top](const CapturedPrimitive& prim, std::span<const CapturedVertex> vertices) {
      if (TrianglesFor(prim.mode, vertices.size()) == 0) return;
      for (const CapturedVertex& v : vertices) top = std::max(top, v.y);
    });
    for (const std::size_t i : wanted) {
      const GLuint list = grown.plants[i].list;
      if (list == 0 || heights.contains(list)) continue;
      top = 0;
      ExecuteCapturedList(list);
      heights[list] = top;
    }
  }
  // Each primitive goes into the parts as its glEnd comes, so that only
  // one primitive's vertices are held besides the meshes.
  std::vector<MeshPart>* into = nullptr;
  WindSource windSource;
  int plantDepth = 1;
  SetCapturePrimitiveSink([&](const CapturedPrimitive& prim, std::span<const CapturedVertex> vertices) {
    if (!into) return;
    if (!request.wind) return AppendPrimitiveTriangles(*into, prim, vertices);
    const CapturedFrame frame = CapturedPartFrame();
    windSource.pivot = {frame.matrix.m[12], frame.matrix.m[13], frame.matrix.m[14]};
    windSource.depth = frame.depth - plantDepth;
    AppendPrimitiveTriangles(*into, prim, vertices, &windSource);
  });
  // Every level asked for, recorded after the garden under the same ids:
  // the plants' places are those of level 0 at every level.
  scene.level = request.allLevels ? 0 : garden.lod;
  const std::int32_t lastLevel = request.allLevels ? kDetailLevels - 1 : garden.lod;
  std::vector<GLuint> textureOrder;
  auto useTextures = [&textureOrder](const std::vector<MeshPart>& parts) {
    for (const MeshPart& part : parts) {
      if (std::find(textureOrder.begin(), textureOrder.end(), part.material.texture) == textureOrder.end()) {
        textureOrder.push_back(part.material.texture);
      }
    }
  };
  // Plants of one shape share their display list (GrowGarden grows it
  // once): it is meshed once, for the first of them.
  std::map<GLuint, std::size_t> firstOfList;
  for (std::int32_t level = scene.level; level <= lastLevel; ++level) {
    if (level != RecordedDetailLevel()) RecordDetailLevel(level);
    const std::string stage = "meshing level " + std::to_string(level) + ", plant";
    for (std::size_t k = 0; k < wanted.size(); ++k) {
      const std::size_t i = wanted[k];
      if (request.progress) request.progress(stage, k + 1, wanted.size());
      if (level == scene.level) {
        PlantMesh mesh;
        mesh.name = PlantLabel(planted, i);
        const GardenPlant& entry = planted.plants[i];
        if (!grow.only) {
          mesh.translation = entry.position;
          mesh.rotation = entry.rotation;
          mesh.scale = entry.scale;
        }
        if (const GLuint list = grown.plants[i].list; list != 0) {
          const auto [first, fresh] = firstOfList.try_emplace(list, k);
          if (!fresh) mesh.sameAs = first->second;
        }
        scene.plants.push_back(std::move(mesh));
      }
      PlantMesh& mesh = scene.plants[k];
      if (mesh.sameAs != kOwnMeshes) continue;
      std::vector<MeshPart>& parts = level == scene.level ? mesh.parts : mesh.lower.emplace_back();
      into = &parts;
      if (const auto h = heights.find(grown.plants[i].list); h != heights.end()) windSource.plantHeight = h->second;
      plantDepth = CapturedStackDepth(GL_MODELVIEW);
      ExecuteCapturedList(grown.plants[i].list);
      into = nullptr;
      for (const MeshPart& part : parts) {
        if (part.material.texture == 0) {
          return mesh.name + " draws without a texture (texture files missing in '" + request.textureDir + "'?)";
        }
      }
      useTextures(parts);
    }
  }
  if (!grow.only && garden.ground.size > 0) {
    // The ground, as the frame draws it before the plants.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    PlantMesh ground;
    ground.name = kGroundNode;
    into = &ground.parts;
    // The ground never sways: its wind weights are all 0.
    windSource = WindSource{};
    plantDepth = CapturedStackDepth(GL_MODELVIEW);
    DrawGround(garden.ground);
    into = nullptr;
    for (const MeshPart& part : ground.parts) {
      if (part.material.texture == 0) return "the ground draws without a texture (texture files missing?)";
    }
    useTextures(ground.parts);
    scene.plants.push_back(std::move(ground));
  }
  for (GLuint name : textureOrder) {
    SceneTexture t;
    if (std::string e = ReadTexture(name, t); !e.empty()) return e;
    scene.textures.push_back(std::move(t));
  }
  return {};
}

}  // namespace

std::uint64_t SceneVertexCount(const GardenScene& scene) {
  std::uint64_t n = 0;
  for (const PlantMesh& p : scene.plants) {
    for (const MeshPart& part : scene.Level(p, 0)) n += part.positions.size();
  }
  return n;
}

std::uint64_t SceneTriangleCount(const GardenScene& scene) {
  std::uint64_t n = 0;
  for (const PlantMesh& p : scene.plants) {
    for (const MeshPart& part : scene.Level(p, 0)) n += part.indices.size() / 3;
  }
  return n;
}

std::uint64_t SceneDroppedTriangles(const GardenScene& scene) {
  std::uint64_t n = 0;
  for (const PlantMesh& p : scene.plants) {
    for (const MeshPart& part : scene.Level(p, 0)) n += part.dropped;
  }
  return n;
}
