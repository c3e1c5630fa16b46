#pragma once

extern "C" int _roOle_InitInstance();
