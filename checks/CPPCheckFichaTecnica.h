// The technical-sheet check: each sheet header ("PPFTCABE.DAT", 64 bytes) with, depth first, its
// processes ("PPFTPROC.DAT"), each process's input products ("PPFTPROD.DAT") with their grid lines
// ("PPFTGRPR.DAT"), its tolerance intervals ("PPFTPTLR.DAT"), images ("PPFTPPFT.DAT") and labels
// ("PPFTETQT.DAT"), and the texts they point at in "PPFTDTPC.DAT", "PPFTPNFT.DAT" and
// "PPFTELAY.DAT". A sheet whose deletion flag is 1 is passed over; the lines of one sheet follow its
// "Registro: %i" line, each child's with its whole path ("Registro: 1 -> Processo: 2 -> Produto: 3
// -> Grade: 4 - ...").
//
// The levels VerificarProcessos, VerificarProdutos, VerificarGrades, VerificarTolerancias,
// VerificarImagens and VerificarEtiquetas are declared in the walk of CPPCheckDeclarado.
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckFichaTecnica : public CPPCheckDeclarado {
 public:
  CPPCheckFichaTecnica();
};
