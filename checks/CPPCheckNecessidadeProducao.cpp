#include "checks/CPPCheckNecessidadeProducao.h"

#include "checks/PPCheckArquivos.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckNecessidadeProducao {

constexpr uint16_t kTamanhoNecessidade = 128;

// Offsets of the requirement that its rules read.
constexpr size_t kOrdem = 40;
constexpr size_t kProduto = 44;
constexpr size_t kIntegracao = 48;
constexpr size_t kGrades = 68;
constexpr size_t kItensIntegracao = 84;
constexpr size_t kTipo = 94;
constexpr uint16_t kExclusao = 95;

// The values are those stored in byte 94, so their order is fixed. kTipoLivre is also the upper
// limit in VerificaTipo, and a type added after it would be refused there.
enum : uint8_t { kTipoManual, kTipoOrdem, kTipoIntegracao, kTipoLivre };

constexpr const char* kOrdemInvalida = "Referência ao arquivo de OPs inválida!"_ansi;

void VerificaProduto(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  check.ValidaProdutoProprio(registro, kProduto, kGrades, lista);
}

// Only a requirement of an integration names one, and then with its items.
void VerificaIntegracao(CPPCheckDeclarado& check, uint8_t tipo, const uint8_t* registro, CStringArray* lista) {
  const auto integracao = PPLeCampo<int32_t>(registro, kIntegracao);
  const auto itens = PPLeCampo<uint16_t>(registro, kItensIntegracao);
  if (tipo == kTipoIntegracao) {
    // Pointer and item count are both needed, yet one line is added even when both are zero.
    if (integracao == 0 || itens == 0) check.Lista(lista).Add("Referência nula com integrações!"_ansi);
    return;
  }
  // For the other types a leftover count is enough: integration 0 with 3 items is reported.
  if (integracao > 0 || itens != 0) check.Lista(lista).Add("Referência com integrações inválida!"_ansi);
}

// Only a requirement raised by an order names one, an order of the requirement's own month.
void VerificaOrdem(CPPCheckDeclarado& check, uint8_t tipo, const uint8_t* registro, CStringArray* lista) {
  const auto ordem = PPLeCampo<int32_t>(registro, kOrdem);
  // The sign is tested before the cast, so only a positive number is turned into a key of the
  // month being walked.
  if (tipo == kTipoOrdem && ordem > 0) {
    check.ValidaOP(check.ChaveDoMes(static_cast<uint32_t>(ordem)), true, lista);
    return;
  }
  // Reported are type 1 without a positive order and types 0 and 2 with one: type 1 with order 0,
  // or type 0 with order 7.
  if (tipo == kTipoOrdem || ordem > 0) check.Lista(lista).Add(kOrdemInvalida);
}

void VerificaTipo(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const uint8_t tipo = registro[kTipo];
  if (tipo > kTipoLivre) {
    check.Lista(lista).Add("Tipo de registro inválido!"_ansi);
    return;
  }
  // Type 3 passes whatever its references hold.
  if (tipo == kTipoLivre) return;
  VerificaIntegracao(check, tipo, registro, lista);
  VerificaOrdem(check, tipo, registro, lista);
}

constexpr PPCampoCheck kCampos[] = {
    {0, 8, PPRegra::kValorMoeda, "Qtd. Solicitada"},
    {8, 8, PPRegra::kValorMoeda, "Qtd. Programada"},
    {16, 8, PPRegra::kValorMoeda, "Qtd. Produzida"},
    {24, 8, PPRegra::kValorMoeda, "Qtd. Cancelada"},
    {32, 8, PPRegra::kValorMoeda, "Qtd. Refugo"},
    {114, 8, PPRegra::kValorMoeda, "Qtd. Agrupada"},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaProduto},
    {52, 4, PPRegra::kProjeto, nullptr, kPPDispensarExcluido},
    {56, 12, PPRegra::kZerosLongs, "lFiller"},
    {74, 2, PPRegra::kFilial, nullptr, kPPObrigatorio | kPPDispensarExcluido},
    {76, 2, PPRegra::kUsuario},
    {80, 2, PPRegra::kData, "Data emissão"_ansi, kPPObrigatorio},
    {82, 2, PPRegra::kData, "Data cancelamento"},
    {kExclusao, 1, PPRegra::kFlag, "Flag de exclusão"_ansi},
    {86, 8, PPRegra::kZerosWords, "usFiller"},
    {96, 18, PPRegra::kZerosBytes, "cFiller"},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaTipo},
};

constexpr PPArquivoCheck kArquivos[] = {{PPCheckArquivos::kPrefixoNecessidade, kTamanhoNecessidade}};
constexpr PPArgumentoIdentidade kChave[] = {{PPArgumento::kChave}};
constexpr PPPassagem kPassagens[] = {
    {kArquivos, kExclusao, true, {"Registro: %s", kChave}, kCampos},
};
constexpr PPDeclaracaoCheck kDeclaracao{"N E C E S S I D A D E S  D A  P R O D U Ç Ã O"_ansi, PPPercurso::kMeses,
                                        kPassagens};

}  // namespace CheckNecessidadeProducao
}  // namespace

CPPCheckNecessidadeProducao::CPPCheckNecessidadeProducao() : CPPCheckDeclarado(CheckNecessidadeProducao::kDeclaracao) {}
