// One frame of the garden rendered by the system's GL (Mesa) without a
// window on screen: SDL's offscreen video driver gives the demo's window
// code an EGL surface, and the frame is drawn exactly as the demo draws it,
// with the camera angles and depth given, then read back. With a plant
// named, the frame is the same but draws that plant's list alone, unplaced
// and without the ground: the plant garden_export --plant writes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "garden/garden.h"
#include "export/progress.h"
#include "textures/image_write.h"

struct SnapshotRequest {
  std::int32_t width = 800;
  std::int32_t height = 600;
  float xrot = 0;   // XRot, degrees
  float yrot = 0;   // YRot, degrees
  float depth = 0;  // Depth
  Garden garden = DemoGarden();  // what to grow; garden.lod is the level of detail
  std::string textureDir;        // folder holding the texture files
  std::string plant;  // a plant's label: that plant alone at the origin, no ground; empty: the garden
  // Frame what is drawn: the view moved (along its own axes, its angles
  // kept) so that the bounds of the plants drawn fill the picture.
  bool fit = false;
  ProgressReport progress{};  // told of each step, when set
  // When set, draws the garden's contents in place of its display lists,
  // under the frame's view and light, in the frame's GL context (whatever
  // it makes there must be gone when it returns); the lists are not grown.
  std::function<void()> drawContents;
};

// Renders the frame into `image` (opaque RGBA, top row first). Returns an
// empty string or a one-line error (also for an unknown plant).
std::string RenderSnapshot(const SnapshotRequest& request, RgbaImage& image);

// The camera of a snapshot with the request's size and angles: the
// view (garden to eye) and projection matrices the frame draws with,
// column-major as GL keeps them, and the perspective's terms. Worked out
// through the GL capture; nothing is drawn.
struct SnapshotCamera {
  std::array<float, 16> view{};
  std::array<float, 16> projection{};
  float fovY = 0;  // degrees, vertical
  float nearPlane = 0;
  float farPlane = 0;
};
SnapshotCamera SnapshotCameraOf(const SnapshotRequest& request);

// Reads the colour buffer of the current context (the back buffer after a
// frame was drawn) as an opaque RGBA image, top row first.
RgbaImage ReadFrame(std::int32_t width, std::int32_t height);
