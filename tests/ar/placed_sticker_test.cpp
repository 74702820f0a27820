// A 2D sticker from the blank template standing at the anchor in the lobby scene: pinched, twisted and held
// to move; its intro and tint; its sprite-sheet frames.
#include <cmath>
#include <limits>
#include <memory>

#include <glm/geometric.hpp>

#include "ar/ar_object_pinch_scaler.hpp"
#include "ar/ar_object_repositioner.hpp"
#include "ar/ar_object_rotator.hpp"
#include "ar/ar_sticker.hpp"
#include "ar/sticker_animator_controller.hpp"
#include "engine/input.hpp"
#include "engine/render/legacy_animation.hpp"
#include "engine/render/texture.hpp"
#include "engine/world.hpp"
#include "framework/utils/float_utils.hpp"
#include "scenes/scene_names.hpp"
#include "tests/ar/ar_scene_fixture.hpp"
#include "tests/support/frame_checks.hpp"

namespace {

namespace gt = com::kelvane::glowtide;
namespace names = gt::scene_names;
using com::kelvane::ar::ARObjectPinchScaler;
using com::kelvane::utils::FloatUtils;
using gt::ARSticker;
using gt::BundleMeta;
using gt::StickerAnimatorController;
using ar_test::State;

// Stickers are made straight from their templates under the content container, without the loader,
// and then worked by simulated fingers. Place gives the scaler its limits and runs two frames; a
// test then enters a state, moves fingers frame by frame and reads the sticker's transform, the
// anchor or the state. Intros do not start by themselves here: tests that need one call
// ResetAnimation and then PlayIntro. The scale chosen by a pinch is static and outlives the
// sticker, so it is cleared after each test.
constexpr engine::Vec2 kCentre{540, 960};

// A scale of 0 stands for "not given"; several tests pass zeros to check what is used instead. The
// frame fields are left for the sprite-sheet tests to fill in.
std::shared_ptr<BundleMeta> Record(float scaleInit, float scaleMin, float scaleMax) {
  auto meta = std::make_shared<BundleMeta>();
  meta->id = "sticker_test";
  meta->scaleInit = scaleInit;
  meta->scaleMin = scaleMin;
  meta->scaleMax = scaleMax;
  return meta;
}

class PlacedSticker : public ar_test::ArScene {
 protected:
  void SetUp() override {
    ArScene::SetUp();
    Enter(State::EverGreen);  // the AR camera now follows the device
    ReadyToPlace();
    Tap(kCentre);
    Lines({"@seconds 2"});
    ASSERT_NE(Controller()->previousAnchor(), nullptr);
  }
  // The blank template in the content container at the anchor, at scale 1, its limits from `meta`.
  engine::GameObject* Place(const std::shared_ptr<BundleMeta>& meta) {
    engine::GameObject* container = engine::World::Find(names::kContentContainerObject);
    engine::GameObject* sticker = engine::Templates::Instantiate(std::string(names::kBlankStickerTemplate), container);
    sticker->transform().localPosition = engine::Vec3(0.0f);
    sticker->GetComponent<ARObjectPinchScaler>()->InitWithBundleMeta(meta);
    device->RunFrames(2);
    return sticker;
  }
  static engine::Vec2 OnScreen(engine::GameObject* sticker) {
    auto* camera = com::kelvane::utils::ApplicationController::Instance()->cameraMain();
    const engine::Vec3 p = camera->WorldToScreenPoint(sticker->transform().TransformPoint({0, 0.5f, 0}));
    return {p.x, p.y};
  }
  // Two fingers 200 pixels apart that move `spread` pixels further apart over ten frames.
  void Pinch(float spread) {
    engine::input::FingerDown(1, {440, 400});
    engine::input::FingerDown(2, {640, 400});
    device->RunFrames(1);
    for (int i = 1; i <= 10; ++i) {
      engine::input::FingerMove(1, {440 - spread * i / 20, 400});
      engine::input::FingerMove(2, {640 + spread * i / 20, 400});
      device->RunFrames(1);
    }
    engine::input::FingerUp(1);
    engine::input::FingerUp(2);
    device->RunFrames(3);
  }
};

TEST_F(PlacedSticker, PinchingScalesOnlyInTheStickerStatesWithinTheLimits) {
  struct Case {
    State state;
    float spread;
    float scaleMin, scaleMax;
    float expected;  // the scale after the pinch; < 0: grew, but below the limit
  };
  // The first two cases would go past a limit and must land exactly on it. The last has so high a
  // limit that the scale must grow freely without reaching it.
  const Case cases[] = {
      {State::Stickers, 400, 0.5f, 1.5f, 1.5f},           // apart, stops at the largest
      {State::Stickers, -150, 0.8f, 1.5f, 0.8f},          // together, stops at the smallest
      {State::Reposition, 400, 0.5f, 1.5f, 1.0f},  // (the instructions go on to Stickers: an anchor stands)
      {State::VideoRecording, 400, 0.5f, 1.5f, 1.0f},
      {State::Stickers, 100, 0.5f, 10.0f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.state)) + " " + std::to_string(c.spread));
    engine::GameObject* sticker = Place(Record(1, c.scaleMin, c.scaleMax));
    // Entered after placing, so that the state under test is the one in force during the pinch.
    Enter(c.state);
    Pinch(c.spread);
    const engine::Vec3 scale = sticker->transform().localScale;
    // A pinch must scale evenly, or the picture would be stretched.
    EXPECT_EQ(scale.x, scale.y);
    if (c.expected > 0) {
      EXPECT_FLOAT_EQ(scale.x, c.expected);
    } else {
      EXPECT_GT(scale.x, 1.0f);
      EXPECT_LT(scale.x, c.scaleMax);
    }
    // Removed at once, so the next pinch finds only its own sticker. Place plays no intro, so the
    // session scale left by this case does not change the next one's starting scale of 1.
    engine::World::DestroyImmediate(sticker);
  }
}

TEST_F(PlacedSticker, APinchSetsTheSessionScaleThatLaterIntrosEndAt) {
  auto meta = Record(0.6f, 0.5f, 0.8f);
  engine::GameObject* first = Place(meta);
  Enter(State::Stickers);
  Pinch(400);
  // The pinch would go further, but the stored scale is the limited one: 0.8, the record's
  // largest.
  EXPECT_FLOAT_EQ(ARSticker::StickerSessionScale, 0.8f);
  engine::World::DestroyImmediate(first);

  // This record asks for 0.3 and gives no limits, so an end scale of 0.8 can only come from the
  // earlier pinch.
  engine::GameObject* next = Place(Record(0.3f, 0, 0));
  auto* sticker = next->GetComponent<ARSticker>();
  sticker->ResetAnimation(Record(0.3f, 0, 0));
  sticker->PlayIntro();
  Lines({"@seconds 0.9"});
  // Still nothing at 0.9 seconds, as the intro waits a full second; by 1.4 seconds it has ended.
  EXPECT_EQ(next->transform().localScale, engine::Vec3(0.0f));
  Lines({"@seconds 0.5"});
  EXPECT_FLOAT_EQ(next->transform().localScale.x, 0.8f);
  EXPECT_FLOAT_EQ(sticker->Alpha(), 1.0f);
}

TEST_F(PlacedSticker, TheDropShadowKeepsItsOwnAlphaScaledThroughTheIntroAndOutro) {
  auto meta = Record(1.0f, 0, 0);
  engine::GameObject* go = Place(meta);
  auto* sticker = go->GetComponent<ARSticker>();
  auto* shadow = engine::World::Find(std::string(names::kStickerShadowObject))
                     ->GetComponent<engine::render::SpriteRenderer>();
  sticker->ResetAnimation(meta);
  sticker->PlayIntro();
  Lines({"@seconds 1.1"});
  EXPECT_GT(sticker->Alpha(), 0.0f);
  // Taken just after the one-second wait, while the sticker is still fading in, so the product is
  // tested at a value between the ends.
  EXPECT_FLOAT_EQ(shadow->color.a, 0.35f * sticker->Alpha());
  Lines({"@seconds 0.5"});
  EXPECT_FLOAT_EQ(sticker->Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(sticker->sprite->color.a, 1.0f);
  EXPECT_FLOAT_EQ(shadow->color.a, 0.35f);
  sticker->SetAlpha(0.5f);
  // 0.35 * 0.5 = 0.175: the shadow keeps its own strength and is scaled by the sticker's alpha,
  // not set to it.
  EXPECT_FLOAT_EQ(shadow->color.a, 0.175f);
  sticker->SetAlpha(1.0f);
  sticker->PlayOutro();
  Lines({"@seconds 0.5"});
  EXPECT_FLOAT_EQ(shadow->color.a, 0.0f);
  // After the outro the shadow's alpha is 0. Returning to 0.35 shows that it is worked out from a
  // kept value; multiplying the current colour would leave it at 0 for good.
  sticker->PlayIntro();
  Lines({"@seconds 1.5"});
  EXPECT_FLOAT_EQ(shadow->color.a, 0.35f);
}

TEST_F(PlacedSticker, ARecordWithoutScalesPopsUpAtOneAndKeepsPinchLimits) {
  // The template's scale is 0 for its intro when the scaler first runs: no scale limits of 0.
  auto meta = Record(0, 0, 0);
  engine::GameObject* go = Place(meta);
  auto* sticker = go->GetComponent<ARSticker>();
  sticker->ResetAnimation(meta);
  // Called by hand after ResetAnimation, at the moment when the template's scale is 0, so that
  // limits taken from the current scale would come out as 0.
  go->GetComponent<ARObjectPinchScaler>()->Init();
  sticker->PlayIntro();
  Lines({"@seconds 1.5"});
  EXPECT_FLOAT_EQ(go->transform().localScale.x, 1.0f);
  Enter(State::Stickers);
  Pinch(-100);
  // The fingers close from 200 to 100 pixels apart, yet the scale stays at 1: without limits in
  // the record, the smallest scale must not fall back to 0.
  EXPECT_FLOAT_EQ(go->transform().localScale.x, 1.0f);
  EXPECT_GT(go->GetComponent<ARObjectPinchScaler>()->scaleMax, 0.0f);
}

TEST_F(PlacedSticker, DraggingOneFingerOverItTurnsItAboutTheVerticalAxis) {
  engine::GameObject* go = Place(Record(1, 0.5f, 2));
  // Switched off so that the drag can turn only the angle measured here.
  go->GetComponent<com::kelvane::ar::ARObjectRotator>()->hasVerticalRotation = false;
  Enter(State::Stickers);
  const float before = go->transform().eulerAngles().y;
  const engine::Vec2 at = OnScreen(go);
  // The drag lasts 0.2 seconds, well under the half second of a hold, so it cannot start a move of
  // the anchor.
  Lines({"@drag " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(at.x + 100) + " " +
         std::to_string(at.y) + " 0.2"});
  float turned = go->transform().eulerAngles().y - before;
  // Angles wrap at a full turn: from 10 to 340 degrees the difference is 330, which is really -30.
  if (turned > 180) turned -= 360;
  if (turned < -180) turned += 360;
  // 100 pixels to the right give -30 degrees, so 0.3 degrees a pixel with the sign reversed.
  EXPECT_NEAR(turned, -30.0f, 0.01f);
}

TEST_F(PlacedSticker, HoldingStillOnItEntersRepositionAndLiftingReturns) {
  engine::GameObject* go = Place(Record(1, 0.5f, 2));
  Enter(State::Stickers);
  const engine::Vec3 anchor = AnchorAt();
  // A tap on the sticker never moves the anchor.
  Tap(OnScreen(go));
  // The extra 40 frames are longer than a hold takes, so a hold left armed by the tap would show
  // itself here.
  Lines({"@frames 40"});
  // Compared exactly, without a tolerance: the anchor must not have been set again at all.
  EXPECT_EQ(AnchorAt(), anchor);
  // A held finger enters Reposition, tinting the sticker; lifting it returns.
  const engine::Vec2 at = OnScreen(go);
  engine::input::FingerDown(7, at);
  Lines({"@seconds 0.6"});
  EXPECT_EQ(Current(), State::Reposition);
  // The sorting order is the visible sign, read from the sprite, that the sticker has taken on its
  // Reposition look.
  EXPECT_EQ(go->GetComponent<ARSticker>()->sprite->sortingOrder, -1);
  engine::input::FingerUp(7);
  device->RunFrames(3);
  EXPECT_EQ(Current(), State::Stickers);
  // Moving more than 10 pixels in one frame before the half second cancels.
  engine::input::FingerDown(8, at);
  Lines({"@seconds 0.2"});
  // The finger is down for 0.7 seconds in all, but this 30-pixel jump comes at 0.2, so the hold
  // must not complete later either.
  engine::input::FingerMove(8, at + engine::Vec2(30, 0));
  Lines({"@seconds 0.5"});
  EXPECT_EQ(Current(), State::Stickers);
  engine::input::FingerUp(8);
  device->RunFrames(3);
}

// Two fingers coming down in one frame: the first of them (in finger order) that lands on the sticker holds
// it, so the sticker is let go, and its drag ended, when that finger lifts and not when the other does.
TEST_F(PlacedSticker, OfTwoFingersComingDownTogetherTheFirstOnItHoldsItUntilItLifts) {
  engine::GameObject* go = Place(Record(1, 0.5f, 2));
  Enter(State::Stickers);
  int dragEnds = 0;
  engine::Connection ended = com::kelvane::ar::ARObjectRepositioner::OnDragEnd.Connect([&] { ++dragEnds; });
  struct Fingers {
    bool firstOn, secondOn;
    int holder;  // the finger whose lifting lets the sticker go; 0 for none
  };
  for (const Fingers f : {Fingers{true, false, 1}, Fingers{false, true, 2}, Fingers{true, true, 1},
                          Fingers{false, false, 0}}) {
    SCOPED_TRACE(testing::Message() << f.firstOn << f.secondOn);
    const engine::Vec2 on = OnScreen(go);
    const engine::Vec2 off = on + engine::Vec2(0, 500);
    dragEnds = 0;
    engine::input::FingerDown(1, f.firstOn ? on : off);
    engine::input::FingerDown(2, f.secondOn ? on : off);
    device->RunFrames(2);
    const int other = f.holder == 1 ? 2 : 1;
    engine::input::FingerUp(other);
    device->RunFrames(2);
    EXPECT_EQ(dragEnds, 0) << "finger " << other << " lifted";
    engine::input::FingerUp(3 - other);
    device->RunFrames(2);
    EXPECT_EQ(dragEnds, f.holder != 0 ? 1 : 0) << "both lifted";
    EXPECT_EQ(Current(), State::Stickers);
  }
}

// Holding still is counted frame by frame: at most 10 pixels a frame, 600 a second at 60 frames a second.
// A half-second drag slower than that is a hold all along, whose last frame starts the move, so the
// sticker goes to where the finger ends; a faster one only turns it.
TEST_F(PlacedSticker, AHalfSecondDragMovesItOnlyWhenNoFrameMovesMoreThanTenPixels) {
  engine::GameObject* go = Place(Record(1, 0.5f, 2));
  Enter(State::Stickers);
  struct Drag {
    float pixels;  // over 30 frames
    bool moves;
  };
  // Over 30 frames, 360 pixels make 12 a frame, above the limit of 10, and 240 make 8, below it.
  for (const Drag drag : {Drag{360.0f, false}, Drag{240.0f, true}}) {
    SCOPED_TRACE(drag.pixels);
    const engine::Vec3 anchor = AnchorAt();
    const engine::Vec2 at = OnScreen(go);
    // Emptied for each drag, so that a change reported for an earlier one is not found again.
    answers.str("");
    // The state is back at Stickers by the time these lines have run; watching the changes is the
    // only way to see that Reposition was entered in between.
    Lines({"@watch", "@drag " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
                         std::to_string(at.x + drag.pixels) + " " + std::to_string(at.y) + " 0.5",
           "@frames 3"});
    EXPECT_EQ(Answers().find("@changed Reposition") != std::string::npos, drag.moves) << Answers();
    EXPECT_EQ(Current(), State::Stickers);
    // The threshold of 0.05 units separates a real move from rounding.
    EXPECT_EQ(glm::length(AnchorAt() - anchor) > 0.05f, drag.moves);
    if (drag.moves) {
      // The sticker need not end exactly under the finger; for 240 pixels it must have moved more
      // than 120 to the right on the screen.
      EXPECT_GT(OnScreen(go).x, at.x + drag.pixels / 2.0f) << "towards the finger's end";
    }
  }
}

TEST_F(PlacedSticker, TheSpriteSheetPlaysItsFramesRowByRowFromTheTop) {
  engine::GameObject* go = Place(Record(1, 0, 0));
  auto* animator = go->GetComponent<StickerAnimatorController>();
  auto meta = Record(1, 0, 0);
  meta->frameWidth = 256;
  meta->frameHeight = 256;
  meta->numFrames = 10;
  meta->framerate = 10;
  // 1024 / 256 gives 4 columns and 768 / 256 gives 3 rows: 12 cells, of which the record uses 10.
  animator->SetTextureAndMeta(engine::render::NewTexture(1024, 768), meta);
  EXPECT_EQ(animator->numColumns, 4);
  const engine::render::SpriteRef five = animator->ExtractFrame(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->rect.x, 256);
  // Frame 5 is in column 5 % 4 = 1 and row 5 / 4 = 1 from the top. Sprite rectangles count y from
  // the bottom, so its lower edge is two rows below the top, at 256.
  EXPECT_EQ(five->rect.y, 768 - 2 * 256);
  EXPECT_EQ(five->rect.width, 256);
  // The 2.56-unit frame is lifted by half its height, so its foot rests on the floor at the placed point;
  // its shadow lies flat at that foot, pushed back behind it.
  const engine::Transform* frame = go->transform().GetChild(0);
  EXPECT_FLOAT_EQ(frame->localPosition.y, 1.28f);
  // The shadow is a child of the frame, so its own offset must cancel the frame's lift: 1.28 -
  // 1.28 = 0.
  EXPECT_FLOAT_EQ(frame->localPosition.y + frame->GetChild(0)->localPosition.y, 0.0f);
  EXPECT_FLOAT_EQ(frame->GetChild(0)->localPosition.z, -1.28f);
  device->RunFrames(1);
  auto* sprite = go->GetComponent<ARSticker>()->sprite.get();
  // Comparing the sprites themselves works only because asking for the same index again gives the
  // same sprite.
  EXPECT_EQ(sprite->sprite, animator->ExtractFrame(0));
  Lines({"@seconds 0.55"});
  // At 10 frames a second, 0.55 seconds plus the frame already run is between 5 and 6 frames, away
  // from either edge.
  EXPECT_EQ(animator->currentIndex, 5);
  EXPECT_EQ(sprite->sprite, five);
  Lines({"@seconds 0.5"});
  EXPECT_LT(animator->currentIndex, 2);  // the loop started again after 1 s
}

TEST_F(PlacedSticker, FrameGeometryOfZeroGivesNoFramesOrFrameZero) {
  struct Case {
    int frameWidth, frameHeight, numFrames, framerate;
    bool frames;
  };
  // A zero width or height, or a frame of 512 in a sheet of 256, leaves no whole cell and so no
  // sprite. A zero count or rate only stops the playing, and frame 0 is still shown.
  const Case cases[] = {{0, 64, 4, 12, false}, {64, 0, 4, 12, false}, {64, 64, 0, 12, true},
                        {64, 64, 4, 0, true},  {512, 64, 4, 12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frameWidth) + " " + std::to_string(c.frameHeight) + " " +
                 std::to_string(c.numFrames) + " " + std::to_string(c.framerate));
    engine::GameObject* go = Place(Record(1, 0, 0));
    auto* animator = go->GetComponent<StickerAnimatorController>();
    auto meta = Record(1, 0, 0);
    meta->frameWidth = c.frameWidth;
    meta->frameHeight = c.frameHeight;
    meta->numFrames = c.numFrames;
    meta->framerate = c.framerate;
    animator->SetTextureAndMeta(engine::render::NewTexture(256, 64), meta);
    Lines({"@seconds 0.5"});
    if (c.numFrames == 0 || c.framerate == 0) {
      EXPECT_EQ(animator->currentIndex, 0);
    }
    EXPECT_EQ(go->GetComponent<ARSticker>()->sprite->sprite != nullptr, c.frames);
    // The frame's lift is derived from its height, so bad geometry must not turn the position into
    // infinity or NaN.
    EXPECT_TRUE(std::isfinite(go->transform().GetChild(0)->localPosition.y));
    engine::World::DestroyImmediate(go);
  }
}

// Negative zero compares equal to zero, so it gives the default. NaN equals nothing, not even
// itself, so a plain comparison with zero would let it through; it must give the default too.
TEST(FloatUtils, GetValueIfNotZero) {
  EXPECT_EQ(FloatUtils::GetValueIfNotZero(-0.0f, 1), 1);
  EXPECT_EQ(FloatUtils::GetValueIfNotZero(std::numeric_limits<float>::quiet_NaN(), 1), 1);
  EXPECT_EQ(FloatUtils::GetValueIfNotZero(0.25f, 1), 0.25f);
}

}  // namespace

TEST_F(PlacedSticker, A3DStickerLoopsItsModelsTakeOnLayerThreeFromItsFirstFrame) {
  engine::GameObject* container = engine::World::Find(names::kContentContainerObject);
  engine::GameObject* sticker = engine::Templates::Instantiate(std::string(names::kBallStickerTemplate), container);
  auto* animation = sticker->GetComponentInChildren<engine::render::Animation>();
  ASSERT_NE(animation, nullptr);
  // Looked up by the take's name; the later checks on layer and wrap mode read this same state
  // once the sticker's first frame has set it up.
  engine::render::AnimationState* take = (*animation)["Take 001"];
  ASSERT_NE(take, nullptr);
  EXPECT_FALSE(animation->isPlaying()) << "nothing plays before the sticker's first frame";
  device->RunFrames(1);
  EXPECT_TRUE(animation->IsPlaying("Take 001"));
  EXPECT_EQ(take->layer, 3);
  EXPECT_EQ(take->wrapMode, engine::render::WrapMode::Loop);
  Lines({"@seconds 5"});  // past the 2 s take: a loop goes on
  EXPECT_TRUE(animation->IsPlaying("Take 001"));
  // The normalized time keeps counting through the loops: 5 seconds of a 2-second take is about
  // 2.5, whereas a take that played once could not pass 2.
  EXPECT_GT(take->normalizedTime(), 2.0f);
}

TEST_F(PlacedSticker, A3DStickerStandsAtTheAnchorAsAShapeOfItsOwn) {
  engine::GameObject* container = engine::World::Find(names::kContentContainerObject);
  engine::GameObject* sticker = engine::Templates::Instantiate(std::string(names::kSlimeStickerTemplate), container);
  // Zero within the container puts the sticker at the anchor, in view of the camera that the
  // fixture set up.
  sticker->transform().localPosition = engine::Vec3(0.0f);
  device->RunFrames(2);
  test_support::Frame("sticker_3d");
  engine::GameObject* model = engine::World::Find(names::kStickerModelObject);
  ASSERT_NE(model, nullptr);
  // The tested point is 0.2 up in the model's own space, so it lies on the body and not at the
  // floor where the model stands.
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*model, model->transform().TransformPoint(engine::Vec3(0.0f, 0.2f, 0.0f))));
}
