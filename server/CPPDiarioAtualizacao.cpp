#include "server/CPPDiarioAtualizacao.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "foundation/QVCaminho.h"
#include "foundation/QVSoma.h"
#include "platform/mfc/CFile.h"
#include "server/CPPArqEx.h"
#include "server/CPPNomesArquivos.h"

namespace {
namespace DiarioAtualizacao {

constexpr char kAssinaturaDiario[8] = {'P', 'P', 'D', 'I', 'A', 'R', 'I', 'O'};

CString Texto(const char* campo, size_t tamanho) { return CString(campo, static_cast<int>(strnlen(campo, tamanho))); }

uint32_t SomaCabecalho(const PPCabecalhoDiario& cabecalho) {
  return QVSoma(&cabecalho, offsetof(PPCabecalhoDiario, ulSoma));
}

// What the creation of the file writes before the header, as a kill there leaves it.
bool CabecalhoZerado(const PPCabecalhoDiario& cabecalho) {
  const PPCabecalhoDiario zeros{};
  return std::memcmp(&cabecalho, &zeros, sizeof zeros) == 0;
}

// A header as a run of this program writes it: signed, and summed unless it was written before the
// sum (zeros in both fields).
bool CabecalhoConfere(const PPCabecalhoDiario& cabecalho) {
  if (std::memcmp(cabecalho.cAssinatura, kAssinaturaDiario, sizeof kAssinaturaDiario) != 0) return false;
  if (cabecalho.ulMarcaSoma == 0 && cabecalho.ulSoma == 0) return true;
  return cabecalho.ulMarcaSoma == kPPMarcaSomaDiario && cabecalho.ulSoma == SomaCabecalho(cabecalho);
}

// Reads the journal that a dead process left: S_OK when read; S_FALSE when its creator died before
// its header and the file is removed, with nothing to undo; else the failure, and the journal
// stays (a header that does not check: 1615).
HRESULT LeDeixado(CPPDiarioAtualizacao& diario) {
  const int leitura = diario.Le();
  if (leitura == CPPDiarioAtualizacao::kIncompleto) {
    const int erro = diario.Remove();
    return erro ? PPErroHResultMotor(erro) : S_FALSE;
  }
  if (leitura == CPPDiarioAtualizacao::kDanificado) return kPPErroPasso;
  return leitura ? PPErroHResultMotor(leitura) : S_OK;
}

// Whether the entries numbered primeira .. ultima (from 1) are all of the kinds that `tipos` lists.
bool EntradasDosTipos(const std::vector<PPEntradaDiario>& entradas, uint64_t primeira, uint64_t ultima,
                      std::string_view tipos) {
  for (uint64_t numero = primeira; numero <= ultima; ++numero)
    if (tipos.find(entradas[numero - 1].cTipo) == std::string_view::npos) return false;
  return true;
}

// Whether the header's moves are what a commit writes: the step's ".TRA" entries from its first
// entry on, then its moves as the journal's last entries, no more of them made than listed.
bool MovimentosCoerentes(const PPCabecalhoDiario& cabecalho, const std::vector<PPEntradaDiario>& entradas) {
  const uint64_t primeiro = cabecalho.ulPrimeiroMovimento;
  const uint64_t quantidade = cabecalho.ulMovimentos;
  if (quantidade == 0 || cabecalho.ulFeitos > quantidade || primeiro <= cabecalho.ulPrimeiraEntrada ||
      primeiro + quantidade - 1 != entradas.size())
    return false;
  constexpr char kMovimentos[] = {kPPMoveParaHIS, kPPCopiaMovimentacao, kPPApagaDAT, kPPCopiaHistoricoAudit,
                                  kPPRenomeiaTRA};
  return EntradasDosTipos(entradas, cabecalho.ulPrimeiraEntrada, primeiro - 1, {&kPPEntradaTRA, 1}) &&
         EntradasDosTipos(entradas, primeiro, entradas.size(), {kMovimentos, sizeof kMovimentos});
}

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
  const int32_t quantidade = m_arquivo.GetQuantidadeRegistros();
  if (quantidade == 0 && DiarioAtualizacao::CabecalhoZerado(m_cabecalho)) return kIncompleto;
  if (!DiarioAtualizacao::CabecalhoConfere(m_cabecalho)) return kDanificado;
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
  m_cabecalho.ulMarcaSoma = kPPMarcaSomaDiario;
  m_cabecalho.ulSoma = DiarioAtualizacao::SomaCabecalho(m_cabecalho);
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
  if (HRESULT hr = DiarioAtualizacao::LeDeixado(*m_pDiario); hr != S_OK) return SUCCEEDED(hr) ? S_OK : hr;
  PPRegistroVersao registro{};
  if (int erro = m_arqVersao.Le(kPPRegistroVersao, &registro)) return PPErroHResultMotor(erro);
  // Left for someone to look at, with every file as it is.
  if (!DiarioCoerente(registro)) return kPPErroPasso;
  const PPCabecalhoDiario& cabecalho = m_pDiario->Cabecalho();
  const uint16_t grupo = cabecalho.usGrupo;
  m_usVersaoInicial = cabecalho.usVersaoInicial;
  HRESULT hr = S_OK;
  if (cabecalho.cEstado == kPPDiarioAberto) hr = DesfazPasso();
  if (cabecalho.cEstado == kPPDiarioConfirmado) hr = CompletaPasso();
  if (FAILED(hr)) return hr;

  // No step in flight now. A group that the resumed step brought to its target is not run again,
  // so its run's clean-up is done here, from the version that run began at.
  if (int erro = m_arqVersao.Le(kPPRegistroVersao, &registro)) return PPErroHResultMotor(erro);
  if (registro.usVersao[grupo] >= kPPVersoesAlvo[grupo]) {
    LimpaHistorico(m_usVersaoInicial);
    RemoveDiario();
  }
  return S_OK;
}

bool CPPAtualizaVersao::DiarioCoerente(const PPRegistroVersao& registro) const {
  const PPCabecalhoDiario& cabecalho = m_pDiario->Cabecalho();
  const std::vector<PPEntradaDiario>& entradas = m_pDiario->Entradas();
  // This converter's journal, begun by one of its steps, in a run that began at or below that step.
  const uint16_t passo = cabecalho.usVersaoPasso;
  if (cabecalho.cZero != 0 || cabecalho.usGrupo != GetGrupo() || cabecalho.usVersaoInicial < 1 ||
      cabecalho.usVersaoInicial > passo || passo > m_descricao.passos.size())
    return false;
  char titulo[sizeof cabecalho.szGrupo] = {};
  PPCopiaTexto(titulo, sizeof titulo, m_descricao.pszTitulo);
  if (std::memcmp(titulo, cabecalho.szGrupo, sizeof titulo) != 0) return false;
  if (cabecalho.ulPrimeiraEntrada < 1 || cabecalho.ulPrimeiraEntrada > entradas.size() + 1) return false;

  const uint16_t versao = registro.usVersao[GetGrupo()];
  const bool bSemMovimentos =
      cabecalho.ulPrimeiroMovimento == 0 && cabecalho.ulMovimentos == 0 && cabecalho.ulFeitos == 0;
  const bool bMovimentos = DiarioAtualizacao::MovimentosCoerentes(cabecalho, entradas);
  switch (cabecalho.cEstado) {
    case kPPDiarioAberto:  // converting: the slot stands at the step, and no move is listed yet
      return versao == passo && bSemMovimentos;
    case kPPDiarioConfirmado:  // the slot rises only after the last move
      return (versao == passo || versao == passo + 1) && bMovimentos;
    case kPPDiarioSemPasso:
      // Undone with no move, or every move made; later steps that convert nothing raise the slot
      // further without the journal.
      return versao >= passo && (bSemMovimentos || (bMovimentos && cabecalho.ulFeitos == cabecalho.ulMovimentos));
    default:
      return false;
  }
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
  // The moves are the journal's last entries (DiarioCoerente).
  std::vector<Movimento> movimentos;
  for (size_t indice = cabecalho.ulPrimeiroMovimento - 1; indice < entradas.size(); ++indice)
    movimentos.push_back(Movimento::De(entradas[indice]));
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
  if (HRESULT hr = DiarioAtualizacao::LeDeixado(diario); hr != S_OK) return SUCCEEDED(hr) ? S_OK : hr;
  const uint16_t grupo = diario.Cabecalho().usGrupo;
  diario.Fecha();
  // Only a converter with steps writes a journal; its own checks the rest of the header.
  const PPCriaConversor cria = PPConversorDoGrupo(tabela, grupo);
  if (!cria) return kPPErroPasso;
  return cria()->RetomaDiario(empresa, usuario);
}
