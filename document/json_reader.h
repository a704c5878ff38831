// Reads JSON text into a value, more strictly than nlohmann's own parser: a
// key given twice in one object and nesting deeper than kMaxJsonNesting are
// refused, and every error is one line saying where, either as a place in
// the text ("line 3, column 5: ...") or as the path of the value at fault
// ("plants[1].kind: given twice").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

inline constexpr std::size_t kMaxJsonNesting = 32;

// Empty on success; otherwise one line, and `out` is left as it was.
std::string ReadJson(std::string_view text, nlohmann::json& out);

// The path of member `key` of the value at `parent`, as messages write it:
// "parent.key", or parent["key"] quoted and shortened when the key is not a
// short plain word (so that no key can break a message's single line).
std::string MemberPath(const std::string& parent, std::string_view key);

// The path of element `index` of the array at `parent`: "parent[index]".
std::string ElementPath(const std::string& parent, std::size_t index);
