#pragma once
// The QR scanner: shows a camera's picture in a raw image and, every scan interval of unscaled time,
// reads it for a QR code on a worker thread. The result lands at the start of the next frame (which
// waits for it, so runs repeat exactly) and is raised there on the main thread: found with each
// reading that holds a code (a code kept in view is found again every interval), error for faults.
// One scan at a time: a new start replaces it; Stop, or destroying the target image, ends it and drops a
// reading still in flight. Without camera access, or from a front camera, there is no picture.
#include <string>
#include <string_view>

#include "engine/event.hpp"
#include "engine/ui/raw_image.hpp"

namespace engine::qr {

enum class BarcodeFormat { QR_CODE };
std::string_view ToString(BarcodeFormat format);

enum class FilterMode { Point, Bilinear, Trilinear };
enum class ScanType { Once, Continuous };

struct ScanSettings {
  std::string deviceName;  // one of Devices()
  int requestedWidth = 1280;
  int requestedHeight = 720;
  int requestedFPS = 0;  // 0: none requested
  FilterMode filterMode = FilterMode::Point;
  bool keepAspectRatio = true;
  ScanType scanType = ScanType::Continuous;
  bool squarePicture = false;  // the picture is cropped to its centre square
  double scanInterval = 1.0;   // unscaled seconds; must be greater than 0
};

class Scanner {
 public:
  // Refused (logged) without a target or with an interval of 0 or less; an unknown camera is reported
  // through the error event and shows nothing.
  static void Start(const ScanSettings& settings, ui::RawImage* target);
  static void Stop();
  static bool IsScanning();

  // (format, decoded text) and (error text), on the main thread.
  static Event<BarcodeFormat, std::string>& OnCodeFound();
  static Event<std::string>& OnError();
  // Device side: raise the events at once, as if a reading had produced them.
  static void RaiseCodeFound(std::string text);
  static void RaiseError(std::string text);
};

}  // namespace engine::qr
