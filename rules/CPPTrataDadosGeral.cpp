/*
 * Leaves the operation kind untouched and refuses whatever it is given.
 */
#include "rules/CPPTrataDadosGeral.h"

void CPPTrataDadosGeral::AtualizaTipoOperacao(TQVBaseParaDados*) {}

bool CPPTrataDadosGeral::Consistir(TQVBaseParaDados*) { return false; }
