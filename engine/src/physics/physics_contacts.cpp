// Contact notifications: this step's touching pairs against the last step's, triggers first, enters before
// exits, otherwise in creation order.
#include <algorithm>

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

using Kind = ContactKind;

// One side of a touching point: its collider, that one's order, and whether it is a trigger (always an object
// of its own, placed by the sync this step began with).
struct Side {
  ColliderEntry* entry;
  std::uint64_t order;
  bool trigger;
};

// EntryOf, reading no more than it must: a body's first collider and its order are kept on the body.
Side SideOf(const btCollisionObject* o, int child) {
  if (o->getUserIndex() == kOwnCollider) {
    auto* e = static_cast<ColliderEntry*>(o->getUserPointer());
    return {e, e->order, e->own_info.trigger};
  }
  auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
  if (child <= 0 || child >= static_cast<int>(b->children.size())) return {b->front, b->front_order, false};
  ColliderEntry* e = b->children[child];
  return {e, e->order, false};
}

// This step's touching points, grouped by pair in pair order and, within a pair, in the order Bullet gave them.
// Their points only when they are to be told.
void GatherTouches(std::vector<Touch>& touches, std::vector<ContactPoint>& found, bool points) {
  touches.clear();
  found.clear();
  auto& dispatcher = S().world->dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  std::uint32_t seq = 0;
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      const Side s0 = SideOf(m->getBody0(), p.m_index0);
      const Side s1 = SideOf(m->getBody1(), p.m_index1);
      ColliderEntry* e0 = s0.entry;
      ColliderEntry* e1 = s1.entry;
      if (!e0 || !e1 || e0 == e1) continue;
      const bool trigger = s0.trigger || s1.trigger;
      // Resting contacts hover around zero; triggers need a real overlap.
      if (p.getDistance() > (trigger ? 0.0f : 1e-3f)) continue;
      const bool swap = s1.order < s0.order;
      const ContactKey key = swap ? ContactKey{s1.order, s0.order} : ContactKey{s0.order, s1.order};
      if (points) {
        const Vec3 normal_toward_0 = Gl(p.m_normalWorldOnB);
        ContactPoint& cp = found.emplace_back();
        cp.point = (Gl(p.getPositionWorldOnA()) + Gl(p.getPositionWorldOnB())) * 0.5f;
        cp.normal = swap ? -normal_toward_0 : normal_toward_0;
        cp.separation = p.getDistance();
      }
      touches.push_back({key, seq++, trigger, swap ? e1 : e0, swap ? e0 : e1});
    }
  }
  std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
    if (x.key.a != y.key.a) return x.key.a < y.key.a;
    if (x.key.b != y.key.b) return x.key.b < y.key.b;
    return x.seq < y.seq;
  });
}

// Uses the velocity saved before the solver ran, since the body's current one already includes the
// bounce. A collider without a body counts as standing still.
Vec3 VelocityOf(const ColliderEntry* e) { return e && e->body ? e->body->velocity_before : Vec3(0.0f); }

Rigidbody* LiveBody(const Collider& c) {
  Rigidbody* rb = c.attachedRigidbody();
  return rb && !rb->IsDestroyed() ? rb : nullptr;
}

bool Listens(const GameObject& go) {
  for (const auto& c : go.components())
    if (!c->IsDestroyed() && engine::detail::ComponentCast<ContactReceiver>::From(c.get())) return true;
  return false;
}

void CallReceivers(GameObject& go, Collider& self, Collider& other, Kind kind, bool trigger,
                   const ContactPoint* points, std::uint32_t count, bool flip, const Vec3& relative) {
  // Most objects that touch listen to nothing.
  if (!Listens(go)) return;
  std::vector<Weak<Component>> receivers;
  for (const auto& c : go.components())
    if (!c->IsDestroyed() && engine::detail::ComponentCast<ContactReceiver>::From(c.get()))
      receivers.emplace_back(c.get());
  Weak<Collider> self_alive(&self), other_alive(&other);
  for (auto& weak : receivers) {
    Component* c = weak.get();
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
    if (kind != Kind::Exit) {
      info.contacts.assign(points, points + count);
      if (flip)
        for (auto& p : info.contacts) p.normal = -p.normal;
    }
    if (kind == Kind::Enter) r->OnCollisionEnter(info);
    else if (kind == Kind::Stay) r->OnCollisionStay(info);
    else r->OnCollisionExit(info);
  }
}

void DeliverSide(Collider& self, Collider& other, const ContactEvent& e, const ContactPoint* points,
                 bool self_is_a) {
  const Vec3 relative = self_is_a ? e.velocity_b - e.velocity_a : e.velocity_a - e.velocity_b;
  Weak<GameObject> body_object;
  if (Rigidbody* rb = LiveBody(self))
    if (&rb->gameObject() != &self.gameObject()) body_object = Weak<GameObject>(&rb->gameObject());
  CallReceivers(self.gameObject(), self, other, e.kind, e.trigger, points, e.count, !self_is_a, relative);
  if (GameObject* go = body_object.get())
    if (Weak<Collider>(&self) && Weak<Collider>(&other))
      CallReceivers(*go, self, other, e.kind, e.trigger, points, e.count, !self_is_a, relative);
}

}  // namespace

void DeliverContacts() {
  auto& s = S();
  // Taken out for the pass: a receiver may step or reset the world while it runs.
  ContactBuffers buf = std::move(s.contact_buffers);
  // With no receiver anywhere, the pairs are only kept for the next step.
  const bool telling = ContactReceiver::live() > 0;
  std::vector<Touch>& touches = buf.touches;
  GatherTouches(touches, buf.found, telling);
  buf.points.clear();
  buf.events.clear();
  std::vector<Previous> old = std::move(s.previous);
  std::vector<Previous>& next = buf.next;
  next.clear();
  auto prev = old.begin();
  std::size_t i = 0;
  const std::size_t n = touches.size();
  while (prev != old.end() || i < n) {
    const bool take_prev = i == n || (prev != old.end() && prev->key < touches[i].key);
    const bool both = !take_prev && prev != old.end() && !(touches[i].key < prev->key);
    if (take_prev) {
      // Ended: told only while both colliders still take part.
      if (telling && prev->a && prev->b && prev->a->IsActiveAndEnabled() && prev->b->IsActiveAndEnabled())
        buf.events.push_back({Kind::Exit, prev->trigger, prev->a, prev->b, 0, 0, Vec3(0.0f), Vec3(0.0f)});
      ++prev;
      continue;
    }
    const Touch& t = touches[i];
    const auto first = static_cast<std::uint32_t>(buf.points.size());
    std::size_t j = i;
    for (; j < n && touches[j].key == t.key; ++j)
      if (telling) buf.points.push_back(buf.found[touches[j].seq]);
    // A pair that goes on keeps its references: its orders name the same two colliders, registered still (a
    // collider's order is its own and goes with it).
    Weak<Collider> a = both ? std::move(prev->a) : Weak<Collider>(t.a->collider);
    Weak<Collider> b = both ? std::move(prev->b) : Weak<Collider>(t.b->collider);
    if (telling)
      buf.events.push_back({both ? Kind::Stay : Kind::Enter, t.trigger, a, b, first,
                            static_cast<std::uint32_t>(j - i), VelocityOf(t.a), VelocityOf(t.b)});
    next.push_back({t.key, t.trigger, std::move(a), std::move(b)});
    if (both) ++prev;
    i = j;
  }
  s.previous = std::move(next);
  old.clear();
  buf.next = std::move(old);
  // Within a step: trigger events before collision events, and in each enters, then stays, then exits;
  // otherwise in the colliders' creation order.
  for (const bool trigger : {true, false})
    for (const Kind kind : {Kind::Enter, Kind::Stay, Kind::Exit})
      for (const ContactEvent& e : buf.events) {
        if (e.trigger != trigger || e.kind != kind) continue;
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        const ContactPoint* points = buf.points.data() + e.first;
        DeliverSide(*a, *b, e, points, true);
        a = e.a.get();
        b = e.b.get();
        if (a && b) DeliverSide(*b, *a, e, points, false);
      }
  buf.events.clear();
  s.contact_buffers = std::move(buf);
}

}  // namespace engine::physics::detail
