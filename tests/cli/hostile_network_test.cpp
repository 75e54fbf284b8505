// A hostile neighbourhood: networks whose names carry shell syntax, terminal
// controls, markup and the 32-byte edge go through the survey, joining,
// the stored profiles, the shell's completion, the monitor, export and
// import, and the QR share. Nothing in a name runs, no control byte reaches
// the output raw, and every name comes back as exactly its bytes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/cli/shell_completion.h"
#include "tests/support/cli_runner.h"

namespace {

const std::vector<std::string> kOpenNetworks = {
    "$(touch planted)", "`touch planted`;<b>x</b>", "\x1b]0;owned\x07\x1b[2J<i>",
    std::string(29, 'x') + "$()",  // 32 bytes: the longest SSID
};
const std::string kSecuredNetwork = "\x1b[31m'; touch planted #";

std::string JsonText(const std::string& text) { return nlohmann::json(text).dump(); }

class CliHostileNetwork : public CliTest {
 protected:
  void SetUp() override {
    scenario_ = Path("air.json");
    std::string networks;
    int channel = 1;
    for (const std::string& ssid : kOpenNetworks) {
      networks += R"({"bssid": "00:1A:2B:00:00:0)" + std::to_string(channel) + R"(", "ssid": )" +
                  JsonText(ssid) + R"(, "channel": )" + std::to_string(channel) +
                  R"(, "signalDbm": -50},)";
      ++channel;
    }
    networks += R"({"bssid": "00:1A:2B:00:00:09", "ssid": )" + JsonText(kSecuredNetwork) +
                R"(, "channel": 11, "signalDbm": -45, "psk": "staple-battery-2005",
                   "rsn": {"group": "ccmp", "pairwise": ["ccmp"], "keyManagement": ["psk"]}})";
    std::ofstream(scenario_)
        << R"({"adapters": [{"adapterName": "wlan0", "mac": "02:00:00:00:00:01"}],
                                    "networks": [)" +
               networks + "]}";
  }

  CliRun Run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--scenario", scenario_});
    return RunCli(args, input);
  }

  std::vector<std::string> StoredNames() {
    const ShellCompletion all = CompleteProfileName(Path("shell"), "", {"--scenario", scenario_});
    std::vector<std::string> names = all.words;
    std::sort(names.begin(), names.end());
    return names;
  }

  bool Planted() const {
    for (const std::string& folder :
         {home_.path(), home_.path() + "/shell", std::filesystem::current_path().string()})
      if (std::filesystem::exists(folder + "/planted")) return true;
    return false;
  }

  std::string scenario_;
};

bool HoldsControls(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\n') || byte == 0x7f;
  });
}

TEST_F(CliHostileNetwork, NamesFromTheAirStayDataEverywhere) {
  const CliRun scan = Run({"scan"});
  ASSERT_EQ(scan.exitCode, 0) << scan.err;
  EXPECT_FALSE(HoldsControls(scan.out)) << testing::PrintToString(scan.out);
  EXPECT_NE(scan.out.find("\\x1b]0;owned\\x07"), std::string::npos) << scan.out;

  std::vector<std::string> joined;
  for (const std::string& ssid : kOpenNetworks) {
    SCOPED_TRACE(testing::PrintToString(ssid));
    const CliRun run = Run({"connect", "--ssid", ssid, "--timeout", "10"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(HoldsControls(run.out + run.err)) << testing::PrintToString(run.out + run.err);
    joined.push_back(ssid);
  }
  const CliRun secured = Run({"connect", "--ssid", kSecuredNetwork, "--timeout", "10", "--psk-file",
                              Secret("staple-battery-2005\n")});
  EXPECT_EQ(secured.exitCode, 0) << secured.err;
  joined.push_back(kSecuredNetwork);
  // One byte past the longest SSID is no network and no profile.
  const CliRun tooLong = Run({"connect", "--ssid", std::string(33, 'x')});
  EXPECT_NE(tooLong.exitCode, 0);
  std::sort(joined.begin(), joined.end());
  EXPECT_EQ(StoredNames(), joined);

  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{{"monitor", "--count", "1"},
                                             {"profiles", "list"},
                                             {"profiles", "show", kSecuredNetwork},
                                             {"status"}}) {
    SCOPED_TRACE(testing::PrintToString(command));
    const CliRun run = Run(command);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(HoldsControls(run.out + run.err)) << testing::PrintToString(run.out + run.err);
  }

  // Exported and imported on another computer (a base folder of its own):
  // the same names, the same bytes, and the secured one joins with its key.
  const std::string exported = Path("profiles.json");
  ASSERT_EQ(Run({"profiles", "export", exported, "--with-secrets"}).exitCode, 0);
  const TempBaseFolder elsewhere;
  EXPECT_TRUE(StoredNames().empty());
  const CliRun imported = Run({"profiles", "import", exported});
  EXPECT_EQ(imported.exitCode, 0) << testing::PrintToString(imported.err);
  EXPECT_FALSE(HoldsControls(imported.out + imported.err))
      << testing::PrintToString(imported.out + imported.err);
  EXPECT_EQ(StoredNames(), joined);
  EXPECT_EQ(Run({"connect", kSecuredNetwork, "--timeout", "10"}).exitCode, 0);

  // The QR text carries the name for a phone; read back, it is the same one.
  const CliRun shared = Run({"--json", "profiles", "share", kOpenNetworks[1]});
  ASSERT_EQ(shared.exitCode, 0) << shared.err;
  const std::string text = nlohmann::json::parse(shared.out)["text"];
  ASSERT_EQ(Run({"profiles", "add", "Again", "--from-qr", "-"}, text + "\n").exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(Run({"--json", "profiles", "show", "Again"}).out)["ssid"],
            kOpenNetworks[1]);

  EXPECT_FALSE(Planted());
}

}  // namespace
