#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/program.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = com::kelvane::glowtide::app::RunProgram(args, std::cin, std::cout, std::cerr);
#ifndef GLOWTIDE_FULL_TEARDOWN
  // The session has ended: its settings are saved and closed, its photos and videos are whole on disk, its
  // scenes have been torn down with their hooks. What is left is freeing memory object by object, which the
  // system does at once; only the output streams still hold bytes.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
#endif
  return status;
}
