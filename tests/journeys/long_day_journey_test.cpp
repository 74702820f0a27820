// A child who plays a long time without quitting: round and round the lobby, the packs menu, a pack's sticker
// screen with stickers placed, photos, a video kept and one not kept, the photo preview, the games menu, the
// developer menu and a configuration every round; or each of the four games placed, played a while and left.
// Each later round leaves the lobby as the first left it: the same objects in the world, the same frame, the
// same files in the data folder but for the photos and videos the host was handed, each once and whole.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {

// What the lobby holds after a round.
struct Rest {
  std::map<std::string, int> objects;  // by name
  std::size_t objectCount = 0;
  std::set<std::string> files;  // in the data folder, those handed to the host's gallery left out
  engine::image::Texture frame;
};

class LongDay : public Journey {
 protected:
  Rest AtTheLobby(const std::string& label) {
    Say({HostState("screen_menu"), "@seconds 2", "@media-wait", "@frames 2"});
    Rest rest;
    for (engine::GameObject* go : engine::World::Objects()) ++rest.objects[go->name];
    rest.objectCount = engine::World::Objects().size();
    const auto gallery = Gallery();
    const std::set<std::string> handed(gallery.begin(), gallery.end());
    for (const auto& entry : fs::recursive_directory_iterator(scratch.path()))
      // The test's own screenshots of the lobby left out too.
      if (entry.is_regular_file() && !handed.count(entry.path().string()) &&
          !entry.path().filename().string().starts_with("long-day-"))
        rest.files.insert(fs::relative(entry.path(), scratch.path()).string());
    rest.frame = Frame(label);
    return rest;
  }

  // Names whose count differs between two rests, with both counts.
  static std::vector<std::string> Changed(const Rest& was, const Rest& now) {
    std::vector<std::string> changed;
    std::set<std::string> names;
    for (const auto& [name, n] : was.objects) names.insert(name);
    for (const auto& [name, n] : now.objects) names.insert(name);
    for (const auto& name : names) {
      const int a = was.objects.count(name) ? was.objects.at(name) : 0;
      const int b = now.objects.count(name) ? now.objects.at(name) : 0;
      // Downloaded stickers' holders are named afresh by a random id each time one is made.
      const bool randomName = name.size() == 36 && std::count(name.begin(), name.end(), '-') == 4;
      if (a != b && !randomName) changed.push_back(name + ": " + std::to_string(a) + " -> " + std::to_string(b));
    }
    return changed;
  }

  void ExpectAsBefore(const Rest& first, const Rest& later, int round) {
    EXPECT_EQ(later.objectCount, first.objectCount) << "objects in the world after round " << round;
    EXPECT_EQ(Changed(first, later), std::vector<std::string>{}) << "after round " << round;
    EXPECT_EQ(later.files, first.files) << "files in the data folder after round " << round;
    EXPECT_EQ(DifferingPixels(first.frame, {0, 0, 1080, 1920}, later.frame, {0, 0, 1080, 1920}), 0)
        << "the lobby after round " << round;
  }

  // The round of the sticker screen: `photos` photos, a video kept and one not kept, the last photo's
  // preview opened and closed, the games menu and the developer menu.
  void StickerRound(int photos) {
    Say({ExampleLine("demo.session", R"({"action":"config")"), "@frames 8", "@seconds 2"});
    Say({HostState("screen_menu"), "@seconds 1.5"});
    Press("StickersButton");
    Say("@seconds 1.5");
    Press("PackButton_demo_pack");
    Say("@seconds 2");
    // The first sticker screen after a configuration hands over to the intro.
    Press("IntroOkayButton");
    Say({"@seconds 1.5", "@tap 540 700", "@seconds 3"});
    Press("Sticker_sticker_demo_meadow");
    Say("@seconds 3");
    for (int i = 0; i < photos; ++i) {
      Press("Shutter");
      Say({"@frames 8", "@media-wait", "@seconds 1"});
    }
    Press("PicturePreviewThumb");
    Say(std::vector<std::string>{"@frames 3", "@seconds 0.5"});
    Press("PreviewBack");
    Say("@seconds 1");
    Press("VideoMode");
    Say("@seconds 0.5");
    for (const char* answer : {"VideoSaveYes", "VideoSaveNo"}) {
      Press("Shutter", "2.5");
      Say(std::vector<std::string>{"@frames 6", "@media-wait"});
      Press(answer);
      Say({"@seconds 0.5", "@media-wait", "@seconds 1"});
    }
    Press("PhotoMode");
    Say("@seconds 1");
    Press("StickersBackButton");
    Say("@seconds 1.5");
    Press("PacksCloseButton");
    Say("@seconds 1.5");
    Press("InteractiveButton");
    Say("@seconds 1.5");
    Press("GamesBackButton");
    Say("@seconds 1.5");
    Say(std::vector<std::string>{R"({"action":"showdebug","data":{}})", "@frames 2"});
    Press("DebugToggle");
    Say("@seconds 0.5");
    Say(std::vector<std::string>{R"({"action":"hidedebug","data":{}})", "@frames 2"});
  }

  // Whole files: a JPEG ends on its end marker, a video holds its index ("moov") and its frames ("mdat").
  static bool Whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (path.ends_with(".jpg"))
      return bytes.size() > 4 && bytes.compare(0, 2, "\xFF\xD8") == 0 && bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
    return bytes.find("moov") != std::string::npos && bytes.find("mdat") != std::string::npos;
  }
};

TEST_F(LongDay, StickerRoundsLeaveTheLobbyAsTheFirstAndHandEveryPhotoAndKeptVideoOnceWhole) {
  constexpr int kPhotos = 3, kRounds = 3;
  PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), {540, 700});
  Say("@permission storage granted");
  StickerRound(kPhotos);
  const Rest first = AtTheLobby("long-day-stickers-1");
  for (int round = 2; round <= kRounds; ++round) {
    StickerRound(kPhotos);
    ExpectAsBefore(first, AtTheLobby("long-day-stickers-" + std::to_string(round)), round);
  }
  const auto gallery = Gallery();
  const std::set<std::string> distinct(gallery.begin(), gallery.end());
  EXPECT_EQ(gallery.size(), static_cast<std::size_t>(kRounds * (kPhotos + 1))) << "photos and kept videos";
  EXPECT_EQ(distinct.size(), gallery.size()) << "a file handed to the gallery twice";
  int videos = 0;
  for (const auto& path : gallery) {
    EXPECT_TRUE(Whole(path)) << path;
    videos += path.ends_with(".mp4");
  }
  EXPECT_EQ(videos, kRounds) << "the kept videos; those not kept are not handed over";
}

TEST_F(LongDay, GameRoundsLeaveTheLobbyAsTheFirst) {
  const std::vector<std::string> games{"evergreen_basketball", "evergreen_whackamole", "evergreen_football",
                                       "evergreen_baseball"};
  std::string list;
  for (const auto& id : games) list += (list.empty() ? "" : ",") + std::string(R"({"id":")") + id + "\"}";
  Start(R"({"action":"config","data":{"packs":[],"games":[)" + list + "]}}");
  const auto round = [&] {
    for (const auto& id : games) {
      // The host's link opens the games menu on the game; its Start, the intro, the floor, its tutorial.
      Say({HostState(id), "@seconds 1.5"});
      Press("Start_" + id);
      Say("@seconds 1.5");
      Press("IntroOkayButton");
      Say({"@seconds 1.5", "@ar floor found -1.4", "@ar camera 0 0 0 35 0", "@seconds 1.2", "@tap 540 960",
           "@seconds 3", "@ar camera 0 0 0 0 0", "@seconds 2"});
      ASSERT_EQ(State(), "GameStarted") << id;
      for (const char* play : {"BasketballTutorialNext", "BasketballTutorialNext", "Play", "TutorialPlay"}) {
        if (Listed(play)) Press(play);
        Say("@seconds 0.5");
      }
      Say("@seconds 12");
      Press("GamesBackButton");
      Say("@seconds 2");
    }
  };
  round();
  const Rest first = AtTheLobby("long-day-games-1");
  for (int r = 2; r <= 3; ++r) {
    round();
    ExpectAsBefore(first, AtTheLobby("long-day-games-" + std::to_string(r)), r);
  }
}

}  // namespace
}  // namespace journeys
