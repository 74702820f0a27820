// The AR tracker's device side: @ar floor|pause|resume|anchors|camera, and @anchor.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "app/commands.hpp"
#include "app/device.hpp"
#include "engine/ar/tracking.hpp"

namespace com::kelvane::glowtide::app {

namespace {
using Args = std::vector<std::string>;
namespace device = engine::ar::device;

// Shares ParseNumber's refusals, so trailing text, "inf" and "nan" give none here too.
std::optional<float> ParseFloat(const std::string& text) {
  auto value = ParseNumber(text);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

std::string Fixed3(float v) {
  // Three decimals turn anything under half a thousandth into zero: -0.0004 prints as 0.000, while
  // -0.0006 still prints as -0.001.
  if (std::fabs(v) < 0.0005f) v = 0.0f;  // no "-0.000"
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", v);
  return buffer;
}

// args[0] is the word "floor" itself, so the action sits at index 1 and the optional height at
// index 2.
bool Floor(const Args& args) {
  if (args.size() == 2 && args[1] == "lost") {
    device::LoseFloor();
    return true;
  }
  // "floor lost 2" also ends up here and is refused. The size is tested first because args[1] may
  // not exist.
  if (args.size() < 2 || args.size() > 3 || args[1] != "found") return false;
  // Without HEIGHT the floor is found at 0.
  float height = 0;
  if (args.size() == 3) {
    auto h = ParseFloat(args[2]);
    if (!h) return false;
    height = *h;
  }
  device::FindFloor(height);
  return true;
}

bool Camera(const Args& args) {
  // The word "camera" plus five numbers, which is why the loop reads args[i + 1].
  if (args.size() != 6) return false;
  float v[5];
  for (int i = 0; i < 5; ++i) {
    auto f = ParseFloat(args[i + 1]);
    if (!f) return false;
    v[i] = *f;
  }
  device::Pose pose;
  pose.position = {v[0], v[1], v[2]};
  pose.pitch = v[3];
  pose.yaw = v[4];
  // Reached only when all five numbers were read, so a malformed command leaves the previous pose
  // in place.
  device::SetPose(pose);
  return true;
}
}  // namespace

void RegisterArCommands(CommandRegistry& registry) {
  registry.Add("ar",
               "@ar floor found [HEIGHT] | floor lost | pause | resume | anchors accept|refuse | camera X Y Z PITCH YAW",
               [](Device&, const Args& args) {
                 if (args.empty()) return false;
                 const std::string& what = args[0];
                 if (what == "floor") return Floor(args);
                 if (what == "camera") return Camera(args);
                 // The size test sends "pause now" on to the final false, which makes the device
                 // report the usage.
                 if (args.size() == 1 && (what == "pause" || what == "resume")) {
                   device::SetPaused(what == "pause");
                   return true;
                 }
                 if (what == "anchors" && args.size() == 2 && (args[1] == "accept" || args[1] == "refuse")) {
                   device::SetAnchorsAccepted(args[1] == "accept");
                   return true;
                 }
                 return false;
               });
  registry.Add("anchor", "@anchor", [](Device& device, const Args& args) {
    if (!args.empty()) return false;
    engine::GameObject* anchor = engine::ar::CurrentAnchorObject();
    if (!anchor) {
      // Having no anchor is a valid answer, not a malformed command, hence true; false would add a
      // usage error after it.
      device.Answer("@anchor none");
      return true;
    }
    const engine::Vec3 p = anchor->transform().position();
    device.Answer("@anchor " + Fixed3(p.x) + " " + Fixed3(p.y) + " " + Fixed3(p.z));
    return true;
  });
}

}  // namespace com::kelvane::glowtide::app
