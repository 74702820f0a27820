/*
 * Judges a body piece by piece without holding it whole. Feed keeps a short head, the running
 * length and the last two bytes; for a picture it also picks the format from the first eight bytes
 * and walks the chunks or segments. The walk's position and half-read header live in members, so a
 * piece may end at any byte. Pieces must come in order, and Verdict is asked after the last one:
 * it combines the walk's flags with the head, while a sound is opened only then, from its head.
 */
#include "content/download/body_check.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace com::quenbury::glowtide {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Enough for a PNG's signature and header chunk.
constexpr std::size_t kPictureHead = 64;
// A sound's header and its first frames: what the reader looks at to open it
// (more costs time in the reader, not certainty).
constexpr std::size_t kSoundHead = 16 * 1024;

// Each byte is widened to unsigned before the shift; as a plain int, a first byte of 0x80 or more
// would shift into the sign bit.
std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t BigEndian16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

// 0xC4, 0xC8 and 0xCC lie inside the range but are not frame headers (Huffman tables, a reserved
// code, arithmetic conditioning), so no height or width may be read from them.
bool IsFrameHeader(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}
// These markers carry no length field; reading one would take the next marker's bytes for a
// length.
bool IsStandalone(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// What the body looks like, for the log: a web page is the usual impostor.
std::string Describe(const std::vector<std::uint8_t>& head) {
  std::size_t i = 0;
  while (i < head.size() && std::isspace(head[i])) ++i;
  if (i < head.size() && head[i] == '<') return "a text or HTML page";
  return "unrecognised bytes";
}

// The sound reader over bytes in memory.
struct MemoryFile {
  const std::vector<std::uint8_t>* bytes;
  sf_count_t at = 0;
};
sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size()); }
// The clamp keeps `at` within 0 and size, which Read relies on: its own clamp needs size - at to
// be non-negative.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
  const sf_count_t base = whence == SEEK_CUR ? f->at : whence == SEEK_END ? size : 0;
  f->at = std::clamp<sf_count_t>(base + offset, 0, size);
  return f->at;
}
sf_count_t Read(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
  // A read past the end is shortened: with 100 bytes held and at = 90, a request for 20 returns
  // 10.
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - f->at);
  if (n > 0) std::memcpy(out, f->bytes->data() + f->at, static_cast<std::size_t>(n));
  f->at += n;
  return n;
}
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->at; }

}  // namespace

// The match is case-sensitive, and an extension other than these two gives Any, for which Feed
// does nothing and Verdict returns empty.
BodyKind BodyKindForPath(std::string_view path) {
  if (path.ends_with(".png")) return BodyKind::Picture;
  if (path.ends_with(".wav")) return BodyKind::Sound;
  return BodyKind::Any;
}

void BodyCheck::Feed(const std::uint8_t* data, std::size_t size) {
  if (kind_ == BodyKind::Any || size == 0) return;
  // The offset of this piece's first byte in the whole body, taken before total_ grows; the walks
  // compare it with next_.
  const std::uint64_t at = total_;
  const std::size_t keep = kind_ == BodyKind::Sound ? kSoundHead : kPictureHead;
  if (head_.size() < keep) head_.insert(head_.end(), data, data + std::min(size, keep - head_.size()));
  total_ += size;
  if (size >= 2) {
    last_[0] = data[size - 2];
    last_[1] = data[size - 1];
  } else {
    // A one-byte piece shifts the pair, so an end marker split as 0xFF then 0xD9 is still seen.
    last_[0] = last_[1];
    last_[1] = data[0];
  }
  if (kind_ != BodyKind::Picture || malformed_) return;
  if (format_ == Format::Unknown) {
    // Sniff reads eight bytes of head_ unchecked, so it must wait until they are there.
    if (head_.size() < 8) return;
    Sniff();
    if (format_ == Format::Unknown) return;
    // Bytes after the signature that came in earlier pieces are walked from the head first.
    if (at > next_) {
      // Example: a JPEG arriving as 5 bytes and then 100. Sniff runs on the second piece with at =
      // 5 and next_ = 2, so bytes 2 to 4 are walked from head_ before the piece itself.
      const std::uint64_t from = next_;
      const std::size_t n = static_cast<std::size_t>(at - from);
      if (format_ == Format::Png) WalkPng(head_.data() + from, n, from);
      else WalkJpeg(head_.data() + from, n, from);
    }
  }
  if (format_ == Format::Png) WalkPng(data, size, at);
  else WalkJpeg(data, size, at);
}

void BodyCheck::Sniff() {
  if (std::equal(std::begin(kPngSignature), std::end(kPngSignature), head_.begin())) {
    format_ = Format::Png;
    next_ = sizeof kPngSignature;
  } else if (head_[0] == 0xFF && head_[1] == 0xD8) {
    format_ = Format::Jpeg;
    next_ = 2;
  } else {
    // format_ stays Unknown here, and malformed_ makes later Feed calls stop before sniffing
    // again.
    malformed_ = true;
  }
}

void BodyCheck::WalkPng(const std::uint8_t* data, std::size_t size, std::uint64_t at) {
  std::uint64_t pos = at;
  const std::uint64_t end = at + size;
  while (pos < end && !end_ && !malformed_) {
    if (pos < next_) {
      // Jumps over chunk data without looking at it; when the chunk goes on past this piece, the
      // next call resumes against the same next_.
      pos = std::min(end, next_);
      continue;
    }
    header_[headerLength_++] = data[pos - at];
    ++pos;
    if (headerLength_ < 8) continue;
    headerLength_ = 0;
    const std::uint32_t length = BigEndian32(header_);
    const std::uint8_t* type = header_ + 4;
    // The PNG format limits a length to 31 bits and a type to four ASCII letters, so a walk that
    // has lost its place is likely to stop here.
    if (length > 0x7FFFFFFFu || !std::all_of(type, type + 4, [](std::uint8_t c) { return std::isalpha(c) != 0; })) {
      malformed_ = true;
      return;
    }
    const bool first = chunks_++ == 0;
    // IHDR must be the first chunk and may not come again: the comparison fails both for another
    // type in first place and for a later IHDR.
    if (first != (std::memcmp(type, "IHDR", 4) == 0) || (first && length != 13)) {
      malformed_ = true;
      return;
    }
    if (std::memcmp(type, "IDAT", 4) == 0) data_ = true;
    if (std::memcmp(type, "IEND", 4) == 0) end_ = true;
    // For IHDR at offset 8, pos is 16 after its header, so next_ = 16 + 13 + 4 = 33.
    next_ = pos + length + 4;  // the data and its CRC
  }
}

void BodyCheck::WalkJpeg(const std::uint8_t* data, std::size_t size, std::uint64_t at) {
  // header_[0] is the marker; then the segment's length and, for a frame
  // header, its precision, height and width.
  std::uint64_t pos = at;
  const std::uint64_t end = at + size;
  while (pos < end && !data_ && !malformed_) {
    // Skipping applies only between segments; while a header is being read, next_ may already
    // point past the bytes still wanted.
    if (headerLength_ == 0 && pos < next_) {
      pos = std::min(end, next_);
      continue;
    }
    const std::uint8_t b = data[pos - at];
    ++pos;
    if (headerLength_ == 0) {
      // Between segments: 0xFF, any fill 0xFF, then the marker.
      if (b != 0xFF) malformed_ = true;
      header_[0] = 0;
      headerLength_ = 1;
      continue;
    }
    if (headerLength_ == 1) {
      // Fill bytes may repeat before a marker, so the state stays at 1 until another value comes.
      if (b == 0xFF) continue;
      if (b == 0x00 || b == 0xD8 || b == 0xD9) {
        malformed_ = true;
        return;
      }
      header_[0] = b;
      if (IsStandalone(b)) {
        headerLength_ = 0;
        next_ = pos;
        continue;
      }
      // header_[1] stays unused, which puts the length at 2 and 3, the precision at 4, the height
      // at 5 and the width at 7.
      headerLength_ = 2;
      continue;
    }
    header_[headerLength_++] = b;
    const std::uint8_t marker = header_[0];
    const std::size_t wanted = IsFrameHeader(marker) ? 9 : 4;
    if (headerLength_ == 4) {
      const std::uint32_t length = BigEndian16(header_ + 2);
      // The length counts its own two bytes, hence at least 2; a frame header adds precision,
      // height and width, hence 7. Less would place next_ before bytes already read.
      if (length < 2 || (IsFrameHeader(marker) && length < 7)) {
        malformed_ = true;
        return;
      }
      // Example: a segment whose marker ends at offset 3 has its length at 4 and 5, so pos is 6; a
      // length of 16 gives next_ = 20.
      next_ = pos - 2 + length;
    }
    if (headerLength_ < wanted) continue;
    headerLength_ = 0;
    if (IsFrameHeader(marker)) headerOk_ = BigEndian16(header_ + 5) > 0 && BigEndian16(header_ + 7) > 0;
    // Setting data_ ends the walk, since scan data is not made of segments with lengths; from here
    // on only last_ tells whether the body is complete.
    if (marker == 0xDA) data_ = true;  // the scan: entropy-coded data up to the end marker
  }
}

std::string BodyCheck::Verdict() const {
  switch (kind_) {
    case BodyKind::Any: return {};
    case BodyKind::Picture: return PictureVerdict();
    case BodyKind::Sound: return SoundVerdict();
  }
  return {};
}

std::string BodyCheck::PictureVerdict() const {
  // Tested before malformed_, because a failed Sniff sets that flag too and the format would then
  // be reported wrongly as JPEG.
  if (format_ == Format::Unknown) return "the body is not a PNG or JPEG picture but " + Describe(head_);
  if (malformed_) return format_ == Format::Png ? "the PNG picture's chunks are malformed" : "the JPEG picture's markers are malformed";
  if (format_ == Format::Png) {
    // The signature, the chunk's length and type, and IHDR's 13 data bytes make 29; this guards
    // the reads at offsets 16 to 28 below.
    if (head_.size() < 8 + 8 + 13) return "the PNG picture is cut short";
    const std::uint8_t* ihdr = head_.data() + 16;
    const std::uint32_t width = BigEndian32(ihdr), height = BigEndian32(ihdr + 4);
    const std::uint8_t depth = ihdr[8], colour = ihdr[9];
    const bool depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    const bool colourOk = (colour == 0 && depthOk) || ((colour == 2 || colour == 4 || colour == 6) && depth >= 8) ||
                          (colour == 3 && depth <= 8 && depthOk);
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || !colourOk || ihdr[10] != 0 ||
        ihdr[11] != 0 || ihdr[12] > 1)
      return "the PNG picture's header is not valid";
    // IEND's header alone is not enough: total_ must also reach next_, which lies after its CRC.
    if (!data_ || !end_ || total_ < next_) return "the PNG picture is cut short";
    return {};
  }
  if (!headerOk_ || !data_) return "the JPEG picture has no frame with a size and a scan";
  if (last_[0] != 0xFF || last_[1] != 0xD9) return "the JPEG picture is cut short";
  return {};
}

std::string BodyCheck::SoundVerdict() const {
  if (head_.empty()) return "the body is empty";
  MemoryFile file{&head_};
  SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
  // libsndfile expects the format field to be zero when opening for reading, hence the empty
  // braces.
  SF_INFO info{};
  SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (sound == nullptr) return "the body is not a sound the app can read but " + Describe(head_);
  sf_close(sound);
  if (info.channels <= 0 || info.samplerate <= 0) return "the sound has no channels or no sample rate";
  return {};
}

}  // namespace com::quenbury::glowtide
