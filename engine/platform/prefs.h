#pragma once
// The preference store: 32-bit integers, 32-bit floats and strings by key,
// kept in a SQLite file with one row per key. Every write goes through to
// the file in its own transaction before it returns, so a crash of the
// program never loses a write that has returned nor leaves a half-written
// value. Reads come from an in-memory copy.
//
// A store file that cannot be opened or is damaged is moved aside (renamed
// with a ".corrupt-<time>" suffix, with its -wal and -shm files) and the
// store starts empty; when not even a fresh file can be made, the store
// keeps its values in memory only. Both are logged as errors; neither stops
// the game.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace zs {

class PrefStore {
 public:
  // A store in memory only, until Open.
  PrefStore();
  explicit PrefStore(const std::string& path);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Opens (or creates) the store file, creating its folder if needed.
  // Returns false when the store had to fall back to memory only.
  bool Open(const std::string& path);
  void Close();
  bool InMemoryOnly() const { return db_ == nullptr; }

  // Keys are case-sensitive. Reading a key that holds another type returns
  // the default and logs an error.
  std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes are already durable when they return; this also folds the
  // write-ahead log into the main file.
  void Save();

 public:
  // The index of each type is its kind number in the file.
  using Value = std::variant<std::int32_t, float, std::string>;
  // The stored value with its type, or nothing when the key is missing.
  const Value* Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }

 private:

  template <class T>
  T Get(std::string_view key, T def) const;
  void Put(std::string_view key, Value value);
  // Returns an empty text on success, else why the file cannot be used;
  // inUse tells that another program holds it (so it is not damaged).
  std::string OpenFile(const std::string& path, bool& inUse);
  bool LoadRows();
  void CloseFile();

  std::map<std::string, Value, std::less<>> values_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
};

}  // namespace zs
