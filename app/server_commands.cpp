// @server: the demo content server misbehaves the way a poor connection does, path by path, until the
// session says otherwise. A held or paused answer waits for `@server release PATH`, never for a clock, so a
// session that stalls a download also says when the connection comes back.
#include <optional>
#include <string>
#include <vector>

#include "app/commands.hpp"
#include "app/device.hpp"
#include "app/loopback_server.hpp"

namespace com::kelvane::glowtide::app {

namespace {

// The fault `args` name for one path (args[0] is the path); none when malformed.
std::optional<::glowtide::app::LoopbackRoute> Fault(const std::vector<std::string>& args) {
  ::glowtide::app::LoopbackRoute route;
  const std::string& kind = args[1];
  const auto count = [&]() -> std::optional<long> { return args.size() == 3 ? ParseCount(args[2]) : std::nullopt; };
  if (kind == "hold" && args.size() == 2) {
    route.hold = true;
  } else if (kind == "status" && count() && *count() >= 100 && *count() <= 599) {
    route.status = static_cast<int>(*count());
  } else if (kind == "cut" && count()) {
    route.drop_after_bytes = static_cast<std::size_t>(*count());
  } else if (kind == "pause" && count()) {
    route.pause_after_bytes = static_cast<std::size_t>(*count());
  } else if (kind == "body" && args.size() >= 3) {
    route.body = JoinArgs(std::vector<std::string>(args.begin() + 2, args.end()));
  } else {
    return std::nullopt;
  }
  return route;
}

}  // namespace

void RegisterServerCommands(CommandRegistry& registry) {
  registry.Add("server",
               "@server offline|online|clear, @server release PATH, @server PATH hold|status CODE|cut BYTES|pause "
               "BYTES|body TEXT",
               [](Device& device, const std::vector<std::string>& args) {
                 ::glowtide::app::LoopbackServer* server = device.demoServer();
                 if (server == nullptr) {
                   device.Answer("@error @server: no demo content server");
                   return true;
                 }
                 if (args.size() == 1 && (args[0] == "offline" || args[0] == "online")) {
                   server->SetOffline(args[0] == "offline");
                   return true;
                 }
                 if (args.size() == 1 && args[0] == "clear") {
                   server->ClearRoutes();
                   return true;
                 }
                 if (args.size() == 2 && args[0] == "release") {
                   server->Release(args[1]);
                   return true;
                 }
                 if (args.size() < 2 || args[0].empty() || args[0][0] != '/') return false;
                 const auto route = Fault(args);
                 if (!route) return false;
                 server->SetRoute(args[0], *route);
                 return true;
               });
}

}  // namespace com::kelvane::glowtide::app
