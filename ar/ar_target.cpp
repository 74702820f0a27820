/*
 * Feeds an endless tween into UpdateScale, its range fixed once from the scale Awake stored: a
 * marker at 2 swings to 2.3 and back.
 */
#include "ar/ar_target.hpp"

#include "engine/tween.hpp"

namespace com::kelvane::glowtide {

void ARTarget::Start() {
  engine::tween::Value(scaleInit, scaleInit * 1.15f, speed,
                       [self = engine::Weak<ARTarget>(this)](engine::Vec3 scale) {
                         if (self) self->UpdateScale(scale);
                       })
      .SetEase(engine::Ease::InSine)
      .SetLoops(-1, engine::tween::LoopType::PingPong)
      .SetTarget(gameObject());
}

}  // namespace com::kelvane::glowtide
