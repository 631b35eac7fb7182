// The levels of what a production report points to, in the files of its month: the stock
// movements and their lots, the linked reports, the returns with their transits, and the resource
// reports with their operations and readings. A chain names its first record and a count (both 0:
// none; only one 0: the level's inconsistency line); a single reference names one record (0: none).
// Each record's lines go out behind its context (the parent's context and its own record), except
// the movements' and lots', which go bare into the list of the record that points at them.
#pragma once

#include <cstdint>

#include "checks/CPPCheckDeclaracao.h"
#include "model/PPDescricoesCodigos.h"
#include "platform/win32/codepage.h"

namespace PPCheckApontamentoVinculos {

// The month's files, in the order in which the report check opens them.
enum : uint8_t {
  // The values are positions in kArquivosMes of the report check: kArquivoVinculado is 6, and
  // entry 6 there is the file of 4-byte records. An entry added or moved on one side alone would
  // make the later levels read records of the wrong file and length.
  kArquivoApontamento,
  kArquivoMovimento,
  kArquivoLote,
  kArquivoRetorno,
  kArquivoRecurso,
  // No level reads this file, yet the entry must keep its place: without it kArquivoVinculado and
  // those after it would each point one file too early.
  kArquivoRemessa,
  kArquivoVinculado,
  kArquivoTransito,
  kArquivoTransitoOP,
  kArquivoUltimoProcesso,
  kArquivoOperacao,
  kArquivoContador,
  kArquivoQuantidade,
  kArquivoIntervalo,
  kArquivoDetalhe,
  // Given as the argument of the kReferenciaDinamica fields, which look up their pointer in this
  // file. Its entry in kArquivosMes has length 0, as its records have no fixed size.
  kArquivoTextos,
  kArquivoImportacao,
};

// The rules that a table cannot state (CPPCheckApontamentoVinculos.cpp).
void VerificaProduto(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista);
void VerificaTipoEstoque(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista);
void VerificaReferenciasSemFlag(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista);
void VerificaTipoIntervalo(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista);

// Shared by the lot and movement levels, whose identity text and separator are empty, so that they
// add no label of their own.
constexpr uint8_t kSemRotulo = kPPFilhoSemProgresso | kPPFilhoLeituraEncerra;
constexpr const char* kLeituraMovimento = "Não foi possível ler o movimento!"_ansi;

// Offset plus width shows where a filler ends: 35 + 21 = 56, the first byte of the dates. Neither
// date is marked mandatory.
inline constexpr PPCampoCheck kCamposLote[] = {
    {35, 21, PPRegra::kZerosBytes, "cFiller"},
    {56, 2, PPRegra::kData, "Data Fabricação"_ansi},
    {58, 2, PPRegra::kData, "Data Validade"},
};
// The first number, 36, is an offset in the parent movement, while the offsets in kCamposLote
// count from the start of the lot record. Being inline, the level is one object in the whole
// program, so the address that kCamposMovimento takes is the same wherever the header is included.
inline constexpr PPNivelFilho kLote{36, kPPReferenciaUnica, kArquivoLote, "", "",
                                    "Não foi possível ler o registro de lote PP!"_ansi, nullptr, kPPSemExclusao,
                                    kCamposLote, {}, kSemRotulo};

// The entries are not in offset order: the volume at 44 comes last. The product entry spans the 10
// bytes from 64 to 73, just before the branch at 74. The quantity may not be zero, and the filler
// closes the record at 89 + 15 = 104 bytes.
inline constexpr PPCampoCheck kCamposMovimento[] = {
    {24, 8, PPRegra::kValorMoeda, "Quantidade", kPPNaoZero},
    {32, 4, PPRegra::kMovimento},
    {36, 0, PPRegra::kNivel, nullptr, 0, 0, nullptr, nullptr, &kLote},
    {40, 4, PPRegra::kLote},
    {48, 4, PPRegra::kContaContabil, nullptr, kPPSeNaoZero, 0},
    {52, 4, PPRegra::kContaContabil, nullptr, kPPSeNaoZero, 0},
    {56, 4, PPRegra::kContaContabil, nullptr, kPPSeNaoZero, 0},
    {60, 4, PPRegra::kLocal, nullptr, kPPObrigatorio},
    {64, 10, PPRegra::kFuncao, nullptr, 0, 0, &VerificaProduto},
    {74, 2, PPRegra::kFilial, nullptr, kPPObrigatorio},
    {76, 2, PPRegra::kData, "Data Movimento", kPPObrigatorio},
    {78, 2, PPRegra::kHora, "Hora Movimento"},
    {86, 1, PPRegra::kFuncao, nullptr, 0, 0, &VerificaTipoEstoque},
    {87, 1, PPRegra::kFlag, "Flag Tipo Produção"_ansi},
    {88, 1, PPRegra::kFlag, "Flag Integrou ES"},
    {89, 15, PPRegra::kZerosBytes, "cFiller"},
    {44, 4, PPRegra::kVolume},
};
// A movement chain of (first, count); a count offset of kPPReferenciaUnica is a single movement.
constexpr PPNivelFilho Movimentos(uint16_t primeiro, int16_t quantidade) {
  // The child list is empty because the lot hangs from a kNivel entry in kCamposMovimento. No
  // inconsistency text is given, even for the levels that have a count.
  return {primeiro, quantidade, kArquivoMovimento, "", "", kLeituraMovimento, nullptr, kPPSemExclusao,
          kCamposMovimento, {}, kSemRotulo};
}
// The report's field table takes these by index, so their order must hold: a chain at 68 counted
// at 160, a single movement at 72, and a chain at 92 counted at 162.
inline constexpr PPNivelFilho kMovimentosApontamento[] = {
    Movimentos(68, 160), Movimentos(72, kPPReferenciaUnica), Movimentos(92, 162)};
inline constexpr PPNivelFilho kMovimentosRetorno[] = {Movimentos(20, kPPReferenciaUnica), Movimentos(32, 58)};

inline constexpr PPCampoCheck kCamposVinculado[] = {{0, 4, PPRegra::kApontamento, nullptr, kPPObrigatorio}};
// The %s takes the parent's context and the %i the record's number. Under a report the parent's
// context is empty, so record 12 is labelled " -> Apont Vinculado: 12", and " - " parts the label
// from the line.
inline constexpr PPNivelFilho kApontamentosVinculados{
    128, 170, kArquivoVinculado, "%s -> Apont Vinculado: %i", " - ",
    "Não foi possível ler o apontamento vinculado!"_ansi, "Inconsistência nos apontamentos vinculados!"_ansi,
    kPPSemExclusao, kCamposVinculado, {}, kPPFilhoOpcional};

inline constexpr PPCampoCheck kCamposTransitoOP[] = {
    {0, 8, PPRegra::kValorMoeda, "Quant. Apontada", kPPNaoZero},
    {8, 4, PPRegra::kOP, nullptr, kPPObrigatorio},
    {12, 4, PPRegra::kApontamento},
    {16, 1, PPRegra::kFlag, "ReutilizarApontamento"},
    {17, 19, PPRegra::kZerosBytes, "cFiller"},
};
// An array of one, since a level takes its children as a list. The offsets 24 and 30 lie in the
// transit record, in bytes that kCamposTransito does not test.
inline constexpr PPNivelFilho kTransitoOP[] = {
    {24, 30, kArquivoTransitoOP, "%s -> Trânsito Industrializador OP: %i"_ansi, " - ",
     "Não foi possível ler o trânsito entre industrializadores OP!"_ansi,
     "Inconsistência no trânsito entre industrializadores OP!"_ansi, kPPSemExclusao, kCamposTransitoOP, {},
     kPPFilhoOpcional}};

// The account is read even when 0.
inline constexpr PPCampoCheck kCamposTransito[] = {
    {0, 8, PPRegra::kValorMoeda, "Quant. enviada", kPPNaoZero},
    {8, 8, PPRegra::kValorMoeda, "Custo industrializador"},
    {16, 4, PPRegra::kContaContabil, nullptr, 0, 0},
    {32, 1, PPRegra::kFlag, "Flag iniciar nova OP"},
    {33, 31, PPRegra::kZerosBytes, "cFiller"},
};
inline constexpr PPCampoCheck kCamposUltimoProcesso[] = {
    {0, 8, PPRegra::kValorMoeda, "Quantidade", kPPNaoZero},
    {8, 4, PPRegra::kApontamento, nullptr, kPPObrigatorio | kPPChaveDoMes},
    {14, 2, PPRegra::kZerosBytes, "cFiller"},
};
// Both chains start from the return record, at 36 and 40, with their counts at 60 and 62. The
// first alone has children, so a fault there can carry three labels, as in " -> Retorno: 7 ->
// Trânsito Industrializador: 3 -> Trânsito Industrializador OP: 5".
inline constexpr PPNivelFilho kTransitosRetorno[] = {
    {36, 60, kArquivoTransito, "%s -> Trânsito Industrializador: %i"_ansi, " - ",
     "Não foi possível ler o trânsito entre industrializadores!"_ansi,
     "Inconsistência no trânsito entre industrializadores!"_ansi, kPPSemExclusao, kCamposTransito, kTransitoOP,
     kPPFilhoOpcional},
    {40, 62, kArquivoUltimoProcesso, "%s -> Trânsito Últ. Processo: %i"_ansi, " - ",
     "Não foi possível ler o trânsito entre industrializadores no último processo!"_ansi,
     "Inconsistência no trânsito último processo!"_ansi, kPPSemExclusao, kCamposUltimoProcesso, {},
     kPPFilhoOpcional},
};

// A return's movements go into the return's own lines, behind its context.
inline constexpr PPCampoCheck kCamposRetorno[] = {
    {0, 8, PPRegra::kValorMoeda, "Quant. Retornada", kPPNaoZero},
    {8, 8, PPRegra::kValorMoeda, "Quant. Refugo"},
    {20, 0, PPRegra::kNivel, nullptr, 0, 0, nullptr, nullptr, &kMovimentosRetorno[0]},
    {28, 4, PPRegra::kMotivoRefugo},
    {32, 0, PPRegra::kNivel, nullptr, 0, 0, nullptr, nullptr, &kMovimentosRetorno[1]},
    {48, 2, PPRegra::kData, "Data de Retorno", kPPObrigatorio},
    {50, 2, PPRegra::kHora, "Hora de Retorno"},
    {52, 2, PPRegra::kData, "Data de Gravação"_ansi, kPPObrigatorio},
    {54, 2, PPRegra::kHora, "Hora de Gravação"_ansi},
    {56, 2, PPRegra::kUsuario},
    {66, 1, PPRegra::kFlag, "Flag Possui Refugo"},
    {67, 1, PPRegra::kFlag, "Flag Encerramento Forçado"_ansi},
    {68, 1, PPRegra::kFlag, "Flag Gera Trânsito Industrializador"_ansi},
    {69, 1, PPRegra::kFlag, "Flag Apontamento Automático"_ansi},
    {70, 6, PPRegra::kZerosBytes, "cFiller"},
    {76, 4, PPRegra::kReferenciaDinamica, "Comentário"_ansi, kPPSeNaoZero, kArquivoTextos},
    {86, 4, PPRegra::kReferenciaDinamica, "Motivo encerramento forçado"_ansi, kPPSeNaoZero, kArquivoTextos},
};
// Nests in two ways: the movements are kNivel entries among the fields, so their lines join the
// return's own, while the transits are children with labels of their own. A first record of 9 at
// offset 96 with a count of 0 at 164 gives the inconsistency line.
inline constexpr PPNivelFilho kRetornos{96, 164, kArquivoRetorno, "%s -> Retorno: %i", " - ",
                                        "Não foi possível ler o retorno de industrialização externa!"_ansi,
                                        "Inconsistência nos retornos de industrialização!"_ansi, kPPSemExclusao,
                                        kCamposRetorno, kTransitosRetorno, kPPFilhoOpcional};

// The number of digits may not be zero, but the two counter values may. Bytes 62 and 63, between
// the last text and the filler, have no rule.
inline constexpr PPCampoCheck kCamposContador[] = {
    {0, 8, PPRegra::kValorMoeda, "Contador inicial"},
    {8, 8, PPRegra::kValorMoeda, "Contador final"},
    {16, 4, PPRegra::kUnidadeMedida, nullptr, kPPObrigatorio, 62},
    {20, 2, PPRegra::kValor, "Número dígitos"_ansi, kPPNaoZero},
    {22, 20, PPRegra::kTexto, "Nomenclatura inicial"},
    {42, 20, PPRegra::kTexto, "Nomenclatura final"},
    {64, 8, PPRegra::kZerosBytes, "cFiller"},
};
// Unlike a movement's quantity, this one may be zero; its unit is still mandatory.
inline constexpr PPCampoCheck kCamposQuantidade[] = {
    {0, 8, PPRegra::kValorMoeda, "Quantidade"},
    {8, 4, PPRegra::kUnidadeMedida, nullptr, kPPObrigatorio, 32},
    {12, 20, PPRegra::kTexto, "Nomenclatura"},
    {33, 7, PPRegra::kZerosBytes, "cFiller"},
};
// The fields of either kind of interval follow from its kind byte (VerificaTipoIntervalo).
inline constexpr PPCampoCheck kCamposIntervalo[] = {
    {28, 20, PPRegra::kTexto, "Nomenclatura inicial"},
    {48, 20, PPRegra::kTexto, "Nomenclatura final"},
    {70, 2, PPRegra::kZerosBytes, "cFiller"},
    {68, 1, PPRegra::kFuncao, nullptr, 0, 0, &VerificaTipoIntervalo},
};
// The text pointer is passed over when zero; otherwise it must lead to a record of the month's
// text file.
inline constexpr PPCampoCheck kCamposDetalhe[] = {
    {0, 4, PPRegra::kReferenciaDinamica, "Detalhe", kPPSeNaoZero, kArquivoTextos},
    {4, 20, PPRegra::kTexto, "Nomenclatura"},
};
// Each reading is examined whenever the operation names it, whatever the operation's flag.
inline constexpr PPNivelFilho kLeiturasOperacao[] = {
    {4, kPPReferenciaUnica, kArquivoContador, "%s -> Contador: %i", " - ",
     "Não foi possível ler o apontamento de contador no recurso!"_ansi, nullptr, kPPSemExclusao, kCamposContador},
    {8, kPPReferenciaUnica, kArquivoQuantidade, "%s -> Quantidade: %i", " - ",
     "Não foi possível ler o apontamento de quantidade no recurso!"_ansi, nullptr, kPPSemExclusao,
     kCamposQuantidade},
    {12, kPPReferenciaUnica, kArquivoIntervalo, "%s -> Intervalo: %i", " - ",
     "Não foi possível ler o apontamento de intervalo no recurso!"_ansi, nullptr, kPPSemExclusao, kCamposIntervalo},
    {16, kPPReferenciaUnica, kArquivoDetalhe, "%s -> Detalhe: %i", " - ",
     "Não foi possível ler o apontamento de Detalhe no recurso!"_ansi, nullptr, kPPSemExclusao, kCamposDetalhe},
};

// The flags at 28 to 31 are first tested as flags; the last entry then sets them against the four
// 4-byte references at 4 to 19. Both dates are mandatory here, unlike those of an interval.
inline constexpr PPCampoCheck kCamposOperacao[] = {
    {0, 4, PPRegra::kOperacao, nullptr, kPPObrigatorio},
    {20, 2, PPRegra::kData, "Data inicial", kPPObrigatorio},
    {22, 2, PPRegra::kHora, "Hora inicial"},
    {24, 2, PPRegra::kData, "Data final", kPPObrigatorio},
    {26, 2, PPRegra::kHora, "Hora final"},
    {28, 1, PPRegra::kFlag, "Flag aponta contador"},
    {29, 1, PPRegra::kFlag, "Flag aponta quantidade"},
    {30, 1, PPRegra::kFlag, "Flag aponta intervalo"},
    {31, 1, PPRegra::kFlag, "Flag aponta detalhe"},
    {33, 15, PPRegra::kZerosBytes, "cFiller"},
    {4, 16, PPRegra::kFuncao, nullptr, 0, 0, &VerificaReferenciasSemFlag},
};
// The pointer at 58 and the count at 62 close the 64-byte resource record, so the count can take
// no more than 2 bytes. The readings below add a further label, as in " -> Recurso: 4 -> Recurso
// Operação: 9 -> Contador: 2".
inline constexpr PPNivelFilho kOperacoesRecurso[] = {
    {58, 62, kArquivoOperacao, "%s -> Recurso Operação: %i"_ansi, " - ",
     "Não foi possível ler o apontamento da operação realizada pelo recurso!"_ansi,
     "Inconsistência no apontamento das operações realizadas pelo recurso!"_ansi, kPPSemExclusao, kCamposOperacao,
     kLeiturasOperacao, kPPFilhoOpcional}};

// The filler ends at 48 + 10 = 58, where the pointer to the operations begins. Process and
// resource are mandatory, the managerial account is not. The type has no kPPSeNaoZero, so a zero
// is looked up like other values.
inline constexpr PPCampoCheck kCamposRecurso[] = {
    {0, 8, PPRegra::kValorMoeda, "Capacidade"},
    {8, 8, PPRegra::kValorMoeda, "Setup"},
    {16, 8, PPRegra::kValorMoeda, "Custo"},
    {24, 8, PPRegra::kValorMoeda, "Eficiência"_ansi},
    {32, 4, PPRegra::kContaGerencial},
    {36, 4, PPRegra::kProcesso, nullptr, kPPObrigatorio},
    {40, 4, PPRegra::kRecurso, nullptr, kPPObrigatorio},
    {44, 1, PPRegra::kDescricao, "Tipo máquina/pessoa inválido!"_ansi, 0, 0, nullptr, &GetDescricaoTipoRecurso},
    {45, 1, PPRegra::kFlag, "Flag Desconsiderar Tempos"},
    {46, 1, PPRegra::kFlag, "Flag custear tempo por unidade"},
    {47, 1, PPRegra::kFlag, "Flag tipo custo"},
    {48, 10, PPRegra::kZerosBytes, "cFiller"},
};
// Builds the report's two resource chains, which differ in their offsets alone, so a faulty
// resource gives the same label and lines whichever chain led to it.
constexpr PPNivelFilho Recursos(uint16_t primeiro, int16_t quantidade) {
  return {primeiro, quantidade, kArquivoRecurso, "%s -> Recurso: %i", " - ",
          "Não foi possível ler o apontamento do recurso!"_ansi,
          "Inconsistência nos apontamentos de recursos!"_ansi, kPPSemExclusao, kCamposRecurso, kOperacoesRecurso,
          kPPFilhoOpcional};
}
// Taken by index from the report's field table: pointer 120 goes with count 166, and pointer 124
// with count 168.
inline constexpr PPNivelFilho kApontamentosRecursos[] = {Recursos(120, 166), Recursos(124, 168)};

}  // namespace PPCheckApontamentoVinculos
