#include "checks/CPPCheckFichaTecnica.h"


#include "checks/PPCheckArquivos.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckFichaTecnica {

using namespace PPCheckArquivos;

// The files in opening order; the levels name them by these indexes.
enum : uint8_t {
  // These values are positions in kArquivos, so both lists must change together. The header stays
  // at 0 because the pass walks its first file. The unscoped kProcesso here is file 1, distinct
  // from the rule PPRegra::kProcesso.
  kCabecalho,
  kProcesso,
  kProduto,
  kTolerancia,
  kImagem,
  kGrade,
  kEtiqueta,
  kDetalhe,
  kNomesImagem,
  kLeiaute,
};
// A size of 0 marks a variable-record file, reached by byte offset through kReferenciaDinamica;
// the others are read by record number. Opening follows this order and stops at the first failure.
constexpr PPArquivoCheck kArquivos[] = {
    {kArquivoFichaTecnicaCabecalho, 64},  {kArquivoFichaTecnicaProcesso, 88},
    {kArquivoFichaTecnicaProduto, 64},    {kArquivoFichaTecnicaPTLR, 128},
    {kArquivoFichaTecnicaPPFT, 16},       {kArquivoFichaTecnicaGradeProduto, 32},
    {kArquivoFichaTecnicaEtiqueta, 64},   {kArquivoFichaTecnicaDTPC, 0},
    {kArquivoFichaTecnicaPNFT, 0},        {kArquivoFichaTecnicaELAY, 0},
};

// Offsets of the header and of the input product that the product rules read.
constexpr size_t kCabecalhoProduto = 0;
// First of three consecutive 16-bit grid positions, at 14, 16 and 18; the process count follows at
// 20.
constexpr size_t kCabecalhoGrades = 14;
// Serves twice: as a field to validate and as the deletion flag that the pass consults.
constexpr size_t kCabecalhoExclusao = 23;
constexpr size_t kCabecalhoDecimais = 24;
constexpr size_t kCabecalhoTipo = 25;
constexpr size_t kInsumoProduto = 8;
constexpr size_t kInsumoGrades = 12;

// The sheet's product or service must be the company's own.
void VerificaProdutoServico(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  check.ValidaProdutoServicoProprio(registro, kCabecalhoProduto, kCabecalhoGrades, kCabecalhoTipo, lista);
}

// An input may be held for others.
void VerificaInsumo(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  // The copy handles unaligned fields: the product number comes from bytes 8 to 11, the grid
  // positions from 12, 14 and 16.
  const _REG_POSICAO_PRODUTOPS posicao = PPLePosicaoProduto(registro, kInsumoProduto, kInsumoGrades);
  check.ValidaProduto(static_cast<int32_t>(posicao.lPonteiroProduto), posicao, false, true, false, lista);
}

// Accepts exactly 2, 4 or 8; a byte of 0 or 3, for example, adds the line.
void VerificaDecimais(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const uint8_t decimais = registro[kCabecalhoDecimais];
  if (decimais != 2 && decimais != 4 && decimais != 8)
    check.Lista(lista).Add("Quantidade de decimais inválida!"_ansi);
}

// A deletion flag of 1 skips the whole record before these tests. Any other non-zero flag still
// lets them run, but the flow, branch and project fields are then passed over by
// kPPDispensarExcluido. The two function rows have offset and width 0 because their functions pick
// their own bytes.
constexpr PPCampoCheck kCamposCabecalho[] = {
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaProdutoServico},
    {4, 4, PPRegra::kFluxo, nullptr, kPPObrigatorio | kPPDispensarExcluido},
    {12, 2, PPRegra::kFilial, nullptr, kPPObrigatorio | kPPDispensarExcluido},
    {58, 4, PPRegra::kProjeto, nullptr, kPPDispensarExcluido},
    {62, 2, PPRegra::kData, "Data de referência"_ansi},
    {22, 1, PPRegra::kAtivoInativo},
    {kCabecalhoExclusao, 1, PPRegra::kFlag, "Flag de exclusão"_ansi},
    {26, 32, PPRegra::kZerosBytes, "cFiller"},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaDecimais},
};

// Row order sets the order of the report, not the record layout. The filler ends at 67 + 21 = 88,
// the record size. For kReferenciaDinamica the last value is a file index, here kDetalhe.
constexpr PPCampoCheck kCamposProcesso[] = {
    {36, 4, PPRegra::kProcesso, nullptr, kPPObrigatorio},
    {0, 8, PPRegra::kValorMoeda, "Custo processo"},
    {24, 8, PPRegra::kValorMoeda, "Capacidade produtiva"},
    {8, 8, PPRegra::kValorMoeda, "Custo terceirização"_ansi},
    {66, 1, PPRegra::kFlag, "Apontar peso bruto"},
    {67, 21, PPRegra::kZerosBytes, "cFiller"},
    {32, 4, PPRegra::kReferenciaDinamica, "Detalhamento", 0, kDetalhe},
};

// The filler stops at byte 48, where the grid reference used by kVerificarGrades begins; widening
// it would make valid references fail the zero test.
constexpr PPCampoCheck kCamposProduto[] = {
    {0, 8, PPRegra::kValorMoeda, "Quantidade"},
    {56, 8, PPRegra::kValorMoeda, "Valor unitário"_ansi},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaInsumo},
    {22, 1, PPRegra::kFlag, "Flag permite alterar"},
    {23, 25, PPRegra::kZerosBytes, "cFiller"},
    {18, 2, PPRegra::kLocal, nullptr, kPPObrigatorio},
};

// The input's grid and grid item are unsigned words: the non-negative rule always passes.
constexpr PPCampoCheck kCamposGrade[] = {
    {0, 8, PPRegra::kValorMoeda, "Quantidade"},
    {8, 2, PPRegra::kValor, "Referência para o item de grade do produto"_ansi,
     kPPNaoZero | kPPNaoNegativo | kPPSemSinal},
    {10, 2, PPRegra::kValor, "Referência para a grade do insumo"_ansi, kPPNaoNegativo | kPPSemSinal},
    {12, 2, PPRegra::kValor, "Referência para o item de grade do insumo"_ansi, kPPNaoNegativo | kPPSemSinal},
    {14, 18, PPRegra::kZerosBytes, "cFiller"},
};

// Both limits must be non-zero, and each is tested on its own.
constexpr PPCampoCheck kCamposTolerancia[] = {
    {0, 8, PPRegra::kValorMoeda, "Quantidede mínima"_ansi, kPPNaoZero},
    {8, 8, PPRegra::kValorMoeda, "Quantidade máxima"_ansi, kPPNaoZero},
    {16, 52, PPRegra::kTexto, "Descrição"_ansi},
    {68, 60, PPRegra::kZerosBytes, "cFiller"},
};

// Both names are required offsets into the same variable-record file, kNomesImagem.
constexpr PPCampoCheck kCamposImagem[] = {
    {0, 4, PPRegra::kReferenciaDinamica, "Nome interno", kPPObrigatorio, kNomesImagem},
    {4, 4, PPRegra::kReferenciaDinamica, "Nome externo", kPPObrigatorio, kNomesImagem},
    {8, 1, PPRegra::kFlag, "Flag de exportação para OP"_ansi},
    {9, 7, PPRegra::kZerosBytes, "cFiller"},
};

constexpr PPCampoCheck kCamposEtiqueta[] = {
    {0, 4, PPRegra::kReferenciaDinamica, "Leiaute", kPPObrigatorio, kLeiaute},
    {4, 2, PPRegra::kValor, "Quantidade", kPPNaoZero | kPPNaoNegativo | kPPSemSinal},
    {6, 50, PPRegra::kTexto, "Descrição"_ansi},
    {56, 8, PPRegra::kZerosBytes, "cFiller"},
};

// The reference has three parts: a word at 48, the first record at 50 and the count at 54. All
// zero means no grids and is silent; 5, 0 and 3 is partly zero, so the reference line follows the
// product's context. The levels are declared from the innermost outwards because each table uses
// the ones before it.
constexpr PPNivelFilho kVerificarGrades{50, 54, kGrade, "%s -> Grade: %i", " - ", "Não foi possível ler a grade!"_ansi,
                                        nullptr, kPPSemExclusao, kCamposGrade, {}, 0, kPPSemCondicao,
                                        " - Referência inválida para as grades dos produtos!"_ansi, 48};
constexpr PPNivelFilho kFilhosProduto[] = {kVerificarGrades};

// With 7 at offset 40 and 3 at offset 58, records 7, 8 and 9 are examined. With 7 and a count of 0
// the reference line is added; with both 0 nothing is. Contexts nest, as in "Registro: 12 ->
// Processo: 40 -> Produto: 7 - ".
constexpr PPNivelFilho kVerificarProdutos{40, 58, kProduto, "%s -> Produto: %i", " - ",
                                          "Não foi possível ler o produto!"_ansi, nullptr, kPPSemExclusao,
                                          kCamposProduto, kFilhosProduto, 0, kPPSemCondicao,
                                          " - Referência inválida para os produtos do processo!"_ansi};
constexpr PPNivelFilho kVerificarTolerancias{44, 60, kTolerancia, "%s -> Tolerância: %i"_ansi, " - ",
                                             "Não foi possível ler o registro de tolerância!"_ansi, nullptr,
                                             kPPSemExclusao, kCamposTolerancia, {}, 0, kPPSemCondicao,
                                             " - Referência inválida para os intervalos de tolerância!"_ansi};
constexpr PPNivelFilho kVerificarImagens{52, 64, kImagem, "%s -> Imagem: %i", " - ",
                                         "Não foi possível ler o registro da imagem!"_ansi, nullptr, kPPSemExclusao,
                                         kCamposImagem, {}, 0, kPPSemCondicao, " - Referência inválida para as imagens!"_ansi};
// The first-record numbers run products 40, tolerances 44, labels 48, images 52, while the counts
// run 58, 60, 62, 64 in the same order.
constexpr PPNivelFilho kVerificarEtiquetas{48, 62, kEtiqueta, "%s -> Etiqueta: %i", " - ",
                                           "Não foi possível ler o registro da etiqueta!"_ansi, nullptr,
                                           kPPSemExclusao, kCamposEtiqueta, {}, 0, kPPSemCondicao,
                                           " - Referência inválida para as etiquetas!"_ansi};
// This order decides the order of the lines under a process; it is independent of the offsets.
constexpr PPNivelFilho kFilhosProcesso[] = {kVerificarProdutos, kVerificarTolerancias, kVerificarImagens,
                                            kVerificarEtiquetas};

// A sheet without processes is reported bare, before its processes' lines would come.
constexpr PPNivelFilho kVerificarProcessos{8, 20, kProcesso, "%s -> Processo: %i", " - ",
                                           "Não foi possível ler o processo!"_ansi,
                                           "Não existem processos vinculados!"_ansi, kPPSemExclusao,
                                           kCamposProcesso, kFilhosProcesso};
constexpr PPNivelFilho kFilhosCabecalho[] = {kVerificarProcessos};

constexpr PPArgumentoIdentidade kRegistro[] = {{PPArgumento::kRegistro}};
// A single pass; true makes it skip headers whose deletion flag is 1. The format's one %i takes
// the single kRegistro argument, so header 12 is identified as "Registro: 12", which also starts
// its children's contexts.
constexpr PPPassagem kPassagens[] = {
    {kArquivos, kCabecalhoExclusao, true, {"Registro: %i", kRegistro}, kCamposCabecalho, kFilhosCabecalho},
};
constexpr PPDeclaracaoCheck kDeclaracao{"F I C H A S  T É C N I C A S"_ansi, PPPercurso::kPlano, kPassagens};

}  // namespace CheckFichaTecnica
}  // namespace

// The base class keeps a reference to the declaration, and the tables point to one another, so
// they must all have static storage.
CPPCheckFichaTecnica::CPPCheckFichaTecnica() : CPPCheckDeclarado(CheckFichaTecnica::kDeclaracao) {}
