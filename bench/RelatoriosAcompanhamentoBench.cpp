// The order follow-up report (ACP) with every level over growing companies.
//
// ACP with every column of its table (order, item, process, report and input levels, the lot and
// requisition columns included) over 1,000 and 10,000 orders, each size in a fresh company "BENCH"
// whose clock is pinned on 15/01/2020: product 1 in unit "UN", branch 1 with 200 stock positions of
// product 1 in its location, a process master, and the orders of January 2020 written straight
// into the period files: one item (programmed 10), one process with a capacity of 4, one input of
// product 1 (3 with loss) and one simple report. The report object runs as the reports handler runs
// it, without COM; each size prints milliseconds per order, and the last line the ratio of the
// larger size's time per order to the smaller's (1 when the report grows linearly).
//
// Usage: bench_relatorios_acompanhamento [smaller size] [larger size]. Defaults 1000 and 10000;
// "bench_relatorios_acompanhamento 50 200" is a quick check. Everything is made in fresh
// directories under TMPDIR or /tmp and removed at the end.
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
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/win32/path.h"
#include "server/relatorios/CPPRelatorioAcompanhamento.h"

namespace {

constexpr uint32_t kMaximo = 1000000;
constexpr uint32_t kPosicoes = 200;

// The location of branch 1 and as many positions of product 1 in it, one per batch 1 .. kPosicoes.
void SemeiaEstoque() {
  CadastroEstoqueES cadastro;
  LocalES local{};
  local.iPonteiroFilial = kFilialBench;
  std::strcpy(local.regLocal.szCodigo, "ALM");
  cadastro.locais = {local};
  if (const HRESULT hr = GravaCadastroEstoqueES(EmpresaBench::kEmpresa, cadastro)) Falha("GravaCadastroEstoqueES", hr);
  std::vector<SaldoInicialES> saldos;
  for (uint32_t lote = 1; lote <= kPosicoes; ++lote) {
    SaldoInicialES saldo{};
    saldo.regChave.regPosicaoProduto = {kProdutoBench, 0, 0, 0};
    saldo.regChave.iPonteiroFilial = kFilialBench;
    saldo.regChave.iPonteiroLocalArmazenagem = 1;
    saldo.regChave.lPonteiroLote = static_cast<int32_t>(lote);
    saldo.vQuantidade = Unidades(5);
    saldos.push_back(saldo);
  }
  if (const HRESULT hr = GravaSaldosIniciaisES(EmpresaBench::kEmpresa, saldos)) Falha("GravaSaldosIniciaisES", hr);
}

int32_t GravaProcesso() {
  CPPBufferDados hub;
  hub.Inicializa(EmpresaBench::kEmpresa, EmpresaBench::kUsuario, EmpresaBench::Sessao().lNumeroSessao);
  auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
  std::strcpy(processo.szCodigo, "PR");
  std::strcpy(processo.szDescricao, "Processo");
  processo.cAtivo = 'A';
  int32_t ponteiro = 0;
  if (const HRESULT hr = hub.GetIProcesso()->Grava(0, processo, &ponteiro)) Falha("process", hr);
  hub.Finaliza();
  return ponteiro;
}

// `quantidade` started orders of one item, one process with one input and one simple report.
void GravaMes(const CString& diretorio, uint32_t quantidade, int32_t lProcesso) {
  MesOrdens mes;
  ArquivoMes insumos(CPPNomesArquivos::PrefixoOPInsumo(), sizeof(PPDiscoInsumo));
  for (uint32_t i = 0; i < quantidade; ++i) {
    auto item = Zerado<PPDiscoItem>();
    item.vQuantidadeProgramada = Unidades(10);
    item.lPonteiroProduto = kProdutoBench;
    item.cTipoItem = 1;
    item.cTipoProdutoServico = 'P';
    const uint32_t primeiroItem = mes.item.Acrescenta(item);

    auto insumo = Zerado<PPDiscoInsumo>();
    insumo.vQuantidadeTotal = insumo.vQuantTotalComQuebra = Unidades(3);
    insumo.lPonteiroProduto = kProdutoBench;
    insumo.usPonteiroLocalEstocagem = 1;
    insumo.cTipoProducao = 1;
    const uint32_t primeiroInsumo = insumos.Acrescenta(insumo);

    auto simples = Zerado<PPDiscoApontamentoSimples>();
    simples.vQuantidadeApontada = Unidades(4);
    simples.lPonteiroOperacaoProducao = 1;
    simples.usDataApontamentoInicio = simples.usDataApontamentoFim = DiaBench();
    simples.usHoraApontamentoInicio = 8 * 60;
    simples.usHoraApontamentoFim = 10 * 60;
    simples.cTipoProducao = 1;
    const uint32_t primeiroSimples = mes.simples.Acrescenta(simples);

    auto processo = Zerado<PPDiscoProcesso>();
    processo.vCapacidadeProdutiva = Unidades(4);
    processo.lPonteiroProcesso = lProcesso;
    processo.ulPrimeiroInsumo = primeiroInsumo;
    processo.usQuantidadeInsumos = 1;
    processo.ulPrimeiroApontamentoSimples = primeiroSimples;
    processo.usQuantidadeApontamentosSimples = 1;
    processo.cRecebeApontamento = 1;
    const uint32_t primeiroProcesso = mes.processo.Acrescenta(processo);

    auto op = Zerado<PPDiscoOP>();
    op.lNumeroOP = i + 1;
    op.lPonteiroProduto = kProdutoBench;
    op.ulPrimeiroItem = primeiroItem;
    op.usQtdItens = 1;
    op.ulPrimeiroProcesso = primeiroProcesso;
    op.usQtdProcessos = 1;
    op.usPonteiroFilial = kFilialBench;
    op.usDataEmissao = op.usDataPrevisaoInicio = op.usDataPrevisaoConclusao = DiaBench();
    op.cSituacao = 2;
    op.cTipoProdutoServico = 'P';
    mes.op.Acrescenta(op);
  }
  mes.Grava(diretorio, kMesAnoBench);
  insumos.Grava(diretorio, kMesAnoBench);
}

// Milliseconds per order of ACP over `quantidade` orders.
double Acompanhamento(uint32_t quantidade) {
  char* argv[] = {const_cast<char*>("bench_relatorios_acompanhamento")};
  EmpresaBench empresa(1, argv);
  FixaRelogio(15, 1, 2020);
  empresa.IniciaSessoes();
  SemeiaFamiliaBench();
  SemeiaEstoque();
  const int32_t lProcesso = GravaProcesso();
  const std::string raiz = DiretorioDoBench(1, nullptr);
  std::vector<uint16_t> colunas;
  for (uint16_t c = 101; c <= 121; ++c) colunas.push_back(c);
  for (uint16_t c = 201; c <= 206; ++c) colunas.push_back(c);
  for (uint16_t c = 301; c <= 306; ++c) colunas.push_back(c);
  for (uint16_t c = 401; c <= 422; ++c) colunas.push_back(c);
  for (uint16_t c = 501; c <= 527; ++c)
    if (c != 516) colunas.push_back(c);
  GravaLayoutBench(raiz, "ACP", colunas);
  GravaMes(empresa.Diretorio(), quantidade, lProcesso);

  auto filtro = Zerado<_REG_PP_DET_RELATORIO_ACOMPANHAMENTOPS>();
  filtro.usDataEmissaoInicial = filtro.usDataEmissaoFinal = DiaBench();
  filtro.cOPNaoIniciada = filtro.cOPIniciada = 1;
  const Relogio::time_point inicio = Relogio::now();
  RodaBench<CPPRelatorioAcompanhamento, CPPDadosDetRelatorioAcompanhamento>(
      "ACP", filtro, SystemPathOf(raiz) + "\\relatorio-acp");
  const double ms = Segundos(inicio) * 1000 / quantidade;
  std::printf("ACP with every level over %u orders: %.3f ms per order\n", quantidade, ms);
  std::filesystem::remove_all(raiz);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return ComparaTamanhosBench(argc, argv, 1, 1000, 10000, kMaximo, {{"ACP", "orders", "order"}},
                              [](uint32_t n) { return std::vector<double>{Acompanhamento(n)}; });
}
