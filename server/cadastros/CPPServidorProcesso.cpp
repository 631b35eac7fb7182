/*
 * Stores, reads, searches and removes routing processes, whose observation text and run of
 * resources live in two side files. The frame drives the work: Grava hands it a disk record and a
 * callback that appends the dependents, and a reading hands it a callback that turns a record into
 * its COM form. Setting a filter with an order loads that order's process list, which PassaFiltro
 * then tests against and BuscaPonteiros uses to arrange the result, so the filter comes before the
 * search. Maintenance stops are not stored here but summed at reading time from two maintenance
 * servers held by the session's cache.
 */
#include "server/cadastros/CPPServidorProcesso.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <unordered_set>

#include "rules/PPQuantidade.h"
#include "server/CPPNomesArquivos.h"
#include "server/cadastros/PPCosturasCadastros.h"
#include "server/op/CPPServidorOPUso.h"

namespace {
namespace ServidorProcesso {

// The values are positions in kArquivos and go to Caminho as they are, so both lists must keep the
// same order.
enum { kArquivoProcesso, kArquivoRecurso, kArquivoObservacao };

// The observations have record size 0 because they are free texts, found by offset and not by
// record number.
const PPArquivoCadastro kArquivos[] = {
    {&CPPNomesArquivos::ArqProcesso, sizeof(PPProcessoDisco)},
    {&CPPNomesArquivos::ArqProcessoRecurso, sizeof(PPProcessoRecursoDisco)},
    {&CPPNomesArquivos::ArqProcessoObservacao, 0},
};

// The frame finds the removal mark, the code and the description through these offsets and sizes.
// The count after kArquivos has to follow the number of its entries.
const PPDeclaracaoCadastro kDeclaracao = {
    kArquivos,
    3,
    7,
    "Processo: %s - %s",
    false,
    offsetof(PPProcessoDisco, cRemovido),
    offsetof(PPProcessoDisco, cCodigo),
    offsetof(PPProcessoDisco, cDescricao),
    sizeof(PPProcessoDisco::cCodigo),
    sizeof(PPProcessoDisco::cDescricao),
};

// What the maintenance servers are asked for: the plans' programmed maintenances (reading 128) of
// the active plans, and the maintenance orders of situation 7 and kind 2.
constexpr uint8_t kLeituraPlanoProgramacao = 128;
constexpr uint8_t kPlanoAtivo = 'A';
constexpr uint8_t kSituacaoManutencaoParada = 7;
constexpr uint8_t kTipoManutencaoParada = 2;

// The stop time per date, ascending.
using PPParadasPorData = std::map<uint16_t, CY>;

PPProcessoDisco ProcessoDe(const PPRegistroDisco& disco) { return PPCampoDisco<PPProcessoDisco>(disco, 0); }

// The fields that a process's disk and COM records name alike, from one to the other; the texts
// bear other names on disk.
template <class Para, class De>
void CamposComuns(Para& para, const De& de) {
  // The observation offset and the resource run are left out of this list: they mean something on
  // disk only, and GravaDependentes and LeProcesso handle them.
  para.v8CustoProcesso = de.v8CustoProcesso;
  para.vCapacidadeDia = de.vCapacidadeDia;
  para.lPonteiroSecao = de.lPonteiroSecao;
  para.cAtivo = de.cAtivo;
  para.cCustoPorApontamento = de.cCustoPorApontamento;
}

PPProcessoDisco ConverteParaDisco(const _REG_VARMO_PROCESSOPS& registro) {
  PPProcessoDisco processo;
  // Zeroes the reserved bytes and also the text offset, the first resource and the resource count,
  // so a process saved without text or resources reads back as having none.
  std::memset(&processo, 0, sizeof processo);
  CamposComuns(processo, registro);
  PPCopiaCampoDisco(processo.cCodigo, PPTextoCampo(registro.szCodigo));
  PPCopiaCampoDisco(processo.cDescricao, PPTextoCampo(registro.szDescricao));
  return processo;
}

// Leaves the position, the observation and the resources of the COM record alone; LeProcesso fills
// them as the reading asks.
void ConverteParaCOM(const PPProcessoDisco& processo, _REG_VARMO_PROCESSOPS& registro) {
  CamposComuns(registro, processo);
  PPCopiaCampo(registro.szCodigo, PPTextoCampo(processo.cCodigo));
  PPCopiaCampo(registro.szDescricao, PPTextoCampo(processo.cDescricao));
}

// Adds a stop's hours to its date's, exactly: a sum past the field answers 0x8004042A, as every
// figure past its field does.
HRESULT SomaParada(PPParadasPorData& paradas, uint16_t usData, CY vTempo) {
  // A date seen for the first time starts at zero, and the sum goes back into the map through the
  // reference. CY counts ten-thousandths: 1.5 is 15000 and 2.25 is 22500, giving 37500, or 3.75.
  CY& total = paradas[usData];
  return PPSoma(total.int64, vTempo.int64, total.int64) ? S_OK : kPPErroValorExcedeCampo;
}

// The plan list's arrays (the caller's also when the call failed).
void LiberaPlanos(_REG_PP_LISTA_PLANO_MANUTENCAOPS& lista) {
  // The inner arrays go first, since their pointers live in the outer one. A null outer array
  // skips the loop whatever the count says.
  for (uint16_t i = 0; lista.pregListaManutencao && i < lista.usQuantidade; ++i) {
    CoTaskMemFree(lista.pregListaManutencao[i].pregComponentes);
    CoTaskMemFree(lista.pregListaManutencao[i].pregManutencaoProgramada);
  }
  CoTaskMemFree(lista.pregListaManutencao);
  lista = _REG_PP_LISTA_PLANO_MANUTENCAOPS{};
}

// Adds the programmed maintenances of the resource's active plans to the date map. The list must
// be released on failure too, so the loops stop through hr in their conditions instead of
// returning.
HRESULT SomaParadasPlanos(IQVPP_Manutencao* planos, int32_t lPonteiroRecurso, PPParadasPorData& paradas) {
  _REG_PP_FILTRO_PLANO_MANUTENCAOPS filtro{};
  filtro.lPonteiroRecurso = lPonteiroRecurso;
  filtro.cAtivo = kPlanoAtivo;
  _REG_PP_LISTA_PLANO_MANUTENCAOPS lista{};
  HRESULT hr = planos->BuscaListaPlanoManutencao(filtro, &lista, kLeituraPlanoProgramacao);
  // A count without its array holds nothing.
  for (uint16_t i = 0; SUCCEEDED(hr) && lista.pregListaManutencao && i < lista.usQuantidade; ++i) {
    const _REG_PP_PLANO_MANUTENCAOPS& plano = lista.pregListaManutencao[i];
    for (uint16_t j = 0; SUCCEEDED(hr) && plano.pregManutencaoProgramada && j < plano.usQuantManutProgramada; ++j) {
      const _REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS programada = plano.pregManutencaoProgramada[j];
      hr = SomaParada(paradas, programada.usDataManutencao, programada.vTempoPrevisto);
    }
  }
  LiberaPlanos(lista);
  return hr;
}

HRESULT SomaParadasOrdens(IQVPP_GestaoManutencao* gestao, const _REG_VARMO_PONTEIROS_ULONGPS& ponteiros,
                          PPParadasPorData& paradas) {
  // The trailing parentheses zero the records. If LePonteiros stops halfway, the component
  // pointers it did not fill are null and can still be passed to CoTaskMemFree.
  std::unique_ptr<_REG_PP_MANUTENCAOPS[]> ordens(new (std::nothrow) _REG_PP_MANUTENCAOPS[ponteiros.lQtd]());
  if (!ordens) return E_OUTOFMEMORY;
  HRESULT hr = gestao->LePonteiros(static_cast<int32_t>(ponteiros.lQtd), ponteiros.plPonteiro, ordens.get(), 0);
  // Runs to the end even after an error, because each order's component array still has to be
  // freed; only the summing stops.
  for (uint32_t i = 0; i < ponteiros.lQtd; ++i) {
    const _REG_PP_MANUTENCAOPS& ordem = ordens[i];
    // An order without a start date counts on its issue date: start 0 and issue 45200 put the stop
    // on 45200.
    const uint16_t usData = ordem.usDataInicio ? ordem.usDataInicio : ordem.usDataEmissao;
    if (SUCCEEDED(hr)) hr = SomaParada(paradas, usData, ordem.vTempoPrevisto);
    CoTaskMemFree(ordem.pregComponentes);
  }
  return hr;
}

// Sets its own filter on the cached server at each call, so what an earlier resource left there
// does not count. Orders are then found as pointers and read in one go.
HRESULT SomaParadasGestao(IQVPP_GestaoManutencao* gestao, int32_t lPonteiroRecurso, PPParadasPorData& paradas) {
  _REG_PP_FILTRO_GESTAO_MANUTENCAOPS filtro{};
  filtro.lPonteiroRecurso = lPonteiroRecurso;
  filtro.cSituacaoManutencao = kSituacaoManutencaoParada;
  filtro.cTipoManutencao = kTipoManutencaoParada;
  if (HRESULT hr = gestao->SetFiltro(filtro); FAILED(hr)) return hr;
  _REG_VARMO_PONTEIROS_ULONGPS ponteiros{};
  HRESULT hr = gestao->BuscaPonteiros(&ponteiros);
  // No orders found is a success that adds nothing, and it avoids asking for an array of zero
  // records.
  if (SUCCEEDED(hr) && ponteiros.lQtd > 0 && ponteiros.plPonteiro) hr = SomaParadasOrdens(gestao, ponteiros, paradas);
  CoTaskMemFree(ponteiros.plPonteiro);
  return hr;
}

HRESULT EntregaParadas(const PPParadasPorData& paradas, _REG_PP_PROCESSO_RECURSOPS& recurso) {
  // Without stops nothing is allocated, and the resource's array pointer and count stay as the
  // caller passed them.
  if (paradas.empty()) return S_OK;
  auto* array = static_cast<_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS*>(
      CoTaskMemAlloc(paradas.size() * sizeof(_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS)));
  if (!array) return E_OUTOFMEMORY;
  size_t i = 0;
  // The map iterates by ascending key, which gives the array its date order. The initializer
  // follows the field order of the structure: time first, then date.
  for (const auto& [usData, vTempo] : paradas) array[i++] = {vTempo, usData};
  recurso.pregParadas = array;
  recurso.usQtdParadas = static_cast<uint16_t>(paradas.size());
  return S_OK;
}

}  // namespace ServidorProcesso
}  // namespace

void PPLiberaRegistroProcesso(_REG_VARMO_PROCESSOPS* processo) {
  if (!processo || !processo->pregRecursos) return;
  for (uint16_t i = 0; i < processo->usQtdRecursos; ++i) CoTaskMemFree(processo->pregRecursos[i].pregParadas);
  CoTaskMemFree(processo->pregRecursos);
  // With the pointer null, a second release of the same record returns at the first test instead
  // of freeing twice.
  processo->pregRecursos = nullptr;
  processo->usQtdRecursos = 0;
}

CPPServidorProcesso::CPPServidorProcesso() : CPPServidorCadastroFiltro(ServidorProcesso::kDeclaracao) {}

// Passes the session's identity to the cache. The maintenance servers are asked for later, so
// trouble in reaching them shows in LeParadas and not here.
HRESULT CPPServidorProcesso::InicializaMembros(const _REG_VARMO_INICIALIZAPS&, uint8_t) {
  m_buffer.Inicializa(GetEmpresa(), GetUsuario(), GetSessao());
  return S_OK;
}

void CPPServidorProcesso::FinalizaMembros() {
  m_buffer.Finaliza();
  m_recursosFiltro.reset();
  CPPServidorCadastroFiltro::FinalizaMembros();
}

// ---- Saving ------------------------------------------------------------------------------------

HRESULT CPPServidorProcesso::Grava(int32_t lPntrIn, _REG_VARMO_PROCESSOPS RegPS, int32_t* plPntrOut) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (HRESULT hr = PPVerificaLista(RegPS.usQtdRecursos, RegPS.pregRecursos)) return hr;
  // The text offset and the resource run are still 0 at this point. GravaDependentes fills them
  // through the callback, which has to happen before the record itself is written.
  PPRegistroDisco disco = PPDiscoDoRegistro(ServidorProcesso::ConverteParaDisco(RegPS));
  return GravaRegistro(
      lPntrIn, disco, [&](PPRegistroDisco& gravado) { return GravaDependentes(RegPS, gravado); },
      PPTextoCampo(RegPS.szCodigo), PPTextoCampo(RegPS.szDescricao), plPntrOut);
}

// A new text and a new run of resources, every time: what an older save wrote is not reused.
HRESULT CPPServidorProcesso::GravaDependentes(const _REG_VARMO_PROCESSOPS& registro, PPRegistroDisco& disco) {
  const CString observacao = PPTextoCampo(registro.szObservacao);
  // An empty text writes nothing and leaves the offset at 0, the mark of a process without
  // observation.
  if (!observacao.IsEmpty()) {
    uint32_t ulObservacao = 0;
    if (HRESULT hr = PPGravaTextoLivre(Caminho(ServidorProcesso::kArquivoObservacao), observacao, &ulObservacao))
      return hr;
    PPDefineCampoDisco(disco, offsetof(PPProcessoDisco, ulObservacao), ulObservacao);
  }
  // Stores the run's first record number and its length in the process record; the resources
  // themselves carry no link back to their process.
  return PPAnexaListaDependente<PPProcessoRecursoDisco>(
      Caminho(ServidorProcesso::kArquivoRecurso), registro.usQtdRecursos, registro.pregRecursos,
      [](const auto& recurso, PPProcessoRecursoDisco& gravado) {
        gravado.lPonteiroRecurso = recurso.lPonteiroRecurso;
        gravado.cSomarCapacidadeDisponivel = recurso.cSomarCapacidadeDisponivel;
      },
      disco, offsetof(PPProcessoDisco, ulPrimeiroRecurso), offsetof(PPProcessoDisco, usQtdRecursos));
}

// ---- Reading -----------------------------------------------------------------------------------

HRESULT CPPServidorProcesso::Le(int32_t lPntr, _REG_VARMO_PROCESSOPS* pRegPS, uint8_t cTipoLeitura) {
  return LePonteiros(1, &lPntr, pRegPS, cTipoLeitura);
}

HRESULT CPPServidorProcesso::LePonteiros(int32_t lQtd, int32_t* plPntrs, _REG_VARMO_PROCESSOPS* pRegPS,
                                         uint8_t cTipoLeitura) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (lQtd <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  if (!plPntrs || !pRegPS) return E_POINTER;
  // The checks above return with the output untouched. From here on the records hold null arrays,
  // so the caller can release the whole list after a failure.
  std::fill(pRegPS, pRegPS + lQtd, _REG_VARMO_PROCESSOPS{});
  // Stops hang on the resource entries, so asking for them alone reads the resources too: reading
  // 128 opens the file, reading 1 does not.
  const bool bRecursos = (cTipoLeitura & (kPPLeituraProcessoRecursos | kPPLeituraProcessoParadas)) != 0;
  PPLeitorTextosLivres observacoes(Caminho(ServidorProcesso::kArquivoObservacao));
  CPPArqEx recursos;
  if (bRecursos) {
    if (int erro =
            recursos.Abre(Caminho(ServidorProcesso::kArquivoRecurso), 'L', sizeof(PPProcessoRecursoDisco), true, true))
      return PPErroHResultMotor(erro);
  }
  // The index i is the place in the caller's list, so output i answers pointer i. The open files
  // are shared by all records of the call.
  HRESULT hr = LeRegistros(lQtd, plPntrs, [&](int32_t i, uint32_t ulPntr, const PPRegistroDisco& disco) {
    return LeProcesso(ulPntr, disco, cTipoLeitura, observacoes, recursos, pRegPS[i]);
  });
  // The files are closed after a failed reading as well. A closing error is reported only when the
  // reading succeeded, so the first error is the one the caller gets.
  const HRESULT hrFecha = observacoes.Fecha();
  if (SUCCEEDED(hr)) hr = hrFecha;
  if (bRecursos) {
    const HRESULT hrFecha = PPErroHResultMotor(recursos.Fecha());
    if (SUCCEEDED(hr)) hr = hrFecha;
  }
  return hr;
}

HRESULT CPPServidorProcesso::LeProcesso(uint32_t ulPntr, const PPRegistroDisco& disco, uint8_t cTipoLeitura,
                                        PPLeitorTextosLivres& observacoes, CPPArqEx& recursos,
                                        _REG_VARMO_PROCESSOPS& registro) {
  const PPProcessoDisco processo = ServidorProcesso::ProcessoDe(disco);
  ServidorProcesso::ConverteParaCOM(processo, registro);
  registro.lPosicao = static_cast<int32_t>(ulPntr);
  if (cTipoLeitura & kPPLeituraProcessoObservacao) {
    CString observacao;
    if (HRESULT hr = observacoes.Le(processo.ulObservacao, observacao)) return hr;
    PPCopiaCampo(registro.szObservacao, observacao);
  }
  // Must test the same bits as LePonteiros: without them the resources file was not opened.
  if (!(cTipoLeitura & (kPPLeituraProcessoRecursos | kPPLeituraProcessoParadas))) return S_OK;
  const HRESULT hr = LeRecursos(processo, cTipoLeitura, recursos, registro);
  // LeRecursos may have attached the array, some of its entries already with stops, before a later
  // resource failed. Releasing it here keeps the failing record free of arrays.
  if (FAILED(hr)) PPLiberaRegistroProcesso(&registro);
  return hr;
}

HRESULT CPPServidorProcesso::LeRecursos(const PPProcessoDisco& processo, uint8_t cTipoLeitura, CPPArqEx& recursos,
                                        _REG_VARMO_PROCESSOPS& registro) {
  const uint16_t quantidade = processo.usQtdRecursos;
  _REG_PP_PROCESSO_RECURSOPS* lista = nullptr;
  const HRESULT hr = PPLeListaCadastro(
      recursos, processo.ulPrimeiroRecurso, quantidade, &lista,
      [](const PPRegistroDisco& disco, _REG_PP_PROCESSO_RECURSOPS& recurso) {
        recurso.lPonteiroRecurso = PPCampoDisco<int32_t>(disco, offsetof(PPProcessoRecursoDisco, lPonteiroRecurso));
        recurso.cSomarCapacidadeDisponivel =
            PPCampoDisco<uint8_t>(disco, offsetof(PPProcessoRecursoDisco, cSomarCapacidadeDisponivel));
      });
  if (FAILED(hr)) return hr;
  // The list is attached before the stops are read, so that LeProcesso can release it if one of
  // them fails.
  registro.pregRecursos = lista;
  registro.usQtdRecursos = quantidade;
  if (!(cTipoLeitura & kPPLeituraProcessoParadas)) return S_OK;
  for (uint16_t i = 0; i < quantidade; ++i) {
    if (HRESULT hrParadas = LeParadas(lista[i].lPonteiroRecurso, lista[i])) return hrParadas;
  }
  return S_OK;
}

HRESULT CPPServidorProcesso::LeParadas(int32_t lPonteiroRecurso, _REG_PP_PROCESSO_RECURSOPS& recurso) {
  // The server is used through the cache's pointer and not released here. A null pointer means it
  // could not be obtained, and the cache keeps the reason.
  IQVPP_Manutencao* planos = m_buffer.GetIPlanoManutencao();
  if (!planos) return m_buffer.GetHR();
  // One map serves both sources: a plan's 2 hours and an order's 3 hours on the same date come out
  // as a single stop of 5.
  ServidorProcesso::PPParadasPorData paradas;
  if (HRESULT hr = ServidorProcesso::SomaParadasPlanos(planos, lPonteiroRecurso, paradas); FAILED(hr)) return hr;
  IQVPP_GestaoManutencao* gestao = m_buffer.GetIGestaoManutencao();
  if (!gestao) return m_buffer.GetHR();
  if (HRESULT hr = ServidorProcesso::SomaParadasGestao(gestao, lPonteiroRecurso, paradas); FAILED(hr)) return hr;
  // Delivered only once both sources have succeeded, so a failure leaves no partial array in the
  // resource.
  return ServidorProcesso::EntregaParadas(paradas, recurso);
}

// ---- Searching ---------------------------------------------------------------------------------

HRESULT CPPServidorProcesso::BuscaPonteiros(_REG_VARMO_PONTEIROSPS* pRegPS) {
  const HRESULT hr = BuscaPonteirosLista(pRegPS);
  // TemRecurso keeps the resources file open between records. It is dropped whatever the outcome,
  // so the next search opens the file again.
  m_recursosFiltro.reset();
  if (hr == S_OK && GetFiltro().lPonteiroOP) OrdenaPelaOP(*pRegPS);
  return hr;
}

HRESULT CPPServidorProcesso::Existe(BSTR bsCodigo, int32_t* plPntr, uint8_t cUtilizaFiltro) {
  const HRESULT hr = ExisteCodigo(bsCodigo, plPntr, cUtilizaFiltro);
  // A search that uses the filter may have opened the resources file through PassaFiltro, as in
  // BuscaPonteiros.
  m_recursosFiltro.reset();
  return hr;
}

// Every found pointer is in the order's list (the filter test saw to it). Each goes to its first
// place in the list: a process that the order runs twice is delivered once.
void CPPServidorProcesso::OrdenaPelaOP(_REG_VARMO_PONTEIROSPS& lista) const {
  const size_t quantidade = static_cast<size_t>(lista.lQtd);
  // The set holds copies, so the list can be overwritten in place. With the order's list 7, 0, 3,
  // 7, 5 and the found pointers 3, 5, 7, the result is 7, 3, 5: 0 is not in the set, and the
  // second 7 was already erased.
  std::unordered_set<int32_t> restantes(lista.plPonteiro, lista.plPonteiro + quantidade);
  size_t colocados = 0;
  for (const int32_t lPonteiro : m_processosOP) {
    if (colocados == quantidade) break;
    if (restantes.erase(lPonteiro)) lista.plPonteiro[colocados++] = lPonteiro;
  }
}

bool CPPServidorProcesso::PassaFiltro(uint32_t ulPntr, const PPRegistroDisco& disco) {
  const _REG_VARMO_FILTROPS& filtro = GetFiltro();
  const PPProcessoDisco processo = ServidorProcesso::ProcessoDe(disco);
  // A filter field left at 0 sets no condition. The fields are copied out before comparing, and
  // the tests on the record in memory come before the one that reads a file.
  const uint8_t cAtivo = filtro.cAtivo;
  if (cAtivo && cAtivo != processo.cAtivo) return false;
  const int32_t lPonteiroProcesso = filtro.lPonteiroProcesso;
  if (lPonteiroProcesso && lPonteiroProcesso != static_cast<int32_t>(ulPntr)) return false;
  const uint32_t lPonteiroSecao = filtro.lPonteiroSecao;
  if (lPonteiroSecao && lPonteiroSecao != processo.lPonteiroSecao) return false;
  // With an order in the filter its list settles the answer, and the resource condition below is
  // not reached. An order with an empty list lets nothing pass.
  if (filtro.lPonteiroOP)
    return std::find(m_processosOP.begin(), m_processosOP.end(), static_cast<int32_t>(ulPntr)) != m_processosOP.end();
  const int32_t lPonteiroRecurso = filtro.lPonteiroRecurso;
  return !lPonteiroRecurso || TemRecurso(processo, lPonteiroRecurso);
}

// A read error counts as not found. The file stays open for the rest of the search.
bool CPPServidorProcesso::TemRecurso(const PPProcessoDisco& processo, int32_t lPonteiroRecurso) {
  const uint16_t quantidade = processo.usQtdRecursos;
  if (quantidade == 0) return false;
  if (!m_recursosFiltro) {
    auto arquivo = std::make_unique<CPPArqEx>();
    if (arquivo->Abre(Caminho(ServidorProcesso::kArquivoRecurso), 'L', sizeof(PPProcessoRecursoDisco), true, true))
      return false;
    // Kept only after a successful opening, so a failed one is tried again at the next process.
    m_recursosFiltro = std::move(arquivo);
  }
  PPProcessoRecursoDisco recurso;
  for (uint16_t i = 0; i < quantidade; ++i) {
    // The run is consecutive: first record 41 with 3 resources means records 41, 42 and 43.
    if (m_recursosFiltro->Le(processo.ulPrimeiroRecurso + i, &recurso)) return false;
    if (recurso.lPonteiroRecurso == lPonteiroRecurso) return true;
  }
  return false;
}

// ---- Filter and removal ------------------------------------------------------------------------

HRESULT CPPServidorProcesso::AposSetFiltro() {
  // Cleared before anything can fail, so a filter without an order, or a failed reading, does not
  // leave the previous order's processes behind.
  m_processosOP.clear();
  const uint32_t lPonteiroOP = GetFiltro().lPonteiroOP;
  if (!lPonteiroOP) return S_OK;
  _REG_VARMO_INICIALIZAPS sessao = GetSessaoPS();
  sessao.cInicializarCompleto = 1;
  std::vector<PPProcessoOP> processos;
  if (HRESULT hr = PPGetCosturasCadastros().pLeProcessosOP(sessao, lPonteiroOP, &processos)) return hr;
  // A process without reports becomes 0, which matches no record. Steps 12, 15 and 18, with 15
  // taking no reports, give 12, 0, 18, and process 15 then fails the filter.
  for (const PPProcessoOP& processo : processos)
    m_processosOP.push_back(processo.cRecebeApontamento ? processo.lPonteiroProcesso : 0);
  return S_OK;
}

// Asks the flows first and opens the order search only when no step names the process. A failure
// in either question is returned as an error, so a process is not taken as free when its use could
// not be checked.
HRESULT CPPServidorProcesso::VerificaUso(uint32_t ulPntr) {
  const int32_t lPntr = static_cast<int32_t>(ulPntr);
  int32_t lEtapas = 0;
  if (HRESULT hr = PPGetCosturasCadastros().pContaEtapasFluxoProcesso(GetSessaoPS(), lPntr, &lEtapas)) return hr;
  if (lEtapas > 0) return PPErroHResult(kPPErroRegistroEmUso);
  CPPServidorOPUso uso;
  if (HRESULT hr = uso.Inicializa(GetSessaoPS(), 1)) return hr;
  uint8_t cEmUso = 0;
  if (HRESULT hr = uso.VerificaUsoProcesso(lPntr, &cEmUso)) return hr;
  return cEmUso ? PPErroHResult(kPPErroRegistroEmUso) : S_OK;
}
