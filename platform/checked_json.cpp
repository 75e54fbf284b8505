#include "platform/checked_json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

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

// Follows the parser through the document so that faults the parser itself
// meets can be named by their path. Each level keeps only its own step (a
// key or an index); paths are put together when asked for, so the cost stays
// linear in the document.
class PathTracker {
 public:
  bool Track(Json::parse_event_t event, const Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        frames_.emplace_back().array = event == Json::parse_event_t::array_start;
        break;
      case Json::parse_event_t::key: {
        Frame& frame = frames_.back();
        frame.key = parsed.get<std::string>();
        if (!frame.keys.insert(frame.key).second && repeated_.empty()) repeated_ = NextPath();
        break;
      }
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        frames_.pop_back();
        [[fallthrough]];
      case Json::parse_event_t::value:
        if (!frames_.empty()) ++frames_.back().done;
        break;
    }
    return true;
  }

  // The path of the value the parser reads now.
  std::string NextPath() const {
    std::string path;
    for (const Frame& frame : frames_)
      path = frame.array ? JsonItem(path, frame.done) : JsonField(path, frame.key);
    return path;
  }
  // The first key that repeated one of its object, or empty.
  const std::string& repeated() const { return repeated_; }

 private:
  struct Frame {
    bool array = false;
    std::string key;
    size_t done = 0;  // elements read
    std::set<std::string> keys;
  };
  std::vector<Frame> frames_;
  std::string repeated_;
};

}  // namespace

std::string JsonField(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string JsonItem(const std::string& path, size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

std::optional<Json> ParseCheckedJson(std::string_view text, size_t maxDepth, std::string& fault) {
  if (const std::optional<size_t> tooDeep = FirstTooDeep(text, maxDepth)) {
    fault = Describe(PlaceOf(text, *tooDeep)) + ": nested deeper than " + std::to_string(maxDepth) +
            " levels";
    return std::nullopt;
  }
  PathTracker tracker;
  Json root;
  try {
    root = Json::parse(text, [&tracker](int, Json::parse_event_t event, Json& parsed) {
      return tracker.Track(event, parsed);
    });
  } catch (const Json::parse_error& e) {
    // e.byte counts from 1 and points at the byte after the fault.
    fault = Describe(PlaceOf(text, e.byte > 0 ? e.byte - 1 : 0)) + ": " + SyntaxFault(e.what());
    return std::nullopt;
  } catch (const Json::out_of_range&) {
    const std::string place = tracker.NextPath();
    fault = (place.empty() ? "top level" : place) + ": number out of range";
    return std::nullopt;
  } catch (const Json::exception& e) {
    fault = "top level: " + SyntaxFault(e.what());
    return std::nullopt;
  }
  if (!tracker.repeated().empty()) {
    fault = tracker.repeated() + ": repeats a field of its object";
    return std::nullopt;
  }
  return root;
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
