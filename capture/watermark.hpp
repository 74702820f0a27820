#pragma once
// The watermark drawn into photos and shown in the AR camera's image while a video records. Its picture is
// read from the file only when one of them first needs it: decoding it was a good part of every start-up,
// and most sessions never take a photo.
#include <filesystem>
#include <memory>

#include "capture/view_spot.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/texture.hpp"

namespace com::kelvane::glowtide {

class Watermark {
 public:
  explicit Watermark(std::filesystem::path file) : file_(std::move(file)) {}

  // The picture, decoded on the first call (a file that does not decode gives the 8x8 placeholder, logged).
  const engine::render::TextureRef& Texture();

 private:
  std::filesystem::path file_;
  engine::render::TextureRef texture_;
};

// On a watermark picture in the AR camera's image: gives the object's sprite renderer the watermark, `width`
// world units wide, the first time the object shows, and puts its pivot on its spot each time it shows.
class WatermarkPicture : public engine::Component {
 public:
  std::shared_ptr<Watermark> watermark;
  float width = 1.0f;
  engine::Vec2 pivot{0.5f, 0.5f};
  ViewSpot spot;

  void OnEnable() override;
};

}  // namespace com::kelvane::glowtide
