/*
 * Checks a flow in stages: its code, then its order type and active flag, then its steps in order.
 * A failure stops the check unless the rule accumulates, in which case Registra answers true and
 * the next test runs. ConsistirProcesso gives the final answer.
 */
#include "rules/CPPTrataDadosFluxo.h"

#include <set>

#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

CPPTrataDadosFluxo::~CPPTrataDadosFluxo() = default;

bool CPPTrataDadosFluxo::Consistir(TQVBaseParaDados* dados) {
  const CPPDadosFluxo& fluxo = DadosDe(dados);
  if (!ConsistirCodigo<&CPPServidores::GetIFluxoProcesso, &IQVPP_FluxoProcesso::ExisteFluxo>(
          fluxo, {kCodigoFluxoNaoVerificado}))
    return false;

  const int32_t tipoOP = fluxo.GetPonteiroTipoOP();
  if (tipoOP == 0) {
    if (!Registra(kTipoOPObrigatorio, 3)) return false;
  } else {
    CPPDadosTipoOP dadosTipoOP;
    if (!VerificaTipoOP(tipoOP, dadosTipoOP) && !RegistraNoItem(3)) return false;
  }
  if (!VerificaAtivoInativo(static_cast<uint8_t>(fluxo.GetAtivo())) && !AdicionaAcumuladoMsgErro()) return false;
  return ConsistirProcesso(fluxo);
}

bool CPPTrataDadosFluxo::ConsistirProcesso(const CPPDadosFluxo& fluxo) {
  // Counted by the list: a flow built step by step has no count in its record copy.
  const int quantidade = fluxo.GetQuantidadeProcesso();
  // Ends here even when accumulating, since there is no last step to test below.
  if (quantidade == 0) return Registra(kFluxoSemProcessos, 5);

  std::set<int32_t> vistos;
  for (int i = 0; i < quantidade; ++i) {
    const CPPDadosFluxoProcesso passo = fluxo.GetProcesso(i);
    const int32_t ponteiro = passo.GetPonteiroProcesso();
    // Each process stands once in a flow: its reports would not tell which step they belong to.
    if (vistos.count(ponteiro) != 0) {
      if (!Registra(kProcessoRepetidoNoFluxo, 4)) return false;
      // A repeated step registers this one failure; its process is not read a second time.
      continue;
    }
    CPPDadosProcesso processo;
    if (!VerificaProcesso(ponteiro, processo) && !RegistraNoItem(5)) return false;
    const uint8_t recebe = static_cast<uint8_t>(passo.GetRecebeApontamento());
    if (!VerificaSimNao(recebe) && !RegistraNoItem(6)) return false;
    // Of three steps only i = 2 must report; earlier ones may answer no.
    if (i == quantidade - 1 && recebe != 1 && !Registra(kUltimaEtapaSemApontamento, 6)) return false;
    // With processes 4, 7, 4 the third step finds 4 here and is a repeat.
    vistos.insert(ponteiro);
  }
  return true;
}
