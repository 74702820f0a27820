/*
 * Checks the paths and preference records the downloader makes for pack, sponsor, button and
 * sticker files, without running a download. One test asks for save paths, saves, boots and reads
 * the records back. The others hand over unfit ids, stored paths that climb out of their folder,
 * and an empty buffer, and expect a refusal.
 */
#include <gtest/gtest.h>

#include "content/download/cache_paths.hpp"
#include "tests/content/download/download_fixture.hpp"

namespace download_test {
namespace {

namespace prefs = engine::prefs;
namespace cache_paths = com::quenbury::glowtide::cache_paths;

using CacheRecordsTest = DownloadFixture;

const std::string kBackground = "//cdn/11111111-2222-3333-4444-555555555555/bg.png";
const std::string kSponsor = "//cdn/99999999-8888-7777-6666-555555555555/logo.png";

PackConfig Pack(const std::string& json) {
  auto doc = engine::json::Document::Parse(json);
  EXPECT_TRUE(doc.has_value());
  return PackConfig(doc->Root());
}

TEST_F(CacheRecordsTest, ImageRecordsHoldTheirPathsAndAddresses) {
  PackConfig pack = Pack(R"({"id":"p1","background":")" + kBackground + R"(","sponsor_image_url":")" + kSponsor + R"("})");
  const std::string d = DataDir().string();
  // Asking for a save path also writes the image's records, so these calls are what fills the keys
  // read back after the boot.
  EXPECT_EQ(downloader->SavePathForPackImageMeta(pack), d + "/" + pack.uniqueId + ".png");
  EXPECT_EQ(downloader->SavePathForSponsorImageMeta(pack),
            d + "/Data/SelfServiced/" + pack.sponsorUniqueId + "/SponsorImage.png");
  // The tile shares the pack's background address; its records stay apart because their keys carry
  // ButtonImage and the id live.
  ButtonUIConfig tile(kBackground, "live");
  EXPECT_EQ(downloader->SavePathForButtonImageMeta(tile), d + "/" + tile.uniqueId + ".png");

  // The fetch that follows commits them in one save before its request goes out; none is marked cached
  // before its file is stored.
  prefs::Save();
  // Boot closes the settings and opens the same file again, so the values below have survived a
  // restart.
  Boot();
  EXPECT_EQ(prefs::GetInt("downloaded_PackImage_p1"), 0);
  EXPECT_EQ(prefs::GetInt("downloaded_SponsorImage_p1"), 0);
  EXPECT_EQ(prefs::GetInt("downloaded_ButtonImage_live"), 0);
  // Pack and button records hold a file name relative to the data directory, the sponsor record a
  // full path. The two resolvers tested further down expect just these two forms, so writer and
  // reader must change together.
  const std::pair<std::string, std::string> texts[] = {
      {"uniqueid_PackImage_p1", pack.uniqueId},
      {"downloaded_PackImage_p1_packImage", kBackground},
      {"downloaded_p1_imageUrl", kBackground},
      {"downloaded_p1_packImageBgURL", pack.uniqueId + ".png"},
      {"uniqueid_SponsorImage_p1", pack.sponsorUniqueId},
      {"downloaded_SponsorImage_p1_sponsorImage", kSponsor},
      {"downloaded_p1_sponsorImageUrl", kSponsor},
      {"downloaded_p1_sponsorImageBgURL", d + "/Data/SelfServiced/" + pack.sponsorUniqueId + "/SponsorImage.png"},
      {"uniqueid_ButtonImage_live", tile.uniqueId},
      {"downloaded_ButtonImage_live_buttonImage", kBackground},
      {"downloaded_live_imageUrl", kBackground},
      {"downloaded_live_buttonImageBgURL", tile.uniqueId + ".png"},
  };
  for (const auto& [key, value] : texts) EXPECT_EQ(prefs::GetString(key), value) << key;
}

TEST_F(CacheRecordsTest, OnlyACacheIdBecomesPartOfAPath) {
  PackConfig pack = Pack(R"({"id":"p1","background":")" + kBackground + R"("})");
  pack.uniqueId = "../../etc";
  EXPECT_EQ(downloader->SavePathForPackImageMeta(pack), "");
  BundleMeta sticker;
  sticker.id = "s1";
  sticker.uniqueId = "abc/def";
  EXPECT_EQ(downloader->SavePathForAssetMeta(sticker, OnlineDownloader::THUMB_FOREGROUND), "");
  EXPECT_EQ(downloader->WebRequestForAssetMeta(sticker, "video"), nullptr);
  // A refused id must leave no key behind, or a later run would find records for a file that has
  // no path.
  EXPECT_FALSE(prefs::HasKey("downloaded_PackImage_p1"));
  EXPECT_FALSE(prefs::HasKey("downloaded_s1"));
  EXPECT_FALSE(prefs::HasKey("downloaded_s1_thumbForegroundURL"));
}

TEST_F(CacheRecordsTest, StoredPathsThatLeaveTheCacheAreRefused) {
  const std::string d = DataDir().string();
  // "ABC/../../x" steps into ABC, back to the data directory and then above it, so a harmless
  // first segment is not enough to pass. Backslashes are refused too, although POSIX treats them
  // as ordinary characters.
  const struct {
    std::string stored;
    bool accepted;
  } relative[] = {{"ABC/thumb_foreground.png", true}, {"ABC.png", true},     {"/etc/passwd", false},
                  {"../x.png", false},                {"ABC/../../x", false}, {"a\\..\\b", false},
                  {"", false}};
  for (const auto& c : relative) {
    const auto resolved = cache_paths::ResolveStoredPath(c.stored);
    EXPECT_EQ(resolved.has_value(), c.accepted) << c.stored;
    if (resolved) {
      EXPECT_EQ(*resolved, d + "/" + c.stored);
    }
  }
  const std::string root = d + "/Data/SelfServiced/";
  // Sponsor paths must be absolute and lie under the sponsor folder. The second entry resolves to
  // x.png in the data directory itself: still inside the cache, but outside that folder, so it is
  // refused.
  const struct {
    std::string stored;
    bool accepted;
  } sponsor[] = {{root + "ABC/SponsorImage.png", true}, {root + "../../x.png", false}, {"/etc/passwd", false},
                 {"Data/SelfServiced/ABC/SponsorImage.png", false}};
  for (const auto& c : sponsor) EXPECT_EQ(cache_paths::ResolveStoredSponsorPath(c.stored).has_value(), c.accepted) << c.stored;
}

TEST_F(CacheRecordsTest, AnEmptyFirstChunkStopsTheDownloadWithoutAFile) {
  auto handler = std::make_shared<AssetDownloadHandler>();
  handler->SavePath = (DataDir() / "X" / "thumb_foreground.png").string();
  EXPECT_FALSE(handler->ReceiveData(nullptr, 0));
  EXPECT_TRUE(sink->Contains("LoggingDownloadHandler :: ReceiveData - received a null/empty buffer"));
  // The refusal has to leave no folder either, not just no file.
  EXPECT_FALSE(std::filesystem::exists(DataDir() / "X"));
  EXPECT_TRUE(handler->GetData().empty());
}

}  // namespace
}  // namespace download_test
