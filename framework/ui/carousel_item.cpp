/*
 * Fills one carousel cell from its record and turns touches on it into carousel moves.
 * InitWithData binds the record and the carousel and listens for unlocks; an active cell starts
 * its loads at once, an inactive one when Show is called. A load picks a path from the record's
 * state, hands it to the image loader and ends in a callback that marks the picture loaded and
 * switches its image on. Presses and drags go on to the carousel, while isDragging_ tells a tap,
 * which scrolls to the cell, from a swipe.
 */
#include "framework/ui/carousel_item.hpp"

#include <string>

#include "content/application_data.hpp"
#include "content/download/cache_paths.hpp"
#include "engine/image.hpp"
#include "engine/paths.hpp"
#include "engine/whole_file.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "framework/audio/audio_manager.hpp"
#include "framework/ui/carousel.hpp"

namespace com::kelvane::ui {

void CarouselItem::Awake() {
  state_ = utils::StateMachine::OnStateChange.Connect(Life(), [this](utils::State s) { OnStateChange(s); });
  // Both images stay off until SetThumb or SetBackground has a sprite to give them.
  if (thumb) thumb->SetEnabled(false);
  if (background) background->SetEnabled(false);
}

void CarouselItem::OnDestroy() {
  state_.Reset();
  unlocks_.clear();
}

void CarouselItem::OnPointerDown(engine::ui::PointerEventData& data) {
  isDragging_ = false;
  if (carousel) engine::ui::ExecuteEvents::Execute(&carousel->gameObject(), data, engine::ui::PointerEvent::Down);
  if (auto* audio = glowtide::AudioManager::Instance()) audio->PlayOneShot("BUTTON_PRESS");
}

void CarouselItem::OnPointerUp(engine::ui::PointerEventData&) {
  if (auto* audio = glowtide::AudioManager::Instance()) audio->PlayOneShot("BUTTON_RELEASE");
  // A cell tapped in the frame whose other finger has already asked for another screen (the shutter's
  // photo) stays where it is: the sticker on show is the one that screen is about.
  const auto* machine = utils::StateMachine::Loaded();
  // Relies on isDragging_ still being set when a swipe's release arrives: OnEndDrag clears it, so
  // an end delivered first would make the swipe count as a tap.
  if (!isDragging_ && (machine == nullptr || !machine->ChangePending())) OnItemClick();
  isDragging_ = false;
}

void CarouselItem::OnBeginDrag(engine::ui::PointerEventData& data) {
  isDragging_ = true;
  if (carousel) engine::ui::ExecuteEvents::Execute(&carousel->gameObject(), data, engine::ui::PointerEvent::BeginDrag);
}

void CarouselItem::OnDrag(engine::ui::PointerEventData& data) {
  if (carousel) engine::ui::ExecuteEvents::Execute(&carousel->gameObject(), data, engine::ui::PointerEvent::Drag);
}

void CarouselItem::OnEndDrag(engine::ui::PointerEventData& data) {
  if (carousel) {
    engine::ui::ExecuteEvents::Execute(&carousel->gameObject(), data, engine::ui::PointerEvent::EndDrag);
    // The cell's own OnPointerUp passes nothing on, so the carousel hears of the release here,
    // once its drag has ended.
    carousel->OnPointerUp(data);
  }
  isDragging_ = false;
}

void CarouselItem::OnInitializePotentialDrag(engine::ui::PointerEventData& data) { data.useDragThreshold = true; }

void CarouselItem::InitWithData(glowtide::BundleMetaRef m, Carousel* c) {
  carousel = c;
  rt = gameObject().GetComponent<engine::ui::RectTransform>();
  meta = std::move(m);
  if (c != nullptr && c->applicationData != nullptr)
    unlocks_.push_back(
        c->applicationData->OnContentUnlocked.Connect(Life(), [this](glowtide::BundleMetaRef u) { OnContentUnlocked(u); }));
  if (meta) {
    if (!meta->title.empty()) SetLabel(meta->title);
    // GetThumb and the loaders read meta, so it is set before this point. An inactive cell fetches
    // no pictures until Show.
    if (gameObject().activeInHierarchy()) {
      LoadThumb();
      LoadBackground();
    }
  } else {
    // Without a record the label comes from the cell's place in its row: sibling index 2 gives
    // "Item 3".
    SetLabel("Item " + std::to_string(GetIndex()));
    if (thumb) thumb->SetEnabled(false);
  }
}

void CarouselItem::UpdateStyle(float scale, float alpha) {
  // Before InitWithData has found rt the scale is left alone, though the alpha below is still
  // applied.
  if (rt) transform().localScale = engine::Vec3(scale);
  if (auto* group = gameObject().GetComponent<engine::ui::CanvasGroup>()) group->alpha = alpha;
}

void CarouselItem::OnItemClick() {
  // GetIndex counts from 1 and ScrollToItem from 0, so the first cell asks for 0.
  if (carousel) carousel->ScrollToItem(GetIndex() - 1, true);
}

void CarouselItem::Show() {
  LoadThumb();
  LoadBackground();
}

int CarouselItem::GetIndex() const { return transform().GetSiblingIndex() + 1; }

void CarouselItem::SetLabel(const std::string& text) {
  if (label) label->text = text;
}

// Dereferences meta, as Collected and BuiltIn do, so callers check it first.
const engine::SharedText& CarouselItem::GetThumb() const {
  return meta->state == "unlocked" || meta->state == "collectable" ? meta->thumb : meta->thumbLocked;
}

bool CarouselItem::Collected() const { return glowtide::ApplicationData::Shared().HasBeenCollected(meta->id); }

bool CarouselItem::BuiltIn() const { return meta->imageUrl.empty() && meta->type == 0; }

static std::string ShippedPicture(const std::string& name) {
  // No separator goes between thumbsPath and the name, so thumbsPath has to bring its own.
  return engine::paths::StreamingAssetsPath() + "/" + (glowtide::ApplicationData::Shared().thumbsPath + name);
}

// The loader gives a cached picture that does not decode as its placeholder; such a thumbnail of a sticker's
// download is forgotten, so that the next configuration fetches it again. Only a placeholder-sized picture
// is read a second time to tell.
static void ForgetIfUnreadable(const utils::SpriteRef& sprite, const std::string& path, std::string_view what) {
  if (!sprite || sprite->height != engine::image::kPlaceholderSize || sprite->width != engine::image::kPlaceholderSize)
    return;
  const std::optional<std::string> bytes = engine::ReadWholeFile(path);
  // A real picture that happens to have the placeholder's size decodes here and is kept; a file
  // that cannot be read at all is left alone too.
  if (bytes && !engine::image::TryDecode(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size())))
    com::quenbury::glowtide::cache_paths::ForgetUnreadableStickerFile(path, what);
}

void CarouselItem::LoadThumb() {
  if (!meta || isThumbLoaded || GetThumb().empty()) return;
  std::string path = BuiltIn() ? ShippedPicture(meta->thumb) : meta->thumb.str();
  // Until it is collected, a locked or bonus record shows the shipped locked picture, even when
  // its own pictures are downloaded. Once collected it keeps the path chosen above.
  if ((meta->state == "locked" || meta->state == "bonus") && !Collected()) path = ShippedPicture(meta->thumbLocked);
  utils::ImageLoader::Instance()->LoadSpriteFromPath(
      path, true,
      [this, path](utils::SpriteRef s) {
        // Has to run before the next line, which moves the sprite away. The path is captured by
        // value so that the file checked is the one requested, even if the record's state has
        // changed since.
        ForgetIfUnreadable(s, path, "thumbnail");
        OnThumbLoaded(std::move(s));
      },
      this);
}

void CarouselItem::LoadBackground() {
  if (!meta || isBackgroundLoaded || meta->background.empty()) return;
  std::string path = BuiltIn() ? ShippedPicture(meta->background) : meta->background.str();
  if (meta->state == "collectable" && !Collected()) path = ShippedPicture(meta->thumbCollectable);
  utils::ImageLoader::Instance()->LoadSpriteFromPath(
      path, true,
      [this, path](utils::SpriteRef s) {
        ForgetIfUnreadable(s, path, "thumbnail background");
        OnBackgroundLoaded(std::move(s));
      },
      this);
}

static std::shared_ptr<engine::ui::Sprite> UiSprite(const utils::SpriteRef& s) {
  return std::make_shared<engine::ui::Sprite>(engine::ui::Sprite{s->name, s->width, s->height, s->pivot, s->texture});
}

void CarouselItem::OnThumbLoaded(utils::SpriteRef sprite) {
  // Set even for a null sprite, so LoadThumb does not ask again until an unlock clears the flag.
  isThumbLoaded = true;
  SetThumb(sprite);
}

void CarouselItem::SetThumb(const utils::SpriteRef& sprite) {
  if (!sprite || !thumb) return;
  thumb->sprite = UiSprite(sprite);
  thumb->SetEnabled(true);
  // A badge still to be collected shows as a dark silhouette.
  if (meta && meta->state == "collectable" && !Collected())
    thumb->color = engine::Color{0.0f, 0.0f, 0.0f, 100.0f / 255.0f};
}

void CarouselItem::OnBackgroundLoaded(utils::SpriteRef sprite) {
  isBackgroundLoaded = true;
  SetBackground(sprite);
}

void CarouselItem::SetBackground(const utils::SpriteRef& sprite) {
  if (!sprite || !background) return;
  background->sprite = UiSprite(sprite);
  background->SetEnabled(true);
}

void CarouselItem::OnContentUnlocked(glowtide::BundleMetaRef m) {
  if (!meta || m != meta) return;
  // Without this LoadThumb would return at its guard and the picture chosen for the earlier state
  // would stay.
  isThumbLoaded = false;
  LoadThumb();
  LoadBackground();
}

}  // namespace com::kelvane::ui
