#include "platform/win32/window_internal.h"

// The dialogs' part of the layer registers here the standard controls ("Static", "Button",
// "Edit") and the dialog class ("#32770"), with CS_GLOBALCLASS. Until then no class is built in.
void RegisterSystemClasses() {}
