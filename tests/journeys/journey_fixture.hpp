#pragma once
// Whole journeys through the app, driven only as the host and the user drive it: host messages, device
// commands, touches where the screen shows something, the demo content on a loopback server. The camera
// sees a picture of its own whose every pixel is known, so a frame tells the feed from what is drawn over it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/http.hpp"
#include "engine/image.hpp"
#include "engine/math.hpp"
#include "engine/render/compositor.hpp"
#include "engine/screen.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "tests/app/demo_server_fixture.hpp"

namespace journeys {

namespace fs = std::filesystem;
using engine::Vec2;

// The first line of a shipped example session that starts with `prefix` and holds `part`.
inline std::string ExampleLine(const std::string& session, const std::string& prefix, const std::string& part = "") {
  std::ifstream in(fs::path(GLOWTIDE_SOURCE_DIR) / "examples" / session);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos) return line;
  ADD_FAILURE() << "no line starting with " << prefix << " in " << session;
  return {};
}
// `text` with its first `from` replaced by `to`; a failure when it holds no `from`.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << from;
    return text;
  }
  return text.replace(at, from.size(), to);
}
// The words an active object of that name shows, or its first text's; empty when there is none.
inline std::string Words(const std::string& name) {
  engine::GameObject* go = engine::World::Find(name);
  const auto* text = go != nullptr ? go->GetComponentInChildren<engine::ui::Text>() : nullptr;
  return text != nullptr ? text->text : std::string();
}
// Where the first active object of that name lies on the screen, in pixels (origin bottom-left).
inline engine::Rect ScreenRectOf(const std::string& name) {
  engine::GameObject* go = engine::World::Find(name);
  EXPECT_NE(go, nullptr) << name;
  return go ? engine::ui::RectTransform::Ensure(*go).ScreenRect() : engine::Rect{};
}
// True when two screen rectangles share no pixel.
inline bool Apart(const engine::Rect& a, const engine::Rect& b) {
  return a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y;
}
inline std::string HostState(const std::string& id, const std::string& mode = "") {
  return R"({"action":"state","data":{"id":")" + id + "\"" + (mode.empty() ? "" : R"(,"mode":")" + mode + "\"") +
         "}}";
}

// The example's hunt with a second collection, of collectibles: one medal whose two printed codes are each
// worth 300 points, coloured by its one level.
inline std::string WithCollectibles(const std::string& config) {
  const std::string bobs =
      R"({"hth_collection_medal_name":"Bobs","hth_game_mode":false,"medals":[{"id":"bob_star","name":"Star Bob",)"
      R"("is_available":true,"description":"A shiny star","short_description":"Common",)"
      R"("active_medal_image":"${DEMO_ORIGIN}/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6ec1/medal.png",)"
      R"("default_medal_image":"${DEMO_ORIGIN}/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6ec1/medal.png",)"
      R"("levels":[{"name":"Bronze","required_xp":100,"colour":"#3CB4E6"}],)"
      R"("qr_codes":[{"id":"BOB-1","basic_xp":300},{"id":"BOB-2","basic_xp":300}]}]})";
  const std::size_t end = config.rfind("]}}}");
  EXPECT_NE(end, std::string::npos);
  return config.substr(0, end) + "," + bobs + config.substr(end);
}

// A way the host holds the screen, and where a tap lands on the floor then.
struct HeldWay {
  const char* name;
  const char* message;  // the host's orientation message
  int width, height;    // the screen it gives
  Vec2 floor;           // a tap on the floor there
};
inline void PrintTo(const HeldWay& way, std::ostream* os) { *os << way.name; }

class Journey : public app_test::DemoServerFixture {
 protected:
  void SetUp() override {
    DemoServerFixture::SetUp();
    // As the program has it: the clue hunt's protocol-relative addresses of the demo server go over http.
    engine::http::SetPlainHttpOrigin("127.0.0.1:" + std::to_string(server.Port()));
    const fs::path feed = scratch.path() / "feed.png";
    ASSERT_TRUE(engine::image::WritePng(FeedPicture(engine::screen::Width(), engine::screen::Height()), feed));
    Say({"@permission camera granted", "@watch", "@camera-feed " + feed.string()});
  }

  void TearDown() override {
    DemoServerFixture::TearDown();
    engine::http::SetPlainHttpOrigin("");
  }

  // The screen in that shape, with a camera feed of its size.
  void Turn(int width, int height) {
    const fs::path feed = scratch.path() / ("feed-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    if (!fs::exists(feed)) {
      ASSERT_TRUE(engine::image::WritePng(FeedPicture(width, height), feed));
    }
    Say({"@screen " + std::to_string(width) + " " + std::to_string(height), "@camera-feed " + feed.string(),
         "@frames 2"});
  }

  // A feed of the screen's size, so that it covers the screen unscaled: red grows to the right, green
  // downwards, blue stays at a level the app's colours do not use.
  static engine::image::Texture FeedPicture(int width, int height) {
    engine::image::Texture t{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col) {
        std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(row) * width + col) * 4];
        const auto colour = FeedColour(col, row, width, height);
        for (int c = 0; c < 4; ++c) p[c] = colour[c];
      }
    return t;
  }
  static std::array<std::uint8_t, 4> FeedColour(int col, int row, int width, int height) {
    return {static_cast<std::uint8_t>(col * 255 / std::max(1, width - 1)),
            static_cast<std::uint8_t>(row * 255 / std::max(1, height - 1)), 77, 255};
  }

  // The answers to these lines only.
  std::string Say(const std::vector<std::string>& lines) {
    answers.str("");
    Lines(lines);
    return answers.str();
  }
  std::string Say(const std::string& line) { return Say(std::vector<std::string>{line}); }

  // Fresh start: the host's configuration, then the camera request's Continue.
  void Start(const std::string& config) {
    Say({"@seconds 1", config});
    // Within reach once it has faded in far enough to be seen.
    ASSERT_TRUE(RunUntil([&] { return Listed("Continue"); }, 30)) << "the camera request";
    Press("Continue");
    Say("@seconds 1.5");
  }

  // Runs frames until `done` holds, at most `frames` of them: for what arrives over the loopback server.
  bool RunUntil(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      device->RunFrames(1);
    }
    return done();
  }

  // On the sticker screen: the save allowed, a photo taken and its full-screen preview opened from its
  // thumbnail and grown.
  void OpenThePhotosPreview() {
    Say("@permission storage granted");
    Press("Shutter");
    Say({"@frames 8", "@media-wait", "@seconds 1"});
    Press("PicturePreviewThumb");
    Say(std::vector<std::string>{"@frames 3", "@seconds 0.5"});
    ASSERT_EQ(State(), "PicturePreview");
  }

  // On the sticker screen, with the save allowed: a photo, then a video of two seconds kept with the
  // confirmation's yes, each written out before this returns.
  void KeepAPhotoAndAVideo() {
    Say("@permission storage granted");
    Press("Shutter");
    Say({"@frames 8", "@media-wait", "@seconds 1"});
    Press("VideoMode");
    Say("@seconds 0.5");
    Press("Shutter", "2.5");
    Say("@frames 6");
    ASSERT_EQ(State(), "VideoConfirmSave");
    Press("VideoSaveYes");
    Say({"@seconds 0.5", "@media-wait", "@frames 2"});
  }

  // The paths the host was handed with "addtogallery", in order.
  std::vector<std::string> Gallery() const {
    std::vector<std::string> files;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
      if (auto doc = engine::json::Document::Parse(line); doc && doc->Root()["action"].AsText() == "addtogallery")
        for (engine::json::Node path : doc->Root()["data"].Elements()) files.push_back(path.AsText());
    return files;
  }

  std::string State() {
    std::istringstream answer(Say("@state"));
    std::string word, current;
    answer >> word >> current;
    return current;
  }
  std::vector<std::string> Buttons() {
    std::vector<std::string> names;
    std::istringstream lines(Say("@buttons"));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("@button ", 0) == 0) names.push_back(line.substr(8));
    return names;
  }
  bool Listed(const std::string& button) {
    const auto names = Buttons();
    return std::find(names.begin(), names.end(), button) != names.end();
  }
  // Where the first active object of that name shows; none when it is not on the screen.
  std::optional<Vec2> Locate(const std::string& name) {
    std::istringstream answer(Say("@locate " + name));
    std::string line;
    std::getline(answer, line);
    std::istringstream words(line.substr(std::min(line.size(), ("@locate " + name + " ").size())));
    float x = 0, y = 0;
    if (!(words >> x >> y)) return std::nullopt;
    return Vec2(x, y);
  }
  // Where each active object of that name shows, in the world's order; those off the screen left out.
  std::vector<Vec2> LocateAll(const std::string& name) {
    std::vector<Vec2> places;
    std::istringstream lines(Say("@locate " + name));
    const std::string prefix = "@locate " + name + " ";
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(prefix, 0) != 0) continue;
      std::istringstream words(line.substr(prefix.size()));
      float x = 0, y = 0;
      if (words >> x >> y) places.emplace_back(x, y);
    }
    return places;
  }
  // What a finger put down there reaches: a UI object's name, "world NAME", or "none".
  std::string Reach(Vec2 at) {
    const std::string where = "@reach " + std::to_string(at.x) + " " + std::to_string(at.y);
    const std::string answer = Say(where);
    return answer.rfind(where + " ", 0) == 0 ? answer.substr(where.size() + 1, answer.size() - where.size() - 2)
                                             : "?" + answer;
  }
  // A press the user can make: the button is listed, and a touch at its centre reaches it. `hold` is the
  // seconds the finger stays on it, none for a tap.
  void Press(const std::string& button, const std::string& hold = "") {
    const auto at = Locate(button);
    if (!at) {
      ADD_FAILURE() << button << " is not on the screen (state " << State() << ")";
      return;
    }
    EXPECT_EQ(Reach(*at), button) << "a touch at the centre of " << button;
    EXPECT_TRUE(Listed(button)) << button;
    Say("@press " + button + (hold.empty() ? "" : " " + hold));
  }

  // Press, once a touch at the button's centre reaches it: a screen still leaving over it takes the touch
  // until it has gone.
  void PressOnceReachable(const std::string& button) {
    EXPECT_TRUE(RunUntil([&] {
      const auto at = Locate(button);
      return at && Reach(*at) == button;
    }, 60)) << button << " stays covered";
    Press(button);
  }

  // The show's scanner, opened by the host's link: its download question answered, then its intro's Continue.
  void ToTheShowScanner() {
    Say({HostState("screen_dos"), "@seconds 1.5"});
    Press("PacksDownloadButton");
    ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro" && Listed("DOSIntroContinueButton"); }, 600))
        << State();
    Press("DOSIntroContinueButton");
    Say("@seconds 1.5");
    ASSERT_EQ(State(), "DayOfShow");
  }

  // The clue hunt's medal menu, opened the way a user does: the lobby, its clue-hunt tile, Medals.
  void ToTheMedalMenu() {
    Say({HostState("menu"), "@seconds 1.5"});
    Press("HuntTheHintButton");
    Say("@seconds 1.5");
    Press("HTHMedalsButton");
    Say("@seconds 2");
  }

  // From the packs menu: the pack's button, its download, and the intro that the first sticker screen after
  // a configuration hands over to.
  void DownloadPackToTheIntro(const std::string& pack) {
    Press("PackButton_" + pack);
    Say("@seconds 1.5");
    ASSERT_EQ(State(), "DownloadStickerPackCheck");
    Press("StickersDownloadButton");
    Say("@seconds 5");
    ASSERT_EQ(State(), "EvergreenIntro");
  }

  // The host's `link` (the pack, or one of its stickers) on `config`: the pack downloaded, the intro, the
  // linked sticker placed by a tap on the floor at `floor`.
  void PlaceTheFirstSticker(const std::string& config, Vec2 floor, const std::string& link = "demo_pack") {
    Start(config);
    Say({HostState(link), "@frames 2"});
    ASSERT_EQ(State(), "DownloadStickerPackCheck");
    Press("StickersDownloadButton");
    Say("@seconds 5");
    ASSERT_EQ(State(), "EvergreenIntro");
    Press("IntroOkayButton");
    Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2",
         "@tap " + std::to_string(floor.x) + " " + std::to_string(floor.y), "@seconds 3"});
    ASSERT_EQ(State(), "Stickers");
  }

  // The host's configuration, the screen turned by the host's orientation `message` to `width` x `height`
  // over a camera picture of that shape, the pack downloaded from the host's sticker request, and the
  // sticker placed by a tap on the floor at `floor`; `first` is said before the sticker request.
  void PlaceStickerTurned(const std::string& name, const std::string& message, int width, int height, Vec2 floor,
                          const std::vector<std::string>& first = {}) {
    Start(ExampleLine("demo.session", R"({"action":"config")"));
    Say({"@screen " + std::to_string(width) + " " + std::to_string(height),
         std::string(R"({"action":")") + message + R"(","data":{}})", "@frames 2"});
    if (!first.empty()) Say(first);
    const fs::path feed = scratch.path() / ("feed-" + name + ".png");
    ASSERT_TRUE(engine::image::WritePng(FeedPicture(width, height), feed));
    Say("@camera-feed " + feed.string());
    Say({HostState("sticker_demo_meadow", "pre"), "@frames 2"});
    PressOnceReachable("StickersDownloadButton");
    Say({"@seconds 5", HostState("stickers", "pre"), "@frames 2", HostState("sticker_demo_meadow", "pre"),
         "@frames 2", "@ar floor found", "@seconds 1.2"});
    Say("@tap " + std::to_string(floor.x) + " " + std::to_string(floor.y));
    Say("@seconds 3");
    ASSERT_EQ(State(), "Stickers");
  }

  // The demo configuration with its third sticker the locked slime sticker, which the slime badge's video
  // unlocks; its files come with the pack's.
  static std::string ConfigWithTheLockedSlimeSticker() {
    std::string config = ExampleLine("demo.session", R"({"action":"config")");
    const std::string lagoon = R"("id":"sticker_demo_lagoon","title":"Lagoon","state":"unlocked")";
    const auto at = config.find(lagoon);
    if (at == std::string::npos) {
      ADD_FAILURE() << "the demo configuration has no Lagoon sticker to turn into the slime sticker";
      return config;
    }
    config.replace(at, lagoon.size(), R"("id":"slimesticker","title":"Slime","state":"unlocked","is_locked":true)");
    return config;
  }

  // The states entered in an answer to lines run with @watch on, in order.
  static std::vector<std::string> Changes(const std::string& answer) {
    std::vector<std::string> changes;
    std::istringstream lines(answer);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("@changed ", 0) == 0) changes.push_back(line.substr(9));
    return changes;
  }

  // The frame on the screen now; also written to $GLOWTIDE_JOURNEY_FRAMES/NAME.png when that is set.
  engine::image::Texture Frame(const std::string& name) {
    const fs::path file = scratch.path() / (name + ".png");
    EXPECT_EQ(Say("@screenshot " + file.string()), "");
    if (const char* keep = std::getenv("GLOWTIDE_JOURNEY_FRAMES"); keep != nullptr && *keep != '\0')
      fs::copy_file(file, fs::path(keep) / file.filename(), fs::copy_options::overwrite_existing);
    return engine::image::DecodeFile(file);
  }
  // The frame on the screen now, kept nowhere: for waiting on what it shows.
  static engine::image::Texture Screen() { return engine::render::ComposeScreen(); }
  // The colour at a screen point (origin bottom-left).
  static std::array<int, 4> Pixel(const engine::image::Texture& frame, Vec2 at) {
    const int col = std::clamp(static_cast<int>(at.x), 0, frame.width - 1);
    const int row = std::clamp(frame.height - 1 - static_cast<int>(at.y), 0, frame.height - 1);
    const std::uint8_t* p = &frame.pixels[(static_cast<std::size_t>(row) * frame.width + col) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // How far a colour has come from `from` towards `to` (0 to 1), measured along the line between them:
  // how much of something fading in over `from` is drawn. None when the two are too alike to tell.
  static std::optional<double> ShareOfTheWay(const std::array<int, 4>& from, const std::array<int, 4>& to,
                                             const std::array<int, 4>& got) {
    double along = 0.0, length = 0.0;
    for (int c = 0; c < 3; ++c) {
      along += static_cast<double>(got[c] - from[c]) * (to[c] - from[c]);
      length += static_cast<double>(to[c] - from[c]) * (to[c] - from[c]);
    }
    if (length < 40.0 * 40.0) return std::nullopt;
    return along / length;
  }
  // How many pixels of rectangle `a` of one frame differ from those at the same places in rectangle `b` of
  // another (or the same) frame: none when the two show the same drawing.
  static int DifferingPixels(const engine::image::Texture& one, const engine::Rect& a, const engine::image::Texture& other,
                             const engine::Rect& b) {
    int differing = 0;
    for (float y = 0.0f; y < a.height; y += 1.0f)
      for (float x = 0.0f; x < a.width; x += 1.0f)
        differing += Pixel(one, {a.x + x, a.y + y}) != Pixel(other, {b.x + x, b.y + y});
    return differing;
  }
  // True when the point shows the camera feed and nothing over it; `tolerance` allows for a lossy file.
  static bool ShowsFeed(const engine::image::Texture& frame, Vec2 at, int tolerance = 3) {
    const int col = std::clamp(static_cast<int>(at.x), 0, frame.width - 1);
    const int row = std::clamp(frame.height - 1 - static_cast<int>(at.y), 0, frame.height - 1);
    const auto want = FeedColour(col, row, frame.width, frame.height);
    const auto got = Pixel(frame, at);
    for (int c = 0; c < 3; ++c)
      if (std::abs(got[c] - want[c]) > tolerance) return false;
    return true;
  }
  // True when the point shows a QR scanner's camera view and nothing over it: the scanner takes the centre
  // square of the feed and covers the screen with it as a square of the screen's longer side, centred.
  static bool ShowsScannerView(const engine::image::Texture& frame, Vec2 at, int tolerance = 4) {
    const int w = frame.width, h = frame.height;
    const float side = static_cast<float>(std::min(w, h)), cover = static_cast<float>(std::max(w, h));
    const float fromLeft = at.x - (w - cover) / 2.0f, fromTop = (h - at.y) - (h - cover) / 2.0f;
    const int col = static_cast<int>((w - side) / 2.0f + fromLeft / cover * side);
    const int row = static_cast<int>((h - side) / 2.0f + fromTop / cover * side);
    const auto want = FeedColour(col, row, w, h);
    const auto got = Pixel(frame, at);
    for (int c = 0; c < 3; ++c)
      if (std::abs(got[c] - want[c]) > tolerance) return false;
    return true;
  }
  // A colour's relative luminance (0 to 1), from which contrast ratios are reckoned.
  static double Luminance(const std::array<int, 4>& p) {
    const auto linear = [](int c) {
      const double v = c / 255.0;
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
  }
  // The contrast ratio (1 to 21, as for readable text: 4.5 and more for small words) between the most common
  // colour in the box, taken as the ground, and the colour in it that stands out most from that ground.
  static double TextContrast(const engine::image::Texture& frame, const engine::Rect& box) {
    std::map<std::array<int, 4>, int> counts;
    for (float y = box.y; y < box.yMax(); y += 1.0f)
      for (float x = box.x; x < box.xMax(); x += 1.0f) ++counts[Pixel(frame, Vec2(x, y))];
    if (counts.empty()) return 1.0;
    const auto ground = std::max_element(counts.begin(), counts.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    const double g = Luminance(ground);
    double best = 1.0;
    for (const auto& [colour, n] : counts) {
      const double l = Luminance(colour);
      best = std::max(best, (std::max(l, g) + 0.05) / (std::min(l, g) + 0.05));
    }
    return best;
  }
  // The band of a text's box that its lines stand in: the rows from the highest to the lowest that hold a
  // pixel of the text's own colour, across the box. A box that holds more lines than it shows now has ground
  // of what lies behind it above or below the words.
  static engine::Rect LinesOf(const engine::image::Texture& frame, const engine::ui::Graphic& text) {
    const engine::Rect box = engine::ui::RectTransform::Of(text.gameObject())->ScreenRect();
    const std::array<int, 3> ink{static_cast<int>(std::lround(text.color.r * 255.0f)),
                                 static_cast<int>(std::lround(text.color.g * 255.0f)),
                                 static_cast<int>(std::lround(text.color.b * 255.0f))};
    float low = box.yMax(), high = box.y;
    for (float y = box.y; y < box.yMax(); y += 1.0f)
      for (float x = box.x; x < box.xMax(); x += 1.0f) {
        const auto p = Pixel(frame, Vec2(x, y));
        if (std::abs(p[0] - ink[0]) + std::abs(p[1] - ink[1]) + std::abs(p[2] - ink[2]) > 24) continue;
        low = std::min(low, y), high = std::max(high, y + 1.0f);
        break;
      }
    return high > low ? engine::Rect{box.x, low, box.width, high - low} : box;
  }
  using Behind = bool (*)(const engine::image::Texture&, Vec2, int);
  // Each object shows where @locate puts it: its pixel there is not the feed's (or, over a scanner, not the
  // scanner's camera view).
  void ExpectDrawn(const engine::image::Texture& frame, const std::vector<std::string>& names,
                   Behind behind = &ShowsFeed) {
    for (const auto& name : names) {
      const auto at = Locate(name);
      if (!at) {
        ADD_FAILURE() << name << " is not on the screen";
        continue;
      }
      EXPECT_FALSE(behind(frame, *at, 3)) << name << " is not drawn at " << at->x << " " << at->y;
    }
  }

  // The tracking events the host heard whose page contains `part`, as "PAGE|DATA".
  std::vector<std::string> Tracks(const std::string& part = "") const {
    std::vector<std::string> tracks;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      auto doc = engine::json::Document::Parse(line);
      if (!doc || doc->Root()["action"].AsText() != "track") continue;
      std::vector<std::string> data;
      for (engine::json::Node n : doc->Root()["data"].Elements()) data.push_back(n.AsText());
      if (data.size() == 2 && data[0].find(part) != std::string::npos) tracks.push_back(data[0] + "|" + data[1]);
    }
    return tracks;
  }
};

}  // namespace journeys
