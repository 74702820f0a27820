#pragma once
// The content fixture with what the downloads meet on a device: the loopback
// server holding the content, the probe pointed at it, both download prompts
// on a canvas, the sticker screen and its rail, and the host channel.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/loopback_server.hpp"
#include "bridge/deep_linker.hpp"
#include "engine/android.hpp"
#include "content/download/download_prompts.hpp"
#include "content/download/online_downloader.hpp"
#include "content_fixture.hpp"
#include "engine/http.hpp"
#include "engine/image.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "scenes/download_prompts.hpp"
#include "screens/stickers_carousel.hpp"
#include "screens/stickers_ui.hpp"
#include "tests/bridge/bridge_fixture.hpp"
#include "tests/support/media_bodies.hpp"
#include "tests/support/refusing_port.hpp"

namespace content_test {

using com::quenbury::glowtide::DownloadPacksUI;
using com::quenbury::glowtide::DownloadStickersUI;
using com::quenbury::glowtide::OnlineDownloader;
using com::quenbury::glowtide::BigDownloadText;

// A 36-character asset id as the delivery network puts it in its addresses.
inline std::string AssetId(int n) {
  std::string digits = std::to_string(n);
  return "0b1e2c3d-0000-4000-8000-" + std::string(12 - digits.size(), '0') + digits;
}

// A small picture that decodes, `height` pixels high.
inline std::vector<std::uint8_t> Png(int width, int height) {
  engine::image::Texture t{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 200)};
  return engine::image::EncodePng(t);
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DownloadTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    engine::host::SetChannel(channel);
    ASSERT_GT(server.Start(), 0);
    ASSERT_GT(dead.Port(), 0);
    web.Write("probe.txt", "ok");
    ASSERT_TRUE(ApplyConnectivitySettings({Url("/probe.txt"), "", "http"}));

    auto* canvas = engine::World::Create("Canvas")->AddComponent<engine::ui::Canvas>();
    engine::World::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    prompts = com::kelvane::glowtide::BuildDownloadPrompts(&canvas->gameObject());
    state = com::kelvane::utils::StateMachine::Instance();
    auto* railObject = engine::World::Create("StickersCarousel");
    rail = railObject->AddComponent<StickersCarousel>();
    screen = engine::World::Create("Stickers")->AddComponent<StickersUI>();
    screen->stickersCarousel = railObject;
    engine::Runtime::Step();
    stateWatch = com::kelvane::utils::StateMachine::OnStateChange.Connect([this](State s) { entered.push_back(s); });
  }
  void TearDown() override {
    stateWatch.Reset();
    engine::http::Shutdown();
    server.Stop();
    ApplyConnectivitySettings({});
    engine::host::SetChannel(nullptr);
    ContentTest::TearDown();
  }

  std::string Url(const std::string& path) const { return server.BaseUrl() + path; }
  // An address on which nothing answers, whatever else runs beside the test.
  std::string DeadUrl() const { return dead.Url(); }

  // A sticker record of the configuration, its four files served below /<id>/.
  std::string Sticker(const std::string& id, int n, const std::string& stickerState = "unlocked",
                      float sizeKB = 10.0f) {
    const std::string fg = "/" + AssetId(2 * n) + "/fg.png";
    const std::string bg = "/" + AssetId(2 * n + 1) + "/bg.png";
    web.Write(fg.substr(1), StickerBody(id, "fg.png"));
    web.Write(bg.substr(1), StickerBody(id, "bg.png"));
    web.Write(id + "/sheet.png", StickerBody(id, "sheet.png"));
    web.Write(id + "/sound.wav", StickerBody(id, "sound.wav"));
    return R"({"id":")" + id + R"(","state":")" + stickerState + R"(","type":"2d","asset_size":)" +
           std::to_string(sizeKB) + R"(,"asset_thumbnail":")" + Url(fg) + R"(","asset_thumbnail_bg":")" + Url(bg) +
           R"(","asset_sprite_sheet":")" + Url("/" + id + "/sheet.png") + R"(","asset_sound":")" +
           Url("/" + id + "/sound.wav") + "\"}";
  }
  // What sticker `id`'s file of this name is served with: a picture or a sound of its own.
  static std::string StickerBody(const std::string& id, const std::string& file) {
    const auto bytes = glowtide::testing::MediaBytes(file, 200, static_cast<std::uint32_t>(std::hash<std::string>{}(id + file)));
    return std::string(bytes.begin(), bytes.end());
  }
  static std::string Pack(const std::string& id, const std::string& packState, const std::vector<std::string>& stickers,
                          const std::string& extra = "") {
    std::string list;
    for (const auto& s : stickers) list += (list.empty() ? "" : ",") + s;
    return R"({"id":")" + id + R"(","state":")" + packState + "\"" + extra + R"(,"stickers":[)" + list + "]}";
  }
  static std::string Packs(const std::vector<std::string>& packs, const std::string& extra = "") {
    std::string list;
    for (const auto& p : packs) list += (list.empty() ? "" : ",") + p;
    return R"({"packs":[)" + list + "]" + extra + "}";
  }

  // The sticker screen's download check asks about the current pack.
  void OpenStickerPrompt() {
    state->ChangeState(State::DownloadStickerPackCheck);
    engine::Runtime::Step();
  }
  // The mandatory download's question answered with Download, run until the
  // prompt's `panel` shows (its no-internet warning unless told) and a little after.
  void RunPacksDownloadToItsWarning(const std::string& panel = "PacksNoInternetWarning") {
    prompts.packs->ShowPacksDialog();
    Press("PacksDownloadButton");
    ASSERT_TRUE(RunUntil([&] { return Active(panel); })) << panel;
    engine::Runtime::Steps(30);
  }
  // Presses a button by name as a finger would, through its click feedback.
  void Press(const std::string& name) {
    entered.clear();
    ASSERT_TRUE(engine::ui::EventSystem::PressAndRelease(name)) << name;
    engine::Runtime::RunSeconds(0.4);
  }
  // Runs frames (network included) until `done` holds; false when it never does.
  static bool RunUntil(const std::function<bool()>& done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames && !done(); ++i) engine::Runtime::Step();
    return done();
  }
  static bool Active(const std::string& name) { return engine::World::Find(name) != nullptr; }
  // Whether `s` was entered since the last press, current or not: a quick
  // download reaches the sticker instructions and, on a first visit, goes on
  // to the intro within the press itself.
  bool Reached(State s) const { return std::find(entered.begin(), entered.end(), s) != entered.end(); }
  State Current() const { return state->currentState(); }
  std::vector<std::string> Tracked(const std::string& page) const {
    std::vector<std::string> out;
    for (const auto& t : channel->Texts())
      if (t.find(R"("action":"track","data":[")" + page + "\"") != std::string::npos) out.push_back(t);
    return out;
  }
  std::filesystem::path Cached(const std::string& uniqueId, const std::string& file) const {
    return dataDir / uniqueId / file;
  }

  glowtide::testing::ScratchDir web;
  glowtide::app::LoopbackServer server{web.path()};
  glowtide::testing::RefusingPort dead;
  std::shared_ptr<bridge_test::CaptureChannel> channel = std::make_shared<bridge_test::CaptureChannel>();
  com::kelvane::glowtide::DownloadPromptObjects prompts;
  std::vector<State> entered;  // since the last press
  engine::Connection stateWatch;
  com::kelvane::utils::StateMachine* state = nullptr;
  StickersCarousel* rail = nullptr;
  StickersUI* screen = nullptr;
};

}  // namespace content_test
