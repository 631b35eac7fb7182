// The files of the inventory stand-in (the company's ES directory) and the one way they change.
// A change writes several files at once (a movement, its batch, its volume and its balance) and
// must leave all of it or none of it, also when its process is killed half way; one movement must
// cost a few small writes, not a rewrite of a file that grows with every movement (the frame's
// TabelaFamilia rewrites its whole file per change and does not survive a kill).
//
// So every change goes through a redo journal, ESTOQUE.JNL:
//   1. the change holds ESTOQUE.LCK exclusively from its first read to its end;
//   2. it reads what it needs and gathers its writes (file, offset, bytes; or a file's new length);
//   3. it appends them to the journal as one entry with its length and checksum, and syncs the
//      journal: this is the moment the change happens;
//   4. it writes them into their files and marks the journal applied up to its end.
// A process killed before step 3 ends leaves an entry that fails its checksum, which the next
// change cuts off: the change never happened. Killed after it, the entry stays unapplied, and the
// next reader or changer applies it again before anything else (writes at fixed offsets, so
// applying twice is applying once). The first access of each process applies the whole journal
// anew, so that marks that a fall of the machine may have lost cannot matter; when the journal
// passes 1 MB the data files are synced and the journal starts empty, its header written before
// the cut, so that no kill leaves a mark that claims entries the journal no longer holds.
//
// Readers hold ESTOQUE.LCK shared (readers together, never beside a change), so that a read never
// sees half a change; a reader that finds the journal's mark and length apart (an unapplied entry)
// runs once inside a change instead, which puts the journal right first. A wait for the lock
// lasts up to 10 s of the platform clock, then answers ERROR_SHARING_VIOLATION. The hold is an
// open-file-description lock on byte 0 of the file (every process of the store keeps to it; the
// kernel frees it when its holder dies), kept apart between the calls of one process too.
//
// Reads inside a change see the files as they were before it (not its own gathered writes).
// An object is a description of the directory. The process keeps the journal and the data files
// open between calls, each handle used by one call at a time and checked at each use against the
// file that its name leads to (a file deleted or replaced by another process is opened afresh);
// every call still reads what it needs from the files. Their reads and writes take no data-range
// lock of the file layer: the hold on ESTOQUE.LCK keeps them apart. The lock file stays open too, outside the
// file layer and so with no share mode that could keep anybody out, and is locked by each call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/base.h"

class ArmazemEstoque {
 public:
  // A file as a call holds it open.
  struct Aberto {
    HANDLE arquivo = INVALID_HANDLE_VALUE;
    bool escrita = false;  // opened for writing
    bool retivel = false;  // known to be the file of its name: a later call may take it over
    uint64_t dispositivo = 0;
    uint64_t inode = 0;
    uint64_t tamanho = 0;  // its length, when the call has it from the look at its name
    bool tamanhoSabido = false;
  };

  // The reads of a call: files of the directory by name, opened (or taken over from an earlier
  // call) on first use, given back at its end.
  class Leitura {
   public:
    Leitura(const std::string& diretorio, bool escrita);
    ~Leitura();
    Leitura(const Leitura&) = delete;
    Leitura& operator=(const Leitura&) = delete;

    // A missing file is empty.
    HRESULT Tamanho(const std::string& nome, uint64_t& tamanho);
    // The bytes at `posicao`; a range past the end is HRESULT_FROM_WIN32(ERROR_HANDLE_EOF).
    HRESULT LeTrecho(const std::string& nome, uint64_t posicao, uint32_t tamanho, void* destino);
    // The whole file (empty when missing).
    HRESULT LeTudo(const std::string& nome, std::vector<uint8_t>& bytes);

   protected:
    friend class ArmazemEstoque;
    // The file open for this call (one that the process held, or opened now); INVALID_HANDLE_VALUE
    // with GetLastError 2 when missing and not created.
    HANDLE Arquivo(const std::string& nome, bool cria);
    Aberto Abre(const std::string& caminho, bool cria) const;

    const std::string& diretorio_;
    const bool escrita_;
    std::map<std::string, Aberto> abertos_;
  };

  // A change's reads and its gathered writes.
  class Alteracao : public Leitura {
   public:
    using Leitura::Leitura;
    void Escreve(const std::string& nome, uint64_t posicao, const void* dados, uint32_t tamanho);
    // Sets the file's length.
    void DefineTamanho(const std::string& nome, uint64_t tamanho);

   private:
    friend class ArmazemEstoque;
    // The file open for writing (created when missing): its length must be asked afresh.
    HANDLE ParaEscrever(const std::string& nome);
    std::vector<uint8_t> entrada_;  // the journal entry's operations, in order
    bool vazia_ = true;
  };

  explicit ArmazemEstoque(std::string diretorio);

  // `leitura` runs under the shared hold; its result is returned.
  HRESULT Le(const std::function<HRESULT(Leitura&)>& leitura) const;
  // `alteracao` runs under the exclusive hold; when it returns a success its writes happen as one,
  // else nothing does and its failure is returned.
  HRESULT Altera(const std::function<HRESULT(Alteracao&)>& alteracao) const;

  // For tests: the journal's length past which a change starts it anew (1 MB), process-wide, so
  // that a test reaches the restart in a few changes. Returns the limit set before.
  static uint32_t DefineLimiteDiarioParaTestes(uint32_t limite);

 private:
  HRESULT FazLeitura(const std::function<HRESULT(Leitura&)>& leitura) const;
  HRESULT FazAlteracao(const std::function<HRESULT(Alteracao&)>& alteracao) const;

  std::string diretorio_;
};
