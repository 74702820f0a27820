// Where a video comes from: a bundled clip, a file:// address, an http address of a loopback server; other
// schemes are refused before anything is opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/loopback_server.hpp"
#include "engine/media/video_player.hpp"
#include "engine/media/video_recorder.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "tests/engine/media_fixture.hpp"

using engine::Runtime;
using engine::World;
using engine::media::VideoPlayer;

namespace {

// Supplies a freshly recorded clip and a player, and steps the engine until that player has an
// outcome. Error counts live in the test body and are reached by pointer.
class VideoSources : public media_test::MediaTest {
 protected:
  // Half a second at 30 frames a second makes 15 frames of 160 by 120, the figures the playing
  // test reads back. A failed recording is marked by the EXPECT and yields an empty path.
  std::string RecordClip() {
    engine::media::VideoRecorder recorder(160, 120, 30, 0, 0, media_test::kBitRate, 1);
    int calls = 0;
    const auto path = Record(recorder, 0.5, media_test::CountingSource(160, 120, &calls));
    EXPECT_TRUE(path && !path->empty());
    return path.value_or("");
  }
  // Frames until the player shows a picture or fails.
  void Settle(VideoPlayer* player, int* errors) {
    // Ten rounds at most, so a player that neither shows a picture nor fails still ends the loop.
    // Waiting for the decoders comes first, so the step that follows can take up their work.
    for (int i = 0; i < 10 && player->texture().Empty() && *errors == 0; ++i) {
      engine::media::WaitForVideoDecoders();
      Runtime::Step();
    }
  }
  VideoPlayer* NewPlayer(int* errors) {
    auto* player = World::Create("Tv")->AddComponent<VideoPlayer>();
    // The handler writes through the pointer, so the counter must outlive the player; the tests
    // destroy the player at the end of each round, before the counter goes out of scope.
    failed = player->errorReceived.Connect([errors](VideoPlayer&, const std::string&) { ++*errors; });
    return player;
  }
  engine::Connection failed;
};

}  // namespace

TEST_F(VideoSources, ABundledClipAFileAddressAndAnHttpAddressPlay) {
  const std::string path = RecordClip();
  // The server's root is the clip's own folder, so the bare file name is enough as the path of the
  // http address.
  glowtide::app::LoopbackServer server(std::filesystem::path(path).parent_path());
  ASSERT_GT(server.Start(), 0);
  auto clip = std::make_shared<engine::media::VideoClip>();
  clip->name = "slimeBadgeVideo";
  clip->originalPath = path;
  const std::string http = server.BaseUrl() + "/" + std::filesystem::path(path).filename().string();
  for (int source = 0; source < 3; ++source) {
    SCOPED_TRACE(source);
    int errors = 0;
    VideoPlayer* player = NewPlayer(&errors);
    if (source == 0) player->clip = clip;
    if (source == 1) player->url = "file://" + path;
    if (source == 2) player->url = http;
    player->Play();
    Settle(player, &errors);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->width(), 160);
    EXPECT_EQ(player->frameCount(), 15u);
    World::DestroyImmediate(&player->gameObject());
  }
  server.Stop();
}

TEST_F(VideoSources, OtherSchemesAndAnAddressThatDoesNotAnswerFail) {
  // The third address has a scheme that is accepted, so it fails on connecting and not on the
  // check of the scheme.
  for (const char* url : {"ftp://127.0.0.1/a.mp4", "rtmp://127.0.0.1/live", "http://127.0.0.1:9/none.mp4"}) {
    SCOPED_TRACE(url);
    int errors = 0;
    VideoPlayer* player = NewPlayer(&errors);
    player->url = url;
    player->Play();
    Settle(player, &errors);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(player->isPlaying());
    World::DestroyImmediate(&player->gameObject());
  }
}
