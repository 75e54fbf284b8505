// The "About" page: driver, program and library versions, the card's MAC
// address, and two meters of the running signal and link means, fed every
// status tick whether the page shows or not.
#pragma once

#include <QLabel>
#include <QWidget>

#include "controls/history_graph.h"
#include "pages/model/about_page.h"
#include "pages/page_services.h"

class CPageAbout final : public QWidget {
  Q_OBJECT

 public:
  explicit CPageAbout(const PageServices& services, QWidget* parent = nullptr);

  void RefreshAdapterFields();
  void SampleMeters();
  const AboutPageModel& model() const { return model_; }

 private:
  QLabel* AddField(QWidget* frame, const char* id, const char* labelId, const char* label, int y);
  void ShowTexts();

  CardSession& card_;
  AboutPageModel model_;
  HistoryGraph* signalMeter_;
  HistoryGraph* linkMeter_;
  QLabel* macAddress_;
  QLabel* driverDate_;
  QLabel* driverVersion_;
  QLabel* libraryVersion_;
  QLabel* utilityVersion_;
  QLabel* utilityDate_;
};
