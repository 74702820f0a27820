#pragma once
// The once-per-configuration mandatory-download question that the ways back to the lobby share (the games
// menu's back button, the packs menu's close button): while a mandatory download is pending and the
// question has not been asked since the last configuration, they go to the download instead of the lobby.
#include <string>

namespace com::kelvane::glowtide::mandatory_download {

// When pending and not yet asked: stores that it was asked, requests MandatoryDownload and returns true.
bool AskOnce();
// Asks once, else clears the pending deep link and returns to the lobby. `logPrefix` names the caller in
// the log line of each way, when it has one ("" for none).
void AskOnceOrReturnToLobby(const std::string& logPrefix = "");
// Stores "beenAskedMandatoryDownload" = 1 and saves.
void MarkAsked();

}  // namespace com::kelvane::glowtide::mandatory_download
