/*
 * Runs the effects that placed content carries: a pool of thrown basketballs, two video sequences
 * with particles, and an end step called from outside. The two video effects each register in a
 * static Instance in Start, report their content name, hook prepareCompleted and then prepare the
 * clip; the prepared callback sets videoReady, which lets Update act. Their loop point callback
 * closes the sequence, one by unlocking the sticker, the other by requesting the day-of-show end
 * state. Each singleton reached through the helpers may be absent, in which case that step is
 * skipped and the rest carries on.
 */
#include "effects/dos_sequences.hpp"

#include "bridge/zizedarurer.hpp"
#include "content/data_manager.hpp"
#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/state/state_machine.hpp"
#include "games/basketball/ar_basketball.hpp"

namespace com::kelvane::glowtide {

namespace {
namespace names = dos_sequence_names;

void Report(std::string_view contentName) {
  if (auto* tracker = Zizedarurer::Instance())
    tracker->Track(std::string(names::kInteractionPage), {{"contentName", std::string(contentName)}});
}

void Unlock(std::string_view id) {
  if (auto* dm = DataManager::Instance()) dm->UnlockContentId(std::string(id));
}

void RequestState(utils::State state) {
  if (auto* machine = utils::StateMachine::Instance()) machine->ChangeState(state);
}

engine::Camera* MainCamera() {
  auto* app = utils::ApplicationController::Instance();
  return app != nullptr ? app->cameraMain() : nullptr;
}

// Null when the clip singleton is absent; the callers assign the result to the player as it is.
std::shared_ptr<engine::media::VideoClip> Clip(std::string_view id) {
  auto* clips = AppVideoClips::Instance();
  return clips != nullptr ? clips->GetVideoClip(std::string(id)) : nullptr;
}

// A newcomer takes over from the registered effect: content placed again meets its predecessor still
// registered until the end of the frame, and leaving the newcomer idle would end the sequence unplayed.
template <typename Effect>
void TakeOver(engine::Weak<Effect>& registered, Effect* self, std::string_view warning) {
  // The old effect is only queued for destruction here, so its OnDestroy can run after the
  // newcomer is registered below.
  if (registered && registered.get() != self) {
    engine::World::Destroy(&registered->gameObject());
    engine::log::Warning(warning);
  }
  registered = self;
}

// Clears the slot only if it still holds the caller. Without the comparison, a replaced effect's
// late OnDestroy would wipe out the registration of its successor.
template <typename Effect>
void Unregister(engine::Weak<Effect>& registered, Effect* self) {
  if (registered.get() == self) registered.reset();
}
}  // namespace

std::shared_ptr<engine::media::VideoClip> AppVideoClips::GetVideoClip(const std::string& id) const {
  return id == names::kBadgeVideoId ? slimeBadgeVideo : evergreenSlimeVideo;
}

// Slime badge.
void BadgeSlimeEffect::Start() {
  TakeOver(Instance, this, "BadgeSlimeEffect already in scene");
  Report(names::kBadgeContent);
  engine::media::VideoPlayer* video = videoPlayer.get();
  // Without a player nothing gets prepared, so OnPrepared never runs and the particles, sound and
  // unlock are all left out.
  if (video == nullptr) return;
  video->renderMode = engine::media::VideoRenderMode::CameraNearPlane;
  video->targetCamera = MainCamera();
  video->clip = Clip(names::kBadgeVideoId);
  // Connected before Prepare, so that a completion raised at once is not missed.
  prepared_ = video->prepareCompleted.Connect(Life(), [this](engine::media::VideoPlayer&) { OnPrepared(); });
  video->Prepare();
}

void BadgeSlimeEffect::OnPrepared() {
  prepared_.Reset();
  videoReady = true;
  if (auto* video = videoPlayer.get())
    loopPoint_ = video->loopPointReached.Connect(Life(), [this](engine::media::VideoPlayer&) { OnLoopPoint(); });
  // Starting the particles here starts the clock that Update reads: the sound and video offsets
  // count from the moment the video is prepared, not from Start.
  if (auto* p = particles.get()) p->Play();
}

void BadgeSlimeEffect::Update() {
  engine::render::ParticleSystem* p = particles.get();
  if (p == nullptr) return;
  if (!audioStarted && p->time() >= audioStartTimeSecs) {
    audioStarted = true;
    if (auto* audio = audioSource.get()) audio->Play();
  }
  // videoReady doubles as a one-shot latch: cleared after Play, it keeps later frames from calling
  // Play again.
  if (videoReady && p->time() >= kVideoStartSecs) {
    if (auto* video = videoPlayer.get()) video->Play();
    videoReady = false;
  }
}

void BadgeSlimeEffect::OnLoopPoint() {
  // Dropped on the first pass, so a looping video unlocks the sticker once and not on each round.
  loopPoint_.Reset();
  // Played out, a video holds its last frame over the whole view: stopped, it gives the camera back to the
  // popups and screens that follow. One authored to loop plays on.
  if (auto* video = videoPlayer.get(); video != nullptr && !video->isLooping) video->Stop();
  Unlock(names::kSlimeSticker);
}

void BadgeSlimeEffect::OnDestroy() {
  prepared_.Reset();
  loopPoint_.Reset();
  Unregister(Instance, this);
}

// Sequence end.
void BlobMethods::EndSequence() {
  RequestState(utils::State::DayOfShowEnd);
  Unlock(names::kSlimeSticker);
}

}  // namespace com::kelvane::glowtide

namespace gt = com::kelvane::glowtide;

// Basketball shower.
void BasketballStickerUnlock::Start() {
  // The pool is filled up front and its balls are thrown in turn, so a long shower makes no new
  // objects. A template that yields no ARBasketball ends the filling at the first try, as further
  // copies would fail alike; the pool then holds fewer than ballCount balls, or none.
  gt::Report(gt::dos_sequence_names::kShowerContent);
  for (int i = 0; i < ballCount; ++i) {
    engine::GameObject* copy = engine::Templates::Instantiate(ballTemplateName, &gameObject());
    auto* ball = copy != nullptr ? copy->GetComponent<gt::ARBasketball>() : nullptr;
    if (ball == nullptr) {
      engine::log::Error("BasketballStickerUnlock: the ball template [" + ballTemplateName + "] makes no basketball");
      if (copy != nullptr) engine::World::DestroyImmediate(copy);
      break;
    }
    copy->SetActive(false);
    _balls.emplace_back(ball);
  }
  keepShooting = true;
  // The routine's first throw comes before its first wait, so the pool has to be complete by now.
  _shoot = StartRoutine(ShootBalls(), "ShootBalls");
  if (ballTemplate) ballTemplate->SetActive(false);
}

// keepShooting is tested only before a wait, so clearing it during a wait still lets one last ball
// go.
engine::Routine BasketballStickerUnlock::ShootBalls() {
  ShootBall();
  while (keepShooting) {
    co_await engine::WaitForSeconds(shootInterval);
    ShootBall();
  }
}

// Throws the next ball of the pool in round-robin order: with three balls the indices run 0, 1, 2,
// 0. A ball whose turn comes again is taken from wherever it is and relaunched.
void BasketballStickerUnlock::ShootBall() {
  if (_balls.empty()) return;
  // _currentBall is a public field, so a value outside the pool is brought back to 0 before it is
  // used as an index.
  if (_currentBall < 0 || _currentBall >= static_cast<int>(_balls.size())) _currentBall = 0;
  gt::ARBasketball* ball = _balls[static_cast<std::size_t>(_currentBall)].get();
  _currentBall = (_currentBall + 1) % static_cast<int>(_balls.size());
  // A ball destroyed by other code is skipped, its place in the turn kept.
  if (ball == nullptr) return;
  engine::Transform& self = transform();
  const float r1 = engine::random::Range(-0.9f, 0.9f);
  const float r2 = engine::random::Range(-0.5f, 0.5f);
  engine::Transform& b = ball->transform();
  // The start point is scattered in the object's own right-up plane, up to 0.9 to either side and
  // 0.5 up or down.
  b.SetPosition(self.position() + r1 * self.right() + r2 * self.up());
  ball->gameObject().SetActive(true);
  b.SetRotation(engine::random::rotationUniform());
  const float f = engine::random::Range(minForce, maxForce);
  // One random force scales both parts, so the throwing angle stays the same and only the strength
  // varies. A force of 4 gives 2 along world up and 5 against the object's forward.
  const engine::Vec3 velocity = 0.5f * f * engine::Vec3(0, 1, 0) - 1.25f * f * self.forward();
  ball->Launch(velocity);
  b.SetParent(&self, true);
}

// Slime shooter.
engine::Transform* SlimeShooter::VideoPlane() const {
  return videoPlayer ? &videoPlayer->transform() : nullptr;
}

void SlimeShooter::Start() {
  gt::TakeOver(Instance, this, "SlimeShooter already in scene");
  gt::Report(gt::dos_sequence_names::kShooterContent);
  if (engine::Transform* plane = VideoPlane()) {
    // The authored position is kept before the plane is moved away, because Update puts the plane
    // back from this field.
    videoPlanePosition = plane->localPosition;
    plane->localPosition = kPreparingPosition;
  }
  engine::media::VideoPlayer* video = videoPlayer.get();
  if (video == nullptr) return;
  video->clip = gt::Clip(gt::dos_sequence_names::kEvergreenVideoId);
  prepared_ = video->prepareCompleted.Connect(Life(), [this](engine::media::VideoPlayer&) { OnPrepared(); });
  video->Prepare();
}

void SlimeShooter::OnPrepared() {
  prepared_.Reset();
  videoReady = true;
  if (auto* video = videoPlayer.get()) {
    // Both hooks are made before Play, so the start event that sets off the fans cannot slip past.
    started_ = video->started.Connect(Life(), [this](engine::media::VideoPlayer&) { OnStarted(); });
    loopPoint_ = video->loopPointReached.Connect(Life(), [this](engine::media::VideoPlayer&) { OnLoopPoint(); });
    video->Play();
  }
  if (auto* audio = audioSource.get()) audio->Play();
}

// The fans wait for the player's started event rather than the Play call, which keeps them in step
// with the picture.
void SlimeShooter::OnStarted() {
  started_.Reset();
  for (const auto& fan : particleSystems)
    if (fan) fan->Play();
}

void SlimeShooter::Update() {
  // Until the video is prepared the plane has to stay at kPreparingPosition. Afterwards videoReady
  // stays set, so the plane is put back and the particles are turned to the camera in every frame.
  if (!videoReady) return;
  if (engine::Transform* plane = VideoPlane()) plane->localPosition = videoPlanePosition;
  if (auto* p = particles.get())
    if (engine::Camera* camera = gt::MainCamera()) p->transform().LookAt(camera->transform().position());
}

void SlimeShooter::OnLoopPoint() {
  loopPoint_.Reset();
  started_.Reset();
  for (const auto& fan : particleSystems)
    if (fan) fan->Stop();
  gt::RequestState(com::kelvane::utils::State::DayOfShowEnd);
}

// The connections go first, so no player callback reaches this object during teardown. The player,
// particles and hemisphere are destroyed explicitly through their own objects.
void SlimeShooter::OnDestroy() {
  prepared_.Reset();
  started_.Reset();
  loopPoint_.Reset();
  if (videoPlayer) engine::World::Destroy(&videoPlayer->gameObject());
  if (particles) engine::World::Destroy(&particles->gameObject());
  if (hemisphere) engine::World::Destroy(hemisphere.get());
  gt::Unregister(Instance, this);
}
