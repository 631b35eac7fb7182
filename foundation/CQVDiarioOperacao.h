// The undo journal of an operation: what lets an operation that changes several records of its
// module, and posts to other modules, be found whole or not at all after its process is killed.
// The module names its journal file, its operations and its notes (the order server's are in
// server/PPDiarioOperacao.h); the journal keeps them with the record files' old bytes.
//
// A journal is written only by the holder of the module lock that the module's operations hold
// from their first change to their last:
//   - the operation begins it, before its first change, with its kind and a parameter;
//   - before every write of a record file (CQVArqEx, CQVArqDyn) of its thread, through the seam of
//     CQVDiarioEscritas.h, it keeps the file's length at its first touch and the bytes the write
//     will cover below that length (once per file and range);
//   - it keeps the module's notes of each posting to another module that a kill would have to
//     take back or carry on;
//   - the operation empties it when it has done all it does: that emptying is the moment it takes
//     effect. One that fails after its first change (any error, its own, a file's, another
//     module's, a full disk) stops writing through the journal (Interrompe) and has its module
//     resolve what the journal holds as it resolves what a kill leaves, then empties it: a failure
//     answered to the caller has changed nothing. When the journal itself fails, the operation
//     stops: an entry that cannot be appended stops the change it guards (the layer cuts a failed
//     append back, so the file holds whole entries), and the operation fails and is put back; a
//     journal that cannot be emptied has the operation put back too, and answers that error. A
//     resolution that cannot end leaves the entries for the next operation or session.
// Each entry carries its length and checksum, and is written before the change it guards, the
// entries that guard one change (a file's first length and its image) in one write: a kill in the
// middle of that write leaves whole entries and a cut last one, whose change never happened, and
// which the reader drops.
//
// What the journal guards against is the death of the process: its entries are written to the
// system, not synced, as the record files are not; a fall of the machine is not covered.
//
// Resolving a journal left behind puts the record files back as they were (Restaura); the module
// then takes back or carries on its postings, and what it changes while doing so is journaled as a
// new generation appended to the same file, so that a kill of the resolution is resolved the same
// way.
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

// A journal as read back.
struct CQVDiarioLido {
  struct Entrada {
    uint8_t tipo;                // the journal's own kinds below, or a note's
    std::vector<uint8_t> dados;  // the entry's payload after its kind
  };
  std::vector<Entrada> entradas;  // the whole entries, in order
};

class CQVDiarioOperacao : public CQVDiarioEscritas {
 public:
  // The journal's own entries; a note's kind is any other byte.
  static constexpr uint8_t kInicio = 'C';   // a generation: the operation (1 byte), its parameter (4)
  static constexpr uint8_t kTamanho = 'T';  // a file's length (8) at its first touch, its name
  static constexpr uint8_t kImagem = 'I';   // offset (8), size (4) and bytes of a file before a write, its name

  // The journal of that name: S_FALSE when there is none, S_OK with its whole entries;
  // HRESULT_FROM_WIN32(ERROR_FILE_INVALID) when it cannot be taken for one (a first entry that is
  // whole but no beginning, a payload that its kind cannot hold).
  static HRESULT Le(const CString& arquivo, CQVDiarioLido& lido);
  // Puts every file that the entries name back as the first generation found it: the images in
  // reverse order, then each file's first length; a file that was empty (one the operation
  // created) is removed. Missing files stay missing. The Win32 error of
  // a file that cannot be put back.
  static HRESULT Restaura(const CQVDiarioLido& lido);

  CQVDiarioOperacao() = default;
  ~CQVDiarioOperacao();
  CQVDiarioOperacao(const CQVDiarioOperacao&) = delete;
  CQVDiarioOperacao& operator=(const CQVDiarioOperacao&) = delete;

  // Opens the journal of that name (creating it empty when missing; an operation that ends
  // leaves it empty rather than removed, so that the next one finds it without looking for a case
  // variant of its name) and gives in `deixado` what a killed operation left in it. A cut last
  // entry is cut off. ERROR_FILE_INVALID as Le.
  HRESULT Abre(const CString& arquivo, CQVDiarioLido& deixado);
  // Appends a generation for an operation and becomes the calling thread's journal.
  HRESULT Inicia(uint8_t cOperacao, uint32_t ulParametro);
  // Stops being the thread's journal and empties the file: the operation has ended.
  HRESULT Esvazia();
  // Stops being the thread's journal and gives what the file holds, for the resolution of an
  // operation that failed. ERROR_FILE_INVALID as Le.
  HRESULT Interrompe(CQVDiarioLido& lido);

  // The postings, before (or for a posting's answer, right after) the call that makes them.
  HRESULT Nota(uint8_t tipo, const void* dados, uint32_t tamanho);

  int AntesDeGravar(CFile& arquivo, uint64_t deslocamento, uint32_t tamanho) override;
  int AntesDeCriar(const char* nome) override;

  // The journal that the calling thread's operation writes, nullptr when none.
  static CQVDiarioOperacao* Atual();

 private:
  HRESULT Escreve(uint8_t tipo, const std::vector<uint8_t>& dados);
  // Appends whole entries in one write.
  HRESULT Acrescenta(const std::vector<uint8_t>& entradas);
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

// For the journal of the calling thread's operation, if one runs: a note (CQVDiarioOperacao::Nota);
// S_OK when none runs.
HRESULT QVNotaDiario(uint8_t tipo, const void* dados, uint32_t tamanho);
