#include "hunt/hint_scanner.hpp"

#include <algorithm>

#include "collection/pack_collection_sender.hpp"
#include "content/data_manager.hpp"
#include "engine/ar/tracking.hpp"
#include "engine/log.hpp"
#include "engine/qr/webcam.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/settings/once_stored.hpp"
#include "framework/state/state_machine.hpp"
#include "hunt/hint_scanner_keys.hpp"
#include "hunt/hotspot_search.hpp"
#include "showday/dos_triggers.hpp"

namespace com::huntthehint {

namespace {
namespace keys = hunt_keys;
using com::kelvane::glowtide::DataManager;
using com::kelvane::glowtide::PackCollectionSender;
using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;

constexpr double kConfirmSeconds = 2.0;

void SetActive(const engine::Weak<engine::GameObject>& go, bool on) {
  if (auto* o = go.get()) o->SetActive(on);
}
void SetScale(const engine::Weak<engine::GameObject>& go, float s) {
  if (auto* o = go.get()) o->transform().localScale = engine::Vec3(s, s, s);
}
void Request(State state) {
  if (auto* machine = StateMachine::Instance()) machine->ChangeState(state);
}
// A square screen counts as portrait.
bool Landscape() { return engine::screen::Width() > engine::screen::Height(); }

engine::Color Blend(const engine::Color& a, const engine::Color& b, float t) {
  // The clamp holds a late frame at the end colour: t = 1.2 counts as 1. Halfway from alpha 1.0 to
  // 0.2 gives 0.6.
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// Field and stored value must change together, because Update reloads the field from the setting
// every frame; a change to the field alone would be lost.
void HTHQRCodeReader::SetIgnoreScanning(int value) {
  ignoreScanning = value;
  keys::StoreInt(keys::kIgnoreScanning, value);
}

void HTHQRCodeReader::SetIgnoreBackButton(int value) {
  ignoreBackButton = value;
  keys::StoreInt(keys::kIgnoreBackButton, value);
}

void HTHQRCodeReader::SetInstruction(int slot) {
  auto* text = instructionText.get();
  DataManager* dm = DataManager::Instance();
  if (text != nullptr) text->text = dm != nullptr ? dm->hthCopy[static_cast<std::size_t>(slot)] : std::string();
}

void HTHQRCodeReader::Awake() {
  stateConnection_ = StateMachine::OnStateChange.Connect(Life(), [this](State state) {
    // The host's scanner link while this scene is up already loads nothing, so no new scanner would
    // move the state on from the load: this one does (not for the load's own state, replayed to a
    // scanner just created, which has asked already).
    if (state == State::HTHLoad && StateMachine::Headed() == State::HTHLoad) Request(State::HTHQRCapture);
    if (state == State::HTHQRCapture)
      Show();
    else
      Hide();
  });
}

void HTHQRCodeReader::Start() {
  // The creation steps read the scene's references, which the scene sets after adding the component.
  SetIgnoreScanning(0);
  SetInstruction(DataManager::HTH_COPY_SCANNING_INSTRUCTION);
  SetActive(loadingObj, true);
  SetActive(scanLineOrangeObj, false);
  SetActive(scanLineGreenObj, false);
  SetActive(scanLineQRCodeObj, false);
  SetActive(frameMaskObj, false);
  ScaleForScreen();
  StartRoutine(BeginScanning(), "BeginScanning");
  // Not when a link taken while this scene loaded has sent the user elsewhere.
  if (StateMachine::Headed() == State::HTHLoad) Request(State::HTHQRCapture);
  if (!engine::ar::TrackingEngine::IsInitialized()) {
    engine::ar::TrackingEngine::SetLegacyRenderingCondition([] { return true; });
    engine::ar::TrackingEngine::Initialize();
  }
  const int showDebug = engine::prefs::GetInt(keys::kShowDebug, -1);
  if (showDebug == 1) SetActive(debugMenu, true);
  if (showDebug == 0) SetActive(debugMenu, false);
}

// The scanner's events are shared, not owned by this component, so they are connected only while
// it is enabled.
void HTHQRCodeReader::OnEnable() {
  foundConnection_ = engine::qr::Scanner::OnCodeFound().Connect(
      Life(), [this](engine::qr::BarcodeFormat format, std::string text) { HandleOnQRCodeFound(format, text); });
  errorConnection_ = engine::qr::Scanner::OnError().Connect(Life(), [this](std::string err) { HandleOnError(err); });
}

void HTHQRCodeReader::OnDisable() {
  foundConnection_.Reset();
  errorConnection_.Reset();
}

void HTHQRCodeReader::OnDestroy() { stateConnection_.Reset(); }

void HTHQRCodeReader::BeginCapturing() { StartRoutine(BeginScanning(), "BeginScanning"); }

engine::Routine HTHQRCodeReader::BeginScanning() {
  // Whatever the OS answers the screen is armed; without access the feed stays dark.
  co_await engine::WaitForAsync(engine::qr::RequestCameraAccess());
  SetActive(loadingObj, true);
  ScanQRCode();
  cover_.Cover(rawImage.get());
  SetIgnoreScanning(0);
  keys::StoreInt(keys::kAlreadyCollected, 0);
  SetActive(instructions, true);
  SetActive(result, false);
  SetActive(loadingObj, false);
  SetActive(scanLineOrangeObj, true);
  SetActive(scanLineGreenObj, false);
  SetActive(frameMaskObj, true);
}

std::optional<std::string> HTHQRCodeReader::GetRearCamName() { return QRCodeReader::GetRearCamName(); }

void HTHQRCodeReader::ScanQRCode() { QRCodeReader::StartScanner(rawImage.get()); }

void HTHQRCodeReader::HandleOnError(const std::string& err) { engine::log::Error("=>HTHQRCodeReader::HandleOnError, " + err); }

void HTHQRCodeReader::HandleOnQRCodeFound(engine::qr::BarcodeFormat format, const std::string& text) {
  // The stored flag, not the copy taken at this frame's update: the back button may have left the scanner
  // (or a popup re-armed it) later in this frame, and a code the camera reads now must follow that.
  ignoreScanning = engine::prefs::GetInt(keys::kIgnoreScanning, 0);
  engine::log::Info("=>HTHQRCodeReader::HandleOnQRCodeFound, format[" + std::string(engine::qr::ToString(format)) +
                    "] text[" + text + "] ignoreScanning[" + std::to_string(ignoreScanning) + "]");
  if (ignoreScanning != 0 || QRCodeReader::InCameraCheck()) return;
  HuntAHintUI* hunt = huntAHintUI.get();
  if (hunt == nullptr || !hunt->CheckForValidClueQRCode(text)) return;
  SetIgnoreBackButton(1);
  StartRoutine(PauseBeforeHidingFrame(text), "PauseBeforeHidingFrame");
}

// Skips the ignore and validity checks, so an unknown code is turned away only in SecondStep.
void HTHQRCodeReader::TestQRCode(const std::string& text) {
  StartRoutine(PauseBeforeHidingFrame(text), "PauseBeforeHidingFrame");
}

void HTHQRCodeReader::TurnGreen(const std::string& code) {
  SetActive(scanLineOrangeObj, false);
  SetActive(scanLineGreenObj, true);
  SetActive(scanLineQRCodeObj, false);
  StopPulse();
  // Scanned but not captured (s = 1, c = 0) still counts as a success, because the clue remains to
  // be found. Once captured (c = 1) the repeat text is shown.
  const int s = engine::prefs::GetInt(keys::Scanned(code), 0);
  const int c = engine::prefs::GetInt(keys::ClueCaptured(code), 0);
  SetInstruction(c == 0 && (s == 0 || s == 1) ? DataManager::HTH_COPY_SCANNING_SUCCESS
                                              : DataManager::HTH_COPY_SCANNING_REPEAT);
}

// The text is taken by value so that the coroutine owns it; a reference could dangle during the
// wait.
engine::Routine HTHQRCodeReader::PauseBeforeHidingFrame(std::string dataText) {
  SetIgnoreScanning(1);
  TurnGreen(dataText);
  co_await engine::WaitForSeconds(kConfirmSeconds);
  SecondStep(dataText);
}

void HTHQRCodeReader::SecondStep(const std::string& code) {
  if (QRCodeReader::InCameraCheck()) {
    // The check came during the pause and hid the scanner: the code is not recorded, and the scanner is
    // armed again, its lines left off until the host's next link shows it.
    SetInstruction(DataManager::HTH_COPY_SCANNING_INSTRUCTION);
    SetIgnoreScanning(0);
    SetIgnoreBackButton(0);
    return;
  }
  HuntAHintUI* hunt = huntAHintUI.get();
  // A configuration during the pause may have moved or dropped the code: it is looked up again.
  const ClueRef clue = hunt != nullptr && hunt->CheckForValidClueQRCode(code) ? hunt->CurrentClue() : ClueRef{};
  PackCollectionSender* sender = PackCollectionSender::Instance();
  if (!clue) {
    engine::log::Warning("=>HTHQRCodeReader::PauseBeforeHidingFrame, code[" + code + "] is no longer configured");
    ResumeScanning();
  } else if (!clue.collection->gameMode) {
    if (engine::prefs::GetInt(keys::Scanned(code), 0) != 0) {
      ResumeScanning();
    } else {
      const auto& medal = *clue.medal;
      {
        // The catch is stored whole or not at all: a kill between these writes would
        // leave the code counted without its points, or the points open to a rescan.
        engine::prefs::SaveBatch catchWhole;
        keys::AddInt(keys::MedalCount(medal.id), 1);
        keys::StoreInt(keys::Scanned(code), 1);
        keys::StoreInt(keys::ClueCaptured(code), 1);
        keys::AddInt(keys::kCurrentUserXp, clue.code->basicXp);
        keys::AddInt(keys::MedalXp(medal.id), clue.code->basicXp);
      }
      // The catch is told of once it is committed: a kill after its popup never takes it back.
      com::kelvane::utils::TellOnceStored(
          *this,
          [message = "You Caught " + medal.name + "!", shortDescription = medal.shortDescription,
           description = medal.description] {
            Request(State::HTHClueDetected);
            if (PackCollectionSender* told = PackCollectionSender::Instance())
              told->SendBobCollectedNotification(message, shortDescription, description);
          },
          "TellCatchStored");
    }
  } else {
    const int s = engine::prefs::GetInt(keys::Scanned(code), 0);
    const int c = engine::prefs::GetInt(keys::ClueCaptured(code), 0);
    if (s == 0 && c == 0) {
      {
        engine::prefs::SaveBatch scanWhole;  // the scan and its points, together
        keys::StoreInt(keys::Scanned(code), 1);
        keys::AddInt(keys::kCurrentUserXp, clue.code->basicXp);
        keys::AddInt(keys::MedalXp(clue.medal->id), clue.code->basicXp);
      }
      // So is the scan and its points.
      com::kelvane::utils::TellOnceStored(
          *this,
          [medalName = clue.medal->name, points = clue.code->basicXp] {
            Request(State::HTHClueDetected);
            if (PackCollectionSender* told = PackCollectionSender::Instance())
              told->SendQRCodeDetectedNotification(medalName, points);
          },
          "TellScanStored");
    } else if (s == 1 && c == 0) {
      Request(State::HTHClueDetected);
      if (sender != nullptr) sender->SendQRCodeDetectedNotification(clue.medal->name, 0);
    } else {
      ResumeScanning();
    }
  }
  SetIgnoreBackButton(0);
}

// The state is still HTHQRCapture here, so no state change will call Show; the scanning look is
// restored by hand.
void HTHQRCodeReader::ResumeScanning() {
  SetInstruction(DataManager::HTH_COPY_SCANNING_INSTRUCTION);
  SetIgnoreScanning(0);
  SetActive(scanLineOrangeObj, true);
  SetActive(scanLineGreenObj, false);
}

void HTHQRCodeReader::Show() {
  SetActive(instructions, true);
  SetActive(scanLineOrangeObj, true);
  SetActive(frameMaskObj, true);
  SetInstruction(DataManager::HTH_COPY_SCANNING_INSTRUCTION);
  SetActive(scanLineGreenObj, false);
  // The hint is for users without points; a negative total counts as none.
  if (engine::prefs::GetInt(keys::kCurrentUserXp, 0) <= 0) {
    SetActive(scanLineQRCodeObj, true);
    startQrCodePulse = true;
    // Restarts the pulse at its waiting phase, whatever phase the last one stopped in.
    elapsedTimePulse = 0.0f;
    pulseState = 0;
    currentColor = startColor;
    if (auto* sprite = qrCodeSprite.get()) sprite->color = startColor;
  } else {
    SetActive(scanLineQRCodeObj, false);
    StopPulse();
  }
  SetIgnoreBackButton(0);
  SetIgnoreScanning(0);
}

void HTHQRCodeReader::Hide() {
  SetActive(instructions, false);
  SetActive(result, false);
  SetActive(scanLineOrangeObj, false);
  SetActive(scanLineGreenObj, false);
  SetActive(scanLineQRCodeObj, false);
  SetActive(frameMaskObj, false);
  StopPulse();
}

void HTHQRCodeReader::StopPulse() { startQrCodePulse = false; }

void HTHQRCodeReader::ScaleForScreen() {
  scaled_.Changed();
  const bool landscape = Landscape();
  for (const auto* line : {&scanLineOrangeObj, &scanLineGreenObj, &scanLineQRCodeObj})
    SetScale(*line, landscape ? scaleLandscape : scalePortrait);
  SetScale(frameMaskObj, landscape ? scaleLandscapeFrame : scalePortraitFrame);
}

void HTHQRCodeReader::Update() {
  ignoreScanning = engine::prefs::GetInt(keys::kIgnoreScanning, 0);
  cover_.Follow(rawImage.get());
  // Turned while up: the viewfinder and its lines take the size the new shape opens them at.
  if (scaled_.Changed()) ScaleForScreen();
  if (startQrCodePulse) UpdatePulse();
}

// Cycles through wait, fade out, hold and fade back. With the default times that is 1.0 + 0.5 +
// 0.5 + 0.5 = 2.5 seconds. The timer restarts at 0 on each change, so a long frame advances one
// phase at most.
void HTHQRCodeReader::UpdatePulse() {
  elapsedTimePulse += static_cast<float>(engine::time::DeltaTime());
  switch (pulseState) {
    case 0:
      currentColor = startColor;
      if (elapsedTimePulse >= maxTimeWaitPulse) {
        elapsedTimePulse = 0.0f;
        pulseState = 1;
      }
      break;
    case 1:
      // At 0.25 s of a 0.5 s fade t is 0.5. A zero fade time would divide by zero, so it jumps
      // straight to the end.
      currentColor = Blend(startColor, endColor, maxTimePulse > 0.0f ? elapsedTimePulse / maxTimePulse : 1.0f);
      if (elapsedTimePulse >= maxTimePulse) {
        // Set exactly, because the hold phase leaves currentColor as it finds it.
        currentColor = endColor;
        elapsedTimePulse = 0.0f;
        pulseState = 2;
      }
      break;
    case 2:
      if (elapsedTimePulse >= maxTimeHoldPulse) {
        elapsedTimePulse = 0.0f;
        pulseState = 3;
      }
      break;
    // Phase 3, the fade back, which ends on startColor and returns to phase 0.
    default:
      currentColor = Blend(endColor, startColor, maxTimePulse > 0.0f ? elapsedTimePulse / maxTimePulse : 1.0f);
      if (elapsedTimePulse >= maxTimePulse) {
        currentColor = startColor;
        elapsedTimePulse = 0.0f;
        pulseState = 0;
      }
      break;
  }
  if (auto* sprite = qrCodeSprite.get()) sprite->color = currentColor;
}

}  // namespace com::huntthehint
