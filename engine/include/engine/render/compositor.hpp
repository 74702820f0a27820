#pragma once
// The frame compositor: draws a frame on the CPU only when something asks for one. A frame is the camera
// feed (behind cameras whose object carries an enabled ar::VideoBackground, scaled to cover the frame and
// centred) or the first camera's background colour, then what each camera sees in order: sprites and their
// textures, meshes lit by the scene's light, particles and trails, triangle by triangle, each sorted by its
// sorting layer, order in layer and distance (farthest first). The screen adds the canvases on top: images
// in their modes with their sprites, colours and group alpha, raw images, and texts in the font of
// render/fonts.hpp. The same scene gives the same bytes in every run. Frames are opaque.
#include <vector>

#include "engine/camera.hpp"
#include "engine/image.hpp"
#include "engine/object.hpp"

namespace engine::render {

// A camera's post-render step. When its camera renders and WantsImage is true, it gets the frame that the
// cameras up to and including its own drew, and a destination of the same size that the rest of the
// frame is drawn on; nothing the step puts there reaches a capture of another step. Nothing is drawn for a
// frame in which no step wants a picture. A subclass that overrides Awake calls ImageEffect::Awake.
class ImageEffect : public Component {
 public:
  ImageEffect();
  ~ImageEffect() override;
  virtual bool WantsImage() const = 0;
  // A texture of the step's own that the cameras are drawn into at that texture's size, in place of a
  // frame at the screen's size: the same view with fewer pixels, rather than the whole frame drawn and
  // then scaled down. That texture is then the step's source. None by default.
  virtual image::Texture* ImageTarget() { return nullptr; }
  virtual void OnRenderImage(const image::Texture& source, image::Texture& destination) = 0;

 protected:
  void Awake() override;
};

// Draws the background and those cameras' content at width x height into `out` (resized as needed).
// False (logged) for a size below 1 pixel.
bool ComposeCameras(const std::vector<Camera*>& cameras, int width, int height, image::Texture& out);
// The whole frame as the screen shows it, at the screen's size: every camera, then the canvases.
image::Texture ComposeScreen();
bool ComposeScreen(image::Texture& out);

}  // namespace engine::render
