/*
 * Switches the tracker camera, its init error handler and the video background on or off together
 * as the application state changes. Awake subscribes OnStateChange. A state that needs the camera
 * starts EnableAR, which initialises the runtime first if that is still to be done, while Init and
 * DayOfShow switch the three off at once.
 */
#include "ar/ar_camera.hpp"

#include "engine/log.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::ar {

using engine::ar::TrackingEngine;

void ARCamera::Awake() {
  stateConnection_ = utils::StateMachine::OnStateChange.Connect([this](State state) { OnStateChange(state); });
}

void ARCamera::GetComponents() {
  trackerBehaviour = gameObject().GetComponent<engine::ar::CameraBehaviour>();
  initErrorHandler = gameObject().GetComponent<engine::ar::InitErrorHandler>();
  videoBackground = gameObject().GetComponent<engine::ar::VideoBackground>();
}

void ARCamera::SetAREnabled(bool e) {
  // Looked up on each call, so a component the object lacks is simply skipped below.
  GetComponents();
  if (trackerBehaviour) trackerBehaviour->SetEnabled(e);
  if (initErrorHandler) initErrorHandler->SetEnabled(e);
  if (videoBackground) videoBackground->SetEnabled(e);
}

engine::Routine ARCamera::EnableAR() {
  if (!TrackingEngine::IsInitialized()) {
    engine::log::Info("=>ARCamera::EnableAR, initialising the AR runtime");
    TrackingEngine::Initialize();
    co_await engine::EndOfFrame{};
  } else {
    engine::log::Info("=>ARCamera::EnableAR, the AR runtime is initialised already");
  }
  SetAREnabled(true);
}

void ARCamera::OnStateChange(State state) {
  switch (state) {
    case State::Init:
    case State::DayOfShow:
      SetAREnabled(false);
      break;
    case State::EverGreen:
      StartRoutine(EnableAR(), "EnableAR");
      break;
    case State::Games:
    case State::StickersInstructions:
    case State::Packs:
    case State::DayOfShowIntro:
    case State::EvergreenIntro:
    case State::MandatoryDownload:
      GetComponents();
      // The video background's flag stands for all three components here: with it already on, no
      // second routine is started.
      if (!videoBackground || !videoBackground->enabled()) StartRoutine(EnableAR(), "EnableAR");
      break;
    default:
      break;
  }
}

}  // namespace com::kelvane::ar
