// The production-report importer over files of 1,000 and 10,000 reports of one order, each a 'P'
// header on the order's first process and two 'I' stock entries of product P50 at location ALM with
// a unit value: reading and the look-ups of each field, the rule's check of each report (which
// values its entries and works out their accounting entries, left in the movements and checked by
// the accounting side's stand-in, which appends each posting's start, each check and each split to
// the company's CT/DIARIOCT.DAT) and the save through
// IQVPP_OP::GravaApontamento, which moves the inventory stand-in's balances. Each run
// prints reports per second and the shares of the time: checking (the rule's TrataGravacao, the
// accounting entries included: the rule works them out in a private step, which no subclass can
// time apart), saving (the rest of the report's closing: GravaApontamento and the record's copy) and
// reading (the rest of the run). The last line is the ratio of the two rates (1 when the import
// grows linearly with the file).
//
// Each size runs in a fresh company "BENCH" (whose clock is pinned on 15/01/2020, inside the open
// period), seeded before the timing starts: the operation OPE, processes PA and PB, order type T1,
// the order of P50 over PA and PB with room for every report, the stock master that posts
// production, location ALM with its stock and cost accounts, branch 1's accounting grids and the
// accounting side's grid, period and accounts, and the layout "Padrao" of "PP"/"APP" (the fields of
// each letter in the columns after it). Afterwards the reports stored on the process are counted
// and the stock balance of P50 is checked against the entries' sum.
//
// Usage: bench_importacao_apontamentos [smaller reports] [larger reports] [directory] (default 1000
// and 10000). The directory (default: a fresh one under TMPDIR or /tmp) holds a registry file of its
// own and the company's directories; all of it is removed at the end.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "access/CPPBufferDados.h"
#include "access/PPLiberaRegistro.h"
#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "bench/ImportadorMedido.h"
#include "bench/RelogioBench.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/com/taskmem.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/DocumentoDF.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/contabil/IntegracaoContabil.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "platform/family/kelmar/CRateioGerencial.h"
#include "platform/family/salvik/LeiauteImportacao.h"
#include "rules/importacao/CPPImportacaoApontamento.h"

namespace {

constexpr uint16_t kFilial = 1;
constexpr int32_t kProduto = 1;     // P50
constexpr int32_t kContaEstoque = 21;
constexpr int32_t kContaCusto = 22;
constexpr int32_t kContaGerencial = 50;
constexpr uint16_t kGradeBase = 200;  // grid k of the branch is code 200 + k
constexpr uint32_t kMaximoRelatos = 100000;

template <size_t N>
void Texto(char (&campo)[N], const char* texto) {
  std::memset(campo, 0, N);
  std::memcpy(campo, texto, std::min(std::strlen(texto), N - 1));
}

template <class T>
T Zerado() {
  T registro;
  std::memset(static_cast<void*>(&registro), 0, sizeof registro);
  return registro;
}

uint16_t Dia() { return QVMontaData(15, 1, 2020); }

// The importer with the check and the whole closing of each report timed.
class ImportadorApontamentoMedido : public CPPImportacaoApontamento {
 public:
  double segundosVerificacao = 0;
  double segundosFechamento = 0;

  bool TrataGravacao(TQVBaseParaDados* dados, PPMensagemErro& erro) override {
    const Relogio::time_point inicio = Relogio::now();
    const bool ok = CPPImportacaoApontamento::TrataGravacao(dados, erro);
    segundosVerificacao += Segundos(inicio);
    return ok;
  }
  void FinalizaRegistro() override {
    const Relogio::time_point inicio = Relogio::now();
    CPPImportacaoApontamento::FinalizaRegistro();
    segundosFechamento += Segundos(inicio);
  }
};

// The accounting side's directory beside the company's PP directory, under the company's key.
void CriaDiretorioContabil(const CString& diretorioPP) {
  std::string sistema(static_cast<const char*>(diretorioPP));
  sistema.replace(sistema.size() - 3, 3, "CT\\");
  std::string linux = sistema;
  std::replace(linux.begin(), linux.end(), '\\', '/');
  std::filesystem::create_directories(linux);
  GravaValorRegistro((std::string("SOFTWARE\\QV Rivovoda\\Empresas\\") + EmpresaBench::kEmpresa).c_str(), "CT",
                     sistema);
}

void SemeiaFamilia() {
  const std::string e = EmpresaBench::kEmpresa;
  CadastroProdutosDF produtos;
  auto produto = Zerado<_REG_PRODUTOPS>();
  produto.lPonteiroProduto = kProduto;
  produto.cTipo = 'P';
  produto.iPonteiroUnidadeMedidaEstoque = 1;
  produto.cQuantidadeCasasDecimais = 2;
  produto.cQuantidadeCasasDecimaisEstoque = 2;
  Texto(produto.szCodigo, "P50");
  produtos.produtos = {produto};
  produtos.precos.push_back({'P', 0, static_cast<uint32_t>(kProduto), 1, {}});
  auto unidade = Zerado<_REG_UNIDADES_MEDIDAPS>();
  Texto(unidade.szCodigo, "UN");
  unidade.cCasasDecimais = 2;
  produtos.unidades = {unidade};
  if (const HRESULT hr = GravaCadastroProdutosDF(e, produtos)) Falha("GravaCadastroProdutosDF", hr);

  CadastroEstoqueES estoque;
  LocalES local = Zerado<LocalES>();
  local.iPonteiroFilial = kFilial;
  local.regLocal.lPonteiroContaEstoque = kContaEstoque;
  local.regLocal.lPonteiroContaCusto = kContaCusto;
  Texto(local.regLocal.szCodigo, "ALM");
  estoque.locais = {local};
  auto mestre = Zerado<_REG_ES_MESTREPS>();
  mestre.cContabilizaProducao = 1;
  mestre.cContabilizaFilialPropria = 1;
  mestre.cFormaValorizacao = 3;
  estoque.mestre = {mestre};
  auto grades = Zerado<_REG_ES_GRADES_CONTABILIZACAOPS>();
  grades.iPonteiroFilial = kFilial;
  for (uint16_t k = 0; k < 16; ++k) grades.iGrade[k] = static_cast<uint16_t>(kGradeBase + k);
  estoque.grades = {grades};
  if (const HRESULT hr = GravaCadastroEstoqueES(e, estoque)) Falha("GravaCadastroEstoqueES", hr);

  // Every entry posts its total from account 50 (split 60/40, not required) to account 12.
  auto conta = [](int32_t numero, const char* nome) {
    auto registro = Zerado<_RegContaPS>();
    registro.lIndCon = numero;
    Texto(registro.szNome, nome);
    Texto(registro.szCnpjCpf, "99.888.777/0001-00");
    return registro;
  };
  if (const HRESULT hr =
          GravaContasDF(e, kPlanoContabil, {conta(kContaEstoque, "Estoque"), conta(kContaCusto, "Elaboracao")}))
    Falha("GravaContasDF", hr);
  if (const HRESULT hr = GravaConfiguracaoPlanoDF(e, kPlanoContabil, Zerado<_REG_DF_CONFIGURACAO_PLANOPS>()))
    Falha("GravaConfiguracaoPlanoDF", hr);
  auto tipo = Zerado<_REG_DF_TIPODOCUMENTOPS>();
  tipo.iPonteiro = 3;
  Texto(tipo.szDescricao, "Ordem de producao");
  if (const HRESULT hr = GravaTiposDocumentoDF(e, {tipo})) Falha("GravaTiposDocumentoDF", hr);
  ContaRateioGerencial rateio{};
  rateio.iContaContabil = kContaGerencial;
  rateio.cExigeGerencial = 0;
  rateio.cQuantidadePartes = 2;
  rateio.partes[0] = {901, 60};
  rateio.partes[1] = {902, 40};
  if (const HRESULT hr = RateioGerencialKelmar::Grava(e, {rateio})) Falha("RateioGerencial", hr);
  for (uint16_t k = 0; k < 16; ++k) {
    GradeContabilCT grade;
    grade.usCodigo = static_cast<uint16_t>(kGradeBase + k);
    auto linha = Zerado<_REG_CT_LINHA_GRADEPS>();
    linha.usContaDebito = kContaGerencial;
    linha.usContaCredito = 12;
    linha.usHistorico = 1;
    linha.cCampoValor = 1;
    grade.linhas = {linha};
    if (const HRESULT hr = GravaGradeContabilCT(e, grade)) Falha("GravaGradeContabilCT", hr);
  }
  if (const HRESULT hr = GravaPeriodoContabilCT(e, {static_cast<uint16_t>(Dia() - 100), static_cast<uint16_t>(Dia() + 100), 0, 0}))
    Falha("GravaPeriodoContabilCT", hr);
  std::vector<ContaIntegracaoCT> contas;
  for (uint16_t numero : {12, kContaEstoque, kContaCusto, kContaGerencial}) contas.push_back({numero, 1, 0});
  if (const HRESULT hr = GravaContasIntegracaoCT(e, contas)) Falha("GravaContasIntegracaoCT", hr);

  // The open period of the branch holds the pinned day.
  if (const HRESULT hr = ServidorFiliais::GravaPeriodo(e, {static_cast<uint16_t>(Dia() - 14), Dia(), {}}))
    Falha("GravaPeriodo", hr);

  const LeiauteImportacao leiaute =
      LeiauteEmColunas("Padrao", {{'P', 1001, 1014}, {'R', 2001, 2002}, {'I', 3001, 3012}}, "Campo ");
  if (!GravaLeiauteImportacao(e, "PP", "APP", leiaute)) Falha("GravaLeiauteImportacao", 0);
}

// The operation, processes, order type and the order with room for `relatos` reports of 1; the
// order's key and the first process's pointer.
struct Ordem {
  uint32_t chave = 0;
  int32_t processo = 0;
};

Ordem SemeiaOrdem(CPPBufferDados& hub, uint32_t relatos) {
  auto operacao = Zerado<_REG_VARMO_OPERACAO_PRODUCAOPS>();
  Texto(operacao.szCodigo, "OPE");
  Texto(operacao.szDescricao, "Producao");
  operacao.cTipoOperacao = 'O';
  operacao.cVisualizarEmApontamentoOP = 1;
  operacao.cAtivo = 1;
  int32_t ponteiroOperacao = 0;
  if (const HRESULT hr = hub.GetIOperacaoProducao()->Grava(0, operacao, &ponteiroOperacao)) Falha("operation", hr);
  auto tipo = Zerado<_REG_VARMO_TIPO_OPPS>();
  Texto(tipo.szCodigo, "T1");
  Texto(tipo.szDescricao, "Tipo");
  tipo.cAtivo = 'A';
  int32_t tipoOP = 0;
  if (const HRESULT hr = hub.GetITipoOP()->Grava(0, tipo, &tipoOP)) Falha("order type", hr);
  // The last process of an order receives no report: PB follows PA.
  _REG_VARMO_OP_PROCESSOPS processos[2];
  int32_t ponteiros[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
    Texto(processo.szCodigo, i == 0 ? "PA" : "PB");
    Texto(processo.szDescricao, "Processo");
    processo.cAtivo = 'A';
    if (const HRESULT hr = hub.GetIProcesso()->Grava(0, processo, &ponteiros[i])) Falha("process", hr);
    processos[i] = Zerado<_REG_VARMO_OP_PROCESSOPS>();
    processos[i].lPonteiroProcesso = ponteiros[i];
    processos[i].cRecebeApontamento = 1;
    processos[i].cSituacao = 1;
  }
  auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
  item.vQuantidadeProgramada = item.vQuantidadeSaldo = Unidades(static_cast<int64_t>(relatos) * 2);
  item.cTipoItem = 1;
  item.regPosicaoProdutoServico = {kProduto, 0, 0, 0};
  item.usPonteiroFilial = kFilial;
  item.usDataEmissao = Dia();
  item.usDataEntrega = static_cast<uint16_t>(Dia() + 5);
  item.usIdxItemOP = 1;
  item.cTipoProdutoServico = 'P';
  auto op = Zerado<_REG_VARMO_OPPS>();
  op.lPonteiroTipoOP = tipoOP;
  op.regPosicaoProdutoServico = {kProduto, 0, 0, 0};
  op.usPonteiroFilial = kFilial;
  op.usPonteiroUsuarioEmissao = EmpresaBench::kUsuario;
  op.usDataEmissao = op.usDataPrevisaoInicio = Dia();
  op.usDataPrevisaoConclusao = static_cast<uint16_t>(Dia() + 5);
  op.cSituacao = 1;
  op.cTipoProdutoServico = 'P';
  op.usQtdProcessos = 2;
  op.pregProcessos = processos;
  op.usQtdItens = 1;
  op.pregItens = &item;
  Ordem ordem;
  if (const HRESULT hr = hub.GetIOP()->GravaOP(0, op, &ordem.chave)) Falha("GravaOP", hr);
  ordem.processo = ponteiros[0];
  return ordem;
}

// `quantidade` reports of 1 on process PA from 10:30 to 11:00, each with entries of 1 and 2 units
// of P50 at 1,5; the file's path.
CString GravaArquivo(const CString& diretorio, uint32_t chaveOP, uint32_t quantidade) {
  char data[16];
  QVDataParaTexto(Dia(), data, true);
  const std::string chave(static_cast<const char*>(QVChaveParaTexto(chaveOP)));
  std::string texto;
  texto.reserve(static_cast<size_t>(quantidade) * 160);
  char linha[160];
  for (uint32_t i = 0; i < quantidade; ++i) {
    std::snprintf(linha, sizeof linha, "P;%s;PA;OPE;%s;10:30;%s;11:00;;;1;;;;Relato %u\r\n", chave.c_str(), data,
                  data, i + 1);
    texto += linha;
    for (int quantidadeEntrada : {1, 2}) {
      std::snprintf(linha, sizeof linha, "I;P50;;;;LOTE-1;;;;%d;1,5;ALM;I\r\n", quantidadeEntrada);
      texto += linha;
    }
  }
  const CString caminho = diretorio + "apontamentos.txt";
  ::GravaArquivo(caminho, std::vector<uint8_t>(texto.begin(), texto.end()));
  return caminho;
}

// The reports stored on the order's process.
uint32_t RelatosGravados(CPPBufferDados& hub, const Ordem& ordem) {
  _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
  if (const HRESULT hr = hub.GetIOP()->LeApontamentosProcesso(ordem.chave, ordem.processo, &lista))
    Falha("LeApontamentosProcesso", hr);
  for (int32_t i = 0; i < lista.lQuantidade; ++i) LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
  CoTaskMemFree(lista.pregApontamentos);
  return static_cast<uint32_t>(lista.lQuantidade);
}

int64_t Saldo(CPPBufferDados& hub) {
  _REG_ES_SALDO_POSICAOPS saldo{};
  _REG_ES_CHAVE_SALDOPS chave{};
  chave.regPosicaoProduto.lPonteiroProduto = kProduto;
  chave.iPonteiroFilial = kFilial;
  if (const HRESULT hr = hub.GetIMovimento()->LeSaldoPosicao(chave, &saldo, 0, 0)) Falha("LeSaldoPosicao", hr);
  return saldo.vSaldoTipoEstoque[0].int64;
}

// Reports per second of one import of `quantidade` reports in a fresh company.
double Importa(EmpresaBench& empresa, uint32_t quantidade) {
  CriaDiretorioContabil(empresa.Diretorio());
  FixaRelogio(15, 1, 2020);
  empresa.IniciaSessoes();
  SemeiaFamilia();
  CPPBufferDados hub;
  hub.Inicializa(EmpresaBench::kEmpresa, EmpresaBench::kUsuario, EmpresaBench::Sessao().lNumeroSessao);
  const Ordem ordem = SemeiaOrdem(hub, quantidade);
  const CString arquivo = GravaArquivo(empresa.Diretorio(), ordem.chave, quantidade);
  const int64_t antes = Saldo(hub);

  ImportadorApontamentoMedido importador;
  const double segundos = ImportaMedido(importador, arquivo);
  if (const uint32_t gravados = RelatosGravados(hub, ordem); gravados != quantidade) Falha("reports stored", gravados);
  if (const int64_t consumido = antes - Saldo(hub); consumido != Unidades(3).int64 * quantidade)
    Falha("units taken from stock", static_cast<long>(consumido / 10000));
  hub.Finaliza();

  const double verificacao = importador.segundosVerificacao;
  const double gravacao = importador.segundosFechamento - verificacao;
  const double leitura = segundos - importador.segundosFechamento;
  std::printf("import of %6u reports, %6u lines %9.3f s %8.1f reports/s: checking and posting %4.1f%%, saving "
              "%4.1f%%, reading %4.1f%%\n",
              quantidade, quantidade * 3, segundos, quantidade / segundos, 100 * verificacao / segundos,
              100 * gravacao / segundos, 100 * leitura / segundos);
  std::fflush(stdout);
  return quantidade / segundos;
}

uint32_t Quantidade(int argc, char** argv, int indice, uint32_t padrao) {
  return ContagemDoArgumento(argc, argv, indice, padrao, kMaximoRelatos, "reports (1 to 100000)");
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t quantidades[2] = {Quantidade(argc, argv, 1, 1000), Quantidade(argc, argv, 2, 10000)};
  // EmpresaBench takes its directory from argv[2]; ours is the third argument.
  char* argumentos[3] = {argv[0], argv[0], argc > 3 ? argv[3] : nullptr};
  const int nArgumentos = argc > 3 ? 3 : 1;
  double taxas[2] = {};
  for (int i = 0; i < 2; ++i) {
    EmpresaBench empresa(nArgumentos, argumentos);
    taxas[i] = Importa(empresa, quantidades[i]);
  }
  std::printf("reports per second, %u reports over %u reports: %.2f\n", quantidades[1], quantidades[0],
              taxas[1] / taxas[0]);
  return 0;
}
