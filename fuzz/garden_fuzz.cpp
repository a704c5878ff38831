// Fuzz target: reading .garden text. Any input must be refused with one
// line or read into a sound garden, and a garden read must survive its own
// text: written and read again, it is the same garden and the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/garden_file.h"
#include "garden/validate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Garden garden;
  const std::string error = ParseGarden(text, garden);
  if (!error.empty()) {
    if (error.find('\n') != std::string::npos || garden != Garden{}) std::abort();
    return 0;
  }
  if (!ValidateGarden(garden).empty()) std::abort();
  const std::string written = GardenToJson(garden);
  Garden again;
  if (!ParseGarden(written, again).empty() || again != garden || GardenToJson(again) != written) std::abort();
  return 0;
}
