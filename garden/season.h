// Seasons: how a plant's leaves change through the year. A garden may give
// the time of year (a number from 0 to 1: 0 the start of spring, 0.25 of
// summer, 0.5 of autumn, 0.75 of winter; 1 is spring again); each kind and
// species says how its leaves answer: the colours they take (a ramp of
// colours through the year, each the leaves' average colour at its time,
// or their own painted colour), and for a deciduous plant when they come
// out and when they fall. A garden without a season grows every plant
// with its leaves as painted and all of them on.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One stop of a leaf colour ramp.
struct SeasonColor {
  float at = 0;  // time of year, 0..1
  // The leaves' average colour there (linear 0..1 RGB); none: as painted.
  std::optional<std::array<float, 3>> color;
  bool operator==(const SeasonColor&) const = default;
};

struct LeafSeason {
  bool evergreen = true;             // keeps its leaves all year
  std::vector<SeasonColor> colors;   // in time order; none: as painted all year
  std::array<float, 2> leafout{0, 0};  // a deciduous plant's leaves come out over this span
  std::array<float, 2> fall{0.6f, 0.75f};  // and fall over this one
  bool operator==(const LeafSeason&) const = default;
};

// The names the times of year go by, and the time each names: the middle
// of its season.
struct SeasonName {
  const char* name;
  float at;
};
inline constexpr std::array<SeasonName, 4> kSeasonNames{{
    {"spring", 0.125f}, {"summer", 0.375f}, {"autumn", 0.625f}, {"winter", 0.875f}}};

// The time a name stands for, or nullopt.
std::optional<float> SeasonByName(std::string_view name);

// The name a time goes by when it is exactly a season's middle, or "".
std::string_view SeasonNameOf(float at);

// The leaves' colour at `at`: the ramp's colours interpolated, the ramp
// wrapping round the year; nullopt where it says "as painted" (and where
// both neighbouring stops do). `own` is the colour the leaves are painted
// in, what a stop without a colour stands for between two stops.
std::optional<std::array<float, 3>> SeasonLeafColor(const LeafSeason& season, float at,
                                                    const std::array<float, 3>& own);

// The share of the leaves on the plant at `at`: 1 for an evergreen; for a
// deciduous plant rising from 0 to 1 over the leaf-out span, falling over
// the fall span, 0 in between after the fall.
float SeasonLeafDensity(const LeafSeason& season, float at);

// Empty when the season is sound; otherwise one line naming the field at
// `path` ("species[\"birch\"].season.fall[1]: 1.2 is above 1").
std::string ValidateLeafSeason(const LeafSeason& season, const std::string& path);
