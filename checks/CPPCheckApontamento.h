// The production-report check. Every month with a report file ("PPAPmmaa.DAT", 200 bytes) opens
// the seventeen files of its reports and examines each report with everything it points to: its
// stock movements and their lots, its linked reports, its returns from outside processing with
// their transits, and its resource reports with their operations and readings. A second walk
// examines the pending invoice returns ("PPNFmmaa.DAT", 32 bytes) of every month.
//
// The report's linked records report under the report's identity line with an empty parent
// context, so their lines begin with " -> "; the report's own movements report bare, and a
// return's movements under the return.
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckApontamento : public CPPCheckDeclarado {
 public:
  CPPCheckApontamento();
};
