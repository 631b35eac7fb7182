// The rule of a resource type: its code, description and kind, and, when reports of its resources
// are detailed, the production operations that they may report, each with the counter readings,
// quantities, intervals and free texts that such a report asks. Unlike most rules it also saves
// the type itself (Gravar), without checking it: the client runs TrataGravacao first. The check of
// an operation drops the rows of every kind the operation does not record, so that a type checked
// and then saved keeps only what its reports ask.
//
// The editing screen hands the rule the type it edits (SetDados) and checks single operation rows
// against it (ValidarOperacaoProducao) before it adds or changes them. The first failure ends every
// check; nothing is accumulated.
//
// A rule object serves one thread at a time, as its hub does.
#pragma once

#include <cstdint>

#include "model/CPPDadosTipoRecurso.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosTipoRecurso : public PPRegraCadastro<CPPDadosTipoRecurso, &CPPDadosTipoRecurso::GetPosicao> {
 public:
  CPPTrataDadosTipoRecurso() = default;
  ~CPPTrataDadosTipoRecurso() override;

  // Stores the type through IQVPP_TipoRecurso::Grava at its position (0: a new type). *ponteiro
  // (required) gets the position the server gives, 0 when the save fails. erro.hr gets the
  // HRESULT; a failure whose low word is not 0 also sets erro.usExtra to 1717, and the other fields
  // are left as they are. Every array built for the call is freed on every path.
  bool Gravar(TQVBaseParaDados* dados, uint32_t* ponteiro, PPMensagemErro& erro) override;

  // One operation row of the screen against the held type: production operation required and not
  // listed already (at another index, or at all for a new row), then the row's own checks. erro
  // is cleared first.
  bool ValidarOperacaoProducao(CPPDadosTipoRecursoOperacao& operacao, PPMensagemErro& erro, bool novo, int indice);

  // The held type: a copy of the given object.
  void SetDados(CPPDadosTipoRecurso* dados);
  CPPDadosTipoRecurso* GetDados() { return &tipoRecurso_; }

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;

 private:
  // An operation: it must be one that is shown when resources are reported; then its rows of each
  // kind, in the order counters, quantities, intervals, details. erro is cleared first.
  bool ValidarOperacao(CPPDadosTipoRecursoOperacao& operacao, PPMensagemErro& erro);
  bool ValidarOperacaoContador(CPPDadosTipoRecursoOperacaoContador& contador, PPMensagemErro& erro);
  bool ValidarOperacaoQuantidade(CPPDadosTipoRecursoOperacaoQuantidade& quantidade, PPMensagemErro& erro);
  bool ValidarOperacaoIntervalo(CPPDadosTipoRecursoOperacaoIntervalo& intervalo, PPMensagemErro& erro);
  bool ValidarOperacaoDetalhe(CPPDadosTipoRecursoOperacaoDetalhe& detalhe, PPMensagemErro& erro);

  // The rows of one kind, named by the operation's members for it: each through `Valida` when the
  // operation records the kind, else all removed.
  template <auto GetAponta, auto GetQuantidade, auto GetRef, auto RemoveTodos, auto Valida>
  bool ValidarLinhas(CPPDadosTipoRecursoOperacao& operacao, PPMensagemErro& erro);
  // A row's unit: required, of a product ('P') or of a service ('S'), and readable; `usItem` is
  // the row's unit item.
  bool ValidarUnidade(uint32_t ponteiro, uint8_t cUnidadeProdutoServico, uint16_t usItem, PPMensagemErro& erro);

  CPPDadosTipoRecurso tipoRecurso_;
};
