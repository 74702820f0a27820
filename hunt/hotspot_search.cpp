/*
 * Runs the search for a hidden spot on a clue's picture: a tap inside the clue's polygon wins the
 * reward still on offer, and a tap elsewhere on the picture lowers it. The state HTHFindTheClue
 * opens the search through Show, which picks one of four layouts, and another state closes it
 * through Hide. Update hands a press to TestTap, which maps the polygon onto the screen and goes
 * on to OnHit or OnMiss. A hit stores the points first and opens the popup after a pause. The clue
 * is kept as three indices that CheckForValidClueQRCode sets, so a code must have matched before
 * the search opens.
 */
#include "hunt/hotspot_search.hpp"

#include <cmath>
#include <limits>

#include "bridge/zizedarurer.hpp"
#include "collection/pack_collection_sender.hpp"
#include "content/data_manager.hpp"
#include "engine/http.hpp"
#include "engine/image.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/screen.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/settings/once_stored.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/animator_utils.hpp"
#include "framework/utils/poly.hpp"
#include "hunt/hint_scanner_keys.hpp"

namespace com::huntthehint {

namespace {
namespace keys = hunt_keys;
using com::kelvane::animation::AnimatorUtils;
using com::kelvane::glowtide::DataManager;
using com::kelvane::glowtide::PackCollectionSender;
using com::kelvane::glowtide::Zizedarurer;
using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;

// The hotspot polygon's reference picture: 1600 x 900 for a 16:9 clue, 1200 x 900 for a 4:3 one.
constexpr float kHotspotWidth16_9 = 1600.0f;
constexpr float kHotspotWidth4_3 = 1200.0f;
constexpr double kPopupDelaySeconds = 1.9;
constexpr double kRedOverlaySeconds = 2.0;
constexpr double kGreenOverlaySeconds = 0.1;

// A reference that is unset, or whose object is gone, is passed over, so callers need no check of
// their own.
template <typename T>
void SetActive(const engine::Weak<T>& go, bool on) {
  if (auto* o = go.get()) o->SetActive(on);
}
void SetText(const engine::Weak<engine::ui::Text>& text, const std::string& value) {
  if (auto* t = text.get()) t->text = value;
}
void Request(State state) {
  if (auto* machine = StateMachine::Instance()) machine->ChangeState(state);
}
Zizedarurer* Tracker() { return Zizedarurer::Instance(); }

bool Landscape() { return engine::screen::Width() > engine::screen::Height(); }

std::string PointsLine(int points) { return "+" + std::to_string(points) + " POINTS"; }

// Points after one miss: the configured share of the bonus in single precision, truncated toward zero,
// then raised to the minimum; a product beyond the int range is held at it.
int AfterMiss(int current, float penalty, int bonus, int minimum) {
  // The share is taken of the full bonus, not of what is left. With a bonus of 50, a penalty of
  // 0.25 and a minimum of 10, a miss costs 12 (12.5 truncated), so misses give 38, 26, 14 and then
  // 10.
  const float product = penalty * static_cast<float>(bonus);
  long long cost = 0;
  // NaN compares false with everything, so without this branch it would reach the integer cast,
  // which is undefined for it.
  if (std::isnan(product))
    cost = 0;
  else if (product >= static_cast<float>(std::numeric_limits<int>::max()))
    cost = std::numeric_limits<int>::max();
  else if (product <= static_cast<float>(std::numeric_limits<int>::min()))
    cost = std::numeric_limits<int>::min();
  else
    cost = static_cast<long long>(std::trunc(product));
  // Worked out in 64 bits: a negative penalty gives a negative cost, and subtracting that could
  // pass the int range.
  long long points = static_cast<long long>(current) - cost;
  if (points < minimum) points = minimum;
  if (points > std::numeric_limits<int>::max()) points = std::numeric_limits<int>::max();
  return static_cast<int>(points);
}
}  // namespace

// Gives pointers into the live configuration, or an empty reference when an index is out of range
// at its level. The pointers hold only as long as those vectors stay unchanged, so look the clue
// up again after a wait instead of keeping the result.
ClueRef FindClue(int collectionIndex, int medalIndex, int clueIndex) {
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr || collectionIndex < 0 || medalIndex < 0 || clueIndex < 0) return {};
  const auto& collections = dm->configMedalCollections;
  if (static_cast<std::size_t>(collectionIndex) >= collections.size()) return {};
  const auto& collection = collections[static_cast<std::size_t>(collectionIndex)];
  if (static_cast<std::size_t>(medalIndex) >= collection.collectionConfigMedals.size()) return {};
  const auto& medal = collection.collectionConfigMedals[static_cast<std::size_t>(medalIndex)];
  if (static_cast<std::size_t>(clueIndex) >= medal.medalQRCodes.size()) return {};
  return {&collection, &medal, &medal.medalQRCodes[static_cast<std::size_t>(clueIndex)]};
}

// The first match in configuration order wins, so an id configured twice leads to its earlier
// place. Without a match the indices and the stored settings keep their former values.
bool HuntAHintUI::CheckForValidClueQRCode(const std::string& qrCode) {
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr) return false;
  const auto& collections = dm->configMedalCollections;
  for (std::size_t c = 0; c < collections.size(); ++c) {
    const auto& medals = collections[c].collectionConfigMedals;
    for (std::size_t m = 0; m < medals.size(); ++m) {
      const auto& codes = medals[m].medalQRCodes;
      for (std::size_t q = 0; q < codes.size(); ++q) {
        if (codes[q].id != qrCode) continue;
        collectionIndex = static_cast<int>(c);
        medalIndex = static_cast<int>(m);
        clueIndex = static_cast<int>(q);
        // The collection and medal go to the stored settings under one save; the clue's own index
        // stays in the member alone.
        engine::prefs::SetInt(keys::kCurrentCollectionIndex, collectionIndex);
        engine::prefs::SetInt(keys::kCurrentMedalIndex, medalIndex);
        engine::prefs::Save();
        return true;
      }
    }
  }
  return false;
}

void HuntAHintUI::Awake() {
  stateConnection_ = StateMachine::OnStateChange.Connect(Life(), [this](State state) {
    // The host's link into the hunt before the praise of a hit came starts it afresh, as a newly built
    // scene would: the praise would open over the scanner.
    if (state == State::HTHLoad) StopRoutine(pause_);
    // Hide leaves pause_ running on purpose of order: the popup's routine itself requests
    // HTHCongrats, which closes the search, and still has its tracker call and notification to
    // make after that.
    if (state == State::HTHFindTheClue)
      Show();
    else
      Hide();
  });
}

void HuntAHintUI::Start() {
  // The creation steps read the scene's references, which the scene sets after adding the component.
  screenFactor = static_cast<float>(engine::screen::Width()) / 750.0f;
  if (auto* tick = tickGO.get()) {
    auto& rt = engine::ui::RectTransform::Ensure(*tick);
    const float side = rt.rect().width * screenFactor;
    rt.sizeDelta = engine::Vec2(side, side);
  }
  if (auto* overlay = overlayGO.get()) {
    overlay->SetActive(false);
    const float scale = Landscape() ? 2.0f : 4.0f;
    overlay->transform().localScale = engine::Vec3(scale, scale, scale);
  }
  testForInput = false;
  gameCompleted = false;
}

void HuntAHintUI::OnDestroy() { stateConnection_.Reset(); }

// The stored copy is the one that counts outside this class: HTHQRCaptureBack reads it at each
// press of the back button.
void HuntAHintUI::SetIgnoreBackButton(int value) {
  ignoreBackButton = value;
  keys::StoreInt(keys::kIgnoreBackButton, value);
}

void HuntAHintUI::Show() {
  testForInput = true;
  gameCompleted = false;
  SetUpClueDisplay();
  SetActive(rawImage, false);
  SetActive(overlayGO, true);
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr);
  // Lifts the lock that a hit in an earlier search left behind, since GreenOverlay sets it and
  // does not clear it.
  SetIgnoreBackButton(0);
  // The hit-test line is for developers: drawn only while the debug menu is switched on.
  if (auto* line = debugText.get()) line->gameObject().SetActive(engine::prefs::GetInt(keys::kShowDebug, 0) == 1);
}

void HuntAHintUI::Hide() {
  testForInput = false;
  // The search turned this image off in Show; it comes back with whichever state follows.
  SetActive(rawImage, true);
  for (const auto& root : screengrabUI) SetActive(root, false);
  SetActive(overlayGO, false);
  const auto layout = static_cast<std::size_t>(resIndex);
  SetActive(greenImage[layout], false);
  SetActive(redImage[layout], false);
  SetActive(tickGO, false);
  SetActive(crossGO, false);
  SetText(debugText, "");
  AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr);
}

void HuntAHintUI::SetUpClueDisplay() {
  SetActive(screengrabUI[0], false);
  SetActive(screengrabUI[1], false);
  const ClueRef clue = CurrentClue();
  // A configuration since the lookup may have taken the clue away: an empty search that can never be hit.
  if (!clue) engine::log::Warning("=>HuntAHintUI::SetUpClueDisplay, the clue is no longer configured");
  // Copied, so taps are tested against the polygon this search opened with, even if the
  // configuration changes meanwhile.
  hotspotPoly = clue ? clue.code->hotspotPoly : std::vector<engine::Vec2>{};
  res16_9 = clue && clue.code->screenRatio16_9;
  // Bit 0 is the clue's ratio and bit 1 the screen's orientation: 0 is 4:3 upright, 1 is 16:9
  // upright, 2 is 4:3 sideways and 3 is 16:9 sideways. The per-layout arrays are indexed by it, so
  // it must be set before anything below touches them.
  resIndex = (res16_9 ? 1 : 0) + (Landscape() ? 2 : 0);
  const auto layout = static_cast<std::size_t>(resIndex);

  // Put up before the download starts, so the last clue's picture does not show under this one. It
  // stays if there is no address or the download fails.
  if (auto* image = clueImage[layout].get()) image->sprite = loadingSprite[layout];
  LoadClueImage();

  // Each opening starts again from the full bonus, whatever earlier misses had taken off.
  currentRewardXp = clue ? clue.code->bonusXp : 0;
  SetText(rewardTxt[layout], "");
  SetText(bonusTxt[layout], PointsLine(currentRewardXp));
  SetText(instructionTxt[layout], clue ? clue.code->text : "");
  SetText(attemptsTxt[layout], "");
  SetText(debugText, "");
  SetActive(attemptsHolder[layout], false);
  SetActive(screengrabUI[layout], true);

  SetActive(greenImage[layout], false);
  SetActive(redImage[layout], false);
  SetActive(tickGO, false);
  SetActive(crossGO, false);
  // Spots marked in an earlier search are forgotten, or a turn of the screen would place the
  // markers by them.
  markedShare_ = {};
  FitMarkersToScreen();
  // Called for its side effect: the present size counts as seen, so LateUpdate acts only on a
  // later change.
  followed_.Changed();
  // No text has index -1, so the first miss may draw any of them.
  lastEncouragement = -1;
}

void HuntAHintUI::FitMarkersToScreen() {
  if (auto* frame = snapshotImage[static_cast<std::size_t>(resIndex)].get()) {
    // A marker is 80 units on a picture 730 wide and scales with it: 365 wide gives 40.
    const float side = frame->rectTransform().rect().width / 730.0f * 80.0f;
    for (const auto* marker : {&tickGO, &crossGO})
      if (auto* go = marker->get()) engine::ui::RectTransform::Ensure(*go).sizeDelta = engine::Vec2(side, side);
  }
  if (auto* canvas = canvasUI.get()) {
    const engine::Rect r = engine::ui::RectTransform::Ensure(*canvas).rect();
    // Canvas units per screen pixel, for PlaceMarker: a canvas 750 wide on 1500 pixels gives 0.5.
    inputScaleFactorX = r.width / static_cast<float>(engine::screen::Width());
    inputScaleFactorY = r.height / static_cast<float>(engine::screen::Height());
  }
  fitted_.Changed();
}

std::string HuntAHintUI::GetThumb() const {
  const ClueRef clue = CurrentClue();
  return clue ? clue.code->hotspotClueImageUrl : std::string();
}

void HuntAHintUI::LoadClueImage() {
  // A picture still on its way for an earlier showing (a stalled server) would land over this clue's: it is
  // dropped, its request with it.
  StopRoutine(download_);
  const std::string thumb = GetThumb();
  if (thumb.empty()) return;
  // Only the scheme is put in front, so the configured address must begin with its two slashes.
  download_ = StartRoutine(downloadImage("https:" + thumb), "downloadImage");
}

namespace {
// Ends a request that its routine no longer waits for.
struct CancelUnlessDone {
  engine::http::RequestPtr request;
  ~CancelUnlessDone() {
    // Runs when the coroutine's frame goes away. After a normal finish the request is done and
    // nothing happens; when StopRoutine drops the routine during its wait, the request is
    // cancelled.
    if (request && !request->IsDone()) request->Cancel();
  }
};
}  // namespace

// The address is taken by value because the routine outlives the caller's temporary string.
engine::Routine HuntAHintUI::downloadImage(std::string url) {
  auto request = engine::http::Request::MakeGet(url);
  const CancelUnlessDone pending{request};
  request->Send();
  engine::WaitUntil finished([request] { return request->IsDone(); });
  co_await finished;
  // On a failed request or an undecodable picture the routine ends early and the loading sprite
  // stays; the search can still be played.
  if (!request->Succeeded()) {
    engine::log::Error("Error while Receiving: " + request->Error());
    co_return;
  }
  auto texture = engine::image::TryDecode(request->Body());
  if (!texture) {
    engine::log::Error("Error while Receiving: the clue picture does not decode");
    co_return;
  }
  // The sprite shares ownership of the texture, so the pixels live as long as a sprite shows them.
  auto shared = std::make_shared<const engine::image::Texture>(std::move(*texture));
  auto sprite = std::make_shared<engine::ui::Sprite>(
      engine::ui::Sprite{"clue", shared->width, shared->height, engine::Vec2(0.0f, 0.0f), shared});
  // The layout current now: the screen may have turned meanwhile.
  if (auto* image = clueImage[static_cast<std::size_t>(resIndex)].get()) image->sprite = sprite;
}

// The edges count as inside, so a tap exactly on the border is tested against the polygon.
bool HuntAHintUI::IsInsidePicture(float posX, float posY, float x, float y, float w, float h) {
  return x <= posX && posX <= x + w && y <= posY && posY <= y + h;
}

void HuntAHintUI::Update() {
  if (!testForInput || !engine::input::GetMouseButtonDown(0)) return;
  TestTap(engine::input::mousePosition());
}

void HuntAHintUI::TestTap(engine::Vec2 pointer) {
  // The screen turned since the search opened: the layout's picture has another size, the canvas others.
  if (fitted_.Changed()) FitMarkersToScreen();
  const float screenHeight = static_cast<float>(engine::screen::Height());
  // The pointer's y grows upward and the polygon's downward, so y is flipped: on a screen 1000
  // high, 300 becomes 700. The unflipped pointer is still what PlaceMarker needs.
  const engine::Vec2 tap(pointer.x, screenHeight - pointer.y);
  const auto layout = static_cast<std::size_t>(resIndex);
  auto* frame = snapshotImage[layout].get();
  auto* camera = cam.get();
  if (frame == nullptr || camera == nullptr) return;
  const engine::Vec3 centre = camera->WorldToScreenPoint(frame->transform().position());
  const float scale = snapshotCanvas ? snapshotCanvas->scaleFactor() : 1.0f;
  const float width = frame->rectTransform().rect().width * scale;
  // The height follows from the clue's ratio, not from the frame's own rectangle: 1600 pixels wide
  // gives 900 for 16:9 and 1200 for 4:3.
  const float height = width * (res16_9 ? 9.0f / 16.0f : 3.0f / 4.0f);
  // testForInput stays true after a hit, so this is what keeps further taps from winning or
  // costing points until the next Show.
  if (gameCompleted) return;
  const float left = centre.x - width / 2.0f;
  const float top = screenHeight - centre.y - height / 2.0f;
  // A tap beside the picture costs nothing: it hides the markers and does not count as a miss.
  if (!IsInsidePicture(tap.x, tap.y, left, top, width, height)) {
    SetText(debugText, "<OUTSIDE THE SCREENGRAB>");
    SetActive(tickGO, false);
    SetActive(crossGO, false);
    return;
  }
  // Screen pixels per reference pixel. A 16:9 picture 800 pixels wide gives 0.5, so the polygon
  // point (400, 200) lands 200 right of and 100 below the picture's top left corner.
  const float s = width / (res16_9 ? kHotspotWidth16_9 : kHotspotWidth4_3);
  std::vector<glm::vec2> points;
  points.reserve(hotspotPoly.size());
  for (const engine::Vec2& p : hotspotPoly) points.emplace_back(left + s * p.x, top + s * p.y);
  // OnHit reads the clue and medal without checking them, so a clue that is no longer configured
  // must go to OnMiss, which does check.
  const ClueRef clue = CurrentClue();
  if (clue && Poly::ContainsPoint(points, glm::vec2(tap.x, tap.y)))
    OnHit(pointer, clue);
  else
    OnMiss(pointer, clue);
}

void HuntAHintUI::PlaceMarker(Marker which, engine::Vec2 pointer) {
  engine::GameObject* marker = (which == Marker::Tick ? tickGO : crossGO).get();
  if (marker == nullptr) return;
  // Where on the picture it marks, to mark the same spot once the screen turns and the picture moves.
  if (auto* frame = snapshotImage[static_cast<std::size_t>(resIndex)].get()) {
    const engine::Rect picture = frame->rectTransform().ScreenRect();
    // An empty picture would mean dividing by zero; the share then keeps its former value.
    if (picture.width > 0.0f && picture.height > 0.0f)
      markedShare_[static_cast<std::size_t>(which)] =
          engine::Vec2((pointer.x - picture.x) / picture.width, (pointer.y - picture.y) / picture.height);
  }
  engine::Vec2 canvasSize(0.0f, 0.0f);
  if (auto* canvas = canvasUI.get()) {
    const engine::Rect r = engine::ui::RectTransform::Ensure(*canvas).rect();
    canvasSize = engine::Vec2(r.width, r.height);
  }
  // From screen pixels to canvas units measured from the canvas's middle: at a factor of 0.5 on a
  // canvas 750 wide, x 1000 becomes 500 - 375 = 125. This needs markers anchored at the middle.
  engine::ui::RectTransform::Ensure(*marker).SetAnchoredPosition(
      engine::Vec2(pointer.x * inputScaleFactorX - canvasSize.x / 2.0f,
                   pointer.y * inputScaleFactorY - canvasSize.y / 2.0f));
}

void HuntAHintUI::LateUpdate() {
  // The screen's layout, made before this screen, has put the picture in its place for a new shape by now:
  // the markers take their size from it again and mark the same spots on it.
  if (!followed_.Changed()) return;
  // Comes before the markers are placed, because PlaceMarker uses the scale factors it renews.
  // followed_ is kept apart from fitted_ since a tap may already have used up the change there,
  // and the markers would then not be moved.
  FitMarkersToScreen();
  auto* frame = snapshotImage[static_cast<std::size_t>(resIndex)].get();
  if (frame == nullptr) return;
  const engine::Rect picture = frame->rectTransform().ScreenRect();
  for (Marker which : {Marker::Tick, Marker::Cross})
    if (const auto& share = markedShare_[static_cast<std::size_t>(which)])
      PlaceMarker(which, engine::Vec2(picture.x + share->x * picture.width, picture.y + share->y * picture.height));
}

// A red overlay left running past a hit would, at its end, free the back button while the popup is
// still pending.
void HuntAHintUI::StopOverlays() {
  StopRoutine(overlay_);
  StopRoutine(pause_);
}

void HuntAHintUI::OnHit(engine::Vec2 pointer, const ClueRef& clue) {
  SetText(debugText, "<IS INSIDE THE HOTSPOT>");
  // Only the overlays end: the clue picture still arriving keeps coming.
  StopOverlays();
  overlay_ = StartRoutine(GreenOverlay(), "GreenOverlay");
  PlaceMarker(Marker::Tick, pointer);
  gameCompleted = true;
  {
    // The reward and the capture that stops it being won again, together.
    engine::prefs::SaveBatch rewardWhole;
    keys::AddInt(keys::kCurrentUserXp, currentRewardXp);
    keys::AddInt(keys::MedalXp(clue.medal->id), currentRewardXp);
    keys::StoreInt(keys::ClueCaptured(clue.code->id), 1);
  }
  // The host hears of the find and the user reads the points once they are committed: a kill after
  // either never takes them back.
  const auto layout = static_cast<std::size_t>(resIndex);
  // The callback runs later, so it takes the layout, text and points by value; the clue's pointers
  // and the members may have changed by then.
  com::kelvane::utils::TellOnceStored(
      *this,
      [this, layout, code = clue.code->text, points = currentRewardXp] {
        if (auto* tracker = Tracker()) tracker->TapInsideHotspot(code);
        SetText(rewardTxt[layout], "Great Job!");
        SetActive(attemptsHolder[layout], true);
        SetText(attemptsTxt[layout], "<color=#F7AE0D>+" + std::to_string(points) + " POINTS</color>");
        SetText(bonusTxt[layout], "");
      },
      "TellRewardStored");
  // Kept as a copy for the popup's routine, in case the clue has left the configuration when the
  // pause ends.
  medalName = clue.medal->name;
  pause_ = StartRoutine(PauseBeforeCloseAndOpenPopup(), "PauseBeforeCloseAndOpenPopup");
}

void HuntAHintUI::OnMiss(engine::Vec2 pointer, const ClueRef& clue) {
  const auto layout = static_cast<std::size_t>(resIndex);
  if (clue)
    currentRewardXp = AfterMiss(currentRewardXp, clue.code->percentagePenalty, clue.code->bonusXp, clue.code->minimumPoints);
  const std::vector<std::string>* texts = nullptr;
  if (DataManager* dm = DataManager::Instance()) texts = &dm->hthClueCatchingCopy;
  const int n = texts != nullptr ? static_cast<int>(texts->size()) : 0;
  if (n > 1) {
    // Draws until the text differs from the last one. This ends only because there are at least
    // two texts, which is why a single text has its own branch.
    int pick = lastEncouragement;
    while (pick == lastEncouragement) pick = engine::random::Range(0, n);
    lastEncouragement = pick;
    SetText(rewardTxt[layout], (*texts)[static_cast<std::size_t>(pick)]);
  } else if (n == 1) {
    SetText(rewardTxt[layout], texts->front());
  } else {
    SetText(rewardTxt[layout], "Try Again!");
  }
  SetText(bonusTxt[layout], PointsLine(currentRewardXp));
  SetText(debugText, "<IS OUTSIDE THE HOTSPOT>");
  if (auto* tracker = Tracker(); tracker != nullptr && clue) tracker->TapOutsideHotspot(clue.code->text);
  // A second miss restarts the red overlay's time; nothing else stops.
  if (auto* cross = crossGO.get(); cross != nullptr && cross->activeSelf()) StopRoutine(overlay_);
  overlay_ = StartRoutine(RedOverlay(), "RedOverlay");
  PlaceMarker(Marker::Cross, pointer);
}

engine::Routine HuntAHintUI::GreenOverlay() {
  // Not undone here: back stays locked through the pause, so the user cannot leave between the hit
  // and its popup.
  SetIgnoreBackButton(1);
  const auto layout = static_cast<std::size_t>(resIndex);
  SetActive(tickGO, true);
  SetActive(crossGO, false);
  SetActive(redImage[layout], false);
  SetActive(greenImage[layout], true);
  co_await engine::WaitForSeconds(kGreenOverlaySeconds);
}

engine::Routine HuntAHintUI::RedOverlay() {
  SetIgnoreBackButton(1);
  // Fixed before the wait, so the picture hidden afterwards is the one that was shown.
  const auto layout = static_cast<std::size_t>(resIndex);
  SetActive(tickGO, false);
  SetActive(crossGO, true);
  SetActive(greenImage[layout], false);
  SetActive(redImage[layout], true);
  // Back is locked for this time. A second miss stops the routine here and starts a new one, so
  // the clean-up below runs once, after the last miss.
  co_await engine::WaitForSeconds(kRedOverlaySeconds);
  SetActive(redImage[layout], false);
  SetActive(crossGO, false);
  SetText(rewardTxt[layout], "");
  SetIgnoreBackButton(0);
}

engine::Routine HuntAHintUI::PauseBeforeCloseAndOpenPopup() {
  co_await engine::WaitForSeconds(kPopupDelaySeconds);
  // The popup tells of the points won: they are committed first (a kill after it never takes them back).
  if (!engine::prefs::Saved()) co_await engine::WaitUntil([] { return engine::prefs::Saved(); });
  SetActive(tickGO, false);
  SetActive(greenImage[static_cast<std::size_t>(resIndex)], false);
  // The request comes before the reports, so the popup does not depend on a tracker or sender
  // being there.
  Request(State::HTHCongrats);
  if (auto* tracker = Tracker()) tracker->CaughtClueOpenPopup(medalName);
  // Looked up anew after the wait; if it is gone, the saved medal name and zero basic points stand
  // in.
  const ClueRef clue = CurrentClue();
  const int basic = clue ? clue.code->basicXp : 0;
  if (auto* sender = com::kelvane::glowtide::PackCollectionSender::Instance())
    sender->SendClueFoundNotification(clue ? clue.medal->name : medalName, keys::SaturatingAdd(basic, currentRewardXp));
}

// Clears the flag that HTHQRCaptureBack sets when it leaves the scanner.
void HuntAHintUI::EnterMainMenu() {
  keys::StoreInt(keys::kIgnoreScanning, 0);
  Request(State::HTHMainMenu);
}

// Takes the same delayed way to the popup as a hit, but stores no points. As the routine is held
// in pause_, HTHLoad can still stop it.
void HuntAHintUI::DisplayPopup() {
  testForInput = true;
  pause_ = StartRoutine(PauseBeforeCloseAndOpenPopup(), "PauseBeforeCloseAndOpenPopup");
}

}  // namespace com::huntthehint
