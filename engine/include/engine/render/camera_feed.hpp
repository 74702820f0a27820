#pragma once
// The picture the device's rear camera sees. The AR view's video background and the QR scanner
// read it; a device command sets it. Main thread only.
#include <cstdint>
#include <filesystem>

#include "engine/image.hpp"

namespace engine::render {

// Replaces the feed; the picture keeps its own size (callers scale it as they draw it).
void SetCameraFeed(image::Texture picture);
// False (logged) when the file does not decode; the feed is then unchanged.
bool LoadCameraFeed(const std::filesystem::path& path);
// Back to the generated pattern.
void ClearCameraFeed();
// The current picture: the one set, else a fixed generated pattern of 640 x 480.
const image::Texture& CameraFeed();
// Grows by one at each change, so readers can skip a picture they already handled.
std::uint64_t CameraFeedVersion();

}  // namespace engine::render
