// Host "state" messages through the bridge to the state the deep linker
// requests and the pending content id, behind the camera permission.
#include <optional>
#include <string>
#include <vector>

#include "bridge/deep_linker.hpp"
#include "content/application_data.hpp"
#include "content/data_manager.hpp"
#include "engine/android.hpp"
#include "engine/paths.hpp"
#include "framework/state/state_machine.hpp"
#include "tests/bridge/bridge_fixture.hpp"
#include "tests/support/cached_sticker.hpp"

using com::kelvane::glowtide::ApplicationData;
using com::kelvane::glowtide::BundleMeta;
using com::kelvane::glowtide::Content;
using com::kelvane::glowtide::DataManager;
using com::kelvane::glowtide::DeepLinker;
using com::kelvane::utils::StateMachine;
using State = com::kelvane::utils::State;
namespace android = engine::android;

namespace {

const std::string kTileClick =
    R"({"action":"track","data":["Tile Clicked from Camera Menu Screen","{\"contentName\":\"Camera Menu Tile_DayofShow\"}"]})";

// A 3D sticker; `cached` leaves the download record that lists it at once.
std::string Sticker(const std::string& id, const std::string& state, bool cached = true) {
  if (cached) glowtide::testing::StoreCachedSticker(id);
  return R"({"id":")" + id + R"(","state":")" + state + R"(","type":"3d"})";
}

std::string Pack(const std::string& id, const std::vector<std::string>& stickers, const std::string& state = "active") {
  std::string list;
  for (const auto& s : stickers) list += (list.empty() ? "" : ",") + s;
  return R"({"id":")" + id + R"(","state":")" + state + R"(","stickers":[)" + list + "]}";
}

enum class Permission { Granted, NeverAsked, Refused };

class DeepLinkTest : public bridge_test::BridgeFixture {
 protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    engine::paths::SetPersistentDataPath(dir.string());
    Boot();
    linker = DeepLinker::Instance();
    machine = StateMachine::Instance();
    model = &ApplicationData::Shared();
    SetPermission(Permission::Granted);
  }

  static void SetPermission(Permission p) {
    android::SetAnswerPolicy(android::kPermissionCamera, p == Permission::Granted  ? android::AnswerPolicy::Granted
                                                         : p == Permission::Refused ? android::AnswerPolicy::Denied
                                                                                     : android::AnswerPolicy::GrantOnAsk);
    engine::prefs::SetInt("HasAskedCameraPermission", p == Permission::Refused ? 1 : 0);
    engine::prefs::Save();
  }

  // Pack 0: locked, bonus, then an unlocked sticker, all cached. Pack 1: one
  // cached sticker and one to download. Pack 2: its one usable sticker still
  // to download. Pack 3: nothing that may be opened.
  void ConfigureEvent() {
    Configure("[" + Pack("pack-a", {Sticker("a-locked", "locked"), Sticker("a-bonus", "bonus"), Sticker("a-sticker", "unlocked")}) +
              "," + Pack("pack-b", {Sticker("b-cached", "unlocked"), Sticker("b-new", "unlocked", false)}) + "," +
              Pack("pack-c", {Sticker("c-locked", "locked"), Sticker("c-waiting", "unlocked", false)}) + "," +
              Pack("pack-l", {Sticker("l-locked", "locked"), Sticker("l-bonus", "bonus")}) + "]");
  }
  void Configure(const std::string& packs) {
    bridge->OnNativeMessage(R"({"action":"config","data":{"games":[],"packs":)" + packs + "}}");
    engine::Runtime::Step();
  }

  // Sends "state" with `id` (none: no id at all) from a neutral state and a
  // known pending id, and applies the frame's state requests.
  State Route(const std::optional<std::string>& id) {
    machine->ChangeState(State::Stickers);
    engine::Runtime::Step();
    linker->SetContentId("earlier");
    channel->calls.clear();
    const std::string fields = id ? R"("id":")" + *id + R"(",)" : "";
    bridge->OnNativeMessage(R"({"action":"state","data":{)" + fields + R"("mode":"pre"}})");
    engine::Runtime::Step();
    return machine->currentState();
  }
  bool Sent(const std::string& text) const {
    for (const auto& t : channel->Texts())
      if (t == text) return true;
    return false;
  }

  DeepLinker* linker = nullptr;
  StateMachine* machine = nullptr;
  ApplicationData* model = nullptr;
};

std::shared_ptr<BundleMeta> Record(const std::string& id, int contentType) {
  auto m = std::make_shared<BundleMeta>();
  m->id = id;
  m->contentType = contentType;
  return m;
}

}  // namespace

TEST_F(DeepLinkTest, HostIdsReachTheirStateAndPendingIdBehindTheCameraGate) {
  ConfigureEvent();
  model->content.push_back(Record("game-x", static_cast<int>(Content::ContentTypes::Interactive)));
  // A flat day-of-show record: games and 3D effects of the day are placed like a game instead.
  model->content.push_back(Record("dos-x", static_cast<int>(Content::ContentTypes::DayOfShow)));
  model->content.back()->type = static_cast<int>(Content::Types::Content2D);
  model->content.push_back(Record("hunt-x", static_cast<int>(Content::ContentTypes::HTHMenu)));
  model->content.push_back(Record("packs-x", static_cast<int>(Content::ContentTypes::Packs)));
  model->content.push_back(Record("odd-x", 7));

  struct Case {
    std::optional<std::string> id;
    State state;                // with the permission
    std::string pending;        // with the permission
    int pack;                   // current pack afterwards, -1 for any
    std::string pendingWithout; // without the permission
  };
  const std::string kept = "earlier";
  const std::vector<Case> cases = {
      {"hth", State::EverGreen, "hthmenu", -1, "hthmenu"},
      {"games", State::EverGreen, "games", -1, "games"},
      {"stickers", State::EverGreen, "stickers", -1, "stickers"},
      {"menu", State::EverGreen, "", -1, ""},
      {"screen_dos", State::EverGreen, "dos", -1, kept},
      {"marker_detect", State::EverGreen, "markers", -1, kept},
      {"hth-qr", State::HTHLoad, "hth-qr", -1, kept},
      {"screen_packs", State::EverGreen, "packs", -1, kept},
      {"screen_menu", State::EverGreen, "", -1, kept},
      {"screen_games", State::EverGreen, "games", -1, kept},
      {"Screen_Games", State::DownloadStickerPackCheck, "Screen_Games", 0, kept},  // ids are exact
      {std::nullopt, State::EverGreen, "", -1, kept},
      {"", State::EverGreen, "", -1, kept},
      // Pack ids open their first unlocked or collectable sticker.
      {"pack-a", State::StickersInstructions, "a-sticker", 0, kept},
      {"pack-c", State::DownloadStickerPackCheck, "c-waiting", 2, kept},
      {"pack-l", State::EverGreen, "packs", -1, kept},
      // Stickers: cached pack, pack with files left, sticker still to download.
      {"a-sticker", State::StickersInstructions, "a-sticker", 0, kept},
      {"a-locked", State::StickersInstructions, "a-locked", 0, kept},
      {"b-cached", State::DownloadStickerPackCheck, "b-cached", 1, kept},
      {"b-new", State::DownloadStickerPackCheck, "b-new", 1, kept},
      {"nope", State::DownloadStickerPackCheck, "nope", 0, kept},
      // Authored content by its type.
      {"game-x", State::Games, "game-x", -1, kept},
      {"dos-x", State::DayOfShowIntro, "dos-x", -1, kept},
      {"hunt-x", State::HuntTheHint, "hunt-x", -1, kept},
      {"packs-x", State::Packs, "packs-x", -1, kept},
      {"odd-x", State::EverGreen, "", -1, kept},
  };
  for (Permission permission : {Permission::Granted, Permission::NeverAsked, Permission::Refused}) {
    SetPermission(permission);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.id.value_or("(no id)") + " permission " + std::to_string(static_cast<int>(permission)));
      model->currentPackId = 3;
      const State reached = Route(c.id);
      // HTHLoad loads the markers scene, whose scanner then asks for its own state: let it settle.
      if (c.id == "hth-qr")
        for (int i = 0; i < 10; ++i) engine::Runtime::Step();
      if (permission == Permission::Granted) {
        EXPECT_EQ(reached, c.state);
        EXPECT_EQ(linker->contentId, c.pending);
        if (c.pack >= 0) {
          EXPECT_EQ(model->currentPackId, c.pack);
        }
        EXPECT_EQ(Sent(kTileClick), c.id == "screen_dos");
      } else {
        EXPECT_EQ(reached, permission == Permission::Refused ? State::AllowCameraError : State::AllowCameraAsk);
        EXPECT_EQ(linker->contentId, c.pendingWithout);
        EXPECT_EQ(model->currentPackId, 3);
      }
    }
  }
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "=>DeepLinker, no content id, taking the lobby route"));
}

TEST_F(DeepLinkTest, KnownStickersCarryTheirRecordAndUnknownOnesWaitForTheDownload) {
  ConfigureEvent();
  Route("pack-a");
  ASSERT_NE(linker->contentMeta, nullptr);
  EXPECT_EQ(linker->contentMeta, (*model->stickersList[0])[2]);
  Route("b-new");
  EXPECT_TRUE(sink->Contains("=>Need to Download the Sticker first"));
  EXPECT_EQ(linker->contentMeta, nullptr);
  EXPECT_FALSE(linker->HasDeepLinkedContent());

  // Looking a pack id up makes its first usable sticker pending, and nothing more.
  machine->ChangeState(State::Stickers);
  engine::Runtime::Step();
  for (const auto& [id, pending] : std::vector<std::pair<std::string, std::string>>{
           {"a-sticker", "earlier"}, {"nope", "earlier"}, {"pack-a", "a-sticker"}}) {
    SCOPED_TRACE(id);
    linker->SetContentId("earlier");
    const int pack = model->currentPackId;
    bridge->OnNativeMessage(R"({"action":"ontilepublish","data":{"id":")" + id + R"("}})");
    engine::Runtime::Step();
    EXPECT_EQ(linker->contentId, pending);
    EXPECT_EQ(linker->contentMeta, nullptr);
    EXPECT_EQ(model->currentPackId, pack);
    EXPECT_EQ(machine->currentState(), State::Stickers);
  }
}

TEST_F(DeepLinkTest, BeforeAnyConfigurationStickerRoutesUseTheListsTheModelStartsWith) {
  model->content.push_back(Record("authored-sticker", static_cast<int>(Content::ContentTypes::Sticker)));
  struct Case {
    std::string id;
    State state;
  };
  for (const Case& c : std::vector<Case>{{"authored-sticker", State::StickersInstructions},
                                         {"nope", State::DownloadStickerPackCheck}}) {
    SCOPED_TRACE(c.id);
    sink->Clear();
    model->currentPackId = 1;
    EXPECT_EQ(Route(c.id), c.state);
    EXPECT_EQ(linker->contentId, c.id);
    EXPECT_EQ(model->currentPackId, 0);
    EXPECT_EQ(sink->Count("taking the lobby route"), 0);
  }
  // A configuration without packs leaves no per-pack lists at all: nothing to read, the lobby instead.
  Configure("[]");
  for (const std::string id : {"nope", "authored-sticker"}) {
    SCOPED_TRACE(id);
    sink->Clear();
    EXPECT_EQ(Route(id), State::EverGreen);
    EXPECT_EQ(linker->contentId, "");
    EXPECT_EQ(sink->Count("taking the lobby route"), 1);
  }
}

TEST_F(DeepLinkTest, MandatoryDownloadDetoursSkipTheGateAndLeaveThePendingId) {
  Configure("[" + Pack("pack-m", {Sticker("m-badge", "collectable", false)}) + "]");
  EXPECT_EQ(machine->currentState(), State::MandatoryDownload);
  DataManager* dm = DataManager::Instance();

  SetPermission(Permission::Refused);
  engine::prefs::SetInt("beenAskedMandatoryDownload", 0);
  engine::prefs::Save();
  EXPECT_EQ(Route("menu"), State::MandatoryDownload);
  EXPECT_EQ(linker->contentId, "earlier");
  EXPECT_EQ(SavedInt("beenAskedMandatoryDownload"), 1);
  EXPECT_EQ(dm->nextState, "main_menu");

  // The host's other lobby id passes the gate first.
  EXPECT_EQ(Route("screen_menu"), State::AllowCameraError);

  // An id that names no place takes the lobby's way, detour included, once past the gate.
  SetPermission(Permission::Granted);
  for (const std::string& fields : {std::string(R"("mode":"pre")"), std::string(R"("id":"","mode":"pre")"),
                                    std::string(R"("id":42,"mode":"pre")")}) {
    SCOPED_TRACE(fields);
    engine::prefs::SetInt("beenAskedMandatoryDownload", 0);
    engine::prefs::Save();
    machine->ChangeState(State::Stickers);
    engine::Runtime::Step();
    bridge->OnNativeMessage(R"({"action":"state","data":{)" + fields + "}}");
    engine::Runtime::Step();
    EXPECT_EQ(machine->currentState(), State::MandatoryDownload);
    EXPECT_EQ(SavedInt("beenAskedMandatoryDownload"), 1);
    EXPECT_EQ(dm->nextState, "main_menu");
  }
  SetPermission(Permission::Refused);

  SetPermission(Permission::Granted);
  engine::prefs::SetInt("beenAskedMandatoryDownload", 0);
  engine::prefs::Save();
  EXPECT_EQ(Route("screen_dos"), State::MandatoryDownload);
  EXPECT_TRUE(Sent(kTileClick));
  EXPECT_EQ(linker->contentId, "earlier");
  EXPECT_EQ(SavedInt("beenAskedMandatoryDownload"), 1);
  EXPECT_EQ(dm->nextState, "dos_live");
}

TEST_F(DeepLinkTest, TheLobbyStartsPendingWordsAndLeavesOtherIdsPending) {
  ConfigureEvent();
  model->content.push_back(Record("hunt-x", static_cast<int>(Content::ContentTypes::HTHMenu)));
  struct Case {
    std::string pending;
    std::optional<State> state;  // none: nothing requested
    bool has;
  };
  const std::vector<Case> cases = {
      {"stickers", State::StickersInstructions, true}, {"packs", State::Packs, true},
      {"games", State::Games, true},                   {"dos", State::DayOfShowIntro, true},
      {"qrcode", State::DayOfShow, true},              {"hth-qr", State::HTHLoad, true},
      {"hth", State::HTHLoad, true},                   {"hthmenu", State::HuntTheHint, true},
      {"markers", State::MarkersShowIntro, true},      {"a-sticker", State::StickersInstructions, true},
      {"hunt-x", State::HuntTheHint, false},           {"Stickers", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pending);
    // Into the lobby with nothing pending, past its own look at the pending link on entering.
    linker->ResetDeepLink();
    machine->ChangeState(State::EverGreen);
    engine::Runtime::RunSeconds(0.3);
    linker->SetContentId(c.pending);
    EXPECT_EQ(linker->HasDeepLinkedContent(), c.has);
    linker->StartDeepLinkedContent();
    engine::Runtime::Step();
    EXPECT_EQ(machine->currentState(), c.state.value_or(State::EverGreen));
    // The screen that shows the item clears it (the games rail as soon as it has preloaded its first game).
    if (c.state != State::Games) {
      EXPECT_EQ(linker->contentId, c.pending);
    }
  }
  // The clue-hunt notice's route goes straight to the scanner.
  linker->StartDeepLinkToHTH();
  engine::Runtime::Step();
  EXPECT_EQ(machine->currentState(), State::HTHQRCapture);
  EXPECT_EQ(linker->contentId, "hth");
}
