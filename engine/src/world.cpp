/*
 * Keeps the world of game objects: their components, the transform tree, the per-type component
 * lists behind searches, and the templates and scenes that build objects. Attaching a component
 * files it under its type number, wakes it, and enables it if its object is active; changes of
 * activity or parent then travel down the tree and deliver the hooks. Destruction runs its hooks
 * at once but only moves ownership to graveyards, and a later sweep takes the dead out of the raw
 * pointer lists before freeing them. The shared state is one EngineState and one Registry, neither
 * locked here, so calls must not overlap between threads.
 */
#include "engine/world.hpp"

#include <algorithm>
#include <map>
#include <typeinfo>

#include "engine/log.hpp"
#include "state.hpp"

namespace engine {

EngineState& State() {
  static EngineState state;
  return state;
}

// ---- The components of each type ----

namespace {
struct Bucket {
  std::vector<Component*> items;  // in the order they were added
  bool dirty = false;             // holds destroyed ones until the sweep
};
struct Registry {
  std::vector<Bucket> buckets;  // by exact type number
  std::vector<int> dirty;
  std::vector<Component*> scratch;
  // Bumped when a bucket appears or an empty one gets a component: what the queries know may be stale.
  std::uint64_t generation = 0;
  std::uint64_t next_component = 0;
  std::uint64_t next_object = 0;
};
// Never destroyed: components still alive at exit may outlive any static.
Registry& Types() {
  static auto* registry = new Registry();
  return *registry;
}
}  // namespace

namespace detail {

// The number is the index of the new bucket, so the first type gets 0. The generation stays as it
// is: an empty bucket can match nothing until its first component arrives, and Add bumps it then.
int NewComponentTypeNumber() {
  Registry& r = Types();
  r.buckets.emplace_back();
  return static_cast<int>(r.buckets.size()) - 1;
}

// Records the answer for one type, growing the table when the number lies past its end. With size
// 4, type 6 and 10 buckets, the new table has 10 entries: 0 to 3 are copied, 4 to 9 become
// kUnknown, and then entry 6 is set.
void CastTable::Set(std::uint32_t type, std::int32_t offset) {
  if (type >= size) {
    // Grown to cover every number given so far, so that a table grows only a few times.
    const auto grown = std::max<std::uint32_t>(type + 1, static_cast<std::uint32_t>(Types().buckets.size()));
    auto* next = new std::int32_t[grown];
    std::copy(offsets, offsets + size, next);
    std::fill(next + size, next + grown, kUnknown);
    delete[] offsets;
    offsets = next;
    size = grown;
  }
  offsets[type] = offset;
}

namespace {
// Casts one component of each list the query has not looked at yet that holds any.
const std::vector<int>& CheckUnchecked(Registry& r, TypeRegistry::Query& query, bool (*converts)(Component*)) {
  // The predicate does the matching while it erases. A tested bucket leaves the unchecked list
  // whether or not it converts, so it is cast only once; an empty one stays, to be tried when it
  // holds something.
  std::erase_if(query.unchecked, [&](int b) {
    const auto& items = r.buckets[b].items;
    if (items.empty()) return false;
    // Every component in a bucket has the same dynamic type, so one answers for all.
    if (converts(items.front())) query.matched.push_back(b);
    return true;
  });
  query.generation = r.generation;
  return query.matched;
}
}  // namespace

// Returns the numbers of the buckets whose components convert. Only buckets added since the last
// look are queued: with seen at 3 and 5 buckets, 3 and 4 join the unchecked ones.
const std::vector<int>& TypeRegistry::Match(Query& query, bool (*converts)(Component*)) {
  Registry& r = Types();
  if (query.generation == r.generation) return query.matched;
  for (; query.seen < r.buckets.size(); ++query.seen) query.unchecked.push_back(static_cast<int>(query.seen));
  return CheckUnchecked(r, query, converts);
}

// Like Match, but looks only at the listed buckets. Here seen is a position in candidates, not a
// bucket number, so the list may only grow at its end between calls, and one query must not serve
// both methods.
const std::vector<int>& TypeRegistry::MatchAmong(Query& query, const std::vector<int>& candidates,
                                                 bool (*converts)(Component*)) {
  Registry& r = Types();
  if (query.generation == r.generation) return query.matched;
  for (; query.seen < candidates.size(); ++query.seen) query.unchecked.push_back(candidates[query.seen]);
  return CheckUnchecked(r, query, converts);
}

const std::vector<Component*>& TypeRegistry::Items(int bucket) { return Types().buckets[bucket].items; }

// The result is the registry's one scratch list, which the next Collect or CollectOf overwrites. A
// caller that runs hooks or further searches while walking it needs its own copy.
const std::vector<Component*>& TypeRegistry::Collect(const std::vector<int>& buckets, bool include_inactive) {
  auto& out = Types().scratch;
  out.clear();
  for (int b : buckets)
    for (Component* c : Items(b))
      if (Visible(c, include_inactive)) out.push_back(c);
  // A bucket is in the order its components were added, which is not the objects' order when an older
  // object gains one later; several buckets interleave.
  if (!std::is_sorted(out.begin(), out.end(), Before)) std::sort(out.begin(), out.end(), Before);
  return out;
}

// Filters and sorts a ready list of components, skipping those not attached to an object. It fills
// the same scratch list as Collect and clears it first, so candidates must not be that list.
const std::vector<Component*>& TypeRegistry::CollectOf(const std::vector<Component*>& candidates,
                                                       bool include_inactive) {
  auto& out = Types().scratch;
  out.clear();
  for (Component* c : candidates)
    if (c->owner_ && Visible(c, include_inactive)) out.push_back(c);
  if (!std::is_sorted(out.begin(), out.end(), Before)) std::sort(out.begin(), out.end(), Before);
  return out;
}

std::uint64_t TypeRegistry::NextObjectOrder() { return ++Types().next_object; }

void TypeRegistry::Add(Component* c) {
  Registry& r = Types();
  // Incremented before use, so orders start at 1 and are not given twice.
  c->order_ = ++r.next_component;
  Bucket& bucket = r.buckets[c->type_];
  // Queries keep empty buckets unchecked, and this bump makes them look again. A bucket that
  // already holds a component needs none, since its type has been or will be tested through that
  // one.
  if (bucket.items.empty()) ++r.generation;
  bucket.items.push_back(c);
}

// Only notes that the bucket needs sweeping; the component stays in its list until then. The dirty
// flag keeps a bucket from being listed twice when several of its components go.
void TypeRegistry::Gone(Component* c) {
  Registry& r = Types();
  if (c->type_ < 0) return;
  Bucket& bucket = r.buckets[c->type_];
  if (bucket.dirty) return;
  bucket.dirty = true;
  r.dirty.push_back(c->type_);
}

void TypeRegistry::Sweep() {
  Registry& r = Types();
  for (int b : r.dirty) {
    Bucket& bucket = r.buckets[b];
    // Reads the owner as well as the component, so both must still be in memory: this has to run
    // before the graveyards are emptied.
    std::erase_if(bucket.items, [](const Component* c) { return c->destroyed_ || c->owner_->destroyed_; });
    bucket.dirty = false;
  }
  r.dirty.clear();
}

}  // namespace detail

// ---- Component ----

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }

// The owner is tested before it is used, so a component not yet attached reports false.
bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed_) return;
  enabled_ = enabled;
  ++State().liveness;
  if (layoutRole() != LayoutRole::None) ++State().layout_shape;
  // Enabling a component on an inactive object only stores the flag; SetActiveInHierarchy delivers
  // the hook once the object becomes active.
  if (enabled && owner_->activeInHierarchy()) {
    WorldAccess::CallEnable(this);
  } else if (!enabled) {
    WorldAccess::CallDisable(this);
  }
}

// Together with CallDisable, keeps the hooks in strict pairs through enable_delivered_. The flag
// is set before the hook runs, so an OnEnable that disables its own component still gets the
// matching OnDisable, and a nested enable does not run the hook twice.
void WorldAccess::CallEnable(Component* c) {
  if (c->enable_delivered_ || c->destroyed_) return;
  c->enable_delivered_ = true;
  c->OnEnable();
}

// Does nothing if OnEnable was never delivered, so callers need not check. It does not look at
// destroyed_, but the destroying methods call it before setting that flag.
void WorldAccess::CallDisable(Component* c) {
  if (!c->enable_delivered_) return;
  c->enable_delivered_ = false;
  c->OnDisable();
}

// ---- GameObject ----

GameObject::GameObject(std::string n) : name(std::move(n)) {}
GameObject::~GameObject() = default;

// Only the root's scene_id_ counts: a child's own value may be out of date, because SetParent
// refreshes it only when the child becomes a root.
int GameObject::sceneId() const {
  const Transform* t = &transform_;
  while (t->parent_) t = t->parent_;
  return t->owner_->scene_id_;
}

void GameObject::Attach(std::unique_ptr<Component> c, int type) {
  Component* raw = c.get();
  // Owner and type must be set before the component is registered, as Add uses the type as its
  // bucket index.
  raw->owner_ = this;
  raw->type_ = type;
  // Most objects get a few components: room for them at once rather than three reallocations.
  if (components_.empty()) components_.reserve(4);
  components_.push_back(std::move(c));
  detail::TypeRegistry::Add(raw);
  if (destroyed_) {
    // Added (by a destruction hook) to an object already going: it is freed with the object at the sweep,
    // so it must never be run or found.
    raw->destroyed_ = true;
    raw->EndLife();
    detail::TypeRegistry::Gone(raw);
    return;
  }
  auto& s = State();
  s.behaviours.push_back(raw);
  s.pending_start.push_back(raw);
  ++s.liveness;
  // A rectangle new to an object with no children moves no rectangle that is already measured.
  if (const auto role = raw->layoutRole();
      role == Component::LayoutRole::Subtree || (role == Component::LayoutRole::Children && !transform_.children_.empty()))
    ++s.layout_shape;
  raw->Awake();
  // Awake may have disabled or destroyed the component or switched the object off, so all three
  // are read again. A destroyed component can still be read here, since it waits in the graveyard
  // for the sweep. If Awake already led to the enable hook, CallEnable ignores the repeat.
  if (!raw->destroyed_ && raw->enabled_ && active_in_hierarchy_) WorldAccess::CallEnable(raw);
}

void GameObject::SetActive(bool active) {
  if (destroyed_ || active_self_ == active) return;
  active_self_ = active;
  // An object is active in the hierarchy only if its parent is too. Under an inactive parent,
  // SetActive(true) just stores active_self_, and the parent's own activation later brings the
  // object up.
  bool parent_active = !transform_.parent_ || transform_.parent_->owner_->active_in_hierarchy_;
  WorldAccess::SetActiveInHierarchy(this, active && parent_active);
}

namespace {
// A copy of a list taken by a change of activity in progress, kept on a stack that the changes it sets off
// (a hook's, a child's) take theirs above and give back before it goes on: changing the activity of a whole
// screen allocates nothing once the stack has grown.
template <class T>
class Snapshot {
 public:
  template <class Items, class Get>
  Snapshot(const Items& items, Get get) : base_(Stack().size()) {
    for (const auto& item : items) Stack().push_back(get(item));
    size_ = Stack().size() - base_;
  }
  // Cuts the stack back to where this snapshot began: if it held 5 entries and the list 3, the
  // snapshot covers 5 to 7 and leaves 5 again. This needs snapshots to end in reverse order of
  // creation, which local variables do, and it is why copying is forbidden.
  ~Snapshot() { Stack().resize(base_); }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  std::size_t size() const { return size_; }
  // Goes through the index each time, because a nested snapshot can make the stack reallocate and
  // would leave a stored pointer dangling.
  T* operator[](std::size_t i) const { return Stack()[base_ + i]; }

 private:
  // Never destroyed: objects may change activity as the statics go.
  static std::vector<T*>& Stack() {
    static auto* stack = new std::vector<T*>();
    return *stack;
  }
  std::size_t base_;
  std::size_t size_;
};
}  // namespace

// Delivers a change to the object's own components first, then to its children. Stopping where the
// value already matches keeps an unchanged subtree from being walked.
void WorldAccess::SetActiveInHierarchy(GameObject* go, bool value) {
  if (go->active_in_hierarchy_ == value) return;
  go->active_in_hierarchy_ = value;
  ++State().liveness;
  // Snapshot: hooks may add components.
  const Snapshot<Component> comps(go->components_, [](const std::unique_ptr<Component>& c) { return c.get(); });
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i];
    // An earlier hook in this loop may have destroyed a later component of the snapshot; its
    // memory remains until the sweep, so the flag can be read.
    if (c->destroyed_) continue;
    if (value) {
      if (c->enabled_) CallEnable(c);
    } else {
      CallDisable(c);
      StopRoutinesOf(c);
    }
  }
  // Taken after the component hooks, so children they added or removed are accounted for. Children
  // switched off themselves are passed over and stay off.
  const Snapshot<Transform> children(go->transform_.children_, [](Transform* child) { return child; });
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i]->owner_->active_self_) SetActiveInHierarchy(children[i]->owner_, value);
}

// ---- Transform ----

namespace {
// Never destroyed: objects still alive at exit unmark themselves as the engine state goes.
std::vector<Transform*>& Moved() {
  static auto* moved = new std::vector<Transform*>();
  return *moved;
}
}  // namespace

const std::vector<Transform*>& MovedTransforms() { return Moved(); }

void ClearMovedTransforms() {
  // Resetting each slot matters as much as emptying the list: SetParent marks a transform only
  // while its slot is negative, so a stale slot would keep it from being listed again.
  for (Transform* t : Moved()) WorldAccess::MovedSlot(*t) = -1;
  Moved().clear();
}

// Appends without checking, so the caller must first see that moved_slot_ is negative; otherwise
// the transform would be listed twice.
void Transform::MarkMoved() {
  moved_slot_ = static_cast<int>(Moved().size());
  Moved().push_back(this);
}

// Removes in constant time by moving the last entry into the gap: from A, B, C, removing A leaves
// C, B with C's slot now 0. The slot is set to -1 at the very end, which also gives the right
// result when the transform is itself the last entry.
void UnmarkMoved(Transform& t) {
  int& slot = WorldAccess::MovedSlot(t);
  if (slot < 0) return;
  auto& moved = Moved();
  Transform* last = moved.back();
  moved[slot] = last;
  WorldAccess::MovedSlot(*last) = slot;
  moved.pop_back();
  slot = -1;
}

// Without this the moved list would keep a pointer to freed memory.
Transform::~Transform() { UnmarkMoved(*this); }

void detail::LayerChanged(GameObject*) { ++State().layer_version; }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

// Follows a slash-separated path through direct children, one level per part. For "Panel/Button"
// each child named Panel is tried in turn, so a first Panel without a Button does not hide a
// second one that has it.
Transform* Transform::Find(std::string_view name) const {
  auto slash = name.find('/');
  std::string_view head = name.substr(0, slash);
  for (Transform* c : children_)
    if (c->owner_->name == head) {
      if (slash == std::string_view::npos) return c;
      if (auto* deeper = c->Find(name.substr(slash + 1))) return deeper;
    }
  return nullptr;
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
  if (parent == parent_ || parent == this) return;
  // Refuses a parent from this transform's own subtree. A loop in the tree would make root,
  // sceneId and the recursive position methods run forever.
  if (parent && parent->IsChildOf(this)) return;
  // The world pose is read through the old parent, so this must come before parent_ changes.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else {
    // Leaving the root level: the object now follows its parent's scene.
  }
  // sceneId climbs through the old parent, which is still linked here; after the next line it
  // would return this object's own, possibly outdated, number.
  if (!parent) owner_->scene_id_ = owner_->sceneId();
  parent_ = parent;
  if (parent) {
    // A parent most often gets a few children: room for them at once rather than three reallocations.
    if (parent->children_.empty()) parent->children_.reserve(4);
    parent->children_.push_back(this);
  }
  ++State().structure_version;
  // An object just made, with nothing on it yet, changes no measured rectangle wherever it goes.
  if (!children_.empty() || !owner_->components_.empty()) ++State().layout_shape;
  if (moved_slot_ < 0) MarkMoved();
  if (world_position_stays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent ? parent->lossyScale() : Vec3(1.0f);
    // Divides the old world scale by the new parent's on each axis: 6 under a parent scaled 2
    // gives 3. An axis the parent scales to 0 cannot be divided and takes the world value as it
    // is.
    localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  bool parent_active = !parent || parent->owner_->activeInHierarchy();
  // The new parent may differ in activity from the old one, so the object and its subtree are
  // switched to match, with their hooks.
  WorldAccess::SetActiveInHierarchy(owner_, owner_->activeSelf() && parent_active);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The index counts places after the transform has been taken out: moving A to 2 in A, B, C, D
  // gives B, C, A, D. Values outside the range land at the nearest end, which SetAsLastSibling
  // relies on with its huge index.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// A transform counts as a child of itself, and null is nobody's parent.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition;
  return parent_->TransformPoint(localPosition);
}

void Transform::SetPosition(const Vec3& world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
  const Quat& local = localRotation;
  return parent_ ? parent_->rotation() * local : local;
}

void Transform::SetRotation(const Quat& world) {
  localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

// Multiplies the scales axis by axis and ignores rotations between the levels, so under a rotated,
// unevenly scaled parent it is only an approximation.
Vec3 Transform::lossyScale() const {
  const Vec3& local = localScale;
  return parent_ ? parent_->lossyScale() * local : local;
}

// Scales, rotates, then shifts at each level up to the root. With scale 2, no rotation and
// position x = 1, a local x of 3 becomes 7 in the parent's space.
Vec3 Transform::TransformPoint(const Vec3& local) const {
  Vec3 p = localRotation * (localScale * local) + localPosition;
  return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint from the root downwards, each step in reverse: x = 7 gives (7 - 1) / 2 =
// 3. An axis scaled to 0 has no inverse and yields 0.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = glm::inverse(localRotation) * (p - localPosition);
  return Vec3(localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0,
              localScale.z != 0 ? p.z / localScale.z : 0);
}

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }

void Transform::LookAt(const Vec3& target, const Vec3& world_up) {
  Vec3 dir = target - position();
  // With the target at this very position there is no direction to face, so the rotation stays.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, world_up));
}

// Multiplying on the right turns the transform about its own axes, not its parent's.
void Transform::Rotate(const Vec3& euler_degrees) { localRotation = localRotation * QuatFromEuler(euler_degrees); }

// ---- World ----

GameObject* WorldAccess::NewObject(std::string name) {
  auto& s = State();
  auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = go.get();
  raw->scene_id_ = s.active_scene;
  // The size before the push is the index the object is about to take; DestroyObjectNow needs it
  // to find the owning pointer without a search.
  raw->owned_index_ = s.owned.size();
  raw->order_ = detail::TypeRegistry::NextObjectOrder();
  s.owned.push_back(std::move(go));
  s.objects.push_back(raw);
  return raw;
}

GameObject* World::Create(std::string name, GameObject* parent) {
  GameObject* go = WorldAccess::NewObject(std::move(name));
  if (parent) go->transform().SetParent(&parent->transform(), false);
  return go;
}

const std::vector<GameObject*>& World::Objects() { return State().objects; }

GameObject* World::Find(std::string_view name) {
  for (GameObject* go : State().objects)
    if (!go->IsDestroyed() && go->activeInHierarchy() && go->name == name) return go;
  return nullptr;
}

GameObject* World::FindIncludingInactive(std::string_view name) {
  for (GameObject* go : State().objects)
    if (!go->IsDestroyed() && go->name == name) return go;
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) {
  for (GameObject* go : State().objects)
    if (!go->IsDestroyed() && go->activeInHierarchy() && go->tag == tag) return go;
  return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* go : State().objects)
    if (!go->IsDestroyed() && go->activeInHierarchy() && go->tag == tag) out.push_back(go);
  return out;
}

void World::Destroy(GameObject* go) {
  if (!go || go->IsDestroyed()) return;
  // Only queued: the object is not marked yet, so searches still find it and a second call queues
  // it again.
  State().deferred_objects.push_back(go);
}

void World::Destroy(Component* c) {
  if (!c || c->IsDestroyed()) return;
  State().deferred_components.push_back(c);
}

void World::DestroyImmediate(GameObject* go) {
  if (go && !go->IsDestroyed()) WorldAccess::DestroyObjectNow(go);
}

void World::DestroyImmediate(Component* c) {
  if (c && !c->IsDestroyed()) WorldAccess::DestroyComponentNow(c);
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  go->transform().root()->gameObject();
  // The mark goes on the root, since that is where sceneId looks and what ReplaceScene tests.
  // Keeping a child therefore keeps its whole tree.
  WorldAccess::SetScene(&go->transform().root()->gameObject(), kKeptSceneId);
}

bool World::IsKeptAcrossLoads(const GameObject* go) { return go && go->sceneId() == kKeptSceneId; }

void WorldAccess::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  CallDisable(c);
  StopRoutinesOf(c);
  // Set before the destruction hooks, so a hook that destroys the same component again returns at
  // once.
  c->destroyed_ = true;
  detail::TypeRegistry::Gone(c);
  ++State().liveness;
  if (c->layoutRole() != Component::LayoutRole::None) ++State().layout_shape;
  CallDestroyHooks(c);
  c->EndLife();
  GameObject* go = c->owner_;
  auto& comps = go->components_;
  for (auto it = comps.begin(); it != comps.end(); ++it)
    if (it->get() == c) {
      // Parked rather than freed, because one of the component's own methods may be on the call
      // stack.
      State().graveyard_components.push_back(std::move(*it));
      comps.erase(it);
      break;
    }
  State().sweep_needed = true;
}

void WorldAccess::DestroyObjectNow(GameObject* go) {
  if (go->destroyed_) return;
  go->destroyed_ = true;
  ++State().liveness;
  ++State().layout_shape;
  // Children first go with their parent; each component gets its disable and destruction hooks.
  auto children = go->transform_.children_;
  // Walks a copy, since hooks run on the way may change the child list.
  for (Transform* child : children) DestroyObjectNow(child->owner_);
  // They have gone: the list is cleared once rather than by each child.
  std::erase_if(go->transform_.children_, [](const Transform* t) { return t->owner_->destroyed_; });
  std::vector<Component*> comps;
  for (auto& c : go->components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->destroyed_) continue;
    CallDisable(c);
    StopRoutinesOf(c);
    c->destroyed_ = true;
    detail::TypeRegistry::Gone(c);
    CallDestroyHooks(c);
    c->EndLife();
  }
  go->active_in_hierarchy_ = false;
  if (Transform* parent = go->transform_.parent_) {
    // A parent being destroyed drops its children itself, after the last.
    if (!parent->owner_->destroyed_) {
      auto& sib = parent->children_;
      if (auto it = std::find(sib.begin(), sib.end(), &go->transform_); it != sib.end()) sib.erase(it);
    }
    go->transform_.parent_ = nullptr;
  }
  go->EndLife();
  // Ownership goes to the graveyard; the last owned object fills the hole.
  auto& s = State();
  // Read only now, because hooks above may have destroyed other objects and moved this one to
  // another place in the list.
  const std::size_t at = go->owned_index_;
  s.graveyard_objects.push_back(std::move(s.owned[at]));
  // When the object is the last entry its pointer has already been moved out, and the lines below
  // would dereference null. Otherwise, removing A from A, B, C puts C at index 0 and updates its
  // index.
  if (at + 1 != s.owned.size()) {
    s.owned[at] = std::move(s.owned.back());
    s.owned[at]->owned_index_ = at;
  }
  s.owned.pop_back();
  s.sweep_needed = true;
}

// Every list of raw pointers is purged before the graveyards are cleared. The order matters, as
// the checks read the dead components and objects themselves.
void WorldAccess::Sweep() {
  auto& s = State();
  if (!s.sweep_needed) return;
  s.sweep_needed = false;
  ++s.liveness;
  auto dead = [](Component* c) { return c->IsDestroyed(); };
  s.behaviours.erase(std::remove_if(s.behaviours.begin(), s.behaviours.end(), dead), s.behaviours.end());
  s.pending_start.erase(std::remove_if(s.pending_start.begin(), s.pending_start.end(), dead), s.pending_start.end());
  s.objects.erase(std::remove_if(s.objects.begin(), s.objects.end(), [](GameObject* g) { return g->IsDestroyed(); }),
                  s.objects.end());
  CompactTasks();
  detail::TypeRegistry::Sweep();
  s.graveyard_components.clear();
  s.graveyard_objects.clear();
}

// ---- Templates ----

namespace {
std::map<std::string, Templates::Builder>& TemplateMap() {
  static std::map<std::string, Templates::Builder> m;
  return m;
}
std::map<std::string, Scenes::Builder>& SceneMap() {
  static std::map<std::string, Scenes::Builder> m;
  return m;
}
}  // namespace

void Templates::Register(const std::string& name, Builder builder) { TemplateMap()[name] = std::move(builder); }
bool Templates::Has(const std::string& name) { return TemplateMap().count(name) > 0; }

GameObject* Templates::Instantiate(const std::string& name, GameObject* parent) {
  auto it = TemplateMap().find(name);
  if (it == TemplateMap().end()) {
    log::Error("The object template '" + name + "' does not exist");
    return nullptr;
  }
  // Parented before the builder runs, so components it adds already see the parent's activity and
  // scene.
  GameObject* go = World::Create(name + "(Clone)", parent);
  auto builder = it->second;  // the builder may register more templates
  builder(*go);
  return go;
}

// ---- Scenes ----

void Scenes::Register(const std::string& path, Builder builder) { SceneMap()[path] = std::move(builder); }
bool Scenes::Has(const std::string& path) { return SceneMap().count(path) > 0; }
Event<const std::string&>& Scenes::OnBuilding() {
  static Event<const std::string&> event;
  return event;
}
Event<const std::string&>& Scenes::OnFirstFrame() {
  static Event<const std::string&> event;
  return event;
}
const std::string& Scenes::ActivePath() { return State().active_path; }
int Scenes::ActiveId() { return State().active_scene; }
int Scenes::LoadCount() { return State().load_count; }

std::shared_ptr<AsyncOperation> Scenes::LoadAsync(const std::string& path) {
  auto op = std::make_shared<AsyncOperation>();
  if (!Has(path)) {
    log::Error("Scene '" + path + "' couldn't be loaded because it has not been registered");
    // A failed load is also marked done, so a routine that waits on isDone ends.
    op->isDone = true;
    op->failed = true;
    return op;
  }
  auto& s = State();
  s.pending_loads.push_back({path, op, s.frame});
  return op;
}

namespace detail {
void ReplaceScene(const std::string& path) {
  auto& s = State();
  // Throws for an unregistered path, so callers check Has first. The copy keeps the builder whole
  // if the path is registered anew while it runs.
  auto builder = SceneMap().at(path);
  std::vector<GameObject*> roots;
  for (GameObject* go : s.objects)
    if (!go->IsDestroyed() && !go->transform().parent() && WorldAccess::Scene(go) != kKeptSceneId) roots.push_back(go);
  // The roots were gathered beforehand because hooks may create objects and so reallocate the list
  // being walked. A root already destroyed by another's hook is skipped inside the call.
  for (GameObject* go : roots) WorldAccess::DestroyObjectNow(go);
  // The new number must be in place before the builder runs, as NewObject stamps it on each
  // object.
  s.active_scene = s.next_scene++;
  s.active_path = path;
  ++s.load_count;
  Scenes::OnBuilding().Raise(path);
  builder();
  State().built_scenes.push_back(path);
}

void RaiseSceneFirstFrames() {
  auto& s = State();
  if (s.built_scenes.empty()) return;
  // Moved out first, so a scene that a listener loads goes into a fresh list and is raised on the
  // next call.
  const std::vector<std::string> built = std::move(s.built_scenes);
  s.built_scenes.clear();
  for (const std::string& path : built) Scenes::OnFirstFrame().Raise(path);
}

bool CompleteSceneLoads() {
  auto& s = State();
  if (s.pending_loads.empty()) return false;
  std::vector<EngineState::PendingLoad> ready;
  std::vector<EngineState::PendingLoad> later;
  // A load waits for a later frame: one requested in frame 10 is not ready in 10 but is in 11.
  for (auto& p : s.pending_loads) (p.requested_frame < s.frame ? ready : later).push_back(std::move(p));
  // Put back before any builder runs, so loads requested by a builder or hook join the live list
  // instead of being overwritten.
  s.pending_loads = std::move(later);
  for (auto& p : ready) {
    ReplaceScene(p.path);
    p.op->progress = 1.0f;
    p.op->isDone = true;
  }
  return !ready.empty();
}
}  // namespace detail

// Replaces the scene before returning, unlike LoadAsync. A caller that belongs to the old scene is
// already marked destroyed by then, though its memory lasts until the sweep.
bool Scenes::Load(const std::string& path) {
  if (!Has(path)) {
    log::Error("Scene '" + path + "' couldn't be loaded because it has not been registered");
    return false;
  }
  detail::ReplaceScene(path);
  return true;
}

}  // namespace engine
