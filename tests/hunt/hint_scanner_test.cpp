// The clue hunt's scanner through the device: codes from the camera feed or the scanner, the 2 s
// confirmation, the branch per mode and progress, the stored keys and the popups opened.
#include <gtest/gtest.h>

#include "devtools/debug_menu_ui.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/hunt/hint_hunt_fixture.hpp"

namespace hunt_test {
namespace {

using ScannerTest = HuntFixture;
namespace names = gt::markers_names;

hth::QRCodeDetectedPopupUI* Detected() { return HuntFixture::Find<hth::QRCodeDetectedPopupUI>(); }
hth::BobCollectedPopupUI* Caught() { return HuntFixture::Find<hth::BobCollectedPopupUI>(); }
bool Active(std::string_view name) {
  auto* go = engine::World::FindIncludingInactive(name);
  return go != nullptr && go->activeInHierarchy();
}

TEST_F(ScannerTest, ClueModeNewThenRepeatedThenCompleted) {
  EnterHunt();
  EXPECT_EQ(Instruction(), "Scan a code");
  // New: basic points, the popup with them, after the 2 s confirmation.
  Lines({"@qr CLUE-16", "@seconds 0.5"});
  EXPECT_EQ(Instruction(), "Got it!");
  EXPECT_EQ(Current(), State::HTHQRCapture);
  EXPECT_EQ(Stored("ignoreBackButton"), 1);
  // The popup opens in the frame after the scan is committed.
  Lines({"@seconds 1.5", "@frames 1"});
  EXPECT_EQ(Current(), State::HTHClueDetected);
  EXPECT_TRUE(Up(Detected()));
  EXPECT_EQ(TextOf(Detected()->awardedXP), "<color=#F7AE0D>+100 POINTS</color>");
  EXPECT_EQ(TextOf(Detected()->messageText), "Code found!");
  EXPECT_EQ(Stored("qrcode_CLUE-16"), 1);
  EXPECT_EQ(Stored("qrcode_CLUE-16_clueCaptured"), 0);
  EXPECT_EQ(Stored("currentUserXp"), 100);
  EXPECT_EQ(Stored("currentMedalXpm_gold"), 100);
  EXPECT_EQ(Stored("currentCollectionIndex"), 0);
  EXPECT_EQ(Stored("currentMedalIndex"), 0);
  EXPECT_EQ(Stored("ignoreScanning"), 1);
  EXPECT_EQ(Stored("ignoreBackButton"), 0);
  EXPECT_EQ(Sent(Track("AR Successful Trigger", "AR Success_Gold Finder")), 1);

  // Back to the scanner without the hotspot: the popup goes, the repeat shows 0 points and awards none.
  Back();
  ASSERT_EQ(Current(), State::HTHQRCapture);
  EXPECT_FALSE(Up(Detected()));
  EXPECT_EQ(Stored("ignoreScanning"), 0);
  Scan("CLUE-16");
  EXPECT_EQ(Current(), State::HTHClueDetected);
  EXPECT_EQ(TextOf(Detected()->awardedXP), "<color=#F7AE0D>+0 POINTS</color>");
  EXPECT_EQ(Stored("currentUserXp"), 100);

  // Completed: the repeat copy for 2 s, then scanning resumes with no popup.
  Back();
  engine::prefs::SetInt("qrcode_CLUE-16_clueCaptured", 1);
  Lines({"@qr CLUE-16", "@seconds 1"});
  EXPECT_EQ(Instruction(), "Already found");
  Lines({"@seconds 1.2"});
  EXPECT_EQ(Instruction(), "Scan a code");
  EXPECT_EQ(Current(), State::HTHQRCapture);
  EXPECT_FALSE(Up(Detected()));
  EXPECT_EQ(Stored("ignoreScanning"), 0);
  EXPECT_EQ(Stored("ignoreBackButton"), 0);
  EXPECT_EQ(Stored("currentUserXp"), 100);
}

TEST_F(ScannerTest, CollectibleNewThenRepeated) {
  EnterHunt();
  Scan("BOB-1");
  EXPECT_EQ(Current(), State::HTHClueDetected);
  ASSERT_TRUE(Up(Caught()));
  EXPECT_EQ(TextOf(Caught()->messageText), "You Caught Slimy Bob!");
  EXPECT_EQ(TextOf(Caught()->descriptionText), "A bob");
  EXPECT_EQ(Caught()->typeCommonText->text, "Common");
  EXPECT_EQ(Stored("medalCountm_bob"), 1);
  EXPECT_EQ(Stored("qrcode_BOB-1"), 1);
  EXPECT_EQ(Stored("qrcode_BOB-1_clueCaptured"), 1);
  EXPECT_EQ(Stored("currentUserXp"), 25);
  EXPECT_EQ(Stored("currentMedalXpm_bob"), 25);
  EXPECT_EQ(Stored("currentCollectionIndex"), 1);
  EXPECT_EQ(Sent(Track("AR Successful Trigger", "AR Success_Slimy Bob")), 1);

  Lines({"@press " + std::string(names::kBobKeepPlayingButton), "@seconds 1"});
  EXPECT_EQ(Current(), State::HTHQRCapture);
  EXPECT_FALSE(Up(Caught()));
  EXPECT_EQ(Sent(Track("AR Successful Trigger Interacted_Slimy Bob", "AR Successful Trigger Interacted_CATCH MORE BOBS")), 1);

  Lines({"@qr BOB-1", "@seconds 1"});
  EXPECT_EQ(Instruction(), "Already found");
  Lines({"@seconds 1.2"});
  EXPECT_EQ(Instruction(), "Scan a code");
  EXPECT_EQ(Current(), State::HTHQRCapture);
  EXPECT_EQ(Stored("medalCountm_bob"), 1);
  EXPECT_EQ(Stored("currentUserXp"), 25);
}

TEST_F(ScannerTest, OtherCaseUnknownAndMidConfirmationCodesAreDroppedSilently) {
  EnterHunt();
  for (const char* code : {"clue-16", "UNKNOWN", "CLUE-1"}) {
    Scan(code);
    EXPECT_EQ(Current(), State::HTHQRCapture) << code;
    EXPECT_EQ(Instruction(), "Scan a code") << code;
    EXPECT_EQ(Stored("ignoreScanning"), 0) << code;
  }
  // A code during the confirmation of another is ignored.
  Lines({"@qr CLUE-16", "@seconds 1", "@qr BOB-1", "@seconds 1.5"});
  EXPECT_EQ(Current(), State::HTHClueDetected);
  EXPECT_TRUE(Up(Detected()));
  EXPECT_FALSE(Up(Caught()));
  EXPECT_EQ(Stored("qrcode_BOB-1"), 0);
  EXPECT_EQ(Stored("currentUserXp"), 100);
}

TEST_F(ScannerTest, OfTwoCollectionsHoldingOneIdTheFirstWins) {
  EnterHunt();
  ShowCode("CLUE-16");  // also a collectible of the second collection, worth 1
  EXPECT_EQ(Stored("currentUserXp"), 100);
  EXPECT_EQ(Stored("medalCountm_bob"), 0);
  EXPECT_TRUE(Up(Detected()));
}

TEST_F(ScannerTest, AConfigurationDuringTheConfirmationThatDropsTheCodeResumesScanning) {
  EnterHunt();
  Lines({"@qr BOB-1", "@seconds 1"});
  // The new configuration has no collections: the stored indices point nowhere.
  std::string none = Config();
  none.replace(none.find(R"("medal_collections":[)"), std::string(R"("medal_collections":[)").size(),
               R"("medal_collections":[],"unused":[)");
  Lines({none, "@seconds 1.5"});
  EXPECT_NE(Current(), State::HTHClueDetected);
  EXPECT_FALSE(Up(Caught()));
  EXPECT_EQ(Stored("qrcode_BOB-1"), 0);
  EXPECT_EQ(Stored("medalCountm_bob"), 0);
  EXPECT_EQ(Stored("ignoreScanning"), 0);
  EXPECT_EQ(Stored("ignoreBackButton"), 0);
}

TEST_F(ScannerTest, TheStoredDebugSettingHidesTheScannersDebugMenu) {
  engine::prefs::SetInt("showDebug", 0);
  EnterHunt();
  auto* reader = Find<hth::HTHQRCodeReader>();
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(reader->debugMenu.get(), nullptr);
  EXPECT_NE(reader->debugMenu->GetComponent<com::kelvane::utils::HTHDebugMenuUI>(), nullptr);
  EXPECT_FALSE(reader->debugMenu->activeSelf());
}

TEST_F(ScannerTest, TheHintPulsesAndTheTooltipShowsOnlyWithoutPoints) {
  EnterHunt();
  EXPECT_TRUE(Active(names::kQrHint));
  EXPECT_TRUE(Active("TooltipText"));
  auto* reader = Find<hth::HTHQRCodeReader>();
  ASSERT_NE(reader, nullptr);
  EXPECT_TRUE(reader->startQrCodePulse);
  // Wait 1 s, fade for 0.5 s, hold 0.5 s, fade back: the phases come round in that order.
  std::vector<int> phases;
  for (int i = 0; i < 16; ++i) {
    Lines({"@seconds 0.2"});
    if (phases.empty() || phases.back() != reader->pulseState) phases.push_back(reader->pulseState);
  }
  EXPECT_GE(phases.size(), 4u);
  for (std::size_t i = 1; i < phases.size(); ++i) EXPECT_EQ(phases[i], (phases[i - 1] + 1) % 4);
  while (reader->pulseState != 1) Lines({"@frames 1"});
  Lines({"@frames 10"});
  EXPECT_GT(reader->currentColor.b, reader->endColor.b);
  EXPECT_LT(reader->currentColor.b, reader->startColor.b);

  Scan("BOB-1");
  Lines({"@press " + std::string(names::kBobKeepPlayingButton), "@seconds 1"});
  ASSERT_EQ(Current(), State::HTHQRCapture);
  EXPECT_FALSE(Active(names::kQrHint));
  EXPECT_FALSE(reader->startQrCodePulse);
  EXPECT_FALSE(Active("TooltipText"));
}

// The object a touch at `name`'s centre reaches first.
engine::GameObject* TopAtCentreOf(std::string_view name) {
  engine::GameObject* go = engine::World::Find(name);
  if (go == nullptr) return nullptr;
  const auto hits = engine::ui::RaycastAll(engine::ui::RectTransform::Of(*go)->ScreenRect().center());
  return hits.empty() ? nullptr : hits.front().gameObject.get();
}

// With the main debug menu shown over the scanner, each menu's toggle is reached by a touch at its centre,
// and the scanner's opens the scanner's panel.
TEST_F(ScannerTest, TheScannersDebugToggleIsNotCoveredByTheMainMenusToggle) {
  engine::prefs::SetInt("showDebug", 1);
  EnterHunt();
  Lines({R"({"action":"showdebug","data":{}})", "@frames 2"});
  ASSERT_NE(engine::World::Find("DebugToggle"), nullptr);
  EXPECT_EQ(TopAtCentreOf("DebugToggle"), engine::World::Find("DebugToggle"));
  EXPECT_EQ(TopAtCentreOf("HTHDebugToggle"), engine::World::Find("HTHDebugToggle"));

  auto* menu = Find<com::kelvane::utils::HTHDebugMenuUI>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isHidden);
  const engine::Vec2 at = engine::ui::RectTransform::Of(*engine::World::Find("HTHDebugToggle"))->ScreenRect().center();
  Lines({"@tap " + std::to_string(at.x) + " " + std::to_string(at.y), "@seconds 0.5"});
  EXPECT_FALSE(menu->isHidden);
  EXPECT_FLOAT_EQ(engine::ui::RectTransform::Of(*menu->menus.get())->anchoredPosition().y, 0.0f);
}

}  // namespace
}  // namespace hunt_test
