/*
 * Keeps an object facing along the camera's view, bobs another up and down, and gives test
 * controls for animations, render order and popping a character. The components are independent
 * and share no state. Those that need a sibling component or a camera do nothing when it is
 * absent.
 */
#include "games/whackamole/mole_extras.hpp"

#include <cmath>
#include <string>

#include "engine/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "games/whackamole/game_board.hpp"
#include "games/whackamole/mole_motion.hpp"
#include "games/whackamole/targets.hpp"

namespace Tessaloom::Whack_A_Mole {

// Looks along the camera's forward direction, not at the camera's position, so objects near the
// screen edge do not tilt inward.
void Billboard::LateUpdate() {
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  const engine::Transform& view = camera->transform();
  transform().LookAt(transform().position() + view.forward(), view.up());
}

void AnimationTester::TestAnimationTrigger() {
  if (auto* a = gameObject().GetComponent<AnimationActivator>()) a->RunAnimationTrigger(trigger);
}

void AnimationTester::TestAnimationInteger() {
  if (auto* a = gameObject().GetComponent<AnimationActivator>()) a->RunAnimationValue(integerName, integerValue);
}

void ShaderTest::Awake() {
  if (auto* r = gameObject().GetComponent<engine::render::Renderer>()) material = &r->material();
}

// The cast drops the fraction: 2999.9 becomes 2999.
void ShaderTest::UpdateRenderQueue(float queue) {
  if (material) material->renderQueue = static_cast<int>(queue);
}

void ShaderTest::UpdateOutputTextField(float queue) {
  if (outputTextField) outputTextField->text = std::to_string(queue);
}

void CharacterTester::TestActivatingCharacter() {
  auto* hole = gameObject().GetComponent<MoleHole>();
  if (hole == nullptr) return;
  engine::GameObject* placed = engine::Templates::Instantiate(characterTemplate, &gameObject());
  Target* target = placed ? placed->GetComponent<Target>() : nullptr;
  // An object without a Target could not be activated, so it is removed again.
  if (target == nullptr) {
    if (placed) engine::World::Destroy(placed);
    return;
  }
  // The character is put at its start depth before the hole and then the target are activated.
  placed->transform().localPosition = engine::Vec3(0, target->startDepth, 0);
  hole->ActivateHole(target, popSpeed, popHoldTime);
  target->Activate(hole, popSpeed, popHoldTime);
}

void TestObjectPopping::Update() {
  engine::Vec3 p = transform().position();
  if (std::fabs(p.y) >= heightDelta) {
    p.y = direction * heightDelta;
    transform().SetPosition(p);
    direction = -direction;
  }
  // With heightDelta 0.5, reaching 0.5 flips direction and the aim becomes -0.5. MoveTowards
  // returns the aim itself on the last step, which lets the limit test above succeed.
  const engine::Vec3 aim(p.x, direction * heightDelta, p.z);
  transform().SetPosition(MoveTowards(p, aim, speed * static_cast<float>(engine::time::DeltaTime())));
}

}  // namespace Tessaloom::Whack_A_Mole
