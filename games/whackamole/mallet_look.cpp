/*
 * Places the model once a frame, after the mallet's own update, by mixing two poses by the
 * mallet's present scale: the mallet's own pose and a fixed point on the screen.
 */
#include "games/whackamole/mallet_look.hpp"

#include <algorithm>

#include "engine/camera.hpp"
#include "games/whackamole/mallet.hpp"

namespace Tessaloom::Whack_A_Mole {

void MalletLook::LateUpdate() {
  Mallet* hitter = mallet.get();
  engine::GameObject* shown = model.get();
  if (hitter == nullptr || shown == nullptr) return;
  const engine::Transform& own = hitter->transform();
  engine::Vec3 offset(0.0f);
  engine::Quat turn = own.rotation();
  engine::Camera* camera = engine::Camera::main();
  engine::GameObject* rest = hitter->restingTransform.get();
  // With a resting scale of 1 and a hitting scale of 2, a mallet at 1.5 gets a weight of 0.5. A
  // span of zero or less cannot be divided by, so the model then simply follows the mallet.
  const float span = hitter->hittingScale.x - hitter->restingScale.x;
  if (camera != nullptr && rest != nullptr && span > 0.0f) {
    // 1 at the resting size, 0 at the hitting size.
    const float resting = std::clamp((hitter->hittingScale.x - own.localScale.x) / span, 0.0f, 1.0f);
    const engine::Vec3 restAt = rest->transform().position();
    const float depth = camera->transform().InverseTransformPoint(restAt).z;
    const engine::Vec3 seen = camera->ScreenToWorldPoint(engine::Vec3(Mallet::RestingScreenPoint(), depth));
    offset = (seen - restAt) * resting;
    turn = glm::slerp(turn, camera->transform().rotation() * restTurn, resting);
  }
  shown->transform().SetPosition(own.position() + offset);
  shown->transform().SetRotation(turn);
}

}  // namespace Tessaloom::Whack_A_Mole
