/*
 * Runs the image loader against files in a scratch directory and against a loopback server that
 * serves the same directory. Callbacks arrive during engine steps, so each test starts its loads,
 * runs frames until the requests are done, and then looks at what the callbacks stored. The
 * outcomes told apart are a real sprite, a placeholder and a null sprite, and which one a bad
 * picture gives depends on whether it came from a local path or from the web.
 */
#include "framework/image_loader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "app/loopback_server.hpp"
#include "engine/http.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using com::kelvane::utils::ImageLoader;
using com::kelvane::utils::SpriteRef;

// Four bytes per pixel, all 200, so a 3 by 5 picture takes 60 bytes. Only the size matters to the
// tests.
engine::image::Texture Picture(int width, int height) {
  engine::image::Texture t{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 200)};
  return t;
}

class ImageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetSink(sink);
    engine::Runtime::Reset();
    ASSERT_GT(server.Start(), 0);
    ASSERT_TRUE(engine::image::WritePng(Picture(3, 5), dir.path() / "pic.png"));
    // This file exists but does not decode, unlike the missing ones, so the two failures can be
    // told apart.
    dir.Write("broken.png", std::string_view("not a picture"));
    loader = ImageLoader::Instance();
  }
  void TearDown() override {
    // The world goes first, then the HTTP client, and the server last, so that it is still there
    // while the client shuts down.
    engine::Runtime::Reset();
    engine::http::Shutdown();
    server.Stop();
    engine::log::SetSink(nullptr);
  }
  void RunIdle() {
    // Runs at least three frames even with no request in flight, so that callbacks which come on a
    // later frame are delivered. The limit of 600 ends the wait if a request never finishes.
    for (int i = 0; i < 600 && (engine::http::InFlightCount() > 0 || i < 3); ++i) engine::Runtime::Step();
  }
  std::string Url(const std::string& path) const { return server.BaseUrl() + path; }

  std::shared_ptr<engine::CaptureSink> sink = std::make_shared<engine::CaptureSink>();
  glowtide::testing::ScratchDir dir;
  // Must stay declared after dir, whose path it is built from; it is also destroyed before dir for
  // that reason.
  glowtide::app::LoopbackServer server{dir.path()};
  ImageLoader* loader = nullptr;
};

TEST_F(ImageLoaderTest, TheFilePrefixIsAddedOnlyWhenAskedAndNeeded) {
  EXPECT_EQ(ImageLoader::UrlForPath("/data/a.png", true), "file:///data/a.png");
  // The prefix is asked for here too, but a path that already carries a scheme comes back
  // unchanged.
  EXPECT_EQ(ImageLoader::UrlForPath("jar:file:///app.apk!/assets/a.png", true), "jar:file:///app.apk!/assets/a.png");
  EXPECT_EQ(ImageLoader::UrlForPath("http://host/a.png", false), "http://host/a.png");
}

TEST_F(ImageLoaderTest, LocalFilesGiveTheWholePictureThePlaceholderOrNothing) {
  const struct {
    std::string path;
    std::optional<std::pair<int, int>> size;  // none: no sprite
  } cases[] = {
      {(dir.path() / "pic.png").string(), std::pair{3, 5}},
      {(dir.path() / "broken.png").string(), std::pair{8, 8}},
      {(dir.path() / "missing.png").string(), std::nullopt},
      {"jar:file:///app.apk!/assets/pic.png", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<SpriteRef> got;
    loader->LoadSpriteFromPath(c.path, true, [&](SpriteRef s) { got.push_back(std::move(s)); });
    EXPECT_TRUE(got.empty());  // never within the call
    RunIdle();
    // A failed load also calls back exactly once, with a null sprite, so a caller can count on an
    // answer.
    ASSERT_EQ(got.size(), 1u);
    if (!c.size) {
      EXPECT_EQ(got[0], nullptr);
      continue;
    }
    ASSERT_NE(got[0], nullptr);
    const auto& s = *got[0];
    EXPECT_EQ(std::pair(s.width, s.height), *c.size);
    EXPECT_EQ(std::pair(s.rect.width, s.rect.height), std::pair(float(c.size->first), float(c.size->second)));
    EXPECT_EQ(std::pair(s.rect.x, s.rect.y), std::pair(0.0f, 0.0f));
    EXPECT_EQ(s.pivot, engine::Vec2(0.0f, 0.0f));
    ASSERT_NE(s.texture, nullptr);
    EXPECT_EQ(s.texture->height, c.size->second);
  }
}

// From the web, a body that is no picture (a sign-in page, a cut-off file) gives no sprite, where a local
// file gives the placeholder; a real picture 8 pixels high still comes.
TEST_F(ImageLoaderTest, AWebAnswerThatIsNoPictureGivesNoSprite) {
  // Made exactly as high as the placeholder but 20 wide, so a loader that threw out web pictures
  // by that height alone would fail here.
  ASSERT_TRUE(engine::image::WritePng(Picture(20, engine::image::kPlaceholderSize), dir.path() / "strip.png"));
  for (const auto& [path, height] : {std::pair<std::string, int>{"/broken.png", 0}, {"/strip.png", 8}, {"/pic.png", 5}}) {
    SCOPED_TRACE(path);
    std::vector<SpriteRef> got;
    loader->LoadSpriteFromURL(Url(path), [&](SpriteRef s) { got.push_back(std::move(s)); });
    RunIdle();
    ASSERT_EQ(got.size(), 1u);
    // Height 0 stands for a null sprite, which is what the broken file must give.
    EXPECT_EQ(got[0] ? got[0]->height : 0, height);
  }
}

TEST_F(ImageLoaderTest, EveryCallIsItsOwnRequest) {
  std::vector<SpriteRef> got;
  auto keep = [&](SpriteRef s) { got.push_back(std::move(s)); };
  loader->LoadSpriteFromURL(Url("/pic.png"), keep);
  loader->LoadSpriteFromPath(Url("/pic.png"), false, keep);
  // With no callback the request is still sent: the log shows three for the picture, while only
  // two pictures and the null for the missing file reach the list.
  loader->LoadSpriteFromURL(Url("/pic.png"), nullptr);
  loader->LoadSpriteFromURL(Url("/missing.png"), keep);
  RunIdle();
  auto log = server.RequestLog();  // the requests run side by side: arrival order varies
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"/missing.png", "/pic.png", "/pic.png", "/pic.png"}));
  ASSERT_EQ(got.size(), 3u);
  std::vector<SpriteRef> pictures;
  std::copy_if(got.begin(), got.end(), std::back_inserter(pictures), [](const SpriteRef& s) { return s != nullptr; });
  ASSERT_EQ(pictures.size(), 2u);  // the 404 gives none
  // The same address gives two separate sprites, so one load does not hand out the other's object.
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_EQ(pictures[0]->height, 5);
  EXPECT_EQ(pictures[1]->height, 5);
}

TEST_F(ImageLoaderTest, ACallbackWhoseRequesterIsGoneIsDropped) {
  // The answer is held until the requester has gone at the end of a frame.
  server.SetRoute("/pic.png", {.hold = true});
  auto* requester = engine::World::Create("cell")->AddComponent<engine::Component>();
  int calls = 0;
  loader->LoadSpriteFromURL(Url("/pic.png"), [&](SpriteRef) { ++calls; }, requester);
  engine::World::Destroy(&requester->gameObject());
  engine::Runtime::Step();
  ASSERT_EQ(engine::World::Find("cell"), nullptr);
  server.Release("/pic.png");
  RunIdle();
  // The request did reach the server, so the zero calls below mean the answer was dropped and not
  // that nothing was sent.
  EXPECT_EQ(server.RequestLog().size(), 1u);
  EXPECT_EQ(calls, 0);
}

}  // namespace
