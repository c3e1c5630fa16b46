// The C interface's handle over a control: the control and its window, the
// client site through which the host gives its page, the tokens of the
// objects handed to the host, and the event sink advised on the control's
// event connection point. Members are reached through the control's
// dispatch interface by name.
#pragma once

#include <cstdint>
#include <functional>

#include "include/Ostrel.h"
#include "ole/oleauto.h"

class COleControl;
class QWidget;

namespace brask::ostrel {

// A handle over a control (a reference is kept) and the window that shows
// it; the handle's client site is set on the control, restricted when the
// flags say so. close closes the control's window: false when it refuses
// (unsaved changes); without it the handle only lets the control go.
ostrel_control* Attach(COleControl* control, QWidget* window, uint32_t flags, std::function<bool()> close);

// The control behind a handle; null for a handle that is not live.
COleControl* ControlOf(const ostrel_control* handle);

// The QApplication, made when the process has none: offscreen without a
// display unless QT_QPA_PLATFORM says otherwise. False when none can be made.
bool EnsureApplication();

}  // namespace brask::ostrel
