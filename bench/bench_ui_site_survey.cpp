// The Site Survey page end to end over the adapter library: 150 networks in
// the air, one "Scan" (the card's list read and merged, every entry turned
// into a row on screen), then one sort by the CH column. The 2.4 s the page
// waits for the card pass in simulated time and are not measured.
// Target: < 15 ms in a release build.
#include <benchmark/benchmark.h>

#include <QHeaderView>
#include <QPushButton>
#include <string>

#include "app/main_dlg.h"
#include "controls/model/list_sort_rules.h"
#include "controls/sortable_list_view.h"
#include "pages/model/site_survey_page_model.h"
#include "pages/page_site_survey.h"
#include "raduru/raduru_control.h"
#include "resources/control_ids.h"
#include "tests/support/crowded_scenario.h"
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

void BM_SiteSurveyScanFillAndChannelSort(benchmark::State& state) {
  TempBaseFolder home;
  RaduruControl_Reset();
  RaduruControl_UseSimulatedTime(1);
  const std::string error = LoadScenarioText(home.path(), CrowdedScenarioText(kNetworks));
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
