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
//     will cover below that length (once per file and range); before it makes a file, it notes
//     that it will, and the file's first write (its header or signature) then finds it empty;
//   - it keeps the module's notes of each posting to another module that a kill would have to
//     take back or carry on;
//   - the operation empties it when it has done all it does: that emptying is the moment it takes
//     effect. One that fails after its first change (any error, its own, a file's, another
//     module's, a full disk) stops writing through the journal (Interrompe) and has its module
//     resolve what the journal holds as it resolves what a kill leaves, then empties it: a failure
//     answered to the caller has changed nothing. When the journal itself fails, the operation
//     stops: an entry that cannot be appended stops the change it guards, and the operation fails
//     and is put back. A failed append is cut back to the last whole entry before anything else
//     is written, and while that cut fails nothing is appended (not even the resolution's own
//     generation): the file holds whole entries and at most a prefix of that one append, which
//     reads as a kill's cut, never bytes of it that a later append half covers. A journal that cannot
//     be emptied has the operation put back too, and answers that error. A resolution that
//     cannot end leaves the entries for the next operation or session. An
//     operation that its module carries on rather than puts back must still end whole when its
//     own rules refuse the carrying on, since they would refuse it at every retry and stop every
//     later operation: the order server puts such a removal back whole, and posts again, under
//     new keys that its records then name, what it took back from stock.
// The next taker of the module lock after a kill (the next operation, or a session, which resolves
// what the journal holds first) may find the journal, and the files that the dead holder held
// against other writers, still held by nobody alive: the system closes a killed process's
// descriptors one after the other, the lock file's maybe long before the others. Its opens and
// deletes of the files of the lock's directory wait for them on the process clock, within the
// lock's 50 s (QVEsperaArquivoDaMarca, foundation/CQVArqMarca.h), and it goes on as usual: a
// sharing violation that only a dying holder caused is never answered. The takers of a guarded
// file's lock (below) wait for it the same way.
//
// Each entry carries its length and checksum, and is written before the change it guards, the
// entries that guard one change (a file's first length and its image) in one write: a kill in the
// middle of that write leaves whole entries and a cut last one, whose change never happened, and
// which the reader drops. A kill cuts nothing else, and a failed append is cut back (above), so the
// reader takes for that cut entry only a strict prefix of a well-formed one, the file's last bytes
// after the last whole entry: its mark as far as it goes, a size that is not 0 and runs past the
// file's end, no whole entry inside it, and, when three bytes or fewer are missing, some bytes that
// complete its checksum. Whatever else follows the whole entries is damage, which no reader takes
// for a shorter journal: an entry whole in length that fails its checksum, a wrong mark, any bytes
// after such an entry, a last entry whose checksum holds at a shorter length than its size says (a
// changed byte that lengthened it), a cut entry with a whole entry inside it (a byte lost from or
// added to a size, which then runs past the end over the whole entries after it), one to three
// bytes lost from the last entry's checksum or payload (but for a chance of 1 in 2^24, 2^16 or 2^8
// that some bytes complete it).
// What a kill may leave cannot be told from damage there, and is read as that kill's cut: a journal
// cut exactly at an entry's end (one that lost its last entries), or a last entry that lost more
// than three bytes, or a byte of its size, or got one more there. A kill inside an entry whose
// payload held a whole entry of its own would read as damage: no record file or note of the
// module holds the journal's bytes.
//
// What the journal guards against is the death of the process: its entries are written to the
// system, not synced, as the record files are not; a fall of the machine is not covered.
//
// Resolving a journal left behind puts the record files back as they were (Restaura); the module
// then takes back or carries on its postings, and what it changes while doing so is journaled as a
// new generation appended to the same file, so that a kill of the resolution is resolved the same
// way.
//
// What a rollback may touch. Byte images and first lengths are right only for a file that every
// writer changes under the module lock: while the operation holds it nobody else changes the
// file, and the resolution after a kill runs under it before anybody else can. A file that another
// lock guards (the module names them: CQVGuardaArquivo) is journaled write by write, with the bytes
// before and the bytes written (kRegistro), and its lock is kept from the operation's first change
// of it to the operation's end (CQVMarcasRetidas), taken after the module lock as every holder of
// both takes them:
//   - while the operation runs, no other program reads to write back, or writes, what it wrote
//     there: the module's writers of such a file, and its readers that write back what they read,
//     take the file's lock first, read and write under it, and so wait for the end of an operation
//     that wrote there, and only of one that did (another operation in flight, which has not
//     written there, waits for their lock if it comes to write there);
//   - after a kill the locks are free but the journal holds the entries: those writers and readers,
//     holding the file's lock, find an entry that names one of its files, and have the journal
//     resolved under the module lock, taken after letting the file's go, before they take the
//     file's lock again and go on (the order server: PPMarcaAposDiarioOP in
//     server/PPDiarioOperacao.h), so nobody builds on a dead operation's values;
//   - so the bytes that a write covered are put back exactly as the operation found them, with no
//     comparison of values (a value that another program wrote, equal or not, is never undone),
//     what it appended is cut off (zeroed where a later write of its own appended more), and a
//     guarded file that the operation created is removed when nothing is left in it and no other
//     program listed it meanwhile (below).
// The directory's control file (QVCTLARQ.DAT) is guarded by its own opening, which denies other
// writers only for the moment of a change, and others append to it while the operation runs: it
// is put back unit by unit (a field that the module names, or the rest of a record), a unit only
// while it still holds what the operation wrote, and a record that the operation appended is cut
// off when it is the file's last, else zeroed in place, so that records appended after it are
// never cut away. Its records name files, and the operation's name files that only it created:
// another program's write never leaves one of them as the operation wrote it. A data file that the
// operation created leaves it by its own entry.
// The order server's files, by the lock that guards them (its table: GuardaArquivo in
// server/op/CPPServidorOPDiario.cpp):
//   - the order lock (29): every period file of orders, reports, requirements and their lists and
//     texts, which only the order operations write: byte images;
//   - the resources' lock (6), "PPRECURS.DAT": a report's reading of a resource's counter
//     (vContadorAtual);
//   - the order types' lock (3), "PPTOPCAB.DAT": the type's last order number (lUltimaOP) and its
//     flag that it numbered one;
//   - the targets' lock (14), "PPMP<MMAA>.DAT": the quantities scheduled, produced and cancelled;
//     the calculation takes the order lock before the targets', and resolves what a kill left
//     before it sums the orders;
//   - the directory's control file, "QVCTLARQ.DAT", under its own opening.
// The other modules' files are their servers'; the operation's postings to them are the module's
// notes, taken back or carried on by the module.
//
// What a put-back may remove: only a file that the operation made and that nobody else made or
// listed since; every other file keeps its name, cut back to its first length or put back write
// by write. A note that the operation will make a file does not show that it did: a kill between
// the note and the creation lets another program make the file (a reader's file set makes the
// missing files of the month that it reads, and lists them in the control file) before the
// resolution runs. So the note (kCriacao) takes away only an empty file, which holds nothing of
// anybody's (the operation's, made and killed before its first write); the file's first write,
// which finds it empty, shows that the operation made it, and takes it away. Either keeps a file
// that its directory's control file still lists once the operation's own listings are put back
// (the module guards the control file, whose writes are put back newest first, and the operation
// lists a file after making it and before writing a record there): another program listed it, a
// creator that found it missing, waited for the control file while the operation held it, and
// listed it after the kill. It stays, with the header that it holds, or every later open of it
// would find it listed and absent (16055). The control file is read under its own opening, which
// denies the creators, who make and list a file under that denial: none is half way then. A
// guarded file that the operation created (its lock kept from before the creation) goes only when
// nothing is left in it, its writes put back one by one, and, as any other, only when nobody else
// listed it: one listed stays, empty, as a creation that the next open for writing completes. The
// texts, which no control file lists, are made by the others with their signature alone: the note
// leaves such a file, and the operation's first write finds its length.
// The other modules' files (the inventory's, under its own journal) are not the journal's.
//
// Putting back runs newest write first, so that what the operation wrote twice ends as it found
// it, and a control-file unit that another program changed between two of its writes ends as that
// program left it. Run twice, it does what it does once.
//
// What a reader sees: the readers of the record files take no lock, and a put-back changes the
// files one after the other, so a read that follows a pointer into another file may find the
// record past the end while a put-back runs, or after one was killed half way and before the next
// resolution. The order server's reads then read again for as long as a put-back explains it
// (PPLeituraOP, server/PPDiarioOperacao.h), and answer past the end only for a record really
// missing.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CQVArqMarca.h"
#include "foundation/CQVDiarioEscritas.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"
#include "platform/win32/base.h"

// A file that a lock other than the module's guards, as the module describes it.
struct CQVGuardaArquivo {
  static constexpr int kPropria = -1;  // the file's own opening, which denies other writers
  int numeroMarca;                     // the lock (CQVArqMarca) of the file's directory, or kPropria
  uint32_t tamanhoRegistro;            // records start at multiples of it
  // Within a record, the ranges (offset, size) put back each on its own; the rest of a record is
  // one more.
  std::vector<std::pair<uint32_t, uint32_t>> campos;
};
// The module's table: the guard of the file of that path, nullptr when the module lock guards it.
using CQVGuardas = const CQVGuardaArquivo* (*)(const char* caminho);

// A journal as read back.
struct CQVDiarioLido {
  struct Entrada {
    uint8_t tipo;                // the journal's own kinds below, or a note's
    std::vector<uint8_t> dados;  // the entry's payload after its kind
  };
  std::vector<Entrada> entradas;  // the whole entries, in order
};

// No call that answers an HRESULT throws: memory that runs out, in the journal's own steps or in
// the system's open or read of a file, answers E_OUTOFMEMORY, which tells nothing of the journal
// (never ERROR_FILE_INVALID); any other failure of a file answers its Win32 error.
class CQVDiarioOperacao : public CQVDiarioEscritas {
 public:
  // The journal's own entries; a note's kind is any other byte.
  static constexpr uint8_t kInicio = 'C';   // a generation: the operation (1 byte), its parameter (4)
  static constexpr uint8_t kTamanho = 'T';  // a file's length (8) at its first touch, its name
  static constexpr uint8_t kImagem = 'I';   // offset (8), size (4) and bytes of a file before a write, its name
  // A write of a guarded file: offset (8), size (4), how many of its bytes were there (4), those
  // bytes before and all the bytes written, its name.
  static constexpr uint8_t kRegistro = 'R';
  // A file of the module lock about to be made: its name. Its first write, which finds it empty,
  // then keeps its length (0) as any first touch does.
  static constexpr uint8_t kCriacao = 'N';
  // Whether an entry of that kind is one of the journal's own above, not a note.
  static bool Propria(uint8_t tipo) {
    return tipo == kInicio || tipo == kTamanho || tipo == kImagem || tipo == kRegistro || tipo == kCriacao;
  }

  // The journal of that name: S_FALSE when there is none, S_OK with its whole entries;
  // HRESULT_FROM_WIN32(ERROR_FILE_INVALID) when it cannot be taken for one (damage, as the contract
  // above says; a first entry that is whole but no beginning, a payload that its kind cannot hold).
  // Read beside the appends of a live holder of the module lock it may meet a generation that the
  // holder's emptying and next appends mixed with the last: only a read under that lock tells
  // damage for sure.
  static HRESULT Le(const CString& arquivo, CQVDiarioLido& lido);
  // The path of the file that an entry of the journal's own kinds names as the operation wrote it
  // (T, I, R); empty for a beginning or a note.
  static std::string ArquivoDaEntrada(const CQVDiarioLido::Entrada& entrada);
  // Puts every file that the entries name back as the first generation found it: the images in
  // reverse order, then each file's first length; a file that was empty (one the operation
  // created) is removed, unless another program made or listed it meanwhile (the contract above). A file of `guardas` is put back write by write under its lock (the
  // thread's kept one, when it runs the operation), as the contract above says. Missing files stay missing. A file that a live program
  // holds is tried again every 10 ms for 1 s (after any wait for a dying holder of the thread's lock).
  // The Win32 error of a file that cannot be put back, or the engine's error (as an HRESULT) of a
  // lock that cannot be taken or of a file held still after that second (16110).
  static HRESULT Restaura(const CQVDiarioLido& lido, CQVGuardas guardas = nullptr);

  CQVDiarioOperacao() = default;
  ~CQVDiarioOperacao();
  CQVDiarioOperacao(const CQVDiarioOperacao&) = delete;
  CQVDiarioOperacao& operator=(const CQVDiarioOperacao&) = delete;

  // Opens the journal of that name (creating it empty when missing; an operation that ends
  // leaves it empty rather than removed, so that the next one finds it without looking for a case
  // variant of its name) and gives in `deixado` what a killed operation left in it. A cut last
  // entry is cut off; a damaged journal is left as it is. ERROR_FILE_INVALID as Le.
  HRESULT Abre(const CString& arquivo, CQVDiarioLido& deixado);
  // Appends a generation for an operation and becomes the calling thread's journal; the files of
  // `guardas` are journaled write by write.
  HRESULT Inicia(uint8_t cOperacao, uint32_t ulParametro, CQVGuardas guardas = nullptr);
  // Stops being the thread's journal and empties the file: the operation has ended.
  HRESULT Esvazia();
  // Stops being the thread's journal and gives what the file holds, for the resolution of an
  // operation that failed. ERROR_FILE_INVALID as Le.
  HRESULT Interrompe(CQVDiarioLido& lido);

  // The postings, before (or for a posting's answer, right after) the call that makes them.
  HRESULT Nota(uint8_t tipo, const void* dados, uint32_t tamanho);

  int AntesDeGravar(CFile& arquivo, uint64_t deslocamento, uint32_t tamanho, const void* dados) override;
  int AntesDeCriar(const char* nome) override;

  // The journal that the calling thread's operation writes, nullptr when none.
  static CQVDiarioOperacao* Atual();

 private:
  HRESULT Escreve(uint8_t tipo, const std::vector<uint8_t>& dados);
  // Appends whole entries in one write, after the file is cut back to m_fim.
  HRESULT Acrescenta(const std::vector<uint8_t>& entradas);
  // Cuts off what a failed append may have left past m_fim: the next append would cover only its
  // start, and a tail that no kill leaves reads as damage. Until a cut holds, nothing is appended;
  // the file then holds whole entries and a prefix of one append, which reads as a kill's cut.
  HRESULT CortaSobra();
  void Desativa();
  const CQVGuardaArquivo* Guarda(const std::string& nome) const;
  // A guarded file's lock is kept from its first change on: no other program sees or builds on
  // what the operation wrote there before it ends.
  void Retem(const std::string& nome, const CQVGuardaArquivo& guarda);

  CFile m_arquivo;
  uint64_t m_fim = 0;
  bool m_bSobra = false;  // an append failed: bytes of it may lie past m_fim
  CQVDiarioEscritas* m_anterior = nullptr;
  bool m_bAtivo = false;
  // Per file touched: its length at the first touch, the ranges imaged already and its guard.
  struct Arquivo {
    uint64_t tamanhoInicial = 0;
    std::set<std::pair<uint64_t, uint32_t>> imagens;
    const CQVGuardaArquivo* guarda = nullptr;
  };
  CQVGuardas m_guardas = nullptr;
  std::map<std::string, Arquivo> m_arquivos;
  // The locks of the guarded files written, kept until the journal is emptied.
  CQVMarcasRetidas m_marcas;
};

// For the journal of the calling thread's operation, if one runs: a note (CQVDiarioOperacao::Nota);
// S_OK when none runs.
HRESULT QVNotaDiario(uint8_t tipo, const void* dados, uint32_t tamanho);
