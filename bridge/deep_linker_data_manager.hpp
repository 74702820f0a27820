#pragma once
// Data manager operations the routes need that the data manager does not offer
// yet. Each does what the data manager's own operation of that name does; once
// the data manager has it, this forwards to it.
namespace com::kelvane::glowtide::deep_link_data_manager {

// DataManager.GoToDownload: the sticker pack download check.
void GoToDownload();

}  // namespace com::kelvane::glowtide::deep_link_data_manager
