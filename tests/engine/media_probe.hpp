/*
 * ProbeVideo opens the container, counts its streams and feeds the packets of the first video
 * stream to a decoder, converting each picture that comes out. If it stops early, the result keeps
 * its defaults from that point on, so callers check opened and the stream counts before they look
 * at frames. Solid builds test pictures and Pixel reads them, both using the layout of the decoded
 * frames: four bytes a pixel, with rows packed without gaps.
 */
#pragma once
// Reads a video file back through FFmpeg the way any player would: its streams, its size and every frame it
// decodes to, as RGBA.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <string>
#include <vector>

#include "engine/image.hpp"

namespace media_test {

struct Probe {
  bool opened = false;
  std::string codec;  // of the video stream
  int width = 0;
  int height = 0;
  int videoStreams = 0;
  int audioStreams = 0;
  double duration = 0;  // seconds, from the container
  std::vector<engine::image::Texture> frames;
};

inline Probe ProbeVideo(const std::string& path) {
  Probe probe;
  AVFormatContext* format = nullptr;
  // On failure FFmpeg frees the context itself, so there is nothing to close here, unlike on the
  // later exits.
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return probe;
  if (avformat_find_stream_info(format, nullptr) < 0) {
    avformat_close_input(&format);
    return probe;
  }
  probe.opened = true;
  // The container counts in units of AV_TIME_BASE, so 2000000 becomes 2.0 s. An unknown duration
  // is negative and becomes 0.
  probe.duration = format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0;
  int video = -1;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters* par = format->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO) ++probe.audioStreams;
    if (par->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    ++probe.videoStreams;
    // Keeps the first video stream, while the loop goes on to count the others.
    if (video < 0) video = static_cast<int>(i);
  }
  if (video < 0) {
    avformat_close_input(&format);
    return probe;
  }
  const AVCodecParameters* par = format->streams[video]->codecpar;
  probe.codec = avcodec_get_name(par->codec_id);
  probe.width = par->width;
  probe.height = par->height;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(ctx, par);
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* sws = nullptr;
  // A packet may yield no frame or several, so this takes frames until the decoder has none ready.
  auto take = [&] {
    while (avcodec_receive_frame(ctx, frame) == 0) {
      engine::image::Texture t;
      t.width = frame->width;
      t.height = frame->height;
      t.pixels.resize(static_cast<std::size_t>(t.width) * t.height * 4);
      // The context is reused while size and format stay the same. Source and target sizes match,
      // so only the pixel format changes.
      sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                 t.width, t.height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
      std::uint8_t* dst[] = {t.pixels.data()};
      const int stride[] = {t.width * 4};
      sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
      probe.frames.push_back(std::move(t));
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == video && avcodec_send_packet(ctx, packet) >= 0) take();
    // Packets of other streams need releasing as well, so this stands outside the condition.
    av_packet_unref(packet);
  }
  // A null packet tells the decoder that the input has ended. Frames it still holds back come out
  // only now; without this the last ones could be missing.
  avcodec_send_packet(ctx, nullptr);
  take();
  sws_freeContext(sws);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  avformat_close_input(&format);
  return probe;
}

// The colour of one pixel, RGBA.
inline const std::uint8_t* Pixel(const engine::image::Texture& t, int x, int y) {
  // For x 80, y 60 and width 160 the offset is (60 * 160 + 80) * 4 = 38720. The pointer is into
  // the texture and lasts only as long as its pixels do.
  return &t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4];
}

// A picture of one colour.
inline engine::image::Texture Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  engine::image::Texture t;
  t.width = width;
  t.height = height;
  t.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < t.pixels.size(); i += 4) {
    t.pixels[i] = r;
    t.pixels[i + 1] = g;
    t.pixels[i + 2] = b;
    t.pixels[i + 3] = 255;
  }
  return t;
}

}  // namespace media_test
