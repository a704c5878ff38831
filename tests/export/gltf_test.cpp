// The glTF and GLB files: their structure checked in full (buffers, views,
// accessors with exact min/max, indices in range, materials, images,
// nodes), the compact files decoded back to the garden, and the Khronos
// validator where it is installed.
#include <gtest/gtest.h>
#include <meshoptimizer.h>
#include <webp/decode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "document/garden_file.h"
#include "export/gltf.h"
#include "export/scene_files.h"
#include "garden_fixture.h"
#include "shared_garden.h"
#include "json_read.h"
#include "test_files.h"

namespace {

using exporttest::DefaultGarden;
using exporttest::Json;

struct GltfFile {
  Json json;
  std::vector<std::uint8_t> bin;
};

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= std::uint32_t{b.at(at + i)} << (8 * i);
  return v;
}

GltfFile ReadGlb(const std::vector<std::uint8_t>& glb) {
  GltfFile f;
  EXPECT_EQ(U32(glb, 0), 0x46546C67u);
  EXPECT_EQ(U32(glb, 4), 2u);
  EXPECT_EQ(U32(glb, 8), glb.size());
  const std::uint32_t jsonLength = U32(glb, 12);
  EXPECT_EQ(U32(glb, 16), 0x4E4F534Au);
  EXPECT_EQ(jsonLength % 4, 0u);
  f.json = exporttest::ParseJson(std::string(glb.begin() + 20, glb.begin() + 20 + jsonLength));
  const std::size_t binAt = 20 + jsonLength;
  const std::uint32_t binLength = U32(glb, binAt);
  EXPECT_EQ(U32(glb, binAt + 4), 0x004E4942u);
  EXPECT_EQ(binLength % 4, 0u);
  EXPECT_EQ(binAt + 8 + binLength, glb.size());
  f.bin.assign(glb.begin() + static_cast<std::ptrdiff_t>(binAt + 8), glb.end());
  return f;
}

std::vector<std::uint8_t> FromBase64(const std::string& s) {
  std::vector<std::uint8_t> out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : s) {
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=') break;
    else ADD_FAILURE() << "not base64: " << c;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
    }
  }
  return out;
}

// Components of an accessor type and bytes of a component type.
std::size_t Components(const std::string& type) {
  return type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : 0;
}

// Reads accessor `a` as doubles, checking it against its view and buffer.
std::vector<double> AccessorValues(const GltfFile& f, std::size_t a) {
  const Json& acc = f.json["accessors"][a];
  const Json& view = f.json["bufferViews"][acc["bufferView"].Index()];
  const std::size_t n = Components(acc["type"].text);
  const auto type = static_cast<int>(acc["componentType"].number);
  EXPECT_TRUE(type == 5126 || type == 5125) << type;
  const std::size_t count = acc["count"].Index();
  const std::size_t offset = acc.Has("byteOffset") ? acc["byteOffset"].Index() : 0;
  EXPECT_LE(offset + count * n * 4, view["byteLength"].Index());
  const std::size_t start = view["byteOffset"].Index() + offset;
  EXPECT_EQ(start % 4, 0u);
  std::vector<double> values(count * n);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::uint32_t bits = U32(f.bin, start + i * 4);
    if (type == 5126) {
      float v;
      std::memcpy(&v, &bits, 4);
      values[i] = v;
    } else {
      values[i] = bits;
    }
  }
  // min and max are present and exact, per component.
  EXPECT_EQ(acc["min"].Size(), n);
  EXPECT_EQ(acc["max"].Size(), n);
  for (std::size_t c = 0; c < n && count > 0; ++c) {
    double lo = values[c], hi = values[c];
    for (std::size_t i = c; i < values.size(); i += n) {
      lo = std::min(lo, values[i]);
      hi = std::max(hi, values[i]);
    }
    EXPECT_EQ(static_cast<float>(acc["min"][c].number), static_cast<float>(lo)) << "accessor " << a;
    EXPECT_EQ(static_cast<float>(acc["max"][c].number), static_cast<float>(hi)) << "accessor " << a;
  }
  return values;
}

// A node's placement against the plant's, and its mesh against `parts`.
void CheckNodeAndMesh(const GltfFile& f, const GardenScene& scene, const Json& node, const PlantMesh& plant,
                      const std::vector<MeshPart>& parts) {
  const Json& j = f.json;
  for (std::size_t i = 0; i < 3; ++i) {
    const double t = node.Has("translation") ? node["translation"][i].number : 0;
    const double s = node.Has("scale") ? node["scale"][i].number : 1;
    EXPECT_EQ(static_cast<float>(t), plant.translation[i]);
    EXPECT_EQ(static_cast<float>(s), plant.scale);
  }
  const Json& mesh = j["meshes"][node["mesh"].Index()];
  ASSERT_EQ(mesh["primitives"].Size(), parts.size());
  for (std::size_t k = 0; k < parts.size(); ++k) {
      const Json& prim = mesh["primitives"][k];
      EXPECT_EQ(prim["mode"].Index(), 4u);
      const std::vector<double> pos = AccessorValues(f, prim["attributes"]["POSITION"].Index());
      const std::vector<double> nrm = AccessorValues(f, prim["attributes"]["NORMAL"].Index());
      const std::vector<double> uv = AccessorValues(f, prim["attributes"]["TEXCOORD_0"].Index());
      const std::vector<double> idx = AccessorValues(f, prim["indices"].Index());
      const std::size_t vertices = pos.size() / 3;
      EXPECT_EQ(vertices, parts[k].positions.size());
      EXPECT_EQ(nrm.size(), vertices * 3);
      EXPECT_EQ(uv.size(), vertices * 2);
      EXPECT_EQ(idx.size(), parts[k].indices.size());
      EXPECT_EQ(idx.size() % 3, 0u);
      for (double i : idx) ASSERT_LT(i, static_cast<double>(vertices));
      for (std::size_t v = 0; v < nrm.size(); v += 3) {
        ASSERT_NEAR(std::sqrt(nrm[v] * nrm[v] + nrm[v + 1] * nrm[v + 1] + nrm[v + 2] * nrm[v + 2]), 1.0, 1e-5);
      }
      const Json& mat = j["materials"][prim["material"].Index()];
      const SceneMaterial& m = parts[k].material;
      EXPECT_EQ(mat.Has("alphaMode") ? mat["alphaMode"].text : "OPAQUE", m.alphaTest ? "MASK" : "OPAQUE");
      if (m.alphaTest) {
        EXPECT_EQ(static_cast<float>(mat["alphaCutoff"].number), 0.4f);
      }
      EXPECT_EQ(mat.Has("doubleSided") && mat["doubleSided"].boolean, m.twoSide);
      const Json& tex = j["textures"][mat["pbrMetallicRoughness"]["baseColorTexture"]["index"].Index()];
      EXPECT_LT(tex["sampler"].Index(), j["samplers"].Size());
      const Json& image = j["images"][tex["source"].Index()];
      const SceneTexture* st = nullptr;
      for (const SceneTexture& t : scene.textures) {
        if (t.name == m.texture) st = &t;
      }
      ASSERT_NE(st, nullptr);
      EXPECT_EQ(image["name"].text, st->label);
    }
}

// Every structural rule the garden's files must keep, against the scene.
void CheckGltf(const GltfFile& f, const GardenScene& scene) {
  const Json& j = f.json;
  EXPECT_EQ(j["asset"]["version"].text, "2.0");
  ASSERT_EQ(j["buffers"].Size(), 1u);
  const std::size_t byteLength = j["buffers"][0]["byteLength"].Index();
  EXPECT_LE(byteLength, f.bin.size());
  EXPECT_LT(f.bin.size() - byteLength, 4u);
  for (const Json& v : j["bufferViews"].items) {
    EXPECT_EQ(v["buffer"].Index(), 0u);
    EXPECT_LE(v["byteOffset"].Index() + v["byteLength"].Index(), byteLength);
  }

  std::size_t lighterNodes = 0;
  for (const PlantMesh& plant : scene.plants) lighterNodes += plant.lower.size();
  ASSERT_EQ(j["nodes"].Size(), scene.plants.size() + lighterNodes);
  EXPECT_EQ(j["scenes"][j["scene"].Index()]["nodes"].Size(), scene.plants.size());
  EXPECT_EQ(j.Has("extensionsUsed"), lighterNodes > 0);
  for (std::size_t p = 0; p < scene.plants.size(); ++p) {
    const PlantMesh& plant = scene.plants[p];
    SCOPED_TRACE(plant.name);
    const Json& node = j["nodes"][p];
    EXPECT_EQ(node["name"].text, plant.name);
    CheckNodeAndMesh(f, scene, node, plant, plant.parts);
    // Lighter levels: nodes outside the scene, placed as the plant, named
    // and meshed by their level; the plant's node lists them in order.
    if (plant.lower.empty()) {
      EXPECT_FALSE(node.Has("extensions"));
      continue;
    }
    EXPECT_EQ(j["extensionsUsed"][0].text, "MSFT_lod");
    const Json& ids = node["extensions"]["MSFT_lod"]["ids"];
    ASSERT_EQ(ids.Size(), plant.lower.size());
    EXPECT_EQ(node["extras"]["MSFT_screencoverage"].Size(), plant.lower.size() + 1);
    EXPECT_EQ(j["meshes"][node["mesh"].Index()]["name"].text, plant.name + "_LOD0");
    for (std::size_t k = 0; k < plant.lower.size(); ++k) {
      const std::size_t id = ids[k].Index();
      EXPECT_GE(id, scene.plants.size());
      const Json& lod = j["nodes"][id];
      const std::string name = plant.name + "_LOD" + std::to_string(k + 1);
      EXPECT_EQ(lod["name"].text, name);
      EXPECT_EQ(j["meshes"][lod["mesh"].Index()]["name"].text, name);
      CheckNodeAndMesh(f, scene, lod, plant, plant.lower[k]);
    }
  }

  // Images are PNG files holding the textures' pixels.
  ASSERT_EQ(j["images"].Size(), scene.textures.size());
  for (std::size_t i = 0; i < scene.textures.size(); ++i) {
    const Json& image = j["images"][i];
    EXPECT_EQ(image["mimeType"].text, "image/png");
    const Json& view = j["bufferViews"][image["bufferView"].Index()];
    const auto* first = f.bin.data() + view["byteOffset"].Index();
    const std::vector<std::uint8_t> png(first, first + view["byteLength"].Index());
    const RgbaImage decoded = exporttest::DecodePng(png);
    EXPECT_EQ(decoded.width, scene.textures[i].image.width);
    EXPECT_EQ(decoded.height, scene.textures[i].image.height);
    EXPECT_TRUE(decoded.rgba == scene.textures[i].image.rgba) << scene.textures[i].label;
  }
}

// ---- Compact files (GltfOptions::compress)

// How far a WebP texture's colour may stray from the texture's, on average
// per channel (of 255).
constexpr double kMeanColourDifference = 4;

// The bytes view `v` stands for: unpacked with meshoptimizer when the view
// is packed (EXT_meshopt_compression), which it must be in the fallback
// buffer.
std::vector<std::uint8_t> ViewBytes(const GltfFile& f, std::size_t v) {
  const Json& view = f.json["bufferViews"][v];
  const std::size_t length = view["byteLength"].Index();
  if (!view.Has("extensions")) {
    EXPECT_EQ(view["buffer"].Index(), 0u);
    const std::size_t at = view["byteOffset"].Index();
    EXPECT_LE(at + length, f.bin.size());
    return {f.bin.begin() + static_cast<std::ptrdiff_t>(at), f.bin.begin() + static_cast<std::ptrdiff_t>(at + length)};
  }
  const Json& packed = view["extensions"]["EXT_meshopt_compression"];
  EXPECT_EQ(view["buffer"].Index(), 1u) << "view " << v;
  EXPECT_EQ(packed["buffer"].Index(), 0u);
  const std::size_t count = packed["count"].Index(), stride = packed["byteStride"].Index();
  EXPECT_EQ(length, count * stride) << "view " << v;
  if (view.Has("byteStride")) {
    EXPECT_EQ(view["byteStride"].Index(), stride);
  }
  const std::size_t at = packed["byteOffset"].Index(), size = packed["byteLength"].Index();
  if (at + size > f.bin.size()) {
    ADD_FAILURE() << "view " << v << " packed beyond the buffer";
    return {};
  }
  std::vector<std::uint8_t> out(length);
  const std::string mode = packed["mode"].text;
  if (mode == "ATTRIBUTES") {
    EXPECT_EQ(stride % 4, 0u);
    EXPECT_EQ(meshopt_decodeVertexBuffer(out.data(), count, stride, f.bin.data() + at, size), 0) << "view " << v;
    const std::string filter = packed.Has("filter") ? packed["filter"].text : "NONE";
    if (filter == "OCTAHEDRAL") {
      EXPECT_EQ(stride, 4u);
      meshopt_decodeFilterOct(out.data(), count, stride);
    } else {
      EXPECT_EQ(filter, "NONE");
    }
  } else {
    EXPECT_EQ(mode, "TRIANGLES");
    EXPECT_EQ(count % 3, 0u);
    EXPECT_FALSE(view.Has("byteStride"));
    EXPECT_EQ(meshopt_decodeIndexBuffer(out.data(), count, stride, f.bin.data() + at, size), 0) << "view " << v;
  }
  return out;
}

// Accessor `a` of a compact file as its stored numbers (not normalized),
// element by element, read through the view's stride.
std::vector<std::vector<double>> StoredValues(const GltfFile& f, std::size_t a) {
  const Json& acc = f.json["accessors"][a];
  const Json& view = f.json["bufferViews"][acc["bufferView"].Index()];
  const std::vector<std::uint8_t> bytes = ViewBytes(f, acc["bufferView"].Index());
  const std::size_t n = Components(acc["type"].text), count = acc["count"].Index();
  const int type = static_cast<int>(acc["componentType"].number);
  const std::size_t size = type == 5120 ? 1 : type == 5123 ? 2 : 4;
  const std::size_t stride = view.Has("byteStride") ? view["byteStride"].Index() : n * size;
  std::vector<std::vector<double>> values(count, std::vector<double>(n));
  if (bytes.size() < (count - 1) * stride + n * size) {
    ADD_FAILURE() << "accessor " << a << " beyond its view";
    return {};
  }
  for (std::size_t e = 0; e < count; ++e) {
    for (std::size_t c = 0; c < n; ++c) {
      const std::uint8_t* p = bytes.data() + e * stride + c * size;
      double& v = values[e][c];
      if (type == 5120) {
        v = static_cast<std::int8_t>(*p);
      } else if (type == 5123) {
        std::uint16_t u;
        std::memcpy(&u, p, 2);
        v = u;
      } else if (type == 5125) {
        std::uint32_t u;
        std::memcpy(&u, p, 4);
        v = u;
      } else {
        EXPECT_EQ(type, 5126);
        float x;
        std::memcpy(&x, p, 4);
        v = x;
      }
    }
  }
  return values;
}

// A vertex as a compact file stores it: quantized position, normal and
// texture coordinates (or the float's value).
using StoredVertex = std::array<double, 8>;
using StoredTriangle = std::array<StoredVertex, 3>;

// The same triangle starting from its least corner: a turn keeps the
// winding, so two lists of triangles compare as sorted lists.
StoredTriangle Canonical(StoredTriangle t) {
  const auto least = std::min_element(t.begin(), t.end());
  std::rotate(t.begin(), least, t.end());
  return t;
}

// A compact mesh against the parts it was made from, and its node against
// the plant's placement. The positions are quantized in the box of all the
// mesh's parts with one step for every axis (its largest side over
// 2^kCompactPositionBits - 1, the codes in the top bits of 16), normals
// as 8-bit octahedral codes (meshoptimizer's filter, within 1.5 degrees)
// and texture coordinates in [0, 1] in steps of 1/65535: the file must
// hold exactly the triangles that quantizing the parts gives, each with
// its winding; and the node must bring each position back to the plant's
// place within half a step.
void CheckCompactNodeAndMesh(const GltfFile& f, const Json& node, const PlantMesh& plant,
                             const std::vector<MeshPart>& parts) {
  std::array<double, 3> lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
  for (const MeshPart& part : parts) {
    for (const auto& p : part.positions) {
      for (int i = 0; i < 3; ++i) lo[i] = std::min<double>(lo[i], p[i]), hi[i] = std::max<double>(hi[i], p[i]);
    }
  }
  const float size = static_cast<float>(std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}));
  ASSERT_GT(size, 0);

  // The node: the plant's turn; a uniform scale and a translation that
  // carry the box.
  const double angle = plant.rotation * M_PI / 180;
  const auto translation = [&](int i) { return node.Has("translation") ? node["translation"][i].number : 0.0; };
  ASSERT_TRUE(node.Has("scale"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(node["scale"][i].number, node["scale"][0].number);
  if (plant.rotation != 0) {
    EXPECT_NEAR(node["rotation"][1].number, std::sin(angle / 2), 1e-7);
    EXPECT_NEAR(node["rotation"][3].number, std::cos(angle / 2), 1e-7);
  }
  const double steps = (1 << kCompactPositionBits) - 1, shift = 1 << (16 - kCompactPositionBits);
  const double scale = node["scale"][0].number;
  EXPECT_NEAR(scale, plant.scale * size * 65535 / (steps * shift), 1e-6 * scale);
  const auto place = [&](double x, double y, double z) {  // rotate about +y, then move
    return std::array<double, 3>{std::cos(angle) * x + std::sin(angle) * z, y, -std::sin(angle) * x + std::cos(angle) * z};
  };
  const double halfStep = plant.scale * size / steps / 2;

  const Json& mesh = f.json["meshes"][node["mesh"].Index()];
  ASSERT_EQ(mesh["primitives"].Size(), parts.size());
  for (std::size_t k = 0; k < parts.size(); ++k) {
    SCOPED_TRACE("primitive " + std::to_string(k));
    const MeshPart& part = parts[k];
    const Json& prim = mesh["primitives"][k];
    const Json& attributes = prim["attributes"];
    const Json& posAccessor = f.json["accessors"][attributes["POSITION"].Index()];
    const Json& uvAccessor = f.json["accessors"][attributes["TEXCOORD_0"].Index()];
    bool unit = true;
    for (const auto& t : part.texcoords) unit = unit && t[0] >= 0 && t[0] <= 1 && t[1] >= 0 && t[1] <= 1;
    const struct {
      const Json& accessor;
      int componentType;
      bool normalized;
    } types[] = {{posAccessor, 5123, true},
                 {f.json["accessors"][attributes["NORMAL"].Index()], 5120, true},
                 {uvAccessor, unit ? 5123 : 5126, unit},
                 {f.json["accessors"][prim["indices"].Index()], 0, false}};
    for (const auto& t : types) {
      if (t.componentType) {
        EXPECT_EQ(t.accessor["componentType"].number, t.componentType);
      }
      EXPECT_EQ(t.accessor.Has("normalized") && t.accessor["normalized"].boolean, t.normalized);
    }

    const auto pos = StoredValues(f, attributes["POSITION"].Index());
    const auto nrm = StoredValues(f, attributes["NORMAL"].Index());
    const auto uv = StoredValues(f, attributes["TEXCOORD_0"].Index());
    const auto idx = StoredValues(f, prim["indices"].Index());
    const std::size_t vertices = pos.size();
    ASSERT_EQ(nrm.size(), vertices);
    ASSERT_EQ(uv.size(), vertices);
    ASSERT_EQ(idx.size(), part.indices.size());
    ASSERT_LE(vertices, part.positions.size());
    // Indices: 16 bits where they fit under the restart value 65535.
    EXPECT_EQ(f.json["accessors"][prim["indices"].Index()]["componentType"].number, vertices <= 65535 ? 5123 : 5125);
    // POSITION's min and max are the stored integers'.
    for (std::size_t c = 0; c < 3; ++c) {
      double mn = 65535, mx = 0;
      for (const auto& p : pos) mn = std::min(mn, p[c]), mx = std::max(mx, p[c]);
      EXPECT_EQ(posAccessor["min"][c].number, mn);
      EXPECT_EQ(posAccessor["max"][c].number, mx);
    }

    // The normals as the octahedral filter stores and decodes them, and
    // how far they turn.
    std::vector<std::array<float, 4>> given(part.normals.size());
    for (std::size_t v = 0; v < given.size(); ++v) given[v] = {part.normals[v][0], part.normals[v][1], part.normals[v][2], 0};
    std::vector<std::array<std::int8_t, 4>> octahedral(given.size());
    meshopt_encodeFilterOct(octahedral.data(), given.size(), 4, 8, given.data()->data());
    meshopt_decodeFilterOct(octahedral.data(), given.size(), 4);
    double leastCosine = 1;
    for (std::size_t v = 0; v < given.size(); ++v) {
      double dot = 0, length = 0;
      for (int i = 0; i < 3; ++i) dot += octahedral[v][i] * given[v][i], length += octahedral[v][i] * octahedral[v][i];
      leastCosine = std::min(leastCosine, dot / std::sqrt(length));
    }
    EXPECT_GE(leastCosine, std::cos(1.5 * M_PI / 180));

    const auto stored = [&](std::size_t v) {
      return StoredVertex{pos[v][0], pos[v][1], pos[v][2], nrm[v][0], nrm[v][1], nrm[v][2], uv[v][0], uv[v][1]};
    };
    const auto quantized = [&](std::uint32_t v) {
      StoredVertex q;
      for (int i = 0; i < 3; ++i) {
        q[i] = shift * std::round(std::clamp((double{part.positions[v][i]} - static_cast<float>(lo[i])) / size, 0.0, 1.0) * steps);
        q[3 + i] = octahedral[v][i];
      }
      for (int i = 0; i < 2; ++i) q[6 + i] = unit ? std::round(part.texcoords[v][i] * 65535.0) : part.texcoords[v][i];
      return q;
    };
    std::vector<StoredTriangle> file, expected;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
      StoredTriangle tri;
      for (int c = 0; c < 3; ++c) {
        const std::size_t v = static_cast<std::size_t>(idx[t + c][0]);
        ASSERT_LT(v, vertices);
        tri[c] = stored(v);
      }
      file.push_back(Canonical(tri));
      expected.push_back(Canonical({quantized(part.indices[t]), quantized(part.indices[t + 1]),
                                    quantized(part.indices[t + 2])}));
    }
    std::sort(file.begin(), file.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(file == expected) << "the triangles differ from the quantized parts'";

    // The node brings each stored position back to the plant's: within
    // half a step along each of the plant's own axes.
    double worst = 0;
    const auto& t = plant.translation;
    for (std::size_t v = 0; v < part.positions.size(); ++v) {
      const auto& p = part.positions[v];
      const auto want = place(plant.scale * p[0], plant.scale * p[1], plant.scale * p[2]);
      const auto q = quantized(static_cast<std::uint32_t>(v));
      const auto got = place(scale * q[0] / 65535, scale * q[1] / 65535, scale * q[2] / 65535);
      std::array<double, 3> d;
      for (int i = 0; i < 3; ++i) d[i] = translation(i) + got[i] - (t[i] + want[i]);
      // d turned back by the plant's turn: the error along its axes.
      for (double e : {std::cos(angle) * d[0] - std::sin(angle) * d[2], d[1], std::sin(angle) * d[0] + std::cos(angle) * d[2]}) {
        worst = std::max(worst, std::abs(e));
      }
    }
    EXPECT_LE(worst, halfStep * 1.01 + 1e-5) << "half a step is " << halfStep;
  }
}

// Every rule of a compact file, against the scene: the extensions it
// needs, the packed views in their fallback buffer, each node and mesh
// (CheckCompactNodeAndMesh), WebP images of the textures' size with their
// alpha unchanged and their colour close, and the garden document.
void CheckCompactGltf(const GltfFile& f, const GardenScene& scene) {
  const Json& j = f.json;
  std::set<std::string> used, required;
  for (const Json& e : j["extensionsUsed"].items) used.insert(e.text);
  for (const Json& e : j["extensionsRequired"].items) required.insert(e.text);
  std::set<std::string> compact = {"KHR_mesh_quantization", "EXT_meshopt_compression"};
  if (!scene.textures.empty()) compact.insert("EXT_texture_webp");
  EXPECT_EQ(required, compact);
  std::set<std::string> expectedUsed = compact;
  if (scene.LevelCount() > 1) expectedUsed.insert("MSFT_lod");
  EXPECT_EQ(used, expectedUsed);

  // Buffer 0 holds the data; buffer 1 is the fallback, with none.
  ASSERT_EQ(j["buffers"].Size(), 2u);
  EXPECT_LE(j["buffers"][0]["byteLength"].Index(), f.bin.size());
  const Json& fallback = j["buffers"][1];
  EXPECT_FALSE(fallback.Has("uri"));
  EXPECT_TRUE(fallback["extensions"]["EXT_meshopt_compression"]["fallback"].boolean);
  for (const Json& v : j["bufferViews"].items) {
    const std::size_t buffer = v["buffer"].Index();
    EXPECT_EQ(v.Has("extensions"), buffer == 1);
    EXPECT_LE(v["byteOffset"].Index() + v["byteLength"].Index(), j["buffers"][buffer]["byteLength"].Index());
  }

  for (std::size_t p = 0; p < scene.plants.size(); ++p) {
    const PlantMesh& plant = scene.plants[p];
    SCOPED_TRACE(plant.name);
    const Json& node = j["nodes"][p];
    EXPECT_EQ(node["name"].text, plant.name);
    CheckCompactNodeAndMesh(f, node, plant, plant.parts);
    for (std::size_t k = 0; k < plant.lower.size(); ++k) {
      SCOPED_TRACE("level " + std::to_string(k + 1));
      CheckCompactNodeAndMesh(f, j["nodes"][node["extensions"]["MSFT_lod"]["ids"][k].Index()], plant, plant.lower[k]);
    }
  }

  ASSERT_EQ(j.Has("textures") ? j["textures"].Size() : 0, scene.textures.size());
  for (std::size_t i = 0; i < scene.textures.size(); ++i) {
    const SceneTexture& texture = scene.textures[i];
    SCOPED_TRACE(texture.label);
    const Json& t = j["textures"][i];
    EXPECT_FALSE(t.Has("source")) << "no fallback image";
    const Json& image = j["images"][t["extensions"]["EXT_texture_webp"]["source"].Index()];
    EXPECT_EQ(image["mimeType"].text, "image/webp");
    const std::vector<std::uint8_t> webp = ViewBytes(f, image["bufferView"].Index());
    WebPBitstreamFeatures features;
    ASSERT_EQ(WebPGetFeatures(webp.data(), webp.size(), &features), VP8_STATUS_OK);
    int width = 0, height = 0;
    std::uint8_t* rgba = WebPDecodeRGBA(webp.data(), webp.size(), &width, &height);
    ASSERT_NE(rgba, nullptr);
    const std::vector<std::uint8_t> pixels(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    WebPFree(rgba);
    ASSERT_EQ(width, texture.image.width);
    ASSERT_EQ(height, texture.image.height);
    bool transparent = false;
    double difference = 0;
    for (std::size_t b = 0; b < pixels.size(); b += 4) {
      transparent = transparent || texture.image.rgba[b + 3] != 255;
      ASSERT_EQ(pixels[b + 3], texture.image.rgba[b + 3]) << "alpha of texel " << b / 4;
      for (int c = 0; c < 3; ++c) difference += std::abs(pixels[b + c] - texture.image.rgba[b + c]);
    }
    EXPECT_EQ(features.has_alpha != 0, transparent);
    EXPECT_LE(difference / (pixels.size() / 4 * 3), kMeanColourDifference);
  }
}

TEST(ExportGltf, GlbOfTheGardenIsWellFormed) {
  const GltfFile f = ReadGlb(EncodeGlb(DefaultGarden()));
  CheckGltf(f, DefaultGarden());
}

// A plain file's vertex and index data go out straight from the scene's
// arrays, each handed over once and not copied: what keeps the memory of a
// large export near the size of its scene. The pieces make the same file.
TEST(ExportGltf, WritingHandsOverTheScenesArraysWithoutCopies) {
  const GardenScene& scene = DefaultGarden();
  std::vector<std::span<const std::uint8_t>> pieces;
  std::vector<std::uint8_t> joined;
  WriteGlb(scene, {}, [&](std::span<const std::uint8_t> piece) {
    pieces.push_back(piece);
    joined.insert(joined.end(), piece.begin(), piece.end());
  });
  EXPECT_TRUE(joined == EncodeGlb(scene));
  const auto handedOver = [&pieces](const void* data, std::size_t bytes) {
    return std::count_if(pieces.begin(), pieces.end(), [&](std::span<const std::uint8_t> p) {
      return static_cast<const void*>(p.data()) == data && p.size() == bytes;
    });
  };
  for (const PlantMesh& plant : scene.plants) {
    for (const MeshPart& part : plant.parts) {
      SCOPED_TRACE(plant.name);
      EXPECT_EQ(handedOver(part.positions.data(), part.positions.size() * 12), 1);
      EXPECT_EQ(handedOver(part.normals.data(), part.normals.size() * 12), 1);
      EXPECT_EQ(handedOver(part.texcoords.data(), part.texcoords.size() * 8), 1);
      EXPECT_EQ(handedOver(part.indices.data(), part.indices.size() * 4), 1);
    }
  }
}

TEST(ExportGltf, LevelsOfDetailHangUnderEachPlantNode) {
  const GardenScene& scene = exporttest::GardenWithAllLevels();
  ASSERT_EQ(scene.LevelCount(), 3u);
  const GltfFile f = ReadGlb(EncodeGlb(scene));
  CheckGltf(f, scene);
  // Level 0 is the demo's garden; the lighter ones are lighter.
  const GardenScene& plain = DefaultGarden();
  ASSERT_EQ(scene.plants.size(), plain.plants.size());
  for (std::size_t p = 0; p < scene.plants.size(); ++p) {
    SCOPED_TRACE(scene.plants[p].name);
    ASSERT_EQ(scene.plants[p].parts.size(), plain.plants[p].parts.size());
    for (std::size_t k = 0; k < plain.plants[p].parts.size(); ++k)
      EXPECT_EQ(scene.plants[p].parts[k].positions, plain.plants[p].parts[k].positions);
    if (scene.plants[p].name == kGroundNode) continue;
    ASSERT_EQ(scene.plants[p].lower.size(), 2u);
    auto triangles = [](const std::vector<MeshPart>& parts) {
      std::size_t n = 0;
      for (const MeshPart& part : parts) n += part.indices.size() / 3;
      return n;
    };
    EXPECT_LT(triangles(scene.plants[p].lower[0]), triangles(scene.plants[p].parts));
    EXPECT_LT(triangles(scene.plants[p].lower[1]), triangles(scene.plants[p].lower[0]));
  }
}

// The garden samples its textures with GL_LINEAR and no mipmaps; the file
// says so unless mipmaps are asked for.
TEST(ExportGltf, SamplersSampleAsTheGardenDoesUnlessMipmapsAreAskedFor) {
  const struct {
    GltfOptions options;
    std::size_t minFilter;
  } cases[] = {{{}, 9729}, {{.mipmaps = true}, 9987}};
  for (const auto& c : cases) {
    const GltfFile f = ReadGlb(EncodeGlb(DefaultGarden(), c.options));
    ASSERT_EQ(f.json["samplers"].Size(), 1u);
    EXPECT_EQ(f.json["samplers"][0]["minFilter"].Index(), c.minFilter);
    EXPECT_EQ(f.json["samplers"][0]["magFilter"].Index(), 9729u);
    for (std::size_t t = 0; t < f.json["textures"].Size(); ++t) {
      EXPECT_EQ(f.json["textures"][t]["sampler"].Index(), 0u);
    }
  }
}

// One file per level: the named file is level 0 alone (what an importer
// that knows no MSFT_lod should show), _LOD1 and _LOD2 the lighter levels,
// each with the same plants in the same places.
TEST(ExportGltf, OneFilePerLevelHoldsThatLevelAlone) {
  const GardenScene& scene = exporttest::GardenWithAllLevels();
  exporttest::ScratchDir dir("level-files");
  ASSERT_EQ(WriteSceneFiles(scene, dir / "garden.glb", {.levelFiles = true}), "");
  EXPECT_EQ(dir.Files(), (std::set<std::string>{"garden.glb", "garden_LOD1.glb", "garden_LOD2.glb"}));
  for (std::size_t level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    const std::string name = level == 0 ? "garden.glb" : "garden_LOD" + std::to_string(level) + ".glb";
    const GltfFile f = ReadGlb(exporttest::ReadFile(dir / name));
    const GardenScene one = SceneAtLevel(scene, level);
    CheckGltf(f, one);
    EXPECT_TRUE(exporttest::ReadFile(dir / name) == EncodeGlb(one)) << "the same file as that level's scene alone";
    EXPECT_FALSE(f.json.Has("extensionsUsed")) << "no MSFT_lod in a file of one level";
    EXPECT_EQ(f.json["nodes"].Size(), scene.plants.size());
    std::size_t triangles = 0, expected = 0;
    for (const PlantMesh& p : scene.plants) {
      for (const MeshPart& part : scene.Level(p, level)) expected += part.indices.size() / 3;
    }
    for (std::size_t a = 0; a < f.json["meshes"].Size(); ++a) {
      for (std::size_t q = 0; q < f.json["meshes"][a]["primitives"].Size(); ++q) {
        triangles += f.json["accessors"][f.json["meshes"][a]["primitives"][q]["indices"].Index()]["count"].Index() / 3;
      }
    }
    EXPECT_EQ(triangles, expected);
  }
  // A page cannot be split, and a scene of one level has nothing to split.
  EXPECT_NE(WriteSceneFiles(scene, dir / "garden.html", {.levelFiles = true}), "");
  EXPECT_NE(WriteSceneFiles(DefaultGarden(), dir / "plain.glb", {.levelFiles = true}), "");
  EXPECT_EQ(dir.Files().size(), 3u) << "a refused request writes nothing";
}

// Compact files decode back to the scene (CheckCompactGltf): the garden,
// the garden with its levels, as .gltf one cane, and a plant turned,
// scaled and moved (the demo's plants are not turned) with a lighter level
// of another box; each keeps the garden document, and the garden's file is
// under 40 % of the plain one.
TEST(ExportGltf, CompactFilesDecodeToTheScene) {
  SceneRequest cane;
  cane.plant = "Canna[0]";
  const GardenScene caneScene = exporttest::BuildScene(cane);
  GardenScene turned;
  turned.garden = DemoGarden();
  MeshPart square;
  square.positions = {{-1, 0, -1}, {2, 0, -1}, {2, 3, 1}, {-1, 3, 1}};
  square.normals.assign(4, {0, -0.5547002f, 0.8320503f});
  square.texcoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  square.indices = {0, 1, 2, 0, 2, 3};
  MeshPart corner = square;
  corner.positions = {{0.5f, 1, 0}, {1, 1, 0}, {1, 2, 0.5f}, {0.5f, 2, 0.5f}};
  turned.plants.push_back(PlantMesh{"Girata", {4, 0.5f, -3}, 30, 1.5f, {square}, {{corner}}});
  const struct {
    const char* file;
    const GardenScene& scene;
  } cases[] = {{"garden.glb", DefaultGarden()},
               {"lods.glb", exporttest::GardenWithAllLevels()},
               {"cane.gltf", caneScene},
               {"turned.glb", turned}};
  exporttest::ScratchDir dir("compact");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir / c.file;
    ASSERT_EQ(WriteSceneFiles(c.scene, path, {.compress = true}), "");
    const std::vector<std::uint8_t> bytes = exporttest::ReadFile(path);
    GltfFile f;
    if (path.ends_with(".glb")) {
      f = ReadGlb(bytes);
    } else {
      f.json = exporttest::ParseJson(std::string(bytes.begin(), bytes.end()));
      const std::string uri = f.json["buffers"][0]["uri"].text;
      const std::string prefix = "data:application/octet-stream;base64,";
      ASSERT_EQ(uri.rfind(prefix, 0), 0u);
      f.bin = FromBase64(uri.substr(prefix.size()));
    }
    CheckCompactGltf(f, c.scene);
    Garden garden;
    EXPECT_EQ(LoadGardenFile(path, garden), "");
    EXPECT_TRUE(garden == c.scene.garden);
    if (&c.scene == &DefaultGarden()) {
      EXPECT_LT(static_cast<double>(bytes.size()), 0.4 * static_cast<double>(EncodeGlb(DefaultGarden()).size()));
    }
  }
}

TEST(ExportGltf, GltfEmbedsTheSameBufferAsTheGlb) {
  const GltfFile glb = ReadGlb(EncodeGlb(DefaultGarden()));
  GltfFile gltf;
  gltf.json = exporttest::ParseJson(EncodeGltf(DefaultGarden()));
  const std::string uri = gltf.json["buffers"][0]["uri"].text;
  const std::string prefix = "data:application/octet-stream;base64,";
  ASSERT_EQ(uri.rfind(prefix, 0), 0u);
  gltf.bin = FromBase64(uri.substr(prefix.size()));
  EXPECT_EQ(gltf.bin.size(), gltf.json["buffers"][0]["byteLength"].Index());
  EXPECT_TRUE(gltf.bin == glb.bin);
  CheckGltf(gltf, DefaultGarden());
}

TEST(ExportGltf, OnePlantWithoutTrianglesStillMakesAValidFile) {
  GardenScene scene;
  scene.plants.push_back(PlantMesh{"Vuoto", {1, 2, 3}, 0, 2, {}, {}});
  const GltfFile f = ReadGlb(EncodeGlb(scene));
  EXPECT_EQ(f.json["nodes"].Size(), 1u);
  EXPECT_FALSE(f.json["nodes"][0].Has("mesh"));
  EXPECT_FALSE(f.json.Has("meshes"));
  EXPECT_EQ(f.json["buffers"][0]["byteLength"].Index(), 0u);
}

TEST(ExportGltf, FloatTextReadsBackExactly) {
  for (float v : {0.4f, 1.4f, -7.0f, 1e-8f, 3.4028235e38f, -0.0f, 0.1f + 0.2f}) {
    const std::string s = FloatText(v);
    EXPECT_EQ(std::strtof(s.c_str(), nullptr), v == 0 ? 0.0f : v) << s;
    EXPECT_EQ(s.find('-') == 0, v < 0) << s;  // no "-0"
  }
  EXPECT_EQ(FloatText(0.4f), "0.4");
}

// The Khronos validator, when node and the gltf-validator package are
// installed (the build installs viewer/package.json's packages into
// build/npm).
// Where a file puts each plant: the world box of its level-0 mesh, by the
// plant's name, through its node's placement or, for a node of instances,
// each instance's (EXT_mesh_gpu_instancing, named in the node's extras).
struct WorldBox {
  std::array<double, 3> lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
};

std::array<double, 3> Placed(const std::array<double, 3>& t, const std::array<double, 4>& q,
                             const std::array<double, 3>& s, std::array<double, 3> p) {
  for (int i = 0; i < 3; ++i) p[i] *= s[i];
  // p + 2 w (v x p) + 2 v x (v x p), v = (x, y, z)
  const std::array<double, 3> v = {q[0], q[1], q[2]};
  const auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  const auto c1 = cross(v, p);
  const auto c2 = cross(v, c1);
  for (int i = 0; i < 3; ++i) p[i] += 2 * q[3] * c1[i] + 2 * c2[i] + t[i];
  return p;
}

std::map<std::string, WorldBox> PlantBoxes(const GltfFile& f) {
  const Json& j = f.json;
  std::map<std::string, WorldBox> boxes;
  const auto numbers = [](const Json& node, const char* key, std::array<double, 4> fallback) {
    if (node.Has(key)) {
      for (std::size_t i = 0; i < node[key].Size(); ++i) fallback[i] = node[key][i].number;
    }
    return fallback;
  };
  for (const Json& index : j["scenes"][0]["nodes"].items) {
    const Json& node = j["nodes"][index.Index()];
    if (!node.Has("mesh")) continue;
    // The mesh's points, as the viewer reads them (normalized codes / 65535).
    std::vector<std::array<double, 3>> points;
    for (const Json& prim : j["meshes"][node["mesh"].Index()]["primitives"].items) {
      const Json& acc = j["accessors"][prim["attributes"]["POSITION"].Index()];
      const double unit = acc.Has("normalized") ? 65535 : 1;
      for (const auto& v : StoredValues(f, prim["attributes"]["POSITION"].Index())) {
        points.push_back({v[0] / unit, v[1] / unit, v[2] / unit});
      }
    }
    struct Instance {
      std::string name;
      std::array<double, 3> t, s;
      std::array<double, 4> q;
    };
    std::vector<Instance> instances;
    if (node.Has("extensions") && node["extensions"].Has("EXT_mesh_gpu_instancing")) {
      const Json& a = node["extensions"]["EXT_mesh_gpu_instancing"]["attributes"];
      const auto t = StoredValues(f, a["TRANSLATION"].Index()), r = StoredValues(f, a["ROTATION"].Index()),
                 s = StoredValues(f, a["SCALE"].Index());
      EXPECT_EQ(node["extras"]["instances"].Size(), t.size());
      for (std::size_t i = 0; i < t.size(); ++i) {
        instances.push_back({node["extras"]["instances"][i].text, {t[i][0], t[i][1], t[i][2]},
                             {s[i][0], s[i][1], s[i][2]}, {r[i][0], r[i][1], r[i][2], r[i][3]}});
      }
    } else {
      const auto t = numbers(node, "translation", {0, 0, 0, 0}), s = numbers(node, "scale", {1, 1, 1, 0});
      instances.push_back({node["name"].text, {t[0], t[1], t[2]}, {s[0], s[1], s[2]}, numbers(node, "rotation", {0, 0, 0, 1})});
    }
    for (const Instance& in : instances) {
      WorldBox& box = boxes[in.name];
      for (const auto& p : points) {
        const auto w = Placed(in.t, in.q, in.s, p);
        for (int i = 0; i < 3; ++i) box.lo[i] = std::min(box.lo[i], w[i]), box.hi[i] = std::max(box.hi[i], w[i]);
      }
    }
  }
  return boxes;
}

// Plants that share a mesh become one node with an instance each (or,
// without instancing, a node each naming the one mesh); either way every
// plant stands where the scene puts it, in plain and compact files, and
// the file holds each shape once.
TEST(ExportGltf, PlantsOfOneShapeAreInstancesOfOneMesh) {
  SceneRequest request;
  request.garden = exporttest::SharedShapesGarden();
  const GardenScene scene = exporttest::BuildScene(request);
  std::map<std::string, WorldBox> expected;
  for (const PlantMesh& plant : scene.plants) {
    const double angle = plant.rotation * 3.14159265358979323846 / 360.0;
    const std::array<double, 4> q = {0, std::sin(angle), 0, std::cos(angle)};
    const std::array<double, 3> t = {plant.translation[0], plant.translation[1], plant.translation[2]};
    const std::array<double, 3> s = {plant.scale, plant.scale, plant.scale};
    WorldBox& box = expected[plant.name];
    for (const MeshPart& part : scene.Level(plant, 0)) {
      for (const auto& p : part.positions) {
        const auto w = Placed(t, q, s, {p[0], p[1], p[2]});
        for (int i = 0; i < 3; ++i) box.lo[i] = std::min(box.lo[i], w[i]), box.hi[i] = std::max(box.hi[i], w[i]);
      }
    }
  }
  const struct {
    GltfOptions options;
    double tolerance;  // of the plant's size
  } cases[] = {{{}, 1e-5}, {{.instancing = false}, 1e-5}, {{.compress = true}, 1e-3},
               {{.compress = true, .instancing = false}, 1e-3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "compress " << c.options.compress << " instancing " << c.options.instancing);
    const GltfFile f = ReadGlb(EncodeGlb(scene, c.options));
    // Six shapes: the pines of seed 5 once, everything else its own.
    EXPECT_EQ(f.json["meshes"].Size(), 6u);
    EXPECT_EQ(f.json["scenes"][0]["nodes"].Size(), c.options.instancing ? 6u : 8u);
    bool required = false;
    if (f.json.Has("extensionsRequired")) {
      for (const Json& e : f.json["extensionsRequired"].items) required = required || e.text == "EXT_mesh_gpu_instancing";
    }
    EXPECT_EQ(required, c.options.instancing);
    const std::map<std::string, WorldBox> boxes = PlantBoxes(f);
    ASSERT_EQ(boxes.size(), expected.size());
    for (const auto& [name, want] : expected) {
      SCOPED_TRACE(name);
      ASSERT_EQ(boxes.count(name), 1u);
      const WorldBox& got = boxes.at(name);
      const double size = std::max({want.hi[0] - want.lo[0], want.hi[1] - want.lo[1], want.hi[2] - want.lo[2]});
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(got.lo[i], want.lo[i], c.tolerance * size);
        EXPECT_NEAR(got.hi[i], want.hi[i], c.tolerance * size);
      }
    }
  }
}

TEST(ExportGltf, KhronosValidatorFindsNoIssues) {
  std::string modules = std::string(GARDEN_BINARY_DIR) + "/npm/node_modules";
  if (const char* dir = std::getenv("GLTF_VALIDATOR_DIR")) modules = dir;
  if (std::system("node --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
  if (!std::filesystem::exists(modules + "/gltf-validator")) GTEST_SKIP() << "gltf-validator not in " << modules;
  exporttest::ScratchDir dir("khronos");
  const std::string glb = dir / "garden.glb";
  const std::string gltf = dir / "garden.gltf";
  const std::string lods = dir / "garden_lods.glb";
  const std::string compact = dir / "garden_compact.glb", compactLods = dir / "garden_lods_compact.glb";
  ASSERT_TRUE(WriteBytes(glb, EncodeGlb(DefaultGarden())));
  ASSERT_TRUE(WriteBytes(lods, EncodeGlb(exporttest::GardenWithAllLevels())));
  ASSERT_TRUE(WriteBytes(compact, EncodeGlb(DefaultGarden(), {.compress = true})));
  ASSERT_TRUE(WriteBytes(compactLods, EncodeGlb(exporttest::GardenWithAllLevels(), {.compress = true})));
  // The embedded form once, on a small scene: the buffer is the same.
  SceneRequest cane;
  cane.plant = "Canna[0]";
  const std::string text = EncodeGltf(exporttest::BuildScene(cane));
  ASSERT_TRUE(WriteBytes(gltf, std::vector<std::uint8_t>(text.begin(), text.end())));
  // Instances, with levels, plain and compact.
  SceneRequest shared;
  shared.garden = exporttest::SharedShapesGarden();
  shared.allLevels = true;
  const GardenScene instances = exporttest::BuildScene(shared);
  const std::string instanced = dir / "instances.glb", instancedCompact = dir / "instances_compact.glb";
  ASSERT_TRUE(WriteBytes(instanced, EncodeGlb(instances)));
  ASSERT_TRUE(WriteBytes(instancedCompact, EncodeGlb(instances, {.compress = true})));
  for (const std::string& file : {glb, gltf, lods, compact, compactLods, instanced, instancedCompact}) {
    const std::string report = dir / "report.txt";
    const int status = std::system(("NODE_PATH='" + modules + "' node '" GARDEN_SOURCE_DIR
                                    "/tests/export/validate_gltf.js' '" + file + "' >'" + report + "' 2>&1")
                                       .c_str());
    EXPECT_EQ(status, 0) << file << "\n" << exporttest::ReadText(report);
  }
}

}  // namespace
