/*
 * Learns the length, sample rate and channel count of a sound file from its headers, without
 * decoding the sound. FromFile tries the WAV probe and then the Ogg one: a probe returns nullopt
 * when the container is not its own, and a Format with zeros for what it could not find out when
 * it is. Load turns a resource path into a file, goes through FromFile and shares the result in a
 * cache keyed by the path with forward slashes.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/resource_store.h"

namespace engine {
namespace {

struct Format {
  double length = 0;
  int frequency = 0;
  int channels = 0;
};

uint32_t U32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint64_t U64(const unsigned char* p) { return uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32; }

// Returns fewer than count bytes when the file ends early, so callers check the size before they
// index. The stream state is cleared first because a short read leaves the fail bit set, and the
// next seek would then do nothing.
std::vector<unsigned char> ReadRange(std::ifstream& in, std::streamoff from, size_t count) {
  std::vector<unsigned char> buf(count);
  in.clear();
  in.seekg(from);
  in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(count));
  buf.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return buf;
}

// Walks the RIFF chunks for "fmt " and "data"; a damaged header leaves the length unknown.
std::optional<Format> ProbeWav(std::ifstream& in, std::streamoff size) {
  auto head = ReadRange(in, 0, 12);
  if (head.size() < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  Format f;
  uint32_t byte_rate = 0;
  std::streamoff pos = 12;
  while (pos + 8 <= size) {
    auto chunk = ReadRange(in, pos, 8);
    if (chunk.size() < 8) break;
    uint32_t chunk_size = U32(chunk.data() + 4);
    if (std::memcmp(chunk.data(), "fmt ", 4) == 0 && chunk_size >= 16) {
      auto fmt = ReadRange(in, pos + 8, 16);
      if (fmt.size() < 16) break;
      f.channels = U16(fmt.data() + 2);
      f.frequency = static_cast<int>(U32(fmt.data() + 4));
      byte_rate = U32(fmt.data() + 8);
    } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
      uint64_t available = static_cast<uint64_t>(size - pos - 8);
      // The header may claim more data than the file holds, so the bytes present set the limit.
      // With byte_rate 176400 and 352800 bytes left in the file, the length is 2 seconds even if
      // chunk_size says more. The length stays 0 when no usable "fmt " chunk came before.
      uint64_t data = std::min<uint64_t>(chunk_size, available);
      if (byte_rate > 0) f.length = static_cast<double>(data) / byte_rate;
      break;
    }
    // RIFF pads chunks to an even size without counting the pad byte: a chunk_size of 5 moves pos
    // by 8 + 5 + 1 = 14.
    pos += 8 + static_cast<std::streamoff>(chunk_size) + (chunk_size & 1);
  }
  return f;
}

// Reads the codec header of the first page and the granule position of the last one.
std::optional<Format> ProbeOgg(std::ifstream& in, std::streamoff size) {
  auto head = ReadRange(in, 0, 4096);
  if (head.size() < 28 || std::memcmp(head.data(), "OggS", 4) != 0) return std::nullopt;
  size_t segments = head[26];
  // The page header is 27 bytes and a table with one byte per segment, so with one segment the
  // first packet starts at byte 28. The check for 20 more bytes covers the furthest read below,
  // p[12] to p[15].
  size_t packet = 27 + segments;
  if (packet + 20 > head.size()) return std::nullopt;
  const unsigned char* p = head.data() + packet;
  Format f;
  uint64_t pre_skip = 0;
  int granule_rate = 0;
  if (p[0] == 1 && std::memcmp(p + 1, "vorbis", 6) == 0) {
    f.channels = p[11];
    f.frequency = static_cast<int>(U32(p + 12));
    granule_rate = f.frequency;
  } else if (std::memcmp(p, "OpusHead", 8) == 0) {
    f.channels = p[9];
    pre_skip = U16(p + 10);
    // Opus counts granules at 48 kHz whatever the rate of the source material was.
    f.frequency = 48000;
    granule_rate = 48000;
  } else {
    return f;
  }
  std::streamoff tail_from = std::max<std::streamoff>(0, size - 65536);
  auto tail = ReadRange(in, tail_from, static_cast<size_t>(size - tail_from));
  // Searches backwards for the last page in the final 64 KiB. It starts 14 bytes before the end
  // because the granule field takes bytes 6 to 13 of a page header.
  for (size_t i = tail.size() >= 14 ? tail.size() - 14 : 0;; --i) {
    if (tail.size() >= 14 && std::memcmp(tail.data() + i, "OggS", 4) == 0) {
      uint64_t granule = U64(tail.data() + i + 6);
      // All bits set means that no packet ends on the page, so it tells no position. An Opus
      // granule of 96312 with a pre_skip of 312 gives 96000 / 48000 = 2 seconds.
      if (granule != ~uint64_t(0) && granule_rate > 0 && granule > pre_skip)
        f.length = static_cast<double>(granule - pre_skip) / granule_rate;
      break;
    }
    if (i == 0) break;
  }
  return f;
}

std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
  static std::map<std::string, std::shared_ptr<AudioClip>> cache;
  return cache;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::filesystem::path file, double length, int frequency, int channels)
    : name_(std::move(name)), file_(std::move(file)), length_(length), frequency_(frequency), channels_(channels) {}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  auto size = static_cast<std::streamoff>(std::filesystem::file_size(file, ec));
  if (!in || ec) {
    Log::Warning("Cannot read audio file \"" + file.string() + "\"");
    return nullptr;
  }
  std::optional<Format> format = ProbeWav(in, size);
  if (!format) format = ProbeOgg(in, size);
  if (!format) {
    Log::Warning("Audio file \"" + file.string() + "\" is neither WAV nor OGG");
    return nullptr;
  }
  return std::make_shared<AudioClip>(file.stem().string(), file, format->length, format->frequency,
                                     format->channels);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
  std::string key(path);
  std::replace(key.begin(), key.end(), '\\', '/');
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  auto file = Resources::FindAudio(path);
  if (!file) {
    Log::Warning("Audio clip \"" + key + "\" not found in the resources");
    return nullptr;
  }
  auto clip = FromFile(*file);
  // Failures are not cached, so a later Load of the same path searches again and can succeed once
  // the file is there.
  if (clip) Cache()[key] = clip;
  return clip;
}

// Clips still held elsewhere live on; the next Load of their path makes a new object.
void AudioClip::ClearCache() { Cache().clear(); }

}  // namespace engine
