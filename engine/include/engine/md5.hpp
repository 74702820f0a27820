#pragma once
// MD5 digest (RFC 1321) of a byte string.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine::md5 {

using Digest = std::array<std::uint8_t, 16>;

Digest Compute(std::string_view bytes);
// The 16 bytes as 32 upper-case hexadecimal digits, in byte order.
std::string HexUpper(std::string_view bytes);

// out[i] = Compute(texts[i]) for every i (out holds at least as many). Texts
// of up to 119 bytes (two blocks) are digested several at a time, side by
// side in the lanes of the vector unit: many short digests (a configuration's
// cache ids) cost a fraction of one call each.
void ComputeMany(std::span<const std::string_view> texts, std::span<Digest> out);

}  // namespace engine::md5
