// The sticker screen as scene content, kept across loads like everything the data manager holds: the
// panel with the pack title, the rail (scroll view, content rectangle, cell template), the place of the
// capture-mode selector, the back button, the instructions, the touch blocker behind the rail and the
// download prompt area; the sticker-unlocked popup.
#include <cmath>
#include <string>

#include "content/download/download_prompt_names.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/copy/application_copy_text.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/ui/scale_animator.hpp"
#include "framework/ui/small_screen_sizes.hpp"
#include "framework/ui/ui_fade_animator.hpp"
#include "scenes/scene_parts.hpp"
#include "scenes/sticker_screen_names.hpp"
#include "scenes/ui_building.hpp"
#include "screens/sticker_unlock_ui.hpp"
#include "screens/stickers_carousel.hpp"
#include "screens/stickers_ui.hpp"

namespace com::kelvane::glowtide {

namespace {
using com::kelvane::animation::ButtonAnimator;
using com::kelvane::animation::ScaleAnimator;
using com::kelvane::animation::UIFadeAnimator;
using engine::GameObject;
using engine::Vec2;
using engine::World;
using engine::ui::RectTransform;
using ui_building::Stretched;
namespace names = sticker_screen_names;
namespace prompt_names = com::quenbury::glowtide::prompt_names;

// The selected cell settles under the round 220-point shutter: at full size its square's corners stay
// behind the shutter's edge (a 150-point square reaches 106 points from its centre). Its neighbours keep
// 140 points and stand 220 points apart, clear of the shutter.
constexpr float kRailCellSize = 150.0f;
constexpr float kRailCellPadding = 70.0f;
constexpr float kRailNeighbourScale = 140.0f / kRailCellSize;
// On a small phone, in pixels: the least em and fingertip other words and buttons get there, and a rail
// title's least width, which holds a six-letter title whole at that em.
constexpr float kSmallPhoneEm = 14.0f, kSmallPhoneFingertip = 60.0f, kSmallPhoneTitleWidth = 64.0f;
// The least em, in pixels, a rail title goes down to on a small phone so as to show whole.
constexpr int kSmallPhoneWholeTitleEm = 10;
constexpr float kRailHeight = 240.0f;
constexpr float kRailBottom = 40.0f;
const Vec2 kButtonSize(360.0f, 140.0f);
const Vec2 kPopupSize(900.0f, 900.0f);
// Drawn but see-through: it only takes the touches.
constexpr engine::Color kClear{0.0f, 0.0f, 0.0f, 0.0f};

// A strip across the bottom of its parent, `height` high, its lower edge `bottom` above the parent's.
RectTransform& BottomStrip(GameObject& go, float height, float bottom) {
  auto& rect = RectTransform::Ensure(go);
  rect.anchorMin = Vec2(0.0f, 0.0f);
  rect.anchorMax = Vec2(1.0f, 0.0f);
  rect.pivot = Vec2(0.5f, 0.0f);
  rect.sizeDelta = Vec2(0.0f, height);
  rect.SetAnchoredPosition(Vec2(0.0f, bottom));
  return rect;
}

namespace palette = ui_building::palette;

namespace text_size = ui_building::text_size;

// A centred text of `size` at `position`.
engine::ui::Text* Label(std::string_view name, GameObject* parent, Vec2 position, std::string text,
                        Vec2 size = Vec2(800.0f, 120.0f), int fontSize = text_size::kBody) {
  return ui_building::Caption(name, parent, position, size, text, fontSize);
}

// A pressable button: its press feel and the click that follows it.
ButtonAnimator* PressButton(std::string_view name, GameObject* parent, Vec2 position, std::string caption,
                            engine::Color colour = palette::kButton) {
  GameObject* go = ui_building::Box(name, parent, position, kButtonSize);
  ui_building::PlainButton(go, colour);
  ui_building::Caption(go, caption);
  return go->AddComponent<ButtonAnimator>();
}

UIFadeAnimator* Fading(GameObject& go) {
  go.AddComponent<engine::ui::CanvasGroup>();
  return go.AddComponent<UIFadeAnimator>();
}

// A cell: a see-through image takes its touches (and lets a session press it by name) whether or not its
// pictures have loaded; the background and the thumb over it show once they have.
// Dark enough under white words for a clear read over a white picture.
constexpr engine::Color kTitlePlate{0.08f, 0.10f, 0.20f, 0.7f};

void RegisterRailCell() {
  engine::Templates::Register(std::string(names::kRailCellTemplate), [](GameObject& root) {
    RectTransform::Ensure(root);
    root.AddComponent<engine::ui::CanvasGroup>();
    root.AddComponent<engine::ui::Image>()->color = kClear;
    root.AddComponent<engine::ui::Button>();
    // Drawn at the cell's built size, which a small phone's screen may grow to take a fingertip, beyond its
    // pictures: a selected cell drawn larger would stand out of the shutter's ring around it.
    auto* background = ui_building::Picture("Background", &root, Vec2(0.0f), Vec2(kRailCellSize));
    GameObject* thumbObject = ui_building::Box("Thumb", &root, Vec2(0.0f), Vec2(kRailCellSize));
    thumbObject->AddComponent<engine::ui::CanvasGroup>();
    auto* thumb = ui_building::Picture(thumbObject);
    // The sticker's title stands on the cell's lower part, its lines stacked upwards from there, a long title
    // taking up to three of them; the box is narrower than the cell so that its corners stay inside the round
    // clear middle the shutter leaves on the selected cell, whose ring hid a wide title's ends. Its lines
    // stand on a dark plate as high as they are, so a short title covers no more of the thumbnail than it
    // must: the cells' pictures are the pack's own, often pale, and white words on them did not read.
    // A title too long for three lines at 18 points goes smaller still, down to four lines at 14, rather
    // than lose its last words; one that fits at 18 or more keeps the larger size.
    constexpr float kTitleWidth = 120.0f, kTitleFoot = -42.0f, kTitleHeight = 78.0f;
    const Vec2 titleAt(0.0f, kTitleFoot + kTitleHeight * 0.5f), titleSize(kTitleWidth, kTitleHeight);
    auto* label = ui_building::FitsItsName(Label("Label", &root, titleAt, "", titleSize, text_size::kSmall), 14);
    label->alignment = engine::ui::TextAnchor::LowerCenter;
    label->backdrop = kTitlePlate;
    // On the smallest phones the words raised to be read did not fit the box, which broke a six-letter
    // title in two, and the cells took less than a fingertip: the box widens to hold such a title whole
    // and the cell's touch grows, each just enough for the neighbours, drawn smaller, too.
    // A title too long for the box at that size (some forty letters on a 720x1280 phone, or a long word)
    // lost its last words or broke a word in two; it goes smaller, no further than it must to show whole
    // and no smaller than this least em, where it shows whole there.
    auto* titleEm = label->gameObject().GetComponent<com::kelvane::ui::ReadableSize>();
    titleEm->em = static_cast<int>(std::ceil(kSmallPhoneEm / kRailNeighbourScale));
    titleEm->wholeDownTo = kSmallPhoneWholeTitleEm;
    auto* titleWidth = label->gameObject().AddComponent<com::kelvane::ui::FingertipSize>();
    titleWidth->fingertip = kSmallPhoneTitleWidth;
    titleWidth->grows = com::kelvane::ui::FingertipSize::Grows::WidthOnly;
    root.AddComponent<com::kelvane::ui::FingertipSize>()->fingertip = kSmallPhoneFingertip / kRailNeighbourScale;
    auto* cell = root.AddComponent<StickersCarouselItem>();
    cell->background = background;
    cell->thumb = thumb;
    cell->label = label;
    background->SetEnabled(false);
    thumb->SetEnabled(false);
  });
}

// The rail: a strip along the bottom whose own see-through image takes the drags between and beside the
// cells, so a finger moves the row wherever it lands on the strip.
GameObject* AddRail(GameObject* panel) {
  RegisterRailCell();
  GameObject* rail = World::Create(std::string(prompt_names::kStickersCarousel), panel);
  BottomStrip(*rail, kRailHeight, kRailBottom);
  rail->AddComponent<engine::ui::Image>()->color = kClear;
  auto* scroll = rail->AddComponent<engine::ui::ScrollRect>();
  scroll->vertical = false;
  auto* content = Stretched(names::kRailContent, rail)->GetComponent<RectTransform>();
  scroll->content = content;
  auto* carousel = rail->AddComponent<StickersCarousel>();
  carousel->content = content;
  carousel->itemTemplate = std::string(names::kRailCellTemplate);
  carousel->itemSize = kRailCellSize;
  carousel->itemPadding = kRailCellPadding;
  // The falloff's range was taken from the default when the rail woke.
  carousel->scaleMin = kRailNeighbourScale;
  carousel->scaleMinDif = 1.0f - kRailNeighbourScale;
  // The neighbours are told from the selected cell by their size and the shutter's ring around it, and stay
  // opaque: at half opacity their titles did not read over the camera.
  carousel->alphaMin = 1.0f;
  carousel->alphaMinDif = 0.0f;
  engine::ui::Text* emptyText = Label(names::kEmptyMessage, rail, Vec2(0.0f, 0.0f), "");
  emptyText->gameObject().AddComponent<com::kelvane::utils::ApplicationCopyText>(std::string(copy_keys::STICKERS_EMPTY));
  GameObject* empty = &emptyText->gameObject();
  empty->SetActive(false);
  carousel->emptyMessage = empty;
  return rail;
}

void AddStickerScreen(GameObject* canvas) {
  GameObject* screen = Stretched(prompt_names::kStickers, canvas);
  auto* stickers = screen->AddComponent<StickersUI>();

  // Behind the rail: touches that miss a cell do not reach the AR view. Sideways the rail and its blocker
  // are drawn larger, with the shutter over them, so the cells' titles read.
  GameObject* blocker = World::Create(std::string(names::kTouchBlocker), ui_building::FootZoom("BlockerZoom", screen));
  BottomStrip(*blocker, kRailHeight + 2.0f * kRailBottom, 0.0f);
  blocker->AddComponent<engine::ui::Image>()->color = kClear;
  stickers->touchBlocker = blocker;

  GameObject* panel = Stretched(names::kStickersPanel, screen);
  Fading(*panel);
  // Right of the back button, within the band behind it. A pack's title is the host's: a long one takes a
  // smaller size and a second line rather than losing its last words.
  stickers->packTitleText = Label(names::kPackTitle, panel, Vec2(100.0f, 860.0f), "", Vec2(540.0f, 80.0f), text_size::kTitle);
  ui_building::FitsItsName(stickers->packTitleText.get());
  // Level with the back button on a screen of any height.
  auto& titleRect = RectTransform::Ensure(stickers->packTitleText->gameObject());
  titleRect.anchorMin = titleRect.anchorMax = Vec2(0.5f, 1.0f);
  titleRect.SetAnchoredPosition(Vec2(100.0f, -100.0f));
  stickers->stickersCarousel = AddRail(ui_building::FootZoom("RailZoom", panel));
  // Behind the title and the back button, ending above the sponsor logo, which a recording shows in the
  // camera view under the screens; the camera view under the band still takes its touches.
  GameObject* band = ui_building::HeaderBand(panel, names::kStickersHeaderBand, 140.0f);
  band->GetComponent<engine::ui::Image>()->raycastTarget = false;

  ButtonAnimator* back = PressButton(names::kBackButton, screen, Vec2(-360.0f, 860.0f), "Back", palette::kLeave);
  // Held in the top-left corner whatever the screen's shape, as the games menu's back button is; upright it
  // stands where it always did.
  auto& backRect = RectTransform::Ensure(back->gameObject());
  backRect.anchorMin = backRect.anchorMax = Vec2(0.0f, 1.0f);
  backRect.SetAnchoredPosition(Vec2(kButtonSize.x * 0.5f, -100.0f));
  stickers->backButton = back;
  stickers->backButtonAnimator = Fading(back->gameObject());

  // Shown by the anchor controller's own placement controls; the screen only ever switches it off.
  stickers->instructions = Stretched(names::kInstructions, screen);
  stickers->downloadStickers = Stretched(names::kDownloadArea, screen);
}

// Popup > animated panel with the two buttons. The show waits a moment so that its end, which plays the
// unlock sound, is reported.
void AddStickerUnlockPopup(GameObject* canvas) {
  GameObject* popupObject = Stretched(names::kStickerUnlockPopup, canvas);
  auto* popup = popupObject->AddComponent<StickerUnlockUI>();
  GameObject* panel = ui_building::Sheet(ui_building::Box(names::kStickerUnlockPanel, popupObject, Vec2(0.0f), kPopupSize));
  auto* animator = panel->AddComponent<ScaleAnimator>();
  animator->resetOnInit = true;
  animator->delayShow = 0.1f;
  Label("StickerUnlockMessage", panel, Vec2(0.0f, 250.0f), "You unlocked a new sticker!");
  popup->stickerButton = PressButton(names::kStickerUnlockStickerButton, panel, Vec2(0.0f, 0.0f), {});
  popup->feedButton = PressButton(names::kStickerUnlockFeedButton, panel, Vec2(0.0f, -200.0f), {});
  // Grown for a fingertip on the smallest sideways phones, about their middles they lay over each other as
  // one block: past a share of the gap between them they grow away from each other.
  constexpr float kRoomBetween = 20.0f;
  popup->stickerButton->gameObject().GetComponent<com::kelvane::ui::FingertipSize>()->roomBelow = kRoomBetween;
  popup->feedButton->gameObject().GetComponent<com::kelvane::ui::FingertipSize>()->roomAbove = kRoomBetween;
  for (auto [button, key] : {std::pair{popup->stickerButton, copy_keys::STICKER_BUTTON},
                             std::pair{popup->feedButton, copy_keys::FEED_BUTTON}})
    ui_building::ShowsCopy(button->gameObject().GetComponentInChildren<engine::ui::Text>(), key);
}

}  // namespace

namespace scene_parts {
void AddStickerScreens(GameObject* canvas) {
  AddStickerScreen(canvas);
  AddStickerUnlockPopup(canvas);
}
}  // namespace scene_parts

}  // namespace com::kelvane::glowtide
