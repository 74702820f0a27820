/*
 * Reads a video from a file or an http(s) address and gives its pictures by index. Access by index
 * is built on decoding forwards: NextFrame moves frame_ and current_ on together, Rewind starts
 * over, and DecodeTo converts only the picture it stops at. An index counts the frames decoded
 * since the start, not timestamps. Open has to succeed before DecodeTo is used.
 */
#include "video_decoder.hpp"

#include <cmath>

namespace engine::media::detail {

VideoDecoder::~VideoDecoder() { Close(); }

void VideoDecoder::Close() {
  codec_.reset();
  frame_.reset();
  next_.reset();
  packet_.reset();
  to_rgba_.reset();
  if (format_) avformat_close_input(&format_);
  stream_ = -1;
  current_ = -1;
}

// Leaves the first picture in frame_ with current_ at 0, so a following DecodeTo(0) only has to
// convert it.
std::string VideoDecoder::Open(const std::string& path) {
  QuietLibraryLog();
  // A source reaches only what its own kind names: a file never pulls in the network, an http(s) address
  // never a local file (a playlist could name one), and a silent server ends the wait.
  AVDictionary* options = nullptr;
  const bool remote = path.starts_with("http://") || path.starts_with("https://");
  av_dict_set(&options, "protocol_whitelist", remote ? "http,https,tcp,tls" : "file", 0);
  if (remote) av_dict_set(&options, "rw_timeout", "10000000", 0);  // microseconds
  int rc = avformat_open_input(&format_, path.c_str(), nullptr, &options);
  // Opening takes out the options it used and leaves the rest in the dictionary, so it is freed on
  // success and failure alike.
  av_dict_free(&options);
  if (rc < 0) return AvError("cannot open the file", rc);
  rc = avformat_find_stream_info(format_, nullptr);
  if (rc < 0) return AvError("cannot read the streams", rc);
  const AVCodec* codec = nullptr;
  // The two -1 arguments leave the choice among several video streams to FFmpeg's own ranking; the
  // matching decoder comes back in `codec`.
  stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream_ < 0 || !codec) return "no video stream that can be decoded";
  AVStream* st = format_->streams[stream_];
  codec_.reset(avcodec_alloc_context3(codec));
  frame_.reset(av_frame_alloc());
  next_.reset(av_frame_alloc());
  packet_.reset(av_packet_alloc());
  if (!codec_ || !frame_ || !next_ || !packet_) return "out of memory";
  rc = avcodec_parameters_to_context(codec_.get(), st->codecpar);
  if (rc < 0) return AvError("cannot set up the decoder", rc);
  codec_->thread_count = 1;
  rc = avcodec_open2(codec_.get(), codec, nullptr);
  if (rc < 0) return AvError("cannot open the decoder", rc);

  const AVRational rate = av_guess_frame_rate(format_, st, nullptr);
  // A rate of 30000/1001 gives about 29.97; an unknown rate, with a zero in it, becomes 0 and is
  // refused below.
  info_.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
  if (info_.frameRate <= 0) return "the video has no frame rate";
  info_.width = codec_->width;
  info_.height = codec_->height;
  // nb_frames is 0 when the container doesn't state a count; the whole input is then read once to
  // count.
  info_.frameCount = st->nb_frames > 0 ? static_cast<std::uint64_t>(st->nb_frames) : CountPackets();
  if (info_.frameCount == 0) return "the video has no frames";
  std::string error;
  if (!NextFrame(error)) return error.empty() ? "no frame decodes" : error;
  // The decoded picture's size replaces the one announced by the stream's parameters.
  info_.width = frame_->width;
  info_.height = frame_->height;
  return {};
}

// Counts the stream's packets without decoding them, so a packet that later turns out damaged is
// counted too. It reads to the end of the input and then seeks back; it has to run before the
// first NextFrame, as the decoder is not flushed here.
std::uint64_t VideoDecoder::CountPackets() {
  std::uint64_t n = 0;
  while (av_read_frame(format_, packet_.get()) >= 0) {
    if (packet_->stream_index == stream_) ++n;
    av_packet_unref(packet_.get());
  }
  av_seek_frame(
      format_, stream_,
      format_->streams[stream_]->start_time == AV_NOPTS_VALUE ? 0 : format_->streams[stream_]->start_time,
      AVSEEK_FLAG_BACKWARD);
  return n;
}

// Asks the decoder for a picture first and feeds it a packet only on EAGAIN, since one packet may
// give no picture yet or free several held back for reordering.
bool VideoDecoder::NextFrame(std::string& error) {
  for (;;) {
    // Received into a scratch frame: a failed receive clears its frame, and the last picture must stay.
    int rc = avcodec_receive_frame(codec_.get(), next_.get());
    if (rc == 0) {
      // av_frame_move_ref overwrites its target without releasing it, so the old picture is
      // dropped first.
      av_frame_unref(frame_.get());
      av_frame_move_ref(frame_.get(), next_.get());
      ++current_;
      return true;
    }
    if (rc == AVERROR_EOF) return false;
    if (rc != AVERROR(EAGAIN)) {
      error = AvError("cannot decode a frame", rc);
      return false;
    }
    if (draining_) return false;
    rc = av_read_frame(format_, packet_.get());
    // The file is read out but the decoder may still hold pictures; a null packet makes it hand
    // them over, until the receive above returns EOF.
    if (rc == AVERROR_EOF) {
      draining_ = true;
      avcodec_send_packet(codec_.get(), nullptr);
      continue;
    }
    if (rc < 0) {
      error = AvError("cannot read the file", rc);
      return false;
    }
    // Packets of other streams, such as sound, are read and dropped.
    if (packet_->stream_index == stream_) {
      rc = avcodec_send_packet(codec_.get(), packet_.get());
      // A damaged packet is skipped; the next key frame decodes again.
      if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA) {
        av_packet_unref(packet_.get());
        error = AvError("cannot decode a frame", rc);
        return false;
      }
    }
    av_packet_unref(packet_.get());
  }
}

// Seeks to the start and flushes the decoder, which drops its old reference pictures and lets it
// accept packets again after a drain. frame_ keeps its old picture, but current_ at -1 marks that
// it has no valid index until NextFrame succeeds.
std::string VideoDecoder::Rewind() {
  const AVStream* st = format_->streams[stream_];
  const int rc = av_seek_frame(format_, stream_, st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time,
                               AVSEEK_FLAG_BACKWARD);
  if (rc < 0) return AvError("cannot go back to the start", rc);
  avcodec_flush_buffers(codec_.get());
  draining_ = false;
  current_ = -1;
  return {};
}

// From current_ 10, index 12 takes two NextFrame calls, index 10 none, and index 4 a rewind and
// five calls. Asked for 150 in a video of 100 decodable frames, the loop ends without an error and
// `got` is 99.
std::string VideoDecoder::DecodeTo(long index, image::Texture& out, long& got) {
  if (!codec_) return "the video is not open";
  std::string error;
  if (index < current_) error = Rewind();
  while (error.empty() && current_ < index)
    if (!NextFrame(error)) break;
  if (!error.empty()) return error;
  // Reached when nothing decodes after a rewind, or when `index` is negative.
  if (current_ < 0) return "no frame decodes";
  out.width = frame_->width;
  out.height = frame_->height;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  // Source and target sizes are equal, so only the pixel format changes. The context is rebuilt
  // when the size or format changes within the stream.
  to_rgba_.reset(sws_getCachedContext(to_rgba_.release(), frame_->width, frame_->height,
                                      static_cast<AVPixelFormat>(frame_->format), out.width, out.height,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!to_rgba_) return "cannot convert the frame's pixels";
  std::uint8_t* dst[] = {out.pixels.data()};
  const int stride[] = {out.width * 4};
  sws_scale(to_rgba_.get(), frame_->data, frame_->linesize, 0, frame_->height, dst, stride);
  got = current_;
  return {};
}

}  // namespace engine::media::detail
