#pragma once
// Where the media layer's pictures meet the compositor: a recording's camera input composes the cameras it
// records at the video's size, and a video player's current frame is shown in its render mode (over its
// camera's view, or as a texture of its renderer's material).
#include <memory>
#include <vector>

#include "engine/camera.hpp"
#include "engine/media/video_player.hpp"
#include "engine/media/video_recorder.hpp"
#include "engine/object.hpp"

namespace engine::render {

// A frame source that composes those cameras (the ones still alive) at width x height; no frame once they
// are all gone.
media::CameraInput::FrameSource CamerasFrameSource(std::vector<Weak<Camera>> cameras, int width, int height);
// A camera input committing each rendered frame of those cameras to `recorder`, at the video's size.
std::unique_ptr<media::CameraInput> NewCameraInput(media::VideoRecorder& recorder, media::RecordingClock clock,
                                                   const std::vector<Camera*>& cameras);

// For a screenshot between frames: every player takes the pictures decoded so far (waiting for its decoder)
// and those on materials hand them over, so what shows of a video depends only on the frames played.
void ShowDecodedVideoPictures();

namespace detail {
// The players showing a picture on `camera`'s near plane, in creation order.
std::vector<const media::VideoPlayer*> NearPlaneVideos(const Camera& camera);
}  // namespace detail

}  // namespace engine::render
