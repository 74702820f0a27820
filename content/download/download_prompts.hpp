#pragma once
// The two download prompts: the mandatory download of all packs (asked from
// the lobby) and the download of one pack's stickers (asked from the sticker
// screen). Each owns five panels: the question, a small button with the
// number of stickers still to download, a large-download warning, a
// no-internet warning and a progress bar. The prompts decide nothing: every
// button hides the panels and raises a process-wide event of its prompt; the
// data manager answers them.
#include <functional>
#include <string>
#include <string_view>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"

namespace com::quenbury::glowtide {

// The large-download warning for a threshold and a size, both in KB, shown in
// MB with one decimal whatever the locale.
std::string BigDownloadText(int thresholdKB, float sizeKB);

namespace detail {

// What both prompts share. Each prompt instantiates it with itself, so the
// events of one are never heard by listeners of the other.
template <typename Prompt>
class DownloadPromptPanels : public engine::Component {
 public:
  using DownloadButtonClick = std::function<void()>;
  using InternetWarningSettingsButtonClick = std::function<void()>;
  using InternetWarningOKButtonClick = std::function<void()>;
  using WiFiProceedButtonClick = std::function<void()>;
  using WiFiCancelButtonClick = std::function<void()>;
  using NotNowButtonClick = std::function<void()>;
  using RemainingButtonClick = std::function<void()>;

  static inline engine::Event<> OnDownloadButtonClicked;
  static inline engine::Event<> OnInternetWarningSettingsButtonClicked;
  static inline engine::Event<> OnInternetWarningOKButtonClicked;
  static inline engine::Event<> OnWiFiProceedButtonClicked;
  static inline engine::Event<> OnWiFiCancelButtonClicked;
  static inline engine::Event<> OnNotNowButtonClicked;
  static inline engine::Event<> OnRemainingButtonClicked;

  // Scene references.
  engine::Weak<engine::GameObject> downloadPrompt;
  engine::Weak<engine::GameObject> remainingDownloadButton;
  engine::Weak<engine::GameObject> largeDownloadPrompt;
  engine::Weak<engine::GameObject> internetWarningPrompt;
  engine::Weak<engine::ui::Text> largeDownloadDescription;
  engine::Weak<engine::GameObject> downloadProgress;
  engine::Weak<engine::ui::Image> downloadProgressBar;
  // Makes the five panels, hidden, and sets the fields above: run by the first call that shows or fills
  // one, as most sessions never do. Until then every panel counts as hidden.
  std::function<void()> buildPanels;

  // Sends the prompt group behind its siblings and hides every panel.
  void HideUI();
  // The prompt group (this object's parent) first among its siblings: drawn behind them.
  void MoveTopInHierarchy();
  // The prompt group last among its siblings: drawn in front of them.
  void MoveBottomInHierarchy();
  void ShowDownloadProgress();
  void HideDownloadProgress();
  // A fraction from 0 to 1; the bar clamps anything outside.
  void UpdateDownloadProgressWithPercentage(float percentage);
  // `size` in KB, compared by the caller with the data manager's threshold.
  void ShowBigDownloadInfoWithSize(float size);
  void ShowInternetWarningPrompt();
  void ShowRemainingDownloadButtonWithCount(int count);

  // Bound to the panels' buttons in the scene: each hides the panels, then raises its event.
  void DownloadButtonClicked() { HideAndAwaitDownload(); }
  void NotNowButtonClicked() { HideAndRaise(OnNotNowButtonClicked); }
  void RemainingDownloadClicked() { HideAndRaise(OnRemainingButtonClicked); }
  void WiFiProceedButtonClicked() { HideAndRaise(OnWiFiProceedButtonClicked); }
  void WiFiCancelButtonClicked() { HideAndRaise(OnWiFiCancelButtonClicked); }
  void InternetWarningSettingsButtonClicked() { HideAndRaise(OnInternetWarningSettingsButtonClicked); }
  void InternetWarningOKButtonClicked() { HideAndRaise(OnInternetWarningOKButtonClicked); }

 protected:
  void Start() override { HideUI(); }
  void EnsurePanels() {
    if (!buildPanels) return;
    const std::function<void()> build = std::move(buildPanels);
    buildPanels = nullptr;
    build();
  }
  void HideAndRaise(const engine::Event<>& event) {
    HideUI();
    event.Raise();
  }
  // The connection is probed before the download's answer (a warning or the progress) shows, which can
  // take seconds: meanwhile the empty progress panel says the press was taken and holds the touches.
  // Shown before the event, since an answer found at once replaces it.
  void HideAndAwaitDownload() {
    EnsurePanels();
    HideUI();
    if (OnDownloadButtonClicked.HasListeners()) {
      MoveBottomInHierarchy();
      UpdateDownloadProgressWithPercentage(0.0f);
      SetActive(downloadProgress, true);
    }
    OnDownloadButtonClicked.Raise();
  }
  static void SetActive(const engine::Weak<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get()) g->SetActive(active);
  }
};

}  // namespace detail

class DownloadPacksUI : public detail::DownloadPromptPanels<DownloadPacksUI> {
 public:
  // The remaining-downloads label shows the count alone.
  static constexpr std::string_view kRemainingLabelPrefix = "";

  // The question; reported as "New Stickers Pop Up" from the camera screen.
  void ShowPacksDialog();
  void HidePacksDialog();

  // The pack prompt also remembers whether the user last said not now.
  void DownloadButtonClicked();
  void NotNowButtonClicked();
  // A second not-now button may be bound to this one; it stores without saving.
  void NotNowExitOrvexButtonClicked();
};

class DownloadStickersUI : public detail::DownloadPromptPanels<DownloadStickersUI> {
 public:
  static constexpr std::string_view kRemainingLabelPrefix = "+";

  void ShowNewStickersDialog();
};

}  // namespace com::quenbury::glowtide
