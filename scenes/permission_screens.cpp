// The camera and save permission screens: a modal panel with the request or error message and the
// buttons, faded in and out by the panel's animator. The screens' own objects stay active.
#include <string>

#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/boot/global_element.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/copy/copy_text_lookup.hpp"
#include "framework/permissions/allow_camera_ui.hpp"
#include "framework/permissions/allow_save_ui.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/ui/small_screen_sizes.hpp"
#include "framework/ui/ui_fade_animator.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scene_parts.hpp"
#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide {

namespace {
using engine::GameObject;
using engine::Vec2;
using engine::World;
using ui_building::Stretched;
namespace ui = engine::ui;
namespace names = scene_names;

const Vec2 kButtonSize(600.0f, 160.0f);
constexpr float kLowerButtonY = -700.0f;
// Of the 40 units between the two buttons, what each may take as it grows.
constexpr float kRoomBetween = 10.0f;
// In pixels: six lines of the description at the least size words are drawn at on a small phone.
constexpr float kDescriptionLeastHeight = 104.0f;

ui::Text* AddText(std::string_view name, std::string_view copyKey, GameObject* parent, float y, int size) {
  return ui_building::Caption(name, parent, Vec2(0.0f, y), Vec2(900.0f, 300.0f),
                       com::kelvane::utils::CopyTextFor(copyKey, false).value_or(""), size);
}

engine::Weak<GameObject> AddMessage(std::string_view name, std::string_view titleKey, std::string_view descriptionKey,
                                    GameObject* panel) {
  GameObject* message = Stretched(name, panel);
  AddText("Title", titleKey, message, 300.0f, ui_building::text_size::kTitle);
  ui::Text* description = AddText("Description", descriptionKey, message, 0.0f, ui_building::text_size::kBody);
  // On the smallest phones its words, raised to be read, took more lines than its box holds and the last
  // were lost: the box grows about its middle, its lines still clear of the title and the buttons.
  auto* tall = description->gameObject().AddComponent<com::kelvane::ui::FingertipSize>();
  tall->fingertip = kDescriptionLeastHeight;
  tall->grows = com::kelvane::ui::FingertipSize::Grows::HeightOnly;
  return message;
}

engine::Weak<com::kelvane::animation::ButtonAnimator> AddButton(std::string_view name, std::string_view copyKey,
                                                                GameObject* panel, float y,
                                                                engine::Color colour = ui_building::palette::kButton) {
  auto* button = ui_building::PressButton(name, panel, Vec2(0.0f, y), kButtonSize, colour);
  ui_building::CopyCaption(&button->gameObject(), copyKey);
  // Grown for a fingertip on a small phone, the two grow away from each other past a share of the gap
  // between them: grown about their middles on the smallest phones they lay over each other.
  auto* grown = button->gameObject().GetComponent<com::kelvane::ui::FingertipSize>();
  (y > kLowerButtonY ? grown->roomBelow : grown->roomAbove) = kRoomBetween;
  return button;
}

// Filled by position from four values of the same type, so a swapped pair still compiles and shows
// the wrong text.
struct MessageKeys {
  std::string_view allowTitle, allowDescription, errorTitle, errorDescription;
};

// The screen's panel with its messages and buttons.
PermissionScreen::Fields AddParts(GameObject* screen, const MessageKeys& keys) {
  GameObject* panel = Stretched(names::kPermissionPanel, screen);
  panel->AddComponent<ui::CanvasGroup>();
  panel->AddComponent<com::kelvane::animation::UIFadeAnimator>()->resetOnInit = true;
  // Blocks what lies below while the panel is up.
  ui_building::Sheet(Stretched("Background", panel));
  PermissionScreen::Fields fields;
  fields.allowMsg = AddMessage(names::kAllowMessage, keys.allowTitle, keys.allowDescription, panel);
  fields.errorMsg = AddMessage(names::kErrorMessage, keys.errorTitle, keys.errorDescription, panel);
  fields.continueButton = AddButton(names::kContinueButton, copy_keys::CONTINUE_BUTTON, panel, -500.0f);
  fields.settingsButton = AddButton(names::kSettingsButton, copy_keys::SETTINGS_BUTTON, panel, -500.0f);
  fields.cancelButton =
      AddButton(names::kCancelButton, copy_keys::CANCEL_BUTTON, panel, kLowerButtonY, ui_building::palette::kLeave);
  return fields;
}

// The screen's object, with its panel built before the screen component so the component finds its parts
// when it is created.
template <typename Screen>
void AddScreen(std::string_view name, const MessageKeys& keys, GameObject* canvas) {
  GameObject* screen = Stretched(name, canvas);
  screen->AddComponent<Screen>(AddParts(screen, keys));
}

// The screen's object alone: the screen builds its panel when it is first about to be needed.
template <typename Screen>
void AddScreenBuiltLater(std::string_view name, const MessageKeys& keys, GameObject* canvas) {
  Stretched(name, canvas)->AddComponent<Screen>(
      typename Screen::Parts([keys](GameObject& screen) { return AddParts(&screen, keys); }));
}
}  // namespace

namespace scene_parts {
void AddPermissionScreens() {
  GameObject* canvasObject = AddKeptCanvas(names::kPermissionCanvas, kPermissionSortingOrder);

  namespace copy = copy_keys;
  AddScreen<AllowCameraUI>(names::kAllowCameraObject,
                           {copy::ALLOW_CAMERA_MSG_TITLE, copy::ALLOW_CAMERA_MSG_DESCRIPTION,
                            copy::ALLOW_CAMERA_ERROR_TITLE, copy::ALLOW_CAMERA_ERROR_DESCRIPTION},
                           canvasObject);
  // Most starts never save a photo or a video.
  AddScreenBuiltLater<AllowSaveUI>(names::kAllowSaveObject,
                         {copy::SAVE_PICTURE_MSG_TITLE, copy::SAVE_PICTURE_MSG_DESCRIPTION,
                          copy::SAVE_PICTURE_ERROR_TITLE, copy::SAVE_PICTURE_ERROR_DESCRIPTION},
                         canvasObject);
}
}  // namespace scene_parts

}  // namespace com::kelvane::glowtide
