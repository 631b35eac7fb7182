/*
 * Stores, reads, searches and removes production resources, and keeps each one's counter together
 * with a record of its manual corrections. The frame runs the record handling and calls back here
 * for the filter, the use check and the removal of dependents. An embedded process handler,
 * started with the same session, tells which processes run a resource, both for the filter and for
 * the movement check. The user's permissions, loaded when the session starts, limit a search to
 * the permitted branches unless the filter lifts that. Detail texts and correction reasons share
 * one text file.
 */
#include "server/cadastros/CPPServidorRecursos.h"

#include <cstring>
#include <vector>

#include "foundation/CQVException.h"
#include "foundation/QVRelogio.h"
#include "platform/family/base/InterfacesBase.h"
#include "server/CPPNomesArquivos.h"
#include "server/CPPServidorMestrePP.h"
#include "server/cadastros/PPCosturasCadastros.h"
#include "server/op/CPPServidorOPUso.h"

namespace {
namespace ServidorRecursos {

constexpr uint32_t kTamanhoRecurso = sizeof(PPRegistroRecurso);
constexpr uint32_t kTamanhoCorrecao = sizeof(PPRegistroCorrecaoContador);
// Position of the text file in kArquivosRecursos, as Caminho expects it; the main file is position
// 0.
constexpr int kArquivoDetalhe = 1;

const PPArquivoCadastro kArquivosRecursos[] = {
    {&CPPNomesArquivos::ArqRecurso, kTamanhoRecurso},
    {&CPPNomesArquivos::ArqRecursoDetalhe, 0},
};

const PPDeclaracaoCadastro kDeclaracaoRecursos = {
    kArquivosRecursos,
    2,                   // the corrections file is made by the engine at its first opening
    kPPMarcaRecurso,
    "Recurso: %s - %s",  // history
    false,               // no history without COM
    offsetof(PPRegistroRecurso, cRemovido),
    offsetof(PPRegistroRecurso, szCodigo),
    offsetof(PPRegistroRecurso, szDescricao),
    sizeof PPRegistroRecurso::szCodigo,
    sizeof PPRegistroRecurso::szDescricao,
};

// A resource's fields, from a COM record to a disk record or back.
template <class Para, class De, class Texto>
void Campos(Para& para, const De& de, Texto texto) {
  // One list serves both directions, so a new field is added once. Texts go through the functor
  // because their disk and COM forms differ. The detail text is absent: the disk keeps an offset
  // where the COM record keeps the text itself.
  para.vCapacidade = de.vCapacidade;
  para.vSetup = de.vSetup;
  para.vContadorAtual = de.vContadorAtual;
  para.vPercEficiencia = de.vPercEficiencia;
  para.v8Custo = de.v8Custo;
  para.lPonteiroCentroCustos = de.lPonteiroCentroCustos;
  para.lPonteiroSecao = de.lPonteiroSecao;
  para.ulPonteiroUnidadeMedidaContador = de.ulPonteiroUnidadeMedidaContador;
  para.ulPonteiroTipoRecurso = de.ulPonteiroTipoRecurso;
  para.usPonteiroFilial = de.usPonteiroFilial;
  para.usNumeroDigitosContador = de.usNumeroDigitosContador;
  texto(para.szCodigo, de.szCodigo);
  texto(para.szDescricao, de.szDescricao);
  texto(para.szNomeContadorInicial, de.szNomeContadorInicial);
  texto(para.szNomeContadorFinal, de.szNomeContadorFinal);
  para.cAtivo = de.cAtivo;
  para.cTipo = de.cTipo;
  para.cCustoTempoPorUnidade = de.cCustoTempoPorUnidade;
  para.cTipoCusto = de.cTipoCusto;
  para.cUnidadeProdutoServico = de.cUnidadeProdutoServico;
  para.cPossuiContador = de.cPossuiContador;
}

PPRegistroRecurso ParaDisco(const _REG_PP_RECURSOPS& reg) {
  // Starts zeroed, so the detail offset stays 0 until a text is written and the record is not
  // marked as removed.
  PPRegistroRecurso disco{};
  Campos(disco, reg, kPPTextoParaDisco);
  return disco;
}

void ParaCOM(const PPRegistroRecurso& disco, uint32_t ulPntr, _REG_PP_RECURSOPS& reg) {
  Campos(reg, disco, kPPTextoParaCOM);
  // The position is the record's own number in the file and is not stored in it.
  reg.lPosicaoRecurso = static_cast<int32_t>(ulPntr);
}

// The clock's date and time of a correction; its failure as an HRESULT.
HRESULT Agora(uint16_t* pusData, uint16_t* pusHora) {
  // Turns the clock's exceptions into result codes, so callers handle them like any other failure.
  try {
    *pusData = QVGetDataAtual(true);
    *pusHora = static_cast<uint16_t>(QVGetMinutosAtual());
    return S_OK;
  } catch (const CQVException& erro) {
    // Without a system error the conversion would turn 0 into S_OK and hide the failure, hence
    // E_FAIL. Error 5 becomes 0x80070005.
    return erro.GetErroSO() ? HRESULT_FROM_WIN32(static_cast<DWORD>(erro.GetErroSO())) : E_FAIL;
  } catch (const CException&) {
    return E_FAIL;
  }
}

// Reads resource ulPntr of an open "PPRECURS.DAT" for a change: 1586 when it is removed.
HRESULT LeRecursoAlteravel(CPPArqEx& arquivo, uint32_t ulPntr, PPRegistroRecurso* recurso) {
  if (int erro = arquivo.Le(ulPntr, recurso)) return PPErroHResultMotor(erro);
  return recurso->cRemovido == 1 ? PPErroHResult(kPPErroRegistroRemovido) : S_OK;
}

}  // namespace ServidorRecursos
}  // namespace

CPPServidorRecursos::CPPServidorRecursos() : CPPServidorCadastroFiltro(ServidorRecursos::kDeclaracaoRecursos) {}

// The corrections file is not among the declared files, so Caminho has no position for it and the
// path is put together here.
CString CPPServidorRecursos::CaminhoCorrecoes() const {
  return GetDiretorio() + CPPNomesArquivos::ArqRecursoHistoricoContador();
}

// ---- Session -------------------------------------------------------------------------------------

HRESULT CPPServidorRecursos::LeMestre(const CPPServidorMestrePP& mestre) {
  // A copy, so the permissions do not depend on how long the master server lives.
  m_regUsuario = *mestre.GetRegistroUsuario();
  return S_OK;
}

HRESULT CPPServidorRecursos::InicializaMembros(const _REG_VARMO_INICIALIZAPS& regPS, uint8_t chamadaCOM) {
  // Without a COM call the permissions are read here; LeMestre is the other way in which
  // m_regUsuario is filled. PassaFiltro depends on them.
  if (!chamadaCOM) {
    if (HRESULT hr = LeUsuario(regPS)) return hr;
  }
  // The process handler needs its own session before the filter or the movement check can use it.
  return m_processo.Inicializa(regPS, 0);
}

HRESULT CPPServidorRecursos::LeUsuario(const _REG_VARMO_INICIALIZAPS& regPS) {
  return PPLePermissoesUsuario(GetEmpresa(), regPS.usUsuario, regPS.lNumeroSessao, &m_regUsuario);
}

void CPPServidorRecursos::FinalizaMembros() {
  CPPServidorCadastroFiltro::FinalizaMembros();
  // Blanked so that one user's permissions do not carry over into a later session.
  m_regUsuario = _REG_DF_PERMISSOES_USUARIOPS{};
  m_processo.Finaliza();
}

// ---- Filter --------------------------------------------------------------------------------------

bool CPPServidorRecursos::FilialPermitida(uint16_t usFilial) const {
  return PPFilialPermitida(m_regUsuario, usFilial);
}

bool CPPServidorRecursos::ProcessoTemRecurso(int32_t lPonteiroProcesso, uint32_t ulPntr) {
  _REG_VARMO_PROCESSOPS processo{};
  bool bTem = false;
  // Reads the process with its resources but without their stops, which would cost calls to the
  // maintenance servers. A process that cannot be read counts as not having the resource.
  if (m_processo.Le(lPonteiroProcesso, &processo, kPPLeituraProcessoRecursos) == S_OK) {
    for (uint16_t i = 0; processo.pregRecursos && i < processo.usQtdRecursos && !bTem; ++i)
      bTem = static_cast<uint32_t>(processo.pregRecursos[i].lPonteiroRecurso) == ulPntr;
  }
  // Also runs after a failed reading; the record was zeroed at the start, so there may simply be
  // nothing to free.
  PPLiberaRegistroProcesso(&processo);
  return bTem;
}

bool CPPServidorRecursos::PassaFiltro(uint32_t ulPntr, const PPRegistroDisco& disco) {
  const _REG_PP_FILTRO_RECURSOPS filtro = GetFiltro();
  const PPRegistroRecurso recurso = PPCampoDisco<PPRegistroRecurso>(disco, 0);
  // A filter field of 0 sets no condition, here and in the other pointer tests below.
  if (filtro.lPonteiroRecurso != 0 && static_cast<uint32_t>(filtro.lPonteiroRecurso) != ulPntr) return false;
  if (filtro.ulPonteiroTipoRecurso != 0 && filtro.ulPonteiroTipoRecurso != recurso.ulPonteiroTipoRecurso)
    return false;
  // The active byte is compared as a signed character: a negative filter value matches nothing.
  if (filtro.cAtivo != 0 && (static_cast<int8_t>(filtro.cAtivo) < 0 || filtro.cAtivo != recurso.cAtivo)) return false;
  if (filtro.usPonteiroFilial != 0 && filtro.usPonteiroFilial != recurso.usPonteiroFilial) return false;
  // The branch check applies by default: a zeroed filter still hides resources of branches the
  // user may not see, and only a nonzero byte lifts it.
  if (filtro.cNaoVerificarFiliaisAtivas == 0 && !FilialPermitida(recurso.usPonteiroFilial)) return false;
  // Only 1 and 2 select a kind; 0 or 3, for example, lets both pass.
  if ((filtro.cTipo == 1 || filtro.cTipo == 2) && filtro.cTipo != recurso.cTipo) return false;
  if (filtro.lPonteiroSecao != 0 && filtro.lPonteiroSecao != recurso.lPonteiroSecao) return false;
  // Placed last because it reads the process from disk again for each resource that got this far.
  return filtro.lPonteiroProcesso == 0 || ProcessoTemRecurso(filtro.lPonteiroProcesso, ulPntr);
}

// ---- Reading -------------------------------------------------------------------------------------

HRESULT CPPServidorRecursos::BuscaPonteiros(_REG_VARMO_PONTEIROSPS* pRegRetornado) {
  return BuscaPonteirosLista(pRegRetornado);
}

HRESULT CPPServidorRecursos::Existe(BSTR bsCodigo, int32_t* plPntrOut, uint8_t cUtilizaFiltro) {
  return ExisteCodigo(bsCodigo, plPntrOut, cUtilizaFiltro);
}

HRESULT CPPServidorRecursos::Le(int32_t lPntr, _REG_PP_RECURSOPS* pRegRetornado, uint8_t cTipoLeitura) {
  return LePonteiros(1, &lPntr, pRegRetornado, cTipoLeitura);
}

HRESULT CPPServidorRecursos::LePonteiros(int32_t lQtd, int32_t* plPonteiros, _REG_PP_RECURSOPS* pRegRetornoPS,
                                         uint8_t cTipoLeitura) {
  if (!pRegRetornoPS) return E_POINTER;
  const bool bDetalhe = (cTipoLeitura & kLeDetalhe) != 0;
  PPLeitorTextosLivres textos(Caminho(ServidorRecursos::kArquivoDetalhe));
  const HRESULT hr = LeRegistros(lQtd, plPonteiros, [&](int32_t i, uint32_t ulPntr, const PPRegistroDisco& disco) {
    _REG_PP_RECURSOPS& reg = pRegRetornoPS[i];
    // Clears whatever the caller left in the record, so the detail text is empty when the reading
    // did not ask for it.
    reg = _REG_PP_RECURSOPS{};
    const PPRegistroRecurso recurso = PPCampoDisco<PPRegistroRecurso>(disco, 0);
    ServidorRecursos::ParaCOM(recurso, ulPntr, reg);
    if (!bDetalhe) return S_OK;
    CString detalhe;
    if (HRESULT hrTexto = textos.Le(recurso.ulPonteiroDetalhe, detalhe)) return hrTexto;
    PPCopiaCampo(reg.szDetalhe, detalhe);
    return S_OK;
  });
  const HRESULT hrFecha = textos.Fecha();
  // Any nonzero result of the reading takes precedence over that of the closing.
  return hr ? hr : hrFecha;
}

// ---- Writing -------------------------------------------------------------------------------------

HRESULT CPPServidorRecursos::Grava(int32_t lPntrIn, _REG_PP_RECURSOPS regInPS, int32_t* plPntrOut) {
  PPRegistroDisco disco = PPDiscoDoRegistro(ServidorRecursos::ParaDisco(regInPS));
  const CString detalhe = PPTextoCampo(regInPS.szDetalhe);
  // Run by GravaRegistro on the record about to be saved: it writes the text first and then puts
  // its offset in the record, so the offset refers to a text already stored. An empty text leaves
  // the offset at 0.
  auto gravaDetalhe = [&](PPRegistroDisco& registro) -> HRESULT {
    if (detalhe.IsEmpty()) return S_OK;
    uint32_t ulPonteiro = 0;
    if (HRESULT hr = PPGravaTextoLivre(Caminho(ServidorRecursos::kArquivoDetalhe), detalhe, &ulPonteiro)) return hr;
    PPDefineCampoDisco(registro, offsetof(PPRegistroRecurso, ulPonteiroDetalhe), ulPonteiro);
    return S_OK;
  };
  // A negative pointer is not refused: the engine answers for it.
  return GravaRegistro(lPntrIn, disco, gravaDetalhe, PPTextoCampo(regInPS.szCodigo),
                       PPTextoCampo(regInPS.szDescricao), plPntrOut, true);
}

// Replaces the counter alone and leaves no entry in the corrections file, unlike
// AlteraManualContadorRecurso.
HRESULT CPPServidorRecursos::AtualizaContador(uint32_t ulPonteiroRecurso,
                                              _REG_PP_ATUALIZA_CONTADOR_RECURSOPS regAtualizacaops) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (ulPonteiroRecurso == 0) return PPErroHResult(kPPErroArgumentoInvalido);
  CQVArqMarca marca;
  // The lock is taken before the record is read. The whole record is written back, so a change
  // made by another writer between the reading and the writing would otherwise be lost.
  if (HRESULT hr = Marca(&marca)) return hr;
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(Caminho(0), 'G', ServidorRecursos::kTamanhoRecurso, true, true))
    return PPErroHResultMotor(erro);
  PPRegistroRecurso recurso;
  if (HRESULT hr = ServidorRecursos::LeRecursoAlteravel(arquivo, ulPonteiroRecurso, &recurso)) return hr;
  recurso.vContadorAtual = regAtualizacaops.vContador;
  // Passing the resource's own number makes the engine rewrite that record.
  uint32_t registro = ulPonteiroRecurso;
  if (int erro = arquivo.Grava(&recurso, &registro)) return PPErroHResultMotor(erro);
  return PPErroHResultMotor(arquivo.Fecha());
}

HRESULT CPPServidorRecursos::AlteraManualContadorRecurso(_REG_PP_RECURSO_HISTORICO_CONTADORPS RegPS) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  const uint32_t ulPonteiroRecurso = RegPS.ulPonteiroRecurso;
  if (ulPonteiroRecurso == 0) return PPErroHResult(kPPErroArgumentoInvalido);
  // The reason, the correction and the counter are one operation: never a correction recorded
  // with the counter as it was.
  return Opera([&]() -> HRESULT {
    // Both files are opened before the first write, so an opening failure changes nothing.
    CPPArqEx recursos;
    if (int erro = recursos.Abre(Caminho(0), 'G', ServidorRecursos::kTamanhoRecurso, true, true))
      return PPErroHResultMotor(erro);
    CPPArqEx correcoes;
    if (int erro = correcoes.Abre(CaminhoCorrecoes(), 'G', ServidorRecursos::kTamanhoCorrecao, true, true))
      return PPErroHResultMotor(erro);
    PPRegistroRecurso recurso;
    if (HRESULT hr = ServidorRecursos::LeRecursoAlteravel(recursos, ulPonteiroRecurso, &recurso)) return hr;
    // Tested before the reason is written, so a refused correction leaves no text behind.
    if (recurso.cPossuiContador == 0) return PPErroHResult(kPPErroRecursoSemContador);

    PPRegistroCorrecaoContador correcao{};
    // The previous value comes from the stored record, not from the caller. With 1200 stored and
    // 1150 sent, the correction keeps 1200 and 1150, and the resource then holds 1150.
    correcao.vContadorAnterior = recurso.vContadorAtual;
    correcao.vContadorGravado = RegPS.vContadorGravado;
    correcao.ulPonteiroRecurso = ulPonteiroRecurso;
    correcao.ulPonteiroUsuario = GetUsuario();
    uint16_t usData = 0;
    uint16_t usHora = 0;
    // The clock can fail, so it is read before anything is written.
    if (HRESULT hr = ServidorRecursos::Agora(&usData, &usHora)) return hr;
    correcao.usData = usData;
    correcao.usHora = usHora;
    uint32_t ulPonteiroMotivo = 0;
    if (HRESULT hr = PPGravaTextoLivre(Caminho(ServidorRecursos::kArquivoDetalhe), PPTextoCampo(RegPS.szMotivo),
                                       &ulPonteiroMotivo))
      return hr;
    correcao.ulPonteiroMotivo = ulPonteiroMotivo;

    // Number 0 asks for a new record. The variable is set again before the resource is written,
    // because that write must land on the resource's own record.
    uint32_t registro = 0;
    if (int erro = correcoes.Grava(&correcao, &registro)) return PPErroHResultMotor(erro);
    // Closed before the counter is touched, so an error in completing the correction stops the
    // operation while the resource still has its old value.
    if (int erro = correcoes.Fecha()) return PPErroHResultMotor(erro);
    recurso.vContadorAtual = RegPS.vContadorGravado;
    registro = ulPonteiroRecurso;
    if (int erro = recursos.Grava(&recurso, &registro)) return PPErroHResultMotor(erro);
    return PPErroHResultMotor(recursos.Fecha());
  });
}

HRESULT CPPServidorRecursos::BuscaHistoricoAlteracaoManualContador(
    uint32_t ulPonteiroRecurso, _REG_PP_LISTA_RECURSO_HISTORICO_CONTADORPS* pListaps) {
  if (!pListaps) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  // Set before any further step can fail, so on those errors the caller gets an empty list and has
  // nothing to free.
  pListaps->ulQuantidade = 0;
  pListaps->pregLista = nullptr;
  if (ulPonteiroRecurso == 0) return PPErroHResult(kPPErroArgumentoInvalido);

  CPPArqEx correcoes;
  if (int erro = correcoes.Abre(CaminhoCorrecoes(), 'L', ServidorRecursos::kTamanhoCorrecao, true, true))
    return PPErroHResultMotor(erro);
  PPLeitorTextosLivres textos(Caminho(ServidorRecursos::kArquivoDetalhe));
  std::vector<_REG_PP_RECURSO_HISTORICO_CONTADORPS> lista;
  const int32_t quantidade = correcoes.GetQuantidadeRegistros();
  // Record numbers start at 1. The file has no index by resource, so the corrections of all
  // resources are read and the time grows with the whole file.
  for (int32_t p = 1; p <= quantidade; ++p) {
    PPRegistroCorrecaoContador correcao;
    if (int erro = correcoes.Le(static_cast<uint32_t>(p), &correcao)) return PPErroHResultMotor(erro);
    if (correcao.ulPonteiroRecurso != ulPonteiroRecurso) continue;
    _REG_PP_RECURSO_HISTORICO_CONTADORPS reg{};
    reg.vContadorAnterior = correcao.vContadorAnterior;
    reg.vContadorGravado = correcao.vContadorGravado;
    // Numbers the corrections within this resource, in file order: if they are records 2, 5 and 9,
    // they come out as 1, 2 and 3.
    reg.ulContadorHistorico = static_cast<uint32_t>(lista.size() + 1);
    reg.ulPonteiroRecurso = correcao.ulPonteiroRecurso;
    reg.ulPonteiroUsuarioGravacao = correcao.ulPonteiroUsuario;
    reg.usDataGravacao = correcao.usData;
    reg.usHoraGravacao = correcao.usHora;
    CString motivo;
    if (HRESULT hr = textos.Le(correcao.ulPonteiroMotivo, motivo)) return hr;
    PPCopiaCampo(reg.szMotivo, motivo);
    lista.push_back(reg);
  }
  if (HRESULT hr = textos.Fecha()) return hr;
  if (int erro = correcoes.Fecha()) return PPErroHResultMotor(erro);
  // A resource without corrections is a success with a null list and quantity 0.
  if (lista.empty()) return S_OK;

  const size_t bytes = lista.size() * sizeof(_REG_PP_RECURSO_HISTORICO_CONTADORPS);
  // The result goes into task memory because it leaves the server and the caller frees it. The
  // output fields are set only after the copy, so a failed allocation still shows an empty list.
  auto* array = static_cast<_REG_PP_RECURSO_HISTORICO_CONTADORPS*>(CoTaskMemAlloc(bytes));
  if (!array) return E_OUTOFMEMORY;
  std::memcpy(array, lista.data(), bytes);
  pListaps->pregLista = array;
  pListaps->ulQuantidade = static_cast<uint32_t>(lista.size());
  return S_OK;
}

// ---- Movement and removal ------------------------------------------------------------------------

HRESULT CPPServidorRecursos::ProcessoUsaRecurso(int32_t lPonteiroRecurso, uint8_t* pcUsa) {
  // Asks the process handler for the processes that list this resource; only their number matters.
  // The pointer must not be 0, which would set no condition and find every process.
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroRecurso = lPonteiroRecurso;
  if (HRESULT hr = m_processo.SetFiltro(filtro)) return hr;
  _REG_VARMO_PONTEIROSPS processos{};
  const HRESULT hr = m_processo.BuscaPonteiros(&processos);
  // Lifted whether or not the search succeeded, so the resource condition does not linger in the
  // shared handler.
  m_processo.LimpaFiltro();
  CoTaskMemFree(processos.plPonteiro);
  if (hr) return hr;
  *pcUsa = processos.lQtd > 0 ? 1 : 0;
  return S_OK;
}

HRESULT CPPServidorRecursos::OPUsaRecurso(int32_t lPonteiroRecurso, uint8_t* pcUsa) {
  CPPServidorOPUso uso;
  if (HRESULT hr = uso.Inicializa(GetSessaoPS(), 1)) return hr;
  // When an order already uses the resource, hr is S_OK and is returned with the answer set. The
  // production reports are searched only if the orders gave no use.
  if (HRESULT hr = uso.VerificaUsoRecursoOP(lPonteiroRecurso, pcUsa); hr || *pcUsa) return hr;
  return uso.VerificaUsoRecursoApontamento(lPonteiroRecurso, pcUsa);
}

// Asks the processes, then the maintenance plans, then the orders, and stops at the first use or
// error. The answer is zeroed first because each step tests it after its call. pcHouve must not be
// null.
HRESULT CPPServidorRecursos::HouveMovimento(int32_t lPonteiroRecurso, uint8_t* pcHouve) {
  *pcHouve = 0;
  if (HRESULT hr = ProcessoUsaRecurso(lPonteiroRecurso, pcHouve); hr || *pcHouve) return hr;
  const PPCosturasCadastros& costuras = PPGetCosturasCadastros();
  if (HRESULT hr = costuras.pVerificaUsoRecursoPlano(GetSessaoPS(), lPonteiroRecurso, pcHouve); hr || *pcHouve)
    return hr;
  return OPUsaRecurso(lPonteiroRecurso, pcHouve);
}

HRESULT CPPServidorRecursos::VerificaMovimentoRecurso(int32_t lPonteiroRecursoIN, uint8_t* pcHouveMovimentoOUT) {
  if (!pcHouveMovimentoOUT) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  *pcHouveMovimentoOUT = 0;
  // Pointer 0 would lift the process search's filter and find every process.
  if (lPonteiroRecursoIN <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  uint8_t cHouve = 0;
  const HRESULT hr = HouveMovimento(lPonteiroRecursoIN, &cHouve);
  *pcHouveMovimentoOUT = cHouve;
  return hr;
}

// Decides by the same search that VerificaMovimentoRecurso offers to callers. An error is passed
// on, so a resource whose use could not be checked is not reported as free.
HRESULT CPPServidorRecursos::VerificaUso(uint32_t ulPntr) {
  uint8_t cHouve = 0;
  if (HRESULT hr = HouveMovimento(static_cast<int32_t>(ulPntr), &cHouve)) return hr;
  return cHouve ? PPErroHResult(kPPErroRegistroEmUso) : S_OK;
}

// The resource's maintenance plans go with it. HouveMovimento asks about the plans too, so a
// resource whose plans count as use is refused by VerificaUso.
HRESULT CPPServidorRecursos::RemoveDependentes(uint32_t ulPntr) {
  return PPGetCosturasCadastros().pRemovePlanosRecurso(GetSessaoPS(), static_cast<int32_t>(ulPntr));
}
