#include "scenes/download_prompts.hpp"

#include <string>
#include <string_view>

#include "content/download/download_prompt_names.hpp"
#include "content/download/download_prompts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/copy/application_copy.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/ui/small_screen_sizes.hpp"
#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide {

namespace {

namespace names = com::quenbury::glowtide::prompt_names;
using engine::GameObject;
using engine::Vec2;
using engine::World;
using ui_building::Box;
using ui_building::Stretched;

// Both prompts are made of the same parts, so the prefix tells their objects apart by name.
std::string Named(std::string_view prefix, std::string_view part) { return std::string(prefix) + std::string(part); }

// A key that the table lacks gives an empty string, so the button is still built and works, with a
// blank caption.
std::string Copy(std::string_view key) {
  const std::string* text = ApplicationCopy::Copy().Find(key);
  return text != nullptr ? *text : std::string();
}

// A sheet that takes the touches meant for what lies behind it.
GameObject* Panel(std::string name, GameObject* parent) { return ui_building::Sheet(Stretched(name, parent)); }

// A centred text, read at arm's length.
engine::ui::Text* Label(std::string name, GameObject* parent, Vec2 position, std::string text) {
  // The 800 x 200 box suits a line across a panel; ActionButton shrinks it to fit inside a button.
  return ui_building::Caption(name, parent, position, Vec2(800, 200), text, ui_building::text_size::kBody);
}

// A panel's words over its two buttons, centred where they always were: the box reaches down towards the
// upper button, so that the lines a small phone's raised size takes still show in it.
engine::ui::Text* Words(std::string name, GameObject* parent, std::string text) {
  engine::ui::Text* words = Label(std::move(name), parent, Vec2(0, 300), std::move(text));
  words->rectTransform().sizeDelta = Vec2(800, 280);
  return words;
}

// A pressable button whose click (after its press feedback) runs `action` on the prompt.
template <typename Prompt, typename Action>
GameObject* ActionButton(std::string name, GameObject* parent, Vec2 position, std::string caption, Prompt* prompt,
                         Action action) {
  auto* feedback = ui_building::PressButton(name, parent, position, Vec2(400, 140));
  GameObject* go = &feedback->gameObject();
  // The subscription holds the prompt weakly: a click that finishes after the prompt is gone finds
  // null and does nothing.
  feedback->OnClickFinished.Subscribe([target = engine::Weak<Prompt>(prompt), action] {
    if (Prompt* p = target.get()) (p->*action)();
  });
  // 380 x 120 inside the 400 x 140 button leaves a margin of 10 on every side. BuildPrompt finds
  // the caption again by the "Label" suffix, so the two places change together.
  Label(go->name + "Label", go, Vec2(0, 0), std::move(caption))->rectTransform().sizeDelta = Vec2(380, 120);
  return go;
}

// Grown for a fingertip on a small phone, a panel's two buttons grow away from each other past a share of
// the gap between them: grown about their middles on the smallest phones they lay over each other.
void KeepApart(GameObject* upper, GameObject* lower) {
  constexpr float kRoomBetween = 20.0f;
  upper->GetComponent<com::kelvane::ui::FingertipSize>()->roomBelow = kRoomBetween;
  lower->GetComponent<com::kelvane::ui::FingertipSize>()->roomAbove = kRoomBetween;
}

// The prompt's five panels under its object, hidden, each set on the prompt.
template <typename Prompt>
void BuildPanels(Prompt* prompt, std::string_view prefix, const std::string& question) {
  GameObject* root = &prompt->gameObject();
  GameObject* ask = Panel(Named(prefix, names::kQuestionPanel), root);
  Words(Named(prefix, "QuestionText"), ask, question);
  GameObject* download =
      ActionButton(Named(prefix, names::kDownloadButton), ask, Vec2(0, 0), "Download", prompt, &Prompt::DownloadButtonClicked);
  KeepApart(download, ActionButton(Named(prefix, names::kNotNowButton), ask, Vec2(0, -200), "Not now", prompt,
                                   &Prompt::NotNowButtonClicked));
  prompt->downloadPrompt = ask;

  // The remaining-downloads button sits in the top-right corner, over the screen behind it: wholly on the
  // screen whatever its shape, and under the corner's close button and sponsor logo rather than on them.
  GameObject* remaining = ActionButton(Named(prefix, names::kRemainingPanel), root, Vec2(0, 0), "", prompt,
                                       &Prompt::RemainingDownloadClicked);
  auto& corner = engine::ui::RectTransform::Ensure(*remaining);
  corner.anchorMin = corner.anchorMax = corner.pivot = Vec2(1, 1);
  corner.SetAnchoredPosition(Vec2(-40, -290));
  remaining->transform().Find(remaining->name + "Label")->gameObject().name = Named(prefix, names::kRemainingLabel);
  prompt->remainingDownloadButton = remaining;

  GameObject* large = Panel(Named(prefix, names::kLargeDownloadPanel), root);
  prompt->largeDownloadDescription = Words(Named(prefix, names::kLargeDownloadDescription), large, "");
  GameObject* proceed = ActionButton(Named(prefix, names::kWiFiProceedButton), large, Vec2(0, 0),
                                     Copy(copy_keys::CONTINUE_BUTTON), prompt, &Prompt::WiFiProceedButtonClicked);
  KeepApart(proceed, ActionButton(Named(prefix, names::kWiFiCancelButton), large, Vec2(0, -200),
                                  Copy(copy_keys::CANCEL_BUTTON), prompt, &Prompt::WiFiCancelButtonClicked));
  prompt->largeDownloadPrompt = large;

  GameObject* offline = Panel(Named(prefix, names::kInternetWarningPanel), root);
  Words(Named(prefix, "NoInternetText"), offline,
        "No internet connection. Please connect to the internet to download the stickers.");
  GameObject* settings = ActionButton(Named(prefix, names::kInternetSettingsButton), offline, Vec2(0, 0),
                                      Copy(copy_keys::SETTINGS_BUTTON), prompt, &Prompt::InternetWarningSettingsButtonClicked);
  KeepApart(settings, ActionButton(Named(prefix, names::kInternetOKButton), offline, Vec2(0, -200),
                                   Copy(copy_keys::OK_BUTTON), prompt, &Prompt::InternetWarningOKButtonClicked));
  prompt->internetWarningPrompt = offline;

  GameObject* progress = Panel(Named(prefix, names::kProgressPanel), root);
  // What the bar is, and its whole length under the fill, so that what is left to fetch shows too.
  Label(Named(prefix, "ProgressText"), progress, Vec2(0, 120), "Downloading the stickers\u2026");
  ui_building::Picture(Named(prefix, "ProgressTrack"), progress, Vec2(0, 0), Vec2(800, 40), ui_building::palette::kPanel);
  auto* bar = ui_building::Picture(Named(prefix, names::kProgressBar), progress, Vec2(0, 0), Vec2(800, 40),
                                   ui_building::palette::kMark);
  bar->type = engine::ui::Image::Type::Filled;
  bar->fillMethod = engine::ui::Image::FillMethod::Horizontal;
  bar->SetFillAmount(0.0f);
  prompt->downloadProgressBar = bar;
  prompt->downloadProgress = progress;

  for (GameObject* panel : {ask, remaining, large, offline, progress}) panel->SetActive(false);
}

// The group and the prompt now; the panels when the prompt first shows or fills one, which most sessions
// never do.
template <typename Prompt>
Prompt* BuildPrompt(GameObject* canvas, std::string_view groupName, std::string_view promptName,
                    std::string_view prefix, std::string question) {
  GameObject* group = Stretched(std::string(groupName), canvas);
  auto* prompt = Stretched(std::string(promptName), group)->AddComponent<Prompt>();
  prompt->buildPanels = [prompt, prefix, question = std::move(question)] { BuildPanels(prompt, prefix, question); };
  return prompt;
}

}  // namespace

// The stickers' group is made second and so comes after the packs' group among the canvas's
// children. The returned pointers do not own the prompts.
DownloadPromptObjects BuildDownloadPrompts(GameObject* canvas) {
  using com::quenbury::glowtide::DownloadPacksUI;
  using com::quenbury::glowtide::DownloadStickersUI;
  DownloadPromptObjects built;
  built.packs = BuildPrompt<DownloadPacksUI>(canvas, names::kDownloadPacksGroup, names::kDownloadPacks,
                                             names::kPacksPrefix, "New sticker packs are ready to download!");
  built.stickers = BuildPrompt<DownloadStickersUI>(canvas, names::kDownloadStickersGroup, names::kDownloadStickers,
                                                   names::kStickersPrefix, "New stickers are ready to download!");
  return built;
}

}  // namespace com::kelvane::glowtide
