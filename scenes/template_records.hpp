#pragma once
// Registers a template whose root carries the record component the asset-bundle loader fills in.
#include <string>
#include <string_view>
#include <type_traits>

#include "content/asset_loader.hpp"
#include "engine/world.hpp"

namespace com::kelvane::glowtide {

// `Root` is the AR object the content loader places and turns (none for authored stickers' roots);
// `build` adds the rest of the template under the root.
template <typename Data, typename Root = void, typename Build = std::nullptr_t>
void RegisterWithRecord(std::string_view name, Build build = nullptr) {
  engine::Templates::Register(std::string(name), [template_name = std::string(name), build](engine::GameObject& root) {
    root.AddComponent<Data>()->SetMeta(AssetLoader::TemplateMeta(template_name));
    if constexpr (!std::is_void_v<Root>) root.AddComponent<Root>();
    if constexpr (!std::is_same_v<Build, std::nullptr_t>) build(root);
  });
}

}  // namespace com::kelvane::glowtide
