/*
 * Gives a type's readable name with dots for `::`, as in `a::B` to `a.B`.
 */
#include "engine/typename.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {
std::string DemangledName(const std::type_info& info) {
  int status = 0;
  // The demangled buffer comes from malloc, so it is released with free, not delete.
  std::unique_ptr<char, void (*)(void*)> raw(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
  std::string name = (status == 0 && raw) ? raw.get() : info.name();
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out.push_back('.');
      ++i;
    } else {
      out.push_back(name[i]);
    }
  }
  return out;
}
}  // namespace engine
