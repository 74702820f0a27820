#pragma once
// A default for a number a record leaves missing.
#include <cmath>

namespace com::kelvane::utils {

struct FloatUtils {
  // `value`, unless it is NaN or exactly 0 (either sign).
  static float GetValueIfNotZero(float value, float defaultValue) {
    return std::isnan(value) || value == 0.0f ? defaultValue : value;
  }
};

}  // namespace com::kelvane::utils
