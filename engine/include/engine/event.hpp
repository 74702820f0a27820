#pragma once
// Multicast events. A raise calls the handlers in subscription order over a
// snapshot taken when it begins: a handler added during a raise is not called
// by it, one removed before it is reached is not called (unless the event is
// made with RemovedDuringRaise::StillCalled). A handler subscribed for an
// owner (its life token) is never called once that owner has been destroyed.
#include <cstdint>
#include <exception>
#include <string>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/log.hpp"

namespace engine {

// What a raise does with a handler removed while it runs.
enum class RemovedDuringRaise {
  // Not called once removed, if not reached yet.
  NotCalled,
  // Still called by that raise: removal takes effect from the next one. Only a handler subscribed for an
  // owner that is still alive can be known to be safe to call, so one without an owner is not called.
  StillCalled,
};

namespace detail {
struct SlotBase {
  std::uint64_t id = 0;
  bool connected = true;
  bool tied = false;
  std::weak_ptr<const void> owner;
};
struct EventCore {
  virtual ~EventCore() = default;
  virtual void Disconnect(std::uint64_t id) = 0;
};
}  // namespace detail

// RAII subscription: unsubscribes when destroyed or reset. Safe to outlive the event.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::EventCore> core, std::uint64_t id) : core_(std::move(core)), id_(id) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& o) noexcept : core_(std::move(o.core_)), id_(std::exchange(o.id_, 0)) {}
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Reset();
      core_ = std::move(o.core_);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  ~Connection() { Reset(); }
  void Reset() {
    if (id_ != 0)
      if (auto c = core_.lock()) c->Disconnect(id_);
    id_ = 0;
    core_.reset();
  }
  bool Connected() const { return id_ != 0 && !core_.expired(); }
  // Keeps the subscription for the life of the event.
  std::uint64_t Release() { core_.reset(); return std::exchange(id_, 0); }

 private:
  std::weak_ptr<detail::EventCore> core_;
  std::uint64_t id_ = 0;
};

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : Event(RemovedDuringRaise::NotCalled) {}
  // The handlers' list is made by the first subscription: most events of a scene are never subscribed to.
  explicit Event(RemovedDuringRaise removed) : removed_(removed) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Returns a token for Unsubscribe; the handler stays until then.
  std::uint64_t Subscribe(Handler h) { return Made().Add(std::move(h)); }
  // Returns an RAII connection.
  [[nodiscard]] Connection Connect(Handler h) {
    const std::uint64_t id = Made().Add(std::move(h));
    return Connection(core_, id);
  }
  // The same for an owner, given by its life token: once the owner is destroyed the handler is not
  // called again, even before the connection goes.
  [[nodiscard]] Connection Connect(std::weak_ptr<const void> owner, Handler h) {
    const std::uint64_t id = Made().Add(std::move(h));
    core_->slots.back()->tied = true;
    core_->slots.back()->owner = std::move(owner);
    return Connection(core_, id);
  }
  void Unsubscribe(std::uint64_t token) {
    if (core_) core_->Disconnect(token);
  }

  bool HasListeners() const { return core_ && !core_->slots.empty(); }
  std::size_t ListenerCount() const { return core_ ? core_->slots.size() : 0; }
  void Clear() {
    if (!core_) return;
    for (auto& s : core_->slots) s->connected = false;
    core_->slots.clear();
  }

  void Raise(Args... args) const { RaiseSince(0, args...); }
  void operator()(Args... args) const { Raise(args...); }

  // The id the next subscription takes: RaiseSince(mark, ...) reaches only the handlers subscribed from then on,
  // so those that came too late for an earlier raise can be given it.
  std::uint64_t NextSubscriptionId() const { return core_ ? core_->next_id : Core::kFirstId; }
  void RaiseSince(std::uint64_t mark, Args... args) const {
    if (!core_ || core_->slots.empty()) return;
    // Keep the core alive even if the event's owner is destroyed by a handler.
    auto core = core_;
    auto snapshot = core->slots;
    // A failing handler is logged; the others still run.
    for (auto& slot : snapshot) {
      if (slot->id < mark) continue;
      if (slot->tied && slot->owner.expired()) continue;
      if (!slot->connected && (removed_ == RemovedDuringRaise::NotCalled || !slot->tied)) continue;
      try {
        slot->handler(args...);
      } catch (const std::exception& e) {
        log::Error(std::string("Event handler failed: ") + e.what());
      } catch (...) {
        log::Error("Event handler failed");
      }
    }
  }

 private:
  struct Slot : detail::SlotBase {
    Handler handler;
  };
  struct Core : detail::EventCore {
    static constexpr std::uint64_t kFirstId = 1;
    std::vector<std::shared_ptr<Slot>> slots;
    std::uint64_t next_id = kFirstId;
    std::uint64_t Add(Handler h) {
      auto s = std::make_shared<Slot>();
      s->id = next_id++;
      s->handler = std::move(h);
      slots.push_back(std::move(s));
      return slots.back()->id;
    }
    void Disconnect(std::uint64_t id) override {
      for (auto it = slots.begin(); it != slots.end(); ++it)
        if ((*it)->id == id) {
          (*it)->connected = false;
          slots.erase(it);
          return;
        }
    }
  };
  Core& Made() {
    if (!core_) core_ = std::make_shared<Core>();
    return *core_;
  }
  std::shared_ptr<Core> core_;  // none until the first subscription
  RemovedDuringRaise removed_;
};

}  // namespace engine
