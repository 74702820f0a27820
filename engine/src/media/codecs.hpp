#pragma once
// The video codecs behind the recorder and the player. FFmpeg and its long chain of libraries live in a
// library of their own, loaded the first time a video is recorded or played, so that a session that does
// neither never loads them. Used by the recorder's and the players' worker threads only.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/image.hpp"

namespace engine::media::detail {

struct EncoderSettings {
  int width = 0;  // the picture's own size; the file gets it padded to even sides
  int height = 0;
  double frameRate = 30;
  int bitRate = 0;
  float keyframeInterval = 3;  // seconds
};

// Even sides for H.264: one more line where a side is odd.
inline int PaddedSide(int side) { return side + (side & 1); }

// One H.264 stream in one MP4 file.
class Encoder {
 public:
  virtual ~Encoder() = default;
  // Each returns an empty text on success, else what failed.
  virtual std::string Open(const std::string& path, const EncoderSettings& settings) = 0;
  // `frame` is RGBA of any size; it is scaled to the settings' size. `pts` counts frame periods.
  virtual std::string Encode(const image::Texture& frame, std::int64_t pts) = 0;
  // Drains the encoder, writes the index and closes the file.
  virtual std::string Finish() = 0;
  // Closes the file as it is (it is not a valid MP4 afterwards).
  virtual void Abort() = 0;
  // Frames given to the encoder so far (it may hold some back until Finish).
  virtual long FramesEncoded() const = 0;
};

struct VideoInfo {
  int width = 0;
  int height = 0;
  double frameRate = 0;
  std::uint64_t frameCount = 0;
};

// Frames of the first video stream of a file, in presentation order, as RGBA.
class Decoder {
 public:
  virtual ~Decoder() = default;
  // Empty on success, else what failed. Success means the first frame decoded too.
  virtual std::string Open(const std::string& path) = 0;
  virtual const VideoInfo& info() const = 0;
  // Decodes up to frame `index` (from the start again when it lies behind) and gives its picture; at the end
  // of the stream, the last frame's. `got` is the index of the picture given. Empty on success.
  virtual std::string DecodeTo(long index, image::Texture& out, long& got) = 0;
};

// What the codec library hands out through its one entry point.
struct CodecLibrary {
  int version;
  Encoder* (*newEncoder)();
  Decoder* (*newDecoder)();
};
inline constexpr int kCodecLibraryVersion = 1;
// The library's entry point: extern "C" const CodecLibrary* glowtide_codec_library().
inline constexpr const char* kCodecEntry = "glowtide_codec_library";

// Each loads the library on first use, on the calling thread; none, with `error` saying why, when it cannot
// be loaded.
std::unique_ptr<Encoder> NewEncoder(std::string& error);
std::unique_ptr<Decoder> NewDecoder(std::string& error);

}  // namespace engine::media::detail
