/*
 * Stores, reads, searches and removes process flows, each kept as a header record in one file that
 * points to a run of consecutive step records in a second file. The base handler does the generic
 * record work from a declaration of field offsets, and the class supplies what is particular to
 * flows: attaching and loading the steps, the filter test and the use check. A handler must be
 * initialised first, and a search works under the filter set before it. The free functions at the
 * end start short-lived handlers of their own, so that other handlers can ask about flows without
 * holding one.
 */
#include "server/cadastros/CPPServidorFluxoProcesso.h"

#include <algorithm>
#include <cstddef>
#include <set>

#include "server/CPPNomesArquivos.h"
#include "server/op/CPPServidorOPUso.h"

namespace {
namespace ServidorFluxoProcesso {

// These values index kArquivos, so both must keep the same order.
enum { kArquivoFluxo, kArquivoEtapa };

const PPArquivoCadastro kArquivos[] = {
    {&CPPNomesArquivos::ArqFluxoCabecalho, sizeof(PPFluxoDisco)},
    {&CPPNomesArquivos::ArqFluxoProcesso, sizeof(PPFluxoEtapaDisco)},
};

// The offsets and sizes are taken from the struct, so they follow a change in its layout; they let
// the base reach the removed flag, code and description in a raw record without knowing its type.
const PPDeclaracaoCadastro kDeclaracao = {
    kArquivos,
    2,
    8,
    "Fluxo: %s - %s",
    false,
    offsetof(PPFluxoDisco, cRemovido),
    offsetof(PPFluxoDisco, cCodigo),
    offsetof(PPFluxoDisco, cDescricao),
    sizeof(PPFluxoDisco::cCodigo),
    sizeof(PPFluxoDisco::cDescricao),
    true,
};

constexpr uint8_t kTipoServico = 'S';
constexpr uint8_t kTipoProduto = 'P';

PPFluxoDisco FluxoDe(const PPRegistroDisco& disco) { return PPCampoDisco<PPFluxoDisco>(disco, 0); }

// The value initialisation leaves the first step position and the step count at zero; GravaFluxo
// fills them later, when the steps are appended.
PPFluxoDisco ConverteParaDisco(const _REG_VARMO_FLUXOPS& registro) {
  PPFluxoDisco fluxo{};
  fluxo.lPonteiroTipoOP = registro.lPonteiroTipoOP;
  fluxo.cAtivo = registro.cAtivo;
  PPCopiaCampoDisco(fluxo.cCodigo, PPTextoCampo(registro.szCodigo));
  PPCopiaCampoDisco(fluxo.cDescricao, PPTextoCampo(registro.szDescricao));
  return fluxo;
}

// Leaves the step list and its count alone, since they need a read of the step file; LePntrsFluxo
// sets them.
void ConverteParaCOM(uint32_t ulPntr, const PPFluxoDisco& fluxo, _REG_VARMO_FLUXOPS& registro) {
  registro.lPosicao = static_cast<int32_t>(ulPntr);
  registro.lPonteiroTipoOP = fluxo.lPonteiroTipoOP;
  registro.cAtivo = fluxo.cAtivo;
  PPCopiaCampo(registro.szCodigo, PPTextoCampo(fluxo.cCodigo));
  PPCopiaCampo(registro.szDescricao, PPTextoCampo(fluxo.cDescricao));
}

// Pointer and count are reset together, so the record never announces steps it no longer holds,
// and a second call is harmless because CoTaskMemFree accepts null.
void LiberaEtapas(_REG_VARMO_FLUXOPS& registro) {
  CoTaskMemFree(registro.pregProcessos);
  registro.pregProcessos = nullptr;
  registro.usQtdProcessos = 0;
}

// The flows that the filter's product (position, collection, branch, product or service) has
// sheets for, through an initialised sheet handler.
HRESULT FluxosProduto(CPPServidorFichaTecnica& fichas, const _REG_VARMO_FILTROPS& filtro,
                      std::vector<int32_t>* fluxos) {
  fluxos->clear();
  _REG_VARMO_KEY_FICHA_TECNICAPS chave{};
  chave.regPosicaoProdutoServico = filtro.regPosicaoProdutoServico;
  chave.lPonteiroColecao = filtro.lPonteiroColecao;
  chave.usPonteiroFilial = filtro.usPonteiroFilial;
  // Whatever is not 'S' is searched as a product, including a type left at zero.
  chave.cTipoProdutoServico = filtro.cTipoProdutoServico == kTipoServico ? kTipoServico : kTipoProduto;
  _REG_VARMO_PONTEIROSPS lista{};
  const HRESULT hr = fichas.BuscaFluxosProduto(chave, &lista);
  // The pointers are copied before the COM array is freed below; a success with a null array
  // leaves the list empty.
  if (SUCCEEDED(hr) && lista.plPonteiro) fluxos->assign(lista.plPonteiro, lista.plPonteiro + lista.lQtd);
  CoTaskMemFree(lista.plPonteiro);
  return hr;
}

// The session for a handler that answers a question of another: the sheets it may embed are not
// needed, so they are not started.
_REG_VARMO_INICIALIZAPS SessaoSemFichas(_REG_VARMO_INICIALIZAPS regPS) {
  // The session came by value, so the caller's copy keeps its setting. With zero here,
  // InicializaMembros returns before starting the sheet handler.
  regPS.cInicializarCompleto = 0;
  return regPS;
}

// The number of pointers that a search of a flow handler under `filtro` finds.
template <class Busca>
HRESULT ContaBusca(const _REG_VARMO_INICIALIZAPS& regPS, const _REG_VARMO_FILTROPS& filtro, Busca busca,
                   int32_t* plQtd) {
  *plQtd = 0;
  CPPServidorFluxoProcesso fluxos;
  if (HRESULT hr = fluxos.Inicializa(SessaoSemFichas(regPS), 0)) return hr;
  if (HRESULT hr = fluxos.SetFiltro(filtro)) return hr;
  _REG_VARMO_PONTEIROSPS lista{};
  // The search is a member pointer, so the same code counts steps or flows. The array is freed
  // before the result is tested, which covers the failure path too.
  const HRESULT hr = (fluxos.*busca)(&lista);
  CoTaskMemFree(lista.plPonteiro);
  if (FAILED(hr)) return hr;
  *plQtd = lista.lQtd;
  return S_OK;
}

}  // namespace ServidorFluxoProcesso
}  // namespace

CPPServidorFluxoProcesso::CPPServidorFluxoProcesso() : CPPServidorCadastroFiltro(ServidorFluxoProcesso::kDeclaracao) {}

// The sheets answer the product filter; through COM, as the client's session would.
HRESULT CPPServidorFluxoProcesso::InicializaMembros(const _REG_VARMO_INICIALIZAPS& regPS, uint8_t) {
  // A handler started this way can still read and search, but not under a product filter, because
  // PassaFiltro would then need the sheet handler.
  if (!regPS.cInicializarCompleto) return S_OK;
  return m_fichaTecnica.Inicializa(regPS, 1);
}

void CPPServidorFluxoProcesso::FinalizaMembros() {
  m_fichaTecnica.Finaliza();
  CPPServidorCadastroFiltro::FinalizaMembros();
}

// ---- Saving ------------------------------------------------------------------------------------

HRESULT CPPServidorFluxoProcesso::GravaFluxo(int32_t lPntrIn, _REG_VARMO_FLUXOPS RegPS, int32_t* plPntrOut) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  // Count and pointer are checked together before the list is walked to append the steps.
  if (HRESULT hr = PPVerificaLista(RegPS.usQtdProcessos, RegPS.pregProcessos)) return hr;
  PPRegistroDisco disco = PPDiscoDoRegistro(ServidorFluxoProcesso::ConverteParaDisco(RegPS));
  // Appends the steps and records the first position and the count in the header through the two
  // offsets. It captures by reference, so it may be used only while GravaFluxo is running.
  const auto anexaEtapas = [&](PPRegistroDisco& cabecalho) {
    return PPAnexaListaDependente<PPFluxoEtapaDisco>(
        Caminho(ServidorFluxoProcesso::kArquivoEtapa), RegPS.usQtdProcessos, RegPS.pregProcessos,
        [](const _REG_VARMO_FLUXO_PROCESSOPS& etapa, PPFluxoEtapaDisco& gravada) {
          gravada.lPonteiroProcesso = etapa.lPonteiroProcesso;
          gravada.cRecebeApontamento = etapa.cRecebeApontamento;
        },
        cabecalho, offsetof(PPFluxoDisco, ulPrimeiroProcesso), offsetof(PPFluxoDisco, usQtdProcessos));
  };
  return GravaRegistro(lPntrIn, disco, anexaEtapas, PPTextoCampo(RegPS.szCodigo), PPTextoCampo(RegPS.szDescricao),
                       plPntrOut);
}

// ---- Reading -----------------------------------------------------------------------------------

HRESULT CPPServidorFluxoProcesso::Le(int32_t lPntr, _REG_VARMO_FLUXOPS* pRegPS) { return LePntrsFluxo(1, &lPntr, pRegPS); }

HRESULT CPPServidorFluxoProcesso::LePntrsFluxo(int32_t lQtd, int32_t* plPntrs, _REG_VARMO_FLUXOPS* pRegPS) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (lQtd <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  if (!plPntrs || !pRegPS) return E_POINTER;
  // Clearing every output entry first means that, if a later flow fails, the entries not reached
  // hold null lists and zero counts, and the caller can free the whole array uniformly.
  std::fill(pRegPS, pRegPS + lQtd, _REG_VARMO_FLUXOPS{});
  CPPArqEx etapas;
  // Opened once and shared by all the requested flows.
  if (int erro = etapas.Abre(Caminho(ServidorFluxoProcesso::kArquivoEtapa), 'L', sizeof(PPFluxoEtapaDisco), true, true))
    return PPErroHResultMotor(erro);
  const HRESULT hr = LeRegistros(lQtd, plPntrs, [&](int32_t i, uint32_t ulPntr, const PPRegistroDisco& disco) {
    const PPFluxoDisco fluxo = ServidorFluxoProcesso::FluxoDe(disco);
    _REG_VARMO_FLUXOPS& registro = pRegPS[i];
    ServidorFluxoProcesso::ConverteParaCOM(ulPntr, fluxo, registro);
    if (HRESULT hrEtapas = PPLeListaCadastro(etapas, fluxo.ulPrimeiroProcesso, fluxo.usQtdProcessos,
                                             &registro.pregProcessos,
                                             [](const PPRegistroDisco& lida, _REG_VARMO_FLUXO_PROCESSOPS& etapa) {
                                               const auto gravada = PPCampoDisco<PPFluxoEtapaDisco>(lida, 0);
                                               etapa.lPonteiroProcesso = gravada.lPonteiroProcesso;
                                               etapa.cRecebeApontamento = gravada.cRecebeApontamento;
                                             }))
      return hrEtapas;
    // Set only after the list was read, so a failed read leaves the count at zero.
    registro.usQtdProcessos = fluxo.usQtdProcessos;
    return S_OK;
  });
  const HRESULT hrFecha = PPErroHResultMotor(etapas.Fecha());
  // A read error takes precedence over a close error; the close result matters only when the
  // reading succeeded.
  return FAILED(hr) ? hr : hrFecha;
}

// ---- Searching ---------------------------------------------------------------------------------

HRESULT CPPServidorFluxoProcesso::BuscaEtapasFluxo(_REG_VARMO_PONTEIROSPS* pRegPS) {
  if (!pRegPS) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  pRegPS->lQtd = 0;
  std::vector<uint32_t> fluxos;
  if (HRESULT hr = BuscaPonteirosFiltro(&fluxos)) return hr;
  CPPArqEx cabecalhos, etapas;
  if (int erro = cabecalhos.Abre(Caminho(ServidorFluxoProcesso::kArquivoFluxo), 'L', sizeof(PPFluxoDisco), true, true))
    return PPErroHResultMotor(erro);
  if (int erro = etapas.Abre(Caminho(ServidorFluxoProcesso::kArquivoEtapa), 'L', sizeof(PPFluxoEtapaDisco), true, true))
    return PPErroHResultMotor(erro);
  // A process below 1 sets no condition, and every step of the selected flows is returned.
  const int32_t lProcesso = GetFiltro().lPonteiroProcesso;
  std::vector<uint32_t> encontradas;
  for (const uint32_t ulFluxo : fluxos) {
    PPFluxoDisco fluxo;
    if (int erro = cabecalhos.Le(ulFluxo, &fluxo)) return PPErroHResultMotor(erro);
    for (uint32_t i = 0; i < fluxo.usQtdProcessos; ++i) {
      // Steps lie in consecutive positions: a first position of 10 and a count of 3 read 10, 11
      // and 12. If 10 and 12 name the wanted process, both are returned, so a flow may contribute
      // more than one pointer.
      const uint32_t ulEtapa = fluxo.ulPrimeiroProcesso + i;
      PPFluxoEtapaDisco etapa;
      if (int erro = etapas.Le(ulEtapa, &etapa)) return PPErroHResultMotor(erro);
      if (lProcesso < 1 || etapa.lPonteiroProcesso == lProcesso) encontradas.push_back(ulEtapa);
    }
  }
  if (int erro = etapas.Fecha()) return PPErroHResultMotor(erro);
  if (int erro = cabecalhos.Fecha()) return PPErroHResultMotor(erro);
  return PPEntregaPonteiros(encontradas, pRegPS);
}

// Zero in a filter field means no condition, and the tests that need just the record come before
// the one that asks the sheets. The filter's process is not tested here; BuscaEtapasFluxo applies
// it to each step.
bool CPPServidorFluxoProcesso::PassaFiltro(uint32_t ulPntr, const PPRegistroDisco& disco) {
  const _REG_VARMO_FILTROPS& filtro = GetFiltro();
  const PPFluxoDisco fluxo = ServidorFluxoProcesso::FluxoDe(disco);
  if (filtro.cAtivo && filtro.cAtivo != fluxo.cAtivo) return false;
  if (filtro.lPonteiroTipoOP >= 1 && filtro.lPonteiroTipoOP != fluxo.lPonteiroTipoOP) return false;
  if (!filtro.regPosicaoProdutoServico.lPonteiroProduto) return true;
  // The lambda supplies the product's flows from the sheets, which requires a session started with
  // cInicializarCompleto set.
  return m_fluxosProduto.Contem(static_cast<int32_t>(ulPntr), [&](std::vector<int32_t>* fluxos) {
    return ServidorFluxoProcesso::FluxosProduto(m_fichaTecnica, filtro, fluxos);
  });
}

// ---- Removal -----------------------------------------------------------------------------------

HRESULT CPPServidorFluxoProcesso::RemoveFluxo(int32_t lPntr) { return Remove(lPntr); }

// Only a use refuses with 1588: a check that fails answers its own error, so that the caller
// learns why the flow could not be removed.
HRESULT CPPServidorFluxoProcesso::VerificaUso(uint32_t ulPntr) {
  const HRESULT kEmUso = PPErroHResult(kPPErroRegistroEmUso);
  _REG_VARMO_FILTROPS filtro{};
  // The flow is the sole condition in the filter, and the same filter serves both checks: first
  // the sheets, then the handler below. The first use found ends the search.
  filtro.lPonteiroFluxoProcesso = static_cast<int32_t>(ulPntr);
  CPPServidorFichaTecnica fichas;
  if (HRESULT hr = fichas.Inicializa(ServidorFluxoProcesso::SessaoSemFichas(GetSessaoPS()), 0)) return hr;
  uint8_t bUsado = 0;
  if (HRESULT hr = fichas.FichaUsaColecaoOuFluxo(filtro, &bUsado)) return hr;
  if (bUsado) return kEmUso;
  fichas.Finaliza();
  CPPServidorOPUso uso;
  if (HRESULT hr = uso.Inicializa(GetSessaoPS(), 0)) return hr;
  uint8_t cEmUso = 0;
  if (HRESULT hr = uso.VerificaUsoFluxoColecao(filtro, &cEmUso)) return hr;
  return cEmUso ? kEmUso : S_OK;
}

// ---- Seams of the other handlers ---------------------------------------------------------------

HRESULT PPContaEtapasFluxoProcesso(const _REG_VARMO_INICIALIZAPS& regPS, int32_t lPonteiroProcesso, int32_t* plQtd) {
  // Counts steps, not flows: a flow that names the process twice adds 2. A pointer below 1 would
  // count the steps of all flows that the search selects.
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroProcesso = lPonteiroProcesso;
  return ServidorFluxoProcesso::ContaBusca(regPS, filtro, &CPPServidorFluxoProcesso::BuscaEtapasFluxo, plQtd);
}

// PassaFiltro ignores an order type below 1, so passing 0 does not count the flows without a type;
// it counts flows of any type.
HRESULT PPContaFluxosTipoOP(const _REG_VARMO_INICIALIZAPS& regPS, int32_t lPonteiroTipoOP, int32_t* plQtd) {
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroTipoOP = lPonteiroTipoOP;
  return ServidorFluxoProcesso::ContaBusca(regPS, filtro, &CPPServidorFluxoProcesso::BuscaPntrsFluxo, plQtd);
}

// A flow that cannot be read (removed since the sheet named it) gives no order type.
HRESULT PPTiposOPFluxosProduto(const _REG_VARMO_INICIALIZAPS& regPS, const _REG_VARMO_FILTROPS& filtro,
                               std::vector<int32_t>* tiposOP) {
  // Emptied first, so an error return leaves no stale types behind.
  tiposOP->clear();
  const _REG_VARMO_INICIALIZAPS sessao = ServidorFluxoProcesso::SessaoSemFichas(regPS);
  CPPServidorFichaTecnica fichas;
  if (HRESULT hr = fichas.Inicializa(sessao, 0)) return hr;
  std::vector<int32_t> fluxos;
  if (HRESULT hr = ServidorFluxoProcesso::FluxosProduto(fichas, filtro, &fluxos); FAILED(hr)) return hr;
  CPPServidorFluxoProcesso leitor;
  if (HRESULT hr = leitor.Inicializa(sessao, 0)) return hr;
  // The set drops repeats and sorts: flows with types 5, 2 and 5 give 2, 5.
  std::set<int32_t> encontrados;
  for (const int32_t lFluxo : fluxos) {
    _REG_VARMO_FLUXOPS fluxo{};
    if (leitor.Le(lFluxo, &fluxo) == S_OK) encontrados.insert(fluxo.lPonteiroTipoOP);
    // Le allocates the steps although only the type is wanted here, so they are freed on each
    // pass, whether or not the read succeeded.
    ServidorFluxoProcesso::LiberaEtapas(fluxo);
  }
  tiposOP->assign(encontrados.begin(), encontrados.end());
  return S_OK;
}
