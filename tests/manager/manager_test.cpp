/*
 * Checks the manager's own handling over the scripted library. Covered are the log line it writes
 * before each count or reload call, which adapter texts it keeps, and what it hands the library
 * when an adapter is selected. Selecting another kind is shown to leave every later call inert.
 * Also covered are the ACS service start, the static property cache, the disassociate request, the
 * supplicant release on destruction, the Mode4x flag read from the driver key, and which driver
 * key radio parameters use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "nic/ndis.h"
#include "platform/registry_store.h"
#include "tests/manager/manager_fixture.h"

TEST_F(ManagerTest, CountIsLoggedThenAskedFromTheLibrary) {
  library_.nicCount = 3;
  EXPECT_EQ(manager_->GetNICCount(), 3);
  ASSERT_EQ(library_.calls.size(), 2u);
  // Each library call is preceded by its own log line, so one call makes two entries.
  EXPECT_EQ(library_.calls[0], "WriteLog Call GetNICCount *******from CUINICManager*************");
  EXPECT_EQ(library_.calls[1], "GetNICCount");

  manager_->ReloadNIC();
  EXPECT_EQ(library_.calls[2],
            "WriteLog Call WLAN_ReloadNIC *******from CUINICManager*************");
  EXPECT_EQ(library_.calls[3], "ReloadNIC");
}

TEST_F(ManagerTest, NicInfoTextsAreKeptOnlyFromAFilledRecord) {
  library_.nics = {MakeNicInfo(6, "wlan0", kDriverKey)};
  NicInfo info{};
  ASSERT_NE(manager_->GetNICInfo(0, info), 0);
  EXPECT_EQ(manager_->DriverKey(), kDriverKey);
  EXPECT_EQ(manager_->AdapterName(), "wlan0");
  EXPECT_EQ(manager_->DriverVersion(), "3.1.0.7");
  EXPECT_EQ(manager_->DriverDate(), "12-1-2005");

  // Index 5 is past the one scripted adapter, so the call returns 0 and the texts from the filled
  // record remain.
  EXPECT_EQ(manager_->GetNICInfo(5, info), 0);
  EXPECT_EQ(manager_->AdapterName(), "wlan0");
}

TEST_F(ManagerTest, SelectionHandsTheFieldTableAndKeyPathToTheLibrary) {
  // Select returns whatever the library's SetSelectedNIC answered, here 7.
  library_.setSelectedResult = 7;
  library_.spareRowsToRead = 9;
  EXPECT_EQ(Select(6), 7);
  EXPECT_NE(manager_->GetAdapter(), nullptr);
  EXPECT_EQ(manager_->AdapterKind(), 6);
  EXPECT_TRUE(Called(std::string("SetSelectedNIC wlan0 ") + kKeyPath + " 0 4"));

  // 73 rows and the closing row: zero name, size 0, type 1.
  ASSERT_EQ(library_.selectedTable.size(), 74u);
  EXPECT_EQ(FromFixed(library_.selectedTable[0].Name), "ProfileName");
  EXPECT_EQ(FromFixed(library_.selectedTable[72].Name), "WEPPassphrase");
  EXPECT_EQ(library_.selectedTable[73].Size, 0u);
  EXPECT_EQ(library_.selectedTable[73].Type, 1u);
  // The table has ten rows beyond the 73: the closing row and nine zero rows
  // (the sanitizer build catches less room).
  ASSERT_EQ(library_.selectedSpareRows.size(), 9u);
  for (const ProfileFieldDesc& row : library_.selectedSpareRows) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&row);
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof row, [](uint8_t b) { return b == 0; }));
  }
  // The adapter object got the driver version the library described, and
  // reports it as its own.
  StaticProperty capabilities;
  manager_->RefreshStaticProperty(capabilities);
  EXPECT_EQ(FromFixed(capabilities.version), "3.1.0.7");
}

TEST_F(ManagerTest, AnAdapterOfAnotherKindLeavesNoAdapterObject) {
  ASSERT_NE(Select(6), 0);
  library_.calls.clear();

  // Selecting kind 3 drops the adapter object kept from kind 6 and skips the library's selection
  // call.
  EXPECT_EQ(Select(3), 0);
  EXPECT_EQ(manager_->GetAdapter(), nullptr);
  EXPECT_FALSE(Called(std::string("SetSelectedNIC wlan0 ") + kKeyPath + " 0 4"));

  Profile profile;
  DynamicProperty status;
  StaticProperty capabilities;
  EXPECT_FALSE(manager_->GetProfile("Home", profile));
  EXPECT_FALSE(manager_->GetLastAppliedProfile(profile));
  EXPECT_EQ(manager_->SaveProfile(profile, CUINICManager::ApplyLog::kNone,
                                  CUINICManager::LastApplied::kLeave),
            0);
  // Ten seconds on, so the time gate cannot be why ApplyConnection refuses.
  clock_.Advance(10000);
  EXPECT_EQ(manager_->ApplyConnection(profile), 0);
  EXPECT_EQ(manager_->RefreshDynamicProperty(status), 0);
  EXPECT_EQ(manager_->RefreshStaticProperty(capabilities), 0);
  manager_->CreateSupplicant();
  manager_->ReleaseSupplicant();
  manager_->Disassociate();
  // None of the inert calls changed the profile, sent a request or reached the supplicant.
  EXPECT_EQ(profile, Profile{});
  EXPECT_TRUE(library_.requests.empty());
  EXPECT_FALSE(Called("CreateSupplicant"));
  EXPECT_FALSE(Called("ReleaseSupplicant"));
}

TEST_F(ManagerTest, AcsServiceStartsOnlyForKindFourWhenWzcIsStopped) {
  struct Case {
    uint32_t kind;
    int flag;
    bool startsAcs;
  };
  // Only kind 4 with the flag at 0 starts ACS; kind 4 with 1 and kind 6 with 0 do not.
  for (const Case& c : {Case{4, 0, true}, Case{4, 1, false}, Case{6, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flag " << c.flag);
    servicesStarted_.clear();
    library_.calls.clear();
    Select(c.kind);
    manager_->EnableWZCService(c.flag);
    EXPECT_EQ(servicesStarted_,
              c.startsAcs ? std::vector<std::string>{"ACS"} : std::vector<std::string>{});
    // The service's failure does not keep the library from being told.
    EXPECT_EQ(library_.calls.back(), "EnableWZCService " + std::to_string(c.flag));
  }
}

TEST_F(ManagerTest, StaticPropertiesCarryTheDriverTextsAndBecomeTheCache) {
  Select(6);
  StaticProperty record;
  EXPECT_EQ(manager_->RefreshStaticProperty(record), 1);
  EXPECT_EQ(FromFixed(record.driverDate), "12-1-2005");
  EXPECT_EQ(FromFixed(record.driverVersion), "3.1.0.7");
  // The filled record also becomes the manager's cache.
  EXPECT_EQ(FromFixed(manager_->StaticCache().driverDate), "12-1-2005");
}

TEST_F(ManagerTest, DisassociateIsAFourByteSet) {
  Select(6);
  library_.requests.clear();
  manager_->Disassociate();
  ASSERT_EQ(library_.requests.size(), 1u);
  EXPECT_EQ(library_.requests[0].oid, ndis::OID_802_11_DISASSOCIATE);
  EXPECT_FALSE(library_.requests[0].query);
  // The disassociate is a single 4-byte set with no query before it.
  EXPECT_EQ(library_.requests[0].length, 4u);
}

TEST_F(ManagerTest, DestructionReleasesTheSupplicantOnlyWithAnAdapter) {
  manager_.reset();
  EXPECT_FALSE(Called("ReleaseSupplicant"));

  // SetUp builds a fresh manager. The first one never selected an adapter, so its destruction
  // released nothing.
  SetUp();
  Select(6);
  manager_.reset();
  EXPECT_TRUE(Called("ReleaseSupplicant"));
}

TEST_F(ManagerTest, Mode4xIsSetOnlyByTheTextOneUnderTheDriverKey) {
  struct Case {
    const char* name;
    std::optional<RegistryValue> value;  // nullopt: the key has no Mode4x value
    bool flag;
  };
  auto text = [](const std::string& t) {
    return RegistryValue{REG_SZ, std::vector<uint8_t>(t.begin(), t.end())};
  };
  // Only a text value of exactly "1" sets the flag; a longer text, a leading space or a number 1
  // all leave it false. Each case deletes and recreates the key, so no earlier value remains.
  const Case cases[] = {
      {"missing", std::nullopt, false},
      {"one", text("1"), true},
      {"zero", text("0"), false},
      {"eleven", text("11"), false},
      {"spaced", text(" 1"), false},
      {"number one", RegistryValue{REG_DWORD, {1, 0, 0, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = RegistryStore::Open(HKEY_LOCAL_MACHINE);
    ASSERT_NE(store, nullptr);
    store->DeleteKey(kDriverKey);
    ASSERT_TRUE(store->CreateKey(kDriverKey));
    if (c.value) store->SetValue(kDriverKey, "Mode4x", c.value->type, c.value->data);
    Select(6);
    EXPECT_EQ(manager_->Mode4x(), c.flag);
  }

  // No driver key at all.
  RegistryStore::Open(HKEY_LOCAL_MACHINE)->DeleteKey(kDriverKey);
  Select(6);
  EXPECT_FALSE(manager_->Mode4x());
}

TEST_F(ManagerTest, RadioParametersGoToTheSelectedAdaptersDriverKey) {
  // There is no driver key before any selection.
  EXPECT_EQ(manager_->SelectedDriverKey(), std::nullopt);
  Select(6);
  // Rebuilding the adapter list reads every adapter's NicInfo afterwards.
  library_.nics.push_back(MakeNicInfo(6, "wlan1", "SYSTEM\\Class\\0009"));
  NicInfo other{};
  // Reading another adapter's NicInfo afterwards does not replace the selected adapter's key.
  manager_->GetNICInfo(1, other);
  EXPECT_EQ(manager_->SelectedDriverKey(), std::string(kDriverKey));
}
