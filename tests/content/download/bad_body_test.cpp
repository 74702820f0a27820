// A server that answers 200 with something other than the file (a captive
// portal's page, random bytes, a cut-off picture, a picture for a sound): the
// download fails, nothing is cached or recorded, and the next run asks again.
#include <gtest/gtest.h>

#include <functional>

#include "content/download/cache_paths.hpp"
#include "engine/image.hpp"
#include "tests/content/download/download_fixture.hpp"

namespace download_test {
namespace {

namespace fs = std::filesystem;
namespace prefs = engine::prefs;
using Body = std::vector<std::uint8_t>;

Body Text(const std::string& s) { return Body(s.begin(), s.end()); }

Body Jpeg() {
  engine::image::Texture t{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 90)};
  return engine::image::EncodeJpeg(t);
}

class BadBodyTest : public DownloadFixture {
 protected:
  void ServeFile(const ServedSticker& s, const std::string& file, const Body& body) {
    served.Write(s.Path(file).substr(1), body);
  }
};

TEST_F(BadBodyTest, AnAnswerThatIsNotWhatTheFileStandsForIsNotCachedAndIsAskedForAgain) {
  struct Case {
    const char* name;
    std::string file;  // as served
    std::string type;  // as cached
    std::function<Body(const Body& good)> body;
    bool sameBodyCached = false;  // an earlier run stored this very body
  };
  const std::string portal = "<html><body>Sign in to the hotel Wi-Fi</body></html>";
  const std::vector<Case> cases = {
      {"an HTML page for a thumbnail", "fg.png", "thumb_foreground", [&](const Body&) { return Text(portal); }},
      {"random bytes for a sprite sheet", "sheet.png", "sprite_sheet", [](const Body&) { return Bytes(5000, 7); }},
      {"random bytes for a sound", "sound.wav", "sound", [](const Body&) { return Bytes(5000, 8); }},
      {"a picture cut short", "bg.png", "thumb_background",
       [](const Body& good) { return Body(good.begin(), good.begin() + good.size() / 2); }},
      {"a picture for a sound", "sound.wav", "sound", [](const Body&) { return glowtide::testing::PictureBytes(3000, 1); }},
      {"a sound for a picture", "fg.png", "thumb_foreground", [](const Body&) { return glowtide::testing::SoundBytes(3000, 1); }},
      {"a JPEG cut before its end marker", "sheet.png", "sprite_sheet",
       [](const Body&) {
         Body j = Jpeg();
         j.pop_back();
         j.pop_back();
         return j;
       }},
      {"an HTML page equal to the file already cached", "fg.png", "thumb_foreground",
       [&](const Body&) { return Text(portal); }, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ServedSticker s{"b" + std::to_string(n++)};
    Configure({{s}});
    const Body good = ServedBytes(s, c.file);
    const Body bad = c.body(good);
    ServeFile(s, c.file, bad);
    const BundleMetaRef m = ToDownload().at(0);
    const fs::path file = CacheFile(m, c.type);
    if (c.sameBodyCached) scratch.Write(fs::relative(file, scratch.path()).string(), bad);
    sink->Clear();

    DownloadPack();

    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(prefs::GetInt("downloaded_" + s.id), 0);
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "was not stored"));
    EXPECT_TRUE(PartFiles().empty());

    // The next run finds the sticker still to download and, served rightly now, stores it.
    Boot();
    ServeFile(s, c.file, good);
    Configure({{s}});
    ASSERT_EQ(ToDownload().size(), 1u);
    DownloadPack();
    EXPECT_EQ(ReadFile(file), good);
    EXPECT_EQ(prefs::GetInt("downloaded_" + s.id), 1);
  }
}

// Pictures come as PNG or JPEG whatever the cached name says, and sounds in
// any form the sound reader opens.
TEST_F(BadBodyTest, APictureOrSoundInAnyFormTheAppReadsIsStored) {
  const ServedSticker s{"g1"};
  Configure({{s}});
  const Body jpeg = Jpeg();
  ServeFile(s, "sheet.png", jpeg);
  // In pieces of a few bytes, so that markers straddle them.
  server.SetRoute(s.Path("sheet.png"), {.chunk_size = 3});
  server.SetRoute(s.Path("fg.png"), {.chunk_size = 5});
  const BundleMetaRef m = ToDownload().at(0);
  DownloadPack();
  EXPECT_EQ(ReadFile(CacheFile(m, "sprite_sheet")), jpeg);
  EXPECT_EQ(ReadFile(CacheFile(m, "sound")), ServedBytes(s, "sound.wav"));
  EXPECT_EQ(prefs::GetInt("downloaded_g1"), 1);
  EXPECT_FALSE(sink->Contains(engine::LogLevel::Error, "was not stored"));
}

}  // namespace
}  // namespace download_test
