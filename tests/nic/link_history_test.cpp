// The link history ring: its bound, the events it marks, what packing keeps,
// and the CSV export read back.
#include "nic/link_history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nic/link_history_csv.h"
#include "tests/support/test_support.h"

namespace {

LinkSample Connected(int64_t time, const std::string& bssid, const std::string& ssid = "Home") {
  LinkSample sample;
  sample.time = time;
  sample.connected = true;
  sample.ssid = ssid;
  sample.bssid = bssid;
  sample.channel = 6;
  sample.signalDbm = -55;
  sample.signalPercent = 80;
  sample.linkQuality = 70;
  sample.txRateMbps = 54;
  sample.framesTx = 12;
  sample.framesRx = 30;
  return sample;
}

// Every field but time keeps its default, which the export writes as not connected, 0.
LinkSample Disconnected(int64_t time) {
  LinkSample sample;
  sample.time = time;
  return sample;
}

// RFC 4180 fields of one line (no line breaks inside quotes in these rows).
std::vector<std::string> CsvFields(const std::string& line) {
  // Starts with one empty field, so an empty line gives one field and each comma outside quotes
  // adds one.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Inside quotes a doubled quote is one literal quote and i skips the second, so "a""b" gives
    // a"b.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace

TEST(LinkHistory, KeepsTheNewestUpToItsCapacity) {
  LinkHistory history(3);
  for (int64_t t = 1; t <= 3; ++t) history.Add(Connected(t, "00:11:22:33:44:55"));
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history.At(0).time, 1);

  history.Add(Connected(4, "00:11:22:33:44:55"));
  history.Add(Connected(5, "00:11:22:33:44:55"));
  ASSERT_EQ(history.size(), 3u);
  // After two more adds to a ring of three, times 1 and 2 are gone and index 0, the oldest kept,
  // holds 3.
  EXPECT_EQ(history.At(0).time, 3);
  EXPECT_EQ(history.At(2).time, 5);
  EXPECT_EQ(history.Latest()->time, 5);
}

TEST(LinkHistory, MarksRoamsDropsAndReconnections) {
  struct Step {
    LinkSample sample;
    LinkEvent expected;
  };
  // A connection after only disconnected samples is no event; kReconnect needs a drop before it,
  // as at time 7, and a new BSSID while connected is a roam.
  const std::vector<Step> steps = {
      {Disconnected(1), LinkEvent::kNone},
      {Connected(2, "AA:AA:AA:AA:AA:01"), LinkEvent::kNone},  // a first connection
      {Connected(3, "AA:AA:AA:AA:AA:01"), LinkEvent::kNone},
      {Connected(4, "AA:AA:AA:AA:AA:02"), LinkEvent::kRoam},
      {Disconnected(5), LinkEvent::kDrop},
      {Disconnected(6), LinkEvent::kNone},
      {Connected(7, "AA:AA:AA:AA:AA:02"), LinkEvent::kReconnect},
      {Connected(8, "AA:AA:AA:AA:AA:02"), LinkEvent::kNone},
  };
  LinkHistory history;
  for (const Step& step : steps)
    EXPECT_EQ(history.Add(step.sample), step.expected) << "at " << step.sample.time;
  // Add both returns the event and stores it on the sample kept in the ring.
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(history.At(i).event, steps[i].expected);
}

TEST(LinkHistory, PackingKeepsEveryFieldAndClampsWhatDoesNotFit) {
  LinkHistory history;
  LinkSample sample = Connected(1'765'000'000, "00:11:22:33:44:55", "Caf\xC3\xA9");
  sample.framesTx = 4'000'000'000u;
  history.Add(sample);
  EXPECT_EQ(history.At(0), sample);

  LinkSample wild = Connected(1'765'000'001, "00:11:22:33:44:55", "Caf\xC3\xA9");
  wild.signalDbm = -300;
  wild.txRateMbps = 100'000;
  history.Add(wild);
  // The expected -128 and 65535 are the ends of the signed 8-bit and unsigned 16-bit ranges, so
  // out-of-range values are clamped, not wrapped.
  EXPECT_EQ(history.At(1).signalDbm, -128);
  EXPECT_EQ(history.At(1).txRateMbps, 65535);
}

TEST(LinkHistory, ManyNetworksStayNamedWhileTheirSamplesAreKept) {
  // More BSSIDs than the network table holds: the table is compacted to the
  // networks the ring still names.
  LinkHistory history(8);
  const size_t total = LinkHistory::kMaxNetworks * 2 + 5;
  for (size_t i = 0; i < total; ++i) {
    char bssid[18];
    // The index's high and low bytes form the last two octets, e.g. i = 300 gives
    // 02:00:00:00:01:2C; 18 bytes hold 17 characters and the terminator.
    std::snprintf(bssid, sizeof bssid, "02:00:00:00:%02zX:%02zX", (i >> 8) & 0xFF, i & 0xFF);
    history.Add(Connected(static_cast<int64_t>(i), bssid));
  }
  ASSERT_EQ(history.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    // n is the add index of the sample at ring position i, the oldest kept being total - 8.
    const size_t n = total - 8 + i;
    char bssid[18];
    std::snprintf(bssid, sizeof bssid, "02:00:00:00:%02zX:%02zX", (n >> 8) & 0xFF, n & 0xFF);
    EXPECT_EQ(history.At(i).bssid, bssid);
  }
}

TEST(LinkHistory, FindsTheSampleAtATime) {
  LinkHistory history;
  for (int64_t t : {10, 11, 13}) history.Add(Connected(t, "00:11:22:33:44:55"));
  EXPECT_FALSE(history.AtTime(9).has_value());
  EXPECT_EQ(history.AtTime(10)->time, 10);
  // AtTime picks the latest sample at or before the time: 12 falls in a gap and gets 11, while 9
  // precedes every sample and gets none.
  EXPECT_EQ(history.AtTime(12)->time, 11);
  EXPECT_EQ(history.AtTime(100)->time, 13);
}

TEST(LinkHistory, ADayAtOneASecondFitsInFourMebibytes) {
  LinkHistory history;
  for (size_t i = 0; i < LinkHistory::kDayOfSeconds + 10; ++i)
    history.Add(Connected(static_cast<int64_t>(i),
                          i % 600 < 300 ? "02:00:00:00:00:01" : "02:00:00:00:00:02"));
  EXPECT_EQ(history.size(), LinkHistory::kDayOfSeconds);
  EXPECT_LE(history.MemoryBytes(), 4u * 1024 * 1024);
}

TEST(LinkHistoryCsv, ExportReadsBackFieldForField) {
  TempBaseFolder home;
  LinkHistory history;
  history.Add(Connected(1'765'623'779, "00:11:22:33:44:55", "Caf\xC3\xA9, \"upstairs\""));
  history.Add(Connected(1'765'623'780, "00:11:22:33:44:66", "=HYPERLINK(\"x\")"));
  history.Add(Disconnected(1'765'623'781));

  const std::string path = home.path() + "/link.csv";
  std::string error;
  ASSERT_TRUE(ExportLinkHistoryCsv(history, path, &error)) << error;

  std::ifstream file(path);
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  EXPECT_EQ(line, kLinkCsvHeader);
  std::vector<std::vector<std::string>> rows;
  while (std::getline(file, line)) rows.push_back(CsvFields(line));
  ASSERT_EQ(rows.size(), 3u);
  // Every row, connected or not, has 12 fields, the last being the event.
  for (const auto& row : rows) EXPECT_EQ(row.size(), 12u);

  // Time 1,765,623,779 is written in UTC with a Z suffix, and a sample with no event leaves the
  // last field empty.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"2025-12-13T11:02:59Z", "1",
                                               "Caf\xC3\xA9, \"upstairs\"", "00:11:22:33:44:55",
                                               "6", "-55", "80", "70", "54", "12", "30", ""}));
  // A formula from the air stays text.
  EXPECT_EQ(rows[1][2], "'=HYPERLINK(\"x\")");
  // The second sample changes BSSID while connected, so it is a roam; the third is a drop.
  EXPECT_EQ(rows[1][11], "roam");
  EXPECT_EQ(rows[2][1], "0");
  EXPECT_EQ(rows[2][11], "drop");
}

TEST(LinkHistoryCsv, UnwritableFileIsReported) {
  LinkHistory history;
  std::string error;
  EXPECT_FALSE(ExportLinkHistoryCsv(history, "/nonexistent-folder/link.csv", &error));
  EXPECT_NE(error.find("/nonexistent-folder/link.csv"), std::string::npos);
}

// Each cell that a spreadsheet would split, join or run is quoted or marked,
// and only those: a line break of either kind stays inside its row.
TEST(LinkHistoryCsv, CellsAreQuotedExactlyWhenTheyHoldASeparator) {
  // A leading =, +, - or @ gets an apostrophe, also behind a tab or CR, and a comma, quote, CR or
  // LF forces quotes, so \r=1+1 gets both; = elsewhere or after a NUL byte is left alone.
  const struct {
    std::string ssid;
    std::string cell;
  } cases[] = {
      {"Plain", "Plain"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"lf\nhere", "\"lf\nhere\""},
      {"=1+1", "'=1+1"},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@sum", "'@sum"},
      {"\t=1+1", "'\t=1+1"},
      {"\r=1+1", "\"'\r=1+1\""},
      {"=a,b", "\"'=a,b\""},
      {"mid=dle", "mid=dle"},
      {std::string("\0=", 2), std::string("\0=", 2)},
  };
  for (const auto& c : cases) {
    const std::string row = LinkCsvRow(Connected(0, "00:11:22:33:44:55", c.ssid));
    const std::string prefix = "1970-01-01T00:00:00Z,1,";
    ASSERT_EQ(row.rfind(prefix, 0), 0u) << row;
    // Taking one character past the expected cell checks that it ends at the comma, with no extra
    // quoting.
    EXPECT_EQ(row.substr(prefix.size(), c.cell.size() + 1), c.cell + ",") << c.ssid;
  }
}
