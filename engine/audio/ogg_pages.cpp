#include "engine/audio/ogg_pages.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>
#include <vector>

namespace zs {
namespace {

constexpr std::size_t kPageHeader = 27;    // before the segment table
constexpr std::size_t kLongestPage = 65307;  // 27 + 255 segments of 255 bytes

std::uint32_t LittleEndian(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The page checksum: CRC-32 with polynomial 0x04c11db7, unreflected, over the page with its checksum field zeroed.
std::uint32_t PageChecksum(const unsigned char* page, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int bit = 0; bit < 8; ++bit) r = r & 0x80000000u ? r << 1 ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    unsigned char byte = i >= 22 && i < 26 ? 0 : page[i];
    crc = crc << 8 ^ table[(crc >> 24 ^ byte) & 0xff];
  }
  return crc;
}

// The length of the page at `p` when a whole page starts there, else 0.
std::size_t PageAt(const unsigned char* p, std::size_t available) {
  if (available < kPageHeader || std::string_view(reinterpret_cast<const char*>(p), 4) != "OggS" || p[4] != 0) return 0;
  std::size_t segments = p[26];
  if (available < kPageHeader + segments) return 0;
  std::size_t size = kPageHeader + segments;
  for (std::size_t i = 0; i < segments; ++i) size += p[kPageHeader + i];
  return size <= available ? size : 0;
}

std::vector<unsigned char> ReadAt(std::ifstream& in, std::uint64_t offset, std::size_t bytes) {
  std::vector<unsigned char> data(bytes);
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(bytes));
  data.resize(in ? bytes : 0);
  return data;
}

}  // namespace

std::optional<OggVorbisFormat> ReadOggVorbisFormat(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const auto fileSize = static_cast<std::uint64_t>(in.tellg());

  // The first page holds the identification header alone: 1 "vorbis", version 0, channels, rate.
  std::vector<unsigned char> first = ReadAt(in, 0, static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kLongestPage)));
  std::size_t firstSize = PageAt(first.data(), first.size());
  if (firstSize == 0 || !(first[5] & 0x02) || first[26] == 0) return std::nullopt;  // not a stream's first page
  const unsigned char* id = first.data() + kPageHeader + first[26];
  if (first[kPageHeader] < 16 || std::string_view(reinterpret_cast<const char*>(id), 7) != "\x01vorbis" ||
      LittleEndian(id + 7, 4) != 0 || PageChecksum(first.data(), firstSize) != LittleEndian(first.data() + 22, 4))
    return std::nullopt;
  const std::uint32_t serial = LittleEndian(first.data() + 14, 4);
  OggVorbisFormat format;
  format.channels = id[11];
  format.frequency = static_cast<int>(LittleEndian(id + 12, 4));
  if (format.channels == 0 || format.frequency <= 0) return std::nullopt;

  // The last page of the stream lies within the file's last longest page.
  const std::uint64_t tailStart = fileSize > kLongestPage ? fileSize - kLongestPage : 0;
  std::vector<unsigned char> tail = ReadAt(in, tailStart, static_cast<std::size_t>(fileSize - tailStart));
  for (std::size_t at = tail.size() >= kPageHeader ? tail.size() - kPageHeader + 1 : 0; at-- > 0;) {
    std::size_t size = PageAt(tail.data() + at, tail.size() - at);
    if (size == 0 || LittleEndian(tail.data() + at + 14, 4) != serial ||
        PageChecksum(tail.data() + at, size) != LittleEndian(tail.data() + at + 22, 4))
      continue;
    std::uint64_t granule = LittleEndian(tail.data() + at + 6, 4) | std::uint64_t{LittleEndian(tail.data() + at + 10, 4)} << 32;
    if (granule == ~std::uint64_t{0}) continue;  // no packet ends on this page
    if (granule > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    format.frames = static_cast<std::int64_t>(granule);
    return format;
  }
  return std::nullopt;
}

}  // namespace zs
