#pragma once
// A manager the bridge calls may be gone for good (a destroyed singleton type
// is never created again); the bridge then logs and carries on.
#include <string>
#include <string_view>

#include "engine/log.hpp"
#include "engine/typename.hpp"

namespace com::kelvane::glowtide {

template <typename T>
T* InstanceOrLog(std::string_view skipped) {
  T* instance = T::Instance();
  if (instance == nullptr)
    engine::log::Error("NativeBridge: no " + engine::FullTypeName<T>() + " instance, " + std::string(skipped) +
                       " skipped");
  return instance;
}

}  // namespace com::kelvane::glowtide
