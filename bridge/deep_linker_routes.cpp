#include "bridge/deep_linker.hpp"

#include "engine/log.hpp"

namespace com::kelvane::glowtide {

void DeepLinker::StartDeepLinkToHTHMenu() { engine::log::Info("=>DeepLinker::StartDeepLinkToHTHMenu"); }

void DeepLinker::StartDeepLinkToGames() { engine::log::Info("=>DeepLinker::StartDeepLinkToGames"); }

void DeepLinker::StartDeepLinkToStickers() { engine::log::Info("=>DeepLinker::StartDeepLinkToStickers"); }

void DeepLinker::StartDeepLinkToLobby() { engine::log::Info("=>DeepLinker::StartDeepLinkToLobby"); }

void DeepLinker::StartDeepLinkToDOS() { engine::log::Info("=>DeepLinker::StartDeepLinkToDOS"); }

void DeepLinker::StartDeepLinkedContentWithId(const std::string& content) {
  engine::log::Info("=>DeepLinker::StartDeepLinkedContentWithId, content[" + content + "]");
}

BundleMetaRef DeepLinker::GetDeepLinkedBundleMetaWithId(const std::string& content) {
  if (content.empty()) return nullptr;
  // No content model is loaded yet, so no id names any content.
  engine::log::Info("Meta is null");
  return nullptr;
}

}  // namespace com::kelvane::glowtide
