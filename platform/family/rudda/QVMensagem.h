// The family's message box of a module's catalogue (Rudda): a screen tells its user one of its
// module's texts, message `numero` of "QV<modulo>Mens.txt" in the installation's message directory
// (the value "Mensagens" under HKEY_LOCAL_MACHINE "SOFTWARE\QV Rivovoda").
//
// Stand-in. The box is the window layer's, titled "Atenção", with the style given (a warning with
// OK by default); a catalogue that cannot be read, or a number it does not hold, shows
// "Mensagem <numero> do módulo <modulo> não encontrada." in its place, so the user is told
// something either way. Returns the button of the answer.
#pragma once

#include "platform/win32/messagebox.h"

int QVMensagem(int numero, const char* modulo, UINT estilo = MB_OK | MB_ICONEXCLAMATION);
