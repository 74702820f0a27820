#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "download_fixture.hpp"
#include "hunt/hth_button_setup.hpp"
#include "screens/pack_button_scrollable_list.hpp"
#include "screens/pack_button_setup.hpp"

namespace content_test {
namespace {

class ImageDownloadsTest : public DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    list = engine::World::Create("PackButtons")->AddComponent<PackButtonScrollableList>();
    dm->packBtnList = list;
    // Every configuration makes the buttons from this template: inactive, no picture yet.
    engine::Templates::Register("TestPackButton", [](engine::GameObject& root) {
      root.AddComponent<PackButtonSetup>()->thumb = root.AddComponent<engine::ui::Image>();
    });
    list->packButtonTemplate = list->packButtonBigTemplate = "TestPackButton";
    for (int i = 0; i < 3; ++i) {
      auto* tile = engine::World::Create("Tile" + std::to_string(i))->AddComponent<HTHButtonSetup>();
      tile->thumb = tile->gameObject().AddComponent<engine::ui::Image>();
      tiles.push_back(tile);
      dm->buttonBtnList.push_back(tile);
    }
    for (int i = 0; i < 2; ++i) {
      // Kept with the leading slash so that the entries compare directly with the server's request
      // log; file access drops it with substr(1).
      packImages.push_back("/img/" + AssetId(100 + i) + "/pack.png");
      web.Write(packImages.back().substr(1), Png(6, 4));
    }
    // The sizes differ by kind (height 4 for packs, 3 for the sponsor, 5 for tiles), so a pack
    // button showing the wrong picture fails the height checks.
    web.Write("img/" + AssetId(200) + "/sponsor.png", Png(3, 3));
    for (int i = 0; i < 3; ++i) web.Write("img/" + AssetId(300 + i) + "/tile.png", Png(5, 5));
    completed = OnlineDownloader::OnPackImageDownloadCompleted.Connect([this](PackConfigRef p) {
      completions.push_back(p->id);
    });
  }

  std::string Tile(int i) const { return Url("/img/" + AssetId(300 + i) + "/tile.png"); }
  std::string Config() const {
    std::vector<std::string> packs = {
        Pack("p0", "active", {}, R"(,"background":")" + Url(packImages[0]) + R"(","sponsor_image_url":")" +
                                     Url("/img/" + AssetId(200) + "/sponsor.png") + "\""),
        Pack("p1", "active", {}, R"(,"background":")" + Url(packImages[1]) + "\"")};
    if (packsSwapped) std::swap(packs[0], packs[1]);
    return Packs(packs, R"(,"hth":{"default_tile_image":")" + Tile(0) + R"(","live_tile_image":")" + Tile(1) +
                            R"(","medal_tile_image":")" + Tile(2) + "\"}");
  }
  // One configuration, run until both probes have been answered, the image routines they start have
  // ended, and the pictures have loaded (a cached picture loads in the frame after it is asked for).
  void ConfigureAndSettle() {
    server.ResetStats();
    completions.clear();
    int packRoutines = 0;
    int tileRoutines = 0;
    engine::Connection packsStarted =
        OnlineDownloader::OnPackBgImageDownloadStarted.Connect([&] { ++packRoutines; });
    engine::Connection tilesStarted =
        OnlineDownloader::OnButtonBgImageDownloadStarted.Connect([&] { ++tileRoutines; });
    Configure(Config());
    OnlineDownloader* d = OnlineDownloader::Instance();
    ASSERT_TRUE(RunUntil([&] {
      return packRoutines == 1 && tileRoutines == 1 && !d->IsDownloadingPackBgImages &&
             !d->IsDownloadingSponsorImages && !d->IsDownloadingHTHButtonBgImages;
    }));
    engine::Runtime::Steps(2);
  }
  std::vector<std::string> ImageRequests() const {
    std::vector<std::string> out;
    for (const auto& path : server.RequestLog())
      if (path != "/probe.txt") out.push_back(path);
    std::sort(out.begin(), out.end());
    return out;
  }
  int PictureHeight(int i) const {
    const auto& sprite = list->Button(i)->thumb->sprite;
    return sprite ? sprite->height : 0;
  }
  std::string PackRecord(const std::string& id, const std::string& suffix = "") const {
    return "downloaded_PackImage_" + id + suffix;
  }

  PackButtonScrollableList* list = nullptr;
  std::vector<HTHButtonSetup*> tiles;
  std::vector<std::string> packImages;
  bool packsSwapped = false;  // the configuration names p1 before p0
  std::vector<std::string> completions;
  engine::Connection completed;
};

TEST_F(ImageDownloadsTest, FetchedOnceThenShownFromTheCache) {
  ConfigureAndSettle();
  EXPECT_EQ(ImageRequests().size(), 6u);
  EXPECT_EQ(completions, (std::vector<std::string>{"p0", "p1"}));
  const PackConfig& p0 = *dm->configsPacks[0];
  EXPECT_EQ(ReadFile(dataDir / (p0.uniqueId + ".png")), ReadFile(web.path() / packImages[0].substr(1)));
  EXPECT_EQ(engine::prefs::GetString("downloaded_p0_packImageBgURL"), p0.uniqueId + ".png");
  const std::filesystem::path sponsor = dataDir / "Data/SelfServiced" / p0.sponsorUniqueId.view() / "SponsorImage.png";
  EXPECT_TRUE(std::filesystem::exists(sponsor));
  EXPECT_EQ(engine::prefs::GetString("downloaded_p0_sponsorImageBgURL"), sponsor.string());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(PictureHeight(i), 4) << i;
  for (auto* tile : tiles) ASSERT_TRUE(tile->thumb->sprite) << tile->name();
  EXPECT_EQ(tiles[1]->meta->id, "live");

  // The next configuration finds everything cached: no request, every button
  // handed its pack and shown.
  ConfigureAndSettle();
  EXPECT_TRUE(ImageRequests().empty());
  EXPECT_TRUE(completions.empty());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(list->Button(i)->meta, dm->configsPacks[static_cast<std::size_t>(i)]);
    EXPECT_EQ(PictureHeight(i), 4) << i;
    EXPECT_TRUE(list->Button(i)->gameObject().activeSelf());
  }
}

// What each configuration reads of a pack's picture follows the pack, not
// its place in the list: a pack given a new address is fetched again while
// the other is not, and packs that swap places are shown from the cache, each
// with its own picture.
TEST_F(ImageDownloadsTest, ANewAddressIsFetchedAgainAndSwappedPacksKeepTheirOwnPictures) {
  ConfigureAndSettle();
  packImages[1] = "/img/" + AssetId(102) + "/pack.png";
  web.Write(packImages[1].substr(1), Png(7, 5));
  ConfigureAndSettle();
  EXPECT_EQ(ImageRequests(), std::vector<std::string>{packImages[1]});
  EXPECT_EQ(PictureHeight(0), 4);
  EXPECT_EQ(PictureHeight(1), 5);

  packsSwapped = true;
  ConfigureAndSettle();
  EXPECT_TRUE(ImageRequests().empty());
  ASSERT_EQ(dm->configsPacks[0]->id, "p1");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(list->Button(i)->meta, dm->configsPacks[static_cast<std::size_t>(i)]) << i;
    EXPECT_TRUE(list->Button(i)->gameObject().activeSelf()) << i;
  }
  EXPECT_EQ(PictureHeight(0), 5);
  EXPECT_EQ(PictureHeight(1), 4);
  EXPECT_EQ(engine::prefs::GetInt(PackRecord("p0")), 1);
  EXPECT_EQ(engine::prefs::GetInt(PackRecord("p1")), 1);
}

// A sponsor logo recorded as downloaded whose file is gone (a run that ended
// before it arrived, or a deleted file) is fetched again.
TEST_F(ImageDownloadsTest, ASponsorLogoWhoseFileIsMissingIsFetchedAgain) {
  ConfigureAndSettle();
  const std::filesystem::path sponsor =
      dataDir / "Data/SelfServiced" / dm->configsPacks[0]->sponsorUniqueId.view() / "SponsorImage.png";
  ASSERT_TRUE(std::filesystem::exists(sponsor));
  std::filesystem::remove(sponsor);

  ConfigureAndSettle();
  EXPECT_EQ(ImageRequests(), std::vector<std::string>{"/img/" + AssetId(200) + "/sponsor.png"});
  EXPECT_EQ(ReadFile(sponsor), ReadFile(web.path() / ("img/" + AssetId(200) + "/sponsor.png")));
  EXPECT_EQ(engine::prefs::GetInt("downloaded_SponsorImage_p0"), 1);
}

// Without a connection a configuration fetches nothing, yet shows every
// pack's picture the cache still holds; a pack whose picture is gone has its
// record forgotten, so the next connected configuration fetches it again.
TEST_F(ImageDownloadsTest, OfflineTheCachedPicturesAreShownAndAMissingOneIsForgotten) {
  ConfigureAndSettle();
  std::filesystem::remove(dataDir / (dm->configsPacks[1]->uniqueId + ".png"));
  glowtide::app::LoopbackRoute dropped;
  dropped.drop_after_bytes = 0;
  server.SetRoute("/probe.txt", dropped);
  server.ResetStats();
  Configure(Config());
  ASSERT_TRUE(RunUntil([&] { return engine::prefs::GetInt(PackRecord("p1"), 1) == 0; }));
  engine::Runtime::Steps(2);
  EXPECT_TRUE(ImageRequests().empty());
  EXPECT_EQ(engine::prefs::GetInt(PackRecord("p0")), 1);
  EXPECT_EQ(PictureHeight(0), 4);
  EXPECT_TRUE(sink->Contains("] File DOES NOT EXIST"));
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(list->Button(i)->gameObject().activeSelf()) << i;

  server.ClearRoutes();
  ConfigureAndSettle();
  EXPECT_EQ(ImageRequests(), (std::vector<std::string>{packImages[1]}));
  EXPECT_EQ(PictureHeight(1), 4);
}

TEST_F(ImageDownloadsTest, BrokenMissingFailedOrRefusedCachedPicturesAreFetchedAgain) {
  ConfigureAndSettle();
  // Copied as text because later configurations may read over these pack records, and the ids are
  // needed in every round.
  const std::string u0 = dm->configsPacks[0]->uniqueId;
  const std::string u1 = dm->configsPacks[1]->uniqueId;

  // p0's cached picture no longer decodes; p1's is gone; the default tile's fails on the server.
  scratch->Write(u0 + ".png", "not a picture");
  std::filesystem::remove(dataDir / (u1 + ".png"));
  std::filesystem::remove(dataDir / (dm->configHTHButtons[0].uniqueId + ".png"));
  server.SetRoute("/img/" + AssetId(300) + "/tile.png", {.status = 404});
  ConfigureAndSettle();
  // A picture that does not decode is noticed only when the button loads it, after the cached file
  // was accepted. This round therefore clears p0's record without requesting the picture, and the
  // next configuration fetches it. p1's missing file is noticed earlier and fetched within this
  // round.
  EXPECT_EQ(PictureHeight(0), 0);
  EXPECT_EQ(engine::prefs::GetInt(PackRecord("p0")), 0);
  EXPECT_TRUE(sink->Contains("=>PackButtonSetup::SetThumb, CORRUPTED FILE -> DOWNLOAD AGAIN"));
  EXPECT_TRUE(sink->Contains("] File DOES NOT EXIST"));
  EXPECT_EQ(ImageRequests(), (std::vector<std::string>{packImages[1], "/img/" + AssetId(300) + "/tile.png"}));
  EXPECT_EQ(PictureHeight(1), 4);
  // The 404 leaves the tile's record at 0 and no file behind, so the next configuration asks for
  // it again.
  EXPECT_EQ(engine::prefs::GetInt("downloaded_ButtonImage_default"), 0);
  EXPECT_FALSE(std::filesystem::exists(dataDir / (dm->configHTHButtons[0].uniqueId + ".png")));

  // A stored path that would leave the data directory counts as no file.
  server.ClearRoutes();
  // p1's picture was fetched in the round before and is in the cache, so the stored path is the
  // one reason to fetch it again.
  engine::prefs::SetString("downloaded_p1_packImageBgURL", "../" + u1 + ".png");
  ConfigureAndSettle();
  // Three requests for three reasons: p0's record was cleared, p1's path is refused, and the
  // default tile failed last time. The live and medal tiles and the sponsor logo still come from
  // the cache.
  EXPECT_EQ(ImageRequests(),
            (std::vector<std::string>{packImages[0], packImages[1], "/img/" + AssetId(300) + "/tile.png"}));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "refused stored path[../" + u1 + ".png]"));
  EXPECT_EQ(PictureHeight(0), 4);
  EXPECT_EQ(engine::prefs::GetInt(PackRecord("p0")), 1);
  // The new download replaces the refused path with the plain file name.
  EXPECT_EQ(engine::prefs::GetString("downloaded_p1_packImageBgURL"), u1 + ".png");
  EXPECT_EQ(engine::prefs::GetInt("downloaded_ButtonImage_default"), 1);
}

}  // namespace
}  // namespace content_test
