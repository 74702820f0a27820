/*
 * Keeps a list of cameras named by position, by default a rear "Camera 0" and a front "Camera 1",
 * and asks Android for the permission to use them.
 */
#include "engine/qr/webcam.hpp"

#include "engine/android.hpp"
#include "engine/runtime.hpp"

namespace engine::qr {

namespace {
std::vector<WebCamDevice> Named(const std::vector<bool>& front_facing) {
  std::vector<WebCamDevice> devices;
  for (std::size_t i = 0; i < front_facing.size(); ++i)
    devices.push_back({"Camera " + std::to_string(i), front_facing[i]});
  return devices;
}

const std::vector<bool> kDefaultFacings{false, true};

std::vector<WebCamDevice>& List() {
  static std::vector<WebCamDevice> devices = Named(kDefaultFacings);
  static const bool reset_registered = [] {
    Runtime::AddResetHandler([] { devices = Named(kDefaultFacings); });
    return true;
  }();
  (void)reset_registered;
  return devices;
}
}  // namespace

const std::vector<WebCamDevice>& Devices() { return List(); }

void SetDeviceFacings(const std::vector<bool>& front_facing) { List() = Named(front_facing); }

// The pointer leads into the list, so it must not be kept past SetDeviceFacings or a reset, which
// replace the elements.
const WebCamDevice* FindDevice(std::string_view name) {
  for (const auto& d : List())
    if (d.name == name) return &d;
  return nullptr;
}

std::shared_ptr<AsyncOperation> RequestCameraAccess() {
  auto op = std::make_shared<AsyncOperation>();
  if (HasCameraAccess()) {
    op->isDone = true;
    op->progress = 1.0f;
    return op;
  }
  // The operation completes on a refusal too, so callers read the answer from HasCameraAccess; the
  // lambda's copy of op keeps it alive until then.
  android::RequestPermission(android::kPermissionCamera, [op](bool) {
    op->isDone = true;
    op->progress = 1.0f;
  });
  return op;
}

bool HasCameraAccess() { return android::IsPermissionGranted(android::kPermissionCamera); }

}  // namespace engine::qr
