// The system's header as the window's Win32 files include it. Its CreateWindow macro would
// rename the toolkit's operation of that name; the files call CreateWindowExA.
#pragma once

#include <windows.h>

#undef CreateWindow
