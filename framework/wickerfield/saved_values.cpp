/*
 * Formats saved vectors and rotations as bracketed lists, with w last for rotations: 1, 0.5 and 0
 * become "[1, 0.5, 0]".
 */
#include "framework/wickerfield/saved_values.hpp"

#include <charconv>
#include <initializer_list>

namespace Wickerfield {
namespace {

// Shortest text that reads back to the same float.
std::string Number(float f) {
  // The shortest form of a float fits easily in 32 characters, so the error code is not consulted.
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, result.ptr);
}

std::string Bracketed(std::initializer_list<float> values) {
  std::string out = "[";
  bool first = true;
  for (float v : values) {
    if (!first) out += ", ";
    out += Number(v);
    first = false;
  }
  return out + "]";
}

}  // namespace

std::string SVector3::ToString() const { return Bracketed({x, y, z}); }

std::string SQuaternion::ToString() const { return Bracketed({x, y, z, w}); }

}  // namespace Wickerfield
