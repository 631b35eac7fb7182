/*
 * Describes the resource record as tables of field rules and passes them to the base class through
 * one declaration. The main table covers what holds for a resource of either kind; its function
 * row calls VerificaContador, which reads the counter byte and runs one of two further tables on
 * the same record. The table for resources with a counter has a function row of its own, since a
 * unit can only be judged together with its kind. There is no child level, so a resource is tested
 * from its own record and the references in it.
 */
#include "checks/CPPCheckRecurso.h"

#include <cstdint>
#include <cstring>

#include "checks/PPCheckArquivos.h"
#include "model/PPDescricoesCodigos.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckRecurso {

// The filler closes the record: 171 + 29 = 200. A new field taken from the filler must move its
// start and shorten its length by the same amount.
constexpr uint16_t kTamanhoRecurso = 200;

// Offsets of the resource record that the rules read.
constexpr uint16_t kUnidadeContador = 52;
constexpr uint16_t kExclusao = 164;
constexpr uint16_t kTipo = 166;
// No table has a row for this byte; it is read only for a resource with a counter, as the kind
// that the unit at 52 is tested against.
constexpr uint16_t kTipoUnidade = 169;
// Read twice: once by its own flag rule and once by VerificaContador to choose the table.
constexpr uint16_t kPossuiContador = 170;

// With a counter: its unit (of the kind at 169), its value, digits and names must be given.
void VerificaUnidadeContador(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  // Copied out byte by byte because the record is a plain byte buffer, which need not be aligned
  // for a 32-bit read.
  int32_t unidade;
  std::memcpy(&unidade, registro + kUnidadeContador, sizeof unidade);
  check.ValidaUnidadeMedida(unidade, registro[kTipoUnidade], true, lista);
}

constexpr PPCampoCheck kComContador[] = {
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaUnidadeContador},
    {16, 8, PPRegra::kValorMoeda, "Contador atual"},
    {62, 2, PPRegra::kValor, "Número dígitos contador"_ansi, kPPNaoZero},
    {124, 20, PPRegra::kTexto, "Nomenclatura contador inicial"},
    {144, 20, PPRegra::kTexto, "Nomenclatura contador final"},
};

// Without a counter: every counter field all zeros.
constexpr PPCampoCheck kSemContador[] = {
    {kUnidadeContador, 4, PPRegra::kZerosBytes, "Ponteiro unidade medida contador"},
    {16, 8, PPRegra::kZerosMoedas, "Contador atual"},
    {62, 2, PPRegra::kZerosWords, "Número de dígitos contador"_ansi},
    {124, 20, PPRegra::kZerosBytes, "Nomenclatura inicial contador"},
    {144, 20, PPRegra::kZerosBytes, "Nomenclatura final contador"},
};

// Any value but 0 counts as having a counter, so a byte of 2 still runs the rules for filled
// fields, beside whatever the flag rule says about the byte itself. Exactly one of the two tables
// runs for a record; both look at the same bytes (16, 52, 62, 124 and 144), with opposite demands.
void VerificaContador(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  check.TestaCampos(registro[kPossuiContador] != 0 ? PPTabela<PPCampoCheck>(kComContador)
                                                   : PPTabela<PPCampoCheck>(kSemContador),
                    registro, lista);
}

// The code rule is whole even for a deletion flag other than 0 and 1; the section and the type
// are then not read.
constexpr PPCampoCheck kCampos[] = {
    {0, 8, PPRegra::kValorMoeda, "Capacidade"},
    {8, 8, PPRegra::kValorMoeda, "Setup"},
    {32, 8, PPRegra::kValorMoeda, "Custo"},
    {24, 8, PPRegra::kValorMoeda, "Perc. Eficiência"_ansi},
    {40, 4, PPRegra::kContaGerencial},
    {44, 4, PPRegra::kReferenciaDinamica, "Detalhe", kPPSeNaoZero, 1},
    {48, 4, PPRegra::kSecao, nullptr, kPPObrigatorio | kPPDispensarExcluido},
    {56, 4, PPRegra::kTipoRecurso, nullptr, kPPObrigatorio | kPPDispensarExcluido},
    {60, 2, PPRegra::kFilial, nullptr, kPPObrigatorio},
    {64, 10, PPRegra::kCodigo, nullptr, kPPCodigoCompleto},
    {74, 50, PPRegra::kTexto, "Descrição"_ansi},
    {165, 1, PPRegra::kAtivoInativo},
    {167, 1, PPRegra::kFlag, "Flag utilizar custo como tempo/unidade produzida"},
    {168, 1, PPRegra::kFlag, "Flag tipo de custo"},
    {kPossuiContador, 1, PPRegra::kFlag, "Flag possui contador"},
    {kExclusao, 1, PPRegra::kFlag, "Flag de exclusão"_ansi},
    {171, 29, PPRegra::kZerosBytes, "cFiller"},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaContador},
    {kTipo, 1, PPRegra::kDescricao, "Tipo de registro inválido!"_ansi, 0, 0, nullptr, &GetDescricaoTipoRecurso},
};

// The detail text must stay at index 1, which the "Detalhe" row of kCampos gives as a bare number.
constexpr PPArquivoCheck kArquivos[] = {
    {PPCheckArquivos::kArquivoRecurso, kTamanhoRecurso},
    {PPCheckArquivos::kArquivoRecursoDetalhe, 0},
};
constexpr PPArgumentoIdentidade kRegistro[] = {{PPArgumento::kRegistro}};
constexpr PPPassagem kPassagens[] = {
    {kArquivos, kExclusao, true, {"Registro: %i", kRegistro}, kCampos},
};
constexpr PPDeclaracaoCheck kDeclaracao{"R E C U R S O S", PPPercurso::kPlano, kPassagens};

}  // namespace CheckRecurso
}  // namespace

CPPCheckRecurso::CPPCheckRecurso() : CPPCheckDeclarado(CheckRecurso::kDeclaracao) {}
