// Recording 720 x 1280 video: the recorder (frames handed over on the calling thread, encoded by its worker)
// against FFmpeg and libx264 driven directly on one thread, with the same encoder settings. Each iteration
// writes one 4-second MP4 of moving pictures; items per second are frames per second.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/image.hpp"
#include "engine/media/video_recorder.hpp"
#include "engine/paths.hpp"
#include "engine/runtime.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

// Both benchmarks encode the same cycle of RGBA pictures, prepared before timing starts. The
// recorder path hands over copies, holds back while its queue is full, and has its file only after
// the finish callback has delivered a path. The direct path converts, encodes and muxes inside one
// function, which reports failure through its return value. Both are measured in wall time and
// count frames as items.
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kFps = 30;
constexpr int kFrames = 120;
constexpr int kBitRate = 5'909'760;
constexpr int kKeyframeSeconds = 3;
// The 120 frames run through this cycle four times. One picture takes 720 * 1280 * 4 = 3,686,400
// bytes, so the set holds about 110 MB.
constexpr int kDistinctPictures = 30;
// The recorder's own encoder settings, so that the baseline does the same work.
constexpr int kThreads = 4;
constexpr const char* kPreset = "superfast";

// Diagonal colour bands that move a few pixels each picture, so that the encoder has motion to find.
const std::vector<engine::image::Texture>& Pictures() {
  static const std::vector<engine::image::Texture> pictures = [] {
    std::vector<engine::image::Texture> out(kDistinctPictures);
    for (int n = 0; n < kDistinctPictures; ++n) {
      auto& t = out[n];
      t.width = kWidth;
      t.height = kHeight;
      t.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
          // Raising n by one shifts the bands by 6 along x + y. At x = 10, y = 20, n = 1, d is 36
          // and the pixel is (36, 13, 237). Larger values wrap in the casts to a byte.
          const int d = x + y + 6 * n;
          p[0] = static_cast<std::uint8_t>(d);
          p[1] = static_cast<std::uint8_t>((d / 3) ^ (y >> 4));
          p[2] = static_cast<std::uint8_t>(255 - d / 2);
          p[3] = 255;
        }
    }
    return out;
  }();
  return pictures;
}

void BM_RecorderEncode720x1280(benchmark::State& state) {
  glowtide::testing::ScratchDir dir;
  engine::paths::SetPersistentDataPath(dir.path().string());
  const auto& pictures = Pictures();
  engine::Runtime::Reset();
  double handover_seconds = 0;
  for (auto _ : state) {
    engine::media::VideoRecorder recorder(kWidth, kHeight, kFps, 0, 0, kBitRate, kKeyframeSeconds);
    for (int i = 0; i < kFrames; ++i) {
      // The frames come as fast as the encoder takes them.
      while (recorder.FramesWaiting() >= 8) std::this_thread::yield();
      // The clock starts after the wait for queue room, so the handover figure covers taking the
      // buffer, copying the pixels and committing, but not waiting for the encoder.
      const auto begin = std::chrono::steady_clock::now();
      engine::image::Texture frame = recorder.TakeFrameBuffer();
      // This is a copy, so the shared picture survives the move into the recorder below.
      frame = pictures[i % kDistinctPictures];
      recorder.CommitFrame(std::move(frame), static_cast<double>(i) / kFps);
      handover_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    std::string path;
    // The callback writes to a local of this iteration, so the wait and the engine step below must
    // come before the path is read. They are timed too, which charges the remaining encoding to
    // this iteration.
    recorder.FinishWriting([&](std::string p) { path = std::move(p); });
    engine::media::WaitForRecorders();
    engine::Runtime::Step();
    if (path.empty()) state.SkipWithError("no video written");
    std::filesystem::remove(path);
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.counters["handover_us_per_frame"] =
      1e6 * handover_seconds / static_cast<double>(state.iterations() * kFrames);
  engine::Runtime::Reset();
}
// Encoding runs on another thread, so the CPU time of the calling thread would leave it out.
BENCHMARK(BM_RecorderEncode720x1280)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a user of the libraries writes: convert, encode and mux each frame in turn.
bool WriteDirectly(const std::string& path) {
  const auto& pictures = Pictures();
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  AVFormatContext* format = nullptr;
  if (!codec || avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str()) < 0) return false;
  AVStream* stream = avformat_new_stream(format, nullptr);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->width = kWidth;
  ctx->height = kHeight;
  ctx->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one frame, which lets the loop below use the frame number as pts.
  ctx->time_base = {1, kFps};
  ctx->framerate = {kFps, 1};
  ctx->bit_rate = kBitRate;
  ctx->gop_size = kKeyframeSeconds * kFps;
  ctx->thread_count = kThreads;
  // MP4 keeps the codec parameters in its header instead of in the stream. The flag must be set
  // before the encoder is opened, because that is when they are produced.
  ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "preset", kPreset, 0);
  // From here each setup step runs only if the ones before it succeeded, and a failure falls
  // through to the shared cleanup at the end.
  bool ok = avcodec_open2(ctx, codec, &options) >= 0;
  av_dict_free(&options);
  ok = ok && avcodec_parameters_from_context(stream->codecpar, ctx) >= 0;
  stream->time_base = ctx->time_base;
  ok = ok && avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
  ok = ok && avformat_write_header(format, nullptr) >= 0;
  AVFrame* frame = av_frame_alloc();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = kWidth;
  frame->height = kHeight;
  ok = ok && av_frame_get_buffer(frame, 0) >= 0;
  SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGBA, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
  AVPacket* packet = av_packet_alloc();
  // The encoder delays frames, so one send can yield no packet or several. Writing the header may
  // change the stream's time base, hence the rescale: with 1/15360, pts 1 becomes 512. The write
  // takes over the packet's data and leaves it blank for the next receive.
  auto drain = [&] {
    while (avcodec_receive_packet(ctx, packet) == 0) {
      av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
      packet->stream_index = stream->index;
      av_interleaved_write_frame(format, packet);
    }
  };
  for (int i = 0; ok && i < kFrames; ++i) {
    // The encoder may still refer to the last frame's buffers. This gives the frame new ones in
    // that case, so that the conversion doesn't overwrite a picture still to be encoded.
    av_frame_make_writable(frame);
    const std::uint8_t* src = pictures[i % kDistinctPictures].pixels.data();
    const int stride = kWidth * 4;
    sws_scale(sws, &src, &stride, 0, kHeight, frame->data, frame->linesize);
    frame->pts = i;
    ok = avcodec_send_frame(ctx, frame) >= 0;
    drain();
  }
  if (ok) {
    // A null frame tells the encoder that the input has ended. The delayed packets then come out
    // and must be written before the trailer.
    avcodec_send_frame(ctx, nullptr);
    drain();
    ok = av_write_trailer(format) >= 0;
  }
  av_packet_free(&packet);
  sws_freeContext(sws);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  // pb is null if the output was never opened. Freeing the format context doesn't close it, so it
  // is closed first.
  if (format->pb) avio_closep(&format->pb);
  avformat_free_context(format);
  return ok;
}

void BM_FfmpegDirectEncode720x1280(benchmark::State& state) {
  glowtide::testing::ScratchDir dir;
  av_log_set_level(AV_LOG_QUIET);
  const std::string path = (dir.path() / "direct.mp4").string();
  // Called only to build the pictures now, as the first timed iteration would otherwise pay for
  // them.
  Pictures();
  for (auto _ : state)
    if (!WriteDirectly(path)) state.SkipWithError("no video written");
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_FfmpegDirectEncode720x1280)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
