/*
 * Hangs side services on the game's event hubs, so that the play code need not know of them.
 * Sounds, the sponsor logo and the analytics subscribe while their component is enabled and drop
 * the same pairs when it is disabled. The logo and the banner each start a picture download in
 * Start through one shared routine, whose callback puts the result on screen or logs the error. A
 * tap on the logo runs the other way: it reports the tap, clears the pitch, calls the app's
 * sponsor screen and switches the game off. Debug keys raise the events that play itself uses.
 */
#include "games/football/football_extras.hpp"

#include <exception>
#include <functional>
#include <string>

#include "bridge/zizedarurer.hpp"
#include "engine/http.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "framework/image_loader.hpp"
#include "games/football/football_common.hpp"
#include "scenes/scene_names.hpp"
#include "screens/sponsor_logos.hpp"

namespace FootballGame {

using Events = FootballEvents<>;
using com::kelvane::glowtide::Zizedarurer;
namespace names = com::kelvane::glowtide::scene_names;

namespace {
constexpr std::string_view kGame = "RUDevo_evergreen_football";
// The round number is appended with no separator: round 2 is reported as
// "RUDevo_evergreen_football_round2".
constexpr std::string_view kRound = "RUDevo_evergreen_football_round";

// With no tracker instance the event is dropped silently; the analytics handlers still write their
// log line.
void Track(const std::string& page, const Zizedarurer::Parameters& parameters) {
  if (auto* tracker = Zizedarurer::Instance()) tracker->Track(page, parameters);
}

// Fetches the sponsor picture; `done` gets it, or none with the request's error text.
using PictureDone = std::function<void(const engine::image::Texture*, const std::string& error)>;
// Both parameters are taken by value because the coroutine outlives the call that starts it:
// references to the caller's temporaries would dangle after the first wait. `done` runs once,
// after the request has finished, whether or not there is a picture.
engine::Routine FetchPicture(std::string url, PictureDone done) {
  engine::http::Options options;
  options.idle_timeout_seconds = 20;
  const engine::http::RequestPtr request = engine::http::GetTexture(std::move(url), options);
  engine::WaitUntil finished([request] { return request->IsDone(); });
  co_await finished;
  const engine::image::Texture* picture = com::kelvane::utils::WebPicture(*request);
  // A request can succeed and still hold no usable picture; it then has no failure of its own to
  // report, so a text is supplied here. In the other cases the request's own error text is passed
  // on.
  done(picture, picture == nullptr && request->Succeeded() ? std::string("the answer is no picture") : request->Error());
}
}  // namespace

// The result is written back into the caller's field, so the stored setting is read only while
// that field is empty; a later change of the setting does not reach a component that already has
// its address.
std::string SponsorImageAddress(std::string& downloadLink) {
  if (downloadLink.empty()) downloadLink = "https:" + engine::prefs::GetString(sponsor_keys::kImage);
  return downloadLink;
}

// ---- AudioManager ----

void AudioManager::OnEnable() {
  audioSource = gameObject().GetComponent<engine::AudioSource>();
  // Each entry points at the component's clip field, not at the clip it holds now, so a clip
  // assigned after enabling is the one played. The count-down clip serves two events.
  const std::pair<Hub<>*, std::shared_ptr<engine::AudioClip>*> sounds[] = {
      {&Events::crowdChearAudio, &crowdCheer},     {&Events::kickBallAudio, &kickMediumPower},
      {&Events::startCountDown, &countDown},       {&Events::gameOverAudio, &gameOver},
      {&Events::targetShotAudio, &hitTarget},      {&Events::simpleShotAudio, &hitGoalPost},
      {&Events::totalScoreAudio, &highScoreCheer}, {&Events::whistleScoreAudio, &countDown}};
  int n = 0;
  for (const auto& [hub, clip] : sounds)
    listening_.Add(*hub, *this, "PlaySound" + std::to_string(n++), [this, clip] { PlaySound(*clip); });
}

// Without this, enabling the component again would add a second set of pairs and each sound would
// play twice per event.
void AudioManager::OnDisable() { listening_.RemoveAll(); }

void AudioManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!audioSource) return;
  // The call comes from inside a hub's raise, which catches nothing: an exception let through here
  // would keep the event's remaining listeners from hearing it.
  try {
    audioSource->PlayOneShot(clip);
  } catch (const std::exception&) {
    engine::log::Warning("Audio Source Exception");
  }
}

// ---- SponsorManager ----

void SponsorManager::OnEnable() {
  listening_.Add(FootballEvents<int>::updateState, *this, "UpdateUI", [this](int s) { UpdateUI(s); });
}

void SponsorManager::OnDisable() { listening_.RemoveAll(); }

void SponsorManager::Start() {
  StartRoutine(FetchPicture(SponsorImageAddress(downloadLink),
                            [this](const engine::image::Texture* picture, const std::string& error) {
                              if (picture == nullptr) {
                                // The flag outlasts this callback: UpdateUI reads it at each later
                                // state change and so keeps the logo hidden.
                                isTextured = false;
                                if (parentLogo) parentLogo->SetActive(false);
                                engine::log::Error(error);
                                return;
                              }
                              // The logo is not shown here. It appears at the next state change,
                              // when UpdateUI applies the flag.
                              isTextured = true;
                              engine::log::Info("Logo downloaded");
                              auto sprite = std::make_shared<engine::ui::Sprite>();
                              sprite->name = "SponsorLogo";
                              // The sprite gets its own copy, so it does not depend on the picture
                              // the callback was lent.
                              sprite->texture = std::make_shared<const engine::image::Texture>(*picture);
                              sprite->width = picture->width;
                              sprite->height = picture->height;
                              if (logoImage) logoImage->sprite = sprite;
                            }),
               "LoadLogo");
}

// The state's value does not matter; its change is just the moment to bring the logo in line with
// the download's result.
void SponsorManager::UpdateUI(int /*state*/) {
  if (parentLogo) parentLogo->SetActive(isTextured);
}

// Looks for the ball and the aim point under their template names plus "(Clone)", inactive ones
// included, and destroys at most one object per name in a call. Finding neither is normal and only
// logged.
void SponsorManager::RemoveFootball() {
  const std::string found[] = {std::string(names::kFootballBallTemplate) + "(Clone)",
                               std::string(names::kFootballDirectionPointTemplate) + "(Clone)"};
  for (const std::string& name : found) {
    if (engine::GameObject* go = engine::World::FindIncludingInactive(name)) {
      engine::World::Destroy(go);
      engine::log::Info("RemoveFootball: removed " + name);
    } else {
      engine::log::Info("RemoveFootball: " + name + " not found");
    }
  }
}

// All checks come before the first side effect, so a tap that cannot be completed changes nothing
// and is not tracked.
void SponsorManager::GotToSponsorLink() {
  const std::string url = engine::prefs::GetString(sponsor_keys::kUrl);
  if (url.empty()) {
    engine::log::Info("=>NO CLICKTHROUGH URL FOR FOOTBALL GAME - IGNORE");
    return;
  }
  engine::log::Info("=>CLICKTHROUGH URL FOR FOOTBALL GAME [" + url + "]");
  // Without the app's sponsor screen or the game's root the tap would remove the balls and then fail
  // half-way: it does nothing instead.
  SponsorParent* parent = SponsorParent::Find();
  com::kelvane::glowtide::SponsoredLogoUI* logo = parent != nullptr ? parent->sponsoredLogoUI.get() : nullptr;
  // Found by name, so gameRootName has to equal the placed object's full name, "(Clone)" included.
  engine::GameObject* root = engine::World::Find(gameRootName);
  if (logo == nullptr || root == nullptr) {
    engine::log::Error(std::string("=>FOOTBALL SPONSOR TAP: no ") +
                       (logo == nullptr ? "sponsor screen" : "game root") + ", the tap does nothing");
    return;
  }
  // Set before GameSponsorClick is called below, so that the logo already holds this game's link
  // by then.
  logo->sponsorClickthroughURL = url;
  // The stored id is "evergreen_<game>"; a shorter one leaves no game name rather than failing.
  const std::string game = engine::prefs::GetString(sponsor_keys::kSelectedGame);
  // "evergreen_" is 10 characters long, so "evergreen_football" gives "football" and, with the
  // title "Cup", the content name "football_Cup".
  const std::string prefix = game.size() >= 10 ? game.substr(10) : std::string();
  Track(Zizedarurer::AD_SPONSOR_LOGO_TAPPED,
        {{"contentName", prefix + "_" + engine::prefs::GetString(sponsor_keys::kTitle)}});
  RemoveFootball();
  logo->GameSponsorClick();
  // Last, because BuildGame puts this manager on that same root: the step switches off the object
  // whose method is still running.
  root->SetActive(false);
}

// ---- BannerManager ----

void BannerManager::Start() {
  // A failed download leaves the banner with the material it was built with; unlike the logo, it
  // is not hidden.
  StartRoutine(FetchPicture(SponsorImageAddress(downloadLink),
                            [this](const engine::image::Texture* picture, const std::string& error) {
                              if (picture == nullptr) {
                                engine::log::Error(error);
                                return;
                              }
                              engine::log::Info("Logo downloaded");
                              if (meshRenderer)
                                meshRenderer->material().mainTexture =
                                    std::make_shared<engine::image::Texture>(*picture);
                            }),
               "LoadBanner");
}

// ---- FootballAnalytics ----

void FootballAnalytics::OnEnable() {
  listening_.Add(Events::gameStartedFirstTime, *this, "GameStartedFirstTime",
                 [this] { GameStartedFirstTime(); });
  listening_.Add(Events::gameReplayed, *this, "GameReplayed", [this] { GameReplayed(); });
  listening_.Add(Events::gameInstructionsToggling, *this, "GameInstructionsToggling",
                 [this] { GameInstructionsToggling(); });
  listening_.Add(FootballEvents<int>::gameRoundStarded, *this, "GameRoundStarted",
                 [this](int round) { GameRoundStarted(round); });
  // Score first, then round, whereas gameExited below carries the round before the score. All are
  // ints, so the compiler would not notice a swap.
  listening_.Add(FootballEvents<int>::gameRoundCompleted, *this, "GameRoundCompleted",
                 [this](int score, int round) { GameRoundCompleted(score, round); });
  listening_.Add(FootballEvents<std::string, int>::gameExited, *this, "GameExited",
                 [this](std::string reason, int round, int score) { GameExited(reason, round, score); });
}

void FootballAnalytics::OnDisable() { listening_.RemoveAll(); }

void FootballAnalytics::GameStartedFirstTime() {
  Track(Zizedarurer::AR_BEAT_INTERACTION, {{"contentName", std::string(kGame)}});
  engine::log::Info("F_Analytics: GameStartedFirstTime");
}

void FootballAnalytics::GameRoundStarted(int roundNumber) {
  Track(Zizedarurer::AR_BEAT_ROUND_STARTED,
        {{"contentName", std::string(kRound) + std::to_string(roundNumber)}});
  engine::log::Info("F_Analytics: GameRoundStarted " + std::to_string(roundNumber));
}

void FootballAnalytics::GameRoundCompleted(int finalScore, int roundNumber) {
  Track(Zizedarurer::AR_BEAT_ROUND_COMPLETED,
        {{"contentName", std::string(kRound) + std::to_string(roundNumber)},
         {"score", std::to_string(finalScore)}});
  engine::log::Info("F_Analytics: GameRoundCompleted " + std::to_string(roundNumber) + ", score " +
                    std::to_string(finalScore));
}

void FootballAnalytics::GameExited(const std::string& reasonString, int roundNumber, int finalScore) {
  // The reason becomes part of the content name, while round and score travel as separate
  // parameters: reason "back" in round 2 gives "RUDevo_evergreen_football_back".
  Track(Zizedarurer::AR_BEAT_GAME_ENDED, {{"contentName", std::string(kGame) + "_" + reasonString},
                                          {"round", std::string(kRound) + std::to_string(roundNumber)},
                                          {"score", std::to_string(finalScore)}});
  engine::log::Info("F_Analytics: GameExited " + reasonString + " " + std::to_string(roundNumber) + " " +
                    std::to_string(finalScore));
}

void FootballAnalytics::GameReplayed() {
  Track(Zizedarurer::AR_BEAT_GAME_REPLAYED, {{"contentName", std::string(kGame)}});
  engine::log::Info("F_Analytics: GameReplayed");
}

void FootballAnalytics::GameInstructionsToggling() {
  Track(Zizedarurer::AR_BEAT_INSTRUCTION_TOGGLE, {{"contentName", std::string(kGame)}});
  engine::log::Info("F_Analytics: GameInstructionsToggling ");
}

// ---- DebugTool ----

void DebugTool::OnEnable() {
  if (editorCam) editorCam->SetActive(false);
  if (mobileCam) mobileCam->SetActive(true);
}

void DebugTool::Update() {
  using engine::input::KeyCode;
  // Raises the same event as a real state change, so every listener reacts, the sponsor logo
  // included.
  const auto state = [](State s) { FootballEvents<int>::UpdateState(static_cast<int>(s)); };
  // Several keys pressed in one frame are all handled, one after another.
  for (KeyCode key : engine::input::KeysDownThisFrame()) {
    switch (key) {
      case KeyCode::Alpha0:
        state(State::setPoint);
        break;
      case KeyCode::Alpha1:
        state(State::balling);
        break;
      case KeyCode::Alpha2:
        state(State::gameOver);
        break;
      case KeyCode::Alpha4:
        state(State::totalScore);
        break;
      case KeyCode::Alpha5:
        state(State::tutorial);
        break;
      case KeyCode::P:
        // Raises the kick force directly, without the power slider.
        FootballEvents<float>::BallForceAction(400.0f);
        break;
      case KeyCode::C:
        Events::CalculateScore();
        break;
      case KeyCode::D:
        Common::TakeDamage();
        break;
      default:
        break;
    }
  }
}

}  // namespace FootballGame
