// The family's error reporter (Rudda): a component that meets a failure it cannot hand back to a
// user (a server that cannot be created or initialised) reports it here with where it happened.
//
// Stand-in. Each report is one line appended to "errolog.txt" beside the registry file (the
// directory of RegistryFilePath(), where the event log lies too) and written to standard error. A
// line holds the seven values in the order of the call, separated by tabs:
//
//   hresult (8 hexadecimal digits) <TAB> error id <TAB> module <TAB> company <TAB> source
//   <TAB> line <TAB> build date
//
// numbers in decimal, texts in UTF-8 (the callers' are Windows-1252), a tab, line feed or carriage
// return inside a text written as a blank so that a report stays on one line. One report is one
// append, so reports of several threads or processes never mix. A log that cannot be written loses
// the report silently (standard error still gets it): reporting never fails its caller. Not kept
// from the library: its dialog boxes and its mail of the report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/base.h"

// hr: the failure; lIdErro: the caller's identifier of the failing step; lModulo: the number of
// the module whose server failed; empresa: the company (may be null); fonte: the reporting
// component's name; lLinha and data: its source line and build date (__LINE__, __DATE__).
void QVTrataErro2(HRESULT hr, int32_t lIdErro, int32_t lModulo, const char* empresa, const char* fonte,
                  int32_t lLinha, const char* data);

// For tests: the reports logged so far, read back from the log (texts in UTF-8); empty without log.
struct RelatoErroRudda {
  HRESULT hr = S_OK;
  int32_t lIdErro = 0;
  int32_t lModulo = 0;
  std::string empresa;
  std::string fonte;
  int32_t lLinha = 0;
  std::string data;
};
std::vector<RelatoErroRudda> LeRelatosErroRudda();
// The log's path (Linux); tests delete it to start empty.
std::string ArquivoRelatosErroRudda();
