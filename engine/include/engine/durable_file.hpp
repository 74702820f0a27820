#pragma once
// Files that must survive a power cut: written whole and synced before the call returns, and folders synced
// after a rename or removal so that the change of name survives too. Blocking: for worker threads.
#include <cstddef>
#include <filesystem>

namespace engine::durable {

// The bytes into a new file (an existing one is truncated), on the disk before the call returns; 0, or the
// error number of the call that failed.
int WriteSynced(const std::filesystem::path& file, const void* data, std::size_t size);
// The bytes of a file already written (and closed) on the disk; 0, or the error number of the call that failed.
int SyncFile(const std::filesystem::path& file);
// The folder's entries on the disk; 0, or the error number of the call that failed.
int SyncFolder(const std::filesystem::path& folder);

}  // namespace engine::durable
