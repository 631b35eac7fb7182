/*
 * Checks a scrap reason in two steps: the shared code check, given the server's Existe, then the
 * active flag.
 */
#include "rules/CPPTrataDadosMotivoRefugo.h"

#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

CPPTrataDadosMotivoRefugo::~CPPTrataDadosMotivoRefugo() = default;

bool CPPTrataDadosMotivoRefugo::Consistir(TQVBaseParaDados* dados) {
  const CPPDadosMotivoRefugo& motivo = DadosDe(dados);
  if (!ConsistirCodigo<&CPPServidores::GetIMotivoRefugo, &IQVPP_MotivoRefugo::Existe>(motivo, {kCodigoNaoVerificado}))
    return false;
  // The flag's own message (21), not the shared check's.
  if (!VerificaAtivoInativo(motivo.GetAtivo()) && !Registra(kSituacaoInvalida, 2)) return false;
  // Also reached when Registra returns true for a bad flag, so true alone does not prove the flag
  // valid.
  return true;
}
