#include "rules/CPPTrataDadosMotivoRefugo.h"

CPPTrataDadosMotivoRefugo::~CPPTrataDadosMotivoRefugo() = default;

bool CPPTrataDadosMotivoRefugo::Consistir(TQVBaseParaDados* dados) {
  const CPPDadosMotivoRefugo& motivo = DadosDe(dados);
  if (!ConsistirCodigo<&CPPServidores::GetIMotivoRefugo, &IQVPP_MotivoRefugo::Existe>(motivo, {900})) return false;
  // The flag's own message (21), not the shared check's.
  if (!VerificaAtivoInativo(motivo.GetAtivo()) && !Registra(21, 2)) return false;
  return true;
}
