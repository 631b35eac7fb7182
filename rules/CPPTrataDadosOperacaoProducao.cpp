#include "rules/CPPTrataDadosOperacaoProducao.h"

CPPTrataDadosOperacaoProducao::~CPPTrataDadosOperacaoProducao() = default;

bool CPPTrataDadosOperacaoProducao::Consistir(TQVBaseParaDados* dados) {
  return ConsistirCodigo<&CPPServidores::GetIOperacaoProducao, &IQVPP_OperacaoProducao::Existe>(DadosDe(dados),
                                                                                                {150, 1});
}
