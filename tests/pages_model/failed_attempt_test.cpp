// Why the last attempt failed, as the Profile page shows it: one row per
// outcome on the failed profile's active-list entry, and a notification once
// per failing profile rather than at every turn of the rotation.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/pages_model/profile_page_fixture.h"

namespace {

RaduruConnectionOutcome Attempt(uint32_t number, const std::string& ssid, uint32_t step,
                                uint32_t reason, int32_t code = -1, const char* detail = "") {
  RaduruConnectionOutcome record{};
  record.Attempt = number;
  record.Step = step;
  record.Reason = reason;
  record.Code = code;
  std::strncpy(record.Ssid, ssid.c_str(), sizeof record.Ssid - 1);
  std::strncpy(record.Detail, detail, sizeof record.Detail - 1);
  return record;
}

struct FailureCase {
  const char* name;
  uint32_t step;
  uint32_t reason;
  int32_t code;
  const char* detail;
  std::string says;  // part of the entry's failure text
};

void PrintTo(const FailureCase& row, std::ostream* os) { *os << row.name; }

class FailedAttemptTest : public ProfilePageTest {
 protected:
  // "Office" for network "office-ap" and "Home" for "home" on the active
  // list, "Office" the profile the card was last given.
  void OpenWithOneEntry() {
    OpenPage();
    StoreProfile("Office", "office-ap");
    StoreProfile("Home", "home");
    StoreActiveList({"Office", "Home"});
    MarkLastApplied("Office");
    Advance(2000);
    ASSERT_EQ(NamesOf(pageView_.entries), (std::vector<std::string>{"Office", "Home"}));
  }
  std::string ShownFailure(size_t entry) const { return pageView_.failures.at(entry); }
};

class FailedAttemptOutcome : public FailedAttemptTest,
                             public testing::WithParamInterface<FailureCase> {};

}  // namespace

TEST_P(FailedAttemptOutcome, MarksTheProfilesEntryWithItsReason) {
  const FailureCase& row = GetParam();
  OpenWithOneEntry();
  library_.outcome = Attempt(1, "office-ap", row.step, row.reason, row.code, row.detail);
  Advance(2000);
  EXPECT_NE(ShownFailure(0).find(row.says), std::string::npos) << ShownFailure(0);
  EXPECT_EQ(page_->failedAttempts().FailureText("Office"), ShownFailure(0));
  EXPECT_EQ(ShownFailure(1), "");
  ASSERT_EQ(pageView_.notifications.size(), 1u);
  EXPECT_EQ(pageView_.notifications[0],
            "Could not connect with profile Office: " + ShownFailure(0));
}

INSTANTIATE_TEST_SUITE_P(
    EveryReason, FailedAttemptOutcome,
    testing::Values(
        FailureCase{"NotInRange", RADURU_STEP_SCAN, RADURU_REASON_NOT_IN_RANGE, -1, "",
                    "not in range"},
        FailureCase{"OutsideBands", RADURU_STEP_SCAN, RADURU_REASON_OUTSIDE_BANDS, -1, "",
                    "outside the card's bands"},
        FailureCase{"RadioOff", RADURU_STEP_SCAN, RADURU_REASON_RADIO_OFF, -1, "", "radio is off"},
        FailureCase{"AuthenticationRefused", RADURU_STEP_AUTHENTICATION, RADURU_REASON_AUTH_REFUSED,
                    15, "The WEP key does not match.", "refused authentication: check the WEP key"},
        FailureCase{"AssociationRefused", RADURU_STEP_ASSOCIATION, RADURU_REASON_ASSOC_REFUSED, 40,
                    "", "refused the association: check the profile's security. (status code 40)"},
        FailureCase{"WrongPsk", RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_WRONG_PSK, -1, "",
                    "pre-shared key is wrong"},
        FailureCase{"EapWrongPassword", RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_EAP_WRONG_PASSWORD,
                    -1, "", "password is wrong"},
        FailureCase{"EapUnknownUser", RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_EAP_UNKNOWN_USER, -1,
                    "", "does not know the user name"},
        FailureCase{"EapServerUntrusted", RADURU_STEP_KEY_EXCHANGE,
                    RADURU_REASON_EAP_SERVER_UNTRUSTED, -1, "",
                    "server's certificate is not trusted"},
        FailureCase{"EapCertificateRefused", RADURU_STEP_KEY_EXCHANGE,
                    RADURU_REASON_EAP_CERT_REFUSED, -1, "", "did not accept our certificate"},
        FailureCase{"NoAddress", RADURU_STEP_ADDRESS, RADURU_REASON_NO_ADDRESS, -1, "",
                    "No IP address"},
        FailureCase{"TimedOutAtAssociation", RADURU_STEP_ASSOCIATION, RADURU_REASON_TIMED_OUT, -1,
                    "", "Timed out while associating with the access point"},
        FailureCase{"Unknown", RADURU_STEP_KEY_EXCHANGE, 99, -1, "", "reason is unknown"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(FailedAttemptTest, AFailingProfileIsToldOnceUntilItConnectsAndFailsAgain) {
  OpenWithOneEntry();
  library_.outcome = Attempt(1, "office-ap", RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_WRONG_PSK);
  Advance(2000);
  ASSERT_EQ(pageView_.notifications.size(), 1u);

  // The rotation tries it again and again: the entry keeps its mark, and
  // nothing more is told.
  for (uint32_t attempt = 2; attempt < 6; ++attempt) {
    library_.outcome = Attempt(attempt, "office-ap", RADURU_STEP_SCAN,
                               attempt % 2 ? RADURU_REASON_IN_PROGRESS : RADURU_REASON_WRONG_PSK);
    Advance(2000);
  }
  EXPECT_EQ(pageView_.notifications.size(), 1u);
  EXPECT_NE(ShownFailure(0), "");

  // Another profile failing is news of its own.
  MarkLastApplied("Home");
  library_.outcome = Attempt(6, "home", RADURU_STEP_SCAN, RADURU_REASON_NOT_IN_RANGE);
  Advance(2000);
  ASSERT_EQ(pageView_.notifications.size(), 2u);
  EXPECT_NE(pageView_.notifications[1].find("profile Home: The network is not in range"),
            std::string::npos);

  // Connected: the mark goes; a later failure is told again.
  MarkLastApplied("Office");
  library_.outcome = Attempt(7, "office-ap", RADURU_STEP_ADDRESS, RADURU_REASON_CONNECTED);
  Advance(2000);
  EXPECT_EQ(ShownFailure(0), "");
  EXPECT_NE(ShownFailure(1), "");
  library_.outcome = Attempt(8, "office-ap", RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_WRONG_PSK);
  Advance(2000);
  EXPECT_EQ(pageView_.notifications.size(), 3u);
}

TEST_F(FailedAttemptTest, AnAttemptAtAnotherNetworkOrStillRunningMarksNothing) {
  OpenWithOneEntry();
  // The card has not begun the profile's own attempt yet: the record is the
  // one before, at another network.
  library_.outcome = Attempt(1, "home", RADURU_STEP_SCAN, RADURU_REASON_NOT_IN_RANGE);
  Advance(2000);
  library_.outcome = Attempt(2, "office-ap", RADURU_STEP_ASSOCIATION, RADURU_REASON_IN_PROGRESS);
  Advance(2000);
  EXPECT_EQ(ShownFailure(0), "");
  EXPECT_EQ(ShownFailure(1), "");
  EXPECT_TRUE(pageView_.notifications.empty());
}
