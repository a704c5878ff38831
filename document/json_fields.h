// The fields of the documents' JSON, read and written one way: typed reads
// that name the field at fault in one line ("plants[2].quality: expected a
// whole number, got a string"), the check for unknown members, floats
// written as the shortest decimal that reads back to them, and the one
// pretty-printer every document is written with.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "document/json_reader.h"

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A float as the shortest decimal that reads back to it (1.4, not
// 1.399999976...); a whole float as an integer (2, not 2.0).
OrderedJson FloatValue(float f);

// Pretty-prints `value` at `indent`: objects and arrays of objects one
// member per line, arrays of plain values on one line ("[1, 0, 2]").
void Print(const OrderedJson& value, std::size_t indent, std::string& out);

// "a string", "a number", ...: what a value is, for messages.
std::string TypeName(const Json& v);
// "path: expected <what>, got <TypeName>".
std::string Expected(const std::string& path, const char* what, const Json& got);
// "path: <value> is out of range".
std::string OutOfRange(const std::string& path, const Json& v);

// Typed reads: empty on success with `out` set; otherwise one line naming
// `path`, `out` untouched.
std::string ReadString(const Json& v, const std::string& path, std::string& out);
// A whole number within int32; 3.0 counts as whole, as JSON does not tell
// it from 3.
std::string ReadInt(const Json& v, const std::string& path, std::int32_t& out);
// Any number that fits a float (rounded to the nearest one); ranges are
// the validators'.
std::string ReadFloat(const Json& v, const std::string& path, float& out);
// Two numbers, as `what` says them ("[x, z]", "[low, high]").
std::string ReadPair(const Json& v, const std::string& path, std::array<float, 2>& out, const char* what);

// Refuses a member of `object` not named in `known`.
std::string CheckMembers(const Json& object, const std::string& path, std::initializer_list<std::string_view> known);

// Reads member `key` of `object` with `read` when it is there, leaving
// `out` as it is otherwise.
template <class T, class Read>
std::string ReadOptional(const Json& object, const std::string& path, const char* key, T& out, Read read) {
  const auto it = object.find(key);
  return it == object.end() ? std::string() : read(*it, MemberPath(path, key), out);
}
