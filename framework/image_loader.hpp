#pragma once
// Turns a file path or a URL into a sprite for the UI and hands it to a
// callback, at the earliest one frame after the call. No cache, no queue:
// every call is one independent load.
//
// Data that is not a decodable picture gives the decoder's 8-pixel-high
// placeholder, passed on like any picture (callers treat that height as a
// broken cached file). A load that fails outright (missing file, network or
// HTTP error) gives no sprite (nullptr).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/image.hpp"
#include "engine/math.hpp"
#include "engine/routine.hpp"
#include "framework/kit/singleton.hpp"

namespace engine::http {
class Request;
}

namespace com::kelvane::utils {

// The picture a finished web request brought; none when it failed or when its body is no picture (a Wi-Fi
// sign-in page, say, which decodes as the placeholder): from the web that is a failed load, not a magenta
// checkerboard to show where a logo or a badge belongs.
const engine::image::Texture* WebPicture(const engine::http::Request& request);

// The whole of a picture, pivot bottom left.
struct Sprite {
  std::string name;
  int width = 0;
  int height = 0;
  engine::Rect rect;
  engine::Vec2 pivot{0.0f, 0.0f};
  std::shared_ptr<const engine::image::Texture> texture;
};
using SpriteRef = std::shared_ptr<Sprite>;

class ImageLoader : public KelvaneKit::Singleton<ImageLoader> {
 public:
  using OnComplete = std::function<void(SpriteRef)>;

  static constexpr std::string_view kFilePrefix = "file://";
  // An Android read-only data folder path is already such a URL.
  static constexpr std::string_view kJarFilePrefix = "jar:file:///";

  // Start the load on the loader's own object, which outlives the callers.
  // With a requester, the callback is dropped when the requester has been
  // destroyed by the time the picture is ready.
  void LoadSpriteFromPath(std::string path, bool shouldAddFileToPath, OnComplete onComplete,
                          const engine::Component* requester = nullptr);
  void LoadSpriteFromURL(std::string url, OnComplete onComplete, const engine::Component* requester = nullptr);

  // The loads themselves, for callers that start them on their own object so that they end with it.
  static engine::Routine RoutineLoadSprite(std::string path, bool shouldAddFileToPath, OnComplete onComplete);
  static engine::Routine RoutineLoadSpriteURL(std::string url, OnComplete onComplete);

  // The address loaded for a path: "file://" put in front when asked, unless it is a "jar:file:///" URL.
  static std::string UrlForPath(std::string path, bool shouldAddFileToPath);
};

}  // namespace com::kelvane::utils
