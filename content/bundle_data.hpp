#pragma once
// Ties an instantiated content object to its record. GameData and
// StickerData mark the root of a game template and of a sticker template.
#include "content/bundle_meta.hpp"
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class BundleData : public engine::Component {
 public:
  const BundleMetaRef& meta() const { return meta_; }
  void set_meta(BundleMetaRef m) { meta_ = std::move(m); }
  void SetMeta(BundleMetaRef m) { meta_ = std::move(m); }

 private:
  BundleMetaRef meta_;
};

class GameData : public BundleData {};
class StickerData : public BundleData {};

}  // namespace com::kelvane::glowtide
