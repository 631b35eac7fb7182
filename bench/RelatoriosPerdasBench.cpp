// The losses report (RFG) over growing companies: 1,000 and 10,000 concluded orders, each size in a
// fresh company "BENCH" whose clock is pinned on 15/01/2020: one product in unit "UN", branch 1,
// two processes and a scrap reason saved through the module's classes, and the orders of January
// 2020 written straight into the period files with what the report reads: two receiving processes
// per order, each with two in-house reports (one with scrap of the reason, one with scrap of none),
// listed in the processes' report lists. Orders fall into one project in ten, so the rows are a
// tenth of the orders and every order is folded into an existing row most of the time: a search of
// rows, process entries or reasons that grows with their number shows in the ratio.
//
// The report runs as the reports handler runs it, without COM, with every column but the project's;
// it prints milliseconds per order, and the last line the ratio of the larger size's time per order
// to the smaller's (1 when the report grows linearly).
//
// Usage: bench_relatorios_perdas [smaller size] [larger size]. Defaults 1000 and 10000;
// "bench_relatorios_perdas 50 200" is a quick check. Everything is made in fresh directories under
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
#include "platform/win32/path.h"
#include "server/relatorios/CPPRelatorioPerdas.h"

namespace {

constexpr uint32_t kMaximo = 1000000;
constexpr uint32_t kOrdensPorProjeto = 10;

struct Cadastros {
  int32_t processos[2]{};
  int32_t motivo = 0;
};

Cadastros SemeiaCadastros() {
  CPPBufferDados hub;
  hub.Inicializa(EmpresaBench::kEmpresa, EmpresaBench::kUsuario, EmpresaBench::Sessao().lNumeroSessao);
  Cadastros cadastros;
  for (int i = 0; i < 2; ++i) {
    auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
    std::snprintf(processo.szCodigo, sizeof processo.szCodigo, "P%d", i + 1);
    std::strcpy(processo.szDescricao, "Processo");
    processo.cAtivo = 'A';
    if (const HRESULT hr = hub.GetIProcesso()->Grava(0, processo, &cadastros.processos[i])) Falha("process", hr);
  }
  auto motivo = Zerado<_REG_PP_MOTIVO_REFUGOPS>();
  std::strcpy(motivo.szCodigo, "M1");
  std::strcpy(motivo.szDescricao, "Mancha");
  motivo.cAtivo = 1;
  if (const HRESULT hr = hub.GetIMotivoRefugo()->Grava(0, motivo, &cadastros.motivo)) Falha("scrap reason", hr);
  hub.Finaliza();
  return cadastros;
}

void GravaMes(const CString& diretorio, uint32_t quantidade, const Cadastros& cadastros) {
  MesOrdens mes;
  ArquivoMes listas(CPPNomesArquivos::PrefixoOPRA(), sizeof(PPDiscoListaApontamento));
  for (uint32_t i = 0; i < quantidade; ++i) {
    const uint32_t registroOP = mes.op.Proximo();
    auto item = Zerado<PPDiscoItem>();
    item.vQuantidadeProgramada = Unidades(10);
    item.lPonteiroProduto = kProdutoBench;
    item.cTipoItem = 1;
    item.cTipoProdutoServico = 'P';
    const uint32_t primeiroItem = mes.item.Acrescenta(item);

    const uint32_t primeiroProcesso = mes.processo.Proximo();
    for (int32_t ponteiroProcesso : cadastros.processos) {
      auto processo = Zerado<PPDiscoProcesso>();
      processo.lPonteiroProcesso = ponteiroProcesso;
      processo.cRecebeApontamento = 1;
      processo.cSituacao = 50;
      processo.ulPrimeiroApontamento = listas.Proximo();
      processo.usQuantidadeApontamentos = 2;
      for (int32_t motivo : {cadastros.motivo, 0}) {
        auto apontamento = Zerado<PPDiscoApontamento>();
        apontamento.vQuantidadeApontada = Unidades(5);
        apontamento.vQuantidadeRefugo.int64 = 5000;
        apontamento.ulRegistroOP = registroOP;
        apontamento.lPonteiroProcesso = ponteiroProcesso;
        apontamento.lPonteiroMotivoRefugo = motivo;
        apontamento.usDataApontamentoInicio = apontamento.usDataApontamentoFim = DiaBench();
        apontamento.usDataGravacao = DiaBench();
        apontamento.cTipoProducao = 1;
        apontamento.cPossuiRefugo = 1;
        const uint32_t registro = mes.apontamento.Acrescenta(apontamento);
        listas.Acrescenta(PPDiscoListaApontamento{registro});
      }
      mes.processo.Acrescenta(processo);
    }

    auto op = Zerado<PPDiscoOP>();
    op.lNumeroOP = i + 1;
    op.lPonteiroProduto = kProdutoBench;
    op.ulPrimeiroProcesso = primeiroProcesso;
    op.ulPrimeiroItem = primeiroItem;
    op.lPonteiroColecao = static_cast<int32_t>(i / kOrdensPorProjeto + 1);
    op.usQtdProcessos = 2;
    op.usQtdItens = 1;
    op.usPonteiroFilial = kFilialBench;
    op.usDataEmissao = op.usDataPrevisaoInicio = op.usDataConclusao = op.usDataPrevisaoConclusao = DiaBench();
    op.cSituacao = 50;
    op.cTipoProdutoServico = 'P';
    mes.op.Acrescenta(op);
  }
  mes.Grava(diretorio, kMesAnoBench);
  listas.Grava(diretorio, kMesAnoBench);
}

// Milliseconds per order of RFG over `quantidade` orders.
double Perdas(uint32_t quantidade) {
  char* argv[] = {const_cast<char*>("bench_relatorios_perdas")};
  EmpresaBench empresa(1, argv);
  FixaRelogio(15, 1, 2020);
  empresa.IniciaSessoes();
  SemeiaFamiliaBench();
  const Cadastros cadastros = SemeiaCadastros();
  const std::string raiz = DiretorioDoBench(1, nullptr);
  const std::string saida = SystemPathOf(raiz) + "\\relatorio";
  GravaLayoutBench(raiz, "RFG", {101, 102, 103, 107, 201, 202, 203, 204, 301, 302, 303});
  GravaMes(empresa.Diretorio(), quantidade, cadastros);

  const auto filtro = Zerado<_REG_PP_DET_RELATORIO_PERDASPS>();
  const Relogio::time_point inicio = Relogio::now();
  RodaBench<CPPRelatorioPerdas, CPPDadosDetRelatorioPerdas>("RFG", filtro, saida + "-rfg");
  const double ms = Segundos(inicio) * 1000 / quantidade;
  std::printf("RFG over %u orders (%u rows): %.3f ms per order\n", quantidade, quantidade / kOrdensPorProjeto, ms);
  std::filesystem::remove_all(raiz);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return ComparaTamanhosBench(argc, argv, 1, 1000, 10000, kMaximo, {{"RFG", "orders", "order"}},
                              [](uint32_t n) { return std::vector<double>{Perdas(n)}; });
}
