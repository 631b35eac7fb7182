// Whether this program runs with the address sanitizer. A sanitizer build may link the test code
// that the normal build compiled, so the test code's own compiler flags do not tell: the runtime
// that the program was linked with does.
#pragma once

#include <dlfcn.h>

inline bool SobSanitizador() { return dlsym(RTLD_DEFAULT, "__asan_init") != nullptr; }
