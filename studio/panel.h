// The studio's panel: Dear ImGui widgets down the right side of the window
// that show the studio's figures and turn edits into its changes, exports
// and pictures.
#pragma once

#include <array>
#include <map>
#include <string>

#include "studio/frame_times.h"
#include "studio/studio.h"

struct PanelState {
  std::string exportPath = "garden.glb";
  bool allLevels = false;
  std::string picturePath = "garden.png";
  bool pictureRequested = false;  // the frame loop writes it after drawing the view
  std::string outputStatus;       // what the last export or picture did
  bool outputFailed = false;
  // Screen rectangles (x, y, w, h) of the widgets by name, for tests that
  // drive the window from outside.
  std::map<std::string, std::array<int, 4>> widgets;
};

// Lays the panel out at (x, 0), width x height, for this frame. Changes are
// applied to `studio` at once; each applied or refused change, export and
// picture is also announced on stdout, one line each.
void DrawPanel(Studio& studio, PanelState& state, const FrameTimes& times, float x, float width, float height);

// One line on stdout, flushed ("studio: ...").
void Announce(const std::string& line);

// The line announcing the garden on show.
std::string DescribeScene(const Studio& studio);
