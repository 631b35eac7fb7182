/*
 * Keeps a table of coded records in the single file that m_declaracao names, with search, read,
 * write, removal and lookup by code. OnInicializa works out the directory and path that the other
 * operations rely on, so a session must be initialised first. Writes and removals hold the table's
 * mark while they read and rewrite a record, and add a history line once the file has closed. The
 * history is opened by sessions begun with chamadaCOM; other sessions do the same work without
 * those lines.
 */
#include "server/cadastros/CPPServidorTabelaCodigo.h"

#include <vector>

#include "foundation/CQVArqMarca.h"
#include "server/CPPNomesArquivos.h"
#include "server/CPPServidorMestrePP.h"

namespace {

constexpr uint32_t kTamanho = sizeof(PPRegistroTabelaCodigo);

// The table's file, created by the engine at its first opening.
int AbreTabela(CPPArqEx& arquivo, const CString& caminho, char modo) {
  return arquivo.Abre(caminho, modo, kTamanho, true, true);
}

}  // namespace

// The derived part of the object is already gone at this point, so overrides in a derived class no
// longer run from this call.
CPPServidorTabelaCodigo::~CPPServidorTabelaCodigo() { Finaliza(); }

HRESULT CPPServidorTabelaCodigo::Inicializa(_REG_VARMO_INICIALIZAPS RegPS, uint8_t chamadaCOM) {
  // A second call ends the open session first, so one handler can move to another company or user.
  if (EstaInicializado()) {
    if (HRESULT hr = Finaliza()) return hr;
  }
  // Stored after the Finaliza above, since OnFinaliza blanks it, and before InicializaCOM, which
  // reads it.
  m_regPS = RegPS;
  const HRESULT hr =
      CQVInicializador::Inicializa(PPTextoCampo(RegPS.szEmpresa), RegPS.usUsuario, RegPS.lNumeroSessao);
  if (FAILED(hr) || !chamadaCOM) return hr;
  // A session whose COM part fails is closed again, and the caller gets the COM failure rather
  // than the result of Finaliza.
  if (HRESULT hrCOM = InicializaCOM(); FAILED(hrCOM)) {
    Finaliza();
    return hrCOM;
  }
  return S_OK;
}

HRESULT CPPServidorTabelaCodigo::InicializaCOM() {
  {
    // Nothing is read from the master here; it only has to open, and a failure to do so fails the
    // session.
    CPPServidorMestrePP mestre;  // ends before the history client opens
    if (HRESULT hr = mestre.Inicializa(m_regPS); FAILED(hr)) return hr;
  }
  return m_historico.Abre(GetEmpresa(), GetUsuario(), GetNumeroSessao());
}

HRESULT CPPServidorTabelaCodigo::OnInicializa() {
  m_strDiretorio = CPPNomesArquivos::GetDiretorioDados(GetEmpresa());
  if (m_strDiretorio.IsEmpty()) return PPErroHResult(kPPErroDiretorioEmpresa);
  m_strCaminho = PPCaminhoCadastro(m_strDiretorio, m_declaracao);
  return S_OK;
}

HRESULT CPPServidorTabelaCodigo::Finaliza() {
  CQVInicializador::Finaliza();
  // Also reached when the history was not opened, as in a session without chamadaCOM.
  m_historico.Fecha();
  return S_OK;
}

void CPPServidorTabelaCodigo::OnFinaliza() {
  m_regPS = _REG_VARMO_INICIALIZAPS{};
  m_strDiretorio.Empty();
  m_strCaminho.Empty();
}

HRESULT CPPServidorTabelaCodigo::VerificaInicializado() const {
  return EstaInicializado() ? S_OK : PPErroHResult(kPPErroNaoInicializado);
}

HRESULT CPPServidorTabelaCodigo::BuscaPonteiros(_REG_VARMO_PONTEIROSPS* pRegPonteirosPS) {
  if (!pRegPonteirosPS) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  *pRegPonteirosPS = _REG_VARMO_PONTEIROSPS{};
  std::vector<uint32_t> ponteiros;
  const PPTesteFiltro passa = [this](uint32_t, const PPRegistroDisco& disco) {
    return PassaFiltro(PPCampoDisco<PPRegistroTabelaCodigo>(disco, 0).cEstado);
  };
  if (HRESULT hr = PPBuscaPonteirosCadastro(m_strDiretorio, m_declaracao, passa, &ponteiros)) return hr;
  return PPEntregaPonteiros(ponteiros, pRegPonteirosPS);
}

// Opens the file once and hands over the records in the caller's order. The session and
// plPonteiros are the caller's to check. Removed records are delivered too, so entrega must judge
// cRemovido itself, and it must copy what it keeps because one buffer serves the whole loop. If
// the third read fails, the first two records have already been delivered.
HRESULT CPPServidorTabelaCodigo::LeRegistros(int32_t lQtd, const int32_t* plPonteiros, const PPEntregaLido& entrega) {
  if (lQtd <= 0) return S_OK;
  CPPArqEx arquivo;
  if (int erro = AbreTabela(arquivo, m_strCaminho, 'L')) return PPErroHResultMotor(erro);
  PPRegistroTabelaCodigo registro;
  for (int32_t i = 0; i < lQtd; ++i) {
    const uint32_t ulPosicao = static_cast<uint32_t>(plPonteiros[i]);
    if (int erro = arquivo.Le(ulPosicao, &registro)) return PPErroHResultMotor(erro);
    entrega(i, ulPosicao, registro);
  }
  return PPErroHResultMotor(arquivo.Fecha());
}

HRESULT CPPServidorTabelaCodigo::GravaRegistro(int32_t lPosicao, const PPRegistroTabelaCodigo& registro,
                                               const CString& codigo, const CString& descricao,
                                               int32_t* plPosicaoOut) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (!plPosicaoOut) return E_POINTER;
  if (HRESULT hr = PPVerificaCodigo(m_declaracao, codigo)) return hr;
  // Declared before arquivo, so it is destroyed after it; the check of the stored record and the
  // write that depends on it fall under one mark.
  CQVArqMarca marca;
  if (int erro = marca.Marca(m_strDiretorio, m_declaracao.iMarca)) return PPErroHResultMotor(erro);
  CPPArqEx arquivo;
  if (int erro = AbreTabela(arquivo, m_strCaminho, 'G')) return PPErroHResultMotor(erro);
  uint32_t ulPosicao = static_cast<uint32_t>(lPosicao);
  // Position 0 means a new record, with nothing stored to check. A negative position is not 0
  // either: -1 becomes 4294967295 and has to pass this read before anything is written.
  if (ulPosicao != 0) {
    PPRegistroTabelaCodigo gravado;
    if (int erro = arquivo.Le(ulPosicao, &gravado)) return PPErroHResultMotor(erro);
    // The write below replaces the whole record, cRemovido included, so without this test it could
    // bring a removed record back.
    if (gravado.cRemovido == 1) return PPErroHResult(kPPErroRegistroRemovido);
  }
  if (int erro = arquivo.Grava(&registro, &ulPosicao)) return PPErroHResultMotor(erro);
  if (int erro = arquivo.Fecha()) return PPErroHResultMotor(erro);
  *plPosicaoOut = static_cast<int32_t>(ulPosicao);
  // Tests lPosicao, not ulPosicao: after the write ulPosicao holds the record's final position, so
  // a new record would look like a change.
  if (m_historico.EstaAberto())
    m_historico.GravaLinha(lPosicao == 0 ? kPPHistoricoInclusao : kPPHistoricoAlteracao, m_declaracao.szHistorico,
                           static_cast<const char*>(codigo), static_cast<const char*>(descricao));
  return S_OK;
}

HRESULT CPPServidorTabelaCodigo::Remove(int32_t lPosicao) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  // Zero is refused as well, since to the engine's write it stands for a new record.
  if (lPosicao <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  CQVArqMarca marca;
  if (int erro = marca.Marca(m_strDiretorio, m_declaracao.iMarca)) return PPErroHResultMotor(erro);
  CPPArqEx arquivo;
  if (int erro = AbreTabela(arquivo, m_strCaminho, 'G')) return PPErroHResultMotor(erro);
  uint32_t ulPosicao = static_cast<uint32_t>(lPosicao);
  PPRegistroTabelaCodigo registro;
  if (int erro = arquivo.Le(ulPosicao, &registro)) return PPErroHResultMotor(erro);
  // Asked under the mark and before the record is touched, so a refusal leaves the file as it was.
  if (HRESULT hr = VerificaUso(ulPosicao)) return hr;
  // Only the mark changes. The record keeps its place, so other positions stay valid, and its code
  // and description are still there for the history line.
  registro.cRemovido = 1;
  if (int erro = arquivo.Grava(&registro, &ulPosicao)) return PPErroHResultMotor(erro);
  if (int erro = arquivo.Fecha()) return PPErroHResultMotor(erro);
  if (m_historico.EstaAberto())
    m_historico.GravaLinha(kPPHistoricoExclusao, m_declaracao.szHistorico,
                           static_cast<const char*>(PPTextoCampo(registro.szCodigo)),
                           static_cast<const char*>(PPTextoCampo(registro.szDescricao)));
  return S_OK;
}

// A code that is not found is no error: the answer is S_OK with position 0.
HRESULT CPPServidorTabelaCodigo::ExisteCodigo(BSTR bsChave, int32_t* plPosicao, uint8_t cUtilizaFiltro) {
  if (!plPosicao) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  *plPosicao = 0;
  const CString codigo = PPTextoBSTR(bsChave);
  std::vector<uint32_t> iguais;
  const PPTesteFiltro passa = [&](uint32_t, const PPRegistroDisco& disco) {
    const auto registro = PPCampoDisco<PPRegistroTabelaCodigo>(disco, 0);
    // Only the exact value 1 turns the filter on; with 0 or 2 a record is matched by code alone.
    if (cUtilizaFiltro == 1 && !PassaFiltro(registro.cEstado)) return false;
    return PPTextoCampo(registro.szCodigo).CompareNoCase(codigo) == 0;
  };
  if (HRESULT hr = PPBuscaPonteirosCadastro(m_strDiretorio, m_declaracao, passa, &iguais)) return hr;
  // Case is ignored, so "ab" finds "AB"; when several records match, the first one the search
  // delivered is taken.
  if (!iguais.empty()) *plPosicao = static_cast<int32_t>(iguais.front());
  return S_OK;
}
