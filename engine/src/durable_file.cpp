/*
 * Writes and syncs files and folders with POSIX calls, returning 0 or the first failure's errno; a
 * new file's name is durable only once its folder is synced too.
 */
#include "engine/durable_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace engine::durable {

int WriteSynced(const std::filesystem::path& file, const void* data, std::size_t size) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  const auto* bytes = static_cast<const char*>(data);
  int error = 0;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    // A signal came before any byte was written, so try again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    // A write may take fewer bytes than asked; the next one starts where it stopped.
    done += static_cast<std::size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // Closing can report a late write error, but an earlier error is kept.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

int SyncFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) != 0 ? errno : 0;
  ::close(fd);
  return error;
}

int SyncFolder(const std::filesystem::path& folder) {
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  const int error = ::fsync(dir) != 0 ? errno : 0;
  ::close(dir);
  return error;
}

}  // namespace engine::durable
