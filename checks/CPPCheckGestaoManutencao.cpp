#include "checks/CPPCheckGestaoManutencao.h"

#include <cstdint>

#include "checks/PPCheckArquivos.h"
#include "checks/PPComponentesManutencao.h"
#include "model/PPDescricoesCodigos.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckGestaoManutencao {

constexpr uint16_t kTamanhoOrdem = 80;
constexpr uint16_t kTamanhoComponente = 80;

// Offsets of the records that the rules read.
constexpr uint16_t kExclusao = 44;
constexpr uint16_t kTipoComponente = 36;
constexpr uint16_t kTipoRequisicao = 37;

// The month's files in opening order; the text files by their index.
enum : uint8_t { kOrdens, kComponentes, kDescricoes, kComplementosOrdem, kComplementosComponente };

// A product may be requisitioned in three ways (0 to 2); a service in none but 0.
void VerificaTipoRequisicao(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const uint8_t tipo = registro[kTipoComponente];
  // A letter other than these two has no limit to compare with, so the rule ends here; the product
  // row of kCamposComponente is handed the same type byte.
  if (tipo != 'P' && tipo != 'S') return;
  // A product with requisition type 2 passes and with 3 is reported; a service is reported from 1
  // on.
  const uint8_t limite = tipo == 'P' ? 2 : 0;
  if (registro[kTipoRequisicao] > limite) check.Lista(lista).Add("Tipo de RI inválido!"_ansi);
}

// Bytes 20 to 23 and 36 to 37 have no row here: 20 and 36 are the offsets that kFilhos gives to
// the component level.
constexpr PPCampoCheck kCampos[] = {
    {64, 8, PPRegra::kValorMoeda, "Contador"},
    {72, 8, PPRegra::kValorMoeda, "Tempo Previsto"},
    {0, 4, PPRegra::kReferenciaDinamica, "Complemento", kPPSeNaoZero, kComplementosOrdem},
    {4, 4, PPRegra::kReferenciaDinamica, "Descrição"_ansi, kPPSeNaoZero, kDescricoes},
    {8, 4, PPRegra::kRecurso, nullptr, kPPObrigatorio},
    {12, 4, PPRegra::kPlanoManutencao},
    {16, 4, PPRegra::kRequisitante, nullptr, kPPObrigatorio},
    {24, 2, PPRegra::kHora, "Hora Emissão"_ansi},
    {26, 2, PPRegra::kHora, "Hora Início"_ansi},
    {28, 2, PPRegra::kHora, "Hora Fim"},
    {30, 2, PPRegra::kData, "Data Emissão"_ansi},
    {32, 2, PPRegra::kData, "Data Início"_ansi},
    {34, 2, PPRegra::kData, "Data Fim"},
    {38, 2, PPRegra::kUsuario, nullptr, kPPSeNaoZero},
    {40, 2, PPRegra::kUsuario, nullptr, kPPSeNaoZero},
    {42, 1, PPRegra::kDescricao, "Tipo de manutenção inválido!"_ansi, 0, 0, nullptr, &GetDescricaoTipoManutencao},
    {43, 1, PPRegra::kDescricao, "Situação inválida!"_ansi, 0, 0, nullptr, &GetDescricaoSituacaoGestaoManutencao},
    {kExclusao, 1, PPRegra::kFlag, "Flag de exclusão"_ansi},
    {45, 19, PPRegra::kZerosBytes, "cFiller"},
};

constexpr PPCampoCheck kCamposComponente[] = {
    {0, 8, PPRegra::kValorMoeda, "Quantidade Requisitada", kPPNaoZero},
    {8, 8, PPRegra::kValorMoeda, "Quantidade Consumida"},
    {16, 4, PPRegra::kReferenciaDinamica, "Complemento", kPPSeNaoZero, kComplementosComponente},
    {24, 10, PPRegra::kProdutoServico, nullptr, kPPObrigatorio, kTipoComponente},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaTipoRequisicao},
    {38, 42, PPRegra::kZerosBytes, "cFiller"},
};

constexpr PPNivelFilho kFilhos[] = {PPNivelComponentesManutencao(20, 36, kComponentes, kCamposComponente)};

// The positions must follow the enum above: index 1 is opened as the components and 2 to 4 as the
// texts. The text files carry size 0 instead of a record length.
constexpr PPArquivoCheck kArquivos[] = {
    {PPCheckArquivos::kPrefixoManutencao, kTamanhoOrdem},
    {PPCheckArquivos::kPrefixoManutencaoMC, kTamanhoComponente},
    {PPCheckArquivos::kPrefixoManutencaoMD, 0},
    {PPCheckArquivos::kPrefixoManutencaoML, 0},
    {PPCheckArquivos::kPrefixoManutencaoCC, 0},
};
constexpr PPArgumentoIdentidade kRegistro[] = {{PPArgumento::kRegistro}};
constexpr PPPassagem kPassagens[] = {
    {kArquivos, kExclusao, true, {"Registro: %i", kRegistro}, kCampos, kFilhos},
};
constexpr PPDeclaracaoCheck kDeclaracao{"G E S T Ã O  D A  M A N U T E N Ç Ã O"_ansi, PPPercurso::kMeses,
                                        kPassagens};

}  // namespace CheckGestaoManutencao
}  // namespace

CPPCheckGestaoManutencao::CPPCheckGestaoManutencao() : CPPCheckDeclarado(CheckGestaoManutencao::kDeclaracao) {}
