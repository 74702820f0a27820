#pragma once
// Whether a downloaded body is the kind of file it stands for, checked as it
// streams in: a captive portal's HTML page, random bytes or a cut-off file
// answered with 200 must not become a cached picture or sound.
//
// Pictures (PNG or JPEG, what the image decoder reads) are checked by their
// container: a PNG's signature, header chunk and chunk chain up to its end
// chunk with image data in it, a JPEG's markers up to its frame header with a
// size and its scan, ending with the end-of-image marker. Sounds are opened by
// the sound file reader from their first bytes, as a clip load would open
// them. The pixels and samples themselves are not decoded: that would cost
// more than the transfer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace com::quenbury::glowtide {

enum class BodyKind { Any, Picture, Sound };

// The kind a cached file's name stands for: ".png" a picture, ".wav" a sound.
BodyKind BodyKindForPath(std::string_view path);

class BodyCheck {
 public:
  explicit BodyCheck(BodyKind kind = BodyKind::Any) : kind_(kind) {}
  // The next piece of the body.
  void Feed(const std::uint8_t* data, std::size_t size);
  // After the last piece: empty when the body is what it stands for, else why not.
  std::string Verdict() const;

 private:
  enum class Format { Unknown, Png, Jpeg };
  void Sniff();
  void WalkPng(const std::uint8_t* data, std::size_t size, std::uint64_t at);
  void WalkJpeg(const std::uint8_t* data, std::size_t size, std::uint64_t at);
  std::string PictureVerdict() const;
  std::string SoundVerdict() const;

  BodyKind kind_;
  Format format_ = Format::Unknown;
  std::uint64_t total_ = 0;
  std::vector<std::uint8_t> head_;  // the first bytes: the signature, and a sound's header
  // The walk over a picture's chunks or segments.
  std::uint64_t next_ = 0;          // where the next chunk or marker begins
  std::uint8_t header_[9] = {};     // that chunk's or marker's header as it arrives
  std::size_t headerLength_ = 0;
  std::size_t chunks_ = 0;
  bool malformed_ = false;
  bool headerOk_ = false;           // IHDR, or a frame header, with a size
  bool data_ = false;               // IDAT, or the start of a scan
  bool end_ = false;                // IEND seen (PNG)
  std::uint8_t last_[2] = {};       // the body's last two bytes (JPEG's end marker)
};

}  // namespace com::quenbury::glowtide
