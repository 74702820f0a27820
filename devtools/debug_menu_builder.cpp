#include "devtools/debug_menu_builder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cassert>
#include <utility>
#include <string>

#include "devtools/debug_buttons.hpp"
#include "devtools/debug_menu_ui.hpp"
#include "devtools/hth_debug_menu.hpp"
#include "engine/screen.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/small_screen_sizes.hpp"
#include "framework/utils/screen_utils.hpp"
#include "scenes/dos_scene_parts.hpp"
#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide::debug_menu {

namespace {
using engine::GameObject;
using engine::Vec2;
using engine::ui::RectTransform;
using State = ApplicationStates::State;

constexpr Vec2 kButtonSize{480.0f, 110.0f};
constexpr float kColumnX = 260.0f;
constexpr float kRowStep = 135.0f;
constexpr Vec2 kToggleSize{150.0f, 80.0f};
constexpr float kToggleMargin = 20.0f;
// The toggles' rows down the left edge (the developer menu's and the clue hunt's), below the screens' back
// buttons in the top-left corner and clear of their close buttons in the top-right one; the panel's buttons
// start below them, so no toggle covers a button.
constexpr float kTogglesFromTop = 190.0f;
constexpr int kToggleRows = 2;
// The band of the screens' top-left buttons, in this canvas's units. The clue-hunt scanner's canvas scales
// its back button by the screen's area, which on any shape but the reference's draws it larger than this
// canvas's fit does (sideways nearly twice as large): the band grows with it, so the toggles stay below.
float TopBand() {
  const float width = static_cast<float>(engine::screen::Width()), height = static_cast<float>(engine::screen::Height());
  const float fit = std::min(width / 1080.0f, height / 1920.0f);
  const float area = std::sqrt(width * height / (1080.0f * 1920.0f));
  return fit > 0.0f ? kTogglesFromTop * std::max(fit, area) / fit : kTogglesFromTop;
}
constexpr int kLabelSize = 36;
// Where this canvas draws the labels under 14 pixels to the em (sideways on the smallest phones), the labels
// are raised to 14 pixels and sideways the four columns widen to hold the longest label, between the toggles
// and the screen's right edge. Wherever a small phone grows the buttons for a fingertip past their rows'
// step (there, and sideways on a 1280x720 phone, whose labels read at 14), the rows and the toggles stand a
// fingertip and a gap apart instead of over each other.
constexpr int kLeastPixels = 14;
constexpr float kFingertipPixels = 60.0f;
constexpr float kGapPixels = 8.0f;
constexpr float kCrampedGap = 40.0f;
float Fit() {
  return std::min(static_cast<float>(engine::screen::Width()) / 1080.0f,
                  static_cast<float>(engine::screen::Height()) / 1920.0f);
}
bool Cramped() { return Fit() > 0.0f && std::lround(static_cast<float>(kLabelSize) * Fit()) < kLeastPixels; }
int LabelSize() {
  return Cramped() ? static_cast<int>(std::ceil(static_cast<float>(kLeastPixels) / Fit())) : kLabelSize;
}
// The height a button or a toggle of `height` is drawn at, grown for a fingertip on any screen that would
// draw it smaller (a small phone, and a large one sideways, where the toggle stood 45 pixels high).
float Grown(float height) { return Fit() > 0.0f ? std::max(height, kFingertipPixels / Fit()) : height; }
float Step(float height, float step) {
  return Grown(height) > step ? Grown(height) + kGapPixels / Fit() : step;
}

// The panel's grid of buttons: its columns' width and middles, and the step between its rows.
struct Grid {
  int columns = 2;
  float width = kButtonSize.x, firstX = -kColumnX, columnStep = 2.0f * kColumnX, rowStep = kRowStep;
};
Grid GridFor(int columns) {
  Grid grid;
  grid.columns = columns;
  grid.firstX = -static_cast<float>(columns - 1) * kColumnX;
  grid.rowStep = Step(kButtonSize.y, kRowStep);
  if (!Cramped() || columns < 4) return grid;
  const float width = static_cast<float>(engine::screen::Width()) / Fit();
  const float left = -width / 2 + kToggleMargin + Grown(kToggleSize.x) + kCrampedGap;
  const float right = width / 2 - kCrampedGap;
  grid.width = (right - left - static_cast<float>(columns - 1) * kCrampedGap) / static_cast<float>(columns);
  grid.columnStep = grid.width + kCrampedGap;
  grid.firstX = left + grid.width / 2;
  return grid;
}

float FirstRowY(float band) {
  return -(band + kToggleRows * Step(kToggleSize.y, kToggleSize.y + kToggleMargin)) - Grown(kButtonSize.y) * 0.5f;
}
// A panel high enough for `rows` rows of buttons and a margin under them.
float PanelHeight(int rows, float band, const Grid& grid) {
  return -FirstRowY(band) + static_cast<float>(rows - 1) * grid.rowStep + Grown(kButtonSize.y) * 0.5f + 40.0f;
}
float ToggleY(int row, float band) {
  return -band - static_cast<float>(row) * Step(kToggleSize.y, kToggleSize.y + kToggleMargin);
}
void SizeLabel(GameObject& button) {
  if (engine::Transform* label = button.transform().Find(button.name + "Label"))
    if (auto* text = label->gameObject().GetComponent<engine::ui::Text>()) text->fontSize = LabelSize();
}

// A labelled button.
GameObject* MakeButton(GameObject& parent, std::string name, std::string_view label) {
  GameObject* go = &ui_building::PlainButton(name, &parent, Vec2(0.0f), kButtonSize)->gameObject();
  go->GetComponent<com::kelvane::ui::FingertipSize>()->anyScreen = true;
  engine::ui::Text* text = ui_building::Label(go->name + "Label", go, label);
  text->fontSize = kLabelSize;
  text->alignment = engine::ui::TextAnchor::MiddleCenter;
  return go;
}

// Slots fill the panel's columns row by row, the columns side by side.
void Place(GameObject& button, int slot, const Grid& grid, float band) {
  const float x = grid.firstX + static_cast<float>(slot % grid.columns) * grid.columnStep;
  RectTransform& rect = RectTransform::Ensure(button);
  rect.anchorMin = rect.anchorMax = Vec2(0.5f, 1.0f);
  // Only its width: its height is what a fingertip's growth left it.
  if (rect.sizeDelta.x != grid.width) rect.sizeDelta = Vec2(grid.width, rect.sizeDelta.y);
  rect.SetAnchoredPosition(Vec2(x, FirstRowY(band) - grid.rowStep * static_cast<float>(slot / grid.columns)));
  SizeLabel(button);
}
void Place(GameObject& button, int slot) { Place(button, slot, GridFor(2), kTogglesFromTop); }

template <typename T>
T* AddButton(GameObject& panel, std::string_view prefix, std::string_view name, std::string_view label, int& slot) {
  GameObject* go = MakeButton(panel, std::string(prefix) + std::string(name), label);
  Place(*go, slot++);
  return go->AddComponent<T>();
}

// A button whose component operation the scene binds to its click.
template <typename T, typename Fn>
T* AddBoundButton(GameObject& panel, std::string_view prefix, std::string_view name, std::string_view label, int& slot,
                  Fn action) {
  T* component = AddButton<T>(panel, prefix, name, label, slot);
  component->gameObject().template GetComponent<engine::ui::Button>()->onClick
      .Connect(component->Life(), [component, action] { action(*component); })
      .Release();
  return component;
}

struct StateButton {
  std::string_view name;
  State state;
};
constexpr std::array kStateButtons = {
    StateButton{"DayOfShowInstructions", State::DayOfShowInstructions},
    StateButton{"DayOfShowStarted", State::DayOfShowStarted},
    StateButton{"MarkersHideInstructions", State::MarkersHideInstructions},
    StateButton{"EverGreen", State::EverGreen},
    StateButton{"HTHLoad", State::HTHLoad},
};

struct OrientationButton {
  std::string_view name;
  DebugOrientation::ORIENTATION orientation;
};
constexpr std::array kOrientationButtons = {
    OrientationButton{"Portrait", DebugOrientation::ORIENTATION::PORTRAIT},
    OrientationButton{"LandscapeLeft", DebugOrientation::ORIENTATION::LANDSCAPE_LEFT},
    OrientationButton{"LandscapeRight", DebugOrientation::ORIENTATION::LANDSCAPE_RIGHT},
};

constexpr int kButtons = static_cast<int>(kStateButtons.size() + kOrientationButtons.size()) + 6;

// The panel's buttons laid out for the screen's shape: two columns upright; sideways, where two columns
// would reach down onto the lobby's show tiles at the screen's foot, four columns of half the rows, the
// panel only as high as they need. Laid out again when the screen turns or the buttons come.
class PanelLayout : public engine::Component {
 protected:
  void LateUpdate() override {
    const bool sideways = com::kelvane::utils::ScreenUtils::IsLandscape();
    const int count = transform().childCount();
    // Sideways the four columns stand right of the toggles: their rows start where they always did.
    const float band = sideways ? kTogglesFromTop : TopBand();
    const float fit = Fit();
    if (laidOut_ && sideways == sideways_ && count == count_ && band == band_ && fit == fit_) return;
    laidOut_ = true;
    sideways_ = sideways;
    count_ = count;
    band_ = band;
    fit_ = fit;
    const Grid grid = GridFor(sideways ? 4 : 2);
    for (int i = 0; i < count; ++i) Place(transform().GetChild(i)->gameObject(), i, grid, band);
    RectTransform::Ensure(gameObject()).sizeDelta =
        Vec2(0.0f, PanelHeight((kButtons + grid.columns - 1) / grid.columns, band, grid));
    // Out of view it stays out of view at its new height.
    engine::Transform* menu = transform().parent();
    auto* owner = menu != nullptr ? menu->gameObject().GetComponent<DebugMenuPanel>() : nullptr;
    if (owner != nullptr && owner->isHidden) {
      engine::tween::Kill(gameObject());
      owner->Hide(true);
    }
  }

 private:
  bool laidOut_ = false, sideways_ = false;
  int count_ = 0;
  float band_ = 0.0f, fit_ = 0.0f;
};

// Upright, a scanner's instructions' bar runs across the screen right under its back button, where the
// toggles' rows would lie on it: while a scanner shows it the toggles stand in a row right of its back
// button instead, in the band above the bar that nothing else uses. `bar` keeps the bar last found.
bool ScannerBarAcross(engine::Weak<GameObject>& bar) {
  using com::kelvane::utils::StateMachine;
  if (engine::screen::Width() > engine::screen::Height()) return false;
  if (!StateMachine::HeadedForAnyOf({State::HTHQRCapture, State::DayOfShow, State::DayOfShowInstructions}))
    return false;
  // Those states show the scanners' instructions only where a scanner's scene is up.
  if (!bar) bar = engine::World::FindIncludingInactive(dos_parts::kInstructionsBarName);
  return bar && bar->activeInHierarchy();
}
// The scanners' back button in their canvas's units: its right edge, and its middle's depth from the top, at
// which a toggle's middle stands (a small phone grows it about its middle).
constexpr float kBackRight = dos_parts::kBackFromTopLeft.x + 180.0f;
constexpr float kBackMiddle = -dos_parts::kBackFromTopLeft.y;
Vec2 BesideBack(int row) {
  const float width = static_cast<float>(engine::screen::Width()), screenHeight = static_cast<float>(engine::screen::Height());
  const float fit = Fit();
  // The scanners' canvas scales with the screen's area, this one fits the screen.
  const float scale = fit > 0.0f ? std::sqrt(width * screenHeight / (1080.0f * 1920.0f)) / fit : 1.0f;
  return Vec2(kBackRight * scale + kToggleMargin + static_cast<float>(row) * (kToggleSize.x + kToggleMargin),
              -kBackMiddle * scale + kToggleSize.y / 2.0f);
}

// A toggle's place in its row down the left edge, below the band of the screen's top-left buttons.
class ToggleLayout : public engine::Component {
 public:
  int row = 0;

 protected:
  void LateUpdate() override {
    const float band = TopBand(), fit = Fit();
    const bool beside = ScannerBarAcross(bar_);
    if (laidOut_ && band == band_ && fit == fit_ && beside == beside_) return;
    laidOut_ = true;
    band_ = band;
    fit_ = fit;
    beside_ = beside;
    RectTransform& rect = RectTransform::Ensure(gameObject());
    rect.SetAnchoredPosition(beside ? BesideBack(row) : Vec2(kToggleMargin, ToggleY(row, band)));
    SizeLabel(gameObject());
  }

 private:
  bool laidOut_ = false, beside_ = false;
  float band_ = 0.0f, fit_ = 0.0f;
  engine::Weak<GameObject> bar_;
};

void AddButtons(GameObject& panel, std::string_view prefix) {
  int slot = 0;
  for (const StateButton& b : kStateButtons)
    AddButton<DebugStateChangeButton>(panel, prefix, std::string("State") + std::string(b.name), b.name, slot)
        ->newState = b.state;
  AddButton<DebugChangeModeButton>(panel, prefix, "Mode", "Next mode", slot);
  auto* notification = AddButton<DebugNotificationButton>(panel, prefix, "Notification", "Notification", slot);
  notification->message = std::string(kDemoNotificationMessage);
  notification->contentId = std::string(kDemoNotificationContentId);
  for (const OrientationButton& b : kOrientationButtons)
    AddButton<DebugOrientation>(panel, prefix, b.name, b.name, slot)->orientation = b.orientation;

  AddBoundButton<Debug3DStickerAwardButton>(panel, prefix, "Award3DSticker", "Award 3D sticker", slot,
                                            [](Debug3DStickerAwardButton& b) { b.Award3DSticker(); })
      ->message = std::string(kDemoAwardId);
  AddBoundButton<DebugPackCollectionButton>(panel, prefix, "ClearCollection", "Clear collection", slot,
                                            [](DebugPackCollectionButton& b) { b.ClearCollection(); });
  AddBoundButton<DebugPackCollectionButton>(panel, prefix, "CollectNext", "Collect next", slot,
                                            [](DebugPackCollectionButton& b) { b.CollectTheNextSticker(kCollectNextPack); });
  AddBoundButton<DebugPackCollectionButton>(panel, prefix, "CollectDemo", "Collect demo", slot,
                                            [](DebugPackCollectionButton& b) { b.CollectSticker(std::string(kDemoTriggerId)); });
  assert(slot == kButtons);
}
}  // namespace

Parts BuildContent(GameObject& menuObject, std::string_view prefix, int toggleRow, std::string_view toggleLabel,
                   bool buttonsLater) {
  Parts parts;
  // Hangs from the top edge: y 0 shows it, its height and a margin above hides it.
  parts.panel = ui_building::Sheet(engine::World::Create(std::string(prefix) + "Panel", &menuObject),
                                   engine::Color{0.0f, 0.0f, 0.0f, 0.8f});
  RectTransform& panelRect = RectTransform::Ensure(*parts.panel);
  panelRect.anchorMin = Vec2(0.0f, 1.0f);
  panelRect.anchorMax = Vec2(1.0f, 1.0f);
  panelRect.pivot = Vec2(0.5f, 1.0f);
  panelRect.SetAnchoredPosition(Vec2(0.0f, 0.0f));
  panelRect.sizeDelta = Vec2(0.0f, PanelHeight((kButtons + 1) / 2, kTogglesFromTop, GridFor(2)));
  parts.panel->AddComponent<PanelLayout>();
  if (buttonsLater) {
    parts.buildButtons = [panel = engine::Weak<GameObject>(parts.panel), prefix = std::string(prefix)] {
      if (panel) AddButtons(*panel, prefix);
    };
  } else {
    AddButtons(*parts.panel, prefix);
  }

  // Last, so it is drawn over the panel and hit first.
  parts.toggle = MakeButton(menuObject, std::string(prefix) + "Toggle", toggleLabel);
  RectTransform& toggleRect = RectTransform::Ensure(*parts.toggle);
  toggleRect.anchorMin = toggleRect.anchorMax = toggleRect.pivot = Vec2(0.0f, 1.0f);
  toggleRect.sizeDelta = kToggleSize;
  // Each menu's toggle has a row of its own down the left edge, so one never covers the other.
  toggleRect.SetAnchoredPosition(Vec2(kToggleMargin, ToggleY(toggleRow, kTogglesFromTop)));
  parts.toggle->AddComponent<ToggleLayout>()->row = toggleRow;
  return parts;
}

// A canvas over every screen; the panel is as high as a portrait screen, so a landscape one fits it whole.
static void MakeTopCanvas(GameObject& menuObject, int sortingOrder) {
  ui_building::PortraitScaler(&menuObject);
  auto* canvas = menuObject.AddComponent<engine::ui::Canvas>();
  canvas->renderMode = engine::ui::RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = sortingOrder;
}

DebugMenuUI* AddDebugMenu(GameObject& menuObject) {
  MakeTopCanvas(menuObject, kTopSortingOrder);
  // The panel stays out of sight in most sessions (and is made inactive until the assets have loaded):
  // its buttons are made when it is first about to be shown, before anything can see or press them.
  Parts parts = BuildContent(menuObject, "Debug", 0, "Debug", true);
  auto* menu = menuObject.AddComponent<DebugMenuUI>(parts.panel, parts.toggle->GetComponent<engine::ui::Button>(), true);
  menu->buildButtons = std::move(parts.buildButtons);
  return menu;
}

}  // namespace com::kelvane::glowtide::debug_menu

namespace com::kelvane::glowtide {

engine::GameObject* BuildHTHDebugMenuUI() {
  // A canvas of its own, under the main menu's: the scanner's canvas lays its screens out for landscape
  // at the screen's own size, where this panel would not fit.
  engine::GameObject* menuObject = engine::World::Create("HTHDebugMenu");
  debug_menu::MakeTopCanvas(*menuObject, debug_menu::kTopSortingOrder - 1);
  // Its toggle, under the main menu's, says whose menu it opens.
  const debug_menu::Parts parts = debug_menu::BuildContent(*menuObject, "HTHDebug", 1, "Hunt");
  menuObject->AddComponent<com::kelvane::utils::HTHDebugMenuUI>(parts.panel,
                                                                 parts.toggle->GetComponent<engine::ui::Button>());
  return menuObject;
}

}  // namespace com::kelvane::glowtide
