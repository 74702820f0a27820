#pragma once
// The day-of-show effect sequences carried by content placed at the anchor: the basketball shower, the slime
// badge video, the slime shooter video with its particle fans, the animation-event receiver that ends a
// sequence, and the singleton holding the two effect videos.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/media/video_player.hpp"
#include "engine/object.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/routine.hpp"
#include "framework/kit/singleton.hpp"

namespace com::kelvane::glowtide {
class ARBasketball;

namespace dos_sequence_names {
inline constexpr std::string_view kBadgeVideoId = "BADGESLIME";
inline constexpr std::string_view kEvergreenVideoId = "EGSLIME";
inline constexpr std::string_view kSlimeSticker = "slimesticker";
inline constexpr std::string_view kInteractionPage = "RU Devo Interaction";
inline constexpr std::string_view kShowerContent = "RUDevo_bballunlockdos";
inline constexpr std::string_view kBadgeContent = "RUDevo_slimeunlockdos";
inline constexpr std::string_view kShooterContent = "RUDevo_dos_slime";
}  // namespace dos_sequence_names

// The two effect videos, authored with the managers.
class AppVideoClips : public KelvaneKit::Singleton<AppVideoClips> {
 public:
  std::shared_ptr<engine::media::VideoClip> evergreenSlimeVideo;
  std::shared_ptr<engine::media::VideoClip> slimeBadgeVideo;

  // The badge video for "BADGESLIME", the evergreen one for any other id.
  std::shared_ptr<engine::media::VideoClip> GetVideoClip(const std::string& id) const;
};

// Slime badge: the video on the main camera, particles and a sound; at the video's end the video stops (the
// camera shows again) and the slime sticker unlocks.
// The slime effects begin in their first frame, once their template has set their parts.
class BadgeSlimeEffect : public engine::Component {
 public:
  engine::Weak<engine::GameObject> plane;
  engine::Weak<engine::media::VideoPlayer> videoPlayer;
  engine::Weak<engine::render::ParticleSystem> particles;
  engine::Weak<engine::AudioSource> audioSource;
  float sinVal = 0;
  float sinInc = 0;
  float audioStartTimeSecs = 0.5f;
  bool audioStarted = false;
  static inline engine::Weak<BadgeSlimeEffect> Instance;
  bool videoReady = false;

  static constexpr float kVideoStartSecs = 3.0f;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnPrepared();
  void OnLoopPoint();

  engine::Connection prepared_;
  engine::Connection loopPoint_;
};

// Slime sequence end, called by an animation event of the content.
class BlobMethods : public engine::Component {
 public:
  void EndSequence();
};

}  // namespace com::kelvane::glowtide

// Basketball shower: balls from around the object, one at once and then one every `shootInterval`.
class BasketballStickerUnlock : public engine::Component {
 public:
  float minForce = 0.5f;
  float maxForce = 8.5f;
  float shootInterval = 0.5f;
  bool keepShooting = false;
  engine::Weak<engine::GameObject> ballTemplate;
  // The registered template the pool's copies are made from (the authored ball above is one of them).
  std::string ballTemplateName;
  int ballCount = 0;
  int _currentBall = 0;
  std::vector<engine::Weak<com::kelvane::glowtide::ARBasketball>> _balls;
  engine::RoutineHandle _shoot;

  void ShootBall();
  engine::Routine ShootBalls();

 protected:
  void Start() override;
};

// Slime shooter: the video on a plane with particle fans; the sequence ends in the day-of-show end state.
class SlimeShooter : public engine::Component {
 public:
  engine::Weak<engine::GameObject> hemisphere;
  engine::Weak<engine::media::VideoPlayer> videoPlayer;
  engine::Weak<engine::render::ParticleSystem> particles;
  std::vector<engine::Weak<engine::render::ParticleSystem>> particleSystems;
  engine::Weak<engine::AudioSource> audioSource;
  float sinVal = 0;
  float sinInc = 0;
  static inline engine::Weak<SlimeShooter> Instance;
  bool videoReady = false;
  engine::Vec3 videoPlanePosition{0.0f};

  // Out of sight while the video prepares.
  static constexpr engine::Vec3 kPreparingPosition{0.0f, 0.0f, -8.0f};

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Transform* VideoPlane() const;
  void OnPrepared();
  void OnStarted();
  void OnLoopPoint();

  engine::Connection prepared_;
  engine::Connection started_;
  engine::Connection loopPoint_;
};
