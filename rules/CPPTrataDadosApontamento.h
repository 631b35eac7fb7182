// The rule of a production report (apontamento): the report that a quantity of one process of an
// order was produced, with the resources used and the stock entries it causes. Only imported
// reports (TipoApontamento 5) are accepted; any other is refused with 1057 before anything is
// read. An imported report is checked against the order, its process, the operation, the master
// settings' open period and the stock data, and completed on the way: its derived fields reset,
// its resource lines filled from the resources, each stock entry valued and given its accounting
// entries (CESContabilizacao), which then travel with the report to IQVPP_OP::GravaApontamento.
// An entry's total is the exact product of its quantity and unit value to the cent; a total, or a
// unit value rounded to the product's stock decimals, that its field cannot hold refuses the
// report with 1066 before the entry is posted.
//
// The check stops at its first failure even when the rule accumulates (the importer switches that
// on): a report is saved whole or not at all. A report that fails keeps what the steps before the
// failure changed; the caller drops it. Every accounting array the check builds is the report's
// (the task allocator's, as PPDadosBase owns lists); the posting's own record is released on every
// path.
//
// ValidarApontamentoRecursoOperacao checks one resource-operation line of a report for the screens
// that record resource reports, against the resource's type; it answers in the caller's error
// record and drops the line's rows of every kind that the type's definition does not record.
//
// A rule object serves one thread at a time, as its hub does. The production-report importer
// derives from it (CPPImportacaoApontamento).
#pragma once

#include <cstdint>

#include "model/CPPDadosApontamentoRecurso.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosOPProcessoApontamento.h"
#include "rules/CPPTrataDados.h"

class CPPTrataDadosApontamento : public CPPTrataDados {
 public:
  CPPTrataDadosApontamento() = default;
  ~CPPTrataDadosApontamento() override;

  // One operation line of a resource report of `apontamento`, for the resource `recurso`. erro is
  // zeroed first; the first failure fills it (code and item, or the read's HRESULT and context
  // 1711, 1717 or 1705) and answers false. `tipo` changes nothing. The line loses its counters,
  // quantities, intervals or details (and their flag) where its flag and the definition's differ.
  bool ValidarApontamentoRecursoOperacao(PPTipoOperacaoDados tipo, CPPDadosOPProcessoApontamento* apontamento,
                                         uint32_t recurso, CPPDadosApontamentoRecursoOperacao* linha,
                                         PPMensagemErro& erro);

 protected:
  // Slot 7: a report is always a new one.
  void AtualizaTipoOperacao(TQVBaseParaDados* dados) override;
  // Slot 8: an imported report goes through ConsistirApontamentoImportacao; any other: 1057.
  bool Consistir(TQVBaseParaDados* dados) override;

 private:
  bool ConsistirApontamentoImportacao(CPPDadosOPProcessoApontamento* apontamento);
  // The entry's accounting entries computed anew and stored in it; 1080 when the
  // posting cannot start or refuses. The posting object and its movement record are released on
  // every path.
  bool ContabilizaMovimento(CPPDadosOPMovimento& movimento, const CPPDadosOP& op);
};
