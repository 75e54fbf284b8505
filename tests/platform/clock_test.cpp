/*
 * Checks that TicksSince survives the 32-bit wrap, where 0xFFFFFF00 plus 0x200 reads 0x100 yet
 * still differs by 0x200, and that SystemClock's Sleep advances its ticks.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

TEST(Clock, TickDifferencesSurviveTheWrap) {
  FakeClock clock(0xFFFFFF00u);
  const uint32_t start = clock.TickCount();
  clock.Sleep(0x200);
  EXPECT_EQ(clock.TickCount(), 0x100u);
  EXPECT_EQ(TicksSince(clock.TickCount(), start), 0x200u);
}

TEST(Clock, SystemClockMovesForward) {
  SystemClock clock;
  const uint32_t start = clock.TickCount();
  clock.Sleep(5);
  EXPECT_GE(TicksSince(clock.TickCount(), start), 5u);
}
