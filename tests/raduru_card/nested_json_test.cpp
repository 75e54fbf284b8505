// Every JSON document the program reads caps its nesting: a deep one is
// refused at once, naming where, by each reader in turn.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/checked_json.h"
#include "tests/raduru_card/card_harness.h"
#include "transfer/profile_document.h"

namespace {

using cardtest::Harness;

// The error a reader gives for `text`, and the nesting it allows.
struct Reader {
  const char* name;
  std::string (*read)(const std::string& text);
  size_t maxDepth;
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

std::string ReadProfiles(const std::string& text) {
  std::string fault;
  return ReadProfileDocument(text, fault) ? "" : fault;
}

std::string ReadAnyJson(const std::string& text) {
  std::string fault;
  return ParseCheckedJson(text, 8, fault) ? "" : fault;
}

// An object whose "header" holds `levels` - 1 nested lists, on line 2.
std::string Nested(size_t levels) {
  return "{\"header\":\n" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
}

class NestedJson : public testing::TestWithParam<Reader> {};

TEST_P(NestedJson, ADeepDocumentIsRefusedWhereItGoesTooDeep) {
  const Reader& reader = GetParam();
  const std::string fault = reader.read(Nested(100000));
  EXPECT_NE(fault.find("line 2, column " + std::to_string(reader.maxDepth) +
                       ": nested deeper than " + std::to_string(reader.maxDepth) + " levels"),
            std::string::npos)
      << fault;
}

TEST_P(NestedJson, NestingUpToTheLimitIsLeftToTheSchema) {
  const Reader& reader = GetParam();
  EXPECT_EQ(reader.read(Nested(reader.maxDepth)).find("nested deeper"), std::string::npos)
      << reader.read(Nested(reader.maxDepth));
}

INSTANTIATE_TEST_SUITE_P(Readers, NestedJson,
                         testing::Values(Reader{"Scenario", ReadScenario, 8},
                                         Reader{"StoredCardState", ReadStoredCard, 8},
                                         Reader{"ProfileDocument", ReadProfiles, 4},
                                         Reader{"AnyOtherJson", ReadAnyJson, 8}),
                         [](const testing::TestParamInfo<Reader>& info) {
                           return info.param.name;
                         });

}  // namespace
