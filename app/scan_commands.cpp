// The device's cameras, the QR scanner's events, the image targets in view and the seed of the random
// numbers: @cameras, @qr, @qr-error, @target, @seed.
#include <string>

#include "app/commands.hpp"
#include "app/device.hpp"
#include "engine/ar/image_target.hpp"
#include "engine/qr/scanner.hpp"
#include "engine/qr/webcam.hpp"
#include "engine/random.hpp"

namespace com::kelvane::glowtide::app {

namespace {
using Args = std::vector<std::string>;

// "rear,front", "front", "none": the facings in the platform's order.
std::optional<std::vector<bool>> ParseFacings(const std::string& list) {
  // An empty list is a valid result meaning no cameras, while nullopt means a bad word. "none"
  // counts only when it stands alone: "none,front" is refused.
  std::vector<bool> facings;
  if (list == "none") return facings;
  std::size_t at = 0;
  // The bound includes the end so that a trailing comma yields one more, empty word: "rear," and
  // an empty string are both refused. For "rear,front" the commas fall at 4 and then at the
  // clipped end 10, and `at` becomes 5 and then 11, which ends the loop.
  while (at <= list.size()) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    const std::string word = list.substr(at, comma - at);
    if (word == "rear")
      facings.push_back(false);
    else if (word == "front")
      facings.push_back(true);
    else
      return std::nullopt;
    at = comma + 1;
  }
  return facings;
}
}  // namespace

void RegisterScanCommands(CommandRegistry& registry) {
  registry.Add("cameras", "@cameras rear,front|front|none", [](Device&, const Args& args) {
    // A wrong argument count and an unknown facing both end up as nullopt, so one test refuses
    // them and the facings in use stay as they were.
    const auto facings = args.size() == 1 ? ParseFacings(args[0]) : std::nullopt;
    if (!facings) return false;
    engine::qr::SetDeviceFacings(*facings);
    return true;
  });

  registry.Add("qr", "@qr TEXT", [](Device&, const Args& args) {
    if (args.empty()) return false;
    engine::qr::Scanner::RaiseCodeFound(JoinArgs(args));
    return true;
  });

  registry.Add("qr-error", "@qr-error TEXT", [](Device&, const Args& args) {
    if (args.empty()) return false;
    engine::qr::Scanner::RaiseError(JoinArgs(args));
    return true;
  });

  registry.Add("target", "@target found NAME [X Y Z] | @target lost NAME", [](Device&, const Args& args) {
    if (args.size() == 2 && args[0] == "lost") {
      engine::ar::device::ReportTargetLost(args[1]);
      return true;
    }
    // Without coordinates the target is reported through the overload that takes no position; any
    // count between the two forms, such as NAME with X alone, is refused below.
    if (args.size() == 2 && args[0] == "found") {
      engine::ar::device::ReportTargetFound(args[1]);
      return true;
    }
    if (args.size() != 5 || args[0] != "found") return false;
    const auto x = ParseNumber(args[2]), y = ParseNumber(args[3]), z = ParseNumber(args[4]);
    // All three numbers are checked before the report, so a bad coordinate reports nothing.
    if (!x || !y || !z) return false;
    engine::ar::device::ReportTargetFound(args[1], engine::Vec3(float(*x), float(*y), float(*z)));
    return true;
  });

  registry.Add("seed", "@seed N", [](Device&, const Args& args) {
    const auto seed = args.size() == 1 ? ParseSeed(args[0]) : std::nullopt;
    if (!seed) return false;
    // Anchor GUIDs draw from engine::random too, so seeding midway also changes the ids that
    // follow.
    engine::random::InitState(*seed);
    return true;
  });
}

}  // namespace com::kelvane::glowtide::app
