// The rule of a production target: the quantity meant to be produced of one product or service in
// one month, per branch and optionally per project. The month must lie within the master settings'
// open period; the branch must exist, the project (when named) must exist in situation 2, and the
// product or service must exist, be the company's own and active.
//
// Unlike most rules it saves targets itself (Gravar, through IQVPP_MetasProducao::Grava, without
// validating) and copies every target of one month, branch and project onto another (ReplicarMetas).
// The server refusals it understands become its own codes with the HRESULT cleared, so that the
// client shows the rule's message instead of a server error; any other failure keeps its HRESULT
// with context 1716. Nothing accumulates: the first failure ends a check.
#pragma once

#include "model/CPPDadosMetasProducao.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosMetasProducao
    : public PPRegraCadastro<CPPDadosMetasProducao, &CPPDadosMetasProducao::GetChaveMetaProducao> {
 public:
  CPPTrataDadosMetasProducao() = default;
  ~CPPTrataDadosMetasProducao() override;

  // Saves the target as it is: *ponteiro receives the key the server gives (0 first, and on
  // failure). erro.hr receives the server's answer; its other fields change only on failure.
  bool Gravar(TQVBaseParaDados* dados, uint32_t* ponteiro, PPMensagemErro& erro) override;
  // Copies the targets of the origin key's month, branch and project onto the destination key's
  // (the keys' products take no part). erro is cleared first and names the failure; true when
  // the server replicated.
  bool ReplicarMetas(const CPPDadosReplicarMetaProducao& replicar, PPMensagemErro& erro);

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;

 private:
  // The months of the master settings' open period; a failed read keeps its HRESULT.
  bool LePeriodoAberto(uint16_t& inicio, uint16_t& fim);
  bool ConsistirProjeto(uint32_t projeto);
  bool ConsistirProdutoServico(const CPPDadosMetasProducao& meta);
  // The keys of a replication against each other and the open period.
  bool ConsistirReplicacao(const _REG_PP_KEY_META_PRODUCAOPS& origem, const _REG_PP_KEY_META_PRODUCAOPS& destino);
  bool Replica(const CPPDadosReplicarMetaProducao& replicar);
};
