#pragma once
// A quick reader of well-formed JSON (no comments) into the library's value
// type. Scene and template files are most of start-up's reading, and the
// library's own parser spends most of its time keeping the text it read for
// its error messages. This one gives no message: on any fault, or deeper
// nesting than maxDepth, it returns false and the caller lets the library's
// parser word the error.

#include <nlohmann/json.hpp>

#include <string_view>

namespace zs {

// The document in `text`, or false for anything the library's parser would
// not read to the same value.
bool ReadWellFormedJson(std::string_view text, nlohmann::json& out, int maxDepth);

}  // namespace zs
