// The rule of a maintenance order: one preventive or corrective maintenance of a machine, with its
// requester, dates and times and the products and services it requisitions. A new order lies in
// the open period and is not issued yet; no date or time lies ahead of the server's clock, and a
// concluded order ends after it starts. It does not save: the client stores through
// IQVPP_GestaoManutencao::Grava. The first failure ends the check.
#pragma once

#include <cstdint>

#include "model/CPPDadosGestaoManutencao.h"
#include "model/CPPDadosMestre.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosGestaoManutencao
    : public PPRegraCadastro<CPPDadosGestaoManutencao, &CPPDadosGestaoManutencao::GetChave> {
 public:
  CPPTrataDadosGestaoManutencao() = default;
  ~CPPTrataDadosGestaoManutencao() override;

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;

 private:
  // A stored order must still be found by its key.
  bool ConsistirOrdemGravada(uint32_t chave);
  bool ConsistirComponenteManutencao(const CPPDadosGestaoManutencao& ordem);
  // Preventive (1) or corrective (2).
  static bool VerificaTipoManutencao(uint8_t tipo);
  bool VerificaDatasHoras(const CPPDadosGestaoManutencao& ordem);
  // A new order: inside the open period and not issued yet.
  bool VerificaInclusao(const CPPDadosGestaoManutencao& ordem, const _REG_VARMO_INFO_SERVIDORPS& servidor,
                        const CPPDadosMestre& mestre);
  // The start and end of a concluded order.
  bool VerificaConclusao(const CPPDadosGestaoManutencao& ordem, const _REG_VARMO_INFO_SERVIDORPS& servidor);
};
