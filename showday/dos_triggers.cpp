/*
 * Turns camera input into trigger ids for PackCollectionSender. An image target sends its fixed id
 * on first sighting; a QR code passes from the scanner's event through a stored ignore flag and a
 * half-second green confirmation, then goes out if the content model accepts it. The flag is
 * shared through the preferences, so other code can re-arm the reader, and the member is only a
 * copy of it. The feed picture is resized separately, each frame the screen size has changed.
 */
#include "showday/dos_triggers.hpp"

#include <algorithm>

#include "collection/dos_flags.hpp"
#include "collection/pack_collection_sender.hpp"
#include "content/application_data.hpp"
#include "engine/log.hpp"
#include "engine/qr/webcam.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/state/state_machine.hpp"

namespace {
namespace flags = com::kelvane::glowtide::dos_flags;
using com::kelvane::glowtide::PackCollectionSender;
using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;

void SetActive(const engine::Weak<engine::GameObject>& go, bool on) {
  if (auto* o = go.get()) o->SetActive(on);
}
}  // namespace

void DetectImage::OnTrackingFound() {
  DefaultTrackableEventHandler::OnTrackingFound();
  // showPopup is the once-only latch: nothing here clears it, so finding the target again stops at
  // this line.
  if (showPopup) return;
  engine::log::Info("=>DetectImage::OnTrackingFound, name[" + targetName + "]");
  showInstruction = false;
  showPopup = true;
  // Other targets set the flags too but send nothing.
  if (targetName == kPellamTarget)
    if (auto* sender = PackCollectionSender::Instance()) sender->SendNotificationMessage(kPellamTrigger);
}

void DetectImage::OnTrackingLost() {
  DefaultTrackableEventHandler::OnTrackingLost();
  engine::log::Info("=========================>DetectImage::OnTrackingLost");
}

void QRCodeReader::Awake() {
  engine::log::Info("=>QRCodeReader::Awake");
  ignoreScanning = 0;
  // The stored flag outlives this object, so a 1 left from earlier would make the reader ignore
  // codes. It has to be cleared with the member, which Update overwrites from it.
  flags::StoreInt(flags::kIgnoreScanning, 0);
  SetActive(loadingObj, true);
  SetActive(scanLineObj, false);
  SetActive(scanLineGreenObj, false);
  // Connected from Awake to OnDestroy, while the scanner events are connected only while enabled.
  // States swap the scan lines only; the scanner itself is not stopped.
  stateConnection_ = StateMachine::OnStateChange.Connect(Life(), [this](State state) {
    if (state == State::DayOfShow)
      Show();
    else
      Hide();
  });
}

void QRCodeReader::OnEnable() {
  errorConnection_ = engine::qr::Scanner::OnError().Connect(
      Life(), [](std::string text) { engine::log::Error("=>QRCodeReader::OnError, " + text); });
  foundConnection_ = engine::qr::Scanner::OnCodeFound().Connect(
      Life(), [this](engine::qr::BarcodeFormat format, std::string text) { OnCodeFound(format, text); });
}

void QRCodeReader::OnDisable() {
  errorConnection_.Reset();
  foundConnection_.Reset();
}

void QRCodeReader::OnDestroy() { stateConnection_.Reset(); }

void QRCodeReader::Start() { StartRoutine(Opening(), "Opening"); }

engine::Routine QRCodeReader::Opening() {
  // Whatever the OS answers, the screen is laid out and armed; without access the feed stays dark.
  co_await engine::WaitForAsync(engine::qr::RequestCameraAccess());
  SetActive(loadingObj, true);
  // The scanner starts only after the access answer, and the loading object covers the time until
  // the picture is sized and both stored flags are cleared.
  ScanQRCode();
  cover_.Cover(rawImage.get());
  ignoreScanning = 0;
  flags::StoreInt(flags::kIgnoreScanning, 0);
  flags::StoreInt(flags::kAlreadyCollected, 0);
  SetActive(loadingObj, false);
  SetActive(scanLineObj, true);
  SetActive(scanLineGreenObj, false);
}

void QRCodeReader::Update() {
  // Picks up a re-arm made elsewhere through the stored flag.
  ignoreScanning = engine::prefs::GetInt(flags::kIgnoreScanning, 0);
  cover_.Follow(rawImage.get());
}

void QRCodeReader::Show() {
  SetActive(scanLineObj, true);
  SetActive(scanLineGreenObj, false);
}

void QRCodeReader::Hide() {
  SetActive(scanLineObj, false);
  SetActive(scanLineGreenObj, false);
}

void QRCodeReader::TurnGreen() {
  SetActive(scanLineObj, false);
  SetActive(scanLineGreenObj, true);
}

std::optional<std::string> QRCodeReader::GetRearCamName() {
  // Takes the first device not facing front; with front cameras only there is no name, and
  // StartScanner then starts nothing.
  for (const auto& device : engine::qr::Devices())
    if (!device.isFrontFacing) return device.name;
  return std::nullopt;
}

void QRCodeReader::ScanQRCode() { StartScanner(rawImage.get()); }

void QRCodeReader::StartScanner(engine::ui::RawImage* image) {
  const auto camera = GetRearCamName();
  if (image == nullptr || !camera) return;
  engine::qr::ScanSettings settings;
  settings.deviceName = *camera;
  settings.requestedWidth = 1280;
  settings.requestedHeight = 720;
  settings.requestedFPS = 0;
  settings.filterMode = engine::qr::FilterMode::Point;
  settings.keepAspectRatio = true;
  // Continuous scanning can report the same code repeatedly, which is why OnCodeFound needs the
  // ignore flag.
  settings.scanType = engine::qr::ScanType::Continuous;
  settings.squarePicture = true;
  settings.scanInterval = 1.0;
  engine::qr::Scanner::Start(settings, image);
}

bool QRCodeReader::InCameraCheck() {
  return StateMachine::HeadedForAnyOf(
      {State::AllowCameraCheck, State::AllowCameraAsk, State::AllowCameraError, State::JustCameraCheck});
}

void FeedCover::Follow(engine::ui::RawImage* image) {
  // covered_ is tested first, so before the first cover the size is not even looked at.
  if (covered_ && seen_.Changed()) Cover(image);
}

void FeedCover::Cover(engine::ui::RawImage* image) {
  covered_ = true;
  // Called for its effect, with the result dropped: it notes the size being covered, so Follow
  // doesn't cover again for the same one.
  seen_.Changed();
  if (image == nullptr) return;
  // The screen's longer side in pixels, in the units of the canvas the picture lies on.
  const engine::ui::Canvas* canvas = engine::ui::Canvas::Of(image->gameObject());
  const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
  // A 1080 by 1920 screen with scale factor 2 gives a side of 960 units, in either orientation.
  // Without a canvas the side is in plain pixels.
  const float side = static_cast<float>(std::max(engine::screen::Width(), engine::screen::Height())) / scale;
  engine::ui::RectTransform::Ensure(image->gameObject()).sizeDelta = engine::Vec2(side, side);
}

void QRCodeReader::OnCodeFound(engine::qr::BarcodeFormat format, const std::string& text) {
  // The stored flag, not the copy taken at this frame's update: a popup that re-armed the scanner earlier in
  // this frame (its Continue) must not have the code the camera reads now dropped.
  ignoreScanning = engine::prefs::GetInt(flags::kIgnoreScanning, 0);
  engine::log::Info("=>QRCodeReader::OnCodeFound, format[" + std::string(engine::qr::ToString(format)) + "] text[" +
                    text + "] ignoreScanning[" + std::to_string(ignoreScanning) + "]");
  if (ignoreScanning != 0 || InCameraCheck()) return;
  StartRoutine(PauseBeforeHidingFrame(text), "PauseBeforeHidingFrame");
  ignoreScanning = 1;
  // Stored as well as set: otherwise the next Update would read 0 back, and the same code could
  // start a second confirmation within the half second.
  flags::StoreInt(flags::kIgnoreScanning, 1);
}

// Skips the ignore flag and the first camera check, but the routine's own state check after the
// pause still applies.
void QRCodeReader::TestQRCode(const std::string& text) { StartRoutine(PauseBeforeHidingFrame(text)); }

void QRCodeReader::StopScanning() { engine::log::Info("=>QRCodeReader::StopScanning()"); }

// The text is taken by value because the routine outlives the call, and a reference could dangle
// after the wait.
engine::Routine QRCodeReader::PauseBeforeHidingFrame(std::string text) {
  TurnGreen();
  co_await engine::WaitForSeconds(0.5);
  // Checked again, as the state may have changed during the pause. Both conditions matter: no
  // camera check under way, and the app in or heading for a scanning state.
  if (InCameraCheck() || !StateMachine::HeadedForAnyOf({State::DayOfShow, State::DayOfShowInstructions})) {
    // The check came, or a link took the user off the scanner, while the code was confirmed: nothing is
    // collected or refused over the screen now on show, and the scanner is armed again for its next showing.
    ignoreScanning = 0;
    flags::StoreInt(flags::kIgnoreScanning, 0);
    Hide();
    co_return;
  }
  // A text the model refuses is not sent. On this path the flag stays 1, so later codes are
  // ignored until the stored value is cleared.
  if (com::kelvane::glowtide::ApplicationData::Shared().CheckDosTrigger(text))
    if (auto* sender = PackCollectionSender::Instance()) sender->SendNotificationMessage(text);
  Hide();
}
