#pragma once
// The clue hunt's hint-finding screen (state HTHFindTheClue): the recognised clue's picture in one of four
// layouts (portrait/landscape by 4:3/16:9), each tap inside the picture tested against the clue's hotspot.
// A miss lowers the points still to win down to the configured minimum; a hit adds them to the user's and
// the medal's points and, 1.9 s later, opens the clue-found popup. It also owns the clue lookup whose
// indices the scanner and the popups use.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/camera.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "framework/utils/screen_utils.hpp"

namespace com::kelvane::glowtide {
class MedalCollectionConfig;
class MedalConfig;
class MedalQRCodeConfig;
}  // namespace com::kelvane::glowtide

namespace com::huntthehint {

// The configured collection, medal and code at three positions; all null when any is out of range.
struct ClueRef {
  const com::kelvane::glowtide::MedalCollectionConfig* collection = nullptr;
  const com::kelvane::glowtide::MedalConfig* medal = nullptr;
  const com::kelvane::glowtide::MedalQRCodeConfig* code = nullptr;
  explicit operator bool() const { return code != nullptr; }
};
ClueRef FindClue(int collectionIndex, int medalIndex, int clueIndex);

class HuntAHintUI : public engine::Component {
 public:
  static constexpr std::size_t kLayouts = 4;
  template <typename T>
  using PerLayout = std::array<engine::Weak<T>, kLayouts>;

  // Set with the scene.
  engine::Weak<engine::Camera> cam;
  engine::Weak<engine::GameObject> canvasUI;
  engine::Weak<engine::GameObject> rawImage;
  engine::Weak<engine::GameObject> overlayGO;
  engine::Weak<engine::ui::Canvas> snapshotCanvas;
  PerLayout<engine::ui::Image> snapshotImage;
  PerLayout<engine::GameObject> screengrabUI;
  PerLayout<engine::ui::Image> clueImage;
  PerLayout<engine::GameObject> redImage, greenImage;
  PerLayout<engine::GameObject> attemptsHolder;
  PerLayout<engine::ui::Text> attemptsTxt, rewardTxt, instructionTxt, bonusTxt;
  std::array<std::shared_ptr<engine::ui::Sprite>, kLayouts> loadingSprite;
  engine::Weak<engine::GameObject> tickGO, crossGO;
  engine::Weak<engine::ui::Text> debugText;

  // Run time.
  std::vector<engine::Vec2> hotspotPoly;
  bool testForInput = false;
  bool gameCompleted = false;
  int currentRewardXp = 0;
  int collectionIndex = 0, medalIndex = 0, clueIndex = 0;
  bool res16_9 = false;
  int resIndex = 0;
  float screenFactor = 1.0f;
  float inputScaleFactorX = 1.0f, inputScaleFactorY = 1.0f;
  std::string medalName;
  int lastEncouragement = -1;
  int ignoreBackButton = 0;

  // The clue lookup: the first code, over collections, medals and codes in order, whose id equals
  // `qrCode` exactly; sets the three indices and stores the first two. False changes nothing.
  bool CheckForValidClueQRCode(const std::string& qrCode);
  // The current clue, or none when a configuration has replaced the lists since the lookup.
  ClueRef CurrentClue() const { return FindClue(collectionIndex, medalIndex, clueIndex); }

  void Show();
  void Hide();
  void SetUpClueDisplay();
  void LoadClueImage();
  std::string GetThumb() const;
  static bool IsInsidePicture(float posX, float posY, float x, float y, float w, float h);
  void EnterMainMenu();
  void DisplayPopup();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine downloadImage(std::string url);
  engine::Routine GreenOverlay();
  engine::Routine RedOverlay();
  engine::Routine PauseBeforeCloseAndOpenPopup();
  void TestTap(engine::Vec2 pointer);
  void OnHit(engine::Vec2 pointer, const ClueRef& clue);
  void OnMiss(engine::Vec2 pointer, const ClueRef& clue);
  enum class Marker { Tick, Cross };
  // Puts the marker under the finger at `pointer` (screen pixels) and remembers where on the picture it is.
  void PlaceMarker(Marker which, engine::Vec2 pointer);
  // The markers' size from the layout's picture and the pointer-to-canvas factors, for the screen now.
  void FitMarkersToScreen();
  // Only the overlays: a running picture download goes on.
  void StopOverlays();
  void SetIgnoreBackButton(int value);

  engine::Connection stateConnection_;
  com::kelvane::utils::ScreenSizeSeen fitted_;  // the screen the markers were last fitted to
  com::kelvane::utils::ScreenSizeSeen followed_;  // the screen the markers last followed the picture on
  // Per marker, where on the picture it was put: a share of the picture's width and height from its
  // lower-left corner; none until it is put this showing.
  std::array<std::optional<engine::Vec2>, 2> markedShare_;
  engine::RoutineHandle overlay_, pause_;
  // The picture fetch of the latest showing.
  engine::RoutineHandle download_;
};

}  // namespace com::huntthehint
