#pragma once
// How the mole game's mallet model hangs from the mallet. The mallet's resting place lies close before the
// camera, where on a phone held upright it falls beyond the screen's right edge; so while the mallet is at
// its resting size the model is shown on the resting place's own screen point instead, turned to lie in
// the corner with its handle towards the screen's edge. As the mallet grows to strike, the model comes
// back onto the mallet's origin and turn, so the swing aims and lands as the mallet does.
#include "engine/math.hpp"
#include "engine/object.hpp"

namespace Tessaloom::Whack_A_Mole {

class Mallet;

class MalletLook : public engine::Component {
 public:
  engine::Weak<Mallet> mallet;
  // The model: the head at its origin, the handle along its +y. A child of the mallet.
  engine::Weak<engine::GameObject> model;
  // The model's turn at rest in the camera's view.
  engine::Quat restTurn = engine::QuatIdentity();

 protected:
  void LateUpdate() override;
};

}  // namespace Tessaloom::Whack_A_Mole
