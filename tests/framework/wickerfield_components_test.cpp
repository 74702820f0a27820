/*
 * Runs small scene components against a simulated engine and reads the results from the world, the
 * log, the opened addresses and the toasts. The fixture resets the process-wide runtime around
 * each test, together with the editor flag and the screen orientation. Tests build objects,
 * advance frames where an effect waits for an update or the end of a frame, and then compare
 * state. A captured log stays in place across a reset within a test, so one sink can cover both a
 * device run and an editor run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/browser.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/toast.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/wickerfield/android_toast_message.hpp"
#include "framework/wickerfield/debug_text.hpp"
#include "framework/wickerfield/external_link.hpp"
#include "framework/wickerfield/orientation_activator.hpp"
#include "framework/wickerfield/scene_extensions.hpp"
#include "framework/wickerfield/set_enabled_on_platform.hpp"
#include "framework/wickerfield/test_editor_player.hpp"

namespace {

using engine::GameObject;
using engine::Runtime;
using engine::World;
using engine::screen::Orientation;

class Wicker : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(false); }
  void TearDown() override {
    // The log sink is global, so a captured one has to be put back or later tests would go on
    // writing into it. The flag limits this to tests that really swapped it.
    if (capturing_) engine::log::SetSink(previousSink_);
    Fresh(false);
  }
  // Gives a clean world as a device or as the editor. The flag and the orientation are set
  // explicitly after the reset, so a test does not depend on what an earlier one chose.
  void Fresh(bool editor) {
    Runtime::Reset();
    engine::host::SetIsEditor(editor);
    engine::screen::SetOrientation(Orientation::Portrait);
  }
  // Call this at most once in a test: a second call would overwrite previousSink_ with the first
  // capture sink, and TearDown would then restore that one instead of the original.
  std::shared_ptr<engine::CaptureSink> CaptureLog() {
    auto sink = std::make_shared<engine::CaptureSink>();
    previousSink_ = engine::log::SetSink(sink);
    capturing_ = true;
    return sink;
  }

 private:
  std::shared_ptr<engine::LogSink> previousSink_;
  bool capturing_ = false;
};

// A null parent puts the object at the top of the hierarchy. Siblings keep the order of creation,
// which the GetChild(0) lookups below rely on.
GameObject* Child(GameObject* parent, const std::string& name, bool active = true) {
  GameObject* go = World::Create(name, parent);
  go->SetActive(active);
  return go;
}

TEST_F(Wicker, DebugTextShowsNewestFirstUntilExpiredAndIsSilentWithoutInstance) {
  // This message must be dropped, not queued: the texts compared below would otherwise contain it.
  Wickerfield::DebugText::Log("lost", 5.0f);  // no instance yet
  GameObject* go = World::Create("Debug");
  auto* shown = go->AddComponent<engine::ui::Text>();
  go->AddComponent<Wickerfield::DebugText>();

  // Frames are 1/60 s: "first" runs out in the third frame, is still shown then, and goes in the fourth.
  Wickerfield::DebugText::Log("first", 0.04f);
  // Two seconds outlast the four frames stepped here, so only the first message can expire. Being
  // logged later, this one stands on the upper line.
  Wickerfield::DebugText::LogError("second", 2.0f);
  Runtime::Step();
  EXPECT_EQ(shown->text, "<color=#FF0000>second</color>\n<color=#FFFFFF>first</color>\n");
  Runtime::Steps(2);
  EXPECT_EQ(shown->text, "<color=#FF0000>second</color>\n<color=#FFFFFF>first</color>\n");
  Runtime::Step();
  EXPECT_EQ(shown->text, "<color=#FF0000>second</color>\n");

  World::Destroy(go);
  // Destruction takes effect with the frame, so the instance is checked only after a step. The Log
  // call that follows has no result to compare; it has to return without an instance to write to.
  Runtime::Step();
  EXPECT_EQ(Wickerfield::DebugText::instance(), nullptr);
  Wickerfield::DebugText::Log("after", 1.0f);
}

TEST_F(Wicker, OrientationActivatorShowsItsPanelInTheTickedOrientations) {
  struct Case {
    bool portrait, upsideDown, left, right;
    Orientation orientation;
    bool shown;
  };
  // Each row ticks some orientations and names the one the screen is in. The last row shows that
  // AutoRotation matches none of the four flags, even with all of them ticked.
  const Case cases[] = {
      {true, false, false, false, Orientation::Portrait, true},
      {true, false, false, false, Orientation::LandscapeLeft, false},
      {false, true, false, false, Orientation::PortraitUpsideDown, true},
      {false, false, true, true, Orientation::LandscapeRight, true},
      {false, false, true, true, Orientation::LandscapeLeft, true},
      {false, false, true, true, Orientation::Portrait, false},
      {true, true, true, true, Orientation::AutoRotation, false},
  };
  for (const Case& c : cases) {
    Runtime::Reset();
    engine::screen::SetOrientation(c.orientation);
    GameObject* canvas = World::Create("Canvas");
    // The panel starts in the opposite state to the expected one, so a component that does nothing
    // fails every row.
    GameObject* panel = Child(canvas, "Panel", !c.shown);
    auto* activator = canvas->AddComponent<Wickerfield::OrientationActivator>();
    activator->portrait = c.portrait;
    activator->portraitUpsideDown = c.upsideDown;
    activator->landscapeLeft = c.left;
    activator->landscapeRight = c.right;
    Runtime::Step();
    EXPECT_EQ(panel->activeSelf(), c.shown) << static_cast<int>(c.orientation);
  }
}

TEST_F(Wicker, TurningTheDeviceHandsThePanelFlagsToTheOtherCanvas) {
  // One canvas per orientation with the same panels; the second canvas also has a panel whose
  // children differ in number, which is left alone.
  struct Side {
    GameObject* root;
    GameObject* menu;
    GameObject* help;
    GameObject* extraLevel;
  };
  // Both sides get Menu, Help and Extra in the same order below one panel, so their children can
  // be paired. The activator flags are complementary: one side shows in portrait, the other in
  // landscape left. The number of items below Extra is the only difference in structure.
  auto build = [](const std::string& name, bool portrait, int extraChildren) {
    GameObject* root = World::Create(name);
    root->AddComponent<engine::ui::Canvas>();
    GameObject* panel = Child(root, "Panel");
    Side side{root, Child(panel, "Menu"), Child(panel, "Help"), Child(panel, "Extra")};
    for (int i = 0; i < extraChildren; ++i) Child(side.extraLevel, "Item" + std::to_string(i));
    auto* activator = root->AddComponent<Wickerfield::OrientationActivator>();
    activator->portrait = portrait;
    activator->landscapeLeft = !portrait;
    return side;
  };
  Side upright = build("Portrait", true, 1);
  Side wide = build("Landscape", false, 2);
  // The first frame settles which canvas is showing, so there is an active side to hand over from
  // when the screen turns.
  Runtime::Step();
  EXPECT_TRUE(upright.root->transform().GetChild(0)->gameObject().activeSelf());
  EXPECT_FALSE(wide.root->transform().GetChild(0)->gameObject().activeSelf());
  EXPECT_EQ(Wickerfield::OrientationActivator::lastActiveCanvas(), engine::ui::RectTransform::Of(*upright.root));

  // Only the upright side is edited. Menu has a counterpart and its hidden state should travel;
  // the item below Extra should not, because 1 child there faces 2 on the other side.
  upright.menu->SetActive(false);
  upright.extraLevel->transform().GetChild(0)->gameObject().SetActive(false);
  engine::screen::SetOrientation(Orientation::LandscapeLeft);  // the canvases' size changes with the screen
  Runtime::Step();

  EXPECT_FALSE(upright.root->transform().GetChild(0)->gameObject().activeSelf());
  EXPECT_TRUE(wide.root->transform().GetChild(0)->gameObject().activeSelf());
  // Menu was never touched on this side, so its hidden state can only have come from the upright
  // canvas. Help stays active, which shows that flags are copied one by one.
  EXPECT_FALSE(wide.menu->activeSelf());
  EXPECT_TRUE(wide.help->activeSelf());
  EXPECT_TRUE(wide.extraLevel->transform().GetChild(0)->gameObject().activeSelf());  // counts differ
  EXPECT_EQ(Wickerfield::OrientationActivator::lastActiveCanvas(), engine::ui::RectTransform::Of(*wide.root));
}

TEST_F(Wicker, SetEnabledOnPlatformSwitchesOnlyOnItsPlatform) {
  using Wickerfield::RuntimePlatform;
  struct Case {
    bool editor;
    RuntimePlatform platform;
    bool switched;
  };
  const Case cases[] = {
      {false, RuntimePlatform::Android, true},
      {false, RuntimePlatform::LinuxEditor, false},
      {true, RuntimePlatform::LinuxEditor, true},
      {true, RuntimePlatform::Android, false},
  };
  for (const Case& c : cases) {
    // The editor flag decides which platform the component sees, so it has to be set before the
    // component is added.
    Fresh(c.editor);
    GameObject* off = Child(nullptr, "Off", false);
    GameObject* on = Child(nullptr, "On", true);
    // On a match the first list is switched on and the second off; otherwise both keep their
    // state. No frame is stepped before the checks, so the switch has to happen while the
    // component is being added. The null entry must be skipped without stopping the rest.
    World::Create("Switch")->AddComponent<Wickerfield::SetEnabledOnPlatform>(
        c.platform, Wickerfield::SetEnabledOnPlatform::Objects{off},
        Wickerfield::SetEnabledOnPlatform::Objects{on, nullptr});
    EXPECT_EQ(off->activeSelf(), c.switched) << c.editor;
    EXPECT_EQ(on->activeSelf(), !c.switched) << c.editor;
  }
}

TEST_F(Wicker, ExternalLinkOpensOnlyWebAddresses) {
  auto sink = CaptureLog();
  auto* link = World::Create("Link")->AddComponent<Wickerfield::ExternalLink>();
  // The scheme is matched without regard to case, and a host of one letter is enough. Accepted
  // addresses are passed on as written, capitals included.
  const std::vector<std::string> opened = {"https://example.com/promo?id=7", "HTTP://Example.com", "http://a"};
  // Covers a missing host, other schemes, whitespace inside the address, and a scheme that merely
  // begins with "https".
  const std::vector<std::string> refused = {
      "", "http://", "https:///path", "ftp://example.com", "javascript:alert(1)", "file:///sdcard/x",
      "intent://scan/#Intent;scheme=zxing;end", "market://details?id=x", "http://a b", "https://a\nForged line",
      "httpsx://a"};
  for (const auto& url : opened) link->GoToURL(url);
  for (const auto& url : refused) link->GoToURL(url);
  // Both lists went through the same link, so equality with the first shows that accepted
  // addresses opened in order and that nothing from the second did.
  EXPECT_EQ(engine::browser::OpenedURLs(), opened);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "javascript:alert(1)"));
  // The refused address with a line break is logged too, but the break must not reach the log as
  // it is, or the rest of the address would look like an entry of its own.
  EXPECT_FALSE(sink->Contains(engine::LogLevel::Error, "\nForged"));
}

TEST_F(Wicker, ToastsShowOnADeviceOnly) {
  auto sink = CaptureLog();
  Wickerfield::AndroidToastMessage::ShowMessage("Saved!");
  EXPECT_EQ(engine::android::ShownToasts(),
            (std::vector<engine::android::Toast>{{"Saved!", engine::android::ToastLength::Short}}));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Info, "Wickerfield.AndroidToastMessage: Running on UI thread"));

  // The reset also empties the list of shown toasts, so the check below sees only what the editor
  // run adds. The sink survives it and receives the warning.
  Fresh(true);  // a new process, in the editor
  Wickerfield::AndroidToastMessage::ShowMessage("Saved!");
  EXPECT_TRUE(engine::android::ShownToasts().empty());
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "no Android activity"));
}

TEST_F(Wicker, EditorOnlyPlayerLeavesOnADeviceAndFliesInTheEditor) {
  GameObject* player = World::Create("Player");
  // The camera sits at its parent's origin, so its world position is (1, 2, 3). It must keep that
  // position once it has no parent, although its local position was zero.
  player->transform().localPosition = engine::Vec3(1.0f, 2.0f, 3.0f);
  GameObject* camera = Child(player, "Camera");
  player->AddComponent<Wickerfield::TestEditorPlayer>(camera);
  Runtime::Step();
  EXPECT_EQ(World::Find("Player"), nullptr);
  EXPECT_EQ(camera->transform().parent(), nullptr);
  EXPECT_EQ(camera->transform().position(), engine::Vec3(1.0f, 2.0f, 3.0f));

  Fresh(true);
  player = World::Create("Player");
  auto* flyer = player->AddComponent<Wickerfield::TestEditorPlayer>(Child(player, "Camera"));
  // The replaced input returns the same values each frame. Two frames of 1 unit, each doubled,
  // take z from 0 to 4; the distance goes by frames, not by elapsed time.
  flyer->controls = [] { return Wickerfield::EditorControls{false, {}, {0.0f, 1.0f}, true}; };
  Runtime::Steps(2);
  ASSERT_EQ(World::Find("Player"), player);
  EXPECT_FLOAT_EQ(player->transform().position().z, 4.0f);  // 1 unit a frame, doubled
}

TEST_F(Wicker, FindAndSearchWalkTheHierarchyInactiveIncluded) {
  namespace X = Wickerfield::Extensions;
  GameObject* root = World::Create("Root");
  GameObject* panel = Child(root, "Panel", false);
  GameObject* button = Child(panel, "Button");
  GameObject* label = Child(root, "ButtonLabel");

  // With true the walk covers the starting transform and all levels below it, through the inactive
  // panel too. With false only direct children count, so neither the root itself nor Button, a
  // grandchild, is found.
  EXPECT_EQ(X::Find(root->transform(), "Button", true), &button->transform());
  EXPECT_EQ(X::Find(root->transform(), "Button", false), nullptr);
  EXPECT_EQ(X::Find(root->transform(), "Root", true), &root->transform());
  EXPECT_EQ(X::Find(root->transform(), "Root", false), nullptr);
  EXPECT_EQ(X::Search(root->transform(), "Button", true), &button->transform());
  // Among the direct children only ButtonLabel contains the text. The deep search above prefers
  // Button, which matches it exactly.
  EXPECT_EQ(X::Search(root->transform(), "Button", false), &label->transform());
  EXPECT_EQ(X::Search(root->transform(), "Nope", true), nullptr);

  X::SetParent(*button, root);
  EXPECT_EQ(button->transform().parent(), &root->transform());
  // The count of 3 is Panel, ButtonLabel and the Button just moved up. They stay attached until
  // the frame ends, so code running in the same frame still meets them.
  X::DestroyChildren(root->transform());
  EXPECT_EQ(root->transform().childCount(), 3);  // at the end of the frame
  Runtime::Step();
  EXPECT_EQ(root->transform().childCount(), 0);
  EXPECT_FALSE(root->IsDestroyed());
}

}  // namespace
