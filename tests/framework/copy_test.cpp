/*
 * Checks the key-to-text table, the lookup built on it and the component that puts a looked-up
 * text into a scene object. The plain tests read the one shared table or call the lookup directly.
 * The fixture tests build an object in the engine world, give it its text components first and
 * then add ApplicationCopyText, which writes as it is added. Tests that expect an error log swap
 * in a capturing sink and put the previous one back afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/copy/application_copy_text.hpp"
#include "framework/copy/application_copy.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/copy/copy_text_lookup.hpp"

namespace {

using com::kelvane::glowtide::ApplicationCopy;
namespace keys = com::kelvane::glowtide::copy_keys;

// Find gives null for an absent key; the marker turns that into a readable mismatch instead of a
// null dereference.
std::string TextOf(std::string_view key) {
  const std::string* text = ApplicationCopy::Copy().Find(key);
  return text ? *text : "<missing>";
}

TEST(ApplicationCopy, OneTableOfSeventySixEntriesInOrder) {
  const auto& table = ApplicationCopy::Copy();
  EXPECT_EQ(&table, &ApplicationCopy::Copy());
  // Fatal on purpose: the fixed offsets below, up to begin() + 66, would run past the end of a
  // shorter table.
  ASSERT_EQ(table.Count(), 76u);
  EXPECT_EQ(table.begin()->first, "CAMERA_PERMISSIONS_TITLE");
  // The offsets pin the order as well as the content, so inserting or moving an entry before one
  // of these positions fails here.
  EXPECT_EQ((table.begin() + 9)->first, "STICKER_CAMERA_PERMISSION__DENIED_DESCRIPTION");
  EXPECT_EQ((table.begin() + 66)->first, "PICTURE_APPLICATION_NAME");
  EXPECT_EQ((table.end() - 1)->first, "STICKER_PACKS");
  for (const auto& [key, text] : table) EXPECT_FALSE(text.empty()) << key;
}

TEST(ApplicationCopy, TextsThatCodeAndScreensRelyOn) {
  EXPECT_EQ(TextOf(keys::PICTURE_NAME), "Glimmer_Dash_Screenshot");
  EXPECT_EQ(TextOf(keys::PICTURE_APPLICATION_NAME), "Glimmerdash");
  EXPECT_EQ(TextOf(keys::CAMERA_CAROUSEL_IMAGE), "Photo");
  EXPECT_EQ(TextOf(keys::CAMERA_CAROUSEL_VIDEO), "Video");
  EXPECT_EQ(TextOf(keys::DOS_NOTIFICATION_DESCRIPTION),
            "Another awesome GLIMMERDASH moment is about to happen on your TV!");
  // The comparison is exact, including the two spaces before "camera".
  EXPECT_EQ(TextOf(keys::ALLOW_CAMERA_MSG_DESCRIPTION),
            "GLIMMERDASH would like to access your  camera. This app will use the camera for Augmented Reality.");
  EXPECT_EQ(TextOf(keys::SAVE_PICTURE_ERROR_DESCRIPTION),
            "GLIMMERDASH needs permissions to save pictures and videos to device. Brightvale does not collect or "
            "record any audio, video or images.");
  EXPECT_EQ(TextOf(keys::EVERGREEN_BASKETBALL_INSTRUCTIONS_2), "You can only miss 10 times!");
  EXPECT_EQ(TextOf(keys::VIDEO_IS_PROCESSING_DESCRIPION).empty(), false);
  // Keys match exactly: the table holds this name with two underscores after PERMISSION, and the
  // form with one must not be found.
  EXPECT_FALSE(ApplicationCopy::Copy().ContainsKey("STICKER_CAMERA_PERMISSION_DENIED_DESCRIPTION"));
}

TEST(ApplicationCopyText, TextForKey) {
  using com::kelvane::utils::CopyTextFor;
  // An empty key is a valid request for empty text, unlike an unknown key, which gives nullopt.
  EXPECT_EQ(CopyTextFor("", false), "");
  EXPECT_EQ(CopyTextFor("", true), "");
  EXPECT_EQ(CopyTextFor(keys::CONTINUE_BUTTON, false), "Continue");
  EXPECT_EQ(CopyTextFor(keys::CONTINUE_BUTTON, true), "CONTINUE");
  // Upper-casing changes the letters and leaves spaces and question marks alone.
  EXPECT_EQ(CopyTextFor(keys::PLANEFIX_INSTRUCTIONS_DESCRIPTION, true), "LIGHTS ON? SPACE TO PLAY?");

  auto sink = std::make_shared<engine::CaptureSink>();
  // SetSink hands back the sink it replaces, which must be restored so that later tests do not log
  // into this one.
  auto previous = engine::log::SetSink(sink);
  EXPECT_EQ(CopyTextFor("NOT_A_KEY", false), std::nullopt);  // the authored text stays
  engine::log::SetSink(previous);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "NOT_A_KEY"));
}

// Each text kind present on the object starts with its authored text; the component fills only
// the preferred one.
struct Kinds {
  // A pointer stays null when that kind was not requested, and the tests use this to skip its
  // check.
  engine::ui::Text* ui = nullptr;
  engine::ui::TextMesh* mesh = nullptr;
  engine::ui::TextPro* pro = nullptr;
};

// Adds the kinds in the reverse of the preferred order, so a component that simply took the first
// one added would fail. With all three, Text comes last and is still the one filled.
Kinds TextKinds(engine::GameObject& go, bool ui, bool mesh, bool pro) {
  Kinds k;
  if (pro) (k.pro = go.AddComponent<engine::ui::TextPro>())->text = "authored";
  if (mesh) (k.mesh = go.AddComponent<engine::ui::TextMesh>())->text = "authored";
  if (ui) (k.ui = go.AddComponent<engine::ui::Text>())->text = "authored";
  return k;
}

// Resets the runtime on both sides of a test, so objects left in the world by one test cannot
// reach the next.
class CopyTextComponent : public ::testing::Test {
 protected:
  void SetUp() override { engine::Runtime::Reset(); }
  void TearDown() override { engine::Runtime::Reset(); }
};

TEST_F(CopyTextComponent, FillsThePreferredTextKindWhenCreated) {
  using com::kelvane::utils::ApplicationCopyText;
  struct Case {
    bool ui, mesh, pro;
    const char* filled;  // "ui", "mesh" or "pro"
  };
  // The preference is ui, then mesh, then pro. The last row leaves out mesh to show that ui still
  // wins over pro when the middle kind is absent.
  const Case cases[] = {
      {true, true, true, "ui"}, {false, true, true, "mesh"}, {false, false, true, "pro"}, {true, false, true, "ui"}};
  for (const Case& c : cases) {
    engine::GameObject* go = engine::World::Create("Label");
    const Kinds k = TextKinds(*go, c.ui, c.mesh, c.pro);
    // The text components must already be on the object, because the text is written during this
    // call; no frame is stepped before the checks.
    go->AddComponent<ApplicationCopyText>(std::string(keys::CONTINUE_BUTTON), true);
    const std::string filled = c.filled;
    if (k.ui) {
      EXPECT_EQ(k.ui->text, filled == "ui" ? "CONTINUE" : "authored") << filled;
    }
    if (k.mesh) {
      EXPECT_EQ(k.mesh->text, filled == "mesh" ? "CONTINUE" : "authored") << filled;
    }
    if (k.pro) {
      EXPECT_EQ(k.pro->text, filled == "pro" ? "CONTINUE" : "authored") << filled;
    }
  }
}

TEST_F(CopyTextComponent, UnknownKeyKeepsTheSceneTextAndEmptyKeyClearsIt) {
  using com::kelvane::utils::ApplicationCopyText;
  auto sink = std::make_shared<engine::CaptureSink>();
  auto previous = engine::log::SetSink(sink);
  engine::GameObject* unknown = engine::World::Create("Unknown");
  auto* kept = TextKinds(*unknown, false, false, true).pro;
  unknown->AddComponent<ApplicationCopyText>("NOT_A_KEY");
  engine::GameObject* empty = engine::World::Create("Empty");
  auto* cleared = TextKinds(*empty, true, false, false).ui;
  // With no key given the component looks up the empty key, whose empty text replaces "authored".
  empty->AddComponent<ApplicationCopyText>();
  engine::World::Create("Bare")->AddComponent<ApplicationCopyText>("NOT_A_KEY_EITHER");
  engine::log::SetSink(previous);

  EXPECT_EQ(kept->text, "authored");
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "NOT_A_KEY"));
  EXPECT_EQ(cleared->text, "");
  // NOT_A_KEY is also the start of this longer key, so its absence shows that the error found
  // above came from the first object.
  EXPECT_FALSE(sink->Contains("NOT_A_KEY_EITHER"));  // no text component: nothing happens
}

TEST_F(CopyTextComponent, ChangingTheKeyWaitsForTheNextUpdate) {
  using com::kelvane::utils::ApplicationCopyText;
  engine::GameObject* go = engine::World::Create("Label");
  auto* text = TextKinds(*go, true, false, false).ui;
  auto* copy = go->AddComponent<ApplicationCopyText>(std::string(keys::PICTURE_NAME));
  EXPECT_EQ(text->text, "Glimmer_Dash_Screenshot");
  // SetKey only stores the key. The label keeps showing the old text until UpdateText looks the
  // new one up.
  copy->SetKey(std::string(keys::CANCEL_BUTTON));
  EXPECT_EQ(copy->Key(), keys::CANCEL_BUTTON);
  EXPECT_EQ(text->text, "Glimmer_Dash_Screenshot");
  copy->UpdateText();
  EXPECT_EQ(text->text, "Cancel");
}

}  // namespace
