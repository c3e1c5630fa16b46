#include "ole/olecall.h"

#include <atomic>

namespace brask {

namespace {
thread_local CClientCall* t_current = nullptr;
std::atomic<void (*)()> g_onBegin{nullptr};
std::atomic<void (*)()> g_onEnd{nullptr};
std::atomic<const char* (*)()> g_busy{nullptr};
std::atomic<bool (*)()> g_wait{nullptr};
}  // namespace

void SetClientCallObserver(void (*onBegin)(), void (*onEnd)()) {
  g_onBegin = onBegin;
  g_onEnd = onEnd;
}

CClientCall::CClientCall() : m_outer(t_current) {
  t_current = this;
  if (m_outer == nullptr)
    if (auto begin = g_onBegin.load()) begin();
}

CClientCall::~CClientCall() {
  if (m_outer == nullptr)
    if (auto end = g_onEnd.load()) end();
  t_current = m_outer;
}

CClientCall* CurrentClientCall() { return t_current; }

bool DivertToClientCall(const char* text) {
  CClientCall* call = t_current;
  if (call == nullptr) return false;
  if (!call->m_diverted) {
    call->m_diverted = true;
    call->m_text = text != nullptr ? text : "";
  }
  return true;
}

void SetBusyProbe(const char* (*probe)()) { g_busy = probe; }

const char* ClientCallRefusal(bool changesState) {
  CClientCall* call = t_current;
  if (call == nullptr || call->m_admitted) return nullptr;
  call->m_admitted = true;
  if (!changesState) return nullptr;
  auto probe = g_busy.load();
  return probe != nullptr ? probe() : nullptr;
}

void SetWaitProbe(bool (*probe)()) { g_wait = probe; }

bool ClientCallsWait() {
  auto probe = g_wait.load();
  return probe != nullptr && probe();
}

}  // namespace brask
