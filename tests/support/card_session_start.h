// A card session started as the window starts one, for page tests that need
// no window: the manager made, the first adapter selected, and a status tick
// that reads what the window's tick reads.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "nic/manager_session.h"
#include "platform/timer_service.h"

inline void SelectFirstAdapter(ManagerSession& session, const std::string& logFolder) {
  session.Open();
  ASSERT_GT(session.CountAdapters(), 0);
  NicInfo info{};
  ASSERT_TRUE(session.DescribeAdapter(0, info));
  session.SelectAdapter(info, "wlanutility", logFolder + "/SuppLog.txt");
}

inline void StartStatusTick(ManagerSession& session, TimerService& timers) {
  timers.SetTimer(kTimerStatus, 1000, [&session] {
    if (!session.IsAdapterUsable()) {
      session.ClearFrames();
      return;
    }
    session.RefreshStatus();
    session.RefreshFrames();
  });
}
