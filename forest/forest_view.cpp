/*
 * Draws a scene's plants with GL's fixed-function vertex arrays. The constructor uploads the
 * textures and turns each distinct mesh into one vertex and index buffer per part (a Batch). It
 * places each plant's bounding sphere in the garden and may bake an impostor atlas for each
 * distinct level-0 mesh, loading it from or storing it in the disk cache. Draw culls plants
 * against the view's six planes and picks each plant's level from its screen coverage or a fixed
 * level. It groups the batches by material, then by mesh, and draws them through InstancedDraw or
 * with one glDrawElements per plant; plants at kCardLevel go to DrawCards as quads. levels_ keeps
 * each plant's level between frames for ChooseDetailLevel, and the destructor frees everything
 * listed in buffers_ and textures_.
 */
#include "forest/forest_view.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/frame.h"
#include "forest/card_cache.h"
#include "forest/level_choice.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A point of a plant's own frame in the garden: scaled, turned about +y,
// moved, as DrawPlacedPlant places it.
std::array<float, 3> Placed(const std::array<float, 3>& p, const std::array<float, 3>& t, float rotation, float scale) {
  // This is the same turn as glRotatef about +y: rotation 90 takes the point (1, 0, 0) at scale 1
  // to (0, 0, -1) before the move.
  const double a = rotation * kPi / 180.0;
  const double x = double(p[0]) * scale, y = double(p[1]) * scale, z = double(p[2]) * scale;
  return {static_cast<float>(std::cos(a) * x + std::sin(a) * z + t[0]), static_cast<float>(y + t[1]),
          static_cast<float>(-std::sin(a) * x + std::cos(a) * z + t[2])};
}

// The centre and radius of the sphere about the box of some parts.
std::pair<std::array<float, 3>, float> Bounds(const std::vector<MeshPart>& parts) {
  // Out-of-range starting values, so that the first vertex replaces them.
  std::array<float, 3> lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (const MeshPart& part : parts) {
    for (const auto& p : part.positions) {
      for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
    }
  }
  // With no vertices, lo stays above hi, and the sphere has radius 0 at the origin; BakeCards
  // leaves such a card blank.
  if (lo[0] > hi[0]) return {{0, 0, 0}, 0};
  const std::array<float, 3> c = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  // Half the box's diagonal, so the sphere holds the whole box: a box from (0,0,0) to (2,2,2)
  // gives centre (1,1,1) and radius √3 ≈ 1.73.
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

std::map<GLuint, GLuint> UploadSceneTextures(const std::vector<SceneTexture>& textures) {
  std::map<GLuint, GLuint> names;
  for (const SceneTexture& t : textures) {
    GLuint name = 0;
    glGenTextures(1, &name);
    // Each scene texture gets a fresh GL name; the result maps the scene's name to it.
    names[t.name] = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Byte-aligned rows, so images of any width upload without row padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.image.width, t.image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t.image.rgba.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return names;
}

void SetSceneMaterial(const SceneMaterial& m) {
  Flag(GL_TEXTURE_2D, m.texture != 0);
  // An untextured material binds 0.
  glBindTexture(GL_TEXTURE_2D, m.texture);
  Flag(GL_ALPHA_TEST, m.alphaTest);
  // With alpha testing on, fragments whose alpha is at or below the cutoff are discarded.
  if (m.alphaTest) glAlphaFunc(GL_GREATER, m.alphaCutoff);
  // Thin geometry is lit on both sides and never culled.
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, m.twoSide ? 1 : 0);
  Flag(GL_CULL_FACE, !m.twoSide);
}

namespace {

// Eight floats a vertex: position 3, normal 3, texcoord 2, matching the layout the constructor
// interleaves.
constexpr GLsizei kStride = 8 * sizeof(float);

// Points GL's arrays into a batch's interleaved vertex buffer.
void BindVertices(GLuint vertices, GLuint indices) {
  glBindBuffer(GL_ARRAY_BUFFER, vertices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
  // With a buffer bound, these pointers are byte offsets into it.
  glVertexPointer(3, GL_FLOAT, kStride, reinterpret_cast<const GLvoid*>(0));
  glNormalPointer(GL_FLOAT, kStride, reinterpret_cast<const GLvoid*>(3 * sizeof(float)));
  glTexCoordPointer(2, GL_FLOAT, kStride, reinterpret_cast<const GLvoid*>(6 * sizeof(float)));
}

}  // namespace

ForestView::ForestView(const GardenScene& scene, bool cards) {
  // The textures, under names of this context.
  std::map<GLuint, GLuint> textureName = UploadSceneTextures(scene.textures);
  // Recorded so that the destructor deletes them.
  for (const auto& [_, name] : textureName) textures_.push_back(name);

  // Each distinct mesh once: plants of one shape, and levels a scene does
  // not carry, name the same parts.
  std::map<const std::vector<MeshPart>*, std::size_t> made;
  std::vector<std::pair<std::array<float, 3>, float>> bounds;  // per mesh
  const auto meshOf = [&](const std::vector<MeshPart>& parts) {
    // A new mesh's index is meshes_.size() before the emplace, so it indexes both meshes_ and
    // bounds.
    const auto [it, fresh] = made.try_emplace(&parts, meshes_.size());
    if (!fresh) return it->second;
    std::vector<Batch>& batches = meshes_.emplace_back();
    bounds.push_back(Bounds(parts));
    for (const MeshPart& part : parts) {
      // A part without indices gets no batch.
      if (part.indices.empty()) continue;
      Batch b;
      b.material = part.material;
      // A texture name not uploaded becomes 0, so the part draws untextured.
      b.material.texture = textureName.count(part.material.texture) ? textureName[part.material.texture] : 0;
      b.count = static_cast<GLsizei>(part.indices.size());
      std::vector<float> interleaved;
      interleaved.reserve(part.positions.size() * 8);
      // Normals and texcoords are read at each position's index, so each must be at least as long
      // as positions.
      for (std::size_t v = 0; v < part.positions.size(); ++v) {
        interleaved.insert(interleaved.end(), part.positions[v].begin(), part.positions[v].end());
        interleaved.insert(interleaved.end(), part.normals[v].begin(), part.normals[v].end());
        interleaved.insert(interleaved.end(), part.texcoords[v].begin(), part.texcoords[v].end());
      }
      GLuint names[2] = {0, 0};
      glGenBuffers(2, names);
      // Recorded so that the destructor deletes them.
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
  // A card per shape, by its level-0 mesh; the ground has none. The card
  // is photographed from level 1: it keeps every branch and leaf cluster
  // where level 0 has them, its outline at a card's size is level 0's, and
  // it draws in about half the time. (Level 2's grass tufts have too few
  // blades left to give grass its outline.)
  std::map<std::size_t, std::size_t> cardOfMesh;
  std::vector<Shape> shapes;
  for (const PlantMesh& p : scene.plants) {
    Plant plant;
    for (std::size_t level = 0; level < plant.mesh.size(); ++level) plant.mesh[level] = meshOf(scene.Level(p, level));
    if (p.name != kGroundNode) {
      // Cards are keyed by the level-0 mesh's index, so plants that share that mesh share one
      // card.
      const auto [it, fresh] = cardOfMesh.try_emplace(plant.mesh[0], shapes.size());
      if (fresh) {
        // With a single detail level, this is level 0.
        const std::size_t level = std::min<std::size_t>(1, kDetailLevels - 1);
        // The sphere comes from level 0 even though level 1 is photographed, so the card is framed
        // like the plant's full mesh.
        const auto& [centre, radius] = bounds[plant.mesh[0]];
        shapes.push_back({plant.mesh[level], &scene.Level(p, level), centre, radius});
      }
      plant.card = it->second;
    }
    plant.translation = p.translation;
    plant.rotation = p.rotation;
    plant.scale = p.scale;
    const auto& [centre, radius] = bounds[plant.mesh[0]];
    // The plant's sphere in the garden: the centre is placed like the plant, and the radius is
    // scaled by the plant's scale.
    plant.centre = Placed(centre, p.translation, p.rotation, p.scale);
    plant.radius = radius * p.scale;
    plants_.push_back(plant);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  // -1 means no level yet, and it is passed to ChooseDetailLevel as the previous level.
  levels_.assign(plants_.size(), -1);
  // Baking needs the framebuffer entry points; without them there are no cards.
  if (cards && GLDispatch.glGenFramebuffers && GLDispatch.glCheckFramebufferStatus) BakeCards(shapes, scene.textures);
  instanced_ = std::make_unique<InstancedDraw>();
  instancing_ = instanced_->Pays();
  if (cards_.empty()) {
    // Without cards (none baked, or baking failed), SIZE_MAX tells Draw to cap each plant at its
    // last mesh level.
    for (Plant& plant : plants_) plant.card = SIZE_MAX;
  }
}

void ForestView::DrawMesh(std::size_t mesh) {
  for (const Batch& batch : meshes_[mesh]) {
    SetSceneMaterial(batch.material);
    BindVertices(batch.vertices, batch.indices);
    glDrawElements(GL_TRIANGLES, batch.count, GL_UNSIGNED_INT, nullptr);
  }
}

void ForestView::BakeCards(const std::vector<Shape>& shapes, const std::vector<SceneTexture>& textures) {
  const std::string cache = CardCacheFolder();
  // Texture hashes are only needed for cache keys.
  const std::map<GLuint, std::uint64_t> textureHashes = cache.empty() ? std::map<GLuint, std::uint64_t>{}
                                                                       : TextureHashes(textures);
  GLint viewport[4] = {0, 0, 0, 0};
  // Saved so that the viewport can be set back once baking is done.
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLuint framebuffer = 0, depth = 0;
  glGenFramebuffers(1, &framebuffer);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  // One depth buffer the size of the atlas serves every shape in turn.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kImpostorAtlasWidth, kImpostorAtlasHeight);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  // The light's place, the clear colour and the enables come back with the
  // attributes; the matrices with their stacks.
  glPushAttrib(GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glClearColor(0, 0, 0, 0);
  glEnable(GL_DEPTH_TEST);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  bool complete = true;
  // Reused for each shape; LoadCard and glReadPixels overwrite it whole.
  std::vector<std::uint8_t> atlas(static_cast<std::size_t>(kImpostorAtlasWidth) * kImpostorAtlasHeight * 4);
  for (const Shape& shape : shapes) {
    const std::size_t mesh = shape.mesh;
    const std::array<float, 3>& centre = shape.centre;
    const float radius = shape.radius;
    // Pushed first, even for shapes that load from the cache, are blank, or stop the loop, so a
    // card's index in cards_ equals its shape's index, which plant.card holds.
    Card& card = cards_.emplace_back();
    card.radius = radius;
    glGenTextures(1, &card.texture);
    textures_.push_back(card.texture);
    glBindTexture(GL_TEXTURE_2D, card.texture);
    // Far cards take the atlas's smaller copies, when GL makes them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    GLDispatch.glGenerateMipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Key 0 when there is no cache; StoreCard ignores an empty folder anyway.
    const std::uint64_t key = cache.empty() ? 0 : CardKey(*shape.parts, textureHashes, centre, radius);
    if (!cache.empty() && LoadCard(cache, key, atlas)) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kImpostorAtlasWidth, kImpostorAtlasHeight, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, atlas.data());
      if (GLDispatch.glGenerateMipmap) glGenerateMipmap(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, 0);
      ++cardsFromCache_;
      // A card loaded from the cache skips the framebuffer entirely.
      continue;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kImpostorAtlasWidth, kImpostorAtlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, card.texture, 0);
    // One incomplete framebuffer ends all baking; every card made so far is discarded below.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      complete = false;
      break;
    }
    glViewport(0, 0, kImpostorAtlasWidth, kImpostorAtlasHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The test also fails for NaN. A shape with no size keeps the cleared, fully transparent atlas
    // and is not stored in the cache.
    if (!(radius > 0)) continue;
    for (std::int32_t view = 0; view < kImpostorViews; ++view) {
      const ImpostorTile tile = ImpostorTileOf(view);
      glViewport(tile.x, tile.y, kImpostorTile, kImpostorTile);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      // The camera stands 2 radii from the centre, so the sphere spans depths 1 to 3 radii, inside
      // the 0 to 4 range, and ±radius frames it.
      glOrtho(-radius, radius, -radius, radius, 0, 4 * radius);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      // From 2 radii away along the view's direction, looking at the centre.
      const float elevation = view == kTopView ? 90 : kImpostorElevation;
      // A side view v gets 360·v/kImpostorAzimuths degrees: with 8 azimuths, v = 3 gives 135.
      const float azimuth = view == kTopView ? 0 : 360.0f * static_cast<float>(view) / kImpostorAzimuths;
      glTranslatef(0, 0, -2 * radius);
      // Read from the last call back: the centre moves to the origin, turns by -azimuth about y,
      // tilts by elevation about x, then moves 2 radii away.
      glRotatef(elevation, 1, 0, 0);
      glRotatef(-azimuth, 0, 1, 0);
      glTranslatef(-centre[0], -centre[1], -centre[2]);
      // Lit as in the garden, with the plant at the garden's middle.
      glLightfv(GL_LIGHT0, GL_POSITION, kGardenLight.data());
      DrawMesh(mesh);
    }
    // Read back, readied for filtering, and put in place with its smaller
    // copies.
    glReadPixels(0, 0, kImpostorAtlasWidth, kImpostorAtlasHeight, GL_RGBA, GL_UNSIGNED_BYTE, atlas.data());
    PrepareCardAtlas(atlas, kImpostorAtlasWidth, kImpostorAtlasHeight);
    StoreCard(cache, key, atlas);
    glBindTexture(GL_TEXTURE_2D, card.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kImpostorAtlasWidth, kImpostorAtlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 atlas.data());
    if (GLDispatch.glGenerateMipmap) glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  // The card texture is detached before the framebuffer is deleted.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteRenderbuffers(1, &depth);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (!complete) {
    for (const Card& card : cards_) {
      // Each discarded card's texture also leaves textures_, so the destructor does not delete it
      // a second time.
      textures_.erase(std::find(textures_.begin(), textures_.end(), card.texture));
      glDeleteTextures(1, &card.texture);
    }
    cards_.clear();
  }
}

void ForestView::DrawCards(const std::vector<std::vector<std::size_t>>& plantsByCard,
                           const std::array<float, 16>& mv) {
  // The camera's right and up in the garden (rows of the model-view's
  // rotation) and its place (minus the rotation's transpose times its move).
  std::array<double, 3> right{mv[0], mv[4], mv[8]}, up{mv[1], mv[5], mv[9]}, back{mv[2], mv[6], mv[10]};
  const auto unit = [](std::array<double, 3>& v) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (n > 0) {
      for (double& x : v) x /= n;
    }
    return n;
  };
  // The length of right is the model-view's uniform scale; the eye's place is divided by it.
  const double viewScale = unit(right);
  unit(up);
  unit(back);
  std::array<double, 3> eye{};
  for (int i = 0; i < 3; ++i) {
    // The eye is -Rᵀt / scale: a model-view that only moves by (0, 0, -10) puts the eye at (0, 0,
    // 10).
    eye[static_cast<std::size_t>(i)] =
        -(right[static_cast<std::size_t>(i)] * mv[12] + up[static_cast<std::size_t>(i)] * mv[13] +
          back[static_cast<std::size_t>(i)] * mv[14]) / (viewScale > 0 ? viewScale : 1);
  }

  // The colour and the enables as they were come back at the end.
  glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_ALPHA_TEST);
  // Discards the atlas's transparent background around each view.
  glAlphaFunc(GL_GREATER, kCardAlphaCutoff);
  glColor4f(1, 1, 1, 1);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  std::vector<float> vertices;  // x y z s t, six corners a card
  for (std::size_t c = 0; c < plantsByCard.size(); ++c) {
    // c indexes cards_; a card with no plants this frame draws nothing.
    if (plantsByCard[c].empty()) continue;
    const Card& card = cards_[c];
    vertices.clear();
    for (std::size_t i : plantsByCard[c]) {
      const Plant& plant = plants_[i];
      const double a = plant.rotation * kPi / 180.0;
      const double ca = std::cos(a), sa = std::sin(a);
      // The camera's direction from the plant, in the plant's own frame.
      const double wx = eye[0] - plant.centre[0], wy = eye[1] - plant.centre[1], wz = eye[2] - plant.centre[2];
      // The world offset turned by the plant's -rotation, which undoes Placed's turn, so
      // NearestImpostorView sees it in the plant's own frame.
      const std::array<float, 3> toCamera{static_cast<float>(ca * wx - sa * wz), static_cast<float>(wy),
                                          static_cast<float>(sa * wx + ca * wz)};
      const std::int32_t view = NearestImpostorView(toCamera);
      const ImpostorTile tile = ImpostorTileOf(view);
      // A card's half-size: the shape's sphere radius times the plant's scale.
      const double h = double(card.radius) * plant.scale;
      std::array<double, 3> u{}, v{};
      if (view == kTopView) {
        // Lying flat: the view from above has the plant's +x to the right
        // and its -z up.
        u = {ca, 0, -sa};
        v = {-sa, 0, -ca};
      } else {
        // Other views face the camera, spanned by its unit right and up.
        u = right;
        v = up;
      }
      const auto corner = [&](double du, double dv, float s, float t) {
        for (std::size_t k = 0; k < 3; ++k) {
          vertices.push_back(static_cast<float>(plant.centre[k] + h * (du * u[k] + dv * v[k])));
        }
        vertices.push_back(s);
        vertices.push_back(t);
      };
      // Two triangles, (-1,-1) (1,-1) (1,1) and (-1,-1) (1,1) (-1,1), with the tile's low and high
      // texcoords at the matching corners.
      corner(-1, -1, tile.low[0], tile.low[1]);
      corner(1, -1, tile.high[0], tile.low[1]);
      corner(1, 1, tile.high[0], tile.high[1]);
      corner(-1, -1, tile.low[0], tile.low[1]);
      corner(1, 1, tile.high[0], tile.high[1]);
      corner(-1, 1, tile.low[0], tile.high[1]);
    }
    glBindTexture(GL_TEXTURE_2D, card.texture);
    // Pointers into client memory; Draw unbinds GL_ARRAY_BUFFER before it calls this, and that
    // unbinding is needed here.
    glVertexPointer(3, GL_FLOAT, 5 * sizeof(float), vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 5 * sizeof(float), vertices.data() + 3);
    // One draw for all the plants of one card.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 5));
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glPopAttrib();
}

bool ForestView::Instanced() const { return instancing_ && instanced_ && instanced_->Available(); }

ForestView::~ForestView() {
  // The instanced drawer goes first, then the view's own buffers and textures.
  instanced_.reset();
  if (!buffers_.empty()) glDeleteBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
  if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
}

ForestView::FrameStats ForestView::Draw(std::int32_t fixedLevel) {
  FrameStats stats;
  std::array<float, 16> mv{}, pr{};
  // The camera must already be set in the current matrices when this is called.
  glGetFloatv(GL_MODELVIEW_MATRIX, mv.data());
  glGetFloatv(GL_PROJECTION_MATRIX, pr.data());
  // The view's planes from the rows of projection x model-view (column-major),
  // each (a, b, c, d) with a unit normal pointing into the view.
  std::array<double, 16> clip{};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      double s = 0;
      // clip = projection × model-view, both column-major.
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
    // Even p gives row 4 + row (axis), odd p gives row 4 − row (axis): left, right, bottom, top,
    // near, far. After normalising, a plane's value at a point is its distance in garden units.
    for (int i = 0; i < 4; ++i) planes[p][i] = row(3, i) + sign * row(axis, i);
    for (int i = 0; i < 3; ++i) len += planes[p][i] * planes[p][i];
    len = std::sqrt(len);
    if (len > 0) {
      for (double& v : planes[p]) v /= len;
    }
  }
  // pr[5] is cot(fovY/2): 2.414 gives 45°; 45 is also the fallback when it is 0.
  const double fovY = pr[5] != 0 ? 2 * std::atan(1.0 / pr[5]) * 180.0 / kPi : 45;
  // pr[0] is pr[5] divided by the aspect, so dividing them gives the aspect back.
  const double aspect = pr[0] != 0 ? double(pr[5]) / pr[0] : 1;
  // The model-view's scale, taken from its first column's length, turns the plant's radius into
  // eye units.
  const double viewScale = std::sqrt(double(mv[0]) * mv[0] + double(mv[1]) * mv[1] + double(mv[2]) * mv[2]);

  // Each visible plant's level; its batches by material, then by mesh.
  struct Item {
    std::size_t mesh, batch, plant;
  };
  std::vector<SceneMaterial> materials;
  std::vector<std::vector<Item>> byMaterial;
  std::vector<std::vector<std::size_t>> plantsByCard(cards_.size());
  for (std::size_t i = 0; i < plants_.size(); ++i) {
    const Plant& plant = plants_[i];
    const auto& c = plant.centre;
    bool outside = false;
    for (const auto& q : planes) {
      // A sphere is outside when its centre lies more than one radius behind any plane.
      if (q[0] * c[0] + q[1] * c[1] + q[2] * c[2] + q[3] < -plant.radius) outside = true;
    }
    if (outside) {
      // A culled plant forgets its level, so its next choice starts with no previous level.
      levels_[i] = -1;
      ++stats.culled;
      continue;
    }
    // The plant's level: the one asked for, or the one its size asks for;
    // a plant without a card keeps its lightest mesh.
    const std::int32_t lastLevel = plant.card == SIZE_MAX ? kDetailLevels - 1 : kCardLevel;
    std::int32_t level = fixedLevel;
    // A fixedLevel outside [0, kForestLevels) means the level is chosen automatically.
    if (level < 0 || level >= kForestLevels) {
      // The centre in eye space; its length is the distance to the camera.
      const double ex = mv[0] * c[0] + mv[4] * c[1] + mv[8] * c[2] + mv[12];
      const double ey = mv[1] * c[0] + mv[5] * c[1] + mv[9] * c[2] + mv[13];
      const double ez = mv[2] * c[0] + mv[6] * c[1] + mv[10] * c[2] + mv[14];
      const double coverage =
          ScreenCoverage(plant.radius * viewScale, std::sqrt(ex * ex + ey * ey + ez * ez), fovY, aspect);
      level = ChooseDetailLevel(coverage, levels_[i], kForestCoverage);
    }
    // Even a fixed level is capped: a plant without a card never goes past its last mesh.
    level = std::min(level, lastLevel);
    levels_[i] = level;
    ++stats.plants;
    ++stats.atLevel[static_cast<std::size_t>(level)];
    if (level == kCardLevel) {
      plantsByCard[plant.card].push_back(i);
      continue;
    }
    const std::size_t mesh = plant.mesh[static_cast<std::size_t>(level)];
    for (std::size_t b = 0; b < meshes_[mesh].size(); ++b) {
      const SceneMaterial& m = meshes_[mesh][b].material;
      // A linear search by equality; materials keep the order in which they are first seen.
      auto found = std::find(materials.begin(), materials.end(), m);
      if (found == materials.end()) {
        materials.push_back(m);
        byMaterial.emplace_back();
        found = materials.end() - 1;
      }
      byMaterial[static_cast<std::size_t>(found - materials.begin())].push_back({mesh, b, i});
    }
  }

  for (std::vector<Item>& items : byMaterial) {
    // A stable sort brings equal batches together and keeps their plants in scene order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return std::tie(a.mesh, a.batch) < std::tie(b.mesh, b.batch); });
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  if (Instanced()) {
    // Each run of one batch within a material is one draw of its instances.
    struct Group {
      std::size_t material;
      const Batch* batch;
      std::size_t first, count;
    };
    std::vector<InstancedDraw::Instance> instances;
    std::vector<Group> groups;
    for (std::size_t k = 0; k < materials.size(); ++k) {
      for (const Item& item : byMaterial[k]) {
        const Batch& batch = meshes_[item.mesh][item.batch];
        // A new group starts whenever the batch or the material changes.
        if (groups.empty() || groups.back().batch != &batch || groups.back().material != k) {
          groups.push_back({k, &batch, instances.size(), 0});
        }
        const Plant& plant = plants_[item.plant];
        const double turn = plant.rotation * kPi / 180;
        // Each instance carries the plant's move, its scale and its turn's cosine and sine.
        instances.push_back({plant.translation[0], plant.translation[1], plant.translation[2], plant.scale,
                             static_cast<float>(std::cos(turn)), static_cast<float>(std::sin(turn))});
        ++groups.back().count;
        stats.triangles += static_cast<std::uint64_t>(batch.count / 3);
      }
    }
    // Begin takes every instance before any Draw, and End follows the last one.
    instanced_->Begin(instances);
    std::size_t material = SIZE_MAX;
    for (const Group& group : groups) {
      if (group.material != material) {
        material = group.material;
        ++stats.stateChanges;
        const SceneMaterial& m = materials[material];
        SetSceneMaterial(m);
        // Material state is set only when the group's material differs from the last one.
        instanced_->SetMaterial(m.texture != 0, m.twoSide);
      }
      BindVertices(group.batch->vertices, group.batch->indices);
      instanced_->Draw(group.batch->count, group.first, group.count);
      ++stats.draws;
    }
    instanced_->End();
  } else {
    for (std::size_t k = 0; k < materials.size(); ++k) {
      ++stats.stateChanges;
      SetSceneMaterial(materials[k]);
      const Batch* bound = nullptr;
      for (const Item& item : byMaterial[k]) {
        const Batch& batch = meshes_[item.mesh][item.batch];
        if (&batch != bound) {
          BindVertices(batch.vertices, batch.indices);
          bound = &batch;
        }
        const Plant& plant = plants_[item.plant];
        glPushMatrix();
        glTranslatef(plant.translation[0], plant.translation[1], plant.translation[2]);
        // The turn and the scale are skipped when they would change nothing.
        if (plant.rotation != 0) glRotatef(plant.rotation, 0, 1, 0);
        if (plant.scale != 1) glScalef(plant.scale, plant.scale, plant.scale);
        glDrawElements(GL_TRIANGLES, batch.count, GL_UNSIGNED_INT, nullptr);
        glPopMatrix();
        ++stats.draws;
        stats.triangles += static_cast<std::uint64_t>(batch.count / 3);
      }
    }
  }
  // ARRAY_BUFFER must be unbound before DrawCards, whose vertex pointers are client memory.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  // Two-sided lighting, as the last material may have left it, is switched back off.
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  std::size_t cardDraws = 0;
  for (const auto& plants : plantsByCard) {
    cardDraws += !plants.empty();
    // Each card drawn counts as two triangles.
    stats.triangles += 2 * plants.size();
  }
  if (cardDraws > 0) {
    DrawCards(plantsByCard, mv);
    stats.draws += cardDraws;
    // All the cards together count as one state change.
    stats.stateChanges += 1;
  }
  // Alpha testing is left off and culling on, whatever the last material set.
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_CULL_FACE);
  return stats;
}

void SetOverviewView(float groundSize, double aspect) {
  // Back far enough that 1.1 times half the ground fills half of the 45° view: for ground 100, 55
  // / tan 22.5° ≈ 132.8.
  const double distance = 1.1 * groundSize / 2 / std::tan(22.5 * kPi / 180);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, aspect, 1, distance + groundSize);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -static_cast<float>(distance));
  // The scene is tilted 30° about x, after the move back.
  glRotatef(30, 1, 0, 0);
  // Set after the view's matrix so that the light's place turns with the scene.
  glLightfv(GL_LIGHT0, GL_POSITION, kGardenLight.data());
}
