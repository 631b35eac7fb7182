#include "rules/CPPTrataDadosColecao.h"

CPPTrataDadosColecao::~CPPTrataDadosColecao() = default;

bool CPPTrataDadosColecao::Consistir(TQVBaseParaDados* dados) {
  return ConsistirCodigo<&CPPServidores::GetIColecao, &IQVPP_Colecao::Existe>(DadosDe(dados), {900});
}
