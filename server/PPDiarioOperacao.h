// The order server's operation journal (the journal itself: foundation/CQVDiarioOperacao.h):
// "PPOPERACAO.DIA" in the company's data directory, the operations it names and the notes of the
// postings to other modules that a kill would have to take back or carry on.
#pragma once

#include <cstdint>

#include "foundation/CQVDiarioOperacao.h"
#include "model/PPNomesArquivos.h"
#include "server/idl/VarmoRegistrosComuns.h"
#include "platform/mfc/CString.h"

// The journal of the data directory given (with its final separator).
inline CString PPArquivoDiarioOperacao(const CString& diretorio) { return diretorio + kPPArquivoDiarioOperacao; }

enum class PPOperacaoDiario : uint8_t {
  GravaApontamento = 'G',
  RemoveApontamento = 'R',  // parameter: the report's key; carried on to its end
  RemoveRetorno = 'V',      // parameter: the order's key; the return in a note; carried on to its end
  Outra = 'O',              // any other operation under the order lock: its records put back
};

enum class PPNotaOperacao : uint8_t {
  MovimentoAPostar = 'p',    // a movement about to be posted: its month (2) and origin (module 2, date 2, key 4)
  MovimentoPostado = 'P',    // an inventory movement that the operation posted: its key (4)
  MovimentoEstornado = 'E',  // one about to be taken back: its key (4) and its record as read
  Reservas = 'Q',            // the reservations of an order about to change: its key (4), branch (2)
  Retorno = 'v',             // the return that a removal of a return takes back: the order's key, the
                             // report's pointer, the receipt's pointer and the pending invoice's key (4 each)
  Liberacao = 'L',           // a sales-order release about to be made or taken back: the request (64)
                             // and how many equal releases the order held before (4)
  Requisicao = 'r',          // an internal requisition of an order's inputs about to be made: the order's key (4)
  Programada = 'd',          // a difference about to go to a sales-order item's programmed quantity: the
                             // difference (12) and the programmed quantity before it (8)
};

// The files that an order operation writes under a lock other than the order lock, for the
// journal (CQVGuardas; the table is in server/op/CPPServidorOPDiario.cpp).
const CQVGuardaArquivo* PPGuardaArquivoOP(const char* caminho);

// Whether the journal of that data directory holds entries: an operation in flight, or one that a
// kill left (a damaged journal is the order server's to refuse).
bool PPDiarioOPComEntradas(const CString& diretorio);
// Whether the journal at `arquivo` (this one, or a master-data lock's) may hold a change of a file
// that `guardas` (its operations' table) puts under lock `numeroMarca`: an entry names one, or the
// journal cannot be read whole (an operation appending to it, or one emptying it). Asked with that
// lock held: a live operation that wrote such a file keeps the lock to its end, so an entry found
// is a dead one's.
bool PPDiarioNomeiaArquivoDaMarca(const CString& arquivo, int numeroMarca, CQVGuardas guardas);
// For a writer of a file of PPGuardaArquivoOP, and for a reader of one whose record a save may
// write back (the handlers' reads of resources and order types): takes its lock (`numeroMarca` of
// `diretorio`), under which it then reads and writes. Who waits for whom:
//   - an operation keeps that lock from its first change of such a file to its end, so a live one
//     that wrote there holds the caller up until it ends, and one that wrote no file of that lock
//     does not (it waits for the caller's lock instead, if it comes to write there);
//   - with the lock taken, the journal is read: an entry that names a file of that lock is a
//     killed operation's (a live one would hold the lock). The lock is then let go, the order lock
//     taken (every order operation ends first), a session of the order server opened with
//     `sessao` resolves the journal under it, and the lock is taken again after it. A journal that
//     cannot be read as one (damaged) goes to that session as well, and the call answers the
//     session's error (ERROR_FILE_INVALID as an HRESULT): nobody can tell whether a killed
//     operation left half a change in the lock's files;
//   - with `marcaOP`, the order lock is taken first and held too, and what a kill left resolved
//     under it (the targets' calculation, which sums the order files).
// All the takes of one call share one wait of the lock's 50 s. The order lock always goes before
// the other, as the operations take them. The thread of an order operation takes the lock as it
// is. 0 or the engine's or the resolution's error.
HRESULT PPMarcaAposDiarioOP(const _REG_VARMO_INICIALIZAPS& sessao, const CString& diretorio, int numeroMarca,
                            CQVArqMarca& marca, CQVArqMarca* marcaOP = nullptr);

// What a reader sees while a killed or failed operation is put back. The readers of an order's
// files take no lock and write nothing back, and the put-back changes the files one after the
// other, under the order lock, until the journal is emptied: a read that follows a pointer from
// one record into another file (a process's list of reports, an order's processes and items, a
// report's lists) may read the pointer while the operation's records stand and the record after
// the put-back cut it, and find it past the end (16021); so may a read after a put-back killed
// half way, until the next one ends it. Such a read goes through PPLeituraOP: when it answers past
// the end, outside the thread of an operation, it takes the order lock, which a put-back (and an
// operation in flight) holds to its end, and reads again with its files opened afresh:
//   - with the journal empty the company is whole, and the read again runs under the lock, where
//     no put-back can cut what it reads: its answer stands, past the end only for a record really
//     missing;
//   - with entries left by a killed operation or put-back, which the next operation or session
//     puts back, it lets the lock go, pauses and reads again, for as long as a put-back explains
//     the missing record, within the lock's 50 s from its first read; then it answers past the end.
// So it answers the company with the operations' records or without them, never a mix, however
// many put-backs follow one another. Any other answer costs nothing more: no lock, no look at the
// journal.
class PPReleituraOP {
 public:
  explicit PPReleituraOP(const CString& diretorio);
  // Whether the read that answered hr is to be read again (with the lock held or not, as above).
  bool Outra(HRESULT hr);

 private:
  const CString& m_strDiretorio;
  DWORD m_inicio;
  CQVArqMarca m_ordens;
};
template <class Leitura>
HRESULT PPLeituraOP(const CString& diretorio, Leitura&& leitura) {
  HRESULT hr = leitura();
  if (hr == S_OK) return hr;
  PPReleituraOP releitura(diretorio);
  while (releitura.Outra(hr)) hr = leitura();
  return hr;
}

// For the journal of the calling thread's operation, if one runs.
inline HRESULT PPNotaDiario(PPNotaOperacao nota, const void* dados, uint32_t tamanho) {
  return QVNotaDiario(static_cast<uint8_t>(nota), dados, tamanho);
}
