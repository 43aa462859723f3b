#include "engine/automation/console_args.h"

#include "engine/core/bounded_input.h"

#include <algorithm>
#include <cmath>

namespace zs {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Where the JSON value that starts `text` ends: after its closing quote or
// bracket, or at the first space for a bare word. Strings are skipped whole,
// so a bracket inside one does not count. One pass: `call` with thousands of
// arguments stays linear.
std::size_t ValueEnd(std::string_view text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      i = ClosingQuote(text, i);
      if (depth == 0) return std::min(i + 1, text.size());
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      if (--depth <= 0) return i + 1;
    } else if (depth == 0 && IsSpace(c)) {
      return i;
    }
  }
  return text.size();
}

}  // namespace

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  bool quoted = false;
  std::size_t i = 0;
  for (; i < rest.size(); ++i) {
    if (rest[i] == '\\' && quoted) {
      ++i;  // the escaped character; a backslash at the very end escapes nothing
      continue;
    }
    if (rest[i] == '"') quoted = !quoted;
    if (IsSpace(rest[i]) && !quoted) break;
  }
  i = std::min(i, rest.size());
  std::string_view word = rest.substr(0, i);
  rest = Trim(rest.substr(i));
  return word;
}

bool ParseJsonArg(std::string_view text, Json& out, std::string& error) {
  return ParseJsonText(Trim(text), out, error);
}

bool ParseNumberArg(std::string_view word, double& out) {
  Json j;
  std::string error;
  if (!ParseJsonArg(word, j, error) || !j.is_number()) return false;
  out = j.get<double>();
  return std::isfinite(out);
}

bool ParseCountArg(std::string_view word, long long max, long long& out) {
  double n;
  if (!ParseNumberArg(word, n) || n < 0 || n > static_cast<double>(max) || std::trunc(n) != n) return false;
  out = static_cast<long long>(n);
  return true;
}

bool ParseTextArg(std::string_view word, std::string& out) {
  if (word.empty() || word.front() != '"') {
    out = std::string(word);
    return true;
  }
  Json j;
  std::string error;
  if (!ParseJsonArg(word, j, error) || !j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

bool ParseCallArgs(std::string_view rest, std::vector<Json>& out, std::string& error) {
  rest = Trim(rest);
  while (!rest.empty()) {
    std::size_t end = ValueEnd(rest);
    Json j;
    if (!ParseJsonArg(rest.substr(0, end), j, error)) {
      error = "cannot read the argument " + std::string(rest.substr(0, end)) + ": " + error;
      return false;
    }
    out.push_back(std::move(j));
    rest = Trim(rest.substr(end));
  }
  return true;
}

std::string DumpJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace zs
