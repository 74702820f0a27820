/*
 * Turns a texture into encoded bytes on the caller's side, then leaves the rest to a routine on a
 * single shared component. That routine waits for the file write, tells the host, polls the
 * gallery until it gives an answer or the asks run out, and raises one event with the result. A
 * failed write ends it early, before the host or the gallery hears of the path. In the editor the
 * path is announced at once and the routine never starts.
 */
#include "capture/photo_saver.hpp"

#include <filesystem>
#include <memory>

#include "bridge/native_bridge.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/media/file_writer.hpp"
#include "engine/media/gallery.hpp"
#include "engine/media/media_work.hpp"
#include "engine/paths.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"

namespace {

// The reset handler is registered once, on the first call, and clears the reference so that the
// next runtime starts without an instance.
engine::Weak<PhotoSaver>& Registered() {
  static engine::Weak<PhotoSaver> instance;
  static const bool reset = (engine::Runtime::AddResetHandler([] { instance.reset(); }), true);
  (void)reset;
  return instance;
}

bool IsPng(const std::string& fileType) { return fileType == "png"; }

}  // namespace

PhotoSaver* PhotoSaver::Instance() {
  engine::Weak<PhotoSaver>& instance = Registered();
  // Awake fills the reference, not this line, so the return below relies on Awake having run
  // inside AddComponent.
  if (!instance) engine::World::Create("PhotoSaver")->AddComponent<PhotoSaver>();
  return instance.get();
}

void PhotoSaver::Awake() {
  engine::Weak<PhotoSaver>& instance = Registered();
  if (instance && instance.get() != this) {
    engine::World::Destroy(&gameObject());
    return;
  }
  instance = this;
}

// Only the exact text "png" gives .png; "jpeg", and even "PNG", give .jpg. SaveImage picks its
// encoder by the same test, so content and extension agree.
std::string PhotoSaver::PathFor(const std::string& fileName, const std::string& fileType) {
  return engine::paths::PersistentDataPath() + "/" + fileName + (IsPng(fileType) ? ".png" : ".jpg");
}

bool PhotoSaver::IsTaken(const std::string& path) {
  // With an error code, exists reports a failed lookup as false instead of throwing.
  std::error_code ec;
  return std::filesystem::exists(path, ec) || engine::media::IsWritePending(path);
}

void PhotoSaver::SaveImage(const engine::image::Texture& texture, const std::string& fileName, const std::string&,
                           const std::string& fileType) {
  PhotoSaver* saver = Instance();
  std::vector<std::uint8_t> bytes =
      IsPng(fileType) ? engine::render::EncodeToPNG(texture) : engine::render::EncodeToJPG(texture);
  const std::string path = PathFor(fileName, fileType);
  if (engine::host::IsEditor()) {
    // Off the device nothing is written and the gallery is not asked.
    if (OnImageSaved.HasListeners()) OnImageSaved.Raise(path);
    return;
  }
  saver->StartRoutine(saver->Save(std::move(bytes), fileName, path, ImageType::IMAGE), "Save");
}

engine::Routine PhotoSaver::Wait(float delay) { co_await engine::WaitForSecondsRealtime(delay); }

engine::Routine PhotoSaver::Save(std::vector<std::uint8_t> bytes, std::string, std::string path,
                                 ImageType imageType) {
  // Held to the announcement, so a quit lets the photo reach its file, the host and the gallery.
  const engine::media::MediaWork work;
  SaveStatus status = SaveStatus::NOTSAVED;
  int attempts = 0;
  const auto notWritten = [&path, imageType] {
    if (imageType == ImageType::IMAGE && OnImageNotWritten.HasListeners()) OnImageNotWritten.Raise(path);
  };
  if (bytes.empty()) {
    engine::log::Error("=>PhotoSaver: nothing to write for " + path);
    notWritten();
    co_return;
  }
  // Shared with the callback, so the result has a place to land even if this routine is gone by
  // then.
  auto written = std::make_shared<engine::AsyncOperation>();
  engine::media::WriteFileAsync(path, std::move(bytes), [written](bool ok) {
    // Set before isDone, which is what releases the waiting routine to read it.
    written->failed = !ok;
    written->isDone = true;
  });
  co_await engine::WaitForAsync(written);
  if (written->failed) {  // logged by the writer; nothing is announced
    notWritten();
    co_return;
  }
  // Only now is the file whole under its name: a host that opens the path finds the photo.
  if (imageType == ImageType::IMAGE)
    if (auto* bridge = NativeBridge::Instance()) bridge->AddPhotoToAndroidGallery(path);
  while (status == SaveStatus::NOTSAVED) {
    ++attempts;
    // Asks 1 to 30 go to the gallery; pass 31 only sets TIMEOUT. Each pass waits 0.5 s, the last
    // included, so giving up takes about 15.5 s and even a first-ask success is announced half a
    // second later.
    if (attempts > kMaxGalleryAsks)
      status = SaveStatus::TIMEOUT;
    else
      status = static_cast<SaveStatus>(engine::media::GalleryPlugin::AddImageToGallery(path));
    co_await Wait(static_cast<float>(kGalleryAskSeconds));
  }
  const std::string text = status == SaveStatus::DENIED ? kDenied : status == SaveStatus::TIMEOUT ? kTimeout : path;
  ImageSaved& event = imageType == ImageType::IMAGE ? OnImageSaved : OnScreenshotSaved;
  if (event.HasListeners()) event.Raise(text);
}
