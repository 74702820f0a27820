#pragma once
// Frames of the first video stream of a file, in presentation order, as RGBA, through libavformat and
// libavcodec.
#include <cstdint>
#include <string>

#include "engine/image.hpp"
#include "../codecs.hpp"
#include "ffmpeg_support.hpp"

namespace engine::media::detail {

class VideoDecoder final : public Decoder {
 public:
  VideoDecoder() = default;
  ~VideoDecoder() override;
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Empty on success, else what failed. Success means the first frame decoded too.
  std::string Open(const std::string& path) override;
  const VideoInfo& info() const override { return info_; }
  // Decodes up to frame `index` (from the start again when it lies behind) and gives its picture; at the end
  // of the stream, the last frame's. `got` is the index of the picture given. Empty on success.
  std::string DecodeTo(long index, image::Texture& out, long& got) override;

 private:
  // False at the end of the stream; `error` set when reading or decoding failed.
  bool NextFrame(std::string& error);
  std::string Rewind();
  std::uint64_t CountPackets();
  void Close();

  VideoInfo info_;
  AVFormatContext* format_ = nullptr;
  int stream_ = -1;
  CodecContextPtr codec_;
  FramePtr frame_;
  FramePtr next_;
  PacketPtr packet_;
  SwsPtr to_rgba_;
  long current_ = -1;  // index of the frame in frame_
  bool draining_ = false;
};

}  // namespace engine::media::detail
