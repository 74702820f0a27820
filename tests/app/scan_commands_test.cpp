/*
 * Feeds command lines such as @key, @screen, @sounds, @locate and @qr to the device through the
 * fixture's Run, then compares the returned text or the engine state left behind. Small components
 * put into the world record what reaches them, so a test creates its recorder before the Run whose
 * effects it reads. Malformed lines are expected to come back as errors in that text, and several
 * tests also check that the earlier state stays in place. The final test needs no device and
 * checks the parsing of the seed option alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/device.hpp"
#include "app/options.hpp"
#include "engine/ar/tracking.hpp"
#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/qr/scanner.hpp"
#include "engine/qr/webcam.hpp"
#include "engine/random.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "tests/support/command_device_fixture.hpp"
#include "tests/support/qr_fixture.hpp"
#include "tests/support/scratch_dir.hpp"

using com::kelvane::glowtide::app::Device;
using namespace engine;

namespace {

// Adds one entry per Update, so an entry's index is its frame counted from creation, and a frame
// without keys leaves an empty string.
struct KeyReader : Component {
  std::vector<std::string> frames;  // the keys of each frame, by name
  void Update() override {
    std::string keys;
    for (auto k : input::KeysDownThisFrame()) keys += (keys.empty() ? "" : " ") + input::KeyName(k);
    frames.push_back(keys);
  }
};

// Keeps the flags in call order, so a command that causes no pause call shows up as a missing
// entry.
struct PauseProbe : Component {
  std::vector<bool> seen;
  void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};

// A scanner screen reduced to its scan: the rear camera into its raw image, every second.
struct ScanScreen : Component {
  std::vector<std::string> found, errors;
  Connection onFound, onError;
  // Both handlers capture this, so the component must stay alive for as long as they are
  // connected.
  void Awake() override {
    onFound = qr::Scanner::OnCodeFound().Connect([this](qr::BarcodeFormat, std::string t) { found.push_back(t); });
    onError = qr::Scanner::OnError().Connect([this](std::string t) { errors.push_back(t); });
  }
  void Start() override {
    qr::ScanSettings settings;
    // The emptiness check comes first because front() on an empty list is undefined.
    settings.deviceName = qr::Devices().empty() ? "" : qr::Devices().front().name;
    settings.squarePicture = true;
    qr::Scanner::Start(settings, gameObject().AddComponent<ui::RawImage>());
  }
};

class ScanCommands : public test_support::CommandDeviceTest {
 protected:
  // Tests here leave other sizes and turns behind, such as 2400 by 1080 in LandscapeLeft, while
  // the first @screen query expects 1080 by 1920 in Portrait.
  void TearDown() override {
    screen::SetSize(1080, 1920);
    screen::SetOrientation(screen::Orientation::Portrait);
    CommandDeviceTest::TearDown();
  }
};

}  // namespace

TEST_F(ScanCommands, KeysAreDownForOneFrame) {
  auto* reader = World::Create("Reader")->AddComponent<KeyReader>();
  // Three frames run: one before the keys, one that sees them, and one after. That gives the
  // entries "", "1 P" and "".
  Run({"@frames 1", "@key 1 P", "@frames 2"});
  EXPECT_EQ(reader->frames, (std::vector<std::string>{"", "1 P", ""}));
  EXPECT_NE(Run({"@key 1 F13", "@frames 1"}).find("@error malformed command: @key 1 F13"), std::string::npos);
  EXPECT_EQ(reader->frames.back(), "");  // a bad name presses none of them
  EXPECT_NE(Run({"@key"}).find("usage: @key NAME..."), std::string::npos);
}

TEST_F(ScanCommands, ScreenSizeVibrationsAndPause) {
  EXPECT_EQ(Run({"@screen"}), "@screen 1080 1920 Portrait\n");
  // Only the bare @screen answers; the form with a size sets it silently, so two commands give one
  // line.
  EXPECT_EQ(Run({"@screen 2400 1080", "@screen"}), "@screen 2400 1080 LandscapeLeft\n");
  for (const char* bad : {"@screen 0 10", "@screen 10", "@screen a b", "@screen 1 2 3"})
    EXPECT_NE(Run({bad}).find("@error malformed command"), std::string::npos) << bad;
  EXPECT_EQ(screen::Width(), 2400);

  input::Vibrate();
  input::Vibrate();
  EXPECT_EQ(Run({"@vibrations"}), "@vibrations 2\n");

  auto* probe = World::Create("Probe")->AddComponent<PauseProbe>();
  // The last line is neither true nor false, so it must add no third entry; its error text is not
  // checked here.
  Run({"@pause true", "@pause false", "@pause maybe"});
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
}

// A new size turns the screen the way a phone of that shape is held, and keeps a turn that already fits it.
TEST_F(ScanCommands, ScreenSizeTurnsTheScreenToItsShape) {
  struct Case {
    screen::Orientation before;
    const char* size;
    const char* answer;
  };
  using O = screen::Orientation;
  // A turn that fits the shape is kept: 1440 by 1080 leaves LandscapeRight alone. One that does
  // not fit becomes LandscapeLeft for a wide screen or Portrait for a tall one. A square fits
  // both, so nothing turns.
  const Case cases[] = {
      {O::Portrait, "2340 1080", "@screen 2340 1080 LandscapeLeft\n"},
      {O::LandscapeLeft, "1080 2340", "@screen 1080 2340 Portrait\n"},
      {O::LandscapeRight, "1440 1080", "@screen 1440 1080 LandscapeRight\n"},
      {O::LandscapeRight, "1080 1440", "@screen 1080 1440 Portrait\n"},
      {O::PortraitUpsideDown, "1080 1440", "@screen 1080 1440 PortraitUpsideDown\n"},
      {O::LandscapeLeft, "1000 1000", "@screen 1000 1000 LandscapeLeft\n"},
      {O::Portrait, "1000 1000", "@screen 1000 1000 Portrait\n"},
  };
  for (const Case& c : cases) {
    screen::SetOrientation(c.before);
    EXPECT_EQ(Run({std::string("@screen ") + c.size, "@screen"}), c.answer) << c.size;
  }
}

TEST_F(ScanCommands, SoundsPlayedSinceTheLastCall) {
  auto* source = World::Create("Speaker")->AddComponent<AudioSource>();
  auto pop = std::make_shared<AudioClip>("Pop", 0.5);
  source->PlayOneShot(pop);
  source->PlayOneShot(std::make_shared<AudioClip>("Whoosh", 0.5));
  EXPECT_EQ(Run({"@sounds"}), "@sound Pop\n@sound Whoosh\n");
  EXPECT_EQ(Run({"@sounds"}), "");
  // The sound after a cleared log must still be reported. A reader that remembered having read two
  // entries would skip this one.
  audio::ClearPlayLog();
  source->PlayOneShot(pop);
  EXPECT_EQ(Run({"@sounds"}), "@sound Pop\n");
}

TEST_F(ScanCommands, TheSoundLogKeepsOnlyWhatTheNextSoundsCommandReports) {
  // A long session: round after round of sounds, each round read once.
  auto* source = World::Create("Speaker")->AddComponent<AudioSource>();
  auto pop = std::make_shared<AudioClip>("Pop", 0.5), whoosh = std::make_shared<AudioClip>("Whoosh", 0.5);
  for (int round = 0; round < 200; ++round) {
    source->PlayOneShot(pop);
    source->clip = whoosh;
    source->Play();
    Run({"@frames 1"});
    // PlayOneShot and Play log one entry each, and both survive the frame. Were the log not
    // emptied by @sounds, the second round would already find four.
    ASSERT_EQ(audio::PlayLog().size(), 2u) << round;
    ASSERT_EQ(Run({"@sounds"}), "@sound Pop\n@sound Whoosh\n") << round;
    ASSERT_TRUE(audio::PlayLog().empty()) << round;
  }
}

TEST_F(ScanCommands, LocateGivesTheCentresOfUiRectangles) {
  auto* canvas = World::Create("Canvas")->AddComponent<ui::Canvas>();
  auto place = [&](const std::string& name, Vec2 centre) {
    auto* go = World::Create(name, &canvas->gameObject());
    auto& rt = ui::RectTransform::Ensure(*go);
    // With both anchors at the zero corner, the anchored position is measured from there, so
    // @locate should give the same numbers back.
    rt.anchorMin = rt.anchorMax = Vec2(0.0f);
    rt.sizeDelta = Vec2(100, 50);
    rt.SetAnchoredPosition(centre);
    return go;
  };
  place("Play Button", Vec2(540, 300.5f));
  // The second object shares the name but lies beyond the 1080 wide screen; each match gets its
  // own answer line.
  place("Play Button", Vec2(5000, 300));
  place("Hidden", Vec2(10, 10))->SetActive(false);
  EXPECT_EQ(Run({"@locate Play Button"}), "@locate Play Button 540 300.5\n@locate Play Button offscreen\n");
  EXPECT_EQ(Run({"@locate Hidden"}), "@locate Hidden none\n");
  EXPECT_EQ(Run({"@locate Missing"}), "@locate Missing none\n");
}

TEST_F(ScanCommands, LocateGivesWorldObjectsThroughTheMainCamera) {
  auto* ball = World::Create("Ball");
  ball->transform().localPosition = Vec3(0, 0, 2);
  EXPECT_EQ(Run({"@locate Ball"}), "@locate Ball offscreen\n");  // no main camera
  auto* eye = World::Create("Main Camera");
  eye->tag = std::string(kMainCameraTag);
  eye->AddComponent<Camera>();
  World::Create("Behind")->transform().localPosition = Vec3(0, 0, -2);
  World::Create("Aside")->transform().localPosition = Vec3(50, 0, 2);
  // The camera is left at its default pose and the ball is straight ahead, so it falls on the
  // middle of the screen: 1080 / 2 = 540 and 1920 / 2 = 960.
  EXPECT_EQ(Run({"@locate Ball"}), "@locate Ball 540 960\n");
  EXPECT_EQ(Run({"@locate Behind", "@locate Aside"}), "@locate Behind offscreen\n@locate Aside offscreen\n");
}

TEST_F(ScanCommands, FieldOfViewOfTheArCamera) {
  auto* eye = World::Create("AR Camera");
  auto* camera = eye->AddComponent<Camera>();
  eye->AddComponent<ar::CameraBehaviour>();
  ar::TrackingEngine::Initialize();
  // The frame after the command lets the device's new angle reach the Camera component. 47.5 is
  // exact in a float, so plain equality holds.
  Run({"@ar fov 47.5", "@frames 1"});
  EXPECT_EQ(ar::device::FieldOfView(), 47.5f);
  EXPECT_EQ(camera->fieldOfView, 47.5f);
  // The limits 0 and 180 are themselves refused.
  for (const char* bad : {"@ar fov", "@ar fov 0", "@ar fov 180", "@ar fov wide", "@ar fov 30 40"})
    EXPECT_NE(Run({bad}).find("@error malformed command"), std::string::npos) << bad;
  EXPECT_EQ(ar::device::FieldOfView(), 47.5f);
}

TEST_F(ScanCommands, SeedAndCameras) {
  Run({"@seed 7"});
  // The first draw after @seed 7 must equal the first draw after InitState(7), so no other draw
  // may come between.
  const int a = random::Range(0, 1000000);
  random::InitState(7);
  EXPECT_EQ(random::Range(0, 1000000), a);
  // 4294967296 is 2^32, one more than an unsigned 32-bit seed can hold.
  for (const char* bad : {"@seed -1", "@seed 4294967296", "@seed x", "@cameras side", "@cameras rear,", "@cameras"})
    EXPECT_NE(Run({bad}).find("@error malformed command"), std::string::npos) << bad;

  Run({"@cameras front,rear"});
  ASSERT_EQ(qr::Devices().size(), 2u);
  EXPECT_TRUE(qr::Devices()[0].isFrontFacing);
  EXPECT_EQ(qr::Devices()[1], (qr::WebCamDevice{"Camera 1", false}));
  Run({"@cameras none"});
  EXPECT_TRUE(qr::Devices().empty());
}

TEST_F(ScanCommands, QrCommandsRaiseTheScannerEventsAndTheFeedIsScanned) {
  glowtide::testing::ScratchDir dir;
  const auto png = dir.path() / "code.png";
  ASSERT_TRUE(image::WritePng(glowtide::testing::QrPicture("pellam", 1280, 720), png));
  auto* screen = World::Create("Scanner")->AddComponent<ScanScreen>();
  // The double space comes back as a single one in the found text.
  Run({"@qr Hello  there", "@qr-error camera lost"});
  EXPECT_EQ(screen->found, std::vector<std::string>{"Hello there"});
  EXPECT_EQ(screen->errors, std::vector<std::string>{"camera lost"});
  EXPECT_NE(Run({"@qr"}).find("usage: @qr TEXT"), std::string::npos);

  // At one scan a second, 2.1 seconds covers two scans with a little to spare. The same code is
  // reported both times, after the text already found from @qr.
  Run({"@permission camera granted", "@camera-feed " + png.string(), "@seconds 2.1"});
  EXPECT_EQ(screen->found, (std::vector<std::string>{"Hello there", "pellam", "pellam"}));
}

TEST(SeedOption, TakesANumberOfThirtyTwoBits) {
  using com::kelvane::glowtide::app::ParseOptions;
  std::string error;
  EXPECT_EQ(ParseOptions({"--seed", "4294967295"}, error)->seed, 4294967295u);
  EXPECT_EQ(ParseOptions({"--seed=0"}, error)->seed, 0u);
  EXPECT_FALSE(ParseOptions({}, error)->seed);
  // A bad seed fails the whole parse, and the error must name the option.
  for (const char* bad : {"-3", "4294967296", "1.5", "seven"}) {
    EXPECT_FALSE(ParseOptions({"--seed", bad}, error)) << bad;
    EXPECT_NE(error.find("--seed"), std::string::npos);
  }
}
