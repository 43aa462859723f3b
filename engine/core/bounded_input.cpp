/*
 * Turns a path into bounded text and text into a JSON document, with JSON faults reported through
 * the error string instead of thrown. ParseJsonText tries the quick reader first, then falls back
 * to a depth scan and the library's parser, whose messages are reworded before they reach the
 * caller. The scan skips strings through ClosingQuote, and the quick reader in turn calls
 * IsValidUtf8 from here, so the two sources depend on each other. Nothing is kept between calls.
 */
#include "engine/core/bounded_input.h"

#include "engine/core/json_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zs {
namespace {

std::string Cause(const std::filesystem::path& path, std::string_view cause) {
  return fmt::format("cannot read {}: {}", path.string(), cause);
}

// True when no array or object nests deeper than maxDepth. Brackets inside
// strings and comments do not count.
bool NestingWithin(std::string_view text, int maxDepth, bool comments) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      // Lands on the closing quote itself; the loop's own increment then steps past it.
      i = ClosingQuote(text, i);
    } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      std::size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// The parser's message without its tag and without the text it last read.
std::string Describe(const nlohmann::json::exception& e) {
  std::string what = e.what();
  if (what.starts_with('[')) what.erase(0, what.find("] ") == std::string::npos ? 0 : what.find("] ") + 2);
  if (auto read = what.find("; last read: "); read != std::string::npos) {
    // Drops the quoted token but keeps the expectation: "...; last read: '1 x'; expected end of
    // input" becomes "...; expected end of input".
    auto expected = what.find("; expected ", read);
    what.erase(read, expected == std::string::npos ? std::string::npos : expected - read);
  }
  if (what.starts_with("parse error at ")) what.erase(0, std::strlen("parse error at "));
  if (e.id == 406) return "a number out of range";  // its message quotes the number
  return what;
}

}  // namespace

bool ReadBoundedFile(const std::filesystem::path& path, std::string& out, std::string& error, std::size_t maxBytes) {
  out.clear();
  // O_NONBLOCK: opening a named pipe must not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return error = Cause(path, std::strerror(errno)), false;
  struct stat info {};
  bool ok = false;
  // Asks the open descriptor, not the path, so type and size belong to the very file read below,
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0) {
    error = Cause(path, std::strerror(errno));
  } else if (!S_ISREG(info.st_mode)) {
    error = Cause(path, "not a regular file");
  } else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    error = Cause(path, fmt::format("larger than {} bytes", maxBytes));
  } else {
    ok = true;
    // Read straight into the text, sized by the file: one allocation, no copy.
    // One byte more than the file, to notice one that grew while being read.
    std::size_t capacity = static_cast<std::size_t>(info.st_size) + 1;
    out.resize(capacity);
    std::size_t size = 0;
    for (;;) {
      if (size == capacity) {
        // Here size is at most maxBytes, so the new capacity leaves room for another read. With a
        // limit of 100 and a reported size of 40, capacity goes 41, 82, 101; the last byte exists
        // only to detect an excess.
        capacity = std::min(capacity * 2, maxBytes + 1);
        out.resize(capacity);
      }
      ssize_t n = ::read(fd, out.data() + size, capacity - size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = Cause(path, std::strerror(errno));
        ok = false;
      }
      if (n <= 0) break;
      size += static_cast<std::size_t>(n);
      if (size > maxBytes) {  // the file grew while being read
        error = Cause(path, fmt::format("larger than {} bytes", maxBytes));
        ok = false;
        break;
      }
    }
    out.resize(size);
  }
  ::close(fd);
  // A failure midway must not hand the caller partial text.
  if (!ok) out.clear();
  return ok;
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, JsonReadOptions options) {
  // Most input is well formed: the quick reader takes it, and the library words the faults.
  if (!options.comments && ReadWellFormedJson(text, out, options.maxDepth)) return true;
  // The quick reader gives no reason for refusing, and it also refuses valid numbers that
  // underflow. The depth is therefore checked separately, before the library's parser, which is
  // given no limit.
  if (!NestingWithin(text, options.maxDepth, options.comments)) {
    error = fmt::format("nested deeper than {} levels", options.maxDepth);
    return false;
  }
  try {
    // Assigned only once parsing succeeds, so a failure leaves out as it was.
    out = nlohmann::json::parse(text, nullptr, true, options.comments);
    return true;
  } catch (const nlohmann::json::exception& e) {
    error = Describe(e);
    return false;
  }
}

std::size_t ClosingQuote(std::string_view text, std::size_t quote) {
  std::size_t i = quote + 1;
  for (; i < text.size() && text[i] != '"'; ++i)
    if (text[i] == '\\') ++i;
  // A backslash as the last character carries i to size + 1, hence the min.
  return std::min(i, text.size());
}

bool IsInt32(const nlohmann::json& value) {
  // Unsigned values come first because they also count as integers: read as signed, 2^64 - 1 would
  // turn into -1 and pass.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= INT32_MAX;
  if (!value.is_number_integer()) return false;
  auto whole = value.get<std::int64_t>();
  return whole >= INT32_MIN && whole <= INT32_MAX;
}

bool IsFloat32(const nlohmann::json& value) {
  return value.is_number() && std::fabs(value.get<double>()) <= std::numeric_limits<float>::max();
}

bool IsValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned lowest;
    if (c >= 0xC2 && c <= 0xDF) length = 2, lowest = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) length = 3, lowest = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) length = 4, lowest = 0x10000;
    else return false;
    if (i + length > n) return false;
    // Keeps the lead byte's payload bits: masks 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4. E2 82
    // AC gives 0x2, then 0x82, then 0x20AC.
    unsigned code = c & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (s[i + k] & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 decodes to 0, below 0x800), surrogates, and codes past the
    // Unicode range, which a lead byte of F4 can still reach.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace zs
