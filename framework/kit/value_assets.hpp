#pragma once
// Value assets: one live value plus its default, shared by reference
// (std::shared_ptr) between every component that points at the same asset.
// The live value is never saved.
#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace KelvaneKit {

template <typename T>
class ValueAsset {
 public:
  using value_type = T;

  T Value{};
  T DefaultValue{};

  void Reset() { Value = DefaultValue; }
  void SetValue(const T& value) { Value = value; }
  void SetValue(const ValueAsset& other) { Value = other.Value; }

 protected:
  ValueAsset() = default;
  explicit ValueAsset(const T& initial) : Value(initial), DefaultValue(initial) {}
};

class IntVar : public ValueAsset<std::int32_t> {
 public:
  // Adds amount, saturating at the int range instead of wrapping.
  void Increment(std::int32_t amount);
};

class FloatVar : public ValueAsset<float> {};

class StringVar : public ValueAsset<std::string> {};

class Vector3Var : public ValueAsset<glm::vec3> {
 public:
  Vector3Var() : ValueAsset(glm::vec3(0.0f)) {}
};

class QuaternionVar : public ValueAsset<glm::quat> {
 public:
  QuaternionVar() : ValueAsset(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {}
};

}  // namespace KelvaneKit
