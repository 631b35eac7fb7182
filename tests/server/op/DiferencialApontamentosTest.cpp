// The order's reports read through its processes' report lists (PPRA) against a scan of the whole
// month's PPAP kept here: the reporting balance, the searches of one order and the live reports of
// each process must find what the scan finds. One month of many orders, built through the handler's
// own calls with the orders' reports interleaved in PPAP, holds what makes the two differ if
// anything does: removed reports, a report that made a reprocess order and the credit of that order,
// outsourced reports with returns (scrap among them), imported reports taken by a later report,
// orders with two process records of one process, and a reprocess order confirmed (saved again)
// after it reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "platform/com/taskmem.h"
#include "server/op/PPCodigosOP.h"
#include "server/op/PPRegistrosOP.h"
#include "tests/server/EmpresaAtualizacao.h"
#include "tests/server/op/RetornosOP.h"

namespace {

using namespace TesteOP;

// cTipoApontamento of a report that an import recorded; with no consumption of its own it stays
// pending until a later report takes it.
constexpr uint8_t kApontamentoImportacao = 5;
constexpr int kOrdensPorTipo = 3;

// The records of a month's file, record 1 first (the header skipped).
template <class T>
std::vector<T> Registros(const std::string& arquivo) {
  std::vector<T> registros;
  for (size_t d = sizeof(T); d + sizeof(T) <= arquivo.size(); d += sizeof(T)) {
    T registro;
    std::memcpy(&registro, arquivo.data() + d, sizeof registro);
    registros.push_back(registro);
  }
  return registros;
}

// The month as the scan sees it: every record of the files the lists and the balance touch.
struct Mes {
  std::vector<PPDiscoOP> ordens;
  std::vector<PPDiscoProcesso> processos;
  std::vector<PPDiscoListaApontamento> listas;
  std::vector<PPDiscoApontamento> apontamentos;
  std::vector<PPDiscoRetorno> retornos;

  std::vector<PPDiscoProcesso> ProcessosDa(uint32_t ordem) const {
    const PPDiscoOP op = ordens.at(ordem - 1);
    const uint32_t primeiro = op.ulPrimeiroProcesso;
    return {processos.begin() + (primeiro - 1), processos.begin() + (primeiro - 1 + op.usQtdProcessos)};
  }
  // The distinct receiving process pointers of the order, in process order.
  std::vector<int32_t> PonteirosRecebem(uint32_t ordem) const {
    std::vector<int32_t> ponteiros;
    for (const PPDiscoProcesso& processo : ProcessosDa(ordem)) {
      const int32_t ponteiro = processo.lPonteiroProcesso;
      if (processo.cRecebeApontamento && std::find(ponteiros.begin(), ponteiros.end(), ponteiro) == ponteiros.end())
        ponteiros.push_back(ponteiro);
    }
    return ponteiros;
  }
  bool Vivo(uint32_t registro, uint32_t ordem) const {
    const PPDiscoApontamento& ap = apontamentos.at(registro - 1);
    return !ap.cExcluido && ap.ulRegistroOP == ordem;
  }
};

struct Saldos {
  int64_t apontadoAnterior = 0, apontadoAtual = 0, apontadoPosterior = 0;
  int64_t refugoAnterior = 0, refugoAtual = 0, refugoPosterior = 0;
};

// The balance's sums over the whole month: every live report of the order, by the pointer it
// reports, as the month scan counted them.
Saldos SaldosVarredura(const Mes& mes, uint32_t ordem, int32_t atual, const _REG_PP_SALDO_PROCESSOPS& resposta) {
  Saldos s;
  const bool bAnterior = !resposta.cPrimeiroProcesso;
  const auto anterior = static_cast<int32_t>(resposta.ulPonteiroProcessoAnterior);
  const auto posterior = static_cast<int32_t>(resposta.ulPonteiroProcessoPosterior);
  for (uint32_t r = 1; r <= mes.apontamentos.size(); ++r) {
    if (!mes.Vivo(r, ordem)) continue;
    const PPDiscoApontamento& ap = mes.apontamentos[r - 1];
    const int32_t ponteiro = ap.lPonteiroProcesso;
    const int64_t refugo = ap.vQuantidadeRefugo.int64;
    const int64_t liquido = ap.vQuantidadeApontada.int64 - refugo;
    if (ponteiro == atual) {
      s.apontadoAtual += liquido;
      s.refugoAtual += refugo;
    } else if (bAnterior && ponteiro == anterior) {
      if (ap.cTipoProducao == kProducaoInterna && !ap.cGerouReprocesso) {
        s.apontadoAnterior += liquido;
        s.refugoAnterior += refugo;
      } else if (ap.cTipoProducao == kProducaoInterna) {
        s.apontadoAnterior += ap.vQuantidadeReprocessada.int64;
      } else {
        for (uint32_t i = 0; i < ap.usQtdRetornoIndustExt; ++i) {
          const PPDiscoRetorno& retorno = mes.retornos.at(ap.ulPrimeiroRetorno - 1 + i);
          s.apontadoAnterior += retorno.vQuantidadeRetornada.int64 - retorno.vQuantidadeRefugo.int64;
        }
      }
    } else if (posterior && ponteiro == posterior) {
      s.apontadoPosterior += liquido;
      s.refugoPosterior += refugo;
    }
  }
  return s;
}

void LiberaLista(_REG_VARMO_LISTA_OP_APONTAMENTOS& lista) {
  for (int32_t i = 0; i < lista.lQuantidade; ++i) LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
  CoTaskMemFree(lista.pregApontamentos);
  lista = {};
}

class DiferencialApontamentos : public EmpresaOPRetornos {
 protected:
  enum Tipo { kTres, kRepetido, kReprocesso, kExterno, kImportado, kTipos };

  void SetUp() override {
    EmpresaOPRetornos::SetUp();
    if (HasFatalFailure()) return;
    SaldoInicialInsumo(10);
    MontaMes();
    if (HasFatalFailure()) return;
    LeMes();
  }

  // Round by round, one report of every order in turn, so that PPAP alternates between orders.
  void MontaMes();
  void LeMes() {
    mes_.ordens = Registros<PPDiscoOP>(Arquivo("PPOP"));
    mes_.processos = Registros<PPDiscoProcesso>(Arquivo("PPPR"));
    mes_.listas = Registros<PPDiscoListaApontamento>(Arquivo("PPRA"));
    mes_.apontamentos = Registros<PPDiscoApontamento>(Arquivo("PPAP"));
    mes_.retornos = Registros<PPDiscoRetorno>(Arquivo("PPRI"));
  }

  uint32_t Ordem(const std::vector<int32_t>& processos) {
    std::vector<ProcessoOP> dados;
    for (int32_t processo : processos) dados.push_back({processo, true});
    OPTeste op = NovaOP(dados, {{kProdutoFabricado, Quantidade(100)}});
    return GravaNova(op);
  }
  // An in-house report started on day `dia` of May (the searches cut by that date).
  _REG_VARMO_OP_APONTAMENTO Relato(uint32_t chaveOP, int32_t processo, int64_t quantidade, int dia,
                                   int64_t refugo = 0) const {
    _REG_VARMO_OP_APONTAMENTO reg = EmpresaOPRetornos::Relato(chaveOP, processo, quantidade);
    reg.vQuantidadeRefugo.int64 = refugo * kUm;
    reg.usDataApontamentoInicio = Maio(dia);
    return reg;
  }
  void Retorna(uint32_t chaveOP, uint32_t chaveApontamento, int64_t retornada, int64_t refugo, uint32_t entrada) {
    _REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS reg{};
    reg.ulChaveOP = chaveOP;
    reg.ulPonteiroApontamento = QVGetNumeroDaChave(chaveApontamento);
    reg.regRetorno.vQuantidadeRetornada.int64 = retornada * kUm;
    reg.regRetorno.vQuantidadeRefugo.int64 = refugo * kUm;
    reg.regRetorno.lPonteiroRegistroEntrada = entrada;
    uint32_t ulPntr = 0;
    ASSERT_EQ(op_.GravaApontamentoRetornoIndustrializacao(reg, &ulPntr, 1), S_OK);
  }

  // The orders in PPOP order (the reprocess orders the month made included).
  std::vector<uint32_t> Ordens() const {
    std::vector<uint32_t> ordens;
    for (uint32_t n = 1; n <= mes_.ordens.size(); ++n) ordens.push_back(n);
    return ordens;
  }

  // Answers of one search, keyed by report.
  std::vector<uint32_t> Ponteiros(const _REG_VARMO_FILTRO_APONTAMENTOPS& filtro) {
    _REG_VARMO_PONTEIROS_ULONGPS ponteiros{};
    EXPECT_EQ(op_.BuscaPonteirosApontamento(filtro, &ponteiros, nullptr), S_OK);
    std::vector<uint32_t> chaves(ponteiros.plPonteiro, ponteiros.plPonteiro + ponteiros.lQtd);
    CoTaskMemFree(ponteiros.plPonteiro);
    return chaves;
  }
  struct Lido {
    uint32_t chave, chaveOP;
    int32_t processo;
    int64_t apontada, refugo;
    uint8_t cImportacaoComBaixasPendentes;
    bool operator==(const Lido&) const = default;
    friend void PrintTo(const Lido& l, std::ostream* os) {
      *os << "{report " << l.chave << " order " << l.chaveOP << " process " << l.processo << " quantity " << l.apontada
          << " scrap " << l.refugo << " pending " << int{l.cImportacaoComBaixasPendentes} << "}";
    }
  };
  std::vector<Lido> Apontamentos(const _REG_VARMO_FILTRO_APONTAMENTOPS& filtro) {
    EXPECT_EQ(op_.SetFiltroApontamento(filtro), S_OK);
    _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
    EXPECT_EQ(op_.BuscaApontamentos(&lista, nullptr, 0), S_OK);
    std::vector<Lido> lidos;
    for (int32_t i = 0; i < lista.lQuantidade; ++i) {
      const _REG_VARMO_OP_APONTAMENTO& a = lista.pregApontamentos[i];
      lidos.push_back({a.lPonteiroApontamento, a.lPonteiroOP, a.lPonteiroProcesso, a.vQuantidadeApontada.int64,
                       a.vQuantidadeRefugo.int64, a.cImportacaoComBaixasPendentes});
    }
    LiberaLista(lista);
    EXPECT_EQ(op_.LimpaFiltroApontamento(), S_OK);
    return lidos;
  }

  // The filters the searches run with: the order alone, and cut by start date, by process, and to
  // outsourced reports.
  std::vector<_REG_VARMO_FILTRO_APONTAMENTOPS> Filtros() const {
    std::vector<_REG_VARMO_FILTRO_APONTAMENTOPS> filtros(4);
    filtros[1].usDataApontamentoInicio = Maio(5);
    filtros[2].lPonteiroProcesso = processos_[1];
    filtros[3].cProcessoExterno = 1;
    return filtros;
  }

  Mes mes_;
  std::vector<uint32_t> reprocessos_;  // the orders reprocessing reports made
  std::vector<std::pair<uint32_t, uint32_t>> origens_;  // their origin order and report (keys)
  int removidos_ = 0, importados_ = 0, comRetornos_ = 0;
};

void DiferencialApontamentos::MontaMes() {
  const int32_t p0 = processos_[0], p1 = processos_[1], p2 = processos_[2];
  std::vector<uint32_t> ordens;
  std::vector<Tipo> tipos;
  for (int i = 0; i < kOrdensPorTipo * kTipos; ++i) {
    const Tipo tipo = static_cast<Tipo>(i % kTipos);
    switch (tipo) {
      case kTres: case kImportado: ordens.push_back(Ordem({p0, p1, p2})); break;
      case kRepetido: ordens.push_back(Ordem({p0, p1, p1})); break;
      case kReprocesso: case kExterno: ordens.push_back(Ordem({p0, p1})); break;
      case kTipos: break;
    }
    tipos.push_back(tipo);
    ASSERT_NE(ordens.back(), 0u);
  }
  const size_t n = ordens.size();
  std::vector<uint32_t> primeiro(n), segundo(n), terceiro(n);  // reports of rounds 1 to 3 (key)
  const auto dia = [](size_t i, int rodada) { return 1 + static_cast<int>((i + 2 * rodada) % 9); };

  // 1. The first process of every order: 10 with 1 scrapped, outsourced 6 for the outsourced kind.
  for (size_t i = 0; i < n; ++i) {
    primeiro[i] = tipos[i] == kExterno ? Externo(ordens[i], 6) : GravaRelato(Relato(ordens[i], p0, 10, dia(i, 1), 1));
    ASSERT_NE(primeiro[i], 0u) << i;
  }
  // 2. The second process, a reprocessing report, a return with scrap, an imported report.
  for (size_t i = 0; i < n; ++i) {
    _REG_VARMO_OP_APONTAMENTO reg = Relato(ordens[i], p0, 4, dia(i, 2));
    switch (tipos[i]) {
      case kTres: reg = Relato(ordens[i], p1, 5, dia(i, 2), 1); break;
      case kRepetido: reg = Relato(ordens[i], p1, 4, dia(i, 2)); break;
      case kReprocesso: reg.cGerouReprocesso = 1; break;
      case kExterno:
        Retorna(ordens[i], primeiro[i], 4, 1, 81 + static_cast<uint32_t>(i));
        ++comRetornos_;
        continue;
      case kImportado:
        reg.vQuantidadeApontada.int64 = 3 * kUm;
        reg.cTipoApontamento = kApontamentoImportacao;
        ++importados_;
        break;
      case kTipos: break;
    }
    segundo[i] = GravaRelato(reg);
    ASSERT_NE(segundo[i], 0u) << i;
    if (tipos[i] == kReprocesso) {
      const uint32_t nova = U32De(Relatorio(segundo[i]), 136);
      ASSERT_NE(nova, 0u) << i;
      reprocessos_.push_back(nova);
      origens_.push_back({ordens[i], segundo[i]});
    }
  }
  // 3. The reprocess orders give their quantity back, the second process of the outsourced and
  // imported kinds (the latter taking the imported report), and reports to be removed.
  size_t r = 0;
  for (size_t i = 0; i < n; ++i) {
    _REG_VARMO_OP_APONTAMENTO reg = Relato(ordens[i], p0, 3, dia(i, 3));
    uint32_t importado[1] = {segundo[i]};
    switch (tipos[i]) {
      case kTres: break;
      case kRepetido: reg.vQuantidadeApontada.int64 = 2 * kUm; break;
      case kReprocesso:
        // Part of the 4: the reprocess order stays open, so that it can be confirmed below.
        reg = Relato(reprocessos_[r++], p0, 2, dia(i, 3));
        reg.cTipoItem = kItemReprocesso;
        reg.ulChaveApontamentoOPOrigem = segundo[i];
        break;
      case kExterno: reg = Relato(ordens[i], p1, 2, dia(i, 3)); break;
      case kImportado:
        reg = Relato(ordens[i], p1, 2, dia(i, 3));
        reg.usQtdChaveApontamentoImportado = 1;
        reg.plistaChaveApontamentoImportado = importado;
        break;
      case kTipos: break;
    }
    terceiro[i] = GravaRelato(reg);
    ASSERT_NE(terceiro[i], 0u) << i;
  }
  // 4. The last processes, a second return, and the removals.
  for (size_t i = 0; i < n; ++i) {
    switch (tipos[i]) {
      case kTres: ASSERT_NE(GravaRelato(Relato(ordens[i], p2, 2, dia(i, 4))), 0u); break;
      case kRepetido:
        ASSERT_EQ(op_.RemoveApontamento(terceiro[i], 1), S_OK) << i;
        ++removidos_;
        break;
      case kReprocesso: ASSERT_NE(GravaRelato(Relato(ordens[i], p1, 8, dia(i, 4))), 0u); break;
      case kExterno: Retorna(ordens[i], primeiro[i], 2, 0, 181 + static_cast<uint32_t>(i)); break;
      case kImportado: ASSERT_NE(GravaRelato(Relato(ordens[i], p0, 2, dia(i, 4))), 0u); break;
      case kTipos: break;
    }
    if (HasFatalFailure()) return;
  }
  // 5. More removals after other orders' reports came in: a first-process report and a report that
  // took an imported one (which is pending again).
  for (size_t i = 0; i < n; ++i) {
    if (tipos[i] != kTres && tipos[i] != kImportado) continue;
    ASSERT_EQ(op_.RemoveApontamento(terceiro[i], 1), S_OK) << i;
    ++removidos_;
  }
  // 6. The first reprocess order confirmed by saving it again, after it reported: a reprocess order
  // not yet confirmed has its processes written anew.
  // Its item is the stored one (same origin, same type), as a rewrite must keep an item that produced.
  OPTeste confirmada = NovaOP({{p0, true}}, {{kProdutoFabricado, Quantidade(4), kItemReprocesso}});
  confirmada.itens[0].ulChaveOPReprocessada = origens_[0].first;
  confirmada.itens[0].ulChaveApontamentoOPOrigem = origens_[0].second;
  uint32_t chave = 0;
  ASSERT_EQ(op_.GravaOP(reprocessos_[0], confirmada.Registro(), &chave, 1), S_OK);
  ASSERT_EQ(chave, reprocessos_[0]);
  ASSERT_EQ(U8De(Registro("PPOP", sizeof(PPDiscoOP), QVGetNumeroDaChave(chave)), 175), 1) << "confirmed";
}

// The fixture holds what it claims: reports of different orders alternate in PPAP, and removed,
// reprocessing, outsourced-with-returns and imported reports are all there.
TEST_F(DiferencialApontamentos, TheMonthInterleavesOrdersAndHoldsEveryKindOfReport) {
  ASSERT_EQ(reprocessos_.size(), static_cast<size_t>(kOrdensPorTipo));
  int trocas = 0, excluidos = 0, reprocessando = 0, externosComRetorno = 0, importados = 0;
  for (size_t r = 0; r < mes_.apontamentos.size(); ++r) {
    const PPDiscoApontamento& ap = mes_.apontamentos[r];
    if (r > 0 && mes_.apontamentos[r - 1].ulRegistroOP != ap.ulRegistroOP) ++trocas;
    excluidos += ap.cExcluido != 0;
    reprocessando += ap.cGerouReprocesso && ap.vQuantidadeReprocessada.int64 > 0;
    externosComRetorno += ap.cTipoProducao == kProducaoExterna && ap.usQtdRetornoIndustExt == 2;
    importados += ap.cTipoApontamento == kApontamentoImportacao;
  }
  EXPECT_GT(trocas, static_cast<int>(mes_.apontamentos.size()) / 2);
  EXPECT_EQ(excluidos, removidos_);
  EXPECT_EQ(reprocessando, kOrdensPorTipo);
  EXPECT_EQ(externosComRetorno, comRetornos_);
  EXPECT_EQ(importados, importados_);
}

// 1. For every order and every receiving process, the balance equals the month scan's sums, the
// rest of the answer as the handler gave it.
TEST_F(DiferencialApontamentos, BalanceOfEveryProcessEqualsTheMonthScan) {
  int comAnterior = 0, comPosterior = 0;
  for (uint32_t ordem : Ordens()) {
    const uint8_t cTipoItem =
        std::find(reprocessos_.begin(), reprocessos_.end(), Chave(ordem)) != reprocessos_.end() ? kItemReprocesso : 1;
    for (int32_t ponteiro : mes_.PonteirosRecebem(ordem)) {
      SCOPED_TRACE(testing::Message() << "order " << ordem << " process " << ponteiro);
      _REG_PP_KEY_ITEM_APONTAMENTOPS chave{};
      chave.ulChaveOP = Chave(ordem);
      chave.ulPonteiroProcesso = static_cast<uint32_t>(ponteiro);
      chave.cTipoItem = cTipoItem;
      _REG_PP_SALDO_PROCESSOPS saldo{};
      ASSERT_EQ(op_.BuscaSaldoParaApontamento(chave, &saldo), S_OK);
      ASSERT_EQ(saldo.ulPonteiroProcessoAtual, static_cast<uint32_t>(ponteiro));
      comAnterior += !saldo.cPrimeiroProcesso;
      comPosterior += saldo.ulPonteiroProcessoPosterior != 0;
      const Saldos esperado = SaldosVarredura(mes_, ordem, ponteiro, saldo);
      EXPECT_EQ(saldo.vApontamentoProcessoAnterior.int64, esperado.apontadoAnterior);
      EXPECT_EQ(saldo.vApontamentoProcessoAtual.int64, esperado.apontadoAtual);
      EXPECT_EQ(saldo.vApontamentoProcessoPosterior.int64, esperado.apontadoPosterior);
      EXPECT_EQ(saldo.vRefugoProcessoAnterior.int64, esperado.refugoAnterior);
      EXPECT_EQ(saldo.vRefugoProcessoAtual.int64, esperado.refugoAtual);
      EXPECT_EQ(saldo.vRefugoProcessoPosterior.int64, esperado.refugoPosterior);
    }
  }
  EXPECT_GT(comAnterior, 0);
  EXPECT_GT(comPosterior, 0);
}

// 2. One order's search, with the order alone or cut further, gives in the same order what the
// month's search with the same filter gives for that order; unfiltered, that is also every live
// report of the order in PPAP order.
TEST_F(DiferencialApontamentos, SearchOfOneOrderEqualsTheMonthsSearchKeptToTheOrder) {
  for (const _REG_VARMO_FILTRO_APONTAMENTOPS& base : Filtros()) {
    const std::vector<uint32_t> mesPonteiros = Ponteiros(base);
    const std::vector<Lido> mesLidos = Apontamentos(base);
    ASSERT_FALSE(mesPonteiros.empty());
    for (uint32_t ordem : Ordens()) {
      SCOPED_TRACE(testing::Message() << "order " << ordem << " date " << base.usDataApontamentoInicio << " process "
                                      << base.lPonteiroProcesso << " outsourced " << int{base.cProcessoExterno});
      std::vector<uint32_t> esperado;
      for (uint32_t chave : mesPonteiros) {
        if (mes_.apontamentos.at(QVGetNumeroDaChave(chave) - 1).ulRegistroOP == ordem) esperado.push_back(chave);
      }
      if (!base.usDataApontamentoInicio && !base.lPonteiroProcesso && !base.cProcessoExterno) {
        std::vector<uint32_t> vivos;
        for (uint32_t r = 1; r <= mes_.apontamentos.size(); ++r) {
          if (mes_.Vivo(r, ordem)) vivos.push_back(Chave(r));
        }
        EXPECT_EQ(esperado, vivos) << "the month's search against the scan";
      }
      _REG_VARMO_FILTRO_APONTAMENTOPS filtro = base;
      filtro.lChaveOP = Chave(ordem);
      EXPECT_EQ(Ponteiros(filtro), esperado);

      std::vector<Lido> lidosEsperados;
      for (const Lido& lido : mesLidos) {
        if (lido.chaveOP == Chave(ordem)) lidosEsperados.push_back(lido);
      }
      EXPECT_EQ(Apontamentos(filtro), lidosEsperados);
    }
  }
}

// 3. The live reports that the lists of an order's process records of one pointer name are the live
// reports of that order and pointer in the month, each named once by the records of the pointer.
TEST_F(DiferencialApontamentos, ProcessListsNameEveryLiveReportOfTheirOrderAndProcess) {
  for (uint32_t ordem : Ordens()) {
    const std::vector<PPDiscoProcesso> processos = mes_.ProcessosDa(ordem);
    for (int32_t ponteiro : mes_.PonteirosRecebem(ordem)) {
      SCOPED_TRACE(testing::Message() << "order " << ordem << " process " << ponteiro);
      std::multiset<uint32_t> listados;
      for (const PPDiscoProcesso& processo : processos) {
        if (processo.lPonteiroProcesso != ponteiro) continue;
        const uint32_t primeiroApontamento = processo.ulPrimeiroApontamento;
        for (uint32_t i = 0; i < processo.usQuantidadeApontamentos; ++i) {
          const uint32_t registro = mes_.listas.at(primeiroApontamento - 1 + i).ulRegistroApontamento;
          const PPDiscoApontamento& ap = mes_.apontamentos.at(registro - 1);
          if (mes_.Vivo(registro, ordem) && ap.lPonteiroProcesso == ponteiro) listados.insert(registro);
        }
      }
      std::multiset<uint32_t> varridos;
      for (uint32_t r = 1; r <= mes_.apontamentos.size(); ++r) {
        if (mes_.Vivo(r, ordem) && mes_.apontamentos[r - 1].lPonteiroProcesso == ponteiro) varridos.insert(r);
      }
      EXPECT_EQ(listados, varridos);
    }
  }
}

}  // namespace
