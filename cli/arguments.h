// The command line split into options and positional words. Options are
// "--name value", "--name=value" or bare flags, and may stand anywhere.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Arguments {
 public:
  // Fails with a message on an unknown option or an option missing its value.
  static std::optional<Arguments> Parse(const std::vector<std::string>& words, std::string* error);

  std::optional<std::string> Value(const std::string& name) const;
  bool Flag(const std::string& name) const { return flags_.count(name) != 0; }
  const std::vector<std::string>& Positionals() const { return positionals_; }

  // A copy with one more option, as if it had been given: a command that
  // works out an option itself hands it on to code that reads options.
  Arguments With(const std::string& name, const std::string& value) const;
  Arguments WithFlag(const std::string& name) const;

  // A message naming the first option given that is not in `allowed`.
  std::optional<std::string> RejectOptionsOutside(std::initializer_list<const char*> allowed) const;

 private:
  std::map<std::string, std::string> values_;
  std::set<std::string> flags_;
  std::vector<std::string> positionals_;
};

// Non-negative decimal integer within [low, high].
std::optional<long> ParseNumber(const std::string& text, long low, long high);
