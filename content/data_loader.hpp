#pragma once
// Announces at the end of the first frame that the content model is ready; the asset-bundle loader
// answers and the start-up chain goes on from there. The model itself is the authored content file,
// read when the first scene is built (LoadAuthoredApplicationData).
#include <filesystem>
#include <string>
#include <string_view>

#include "content/application_data.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"

namespace com::kelvane::glowtide {

class DataLoader : public engine::Component {
 public:
  using DataLoaded = engine::Event<>;
  static DataLoaded OnDataLoaded;

  ApplicationData* applicationData;
  bool forceLocal = true;
  bool hasInit = false;
  bool hasLoadedCache = false;

  explicit DataLoader(ApplicationData* data = &ApplicationData::Shared()) : applicationData(data) {}

  void Init();
  engine::Routine LoadApplicationData();
  static void DispatchOnDataLoaded();

  // Reading the model from a file; nothing in the app starts these.
  static std::string GetLocalApplicationDataPath();
  static std::string GetRemoteApplicationDataPath();
  engine::Routine LoadApplicationDataFromLocal();
  engine::Routine LoadApplicationDataFromRemote();
  // An http(s) address is fetched; anything else is read as a file path.
  engine::Routine LoadApplicationDataFromPath(std::string path);

 protected:
  void Start() override { Init(); }
};

// Overwrites the model's fields that `text` (in the form of the app data file) names; the others keep
// their values. False, logged, when the text is not a JSON object.
bool OverwriteApplicationData(ApplicationData& model, std::string_view text);

// Reads the authored content model shipped in the read-only data folder. False, logged, when the file is
// missing or unreadable; the model then stays as it was.
bool LoadAuthoredApplicationData(ApplicationData& model, const std::filesystem::path& readonlyFolder);

}  // namespace com::kelvane::glowtide
