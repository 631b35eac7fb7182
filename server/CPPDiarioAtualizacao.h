// The journal of the upgrade: "PPVERSAO.DIA" in the company's data directory, which lets an upgrade
// (CPPAtualizaVersao.h) survive the death of its process at any moment. Its name is none that the
// steps look for or move (not *.DAT, *.TRA, *.HIS). Every step keeps it:
//   - it names the group, the version the converter's run began at, the step's version and each
//     ".TRA" file, each before that file is created;
//   - once every ".TRA" is complete and closed, the list of moves is written and the journal is
//     marked committed; after each move it counts the moves done;
//   - after the slot rises it says that no step is in flight, and the converter's run removes it
//     after its clean-up of old history copies.
// Before any upgrade (PPResolveDiarioAtualizacao, under lock 1) a journal left by a dead process is
// resolved: uncommitted, its ".TRA" files are deleted and the step runs again; committed, the moves
// not yet done are completed and the slot raised when it still stands at the step's version. The
// run that finishes the group afterwards cleans up as the interrupted run would have, from the
// version that run began at, so a resumed upgrade leaves the same files as an uninterrupted one.
// Nothing is moved, deleted or cleaned up on the word of a header that does not check: one without
// the signature or whose sum does not hold (journals written before the sum have none), or whose
// numbers do not fit the version record and the entries as a step of the group's converter
// writes them, refuses the upgrade (1615) and leaves the journal and every file as they are. A
// step that fails before its commit is undone at once as an uncommitted journal is resolved, and
// the journal stays with no step in flight: the next run, also in the same process, takes the step
// up from its slot and cleans up from the version the run began at. What that undo leaves (it
// failed too) and a step that fails after its commit stay in the journal for the next run's
// resolution. Only a ".TRA" file that no journal names refuses a step (1615).
//
// The journal is created without the directory's control file (CQVArqControle.h), as the ".TRA"
// files are: it is made and removed again on purpose, and a listed name would be refused (16055)
// the next time a step creates it.
//
// Concurrency: it is written and resolved only under entity lock 1, which the driver
// (CPPServidorMestrePP) takes. An object serves one converter's run on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/base.h"
#include "server/CPPAtualizaVersao.h"

// The journal of the company whose data directory is given.
CString PPArquivoDiarioAtualizacao(const char* diretorio);

// Resolves the journal that an interrupted step left in the company's data directory (see the top):
// 0 when there is none, or when it is resolved; else the failure, and the journal stays. The caller
// holds lock 1. The converters of the table clean up a group that a resumed step has brought to its
// target.
HRESULT PPResolveDiarioAtualizacao(const char* empresa, uint16_t usuario, const PPTabelaConversores& tabela);

// ---------------------------------------------------------------------------------------------------
// The file: 128-byte records; record 0 the header, then the entries of every step of the converter's
// run, each step's from the header's first entry on.

constexpr uint32_t kPPTamanhoRegistroDiario = 128;
constexpr uint32_t kPPTamanhoNomeDiario = 62;  // a name of the data directory, terminated
// The header's mark of a sum: "SOMA". Journals written before the sum have zeros there.
constexpr uint32_t kPPMarcaSomaDiario = 0x414D4F53;

// States of the header.
constexpr char kPPDiarioAberto = 'A';      // a step is converting: its ".TRA" files are named below
constexpr char kPPDiarioConfirmado = 'C';  // every ".TRA" is complete; its moves are listed below
constexpr char kPPDiarioSemPasso = 'F';    // the last step's slot has risen; no step in flight

// Kinds of the entries: a ".TRA" file of the step, or one move.
constexpr char kPPEntradaTRA = 'T';
constexpr char kPPMoveParaHIS = 'M';          // RemoveArquivosMovimentacao: ".DAT" to ".HIS"
constexpr char kPPCopiaMovimentacao = 'V';    // RemoveArquivosMovimentacao: ".HIS" to the history copy
constexpr char kPPApagaDAT = 'D';             // RemoveArquivos: the ".DAT" file is deleted
constexpr char kPPCopiaHistoricoAudit = 'H';  // RemoveArquivos: the audit history to the history copy
constexpr char kPPRenomeiaTRA = 'R';          // the ".TRA" file to its ".DAT" name

#pragma pack(push, 1)
struct PPCabecalhoDiario {
  char cAssinatura[8];
  char cEstado;
  uint8_t cZero;
  uint16_t usGrupo;
  uint16_t usVersaoInicial;      // the version the converter's run began at
  uint16_t usVersaoPasso;        // the version the step in flight starts at
  uint32_t ulPrimeiraEntrada;    // the step's first entry
  uint32_t ulPrimeiroMovimento;  // committed: the first of its moves
  uint32_t ulMovimentos;         // committed: how many moves
  uint32_t ulFeitos;             // committed: how many of them are made
  char szGrupo[40];              // the converter's title
  uint8_t cReservado[48];
  uint32_t ulMarcaSoma;  // kPPMarcaSomaDiario; 0 with ulSoma 0 in a journal written before the sum
  uint32_t ulSoma;       // QVSoma of the header's bytes before it
};
struct PPEntradaDiario {
  char cTipo;
  uint8_t cLista;      // the step's list of the file
  uint16_t usVersao;   // the version of a history copy
  char szOrigem[kPPTamanhoNomeDiario];
  char szDestino[kPPTamanhoNomeDiario];
};
#pragma pack(pop)
static_assert(sizeof(PPCabecalhoDiario) == kPPTamanhoRegistroDiario);
static_assert(offsetof(PPCabecalhoDiario, usGrupo) == 10);
static_assert(offsetof(PPCabecalhoDiario, ulPrimeiraEntrada) == 16);
static_assert(offsetof(PPCabecalhoDiario, ulFeitos) == 28);
static_assert(offsetof(PPCabecalhoDiario, szGrupo) == 32);
static_assert(offsetof(PPCabecalhoDiario, ulMarcaSoma) == 120);
static_assert(sizeof(PPEntradaDiario) == kPPTamanhoRegistroDiario);
static_assert(offsetof(PPEntradaDiario, szOrigem) == 4);
static_assert(offsetof(PPEntradaDiario, szDestino) == 66);

// One move of a step, as it stands in the journal; names are of the data directory, without it.
struct CPPAtualizaVersao::Movimento {
  char cTipo;
  uint8_t cLista;
  uint16_t usVersao;
  CString strOrigem;
  CString strDestino;

  PPEntradaDiario Entrada() const;
  static Movimento De(const PPEntradaDiario& entrada);
};

// ---------------------------------------------------------------------------------------------------
// The journal's file of one data directory. Every call returns 0 or a message number of the record
// engine (CQVArqEx.h).

class CPPDiarioAtualizacao {
 public:
  // Le's answer for a journal whose header was never written whole: its creator died before naming
  // any ".TRA" file.
  static constexpr int kIncompleto = -1;
  // Le's answer for a header that no run of this program wrote: a signature or a sum that does not
  // hold. Nothing may be done on its word.
  static constexpr int kDanificado = -2;

  explicit CPPDiarioAtualizacao(const CString& diretorio);

  const CString& GetNome() const { return m_strNome; }
  bool Existe() const;
  bool Carregado() const { return m_bCarregado; }
  const PPCabecalhoDiario& Cabecalho() const { return m_cabecalho; }
  const std::vector<PPEntradaDiario>& Entradas() const { return m_entradas; }

  // Reads the header and every whole entry. kIncompleto when the file is shorter than a header, or
  // holds only the zero header that its creation writes; kDanificado for any other header without
  // the signature, or whose sum does not hold (a header without a sum is taken as written before
  // the sum, and its numbers are the reader's to check).
  int Le();
  // Leaves the file as it is and forgets what was read.
  void Esquece() { m_bCarregado = false; }

  // A step begins: the file is created when missing, and the step's entries start after the
  // entries there.
  int Inicia(uint16_t usGrupo, const char* titulo, uint16_t usVersaoInicial, uint16_t usVersaoPasso);
  int Acrescenta(const PPEntradaDiario& entrada, uint32_t* numero);
  int Confirma(uint32_t primeiro, uint32_t quantidade);
  int GravaFeitos(uint32_t feitos);
  int SemPasso();
  // Closes and deletes the file when present.
  int Remove();
  void Fecha() { m_arquivo.Fecha(); }

 private:
  int GravaCabecalho();

  CString m_strNome;
  CPPArquivoAtualizacao m_arquivo;
  PPCabecalhoDiario m_cabecalho{};
  std::vector<PPEntradaDiario> m_entradas;
  bool m_bCarregado = false;
};
