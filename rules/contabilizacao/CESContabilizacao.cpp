/*
 * Turns a stock movement into accounting entries through the branch's accounting grid: the
 * movement's type picks the grid, and each grid line says which value to post and where its debit
 * and credit accounts come from. Inicializa has to succeed first, because it opens the servers and
 * copies the master switches that decide what is posted. ContabilizarMovimento then builds the
 * entries in task memory hung on the movement, or only checks them, and accepts them when debits
 * equal credits. Failures travel as false with an ESMensagemErro that the helpers at the top fill
 * in.
 */
#include "rules/contabilizacao/CESContabilizacao.h"

#include <cstring>
#include <string>

#include "access/CPPServidores.h"
#include "foundation/CQVCurrencyEx.h"
#include "foundation/QVData.h"
#include "platform/com/classobject.h"
#include "platform/com/taskmem.h"
#include "platform/family/rudda/QVTrataErro2.h"
#include "rules/PPQuantidade.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/codepage.h"

namespace {

// In-process server, in-process handler, local server.
constexpr DWORD kContextoCriacao = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

// The module numbers under which failures are reported.
constexpr int32_t kModuloPlano = 1;
constexpr int32_t kModuloFilial = 8;
constexpr int32_t kModuloParticipante = 16;
constexpr int32_t kModuloProduto = 24;
constexpr int32_t kModuloIntegracao = 28;
constexpr int32_t kModuloCFOP = 37;
constexpr int32_t kModuloTipoDocumento = 44;
constexpr int32_t kModuloArmazenagem = 400;
constexpr int32_t kModuloMestre = 402;

// The inventory system's messages of a missing account and of unequal totals.
constexpr int32_t kMensagemFaltaConta = 529;
constexpr int32_t kMensagemTotais = 533;
constexpr int32_t kMensagemFaltaContaLocal = 534;

constexpr const char* kFaltaConta = "Falta informar a conta empresarial";
constexpr const char* kFaltaContaLocal = "Falta informar a conta empresarial do local";

bool Zero(CY valor) { return valor.int64 == 0; }

// A text field read within its width.
template <size_t N>
CString TextoCampo(const char (&campo)[N]) {
  return CString(campo, static_cast<int>(strnlen(campo, N)));
}

// The grid code of the movement's type in the branch's grids record (offsets 2 .. 32 there are
// iGrade[0 .. 15]); -1 for a type that has no grid.
int IndiceGrade(uint8_t cTipoMovimento, bool bFilialPropria, uint8_t cAjusteComZeramento) {
  // The numbers beside the returns are byte offsets, 2 + 2 x index: index 14 is offset 30. Types
  // 17 and 18 have grids of their own (11 and 12) but share 13 when cAjusteComZeramento is set. A
  // type outside the list, such as 7, gives -1, which the caller must test before indexing.
  switch (cTipoMovimento) {
    case 1:
    case 15: return bFilialPropria ? 14 : 0;  // 30 : 2
    case 2:
    case 8:
    case 16: return bFilialPropria ? 15 : 1;  // 32 : 4
    case 3:
    case 4: return 2;    // 6
    case 5: return 3;    // 8
    case 6: return 4;    // 10
    case 9: return 5;    // 12
    case 10: return 6;   // 14
    case 11: return 8;   // 18
    case 12: return 7;   // 16
    case 13: return 10;  // 22
    case 14: return 9;   // 20
    case 17: return cAjusteComZeramento ? 13 : 11;  // 28 : 24
    case 18: return cAjusteComZeramento ? 13 : 12;  // 28 : 26
    default: return -1;
  }
}

bool Falha(ESMensagemErro& erro, const char* szMensagem) {
  erro.strMensagem = szMensagem;
  return false;
}

// A value of an entry, or the balance of debits and credits, past the 64-bit count: refused with the
// rules' message 1066 rather than posted wrapped round.
bool ExcedeCampo(ESMensagemErro& erro) {
  erro.lHResult = kPPErroValorExcedeCampo;
  return Falha(erro, "Um valor calculado excede o maior valor que o campo que o guarda pode conter."_ansi);
}

bool FalhaServidor(ESMensagemErro& erro, HRESULT hr, int32_t lIdErro, int32_t lModulo, const char* szMensagem) {
  erro.lHResult = hr;
  erro.lIdErro = lIdErro;
  erro.lModulo = lModulo;
  erro.strMensagem = szMensagem;
  return false;
}

// lDetalhe tells apart cases that share a message number: 1, 2 and 3 for the place's account under
// sources 21, 26 and 27; 4 for source 22, 5 for 23, 24 and 28, and 6 for 25. The check of totals
// passes 0. lHResult is not touched, so it is no sign of this failure.
bool FaltaConta(ESMensagemErro& erro, const char* szMensagem, int32_t lCodigo, int32_t lDetalhe) {
  erro.strMensagem = szMensagem;
  erro.lCodigo = lCodigo;
  erro.strSistema = "ES";
  erro.lDetalhe = lDetalhe;
  return false;
}

// Frees the splits of entries [inicio, fim) of an array.
void LiberaGerenciais(_REG_ES_CONTABILIZACAOPS* pregContabil, uint16_t inicio, uint16_t fim) {
  // Pointer and count are emptied after the free, so a second pass over an entry frees nothing
  // twice. CoTaskMemFree accepts the null of an entry without splits.
  for (uint16_t i = inicio; i < fim; ++i) {
    _REG_ES_GERENCIALPS* pregGerencial = pregContabil[i].pregGerencial;
    CoTaskMemFree(pregGerencial);
    pregContabil[i].pregGerencial = nullptr;
    pregContabil[i].iQuantidadeGerencial = 0;
  }
}

}  // namespace

CESContabilizacao::CESContabilizacao() { Limpar(); }

CESContabilizacao::~CESContabilizacao() = default;

// The servers are left as they are. The three switches start at 1: posting is on, own-branch
// movements are posted, and the test for accounts that demand splits is passed over.
void CESContabilizacao::Limpar() {
  m_strEmpresa = "";
  m_lContabiliza = 1;
  m_lContabilizaFilialPropria = 1;
  m_lIgnoraVerificacaoGerencial = 1;
  m_lOrigemContabilizacao = 0;
  m_usUsuario = 0;
  m_usDataMestre = 0;
  m_lNumeroSessao = 0;
}

// A server that is already there is kept, so a second Inicializa initialises the same objects
// again. The pointer is stored only after a successful creation.
template <class Interface>
HRESULT CESContabilizacao::Cria(Servidor<Interface>& servidor, REFCLSID clsid, REFIID iid) {
  if (servidor.p) return S_OK;
  Interface* pNovo = nullptr;
  const HRESULT hr = CoCreateInstance(clsid, nullptr, kContextoCriacao, iid, reinterpret_cast<void**>(&pNovo));
  if (FAILED(hr)) return hr;
  servidor.p = pNovo;
  return hr;
}

HRESULT CESContabilizacao::Relata(HRESULT hr, int32_t lIdErro, int32_t lModulo, int32_t lLinha) {
  QVTrataErro2(hr, lIdErro, lModulo, m_strEmpresa, kFonte, lLinha, __DATE__);
  return hr;
}

// Each server is created and then initialised with the same company, user and session; the first
// failure is reported and returned. Servers created before it stay in place, so the null tests in
// ContabilizarMovimento do not prove that this method finished: the caller must look at the
// result.
HRESULT CESContabilizacao::Inicializa(const char* szEmpresa, uint16_t usUsuario, int32_t lNumeroSessao) {
  // The session.
  m_strEmpresa = szEmpresa;
  m_usUsuario = usUsuario;
  m_lNumeroSessao = lNumeroSessao;
  // One BSTR serves the whole method. The local struct frees it on each early return below, so it
  // must stand before the first of them.
  const BSTR bsEmpresa = PPEmpresaBSTR(m_strEmpresa);
  struct LiberaBSTR {
    BSTR bs;
    ~LiberaBSTR() { SysFreeString(bs); }
  } liberaEmpresa{bsEmpresa};
  HRESULT hr = S_OK;

  // The inventory master and its settings.
  if (FAILED(hr = Cria(m_pMestre, CLSID_QVES_Mestre, IID_IQVES_Mestre))) return Relata(hr, 283916, kModuloMestre, __LINE__);
  if (FAILED(hr = m_pMestre->Inicializa(bsEmpresa, m_usUsuario, m_lNumeroSessao, kESModuloProducao)))
    return Relata(hr, 283924, kModuloMestre, __LINE__);
  _REG_ES_MESTREPS regMestre;
  std::memset(&regMestre, 0, sizeof regMestre);
  if (FAILED(hr = m_pMestre->LeMestre(&regMestre, 0))) return Relata(hr, 283932, kModuloMestre, __LINE__);
  m_usDataMestre = regMestre.iDataMestre;

  // The branches; their parameters are read but not used.
  if (FAILED(hr = Cria(m_pFilial, CLSID_QVCN_Filial, IID_IQVCN_Filial))) return Relata(hr, 283941, kModuloFilial, __LINE__);
  if (FAILED(hr = m_pFilial->Inicializa(bsEmpresa, m_usUsuario, m_lNumeroSessao)))
    return Relata(hr, 283959, kModuloFilial, __LINE__);
  _REG_CN_PARAMETROSPS regParametros;
  std::memset(&regParametros, 0, sizeof regParametros);
  if (FAILED(hr = m_pFilial->LeParametros(&regParametros))) return Relata(hr, 283967, kModuloFilial, __LINE__);

  // The apportionment (its result is not looked at) and the master's switches.
  m_rateio.Inicializa(m_strEmpresa, m_usUsuario, m_lNumeroSessao, 1, 0);
  m_lOrigemContabilizacao = regMestre.cOrigemContabilizacao;
  // The master's production switch counts only when the origin is 0. With another origin
  // m_lContabiliza keeps what it held, 1 after Limpar, even if cContabilizaProducao is 0.
  if (m_lOrigemContabilizacao == 0) m_lContabiliza = regMestre.cContabilizaProducao;
  m_lContabilizaFilialPropria = regMestre.cContabilizaFilialPropria;

  // Storage places.
  if (FAILED(hr = Cria(m_pArmazenagem, CLSID_QVES_Armazenagem, IID_IQVES_Armazenagem)))
    return Relata(hr, 283975, kModuloArmazenagem, __LINE__);
  if (FAILED(hr = m_pArmazenagem->Inicializa(bsEmpresa, m_usUsuario, m_lNumeroSessao, kESModuloProducao)))
    return Relata(hr, 283983, kModuloArmazenagem, __LINE__);

  // The chart of accounts ('C').
  if (FAILED(hr = Cria(m_pPlano, CLSID_QVDF_Plano, IID_IQVDF_Plano))) return Relata(hr, 283991, kModuloPlano, __LINE__);
  auto regPlano = PPRegistroSessao<_REG_DF_INICIALIZA_PLANOPS>(m_strEmpresa, m_usUsuario, m_lNumeroSessao);
  regPlano.cTipoPlano = kPlanoContabil;
  if (FAILED(hr = m_pPlano->Inicializa(regPlano))) return Relata(hr, 284009, kModuloPlano, __LINE__);

  // Document types.
  if (FAILED(hr = Cria(m_pTipoDocumento, CLSID_QVDF_TipoDocumento, IID_IQVDF_TipoDocumento)))
    return Relata(hr, 284017, kModuloTipoDocumento, __LINE__);
  if (FAILED(hr = m_pTipoDocumento->Inicializa(
                 PPRegistroSessao<_REG_DF_INICIALIZA_TIPODOCUMENTOPS>(m_strEmpresa, m_usUsuario, m_lNumeroSessao))))
    return Relata(hr, 284025, kModuloTipoDocumento, __LINE__);

  // The accounting integration, opened for entries too.
  if (FAILED(hr = Cria(m_pIntegracao, CLSID_QVCT_IntegracaoContabil, IID_IQVCT_IntegracaoContabil)))
    return Relata(hr, 284033, kModuloIntegracao, __LINE__);
  if (FAILED(hr = m_pIntegracao->Inicializa(bsEmpresa, m_usUsuario, m_lNumeroSessao)))
    return Relata(hr, 284041, kModuloIntegracao, __LINE__);
  if (FAILED(hr = m_pIntegracao->InicializaIntegracao(bsEmpresa, m_usUsuario, m_lNumeroSessao)))
    return Relata(hr, 284050, kModuloIntegracao, __LINE__);

  // Products.
  if (FAILED(hr = Cria(m_pProduto, CLSID_QVDF_Produto, IID_IQVDF_Produto))) return Relata(hr, 339482, kModuloProduto, __LINE__);
  if (FAILED(hr = m_pProduto->Inicializa(bsEmpresa, m_usUsuario, m_lNumeroSessao)))
    return Relata(hr, 339491, kModuloProduto, __LINE__);

  // Fiscal operations.
  if (FAILED(hr = Cria(m_pCFOP, CLSID_QVDF_CFOP, IID_IQVDF_CFOP))) return Relata(hr, 339504, kModuloCFOP, __LINE__);
  if (FAILED(hr = m_pCFOP->Inicializa(bsEmpresa, m_usUsuario, m_lNumeroSessao)))
    return Relata(hr, 339512, kModuloCFOP, __LINE__);

  // The participant reader.
  if (FAILED(hr = m_integracao.Inicializa(m_strEmpresa, m_usUsuario, m_lNumeroSessao)))
    return Relata(hr, 331368, kModuloParticipante, __LINE__);
  return hr;
}

// The storing form: entries end up on the movement. Only the error's text comes out; its HRESULT,
// module and detail are dropped here.
bool CESContabilizacao::Contabilizar(_REG_ES_MOVIMENTOPS* pregMovimento, BSTR bsComplemento, CString& strMensagem) {
  ESMensagemErro erro;
  const bool bOk = ContabilizarMovimento(pregMovimento, bsComplemento, false, erro);
  strMensagem = erro.strMensagem;
  return bOk;
}

// Works in stages: identify the participant and the place, leave early for movements that are not
// posted, pick the grid, build an entry for each line, compare the totals and close the gaps in
// the array. True means nothing was refused, which includes a movement that posts nothing. With
// bSomenteValida the movement is not changed, and the loop turns back before the splits and the
// integration server's check, so neither is covered by a validation.
bool CESContabilizacao::ContabilizarMovimento(_REG_ES_MOVIMENTOPS* pregMovimento, BSTR bsComplemento,
                                              bool bSomenteValida, ESMensagemErro& erro) {
  erro = ESMensagemErro();
  // A posting without its servers fails instead of calling through null.
  if (!m_pIntegracao.p || !m_pMestre.p || !m_pArmazenagem.p)
    return FalhaServidor(erro, E_UNEXPECTED, 0, 0, "");
  _REG_ES_MOVIMENTOPS& mov = *pregMovimento;
  const uint8_t cTipo = mov.cTipoMovimento;

  // The entries of a new posting.
  m_pIntegracao->IniciaLancamentos(0);

  // Whether the supplier or customer is the own branch (same CNPJ root).
  bool bFilialPropria = false;
  if (mov.lPonteiroFornecedorCliente != 0) {
    RegParticipanteConta regParticipante;
    if (LeParticipante(mov.lPonteiroFornecedorCliente, &regParticipante)) {
      __MIDL___MIDL_itf_Brisel_0000_0003 regFilial;
      if (!LeFilial(mov.iPonteiroFilial, &regFilial)) return false;
      // Ten characters hold the root of a punctuated CNPJ: 12.345.678/0001 and 12.345.678/0002
      // agree that far, so two establishments of one company match.
      bFilialPropria = std::strncmp(regParticipante.szCnpjCpf, regFilial.szCodigo, 10) == 0;
    }
  }

  // The movement's storage place (a failed read leaves it without accounts and flags).
  _REG_ES_LOCAISPS regLocal;
  LeLocal(mov.iPonteiroLocalArmazenagem, &regLocal);

  // Movements that are not posted.
  if (m_lContabiliza == 0) return true;
  if (m_usDataMestre == kDataMestreSemETPE && regLocal.cETPE != 0) return true;
  if (m_lContabilizaFilialPropria == 0 && mov.lPonteiroFornecedorCliente != 0 &&
      (cTipo == 1 || cTipo == 2 || cTipo == 8 || cTipo == 9 || cTipo == 10) && bFilialPropria)
    return true;

  // The branch's grids.
  _REG_ES_GRADES_CONTABILIZACAOPS regGrades;
  std::memset(&regGrades, 0, sizeof regGrades);
  if (const HRESULT hr = m_pMestre->LeGradesContabilizacao(mov.iPonteiroFilial, &regGrades); hr != S_OK)
    return FalhaServidor(erro, hr, 318825, kModuloMestre,
                         "Erro ao ler as Grades de cotabilização do Orvel Estoque"_ansi);

  // The grid of the movement's type.
  const int indiceGrade = IndiceGrade(cTipo, bFilialPropria, mov.cAjusteComZeramento);
  // A type without a grid and a grid left at 0 in the settings meet in the same refusal: type 7
  // gives index -1, then usGrade 0.
  const uint16_t usGrade = indiceGrade < 0 ? 0 : regGrades.iGrade[indiceGrade];
  if (usGrade == 0) return Falha(erro, "Falta configurar a grade contábil"_ansi);

  // Its lines. A count beyond the lines asked for is refused rather than read past the array.
  _REG_CT_CABECALHO_GRADEPS regCabecalho;
  std::memset(&regCabecalho, 0, sizeof regCabecalho);
  _REG_CT_LINHA_GRADEPS regLinhas[kCTMaximoLinhasGrade];
  std::memset(regLinhas, 0, sizeof regLinhas);
  uint16_t usQuantidade = 0;
  HRESULT hr = m_pIntegracao->LeGradeContabil(usGrade, &regCabecalho, kCTMaximoLinhasGrade, &usQuantidade, regLinhas);
  if (SUCCEEDED(hr) && usQuantidade > kCTMaximoLinhasGrade) hr = E_UNEXPECTED;
  if (FAILED(hr)) return FalhaServidor(erro, hr, 226165, kModuloIntegracao, "Erro ao ler a grade contábil"_ansi);

  // One zeroed entry per line.
  const bool bArmazena = !bSomenteValida && usQuantidade != 0;
  if (bArmazena) {
    const size_t tamanho = usQuantidade * sizeof(_REG_ES_CONTABILIZACAOPS);
    auto* pregNovo = static_cast<_REG_ES_CONTABILIZACAOPS*>(CoTaskMemAlloc(tamanho));
    if (!pregNovo) return FalhaServidor(erro, E_OUTOFMEMORY, 0, 0, "");
    // The zeroes carry meaning: iCampoValor 0 marks a slot as unused, and the last step drops
    // slots by that mark. Line i of the grid writes to slot i, so a skipped line leaves a gap.
    std::memset(static_cast<void*>(pregNovo), 0, tamanho);
    mov.iQuantidadeContabil = usQuantidade;
    // The movement carries the array from here on, also when a later step refuses the posting: the
    // entries and splits made so far stay reachable through it.
    mov.pregContabil = pregNovo;
  }

  // Credits less debits. A line with both accounts leaves it unchanged; a line of 500 with only a
  // debit account takes it to -500, and other lines must bring credits of 500 to return it to 0.
  CY vSaldo{};
  // A place of byte 98 without accounts posts nothing.
  const bool bSemLancamentos = regLocal.cETPE != 0 && regLocal.lPonteiroContaEstoque == 0 &&
                               regLocal.lPonteiroContaCusto == 0;
  if (!bSemLancamentos) {
    // The fiscal operation's account.
    int32_t lContaCFOP = 0;
    const uint16_t iPonteiroCFOP = mov.regCompletaMovimentoPS.iPonteiroCFOP;
    if (iPonteiroCFOP != 0) {
      _REG_DF_CFOPPS regCFOP;
      if (LeCFOP(iPonteiroCFOP, mov.iDataMovimento, &regCFOP)) lContaCFOP = regCFOP.lPonteiroContaContabil;
    }
    // Decides for the whole movement whether the integration server receives the splits and checks
    // each entry. With cFormaValorizacao 0 it does; with another form only for the types listed,
    // and for type 11 only while cValorEntradaProd is not 1. Entries it does not check are still
    // stored and still count in the balance.
    const bool bVerifica = mov.cFormaValorizacao == 0 || cTipo == 1 || cTipo == 9 || cTipo == 10 || cTipo == 15 ||
                           cTipo == 16 || (cTipo == 11 && mov.cValorEntradaProd != 1);

    // One entry per line.
    for (uint16_t i = 0; i < usQuantidade; ++i) {
      const _REG_CT_LINHA_GRADEPS& linha = regLinhas[i];
      // A line whose value is ignored makes no entry.
      if (linha.cCampoValor == kCTCampoValorIgnorado) continue;

      // The entry's branch, date, history and document.
      tagRegContabilidade_ps regLancamento;
      std::memset(&regLancamento, 0, sizeof regLancamento);
      regLancamento.iPonteiroFilial = mov.iPonteiroFilial;
      regLancamento.iData = mov.iDataMovimento;
      regLancamento.iHistorico = linha.usHistorico;
      regLancamento.lNumeroDocumento = NumeroDocumento(mov.cDocumento);

      // The value.
      CY vProvisorio{};
      // Replaces a zero total or zero inputs total when cFormaValorizacao is 1. The cost, ICMS and
      // IPI sources have no such replacement.
      vProvisorio.int64 = kValorProvisorio;
      const bool bProvisorio = mov.cFormaValorizacao == 1;
      const CY vTotal = CYDeInt64(mov.vValorTotal.int64);
      const CY vICMS = CYDeInt64(mov.regCompletaMovimentoPS.vValorICMS.int64);
      const CY vIPI = CYDeInt64(mov.regCompletaMovimentoPS.vValorIPI.int64);
      CY vValor{};
      // True while a zero value drops the line. Source 1 and the default turn it off, so a
      // movement total of 0 still goes through the account and balance steps, whereas a zero ICMS
      // makes no entry and asks for no accounts.
      bool bZeroPula = true;
      switch (linha.cCampoValor) {
        case 1:
          vValor = (Zero(vTotal) && bProvisorio) ? vProvisorio : vTotal;
          bZeroPula = false;
          break;
        case 2: {
          const CY vInsumos = CYDeInt64(mov.vValorTotalInsumos.int64);
          vValor = (Zero(vInsumos) && bProvisorio) ? vProvisorio : vInsumos;
          break;
        }
        case 3: vValor = CYDeInt64(mov.vValorTotalCustosDireto.int64); break;
        case 4: vValor = CYDeInt64(mov.vValorTotalCustosIndireto.int64); break;
        // Total plus both taxes: 1,000 with ICMS 180 and IPI 50 posts 1,230. The provisional value
        // replaces only the total, so the taxes are still added to it.
        case 5:
          vValor = (Zero(vTotal) && bProvisorio) ? vProvisorio : vTotal;
          if (!PPSoma(vValor.int64, vICMS.int64, vValor.int64) || !PPSoma(vValor.int64, vIPI.int64, vValor.int64))
            return ExcedeCampo(erro);
          break;
        case 6: vValor = vICMS; break;
        case 7: vValor = vIPI; break;
        default: bZeroPula = false; break;
      }
      if (bZeroPula && Zero(vValor)) continue;

      // The accounts, 16 bits each; sources 21 to 28 take them from the movement.
      uint16_t iContas[2] = {linha.usContaDebito, linha.usContaCredito};
      const uint8_t cOrigens[2] = {linha.cOrigemDebito, linha.cOrigemCredito};
      bool bPulaLinha = false;
      // The debit side comes first. If it drops the line, the credit side is not looked at, so an
      // account lacking there raises no error.
      for (int lado = 0; lado < 2 && !bPulaLinha; ++lado) {
        uint16_t iConta = iContas[lado];
        switch (cOrigens[lado]) {
          case 21:
            iConta = static_cast<uint16_t>(regLocal.lPonteiroContaEstoque);
            if (iConta == 0) return FaltaConta(erro, kFaltaContaLocal, kMensagemFaltaContaLocal, 1);
            break;
          case 22:
            iConta = static_cast<uint16_t>(mov.lPonteiroFornecedorCliente);
            if (iConta == 0) return FaltaConta(erro, kFaltaConta, kMensagemFaltaConta, 4);
            break;
          // The stock or cost account covers a movement without a participant: with participant 0
          // and lPonteiroContaEstoqueCusto 310 the side gets 310. Only both at 0 is an error.
          case 23:
            iConta = static_cast<uint16_t>(mov.lPonteiroFornecedorCliente);
            if (iConta == 0) iConta = static_cast<uint16_t>(mov.lPonteiroContaEstoqueCusto);
            if (iConta == 0) return FaltaConta(erro, kFaltaConta, kMensagemFaltaConta, 5);
            break;
          // Falls back as source 23 does. lContaCFOP is 0 when the movement names no fiscal
          // operation or its read failed, so neither case is an error by itself.
          case 24:
            iConta = static_cast<uint16_t>(lContaCFOP);
            if (iConta == 0) iConta = static_cast<uint16_t>(mov.lPonteiroContaEstoqueCusto);
            if (iConta == 0) return FaltaConta(erro, kFaltaConta, kMensagemFaltaConta, 5);
            break;
          case 25:
            iConta = static_cast<uint16_t>(mov.lPonteiroContaProdutoElaboracao);
            if (iConta == 0) return FaltaConta(erro, kFaltaConta, kMensagemFaltaConta, 6);
            break;
          // Takes the account of the place the stock moves to. cExpedicao is tested before the
          // account, so such a place without an account drops the line instead of failing. Equal
          // accounts drop it too: with 120 for both places, the value would leave and enter the
          // same account.
          case 26: {
            _REG_ES_LOCAISPS regTransferido;
            LeLocal(mov.iPonteiroLocalTransferido, &regTransferido);
            if (regTransferido.cExpedicao != 0) {
              bPulaLinha = true;
              break;
            }
            iConta = static_cast<uint16_t>(regTransferido.lPonteiroContaEstoque);
            if (iConta == 0) return FaltaConta(erro, kFaltaContaLocal, kMensagemFaltaContaLocal, 2);
            if (iConta == static_cast<uint16_t>(regLocal.lPonteiroContaEstoque)) bPulaLinha = true;
            break;
          }
          // Counterpart of source 26: it posts the movement's own place, but the destination
          // decides by the same two tests whether the line is dropped. A destination with account
          // 0 is no error here; it differs from iConta, which is not 0, and the line stays.
          case 27: {
            iConta = static_cast<uint16_t>(regLocal.lPonteiroContaEstoque);
            if (iConta == 0) return FaltaConta(erro, kFaltaContaLocal, kMensagemFaltaContaLocal, 3);
            _REG_ES_LOCAISPS regTransferido;
            LeLocal(mov.iPonteiroLocalTransferido, &regTransferido);
            if (regTransferido.cExpedicao != 0 || static_cast<uint16_t>(regTransferido.lPonteiroContaEstoque) == iConta)
              bPulaLinha = true;
            break;
          }
          case 28:
            iConta = static_cast<uint16_t>(mov.lPonteiroContaEstoqueCusto);
            if (iConta == 0) return FaltaConta(erro, kFaltaConta, kMensagemFaltaConta, 5);
            break;
          // Any other source keeps the account written in the grid line. It may be 0, which makes
          // a one-sided entry that another line must balance.
          default: break;
        }
        iContas[lado] = iConta;
      }
      // The line leaves before it touches the balance, so neither of its sides is counted.
      if (bPulaLinha) continue;
      const uint16_t iDebito = iContas[0];
      const uint16_t iCredito = iContas[1];
      regLancamento.vValor = vValor;
      regLancamento.iContaDebito = iDebito;
      regLancamento.iContaCredito = iCredito;

      // The balance counts the sides that have an account.
      if ((iDebito != 0 && !PPDiferenca(vSaldo.int64, vValor.int64, vSaldo.int64)) ||
          (iCredito != 0 && !PPSoma(vSaldo.int64, vValor.int64, vSaldo.int64)))
        return ExcedeCampo(erro);

      // Has to come before SetConta and VerificaLancamento, which both receive regLancamento with
      // its history text.
      MontaComplementoHistorico(mov, linha, bsComplemento, &regLancamento);

      // Accounts that require management splits cannot be posted from here.
      if (!m_lIgnoraVerificacaoGerencial) {
        // Each side is asked with the movement's branch and date; a side without an account has no
        // splits to demand. An answer other than S_OK refuses the posting, since lExige then
        // proves nothing.
        for (const uint16_t iConta : {iDebito, iCredito}) {
          if (iConta == 0) continue;
          int32_t lExige = 0;
          CStringArray mensagens;
          if (m_rateio.ContaPossuiRelacionamento(iConta, mov.iPonteiroFilial, mov.iDataMovimento, &lExige, &mensagens,
                                                 nullptr) != S_OK)
            return Falha(erro, "Erro ao verificar gerenciais");
          if (lExige != 0) return Falha(erro, "Conta exige gerencial");
        }
      }

      // A validation stores nothing.
      if (bSomenteValida) continue;
      _REG_ES_CONTABILIZACAOPS& entrada = mov.pregContabil[i];

      // The management splits.
      hr = m_rateio.SetConta(regLancamento, nullptr, 0);
      if (hr != S_OK) return FalhaServidor(erro, hr, 247014, kModuloIntegracao, "Erro ao verificar gerenciais");

      // The splits go into the entry, and to the accounting side when it checks entries. Once the
      // account is set, a list that cannot be handed over (no memory for it) is a failure: taken
      // as no splits, it would post the entry without them.
      uint16_t usGerenciais = 0;
      // After a successful fetch this list is freed on each way out: the two failures below and
      // the normal end. The entry keeps a copy of its own, never this block.
      tagRegGerencial_ps* pregGerenciais = nullptr;
      if (!m_rateio.GetLancamentosGerenciais(&usGerenciais, &pregGerenciais))
        return FalhaServidor(erro, E_FAIL, 247014, kModuloIntegracao, "Erro ao verificar gerenciais");
      if (usGerenciais != 0) {
        const size_t tamanho = usGerenciais * sizeof(_REG_ES_GERENCIALPS);
        auto* pregGerencial = static_cast<_REG_ES_GERENCIALPS*>(CoTaskMemAlloc(tamanho));
        if (!pregGerencial) {
          CoTaskMemFree(pregGerenciais);
          return FalhaServidor(erro, E_OUTOFMEMORY, 0, 0, "");
        }
        std::memset(static_cast<void*>(pregGerencial), 0, tamanho);
        entrada.iQuantidadeGerencial = usGerenciais;
        // Hung on the entry before it is filled, so a refusal by the server leaves the block
        // reachable from the movement instead of lost.
        entrada.pregGerencial = pregGerencial;
        if (bVerifica) {
          // The splits go over before VerificaLancamento is asked about their entry, as its
          // answers 15 to 18 concern them.
          hr = m_pIntegracao->InformaLancamentoGerencial(0, usGerenciais, pregGerenciais);
          if (hr != S_OK) {
            CoTaskMemFree(pregGerenciais);
            return FalhaServidor(erro, hr, 247022, kModuloIntegracao, "Erro ao informar lançamento gerencial"_ansi);
          }
        }
        for (uint16_t k = 0; k < usGerenciais; ++k) {
          const tagRegGerencial_ps parte = pregGerenciais[k];
          _REG_ES_GERENCIALPS split;
          std::memset(&split, 0, sizeof split);
          split.vValor = CYDeInt64(parte.vValor.int64);
          split.lPonteiroContaContabil = parte.iContaContabil;
          split.lPonteiroContaGerencial = parte.iContaGerencial;
          pregGerencial[k] = split;
        }
      }
      CoTaskMemFree(pregGerenciais);

      // The accounting side's check of the entry.
      if (bVerifica) {
        // The result carries two kinds of answer. A negative one is a failure of the call; 1 and
        // above refuse the entry, but FAILED lets them through, so GetMensagemIntegracao has to
        // look at them. Code 1, the value of S_FALSE, means a date outside the accounting period.
        hr = m_pIntegracao->VerificaLancamento(0, &regLancamento);
        if (FAILED(hr)) return FalhaServidor(erro, hr, 226190, kModuloIntegracao, "");
        CString strMensagem;
        if (!GetMensagemIntegracao(hr, strMensagem)) return Falha(erro, strMensagem);
      }

      // The entry into its line's slot.
      entrada.vValor = vValor;
      entrada.lPonteiroContaCredito = iCredito;
      entrada.lPonteiroContaDebito = iDebito;
      entrada.iPonteiroHistorico = linha.usHistorico;
      entrada.iCampoValor = linha.cCampoValor;
      std::memcpy(entrada.cCompHistorico, regLancamento.cCompHistorico, sizeof entrada.cCompHistorico);
    }
  }

  // Debits equal credits.
  if (!Zero(vSaldo))
    return FaltaConta(erro, "Total de débitos diferente do total de créditos"_ansi, kMensagemTotais, 0);

  // Drop the slots of skipped lines (and of value source 0), keeping the order; a dropped
  // entry's splits go with it.
  if (bArmazena) {
    // Of five slots with the second and fourth unused, usUsados is 3 and the new array holds the
    // first, third and fifth. With no unused slot the array stays as it is; with all unused, as
    // for a place that posts nothing, the movement ends with count 0 and a null array.
    _REG_ES_CONTABILIZACAOPS* const pregAntigo = mov.pregContabil;
    const uint16_t usAntigos = mov.iQuantidadeContabil;
    uint16_t usUsados = 0;
    for (uint16_t i = 0; i < usAntigos; ++i)
      if (pregAntigo[i].iCampoValor != 0) ++usUsados;
    if (usUsados != usAntigos) {
      _REG_ES_CONTABILIZACAOPS* pregNovo = nullptr;
      if (usUsados != 0) {
        pregNovo = static_cast<_REG_ES_CONTABILIZACAOPS*>(CoTaskMemAlloc(usUsados * sizeof(_REG_ES_CONTABILIZACAOPS)));
        if (!pregNovo) return FalhaServidor(erro, E_OUTOFMEMORY, 0, 0, "");
      }
      // The copy is bytewise, so pregGerencial moves along with its entry. That is why only
      // dropped entries have their splits freed, and the old array is then released on its own.
      uint16_t j = 0;
      for (uint16_t i = 0; i < usAntigos; ++i) {
        if (pregAntigo[i].iCampoValor != 0)
          std::memcpy(static_cast<void*>(&pregNovo[j++]), &pregAntigo[i], sizeof(_REG_ES_CONTABILIZACAOPS));
        else
          LiberaGerenciais(pregAntigo, i, static_cast<uint16_t>(i + 1));
      }
      mov.iQuantidadeContabil = usUsados;
      mov.pregContabil = pregNovo;
      CoTaskMemFree(pregAntigo);
    }
  }
  return true;
}

// Builds the history text from the grid line's item codes, in their order, one text line per item.
// Failed reads are not reported: a name still zeroed gives an empty line, and the entry goes on.
void CESContabilizacao::MontaComplementoHistorico(const _REG_ES_MOVIMENTOPS& regMovimento,
                                                  const _REG_CT_LINHA_GRADEPS& regLinha, BSTR bsComplemento,
                                                  tagRegContabilidade_ps* pregLancamento) {
  // The name of an account; a blank for account 0.
  auto NomeConta = [this](int32_t lConta) {
    if (lConta == 0) return CString(" ");
    _RegContaPS regConta;
    LeConta(lConta, &regConta);
    return TextoCampo(regConta.szNome);
  };

  CString strTexto;
  for (const uint8_t cItem : regLinha.cItensComplemento) {
    switch (cItem) {
      case 1: {
        const CString strDocumento = TextoCampo(regMovimento.cDocumento);
        strTexto += strDocumento.GetLength() ? strDocumento : CString(" ");
        break;
      }
      case 2: {
        char szData[16] = {};
        strTexto += QVDataParaTexto(regMovimento.iDataMovimento, szData, false);
        break;
      }
      case 3: strTexto += NomeConta(regMovimento.lPonteiroFornecedorCliente); break;
      case 4: strTexto += NomeConta(regMovimento.lPonteiroContaEstoqueCusto); break;
      case 7: strTexto += NomeConta(regMovimento.lPonteiroContaProdutoElaboracao); break;
      // The place is read again because only the movement is passed in. Without a place, or with
      // one that has no account, NomeConta answers its blank for account 0.
      case 5: {
        int32_t lConta = 0;
        if (regMovimento.iPonteiroLocalArmazenagem != 0) {
          _REG_ES_LOCAISPS regLocal;
          LeLocal(regMovimento.iPonteiroLocalArmazenagem, &regLocal);
          lConta = regLocal.lPonteiroContaEstoque;
        }
        strTexto += NomeConta(lConta);
        break;
      }
      case 6:
        // The caller's UTF-16 text is converted to the ANSI text of the record, its length taken
        // from SysStringLen and not from a terminator. The blank below is added even when the BSTR
        // is null.
        if (bsComplemento) strTexto += CString(AnsiFromWide(std::u16string_view(bsComplemento, SysStringLen(bsComplemento))));
        strTexto += ' ';
        break;
      case 8: {
        const int32_t lProduto = regMovimento.regPosicaoProduto.lPonteiroProduto;
        if (lProduto == 0) {
          strTexto += ' ';
        } else {
          _REG_PRODUTOLITEPS regProduto;
          LeProduto(lProduto, &regProduto);
          strTexto += TextoCampo(regProduto.szNome);
        }
        break;
      }
      case 9:
      case 10: {
        if (regMovimento.iPonteiroTipoDocumento == 0) {
          strTexto += ' ';
        } else {
          _REG_DF_TIPODOCUMENTOPS regTipo;
          LeTipoDocumento(regMovimento.iPonteiroTipoDocumento, &regTipo);
          strTexto += cItem == 9 ? TextoCampo(regTipo.szDescricao) : TextoCampo(regTipo.szDescricaoComplementar);
        }
        break;
      }
      default: continue;  // no text and no line feed
    }
    strTexto += '\n';
  }

  // The last line feed goes; the text ends in a carriage return inside the 512 bytes.
  if (strTexto.GetLength()) strTexto = strTexto.Left(strTexto.GetLength() - 1);
  // 510 characters and the carriage return make 511, so a zero byte remains at the end. Items 1
  // and 6 with document 123 and complement ABC give 123, line feed, ABC, blank, carriage return;
  // with no items the carriage return stands alone.
  if (strTexto.GetLength() > 510) strTexto = strTexto.Left(510);
  strTexto += '\r';
  std::memset(pregLancamento->cCompHistorico, 0, sizeof pregLancamento->cCompHistorico);
  std::memcpy(pregLancamento->cCompHistorico, static_cast<const char*>(strTexto), strTexto.GetLength());
}

// True only for code 0, with strMensagem left alone; other codes give false and a text. Codes
// without a text of their own, such as 13, 14 and 19, get the unknown-error message. The caller
// has already taken out the negative ones.
bool CESContabilizacao::GetMensagemIntegracao(const int32_t& lCodigo, CString& strMensagem) {
  const char* szMensagem = nullptr;
  switch (lCodigo) {
    case 0: return true;
    case 1: szMensagem = "Data fora do limite do período contábil"_ansi; break;
    case 2: szMensagem = "Foi informada uma Conta débito igual a uma Conta crédito"_ansi; break;
    case 3: szMensagem = "Uma Conta débito informada não está cadastrada"_ansi; break;
    case 4: szMensagem = "Uma Conta crédito informada não está cadastrada"_ansi; break;
    case 5: szMensagem = "Uma Conta débito informada não é analítica"_ansi; break;
    case 6: szMensagem = "Uma Conta crédito informada não é analítica"_ansi; break;
    case 7: szMensagem = "Foi informado um valor igual a zero"; break;
    case 8: szMensagem = "Um Histórico informado não está cadastrado"_ansi; break;
    case 9:
    case 10: szMensagem = "Foi informada uma filial inválida"_ansi; break;
    case 11: szMensagem = "Valor contas crédito diferente do valor contas débito"_ansi; break;
    case 12: szMensagem = "Foi informado um valor menor que zero"; break;
    case 15: szMensagem = "Valor conta débito diferente do valor gerencial"_ansi; break;
    case 16: szMensagem = "Falta informar gerencial da conta débito"_ansi; break;
    case 17: szMensagem = "Valor conta crédito diferente do valor gerencial"_ansi; break;
    case 18: szMensagem = "Falta informar gerencial da conta crédito"_ansi; break;
    case 20: szMensagem = "Complemento de histórico inválido"_ansi; break;
    case 21: szMensagem = "A data deve estar fora do período de bloqueio de integração"_ansi; break;
    default: szMensagem = "Houve um erro desconhecido na integração"_ansi; break;
  }
  strMensagem = szMensagem;
  return false;
}

// The pattern of the readers below: the record is zeroed first and the server pointer tested
// before the call, so a caller that ignores the result finds zeroes when there is no server. For a
// place that means no accounts and no flags set.
bool CESContabilizacao::LeLocal(uint16_t iPonteiroLocal, _REG_ES_LOCAISPS* pregLocal) {
  std::memset(pregLocal, 0, sizeof *pregLocal);
  return m_pArmazenagem.p && SUCCEEDED(m_pArmazenagem->LeLocal(iPonteiroLocal, pregLocal, 0));
}

bool CESContabilizacao::LeConta(int32_t lConta, _RegContaPS* pregConta) {
  std::memset(pregConta, 0, sizeof *pregConta);
  return m_pPlano.p && SUCCEEDED(m_pPlano->Le(lConta, pregConta));
}

bool CESContabilizacao::LeProduto(int32_t lPonteiroProduto, _REG_PRODUTOLITEPS* pregProduto) {
  std::memset(pregProduto, 0, sizeof *pregProduto);
  return m_pProduto.p && SUCCEEDED(m_pProduto->LeProdutoLite(lPonteiroProduto, 1, pregProduto));
}

bool CESContabilizacao::LeTipoDocumento(uint16_t iPonteiroTipoDocumento, _REG_DF_TIPODOCUMENTOPS* pregTipoDocumento) {
  std::memset(pregTipoDocumento, 0, sizeof *pregTipoDocumento);
  return m_pTipoDocumento.p && SUCCEEDED(m_pTipoDocumento->Le(iPonteiroTipoDocumento, pregTipoDocumento, 0));
}

bool CESContabilizacao::LeFilial(uint16_t iPonteiroFilial, __MIDL___MIDL_itf_Brisel_0000_0003* pregFilial) {
  std::memset(pregFilial, 0, sizeof *pregFilial);
  return m_pFilial.p && SUCCEEDED(m_pFilial->Le(iPonteiroFilial, pregFilial));
}

// Pointer 0 is no failure: it gives true and an empty record without a read. Otherwise the record
// is both question and answer: lNumeroConta carries the pointer, cut to 16 bits as the entries'
// accounts are, and the reader fills in the same record.
bool CESContabilizacao::LeParticipante(int32_t lPonteiro, RegParticipanteConta* pregParticipante) {
  std::memset(pregParticipante, 0, sizeof *pregParticipante);
  if (lPonteiro == 0) return true;
  pregParticipante->lNumeroConta = static_cast<uint16_t>(lPonteiro);
  return SUCCEEDED(m_integracao.LeParticipanteConta(pregParticipante));
}

bool CESContabilizacao::LeCFOP(uint16_t iPonteiroCFOP, uint16_t iData, _REG_DF_CFOPPS* pregCFOP) {
  std::memset(pregCFOP, 0, sizeof *pregCFOP);
  if (iPonteiroCFOP == 0) return true;
  return m_pCFOP.p && SUCCEEDED(m_pCFOP->Le(iPonteiroCFOP, iData, 0, pregCFOP));
}

// Reads the number at the start of a field that may lack a terminator, so each loop is bounded by
// its 14 bytes. Two blanks and 123/4 give 123; A12 and an empty field give 0.
int32_t CESContabilizacao::NumeroDocumento(const char (&cDocumento)[14]) {
  size_t i = 0;
  while (i < sizeof cDocumento && (cDocumento[i] == ' ' || cDocumento[i] == '\t')) ++i;
  int64_t lNumero = 0;
  for (; i < sizeof cDocumento && cDocumento[i] >= '0' && cDocumento[i] <= '9'; ++i) {
    lNumero = lNumero * 10 + (cDocumento[i] - '0');
    // Tested after each digit: the number before it is at most 2147483647, so ten times that plus
    // 9 still fits in 64 bits. 99999999999 is answered as 2147483647.
    if (lNumero > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(lNumero);
}
