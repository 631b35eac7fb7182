/*
 * Keeps one unowned journal pointer per thread.
 */
#include "foundation/CQVDiarioEscritas.h"

namespace {

thread_local CQVDiarioEscritas* t_diario = nullptr;

}  // namespace

CQVDiarioEscritas* QVDiarioEscritas() { return t_diario; }

// Overwrites the previous pointer, so a nesting caller saves it first.
void QVDefineDiarioEscritas(CQVDiarioEscritas* diario) { t_diario = diario; }
