/*
 * Refuses every calendar without reading it or registering a failure.
 */
#include "rules/CPPTrataDadosCalendario.h"

CPPTrataDadosCalendario::~CPPTrataDadosCalendario() = default;

bool CPPTrataDadosCalendario::Consistir(TQVBaseParaDados*) { return false; }
