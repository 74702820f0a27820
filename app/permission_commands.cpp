// @permission: how the simulated user answers the OS permission dialogs, and what the OS holds now.
#include "app/commands.hpp"
#include "app/device.hpp"
#include "engine/android.hpp"

namespace com::kelvane::glowtide::app {

void RegisterPermissionCommands(CommandRegistry& registry) {
  registry.Add("permission", "@permission camera|storage granted|denied|grant-on-ask|never-ask",
               [](Device&, const std::vector<std::string>& args) {
                 return args.size() == 2 && engine::android::ApplyPermissionCommand(args[0], args[1]);
               });
}

}  // namespace com::kelvane::glowtide::app
