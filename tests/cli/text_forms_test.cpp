// The companion's text form says what its JSON form says, field for field:
// each line of status, scan, profiles show and monitor is read back and
// compared with the JSON value of the same field, in the states that change
// those fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/cli_runner.h"

using nlohmann::json;

namespace {

// Splits on newlines with getline, so a final newline adds no empty entry: "a\nb\n" gives two
// lines. A carriage return before a newline stays at the end of its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Strips only spaces at both ends; tabs stay. An empty or all-space input gives "". Example: "  ab
// " has first 2 and last 3, so substr(2, 2) gives "ab".
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Each byte goes through unsigned char, so bytes above 127 reach std::tolower as non-negative
// values.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A JSON value as the text form writes it.
std::string AsText(const json& value) {
  // Strings come out without their JSON quotes. Any other value is dumped, so the number 6 gives
  // "6", true gives "true" and null gives "null". That lets text lines and table cells be compared
  // as plain strings.
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// "Label:  value" lines, the value by its label.
std::map<std::string, std::string> FieldLines(const std::string& out) {
  // The key keeps the colon and any spaces inside the label. For "SSID:  Lobby" the first ": " is
  // at 4, the key is "SSID:" and the value is Trimmed("  Lobby"), "Lobby". A repeated label
  // overwrites the earlier one, so a duplicate line shows up as a map smaller than the number of
  // lines.
  std::map<std::string, std::string> fields;
  for (const std::string& line : Lines(out)) {
    const size_t colon = line.find(": ");
    // Every line of the output must be a field line. A line without ": " fails the test and is
    // then skipped, not stored.
    EXPECT_NE(colon, std::string::npos) << line;
    if (colon == std::string::npos) continue;
    fields[line.substr(0, colon + 1)] = Trimmed(line.substr(colon + 1));
  }
  return fields;
}

// The cells of a table, cut at its heading's columns.
std::vector<std::vector<std::string>> TableCells(const std::string& out) {
  // Columns start at 0 and wherever a run of two or more spaces in the heading ends, so a single
  // space, as in "Network Type", stays inside one column. Example: heading "SSID  BSSID  CH" gives
  // starts {0, 6, 13}. Each later line is cut at those offsets and trimmed. A line shorter than a
  // start gets "" for that cell, and the heading itself is never a row.
  const std::vector<std::string> lines = Lines(out);
  std::vector<std::vector<std::string>> rows;
  if (lines.empty()) return rows;
  std::vector<size_t> starts = {0};
  const std::string& heading = lines[0];
  for (size_t at = heading.find("  "); at != std::string::npos; at = heading.find("  ", at)) {
    at = heading.find_first_not_of(' ', at);
    if (at == std::string::npos) break;
    starts.push_back(at);
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> cells;
    for (size_t c = 0; c < starts.size(); ++c) {
      // The last column has no end, so substr takes the rest of the line.
      const size_t end = c + 1 < starts.size() ? starts[c + 1] : std::string::npos;
      cells.push_back(starts[c] < lines[i].size()
                          ? Trimmed(lines[i].substr(starts[c], end - starts[c]))
                          : std::string());
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

class CliTextForms : public CliTest {
 protected:
  // Runs `args` in both forms; both must succeed with `exitCode`.
  std::pair<std::string, json> Both(const std::vector<std::string>& args, int exitCode = 0) {
    // The text form runs first and the JSON form second, so each command runs twice against the
    // same state.
    const CliRun text = RunCli(args);
    EXPECT_EQ(text.exitCode, exitCode) << text.err;
    std::vector<std::string> jsonArgs = {"--json"};
    jsonArgs.insert(jsonArgs.end(), args.begin(), args.end());
    const CliRun document = RunCli(jsonArgs);
    EXPECT_EQ(document.exitCode, exitCode) << document.err;
    // Parsing with exceptions off turns output that isn't JSON into a discarded value instead of
    // throwing. Later field or is_array checks then fail, and the run is not aborted.
    return {text.out, json::parse(document.out, nullptr, false)};
  }
};

}  // namespace

TEST_F(CliTextForms, StatusLinesSayTheJsonFields) {
  const std::pair<const char*, const char*> labels[] = {
      {"Adapter:", "adapter"},
      {"SSID:", "ssid"},
      {"BSSID:", "bssid"},
      {"Current Channel:", "channel"},
      {"Link Speed Tx (Mbit/s):", "linkSpeedTx"},
      {"Link Speed Rx (Mbit/s):", "linkSpeedRx"},
      {"Freq. Domain:", "domain"},
      {"IP Address:", "ipAddress"},
      {"Signal Level:", "signal"},
      {"Link Quality:", "linkQuality"},
      {"Radio:", "radio"},
  };
  // The states run in order with no reset between them, so each state's "before" commands build on
  // the earlier ones. "radio on again" reconnects to the Lobby profile added in "connected".
  const struct {
    const char* state;
    std::vector<std::vector<std::string>> before;
    std::string ssid;
    std::string radio;  // one sample reads the radio too
  } states[] = {
      {"disconnected", {}, "Scanning......", "On"},
      {"connected",
       {{"profiles", "add", "Lobby", "--ssid", "Lobby"}, {"connect", "Lobby"}},
       "Lobby",
       "On"},
      {"radio off", {{"radio", "off"}}, "Radio is off.", "Off"},
      {"radio on again", {{"radio", "on"}, {"connect", "Lobby"}}, "Lobby", "On"},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.state);
    // ASSERT stops the whole test if any setup command fails, since later states depend on it.
    for (const auto& command : state.before) ASSERT_EQ(RunCli(command).exitCode, 0);
    const auto [text, document] = Both({"status"});
    std::map<std::string, std::string> fields = FieldLines(text);
    // The status output has 13 field lines: the 11 labels compared below, plus two throughput
    // lines that have no JSON counterpart here.
    EXPECT_EQ(fields.size(), std::size(labels) + 2);  // and the two throughputs
    for (const auto& [label, key] : labels) {
      SCOPED_TRACE(label);
      ASSERT_TRUE(fields.count(label));
      // The text says "On" or "Off" while the JSON value must equal its lowercase form, so only
      // this field is compared after Lower.
      if (std::string(key) == "radio") {
        EXPECT_EQ(Lower(fields[label]), AsText(document[key]));
      } else {
        EXPECT_EQ(fields[label], AsText(document[key]));
      }
    }
    EXPECT_EQ(fields["SSID:"], state.ssid);
    EXPECT_EQ(fields["Radio:"], state.radio);
  }
}

TEST_F(CliTextForms, ScanRowsSayTheJsonEntries) {
  // The scan table must have one row per JSON array entry and at least five networks.
  const auto [text, document] = Both({"scan"});
  const auto rows = TableCells(text);
  ASSERT_TRUE(document.is_array());
  ASSERT_EQ(rows.size(), document.size());
  ASSERT_GE(rows.size(), 5u);
  const char* keys[] = {"ssid", "bssid", "channel", "encryption", "networkType", "signal"};
  for (size_t i = 0; i < rows.size(); ++i) {
    // Every row must split into exactly six cells, so the heading must have exactly six columns,
    // in the order of keys.
    ASSERT_EQ(rows[i].size(), std::size(keys)) << i;
    for (size_t c = 0; c < std::size(keys); ++c)
      EXPECT_EQ(rows[i][c], AsText(document[i][keys[c]])) << i << " " << keys[c];
  }
  // The first row's SSID cell must be "Lobby".
  EXPECT_EQ(rows[0][0], "Lobby");
}

// Every security the editor offers, with the settings that show.
TEST_F(CliTextForms, ProfilesShowLinesSayTheJsonFieldsForEachSecurity) {
  const std::pair<const char*, const char*> labels[] = {
      {"Profile Name:", "name"},
      {"SSID:", "ssid"},
      {"Network Type:", "networkType"},
      {"Encryption:", "encryption"},
      {"Security:", "security"},
      {"Key Format:", "keyFormat"},
      {"Key Index:", "keyIndex"},
      {"Keys Set:", "keysSet"},
      {"EAP Type:", "eap"},
      {"Server / Domain Name:", "domain"},
      {"Login Name:", "login"},
      {"User Name:", "user"},
      {"Authentication:", "inner"},
      {"Trusted CA:", "ca"},
  };
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::string secret;
    std::map<std::string, std::string> expected;  // JSON key: value
  } cases[] = {
      {"Open", {}, "", {{"security", "None"}, {"encryption", "Off"}}},
      {"Wep",
       {"--security", "wep", "--key-format", "hex", "--key-index", "3", "--key-file"},
       "1A2B3C4D5E\n1A2B3C4D5F\n1A2B3C4D60\n",
       {{"security", "WEP"}, {"keyIndex", "Key 3"}, {"keysSet", "1,2,3"}}},
      {"WepLastKey",
       {"--security", "wep", "--key-index", "4", "--key-file"},
       "12345\n12345\n12345\n12345\n",
       {{"keyIndex", "Key 4"}, {"keysSet", "1,2,3,4"}}},
      {"WpaPsk",
       {"--security", "wpa-psk", "--psk-file"},
       "correct horse battery\n",
       {{"security", "WPA-PSK"}}},
      {"Wpa2Psk",
       {"--security", "wpa2-psk", "--psk-file"},
       "correct horse battery\n",
       {{"security", "WPA2-PSK"}}},
      {"Peap",
       {"--security", "wpa2", "--eap", "peap", "--user", "alice", "--password-file"},
       "wonderland\n",
       {{"security", "WPA2"}, {"eap", "PEAP"}, {"user", "alice"}, {"ca", "Any"}}},
      {"Ttls",
       {"--security", "wpa", "--eap", "ttls", "--user", "bob", "--inner", "chap",
        "--password-file"},
       "wonderland\n",
       {{"security", "WPA"}, {"eap", "TTLS"}, {"inner", "CHAP"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case adds a profile named after the case, with SSID "Net" plus that name, e.g.
    // "NetWep".
    std::vector<std::string> add = {"profiles", "add", c.name, "--ssid",
                                    "Net" + std::string(c.name)};
    add.insert(add.end(), c.options.begin(), c.options.end());
    // Each case with a secret ends its options with a file option (--key-file, --psk-file or
    // --password-file), so the value from Secret becomes that option's argument. Open has neither.
    if (!c.secret.empty()) add.push_back(Secret(c.secret));
    const CliRun added = RunCli(add);
    ASSERT_EQ(added.exitCode, 0) << added.err;

    const auto [text, document] = Both({"profiles", "show", c.name});
    std::map<std::string, std::string> fields = FieldLines(text);
    size_t shown = 0;
    for (const auto& [label, key] : labels) {
      SCOPED_TRACE(label);
      // A label must appear in the text exactly when its key appears in the JSON, so fields that a
      // security type omits must be missing from both forms.
      EXPECT_EQ(fields.count(label), document.count(key));
      if (!document.count(key)) continue;
      ++shown;
      EXPECT_EQ(fields[label], AsText(document[key]));
    }
    // Counting shown labels and comparing it with both sizes means neither form may carry a line
    // or key outside the fourteen labels.
    EXPECT_EQ(fields.size(), shown);  // no line without its field
    EXPECT_EQ(document.size(), shown);
    // For the Wep case, three key lines give keysSet "1,2,3". Four lines in WepLastKey give
    // "1,2,3,4" with index "Key 4".
    for (const auto& [key, value] : c.expected) EXPECT_EQ(AsText(document[key]), value) << key;
    EXPECT_EQ(fields["Profile Name:"], c.name);
  }
}

// A drop and the reconnection after it are marked on their samples in each
// form; the three watch the same card at the same time.
TEST_F(CliTextForms, MonitorMarksDropsAndReconnectionsInEachForm) {
  const std::string scenario = Path("hall.json");
  // The card's time starts with the first command, the profile's.
  std::ofstream(scenario) << R"({
    "adapters": [{"kind": 6, "adapterName": "{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}",
                  "mac": "02:4A:56:00:10:01", "driverKey": "SYSTEM\\Class\\0007"}],
    "networks": [{"bssid": "00:1A:2B:00:00:01", "ssid": "Hall", "channel": 1}],
    "timeline": [{"atMs": 6000, "event": "networkDown", "bssid": "00:1A:2B:00:00:01"},
                 {"atMs": 8500, "event": "networkUp", "bssid": "00:1A:2B:00:00:01"}]
  })";
  // Both setup commands use the same scenario file as the monitor runs, so the profile and the
  // connection exist on that card.
  ASSERT_EQ(RunCli({"--scenario", scenario, "profiles", "add", "Hall", "--ssid", "Hall"}).exitCode,
            0);
  ASSERT_EQ(RunCli({"--scenario", scenario, "connect", "Hall"}).exitCode, 0);
  const std::vector<std::string> watch = {"--scenario", scenario, "monitor", "--count", "14"};
  // --json goes in front of everything, including --scenario, and extras such as --csv go after
  // "--count 14". args is copied into the task, so each thread owns its arguments.
  // std::launch::async starts every run on its own thread right away, so the three monitors run at
  // the same time. Each get() waits for its run.
  auto form = [&](std::vector<std::string> extra, bool json) {
    std::vector<std::string> args = watch;
    if (json) args.insert(args.begin(), "--json");
    args.insert(args.end(), extra.begin(), extra.end());
    return std::async(std::launch::async, [args] { return RunCli(args); });
  };
  auto tableRun = form({}, false);
  auto csvRun = form({"--csv"}, false);
  auto jsonRun = form({}, true);

  // Each form's marks, sample by sample ("" for none), and whether connected.
  const auto marks = [](const std::vector<std::string>& events) {
    // Joins the non-empty marks with single spaces: {"", "drop", "", "reconnect"} gives "drop
    // reconnect". The checks below therefore need exactly one drop, then exactly one reconnect,
    // across the 14 samples.
    std::string joined;
    for (const std::string& event : events)
      if (!event.empty()) joined += (joined.empty() ? "" : " ") + event;
    return joined;
  };
  std::vector<std::string> tableEvents, csvEvents, jsonEvents;
  const CliRun table = tableRun.get();
  ASSERT_EQ(table.exitCode, 0) << table.err;
  const auto tableLines = Lines(table.out);
  // 15 lines: one heading plus the 14 samples that --count asked for.
  ASSERT_EQ(tableLines.size(), 15u);
  for (size_t i = 1; i < tableLines.size(); ++i) {
    const std::string& line = tableLines[i];
    const bool connected = line.find("(not connected)") == std::string::npos;
    // On a connected row the mark follows the last double quote. On a "(not connected)" row it
    // follows the first ')'. What remains is trimmed, so an unmarked sample gives "".
    const size_t tail = connected ? line.rfind('"') + 1 : line.find(')') + 1;
    tableEvents.push_back(Trimmed(line.substr(tail)));
  }
  const CliRun csv = csvRun.get();
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const auto csvLines = Lines(csv.out);
  ASSERT_EQ(csvLines.size(), 15u);
  for (size_t i = 1; i < csvLines.size(); ++i)
    csvEvents.push_back(csvLines[i].substr(csvLines[i].rfind(',') + 1));
  const CliRun jsonLines = jsonRun.get();
  ASSERT_EQ(jsonLines.exitCode, 0) << jsonLines.err;
  // The JSON form writes one object per line with no heading. Each line must parse, and it must
  // hold a string "event"; a parse failure throws and fails the test.
  for (const std::string& line : Lines(jsonLines.out))
    jsonEvents.push_back(json::parse(line)["event"].get<std::string>());
  ASSERT_EQ(jsonEvents.size(), 14u);

  EXPECT_EQ(marks(tableEvents), "drop reconnect") << table.out;
  EXPECT_EQ(marks(csvEvents), "drop reconnect") << csv.out;
  EXPECT_EQ(marks(jsonEvents), "drop reconnect") << jsonLines.out;
}
