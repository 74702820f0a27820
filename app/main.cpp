#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/boot_heap.hpp"
#include "app/program.hpp"

namespace {
// Ahead of the program's own static objects, which are the first to fill the heap.
[[gnu::constructor(101)]] void ReadyHeapAtLoad() { com::kelvane::glowtide::app::ReadyBootHeap(); }
}  // namespace

int main(int argc, char** argv) {
  using com::kelvane::glowtide::app::SessionEnd;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = com::kelvane::glowtide::app::RunProgram(args, std::cin, std::cout, std::cerr, SessionEnd::ProcessExit);
  // Everything the session keeps is on disk and every line is out: the static objects' teardown is skipped
  // with the world's.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}
