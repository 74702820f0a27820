#pragma once
// MD5 digest (RFC 1321) of a byte string.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::md5 {

using Digest = std::array<std::uint8_t, 16>;

Digest Compute(std::string_view bytes);
// The 16 bytes as 32 upper-case hexadecimal digits, in byte order.
std::string HexUpper(std::string_view bytes);

}  // namespace engine::md5
