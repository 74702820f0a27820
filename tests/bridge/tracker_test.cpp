/*
 * Calls the tracker's event methods and compares the exact texts that reach the host channel. Each
 * event becomes a "track" message whose data holds the event name and a second string with the
 * fields as JSON, so quotes inside it are escaped twice over. Field values are texts, even for
 * numbers.
 */
#include "bridge/zizedarurer.hpp"

#include "content/data_manager.hpp"
#include "tests/bridge/bridge_fixture.hpp"

using com::kelvane::glowtide::Zizedarurer;

namespace bridge_test {

class TrackerTest : public BridgeFixture {
 protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    Boot();
    // Removes whatever booting sent, so the tests see only their own messages.
    channel->calls.clear();
    tracker = Zizedarurer::Instance();
    ASSERT_NE(tracker, nullptr);
  }
  Zizedarurer* tracker = nullptr;
};

TEST_F(TrackerTest, EventTextsArriveAsTrackMessages) {
  struct Case {
    std::function<void()> send;
    std::vector<std::string> expected;
  };
  // The round event takes no score argument; it reads this stored value and sends it as the text
  // "7".
  engine::prefs::SetInt("basketballGameScore", 7);
  // One call may send two messages, as HTHTileTapped does, and their order is checked too.
  const std::vector<Case> cases = {
      {[&] { tracker->Track("Plain"); }, {R"({"action":"track","data":["Plain","{}"]})"}},
      {[&] { tracker->CameraEnableScreen(); },
       {R"({"action":"track","data":["Camera Enable Screen","{\"contentName\":\"Camera Enable Screen\"}"]})"}},
      {[&] { tracker->HTHTileTapped(); },
       {R"({"action":"track","data":["Tile Clicked from Camera Menu Screen","{\"contentName\":\"Camera Menu Tile_Snapquill Sprint\"}"]})",
        R"({"action":"track","data":["Activation Menu Tile Tapped","{\"contentName\":\"Activation Menu Tile Tapped_Menu\"}"]})"}},
      {[&] { tracker->BasketballRoundCompleted(2); },
       {R"({"action":"track","data":["RU Devo Round Completed","{\"contentName\":\"RUDevo_evergreen_basketball_round2\",\"score\":\"7\"}"]})"}},
      {[&] { tracker->HthMainMenuMedals(); },
       {R"({"action":"track","data":["Activation Menu Tile Tapped","{\"contentName\":\"Activation Menu Tile Tapped_Check Medal Progess_active\"}"]})"}},
      {[&] { tracker->Track("Game", {{"contentName", "a\"b\\c\n"}, {"round", "1"}, {"score", "3"}}); },
       {R"({"action":"track","data":["Game","{\"contentName\":\"a\\\"b\\\\c\\n\",\"round\":\"1\",\"score\":\"3\"}"]})"}},
  };
  for (const auto& c : cases) {
    channel->calls.clear();
    c.send();
    EXPECT_EQ(channel->Texts(), c.expected);
  }
}

TEST_F(TrackerTest, EscapedValuesStayValidJson) {
  const std::string text = Zizedarurer::EventText({{"k\"ey", "v\x01\"al"}});
  EXPECT_EQ(text, "{\"k\\\"ey\":\"v\\u0001\\\"al\"}");
  auto doc = engine::json::Document::Parse(text);
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->Root()["k\"ey"].AsText(), "v\x01\"al");
}

}  // namespace bridge_test
