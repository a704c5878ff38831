// The plant kinds' parameters as JSON.
#include "export/kind_parameters.h"

#include "document/json_fields.h"
#include "garden/plant_kinds.h"

// Builds one object per kind, in PlantKinds() order; ordered_json keeps keys in insertion order,
// so the output's fields follow the order written here.
nlohmann::ordered_json KindParametersValue() {
  OrderedJson kinds = OrderedJson::array();
  for (const PlantKind& k : PlantKinds()) {
    OrderedJson kind;
    kind["name"] = k.name;
    kind["description"] = k.description;
    kind["quality"] = k.quality;
    // Kinds without levels leave out both "levels" and "maxLevels" rather than writing a
    // placeholder.
    if (k.HasLevels()) {
      kind["levels"] = k.levels;
      kind["maxLevels"] = k.maxLevels;
    }
    kind["placement"] = k.placement == Placement::Standing ? "standing" : "ground cover";
    kind["evergreen"] = k.season.evergreen;
    OrderedJson parameters = OrderedJson::array();
    for (const ShapeParameter& p : k.shape()) {
      OrderedJson row;
      row["path"] = ParameterPath(p);
      row["group"] = p.group;
      row["name"] = p.name;
      row["doc"] = p.doc;
      row["low"] = FloatValue(p.low);
      row["high"] = FloatValue(p.high);
      // The JSON key "default" carries the parameter's `standard` value.
      row["default"] = FloatValue(p.standard);
      row["whole"] = p.whole;
      parameters.push_back(row);
    }
    kind["parameters"] = parameters;
    kinds.push_back(kind);
  }
  OrderedJson all;
  all["kinds"] = kinds;
  return all;
}

std::string KindParametersJson(bool pretty) {
  // Both forms end in one newline: compact is dump() with no indent, pretty goes through Print
  // from depth 0.
  if (!pretty) return KindParametersValue().dump() + "\n";
  std::string text;
  Print(KindParametersValue(), 0, text);
  return text + "\n";
}
