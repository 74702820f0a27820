/*
 * Drives the packs and stickers download prompts and checks which panels each call leaves
 * findable, what the labels read and what a button press stores. The two prompts are twins whose
 * objects differ by the name prefix Packs or Stickers, so most checks on one are paired with a
 * check that the other did not react. Panels are looked up by name in the engine's world, which
 * ties these tests to the object names the prompts give them.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "download_fixture.hpp"

namespace content_test {
namespace {

using DownloadPromptsTest = DownloadTest;

std::vector<std::string> ActivePanels(const std::string& prefix) {
  std::vector<std::string> active;
  // The result follows the order of this list, not the order in which panels were shown.
  for (const char* panel : {"Question", "RemainingButton", "LargeSizeWarning", "NoInternetWarning", "Progress"})
    if (engine::World::Find(prefix + panel) != nullptr) active.push_back(panel);
  return active;
}

TEST_F(DownloadPromptsTest, HiddenAtStartAndEachShowAddsItsPanel) {
  EXPECT_TRUE(ActivePanels("Packs").empty());
  EXPECT_TRUE(ActivePanels("Stickers").empty());

  DownloadPacksUI& packs = *prompts.packs;
  engine::Transform* group = packs.transform().parent();
  packs.ShowInternetWarningPrompt();
  EXPECT_EQ(ActivePanels("Packs"), std::vector<std::string>{"NoInternetWarning"});
  packs.ShowDownloadProgress();
  // Showing progress replaces the warning from the call before; an exact match of the whole list
  // proves that the warning is gone.
  EXPECT_EQ(ActivePanels("Packs"), std::vector<std::string>{"Progress"});
  // The prompt's parent moves to the last place among its siblings while progress shows, and back
  // to the first once it is hidden.
  EXPECT_EQ(group->GetSiblingIndex(), group->parent()->childCount() - 1);
  packs.HideDownloadProgress();
  EXPECT_TRUE(ActivePanels("Packs").empty());
  EXPECT_EQ(group->GetSiblingIndex(), 0);

  // One value inside the range and one beyond each end: 0.4 stays, 1.3 becomes 1 and -2 becomes 0.
  for (float fill : {0.4f, 1.3f, -2.0f}) {
    packs.UpdateDownloadProgressWithPercentage(fill);
    EXPECT_FLOAT_EQ(packs.downloadProgressBar->fillAmount(), std::clamp(fill, 0.0f, 1.0f));
  }
  // The two prompts' panels are independent of each other.
  EXPECT_TRUE(ActivePanels("Stickers").empty());
}

TEST_F(DownloadPromptsTest, RemainingLabelDiffersBetweenTheTwins) {
  prompts.packs->ShowRemainingDownloadButtonWithCount(0);
  prompts.stickers->ShowRemainingDownloadButtonWithCount(0);
  EXPECT_EQ(engine::World::Find("PacksRemainingCount")->GetComponent<engine::ui::Text>()->text, "0");
  // The stickers label keeps its plus sign even for zero, while the packs label is the bare
  // number.
  EXPECT_EQ(engine::World::Find("StickersRemainingCount")->GetComponent<engine::ui::Text>()->text, "+0");
  prompts.stickers->ShowRemainingDownloadButtonWithCount(3);
  EXPECT_EQ(engine::World::Find("StickersRemainingCount")->GetComponent<engine::ui::Text>()->text, "+3");
}

TEST_F(DownloadPromptsTest, ButtonsHideThePanelsAndRaiseOnlyTheirPromptsEvent) {
  int packNotNow = 0, stickerNotNow = 0;
  auto a = DownloadPacksUI::OnNotNowButtonClicked.Connect([&] { ++packNotNow; });
  auto b = DownloadStickersUI::OnNotNowButtonClicked.Connect([&] { ++stickerNotNow; });

  prompts.packs->ShowPacksDialog();
  // The packs dialog is tracked under the stickers pop-up's name. The second data element is
  // itself JSON text, hence the escaped quotes.
  EXPECT_EQ(Tracked("New Stickers Pop Up"),
            std::vector<std::string>{
                R"({"action":"track","data":["New Stickers Pop Up","{\"contentName\":\"Camera Screen\",\"sourceName\":\"Camera Screen\"}"]})"});
  Press("PacksNotNowButton");
  EXPECT_EQ(packNotNow, 1);
  EXPECT_EQ(stickerNotNow, 0);
  EXPECT_TRUE(ActivePanels("Packs").empty());
  // The default of -1 tells a key that was never written from a stored 0 or 1.
  EXPECT_EQ(engine::prefs::GetInt("notnowmandatorydownload", -1), 1);
  EXPECT_EQ(Current(), State::EverGreen);

  prompts.packs->ShowPacksDialog();
  Press("PacksDownloadButton");
  // The 1 stored by the earlier Not Now press must be overwritten, so 0 here cannot be a leftover.
  EXPECT_EQ(engine::prefs::GetInt("notnowmandatorydownload", -1), 0);
  EXPECT_TRUE(sink->Contains("=>DownloadPacksUI::DownloadButtonClicked()"));
}

// A prompt makes its panels when it first shows or fills one: hiding makes none, showing again reuses the
// ones made, the other prompt's stay unmade, and a fill given first is kept by the bar it makes.
TEST_F(DownloadPromptsTest, PanelsAreMadeOnceByTheFirstCallThatShowsOrFillsOne) {
  // Walks every object rather than using ActivePanels, so hidden panels count too and a duplicate
  // shows up as 2.
  auto made = [](const std::string& name) {
    int n = 0;
    for (engine::GameObject* go : engine::World::Objects()) n += !go->IsDestroyed() && go->name == name;
    return n;
  };
  const std::vector<std::string> panels = {"Question", "RemainingButton", "LargeSizeWarning", "NoInternetWarning",
                                           "Progress", "ProgressBar"};
  DownloadStickersUI& stickers = *prompts.stickers;
  stickers.HideUI();
  stickers.HideDownloadProgress();
  for (const std::string& panel : panels) EXPECT_EQ(made("Stickers" + panel), 0) << panel;
  EXPECT_EQ(stickers.transform().parent()->GetSiblingIndex(), 0);

  stickers.ShowNewStickersDialog();
  EXPECT_EQ(ActivePanels("Stickers"), std::vector<std::string>{"Question"});
  stickers.HideUI();
  stickers.ShowNewStickersDialog();
  // Showing the question alone makes all six objects, and the second show after a hide adds no
  // copies.
  for (const std::string& panel : panels) {
    EXPECT_EQ(made("Stickers" + panel), 1) << panel;
    EXPECT_EQ(made("Packs" + panel), 0) << panel;
  }

  DownloadPacksUI& packs = *prompts.packs;
  // The packs prompt is still unmade here, so this fill has to create the bar, yet it must not
  // make a panel visible.
  packs.UpdateDownloadProgressWithPercentage(0.6f);
  EXPECT_TRUE(ActivePanels("Packs").empty());
  ASSERT_NE(packs.downloadProgressBar.get(), nullptr);
  EXPECT_FLOAT_EQ(packs.downloadProgressBar->fillAmount(), 0.6f);
}

}  // namespace
}  // namespace content_test
