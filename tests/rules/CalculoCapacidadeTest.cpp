// The capacity-based forecast over orders issued and reported through the order class, with the
// clock pinned to D (10/05/2024) and the default calendar (every day of May and June a whole day):
// the figures of a process of 8 hours a day at 10 units an hour, the calendar's percentages, the
// resources that count and their maintenance stops, the reports already made (also by another
// process), the processes that the order class concludes, interrupts and cancels, the order keys of
// two months, the planning horizon, and each read failing in turn.
#include "rules/PPQuantidade.h"
#include "rules/calculo/CPPCalculoCapacidade.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "server/idl/VarmoIdentificadores.h"
#include "server/op/CPPServidorOP.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/support/ClasseGravadora.h"
#include "tests/support/EsperaFilhos.h"

namespace {

constexpr int64_t kUm = 10000;
constexpr uint16_t kFilialOutra = 2;
constexpr uint32_t kCalendarioPadrao = 1;
constexpr HRESULT kFalha = static_cast<HRESULT>(0x80040777);
constexpr uint8_t kManutencaoComParada = 2;

CY Valor(int64_t unidades) {
  CY valor{};
  valor.int64 = unidades * kUm;
  return valor;
}

// One process of an order as the tests issue it.
struct EtapaOP {
  int32_t processo;
  int64_t porHora;  // units per hour
  uint8_t cSituacao = 1;
  uint8_t cRecebeApontamento = 1;
  int64_t porHoraBruto = 0;  // when not 0, the units per hour as a raw four-decimal count
};

// One report: quantity, scrap, and its start and end (day, minute).
struct Relato {
  int32_t processo;
  int64_t quantidade;
  int64_t refugo;
  uint16_t usDataInicio, usHoraInicio, usDataFim, usHoraFim;
};

// What a forecast gave: its result and the order's four forecast fields.
struct Previsao {
  HRESULT hr;
  uint16_t usInicio, usHoraInicio, usFim, usHoraFim;
  bool operator==(const Previsao&) const = default;
};
void PrintTo(const Previsao& p, std::ostream* os) {
  *os << "{hr " << std::hex << p.hr << std::dec << ", " << p.usInicio << " " << p.usHoraInicio << " to " << p.usFim
      << " " << p.usHoraFim << "}";
}

// For one scope, one method of a live object of the module answers `resposta` without touching its
// arguments, while every other method goes on working on the object's data: the object's table is
// copied with that slot replaced and put back at the end. The slot function takes only the object,
// as the fakes' slots do; the caller removes the arguments it pushed.
template <class Interface>
class MetodoQueFalha {
 public:
  template <class... Argumentos>
  MetodoQueFalha(Interface* objeto, const IID& iid, HRESULT (Interface::*metodo)(Argumentos...), HRESULT resposta)
      : objeto_(reinterpret_cast<const void***>(objeto)), original_(*objeto_) {
    s_resposta = resposta;
    size_t metodos = 0;
    for (const ClasseVarmo& classe : kClassesVarmo)
      if (IsEqualIID(classe.iid, iid)) metodos = classe.quantidadeMetodos;
    // Offset to the object and type information, IUnknown's three, then the interface's own.
    tabela_.assign(original_ - 2, original_ + 3 + metodos);
    tabela_.at(2 + ClasseGravadora::SlotDoMetodo(metodo)) = reinterpret_cast<const void*>(&Responde);
    *objeto_ = tabela_.data() + 2;
  }
  ~MetodoQueFalha() { *objeto_ = original_; }
  MetodoQueFalha(const MetodoQueFalha&) = delete;
  MetodoQueFalha& operator=(const MetodoQueFalha&) = delete;

 private:
  static HRESULT Responde(void*) { return s_resposta; }
  static inline HRESULT s_resposta = S_OK;
  const void*** objeto_;
  const void** original_;
  std::vector<const void*> tabela_;
};

class CalculoCapacidade : public EmpresaRegras {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EmpresaRegras::SetUp());
    // The planning horizon: the branch's open period, which the settings take at each start.
    DefineHorizonte(Dia(31, 12, 2024));
    D = DiaFixado();
    // The first start of the calendar class makes the default calendar.
    ASSERT_NE(hub_.GetICalendario(), nullptr);
    auto secao = Zerado<_REG_PP_SECAOPS>();
    secao.lPonteiroCalendario = kCalendarioPadrao;
    Texto(secao.szCodigo, "S1");
    Texto(secao.szDescricao, "Secao");
    ASSERT_EQ(hub_.GetISecao()->Grava(0, secao, &secao_), S_OK);
    semRecursos_ = GravaProcesso("PSR", 8, {});
  }

  void DefineHorizonte(uint16_t usFim) {
    ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, {Dia(1, 1, 2023), usFim, {}}), S_OK);
  }

  int32_t GravaProcesso(const char* codigo, int64_t horasDia, std::vector<_REG_PP_PROCESSO_RECURSOPS> recursos) {
    return GravaProcesso(codigo, Valor(horasDia), std::move(recursos));
  }
  int32_t GravaProcesso(const char* codigo, CY capacidadeDia, std::vector<_REG_PP_PROCESSO_RECURSOPS> recursos) {
    auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
    Texto(processo.szCodigo, codigo);
    Texto(processo.szDescricao, "Processo");
    processo.cAtivo = 'A';
    processo.lPonteiroSecao = static_cast<int32_t>(secao_);
    processo.vCapacidadeDia = capacidadeDia;
    processo.usQtdRecursos = static_cast<uint16_t>(recursos.size());
    processo.pregRecursos = recursos.empty() ? nullptr : recursos.data();
    int32_t ponteiro = 0;
    EXPECT_EQ(hub_.GetIProcesso()->Grava(0, processo, &ponteiro), S_OK);
    return ponteiro;
  }

  int32_t GravaRecurso(const char* codigo, int64_t horasDia, uint16_t usFilial) {
    auto recurso = Zerado<_REG_PP_RECURSOPS>();
    Texto(recurso.szCodigo, codigo);
    Texto(recurso.szDescricao, "Recurso");
    recurso.usPonteiroFilial = usFilial;
    recurso.cAtivo = 'A';
    recurso.vCapacidade = Valor(horasDia);
    recurso.lPonteiroSecao = static_cast<int32_t>(secao_);
    int32_t ponteiro = 0;
    EXPECT_EQ(hub_.GetIRecurso()->Grava(0, recurso, &ponteiro), S_OK);
    return ponteiro;
  }

  // Maintenance orders that stop the resource: (hours, day) each.
  void GravaParadas(int32_t recurso, std::vector<_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS> paradas) {
    for (const _REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS& parada : paradas) {
      auto ordem = Zerado<_REG_PP_MANUTENCAOPS>();
      ordem.lPonteiroRecurso = recurso;
      ordem.cTipoManutencao = kManutencaoComParada;
      ordem.vTempoPrevisto.int64 = parada.vTempoPrevisto.int64;
      ordem.usDataInicio = parada.usDataManutencao;
      Texto(ordem.szDescricao, "Parada");
      uint32_t chave = 0;
      ASSERT_EQ(hub_.GetIGestaoManutencao()->Grava(0, ordem, &chave), S_OK);
    }
  }

  // The calendar's days from `inicio` to `fim` at `percentual` hundredths of a percent.
  void DefineDias(uint16_t inicio, uint16_t fim, uint16_t percentual) {
    _REG_PP_ALTERACAO_MULTIPLA_CALENDARIO alteracao{};
    alteracao.ulPonteiroCalendario = kCalendarioPadrao;
    alteracao.usDataInicio = inicio;
    alteracao.usDataFim = fim;
    alteracao.usPercentual = percentual;
    alteracao.cDomingo = alteracao.cSegundaFeira = alteracao.cTercaFeira = alteracao.cQuartaFeira = 1;
    alteracao.cQuintaFeira = alteracao.cSextaFeira = alteracao.cSabado = 1;
    alteracao.cTipoData = percentual ? 1 : 2;
    ASSERT_EQ(hub_.GetICalendario()->GravaAlteracaoMultipla(alteracao), S_OK);
  }

  // An order of `quantidade` over the processes, issued on `usEmissao` at the branch.
  uint32_t GravaOrdem(std::vector<EtapaOP> etapas, int64_t quantidade, uint16_t usEmissao = 0,
                      uint16_t usFilial = kFilial) {
    if (!usEmissao) usEmissao = D;
    std::vector<_REG_VARMO_OP_PROCESSOPS> processos;
    for (const EtapaOP& etapa : etapas) {
      auto processo = Zerado<_REG_VARMO_OP_PROCESSOPS>();
      processo.lPonteiroProcesso = etapa.processo;
      processo.vCapacidadeProdutiva = etapa.porHoraBruto ? CY{.int64 = etapa.porHoraBruto} : Valor(etapa.porHora);
      processo.cRecebeApontamento = etapa.cRecebeApontamento;
      processo.cSituacao = etapa.cSituacao;
      processos.push_back(processo);
    }
    auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
    item.vQuantidadeProgramada = Valor(quantidade);
    item.regPosicaoProdutoServico = {kProdutoSemGrade, 0, 0, 0};
    item.usPonteiroFilial = usFilial;
    item.usDataEmissao = usEmissao;
    item.usDataEntrega = QVSomaDiasOuUltimoDia(usEmissao, 5);
    item.usIdxItemOP = 1;
    item.cTipoItem = 1;
    item.cTipoProdutoServico = 'P';
    auto op = Zerado<_REG_VARMO_OPPS>();
    op.lPonteiroTipoOP = tipoOP_[0];
    op.regPosicaoProdutoServico = {kProdutoSemGrade, 0, 0, 0};
    op.usPonteiroFilial = usFilial;
    op.usPonteiroUsuarioEmissao = kUsuarioTeste;
    op.usDataEmissao = op.usDataPrevisaoInicio = usEmissao;
    op.usDataPrevisaoConclusao = QVSomaDiasOuUltimoDia(usEmissao, 5);
    op.cSituacao = 1;
    op.cTipoProdutoServico = 'P';
    op.usQtdProcessos = static_cast<uint16_t>(processos.size());
    op.pregProcessos = processos.data();
    op.usQtdItens = 1;
    op.pregItens = &item;
    uint32_t chave = 0;
    EXPECT_EQ(hub_.GetIOP()->GravaOP(0, op, &chave), S_OK);
    return chave;
  }

  void GravaRelato(uint32_t chaveOP, const Relato& relato) { ASSERT_NE(GravaApontamento(Apontamento(chaveOP, relato)), 0u); }

  static _REG_VARMO_OP_APONTAMENTO Apontamento(uint32_t chaveOP, const Relato& relato) {
    auto reg = Zerado<_REG_VARMO_OP_APONTAMENTO>();
    reg.lPonteiroOP = chaveOP;
    reg.lPonteiroProcesso = relato.processo;
    reg.vQuantidadeApontada = Valor(relato.quantidade);
    reg.vQuantidadeRefugo = Valor(relato.refugo);
    reg.cTipoProducao = 1;
    reg.cTipoItem = 1;
    reg.usDataApontamentoInicio = relato.usDataInicio;
    reg.usHoraApontamentoInicio = relato.usHoraInicio;
    reg.usDataApontamentoFim = relato.usDataFim;
    reg.usHoraApontamentoFim = relato.usHoraFim;
    return reg;
  }

  // The report's key; 0 and a failure when the order class refuses it.
  uint32_t GravaApontamento(const _REG_VARMO_OP_APONTAMENTO& reg) {
    uint32_t chave = 0;
    EXPECT_EQ(hub_.GetIOP()->GravaApontamento(reg, &chave), S_OK);
    return chave;
  }

  CPPDadosOP Ordem(uint32_t chave) {
    CPPDadosOP op;
    EXPECT_EQ(hub_.LeOP(chave, &op, CPPServidorOP::kLeProcessos | CPPServidorOP::kLeItens), S_OK);
    return op;
  }

  // The order of `chave` with a forecast of 1, 2, 3, 4: a refused calculation must leave it so.
  CPPDadosOP OrdemMarcada(uint32_t chave) {
    CPPDadosOP op = Ordem(chave);
    op.SetDataPrevisaoInicio(1);
    op.SetHoraPrevisaoInicio(2);
    op.SetDataPrevisaoConclusao(3);
    op.SetHoraPrevisaoConclusao(4);
    return op;
  }

  static Previsao Resultado(HRESULT hr, const CPPDadosOP& op) {
    return {hr, op.GetDataPrevisaoInicio(), op.GetHoraPrevisaoInicio(), op.GetDataPrevisaoConclusao(),
            op.GetHoraPrevisaoConclusao()};
  }

  // The forecast of the order by a calculator of its own.
  Previsao Preve(uint32_t chave) {
    CPPDadosOP op = Ordem(chave);
    CPPCalculoCapacidade calculo;
    calculo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    const HRESULT hr = calculo.CalcularPrevisoesOP(op);
    return Resultado(hr, op);
  }

  // The hours left on the process's day after a forecast of the order.
  int64_t HorasLivres(const CPPCalculoCapacidade& calculo, int32_t processo, uint16_t usData) {
    const auto entrada = calculo.GetOcupacao().find({processo, usData});
    if (entrada == calculo.GetOcupacao().end()) return -1;
    EXPECT_EQ(entrada->second.GetData(), usData);
    return entrada->second.GetCapacProcessoDia().GetValorBruto();
  }

  Previsao Dias(uint16_t inicio, uint16_t fim) const { return {S_OK, inicio, 0, fim, 0}; }

  uint16_t D = 0;
  uint32_t secao_ = 0;
  int32_t semRecursos_ = 0;
};

// ---- Scheduling ------------------------------------------------------------------------------------

TEST_F(CalculoCapacidade, OrdersTakeTheFreeHoursOneAfterAnotherWholeDaysAtMinute0) {
  const uint32_t primeira = GravaOrdem({{semRecursos_, 10}}, 100);
  const uint32_t segunda = GravaOrdem({{semRecursos_, 10}}, 40);
  ASSERT_LT(QVComparaChave(primeira, segunda), 0);
  EXPECT_EQ(Preve(primeira), Dias(D, D + 2)) << "10 hours: 8 on D, 2 on D+1";
  EXPECT_EQ(Preve(segunda), Dias(D + 1, D + 2)) << "D is full; 4 of D+1's remaining 6";
}

TEST_F(CalculoCapacidade, EachProcessStartsTheDayAfterThePreviousOnesLastDay) {
  const int32_t outro = GravaProcesso("P2", 8, {});
  // 2 hours on D; the second process, which takes no reports, makes the 20 that leave the order: its
  // 2 hours from D+1, though D still had 6 free.
  const uint32_t chave = GravaOrdem({{semRecursos_, 10}, {outro, 10, 1, 0}}, 20);
  const uint32_t depois = GravaOrdem({{outro, 10}}, 50);
  EXPECT_EQ(Preve(chave), Dias(D, D + 2));
  EXPECT_EQ(Preve(depois), Dias(D, D + 1)) << "the second process's D was left whole";
}

// The day's hours are the capacity times the percentage, rounded half away from zero to four
// decimals, as the forecast reckons the same day: 8,0001 h at 50 % is 4,0001 h, where the currency
// product would round the tie to 4,0000.
TEST_F(CalculoCapacidade, TheCalendarsPercentageGivesTheDaysHours) {
  struct Caso {
    const char* codigo;
    const char* nome;
    int64_t capacidade;  // raw hours a day
    uint16_t percentualD;
    Previsao esperada;
    int64_t livreDMais1;  // raw hours
  } casos[] = {
      {"P100", "a whole day: 8 hours on D", 8 * kUm, 10000, Dias(D, D + 1), 8 * kUm},
      {"P50", "half a day: 4 hours on D, 4 on D+1", 8 * kUm, 5000, Dias(D, D + 2), 4 * kUm},
      {"P0", "no hours on D: the work starts on D+1", 8 * kUm, 0, Dias(D + 1, D + 2), 0},
      {"P50T", "a tie: 4,0001 hours on D, 3,9999 of 8,0001 on D+1", 80001, 5000, Dias(D, D + 2), 40002},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ASSERT_NO_FATAL_FAILURE(DefineDias(D, D, caso.percentualD));
    // A process of its own: the earlier cases' orders hold other processes' hours.
    const int32_t processo = GravaProcesso(caso.codigo, CYDeInt64(caso.capacidade), {});
    CPPDadosOP op = Ordem(GravaOrdem({{processo, 10}}, 80));
    CPPCalculoCapacidade calculo;
    calculo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    EXPECT_EQ(Resultado(calculo.CalcularPrevisoesOP(op), op), caso.esperada);
    EXPECT_EQ(HorasLivres(calculo, processo, D), 0);
    EXPECT_EQ(HorasLivres(calculo, processo, D + 1), caso.livreDMais1);
  }
}

TEST_F(CalculoCapacidade, ResourcesOfTheBranchThatAddTheirCapacityCountLessTheirStopsOfTheMonth) {
  const int32_t conta = GravaRecurso("R8", 8, kFilial);
  const int32_t naoSoma = GravaRecurso("RNS", 8, kFilial);
  const int32_t outraFilial = GravaRecurso("ROF", 8, kFilialOutra);
  const uint16_t ultimoMaio = Dia(31, 5, 2024);
  ASSERT_NO_FATAL_FAILURE(GravaParadas(conta, {{Valor(10), D}, {Valor(10), ultimoMaio}}));
  const int32_t processo = GravaProcesso("PR", 99, {{conta, 0, 1, {}, nullptr}, {naoSoma, 0, 0, {}, nullptr},
                                                    {outraFilial, 0, 1, {}, nullptr}});
  // 162 hours: D has 0 and D+1 6 (the stop's 2 hours left over), the 19 days to 30/05 8 each, 31/05
  // 0, and 01/06 keeps 8 (the stop of 31/05 does not reach into June): 4 of them taken.
  const uint32_t chave = GravaOrdem({{processo, 10}}, 1620);
  CPPDadosOP op = Ordem(chave);
  CPPCalculoCapacidade calculo;
  calculo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  EXPECT_EQ(Resultado(calculo.CalcularPrevisoesOP(op), op), Dias(D + 1, Dia(2, 6, 2024)));
  EXPECT_EQ(HorasLivres(calculo, processo, D), 0);
  EXPECT_EQ(HorasLivres(calculo, processo, ultimoMaio), 0);
  EXPECT_EQ(HorasLivres(calculo, processo, Dia(1, 6, 2024)), 4 * kUm);
  EXPECT_EQ(HorasLivres(calculo, processo, Dia(2, 6, 2024)), 8 * kUm) << "not reached";
}

// ---- Reports ---------------------------------------------------------------------------------------

TEST_F(CalculoCapacidade, ReportsBookTheirTimeFromDAndTheirQuantityIsMadeAlready) {
  struct Caso {
    const char* codigo;
    const char* nome;
    Relato relato;
    Previsao esperada;
  } casos[] = {
      // 20 of 100 made: 8 hours left, all on D.
      {"RA", "ended before D: books nothing", {0, 20, 0, static_cast<uint16_t>(D - 1), 480, static_cast<uint16_t>(D - 1), 720},
       Dias(D, D + 1)},
      // From D at 00:00 to 04:00 booked: 4 hours of D left, then 4 on D+1.
      {"RB", "running across D: books from D at 00:00", {0, 20, 0, static_cast<uint16_t>(D - 1), 1200, D, 240},
       Dias(D, D + 2)},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const int32_t processo = GravaProcesso(caso.codigo, 8, {});
    const uint32_t chave = GravaOrdem({{processo, 10}}, 100);
    Relato relato = caso.relato;
    relato.processo = processo;
    ASSERT_NO_FATAL_FAILURE(GravaRelato(chave, relato));
    EXPECT_EQ(Preve(chave), caso.esperada);
  }
}

TEST_F(CalculoCapacidade, TheFirstPassBooksTheReportsOfTheOrdersAfterTheOneAskedFor) {
  const uint32_t pedida = GravaOrdem({{semRecursos_, 10}}, 40);
  const uint32_t depois = GravaOrdem({{semRecursos_, 10}}, 100);
  ASSERT_NO_FATAL_FAILURE(GravaRelato(depois, {semRecursos_, 10, 0, D, 0, D, 480}));
  EXPECT_EQ(Preve(pedida), Dias(D + 1, D + 2)) << "the later order's report holds D whole";
}

TEST_F(CalculoCapacidade, AConcludedProcessPassesItsGoodQuantityAndNeedsNoMoreTime) {
  // An order of 100 over two processes of 10 units an hour; the first one's reports, when there are
  // any, ended before D (they book no time). A report that sends part of its quantity to
  // reprocessing passes on what the reprocessing order's report gave back of it, not its quantity
  // less scrap.
  struct Caso {
    const char* nome;
    int64_t apontada, refugo;
    int64_t reprocessar, devolvida;  // a second report sent to reprocessing, and what came back
    uint8_t cSituacao;               // as the class sets it from the reports
    Previsao esperada;
  } casos[] = {
      {"concluded by its report: 100 less 20 scrapped go on, 8 hours", 100, 20, 0, 0, 49, Dias(D, D + 1)},
      {"concluded with 40 sent to reprocessing and 20 of them back: 60 and 20 go on, 8 hours", 60, 0, 40, 20, 50,
       Dias(D, D + 1)},
      {"in production: 40 left on it, then the order's 100", 60, 0, 0, 0, 3, Dias(D, D + 3)},
      {"not started: 10 hours on each", 0, 0, 0, 0, 1, Dias(D, D + 4)},
  };
  const uint16_t ontem = static_cast<uint16_t>(D - 1);
  int n = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const int32_t primeiro = GravaProcesso(("A" + std::to_string(n)).c_str(), 8, {});
    const int32_t segundo = GravaProcesso(("B" + std::to_string(n++)).c_str(), 8, {});
    const uint32_t chave = GravaOrdem({{primeiro, 10}, {segundo, 10}}, 100);
    if (caso.apontada) {
      ASSERT_NO_FATAL_FAILURE(GravaRelato(chave, {primeiro, caso.apontada, caso.refugo, ontem, 480, ontem, 600}));
    }
    if (caso.reprocessar) {
      _REG_VARMO_OP_APONTAMENTO reprocessar = Apontamento(chave, {primeiro, caso.reprocessar, 0, ontem, 600, ontem, 660});
      reprocessar.cGerouReprocesso = 1;
      const uint32_t origem = GravaApontamento(reprocessar);
      ASSERT_NE(origem, 0u);
      CPPDadosOP comReprocesso = Ordem(chave);
      const CPPDadosOPProcessoApontamento& gerado = comReprocesso.GetRefProcesso(0).GetRefApontamento(1);
      ASSERT_TRUE(gerado.GetGerouReprocesso());
      ASSERT_NE(gerado.GetChaveOPReprocesso(), 0u);
      // The reprocessing order's own report of the process gives its good quantity back.
      _REG_VARMO_OP_APONTAMENTO devolve =
          Apontamento(gerado.GetChaveOPReprocesso(), {primeiro, caso.devolvida, 0, ontem, 660, ontem, 720});
      devolve.cTipoItem = 4;
      devolve.ulChaveApontamentoOPOrigem = origem;
      ASSERT_NE(GravaApontamento(devolve), 0u);
      ASSERT_EQ(Ordem(chave).GetRefProcesso(0).GetRefApontamento(1).GetQuantidadeReprocessada().int64,
                caso.devolvida * kUm);
    }
    ASSERT_EQ(Ordem(chave).GetRefProcesso(0).GetSituacao(), static_cast<char>(caso.cSituacao));
    EXPECT_EQ(Preve(chave), caso.esperada);
  }
}

TEST_F(CalculoCapacidade, AnInterruptedOrCancelledProcessNeedsNoTimeAndPassesNothingOn) {
  // An order of 100 ahead of the one asked for, over a reporting process and one without reports
  // (which would make what the first passes on), ended by the order class; the order asked for,
  // over both processes, then has each of them free from D.
  struct Caso {
    const char* nome;
    std::function<void(uint32_t chave, int32_t primeiro)> encerra;
    uint8_t cSituacaoPrimeiro;
  };
  const uint16_t ontem = static_cast<uint16_t>(D - 1);
  const Caso casos[] = {
      {"interrupted after 40 were reported",
       [&](uint32_t chave, int32_t primeiro) {
         ASSERT_NO_FATAL_FAILURE(GravaRelato(chave, {primeiro, 40, 0, ontem, 480, ontem, 600}));
         ASSERT_EQ(hub_.GetIOP()->InterromperOP(chave, nullptr), S_OK);
       },
       62},
      {"cancelled before it started",
       [&](uint32_t chave, int32_t) { ASSERT_EQ(hub_.GetIOP()->Cancela(1, &chave), S_OK); }, 99},
  };
  int n = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const int32_t primeiro = GravaProcesso(("I" + std::to_string(n)).c_str(), 8, {});
    const int32_t segundo = GravaProcesso(("J" + std::to_string(n++)).c_str(), 8, {});
    const uint32_t encerrada = GravaOrdem({{primeiro, 10}, {segundo, 10, 1, 0}}, 100);
    ASSERT_NO_FATAL_FAILURE(caso.encerra(encerrada, primeiro));
    CPPDadosOP lida = Ordem(encerrada);
    ASSERT_EQ(lida.GetRefProcesso(0).GetSituacao(), static_cast<char>(caso.cSituacaoPrimeiro));
    ASSERT_EQ(lida.GetRefProcesso(1).GetSituacao(), 99);
    ASSERT_EQ(lida.GetRefItem(0).GetQuantidadeCancelada().int64, 0) << "the order still enters with 100";
    // 8 hours on the first process on D, 8 on the second on D+1.
    EXPECT_EQ(Preve(GravaOrdem({{primeiro, 10}, {segundo, 10}}, 80)), Dias(D, D + 2));
  }
}

TEST_F(CalculoCapacidade, AnOrderWithoutProcessesOrNotListedIsLeftAsItWas) {
  const uint32_t chave = GravaOrdem({{semRecursos_, 10}}, 100);
  CPPDadosOP semProcessos = Ordem(chave);
  semProcessos.RemoveTodosProcesso();
  semProcessos.SetDataPrevisaoInicio(11);
  CPPCalculoCapacidade calculo;
  calculo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  EXPECT_EQ(calculo.CalcularPrevisoesOP(semProcessos), S_OK);
  EXPECT_EQ(semProcessos.GetDataPrevisaoInicio(), 11);
  EXPECT_TRUE(calculo.GetOcupacao().empty());

  CPPDadosOP deOutraFilial = Ordem(chave);
  deOutraFilial.SetPonteiroFilial(kFilialOutra);
  const Previsao antes = Resultado(S_OK, deOutraFilial);
  EXPECT_EQ(Resultado(calculo.CalcularPrevisoesOP(deOutraFilial), deOutraFilial), antes);
}

// The class library's callers get the clock's error past 31/12/2026, never its exception, and the
// order as it was.
TEST_F(CalculoCapacidade, AClockPastTheWindowAnswersItsErrorAndLeavesTheOrder) {
  const uint32_t chave = GravaOrdem({{semRecursos_, 10}}, 100);
  for (const SYSTEMTIME& hoje : {SYSTEMTIME{2027, 1, 0, 1, 0, 0, 0, 0}, SYSTEMTIME{2031, 6, 0, 15, 10, 0, 0, 0}}) {
    SCOPED_TRACE(hoje.wYear);
    CPPCalculoCapacidade calculo;
    calculo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    empresa_.PoeMomento(hoje);
    CPPDadosOP op = Ordem(chave);
    const Previsao antes = Resultado(HRESULT_FROM_WIN32(1901), op);
    EXPECT_EQ(Resultado(calculo.CalcularPrevisoesOP(op), op), antes);
    empresa_.PoeMomento({2024, 5, 0, 10, 10, 0, 0, 0});
  }
}

TEST_F(CalculoCapacidade, AReportSavedByAnotherProcessIsBookedByTheNextForecast) {
  const uint32_t pedida = GravaOrdem({{semRecursos_, 10}}, 40);
  const uint32_t depois = GravaOrdem({{semRecursos_, 10}}, 100);
  CPPCalculoCapacidade calculo;
  calculo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  CPPDadosOP op = Ordem(pedida);
  ASSERT_EQ(Resultado(calculo.CalcularPrevisoesOP(op), op), Dias(D, D + 1));

  // The later order's report, saved through the order handler of another process, holds D whole.
  const _REG_VARMO_OP_APONTAMENTO relato = Apontamento(depois, {semRecursos_, 10, 0, D, 0, D, 480});
  ASSERT_NO_FATAL_FAILURE(GravaApontamentoEmOutroProcesso(relato));

  op = Ordem(pedida);
  EXPECT_EQ(Resultado(calculo.CalcularPrevisoesOP(op), op), Dias(D + 1, D + 2)) << "the same calculator";
}

// ---- Keys of two months ----------------------------------------------------------------------------

TEST_F(CalculoCapacidade, AnOrderOfAnEarlierMonthWithAHigherNumberComesFirstAndTheOrderAskedGetsItsForecast) {
  const uint16_t dezembro = Dia(4, 12, 2023), janeiro = Dia(8, 1, 2024);
  // The earlier orders of each month take no hours: their process makes nothing per hour.
  for (int i = 0; i < 6; ++i) GravaOrdem({{semRecursos_, 0}}, 1, dezembro);
  for (int i = 0; i < 4; ++i) GravaOrdem({{semRecursos_, 0}}, 1, janeiro);
  const uint32_t sete = GravaOrdem({{semRecursos_, 10}}, 100, dezembro);
  const uint32_t cinco = GravaOrdem({{semRecursos_, 10}}, 40, janeiro);
  ASSERT_EQ(QVGetNumeroDaChave(sete), 7u);
  ASSERT_EQ(QVGetNumeroDaChave(cinco), 5u);
  ASSERT_GT(sete, cinco) << "as numbers December's 7 is the greater";
  EXPECT_EQ(Preve(cinco), Dias(D + 1, D + 2));
  EXPECT_EQ(Preve(sete), Dias(D, D + 2));
}

// ---- The planning horizon --------------------------------------------------------------------------

TEST_F(CalculoCapacidade, HoursPastTheHorizonAreNotPlacedAndTheFinishIsTheDayTheScheduleStopped) {
  const uint16_t ultimoMaio = Dia(31, 5, 2024);
  DefineHorizonte(ultimoMaio);
  // 400 hours, 176 of them up to 31/05: June is past the horizon.
  EXPECT_EQ(Preve(GravaOrdem({{semRecursos_, 10}}, 4000)), Dias(D, ultimoMaio + 1));
}

// The finish of a schedule that runs through 31/12/2026 is that day's last minute: the day after
// it, where a schedule otherwise finishes, is no date (it would be the day number 65381).
TEST_F(CalculoCapacidade, AHorizonPastTheLastDayOfTheWindowEndsThereWithoutWrapping) {
  DefineHorizonte(0xFFFF);
  // Far more hours than the days to 31/12/2026 hold.
  EXPECT_EQ(Preve(GravaOrdem({{semRecursos_, 1}}, 100000)), (Previsao{S_OK, D, 0, QVDataMaxima(), 1439}));
}

// Today on the window's last days, and a year before: 8 hours a day at 10 units an hour.
TEST_F(CalculoCapacidade, AScheduleThroughTheWindowsLastDayFinishesAtItsLastMinute) {
  struct Caso {
    const char* nome;
    const char* hoje;  // the clock's date
    uint16_t usHoje, usHorizonte;
    int64_t quantidade;
    Previsao esperada;
  } casos[] = {
      {"two days to 31/12/2026", "30/12/2026", Dia(30, 12, 2026), Dia(31, 12, 2026), 160,
       {S_OK, Dia(30, 12, 2026), 0, Dia(31, 12, 2026), 1439}},
      {"more than 31/12/2026 holds", "30/12/2026", Dia(30, 12, 2026), Dia(31, 12, 2026), 240,
       {S_OK, Dia(30, 12, 2026), 0, Dia(31, 12, 2026), 1439}},
      {"today 31/12/2026", "31/12/2026", Dia(31, 12, 2026), Dia(31, 12, 2026), 40,
       {S_OK, Dia(31, 12, 2026), 0, Dia(31, 12, 2026), 1439}},
      {"two days to 31/12/2025", "30/12/2025", Dia(30, 12, 2025), Dia(31, 12, 2025), 160, Dias(Dia(30, 12, 2025), Dia(1, 1, 2026))},
      {"more than 31/12/2025 holds", "30/12/2025", Dia(30, 12, 2025), Dia(31, 12, 2025), 240,
       Dias(Dia(30, 12, 2025), Dia(1, 1, 2026))},
      {"today 31/12/2025", "31/12/2025", Dia(31, 12, 2025), Dia(31, 12, 2025), 40, Dias(Dia(31, 12, 2025), Dia(1, 1, 2026))},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    empresa_.GetInstalacao().GravaValor("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                                        "QV_DATETIME",
                                        std::string("1;") + caso.hoje + ";10:00:00:000;15/01/2024;09:00:00:000");
    ASSERT_NO_FATAL_FAILURE(DefineHorizonte(caso.usHorizonte));
    // The order class that saves the order reads the open period anew.
    hub_.Finaliza();
    hub_.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    // A process of its own: the earlier cases' orders hold the other processes' hours.
    const int32_t processo = GravaProcesso(("F" + std::to_string(&caso - casos)).c_str(), 8, {});
    EXPECT_EQ(Preve(GravaOrdem({{processo, 10}}, caso.quantidade, caso.usHoje)), caso.esperada);
  }
}

TEST_F(CalculoCapacidade, AProcessThatMakesNegativeUnitsPerHourTakesNoHoursAndFreesNone) {
  const uint32_t negativa = GravaOrdem({{semRecursos_, -10}}, 80);
  const uint32_t pedida = GravaOrdem({{semRecursos_, 10}}, 120);
  EXPECT_EQ(Preve(negativa), Dias(0, 0));
  EXPECT_EQ(Preve(pedida), Dias(D, D + 2)) << "12 hours: D's 8 were not raised";
}

// Hours worked out on doubles that passed the four-decimal value kept the quantity as the hours.
TEST_F(CalculoCapacidade, HoursPastTheirFieldAreRefusedAndLeaveTheOrder) {
  struct Caso {
    const char* nome;
    int64_t quantidade, porHoraBruto;
    HRESULT resultado;
  };
  const Caso casos[] = {
      // At 0,0001 units an hour: 922.337.203.680.000 hours, and 10.000 more.
      {"just below", 92233720368, 1, S_OK},
      {"just past", 92233720369, 1, kPPErroValorExcedeCampo},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    DefineHorizonte(D);  // the hours that fit are placed no further than the first day
    const uint32_t chave = GravaOrdem({{semRecursos_, 0, 1, 1, caso.porHoraBruto}}, caso.quantidade);
    CPPDadosOP op = Ordem(chave);
    op.SetDataPrevisaoInicio(1);
    CPPCalculoCapacidade calculo;
    calculo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    EXPECT_EQ(calculo.CalcularPrevisoesOP(op), caso.resultado);
    EXPECT_EQ(op.GetDataPrevisaoInicio(), caso.resultado == S_OK ? D : 1);
  }
}

// A day's hours at 500 % past the four-decimal value kept the day's capacity as its hours.
TEST_F(CalculoCapacidade, ADaysHoursPastTheirFieldAreRefusedAndLeaveTheOrder) {
  ASSERT_NO_FATAL_FAILURE(DefineDias(D, D, 50000));
  const int32_t processo = GravaProcesso("PG", 200000000000000, {});
  CPPDadosOP op = OrdemMarcada(GravaOrdem({{processo, 10}}, 80));
  CPPCalculoCapacidade calculo;
  calculo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  EXPECT_EQ(Resultado(calculo.CalcularPrevisoesOP(op), op), (Previsao{kPPErroValorExcedeCampo, 1, 2, 3, 4}));
}

// A day's hours summed over its resources past the field are refused too: two resources of
// 5 x 10^14 hours a day each.
TEST_F(CalculoCapacidade, ADaysHoursSummedPastTheirFieldAreRefusedAndLeaveTheOrder) {
  const int32_t metade = GravaRecurso("RM", 500000000000000, kFilial);
  const int32_t outra = GravaRecurso("RN", 500000000000000, kFilial);
  const int32_t grande = GravaProcesso("PGR", 0, {{metade, 0, 1, {}, nullptr}, {outra, 0, 1, {}, nullptr}});
  CPPDadosOP op = OrdemMarcada(GravaOrdem({{grande, 10}}, 80));
  CPPCalculoCapacidade calculo;
  calculo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  EXPECT_EQ(Resultado(calculo.CalcularPrevisoesOP(op), op), (Previsao{kPPErroValorExcedeCampo, 1, 2, 3, 4}));
}

// ---- Reads that fail -------------------------------------------------------------------------------

TEST_F(CalculoCapacidade, EachReadThatFailsEndsTheForecastWithItsHResultAndLeavesTheOrder) {
  const int32_t recurso = GravaRecurso("R1", 8, kFilial);
  const int32_t processo = GravaProcesso("PRF", 8, {{recurso, 0, 1, {}, nullptr}});
  const uint32_t chave = GravaOrdem({{processo, 10}}, 100);
  struct Caso {
    const char* nome;
    std::function<std::unique_ptr<void, void (*)(void*)>(CPPBufferDados&)> falha;
  };
  const auto falha = [](auto* objeto, const IID& iid, auto metodo) {
    using Interface = std::remove_pointer_t<decltype(objeto)>;
    return std::unique_ptr<void, void (*)(void*)>(new MetodoQueFalha<Interface>(objeto, iid, metodo, kFalha),
                                                  [](void* p) { delete static_cast<MetodoQueFalha<Interface>*>(p); });
  };
  const std::vector<Caso> casos = {
      {"order list", [&](CPPBufferDados& b) { return falha(b.GetIOP(), IID_IQVPP_OP, &IQVPP_OP::BuscaPonteirosFiltro); }},
      {"orders", [&](CPPBufferDados& b) { return falha(b.GetIOP(), IID_IQVPP_OP, &IQVPP_OP::LePonteiros); }},
      {"master settings",
       [&](CPPBufferDados& b) { return falha(b.GetIMestrePP(), IID_IQVPP_MestrePP, &IQVPP_MestrePP::Le); }},
      {"process", [&](CPPBufferDados& b) { return falha(b.GetIProcesso(), IID_IQVPP_Processo, &IQVPP_Processo::Le); }},
      {"section", [&](CPPBufferDados& b) { return falha(b.GetISecao(), IID_IQVPP_Secao, &IQVPP_Secao::Le); }},
      {"calendar day",
       [&](CPPBufferDados& b) {
         return falha(b.GetICalendario(), IID_IQVPP_Calendario, &IQVPP_Calendario::LeDatasCalendario);
       }},
      {"resource", [&](CPPBufferDados& b) { return falha(b.GetIRecurso(), IID_IQVPP_Recursos, &IQVPP_Recursos::Le); }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CPPDadosOP op = OrdemMarcada(chave);
    CPPCalculoCapacidade calculo;
    calculo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    HRESULT hr;
    {
      const auto injetada = caso.falha(calculo.GetBufferDados());
      hr = calculo.CalcularPrevisoesOP(op);
    }
    EXPECT_EQ(Resultado(hr, op), (Previsao{kFalha, 1, 2, 3, 4}));
    EXPECT_EQ(calculo.CalcularPrevisoesOP(op), S_OK) << "the same calculator, the read working again";
    EXPECT_EQ(Resultado(S_OK, op), Dias(D, D + 2));
  }
}

}  // namespace
