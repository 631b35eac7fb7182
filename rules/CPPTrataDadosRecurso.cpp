/*
 * Checks a resource against its own fields and against what the servers hold. Consistir runs the
 * code, branch, type, section, setup and counter checks in that order, and asks about production
 * movement last; the process and movement checks run for a change only. Each helper answers
 * whether checking goes on, not whether its test passed, so a recorded failure may still be
 * followed by the next check. Records from the process server own nested arrays, which are
 * released here from the inside out.
 */
#include "rules/CPPTrataDadosRecurso.h"

#include <cstring>
#include <vector>

#include "model/CPPDadosTipoRecurso.h"
#include "platform/com/taskmem.h"
#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

namespace {

// The readings that need nothing beyond the record itself.
constexpr uint8_t kLeituraProcessoSimples = 0;
constexpr uint16_t kLeituraTipoRecursoSimples = 0;
// The stored resource with its detail text.
constexpr uint8_t kLeituraRecursoDetalhe = 1;

// The kind of resource that is not set up between jobs.
constexpr uint8_t kTipoSemSetup = 1;

}  // namespace

CPPTrataDadosRecurso::~CPPTrataDadosRecurso() = default;

void CPPTrataDadosRecurso::LiberaRegistroProcessoRecurso(_REG_PP_PROCESSO_RECURSOPS* recurso,
                                                         uint8_t bAlocadoPorNew) {
  // Copied out of the packed record before it is released.
  _REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS* const paradas = recurso->pregParadas;
  if (bAlocadoPorNew != 0) {
    PPLiberaBloco<PPAlocacao::CopiarPara>(paradas);
  } else {
    PPLiberaBloco<PPAlocacao::Servidor>(paradas);
  }
  // Pointer and count are reset together, so the record does not go on describing stops that were
  // released.
  recurso->pregParadas = nullptr;
  recurso->usQtdParadas = 0;
}

bool CPPTrataDadosRecurso::Consistir(TQVBaseParaDados* dados) {
  // Not DadosDe: a resource without counter is cleared on the caller's object.
  CPPDadosRecurso& recurso = *static_cast<CPPDadosRecurso*>(dados);
  if (!ConsistirCodigo<&CPPServidores::GetIRecurso, &IQVPP_Recursos::Existe>(recurso, {0, 0, kContextoRecurso}))
    return false;
  if (recurso.GetPonteiroFilial() == 0 && !Registra(kFilialObrigatoria, 3)) return false;
  if (!ConsistirTipoRecurso(recurso)) return false;

  // Only a stored resource can be used by a process already.
  if (recurso.GetPonteiroSecao() == 0) {
    // A missing section is recorded here alone: comparing 0 with the processes' sections would
    // only add messages with the same cause.
    if (!Registra(kSecaoObrigatoria, 5)) return false;
  } else if (GetTipoOperacao() == TipoAlteracao && !ConsistirSecaoProcessos(recurso)) {
    return false;
  }

  if (recurso.GetTipo() == kTipoSemSetup && recurso.GetSetup().int64 != 0 && !Registra(kRecursoComSetup, 6))
    return false;
  if (!ConsistirContador(recurso)) return false;
  // A resource being included has no stored kind to compare with, so the movement check is left to
  // changes.
  if (GetTipoOperacao() == TipoAlteracao) return ConsistirMovimento(recurso);
  return true;
}

bool CPPTrataDadosRecurso::ConsistirTipoRecurso(const CPPDadosRecurso& recurso) {
  const uint32_t ponteiro = recurso.GetPonteiroTipoRecurso();
  // Without a pointer there is no type to read, so Registra's answer is the result of the whole
  // step.
  if (ponteiro == 0) return Registra(kTipoRecursoObrigatorio, 4);
  CPPDadosTipoRecurso tipoRecurso;
  if (const int32_t hr = LeTipoRecurso(ponteiro, &tipoRecurso, kLeituraTipoRecursoSimples); FAILED(hr))
    return RegistraFalhaServidor(hr, {0, 0, kContextoTipoRecurso});
  if (tipoRecurso.GetTipo() != recurso.GetTipo()) return Registra(kTipoRecursoNaoCorresponde, 4);
  return true;
}

bool CPPTrataDadosRecurso::ConsistirSecaoProcessos(const CPPDadosRecurso& recurso) {
  IQVPP_Processo* processos = GetIProcesso();
  if (!processos) return RegistraFalhaServidor(GetHR(), {0, 0, kContextoProcesso});
  _REG_VARMO_FILTROPS filtro;
  std::memset(&filtro, 0, sizeof filtro);
  filtro.lPonteiroRecurso = recurso.GetPosicao();
  // BuscaPonteiros takes no filter of its own, so the filter must be set on the server before it
  // is called.
  if (const HRESULT hr = processos->SetFiltro(filtro); FAILED(hr))
    return RegistraFalhaServidor(hr, {0, 0, kContextoProcesso});

  _REG_VARMO_PONTEIROSPS ponteiros{};
  const HRESULT hrBusca = processos->BuscaPonteiros(&ponteiros);
  int32_t* const plPonteiro = ponteiros.plPonteiro;
  const int32_t quantidade = ponteiros.lQtd;
  // A failed search, a count of 0 or less and a null list share this exit. The list is released in
  // each case, which CoTaskMemFree allows for null. Only the failure is reported: a resource that
  // no process uses has no section to disagree with.
  if (FAILED(hrBusca) || quantidade <= 0 || plPonteiro == nullptr) {
    CoTaskMemFree(plPonteiro);
    return FAILED(hrBusca) ? RegistraFalhaServidor(hrBusca, {0, 0, kContextoProcesso}) : true;
  }

  // The records start value-initialised, because the release loop below visits all of them,
  // including those that a failed reading did not reach; a null pregRecursos is skipped there.
  std::vector<_REG_VARMO_PROCESSOPS> lidos(static_cast<size_t>(quantidade));
  const HRESULT hrLidos = processos->LePonteiros(quantidade, plPonteiro, lidos.data(), kLeituraProcessoSimples);
  // The pointers have served once the reading returns, so they are released before its result is
  // examined, on success and failure alike.
  CoTaskMemFree(plPonteiro);
  // Compared only when every process was read: a server that fails part way leaves some filled.
  const bool continua = FAILED(hrLidos) ? RegistraFalhaServidor(hrLidos, {0, 0, kContextoProcesso})
                                        : CompararSecaoProcessos(recurso, lidos);
  for (_REG_VARMO_PROCESSOPS& processo : lidos) LiberaRecursosProcesso(processo);
  return continua;
}

bool CPPTrataDadosRecurso::CompararSecaoProcessos(const CPPDadosRecurso& recurso,
                                                  const std::vector<_REG_VARMO_PROCESSOPS>& processos) {
  // With the resource in section 7 and processes in sections 7, 9 and 9, the second process is
  // recorded; the third is too if Registra lets the check go on.
  for (const _REG_VARMO_PROCESSOPS& processo : processos) {
    const uint32_t secao = processo.lPonteiroSecao;
    if (secao != recurso.GetPonteiroSecao() && !Registra(kRecursoEmProcessoDeOutraSecao, 5)) return false;
  }
  return true;
}

void CPPTrataDadosRecurso::LiberaRecursosProcesso(_REG_VARMO_PROCESSOPS& processo) {
  _REG_PP_PROCESSO_RECURSOPS* const recursos = processo.pregRecursos;
  if (recursos == nullptr) return;
  const uint16_t quantidade = processo.usQtdRecursos;
  // The stop pointers lie inside the resource array, so releasing that array first would lose
  // them.
  for (uint16_t i = 0; i < quantidade; ++i) LiberaRegistroProcessoRecurso(&recursos[i], 0);
  CoTaskMemFree(recursos);
  processo.pregRecursos = nullptr;
  processo.usQtdRecursos = 0;
}

bool CPPTrataDadosRecurso::ConsistirContador(CPPDadosRecurso& recurso) {
  if (recurso.GetPossuiContador() == 0) {
    recurso.SetNomeContadorInicial("");
    recurso.SetNomeContadorFinal("");
    recurso.SetUnidadeProdutoServico(0);
    recurso.SetPonteiroUnidadeMedidaContador(0);
    recurso.SetNumeroDigitosContador(0);
    recurso.SetContadorAtual(CY{});
    return true;
  }
  if (recurso.GetNomeContadorInicial().IsEmpty() && !Registra(kNomeInicialObrigatorio, 12)) return false;
  if (recurso.GetNomeContadorFinal().IsEmpty() && !Registra(kNomeFinalObrigatorio, 13)) return false;
  if (recurso.GetPonteiroUnidadeMedidaContador() == 0 && !Registra(kUnidadeObrigatoria, 14)) return false;
  if (recurso.GetNumeroDigitosContador() == 0 && !Registra(kDigitosObrigatorios, 15)) return false;
  return true;
}

bool CPPTrataDadosRecurso::ConsistirMovimento(const CPPDadosRecurso& recurso) {
  IQVPP_Recursos* recursos = GetIRecurso();
  if (!recursos) return RegistraFalhaServidor(GetHR(), {0, 0, kContextoRecurso});
  uint8_t houveMovimento = 0;
  if (const HRESULT hr = recursos->VerificaMovimentoRecurso(recurso.GetPosicao(), &houveMovimento); FAILED(hr))
    return RegistraFalhaServidor(hr, {0, 0, kContextoRecurso});
  // A kind that production has counted on cannot change; an unused resource may still be corrected.
  if (houveMovimento == 0) return true;
  // The caller's object already carries the new kind, so the old one has to be read back from the
  // server.
  _REG_PP_RECURSOPS gravado;
  std::memset(&gravado, 0, sizeof gravado);
  if (const HRESULT hr = recursos->Le(recurso.GetPosicao(), &gravado, kLeituraRecursoDetalhe); FAILED(hr))
    return RegistraFalhaServidor(hr, {0, 0, kContextoRecurso});
  // A resource stored with kind 2 and now given as kind 1 is recorded here once it has movement.
  if (gravado.cTipo != recurso.GetTipo()) return Registra(kTipoRecursoComMovimento, 4);
  return true;
}
