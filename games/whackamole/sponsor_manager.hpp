#pragma once
// The mole game's sponsor logo: the logo image, fetched once per app run, and the tap that hands over to
// the app's sponsor screen.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/ui/graphic.hpp"

namespace Tessaloom::Whack_A_Mole {

class DynamicTuneIn : public engine::Component {
 public:
  using Loaded = std::function<void(std::shared_ptr<engine::image::Texture>)>;
  // Kept for the rest of the run once a download produced one.
  inline static std::shared_ptr<engine::image::Texture> texture;
  inline static bool ready = false;
  inline static Loaded OnLoaded;
  std::string textureWebAddress;

  static void Load(Loaded onLoaded);

 protected:
  void Awake() override;

 private:
  engine::Routine Download();
};

// Lowers a panel's top edge below a share of the device's top inset, each time it is enabled.
class UISafeAreaNeo : public engine::Component {
 public:
  engine::Vec2 lastMin{0.0f}, lastMax{0.0f};
  void UpdateFullPanel();

 protected:
  void OnEnable() override;

 private:
  engine::Routine AtEndOfFrame();
};

class SponsorManager : public engine::Component {
 public:
  engine::Weak<engine::ui::Image> sponsorImage;
  std::vector<engine::Weak<UISafeAreaNeo>> impactedSafeAreas;
  bool pretendTextureDownloaded = false;
  engine::Weak<engine::GameObject> sponsorGO;
  std::string urlString;

  void OnImageLoaded(const std::shared_ptr<engine::image::Texture>& loadedTexture);
  void GoToSponsorLink();

 protected:
  void Start() override;
};

}  // namespace Tessaloom::Whack_A_Mole
