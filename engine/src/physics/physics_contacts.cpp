// Contact notifications: this step's touching pairs against the last step's, triggers first, enters before
// exits, otherwise in creation order.
#include <algorithm>
#include <map>

#include "physics_state.hpp"

namespace engine::physics::detail {

// An object marked kOwnCollider carries its ColliderEntry directly; anything else is taken to be a
// BodyEntry, so objects with some other mark must not reach here. Null means a body with no
// colliders built.
ColliderEntry* EntryOf(const btCollisionObject* o, int child) {
  if (o->getUserIndex() == kOwnCollider) return static_cast<ColliderEntry*>(o->getUserPointer());
  auto* b = static_cast<BodyEntry*>(o->getUserPointer());
  if (b->children.empty()) return nullptr;
  // A lone collider used without a compound has no child index, so a value such as -1 resolves to
  // the first child.
  if (child < 0 || child >= static_cast<int>(b->children.size())) return b->children.front();
  return b->children[child];
}

namespace {

// The map keeps pairs sorted by key, which DeliverContacts relies on to walk them alongside the
// previous step's list.
std::map<ContactKey, Contact> GatherContacts() {
  std::map<ContactKey, Contact> now;
  auto& dispatcher = S().world->dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      ColliderEntry* e0 = EntryOf(m->getBody0(), p.m_index0);
      ColliderEntry* e1 = EntryOf(m->getBody1(), p.m_index1);
      if (!e0 || !e1 || e0 == e1) continue;
      const bool trigger = e0->collider->isTrigger || e1->collider->isTrigger;
      // Resting contacts hover around zero; triggers need a real overlap.
      if (p.getDistance() > (trigger ? 0.0f : 1e-3f)) continue;
      // The lower creation order goes first, so a pair has one key whichever body Bullet lists
      // first. Orders 7 and 3 swap to key {3, 7}, and the collider with order 3 becomes a.
      const bool swap = e1->collider->order() < e0->collider->order();
      const ContactKey key = swap ? ContactKey{e1->collider->order(), e0->collider->order()}
                                  : ContactKey{e0->collider->order(), e1->collider->order()};
      // Created by the first point that passes the distance test; later points of the pair, even
      // from another manifold, are added to the same entry.
      Contact& c = now[key];
      c.a = swap ? e1 : e0;
      c.b = swap ? e0 : e1;
      c.trigger = trigger;
      // Bullet's normal points from body 1 toward body 0. After a swap, a is on body 1, so the
      // sign is turned to keep normals toward a.
      const Vec3 normal_toward_0 = Gl(p.m_normalWorldOnB);
      ContactPoint cp;
      cp.point = (Gl(p.getPositionWorldOnA()) + Gl(p.getPositionWorldOnB())) * 0.5f;
      cp.normal = swap ? -normal_toward_0 : normal_toward_0;
      cp.separation = p.getDistance();
      c.points.push_back(cp);
    }
  }
  return now;
}

// The sort in DeliverContacts compares these values as integers, so their order here is the
// delivery order.
enum class Kind { Enter, Stay, Exit };

// Uses the velocity saved before the solver ran, since the body's current one already includes the
// bounce. A collider without a body counts as standing still.
Vec3 VelocityOf(const ColliderEntry* e) { return e && e->body ? e->body->velocity_before : Vec3(0.0f); }

Rigidbody* LiveBody(const Collider& c) {
  Rigidbody* rb = c.attachedRigidbody();
  return rb && !rb->IsDestroyed() ? rb : nullptr;
}

void CallReceivers(GameObject& go, Collider& self, Collider& other, Kind kind, bool trigger,
                   const std::vector<ContactPoint>& points, bool flip, const Vec3& relative) {
  // Collected up front as weak references, because a callback may add, remove or destroy
  // components while the calls are under way.
  std::vector<Weak<Component>> receivers;
  for (const auto& c : go.components())
    if (!c->IsDestroyed() && engine::detail::ComponentCast<ContactReceiver>::From(c.get()))
      receivers.emplace_back(c.get());
  Weak<Collider> self_alive(&self), other_alive(&other);
  for (auto& weak : receivers) {
    Component* c = weak.get();
    // Checked again before each call: an earlier receiver may have disabled this one or destroyed
    // a collider.
    if (!c || !self_alive || !other_alive || !c->IsActiveAndEnabled()) continue;
    auto* r = engine::detail::ComponentCast<ContactReceiver>::From(c);
    if (trigger) {
      if (kind == Kind::Enter) r->OnTriggerEnter(other);
      else if (kind == Kind::Stay) r->OnTriggerStay(other);
      else r->OnTriggerExit(other);
      continue;
    }
    Collision info;
    info.collider = &other;
    info.rigidbody = LiveBody(other);
    info.gameObject = &other.gameObject();
    info.relativeVelocity = relative;
    // An exit has no points left to report, so its contacts stay empty.
    if (kind != Kind::Exit) {
      info.contacts = points;
      // Points are stored with normals toward a; when b is told, the copies are negated so they
      // point toward b.
      if (flip)
        for (auto& p : info.contacts) p.normal = -p.normal;
    }
    if (kind == Kind::Enter) r->OnCollisionEnter(info);
    else if (kind == Kind::Stay) r->OnCollisionStay(info);
    else r->OnCollisionExit(info);
  }
}

// Holds weak references and copies instead of entries, so an event stays readable after a callback
// unregisters a collider.
struct ContactEvent {
  Kind kind;
  bool trigger;
  Weak<Collider> a, b;
  std::vector<ContactPoint> points;  // toward a
  Vec3 velocity_a, velocity_b;
};

void DeliverSide(Collider& self, Collider& other, const ContactEvent& e, bool self_is_a) {
  // The other collider's velocity as seen from self: with a moving at 3 along x and b at rest, a
  // is told -3 and b is told 3.
  const Vec3 relative = self_is_a ? e.velocity_b - e.velocity_a : e.velocity_a - e.velocity_b;
  Weak<GameObject> body_object;
  // A collider on a child object also reports to its rigid body's object; when both are the same
  // object it is told once.
  if (Rigidbody* rb = LiveBody(self))
    if (&rb->gameObject() != &self.gameObject()) body_object = Weak<GameObject>(&rb->gameObject());
  CallReceivers(self.gameObject(), self, other, e.kind, e.trigger, e.points, !self_is_a, relative);
  if (GameObject* go = body_object.get())
    if (Weak<Collider>(&self) && Weak<Collider>(&other))
      CallReceivers(*go, self, other, e.kind, e.trigger, e.points, !self_is_a, relative);
}

}  // namespace

void DeliverContacts() {
  auto& s = S();
  std::map<ContactKey, Contact> now = GatherContacts();
  std::vector<ContactEvent> events;
  std::vector<Previous> next;
  auto prev = s.previous.begin();
  auto cur = now.begin();
  while (prev != s.previous.end() || cur != now.end()) {
    // A merge of two sorted lists. With {1,2}, {1,5} before and {1,5}, {2,3} now, the result is an
    // exit for {1,2}, a stay for {1,5} and an enter for {2,3}.
    const bool take_prev = cur == now.end() || (prev != s.previous.end() && prev->key < cur->first);
    // Neither key being less than the other means they are equal, so the pair was touching last
    // step too.
    const bool both = !take_prev && prev != s.previous.end() && !(cur->first < prev->key);
    if (take_prev) {
      // Ended: told only while both colliders still take part.
      if (prev->a && prev->b && prev->a->IsActiveAndEnabled() && prev->b->IsActiveAndEnabled())
        events.push_back({Kind::Exit, prev->trigger, prev->a, prev->b, {}, Vec3(0.0f), Vec3(0.0f)});
      ++prev;
      continue;
    }
    Contact& c = cur->second;
    ContactEvent e{both ? Kind::Stay : Kind::Enter, c.trigger, Weak<Collider>(c.a->collider), Weak<Collider>(c.b->collider),
            std::move(c.points), VelocityOf(c.a), VelocityOf(c.b)};
    // Ended pairs are not carried over, so an exit is considered just once, whether or not it was
    // told.
    next.push_back({cur->first, c.trigger, e.a, e.b});
    events.push_back(std::move(e));
    if (both) ++prev;
    ++cur;
  }
  // Stored before any receiver runs; from here the delivery works on local data.
  s.previous = std::move(next);
  // Within a step: trigger events before collision events, and in each enters, then stays, then exits;
  // otherwise in the colliders' creation order.
  std::stable_sort(events.begin(), events.end(), [](const ContactEvent& x, const ContactEvent& y) {
    if (x.trigger != y.trigger) return x.trigger;
    return static_cast<int>(x.kind) < static_cast<int>(y.kind);
  });
  for (const ContactEvent& e : events) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    DeliverSide(*a, *b, e, true);
    // Fetched again because a's receivers may have destroyed either collider.
    a = e.a.get();
    b = e.b.get();
    if (a && b) DeliverSide(*b, *a, e, false);
  }
}

}  // namespace engine::physics::detail
