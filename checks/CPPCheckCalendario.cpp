#include "checks/CPPCheckCalendario.h"

#include <cstring>

#include "checks/PPCheckArquivos.h"
#include "foundation/QVData.h"
#include "platform/win32/codepage.h"
#include "server/idl/VarmoFichaTecnicaMestre.h"

namespace {
namespace CheckCalendario {

constexpr uint16_t kTamanhoCalendario = 64;
constexpr uint16_t kTamanhoMes = 16;
constexpr uint16_t kTamanhoDia = 6;
// Offsets taken from the struct are applied to raw file bytes, so its size must equal the 6-byte
// disk record. Padding that changed the size stops the build here.
static_assert(sizeof(_REG_PP_DATA_CALENDARIOPS) == kTamanhoDia);

// Calendar: first month 0-3, month count 4-5, code 6-37, filler 38-63.
constexpr uint16_t kPrimeiroMes = 0;
// Signed because a level's count offset may hold a marker instead of an offset. The field tables
// cast it back to unsigned.
constexpr int16_t kQuantidadeMeses = 4;
constexpr uint16_t kCodigo = 6;
constexpr uint16_t kTamanhoCodigo = 32;
// Month: first day 0-3, month number 4-5, day count 6-7, filler 8-15.
constexpr uint16_t kPrimeiroDia = 0;
constexpr uint16_t kMesAno = 4;
constexpr int16_t kQuantidadeDias = 6;
// Day: the record of the calendar class's days, then one filler byte.
constexpr uint16_t kPercentual = offsetof(_REG_PP_DATA_CALENDARIOPS, usPercentual);
constexpr uint16_t kData = offsetof(_REG_PP_DATA_CALENDARIOPS, usData);
constexpr uint16_t kTipoData = offsetof(_REG_PP_DATA_CALENDARIOPS, cTipoData);
constexpr uint16_t kFillerDia = 5;

// Positions in kArquivos, which VerificaFilho uses to pick the child's file. Reordering that table
// means changing these too.
constexpr uint8_t kArquivoMeses = 1;
constexpr uint8_t kArquivoDias = 2;

constexpr uint16_t kPercentualInteiro = 10000;

// Copies the bytes instead of casting the pointer, since a field's address in the buffer need not
// be aligned for a 16-bit read.
uint16_t Word(const uint8_t* registro, uint16_t deslocamento) {
  uint16_t valor;
  std::memcpy(&valor, registro + deslocamento, sizeof valor);
  return valor;
}

void VerificaMesAno(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const uint16_t mesAno = Word(registro, kMesAno);
  if (mesAno < kQVMesAnoMinimo || mesAno > kQVMesAnoMaximo) check.Lista(lista).Add("Mês/ano inválido!"_ansi);
}

void VerificaData(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const uint16_t data = Word(registro, kData);
  if (data < kQVDataMinima || data > kQVDataMaxima) check.Lista(lista).Add("Data inválida!"_ansi);
}

// A worked day counts in full, a day off not at all, a different day by a share of its own.
void VerificaPercentual(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const uint16_t percentual = Word(registro, kPercentual);
  bool valido = false;
  // With type 2, 5000 passes while 0 and 10000 are reported, as those belong to types 1 and 0. An
  // unknown type returns after its own line, because no percentage can be judged without it.
  switch (registro[kTipoData]) {
    case 0: valido = percentual == kPercentualInteiro; break;
    case 1: valido = percentual == 0; break;
    case 2: valido = percentual != 0 && percentual != kPercentualInteiro; break;
    default: check.Lista(lista).Add("Tipo de data inválida!"_ansi); return;
  }
  if (!valido) check.Lista(lista).Add("Percentual inválido!"_ansi);
}

// Rows with a function leave offset and width at 0: the function gets the whole record and picks
// its own fields.
constexpr PPCampoCheck kCamposDia[] = {
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaData},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaPercentual},
    {kFillerDia, 1, PPRegra::kZerosBytes, "Filler"},
};

// The month's prefix ends in "-> ", and the day's begins with a blank of its own.
constexpr PPNivelFilho kDias[] = {
    {kPrimeiroDia, kQuantidadeDias, kArquivoDias, "%s Data: %i -> ", "", nullptr, nullptr, kPPSemExclusao,
     kCamposDia},
};

// kDiferente reports a field equal to the given value, here 0. A month with a day count of 0 gets
// its line from this table, and no day is read for it.
constexpr PPCampoCheck kCamposMes[] = {
    {kPrimeiroDia, 4, PPRegra::kDiferente, "Referência nula para o arquivo de datas!"_ansi, 0, 0},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaMesAno},
    {static_cast<uint16_t>(kQuantidadeDias), 2, PPRegra::kDiferente,
     "Número nulo de registros no arquivo de datas!"_ansi, 0, 0},
    {8, 8, PPRegra::kZerosBytes, "Filler"},
};

// Both numbers in the path are record numbers, not dates: month record 12 of calendar 3 gives
// "Registro: 3 -> MêsAno: 12 -> ". The joining text is empty because the label already ends in its
// arrow.
constexpr PPNivelFilho kMeses[] = {
    {kPrimeiroMes, kQuantidadeMeses, kArquivoMeses, "%s -> MêsAno: %i -> "_ansi, "", nullptr, nullptr,
     kPPSemExclusao, kCamposMes, kDias},
};

constexpr PPCampoCheck kCamposCalendario[] = {
    {kPrimeiroMes, 4, PPRegra::kDiferente, "Referência nula para o arquivo de meses/anos!"_ansi, 0, 0},
    {static_cast<uint16_t>(kQuantidadeMeses), 2, PPRegra::kDiferente,
     "Número de registros no arquivo de meses/anos - inválido!"_ansi, 0, 0},
    {kCodigo, kTamanhoCodigo, PPRegra::kCodigo},
    {38, 26, PPRegra::kZerosBytes, "Filler"},
};

// Without a calendar file there is nothing to check: it is not created.
constexpr PPArquivoCheck kArquivos[] = {
    {PPCheckArquivos::kArquivoCalendario, kTamanhoCalendario, true, true},
    {PPCheckArquivos::kArquivoCalendarioMesAno, kTamanhoMes},
    {PPCheckArquivos::kArquivoCalendarioData, kTamanhoDia},
};
constexpr PPArgumentoIdentidade kIdentidade[] = {{PPArgumento::kRegistro}};
// Calendars have no exclusion flag, so none is skipped and each code gets the full test.
constexpr PPPassagem kPassagens[] = {
    {kArquivos, kPPSemExclusao, false, {"Registro: %i", kIdentidade}, kCamposCalendario, kMeses},
};
constexpr PPDeclaracaoCheck kDeclaracao{"C A L E N D Á R I O   I N D U S T R I A L"_ansi, PPPercurso::kPlano,
                                        kPassagens};

}  // namespace CheckCalendario
}  // namespace

CPPCheckCalendario::CPPCheckCalendario() : CPPCheckDeclarado(CheckCalendario::kDeclaracao) {}
