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
  const std::vector<std::string> args(argv + 1, argv + argc);
  return com::kelvane::glowtide::app::RunProgram(args, std::cin, std::cout, std::cerr);
}
