#pragma once
// The games' object templates, each registered by its game under the name the asset bundles give it.
namespace com::kelvane::glowtide {

void RegisterBaseballTemplates();
void RegisterFootballTemplates();
void RegisterWhackAMoleTemplates();
// The evergreen game and its day-of-show variant.
void RegisterBasketballTemplates();

}  // namespace com::kelvane::glowtide
