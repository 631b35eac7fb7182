// The installation's clock pinned for a run: the system's clock override (QV_DATETIME in the
// registry file of the run) makes "now" the given day at 08:00 from the moment of the call on,
// still ticking, so that dates of a run do not depend on the day it is run.
#pragma once

void FixaRelogio(int dia, int mes, int ano);
