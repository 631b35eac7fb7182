// The production forecast and the capacity of the processes over the open production orders:
// CalculaPrevisao of three products (each order of the open period booked into the free hours of
// its processes, its reports found among its month's) and CalculaCapacidade in mode 1 without a
// flow (the same booking, kept per process with the orders emitted from today on), each three
// times over 1,000 and then over 10,000 open orders. Each prints its time and the time per order,
// which does not grow with the orders (a month's reports are read once for all its orders); the
// last line gives what each further order costs, the calculation's fixed part taken out.
//
// The company "BENCH" (its clock pinned to Monday 02/12/2024, the open period 01/01/2024 to
// 31/12/2024) has the default calendar, two sections on it, six processes of two resources of 8
// hours each (16 free hours on a working day), flows 1 (processes 1-3) and 2 (4-6), and the sheets
// of products 1 and 2 on flow 1 and of product 3 on flow 2 (25 units per hour). The orders are
// written straight into the months of 2024, the same number in each: order j runs the three
// processes of flow 1 + j % 2 at 20 units per hour, with one item of 10, 20 or 30 units (half an
// hour to an hour and a half per process), emitted on day 1 + j % 28 of its month. Every second
// order is started, with a report of 5 units on its first process on its emission day; every tenth
// of those is reported past its quantity (it books nothing); every fiftieth order has its report
// today instead.
//
// Usage: bench_previsao [orders of the larger run] [directory]. Default 10,000 (the smaller run is a
// tenth); "bench_previsao 1200" is a quick check.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "bench/RelogioBench.h"
#include "foundation/QVData.h"
#include "model/CPPDadosOcupacaoFabrica.h"
#include "platform/com/taskmem.h"
#include "platform/family/ServidoresFamilia.h"
#include "server/CPPNomesArquivos.h"
#include "server/cadastros/CPPCalculoPrevisaoProducao.h"
#include "server/op/PPRegistrosOP.h"

namespace {

constexpr uint16_t kFilial = 1;
constexpr int kMeses = 12;  // 01/2024 to 12/2024
constexpr int kProcessosFluxo = 3;
constexpr int kFluxos = 2;
constexpr int kRecursosProcesso = 2;
constexpr int64_t kUm = 10000;  // 1.0 as a raw currency value
constexpr uint16_t kInicioExpediente = 8 * 60;

const uint16_t kHoje = QVMontaData(2, 12, 2024);

// ---------------------------------------------------------------------------------------------------
// The master data

struct Cadastros {
  std::vector<int32_t> processos;  // flow f holds processos[3f .. 3f + 2]
};

uint32_t GravaSecao(int n) {
  CPPServidorSecao secoes;
  if (HRESULT hr = secoes.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the sections' Inicializa", hr);
  _REG_PP_SECAOPS secao{};
  secao.lPonteiroCalendario = 1;
  std::snprintf(secao.szCodigo, sizeof secao.szCodigo, "S%d", n);
  uint32_t ponteiro = 0;
  if (HRESULT hr = secoes.Grava(0, secao, &ponteiro)) Falha("the sections' Grava", hr);
  return ponteiro;
}

int32_t GravaRecurso(CPPServidorRecursos& recursos, int n, uint32_t secao) {
  _REG_PP_RECURSOPS recurso{};
  recurso.vCapacidade = Unidades(8);
  recurso.lPonteiroSecao = secao;
  recurso.usPonteiroFilial = kFilial;
  recurso.cAtivo = 'A';
  std::snprintf(recurso.szCodigo, sizeof recurso.szCodigo, "R%02d", n);
  int32_t ponteiro = 0;
  if (HRESULT hr = recursos.Grava(0, recurso, &ponteiro)) Falha("the resources' Grava", hr);
  return ponteiro;
}

void GravaFluxo(const std::vector<_REG_VARMO_FLUXO_PROCESSOPS>& etapas, int n) {
  CPPServidorFluxoProcesso fluxos;
  if (HRESULT hr = fluxos.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the flows' Inicializa", hr);
  _REG_VARMO_FLUXOPS fluxo{};
  std::snprintf(fluxo.szCodigo, sizeof fluxo.szCodigo, "F%d", n);
  fluxo.cAtivo = 1;
  fluxo.usQtdProcessos = static_cast<uint16_t>(etapas.size());
  fluxo.pregProcessos = const_cast<_REG_VARMO_FLUXO_PROCESSOPS*>(etapas.data());
  int32_t ponteiro = 0;
  if (HRESULT hr = fluxos.GravaFluxo(0, fluxo, &ponteiro)) Falha("GravaFluxo", hr);
  if (ponteiro != n) Falha("the flow's pointer", ponteiro);
}

// The sheet of the product on the flow: its three processes at 25 units per hour.
void GravaFicha(CPPServidorFichaTecnica& fichas, uint32_t produto, int32_t fluxo, const int32_t* processos) {
  _REG_VARMO_PROCESSO_FICHA_TECNICAPS etapas[kProcessosFluxo] = {};
  for (int p = 0; p < kProcessosFluxo; ++p) {
    etapas[p].lPonteiroProcesso = processos[p];
    etapas[p].vCapacidadeProdutiva = Unidades(25);
    etapas[p].cRecebeApontamento = 1;
  }
  _REG_VARMO_FICHA_TECNICAPS ficha{};
  ficha.regPosicaoProdutoServico.lPonteiroProduto = produto;
  ficha.lPonteiroFluxoProcesso = fluxo;
  ficha.usPonteiroFilial = kFilial;
  ficha.cAtivo = 'A';
  ficha.cTipoProdutoServico = 'P';
  ficha.cQuantidadeCasasDecimaisEstoque = 2;
  ficha.usQuantidadeProcessos = kProcessosFluxo;
  ficha.pregProcessos = etapas;
  int32_t ponteiro = 0;
  if (HRESULT hr = fichas.Grava(0, ficha, &ponteiro)) Falha("the sheets' Grava", hr);
}

Cadastros GravaCadastros() {
  // The first start of the calendar handler makes the default calendar 1.
  CPPServidorCalendario calendario;
  if (HRESULT hr = calendario.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the calendar's Inicializa", hr);
  calendario.Finaliza();
  const uint32_t secoes[] = {GravaSecao(1), GravaSecao(2)};

  CPPServidorRecursos recursos;
  if (HRESULT hr = recursos.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the resources' Inicializa", hr);
  CPPServidorProcesso processos;
  if (HRESULT hr = processos.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the processes' Inicializa", hr);
  Cadastros cadastros;
  std::vector<_REG_VARMO_FLUXO_PROCESSOPS> etapas;
  for (int p = 0; p < kFluxos * kProcessosFluxo; ++p) {
    const uint32_t secao = secoes[p % 2];
    _REG_PP_PROCESSO_RECURSOPS vinculos[kRecursosProcesso] = {};
    for (int r = 0; r < kRecursosProcesso; ++r) {
      vinculos[r].lPonteiroRecurso = GravaRecurso(recursos, p * kRecursosProcesso + r + 1, secao);
      vinculos[r].cSomarCapacidadeDisponivel = 1;
    }
    _REG_VARMO_PROCESSOPS processo{};
    std::snprintf(processo.szCodigo, sizeof processo.szCodigo, "P%02d", p + 1);
    processo.lPonteiroSecao = secao;
    processo.cAtivo = 1;
    processo.usQtdRecursos = kRecursosProcesso;
    processo.pregRecursos = vinculos;
    int32_t ponteiro = 0;
    if (HRESULT hr = processos.Grava(0, processo, &ponteiro)) Falha("the processes' Grava", hr);
    cadastros.processos.push_back(ponteiro);
    etapas.push_back({ponteiro, 1, {}});
    if (etapas.size() == kProcessosFluxo) {
      GravaFluxo(etapas, p / kProcessosFluxo + 1);
      etapas.clear();
    }
  }

  CPPServidorFichaTecnica fichas;
  if (HRESULT hr = fichas.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the sheets' Inicializa", hr);
  GravaFicha(fichas, 1, 1, &cadastros.processos[0]);
  GravaFicha(fichas, 2, 1, &cadastros.processos[0]);
  GravaFicha(fichas, 3, 2, &cadastros.processos[kProcessosFluxo]);
  return cadastros;
}

// ---------------------------------------------------------------------------------------------------
// The orders

// What the runs must find.
struct Totais {
  uint32_t ordens = 0;
  uint32_t apontamentos = 0;
  uint32_t processosDoPeriodo = 0;  // order processes of orders emitted today or later
};

void GravaApontamento(MesOrdens& mes, uint32_t registroOP, int32_t processo, int64_t quantidade, uint16_t usData) {
  PPDiscoApontamento apontamento{};
  apontamento.vQuantidadeApontada = Unidades(quantidade);
  apontamento.ulRegistroOP = registroOP;
  apontamento.lPonteiroProcesso = processo;
  apontamento.usDataApontamentoInicio = apontamento.usDataApontamentoFim = apontamento.usDataGravacao = usData;
  apontamento.usHoraApontamentoInicio = kInicioExpediente;
  apontamento.usHoraApontamentoFim = kInicioExpediente + 60;
  apontamento.cTipoProducao = 1;
  mes.apontamento.Acrescenta(apontamento);
}

void GravaOrdem(MesOrdens& mes, uint16_t usMesAno, uint32_t j, const Cadastros& cadastros, Totais* totais) {
  const int32_t* processos = &cadastros.processos[(j % kFluxos) * kProcessosFluxo];
  const int64_t quantidade = 10 * (1 + j % 3);
  PPDiscoOP op{};
  op.lNumeroOP = j + 1;
  op.lPonteiroFluxoProcesso = static_cast<int32_t>(1 + j % kFluxos);
  op.lPonteiroProduto = 1 + j % 3;
  op.usPonteiroFilial = kFilial;
  op.usDataEmissao = static_cast<uint16_t>(QVMesAnoParaData(1 + static_cast<int>(j % 28), usMesAno));
  op.usHoraEmissao = kInicioExpediente;
  op.cSituacao = j % 2 ? 2 : 1;
  op.cTipoProdutoServico = 'P';
  op.usQtdProcessos = kProcessosFluxo;
  op.ulPrimeiroProcesso = mes.processo.Proximo();
  for (int p = 0; p < kProcessosFluxo; ++p) {
    PPDiscoProcesso processo{};
    processo.vCapacidadeProdutiva = Unidades(20);
    processo.lPonteiroProcesso = processos[p];
    processo.cRecebeApontamento = 1;
    processo.cSituacao = 1;
    mes.processo.Acrescenta(processo);
  }
  PPDiscoItem item{};
  item.vQuantidadeProgramada = Unidades(quantidade);
  item.lPonteiroProduto = op.lPonteiroProduto;
  item.cTipoItem = 1;
  item.cTipoProdutoServico = 'P';
  op.usQtdItens = 1;
  op.ulPrimeiroItem = mes.item.Acrescenta(item);
  const uint32_t registro = mes.op.Acrescenta(op);

  ++totais->ordens;
  if (op.usDataEmissao >= kHoje) totais->processosDoPeriodo += kProcessosFluxo;
  if (!(j % 2)) return;
  const int64_t apontada = j % 20 == 1 ? quantidade + 10 : 5;
  GravaApontamento(mes, registro, processos[0], apontada, j % 50 == 1 ? kHoje : op.usDataEmissao);
  ++totais->apontamentos;
}

Totais GravaOrdens(const CString& diretorio, const Cadastros& cadastros, uint32_t ordens) {
  Totais totais;
  uint32_t j = 0;
  for (int m = 0; m < kMeses; ++m) {
    const uint16_t usMesAno = QVMontaMesAno(m + 1, 2024);
    MesOrdens mes;
    for (const uint32_t ate = ordens * static_cast<uint32_t>(m + 1) / kMeses; j < ate; ++j)
      GravaOrdem(mes, usMesAno, j, cadastros, &totais);
    mes.Grava(diretorio, usMesAno);
  }
  return totais;
}

// ---------------------------------------------------------------------------------------------------
// The measurements

// Prints the line of one calculation; its microseconds per order.
double MostraPorOrdem(const char* o_que, uint32_t ordens, Relogio::time_point inicio) {
  const double segundos = Segundos(inicio);
  const double porOrdem = segundos * 1e6 / ordens;
  std::printf("%-52s %9u orders  %8.3f s %10.1f us per order\n", o_que, ordens, segundos, porOrdem);
  return porOrdem;
}

// What a calculation loads before it reads any order (sections, processes with their resources),
// timed apart (shown for the first run): it does not depend on the orders.
void Inicializa(CPPCalculoPrevisaoProducao& calculo, bool bMostra) {
  const Relogio::time_point inicio = Relogio::now();
  if (HRESULT hr = calculo.Inicializa(EmpresaBench::Sessao())) Falha("Inicializa", hr);
  if (bMostra) std::printf("%-52s %8.3f s\n", "Inicializa, 2 sections, 6 processes, 12 resources", Segundos(inicio));
}

// The best of three runs, in microseconds per order.
double Previsao(const Totais& totais) {
  _REG_PP_PREV_PRODUCAO_PRODUTOPS produtos[3] = {};
  for (uint32_t p = 0; p < 3; ++p) {
    produtos[p].vQuantidade = Unidades(200);
    produtos[p].lPonteiroFluxo = p < 2 ? 1 : 2;
    produtos[p].regPosicaoProdutoServico.lPonteiroProduto = p + 1;
    produtos[p].cTipoProdutoServico = 'P';
  }
  _REG_PP_PREV_PRODUCAO_INPS pedido{};
  pedido.usPonteiroFilial = kFilial;
  pedido.usDataInicio = kHoje;
  pedido.usQuantidadeProdutos = 3;
  pedido.pregProdutosServicos = produtos;
  double melhor = 1e300;
  for (int vez = 0; vez < 3; ++vez) {
    CPPCalculoPrevisaoProducao calculo;
    Inicializa(calculo, vez == 0);
    const Relogio::time_point inicio = Relogio::now();
    _REG_PP_PREV_PRODUCAO_OUTPS resultado{};
    const HRESULT hr = calculo.CalculaPrevisao(pedido, &resultado);
    melhor = std::min(melhor, MostraPorOrdem("CalculaPrevisao, 3 products", totais.ordens, inicio));
    CoTaskMemFree(resultado.pregItens);
    if (hr) Falha("CalculaPrevisao", hr);
    if (resultado.lQtdOP != static_cast<int32_t>(totais.ordens)) Falha("the orders met", resultado.lQtdOP);
    if (!resultado.usNumeroDias || resultado.usDataFinal != kHoje + resultado.usNumeroDias)
      Falha("the forecast's days", resultado.usNumeroDias);
    if (vez == 2) {
      char data[11];
      std::printf("  the three products end in %u days, on %s\n", resultado.usNumeroDias,
                  QVDataParaTexto(resultado.usDataFinal, data, true));
    }
  }
  return melhor;
}

double Capacidade(const Totais& totais) {
  _REG_PP_PERIODO_CAPACIDADEPS faixa{};
  faixa.usPonteiroFilial = kFilial;
  faixa.usDataInicio = kHoje;
  faixa.usDataFim = QVMontaData(31, 12, 2025);
  faixa.cMontaDias = 1;
  faixa.cTipoProdutoServico = 'P';
  double melhor = 1e300;
  for (int vez = 0; vez < 3; ++vez) {
    CPPCalculoPrevisaoProducao calculo;
    Inicializa(calculo, vez == 0);
    const Relogio::time_point inicio = Relogio::now();
    _REG_PP_OCUPACAO_FABRICA_OUTPS resultado{};
    const HRESULT hr = calculo.CalculaCapacidade(faixa, 1, &resultado);
    melhor = std::min(melhor, MostraPorOrdem("CalculaCapacidade, mode 1, every process", totais.ordens, inicio));
    if (hr) Falha("CalculaCapacidade", hr);
    uint32_t entradas = 0;
    int64_t transportadas = 0;
    for (uint16_t p = 0; p < resultado.usQtdProcessos; ++p) {
      entradas += resultado.pregProcessos[p].usQtdOPs;
      transportadas += resultado.pregProcessos[p].vCapacidadeTransportadaPeriodoAnterior.int64;
    }
    const uint16_t linhas = resultado.usQtdProcessos;
    CPPDadosOcupacaoFabrica::LiberaArraysDoServidor(&resultado);
    if (linhas != kFluxos * kProcessosFluxo) Falha("the capacity's rows", linhas);
    if (entradas != totais.processosDoPeriodo) Falha("the capacity's order entries", static_cast<long>(entradas));
    if (vez == 2)
      std::printf("  %u rows, %u order entries of this month, %.1f hours carried from older orders\n", linhas,
                  entradas, static_cast<double>(transportadas) / kUm);
  }
  return melhor;
}

struct PorOrdem {
  double previsao, capacidade;  // microseconds, the best of three
};

PorOrdem Mede(const CString& diretorio, const Cadastros& cadastros, uint32_t ordens) {
  const Relogio::time_point inicio = Relogio::now();
  const Totais totais = GravaOrdens(diretorio, cadastros, ordens);
  std::printf("\n%u open orders over %d months, %u reports; written in %.2f s\n", totais.ordens, kMeses,
              totais.apontamentos, Segundos(inicio));
  const double previsao = Previsao(totais);
  return {previsao, Capacidade(totais)};
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t ordens = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 10000;
  if (ordens < 10 * kMeses || ordens > 1000000) Falha("orders (120 to 1000000)", ordens);
  EmpresaBench empresa(argc, argv);
  FixaRelogio(2, 12, 2024);
  empresa.IniciaSessoes();
  // The months of the orders are the branch's open period.
  if (HRESULT hr = ServidorFiliais::GravaPeriodo(EmpresaBench::kEmpresa,
                                                 {QVMontaData(1, 1, 2024), QVMontaData(31, 12, 2024), {}}))
    Falha("GravaPeriodo", hr);
  const Cadastros cadastros = GravaCadastros();

  const uint32_t poucas = ordens / 10;
  const PorOrdem pequeno = Mede(empresa.Diretorio(), cadastros, poucas);
  const PorOrdem grande = Mede(empresa.Diretorio(), cadastros, ordens);
  // What each further order costs, the calculation's fixed part (calendar, month walk) taken out.
  const auto marginal = [&](double porPoucas, double porTodas) {
    return (porTodas * ordens - porPoucas * poucas) / (ordens - poucas);
  };
  std::printf("\nper order, best of three: forecast %.1f us at %u orders, %.1f us at %u, %.1f us each further one; "
              "capacity %.1f us, %.1f us, %.1f us\n",
              pequeno.previsao, poucas, grande.previsao, ordens, marginal(pequeno.previsao, grande.previsao),
              pequeno.capacidade, grande.capacidade, marginal(pequeno.capacidade, grande.capacidade));
  return 0;
}
