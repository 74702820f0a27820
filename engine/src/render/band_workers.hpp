#pragma once
// A few threads kept for the life of the program that draw the bands of a large frame with the main thread:
// starting threads for every frame cost more than some frames take to draw.
#include <functional>

namespace engine::render::detail {

// Calls job(0) .. job(count - 1), spread over the workers and the calling thread, and returns once all are
// done. Jobs are claimed in order, one at a time, so uneven jobs still keep every thread busy.
void ForEachBand(int count, const std::function<void(int)>& job);

}  // namespace engine::render::detail
