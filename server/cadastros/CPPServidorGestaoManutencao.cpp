/*
 * Keeps maintenance orders in one set of files per month and ties their components to items of
 * internal requisitions. The key of an order joins its month and its record number, so a known
 * order is read directly, while searches and usage checks walk the months record by record. A save
 * writes texts, requisitions and components before the header record that points to them, and a
 * concluded order then updates its plan. The settings, the user's permissions, the plan and
 * resource handlers and the hub are loaded at initialisation and shared by the later calls, so
 * initialisation has to come first.
 */
#include "server/cadastros/CPPServidorGestaoManutencao.h"

#include <algorithm>
#include <map>

#include "foundation/CQVDataHora.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "platform/win32/codepage.h"
#include "server/CPPNomesArquivos.h"
#include "server/CPPServidorMestrePP.h"
#include "server/PPDatas.h"
#include "server/PPMovimentacaoProduto.h"
#include "server/op/PPSequenciaOP.h"

namespace {
namespace ServidorGestaoManutencao {

// The module code of the generating document of a requisition.
constexpr uint8_t kModuloProducao = 19;
// Stored in the system's code page, as every text of the base system.
const char* const kObservacaoRequisicao = "Chave da Manutenção de emissão: "_ansi;

// The orders keep their own period files: the frame declares none.
const PPDeclaracaoCadastro kDeclaracao = {
    nullptr, 0, kPPMarcaGestaoManutencao, nullptr, false, 0, 0, 0, 0, 0, false, PPGuardaArquivoManutencao};

// Today in the same packed form as the dates of the records, so that the two compare directly with
// < and >.
uint16_t Hoje() {
  const COleDateTime agora = GetCurrentTime_COleDateTime();
  return QVMontaData(agora.GetDay(), agora.GetMonth(), agora.GetYear());
}

// Either 0x4 or 0x8 asks for the components, and 0x8 also asks for their texts. So 0x8 alone is
// enough to read them, while 0x3 & 0xC gives 0 and leaves them out.
bool LeComponentesBit(uint16_t usTipoLeitura) { return (usTipoLeitura & 0xC) != 0; }

// Frees what a requisition read left, whatever the answer.
struct RequisicaoLida {
  // Zeroed from the start, because the destructor hands it over for release even when no read has
  // filled it.
  _REG_REQUISICAOINTERNAPS registro{};
  ~RequisicaoLida() { CPPAcessoDados::LiberaRequisicaoInterna(&registro); }
};

// The attended quantity of an item of a requisition; 0 when the item is not there.
int64_t QuantidadeAtendida(const _REG_REQUISICAOINTERNAPS& requisicao, uint16_t usItem) {
  // usItem counts from 0. The test covers both a requisition that was never filled and an index
  // beyond its items, so callers need not check before asking.
  if (!requisicao.pregItens || usItem >= requisicao.ulQtdItens) return 0;
  return requisicao.pregItens[usItem].vQuantidadeAtendida.int64;
}

// An item is identified by its requisition key and its index in it, not by product or quantity. A
// component whose quantity was changed therefore still counts as the same item, and
// VerificaAtendidos compares the quantity on its own.
bool MesmoItemRequisicao(const PPDiscoManutencaoComponente& disco, const _REG_PP_MANUTENCAO_COMPONENTEPS& componente) {
  return componente.ulChaveRequisicaoInterna == disco.ulChaveRequisicao &&
         componente.usIdxRequisicaoInterna == disco.usIdxRequisicao;
}

// Tells whether the order being saved still names the item of a stored component. Without an array
// nothing is kept, and the answer is false.
bool Contem(const _REG_PP_MANUTENCAOPS& RegPS, const PPDiscoManutencaoComponente& disco) {
  for (uint16_t i = 0; RegPS.pregComponentes && i < RegPS.usQtdComponentes; ++i)
    if (MesmoItemRequisicao(disco, RegPS.pregComponentes[i])) return true;
  return false;
}

// The items of a requisition being built; the stock compositions read for them go with them.
struct ItensRequisicao {
  explicit ItensRequisicao(size_t quantidade) : itens(quantidade) {}
  // Items that got no composition, such as services, hold a null pointer here, which CoTaskMemFree
  // accepts.
  ~ItensRequisicao() {
    for (const _REG_ITEMREQUISICAOINTERNAPS& item : itens) CoTaskMemFree(item.pregComposicao);
  }
  // A copy would hold the same pregComposicao pointers, and both destructors would free them.
  ItensRequisicao(const ItensRequisicao&) = delete;
  ItensRequisicao& operator=(const ItensRequisicao&) = delete;
  std::vector<_REG_ITEMREQUISICAOINTERNAPS> itens;
};

}  // namespace ServidorGestaoManutencao
}  // namespace

CPPServidorGestaoManutencao::CPPServidorGestaoManutencao()
    : CPPServidorCadastroFiltro(ServidorGestaoManutencao::kDeclaracao) {}

HRESULT CPPServidorGestaoManutencao::Inicializa(_REG_VARMO_INICIALIZAPS RegPS, uint8_t chamadaCOM) {
  return CPPServidorCadastro::Inicializa(RegPS, chamadaCOM);
}

HRESULT CPPServidorGestaoManutencao::Finaliza() { return CPPServidorCadastro::Finaliza(); }

HRESULT CPPServidorGestaoManutencao::InicializaMembros(const _REG_VARMO_INICIALIZAPS& regPS, uint8_t /*chamadaCOM*/) {
  if (HRESULT hr = LeConfiguracao(regPS); FAILED(hr)) return hr;
  if (HRESULT hr = m_planos.Inicializa(regPS, 0); FAILED(hr)) return hr;
  if (HRESULT hr = m_recursos.Inicializa(regPS, 0); FAILED(hr)) return hr;
  // The hub takes the company, the user and the session number, and hands out the interfaces of
  // the base system that the rest of the class uses.
  m_hub.Inicializa(GetEmpresa(), regPS.usUsuario, regPS.lNumeroSessao);
  // The three interfaces are asked for now, so that one that cannot be had fails the
  // initialisation and not a save that is already half written.
  if (!m_hub.GetIRequisicaoInterna() || !m_hub.GetIProduto() || !m_hub.GetIRequerente()) return m_hub.GetHR();
  return S_OK;
}

// The settings are read, not opened as a session's gate: the data version is checked and upgraded
// by the session of a client (the frame's master-settings handler through COM), never again by a
// handler that another builds for a check, which may run while that session's files are in use.
HRESULT CPPServidorGestaoManutencao::LeConfiguracao(const _REG_VARMO_INICIALIZAPS& regPS) {
  CPPServidorMestrePP mestre;
  if (HRESULT hr = mestre.DefineSessao(regPS); FAILED(hr)) return hr;
  if (HRESULT hr = mestre.LeParametrosExternos(); FAILED(hr)) return hr;
  if (HRESULT hr = mestre.Le(&m_regMestre); FAILED(hr)) return hr;
  // Copied by value, since mestre is local to this method and the copy has to serve
  // PassaFiltroManutencao later.
  m_regUsuario = *mestre.GetRegistroUsuario();
  return S_OK;
}

// The settings and permissions are emptied as well, so that nothing of one session's user is left
// to filter the orders of the next.
void CPPServidorGestaoManutencao::FinalizaMembros() {
  CPPServidorCadastroFiltro::FinalizaMembros();
  m_regMestre = _REG_VARMO_MESTRE{};
  m_regUsuario = _REG_DF_PERMISSOES_USUARIOPS{};
  m_planos.Finaliza();
  m_recursos.Finaliza();
  m_hub.Finaliza();
}

// All the kinds of file share the directory and the month. Only the prefix tells headers,
// components and the texts apart.
CString CPPServidorGestaoManutencao::CaminhoMes(const char* prefixo, uint16_t usMesAno) const {
  return CPPNomesArquivos::MontaNomeArquivoPeriodo(GetDiretorio() + prefixo, usMesAno);
}

// N is deduced from the destination field, so the copy knows its size without the caller passing
// it. On a failure the field is left as it was.
template <size_t N>
HRESULT CPPServidorGestaoManutencao::LeTexto(const char* prefixo, uint16_t usMesAno, uint32_t ulTexto,
                                             char (&campo)[N]) const {
  CString texto;
  if (HRESULT hr = PPLeTextoLivre(CaminhoMes(prefixo, usMesAno), ulTexto, texto)) return hr;
  PPCopiaCampo(campo, texto);
  return S_OK;
}

// Looks only for the header file of the month and does it by its attributes, without opening it.
bool CPPServidorGestaoManutencao::ExisteMes(uint16_t usMesAno) const {
  return GetFileAttributesA(CaminhoMes(CPPNomesArquivos::PrefixoManutencao(), usMesAno)) != INVALID_FILE_ATTRIBUTES;
}

// Hands each header record of the months from usMesInicial to usMesFinal, both included, to visita
// together with its key. Months without a file are skipped. Removed and cancelled orders are
// handed over too, so a visitor that does not want them has to test for them itself.
template <class Visita>
HRESULT CPPServidorGestaoManutencao::PercorreMeses(uint16_t usMesInicial, uint16_t usMesFinal, Visita visita) {
  // The test for 0 makes a scan that starts at month 0 visit nothing, and also ends the loop if
  // usMes wraps from 65535 back to 0, which usMes <= usMesFinal alone would not do.
  for (uint16_t usMes = usMesInicial; usMes && usMes <= usMesFinal; ++usMes) {
    if (!ExisteMes(usMes)) continue;
    CPPArqEx arquivo;
    const CString caminho = CaminhoMes(CPPNomesArquivos::PrefixoManutencao(), usMes);
    if (int erro = arquivo.Abre(caminho, 'L', sizeof(PPDiscoManutencao), false, true)) return PPErroHResultMotor(erro);
    const int32_t quantidade = arquivo.GetQuantidadeRegistros();
    // Record numbers start at 1, and the last one equals the number of records.
    for (int32_t registro = 1; registro <= quantidade; ++registro) {
      PPDiscoManutencao disco;
      if (HRESULT hr = PPLeRegistroOP(arquivo, static_cast<uint32_t>(registro), &disco)) return hr;
      // Anything but S_OK ends the scan and becomes its answer. That includes S_FALSE, a success
      // code, which VerificaUsoRecursoPlano uses to stop early; a visitor that wants to go on must
      // return S_OK.
      if (HRESULT hr = visita(QVMontaChave(usMes, static_cast<uint32_t>(registro)), disco)) return hr;
    }
  }
  return S_OK;
}

// Splits the key into the month, which chooses the file, and the number, which is the record in
// it. An incomplete key is refused before a path is built from it.
HRESULT CPPServidorGestaoManutencao::LeCabecalho(uint32_t ulChave, PPDiscoManutencao* disco) {
  if (!PPChaveCompleta(ulChave)) return PPErroHResult(kPPErroArgumentoInvalido);
  const uint16_t usMes = QVGetMesAnoDaChave(ulChave);
  return PPLeRegistroMesOP(CaminhoMes(CPPNomesArquivos::PrefixoManutencao(), usMes), QVGetNumeroDaChave(ulChave), disco);
}

// The month comes from the emission date in the record, so no key is needed. GravaComponentes
// chooses the file by the same date, and the two must stay in step or the first component number
// would point into another month's file.
HRESULT CPPServidorGestaoManutencao::LeComponentes(const PPDiscoManutencao& disco,
                                                   std::vector<PPDiscoManutencaoComponente>* componentes) {
  const uint16_t usMes = QVDataParaMesAno(disco.usDataEmissao);
  return PPLeSequenciaMesOP(CaminhoMes(CPPNomesArquivos::PrefixoManutencaoMC(), usMes), disco.ulPrimeiroComponente,
                            disco.usQtdComponentes, *componentes);
}

// What the server allocates for the requisition belongs to the caller, so pass the record of a
// RequisicaoLida, which releases it on every path.
HRESULT CPPServidorGestaoManutencao::LeRequisicao(uint32_t ulChave, _REG_REQUISICAOINTERNAPS* requisicao) {
  IQVDF_RequisicaoInterna* servidor = m_hub.GetIRequisicaoInterna();
  if (!servidor) return m_hub.GetHR();
  return servidor->Le(ulChave, requisicao);
}

// Works out the current status of an order. A concluded or cancelled status is taken from the
// record; otherwise the stored status is ignored, and the start date and the attended quantities
// decide. Components that cannot be read give "not started" and no error.
uint8_t CPPServidorGestaoManutencao::Situacao(const PPDiscoManutencao& disco) {
  if (disco.cSituacao == kPPManutencaoConcluida || disco.cSituacao == kPPManutencaoCancelada) return disco.cSituacao;
  // Only a start before today counts as started. An order that starts today goes on to the
  // component check, and may still be found waiting for a component.
  if (disco.usDataInicio && disco.usDataInicio < ServidorGestaoManutencao::Hoje()) return kPPManutencaoIniciada;
  std::vector<PPDiscoManutencaoComponente> componentes;
  if (FAILED(LeComponentes(disco, &componentes))) return kPPManutencaoNaoIniciada;
  // Each requisition is asked for once and then kept in the map, because components often share
  // one: RequisitaComponentes puts all the new components of a save into a single requisition.
  std::map<uint32_t, ServidorGestaoManutencao::RequisicaoLida> requisicoes;
  for (const PPDiscoManutencaoComponente& componente : componentes) {
    if (!componente.ulChaveRequisicao) continue;
    auto [it, nova] = requisicoes.try_emplace(componente.ulChaveRequisicao);
    if (nova && FAILED(LeRequisicao(componente.ulChaveRequisicao, &it->second.registro))) continue;
    // One component with nothing attended is enough to make the order wait. A partly attended one
    // does not: with 1 attended out of 10 the loop goes on.
    if (ServidorGestaoManutencao::QuantidadeAtendida(it->second.registro, componente.usIdxRequisicao) == 0)
      return kPPManutencaoAguardandoComponente;
  }
  return kPPManutencaoNaoIniciada;
}

// A filter field at 0 does not restrict. The tests that need only the record come first, and the
// ones that read the resource or ask for requisitions come last, so that most rejected orders cost
// no further reading.
bool CPPServidorGestaoManutencao::PassaFiltroManutencao(uint32_t ulChave, const PPDiscoManutencao& disco) {
  const _REG_PP_FILTRO_GESTAO_MANUTENCAOPS& f = GetFiltro();
  if (disco.cExcluido) return false;
  if (f.ulChaveInicial && QVComparaChave(ulChave, f.ulChaveInicial) < 0) return false;
  if (f.ulChaveFinal && QVComparaChave(ulChave, f.ulChaveFinal) > 0) return false;
  // The filter is a set of bits: a value of 3 lets the types 1 and 2 through and stops 4. The
  // status filter at the end works in the same way.
  if (f.cTipoManutencao && !(f.cTipoManutencao & disco.cTipoManutencao)) return false;
  if (f.lPonteiroPlanoManutencao && static_cast<uint32_t>(f.lPonteiroPlanoManutencao) != disco.ulPlano) return false;
  if (f.lPonteiroRecurso && static_cast<uint32_t>(f.lPonteiroRecurso) != disco.ulRecurso) return false;
  if (f.lPonteiroRequisitante && static_cast<uint32_t>(f.lPonteiroRequisitante) != disco.ulRequisitante) return false;
  if (f.usDataEmissaoInicial && disco.usDataEmissao < f.usDataEmissaoInicial) return false;
  if (f.usDataEmissaoFinal && disco.usDataEmissao > f.usDataEmissaoFinal) return false;
  // An order without a start date fails as soon as a first execution date is asked for. The next
  // test does the same for orders without an end date.
  if (f.usDataExecucaoInicial && (!disco.usDataInicio || disco.usDataInicio < f.usDataExecucaoInicial)) return false;
  if (f.usDataExecucaoFinal && (!disco.usDataFim || disco.usDataFim > f.usDataExecucaoFinal)) return false;
  _REG_PP_RECURSOPS recurso{};
  int32_t lRecurso = static_cast<int32_t>(disco.ulRecurso);
  // The branch is not in the order but in its resource, so the resource is read for every order
  // that gets this far. If it cannot be read, the user's right to the branch cannot be checked and
  // the order stays out.
  if (FAILED(m_recursos.LePonteiros(1, &lRecurso, &recurso, 0))) return false;
  if (!PPFilialPermitida(m_regUsuario, recurso.usPonteiroFilial)) return false;
  if (f.usPonteiroFilial && f.usPonteiroFilial != recurso.usPonteiroFilial) return false;
  // Compares with the status worked out now, which can differ from the one stored in the record.
  // It is the costliest test, and runs only when a status is asked for.
  return !f.cSituacaoManutencao || (f.cSituacaoManutencao & Situacao(disco)) != 0;
}

HRESULT CPPServidorGestaoManutencao::BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  // With a viewing date in use the search starts there, otherwise at the lower limit of the period
  // in the settings.
  const uint16_t usInicial =
      m_regMestre.cUsaDataVisualizacao ? m_regMestre.usDataVisualizacao : m_regMestre.usDataInferiorPeriodo;
  return BuscaPonteirosPeriodo(usInicial, m_regMestre.usDataSuperiorPeriodo, pRegPS);
}

HRESULT CPPServidorGestaoManutencao::BuscaPonteirosPeriodo(uint16_t usDataInicial, uint16_t usDataFinal,
                                                           _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) {
  if (!pRegPS) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  *pRegPS = {};
  // A caller's own start date cannot reach behind the viewing date; the later of the two wins.
  if (m_regMestre.cUsaDataVisualizacao) usDataInicial = std::max(usDataInicial, m_regMestre.usDataVisualizacao);
  std::vector<uint32_t> chaves;
  // Whole months are scanned, and the visitor then cuts them to the exact days. From the 10th of
  // one month to the 20th of the next, both files are read in full, and the orders issued before
  // the 10th or after the 20th are dropped.
  const HRESULT hr = PercorreMeses(QVDataParaMesAno(usDataInicial), QVDataParaMesAno(usDataFinal),
                                   [&](uint32_t ulChave, const PPDiscoManutencao& disco) {
                                     if (disco.usDataEmissao >= usDataInicial && disco.usDataEmissao <= usDataFinal &&
                                         PassaFiltroManutencao(ulChave, disco))
                                       chaves.push_back(ulChave);
                                     return S_OK;
                                   });
  if (hr) return hr;
  return PPEntregaPonteiros(chaves, pRegPS);
}

// Finds the orders of one resource whose execution crosses the given period, hours included. The
// handler's filter and the viewing date play no part here.
HRESULT CPPServidorGestaoManutencao::BuscaPonteirosPeriodoRecurso(_REG_PP_DISPONIBILIDADE_RECURSOPS regDisp,
                                                                  _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) {
  if (!pRegPS) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  *pRegPS = {};
  const CQVPeriodo periodo(CQVDataHora(regDisp.usDataInicioPeriodo, regDisp.usHoraInicioPeriodo),
                           CQVDataHora(regDisp.usDataFimPeriodo, regDisp.usHoraFimPeriodo));
  std::vector<uint32_t> chaves;
  // The files go by the month of emission, while the period is about execution. An order may run
  // in a later month than the one it was issued in, so the scan is not narrowed to the months of
  // the period.
  const HRESULT hr =
      PercorreMeses(PPPrimeiroMesOP(), PPUltimoMesOP(), [&](uint32_t ulChave, const PPDiscoManutencao& disco) {
        if (disco.ulRecurso != regDisp.ulPonteiroRecurso) return S_OK;
        CQVPeriodo execucao(CQVDataHora(disco.usDataInicio, disco.usHoraInicio),
                            CQVDataHora(disco.usDataFim, disco.usHoraFim));
        // Without a start the order has not run: an empty period, never an open one.
        if (!disco.usDataInicio) execucao = CQVPeriodo(CQVDataHora(QVDataMaxima(), 0), CQVDataHora(QVDataMinima(), 0));
        if (periodo.Intersecta(execucao)) chaves.push_back(ulChave);
        return S_OK;
      });
  if (hr) return hr;
  return PPEntregaPonteiros(chaves, pRegPS);
}

// Fills one order according to the bits of usTipoLeitura: 0x1 the complement, 0x2 the description,
// 0x4 the components, 0x8 the components with their texts. On a failure the fields read so far
// stay filled, but pregComponentes is null, because it is set only at the very end. On success the
// array belongs to the caller.
HRESULT CPPServidorGestaoManutencao::LeManutencao(uint32_t ulChave, uint16_t usTipoLeitura,
                                                  _REG_PP_MANUTENCAOPS* pRegPS) {
  *pRegPS = _REG_PP_MANUTENCAOPS{};
  PPDiscoManutencao disco;
  if (HRESULT hr = LeCabecalho(ulChave, &disco)) return hr;
  _REG_PP_MANUTENCAOPS& r = *pRegPS;
  r.ulChave = ulChave;
  r.vTempoPrevisto.int64 = disco.vTempoPrevisto.int64;
  r.vContadorEncerramento.int64 = disco.vContadorEncerramento.int64;
  r.lPonteiroRecurso = static_cast<int32_t>(disco.ulRecurso);
  r.lPonteiroPlano = static_cast<int32_t>(disco.ulPlano);
  r.lPonteiroRequisitante = static_cast<int32_t>(disco.ulRequisitante);
  r.lPonteiroPrimeiroComponente = static_cast<int32_t>(disco.ulPrimeiroComponente);
  r.usHoraEmissao = disco.usHoraEmissao;
  r.usHoraInicio = disco.usHoraInicio;
  r.usHoraFim = disco.usHoraFim;
  r.usDataEmissao = disco.usDataEmissao;
  r.usDataInicio = disco.usDataInicio;
  r.usDataFim = disco.usDataFim;
  r.usUsuarioGravacao = disco.usUsuarioGravacao;
  r.usUsuarioEmissao = disco.usUsuarioEmissao;
  r.cTipoManutencao = disco.cTipoManutencao;
  // This is the stored status. It may lag behind what Situacao works out for the filter, for
  // example when the start date has passed since the last save.
  r.cSituacao = disco.cSituacao;
  r.cExcluido = disco.cExcluido;
  const uint16_t usMes = QVGetMesAnoDaChave(ulChave);
  if (usTipoLeitura & 0x2) {
    if (HRESULT hr = LeTexto(CPPNomesArquivos::PrefixoManutencaoMD(), usMes, disco.ulDescricao, r.szDescricao))
      return hr;
  }
  if (usTipoLeitura & 0x1) {
    if (HRESULT hr = LeTexto(CPPNomesArquivos::PrefixoManutencaoML(), usMes, disco.ulComplemento, r.szComplemento))
      return hr;
  }
  // When the components were not asked for, the stored count is still reported with a null array,
  // so a count above 0 does not mean that there is an array to read.
  if (!ServidorGestaoManutencao::LeComponentesBit(usTipoLeitura) || disco.usQtdComponentes == 0) {
    r.usQtdComponentes = ServidorGestaoManutencao::LeComponentesBit(usTipoLeitura) ? 0 : disco.usQtdComponentes;
    return S_OK;
  }
  std::vector<PPDiscoManutencaoComponente> componentes;
  if (HRESULT hr = LeComponentes(disco, &componentes)) return hr;
  // Allocated with the COM allocator, since the caller frees it with CoTaskMemFree. The memory
  // comes uninitialised, which is why each element is cleared before it is filled.
  auto* array = static_cast<_REG_PP_MANUTENCAO_COMPONENTEPS*>(
      CoTaskMemAlloc(componentes.size() * sizeof(_REG_PP_MANUTENCAO_COMPONENTEPS)));
  if (!array) return E_OUTOFMEMORY;
  const bool bTextos = (usTipoLeitura & 0x8) != 0;
  PPLeitorTextosLivres textos(
      CaminhoMes(CPPNomesArquivos::PrefixoManutencaoCC(), QVDataParaMesAno(disco.usDataEmissao)));
  std::map<uint32_t, ServidorGestaoManutencao::RequisicaoLida> requisicoes;
  for (size_t i = 0; i < componentes.size(); ++i) {
    const PPDiscoManutencaoComponente& c = componentes[i];
    _REG_PP_MANUTENCAO_COMPONENTEPS& e = array[i];
    e = _REG_PP_MANUTENCAO_COMPONENTEPS{};
    e.regProdutoServico = c.regProdutoServico;
    e.vQtdRequisitada.int64 = c.vQtdRequisitada.int64;
    e.vQtdConsumida.int64 = c.vQtdConsumida.int64;
    e.ulChaveRequisicaoInterna = c.ulChaveRequisicao;
    e.usIdxRequisicaoInterna = c.usIdxRequisicao;
    e.cTipoProdutoServico = static_cast<uint8_t>(c.cTipoProdutoServico);
    e.cTipoRI = c.cTipoRI;
    if (bTextos) {
      CString texto;
      if (HRESULT hr = textos.Le(c.ulComplemento, texto)) {
        // The array is not yet attached to the output record, so no one else could free it on this
        // way out.
        CoTaskMemFree(array);
        return hr;
      }
      PPCopiaCampo(e.szComplemento, texto);
    }
    if (!c.ulChaveRequisicao) continue;
    auto [it, nova] = requisicoes.try_emplace(c.ulChaveRequisicao);
    // The attended quantity and the item's status are not stored with the order but taken from the
    // requisition at each reading. A requisition that cannot be read does not fail the order.
    if (nova && FAILED(LeRequisicao(c.ulChaveRequisicao, &it->second.registro))) continue;
    const _REG_REQUISICAOINTERNAPS& req = it->second.registro;
    if (req.pregItens && c.usIdxRequisicao < req.ulQtdItens) {
      e.vQtdAtendida.int64 = req.pregItens[c.usIdxRequisicao].vQuantidadeAtendida.int64;
      e.cSituacaoRI = req.pregItens[c.usIdxRequisicao].cStatusItem;
    }
  }
  r.pregComponentes = array;
  r.usQtdComponentes = static_cast<uint16_t>(componentes.size());
  return S_OK;
}

HRESULT CPPServidorGestaoManutencao::LePonteiros(int32_t lQtd, uint32_t* plPntrs, _REG_PP_MANUTENCAOPS* pRegPS,
                                                 uint16_t usTipoLeitura) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (lQtd <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  if (!plPntrs || !pRegPS) return E_POINTER;
  // Stops at the first order that fails. The ones before it stay filled, and their component
  // arrays are still the caller's to free; the ones after it are not touched.
  for (int32_t i = 0; i < lQtd; ++i)
    if (HRESULT hr = LeManutencao(plPntrs[i], usTipoLeitura, &pRegPS[i])) return hr;
  return S_OK;
}

HRESULT CPPServidorGestaoManutencao::Grava(uint32_t lPntrIn, _REG_PP_MANUTENCAOPS RegPS, uint32_t* plPntrOut,
                                           bool bMarca) {
  if (!plPntrOut) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  // Count and array are checked together before anything is written, because GravaComponentes
  // walks the array by the count without testing the pointer.
  if (HRESULT hr = PPVerificaLista(RegPS.usQtdComponentes, RegPS.pregComponentes)) return hr;
  *plPntrOut = 0;
  uint32_t ulChave = 0;
  // The key goes to a local first, so that plPntrOut stays 0 unless the whole operation succeeds.
  const auto grava = [&] { return GravaMarcado(lPntrIn, RegPS, &ulChave); };
  // Its texts, components, record and plan in one operation; without the lock, in the caller's.
  if (HRESULT hr = bMarca ? Opera(grava) : grava()) return hr;
  *plPntrOut = ulChave;
  return S_OK;
}

// Refuses a save that would drop or change a component already attended. Such a component must
// come back with the same requisition key, the same index and the quantity of the requisition.
// With 3 attended out of 10, a save that asks for 8 or leaves the component out gets
// kPPErroComponenteAtendido.
HRESULT CPPServidorGestaoManutencao::VerificaAtendidos(const std::vector<PPDiscoManutencaoComponente>& gravados,
                                                       const _REG_PP_MANUTENCAOPS& RegPS) {
  std::map<uint32_t, ServidorGestaoManutencao::RequisicaoLida> requisicoes;
  for (const PPDiscoManutencaoComponente& gravado : gravados) {
    if (!gravado.ulChaveRequisicao) continue;
    auto [it, nova] = requisicoes.try_emplace(gravado.ulChaveRequisicao);
    if (nova) {
      // Here an unreadable requisition stops the save: without it nobody can tell whether the
      // component was attended.
      if (HRESULT hr = LeRequisicao(gravado.ulChaveRequisicao, &it->second.registro)) return hr;
    }
    const _REG_REQUISICAOINTERNAPS& req = it->second.registro;
    if (ServidorGestaoManutencao::QuantidadeAtendida(req, gravado.usIdxRequisicao) <= 0) continue;
    // The index needs no check of its own, as an attended quantity above 0 already proves that the
    // array exists and holds this item.
    const int64_t quantidade = req.pregItens[gravado.usIdxRequisicao].vQuantidade.int64;
    bool bMantido = false;
    for (uint16_t i = 0; RegPS.pregComponentes && i < RegPS.usQtdComponentes; ++i) {
      const _REG_PP_MANUTENCAO_COMPONENTEPS& c = RegPS.pregComponentes[i];
      if (ServidorGestaoManutencao::MesmoItemRequisicao(gravado, c) && c.vQtdRequisitada.int64 == quantidade)
        bMantido = true;
    }
    if (!bMantido) return PPErroHResult(kPPErroComponenteAtendido);
  }
  return S_OK;
}

// Cancels the requisition items of stored components that the new version of the order no longer
// names. GravaMarcado calls it after VerificaAtendidos, so an item with an attended quantity does
// not get here.
HRESULT CPPServidorGestaoManutencao::CancelaRetirados(const std::vector<PPDiscoManutencaoComponente>& gravados,
                                                      const _REG_PP_MANUTENCAOPS& RegPS) {
  // Grouped by requisition, so that the items of one are cancelled in a single call.
  std::map<uint32_t, std::vector<uint16_t>> retirados;
  for (const PPDiscoManutencaoComponente& gravado : gravados)
    if (gravado.ulChaveRequisicao && !ServidorGestaoManutencao::Contem(RegPS, gravado))
      retirados[gravado.ulChaveRequisicao].push_back(gravado.usIdxRequisicao);
  IQVDF_RequisicaoInterna* servidor = m_hub.GetIRequisicaoInterna();
  if (!servidor) return m_hub.GetHR();
  for (const auto& [ulChave, itens] : retirados) {
    if (HRESULT hr = servidor->CancelaItens(ulChave, static_cast<uint32_t>(itens.size()), itens.data()); FAILED(hr))
      return hr;
  }
  return S_OK;
}

HRESULT CPPServidorGestaoManutencao::MontaItemRequisicao(const PPDiscoManutencaoComponente& componente,
                                                         _REG_ITEMREQUISICAOINTERNAPS& item) {
  item.vQuantidade.int64 = componente.vQtdRequisitada.int64;
  item.regProdutoServico = componente.regProdutoServico;
  item.cItemProduto = componente.cTipoProdutoServico == 'P' ? 1 : 0;
  item.cTipoNecessidade = componente.cTipoRI == 1 ? 3 : 1;
  // Only products have a stock composition and a unit to look up; a service is ready at this
  // point.
  if (!item.cItemProduto) return S_OK;
  IQVDF_Produto* produtos = m_hub.GetIProduto();
  if (!produtos) return m_hub.GetHR();
  // The item's fields lie unaligned in the packed record: the server writes aligned copies.
  uint16_t iUnidade = 0;
  uint32_t ulQtdComposicao = 0;
  _REG_COMPOSICAO_ITEM_REQUISICAOPS* pregComposicao = nullptr;
  if (HRESULT hr = produtos->LeComposicaoEstoque(componente.regProdutoServico, item.vQuantidade, &iUnidade,
                                                 &ulQtdComposicao, &pregComposicao);
      FAILED(hr))
    return hr;
  item.iPonteiroUnidadeMedida = iUnidade;
  item.ulQtdComposicao = ulQtdComposicao;
  // From here the composition belongs to the item, and the destructor of ItensRequisicao frees it,
  // also when a later item fails.
  item.pregComposicao = pregComposicao;
  return S_OK;
}

// Creates one requisition for the components that have none yet and writes its key and their item
// indexes back into componentes. Components that already carry a key are left alone, so saving an
// order again does not request them twice.
HRESULT CPPServidorGestaoManutencao::RequisitaComponentes(uint32_t ulChave, const PPDiscoManutencao& disco,
                                                          std::vector<PPDiscoManutencaoComponente>& componentes) {
  std::vector<size_t> novos;
  for (size_t i = 0; i < componentes.size(); ++i)
    if (!componentes[i].ulChaveRequisicao) novos.push_back(i);
  // Without this return, a save with no new component would create a requisition without items.
  if (novos.empty()) return S_OK;
  _REG_PP_RECURSOPS recurso{};
  int32_t lRecurso = static_cast<int32_t>(disco.ulRecurso);
  if (HRESULT hr = m_recursos.LePonteiros(1, &lRecurso, &recurso, 0); FAILED(hr)) return hr;
  ServidorGestaoManutencao::ItensRequisicao itens(novos.size());
  for (size_t i = 0; i < novos.size(); ++i) {
    if (HRESULT hr = MontaItemRequisicao(componentes[novos[i]], itens.itens[i]); FAILED(hr)) return hr;
  }
  _REG_REQUISICAOINTERNAPS requisicao{};
  // Records the order as the document that generated the requisition. This is why GravaMarcado has
  // to know the key of a new order before its record is written.
  QVMontaDMC(&requisicao.regQuemGerou, ulChave, ServidorGestaoManutencao::kModuloProducao, disco.usDataEmissao);
  requisicao.lFilialRequisitante = recurso.usPonteiroFilial;
  requisicao.lFilialDestino = recurso.usPonteiroFilial;
  requisicao.lRequerente = static_cast<int32_t>(disco.ulRequisitante);
  // Today and not the emission date of the order, since a component may be added to an order
  // issued earlier.
  requisicao.iDataEmissao = ServidorGestaoManutencao::Hoje();
  requisicao.iDataNecessidade = disco.usDataInicio;
  requisicao.iUsuarioRequisitante = GetUsuario();
  const CString observacao = CString(ServidorGestaoManutencao::kObservacaoRequisicao) + QVChaveParaTexto(ulChave);
  PPCopiaCampo(requisicao.szObservacao, observacao);
  requisicao.ulQtdItens = static_cast<uint32_t>(itens.itens.size());
  // Only borrowed from itens, which therefore has to live until Inclui has returned.
  requisicao.pregItens = itens.itens.data();
  IQVDF_RequisicaoInterna* servidor = m_hub.GetIRequisicaoInterna();
  if (!servidor) return m_hub.GetHR();
  uint32_t ulRequisicao = 0;
  if (HRESULT hr = servidor->Inclui(requisicao, &ulRequisicao); FAILED(hr)) return hr;
  // i is the position in the requisition and novos[i] the position in the order. If of four
  // components only 1 and 3 are new, novos holds {1, 3}: component 1 gets index 0 and component 3
  // gets index 1.
  for (size_t i = 0; i < novos.size(); ++i) {
    componentes[novos[i]].ulChaveRequisicao = ulRequisicao;
    componentes[novos[i]].usIdxRequisicao = static_cast<uint16_t>(i);
  }
  return S_OK;
}

// Appends the components as a new run and points disco at it; the earlier run stays in the file,
// no longer named by the record. Only the record in memory changes here, so the caller has to
// write it afterwards.
HRESULT CPPServidorGestaoManutencao::GravaComponentes(uint32_t ulChave, const _REG_PP_MANUTENCAOPS& RegPS,
                                                      PPDiscoManutencao& disco) {
  // Cleared first, so that an order saved without components does not keep pointing at its old
  // run.
  disco.ulPrimeiroComponente = 0;
  disco.usQtdComponentes = 0;
  if (RegPS.usQtdComponentes == 0) return S_OK;
  const uint16_t usMes = QVDataParaMesAno(disco.usDataEmissao);
  std::vector<PPDiscoManutencaoComponente> componentes(RegPS.usQtdComponentes);
  for (uint16_t i = 0; i < RegPS.usQtdComponentes; ++i) {
    const _REG_PP_MANUTENCAO_COMPONENTEPS& e = RegPS.pregComponentes[i];
    PPDiscoManutencaoComponente& c = componentes[i];
    c = PPDiscoManutencaoComponente{};
    c.vQtdRequisitada.int64 = e.vQtdRequisitada.int64;
    c.vQtdConsumida.int64 = e.vQtdConsumida.int64;
    c.ulChaveRequisicao = e.ulChaveRequisicaoInterna;
    c.usIdxRequisicao = e.usIdxRequisicaoInterna;
    c.regProdutoServico = e.regProdutoServico;
    c.cTipoProdutoServico = static_cast<char>(e.cTipoProdutoServico);
    c.cTipoRI = e.cTipoRI;
    if (HRESULT hr = PPGravaTextoLivre(CaminhoMes(CPPNomesArquivos::PrefixoManutencaoCC(), usMes),
                                       PPTextoCampo(e.szComplemento), PPCampoSaida(&c.ulComplemento)))
      return hr;
  }
  // Comes after the texts and before the append: the records have to carry their text numbers and
  // requisition keys by the time they go to the file, as they are not written again.
  if (HRESULT hr = RequisitaComponentes(ulChave, disco, componentes)) return hr;
  uint32_t ulPrimeiro = 0;
  if (HRESULT hr = PPAnexaRegistros(CaminhoMes(CPPNomesArquivos::PrefixoManutencaoMC(), usMes),
                                    sizeof(PPDiscoManutencaoComponente),
                                    reinterpret_cast<const uint8_t*>(componentes.data()),
                                    static_cast<uint32_t>(componentes.size()), &ulPrimeiro))
    return hr;
  disco.ulPrimeiroComponente = ulPrimeiro;
  disco.usQtdComponentes = RegPS.usQtdComponentes;
  return S_OK;
}

// Does the save itself, and expects the lock to be held already by Grava or by its caller. A
// lPntrIn of 0 creates an order; otherwise the key names the one to rewrite.
HRESULT CPPServidorGestaoManutencao::GravaMarcado(uint32_t lPntrIn, const _REG_PP_MANUTENCAOPS& RegPS,
                                                  uint32_t* plPntrOut) {
  const bool bNova = lPntrIn == 0;
  if (!bNova && !PPChaveCompleta(lPntrIn)) return PPErroHResult(kPPErroArgumentoInvalido);
  // A rewrite stays in the month of its key, whatever today is, since another month would mean
  // another key.
  const uint16_t usMes = bNova ? QVDataParaMesAno(ServidorGestaoManutencao::Hoje()) : QVGetMesAnoDaChave(lPntrIn);
  CPPArqEx arquivo;
  const CString caminho = CaminhoMes(CPPNomesArquivos::PrefixoManutencao(), usMes);
  if (int erro = arquivo.Abre(caminho, 'G', sizeof(PPDiscoManutencao), bNova, true)) return PPErroHResultMotor(erro);
  // Left at 0 for a new order; the write at the end then gives back the number of the added
  // record.
  uint32_t ulRegistro = bNova ? 0 : QVGetNumeroDaChave(lPntrIn);
  PPDiscoManutencao disco{};
  std::vector<PPDiscoManutencaoComponente> gravados;
  // Description, resource, plan, requester, type and the emission data are set only here. A
  // rewrite keeps the stored ones and ignores what RegPS brings for them.
  if (bNova) {
    const CString descricao = PPTextoCampo(RegPS.szDescricao);
    if (HRESULT hr = PPGravaTextoLivre(CaminhoMes(CPPNomesArquivos::PrefixoManutencaoMD(), usMes), descricao,
                                       PPCampoSaida(&disco.ulDescricao)))
      return hr;
    disco.ulRecurso = static_cast<uint32_t>(RegPS.lPonteiroRecurso);
    disco.ulPlano = static_cast<uint32_t>(RegPS.lPonteiroPlano);
    disco.ulRequisitante = static_cast<uint32_t>(RegPS.lPonteiroRequisitante);
    disco.usDataEmissao = ServidorGestaoManutencao::Hoje();
    disco.usHoraEmissao = static_cast<uint16_t>(PPHoraAtualMinutos());
    disco.usUsuarioEmissao = GetUsuario();
    disco.cTipoManutencao = RegPS.cTipoManutencao;
    // The first status: with a start date the order counts as started, even if it has components;
    // without one, components make it wait, and with neither it is not started.
    disco.cSituacao = RegPS.usDataInicio              ? kPPManutencaoIniciada
                      : RegPS.usQtdComponentes ? kPPManutencaoAguardandoComponente
                                               : kPPManutencaoNaoIniciada;
  } else {
    // The refusals of a rewrite all come before its first write, so a removed or concluded order,
    // or one that would lose an attended component, leaves the files as they were.
    if (HRESULT hr = PPLeRegistroOP(arquivo, ulRegistro, &disco)) return hr;
    if (disco.cExcluido) return PPErroHResult(kPPErroRegistroRemovido);
    if (disco.cSituacao & kPPManutencaoConcluida) return PPErroHResult(kPPErroManutencaoConcluida);
    if (HRESULT hr = LeComponentes(disco, &gravados)) return hr;
    if (HRESULT hr = VerificaAtendidos(gravados, RegPS)) return hr;
  }
  disco.usUsuarioGravacao = GetUsuario();
  if (HRESULT hr = PPGravaTextoLivre(CaminhoMes(CPPNomesArquivos::PrefixoManutencaoML(), usMes),
                                     PPTextoCampo(RegPS.szComplemento), PPCampoSaida(&disco.ulComplemento)))
    return hr;
  disco.vTempoPrevisto.int64 = RegPS.vTempoPrevisto.int64;
  disco.usDataInicio = RegPS.usDataInicio;
  disco.usHoraInicio = RegPS.usHoraInicio;
  // Conclusion is the only status taken from the caller. Any other value in RegPS.cSituacao is
  // ignored, and the end date, end time and closing counter are stored only together with it.
  const bool bConclui = RegPS.cSituacao == kPPManutencaoConcluida;
  if (bConclui) {
    disco.usDataFim = RegPS.usDataFim;
    disco.usHoraFim = RegPS.usHoraFim;
    disco.vContadorEncerramento.int64 = RegPS.vContadorEncerramento.int64;
    disco.cSituacao = kPPManutencaoConcluida;
  }
  if (!bNova) {
    // gravados was read before the record is pointed at a new run, and is what still tells which
    // items the order used to have.
    if (HRESULT hr = CancelaRetirados(gravados, RegPS)) return hr;
  }
  // A new order's key is known once its record number is: the next record of the file, which no
  // other writer can take while the lock is held.
  const uint32_t ulNumero = bNova ? static_cast<uint32_t>(arquivo.GetQuantidadeRegistros()) + 1 : ulRegistro;
  const uint32_t ulChave = QVMontaChave(usMes, ulNumero);
  if (HRESULT hr = GravaComponentes(ulChave, RegPS, disco)) return hr;
  // The header goes last, so that it never names components that are not yet in their file. If an
  // earlier step fails, the stored header still points to the old run.
  if (int erro = arquivo.Grava(&disco, &ulRegistro)) return PPErroHResultMotor(erro);
  if (bConclui) Conclui(disco);
  *plPntrOut = QVMontaChave(usMes, ulRegistro);
  return S_OK;
}

// Passes the end date and the closing counter of the order on to its plan, as the data of the last
// maintenance. An order without a plan has nothing to update.
void CPPServidorGestaoManutencao::Conclui(const PPDiscoManutencao& disco) {
  if (!disco.ulPlano) return;
  _REG_PP_ATUALIZA_PLANO_MANUTENCAOPS atualizacao{};
  atualizacao.lPosicao = static_cast<int32_t>(disco.ulPlano);
  atualizacao.vContadorUltimaManutencao.int64 = disco.vContadorEncerramento.int64;
  atualizacao.usDataUltimaManutencao = disco.usDataFim;
  // Under the plans' lock, kept to the operation's end. The order is concluded whatever the plan
  // answers.
  m_planos.AtualizaPlanoManutencao(atualizacao, 1);
}

// Cancels all the requisition items of an order, or refuses. It works in two passes: the first
// checks every requisition, and only then does the second cancel. If the second of two
// requisitions has a main status other than 0, the answer is kPPErroRegistroEmUso and the first
// one is still untouched.
HRESULT CPPServidorGestaoManutencao::Cancela(const PPDiscoManutencao& disco) {
  std::vector<PPDiscoManutencaoComponente> componentes;
  if (HRESULT hr = LeComponentes(disco, &componentes)) return hr;
  std::map<uint32_t, std::vector<uint16_t>> itens;
  for (const PPDiscoManutencaoComponente& c : componentes)
    if (c.ulChaveRequisicao) itens[c.ulChaveRequisicao].push_back(c.usIdxRequisicao);
  for (const auto& [ulChave, indices] : itens) {
    CPPDadosRequisicaoInterna requisicao;
    if (int32_t hr = m_hub.LeRequisicaoInterna(ulChave, &requisicao); FAILED(hr)) return hr;
    if (requisicao.GetStatusPrincipal() != 0) return PPErroHResult(kPPErroRegistroEmUso);
  }
  IQVDF_RequisicaoInterna* servidor = m_hub.GetIRequisicaoInterna();
  if (!servidor) return m_hub.GetHR();
  for (const auto& [ulChave, indices] : itens) {
    if (HRESULT hr = servidor->CancelaItens(ulChave, static_cast<uint32_t>(indices.size()), indices.data());
        FAILED(hr))
      return hr;
  }
  return S_OK;
}

// Marks the order as cancelled and leaves its record in place, so its key stays valid. cExcluido
// is not set, which means that searches can still return the order, with the cancelled status.
HRESULT CPPServidorGestaoManutencao::Remove(uint32_t lPntrIn) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (!PPChaveCompleta(lPntrIn)) return PPErroHResult(kPPErroArgumentoInvalido);
  CQVArqMarca marca;
  // Taken before the record is read, so that no save by another user falls between this reading
  // and the writing below.
  if (HRESULT hr = Marca(&marca)) return hr;
  CPPArqEx arquivo;
  const CString caminho = CaminhoMes(CPPNomesArquivos::PrefixoManutencao(), QVGetMesAnoDaChave(lPntrIn));
  if (int erro = arquivo.Abre(caminho, 'G', sizeof(PPDiscoManutencao), false, true)) return PPErroHResultMotor(erro);
  uint32_t ulRegistro = QVGetNumeroDaChave(lPntrIn);
  PPDiscoManutencao disco;
  if (HRESULT hr = PPLeRegistroOP(arquivo, ulRegistro, &disco)) return hr;
  disco.usUsuarioGravacao = GetUsuario();
  disco.cSituacao = kPPManutencaoCancelada;
  // The requisitions are dealt with before the record is written; if they refuse, the stored order
  // keeps its status.
  if (HRESULT hr = Cancela(disco)) return hr;
  return PPErroHResultMotor(arquivo.Grava(&disco, &ulRegistro));
}

// Only an empty text is an error. A text that gives no key, an order that cannot be read and one
// that the filter hides all answer S_OK with 0, so the caller cannot tell these cases apart.
HRESULT CPPServidorGestaoManutencao::Existe(BSTR bsChave, uint32_t* plPntr) {
  if (!plPntr) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  *plPntr = 0;
  const CString texto = PPTextoBSTR(bsChave);
  if (texto.IsEmpty()) return PPErroHResult(kPPErroArgumentoInvalido);
  const uint32_t ulChave = QVTextoParaChave(texto);
  if (!ulChave) return S_OK;
  PPDiscoManutencao disco;
  if (FAILED(LeCabecalho(ulChave, &disco))) return S_OK;
  if (PassaFiltroManutencao(ulChave, disco)) *plPntr = ulChave;
  return S_OK;
}

// Tells whether an order names the resource, when cRecurso is not 0, or otherwise the plan.
// Cancelled orders count as well, since their records still hold the pointer.
HRESULT CPPServidorGestaoManutencao::VerificaUsoRecursoPlano(int32_t lPonteiro, uint8_t cRecurso, uint8_t* pcUsado) {
  if (!pcUsado) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  *pcUsado = 0;
  const uint32_t ulPonteiro = static_cast<uint32_t>(lPonteiro);
  // Orders without a plan store 0, so a search for plan 0 would find them and report a use that
  // does not exist.
  if (!cRecurso && ulPonteiro == 0) return S_OK;
  // S_FALSE stops the scan at the first use.
  const HRESULT hr = PercorreMeses(PPPrimeiroMesOP(), PPUltimoMesOP(), [&](uint32_t, const PPDiscoManutencao& disco) {
    const uint32_t ulNomeado = cRecurso ? disco.ulRecurso : disco.ulPlano;
    return ulNomeado == ulPonteiro ? S_FALSE : S_OK;
  });
  // Tested with FAILED and not for any value other than 0, because S_FALSE means here that a use
  // was found.
  if (FAILED(hr)) return hr;
  *pcUsado = hr == S_FALSE ? 1 : 0;
  return S_OK;
}

// Looks for the product among the components of the orders of all months. bTeve is only ever set
// to 1 and never cleared here, so the caller has to initialise both outputs before the call.
HRESULT CPPServidorGestaoManutencao::ProdutoTeveMovimentacao(uint32_t lPonteiroProduto, int32_t* bTeve,
                                                             uint16_t* iNivelGradeEmUso) {
  if (!bTeve || !iNivelGradeEmUso) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  return PercorreMeses(PPPrimeiroMesOP(), PPUltimoMesOP(), [&](uint32_t, const PPDiscoManutencao& disco) {
    std::vector<PPDiscoManutencaoComponente> componentes;
    if (HRESULT hr = LeComponentes(disco, &componentes)) return hr;
    for (const PPDiscoManutencaoComponente& c : componentes) {
      const _REG_POSICAO_PRODUTOPS& p = c.regProdutoServico;
      if (c.cTipoProdutoServico != 'P' || p.lPonteiroProduto != lPonteiroProduto) continue;
      *bTeve = 1;
      // The scan goes on after the first match, because a later component may use a deeper grid
      // level of the same product, and the level has to end at the highest one in use.
      PPElevaNivelGrade(p.iPonteiroItemGrade1, p.iPonteiroItemGrade2, p.iPonteiroItemGrade3, iNivelGradeEmUso);
    }
    return S_OK;
  });
}

// Answers for code that has no maintenance handler of its own: it builds one with the caller's
// session record, outside COM, and asks about the resource. If the initialisation does not return
// S_OK, pcUsado is not written.
HRESULT PPVerificaUsoRecursoManutencao(const _REG_VARMO_INICIALIZAPS& regPS, int32_t lPonteiroRecurso,
                                       uint8_t* pcUsado) {
  CPPServidorGestaoManutencao gestao;
  if (HRESULT hr = gestao.Inicializa(regPS, 0)) return hr;
  return gestao.VerificaUsoRecursoPlano(lPonteiroRecurso, 1, pcUsado);
}
