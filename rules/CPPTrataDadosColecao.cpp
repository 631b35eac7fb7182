/*
 * Hands the collection to the shared code check, whose answer is the verdict of the whole rule.
 */
#include "rules/CPPTrataDadosColecao.h"

#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

CPPTrataDadosColecao::~CPPTrataDadosColecao() = default;

bool CPPTrataDadosColecao::Consistir(TQVBaseParaDados* dados) {
  return ConsistirCodigo<&CPPServidores::GetIColecao, &IQVPP_Colecao::Existe>(DadosDe(dados), {kCodigoNaoVerificado});
}
