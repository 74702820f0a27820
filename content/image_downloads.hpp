#pragma once
// Pack, sponsor and clue-hunt tile images: fetched without asking after each
// configuration (the downloader's DownloadPackBackgrounds and
// DownloadHTHButtonBackgrounds), cached under their cache ids and handed to
// the buttons that show them. An image is fetched again when its configured
// address changed, when its cached file is missing (pack and tile images) or
// when the cached picture decodes as the 8-pixel placeholder (pack images).
#include <string>

#include "content/pack_config.hpp"
#include "engine/routine.hpp"
#include "hunt/button_ui_config.hpp"

namespace com::quenbury::glowtide {
class OnlineDownloader;
}

namespace com::quenbury::glowtide::image_downloads {

using com::kelvane::glowtide::PackConfig;
using com::kelvane::glowtide::PackConfigRef;

// The routines; each walks its list once, one request at a time. The pack and
// sponsor routines take the list as it is when they start.
engine::Routine DownloadPackImages(OnlineDownloader& downloader, std::vector<PackConfigRef> packs);
engine::Routine DownloadSponsorImages(OnlineDownloader& downloader, std::vector<PackConfigRef> packs);
engine::Routine DownloadHTHButtonImages(OnlineDownloader& downloader);
// Without a connection: the packs' cached backgrounds handed to their buttons and every pack button shown,
// as DownloadPackImages does when it has nothing to fetch, so that the packs stay in reach.
void ShowCachedPackImages(const std::vector<PackConfigRef>& packs);

// The picture a pack button shows: the cached file when its record says
// cached, else the file saved in this run; "" for none. A cached file that has
// gone resets the record, so the next run fetches it again.
std::string PackBackgroundPath(const PackConfig& pack);
// A picture exactly 8 pixels high is the decoder's placeholder for a broken
// file: the pack's record is reset so the next run fetches it again. True
// when it was broken.
bool ForgetBrokenPackBackground(const PackConfig& pack, int pictureHeight);
// The picture a clue-hunt tile shows, chosen the same way (no file check).
std::string TileBackgroundPath(const ButtonUIConfig& tile);

}  // namespace com::quenbury::glowtide::image_downloads
