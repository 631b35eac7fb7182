// The Ondrel library as a module of the platform: its instance handle, which GetModuleFileNameA
// turns into the library's own path.
#pragma once

#include "platform/win32/window.h"

HINSTANCE OndrelInstance();
