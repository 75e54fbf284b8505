// The Site Survey page end to end over the adapter library: 150 networks in
// the air, one "Scan" (the card's list read and merged, every entry turned
// into a row on screen), then one sort by the CH column. The 2.4 s the page
// waits for the card pass in simulated time and are not measured.
// Target: < 15 ms in a release build.
#include <benchmark/benchmark.h>

#include <QHeaderView>
#include <QPushButton>
#include <cstdio>
#include <string>

#include "app/main_dlg.h"
#include "controls/model/list_sort_rules.h"
#include "controls/sortable_list_view.h"
#include "pages/model/site_survey_page_model.h"
#include "pages/page_site_survey.h"
#include "raduru/raduru_control.h"
#include "resources/control_ids.h"
#include "tests/support/exported_library.h"
#include "tests/support/library_scenario.h"
#include "tests/support/manual_timers.h"
#include "tests/support/recording_shell.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kNetworks = 150;
// Long enough for the adapter to read the card's list again on every scan,
// and a whole number of seconds per round with the scan, so no status tick
// falls into the measured part.
constexpr uint32_t kBetweenScans = 5600;

std::string Scenario() {
  std::string networks;
  for (int i = 0; i < kNetworks; ++i) {
    char network[512];
    const char* security =
        i % 3 == 0 ? ""
        : i % 3 == 1
            ? R"(, "rsn": {"group": "ccmp", "pairwise": ["ccmp"], "keyManagement": ["psk"]}, "psk": "staple-battery-2005")"
            : R"(, "wep": {"key": "1A2B3C4D5E"})";
    std::snprintf(network, sizeof network,
                  R"(%s{"bssid": "00:1A:2B:3C:%02X:%02X", "ssid": "Network %d", "channel": %d,)"
                  R"( "signalDbm": %d%s%s})",
                  i == 0 ? "" : ",", i >> 8, i & 0xFF, i * 7919 % kNetworks, 1 + i % 11,
                  -40 - i % 45, i % 2 == 0 ? R"(, "rates": [130, 132, 139, 150])" : "", security);
    networks += network;
  }
  return R"({"adapters": [{"kind": 6, "adapterName": "{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}",
             "displayName": "Virtual Card", "driverKey": "SYSTEM\\Class\\0007",
             "mac": "02:4A:56:00:10:01"}], "networks": [)" +
         networks + "]}";
}

void BM_SiteSurveyScanFillAndChannelSort(benchmark::State& state) {
  TempBaseFolder home;
  RaduruControl_Reset();
  RaduruControl_UseSimulatedTime(1);
  const std::string error = LoadScenarioText(home.path(), Scenario());
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  ExportedNicLibrary library;
  FakeClock clock(5000000);
  ManualTimerService timers(clock);
  timers.onStep = [last = clock.TickCount()](uint32_t now) mutable {
    RaduruControl_AdvanceTime(now - last);
    last = now;
  };
  RecordingShell shell;
  const MainDlgEnvironment environment = QuietWindowEnvironment("/opt/wlan/wlanutility");
  CMainDlg window(CMainDlg::Services{library, clock, timers, shell, environment, [] {}});
  window.show();
  window.sheet().setCurrentWidget(&window.siteSurveyPage());
  auto* list =
      window.findChild<SortableListView*>(QString::fromLatin1(ids::site_survey_page::kList));
  auto* scan = window.findChild<QPushButton*>(QString::fromLatin1(ids::site_survey_page::kScan));
  timers.Advance(kBetweenScans);

  for (auto _ : state) {
    state.PauseTiming();
    timers.Advance(kBetweenScans);
    scan->click();
    // Up to the last progress step: the fill is what remains.
    timers.Advance(kScanWait + (kScanProgressSteps - 1) * kScanProgressStepWait);
    state.ResumeTiming();
    timers.Advance(kScanProgressStepWait);
    emit list->horizontalHeader()->sectionClicked(kChannelColumn);
    list->repaint();
  }
  if (list->rowCount() != kNetworks) state.SkipWithError("not every network was listed");
  RaduruControl_Reset();
}
BENCHMARK(BM_SiteSurveyScanFillAndChannelSort)->Unit(benchmark::kMillisecond);

}  // namespace
