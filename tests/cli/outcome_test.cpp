// Why a connection failed, one row per outcome the virtual card can reach:
// the companion's message, its exit code and the --json outcome.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/cli_runner.h"

namespace {

struct OutcomeCase {
  const char* name;
  std::vector<std::string> addOptions;  // "{secret}" stands for the secret file
  std::string secret;
  std::vector<std::string> before;  // a command run first, empty for none
  int exitCode;
  std::string step;
  std::string reason;
  nlohmann::json code;
  std::string says;  // part of the message a user reads
};

void PrintTo(const OutcomeCase& row, std::ostream* os) { *os << row.name; }

class ConnectOutcome : public CliTest, public testing::WithParamInterface<OutcomeCase> {};

}  // namespace

TEST_P(ConnectOutcome, IsPrintedWithItsStepAndReason) {
  const OutcomeCase& row = GetParam();
  const std::string secret = Secret(row.secret);
  std::vector<std::string> add = {"profiles", "add", "P"};
  for (const std::string& option : row.addOptions)
    add.push_back(option == "{secret}" ? secret : option);
  ASSERT_EQ(RunCli(add).exitCode, 0);
  if (!row.before.empty()) {
    ASSERT_EQ(RunCli(row.before).exitCode, 0);
  }

  const CliRun text = RunCli({"connect", "P", "--timeout", "1"});
  EXPECT_EQ(text.exitCode, row.exitCode) << text.err;
  EXPECT_NE((text.out + text.err).find(row.says), std::string::npos) << text.out << text.err;

  const CliRun json = RunCli({"--json", "connect", "P", "--timeout", "1"});
  EXPECT_EQ(json.exitCode, row.exitCode);
  const auto outcome = nlohmann::json::parse(json.out)["outcome"];
  EXPECT_EQ(outcome["step"], row.step);
  EXPECT_EQ(outcome["reason"], row.reason);
  EXPECT_EQ(outcome["code"], row.code);
  EXPECT_FALSE(outcome["detail"].get<std::string>().empty());
  EXPECT_TRUE(outcome["durations"].contains("scan"));
  // Never the key or password it was given.
  if (!row.secret.empty()) {
    EXPECT_EQ(json.out.find(row.secret), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    DefaultScenario, ConnectOutcome,
    testing::Values(
        OutcomeCase{"Connected",
                    {"--ssid", "Lobby"},
                    "",
                    {},
                    0,
                    "address",
                    "connected",
                    nullptr,
                    "Steps: scan"},
        OutcomeCase{"NotInRange",
                    {"--ssid", "Nowhere"},
                    "",
                    {},
                    4,
                    "scan",
                    "not-in-range",
                    nullptr,
                    "not in range"},
        OutcomeCase{"RadioOff",
                    {"--ssid", "Lobby"},
                    "",
                    {"radio", "off"},
                    4,
                    "scan",
                    "radio-off",
                    nullptr,
                    "radio is off"},
        OutcomeCase{"SharedKeyRefused",
                    {"--ssid", "Lab-WEP128", "--security", "wep", "--key-format", "hex",
                     "--key-bits", "128", "--key-file", "{secret}"},
                    "0102030405060708090A0B0C0E\n",
                    {},
                    4,
                    "authentication",
                    "authentication-refused",
                    15,
                    "WEP key does not match"},
        OutcomeCase{"AssociationRefused",
                    {"--ssid", "Home-WPA", "--security", "wpa2-psk", "--psk-file", "{secret}"},
                    "correct horse battery\n",
                    {},
                    4,
                    "association",
                    "association-refused",
                    40,
                    "status code 40"},
        OutcomeCase{"WrongPsk",
                    {"--ssid", "Home-WPA2", "--security", "wpa2-psk", "--psk-file", "{secret}"},
                    "staple-battery-2006\n",
                    {},
                    4,
                    "key-exchange",
                    "wrong-psk",
                    nullptr,
                    "pre-shared key is wrong"},
        OutcomeCase{"EapWrongPassword",
                    {"--ssid", "Corp-8021X", "--security", "wpa2", "--eap", "peap", "--user",
                     "alice", "--password-file", "{secret}"},
                    "alice-in-wonderland\n",
                    {},
                    4,
                    "key-exchange",
                    "eap-wrong-password",
                    nullptr,
                    "password is wrong"},
        OutcomeCase{"EapUnknownUser",
                    {"--ssid", "Corp-8021X", "--security", "wpa2", "--eap", "peap", "--user", "bob",
                     "--password-file", "{secret}"},
                    "wonderland\n",
                    {},
                    4,
                    "key-exchange",
                    "eap-unknown-user",
                    nullptr,
                    "does not know the user name"}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });
