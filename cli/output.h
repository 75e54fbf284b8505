// Where a command's results go: aligned text for people, or one JSON
// document for scripts (--json). Messages go to standard error either way.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

using Json = nlohmann::ordered_json;

class Output {
 public:
  Output(bool json, std::ostream& out, std::ostream& err) : json_(json), out_(out), err_(err) {}

  bool json() const { return json_; }

  // Text form only. Cells and field values are shown escaped (see
  // terminal_text.h) and aligned by the columns they take.
  void Table(const std::vector<std::string>& headers,
             const std::vector<std::vector<std::string>>& rows);
  void Fields(const std::vector<std::pair<std::string, std::string>>& fields);
  // Callers escape what they put in lines and messages with Quoted.
  void Line(const std::string& text);

  // JSON form only.
  void Document(const Json& document);

  void Message(const std::string& text);

 private:
  bool json_;
  std::ostream& out_;
  std::ostream& err_;
};
