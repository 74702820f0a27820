#pragma once
// Files written off the main thread: a worker writes the bytes under a temporary name next to the file,
// syncs them, renames the file into place and syncs its folder, so neither a kill nor a power cut mid-write
// leaves a partial or empty file under the final name. The result reaches the main thread at the start of a later frame. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::media {

// The suffix of a file still being written.
inline constexpr const char* kPartSuffix = ".part";

// Queues the write; an existing file of that name is replaced whole. `done` runs on the main thread with
// true once the file is in place and on the disk, false (logged) when it could not be written or synced
// (when only its folder's sync failed, the file stands under its name all the same). A result still
// pending at Runtime::Reset is dropped.
void WriteFileAsync(std::string path, std::vector<std::uint8_t> bytes, std::function<void(bool written)> done);
// Queued behind the writes before it: the file is removed and its folder synced. `done` runs on the main
// thread with true once it is gone (or was not there), false (logged) when it could not be removed.
void RemoveFileAsync(std::string path, std::function<void(bool removed)> done);
// True from WriteFileAsync or RemoveFileAsync until the worker has finished with that path.
bool IsWritePending(const std::string& path);
// Blocks until every queued write has finished and posted its result (a frame still has to deliver it).
// For tests and a clean exit; the frame loop never calls it.
void WaitForFileWrites();

}  // namespace engine::media
