/*
 * Tests ParseCheckedJson, which parses text under a nesting cap and an optional cap on the value
 * count. It names a syntax or depth fault by line and column, and a repeated field or a number too
 * large by the path to the value. Also tests JsonObjectReader, which reads typed fields of a
 * parsed object within bounds and records each refusal in a JsonFaults. Faults are compared as
 * whole strings, so their wording is part of what is checked.
 */
#include "platform/checked_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Nested(3) gives "[[[]]]", which is three levels deep.
std::string Nested(size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Returns "accepted" on success, so a single string comparison covers both outcomes.
std::string FaultOf(const std::string& text, size_t maxDepth = 8) {
  std::string fault;
  return ParseCheckedJson(text, maxDepth, fault) ? "accepted" : fault;
}

TEST(CheckedJson, NestingIsCappedFromBothSides) {
  EXPECT_EQ(FaultOf(Nested(8)), "accepted");
  // With nine openers, the ninth bracket at column 9 is the first level over the cap of 8, and
  // that column is reported.
  EXPECT_EQ(FaultOf(Nested(9)), "line 1, column 9: nested deeper than 8 levels");
  EXPECT_EQ(FaultOf("{\"a\":\n  {\"b\": [[[[[[[1]]]]]]]}}"),
            "line 2, column 15: nested deeper than 8 levels");
  // Far beyond any limit: refused at the first level too many, not parsed.
  EXPECT_EQ(FaultOf(std::string(100000, '[')), "line 1, column 9: nested deeper than 8 levels");
}

TEST(CheckedJson, BracketsInsideTextsAreNotLevels) {
  // Under a cap of 2, the list is level 1 and the object level 2; the brackets and braces inside
  // the strings, including those after an escaped quote and in the key, add no level.
  EXPECT_EQ(FaultOf(R"(["[[[[[[[[[[", "\"[[[[[[[[[[[", {"{{{{{{{{{{": 1}])", 2), "accepted");
  // Closers inside texts do not lower the level either.
  EXPECT_EQ(FaultOf(R"([["]]]]"], [[[1]]]])", 3), "line 1, column 14: nested deeper than 3 levels");
}

// A named fault case. PrintTo makes gtest print the case name in failure messages instead of the
// struct's bytes.
struct FaultCase {
  const char* name;
  std::string text;
  std::string fault;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class CheckedJsonFault : public testing::TestWithParam<FaultCase> {};

TEST_P(CheckedJsonFault, IsNamedWhereItIs) {
  EXPECT_EQ(FaultOf(GetParam().text), GetParam().fault);
}

// The last argument names each generated test after its case. Paths join field names with dots and
// put list indexes in brackets, and a top-level list starts its path with an index.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckedJsonFault,
    testing::Values(
        FaultCase{"Syntax", "{\n  \"a\": 1 2\n}",
                  "line 2, column 10: syntax error while parsing object - unexpected number "
                  "literal; expected '}'"},
        FaultCase{"RepeatedKey", R"({"a": [{"b": 1}, {"c": 1, "c": 2}]})",
                  "a[1].c: repeats a field of its object"},
        FaultCase{"RepeatedKeyInNestedLists", R"([[0, {"x": 1, "x": 1}]])",
                  "[0][1].x: repeats a field of its object"},
        FaultCase{"NumberBeyondAnyFloat", R"({"a": [1, 1e999]})", "a[1]: number out of range"},
        FaultCase{"Empty", "",
                  "line 1, column 1: syntax error while parsing value - unexpected end "
                  "of input; expected '[', '{', or a literal"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST(CheckedJson, ValuesAreCappedFromBothSides) {
  // A list and its three items, and an object with two fields.
  std::string fault;
  // The inner list [2] and its item count separately, which gives five values: a cap of 5 passes,
  // while 4 is refused with a message that gives no position.
  EXPECT_TRUE(ParseCheckedJson("[1, {}, [2]]", 4, fault, 5)) << fault;
  EXPECT_FALSE(ParseCheckedJson("[1, {}, [2]]", 4, fault, 4));
  EXPECT_EQ(fault, "more than 4 values");
  // The object and its two field values make three values.
  EXPECT_TRUE(ParseCheckedJson(R"({"a": 1, "b": "x"})", 4, fault, 3)) << fault;
  EXPECT_FALSE(ParseCheckedJson(R"({"a": 1, "b": "x"})", 4, fault, 2));
}

// The builder once scanned the enclosing list at every closed object; a
// long list of objects is read whole, and each keeps its place.
TEST(CheckedJson, LongListsOfObjectsAreReadWhole) {
  // Builds 100000 objects {"n":i} separated by commas; each object is only at level 2, well under
  // the cap of 4.
  std::string text = "[";
  for (int i = 0; i < 100000; ++i)
    text += (i == 0 ? "" : ",") + std::string(R"({"n":)") + std::to_string(i) + "}";
  text += "]";
  std::string fault;
  const auto parsed = ParseCheckedJson(text, 4, fault);
  ASSERT_TRUE(parsed) << fault;
  ASSERT_EQ(parsed->size(), 100000u);
  EXPECT_EQ((*parsed)[99999]["n"], 99999);
  // The closing bracket is dropped, and an object with a repeated key is appended as item 100000;
  // the path reports exactly that index.
  EXPECT_EQ(FaultOf(text.substr(0, text.size() - 1) + R"(,{"n":1,"n":2}])"),
            "[100000].n: repeats a field of its object");
}

// Every field a reader takes is checked at its edge and one past it: the
// scenario, takeover and settings readers share these checks.
TEST(JsonObjectReader, EachBoundTakesItsEdgeAndRefusesOnePast) {
  // Each object holds a single field, so the accepted rows show that every reader passes when its
  // own field is absent.
  const struct {
    const char* name;
    const char* object;
    bool accepted;
  } cases[] = {
      {"lowest number", R"({"n": -127})", true},
      {"below it", R"({"n": -128})", false},
      {"highest number", R"({"n": 0})", true},
      {"above it", R"({"n": 1})", false},
      {"text at its length", R"({"t": "12345678901234567890123456789012"})", true},
      {"text one byte longer", R"({"t": "123456789012345678901234567890123"})", false},
      {"shortest list", R"({"l": [1]})", true},
      {"empty list", R"({"l": []})", false},
      {"longest list", R"({"l": [1, 2, 3]})", true},
      {"one item more", R"({"l": [1, 2, 3, 4]})", false},
      {"item at its bound", R"({"l": [255]})", true},
      {"item past it", R"({"l": [256]})", false},
      {"bytes at their count", R"({"h": "0102030405"})", true},
      {"one byte more", R"({"h": "010203040506"})", false},
      {"largest unsigned", R"({"u": 4294967295})", true},
      {"one more", R"({"u": 4294967296})", false},
  };
  for (const auto& c : cases) {
    std::string fault;
    const auto value = ParseCheckedJson(c.object, 4, fault);
    ASSERT_TRUE(value) << c.name << ": " << fault;
    JsonFaults faults("test");
    const JsonObjectReader o(*value, "", faults);
    int number = 0;
    std::string text;
    std::vector<int> list;
    std::vector<uint8_t> bytes;
    uint64_t large = 0;
    // The bounds are: n from -127 to 0, t up to 32 bytes, l with 1 to 3 items each from 1 to 255,
    // h where 5 bytes pass and 6 are refused, and u up to 4294967295. The && chain stops at the
    // first refusal.
    const bool read = o.Number("n", -127, 0, number) && o.Text("t", 32, text) &&
                      o.NumberList("l", 1, 3, 1, 255, list) && o.HexBytes("h", 5, bytes) &&
                      o.Unsigned("u", 4294967295u, large);
    EXPECT_EQ(read, c.accepted) << c.name << ": " << faults.message();
    // A refusal must leave a message and an acceptance must leave none, so a reader that fails
    // without recording, or records and still returns true, is caught.
    EXPECT_EQ(faults.message().empty(), c.accepted) << c.name;
  }
}

}  // namespace
