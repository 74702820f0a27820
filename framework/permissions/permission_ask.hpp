#pragma once
// The request steps the permission plugins share. Answers are raised on the main thread only: one that
// comes in on another thread is posted there first.
#include <memory>
#include <string>
#include <string_view>

#include "engine/log.hpp"
#include "engine/world.hpp"

namespace com::kelvane::nativepermissions::detail {

struct AskTexts {
  std::string_view noPermission;
  std::string_view granted;
  std::string_view notGranted;
};

using Dispatch = void (*)(bool allowed);

// Editor: granted at once. Granted already: dispatched at once, inside the call. Otherwise the OS asks
// and the answer is dispatched on a later frame.
void Ask(std::string_view permission, const AskTexts& texts, Dispatch dispatch);

// True when the caller is on the main thread; otherwise the dispatch is posted there and false returned.
bool OnMainThreadOrPost(Dispatch dispatch, bool allowed);

// The plugin's one object, created on first use and kept across scene loads.
template <typename T>
T* PluginInstance(engine::Weak<T>& instance, const char* object_name) {
  if (!instance) {
    auto* go = engine::World::Create(object_name);
    instance = go->AddComponent<T>();
    engine::World::DontDestroyOnLoad(go);
  }
  return instance.get();
}

}  // namespace com::kelvane::nativepermissions::detail
