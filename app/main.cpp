#include <iostream>
#include <string>
#include <vector>

#include "app/program.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return com::kelvane::glowtide::app::RunProgram(args, std::cin, std::cout, std::cerr);
}
