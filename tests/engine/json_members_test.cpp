/*
 * Checks that an object's members are walked in text order, repeated and empty keys included, and
 * that other values give none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json.hpp"

namespace {

using engine::json::Document;

TEST(JsonMembers, AnObjectsMembersInOrderWithRepeatedKeysAndNothingForOtherValues) {
  auto doc = Document::Parse(R"({"b":1,"a":"x","b":[2],"esc\"aped":null,"":{}})");
  ASSERT_TRUE(doc.has_value());
  std::vector<std::string> seen;
  // Keys come unescaped, values as JSON text, so the second member reads a="x", quotes included.
  for (const auto& m : doc->Root().Members()) seen.push_back(std::string(m.key) + "=" + m.value.ToJsonText());
  EXPECT_EQ(seen, (std::vector<std::string>{"b=1", "a=\"x\"", "b=[2]", "esc\"aped=null", "={}"}));
  EXPECT_EQ(doc->Root()["b"].AsInt(), 1);  // lookup by key still takes the first

  for (const char* other : {"[1,2]", "\"text\"", "3", "null", "{}"}) {
    auto d = Document::Parse(other);
    ASSERT_TRUE(d.has_value());
    EXPECT_TRUE(d->Root().Members().empty()) << other;
  }
  EXPECT_TRUE(doc->Root()["absent"].Members().empty());
}

}  // namespace
