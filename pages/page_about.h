// The "About" page: driver, program and library versions, the card's MAC
// address, and two meters of the running signal and link means, fed every
// status tick whether the page shows or not. The link's history is recorded
// with them: the meters' tooltips show its samples, and their context menu
// exports it as CSV, written off the window's thread.
#pragma once

#include <QLabel>
#include <QWidget>
#include <thread>

#include "controls/history_graph.h"
#include "pages/model/about_page.h"
#include "pages/model/link_recorder.h"
#include "pages/page_services.h"

class CPageAbout final : public QWidget {
  Q_OBJECT

 public:
  explicit CPageAbout(const PageServices& services, QWidget* parent = nullptr);
  ~CPageAbout() override;

  void RefreshAdapterFields();
  void SampleMeters();
  const AboutPageModel& model() const { return model_; }
  const LinkRecorder& recorder() const { return recorder_; }

 private:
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
  QLabel* macAddress_;
  QLabel* driverDate_;
  QLabel* driverVersion_;
  QLabel* libraryVersion_;
  QLabel* utilityVersion_;
  QLabel* utilityDate_;
};
