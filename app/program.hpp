#pragma once
// The glowtide program: runs the system as a device would, headless. Session
// lines come from the script or `in`; messages to the host go to `out`, one
// line each; logs and command answers go to `err`.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace com::kelvane::glowtide::app {

// What follows a session that ran: a caller that goes on gets the world taken down and the process's state
// restored; the program's own process ends right after, so it only needs what a quit keeps put on disk.
enum class SessionEnd { TakeDown, ProcessExit };

// Exit status: 0 after the session, 2 for unusable options.
int RunProgram(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
               SessionEnd end = SessionEnd::TakeDown);

}  // namespace com::kelvane::glowtide::app
