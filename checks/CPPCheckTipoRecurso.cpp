/*
 * Describes the records behind a resource type as constant tables and hands them to the base
 * class, so there is no loop over records here. The tables nest: the pass points to the type's
 * field rules and to the operation level, which points to its own rules and to the four
 * definitions. A rule that depends on another byte of the same record is a function entered as a
 * kFuncao row; it adds lines itself or runs a further table through TestaCampos. Tables and
 * functions share the offsets, so a layout change must suit both.
 */
#include "checks/CPPCheckTipoRecurso.h"

#include "checks/PPCheckArquivos.h"
#include "model/PPDescricoesCodigos.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckTipoRecurso {

// Offsets of the type record.
constexpr uint16_t kPrimeiraOperacao = 0;
constexpr int16_t kQuantidadeOperacoes = 8;
constexpr uint16_t kCodigo = 10;
constexpr uint16_t kTamanhoCodigo = 10;
constexpr uint16_t kTipoRecurso = 70;
// Used in three places: as a flag to validate in kCampos, as the condition in
// VerificaOperacoesDoTipo, and as the last column of kOperacoes, which decides whether the
// operations are walked.
constexpr int16_t kDetalharApontamento = 71;
constexpr int16_t kExclusao = 73;

// Offsets of the operation record: the four definitions' record numbers and their report flags.
constexpr uint16_t kContador = 4;
constexpr uint16_t kQuantidade = 8;
constexpr uint16_t kIntervalo = 12;
constexpr uint16_t kDetalhe = 16;
// The other three flags follow byte by byte: 21 for quantity, 22 for interval and 23 for detail,
// in the order of the references at 4, 8, 12 and 16.
constexpr uint16_t kApontaContador = 20;

// Offsets of the counter record.
constexpr uint16_t kAtualizarContadorRecurso = 47;

// Offsets of the interval record.
constexpr uint16_t kTipoIntervalo = 45;

// Files, in opening order.
enum : uint8_t { kArqTipo, kArqOperacao, kArqContador, kArqQuantidade, kArqIntervalo, kArqDetalhe };

constexpr PPArgumentoIdentidade kArgumentoCodigo[] = {{PPArgumento::kTexto, kCodigo, kTamanhoCodigo}};
constexpr PPIdentidade kContextoTipo{"Tipo de Recurso: %s", kArgumentoCodigo};

// Only a type that details its reports has operations, and then at least one; the operations are
// walked by the level below only in that case.
void VerificaOperacoesDoTipo(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const bool primeira = PPLeCampo<uint32_t>(registro, kPrimeiraOperacao) != 0;
  const bool quantidade = PPLeCampo<uint16_t>(registro, kQuantidadeOperacoes) != 0;
  const char* linha = nullptr;
  // Half a reference is enough to be reported here, while a detailed type needs both halves. Flag
  // 0 with a count of 3 and no first record takes this line; flag 1 with first record 12 and a
  // count of 0 takes the next. The two tests need opposite flag values, so at most one line is
  // added.
  if (registro[kDetalharApontamento] == 0 && (primeira || quantidade))
    linha = " - Existem operações vinculadas a um tipo de recurso que não deve ser detalhado!"_ansi;
  if (registro[kDetalharApontamento] != 0 && !(primeira && quantidade))
    linha = " - Referência inválida de operação para o tipo de recurso!"_ansi;
  // The type's identity is put in front here, which is why both texts begin with " - ".
  if (linha != nullptr) check.Lista(lista).Add(check.Identidade(kContextoTipo, registro) + linha);
}

// A definition whose report flag is off must not be named.
struct ReferenciaDesligada {
  // Both numbers are offsets into the operation record, not values: the reference is read as four
  // bytes and the flag as one.
  uint16_t referencia;
  uint16_t flag;
  const char* linha;
};
constexpr ReferenciaDesligada kReferenciasDesligadas[] = {
    {kContador, kApontaContador, "Referência para contador não deve ser informada!"_ansi},
    {kQuantidade, kApontaContador + 1, "Referência para quantidade não deve ser informada!"_ansi},
    {kIntervalo, kApontaContador + 2, "Referência para intervalo não deve ser informada!"_ansi},
    {kDetalhe, kApontaContador + 3, "Referência para detalhe não deve ser informada!"_ansi},
};

void VerificaReferenciasDesligadas(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  // The pairs are tested independently, so one operation can add up to four lines. With byte 21 at
  // 0 and record number 9 at offset 8, the quantity line is added; a flag that is on with record
  // number 0 adds nothing here.
  for (const ReferenciaDesligada& referencia : kReferenciasDesligadas)
    if (registro[referencia.flag] == 0 && PPLeCampo<uint32_t>(registro, referencia.referencia) != 0)
      check.Lista(lista).Add(referencia.linha);
}

// A counter that the resource's own counter updates carries no unit, digits or names of its own.
constexpr PPCampoCheck kContadorProprio[] = {
    {0, 4, PPRegra::kUnidadeMedida, nullptr, kPPObrigatorio, 50},
    {6, 20, PPRegra::kTexto, "Nomenclatura inicial"},
    {26, 20, PPRegra::kTexto, "Nomenclatura final"},
    {4, 2, PPRegra::kValor, "Número de dígitos"_ansi, kPPNaoZero},
};
// Covers the same four fields as kContadorProprio with the opposite demand, so a field added to
// one table needs its counterpart in the other.
constexpr PPCampoCheck kContadorDoRecurso[] = {
    {0, 4, PPRegra::kIgual, "Ponteiro para unidade de medida não deve ser informado!"_ansi, 0, 0},
    {4, 2, PPRegra::kIgual, "Número de dígitos não deve ser informado!"_ansi, 0, 0},
    {6, 20, PPRegra::kZerosBytes, "Nomenclatura Inicial"},
    {26, 20, PPRegra::kZerosBytes, "Nomenclatura Final"},
};

void VerificaContadorPorAtualizacao(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  // Any non-zero value selects the second table, even one such as 2 that is not a proper flag.
  if (registro[kAtualizarContadorRecurso] == 0)
    check.TestaCampos(kContadorProprio, registro, lista);
  else
    check.TestaCampos(kContadorDoRecurso, registro, lista);
}

// An interval of values has a unit; one of dates has none.
constexpr PPCampoCheck kIntervaloValor[] = {{0, 4, PPRegra::kUnidadeMedida, nullptr, kPPObrigatorio, 46}};
constexpr PPCampoCheck kIntervaloData[] = {{0, 4, PPRegra::kZerosBytes, "Unidade de medida"}};

void VerificaIntervaloPorTipo(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  // A type other than 0 or 1 gets its own line and leaves the unit untested, since neither table
  // can be chosen for it.
  switch (registro[kTipoIntervalo]) {
    case 0: check.TestaCampos(kIntervaloValor, registro, lista); return;
    case 1: check.TestaCampos(kIntervaloData, registro, lista); return;
    default: check.Lista(lista).Add("Tipo de intervalo inválido!"_ansi); return;
  }
}

// Bytes 0 to 45 have no row here because their rules depend on byte 47; the last row's function
// picks the table for them. The filler runs from 51 to 63 and closes the 64 bytes given in
// kArquivos. Byte 50 is the last argument of the unit rule in kContadorProprio.
constexpr PPCampoCheck kCamposContador[] = {
    {46, 1, PPRegra::kFlag, "Flag obrigatório"_ansi},
    {kAtualizarContadorRecurso, 1, PPRegra::kFlag, "Flag atualizar contador recurso"},
    {48, 1, PPRegra::kFlag, "Flag sugerir contador inicial"},
    {49, 1, PPRegra::kFlag, "Flag inicial pode ser igual ao final"},
    {51, 13, PPRegra::kZerosBytes, "cFiller"},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaContadorPorAtualizacao},
};
constexpr PPCampoCheck kCamposQuantidade[] = {
    {0, 4, PPRegra::kUnidadeMedida, nullptr, kPPObrigatorio, 25},
    {4, 20, PPRegra::kTexto, "Nomenclatura"},
    {24, 1, PPRegra::kFlag, "Flag obrigatório"_ansi},
    {26, 6, PPRegra::kZerosBytes, "cFiller"},
};
// The intervals' flag is named "obrigatorio", without the accent that the other definitions' flags
// carry: a check's lines keep each definition's own wording.
constexpr PPCampoCheck kCamposIntervalo[] = {
    {4, 20, PPRegra::kTexto, "Nomenclatura inicial"},
    {24, 20, PPRegra::kTexto, "Nomenclatura final"},
    {44, 1, PPRegra::kFlag, "Flag obrigatorio"},
    {47, 17, PPRegra::kZerosBytes, "cFiller"},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaIntervaloPorTipo},
};
// The minimum has no rule: zero is allowed and it is not compared with the maximum.
constexpr PPCampoCheck kCamposDetalhe[] = {
    {0, 2, PPRegra::kValor, "Máxima de caracteres"_ansi, kPPNaoZero},
    {4, 20, PPRegra::kTexto, "Nomenclatura"},
    {24, 1, PPRegra::kFlag, "Flag obrigatório"_ansi},
    {25, 7, PPRegra::kZerosBytes, "cFiller"},
};

// kPPReferenciaUnica stands in the column where kOperacoes gives the offset of a count, because
// each reference names one record and not a run.
constexpr PPNivelFilho kDefinicoes[] = {
    {kContador, kPPReferenciaUnica, kArqContador, "%s -> Contador: %i", " - ",
     "Não foi possível ler o contador!"_ansi, nullptr, kPPSemExclusao, kCamposContador},
    {kQuantidade, kPPReferenciaUnica, kArqQuantidade, "%s -> Quantidade: %i", " - ",
     "Não foi possível ler a quantidade!"_ansi, nullptr, kPPSemExclusao, kCamposQuantidade},
    {kIntervalo, kPPReferenciaUnica, kArqIntervalo, "%s -> Intervalo: %i", " - ",
     "Não foi possível ler o intervalo!"_ansi, nullptr, kPPSemExclusao, kCamposIntervalo},
    {kDetalhe, kPPReferenciaUnica, kArqDetalhe, "%s -> Detalhe: %i", " - ", "Não foi possível ler o detalhe!"_ansi,
     nullptr, kPPSemExclusao, kCamposDetalhe},
};

// The references at bytes 4 to 19 have no row: the last row's function looks at those whose flag
// is off, and kDefinicoes follows them to their records.
constexpr PPCampoCheck kCamposOperacao[] = {
    {0, 4, PPRegra::kOperacao, nullptr, kPPObrigatorio},
    {kApontaContador, 1, PPRegra::kFlag, "Flag aponta contador"},
    {kApontaContador + 1, 1, PPRegra::kFlag, "Flag aponta quantidade"},
    {kApontaContador + 2, 1, PPRegra::kFlag, "Flag aponta intervalo"},
    {kApontaContador + 3, 1, PPRegra::kFlag, "Flag aponta detalhe"},
    {24, 8, PPRegra::kZerosBytes, "cFiller"},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaReferenciasDesligadas},
};

constexpr PPNivelFilho kOperacoes[] = {
    {kPrimeiraOperacao, kQuantidadeOperacoes, kArqOperacao, "%s -> Operação: %i"_ansi, " - ",
     "Não foi possível ler a operação!"_ansi, nullptr, kPPSemExclusao, kCamposOperacao, kDefinicoes, 0,
     kDetalharApontamento},
};

// The filler at 74 with 30 bytes ends at 104, the record size in kArquivos; a field taken out of
// it must shorten this row.
constexpr PPCampoCheck kCampos[] = {
    {kCodigo, kTamanhoCodigo, PPRegra::kCodigo},
    {20, 50, PPRegra::kTexto, "Descrição"_ansi},
    {kTipoRecurso, 1, PPRegra::kDescricao, "Tipo de recurso inválido!"_ansi, 0, 0, nullptr, &GetDescricaoTipoRecurso},
    {kDetalharApontamento, 1, PPRegra::kFlag, "Flag detalhar apontamento"},
    {72, 1, PPRegra::kFlag, "Flag ativo/inativo"},
    {kExclusao, 1, PPRegra::kFlag, "Flag excluído"_ansi},
    {74, 30, PPRegra::kZerosBytes, "cFiller"},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaOperacoesDoTipo},
};

// The position of a row is the number the enum gives it, so reordering rows without the enum makes
// a level read another file. The last row has no enum value because no level refers to it.
constexpr PPArquivoCheck kArquivos[] = {
    {PPCheckArquivos::kArquivoTipoRecurso, 104},
    {PPCheckArquivos::kArquivoTipoRecursoOperacao, 32},
    {PPCheckArquivos::kArquivoTipoRecursoContador, 64},
    {PPCheckArquivos::kArquivoTipoRecursoQuantidade, 32},
    {PPCheckArquivos::kArquivoTipoRecursoIntervalo, 64},
    {PPCheckArquivos::kArquivoTipoRecursoDetalhe, 32},
    {PPCheckArquivos::kArquivoTipoRecursoTXDT, 0},
};
// The order matches the "%s" and "%i" of the format in kPassagens; kArgumentoCodigo leaves the
// record number out for the shorter text used under a type.
constexpr PPArgumentoIdentidade kCodigoRegistro[] = {{PPArgumento::kTexto, kCodigo, kTamanhoCodigo},
                                                     {PPArgumento::kRegistro}};
constexpr PPPassagem kPassagens[] = {
    {kArquivos, kExclusao, true, {"Código: %s; Registro: %i"_ansi, kCodigoRegistro}, kCampos, kOperacoes,
     kContextoTipo},
};
constexpr PPDeclaracaoCheck kDeclaracao{"T I P O  D E  R E C U R S O", PPPercurso::kPlano, kPassagens};

}  // namespace CheckTipoRecurso
}  // namespace

// The whole table tree is constexpr with static storage, so it is ready before any object of this
// class is built and outlives it.
CPPCheckTipoRecurso::CPPCheckTipoRecurso() : CPPCheckDeclarado(CheckTipoRecurso::kDeclaracao) {}
