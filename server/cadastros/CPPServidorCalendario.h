// The factory calendars: named calendars, each with one month record for every month from 01/2005
// (month 1885) to 12/2026 (month 2148) and one day record for every day of those months, each day
// with its kind (0 worked, 1 not worked, 2 different) and its share of a normal working day in
// hundredths of a percent. The handler of QVPP_Calendario.
//
// Files of the company's data directory: "PPCALEND.DAT" (64-byte calendars; the record number is
// the calendar pointer), "PPCALEMA.DAT" (16-byte months; a calendar's 264 months are one run),
// "PPCALDAT.DAT" (6-byte days, the layout of _REG_PP_DATA_CALENDARIOPS; a month's days are one run).
// Writers hold lock 2 for the whole call; readers take none. A change appends new runs and points
// the calendar or month at them last, so a crash leaves unreferenced runs, never a half calendar;
// replaced runs stay in the file unreferenced.
//
// The first Inicializa of a company creates calendar 1 "Padrão" (fixed national holidays not
// worked, weekends worked). It is made under the lock with the test repeated there, so two first
// sessions make one calendar, and whenever "PPCALEND.DAT" holds no calendar, so a creation cut
// short is made again by the next session (the month and day files, which then hold only what it
// appended, emptied first). The master settings' Inicializa, which makes the company's version
// file, runs before it: calendar files never stand without their version file.
//
// Where it is stricter than its callers need to be: a month outside 1885..2148 or calendar pointer
// 0 is refused by the writers (1587) before anything is written, and gives 0 days in
// BuscaQtdDiasCalendario, since the month run would be another calendar's or the header.
//
// One thread at a time, as every handler.
#pragma once

#include <cstdint>

#include "foundation/QVData.h"
#include "platform/mfc/CString.h"
#include "server/idl/VarmoFichaTecnicaMestre.h"

constexpr uint16_t kPPMesAnoInicialCalendario = 1885;  // 01/2005
constexpr uint16_t kPPMesAnoFinalCalendario = kQVMesAnoMaximo;
constexpr uint32_t kPPErroArquivoCalendario = 1616;    // month or day file missing beside the calendars

class CPPServidorCalendario {
 public:
  CPPServidorCalendario() = default;
  virtual ~CPPServidorCalendario() = default;
  CPPServidorCalendario(const CPPServidorCalendario&) = delete;
  CPPServidorCalendario& operator=(const CPPServidorCalendario&) = delete;

  // chamadaCOM: the data version of the company is checked (the master settings' Inicializa). On
  // failure the handler stays uninitialised.
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS RegPS, uint8_t chamadaCOM);
  HRESULT Finaliza();
  bool EstaInicializado() const { return m_bInicializado; }

  HRESULT BuscaPonteirosCalendario(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS);
  // Each output record is zeroed before its read; the first failure stops, the records before
  // stay filled.
  HRESULT LePonteirosCalendario(int32_t lQtd, uint32_t* plPntrs, _REG_PP_CALENDARIOPS* pRegPS);
  HRESULT Le(uint32_t lPntr, _REG_PP_CALENDARIOPS* pRegPS);
  // The month's day count and first day record; 0 and 0 for a month out of range or pointer 0.
  HRESULT BuscaQtdDiasCalendario(uint32_t lPntrCalendario, uint16_t usMesAno, uint16_t* pusQuantidade,
                                 uint32_t* plPntrData);
  // usQtd consecutive day records from lPntrIn; a failed read is returned (16021 past the end or
  // at record 0).
  HRESULT LeDatasCalendario(uint32_t lPntrIn, uint16_t usQtd, _REG_PP_DATA_CALENDARIOPS* pRegPS);
  // 0 creates a calendar with all its months and days (as the default's); any other pointer
  // renames that calendar and touches nothing else. The name keeps at most 32 characters.
  HRESULT GravaCalendario(uint32_t lPntrIn, _REG_PP_CALENDARIOPS RegPS, uint32_t* plPntrOut);
  // Replaces the days of one month: usQtd must be the month's day count (1587 otherwise); the
  // records are stored exactly as given.
  HRESULT GravaDatasCalendario(uint32_t lPntrCalendario, uint16_t usMesAno, uint16_t usQtd,
                               _REG_PP_DATA_CALENDARIOPS* pRegPS);
  // Sets kind and percentage of the days from usDataInicio to usDataFim (0: the calendar's first
  // or last day) whose weekday's flag is set, and sends one history line 'A' once they stand: a
  // line that the service refuses leaves the days changed and the answer S_OK, as every
  // master-data change's.
  HRESULT GravaAlteracaoMultipla(_REG_PP_ALTERACAO_MULTIPLA_CALENDARIO regAlteracaoMultiplaPS);

 private:
  HRESULT VerificaInicializado() const;
  HRESULT InicializaPassos(const _REG_VARMO_INICIALIZAPS& regPS, uint8_t chamadaCOM);
  HRESULT GaranteCalendarioPadrao();
  // Appends the days and then the months of a new calendar; *pulPrimeiroMes gets the month run's
  // first record. The caller holds the lock.
  HRESULT CriaMeses(uint32_t* pulPrimeiroMes);
  // GravaAlteracaoMultipla's days, from month mesInicio to mesFim, under the lock.
  HRESULT AlteraDias(const _REG_PP_ALTERACAO_MULTIPLA_CALENDARIO& alteracao, uint16_t inicio, uint16_t fim,
                     uint16_t mesInicio, uint16_t mesFim);
  // The record of the calendar's month usMesAno in the month file; 1587 for pointer 0 or a month
  // out of range.
  HRESULT RegistroMes(uint32_t lPntrCalendario, uint16_t usMesAno, uint32_t* pulRegistroMes);

  bool m_bInicializado = false;
  CString m_strEmpresa;
  uint16_t m_usUsuario = 0;
  int32_t m_lSessao = 0;
  CString m_strDiretorio;
  CString m_strArqCalendario;
  CString m_strArqMesAno;
  CString m_strArqData;
};
