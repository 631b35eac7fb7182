// The import entry points of Tessil: how host programs of the family import text files into the
// module. A host keeps a CPP_Importacao handle (the session) between calls and, per import, passes a
// PP_IMPORTACAO_Parametros block naming the file, the layout, the mode and the kind:
//
//   CPP_Importacao* h = nullptr;
//   PP_IMPORTACAO_Inicializa (&h, "EMPRESA", usuario, sessao);
//   PP_IMPORTACAO_FazImportacao (&h, &parametros);   // any number of times
//   PP_IMPORTACAO_Finaliza (&h);                     // h is null again
//
// Each FazImportacao builds one importer of the kind asked for, initialises it with the handle's
// session, shows the import dialog when asked to, runs the import and destroys the importer before
// it returns, whatever the outcome. The kinds are the one table of CPP_Importacao.cpp.
//
// The block's names are read within their 260 bytes: a name that fills its field without a
// terminator makes the call answer 0 with nothing done. A null handle pointer is never written
// through. The whole call, the modal dialog included, runs on the caller's thread; the host must
// have initialised COM. One thread at a time per handle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "access/CPPInicializa.h"
#include "platform/win32/base.h"

#pragma pack(push, 1)
struct PP_IMPORTACAO_Parametros {
  char szArquivo[260];  // path of the text file; written back after a confirmed dialog
  char szFormato[260];  // name of the layout; written back after a confirmed dialog
  // 0: dialog, then import; 1: dialog only (the file need not exist); 2: import without dialog when
  // both names are given (the log is never opened). Another value: the dialog only when a name is
  // empty, no import.
  BYTE cModo;
  BYTE cTipo;  // 1: technical sheets; 2: production reports; 3: resources
};
#pragma pack(pop)
static_assert(sizeof(PP_IMPORTACAO_Parametros) == 522);
static_assert(offsetof(PP_IMPORTACAO_Parametros, szFormato) == 260);
static_assert(offsetof(PP_IMPORTACAO_Parametros, cModo) == 520);
static_assert(offsetof(PP_IMPORTACAO_Parametros, cTipo) == 521);

class CPP_Importacao : public CPPInicializa {
 public:
  CPP_Importacao() = default;
  ~CPP_Importacao() override;
  CPP_Importacao(const CPP_Importacao&) = delete;
  CPP_Importacao& operator=(const CPP_Importacao&) = delete;

  // One import of the block's kind (see the top). 0 for an unknown kind, a name without terminator
  // or an import that logged errors; 1 for an import without errors or a confirmed dialog-only call;
  // the dialog's own answer (2 for cancel) when it was not confirmed.
  int FazImportacao(PP_IMPORTACAO_Parametros& parametros);
};

// Creates the handle when *handle is null, then (re)initialises it with the session; a previous
// session of the handle ends first. A null company is an empty one. 1; 0 for a null handle pointer,
// with nothing done, and when memory ran out (a handle made by the call is then not kept).
extern "C" __attribute__((visibility("default"))) int PP_IMPORTACAO_Inicializa(CPP_Importacao** handle,
                                                                            const char* empresa, WORD usuario,
                                                                            int32_t sessao);
// CPP_Importacao::FazImportacao; 0 when the handle pointer, the handle or the block is null, and when
// the import ran out of memory. No exception leaves an entry point.
extern "C" __attribute__((visibility("default"))) int PP_IMPORTACAO_FazImportacao(CPP_Importacao** handle,
                                                                               PP_IMPORTACAO_Parametros* parametros);
// Ends the session, destroys the handle and nulls *handle; 1, also for a null handle or pointer; 0
// when the session's end ran out of memory (the handle is destroyed all the same).
extern "C" __attribute__((visibility("default"))) int PP_IMPORTACAO_Finaliza(CPP_Importacao** handle);

// The entry points' types, for hosts that take them with GetProcAddress.
using PP_IMPORTACAO_InicializaFn = int (*)(CPP_Importacao**, const char*, WORD, int32_t);
using PP_IMPORTACAO_FazImportacaoFn = int (*)(CPP_Importacao**, PP_IMPORTACAO_Parametros*);
using PP_IMPORTACAO_FinalizaFn = int (*)(CPP_Importacao**);
