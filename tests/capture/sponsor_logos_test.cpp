// The sponsor logos on the real AR scene: which logo and watermark objects each state shows, and the
// bumper's countdown to the sponsor's address.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/loopback_server.hpp"
#include "content/bundle_meta.hpp"
#include "content/data_manager.hpp"
#include "content/download/download_records.hpp"
#include "content/pack_config.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/image.hpp"
#include "engine/json.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/browser.hpp"
#include "engine/camera.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "screens/sponsor_logos.hpp"
#include "tests/ar/ar_scene_fixture.hpp"

namespace {

using com::kelvane::glowtide::SponsoredLogoUI;
using ar_test::State;

// Drives the sponsor objects of a live AR scene. A test changes the screen size, state or sponsor
// data and then reads the result back from the scene objects themselves, through the helpers below
// or the holder.
class SponsorLogos : public ar_test::ArScene {
 protected:
  // The base set-up runs first because the holder is looked up in the scene it prepares. A fatal
  // assertion here makes gtest skip the test body, so the tests use the holder and its three logo
  // parts without checking them again.
  void SetUp() override {
    ArScene::SetUp();
    holder = SponsorParent::Find();
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->sponsoredLogoUI && holder->sponsoredLogoArUI && holder->sponsoredLogoLandscapeArUI);
  }
  // The state machine announcing a state, without the frames that would carry the capture flows on.
  static void Change(State s) { com::kelvane::utils::StateMachine::OnStateChange.Raise(s); }
  // A hidden plane is recognised by a local scale of zero, so the tests compare scales instead of
  // asking whether the plane's object is active.
  engine::Vec3 PortraitScale() const { return holder->sponsoredLogoArUI->gameObject().transform().localScale; }
  engine::Vec3 LandscapeScale() const {
    return holder->sponsoredLogoLandscapeArUI->gameObject().transform().localScale;
  }
  // False means absent as well as inactive, so a misspelt name also reads as hidden. Each name the
  // tests expect to be hidden is therefore also expected to be visible at some point, which proves
  // the name.
  static bool Active(const char* name) { return engine::World::Find(name) != nullptr; }

  // Borrowed from the scene: SetUp finds it anew for each test, and no test deletes it.
  SponsorParent* holder = nullptr;
};

// The rows are one continuous sequence on a single scene, not independent cases: a row marked
// unchanged depends on what the row before it left behind. PicturePreview shows this, expecting no
// watermark after AllowSaveCheck but the portrait one after VideoRecording.
TEST_F(SponsorLogos, TheArLogosGrowOnlyWhileTakingAndTheWatermarkShowsOnlyWhileRecording) {
  // The grown scales come from the switch's own constants, so retuning them does not break this
  // test; it checks when each plane grows, not by how much.
  const engine::Vec3 zero(0.0f), portrait = SponsorLogoSwitch::kPortraitScale,
                     landscape = SponsorLogoSwitch::kLandscapeScale;
  struct Step {
    int screenW, screenH;
    State state;
    engine::Vec3 portraitPlane, landscapePlane;
    // In this table the flat logo is visible exactly in the rows where both AR planes are zero, so
    // the two kinds never show together.
    bool logo2d, markPortrait, markLandscape;
  };
  // Keep the order when adding rows. The EverGreen row, for instance, follows a recording: the
  // watermark goes while the portrait plane keeps its size, which could not be seen from a fresh
  // scene.
  const Step steps[] = {
      {1080, 1920, State::Stickers, zero, zero, true, false, false},
      {1080, 1920, State::AllowSaveCheck, portrait, zero, false, false, false},
      {1080, 1920, State::PicturePreview, portrait, zero, false, false, false},  // unchanged
      {1080, 1920, State::PictureEnd, zero, zero, true, false, false},
      {1080, 1920, State::VideoRecording, portrait, zero, false, true, false},
      {1080, 1920, State::PicturePreview, portrait, zero, false, true, false},  // unchanged
      {1080, 1920, State::EverGreen, portrait, zero, false, false, false},      // planes unchanged
      {1080, 1920, State::AllowSaveCheckForVideo, zero, zero, true, false, false},
      // Rotated between two captures: the plane of the new orientation grows; hiding resets both.
      {1920, 1080, State::VideoRecording, zero, landscape, false, false, true},
      {1920, 1080, State::VideoConfirmSave, zero, zero, true, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(static_cast<int>(s.state)) + " at " + std::to_string(s.screenW));
    // The size is set before the state is raised, so the rotated row announces its recording with
    // 1920 x 1080 already in place and expects the landscape plane.
    Lines({"@screen " + std::to_string(s.screenW) + " " + std::to_string(s.screenH)});
    // No frame is run between the raise and the checks, so the objects must have changed by the
    // time the call returns.
    Change(s.state);
    EXPECT_EQ(PortraitScale(), s.portraitPlane);
    EXPECT_EQ(LandscapeScale(), s.landscapePlane);
    EXPECT_EQ(Active("SponsoredLogo"), s.logo2d);
    EXPECT_EQ(Active("WatermarkARCam"), s.markPortrait);
    EXPECT_EQ(Active("WatermarkARCamLandscape"), s.markLandscape);
  }
}

TEST_F(SponsorLogos, TheRecordingWatermarkShowsTheShippedPictureAtItsWidthInTheArImage) {
  // The reference is decoded straight from the source tree, independently of what the scene
  // loaded, so the pixel comparison below would expose a different or altered picture.
  const engine::image::Texture shipped =
      engine::image::DecodeFile(std::string(GLOWTIDE_SOURCE_DIR) + "/data/Images/watermark.png");
  struct Case {
    int screenW, screenH;
    const char* mark;
    float width;  // world units
  };
  const Case cases[] = {{1080, 1920, "WatermarkARCam", 0.86f}, {1920, 1080, "WatermarkARCamLandscape", 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    Lines({"@screen " + std::to_string(c.screenW) + " " + std::to_string(c.screenH)});
    Change(State::VideoRecording);
    engine::GameObject* mark = engine::World::Find(c.mark);
    ASSERT_NE(mark, nullptr);
    const auto* renderer = mark->GetComponent<engine::render::SpriteRenderer>();
    ASSERT_TRUE(renderer && renderer->sprite && renderer->sprite->texture);
    EXPECT_EQ(renderer->sprite->texture->pixels, shipped.pixels);
    EXPECT_FLOAT_EQ(renderer->sprite->size().x, c.width);
    // The height follows from the picture's own proportions: one twice as wide as high, at 0.86
    // wide, would have to be 0.43 high. Multiplying by the float width first keeps the division
    // out of integer arithmetic.
    EXPECT_FLOAT_EQ(renderer->sprite->size().y, c.width * shipped.height / shipped.width);
    // Ends this recording so that the next orientation starts with its watermark hidden.
    Change(State::VideoConfirmSave);
  }
}

// The planes are shown stretched four to one; a logo given to them is drawn in its own shape, as large as fits
// in the plane's box, against the box's top-right corner, upright and turned.
TEST_F(SponsorLogos, AnArLogoKeepsItsPicturesShapeInsideThePlanesBoxWhenShown) {
  struct Turn {
    int screenW, screenH;
    com::kelvane::glowtide::SponsoredPlaneLogoUI* plane;
  };
  const Turn turns[] = {{1080, 1920, holder->sponsoredLogoArUI.get()}, {1920, 1080, holder->sponsoredLogoLandscapeArUI.get()}};
  // Ratios from 1:3 to 8:1 exercise both limits. In a box four times as wide as high, 400 x 50 is
  // stopped by the width and the other pictures by the height; 1 x 1 is the smallest picture.
  const engine::Vec2 pictures[] = {{64, 32}, {50, 50}, {30, 90}, {400, 50}, {1, 1}};
  for (const Turn& turn : turns) {
    Lines({"@screen " + std::to_string(turn.screenW) + " " + std::to_string(turn.screenH)});
    // The plane must be grown before it is measured: at scale zero its box would collapse to a
    // point and the ratios below would mean nothing.
    Change(State::AllowSaveCheck);
    // Measured in the planes' parent, which faces the AR camera: x right, y up.
    const engine::Transform& plane = turn.plane->gameObject().transform();
    const engine::Transform& facing = *plane.parent();
    // Goes from local to world space and back into the parent's, so the plane's own stretch counts
    // but the camera's pose does not.
    auto inFacing = [&](const engine::Transform& t, engine::Vec3 local) {
      return facing.InverseTransformPoint(t.TransformPoint(local));
    };
    // The plane's box is its local unit square, from (0, 0) to (1, 1).
    const engine::Vec3 boxMin = inFacing(plane, engine::Vec3(0.0f)), boxMax = inFacing(plane, engine::Vec3(1, 1, 0));
    for (const engine::Vec2 picture : pictures) {
      SCOPED_TRACE(std::to_string(turn.screenW) + ": a picture of " + std::to_string(picture.x) + " x " +
                   std::to_string(picture.y));
      auto texture = engine::render::NewTexture(static_cast<int>(picture.x), static_cast<int>(picture.y));
      turn.plane->SetLogoSponsorSprite(engine::render::Sprite::Create(
          texture, engine::Rect{0, 0, picture.x, picture.y}, engine::Vec2(0.0f, 0.0f), picture.x));
      const engine::render::SpriteRenderer& logo = *turn.plane->sponsorMaterial;
      const auto corners = logo.LocalCorners();
      // Corners 0 and 2 are taken as the lower left and upper right; a change in the order of
      // LocalCorners would upset every check below.
      const engine::Vec3 drawnMin = inFacing(logo.transform(), corners[0]), drawnMax = inFacing(logo.transform(), corners[2]);
      const engine::Vec3 drawn = drawnMax - drawnMin;
      // The tolerance grows with the ratio, allowing a relative error of a thousandth: 0.008 for
      // the 8:1 picture, about 0.0003 for the 1:3 one.
      EXPECT_NEAR(drawn.x / drawn.y, picture.x / picture.y, 1e-3f * picture.x / picture.y);
      EXPECT_NEAR(drawnMax.x, boxMax.x, 1e-4f);
      EXPECT_NEAR(drawnMax.y, boxMax.y, 1e-4f);
      EXPECT_GE(drawnMin.x, boxMin.x - 1e-4f);
      EXPECT_GE(drawnMin.y, boxMin.y - 1e-4f);
      // As large as fits: it spans the box's width or its height.
      EXPECT_TRUE(std::abs(drawnMin.x - boxMin.x) < 1e-4f || std::abs(drawnMin.y - boxMin.y) < 1e-4f);
    }
    // Shrinks the plane again before the screen is turned for the next pass.
    Change(State::Stickers);
  }
}

// On every phone shape, upright and turned, the logo and the recording's watermark that a video carries
// lie wholly inside the AR camera's picture, the logo in the top quarter and the watermark in the bottom one.
TEST_F(SponsorLogos, TheRecordedLogoAndWatermarkStayInsideThePictureOnEveryScreenShape) {
  const engine::Vec2 screens[] = {{1080, 1920}, {1080, 2340}, {720, 1280}, {1536, 2048},
                                  {1920, 1080}, {2340, 1080}, {2048, 1536}};
  for (const engine::Vec2 screen : screens) {
    SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
    Lines({"@screen " + std::to_string(static_cast<int>(screen.x)) + " " + std::to_string(static_cast<int>(screen.y))});
    Change(State::VideoRecording);
    const bool upright = screen.x < screen.y;
    auto* plane = (upright ? holder->sponsoredLogoArUI : holder->sponsoredLogoLandscapeArUI).get();
    // The camera is found from the plane's ancestors, and the watermark is projected through that
    // same camera.
    auto* camera = plane->gameObject().GetComponentInParent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    engine::GameObject* mark = engine::World::Find(upright ? "WatermarkARCam" : "WatermarkARCamLandscape");
    ASSERT_NE(mark, nullptr);
    struct Drawn {
      const char* what;
      const engine::render::SpriteRenderer* renderer;
      float top, bottom;  // the band of the screen's height it keeps to, from the bottom
    };
    // The bands are fractions of the screen's height: at 1920 pixels the logo must lie between
    // 1440 and 1920, the watermark between 0 and 480.
    const Drawn drawn[] = {{"logo", plane->sponsorMaterial.get(), 0.75f, 1.0f},
                           {"watermark", mark->GetComponent<engine::render::SpriteRenderer>(), 0.0f, 0.25f}};
    for (const Drawn& d : drawn) {
      SCOPED_TRACE(d.what);
      ASSERT_TRUE(d.renderer && d.renderer->sprite);
      // Every corner is projected separately, so a sprite that is partly outside fails even when
      // its centre is inside.
      for (const engine::Vec3& corner : d.renderer->LocalCorners()) {
        const engine::Vec3 at = camera->WorldToScreenPoint(d.renderer->transform().TransformPoint(corner));
        EXPECT_GE(at.x, 0.0f);
        EXPECT_LE(at.x, screen.x);
        EXPECT_GE(at.y, screen.y * d.top);
        EXPECT_LE(at.y, screen.y * d.bottom);
      }
    }
    // Stops the recording so that the next shape starts a new one.
    Change(State::VideoConfirmSave);
  }
}

TEST_F(SponsorLogos, TheTwoDimensionalButtonShowsUntilAPlacedStickerWithoutSponsorClearsTheAddress) {
  Enter(State::Stickers);
  EXPECT_TRUE(Active("SponsorButton"));  // no sticker placed yet: the address is unset
  Enter(State::EverGreen);
  EXPECT_FALSE(Active("SponsorButton"));
  // A default BundleMeta stands for a placed sticker that has no sponsor.
  holder->ShowContentSponsor(com::kelvane::glowtide::BundleMeta{}, nullptr);
  // Same state as at the start, opposite result: the button now stays hidden because of the
  // address, not the state.
  Enter(State::Stickers);
  EXPECT_FALSE(Active("SponsorButton"));
  // The expected side holds a value, so an address that was still unset would fail here.
  EXPECT_EQ(holder->sponsoredLogoUI->sponsorClickthroughURL, std::optional<std::string>(""));
}

TEST_F(SponsorLogos, TheBumperCountsDownFiveSecondsThenOpensOnlyAWebAddress) {
  SponsoredLogoUI* logo = holder->sponsoredLogoUI.get();
  // The message is looked up among inactive objects too, because the bumper is not showing yet.
  // The pointer is kept, so the text can still be read after the bumper has closed.
  engine::ui::Text* message = engine::World::FindIncludingInactive("DisappearMessage")->GetComponent<engine::ui::Text>();
  logo->sponsorClickthroughURL = "https://sponsor.example/summer?ref=glowtide";
  logo->GameSponsorClick();
  Lines({"@frames 1"});
  EXPECT_TRUE(Active("BumperDisplay"));
  EXPECT_EQ(message->text, "The screen will disappear in 5 seconds");
  // 4.9 seconds stays just short of the limit and the next 0.2 crosses it, which pins the opening
  // to about five seconds.
  Lines({"@seconds 4.9"});
  EXPECT_TRUE(engine::browser::OpenedURLs().empty());
  Lines({"@seconds 0.2"});
  EXPECT_EQ(engine::browser::OpenedURLs(), std::vector<std::string>{"https://sponsor.example/summer?ref=glowtide"});
  EXPECT_EQ(message->text, "The screen will disappear in 0 seconds");
  EXPECT_FALSE(Active("BumperDisplay"));

  // These cover schemes other than http and https, addresses without a host (one has just a port)
  // and one containing a space.
  const char* refused[] = {"javascript:alert(1)", "file:///data/settings.db", "https://", "http://:80/x",
                           "intent://scan#Intent;end", "", "https://evil.example/a b"};
  for (const char* url : refused) {
    SCOPED_TRACE(url);
    logo->sponsorClickthroughURL = url;
    logo->GameSponsorClick();
    // Waits out the whole countdown, so an address that is not opened has been refused and is not
    // merely pending.
    Lines({"@seconds 5.1"});
    EXPECT_FALSE(Active("BumperDisplay"));
  }
  // The single entry is the address opened in the first half; the list is never cleared.
  EXPECT_EQ(engine::browser::OpenedURLs().size(), 1u);
  EXPECT_EQ(sink->Count("=>SponsorBumperUI: not opening"), static_cast<int>(std::size(refused)));
}

TEST_F(SponsorLogos, APlacedStickersSponsorLogoComesOverHttpOntoTheButtonAndBothArPlanesAndNothingElseIsFetched) {
  const std::filesystem::path demo = std::filesystem::path(GLOWTIDE_SOURCE_DIR) / "data" / "demo";
  const std::string logoPath = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb1/sponsor.png";
  glowtide::app::LoopbackServer server(demo);
  ASSERT_GT(server.Start(), 0);
  // The leading slash is cut off because joining a path that starts with one would discard the
  // demo folder.
  const engine::image::Texture served = engine::image::DecodeFile(demo / logoPath.substr(1));

  com::kelvane::glowtide::BundleMeta meta;
  meta.sponsor_title = "Demo sponsor";
  meta.sponsor_clickthrough_url = "https://sponsor.example/";
  meta.containsSponsorImage = true;
  // The file address names a picture that really exists, so it can be turned down only for its
  // scheme, not for a missing file.
  for (const std::string& refused : {std::string("file://") + (demo / logoPath.substr(1)).string(),
                                     std::string("ftp://127.0.0.1") + logoPath}) {
    meta.sponsor_image_url = refused;
    holder->ShowContentSponsor(meta, nullptr);
    // Gives a wrongly started request some frames to reach the server before its log is checked.
    Lines({"@frames 5"});
  }
  EXPECT_TRUE(server.RequestLog().empty());
  EXPECT_EQ(sink->Count("=>Sponsor: not fetching the logo from"), 2);

  meta.sponsor_image_url = server.BaseUrl() + logoPath;
  holder->ShowContentSponsor(meta, nullptr);
  engine::render::SpriteRenderer* plane = holder->sponsoredLogoArUI->sponsorMaterial.get();
  // The download takes an unknown number of frames, so the loop polls until the blank sprite is
  // replaced. After 600 frames it gives up, and the assertion below reports the failure.
  for (int frame = 0; frame < 600 && plane->sprite == holder->blankSponsor; ++frame) Lines({"@frames 1"});
  ASSERT_NE(plane->sprite, holder->blankSponsor);
  EXPECT_EQ(plane->sprite->texture->width, served.width);
  // Both planes must hold the very same sprite, not two equal copies.
  EXPECT_EQ(holder->sponsoredLogoLandscapeArUI->sponsorMaterial->sprite,
            plane->sprite);
  const auto& button = holder->sponsoredLogoUI->thumb->sprite;
  ASSERT_TRUE(button);
  EXPECT_EQ(button->width, served.width);
  // One request serves the button and both planes, and the refused addresses added none.
  EXPECT_EQ(server.RequestLog().size(), 1u);
}

}  // namespace

namespace {

// Adds nothing to the scene; it gives the stored-logo test a suite name of its own.
class PackSponsorImage : public SponsorLogos {};

TEST_F(PackSponsorImage, AStoredLogoPathOutsideTheDownloadCacheIsNotRead) {
  auto* dm = com::kelvane::glowtide::DataManager::Instance();
  ASSERT_NE(dm, nullptr);
  const auto json = engine::json::Document::Parse(R"({"id":"outside","sponsor_image_url":"http://127.0.0.1:1/s.png"})");
  ASSERT_TRUE(json);
  auto pack = std::make_shared<com::kelvane::glowtide::PackConfig>(json->Root());
  // The pack has to count as having a sponsor image, or the test could pass without the stored
  // path ever being considered.
  ASSERT_TRUE(pack->containsSponsorImage);
  ASSERT_FALSE(pack->sponsorImage_bg.empty());
  dm->configsPacks = {pack};
  com::kelvane::glowtide::ApplicationData::Shared().currentPackId = 0;
  namespace records = com::quenbury::glowtide::records;
  const records::ImageKeys keys = records::KeysFor(records::kSponsorImage, pack->id);
  // The flag is set along with the path, so the record looks like that of an image already stored.
  engine::prefs::SetInt(keys.flag, 1);
  // The first path lies elsewhere altogether. The second begins with the data directory and then
  // climbs out through "..", so comparing prefixes alone would accept it.
  for (const std::string& stored : {std::string("/etc/passwd"), engine::paths::PersistentDataPath() + "/../x.png"}) {
    SCOPED_TRACE(stored);
    engine::prefs::SetString(keys.path, stored);
    // Clears the log so that each path is judged by its own messages.
    sink->Clear();
    holder->sponsoredLogoUI->ShowStickers();
    Lines({"@frames 3"});
    // Both halves matter: the refusal must be logged, and the message of a loaded image must be
    // absent.
    EXPECT_TRUE(sink->Contains("is not in the download cache"));
    EXPECT_FALSE(sink->Contains("LoadSponsorImage height"));
  }
}

}  // namespace
