/*
 * Keeps a process-wide list of the image paths handed in and answers each addition with the status
 * last set through SetStatus, SAVED by default. The path is stored as given, whatever the status,
 * and the image file is not opened here.
 */
#include "engine/media/gallery.hpp"

#include "engine/runtime.hpp"

namespace engine::media {

namespace {

struct GalleryState {
  SaveStatus status = SaveStatus::SAVED;
  std::vector<std::string> paths;
};

// The first call also registers a reset handler that restores SAVED and empties the list, so paths
// from one run do not show up in the next.
GalleryState& State() {
  static GalleryState state;
  static const bool reset_registered = [] {
    Runtime::AddResetHandler([] { state = GalleryState{}; });
    return true;
  }();
  (void)reset_registered;
  return state;
}

}  // namespace

SaveStatus GalleryPlugin::AddImageToGallery(const std::string& path) {
  State().paths.push_back(path);
  return State().status;
}

void GalleryPlugin::SetStatus(SaveStatus status) { State().status = status; }

SaveStatus GalleryPlugin::Status() { return State().status; }

const std::vector<std::string>& GalleryPlugin::AddedPaths() { return State().paths; }

std::optional<SaveStatus> GalleryPlugin::ParseStatus(std::string_view word) {
  if (word == "saved") return SaveStatus::SAVED;
  if (word == "denied") return SaveStatus::DENIED;
  if (word == "notsaved") return SaveStatus::NOTSAVED;
  return std::nullopt;
}

}  // namespace engine::media
