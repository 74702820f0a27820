#pragma once
// Puts the selected content at the anchor: removes the current content (a 2D sticker fades behind a smoke),
// instantiates the new one's template in the container and, for a sticker, applies the lock rule, picks
// the sponsor logo, plays the sprite sheet and sound from the download cache with the portal and sparks
// effects and the soundtrack, and reports the placement.
#include <optional>
#include <string>
#include <utility>

#include "ar/ar_object.hpp"
#include "ar/sticker_animator_controller.hpp"
#include "ar/sticker_soundtracks.hpp"
#include "content/bundle_meta.hpp"
#include "engine/audio.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/state/application_states.hpp"

namespace com::kelvane::ar {

class ARObjectLoader : public engine::Component {
 public:
  using State = com::kelvane::glowtide::ApplicationStates::State;
  using BundleMetaRef = com::kelvane::glowtide::BundleMetaRef;
  using ContentLoadStarted = engine::Event<>;
  using ContentLoadFinished = engine::Event<>;

  engine::Weak<StickerSoundtracks> stickerSoundtracks;
  std::string stickerPortalTemplate;
  std::string stickerSmokeTemplate;
  std::string stickerSparksTemplate;
  engine::Weak<engine::GameObject> container;
  bool pauseLoading = false;
  engine::Weak<ARObject> contentARObject;
  BundleMetaRef current;
  BundleMetaRef next;
  // The video recorder's driver joins with the video capture; none until then.
  engine::Weak<engine::Component> videoRecorder;
  bool isAnchored = false;
  static ContentLoadStarted OnContentLoadStarted;
  static ContentLoadFinished OnContentLoadFinished;

  void CheckAssetLoaded(const BundleMetaRef& meta);
  void LoadAsset(const BundleMetaRef& requested);
  void InstantiateSticker(const BundleMetaRef& meta);
  void InstantiateGame(const BundleMetaRef& meta);
  void InstantiateDayOfShow(const BundleMetaRef& meta);
  engine::GameObject* InstantiateTemplate(const BundleMetaRef& meta);
  engine::GameObject* InstantiateFX(const std::string& fxTemplate);
  void PlayOutro(const BundleMetaRef& meta);
  void OnOutroFinished();
  void ResetLoader();
  void RemoveAll();
  void Show();
  void Hide();
  void OnStateChange(State state);
  void OnAnchorChanged(engine::GameObject* anchor);
  void DispatchOnContentLoadStarted();
  void DispatchOnContentLoadFinished();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine CheckAssetLoadedOrPause(BundleMetaRef meta);
  // Instantiates a game or day-of-show content at the anchor, turned to the camera.
  bool PlaceAtAnchor(const BundleMetaRef& meta);
  void Replace(const BundleMetaRef& meta);
  engine::Routine LoadSpriteAndSound(BundleMetaRef meta, engine::Weak<com::kelvane::glowtide::StickerAnimatorController> animator,
                                     engine::Weak<engine::AudioSource> audio);
  engine::Routine ShowSparksFX(BundleMetaRef meta);
  // The sponsor logo a sticker shows: its own, else its pack's (when the pack has one).
  void ChooseSponsor(const com::kelvane::glowtide::BundleMeta& meta);
  // Reports a placement once the user can see it: at once where the container shows, else when it next
  // shows with the content still in it.
  void TrackPlacement(const std::string& page, const std::string& contentName);
  void TrackUnseenPlacement();

  // The placement made into the hidden container and not reported yet: page and content name.
  std::optional<std::pair<std::string, std::string>> unseenPlacement_;

  engine::RoutineHandle spriteRoutine_;
  engine::RoutineHandle sparksRoutine_;
  engine::Connection stateConnection_;
  engine::Connection anchorConnection_;
  engine::Connection itemSelectedConnection_;
  engine::Connection firstPreloadedConnection_;
  engine::Connection gameSelectedConnection_;
};

// A sticker file the loader may read: one inside the download cache or the read-only data folder.
bool IsReadableContentPath(const std::string& path);

}  // namespace com::kelvane::ar
