// Stands in for the Wintab header that Debian's toolkit source leaves out:
// Wine's own wintab.h (copied beside this file as wine_wintab.h) and
// pktdef.h, with the two Wine macros and the calling convention they expect.
#pragma once
#include <windows.h>
#ifndef DECL_WINELIB_TYPE_AW
#define DECL_WINELIB_TYPE_AW(type) typedef type##W type;
#endif
#ifndef WINELIB_NAME_AW
#define WINELIB_NAME_AW(func) func##W
#endif
#include "wine_wintab.h"
#ifndef API
#define API WINAPI
#endif
