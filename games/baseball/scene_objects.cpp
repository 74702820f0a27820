#include "games/baseball/scene_objects.hpp"

#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

namespace BaseballGame::SceneObjects {

void Initializator::Start() { StartRoutine(Place(), "Initializator"); }

engine::Routine Initializator::Place() {
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) {
    engine::log::Error("=>Initializator::Start, no main camera");
    co_return;
  }
  engine::Weak<engine::GameObject> cameraObject = &camera->gameObject();
  // Heights count from the level the game stands on (its parent's, the floor it was placed on): an AR
  // session's world origin is where the phone was when tracking began, not the floor.
  const engine::Vec3 below = cameraObject->transform().position();
  const engine::Transform* game = transform().parent();
  const float level = game != nullptr ? game->position().y : 0.0f;
  transform().SetPosition(engine::Vec3(below.x, level - heightOfAllObjects, below.z));
  co_await engine::NextFrame{};
  if (!cameraObject) co_return;
  const engine::Vec3 own = transform().eulerAngles();
  transform().SetEulerAngles(engine::Vec3(own.x, cameraObject->transform().eulerAngles().y, own.z));
  engine::log::Info("Initializator start");
  if (ballLauncher && inningsData)
    ballLauncher->transform().SetPosition(transform().position() +
                                          transform().forward() * inningsData->ThrowDistance());
  if (!engine::prefs::HasKey(firstTimeLaunchKey)) {
    engine::prefs::SetString(firstTimeLaunchKey, "True");
    if (gameEvents) gameEvents->Broadcast(GameEvents::EventsType::GameStartedFirstTime);
  }
}

void SceneObjectsAppearencing::SetActiveObjects(bool value) {
  for (auto& object : sceneObjects)
    if (object) object->SetActive(value);
}

}  // namespace BaseballGame::SceneObjects
