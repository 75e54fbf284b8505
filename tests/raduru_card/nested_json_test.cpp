// Every JSON document the card reads caps its nesting: a deep one is refused
// at once, naming where, by each reader in turn.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/checked_json.h"
#include "tests/raduru_card/card_harness.h"

namespace {

using cardtest::Harness;

// The error a reader gives for `text`.
struct Reader {
  const char* name;
  std::string (*read)(const std::string& text);
};

void PrintTo(const Reader& reader, std::ostream* out) { *out << reader.name; }

std::string ReadScenario(const std::string& text) { return Harness::LoadError(text); }

// What a process that finds `text` as the shared card's state says of it.
std::string ReadStoredCard(const std::string& text) {
  Harness window("", 1000, raduru::CardSharing::kShared);
  window.card().AdapterCount();
  std::ofstream(window.folder() + "/card/state", std::ios::binary | std::ios::trunc) << text;
  auto next = window.OtherProcess();
  return next->events().empty() ? "" : next->events().front().text;
}

std::string ReadAnyJson(const std::string& text) {
  std::string fault;
  return ParseCheckedJson(text, 8, fault) ? "" : fault;
}

class NestedJson : public testing::TestWithParam<Reader> {};

TEST_P(NestedJson, ADeepDocumentIsRefusedWhereItGoesTooDeep) {
  const std::string deep =
      "{\"header\":\n" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_NE(GetParam().read(deep).find("line 2, column 8: nested deeper than 8 levels"),
            std::string::npos)
      << GetParam().read(deep);
}

TEST_P(NestedJson, EightLevelsAreLeftToTheSchema) {
  const std::string eight = "{\"header\": " + std::string(7, '[') + std::string(7, ']') + "}";
  EXPECT_EQ(GetParam().read(eight).find("nested deeper"), std::string::npos)
      << GetParam().read(eight);
}

INSTANTIATE_TEST_SUITE_P(Readers, NestedJson,
                         testing::Values(Reader{"Scenario", ReadScenario},
                                         Reader{"StoredCardState", ReadStoredCard},
                                         Reader{"AnyOtherJson", ReadAnyJson}),
                         [](const testing::TestParamInfo<Reader>& info) {
                           return info.param.name;
                         });

}  // namespace
