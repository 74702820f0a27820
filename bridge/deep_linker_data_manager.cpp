/*
 * Passes the routes' download request to the data manager, or logs an error and does nothing when
 * there is none.
 */
#include "bridge/deep_linker_data_manager.hpp"

#include "content/data_manager.hpp"
#include "engine/log.hpp"

namespace com::kelvane::glowtide::deep_link_data_manager {

void GoToDownload() {
  if (DataManager* dm = DataManager::Instance())
    dm->GoToDownload();
  else
    engine::log::Error("=>DeepLinker, no data manager to go to the download");
}

}  // namespace com::kelvane::glowtide::deep_link_data_manager
