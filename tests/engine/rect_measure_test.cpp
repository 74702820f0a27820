// A rectangle once measured is measured again after any change it is worked out from: its own size,
// anchors or pivot, a parent's, a new parent, a parent gaining or losing its rectangle, the canvases
// and their scaler, the screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

// A screen canvas of 1080 x 1920; a panel filling it but for 100 x 200; a leaf 50 wide standing on the
// panel's vertical centre line from 10 above its bottom to 10 below its top, its pivot at its lower left.
struct Scene {
  Scene() {
    screen::SetOrientation(screen::Orientation::Portrait);
    screen::SetSize(1080, 1920);
    canvas = World::Create("Canvas");
    root = canvas->AddComponent<Canvas>();
    scaler = canvas->AddComponent<CanvasScaler>();
    panel = World::Create("Panel", canvas);
    RectTransform& p = RectTransform::Ensure(*panel);
    p.anchorMin = Vec2(0.0f);
    p.anchorMax = Vec2(1.0f);
    p.sizeDelta = Vec2(-100.0f, -200.0f);
    leaf = World::Create("Leaf", panel);
    RectTransform& l = RectTransform::Ensure(*leaf);
    l.anchorMin = Vec2(0.5f, 0.0f);
    l.anchorMax = Vec2(0.5f, 1.0f);
    l.pivot = Vec2(0.0f);
    l.sizeDelta = Vec2(50.0f, -20.0f);
  }
  RectTransform& Leaf() const { return *RectTransform::Of(*leaf); }
  RectTransform& PanelRect() const { return *RectTransform::Of(*panel); }
  GameObject* canvas;
  Canvas* root;
  CanvasScaler* scaler;
  GameObject* panel;
  GameObject* leaf;
};

struct Change {
  std::string what;
  std::function<void(Scene&)> apply;
  Rect leaf;  // what the leaf measures afterwards
};

class RectMeasureTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override {
    Runtime::Reset();
    screen::SetOrientation(screen::Orientation::Portrait);
    screen::SetSize(1080, 1920);
  }
};

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_FLOAT_EQ(got.x, want.x) << what;
  EXPECT_FLOAT_EQ(got.y, want.y) << what;
  EXPECT_FLOAT_EQ(got.width, want.width) << what;
  EXPECT_FLOAT_EQ(got.height, want.height) << what;
}

TEST_F(RectMeasureTest, AMeasuredRectangleFollowsEveryChangeItIsWorkedOutFrom) {
  const std::vector<Change> changes = {
      {"nothing", [](Scene&) {}, {0, 0, 50, 1700}},
      {"its size", [](Scene& s) { s.Leaf().sizeDelta = Vec2(60.0f, -40.0f); }, {0, 0, 60, 1680}},
      {"its pivot", [](Scene& s) { s.Leaf().pivot = Vec2(1.0f); }, {-50, -1700, 50, 1700}},
      {"its anchors", [](Scene& s) { s.Leaf().anchorMax = Vec2(1.0f); }, {0, 0, 540, 1700}},
      {"its size grown in place", [](Scene& s) { s.Leaf().sizeDelta += Vec2(10.0f); }, {0, 0, 60, 1710}},
      {"its offsets", [](Scene& s) { s.Leaf().SetOffsetMax(s.Leaf().offsetMax() + Vec2(5.0f, 30.0f)); },
       {0, 0, 55, 1730}},
      {"the parent's size", [](Scene& s) { s.PanelRect().sizeDelta = Vec2(0.0f); }, {0, 0, 50, 1900}},
      {"the parent's anchors", [](Scene& s) { s.PanelRect().anchorMin = Vec2(0.0f, 0.5f); }, {0, 0, 50, 740}},
      {"the screen", [](Scene&) { screen::SetSize(1000, 2000); }, {0, 0, 50, 1780}},
      {"the screen turned", [](Scene&) { screen::SetOrientation(screen::Orientation::LandscapeLeft); },
       {0, 0, 50, 860}},
      {"the scaler's factor", [](Scene& s) { s.scaler->scaleFactor = 2.0f; }, {0, 0, 50, 740}},
      {"the scaler's mode",
       [](Scene& s) {
         s.scaler->referenceResolution = Vec2(2160.0f, 3840.0f);
         s.scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
       },
       {0, 0, 50, 3620}},
      {"the scaler disabled",
       [](Scene& s) {
         s.scaler->scaleFactor = 2.0f;
         s.Leaf().rect();
         s.scaler->SetEnabled(false);
       },
       {0, 0, 50, 1700}},
      {"a new parent", [](Scene& s) { s.leaf->transform().SetParent(&s.canvas->transform(), false); },
       {0, 0, 50, 1900}},
      {"a parent without a rectangle that gains one",
       [](Scene& s) {
         GameObject* plain = World::Create("Plain", s.panel);
         s.leaf->transform().SetParent(&plain->transform(), false);
         s.Leaf().rect();
         plain->AddComponent<RectTransform>();  // 100 x 100
       },
       {0, 0, 50, 80}},
      {"a parent resized before it had children, then taken as the parent",
       [](Scene& s) {
         GameObject* other = World::Create("Other", s.canvas);
         RectTransform& o = RectTransform::Ensure(*other);
         o.rect();
         o.sizeDelta = Vec2(300.0f, 400.0f);
         s.leaf->transform().SetParent(&other->transform(), false);
       },
       {0, 0, 50, 380}},
      {"a rectangle built and sized beside it", [](Scene& s) {
         GameObject* sibling = World::Create("Sibling", s.panel);
         RectTransform::Ensure(*sibling).Stretch();
         RectTransform::Of(*sibling)->sizeDelta = Vec2(7.0f);
       },
       {0, 0, 50, 1700}},
      {"the parent's rectangle destroyed", [](Scene& s) { World::DestroyImmediate(&s.PanelRect()); },
       {0, 0, 50, -20}},
      {"the root canvas disabled under a nested one",
       [](Scene& s) {
         s.panel->AddComponent<Canvas>();
         s.Leaf().rect();
         s.root->SetEnabled(false);  // the panel's canvas is now a root one: it covers the screen
       },
       {0, 0, 50, 1900}},
  };
  for (const Change& change : changes) {
    Runtime::Reset();
    Scene scene;
    ExpectRect(scene.Leaf().rect(), {0, 0, 50, 1700}, "before " + change.what);
    change.apply(scene);
    ExpectRect(scene.Leaf().rect(), change.leaf, change.what);
    // And stays so when nothing changes.
    Runtime::Step();
    ExpectRect(scene.Leaf().rect(), change.leaf, change.what + ", a frame later");
  }
}

// Rectangles built inside a measured one, one after another, each measure from it, and all follow when
// it changes afterwards.
TEST_F(RectMeasureTest, RectanglesBuiltInsideOneFollowItsLaterChanges) {
  Scene scene;
  std::vector<RectTransform*> inside;
  for (int i = 0; i < 3; ++i) {
    GameObject* child = World::Create("Child" + std::to_string(i), scene.leaf);
    RectTransform& rt = RectTransform::Ensure(*child);
    rt.Stretch();
    rt.sizeDelta = Vec2(-10.0f * static_cast<float>(i), 0.0f);
    ExpectRect(rt.rect(), {-25.0f + 5.0f * static_cast<float>(i), -850, 50.0f - 10.0f * static_cast<float>(i), 1700},
               "child " + std::to_string(i) + " as built");
    inside.push_back(&rt);
  }
  scene.Leaf().sizeDelta = Vec2(80.0f, -20.0f);
  for (int i = 0; i < 3; ++i)
    ExpectRect(inside[static_cast<std::size_t>(i)]->rect(),
               {-40.0f + 5.0f * static_cast<float>(i), -850, 80.0f - 10.0f * static_cast<float>(i), 1700},
               "child " + std::to_string(i) + " after the leaf grew");
}

// A root canvas's transform is the layout's: moved by hand, it is put back at the next measure.
TEST_F(RectMeasureTest, ARootCanvasMovedByHandIsPutBackWhenMeasured) {
  Scene scene;
  const Rect before = RectTransform::Of(*scene.canvas)->rect();
  scene.canvas->transform().localPosition = Vec3(0.0f);
  scene.canvas->transform().localScale = Vec3(3.0f);
  ExpectRect(RectTransform::Of(*scene.canvas)->rect(), before, "the canvas");
  EXPECT_EQ(Vec3(scene.canvas->transform().localPosition), Vec3(540.0f, 960.0f, 0.0f));
  EXPECT_EQ(Vec3(scene.canvas->transform().localScale), Vec3(1.0f));
}

}  // namespace
