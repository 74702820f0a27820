// Finding components by type: World::FindFirst / FindAll (and FindAllAmong, looking only among a base's
// components) give what a walk of World::Objects() and each object's components gives, in that order,
// whatever was added, destroyed, hidden or moved before.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/runtime.hpp"
#include "engine/world.hpp"

using namespace engine;

namespace {

// Builds small component hierarchies and checks type queries against a plain walk of the world.
// Walk gives the reference answer, the Expect helpers compare the World queries with it, and the
// fixture resets the runtime around each test. The hand-written tests pin order, destruction,
// hiding and scene loads, while the last one applies seeded random changes and runs all helpers
// after each. Tappable does not derive from Component, so finding by it means reaching a component
// through a second base.
struct Tappable {
  virtual ~Tappable() = default;
};
struct Shape : Component {};
struct Round : Shape {};
// As a Tappable*, a Square points at its second base, so a query must convert the pointer per type
// rather than reuse the Component address.
struct Square : Shape, Tappable {};
struct Plain : Component {};
struct Label : Component, Tappable {};

// What finding by type means: the objects in world order, then each one's components in order.
template <typename T>
std::vector<T*> Walk(bool include_inactive) {
  std::vector<T*> out;
  for (GameObject* go : World::Objects()) {
    if (go->IsDestroyed() || (!include_inactive && !go->activeInHierarchy())) continue;
    for (T* t : go->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

// Compares pointers in sequence, so a missing, extra, repeated or misplaced component fails. With
// an empty walk, FindFirst has to give null.
template <typename T>
void ExpectSameAsWalk(const std::string& when) {
  for (bool inactive : {false, true}) {
    const std::vector<T*> walked = Walk<T>(inactive);
    EXPECT_EQ(World::FindAll<T>(inactive), walked) << when << (inactive ? " (inactive too)" : "");
    EXPECT_EQ(World::FindFirst<T>(inactive), walked.empty() ? nullptr : walked.front())
        << when << (inactive ? " (inactive too)" : "");
  }
}

// The expected side walks the whole world for T, so this holds only for pairs where each T is also
// an Among, as Round is a Shape.
template <typename T, typename Among>
void ExpectAmongSameAsWalk(const std::string& when) {
  for (bool inactive : {false, true})
    EXPECT_EQ((World::FindAllAmong<T, Among>(inactive)), Walk<T>(inactive)) << when << (inactive ? " (inactive too)" : "");
}

void ExpectAllSameAsWalk(const std::string& when) {
  ExpectAmongSameAsWalk<Round, Shape>(when);
  ExpectAmongSameAsWalk<Square, Shape>(when);
  ExpectAmongSameAsWalk<Label, Tappable>(when);
  ExpectSameAsWalk<Component>(when);
  ExpectSameAsWalk<Shape>(when);
  ExpectSameAsWalk<Round>(when);
  ExpectSameAsWalk<Square>(when);
  ExpectSameAsWalk<Plain>(when);
  ExpectSameAsWalk<Tappable>(when);
}

class FindByType : public ::testing::Test {
 protected:
  // World is reached through static calls, so objects left by one test would show up in the next
  // one's queries.
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
};

TEST_F(FindByType, OrderIsObjectsThenTheirComponentsWhenAnOlderObjectGainsOneLater) {
  GameObject* first = World::Create("first");
  GameObject* second = World::Create("second");
  Round* secondRound = second->AddComponent<Round>();
  // Added after secondRound yet expected before it: the order of additions was secondRound,
  // firstSquare, firstRound, but the object created first leads.
  Square* firstSquare = first->AddComponent<Square>();
  Round* firstRound = first->AddComponent<Round>();
  EXPECT_EQ(World::FindAll<Shape>(), (std::vector<Shape*>{firstSquare, firstRound, secondRound}));
  EXPECT_EQ(World::FindFirst<Shape>(), firstSquare);
  EXPECT_EQ(World::FindFirst<Round>(), firstRound);
  EXPECT_EQ(World::FindAll<Tappable>(), (std::vector<Tappable*>{firstSquare}));
}

TEST_F(FindByType, DestroyedComponentsAndObjectsAreGoneBeforeAndAfterTheFrame) {
  GameObject* a = World::Create("a");
  Round* kept = World::Create("b")->AddComponent<Round>();
  Round* dropped = a->AddComponent<Round>();
  World::Destroy(dropped);
  // kept was added earlier, but its object is younger than a, so getting dropped here shows that
  // it still counts.
  EXPECT_EQ(World::FindFirst<Round>(), dropped) << "a deferred destruction waits for the end of the frame";
  Runtime::Step();
  EXPECT_EQ(World::FindAll<Round>(), (std::vector<Round*>{kept}));
  // No Step lies between this and the next two checks, so an immediate destruction must show in
  // queries at once. kept must not be used after this.
  World::DestroyImmediate(&kept->gameObject());
  EXPECT_TRUE(World::FindAll<Round>().empty());
  EXPECT_EQ(World::FindFirst<Shape>(true), nullptr);
  Runtime::Step();
  EXPECT_EQ(World::FindFirst<Round>(), nullptr);
}

TEST_F(FindByType, ATypeFoundAgainAfterAllOfItHadGoneOrBeforeAnyExisted) {
  // Queries made while no Label exists must not fix an empty answer for the later ones.
  EXPECT_EQ(World::FindFirst<Label>(), nullptr);
  EXPECT_TRUE(World::FindAll<Tappable>().empty());
  Label* label = World::Create("label")->AddComponent<Label>();
  EXPECT_EQ(World::FindFirst<Label>(), label);
  EXPECT_EQ(World::FindAll<Tappable>(), (std::vector<Tappable*>{label}));
  World::Destroy(&label->gameObject());
  Runtime::Step();
  EXPECT_EQ(World::FindFirst<Label>(), nullptr);
  Label* again = World::Create("again")->AddComponent<Label>();
  EXPECT_EQ(World::FindFirst<Label>(), again);
  EXPECT_EQ(World::FindAll<Tappable>(), (std::vector<Tappable*>{again}));
}

TEST_F(FindByType, HiddenObjectsOnlyWhenAskedAndKeptObjectsSurviveALoad) {
  Scenes::Register("one", [] { World::Create("inOne")->AddComponent<Round>(); });
  Scenes::Register("two", [] { World::Create("inTwo")->AddComponent<Round>(); });
  ASSERT_TRUE(Scenes::Load("one"));
  GameObject* kept = World::Create("kept");
  World::DontDestroyOnLoad(kept);
  // The Round sits on a child, so hiding kept reaches it only through activeInHierarchy.
  Round* keptRound = World::Create("keptChild", kept)->AddComponent<Round>();
  kept->SetActive(false);
  // Only inOne's Round is visible; asking for inactive ones adds keptRound, making 2.
  EXPECT_EQ(World::FindAll<Round>().size(), 1u);
  EXPECT_EQ(World::FindAll<Round>(true).size(), 2u);
  ASSERT_TRUE(Scenes::Load("two"));
  kept->SetActive(true);
  const std::vector<Round*> found = World::FindAll<Round>();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found.front(), keptRound) << "the kept object is older than the new scene's";
  EXPECT_EQ(found.back()->gameObject().name, "inTwo");
}

// A component added by a destruction hook to its own dying object goes with the object.
struct AddsOnDestroy : Component {
  void OnDestroy() override { gameObject().AddComponent<Round>(); }
};

TEST_F(FindByType, AComponentAddedToADyingObjectIsNeverFound) {
  GameObject* go = World::Create("dying");
  go->AddComponent<AddsOnDestroy>();
  World::Destroy(go);
  Runtime::Step();
  EXPECT_EQ(World::FindFirst<Round>(true), nullptr);
  Runtime::Step();
  World::Create("later")->AddComponent<Round>();
  // A Round left over from the dying object would make this 2.
  EXPECT_EQ(World::FindAll<Round>(true).size(), 1u);
}

// Many mixed changes, each followed by every query compared with the walk.
TEST_F(FindByType, MatchesTheWalkThroughRandomChanges) {
  std::mt19937 random(7);
  // Weak handles, because destruction can end an object while it is still listed; pick drops the
  // dead ones before drawing.
  std::vector<Weak<GameObject>> live;
  auto pick = [&]() -> GameObject* {
    std::erase_if(live, [](const Weak<GameObject>& g) { return !g; });
    // Without this, size() - 1 would wrap round on an empty list.
    if (live.empty()) return nullptr;
    return live[std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(random)].get();
  };
  for (int step = 0; step < 600; ++step) {
    const int op = std::uniform_int_distribution<int>(0, 9)(random);
    GameObject* go = pick();
    std::string what = "step " + std::to_string(step) + " op " + std::to_string(op);
    switch (op) {
      case 0:
      case 1:
        // Op 0 makes a root; op 1 makes a child of go, or a root when nothing is live.
        live.emplace_back(World::Create("o", op == 1 ? go : nullptr));
        break;
      case 2:
        if (go) go->AddComponent<Round>();
        break;
      case 3:
        if (go) go->AddComponent<Square>();
        break;
      case 4:
        if (go) go->AddComponent<Plain>();
        break;
      case 5:
        // The empty check also keeps the modulo below from dividing by zero.
        if (go && !go->components().empty()) {
          Component* c = go->components()[random() % go->components().size()].get();
          if (random() % 2) World::Destroy(c); else World::DestroyImmediate(c);
        }
        break;
      case 6:
        // Goes ahead about one time in three, so creations outnumber direct object destructions
        // and the world tends to grow.
        if (go && random() % 3 == 0) {
          if (random() % 2) World::Destroy(go); else World::DestroyImmediate(go);
        }
        break;
      case 7:
        if (go) go->SetActive(!go->activeSelf());
        break;
      case 8:
        // The second pick may return go itself or something below it, so SetParent is given such
        // requests too.
        if (GameObject* other = pick(); go && other) go->transform().SetParent(&other->transform());
        break;
      default:
        Runtime::Step();
        break;
    }
    ExpectAllSameAsWalk(what);
    // Stops at the first mismatch, so the message names the step and operation that brought it
    // about.
    if (HasFailure()) break;
  }
}

}  // namespace
