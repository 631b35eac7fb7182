#include "rules/CPPTrataDadosSecao.h"

#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

CPPTrataDadosSecao::~CPPTrataDadosSecao() = default;

bool CPPTrataDadosSecao::Consistir(TQVBaseParaDados* dados) {
  const CPPDadosSecao& secao = DadosDe(dados);
  if (!ConsistirCodigo<&CPPServidores::GetISecao, &IQVPP_Secao::Existe>(secao, {kCodigoSecaoNaoVerificado}))
    return false;
  // Capacities and forecasts count the section's working days by its calendar.
  if (secao.GetPonteiroCalendario() == 0 && !Registra(kCalendarioObrigatorio, 3)) return false;
  return true;
}
