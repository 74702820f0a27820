#pragma once
// Work on a file the user made that a quit lets end: a photo from the shutter to its announcement, a video
// from its stop to the host hearing of it. Each piece of such work holds a MediaWork while it lasts; at a
// quit the program runs frames until none is held. A MediaWork may be released on any thread.
namespace engine::media {

class MediaWork {
 public:
  MediaWork();
  ~MediaWork();
  MediaWork(MediaWork&& other) noexcept;
  MediaWork& operator=(MediaWork&& other) noexcept;
  MediaWork(const MediaWork&) = delete;
  MediaWork& operator=(const MediaWork&) = delete;

 private:
  bool held_ = true;
};

// How many are held now.
int MediaWorkInFlight();

}  // namespace engine::media
