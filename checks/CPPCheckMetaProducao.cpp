#include "checks/CPPCheckMetaProducao.h"

#include "checks/PPCheckArquivos.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckMetaProducao {

constexpr uint16_t kTamanhoMeta = 128;

// Offsets of the target that the product rule reads.
constexpr size_t kProduto = 36;
constexpr size_t kGrades = 40;
constexpr size_t kTipoProduto = 61;
constexpr uint16_t kExclusao = 60;

// The target's product or service must be the company's own.
void VerificaProdutoServico(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  // The three offsets are passed instead of values; the base reads the fields from the record
  // itself.
  check.ValidaProdutoServicoProprio(registro, kProduto, kGrades, kTipoProduto, lista);
}

// Bytes 36 to 45 and 61 have no row because the product function covers them.
constexpr PPCampoCheck kCampos[] = {
    {0, 8, PPRegra::kValorMoeda, "Quant. pretendida", kPPNaoZero},
    {8, 8, PPRegra::kValorMoeda, "Quant. programada"},
    {16, 8, PPRegra::kValorMoeda, "Quant produzida"},
    {24, 8, PPRegra::kValorMoeda, "Quant cancelada"},
    {32, 4, PPRegra::kProjeto, nullptr, kPPDispensarExcluido},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaProdutoServico},
    {46, 4, PPRegra::kFilial, nullptr, kPPObrigatorio | kPPDispensarExcluido},
    {50, 2, PPRegra::kMesAno, "Mês/Ano"_ansi},
    {52, 4, PPRegra::kUsuario},
    {56, 2, PPRegra::kData, "Data de inclusão"_ansi, kPPObrigatorio},
    {58, 2, PPRegra::kData, "Data de alteração"_ansi},
    {kExclusao, 1, PPRegra::kFlag, "Flag de exclusão"_ansi},
    {62, 66, PPRegra::kZerosBytes, "cFiller"},
};

constexpr PPArquivoCheck kArquivos[] = {{PPCheckArquivos::kPrefixoMetasProducao, kTamanhoMeta}};
constexpr PPArgumentoIdentidade kChave[] = {{PPArgumento::kChave}};
constexpr PPPassagem kPassagens[] = {
    {kArquivos, kExclusao, true, {"Meta de Produção: %s"_ansi, kChave}, kCampos},
};
constexpr PPDeclaracaoCheck kDeclaracao{"M E T A  D E  P R O D U Ç Ã O"_ansi, PPPercurso::kMeses, kPassagens};

}  // namespace CheckMetaProducao
}  // namespace

CPPCheckMetaProducao::CPPCheckMetaProducao() : CPPCheckDeclarado(CheckMetaProducao::kDeclaracao) {}
