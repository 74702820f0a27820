#include "app/commands.hpp"

namespace com::kelvane::glowtide::app {

void RegisterAllCommands(CommandRegistry& registry) { RegisterDeviceCommands(registry); }

}  // namespace com::kelvane::glowtide::app
