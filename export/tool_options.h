// The tools' command lines, on CLI11. Every tool behaves the same way:
// --help prints its usage on standard output and exits 0; a bad option or
// value prints "<tool>: <which and why>" on standard error and exits 2;
// numbers must be whole (or finite) and fit, and one that does not fit is
// called out of range.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "garden/garden.h"

// Exit codes of the tools.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;    // the work itself failed (build, write)
inline constexpr int kExitBadInput = 2;  // bad options, values or garden files

// Parses the command line. Returns nullopt when the tool should go on, or
// the exit code when it should stop (after --help, or a bad command line,
// which has been reported).
std::optional<int> ParseToolOptions(CLI::App& app, int argc, char** argv);

// Prints "<tool>: <message>" on standard error and returns `code`.
int ToolFailure(const CLI::App& app, const std::string& message, int code);

// Value checks that run before conversion, so their messages say why.
const CLI::Validator& WholeNumber();   // an int32
const CLI::Validator& FiniteNumber();  // a finite float
CLI::Validator NumberWithin(float low, float high);  // a finite float in [low, high]

// The options every tool that grows a garden shares.
struct GardenOptions {
  std::string file;                    // --garden FILE ("": the demo's garden)
  std::optional<std::int32_t> seed;    // --seed N: the garden's seed
  std::optional<std::int32_t> lod;     // --lod N
  std::string plant;                   // --plant NAME: one plant of the garden
  std::optional<std::int32_t> quality; // --quality N for that plant
  std::optional<std::int32_t> levels;  // --levels N for that plant
  std::string textureDir;              // --textures DIR ("": the default)
};

// Adds --garden, --seed, --lod and --textures, and with `plantOptions`
// --plant, --quality and --levels.
void AddGardenOptions(CLI::App& app, GardenOptions& options, bool plantOptions);

// The garden the options describe: the file's (or the demo's) with --seed,
// --lod, --quality and --levels applied, validated. Returns an empty string
// or a one-line error (a bad file, an unknown plant, a value out of range).
std::string ResolveGarden(const GardenOptions& options, Garden& garden);

// The texture folder the options name, or the default one.
std::string TextureDirOf(const GardenOptions& options);
