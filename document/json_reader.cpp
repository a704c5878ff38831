#include "document/json_reader.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::json;

// Keys longer than this are shortened in messages.
constexpr std::size_t kShownKeyLength = 40;

bool IsPlainWord(std::string_view key) {
  return !key.empty() && key.size() <= kShownKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// "line L, column C" of the byte at `offset` (one past the end for the end
// of the input); columns count bytes from 1.
std::string Place(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// The reason of a parse error without nlohmann's exception prefix, its
// place (Place gives it) and the bytes it last read, which may be long or
// not text at all.
std::string Reason(const nlohmann::detail::exception& ex, const std::string& lastToken) {
  if (ex.id == 406) return "number out of range";
  std::string what = ex.what();
  if (const std::size_t p = what.find("] "); p != std::string::npos) what.erase(0, p + 2);
  if (what.starts_with("parse error")) {
    if (const std::size_t p = what.find(": "); p != std::string::npos) what.erase(0, p + 2);
  }
  const std::string lastRead = "; last read: '" + lastToken + "'";
  if (const std::size_t p = what.find(lastRead); p != std::string::npos) what.erase(p, lastRead.size());
  return what;
}

// Builds the value from nlohmann's SAX events, refusing a repeated key
// (Json::parse keeps the last) and nesting deeper than kMaxJsonNesting.
class Builder final : public nlohmann::json_sax<Json> {
 public:
  explicit Builder(std::string_view text) : text_(text) {}

  Json& Result() { return root_; }
  const std::string& Error() const { return error_; }

  bool null() override { return Scalar(Json(nullptr)); }
  bool boolean(bool v) override { return Scalar(Json(v)); }
  bool number_integer(number_integer_t v) override { return Scalar(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Scalar(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return Scalar(Json(v)); }
  bool string(string_t& v) override { return Scalar(Json(std::move(v))); }
  bool binary(binary_t&) override { return Fail(PathOfNext(), "binary values are not JSON"); }

  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& key) override {
    Frame& top = stack_.back();
    if (top.value->contains(key)) return Fail(MemberPath(PathOfTop(), key), "given twice");
    top.key = std::move(key);
    return true;
  }

  bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& ex) override {
    // `position` counts the bytes read, the offending one included; a
    // number too large is shown where it starts.
    std::size_t offset = position == 0 ? 0 : position - 1;
    if (ex.id == 406 && lastToken.size() <= position) offset = position - lastToken.size();
    error_ = Place(text_, offset) + ": " + Reason(ex, lastToken);
    return false;
  }

 private:
  struct Frame {
    Json* value;      // an object or array being filled
    std::string key;  // an object's member whose value comes next
  };

  bool Fail(const std::string& path, const std::string& why) {
    error_ = (path.empty() ? std::string("top level") : path) + ": " + why;
    return false;
  }

  // Stores `v` where the next value goes; its address stays valid until its
  // container receives another value, which only happens after it closes.
  Json* Put(Json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Frame& top = stack_.back();
    if (top.value->is_array()) {
      top.value->push_back(std::move(v));
      return &top.value->back();
    }
    return &((*top.value)[top.key] = std::move(v));
  }

  bool Scalar(Json&& v) {
    Put(std::move(v));
    return true;
  }

  bool Open(Json&& container) {
    if (stack_.size() >= kMaxJsonNesting) {
      return Fail(PathOfNext(), "nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
    }
    stack_.push_back({Put(std::move(container)), {}});
    return true;
  }

  bool Close() {
    stack_.pop_back();
    return true;
  }

  // The path of the innermost open container.
  std::string PathOfTop() const {
    std::string path;
    for (std::size_t i = 0; i + 1 < stack_.size(); ++i) path = PathOfChild(path, stack_[i], 0);
    return path;
  }

  // The path of the value about to be stored.
  std::string PathOfNext() const { return stack_.empty() ? "" : PathOfChild(PathOfTop(), stack_.back(), 1); }

  // The path of the member or element of `frame` being read: an array's
  // last element, or its next one when `next` is 1.
  static std::string PathOfChild(const std::string& path, const Frame& frame, std::size_t next) {
    if (frame.value->is_array()) return ElementPath(path, frame.value->size() - 1 + next);
    return MemberPath(path, frame.key);
  }

  std::string_view text_;
  Json root_;
  std::vector<Frame> stack_;
  std::string error_;
};

}  // namespace

std::string MemberPath(const std::string& parent, std::string_view key) {
  if (IsPlainWord(key)) return parent.empty() ? std::string(key) : parent + "." + std::string(key);
  const bool shortened = key.size() > kShownKeyLength;
  // ASCII-only escaping turns control characters and any broken UTF-8 left
  // by the cut into visible escapes.
  const std::string quoted =
      Json(std::string(key.substr(0, kShownKeyLength))).dump(-1, ' ', true, Json::error_handler_t::replace);
  return parent + "[" + (shortened ? quoted.substr(0, quoted.size() - 1) + "...\"" : quoted) + "]";
}

std::string ElementPath(const std::string& parent, std::size_t index) {
  return parent + "[" + std::to_string(index) + "]";
}

std::string ReadJson(std::string_view text, nlohmann::json& out) {
  Builder builder(text);
  const bool ok = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true, false);
  if (!ok) return builder.Error().empty() ? "not JSON" : builder.Error();
  out = std::move(builder.Result());
  return {};
}
