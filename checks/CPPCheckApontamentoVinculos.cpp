/*
 * Holds the tests that the level tables reach through function entries: a movement's product and
 * stock kind, an operation's references against its flags, and an interval whose kind byte decides
 * how its first 28 bytes are read. Each function receives the whole record, reads its own fixed
 * offsets and appends its lines to the list it is given.
 */
#include "checks/CPPCheckApontamentoVinculos.h"

namespace PPCheckApontamentoVinculos {

namespace {

// A reading of an operation that its flag says the operation does not take.
struct LeituraSemFlag {
  uint16_t flag;
  uint16_t referencia;
  const char* texto;
};
constexpr LeituraSemFlag kLeiturasSemFlag[] = {
    {28, 4, "Referência para contador não deve ser informada!"_ansi},
    {29, 8, "Referência para quantidade não deve ser informada!"_ansi},
    {30, 12, "Referência para intervalo não deve ser informada!"_ansi},
    {31, 16, "Referência para detalhe não deve ser informada!"_ansi},
};

constexpr PPCampoCheck kIntervaloValores[] = {
    {0, 8, PPRegra::kValorMoeda, "Valor inicial"},
    {8, 8, PPRegra::kValorMoeda, "Valor final"},
    {16, 4, PPRegra::kUnidadeMedida, nullptr, kPPObrigatorio, 69},
    {20, 2, PPRegra::kZerosWords, "Data inicial"},
    {22, 2, PPRegra::kZerosWords, "Data final"},
    {24, 2, PPRegra::kZerosWords, "Hora inicial"},
    {26, 2, PPRegra::kZerosWords, "Hora final"},
};
// Covers the same bytes 0 to 27 as the table above with the roles turned round: the values and the
// unit must be zero, and the dates and hours are tested.
constexpr PPCampoCheck kIntervaloDatas[] = {
    {0, 8, PPRegra::kZerosMoedas, "Valor inicial"},
    {8, 8, PPRegra::kZerosMoedas, "Valor final"},
    {16, 4, PPRegra::kZerosBytes, "Unidade de medida"},
    {20, 2, PPRegra::kData, "Data inicial"},
    {22, 2, PPRegra::kData, "Data final"},
    {24, 2, PPRegra::kHora, "Hora inicial"},
    {26, 2, PPRegra::kHora, "Hora final"},
};

}  // namespace

// The product of a movement is its own: the own-product test is off.
void VerificaProduto(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const auto posicao = PPLeCampo<_REG_POSICAO_PRODUTOPS>(registro, 64);
  check.ValidaProduto(static_cast<int32_t>(posicao.lPonteiroProduto), posicao, false, true, false, lista);
}

// Kinds 0 to 2 pass; the byte is unsigned, so 3 to 255 add the line.
void VerificaTipoEstoque(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  if (registro[86] > 2) check.Lista(lista).Add("Tipo Estoque inválido!"_ansi);
}

// Tests one direction: with flag byte 29 at 0 and a 5 in the reference at 8, the quantity line is
// added, but a set flag with a zero reference adds nothing here. One record can add up to four
// lines.
void VerificaReferenciasSemFlag(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  for (const LeituraSemFlag& leitura : kLeiturasSemFlag)
    if (registro[leitura.flag] == 0 && PPLeCampo<uint32_t>(registro, leitura.referencia) != 0)
      check.Lista(lista).Add(leitura.texto);
}

// 0: an interval of values in a unit; 1: an interval of dates and times.
void VerificaTipoIntervalo(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  switch (registro[68]) {
    case 0: check.TestaCampos(kIntervaloValores, registro, lista); return;
    case 1: check.TestaCampos(kIntervaloDatas, registro, lista); return;
    // With another kind, such as 2, neither table applies, so this is the one line for bytes 0 to
    // 27.
    default: check.Lista(lista).Add("Tipo data/valor inválido!"_ansi); return;
  }
}

}  // namespace PPCheckApontamentoVinculos
