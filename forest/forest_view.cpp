#include "forest/forest_view.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "forest/level_choice.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A point of a plant's own frame in the garden: scaled, turned about +y,
// moved, as DrawPlacedPlant places it.
std::array<float, 3> Placed(const std::array<float, 3>& p, const std::array<float, 3>& t, float rotation, float scale) {
  const double a = rotation * kPi / 180.0;
  const double x = double(p[0]) * scale, y = double(p[1]) * scale, z = double(p[2]) * scale;
  return {static_cast<float>(std::cos(a) * x + std::sin(a) * z + t[0]), static_cast<float>(y + t[1]),
          static_cast<float>(-std::sin(a) * x + std::cos(a) * z + t[2])};
}

// The centre and radius of the sphere about the box of some parts.
std::pair<std::array<float, 3>, float> Bounds(const std::vector<MeshPart>& parts) {
  std::array<float, 3> lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (const MeshPart& part : parts) {
    for (const auto& p : part.positions) {
      for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
    }
  }
  if (lo[0] > hi[0]) return {{0, 0, 0}, 0};
  const std::array<float, 3> c = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  const float r = std::sqrt((hi[0] - c[0]) * (hi[0] - c[0]) + (hi[1] - c[1]) * (hi[1] - c[1]) +
                            (hi[2] - c[2]) * (hi[2] - c[2]));
  return {c, r};
}

void Flag(GLenum cap, bool on) {
  if (on) {
    glEnable(cap);
  } else {
    glDisable(cap);
  }
}

}  // namespace

ForestView::ForestView(const GardenScene& scene) {
  // The textures, under names of this context.
  std::map<GLuint, GLuint> textureName;
  for (const SceneTexture& t : scene.textures) {
    GLuint name = 0;
    glGenTextures(1, &name);
    textures_.push_back(name);
    textureName[t.name] = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.image.width, t.image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t.image.rgba.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);

  // Each distinct mesh once: plants of one shape, and levels a scene does
  // not carry, name the same parts.
  std::map<const std::vector<MeshPart>*, std::size_t> made;
  std::vector<std::pair<std::array<float, 3>, float>> bounds;  // per mesh
  const auto meshOf = [&](const std::vector<MeshPart>& parts) {
    const auto [it, fresh] = made.try_emplace(&parts, meshes_.size());
    if (!fresh) return it->second;
    std::vector<Batch>& batches = meshes_.emplace_back();
    bounds.push_back(Bounds(parts));
    for (const MeshPart& part : parts) {
      if (part.indices.empty()) continue;
      Batch b;
      b.material = part.material;
      b.material.texture = textureName.count(part.material.texture) ? textureName[part.material.texture] : 0;
      b.count = static_cast<GLsizei>(part.indices.size());
      std::vector<float> interleaved;
      interleaved.reserve(part.positions.size() * 8);
      for (std::size_t v = 0; v < part.positions.size(); ++v) {
        interleaved.insert(interleaved.end(), part.positions[v].begin(), part.positions[v].end());
        interleaved.insert(interleaved.end(), part.normals[v].begin(), part.normals[v].end());
        interleaved.insert(interleaved.end(), part.texcoords[v].begin(), part.texcoords[v].end());
      }
      GLuint names[2] = {0, 0};
      glGenBuffers(2, names);
      buffers_.insert(buffers_.end(), names, names + 2);
      b.vertices = names[0];
      b.indices = names[1];
      glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                   GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(part.indices.size() * sizeof(std::uint32_t)),
                   part.indices.data(), GL_STATIC_DRAW);
      batches.push_back(b);
    }
    return it->second;
  };
  for (const PlantMesh& p : scene.plants) {
    Plant plant;
    for (std::size_t level = 0; level < plant.mesh.size(); ++level) plant.mesh[level] = meshOf(scene.Level(p, level));
    plant.translation = p.translation;
    plant.rotation = p.rotation;
    plant.scale = p.scale;
    const auto& [centre, radius] = bounds[plant.mesh[0]];
    plant.centre = Placed(centre, p.translation, p.rotation, p.scale);
    plant.radius = radius * p.scale;
    plants_.push_back(plant);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  levels_.assign(plants_.size(), -1);
}

ForestView::~ForestView() {
  if (!buffers_.empty()) glDeleteBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
  if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
}

ForestView::FrameStats ForestView::Draw(std::int32_t fixedLevel) {
  FrameStats stats;
  std::array<float, 16> mv{}, pr{};
  glGetFloatv(GL_MODELVIEW_MATRIX, mv.data());
  glGetFloatv(GL_PROJECTION_MATRIX, pr.data());
  // The view's planes from the rows of projection x model-view (column-major),
  // each (a, b, c, d) with a unit normal pointing into the view.
  std::array<double, 16> clip{};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += double(pr[k * 4 + r]) * mv[c * 4 + k];
      clip[c * 4 + r] = s;
    }
  }
  const auto row = [&clip](int r, int i) { return clip[i * 4 + r]; };
  std::array<std::array<double, 4>, 6> planes{};
  for (int p = 0; p < 6; ++p) {
    const int axis = p / 2;
    const double sign = p % 2 == 0 ? 1 : -1;
    double len = 0;
    for (int i = 0; i < 4; ++i) planes[p][i] = row(3, i) + sign * row(axis, i);
    for (int i = 0; i < 3; ++i) len += planes[p][i] * planes[p][i];
    len = std::sqrt(len);
    if (len > 0) {
      for (double& v : planes[p]) v /= len;
    }
  }
  const double fovY = pr[5] != 0 ? 2 * std::atan(1.0 / pr[5]) * 180.0 / kPi : 45;
  const double aspect = pr[0] != 0 ? double(pr[5]) / pr[0] : 1;
  const double viewScale = std::sqrt(double(mv[0]) * mv[0] + double(mv[1]) * mv[1] + double(mv[2]) * mv[2]);

  // Each visible plant's level; its batches by material, then by mesh.
  struct Item {
    std::size_t mesh, batch, plant;
  };
  std::vector<SceneMaterial> materials;
  std::vector<std::vector<Item>> byMaterial;
  for (std::size_t i = 0; i < plants_.size(); ++i) {
    const Plant& plant = plants_[i];
    const auto& c = plant.centre;
    bool outside = false;
    for (const auto& q : planes) {
      if (q[0] * c[0] + q[1] * c[1] + q[2] * c[2] + q[3] < -plant.radius) outside = true;
    }
    if (outside) {
      levels_[i] = -1;
      ++stats.culled;
      continue;
    }
    std::int32_t level = fixedLevel;
    if (level < 0 || level >= kDetailLevels) {
      const double ex = mv[0] * c[0] + mv[4] * c[1] + mv[8] * c[2] + mv[12];
      const double ey = mv[1] * c[0] + mv[5] * c[1] + mv[9] * c[2] + mv[13];
      const double ez = mv[2] * c[0] + mv[6] * c[1] + mv[10] * c[2] + mv[14];
      const double coverage =
          ScreenCoverage(plant.radius * viewScale, std::sqrt(ex * ex + ey * ey + ez * ez), fovY, aspect);
      level = ChooseDetailLevel(coverage, levels_[i]);
    }
    levels_[i] = level;
    ++stats.plants;
    ++stats.atLevel[static_cast<std::size_t>(level)];
    const std::size_t mesh = plant.mesh[static_cast<std::size_t>(level)];
    for (std::size_t b = 0; b < meshes_[mesh].size(); ++b) {
      const SceneMaterial& m = meshes_[mesh][b].material;
      auto found = std::find(materials.begin(), materials.end(), m);
      if (found == materials.end()) {
        materials.push_back(m);
        byMaterial.emplace_back();
        found = materials.end() - 1;
      }
      byMaterial[static_cast<std::size_t>(found - materials.begin())].push_back({mesh, b, i});
    }
  }

  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  constexpr GLsizei kStride = 8 * sizeof(float);
  for (std::size_t k = 0; k < materials.size(); ++k) {
    const SceneMaterial& m = materials[k];
    ++stats.stateChanges;
    Flag(GL_TEXTURE_2D, m.texture != 0);
    glBindTexture(GL_TEXTURE_2D, m.texture);
    Flag(GL_ALPHA_TEST, m.alphaTest);
    if (m.alphaTest) glAlphaFunc(GL_GREATER, m.alphaCutoff);
    // Thin geometry is lit on both sides and never culled.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, m.twoSide ? 1 : 0);
    Flag(GL_CULL_FACE, !m.twoSide);
    std::vector<Item>& items = byMaterial[k];
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return std::tie(a.mesh, a.batch) < std::tie(b.mesh, b.batch); });
    const Batch* bound = nullptr;
    for (const Item& item : items) {
      const Batch& batch = meshes_[item.mesh][item.batch];
      if (&batch != bound) {
        glBindBuffer(GL_ARRAY_BUFFER, batch.vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indices);
        glVertexPointer(3, GL_FLOAT, kStride, reinterpret_cast<const GLvoid*>(0));
        glNormalPointer(GL_FLOAT, kStride, reinterpret_cast<const GLvoid*>(3 * sizeof(float)));
        glTexCoordPointer(2, GL_FLOAT, kStride, reinterpret_cast<const GLvoid*>(6 * sizeof(float)));
        bound = &batch;
      }
      const Plant& plant = plants_[item.plant];
      glPushMatrix();
      glTranslatef(plant.translation[0], plant.translation[1], plant.translation[2]);
      if (plant.rotation != 0) glRotatef(plant.rotation, 0, 1, 0);
      if (plant.scale != 1) glScalef(plant.scale, plant.scale, plant.scale);
      glDrawElements(GL_TRIANGLES, batch.count, GL_UNSIGNED_INT, nullptr);
      glPopMatrix();
      ++stats.draws;
      stats.triangles += static_cast<std::uint64_t>(batch.count / 3);
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_CULL_FACE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  return stats;
}
