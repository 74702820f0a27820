#pragma once
// The one Bullet world behind engine::physics, shared by the components and the Physics functions.
#include "engine/physics/physics.hpp"

namespace engine::physics::detail {

void Register(Collider* c);
void Unregister(Collider* c);
void Register(Rigidbody* rb);
void Unregister(Rigidbody* rb);
// The rigid bodies the colliders' look-ups may find have changed.
void BodiesChanged();
// Orders for creation order; they restart with a reset.
std::uint64_t NextOrder();
// The nearest rigid body taking part in the world on the collider's object or above it.
Rigidbody* AttachedRigidbody(const Collider& c);
// The pose Bullet has for a rigid body, when it has one.
bool BodyPosition(const Rigidbody* rb, Vec3& out);

}  // namespace engine::physics::detail
