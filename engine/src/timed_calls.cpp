/*
 * Runs a component's registered operations by name after a delay, once or repeatedly. RegisterCall
 * stores the operation under its owner; Invoke and InvokeRepeating then queue a call that carries
 * only the name, so the operation is looked up when the call falls due. Tick, hooked into the
 * runtime on first use of the queue, moves the due calls into a batch and runs them by due time.
 * Owners are held by address together with a weak life token, and the token is checked before the
 * address is followed.
 */
#include "engine/timed_calls.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/typename.hpp"

namespace engine {

namespace {

struct Call {
  std::uint64_t order = 0;  // scheduling order
  const Component* owner = nullptr;
  // Expires with the owner; `owner` may be dereferenced only while this has not.
  std::weak_ptr<char> life;
  std::string name;
  double due = 0;
  double interval = 0;  // > 0 for a repeat
  bool cancelled = false;
};

struct Operations {
  std::weak_ptr<char> life;
  std::map<std::string, std::function<void()>, std::less<>> byName;
};

struct Queue {
  std::vector<Call> pending;
  std::vector<Call> running;  // the batch of the current tick, not yet run
  std::unordered_map<const Component*, Operations> operations;
  std::uint64_t next_order = 1;
};

void Tick();

// The first use also adds the tick hook and a reset handler that empties the queue. The handler
// clears the lists but leaves `next_order` running, so order numbers are not reused.
Queue& Q() {
  static Queue queue;
  static const bool hooked = [] {
    Runtime::AddHook(Phase::Tweens, Tick);
    Runtime::AddResetHandler([] {
      queue.pending.clear();
      queue.running.clear();
      queue.operations.clear();
    });
    return true;
  }();
  (void)hooked;
  return queue;
}

// The owner's operations, none once the owner has been destroyed (an address reused by a new
// component starts with none).
Operations* OperationsOf(const Component& owner) {
  auto& ops = Q().operations;
  auto it = ops.find(&owner);
  if (it == ops.end()) return nullptr;
  if (it->second.life.expired() || owner.IsDestroyed()) {
    ops.erase(it);
    return nullptr;
  }
  return &it->second;
}

// A pending call of `owner`, of `name` or of any name when none is given.
bool Matches(const Call& c, const Component& owner, std::optional<std::string_view> name) {
  return !c.cancelled && c.owner == &owner && !c.life.expired() && (!name || c.name == *name);
}

// Pending calls are erased outright, but those in the running batch are only marked, because Tick
// may be walking that list by index while an operation cancels.
void Cancel(Component& owner, std::optional<std::string_view> name) {
  auto& q = Q();
  std::erase_if(q.pending, [&](const Call& c) { return Matches(c, owner, name); });
  for (auto& c : q.running)
    if (Matches(c, owner, name)) c.cancelled = true;
}

// Looks in the running batch as well, so a call that is due this tick but has not had its turn
// still counts as pending.
bool Pending(const Component& owner, std::optional<std::string_view> name) {
  const auto& q = Q();
  auto match = [&](const Call& c) { return Matches(c, owner, name); };
  return std::any_of(q.pending.begin(), q.pending.end(), match) ||
         std::any_of(q.running.begin(), q.running.end(), match);
}

void Schedule(Component& owner, std::string_view name, double delay, double interval) {
  if (owner.IsDestroyed()) return;
  Operations* ops = OperationsOf(owner);
  // The name must be registered before it is scheduled; otherwise nothing is queued and an error
  // is logged.
  if (ops == nullptr || ops->byName.find(name) == ops->byName.end()) {
    log::Error("Trying to Invoke method: " + DemangledName(typeid(owner)) + "." + std::string(name) + " couldn't be called.");
    return;
  }
  auto& q = Q();
  q.pending.push_back(
      {q.next_order++, &owner, owner.Life(), std::string(name), time::Time() + std::max(0.0, delay), interval});
}

void Tick() {
  auto& q = Q();
  for (auto it = q.operations.begin(); it != q.operations.end();)
    it = it->second.life.expired() ? q.operations.erase(it) : std::next(it);
  if (q.pending.empty()) return;
  // The partition keeps in front the calls that are both not yet due and still owned; the rest,
  // including calls whose owner is gone, form the batch, and the loop below skips the dead ones.
  // The small tolerance absorbs rounding: a call due at 2.0 runs when the time is 1.99999995.
  const double now = time::Time();
  // Calls scheduled while this batch runs wait for the next tick.
  auto due = std::stable_partition(q.pending.begin(), q.pending.end(),
                                   [now](const Call& c) { return c.due > now + 1e-7 && !c.life.expired(); });
  std::vector<Call> batch(std::make_move_iterator(due), std::make_move_iterator(q.pending.end()));
  q.pending.erase(due, q.pending.end());
  // Equal due times fall back to scheduling order, so two calls made with the same delay in one
  // frame run in the order they were made.
  std::sort(batch.begin(), batch.end(), [](const Call& a, const Call& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  q.running = std::move(batch);
  // The size is read again on each pass and the call is copied, since an operation may lead to a
  // reset that clears `running`.
  for (std::size_t i = 0; i < q.running.size(); ++i) {
    Call call = q.running[i];
    if (call.cancelled || call.life.expired()) continue;
    // From here on this entry no longer counts as pending, so during its own operation a one-off
    // call reports that it is not invoking.
    q.running[i].cancelled = true;  // taken
    const auto* owner = call.owner;
    Operations* ops = OperationsOf(*owner);
    if (ops == nullptr) continue;
    auto op = ops->byName.find(call.name);
    if (op == ops->byName.end()) continue;
    if (call.interval > 0) {
      // Re-armed before it runs, so the operation may cancel its own repeat.
      Call next = call;
      next.order = q.next_order++;
      // Counted from the due time and not from now, so repeats don't drift: due at 1.0 with
      // interval 0.5 and run at 1.02, the next is due at 1.5. After a long frame a repeat catches
      // up by one run per tick.
      next.due = call.due + call.interval;
      q.pending.push_back(std::move(next));
    }
    auto fn = op->second;  // the operation may replace itself
    fn();
  }
  q.running.clear();
}

}  // namespace

void RegisterCall(Component& owner, std::string name, std::function<void()> operation) {
  if (owner.IsDestroyed()) return;
  auto& q = Q();
  Operations* ops = OperationsOf(owner);
  if (ops == nullptr) {
    // OperationsOf has already dropped a stale entry at this address, so the new one starts empty
    // and takes this owner's life token.
    ops = &q.operations[&owner];
    ops->life = owner.Life();
  }
  ops->byName[std::move(name)] = std::move(operation);
}

void Invoke(Component& owner, std::string_view name, double delay) { Schedule(owner, name, delay, 0.0); }

void InvokeRepeating(Component& owner, std::string_view name, double delay, double interval) {
  // Written as a negation so that NaN is refused along with zero and negative intervals.
  if (!(interval > 0)) {
    log::Error("InvokeRepeating: the interval of " + DemangledName(typeid(owner)) + "." + std::string(name) +
               " must be greater than 0, not " + std::to_string(interval));
    return;
  }
  Schedule(owner, name, delay, interval);
}

void CancelInvoke(Component& owner, std::string_view name) { Cancel(owner, name); }

void CancelInvoke(Component& owner) { Cancel(owner, std::nullopt); }

bool IsInvoking(const Component& owner, std::string_view name) { return Pending(owner, name); }

bool IsInvoking(const Component& owner) { return Pending(owner, std::nullopt); }

}  // namespace engine
