/*
 * Tests for sorting a packed Windows version word into OS classes, for parsing version text from
 * an environment variable, and for how GetOsVersionClass caches its result.
 * SetVersionSourceForTesting installs the source that GetOsVersionClass asks, and passing nullptr
 * falls back to the environment-based source. The fixture resets both the source and the variable
 * after each test. A known class is cached after the first ask, while OS_UNKNOWN is asked for
 * again on every call.
 */
#include "platform/os_version.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Counts how often it is asked, to show caching. word is public so a test can change the answer
// between calls.
class CountingVersionSource : public VersionSource {
 public:
  explicit CountingVersionSource(uint32_t word) : word(word) {}
  uint32_t VersionWord() override {
    ++asked;
    return word;
  }
  uint32_t word;
  int asked = 0;
};

class OsVersionTest : public testing::Test {
 protected:
  void TearDown() override {
    SetVersionSourceForTesting(nullptr);
    unsetenv(kWindowsVersionVariable);
  }
};

TEST(OsVersionClassify, VersionTable) {
  struct Case {
    const char* release;
    uint8_t major, minor;
    bool nt;
    OsVersionClass expected;
  };
  // Version 5.2 (2003) is grouped with XP, and NT 4 with any minor version. 95, Vista, 5.3, a
  // non-NT 5.0 and NT 3.51 all fall outside the classes.
  const Case cases[] = {
      {"2000", 5, 0, true, OS_WIN2000},    {"XP", 5, 1, true, OS_WINXP},
      {"2003", 5, 2, true, OS_WINXP},      {"NT 4.0", 4, 0, true, OS_WINNT4},
      {"NT 4.x", 4, 10, true, OS_WINNT4},  {"98", 4, 10, false, OS_WIN98},
      {"ME", 4, 90, false, OS_WINME},      {"95", 4, 0, false, OS_UNKNOWN},
      {"Vista", 6, 0, true, OS_UNKNOWN},   {"5.3", 5, 3, true, OS_UNKNOWN},
      {"9x 5.0", 5, 0, false, OS_UNKNOWN}, {"NT 3.51", 3, 51, true, OS_UNKNOWN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyVersionWord(MakeVersionWord(c.major, c.minor, c.nt)), c.expected)
        << c.release;
  // Build numbers in the high word do not disturb the class.
  EXPECT_EQ(ClassifyVersionWord(MakeVersionWord(5, 1, true) | (2600u << 16)), OS_WINXP);
}

TEST(OsVersionParse, Syntax) {
  // A missing suffix means NT, and suffixes match in either case. Each number must fit a byte: 255
  // is accepted and 256 refused.
  EXPECT_EQ(ParseWindowsVersion("5.1"), MakeVersionWord(5, 1, true));
  EXPECT_EQ(ParseWindowsVersion("4.0-nt"), MakeVersionWord(4, 0, true));
  EXPECT_EQ(ParseWindowsVersion("4.10-9x"), MakeVersionWord(4, 10, false));
  EXPECT_EQ(ParseWindowsVersion("4.90-9X"), MakeVersionWord(4, 90, false));
  EXPECT_EQ(ParseWindowsVersion("255.255-NT"), MakeVersionWord(255, 255, true));
  for (const char* bad : {"", "5", "5.", ".1", "5.1-xp", "5.1-", "256.0", "5.1.2", "a.b", " 5.1",
                          "+5.1", "5.-1", "-9x", "5.1-9x-nt"})
    EXPECT_EQ(ParseWindowsVersion(bad), std::nullopt) << '"' << bad << '"';
}

TEST_F(OsVersionTest, KnownClassIsCachedAndNotAskedAgain) {
  auto source = std::make_shared<CountingVersionSource>(MakeVersionWord(5, 0, true));
  SetVersionSourceForTesting(source);
  // The first call asks the source and caches OS_WIN2000; after the word changes, the second call
  // still answers from the cache, so asked stays 1.
  EXPECT_EQ(GetOsVersionClass(), OS_WIN2000);
  source->word = MakeVersionWord(6, 0, true);
  EXPECT_EQ(GetOsVersionClass(), OS_WIN2000);
  EXPECT_EQ(source->asked, 1);
}

TEST_F(OsVersionTest, UnknownVersionIsAskedEveryTimeAndNeverCached) {
  auto source = std::make_shared<CountingVersionSource>(MakeVersionWord(4, 0, false));
  SetVersionSourceForTesting(source);
  // OS_UNKNOWN is not cached, so each call asks again. Once the word becomes ME, the third ask
  // classifies it.
  EXPECT_EQ(GetOsVersionClass(), OS_UNKNOWN);
  EXPECT_EQ(GetOsVersionClass(), OS_UNKNOWN);
  EXPECT_EQ(source->asked, 2);
  source->word = MakeVersionWord(4, 90, false);
  EXPECT_EQ(GetOsVersionClass(), OS_WINME);
  EXPECT_EQ(source->asked, 3);
}

TEST_F(OsVersionTest, EnvironmentChoosesTheEmulatedRelease) {
  // With no source installed, the environment variable decides.
  SetVersionSourceForTesting(nullptr);
  setenv(kWindowsVersionVariable, "4.10-9x", 1);
  EXPECT_EQ(GetOsVersionClass(), OS_WIN98);

  // Resetting again drops the cached OS_WIN98, so the next call reads the environment afresh.
  // Without a variable, it falls back to XP.
  SetVersionSourceForTesting(nullptr);
  unsetenv(kWindowsVersionVariable);
  EXPECT_EQ(GetOsVersionClass(), OS_WINXP);
}

// Unparsable text falls back to 5.1 NT on every call, but the note naming the variable is written
// to stderr only once per source, as the count below checks.
TEST_F(OsVersionTest, MalformedEnvironmentFallsBackToXpWithOneNote) {
  setenv(kWindowsVersionVariable, "windows-xp", 1);
  EnvironmentVersionSource source;
  testing::internal::CaptureStderr();
  EXPECT_EQ(source.VersionWord(), MakeVersionWord(5, 1, true));
  EXPECT_EQ(source.VersionWord(), MakeVersionWord(5, 1, true));
  const std::string notes = testing::internal::GetCapturedStderr();
  size_t count = 0;
  // Counts every occurrence of the variable's name in the captured stderr.
  for (size_t at = notes.find(kWindowsVersionVariable); at != std::string::npos;
       at = notes.find(kWindowsVersionVariable, at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << notes;
}

}  // namespace
