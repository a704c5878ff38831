// A garden drawn from vertex buffers, for gardens of thousands of plants:
// the meshes of each plant shape, at every level of detail, are uploaded
// once (plants of one shape share them); each frame every plant is drawn
// at the level its size on screen asks for (ChooseDetailLevel), plants out
// of the view are left out, and the draws are sorted so that each
// material's state is set once a frame and each mesh's buffers bound once.
// Beyond the meshes' lightest level comes a card (forest/impostor.h): each
// shape is photographed into an atlas when the view is made, in the GL it
// is made in, and its far plants are drawn as textured squares, one draw
// for all the cards of a shape.
// The demo keeps its display lists; this serves the bench, and programs
// that draw large gardens.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "export/scene.h"
#include "forest/impostor.h"
#include "forest/instanced_draw.h"
#include "plants/detail.h"
#include "render/gl.h"

// The levels a forest view draws: the meshes' levels, then the card.
inline constexpr std::int32_t kCardLevel = kDetailLevels;
inline constexpr std::int32_t kForestLevels = kDetailLevels + 1;
// The share of the screen below which each level gives way to the next.
inline constexpr std::array<float, kForestLevels> kForestCoverage = {kDetailCoverage[0], kDetailCoverage[1],
                                                                     kImpostorCoverage, 0.0f};

class ForestView {
 public:
  // Uploads the scene's meshes and textures into the current GL context,
  // and with `cards` bakes each shape's card there (when GL has framebuffer
  // objects; without them the lightest mesh is the last level). A scene
  // built with every level (SceneRequest::allLevels) switches levels; one
  // of a single level draws that level, and its card.
  explicit ForestView(const GardenScene& scene, bool cards = true);
  // Frees the buffers and textures: the same context must be current.
  ~ForestView();
  ForestView(const ForestView&) = delete;
  ForestView& operator=(const ForestView&) = delete;

  struct FrameStats {
    std::size_t plants = 0;  // drawn
    std::size_t culled = 0;  // out of the view
    std::array<std::size_t, kForestLevels> atLevel{};  // the last: cards
    std::size_t draws = 0;          // draw calls (one per plant and batch, or per shape and batch instanced)
    std::size_t stateChanges = 0;   // materials set
    std::uint64_t triangles = 0;
  };

  // Draws the garden (the ground among the plants) under the current
  // model-view and projection, as DrawGardenContents does: the caller sets
  // up the view and the light. `fixedLevel` 0..kCardLevel draws every plant
  // at that level instead of choosing by size (the ground is never a card). Leaves GL's state as the garden's
  // frame expects it (culling on, alpha test off, one-sided lighting, no
  // buffer bound).
  FrameStats Draw(std::int32_t fixedLevel = -1);

  // The level each plant was drawn at in the last frame (-1: not drawn),
  // in the scene's order.
  const std::vector<std::int32_t>& Levels() const { return levels_; }

  // Whether the plants of one shape are drawn in one call each frame
  // (forest/instanced_draw.h: where the driver can), rather than one call
  // a plant; on by default where it pays (InstancedDraw::Pays). The
  // picture is the same.
  void SetInstancing(bool on) { instancing_ = on; }
  bool Instanced() const;

  // Whether far plants are drawn as cards.
  bool HasCards() const { return !cards_.empty(); }
  // Cards taken from the card cache rather than baked.
  std::size_t CardsFromCache() const { return cardsFromCache_; }

 private:
  struct Batch {
    SceneMaterial material;  // its texture is the GL name here
    GLuint vertices = 0, indices = 0;
    GLsizei count = 0;       // indices
  };
  struct Plant {
    std::array<std::size_t, kDetailLevels> mesh{};  // into meshes_, per level
    std::size_t card = SIZE_MAX;                     // into cards_; SIZE_MAX: none (the ground)
    std::array<float, 3> translation{};
    float rotation = 0, scale = 1;
    std::array<float, 3> centre{};  // of its bounds, in the garden
    float radius = 0;
  };
  // A shape's atlas and the radius of the sphere it was photographed about
  // (about the middle of the shape's bounds, where Plant::centre is).
  struct Card {
    GLuint texture = 0;
    float radius = 0;
  };
  // A shape to photograph: the mesh (uploaded, and its parts), and the
  // sphere about its level 0 in its own frame.
  struct Shape {
    std::size_t mesh = 0;
    const std::vector<MeshPart>* parts = nullptr;
    std::array<float, 3> centre{};
    float radius = 0;
  };
  // Photographs the shapes into cards_, in the same order, or takes their
  // atlases from the card cache (forest/card_cache.h) when it has them.
  void BakeCards(const std::vector<Shape>& shapes, const std::vector<SceneTexture>& textures);
  void DrawMesh(std::size_t mesh);
  void DrawCards(const std::vector<std::vector<std::size_t>>& plantsByCard, const std::array<float, 16>& modelView);
  std::vector<std::vector<Batch>> meshes_;  // each a list of batches
  std::vector<Plant> plants_;
  std::vector<Card> cards_;  // one per shape, by the level-0 mesh it shows
  std::size_t cardsFromCache_ = 0;
  std::vector<GLuint> textures_;
  std::vector<GLuint> buffers_;
  std::vector<std::int32_t> levels_;
  std::unique_ptr<InstancedDraw> instanced_;
  bool instancing_ = false;
};

// A view of the whole of a garden whose ground is `groundSize` wide:
// looking down by 30° at the ground's middle from far enough that the
// ground's width fills the view's height, with the far plane beyond its
// farthest corner (the garden's own view keeps a far plane at 100, which
// cuts a large forest short), and the garden's light in place. Sets the
// projection and model-view matrices; leaves the model-view current.
void SetOverviewView(float groundSize, double aspect);

// Uploads a scene's textures into the current GL context: each one's name
// there by its name in the scene. The caller deletes them.
std::map<GLuint, GLuint> UploadSceneTextures(const std::vector<SceneTexture>& textures);

// Sets GL's state for a scene material whose texture is a name of the
// current context: texturing, the alpha test, two-sided lighting and
// culling, as the garden drew it.
void SetSceneMaterial(const SceneMaterial& material);
