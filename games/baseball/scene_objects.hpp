#pragma once
// Setting the catching game up around the camera: the game's origin below the camera with the pitching
// machine ahead of it, and the switch for the objects shown only while innings are played.
#include <memory>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "games/baseball/game_events.hpp"
#include "games/baseball/game_parameters.hpp"

namespace BaseballGame::SceneObjects {

class Initializator : public engine::Component {
 public:
  std::shared_ptr<GameParameters::InningsData> inningsData;
  engine::Weak<engine::GameObject> ballLauncher;
  std::shared_ptr<GameEvents::GameEventsForAnalytics> gameEvents;
  // Metres below the level the game stands on (its parent's).
  float heightOfAllObjects = 0.5f;
  std::string firstTimeLaunchKey = "FirstTimeLaunch";

 protected:
  void Start() override;

 private:
  engine::Routine Place();
};

class SceneObjectsAppearencing : public engine::Component {
 public:
  std::vector<engine::Weak<engine::GameObject>> sceneObjects;
  void SetActiveObjects(bool value);

 protected:
  void Start() override { SetActiveObjects(false); }
};

}  // namespace BaseballGame::SceneObjects
