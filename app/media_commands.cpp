// @gallery: how the device's gallery plug-in answers the app's add-image calls. @media-wait: the device's
// media workers finish what they were given (videos being finished, photos and the app data file being
// written), and the next frame delivers their results, so a session does not depend on how fast the machine
// writes: a frame only waits a little for the app data file, and under load an unlock told once it is
// written would otherwise show a frame or more later.
#include "app/commands.hpp"
#include "app/device.hpp"
#include "content/app_data_file.hpp"
#include "engine/media/file_writer.hpp"
#include "engine/media/gallery.hpp"
#include "engine/media/video_player.hpp"
#include "engine/media/video_recorder.hpp"

namespace com::kelvane::glowtide::app {

void RegisterMediaCommands(CommandRegistry& registry) {
  registry.Add("gallery", "@gallery saved|denied|notsaved",
               [](Device&, const std::vector<std::string>& args) {
                 if (args.size() != 1) return false;
                 const auto status = engine::media::GalleryPlugin::ParseStatus(args[0]);
                 if (!status) return false;
                 engine::media::GalleryPlugin::SetStatus(*status);
                 return true;
               });
  registry.Add("media-wait", "@media-wait", [](Device& device, const std::vector<std::string>& args) {
    if (!args.empty()) return false;
    engine::media::WaitForRecorders();
    engine::media::WaitForFileWrites();
    app_data_file::Flush();
    engine::media::WaitForVideoDecoders();
    device.RunFrames(1);
    return true;
  });
}

}  // namespace com::kelvane::glowtide::app
