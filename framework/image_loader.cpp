/*
 * Loads a picture from a local file or from the web and passes it on as a sprite. The path entry
 * points turn the path into a URL and join the URL ones, so a single coroutine does all the
 * loading and picks disk or web by the prefix. Failures are logged there and reach the callback as
 * a null sprite.
 */
#include "framework/image_loader.hpp"

#include <filesystem>
#include <system_error>

#include "engine/http.hpp"
#include "engine/image.hpp"
#include "engine/log.hpp"

namespace com::kelvane::utils {

namespace {

// Web pictures: a stalled server or an endless body fails the load.
constexpr double kIdleTimeoutSeconds = 30;
// 64 shifted left by 20 bits is 67,108,864 bytes, or 64 MiB.
constexpr std::uint64_t kMaxPictureBytes = 64ull << 20;

SpriteRef MakeSprite(const std::string& source, engine::image::Texture texture) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = source;
  sprite->width = texture.width;
  sprite->height = texture.height;
  sprite->rect = {0.0f, 0.0f, static_cast<float>(texture.width), static_cast<float>(texture.height)};
  // Moving the texture has to come last, since the size and rect above are read from it.
  sprite->texture = std::make_shared<const engine::image::Texture>(std::move(texture));
  return sprite;
}

// Ends a request that its routine no longer waits for.
struct CancelOnExit {
  // Held in the coroutine's frame, so destroying a routine that is still waiting runs the
  // destructor and cancels the transfer.
  engine::http::RequestPtr request;
  ~CancelOnExit() {
    if (request && !request->IsDone()) request->Cancel();
  }
};

// Only the callback is tied to the requester; the load itself still runs to its end.
ImageLoader::OnComplete UnlessGone(ImageLoader::OnComplete onComplete, const engine::Component* requester) {
  if (requester == nullptr || !onComplete) return onComplete;
  return [alive = engine::Weak<const engine::Component>(requester), onComplete = std::move(onComplete)](SpriteRef s) {
    if (alive) onComplete(std::move(s));
  };
}

}  // namespace

const engine::image::Texture* WebPicture(const engine::http::Request& request) {
  const engine::image::Texture* picture = request.Succeeded() ? request.Texture() : nullptr;
  // Only a placeholder-sized picture can be the placeholder: a real one is not decoded twice.
  if (picture != nullptr && picture->height == engine::image::kPlaceholderSize &&
      !engine::image::TryDecode(request.Body()))
    return nullptr;
  // A real picture of the placeholder's height decodes above and is returned too.
  return picture;
}

std::string ImageLoader::UrlForPath(std::string path, bool shouldAddFileToPath) {
  if (shouldAddFileToPath && path.find(kJarFilePrefix) == std::string::npos) path.insert(0, kFilePrefix);
  return path;
}

void ImageLoader::LoadSpriteFromPath(std::string path, bool shouldAddFileToPath, OnComplete onComplete,
                                     const engine::Component* requester) {
  StartRoutine(RoutineLoadSprite(std::move(path), shouldAddFileToPath, UnlessGone(std::move(onComplete), requester)),
               "RoutineLoadSprite");
}

void ImageLoader::LoadSpriteFromURL(std::string url, OnComplete onComplete, const engine::Component* requester) {
  StartRoutine(RoutineLoadSpriteURL(std::move(url), UnlessGone(std::move(onComplete), requester)),
               "RoutineLoadSpriteURL");
}

engine::Routine ImageLoader::RoutineLoadSprite(std::string path, bool shouldAddFileToPath, OnComplete onComplete) {
  return RoutineLoadSpriteURL(UrlForPath(std::move(path), shouldAddFileToPath), std::move(onComplete));
}

// The parameters are taken by value because the coroutine outlives the call; references could
// dangle after the first suspension.
engine::Routine ImageLoader::RoutineLoadSpriteURL(std::string url, OnComplete onComplete) {
  SpriteRef sprite;
  if (url.starts_with(kFilePrefix)) {
    // Local files are read directly; the web layer fetches only http and https.
    co_await engine::NextFrame{};
    const std::filesystem::path file = url.substr(kFilePrefix.size());
    std::error_code ec;
    // The error_code overload reports a failed check as false instead of throwing, which leads to
    // the warning and a null sprite.
    if (std::filesystem::is_regular_file(file, ec))
      sprite = MakeSprite(url, engine::image::DecodeFile(file));
    else
      engine::log::Warning("=>ImageLoader::RoutineLoadSprite, no file at[" + url + "]");
  } else {
    engine::http::Options options;
    options.idle_timeout_seconds = kIdleTimeoutSeconds;
    options.max_body_bytes = kMaxPictureBytes;
    CancelOnExit pending{engine::http::GetTexture(url, options)};
    const engine::http::RequestPtr request = pending.request;
    // A named awaiter: g++ 12 destroys a temporary awaiter's captures twice.
    engine::WaitUntil finished([request] { return request->IsDone(); });
    co_await finished;
    if (const engine::image::Texture* picture = WebPicture(*request))
      sprite = MakeSprite(url, *picture);
    else
      engine::log::Warning("=>ImageLoader::RoutineLoadSprite, url[" + url + "] error[" + request->Error() + "]");
  }
  // Reached on success and failure alike, but not when the routine is destroyed while waiting.
  if (onComplete) onComplete(std::move(sprite));
}

}  // namespace com::kelvane::utils
