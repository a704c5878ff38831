// The garden's picture kept in a texture. Drawing the garden takes tens to
// hundreds of milliseconds on a software driver; the panel beside it must
// answer at the display's rate. So a frame draws the garden only when what
// it shows changed (the scene, the selection, the view or the size), keeps
// the picture, and every other frame puts the kept picture back, pixel for
// pixel, before drawing the panel over its strip.
#pragma once

#include <cstdint>
#include <optional>

#include "render/gl.h"
#include "studio/camera.h"

// What the garden's picture depends on.
struct ViewKey {
  std::uint64_t scene = 0;  // Studio::SceneVersion
  std::optional<std::size_t> selected;
  Camera camera;
  int width = 0, height = 0;
  bool scatterAreas = false;  // their outlines drawn
  float windTime = 0;         // the wind's moment (Studio::WindTime)
  bool operator==(const ViewKey&) const = default;
};

class ViewCache {
 public:
  ViewCache() = default;
  // Deletes the texture; the GL context must still be current.
  ~ViewCache();
  ViewCache(const ViewCache&) = delete;
  ViewCache& operator=(const ViewCache&) = delete;

  // Whether the kept picture is the one `key` would draw.
  bool Holds(const ViewKey& key) const { return kept_ && *kept_ == key; }
  // Keeps the bottom-left key.width x key.height of the drawable, just drawn.
  void Keep(const ViewKey& key);
  // Draws the kept picture into the bottom-left of the drawable, leaving the
  // GL state as it found it.
  void Show() const;
  // Drops the kept picture: the next frame draws the garden.
  void Forget() { kept_.reset(); }

 private:
  GLuint texture_ = 0;
  int textureWidth_ = 0, textureHeight_ = 0;
  std::optional<ViewKey> kept_;
};
