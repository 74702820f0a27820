// The app's own component types, as the running program builds them (boot, lobby and the games menu):
// every type lookup on each of them gives what dynamic_cast gives, for the types the engine and the
// screens look for most.
#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "tests/app/boot_fixture.hpp"

namespace {

using Check = std::function<bool(engine::Component*)>;

// Builds the check for one T: As must return the very pointer dynamic_cast returns, null included,
// through both a mutable and a const pointer. Comparing addresses, not just success, matters where
// T is a base that does not sit at the start of the object.
template <typename T>
Check Agrees() {
  return [](engine::Component* c) {
    const engine::Component* constant = c;
    return engine::As<T>(c) == dynamic_cast<T*>(c) && engine::As<T>(constant) == dynamic_cast<const T*>(constant);
  };
}

// One row of the lookup table. The std::function hides T, so checks for different types fit in one
// vector; the name serves only the failure text.
struct Looked {
  std::string name;
  Check agrees;
};

class ComponentTypes : public app_test::BootFixture {};

TEST_F(ComponentTypes, EveryComponentOfTheRunningAppIsFoundAsDynamicCastFindsIt) {
  namespace ui = engine::ui;
  const std::vector<Looked> looked = {
      {"Graphic", Agrees<ui::Graphic>()},
      {"Image", Agrees<ui::Image>()},
      {"Text", Agrees<ui::Text>()},
      {"Selectable", Agrees<ui::Selectable>()},
      {"Button", Agrees<ui::Button>()},
      {"RectTransform", Agrees<ui::RectTransform>()},
      {"Canvas", Agrees<ui::Canvas>()},
      {"PointerDownHandler", Agrees<ui::PointerDownHandler>()},
      {"PointerClickHandler", Agrees<ui::PointerClickHandler>()},
      {"DragHandler", Agrees<ui::DragHandler>()},
      {"Collider", Agrees<engine::physics::Collider>()},
      {"ContactReceiver", Agrees<engine::physics::ContactReceiver>()},
      {"Renderer", Agrees<engine::render::Renderer>()},
      {"ParticleCollisionReceiver", Agrees<engine::render::ParticleCollisionReceiver>()},
  };
  // Mismatches are gathered as text instead of failing at once, so one run names each screen,
  // component type and lookup that disagreed.
  std::vector<std::string> disagreements;
  // type_info objects live until the program ends, so these pointers stay good after a screen's
  // components are destroyed.
  std::vector<const std::type_info*> seen;
  // Checks the components present at the moment of the call, so it has to run again after each
  // change of screen; both vectors keep growing across the calls.
  auto sweep = [&](const std::string& where) {
    for (engine::GameObject* go : engine::World::Objects())
      for (const auto& c : go->components()) {
        // Dereferencing gives the object's most derived type, not engine::Component.
        const std::type_info* type = &typeid(*c);
        if (std::find(seen.begin(), seen.end(), type) == seen.end()) seen.push_back(type);
        for (const Looked& l : looked)
          if (!l.agrees(c.get())) disagreements.push_back(where + ": " + type->name() + " as " + l.name);
      }
  };
  // The permission comes before any frames run, so the start-up goes on without stopping at the
  // request screen.
  Lines({"@permission camera granted", "@seconds 2"});
  sweep("lobby");
  Lines({R"({"action":"state","data":{"id":"screen_games"}})", "@seconds 1"});
  sweep("games menu");
  Lines({"@press GamesBackButton", "@seconds 1"});
  sweep("after the back button");
  EXPECT_EQ(disagreements, std::vector<std::string>{});
  // The run met the app's many types, not a handful.
  EXPECT_GT(seen.size(), 60u);
}

}  // namespace
