// One month of the order family: the keys that name a record of a month, and the opening of a
// month's period files on a file set that a server method declares on its stack (CPPArquivos.h).
#pragma once

#include <cstdint>

#include "foundation/QVChave.h"
#include "platform/mfc/CString.h"
#include "platform/win32/base.h"
#include "server/CPPArquivosSubclasses.h"
#include "server/op/PPSequenciaOP.h"

// A month a day number can fall in.
inline bool PPMesValidoOP(uint16_t usMesAno) { return usMesAno >= PPPrimeiroMesOP() && usMesAno <= PPUltimoMesOP(); }

// A period key that names a record (its number not 0) of a month a day number can fall in.
inline bool PPChaveValidaOP(uint32_t ulChave) {
  return QVGetNumeroDaChave(ulChave) != 0 && PPMesValidoOP(QVGetMesAnoDaChave(ulChave));
}

// lExigidos of PPAbreMesOP for a month whose missing files the opening may make.
constexpr uint32_t kPPMesCriaOP = 0;

// The files of lBits of the month, open in cModo. A set not yet initialised is initialised on the
// company without user and session, so it starts no caches of its own. Opening makes missing files;
// unless lExigidos is kPPMesCriaOP, a month without every file of lExigidos answers as a read past
// the end (16021) and gets no file: a key of a month without orders names no order.
HRESULT PPAbreMesOP(CPPArquivosOP& arquivos, const CString& empresa, uint16_t usMesAno, uint32_t lBits, char cModo,
                    uint32_t lExigidos);
