#include "engine/md5.hpp"

#include <openssl/evp.h>

#include <memory>

#include "engine/log.hpp"

namespace engine::md5 {
namespace {

// Fetching the algorithm and allocating a context per digest costs more than
// the digest of a short text, so both are kept for the thread.
struct Hasher {
  EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~Hasher() {
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
  }
};

Hasher& ThreadHasher() {
  thread_local Hasher hasher;
  return hasher;
}

}  // namespace

Digest Compute(std::string_view bytes) {
  Digest out{};
  Hasher& h = ThreadHasher();
  unsigned int len = 0;
  if (h.md == nullptr || h.ctx == nullptr || EVP_DigestInit_ex(h.ctx, h.md, nullptr) != 1 ||
      EVP_DigestUpdate(h.ctx, bytes.data(), bytes.size()) != 1 || EVP_DigestFinal_ex(h.ctx, out.data(), &len) != 1 ||
      len != out.size()) {
    log::Error("=>md5::Compute, the MD5 digest is not available");
    return Digest{};
  }
  return out;
}

std::string HexUpper(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const Digest d = Compute(bytes);
  std::string out(d.size() * 2, '0');
  for (std::size_t i = 0; i < d.size(); ++i) {
    out[2 * i] = kHex[d[i] >> 4];
    out[2 * i + 1] = kHex[d[i] & 0x0F];
  }
  return out;
}

}  // namespace engine::md5
