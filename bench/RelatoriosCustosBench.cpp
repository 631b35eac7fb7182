// The cost reports: CPR (every column, the movement columns included) and CPJ (every column) over
// 1,000 and 10,000 concluded orders of one project, each size in a fresh company "BENCH" whose clock
// is pinned on 15/01/2020.
//
// Each order (one item of 10, one process that receives reports) has 2 production reports of 3
// consumption movements each, written straight into the period files of January 2020 with the
// order's process list of reports; only the fields that the reports read are filled. The movements
// of order i name three of products 2 to 8 (from i % 7 + 2 on), so that CPR sums three products per
// order and CPJ keeps seven totals for the whole project. The report objects run as the reports handler runs them,
// without COM; each prints milliseconds per order, and the last lines the ratio of the larger size's
// time per order to the smaller's (1 when the report grows linearly).
//
// Usage: bench_relatorios_custos [smaller size] [larger size]. Defaults 1000 and 10000;
// "bench_relatorios_custos 50 200" is a quick check. Everything is made in fresh directories under
// TMPDIR or /tmp and removed at the end.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "access/CPPBufferDados.h"
#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "bench/RelatorioBench.h"
#include "bench/RelogioBench.h"
#include "model/CPPDadosDetRelatorio.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/win32/path.h"
#include "server/relatorios/CPPRelatorioCustoProducao.h"
#include "server/relatorios/CPPRelatorioCustoProjeto.h"

namespace {

constexpr uint32_t kMaximo = 1000000;
constexpr int kProdutos = 7;
constexpr int kApontamentos = 2;
constexpr int kMovimentos = 3;

// Products 2 to kProdutos + 1 beside the family's product 1, in the same unit.
void SemeiaProdutos() {
  CadastroProdutosDF c;
  auto unidade = Zerado<_REG_UNIDADES_MEDIDAPS>();
  std::strcpy(unidade.szCodigo, "UN");
  unidade.cCasasDecimais = 2;
  c.unidades = {unidade};
  for (uint32_t p = 1; p <= kProdutos + 1; ++p) {
    auto produto = Zerado<_REG_PRODUTOPS>();
    produto.lPonteiroProduto = p;
    produto.cTipo = 'P';
    produto.iPonteiroUnidadeMedidaEstoque = 1;
    std::snprintf(produto.szCodigo, sizeof produto.szCodigo, "P%u", p);
    std::strcpy(produto.szNome, "Produto");
    c.produtos.push_back(produto);
    c.precos.push_back({'P', 0, p, 1, {}});
  }
  if (const HRESULT hr = GravaCadastroProdutosDF(EmpresaBench::kEmpresa, c)) Falha("GravaCadastroProdutosDF", hr);
}

int32_t GravaProjeto() {
  CPPBufferDados hub;
  hub.Inicializa(EmpresaBench::kEmpresa, EmpresaBench::kUsuario, EmpresaBench::Sessao().lNumeroSessao);
  auto projeto = Zerado<_REG_PP_COLECAOPS>();
  std::strcpy(projeto.szCodigo, "PRJ");
  std::strcpy(projeto.szDescricao, "Projeto");
  projeto.cSituacao = 1;
  int32_t ponteiro = 0;
  if (const HRESULT hr = hub.GetIColecao()->Grava(0, projeto, &ponteiro)) Falha("project", hr);
  hub.Finaliza();
  return ponteiro;
}

void GravaMes(const CString& diretorio, uint32_t quantidade, int32_t projeto) {
  MesOrdens mes;
  ArquivoMes lista(CPPNomesArquivos::PrefixoOPRA(), sizeof(PPDiscoListaApontamento));
  ArquivoMes movimentos(CPPNomesArquivos::PrefixoMovtoApontamento(), sizeof(PPDiscoMovimento));
  for (uint32_t i = 0; i < quantidade; ++i) {
    const uint32_t registroOP = mes.op.Proximo();
    auto processo = Zerado<PPDiscoProcesso>();
    processo.lPonteiroProcesso = 1;
    processo.cRecebeApontamento = 1;
    processo.cSituacao = 50;
    processo.ulPrimeiroApontamento = lista.Proximo();
    processo.usQuantidadeApontamentos = kApontamentos;
    for (int a = 0; a < kApontamentos; ++a) {
      auto apontamento = Zerado<PPDiscoApontamento>();
      apontamento.vQuantidadeApontada = Unidades(5);
      apontamento.ulRegistroOP = registroOP;
      apontamento.lPonteiroProcesso = 1;
      apontamento.usDataApontamentoInicio = apontamento.usDataApontamentoFim = apontamento.usDataGravacao = DiaBench();
      apontamento.cTipoProducao = 1;
      apontamento.ulPrimeiroEstoque = movimentos.Proximo();
      apontamento.usQtdMvtoEstoque = kMovimentos;
      for (int m = 0; m < kMovimentos; ++m) {
        auto movimento = Zerado<PPDiscoMovimento>();
        movimento.lPonteiroProduto = (i + static_cast<uint32_t>(m)) % kProdutos + 2;
        movimento.vQuantidade = Unidades(1);
        movimento.vValorTotalInsumos = Unidades(3);
        movimento.iPonteiroFilial = kFilialBench;
        movimento.iDataMovimento = DiaBench();
        movimentos.Acrescenta(movimento);
      }
      auto entrada = Zerado<PPDiscoListaApontamento>();
      entrada.ulRegistroApontamento = mes.apontamento.Acrescenta(apontamento);
      lista.Acrescenta(entrada);
    }
    auto item = Zerado<PPDiscoItem>();
    item.vQuantidadeProgramada = Unidades(10);
    item.lPonteiroProduto = kProdutoBench;
    item.cTipoItem = 1;
    item.cTipoProdutoServico = 'P';
    auto op = Zerado<PPDiscoOP>();
    op.lNumeroOP = i + 1;
    op.lPonteiroProduto = kProdutoBench;
    op.lPonteiroColecao = projeto;
    op.ulPrimeiroItem = mes.item.Acrescenta(item);
    op.usQtdItens = 1;
    op.ulPrimeiroProcesso = mes.processo.Acrescenta(processo);
    op.usQtdProcessos = 1;
    op.usPonteiroFilial = kFilialBench;
    op.usDataEmissao = op.usDataPrevisaoInicio = op.usDataConclusao = op.usDataPrevisaoConclusao = DiaBench();
    op.cSituacao = 50;
    op.cTipoProdutoServico = 'P';
    mes.op.Acrescenta(op);
  }
  mes.Grava(diretorio, kMesAnoBench);
  lista.Grava(diretorio, kMesAnoBench);
  movimentos.Grava(diretorio, kMesAnoBench);
}

std::vector<double> Relatorios(uint32_t quantidade) {
  char* argv[] = {const_cast<char*>("bench_relatorios_custos")};
  EmpresaBench empresa(1, argv);
  FixaRelogio(15, 1, 2020);
  empresa.IniciaSessoes();
  SemeiaFamiliaBench();
  SemeiaProdutos();
  const int32_t projeto = GravaProjeto();
  const std::string raiz = DiretorioDoBench(1, nullptr);
  const std::string saida = SystemPathOf(raiz) + "\\relatorio";
  std::vector<uint16_t> colunas;
  for (uint16_t c = 101; c <= 126; ++c) colunas.push_back(c);
  for (uint16_t c = 201; c <= 208; ++c) colunas.push_back(c);
  GravaLayoutBench(raiz, "CPR", colunas);
  GravaLayoutBench(raiz, "CPJ", {101, 102, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212});
  GravaMes(empresa.Diretorio(), quantidade, projeto);

  auto cpr = Zerado<_REG_PP_DET_RELATORIO_CUSTO_PRODUCAOPS>();
  cpr.usDataInicial = cpr.usDataFinal = DiaBench();
  const double msCPR = MedeBench<CPPRelatorioCustoProducao, CPPDadosDetRelatorioCustoProducao>(
      "CPR", cpr, saida + "-cpr", quantidade, "orders", "order");
  auto cpj = Zerado<_REG_PP_DET_RELATORIO_CUSTO_PROJETOPS>();
  cpj.lPonteiroColecao = projeto;
  const double msCPJ = MedeBench<CPPRelatorioCustoProjeto, CPPDadosDetRelatorioCustoProjeto>(
      "CPJ", cpj, saida + "-cpj", quantidade, "orders of one project", "order");
  std::filesystem::remove_all(raiz);
  return {msCPR, msCPJ};
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return ComparaTamanhosBench(argc, argv, 1, 1000, 10000, kMaximo,
                              {{"CPR", "orders", "order"}, {"CPJ", "orders", "order"}}, Relatorios);
}
