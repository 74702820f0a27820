/*
 * Fills the command table that the Device constructor needs ready before HandleLine looks up a
 * name.
 */
#include "app/commands.hpp"

namespace com::kelvane::glowtide::app {

void RegisterAllCommands(CommandRegistry& registry) {
  // Order matters only if two areas share a name: the later call wins.
  RegisterDeviceCommands(registry);
  RegisterPermissionCommands(registry);
  RegisterTouchCommands(registry);
  RegisterRenderCommands(registry);
  RegisterMediaCommands(registry);
  RegisterArCommands(registry);
  RegisterScanCommands(registry);
  RegisterInputCommands(registry);
  RegisterServerCommands(registry);
}

}  // namespace com::kelvane::glowtide::app
