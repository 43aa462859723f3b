#include "engine/core/json_reader.h"

#include "engine/core/bounded_input.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace zs {
namespace {

using nlohmann::json;

class WellFormedReader {
 public:
  WellFormedReader(std::string_view text, int maxDepth)
      : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

  bool Document(json& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return p_ == end_;
  }

 private:
  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool Literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  bool Value(json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return Object(out, depth + 1);
      case '[': return Array(out, depth + 1);
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't': return Literal("true") && (out = true, true);
      case 'f': return Literal("false") && (out = false, true);
      case 'n': return Literal("null") && (out = nullptr, true);
      default: return Number(out);
    }
  }

  bool Object(json& out, int depth) {
    if (depth > maxDepth_) return false;
    ++p_;  // {
    out = json::object();
    auto& members = out.get_ref<json::object_t&>();
    SkipSpace();
    if (p_ != end_ && *p_ == '}') return ++p_, true;
    for (;;) {
      std::string key;
      if (p_ == end_ || *p_ != '"' || !String(key)) return false;
      SkipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      SkipSpace();
      // A repeated key keeps its last value, as the library's parser does.
      if (!Value(members[std::move(key)], depth)) return false;
      if (bool closed = false; !AfterItem('}', closed) || closed) return closed;
    }
  }

  // The items gather in a list kept per depth, so that the array is made in
  // one allocation of its size rather than grown item by item.
  bool Array(json& out, int depth) {
    if (depth > maxDepth_) return false;
    ++p_;  // [
    while (pending_.size() < static_cast<std::size_t>(depth)) pending_.emplace_back();
    std::vector<json>& items = pending_[static_cast<std::size_t>(depth - 1)];
    items.clear();
    SkipSpace();
    if (p_ != end_ && *p_ == ']') return ++p_, out = json::array(), true;
    for (;;) {
      if (!Value(items.emplace_back(), depth)) return false;
      bool closed = false;
      if (!AfterItem(']', closed)) return false;
      if (!closed) continue;
      out = json::array();
      out.get_ref<json::array_t&>().assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
      items.clear();
      return true;
    }
  }

  // Past what follows an item: its container's closing bracket (`closed`) or
  // a comma and the space after it. False for anything else.
  bool AfterItem(char close, bool& closed) {
    SkipSpace();
    if (p_ == end_ || (*p_ != close && *p_ != ',')) return false;
    closed = *p_++ == close;
    SkipSpace();
    return true;
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hex digits after "\u"; -1 when they are not.
  int CodeUnit() {
    if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u') return -1;
    int unit = 0;
    for (int i = 2; i < 6; ++i) {
      int digit = Hex(p_[i]);
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    p_ += 6;
    return unit;
  }

  static void AppendUtf8(std::string& s, std::uint32_t cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool Escape(std::string& s) {
    if (end_ - p_ < 2) return false;
    char c = p_[1];
    const char* plain = nullptr;
    switch (c) {
      case '"': plain = "\""; break;
      case '\\': plain = "\\"; break;
      case '/': plain = "/"; break;
      case 'b': plain = "\b"; break;
      case 'f': plain = "\f"; break;
      case 'n': plain = "\n"; break;
      case 'r': plain = "\r"; break;
      case 't': plain = "\t"; break;
      case 'u': break;
      default: return false;
    }
    if (plain) {
      s += *plain;
      p_ += 2;
      return true;
    }
    int unit = CodeUnit();
    if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;  // a low surrogate must follow a high one
    std::uint32_t cp = static_cast<std::uint32_t>(unit);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      int low = CodeUnit();
      if (low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + static_cast<std::uint32_t>(low - 0xDC00);
    }
    AppendUtf8(s, cp);
    return true;
  }

  // At the opening quote.
  bool String(std::string& s) {
    ++p_;
    for (;;) {
      const char* run = p_;
      bool wide = false;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\') {
        auto byte = static_cast<unsigned char>(*p_);
        if (byte < 0x20) return false;  // control characters must be escaped
        wide |= byte >= 0x80;
        ++p_;
      }
      if (p_ == end_) return false;
      std::string_view piece(run, static_cast<std::size_t>(p_ - run));
      if (wide && !IsValidUtf8(piece)) return false;
      s.append(piece);
      if (*p_ == '"') return ++p_, true;
      if (!Escape(s)) return false;
    }
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  bool Number(json& out) {
    const char* start = p_;
    if (p_ != end_ && *p_ == '-') ++p_;
    if (p_ == end_ || !Digit(*p_)) return false;
    if (*p_ == '0')
      ++p_;
    else
      while (p_ != end_ && Digit(*p_)) ++p_;
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ != end_ && Digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ != end_ && Digit(*p_)) ++p_;
    }
    // Whole numbers are signed when negative, unsigned otherwise; one too
    // large for 64 bits becomes a float, as in the library.
    if (whole && *start == '-') {
      std::int64_t v = 0;
      if (std::from_chars(start, p_, v).ec == std::errc()) return out = v, true;
    } else if (whole) {
      std::uint64_t v = 0;
      if (std::from_chars(start, p_, v).ec == std::errc()) return out = v, true;
    }
    double v = 0;
    // Out of range (overflow, or underflow the library reads as a tiny number): left to the library.
    if (std::from_chars(start, p_, v).ec != std::errc() || !std::isfinite(v)) return false;
    out = v;
    return true;
  }

  const char* p_;
  const char* end_;
  int maxDepth_;
  // By depth, from 1; a deque, so that a deeper array adding its list moves none of the outer ones.
  std::deque<std::vector<json>> pending_;
};

}  // namespace

bool ReadWellFormedJson(std::string_view text, nlohmann::json& out, int maxDepth) {
  json value;
  if (!WellFormedReader(text, maxDepth).Document(value)) return false;
  out = std::move(value);
  return true;
}

}  // namespace zs
