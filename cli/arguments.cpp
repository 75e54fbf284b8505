/*
 * Splits the command words into bare flags, option values and positional words, checked against
 * one table of every known option. Parse makes a single pass, so an option may come before or
 * after the positionals. A command then calls RejectOptionsOutside with its own options, and the
 * global ones are always allowed. With and WithFlag return changed copies and leave the parsed
 * original as it was. ParseNumber checks the digits itself before calling strtol, so a sign, a
 * space or trailing text is refused rather than partly read.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// takesValue decides whether the option consumes "=text" or the next word; a flag takes neither.
struct OptionSpec {
  const char* name;
  bool takesValue;
};

// Every option any command knows; each command then refuses those it does not use.
constexpr OptionSpec kOptions[] = {
    {"--scenario", true},    {"--json", false},
    {"--adapter", true},     {"--help", false},
    {"--samples", true},     {"--timeout", true},
    {"--ssid", true},        {"--adhoc", false},
    {"--channel", true},     {"--security", true},
    {"--key-format", true},  {"--key-index", true},
    {"--key-bits", true},    {"--key-file", true},
    {"--psk-file", true},    {"--eap", true},
    {"--user", true},        {"--password-file", true},
    {"--domain", true},      {"--login", true},
    {"--ca", true},          {"--cert", true},
    {"--inner", true},       {"--backend", true},
    {"--to-keyring", false}, {"--to-file", false},
    {"--replace", false},    {"--infrastructure", false},
    {"--channels", false},   {"--with-secrets", false},
    {"--partial", false},    {"--from-qr", true},
    {"--name", true},        {"--interval", true},
    {"--count", true},       {"--csv", false},
    {"--max-kib", true},     {"--names", false},
};

// Options every command accepts.
constexpr const char* kGlobalOptions[] = {"--scenario", "--backend", "--json", "--adapter",
                                          "--help"};

// A plain scan of the table; it returns nullptr for any name the table lacks.
const OptionSpec* FindOption(const std::string& name) {
  for (const OptionSpec& spec : kOptions)
    if (name == spec.name) return &spec;
  return nullptr;
}

}  // namespace

std::optional<Arguments> Arguments::Parse(const std::vector<std::string>& words,
                                          std::string* error) {
  Arguments parsed;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // "-h" is the only short form. It is stored as "--help", so Flag("--help") covers both
    // spellings.
    if (word == "-h") {
      parsed.flags_.insert("--help");
      continue;
    }
    // A word not starting with "--", such as "-5" or "x", and a lone "--" are kept as positionals;
    // "--" does not end option parsing.
    if (word.rfind("--", 0) != 0 || word == "--") {
      parsed.positionals_.push_back(word);
      continue;
    }
    // The name stops at the first '=', so "--ssid=a=b" gives name "--ssid" and value "a=b".
    const size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    const OptionSpec* spec = FindOption(name);
    if (spec == nullptr) {
      *error = "Unknown option " + name + ".";
      return std::nullopt;
    }
    if (!spec->takesValue) {
      // Even an empty "--json=" is refused, rather than being read as the flag.
      if (equals != std::string::npos) {
        *error = "Option " + name + " takes no value.";
        return std::nullopt;
      }
      parsed.flags_.insert(name);
      continue;
    }
    if (equals != std::string::npos) {
      // A repeated option keeps its last value.
      parsed.values_[name] = word.substr(equals + 1);
    } else if (i + 1 < words.size()) {
      // The next word is taken whatever it looks like, so "--ssid --json" sets the SSID to
      // "--json".
      parsed.values_[name] = words[++i];
    } else {
      *error = "Option " + name + " needs a value.";
      return std::nullopt;
    }
  }
  return parsed;
}

std::optional<std::string> Arguments::Value(const std::string& name) const {
  auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

Arguments Arguments::With(const std::string& name, const std::string& value) const {
  Arguments copy = *this;
  copy.values_[name] = value;
  return copy;
}

Arguments Arguments::WithFlag(const std::string& name) const {
  Arguments copy = *this;
  copy.flags_.insert(name);
  return copy;
}

std::optional<std::string> Arguments::RejectOptionsOutside(
    std::initializer_list<const char*> allowed) const {
  auto isAllowed = [&allowed](const std::string& name) {
    return std::any_of(std::begin(kGlobalOptions), std::end(kGlobalOptions),
                       [&name](const char* global) { return name == global; }) ||
           std::any_of(allowed.begin(), allowed.end(),
                       [&name](const char* option) { return name == option; });
  };
  // Values are checked before flags, each in sorted name order, so the option named in the message
  // is the first in that order, not on the command line.
  for (const auto& [name, value] : values_)
    if (!isAllowed(name)) return "Option " + name + " does not apply to this command.";
  for (const std::string& name : flags_)
    if (!isAllowed(name)) return "Option " + name + " does not apply to this command.";
  return std::nullopt;
}

std::optional<long> ParseNumber(const std::string& text, long low, long high) {
  // An empty text, a sign or a space fails here. "300" with high 255 fails at the range check
  // below.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  errno = 0;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  // errno catches digit strings too long for a long.
  if (errno != 0 || value < low || value > high) return std::nullopt;
  return value;
}
