/*
 * Checks how the hunt's records are read from JSON: a clue code with its hotspot polygon, a medal
 * collection with its levels and codes, and user levels. Most tests parse a literal, hand its root
 * to a record's constructor and compare the resulting fields, while problems in the input are
 * looked for in the log sink. The two parsing helpers of the clue code are also called directly
 * with edge cases.
 */
#include <limits>
#include <string>
#include <vector>

#include "content/medal_collection_config.hpp"
#include "content/user_level_config.hpp"
#include "content_fixture.hpp"
#include "engine/md5.hpp"

namespace content_test {
namespace {

using Points = std::vector<std::pair<float, float>>;

// Turns the polygon into plain float pairs, which compare with == and can be written as literals.
// Large values match only to float precision: 2147483647 rounds to 2147483648 on both sides.
Points PointsOf(const MedalQRCodeConfig& code) {
  Points p;
  for (const auto& v : code.hotspotPoly) p.emplace_back(v.x, v.y);
  return p;
}

using HuntRecordsTest = ContentTest;

TEST_F(HuntRecordsTest, HotspotPathParser) {
  struct Case {
    std::string path;
    Points points;
  };
  // Only digits count towards a number, so "-5" reads as 5 and "12.5" as 125, and a coordinate
  // without digits is 0. A malformed path yields no points at all, even when its first pairs are
  // good: "[[1,2],[3]]" does not keep (1,2).
  const std::vector<Case> cases = {
      {"[[12,40],[300,40],[300,200],[12,200]]", {{12, 40}, {300, 40}, {300, 200}, {12, 200}}},
      {" [ [ 12 , 40 ] ,\n [ 300,40 ] ] ", {{12, 40}, {300, 40}}},
      {"[[-5,12.5]]", {{5, 125}}},  // signs and decimal points are dropped
      {"[[,40]]", {{0, 40}}},
      {"", {}},
      {"[]", {}},
      {"[1,]", {{1, 0}}},
      {"[1,2,3]", {{2, 3}}},  // a second comma inside a pair takes x again
      {"[[2147483647,0]]", {{2147483647.0f, 0}}},
      // Malformed: more pairs than the commas allow, or coordinates beyond an int.
      {"[1,2][3,4]", {}},
      {"[[1,2],]", {}},
      {"[[1,2],[3]]", {}},
      {"]]]]", {}},
      {"[[2147483648,1]]", {}},
      {"[[1," + std::string(5000, '9') + "]]", {}},
  };
  for (const Case& c : cases) {
    // A new record for each case keeps the points of one path out of the next.
    MedalQRCodeConfig code(Parse(R"({"id":"q"})").Root());
    code.SplitCluePathToVector(c.path);
    EXPECT_EQ(PointsOf(code), c.points) << c.path;
  }
  // Looked for once after the loop, so this shows that an error was logged, not which path caused
  // it.
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "=>MedalQRCodeConfig::SplitCluePathToVector"));
}

TEST_F(HuntRecordsTest, IntParseFast) {
  // Values beyond an int are held at its maximum here, whereas the path parser above gives up the
  // whole polygon for the coordinate 2147483648.
  const std::vector<std::pair<std::string, int>> cases = {
      {"", 0},
      {"0", 0},
      {"007", 7},
      {"123", 123},
      {"2147483647", std::numeric_limits<int>::max()},
      {"2147483648", std::numeric_limits<int>::max()},
      {"99999999999999999999999", std::numeric_limits<int>::max()},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(MedalQRCodeConfig::IntParseFast(text), value) << text;
}

TEST_F(HuntRecordsTest, ClueCodeFieldsAndScreenRatio) {
  const MedalQRCodeConfig code(Parse(R"({"id":"CLUE-1","text":"Find it","basic_xp":10,"bonus_xp":"20",
      "percentage_penalty":0.25,"minimum_number_of_points":3,"screen_ratio":"16_9",
      "hotspot_clue_image":"//img/c.png","hotspot_clue_path":"[[1,2],[3,4]]"})")
                                   .Root());
  EXPECT_EQ(code.id, "CLUE-1");
  // The JSON holds this number as the string "20"; both forms are accepted.
  EXPECT_EQ(code.bonusXp, 20);
  EXPECT_FLOAT_EQ(code.percentagePenalty, 0.25f);
  EXPECT_EQ(code.minimumPoints, 3);
  EXPECT_TRUE(code.screenRatio16_9);
  // The constructor splits the path itself, with no separate call.
  EXPECT_EQ(PointsOf(code), (Points{{1, 2}, {3, 4}}));
  // Only the spelling with an underscore sets the flag; "16:9" and a missing ratio both leave it
  // false.
  for (const char* ratio : {R"({"screen_ratio":"16:9"})", R"({})"})
    EXPECT_FALSE(MedalQRCodeConfig(Parse(ratio).Root()).screenRatio16_9) << ratio;
  // No path at all: an empty hotspot, logged.
  EXPECT_TRUE(MedalQRCodeConfig(Parse(R"({"id":"x"})").Root()).hotspotPoly.empty());
}

TEST_F(HuntRecordsTest, CollectionKeepsAvailableMedalsWithStablySortedLevels) {
  const MedalCollectionConfig collection(Parse(R"({"hth_collection_medal_name":"Set","hth_game_mode":true,
      "medals":[
        {"id":"m1","is_available":false,"default_medal_image":"//a","active_medal_image":"//b"},
        {"id":"m2","is_available":true,"default_medal_image":"//c/0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d.png",
         "levels":[{"name":"c","required_xp":300},{"name":"a","required_xp":100},
                   {"name":"b1","required_xp":200},{"name":"b2","required_xp":200}],
         "qr_codes":[{"id":"q1"},{"id":"q2"}]}]})")
                                             .Root(),
                                         4);
  EXPECT_EQ(collection.collectionIndex, 4);
  EXPECT_TRUE(collection.gameMode);
  // m1 is dropped for being unavailable, although it has both images, so m2 moves to index 0.
  ASSERT_EQ(collection.collectionConfigMedals.size(), 1u);
  const MedalConfig& medal = collection.collectionConfigMedals[0];
  EXPECT_EQ(medal.id, "m2");
  std::vector<std::string> order;
  for (const auto& level : medal.medalLevels) order.push_back(level.name);
  // b1 and b2 both need 200 XP and keep their order from the JSON, which an unstable sort would
  // not guarantee.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b1", "b2", "c"}));
  ASSERT_EQ(medal.medalQRCodes.size(), 2u);
  EXPECT_EQ(medal.medalQRCodes[1].id, "q2");
  // The cache id is the MD5 of the 36-character id inside the address, without the leading path or
  // the ".png".
  EXPECT_EQ(medal.uniqueIdDefault, engine::md5::HexUpper("0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d"));
  // The active image is missing: the empty text's cache id, and a warning.
  EXPECT_EQ(medal.uniqueIdActive, "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(medal.UniqueIdActive(), medal.uniqueIdActive);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "active_medal_image"));
}

TEST_F(HuntRecordsTest, UserLevelsSortStablyByRequiredXp) {
  std::vector<UserLevelConfig> levels;
  // b1 gives its XP as a string and b2 as a number. They tie only if both are read as 200, and the
  // tie then keeps b1 first.
  for (const char* json : {R"({"name":"c","required_xp":300})", R"({"name":"a","required_xp":100})",
                           R"({"name":"b1","required_xp":"200"})", R"({"name":"b2","required_xp":200})"})
    levels.emplace_back(Parse(json).Root());
  SortUserLevels(levels);
  std::vector<std::string> order;
  for (const auto& level : levels) order.push_back(level.name);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b1", "b2", "c"}));
  EXPECT_TRUE(sink->Contains("=>UserLevelConfig:: name[c] requiredXp[300]"));
}

}  // namespace
}  // namespace content_test
