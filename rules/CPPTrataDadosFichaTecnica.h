// The rule of a technical sheet: how one product or service of one branch is made, its process
// steps with the products each consumes, its reporting tolerances and its labels. It does not save:
// the client stores through IQVPP_FichaTecnica::Grava, which checks nothing, so one key (position,
// collection, flow, branch, kind) must name one sheet here.
//
// The importer of sheets switches accumulation on to list every error of a record in one run; the
// check then goes on past each failure and answers true, and the caller reads the accumulated list.
// Two kinds of failure still end it: a bad tolerance (every bad tolerance of that process is listed
// first) and a bad label, which is never accumulated but left as the rule's error.
//
// Screens that edit one row at a time check it through TrataProduto, TrataTolerancia and
// TrataEtiqueta: each starts from a clean error state (the given record, the rule's error and its
// accumulated list) and reports in the given record.
#pragma once

#include "model/CPPDadosFichaTecnica.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosFichaTecnica
    : public PPRegraCadastro<CPPDadosFichaTecnica, &CPPDadosFichaTecnica::GetPosicao> {
 public:
  CPPTrataDadosFichaTecnica() = default;
  ~CPPTrataDadosFichaTecnica() override;

  // True when the row is valid; else erro names the failure (code 6 when the rule was never
  // initialised).
  bool TrataProduto(const CPPDadosFichaTecnicaProduto& produto, PPMensagemErro& erro);
  bool TrataTolerancia(const CPPDadosFichaTecnicaTolerancia& tolerancia, PPMensagemErro& erro);
  bool TrataEtiqueta(const CPPDadosFichaTecnicaEtiqueta& etiqueta, PPMensagemErro& erro);

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;

  // The key of a sheet: one sheet per product or service position, kind, collection, flow and
  // branch.
  static _REG_VARMO_KEY_FICHA_TECNICAPS ChaveDaFicha(const CPPDadosFichaTecnica& ficha);

 private:
  // Each answers whether checking goes on.
  bool ConsistirTipo(const CPPDadosFichaTecnica& ficha);
  bool ConsistirChave(const CPPDadosFichaTecnica& ficha);
  bool ConsistirProcessos(const CPPDadosFichaTecnica& ficha);
  bool ConsistirProdutos(const CPPDadosFichaTecnicaProcesso& processo, uint16_t filial);
  bool ConsistirLocal(const CPPDadosFichaTecnicaProduto& produto, uint16_t filial);
  bool ConsistirGrupoArmazenagem(const CString& classificacao, uint16_t filial);
  bool ConsistirTolerancias(const CPPDadosFichaTecnicaProcesso& processo);
  bool ConsistirEtiquetas(const CPPDadosFichaTecnicaProcesso& processo);

  // The opening of the row checks: erro, the rule's error and its list cleared; false with code 6
  // when the rule was never initialised.
  bool AbreLinha(PPMensagemErro& erro);
};
