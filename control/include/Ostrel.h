/* The viewer control for programs written in C or any language that calls C.
 *
 * A control is an opaque handle. Its members (methods and properties) are
 * reached by name; values cross as a small tagged type. Texts are UTF-8 at
 * this edge and bounded (OSTREL_MAX_TEXT bytes); names are bounded
 * (OSTREL_MAX_NAME bytes); calls and events carry at most OSTREL_MAX_ARGS
 * values. Objects the control hands out are tokens issued by the control,
 * never addresses; a token the control did not issue (or already released)
 * is refused. Everything runs on the thread of the window system (the one
 * that made the first control); calls from other threads are refused.
 */
#ifndef OSTREL_H
#define OSTREL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ostrel_control ostrel_control;
/* An object handed out by a control; 0 names the control itself. */
typedef uint32_t ostrel_object;

/* Creation flags. A restricted control keeps file, support and
 * settings-saving objects and window messages from its host. */
#define OSTREL_RESTRICTED 0x1u

#define OSTREL_MAX_TEXT 65536
#define OSTREL_MAX_NAME 255
#define OSTREL_MAX_ARGS 8
#define OSTREL_MAX_PROPERTIES 65536

/* Results: 0 or a positive count on success, one of these on failure. */
enum {
  OSTREL_OK = 0,
  OSTREL_E_ARGUMENT = -1, /* a null or unknown handle, a bad value or UTF-8 */
  OSTREL_E_TOO_LONG = -2, /* a text, name or argument list beyond its bound */
  OSTREL_E_NOT_FOUND = -3, /* no member of that name */
  OSTREL_E_TYPE = -4,     /* a value of the wrong type or count */
  OSTREL_E_FAILED = -5,   /* the member or the control failed */
  OSTREL_E_REFUSED = -6,  /* an unknown token, or refused to a restricted host */
  OSTREL_E_BUFFER = -7,   /* the caller's buffer is too small */
  OSTREL_E_NO_DISPLAY = -8 /* no window system could be started */
};

typedef enum ostrel_type {
  OSTREL_EMPTY = 0,
  OSTREL_INT = 1,    /* i: a 32-bit integer */
  OSTREL_DOUBLE = 2, /* d */
  OSTREL_BOOL = 3,   /* i: 0 or 1 */
  OSTREL_STRING = 4, /* s: UTF-8, NUL-terminated */
  OSTREL_OBJECT = 5  /* obj: a token */
} ostrel_type;

typedef struct ostrel_value {
  int32_t type; /* ostrel_type */
  int32_t i;
  double d;
  const char* s;
  ostrel_object obj;
} ostrel_value;

/* Frees the text of a value the library filled in and leaves it empty. */
void ostrel_value_clear(ostrel_value* value);

/* Makes a control as a child of the native window `parent` (a window of
 * this process; 0: a window of its own, hidden until shown). Starts the
 * window system when the process has none. NULL on failure, for an unknown
 * parent or flag. Saved properties ("SRC") given before the control is
 * first shown open with it. */
ostrel_control* ostrel_create(uint64_t parent, uint32_t flags);
/* Closes the control. OSTREL_E_REFUSED (the control stays) while one of its
 * drawings has changes that are not saved. */
int ostrel_destroy(ostrel_control* control);

/* The folder of the page the control stands in, against which relative and
 * "file://" drawing names are resolved; names outside it are refused. */
int ostrel_set_base_url(ostrel_control* control, const char* url);

/* Places the control's window (client coordinates of its parent) and shows
 * or hides it. */
int ostrel_set_bounds(ostrel_control* control, int x, int y, int width, int height, int visible);

/* Properties of the control (object 0) or of an object it handed out. */
int ostrel_get(ostrel_control* control, ostrel_object object, const char* name, ostrel_value* result);
int ostrel_put(ostrel_control* control, ostrel_object object, const char* name, const ostrel_value* value);
/* Calls a method; result may be NULL. */
int ostrel_invoke(ostrel_control* control, ostrel_object object, const char* name, const ostrel_value* args,
                  int nargs, ostrel_value* result);
/* Gives an object back; OSTREL_E_REFUSED for a token the control did not
 * issue or that was given back already. */
int ostrel_release(ostrel_control* control, ostrel_object object);

/* An event: its name, DISPID and arguments (valid during the call only;
 * object arguments are given back when the handler returns). `result` is the
 * control's "EventResult" when the event fired. */
typedef struct ostrel_event {
  const char* name;
  int32_t dispid;
  const ostrel_value* args;
  int32_t nargs;
  int32_t result;
} ostrel_event;
/* The handler's return value becomes "EventResult" (return event->result to
 * leave it): 0 tells the viewer that the host has handled the matter. */
typedef int32_t (*ostrel_event_handler)(void* user, ostrel_control* control, const ostrel_event* event);
int ostrel_set_event_handler(ostrel_control* control, ostrel_event_handler handler, void* user);

/* "EventParam" as a text. The getter writes at most `size` bytes including
 * the NUL and stores the size needed in *needed (may be NULL);
 * OSTREL_E_BUFFER when it does not fit. An "EventParam" that holds no text
 * reads as "". */
int ostrel_get_event_param(ostrel_control* control, char* buffer, size_t size, size_t* needed);
int ostrel_set_event_param(ostrel_control* control, const char* text);

/* The control's saved properties, written to / read from a caller's buffer
 * (at most OSTREL_MAX_PROPERTIES bytes). Damaged data is refused with
 * OSTREL_E_ARGUMENT and changes nothing. */
int ostrel_save_properties(ostrel_control* control, char* buffer, size_t size, size_t* needed);
int ostrel_load_properties(ostrel_control* control, const char* data, size_t size);

/* Sends a mouse message (WM_MOUSEMOVE .. WM_MBUTTONDBLCLK) to the active
 * view at a point of its client area; refused to a restricted host. */
int ostrel_send_mouse(ostrel_control* control, uint32_t message, int x, int y, uint32_t keys);

/* Serves the window system for `ms` milliseconds (0: what is waiting) for
 * hosts without an event loop of their own. Starts the window system when
 * the process has none (offscreen without a display). */
int ostrel_pump_events(int ms);

/* Writes a PNG of the control's window (UTF-8 path). */
int ostrel_grab_png(ostrel_control* control, const char* path);

/* Registers the control (its type library, the control class and its
 * property page, with the categories safe for scripting and initialising),
 * or removes it again. 0, or the failure's result code: 0x80040200 the type
 * library, 0x80040201 a class, 0x80070005 (removal) no write access. */
int32_t ostrel_register_server(void);
int32_t ostrel_unregister_server(void);

#ifdef __cplusplus
}
#endif

#endif /* OSTREL_H */
