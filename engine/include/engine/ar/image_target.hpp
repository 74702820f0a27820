#pragma once
// Image targets of the AR tracking engine: a behaviour per target name that hears when the tracker finds its
// target and when it loses it. The device side reports what the camera sees; each frame, in the input phase,
// every image target whose name's state changed since it last heard is told (found, then its object moved to
// the reported pose when there is one; or lost). Main thread only.
#include <optional>
#include <string>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine::ar {

class DefaultTrackableEventHandler : public Component {
 public:
  // The name of the target in the tracker's image database.
  std::string targetName;
  bool isTracked() const { return tracked_; }

 protected:
  void Awake() override;
  // Found enables every renderer, collider and canvas under the target's object (inactive ones included);
  // lost disables them. Subclasses that add to these call the base first.
  virtual void OnTrackingFound();
  virtual void OnTrackingLost();

 private:
  friend struct TargetAccess;
  bool tracked_ = false;
};

namespace device {
// What the camera sees, told to the targets of that name at the next frame: found (at a world position when
// given) or lost. Reporting the state a name already has changes nothing, but a new position moves them.
void ReportTargetFound(const std::string& name, std::optional<Vec3> position = std::nullopt);
void ReportTargetLost(const std::string& name);
}  // namespace device

}  // namespace engine::ar
