// Context help of the module's screens: the help topic of a dialog's control, found in the XML
// help map "<module>.ContextHelp" of the installation's help directory and opened with HTML Help.
//
// The form is the program file that owns the control's window (its file name, extension
// included); the control is its dialog identifier. The map is read anew at every request, so a
// map edited while screens run is taken at the next F1. Every failure (no window, no module
// path, no map, no form, no control, an empty attribute, HTML Help missing) ends quietly with 0:
// a help request never bothers the user with an error.
#pragma once

#include "platform/win32/window.h"

// Opens the topic of the control named by `info` (its item handle and identifier); 0 when none
// is shown, else what HTML Help answered.
int AjudaContexto(const HELPINFO* info, const char* modulo);

// The form-level topics ("conteudoIndice" and "ajudaOrvel") of this library's own module.
int AjudaConteudo(const char* modulo);
int AjudaGeral(const char* modulo);
