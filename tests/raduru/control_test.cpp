// The control interface and the library's handling of callers' arguments.
#include <dlfcn.h>
#include <gmock/gmock.h>

#include <fstream>

#include "nic/ndis.h"
#include "nic/nic_library.h"
#include "platform/bytes.h"
#include "tests/raduru/library_fixture.h"

using ::testing::HasSubstr;

namespace {

// Reads logged entry index into 8192-byte buffers and copies only InLength and OutLength bytes
// into whichever vectors are given. A failed read is reported through EXPECT, not ASSERT, so the
// caller still gets the request back.
RaduruRequest Request(int index, std::vector<uint8_t>* in = nullptr,
                      std::vector<uint8_t>* out = nullptr) {
  RaduruRequest request{};
  std::vector<uint8_t> inBytes(8192);
  std::vector<uint8_t> outBytes(8192);
  EXPECT_EQ(RaduruControl_GetRequest(index, &request, inBytes.data(), 8192, outBytes.data(), 8192),
            1);
  if (in != nullptr) in->assign(inBytes.begin(), inBytes.begin() + request.InLength);
  if (out != nullptr) out->assign(outBytes.begin(), outBytes.begin() + request.OutLength);
  return request;
}

}  // namespace

TEST_F(LibraryTest, RequestsLogKeepsWhatTheCardWasToldAndAnswered) {
  ASSERT_EQ(SelectFirstAdapter(), 1);
  // Clearing the log makes indexes 0 and 1 exactly this test's two calls, leaving out whatever
  // adapter selection logged.
  RaduruControl_ClearRequests();

  std::vector<uint8_t> ssid(36);
  // The SSID record is a 32-bit length (4, for "corp") followed by a 32-byte text field, 36 bytes
  // in all.
  WriteU32LE(ssid, 0, 4);
  WriteFixedText(ssid, 4, 32, "corp");
  uint32_t bytes = 0;
  uint32_t status = 0;
  WLAN_MacOIDRequest(ndis::OID_802_11_SSID, ssid.data(), 36, &bytes, WLAN_OID_SET, &status);
  // Filled with 0xEE so the logged input can be told apart from the answer written over it.
  std::vector<uint8_t> media(4, 0xEE);
  const int mediaResult = WLAN_MacOIDRequest(ndis::OID_GEN_MEDIA_CONNECT_STATUS, media.data(), 4,
                                             &bytes, WLAN_OID_QUERY, &status);
  ASSERT_EQ(mediaResult, 1);
  ASSERT_EQ(RaduruControl_GetRequestCount(), 2);

  std::vector<uint8_t> in;
  std::vector<uint8_t> out;
  const RaduruRequest set = Request(0, &in, &out);
  EXPECT_EQ(set.Oid, ndis::OID_802_11_SSID);
  EXPECT_EQ(set.Query, 0);
  EXPECT_EQ(set.Length, 36u);
  EXPECT_EQ(in, ssid);
  EXPECT_TRUE(out.empty());

  const RaduruRequest query = Request(1, &in, &out);
  EXPECT_EQ(query.Oid, ndis::OID_GEN_MEDIA_CONNECT_STATUS);
  EXPECT_EQ(query.Query, 1);
  EXPECT_EQ(query.Result, 1);
  EXPECT_EQ(query.Status, WLAN_NDIS_STATUS_SUCCESS);
  EXPECT_EQ(in, std::vector<uint8_t>(4, 0xEE));  // the caller's bytes as they went in
  EXPECT_EQ(out, media);                         // the answer as it came out

  // Index 2 is one past the last entry and -1 is negative; both return 0, even with null buffers.
  RaduruRequest unused{};
  EXPECT_EQ(RaduruControl_GetRequest(2, &unused, nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(RaduruControl_GetRequest(-1, &unused, nullptr, 0, nullptr, 0), 0);
  RaduruControl_ClearRequests();
  EXPECT_EQ(RaduruControl_GetRequestCount(), 0);
}

// After Reset recording is off, so the first query is not kept. RecordRequests(1) keeps the next
// two, and turning it off again stops new entries without clearing the two already kept.
TEST_F(LibraryTest, RequestsAreKeptOnlyWhileAskedFor) {
  RaduruControl_Reset();
  RaduruControl_UseSimulatedTime(1);
  ASSERT_EQ(SelectFirstAdapter(), 1);
  uint32_t bytes = 0;
  uint32_t status = 0;
  std::vector<uint8_t> media(4);
  const auto query = [&] {
    WLAN_MacOIDRequest(ndis::OID_GEN_MEDIA_CONNECT_STATUS, media.data(), 4, &bytes, WLAN_OID_QUERY,
                       &status);
  };
  query();
  EXPECT_EQ(RaduruControl_GetRequestCount(), 0);  // off after a reset
  RaduruControl_RecordRequests(1);
  query();
  query();
  EXPECT_EQ(RaduruControl_GetRequestCount(), 2);
  RaduruControl_RecordRequests(0);
  query();
  EXPECT_EQ(RaduruControl_GetRequestCount(), 2);  // what was kept stays
}

TEST_F(LibraryTest, RequestsLogKeepsTheNewest4096) {
  ASSERT_EQ(SelectFirstAdapter(), 1);
  uint32_t bytes = 0;
  uint32_t status = 0;
  // Sends 4106 queries with OIDs 0x7F000000 + i. The log holds 4096, so the oldest 10 drop out:
  // entry 0 is +10 and entry 4095 is +4105 (10 + 4095).
  for (uint32_t i = 0; i < 4096 + 10; ++i) {
    std::vector<uint8_t> buffer = U32Bytes(i);
    WLAN_MacOIDRequest(0x7F000000u + i, buffer.data(), 4, &bytes, WLAN_OID_QUERY, &status);
  }
  EXPECT_EQ(RaduruControl_GetRequestCount(), 4096);
  EXPECT_EQ(Request(0).Oid, 0x7F000000u + 10);
  EXPECT_EQ(Request(4095).Oid, 0x7F000000u + 4105);
}

TEST_F(LibraryTest, MacOidRequestRefusesBadArgumentsAndReportsStatuses) {
  ASSERT_EQ(SelectFirstAdapter(), 1);
  std::vector<uint8_t> buffer(4);
  uint32_t bytes = 99;
  uint32_t status = 0;

  // A null bytes pointer or a null status pointer makes the call return 0; only these return
  // values are checked for them.
  EXPECT_EQ(WLAN_MacOIDRequest(ndis::OID_GEN_LINK_SPEED, buffer.data(), 4, nullptr, 1, &status), 0);
  EXPECT_EQ(WLAN_MacOIDRequest(ndis::OID_GEN_LINK_SPEED, buffer.data(), 4, &bytes, 1, nullptr), 0);

  // A null buffer returns 0 and sets status to INVALID_DATA.
  EXPECT_EQ(WLAN_MacOIDRequest(ndis::OID_GEN_LINK_SPEED, nullptr, 4, &bytes, 1, &status), 0);
  EXPECT_EQ(status, WLAN_NDIS_STATUS_INVALID_DATA);

  // Unknown OIDs are "not supported", queries and sets alike.
  for (int query : {WLAN_OID_QUERY, WLAN_OID_SET}) {
    // Checked for both directions; the call also reports zero bytes written.
    EXPECT_EQ(WLAN_MacOIDRequest(0x7F123456u, buffer.data(), 4, &bytes, query, &status), 0);
    EXPECT_EQ(status, WLAN_NDIS_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(bytes, 0u);
  }

  // A query into a buffer that is too small reports the length it needs.
  EXPECT_EQ(WLAN_MacOIDRequest(ndis::OID_802_11_SSID, buffer.data(), 4, &bytes, 1, &status), 0);
  // The 4-byte buffer is too short for the SSID record, so the call fails and bytes gives the
  // length needed, kSsidRecordSize.
  EXPECT_EQ(status, WLAN_NDIS_STATUS_BUFFER_TOO_SHORT);
  EXPECT_EQ(bytes, ndis::kSsidRecordSize);
}

// Each call passes one null pointer or bad argument. WLAN_GetNICCount() is one past the last valid
// adapter index, and "\\" is a settings key the library refuses. The two void log calls only have
// to return.
TEST_F(LibraryTest, NullPointersAndBadIndexesAreFailures) {
  ASSERT_EQ(SelectFirstAdapter(), 1);
  NicInfo info{};
  int count = 0;
  const uint8_t* blob = nullptr;
  const std::vector<ProfileFieldDesc> table = FieldTable();
  EXPECT_EQ(WLAN_GetNICInfo(-1, &info), 0);
  EXPECT_EQ(WLAN_GetNICInfo(WLAN_GetNICCount(), &info), 0);
  EXPECT_EQ(WLAN_GetNICInfo(0, nullptr), 0);
  EXPECT_EQ(WLAN_SetSelectedNIC(nullptr, table.data(), kSettingsKey, 0, 4), 0);
  EXPECT_EQ(WLAN_SetSelectedNIC("no such adapter", table.data(), kSettingsKey, 0, 4), 0);
  EXPECT_EQ(WLAN_SetSelectedNIC(adapter_.AdapterName, nullptr, kSettingsKey, 0, 4), 0);
  EXPECT_EQ(WLAN_SetSelectedNIC(adapter_.AdapterName, table.data(), nullptr, 0, 4), 0);
  EXPECT_EQ(WLAN_SetSelectedNIC(adapter_.AdapterName, table.data(), "\\", 0, 4), 0);
  EXPECT_EQ(WLAN_ConfigSupplicant(nullptr), 0);
  EXPECT_EQ(WLAN_ApplyIPSetting(nullptr), 0);
  EXPECT_EQ(WLAN_GetIPInfo(nullptr), 0);
  EXPECT_EQ(WLAN_GetProfileNameList(nullptr, &count), 0);
  EXPECT_EQ(WLAN_GetProfile(nullptr, &blob), 0);
  EXPECT_EQ(WLAN_GetProfile("x", nullptr), 0);
  EXPECT_EQ(WLAN_GetLastAppliedProfile(nullptr), 0);
  EXPECT_EQ(WLAN_SaveProfile(nullptr, 0, 0), 0);
  EXPECT_EQ(WLAN_RemoveProfile(nullptr), 0);
  WLAN_SetSupplicantLog(nullptr, 0);
  WLAN_WriteLog(nullptr);
  EXPECT_EQ(RaduruControl_GetRequest(0, nullptr, nullptr, 0, nullptr, 0), 0);
}

TEST_F(LibraryTest, SimulatedTimeMovesOnlyWhenTold) {
  // Time is a 32-bit counter that wraps: 0xFFFFFF00 + 0x200 = 0x100000100, which is kept as 0x100.
  ASSERT_EQ(RaduruControl_SetTime(0xFFFFFF00u), 1);
  EXPECT_EQ(RaduruControl_GetTime(), 0xFFFFFF00u);
  ASSERT_EQ(RaduruControl_AdvanceTime(0x200), 1);
  EXPECT_EQ(RaduruControl_GetTime(), 0x100u);

  // Once simulated time is off, both AdvanceTime and SetTime return 0.
  RaduruControl_UseSimulatedTime(0);
  EXPECT_EQ(RaduruControl_AdvanceTime(1000), 0);
  EXPECT_EQ(RaduruControl_SetTime(5), 0);
}

TEST_F(LibraryTest, RefusedScenarioNamesTheFileAndKeepsTheCard) {
  const int adapters = WLAN_GetNICCount();
  ASSERT_GT(adapters, 0);
  const std::string path = base_.path() + "/broken.json";
  std::ofstream(path) << "{ not json";

  char error[512] = "untouched";
  // Loading a broken file fails, the error text names the path, and the adapters already present
  // stay.
  EXPECT_EQ(RaduruControl_LoadScenario(path.c_str(), error, sizeof error), 0);
  EXPECT_THAT(std::string(error), HasSubstr(path));
  EXPECT_EQ(WLAN_GetNICCount(), adapters);

  char tiny[8];
  // With an 8-byte buffer the message is cut to 7 characters plus the terminator.
  EXPECT_EQ(RaduruControl_LoadScenario(path.c_str(), tiny, sizeof tiny), 0);
  EXPECT_EQ(std::string(tiny).size(), 7u);
}

TEST_F(LibraryTest, ReloadedScenarioKeepsTheSelection) {
  ASSERT_EQ(SelectFirstAdapter(), 1);
  // A load with a null path and no error buffer succeeds; the selected adapter stays active and
  // still answers queries.
  ASSERT_EQ(RaduruControl_LoadScenario(nullptr, nullptr, 0), 1);
  EXPECT_NE(WLAN_IsCurNICActive(), 0);
  std::vector<uint8_t> media(4);
  uint32_t bytes = 0;
  uint32_t status = 0;
  EXPECT_EQ(WLAN_MacOIDRequest(ndis::OID_GEN_MEDIA_CONNECT_STATUS, media.data(), 4, &bytes,
                               WLAN_OID_QUERY, &status),
            1);
}

// The service starts out running. EnableWZCService switches it off and back on, and
// EnableZeroConfiguration(0) returns 1 and also leaves it not running.
TEST_F(LibraryTest, ZeroConfigurationServiceFollowsTheCallers) {
  EXPECT_EQ(WLAN_GetWZCStatus(), WLAN_WZC_RUNNING);
  WLAN_EnableWZCService(0);
  EXPECT_NE(WLAN_GetWZCStatus(), WLAN_WZC_RUNNING);
  WLAN_EnableWZCService(1);
  EXPECT_EQ(WLAN_GetWZCStatus(), WLAN_WZC_RUNNING);
  EXPECT_EQ(WLAN_EnableZeroConfiguration(0), 1);
  EXPECT_NE(WLAN_GetWZCStatus(), WLAN_WZC_RUNNING);
}

TEST(LibraryExports, TheProgramFindsEveryFunctionInTheBuiltLibrary) {
  const std::string path = std::string(WLAN_BUILD_DIR) + "/" + kNicLibraryFileName;
  // RTLD_NOW resolves every symbol when the library is opened, so an unresolved dependency fails
  // here rather than at first use.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  for (const char* name : {"WLAN_GetNICCount",
                           "WLAN_GetNICInfo",
                           "WLAN_SetSelectedNIC",
                           "WLAN_IsCurNICActive",
                           "WLAN_ReloadNIC",
                           "WLAN_MacOIDRequest",
                           "WLAN_GetWZCStatus",
                           "WLAN_EnableWZCService",
                           "WLAN_EnableZeroConfiguration",
                           "WLAN_GetWPASuppStatus",
                           "WLAN_CreateSupplicant",
                           "WLAN_ReleaseSupplicant",
                           "WLAN_SupplicantEnd",
                           "WLAN_ConfigSupplicant",
                           "WLAN_SetSupplicantLog",
                           "WLAN_ApplyIPSetting",
                           "WLAN_GetIPInfo",
                           "WLAN_WriteLog",
                           "WLAN_GetProfileNameList",
                           "WLAN_GetProfile",
                           "WLAN_GetLastAppliedProfile",
                           "WLAN_SaveProfile",
                           "WLAN_RemoveProfile",
                           "RaduruControl_LoadScenario",
                           "RaduruControl_UseSimulatedTime",
                           "RaduruControl_AdvanceTime",
                           "RaduruControl_SetTime",
                           "RaduruControl_GetTime",
                           "RaduruControl_TriggerEvent",
                           "RaduruControl_RecordRequests",
                           "RaduruControl_GetRequestCount",
                           "RaduruControl_GetRequest",
                           "RaduruControl_ClearRequests",
                           "RaduruControl_SetDeviceChangeCallback",
                           "RaduruControl_Reset"})
    EXPECT_NE(dlsym(handle, name), nullptr) << name;
  // The handle is closed before LoadNicLibrary opens the same file again and must also accept it.
  dlclose(handle);

  std::string error;
  EXPECT_NE(LoadNicLibrary(path, &error), nullptr) << error;
}

TEST_F(LibraryTest, TimelineEventsRunWhenTriggeredOrDueAndReachTheLog) {
  const std::string path = base_.path() + "/timeline.json";
  // One adapter leaves at 3600000 ms and returns at 3660000 ms.
  std::ofstream(path) << R"({
    "adapters": [{"kind": 6, "adapterName": "{0F0E0D0C-0000-4000-8000-000000000002}",
                  "mac": "02:00:00:00:00:02", "driverKey": "SYSTEM\\Class\\0002",
                  "channelReport": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]}],
    "networks": [{"bssid": "00:11:22:33:44:66", "ssid": "Lobby", "channel": 1}],
    "timeline": [{"atMs": 3600000, "event": "adapterOut"},
                 {"atMs": 3660000, "event": "adapterIn"}]
  })";
  char error[512] = "";
  ASSERT_EQ(RaduruControl_LoadScenario(path.c_str(), error, sizeof error), 1) << error;
  ASSERT_EQ(SelectFirstAdapter(), 1);
  int deviceChanges = 0;
  // The callback receives the pointer passed as the second argument, here the local counter.
  RaduruControl_SetDeviceChangeCallback([](void* count) { ++*static_cast<int*>(count); },
                                        &deviceChanges);

  // Triggering entry 0 runs the removal ahead of its time: the callback counts 1 and the selected
  // adapter is inactive. Index 2 is past the two entries and returns 0.
  EXPECT_EQ(RaduruControl_TriggerEvent(0), 1);
  EXPECT_EQ(deviceChanges, 1);
  EXPECT_EQ(WLAN_IsCurNICActive(), 0);
  EXPECT_EQ(RaduruControl_TriggerEvent(2), 0);

  // The second entry comes due with simulated time.
  EXPECT_EQ(WLAN_GetNICCount(), 0);
  // Advancing to 3660000 ms brings the arrival due, and the adapter returns. The removal, already
  // run, is not run again, so the count goes only from 1 to 2.
  ASSERT_EQ(RaduruControl_AdvanceTime(3660000), 1);
  EXPECT_EQ(WLAN_GetNICCount(), 1);
  EXPECT_EQ(deviceChanges, 2);
  // Unregistered before deviceChanges goes out of scope.
  RaduruControl_SetDeviceChangeCallback(nullptr, nullptr);

  const std::string log = ReadFile(base_.path() + "/logs/raduru.log");
  EXPECT_THAT(log, HasSubstr("Adapter removed: "));
  EXPECT_THAT(log, HasSubstr("Adapter arrived: "));
}

TEST_F(LibraryTest, ScenarioComesFromTheEnvironmentOnFirstUse) {
  struct ScenarioVariable {
    // Sets RADURU_SCENARIO for the object's scope; the destructor unsets it so later tests do not
    // load this file.
    explicit ScenarioVariable(const std::string& path) {
      setenv("RADURU_SCENARIO", path.c_str(), 1);
    }
    ~ScenarioVariable() { unsetenv("RADURU_SCENARIO"); }
  };
  const std::string good = base_.path() + "/one.json";
  std::ofstream(good) << R"({
    "adapters": [{"kind": 6, "adapterName": "{0F0E0D0C-0000-4000-8000-000000000003}",
                  "mac": "02:00:00:00:00:03", "driverKey": "SYSTEM\\Class\\0003"}],
    "networks": []
  })";
  {
    ScenarioVariable variable(good);
    // Reset makes the library read the variable on its next use, which here is the GetNICInfo
    // call.
    RaduruControl_Reset();
    NicInfo info{};
    ASSERT_EQ(WLAN_GetNICInfo(0, &info), 1);
    EXPECT_STREQ(info.AdapterName, "{0F0E0D0C-0000-4000-8000-000000000003}");
  }
  {
    // A scenario that does not load leaves the library without a card, says
    // why in its log, and is not read again on every call.
    const std::string missing = base_.path() + "/missing.json";
    ScenarioVariable variable(missing);
    RaduruControl_Reset();
    // With no card, every call fails; the OID request reports ADAPTER_NOT_READY.
    EXPECT_EQ(WLAN_GetNICCount(), 0);
    EXPECT_EQ(WLAN_IsCurNICActive(), 0);
    std::vector<uint8_t> buffer(4);
    uint32_t bytes = 0;
    uint32_t status = 0;
    EXPECT_EQ(WLAN_MacOIDRequest(ndis::OID_GEN_LINK_SPEED, buffer.data(), 4, &bytes, WLAN_OID_QUERY,
                                 &status),
              0);
    EXPECT_EQ(status, WLAN_NDIS_STATUS_ADAPTER_NOT_READY);
    const std::string log = ReadFile(base_.path() + "/logs/raduru.log");
    EXPECT_THAT(log, HasSubstr("Scenario not loaded: " + missing));
    // Three calls were made, but find equal to rfind shows the failure message was written only
    // once.
    EXPECT_EQ(log.find("Scenario not loaded"), log.rfind("Scenario not loaded"));
  }
}
