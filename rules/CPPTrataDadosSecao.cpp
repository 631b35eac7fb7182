#include "rules/CPPTrataDadosSecao.h"

CPPTrataDadosSecao::~CPPTrataDadosSecao() = default;

bool CPPTrataDadosSecao::Consistir(TQVBaseParaDados* dados) {
  const CPPDadosSecao& secao = DadosDe(dados);
  if (!ConsistirCodigo<&CPPServidores::GetISecao, &IQVPP_Secao::Existe>(secao, {450})) return false;
  // Capacities and forecasts count the section's working days by its calendar.
  if (secao.GetPonteiroCalendario() == 0 && !Registra(451, 3)) return false;
  return true;
}
