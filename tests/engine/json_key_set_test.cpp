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

// A member whose key differs from one of the set's in a single byte (same
// length, so compared in full) is never taken for it, wherever the byte is
// and whatever the key's length.
TEST(JsonKeySet, AKeyDifferingInOneByteIsNotTheKey) {
  for (std::size_t length = 1; length <= 25; ++length) {
    std::string key;
    for (std::size_t i = 0; i < length; ++i) key += static_cast<char>('a' + i % 26);
    const std::array<std::string_view, 1> keys{key};
    const KeySet set(keys);
    for (std::size_t at = 0; at < length; ++at) {
      std::string near = key;
      near[at] = 'Z';
      const std::string text = "{\"" + near + "\":1,\"" + key + "\":2,\"" + near + "x\":3}";
      auto doc = Document::Parse(text);
      ASSERT_TRUE(doc.has_value()) << text;
      std::array<Node, 1> found;
      doc->Root().Read(set, found);
      EXPECT_EQ(found[0].AsInt(), 2) << text;
      const std::string without = "{\"" + near + "\":1}";
      doc = Document::Parse(without);
      ASSERT_TRUE(doc.has_value()) << without;
      doc->Root().Read(set, found);
      EXPECT_FALSE(found[0].IsPresent()) << without;
    }
  }
}

}  // namespace
