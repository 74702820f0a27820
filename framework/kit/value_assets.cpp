/*
 * Implements the saturating add of the integer value asset.
 */
#include "framework/kit/value_assets.hpp"

#include <algorithm>
#include <limits>

namespace KelvaneKit {

void IntVar::Increment(std::int32_t amount) {
  // Summed in 64 bits so it cannot overflow before the clamp: 2147483647 plus 1 stays 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(Value) + amount;
  Value = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

}  // namespace KelvaneKit
