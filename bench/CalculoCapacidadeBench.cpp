// The capacity-based forecast of a production order (CPPCalculoCapacidade) behind 1,000 and then
// 10,000 open orders of its branch: each run forecasts the last order, which waits behind all the
// others, three times with a calculator of its own, and prints the best time, the time per open
// order and the ratio of the two runs' times per order.
//
// The company "BENCH" (its clock pinned to Tuesday 02/01/2024, the open period and so the planning
// horizon 01/01/2024 to 31/12/2024) has the default calendar, one section on it, and five processes
// of two resources of 8 hours each (16 free hours a day), each resource stopped for 4 hours on
// every seventh day by a maintenance order. The orders are written straight into the month of
// 01/2024: each runs the five processes at 40 units an hour with one item of 10 units (a quarter
// of an hour per process), so that the last of 10,000 finishes well inside the horizon.
//
// Each order is scheduled from today, day by day, past the days the orders before it filled, so the
// walk grows with the days the open orders fill; reading the orders weighs more at these sizes. The
// free hours are kept in a hash map that grows with its entries: a look-up costs the same at 155
// process days as at 910. Measured under the i386 emulator: 236 us per open order at 1,000, 158 us
// at 10,000 (ratio 0.67; the smaller run carries the months' set-up over fewer orders).
//
// Usage: bench_calculo_capacidade [orders of the larger run] [directory]. Default 10,000 (the smaller
// run is a tenth).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "bench/RelogioBench.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/family/ServidoresFamilia.h"
#include "rules/calculo/CPPCalculoCapacidade.h"
#include "server/CPPNomesArquivos.h"
#include "server/cadastros/CPPServidorCalendario.h"
#include "server/cadastros/CPPServidorGestaoManutencao.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "server/cadastros/CPPServidorSecao.h"
#include "server/op/PPRegistrosOP.h"

namespace {

constexpr uint16_t kFilial = 1;
constexpr int kProcessos = 5;
constexpr int kRecursosProcesso = 2;
constexpr int kDiasEntreParadas = 7;
constexpr uint8_t kManutencaoComParada = 2;

const uint16_t kHoje = QVMontaData(2, 1, 2024);
const uint16_t kFimHorizonte = QVMontaData(31, 12, 2024);

// ---------------------------------------------------------------------------------------------------
// The master data

void GravaParadas(CPPServidorGestaoManutencao& gestao, int32_t recurso) {
  for (uint16_t dia = kHoje; dia <= kFimHorizonte; dia = static_cast<uint16_t>(dia + kDiasEntreParadas)) {
    _REG_PP_MANUTENCAOPS ordem{};
    ordem.lPonteiroRecurso = recurso;
    ordem.cTipoManutencao = kManutencaoComParada;
    ordem.vTempoPrevisto = Unidades(4);
    ordem.usDataInicio = dia;
    std::snprintf(ordem.szDescricao, sizeof ordem.szDescricao, "Parada");
    uint32_t chave = 0;
    if (HRESULT hr = gestao.Grava(0, ordem, &chave)) Falha("the maintenance orders' Grava", hr);
  }
}

std::vector<int32_t> GravaCadastros() {
  // The first start of the calendar handler makes the default calendar 1.
  CPPServidorCalendario calendario;
  if (HRESULT hr = calendario.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the calendar's Inicializa", hr);
  calendario.Finaliza();
  CPPServidorSecao secoes;
  if (HRESULT hr = secoes.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the sections' Inicializa", hr);
  _REG_PP_SECAOPS secao{};
  secao.lPonteiroCalendario = 1;
  std::snprintf(secao.szCodigo, sizeof secao.szCodigo, "S1");
  uint32_t ponteiroSecao = 0;
  if (HRESULT hr = secoes.Grava(0, secao, &ponteiroSecao)) Falha("the sections' Grava", hr);

  CPPServidorRecursos recursos;
  if (HRESULT hr = recursos.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the resources' Inicializa", hr);
  CPPServidorProcesso processos;
  if (HRESULT hr = processos.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the processes' Inicializa", hr);
  CPPServidorGestaoManutencao gestao;
  if (HRESULT hr = gestao.Inicializa(EmpresaBench::Sessao(), 1)) Falha("the maintenance orders' Inicializa", hr);
  std::vector<int32_t> ponteiros;
  for (int p = 0; p < kProcessos; ++p) {
    _REG_PP_PROCESSO_RECURSOPS vinculos[kRecursosProcesso] = {};
    for (int r = 0; r < kRecursosProcesso; ++r) {
      _REG_PP_RECURSOPS recurso{};
      recurso.vCapacidade = Unidades(8);
      recurso.lPonteiroSecao = static_cast<int32_t>(ponteiroSecao);
      recurso.usPonteiroFilial = kFilial;
      recurso.cAtivo = 'A';
      std::snprintf(recurso.szCodigo, sizeof recurso.szCodigo, "R%02d", p * kRecursosProcesso + r + 1);
      int32_t ponteiroRecurso = 0;
      if (HRESULT hr = recursos.Grava(0, recurso, &ponteiroRecurso)) Falha("the resources' Grava", hr);
      GravaParadas(gestao, ponteiroRecurso);
      vinculos[r].lPonteiroRecurso = ponteiroRecurso;
      vinculos[r].cSomarCapacidadeDisponivel = 1;
    }
    _REG_VARMO_PROCESSOPS processo{};
    std::snprintf(processo.szCodigo, sizeof processo.szCodigo, "P%02d", p + 1);
    processo.lPonteiroSecao = static_cast<int32_t>(ponteiroSecao);
    processo.cAtivo = 1;
    processo.usQtdRecursos = kRecursosProcesso;
    processo.pregRecursos = vinculos;
    int32_t ponteiro = 0;
    if (HRESULT hr = processos.Grava(0, processo, &ponteiro)) Falha("the processes' Grava", hr);
    ponteiros.push_back(ponteiro);
  }
  return ponteiros;
}

// ---------------------------------------------------------------------------------------------------
// The orders, written whole into the month's files; the key of the last one.

uint32_t GravaOrdens(const CString& diretorio, const std::vector<int32_t>& processos, uint32_t ordens) {
  const uint16_t usMesAno = QVDataParaMesAno(kHoje);
  MesOrdens mes;
  uint32_t ultimo = 0;
  for (uint32_t j = 0; j < ordens; ++j) {
    PPDiscoOP registro{};
    registro.lNumeroOP = static_cast<int32_t>(j + 1);
    registro.lPonteiroProduto = 1;
    registro.usPonteiroFilial = kFilial;
    registro.usDataEmissao = static_cast<uint16_t>(QVMesAnoParaData(1 + static_cast<int>(j % 2), usMesAno));
    registro.cSituacao = 1;
    registro.cTipoProdutoServico = 'P';
    registro.usQtdProcessos = kProcessos;
    registro.ulPrimeiroProcesso = mes.processo.Proximo();
    for (int p = 0; p < kProcessos; ++p) {
      PPDiscoProcesso etapa{};
      etapa.vCapacidadeProdutiva = Unidades(40);
      etapa.lPonteiroProcesso = processos[p];
      etapa.cRecebeApontamento = 1;
      etapa.cSituacao = 1;
      mes.processo.Acrescenta(etapa);
    }
    PPDiscoItem linha{};
    linha.vQuantidadeProgramada = Unidades(10);
    linha.lPonteiroProduto = 1;
    linha.cTipoItem = 1;
    linha.cTipoProdutoServico = 'P';
    registro.usQtdItens = 1;
    registro.ulPrimeiroItem = mes.item.Acrescenta(linha);
    ultimo = QVMontaChave(usMesAno, mes.op.Acrescenta(registro));
  }
  mes.Grava(diretorio, usMesAno);
  return ultimo;
}

// ---------------------------------------------------------------------------------------------------
// The measurement: the best of three, in microseconds per open order.

double Mede(const CString& diretorio, const std::vector<int32_t>& processos, uint32_t ordens) {
  const Relogio::time_point escrita = Relogio::now();
  const uint32_t ultima = GravaOrdens(diretorio, processos, ordens);
  std::printf("\n%u open orders of 5 processes; written in %.2f s\n", ordens, Segundos(escrita));
  double melhor = 1e300;
  for (int vez = 0; vez < 3; ++vez) {
    CPPCalculoCapacidade calculo;
    calculo.Inicializa(EmpresaBench::kEmpresa, EmpresaBench::kUsuario, 1);
    CPPDadosOP op;
    if (HRESULT hr = calculo.GetBufferDados().LeOP(ultima, &op, 0x1FEF)) Falha("LeOP", hr);
    const Relogio::time_point inicio = Relogio::now();
    const HRESULT hr = calculo.CalcularPrevisoesOP(op);
    const double segundos = Segundos(inicio);
    if (hr) Falha("CalcularPrevisoesOP", hr);
    if (!op.GetDataPrevisaoConclusao() || op.GetDataPrevisaoConclusao() > kFimHorizonte)
      Falha("the forecast finish", op.GetDataPrevisaoConclusao());
    const double porOrdem = segundos * 1e6 / ordens;
    melhor = std::min(melhor, porOrdem);
    char inicioTexto[11], fimTexto[11];
    std::printf("%-44s %8.3f s %10.1f us per open order  (%s to %s, %zu process days)\n",
                "CalcularPrevisoesOP of the last order", segundos, porOrdem,
                QVDataParaTexto(op.GetDataPrevisaoInicio(), inicioTexto, true),
                QVDataParaTexto(op.GetDataPrevisaoConclusao(), fimTexto, true), calculo.GetOcupacao().size());
  }
  return melhor;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t ordens = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 10000;
  if (ordens < 10 || ordens > 20000) Falha("orders (10 to 20000)", ordens);
  EmpresaBench empresa(argc, argv);
  FixaRelogio(2, 1, 2024);
  empresa.IniciaSessoes();
  if (HRESULT hr = ServidorFiliais::GravaPeriodo(EmpresaBench::kEmpresa, {QVMontaData(1, 1, 2024), kFimHorizonte, {}}))
    Falha("GravaPeriodo", hr);
  const std::vector<int32_t> processos = GravaCadastros();

  const uint32_t poucas = ordens / 10;
  const double pequeno = Mede(empresa.Diretorio(), processos, poucas);
  const double grande = Mede(empresa.Diretorio(), processos, ordens);
  std::printf("\nper open order, best of three: %.1f us at %u orders, %.1f us at %u; ratio %.2f\n", pequeno, poucas,
              grande, ordens, grande / pequeno);
  return 0;
}
