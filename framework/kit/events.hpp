#pragma once
// The kit's typed event set. The app's own code raises the copies in
// framework/utils/orvex_events.hpp; these are for scenes that use the kit's.
#include <span>
#include <string>

#include <glm/glm.hpp>

#include "engine/event.hpp"

namespace KelvaneKit::events {

class FloatArrayOrvexEvent : public engine::Event<std::span<const float>> {};
class IntArrayOrvexEvent : public engine::Event<std::span<const int>> {};
class IntOrvexEvent : public engine::Event<int> {};
class IntVector3FloatEvent : public engine::Event<int, glm::vec3, float> {};
class StringArrayOrvexEvent : public engine::Event<std::span<const std::string>> {};
class StringOrvexEvent : public engine::Event<const std::string&> {};
class Vector3ArrayOrvexEvent : public engine::Event<std::span<const glm::vec3>> {};
class Vector3OrvexEvent : public engine::Event<glm::vec3> {};

}  // namespace KelvaneKit::events
