#pragma once
// What the camera sees turned into a day-of-show trigger id for the collection sender: the image target
// `Pellam_Brackwater` once per handler, and the on-site QR codes the content model accepts.
#include <optional>
#include <string>

#include "engine/ar/image_target.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/qr/scanner.hpp"
#include "engine/routine.hpp"
#include "engine/ui/raw_image.hpp"
#include "framework/utils/screen_utils.hpp"

class DetectImage : public engine::ar::DefaultTrackableEventHandler {
 public:
  static constexpr const char* kPellamTarget = "Pellam_Brackwater";
  static constexpr const char* kPellamTrigger = "pellam";

  bool showInstruction = true;
  bool showPopup = false;

 protected:
  void OnTrackingFound() override;
  void OnTrackingLost() override;
};

// A scanner's feed picture kept square and as long as the screen's long side, in the units of its canvas,
// so it covers the view in any orientation: laid out as the scanner opens and again whenever the screen
// turns or resizes while it is up.
class FeedCover {
 public:
  void Cover(engine::ui::RawImage* image);
  // Covers again when the screen's size is not the one last covered; nothing before the first cover.
  void Follow(engine::ui::RawImage* image);

 private:
  bool covered_ = false;
  com::kelvane::utils::ScreenSizeSeen seen_;
};

class QRCodeReader : public engine::Component {
 public:
  engine::Weak<engine::ui::RawImage> rawImage;
  engine::Weak<engine::GameObject> loadingObj, scanLineObj, scanLineGreenObj;
  std::int32_t ignoreScanning = 0;

  void ScanQRCode();
  void TestQRCode(const std::string& text);
  void StopScanning();
  static std::optional<std::string> GetRearCamName();
  // The scanner settings both QR screens use, on the device's rear camera, into `image`.
  static void StartScanner(engine::ui::RawImage* image);
  // Whether the app is checking the camera permission (at start-up, after a configuration or for a link):
  // every screen hides for it, the user aims at nothing, so a code the camera reads then is not taken.
  static bool InCameraCheck();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine Opening();
  engine::Routine PauseBeforeHidingFrame(std::string text);
  void OnCodeFound(engine::qr::BarcodeFormat format, const std::string& text);
  void Show();
  void Hide();
  void TurnGreen();
  engine::Connection stateConnection_, foundConnection_, errorConnection_;
  FeedCover cover_;
};
