/*
 * Opens and closes a session of the production-order handler, keeps its order filter and builds
 * the paths of the monthly period files. Both public initialisers meet in one private routine that
 * brings up the session, the master settings, optionally the embedded handlers, then the history
 * and the buffer, and last resolves a journal left behind. The filter calls answer an error until
 * that has succeeded, and Finaliza returns the members it resets to their empty state.
 */
#include "server/op/CPPServidorOP.h"

#include <iterator>

#include "foundation/QVCaminho.h"
#include "platform/com/taskmem.h"
#include "server/CPPNomesArquivos.h"
#include "server/PPTextosStatus.h"

namespace {

// The prefix of each period file that single operations open, in the order of PPArquivoPeriodoOP.
using PPPrefixo = CString (*)();
constexpr PPPrefixo kPrefixos[] = {
    CPPNomesArquivos::PrefixoOP,          CPPNomesArquivos::PrefixoOPProcesso,
    CPPNomesArquivos::PrefixoOPInsumo,    CPPNomesArquivos::PrefixoOPRP,
    CPPNomesArquivos::PrefixoApontamento, CPPNomesArquivos::PrefixoOPAS,
    CPPNomesArquivos::PrefixoApontamentoRecurso, CPPNomesArquivos::PrefixoRetornoIndExterna,
    CPPNomesArquivos::PrefixoMovtoApontamento,   CPPNomesArquivos::PrefixoLoteMovimento,
    CPPNomesArquivos::PrefixoOPItem,      CPPNomesArquivos::PrefixoNecessidade,
    CPPNomesArquivos::PrefixoOPIE,        CPPNomesArquivos::PrefixoRemessaIndustrializacao,
    CPPNomesArquivos::PrefixoOPIR,        CPPNomesArquivos::PrefixoOPID,
    CPPNomesArquivos::PrefixoProcessoEtiqueta,   CPPNomesArquivos::PrefixoEtiquetaEmitida,
    CPPNomesArquivos::PrefixoOPTI,        CPPNomesArquivos::PrefixoOPIO,
    CPPNomesArquivos::PrefixoOPUP,        CPPNomesArquivos::PrefixoOPTA,
    CPPNomesArquivos::PrefixoNotaFiscal,
};
// Ties the table's length to the last enumerator: NF is 22, so 23 prefixes are required. Only the
// count is checked; two swapped entries would still compile and open the wrong files.
static_assert(std::size(kPrefixos) == static_cast<size_t>(PPArquivoPeriodoOP::NF) + 1);

}  // namespace

CPPServidorOP::~CPPServidorOP() { Finaliza(); }

HRESULT CPPServidorOP::Inicializa(_REG_VARMO_INICIALIZAPS RegPS) { return Inicializa(RegPS, false); }

HRESULT CPPServidorOP::InicializaComMarcaOP(_REG_VARMO_INICIALIZAPS RegPS) { return Inicializa(RegPS, true); }

HRESULT CPPServidorOP::Inicializa(_REG_VARMO_INICIALIZAPS RegPS, bool bMarcaOPTomada) {
  if (m_cInicializado) Finaliza();
  // Any answer but S_OK stops here, success codes such as S_FALSE included; the later steps stop
  // only on a failure.
  if (HRESULT hr = InicializaSessao(RegPS)) return hr;
  if (HRESULT hr = m_mestre.Inicializa(RegPS); FAILED(hr)) return hr;
  m_regMestre = _REG_VARMO_MESTRE{};
  if (HRESULT hr = m_mestre.Le(&m_regMestre); FAILED(hr)) return hr;
  if (RegPS.cInicializarCompleto) {
    if (HRESULT hr = InicializaCompleto(RegPS); FAILED(hr)) return hr;
  }
  if (HRESULT hr = m_historico.Abre(m_strEmpresa, m_usUsuario, m_lSessao); FAILED(hr)) return hr;
  m_buffer.Inicializa(m_strEmpresa, m_usUsuario, m_lSessao);
  // Raised before the journal is resolved, since operations are refused while it is 0 and the
  // resolution may have to carry a removal on to its end.
  m_cInicializado = 1;
  if (HRESULT hr = ResolveDiarioDeixado(bMarcaOPTomada); FAILED(hr)) {
    // A session whose journal could not be resolved is closed again, so it never serves on
    // half-changed records.
    Finaliza();
    return hr;
  }
  return S_OK;
}

// The order-type and production-operation handlers, built inside this one (no version check, no
// history of their own), and the order types that the session's user may use.
HRESULT CPPServidorOP::InicializaCompleto(const _REG_VARMO_INICIALIZAPS& regPS) {
  if (HRESULT hr = m_tipoOP.Inicializa(regPS, 0); FAILED(hr)) return hr;
  _REG_VARMO_FILTROPS filtro{};
  filtro.usPonteiroUsuarioTipoOP = m_usUsuario;
  if (HRESULT hr = m_tipoOP.SetFiltro(filtro); FAILED(hr)) return hr;
  _REG_VARMO_PONTEIROSPS permitidos{};
  if (HRESULT hr = m_tipoOP.BuscaPonteiros(&permitidos); FAILED(hr)) return hr;
  // The keys are copied before the array, which this caller owns, is freed; a count of 0 leaves
  // the list empty.
  m_tiposOPPermitidos.assign(permitidos.plPonteiro, permitidos.plPonteiro + permitidos.lQtd);
  CoTaskMemFree(permitidos.plPonteiro);
  return m_operacaoProducao.Inicializa(regPS, 0);
}

// Does not test the initialised flag, so it also runs from the destructor on an object that was
// never initialised.
HRESULT CPPServidorOP::Finaliza() {
  m_cTrabalho1 = 0;
  m_cTrabalho2 = 0;
  CPPServidorOPUso::Finaliza();
  m_tipoOP.Finaliza();
  m_operacaoProducao.Finaliza();
  m_mestre.Finaliza();
  m_regMestre = _REG_VARMO_MESTRE{};
  m_pedido.Release();
  m_movimento.Release();
  m_mensagem.Release();
  m_filial.Release();
  m_fornecedor.Finaliza();
  m_regFiltro = _REG_VARMO_FILTROPS{};
  m_regFiltroApontamento = _REG_VARMO_FILTRO_APONTAMENTOPS{};
  m_tiposOPPermitidos.clear();
  m_preSelecao.clear();
  m_chavesReplicacao.clear();
  m_historico.Fecha();
  m_buffer.Finaliza();
  return S_OK;
}

HRESULT CPPServidorOP::SetFiltro(_REG_VARMO_FILTROPS RegPS) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  m_regFiltro = RegPS;
  return S_OK;
}

HRESULT CPPServidorOP::LimpaFiltro() {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  m_regFiltro = _REG_VARMO_FILTROPS{};
  // The pre-selected keys derive from the filter, so they must go with it or they would still
  // narrow the next search.
  m_preSelecao.clear();
  return S_OK;
}

CString CPPServidorOP::CaminhoArquivo(PPArquivoPeriodoOP arquivo, uint16_t usMesAno) const {
  // The enumerator's value is the table index: ME is 8, which calls PrefixoMovtoApontamento. There
  // is no range check, so only declared enumerators may be passed.
  const CString prefixo = kPrefixos[static_cast<size_t>(arquivo)]();
  // The session's directory, found once: a look-up per path read the registry for every file opened.
  return CPPNomesArquivos::MontaNomeArquivoPeriodo(QVConcatenaCaminho(m_strDiretorio, prefixo), usMesAno);
}
