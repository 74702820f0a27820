#pragma once
// Keys of the stored download records: which files later runs find cached,
// under which cache id and from which address. Sticker rows are keyed by the
// sticker id; image rows by the pack or tile id within their family.
#include <string>
#include <string_view>

#include "content/content_keys.hpp"

namespace com::quenbury::glowtide::records {

namespace keys = com::kelvane::glowtide::keys;

inline constexpr std::string_view kUniqueIdPrefix = "uniqueid_";

// "downloaded_" + id (+ suffix): sticker rows 1 and 3 to 10.
inline std::string Downloaded(std::string_view id, std::string_view suffix = {}) {
  return keys::Join(keys::kDownloadedPrefix, id, suffix);
}
// "uniqueid_" + id: sticker row 2.
inline std::string UniqueId(std::string_view id) { return keys::Join(kUniqueIdPrefix, id); }

// The three image families share one record pattern.
struct ImageFamily {
  std::string_view family;         // between "downloaded_"/"uniqueid_" and the id
  std::string_view sourceSuffix;   // the recorded source address
  std::string_view addressSuffix;  // the address again, keyed by the bare id
  std::string_view pathSuffix;     // where the file is
};
inline constexpr ImageFamily kPackImage{"PackImage_", "_packImage", "_imageUrl", "_packImageBgURL"};
inline constexpr ImageFamily kButtonImage{"ButtonImage_", "_buttonImage", "_imageUrl", "_buttonImageBgURL"};
inline constexpr ImageFamily kSponsorImage{"SponsorImage_", "_sponsorImage", "_sponsorImageUrl", "_sponsorImageBgURL"};

struct ImageKeys {
  std::string flag;      // int: 1 cached, 0 fetch again
  std::string uniqueId;  // the cache id
  std::string source;    // the address it was fetched from
  std::string address;   // the same address, written only when set
  std::string path;      // relative to the data directory (packs, tiles) or full (sponsor images)
};

inline ImageKeys KeysFor(const ImageFamily& f, std::string_view id) {
  const std::string familyId = keys::Join(f.family, id);
  return {Downloaded(familyId), UniqueId(familyId), Downloaded(familyId, f.sourceSuffix), Downloaded(id, f.addressSuffix),
          Downloaded(id, f.pathSuffix)};
}

}  // namespace com::quenbury::glowtide::records
