/* A host without a toolkit of its own: it makes the viewer control, opens a
 * drawing through its "SRC" property, takes its events (suppressing a click),
 * saves and reloads its properties and bar layout, imports registry files
 * and writes a PNG of itself.
 *
 *   c_host <drawing> <output folder>
 *
 * Either path may be relative to the working folder. Exit code 0 when every
 * step worked, else the number of the first step that failed, which it names
 * on stderr with what failed and why. */
#define _XOPEN_SOURCE 700 /* realpath */
#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Ostrel.h"

#define WM_LBUTTONDOWN 0x0201
#define MK_LBUTTON 0x1

struct host_state {
  int loaded;          /* "OnAppLoadDocument" seen */
  int clicks;          /* "OnLButtonDown" seen (and answered 0) */
  char loaded_name[512];
};

/* What the failing check was and why, for the report on stderr. */
static const char* g_what = "";
static char g_why[1024];

static void because(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(g_why, sizeof g_why, format, args);
  va_end(args);
}

static const char* status_text(int status) {
  switch (status) {
    case OSTREL_E_ARGUMENT: return "a null or unknown handle, a bad value or UTF-8";
    case OSTREL_E_TOO_LONG: return "a text, name or argument list beyond its bound";
    case OSTREL_E_NOT_FOUND: return "no member of that name";
    case OSTREL_E_TYPE: return "a value of the wrong type or count";
    case OSTREL_E_FAILED: return "the member or the control failed";
    case OSTREL_E_REFUSED: return "refused";
    case OSTREL_E_BUFFER: return "the buffer is too small";
    case OSTREL_E_NO_DISPLAY: return "no window system could be started";
    default: return "unknown status";
  }
}

/* 1 when the control's call answered OSTREL_OK; else the reason is kept. */
static int ok(int status) {
  if (status == OSTREL_OK) return 1;
  because("status %d: %s", status, status_text(status));
  return 0;
}

#define CHECK(cond, what) \
  do {                    \
    g_what = (what);      \
    g_why[0] = '\0';      \
    if (!(cond)) goto failed; \
  } while (0)

/* The absolute form of a path that exists; 0 with the reason kept. */
static int absolute(const char* path, char* out) {
  if (realpath(path, out) != NULL) return 1;
  because("%s: %s", path, strerror(errno));
  return 0;
}

static int32_t on_event(void* user, ostrel_control* control, const ostrel_event* event) {
  struct host_state* state = (struct host_state*)user;
  (void)control;
  if (strcmp(event->name, "OnAppLoadDocument") == 0) {
    state->loaded++;
    if (event->nargs == 1 && event->args[0].type == OSTREL_STRING) {
      strncpy(state->loaded_name, event->args[0].s, sizeof state->loaded_name - 1);
      state->loaded_name[sizeof state->loaded_name - 1] = '\0';
    }
  } else if (strcmp(event->name, "OnLButtonDown") == 0) {
    state->clicks++;
    return 0; /* the host handles the click; the viewer does not */
  }
  return event->result;
}

/* Gives the control its "SRC" as a page's parameter would: a property line,
 * backslashes doubled. 0 for a name the line cannot carry. */
static int set_src(ostrel_control* c, const char* name) {
  char line[2048];
  size_t n = 0;
  memcpy(line, "SRC=", 4);
  n = 4;
  for (; *name != '\0'; ++name) {
    if ((unsigned char)*name < 0x20 || n + 3 >= sizeof line) return 0;
    if (*name == '\\') line[n++] = '\\';
    line[n++] = *name;
  }
  line[n++] = '\n';
  return ostrel_load_properties(c, line, n) == OSTREL_OK;
}

static int pump_until(const int* flag, int ms) {
  int waited = 0;
  while (*flag == 0 && waited < ms) {
    ostrel_pump_events(50);
    waited += 50;
  }
  return *flag != 0;
}

static int call_int(ostrel_control* c, const char* name, const ostrel_value* args, int nargs) {
  ostrel_value r;
  int result;
  const int status = ostrel_invoke(c, 0, name, args, nargs, &r);
  if (status != OSTREL_OK) {
    because("%s: status %d: %s", name, status, status_text(status));
    return -1000;
  }
  result = r.type == OSTREL_INT || r.type == OSTREL_BOOL ? r.i : -1001;
  if (result == -1001) because("%s answered no number", name);
  else because("%s answered %d", name, result);
  ostrel_value_clear(&r);
  return result;
}

static ostrel_value text_value(const char* s) {
  ostrel_value v;
  memset(&v, 0, sizeof v);
  v.type = OSTREL_STRING;
  v.s = s;
  return v;
}

static ostrel_value int_value(int32_t i) {
  ostrel_value v;
  memset(&v, 0, sizeof v);
  v.type = OSTREL_INT;
  v.i = i;
  return v;
}

/* Writes bytes to a file; 0 on failure. */
static int write_file(const char* path, const void* bytes, size_t size) {
  FILE* f = fopen(path, "wb");
  size_t written;
  if (f == NULL) {
    because("%s: %s", path, strerror(errno));
    return 0;
  }
  written = fwrite(bytes, 1, size, f);
  if (fclose(f) != 0 || written != size) {
    because("%s: %s", path, strerror(errno));
    return 0;
  }
  return 1;
}

/* A registry export in UTF-16LE with its byte order mark. */
static int write_utf16_registry(const char* path, const char* ascii) {
  size_t n = strlen(ascii), i;
  unsigned char* bytes = (unsigned char*)malloc(2 + 2 * n);
  int written;
  if (bytes == NULL) {
    because("no memory");
    return 0;
  }
  bytes[0] = 0xFF;
  bytes[1] = 0xFE;
  for (i = 0; i < n; ++i) {
    bytes[2 + 2 * i] = (unsigned char)ascii[i];
    bytes[3 + 2 * i] = 0;
  }
  written = write_file(path, bytes, 2 + 2 * n);
  free(bytes);
  return written;
}

static int import_registry(ostrel_control* c, const char* path) {
  ostrel_value args[2];
  args[0] = text_value(path);
  args[1] = text_value("");
  return call_int(c, "LoadRegistryFromFile", args, 2);
}

int main(int argc, char** argv) {
  struct host_state state;
  ostrel_control* c = NULL;
  ostrel_value v, args[2];
  char path[PATH_MAX + 64], drawing[PATH_MAX], out[PATH_MAX], props[OSTREL_MAX_PROPERTIES];
  size_t needed = 0;
  int step = 0;

  if (argc != 3) {
    fprintf(stderr, "usage: c_host <drawing> <output folder>\n");
    return 100;
  }
  memset(&state, 0, sizeof state);

  ++step; /* 1: the control, the drawing and the output folder made absolute */
  CHECK(absolute(argv[1], drawing), "the drawing");
  CHECK(absolute(argv[2], out), "the output folder");
  c = ostrel_create(0, 0);
  CHECK(c != NULL, "ostrel_create");
  ++step; /* 2: events, the drawing named by "SRC" relative to its folder, the window */
  CHECK(ok(ostrel_set_event_handler(c, on_event, &state)), "ostrel_set_event_handler");
  {
    const char* slash = strrchr(drawing, '/');
    CHECK(slash != NULL && (size_t)(slash - drawing) + 8 < sizeof path, "the drawing's folder as base URL");
    snprintf(path, sizeof path, "file://%.*s/", (int)(slash - drawing), drawing);
    CHECK(ok(ostrel_set_base_url(c, path)), "ostrel_set_base_url");
    CHECK(set_src(c, slash + 1), "the \"SRC\" property");
  }
  CHECK(ok(ostrel_set_bounds(c, 0, 0, 800, 600, 1)), "ostrel_set_bounds");

  ++step; /* 3: the drawing opens and the host hears of it */
  CHECK(pump_until(&state.loaded, 20000), "no \"OnAppLoadDocument\" within 20 s");
  ostrel_pump_events(300);

  ++step; /* 4: a click the host handles */
  CHECK(call_int(c, "SetUserCommandMode", NULL, 0) == 0, "SetUserCommandMode");
  v = int_value(2);
  CHECK(ok(ostrel_put(c, 0, "EnableEvents", &v)), "EnableEvents = 2");
  CHECK(ok(ostrel_send_mouse(c, WM_LBUTTONDOWN, 400, 300, MK_LBUTTON)), "ostrel_send_mouse");
  CHECK(pump_until(&state.clicks, 5000), "no \"OnLButtonDown\" within 5 s");
  CHECK(ok(ostrel_get(c, 0, "EventResult", &v)), "EventResult");
  CHECK(v.i == 0, "EventResult is not 0 after the host answered the click");

  ++step; /* 5: saved properties, saved and loaded again */
  CHECK(ok(ostrel_save_properties(c, props, sizeof props, &needed)), "ostrel_save_properties");
  CHECK(ok(ostrel_load_properties(c, props, needed - 1)), "ostrel_load_properties of the saved properties");
  CHECK(ostrel_load_properties(c, "\x01garbage", 8) != OSTREL_OK, "ostrel_load_properties took garbage");

  ++step; /* 6: the bar layout, saved and loaded again */
  args[0] = text_value("");
  args[1] = text_value("");
  CHECK(call_int(c, "SaveState", args, 2) == 1, "SaveState");
  CHECK(call_int(c, "LoadState", args, 2) == 1, "LoadState");

  ++step; /* 7: registry files: UTF-16LE and REGEDIT4 import, a foreign root is refused */
  snprintf(path, sizeof path, "%s/c_host_utf16.reg", out);
  CHECK(write_utf16_registry(path, "Windows Registry Editor Version 5.00\r\n\r\n"
                                   "[HKEY_CURRENT_USER\\Software\\OstrelHost\\Colors]\r\n"
                                   "\"Paper\"=dword:00ffffff\r\n"),
        "writing the UTF-16LE registry file");
  CHECK(import_registry(c, path) == 1, "LoadRegistryFromFile of the UTF-16LE file");
  snprintf(path, sizeof path, "%s/c_host_regedit4.reg", out);
  {
    static const char regedit4[] = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\OstrelHost\\Views]\n\"Grid\"=\"on\"\n";
    CHECK(write_file(path, regedit4, sizeof regedit4 - 1), "writing the REGEDIT4 registry file");
  }
  CHECK(import_registry(c, path) == 1, "LoadRegistryFromFile of the REGEDIT4 file");
  snprintf(path, sizeof path, "%s/c_host_foreign.reg", out);
  {
    static const char foreign[] = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\OstrelHost]\n\"x\"=\"y\"\n";
    CHECK(write_file(path, foreign, sizeof foreign - 1), "writing the registry file of a foreign root");
  }
  CHECK(import_registry(c, path) == 0, "LoadRegistryFromFile took a foreign root");

  ++step; /* 8: a picture of the host */
  ostrel_pump_events(200);
  snprintf(path, sizeof path, "%s/c_host.png", out);
  CHECK(ok(ostrel_grab_png(c, path)), "ostrel_grab_png");

  ++step; /* 9: closing */
  CHECK(ok(ostrel_destroy(c)), "ostrel_destroy");
  c = NULL;
  printf("c_host: opened %s\n", state.loaded_name);
  return 0;

failed:
  fprintf(stderr, "c_host: step %d failed: %s%s%s%s\n", step, g_what, g_why[0] != '\0' ? " (" : "", g_why,
          g_why[0] != '\0' ? ")" : "");
  if (c != NULL) ostrel_destroy(c);
  return step;
}
