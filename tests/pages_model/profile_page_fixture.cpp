/*
 * Test helpers that drive the Profile page model over a scripted card session. SetUp plugs in a
 * card that reports itself disconnected. OpenPage then selects the adapter, starts the status
 * tick, registers the fixture as session listener and starts the page. Profiles and active lists
 * are written straight to the library and settings store, and JoinedSsids reads back which
 * networks the card was told to join.
 */
#include "tests/pages_model/profile_page_fixture.h"

#include <algorithm>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "security/psk.h"
#include "tests/support/card_session_start.h"

void ProfilePageTest::SetUp() {
  PlugIn();
  AnswerDisconnected();
}

void ProfilePageTest::OpenPage() {
  SelectFirstAdapter(session_, home_.path());
  StartStatusTick(session_, timers_);
  // The fixture must be the listener so that ProfileStored forwards each saved profile to the
  // page's row.
  session_.SetListener(this);
  page_ = std::make_unique<ProfilePageModel>(session_, pageView_, timers_,
                                             ActiveListStore(SettingsStore("wlanutility")));
  page_->Start();
}

Profile ProfilePageTest::StoreProfile(const std::string& name, const std::string& ssid,
                                      bool infrastructure, bool preSharedKey) {
  Profile profile;
  session_.ResetToDefaultProfile(profile);
  profile.ProfileName = name;
  profile.SSID = ssid;
  // NetworkType 1 means infrastructure and 0 means ad hoc.
  profile.NetworkType = infrastructure ? 1 : 0;
  if (preSharedKey) StorePreSharedKey(profile, "staple-battery-2005", true);
  session_.manager()->SaveProfile(profile, CUINICManager::ApplyLog::kNone,
                                  CUINICManager::LastApplied::kLeave);
  return profile;
}

void ProfilePageTest::StoreActiveList(const std::vector<std::string>& names) {
  // Save and Load use the same section name, so StoredActiveList reads back exactly what this
  // writes.
  ASSERT_TRUE(ActiveListStore(SettingsStore("wlanutility")).Save("[7] Virtual wlan0", names));
}

std::vector<std::string> ProfilePageTest::StoredActiveList() const {
  return ActiveListStore(SettingsStore("wlanutility")).Load("[7] Virtual wlan0");
}

std::vector<std::string> ProfilePageTest::JoinedSsids() const {
  std::vector<std::string> ssids;
  for (const OidRequest& request : library_.requests) {
    // Only SSID sets count; queries are skipped.
    if (request.oid != ndis::OID_802_11_SSID || request.query) continue;
    // The first four bytes hold the length, little-endian and capped at kSsidMaxLength. For
    // example, length 6 takes "office" from bytes 4 to 10, and length 0 yields "".
    const uint32_t length = std::min(ReadU32LE(request.bytes, 0), ndis::kSsidMaxLength);
    ssids.emplace_back(request.bytes.begin() + 4, request.bytes.begin() + 4 + length);
  }
  return ssids;
}

void ProfilePageTest::MarkLastApplied(const std::string& name) {
  // at() throws if `name` was never stored.
  library_.lastApplied = library_.profiles.at(name);
}

void ProfilePageTest::SelectProfile(const std::string& name) {
  const auto& rows = page_->profileRows();
  const auto found = std::find_if(rows.begin(), rows.end(),
                                  [&](const ProfileRow& row) { return row.name == name; });
  // A failed ASSERT returns only from this helper, so the test goes on without a selection.
  ASSERT_NE(found, rows.end()) << name;
  page_->SetProfileSelection(static_cast<int>(found - rows.begin()));
}

std::vector<std::string> ProfilePageTest::NamesOf(const std::vector<ActiveEntry>& entries) {
  std::vector<std::string> names;
  for (const ActiveEntry& entry : entries) names.push_back(entry.name);
  return names;
}

std::vector<std::string> ProfilePageTest::NamesOf(const std::vector<ProfileRow>& rows) {
  std::vector<std::string> names;
  for (const ProfileRow& row : rows) names.push_back(row.name);
  return names;
}
