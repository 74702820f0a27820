/*
 * Runs one pipeline from a choice to placed content. The carousel and games events meet in
 * CheckAssetLoaded, which goes through Replace and PlayOutro to OnOutroFinished, where the
 * container is emptied, and then, with a bundle load in between if the template is not registered,
 * to LoadAsset and the Instantiate methods. Two fields carry the progress: `next` is the record on
 * its way in, `current` the one whose template stands in the container. State and anchor events
 * cut across this, showing the container or stopping the work and emptying it. Since an outro, a
 * load or a routine may outlast the loader or its content, callbacks and routines hold weak
 * references and test them again after a wait.
 */
#include "ar/ar_object_loader.hpp"

#include <cmath>
#include <filesystem>
#include <memory>

#include "ar/ar_anchor_controller.hpp"
#include "ar/ar_object_pinch_scaler.hpp"
#include "bridge/zizedarurer.hpp"
#include "content/application_data.hpp"
#include "content/asset_loader.hpp"
#include "content/data_manager.hpp"
#include "content/download/cache_paths.hpp"
#include "content/download/online_downloader.hpp"
#include "effects/simple_board_fx.hpp"
#include "engine/image.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/texture.hpp"
#include "engine/whole_file.hpp"
#include "engine/world.hpp"
#include "framework/audio/audio_manager.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/utils/float_utils.hpp"
#include "screens/games_ui.hpp"
#include "screens/stickers_carousel.hpp"
#include "screens/sponsor_logos.hpp"

namespace com::kelvane::ar {

namespace gt = com::kelvane::glowtide;
using gt::BundleMeta;
using gt::Content;
using utils::FloatUtils;

ARObjectLoader::ContentLoadStarted ARObjectLoader::OnContentLoadStarted;
ARObjectLoader::ContentLoadFinished ARObjectLoader::OnContentLoadFinished;

namespace {
constexpr std::string_view kSpriteSheetName = "sprite_sheet.png";
constexpr std::string_view kSoundName = "sound.wav";

bool Is2D(const BundleMeta& meta) { return meta.type == static_cast<std::int32_t>(Content::Types::Content2D); }

// Both paths are resolved first, so `..` steps and symbolic links count by where they lead, and
// then compared part by part. For a folder /data/cache, /data/cache/a.png is inside, while
// /data/cache2/a.png and /data/cache/../a.png are not. The folder itself does not count as inside,
// and an empty folder or a failed resolution gives false.
bool Inside(const std::filesystem::path& path, const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return false;
  const std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  auto r = root.begin();
  auto f = full.begin();
  for (; r != root.end(); ++r, ++f)
    if (f == full.end() || *r != *f) return false;
  return f != full.end();
}

// The sprite sheet as the decoder reads it; one that does not read gives the placeholder, as before.
engine::image::Texture ReadSpriteSheet(const std::string& path) {
  const std::optional<std::string> bytes = engine::ReadWholeFile(path);
  // Bytes that were read but do not decode lead to the ForgetUnreadableStickerFile call below; a
  // file that could not be read at all skips it and leaves the result to DecodeFile.
  if (!bytes) return engine::image::DecodeFile(path);
  std::optional<engine::image::Texture> picture = engine::image::TryDecode(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  if (picture) return std::move(*picture);
  com::quenbury::glowtide::cache_paths::ForgetUnreadableStickerFile(path, "sprite sheet");
  return engine::image::Placeholder();
}

// With no application controller or no main camera, the effect keeps the look target it had.
void FaceMainCamera(fx::SimpleBoardFX& fx) {
  if (auto* app = utils::ApplicationController::Instance())
    if (engine::Camera* camera = app->cameraMain()) fx.lookTarget = &camera->gameObject();
}

// The states that leave the AR content behind: the container is hidden and emptied in them. A configuration's
// camera check is one: every screen hides for it, so a game or sticker left on would keep its own controls
// with no way back, until the host's next link.
bool IsClearingState(utils::State state) {
  using State = utils::State;
  // A state missing from this list counts as one that shows the content, so a new screen that must
  // not have AR content behind it has to be added here. OnStateChange and TrackUnseenPlacement
  // both rely on the answer.
  switch (state) {
    case State::EverGreen:
    case State::Games:
    case State::DownloadStickerPackCheck:
    case State::Packs:
    case State::DayOfShow:
    case State::JustCameraCheck:
      return true;
    default:
      return false;
  }
}


void PlayOneShot(std::string_view sound) {
  if (auto* sounds = gt::AudioManager::Instance()) sounds->PlayOneShot(sound);
}

// The template's touch target is a guess made before the sheet is known; once the sheet's frame has put the
// sprite in place, the box covers that frame, so a finger beside or above the drawn sticker reaches the floor.
void FitTouchTargetToFrame(engine::GameObject& sticker, const BundleMeta& meta) {
  auto* box = sticker.GetComponent<engine::physics::BoxCollider>();
  // A record without frame dimensions would shrink the box to nothing and make the sticker
  // untouchable, so the template's own box stays in that case.
  if (box == nullptr || meta.frameWidth <= 0 || meta.frameHeight <= 0 || sticker.transform().childCount() == 0) return;
  const engine::Transform* sprite = sticker.transform().GetChild(0);
  const engine::Vec3 scale = sprite->localScale;
  // The sprite is taken to be the sticker's first child, and the box takes over its offset and
  // scale. A frame twice kDefaultPixelsPerUnit wide, on a sprite scaled by 0.5, gives a box 1 unit
  // wide; the depth stays as the template has it.
  box->center = sprite->localPosition;
  box->size = engine::Vec3(static_cast<float>(meta.frameWidth) / engine::render::kDefaultPixelsPerUnit * scale.x,
                           static_cast<float>(meta.frameHeight) / engine::render::kDefaultPixelsPerUnit * scale.y,
                           box->size.z);
}
}  // namespace

bool IsReadableContentPath(const std::string& path) {
  if (path.empty()) return false;
  const std::filesystem::path p(path);
  // A relative path would depend on the process's working directory, so it is refused before the
  // folders are compared.
  if (!p.is_absolute()) return false;
  return Inside(p, engine::paths::PersistentDataPath()) || Inside(p, engine::paths::StreamingAssetsPath());
}

// The handlers capture `this` bare, so these connections must not outlive the loader; OnDestroy
// resets the same five.
void ARObjectLoader::Start() {
  itemSelectedConnection_ =
      gt::StickersCarousel::OnItemSelected.Connect([this](BundleMetaRef meta) { CheckAssetLoaded(meta); });
  firstPreloadedConnection_ =
      ui::Carousel::OnFirstPreloaded.Connect([this](BundleMetaRef meta) { CheckAssetLoaded(meta); });
  gameSelectedConnection_ =
      gt::GamesUI::OnGameSelected.Connect([this](BundleMetaRef meta) { CheckAssetLoaded(meta); });
  stateConnection_ = utils::StateMachine::OnStateChange.Connect([this](State state) { OnStateChange(state); });
  anchorConnection_ =
      ARAnchorController::OnAnchorChanged.Connect([this](engine::GameObject* anchor) { OnAnchorChanged(anchor); });
}

void ARObjectLoader::OnDestroy() {
  itemSelectedConnection_.Reset();
  firstPreloadedConnection_.Reset();
  gameSelectedConnection_.Reset();
  stateConnection_.Reset();
  anchorConnection_.Reset();
}

// Entry point for a choice, whichever screen made it. It returns early for an empty record, for
// the one already placed with nothing else on its way, and for a hidden one; otherwise the content
// is replaced now or once `pauseLoading` is off. Example: A is placed and B chosen, so `next` is B
// while the smoke plays; choosing A again passes the first test and puts A into `next` instead of
// B.
void ARObjectLoader::CheckAssetLoaded(const BundleMetaRef& meta) {
  if (!meta) return;
  engine::log::Info("=>ARObjectLoader::CheckAssetLoaded, bundle[" + meta->extras().assetBundle + "] title[" +
                    meta->title + "] template[" + meta->objectTemplate + "] state[" + meta->state + "]");
  // Chosen again while another one is on its way in: that one must not land, so the chosen one is placed
  // anew once the outro ends.
  if (meta == current && !next) {
    engine::log::Info("AR Content already Loaded");
    return;
  }
  if (meta->state == gt::ApplicationData::HIDDEN) {
    engine::log::Info("=>ARObjectLoader::CheckAssetLoadedOrPause, AR Content locked");
    return;
  }
  if (pauseLoading) {
    StartRoutine(CheckAssetLoadedOrPause(meta), "CheckAssetLoadedOrPause");
    return;
  }
  Replace(meta);
}

// The record comes by value because the routine lives on over several frames, when a reference to
// the caller's argument could be dangling. The flag is looked at once a frame.
engine::Routine ARObjectLoader::CheckAssetLoadedOrPause(BundleMetaRef meta) {
  while (pauseLoading) co_await engine::NextFrame{};
  Replace(meta);
}

void ARObjectLoader::Replace(const BundleMetaRef& meta) {
  // Has to come before the outro: a load or routine still running for the previous choice could
  // otherwise deliver its sprite, sound or sparks in the middle of the change.
  ResetLoader();
  PlayOutro(meta);
  DispatchOnContentLoadStarted();
}

// Stores the record in `next` first, since OnOutroFinished takes it from there. With nothing
// placed, or content that is not 2D, there is no fade and OnOutroFinished runs inside this call;
// for a 2D sticker it runs when the smoke reports its end.
void ARObjectLoader::PlayOutro(const BundleMetaRef& meta) {
  next = meta;
  if (!current || !Is2D(*current)) {
    OnOutroFinished();
    return;
  }
  if (contentARObject) contentARObject->PlayOutro();
  engine::GameObject* smoke = InstantiateFX(stickerSmokeTemplate);
  auto* fx = smoke != nullptr ? smoke->GetComponent<fx::SimpleBoardFX>() : nullptr;
  if (fx == nullptr) {
    // Without the smoke nothing would end the outro.
    OnOutroFinished();
  } else {
    // Replaces the position InstantiateFX gave the smoke, so that it covers the middle of the
    // sticker; an ARObject that does not override GetVerticalMiddlePoint gives the zero vector.
    if (contentARObject) smoke->transform().localPosition = contentARObject->GetVerticalMiddlePoint();
    FaceMainCamera(*fx);
    fx->ShowFXWithOnComplete([self = engine::Weak<ARObjectLoader>(this)] {
      if (self) self->OnOutroFinished();
    });
  }
  PlayOneShot("REMOVE_STICKER");
}

// Empties the container before anything new enters it, then follows `next`. A template already
// registered is instantiated at once; otherwise the asset loader is asked for the bundle and
// LoadAsset runs from its callback. `next` stays set until LoadAsset.
void ARObjectLoader::OnOutroFinished() {
  RemoveAll();
  const BundleMetaRef waiting = next;
  if (!waiting) return;
  if (!waiting->objectTemplate.empty() && engine::Templates::Has(waiting->objectTemplate)) {
    LoadAsset(waiting);
    return;
  }
  if (auto* loader = gt::AssetLoader::Instance())
    loader->LoadBundleWithMeta(waiting, [self = engine::Weak<ARObjectLoader>(this)](const BundleMetaRef& loaded) {
      if (self) self->LoadAsset(loaded);
    });
}

void ARObjectLoader::LoadAsset(const BundleMetaRef& requested) {
  const BundleMetaRef meta = requested;  // `requested` may be `next` itself
  // From here nothing counts as on its way, which lets CheckAssetLoaded treat a repeated choice of
  // the placed record as already loaded. A content type that matches none of the three branches
  // below places nothing.
  next.reset();
  if (!meta) return;
  if (meta->contentType == static_cast<std::int32_t>(Content::ContentTypes::Interactive))
    InstantiateGame(meta);
  else if (meta->contentType == static_cast<std::int32_t>(Content::ContentTypes::Sticker))
    InstantiateSticker(meta);
  else if (meta->contentType == static_cast<std::int32_t>(Content::ContentTypes::DayOfShow))
    InstantiateDayOfShow(meta);
}

engine::GameObject* ARObjectLoader::InstantiateTemplate(const BundleMetaRef& meta) {
  engine::GameObject* instance = engine::Templates::Instantiate(meta->objectTemplate);
  if (instance == nullptr) return nullptr;
  if (container) {
    instance->transform().SetParent(&container->transform(), true);
    instance->transform().localPosition = container->transform().localPosition;
  }
  // Set only once the instance exists: after a failed instantiation the same record is not
  // mistaken for a placed one and can be chosen again.
  current = meta;
  return instance;
}

// Returns null for an empty or unregistered name, and callers go on without the effect. The
// instance hangs under the container, so RemoveAll clears it along with the content, and `current`
// is left alone because an effect is not content.
engine::GameObject* ARObjectLoader::InstantiateFX(const std::string& fxTemplate) {
  if (fxTemplate.empty() || !engine::Templates::Has(fxTemplate)) return nullptr;
  engine::GameObject* instance = engine::Templates::Instantiate(fxTemplate);
  if (instance == nullptr) return nullptr;
  instance->name = fxTemplate;
  if (container) {
    instance->transform().SetParent(&container->transform(), true);
    instance->transform().localPosition = container->transform().localPosition;
  }
  return instance;
}

// The pack is looked up only when the sticker has no sponsor image of its own. The current pack id
// serves as an index into the downloader's list: with three packs, ids 0 to 2 find an entry, while
// -1 or 3 leaves `pack` null.
void ARObjectLoader::ChooseSponsor(const BundleMeta& meta) {
  const gt::PackConfig* pack = nullptr;
  if (meta.containsSponsorImage) {
    engine::log::Info("=>ARObjectLoader::InstantiateSticker, sponsor image[" + meta.sponsor_image_url + "] title[" +
                      meta.sponsor_title + "] clickthrough[" + meta.sponsor_clickthrough_url + "]");
  } else {
    engine::log::Info("=>NO INDIVIDUAL STICKER SPONSOR LOGO");
    auto* downloader = engine::World::FindFirst<com::quenbury::glowtide::OnlineDownloader>(true);
    const int packId = gt::ApplicationData::Shared().currentPackId;
    // The pack list may have no entry at the current pack: no pack sponsor then.
    if (downloader != nullptr && packId >= 0 &&
        static_cast<std::size_t>(packId) < downloader->PackImagesToBeDownloaded.size())
      pack = downloader->PackImagesToBeDownloaded[static_cast<std::size_t>(packId)].get();
    engine::log::Info(pack == nullptr || !pack->containsSponsorImage ? "=>NO PACK SPONSOR LOGO EITHER"
                                                                      : "=>LOAD PACK SPONSOR LOGO");
  }
  // Called with a null `pack` too, so the holder hears of each sticker that reaches this point,
  // including one without a sponsor.
  if (SponsorParent* holder = SponsorParent::Find()) holder->ShowContentSponsor(meta, pack);
}

void ARObjectLoader::InstantiateSticker(const BundleMetaRef& meta) {
  engine::log::Info("=>ARObjectLoader::InstantiateSticker, state[" + meta->state + "] id[" + meta->id + "] type[" +
                    std::to_string(meta->type) + "] image[" + meta->imageUrl + "]");
  const bool collected = gt::ApplicationData::Shared().HasBeenCollected(meta->id);
  // Comes before the lock rule, so a locked sticker passes its sponsor on as well, although
  // nothing is placed.
  ChooseSponsor(*meta);
  const std::string& state = meta->state;
  const bool needsCollecting = state == gt::ApplicationData::LOCKED || state == gt::ApplicationData::BONUS ||
                               state == gt::ApplicationData::COLLECTABLE;
  // A hidden sticker is refused even when collected; a locked, bonus or collectable one passes
  // once its id is among the collected; other states pass directly. A refusal does not touch
  // `current`, so the sticker can be chosen again after it has been collected.
  if (state == gt::ApplicationData::HIDDEN || (needsCollecting && !collected)) {
    engine::log::Info("=>ARObjectLoader::InstantiateSticker, AR Content locked");
    return;
  }
  engine::GameObject* instance = InstantiateTemplate(meta);
  if (instance == nullptr) {
    engine::log::Error("=>ARObjectLoader::InstantiateSticker, no template[" + meta->objectTemplate + "]");
    return;
  }
  // Multiplies the scale instead of setting it, so the size built into the template still counts.
  instance->transform().localScale *= FloatUtils::GetValueIfNotZero(meta->scaleInit, 1.0f);
  if (auto* scaler = instance->GetComponent<ARObjectPinchScaler>()) {
    scaler->meta = meta;
    scaler->Init();
  }
  if (!meta->imageUrl.empty()) {
    // The handle is kept so that ResetLoader can stop the routine when another choice arrives.
    spriteRoutine_ = StartRoutine(LoadSpriteAndSound(meta, instance->GetComponent<gt::StickerAnimatorController>(),
                                    instance->GetComponent<engine::AudioSource>()),
                 "LoadSpriteAndSound");
    // The shadow is taken to be the first child of the sprite, itself the first child of the
    // instance; a template that orders its children differently would have another object switched
    // off here.
    if (!meta->hasDropShadow && instance->transform().childCount() > 0) {
      engine::Transform* first = instance->transform().GetChild(0);
      if (first->childCount() > 0) first->GetChild(0)->gameObject().SetActive(false);
    }
  }
  // `contentARObject` is what the intro below and the later outro act on. A template without an
  // ARObject is still placed, but gets neither.
  if (auto* object = instance->GetComponent<ARObject>()) {
    object->FaceCamera();
    object->PositionAtAnchor();
    contentARObject = object;
  }
  // A 2D sticker opens with the portal now and leaves the finished event to ShowSparksFX, after
  // its sparks; other stickers have no such sequence and report at once.
  if (Is2D(*meta)) {
    if (engine::GameObject* portal = InstantiateFX(stickerPortalTemplate)) {
      portal->transform().localScale = engine::Vec3(0.25f * meta->scaleInit);
      if (auto* fx = portal->GetComponent<fx::SimpleBoardFX>()) {
        fx->onComplete = nullptr;
        fx->PlayFX();
      }
    }
    sparksRoutine_ = StartRoutine(ShowSparksFX(meta), "ShowSparksFX");
    if (contentARObject) {
      contentARObject->ResetAnimation(meta);
      contentARObject->PlayIntro();
    }
  } else {
    DispatchOnContentLoadFinished();
  }
  TrackPlacement("AR Sticker Placement", "Sticker_" + meta->id);
}

void ARObjectLoader::InstantiateGame(const BundleMetaRef& meta) {
  engine::log::Info("=>ARObjectLoader::InstantiateGame, id[" + meta->id + "]");
  // If the template cannot be instantiated, there is no soundtrack, no finished event and no
  // placement report.
  if (!PlaceAtAnchor(meta)) return;
  if (stickerSoundtracks) stickerSoundtracks->PlayStickerSoundtrack(meta->id);
  DispatchOnContentLoadFinished();
  TrackPlacement("RU Devo Interaction", "RUDevo_" + meta->id);
}

// Day-of-show content carries its own effect sequence, which reports itself.
void ARObjectLoader::InstantiateDayOfShow(const BundleMetaRef& meta) {
  engine::log::Info("=>ARObjectLoader::InstantiateDayOfShow, id[" + meta->id + "]");
  if (PlaceAtAnchor(meta)) DispatchOnContentLoadFinished();
}

// True means that an instance stands in the container, even if it has no ARObject to turn and
// position.
bool ARObjectLoader::PlaceAtAnchor(const BundleMetaRef& meta) {
  engine::GameObject* instance = InstantiateTemplate(meta);
  if (instance == nullptr) return false;
  if (auto* object = instance->GetComponent<ARObject>()) {
    object->FaceCamera();
    object->PositionAtAnchor();
    contentARObject = object;
  }
  return true;
}

engine::Routine ARObjectLoader::LoadSpriteAndSound(
    BundleMetaRef meta, engine::Weak<gt::StickerAnimatorController> animator, engine::Weak<engine::AudioSource> audio) {
  std::string image = meta->imageUrl;
  std::string sound = meta->soundUrl;
  if (sound.empty()) {
    // Without a sound address of its own, the sticker uses the file beside its sheet:
    // pack/7/sprite_sheet.png gives pack/7/sound.wav. Searching from the end replaces the file
    // name and not a folder of the same name.
    sound = image;
    if (const auto at = sound.rfind(kSpriteSheetName); at != std::string::npos)
      sound.replace(at, kSpriteSheetName.size(), kSoundName);
  }
  // Reads wait for the next frame, like the two local requests they stand for.
  co_await engine::NextFrame{};
  // Created up front so that the animator gets a texture object, if an empty one, even when the
  // path is refused.
  engine::render::TextureRef texture = std::make_shared<engine::image::Texture>();
  if (IsReadableContentPath(image)) {
    *texture = ReadSpriteSheet(image);
  } else {
    engine::log::Error("=>ARObjectLoader::LoadSpriteAndSound, the sprite sheet[" + image +
                       "] lies outside the download cache and the data folder");
  }
  std::shared_ptr<engine::AudioClip> clip;
  if (IsReadableContentPath(sound)) {
    clip = engine::AudioClip::Load(sound);
    if (!clip) com::quenbury::glowtide::cache_paths::ForgetUnreadableStickerFile(sound, "sound");
  } else
    engine::log::Error("=>ARObjectLoader::LoadSpriteAndSound, the sound[" + sound +
                       "] lies outside the download cache and the data folder");
  // The sticker may have been destroyed during the wait, hence the test. The sheet and record go
  // in before the box is fitted, because the fit reads the sprite's position and scale.
  if (animator) {
    animator->SetTextureAndMeta(texture, meta);
    FitTouchTargetToFrame(animator->gameObject(), *meta);
  }
  if (audio && clip) {
    audio->clip = clip;
    audio->loop = true;
    // A sticker placed out of sight (behind the download prompt, or as the rail settles after its screen has
    // gone) shows once an anchor takes it: an inactive source refuses to play, so the loop waits for that.
    while (audio && !audio->IsActiveAndEnabled()) co_await engine::NextFrame{};
    // The loop also ends when the source has been destroyed, so the reference is tested once more.
    if (audio) audio->Play();
  }
}

// Times the arrival of a 2D sticker: the sparks object is made at once, played after 0.8 seconds,
// and the finished event follows 1 second later, so about 1.8 seconds after placement if the
// container is visible throughout. Time spent hidden is added in between. A missing sparks
// template costs only the effect; sounds and event still come.
engine::Routine ARObjectLoader::ShowSparksFX(BundleMetaRef meta) {
  engine::Weak<engine::GameObject> sparks = InstantiateFX(stickerSparksTemplate);
  if (sparks) sparks->transform().localScale = engine::Vec3(0.25f * meta->scaleInit);
  co_await engine::WaitForSeconds(0.8);
  // The sparks and their sound announce the sticker: placed out of sight (behind the download prompt, with
  // no floor found yet), it is announced once its container shows it.
  while (container && !container->activeInHierarchy()) co_await engine::NextFrame{};
  if (sparks)
    if (auto* fx = sparks->GetComponent<fx::SimpleBoardFX>()) {
      FaceMainCamera(*fx);
      fx->onComplete = nullptr;
      fx->PlayFX();
    }
  PlayOneShot("PLACE_STICKER");
  if (stickerSoundtracks) stickerSoundtracks->PlayStickerSoundtrack(meta->id);
  co_await engine::WaitForSeconds(1.0);
  DispatchOnContentLoadFinished();
}

// Stops work in progress, that is bundle loads, the soundtrack and both sticker routines, but
// leaves the placed content, `current` and `next` as they are. This lets Replace call it while the
// old sticker still has to play its outro.
void ARObjectLoader::ResetLoader() {
  // Looked for among the loaders alone: a first look over every component type cast each one.
  const auto loaders =
      engine::World::FindAllOf<gt::AssetLoader>(KelvaneKit::detail::Enrolled<gt::AssetLoader>::All(), true);
  if (!loaders.empty()) loaders.front()->StopAllLoads();
  if (stickerSoundtracks) stickerSoundtracks->StopStickerSoundtrack();
  StopRoutine(spriteRoutine_);
  StopRoutine(sparksRoutine_);
}

// Destroys what stands in the container and forgets it, including a placement not yet reported.
// `next` is deliberately left out of the reset: OnOutroFinished reads it right after this call.
void ARObjectLoader::RemoveAll() {
  if (container) {
    // A copy of the list, since destroying a child at once can change the parent's own list during
    // the loop.
    std::vector<engine::Transform*> children = container->transform().children();
    for (engine::Transform* child : children) engine::World::DestroyImmediate(&child->gameObject());
  }
  current.reset();
  contentARObject.reset();
  unseenPlacement_.reset();
  if (stickerSoundtracks) stickerSoundtracks->StopStickerSoundtrack();
}

// Without an anchor the container stays as it is, so content can be prepared before a floor is
// found and appears when OnAnchorChanged calls this.
void ARObjectLoader::Show() {
  if (container && isAnchored) container->SetActive(true);
  TrackUnseenPlacement();
}

// Content made ready out of view (the games menu's first game, announced as the menu opens, or a sticker
// selected as its download ends) is placed by nobody until it shows; removed unseen, it is never reported.
void ARObjectLoader::TrackPlacement(const std::string& page, const std::string& contentName) {
  unseenPlacement_.emplace(page, contentName);
  TrackUnseenPlacement();
}

void ARObjectLoader::TrackUnseenPlacement() {
  // On the way to a clearing state the container can still be active although its content is about
  // to be removed, so visibility alone is not enough to report.
  const bool leaving = IsClearingState(utils::StateMachine::Headed());
  if (!unseenPlacement_ || !container || !container->activeInHierarchy() || leaving) return;
  // The entry is taken out before it is reported, so a later Show cannot report the same placement
  // twice; with no tracker instance it is dropped.
  const auto [page, contentName] = *std::exchange(unseenPlacement_, std::nullopt);
  if (auto* tracker = gt::Zizedarurer::Instance()) tracker->Track(page, {{"contentName", contentName}});
}

// Stops the work and hides the container without destroying anything in it; both handlers below
// follow it with RemoveAll.
void ARObjectLoader::Hide() {
  ResetLoader();
  if (container) container->SetActive(false);
}

void ARObjectLoader::OnStateChange(State state) {
  if (IsClearingState(state)) {
    Hide();
    RemoveAll();
  } else {
    Show();
  }
}

void ARObjectLoader::OnAnchorChanged(engine::GameObject* anchor) {
  // Set before Show, which reads it. Losing the anchor removes the content and clears `current`,
  // so a returning anchor shows the container again but does not itself bring the old content
  // back.
  isAnchored = anchor != nullptr;
  if (isAnchored) {
    Show();
    return;
  }
  Hide();
  RemoveAll();
}

void ARObjectLoader::DispatchOnContentLoadStarted() {
  if (OnContentLoadStarted.HasListeners()) OnContentLoadStarted.Raise();
}

void ARObjectLoader::DispatchOnContentLoadFinished() {
  if (OnContentLoadFinished.HasListeners()) OnContentLoadFinished.Raise();
}

}  // namespace com::kelvane::ar
