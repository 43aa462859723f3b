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
// the game. A store that can be read but not written (a read-only file or
// folder) is loaded into memory and left untouched on disk.
//
// Writes return false when they did not reach the file; from the first such
// write (or an open that could not give a writable file) saveTrouble() says
// why, so that the player can be told that progress is not being saved.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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
  bool SetInt(std::string_view key, std::int32_t value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  bool DeleteKey(std::string_view key);
  bool DeleteAll();
  // Writes are already durable when they return; this also folds the
  // write-ahead log into the main file.
  void Save();

 public:
  // The index of each type is its kind number in the file.
  using Value = std::variant<std::int32_t, float, std::string>;
  struct Write {
    std::string key;
    Value value;
  };
  // Several writes in one transaction: after a crash the file holds all of them or none.
  bool SetMany(const std::vector<Write>& writes);
  // Why writes do not reach the disk; empty while they do (or for a store in memory by choice).
  const std::string& saveTrouble() const { return saveTrouble_; }
  // Every stored value by key.
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  // The stored value with its type, or nothing when the key is missing.
  const Value* Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }

 private:

  template <class T>
  T Get(std::string_view key, T def) const;
  bool Put(std::string_view key, Value value);
  // Binds and runs the upsert; the error, or "".
  std::string Upsert(std::string_view key, const Value& value);
  void Keep(std::string_view key, Value value);
  // Records the first reason writes are lost.
  bool Trouble(std::string why);
  bool OpenReadOnly(const std::string& path);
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
  std::string saveTrouble_;
};

}  // namespace zs
