// The "About" page: driver, program and library versions, the card's MAC
// address, and two meters of the running signal and link means, fed every
// status tick whether the page shows or not. The link's history is recorded
// with them: the meters' tooltips show its samples, and their context menu
// exports it as CSV, written off the window's thread. The meters are made at
// once, to keep every sample; the texts' controls late (LateBuiltPage).
#pragma once

#include <QLabel>
#include <thread>

#include "controls/history_graph.h"
#include "pages/late_built_page.h"
#include "pages/model/about_page.h"
#include "pages/model/link_recorder.h"
#include "pages/page_services.h"

class CPageAbout final : public LateBuiltPage {
  Q_OBJECT

 public:
  explicit CPageAbout(const PageServices& services, QWidget* parent = nullptr);
  ~CPageAbout() override;

  void RefreshAdapterFields();
  void SampleMeters();
  const AboutPageModel& model() const { return model_; }
  const LinkRecorder& recorder() const { return recorder_; }

 private:
  void BuildControls() override;
  QLabel* AddField(QWidget* frame, const char* id, const char* labelId, const char* label, int y);
  void ShowTexts();
  // The meters' context menu: Export...
  void ShowGraphMenu(const QPoint& globalPosition);
  void ExportHistory();
  void ReportExport(const QString& text);

  CardSession& card_;
  AboutPageModel model_;
  LinkRecorder recorder_;
  std::thread exporter_;  // the last export's writer
  bool exporting_ = false;
  HistoryGraph* signalMeter_;
  HistoryGraph* linkMeter_;
  QLabel* macAddress_ = nullptr;
  QLabel* driverDate_ = nullptr;
  QLabel* driverVersion_ = nullptr;
  QLabel* libraryVersion_ = nullptr;
  QLabel* utilityVersion_ = nullptr;
  QLabel* utilityDate_ = nullptr;
};
