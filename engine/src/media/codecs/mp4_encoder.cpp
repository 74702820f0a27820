/*
 * Turns RGBA pictures into H.264 packets and muxes them into an MP4 file. Open has to succeed
 * first; then each Encode converts its picture into the one reused yuv_ frame, sends it to the
 * codec and lets Drain write whatever packets are ready. Finish flushes the codec through the same
 * Drain before it writes the index. An error comes back as text and releases nothing by itself:
 * that is left to Abort or the destructor, both through Close.
 */
#include "mp4_encoder.hpp"

#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/opt.h>
}

namespace engine::media::detail {

namespace {

// Fixed encoder options: a fixed thread count and no wall-clock input keep the output the same on every run.
constexpr int kEncoderThreads = 4;
constexpr const char* kPreset = "superfast";

}  // namespace

Mp4Encoder::~Mp4Encoder() { Close(); }

std::string Mp4Encoder::Open(const std::string& path, const EncoderSettings& settings) {
  QuietLibraryLog();
  settings_ = settings;
  // A 639x361 picture becomes a 640x362 stream, since 4:2:0 chroma covers two pixels each way.
  width_ = PaddedSide(settings.width);
  height_ = PaddedSide(settings.height);
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) return "the libx264 encoder is not available";
  int rc = avformat_alloc_output_context2(&format_, nullptr, "mp4", path.c_str());
  if (rc < 0 || !format_) return AvError("cannot create an MP4 muxer", rc);
  format_->flags |= AVFMT_FLAG_BITEXACT;
  stream_ = avformat_new_stream(format_, nullptr);
  codec_.reset(avcodec_alloc_context3(codec));
  if (!stream_ || !codec_) return "out of memory";

  // One tick of the codec's clock is one frame period: 29.97 becomes 2997/100, the time base
  // 100/2997, so pts 5 is shown about 0.167 s in.
  const AVRational rate = av_d2q(settings.frameRate, 100000);
  codec_->width = width_;
  codec_->height = height_;
  codec_->pix_fmt = AV_PIX_FMT_YUV420P;
  codec_->time_base = av_inv_q(rate);
  codec_->framerate = rate;
  codec_->bit_rate = settings.bitRate;
  // Seconds to frames: 3 s at 30 fps gives a key frame at least every 90 frames. A zero or tiny
  // interval still gives 1.
  codec_->gop_size =
      std::max(1, static_cast<int>(std::lround(settings.keyframeInterval * settings.frameRate)));
  codec_->thread_count = kEncoderThreads;
  // These tags tell players how to turn the YUV back into RGB; they match swscale's default
  // output, limited range with BT.601 coefficients.
  codec_->color_range = AVCOL_RANGE_MPEG;
  codec_->colorspace = AVCOL_SPC_SMPTE170M;
  codec_->flags |= AV_CODEC_FLAG_BITEXACT;
  // MP4 keeps the codec's parameter sets in the file header, so the flag must be set before
  // avcodec_open2 produces them.
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "preset", kPreset, 0);
  rc = avcodec_open2(codec_.get(), codec, &options);
  av_dict_free(&options);
  if (rc < 0) return AvError("cannot open the H.264 encoder", rc);
  // Copied only after the codec is open, because opening it fills in the extradata the header
  // needs.
  rc = avcodec_parameters_from_context(stream_->codecpar, codec_.get());
  if (rc < 0) return AvError("cannot set the stream parameters", rc);
  // Only a hint: avformat_write_header may choose another time base, which is why Drain rescales.
  stream_->time_base = codec_->time_base;
  stream_->avg_frame_rate = rate;

  yuv_.reset(av_frame_alloc());
  packet_.reset(av_packet_alloc());
  if (!yuv_ || !packet_) return "out of memory";
  yuv_->format = AV_PIX_FMT_YUV420P;
  yuv_->width = width_;
  yuv_->height = height_;
  rc = av_frame_get_buffer(yuv_.get(), 0);
  if (rc < 0) return AvError("cannot allocate a frame", rc);

  // The path is first touched here, so a failure in the codec setup above leaves an existing file
  // as it was.
  rc = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) return AvError("cannot open '" + path + "' for writing", rc);
  rc = avformat_write_header(format_, nullptr);
  if (rc < 0) return AvError("cannot write the MP4 header", rc);
  return {};
}

// Fills yuv_ from `frame`. With even sides one swscale pass both scales and converts; with an odd
// side the picture is first laid out in staging_ at the padded size, so that padding repeats edge
// pixels instead of stretching the picture.
bool Mp4Encoder::ToYuv(const image::Texture& frame) {
  const int w = settings_.width;
  const int h = settings_.height;
  const std::uint8_t* src = frame.pixels.data();
  int src_stride = frame.width * 4;
  int src_w = frame.width;
  int src_h = frame.height;
  if (w != width_ || h != height_) {
    // Odd side: the picture at its own size, then the last column and row repeated into the padding.
    staging_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    const int staging_stride = width_ * 4;
    if (frame.width == w && frame.height == h) {
      for (int y = 0; y < h; ++y)
        std::memcpy(&staging_[static_cast<std::size_t>(y) * staging_stride],
                    src + static_cast<std::size_t>(y) * src_stride, static_cast<std::size_t>(w) * 4);
    } else {
      // sws_getCachedContext takes over the old context and either returns it, when the sizes
      // match, or frees it; hence the release() before the reset().
      rescale_.reset(sws_getCachedContext(rescale_.release(), frame.width, frame.height, AV_PIX_FMT_RGBA, w,
                                          h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
      if (!rescale_) return false;
      std::uint8_t* dst[] = {staging_.data()};
      const int dst_stride[] = {staging_stride};
      sws_scale(rescale_.get(), &src, &src_stride, 0, frame.height, dst, dst_stride);
    }
    for (int y = 0; y < h && width_ > w; ++y) {
      std::uint8_t* row = &staging_[static_cast<std::size_t>(y) * staging_stride];
      std::memcpy(row + w * 4, row + (w - 1) * 4, 4);
    }
    // Runs after the column fill, so the copied row already carries its padded last pixel and the
    // corner is filled too.
    if (height_ > h)
      std::memcpy(&staging_[static_cast<std::size_t>(h) * staging_stride],
                  &staging_[static_cast<std::size_t>(h - 1) * staging_stride], staging_stride);
    src = staging_.data();
    src_stride = staging_stride;
    src_w = width_;
    src_h = height_;
  }
  to_yuv_.reset(sws_getCachedContext(to_yuv_.release(), src_w, src_h, AV_PIX_FMT_RGBA, width_, height_,
                                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!to_yuv_) return false;
  sws_scale(to_yuv_.get(), &src, &src_stride, 0, src_h, yuv_->data, yuv_->linesize);
  return true;
}

std::string Mp4Encoder::Encode(const image::Texture& frame, std::int64_t pts) {
  if (!codec_) return "the encoder is not open";
  // The codec may still hold a reference to the previous picture's buffer; this gives yuv_ a fresh
  // one in that case, so ToYuv doesn't overwrite a frame waiting to be encoded.
  int rc = av_frame_make_writable(yuv_.get());
  if (rc < 0) return AvError("cannot reuse the frame", rc);
  if (!ToYuv(frame))
    return "cannot convert a " + std::to_string(frame.width) + "x" + std::to_string(frame.height) + " frame";
  yuv_->pts = pts;
  rc = avcodec_send_frame(codec_.get(), yuv_.get());
  if (rc < 0) return AvError("cannot encode a frame", rc);
  ++frames_;
  return Drain(false);
}

// Writes out the packets the codec has ready. Between frames EAGAIN just means it wants more
// input; while flushing no more will come, so the loop runs to EOF and EAGAIN counts as an error.
std::string Mp4Encoder::Drain(bool flushing) {
  for (;;) {
    int rc = avcodec_receive_packet(codec_.get(), packet_.get());
    if (rc == AVERROR(EAGAIN) && !flushing) return {};
    if (rc == AVERROR_EOF) return {};
    if (rc < 0) return AvError("cannot encode a frame", rc);
    // With a codec time base of 1/30 and a stream time base of 1/15360, pts 2 becomes 1024.
    av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    // Takes over the packet's reference and leaves packet_ blank for the next receive, so no unref
    // is needed.
    rc = av_interleaved_write_frame(format_, packet_.get());
    if (rc < 0) return AvError("cannot write a frame", rc);
  }
}

std::string Mp4Encoder::Finish() {
  if (!codec_) return "the encoder is not open";
  // A null frame marks the end of input and makes the codec release the frames it held back.
  int rc = avcodec_send_frame(codec_.get(), nullptr);
  if (rc < 0) return AvError("cannot flush the encoder", rc);
  std::string error = Drain(true);
  if (!error.empty()) return error;
  rc = av_write_trailer(format_);
  if (rc < 0) return AvError("cannot write the MP4 index", rc);
  // Closed here rather than in Close so that a failed last write is reported; pb becomes null, and
  // Close then skips it.
  rc = avio_closep(&format_->pb);
  if (rc < 0) return AvError("cannot close the file", rc);
  Close();
  return {};
}

void Mp4Encoder::Abort() { Close(); }

// Releases everything without writing the index, and does nothing on a second call. The file is
// closed before its context is freed, as avformat_free_context doesn't close it; stream_ belongs
// to that context and is only cleared.
void Mp4Encoder::Close() {
  if (format_) {
    if (format_->pb) avio_closep(&format_->pb);
    avformat_free_context(format_);
    format_ = nullptr;
    stream_ = nullptr;
  }
  codec_.reset();
  yuv_.reset();
  packet_.reset();
  to_yuv_.reset();
  rescale_.reset();
}

}  // namespace engine::media::detail
