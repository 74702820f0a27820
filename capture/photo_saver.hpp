#pragma once
// Encodes a captured texture as a JPEG (or PNG) file in the writable data directory, tells the host to add
// it to the gallery, asks the device's gallery plug-in to do the same and announces the outcome. The bytes
// go to disk on a worker, so a frame never waits for the write; the host and the gallery hear of the file
// only once it is whole in place and synced, so a power cut cannot empty a photo they were given.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/render/texture.hpp"
#include "engine/routine.hpp"

class PhotoSaver : public engine::Component {
 public:
  enum class ImageType { IMAGE = 0, SCREENSHOT = 1 };
  enum class SaveStatus { NOTSAVED = 0, SAVED = 1, DENIED = 2, TIMEOUT = 3 };
  using ImageSaved = engine::Event<std::string>;

  static constexpr int kMaxGalleryAsks = 30;
  static constexpr double kGalleryAskSeconds = 0.5;
  static constexpr const char* kDenied = "DENIED";
  static constexpr const char* kTimeout = "TIMEOUT";

  // The saved file's path, or "DENIED" or "TIMEOUT".
  inline static ImageSaved OnImageSaved;
  inline static ImageSaved OnScreenshotSaved;
  // The path of an image whose file could not be written. Nothing is announced above for it and the host
  // is not told of it; this tells the capture screen, so that it does not show the photo as kept.
  inline static ImageSaved OnImageNotWritten;

  static PhotoSaver* Instance();
  // `albumName` is accepted and not used.
  static void SaveImage(const engine::image::Texture& texture, const std::string& fileName,
                        const std::string& albumName, const std::string& fileType);
  // The file SaveImage writes for that name and type.
  static std::string PathFor(const std::string& fileName, const std::string& fileType);
  // On disk or on its way there.
  static bool IsTaken(const std::string& path);

  engine::Routine Save(std::vector<std::uint8_t> bytes, std::string fileName, std::string path, ImageType imageType);
  engine::Routine Wait(float delay);

 protected:
  void Awake() override;
};
