/*
 * Drives a booted bridge with JSON texts as the host would send them, and with direct calls, then
 * checks the results in the captured host calls, the log, the saved settings and the managers'
 * state. A message that parses is routed by its action, may change the show mode or start a deep
 * link, and ends in one "log" reply naming the action. State changes are only requested during a
 * call and take effect in the next Runtime::Step, so tests step before looking at the new state.
 * Calls and log lines pile up within a test until it clears them.
 */
#include <optional>
#include <string>
#include <vector>

#include "bridge/deep_linker.hpp"
#include "bridge/notification_ui.hpp"
#include "engine/json.hpp"
#include "framework/state/state_machine.hpp"
#include "showday/dos_modes.hpp"
#include "tests/bridge/bridge_fixture.hpp"

using bridge_test::Reply;
using com::kelvane::glowtide::DeepLinker;
using com::kelvane::glowtide::NotificationUI;
using com::kelvane::utils::StateMachine;
using Mode = DosModes::Mode;
using State = com::kelvane::utils::State;

namespace {

// Boot empties the captured calls and the log as its last act, so each test body starts with
// nothing recorded. Without the camera permission the state is then AllowCameraAsk.
class NativeBridgeTest : public bridge_test::BridgeFixture {
 protected:
  void SetUp() override {
    // Has to come before Boot: it resets the runtime, installs the log sink and the host channel
    // and opens the settings file, all of which the start-up then runs against.
    BridgeFixture::SetUp();
    Boot();
  }
  // Texts in the order they were sent. A call that the channel was told to fail is missing here,
  // because it throws before it is recorded.
  std::vector<std::string> Sent() const { return channel->Texts(); }
};

}  // namespace

TEST_F(NativeBridgeTest, EveryParsedMessageIsAnsweredAndUnparsableTextsAreDropped) {
  struct Case {
    // No value means the text doesn't parse, so no reply is due. An empty string is different: the
    // text parsed but held no action text, and the reply carries "".
    std::string text;
    std::optional<std::string> answeredAction;
    bool unknown = false;
  };
  // Parsing alone decides whether there is an answer. An array, a missing action and a numeric
  // action are all valid JSON, so they are answered with an empty action and logged as unknown.
  // The last text opens two braces and closes one, so it is dropped although its action is
  // readable. "state" without data still counts as a known action.
  const std::vector<Case> cases = {
      {R"({"action":"hidedebug","data":{}})", "hidedebug"},
      {R"({"action":"unlock","data":{"id":"sticker_9"}})", "unlock", true},
      {R"({"action":"state"})", "state"},
      {R"( {"data":{"id":"menu"}} )", "", true},
      {R"([1,2,3])", "", true},
      {R"({"action":7})", "", true},
      {"not json", std::nullopt},
      {"", std::nullopt},
      {R"({"action":"showdebug","data":{})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    channel->calls.clear();
    sink->Clear();
    bridge->OnNativeMessage(c.text);
    if (c.answeredAction) {
      EXPECT_EQ(Sent(), std::vector<std::string>{Reply(*c.answeredAction)});
      EXPECT_TRUE(sink->Contains("ORVEX-STICKERS Received json data"));
      // Compared with the flag rather than just expected, so a known action that gets logged as
      // unknown fails too.
      EXPECT_EQ(sink->Contains("Unknown action "), c.unknown);
    } else {
      EXPECT_TRUE(Sent().empty());
      EXPECT_TRUE(sink->Contains(engine::LogLevel::Error,
                                 "ORVEX-STICKERS Error while parsing the json file! - file dump: /n" + c.text));
    }
  }
}

TEST_F(NativeBridgeTest, OutgoingMessagesAreCompactJsonToTheHostBridgeMethod) {
  // Starts at 1 so that the 0 read back at the end shows that the calls below changed the setting
  // in the file.
  engine::prefs::SetInt("notnowmandatorydownload", 1);
  engine::prefs::Save();
  bridge->DeclareReady();
  bridge->DeclareSleep();
  bridge->CloseCameraApp();
  bridge->AddPhotoToAndroidGallery("/data/Pictures/photo 1.jpg");
  // Mixes what JSON must escape, the quotes and the newline, with the two UTF-8 bytes C3 A9, which
  // have to arrive unescaped.
  bridge->AddVideoToAndroidGallery("/v/\"clip\"\n\xC3\xA9.mp4");
  // The second argument is itself JSON text. It travels as a string, so its quotes come out
  // escaped instead of becoming a nested object.
  bridge->SendMessageToNative("track", {"AR Camera", R"({"contentName":"x"})"});
  // A lone FF byte is never valid UTF-8. The message is still sent, with the byte replaced by EF
  // BF BD, the encoding of U+FFFD.
  bridge->AddPhotoToAndroidGallery("/bad/\xFF.jpg");

  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        R"({"action":"ready","data":[]})",
                        R"({"action":"sleep","data":[]})",
                        R"({"action":"close","data":[]})",
                        R"({"action":"addtogallery","data":["/data/Pictures/photo 1.jpg"]})",
                        "{\"action\":\"addtogallery\",\"data\":[\"/v/\\\"clip\\\"\\n\xC3\xA9.mp4\"]}",
                        R"({"action":"track","data":["AR Camera","{\"contentName\":\"x\"}"]})",
                        "{\"action\":\"addtogallery\",\"data\":[\"/bad/\xEF\xBF\xBD.jpg\"]}",
                    }));
  for (const auto& call : channel->calls) {
    EXPECT_EQ(call.className, "co.quenbury.crowdnest.ui.ar.bridge.OrvexBridge");
    EXPECT_EQ(call.method, "onOrvexMessage");
  }
  EXPECT_EQ(SavedInt("notnowmandatorydownload"), 0);
}

TEST_F(NativeBridgeTest, CloseCameraAppClearsTheDeepLinkAndRequestsIddleAtTheEndOfTheFrame) {
  DeepLinker* linker = DeepLinker::Instance();
  linker->SetContentId("sticker_4");
  bridge->CloseCameraApp();
  // Checked before the step: the pending id is cleared within the call itself, while the state
  // still is the one Boot left.
  EXPECT_TRUE(linker->contentId.empty());
  StateMachine* machine = StateMachine::Instance();
  EXPECT_TRUE(machine->IsCurrentState(State::AllowCameraAsk));
  engine::Runtime::Step();
  EXPECT_TRUE(machine->IsCurrentState(State::Iddle));
}

TEST_F(NativeBridgeTest, HostFailuresAreLoggedAndTheCallerCarriesOn) {
  // The channel now throws on each call before recording it, so the log is the only trace: one
  // line for the close and one for the ready message make the count of 2.
  channel->fail = true;
  bridge->CloseCameraApp();
  bridge->DeclareReady();
  EXPECT_EQ(sink->Count("ORVEX-STICKERS CallAndroidMethod failed: host bridge class missing"), 2);
  // The request for Iddle was made despite the failed host call, and this step applies it.
  engine::Runtime::Step();
  EXPECT_TRUE(StateMachine::Instance()->IsCurrentState(State::Iddle));
  EXPECT_EQ(SavedInt("notnowmandatorydownload"), 0);

  // No host at all: the engine's call itself fails.
  engine::host::SetChannel(nullptr);
  bridge->OnNativeMessage(R"({"action":"showdebug","data":{}})");
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "ORVEX-STICKERS CallAndroidMethod failed: no host class"));
  // The action itself took effect and was saved, although its reply could not be delivered.
  EXPECT_EQ(SavedInt("showDebug"), 1);
}

TEST_F(NativeBridgeTest, ShowModeFollowsTheHostsModeTexts) {
  struct Case {
    std::string message;
    Mode expected;
  };
  // DayOfShow is never set by the host, so it marks "unchanged".
  const Mode unchanged = Mode::DayOfShow;
  // Only the exact lower-case strings "dos", "pre" and "post" change the mode. Other spellings, an
  // empty text, a number, an object, null or no mode at all leave it as it was.
  const std::vector<Case> cases = {
      {R"({"action":"state","data":{"id":"menu","mode":"dos"}})", Mode::Live},
      {R"({"action":"state","data":{"id":"menu","mode":"pre"}})", Mode::PreShow},
      {R"({"action":"state","data":{"id":"menu","mode":"post"}})", Mode::PostShow},
      {R"({"action":"ontilepublish","data":{"mode":"pre","id":"tile"}})", Mode::PreShow},
      {R"({"action":"state","data":{"id":"menu","mode":"DOS"}})", unchanged},
      {R"({"action":"state","data":{"id":"menu","mode":"live"}})", unchanged},
      {R"({"action":"state","data":{"id":"menu","mode":""}})", unchanged},
      {R"({"action":"state","data":{"id":"menu","mode":3}})", unchanged},
      {R"({"action":"state","data":{"id":"menu","mode":{"m":"dos"}}})", unchanged},
      {R"({"action":"state","data":{"id":"menu","mode":null}})", unchanged},
      {R"({"action":"state","data":{"id":"menu"}})", unchanged},
  };
  DosModes* modes = DosModes::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Reset for each case, or the mode set by the case before would hide whether this message
    // changed anything.
    modes->modeCurrent = unchanged;
    bridge->OnNativeMessage(c.message);
    EXPECT_EQ(modes->modeCurrent, c.expected);
  }
  // The logged mode still has its JSON quotes, which is why SetMode is also tried with a quoted
  // text below.
  EXPECT_TRUE(sink->Contains(">>> NativeBridge mode received >>\"dos\""));

  // One pair of double quotes around the word is accepted. A trailing space or single quotes are
  // not, so those leave the mode unchanged.
  const std::vector<std::pair<std::string, Mode>> direct = {
      {"dos", Mode::Live}, {"\"post\"", Mode::PostShow}, {"pre", Mode::PreShow}, {"dos ", unchanged}, {"'pre'", unchanged},
  };
  for (const auto& [text, expected] : direct) {
    SCOPED_TRACE(text);
    modes->modeCurrent = unchanged;
    bridge->SetMode(text);
    EXPECT_EQ(modes->modeCurrent, expected);
  }
}

TEST_F(NativeBridgeTest, StateMessageRoutesItsIdThenSetsTheModeThenAnswers) {
  std::optional<Mode> modeWhenAnswered;
  // The hook runs inside the host call, so it captures the mode at the moment the reply goes out.
  // Live there means the mode was set before the answer.
  channel->onCall = [&](const std::string&) { modeWhenAnswered = DosModes::Instance()->modeCurrent; };
  bridge->OnNativeMessage(R"({"action":"state","data":{"id":"menu","mode":"dos"}})");
  EXPECT_EQ(Sent(), std::vector<std::string>{Reply("state")});
  EXPECT_EQ(modeWhenAnswered, Mode::Live);
  const auto lines = sink->Lines();
  // Gives the position of the first line with exactly this text, or -1 if there is none.
  auto index = [&](const std::string& text) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].text == text) return static_cast<int>(i);
    return -1;
  };
  // Needed beside the order check: a missing route line would give -1, which counts as earlier
  // than any mode line.
  EXPECT_GE(index("=>DeepLinker::StartDeepLinkToLobby"), 0);
  EXPECT_LT(index("=>DeepLinker::StartDeepLinkToLobby"), index(">>> NativeBridge mode received >>\"dos\""));

  // Ids are matched exactly: "Menu" is not the lobby word "menu" and goes the general way by
  // content id. A message without an id takes that way too, with an empty id.
  const std::vector<std::pair<std::string, std::string>> routes = {
      {R"("id":"hth")", "=>DeepLinker::StartDeepLinkToHTHMenu"},
      {R"("id":"games")", "=>DeepLinker::StartDeepLinkToGames"},
      {R"("id":"stickers")", "=>DeepLinker::StartDeepLinkToStickers"},
      {R"("id":"Menu")", "=>DeepLinker::StartDeepLinkedContentWithId, content[Menu]"},
      {R"("id":"screen_dos")", "=>DeepLinker::StartDeepLinkedContentWithId, content[screen_dos]"},
      {R"("mode":"pre")", "=>DeepLinker::StartDeepLinkedContentWithId, content[]"},
  };
  for (const auto& [fields, logged] : routes) {
    SCOPED_TRACE(fields);
    sink->Clear();
    bridge->OnNativeMessage(R"({"action":"state","data":{)" + fields + "}}");
    EXPECT_TRUE(sink->Contains(logged));
    // The prefix is shared by the route lines above, so a count of 1 shows that no second one was
    // started by the same message.
    EXPECT_EQ(sink->Count("=>DeepLinker::Start"), 1);
  }
}

TEST_F(NativeBridgeTest, TilePublishForUnknownContentShowsNoNotice) {
  for (const std::string id : {"dos_tile", ""}) {
    sink->Clear();
    bridge->OnNativeMessage(R"({"action":"ontilepublish","data":{"mode":"dos","id":")" + id + R"("}})");
    EXPECT_TRUE(sink->Contains("Pop Notification will not be displayed because 'Content meta' is null"));
  }
  // The boot scene's notice stays down. Its panel is made only when it first shows: either none yet, or
  // hidden.
  const NotificationUI* notice = engine::World::FindFirst<NotificationUI>(true);
  ASSERT_NE(notice, nullptr);
  const engine::Transform& popup = notice->transform();
  // The child count is tested first, so GetChild(0) is reached only when a panel exists.
  EXPECT_TRUE(popup.childCount() == 0 || !popup.GetChild(0)->gameObject().activeInHierarchy());
  // The mode in the message is applied even though its notice is not shown.
  EXPECT_EQ(DosModes::Instance()->modeCurrent, Mode::Live);
  EXPECT_EQ(Sent().back(), Reply("ontilepublish"));
}

TEST_F(NativeBridgeTest, OrientationActionsTurnTheScreen) {
  using engine::screen::Orientation;
  // The fixture starts in portrait, so a landscape case comes first. Portrait in first place would
  // pass without the screen having turned.
  const std::vector<std::pair<std::string, Orientation>> cases = {
      {"orientlandscapeleft", Orientation::LandscapeLeft},
      {"orientportrait", Orientation::Portrait},
      {"orientlandscaperight", Orientation::LandscapeRight},
  };
  for (const auto& [action, orientation] : cases) {
    SCOPED_TRACE(action);
    bridge->OnNativeMessage(R"({"action":")" + action + R"(","data":{}})");
    EXPECT_EQ(engine::screen::GetOrientation(), orientation);
    EXPECT_EQ(engine::screen::Width() > engine::screen::Height(), orientation != Orientation::Portrait);
    EXPECT_EQ(Sent().back(), Reply(action));
  }
}

TEST_F(NativeBridgeTest, ConfigMessageGoesToParseConfig) {
  bridge->OnNativeMessage(R"({"action":"config","data":{"games":[],"packs":[]}})");
  EXPECT_TRUE(sink->Contains("ORVEX-STICKERS Json data is a config message"));
  EXPECT_EQ(Sent(), std::vector<std::string>{Reply("config")});
}

TEST_F(NativeBridgeTest, MissingManagersAreLoggedAndTheMessageIsStillAnswered) {
  engine::World::DestroyImmediate(&DosModes::Instance()->gameObject());
  engine::World::DestroyImmediate(&DeepLinker::Instance()->gameObject());
  engine::World::DestroyImmediate(&StateMachine::Instance()->gameObject());
  // Lets frames run without the managers before the messages arrive, and the check after it shows
  // that Instance() then gives null.
  engine::Runtime::Steps(3);
  EXPECT_EQ(DosModes::Instance(), nullptr);
  sink->Clear();

  bridge->OnNativeMessage(R"({"action":"state","data":{"id":"menu","mode":"dos"}})");
  bridge->OnNativeMessage(R"({"action":"ontilepublish","data":{"mode":"pre","id":"tile"}})");
  bridge->CloseCameraApp();
  engine::Runtime::Step();

  EXPECT_EQ(Sent(), (std::vector<std::string>{Reply("state"), Reply("ontilepublish"), R"({"action":"close","data":[]})"}));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "NativeBridge: no DosModes instance, the show mode change skipped"));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error,
                             "NativeBridge: no com.kelvane.glowtide.DeepLinker instance, the lobby route skipped"));
  EXPECT_TRUE(sink->Contains("Pop Notification will not be displayed because 'Content meta' is null"));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error,
                             "NativeBridge: no com.kelvane.utils.StateMachine instance, the change to Iddle skipped"));
  // Still null after the messages: handling them skipped the absent managers and did not create
  // new ones.
  EXPECT_EQ(DosModes::Instance(), nullptr);
  EXPECT_EQ(DeepLinker::Instance(), nullptr);
}

TEST_F(NativeBridgeTest, DeveloperSamplesAreWellFormed) {
  for (const std::string& record : NativeBridge::TestStickers()) {
    auto doc = engine::json::Document::Parse(record);
    // Stops the test here on a bad sample, since the next line dereferences the parsed document.
    ASSERT_TRUE(doc) << record;
    EXPECT_FALSE(doc->Root()["id"].AsText().empty());
  }
  bridge->TestDeepLinkToLobbyInDosMode();
  bridge->TestUnlockMessage();
  bridge->TestConfig1();
  bridge->TestConfig2();
  bridge->TestConfig3();
  bridge->TestConfig4();
  bridge->TestConfig5();
  // One reply for each of the seven samples, in call order. "unlock" is answered as well, although
  // the bridge logs it as an unknown action.
  EXPECT_EQ(Sent(), (std::vector<std::string>{Reply("state"), Reply("unlock"), Reply("config"), Reply("config"),
                                              Reply("config"), Reply("config"), Reply("config")}));
  EXPECT_EQ(DosModes::Instance()->modeCurrent, Mode::Live);
  bridge->HTHToggleLive();
  EXPECT_TRUE(bridge->isHTHLive);
}
