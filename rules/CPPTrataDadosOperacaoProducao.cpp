/*
 * Checks a production operation by passing its record to the shared code check, with the operation
 * server's Existe as look-up.
 */
#include "rules/CPPTrataDadosOperacaoProducao.h"

#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

CPPTrataDadosOperacaoProducao::~CPPTrataDadosOperacaoProducao() = default;

bool CPPTrataDadosOperacaoProducao::Consistir(TQVBaseParaDados* dados) {
  return ConsistirCodigo<&CPPServidores::GetIOperacaoProducao, &IQVPP_OperacaoProducao::Existe>(
      DadosDe(dados), {kCodigoOperacaoNaoVerificado, 1});
}
