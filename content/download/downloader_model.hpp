#pragma once
// The downloader's view of the data manager and its content model.
#include "content/application_data.hpp"
#include "content/data_manager.hpp"

namespace com::quenbury::glowtide::downloader_model {

inline com::kelvane::glowtide::DataManager* Manager() { return com::kelvane::glowtide::DataManager::Instance(); }

// The data manager's model, or the app's shared one when there is no manager.
inline com::kelvane::glowtide::ApplicationData& Model() {
  auto* dm = Manager();
  return dm != nullptr && dm->applicationData != nullptr ? *dm->applicationData
                                                         : com::kelvane::glowtide::ApplicationData::Shared();
}

}  // namespace com::quenbury::glowtide::downloader_model
