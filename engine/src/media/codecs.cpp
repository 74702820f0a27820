#include "codecs.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <string>

namespace engine::media::detail {

namespace {

// The library sits beside the program that uses it; the build's own copy stands in for a program run from
// elsewhere.
std::string BesideProgram() {
  char path[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string dir(path, static_cast<std::size_t>(n));
  const auto slash = dir.rfind('/');
  return slash == std::string::npos ? std::string() : dir.substr(0, slash + 1) + GLOWTIDE_CODECS_NAME;
}

struct Loaded {
  const CodecLibrary* library = nullptr;
  std::string error;
};

const Loaded& Load() {
  static const Loaded loaded = [] {
    Loaded out;
    void* handle = nullptr;
    std::string why;
    for (const std::string& path : {BesideProgram(), std::string(GLOWTIDE_CODECS_PATH)}) {
      if (path.empty()) continue;
      // Kept for the life of the process: the codecs' objects and threads may outlive any one caller.
      handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle) break;
      if (why.empty()) why = dlerror();
    }
    if (!handle) {
      out.error = "the video codecs cannot be loaded: " + why;
      return out;
    }
    using Entry = const CodecLibrary* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kCodecEntry));
    const CodecLibrary* library = entry ? entry() : nullptr;
    if (!library || library->version != kCodecLibraryVersion) {
      out.error = "the video codecs library does not match this program";
      return out;
    }
    out.library = library;
    return out;
  }();
  return loaded;
}

// A new codec object from the library's `make`.
template <typename T>
std::unique_ptr<T> Make(T* (*CodecLibrary::*make)(), std::string& error) {
  const Loaded& l = Load();
  if (!l.library) {
    error = l.error;
    return nullptr;
  }
  return std::unique_ptr<T>((l.library->*make)());
}
}  // namespace

std::unique_ptr<Encoder> NewEncoder(std::string& error) { return Make(&CodecLibrary::newEncoder, error); }
std::unique_ptr<Decoder> NewDecoder(std::string& error) { return Make(&CodecLibrary::newDecoder, error); }

}  // namespace engine::media::detail
