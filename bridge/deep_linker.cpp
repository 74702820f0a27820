#include "bridge/deep_linker.hpp"

#include "engine/log.hpp"

namespace com::kelvane::glowtide {

void DeepLinker::SetContentId(const std::string& id) {
  engine::log::Warning("=>DeepLinker::SetContentId, s[" + id + "]");
  contentId = id;
  contentMeta.reset();
}

void DeepLinker::ResetDeepLink() {
  contentId.clear();
  contentMeta.reset();
}

}  // namespace com::kelvane::glowtide
