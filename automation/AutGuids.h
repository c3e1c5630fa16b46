// The fixed identities of the type library "roOLE": the library, and each
// dispatch interface and class of the object model.
#pragma once

#include "win/wintypes.h"

extern const GUID LIBID_roOLE;
extern const GUID IID_IAutApplication;
extern const GUID CLSID_AutApplication;
extern const GUID IID_IAutDocuments;
extern const GUID CLSID_AutDocuments;
extern const GUID IID_IAutFrames;
extern const GUID CLSID_AutFrames;
extern const GUID IID_IAutFrame;
extern const GUID CLSID_AutFrame;
extern const GUID IID_IAutViews;
extern const GUID CLSID_AutViews;
extern const GUID IID_IAutView;
extern const GUID CLSID_AutView;
extern const GUID IID_IOcxApplication;
extern const GUID CLSID_OcxApplication;
