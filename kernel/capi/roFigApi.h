/* The kernel's C functions: drawings opened, viewed and drawn by programs
 * that do not use the class library.
 *
 * A figure handle is a drawing's number in the figure manager's list, a view
 * handle the view's number in that drawing's views (0 to 65535). A handle that
 * names nothing gives the function's failure value. Window and device-context
 * handles are the platform's. Strings are in code page 932; paths may also
 * be UTF-8. A load that fails leaves the drawing as it was. */
#ifndef BRASK_RO_FIG_API_H
#define BRASK_RO_FIG_API_H

#ifdef __cplusplus
#include "win/wintypes.h"
class IDispatch;
extern "C" {
#else
#ifndef BRASK_C_HANDLE_HWND
#define BRASK_C_HANDLE_HWND
struct HWND__ {
  int unused;
};
typedef struct HWND__* HWND;
#endif
#ifndef BRASK_C_HANDLE_HDC
#define BRASK_C_HANDLE_HDC
struct HDC__ {
  int unused;
};
typedef struct HDC__* HDC;
#endif
typedef struct IDispatch IDispatch;
#endif

#if defined(__GNUC__)
#define RO_FIG_API __attribute__((visibility("default")))
#else
#define RO_FIG_API
#endif

/* Loads the converter plug-ins of the folder. Always 1. */
RO_FIG_API int roFigInit(const char* folder);

/* A new empty drawing under the lowest free number; -1 when none is free. */
RO_FIG_API int roFigCreate(void);
/* Closes the drawing (a negative handle: all of them); 1, 0 for a bad handle. */
RO_FIG_API int roFigDestroy(int fig);
/* Loads the file into the drawing, replacing its content. A handle with bit
 * 30 set (0x40000000 + number) loads read-only; -998 does nothing and gives 1.
 * The load's result, 0 for a bad handle. */
RO_FIG_API int roFigLoad(int fig, const char* path);
/* Writes a copy of the drawing to the path (null: its own path) through the
 * converter that saves that name, or natively for ".zpw", replacing the file
 * only when the whole write succeeded. 1 on success, 0 with nothing changed. */
RO_FIG_API int roFigSave(int fig, const char* path);

/* A new view showing the whole drawing; its handle, -1 on failure. */
RO_FIG_API int roViewCreate(int fig);
/* Removes the view (a negative view handle: every view of the drawing, 1).
 * The removal's result, -1 for a bad view, 0 for a bad drawing. */
RO_FIG_API int roViewDestroy(int fig, int view);
RO_FIG_API int roViewSetHwnd(int fig, int view, HWND hwnd);
RO_FIG_API HWND roViewGetHwnd(int fig, int view);
/* The device rectangle, corners in any order. */
RO_FIG_API int roViewSetDeviceArea(int fig, int view, int x1, int y1, int x2, int y2);
/* Writes left, top, right, bottom through the pointers that are not null. */
RO_FIG_API int roViewGetDeviceArea(int fig, int view, int* left, int* top, int* right, int* bottom);
RO_FIG_API int roViewSetWorldArea(int fig, int view, double x1, double y1, double x2, double y2);
/* The requested world rectangle (first nonzero) or the shown one (first 0). */
RO_FIG_API int roViewGetWorldArea(int fig, int view, double* minX, double* minY, double* maxX, double* maxY,
                                  int first);
RO_FIG_API int roViewResetArea(int fig, int view);
RO_FIG_API int roViewDeviceToWorld(int fig, int view, int px, int py, double* x, double* y);
RO_FIG_API int roViewWorldToDevice(int fig, int view, double x, double y, int* px, int* py);
/* Device units per drawing unit; 0.0 for a bad handle. */
RO_FIG_API double roViewGetFactor(int fig, int view);
/* Background, grid, origin mark and frame. */
RO_FIG_API int roViewDrawBkgnd(int fig, int view, HDC hdc);
/* Every record. */
RO_FIG_API int roViewDrawElem(int fig, int view, HDC hdc);
/* Both; 1 when both succeeded. */
RO_FIG_API int roViewDraw(int fig, int view, HDC hdc);

/* The automation object registered under the script name, or null; the
 * caller owns the reference. */
RO_FIG_API IDispatch* roCreateElement(const char* scriptName);
/* A new automation object of the drawing, or null; the caller owns the
 * reference. */
RO_FIG_API IDispatch* roGetFigDispatch(int fig);
/* The texts of the drawing's active store, separated by the byte 0x01, in a
 * buffer the caller frees with free(); null when there are none. */
RO_FIG_API char* roGetFilterStrings(int fig);

#ifdef __cplusplus
}
#endif

#endif
