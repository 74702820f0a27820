// The developer menu over the lobby and over the clue-hunt scanner: the host shows it, its toggle slides the
// panel down, and each button does what its label says, then the panel slides back up.
#include <algorithm>

#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "tests/journeys/shapes.hpp"

namespace journeys {
namespace {

struct DebugButton {
  const char* name;
  // The state after it; the screen's size and orientation, empty when they stay; what comes into view.
  const char* state;
  const char* screen;
  const char* appears;
};

class DebugButtonJourney : public Journey, public ::testing::WithParamInterface<DebugButton> {
 protected:
  // The menu whose objects' names start with `prefix` is shown: its toggle slides the panel down, the button
  // is drawn and pressed, and what its label says follows while the panel slides back up.
  void PressAndCheck(const std::string& prefix) {
    const DebugButton& button = GetParam();
    EXPECT_EQ(Locate(prefix + "Mode"), std::nullopt) << "the panel is out of view";
    Press(prefix + "Toggle");
    Say("@seconds 0.5");
    const std::string name = prefix + button.name;
    ExpectDrawn(Frame(prefix + "-" + button.name), {name, prefix + "Toggle"});
    Press(name);
    Say("@seconds 1.5");
    EXPECT_EQ(State(), button.state);
    if (*button.screen != '\0') {
      EXPECT_EQ(Say("@screen"), std::string("@screen ") + button.screen + "\n");
    }
    if (*button.appears != '\0') {
      EXPECT_TRUE(Locate(button.appears)) << button.appears;
    }
    EXPECT_EQ(Locate(prefix + "Mode"), std::nullopt) << "the panel slid back up";
  }
};

class DebugMenuJourney : public DebugButtonJourney {};

TEST_P(DebugMenuJourney, FromTheLobbyTheButtonDoesWhatItsLabelSays) {
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5", R"({"action":"showdebug","data":{}})", "@frames 2"});
  ASSERT_EQ(State(), "EverGreen");
  // The menu's toggle stands clear of the lobby's close button.
  const auto close = Locate("LobbyCloseButton");
  ASSERT_TRUE(close);
  EXPECT_EQ(Reach(*close), "LobbyCloseButton");
  PressAndCheck("Debug");
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DebugMenuJourney,
    ::testing::Values(DebugButton{"StateDayOfShowInstructions", "DayOfShowInstructions", "", "DOSBackButton"},
                      DebugButton{"StateDayOfShowStarted", "DayOfShowStarted", "", ""},
                      DebugButton{"StateMarkersHideInstructions", "MarkersHideInstructions", "", ""},
                      DebugButton{"StateEverGreen", "EverGreen", "", "StickersButton"},
                      DebugButton{"StateHTHLoad", "HTHQRCapture", "", "HTHBackButton"},
                      // Without a show configured the lobby starts in no show mode; the next one brings its tile.
                      DebugButton{"Mode", "EverGreen", "", "PreModeTile"},
                      DebugButton{"Notification", "EverGreen", "", "NotificationContinueButton"},
                      DebugButton{"LandscapeLeft", "EverGreen", "1920 1080 LandscapeLeft", ""},
                      DebugButton{"LandscapeRight", "EverGreen", "1920 1080 LandscapeRight", ""},
                      DebugButton{"Portrait", "EverGreen", "1080 1920 Portrait", ""},
                      DebugButton{"Award3DSticker", "EverGreen", "", "AwardContinueButton"}),
    [](const auto& info) { return std::string(info.param.name); });

struct InstructionsFrom {
  const char* label;
  const char* config;               // the example whose configuration the app starts on
  std::vector<std::string> lines;   // from there, with the menu shown, to the screen
  const char* state;
  std::vector<std::string> gone;    // the screen's own parts, gone under the scanner's instructions
};
void PrintTo(const InstructionsFrom& c, std::ostream* os) { *os << c.label; }

const InstructionsFrom kInstructionsFrom[] = {
    {"Lobby", "clue_hunt.session", {HostState("menu"), "@seconds 1.5"}, "EverGreen", {"StickersButton"}},
    {"ClueHuntScanner", "clue_hunt.session", {HostState("hth-qr"), "@seconds 2"}, "HTHQRCapture", {"HTHBackButton"}},
    {"StickerScreen",
     "demo.session",
     {HostState("sticker_demo_meadow", "pre"), "@frames 2", "@press StickersDownloadButton", "@seconds 5",
      HostState("stickers", "pre"), "@frames 2", HostState("sticker_demo_meadow", "pre"), "@frames 2",
      "@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 3"},
     "Stickers",
     {"Shutter", "StickersBackButton"}},
    {"GameInPlay",
     "demo.session",
     {HostState("games"), "@seconds 1.5", "@press GamesCarouselItem(Clone)", "@seconds 1.5", "@press IntroOkayButton",
      "@seconds 1.5", "@ar floor found -1.4", "@ar camera 0 0 0 35 0", "@seconds 1.2", "@tap 540 960", "@seconds 3",
      "@ar camera 0 0 0 0 0", "@seconds 2", "@press BasketballTutorialNext", "@frames 2",
      "@press BasketballTutorialNext", "@seconds 2"},
     "GameStarted",
     {"BasketballShotSlider", "GamesBackButton"}},
};

class InstructionsFromJourney : public Journey, public ::testing::WithParamInterface<InstructionsFrom> {};

// The menu's day-of-show instructions button, from any screen a tester is on, brings up the day-of-show
// scanner with its instructions and its Back in reach, the screen it left gone; Back closes the camera view.
// Away from the day-of-show scanner the state showed nothing but the camera, a game left playing on it.
TEST_P(InstructionsFromJourney, TheInstructionsButtonShowsTheScannersInstructionsWhereverItIsPressed) {
  const InstructionsFrom& c = GetParam();
  Start(ExampleLine(c.config, R"({"action":"config")"));
  Say(std::vector<std::string>{R"({"action":"showdebug","data":{}})", "@frames 2"});
  Say(c.lines);
  ASSERT_EQ(State(), c.state);
  Press("DebugToggle");
  Say("@seconds 0.5");
  Press("DebugStateDayOfShowInstructions");
  Say("@seconds 2");
  EXPECT_EQ(State(), "DayOfShowInstructions");
  ExpectDrawn(Frame(std::string("debug-instructions-from-") + c.label), {"DOSBackButton", "InstructionsBar", "DebugToggle"},
              &ShowsScannerView);
  for (const std::string& part : c.gone) {
    EXPECT_EQ(Locate(part), std::nullopt) << part << " stayed";
  }
  EXPECT_EQ(Sent(R"({"action":"close","data":[]})"), 0);
  Press("DOSBackButton");
  Say("@seconds 1.5");
  EXPECT_EQ(Sent(R"({"action":"close","data":[]})"), 1);
  EXPECT_EQ(State(), "Iddle");
}

INSTANTIATE_TEST_SUITE_P(Screens, InstructionsFromJourney, ::testing::ValuesIn(kInstructionsFrom),
                         [](const auto& info) { return std::string(info.param.label); });

class LobbyMenuJourney : public Journey {
 protected:
  // Over the lobby, the host shows the menu; its toggle opens the panel and `button` is pressed.
  void PressFromTheLobbysMenu(const std::string& button) {
    Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
    Say({HostState("menu"), "@seconds 1.5", R"({"action":"showdebug","data":{}})", "@frames 2"});
    Press("DebugToggle");
    Say("@seconds 0.5");
    Press(button);
    Say("@seconds 1.5");
  }
};

// The show's main overlay, which only the menu's state button opens, is not a dead end: its button is drawn,
// in reach, and leads back to the lobby, whose tiles come up again.
TEST_F(LobbyMenuJourney, TheShowOverlayTheMenuOpensLeadsBackToTheLobby) {
  PressFromTheLobbysMenu("DebugStateDayOfShowStarted");
  ASSERT_EQ(State(), "DayOfShowStarted");
  ExpectDrawn(Frame("debug-show-overlay"), {"CloseButton", "DebugToggle"});
  Press("CloseButton");
  Say("@seconds 3");
  EXPECT_EQ(State(), "EverGreen");
  ExpectDrawn(Frame("debug-show-overlay-left"), {"LobbyCloseButton", "StickersButton", "DebugToggle"});
  EXPECT_EQ(Locate("CloseButton"), std::nullopt);
}

struct TapAsTheMenuComes {
  const char* button;  // the lobby's button tapped in the frame the host's "showdebug" arrives
  const char* state;   // where that tap leads
};
void PrintTo(const TapAsTheMenuComes& c, std::ostream* os) { *os << c.button; }

class TapAsTheMenuComesJourney : public Journey, public ::testing::WithParamInterface<TapAsTheMenuComes> {};

// The host shows the menu for the first time in the very frame the user taps the lobby: the tap does what
// it does without the menu, and the menu's toggle comes up beside it.
TEST_P(TapAsTheMenuComesJourney, ATapInTheFrameTheMenuFirstComesStillPressesItsButton) {
  const TapAsTheMenuComes& c = GetParam();
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  Say(R"({"action":"showdebug","data":{}})");
  Press(c.button);
  Say("@seconds 2");
  EXPECT_EQ(State(), c.state);
  ExpectDrawn(Frame(std::string("debug-tap-as-the-menu-comes-") + c.button), {"DebugToggle"});
}

INSTANTIATE_TEST_SUITE_P(Buttons, TapAsTheMenuComesJourney,
                         ::testing::Values(TapAsTheMenuComes{"LobbyCloseButton", "Iddle"},
                                           TapAsTheMenuComes{"InteractiveButton", "Games"}),
                         [](const auto& info) { return std::string(info.param.button); });

class ScannerDebugMenuJourney : public DebugButtonJourney {};

// The scanner carries a developer menu of its own, shown while the host shows the main one; its toggle sits
// below the main menu's.
TEST_P(ScannerDebugMenuJourney, FromTheClueHuntScannerTheButtonDoesWhatItsLabelSays) {
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5", R"({"action":"showdebug","data":{}})", "@frames 2", HostState("hth-qr"),
       "@seconds 2"});
  ASSERT_EQ(State(), "HTHQRCapture");
  PressAndCheck("HTHDebug");
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ScannerDebugMenuJourney,
    ::testing::Values(DebugButton{"LandscapeLeft", "HTHQRCapture", "1920 1080 LandscapeLeft", ""},
                      DebugButton{"LandscapeRight", "HTHQRCapture", "1920 1080 LandscapeRight", ""},
                      DebugButton{"Award3DSticker", "HTHQRCapture", "", "AwardContinueButton"}),
    [](const auto& info) { return std::string(info.param.name); });

// How a user reaches the menu without the host: four fingers held on the lobby for six seconds and lifted.
// A shorter hold does nothing; once the host turns the shortcut off no hold opens it, while the host's own
// "showdebug" still does. Each host action is answered.
TEST_F(Journey, FourFingersHeldSixSecondsOpenTheMenuUntilTheHostTurnsTheShortcutOff) {
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5"});
  ASSERT_EQ(State(), "EverGreen");
  struct Step {
    std::vector<std::string> lines;
    bool shown;
  };
  const Step steps[] = {
      {{"@touches 4 5.9", "@frames 2"}, false},
      {{"@touches 3 8", "@frames 2"}, false},
      {{"@touches 4 6", "@frames 2"}, true},
      {{R"({"action":"hidedebug","data":{}})", "@frames 2"}, false},
      {{R"({"action":"disabledebugmenushortcut","data":{}})", "@touches 4 8", "@frames 2"}, false},
      {{R"({"action":"showdebug","data":{}})", "@frames 2"}, true},
  };
  int step = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::PrintToString(s.lines));
    Say(s.lines);
    const auto frame = Frame("debug-reach-" + std::to_string(step++));
    if (s.shown) {
      ExpectDrawn(frame, {"DebugToggle"});
      if (const auto at = Locate("DebugToggle")) {
        EXPECT_EQ(Reach(*at), "DebugToggle");
      }
    } else {
      EXPECT_EQ(Locate("DebugToggle"), std::nullopt);
    }
    EXPECT_EQ(State(), "EverGreen") << "the fingers pressed nothing else";
  }
  for (const char* action : {"hidedebug", "disabledebugmenushortcut", "showdebug"})
    EXPECT_EQ(Sent(std::string(R"({"action":"log","data":["Action Received",")") + action + "\"]}"), 1) << action;
}

// The collection buttons over a pack of collectable badges: "Collect next" collects the pack's first badge
// not yet collected and opens its popup; "Clear collection" forgets every collected badge, so the next
// "Collect next" collects that first badge again.
TEST_F(Journey, CollectNextCollectsTheFirstBadgeAgainOnceTheCollectionIsCleared) {
  Start(ExampleLine("day_of_show.session", R"({"action":"config")", R"("dos_trigger_id":"GALA-1")"));
  Say({HostState("menu"), "@seconds 1.5"});
  ASSERT_EQ(State(), "MandatoryDownload");
  Press("PacksDownloadButton");
  Say({"@seconds 5", R"({"action":"showdebug","data":{}})", "@frames 2"});
  ASSERT_EQ(State(), "EverGreen");
  const std::string sunset = R"(AR Successful Trigger|{"contentName":"AR Success_sticker_demo_sunset"})";
  const auto pressInPanel = [&](const std::string& button) {
    Press("DebugToggle");
    Say("@seconds 0.5");
    Press(button);
    Say("@seconds 2");
  };
  pressInPanel("DebugCollectNext");
  EXPECT_EQ(Tracks("AR Successful Trigger"), std::vector<std::string>{sunset});
  ExpectDrawn(Frame("debug-collect-next"), {"ViewBadgesButton", "DebugToggle"});
  pressInPanel("DebugClearCollection");
  pressInPanel("DebugCollectNext");
  EXPECT_EQ(Tracks("AR Successful Trigger"), (std::vector<std::string>{sunset, sunset}));
  ExpectDrawn(Frame("debug-collect-after-clear"), {"ViewBadgesButton"});
}

struct DemoCollect {
  const char* label;
  const char* renamed;    // the badge trigger id given "Collect demo"'s trigger instead; none: as shipped
  const char* collected;  // the badge reported as triggered; none when nothing is collected
};

const DemoCollect kDemoCollects[] = {
    // The shipped show's badges carry their own codes, not the image target's trigger: the log says so.
    {"AsShipped", nullptr, nullptr},
    {"ABadgeCarriesIt", "GALA-2", "sticker_demo_meadow"},
};

class DemoCollectJourney : public Journey, public ::testing::WithParamInterface<DemoCollect> {};

// "Collect demo" sends the image target's trigger: the badge that carries it is collected and its popup
// opens; with no badge carrying it nothing is collected and nothing opens.
TEST_P(DemoCollectJourney, CollectDemoCollectsOnlyABadgeCarryingTheImageTargetsTrigger) {
  const DemoCollect& c = GetParam();
  std::string config = ExampleLine("day_of_show.session", R"({"action":"config")", R"("dos_trigger_id":"GALA-1")");
  if (c.renamed != nullptr) {
    const auto at = config.find(c.renamed);
    ASSERT_NE(at, std::string::npos);
    config.replace(at, std::string(c.renamed).size(), "pellam");
  }
  Start(config);
  Say({HostState("menu"), "@seconds 1.5"});
  ASSERT_EQ(State(), "MandatoryDownload");
  Press("PacksDownloadButton");
  Say({"@seconds 5", R"({"action":"showdebug","data":{}})", "@frames 2"});
  ASSERT_EQ(State(), "EverGreen");
  Press("DebugToggle");
  Say("@seconds 0.5");
  Press("DebugCollectDemo");
  Say("@seconds 2");
  const auto frame = Frame(std::string("debug-collect-demo-") + c.label);
  EXPECT_TRUE(sink->Contains("dosTriggerId[pellam]"));
  if (c.collected == nullptr) {
    EXPECT_EQ(Tracks("AR Successful Trigger"), std::vector<std::string>{});
    EXPECT_EQ(Locate("ViewBadgesButton"), std::nullopt);
    EXPECT_TRUE(sink->Contains("no badge carries"));
    ExpectDrawn(frame, {"DebugToggle", "StickersButton"});
  } else {
    EXPECT_EQ(Tracks("AR Successful Trigger"),
              std::vector<std::string>{std::string(R"(AR Successful Trigger|{"contentName":"AR Success_)") + c.collected +
                                       "\"}"});
    ExpectDrawn(frame, {"ViewBadgesButton", "DebugToggle"});
  }
}

INSTANTIATE_TEST_SUITE_P(Triggers, DemoCollectJourney, ::testing::ValuesIn(kDemoCollects),
                         [](const auto& info) { return std::string(info.param.label); });

// Over the clue-hunt scanner both menus are up, one toggle under the other: each says whose menu it opens.
TEST_F(Journey, OverTheScannerEachMenusToggleSaysWhoseMenuItOpens) {
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5", R"({"action":"showdebug","data":{}})", "@frames 2", HostState("hth-qr"),
       "@seconds 2"});
  ASSERT_EQ(State(), "HTHQRCapture");
  ExpectDrawn(Frame("debug-two-toggles"), {"DebugToggle", "HTHDebugToggle"}, &ShowsScannerView);
  const auto label = [](const std::string& toggle) {
    engine::GameObject* go = engine::World::Find(toggle);
    const auto* text = go != nullptr ? go->GetComponentInChildren<engine::ui::Text>() : nullptr;
    return text != nullptr ? text->text : std::string("(none)");
  };
  EXPECT_EQ(label("DebugToggle"), "Debug");
  EXPECT_EQ(label("HTHDebugToggle"), "Hunt");
}

class AwardJourney : public LobbyMenuJourney {
 protected:
  void OpenTheAwardFromTheLobbysMenu() { PressFromTheLobbysMenu("DebugAward3DSticker"); }
};

// The award button's sticker is not one the host configured, so it has no title: the popup says a new
// sticker was unlocked instead of a sentence cut short.
TEST_F(AwardJourney, TheAwardOfAStickerWithNoTitleReadsAsAWholeSentence) {
  OpenTheAwardFromTheLobbysMenu();
  ExpectDrawn(Frame("debug-award"), {"AwardContinueButton"});
  engine::GameObject* popup = engine::World::Find("Pack3DAwardUI");
  ASSERT_NE(popup, nullptr);
  std::vector<std::string> texts;
  for (const auto* text : popup->GetComponentsInChildren<engine::ui::Text>()) texts.push_back(text->text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "You unlocked a new sticker!"), texts.end())
      << ::testing::PrintToString(texts);
}

// The award popup's Continue puts it away and closes the camera view: the host hears "close" once.
TEST_F(AwardJourney, TheAwardsContinueClosesTheCameraView) {
  OpenTheAwardFromTheLobbysMenu();
  ASSERT_TRUE(Locate("AwardContinueButton"));
  EXPECT_EQ(Sent(R"({"action":"close","data":[]})"), 0);
  Press("AwardContinueButton");
  Say("@seconds 1.5");
  EXPECT_EQ(Sent(R"({"action":"close","data":[]})"), 1);
  EXPECT_EQ(State(), "Iddle");
  EXPECT_EQ(Locate("AwardContinueButton"), std::nullopt);
}

// Every button of the main menu's panel.
const std::vector<std::string> kPanel = {
    "DebugStateDayOfShowInstructions", "DebugStateDayOfShowStarted", "DebugStateMarkersHideInstructions",
    "DebugStateEverGreen", "DebugStateHTHLoad", "DebugMode", "DebugNotification", "DebugPortrait",
    "DebugLandscapeLeft", "DebugLandscapeRight", "DebugAward3DSticker", "DebugClearCollection",
    "DebugCollectNext", "DebugCollectDemo"};

// Turned to landscape by the host, the menu still fits: its toggle opens the whole panel, every button in
// reach of a touch at its centre, and the lobby's close button stays free beside the toggle.
TEST_F(Journey, InLandscapeTheDebugMenuKeepsEveryButtonInReach) {
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5", R"({"action":"showdebug","data":{}})",
       R"({"action":"orientlandscapeleft","data":{}})", "@seconds 1"});
  ASSERT_EQ(Say("@screen"), "@screen 1920 1080 LandscapeLeft\n");
  const auto close = Locate("LobbyCloseButton");
  ASSERT_TRUE(close);
  EXPECT_EQ(Reach(*close), "LobbyCloseButton");
  Press("DebugToggle");
  Say("@seconds 0.5");
  const std::vector<std::string>& panel = kPanel;
  ExpectDrawn(Frame("landscape-debug-menu"), panel);
  for (const auto& button : panel) {
    const auto at = Locate(button);
    if (at) {
      EXPECT_EQ(Reach(*at), button);
    }
  }
  Press("DebugPortrait");
  Say("@seconds 0.5");
  EXPECT_EQ(Say("@screen"), "@screen 1080 1920 Portrait\n");
}

// Held sideways in each landscape shape over the lobby on the show's live day: the open panel stands clear
// of the live show's tile below it, and a touch anywhere on a button, its label included, presses that
// button, not the tile or anything else; closed again, the tile's Let's Go takes its touch.
TEST_F(ShapesJourney, SidewaysTheOpenDebugMenuStandsClearOfTheLiveShowTile) {
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Say({HostState("screen_menu", "dos"), "@seconds 1.5", R"({"action":"showdebug","data":{}})", "@frames 2"});
  for (const Shape& shape : OtherShapes()) {
    if (shape.width < shape.height) continue;
    SCOPED_TRACE(shape.Name());
    Turn(shape.width, shape.height);
    Press("DebugToggle");
    Say("@seconds 0.5");
    ExpectDrawn(Frame("debug-sideways-" + shape.Name()), kPanel);
    const engine::Rect tile = ScreenRectOf("LiveModeTile");
    for (const auto& button : kPanel) {
      const engine::Rect r = ScreenRectOf(button);
      EXPECT_TRUE(journeys::Apart(r, tile)) << button << " lies on the live show's tile";
      for (const Vec2 at : {r.center(), Vec2(r.x + 4, r.y + 4), Vec2(r.xMax() - 4, r.y + 4), Vec2(r.x + 4, r.yMax() - 4),
                            Vec2(r.xMax() - 4, r.yMax() - 4)}) {
        EXPECT_EQ(Reach(at), button) << "a touch at " << at.x << " " << at.y;
      }
    }
    Press("DebugToggle");
    Say("@seconds 0.5");
    const auto go = Locate("DOSLiveCheckItButton");
    ASSERT_TRUE(go);
    EXPECT_EQ(Reach(*go), "DOSLiveCheckItButton");
  }
  Turn(1080, 1920);
}

struct ToggleBeside {
  const char* label;
  std::vector<std::string> lines;  // from the lobby, with the menu shown, to the screen
  const char* state;
  const char* button;  // the screen's own button in its top-left corner
};
void PrintTo(const ToggleBeside& c, std::ostream* os) { *os << c.label; }

const ToggleBeside kTogglesBeside[] = {
    {"Scanner", {HostState("hth-qr"), "@seconds 2"}, "HTHQRCapture", "HTHBackButton"},
    {"GamesMenu", {"@press InteractiveButton", "@seconds 2"}, "Games", "GamesBackButton"},
};

class ToggleBesideJourney : public ShapesJourney, public ::testing::WithParamInterface<ToggleBeside> {};

// The menus' toggles stand below the screen's own button in the top-left corner in every shape a tester
// holds the phone in: none lies on it, and a touch anywhere on that button presses it, not a toggle.
TEST_P(ToggleBesideJourney, NoToggleLiesOnTheScreensCornerButtonInAnyShape) {
  const ToggleBeside& c = GetParam();
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5", R"({"action":"showdebug","data":{}})", "@frames 2"});
  Say(c.lines);
  ASSERT_EQ(State(), c.state);
  std::vector<Shape> shapes = {{1080, 1920}, {720, 1280}, {1536, 2048}};
  shapes.insert(shapes.end(), OtherShapes().begin(), OtherShapes().end());
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.Name());
    Turn(shape.width, shape.height);
    Say("@frames 2");
    std::vector<std::string> toggles = {"DebugToggle"};
    if (Locate("HTHDebugToggle")) toggles.push_back("HTHDebugToggle");
    ExpectDrawn(Frame(std::string("debug-toggles-") + c.label + "-" + shape.Name()), toggles);
    const engine::Rect r = ScreenRectOf(c.button);
    for (const std::string& toggle : toggles) {
      EXPECT_TRUE(journeys::Apart(ScreenRectOf(toggle), r)) << toggle << " lies on " << c.button;
    }
    for (const Vec2 at : {r.center(), Vec2(r.x + 4, r.y + 4), Vec2(r.xMax() - 4, r.y + 4), Vec2(r.x + 4, r.yMax() - 4),
                          Vec2(r.xMax() - 4, r.yMax() - 4)}) {
      EXPECT_EQ(Reach(at), c.button) << "a touch at " << at.x << " " << at.y;
    }
  }
  Turn(1080, 1920);
}

INSTANTIATE_TEST_SUITE_P(Screens, ToggleBesideJourney, ::testing::ValuesIn(kTogglesBeside),
                         [](const auto& info) { return std::string(info.param.label); });

// In each shape a tester holds the phone in, the developer menu's toggle and every button of its open panel
// take a fingertip, clear of each other and reached at their centres, their labels read whole; over the
// clue-hunt scanner both menus' toggles do, beside the scanner's Back. Sideways on a large phone the toggle
// stood 45 pixels high, and on a 1024x768 tablet 32.
class DebugFingertipJourney : public ShapesJourney, public ::testing::WithParamInterface<Shape> {};
TEST_P(DebugFingertipJourney, EveryToggleAndPanelButtonTakesAFingertipClearOfTheOthers) {
  const Shape& shape = GetParam();
  ASSERT_NO_FATAL_FAILURE(Turn(shape.width, shape.height));
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5", R"({"action":"showdebug","data":{}})", "@frames 2"});
  Press("DebugToggle");
  Say("@seconds 0.5");
  Frame("debug-fingertip-panel-" + shape.Name());
  std::vector<std::string> buttons{"DebugToggle"}, labels{"DebugToggleLabel"};
  for (const std::string& button : kPanel) {
    buttons.push_back(button);
    labels.push_back(button + "Label");
  }
  ExpectReadableAndPressable(labels, buttons, 14, 59.5f);
  Press("DebugToggle");
  Say({"@seconds 0.5", HostState("hth-qr"), "@seconds 2"});
  ASSERT_EQ(State(), "HTHQRCapture");
  Frame("debug-fingertip-scanner-" + shape.Name());
  ExpectReadableAndPressable({"DebugToggleLabel", "HTHDebugToggleLabel"}, {"DebugToggle", "HTHDebugToggle", "HTHBackButton"},
                             14, 59.5f);
}
INSTANTIATE_TEST_SUITE_P(Shapes, DebugFingertipJourney,
                         ::testing::Values(Shape{1920, 1080}, Shape{2340, 1080}, Shape{1440, 1080}, Shape{1024, 768},
                                           Shape{768, 1024}, Shape{1080, 1920}, Shape{2048, 1536}),
                         [](const auto& info) { return info.param.Name(); });


// Upright, a scanner's instructions run across the screen right under its back button: with the developer
// menus shown, their toggles stand in a row right of the back button, on neither the instructions nor the
// button nor the viewfinder, each drawn and taking the touch at its middle, in every upright shape.
struct TogglesOverAScanner {
  const char* label;
  const char* session;        // the example whose configuration the scanner reads
  const char* link;           // the host's link towards the scanner
  const char* press;          // then pressed, if anything
  bool download;              // the show's files fetched first, through its download question
  const char* state;
  const char* back;
  const char* viewfinder;
};
void PrintTo(const TogglesOverAScanner& c, std::ostream* os) { *os << c.label; }

const TogglesOverAScanner kTogglesOverScanners[] = {
    {"ClueHunt", "clue_hunt.session", "hth-qr", "", false, "HTHQRCapture", "HTHBackButton", "FrameMask"},
    {"DayOfShow", "day_of_show.session", "screen_dos", "DOSIntroContinueButton", true, "DayOfShow", "DOSBackButton",
     "Viewfinder"},
};

class TogglesOverAScannerJourney : public ShapesJourney, public ::testing::WithParamInterface<TogglesOverAScanner> {};

TEST_P(TogglesOverAScannerJourney, UprightTheTogglesStandBesideTheBackButtonClearOfTheInstructions) {
  const TogglesOverAScanner& c = GetParam();
  Start(c.session == std::string("day_of_show.session") ? ExampleLine(c.session, R"({"action":"config")", "dos_trigger_id")
                                                         : ExampleLine(c.session, R"({"action":"config")"));
  Say({R"({"action":"showdebug","data":{}})", "@frames 2", HostState(c.link), "@seconds 2"});
  if (c.download) {
    Press("PacksDownloadButton");
    ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro" && Listed(c.press); }, 600)) << State();
  }
  if (*c.press != 0) {
    Press(c.press);
    Say("@seconds 1.5");
  }
  ASSERT_EQ(State(), c.state);
  for (const Shape& shape : {Shape{1080, 1920}, Shape{720, 1280}, Shape{1536, 2048}, Shape{1440, 3120}}) {
    SCOPED_TRACE(shape.Name());
    Turn(shape.width, shape.height);
    Say("@frames 2");
    std::vector<std::string> toggles = {"DebugToggle"};
    if (Locate("HTHDebugToggle")) toggles.push_back("HTHDebugToggle");
    const auto frame = Frame(std::string("toggles-over-") + c.label + "-" + shape.Name());
    ExpectDrawn(frame, toggles, &ShowsScannerView);
    const engine::Rect back = ScreenRectOf(c.back), bar = ScreenRectOf("InstructionsBar"),
                       finder = ScreenRectOf(c.viewfinder);
    for (const std::string& toggle : toggles) {
      SCOPED_TRACE(toggle);
      const engine::Rect r = ScreenRectOf(toggle);
      EXPECT_TRUE(journeys::Apart(r, bar)) << "on the instructions";
      EXPECT_TRUE(journeys::Apart(r, back)) << "on the back button";
      EXPECT_TRUE(journeys::Apart(r, finder)) << "on the viewfinder";
      EXPECT_TRUE(r.x >= 0 && r.xMax() <= shape.width && r.y >= 0 && r.yMax() <= shape.height) << "off the screen";
      EXPECT_EQ(Reach(r.center()), toggle);
    }
    EXPECT_EQ(Reach(back.center()), c.back);
  }
  Turn(1080, 1920);
}

INSTANTIATE_TEST_SUITE_P(Scanners, TogglesOverAScannerJourney, ::testing::ValuesIn(kTogglesOverScanners),
                         [](const auto& info) { return std::string(info.param.label); });
}  // namespace
}  // namespace journeys
