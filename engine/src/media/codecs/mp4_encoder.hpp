#pragma once
// One H.264 stream in one MP4 file, through libavformat and libx264.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "../codecs.hpp"
#include "ffmpeg_support.hpp"

namespace engine::media::detail {

class Mp4Encoder final : public Encoder {
 public:
  Mp4Encoder() = default;
  ~Mp4Encoder() override;
  Mp4Encoder(const Mp4Encoder&) = delete;
  Mp4Encoder& operator=(const Mp4Encoder&) = delete;

  // Each returns an empty text on success, else what failed.
  std::string Open(const std::string& path, const EncoderSettings& settings) override;
  // `frame` is RGBA of any size; it is scaled to the settings' size. `pts` counts frame periods.
  std::string Encode(const image::Texture& frame, std::int64_t pts) override;
  // Drains the encoder, writes the index and closes the file.
  std::string Finish() override;
  // Closes the file as it is (it is not a valid MP4 afterwards).
  void Abort() override;

  // Frames given to the encoder so far (it may hold some back until Finish).
  long FramesEncoded() const override { return frames_; }

 private:
  std::string Drain(bool flushing);
  bool ToYuv(const image::Texture& frame);
  void Close();

  EncoderSettings settings_;
  int width_ = 0;  // padded
  int height_ = 0;
  AVFormatContext* format_ = nullptr;
  AVStream* stream_ = nullptr;
  CodecContextPtr codec_;
  FramePtr yuv_;
  PacketPtr packet_;
  SwsPtr to_yuv_;
  SwsPtr rescale_;
  std::vector<std::uint8_t> staging_;  // RGBA of the padded size, when a side is odd
  long frames_ = 0;
};

}  // namespace engine::media::detail
