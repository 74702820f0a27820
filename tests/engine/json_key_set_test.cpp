#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.hpp"

namespace {

using engine::json::Document;
using engine::json::KeySet;
using engine::json::Node;

constexpr KeySet kKeys(std::array<std::string_view, 6>{"b", "a", "esc\"aped", "", "missing", "ab"});

// What one lookup per key gives.
std::vector<std::string> OneByOne(const Node& node) {
  std::vector<std::string> out;
  for (std::string_view key : {"b", "a", "esc\"aped", "", "missing", "ab"}) out.push_back(node[key].ToJsonText());
  return out;
}

TEST(JsonKeySet, ReadingASetOfKeysGivesWhatLookingUpEachGives) {
  for (const char* text : {R"({"b":1,"a":"x","b":[2],"esc\"aped":null,"":{},"ba":3,"ab":true})", R"({})",
                           R"({"ab":1,"ba":2,"a":3,"a":4})", "[1,2]", "\"text\"", "3", "null"}) {
    auto doc = Document::Parse(text);
    ASSERT_TRUE(doc.has_value()) << text;
    std::array<Node, 6> found;
    doc->Root().Read(kKeys, found);
    std::vector<std::string> got;
    for (const Node& n : found) got.push_back(n.ToJsonText());
    EXPECT_EQ(got, OneByOne(doc->Root())) << text;
  }

  // Fewer slots than keys: only those are filled; more: the rest stay absent.
  auto doc = Document::Parse(R"({"a":1,"b":2})");
  std::array<Node, 1> one;
  doc->Root().Read(kKeys, one);
  EXPECT_EQ(one[0].AsInt(), 2);
  std::array<Node, 8> many;
  many[7] = doc->Root();
  doc->Root().Read(kKeys, many);
  EXPECT_EQ(many[1].AsInt(), 1);
  EXPECT_FALSE(many[7].IsPresent());
  Node().Read(kKeys, many);
  EXPECT_FALSE(many[0].IsPresent());
}

}  // namespace
