// Looking components up by type gives exactly what dynamic_cast gives, for every exact type and every
// looked-for type (bases, interfaces on either side of the component base, unrelated types), whichever
// pair is met first, and keeps giving it as objects and components come and go.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/runtime.hpp"
#include "engine/world.hpp"

using namespace engine;

namespace {

struct Pressable {
  virtual ~Pressable() = default;
  int presses = 0;
};
struct Draggable {
  virtual ~Draggable() = default;
  double far = 0;
};
struct Widget : Component {
  float size = 1;
};
struct Panel : Widget {};
struct Knob : Widget, Pressable {};
struct Slide final : Knob, Draggable {};
// The interfaces before the component base, so they sit before it in the object.
struct Grip : Pressable, Draggable, Component {};
struct Loner : Component {};
struct Deep1 : Panel {};
struct Deep2 : Deep1, Draggable {};

// One looked-for type: every way of asking for it, each against dynamic_cast on the same components.
struct Target {
  std::string name;
  std::function<void(GameObject&, const std::string&)> check;
};

template <typename T>
Target TargetOf(std::string name) {
  return {name, [name](GameObject& go, const std::string& when) {
            std::vector<T*> expected;
            for (const auto& c : go.components())
              if (!c->IsDestroyed())
                if (T* t = dynamic_cast<T*>(c.get())) expected.push_back(t);
            EXPECT_EQ(go.GetComponents<T>(), expected) << name << " at " << when;
            EXPECT_EQ(go.GetComponent<T>(), expected.empty() ? nullptr : expected.front()) << name << " at " << when;
            for (const auto& c : go.components()) {
              EXPECT_EQ(As<T>(c.get()), dynamic_cast<T*>(c.get())) << name << " at " << when;
              const Component* constant = c.get();
              EXPECT_EQ(As<T>(constant), dynamic_cast<const T*>(constant)) << name << " at " << when;
            }
          }};
}

std::vector<Target> Targets() {
  return {TargetOf<Component>("Component"), TargetOf<Widget>("Widget"),     TargetOf<Panel>("Panel"),
          TargetOf<Knob>("Knob"),           TargetOf<Slide>("Slide"),       TargetOf<Grip>("Grip"),
          TargetOf<Loner>("Loner"),         TargetOf<Deep1>("Deep1"),       TargetOf<Deep2>("Deep2"),
          TargetOf<Pressable>("Pressable"), TargetOf<Draggable>("Draggable")};
}

using Adder = std::function<void(GameObject&)>;
std::vector<Adder> Adders() {
  return {[](GameObject& g) { g.AddComponent<Widget>(); }, [](GameObject& g) { g.AddComponent<Panel>(); },
          [](GameObject& g) { g.AddComponent<Knob>(); },   [](GameObject& g) { g.AddComponent<Slide>(); },
          [](GameObject& g) { g.AddComponent<Grip>(); },   [](GameObject& g) { g.AddComponent<Loner>(); },
          [](GameObject& g) { g.AddComponent<Deep1>(); },  [](GameObject& g) { g.AddComponent<Deep2>(); }};
}

class ComponentCastTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
};

TEST_F(ComponentCastTest, EveryPairGivesWhatDynamicCastGivesInAnyOrderOfFirstMeeting) {
  const std::vector<Adder> adders = Adders();
  std::vector<Target> targets = Targets();
  for (unsigned seed : {3u, 17u, 2024u}) {
    std::mt19937 random(seed);
    std::vector<Weak<GameObject>> objects;
    for (int step = 0; step < 300; ++step) {
      const std::string when = "seed " + std::to_string(seed) + " step " + std::to_string(step);
      const int op = std::uniform_int_distribution<int>(0, 5)(random);
      std::erase_if(objects, [](const Weak<GameObject>& g) { return !g; });
      GameObject* go = objects.empty() ? nullptr : objects[random() % objects.size()].get();
      if (op == 0 || !go) {
        objects.emplace_back(World::Create("o"));
      } else if (op <= 2) {
        adders[random() % adders.size()](*go);
      } else if (op == 3 && !go->components().empty()) {
        World::DestroyImmediate(go->components()[random() % go->components().size()].get());
      } else if (op == 4 && random() % 4 == 0) {
        World::Destroy(go);
        Runtime::Step();
      }
      // The looked-for types in a new order each time, so pairs are first met in many orders.
      std::shuffle(targets.begin(), targets.end(), random);
      for (const auto& o : objects)
        if (o)
          for (const Target& t : targets) t.check(*o, when);
      if (HasFailure()) return;
    }
  }
}

TEST_F(ComponentCastTest, FindingInTheWorldAgreesWithDynamicCastThroughInterfaces) {
  GameObject* a = World::Create("a");
  a->AddComponent<Loner>();
  Grip* grip = a->AddComponent<Grip>();
  GameObject* b = World::Create("b");
  Slide* slide = b->AddComponent<Slide>();
  Deep2* deep = b->AddComponent<Deep2>();
  EXPECT_EQ(World::FindFirst<Pressable>(), static_cast<Pressable*>(grip));
  EXPECT_EQ(World::FindAll<Draggable>(),
            (std::vector<Draggable*>{static_cast<Draggable*>(grip), static_cast<Draggable*>(slide),
                                     static_cast<Draggable*>(deep)}));
  EXPECT_EQ(World::FindAll<Widget>(), (std::vector<Widget*>{slide, deep}));
  // The pointers point at the right parts: writes through them land in the right component.
  World::FindFirst<Pressable>()->presses = 5;
  EXPECT_EQ(grip->presses, 5);
  b->GetComponents<Draggable>().back()->far = 2.5;
  EXPECT_EQ(deep->far, 2.5);
  EXPECT_EQ(slide->far, 0.0);
}

}  // namespace
