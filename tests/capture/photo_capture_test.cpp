// A tap on the shutter in photo mode, through the save check, to the JPEG in the data directory and the
// gallery's answer.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/ar_screen_capture.hpp"
#include "capture/photo_saver.hpp"
#include "capture/picture_ui.hpp"
#include "capture/preview_screens.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/media/gallery.hpp"
#include "engine/paths.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "framework/settings/settings.hpp"
#include "tests/capture/capture_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using capture_test::kQuadrants;
using capture_test::State;
using capture_test::Near;
using capture_test::PixelAt;
using capture_test::Rgb;
using com::kelvane::glowtide::PictureUI;
using engine::media::GalleryPlugin;

class PhotoCapture : public capture_test::CaptureScene {
 protected:
  // Taps the shutter and runs the flow to its end; the announced texts are kept.
  void TakePhoto() {
    // The click, the save check's end of frame, the capture in the next rendered frame.
    Lines({"@press Shutter", "@frames 8"});
    Settle();
    Lines({"@seconds 1"});
  }
  std::vector<std::string> announced;
  engine::Connection listen = PhotoSaver::OnImageSaved.Connect(
      [this](const std::string& text) { announced.push_back(text); });
};

TEST_F(PhotoCapture, ATapSavesTheArViewWithTheWatermarkInItsCornerAtHalfSizeAboveTwelveHundred) {
  const engine::image::Texture mark =
      engine::image::DecodeFile(fs::path(GLOWTIDE_SOURCE_DIR) / "data" / "Images" / "watermark.png");
  ASSERT_EQ(mark.width, 400);
  struct Case {
    int screenW, screenH, photoW, photoH;
  };
  const Case cases[] = {{1080, 1920, 540, 960}, {1000, 1100, 1000, 1100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
    Lines({"@screen " + std::to_string(c.screenW) + " " + std::to_string(c.screenH)});
    Feed(c.screenW / 2, c.screenH / 2);
    gallery.clear();
    announced.clear();
    Enter(State::Sticker);
    Lines({"@seconds 1"});
    TakePhoto();

    // The host hears of the file only once it is written: a JPEG of the capture size.
    ASSERT_EQ(gallery.size(), 1u);
    EXPECT_TRUE(gallery[0].existed);
    const fs::path photo = gallery[0].path;
    EXPECT_EQ(photo.parent_path(), fs::path(engine::paths::PersistentDataPath()));
    EXPECT_EQ(photo.extension(), ".jpg");
    ASSERT_TRUE(fs::is_regular_file(photo));
    EXPECT_EQ(announced, std::vector<std::string>{photo.string()});
    EXPECT_EQ(Current(), State::PictureEnd);
    EXPECT_EQ(engine::time::TimeScale(), 1.0f);
    const engine::image::Texture shot = engine::image::DecodeFile(photo);
    ASSERT_EQ(shot.width, c.photoW);
    ASSERT_EQ(shot.height, c.photoH);

    // The watermark: 0.3 of the screen width, 15 screen pixels from the bottom and the right edge.
    const double scale = static_cast<double>(c.photoW) / c.screenW;
    const double w = std::lround(c.screenW * 0.3), h = w / 2.5;
    const double x0 = (c.screenW - w - 15) * scale, y0 = (c.screenH - h - 15) * scale;
    auto inMark = [&](double u, double v) {  // u, v in 0..1 of the watermark
      return PixelAt(shot, static_cast<int>(x0 + u * w * scale), static_cast<int>(y0 + v * h * scale));
    };
    auto markAt = [&](double u, double v) {
      return PixelAt(mark, static_cast<int>(u * mark.width), static_cast<int>(v * mark.height));
    };
    for (const auto& [u, v] : {std::pair{0.5, 0.5}, {0.02, 0.5}, {0.5, 0.04}, {0.25, 0.25}, {0.75, 0.8}})
      EXPECT_TRUE(Near(inMark(u, v), markAt(u, v))) << u << " " << v;
    // Just outside it, and everywhere else, the camera feed as the screen shows it.
    const Rgb bottomRight = kQuadrants[3];
    EXPECT_TRUE(Near(PixelAt(shot, static_cast<int>(x0) - 4, static_cast<int>(y0 + h * scale / 2)), bottomRight));
    EXPECT_TRUE(Near(PixelAt(shot, c.photoW - 2, static_cast<int>(y0 + h * scale / 2)), bottomRight));
    EXPECT_TRUE(Near(PixelAt(shot, static_cast<int>(x0 + w * scale / 2), c.photoH - 2), bottomRight));
    const int qx[2] = {c.photoW / 4, c.photoW * 3 / 4}, qy[2] = {c.photoH / 4, c.photoH * 3 / 4};
    for (int q = 0; q < 4; ++q) EXPECT_TRUE(Near(PixelAt(shot, qx[q % 2], qy[q / 2]), kQuadrants[q])) << q;
  }
}

TEST_F(PhotoCapture, TheGalleryAnswerIsAnnouncedSavedDeniedOrTimeoutAfterThirtyAsks) {
  struct Case {
    const char* answer;
    double seconds;  // after the write, to the announcement
    std::size_t asks;
    const char* announced;  // "" = the path
  };
  const Case cases[] = {{"saved", 1, 1, ""}, {"denied", 1, 1, "DENIED"}, {"notsaved", 16, 30, "TIMEOUT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Lines({std::string("@gallery ") + c.answer});
    announced.clear();
    gallery.clear();
    const std::size_t asked = GalleryPlugin::AddedPaths().size();
    Enter(State::Sticker);
    Lines({"@seconds 1", "@press Shutter", "@frames 8"});
    Settle();
    if (c.seconds > 1) {
      Lines({"@seconds 14"});
      EXPECT_TRUE(announced.empty());  // still asking
    }
    Lines({"@seconds 2"});
    ASSERT_EQ(gallery.size(), 1u);
    EXPECT_EQ(GalleryPlugin::AddedPaths().size() - asked, c.asks);
    EXPECT_EQ(announced, std::vector<std::string>{*c.announced ? c.announced : gallery[0].path});
    // The file stays written whatever the gallery said.
    EXPECT_TRUE(fs::is_regular_file(gallery[0].path));
  }
}

TEST_F(PhotoCapture, APhotoThatCannotBeWrittenIsLoggedAndNeverReachesTheHostAndTheNextOneIs) {
  // A data directory under a plain file: no photo can be written there, also for root.
  const fs::path data = engine::paths::PersistentDataPath();
  std::ofstream(data / "blocker") << "not a folder";
  engine::paths::SetPersistentDataPath((data / "blocker" / "photos").string());
  Enter(State::Sticker);
  Lines({"@seconds 1"});
  TakePhoto();
  EXPECT_TRUE(gallery.empty());
  EXPECT_TRUE(announced.empty());
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "=>FileWriter: cannot write '" +
                                                         (data / "blocker" / "photos").string() + "/"));
  // The user is not left waiting on it: the photo's end comes and the shutter takes the next photo.
  EXPECT_EQ(Current(), State::PictureEnd);
  EXPECT_EQ(engine::time::TimeScale(), 1.0f);
  engine::paths::SetPersistentDataPath(data.string());
  Enter(State::Sticker);
  Lines({"@seconds 1"});
  TakePhoto();
  ASSERT_EQ(gallery.size(), 1u);
  EXPECT_TRUE(gallery[0].existed);
  EXPECT_EQ(announced, std::vector<std::string>{gallery[0].path});
}

TEST_F(PhotoCapture, APhotoTwelveHoursLaterOnTheSameDayTakesASuffixInsteadOfReplacingTheFirst) {
  std::tm afternoon{};
  afternoon.tm_year = 125;
  afternoon.tm_mon = 2;
  afternoon.tm_mday = 14;
  afternoon.tm_hour = 14;
  afternoon.tm_min = 5;
  afternoon.tm_sec = 9;
  std::tm night = afternoon;
  night.tm_hour = 2;
  EXPECT_EQ(PictureUI::PictureName("Glowtide", afternoon), "Glowtide_25-03-14-02-05-09");
  EXPECT_EQ(PictureUI::PictureName("Glowtide", night), "Glowtide_25-03-14-02-05-09");

  const std::string name = PictureUI::PictureName("Glowtide", night);
  EXPECT_EQ(PictureUI::FreePictureName(name), name);
  std::ofstream(PhotoSaver::PathFor(name, "jpeg")) << "first";
  EXPECT_EQ(PictureUI::FreePictureName(name), name + "_1");
  std::ofstream(PhotoSaver::PathFor(name + "_1", "jpeg")) << "second";
  EXPECT_EQ(PictureUI::FreePictureName(name), name + "_2");

  // Saved under one name through the saver itself, the later picture replaces the earlier one.
  engine::image::Texture red{4, 2, std::vector<std::uint8_t>(32, 200)}, dark{4, 2, std::vector<std::uint8_t>(32, 10)};
  PhotoSaver::SaveImage(red, "same", "album", "png");
  PhotoSaver::SaveImage(dark, "same", "album", "png");
  Settle();
  const engine::image::Texture kept = engine::image::DecodeFile(PhotoSaver::PathFor("same", "png"));
  ASSERT_EQ(kept.width, 4);
  EXPECT_EQ(kept.pixels[0], 10);
  EXPECT_FALSE(fs::exists(PhotoSaver::PathFor("same", "jpeg")));
}

TEST_F(PhotoCapture, PhotosSharingANameGetFreeSuffixesInEachFolderEvenWhenAnEarlierOneIsRemoved) {
  const std::string name = "Glowtide_25-03-14-02-05-10";
  const fs::path first = engine::paths::PersistentDataPath();
  for (const char* expected : {"", "_1", "_2"}) {
    const std::string got = PictureUI::FreePictureName(name);
    EXPECT_EQ(got, name + expected);
    std::ofstream(PhotoSaver::PathFor(got, "jpeg")) << "photo";
  }
  // An earlier photo removed: the next one still takes a name no file has.
  fs::remove(PhotoSaver::PathFor(name + "_1", "jpeg"));
  const std::string next = PictureUI::FreePictureName(name);
  EXPECT_FALSE(fs::exists(PhotoSaver::PathFor(next, "jpeg")));
  EXPECT_NE(next, name + "_2");
  // Another folder starts from the bare name.
  const fs::path other = first / "other";
  fs::create_directories(other);
  engine::paths::SetPersistentDataPath(other.string());
  EXPECT_EQ(PictureUI::FreePictureName(name), name);
  engine::paths::SetPersistentDataPath(first.string());
}

TEST_F(PhotoCapture, PhotosInARowEachHoldTheirOwnFrameAndTheThumbnailShowsTheLatest) {
  // The view alternates between the quadrants and the generated pattern, photo after photo: no photo and no
  // thumbnail may show another photo's frame.
  for (int photo = 0; photo < 5; ++photo) {
    SCOPED_TRACE(photo);
    const bool quadrants = photo % 2 == 0;
    if (quadrants)
      Feed(540, 960);
    else
      Lines({"@camera-feed none"});
    gallery.clear();
    Enter(State::Sticker);
    Lines({"@seconds 1"});
    TakePhoto();
    ASSERT_EQ(gallery.size(), 1u);
    const engine::image::Texture shot = engine::image::DecodeFile(gallery[0].path);
    ASSERT_EQ(shot.width, 540);
    EXPECT_EQ(Near(PixelAt(shot, 135, 240), kQuadrants[0]), quadrants);
    engine::GameObject* shownOn = engine::World::Find("PicturePreviewThumb");
    ASSERT_NE(shownOn, nullptr);
    auto* thumb = shownOn->GetComponent<engine::ui::Image>();
    ASSERT_TRUE(thumb && thumb->sprite && thumb->sprite->texture);
    const engine::image::Texture& shown = *thumb->sprite->texture;
    ASSERT_EQ(shown.width, 540);
    for (const auto& [x, y] : {std::pair{135, 240}, {405, 720}, {30, 900}})
      EXPECT_TRUE(Near(PixelAt(shown, x, y), PixelAt(shot, x, y))) << x << " " << y;
  }
}

TEST_F(PhotoCapture, TheShutterTakesAPhotoOnTheStickerScreenAndAtAPhotosEndOnly) {
  // A tap on the shutter while the save permission is asked about or refused, or a video is being
  // confirmed, starts nothing: the state stays and the gallery hears nothing.
  for (const State busy : {State::AllowSaveAsk, State::AllowSaveError, State::VideoConfirmSave}) {
    SCOPED_TRACE(static_cast<int>(busy));
    Enter(State::Sticker);
    Lines({"@seconds 1"});
    gallery.clear();
    Enter(busy);
    Lines({"@press Shutter", "@frames 8"});
    Settle();
    EXPECT_EQ(Current(), busy);
    EXPECT_TRUE(gallery.empty());
  }
  for (const State ready : {State::Stickers, State::Sticker, State::PictureEnd}) {
    SCOPED_TRACE(static_cast<int>(ready));
    gallery.clear();
    Enter(ready);
    Lines({"@seconds 1"});
    TakePhoto();
    EXPECT_EQ(Current(), State::PictureEnd);
    EXPECT_EQ(gallery.size(), 1u);
  }
}

TEST_F(PhotoCapture, ACaptureThatNeverComesBackGivesTheTimeScaleBackAfterTwoSeconds) {
  // No capture component on the AR camera: the one the singleton makes sits on no camera.
  engine::GameObject* camera = engine::World::Find("Main Camera");
  ASSERT_NE(camera, nullptr);
  engine::World::DestroyImmediate(camera->GetComponent<com::kelvane::ar::ARScreenCapture>());
  Lines({"@press Shutter", "@frames 6"});
  EXPECT_EQ(Current(), State::PictureStart);
  EXPECT_EQ(engine::time::TimeScale(), 0.0f);
  Lines({"@frames 105"});
  EXPECT_EQ(engine::time::TimeScale(), 0.0f);
  Lines({"@frames 20"});
  EXPECT_EQ(engine::time::TimeScale(), 1.0f);
  EXPECT_EQ(Current(), State::Sticker);
  EXPECT_TRUE(sink->Contains("the capture did not come back"));
  EXPECT_TRUE(gallery.empty());
}

TEST_F(PhotoCapture, AFirstPhotoIsTakenBeforeThePermissionQuestionAndUsedOnceGranted) {
  Lines({"@permission storage grant-on-ask"});
  Lines({"@press Shutter", "@frames 8"});
  EXPECT_EQ(Current(), State::AllowSaveAsk);
  EXPECT_TRUE(gallery.empty());
  // The view changes behind the question: the photo is the one taken before it.
  Feed(100, 100);
  Lines({"@camera-feed none"});
  Lines({"@frames 5", "@press Continue", "@seconds 0.5"});
  Settle();
  Lines({"@seconds 1"});
  ASSERT_EQ(gallery.size(), 1u);
  const engine::image::Texture shot = engine::image::DecodeFile(gallery[0].path);
  ASSERT_EQ(shot.width, 540);
  EXPECT_TRUE(Near(PixelAt(shot, 135, 240), kQuadrants[0]));
}

TEST_F(PhotoCapture, AQuitRightAfterTheStoragePermissionIsGrantedStillSavesThePhotoTakenBeforeTheQuestion) {
  Lines({"@permission storage grant-on-ask"});
  Lines({"@press Shutter", "@frames 8"});
  ASSERT_EQ(Current(), State::AllowSaveAsk);
  Lines({"@frames 5", "@press Continue"});
  // The quit comes in the frame the device's answer reaches the app, before the save has begun.
  auto* settings = com::kelvane::utils::Settings::Instance();
  ASSERT_NE(settings, nullptr);
  for (int frame = 0; frame < 120 && !settings->HasAskedSavePermission(); ++frame) Lines({"@frames 1"});
  ASSERT_TRUE(settings->HasAskedSavePermission());
  ASSERT_EQ(Current(), State::AllowSaveAsk);
  device->Finish();
  ASSERT_EQ(gallery.size(), 1u);
  EXPECT_TRUE(gallery[0].existed);
  EXPECT_EQ(engine::image::DecodeFile(gallery[0].path).width, 540);
}

}  // namespace

namespace {

class ShutterVisibility : public capture_test::CaptureScene {
 protected:
  bool Pressable(const std::string& name) {
    answers.str("");
    Lines({"@buttons"});
    return Answers().find("@button " + name + "\n") != std::string::npos;
  }
};

TEST_F(ShutterVisibility, TheShutterAndItsModeSwitchShowOnlyOnTheStickerScreenOfAPackWithStickers) {
  EXPECT_TRUE(Pressable("Shutter"));
  EXPECT_TRUE(Pressable("VideoMode"));
  Enter(State::EverGreen);
  Lines({"@seconds 1"});
  EXPECT_FALSE(Pressable("Shutter"));
  EXPECT_FALSE(Pressable("PhotoMode"));
  com::kelvane::glowtide::ApplicationData::Shared().stickersList = {
      std::make_shared<com::kelvane::glowtide::BundleMetaList>()};
  Enter(State::Stickers);
  Lines({"@seconds 1"});
  EXPECT_FALSE(Pressable("Shutter"));
}

}  // namespace

namespace {

class PhotoPreview : public capture_test::CaptureScene {
 protected:
  // A photo taken and saved, the screen at the photo's end; its full-screen preview, not yet opened.
  com::kelvane::glowtide::FullScreenPicturePreview* TakePhoto() {
    Lines({"@press Shutter", "@frames 8"});
    Settle();
    Lines({"@seconds 1"});
    EXPECT_EQ(Current(), State::PictureEnd);
    return engine::World::FindIncludingInactive("FullScreenPicturePreview")
        ->GetComponent<com::kelvane::glowtide::FullScreenPicturePreview>();
  }
};

TEST_F(PhotoPreview, TheThumbnailOpensTheFullScreenPhotoAndItsBackButtonReturnsToThePhotosEnd) {
  auto* preview = TakePhoto();
  ASSERT_EQ(Current(), State::PictureEnd);
  // A 540 x 960 photo in a 1080 x 1920 screen.
  EXPECT_FLOAT_EQ(preview->size.x, 1023.75f);
  EXPECT_FLOAT_EQ(preview->size.y, 1820.0f);
  EXPECT_FLOAT_EQ(preview->marginR, 28.125f);
  EXPECT_FLOAT_EQ(preview->marginT, 50.0f);

  Lines({"@press PicturePreviewThumb", "@frames 3"});
  EXPECT_EQ(Current(), State::PicturePreview);
  EXPECT_FALSE(engine::World::Find("PreviewBack"));  // not before the grow has ended
  Lines({"@seconds 0.5"});
  EXPECT_EQ(preview->rt->sizeDelta, preview->size);
  Lines({"@press PreviewBack", "@seconds 1"});
  EXPECT_EQ(Current(), State::PictureEnd);
  EXPECT_FALSE(engine::World::Find("PreviewOverlay"));
}

// Turned before it opens or while it grows, the preview ends filling the new screen's height, less its
// margins, in the middle of it.
TEST_F(PhotoPreview, TurnedBeforeItOpensOrWhileItGrowsThePhotoStandsInTheMiddle) {
  auto* preview = TakePhoto();
  ASSERT_EQ(Current(), State::PictureEnd);
  struct Turn {
    const char* when;
    std::vector<std::string> open;  // from the photo's end to the grown preview, turned on the way
  };
  for (const Turn& turn : {Turn{"before it opens", {"@screen 1920 1080", "@frames 2", "@press PicturePreviewThumb",
                                                    "@seconds 0.6"}},
                           Turn{"while it grows", {"@press PicturePreviewThumb", "@frames 3", "@screen 1920 1080",
                                                   "@seconds 0.6"}}}) {
    SCOPED_TRACE(turn.when);
    Lines({"@screen 1080 1920", "@frames 2"});
    Lines(turn.open);
    ASSERT_EQ(Current(), State::PicturePreview);
    const engine::Rect parent = preview->parentRT->rect();
    ASSERT_GT(parent.width, parent.height);
    EXPECT_FLOAT_EQ(preview->size.y, parent.height - 2.0f * preview->margin);
    EXPECT_FLOAT_EQ(preview->size.x, preview->size.y * 540.0f / 960.0f);
    EXPECT_EQ(preview->rt->sizeDelta, preview->size);
    EXPECT_NEAR(preview->rt->anchoredPosition().x, -(parent.width - preview->size.x) / 2.0f, 0.01f);
    EXPECT_NEAR(preview->rt->anchoredPosition().y, -preview->margin, 0.01f);
    EXPECT_TRUE(engine::World::Find("PreviewBack")) << "the grow has ended";
    Lines({"@press PreviewBack", "@seconds 1"});
    ASSERT_EQ(Current(), State::PictureEnd);
  }
}

}  // namespace

namespace {

class PhotoThumb : public ShutterVisibility {};

TEST_F(PhotoThumb, TheThumbnailShowsThePhotoForThreeSecondsOfTheEnd) {
  EXPECT_FALSE(Pressable("PicturePreviewThumb"));
  Lines({"@press Shutter", "@frames 8"});
  Settle();
  Lines({"@seconds 1"});
  ASSERT_EQ(Current(), State::PictureEnd);
  EXPECT_TRUE(Pressable("PicturePreviewThumb"));
  auto* thumb = engine::World::Find("PicturePreviewThumb")->GetComponent<engine::ui::Image>();
  ASSERT_TRUE(thumb->sprite);
  EXPECT_EQ(thumb->sprite->width, 540);
  // The end comes with the flash's end, 0.8 s after the capture.
  Lines({"@seconds 2.5"});
  EXPECT_TRUE(Pressable("PicturePreviewThumb"));
  Lines({"@seconds 0.6"});
  EXPECT_FALSE(Pressable("PicturePreviewThumb"));
}

}  // namespace
