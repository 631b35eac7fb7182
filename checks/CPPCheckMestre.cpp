/*
 * Tests the single master-settings record against a table of field rules, and the branch records
 * it points at. VerificarArquivos takes the place of the base's walk: it stores the current month,
 * checks the record count, reads record 0 and runs kCampos over it in one loop. The month must be
 * stored before that loop, because the viewing-date rule reads it back through the check object.
 * Rules that tie several fields together are functions in the same table, so their lines come out
 * in table order with the others.
 */
#include "checks/CPPCheckMestre.h"

#include "checks/PPCheckArquivos.h"
#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "platform/family/base/RegistrosCadastros.h"
#include "foundation/CQVException.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckMestre {

constexpr uint16_t kTamanhoMestre = 512;
constexpr uint16_t kTamanhoFilial = 32;

// Offsets of the settings record that the rules read.
constexpr size_t kPonteiroCalendario = 10;
constexpr size_t kPonteiroCodigoBarras = 14;
constexpr size_t kPonteiroFiliais = 18;
constexpr size_t kMesImplantacao = 22;
constexpr size_t kQuantidadeFiliais = 24;
constexpr size_t kDataVisualizacao = 26;
constexpr size_t kUsaDataVisualizacao = 34;
constexpr size_t kSolicitarNota = 43;
constexpr size_t kCancelarRemessas = 47;
constexpr size_t kUtilizaCalendario = 53;
constexpr size_t kPerdaPreBaixa = 57;

// The viewing field holds a day number, as the record, its writer and the lists that start from it
// take it: with the flag on, a day of the window whose month is neither before the implantation's
// nor after the current one.
bool DataVisualizacaoValida(CPPCheckDeclarado& check, const uint8_t* registro) {
  const auto dia = PPLeCampo<uint16_t>(registro, kDataVisualizacao);
  // With the flag off the date must be 0; a day left behind in the field is reported.
  if (registro[kUsaDataVisualizacao] == 0) return dia == 0;
  // The range test comes before the conversion, so QVDataParaMesAno is given only days inside the
  // supported window.
  if (dia < kQVDataMinima || dia > kQVDataMaxima) return false;
  const uint16_t mes = QVDataParaMesAno(dia);
  return mes >= PPLeCampo<uint16_t>(registro, kMesImplantacao) &&
         mes <= static_cast<CPPCheckMestre&>(check).GetMesAtual();
}

void VerificaVisualizacao(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  if (!DataVisualizacaoValida(check, registro))
    check.Lista(lista).Add("Visualizar movimentos a partir de - inválido!"_ansi);
}

// The viewing rule compares with the same stored month whether or not it is in range, so one bad
// implantation month can produce both lines.
void VerificaImplantacao(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const auto mes = PPLeCampo<uint16_t>(registro, kMesImplantacao);
  if (mes < kQVMesAnoMinimo || mes > kQVMesAnoMaximo)
    check.Lista(lista).Add("Mês e ano de implantação - inválido!"_ansi);
}

// The byte is a code from 0 to 2; 3 and above are reported.
void VerificaPerda(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  if (registro[kPerdaPreBaixa] > 2) check.Lista(lista).Add("Cálculo de perda nas pré-baixas - inválido!"_ansi);
}

void VerificaCodigoBarras(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const auto ponteiro = PPLeCampo<int32_t>(registro, kPonteiroCodigoBarras);
  // The bar code is optional: zero or a negative pointer names no structure, and the server is not
  // asked for.
  if (ponteiro <= 0) return;
  IQVDF_EstrCodBar* servidor = check.GetICodigoBarras();
  if (servidor == nullptr) {
    CPPCheck::Leitura(check.GetHR());
    check.Lista(lista).Add("Não foi possível acessar o servidor de códigos de barras!"_ansi);
    return;
  }
  _REG_ESTRUTURA_CODIGO_BARRASPS estrutura{};
  if (FAILED(CPPCheck::Leitura(servidor->Le(ponteiro, &estrutura)))) {
    check.Lista(lista).Add("Código de barras não cadastrado!"_ansi);
    return;
  }
  // Reached only after a successful read. The structure must be of the production-order kind, so
  // an existing bar code of another kind is still reported.
  if (estrutura.iTipo != kEstruturaCodigoBarrasOP) check.Lista(lista).Add("Tipo de código de barras - inválido!"_ansi);
}

// Flag and pointer must agree: both set or both zero. The two conditions exclude each other, so at
// most one line is added.
void VerificaCalendario(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const auto ponteiro = PPLeCampo<uint32_t>(registro, kPonteiroCalendario);
  if (registro[kUtilizaCalendario] != 0 && ponteiro == 0)
    check.Lista(lista).Add("Ponteiro para calendário industrial não informado!"_ansi);
  if (registro[kUtilizaCalendario] == 0 && ponteiro != 0)
    check.Lista(lista).Add("Não informar ponteiro para calendário industrial!"_ansi);
}

void VerificaNotaFaturamento(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const auto primeira = PPLeCampo<uint32_t>(registro, kPonteiroFiliais);
  const auto quantidade = PPLeCampo<uint16_t>(registro, kQuantidadeFiliais);
  // Without the invoice request there must be no first branch, no branch count and no remittance
  // cancellation. One line covers whichever of the three is set, and the branch file is not read.
  if (registro[kSolicitarNota] == 0) {
    if (primeira != 0 || quantidade != 0 || registro[kCancelarRemessas] != 0)
      check.Lista(lista).Add("Informações inválida sobre a emissão de nota ao faturamento!"_ansi);
    return;
  }
  // The branch records are only read; a number past 32 bits names none.
  CQVArqEx& filiais = check.GetArquivo(1);
  for (uint16_t i = 0; i < quantidade; ++i) {
    // The sum is made in 64 bits so that it cannot wrap. With first record 4294967295 and two
    // branches, the second number is 4294967296, which fails the limit below and is reported
    // instead of being read as record 0.
    const uint64_t numero = uint64_t{primeira} + i;
    uint8_t filial[kTamanhoFilial] = {};
    if (numero <= UINT32_MAX && filiais.Le(static_cast<uint32_t>(numero), filial) == 0) continue;
    CString linha;
    // The line shows the position within the list, counted from 0, not the record number: with
    // first record 10, a failure at record 12 is shown as 2. The reason follows as a second line,
    // and the loop goes on to the remaining branches.
    linha.Format("Registro de filial %i", static_cast<int>(i));
    check.Lista(lista).Add(linha);
    check.Lista(lista).Add("Não foi possível ler o registro!"_ansi);
  }
}

// The 33 flags, then the rules, in the order of their lines.
constexpr PPCampoCheck kCampos[] = {
    {28, 1, PPRegra::kFlag, "Permitir inserção manual de necessidades da produção"_ansi},
    {29, 1, PPRegra::kFlag, "Permitir cancelamento de necessidades da produção automáticas"_ansi},
    {30, 1, PPRegra::kFlag, "Gerar automaticamento necessidades da produção"_ansi},
    {31, 1, PPRegra::kFlag, "Permitir inclusão de itens de complemento nas OPs"_ansi},
    {33, 1, PPRegra::kFlag, "Formato de Datas nos Relatórios"_ansi},
    {35, 1, PPRegra::kFlag, "Liberar automaticamente os itens produzidos nos pedidos"},
    {60, 1, PPRegra::kFlag, "Utiliza inf. supl. Grupo 1"},
    {61, 1, PPRegra::kFlag, "Utiliza inf. supl. Grupo 2"},
    {62, 1, PPRegra::kFlag, "Utiliza inf. supl. Grupo 3"},
    {36, 1, PPRegra::kFlag, "Obriga inf. supl. Grupo 1"},
    {37, 1, PPRegra::kFlag, "Obriga inf. supl. Grupo 2"},
    {38, 1, PPRegra::kFlag, "Obriga inf. supl. Grupo 3"},
    {39, 1, PPRegra::kFlag, "Obriga informar número de lote nas entradas da produção"_ansi},
    {40, 1, PPRegra::kFlag, "Somente apontar OP com recursos definidos"},
    {43, 1, PPRegra::kFlag, "Solicitar nota ao faturamento"},
    {34, 1, PPRegra::kFlag, "Usa data visualização"_ansi},
    {41, 1, PPRegra::kFlag, "Permite alterar recurso no apontamento"},
    {42, 1, PPRegra::kFlag, "Considera lote de reposição"_ansi},
    {44, 1, PPRegra::kFlag, "Imprimir processo em página separada"_ansi},
    {45, 1, PPRegra::kFlag, "Utilizar projeto"},
    {46, 1, PPRegra::kFlag, "Utilizar etiqueta por processo"},
    {47, 1, PPRegra::kFlag, "Permitir cancelamento de remessas para industrialização"_ansi},
    {48, 1, PPRegra::kFlag, "Permitir retorno sem NF"},
    {49, 1, PPRegra::kFlag, "Exigir mensagem no encerramento forçado"_ansi},
    {50, 1, PPRegra::kFlag, "Imprimir etiqueta no processo final"},
    {56, 1, PPRegra::kFlag, "Somente apontar após definir recursos"_ansi},
    {51, 1, PPRegra::kFlag, "Emitir RI na OP"},
    {52, 1, PPRegra::kFlag, "Não executar pré-baixa na OP"_ansi},
    {53, 1, PPRegra::kFlag, "Utilizar calendário da produção como padrão"_ansi},
    {54, 1, PPRegra::kFlag, "Flag utilizar custo estimado do insumo nas previsões de custos"_ansi},
    {55, 1, PPRegra::kFlag, "Flag utilizar custo dos processos somente quando apontados"},
    {58, 1, PPRegra::kFlag, "Flag tratar insumos marcados como embalagem"},
    {59, 1, PPRegra::kFlag, "Flag considerar complemento no cálculo de demanda"_ansi},
    {32, 1, PPRegra::kIgual, "Tipo de formação de custo de produção - inválido!"_ansi, 0, 0},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaVisualizacao},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaImplantacao},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaPerda},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaCodigoBarras},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaCalendario},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaNotaFaturamento},
    {63, 441, PPRegra::kZerosBytes, "Filler"},
};

// The settings record is record 0 itself, so only the branch records' record 0 is tested.
constexpr PPArquivoCheck kArquivos[] = {
    {PPCheckArquivos::kArquivoMestre, kTamanhoMestre, false},
    {PPCheckArquivos::kArquivoMestreInfApontExternoFilial, kTamanhoFilial},
};
// The pass has no deletion flag, no identity and no child levels. Its file order matters, because
// the code asks for the settings as GetArquivo(0) and the branches as GetArquivo(1).
constexpr PPPassagem kPassagens[] = {
    {kArquivos, kPPSemExclusao, false, {"", {}}, kCampos},
};
constexpr PPDeclaracaoCheck kDeclaracao{"M E S T R E", PPPercurso::kPlano, kPassagens};

}  // namespace CheckMestre
}  // namespace

CPPCheckMestre::CPPCheckMestre() : CPPCheckDeclarado(CheckMestre::kDeclaracao) {}

void CPPCheckMestre::VerificarArquivos() {
  CQVArqEx& mestre = GetArquivo(0);
  // The current month, which the month rules compare with.
  try {
    usMesAtual = QVGetMesAnoAtual(false);
  } catch (CQVException&) {
    // Without a current month every month shown from is later than it, and so reported.
    usMesAtual = 0;
  }
  AvancaProgresso();
  // The settings file holds its header record alone.
  if (mestre.GetQuantidadeRegistros() != 0) AdicionaErro("Número inválido de registros no arquivo mestre!"_ansi);
  // The rules run on zeros when the record cannot be read.
  uint8_t registro[CheckMestre::kTamanhoMestre] = {};
  // A failed read is reported but does not end the check, so lines from the rules on the zeroed
  // record can follow this one.
  if (mestre.Le(0, registro) != 0) AdicionaErro("Não foi possível ler o arquivo mestre!"_ansi);
  // The null list is handed on to the rule functions, so they must add their lines through
  // check.Lista(lista) and not use the pointer directly.
  for (const PPCampoCheck& campo : CheckMestre::kCampos) TestaCampo(campo, registro, nullptr);
  // Sending comes last, after the count, read and field rules have added their lines.
  EnviaErros();
}

