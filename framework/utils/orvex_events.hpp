#pragma once
// Typed events whose handlers the scene builders connect; the owning component
// raises them. Arrays are passed as views, valid for the duration of the raise.
#include <span>

#include <glm/glm.hpp>

#include "engine/event.hpp"

namespace com::kelvane::OrvexEvents {

class FloatArrayOrvexEvent : public engine::Event<std::span<const float>> {};
class IntVector3FloatEvent : public engine::Event<int, glm::vec3, float> {};
class Vector3ArrayOrvexEvent : public engine::Event<std::span<const glm::vec3>> {};
class Vector3OrvexEvent : public engine::Event<glm::vec3> {};

}  // namespace com::kelvane::OrvexEvents
