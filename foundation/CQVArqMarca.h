// The module lock serialises the writers of an entity across processes: a writer takes the lock
// number of its entity (0-255) before its first change and holds it until its last. The lock is
// an open handle of "<dir>XXMARCA<n>.DAT" created with no sharing, so the system drops it when the
// holder closes it or dies (also by SIGKILL); a file left on disk is no lock. A second taker
// retries for 50 seconds of the process clock (GetTickCount, which tests replace) and then gets the
// number of the holder table (QVMensagemMarca). Two objects of two threads of one process exclude
// each other like two processes; a thread that holds the lock and asks for it again through another
// object gets the holder's number at once, as it would after the 50 s, for its own hold would never
// end while it waits. Readers take it only to read what a save may write back (the handlers of
// resources, order types and maintenance plans), for the moment of the read.
//
// CQVArqMarca is the handlers' stack object: Marca in the constructor or later, Desmarca in the
// destructor. One object holds at most one lock and serves one thread at a time; the thread that
// took the lock lets it go. CQVArqEx::Marca offers the same lock, and the older scheme of a 2-byte
// mark file, on a record-file object.
//
// An operation that must stay invisible to the other writers of a file it changes under another
// lock keeps that lock to its end (CQVMarcasRetidas): a CQVArqMarca of the operation's thread that
// lets go of a kept lock hands it over instead, and one that takes it later gets it at once.
//
// The lock file holds its holder's record (LockHolders, platform/win32/file.h): the taker's process
// as nobody else can be (identifier, start, pid namespace, boot), and after it every former holder
// that the taker found still ending. A holder that lets go cleanly empties the record, or leaves in
// it only those that are still ending; a forked child that lets go of its copy of the handle leaves
// the record to its parent, who holds the lock still. So a record that the next taker finds names a
// holder that died holding the lock, or ones that a taker before found dying.
//
// A holder that dies lets go of its files one after the other: the system closes a killed
// process's descriptors in turn, the lock file's maybe long before the journal's or a data file's
// that it held against other writers, and drops the locks of each only as the thread that closed it
// runs its last work. So the next taker may find such a file still held. The take notes the holders
// that its record names and that are ending or gone (CQVMortosDaMarca), and QVEsperaArquivoDaMarca
// has the opens and deletes of the lock's directory wait while such a holder ends and may still hold
// the file met (its descriptor listed, or a thread of it exiting and not yet a zombie), bounded by
// the take's 50 s, and for 1 s (kEsperaAposFim) once one is found gone, whatever the file; an ending
// holder first found neither listing the file nor exiting gets it one more try at once, and no wait.
// A file that a live program holds, or the waiting process itself, is not waited for: the opener's
// own retries and error apply.
// A record that names a live program (a release that failed to empty it), a process of another
// boot or pid namespace, or a process of another machine sharing the directory cannot name a dying
// holder here: such a lock's files get only the opener's retries.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"
#include "platform/win32/base.h"
#include "platform/win32/file.h"

// The holders that a take of a lock found named in its record, and that died holding it or are a
// former holder still ending: while the take lasts, its opens (and deletes) of a file of the lock's
// directory that meet a sharing violation try again while such a holder ends and may still hold that
// file (ProcessHoldsFile, platform/win32/processes.h: a descriptor of it listed in /proc, or a thread
// of the holder that has begun to exit and is not yet a zombie, whose releases of what it closed may
// be pending; a holder none of whose running threads can be listed here may hold it), never past the
// take's 50 s; and for a moment once one is found gone (kEsperaAposFim), for a file of the dead may
// outlive its reaping by a copy of its descriptor elsewhere. An ending holder whose exiting threads
// are all zombies or gone, and that lists none of the file, has let go of it: the file is tried once
// more at once, since the holder may have let go of it after the open failed, and a file still held
// then is another program's and adds no wait, also when the holder stays ending for good (its first
// thread ended while others live on). A holder that a record names but that runs on (a record that a
// release failed to empty) or that cannot be checked here (another boot or pid namespace, another
// machine, an older record of 4 bytes) is not waited for. Fixed room, one place for each process a
// record names: noting and asking allocate nothing.
class CQVMortosDaMarca {
 public:
  static constexpr DWORD kEsperaAposFim = 1000;  // ms

  // From the record that the take found.
  void Nota(const LockHolders& registro);
  // The record that the taker writes: `tomador`, then every noted holder that is still ending, newest
  // first, so that a later taker still knows of them after this one has let go; past the record's
  // room (LockHolders::kMost) the oldest are left out, which this take still waits for but a later
  // one no longer knows of.
  LockHolders Registro(const ProcessIdentity& tomador) const;
  // The next try of a file that an open or delete met held against the take.
  enum class Tentativa { kNenhuma, kJa, kAposPausa };
  // For the file held against the take (`arquivo`, as the open or delete found it; unknown when 0,
  // and then any ending holder's): kAposPausa while a noted holder ends and may hold it and
  // `inicio`, the tick count from which the take's 50 s ran, is within them, or for kEsperaAposFim
  // after one is found gone; kJa, one try at once, when a look first finds an ending holder without
  // it, for it may have let go of it since the open failed; else kNenhuma. Holders past their time
  // are forgotten.
  Tentativa Espera(DWORD inicio, const FileHeldAgainst& arquivo);
  void Esquece() { m_quantidade = 0; }

 private:
  struct Morto {
    ProcessIdentity processo;
    bool bTerminou;  // found gone, at tick sumiuEm
    DWORD sumiuEm;
    FileHeldAgainst semArquivo;  // the file that the last look found it without, given its one try
  };
  bool Acompanha(Morto& morto, DWORD agora, DWORD inicio);
  static Tentativa Segura(Morto& morto, const FileHeldAgainst& arquivo);

  Morto m_mortos[LockHolders::kMost];
  int m_quantidade = 0;
};

class CQVArqMarca {
 public:
  static constexpr DWORD kEsperaMarca = 50000;  // ms

  CQVArqMarca() = default;
  // Takes the lock at once; the result of Marca goes to *resultado.
  CQVArqMarca(int* resultado, const char* diretorio, int numeroMarca);
  virtual ~CQVArqMarca();
  CQVArqMarca(const CQVArqMarca&) = delete;
  CQVArqMarca& operator=(const CQVArqMarca&) = delete;

  // 0 when held. 17396 when this object holds a lock already; 16080 when the lock file stays denied
  // for 50 s; the holder table's number when another holder keeps it for 50 s, or at once when
  // another object of the calling thread holds it; 0x80070000 | error for an unexpected system error.
  int Marca(const char* diretorio, int numeroMarca);
  // The same with the 50 s counted from the tick count `inicio`: the takes of one call share one wait.
  int Marca(const char* diretorio, int numeroMarca, DWORD inicio);
  // Neither allocates nor throws: the destructor lets the lock go, also for want of memory.
  int Desmarca() noexcept;
  bool EstaMarcado() const { return m_hMarca != nullptr; }

 private:
  friend bool QVEsperaArquivoDaMarca(const char* arquivo);
  // The thread's held locks, for QVEsperaArquivoDaMarca and for a take of a lock that the thread
  // holds: linked while this object holds one.
  void Liga();
  void Desliga() noexcept;
  // The object of the calling thread that holds the lock file `nome`, if any.
  static const CQVArqMarca* DaThread(const CString& nome) noexcept;

  CString m_strNome;
  HANDLE m_hMarca = nullptr;
  bool m_bEmprestada = false;  // the thread's kept lock, lent for this object's span
  DWORD m_inicio = 0;          // the tick count from which the take's 50 s ran
  CQVMortosDaMarca m_mortos;   // what the take found in the lock's record
  CQVArqMarca* m_pAnterior = nullptr;
  CQVArqMarca* m_pProxima = nullptr;
};

// For a file of the directory of a lock that the calling thread holds (a CQVArqMarca of its own or
// lent), which an open or a delete has just met held against it (ERROR_SHARING_VIOLATION, the file
// that the file layer noted for the thread): while a holder that died holding a lock that this
// process took after it, or a former holder that such a take found ending, is still ending and may
// hold that file (CQVMortosDaMarca::Espera), pauses a moment and answers true, within the 50 s of
// that lock's take, so that the caller tries again; likewise for kEsperaAposFim (1 s) after such a
// holder is found gone, whatever file; and true at once, for one more try, when such a holder is
// first found without the file. False when the thread holds no lock of that directory, no such
// holder is left that may hold the file, or the time has run out, and the violation stands.
// Under the lock such a file may be a dead holder's, let go once the system has closed the rest of
// its descriptors and run its exiting threads' last work; else it is held by
// a live program (the creator of a missing file, the control file's creators, the checks) or by the
// calling process itself, which the caller's own retries and error are for. Allocates nothing.
bool QVEsperaArquivoDaMarca(const char* arquivo);

// CFile::Open that waits, as above, for a file that a dead holder of its lock still holds.
BOOL QVAbreArquivoDaMarca(CFile& arquivo, const char* nome, UINT flags, CFileException* erro);

// The locks that the calling thread's operation keeps from its first change of a file they guard
// to its end. One is the thread's from its construction (when the thread has none) to its
// destruction or Libera, which lets every kept lock go; a second one of the same thread is inert.
class CQVMarcasRetidas {
 public:
  CQVMarcasRetidas();
  ~CQVMarcasRetidas();
  CQVMarcasRetidas(const CQVMarcasRetidas&) = delete;
  CQVMarcasRetidas& operator=(const CQVMarcasRetidas&) = delete;

  // Keeps lock `numeroMarca` of `diretorio`, which the thread holds now or takes next, until the end.
  // The room for its handle is made here (it may throw std::bad_alloc), so that the lock's hand-over
  // needs none.
  void Retem(const char* diretorio, int numeroMarca);
  void Libera() noexcept;

  // Whether the calling thread runs an operation that keeps its locks.
  static bool DaThread();

  // For CQVArqMarca: the kept lock of that file name, if any; and whether a lock let go of is kept
  // (then it is this set's). Neither allocates.
  static bool Empresta(const CString& nome, HANDLE* marca) noexcept;
  static bool Recebe(const CString& nome, HANDLE marca) noexcept;

 private:
  // One lock file's names: the file layer takes either separator and any case for one name. Compares
  // in place, so that a name is looked up without a copy.
  struct MesmoArquivo {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
  };

  bool m_bDaThread = false;
  // Each lock to keep, with its handle once the thread let go of it (null before).
  std::map<std::string, HANDLE, MesmoArquivo> m_retidas;
};

// The message that tells who holds lock `numeroMarca` (its low byte); 17396 for numbers without
// one. Lock numbers 25 to 31 have a message in the lock-file scheme only.
int QVMensagemMarca(int numeroMarca, bool bEsquemaNovo);

// "<dir>[\]XXMARCA<n>.DAT", n being the low byte of the lock number.
CString QVNomeArquivoMarca(const char* diretorio, int numeroMarca);

// Whether the lock of `diretorio` is a lock file: "DF\marcanovo.dat" exists in place of the
// directory's last component. Else CQVArqEx::Marca uses the old scheme.
bool QVUsaArquivosMarca(const char* diretorio);

// "<dir>[\]<code>CMARCA.DAT", the mark file of the old scheme; "CN" stands for a system code
// without a mark file of its own.
CString QVNomeArquivoMarcaAntiga(const char* diretorio, const char* sistema);

// Lets go of a lock file taken by QVTomaArquivoMarca: its record emptied, or left naming only the
// processes of it that are still ending, then closed. A process that the record does not name as its
// holder (a forked child with its copy of its parent's handle) only closes its handle: the lock and
// its record stay the holder's.
void QVSoltaArquivoMarca(HANDLE marca) noexcept;

// Takes the lock file: the loop shared by CQVArqMarca and CQVArqEx::Marca. `inicio` is the tick
// count from which the 50 s run; with bEsperaAcessoNegado an access-denied lock file is retried
// like a held one, else it ends at once with 16080. On success *marca holds the handle, whose
// record now names the calling process, and *mortos (when given) what the record named before.
int QVTomaArquivoMarca(const char* nome, int numeroMarca, DWORD inicio, bool bEsperaAcessoNegado, HANDLE* marca,
                       CQVMortosDaMarca* mortos = nullptr);
