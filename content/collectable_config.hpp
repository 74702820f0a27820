#pragma once
// The collected flag of one configured sticker, kept in the stored settings
// under the sticker's own id (1 collected, anything else not).
#include <string_view>

#include "engine/prefs.hpp"
#include "engine/shared_text.hpp"

namespace com::kelvane::glowtide {

class CollectableConfig {
 public:
  // Loads the stored flag, or stores 0 when there is none yet.
  // The texts are shared with the sticker record they come from.
  CollectableConfig(const engine::SharedText& identifier, const engine::SharedText& statePassed);

  // Becomes what the constructor would make, keeping this record's storage.
  void Assign(const engine::SharedText& identifier, const engine::SharedText& statePassed);
  // Assign with the id and state it holds: the stored flag read again.
  void ReadFlag();

  engine::SharedText id;
  int status = 1;  // 1 when built, 2 once collected during this run
  bool isCollected = false;
  engine::SharedText state;

  void InitCollected(std::string_view identifier);
  void SetCollected(std::string_view identifier);

  // Asks for the memory of the stored flag this record read last, ahead of
  // the next Assign (which reads it again when the id is the same).
  void PrefetchFlag() const { engine::prefs::Prefetch(flag_); }

 private:
  // The flag's key, with where the store last found it.
  engine::prefs::Handle flag_;
};

}  // namespace com::kelvane::glowtide
