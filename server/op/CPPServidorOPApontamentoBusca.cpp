// Report queries: keys and lists of reports chosen by the report filter, resource summaries,
// resource use in a time window and batch tracing. Every query only reads and takes no lock; the
// arrays it hands out come from the task allocator and belong to the caller.
#include "server/op/CPPServidorOP.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/CQVDataHora.h"
#include "foundation/QVChave.h"
#include "model/CPPDadosRecurso.h"
#include "platform/com/taskmem.h"
#include "server/CPPArqEx.h"
#include "server/CPPArquivosSubclasses.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPServidorCadastro.h"
#include "server/op/PPCodigosOP.h"
#include "server/op/PPSequenciaOP.h"

namespace {
namespace ServidorOPApontamentoBusca {

using Arquivos = CPPArquivosOP;

// The filtered scans read the orders and their reports.
constexpr uint32_t kArquivosBusca = Arquivos::kArqOP | Arquivos::kArqApontamento;
// The resource summaries also read the resource reports with their operations' entries, and the
// texts of the details, which lie in PPIE.
constexpr uint32_t kArquivosResumos =
    kArquivosBusca | Arquivos::kArqApontamentoRecurso | Arquivos::kArqAO | Arquivos::kArqIE;
// The window query takes dates and type from the report itself and never reads the order, so a
// month is searched even where its order file does not exist.
constexpr uint32_t kArquivosRecursoPeriodo = Arquivos::kArqApontamento | Arquivos::kArqApontamentoRecurso;
constexpr uint32_t kArquivosLote =
    kArquivosBusca | Arquivos::kArqMovtoApontamento | Arquivos::kArqLoteMovimento | Arquivos::kArqRetornoIndExterna;

// The operation types that bits 0x1, 0x2 and 0x4 of the resource filter admit.
constexpr char kTiposOperacao[] = {'O', 'P', 'S'};

// visita(record number, report) for every report of the month open in arquivos, removed ones too.
template <class Visita>
HRESULT PercorreRegistrosApontamento(Arquivos& arquivos, Visita visita) {
  // A negative count is the file's failure, not an empty file; it must be caught here because the
  // cast to unsigned below would turn it into a huge number of records. A count of 0 simply visits
  // nothing.
  const int32_t quantidade = arquivos.m_arqApontamento.GetQuantidadeRegistros();
  if (quantidade < 0) return PPErroHResult(kQVErroArquivo);
  // The walk counts its index from 0 while record numbers start at 1. With three records the
  // indexes 0, 1 and 2 reach visita as records 1, 2 and 3, the numbers that the report keys are
  // built from.
  return PPPercorreSequenciaOP<PPDiscoApontamento>(
      arquivos.m_arqApontamento, 1, static_cast<uint32_t>(quantidade),
      [&](uint32_t i, const PPDiscoApontamento& apontamento) { return visita(i + 1, apontamento); });
}

// visita(set, month) for every month a day number can fall in whose files lBitsExistem all exist,
// in ascending order, each opened read-only; an answer other than S_OK ends the walk with itself.
template <class Visita>
HRESULT PercorreTodosMeses(Arquivos& arquivos, uint32_t lBitsExistem, Visita visita) {
  // The counter is wider than the month's 16 bits so that it can pass the last month and end the
  // loop even if that month were 65535, where a 16-bit counter would wrap to 0.
  for (uint32_t mes = PPPrimeiroMesOP(); mes <= PPUltimoMesOP(); ++mes) {
    const auto usMesAno = static_cast<uint16_t>(mes);
    if (!arquivos.Existe(lBitsExistem, usMesAno)) continue;
    // The month has to be opened before visita runs, since the visitors read the files of
    // whichever month the set has open. A month that exists but does not open ends the walk with
    // its error instead of being skipped.
    if (HRESULT hr = arquivos.SetModo(usMesAno, 'L')) return hr;
    if (HRESULT hr = visita(arquivos, usMesAno); hr != S_OK) return hr;
  }
  return S_OK;
}

// The summaries into a new array of the list; none for an empty list.
HRESULT EntregaResumos(const std::vector<_REG_PP_RESUMO_APONTAMENTO_RECURSOPS>& resumos,
                       _REG_PP_LISTA_RESUMO_APONTAMENTO_RECURSOPS* pRegPS) {
  // The list keeps the zeros its caller wrote before the search, so an empty result is a null
  // array with quantity 0.
  if (resumos.empty()) return S_OK;
  const size_t tamanho = resumos.size() * sizeof(_REG_PP_RESUMO_APONTAMENTO_RECURSOPS);
  auto* array = static_cast<_REG_PP_RESUMO_APONTAMENTO_RECURSOPS*>(CoTaskMemAlloc(tamanho));
  if (!array) return E_OUTOFMEMORY;
  // The copy is byte by byte, so the new array and the vector point to the same inner lists. From
  // a successful return on, those lists belong to the array, and the vector's elements must not be
  // released.
  std::memcpy(static_cast<void*>(array), resumos.data(), tamanho);
  // The list is filled in only once the allocation has succeeded. After E_OUTOFMEMORY it is still
  // empty and the summaries are still the caller's to release.
  pRegPS->pRegListaPS = array;
  pRegPS->ulQuantidade = static_cast<uint32_t>(resumos.size());
  return S_OK;
}

// A summary's fields from one operation of a resource report, its four lists taken over from the
// operation (which keeps none of them).
void TomaOperacao(_REG_PP_APONTAMENTO_RECURSO_OPERACAOPS& operacao, _REG_PP_RESUMO_APONTAMENTO_RECURSOPS& resumo) {
  resumo.ulPonteiroOperacaoProducao = operacao.ulPonteiroOperacaoProducao;
  resumo.usDataApontamentoInicial = operacao.usDataApontamentoInicial;
  resumo.usHoraApontamentoInicial = operacao.usHoraApontamentoInicial;
  resumo.usDataApontamentoFinal = operacao.usDataApontamentoFinal;
  resumo.usHoraApontamentoFinal = operacao.usHoraApontamentoFinal;
  resumo.cApontaContador = operacao.cApontaContador;
  resumo.cApontaQuantidade = operacao.cApontaQuantidade;
  resumo.cApontaIntervalo = operacao.cApontaIntervalo;
  resumo.cApontaDetalhe = operacao.cApontaDetalhe;
  resumo.usQuantApontamentoContador = operacao.usQuantApontamentoContador;
  resumo.pregContadores = operacao.pregContadores;
  resumo.usQuantApontamentoQuantidade = operacao.usQuantApontamentoQuantidade;
  resumo.pregQuantidades = operacao.pregQuantidades;
  resumo.usQuantApontamentoIntervalo = operacao.usQuantApontamentoIntervalo;
  resumo.pregIntervalos = operacao.pregIntervalos;
  resumo.usQuantApontamentoDetalhe = operacao.usQuantApontamentoDetalhe;
  resumo.pregDetalhes = operacao.pregDetalhes;
  // The pointers now have two holders. Clearing them here keeps the later release of the resource
  // from freeing lists that the summary still uses.
  operacao.pregContadores = nullptr;
  operacao.pregQuantidades = nullptr;
  operacao.pregIntervalos = nullptr;
  operacao.pregDetalhes = nullptr;
}

}  // namespace ServidorOPApontamentoBusca
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Reports chosen by the report filter

HRESULT CPPServidorOP::BuscaChavesApontamento(CPPArquivosOP* arquivos, std::vector<uint32_t>& chaves) {
  // The order's key doubles as the month argument, but that matters only when it is 0: any other
  // value sends the overload through the order's own lists, where the month is not looked at.
  return BuscaChavesApontamento(arquivos, m_regFiltroApontamento.lChaveOP, chaves);
}

// Collects the keys of the matching reports in the order they are visited, appending to chaves
// without clearing it. An order in the stored filter takes precedence: then neither arquivos nor
// lChaveMes is used.
HRESULT CPPServidorOP::BuscaChavesApontamento(CPPArquivosOP* arquivos, uint32_t lChaveMes,
                                              std::vector<uint32_t>& chaves) {
  const auto guarda = [&](uint32_t ulChave, const PPDiscoApontamento&, const PPDiscoOP&) {
    chaves.push_back(ulChave);
    return S_OK;
  };
  // One order's reports through its lists: a month of many orders would cost each search its whole
  // month.
  if (m_regFiltroApontamento.lChaveOP) return PercorreApontamentosOrdem(m_regFiltroApontamento.lChaveOP, guarda);
  // Without an order, the month walk hands each open month to PercorreApontamentosMes, which calls
  // guarda with the key of each report it lets through.
  return PercorreMesesApontamento(arquivos, ServidorOPApontamentoBusca::kArquivosBusca, lChaveMes,
                                  [&](CPPArquivosOP& mes, uint16_t) { return PercorreApontamentosMes(mes, guarda); });
}

HRESULT CPPServidorOP::BuscaPonteirosApontamento(_REG_VARMO_FILTRO_APONTAMENTOPS RegPS,
                                                 _REG_VARMO_PONTEIROS_ULONGPS* pRegPS, CPPArquivosOP* arquivos) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (!pRegPS) return E_POINTER;
  *pRegPS = _REG_VARMO_PONTEIROS_ULONGPS{};
  // The given filter serves this search only; the stored one comes back whatever happens.
  const _REG_VARMO_FILTRO_APONTAMENTOPS salvo = m_regFiltroApontamento;
  // BuscaChavesApontamento reads its conditions from this member and not from an argument, so the
  // given filter has to stand in it during the call. The result is tested only after the stored
  // filter is back, so that the error path restores it too.
  m_regFiltroApontamento = RegPS;
  std::vector<uint32_t> chaves;
  const HRESULT hr = BuscaChavesApontamento(arquivos, chaves);
  m_regFiltroApontamento = salvo;
  if (hr) return hr;
  return PPEntregaPonteiros(chaves, pRegPS);
}

HRESULT CPPServidorOP::BuscaApontamentos(_REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS, CPPArquivosOP* arquivos,
                                         uint16_t usTipoLeitura) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (!pRegPS) return E_POINTER;
  *pRegPS = _REG_VARMO_LISTA_OP_APONTAMENTOS{};
  std::vector<uint32_t> chaves;
  // The keys are gathered first and the reports read afterwards, so the array can be allocated
  // once at its final size. A failure in this first step leaves the list empty.
  if (HRESULT hr = BuscaChavesApontamento(arquivos, chaves)) return hr;
  return LeApontamentosChaves(chaves, pRegPS, arquivos, usTipoLeitura);
}

HRESULT CPPServidorOP::BuscaApontamentosMes(uint16_t usMesAno, _REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS,
                                            uint16_t usTipoLeitura) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (!pRegPS) return E_POINTER;
  *pRegPS = _REG_VARMO_LISTA_OP_APONTAMENTOS{};
  // Month 0 is answered with an empty list and S_OK, without any search.
  if (!usMesAno) return S_OK;
  // The order's own field would keep one order only: the month alone is searched.
  const _REG_VARMO_FILTRO_APONTAMENTOPS salvo = m_regFiltroApontamento;
  // Only the order is cleared. The other conditions of the stored filter stay in place during this
  // search and come back untouched with the copy.
  m_regFiltroApontamento.lChaveOP = 0;
  std::vector<uint32_t> chaves;
  // A key with record number 0 names the month alone; no report or order has that number, since
  // records count from 1.
  const HRESULT hr = BuscaChavesApontamento(nullptr, QVMontaChave(usMesAno, 0), chaves);
  m_regFiltroApontamento = salvo;
  if (hr) return hr;
  return LeApontamentosChaves(chaves, pRegPS, nullptr, usTipoLeitura);
}

// Reads one report for each key into a new array, element i for key i. The callers zero the list
// beforehand, so returning early for no keys leaves it empty.
HRESULT CPPServidorOP::LeApontamentosChaves(const std::vector<uint32_t>& chaves,
                                            _REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS, CPPArquivosOP* arquivos,
                                            uint16_t usTipoLeitura) {
  if (chaves.empty()) return S_OK;
  const size_t tamanho = chaves.size() * sizeof(_REG_VARMO_OP_APONTAMENTO);
  auto* apontamentos = static_cast<_REG_VARMO_OP_APONTAMENTO*>(CoTaskMemAlloc(tamanho));
  if (!apontamentos) return E_OUTOFMEMORY;
  // Zeroed before the list is handed over: if the reading stops at the third of five reports, the
  // last two elements hold zeros and not stray pointers when the caller frees all five.
  std::memset(static_cast<void*>(apontamentos), 0, tamanho);
  // The array is the caller's from here: on a failure part way it frees what was read.
  pRegPS->pregApontamentos = apontamentos;
  // The quantity is the full number of keys, set before anything is read, so it counts the
  // elements of the array and not the reports read successfully.
  pRegPS->lQuantidade = static_cast<int32_t>(chaves.size());
  return LePonteirosApontamento(static_cast<uint32_t>(chaves.size()), chaves.data(), apontamentos, arquivos,
                                TipoLeituraApontamentos(usTipoLeitura));
}

// ---------------------------------------------------------------------------------------------------
// Resource reports

HRESULT CPPServidorOP::BuscaApontamentosRecursos(_REG_PP_FILTRO_APONTAMENTO_RECURSOPS regFiltro,
                                                 _REG_PP_LISTA_RESUMO_APONTAMENTO_RECURSOPS* pRegPS) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (!pRegPS) return E_POINTER;
  *pRegPS = _REG_PP_LISTA_RESUMO_APONTAMENTO_RECURSOPS{};
  return PPLeituraOP(m_strDiretorio, [&]() -> HRESULT {
    // Declared inside the lambda, so that each run of it starts from an empty list.
    std::vector<_REG_PP_RESUMO_APONTAMENTO_RECURSOPS> resumos;
    HRESULT hr = PercorreMesesApontamento(
        nullptr, ServidorOPApontamentoBusca::kArquivosResumos, 0,
        [&](CPPArquivosOP& arquivos, uint16_t) { return ResumeApontamentosRecursosMes(arquivos, regFiltro, resumos); });
    if (hr == S_OK) hr = ServidorOPApontamentoBusca::EntregaResumos(resumos, pRegPS);
    // Until EntregaResumos succeeds, the summaries own their lists and the vector is their only
    // holder, so any failure releases them here. After success the delivered array owns them and
    // this must not run.
    if (hr) {
      for (_REG_PP_RESUMO_APONTAMENTO_RECURSOPS& resumo : resumos) LiberaRegistroResumoApontamentoRecurso(&resumo, 0);
    }
    return hr;
  });
}

// Builds the summaries of one open month in three levels: the fields shared by a whole report go
// into base here, ResumeApontamentoRecurso adds those of each resource, and each of its operations
// then becomes one summary.
HRESULT CPPServidorOP::ResumeApontamentosRecursosMes(CPPArquivosOP& arquivos,
                                                     const _REG_PP_FILTRO_APONTAMENTO_RECURSOPS& filtro,
                                                     std::vector<_REG_PP_RESUMO_APONTAMENTO_RECURSOPS>& resumos) {
  const uint16_t usMesAno = arquivos.GetPeriodo();
  return ServidorOPApontamentoBusca::PercorreRegistrosApontamento(arquivos, [&](uint32_t registro,
                                                                                const PPDiscoApontamento& apontamento) {
    // Tested before the order is read, which spares that read for reports that cannot give a
    // summary. Removed reports are left out here, unlike in the resource window query.
    if (apontamento.cExcluido || apontamento.usQtdRecursos == 0) return S_OK;
    PPDiscoOP op;
    if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqOP, apontamento.ulRegistroOP, &op)) return hr;
    _REG_PP_RESUMO_APONTAMENTO_RECURSOPS base{};
    // A report stores only its order's record number; the order lies in the same month's file, so
    // both keys take the month that is open.
    base.ulChaveOP = QVMontaChave(usMesAno, apontamento.ulRegistroOP);
    base.ulChaveApontamento = QVMontaChave(usMesAno, registro);
    base.ulPonteiroProjeto = static_cast<uint32_t>(op.lPonteiroColecao);
    base.usPonteiroFilial = op.usPonteiroFilial;
    base.ulPonteiroProcesso = static_cast<uint32_t>(apontamento.lPonteiroProcesso);
    base.ulPonteiroSuplementoInfo1 = static_cast<uint32_t>(apontamento.lPonteiroSuplementoInfo1);
    base.ulPonteiroSuplementoInfo2 = static_cast<uint32_t>(apontamento.lPonteiroSuplementoInfo2);
    base.ulPonteiroSuplementoInfo3 = static_cast<uint32_t>(apontamento.lPonteiroSuplementoInfo3);
    return PPPercorreSequenciaOP<PPDiscoApontamentoRecurso>(
        arquivos.m_arqApontamentoRecurso, apontamento.ulPrimeiroRecurso, apontamento.usQtdRecursos,
        [&](const PPDiscoApontamentoRecurso& recurso) {
          return ResumeApontamentoRecurso(arquivos, filtro, base, recurso, resumos);
        });
  });
}

// Takes base by value: the resource's fields are written into this copy and do not carry over to
// the next resource of the report. Summaries that pass the filter are appended to resumos together
// with their lists.
HRESULT CPPServidorOP::ResumeApontamentoRecurso(CPPArquivosOP& arquivos,
                                                const _REG_PP_FILTRO_APONTAMENTO_RECURSOPS& filtro,
                                                _REG_PP_RESUMO_APONTAMENTO_RECURSOPS base,
                                                const PPDiscoApontamentoRecurso& disco,
                                                std::vector<_REG_PP_RESUMO_APONTAMENTO_RECURSOPS>& resumos) {
  CPPDadosRecurso dadosRecurso;
  // Only a failure code stops here; a success code other than S_OK goes on to the next lines,
  // unlike the plain tests used for the file reads.
  if (HRESULT hr = m_buffer.LeBufferRecurso(disco.lPonteiroRecurso, &dadosRecurso, 0); FAILED(hr)) return hr;
  base.ulPonteiroRecurso = static_cast<uint32_t>(disco.lPonteiroRecurso);
  base.ulPonteiroTipoRecurso = dadosRecurso.GetPonteiroTipoRecurso();
  // The operations with their lists as the resource readers build them; each summary takes its
  // operation's lists, and what is left goes back with the resource.
  _REG_PP_APONTAMENTO_RECURSOPS recurso{};
  HRESULT hr = LeOperacoesApontamentoRecurso(arquivos, disco, &recurso);
  // The test of hr in the loop condition also covers a failed read of the operations: the loop is
  // then skipped and control still reaches the release at the end.
  for (uint16_t i = 0; hr == S_OK && i < recurso.usQuantidadeApontamentoOperacao; ++i) {
    _REG_PP_RESUMO_APONTAMENTO_RECURSOPS resumo = base;
    // The lists change hands before the type is looked up and the filter applied. From here on the
    // summary is the one to release, whether it fails the filter or the lookup fails.
    ServidorOPApontamentoBusca::TomaOperacao(recurso.pregOperacoes[i], resumo);
    uint8_t cTipo = 0;
    hr = TipoOperacao(resumo.ulPonteiroOperacaoProducao, &cTipo);
    resumo.cTipoOperacaoProducao = cTipo;
    // The filter comes last because it needs the type and the operation's own dates, which are
    // known only now.
    if (hr == S_OK && ConfereFiltroApontamentoRecurso(filtro, resumo)) {
      resumos.push_back(resumo);
    } else {
      LiberaRegistroResumoApontamentoRecurso(&resumo, 0);
    }
  }
  // Reached on success and on failure alike. It gives back the operations' array and the lists of
  // the operations the loop did not get to; those already taken over were cleared in TomaOperacao.
  LiberaRegistroApontamentoRecurso(&recurso, 0);
  return hr;
}

// All conditions have to hold together, and a filter field of 0 sets no condition. A pointer that
// is 0 in the summary therefore cannot be searched for.
bool CPPServidorOP::ConfereFiltroApontamentoRecurso(const _REG_PP_FILTRO_APONTAMENTO_RECURSOPS& filtro,
                                                    const _REG_PP_RESUMO_APONTAMENTO_RECURSOPS& resumo) {
  const auto passa = [](uint32_t condicao, uint32_t valor) { return condicao == 0 || condicao == valor; };
  if (!passa(filtro.ulPonteiroRecurso, resumo.ulPonteiroRecurso)) return false;
  if (!passa(filtro.ulPonteiroTipoRecurso, resumo.ulPonteiroTipoRecurso)) return false;
  if (!passa(filtro.ulPonteiroProjeto, resumo.ulPonteiroProjeto)) return false;
  if (!passa(filtro.ulPonteiroProcesso, resumo.ulPonteiroProcesso)) return false;
  if (!passa(filtro.ulPonteiroOperacaoProducao, resumo.ulPonteiroOperacaoProducao)) return false;
  if (!passa(filtro.ulPonteiroSuplemento1, resumo.ulPonteiroSuplementoInfo1)) return false;
  if (!passa(filtro.ulPonteiroSuplemento2, resumo.ulPonteiroSuplementoInfo2)) return false;
  if (!passa(filtro.ulPonteiroSuplemento3, resumo.ulPonteiroSuplementoInfo3)) return false;
  if (!passa(filtro.usPonteiroFilial, resumo.usPonteiroFilial)) return false;
  // The operation has to lie wholly inside the two dates, both included; the hours are not
  // compared. With a filter from day 100 to day 110, an operation from 98 to 105 is refused, as is
  // one from 105 to 112.
  if (filtro.usDataApontamentoRecursoInicio && resumo.usDataApontamentoInicial < filtro.usDataApontamentoRecursoInicio)
    return false;
  if (filtro.usDataApontamentoRecursoFim && resumo.usDataApontamentoFinal > filtro.usDataApontamentoRecursoFim)
    return false;
  if (filtro.cTipoOperacaoProducao == 0) return true;
  // Bit i stands for entry i of the table. A mask of 0x5 admits 'O' (bit 0) and 'S' (bit 2) and
  // refuses 'P'. A mask with none of the three low bits, such as 0x8, admits nothing, whereas 0
  // was accepted above as no condition.
  for (size_t i = 0; i < sizeof ServidorOPApontamentoBusca::kTiposOperacao; ++i) {
    if ((filtro.cTipoOperacaoProducao & (1u << i)) &&
        resumo.cTipoOperacaoProducao == ServidorOPApontamentoBusca::kTiposOperacao[i])
      return true;
  }
  return false;
}

HRESULT CPPServidorOP::BuscaApontamentosRecursoPeriodo(_REG_PP_DISPONIBILIDADE_RECURSOPS regDisponibilidade,
                                                       _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (!pRegPS) return E_POINTER;
  *pRegPS = _REG_VARMO_PONTEIROS_ULONGPS{};
  const _REG_PP_DISPONIBILIDADE_RECURSOPS& d = regDisponibilidade;
  const CQVPeriodo periodo(CQVDataHora(d.usDataInicioPeriodo, d.usHoraInicioPeriodo),
                           CQVDataHora(d.usDataFimPeriodo, d.usHoraFimPeriodo));
  // The resource records hold the pointer signed, so the requested one is converted once here and
  // compared in the same type below.
  const auto lPonteiroRecurso = static_cast<int32_t>(d.ulPonteiroRecurso);
  return PPLeituraOP(m_strDiretorio, [&]() -> HRESULT {
    CPPArquivosOP arquivos;
    if (HRESULT hr = arquivos.Inicializa(m_strEmpresa, 0, 0)) return hr;
    arquivos.SetArquivos(ServidorOPApontamentoBusca::kArquivosRecursoPeriodo);
    // Every month of the files, not the open period only; removed reports held the resource too.
    std::vector<uint32_t> chaves;
    const HRESULT hr = ServidorOPApontamentoBusca::PercorreTodosMeses(
        arquivos, ServidorOPApontamentoBusca::kArquivosRecursoPeriodo, [&](CPPArquivosOP& mes, uint16_t usMesAno) {
          return ServidorOPApontamentoBusca::PercorreRegistrosApontamento(
              mes, [&](uint32_t registro, const PPDiscoApontamento& apontamento) {
                // Only reports of type 'O' that have resources count; the others are dropped
                // before any resource record is read.
                if (apontamento.usQtdRecursos == 0 || apontamento.cTipoOperacao != 'O') return S_OK;
                const CQVPeriodo doApontamento(
                    CQVDataHora(apontamento.usDataApontamentoInicio, apontamento.usHoraApontamentoInicio),
                    CQVDataHora(apontamento.usDataApontamentoFim, apontamento.usHoraApontamentoFim));
                // Touching the window is enough here, while the summary filter demands that an
                // operation lie inside its dates. The span tested is that of the whole report, not
                // of the single operations of the resource.
                if (!periodo.Intersecta(doApontamento)) return S_OK;
                // S_FALSE: the resource is among the report's, which is listed once.
                const HRESULT hrRecursos = PPPercorreSequenciaOP<PPDiscoApontamentoRecurso>(
                    mes.m_arqApontamentoRecurso, apontamento.ulPrimeiroRecurso, apontamento.usQtdRecursos,
                    [&](const PPDiscoApontamentoRecurso& recurso) {
                      return recurso.lPonteiroRecurso == lPonteiroRecurso ? S_FALSE : S_OK;
                    });
                if (hrRecursos == S_FALSE) chaves.push_back(QVMontaChave(usMesAno, registro));
                // S_FALSE served only to stop the walk over this report's resources. Passed on, it
                // would end the walks over the month and over all months as well, so a match
                // becomes S_OK and real errors go through unchanged.
                return hrRecursos == S_FALSE ? S_OK : hrRecursos;
              });
        });
    if (hr) return hr;
    return PPEntregaPonteiros(chaves, pRegPS);
  });
}

// ---------------------------------------------------------------------------------------------------
// Batch tracing

HRESULT CPPServidorOP::BuscaOPGeradoraDaEntrada(_REG_PP_ENTRADA_PRODUCAOPS regEntrada,
                                                _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) {
  // The two tracing queries differ only in the test they pass: this one looks at the movements a
  // report produced, the next one at those it consumed.
  return BuscaOPsDoLote(regEntrada, ConfereEntradasGeradas, pRegPS);
}

HRESULT CPPServidorOP::BuscaOPConsumidoraInsumo(_REG_PP_ENTRADA_PRODUCAOPS regEntrada,
                                                _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) {
  return BuscaOPsDoLote(regEntrada, ConfereInsumosConsumidos, pRegPS);
}

// Runs confere on the reports of every month and lists the orders of those that match. The test
// answers S_FALSE for a match, S_OK for none and anything else for an error, which ends the search
// with no list delivered.
HRESULT CPPServidorOP::BuscaOPsDoLote(const _REG_PP_ENTRADA_PRODUCAOPS& entrada, PPConfereApontamentoLote confere,
                                      _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (!pRegPS) return E_POINTER;
  *pRegPS = _REG_VARMO_PONTEIROS_ULONGPS{};
  return PPLeituraOP(m_strDiretorio, [&]() -> HRESULT {
    CPPArquivosOP arquivos;
    if (HRESULT hr = arquivos.Inicializa(m_strEmpresa, 0, 0)) return hr;
    arquivos.SetArquivos(ServidorOPApontamentoBusca::kArquivosLote);
    std::vector<uint32_t> ordens;
    std::unordered_set<uint32_t> vistas;
    const HRESULT hr = ServidorOPApontamentoBusca::PercorreTodosMeses(
        arquivos, ServidorOPApontamentoBusca::Arquivos::kArqApontamento, [&](CPPArquivosOP& mes, uint16_t usMesAno) {
          return PercorreApontamentosMes(mes, [&](uint32_t, const PPDiscoApontamento& apontamento, const PPDiscoOP&) {
            const HRESULT hrConfere = confere(mes, entrada, apontamento);
            if (hrConfere != S_FALSE) return hrConfere;
            const uint32_t ulChaveOP = QVMontaChave(usMesAno, apontamento.ulRegistroOP);
            // Several reports of one order may match, but the order is listed once, where it was
            // first found. Matches in orders 7, 9 and 7 of one month give 7, 9; the set only
            // detects repeats and the vector keeps the sequence.
            if (vistas.insert(ulChaveOP).second) ordens.push_back(ulChaveOP);
            return S_OK;
          });
        });
    if (hr) return hr;
    return PPEntregaPonteiros(ordens, pRegPS);
  });
}

HRESULT CPPServidorOP::ConfereEntradasGeradas(CPPArquivosOP& arquivos, const _REG_PP_ENTRADA_PRODUCAOPS& entrada,
                                              const PPDiscoApontamento& apontamento) {
  // A shortcut: type 1 does not reach the returns at the end, so without entries and without
  // ulMovimentoRefugo there is nothing to compare.
  if (apontamento.cTipoProducao == 1 && !apontamento.usQtdMvtoEntrada && !apontamento.ulMovimentoRefugo) return S_OK;
  // A pending entry's movements have not reached the stock.
  if (!apontamento.cPossuiEntradaPendente) {
    const HRESULT hr =
        ConfereSequenciaEntrada(arquivos, entrada, apontamento.ulPrimeiraEntrada, apontamento.usQtdMvtoEntrada, true);
    // Leaves on a match as well as on an error: S_FALSE is already the answer for the whole
    // report, and the remaining movements need not be read.
    if (hr != S_OK) return hr;
  }
  // Checked even when the report has a pending entry, which holds back only the entry movements
  // above.
  if (apontamento.ulMovimentoRefugo) {
    if (HRESULT hr = ConfereRegistroEntrada(arquivos, entrada, apontamento.ulMovimentoRefugo); hr != S_OK) return hr;
  }
  // Only type 0 goes on to the returns, where the movement compared is each return's
  // ulMovimentoRefugo.
  if (apontamento.cTipoProducao != 0) return S_OK;
  return PPPercorreSequenciaOP<PPDiscoRetorno>(
      arquivos.m_arqRetornoIndExterna, apontamento.ulPrimeiroRetorno, apontamento.usQtdRetornoIndustExt,
      [&](const PPDiscoRetorno& retorno) {
        if (!retorno.cPossuiRefugo || !retorno.ulMovimentoRefugo) return S_OK;
        return ConfereRegistroEntrada(arquivos, entrada, retorno.ulMovimentoRefugo);
      });
}

// Compares the report's own stock movements first and then those of each of its returns. Both
// calls pass false, so movements without cLancado count too, unlike on the producing side.
HRESULT CPPServidorOP::ConfereInsumosConsumidos(CPPArquivosOP& arquivos, const _REG_PP_ENTRADA_PRODUCAOPS& entrada,
                                                const PPDiscoApontamento& apontamento) {
  const HRESULT hr =
      ConfereSequenciaEntrada(arquivos, entrada, apontamento.ulPrimeiroEstoque, apontamento.usQtdMvtoEstoque, false);
  if (hr != S_OK) return hr;
  return PPPercorreSequenciaOP<PPDiscoRetorno>(
      arquivos.m_arqRetornoIndExterna, apontamento.ulPrimeiroRetorno, apontamento.usQtdRetornoIndustExt,
      [&](const PPDiscoRetorno& retorno) {
        return ConfereSequenciaEntrada(arquivos, entrada, retorno.ulPrimeiroMovimento, retorno.usQtdMvtoEstoque, false);
      });
}

// Walks usQtd movements starting at ulPrimeiro and stops at the first that matches, answering
// S_FALSE. With bSoLancados, movements whose cLancado is 0 are passed over as if they did not
// match.
HRESULT CPPServidorOP::ConfereSequenciaEntrada(CPPArquivosOP& arquivos, const _REG_PP_ENTRADA_PRODUCAOPS& entrada,
                                               uint32_t ulPrimeiro, uint16_t usQtd, bool bSoLancados) {
  return PPPercorreSequenciaOP<PPDiscoMovimento>(
      arquivos.m_arqMovtoApontamento, ulPrimeiro, usQtd, [&](const PPDiscoMovimento& movimento) {
        if (bSoLancados && !movimento.cLancado) return S_OK;
        return ConfereMovimentoEntrada(arquivos, entrada, movimento);
      });
}

// Tests a single movement by its record number. Callers check first that the number is not 0,
// which stands for no movement.
HRESULT CPPServidorOP::ConfereRegistroEntrada(CPPArquivosOP& arquivos, const _REG_PP_ENTRADA_PRODUCAOPS& entrada,
                                              uint32_t ulRegistro) {
  PPDiscoMovimento movimento;
  if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqMovtoApontamento, ulRegistro, &movimento)) return hr;
  return ConfereMovimentoEntrada(arquivos, entrada, movimento);
}

// Here the match becomes S_FALSE, the code that stops each walk above it until BuscaOPsDoLote
// turns it into an order's key. The lot's data is joined to the movement first, because the
// comparison needs both.
HRESULT CPPServidorOP::ConfereMovimentoEntrada(CPPArquivosOP& arquivos, const _REG_PP_ENTRADA_PRODUCAOPS& entrada,
                                               const PPDiscoMovimento& movimento) {
  PPMovimentoLote movimentoLote;
  if (HRESULT hr = MontaMovimentoLote(arquivos, movimento, &movimentoLote)) return hr;
  return ConfereEntradaProducao(entrada, movimentoLote) ? S_FALSE : S_OK;
}

bool CPPServidorOP::ConfereEntradaProducao(const _REG_PP_ENTRADA_PRODUCAOPS& entrada, const PPMovimentoLote& movimento) {
  const bool bIdenticos = entrada.cConsiderarSomenteIdenticos != 0;
  // In the loose mode an expected 0 accepts any value; with cConsiderarSomenteIdenticos set, 0
  // matches only 0. An expected iPonteiroItemGrade1 of 0 against a movement's 12 passes in the
  // first mode and fails in the second.
  const auto confere = [bIdenticos](uint32_t esperado, uint32_t valor) {
    return esperado == valor || (!bIdenticos && esperado == 0);
  };
  const _REG_POSICAO_PRODUTOPS produto = entrada.regPosicaoProduto;
  const _REG_ES_LOTEPS lote = entrada.regLote;
  const PPDiscoMovimento& disco = movimento.movimento;
  if (!confere(produto.lPonteiroProduto, disco.lPonteiroProduto)) return false;
  if (!confere(produto.iPonteiroItemGrade1, disco.iPonteiroItemGrade1)) return false;
  if (!confere(produto.iPonteiroItemGrade2, disco.iPonteiroItemGrade2)) return false;
  if (!confere(produto.iPonteiroItemGrade3, disco.iPonteiroItemGrade3)) return false;
  if (!confere(lote.iDataFabricacao, movimento.lote.iDataFabricacao)) return false;
  if (!confere(lote.iDataValidade, movimento.lote.iDataValidade)) return false;
  if (!confere(lote.iNumeroDias, movimento.lote.iNumeroDias)) return false;
  const CString numero = PPTextoCampo(lote.cNumeroLote);
  // An empty lot number follows the same rule as 0 above: it accepts any lot in the loose mode,
  // while in the identical mode it goes on to the comparison and matches only a movement whose
  // number is empty too.
  if (!bIdenticos && numero.IsEmpty()) return true;
  // Upper and lower case are equal in both modes, so "ab1" finds "AB1" even when only identical
  // entries are wanted.
  return numero.CompareNoCase(PPTextoCampo(movimento.lote.cNumeroLote)) == 0;
}
