#pragma once
// The data manager operation the routes need, reached through one place.
namespace com::kelvane::glowtide::deep_link_data_manager {

// DataManager.GoToDownload: the sticker pack download check.
void GoToDownload();

}  // namespace com::kelvane::glowtide::deep_link_data_manager
