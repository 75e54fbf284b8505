#include "platform/lazy_library.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(LazyLibrary, ResolvesAFunctionOfALibraryLoadedOnRequest) {
  using Cosine = double (*)(double);
  const auto cosine = reinterpret_cast<Cosine>(LazySymbol("libm.so.6", "cos"));
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

// A broken installation ends the action with a line naming what is missing,
// never with a jump to nowhere.
TEST(LazyLibrary, AMissingLibraryOrFunctionEndsTheProgramNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* file;
    const char* symbol;
  } cases[] = {{"libno-such-library.so.0", "cos"}, {"libm.so.6", "no_such_function"}};
  for (const auto& missing : cases) {
    SCOPED_TRACE(missing.file);
    EXPECT_EXIT(LazySymbol(missing.file, missing.symbol), testing::ExitedWithCode(127),
                std::string("cannot find ") + missing.symbol + " in " + missing.file);
  }
}

}  // namespace
