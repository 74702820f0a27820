#include "content/bundle_meta.hpp"

namespace com::kelvane::glowtide {

bool Content::HasPreloader(const BundleMeta& meta) {
  const auto t = static_cast<ContentTypes>(meta.contentType);
  return t == ContentTypes::Sticker || t == ContentTypes::Interactive || t == ContentTypes::Packs;
}

bool Content::CanHaveDeeplink(const BundleMeta& meta) {
  const auto t = static_cast<ContentTypes>(meta.contentType);
  return t == ContentTypes::Sticker || t == ContentTypes::Interactive || t == ContentTypes::DayOfShow ||
         t == ContentTypes::Packs;
}

}  // namespace com::kelvane::glowtide
