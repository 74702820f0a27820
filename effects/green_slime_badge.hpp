#pragma once
// The green slime badge: its blob flies at the viewer and splats on the screen.
#include "engine/object.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/lighting.hpp"
#include "engine/render/texture.hpp"

namespace com::kelvane::glowtide {

class GreenSlimeBadge : public engine::Component {
 public:
  static constexpr float kBlobFlight = 0.3f;
  static constexpr std::string_view kSplatState = "SplatAnim";

  engine::Weak<engine::render::Animator> blobAnimation;
  engine::Weak<engine::GameObject> blobEndPosition;
  engine::Weak<engine::GameObject> normalSplats;
  engine::Weak<engine::GameObject> wideSplats;
  float splatTime = 8;
  float timeElapsed = 0;
  bool movedToScreen = false;
  bool startedAnim = false;
  engine::render::MaterialRef skyboxMaterial;
  engine::Weak<engine::render::ReflectionProbe> reflectionProbe;
  engine::Vec3 originalPosition{0.0f};
  engine::Quat originalRotation = engine::QuatIdentity();
  engine::Vec3 lightPosition{0, 3, 0};
  engine::Quat lightRotation = engine::QuatFromEuler({90, 0, 0});
  // Declared; not used.
  engine::Weak<engine::GameObject> cameraDummy;
  engine::Weak<engine::GameObject> spout;
  engine::Weak<engine::GameObject> slimePanel;
  engine::render::TextureRef alphaMapTexture;
  float totalTime = 10;

 protected:
  // The lighting swap of creation runs here too, once the template has set the skybox and probe.
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool lit_ = false;
};

}  // namespace com::kelvane::glowtide
