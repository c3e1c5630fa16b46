/* A host without a toolkit of its own: it makes the viewer control, opens a
 * drawing through its "SRC" property, takes its events (suppressing a click),
 * saves and reloads its properties and bar layout, imports registry files
 * and writes a PNG of itself.
 *
 *   c_host <drawing> <output folder>
 *
 * Exit code 0 when every step worked, else the number of the first step that
 * failed. */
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
  if (ostrel_invoke(c, 0, name, args, nargs, &r) != OSTREL_OK) return -1000;
  result = r.type == OSTREL_INT || r.type == OSTREL_BOOL ? r.i : -1001;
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
  if (f == NULL) return 0;
  written = fwrite(bytes, 1, size, f);
  return fclose(f) == 0 && written == size;
}

/* A registry export in UTF-16LE with its byte order mark. */
static int write_utf16_registry(const char* path, const char* ascii) {
  size_t n = strlen(ascii), i;
  unsigned char* bytes = (unsigned char*)malloc(2 + 2 * n);
  int ok;
  if (bytes == NULL) return 0;
  bytes[0] = 0xFF;
  bytes[1] = 0xFE;
  for (i = 0; i < n; ++i) {
    bytes[2 + 2 * i] = (unsigned char)ascii[i];
    bytes[3 + 2 * i] = 0;
  }
  ok = write_file(path, bytes, 2 + 2 * n);
  free(bytes);
  return ok;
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
  char path[1024], props[OSTREL_MAX_PROPERTIES];
  size_t needed = 0;
  int step = 0;

  if (argc != 3) {
    fprintf(stderr, "usage: c_host <drawing> <output folder>\n");
    return 100;
  }
  memset(&state, 0, sizeof state);

  ++step; /* 1: the control */
  c = ostrel_create(0, 0);
  if (c == NULL) goto failed;
  ++step; /* 2: events, the drawing named by "SRC" relative to its folder, the window */
  if (ostrel_set_event_handler(c, on_event, &state) != OSTREL_OK) goto failed;
  {
    const char* slash = strrchr(argv[1], '/');
    if (slash == NULL || (size_t)(slash - argv[1]) + 8 >= sizeof path) goto failed;
    snprintf(path, sizeof path, "file://%.*s/", (int)(slash - argv[1]), argv[1]);
    if (ostrel_set_base_url(c, path) != OSTREL_OK) goto failed;
    if (!set_src(c, slash + 1)) goto failed;
  }
  if (ostrel_set_bounds(c, 0, 0, 800, 600, 1) != OSTREL_OK) goto failed;

  ++step; /* 3: the drawing opens and the host hears of it */
  if (!pump_until(&state.loaded, 20000)) goto failed;
  ostrel_pump_events(300);

  ++step; /* 4: a click the host handles */
  if (call_int(c, "SetUserCommandMode", NULL, 0) != 0) goto failed;
  v = int_value(2);
  if (ostrel_put(c, 0, "EnableEvents", &v) != OSTREL_OK) goto failed;
  if (ostrel_send_mouse(c, WM_LBUTTONDOWN, 400, 300, MK_LBUTTON) != OSTREL_OK) goto failed;
  if (!pump_until(&state.clicks, 5000)) goto failed;
  if (ostrel_get(c, 0, "EventResult", &v) != OSTREL_OK || v.i != 0) goto failed;

  ++step; /* 5: saved properties, saved and loaded again */
  if (ostrel_save_properties(c, props, sizeof props, &needed) != OSTREL_OK) goto failed;
  if (ostrel_load_properties(c, props, needed - 1) != OSTREL_OK) goto failed;
  if (ostrel_load_properties(c, "\x01garbage", 8) == OSTREL_OK) goto failed;

  ++step; /* 6: the bar layout, saved and loaded again */
  args[0] = text_value("");
  args[1] = text_value("");
  if (call_int(c, "SaveState", args, 2) != 1) goto failed;
  if (call_int(c, "LoadState", args, 2) != 1) goto failed;

  ++step; /* 7: registry files: UTF-16LE and REGEDIT4 import, a foreign root is refused */
  snprintf(path, sizeof path, "%s/c_host_utf16.reg", argv[2]);
  if (!write_utf16_registry(path, "Windows Registry Editor Version 5.00\r\n\r\n"
                                  "[HKEY_CURRENT_USER\\Software\\OstrelHost\\Colors]\r\n"
                                  "\"Paper\"=dword:00ffffff\r\n"))
    goto failed;
  if (import_registry(c, path) != 1) goto failed;
  snprintf(path, sizeof path, "%s/c_host_regedit4.reg", argv[2]);
  {
    static const char regedit4[] = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\OstrelHost\\Views]\n\"Grid\"=\"on\"\n";
    if (!write_file(path, regedit4, sizeof regedit4 - 1)) goto failed;
  }
  if (import_registry(c, path) != 1) goto failed;
  snprintf(path, sizeof path, "%s/c_host_foreign.reg", argv[2]);
  {
    static const char foreign[] = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\OstrelHost]\n\"x\"=\"y\"\n";
    if (!write_file(path, foreign, sizeof foreign - 1)) goto failed;
  }
  if (import_registry(c, path) != 0) goto failed;

  ++step; /* 8: a picture of the host */
  ostrel_pump_events(200);
  snprintf(path, sizeof path, "%s/c_host.png", argv[2]);
  if (ostrel_grab_png(c, path) != OSTREL_OK) goto failed;

  ++step; /* 9: closing */
  if (ostrel_destroy(c) != OSTREL_OK) goto failed;
  c = NULL;
  printf("c_host: opened %s\n", state.loaded_name);
  return 0;

failed:
  fprintf(stderr, "c_host: step %d failed\n", step);
  if (c != NULL) ostrel_destroy(c);
  return step;
}
