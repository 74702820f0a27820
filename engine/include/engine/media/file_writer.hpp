#pragma once
// Files written off the main thread: a worker writes the bytes under a temporary name next to the file and
// renames it into place once they are all on disk, so a kill mid-write never leaves a partial file under the
// final name. The result reaches the main thread at the start of a later frame. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::media {

// The suffix of a file still being written.
inline constexpr const char* kPartSuffix = ".part";

// Queues the write; an existing file of that name is replaced whole. `done` runs on the main thread with
// true once the file is in place, false (logged) when it could not be written. A result still pending at
// Runtime::Reset is dropped.
void WriteFileAsync(std::string path, std::vector<std::uint8_t> bytes, std::function<void(bool written)> done);
// True from WriteFileAsync until the worker has finished with that path.
bool IsWritePending(const std::string& path);
// Blocks until every queued write has finished and posted its result (a frame still has to deliver it).
// For tests and a clean exit; the frame loop never calls it.
void WaitForFileWrites();

}  // namespace engine::media
