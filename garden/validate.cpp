// The one check of a garden description.
#include "garden/validate.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "garden/plant_kinds.h"
#include "garden/scatter.h"
#include "garden/scatter_area.h"

namespace {


// The shortest text that reads back as `v`: 10000.001 is not "10000".
std::string Number(double v) {
  char buf[32];
  // A float field is shown as the float it is (0.1, not 0.100000001).
  const float f = static_cast<float>(v);
  const auto [end, ec] = static_cast<double>(f) == v ? std::to_chars(buf, buf + sizeof buf, f)
                                                     : std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "?";
}

// Empty when `text` is at most kMaxTextLength bytes of UTF-8 without
// control characters, so that every writer can carry it as text.
std::string CheckText(const std::string& text) {
  if (text.size() > kMaxTextLength) {
    return std::to_string(text.size()) + " bytes is longer than " + std::to_string(kMaxTextLength);
  }
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return "holds a control character (code " + std::to_string(c) + ")";
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return "is not UTF-8";
    }
    if (i + extra >= text.size()) return "is not UTF-8";
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return "is not UTF-8";
      cp = (cp << 6) | (d & 0x3F);
    }
    const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return "is not UTF-8";
    if (cp >= 0x80 && cp < 0xA0) return "holds a control character (code " + std::to_string(cp) + ")";
    i += extra + 1;
  }
  return {};
}

std::string CheckRange(const std::string& path, double v, double lo, double hi) {
  if (!std::isfinite(v)) return path + ": is not a finite number";
  if (v < lo) return path + ": " + Number(v) + " is below " + Number(lo);
  if (v > hi) return path + ": " + Number(v) + " is above " + Number(hi);
  return {};
}

// The upper end of a range that has none.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// A scale: above 0 and at most kMaxScale.
std::string CheckScale(const std::string& path, float scale) {
  if (!std::isfinite(scale)) return path + ": is not a finite number";
  if (!(scale > 0)) return path + ": " + Number(scale) + " is not above 0";
  return CheckRange(path, scale, 0, kMaxScale);
}

// A generator's arguments for `kind`: its quality, and levels only where
// the kind has them.
std::string CheckArguments(const std::string& path, const PlantKind& kind, std::int32_t quality, std::int32_t levels) {
  if (std::string e = CheckRange(path + ".quality", quality, kMinQuality, kMaxQuality); !e.empty()) return e;
  if (!kind.HasLevels()) {
    if (levels != -1) return path + ".levels: a " + std::string(kind.name) + " has no levels";
    return {};
  }
  return CheckRange(path + ".levels", levels, 0, kind.maxLevels);
}

// The kind named `kind` at `path` ("plants[1].kind"), or why not.
std::string CheckKind(const std::string& path, const std::string& kind) {
  if (FindPlantKind(kind)) return {};
  if (std::string e = CheckText(kind); !e.empty()) return path + ": " + e;
  return path + ": '" + kind + "' is not a plant kind (one of " + PlantKindNames() + ")";
}

// A (low, high) range whose ends each pass `check` and come in order.
template <class Check>
std::string CheckOrderedRange(const std::string& path, const ScatterRange& range, Check check) {
  for (std::size_t i = 0; i < 2; ++i) {
    if (std::string e = check(path + "[" + std::to_string(i) + "]", range[i]); !e.empty()) return e;
  }
  if (range[0] > range[1]) return path + ": low " + Number(range[0]) + " is above high " + Number(range[1]);
  return {};
}

std::string CheckArea(const ScatterArea& area, const std::string& path) {
  if (const auto* r = std::get_if<ScatterRectangle>(&area)) {
    for (std::size_t i = 0; i < 2; ++i) {
      const std::string p = path + ".center[" + std::to_string(i) + "]";
      if (std::string e = CheckRange(p, r->center[i], -kMaxCoordinate, kMaxCoordinate); !e.empty()) return e;
    }
    for (std::size_t i = 0; i < 2; ++i) {
      const std::string p = path + ".size[" + std::to_string(i) + "]";
      if (!std::isfinite(r->size[i])) return p + ": is not a finite number";
      if (!(r->size[i] > 0)) return p + ": " + Number(r->size[i]) + " is not above 0";
      if (std::string e = CheckRange(p, r->size[i], 0, 2 * kMaxCoordinate); !e.empty()) return e;
    }
    if (std::string e = CheckRange(path + ".rotation", r->rotation, -kMaxRotation, kMaxRotation); !e.empty()) return e;
    for (const GroundPoint& c : RectangleCorners(*r)) {
      if (std::abs(c[0]) > kMaxCoordinate || std::abs(c[1]) > kMaxCoordinate) {
        return path + ": a corner lies at (" + Number(static_cast<float>(c[0])) + ", " +
               Number(static_cast<float>(c[1])) + "), beyond " + Number(kMaxCoordinate);
      }
    }
    return {};
  }
  const auto& points = std::get<ScatterPolygon>(area).points;
  const std::string p = path + ".points";
  if (points.size() < 3) return p + ": a polygon needs at least 3 points";
  if (points.size() > kMaxPolygonPoints) {
    return p + ": " + std::to_string(points.size()) + " points are more than " + std::to_string(kMaxPolygonPoints);
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t k = 0; k < 2; ++k) {
      const std::string at = p + "[" + std::to_string(i) + "][" + std::to_string(k) + "]";
      if (std::string e = CheckRange(at, points[i][k], -kMaxCoordinate, kMaxCoordinate); !e.empty()) return e;
    }
  }
  if (std::string e = CheckPolygon(points); !e.empty()) return p + ": " + e;
  return {};
}

// A count of plants, however large, without an exponent.
std::string Whole(double n) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", n);
  return buf;
}

}  // namespace

std::string ValidatePlant(const GardenPlant& plant, const std::string& path) {
  if (std::string e = CheckKind(path + ".kind", plant.kind); !e.empty()) return e;
  if (std::string e = CheckText(plant.name); !e.empty()) return path + ".name: " + e;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string p = path + ".position[" + std::to_string(i) + "]";
    if (std::string e = CheckRange(p, plant.position[i], -kMaxCoordinate, kMaxCoordinate); !e.empty()) return e;
  }
  if (std::string e = CheckRange(path + ".rotation", plant.rotation, -kMaxRotation, kMaxRotation); !e.empty()) return e;
  if (std::string e = CheckScale(path + ".scale", plant.scale); !e.empty()) return e;
  return CheckArguments(path, *FindPlantKind(plant.kind), plant.quality, plant.levels);
}

std::string ValidateScatter(const GardenScatter& scatter, const std::string& path) {
  if (std::string e = CheckText(scatter.name); !e.empty()) return path + ".name: " + e;
  if (scatter.name.size() > kMaxScatterNameLength) {
    return path + ".name: " + std::to_string(scatter.name.size()) + " bytes is longer than " +
           std::to_string(kMaxScatterNameLength);
  }
  if (std::string e = CheckArea(scatter.area, path + ".area"); !e.empty()) return e;
  if (scatter.kinds.empty()) return path + ".kinds: a scatter needs at least one kind";
  for (std::size_t i = 0; i < scatter.kinds.size(); ++i) {
    const ScatterKind& k = scatter.kinds[i];
    const std::string p = path + ".kinds[" + std::to_string(i) + "]";
    if (std::string e = CheckKind(p + ".kind", k.kind); !e.empty()) return e;
    for (std::size_t j = 0; j < i; ++j) {
      if (scatter.kinds[j].kind == k.kind) {
        return p + ".kind: '" + k.kind + "' is already " + path + ".kinds[" + std::to_string(j) + "]";
      }
    }
    if (!std::isfinite(k.weight)) return p + ".weight: is not a finite number";
    if (!(k.weight > 0)) return p + ".weight: " + Number(k.weight) + " is not above 0";
    if (std::string e = CheckRange(p + ".weight", k.weight, 0, kMaxWeight); !e.empty()) return e;
    if (std::string e = CheckArguments(p, *FindPlantKind(k.kind), k.quality, k.levels); !e.empty()) return e;
    if (k.scale) {
      if (std::string e = CheckOrderedRange(p + ".scale", *k.scale, CheckScale); !e.empty()) return e;
    }
  }
  if (scatter.count && scatter.density) return path + ".density: a scatter takes a count or a density, not both";
  if (!scatter.count && !scatter.density) return path + ".count: missing (a scatter takes a count or a density)";
  if (scatter.count) {
    if (std::string e = CheckRange(path + ".count", *scatter.count, 0, kUnbounded); !e.empty()) return e;
    if (static_cast<std::size_t>(*scatter.count) > kMaxPlants) {
      return path + ".count: " + std::to_string(*scatter.count) + " is above " + std::to_string(kMaxPlants);
    }
  } else {
    if (std::string e = CheckRange(path + ".density", *scatter.density, 0, kUnbounded); !e.empty()) return e;
    if (const double n = ScatterTarget(scatter); n > static_cast<double>(kMaxPlants)) {
      return path + ".density: " + Number(*scatter.density) + " per square unit over " +
             Number(AreaSize(scatter.area)) + " square units is " + Whole(n) + " plants, more than " +
             std::to_string(kMaxPlants);
    }
  }
  if (std::string e = CheckRange(path + ".spacing", scatter.spacing, 0, kMaxSpacing); !e.empty()) return e;
  const auto rotation = [](const std::string& p, float v) { return CheckRange(p, v, -kMaxRotation, kMaxRotation); };
  if (std::string e = CheckOrderedRange(path + ".rotation", scatter.rotation, rotation); !e.empty()) return e;
  if (std::string e = CheckOrderedRange(path + ".scale", scatter.scale, CheckScale); !e.empty()) return e;
  return CheckRange(path + ".variants", scatter.variants, 1, kMaxVariants);
}

std::string ValidateWind(const GardenWind& wind, const std::string& path) {
  if (std::string e = CheckRange(path + ".direction", wind.direction, -kMaxRotation, kMaxRotation); !e.empty()) return e;
  if (std::string e = CheckRange(path + ".strength", wind.strength, 0, kMaxWindStrength); !e.empty()) return e;
  if (std::string e = CheckRange(path + ".gustFrequency", wind.gustFrequency, 0, kMaxGustFrequency); !e.empty()) {
    return e;
  }
  return CheckRange(path + ".turbulence", wind.turbulence, 0, 1);
}

std::string ValidateGarden(const Garden& garden) {
  if (std::string e = CheckText(garden.title); !e.empty()) return "title: " + e;
  if (std::string e = CheckRange("lod", garden.lod, 0, kMaxLod); !e.empty()) return e;
  if (std::string e = CheckRange("ground.size", garden.ground.size, 0, kMaxGroundSize); !e.empty()) return e;
  if (std::string e = CheckRange("ground.repeat", garden.ground.repeat, 0, kMaxGroundRepeat); !e.empty()) return e;
  if (garden.plants.size() > kMaxPlants) {
    return "plants: " + std::to_string(garden.plants.size()) + " plants are more than " + std::to_string(kMaxPlants);
  }
  for (std::size_t i = 0; i < garden.plants.size(); ++i) {
    if (std::string e = ValidatePlant(garden.plants[i], "plants[" + std::to_string(i) + "]"); !e.empty()) return e;
  }
  if (garden.scatters.size() > kMaxScatters) {
    return "scatters: " + std::to_string(garden.scatters.size()) + " scatters are more than " +
           std::to_string(kMaxScatters);
  }
  // Every plant a scatter asks for counts, placed or not, so that a
  // garden's soundness never depends on how full its areas turn out.
  double total = static_cast<double>(garden.plants.size());
  for (std::size_t i = 0; i < garden.scatters.size(); ++i) {
    const std::string path = "scatters[" + std::to_string(i) + "]";
    if (std::string e = ValidateScatter(garden.scatters[i], path); !e.empty()) return e;
    total += ScatterTarget(garden.scatters[i]);
    if (total > static_cast<double>(kMaxPlants)) {
      return path + ": brings the garden to " + std::to_string(static_cast<std::uint64_t>(total)) +
             " plants, more than " + std::to_string(kMaxPlants);
    }
  }
  if (garden.wind) return ValidateWind(*garden.wind, "wind");
  return {};
}
