#pragma once
// Paths of the pictures shipped with the app ("Images/Thumbs/", "Images/Heros/" in the read-only data
// folder), built from the file names that content records carry. A record's name is only a file name: one
// with a folder separator or ".." is refused, so no record can point outside the data folder.
#include <optional>
#include <string>
#include <string_view>

namespace com::kelvane::glowtide {

class ApplicationData;

// The read-only data folder + "/" + folder + name; none (logged) when the name holds a separator or "..",
// or the folder is absolute or holds "..".
std::optional<std::string> AuthoredImagePath(std::string_view folder, std::string_view name);
// With the model's thumbnail and hero folders.
std::optional<std::string> AuthoredThumbPath(const ApplicationData& model, std::string_view name);
std::optional<std::string> AuthoredHeroPath(const ApplicationData& model, std::string_view name);

}  // namespace com::kelvane::glowtide
