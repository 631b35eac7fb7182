#include "server/CPPDiarioAtualizacao.h"

#include <cstring>

#include "foundation/QVCaminho.h"
#include "platform/mfc/CFile.h"
#include "server/CPPArqEx.h"
#include "server/CPPNomesArquivos.h"

namespace {
namespace DiarioAtualizacao {

constexpr char kAssinaturaDiario[8] = {'P', 'P', 'D', 'I', 'A', 'R', 'I', 'O'};

CString Texto(const char* campo, size_t tamanho) { return CString(campo, static_cast<int>(strnlen(campo, tamanho))); }

}  // namespace DiarioAtualizacao
}  // namespace

CString PPArquivoDiarioAtualizacao(const char* diretorio) {
  // Named after the version record, whose changes it guards, with an extension that no step
  // looks for or moves.
  return QVTrocaExtensao(CString(diretorio) + CPPNomesArquivos::ArqVersao(), "DIA");
}

// ---------------------------------------------------------------------------------------------------
// The file

CPPDiarioAtualizacao::CPPDiarioAtualizacao(const CString& diretorio)
    : m_strNome(PPArquivoDiarioAtualizacao(diretorio)) {
  m_arquivo.SetUsaArquivoControle(false);
  m_arquivo.SetVerificaTamanho(false);
}

bool CPPDiarioAtualizacao::Existe() const { return QVExisteArquivo(m_strNome); }

int CPPDiarioAtualizacao::Le() {
  m_bCarregado = false;
  m_entradas.clear();
  if (int erro = m_arquivo.Abre(m_strNome, 'G', kPPTamanhoRegistroDiario, false, true)) return erro;
  if (m_arquivo.GetTamanho() < kPPTamanhoRegistroDiario) return kIncompleto;
  if (int erro = m_arquivo.Le(0, &m_cabecalho)) return erro;
  if (std::memcmp(m_cabecalho.cAssinatura, DiarioAtualizacao::kAssinaturaDiario,
                  sizeof DiarioAtualizacao::kAssinaturaDiario) != 0)
    return kIncompleto;
  const int32_t quantidade = m_arquivo.GetQuantidadeRegistros();
  for (int32_t numero = 1; numero <= quantidade; ++numero) {
    PPEntradaDiario entrada{};
    if (int erro = m_arquivo.Le(static_cast<uint32_t>(numero), &entrada)) return erro;
    m_entradas.push_back(entrada);
  }
  m_bCarregado = true;
  return 0;
}

int CPPDiarioAtualizacao::Inicia(uint16_t usGrupo, const char* titulo, uint16_t usVersaoInicial,
                                 uint16_t usVersaoPasso) {
  if (int erro = m_arquivo.Abre(m_strNome, 'G', kPPTamanhoRegistroDiario, true, true)) return erro;
  const int32_t quantidade = m_arquivo.GetQuantidadeRegistros();
  if (quantidade < 0) return kQVErroArquivo;
  m_cabecalho = PPCabecalhoDiario{};
  std::memcpy(m_cabecalho.cAssinatura, DiarioAtualizacao::kAssinaturaDiario,
              sizeof DiarioAtualizacao::kAssinaturaDiario);
  m_cabecalho.cEstado = kPPDiarioAberto;
  m_cabecalho.usGrupo = usGrupo;
  m_cabecalho.usVersaoInicial = usVersaoInicial;
  m_cabecalho.usVersaoPasso = usVersaoPasso;
  m_cabecalho.ulPrimeiraEntrada = static_cast<uint32_t>(quantidade) + 1;
  PPCopiaTexto(m_cabecalho.szGrupo, sizeof m_cabecalho.szGrupo, titulo);
  m_entradas.clear();
  m_bCarregado = true;
  return GravaCabecalho();
}

int CPPDiarioAtualizacao::Acrescenta(const PPEntradaDiario& entrada, uint32_t* numero) {
  *numero = 0;
  if (int erro = m_arquivo.Grava(&entrada, numero)) return erro;
  m_entradas.push_back(entrada);
  return 0;
}

int CPPDiarioAtualizacao::Confirma(uint32_t primeiro, uint32_t quantidade) {
  m_cabecalho.cEstado = kPPDiarioConfirmado;
  m_cabecalho.ulPrimeiroMovimento = primeiro;
  m_cabecalho.ulMovimentos = quantidade;
  m_cabecalho.ulFeitos = 0;
  return GravaCabecalho();
}

int CPPDiarioAtualizacao::GravaFeitos(uint32_t feitos) {
  m_cabecalho.ulFeitos = feitos;
  return GravaCabecalho();
}

int CPPDiarioAtualizacao::SemPasso() {
  m_cabecalho.cEstado = kPPDiarioSemPasso;
  return GravaCabecalho();
}

int CPPDiarioAtualizacao::Remove() {
  Fecha();
  m_bCarregado = false;
  if (!Existe()) return 0;
  try {
    CFile::Remove(m_strNome);
  } catch (const CFileException& erro) {
    return erro.m_cause == CFileException::fileNotFound ? 0 : kQVErroArquivo;
  }
  PPNotificaAtualizacao("apaga", m_strNome);
  return 0;
}

int CPPDiarioAtualizacao::GravaCabecalho() {
  if (int erro = m_arquivo.Abre(m_strNome, 'G', kPPTamanhoRegistroDiario, true, true)) return erro;
  return m_arquivo.GravaCabecalho(&m_cabecalho, sizeof m_cabecalho);
}

PPEntradaDiario CPPAtualizaVersao::Movimento::Entrada() const {
  PPEntradaDiario entrada{};
  entrada.cTipo = cTipo;
  entrada.cLista = cLista;
  entrada.usVersao = usVersao;
  PPCopiaTexto(entrada.szOrigem, kPPTamanhoNomeDiario, strOrigem);
  PPCopiaTexto(entrada.szDestino, kPPTamanhoNomeDiario, strDestino);
  return entrada;
}

CPPAtualizaVersao::Movimento CPPAtualizaVersao::Movimento::De(const PPEntradaDiario& entrada) {
  return {entrada.cTipo, entrada.cLista, entrada.usVersao,
          DiarioAtualizacao::Texto(entrada.szOrigem, kPPTamanhoNomeDiario),
          DiarioAtualizacao::Texto(entrada.szDestino, kPPTamanhoNomeDiario)};
}

// ---------------------------------------------------------------------------------------------------
// The journal of the step in flight

int CPPAtualizaVersao::IniciaPassoDiario(uint16_t usVersaoPasso) {
  if (!m_pDiario) return kQVErroParametro;  // a step runs only inside Executa
  return m_pDiario->Inicia(GetGrupo(), m_descricao.pszTitulo, m_usVersaoInicial, usVersaoPasso);
}

int CPPAtualizaVersao::RegistraTRA(const CString& nomeTRA) {
  if (!m_pDiario) return kQVErroParametro;
  if (nomeTRA.GetLength() >= static_cast<int>(kPPTamanhoNomeDiario)) return kQVErroParametro;
  const Movimento entrada{kPPEntradaTRA, 0, 0, nomeTRA, CString()};
  uint32_t numero;
  return m_pDiario->Acrescenta(entrada.Entrada(), &numero);
}

int CPPAtualizaVersao::ConfirmaDiario(const std::vector<Movimento>& movimentos) {
  if (!m_pDiario) return kQVErroParametro;
  uint32_t primeiro = 0;
  for (const Movimento& movimento : movimentos) {
    if (movimento.strOrigem.GetLength() >= static_cast<int>(kPPTamanhoNomeDiario) ||
        movimento.strDestino.GetLength() >= static_cast<int>(kPPTamanhoNomeDiario))
      return kQVErroParametro;
    uint32_t numero;
    if (int erro = m_pDiario->Acrescenta(movimento.Entrada(), &numero)) return erro;
    if (primeiro == 0) primeiro = numero;
  }
  return m_pDiario->Confirma(primeiro, static_cast<uint32_t>(movimentos.size()));
}

void CPPAtualizaVersao::ConcluiPassoDiario() {
  // A failed write leaves the journal committed with every move made: the next run finds the slot
  // raised and says the same.
  if (m_pDiario && m_pDiario->Carregado() && m_pDiario->Cabecalho().cEstado != kPPDiarioSemPasso)
    m_pDiario->SemPasso();
}

void CPPAtualizaVersao::DesfazPassoFalho() {
  // Read back from the file, as the resolution reads it: the step's entries are numbered after
  // those of the run's earlier steps. Only a journal that is still open is undone here; a commit
  // whose write failed may stand on disk, and whatever is not undone now is the resolution's work
  // before the next run, as for a process that died.
  if (!m_pDiario || m_pDiario->Le() != 0) return;
  if (m_pDiario->Cabecalho().cEstado == kPPDiarioAberto) DesfazPasso();
}

void CPPAtualizaVersao::RemoveDiario() {
  // Only a journal of this group's run, begun or read here.
  if (m_pDiario && m_pDiario->Carregado()) m_pDiario->Remove();
}

// ---------------------------------------------------------------------------------------------------
// The resolution of a journal that a dead process left

HRESULT CPPAtualizaVersao::RetomaDiario(const char* empresa, uint16_t usuario) {
  HRESULT hr = Prepara(empresa, usuario);
  if (SUCCEEDED(hr)) hr = ResolveDiarioLido();
  Encerra();
  return hr;
}

HRESULT CPPAtualizaVersao::ResolveDiarioLido() {
  const int leitura = m_pDiario->Le();
  if (leitura == CPPDiarioAtualizacao::kIncompleto) {
    const int erro = m_pDiario->Remove();
    return erro ? PPErroHResultMotor(erro) : S_OK;
  }
  if (leitura) return PPErroHResultMotor(leitura);
  const PPCabecalhoDiario& cabecalho = m_pDiario->Cabecalho();
  const uint16_t grupo = cabecalho.usGrupo;
  if (grupo >= kPPQuantidadeGrupos) return kPPErroPasso;
  m_usVersaoInicial = cabecalho.usVersaoInicial;
  HRESULT hr = S_OK;
  switch (cabecalho.cEstado) {
    case kPPDiarioAberto: hr = DesfazPasso(); break;
    case kPPDiarioConfirmado: hr = CompletaPasso(); break;
    case kPPDiarioSemPasso: break;
    default: return kPPErroPasso;  // no state this program writes: left for someone to look at
  }
  if (FAILED(hr)) return hr;

  // No step in flight now. A group that the resumed step brought to its target is not run again,
  // so its run's clean-up is done here, from the version that run began at.
  PPRegistroVersao registro{};
  if (int erro = m_arqVersao.Le(kPPRegistroVersao, &registro)) return PPErroHResultMotor(erro);
  if (registro.usVersao[grupo] >= kPPVersoesAlvo[grupo]) {
    LimpaHistorico(m_usVersaoInicial);
    RemoveDiario();
  }
  return S_OK;
}

HRESULT CPPAtualizaVersao::DesfazPasso() {
  // Uncommitted: the step's ".TRA" files go, and the driver runs the step again.
  const PPCabecalhoDiario& cabecalho = m_pDiario->Cabecalho();
  const std::vector<PPEntradaDiario>& entradas = m_pDiario->Entradas();
  std::vector<Movimento> apaga;
  for (size_t numero = cabecalho.ulPrimeiraEntrada; numero >= 1 && numero <= entradas.size(); ++numero) {
    if (entradas[numero - 1].cTipo == kPPEntradaTRA)
      apaga.push_back({kPPApagaDAT, 0, 0, DiarioAtualizacao::Texto(entradas[numero - 1].szOrigem, kPPTamanhoNomeDiario),
                       CString()});
  }
  for (const Movimento& movimento : apaga) {
    if (HRESULT hr = ExecutaMovimento(movimento, true); FAILED(hr)) return hr;
  }
  const int erro = m_pDiario->SemPasso();
  return erro ? PPErroHResultMotor(erro) : S_OK;
}

HRESULT CPPAtualizaVersao::CompletaPasso() {
  // Committed: the moves not yet made, then the slot when it still stands at the step's version.
  const PPCabecalhoDiario& cabecalho = m_pDiario->Cabecalho();
  const std::vector<PPEntradaDiario>& entradas = m_pDiario->Entradas();
  std::vector<Movimento> movimentos;
  for (uint32_t i = 0; i < cabecalho.ulMovimentos; ++i) {
    const size_t indice = static_cast<size_t>(cabecalho.ulPrimeiroMovimento) + i - 1;
    if (cabecalho.ulPrimeiroMovimento == 0 || indice >= entradas.size()) return kPPErroPasso;
    movimentos.push_back(Movimento::De(entradas[indice]));
  }
  size_t falha;
  if (HRESULT hr = ExecutaMovimentos(movimentos, cabecalho.ulFeitos, true, true, &falha); FAILED(hr)) return hr;

  PPRegistroVersao registro{};
  if (int erro = m_arqVersao.Le(kPPRegistroVersao, &registro)) return PPErroHResultMotor(erro);
  uint16_t usVersao = cabecalho.usVersaoPasso;
  if (registro.usVersao[cabecalho.usGrupo] == usVersao) return AtualizaNumeroVersao(cabecalho.usGrupo, usVersao);
  const int erro = m_pDiario->SemPasso();
  return erro ? PPErroHResultMotor(erro) : S_OK;
}

HRESULT PPResolveDiarioAtualizacao(const char* empresa, uint16_t usuario, const PPTabelaConversores& tabela) {
  const CString diretorio = CPPNomesArquivos::GetDiretorioDados(empresa);
  if (diretorio.IsEmpty()) return PPErroHResult(kPPErroDiretorioEmpresa);
  CPPDiarioAtualizacao diario(diretorio);
  if (!diario.Existe()) return S_OK;
  const int leitura = diario.Le();
  if (leitura == CPPDiarioAtualizacao::kIncompleto) {
    // Its creator died before naming a ".TRA" file: there is nothing to undo.
    const int erro = diario.Remove();
    return erro ? PPErroHResultMotor(erro) : S_OK;
  }
  if (leitura) return PPErroHResultMotor(leitura);
  const uint16_t grupo = diario.Cabecalho().usGrupo;
  diario.Fecha();
  if (grupo >= kPPQuantidadeGrupos) return kPPErroPasso;
  const PPCriaConversor cria = PPConversorDoGrupo(tabela, grupo);
  std::unique_ptr<CPPAtualizaVersao> conversor =
      cria ? cria() : std::make_unique<CPPAtualizaVersaoNumeracao>(grupo, nullptr);
  return conversor->RetomaDiario(empresa, usuario);
}
