#pragma once
// The catching game's sponsor logo: shown with the stored image, and a tap leaves the game for the app's
// sponsor screen.
#include <string>

#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/ui/graphic.hpp"

namespace BaseballGame::UI {

class LogoHandler : public engine::Component {
 public:
  engine::Weak<engine::GameObject> parentLogo;
  engine::Weak<engine::ui::Image> logoImage;
  std::string downloadLink;

  // The logo's button.
  void GotToSponsorLink();
  void RemoveMitt();

 protected:
  void Start() override;

 private:
  engine::Routine LoadLogo();
};

}  // namespace BaseballGame::UI
