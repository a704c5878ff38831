// Leaf colours and leaf density through the year.
#include "garden/season.h"

#include <charconv>
#include <algorithm>
#include <cmath>

namespace {

// Gives the shortest text that reads back as `v`, for messages, or "?" when to_chars reports an
// error.
std::string Number(float v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "?";
}

// Returns empty for a value in [0, 1]. The finiteness test comes first because NaN fails both
// comparisons below and would otherwise pass.
std::string CheckUnit(const std::string& path, float v) {
  if (!std::isfinite(v)) return path + ": is not a finite number";
  if (v < 0) return path + ": " + Number(v) + " is below 0";
  if (v > 1) return path + ": " + Number(v) + " is above 1";
  return {};
}

}  // namespace

// Matches the name exactly against kSeasonNames, and the first row that matches wins.
std::optional<float> SeasonByName(std::string_view name) {
  for (const SeasonName& s : kSeasonNames) {
    if (name == s.name) return s.at;
  }
  return std::nullopt;
}

// Compares floats exactly, so only a row's own value gets a name; any other moment gives an empty
// view.
std::string_view SeasonNameOf(float at) {
  for (const SeasonName& s : kSeasonNames) {
    if (at == s.at) return s.name;
  }
  return {};
}

std::optional<std::array<float, 3>> SeasonLeafColor(const LeafSeason& season, float at,
                                                    const std::array<float, 3>& own) {
  const std::vector<SeasonColor>& stops = season.colors;
  if (stops.empty()) return std::nullopt;
  // The last stop at or before `at`, wrapping to the year's last stop.
  std::size_t next = 0;
  while (next < stops.size() && stops[next].at <= at) ++next;
  // With stops at 0.2 and 0.6, at = 0.9 leaves next = 2, so before is 0.6 and after wraps to 0.2.
  // Then span is -0.4 + 1 = 0.6, into is 0.3, and f = 0.5.
  const SeasonColor& before = stops[(next + stops.size() - 1) % stops.size()];
  const SeasonColor& after = stops[next % stops.size()];
  double span = after.at - before.at;
  double into = at - before.at;
  if (span <= 0) span += 1;
  if (into < 0) into += 1;
  const double f = span > 0 ? std::clamp(into / span, 0.0, 1.0) : 0.0;
  // A stop without a colour stands for the kind's own colour. When the blend would be exactly that
  // colour, nullopt tells the caller to keep it unchanged.
  if (!before.color && (!after.color || f == 0)) return std::nullopt;
  if (!after.color && f == 1) return std::nullopt;
  const std::array<float, 3> a = before.color.value_or(own);
  const std::array<float, 3> b = after.color.value_or(own);
  std::array<float, 3> c{};
  for (std::size_t i = 0; i < 3; ++i) c[i] = static_cast<float>(a[i] + (b[i] - a[i]) * f);
  return c;
}

float SeasonLeafDensity(const LeafSeason& season, float at) {
  if (season.evergreen) return 1;
  const auto [outStart, outEnd] = season.leafout;
  const auto [fallStart, fallEnd] = season.fall;
  if (at < outStart) return 0;
  if (at < outEnd) return static_cast<float>((at - outStart) / (outEnd - outStart));
  if (at <= fallStart) return 1;
  if (at < fallEnd) return static_cast<float>(1 - (at - fallStart) / (fallEnd - fallStart));
  return 0;
}

std::string ValidateLeafSeason(const LeafSeason& season, const std::string& path) {
  for (std::size_t i = 0; i < season.colors.size(); ++i) {
    const std::string p = path + ".colors[" + std::to_string(i) + "]";
    const SeasonColor& c = season.colors[i];
    if (std::string e = CheckUnit(p + ".at", c.at); !e.empty()) return e;
    if (i > 0 && c.at <= season.colors[i - 1].at) {
      return p + ".at: " + Number(c.at) + " is not after the stop before (" + Number(season.colors[i - 1].at) + ")";
    }
    if (c.color) {
      for (std::size_t k = 0; k < 3; ++k) {
        if (std::string e = CheckUnit(p + ".color[" + std::to_string(k) + "]", (*c.color)[k]); !e.empty()) return e;
      }
    }
  }
  // Leaf-out and fall are checked as one run of four numbers in which each may equal, but not
  // precede, the one before; the run starts from 0.
  const std::array<std::pair<const char*, const std::array<float, 2>*>, 2> spans{
      {{"leafout", &season.leafout}, {"fall", &season.fall}}};
  float last = 0;
  for (const auto& [name, span] : spans) {
    for (std::size_t k = 0; k < 2; ++k) {
      const std::string p = path + "." + name + "[" + std::to_string(k) + "]";
      if (std::string e = CheckUnit(p, (*span)[k]); !e.empty()) return e;
      if ((*span)[k] < last) {
        return p + ": " + Number((*span)[k]) + " comes before " + Number(last) +
               " (leaf-out, then fall, each from its start to its end)";
      }
      last = (*span)[k];
    }
  }
  return {};
}
