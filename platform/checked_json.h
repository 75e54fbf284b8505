// JSON that comes from outside the program (files any process of the user
// may have written), read so that every fault is named where it is: a
// syntax fault by line and column, a value by its path such as
// networks[3].bssid. Every JSON document the program reads goes through
// ParseCheckedJson, so one nesting limit guards them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Parses `text`, refusing:
// - nesting deeper than `maxDepth` levels (the top-level array or object is
//   level 1), found before the parser sees the text, so a deep document
//   costs neither time nor memory;
// - a key repeated in its object (the parser would keep the last silently);
// - a number too large even for a floating-point value;
// - more than `maxValues` values (every value counts, a list or an object
//   as one besides what it holds), met as they are read.
// Time and memory are linear in the text. On a fault returns nothing and
// sets `fault` to "<place>: <what>".
std::optional<nlohmann::json> ParseCheckedJson(std::string_view text, size_t maxDepth,
                                               std::string& fault, size_t maxValues = SIZE_MAX);

// "a.b" and "a[3]": the path of a field or an item below `path`.
std::string JsonField(const std::string& path, std::string_view key);
std::string JsonItem(const std::string& path, size_t index);

// Keeps the first fault, "<source>: <place>: <what>"; readers stop at it.
class JsonFaults {
 public:
  explicit JsonFaults(std::string source) : source_(std::move(source)) {}
  bool Fail(const std::string& place, const std::string& fault) {
    if (message_.empty()) message_ = source_ + ": " + place + ": " + fault;
    return false;
  }
  const std::string& message() const { return message_; }

 private:
  std::string source_;
  std::string message_;
};

// Reads the fields of one JSON object, each checked as it is taken; every
// reader returns false once a fault is recorded. An absent optional field
// leaves the target as it was, so targets carry their defaults.
class JsonObjectReader {
 public:
  JsonObjectReader(const nlohmann::json& value, std::string path, JsonFaults& faults)
      : value_(value), path_(std::move(path)), faults_(faults) {}

  const std::string& path() const { return path_; }
  std::string PathOf(std::string_view key) const { return JsonField(path_, key); }
  bool Fail(std::string_view key, const std::string& fault) const {
    return faults_.Fail(PathOf(key), fault);
  }
  bool FailAt(const std::string& place, const std::string& fault) const {
    return faults_.Fail(place, fault);
  }

  bool IsObject() const;
  // Unknown fields are faults, so a misspelt field is not silently ignored.
  bool OnlyKnown(std::initializer_list<std::string_view> known) const;
  bool Has(std::string_view key) const { return value_.contains(key); }
  const nlohmann::json& At(std::string_view key) const { return value_.at(std::string(key)); }
  bool Require(std::string_view key) const { return Has(key) || Fail(key, "missing"); }

  bool Text(std::string_view key, size_t maxBytes, std::string& out) const;
  template <typename T>
  bool Number(std::string_view key, int64_t min, int64_t max, T& out) const {
    if (!Has(key)) return true;
    int64_t value = 0;
    if (!ReadInteger(At(key), PathOf(key), min, max, value)) return false;
    out = static_cast<T>(value);
    return true;
  }
  // A whole number from 0 to `max`, for values beyond int64_t's range.
  bool Unsigned(std::string_view key, uint64_t max, uint64_t& out) const;
  bool Bool(std::string_view key, bool& out) const;
  // An even number of hex digits, at most `maxBytes` bytes.
  bool HexBytes(std::string_view key, size_t maxBytes, std::vector<uint8_t>& out) const;
  // A list of whole numbers, each within [min, max].
  template <typename T>
  bool NumberList(std::string_view key, size_t minCount, size_t maxCount, int64_t min, int64_t max,
                  std::vector<T>& out) const {
    if (!Has(key)) return true;
    const nlohmann::json* items = Array(key, minCount, maxCount);
    if (items == nullptr) return false;
    out.clear();
    for (size_t i = 0; i < items->size(); ++i) {
      int64_t value = 0;
      if (!ReadInteger((*items)[i], JsonItem(PathOf(key), i), min, max, value)) return false;
      out.push_back(static_cast<T>(value));
    }
    return true;
  }
  // The list at `key` (which must be present) when it holds minCount to
  // maxCount entries; null after recording a fault.
  const nlohmann::json* Array(std::string_view key, size_t minCount, size_t maxCount) const;
  // A text that must be one of `names`; its position in `names` is returned.
  bool Choice(std::string_view key, std::span<const std::string_view> names, size_t& out) const;
  bool ChoiceValue(const nlohmann::json& v, const std::string& place,
                   std::span<const std::string_view> names, size_t& out) const;
  bool ReadInteger(const nlohmann::json& v, const std::string& place, int64_t min, int64_t max,
                   int64_t& out) const;

 private:
  const nlohmann::json& value_;
  std::string path_;
  JsonFaults& faults_;
};
