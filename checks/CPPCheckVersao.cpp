#include "checks/CPPCheckVersao.h"

#include <cstdint>

#include "checks/PPCheckArquivos.h"
#include "foundation/CQVDiarioOperacao.h"
#include "foundation/QVCaminho.h"
#include "model/PPNomesArquivos.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckVersao {

constexpr uint16_t kTamanhoRegistro = 64;
constexpr uint32_t kRegistroVersao = 1;

// Each slot against the version this program reads, in the order of its lines; the family's
// version, the creation day and the day of the last conversion (58-63) are not tested.
constexpr PPCampoCheck kCampos[] = {
    {0, 2, PPRegra::kIgual, "Versão de QVPP_MestrePP incorreta!"_ansi, 0, 3},
    {2, 2, PPRegra::kIgual, "Versão de QVPP_TipoOP incorreta!"_ansi, 0, 2},
    {4, 2, PPRegra::kIgual, "Versão de QVPP_Processo incorreta!"_ansi, 0, 1},
    {6, 2, PPRegra::kIgual, "Versão de FluxoProcesso incorreta!"_ansi, 0, 2},
    {8, 2, PPRegra::kIgual, "Versão de OperacaoProducao incorreta!"_ansi, 0, 2},
    {12, 2, PPRegra::kIgual, "Versão de QVPP_OP incorreta!"_ansi, 0, 9},
    {10, 2, PPRegra::kIgual, "Versão de QVPP_FichaTecnica incorreta!"_ansi, 0, 3},
    {14, 2, PPRegra::kIgual, "Versão de QVPP_Calendario incorreta!"_ansi, 0, 1},
    {16, 2, PPRegra::kIgual, "Versão de QVPP_Secao incorreta!"_ansi, 0, 1},
    {18, 2, PPRegra::kIgual, "Versão de QVPP_Recursos incorreta!"_ansi, 0, 2},
    {20, 2, PPRegra::kIgual, "Versão de QVPP_Manutencao incorreta!"_ansi, 0, 1},
    {22, 2, PPRegra::kIgual, "Versão de GestaoManutencao incorreta!"_ansi, 0, 1},
    {24, 2, PPRegra::kIgual, "Versão de QVPP_Colecao incorreta!"_ansi, 0, 1},
    {26, 2, PPRegra::kIgual, "Versão de QVPP_MotivoRefugo incorreta!"_ansi, 0, 1},
    {28, 2, PPRegra::kIgual, "Versão de QVPP_MetasProducao incorreta!"_ansi, 0, 2},
    {30, 2, PPRegra::kIgual, "Versão de QVPP_TipoRecurso incorreta!"_ansi, 0, 1},
    {32, 26, PPRegra::kZerosBytes, "Filler"},
};

// A missing file is not created: it ends the check, which then stops the run.
constexpr PPArquivoCheck kArquivos[] = {
    {PPCheckArquivos::kArquivoVersao, kTamanhoRegistro, true, true},
};
constexpr PPPassagem kPassagens[] = {
    {kArquivos, kPPSemExclusao, false, {"Registro 1", {}}, kCampos},
};
constexpr PPDeclaracaoCheck kDeclaracao{"V E R S Ã O"_ansi, PPPercurso::kPlano, kPassagens};

}  // namespace CheckVersao
}  // namespace

CPPCheckVersao::CPPCheckVersao() : CPPCheckDeclarado(CheckVersao::kDeclaracao) {}

bool CPPCheckVersao::AbrirArquivos() {
  // Missing, unopenable, misaligned or empty: no later check may read the company's files.
  const bool aberto = CPPCheckDeclarado::AbrirArquivos();
  // A line of the opening (a record zero that holds data, repaired or not) went out at once, but it
  // is a line of this check as its record's are, and stops the run as they do; record 1 is still
  // examined.
  if (!aberto || GetErrosEnviados() != 0) SetParar(true);
  return aberto;
}

void CPPCheckVersao::VerificarArquivos() {
  CQVArqEx& arquivo = GetArquivo(0);
  AvancaProgresso();
  // The version file holds at most its one version record.
  if (arquivo.GetQuantidadeRegistros() > 1) AdicionaErro("Número de registros inválido."_ansi);
  // The slots are tested on zeros when the record cannot be read.
  uint8_t registro[CheckVersao::kTamanhoRegistro] = {};
  if (arquivo.Le(CheckVersao::kRegistroVersao, registro) != 0) AdicionaErro("Não foi possível ler o registro"_ansi);
  for (const PPCampoCheck& campo : CheckVersao::kCampos) TestaCampo(campo, registro, nullptr);
  // A journal that a killed operation left and that the order server could not resolve: its
  // sessions refuse the company until it is mended.
  CQVDiarioLido diario;
  const CString nomeDiario = QVGetDiretorio(arquivo.GetFilePath()) + kPPArquivoDiarioOperacao;
  if (FAILED(Leitura(CQVDiarioOperacao::Le(nomeDiario, diario)))) AdicionaErro("Diário de operações danificado!"_ansi);
  // A fault stops the whole run, and the record goes out with it.
  if (!TemErros()) return;
  SetParar(true);
  EnviaRegistro(CheckVersao::kPassagens[0].identidade.formato);
}
