#pragma once

extern "C" int _roManager_InitInstance();
