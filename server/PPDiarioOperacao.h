// The operation journal: what lets an operation of the order server that changes several records,
// and posts to other modules, be found whole or not at all after its process is killed.
//
// One journal per company, "PPOPERACAO.DIA" in the data directory, written only under the order
// lock (kPPMarcaOP), which every such operation holds from its first change to its last:
//   - the operation begins it, before its first change, with its kind and its parameters;
//   - before every write of a record file (CQVArqEx, CQVArqDyn) of its thread, through the seam of
//     CQVDiarioEscritas.h, it keeps the file's length at its first touch and the bytes the write
//     will cover below that length (once per file and range);
//   - it notes each posting to another module that a kill would have to take back or carry on
//     (a movement posted, a movement about to be taken back, the reservations of an order);
//   - the operation removes it when it ends, also when it fails: a failure answered to the caller
//     keeps what was done, as the operations always did; only a kill leaves a journal.
// Each entry carries its length and checksum, and is written before the change it guards: a kill
// in the middle of an entry leaves a cut last entry, whose change never happened, and which the
// reader drops.
//
// What the journal guards against is the death of the process: its entries are written to the
// system, not synced, as the record files are not; a fall of the machine is not covered.
//
// Resolving a journal left behind (the order server does it under the order lock: CPPServidorOP::
// ResolveDiarioOperacao) puts the record files back as they were (Restaura) and then takes back or
// carries on the postings; what it changes then is journaled as a new generation appended to the
// same file, so that a kill of the resolution is resolved the same way.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CQVDiarioEscritas.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"
#include "platform/win32/base.h"

// Entry kinds.
enum class PPEntradaOperacao : uint8_t {
  Inicio = 'C',              // a generation: the operation and its parameters
  Tamanho = 'T',             // a file's length at its first touch
  Imagem = 'I',              // bytes of a file before a write
  MovimentoPostado = 'P',    // an inventory movement that the operation posted (its key)
  MovimentoEstornado = 'E',  // an inventory movement about to be taken back (key and record)
  Reservas = 'Q',            // the reservations of an order (its key) are about to change
};

// Operations, as the journal names them.
enum class PPOperacaoDiario : uint8_t {
  GravaApontamento = 'G',
  RemoveApontamento = 'R',
  Outra = 'O',  // any other operation under the order lock: only its records are put back
};

// A journal as read back.
struct PPDiarioLido {
  struct Entrada {
    PPEntradaOperacao tipo;
    std::vector<uint8_t> dados;  // the entry's payload after its kind
  };
  std::vector<Entrada> entradas;  // the whole entries, in order
};

class PPDiarioOperacao : public CQVDiarioEscritas {
 public:
  // "PPOPERACAO.DIA" in the data directory given (with its final separator).
  static CString Nome(const CString& diretorio);
  // The journal left in the directory: S_FALSE when there is none, S_OK with its whole entries;
  // HRESULT_FROM_WIN32(ERROR_FILE_INVALID) when it cannot be taken for one (a first entry that is
  // whole but no beginning, a payload that its kind cannot hold).
  static HRESULT Le(const CString& diretorio, PPDiarioLido& lido);
  // Puts every file that the entries name back as the first generation found it: the images in
  // reverse order, then each file's first length. Missing files stay missing. The Win32 error of
  // a file that cannot be put back.
  static HRESULT Restaura(const PPDiarioLido& lido);

  PPDiarioOperacao() = default;
  ~PPDiarioOperacao();
  PPDiarioOperacao(const PPDiarioOperacao&) = delete;
  PPDiarioOperacao& operator=(const PPDiarioOperacao&) = delete;

  // Opens the journal of the directory (creating it empty when missing; an operation that ends
  // leaves it empty rather than removed, so that the next one finds it without looking for a case
  // variant of its name) and gives in `deixado` what a killed operation left in it. A cut last
  // entry is cut off. ERROR_FILE_INVALID as Le.
  HRESULT Abre(const CString& diretorio, PPDiarioLido& deixado);
  // Appends a generation for an operation and becomes the calling thread's journal.
  HRESULT Inicia(PPOperacaoDiario operacao, uint32_t ulParametro);
  // Stops being the thread's journal and empties the file: the operation has ended.
  HRESULT Esvazia();

  // The postings, before (or for a posting's answer, right after) the call that makes them.
  HRESULT Nota(PPEntradaOperacao tipo, const void* dados, uint32_t tamanho);

  int AntesDeGravar(CFile& arquivo, uint64_t deslocamento, uint32_t tamanho) override;

  // The journal that the calling thread's operation writes, nullptr when none.
  static PPDiarioOperacao* Atual();

 private:
  HRESULT Escreve(PPEntradaOperacao tipo, const std::vector<uint8_t>& dados);
  void Desativa();

  CFile m_arquivo;
  uint64_t m_fim = 0;
  CQVDiarioEscritas* m_anterior = nullptr;
  bool m_bAtivo = false;
  // Per file touched: its length at the first touch and the ranges imaged already.
  struct Arquivo {
    uint64_t tamanhoInicial = 0;
    std::set<std::pair<uint64_t, uint32_t>> imagens;
  };
  std::map<std::string, Arquivo> m_arquivos;
};

// For the journal of the calling thread's operation, if one runs: a posting about to be made or
// just made (PPDiarioOperacao::Nota); S_OK when none runs.
HRESULT PPNotaDiario(PPEntradaOperacao tipo, const void* dados, uint32_t tamanho);
