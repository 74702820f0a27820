/*
 * Lets a session advance the game, change its focus, hold touches, read or watch the application
 * state, and quit. Handlers check their arguments before acting, and false means only that those
 * were malformed, since Device::RunCommand then prints the usage. A failure met while running is
 * therefore answered as its own "@error" line and the handler still returns true. Commands that
 * advance time run their frames before returning, so the next session line sees the result.
 */
#include <limits>
#include <string>

#include "app/commands.hpp"
#include "app/device.hpp"
#include "engine/runtime.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide::app {

namespace {
using Args = std::vector<std::string>;
// Also keeps the narrowing to int lossless and the row of fingers short: HoldTouches places the
// tenth at x = 100 + 9 * 80 = 820.
constexpr long kMaxHoldFingers = 10;
}  // namespace

void RegisterDeviceCommands(CommandRegistry& registry) {
  registry.Add("frames", "@frames N", [](Device& device, const Args& args) {
    auto frames = args.size() == 1 ? ParseCount(args[0]) : std::nullopt;
    if (!frames) return false;
    device.RunFrames(*frames);
    return true;
  });

  registry.Add("seconds", "@seconds S", [](Device& device, const Args& args) {
    auto seconds = args.size() == 1 ? ParseSeconds(args[0]) : std::nullopt;
    if (!seconds) return false;
    // RunGameSeconds gives up once unscaled time has run more than 600 s past the request, so
    // "@seconds 5" ends after about 605 s.
    if (!device.RunGameSeconds(*seconds)) device.Answer("@error @seconds: game time stands still");
    return true;
  });

  registry.Add("focus", "@focus true|false", [](Device&, const Args& args) {
    auto focus = args.size() == 1 ? ParseFlag(args[0]) : std::nullopt;
    if (!focus) return false;
    engine::Runtime::DeliverFocus(*focus);
    return true;
  });

  registry.Add("touches", "@touches N S", [](Device& device, const Args& args) {
    if (args.size() != 2) return false;
    auto fingers = ParseCount(args[0]);
    auto seconds = ParseSeconds(args[1]);
    if (!fingers || *fingers < 1 || *fingers > kMaxHoldFingers || !seconds) return false;
    // The fingers are lifted even when this is false, so no touch stays down for later commands.
    if (!device.HoldTouches(static_cast<int>(*fingers), *seconds))
      device.Answer("@error @touches: game time stands still");
    return true;
  });

  registry.Add("state", "@state", [](Device& device, const Args& args) {
    if (!args.empty()) return false;
    auto* machine = com::kelvane::utils::StateMachine::Instance();
    if (machine == nullptr) {
      device.Answer("@error @state: the state machine is gone");
      return true;
    }
    device.Answer("@state " + std::string(ApplicationStates::Name(machine->currentState())) + " " +
                  std::string(ApplicationStates::Name(machine->previousState())));
    return true;
  });

  registry.Add("watch", "@watch", [](Device& device, const Args& args) {
    if (!args.empty()) return false;
    // Repeating @watch adds nothing: WatchStates keeps an existing connection, so each change is
    // reported once.
    device.WatchStates();
    return true;
  });

  registry.Add("quit", "@quit", [](Device& device, const Args& args) {
    if (!args.empty()) return false;
    // Only raises the flag behind stopped(); messages still queued are handled in Device::Finish.
    device.Stop();
    return true;
  });
}

}  // namespace com::kelvane::glowtide::app
