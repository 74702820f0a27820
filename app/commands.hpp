#pragma once
// Device commands of a session ("@name args..."), registered by name. Each
// area adds its own in its own file through a Register...Commands function
// listed in RegisterAllCommands (app/command_set.cpp).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace com::kelvane::glowtide::app {

class Device;

class CommandRegistry {
 public:
  // Returns false when the arguments are malformed; the device then reports the usage.
  using Handler = std::function<bool(Device& device, const std::vector<std::string>& args)>;
  struct Command {
    std::string usage;
    Handler run;
  };

  // `name` without the "@"; a later registration under the same name replaces the earlier one.
  void Add(std::string name, std::string usage, Handler run);
  const Command* Find(std::string_view name) const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

void RegisterAllCommands(CommandRegistry& registry);
// @frames, @seconds, @focus, @touches, @state, @watch, @quit.
void RegisterDeviceCommands(CommandRegistry& registry);
// @permission.
void RegisterPermissionCommands(CommandRegistry& registry);
// @tap, @hold, @down, @up, @drag, @press, @buttons, @reach.
void RegisterTouchCommands(CommandRegistry& registry);
// @camera-feed, @screenshot.
void RegisterRenderCommands(CommandRegistry& registry);
// @gallery, @media-wait.
void RegisterMediaCommands(CommandRegistry& registry);
// @ar (the AR tracker's device side) and @anchor.
void RegisterArCommands(CommandRegistry& registry);
// @cameras, @qr, @qr-error, @target, @seed.
void RegisterScanCommands(CommandRegistry& registry);
// @key, @vibrations, @screen, @pause, @locate, @sounds.
void RegisterInputCommands(CommandRegistry& registry);
// @server (faults of the demo content server).
void RegisterServerCommands(CommandRegistry& registry);

// Argument readers shared by the command files; none when malformed.
std::optional<long> ParseCount(std::string_view text);
std::optional<double> ParseSeconds(std::string_view text);
// Any finite number.
std::optional<double> ParseNumber(std::string_view text);
std::optional<bool> ParseFlag(std::string_view text);
// A seed of the random numbers: 0 to 4294967295.
std::optional<std::uint32_t> ParseSeed(std::string_view text);
// The arguments as one text, single spaces between them.
std::string JoinArgs(const std::vector<std::string>& args);

}  // namespace com::kelvane::glowtide::app
