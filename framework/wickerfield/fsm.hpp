#pragma once
// Queued state runner. Each state runs Enter, then Update, then Exit, each
// repeated every step until it reports that it has finished.
//
// As a scene component it steps once per frame, or, with fixedUpdating, once per physics step. The
// engine has no physics clock yet: a physics step is one frame step of scaled time, so the runner
// stands still while the time scale is 0.
#include <deque>
#include <memory>

#include "engine/object.hpp"

namespace Wickerfield {

class FSM_IState {
 public:
  virtual ~FSM_IState() = default;
  // Each returns true when its phase has finished.
  virtual bool Enter() = 0;
  virtual bool Update() = 0;
  virtual bool Exit() = 0;
};

class FSM : public engine::Component {
 public:
  enum class FSM_StateLoop { None = 0, Enter = 1, Update = 2, Exit = 3 };

  // Clears the queue, queues state (when given) and sends the current state to Exit.
  void GotoState(std::shared_ptr<FSM_IState> state);
  bool QueueState(std::shared_ptr<FSM_IState> state);
  // Sends the current state to Exit.
  void GotoNextState();
  void ClearStateQueue();

  const std::shared_ptr<FSM_IState>& currState() const { return _currState; }
  FSM_StateLoop phase() const { return update; }

  // One step of the runner; after a finished Exit the next queued state enters in the same step.
  void Step();
  // Physics-step hook: one step when fixedUpdating.
  void FixedUpdate();

  bool fixedUpdating = false;

 protected:
  // Frame hook: one step, or the physics steps that fall in this frame when fixedUpdating.
  void Update() override;

 private:
  double physicsTime_ = 0.0;  // scaled time not yet covered by a physics step

  std::shared_ptr<FSM_IState> _currState;
  std::deque<std::shared_ptr<FSM_IState>> stateQueue;
  FSM_StateLoop update = FSM_StateLoop::None;
};

}  // namespace Wickerfield
