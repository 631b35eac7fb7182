/*
 * Declares, as constant tables, how a maintenance plan and its components are tested, and hands
 * them to the base class that carries out the check. The tables nest: the declaration points at
 * one pass, the pass at the files, the field rules and the child level, and the child level at the
 * rules of a component. Only the counter cycle needs a function, because its rule depends on a
 * second field of the same record.
 */
#include "checks/CPPCheckPlanoManutencao.h"

#include <cstdint>

#include "checks/PPCheckArquivos.h"
#include "checks/PPComponentesManutencao.h"
#include "model/PPDescricoesCodigos.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckPlanoManutencao {

// The offsets below must stay inside this size: the last field, the 8-byte counter cycle at 120,
// ends exactly at 128.
constexpr uint16_t kTamanhoPlano = 128;
constexpr uint16_t kTamanhoComponente = 64;

// Offsets of the plan record that the rules read.
constexpr uint16_t kExclusao = 90;
constexpr uint16_t kControle = 91;
constexpr uint16_t kCicloContador = 120;

// The files in opening order; the text files by their index.
enum : uint8_t { kPlanos, kComponentes, kDetalhes, kComplementos };

// A plan scheduled by period alone needs no counter cycle.
void VerificaCicloContador(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  // The third argument decides whether zero is an error, so it follows the control byte: control 0
  // with cycle 0 passes, control 1 with cycle 0 is reported.
  check.ValidaValorMoeda(PPLeCampo<CY>(registro, kCicloContador), "Contador ciclo manutenção"_ansi,
                         registro[kControle] != 0, lista);
}

// The row with offset and size 0 names no field, because its function receives the whole record.
// Offsets 16 and 20 have no row here; they go to the component level in kFilhos.
constexpr PPCampoCheck kCampos[] = {
    {112, 8, PPRegra::kValorMoeda, "Contador última manutenção"_ansi},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaCicloContador},
    {0, 8, PPRegra::kValorMoeda, "Tempo Previsto", kPPNaoZero},
    {8, 4, PPRegra::kReferenciaDinamica, "Detalhamento", kPPSeNaoZero, kDetalhes},
    {12, 4, PPRegra::kRecurso, nullptr, kPPObrigatorio},
    {22, 2, PPRegra::kData, "Data Início"_ansi, kPPObrigatorio},
    {24, 2, PPRegra::kData, "Data Última Manutenção"_ansi},
    {28, 10, PPRegra::kTexto, "Código"_ansi},
    {38, 50, PPRegra::kTexto, "Descrição"_ansi},
    {89, 1, PPRegra::kAtivoInativo},
    {kExclusao, 1, PPRegra::kFlag, "Flag de exclusão"_ansi},
    {92, 20, PPRegra::kZerosBytes, "cFiller"},
    {88, 1, PPRegra::kDescricao, "Tipo de periodicidade inválido!"_ansi, 0, 0, nullptr, &GetDescricaoPeriodicidade},
    {kControle, 1, PPRegra::kDescricao, "Controle para agendamento inválido!"_ansi, 0, 0, nullptr,
     &GetDescricaoControleManutencao},
};

// Byte 22 lies between the product reference (12 to 21) and the filler (23 to 63). It has no row;
// its offset goes to the reference's rule as the last value.
constexpr PPCampoCheck kCamposComponente[] = {
    {0, 8, PPRegra::kValorMoeda, "Quantidade", kPPNaoZero},
    {8, 4, PPRegra::kReferenciaDinamica, "Complemento", kPPSeNaoZero, kComplementos},
    {23, 41, PPRegra::kZerosBytes, "cFiller"},
    {12, 10, PPRegra::kProdutoServico, nullptr, kPPObrigatorio, 22},
};

constexpr PPNivelFilho kFilhos[] = {PPNivelComponentesManutencao(16, 20, kComponentes, kCamposComponente)};

// The order must match the enumeration above: kDetalhes (2) and kComplementos (3) pick their text
// file by position, so a file inserted earlier would shift both.
constexpr PPArquivoCheck kArquivos[] = {
    {PPCheckArquivos::kArquivoPlanoManutencao, kTamanhoPlano},
    {PPCheckArquivos::kArquivoPlanoManutencaoComponente, kTamanhoComponente},
    {PPCheckArquivos::kArquivoPlanoManutencaoDT, 0},
    {PPCheckArquivos::kArquivoPlanoManutencaoCODS, 0},
};
constexpr PPArgumentoIdentidade kRegistro[] = {{PPArgumento::kRegistro}};
constexpr PPPassagem kPassagens[] = {
    {kArquivos, kExclusao, true, {"Registro: %i", kRegistro}, kCampos, kFilhos},
};
constexpr PPDeclaracaoCheck kDeclaracao{"P L A N O  D E  M A N U T E N Ç Ã O"_ansi, PPPercurso::kPlano, kPassagens};

}  // namespace CheckPlanoManutencao
}  // namespace

CPPCheckPlanoManutencao::CPPCheckPlanoManutencao() : CPPCheckDeclarado(CheckPlanoManutencao::kDeclaracao) {}
