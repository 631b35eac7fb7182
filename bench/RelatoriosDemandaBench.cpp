// The demand report ("EXP") exploded into inputs, over a smaller and a larger number of demands.
//
// Each size runs in a fresh company "BENCH" whose clock is pinned on 15/01/2020: products 1 to N
// each with one requirement of 12 at branch 1 in January 2020 (written straight into the period
// file), so that the order handler gives N demands; the first 100 products have a technical sheet
// (saved through the module's classes) of three inputs taken from a pool of 50 more products, so
// that inputs are shared between sheets; the other products have none and stay demands of their
// own. The report runs with every main column (stock and outside demand included, so the
// unfiltered read is exploded too) as the reports handler runs it, without COM, and prints
// milliseconds per demand; the last line gives the ratio of the larger size's time per demand to
// the smaller's (1 when the report grows linearly).
//
// Usage: bench_relatorios_demanda [smaller size] [larger size]. Defaults 1000 and 10000;
// "bench_relatorios_demanda 100 400" is a quick check. Everything is made in fresh directories
// under TMPDIR or /tmp and removed at the end.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "access/CPPBufferDados.h"
#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "bench/RelatorioBench.h"
#include "bench/RelogioBench.h"
#include "model/CPPDadosDetRelatorio.h"
#include "platform/win32/path.h"
#include "server/relatorios/CPPRelatorioDemandaProducao.h"

namespace {

constexpr uint32_t kMaximo = 100000;
constexpr uint32_t kFichas = 100;
constexpr uint32_t kInsumos = 50;

void GravaNecessidades(const CString& diretorio, uint32_t quantidade) {
  ArquivoMes necessidades(CPPNomesArquivos::PrefixoNecessidade(), sizeof(PPDiscoNecessidade));
  for (uint32_t produto = kProdutoBench; produto < kProdutoBench + quantidade; ++produto) {
    auto necessidade = Zerado<PPDiscoNecessidade>();
    necessidade.vQtdSolicitada = Unidades(12);
    necessidade.lPonteiroProduto = produto;
    necessidade.usPonteiroFilial = kFilialBench;
    necessidade.usDataEmissao = DiaBench();
    necessidades.Acrescenta(necessidade);
  }
  necessidades.Grava(diretorio, kMesAnoBench);
}

// A process, a flow over it, and the sheets of the first kFichas products, each with inputs i,
// i + 1 and i + 2 of the pool (1, 2 and 3 each, a tenth of a unit more with scrap) that follows the demanded products.
void GravaFichas(uint32_t demandas) {
  CPPBufferDados hub;
  hub.Inicializa(EmpresaBench::kEmpresa, EmpresaBench::kUsuario, EmpresaBench::Sessao().lNumeroSessao);
  auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
  std::strcpy(processo.szCodigo, "P1");
  processo.cAtivo = 'A';
  int32_t lProcesso = 0;
  if (const HRESULT hr = hub.GetIProcesso()->Grava(0, processo, &lProcesso)) Falha("process", hr);
  _REG_VARMO_FLUXO_PROCESSOPS etapa{lProcesso, 1, {}};
  auto fluxo = Zerado<_REG_VARMO_FLUXOPS>();
  std::strcpy(fluxo.szCodigo, "F1");
  fluxo.cAtivo = 'A';
  fluxo.lPonteiroTipoOP = 1;
  fluxo.usQtdProcessos = 1;
  fluxo.pregProcessos = &etapa;
  int32_t lFluxo = 0;
  if (const HRESULT hr = hub.GetIFluxoProcesso()->GravaFluxo(0, fluxo, &lFluxo)) Falha("flow", hr);

  for (uint32_t i = 0; i < kFichas && i < demandas; ++i) {
    std::vector<_REG_VARMO_PRODUTO_FICHA_TECNICAPS> insumos(3);
    for (uint32_t j = 0; j < insumos.size(); ++j) {
      insumos[j] = Zerado<_REG_VARMO_PRODUTO_FICHA_TECNICAPS>();
      insumos[j].regPosicaoProduto.lPonteiroProduto = kProdutoBench + demandas + (i + j) % kInsumos;
      insumos[j].vQuantidade = Unidades(j + 1);
      insumos[j].vQtdComQuebra.int64 = Unidades(j + 1).int64 + 1000;  // 10 % more
    }
    auto etapaFicha = Zerado<_REG_VARMO_PROCESSO_FICHA_TECNICAPS>();
    etapaFicha.lPonteiroProcesso = lProcesso;
    etapaFicha.vCapacidadeProdutiva = Unidades(10);
    etapaFicha.usQuantidadeProdutos = static_cast<uint16_t>(insumos.size());
    etapaFicha.pregProdutos = insumos.data();
    auto ficha = Zerado<_REG_VARMO_FICHA_TECNICAPS>();
    ficha.regPosicaoProdutoServico.lPonteiroProduto = kProdutoBench + i;
    ficha.lPonteiroFluxoProcesso = lFluxo;
    ficha.usPonteiroFilial = kFilialBench;
    ficha.cTipoProdutoServico = 'P';
    ficha.cAtivo = 'A';
    ficha.usQuantidadeProcessos = 1;
    ficha.pregProcessos = &etapaFicha;
    int32_t ponteiro = 0;
    if (const HRESULT hr = hub.GetIFichaTecnica()->Grava(0, ficha, &ponteiro)) Falha("sheet", hr);
  }
  hub.Finaliza();
}

// Milliseconds per demand of EXP exploded over `demandas` demands.
double Demanda(uint32_t demandas) {
  char* argv[] = {const_cast<char*>("bench_relatorios_demanda")};
  EmpresaBench empresa(1, argv);
  FixaRelogio(15, 1, 2020);
  empresa.IniciaSessoes();
  SemeiaFamiliaBench(demandas + kInsumos);
  const std::string raiz = DiretorioDoBench(1, nullptr);
  GravaLayoutBench(raiz, "EXP", {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116});
  GravaNecessidades(empresa.Diretorio(), demandas);
  GravaFichas(demandas);

  auto filtro = Zerado<_REG_PP_DET_RELATORIO_DEMANDAPS>();
  filtro.cNecessidade = 1;
  filtro.cBaseNosInsumos = 1;
  const Relogio::time_point inicio = Relogio::now();
  RodaBench<CPPRelatorioDemandaProducao, CPPDadosDetRelatorioDemanda>("EXP", filtro,
                                                                       SystemPathOf(raiz) + "\\relatorio-exp");
  const double ms = Segundos(inicio) * 1000 / demandas;
  std::printf("EXP exploded over %u demands: %.3f ms per demand\n", demandas, ms);
  std::filesystem::remove_all(raiz);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return ComparaTamanhosBench(argc, argv, 1, 1000, 10000, kMaximo, {{"EXP", "demands", "demand"}},
                              [](uint32_t n) { return std::vector<double>{Demanda(n)}; });
}
