#pragma once
// Bounds on what comes from outside (files, the console, downloads), so that
// no input can exhaust the memory or the stack: a file is read only when it is
// a regular file under a size limit, JSON only up to a nesting depth (printing
// and copying a document recurse once per level), text only as valid UTF-8.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zs {

// Large enough for every shipped scene (the largest is a quarter of a megabyte) many times over.
inline constexpr std::size_t kMaxInputFileBytes = 64u << 20;
// The shipped files nest at most 17 deep.
inline constexpr int kMaxJsonDepth = 128;

// The whole of a regular file of at most maxBytes; false with an error naming the path and the cause.
bool ReadBoundedFile(const std::filesystem::path& path, std::string& out, std::string& error,
                     std::size_t maxBytes = kMaxInputFileBytes);

struct JsonReadOptions {
  bool comments = false;  // allow // and /* */ comments
  int maxDepth = kMaxJsonDepth;
};

// Parses one JSON document. False with an error that gives the line, the column
// and the fault, but never quotes the text (it may hold a secret).
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, JsonReadOptions options = {});

// The index of the quote that closes the JSON string opening at `quote` (text.size() when none does).
std::size_t ClosingQuote(std::string_view text, std::size_t quote);

bool IsValidUtf8(std::string_view text);

// A JSON whole number that fits a 32-bit signed integer.
bool IsInt32(const nlohmann::json& value);
// A JSON number within the range of a 32-bit float.
bool IsFloat32(const nlohmann::json& value);

}  // namespace zs
