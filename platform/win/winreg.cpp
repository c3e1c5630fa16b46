#include "win/winreg.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win/codepage.h"
#include "win/winhandle.h"

namespace winreg_detail {

using Bytes = std::string;

const char* const kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

class Db {
 public:
  ~Db() {
    // A connection inherited through fork() belongs to the parent: never touched here.
    if (conn && pid == ::getpid()) sqlite3_close_v2(conn);
  }
  sqlite3* conn = nullptr;
  std::recursive_mutex mutex;
  int root = 0;
  std::string path;
  pid_t pid = ::getpid();
};

struct DbCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Db>> byPath;
  std::vector<std::shared_ptr<Db>> inherited;  // connections of the parent after fork()
};

DbCache& Cache() {
  static DbCache* c = new DbCache;
  return *c;
}

void MakeDirs(const std::string& dir) {
  std::string cur;
  size_t i = 0;
  while (i <= dir.size()) {
    size_t j = dir.find('/', i);
    if (j == std::string::npos) j = dir.size();
    cur = dir.substr(0, j);
    if (!cur.empty()) ::mkdir(cur.c_str(), 0700);
    i = j + 1;
  }
}

LONG OpenDbAt(const std::string& dir, int root, std::shared_ptr<Db>* out) {
  std::string path = dir + "/" + kRootNames[root] + ".db";
  auto& c = Cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = c.byPath.find(path);
  if (it != c.byPath.end() && it->second->pid == ::getpid()) {
    *out = it->second;
    return ERROR_SUCCESS;
  }
  if (it != c.byPath.end()) {
    // After fork() the child opens connections of its own; the inherited one is left alone.
    c.inherited.push_back(it->second);
    c.byPath.erase(it);
  }
  MakeDirs(dir);
  auto db = std::make_shared<Db>();
  db->root = root;
  db->path = dir;
  if (sqlite3_open_v2(path.c_str(), &db->conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    return ERROR_CANTOPEN;
  }
  ::chmod(path.c_str(), 0600);
  sqlite3_busy_timeout(db->conn, 10000);
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name BLOB NOT NULL,"
      " lname BLOB NOT NULL, mtime INTEGER NOT NULL DEFAULT 0, UNIQUE(parent, lname));"
      "CREATE TABLE IF NOT EXISTS vals(id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name BLOB NOT NULL,"
      " lname BLOB NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, lname));"
      "INSERT OR IGNORE INTO keys(id, parent, name, lname) VALUES(1, 0, x'', x'');";
  int rc = sqlite3_exec(db->conn, setup, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT ? ERROR_REGISTRY_CORRUPT : ERROR_CANTOPEN;
  c.byPath[path] = db;
  *out = db;
  return ERROR_SUCCESS;
}

LONG OpenDb(int root, std::shared_ptr<Db>* out) { return OpenDbAt(brask::RegistryFolder(), root, out); }

LONG SqlError(int rc) {
  if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) return ERROR_REGISTRY_CORRUPT;
  if (rc == SQLITE_FULL) return ERROR_DISK_FULL;
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return ERROR_BUSY;
  return ERROR_REGISTRY_IO_FAILED;
}

// A prepared statement with parameters bound by position; names are always data.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt& Int(int i, int64_t v) {
    if (s_) sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  Stmt& Blob(int i, const Bytes& v) {
    if (s_) sqlite3_bind_blob(s_, i, v.data(), (int)v.size(), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() {
    if (!s_) return rc_;
    rc_ = sqlite3_step(s_);
    return rc_;
  }
  int64_t ColInt(int c) { return sqlite3_column_int64(s_, c); }
  Bytes ColBlob(int c) {
    const void* p = sqlite3_column_blob(s_, c);
    int n = sqlite3_column_bytes(s_, c);
    return p ? Bytes(static_cast<const char*>(p), (size_t)n) : Bytes();
  }
  int rc() const { return rc_; }

 private:
  sqlite3_stmt* s_ = nullptr;
  int rc_ = SQLITE_OK;
};

class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {
    rc_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  }
  ~Transaction() {
    if (rc_ == SQLITE_OK && !done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  int Begun() const { return rc_; }
  int Commit() {
    done_ = true;
    int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
  }

 private:
  sqlite3* db_;
  int rc_;
  bool done_ = false;
};

class KeyObject : public brask::KernelObject {
 public:
  std::shared_ptr<Db> db;
  int64_t id = 0;
  REGSAM access = 0;
};

struct Key {
  std::shared_ptr<Db> db;
  int64_t id = 0;
  REGSAM access = 0;
};

int PredefinedIndex(HKEY h) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if ((v >> 32) == 0xFFFFFFFFu) v &= 0xFFFFFFFFu;  // sign-extended form
  if (v >= 0x80000000u && v <= 0x80000003u) return (int)(v - 0x80000000u);
  return -1;
}

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Upper-cases ASCII letters, leaving double-byte characters whole.
Bytes Fold(const Bytes& s) {
  Bytes r = s;
  for (size_t i = 0; i < r.size(); ++i) {
    unsigned char c = (unsigned char)r[i];
    if (IsLead(c) && i + 1 < r.size()) {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') r[i] = (char)(c - 32);
  }
  return r;
}

// Splits a key path at single-byte "\"; empty parts are skipped.
std::vector<Bytes> SplitPath(const char* path) {
  std::vector<Bytes> parts;
  if (!path) return parts;
  Bytes cur;
  for (const char* p = path; *p; ++p) {
    unsigned char c = (unsigned char)*p;
    if (IsLead(c) && p[1]) {
      cur += *p;
      cur += *++p;
      continue;
    }
    if (c == '\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

int64_t NowFileTime() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ((int64_t)ts.tv_sec + 11644473600LL) * 10000000LL + ts.tv_nsec / 100;
}

bool KeyExists(Db& db, int64_t id) {
  Stmt s(db.conn, "SELECT 1 FROM keys WHERE id=?");
  s.Int(1, id);
  return s.Step() == SQLITE_ROW;
}

LONG Resolve(HKEY h, Key* out) {
  int root = PredefinedIndex(h);
  if (root >= 0) {
    LONG e = OpenDb(root, &out->db);
    if (e != ERROR_SUCCESS) return e;
    out->id = 1;
    out->access = KEY_ALL_ACCESS;
    return ERROR_SUCCESS;
  }
  auto k = brask::LookupHandleAs<KeyObject>(h);
  if (!k) return ERROR_INVALID_HANDLE;
  if (k->db->pid != ::getpid()) {
    // A key opened before fork(): the same key through this process's connection.
    std::shared_ptr<Db> own;
    LONG e = OpenDbAt(k->db->path, k->db->root, &own);
    if (e != ERROR_SUCCESS) return e;
    k->db = own;
  }
  out->db = k->db;
  out->id = k->id;
  out->access = k->access;
  std::lock_guard<std::recursive_mutex> lock(k->db->mutex);
  if (!KeyExists(*k->db, k->id)) return ERROR_KEY_DELETED;
  return ERROR_SUCCESS;
}

bool Allowed(const Key& k, REGSAM need) { return (k.access & need) == need; }

// Finds (and with create, makes) the key below start. *created tells whether any part was made.
LONG Walk(Db& db, int64_t start, const std::vector<Bytes>& parts, bool create, int64_t* id, bool* created) {
  int64_t cur = start;
  if (created) *created = false;
  for (const Bytes& part : parts) {
    if (part.size() > 255) return ERROR_INVALID_PARAMETER;
    Stmt q(db.conn, "SELECT id FROM keys WHERE parent=? AND lname=?");
    q.Int(1, cur).Blob(2, Fold(part));
    int rc = q.Step();
    if (rc == SQLITE_ROW) {
      cur = q.ColInt(0);
      continue;
    }
    if (rc != SQLITE_DONE) return SqlError(rc);
    if (!create) return ERROR_FILE_NOT_FOUND;
    Stmt ins(db.conn, "INSERT INTO keys(parent, name, lname, mtime) VALUES(?, ?, ?, ?)");
    ins.Int(1, cur).Blob(2, part).Blob(3, Fold(part)).Int(4, NowFileTime());
    rc = ins.Step();
    if (rc != SQLITE_DONE) return SqlError(rc);
    cur = sqlite3_last_insert_rowid(db.conn);
    if (created) *created = true;
  }
  *id = cur;
  return ERROR_SUCCESS;
}

HKEY NewHandle(const std::shared_ptr<Db>& db, int64_t id, REGSAM access) {
  auto k = std::make_shared<KeyObject>();
  k->db = db;
  k->id = id;
  k->access = (access & MAXIMUM_ALLOWED) ? KEY_ALL_ACCESS : access;
  return reinterpret_cast<HKEY>(brask::RegisterHandle(k));
}

Bytes ValueName(LPCSTR name) { return name ? Bytes(name) : Bytes(); }

LONG GetValue(Db& db, int64_t key, const Bytes& name, DWORD* type, Bytes* data) {
  Stmt q(db.conn, "SELECT type, data FROM vals WHERE key=? AND lname=?");
  q.Int(1, key).Blob(2, Fold(name));
  int rc = q.Step();
  if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (rc != SQLITE_ROW) return SqlError(rc);
  *type = (DWORD)q.ColInt(0);
  *data = q.ColBlob(1);
  return ERROR_SUCCESS;
}

Bytes TerminateStrings(DWORD type, Bytes data) {
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    if (data.empty() || data.back() != '\0') data.push_back('\0');
  } else if (type == REG_MULTI_SZ) {
    if (data.empty() || data.back() != '\0') data.push_back('\0');
    if (data.size() < 2 || data[data.size() - 2] != '\0') data.push_back('\0');
  }
  return data;
}

LONG PutValue(Db& db, int64_t key, const Bytes& name, DWORD type, const Bytes& data) {
  if (name.size() > 16383) return ERROR_INVALID_PARAMETER;
  Stmt up(db.conn,
          "INSERT INTO vals(key, name, lname, type, data) VALUES(?, ?, ?, ?, ?)"
          " ON CONFLICT(key, lname) DO UPDATE SET type=excluded.type, data=excluded.data");
  up.Int(1, key).Blob(2, name).Blob(3, Fold(name)).Int(4, type).Blob(5, data);
  int rc = up.Step();
  if (rc != SQLITE_DONE) return SqlError(rc);
  Stmt t(db.conn, "UPDATE keys SET mtime=? WHERE id=?");
  t.Int(1, NowFileTime()).Int(2, key);
  t.Step();
  return ERROR_SUCCESS;
}

// Deletes the key, its values and everything below it.
LONG DeleteTree(Db& db, int64_t id, bool keepSelf) {
  const char* sqlVals =
      "WITH RECURSIVE t(id) AS (SELECT ? UNION ALL SELECT k.id FROM keys k JOIN t ON k.parent=t.id)"
      " DELETE FROM vals WHERE key IN t";
  const char* sqlKeys =
      "WITH RECURSIVE t(id) AS (SELECT ? UNION ALL SELECT k.id FROM keys k JOIN t ON k.parent=t.id)"
      " DELETE FROM keys WHERE id IN t AND id<>? AND id<>1";
  Stmt v(db.conn, sqlVals);
  v.Int(1, id);
  int rc = v.Step();
  if (rc != SQLITE_DONE) return SqlError(rc);
  Stmt k(db.conn, sqlKeys);
  k.Int(1, id).Int(2, keepSelf ? id : -1);
  rc = k.Step();
  if (rc != SQLITE_DONE) return SqlError(rc);
  return ERROR_SUCCESS;
}

// Copies a C string result into a caller buffer of *cch characters (with NUL).
LONG CopyName(const Bytes& name, LPSTR buf, LPDWORD cch) {
  if (!cch || !buf) return ERROR_INVALID_PARAMETER;
  if (name.size() + 1 > *cch) return ERROR_MORE_DATA;
  std::memcpy(buf, name.data(), name.size());
  buf[name.size()] = '\0';
  *cch = (DWORD)name.size();
  return ERROR_SUCCESS;
}

LONG CopyData(DWORD type, const Bytes& data, LPDWORD typeOut, LPBYTE buf, LPDWORD cb) {
  if (typeOut) *typeOut = type;
  if (buf && !cb) return ERROR_INVALID_PARAMETER;
  if (!cb) return ERROR_SUCCESS;
  if (!buf) {
    *cb = (DWORD)data.size();
    return ERROR_SUCCESS;
  }
  if (*cb < data.size()) {
    *cb = (DWORD)data.size();
    return ERROR_MORE_DATA;
  }
  std::memcpy(buf, data.data(), data.size());
  *cb = (DWORD)data.size();
  return ERROR_SUCCESS;
}

struct TreeValue {
  Bytes name;
  DWORD type;
  Bytes data;
};
struct TreeNode {
  Bytes name;
  std::vector<TreeValue> values;
  std::vector<TreeNode> children;
};

LONG ReadTree(Db& db, int64_t id, TreeNode* node) {
  {
    Stmt q(db.conn, "SELECT name, type, data FROM vals WHERE key=? ORDER BY id");
    q.Int(1, id);
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) node->values.push_back({q.ColBlob(0), (DWORD)q.ColInt(1), q.ColBlob(2)});
    if (rc != SQLITE_DONE) return SqlError(rc);
  }
  std::vector<std::pair<int64_t, Bytes>> kids;
  {
    Stmt q(db.conn, "SELECT id, name FROM keys WHERE parent=? ORDER BY lname");
    q.Int(1, id);
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) kids.emplace_back(q.ColInt(0), q.ColBlob(1));
    if (rc != SQLITE_DONE) return SqlError(rc);
  }
  for (auto& [kid, name] : kids) {
    node->children.emplace_back();
    node->children.back().name = name;
    LONG e = ReadTree(db, kid, &node->children.back());
    if (e != ERROR_SUCCESS) return e;
  }
  return ERROR_SUCCESS;
}

LONG WriteTree(Db& db, int64_t id, const TreeNode& node) {
  for (const auto& v : node.values) {
    LONG e = PutValue(db, id, v.name, v.type, v.data);
    if (e != ERROR_SUCCESS) return e;
  }
  for (const auto& c : node.children) {
    int64_t cid;
    LONG e = Walk(db, id, {c.name}, true, &cid, nullptr);
    if (e == ERROR_SUCCESS) e = WriteTree(db, cid, c);
    if (e != ERROR_SUCCESS) return e;
  }
  return ERROR_SUCCESS;
}

}  // namespace winreg_detail

namespace brask {

std::string RegistryFolder() {
  const char* dir = ::getenv("BRASK_REGISTRY_DIR");
  if (dir && *dir) return dir;
  const char* xdg = ::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/Brask";
  const char* home = ::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.config/Brask";
}

LSTATUS RegKeyFullName(HKEY hKey, std::string* fullName) {
  using namespace winreg_detail;
  if (!fullName) return ERROR_INVALID_PARAMETER;
  Key k;
  LONG e = Resolve(hKey, &k);
  if (e != ERROR_SUCCESS) return e;
  std::lock_guard<std::recursive_mutex> lock(k.db->mutex);
  std::vector<Bytes> names;
  for (int64_t id = k.id; id != 1;) {
    Stmt q(k.db->conn, "SELECT parent, name FROM keys WHERE id=?");
    q.Int(1, id);
    int rc = q.Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? ERROR_KEY_DELETED : SqlError(rc);
    names.push_back(q.ColBlob(1));
    id = q.ColInt(0);
  }
  *fullName = kRootNames[k.db->root];
  for (auto it = names.rbegin(); it != names.rend(); ++it) *fullName += "\\" + *it;
  return ERROR_SUCCESS;
}

}  // namespace brask

using winreg_detail::Key;

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR sub, DWORD, REGSAM sam, PHKEY out) {
  using namespace winreg_detail;
  if (!out) return ERROR_INVALID_PARAMETER;
  *out = nullptr;
  Key k;
  LONG e = Resolve(hKey, &k);
  if (e != ERROR_SUCCESS) return e;
  std::lock_guard<std::recursive_mutex> lock(k.db->mutex);
  int64_t id;
  e = Walk(*k.db, k.id, SplitPath(sub), false, &id, nullptr);
  if (e != ERROR_SUCCESS) return e;
  *out = NewHandle(k.db, id, sam);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR sub, DWORD, LPSTR, DWORD, REGSAM sam, LPSECURITY_ATTRIBUTES, PHKEY out,
                        LPDWORD disposition) {
  using namespace winreg_detail;
  if (!out) return ERROR_INVALID_PARAMETER;
  *out = nullptr;
  Key k;
  LONG e = Resolve(hKey, &k);
  if (e != ERROR_SUCCESS) return e;
  std::lock_guard<std::recursive_mutex> lock(k.db->mutex);
  auto parts = SplitPath(sub);
  int64_t id;
  if (Walk(*k.db, k.id, parts, false, &id, nullptr) == ERROR_SUCCESS) {
    if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
    *out = NewHandle(k.db, id, sam);
    return ERROR_SUCCESS;
  }
  if (!Allowed(k, KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
  Transaction t(k.db->conn);
  if (t.Begun() != SQLITE_OK) return SqlError(t.Begun());
  bool created = false;
  e = Walk(*k.db, k.id, parts, true, &id, &created);
  if (e != ERROR_SUCCESS) return e;
  int rc = t.Commit();
  if (rc != SQLITE_OK) return SqlError(rc);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *out = NewHandle(k.db, id, sam);
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
  if (winreg_detail::PredefinedIndex(hKey) >= 0) return ERROR_SUCCESS;
  if (!brask::LookupHandleAs<winreg_detail::KeyObject>(hKey)) return ERROR_INVALID_HANDLE;
  brask::ReleaseHandle(hKey);
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD cb) {
  using namespace winreg_detail;
  Key k;
  LONG e = Resolve(hKey, &k);
  if (e != ERROR_SUCCESS) return e;
  if (!Allowed(k, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  std::lock_guard<std::recursive_mutex> lock(k.db->mutex);
  DWORD t;
  Bytes d;
  e = GetValue(*k.db, k.id, ValueName(name), &t, &d);
  if (e != ERROR_SUCCESS) return e;
  return CopyData(t, d, type, data, cb);
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD cb) {
  using namespace winreg_detail;
  if (!data && cb) return ERROR_INVALID_PARAMETER;
  Key k;
  LONG e = Resolve(hKey, &k);
  if (e != ERROR_SUCCESS) return e;
  if (!Allowed(k, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::lock_guard<std::recursive_mutex> lock(k.db->mutex);
  Bytes d = data ? Bytes(reinterpret_cast<const char*>(data), cb) : Bytes();
  Transaction t(k.db->conn);
  if (t.Begun() != SQLITE_OK) return SqlError(t.Begun());
  e = PutValue(*k.db, k.id, ValueName(name), type, TerminateStrings(type, d));
  if (e != ERROR_SUCCESS) return e;
  int rc = t.Commit();
  return rc == SQLITE_OK ? ERROR_SUCCESS : SqlError(rc);
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR name) {
  using namespace winreg_detail;
  Key k;
  LONG e = Resolve(hKey, &k);
  if (e != ERROR_SUCCESS) return e;
  if (!Allowed(k, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::lock_guard<std::recursive_mutex> lock(k.db->mutex);
  Stmt s(k.db->conn, "DELETE FROM vals WHERE key=? AND lname=?");
  s.Int(1, k.id).Blob(2, Fold(ValueName(name)));
  int rc = s.Step();
  if (rc != SQLITE_DONE) return SqlError(rc);
  return sqlite3_changes(k.db->conn) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR sub) {
  using namespace winreg_detail;
  if (!sub) return ERROR_INVALID_PARAMETER;
  Key k;
  LONG e = Resolve(hKey, &k);
  if (e != ERROR_SUCCESS) return e;
  std::lock_guard<std::recursive_mutex> lock(k.db->mutex);
  int64_t id;
  e = Walk(*k.db, k.id, SplitPath(sub), false, &id, nullptr);
  if (e != ERROR_SUCCESS) return e;
  if (id == 1) return ERROR_ACCESS_DENIED;
  Stmt kids(k.db->conn, "SELECT 1 FROM keys WHERE parent=? LIMIT 1");
  kids.Int(1, id);
  int rc = kids.Step();
  if (rc == SQLITE_ROW) return ERROR_ACCESS_DENIED;
  if (rc != SQLITE_DONE) return SqlError(rc);
  Transaction t(k.db->conn);
  if (t.Begun() != SQLITE_OK) return SqlError(t.Begun());
  e = DeleteTree(*k.db, id, false);
  if (e != ERROR_SUCCESS) return e;
  rc = t.Commit();
  return rc == SQLITE_OK ? ERROR_SUCCESS : SqlError(rc);
}

LSTATUS RegDeleteTreeA(HKEY hKey, LPCSTR sub) {
  using namespace winreg_detail;
  Key k;
  LONG e = Resolve(hKey, &k);
  if (e != ERROR_SUCCESS) return e;
  std::lock_guard<std::recursive_mutex> lock(k.db->mutex);
  int64_t id = k.id;
  bool keepSelf = sub == nullptr;
  if (sub) {
    e = Walk(*k.db, k.id, SplitPath(sub), false, &id, nullptr);
    if (e != ERROR_SUCCESS) return e;
    if (id == 1) keepSelf = true;
  }
  Transaction t(k.db->conn);
  if (t.Begun() != SQLITE_OK) return SqlError(t.Begun());
  e = DeleteTree(*k.db, id, keepSelf);
  if (e != ERROR_SUCCESS) return e;
  int rc = t.Commit();
  return rc == SQLITE_OK ? ERROR_SUCCESS : SqlError(rc);
}

LSTATUS RegCopyTreeA(HKEY hSrc, LPCSTR sub, HKEY hDest) {
  using namespace winreg_detail;
  Key s, d;
  LONG e = Resolve(hSrc, &s);
  if (e == ERROR_SUCCESS) e = Resolve(hDest, &d);
  if (e != ERROR_SUCCESS) return e;
  TreeNode tree;
  {
    std::lock_guard<std::recursive_mutex> lock(s.db->mutex);
    int64_t id;
    e = Walk(*s.db, s.id, SplitPath(sub), false, &id, nullptr);
    if (e == ERROR_SUCCESS) e = ReadTree(*s.db, id, &tree);
    if (e != ERROR_SUCCESS) return e;
  }
  std::lock_guard<std::recursive_mutex> lock(d.db->mutex);
  Transaction t(d.db->conn);
  if (t.Begun() != SQLITE_OK) return SqlError(t.Begun());
  e = WriteTree(*d.db, d.id, tree);
  if (e != ERROR_SUCCESS) return e;
  int rc = t.Commit();
  return rc == SQLITE_OK ? ERROR_SUCCESS : SqlError(rc);
}

LSTATUS RegEnumKeyExA(HKEY hKey, DWORD index, LPSTR name, LPDWORD cch, LPDWORD, LPSTR cls, LPDWORD cchCls,
                      PFILETIME lastWrite) {
  using namespace winreg_detail;
  Key k;
  LONG e = Resolve(hKey, &k);
  if (e != ERROR_SUCCESS) return e;
  if (!Allowed(k, KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  std::lock_guard<std::recursive_mutex> lock(k.db->mutex);
  Stmt q(k.db->conn, "SELECT name, mtime FROM keys WHERE parent=? ORDER BY lname LIMIT 1 OFFSET ?");
  q.Int(1, k.id).Int(2, index);
  int rc = q.Step();
  if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (rc != SQLITE_ROW) return SqlError(rc);
  e = CopyName(q.ColBlob(0), name, cch);
  if (e != ERROR_SUCCESS) return e;
  if (cls && cchCls && *cchCls > 0) cls[0] = '\0';
  if (cchCls) *cchCls = 0;
  if (lastWrite) {
    uint64_t ft = (uint64_t)q.ColInt(1);
    lastWrite->dwLowDateTime = (DWORD)ft;
    lastWrite->dwHighDateTime = (DWORD)(ft >> 32);
  }
  return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyA(HKEY hKey, DWORD index, LPSTR name, DWORD cch) {
  return RegEnumKeyExA(hKey, index, name, &cch, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegEnumValueA(HKEY hKey, DWORD index, LPSTR name, LPDWORD cch, LPDWORD, LPDWORD type, LPBYTE data,
                      LPDWORD cb) {
  using namespace winreg_detail;
  Key k;
  LONG e = Resolve(hKey, &k);
  if (e != ERROR_SUCCESS) return e;
  if (!Allowed(k, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  std::lock_guard<std::recursive_mutex> lock(k.db->mutex);
  Stmt q(k.db->conn, "SELECT name, type, data FROM vals WHERE key=? ORDER BY id LIMIT 1 OFFSET ?");
  q.Int(1, k.id).Int(2, index);
  int rc = q.Step();
  if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (rc != SQLITE_ROW) return SqlError(rc);
  Bytes d = q.ColBlob(2);
  e = CopyName(q.ColBlob(0), name, cch);
  if (e != ERROR_SUCCESS) {
    if (cb) *cb = (DWORD)d.size();
    return e;
  }
  return CopyData((DWORD)q.ColInt(1), d, type, data, cb);
}

LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR cls, LPDWORD cchCls, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLen,
                         LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                         LPDWORD secDesc, PFILETIME lastWrite) {
  using namespace winreg_detail;
  Key k;
  LONG e = Resolve(hKey, &k);
  if (e != ERROR_SUCCESS) return e;
  std::lock_guard<std::recursive_mutex> lock(k.db->mutex);
  Stmt a(k.db->conn, "SELECT COUNT(*), IFNULL(MAX(LENGTH(name)), 0) FROM keys WHERE parent=?");
  a.Int(1, k.id);
  int rc = a.Step();
  if (rc != SQLITE_ROW) return SqlError(rc);
  Stmt b(k.db->conn, "SELECT COUNT(*), IFNULL(MAX(LENGTH(name)), 0), IFNULL(MAX(LENGTH(data)), 0) FROM vals WHERE key=?");
  b.Int(1, k.id);
  rc = b.Step();
  if (rc != SQLITE_ROW) return SqlError(rc);
  Stmt c(k.db->conn, "SELECT mtime FROM keys WHERE id=?");
  c.Int(1, k.id);
  c.Step();
  if (cls && cchCls && *cchCls > 0) cls[0] = '\0';
  if (cchCls) *cchCls = 0;
  if (subKeys) *subKeys = (DWORD)a.ColInt(0);
  if (maxSubKeyLen) *maxSubKeyLen = (DWORD)a.ColInt(1);
  if (maxClassLen) *maxClassLen = 0;
  if (values) *values = (DWORD)b.ColInt(0);
  if (maxValueNameLen) *maxValueNameLen = (DWORD)b.ColInt(1);
  if (maxValueLen) *maxValueLen = (DWORD)b.ColInt(2);
  if (secDesc) *secDesc = 0;
  if (lastWrite) {
    uint64_t ft = (uint64_t)c.ColInt(0);
    lastWrite->dwLowDateTime = (DWORD)ft;
    lastWrite->dwHighDateTime = (DWORD)(ft >> 32);
  }
  return ERROR_SUCCESS;
}

LSTATUS RegFlushKey(HKEY hKey) {
  using namespace winreg_detail;
  Key k;
  LONG e = Resolve(hKey, &k);
  if (e != ERROR_SUCCESS) return e;
  std::lock_guard<std::recursive_mutex> lock(k.db->mutex);
  sqlite3_wal_checkpoint_v2(k.db->conn, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyA(HKEY hKey, LPCSTR sub, PHKEY out) {
  if (!out) return ERROR_INVALID_PARAMETER;
  if (!sub || !*sub) {
    winreg_detail::Key k;
    LONG e = winreg_detail::Resolve(hKey, &k);
    if (e == ERROR_SUCCESS) *out = hKey;
    return e;
  }
  return RegOpenKeyExA(hKey, sub, 0, MAXIMUM_ALLOWED, out);
}

LSTATUS RegCreateKeyA(HKEY hKey, LPCSTR sub, PHKEY out) {
  if (!out) return ERROR_INVALID_PARAMETER;
  if (!sub || !*sub) {
    winreg_detail::Key k;
    LONG e = winreg_detail::Resolve(hKey, &k);
    if (e == ERROR_SUCCESS) *out = hKey;
    return e;
  }
  return RegCreateKeyExA(hKey, sub, 0, nullptr, 0, MAXIMUM_ALLOWED, nullptr, out, nullptr);
}

LSTATUS RegQueryValueA(HKEY hKey, LPCSTR sub, LPSTR data, PLONG cb) {
  HKEY h = hKey;
  bool opened = false;
  if (sub && *sub) {
    LONG e = RegOpenKeyExA(hKey, sub, 0, KEY_QUERY_VALUE, &h);
    if (e != ERROR_SUCCESS) return e;
    opened = true;
  }
  DWORD type = 0, size = 0;
  LONG e = RegQueryValueExA(h, nullptr, nullptr, &type, nullptr, &size);
  std::string value;
  if (e == ERROR_SUCCESS) {
    value.resize(size);
    e = RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value.data()), &size);
    if (e == ERROR_SUCCESS && type != REG_SZ) e = ERROR_INVALID_DATA;
  } else if (e == ERROR_FILE_NOT_FOUND) {
    e = ERROR_SUCCESS;  // a key without a default value reads as the empty string
  }
  if (opened) RegCloseKey(h);
  if (e != ERROR_SUCCESS) return e;
  if (value.empty() || value.back() != '\0') value.push_back('\0');
  if (!cb) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  if (data && *cb < (LONG)value.size()) {
    *cb = (LONG)value.size();
    return ERROR_MORE_DATA;
  }
  if (data) std::memcpy(data, value.data(), value.size());
  *cb = (LONG)value.size();
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueA(HKEY hKey, LPCSTR sub, DWORD type, LPCSTR data, DWORD) {
  if (type != REG_SZ || !data) return ERROR_INVALID_PARAMETER;
  HKEY h = hKey;
  bool opened = false;
  if (sub && *sub) {
    LONG e = RegCreateKeyExA(hKey, sub, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr);
    if (e != ERROR_SUCCESS) return e;
    opened = true;
  }
  LONG e = RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), (DWORD)std::strlen(data) + 1);
  if (opened) RegCloseKey(h);
  return e;
}
