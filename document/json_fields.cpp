// The documents' JSON fields.
#include "document/json_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

// Held as the double of the shortest decimal, so that nlohmann prints it so.
OrderedJson FloatValue(float f) {
  // Non-finite values make nlohmann write null; no sound garden holds one.
  if (!std::isfinite(f)) return f;
  if (f == std::trunc(f) && std::fabs(f) < 0x1p53f) return static_cast<std::int64_t>(f);
  char digits[32];
  const auto written = std::to_chars(digits, digits + sizeof digits, f);
  double shortest = 0;
  std::from_chars(digits, written.ptr, shortest);
  // Reading rounds the decimal to a double, then to a float. For two floats
  // (±7.038531e-26) that double rounding misses the float the decimal
  // stands for; the float's exact double reads back to it always.
  if (static_cast<float>(shortest) != f) return static_cast<double>(f);
  return shortest;
}

namespace {

std::string Scalar(const OrderedJson& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

void Print(const OrderedJson& value, std::size_t indent, std::string& out) {
  const bool flat = !value.is_structured() || value.empty() ||
                    (value.is_array() &&
                     std::none_of(value.begin(), value.end(), [](const OrderedJson& v) { return v.is_structured(); }));
  if (flat) {
    if (!value.is_array()) {
      out += Scalar(value);
      return;
    }
    out += '[';
    for (std::size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + Scalar(value[i]);
    out += ']';
    return;
  }
  const std::string pad(indent + 2, ' ');
  out += value.is_object() ? "{\n" : "[\n";
  std::size_t i = 0;
  for (auto it = value.begin(); it != value.end(); ++it, ++i) {
    out += pad;
    if (value.is_object()) out += Scalar(it.key()) + ": ";
    Print(*it, indent + 2, out);
    out += i + 1 < value.size() ? ",\n" : "\n";
  }
  out += std::string(indent, ' ') + (value.is_object() ? "}" : "]");
}

std::string TypeName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    default: return "a number";
  }
}

std::string Expected(const std::string& path, const char* what, const Json& got) {
  return path + ": expected " + what + ", got " + TypeName(got);
}

std::string OutOfRange(const std::string& path, const Json& v) { return path + ": " + v.dump() + " is out of range"; }

std::string ReadString(const Json& v, const std::string& path, std::string& out) {
  if (!v.is_string()) return Expected(path, "a string", v);
  out = v.get<std::string>();
  return {};
}

// A whole number within int32; 3.0 counts as whole, as JSON does not tell
// it from 3.
std::string ReadInt(const Json& v, const std::string& path, std::int32_t& out) {
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  switch (v.type()) {
    case Json::value_t::number_unsigned: {
      const auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(hi)) return OutOfRange(path, v);
      out = static_cast<std::int32_t>(u);
      return {};
    }
    case Json::value_t::number_integer: {
      const auto i = v.get<std::int64_t>();
      if (i < lo || i > hi) return OutOfRange(path, v);
      out = static_cast<std::int32_t>(i);
      return {};
    }
    case Json::value_t::number_float: {
      const auto d = v.get<double>();
      if (d != std::trunc(d)) return path + ": expected a whole number, got " + v.dump();
      if (d < lo || d > hi) return OutOfRange(path, v);
      out = static_cast<std::int32_t>(d);
      return {};
    }
    default: return Expected(path, "a whole number", v);
  }
}

// Any number that fits a float (rounded to the nearest one); the garden's
// own ranges are ValidateGarden's.
std::string ReadFloat(const Json& v, const std::string& path, float& out) {
  if (!v.is_number()) return Expected(path, "a number", v);
  const auto d = v.get<double>();
  if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return OutOfRange(path, v);
  out = static_cast<float>(d);
  return {};
}

// Two numbers, as `what` says them ("[x, z]", "[low, high]").
std::string ReadPair(const Json& v, const std::string& path, std::array<float, 2>& out, const char* what) {
  if (!v.is_array()) return Expected(path, what, v);
  if (v.size() != 2) return path + ": expected " + what + ", got " + std::to_string(v.size()) + " values";
  std::array<float, 2> p{};
  for (std::size_t i = 0; i < 2; ++i) {
    if (std::string e = ReadFloat(v[i], ElementPath(path, i), p[i]); !e.empty()) return e;
  }
  out = p;
  return {};
}

// Refuses a member of `object` not named in `known`.
std::string CheckMembers(const Json& object, const std::string& path, std::initializer_list<std::string_view> known) {
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) return MemberPath(path, key) + ": unknown field";
  }
  return {};
}

