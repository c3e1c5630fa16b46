#include "file/shell/RoFolderWalk.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

// What identifies a folder's state: read before its walk, so that any
// change during or after the walk differs.
struct FolderState {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec ctime{};
  bool Same(const FolderState& o) const {
    return dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
           ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

// A folder's times come from a clock that may run a tick behind: a change
// right after an earlier one can carry the same time. A folder changed
// less than this long ago is therefore not taken as unchanged later.
constexpr int64_t kSettledNs = 50'000'000;

int64_t Ns(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool Settled(const FolderState& state) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now) - std::max(Ns(state.mtime), Ns(state.ctime)) > kSettledNs;
}

bool StateOf(DIR* dir, FolderState* out) {
  struct stat st {};
  if (::fstat(::dirfd(dir), &st) != 0) return false;
  out->dev = st.st_dev;
  out->ino = st.st_ino;
  out->mtime = st.st_mtim;
  out->ctime = st.st_ctim;
  return true;
}

// The last walk, kept on the window thread until its event loop turns.
struct LastWalk {
  FolderState state;
  std::string names;
  std::vector<std::pair<size_t, unsigned char>> entries;  // name offset, type
};
std::unique_ptr<LastWalk>& Last() {
  static std::unique_ptr<LastWalk> last;
  return last;
}

// Walks are kept only on the window thread of a running application, which
// drops them at its next turn.
bool CanKeep() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

CRoFolderWalk::CRoFolderWalk(DIR* dir) {
  if (dir == nullptr) return;
  FolderState state;
  const bool known = StateOf(dir, &state);
  const bool keep = known && CanKeep() && Settled(state);
  std::unique_ptr<LastWalk>& last = Last();
  if (keep && last != nullptr && last->state.Same(state)) {
    // Taken over by this walk: the one after it reads again.
    std::unique_ptr<LastWalk> taken = std::move(last);
    m_names = std::move(taken->names);
    m_entries.reserve(taken->entries.size());
    for (const auto& [offset, type] : taken->entries) m_entries.push_back({m_names.data() + offset, type});
    m_reused = true;
    return;
  }
  std::vector<std::pair<size_t, unsigned char>> offsets;
  while (const dirent* entry = ::readdir(dir)) {
    const char* n = entry->d_name;
    if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
    offsets.emplace_back(m_names.size(), entry->d_type);
    m_names.append(n, std::strlen(n) + 1);
  }
  m_entries.reserve(offsets.size());
  for (const auto& [offset, type] : offsets) m_entries.push_back({m_names.data() + offset, type});
  if (!keep) {
    if (CanKeep()) last.reset();
    return;
  }
  const bool scheduled = last != nullptr;
  last = std::make_unique<LastWalk>();
  last->state = state;
  last->names = m_names;
  last->entries = std::move(offsets);
  if (!scheduled) QTimer::singleShot(0, QCoreApplication::instance(), [] { Last().reset(); });
}
