/*
 * Drives the QR scanner with a generated picture as the camera feed. A scan puts that picture on a
 * UI image, and stepping the runtime makes readings begin at the set interval, with results and
 * errors reaching a listening component through the scanner's signals. Timing checks depend on a
 * result landing one frame after its reading, so the run lengths are chosen to stop just before or
 * just after that frame. The last test calls the decoder directly, with no scan or frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/android.hpp"
#include "engine/qr/decoder.hpp"
#include "engine/qr/scanner.hpp"
#include "engine/qr/webcam.hpp"
#include "engine/render/camera_feed.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"
#include "tests/support/qr_fixture.hpp"

using namespace engine;
using engine::qr::Scanner;

namespace {

// Listens to the scanner while enabled, as the scanner screens do.
struct Listener : Component {
  // Stamped with unscaled time because the scan interval runs on it, so the stamps still advance
  // at time scale 0.
  std::vector<std::pair<double, std::string>> found;  // unscaled time, text
  std::vector<std::string> errors;
  Connection onFound, onError;
  void OnEnable() override {
    // The handlers capture this, so the connections are kept in members and reset in OnDisable; a
    // handler left connected could run on a listener that is gone.
    onFound = Scanner::OnCodeFound().Connect([this](qr::BarcodeFormat format, std::string text) {
      EXPECT_EQ(qr::ToString(format), "QR_CODE");
      found.emplace_back(time::UnscaledTime(), std::move(text));
    });
    onError = Scanner::OnError().Connect([this](std::string text) { errors.push_back(std::move(text)); });
  }
  void OnDisable() override {
    onFound.Reset();
    onError.Reset();
  }
};

class QrScanner : public test_support::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // Access and the picture are set as defaults here, so a test that wants other conditions must
    // change them after SetUp and before Start.
    android::SetAnswerPolicy(android::kPermissionCamera, android::AnswerPolicy::Granted);
    render::SetCameraFeed(glowtide::testing::QrPicture("pellam", 1280, 720));
    auto* canvas = World::Create("Canvas")->AddComponent<ui::Canvas>();
    image = World::Create("RawImage", &canvas->gameObject())->AddComponent<ui::RawImage>();
    listener = World::Create("Reader")->AddComponent<Listener>();
  }
  static qr::ScanSettings Settings(std::string device = "Camera 0") {
    qr::ScanSettings s;
    s.deviceName = std::move(device);
    s.squarePicture = true;
    return s;
  }
  std::vector<double> FoundTimes() const {
    std::vector<double> t;
    for (auto& [time, text] : listener->found) t.push_back(time);
    return t;
  }

  // Both are set afresh by SetUp and not owned here; image dangles once a test destroys its
  // object.
  ui::RawImage* image = nullptr;
  Listener* listener = nullptr;
};

}  // namespace

TEST_F(QrScanner, FindsACodeInViewEveryIntervalOfUnscaledTimeAlsoAtTimeScaleZero) {
  Scanner::Start(Settings(), image);
  ASSERT_TRUE(image->texture);
  EXPECT_EQ(image->texture->width, 720);  // the square picture
  EXPECT_EQ(image->texture->height, 720);
  Runtime::RunSeconds(3.05);
  // Read at 1, 2 and 3 s; each result lands at the next frame's start.
  const double step = time::FixedStep();
  ASSERT_EQ(FoundTimes().size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(FoundTimes()[i], 1.0 + i + step, 1e-6);
  EXPECT_EQ(listener->found[0].second, "pellam");
  time::SetTimeScale(0.0f);
  Runtime::RunSeconds(2.0);
  // The clock stands at about 5.05 s, so the readings at 4 and 5 s have landed on top of the first
  // three.
  EXPECT_EQ(FoundTimes().size(), 5u);
  EXPECT_TRUE(listener->errors.empty());
}

// A picture unchanged since its last reading gives the same answer; each new one in view is read afresh.
TEST_F(QrScanner, EachNewPictureInViewIsReadAfresh) {
  Scanner::Start(Settings(), image);
  // The extra 0.05 s puts each change of picture after the previous result has landed. Readings at
  // 1 and 2 s see "pellam", 3 and 4 s "tregor", 5 and 6 s no code, and 7 s "pellam" again, which
  // gives the five texts below.
  Runtime::RunSeconds(2.05);
  render::SetCameraFeed(glowtide::testing::QrPicture("tregor", 1280, 720));
  Runtime::RunSeconds(2.0);
  render::ClearCameraFeed();
  Runtime::RunSeconds(2.0);
  render::SetCameraFeed(glowtide::testing::QrPicture("pellam", 1280, 720));
  Runtime::RunSeconds(1.0);
  std::vector<std::string> texts;
  for (auto& [time, text] : listener->found) texts.push_back(text);
  EXPECT_EQ(texts, (std::vector<std::string>{"pellam", "pellam", "tregor", "tregor", "pellam"}));
}

TEST_F(QrScanner, NothingIsFoundWithoutAPictureOrACode) {
  struct Case {
    const char* name;
    void (*arrange)();
    bool picture;
  };
  const std::vector<Case> cases = {
      {"front cameras only", [] { qr::SetDeviceFacings({true}); }, false},
      {"no camera access",
       [] { android::SetAnswerPolicy(android::kPermissionCamera, android::AnswerPolicy::Denied); }, false},
      {"no code in view", [] { render::ClearCameraFeed(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilds the fixture by hand so each case begins with a new listener and image. The case is
    // arranged after SetUp, which would otherwise overwrite its permission or feed.
    TearDown();
    SetUp();
    c.arrange();
    Scanner::Start(Settings(), image);
    Runtime::RunSeconds(2.5);
    EXPECT_TRUE(listener->found.empty());
    EXPECT_EQ(static_cast<bool>(image->texture), c.picture);
  }
}

TEST_F(QrScanner, AccessGrantedLaterBringsThePicture) {
  android::SetAnswerPolicy(android::kPermissionCamera, android::AnswerPolicy::GrantOnAsk);
  Scanner::Start(Settings(), image);
  EXPECT_FALSE(image->texture);
  auto access = qr::RequestCameraAccess();
  EXPECT_FALSE(access->isDone);
  android::WaitForAnswers();
  Runtime::Step();  // the answer arrives at the start of the frame
  EXPECT_TRUE(access->isDone);
  Runtime::Step();
  EXPECT_TRUE(image->texture);
  // With the two steps above, this makes one second and two frames since Start: room for one
  // interval and the frame in which its result lands.
  Runtime::RunSeconds(1.0);
  EXPECT_EQ(listener->found.size(), 1u);
}

TEST_F(QrScanner, StopDropsAReadingInFlightAndTheImageEndsTheScan) {
  Scanner::Start(Settings(), image);
  Runtime::RunSeconds(1.0);  // the first reading has just begun
  // Without the stop, the result would land in the next frame.
  Scanner::Stop();
  EXPECT_FALSE(image->texture);
  Runtime::RunSeconds(1.5);
  EXPECT_TRUE(listener->found.empty());

  // A new start replaces the scan, with its own interval from now.
  Scanner::Start(Settings(), image);
  Runtime::RunSeconds(0.5);
  Scanner::Start(Settings(), image);
  // This is 1.4 s after the replaced start, whose code would have been found by now, but only 0.9
  // s after the new one. The next 0.2 s passes the new scan's first interval.
  Runtime::RunSeconds(0.9);
  EXPECT_TRUE(listener->found.empty());
  Runtime::RunSeconds(0.2);
  EXPECT_EQ(listener->found.size(), 1u);

  Runtime::RunSeconds(0.9);  // the next reading is in flight
  World::DestroyImmediate(&image->gameObject());
  Runtime::RunSeconds(2.0);
  EXPECT_EQ(listener->found.size(), 1u);
  EXPECT_FALSE(Scanner::IsScanning());
}

TEST_F(QrScanner, BadStartsAreRefusedOrReported) {
  Scanner::Start(Settings(), nullptr);
  EXPECT_TRUE(sink->Contains("needs a target image"));
  auto settings = Settings();
  settings.scanInterval = 0;
  Scanner::Start(settings, image);
  EXPECT_TRUE(sink->Contains("must be greater than 0"));
  EXPECT_FALSE(Scanner::IsScanning());
  Scanner::Start(Settings("Camera 9"), image);
  // Comparing the whole list also shows that the two refusals above went to the log and not to
  // OnError.
  EXPECT_EQ(listener->errors, std::vector<std::string>{"Couldn't find a camera named 'Camera 9'"});
  Runtime::RunSeconds(1.5);
  EXPECT_TRUE(listener->found.empty());
}

TEST_F(QrScanner, AScanOnceEndsWithItsFirstCode) {
  auto settings = Settings();
  settings.scanType = qr::ScanType::Once;
  settings.scanInterval = 0.5;
  Scanner::Start(settings, image);
  // At this interval a repeating scan would have found the code at about 0.5, 1 and 1.5 s, so a
  // count of one shows that the scan ended itself.
  Runtime::RunSeconds(2.0);
  EXPECT_EQ(listener->found.size(), 1u);
  EXPECT_FALSE(Scanner::IsScanning());
}

TEST(QrDecoder, ReadsOnlyQrCodes) {
  EXPECT_EQ(qr::DecodeQr(glowtide::testing::QrPicture("https://example.org/a?b=1", 400, 400, 4)),
            "https://example.org/a?b=1");
  // A picture with no code and an empty texture both give no value, which differs from a code
  // holding empty text.
  EXPECT_EQ(qr::DecodeQr(render::CameraFeed()), std::nullopt);
  EXPECT_EQ(qr::DecodeQr(image::Texture{}), std::nullopt);
}
