#include <filesystem>
#include <string>

#include "app/commands.hpp"
#include "app/device.hpp"
#include "engine/image.hpp"
#include "engine/paths.hpp"
#include "engine/render/camera_feed.hpp"
#include "engine/render/compositor.hpp"
#include "engine/render/video_output.hpp"

namespace com::kelvane::glowtide::app {

void RegisterRenderCommands(CommandRegistry& registry) {
  registry.Add("camera-feed", "@camera-feed FILE|none", [](Device& device, const std::vector<std::string>& args) {
    if (args.size() != 1) return false;
    if (args[0] == "none") {
      engine::render::ClearCameraFeed();
      return true;
    }
    if (!engine::render::LoadCameraFeed(args[0])) device.Answer("@error @camera-feed: cannot read " + args[0]);
    return true;
  });
  registry.Add("screenshot", "@screenshot FILE", [](Device& device, const std::vector<std::string>& args) {
    if (args.size() != 1) return false;
    // A relative file goes next to the session's data, in the writable data directory.
    std::filesystem::path file(args[0]);
    if (file.is_relative()) file = std::filesystem::path(engine::paths::PersistentDataPath()) / file;
    // Each playing video shows the frame its time asks for, however fast the machine decoded it.
    engine::render::ShowDecodedVideoPictures();
    engine::image::Texture frame;
    if (!engine::render::ComposeScreen(frame) || !engine::image::WritePng(frame, file))
      device.Answer("@error @screenshot: cannot write " + args[0]);
    return true;
  });
}

}  // namespace com::kelvane::glowtide::app
