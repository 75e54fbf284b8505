#include "platform/checked_json.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/bytes.h"

namespace {

using Json = nlohmann::json;

struct TextPlace {
  size_t line = 1;
  size_t column = 1;
};

std::string Describe(TextPlace place) {
  return "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
}

// The line and column of byte `offset` (0-based).
TextPlace PlaceOf(std::string_view text, size_t offset) {
  TextPlace place;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else {
      ++place.column;
    }
  }
  return place;
}

// The first bracket that opens a level beyond `maxDepth`, found by a walk
// that only tells strings from the rest: the parser keeps a frame per level,
// and the reader below once kept a whole path per level, so the depth is
// settled before either runs.
std::optional<size_t> FirstTooDeep(std::string_view text, size_t maxDepth) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character cannot end the string
      else if (c == '"')
        inString = false;
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '{':
      case '[':
        if (++depth > maxDepth) return i;
        break;
      case '}':
      case ']':
        // A stray closer is the parser's fault to report.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

// The parser's own description of the fault, without its prefix and place.
std::string SyntaxFault(const std::string& what) {
  const size_t column = what.find("column ");
  const size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
  if (colon != std::string::npos) return what.substr(colon + 2);
  const size_t bracket = what.find("] ");
  return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

// Builds the document from the parser's events, as the library's own builder
// does, while following where it is so that faults can be named by their
// path. The library's builder with a callback scans the whole enclosing
// list at every closed object (quadratic in the number of objects); this
// one does constant work per event. Each level keeps only its own step (a
// key or an index); paths are put together when asked for.
class CheckedBuilder {
 public:
  explicit CheckedBuilder(size_t maxValues) : maxValues_(maxValues) {}

  bool null() { return Add(nullptr); }
  bool boolean(bool value) { return Add(value); }
  bool number_integer(Json::number_integer_t value) { return Add(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Add(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) {
    return Add(value);
  }
  bool string(Json::string_t& value) { return Add(std::move(value)); }
  bool binary(Json::binary_t& value) { return Add(Json::binary(std::move(value))); }
  bool start_object(size_t /*elements*/) { return Open(Json::object()); }
  bool start_array(size_t /*elements*/) { return Open(Json::array()); }
  bool key(Json::string_t& key) {
    Json& object = *open_.back();
    frames_.back().key = key;
    // The parser would keep the last of two silently.
    if (object.contains(key)) return Fail(NextPath() + ": repeats a field of its object");
    member_ = &object[key];
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(size_t position, const std::string& /*token*/, const Json::exception& e) {
    if (e.id == kNumberOverflow) {
      const std::string place = NextPath();
      return Fail((place.empty() ? "top level" : place) + ": number out of range");
    }
    // The position counts from 1 and points at the byte after the fault.
    faultAt_ = position > 0 ? position - 1 : 0;
    return Fail(SyntaxFault(e.what()));
  }

  Json& root() { return root_; }
  const std::string& fault() const { return fault_; }
  // The byte a syntax fault was met at; nothing for a fault named by its path.
  std::optional<size_t> faultAt() const { return faultAt_; }

 private:
  static constexpr int kNumberOverflow = 406;

  struct Frame {
    bool array = false;
    std::string key;
    size_t done = 0;  // elements read
  };

  bool Fail(std::string fault) {
    if (fault_.empty()) fault_ = std::move(fault);
    return false;
  }

  Json* Place(Json&& value) {
    if (++values_ > maxValues_) {
      Fail("more than " + std::to_string(maxValues_) + " values");
      return nullptr;
    }
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    *member_ = std::move(value);
    return member_;
  }
  bool Add(Json&& value) {
    if (Place(std::move(value)) == nullptr) return false;
    Done();
    return true;
  }
  // A value of the innermost container is read whole.
  void Done() {
    if (!frames_.empty()) ++frames_.back().done;
  }
  bool Open(Json&& container) {
    const bool array = container.is_array();
    Json* placed = Place(std::move(container));
    if (placed == nullptr) return false;
    open_.push_back(placed);
    frames_.emplace_back().array = array;
    return true;
  }
  bool Close() {
    open_.pop_back();
    frames_.pop_back();
    Done();
    return true;
  }

  // The path of the value the parser reads next.
  std::string NextPath() const {
    std::string path;
    for (const Frame& frame : frames_)
      path = frame.array ? JsonItem(path, frame.done) : JsonField(path, frame.key);
    return path;
  }

  size_t maxValues_;
  size_t values_ = 0;
  Json root_;
  std::vector<Json*> open_;  // the containers being filled, innermost last
  std::vector<Frame> frames_;
  Json* member_ = nullptr;  // where the object's value after its key goes
  std::string fault_;
  std::optional<size_t> faultAt_;
};

}  // namespace

std::string JsonField(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string JsonItem(const std::string& path, size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

std::optional<Json> ParseCheckedJson(std::string_view text, size_t maxDepth, std::string& fault,
                                     size_t maxValues) {
  if (const std::optional<size_t> tooDeep = FirstTooDeep(text, maxDepth)) {
    fault = Describe(PlaceOf(text, *tooDeep)) + ": nested deeper than " + std::to_string(maxDepth) +
            " levels";
    return std::nullopt;
  }
  CheckedBuilder builder(maxValues);
  if (!Json::sax_parse(text, &builder)) {
    const std::optional<size_t> at = builder.faultAt();
    fault = at ? Describe(PlaceOf(text, *at)) + ": " + builder.fault() : builder.fault();
    return std::nullopt;
  }
  return std::move(builder.root());
}

bool JsonObjectReader::IsObject() const {
  return value_.is_object() ||
         faults_.Fail(path_.empty() ? "top level" : path_, "must be an object");
}

bool JsonObjectReader::OnlyKnown(std::initializer_list<std::string_view> known) const {
  for (const auto& [key, ignored] : value_.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end())
      return faults_.Fail(PathOf(key), "unknown field");
  }
  return true;
}

bool JsonObjectReader::Text(std::string_view key, size_t maxBytes, std::string& out) const {
  if (!Has(key)) return true;
  const Json& v = At(key);
  if (!v.is_string()) return Fail(key, "must be a text");
  const auto& text = v.get_ref<const std::string&>();
  if (text.size() > maxBytes)
    return Fail(key, "longer than " + std::to_string(maxBytes) + " bytes");
  out = text;
  return true;
}

bool JsonObjectReader::Unsigned(std::string_view key, uint64_t max, uint64_t& out) const {
  if (!Has(key)) return true;
  const Json& v = At(key);
  if (!v.is_number_unsigned() || v.get<uint64_t>() > max)
    return Fail(key, "must be between 0 and " + std::to_string(max));
  out = v.get<uint64_t>();
  return true;
}

bool JsonObjectReader::Bool(std::string_view key, bool& out) const {
  if (!Has(key)) return true;
  const Json& v = At(key);
  if (!v.is_boolean()) return Fail(key, "must be true or false");
  out = v.get<bool>();
  return true;
}

bool JsonObjectReader::HexBytes(std::string_view key, size_t maxBytes,
                                std::vector<uint8_t>& out) const {
  if (!Has(key)) return true;
  const Json& v = At(key);
  if (!v.is_string() || !ParseHex(v.get_ref<const std::string&>(), out))
    return Fail(key, "must be an even number of hex digits");
  if (out.size() > maxBytes) return Fail(key, "longer than " + std::to_string(maxBytes) + " bytes");
  return true;
}

const Json* JsonObjectReader::Array(std::string_view key, size_t minCount, size_t maxCount) const {
  const Json& v = At(key);
  if (!v.is_array()) {
    Fail(key, "must be a list");
    return nullptr;
  }
  if (v.size() < minCount || v.size() > maxCount) {
    Fail(key,
         "must hold " + std::to_string(minCount) + " to " + std::to_string(maxCount) + " entries");
    return nullptr;
  }
  return &v;
}

bool JsonObjectReader::Choice(std::string_view key, std::span<const std::string_view> names,
                              size_t& out) const {
  return !Has(key) || ChoiceValue(At(key), PathOf(key), names, out);
}

bool JsonObjectReader::ChoiceValue(const Json& v, const std::string& place,
                                   std::span<const std::string_view> names, size_t& out) const {
  if (v.is_string()) {
    const auto& text = v.get_ref<const std::string&>();
    const auto found = std::find(names.begin(), names.end(), text);
    if (found != names.end()) {
      out = static_cast<size_t>(found - names.begin());
      return true;
    }
  }
  std::string fault = "must be one of";
  for (auto name : names) fault += std::string(" \"") + std::string(name) + "\"";
  return faults_.Fail(place, fault);
}

bool JsonObjectReader::ReadInteger(const Json& v, const std::string& place, int64_t min,
                                   int64_t max, int64_t& out) const {
  const std::string range =
      "must be between " + std::to_string(min) + " and " + std::to_string(max);
  // A whole number beyond 64 bits reaches here as a floating-point value.
  if (v.is_number_float() && std::abs(v.get<double>()) >= 0x1p63) return faults_.Fail(place, range);
  if (!v.is_number_integer()) return faults_.Fail(place, "must be a whole number");
  bool inRange = false;
  if (v.is_number_unsigned()) {
    const uint64_t value = v.get<uint64_t>();
    inRange = value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) &&
              static_cast<int64_t>(value) >= min && static_cast<int64_t>(value) <= max;
    out = static_cast<int64_t>(value);
  } else {
    out = v.get<int64_t>();
    inRange = out >= min && out <= max;
  }
  if (!inRange) return faults_.Fail(place, range);
  return true;
}
