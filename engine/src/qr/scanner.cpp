#include "engine/qr/scanner.hpp"

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <utility>

#include "engine/log.hpp"
#include "engine/qr/decoder.hpp"
#include "engine/qr/webcam.hpp"
#include "engine/render/camera_feed.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"

namespace engine::qr {

namespace {

using Picture = std::shared_ptr<const image::Texture>;

struct Scan {
  ScanSettings settings;
  Weak<ui::RawImage> target;
  bool rearCamera = false;  // the named camera exists and sees the feed
  double nextReading = 0;   // unscaled
  std::uint64_t shownVersion = 0;
  Picture picture;
  std::future<std::optional<std::string>> reading;
  // The picture the reading in flight was made from, and the last picture read with what it held: a
  // picture that has not changed since is not read again, its answer is given again.
  Picture readingOf, lastRead;
  std::optional<std::string> lastText;
};

struct ScannerState {
  std::optional<Scan> scan;
  std::uint64_t starts = 0;  // tells a replaced scan from the one that raised
};

void BeginFrame();

ScannerState& S() {
  static ScannerState state;
  static const bool hooked = [] {
    Runtime::AddHook(Phase::BeginFrame, BeginFrame);
    Runtime::AddResetHandler([] { state.scan.reset(); });
    return true;
  }();
  (void)hooked;
  return state;
}

// The centre square of the picture, rows copied whole.
image::Texture CentreSquare(const image::Texture& in) {
  const int side = std::min(in.width, in.height);
  const int x0 = (in.width - side) / 2, y0 = (in.height - side) / 2;
  image::Texture out;
  out.width = out.height = side;
  out.pixels.resize(static_cast<std::size_t>(side) * side * 4);
  for (int y = 0; y < side; ++y)
    std::memcpy(&out.pixels[static_cast<std::size_t>(y) * side * 4],
                &in.pixels[(static_cast<std::size_t>(y + y0) * in.width + x0) * 4], static_cast<std::size_t>(side) * 4);
  return out;
}

// What the camera shows now: the feed for a rear camera with access, nothing otherwise.
void RefreshPicture(Scan& scan, ui::RawImage& target) {
  if (!scan.rearCamera || !HasCameraAccess()) {
    scan.picture.reset();
    scan.shownVersion = 0;
  } else if (!scan.picture || scan.shownVersion != render::CameraFeedVersion()) {
    const image::Texture& feed = render::CameraFeed();
    scan.picture = std::make_shared<const image::Texture>(scan.settings.squarePicture ? CentreSquare(feed) : feed);
    scan.shownVersion = render::CameraFeedVersion();
  }
  target.texture = scan.picture;
}

void Land(Scan& scan) {
  if (!scan.reading.valid()) return;
  std::optional<std::string> text = scan.reading.get();
  scan.lastRead = std::move(scan.readingOf);
  scan.lastText = text;
  if (!text) return;
  const bool once = scan.settings.scanType == ScanType::Once;
  const std::uint64_t start = S().starts;
  // The handlers may stop or replace the scan: `scan` is not used after this.
  Scanner::OnCodeFound().Raise(BarcodeFormat::QR_CODE, std::move(*text));
  if (once && S().starts == start) Scanner::Stop();
}

void BeginFrame() {
  auto& s = S();
  if (!s.scan) return;
  if (!s.scan->target) {
    // The image has gone: so has the scan, with any reading in flight.
    s.scan.reset();
    return;
  }
  Land(*s.scan);
  // A handler may have stopped or replaced the scan, or destroyed its image.
  if (!s.scan || !s.scan->target) {
    if (s.scan) s.scan.reset();
    return;
  }
  Scan& scan = *s.scan;
  RefreshPicture(scan, *scan.target);
  const double now = time::UnscaledTime();
  if (now + 1e-9 < scan.nextReading) return;
  // Keeps its phase; a long stall skips the readings missed instead of catching up.
  scan.nextReading += scan.settings.scanInterval;
  if (scan.nextReading <= now) scan.nextReading = now + scan.settings.scanInterval;
  if (!scan.picture) return;
  scan.readingOf = scan.picture;
  if (scan.picture == scan.lastRead) {
    // Lands at the next frame, as a reading of it would.
    std::promise<std::optional<std::string>> same;
    same.set_value(scan.lastText);
    scan.reading = same.get_future();
    return;
  }
  scan.reading = std::async(std::launch::async, [picture = scan.picture] { return DecodeQr(*picture); });
}

}  // namespace

std::string_view ToString(BarcodeFormat format) {
  switch (format) {
    case BarcodeFormat::QR_CODE: return "QR_CODE";
  }
  return "?";
}

void Scanner::Start(const ScanSettings& settings, ui::RawImage* target) {
  if (target == nullptr || target->IsDestroyed()) {
    log::Error("QRScanner: a scan needs a target image");
    return;
  }
  if (!(settings.scanInterval > 0)) {
    log::Error("QRScanner: the scan interval must be greater than 0, not " + std::to_string(settings.scanInterval));
    return;
  }
  auto& s = S();
  s.scan.reset();
  ++s.starts;
  Scan& scan = s.scan.emplace();
  scan.settings = settings;
  scan.target = target;
  scan.nextReading = time::UnscaledTime() + settings.scanInterval;
  const WebCamDevice* device = FindDevice(settings.deviceName);
  scan.rearCamera = device != nullptr && !device->isFrontFacing;
  RefreshPicture(scan, *target);
  if (device == nullptr) RaiseError("Couldn't find a camera named '" + settings.deviceName + "'");
}

void Scanner::Stop() {
  auto& s = S();
  if (!s.scan) return;
  if (auto* target = s.scan->target.get()) target->texture.reset();
  // Waits for a reading in flight and drops it.
  s.scan.reset();
}

bool Scanner::IsScanning() { return S().scan.has_value() && S().scan->target; }

Event<BarcodeFormat, std::string>& Scanner::OnCodeFound() {
  static Event<BarcodeFormat, std::string> event;
  return event;
}

Event<std::string>& Scanner::OnError() {
  static Event<std::string> event;
  return event;
}

void Scanner::RaiseCodeFound(std::string text) { OnCodeFound().Raise(BarcodeFormat::QR_CODE, std::move(text)); }

void Scanner::RaiseError(std::string text) { OnError().Raise(std::move(text)); }

}  // namespace engine::qr
