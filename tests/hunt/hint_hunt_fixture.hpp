#pragma once
// The app booted on the shipped data with a clue-hunt configuration whose pictures a loopback server
// serves: collection 0 in clue mode (medal "m_gold" with the 16:9 clue "CLUE-16" and the 4:3 clue
// "CLUE-43"), collection 1 in collectible mode (medal "m_bob" with the code "BOB-1"). Entering the hunt
// loads the markers scene through the host's "hth-qr" route.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/loopback_server.hpp"
#include "content/data_manager_settings.hpp"
#include "engine/http.hpp"
#include "engine/image.hpp"
#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/animator_utils.hpp"
#include "hunt/hint_popups.hpp"
#include "hunt/hint_scanner.hpp"
#include "hunt/hint_scanner_nav.hpp"
#include "hunt/hotspot_search.hpp"
#include "scenes/markers_scene.hpp"
#include "tests/app/boot_fixture.hpp"
#include "tests/support/qr_fixture.hpp"

namespace hunt_test {

namespace gt = com::kelvane::glowtide;
namespace hth = com::huntthehint;
using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;

// A 36-character asset id makes the picture's cache id.
inline const std::string kMedalAsset = "0123abcd-0000-4000-8000-00000000beef";

struct ClueOptions {
  std::string penalty = "0.1";
  int bonus = 2000;
  int minimum = 1000;
  std::string encouragements = R"([{"encouraging_copy":"Nearly!"},{"encouraging_copy":"Keep looking"},{"encouraging_copy":"So close"}])";
  std::string medalImage = "/medals/" + kMedalAsset + ".png";
};

class HuntFixture : public app_test::BootFixture {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(content.path() / "clues");
    std::filesystem::create_directories(content.path() / "medals");
    ASSERT_TRUE(engine::image::WritePng(Picture(1600, 900), content.path() / "clues" / "clue16.png"));
    ASSERT_TRUE(engine::image::WritePng(Picture(1200, 900), content.path() / "clues" / "clue43.png"));
    ASSERT_TRUE(engine::image::WritePng(Picture(64, 64), content.path() / "medals" / (kMedalAsset + ".png")));
    std::ofstream(content.path() / "probe.txt") << "ok";
    ASSERT_GT(server.Start(), 0);
    ASSERT_TRUE(gt::ApplyConnectivitySettings({server.BaseUrl() + "/probe.txt", "", "http"}));
    BootFixture::SetUp();
    Started();
  }
  // A new run of the app over the same data; the OS forgets its answers.
  void Fresh() {
    Restart();
    Started();
  }
  void Started() {
    // The runtime's reset forgets the loopback origin the "https:" addresses reach.
    engine::http::SetPlainHttpOrigin("127.0.0.1:" + std::to_string(server.Port()));
    // The screen's size outlives the runtime's reset: every test starts on the portrait phone.
    Lines({"@screen 1080 1920", "@permission camera granted", "@seconds 1"});
  }
  void TearDown() override {
    BootFixture::TearDown();
    engine::http::Shutdown();
    server.Stop();
    gt::ApplyConnectivitySettings({});
  }

  static engine::image::Texture Picture(int w, int h) {
    engine::image::Texture t;
    t.width = w;
    t.height = h;
    t.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 200);
    return t;
  }

  std::string Origin() const { return "//127.0.0.1:" + std::to_string(server.Port()); }

  std::string Config(const ClueOptions& o = {}) const {
    const std::string clue16 = R"({"id":"CLUE-16","text":"Find the lamp","basic_xp":100,"bonus_xp":)" +
                               std::to_string(o.bonus) + R"(,"percentage_penalty":)" + o.penalty +
                               R"(,"minimum_number_of_points":)" + std::to_string(o.minimum) +
                               R"(,"screen_ratio":"16_9","hotspot_clue_image":")" + Origin() +
                               R"(/clues/clue16.png","hotspot_clue_path":"[[0,0],[800,0],[800,450],[0,450]]"})";
    const std::string clue43 = R"({"id":"CLUE-43","text":"Find the door","basic_xp":50,"bonus_xp":300,)"
                               R"("percentage_penalty":0.5,"minimum_number_of_points":10,"screen_ratio":"4_3",)"
                               R"("hotspot_clue_image":")" + Origin() +
                               R"(/clues/clue43.png","hotspot_clue_path":"[[600,0],[1200,0],[1200,900],[600,900]]"})";
    const std::string gold = R"({"id":"m_gold","name":"Gold Finder","is_available":true,"description":"d",)"
                             R"("short_description":"s","active_medal_image":")" + Origin() + o.medalImage +
                             R"(","default_medal_image":"","levels":[{"name":"a","required_xp":100,"colour":"#ffffff"}],)"
                             R"("qr_codes":[)" + clue16 + "," + clue43 + "]}";
    const std::string bob = R"({"id":"m_bob","name":"Slimy Bob","is_available":true,"description":"A bob",)"
                            R"("short_description":"Common","active_medal_image":")" + Origin() + o.medalImage +
                            R"(","levels":[{"name":"a","required_xp":10,"colour":"#00ff00"}],)"
                            R"("qr_codes":[{"id":"BOB-1","basic_xp":25},{"id":"CLUE-16","basic_xp":1}]})";
    return R"({"action":"config","data":{"games":[],"packs":[],"hth":{"is_live":true,)"
           R"("scanning_instruction_copy":"Scan a code","scanning_success_copy":"Got it!",)"
           R"("scanning_already_captured_copy":"Already found","scanning_popup_positive_copy":"Code found!",)"
           R"("play_button_shortcut_copy":"PLAY","clue_catching_encouragement_copy_options":)" +
           o.encouragements +
           R"(,"user_levels":[{"name":"one","required_xp":100}],"medal_collections":[)"
           R"({"hth_collection_medal_name":"Clues","hth_game_mode":true,"medals":[)" +
           gold + R"(]},{"hth_collection_medal_name":"Bobs","hth_game_mode":false,"medals":[)" + bob + "]}]}}}";
  }

  // Configures and enters the scanner in the markers scene.
  void EnterHunt(const ClueOptions& o = {}) {
    Lines({Config(o), "@frames 3", R"({"action":"state","data":{"id":"hth-qr"}})", "@seconds 1"});
    ASSERT_EQ(Current(), State::HTHQRCapture);
  }
  // A code shown to the camera: decoded for real from the feed, then the 2 s confirmation.
  void ShowCode(const std::string& text, const char* wait = "@seconds 2.5") {
    const auto png = content.path() / ("code_" + std::to_string(codes++) + ".png");
    ASSERT_TRUE(engine::image::WritePng(glowtide::testing::QrPicture(text, 1280, 720), png));
    Lines({"@camera-feed " + png.string(), "@seconds 1.1", "@camera-feed none", wait});
  }
  // The back button's action; on a popup the button itself is hidden.
  void Back() {
    if (auto* back = Find<hth::HTHQRCaptureBack>()) back->OnCloseButtonPress();
    Lines({"@seconds 0.5"});
  }
  // A code raised straight from the scanner, then the confirmation.
  // The popup opens in the frame after the scan is stored, then shows itself before it takes a press.
  void Scan(const std::string& text) { Lines({"@qr " + text, "@seconds 2.3"}); }


 public:
  static State Current() { return StateMachine::Instance()->currentState(); }
  static int Stored(std::string_view key) { return engine::prefs::GetInt(key, 0); }
  template <typename T>
  static T* Find() {
    return engine::World::FindFirst<T>(true);
  }
  static hth::HuntAHintUI* Hunt() { return Find<hth::HuntAHintUI>(); }
  static bool Up(const engine::Component* popup) {
    for (auto* a : com::kelvane::animation::AnimatorUtils::GetAnimators(&popup->gameObject()))
      if (!a->isHidden) return true;
    return false;
  }
  static std::string TextOf(const engine::Weak<engine::ui::Text>& t) { return t ? t->text : "<none>"; }
  static std::string Instruction() {
    auto* go = engine::World::FindIncludingInactive(gt::markers_names::kScannerInstructionText);
    auto* text = go != nullptr ? go->GetComponent<engine::ui::Text>() : nullptr;
    return text != nullptr ? text->text : "<none>";
  }

 protected:
  glowtide::testing::ScratchDir content;
  glowtide::app::LoopbackServer server{content.path()};
  int codes = 0;
};

}  // namespace hunt_test
