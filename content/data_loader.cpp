/*
 * Starting the component runs a short routine that raises a static event at the end of the frame,
 * and hasInit keeps that to once per instance. That path reads no content. Reading is separate:
 * the load routines build a path, fetch or read its text, pass it to OverwriteApplicationData and
 * call Process on the model a frame later. LoadAuthoredApplicationData reads and overwrites in one
 * call, without a routine, and does not call Process.
 */
#include "content/data_loader.hpp"

#include <optional>

#include "engine/http.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/whole_file.hpp"
#include "framework/settings/settings.hpp"

namespace com::kelvane::glowtide {

using com::kelvane::utils::Settings;

DataLoader::DataLoaded DataLoader::OnDataLoaded;

namespace {
// A missing text means the load failed, and error then holds the reason for the log.
struct Fetched {
  std::optional<std::string> text;
  std::string error;
};

bool IsWebAddress(std::string_view path) {
  return path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0;
}

// An empty file, like one that cannot be read, has no text.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::optional<std::string> text = engine::ReadWholeFile(path);
  if (text && text->empty()) return std::nullopt;
  return text;
}

std::string JoinPath(std::string_view folder, std::string_view file) {
  std::string path(folder);
  // Adds a slash only where one is needed: "a" and "b.json" give "a/b.json", while an empty folder
  // leaves "b.json" relative instead of turning it into "/b.json".
  if (!path.empty() && path.back() != '/') path += '/';
  path.append(file);
  return path;
}
}  // namespace

void DataLoader::Init() {
  if (hasInit) return;
  StartRoutine(LoadApplicationData(), "LoadApplicationData");
  hasInit = true;
}

engine::Routine DataLoader::LoadApplicationData() {
  co_await engine::EndOfFrame{};
  DispatchOnDataLoaded();
}

void DataLoader::DispatchOnDataLoaded() {
  if (OnDataLoaded.HasListeners()) OnDataLoaded.Raise();
}

std::string DataLoader::GetLocalApplicationDataPath() {
  return JoinPath(Settings::JSON_URL_LOCAL, Settings::APPLICATION_DATA_FILE);
}

std::string DataLoader::GetRemoteApplicationDataPath() {
  return JoinPath(Settings::JSON_URL_REMOTE, Settings::APPLICATION_DATA_FILE);
}

engine::Routine DataLoader::LoadApplicationDataFromLocal() {
  engine::log::Info("LoadApplicationDataFromLocal");
  co_await LoadApplicationDataFromPath(JoinPath(engine::paths::StreamingAssetsPath(), GetLocalApplicationDataPath()));
}

engine::Routine DataLoader::LoadApplicationDataFromRemote() {
  engine::log::Info("LoadApplicationDataFromRemote");
  co_await LoadApplicationDataFromPath(GetRemoteApplicationDataPath());
}

engine::Routine DataLoader::LoadApplicationDataFromPath(std::string path) {
  Fetched fetched;
  if (IsWebAddress(path)) {
    engine::http::RequestPtr request = engine::http::Get(path);
    co_await engine::WaitUntil([request] { return request->IsDone(); });
    if (request->Succeeded())
      fetched.text = std::string(request->BodyText());
    else
      fetched.error = request->Error();
  } else {
    fetched.text = ReadFile(path);
    if (!fetched.text) fetched.error = "cannot read the file";
  }
  if (!fetched.text) {
    engine::log::Error("LoadApplicationDataFromRemote failed: " + path + "\n" + fetched.error);
    co_return;
  }
  // A rejected text ends the routine here, so Process runs only on a model that has just been
  // overwritten. applicationData must not be null by this point.
  if (!OverwriteApplicationData(*applicationData, *fetched.text)) co_return;
  co_await engine::NextFrame{};
  applicationData->Process();
}

bool LoadAuthoredApplicationData(ApplicationData& model, const std::filesystem::path& readonlyFolder) {
  // The local path has to be relative: joining an absolute path with this operator would discard
  // readonlyFolder.
  const std::filesystem::path path = readonlyFolder / DataLoader::GetLocalApplicationDataPath();
  const std::optional<std::string> text = ReadFile(path);
  if (!text) {
    engine::log::Error("=>DataLoader::LoadAuthoredApplicationData, cannot read [" + path.string() +
                       "]; no authored content");
    return false;
  }
  return OverwriteApplicationData(model, *text);
}

}  // namespace com::kelvane::glowtide
