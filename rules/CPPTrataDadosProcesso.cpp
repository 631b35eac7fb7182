/*
 * Checks a process in order: its code through the shared check, its section, then each resource
 * row, read from the resource server and compared with that section. When Registra or
 * RegistraFalhaServidor answers true the check goes on, so one run can record several failures.
 */
#include "rules/CPPTrataDadosProcesso.h"

#include <cstring>

#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

CPPTrataDadosProcesso::~CPPTrataDadosProcesso() = default;

bool CPPTrataDadosProcesso::Consistir(TQVBaseParaDados* dados) {
  const CPPDadosProcesso& processo = DadosDe(dados);
  if (!ConsistirCodigo<&CPPServidores::GetIProcesso, &IQVPP_Processo::Existe>(processo,
                                                                              {kCodigoProcessoNaoVerificado, 1}))
    return false;

  const uint32_t secao = processo.GetPonteiroSecao();
  if (secao == 0 && !Registra(kSecaoObrigatoria, 3)) return false;

  for (int i = 0; i < processo.GetQuantidadeRecurso(); ++i) {
    IQVPP_Recursos* recursos = GetIRecurso();
    if (!recursos) {
      if (!RegistraFalhaServidor(GetHR(), {kRecursoProcessoNaoLido, 3})) return false;
      // A resource that could not be read has no section to compare, so the loop moves to the next
      // row.
      continue;
    }
    _REG_PP_RECURSOPS recurso;
    std::memset(&recurso, 0, sizeof recurso);
    const HRESULT hr = recursos->Le(processo.GetRecurso(i).GetPonteiroRecurso(), &recurso, 1);
    if (FAILED(hr)) {
      if (!RegistraFalhaServidor(hr, {kRecursoProcessoNaoLido, 3})) return false;
      continue;
    }
    // A resource works for one section only; a process of another section cannot count on it.
    const uint32_t secaoRecurso = recurso.lPonteiroSecao;
    if (secaoRecurso != secao && !Registra(kRecursoDeOutraSecao, 3)) return false;
  }
  return true;
}
