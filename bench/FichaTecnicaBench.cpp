// The technical sheets' composition, three ways:
// - in memory: four stored layers (generic and grade items 1 to 3) of 20 processes with 50 inputs
//   each, merged position by position (each grade layer replaces half of the inputs and adds ten of
//   its own), the two break chains with loss rule 2, and the conversion into the COM record with
//   task-allocated arrays, which is then freed;
// - from disk: the same four layers stored through Grava as the sheets of product 1 with grade
//   items 1, 2 and 3 (flow 1 of 20 processes, branch 1), composed by BuscaFichaProduto, which finds
//   each layer by its key, reads it with its processes and inputs, merges it and applies the losses;
// - the explosion (cUtilizarFormaRecursiva 1) of a sheet five levels deep: products 100 L + k
//   (level L of 1..5, k of 1..3; the base system's stand-in holds them), each of levels 1 to 4 with a
//   sheet of flow 2 (two processes) whose processes both use the three products of the next level,
//   so every sub-assembly is shared by every branch above it and exploded on each; level 5 has no
//   sheet. One explosion expands 258 sub-assemblies and gives 1,296 leaves.
//
// The company "BENCH" opens sessions as a client's does (EmpresaBench::IniciaSessoes), with loss
// rule 2 in its settings.
//
// Usage: bench_ficha_tecnica [compositions] [directory] (default 500 in memory; a tenth of that
// from disk and a hundredth exploded). Prints the time per composition and the rates.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <cstring>
#include <vector>

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "platform/com/taskmem.h"
#include "platform/family/base/ProdutoDF.h"
#include "model/CPPDadosFichaTecnica.h"
#include "server/cadastros/CPPServidorFichaTecnica.h"
#include "server/cadastros/CPPServidorFluxoProcesso.h"
#include "server/cadastros/CPPServidorProcesso.h"

namespace {

constexpr int kCamadas = 4;
constexpr int kProcessos = 20;
constexpr int kInsumos = 50;
constexpr int kNiveis = 5;
constexpr int kLargura = 3;
constexpr uint16_t kFilial = 1;

// One stored layer as LePonteiros hands it, with the arrays it points into.
struct Camada {
  std::vector<_REG_VARMO_PROCESSO_FICHA_TECNICAPS> processos{kProcessos};
  std::vector<std::vector<_REG_VARMO_PRODUTO_FICHA_TECNICAPS>> insumos{kProcessos};
  _REG_VARMO_FICHA_TECNICAPS registro{};

  explicit Camada(int iCamada) {
    for (int p = 0; p < kProcessos; ++p) {
      processos[p].lPonteiroProcesso = p + 1;
      processos[p].usPercentualQuebra = static_cast<uint16_t>(iCamada == 0 ? 100 : 0);
      processos[p].v8CustoProcesso.int64 = (iCamada + 1) * 10000;
      // The generic layer: inputs 1..50; a grade layer: its half of them again, and ten new ones.
      const int primeiro = iCamada == 0 ? 1 : 26;
      for (int i = 0; i < kInsumos; ++i) {
        _REG_VARMO_PRODUTO_FICHA_TECNICAPS insumo{};
        const bool novo = iCamada > 0 && i >= 40;
        insumo.regPosicaoProduto.lPonteiroProduto = static_cast<uint32_t>(novo ? 1000 * iCamada + i : primeiro + i % 25);
        insumo.vQuantidade.int64 = (i + 1) * 10000;
        insumo.usPercentualQuebra = 250;
        insumos[p].push_back(insumo);
      }
      processos[p].usQuantidadeProdutos = kInsumos;
      processos[p].pregProdutos = insumos[p].data();
    }
    registro.usQuantidadeProcessos = kProcessos;
    registro.pregProcessos = processos.data();
  }
};

uint32_t ProdutoNivel(int nivel, int k) { return static_cast<uint32_t>(100 * nivel + k); }

// The products of the explosion in a unit of 2 decimals, with prices in tables 0 and 1.
void GravaProdutos() {
  CadastroProdutosDF cadastro;
  _REG_UNIDADES_MEDIDAPS unidade;
  std::memset(static_cast<void*>(&unidade), 0, sizeof unidade);
  std::strcpy(unidade.szCodigo, "KG");
  unidade.cCasasDecimais = 2;
  cadastro.unidades = {unidade};
  for (int nivel = 1; nivel <= kNiveis; ++nivel) {
    for (int k = 1; k <= kLargura; ++k) {
      _REG_PRODUTOPS produto;
      std::memset(static_cast<void*>(&produto), 0, sizeof produto);
      produto.lPonteiroProduto = static_cast<int32_t>(ProdutoNivel(nivel, k));
      std::snprintf(produto.szCodigo, sizeof produto.szCodigo, "N%d-%d", nivel, k);
      produto.cTipo = 'P';
      produto.iPonteiroUnidadeMedidaEstoque = 1;
      cadastro.produtos.push_back(produto);
      for (uint16_t tabela : {0, 1}) cadastro.precos.push_back({'P', 0, ProdutoNivel(nivel, k), tabela, {}});
    }
  }
  if (HRESULT hr = GravaCadastroProdutosDF(EmpresaBench::kEmpresa, cadastro)) Falha("GravaCadastroProdutosDF", hr);
}

// Processes 1..20; flow 1 through all of them, flow 2 through the first two.
void GravaFluxos() {
  CPPServidorProcesso processos;
  if (HRESULT hr = processos.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the processes' Inicializa", hr);
  std::vector<_REG_VARMO_FLUXO_PROCESSOPS> etapas;
  for (int p = 1; p <= kProcessos; ++p) {
    _REG_VARMO_PROCESSOPS processo{};
    std::snprintf(processo.szCodigo, sizeof processo.szCodigo, "P%02d", p);
    processo.cAtivo = 1;
    int32_t ponteiro = 0;
    if (HRESULT hr = processos.Grava(0, processo, &ponteiro)) Falha("the processes' Grava", hr);
    etapas.push_back({ponteiro, 1, {}});
  }
  CPPServidorFluxoProcesso fluxos;
  if (HRESULT hr = fluxos.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the flows' Inicializa", hr);
  for (uint16_t quantidade : {static_cast<uint16_t>(kProcessos), uint16_t{2}}) {
    _REG_VARMO_FLUXOPS fluxo{};
    std::snprintf(fluxo.szCodigo, sizeof fluxo.szCodigo, "F%u", quantidade);
    fluxo.cAtivo = 1;
    fluxo.usQtdProcessos = quantidade;
    fluxo.pregProcessos = etapas.data();
    int32_t ponteiro = 0;
    if (HRESULT hr = fluxos.GravaFluxo(0, fluxo, &ponteiro)) Falha("GravaFluxo", hr);
  }
}

_REG_VARMO_KEY_FICHA_TECNICAPS Chave(uint32_t produto, int32_t fluxo, uint8_t cExplode) {
  _REG_VARMO_KEY_FICHA_TECNICAPS chave{};
  chave.regPosicaoProdutoServico.lPonteiroProduto = produto;
  chave.lPonteiroFluxoProcesso = fluxo;
  chave.usPonteiroFilial = kFilial;
  chave.cUtilizarFormaRecursiva = cExplode;
  chave.cTipoProdutoServico = 'P';
  return chave;
}

void GravaFicha(CPPServidorFichaTecnica& fichas, _REG_VARMO_FICHA_TECNICAPS registro,
                const _REG_VARMO_KEY_FICHA_TECNICAPS& chave) {
  registro.regPosicaoProdutoServico = chave.regPosicaoProdutoServico;
  registro.lPonteiroFluxoProcesso = chave.lPonteiroFluxoProcesso;
  registro.usPonteiroFilial = chave.usPonteiroFilial;
  registro.cAtivo = 'A';
  registro.cTipoProdutoServico = 'P';
  registro.cQuantidadeCasasDecimaisEstoque = 2;
  int32_t ponteiro = 0;
  if (HRESULT hr = fichas.Grava(0, registro, &ponteiro)) Falha("Grava", hr);
}

// Levels 1 to 4: two processes (1 and 2) each using one of every product of the next level.
void GravaArvore(CPPServidorFichaTecnica& fichas) {
  std::vector<_REG_VARMO_PRODUTO_FICHA_TECNICAPS> insumos(kLargura);
  _REG_VARMO_PROCESSO_FICHA_TECNICAPS processos[2] = {};
  for (int nivel = 1; nivel < kNiveis; ++nivel) {
    for (int k = 1; k <= kLargura; ++k) {
      insumos[static_cast<size_t>(k - 1)] = {};
      insumos[static_cast<size_t>(k - 1)].regPosicaoProduto.lPonteiroProduto = ProdutoNivel(nivel + 1, k);
      insumos[static_cast<size_t>(k - 1)].vQuantidade.int64 = 10000;
    }
    for (int p = 0; p < 2; ++p) {
      processos[p].lPonteiroProcesso = p + 1;
      processos[p].usQuantidadeProdutos = kLargura;
      processos[p].pregProdutos = insumos.data();
    }
    _REG_VARMO_FICHA_TECNICAPS registro{};
    registro.usQuantidadeProcessos = 2;
    registro.pregProcessos = processos;
    for (int k = 1; k <= kLargura; ++k) GravaFicha(fichas, registro, Chave(ProdutoNivel(nivel, k), 2, 0));
  }
}

// Runs BuscaFichaProduto `vezes` times; the processes and inputs of the last result.
std::pair<uint32_t, uint32_t> Compoe(CPPServidorFichaTecnica& fichas, const _REG_VARMO_KEY_FICHA_TECNICAPS& chave,
                                     int vezes, const char* o_que) {
  uint32_t processos = 0;
  uint32_t insumos = 0;
  for (int n = 0; n < vezes; ++n) {
    _REG_VARMO_FICHA_TECNICAPS registro{};
    if (HRESULT hr = fichas.BuscaFichaProduto(chave, &registro)) Falha(o_que, hr);
    processos = registro.usQuantidadeProcessos;
    insumos = 0;
    for (uint32_t p = 0; p < processos; ++p) insumos += registro.pregProcessos[p].usQuantidadeProdutos;
    CPPDadosFichaTecnica::LiberaArraysDoServidor(&registro);
  }
  return {processos, insumos};
}

}  // namespace

class FichaTecnicaBench {
 public:
  static void Roda(int composicoes) {
    std::vector<Camada> camadas;
    for (int c = 0; c < kCamadas; ++c) camadas.emplace_back(c);
    size_t insumosFinais = 0;
    const auto inicio = std::chrono::steady_clock::now();
    for (int n = 0; n < composicoes; ++n) {
      CPPServidorFichaTecnica::FichaComposta ficha;
      for (int c = 0; c < kCamadas; ++c)
        if (HRESULT hr = CPPServidorFichaTecnica::MesclaCamada(camadas[c].registro, false, 0, &ficha))
          Falha("MesclaCamada", hr);
      if (HRESULT hr = CPPServidorFichaTecnica::AplicaPerdas(2, &ficha)) Falha("AplicaPerdas", hr);
      _REG_VARMO_FICHA_TECNICAPS registro{};
      if (HRESULT hr = CPPServidorFichaTecnica::Converte(ficha, &registro)) Falha("Converte", hr);
      insumosFinais = 0;
      for (int p = 0; p < registro.usQuantidadeProcessos; ++p) insumosFinais += registro.pregProcessos[p].usQuantidadeProdutos;
      CPPDadosFichaTecnica::LiberaArraysDoServidor(&registro);
    }
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    const double mesclados = static_cast<double>(composicoes) * kCamadas * kProcessos * kInsumos;
    std::printf("compose %d layers x %d processes x %d inputs: %d times, %.3f s, %.1f us each, %.0f inputs/s, "
                "%zu inputs in the result\n",
                kCamadas, kProcessos, kInsumos, composicoes, segundos, segundos * 1e6 / composicoes,
                mesclados / segundos, insumosFinais);
  }

  static void RodaDisco(int composicoes) {
    GravaProdutos();
    GravaFluxos();
    CPPServidorFichaTecnica fichas;
    if (HRESULT hr = fichas.Inicializa(EmpresaBench::Sessao(), 1)) Falha("the sheets' Inicializa", hr);
    _REG_VARMO_KEY_FICHA_TECNICAPS chave = Chave(1, 1, 0);
    for (int c = 0; c < kCamadas; ++c) {
      Camada camada(c);
      uint16_t* itens[] = {&chave.regPosicaoProdutoServico.iPonteiroItemGrade1,
                           &chave.regPosicaoProdutoServico.iPonteiroItemGrade2,
                           &chave.regPosicaoProdutoServico.iPonteiroItemGrade3};
      if (c > 0) *itens[c - 1] = static_cast<uint16_t>(c);
      GravaFicha(fichas, camada.registro, chave);
    }
    GravaArvore(fichas);

    const int disco = composicoes / 10 > 0 ? composicoes / 10 : 1;
    Relogio::time_point inicio = Relogio::now();
    auto [processos, insumos] = Compoe(fichas, chave, disco, "BuscaFichaProduto");
    double segundos = Segundos(inicio);
    std::printf("BuscaFichaProduto, %d layers stored through Grava: %d times, %.3f s, %.1f us each; "
                "%u processes, %u inputs in the result\n",
                kCamadas, disco, segundos, segundos * 1e6 / disco, processos, insumos);

    const int explosoes = composicoes / 100 > 0 ? composicoes / 100 : 1;
    inicio = Relogio::now();
    std::tie(processos, insumos) = Compoe(fichas, Chave(ProdutoNivel(1, 1), 2, 1), explosoes, "the explosion");
    segundos = Segundos(inicio);
    std::printf("BuscaFichaProduto exploded, %d levels of %d shared sub-assemblies: %d times, %.3f s, %.1f ms each; "
                "%u processes, %u leaves in the result\n",
                kNiveis, kLargura, explosoes, segundos, segundos * 1e3 / explosoes, processos, insumos);
    // Every sub-assembly on every branch: 2 processes at the top, 2 per expansion of levels 2 to 4.
    if (processos != 2 + 2 * (6 + 36 + 216) || insumos != 6 * 216) Falha("the explosion's shape", processos);
    fichas.Finaliza();
  }
};

int main(int argc, char** argv) {
  const int composicoes = argc > 1 ? std::atoi(argv[1]) : 500;
  if (composicoes <= 0) Falha("compositions", composicoes);
  FichaTecnicaBench::Roda(composicoes);
  EmpresaBench empresa(argc, argv);
  empresa.IniciaSessoes(2);
  FichaTecnicaBench::RodaDisco(composicoes);
  return 0;
}
