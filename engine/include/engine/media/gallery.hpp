#pragma once
// The device's gallery plug-in: its add-image call takes a file's path and answers with a save status. The
// simulated device answers with the status a device command sets (saved unless told otherwise) and keeps
// every path it was given. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::media {

// The plug-in's answers, with the plug-in's own numbers.
enum class SaveStatus { NOTSAVED = 0, SAVED = 1, DENIED = 2, TIMEOUT = 3 };

class GalleryPlugin {
 public:
  // Records `path` and answers with the current status.
  static SaveStatus AddImageToGallery(const std::string& path);
  static void SetStatus(SaveStatus status);
  static SaveStatus Status();
  // Every path given since the last reset, oldest first.
  static const std::vector<std::string>& AddedPaths();
  // "saved", "denied" or "notsaved"; none for any other word.
  static std::optional<SaveStatus> ParseStatus(std::string_view word);
};

}  // namespace engine::media
