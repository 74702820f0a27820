/*
 * Switches the download prompts' panels on and off, fills in their texts and progress bar, and
 * stores whether the user last declined the pack download. Methods that show or fill a panel first
 * call EnsurePanels, since the panels are built on demand, then change the draw order of the
 * prompt's group and activate the panel. The shared bodies are templates compiled here for the two
 * prompt types, which add their own dialogs below. The pack prompt's button handlers also write
 * the stored not-now flag, after raising their event.
 */
#include "content/download/download_prompts.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "bridge/bridge_keys.hpp"
#include "bridge/zizedarurer.hpp"
#include "content/data_manager.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

namespace com::quenbury::glowtide {

namespace {

constexpr double kMegabytesPerKilobyte = 0.0009765625;

// KB as MB with exactly one decimal, a half rounded away from zero. A KB
// count over 1024 is exact in binary, so the rounding sees the true value.
std::string Megabytes(double kilobytes) {
  // Rounding happens here, before formatting, because to_chars would take an exact tie to the even
  // digit: 1280 KB is 1.25 MB, so 12.5 tenths become 13 and print as "1.3", not "1.2".
  const double tenths = std::round(kilobytes * kMegabytesPerKilobyte * 10.0);
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), tenths / 10.0,
                                       std::chars_format::fixed, 1);
  if (ec != std::errc()) return "?";
  // to_chars writes no terminating NUL, so the string is bounded by the returned end.
  return std::string(buffer.data(), end);
}

// The flag is 1 after a not-now and 0 after a press of the download button.
void StoreNotNow(int value, bool save) {
  engine::prefs::SetInt(com::kelvane::glowtide::bridge_keys::kNotNowMandatoryDownload, value);
  if (save) engine::prefs::Save();
}

}  // namespace

std::string BigDownloadText(int thresholdKB, float sizeKB) {
  return "The Stickers are over " + Megabytes(thresholdKB) + "MB (" + Megabytes(sizeKB) +
         "MB) please use a wi-fi connection!";
}

namespace detail {

template <typename Prompt>
void DownloadPromptPanels<Prompt>::HideUI() {
  // Does not build the panels: while they are unbuilt their references are empty and SetActive
  // skips them.
  MoveTopInHierarchy();
  SetActive(downloadPrompt, false);
  SetActive(remainingDownloadButton, false);
  SetActive(largeDownloadPrompt, false);
  SetActive(downloadProgress, false);
  SetActive(internetWarningPrompt, false);
}

template <typename Prompt>
void DownloadPromptPanels<Prompt>::MoveTopInHierarchy() {
  if (engine::Transform* group = transform().parent()) group->SetAsFirstSibling();
}

template <typename Prompt>
void DownloadPromptPanels<Prompt>::MoveBottomInHierarchy() {
  if (engine::Transform* group = transform().parent()) group->SetAsLastSibling();
}

template <typename Prompt>
void DownloadPromptPanels<Prompt>::ShowDownloadProgress() {
  EnsurePanels();
  HideUI();
  // Must follow HideUI, which has just sent the group behind its siblings.
  MoveBottomInHierarchy();
  SetActive(downloadProgress, true);
}

template <typename Prompt>
void DownloadPromptPanels<Prompt>::HideDownloadProgress() {
  MoveTopInHierarchy();
  SetActive(downloadProgress, false);
}

template <typename Prompt>
void DownloadPromptPanels<Prompt>::UpdateDownloadProgressWithPercentage(float percentage) {
  EnsurePanels();
  // NaN is caught here because clamping by comparison would not reliably stop it.
  if (engine::ui::Image* bar = downloadProgressBar.get()) bar->SetFillAmount(std::isnan(percentage) ? 0.0f : percentage);
}

template <typename Prompt>
void DownloadPromptPanels<Prompt>::ShowBigDownloadInfoWithSize(float size) {
  EnsurePanels();
  MoveBottomInHierarchy();
  const auto* dm = com::kelvane::glowtide::DataManager::Instance();
  // Without a data manager the threshold is 0, and the text then reads "over 0.0MB".
  const int threshold = dm != nullptr ? dm->AllowedDownloadSizeInKB : 0;
  if (engine::ui::Text* text = largeDownloadDescription.get()) text->text = BigDownloadText(threshold, size);
  // In place of the progress shown while the connection was probed.
  SetActive(downloadProgress, false);
  SetActive(largeDownloadPrompt, true);
}

template <typename Prompt>
void DownloadPromptPanels<Prompt>::ShowInternetWarningPrompt() {
  EnsurePanels();
  MoveBottomInHierarchy();
  SetActive(downloadProgress, false);
  SetActive(internetWarningPrompt, true);
}

template <typename Prompt>
void DownloadPromptPanels<Prompt>::ShowRemainingDownloadButtonWithCount(int count) {
  EnsurePanels();
  MoveTopInHierarchy();
  if (engine::GameObject* button = remainingDownloadButton.get()) {
    // The prefix comes from the prompt type: a count of 7 reads "+7" for stickers and "7" for
    // packs.
    if (auto* label = button->GetComponentInChildren<engine::ui::Text>(true))
      label->text = std::string(Prompt::kRemainingLabelPrefix) + std::to_string(count);
    button->SetActive(true);
  }
}

// The member bodies are visible only in this source file, so each prompt type needs its
// instantiation here, after the definitions, or its callers would not link.
template class DownloadPromptPanels<DownloadPacksUI>;
template class DownloadPromptPanels<DownloadStickersUI>;

}  // namespace detail

void DownloadPacksUI::ShowPacksDialog() {
  EnsurePanels();
  // Read before the panel is activated, so the log tells whether the question was already showing.
  const engine::GameObject* question = downloadPrompt.get();
  engine::log::Info(std::string("=>DownloadPacksUI::ShowPacksDialog, active[") +
                    (question != nullptr && question->activeSelf() ? "True" : "False") + "]");
  MoveBottomInHierarchy();
  SetActive(downloadPrompt, true);
  using com::kelvane::glowtide::Zizedarurer;
  if (Zizedarurer* tracker = Zizedarurer::Instance())
    tracker->Track(Zizedarurer::NEW_STICKERS_POPUP,
                   {{"contentName", Zizedarurer::CAMERA_SCREEN}, {"sourceName", Zizedarurer::CAMERA_SCREEN}});
}

void DownloadPacksUI::HidePacksDialog() {
  engine::log::Info("=>DownloadPacksUI::HidePacksDialog");
  MoveBottomInHierarchy();
  SetActive(downloadPrompt, false);
}

// Hides the base method of the same name, which is not virtual: a call through the base type would
// skip storing the flag.
void DownloadPacksUI::DownloadButtonClicked() {
  engine::log::Info("=>DownloadPacksUI::DownloadButtonClicked()");
  HideAndAwaitDownload();
  StoreNotNow(0, true);
}

void DownloadPacksUI::NotNowButtonClicked() {
  HideAndRaise(OnNotNowButtonClicked);
  StoreNotNow(1, true);
}

void DownloadPacksUI::NotNowExitOrvexButtonClicked() {
  HideAndRaise(OnNotNowButtonClicked);
  StoreNotNow(1, false);
}

void DownloadStickersUI::ShowNewStickersDialog() {
  EnsurePanels();
  MoveBottomInHierarchy();
  SetActive(downloadPrompt, true);
}

}  // namespace com::quenbury::glowtide
