/*
 * Declares as constant data what the check of production reports tests, and leaves the walk itself
 * to the base class. The tables build on one another: offsets and file lists feed the field
 * tables, these feed two passes, and the passes feed the one declaration that the constructor
 * hands over. Field entries of rule kNivel lead from a report into the levels of
 * PPCheckApontamentoVinculos. Those levels name their files by position in kArquivosMes, so that
 * array and the enumeration there must change together.
 */
#include "checks/CPPCheckApontamento.h"

#include <cstdint>

#include "checks/CPPCheckApontamentoVinculos.h"
#include "checks/PPCheckArquivos.h"
#include "model/PPDescricoesCodigos.h"
#include "platform/win32/codepage.h"

using namespace PPCheckApontamentoVinculos;

namespace {
namespace CheckApontamento {

constexpr uint16_t kTamanhoApontamento = 200;
constexpr uint16_t kTamanhoNotaPendente = 32;

// Offsets of the report that the rules and the identity line read.
constexpr uint16_t kNumeroOP = 80;
constexpr uint16_t kDataGravacao = 152;
constexpr uint16_t kTipoItem = 174;
// Serves twice: the pass takes it as the report's deletion mark, and the field table also tests
// the same byte as a flag.
constexpr uint16_t kExclusao = 176;
constexpr uint16_t kTipoApontamento = 183;
// Belongs to the 32-byte pending return, not to the 200-byte report.
constexpr uint16_t kSituacaoNota = 14;

// Pending (1), received (2) or cancelled (255).
void VerificaSituacaoNota(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const uint8_t situacao = registro[kSituacaoNota];
  // The byte is unsigned, so a cancelled return compares as 255, not -1. A zero adds the line too.
  if (situacao != 1 && situacao != 2 && situacao != 255) check.Lista(lista).Add("Situação inválida!"_ansi);
}

// An entry gives offset, width, rule, text and flags, then what some rules need: a file position,
// a function, a description lookup or a level. With kPPSeNaoZero a zero is passed over, so item
// type 0 gives no line. The level entries have width 0, as the level holds its own offsets: the
// entry at 68 repeats the first number of Movimentos(68, 160).
constexpr PPCampoCheck kCamposApontamento[] = {
    {0, 8, PPRegra::kValorMoeda, "Quant. Apontada"},
    {8, 8, PPRegra::kValorMoeda, "Quant. Bruta"},
    {16, 8, PPRegra::kValorMoeda, "Quant. Tara"},
    {24, 8, PPRegra::kValorMoeda, "Quant. Refugo"},
    {32, 8, PPRegra::kValorMoeda, "Quant. Reprocessada"},
    {40, 8, PPRegra::kValorMoeda, "Quant. Liberação item"_ansi},
    {48, 8, PPRegra::kValorMoeda, "Custo Terceirização"_ansi},
    {56, 4, PPRegra::kReferenciaDinamica, "Comentário"_ansi, kPPSeNaoZero, kArquivoTextos},
    {76, 4, PPRegra::kReferenciaDinamica, "Motivo encerramento forçado"_ansi, kPPSeNaoZero, kArquivoTextos},
    {kNumeroOP, 4, PPRegra::kOP, nullptr, kPPObrigatorio | kPPChaveDoMes},
    {84, 4, PPRegra::kOperacao, nullptr, kPPObrigatorio},
    {88, 4, PPRegra::kProcesso, nullptr, kPPObrigatorio},
    {136, 4, PPRegra::kOP},
    {132, 4, PPRegra::kContaContabil, nullptr, kPPSeNaoZero, 0},
    {144, 2, PPRegra::kData, "Data Inicial", kPPObrigatorio},
    {146, 2, PPRegra::kHora, "Hora Inicial"},
    {148, 2, PPRegra::kData, "Data Final"},
    {150, 2, PPRegra::kHora, "Hora Final"},
    {kDataGravacao, 2, PPRegra::kData, "Data Gravação"_ansi, kPPObrigatorio},
    {154, 2, PPRegra::kHora, "Hora Gravação"_ansi},
    {156, 2, PPRegra::kUsuario},
    {172, 1, PPRegra::kFlag, "Flag Liberação Item Pedido"_ansi},
    {173, 1, PPRegra::kOperacaoParada},
    {177, 1, PPRegra::kFlag, "Flag Possui Refugo"},
    {178, 1, PPRegra::kFlag, "Flag Gerou Reprocesso"},
    {180, 1, PPRegra::kFlag, "Flag Último Processo"_ansi},
    {181, 1, PPRegra::kFlag, "Flag Possui Entrada Pendente"},
    {182, 1, PPRegra::kFlag, "Flag Encerramento Rem. Industrialização"_ansi},
    {175, 1, PPRegra::kFlag, "Flag Tipo Produção"_ansi},
    {184, 1, PPRegra::kFlag, "Flag Importação com baixas pendentes"_ansi},
    {185, 1, PPRegra::kFlag, "Flag Produção externa"_ansi},
    {kExclusao, 1, PPRegra::kFlag, "Flag de exclusão"_ansi},
    {kTipoApontamento, 1, PPRegra::kDescricao, "Tipo de apontamento inválido!"_ansi, 0, 0, nullptr,
     &GetDescricaoTipoMovimentoApontamento},
    {186, 8, PPRegra::kZerosBytes, "cFiller"},
    {100, 4, PPRegra::kInfSuplementar},
    {104, 4, PPRegra::kInfSuplementar},
    {108, 4, PPRegra::kInfSuplementar},
    {kTipoItem, 1, PPRegra::kDescricao, "Tipo de item inválido!"_ansi, kPPSeNaoZero, 0, nullptr, &GetDescricaoTipoItem},
    // What the report points to, in the order of its walk.
    {68, 0, PPRegra::kNivel, nullptr, 0, 0, nullptr, nullptr, &kMovimentosApontamento[0]},
    {72, 0, PPRegra::kNivel, nullptr, 0, 0, nullptr, nullptr, &kMovimentosApontamento[1]},
    {92, 0, PPRegra::kNivel, nullptr, 0, 0, nullptr, nullptr, &kMovimentosApontamento[2]},
    {112, 4, PPRegra::kMotivoRefugo},
    {128, 0, PPRegra::kNivel, nullptr, 0, 0, nullptr, nullptr, &kApontamentosVinculados},
    {96, 0, PPRegra::kNivel, nullptr, 0, 0, nullptr, nullptr, &kRetornos},
    {120, 0, PPRegra::kNivel, nullptr, 0, 0, nullptr, nullptr, &kApontamentosRecursos[0]},
    {124, 0, PPRegra::kNivel, nullptr, 0, 0, nullptr, nullptr, &kApontamentosRecursos[1]},
    {140, 4, PPRegra::kApontamento},
};

// The last entry can give offset 0 and width 0 because its function receives the whole record and
// picks byte 14 itself.
constexpr PPCampoCheck kCamposNotaPendente[] = {
    {0, 4, PPRegra::kApontamento, nullptr, kPPObrigatorio},
    {8, 2, PPRegra::kUsuario},
    {10, 2, PPRegra::kData, "Data recebimento"},
    {12, 2, PPRegra::kHora, "Hora recebimento"},
    {15, 17, PPRegra::kZerosBytes, "cFiller"},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaSituacaoNota},
};

using namespace PPCheckArquivos;
// In the order of opening; the indexes are those of PPCheckApontamentoVinculos. The remittances
// ("PPRM") and the import texts ("PPID") are opened for their structure and never read.
constexpr PPArquivoCheck kArquivosMes[] = {
    {kPrefixoApontamento, kTamanhoApontamento},
    {kPrefixoMovtoApontamento, 104},
    {kPrefixoLoteMovimento, 62},
    {kPrefixoRetornoIndExterna, 90},
    {kPrefixoApontamentoRecurso, 64},
    {kPrefixoRemessaIndustrializacao, 60},
    {kPrefixoOPTA, 4},
    {kPrefixoOPTI, 64},
    {kPrefixoOPIO, 36},
    {kPrefixoOPUP, 16},
    {kPrefixoOPAO, 48},
    {kPrefixoOPAC, 72},
    {kPrefixoOPAQ, 40},
    {kPrefixoOPAI, 72},
    {kPrefixoOPAD, 24},
    {kPrefixoOPIE, 0},
    {kPrefixoOPID, 0},
};
constexpr PPArquivoCheck kArquivosNota[] = {{kPrefixoNotaFiscal, kTamanhoNotaPendente}};

// Fill the three %s of the identity line in order: the report's key, the day number in 2 bytes at
// 152, and the order key in 4 bytes at 80.
constexpr PPArgumentoIdentidade kArgumentosApontamento[] = {
    {PPArgumento::kChave}, {PPArgumento::kData, kDataGravacao, 2}, {PPArgumento::kChaveCampo, kNumeroOP, 4}};
constexpr PPArgumentoIdentidade kArgumentosNota[] = {{PPArgumento::kChave}};

// The pending return names no deletion byte; its cancelled state (255 at byte 14) is tested as an
// ordinary field value.
constexpr PPPassagem kPassagens[] = {
    {kArquivosMes, kExclusao, true, {"Apontamento %s em %s da OP %s", kArgumentosApontamento},
     kCamposApontamento},
    {kArquivosNota, kPPSemExclusao, false, {"Retorno NF Pendente: %s", kArgumentosNota}, kCamposNotaPendente},
};
constexpr PPDeclaracaoCheck kDeclaracao{"A P O N T A M E N T O S  D A  P R O D U Ç Ã O"_ansi, PPPercurso::kMeses,
                                        kPassagens};

}  // namespace CheckApontamento
}  // namespace

CPPCheckApontamento::CPPCheckApontamento() : CPPCheckDeclarado(CheckApontamento::kDeclaracao) {}
