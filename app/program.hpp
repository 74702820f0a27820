#pragma once
// The glowtide program: runs the system as a device would, headless. Session
// lines come from the script or `in`; messages to the host go to `out`, one
// line each; logs and command answers go to `err`.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace com::kelvane::glowtide::app {

// Exit status: 0 after the session, 2 for unusable options.
int RunProgram(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace com::kelvane::glowtide::app
