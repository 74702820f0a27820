#pragma once
// The device's cameras as the platform lists them, and access to them. Only a rear-facing camera sees
// the camera feed (engine/render/camera_feed.hpp); the simulated front camera sees nothing. Main thread.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine.hpp"

namespace engine::qr {

struct WebCamDevice {
  std::string name;
  bool isFrontFacing = false;
  bool operator==(const WebCamDevice&) const = default;
};

// In the platform's order; a rear camera "Camera 0" then a front one "Camera 1" unless set.
const std::vector<WebCamDevice>& Devices();
// Device side: the cameras in order, each named "Camera <index>".
void SetDeviceFacings(const std::vector<bool>& front_facing);
const WebCamDevice* FindDevice(std::string_view name);

// Asks the OS for the camera; done once the OS has answered (at once when access is held already),
// granted or not.
std::shared_ptr<AsyncOperation> RequestCameraAccess();
bool HasCameraAccess();

}  // namespace engine::qr
