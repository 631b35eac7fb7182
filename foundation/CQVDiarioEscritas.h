// The seam through which an operation's undo journal sees the creations and writes of the record
// files (CQVArqEx, CQVArqDyn) that its thread makes: each of them tells the thread's journal, when
// one is set, what it is about to create or overwrite before it does, so that the journal can keep the bytes
// that a kill half way through the operation would have to put back. The server sets it while it
// holds the lock of an operation (server/PPDiarioOperacao.h) and clears it at the end; the record
// files know nothing of operations.
#pragma once

#include <cstdint>

class CFile;

class CQVDiarioEscritas {
 public:
  // Before the `tamanho` bytes of `dados` are written at `deslocamento` of the file open in
  // `arquivo`: 0, or an engine error that stops the write (a journal that cannot keep the old bytes
  // must not let them go). The file's position afterwards is undefined: the writer positions itself
  // again.
  virtual int AntesDeGravar(CFile& arquivo, uint64_t deslocamento, uint32_t tamanho, const void* dados) = 0;
  // Before a file of that name (as it will be opened) may be created: 0 or an engine error that
  // stops the creation.
  virtual int AntesDeCriar(const char* nome) = 0;

 protected:
  ~CQVDiarioEscritas() = default;
};

// The journal of the calling thread's operation, nullptr when none runs.
CQVDiarioEscritas* QVDiarioEscritas();
void QVDefineDiarioEscritas(CQVDiarioEscritas* diario);

// For a writer: tells the thread's journal, if any, about a creation or a write.
inline int QVAntesDeCriar(const char* nome) {
  CQVDiarioEscritas* diario = QVDiarioEscritas();
  return diario ? diario->AntesDeCriar(nome) : 0;
}
inline int QVAntesDeGravar(CFile& arquivo, uint64_t deslocamento, uint32_t tamanho, const void* dados) {
  CQVDiarioEscritas* diario = QVDiarioEscritas();
  return diario ? diario->AntesDeGravar(arquivo, deslocamento, tamanho, dados) : 0;
}
