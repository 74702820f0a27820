/*
 * Builds the messages for the host app and carries out the operations other code asks of the
 * bridge. A message goes from SendMessageToNative through ToJson to CallAndroidMethod, the one
 * place here that calls the host and where its exceptions stop. Senders therefore get no result,
 * and a call that throws shows only in the log. Mode changes, notices and closing work through
 * singletons that are looked up on each call and checked for null before use.
 */
#include <exception>
#include <nlohmann/json.hpp>

#include "bridge/bridge_keys.hpp"
#include "bridge/deep_linker.hpp"
#include "bridge/instance_or_log.hpp"
#include "bridge/native_bridge.hpp"

#include "content/config_parser.hpp"
#include "bridge/notification_sender.hpp"
#include "content/bundle_meta.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/screen.hpp"
#include "framework/copy/application_copy.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/state/state_machine.hpp"
#include "showday/dos_modes.hpp"

using com::kelvane::glowtide::BundleMetaRef;
using com::kelvane::glowtide::Content;
using com::kelvane::glowtide::DeepLinker;
using com::kelvane::glowtide::InstanceOrLog;
using com::kelvane::glowtide::NotificationSender;
using com::kelvane::utils::StateMachine;
using State = com::kelvane::utils::State;
namespace keys = com::kelvane::glowtide::bridge_keys;

NativeBridge::NativeMessage::NativeMessage(std::string action_, std::vector<std::string> data_)
    : action(std::move(action_)), data(std::move(data_)) {}

std::string NativeBridge::NativeMessage::ToJson() const {
  // Keys are written in the order they are added. Action "close" with no arguments gives
  // {"action":"close","data":[]}, so data is an array even when empty. The strict default of dump
  // would throw on invalid UTF-8, and outside the try block of CallAndroidMethod, as the text is
  // built before that call.
  nlohmann::ordered_json json;
  json["action"] = action;
  json["data"] = data;
  // A text that is not valid UTF-8 (a file path, say) must not stop the message.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void NativeBridge::SendMessageToNative(std::string_view action, std::vector<std::string> arguments) {
  CallAndroidMethod(NativeMessage(std::string(action), std::move(arguments)).ToJson());
}

void NativeBridge::CallAndroidMethod(const std::string& jsonString) {
  try {
    engine::host::CallStatic(std::string(ANDROIDS_ORVEX_BRIDGE), std::string(ANDROIDS_METHOD), jsonString);
  } catch (const std::exception& e) {
    engine::log::Error("ORVEX-STICKERS CallAndroidMethod failed: " + std::string(e.what()));
  } catch (...) {
    // Catches what does not derive from std::exception, so that nothing thrown by the host call
    // reaches the sender.
    engine::log::Error("ORVEX-STICKERS CallAndroidMethod failed: unknown exception");
  }
}

void NativeBridge::DeclareReady() {
  // Reset and saved before the host hears that the app is ready, so its answer meets the cleared
  // value.
  engine::prefs::SetInt(keys::kNotNowMandatoryDownload, 0);
  engine::prefs::Save();
  SendMessageToNative(keys::kReady);
}

void NativeBridge::DeclareSleep() { SendMessageToNative(keys::kSleep); }

// The steps do not depend on each other: the close message goes out without a deep linker, and the
// state still changes when the host call throws.
void NativeBridge::CloseCameraApp() {
  if (DeepLinker* linker = InstanceOrLog<DeepLinker>("resetting the deep link")) linker->ResetDeepLink();
  SendMessageToNative(keys::kClose);
  if (StateMachine* machine = InstanceOrLog<StateMachine>("the change to Iddle")) machine->ChangeState(State::Iddle);
}

// Photos and videos share one action with the path as the sole argument, so the message itself
// does not say which kind it carries.
void NativeBridge::AddPhotoToAndroidGallery(const std::string& photoUrl) {
  SendMessageToNative(keys::kAddToGallery, {photoUrl});
}

void NativeBridge::AddVideoToAndroidGallery(const std::string& videoUrl) {
  SendMessageToNative(keys::kAddToGallery, {videoUrl});
}

void NativeBridge::SetOrientationToPortrait() { engine::screen::SetOrientation(engine::screen::Orientation::Portrait); }

void NativeBridge::SetOrientationToLandscapeLeft() {
  engine::screen::SetOrientation(engine::screen::Orientation::LandscapeLeft);
}

void NativeBridge::SetOrientationToLandscapeRight() {
  engine::screen::SetOrientation(engine::screen::Orientation::LandscapeRight);
}

bool NativeBridge::CheckForMandatoryDownload(const std::string& nState) {
  // The full qualification is needed: the bare name would find this member first and call itself
  // without end.
  return com::kelvane::glowtide::CheckForMandatoryDownload(nState);
}

void NativeBridge::SetMode(const std::string& mode) {
  engine::log::Info(">>> NativeBridge mode received >>" + mode);
  // The host's "dos" means the show is on air.
  DosModes::Mode value;
  // Each mode is accepted bare or still wrapped in its JSON quotes, so dos and "dos" both give
  // Live. The match is exact and case-sensitive.
  if (mode == "post" || mode == "\"post\"") {
    value = DosModes::Mode::PostShow;
  } else if (mode == "pre" || mode == "\"pre\"") {
    value = DosModes::Mode::PreShow;
  } else if (mode == "dos" || mode == "\"dos\"") {
    value = DosModes::Mode::Live;
  } else {
    // Any other text, the empty one included, leaves the current mode as it is, and value is never
    // read unset.
    return;
  }
  if (DosModes* modes = InstanceOrLog<DosModes>("the show mode change")) modes->ChangeMode(value);
}

void NativeBridge::PopNotificationIfRequired(const std::string& contentId) {
  BundleMetaRef meta;
  if (DeepLinker* linker = InstanceOrLog<DeepLinker>("the content lookup"))
    meta = linker->GetDeepLinkedBundleMetaWithId(contentId);
  if (!meta) {
    engine::log::Info("Pop Notification will not be displayed because 'Content meta' is null");
    return;
  }
  // Only day-of-show content can raise the notice, and only outside the three states tested below.
  // In those states, or without a state machine, control falls through to the closing log line.
  if (meta->contentType == static_cast<std::int32_t>(Content::ContentTypes::DayOfShow)) {
    StateMachine* machine = InstanceOrLog<StateMachine>("the day-of-show notice");
    if (machine != nullptr && !machine->IsCurrentState(State::DayOfShow) && !machine->IsCurrentState(State::EverGreen) &&
        !machine->IsCurrentState(State::Iddle)) {
      namespace glowtide = com::kelvane::glowtide;
      // A missing copy text does not cancel the notice; it is sent with an empty description.
      const std::string* text = glowtide::ApplicationCopy::Copy().Find(glowtide::copy_keys::DOS_NOTIFICATION_DESCRIPTION);
      if (NotificationSender* sender = InstanceOrLog<NotificationSender>("the day-of-show notice"))
        sender->SendNotifcation(text != nullptr ? *text : std::string(), contentId);
      return;
    }
  }
  engine::log::Info(">>> not showing popup");
}
