#pragma once
// The share of a download received, for the prompts' progress bars.
#include <cmath>

namespace com::quenbury::glowtide {

// Within [0, 1], never NaN: with a total of 0 (nothing was announced) the bar
// is empty until anything arrives and then full.
inline float DownloadProgressFraction(float received, float total) {
  if (!(received > 0.0f)) return 0.0f;
  if (!(total > 0.0f) || std::isinf(received)) return 1.0f;
  const float share = received / total;
  return share < 1.0f ? share : 1.0f;
}

}  // namespace com::quenbury::glowtide
