// @gallery: how the device's gallery plug-in answers the app's add-image calls.
#include "app/commands.hpp"
#include "app/device.hpp"
#include "engine/media/gallery.hpp"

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
}

}  // namespace com::kelvane::glowtide::app
