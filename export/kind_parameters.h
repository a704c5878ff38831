// The plant kinds as data for other programs: each kind's defaults, its
// shape parameters (group, name, what it shapes, range, default, whole or
// not) and its leaves' season, as JSON. `garden_report --parameters`
// prints it; the schema's species part and docs/SPECIES.md's tables are
// made from it, so they say what the program takes.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

nlohmann::ordered_json KindParametersValue();
std::string KindParametersJson(bool pretty);
