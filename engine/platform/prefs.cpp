/*
 * Keeps typed preferences in a map in memory, backed by an SQLite file. Open loads every valid row
 * into the map, and reads are then served from the map alone; writes go to the file first and then
 * to the map, whether or not the file took them. An open db_ means that there is a file to write
 * to; without one the same methods work in memory. saveTrouble_ holds the first reason why saving
 * failed, and while it is set, writes report false. A damaged file is moved aside and a new one
 * started, while a busy or read-only file stays where it is.
 */
#include "engine/platform/prefs.h"

#include "engine/core/log.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <type_traits>
#include <unistd.h>

namespace zs {
namespace {

namespace fs = std::filesystem;

// Kind names as stored in the file and shown in errors, by variant index.
constexpr const char* kKindNames[] = {"int", "float", "string"};

// These numbers must follow the order of the types in Value and of kKindNames, as value.index()
// picks the name that goes into the file.
template <class T>
constexpr std::size_t kKindOf = std::is_same_v<T, std::int32_t> ? 0 : std::is_same_v<T, float> ? 1 : 2;

std::size_t KindFromName(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kKindNames); ++i)
    if (name == kKindNames[i]) return i;
  // One past the last kind, which matches none of them, so LoadRows ignores the row.
  return std::size(kKindNames);
}

// The view points into SQLite's memory and holds only until the statement is stepped, reset or
// finalized; copy it to keep it.
std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
              : std::string_view();
}

// Runs a statement that yields one text (a pragma). False with the database's message on failure.
bool QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
  int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) out = ColumnText(statement, 0);
  // Finalizing reports the error of a failed step too. No row at all is a success that leaves
  // `out` as it was.
  return sqlite3_finalize(statement) == SQLITE_OK && (rc == SQLITE_ROW || rc == SQLITE_DONE);
}

// SQLITE_STATIC makes no copy, so the text must live until the statement has run.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // An empty view may have no data; SQLite would bind that as NULL.
  sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Runs a prepared write and readies it for the next use. Returns the error, or "".
std::string Step(sqlite3* db, sqlite3_stmt* statement) {
  std::string error;
  // The message is fetched before the reset, while it still belongs to this step.
  if (sqlite3_step(statement) != SQLITE_DONE) error = sqlite3_errmsg(db);
  sqlite3_reset(statement);
  // Drops the pointers to the caller's text, which may be gone by the next use.
  sqlite3_clear_bindings(statement);
  return error;
}

// Holds no colons or spaces, so it can go straight into a file name.
std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm fields{};
  gmtime_r(&now, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &fields);
  return text;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// SQLite's URI form of a path: the characters that end or escape a path are percent-encoded.
std::string FileUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#')
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    else
      uri += c;
  }
  return uri;
}

// The store file and its folder (for the log's side files) can be written.
bool Writable(const std::string& path) {
  // A bare file name has no parent, so the working folder is tested instead.
  fs::path folder = fs::path(path).parent_path();
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0 && ::access(path.c_str(), W_OK) == 0;
}

// Renames the store file and its -wal and -shm companions so that the set
// can still be opened for inspection. Returns the new name, or "" on failure.
std::string MoveAside(const std::string& path) {
  std::string target = path + ".corrupt-" + UtcStamp();
  std::error_code ec;
  // Two moves within one second would share a name; the second gets "-2", the next "-3".
  for (int n = 2; fs::exists(target, ec); ++n) target = path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  // Gives up before the companions are touched, so that the set stays together under its old name.
  if (ec) {
    Log::Errorf("prefs: cannot move store {} aside: {}", path, ec.message());
    return "";
  }
  for (const char* companion : {"-wal", "-shm"}) {
    if (fs::exists(path + companion, ec)) fs::rename(path + companion, target + companion, ec);
    // Only logged: the main file has moved by now, so the new name is still returned.
    if (ec) Log::Errorf("prefs: cannot move {}{} aside: {}", path, companion, ec.message());
  }
  return target;
}

}  // namespace

PrefStore::PrefStore() = default;
PrefStore::PrefStore(const std::string& path) { Open(path); }
PrefStore::~PrefStore() { CloseFile(); }

bool PrefStore::Open(const std::string& path) {
  // Drops the values and the trouble of any store opened before, so nothing of it mixes with the
  // new one.
  Close();
  saveTrouble_.clear();
  // A store that can be read but not written is the player's progress, not damage: never move it aside.
  if (Exists(path) && !Writable(path)) return OpenReadOnly(path);
  bool inUse = false;
  std::string why = OpenFile(path, inUse);
  if (why.empty()) return true;
  // A file locked by another program is not damaged, so it must not be moved away from under it.
  if (!inUse && Exists(path)) {  // with no file there is nothing to set aside (its folder cannot be made)
    std::string moved = MoveAside(path);
    if (!moved.empty()) {
      Log::Errorf("prefs: store {} {}; moved it to {} and starting empty", path, why, moved);
      // The path is free now, so this makes a new file. If that fails too, `why` holds the second
      // reason for the log below.
      why = OpenFile(path, inUse);
      if (why.empty()) return true;
    }
  }
  Log::Errorf("prefs: cannot use store {} ({}); keeping preferences in memory only", path, why);
  // From here on each write reports false, though its value can still be read back until the next
  // Open.
  Trouble("the store " + path + " cannot be used");
  return false;
}

bool PrefStore::OpenReadOnly(const std::string& path) {
  // A read-only folder cannot hold the write-ahead log's side files; the
  // immutable form reads the main file without them (a log left by a crash
  // is then not read, and is left where it is).
  for (std::string uri : {FileUri(path) + "?mode=ro", FileUri(path) + "?immutable=1"}) {
    // SQLite may set db_ even when opening fails, so both ways out of this step call CloseFile.
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
        LoadRows()) {
      // The rows are in memory by now. Closing sets db_ to null, which keeps later writes from
      // trying the file.
      CloseFile();
      Log::Errorf("prefs: store {} is read-only: its {} keys are loaded, but changes will not be saved", path,
                  values_.size());
      Trouble("the store " + path + " is read-only");
      // False although the values are loaded: the result tells whether changes can be saved.
      return false;
    }
    CloseFile();
    // Rows read before a failure must not mix with those of the next try.
    values_.clear();
  }
  Log::Errorf("prefs: cannot read the read-only store {}; keeping preferences in memory only", path);
  Trouble("the store " + path + " cannot be read");
  return false;
}

// Keeps the first cause, since later failures often follow from it. Only Open clears it, so after
// one failed write all later ones report false, even those that reach the file. The constant
// result lets callers fail in one expression.
bool PrefStore::Trouble(std::string why) {
  if (saveTrouble_.empty()) saveTrouble_ = std::move(why);
  return false;
}

std::string PrefStore::OpenFile(const std::string& path, bool& inUse) {
  std::error_code ec;
  fs::path folder = fs::path(path).parent_path();
  // The error is not checked: if the folder is missing, opening the file fails just below.
  if (!folder.empty()) fs::create_directories(folder, ec);

  auto fail = [&](std::string why) {
    // The code and message belong to the connection, so they are read before CloseFile ends it.
    // With no SQLite error, as when the check below finds damage, `why` stays as given and inUse
    // stays false.
    if (int code = db_ ? sqlite3_errcode(db_) : SQLITE_OK; code != SQLITE_OK) {
      inUse = code == SQLITE_BUSY || code == SQLITE_LOCKED;
      why += std::string(": ") + sqlite3_errmsg(db_);
    }
    CloseFile();
    values_.clear();
    return why;
  };

  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return fail("cannot be opened");
  // Waits up to two seconds for another connection's lock before the file counts as busy.
  sqlite3_busy_timeout(db_, 2000);
  std::string mode;
  // SQLite opens files lazily, so a file that is no database is found out here and not by the open
  // above.
  if (!QueryText(db_, "PRAGMA journal_mode=WAL", mode)) return fail("is not a readable database");
  if (mode != "wal") Log::Warningf("prefs: store {} runs in journal mode {} instead of wal", path, mode);
  // synchronous is per connection, so it is set on every open.
  if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("refuses its settings");
  std::string check;
  // Gives "ok" or a text on the damage; only the first row is read, which is enough to decide.
  if (!QueryText(db_, "PRAGMA quick_check", check)) return fail("is corrupt");
  std::replace(check.begin(), check.end(), '\n', ' ');  // keep the log line one line
  if (check != "ok") return fail("is corrupt (" + check + ")");
  // The value column has no type on purpose: SQLite then keeps integers, floats and texts as they
  // were bound, and LoadRows tests for that.
  if (sqlite3_exec(db_,
                   "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)"
                   " WITHOUT ROWID",
                   nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("cannot hold the preference table");
  // Updates the kind along with the value, so a key may change from int to string.
  const char* upsert =
      "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
      " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
  // Preparing also tests the table: one that was there before with other columns fails here,
  // before any write.
  if (sqlite3_prepare_v2(db_, upsert, -1, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs", -1, &eraseAll_, nullptr) != SQLITE_OK)
    return fail("has an unexpected preference table");
  if (!LoadRows()) return fail("cannot be read");
  return "";
}

// Fills the map from the table. A row whose kind and value disagree is logged and skipped; it
// stays in the file, and its key reads as missing until it is written again.
bool PrefStore::LoadRows() {
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &rows, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
    std::string key(ColumnText(rows, 0));
    std::size_t kind = KindFromName(ColumnText(rows, 1));
    // Taken before any value is read, since reading may convert the column and change its type.
    int type = sqlite3_column_type(rows, 2);
    // Read as 64 bits so that the range test works: 2147483648 is rejected instead of wrapping to
    // a negative number.
    sqlite3_int64 whole = sqlite3_column_int64(rows, 2);
    if (kind == kKindOf<std::int32_t> && type == SQLITE_INTEGER && whole >= std::numeric_limits<std::int32_t>::min() &&
        whole <= std::numeric_limits<std::int32_t>::max())
      values_[key] = static_cast<std::int32_t>(whole);
    else if (kind == kKindOf<float> && (type == SQLITE_FLOAT || type == SQLITE_INTEGER))
      values_[key] = static_cast<float>(sqlite3_column_double(rows, 2));
    else if (kind == kKindOf<float> && type == SQLITE_NULL)  // SQLite stores NaN as NULL
      values_[key] = std::numeric_limits<float>::quiet_NaN();
    else if (kind == kKindOf<std::string> && type == SQLITE_TEXT)
      values_[key] = std::string(ColumnText(rows, 2));
    else
      Log::Errorf("prefs: ignoring key \"{}\": its stored value is not a valid {}", key, ColumnText(rows, 1));
  }
  // The loop also ends on an error, so only SQLITE_DONE proves that all rows were seen.
  return sqlite3_finalize(rows) == SQLITE_OK && rc == SQLITE_DONE;
}

// Keeps the values, which OpenReadOnly relies on. Finalizing or closing null does nothing, so a
// second call is harmless.
void PrefStore::CloseFile() {
  for (sqlite3_stmt** statement : {&upsert_, &erase_, &eraseAll_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void PrefStore::Close() {
  CloseFile();
  values_.clear();
}

// Types are matched exactly, with no conversion: an int 3 read as a float logs an error and gives
// `def`. A missing key gives `def` silently.
template <class T>
T PrefStore::Get(std::string_view key, T def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  Log::Errorf("prefs: key \"{}\" holds a {} but was read as a {}", key, kKindNames[it->second.index()],
              kKindNames[kKindOf<T>]);
  return def;
}

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t def) const { return Get(key, def); }
float PrefStore::GetFloat(std::string_view key, float def) const { return Get(key, def); }
std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
  return Get(key, std::string(def));
}

bool PrefStore::SetInt(std::string_view key, std::int32_t value) { return Put(key, value); }
bool PrefStore::SetFloat(std::string_view key, float value) { return Put(key, value); }
bool PrefStore::SetString(std::string_view key, std::string_view value) { return Put(key, std::string(value)); }

bool PrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// Exactly one of the three value bindings applies. A float widens to double without loss, so
// LoadRows narrows it back to the same number. Needs an open file, as upsert_ is null without one.
std::string PrefStore::Upsert(std::string_view key, const Value& value) {
  BindText(upsert_, 1, key);
  BindText(upsert_, 2, kKindNames[value.index()]);
  if (const auto* whole = std::get_if<std::int32_t>(&value)) sqlite3_bind_int(upsert_, 3, *whole);
  if (const auto* real = std::get_if<float>(&value)) sqlite3_bind_double(upsert_, 3, *real);
  if (const auto* text = std::get_if<std::string>(&value)) BindText(upsert_, 3, *text);
  return Step(db_, upsert_);
}

// The value is visible to later reads even when the file refused it.
void PrefStore::Keep(std::string_view key, Value value) {
  // Looks the key up first, so that a new key string is made only for a new entry.
  if (auto it = values_.find(key); it != values_.end())
    it->second = std::move(value);
  else
    values_.emplace(std::string(key), std::move(value));
}

bool PrefStore::Put(std::string_view key, Value value) {
  // Starts out false if an earlier write failed, even when this one succeeds.
  bool durable = saveTrouble_.empty();
  if (db_) {
    if (std::string error = Upsert(key, value); !error.empty()) {
      Log::Errorf("prefs: cannot write key \"{}\": {}", key, error);
      durable = Trouble("cannot write to the store: " + error);
    }
  }
  // Comes last, since it moves the value that Upsert still needs.
  Keep(key, std::move(value));
  return durable;
}

// Writes all entries in one transaction. The first error stops the rest and rolls back the file,
// yet the map takes every value, so memory may be ahead of the file until the program ends. If a
// key occurs twice, the later entry wins.
bool PrefStore::SetMany(const std::vector<Write>& writes) {
  bool durable = saveTrouble_.empty();
  if (db_) {
    std::string error;
    // IMMEDIATE takes the write lock at once, so a busy file shows here and not halfway through
    // the entries.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) error = sqlite3_errmsg(db_);
    for (const Write& w : writes)
      if (error.empty()) error = Upsert(w.key, w.value);
    if (error.empty() && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      error = sqlite3_errmsg(db_);
    if (!error.empty()) {
      // Autocommit is off only while a transaction is open. A failed BEGIN opened none, and some
      // errors make SQLite roll back by itself; a ROLLBACK would then fail.
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      Log::Errorf("prefs: cannot write {} keys together: {}", writes.size(), error);
      durable = Trouble("cannot write to the store: " + error);
    }
  }
  for (const Write& w : writes) Keep(w.key, w.value);
  return durable;
}

// Deleting a missing key is no error: the statement simply matches no row.
bool PrefStore::DeleteKey(std::string_view key) {
  bool durable = saveTrouble_.empty();
  if (db_) {
    BindText(erase_, 1, key);
    if (std::string error = Step(db_, erase_); !error.empty()) {
      Log::Errorf("prefs: cannot delete key \"{}\": {}", key, error);
      durable = Trouble("cannot write to the store: " + error);
    }
  }
  // The key goes from memory even if the file kept it, in which case it returns with the next
  // load.
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
  return durable;
}

bool PrefStore::DeleteAll() {
  bool durable = saveTrouble_.empty();
  if (db_)
    if (std::string error = Step(db_, eraseAll_); !error.empty()) {
      Log::Errorf("prefs: cannot delete all keys: {}", error);
      durable = Trouble("cannot write to the store: " + error);
    }
  // Emptied whatever the file did, as with single deletions.
  values_.clear();
  return durable;
}

// Moves committed changes from the write-ahead log into the main file, without waiting for other
// connections. The values were committed by the writes themselves, so a failure here is only
// logged and does not set saveTrouble_.
void PrefStore::Save() {
  if (db_ && sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK)
    Log::Errorf("prefs: cannot write the store out: {}", sqlite3_errmsg(db_));
}


}  // namespace zs
