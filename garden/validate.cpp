// The one check of a garden description.
#include "garden/validate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <utility>

#include "garden/plant_kinds.h"
#include "garden/scatter.h"
#include "garden/scatter_area.h"
#include "textures/image_read.h"

namespace {

// The shortest text that reads back as `v`: 10000.001 is not "10000".
std::string Number(double v) {
  char buf[32];
  // A float field is shown as the float it is (0.1, not 0.100000001).
  const float f = static_cast<float>(v);
  // to_chars without a precision writes the shortest text that reads back. For example, 0.1f
  // passed as a double is 0.100000001490116..., which narrows back exactly and prints as "0.1".
  // 10000.001 has no exact float, so the double is printed.
  const auto [end, ec] = static_cast<double>(f) == v ? std::to_chars(buf, buf + sizeof buf, f)
                                                     : std::to_chars(buf, buf + sizeof buf, v);
  // "?" appears only if 32 bytes were too few for the text.
  return ec == std::errc() ? std::string(buf, end) : "?";
}

// Empty when `text` is at most kMaxTextLength bytes of UTF-8 without
// control characters, so that every writer can carry it as text.
std::string CheckText(const std::string& text) {
  // The length is checked in bytes, before anything is decoded.
  if (text.size() > kMaxTextLength) {
    return std::to_string(text.size()) + " bytes is longer than " + std::to_string(kMaxTextLength);
  }
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Tab, newline and every other byte below 0x20, and DEL, are refused.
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
      // Continuation bytes (10xxxxxx) and bytes 0xF8 to 0xFF cannot start a character.
      return "is not UTF-8";
    }
    // The whole sequence must lie inside the text: a lead byte at i that needs `extra` more bytes
    // needs i + extra to be a valid index.
    if (i + extra >= text.size()) return "is not UTF-8";
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return "is not UTF-8";
      cp = (cp << 6) | (d & 0x3F);
    }
    // The table is indexed by the continuation count. A code point below its form's least is an
    // overlong encoding, so C0 80 (zero in two bytes) is refused, as are surrogate halves and
    // anything past U+10FFFF.
    const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return "is not UTF-8";
    // The C1 controls U+0080 to U+009F are refused like the ASCII ones.
    if (cp >= 0x80 && cp < 0xA0) return "holds a control character (code " + std::to_string(cp) + ")";
    i += extra + 1;
  }
  return {};
}

std::string CheckRange(const std::string& path, double v, double lo, double hi) {
  // NaN fails both comparisons below, so non-finite values are caught first. Without this, an
  // infinity would read as merely above the bound.
  if (!std::isfinite(v)) return path + ": is not a finite number";
  if (v < lo) return path + ": " + Number(v) + " is below " + Number(lo);
  if (v > hi) return path + ": " + Number(v) + " is above " + Number(hi);
  return {};
}

// A count of plants, however large, without an exponent.
std::string Whole(double n) {
  char buf[400];
  // %.0f keeps every digit, so 1e9 prints as "1000000000" and not "1e+09". The buffer fits the
  // largest finite double's 309 digits.
  std::snprintf(buf, sizeof buf, "%.0f", n);
  return buf;
}

// The upper end of a range that has none.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// A scale: above 0 and at most kMaxScale.
std::string CheckScale(const std::string& path, float scale) {
  if (!std::isfinite(scale)) return path + ": is not a finite number";
  // This separate test is needed because CheckRange with a low of 0 would accept 0; NaN has
  // already been turned away above.
  if (!(scale > 0)) return path + ": " + Number(scale) + " is not above 0";
  return CheckRange(path, scale, 0, kMaxScale);
}

// A generator's arguments for `kind`: its quality, and levels only where
// the kind has them.
std::string CheckArguments(const std::string& path, const PlantKind& kind, std::int32_t quality, std::int32_t levels) {
  if (std::string e = CheckRange(path + ".quality", quality, kMinQuality, kMaxQuality); !e.empty()) return e;
  // A kind without levels takes -1 as "none", and any other value is an error. For the other
  // kinds, levels run from 0 to kind.maxLevels.
  if (!kind.HasLevels()) {
    if (levels != -1) return path + ".levels: a " + std::string(kind.name) + " has no levels";
    return {};
  }
  return CheckRange(path + ".levels", levels, 0, kind.maxLevels);
}

// The kind or species named `name` at `path` ("plants[1].kind"), or why
// not. A species' own faults are ValidateSpecies's.
std::string CheckKind(const Garden& garden, const std::string& path, const std::string& name) {
  // The text is checked only for a name that matched nothing. A known name is never refused, and a
  // name that is not valid text is reported as such instead of being quoted in the message.
  if (FindPlantKind(name) || FindSpecies(garden, name)) return {};
  if (std::string e = CheckText(name); !e.empty()) return path + ": " + e;
  return path + ": '" + name + "' is not a plant kind (one of " + PlantKindNames() + ") nor a species of the garden";
}

// Thousands apart: "812,000,000".
std::string Grouped(double n) {
  const std::string digits = Whole(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits after it: "1234" gets one
    // before its "2", giving "1,234".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// Whether a plant of `name` at `quality` and `levels` stays within the
// triangle bound, by its kind's estimate.
std::string CheckTriangles(const std::string& path, const std::string& name, const ResolvedSpecies& r,
                           std::int32_t quality, std::int32_t levels) {
  // This is the kind's estimate from the flattened shape and the given arguments; no plant is
  // grown to count them.
  const double triangles = r.kind->triangles(r.shape, quality, levels);
  if (triangles <= kMaxPlantTriangles) return {};
  return path + ": a " + name + " at quality " + std::to_string(quality) +
         (r.kind->HasLevels() ? " and levels " + std::to_string(levels) : "") + " would draw about " +
         Grouped(triangles) + " triangles, more than " + Grouped(kMaxPlantTriangles);
}

// A kind's or species' arguments and its triangle bound.
std::string CheckGrowth(const Garden& garden, const std::string& path, const std::string& name, std::int32_t quality,
                        std::int32_t levels) {
  const std::optional<ResolvedSpecies> r = ResolveSpecies(garden, name);
  // An unsound derivation is the species' own fault, reported there.
  if (!r) return {};
  // The arguments are checked against the root kind first, since the triangle estimate is only
  // meaningful for arguments in range.
  if (std::string e = CheckArguments(path, *r->kind, quality, levels); !e.empty()) return e;
  return CheckTriangles(path, name, *r, quality, levels);
}

// A (low, high) range whose ends each pass `check` and come in order.
template <class Check>
std::string CheckOrderedRange(const std::string& path, const ScatterRange& range, Check check) {
  // Both ends are checked before they are compared, so the order test only sees values that passed
  // `check`.
  for (std::size_t i = 0; i < 2; ++i) {
    if (std::string e = check(path + "[" + std::to_string(i) + "]", range[i]); !e.empty()) return e;
  }
  if (range[0] > range[1]) return path + ": low " + Number(range[0]) + " is above high " + Number(range[1]);
  return {};
}

std::string CheckArea(const ScatterArea& area, const std::string& path) {
  // Anything that is not a rectangle is read as a polygon.
  if (const auto* r = std::get_if<ScatterRectangle>(&area)) {
    for (std::size_t i = 0; i < 2; ++i) {
      const std::string p = path + ".center[" + std::to_string(i) + "]";
      if (std::string e = CheckRange(p, r->center[i], -kMaxCoordinate, kMaxCoordinate); !e.empty()) return e;
    }
    for (std::size_t i = 0; i < 2; ++i) {
      const std::string p = path + ".size[" + std::to_string(i) + "]";
      if (!std::isfinite(r->size[i])) return p + ": is not a finite number";
      // Zero and negative sizes are refused here because CheckRange's low of 0 would let 0
      // through. Sizes may reach twice kMaxCoordinate, so a rectangle centred at 0 can span the
      // whole range.
      if (!(r->size[i] > 0)) return p + ": " + Number(r->size[i]) + " is not above 0";
      if (std::string e = CheckRange(p, r->size[i], 0, 2 * kMaxCoordinate); !e.empty()) return e;
    }
    if (std::string e = CheckRange(path + ".rotation", r->rotation, -kMaxRotation, kMaxRotation); !e.empty()) return e;
    // A centre, size and rotation each within range can still put a rotated rectangle's corner out
    // of bounds, so every corner is checked too.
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
  // The point count is checked before the coordinates, and every coordinate before CheckPolygon
  // sees the shape.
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


}  // namespace

std::string ValidatePlant(const Garden& garden, const GardenPlant& plant, const std::string& path) {
  // The kind comes first because CheckGrowth, called last, resolves it. A name whose derivation
  // does not resolve passes here and is left to ValidateGardenSpecies.
  if (std::string e = CheckKind(garden, path + ".kind", plant.kind); !e.empty()) return e;
  if (std::string e = CheckText(plant.name); !e.empty()) return path + ".name: " + e;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string p = path + ".position[" + std::to_string(i) + "]";
    if (std::string e = CheckRange(p, plant.position[i], -kMaxCoordinate, kMaxCoordinate); !e.empty()) return e;
  }
  if (std::string e = CheckRange(path + ".rotation", plant.rotation, -kMaxRotation, kMaxRotation); !e.empty()) return e;
  if (std::string e = CheckScale(path + ".scale", plant.scale); !e.empty()) return e;
  return CheckGrowth(garden, path, plant.kind, plant.quality, plant.levels);
}

std::string ValidateScatter(const Garden& garden, const GardenScatter& scatter, const std::string& path) {
  if (std::string e = CheckText(scatter.name); !e.empty()) return path + ".name: " + e;
  // The name is checked as text first, so the length limit applies only to valid text.
  if (scatter.name.size() > kMaxScatterNameLength) {
    return path + ".name: " + std::to_string(scatter.name.size()) + " bytes is longer than " +
           std::to_string(kMaxScatterNameLength);
  }
  if (std::string e = CheckArea(scatter.area, path + ".area"); !e.empty()) return e;
  if (scatter.kinds.empty()) return path + ".kinds: a scatter needs at least one kind";
  for (std::size_t i = 0; i < scatter.kinds.size(); ++i) {
    const ScatterKind& k = scatter.kinds[i];
    const std::string p = path + ".kinds[" + std::to_string(i) + "]";
    if (std::string e = CheckKind(garden, p + ".kind", k.kind); !e.empty()) return e;
    // Each kind is compared with the ones before it, so of two repeats the second is reported.
    for (std::size_t j = 0; j < i; ++j) {
      if (scatter.kinds[j].kind == k.kind) {
        return p + ".kind: '" + k.kind + "' is already " + path + ".kinds[" + std::to_string(j) + "]";
      }
    }
    if (!std::isfinite(k.weight)) return p + ".weight: is not a finite number";
    // A weight must be above 0, which CheckRange's low of 0 alone would not require.
    if (!(k.weight > 0)) return p + ".weight: " + Number(k.weight) + " is not above 0";
    if (std::string e = CheckRange(p + ".weight", k.weight, 0, kMaxWeight); !e.empty()) return e;
    if (std::string e = CheckGrowth(garden, p, k.kind, k.quality, k.levels); !e.empty()) return e;
    if (k.scale) {
      if (std::string e = CheckOrderedRange(p + ".scale", *k.scale, CheckScale); !e.empty()) return e;
    }
  }
  // A scatter must give exactly one of count and density.
  if (scatter.count && scatter.density) return path + ".density: a scatter takes a count or a density, not both";
  if (!scatter.count && !scatter.density) return path + ".count: missing (a scatter takes a count or a density)";
  if (scatter.count) {
    // The count must be finite and not negative before it is cast to size_t for the comparison.
    if (std::string e = CheckRange(path + ".count", *scatter.count, 0, kUnbounded); !e.empty()) return e;
    if (static_cast<std::size_t>(*scatter.count) > kMaxPlants) {
      return path + ".count: " + std::to_string(*scatter.count) + " is above " + std::to_string(kMaxPlants);
    }
  } else {
    if (std::string e = CheckRange(path + ".density", *scatter.density, 0, kUnbounded); !e.empty()) return e;
    // ScatterTarget turns a density into a plant count, the same figure ValidateGarden adds to its
    // total. The message shows the density, the area's size and the resulting count.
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
  // At least one variant is required.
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
  // Only the first fault is returned, so the order of these checks decides which message a garden
  // with several faults gets.
  if (std::string e = CheckText(garden.title); !e.empty()) return "title: " + e;
  if (std::string e = CheckRange("lod", garden.lod, 0, kMaxLod); !e.empty()) return e;
  if (garden.season) {
    if (std::string e = CheckRange("season", *garden.season, 0, 1); !e.empty()) return e;
  }
  // Species are checked before plants and scatters because CheckGrowth passes a name that does not
  // resolve, leaving the report to this check.
  if (std::string e = ValidateGardenSpecies(garden); !e.empty()) return e;
  if (std::string e = CheckRange("ground.size", garden.ground.size, 0, kMaxGroundSize); !e.empty()) return e;
  if (std::string e = CheckRange("ground.repeat", garden.ground.repeat, 0, kMaxGroundRepeat); !e.empty()) return e;
  // The plant count is checked before the loop, so an oversized list is refused without validating
  // each plant.
  if (garden.plants.size() > kMaxPlants) {
    return "plants: " + std::to_string(garden.plants.size()) + " plants are more than " + std::to_string(kMaxPlants);
  }
  for (std::size_t i = 0; i < garden.plants.size(); ++i) {
    if (std::string e = ValidatePlant(garden, garden.plants[i], "plants[" + std::to_string(i) + "]"); !e.empty()) {
      return e;
    }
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
    if (std::string e = ValidateScatter(garden, garden.scatters[i], path); !e.empty()) return e;
    // Each scatter is validated before its target is added, so ScatterTarget only sees sound
    // scatters. The report names the first scatter that lifts the total past kMaxPlants.
    total += ScatterTarget(garden.scatters[i]);
    if (total > static_cast<double>(kMaxPlants)) {
      return path + ": brings the garden to " + std::to_string(static_cast<std::uint64_t>(total)) +
             " plants, more than " + std::to_string(kMaxPlants);
    }
  }
  if (garden.wind) return ValidateWind(*garden.wind, "wind");
  return {};
}

std::string ValidateSpecies(const Species& species, const PlantKind& kind, const std::string& path) {
  // An empty name is refused before the text check, which would accept it.
  if (species.name.empty()) return path + ": a species needs a name";
  if (std::string e = CheckText(species.name); !e.empty()) return path + ": " + e;
  if (std::string e = CheckText(species.description); !e.empty()) return path + ".description: " + e;
  if (std::string e = CheckText(species.bark); !e.empty()) return path + ".images.bark: " + e;
  if (std::string e = CheckText(species.leaves); !e.empty()) return path + ".images.leaves: " + e;
  if (species.quality) {
    if (std::string e = CheckRange(path + ".quality", *species.quality, kMinQuality, kMaxQuality); !e.empty()) {
      return e;
    }
  }
  if (species.levels) {
    // Levels are allowed only where the root kind has them, and then within its maxLevels.
    if (!kind.HasLevels()) return path + ".levels: a " + std::string(kind.name) + " has no levels";
    if (std::string e = CheckRange(path + ".levels", *species.levels, 0, kind.maxLevels); !e.empty()) return e;
  }
  for (const auto& [name, value] : species.parameters) {
    // ResolveSpecies skips unknown parameter paths, but a species that names one is refused here.
    const ShapeParameter* p = FindParameter(kind.shape(), name);
    if (!p) {
      return path + "." + name + ": not a parameter of a " + kind.name + "'s shape (docs/SPECIES.md lists them)";
    }
    if (std::string e = CheckParameterValue(*p, value); !e.empty()) return path + "." + name + ": " + e;
  }
  if (species.season) return ValidateLeafSeason(*species.season, path + ".season");
  return {};
}

std::string ValidateGardenSpecies(const Garden& garden) {
  // The include count is checked before any species are gathered.
  if (garden.includes.size() > kMaxIncludes) {
    return "include: " + std::to_string(garden.includes.size()) + " files are more than " +
           std::to_string(kMaxIncludes);
  }
  // Each species with the path its messages start with.
  std::vector<std::pair<const Species*, std::string>> all;
  // The garden's own species are listed before its includes', the same order FindSpecies searches.
  // A duplicate is therefore reported at its later place, with the earlier one's path.
  for (const Species& s : garden.species) all.emplace_back(&s, SpeciesPath(s.name));
  for (std::size_t i = 0; i < garden.includes.size(); ++i) {
    if (std::string e = CheckText(garden.includes[i].path); !e.empty()) {
      return "include[" + std::to_string(i) + "]: " + e;
    }
    for (const Species& s : garden.includes[i].species) {
      all.emplace_back(&s, "include[" + std::to_string(i) + "]." + SpeciesPath(s.name));
    }
  }
  if (all.size() > kMaxSpecies) {
    return "species: " + std::to_string(all.size()) + " species are more than " + std::to_string(kMaxSpecies);
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto& [species, path] = all[i];
    // A species named like a kind could never be reached, since kinds are looked up first.
    if (FindPlantKind(species->name)) return path + ": there is a plant kind of that name";
    for (std::size_t j = 0; j < i; ++j) {
      if (all[j].first->name == species->name) return path + ": defined twice (also at " + all[j].second + ")";
    }
    // The derivation, down to a kind.
    std::vector<std::string> chain{species->name};
    const Species* at = species;
    const PlantKind* kind = nullptr;
    // The walk follows `base` through FindSpecies until it reaches a kind. A base that names
    // nothing ends it with the same message CheckKind gives.
    while (!(kind = FindPlantKind(at->base))) {
      const Species* next = FindSpecies(garden, at->base);
      if (!next) {
        if (std::string e = CheckText(at->base); !e.empty()) return path + ".kind: " + e;
        return path + ".kind: '" + at->base + "' is not a plant kind (one of " + PlantKindNames() +
               ") nor a species of the garden";
      }
      // The chain holds names, starting with the species itself. The repeated name is pushed
      // before the report so the loop reads in full: a → b → c → b gives "b derives from itself (a
      // → b → c → b)".
      const bool loops = std::find(chain.begin(), chain.end(), next->name) != chain.end();
      chain.push_back(next->name);
      if (loops) {
        std::string loop;
        for (const std::string& n : chain) loop += (loop.empty() ? "" : " → ") + n;
        return path + ".kind: " + next->name + " derives from itself (" + loop + ")";
      }
      // The chain counts the species itself, so up to kMaxSpeciesDepth species may derive in a
      // row, the same limit ResolveSpecies keeps.
      if (chain.size() > kMaxSpeciesDepth) {
        return path + ".kind: derives through more than " + std::to_string(kMaxSpeciesDepth) + " species";
      }
      at = next;
    }
    // The species can be checked against a kind's table only once its derivation is known to end
    // in that kind.
    if (std::string e = ValidateSpecies(*species, *kind, path); !e.empty()) return e;
  }
  return {};
}

std::string CheckGardenImages(const Garden& garden) {
  std::set<std::string> read;
  for (const Species* s : GardenSpecies(garden)) {
    for (const auto& [field, image] : {std::pair{"bark", &s->bark}, std::pair{"leaves", &s->leaves}}) {
      if (image->empty()) continue;
      const std::string path = DocumentPath(s->folder, *image);
      // Resolved paths already read are skipped, so an image named by several species is read once
      // and a failure is reported at its first species.
      if (!read.insert(path).second) continue;
      // The pixels are discarded; only whether the file can be read matters.
      RgbaImage pixels;
      if (std::string e = ReadImageFile(path, pixels); !e.empty()) {
        return SpeciesPath(s->name) + ".images." + field + ": " + e;
      }
    }
  }
  return {};
}
