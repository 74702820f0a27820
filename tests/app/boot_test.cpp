// The start-up as on a device: with the camera permission, never asked, refused and "never ask again".
#include <algorithm>

#include "bridge/native_bridge.hpp"
#include "content/application_data.hpp"
#include "content/asset_loader.hpp"
#include "content/data_loader.hpp"
#include "engine/android.hpp"
#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/time.hpp"
#include "engine/ui/event_system.hpp"
#include "framework/audio/audio_manager.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/boot/idle_mode.hpp"
#include "framework/boot/scene_navigation.hpp"
#include "framework/boot/state_initialiser.hpp"
#include "framework/permissions/allow_camera_ui.hpp"
#include "framework/permissions/allow_save_ui.hpp"
#include "tests/app/boot_fixture.hpp"

namespace gt = com::kelvane::glowtide;
namespace names = gt::scene_names;
using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;
using engine::World;
using Actions = std::vector<std::string>;

namespace {

class BootTest : public app_test::BootFixture {
 protected:
  // Runs frames until the host has had `count` messages; false after `seconds` of game time.
  bool RunUntilHostActions(std::size_t count, double seconds) {
    const double end = engine::time::Time() + seconds;
    while (HostActions().size() < count && engine::time::Time() < end) device->RunFrames(1);
    return HostActions().size() >= count;
  }
  static int DialogsShown() { return engine::android::DialogsShown(engine::android::kPermissionCamera); }
  static State Current() { return StateMachine::Instance()->currentState(); }
};

template <typename T>
std::size_t CountAll() {
  return World::FindAll<T>(true).size();
}

}  // namespace

TEST_F(BootTest, WithThePermissionTheAppSleepsInTheIdleSceneAndSaysReady) {
  Lines({"@permission camera granted", "@watch", "@frames 8"});
  EXPECT_EQ(Answers(), "@changed AllowCameraCheck\n@changed Iddle\n");
  EXPECT_EQ(HostActions(), Actions{"sleep"});
  // "ready" 0.1 s and then 0.5 s after the check started the app, not before.
  const double iddleAt = engine::time::Time();
  ASSERT_TRUE(RunUntilHostActions(2, 1.0));
  EXPECT_EQ(HostActions(), (Actions{"sleep", "ready"}));
  EXPECT_GT(engine::time::Time() - iddleAt, 0.5);
  EXPECT_LE(engine::time::Time() - iddleAt, 0.6);

  EXPECT_EQ(engine::Scenes::ActivePath(), names::kIdleScene);
  EXPECT_EQ(World::CountActive<gt::IdleMode>(), 1);
  ASSERT_NE(engine::Camera::main(), nullptr);
  EXPECT_FALSE(World::IsKeptAcrossLoads(&engine::Camera::main()->gameObject()));
  // The start-up chain went with the boot scene; the managers and screens came along, once each.
  EXPECT_EQ(CountAll<gt::DataLoader>() + CountAll<gt::StateInitialiser>(), 0u);
  EXPECT_EQ(CountAll<NativeBridge>(), 1u);
  EXPECT_EQ(CountAll<StateMachine>(), 1u);
  EXPECT_EQ(CountAll<gt::SceneNavigation>(), 1u);
  EXPECT_EQ(CountAll<gt::AssetLoader>(), 1u);
  EXPECT_EQ(CountAll<com::kelvane::utils::ApplicationController>(), 1u);
  EXPECT_EQ(CountAll<gt::AudioManager>(), 1u);
  EXPECT_EQ(CountAll<engine::ui::EventSystem>(), 1u);
  EXPECT_EQ(CountAll<gt::AllowCameraUI>(), 1u);
  EXPECT_EQ(CountAll<gt::AllowSaveUI>(), 1u);

  // The shipped content whose bundles the manifest lists, by kind.
  auto ids = [](const gt::BundleMetaList& list) {
    std::vector<std::string> out;
    for (const auto& m : list) out.push_back(m->id);
    return out;
  };
  const auto& model = gt::ApplicationData::Shared();
  // The coming-soon game closes the list: the games menu's row ends on it.
  EXPECT_EQ(ids(model.gamesList), (std::vector<std::string>{"evergreen_whackamole", "evergreen_baseball",
                                                            "evergreen_football", "evergreen_basketball", "game_2"}));
  EXPECT_EQ(ids(model.dayOfShowList),
            (std::vector<std::string>{"dos_basketball", "dos_bballunlock", "dos_slimeunlock", "dos_slimeshooter",
                                      "dos_goldslime", "dos_greenslime", "dos_slimesprinkler", "dos_slimeblob"}));
  EXPECT_EQ(ids(*model.oldStickersList[0]), std::vector<std::string>{"sticker_glowbug"});
}

TEST_F(BootTest, NeverAskedShowsTheRequestScreenAndTheOsGrantStartsTheApp) {
  Lines({"@watch", "@frames 10", "@buttons"});
  // The host hears "ready" before the screen shows.
  EXPECT_EQ(HostActions(), (Actions{"ready", "track"}));
  EXPECT_EQ(Answers(), "@changed AllowCameraCheck\n@changed AllowCameraAsk\n@button Continue\n@button Cancel\n");

  // The OS dialog is answered on a worker thread; the answer reaches the screen on the main thread.
  Lines({"@press Continue", "@seconds 2"});
  EXPECT_EQ(DialogsShown(), 1);
  EXPECT_EQ(engine::prefs::GetInt("HasAskedCameraPermission"), 1);
  EXPECT_EQ(HostActions(), (Actions{"ready", "track", "sleep", "ready"}));
  EXPECT_EQ(Current(), State::Iddle);
  EXPECT_EQ(engine::Scenes::ActivePath(), names::kIdleScene);
}

TEST_F(BootTest, ARefusalClosesAndTheNextStartShowsTheErrorScreenUntilSettingsGrantIt) {
  for (const std::string policy : {"denied", "never-ask"}) {
    SCOPED_TRACE(policy);
    engine::prefs::DeleteAll();
    engine::prefs::Save();
    Restart();
    Lines({"@permission camera " + policy, "@frames 10", "@press Continue", "@seconds 1"});
    EXPECT_EQ(DialogsShown(), policy == "denied" ? 1 : 0);
    EXPECT_EQ(HostActions(), (Actions{"ready", "track", "close", "sleep"}));

    Restart();
    Lines({"@permission camera " + policy, "@watch", "@frames 10", "@buttons"});
    EXPECT_EQ(HostActions(), Actions{"ready"});
    EXPECT_EQ(Answers(), "@changed AllowCameraCheck\n@changed AllowCameraError\n@button Settings\n@button Cancel\n");

    Lines({"@press Settings", "@seconds 0.5", "@focus false", "@focus true", "@seconds 0.5"});
    const std::vector<engine::android::Intent> settings = {
        {"android.settings.APPLICATION_DETAILS_SETTINGS", "package:" + engine::android::PackageName()}};
    EXPECT_EQ(engine::android::StartedActivities(), settings);
    // Back without granting: nothing happens.
    EXPECT_EQ(Current(), State::AllowCameraError);
    EXPECT_EQ(HostActions(), Actions{"ready"});

    // Granted in the settings page: the first frame after the return starts the app, no press needed.
    Lines({"@permission camera granted", "@focus false", "@focus true", "@seconds 1"});
    EXPECT_EQ(HostActions(), (Actions{"ready", "sleep", "ready"}));
    EXPECT_EQ(Current(), State::Iddle);
  }
}

TEST_F(BootTest, TwoTapsOnContinueGiveOneAnswerOneStartAndOneReady) {
  // The second tap lands after the first click, while the first answer is still on its way to StartApp.
  Lines({"@watch", "@frames 10", "@press Continue", "@seconds 0.4", "@press Continue", "@seconds 2"});
  EXPECT_EQ(DialogsShown(), 1);
  EXPECT_EQ(HostActions(), (Actions{"ready", "track", "sleep", "ready"}));
  EXPECT_EQ(Answers(), "@changed AllowCameraCheck\n@changed AllowCameraAsk\n@changed Iddle\n");
}

TEST_F(BootTest, UnknownNamesAndWordsAreReported) {
  Lines({"@frames 10", "@press Nowhere", "@permission camera maybe", "@permission microphone granted", "@tap 1",
         "@drag 1 2 3 4", "@buttons now"});
  EXPECT_EQ(Answers(),
            "@error @press: no active UI object named Nowhere\n"
            "@error malformed command: @permission camera maybe (usage: @permission camera|storage "
            "granted|denied|grant-on-ask|never-ask)\n"
            "@error malformed command: @permission microphone granted (usage: @permission camera|storage "
            "granted|denied|grant-on-ask|never-ask)\n"
            "@error malformed command: @tap 1 (usage: @tap X Y)\n"
            "@error malformed command: @drag 1 2 3 4 (usage: @drag X1 Y1 X2 Y2 S)\n"
            "@error malformed command: @buttons now (usage: @buttons)\n");
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "Unknown permission 'microphone'"));
}

namespace {
struct TouchProbe : engine::Component {
  std::vector<engine::input::Touch> seen;
  void Update() override {
    for (const auto& t : engine::input::Touches()) seen.push_back(t);
  }
};
}  // namespace

TEST_F(BootTest, TouchCommandsPutFingersOnTheScreen) {
  auto* probe = World::Create("probe")->AddComponent<TouchProbe>();
  using Phase = engine::input::TouchPhase;
  auto phases = [&] {
    std::vector<Phase> out;
    for (const auto& t : probe->seen) out.push_back(t.phase);
    return out;
  };

  Lines({"@tap 10 20", "@frames 3"});
  EXPECT_EQ(phases(), (std::vector<Phase>{Phase::Began, Phase::Ended}));
  EXPECT_EQ(probe->seen.back().position, engine::Vec2(10, 20));

  probe->seen.clear();
  Lines({"@hold 5 5 0.1"});
  EXPECT_EQ(probe->seen.front().phase, Phase::Began);
  EXPECT_EQ(probe->seen.back().phase, Phase::Ended);
  EXPECT_GE(probe->seen.size(), 7u);  // 0.1 s of stationary frames between

  probe->seen.clear();
  Lines({"@drag 100 100 400 100 0.25"});
  EXPECT_EQ(probe->seen.front().position, engine::Vec2(100, 100));
  EXPECT_EQ(probe->seen[1].phase, Phase::Moved);
  EXPECT_EQ(probe->seen.back().phase, Phase::Ended);
  EXPECT_EQ(probe->seen.back().position, engine::Vec2(400, 100));
}

TEST_F(BootTest, AConfigurationShowsTheRequestScreenOnlyWhileTheAppHasNeverAsked) {
  const std::string config = R"({"action":"config","data":{"games":[],"packs":[]}})";
  Lines({"@permission camera granted", "@seconds 1", "@watch", config, "@frames 4"});
  EXPECT_EQ(Answers(), "@changed JustCameraCheck\n@changed AllowCameraAsk\n");
  EXPECT_EQ(HostActions(), (Actions{"sleep", "ready", "log", "track"}));

  // Continue, once faded in: the OS has granted already and answers at once; the app starts again.
  Lines({"@frames 5", "@press Continue", "@seconds 2"});
  EXPECT_EQ(Current(), State::Iddle);
  EXPECT_EQ(engine::prefs::GetInt("HasAskedCameraPermission"), 1);
  Lines({config, "@frames 4"});
  EXPECT_EQ(Current(), State::JustCameraCheck);  // asked before: the screen stays hidden

  // Shown again later, the request screen is reported once per screen only.
  engine::prefs::SetInt("HasAskedCameraPermission", 0);
  Lines({config, "@frames 8", "@buttons"});
  EXPECT_EQ(Current(), State::AllowCameraAsk);
  EXPECT_NE(Answers().find("@button Continue\n"), std::string::npos);
  const Actions actions = HostActions();
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "track"), 1);
}
