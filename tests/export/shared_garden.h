// A small garden where plants share shapes: three pines grown from one seed
// (each placed, turned and scaled its own way), and plants that look alike
// but must not share: a pine of another seed, one of the same seed at
// another quality, a fig of the same seed, and two figs without a seed.
#pragma once

#include "garden/garden.h"

namespace exporttest {

inline Garden SharedShapesGarden() {
  Garden g;
  g.title = "Shared shapes";
  g.ground.size = 0;
  const auto add = [&g](const char* kind, std::array<float, 3> at, float rotation, float scale,
                        std::optional<std::int32_t> seed, std::int32_t quality = 0) {
    GardenPlant p = *NewPlant(kind, at);
    p.rotation = rotation;
    p.scale = scale;
    p.seed = seed;
    if (quality > 0) p.quality = quality;
    g.plants.push_back(p);
  };
  add("pine", {-3, 0, 0}, 0, 1, 5);
  add("fig", {0, 0, 0}, 0, 1, std::nullopt);
  add("pine", {3, 0, 2}, 90, 1.5f, 5);
  add("pine", {0, 0, -4}, -45, 0.7f, 5);
  add("pine", {-3, 0, -4}, 0, 1, 6);
  add("pine", {3, 0, -4}, 0, 1, 5, 3);
  add("fig", {-6, 0, 0}, 0, 1, 5);
  add("fig", {6, 0, 0}, 0, 1, std::nullopt);
  return g;
}

}  // namespace exporttest
