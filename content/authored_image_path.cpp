/*
 * Builds a shipped picture's full path from the data folder, a content folder and a record's file
 * name, checking only the text: whether the file exists is not looked at.
 */
#include "content/authored_image_path.hpp"

#include "content/application_data.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"

namespace com::kelvane::glowtide {

namespace {
// Matches two dots anywhere, so a name such as "a..b.png" is refused too.
bool HasParentStep(std::string_view s) { return s.find("..") != std::string_view::npos; }
}  // namespace

std::optional<std::string> AuthoredImagePath(std::string_view folder, std::string_view name) {
  const bool badName = name.find_first_of("/\\") != std::string_view::npos || HasParentStep(name);
  // Separators within a folder are accepted, only a leading one is not; the empty test must come
  // before front().
  const bool badFolder = (!folder.empty() && (folder.front() == '/' || folder.front() == '\\')) || HasParentStep(folder);
  if (badName || badFolder) {
    engine::log::Error("=>AuthoredImagePath, refused [" + std::string(folder) + std::string(name) +
                       "]: a shipped picture is a plain file name inside the data folder");
    return std::nullopt;
  }
  std::string path = engine::paths::StreamingAssetsPath();
  path += '/';
  // No separator is added between the two, so the folder must end in one: "Images/Thumbs/" and
  // "a.png" give "Images/Thumbs/a.png".
  path.append(folder).append(name);
  return path;
}

std::optional<std::string> AuthoredThumbPath(const ApplicationData& model, std::string_view name) {
  return AuthoredImagePath(model.thumbsPath, name);
}

std::optional<std::string> AuthoredHeroPath(const ApplicationData& model, std::string_view name) {
  return AuthoredImagePath(model.herosPath, name);
}

}  // namespace com::kelvane::glowtide
