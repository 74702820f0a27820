#pragma once
// Pending deep link: the content id (and its record) to open once the lobby
// is up. Only what the content model needs is here so far; the routing of ids
// to application states joins with the deep-link work.
#include <string>

#include "content/bundle_meta.hpp"
#include "framework/kit/singleton.hpp"

namespace com::kelvane::glowtide {

class DeepLinker : public KelvaneKit::Singleton<DeepLinker> {
 public:
  std::string contentId;
  BundleMetaRef contentMeta;

  void SetContentId(const std::string& id);
  void ResetDeepLink();

  // Routes the host bridge starts. Until the routing to application states
  // joins, each only logs what it was asked.
  void StartDeepLinkToHTHMenu();
  void StartDeepLinkToGames();
  void StartDeepLinkToStickers();
  void StartDeepLinkToLobby();
  void StartDeepLinkToDOS();
  void StartDeepLinkedContentWithId(const std::string& content);
  // None for an empty id or one that names no content.
  BundleMetaRef GetDeepLinkedBundleMetaWithId(const std::string& content);
};

}  // namespace com::kelvane::glowtide
