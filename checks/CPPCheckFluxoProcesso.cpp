#include "checks/CPPCheckFluxoProcesso.h"

#include <cstdint>

#include "checks/PPCheckArquivos.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckFluxoProcesso {

constexpr uint16_t kTamanhoFluxo = 128;
constexpr uint16_t kTamanhoProcesso = 16;
constexpr uint16_t kExclusao = 83;
// The flow server writes the receives-reports flag right after the process pointer and zeros
// after it; every reader of the module takes it from there.
constexpr uint16_t kRecebeApontamento = 4;

enum : uint8_t { kArquivoFluxo, kArquivoProcesso };

void VerificaUltimoProcesso(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  if (check.GetUltimoFilho() && registro[kRecebeApontamento] == 0)
    check.Lista(lista).Add("Último processo não está recebendo apontamento!"_ansi);
}

// VerificarProcessosFluxo.
constexpr PPCampoCheck kCamposProcesso[] = {
    {0, 4, PPRegra::kProcesso, nullptr, kPPObrigatorio},
    {kRecebeApontamento, 1, PPRegra::kFlag, "Recebe apontamento"},
    {kRecebeApontamento + 1, kTamanhoProcesso - kRecebeApontamento - 1, PPRegra::kZerosBytes, "cFiller"},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaUltimoProcesso},
};
// A flow that counts processes but names no first one reads the header as its first process.
constexpr PPNivelFilho kProcessos[] = {
    {4, 16, kArquivoProcesso, "%s -> Processo: %i -> ", "", nullptr, nullptr, kPPSemExclusao, kCamposProcesso, {},
     kPPFilhoPelaQuantidade},
};

// A deletion flag other than 0 and 1 reduces the code rule to presence and spares the order type.
constexpr PPCampoCheck kCampos[] = {
    {22, 10, PPRegra::kCodigo},
    {32, 50, PPRegra::kTexto, "Descrição"_ansi},
    {0, 4, PPRegra::kTipoOP, nullptr, kPPObrigatorio | kPPDispensarExcluido},
    {82, 1, PPRegra::kAtivoInativo},
    {kExclusao, 1, PPRegra::kFlag, "Flag de exclusão"_ansi},
    {8, 8, PPRegra::kZerosLongs, "lFiller"},
    {18, 4, PPRegra::kZerosWords, "usFiller"},
    {84, 44, PPRegra::kZerosBytes, "Filler"},
};

constexpr PPArquivoCheck kArquivos[] = {
    {PPCheckArquivos::kArquivoFluxoCabecalho, kTamanhoFluxo},
    {PPCheckArquivos::kArquivoFluxoProcesso, kTamanhoProcesso},
};
constexpr PPArgumentoIdentidade kRegistro[] = {{PPArgumento::kRegistro}};
constexpr PPPassagem kPassagens[] = {
    {kArquivos, kExclusao, true, {"Registro: %i", kRegistro}, kCampos, kProcessos},
};
constexpr PPDeclaracaoCheck kDeclaracao{"F L U X O S  D E  P R O C E S S O S", PPPercurso::kPlano, kPassagens};

}  // namespace CheckFluxoProcesso
}  // namespace

CPPCheckFluxoProcesso::CPPCheckFluxoProcesso() : CPPCheckDeclarado(CheckFluxoProcesso::kDeclaracao) {}
