// Many plants of one shape in one draw call, where the driver can: a small
// GLSL program places each instance from two per-instance attributes
// (glVertexAttribDivisor) and lights it as GL's fixed pipeline does (light
// 0 with the light, material and light model in force, two-sided where
// asked), so the picture is the one a loop of glDrawElements gives. Needs GL
// 3.3, or 3.1 with ARB_instanced_arrays; elsewhere (the GL capture, old
// drivers) Available() is false and the caller draws one plant at a time.
#pragma once

#include <cstddef>
#include <span>

#include "render/gl.h"

class InstancedDraw {
 public:
  // Where one instance stands: its frame is the translation, then the turn
  // about +y, then the uniform scale, as DrawPlacedPlant places a plant.
  struct Instance {
    float x = 0, y = 0, z = 0;
    float scale = 1;
    float cosTurn = 1, sinTurn = 0;  // of the turn about +y
  };

  // Compiles the program in the current context when it has what it needs.
  InstancedDraw();
  // Frees the program and the buffer: the same context must be current.
  ~InstancedDraw();
  InstancedDraw(const InstancedDraw&) = delete;
  InstancedDraw& operator=(const InstancedDraw&) = delete;

  bool Available() const { return program_ != 0; }
  // Whether fewer calls pay here: not on a software rasterizer (llvmpipe,
  // softpipe, SwiftShader), where a call costs little beside shading the
  // vertices and the fixed pipeline's own program is a little quicker.
  bool Pays() const { return pays_; }

  // Uploads a frame's instances and makes the program current.
  void Begin(std::span<const Instance> instances);
  // The material's texturing and two-sided lighting (SetSceneMaterial sets
  // the rest of GL's state, which the program reads or GL applies after it).
  void SetMaterial(bool textured, bool twoSided);
  // Draws `indexCount` indices of the bound vertex and index buffers (GL's
  // vertex, normal and texture-coordinate arrays set) once for each of
  // `count` instances from `first` of those Begin uploaded.
  void Draw(GLsizei indexCount, std::size_t first, std::size_t count);
  // Puts the fixed pipeline back.
  void End();

 private:
  GLuint program_ = 0;
  GLuint buffer_ = 0;
  GLint textured_ = -1, twoSided_ = -1, sampler_ = -1;
  bool pays_ = false;
};
