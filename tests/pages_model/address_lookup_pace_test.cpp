/*
 * Checks AddressLookupPace, which decides on each page refresh whether the address is looked up
 * again or the shown one is kept. Lookups turns a sequence of refreshes into a pattern string, one
 * character per refresh. An empty association means disconnected and calls Restart. Any other
 * value asks Due, so every pattern follows exactly the order of the calls. A lookup is due on
 * joining, on a change of association, after a restart, and then on every fifth refresh.
 */
#include "pages/model/address_lookup_pace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One refresh per association ("" while not connected); "L" where the page
// looks the address up, "." where it keeps the one shown, "-" disconnected.
std::string Lookups(const std::vector<std::string>& refreshes) {
  // A fresh pace per sequence, so no case depends on another.
  AddressLookupPace pace;
  std::string pattern;
  for (const std::string& association : refreshes) {
    // Restart makes the next Due return true even for the same association, as the "L.-L." case
    // shows.
    if (association.empty()) {
      pace.Restart();
      pattern += '-';
    } else {
      // Due both answers and advances the count: with eleven refreshes of "A" it is true at
      // refreshes 1, 6 and 11, giving "L....L....L".
      pattern += pace.Due(association) ? 'L' : '.';
    }
  }
  return pattern;
}

TEST(AddressLookupPace, LooksUpOnJoiningAndThenEveryFifthTick) {
  const struct {
    const char* name;
    std::vector<std::string> refreshes;
    const char* lookups;
  } cases[] = {
      {"one network", {"A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A"}, "L....L....L"},
      {"another network", {"A", "A", "B", "B"}, "L.L."},
      {"the same network after a drop", {"A", "A", "", "A", "A"}, "L.-L."},
  };
  // The case name is streamed into any failure message to tell the rows apart.
  for (const auto& c : cases) EXPECT_EQ(Lookups(c.refreshes), c.lookups) << c.name;
}

// Two Due calls in a row differ, so a check that calls Due also uses up that refresh.
TEST(AddressLookupPace, LooksUpAtOnceAfterARestart) {
  AddressLookupPace pace;
  ASSERT_TRUE(pace.Due("A"));
  ASSERT_FALSE(pace.Due("A"));
  pace.Restart();
  EXPECT_TRUE(pace.Due("A"));
  EXPECT_FALSE(pace.Due("A"));
}

}  // namespace
