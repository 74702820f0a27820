#pragma once
// Scene objects, their transforms and the components attached to them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/math.hpp"
#include "engine/routine.hpp"

namespace engine {

class GameObject;
class Transform;
namespace detail {
struct TypeRegistry;
template <typename T>
struct ComponentCast;
}

using LifeToken = std::shared_ptr<char>;

// A reference that reads as none once its target has been destroyed.
template <typename T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* p);  // defined below, needs the life token
  T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Weak& o) const { return get() == o.get(); }
  void reset() { ptr_ = nullptr; life_.reset(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }
  // Made when first asked for, as most never are; none once its destruction hooks have run.
  const LifeToken& Life() const {
    if (!life_ && !life_ended_) life_ = std::make_shared<char>(0);
    return life_;
  }

  // Starts a routine owned by this component; it runs at once up to its first wait.
  // Refused (logged) while the object is inactive.
  RoutineHandle StartRoutine(Routine routine, std::string name = {});
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

 protected:
  // Creation hook: runs inside AddComponent.
  virtual void Awake() {}
  virtual void OnEnable() {}
  // Before the first per-frame call, only while active and enabled.
  virtual void Start() {}
  // The three per-frame calls left as they are note it, so a frame's passes skip the type's components after
  // their first call. (So an override never calls these: it would stop its own calls.)
  virtual void Update() { idle_ |= kIdleUpdate; }
  virtual void LateUpdate() { idle_ |= kIdleLateUpdate; }
  virtual void OnDisable() {}
  // Destruction hook.
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // The program is about to quit: frames still run after it, until the user's files are finished.
  virtual void OnApplicationQuit() {}
  // After the frame's cameras have rendered.
  virtual void OnPostRender() { idle_ |= kIdlePostRender; }
  // Runs just before the destruction hook; for base classes that must see every destruction.
  virtual void OnBeforeDestroy() {}
  // What a component's coming, going or enabling does to the UI layout: a rectangle bears on its children's
  // rectangles, a canvas or its scaler on its own object's and its children's.
  enum class LayoutRole { None, Children, Subtree };
  virtual LayoutRole layoutRole() const { return LayoutRole::None; }

 private:
  friend class GameObject;
  friend struct WorldAccess;
  friend struct detail::TypeRegistry;
  template <typename T>
  friend struct detail::ComponentCast;
  GameObject* owner_ = nullptr;
  void EndLife() {
    life_.reset();
    life_ended_ = true;
  }
  mutable LifeToken life_;
  std::uint64_t order_ = 0;  // when it was added, over all components: its place within its object
  int type_ = -1;  // its exact type's number, which is also the world's list of the components of that type
  std::uint32_t routines_ = 0;
  bool enabled_ = true;
  bool enable_delivered_ = false;  // OnEnable sent and OnDisable not yet
  bool started_ = false;
  bool destroyed_ = false;
  bool life_ended_ = false;
  // Which per-frame calls this component's type does not override (see Update).
  static constexpr std::uint8_t kIdleUpdate = 1, kIdleLateUpdate = 2, kIdlePostRender = 4;
  std::uint8_t idle_ = 0;
};

namespace detail {
// What a dynamic_cast from Component to T gives, kept by the component's exact type: a component of one
// exact type always holds its T (if any) at the same offset from its Component part. Each exact type gets
// a small number when its first component is attached; each looked-for T keeps one entry per number,
// filled by a single dynamic_cast the first time that pair meets. A lookup is then an array read.
// The world and its components belong to the main thread, and so do these tables.
struct CastTable {
  static constexpr std::int32_t kUnknown = INT32_MIN;
  static constexpr std::int32_t kNotA = INT32_MIN + 1;
  // Never freed: components alive at exit may still be looked at while statics go.
  std::int32_t* offsets = nullptr;
  std::uint32_t size = 0;
  void Set(std::uint32_t type, std::int32_t offset);
};
// A number for a component type not numbered yet: its bucket in the registry of components by type.
int NewComponentTypeNumber();
// The number of an exact component type, given at its first attach: one static per type in the program
// (whatever arguments it is attached with), so no lookup by its type's name is needed.
template <typename T>
int ComponentTypeNumber() {
  static const int number = NewComponentTypeNumber();
  return number;
}
template <typename T>
struct ComponentCast {
  static inline CastTable table{};

  static T* From(Component* c);
  static const T* From(const Component* c) { return From(const_cast<Component*>(c)); }

 private:
  static T* Learn(Component* c);
};
// A value that reads as the plain one; a write that changes it calls Mark(owner), so that what follows such
// values (physics) visits the few that changed, not all of them. A copy is a plain value that marks nothing.
// Write whole values: a write through a component (`.x = `) or through a reference to the plain value is not
// seen.
template <typename V, typename Owner, void (*Mark)(Owner*)>
class Marked : public V {
 public:
  Marked(Owner* owner, const V& value) : V(value), owner_(owner) {}
  Marked(const Marked& other) : V(other), owner_(nullptr) {}
  Marked& operator=(const Marked& other) { return *this = static_cast<const V&>(other); }
  Marked& operator=(const V& value) {
    if (!(static_cast<const V&>(*this) == value)) {
      static_cast<V&>(*this) = value;
      if (owner_) Mark(owner_);
    }
    return *this;
  }
  template <typename U>
  Marked& operator+=(const U& u) { return Apply([&](V& v) { v += u; }); }
  template <typename U>
  Marked& operator-=(const U& u) { return Apply([&](V& v) { v -= u; }); }
  template <typename U>
  Marked& operator*=(const U& u) { return Apply([&](V& v) { v *= u; }); }
  template <typename U>
  Marked& operator/=(const U& u) { return Apply([&](V& v) { v /= u; }); }
  // Read only: a component is written by writing the whole value.
  auto operator[](int i) const { return static_cast<const V&>(*this)[i]; }

 private:
  template <typename F>
  Marked& Apply(F&& f) {
    V next = *this;
    f(next);
    return *this = next;
  }
  Owner* owner_;
};

// The same for a number or a flag.
template <typename T, typename Owner, void (*Mark)(Owner*)>
class MarkedScalar {
 public:
  MarkedScalar(Owner* owner, T value) : value_(value), owner_(owner) {}
  MarkedScalar(const MarkedScalar& other) : value_(other.value_), owner_(nullptr) {}
  operator T() const { return value_; }
  MarkedScalar& operator=(const MarkedScalar& other) { return *this = other.value_; }
  MarkedScalar& operator=(T value) {
    if (!(value_ == value)) {
      value_ = value;
      if (owner_) Mark(owner_);
    }
    return *this;
  }
  template <typename U>
  MarkedScalar& operator+=(const U& u) { return *this = static_cast<T>(value_ + u); }
  template <typename U>
  MarkedScalar& operator-=(const U& u) { return *this = static_cast<T>(value_ - u); }
  template <typename U>
  MarkedScalar& operator*=(const U& u) { return *this = static_cast<T>(value_ * u); }

 private:
  T value_;
  Owner* owner_;
};

// Marks a transform as moved (see Transform::moved).
inline void MarkMoved(Transform* t);
// Counts a change of an object's layer (see GameObject::layer).
void LayerChanged(GameObject* go);

// One of a transform's local pose values: a write that changes it marks its transform as moved.
template <typename V>
using LocalPose = Marked<V, Transform, &MarkMoved>;

}  // namespace detail

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform();
  GameObject& gameObject() const { return *owner_; }

  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world pose; false keeps the local values.
  void SetParent(Transform* parent, bool world_position_stays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by name (or a "a/b" path).
  Transform* Find(std::string_view name) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Transform* other) const;
  Transform* root();

  detail::LocalPose<Vec3> localPosition{this, Vec3(0.0f)};
  detail::LocalPose<Quat> localRotation{this, QuatIdentity()};
  detail::LocalPose<Vec3> localScale{this, Vec3(1.0f)};

  Vec3 position() const;
  void SetPosition(const Vec3& world);
  Quat rotation() const;
  void SetRotation(const Quat& world);
  Vec3 lossyScale() const;
  Vec3 localEulerAngles() const { return EulerFromQuat(localRotation); }
  void SetLocalEulerAngles(const Vec3& e) { localRotation = QuatFromEuler(e); }
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  void LookAt(const Vec3& target, const Vec3& world_up = Vec3(0, 1, 0));
  void Rotate(const Vec3& euler_degrees);
  // Turns the object by `degrees` about the world axis `axis` through the world point `point`.
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void Translate(const Vec3& delta) { SetPosition(position() + delta); }

  // Marked when its local pose or its parent changed; the world lists it until the mark is taken
  // (engine/src/state.hpp: TakeMovedTransforms).
  bool moved() const { return moved_slot_ >= 0; }

 private:
  friend class GameObject;
  friend struct WorldAccess;
  friend void detail::MarkMoved(Transform* t);
  void MarkMoved();
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  int moved_slot_ = -1;  // where the world lists it as moved, or -1
};

inline void detail::MarkMoved(Transform* t) {
  if (t->moved_slot_ < 0) t->MarkMoved();
}

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  std::string name;
  std::string tag = "Untagged";
  // Changes are counted (engine/src/state.hpp: layer_version), so that physics' pair filters see them.
  detail::MarkedScalar<int, GameObject, &detail::LayerChanged> layer{this, 0};

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyed_; }
  // Made when first asked for, as most never are; none once its destruction hooks have run.
  const LifeToken& Life() const {
    if (!life_ && !life_ended_) life_ = std::make_shared<char>(0);
    return life_;
  }
  int sceneId() const;
  bool CompareTag(std::string_view t) const { return tag == t; }

  template <typename T, typename... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c), detail::ComponentTypeNumber<T>());
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = detail::ComponentCast<T>::From(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = detail::ComponentCast<T>::From(c.get())) out.push_back(t);
    return out;
  }
  // Depth-first, this object first; inactive objects only when asked.
  template <typename T>
  T* GetComponentInChildren(bool include_inactive = false) {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children_)
      if (auto* t = child->owner_->GetComponentInChildren<T>(include_inactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) {
    std::vector<T*> out;
    CollectInChildren<T>(out, include_inactive);
    return out;
  }
  template <typename T>
  T* GetComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent_)
      if (auto* c = t->owner_->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend struct WorldAccess;
  friend struct detail::TypeRegistry;
  friend class Transform;
  friend class Component;
  explicit GameObject(std::string n);
  void Attach(std::unique_ptr<Component> c, int type);
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool include_inactive) {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = detail::ComponentCast<T>::From(c.get())) out.push_back(t);
    for (Transform* child : transform_.children_) child->owner_->CollectInChildren<T>(out, include_inactive);
  }

  Transform transform_{this};
  std::vector<std::unique_ptr<Component>> components_;
  void EndLife() {
    life_.reset();
    life_ended_ = true;
  }
  mutable LifeToken life_;
  std::size_t owned_index_ = 0;  // where the world keeps its ownership
  std::uint64_t order_ = 0;      // when it was created: its place in the world's object list
  int scene_id_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroyed_ = false;
  bool life_ended_ = false;
};

template <typename T>
Weak<T>::Weak(T* p) : ptr_(p) {
  if (p) life_ = p->Life();
}

template <typename T>
T* detail::ComponentCast<T>::From(Component* c) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    const auto type = static_cast<std::uint32_t>(c->type_);
    if (type < table.size) {
      const std::int32_t offset = table.offsets[type];
      if (offset == CastTable::kNotA) return nullptr;
      if (offset != CastTable::kUnknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
    return Learn(c);
  }
}

template <typename T>
[[gnu::noinline]] T* detail::ComponentCast<T>::Learn(Component* c) {
  T* cast = dynamic_cast<T*>(c);
  // A component not attached (still being built) has no number yet; it is cast each time.
  if (c->type_ >= 0)
    table.Set(static_cast<std::uint32_t>(c->type_),
              cast ? static_cast<std::int32_t>(reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(c))
                   : CastTable::kNotA);
  return cast;
}

// What dynamic_cast<T*> gives for a component, without its cost after the first of its exact type.
template <typename T>
T* As(Component* c) {
  return c ? detail::ComponentCast<T>::From(c) : nullptr;
}
template <typename T>
const T* As(const Component* c) {
  return c ? detail::ComponentCast<T>::From(c) : nullptr;
}

}  // namespace engine
