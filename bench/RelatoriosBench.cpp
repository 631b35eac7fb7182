// The reports: the report builder alone, then the planned-versus-produced and requirements reports
// over growing companies.
//
// 1. The builder (CMontaRelatorio) fed directly with `linhas` lines of four columns, then its
//    GeraRelatorio writing the HTML and the text; lines per second of each.
// 2. PXP (every column but the order type's and the flow's) over 1,000 and 10,000 concluded orders
//    of one item, and NCP (every column) over as many requirements, each size in a fresh company
//    "BENCH" whose clock is pinned on 15/01/2020: one product in unit "UN", branch 1, and the orders
//    and requirements of January 2020 written straight into the period files (only the fields the
//    reports read filled). The report objects run as the reports handler runs them, without COM;
//    each prints milliseconds per order or requirement, and the last lines the ratio of the larger
//    size's time per record to the smaller's (1 when the report grows linearly).
//
// Usage: bench_relatorios [builder lines] [smaller size] [larger size]. Defaults 100000, 1000 and
// 10000; "bench_relatorios 1000 50 200" is a quick check. Everything is made in fresh directories
// under TMPDIR or /tmp and removed at the end.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "access/CPPBufferDados.h"
#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "bench/RelogioBench.h"
#include "foundation/QVData.h"
#include "model/CPPDadosDetRelatorio.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "platform/family/gavrel/CMontaRelatorio.h"
#include "platform/win32/path.h"
#include "server/relatorios/CPPRelatorioNecessidade.h"
#include "server/relatorios/CPPRelatorioProgramadoXProduzido.h"

namespace {

constexpr uint16_t kFilial = 1;
constexpr uint32_t kProduto = 1;
constexpr uint32_t kMaximo = 1000000;

uint16_t Dia() { return QVMontaData(15, 1, 2020); }
constexpr uint16_t kMesAno = (2020 - 1848) * 12 + 1;

template <class T>
T Zerado() {
  T registro;
  std::memset(static_cast<void*>(&registro), 0, sizeof registro);
  return registro;
}

BSTR Largo(const std::string& texto) {
  const std::u16string largo(texto.begin(), texto.end());
  return SysAllocString(largo.c_str());
}

// The installation's report-definitions directory under `raiz`, with the layout "Bench" of
// `codigo` holding `colunas`.
void GravaLayout(const std::string& raiz, const char* codigo, const std::vector<uint16_t>& colunas) {
  std::filesystem::create_directories(raiz + "/relatorios");
  GravaValorRegistro("SOFTWARE\\QV Rivovoda", "Relatorios", SystemPathOf(raiz + "/relatorios") + "\\");
  LayoutRelatorio layout;
  layout.nome = "Bench";
  layout.colunas = colunas;
  if (!CadastroRelatorios::GravaLayoutRelatorio("PP", codigo, layout)) Falha("GravaLayoutRelatorio", 0);
}

void Construtor(uint32_t linhas) {
  const std::string raiz = DiretorioDoBench(1, nullptr);
  setenv("QV_REGISTRY", (raiz + "/registry.reg").c_str(), 1);
  GravaLayout(raiz, "BEN", {1, 2, 3, 4});
  const CString saida = (SystemPathOf(raiz) + "\\saida").c_str();
  {
    CMontaRelatorio montagem;
    if (const int32_t hr = montagem.AbreRelatorio("BENCH", 1, 1, "Bench", "PP", "BEN", saida, "Bench", 0))
      Falha("AbreRelatorio", hr);
    const Relogio::time_point inicio = Relogio::now();
    char texto[32];
    for (uint32_t i = 0; i < linhas; ++i) {
      montagem.InicializaLinha();
      for (uint16_t coluna = 1; coluna <= 4; ++coluna) {
        std::snprintf(texto, sizeof texto, "%u,%04u", i, coluna);
        montagem.Adiciona(texto, 16);
        if (i == 0) montagem.AdicionaDetalhe(coluna, kTipoCampoQuantidade, 16, 0, "", true);
      }
      montagem.FinalizaLinha();
    }
    Mostra("builder: lines added", linhas, inicio);
    const Relogio::time_point geracao = Relogio::now();
    if (const int32_t hr = montagem.GeraRelatorio()) Falha("GeraRelatorio", hr);
    Mostra("builder: GeraRelatorio (HTML and text)", linhas, geracao);
    montagem.FechaRelatorio();
  }
  CadastroRelatorios::LimpaTranscricao();
  std::filesystem::remove_all(raiz);
}

// Product 1 in unit "UN" (two unit decimals) and branch 1; an order type and a production
// operation saved through the module's classes, so that their files exist for the order handler.
void SemeiaFamilia() {
  CadastroProdutosDF c;
  auto produto = Zerado<_REG_PRODUTOPS>();
  produto.lPonteiroProduto = kProduto;
  produto.cTipo = 'P';
  produto.iPonteiroUnidadeMedidaEstoque = 1;
  std::strcpy(produto.szCodigo, "P1");
  std::strcpy(produto.szNome, "Produto");
  c.produtos = {produto};
  c.precos = {{'P', 0, kProduto, 1, {}}};
  auto unidade = Zerado<_REG_UNIDADES_MEDIDAPS>();
  std::strcpy(unidade.szCodigo, "UN");
  unidade.cCasasDecimais = 2;
  c.unidades = {unidade};
  if (const HRESULT hr = GravaCadastroProdutosDF(EmpresaBench::kEmpresa, c)) Falha("GravaCadastroProdutosDF", hr);
  auto filial = Zerado<__MIDL___MIDL_itf_Brisel_0000_0003>();
  filial.iCodigo = kFilial;
  std::strcpy(filial.szCodigo, "1");
  if (const HRESULT hr = ServidorFiliais::GravaEmpresa(EmpresaBench::kEmpresa, "Bench")) Falha("GravaEmpresa", hr);
  if (const HRESULT hr = ServidorFiliais::GravaFiliais(EmpresaBench::kEmpresa, {filial})) Falha("GravaFiliais", hr);

  CPPBufferDados hub;
  hub.Inicializa(EmpresaBench::kEmpresa, EmpresaBench::kUsuario, EmpresaBench::Sessao().lNumeroSessao);
  auto tipo = Zerado<_REG_VARMO_TIPO_OPPS>();
  std::strcpy(tipo.szCodigo, "T1");
  tipo.cAtivo = 'A';
  int32_t ponteiro = 0;
  if (const HRESULT hr = hub.GetITipoOP()->Grava(0, tipo, &ponteiro)) Falha("order type", hr);
  auto operacao = Zerado<_REG_VARMO_OPERACAO_PRODUCAOPS>();
  std::strcpy(operacao.szCodigo, "OPE");
  operacao.cTipoOperacao = 'O';
  operacao.cAtivo = 1;
  if (const HRESULT hr = hub.GetIOperacaoProducao()->Grava(0, operacao, &ponteiro)) Falha("operation", hr);
  hub.Finaliza();
}

// `quantidade` concluded orders of one item (programmed 10, produced 9,5) and as many requirements.
void GravaMes(const CString& diretorio, uint32_t quantidade) {
  MesOrdens mes;
  ArquivoMes necessidades(CPPNomesArquivos::PrefixoNecessidade(), sizeof(PPDiscoNecessidade));
  for (uint32_t i = 0; i < quantidade; ++i) {
    auto item = Zerado<PPDiscoItem>();
    item.vQuantidadeProgramada = Unidades(10);
    item.vQuantidadeProduzida.int64 = 95000;
    item.lPonteiroProduto = kProduto;
    item.cTipoItem = 1;
    item.cTipoProdutoServico = 'P';
    const uint32_t primeiroItem = mes.item.Acrescenta(item);
    auto op = Zerado<PPDiscoOP>();
    op.lNumeroOP = i + 1;
    op.lPonteiroProduto = kProduto;
    op.ulPrimeiroItem = primeiroItem;
    op.usQtdItens = 1;
    op.usPonteiroFilial = kFilial;
    op.usDataEmissao = op.usDataPrevisaoInicio = op.usDataConclusao = Dia();
    op.usDataPrevisaoConclusao = Dia();
    op.cSituacao = 50;
    op.cTipoProdutoServico = 'P';
    mes.op.Acrescenta(op);

    auto necessidade = Zerado<PPDiscoNecessidade>();
    necessidade.vQtdSolicitada = Unidades(12);
    necessidade.lPonteiroProduto = kProduto;
    necessidade.usPonteiroFilial = kFilial;
    necessidade.usDataEmissao = Dia();
    necessidades.Acrescenta(necessidade);
  }
  mes.Grava(diretorio, kMesAno);
  necessidades.Grava(diretorio, kMesAno);
}

// Runs one report object as the reports handler does; its lines' count must be `quantidade`.
template <class Relatorio, class Dados, class Registro>
void Roda(const char* codigo, const Registro& registro, const std::string& saida) {
  Dados dados;
  dados.CopiarDe(&registro);
  Relatorio relatorio;
  BSTR arquivo = Largo(saida);
  BSTR empresa = Largo("Bench");
  BSTR layout = Largo("Bench");
  relatorio.Prepara(EmpresaBench::Sessao(), arquivo, empresa, layout);
  const int32_t hr = relatorio.Executa(&dados);
  SysFreeString(arquivo);
  SysFreeString(empresa);
  SysFreeString(layout);
  if (hr != 0) {
    // The builder's last calls tell where the report stopped.
    const std::vector<std::string> transcricao = CadastroRelatorios::Transcricao();
    for (size_t i = transcricao.size() > 5 ? transcricao.size() - 5 : 0; i < transcricao.size(); ++i)
      std::printf("  %s\n", transcricao[i].c_str());
    Falha(codigo, hr);
  }
  CadastroRelatorios::LimpaTranscricao();
}

struct Tempos {
  double pxp = 0;
  double ncp = 0;
};

// Milliseconds per record of PXP and NCP over `quantidade` orders and requirements.
Tempos Relatorios(uint32_t quantidade) {
  char* argv[] = {const_cast<char*>("bench_relatorios")};
  EmpresaBench empresa(1, argv);
  FixaRelogio(15, 1, 2020);
  empresa.IniciaSessoes();
  SemeiaFamilia();
  const std::string raiz = DiretorioDoBench(1, nullptr);
  const std::string saida = SystemPathOf(raiz) + "\\relatorio";
  GravaLayout(raiz, "PXP", {101, 102, 103, 104, 105, 106, 107, 108, 113, 114, 115, 116, 117, 118, 119, 120});
  GravaLayout(raiz, "NCP", {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113});
  GravaMes(empresa.Diretorio(), quantidade);

  Tempos tempos;
  auto pxp = Zerado<_REG_PP_DET_RELATORIO_PROG_X_PRODPS>();
  pxp.usDataEmissaoInicial = pxp.usDataEmissaoFinal = Dia();
  Relogio::time_point inicio = Relogio::now();
  Roda<CPPRelatorioProgramadoXProduzido, CPPDadosDetRelatorioProgramadoXProduzido>("PXP", pxp, saida + "-pxp");
  tempos.pxp = Segundos(inicio) * 1000 / quantidade;
  std::printf("PXP over %u orders: %.3f ms per order\n", quantidade, tempos.pxp);

  auto ncp = Zerado<_REG_PP_DET_RELATORIO_NECESSIDADEPS>();
  ncp.usDataEmissaoInicial = ncp.usDataEmissaoFinal = Dia();
  inicio = Relogio::now();
  Roda<CPPRelatorioNecessidade, CPPDadosDetRelatorioNecessidade>("NCP", ncp, saida + "-ncp");
  tempos.ncp = Segundos(inicio) * 1000 / quantidade;
  std::printf("NCP over %u requirements: %.3f ms per requirement\n", quantidade, tempos.ncp);
  std::filesystem::remove_all(raiz);
  return tempos;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const uint32_t linhas = ContagemDoArgumento(argc, argv, 1, 100000, kMaximo, "builder lines");
  const uint32_t menor = ContagemDoArgumento(argc, argv, 2, 1000, kMaximo, "smaller size");
  const uint32_t maior = ContagemDoArgumento(argc, argv, 3, 10000, kMaximo, "larger size");
  Construtor(linhas);
  const Tempos a = Relatorios(menor);
  const Tempos b = Relatorios(maior);
  std::printf("PXP: %u vs %u orders, time per order x%.2f\n", maior, menor, b.pxp / a.pxp);
  std::printf("NCP: %u vs %u requirements, time per requirement x%.2f\n", maior, menor, b.ncp / a.ncp);
  return 0;
}
