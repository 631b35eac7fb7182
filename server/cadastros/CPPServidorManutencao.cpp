/*
 * Stores the maintenance plans of resources: a fixed record per plan, its component records in a
 * second file, and the texts in two more. A save writes texts and components first and the plan
 * record last, since the plan record carries their positions; a read follows those positions back
 * from the plan. Writers work under lock 12, and the functions with a bMarca or cMarca argument
 * can run inside an operation that already holds it. Plans leave by a mark in their record, and
 * RemovePlano first asks the orders handler whether an order names the plan. What a user finds
 * depends on the filter and on the branch of the plan's resource.
 */
#include "server/cadastros/CPPServidorManutencao.h"

#include <cstddef>
#include <set>
#include <vector>

#include "foundation/QVCaminho.h"
#include "foundation/QVData.h"
#include "platform/com/taskmem.h"
#include "server/CPPNomesArquivos.h"
#include "server/CPPServidorMestrePP.h"
#include "server/PPDatas.h"
#include "server/PPMovimentacaoProduto.h"
#include "server/cadastros/CPPServidorGestaoManutencao.h"

namespace {
namespace ServidorManutencao {

#pragma pack(push, 1)
// A record of PPPLNMNT.DAT. Texts are fixed-width, without terminator when full.
struct RegistroPlano {
  CY vTempoPrevisto;
  uint32_t ulPonteiroDetalhe;  // byte offset in PPPLMNDT.DAT, 0: no text
  // The plan has no branch of its own: PassaFiltroPlano takes it from this resource.
  int32_t lPonteiroRecurso;
  uint32_t ulPrimeiroComponente;  // record in PPPLMNCO.DAT, 0: none
  // The components are consecutive, so the first record and this count are enough to find them
  // all.
  uint16_t usQuantComponentes;
  uint16_t usDataInicio;
  // 0 while the plan was never maintained; ProximaData then counts from usDataInicio.
  uint16_t usDataUltimaManutencao;
  uint16_t usNroParaPeriodoManutencao;
  char szCodigo[10];
  char szDescricao[50];
  uint8_t cTipoPeriodicidade;
  uint8_t cAtivo;
  uint8_t cRemovido;  // 1: removed
  // With 1, LePlano returns no list of scheduled dates.
  uint8_t cControleManutencao;
  uint8_t cZero[20];
  CY vContadorUltimaManutencao;
  CY vContadorCicloManutencao;
};
// A record of PPPLMNCO.DAT: one component of a plan.
struct RegistroComponente {
  CY vQuantidade;
  uint32_t ulPonteiroComplemento;  // byte offset in PPPMCODS.DAT, 0: no text
  _REG_POSICAO_PRODUTOPS regProdutoServico;
  uint8_t cTipoProdutoServico;  // 'P' product, 'S' service
  uint8_t cZero[41];
};
#pragma pack(pop)
// The records go to and from disk as raw bytes, and kDeclaracao and kGuardaPlanos address fields
// by offset. A field that moved would make existing files read wrongly, so these checks stop the
// build instead.
static_assert(sizeof(RegistroPlano) == 128);
static_assert(offsetof(RegistroPlano, ulPonteiroDetalhe) == 8);
static_assert(offsetof(RegistroPlano, lPonteiroRecurso) == 12);
static_assert(offsetof(RegistroPlano, ulPrimeiroComponente) == 16);
static_assert(offsetof(RegistroPlano, usQuantComponentes) == 20);
static_assert(offsetof(RegistroPlano, usDataInicio) == 22);
static_assert(offsetof(RegistroPlano, usNroParaPeriodoManutencao) == 26);
static_assert(offsetof(RegistroPlano, szCodigo) == 28);
static_assert(offsetof(RegistroPlano, szDescricao) == 38);
static_assert(offsetof(RegistroPlano, cTipoPeriodicidade) == 88);
static_assert(offsetof(RegistroPlano, cRemovido) == 90);
static_assert(offsetof(RegistroPlano, vContadorUltimaManutencao) == 112);
static_assert(sizeof(RegistroComponente) == 64);
static_assert(offsetof(RegistroComponente, regProdutoServico) == 12);
static_assert(offsetof(RegistroComponente, cTipoProdutoServico) == 22);

constexpr int kMarcaPlano = 12;
// The filter needs only the resource's branch, so it reads the resource with this type.
constexpr uint8_t kLeRecursoSemTexto = 1;

// Indexes into kArquivos, passed to Caminho: both lists must keep the same order.
enum { kArquivoPlano, kArquivoDetalhe, kArquivoComponente, kArquivoComplemento };
// Size 0 stands for the two text files, which have no fixed record and are addressed by byte
// offset.
const PPArquivoCadastro kArquivos[] = {{&CPPNomesArquivos::ArqPlanoManutencao, sizeof(RegistroPlano)},
                                       {&CPPNomesArquivos::ArqPlanoManutencaoDT, 0},
                                       {&CPPNomesArquivos::ArqPlanoManutencaoComponente, sizeof(RegistroComponente)},
                                       {&CPPNomesArquivos::ArqPlanoManutencaoCODS, 0}};

// The plans' file as the maintenance orders' operations write it: a concluded order's date and
// counter of the plan's last maintenance, under the plans' lock.
const CQVGuardaArquivo kGuardaPlanos{kMarcaPlano,
                                     sizeof(RegistroPlano),
                                     {{offsetof(RegistroPlano, usDataUltimaManutencao), sizeof(uint16_t)},
                                      {offsetof(RegistroPlano, vContadorUltimaManutencao), sizeof(CY)}}};

// Tells the shared catalogue functions where the removed mark, code and description lie in the raw
// record, so that search, lookup by code and removal need no knowledge of RegistroPlano. The
// values are positional, and the 4 must match the number of entries in kArquivos.
const PPDeclaracaoCadastro kDeclaracao = {
    kArquivos,
    4,
    kMarcaPlano,
    nullptr,
    false,
    offsetof(RegistroPlano, cRemovido),
    offsetof(RegistroPlano, szCodigo),
    offsetof(RegistroPlano, szDescricao),
    sizeof(RegistroPlano::szCodigo),
    sizeof(RegistroPlano::szDescricao),
    false,
    nullptr,
    kPPMarcaGestaoManutencao,
    PPGuardaArquivoManutencao,
};

// A plan's stored fields, from a COM record to a disk record or back.
template <class Para, class De, class Texto>
void Campos(Para& para, const De& de, Texto texto) {
  // One list serves both directions, so a field added here is both read and saved. The text
  // offsets, the first component, the component count and the removed mark are left out: the
  // callers set them, or they stay zero in a fresh record.
  para.vTempoPrevisto.int64 = de.vTempoPrevisto.int64;
  para.lPonteiroRecurso = de.lPonteiroRecurso;
  para.usDataInicio = de.usDataInicio;
  para.usDataUltimaManutencao = de.usDataUltimaManutencao;
  para.usNroParaPeriodoManutencao = de.usNroParaPeriodoManutencao;
  // The conversion comes from the caller because the two sides differ: a full text on disk has no
  // terminator.
  texto(para.szCodigo, de.szCodigo);
  texto(para.szDescricao, de.szDescricao);
  para.cTipoPeriodicidade = de.cTipoPeriodicidade;
  para.cAtivo = de.cAtivo;
  para.cControleManutencao = de.cControleManutencao;
  para.vContadorUltimaManutencao.int64 = de.vContadorUltimaManutencao.int64;
  para.vContadorCicloManutencao.int64 = de.vContadorCicloManutencao.int64;
}

// Returns a copy of the whole record: changing it does not change the buffer.
RegistroPlano Plano(const PPRegistroDisco& disco) { return PPCampoDisco<RegistroPlano>(disco, 0); }

// The next maintenance: one period after the last, or after the start when never maintained; none
// (0) when that passes 31/12/2026 (PPCalculaProximaData).
uint16_t ProximaData(const RegistroPlano& plano) {
  // With a start of 100 and a last maintenance of 130, the period is counted from 130; with a last
  // maintenance of 0, from 100.
  const uint16_t usBase = plano.usDataUltimaManutencao ? plano.usDataUltimaManutencao : plano.usDataInicio;
  if (usBase == 0) return 0;
  return PPCalculaProximaData(usBase, static_cast<char>(plano.cTipoPeriodicidade));
}

// The due dates from usProxima to the last valid day, 31/12/2026: the step past it gives no date
// (0), as an unknown periodicity does, and ends the list; a next date of 0 gives none. A date that
// does not move forward ends it too, so it always ends.
std::vector<uint16_t> DatasProgramadas(uint16_t usProxima, uint8_t cPeriodicidade) {
  std::vector<uint16_t> datas;
  for (uint16_t usData = usProxima; usData != 0 && usData <= kQVDataMaxima;) {
    datas.push_back(usData);
    const uint16_t usSeguinte = PPCalculaProximaData(usData, static_cast<char>(cPeriodicidade));
    // One test covers both endings, as the 0 returned past the last day is also below the current
    // date. If the last day were 200 and the period 40 days, a next date of 100 would give 100,
    // 140 and 180, and then 0 would stop the loop.
    if (usSeguinte <= usData) break;
    usData = usSeguinte;
  }
  return datas;
}

}  // namespace ServidorManutencao
}  // namespace

// Chooses the guard by file name alone, ignoring folder and case. The plans' file gets the narrow
// guard of two fields, which leaves the rest of a plan's record out of a put-back; other names go
// to the common catalogue guard.
const CQVGuardaArquivo* PPGuardaArquivoManutencao(const char* caminho) {
  if (QVGetNomeArquivo(caminho).CompareNoCase(CPPNomesArquivos::ArqPlanoManutencao()) == 0)
    return &ServidorManutencao::kGuardaPlanos;
  return PPGuardaArquivoCadastro(caminho);
}

// Frees the two arrays of a plan but not the record itself. Pointers and counts are cleared, so a
// second call, or a call on a zeroed record, does nothing; BuscaListaPlanoManutencao relies on
// this when a failed read has already freed its own arrays.
void PPLiberaPlanoManutencao(_REG_PP_PLANO_MANUTENCAOPS* pReg) {
  CoTaskMemFree(pReg->pregComponentes);
  CoTaskMemFree(pReg->pregManutencaoProgramada);
  pReg->pregComponentes = nullptr;
  pReg->pregManutencaoProgramada = nullptr;
  pReg->usQuantComponentes = 0;
  pReg->usQuantManutProgramada = 0;
}

// Works with a handler of its own, opened on the caller's session, so the caller needs no
// initialized plans handler. The removal takes the plans' lock itself.
HRESULT PPRemovePlanosRecurso(const _REG_VARMO_INICIALIZAPS& regPS, int32_t lPonteiroRecurso) {
  CPPServidorManutencao planos;
  if (HRESULT hr = planos.Inicializa(regPS, 0)) return hr;
  return planos.RemovePlanosRecurso(lPonteiroRecurso);
}

CPPServidorManutencao::CPPServidorManutencao() : CPPServidorCadastroFiltro(ServidorManutencao::kDeclaracao) {}

// ---- Session -------------------------------------------------------------------------------------

HRESULT CPPServidorManutencao::LeMestre(const CPPServidorMestrePP& mestre) {
  // The master handler already has the user's record, so it is copied here; InicializaMembros
  // reads it from disk only for calls that do not come through COM.
  m_regUsuario = *mestre.GetRegistroUsuario();
  return S_OK;
}

// Leaves ready the two things PassaFiltroPlano depends on: the user's permissions and the
// resources handler. The latter is started as an internal call even when this one came through
// COM.
HRESULT CPPServidorManutencao::InicializaMembros(const _REG_VARMO_INICIALIZAPS& regPS, uint8_t chamadaCOM) {
  if (!chamadaCOM) {
    if (HRESULT hr = PPLePermissoesUsuario(GetEmpresa(), regPS.usUsuario, regPS.lNumeroSessao, &m_regUsuario))
      return hr;
  }
  return m_recursos.Inicializa(regPS, 0);
}

void CPPServidorManutencao::FinalizaMembros() {
  CPPServidorCadastroFiltro::FinalizaMembros();
  // Cleared so that no branch permission of the ended session remains in the handler.
  m_regUsuario = _REG_DF_PERMISSOES_USUARIOPS{};
  m_recursos.Finaliza();
}

// ---- Filter --------------------------------------------------------------------------------------

bool CPPServidorManutencao::PassaFiltro(uint32_t ulPntr, const PPRegistroDisco& disco) {
  // Searches apply the active/inactive condition; Existe can leave it out.
  return PassaFiltroPlano(ulPntr, disco, true);
}

// Decides whether the user sees a plan. A filter field of 0 sets no limit, and the conditions add
// up. The comparisons within the record come first, because the branch test has to read the
// resource for each plan that reaches it.
bool CPPServidorManutencao::PassaFiltroPlano(uint32_t ulPntr, const PPRegistroDisco& disco, bool bComAtivo) {
  const _REG_PP_FILTRO_PLANO_MANUTENCAOPS filtro = GetFiltro();
  const ServidorManutencao::RegistroPlano plano = ServidorManutencao::Plano(disco);
  if (filtro.lPonteiroPlanoManutencao != 0 && static_cast<uint32_t>(filtro.lPonteiroPlanoManutencao) != ulPntr)
    return false;
  if (filtro.lPonteiroRecurso != 0 && filtro.lPonteiroRecurso != plano.lPonteiroRecurso) return false;
  if (bComAtivo && filtro.cAtivo != 0 && filtro.cAtivo != plano.cAtivo) return false;
  _REG_PP_RECURSOPS recurso{};
  // A plan whose resource cannot be read is hidden, since its branch is then unknown; the read
  // error is not passed on.
  if (m_recursos.Le(plano.lPonteiroRecurso, &recurso, ServidorManutencao::kLeRecursoSemTexto) != S_OK) return false;
  return PPFilialPermitida(m_regUsuario, recurso.usPonteiroFilial);
}

HRESULT CPPServidorManutencao::BuscaPonteiros(_REG_VARMO_PONTEIROSPS* pRegPS) { return BuscaPonteirosLista(pRegPS); }

// Looks up a plan by code and returns 0 in plPntrOut when it finds none. cUtilizaFiltro governs
// only the active/inactive condition: the plan, resource and branch conditions of the current
// filter apply whatever its value.
HRESULT CPPServidorManutencao::Existe(BSTR bsCodigo, int32_t* plPntrOut, uint8_t cUtilizaFiltro) {
  if (!plPntrOut) return E_POINTER;
  *plPntrOut = 0;
  if (HRESULT hr = VerificaInicializado()) return hr;
  // The stored code has 10 characters, so the searched one is cut to match: "PLANO-000123" is
  // looked up as "PLANO-0001".
  const CString codigo =
      PPTextoBSTR(bsCodigo).Left(static_cast<int>(sizeof(ServidorManutencao::RegistroPlano::szCodigo)));
  uint32_t ulPntr = 0;
  const HRESULT hr = PPExisteCadastro(
      GetDiretorio(), ServidorManutencao::kDeclaracao, codigo,
      [&](uint32_t p, const PPRegistroDisco& disco) { return PassaFiltroPlano(p, disco, cUtilizaFiltro == 1); },
      &ulPntr);
  *plPntrOut = static_cast<int32_t>(ulPntr);
  return hr;
}

// ---- Reading -------------------------------------------------------------------------------------

HRESULT CPPServidorManutencao::Le(int32_t lPntrIn, _REG_PP_PLANO_MANUTENCAOPS* pRegPS, uint8_t cTipoLeitura) {
  return LePonteiros(1, &lPntrIn, pRegPS, cTipoLeitura);
}

// Reads the plans in the order of the pointers and stops at the first failure. The records before
// it stay filled and their arrays are the caller's to free; those after it are not touched, so a
// caller that frees the whole array must zero it beforehand. The removed mark is not tested here.
HRESULT CPPServidorManutencao::LePonteiros(int32_t lQtd, int32_t* plPonteiros, _REG_PP_PLANO_MANUTENCAOPS* pRegPS,
                                           uint8_t cTipoLeitura) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (lQtd <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  if (!plPonteiros || !pRegPS) return E_POINTER;
  CQVArqMarca marca;
  // Taken before the plan file is opened and kept while components and texts are read, so that a
  // plan and the records it points to belong together.
  if (HRESULT hr = MarcaLeitura(&marca)) return hr;
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(Caminho(ServidorManutencao::kArquivoPlano), 'L',
                              sizeof(ServidorManutencao::RegistroPlano), true, true))
    return PPErroHResultMotor(erro);
  PPRegistroDisco disco(sizeof(ServidorManutencao::RegistroPlano));
  for (int32_t i = 0; i < lQtd; ++i) {
    // Overwrites without freeing: arrays from an earlier read must be released before the record
    // is reused.
    pRegPS[i] = _REG_PP_PLANO_MANUTENCAOPS{};
    const uint32_t ulPntr = static_cast<uint32_t>(plPonteiros[i]);
    if (int erro = arquivo.Le(ulPntr, disco.data())) return PPErroHResultMotor(erro);
    if (HRESULT hr = LePlano(ulPntr, disco, cTipoLeitura, pRegPS[i])) return hr;
  }
  return PPErroHResultMotor(arquivo.Fecha());
}

// Fills one COM record from a plan already read. cTipoLeitura is a set of bits, each adding a part
// that costs more reading or memory; the basic fields and the next date come in every case.
HRESULT CPPServidorManutencao::LePlano(uint32_t ulPntr, const PPRegistroDisco& disco, uint8_t cTipoLeitura,
                                       _REG_PP_PLANO_MANUTENCAOPS& reg) {
  const ServidorManutencao::RegistroPlano plano = ServidorManutencao::Plano(disco);
  ServidorManutencao::Campos(reg, plano, kPPTextoParaCOM);
  reg.lPosicao = static_cast<int32_t>(ulPntr);
  // Computed at each read and not stored, so it follows a new last maintenance at once.
  reg.usDataProximaManutencao = ServidorManutencao::ProximaData(plano);
  if (cTipoLeitura & kLeDetalhe) {
    CString detalhe;
    // A failure here needs no release, because no array has been attached yet.
    if (HRESULT hr = PPLeTextoLivre(Caminho(ServidorManutencao::kArquivoDetalhe), plano.ulPonteiroDetalhe, detalhe))
      return hr;
    PPCopiaCampo(reg.szDetalhamento, detalhe);
  }
  // Asking for the complements brings the components too, as each text is a field of its
  // component.
  if (cTipoLeitura & (kLeComponentes | kLeComplementos)) {
    if (HRESULT hr = LeComponentes(disco, (cTipoLeitura & kLeComplementos) != 0, reg)) return hr;
  }
  if (!(cTipoLeitura & kLeProgramacao) || plano.cControleManutencao == 1) return S_OK;
  const std::vector<uint16_t> datas =
      ServidorManutencao::DatasProgramadas(reg.usDataProximaManutencao, plano.cTipoPeriodicidade);
  if (datas.empty()) return S_OK;
  // Allocated with the COM allocator because the array leaves with the record, and
  // PPLiberaPlanoManutencao or the COM caller frees it.
  auto* programadas = static_cast<_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS*>(
      CoTaskMemAlloc(datas.size() * sizeof(_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS)));
  if (!programadas) {
    // The components may already be attached to the record, so they are released before the
    // failure is returned.
    PPLiberaPlanoManutencao(&reg);
    return E_OUTOFMEMORY;
  }
  // Each date carries the same planned time, the plan's own.
  for (size_t i = 0; i < datas.size(); ++i) programadas[i] = {plano.vTempoPrevisto, datas[i]};
  reg.pregManutencaoProgramada = programadas;
  // The count fits in 16 bits: the dates are nonzero 16-bit values, each greater than the one
  // before.
  reg.usQuantManutProgramada = static_cast<uint16_t>(datas.size());
  return S_OK;
}

// Reads the plan's run of components into an array attached to the record, then, when asked, the
// text of each. From the moment the array is attached, a failure releases it through the record.
HRESULT CPPServidorManutencao::LeComponentes(const PPRegistroDisco& disco, bool bComplementos,
                                             _REG_PP_PLANO_MANUTENCAOPS& reg) {
  const ServidorManutencao::RegistroPlano plano = ServidorManutencao::Plano(disco);
  reg.usQuantComponentes = 0;
  // A plan without components has no first record to read, so the file is not opened.
  if (plano.usQuantComponentes == 0) return S_OK;
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(Caminho(ServidorManutencao::kArquivoComponente), 'L',
                              sizeof(ServidorManutencao::RegistroComponente), true, true))
    return PPErroHResultMotor(erro);
  std::vector<uint32_t> complementos;
  _REG_PP_PLANO_MANUTENCAO_COMPONENTEPS* componentes = nullptr;
  if (HRESULT hr = PPLeListaCadastro(arquivo, plano.ulPrimeiroComponente, plano.usQuantComponentes, &componentes,
                                     [&](const PPRegistroDisco& lido, _REG_PP_PLANO_MANUTENCAO_COMPONENTEPS& com) {
                                       const auto componente =
                                           PPCampoDisco<ServidorManutencao::RegistroComponente>(lido, 0);
                                       com.vQuantidade.int64 = componente.vQuantidade.int64;
                                       com.regProdutoServico = componente.regProdutoServico;
                                       com.cTipoProdutoServico = componente.cTipoProdutoServico;
                                       // Kept in reading order, so that entry i is the text offset
                                       // of component i in the second pass.
                                       complementos.push_back(componente.ulPonteiroComplemento);
                                     }))
    return hr;
  // Attached before the file is closed, so that the release at the end reaches the array if the
  // closing or a text fails.
  reg.pregComponentes = componentes;
  reg.usQuantComponentes = plano.usQuantComponentes;
  HRESULT hr = PPErroHResultMotor(arquivo.Fecha());
  PPLeitorTextosLivres textos(Caminho(ServidorManutencao::kArquivoComplemento));
  // One reader serves the whole list, and the loop stops at the first error, which the closing
  // below does not replace.
  for (size_t i = 0; hr == S_OK && bComplementos && i < complementos.size(); ++i) {
    CString complemento;
    hr = textos.Le(complementos[i], complemento);
    PPCopiaCampo(componentes[i].szComplemento, complemento);
  }
  if (hr == S_OK) hr = textos.Fecha();
  if (hr) PPLiberaPlanoManutencao(&reg);
  return hr;
}

// Searches with the given filter and reads what it finds in one call. On success with no match the
// list is empty, with a null pointer and quantity 0.
HRESULT CPPServidorManutencao::BuscaListaPlanoManutencao(_REG_PP_FILTRO_PLANO_MANUTENCAOPS filtro,
                                                         _REG_PP_LISTA_PLANO_MANUTENCAOPS* pLista,
                                                         uint8_t cTipoLeitura) {
  if (!pLista) return E_POINTER;
  *pLista = _REG_PP_LISTA_PLANO_MANUTENCAOPS{};
  if (HRESULT hr = VerificaInicializado()) return hr;
  // The search works on the handler's own filter, so that one is set aside and put back before the
  // result is tested; a failed search therefore leaves the caller's filter as it was.
  const _REG_PP_FILTRO_PLANO_MANUTENCAOPS anterior = GetFiltro();
  SetFiltro(filtro);
  std::vector<uint32_t> ponteiros;
  const HRESULT hrBusca = BuscaPonteirosFiltro(&ponteiros);
  SetFiltro(anterior);
  if (hrBusca) return hrBusca;
  if (ponteiros.empty()) return S_OK;
  const uint16_t usQuant = static_cast<uint16_t>(ponteiros.size());
  auto* planos = static_cast<_REG_PP_PLANO_MANUTENCAOPS*>(CoTaskMemAlloc(usQuant * sizeof(_REG_PP_PLANO_MANUTENCAOPS)));
  if (!planos) return E_OUTOFMEMORY;
  // Zeroed first, so that after a failure every record can be freed, reached or not.
  for (uint16_t i = 0; i < usQuant; ++i) planos[i] = _REG_PP_PLANO_MANUTENCAOPS{};
  std::vector<int32_t> lidos(ponteiros.begin(), ponteiros.begin() + usQuant);
  if (HRESULT hr = LePonteiros(usQuant, lidos.data(), planos, cTipoLeitura)) {
    // Goes through the whole array because LePonteiros leaves the plans before the failure filled.
    for (uint16_t i = 0; i < usQuant; ++i) PPLiberaPlanoManutencao(&planos[i]);
    CoTaskMemFree(planos);
    return hr;
  }
  // Ownership passes to the caller here: the arrays of each plan first, then the list itself.
  pLista->pregListaManutencao = planos;
  pLista->usQuantidade = usQuant;
  return S_OK;
}

// Looks for the product among the plans' components. Both results only build on what the caller
// passes in: bTeve is set to 1 on a match and otherwise left alone, and the grid level starts from
// the caller's value. Both must therefore be set before the call.
HRESULT CPPServidorManutencao::ProdutoTeveMovimentacao(uint32_t lPonteiroProduto, int32_t* bTeve,
                                                       uint16_t* iNivelGradeEmUso) {
  if (!bTeve || !iNivelGradeEmUso) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  std::vector<uint32_t> ponteiros;
  // No filter test is passed, so neither the handler's filter nor the user's branches hide a plan
  // that uses the product.
  if (HRESULT hr = PPBuscaPonteirosCadastro(GetDiretorio(), ServidorManutencao::kDeclaracao, nullptr, &ponteiros))
    return hr;
  // A position has three grid items, so level 3 cannot be exceeded and the remaining plans need
  // not be read.
  for (size_t i = 0; i < ponteiros.size() && *iNivelGradeEmUso < 3; ++i) {
    _REG_PP_PLANO_MANUTENCAOPS plano{};
    int32_t lPntr = static_cast<int32_t>(ponteiros[i]);
    if (HRESULT hr = LePonteiros(1, &lPntr, &plano, kLeComponentes)) return hr;
    for (uint16_t c = 0; c < plano.usQuantComponentes; ++c) {
      const _REG_PP_PLANO_MANUTENCAO_COMPONENTEPS& componente = plano.pregComponentes[c];
      // The type is tested as well because a service's pointer can have the same number as a
      // product's.
      if (componente.cTipoProdutoServico != 'P' || componente.regProdutoServico.lPonteiroProduto != lPonteiroProduto)
        continue;
      *bTeve = 1;
      const _REG_POSICAO_PRODUTOPS& posicao = componente.regProdutoServico;
      PPElevaNivelGrade(posicao.iPonteiroItemGrade1, posicao.iPonteiroItemGrade2, posicao.iPonteiroItemGrade3,
                        iNivelGradeEmUso);
    }
    // Each plan's components are released before the next is read, so memory does not grow with
    // the number of plans.
    PPLiberaPlanoManutencao(&plano);
  }
  return S_OK;
}

// ---- Writing -------------------------------------------------------------------------------------

HRESULT CPPServidorManutencao::Grava(int32_t lPntrIn, _REG_PP_PLANO_MANUTENCAOPS RegPS, int32_t* plPntrOut) {
  return GravaPlano(lPntrIn, RegPS, plPntrOut, true);
}

// Saves a new plan when lPntrIn is 0, or rewrites that record. Code and list are checked before
// the lock is taken, and plPntrOut is set only on success.
HRESULT CPPServidorManutencao::GravaPlano(int32_t lPntrIn, const _REG_PP_PLANO_MANUTENCAOPS& regPS,
                                          int32_t* plPntrOut, bool bMarca) {
  if (!plPntrOut) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (lPntrIn < 0) return PPErroHResult(kPPErroArgumentoInvalido);
  if (HRESULT hr = PPVerificaCodigo(ServidorManutencao::kDeclaracao, PPTextoCampo(regPS.szCodigo))) return hr;
  if (HRESULT hr = PPVerificaLista(regPS.usQuantComponentes, regPS.pregComponentes)) return hr;
  // Goes in as the record to write and comes back as the one written: 7 rewrites plan 7, while 0
  // makes a new record whose number the caller receives.
  uint32_t registro = static_cast<uint32_t>(lPntrIn);
  const auto grava = [&]() -> HRESULT {
    CPPArqEx arquivo;
    if (int erro = arquivo.Abre(Caminho(ServidorManutencao::kArquivoPlano), 'G',
                                sizeof(ServidorManutencao::RegistroPlano), true, true))
      return PPErroHResultMotor(erro);
    ServidorManutencao::RegistroPlano plano{};
    ServidorManutencao::Campos(plano, regPS, kPPTextoParaDisco);
    if (lPntrIn != 0) {
      ServidorManutencao::RegistroPlano gravado;
      if (int erro = arquivo.Le(static_cast<uint32_t>(lPntrIn), &gravado)) return PPErroHResultMotor(erro);
      // The new record starts zeroed and Campos does not copy the mark, so without this test
      // saving a removed plan would bring it back.
      if (gravado.cRemovido == 1) return PPErroHResult(kPPErroRegistroRemovido);
      // The last maintenance is the orders' to set; once there is one, the start is history too.
      plano.usDataUltimaManutencao = gravado.usDataUltimaManutencao;
      if (gravado.usDataUltimaManutencao != 0) plano.usDataInicio = gravado.usDataInicio;
    }
    if (HRESULT hr = PPGravaTextoLivre(Caminho(ServidorManutencao::kArquivoDetalhe),
                                       PPTextoCampo(regPS.szDetalhamento), PPCampoSaida(&plano.ulPonteiroDetalhe)))
      return hr;
    // From here on the buffer is what gets written: GravaComponentes puts its position and count
    // there, and a later change to plano would not reach the file.
    PPRegistroDisco disco = PPDiscoDoRegistro(plano);
    if (HRESULT hr = GravaComponentes(regPS, disco)) return hr;
    // Last, because until this write the plan on disk still points to its former components; a
    // failure before it leaves the plan as it was.
    if (int erro = arquivo.Grava(disco.data(), &registro)) return PPErroHResultMotor(erro);
    return PPErroHResultMotor(arquivo.Fecha());
  };
  // Without the lock the caller's operation holds it, and this is part of it.
  if (HRESULT hr = bMarca ? Opera(grava) : grava()) return hr;
  *plPntrOut = static_cast<int32_t>(registro);
  return S_OK;
}

// Writes the components as new records and notes in the plan's buffer where they begin. The former
// run is not rewritten, even when a plan is saved again with the same components.
HRESULT CPPServidorManutencao::GravaComponentes(const _REG_PP_PLANO_MANUTENCAOPS& regPS, PPRegistroDisco& disco) {
  const uint16_t usQuant = regPS.usQuantComponentes;
  // The buffer already has position 0 and count 0, so saving an empty list leaves the plan without
  // components.
  if (usQuant == 0) return S_OK;
  std::vector<ServidorManutencao::RegistroComponente> registros(usQuant);
  for (uint16_t i = 0; i < usQuant; ++i) {
    const _REG_PP_PLANO_MANUTENCAO_COMPONENTEPS& com = regPS.pregComponentes[i];
    ServidorManutencao::RegistroComponente& componente = registros[i];
    componente = ServidorManutencao::RegistroComponente{};
    componente.vQuantidade.int64 = com.vQuantidade.int64;
    componente.regProdutoServico = com.regProdutoServico;
    componente.cTipoProdutoServico = com.cTipoProdutoServico;
    // The text goes first because the component record stores its offset.
    if (HRESULT hr =
            PPGravaTextoLivre(Caminho(ServidorManutencao::kArquivoComplemento), PPTextoCampo(com.szComplemento),
                              PPCampoSaida(&componente.ulPonteiroComplemento)))
      return hr;
  }
  uint32_t ulPrimeiro = 0;
  // Written in one call so that the records are consecutive, as LeComponentes expects: a first
  // record of 41 and a count of 3 mean records 41, 42 and 43.
  if (HRESULT hr = PPAnexaRegistros(Caminho(ServidorManutencao::kArquivoComponente),
                                    sizeof(ServidorManutencao::RegistroComponente),
                                    reinterpret_cast<const uint8_t*>(registros.data()), usQuant, &ulPrimeiro))
    return hr;
  PPDefineCampoDisco(disco, offsetof(ServidorManutencao::RegistroPlano, ulPrimeiroComponente), ulPrimeiro);
  PPDefineCampoDisco(disco, offsetof(ServidorManutencao::RegistroPlano, usQuantComponentes), usQuant);
  return S_OK;
}

HRESULT CPPServidorManutencao::Remove(int32_t lPntrIn, uint8_t cSohConsistencia) {
  return RemovePlano(lPntrIn, cSohConsistencia, true);
}

// Refuses with kPPErroRegistroEmUso while an order names the plan. With cSohConsistencia set it
// stops after that check, so a caller can ask whether removal is possible without changing
// anything.
HRESULT CPPServidorManutencao::RemovePlano(int32_t lPntrIn, uint8_t cSohConsistencia, bool bMarca) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (lPntrIn <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  // Declared outside the condition so that the lock lasts through the check and the marking, not
  // just to the end of the inner block.
  CQVArqMarca marca;
  if (bMarca) {
    if (HRESULT hr = Marca(&marca)) return hr;
  }
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(Caminho(ServidorManutencao::kArquivoPlano), 'L',
                              sizeof(ServidorManutencao::RegistroPlano), true, true))
    return PPErroHResultMotor(erro);
  ServidorManutencao::RegistroPlano plano;
  // Read only to make an invalid pointer fail here; the content is not used, and the file is
  // closed before the marking opens it by itself.
  if (int erro = arquivo.Le(static_cast<uint32_t>(lPntrIn), &plano)) return PPErroHResultMotor(erro);
  if (int erro = arquivo.Fecha()) return PPErroHResultMotor(erro);
  CPPServidorGestaoManutencao gestao;
  if (HRESULT hr = gestao.Inicializa(GetSessaoPS(), 0)) return hr;
  uint8_t cUsado = 0;
  // The 0 asks about the pointer as a plan; another value would ask about it as a resource.
  if (HRESULT hr = gestao.VerificaUsoRecursoPlano(lPntrIn, 0, &cUsado)) return hr;
  if (cUsado) return PPErroHResult(kPPErroRegistroEmUso);
  if (cSohConsistencia) return S_OK;
  return PPMarcaRemovidoCadastro(GetDiretorio(), ServidorManutencao::kDeclaracao, static_cast<uint32_t>(lPntrIn),
                                 nullptr);
}

// Makes the given list the plans of the resource: those missing from it are removed, those with a
// position rewritten, the others created. If the resource has plans 3, 5 and 8 and the list brings
// positions 5 and 0, plans 3 and 8 are removed, 5 is rewritten and one is new.
HRESULT CPPServidorManutencao::GravaListaPlanoManutencao(int32_t lPonteiroRecurso, uint16_t usQuant,
                                                         _REG_PP_PLANO_MANUTENCAOPS* pregPS) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (HRESULT hr = PPVerificaLista(usQuant, pregPS)) return hr;
  // The plans left out removed and the list saved, in one operation.
  return Opera([&]() -> HRESULT {
    std::set<uint32_t> mantidos;
    for (uint16_t i = 0; i < usQuant; ++i) {
      // Every plan's code before the resource's other plans are removed.
      if (HRESULT hr = PPVerificaCodigo(ServidorManutencao::kDeclaracao, PPTextoCampo(pregPS[i].szCodigo))) return hr;
      // New plans come with position 0 and have nothing to protect from removal.
      if (pregPS[i].lPosicao > 0) mantidos.insert(static_cast<uint32_t>(pregPS[i].lPosicao));
    }
    std::vector<uint32_t> removidos;
    // The pointers are gathered first and removed afterwards, so the file is not changed while it
    // is being searched.
    if (HRESULT hr = PPBuscaPonteirosCadastro(
            GetDiretorio(), ServidorManutencao::kDeclaracao,
            [&](uint32_t p, const PPRegistroDisco& disco) {
              return ServidorManutencao::Plano(disco).lPonteiroRecurso == lPonteiroRecurso && !mantidos.count(p);
            },
            &removidos))
      return hr;
    // A plan that an order names stays: its refusal is not the list's failure.
    for (uint32_t p : removidos) RemovePlano(static_cast<int32_t>(p), 0, false);
    for (uint16_t i = 0; i < usQuant; ++i) {
      // A copy, so that the resource can be set without altering the caller's record; its
      // component pointer is still the caller's array.
      _REG_PP_PLANO_MANUTENCAOPS plano = pregPS[i];
      plano.lPonteiroRecurso = lPonteiroRecurso;
      int32_t lGravado = 0;
      // No lock is asked for, as the surrounding operation already holds it.
      if (HRESULT hr = GravaPlano(plano.lPosicao, plano, &lGravado, false)) return hr;
    }
    return S_OK;
  });
}

// Records a maintenance done on an existing plan. cMarca is 0 when the caller already holds the
// plans' lock. The record is read under the lock and written back whole, so that only the date and
// counter change.
HRESULT CPPServidorManutencao::AtualizaPlanoManutencao(_REG_PP_ATUALIZA_PLANO_MANUTENCAOPS RegPS, uint8_t cMarca) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (RegPS.lPosicao <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  CQVArqMarca marca;
  if (cMarca) {
    if (HRESULT hr = Marca(&marca)) return hr;
  }
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(Caminho(ServidorManutencao::kArquivoPlano), 'G',
                              sizeof(ServidorManutencao::RegistroPlano), true, true))
    return PPErroHResultMotor(erro);
  ServidorManutencao::RegistroPlano plano;
  uint32_t registro = static_cast<uint32_t>(RegPS.lPosicao);
  if (int erro = arquivo.Le(registro, &plano)) return PPErroHResultMotor(erro);
  plano.vContadorUltimaManutencao.int64 = RegPS.vContadorUltimaManutencao.int64;
  // Taken as given: a date of 0 makes ProximaData count from the start of the plan again.
  plano.usDataUltimaManutencao = RegPS.usDataUltimaManutencao;
  if (int erro = arquivo.Grava(&plano, &registro)) return PPErroHResultMotor(erro);
  return PPErroHResultMotor(arquivo.Fecha());
}

// Marks the resource's plans as removed in a single pass over the file, without asking whether
// orders name them, unlike RemovePlano.
HRESULT CPPServidorManutencao::RemovePlanosRecurso(int32_t lPonteiroRecurso) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  // Every plan of the resource, or none.
  return Opera([&]() -> HRESULT {
    CPPArqEx arquivo;
    if (int erro = arquivo.Abre(Caminho(ServidorManutencao::kArquivoPlano), 'G',
                                sizeof(ServidorManutencao::RegistroPlano), true, true))
      return PPErroHResultMotor(erro);
    const int32_t quantidade = arquivo.GetQuantidadeRegistros();
    // Records are numbered from 1, so the last one is equal to the quantity.
    for (uint32_t p = 1; p <= static_cast<uint32_t>(quantidade); ++p) {
      ServidorManutencao::RegistroPlano plano;
      if (int erro = arquivo.Le(p, &plano)) return PPErroHResultMotor(erro);
      if (plano.lPonteiroRecurso != lPonteiroRecurso) continue;
      plano.cRemovido = 1;
      // Grava receives the number by address and may write to it, so it gets a copy and the loop
      // counter stays intact.
      uint32_t registro = p;
      if (int erro = arquivo.Grava(&plano, &registro)) return PPErroHResultMotor(erro);
    }
    return PPErroHResultMotor(arquivo.Fecha());
  });
}
