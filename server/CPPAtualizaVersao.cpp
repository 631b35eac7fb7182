/*
 * Raises the data files of one group to the newest version, one version per step, and records each
 * step in the version file. Executa opens the log and the version file, and Atualiza calls
 * Converte for each step due. A step writes converted copies with the extension TRA, commits its
 * list of moves to a journal, takes the old files out of the way and renames the copies to the old
 * names. A failure before the commit puts the step back, while one after it leaves the journal for
 * the next run to complete. The version number rises only after the moves.
 */
#include "server/CPPAtualizaVersao.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "foundation/QVCaminho.h"
#include "foundation/QVRelogio.h"
#include "platform/win32/codepage.h"
#include "platform/win32/file.h"
#include "server/CPPDiarioAtualizacao.h"
#include "server/CPPNomesArquivos.h"
#include "server/PPDatas.h"

namespace {

// Null while no observer is set. It is atomic because it may be set on one thread while another
// reports.
std::atomic<PPObservadorAtualizacao> g_observador{nullptr};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Helpers

void PPDefineObservadorAtualizacao(PPObservadorAtualizacao observador) { g_observador = observador; }

void PPNotificaAtualizacao(const char* operacao, const char* arquivo) {
  // The pointer is read once into a local, so that an observer withdrawn between the test and the
  // call cannot turn into a call through null.
  if (PPObservadorAtualizacao observador = g_observador) observador(operacao, arquivo);
}

void CPPArquivoAtualizacao::Write(const void* lpBuf, UINT nCount) {
  // The observer hears of the write after it is done; if the base throws, nothing is reported.
  CPPArqEx::Write(lpBuf, nCount);
  PPNotificaAtualizacao("grava", GetFilePath());
}

HRESULT PPDiaAtual(uint16_t* usDia) { return PPLeRelogio([&] { *usDia = QVGetDataAtual(false); }); }

void PPGravaHistoricoVersao(const char* arquivoVersao, const PPRegistroVersao& registro, uint16_t usuario,
                            int32_t sessao, char tipo) {
  // The audit entry is a history header left at zero, followed directly by the version record, so
  // its length is the sum of the two sizes.
  uint8_t auditoria[sizeof(PPCabecalhoHistorico) + sizeof(PPRegistroVersao)] = {};
  std::memcpy(auditoria + sizeof(PPCabecalhoHistorico), &registro, sizeof registro);
  CPPHistorico::GravaRegistro(arquivoVersao, usuario, sessao, kPPRegistroVersao, auditoria, sizeof auditoria, tipo, 0);
  PPNotificaAtualizacao("historico", QVTrocaExtensao(arquivoVersao, "HIS"));
}

PPCriaConversor PPConversorDoGrupo(const PPTabelaConversores& tabela, uint16_t grupo) {
  // A row without a creator is passed over, so a later row of the same group can still answer.
  // Null means that the group has no converter, and the caller must test for it.
  for (const PPConversorGrupo& linha : tabela)
    if (linha.usGrupo == grupo && linha.pCria) return linha.pCria;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// CPPAtualizaVersao

CPPAtualizaVersao::CPPAtualizaVersao(PPDescricaoConversor descricao) : m_descricao(std::move(descricao)) {}

// Defined here, where CPPDiarioAtualizacao is a complete type, as the unique_ptr that holds the
// journal needs in order to delete it.
CPPAtualizaVersao::~CPPAtualizaVersao() = default;

// Gives back `erro` so that a caller can log and return in one statement, unless the log itself
// fails: then the log's error replaces it. With S_OK as `erro` the result is therefore just that
// of the log.
HRESULT CPPAtualizaVersao::EscreveLinha(HRESULT erro, const char* formato, va_list argumentos) {
  CString texto;
  texto.FormatV(formato, argumentos);
  // The finished text goes through "%s", since a percent sign in a file name would otherwise be
  // taken for a format.
  const HRESULT linha = m_historico.GravaLinha(kPPHistoricoInclusao, "%s", static_cast<const char*>(texto));
  return FAILED(linha) ? linha : erro;
}

HRESULT CPPAtualizaVersao::GravaLinha(const char* formato, ...) {
  va_list argumentos;
  va_start(argumentos, formato);
  const HRESULT hr = EscreveLinha(S_OK, formato, argumentos);
  va_end(argumentos);
  return hr;
}

HRESULT CPPAtualizaVersao::LinhaComErro(HRESULT erro, const char* formato, ...) {
  va_list argumentos;
  va_start(argumentos, formato);
  const HRESULT hr = EscreveLinha(erro, formato, argumentos);
  va_end(argumentos);
  return hr;
}

HRESULT CPPAtualizaVersao::Prepara(const char* empresa, uint16_t usuario) {
  m_strEmpresa = empresa;
  m_usUsuario = usuario;
  // The log opens first, because a failure to open the version file further down is written to it.
  if (HRESULT hr = m_historico.Abre(m_strEmpresa, m_usUsuario, 0); FAILED(hr)) return hr;
  m_strDiretorio = CPPNomesArquivos::GetDiretorioDados(empresa);
  if (m_strDiretorio.IsEmpty()) return PPErroHResult(kPPErroDiretorioEmpresa);
  m_bManterHistorico = false;
  m_bLimparHistorico = false;
  m_strArquivoVersao = m_strDiretorio + CPPNomesArquivos::ArqVersao();
  m_pDiario = std::make_unique<CPPDiarioAtualizacao>(m_strDiretorio);
  // Mode 'G' denies other writers, and the file stays open until Encerra, so a second run on the
  // same company cannot raise version numbers meanwhile.
  if (int erro = m_arqVersao.Abre(m_strArquivoVersao, 'G', kPPTamanhoRegistroVersao, false, true))
    return LinhaComErro(PPErroHResultMotor(erro), "Abrir arquivo %s", static_cast<const char*>(m_strArquivoVersao));
  return S_OK;
}

void CPPAtualizaVersao::Encerra() {
  m_arqVersao.Fecha();
  // The journal is still null when Prepara failed at the log or at the directory, and Executa
  // calls Encerra in those cases too.
  if (m_pDiario) m_pDiario->Fecha();
  m_historico.Fecha();
}

HRESULT CPPAtualizaVersao::Executa(const char* empresa, uint16_t usuario, uint16_t usVersao) {
  if (HRESULT hr = Prepara(empresa, usuario); FAILED(hr)) {
    Encerra();
    return hr;
  }
  // A run that a dead process began keeps the version it began at, so that its clean-up takes what
  // the uninterrupted run would have taken.
  m_usVersaoInicial = usVersao;
  // Example: a dead run began at version 1 and got to 3, so this run is called with 3. Taking 3 as
  // the start would make the clean-up delete copies 1 and 2, which the upgrade itself made; the
  // journal gives back 1, and nothing is deleted. A journal of another group, or one with a step
  // still pending, does not supply the start.
  if (m_pDiario->Existe() && m_pDiario->Le() == 0) {
    const PPCabecalhoDiario& cabecalho = m_pDiario->Cabecalho();
    if (cabecalho.cEstado == kPPDiarioSemPasso && cabecalho.usGrupo == GetGrupo())
      m_usVersaoInicial = cabecalho.usVersaoInicial;
    else
      m_pDiario->Esquece();
  }

  const HRESULT resultado = Atualiza(usVersao);
  // After a failure both calls are skipped, so the journal remains for the next run. The clean-up
  // comes before the removal, while the journal still holds the starting version.
  if (SUCCEEDED(resultado)) {
    if (m_bLimparHistorico) LimpaHistorico(m_usVersaoInicial);
    RemoveDiario();
  }
  Encerra();
  return resultado;
}

HRESULT CPPAtualizaVersao::Atualiza(uint16_t usVersao) {
  const uint16_t grupo = GetGrupo();
  // A group without steps is merely numbered: version 0 becomes 1, and a higher version is left as
  // it is.
  if (m_descricao.passos.empty()) return usVersao == 0 ? AtualizaNumeroVersao(grupo, usVersao) : S_OK;
  // The first step reads version 1. Files of a version below it are of a format that no step
  // knows: passing them over would leave the handlers reading them, and every later session
  // running the converter again.
  if (usVersao < 1) return kPPErroPasso;

  if (HRESULT hr = GravaLinha("%s -> processo iniciado", m_descricao.pszTitulo); FAILED(hr)) return hr;
  uint16_t usVersaoAtual = usVersao;
  // The step at index 0 converts version 1 to 2. With four steps and version 3, indexes 0 and 1
  // are passed over, index 2 takes 3 to 4 and index 3 takes 4 to 5. A version above the number of
  // steps runs none and just logs the start and the end.
  for (size_t passo = 0; passo < m_descricao.passos.size(); ++passo) {
    if (usVersaoAtual != passo + 1) continue;
    const char* nome = m_descricao.passos[passo];
    if (HRESULT hr = GravaLinha("%s -> processo iniciado", nome); FAILED(hr)) return hr;
    if (HRESULT hr = Converte(usVersaoAtual); FAILED(hr)) return hr;
    // Raises usVersaoAtual through the reference, which is what lets the next turn of the loop
    // match. It comes after Converte, so a failed conversion leaves the old number in the file.
    if (HRESULT hr = AtualizaNumeroVersao(grupo, usVersaoAtual); FAILED(hr)) return hr;
    if (HRESULT hr = GravaLinha("%s -> processo encerrado", nome); FAILED(hr)) return hr;
  }
  // The result is not looked at: the steps are already recorded, and a missing closing line must
  // not turn them into a failure.
  GravaLinha("%s -> processo encerrado", m_descricao.pszTitulo);
  return S_OK;
}

void CPPAtualizaVersao::LimpaHistorico(uint16_t usVersao) {
  if (!m_descricao.pListaArquivos) return;
  CStringArray arquivos;
  m_descricao.pListaArquivos(arquivos);
  LimpaHistorico(arquivos, usVersao);
}

// `quantidade` is an upper bound that is itself excluded: 3 deletes the copies of versions 1 and
// 2, while 0 and 1 delete nothing.
void CPPAtualizaVersao::LimpaHistorico(const CStringArray& arquivos, uint16_t quantidade) {
  for (int i = 0; i < arquivos.GetSize(); ++i) {
    const CString historico = m_strDiretorio + QVTrocaExtensao(QVGetNomeArquivo(arquivos[i]), "HIS");
    for (uint16_t versao = 1; versao < quantidade; ++versao) {
      const CString copia = PPNomeArquivoVersao(historico, versao);
      if (!QVExisteArquivo(copia)) continue;
      try {
        CFile::Remove(copia);
        PPNotificaAtualizacao("apaga", copia);
      } catch (const CFileException&) {
        // A copy that stays is only room on the disk; the upgrade has succeeded.
      }
    }
  }
}

// Raises the group's number by exactly one, and only when the file holds the number the caller
// believes it is at. On success usVersao is raised as well; on failure it is unchanged.
HRESULT CPPAtualizaVersao::AtualizaNumeroVersao(uint16_t usGrupo, uint16_t& usVersao) {
  PPRegistroVersao registro{};
  if (int erro = m_arqVersao.Le(kPPRegistroVersao, &registro))
    return LinhaComErro(PPErroHResultMotor(erro), "AtualizaNumeroVersao -> Ler arquivo %s",
                        static_cast<const char*>(m_strArquivoVersao));
  // A group outside the table reads as 0 instead of indexing past the array, and the next test
  // refuses it. With 2 in the file and 3 from the caller, the step is refused and the log reads
  // "De 2 para 4".
  const int gravada = usGrupo < kPPQuantidadeGrupos ? registro.usVersao[usGrupo] : 0;
  if (usGrupo >= kPPQuantidadeGrupos || gravada != usVersao)
    return LinhaComErro(kPPErroPasso, "AtualizaNumeroVersao -> De %i para %i", gravada, usVersao + 1);

  registro.usVersao[usGrupo] = static_cast<uint16_t>(usVersao + 1);
  uint16_t hoje = 0;
  HRESULT hr = PPDiaAtual(&hoje);
  registro.usDataUltimaConversao = hoje;
  uint32_t numero = kPPRegistroVersao;
  // Nothing is written when the clock could not be read, so the file never gets a new version with
  // a zero date from that failure.
  const int erro = SUCCEEDED(hr) ? m_arqVersao.Grava(&registro, &numero) : 0;
  if (erro) hr = PPErroHResultMotor(erro);
  if (FAILED(hr)) return LinhaComErro(hr, "AtualizaNumeroVersao -> De %i para %i", usVersao, usVersao + 1);
  ++usVersao;
  PPGravaHistoricoVersao(m_strArquivoVersao, registro, m_usUsuario, 0, kPPHistoricoAlteracao);
  // The journal's step is concluded after the new number is in the version file; the other way
  // round, a process dying in between would leave converted files under the old number with no
  // step pending.
  ConcluiPassoDiario();
  return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Moves

void CPPAtualizaVersao::MovimentosDeRemocao(const CStringArray& arquivos, uint16_t usVersao, bool bMovimentacao,
                                            uint8_t lista, std::vector<Movimento>& movimentos) const {
  // Builds the list of moves without touching the disk, so that it can be journalled first. The
  // names are stored without the directory, which ExecutaMovimento puts in front again.
  for (int i = 0; i < arquivos.GetSize(); ++i) {
    const CString nome = QVGetNomeArquivo(arquivos[i]);
    const CString historico = QVTrocaExtensao(nome, "HIS");
    const CString copia = PPNomeArquivoVersao(historico, usVersao);
    if (bMovimentacao) {
      // The old file is kept as history in two moves: for ABC.DAT at version 2, ABC.DAT becomes
      // ABC.HIS, then ABC.HIS takes the copy name of version 2. The order matters, since the
      // second move works on the file that the first one made.
      movimentos.push_back({kPPMoveParaHIS, lista, usVersao, nome, historico});
      movimentos.push_back({kPPCopiaMovimentacao, lista, usVersao, nome, copia});
    } else {
      // Here the old data are deleted, and what is kept is the ".HIS" file already standing beside
      // them. It gets the version's copy name unless histories are to stay in place or the version
      // is 0.
      movimentos.push_back({kPPApagaDAT, lista, usVersao, nome, CString()});
      if (!m_bManterHistorico && usVersao != 0)
        movimentos.push_back({kPPCopiaHistoricoAudit, lista, usVersao, nome, copia});
    }
  }
}

// bRetomada says that a dead process may already have made this very move. Otherwise a missing
// source is an error for a deletion or a rename.
HRESULT CPPAtualizaVersao::ExecutaMovimento(const Movimento& movimento, bool bRetomada) {
  const CString origem = m_strDiretorio + movimento.strOrigem;
  const CString destino = m_strDiretorio + movimento.strDestino;
  switch (movimento.cTipo) {
    case kPPMoveParaHIS:
    case kPPApagaDAT: {
      const bool bApaga = movimento.cTipo == kPPApagaDAT;
      // Resumed: what a dead process made leaves the old name free (and a renamed file at its
      // target).
      if (bRetomada && !QVExisteArquivo(origem) && (bApaga || QVExisteArquivo(destino))) return S_OK;
      try {
        if (bApaga)
          CFile::Remove(origem);
        else
          CFile::Rename(origem, destino);
      } catch (const CFileException& erro) {
        return LinhaComErro(kPPErroPasso, "RemoveArquivos -> Erro ao remover %s; Erro: %d; causa: %d",
                            static_cast<const char*>(origem), static_cast<int>(erro.m_lOsError), erro.m_cause);
      }
      PPNotificaAtualizacao(bApaga ? "apaga" : "renomeia", origem);
      return S_OK;
    }
    case kPPCopiaMovimentacao:
    case kPPCopiaHistoricoAudit: {
      // Nothing to do without a ".HIS" file, also when a dead process renamed it already.
      const CString historico = QVTrocaExtensao(origem, "HIS");
      // `origem` is the data file's name; the history's name is derived from it, so this test does
      // not depend on whether the data file still exists.
      if (!QVExisteArquivo(historico)) return S_OK;
      if (HRESULT hr = PPRenomeiaHistoricoVersao(origem, movimento.usVersao); FAILED(hr)) {
        return LinhaComErro(hr,
                            movimento.cTipo == kPPCopiaMovimentacao
                                ? "RemoveArquivosMovimentacao -> Renomear arquivo histórico %s"_ansi
                                : "RemoveArquivos -> Renomear arquivo histórico %s"_ansi,
                            static_cast<const char*>(origem));
      }
      PPNotificaAtualizacao("renomeia", historico);
      return S_OK;
    }
    case kPPRenomeiaTRA: {
      // Both conditions are needed: while the ".TRA" file exists, a file under the target name
      // does not show that the rename was made.
      if (bRetomada && !QVExisteArquivo(origem) && QVExisteArquivo(destino)) return S_OK;
      CString erro;
      if (!PPRenomeiaArquivos({origem}, {destino}, erro))
        return LinhaComErro(kPPErroPasso, "%s", static_cast<const char*>(erro));
      PPNotificaAtualizacao("renomeia", origem);
      return S_OK;
    }
    default:
      return kPPErroPasso;
  }
}

// *falha receives the index of the move that failed, or the number of moves when none did. An
// error in writing the journal leaves it at that number, which lets the caller tell the two kinds
// of failure apart.
HRESULT CPPAtualizaVersao::ExecutaMovimentos(const std::vector<Movimento>& movimentos, uint32_t inicio, bool bDiario,
                                             bool bRetomada, size_t* falha) {
  *falha = movimentos.size();
  for (size_t i = inicio; i < movimentos.size(); ++i) {
    // The journal's count is written after each move, so at most the first move of a resumed run
    // can be done but uncounted. With a count of 4, index 4 may already be made, and the later
    // ones cannot.
    if (HRESULT hr = ExecutaMovimento(movimentos[i], bRetomada && i == inicio); FAILED(hr)) {
      *falha = i;
      return hr;
    }
    if (!bDiario || !m_pDiario) continue;
    // i + 1 is the number of moves done and also the index at which a later run resumes.
    if (int erro = m_pDiario->GravaFeitos(static_cast<uint32_t>(i + 1))) return PPErroHResultMotor(erro);
  }
  return S_OK;
}

// Works at once and without the journal. It stops at the first failure, with the files before it
// already removed.
HRESULT CPPAtualizaVersao::RemoveArquivos(const CStringArray& arquivos, uint16_t usVersao) {
  std::vector<Movimento> movimentos;
  MovimentosDeRemocao(arquivos, usVersao, false, 0, movimentos);
  size_t falha;
  return ExecutaMovimentos(movimentos, 0, false, false, &falha);
}

HRESULT CPPAtualizaVersao::RemoveArquivosMovimentacao(const CStringArray& arquivos, uint16_t usVersao) {
  std::vector<Movimento> movimentos;
  MovimentosDeRemocao(arquivos, usVersao, true, 0, movimentos);
  size_t falha;
  return ExecutaMovimentos(movimentos, 0, false, false, &falha);
}

// ---------------------------------------------------------------------------------------------------
// CPPAtualizaVersaoNumeracao

CPPAtualizaVersaoNumeracao::CPPAtualizaVersaoNumeracao(uint16_t usGrupo, void (*pListaArquivos)(CStringArray&))
    : CPPAtualizaVersao(PPDescricaoConversor{usGrupo, nullptr, {}, pListaArquivos}) {}

// Not reached through Atualiza, which returns before its loop because this converter has an empty
// list of steps.
HRESULT CPPAtualizaVersaoNumeracao::Converte(uint16_t) { return kPPErroPasso; }

// ---------------------------------------------------------------------------------------------------
// CPPPassoConversao

CPPPassoConversao::CPPPassoConversao(CPPAtualizaVersao& conversor, uint16_t usVersao)
    : m_conversor(conversor), m_usVersao(usVersao) {}

// Closes what is still open when the step is left without Executa having closed it; after
// Executa's own close the list is empty and this does nothing.
CPPPassoConversao::~CPPPassoConversao() { FechaArquivos(); }

void CPPPassoConversao::VerificaSobras(std::vector<CString> padroes, const char* linha) {
  // Only noted here; the search runs at the start of Executa. The log text is kept as a pointer,
  // so the caller's string must outlive the step.
  m_padroesSobras = std::move(padroes);
  m_pszLinhaSobras = linha;
}

void CPPPassoConversao::RemoveHistoricosAntigos(const CStringArray& arquivos, const char* linha) {
  m_historicosAntigos = arquivos;
  // Kept as a pointer too, and used later as a format that takes the file's path as its one
  // argument.
  m_pszLinhaHistoricos = linha;
}

void CPPPassoConversao::NadaConverteSemArquivo(const CString& arquivo) { m_strArquivoPrincipal = arquivo; }

int CPPPassoConversao::Lista(Remocao remocao, const char* linhaFalhaRemocao) {
  // The index returned stays valid because lists are only appended; AbreTRA takes it to know which
  // list a converted file joins.
  m_listas.push_back({remocao, linhaFalhaRemocao, CStringArray(), {}});
  return static_cast<int>(m_listas.size()) - 1;
}

CString CPPPassoConversao::Caminho(const char* nome) const { return m_conversor.GetDiretorio() + nome; }

HRESULT CPPPassoConversao::Falha(HRESULT erro, const char* formato, ...) {
  va_list argumentos;
  va_start(argumentos, formato);
  const HRESULT hr = m_conversor.EscreveLinha(erro, formato, argumentos);
  va_end(argumentos);
  return hr;
}

HRESULT CPPPassoConversao::VerificaSobras() {
  for (const CString& padrao : m_padroesSobras) {
    WIN32_FIND_DATAA encontrado;
    HANDLE busca = FindFirstFileA(m_conversor.GetDiretorio() + padrao, &encontrado);
    if (busca == INVALID_HANDLE_VALUE) continue;
    // That a file matches is enough, so the search is closed at once, and the first pattern with a
    // match ends the step.
    FindClose(busca);
    return m_conversor.LinhaComErro(kPPErroPasso, "%s", m_pszLinhaSobras);
  }
  return S_OK;
}

// Frees the ".HIS" names before the moves, since an old data file that is kept gets renamed to
// just such a name.
void CPPPassoConversao::RemoveHistoricosAntigos() {
  for (int i = 0; i < m_historicosAntigos.GetSize(); ++i) {
    const CString historico = Caminho(QVTrocaExtensao(QVGetNomeArquivo(m_historicosAntigos[i]), "HIS"));
    if (!QVExisteArquivo(historico)) continue;
    try {
      CFile::Remove(historico);
      PPNotificaAtualizacao("apaga", historico);
    } catch (const CFileException&) {
      // Left for the move that needs its name: that one reports it.
    }
    m_conversor.GravaLinha(m_pszLinhaHistoricos, static_cast<const char*>(historico));
  }
}

HRESULT CPPPassoConversao::Executa(const std::function<HRESULT()>& converte) {
  // The search for leftovers precedes the deletion of histories, so a refused step has changed
  // nothing.
  if (HRESULT hr = VerificaSobras(); FAILED(hr)) return hr;
  RemoveHistoricosAntigos();
  // An absent main file means there is nothing to convert. The step still succeeds, and Atualiza
  // goes on to raise the version number.
  if (!m_strArquivoPrincipal.IsEmpty() && !QVExisteArquivo(m_strArquivoPrincipal)) return S_OK;

  HRESULT hr = converte();
  // The files are closed before the outcome is judged, since Windows may refuse to rename or
  // delete a file that is still open. An error of the conversion takes precedence over one of the
  // close.
  const int fechamento = FechaArquivos();
  if (SUCCEEDED(hr) && fechamento) hr = PPErroHResultMotor(fechamento);
  if (FAILED(hr)) {
    // Before the commit: the step is put back, so that the next run takes it up from the slot.
    if (m_bDiarioIniciado) m_conversor.DesfazPassoFalho();
    return hr;
  }
  const HRESULT movimentos = MoveArquivos();
  return FAILED(movimentos) ? movimentos : hr;
}

HRESULT CPPPassoConversao::MoveArquivos() {
  std::vector<CPPAtualizaVersao::Movimento> movimentos;
  for (size_t lista = 0; lista < m_listas.size(); ++lista) {
    const ListaArquivos& arquivos = m_listas[lista];
    // A list without removal keeps its old files out of this pass, but its converted files are
    // still renamed in the next one.
    if (arquivos.remocao == kSemRemocao) continue;
    // The list's index travels in eight bits, so a step must stay within 256 lists for a failed
    // move to lead back to its own list.
    m_conversor.MovimentosDeRemocao(arquivos.arquivosDAT, m_usVersao, arquivos.remocao == kRemoveArquivosMovimentacao,
                                    static_cast<uint8_t>(lista), movimentos);
  }
  // The renames form a second pass, after the removals of the lists, so that ABC.DAT has left its
  // name before ABC.TRA takes it. Entry i of the converted files belongs to entry i of the data
  // files, which AbreTRA appends in pairs.
  for (size_t lista = 0; lista < m_listas.size(); ++lista) {
    const ListaArquivos& arquivos = m_listas[lista];
    for (size_t i = 0; i < arquivos.arquivosTRA.size(); ++i)
      movimentos.push_back({kPPRenomeiaTRA, static_cast<uint8_t>(lista), m_usVersao,
                            QVGetNomeArquivo(arquivos.arquivosTRA[i]),
                            QVGetNomeArquivo(arquivos.arquivosDAT[static_cast<int>(i)])});
  }
  if (movimentos.empty()) return S_OK;

  // Up to this call no old data file has been moved, so the step can still be put back as a whole.
  if (int erro = m_conversor.ConfirmaDiario(movimentos)) {
    m_conversor.DesfazPassoFalho();
    return PPErroHResultMotor(erro);
  }
  // Committed: from here on a failure leaves the journal for the next run to complete.
  size_t falha;
  const HRESULT hr = m_conversor.ExecutaMovimentos(movimentos, 0, true, false, &falha);
  // A failed removal adds the list's own line to the one already logged for the file. A failed
  // rename of a converted file has its line, and a journal error, with `falha` at the end, belongs
  // to no list.
  if (FAILED(hr) && falha < movimentos.size() && movimentos[falha].cTipo != kPPRenomeiaTRA) {
    const char* linha = m_listas[movimentos[falha].cLista].pszLinhaFalhaRemocao;
    if (linha) return m_conversor.LinhaComErro(hr, "%s", linha);
  }
  return hr;
}

HRESULT CPPPassoConversao::AbreAntigo(const char* arquivo, uint32_t tamanho, bool bCria, const char* linha,
                                      CPPArqEx** ppArquivo) {
  auto antigo = std::make_unique<CPPArquivoAtualizacao>();
  if (int erro = antigo->Abre(arquivo, 'L', tamanho, bCria, true))
    return Falha(PPErroHResultMotor(erro), linha, arquivo);
  *ppArquivo = antigo.get();
  m_arquivos.push_back(std::move(antigo));
  return S_OK;
}

HRESULT CPPPassoConversao::AbreTRA(int lista, const char* arquivoDAT, uint32_t tamanho, const char* linha,
                                   CPPArqEx** ppArquivo) {
  const CString nomeTRA = QVTrocaExtensao(arquivoDAT, "TRA");
  if (lista < 0 || static_cast<size_t>(lista) >= m_listas.size()) return Falha(kPPErroPasso, linha, static_cast<const char*>(nomeTRA));
  // The journal's step begins with the first converted file, so a step that opens none has nothing
  // for Executa to put back.
  if (!m_bDiarioIniciado) {
    if (int erro = m_conversor.IniciaPassoDiario(m_usVersao))
      return Falha(PPErroHResultMotor(erro), linha, static_cast<const char*>(m_conversor.m_pDiario->GetNome()));
    m_bDiarioIniciado = true;
  }
  bool bListado = false;
  // Opening the same converted file again must not list it twice: its second rename would find the
  // source gone. Names are compared without case, as Windows does.
  for (const ListaArquivos& arquivos : m_listas)
    for (const CString& tra : arquivos.arquivosTRA) bListado = bListado || tra.CompareNoCase(nomeTRA) == 0;
  if (!bListado) {
    // The journal names the file before it exists, so that no ".TRA" file is ever left unnamed.
    if (int erro = m_conversor.RegistraTRA(QVGetNomeArquivo(nomeTRA)))
      return Falha(PPErroHResultMotor(erro), linha, static_cast<const char*>(nomeTRA));
    m_listas[static_cast<size_t>(lista)].arquivosDAT.Add(arquivoDAT);
    m_listas[static_cast<size_t>(lista)].arquivosTRA.push_back(nomeTRA);
  }
  auto convertido = std::make_unique<CPPArquivoAtualizacao>();
  // The ".TRA" name is temporary, so the file is kept out of the control file in which created
  // files are listed.
  convertido->SetUsaArquivoControle(false);
  if (int erro = convertido->Abre(nomeTRA, 'G', tamanho, true, true))
    return Falha(PPErroHResultMotor(erro), linha, static_cast<const char*>(nomeTRA));
  *ppArquivo = convertido.get();
  m_arquivos.push_back(std::move(convertido));
  return S_OK;
}

int CPPPassoConversao::FechaArquivos() {
  int primeiro = 0;
  // Goes on closing after an error and returns the first one. Only a converted file's error
  // counts, as the old files were opened for reading.
  for (const std::unique_ptr<CPPArquivoAtualizacao>& arquivo : m_arquivos) {
    const bool bConvertido = QVGetExtensao(arquivo->GetFilePath()).CompareNoCase("TRA") == 0;
    const int erro = arquivo->Fecha();
    if (erro && bConvertido && primeiro == 0) primeiro = erro;
  }
  m_arquivos.clear();
  return primeiro;
}

// Copies record by record through `regra`, numbering from 1. An old file without records gives a
// converted file to which no record is written.
HRESULT CPPPassoConversao::ConverteRegistros(CPPArqEx& antigo, CPPArqEx& convertido, const Regra& regra,
                                             const char* linhaLer, const char* linhaGravar, const char* linhaPosicao) {
  const int32_t quantidade = antigo.GetQuantidadeRegistros();
  if (quantidade < 0) return Falha(PPErroHResult(kQVErroArquivo), linhaLer, 1);
  std::vector<uint8_t> registroAntigo(antigo.GetTamanhoRegistro());
  std::vector<uint8_t> registroNovo(convertido.GetTamanhoRegistro());
  for (uint32_t i = 1; i <= static_cast<uint32_t>(quantidade); ++i) {
    if (int erro = antigo.Le(i, registroAntigo.data())) return Falha(PPErroHResultMotor(erro), linhaLer, i);
    // Cleared for each record, so a field that the rule does not set is zero and not a value from
    // the record before.
    std::fill(registroNovo.begin(), registroNovo.end(), 0);
    regra(i, registroAntigo.data(), registroNovo.data());
    uint32_t numero = 0;
    if (int erro = convertido.Grava(registroNovo.data(), &numero))
      return Falha(PPErroHResultMotor(erro), linhaGravar, i);
    // With linhaPosicao given, a record must keep its number: if record 5 were stored as 6,
    // references to it by number would point elsewhere.
    if (linhaPosicao && numero != i) return Falha(kPPErroPasso, linhaPosicao, i);
  }
  return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Declarations over the frame

void PPCopiaCampos(uint8_t* novo, const uint8_t* antigo, std::span<const PPCampoCopiado> campos) {
  // Offsets and widths are in bytes and are not checked, so they must lie within both records. An
  // entry with antigo 4, novo 8 and largura 2 copies bytes 4 and 5 to bytes 8 and 9.
  for (const PPCampoCopiado& campo : campos) std::memcpy(novo + campo.novo, antigo + campo.antigo, campo.largura);
}

HRESULT CPPAtualizaVersao::ConverteUmArquivo(uint16_t usVersao, const PPPassoUmArquivo& declaracao) {
  // Version 1 uses the name at index 0, so this range test also guards the index below.
  if (usVersao < 1 || usVersao > m_descricao.passos.size()) return kPPErroPasso;
  const CString nome = m_descricao.passos[usVersao - 1];
  // Both texts are named locals declared before `passo`, because the step keeps just pointers to
  // them until it ends.
  const CString linhaSobras = nome + " -> conversão anterior não terminou com sucesso"_ansi;
  const CString linhaHistoricos = nome + " -> remover arquivo: %s";
  CPPPassoConversao passo(*this, usVersao);
  passo.VerificaSobras({"*.TRA"}, linhaSobras);
  if (declaracao.bRemoveHistoricosAntigos && m_descricao.pListaArquivos) {
    CStringArray grupo;
    m_descricao.pListaArquivos(grupo);
    passo.RemoveHistoricosAntigos(grupo, linhaHistoricos);
  }
  const CString arquivo = passo.Caminho(declaracao.pArquivo());
  // With bCria a missing old file is created and converted like another; without it, its absence
  // ends the step successfully.
  if (!declaracao.bCria) passo.NadaConverteSemArquivo(arquivo);
  const int lista = passo.Lista(CPPPassoConversao::kRemoveArquivosMovimentacao);
  return passo.Executa([&]() -> HRESULT {
    CPPArqEx* antigo = nullptr;
    CPPArqEx* convertido = nullptr;
    const char* linhaAbrir = "Abrir arquivo %s";
    // The old file opens first, so a failure here comes before the journal's step is begun or a
    // ".TRA" file is made.
    if (HRESULT hr = passo.AbreAntigo(arquivo, declaracao.ulTamanhoAntigo, declaracao.bCria, linhaAbrir, &antigo);
        FAILED(hr))
      return hr;
    if (HRESULT hr = passo.AbreTRA(lista, arquivo, declaracao.ulTamanhoNovo, linhaAbrir, &convertido); FAILED(hr))
      return hr;
    return passo.ConverteRegistros(*antigo, *convertido, declaracao.regra, "Ler registro - %i", "Gravar registro - %i");
  });
}
