// The consistency-check entry points of Tessil: how host programs of the family run every check of
// the module's data files over one company. A host keeps a handle (the session) between calls:
//
//   void* h = nullptr;
//   PP_QVCHECK_Inicializa (&h, "EMPRESA", usuario, sessao);
//   PP_QVCHECK_Excutar (h, pfnMensagem, pfnProgresso, contexto, reparar);  // any number of times
//   PP_QVCHECK_Finaliza (&h);                                                // h is null again
//
// A run creates the checks one after another in their fixed order (the table of CPP_QVCheck.cpp),
// each in its own object with the handle's session, and destroys each before the next starts, so
// runs keep no state between calls. The lines reach the host through pfnMensagem: level 0 for the
// two header lines of each check and a faulty record's identity line, level 2 for error lines, as
// Windows-1252 text valid during the call only. The checks open the data files directly and take no
// lock files of their own; the only changes a run makes are the zeroing of a non-empty record zero
// when reparar is set and the creation, empty, of a missing data file, besides the put-back of what
// a killed order operation left, which a check has done before it holds its files
// (CPPCheck::ResolveOperacaoDeixada).
//
// No exception leaves an entry point: memory that runs out answers E_OUTOFMEMORY (any other
// exception E_UNEXPECTED). A run ended so keeps the repairs made before it, each whole, and the
// next run goes on as a whole run would.
//
// Everything runs on the caller's thread, which must have initialised COM. One run at a time per
// handle.
#pragma once

#include <cstdint>

#include "access/CPPInicializa.h"
#include "checks/CPPCheck.h"
#include "platform/win32/base.h"

// The session of a host; adds nothing to CPPInicializa but the run.
class CPP_QVCheck : public CPPInicializa {
 public:
  CPP_QVCheck() = default;
  ~CPP_QVCheck() override = default;
  CPP_QVCheck(const CPP_QVCheck&) = delete;
  CPP_QVCheck& operator=(const CPP_QVCheck&) = delete;

  // The checks in their order. A check's negative result ends the run with it (E_POINTER without
  // a message callback, before anything is opened), a check's stop flag with E_FAIL; otherwise the
  // last check's result (0).
  int32_t Executar(PPQVCheckMensagem pfnMensagem, PPQVCheckProgresso pfnProgresso, void* contexto,
                   BYTE reparar);
};

// Creates the handle when *handle is null, then (re)initialises it with the session: the handle's
// value never changes while it lives. 0; E_POINTER for a null handle pointer or company, with
// nothing done; E_OUTOFMEMORY with *handle as it was, a handle that was there left without a
// session.
extern "C" __attribute__((visibility("default"))) int32_t PP_QVCHECK_Inicializa(void** handle, const char* empresa,
                                                                               WORD usuario, int32_t sessao);
// CPP_QVCheck::Executar; 0 at once for a null handle.
extern "C" __attribute__((visibility("default"))) int32_t PP_QVCHECK_Excutar(void* handle,
                                                                            PPQVCheckMensagem pfnMensagem,
                                                                            PPQVCheckProgresso pfnProgresso,
                                                                            void* contexto, BYTE reparar);
// Ends the session, destroys the handle and nulls *handle; 0, also for a null *handle, or
// E_OUTOFMEMORY with the handle destroyed all the same. E_POINTER for a null handle pointer.
extern "C" __attribute__((visibility("default"))) int32_t PP_QVCHECK_Finaliza(void** handle);

// The entry points' types, for hosts that take them with GetProcAddress.
using PP_QVCHECK_InicializaFn = int32_t (*)(void**, const char*, WORD, int32_t);
using PP_QVCHECK_ExcutarFn = int32_t (*)(void*, PPQVCheckMensagem, PPQVCheckProgresso, void*, BYTE);
using PP_QVCHECK_FinalizaFn = int32_t (*)(void**);
