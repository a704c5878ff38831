/*
 * Gives the tools their shared command-line handling on CLI11. Validators check the raw text of a
 * number before conversion, so their messages can say why it fails. ParseToolOptions turns help,
 * parse errors and leftover arguments into exit codes. ResolveGarden starts from the demo's
 * garden, loads the file over it, applies the seed, lod and plant overrides, and validates the
 * whole garden last. AddGardenOptions must have bound the GardenOptions fields before parsing
 * fills them.
 */
#include "export/tool_options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "garden/scatter.h"
#include "document/garden_file.h"
#include "export/folders.h"
#include "garden/validate.h"

namespace {

// A whole number that fits an int32; one that does not fit is called out of
// range, with the range, rather than "not a whole number".
std::string CheckWhole(const std::string& text) {
  // Guards the read of text[0] below, which an empty string would not have.
  if (text.empty()) return "'' is not a whole number";
  std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  // A lone sign ("-" or "+") has no digits.
  if (i == text.size()) return "'" + text + "' is not a whole number";
  for (std::size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return "'" + text + "' is not a whole number";
  }
  // errno is cleared so that ERANGE can only come from this strtoll: a digit string too long for a
  // long long, such as twenty nines, gets the range message rather than "not a whole number".
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // For example, "2147483648" parses as a long long but is above INT32_MAX, so it is reported as
  // out of range.
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
    return text + " is out of range (" + std::to_string(INT32_MIN) + ".." + std::to_string(INT32_MAX) + ")";
  }
  return {};
}

std::string CheckFinite(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // The whole text must be consumed: in "1.5x", strtof stops at 'x', so the text is not a number.
  if (text.empty() || end != text.c_str() + text.size()) return "'" + text + "' is not a number";
  // Overflow ("1e40" for a float) gives ERANGE with an infinity. Underflow also sets ERANGE but
  // leaves a finite value, so it passes.
  if (errno == ERANGE && std::isinf(v)) return text + " is out of range";
  // Text such as "inf" or "nan" parses completely, but it is refused here.
  if (!std::isfinite(v)) return "'" + text + "' is not a finite number";
  return {};
}

}  // namespace

// Built once on first use and shared by every option that checks with it.
const CLI::Validator& WholeNumber() {
  static const CLI::Validator v(CheckWhole, "");
  return v;
}

const CLI::Validator& FiniteNumber() {
  static const CLI::Validator v(CheckFinite, "");
  return v;
}

CLI::Validator NumberWithin(float low, float high) {
  // Whole ends as whole numbers ("0..1000000"), others as printf's %g.
  const auto text = [](float f) {
    // Limits below 1e9 in magnitude with no fraction print as integers, so 1000000 gives
    // "1000000"; 0.5 goes through %g and gives "0.5".
    if (f == std::trunc(f) && std::fabs(f) < 1e9f) return std::to_string(static_cast<long long>(f));
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return std::string(buf, static_cast<std::size_t>(std::max(n, 0)));
  };
  // The range text is built once and captured by the checker.
  const std::string range = text(low) + ".." + text(high);
  return CLI::Validator(
      [low, high, range](const std::string& value) -> std::string {
        if (std::string e = CheckFinite(value); !e.empty()) return e;
        // CheckFinite has already shown that the whole text parses, so the end pointer is not
        // needed.
        const float v = std::strtof(value.c_str(), nullptr);
        if (v < low || v > high) return value + " is not within " + range;
        return {};
      },
      "");
}

std::optional<int> ParseToolOptions(CLI::App& app, int argc, char** argv) {
  // What is left over is reported here, in the tools' words.
  app.allow_extras();
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    // Help exits 0 only if standard output took it.
    return std::cout.flush() ? kExitOk : kExitFailed;
  } catch (const CLI::ParseError& e) {
    return ToolFailure(app, e.what(), kExitBadInput);
  }
  // Only the first leftover is reported, since both branches return. One longer than a single
  // character that starts with '-' is an unknown option; anything else, a lone "-" included, is a
  // second output path.
  for (const std::string& extra : app.remaining()) {
    if (extra.size() > 1 && extra[0] == '-') return ToolFailure(app, "unknown option '" + extra + "'", kExitBadInput);
    return ToolFailure(app, "more than one output path ('" + extra + "' too)", kExitBadInput);
  }
  return std::nullopt;
}

int ToolFailure(const CLI::App& app, const std::string& message, int code) {
  std::fprintf(stderr, "%s: %s\n", app.get_name().c_str(), message.c_str());
  return code;
}

void AddGardenOptions(CLI::App& app, GardenOptions& o, bool plantOptions) {
  app.add_option("--garden", o.file, "the garden to grow: a .garden file, or a .glb/.gltf made from one "
                                     "(default: the demo's garden)");
  app.add_option("--seed", o.seed, "the garden's random seed (default: the garden's; 0 is the demo's)")
      ->check(WholeNumber());
  app.add_option("--lod", o.lod, "level of detail: 0 (exact, the default), 1 or 2")->check(WholeNumber());
  if (plantOptions) {
    app.add_option("--plant", o.plant, "only this plant, by its name in the garden (Fico, Canna[2], ...)");
    app.add_option("--quality", o.quality, "the plant's generator Quality (with --plant)")->check(WholeNumber());
    app.add_option("--levels", o.levels, "the plant's generator NumLevel (with --plant)")->check(WholeNumber());
  }
  app.add_option("--textures", o.textureDir, "folder with the texture files (default: found beside the tool)");
}

std::string ResolveGarden(const GardenOptions& o, Garden& garden) {
  Garden g = DemoGarden();
  if (!o.file.empty()) {
    if (std::string e = LoadGardenFile(o.file, g); !e.empty()) return e;
  }
  // An unset seed keeps the file's, or the demo's, own seed.
  if (o.seed) g.seed = *o.seed;
  if (o.lod) {
    if (*o.lod < 0 || *o.lod > kMaxLod) return "--lod: " + std::to_string(*o.lod) + " is not 0.." + std::to_string(kMaxLod);
    g.lod = *o.lod;
  }
  if ((o.quality || o.levels) && o.plant.empty()) return "--quality and --levels need --plant";
  if (!o.plant.empty()) {
    const std::optional<std::size_t> index = FindPlant(g, o.plant);
    // A scatter's plant is found among the plants the garden grows; its
    // arguments are its scatter's.
    const bool scattered = !index && ValidateGarden(g).empty() && FindGrownPlant(g, o.plant);
    // A scatter's plant takes its quality and levels from its scatter, so those options cannot
    // target it.
    if (scattered && (o.quality || o.levels)) {
      return "--plant: '" + o.plant + "' is a scatter's plant: its quality and levels are its scatter's";
    }
    if (!index && !scattered) {
      std::string known;
      // At most 20 labels are listed, with "..." added when there are more.
      for (std::size_t i = 0; i < g.plants.size() && i < 20; ++i) known += (i ? ", " : "") + PlantLabel(g, i);
      if (g.plants.size() > 20) known += ", ...";
      return "--plant: no plant '" + o.plant + "' in the garden" + (known.empty() ? "" : " (" + known + ")");
    }
    if (index) {
      GardenPlant& plant = g.plants[*index];
      if (o.quality) plant.quality = *o.quality;
      if (o.levels) {
        // A negative levels value marks a plant that has no levels, so --levels cannot set one.
        if (plant.levels < 0) return "--levels: " + o.plant + " (a " + plant.kind + ") has no levels";
        plant.levels = *o.levels;
      }
      const std::string path = "--plant " + o.plant;
      if (std::string e = ValidatePlant(g, plant, path); !e.empty()) {
        // "--plant Fico.quality: 65 is above 64" reads as the option at fault.
        if (e.rfind(path + ".", 0) == 0) return "--" + e.substr(path.size() + 1);
        return e;
      }
    }
  }
  // Errors are prefixed with the file name, which the demo's garden does not have.
  if (std::string e = ValidateGarden(g); !e.empty()) return (o.file.empty() ? "" : o.file + ": ") + e;
  // The caller's garden changes only after every check has passed.
  garden = std::move(g);
  return {};
}

std::string TextureDirOf(const GardenOptions& o) { return o.textureDir.empty() ? DefaultTextureDir() : o.textureDir; }
