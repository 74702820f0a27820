#pragma once
// State machines of a component over a state enumeration, run on the engine's routines.
//   machine_ = std::make_unique<StateMachine<States>>(*this);   // in Awake
//   machine_->Configure(States::GamePlay, {.EnterRoutine = [this] { return GamePlay_Enter(); },
//                                          .Update = [this] { GamePlay_Update(); }});
//   machine_->ChangeState(States::Init);
// Each state may have an Enter, an Update and an Exit; Enter and Exit are plain calls or routines.
// A change runs the leaving state's Exit, then the new state's Enter; the new state is current from its
// Enter on. Without routines the change completes within ChangeState, and a change asked in a plain
// Enter runs at once and stands. With a routine the change lasts until it ends (a routine owned by the
// component); a change asked meanwhile, or during a plain Exit, applies when the change completes, the
// last request winning. Asking for the current state does nothing; changes nested deeper than a small
// limit are refused (logged). Update runs once a frame, after the object's updates, while the component
// is active and enabled and no change is in progress. When the component goes, so does the machine's
// work; a change stopped by deactivating the object leaves the state where it had got to.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"

namespace engine {

namespace detail {
class MachineTick {
 public:
  virtual ~MachineTick() = default;
  virtual void Tick() = 0;
};

// Added to the owner's object with its first machine: calls the machines' Update after the object's own.
class StateMachineRunner : public Component {
 public:
  static void Attach(Component& owner, std::weak_ptr<MachineTick> machine);

 protected:
  void Update() override;

 private:
  std::vector<std::weak_ptr<MachineTick>> machines_;
};

inline constexpr int kMaxNestedStateChanges = 16;
}  // namespace detail

template <typename E>
class StateMachine {
 public:
  struct Handlers {
    std::function<void()> Enter;
    std::function<Routine()> EnterRoutine;  // used instead of Enter when set
    std::function<void()> Update;
    std::function<void()> Exit;
    std::function<Routine()> ExitRoutine;  // used instead of Exit when set
  };

  explicit StateMachine(Component& owner) : core_(std::make_shared<Core>(owner)) {
    detail::StateMachineRunner::Attach(owner, core_);
  }
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;
  ~StateMachine() { core_->Stop(); }

  // The handlers of one state; a state without any is entered and left with no call.
  void Configure(E state, Handlers handlers) { core_->states[state] = std::move(handlers); }
  void ChangeState(E next) { core_->Request(next, core_); }
  // None before the first change.
  std::optional<E> State() const { return core_->current; }
  bool InTransition() const { return core_->inRoutine; }

 private:
  struct Core : detail::MachineTick {
    explicit Core(Component& o) : owner(&o), life(o.Life()) {}
    Component* owner;
    std::weak_ptr<char> life;
    std::map<E, Handlers> states;
    std::optional<E> current;
    std::optional<E> pending;
    bool inRoutine = false;  // a change running as a routine
    bool inExit = false;     // a plain Exit is running
    int depth = 0;
    std::uint64_t changes = 0;
    RoutineHandle routine;

    Component* Owner() const { return life.expired() || owner->IsDestroyed() ? nullptr : owner; }
    Handlers* Find(const std::optional<E>& s) {
      if (!s) return nullptr;
      auto it = states.find(*s);
      return it == states.end() ? nullptr : &it->second;
    }

    void Request(E next, const std::shared_ptr<Core>& self) {
      if (Owner() == nullptr) return;
      if (inRoutine || inExit) {
        pending = next;
        return;
      }
      if (current == next) return;
      if (depth >= detail::kMaxNestedStateChanges) {
        log::Error("StateMachine: state changes nested too deep; the change to " +
                   std::to_string(static_cast<long long>(next)) + " is dropped");
        return;
      }
      pending.reset();  // superseded by this one
      ++depth;
      Change(next, self);
      --depth;
    }

    void Change(E next, const std::shared_ptr<Core>& self) {
      Handlers* from = Find(current);
      Handlers* to = Find(next);
      if ((from && from->ExitRoutine) || (to && to->EnterRoutine)) {
        const std::uint64_t id = ++changes;
        inRoutine = true;
        RoutineHandle h = owner->StartRoutine(Run(self, next), "StateMachine");
        if (changes == id && inRoutine) {
          routine = h;
          if (!h.Running()) inRoutine = false;  // refused: the object is inactive
        }
        return;
      }
      inExit = true;
      if (from && from->Exit) from->Exit();
      inExit = false;
      current = next;
      if (to && to->Enter) to->Enter();
      ApplyPending(self);
    }

    void ApplyPending(const std::shared_ptr<Core>& self) {
      if (!pending || inRoutine) return;
      const E next = *pending;
      pending.reset();
      Request(next, self);
    }

    static Routine Run(std::shared_ptr<Core> self, E next) {
      if (Handlers* from = self->Find(self->current)) {
        if (from->ExitRoutine)
          co_await from->ExitRoutine();
        else if (from->Exit)
          from->Exit();
      }
      self->current = next;
      if (Handlers* to = self->Find(next)) {
        if (to->EnterRoutine)
          co_await to->EnterRoutine();
        else if (to->Enter)
          to->Enter();
      }
      self->inRoutine = false;
      self->ApplyPending(self);
    }

    void Tick() override {
      Component* o = Owner();
      if (o == nullptr) return;
      if (inRoutine) {
        if (!routine.Running()) inRoutine = false;  // ended with its object's deactivation
        return;
      }
      if (!o->IsActiveAndEnabled()) return;
      if (Handlers* h = Find(current); h && h->Update) h->Update();
    }

    void Stop() {
      if (Component* o = Owner(); o != nullptr && inRoutine) o->StopRoutine(routine);
      inRoutine = false;
      pending.reset();
      owner = nullptr;
      life.reset();
    }
  };

  std::shared_ptr<Core> core_;
};

}  // namespace engine
