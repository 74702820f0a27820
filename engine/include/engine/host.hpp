#pragma once
// The host app's side of the embedding: an outgoing static call and the engine's own analytics switches.
#include <memory>
#include <string>

namespace engine::host {

class Channel {
 public:
  virtual ~Channel() = default;
  // May throw to report a host-side failure.
  virtual void CallStatic(const std::string& class_name, const std::string& method, const std::string& text) = 0;
};

// Throws std::runtime_error when no channel is set.
void CallStatic(const std::string& class_name, const std::string& method, const std::string& text);
std::shared_ptr<Channel> SetChannel(std::shared_ptr<Channel> channel);

struct AnalyticsSwitches {
  bool limitUserTracking = false;
  bool deviceStatsEnabled = true;
  bool enabled = true;
};
AnalyticsSwitches& Analytics();

// True in the editor, false on a device (the default); in the editor every permission counts as granted.
bool IsEditor();
void SetIsEditor(bool editor);

}  // namespace engine::host
