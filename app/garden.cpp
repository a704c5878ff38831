/*
 * Builds, checks and names garden descriptions. NewPlant fills a plant from its kind's defaults,
 * and DemoGarden builds the demo's plants once through it. ValidateGarden checks the title, level
 * of detail, ground and plant count, then each plant through ValidatePlant, and returns only the
 * first error as a field path and a reason built with Number, CheckText and CheckRange. PlantLabel
 * and FindPlant map between list positions and the names that reports use.
 */
#include "app/garden.h"

#include <charconv>
#include <cmath>

#include "app/plant_kinds.h"

namespace {

// The shortest text that reads back as `v`: 10000.001 is not "10000".
std::string Number(double v) {
  char buf[32];
  // A float field is shown as the float it is (0.1, not 0.100000001).
  const float f = static_cast<float>(v);
  // Example: 0.1f widened to double casts back to the same float, so the float overload prints
  // "0.1". The double 0.1 does not survive the cast, so it goes through the double overload.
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
    // The sequence needs bytes i..i+extra, so a lead byte whose continuation bytes would run past
    // the end is rejected.
    if (i + extra >= text.size()) return "is not UTF-8";
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return "is not UTF-8";
      cp = (cp << 6) | (d & 0x3F);
    }
    const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, values past U+10FFFF and surrogates. Example: "é" is C3 A9, so cp =
    // (0x03 << 6) | 0x29 = 0xE9; that is at least 0x80, so it passes. C0 80 decodes to 0, which is
    // below 0x80, so it fails.
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return "is not UTF-8";
    // The C1 controls U+0080..U+009F are refused in the same way as the ASCII ones.
    if (cp >= 0x80 && cp < 0xA0) return "holds a control character (code " + std::to_string(cp) + ")";
    i += extra + 1;
  }
  return {};
}

std::string CheckRange(const std::string& path, double v, double lo, double hi) {
  // This is checked first because NaN compares false with both bounds and would otherwise pass
  // them.
  if (!std::isfinite(v)) return path + ": is not a finite number";
  if (v < lo) return path + ": " + Number(v) + " is below " + Number(lo);
  if (v > hi) return path + ": " + Number(v) + " is above " + Number(hi);
  return {};
}

GardenPlant DemoPlant(const char* kind, const char* name, float x, float z, float scale) {
  // kind must be one that FindPlantKind knows, because the optional is dereferenced directly.
  GardenPlant p = *NewPlant(kind, {x, 0, z});
  p.name = name;
  p.scale = scale;
  return p;
}

}  // namespace

std::optional<GardenPlant> NewPlant(const std::string& kind, std::array<float, 3> position) {
  const PlantKind* k = FindPlantKind(kind);
  if (!k) return std::nullopt;
  GardenPlant p;
  p.kind = kind;
  p.position = position;
  p.quality = k->quality;
  p.levels = k->levels;
  return p;
}

// Name, position, rotation and scale are left out because they only place the finished list.
bool SameGrowth(const GardenPlant& a, const GardenPlant& b) {
  return a.kind == b.kind && a.quality == b.quality && a.levels == b.levels && a.seed == b.seed;
}

const Garden& DemoGarden() {
  // Grown in the catalogue's order (the grass between the mangrove and the
  // canes), placed and scaled as the frame places them.
  static const Garden garden = [] {
    Garden g;
    g.title = "Generazione di piante varie con frattali 3d";
    g.plants = {
        DemoPlant("bush", "Cespuglio", -2, 5, 1.4f),   DemoPlant("fig", "Fico", 0, 1, 2),
        DemoPlant("palm", "Palma1", 5, 1, 2),          DemoPlant("pine", "Pino", -5, -5, 2),
        DemoPlant("dracaena", "Dracena", 2, -5, 3),    DemoPlant("mangrove", "Mangrovia", -5, 2, 1.6f),
        DemoPlant("grass", "Erba", 0, 0, 1),           DemoPlant("cane", "Canna[0]", 5, 5, 1),
        DemoPlant("cane", "Canna[1]", 3.5f, 4, 1),     DemoPlant("cane", "Canna[2]", 6, 3, 1),
    };
    return g;
  }();
  return garden;
}

std::string ValidatePlant(const GardenPlant& plant, const std::string& path) {
  const PlantKind* kind = FindPlantKind(plant.kind);
  if (!kind) {
    // An unknown kind is checked as text first, so the error that quotes it never carries control
    // characters or broken UTF-8.
    if (std::string e = CheckText(plant.kind); !e.empty()) return path + ".kind: " + e;
    return path + ".kind: '" + plant.kind + "' is not a plant kind (one of " + PlantKindNames() + ")";
  }
  if (std::string e = CheckText(plant.name); !e.empty()) return path + ".name: " + e;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string p = path + ".position[" + std::to_string(i) + "]";
    if (std::string e = CheckRange(p, plant.position[i], -kMaxCoordinate, kMaxCoordinate); !e.empty()) return e;
  }
  if (std::string e = CheckRange(path + ".rotation", plant.rotation, -kMaxRotation, kMaxRotation); !e.empty()) return e;
  // Scale gets its own checks because CheckRange with a lower bound of 0 would accept 0. The
  // finite test comes first so that NaN is not reported as "not above 0".
  if (!std::isfinite(plant.scale)) return path + ".scale: is not a finite number";
  if (!(plant.scale > 0)) return path + ".scale: " + Number(plant.scale) + " is not above 0";
  if (std::string e = CheckRange(path + ".scale", plant.scale, 0, kMaxScale); !e.empty()) return e;
  if (std::string e = CheckRange(path + ".quality", plant.quality, kMinQuality, kMaxQuality); !e.empty()) return e;
  // A kind without levels accepts exactly -1; any other value, 0 included, is an error.
  if (!kind->HasLevels()) {
    if (plant.levels != -1) return path + ".levels: a " + plant.kind + " has no levels";
  } else if (std::string e = CheckRange(path + ".levels", plant.levels, 0, kind->maxLevels); !e.empty()) {
    return e;
  }
  return {};
}

std::string ValidateGarden(const Garden& garden) {
  if (std::string e = CheckText(garden.title); !e.empty()) return "title: " + e;
  if (std::string e = CheckRange("lod", garden.lod, 0, kMaxLod); !e.empty()) return e;
  if (std::string e = CheckRange("ground.size", garden.ground.size, 0, kMaxGroundSize); !e.empty()) return e;
  if (std::string e = CheckRange("ground.repeat", garden.ground.repeat, 0, kMaxGroundRepeat); !e.empty()) return e;
  // The count is checked before any plant, so an oversized list fails without walking its plants.
  if (garden.plants.size() > kMaxPlants) {
    return "plants: " + std::to_string(garden.plants.size()) + " plants are more than " + std::to_string(kMaxPlants);
  }
  for (std::size_t i = 0; i < garden.plants.size(); ++i) {
    if (std::string e = ValidatePlant(garden.plants[i], "plants[" + std::to_string(i) + "]"); !e.empty()) return e;
  }
  return {};
}

std::string PlantLabel(const Garden& garden, std::size_t index) {
  // at() throws std::out_of_range for an index past the end. Example: an unnamed fig at index 4 is
  // labelled "fig 4".
  const GardenPlant& p = garden.plants.at(index);
  return p.name.empty() ? p.kind + " " + std::to_string(index) : p.name;
}

std::optional<std::size_t> FindPlant(const Garden& garden, const std::string& label) {
  // Labels need not be unique; the lowest matching index is returned.
  for (std::size_t i = 0; i < garden.plants.size(); ++i) {
    if (PlantLabel(garden, i) == label) return i;
  }
  return std::nullopt;
}
