#include "checks/CPPCheckProcesso.h"

#include <cstdint>

#include "checks/PPCheckArquivos.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckProcesso {

constexpr uint16_t kTamanhoProcesso = 128;
constexpr uint16_t kTamanhoRecurso = 32;
constexpr uint16_t kExclusao = 85;

// Index of each file among the check's files.
enum : uint8_t { kArquivoProcesso, kArquivoObservacao, kArquivoRecurso };

// VerificarRecursos.
constexpr PPCampoCheck kCamposRecurso[] = {
    {0, 4, PPRegra::kRecurso, nullptr, kPPObrigatorio},
    {4, 1, PPRegra::kFlag, "Flag somar capacidade"},
};
// A process that counts links but names no first one reads the header as its first link.
constexpr PPNivelFilho kRecursos[] = {
    {122, 126, kArquivoRecurso, "%s -> Recurso: %i -> ", "", nullptr, nullptr, kPPSemExclusao, kCamposRecurso, {},
     kPPFilhoPelaQuantidade},
};

// A deletion flag other than 0 and 1 reduces the code rule to presence and spares the section.
constexpr PPCampoCheck kCampos[] = {
    {24, 10, PPRegra::kCodigo},
    {kExclusao, 1, PPRegra::kFlag, "Flag de exclusão"_ansi},
    {0, 8, PPRegra::kValorMoeda, "Custo processo"},
    {8, 8, PPRegra::kValorMoeda, "Capacidade dia"},
    {34, 50, PPRegra::kTexto, "Descrição"_ansi},
    {84, 1, PPRegra::kAtivoInativo},
    {87, 35, PPRegra::kZerosBytes, "Filler"},
    {16, 4, PPRegra::kReferenciaDinamica, "Observação"_ansi, kPPSeNaoZero, kArquivoObservacao},
    {20, 4, PPRegra::kSecao, nullptr, kPPObrigatorio | kPPDispensarExcluido},
};

constexpr PPArquivoCheck kArquivos[] = {
    {PPCheckArquivos::kArquivoProcesso, kTamanhoProcesso},
    {PPCheckArquivos::kArquivoProcessoObservacao, 0},
    {PPCheckArquivos::kArquivoProcessoRecurso, kTamanhoRecurso},
};
constexpr PPArgumentoIdentidade kRegistro[] = {{PPArgumento::kRegistro}};
constexpr PPPassagem kPassagens[] = {
    {kArquivos, kExclusao, true, {"Registro: %i", kRegistro}, kCampos, kRecursos},
};
constexpr PPDeclaracaoCheck kDeclaracao{"P R O C E S S O S", PPPercurso::kPlano, kPassagens};

}  // namespace CheckProcesso
}  // namespace

CPPCheckProcesso::CPPCheckProcesso() : CPPCheckDeclarado(CheckProcesso::kDeclaracao) {}

bool CPPCheckProcesso::AbrirArquivos() {
  // A server that cannot start leaves each link with its read line.
  GetIRecurso();
  return CPPCheckDeclarado::AbrirArquivos();
}
