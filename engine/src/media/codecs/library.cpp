// The codec library's one entry point: the recorder's encoder and the player's decoder over FFmpeg.
#include "../codecs.hpp"
#include "mp4_encoder.hpp"
#include "video_decoder.hpp"

namespace {
using namespace engine::media::detail;

Encoder* MakeEncoder() { return new Mp4Encoder(); }
Decoder* MakeDecoder() { return new VideoDecoder(); }

constexpr CodecLibrary kLibrary{kCodecLibraryVersion, MakeEncoder, MakeDecoder};
}  // namespace

extern "C" const CodecLibrary* glowtide_codec_library() { return &kLibrary; }
