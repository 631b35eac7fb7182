// The production-order check: the month files of the orders, 01/1927 to 12/2026. A month is
// examined when its order-header file ("PPOPmmaa.DAT", 256 bytes) exists; each order that is not
// deleted is tested with, depth first, its processes ("PPPR") and under each process its resources
// ("PPRP"), inputs ("PPMT"), images ("PPIP"), simple reports ("PPAS"), labels ("PPPE") and links
// to production reports ("PPRA"), then its items ("PPIT"); texts lie in "PPIE" and image paths in
// "PPIN". A second walk tests the labels issued in each month ("PPEE", 64 bytes).
//
// An order's lines follow its "Registro: mmaa-nnnnnn" line, each child's with its whole path
// ("Registro: 0310-000001 -> Processo: 2 -> Recurso: 3 - ..."); an order without processes or items
// says so in a bare line. An issued label's lines follow "Etiqueta Emitida: mmaa-nnnnnn". References
// to orders, requirements and reports of the same month hold a record number that is tested as the
// period key of the month walked; those that hold a period key already may point at another month.
//
// VerificarProcessos, VerificarItens and the six steps under each process
// (VerificarRecursosProcesso, VerificarInsumosProcesso, VerificarImagensProcesso,
// VerificarApontamentosSimplesProcesso, VerificarEtiquetasProcesso,
// VerificarRelacionamentosProcesso) are levels of the walk of CPPCheckDeclarado.
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckOP : public CPPCheckDeclarado {
 public:
  CPPCheckOP();
};
