// Parameter tables: defaults, lookup and the check of one value.
#include "plants/shape.h"

#include <charconv>
#include <cmath>

namespace {

std::string Number(float v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "?";
}

}  // namespace

PlantShape DefaultShape(ShapeTable table) {
  PlantShape shape;
  for (const ShapeParameter& p : table) shape.*p.field = p.standard;
  return shape;
}

std::string ParameterPath(const ShapeParameter& p) { return std::string(p.group) + "." + p.name; }

const ShapeParameter* FindParameter(ShapeTable table, std::string_view path) {
  for (const ShapeParameter& p : table) {
    const std::string_view group = p.group;
    if (path.size() == group.size() + 1 + std::string_view(p.name).size() && path.starts_with(group) &&
        path[group.size()] == '.' && path.substr(group.size() + 1) == p.name) {
      return &p;
    }
  }
  return nullptr;
}

std::string CheckParameterValue(const ShapeParameter& p, float value) {
  if (!std::isfinite(value)) return "is not a finite number";
  if (value < p.low) return Number(value) + " is below " + Number(p.low);
  if (value > p.high) return Number(value) + " is above " + Number(p.high);
  if (p.whole && value != std::trunc(value)) return Number(value) + " is not a whole number";
  return {};
}

bool KeepsLeaf(std::int32_t index, float density) {
  if (density >= 1) return true;
  if (density <= 0) return false;
  // The golden-ratio sequence spreads any run of indexes evenly over
  // [0, 1), so a crown thins out evenly rather than from one end.
  const double x = std::fmod(static_cast<double>(index) * 0.6180339887498949 + 0.5, 1.0);
  return x < density;
}
