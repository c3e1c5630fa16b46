#include "ui/uiwnd.h"

#include <map>
#include <mutex>

#include "ui/uiheadless.h"

namespace brask::ui {

namespace {
HeadlessWindowSystem& DefaultSystem() {
  static HeadlessWindowSystem system;
  return system;
}
WindowSystem*& Installed() {
  static WindowSystem* installed = nullptr;
  return installed;
}
}  // namespace

WindowSystem& Current() {
  WindowSystem* s = Installed();
  return s ? *s : DefaultSystem();
}

WindowSystem* Install(WindowSystem* system) {
  WindowSystem* previous = &Current();
  Installed() = system;
  return previous;
}

HeadlessWindowSystem::Window* HeadlessWindowSystem::Find(HWND hWnd) {
  auto it = windows_.find(reinterpret_cast<UINT_PTR>(hWnd));
  return it == windows_.end() ? nullptr : &it->second;
}

HWND HeadlessWindowSystem::CreateWindow() {
  UINT_PTR id = next_++;
  windows_[id] = Window{};
  return reinterpret_cast<HWND>(id);
}

void HeadlessWindowSystem::DestroyWindow(HWND hWnd) {
  windows_.erase(reinterpret_cast<UINT_PTR>(hWnd));
  if (focus_ == hWnd) focus_ = nullptr;
}

void HeadlessWindowSystem::SetVisible(HWND hWnd, bool visible) {
  if (Window* w = Find(hWnd)) w->visible = visible;
}

void HeadlessWindowSystem::SetSendHandler(HWND hWnd, SendHandler handler, void* context) {
  if (Window* w = Find(hWnd)) {
    w->handler = handler;
    w->context = context;
  }
}

void HeadlessWindowSystem::SetKeyDown(int nVirtKey, bool down) { keys_[nVirtKey & 0xFF] = down; }

std::vector<HeadlessWindowSystem::Posted> HeadlessWindowSystem::Drain() {
  std::vector<Posted> out(queue_.begin(), queue_.end());
  queue_.clear();
  return out;
}

bool HeadlessWindowSystem::IsWindow(HWND hWnd) { return Find(hWnd) != nullptr; }

bool HeadlessWindowSystem::IsWindowEnabled(HWND hWnd) {
  Window* w = Find(hWnd);
  return w && w->enabled;
}

bool HeadlessWindowSystem::EnableWindow(HWND hWnd, bool enable) {
  Window* w = Find(hWnd);
  if (!w) return false;
  bool wasDisabled = !w->enabled;
  w->enabled = enable;
  return wasDisabled;
}

bool HeadlessWindowSystem::IsWindowVisible(HWND hWnd) {
  Window* w = Find(hWnd);
  return w && w->visible;
}

HWND HeadlessWindowSystem::SetFocus(HWND hWnd) {
  HWND previous = focus_;
  if (hWnd == nullptr || Find(hWnd)) focus_ = hWnd;
  return previous;
}

bool HeadlessWindowSystem::PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd != nullptr && !Find(hWnd)) return false;
  queue_.push_back(Posted{hWnd, msg, wParam, lParam});
  return true;
}

LRESULT HeadlessWindowSystem::SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hWnd);
  if (!w || !w->handler) return 0;
  return w->handler(w->context, hWnd, msg, wParam, lParam);
}

SHORT HeadlessWindowSystem::GetKeyState(int nVirtKey) {
  auto it = keys_.find(nVirtKey & 0xFF);
  return (it != keys_.end() && it->second) ? static_cast<SHORT>(0x8000) : 0;
}

int HeadlessWindowSystem::MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  boxes_.push_back(Box{hWnd, lpText ? lpText : "", lpCaption ? lpCaption : "", uType});
  return answer_;
}

}  // namespace brask::ui

using brask::ui::Current;

BOOL IsWindow(HWND hWnd) { return hWnd && Current().IsWindow(hWnd); }
BOOL IsWindowEnabled(HWND hWnd) { return Current().IsWindowEnabled(hWnd); }
BOOL EnableWindow(HWND hWnd, BOOL bEnable) { return Current().EnableWindow(hWnd, bEnable != FALSE); }
BOOL IsWindowVisible(HWND hWnd) { return Current().IsWindowVisible(hWnd); }
HWND SetFocus(HWND hWnd) { return Current().SetFocus(hWnd); }
HWND GetFocus() { return Current().GetFocus(); }
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return Current().PostMessage(hWnd, Msg, wParam, lParam);
}
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return Current().SendMessage(hWnd, Msg, wParam, lParam);
}
SHORT GetKeyState(int nVirtKey) { return Current().GetKeyState(nVirtKey); }
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  return Current().MessageBox(hWnd, lpText, lpCaption, uType);
}

UINT RegisterWindowMessageA(LPCSTR lpString) {
  if (!lpString || !*lpString) return 0;
  static std::mutex lock;
  static std::map<std::string, UINT> names;
  std::string key(lpString);
  for (char& c : key) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  std::lock_guard<std::mutex> guard(lock);
  auto it = names.find(key);
  if (it != names.end()) return it->second;
  UINT id = 0xC000u + static_cast<UINT>(names.size());
  names.emplace(key, id);
  return id;
}
