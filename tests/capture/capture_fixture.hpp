#pragma once
// The AR scene on the sticker screen with a one-sticker pack, the storage permission granted and the camera
// feed set to four coloured quadrants, so that a capture's pixels can be told apart. Host messages are
// checked as they arrive: for each "addtogallery", whether its file already existed at that moment.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/stream_host.hpp"
#include "content/application_data.hpp"
#include "content/bundle_meta.hpp"
#include "engine/host.hpp"
#include "engine/image.hpp"
#include "engine/json.hpp"
#include "engine/media/file_writer.hpp"
#include "engine/media/video_recorder.hpp"
#include "tests/ar/ar_scene_fixture.hpp"

namespace capture_test {

using ar_test::State;

// The feed's quadrants: top left, top right, bottom left, bottom right.
struct Rgb {
  int r, g, b;
};
inline constexpr Rgb kQuadrants[4] = {{230, 30, 30}, {30, 200, 40}, {40, 60, 220}, {240, 220, 30}};

inline Rgb PixelAt(const engine::image::Texture& t, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4;
  return {t.pixels[i], t.pixels[i + 1], t.pixels[i + 2]};
}

struct GalleryCall {
  std::string path;
  bool existed;  // the file was on disk when the host was told
};

// Passes every message on to the line channel and notes each "addtogallery".
class WatchingChannel : public engine::host::Channel {
 public:
  WatchingChannel(std::ostream& out, std::vector<GalleryCall>& calls) : lines_(out), calls_(calls) {}
  void CallStatic(const std::string& class_name, const std::string& method, const std::string& text) override {
    if (auto doc = engine::json::Document::Parse(text); doc && doc->Root()["action"].AsText() == "addtogallery") {
      for (engine::json::Node item : doc->Root()["data"].Elements()) {
        const std::string path = item.AsText();
        calls_.push_back({path, std::filesystem::exists(path)});
        break;
      }
    }
    lines_.CallStatic(class_name, method, text);
  }

 private:
  com::kelvane::glowtide::app::LineChannel lines_;
  std::vector<GalleryCall>& calls_;
};

class CaptureScene : public ar_test::ArScene {
 protected:
  void SetUp() override {
    ArScene::SetUp();
    engine::host::SetChannel(std::make_shared<WatchingChannel>(out, gallery));
    auto sticker = std::make_shared<com::kelvane::glowtide::BundleMeta>();
    sticker->id = sticker->title = "sunset";
    sticker->state = "unlocked";
    com::kelvane::glowtide::ApplicationData& model = com::kelvane::glowtide::ApplicationData::Shared();
    model.stickersList = {std::make_shared<com::kelvane::glowtide::BundleMetaList>(
        com::kelvane::glowtide::BundleMetaList{sticker})};
    model.currentPackId = 0;
    Lines({"@screen 1080 1920"});
    Feed(540, 960);
    Lines({"@permission storage granted"});
    // The lobby entered again now that the AR scene stands switches the AR camera's video background on.
    Enter(State::EverGreen);
    Enter(State::Stickers);
    Lines({"@seconds 1"});
  }
  void TearDown() override {
    // Nothing of this test may still be writing into the next test's folders.
    engine::media::WaitForFileWrites();
    engine::media::WaitForRecorders();
    ArScene::TearDown();
  }
  // A camera feed of w x h pixels in four coloured quadrants.
  void Feed(int w, int h) {
    engine::image::Texture feed{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgb c = kQuadrants[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
        std::uint8_t* p = &feed.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
        p[0] = static_cast<std::uint8_t>(c.r);
        p[1] = static_cast<std::uint8_t>(c.g);
        p[2] = static_cast<std::uint8_t>(c.b);
        p[3] = 255;
      }
    const std::filesystem::path file = scratch.path() / "feed.png";
    ASSERT_TRUE(engine::image::WritePng(feed, file));
    Lines({"@camera-feed " + file.string()});
  }
  // Every worker result delivered: written photos, finished videos.
  void Settle() { Lines({"@media-wait"}); }

  std::vector<GalleryCall> gallery;
};

// Colours within the tolerance a JPEG at quality 75 keeps on flat areas.
inline bool Near(Rgb a, Rgb b, int tolerance = 24) {
  auto d = [](int p, int q) { return p > q ? p - q : q - p; };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

}  // namespace capture_test
