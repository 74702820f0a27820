#pragma once
// The clue hunt's QR scanner screen (state HTHQRCapture) in the markers scene. It accepts only codes that
// name a configured clue; after a 2 s confirmation it records the code, awards the basic points and opens
// the clue-detected or collectible-caught popup. While the user has no points a QR hint pulses.
#include <optional>
#include <string>

#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/qr/scanner.hpp"
#include "engine/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/text.hpp"
#include "framework/utils/screen_utils.hpp"
#include "showday/dos_triggers.hpp"

namespace com::huntthehint {

class HuntAHintUI;

class HTHQRCodeReader : public engine::Component {
 public:
  // Set with the scene.
  engine::Weak<engine::ui::RawImage> rawImage;
  engine::Weak<engine::GameObject> loadingObj, scanLineOrangeObj, scanLineGreenObj, scanLineQRCodeObj, frameMaskObj;
  engine::Weak<engine::GameObject> result, instructions;
  engine::Weak<engine::ui::Text> instructionText;
  engine::Weak<HuntAHintUI> huntAHintUI;
  engine::Weak<engine::GameObject> debugMenu;
  float scalePortrait = 1.0f, scaleLandscape = 1.0f;
  float scalePortraitFrame = 1.0f, scaleLandscapeFrame = 1.0f;
  float maxTimeWaitPulse = 1.0f, maxTimePulse = 0.5f, maxTimeHoldPulse = 0.5f;
  // The QR hint's picture on the canvas, whose colour pulses.
  engine::Weak<engine::ui::Graphic> qrCodeSprite;
  engine::Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color endColor{1.0f, 1.0f, 1.0f, 0.2f};

  // Run time.
  int ignoreScanning = 0;
  int ignoreBackButton = 0;
  bool startQrCodePulse = false;
  float elapsedTimePulse = 0.0f;
  int pulseState = 0;
  engine::Color currentColor{1.0f, 1.0f, 1.0f, 1.0f};

  void HandleOnQRCodeFound(engine::qr::BarcodeFormat format, const std::string& text);
  void HandleOnError(const std::string& err);
  void TestQRCode(const std::string& text);
  void TurnGreen(const std::string& code);
  void BeginCapturing();
  void ScanQRCode();
  static std::optional<std::string> GetRearCamName();
  void Show();
  void Hide();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine BeginScanning();
  engine::Routine PauseBeforeHidingFrame(std::string dataText);
  void SecondStep(const std::string& code);
  void ResumeScanning();
  void SetIgnoreScanning(int value);
  void SetIgnoreBackButton(int value);
  void SetInstruction(int slot);
  void StopPulse();
  void UpdatePulse();
  // The scan lines' and the viewfinder's scale for the screen's orientation now.
  void ScaleForScreen();

  engine::Connection stateConnection_, foundConnection_, errorConnection_;
  FeedCover cover_;
  com::kelvane::utils::ScreenSizeSeen scaled_;  // the screen the lines and the viewfinder were scaled for
};

}  // namespace com::huntthehint
