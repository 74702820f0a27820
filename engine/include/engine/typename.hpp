#pragma once
// Namespace-qualified type names with '.' separators ("com.kelvane.utils.StateMachine").
#include <string>
#include <typeinfo>

namespace engine {
std::string DemangledName(const std::type_info& info);
template <typename T>
const std::string& FullTypeName() {
  static const std::string name = DemangledName(typeid(T));
  return name;
}
}  // namespace engine
