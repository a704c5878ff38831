// glTF writer: the buffer is laid out first (vertex attributes, indices,
// images, each view 4-byte aligned), then the JSON that describes it. A
// compact file quantizes and packs each part's streams as it goes. The
// buffer is a list of pieces, most of them the scene's own arrays, written
// out one after the other: a file's geometry is never copied whole.
#include "export/gltf.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <span>

#include "document/garden_file.h"
#include "export/webp.h"
#include "export/wind.h"
#include "plants/detail.h"

namespace {

constexpr int kFloat = 5126;
constexpr int kByte = 5120;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kTriangles = 4;
constexpr int kLinear = 9729;
constexpr int kLinearMipmapLinear = 9987;
constexpr int kRepeat = 10497;

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

template <typename T>
std::span<const std::uint8_t> Bytes(const std::vector<T>& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size() * sizeof(T)};
}

// Buffer 0 as its pieces in order: spans of the scene's arrays, which must
// outlive the writing, and bytes made for the file (packed streams, images,
// padding), kept here.
struct Bin {
  std::deque<std::vector<std::uint8_t>> kept;
  std::vector<std::span<const std::uint8_t>> pieces;
  std::size_t size = 0;

  void Borrow(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    pieces.push_back(bytes);
    size += bytes.size();
  }
  void Keep(std::vector<std::uint8_t>&& bytes) {
    kept.push_back(std::move(bytes));
    Borrow(kept.back());
  }
  void Pad4() {
    static constexpr std::uint8_t kZeros[4] = {0, 0, 0, 0};
    if (size % 4 != 0) Borrow({kZeros, 4 - size % 4});
  }
};

struct Builder {
  Bin bin;
  std::vector<std::string> views, accessors;
  // Bytes the fallback buffer (buffer 1) of a compact file stands for: the
  // packed views' uncompressed data, which the file does not hold.
  std::size_t fallbackLength = 0;

  // A view of bytes the scene holds (borrowed until the file is written).
  int AddView(std::span<const std::uint8_t> bytes, int target) {
    bin.Pad4();
    const std::size_t offset = bin.size;
    bin.Borrow(bytes);
    std::string v = "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                    ",\"byteLength\":" + std::to_string(bytes.size());
    if (target) v += ",\"target\":" + std::to_string(target);
    views.push_back(v + "}");
    return static_cast<int>(views.size()) - 1;
  }

  // A view of bytes made for the file.
  int AddView(std::vector<std::uint8_t>&& bytes, int target) {
    bin.Pad4();
    const std::size_t length = bytes.size();
    const std::size_t offset = bin.size;
    bin.Keep(std::move(bytes));
    std::string v = "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" + std::to_string(length);
    if (target) v += ",\"target\":" + std::to_string(target);
    views.push_back(v + "}");
    return static_cast<int>(views.size()) - 1;
  }

  // A vertex stream of `count` elements of `stride` bytes (a multiple of
  // 4) packed with meshoptimizer's ATTRIBUTES codec; `filter` names the
  // filter the stream was encoded with ("OCTAHEDRAL"), if any.
  int AddPackedVertices(std::span<const std::uint8_t> bytes, std::size_t count, std::size_t stride,
                        const char* filter = nullptr) {
    std::vector<std::uint8_t> packed(meshopt_encodeVertexBufferBound(count, stride));
    packed.resize(meshopt_encodeVertexBuffer(packed.data(), packed.size(), bytes.data(), count, stride));
    packed.shrink_to_fit();  // kept until the file is written: the bound is several times the result
    return AddPackedView(std::move(packed), count, stride, false, filter);
  }

  // A triangle list packed with the TRIANGLES codec, decoded to `stride`
  // (2 or 4) bytes an index.
  int AddPackedTriangles(const std::vector<std::uint32_t>& indices, std::size_t vertexCount, std::size_t stride) {
    std::vector<std::uint8_t> packed(meshopt_encodeIndexBufferBound(indices.size(), vertexCount));
    packed.resize(meshopt_encodeIndexBuffer(packed.data(), packed.size(), indices.data(), indices.size()));
    packed.shrink_to_fit();
    return AddPackedView(std::move(packed), indices.size(), stride, true);
  }

  // EXT_meshopt_compression: the packed bytes in buffer 0; the view itself
  // in the fallback buffer, where the uncompressed bytes would be.
  int AddPackedView(std::vector<std::uint8_t>&& packed, std::size_t count, std::size_t stride, bool triangles,
                    const char* filter = nullptr) {
    bin.Pad4();
    const std::size_t offset = bin.size;
    const std::size_t packedLength = packed.size();
    bin.Keep(std::move(packed));
    fallbackLength = (fallbackLength + 3) / 4 * 4;
    const std::size_t length = count * stride;
    std::string v = "{\"buffer\":1,\"byteOffset\":" + std::to_string(fallbackLength) +
                    ",\"byteLength\":" + std::to_string(length);
    if (!triangles) v += ",\"byteStride\":" + std::to_string(stride);
    v += ",\"target\":" + std::to_string(triangles ? kElementArrayBuffer : kArrayBuffer);
    v += ",\"extensions\":{\"EXT_meshopt_compression\":{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
         ",\"byteLength\":" + std::to_string(packedLength) + ",\"byteStride\":" + std::to_string(stride) +
         ",\"mode\":\"" + (triangles ? "TRIANGLES" : "ATTRIBUTES") + "\",\"count\":" + std::to_string(count);
    if (filter) v += ",\"filter\":\"" + std::string(filter) + "\"";
    v += "}}}";
    fallbackLength += length;
    views.push_back(v);
    return static_cast<int>(views.size()) - 1;
  }

  int AddAccessor(int view, int componentType, bool normalized, std::size_t count, const char* type,
                  const std::string& minMax = {}) {
    std::string a = "{\"bufferView\":" + std::to_string(view) + ",\"componentType\":" + std::to_string(componentType);
    if (normalized) a += ",\"normalized\":true";
    accessors.push_back(a + ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" + minMax + "}");
    return static_cast<int>(accessors.size()) - 1;
  }

  // A float accessor of N components with its exact min and max.
  template <std::size_t N>
  // The bytes are borrowed (the scene's arrays outlive the file) unless
  // `copy` (data made for the file alone).
  int AddFloats(const std::vector<std::array<float, N>>& data, const char* type, int target = kArrayBuffer,
                bool copy = false) {
    std::array<float, N> lo, hi;
    lo.fill(std::numeric_limits<float>::infinity());
    hi.fill(-std::numeric_limits<float>::infinity());
    for (const auto& e : data) {
      for (std::size_t i = 0; i < N; ++i) {
        lo[i] = std::min(lo[i], e[i]);
        hi[i] = std::max(hi[i], e[i]);
      }
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::span<const std::uint8_t> span{bytes, data.size() * sizeof(data[0])};
    const int view = copy ? AddView(std::vector<std::uint8_t>(span.begin(), span.end()), target) : AddView(span, target);
    std::string a = "{\"bufferView\":" + std::to_string(view) + ",\"componentType\":" + std::to_string(kFloat) +
                    ",\"count\":" + std::to_string(data.size()) + ",\"type\":\"" + type + "\"";
    a += ",\"min\":[";
    for (std::size_t i = 0; i < N; ++i) a += (i ? "," : "") + FloatText(lo[i]);
    a += "],\"max\":[";
    for (std::size_t i = 0; i < N; ++i) a += (i ? "," : "") + FloatText(hi[i]);
    accessors.push_back(a + "]}");
    return static_cast<int>(accessors.size()) - 1;
  }

  int AddIndices(const std::vector<std::uint32_t>& data) {
    const auto [lo, hi] = std::minmax_element(data.begin(), data.end());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    const int view = AddView({bytes, data.size() * sizeof(data[0])}, kElementArrayBuffer);
    accessors.push_back("{\"bufferView\":" + std::to_string(view) + ",\"componentType\":" +
                        std::to_string(kUnsignedInt) + ",\"count\":" + std::to_string(data.size()) +
                        ",\"type\":\"SCALAR\",\"min\":[" + std::to_string(*lo) + "],\"max\":[" +
                        std::to_string(*hi) + "]}");
    return static_cast<int>(accessors.size()) - 1;
  }
};

// A compact file's positions: the corner of the box of a mesh's parts and
// the box's largest side, one step for all three axes so that the node's
// scale stays uniform and normals keep their direction.
// Positions that carry wind data stay floats in the plant's own frame, as
// the wind's formula reads them (docs/WIND.md): such a box quantizes
// nothing.
// Mantissa bits of the floats a compact file with wind data keeps: its
// positions (a ten-unit plant to about 0.1 mm) and its wind data.
constexpr int kWindPositionBits = 18;
constexpr int kWindBits = 16;

struct QuantizedBox {
  std::array<float, 3> lo{0, 0, 0};
  float size = 1;
  bool quantized = true;
};

QuantizedBox MeshBox(const std::vector<MeshPart>& parts) {
  std::array<float, 3> lo, hi;
  lo.fill(std::numeric_limits<float>::infinity());
  hi.fill(-std::numeric_limits<float>::infinity());
  for (const MeshPart& part : parts) {
    for (const auto& p : part.positions) {
      for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
    }
  }
  QuantizedBox box;
  if (!parts.empty() && !parts[0].windWeights.empty()) {
    box.quantized = false;
    return box;
  }
  if (lo[0] > hi[0]) return box;  // no positions
  box.lo = lo;
  box.size = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  if (!(box.size > 0)) box.size = 1;  // a single point
  return box;
}

// A normalized UNSIGNED_SHORT as KHR_mesh_quantization decodes it: c / 65535.
std::uint16_t Unorm16(double f) { return static_cast<std::uint16_t>(std::lround(std::clamp(f, 0.0, 1.0) * 65535)); }

// A position's code: its place in the box, f in [0, 1], on a grid of
// kCompactPositionBits bits, shifted to the top of the 16 bits. The low
// bits stay zero, which meshoptimizer's codec and gzip pack to almost
// nothing, and the grid's top, (2^bits - 1) << shift, is where the node's
// scale puts the box's largest side.
constexpr int kPositionSteps = (1 << kCompactPositionBits) - 1;
constexpr int kPositionShift = 16 - kCompactPositionBits;
constexpr double kPositionTop = kPositionSteps << kPositionShift;

std::uint16_t PositionCode(double f) {
  return static_cast<std::uint16_t>(std::lround(std::clamp(f, 0.0, 1.0) * kPositionSteps) << kPositionShift);
}

// A compact file's primitive of one part, its attributes and indices: the
// triangles in vertex-cache order, the vertices in the order the triangles
// first use them (so the packed streams hold small differences), each
// stream quantized and packed. Returns the primitive's JSON up to its
// material. Positions that carry wind data are floats, with the wind's
// attributes beside them.
std::string AddCompactRest(Builder& b, const MeshPart& part, std::vector<std::uint32_t>& order,
                           const std::vector<std::uint32_t>& indices, std::size_t used, bool unitTexcoords,
                           int position, const std::string& wind);

std::string AddCompactPart(Builder& b, const MeshPart& part, const QuantizedBox& box) {
  const std::size_t vertices = part.positions.size(), count = part.indices.size();
  std::vector<std::uint32_t> indices(count), remap(vertices);
  meshopt_optimizeVertexCache(indices.data(), part.indices.data(), count, vertices);
  const std::size_t used = meshopt_optimizeVertexFetchRemap(remap.data(), indices.data(), count, vertices);
  meshopt_remapIndexBuffer(indices.data(), indices.data(), count, remap.data());

  // Each stream is made in the new vertex order at once, without a copy in
  // the old order: `order[n]` is the vertex that goes n-th.
  std::vector<std::uint32_t> order(used);
  for (std::size_t v = 0; v < vertices; ++v) {
    if (remap[v] != ~0u) order[remap[v]] = static_cast<std::uint32_t>(v);
  }
  remap = {};

  // Positions: 3 x 16 bits padded to 8 bytes; normals: 3 x 8 bits padded
  // to 4, stored with meshoptimizer's octahedral filter (two varying bytes
  // instead of three; the decoder gives back normalized bytes); texture
  // coordinates: 2 x 16 bits in [0, 1], floats beyond.
  std::vector<std::array<std::uint16_t, 4>> pos(box.quantized ? used : 0);
  std::array<std::uint16_t, 3> lo{65535, 65535, 65535}, hi{0, 0, 0};
  bool unitTexcoords = true;
  for (std::size_t n = 0; n < used; ++n) {
    const std::size_t v = order[n];
    for (float t : part.texcoords[v]) unitTexcoords = unitTexcoords && t >= 0 && t <= 1;
    if (!box.quantized) continue;
    for (int i = 0; i < 3; ++i) {
      const std::uint16_t c = PositionCode((double{part.positions[v][i]} - box.lo[i]) / box.size);
      pos[n][i] = c;
      lo[i] = std::min(lo[i], c);
      hi[i] = std::max(hi[i], c);
    }
    pos[n][3] = 0;
  }
  // Floats of a part `order` picks from, packed through meshoptimizer's
  // exponential filter with `bits` bits of mantissa; with `bounds`, the
  // accessor has the min and max of what a viewer decodes.
  const auto packedFloats = [&b, &order, used](const auto& values, const char* type, int bits, bool bounds) {
    using Value = std::decay_t<decltype(values[0])>;
    constexpr std::size_t kN = std::tuple_size_v<Value>;
    std::vector<Value> picked(used);
    for (std::size_t n = 0; n < used; ++n) picked[n] = values[order[n]];
    std::vector<std::uint32_t> filtered(used * kN);
    meshopt_encodeFilterExp(filtered.data(), used, sizeof(Value), bits, picked.data()->data());
    std::string minMax;
    if (bounds) {
      std::vector<std::uint32_t> decoded = filtered;
      meshopt_decodeFilterExp(decoded.data(), used, sizeof(Value));
      std::array<float, kN> lo, hi;
      lo.fill(std::numeric_limits<float>::infinity());
      hi.fill(-std::numeric_limits<float>::infinity());
      for (std::size_t n = 0; n < used; ++n) {
        for (std::size_t i = 0; i < kN; ++i) {
          const float f = std::bit_cast<float>(decoded[n * kN + i]);
          lo[i] = std::min(lo[i], f);
          hi[i] = std::max(hi[i], f);
        }
      }
      minMax = ",\"min\":[";
      for (std::size_t i = 0; i < kN; ++i) minMax += (i ? "," : "") + FloatText(lo[i]);
      minMax += "],\"max\":[";
      for (std::size_t i = 0; i < kN; ++i) minMax += (i ? "," : "") + FloatText(hi[i]);
      minMax += "]";
    }
    return b.AddAccessor(b.AddPackedVertices(Bytes(filtered), used, sizeof(Value), "EXPONENTIAL"), kFloat, false, used,
                         type, minMax);
  };
  std::string wind;
  if (!part.windWeights.empty()) {
    wind = ",\"" + std::string(kWindPivotAttribute) + "\":" +
           std::to_string(packedFloats(part.windPivots, "VEC3", kWindBits, false)) + ",\"" + kWindWeightsAttribute +
           "\":" + std::to_string(packedFloats(part.windWeights, "VEC4", kWindBits, false));
  }
  if (!box.quantized) {
    return AddCompactRest(b, part, order, indices, used, unitTexcoords,
                          packedFloats(part.positions, "VEC3", kWindPositionBits, true), wind);
  }
  const std::string minMax = ",\"min\":[" + std::to_string(lo[0]) + "," + std::to_string(lo[1]) + "," +
                             std::to_string(lo[2]) + "],\"max\":[" + std::to_string(hi[0]) + "," +
                             std::to_string(hi[1]) + "," + std::to_string(hi[2]) + "]";
  const int position = b.AddAccessor(b.AddPackedVertices(Bytes(pos), used, 8), kUnsignedShort, true, used, "VEC3", minMax);
  pos = {};
  return AddCompactRest(b, part, order, indices, used, unitTexcoords, position, wind);
}

// The rest of a compact part after its positions: normals, texture
// coordinates and indices.
std::string AddCompactRest(Builder& b, const MeshPart& part, std::vector<std::uint32_t>& order,
                           const std::vector<std::uint32_t>& indices, std::size_t used, bool unitTexcoords,
                           int position, const std::string& wind) {
  const std::size_t count = indices.size();

  // The filter reads four floats a vertex: a block at a time.
  std::vector<std::array<std::int8_t, 4>> normals(used);
  constexpr std::size_t kBlock = 4096;
  std::vector<std::array<float, 4>> unitNormals(std::min(kBlock, used));
  for (std::size_t n0 = 0; n0 < used; n0 += kBlock) {
    const std::size_t k = std::min(kBlock, used - n0);
    for (std::size_t n = 0; n < k; ++n) {
      const auto& from = part.normals[order[n0 + n]];
      unitNormals[n] = {from[0], from[1], from[2], 0};
    }
    meshopt_encodeFilterOct(normals[n0].data(), k, 4, 8, unitNormals.data()->data());
  }
  const int normal = b.AddAccessor(b.AddPackedVertices(Bytes(normals), used, 4, "OCTAHEDRAL"), kByte, true, used, "VEC3");
  normals = {};

  int texcoord;
  if (unitTexcoords) {
    std::vector<std::array<std::uint16_t, 2>> uv(used);
    for (std::size_t n = 0; n < used; ++n) {
      const auto& t = part.texcoords[order[n]];
      uv[n] = {Unorm16(t[0]), Unorm16(t[1])};
    }
    texcoord = b.AddAccessor(b.AddPackedVertices(Bytes(uv), used, 4), kUnsignedShort, true, used, "VEC2");
  } else {
    std::vector<std::array<float, 2>> uv(used);
    for (std::size_t n = 0; n < used; ++n) uv[n] = part.texcoords[order[n]];
    texcoord = b.AddAccessor(b.AddPackedVertices(Bytes(uv), used, 8), kFloat, false, used, "VEC2");
  }
  order = {};
  // 16-bit indices where they fit below 65535, which glTF keeps for
  // primitive restart.
  const bool shortIndices = used <= 65535;
  const int index = b.AddAccessor(b.AddPackedTriangles(indices, used, shortIndices ? 2 : 4),
                                  shortIndices ? kUnsignedShort : kUnsignedInt, false, count, "SCALAR");
  return "{\"attributes\":{\"POSITION\":" + std::to_string(position) + ",\"NORMAL\":" + std::to_string(normal) +
         ",\"TEXCOORD_0\":" + std::to_string(texcoord) + wind + "},\"indices\":" + std::to_string(index);
}

std::string MaterialJson(const SceneMaterial& m, const GardenScene& scene) {
  std::string label = "untextured";
  int textureIndex = -1;
  for (std::size_t i = 0; i < scene.textures.size(); ++i) {
    if (scene.textures[i].name == m.texture) {
      textureIndex = static_cast<int>(i);
      label = scene.textures[i].label;
    }
  }
  if (m.alphaTest) label += "_cutout";
  if (m.twoSide) label += "_twosided";
  std::string j = "{\"name\":" + Quoted(label) + ",\"pbrMetallicRoughness\":{";
  if (textureIndex >= 0) j += "\"baseColorTexture\":{\"index\":" + std::to_string(textureIndex) + "},";
  j += "\"metallicFactor\":0,\"roughnessFactor\":1}";
  if (m.alphaTest) j += ",\"alphaMode\":\"MASK\",\"alphaCutoff\":" + FloatText(m.alphaCutoff);
  if (m.twoSide) j += ",\"doubleSided\":true";
  return j + "}";
}

template <typename T>
std::string JoinArray(const std::vector<T>& items) {
  std::string s = "[";
  for (std::size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + items[i];
  return s + "]";
}

// MSFT_screencoverage: the share of the screen a node's bounds cover below
// which a viewer switches to the next lighter level.
constexpr std::array<float, kDetailLevels> kScreenCoverage = kDetailCoverage;

// A file's JSON and its buffer 0. The JSON stops inside buffer 0's object,
// after its byte length: the caller adds the uri or not, then `closing`
// (any further buffer, and the closing brackets).
struct BuiltFile {
  std::string json;
  Bin bin;
  std::string closing;
};

BuiltFile Build(const GardenScene& scene, const GltfOptions& options) {
  Builder b;
  std::vector<SceneMaterial> materials;
  std::vector<std::string> meshes, nodes, lodNodes, nodeIndices;

  // A mesh of one level of a plant; returns its index. In a compact file
  // its positions are quantized in `box`.
  auto addMesh = [&](const std::string& name, const std::vector<MeshPart>& parts, const QuantizedBox& box) {
    std::vector<std::string> prims;
    for (const MeshPart& part : parts) {
      auto found = std::find(materials.begin(), materials.end(), part.material);
      const auto material = static_cast<std::size_t>(found - materials.begin());
      if (found == materials.end()) materials.push_back(part.material);
      std::string prim;
      if (options.compress) {
        prim = AddCompactPart(b, part, box);
      } else {
        const int pos = b.AddFloats(part.positions, "VEC3");
        const int nrm = b.AddFloats(part.normals, "VEC3");
        const int uv = b.AddFloats(part.texcoords, "VEC2");
        std::string wind;
        if (!part.windWeights.empty()) {
          // Custom attributes, named with a leading underscore as glTF asks (docs/WIND.md).
          wind = ",\"" + std::string(kWindPivotAttribute) + "\":" + std::to_string(b.AddFloats(part.windPivots, "VEC3")) +
                 ",\"" + kWindWeightsAttribute + "\":" + std::to_string(b.AddFloats(part.windWeights, "VEC4"));
        }
        const int idx = b.AddIndices(part.indices);
        prim = "{\"attributes\":{\"POSITION\":" + std::to_string(pos) + ",\"NORMAL\":" + std::to_string(nrm) +
               ",\"TEXCOORD_0\":" + std::to_string(uv) + wind + "},\"indices\":" + std::to_string(idx);
      }
      prims.push_back(prim + ",\"material\":" + std::to_string(material) + ",\"mode\":" + std::to_string(kTriangles) +
                      "}");
    }
    meshes.push_back("{\"name\":" + Quoted(name) + ",\"primitives\":" + JoinArray(prims) + "}");
    return meshes.size() - 1;
  };
  // Mesh names carry their level where the scene is not plain level 0.
  // One level of an all-level scene alone is written as a scene of that
  // level: its parts in each plant's node, no lighter levels.
  const bool oneLevel = options.level >= 0;
  const std::size_t sceneLevel = oneLevel && options.level > 0 ? static_cast<std::size_t>(options.level)
                                                                : static_cast<std::size_t>(scene.level);
  const std::size_t topIndex = oneLevel ? static_cast<std::size_t>(options.level) : 0;
  const auto lowerCount = [&](const PlantMesh& plant) { return oneLevel ? 0 : scene.MeshSource(plant).lower.size(); };
  const bool named = sceneLevel != 0 || (!oneLevel && scene.LevelCount() > 1);
  auto levelName = [&](const PlantMesh& plant, std::size_t level) {
    return named ? plant.name + "_LOD" + std::to_string(level) : plant.name;
  };

  // The mesh of a plant's level (`index` as GardenScene::Level counts),
  // made once for all the plants that share it, and the box its compact
  // positions are quantized in; none for a plant without triangles.
  struct MeshRef {
    std::size_t mesh = 0;
    QuantizedBox box;
  };
  std::map<std::pair<const PlantMesh*, std::size_t>, std::optional<MeshRef>> madeMeshes;
  auto meshOf = [&](const PlantMesh& plant, std::size_t index, std::size_t shownLevel) -> std::optional<MeshRef> {
    const PlantMesh& source = scene.MeshSource(plant);
    auto [it, fresh] = madeMeshes.try_emplace({&source, index});
    if (!fresh) return it->second;
    const std::vector<MeshPart>& parts = scene.Level(source, index);
    if (parts.empty()) return std::nullopt;
    MeshRef ref;
    if (options.compress) ref.box = MeshBox(parts);
    ref.mesh = addMesh(levelName(source, shownLevel), parts, ref.box);
    it->second = ref;
    return ref;
  };

  // A plant's placement: its translation, its turn about y and its uniform
  // scale. A mesh with quantized positions in `box` holds the plant's p as
  // the code c that a viewer reads as c / 65535, and p = lo + size * (65535
  // / top) * c / 65535 (top: the grid's largest code, PositionCode). So the
  // node's T R S_u becomes T R S_u T_lo S_q = T' R S': the translation T' =
  // T + R S_u lo and the uniform scale S' = S_u size 65535 / top.
  struct Placement {
    std::array<float, 3> translation;
    std::array<float, 4> rotation;  // a unit quaternion (x, y, z, w)
    float scale;
  };
  auto placed = [](const PlantMesh& plant, const QuantizedBox* box) {
    std::array<double, 3> t = {plant.translation[0], plant.translation[1], plant.translation[2]};
    double scale = plant.scale;
    const double angle = plant.rotation * 3.14159265358979323846 / 180.0;
    if (box && box->quantized) {
      const double x = scale * box->lo[0], y = scale * box->lo[1], z = scale * box->lo[2];
      t[0] += std::cos(angle) * x + std::sin(angle) * z;
      t[1] += y;
      t[2] += -std::sin(angle) * x + std::cos(angle) * z;
      scale *= box->size * (65535 / kPositionTop);
    }
    const float half = static_cast<float>(angle / 2);
    return Placement{{static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2])},
                     {0, plant.rotation != 0 ? std::sin(half) : 0.0f, 0, plant.rotation != 0 ? std::cos(half) : 1.0f},
                     static_cast<float>(scale)};
  };
  auto placementJson = [&placed](const PlantMesh& plant, const QuantizedBox* box) {
    const Placement p = placed(plant, box);
    std::string j;
    const auto& t = p.translation;
    if (t[0] != 0 || t[1] != 0 || t[2] != 0) {
      j += ",\"translation\":[" + FloatText(t[0]) + "," + FloatText(t[1]) + "," + FloatText(t[2]) + "]";
    }
    if (plant.rotation != 0) {
      j += ",\"rotation\":[0," + FloatText(p.rotation[1]) + ",0," + FloatText(p.rotation[3]) + "]";
    }
    if (p.scale != 1) {
      const std::string s = FloatText(p.scale);
      j += ",\"scale\":[" + s + "," + s + "," + s + "]";
    }
    return j;
  };
  // A node's mesh and placement for one plant.
  auto meshAndPlacement = [&](const PlantMesh& plant, std::size_t index, std::size_t shownLevel) {
    const std::optional<MeshRef> ref = meshOf(plant, index, shownLevel);
    if (!ref) return placementJson(plant, nullptr);
    return ",\"mesh\":" + std::to_string(ref->mesh) + placementJson(plant, options.compress ? &ref->box : nullptr);
  };
  // The same for plants that share a mesh, as one node with an instance
  // each (EXT_mesh_gpu_instancing): the node stands at the origin and each
  // instance carries its plant's placement.
  // Returns the node's mesh and its extension, or nothing for plants
  // without triangles.
  bool instanced = false;
  struct InstancedNode {
    std::string mesh, extension;
  };
  auto instancedMesh = [&](const std::vector<std::size_t>& members, std::size_t index,
                           std::size_t shownLevel) -> std::optional<InstancedNode> {
    const std::optional<MeshRef> ref = meshOf(scene.plants[members[0]], index, shownLevel);
    if (!ref) return std::nullopt;
    std::vector<std::array<float, 3>> translations, scales;
    std::vector<std::array<float, 4>> rotations;
    for (std::size_t m : members) {
      const Placement p = placed(scene.plants[m], options.compress ? &ref->box : nullptr);
      translations.push_back(p.translation);
      rotations.push_back(p.rotation);
      scales.push_back({p.scale, p.scale, p.scale});
    }
    const auto floats = [&b](const auto& values, const char* type) {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(values.data());
      const int view = b.AddView(std::vector<std::uint8_t>(bytes, bytes + values.size() * sizeof(values[0])), 0);
      return std::to_string(b.AddAccessor(view, kFloat, false, values.size(), type));
    };
    instanced = true;
    const std::string t = floats(translations, "VEC3"), r = floats(rotations, "VEC4"), s = floats(scales, "VEC3");
    return InstancedNode{",\"mesh\":" + std::to_string(ref->mesh),
                         "\"EXT_mesh_gpu_instancing\":{\"attributes\":{\"TRANSLATION\":" + t +
                             ",\"ROTATION\":" + r + ",\"SCALE\":" + s + "}}"};
  };
  const auto objectOf = [](const std::vector<std::string>& members) {
    std::string j;
    for (const std::string& m : members) j += (j.empty() ? "" : ",") + m;
    return "{" + j + "}";
  };

  // The plants that share their meshes with others, by the plant that
  // holds them: with instancing, each such group is one node.
  std::map<std::size_t, std::vector<std::size_t>> groups;
  const bool windLoop = options.windLoop > 0 && scene.garden.wind.has_value();
  if (options.instancing && !windLoop) {
    for (std::size_t i = 0; i < scene.plants.size(); ++i) {
      const std::size_t source = scene.plants[i].sameAs == kOwnMeshes ? i : scene.plants[i].sameAs;
      groups[source].push_back(i);
    }
    std::erase_if(groups, [](const auto& g) { return g.second.size() < 2; });
  }
  const auto groupOf = [&](std::size_t i) -> const std::vector<std::size_t>* {
    const std::size_t source = scene.plants[i].sameAs == kOwnMeshes ? i : scene.plants[i].sameAs;
    const auto it = groups.find(source);
    return it == groups.end() ? nullptr : &it->second;
  };
  std::size_t topNodes = 0;
  for (std::size_t i = 0; i < scene.plants.size(); ++i) {
    const auto* group = groupOf(i);
    if (!group || group->front() == i) ++topNodes;
  }

  // The scene's nodes are the plants (and the ground), or a node for each
  // group of plants that share a mesh; each lighter level is a node of its
  // own, outside the scene, that the plant's node names in MSFT_lod, with
  // the same placement (or instances).
  std::vector<std::pair<std::size_t, std::size_t>> plantNodes;  // (node, plant) of each plant's nodes
  for (std::size_t i = 0; i < scene.plants.size(); ++i) {
    const PlantMesh& plant = scene.plants[i];
    const std::vector<std::size_t>* group = groupOf(i);
    if (group && group->front() != i) continue;
    std::string node = "{\"name\":" + Quoted(plant.name);
    std::vector<std::string> extensions, extras;
    if (group) {
      if (const auto inst = instancedMesh(*group, topIndex, sceneLevel)) {
        node += inst->mesh;
        extensions.push_back(inst->extension);
      }
      std::vector<std::string> names;
      for (std::size_t m : *group) names.push_back(Quoted(scene.plants[m].name));
      extras.push_back("\"instances\":" + JoinArray(names));
    } else {
      node += meshAndPlacement(plant, topIndex, sceneLevel);
    }
    if (const std::size_t n = lowerCount(plant); n > 0) {
      std::vector<std::string> ids, coverage = {FloatText(kScreenCoverage[0])};
      for (std::size_t k = 0; k < n; ++k) {
        ids.push_back(std::to_string(topNodes + lodNodes.size()));
        std::string lod = "{\"name\":" + Quoted(levelName(plant, k + 1));
        if (!group) {
          lod += meshAndPlacement(plant, k + 1, k + 1);
        } else if (const auto inst = instancedMesh(*group, k + 1, k + 1)) {
          lod += inst->mesh + ",\"extensions\":{" + inst->extension + "}";
        }
        if (!group && plant.name != kGroundNode) plantNodes.emplace_back(topNodes + lodNodes.size(), i);
        lodNodes.push_back(lod + "}");
        coverage.push_back(FloatText(kScreenCoverage[std::min(k + 1, kScreenCoverage.size() - 1)]));
      }
      extensions.push_back("\"MSFT_lod\":{\"ids\":" + JoinArray(ids) + "}");
      extras.push_back("\"MSFT_screencoverage\":" + JoinArray(coverage));
    }
    if (!extensions.empty()) node += ",\"extensions\":" + objectOf(extensions);
    if (!extras.empty()) node += ",\"extras\":" + objectOf(extras);
    if (!group && plant.name != kGroundNode) plantNodes.emplace_back(nodes.size(), i);
    nodeIndices.push_back(std::to_string(nodes.size()));
    nodes.push_back(node + "}");
  }
  // The wind's loop: one sampler per plant, its nodes' rotations keyed on
  // times shared by all.
  std::string animations;
  if (windLoop) {
    std::vector<std::string> samplers, channels;
    std::string input;
    std::map<std::size_t, std::size_t> samplerOf;  // by plant
    for (const auto& [node, i] : plantNodes) {
      const PlantMesh& plant = scene.plants[i];
      auto [it, fresh] = samplerOf.try_emplace(i, samplers.size());
      if (fresh) {
        const WindLoop loop = WindLeanLoop(*scene.garden.wind, options.windLoop, {plant.translation, plant.rotation});
        if (input.empty()) {
          std::vector<std::array<float, 1>> times;
          for (float t : loop.times) times.push_back({t});
          input = std::to_string(b.AddFloats(times, "SCALAR", 0, true));
        }
        samplers.push_back("{\"input\":" + input + ",\"output\":" + std::to_string(b.AddFloats(loop.rotations, "VEC4", 0, true)) +
                           ",\"interpolation\":\"LINEAR\"}");
      }
      channels.push_back("{\"sampler\":" + std::to_string(it->second) + ",\"target\":{\"node\":" + std::to_string(node) +
                         ",\"path\":\"rotation\"}}");
    }
    if (!samplers.empty()) {
      animations = "\"animations\":[{\"name\":\"wind\",\"samplers\":" + JoinArray(samplers) +
                   ",\"channels\":" + JoinArray(channels) + "}],";
    }
  }
  const bool lods = !lodNodes.empty();
  nodes.insert(nodes.end(), lodNodes.begin(), lodNodes.end());

  std::vector<std::string> images, textures, materialJson;
  for (const SceneTexture& t : scene.textures) {
    // A compact file's textures are WebP alone (EXT_texture_webp, required):
    // the texture names its image in the extension instead of `source`.
    const int view = b.AddView(options.compress ? EncodeWebP(t.image) : EncodePNG(t.image, PngSpeed::Fast), 0);
    images.push_back("{\"name\":" + Quoted(t.label) + ",\"bufferView\":" + std::to_string(view) +
                     ",\"mimeType\":\"" + (options.compress ? "image/webp" : "image/png") + "\"}");
    const std::string image = std::to_string(images.size() - 1);
    textures.push_back("{\"sampler\":0," +
                       (options.compress ? "\"extensions\":{\"EXT_texture_webp\":{\"source\":" + image + "}}}"
                                         : "\"source\":" + image + "}"));
  }
  for (const SceneMaterial& m : materials) materialJson.push_back(MaterialJson(m, scene));
  b.bin.Pad4();

  // The garden document the scene was grown from rides along in the asset's
  // extras, so the file says what made it and the tools can grow it again.
  std::string j = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"garden_export\",\"extras\":{\"garden\":" +
                  GardenToJsonValue(InlineSpecies(RebaseGarden(scene.garden, options.folder))).dump() + "}},\"scene\":0,";
  std::vector<std::string> used, required;
  if (lods) used.push_back("\"MSFT_lod\"");
  // A viewer that ignored the instances would show one plant of each group
  // at the origin: the extension is required.
  if (instanced) required.push_back("\"EXT_mesh_gpu_instancing\"");
  if (options.compress) {
    if (!meshes.empty()) required.insert(required.end(), {"\"KHR_mesh_quantization\"", "\"EXT_meshopt_compression\""});
    if (!textures.empty()) required.push_back("\"EXT_texture_webp\"");
  }
  used.insert(used.end(), required.begin(), required.end());
  if (!used.empty()) j += "\"extensionsUsed\":" + JoinArray(used) + ",";
  if (!required.empty()) j += "\"extensionsRequired\":" + JoinArray(required) + ",";
  j += "\"scenes\":[{\"name\":\"garden\",\"nodes\":" + JoinArray(nodeIndices) + "}],";
  j += "\"nodes\":" + JoinArray(nodes) + ",";
  j += animations;
  if (!meshes.empty()) j += "\"meshes\":" + JoinArray(meshes) + ",";
  if (!materialJson.empty()) j += "\"materials\":" + JoinArray(materialJson) + ",";
  if (!textures.empty()) {
    j += "\"textures\":" + JoinArray(textures) + ",\"images\":" + JoinArray(images) + ",";
    j += "\"samplers\":[{\"magFilter\":" + std::to_string(kLinear) + ",\"minFilter\":" +
         std::to_string(options.mipmaps ? kLinearMipmapLinear : kLinear) + ",\"wrapS\":" + std::to_string(kRepeat) +
         ",\"wrapT\":" + std::to_string(kRepeat) + "}],";
  }
  if (!b.accessors.empty()) j += "\"accessors\":" + JoinArray(b.accessors) + ",";
  if (!b.views.empty()) j += "\"bufferViews\":" + JoinArray(b.views) + ",";
  j += "\"buffers\":[{\"byteLength\":" + std::to_string(b.bin.size);
  // The packed views' fallback buffer holds no data: the file requires
  // EXT_meshopt_compression.
  std::string closing = "}";
  if (b.fallbackLength > 0) {
    closing += ",{\"byteLength\":" + std::to_string(b.fallbackLength) +
               ",\"extensions\":{\"EXT_meshopt_compression\":{\"fallback\":true}}}";
  }
  return {std::move(j), std::move(b.bin), closing + "]}"};
}

std::array<std::uint8_t, 4> U32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

std::span<const std::uint8_t> TextBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string FloatText(float v) {
  if (!std::isfinite(v)) v = 0;  // JSON has no infinities or NaN
  if (v == 0) v = 0;             // no "-0"
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Base64(std::span<const std::uint8_t> data) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const std::uint32_t n = (std::uint32_t{data[i]} << 16) |
                            (i + 1 < data.size() ? std::uint32_t{data[i + 1]} << 8 : 0) |
                            (i + 2 < data.size() ? std::uint32_t{data[i + 2]} : 0);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < data.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < data.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

void WriteGltf(const GardenScene& scene, const GltfOptions& options, const ByteSink& out) {
  const BuiltFile file = Build(scene, options);
  out(TextBytes(file.json + ",\"uri\":\"data:application/octet-stream;base64,"));
  // Base64 of whole groups of three bytes joins up without padding, so the
  // buffer goes out a block at a time.
  constexpr std::size_t kBlock = 3 * 16384;
  std::vector<std::uint8_t> block;
  block.reserve(kBlock);
  const auto flush = [&out, &block](bool last) {
    const std::size_t whole = last ? block.size() : block.size() / 3 * 3;
    out(TextBytes(Base64({block.data(), whole})));
    block.erase(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(whole));
  };
  for (std::span<const std::uint8_t> piece : file.bin.pieces) {
    while (!piece.empty()) {
      const std::size_t take = std::min(piece.size(), kBlock - block.size());
      block.insert(block.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(take));
      piece = piece.subspan(take);
      if (block.size() == kBlock) flush(false);
    }
  }
  flush(true);
  out(TextBytes("\"" + file.closing));
}

std::string EncodeGltf(const GardenScene& scene, const GltfOptions& options) {
  std::string text;
  WriteGltf(scene, options, [&text](std::span<const std::uint8_t> bytes) { text.append(bytes.begin(), bytes.end()); });
  return text;
}

void WriteGlb(const GardenScene& scene, const GltfOptions& options, const ByteSink& out) {
  BuiltFile file = Build(scene, options);
  std::string json = std::move(file.json) + file.closing;
  while (json.size() % 4 != 0) json += ' ';
  const std::size_t total = 12 + 8 + json.size() + 8 + file.bin.size;
  for (std::uint32_t word : {0x46546C67u /* "glTF" */, 2u, static_cast<std::uint32_t>(total),
                             static_cast<std::uint32_t>(json.size()), 0x4E4F534Au /* "JSON" */}) {
    out(U32(word));
  }
  out(TextBytes(json));
  out(U32(static_cast<std::uint32_t>(file.bin.size)));
  out(U32(0x004E4942u));  // "BIN\0"
  for (std::span<const std::uint8_t> piece : file.bin.pieces) out(piece);
}

std::vector<std::uint8_t> EncodeGlb(const GardenScene& scene, const GltfOptions& options) {
  std::vector<std::uint8_t> bytes;
  WriteGlb(scene, options, [&bytes](std::span<const std::uint8_t> b) { bytes.insert(bytes.end(), b.begin(), b.end()); });
  return bytes;
}
