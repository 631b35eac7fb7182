// A time of day typed as text ("08:30") as minutes since midnight, as the importers and the code
// texts read it.
#pragma once

#include <cstdint>

#include "platform/mfc/CString.h"

// Every ':' switches to the minutes and is dropped: the characters before the first ':' are the
// hours, every later one the minutes; each part is read as atoi reads it. Hours over 23, minutes
// over 59, or a part whose number does not fit 16 bits give 0xFFFF ("65536:30" is 0xFFFF, not
// 00:30); otherwise hours x 60 + minutes. "8" is 480, a lone ":" 0, "" 0.
uint16_t ConverteHoraEmMinutos(const CString& texto);
