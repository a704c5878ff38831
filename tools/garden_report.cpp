// garden_report: grows a garden (the demo's, or the one --garden names)
// through the GL capture (no window, no GL library, no texture files needed)
// and prints a JSON report of what each plant's generator call consumed and
// emitted, and of one whole frame of the garden. It is how one build is
// checked against another.
//
// With --parameters it prints every kind's shape parameters as JSON (what
// the schema and docs/SPECIES.md are made from). With --calls it prints every GL call of the demo's start-up, its lists and
// one frame instead. With --lod 1 or 2 the garden is grown at level 0 and
// then recorded at that level of detail; every plant and the frame also
// show their share of level 0's triangles and the largest relative change
// of their bounding box's size. Run with --help for the options.
#include <cstdio>
#include <optional>
#include <string>

#include "export/call_dump.h"
#include "export/kind_parameters.h"
#include "export/report.h"
#include "export/tool_options.h"

int main(int argc, char** argv) {
  CLI::App app{"Grows a garden through the GL capture and reports what every plant drew, as JSON.", "garden_report"};
  GardenOptions options;
  bool pretty = false, calls = false, parameters = false;
  std::string callsDir;
  AddGardenOptions(app, options, false);
  app.add_flag("--pretty", pretty, "indent the JSON");
  app.add_flag("--calls", calls, "print every GL call of the demo's start-up, lists and one frame instead");
  app.add_option("texture_dir", callsDir, "with --calls: the folder with the texture files");
  app.add_flag("--parameters", parameters,
               "print every plant kind's shape parameters (name, range, default, what it shapes) instead");
  if (std::optional<int> code = ParseToolOptions(app, argc, argv)) return *code;

  if (parameters) {
    const std::string text = KindParametersJson(pretty);
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
  }
  if (calls) {
    std::string error;
    const std::string dump = DumpGardenCalls(callsDir.empty() ? TextureDirOf(options) : callsDir, error);
    if (!error.empty()) return ToolFailure(app, error, kExitFailed);
    std::fputs(dump.c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
  }
  if (!callsDir.empty()) return ToolFailure(app, "a texture folder goes with --calls", kExitBadInput);
  Garden garden;
  if (std::string e = ResolveGarden(options, garden); !e.empty()) return ToolFailure(app, e, kExitBadInput);
  const std::string report = GardenReport(garden, pretty);
  std::fputs(report.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
