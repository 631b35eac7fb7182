// The production forecast and the capacity calculations over a company built through the handlers:
// calendars with their day percentages, sections, resources with their hours a day, processes with
// their resources, a flow, technical sheets with the processes' units per hour, production orders
// saved by the order handler and their reports planted in the month's files, and a maintenance plan
// whose stops take a resource's hours. The clock stands at 10/05/2024; hours are currency values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/CPPDadosOcupacaoFabrica.h"
#include "server/PPDatas.h"
#include "server/cadastros/CPPCalculoPrevisaoProducao.h"
#include "server/cadastros/CPPServidorManutencao.h"
#include "server/op/PPCodigosOP.h"
#include "server/op/PPRegistrosOP.h"
#include "tests/server/op/EmpresaOPFamilia.h"
#include "tests/support/CamposTeste.h"

namespace {

constexpr HRESULT kNaoInicializado = static_cast<HRESULT>(0x80040000u | 1585);
constexpr HRESULT kFichaSemProcessos = static_cast<HRESULT>(0x00040000u | 1617);
constexpr HRESULT kErroParametro = static_cast<HRESULT>(0x80040000u | 1587);
constexpr int64_t kHora = 10000;  // one hour (or one unit) as currency
constexpr HRESULT kExcedeCampo = static_cast<HRESULT>(0x8004042A);

template <class T>
std::string Bytes(const T& registro) {
  return std::string(reinterpret_cast<const char*>(&registro), sizeof registro);
}

template <class T>
T DeBytes(const std::string& bytes) {
  T registro{};
  if (bytes.size() >= sizeof registro) std::memcpy(static_cast<void*>(&registro), bytes.data(), sizeof registro);
  return registro;
}

// One production report of an order's process, with the resources it names.
struct Relato {
  int64_t quantidade;
  uint16_t usDataInicio, usHoraInicio, usDataFim, usHoraFim;
  std::vector<int32_t> recursos{};
};

// One resource of an order's process as the order holds it.
struct RecursoDaOP {
  int32_t recurso;
  int64_t eficiencia = 100 * kHora;
  int64_t setup = 0;
  uint8_t cDesconsiderarTempos = 0;
};

// One process of an order: the master process, its units per hour and the resources it lists.
struct EtapaOP {
  int32_t processo;
  int64_t capacidade;  // units per hour, as currency
  std::vector<RecursoDaOP> recursos{};
};

struct Previsto {
  HRESULT hr;
  uint16_t usNumeroDias;
  uint16_t usDataFinal;
  std::vector<std::pair<uint32_t, uint8_t>> ops;  // key, cExcluido
};

// What a capacity row tells, copied out of the task-allocated result.
struct Linha {
  _REG_PP_OCUPACAO_FABRICA_PROCESSO_OUTPS registro;
  std::vector<_REG_PP_OCUPACAO_FABRICA_OP_OUTPS> ops;
};
struct Ocupacao {
  HRESULT hr;
  int64_t quantidade;
  uint16_t usNroDias;
  std::vector<Linha> linhas;
  const Linha* Processo(int32_t ponteiro) const {
    for (const Linha& linha : linhas)
      if (linha.registro.lPonteiroProcesso == ponteiro) return &linha;
    return nullptr;
  }
};

struct LinhaRecurso {
  _REG_PP_CAPACIDADE_RECURSO_LINHAPS registro;
  std::vector<_REG_PP_CAPACIDADE_RECURSO_OPPS> ops;
};
struct CapacidadeRecursos {
  HRESULT hr;
  bool bSemLinhas;  // count 0 and no array
  std::vector<LinhaRecurso> linhas;
};

// A company whose section "S1" works every day at 100 % (calendar_), with resource "PRENSA01" of
// 8 hours a day, process "PRENSA" over it and flow fluxo_ of that process alone.
class CalculoPrevisao : public EmpresaOPFamilia {
 protected:
  void SetUp() override {
    EmpresaOPFamilia::SetUp();
    if (HasFatalFailure()) return;
    calendario_ = Calendario(10000);
    secao_ = Secao("S1", calendario_);
    maquina_ = Recurso("PRENSA01", 8, secao_);
    prensa_ = Processo("PRENSA", secao_, {maquina_});
    fluxo_ = Fluxo("F1", {prensa_});
    hoje_ = DiaFixado();
  }

  // A new calendar with every day at `percentual` (hundredths of a percent).
  uint32_t Calendario(uint16_t percentual) {
    CPPServidorCalendario calendarios;
    EXPECT_EQ(calendarios.Inicializa(Sessao(), 0), S_OK);
    _REG_PP_CALENDARIOPS calendario{};
    Texto(calendario.szNome, "TESTE");
    uint32_t ponteiro = 0;
    EXPECT_EQ(calendarios.GravaCalendario(0, calendario, &ponteiro), S_OK);
    Percentual(ponteiro, 0, 0, percentual);
    return ponteiro;
  }
  // The days from `inicio` to `fim` (0: the calendar's first or last) at `percentual`.
  void Percentual(uint32_t calendario, uint16_t inicio, uint16_t fim, uint16_t percentual) {
    CPPServidorCalendario calendarios;
    ASSERT_EQ(calendarios.Inicializa(Sessao(), 0), S_OK);
    _REG_PP_ALTERACAO_MULTIPLA_CALENDARIO alteracao{calendario, inicio, fim, percentual, 1, 1, 1, 1, 1, 1, 1,
                                                    static_cast<uint8_t>(percentual >= 10000 ? 0 : 2)};
    ASSERT_EQ(calendarios.GravaAlteracaoMultipla(alteracao), S_OK);
  }
  uint32_t Secao(const char* codigo, uint32_t calendario) {
    CPPServidorSecao secoes;
    EXPECT_EQ(secoes.Inicializa(Sessao(), 0), S_OK);
    _REG_PP_SECAOPS secao{};
    Texto(secao.szCodigo, codigo);
    Texto(secao.szDescricao, codigo);
    secao.lPonteiroCalendario = calendario;
    uint32_t ponteiro = 0;
    EXPECT_EQ(secoes.Grava(0, secao, &ponteiro), S_OK);
    return ponteiro;
  }
  int32_t Recurso(const char* codigo, int64_t horasDia, uint32_t secao) {
    CPPServidorRecursos recursos;
    EXPECT_EQ(recursos.Inicializa(Sessao(), 0), S_OK);
    _REG_PP_RECURSOPS recurso{};
    Texto(recurso.szCodigo, codigo);
    Texto(recurso.szDescricao, codigo);
    recurso.vCapacidade.int64 = horasDia * kHora;
    recurso.lPonteiroSecao = secao;
    recurso.usPonteiroFilial = kFilial;
    recurso.cAtivo = 'A';
    int32_t ponteiro = 0;
    EXPECT_EQ(recursos.Grava(0, recurso, &ponteiro), S_OK);
    return ponteiro;
  }
  int32_t Processo(const char* codigo, uint32_t secao, std::vector<int32_t> recursos) {
    CPPServidorProcesso processos;
    EXPECT_EQ(processos.Inicializa(Sessao(), 0), S_OK);
    std::vector<_REG_PP_PROCESSO_RECURSOPS> vinculos;
    for (int32_t recurso : recursos) {
      _REG_PP_PROCESSO_RECURSOPS vinculo{};
      vinculo.lPonteiroRecurso = recurso;
      vinculo.cSomarCapacidadeDisponivel = 1;
      vinculos.push_back(vinculo);
    }
    _REG_VARMO_PROCESSOPS processo{};
    Texto(processo.szCodigo, codigo);
    Texto(processo.szDescricao, codigo);
    processo.lPonteiroSecao = secao;
    processo.cAtivo = 1;
    processo.usQtdRecursos = static_cast<uint16_t>(vinculos.size());
    processo.pregRecursos = vinculos.empty() ? nullptr : vinculos.data();
    int32_t ponteiro = 0;
    EXPECT_EQ(processos.Grava(0, processo, &ponteiro), S_OK);
    return ponteiro;
  }
  // A flow whose processes all receive reports.
  int32_t Fluxo(const char* codigo, std::vector<int32_t> processos) {
    CPPServidorFluxoProcesso fluxos;
    EXPECT_EQ(fluxos.Inicializa(Sessao(), 0), S_OK);
    std::vector<_REG_VARMO_FLUXO_PROCESSOPS> etapas;
    for (int32_t processo : processos) etapas.push_back({processo, 1, {}});
    _REG_VARMO_FLUXOPS fluxo{};
    Texto(fluxo.szCodigo, codigo);
    fluxo.cAtivo = 1;
    fluxo.usQtdProcessos = static_cast<uint16_t>(etapas.size());
    fluxo.pregProcessos = etapas.data();
    int32_t ponteiro = 0;
    EXPECT_EQ(fluxos.GravaFluxo(0, fluxo, &ponteiro), S_OK);
    return ponteiro;
  }
  // The sheet of `produto` in branch 1 over `fluxo`, the processes with these units per hour (as
  // currency).
  void Ficha(uint32_t produto, int32_t fluxo, const std::vector<std::pair<int32_t, int64_t>>& capacidades) {
    CPPServidorFichaTecnica fichas;
    ASSERT_EQ(fichas.Inicializa(Sessao(), 0), S_OK);
    std::vector<_REG_VARMO_PROCESSO_FICHA_TECNICAPS> processos;
    for (const auto& [processo, porHora] : capacidades) {
      _REG_VARMO_PROCESSO_FICHA_TECNICAPS registro{};
      registro.lPonteiroProcesso = processo;
      registro.vCapacidadeProdutiva.int64 = porHora;
      processos.push_back(registro);
    }
    _REG_VARMO_FICHA_TECNICAPS ficha{};
    ficha.regPosicaoProdutoServico.lPonteiroProduto = produto;
    ficha.lPonteiroFluxoProcesso = fluxo;
    ficha.usPonteiroFilial = kFilial;
    ficha.cAtivo = 'A';
    ficha.cTipoProdutoServico = 'P';
    ficha.cQuantidadeCasasDecimaisEstoque = 2;
    ficha.usQuantidadeProcessos = static_cast<uint16_t>(processos.size());
    ficha.pregProcessos = processos.empty() ? nullptr : processos.data();
    int32_t ponteiro = 0;
    ASSERT_EQ(fichas.Grava(0, ficha, &ponteiro), S_OK);
  }

  // An order emitted today in branch 1 over these processes (each receiving reports) with items of
  // these quantities; its key.
  uint32_t Ordem(const std::vector<EtapaOP>& etapas, const std::vector<int64_t>& itens) {
    std::vector<ProcessoOP> processos;
    for (const EtapaOP& etapa : etapas) processos.push_back({etapa.processo, true});
    std::vector<ItemOP> itensOP;
    for (int64_t quantidade : itens) itensOP.push_back({kProdutoFabricado, Quantidade(quantidade)});
    OPTeste op = NovaOP(processos, itensOP);
    for (size_t i = 0; i < etapas.size(); ++i) {
      op.processos[i].vCapacidadeProdutiva.int64 = etapas[i].capacidade;
      for (const RecursoDaOP& dado : etapas[i].recursos) {
        _REG_PP_OP_RECURSOPS recurso{};
        recurso.lPonteiroRecurso = dado.recurso;
        recurso.vPercEficiencia.int64 = dado.eficiencia;
        recurso.vSetup.int64 = dado.setup;
        recurso.cDesconsiderarTempos = dado.cDesconsiderarTempos;
        op.recursos[i].push_back(recurso);
      }
    }
    return GravaNova(op);
  }
  // Plants the reports as the report list of the order's process `indice` (from 0).
  void Aponta(uint32_t chaveOP, uint32_t indice, const std::vector<Relato>& relatos) {
    const uint32_t registroOP = chaveOP >> 12;
    const PPDiscoOP ordem = DeBytes<PPDiscoOP>(Registro("PPOP", sizeof(PPDiscoOP), registroOP));
    const uint32_t registroProcesso = ordem.ulPrimeiroProcesso + indice;
    const PPDiscoProcesso processo = DeBytes<PPDiscoProcesso>(Registro("PPPR", sizeof(PPDiscoProcesso), registroProcesso));
    uint32_t primeiro = 0;
    for (const Relato& relato : relatos) {
      uint32_t primeiroRecurso = 0;
      for (int32_t recurso : relato.recursos) {
        PPDiscoApontamentoRecurso registro{};
        registro.lPonteiroRecurso = recurso;
        registro.lPonteiroProcesso = processo.lPonteiroProcesso;
        const uint32_t n = Anexa("PPAR", sizeof registro, Bytes(registro));
        if (!primeiroRecurso) primeiroRecurso = n;
      }
      PPDiscoApontamento apontamento{};
      apontamento.vQuantidadeApontada.int64 = relato.quantidade * kHora;
      apontamento.ulRegistroOP = registroOP;
      apontamento.lPonteiroProcesso = processo.lPonteiroProcesso;
      apontamento.ulPrimeiroRecurso = primeiroRecurso;
      apontamento.usQtdRecursos = static_cast<uint16_t>(relato.recursos.size());
      apontamento.usDataApontamentoInicio = relato.usDataInicio;
      apontamento.usHoraApontamentoInicio = relato.usHoraInicio;
      apontamento.usDataApontamentoFim = relato.usDataFim;
      apontamento.usHoraApontamentoFim = relato.usHoraFim;
      apontamento.usDataGravacao = relato.usDataFim;
      apontamento.usPonteiroUsuarioGravacao = kUsuarioTeste;
      apontamento.cTipoItem = kItemComplemento;
      apontamento.cTipoProducao = kProducaoInterna;
      const uint32_t registro = Anexa("PPAP", sizeof apontamento, Bytes(apontamento));
      const uint32_t lista = Anexa("PPRA", sizeof(PPDiscoListaApontamento), Bytes(PPDiscoListaApontamento{registro}));
      if (!primeiro) primeiro = lista;
    }
    PPDiscoProcesso alterado = processo;
    alterado.ulPrimeiroApontamento = primeiro;
    alterado.usQuantidadeApontamentos = static_cast<uint16_t>(relatos.size());
    Altera("PPPR", sizeof alterado, registroProcesso, 0, Bytes(alterado));
  }

  // A forecast entry of `quantidade` units of the product over flow_.
  _REG_PP_PREV_PRODUCAO_PRODUTOPS Pedido(uint32_t produto, int64_t quantidade) const {
    _REG_PP_PREV_PRODUCAO_PRODUTOPS pedido{};
    pedido.vQuantidade.int64 = quantidade * kHora;
    pedido.lPonteiroFluxo = fluxo_;
    pedido.regPosicaoProdutoServico.lPonteiroProduto = produto;
    pedido.cTipoProdutoServico = 'P';
    return pedido;
  }
  Previsto Previsao(std::vector<_REG_PP_PREV_PRODUCAO_PRODUTOPS> pedidos, uint16_t inicio = 0,
                    std::vector<uint32_t> selecao = {}) {
    std::vector<_REG_PP_PONTEIROS_OPESCOLHAPS> escolhidas;
    for (uint32_t chave : selecao) escolhidas.push_back({chave, 0, 0});
    _REG_PP_PREV_PRODUCAO_INPS entrada{};
    entrada.usPonteiroFilial = kFilial;
    entrada.usDataInicio = inicio ? inicio : hoje_;
    entrada.usQuantidadeProdutos = static_cast<uint16_t>(pedidos.size());
    entrada.pregProdutosServicos = pedidos.data();
    entrada.lQtdOP = static_cast<int32_t>(escolhidas.size());
    entrada.pregItens = escolhidas.empty() ? nullptr : escolhidas.data();
    CPPCalculoPrevisaoProducao calculo;
    EXPECT_EQ(calculo.Inicializa(Sessao()), S_OK);
    _REG_PP_PREV_PRODUCAO_OUTPS saida{};
    Previsto previsto{calculo.CalculaPrevisao(entrada, &saida), saida.usNumeroDias, saida.usDataFinal, {}};
    for (int32_t i = 0; saida.pregItens && i < saida.lQtdOP; ++i)
      previsto.ops.emplace_back(saida.pregItens[i].ulChaveOP, saida.pregItens[i].cExcluido);
    CoTaskMemFree(saida.pregItens);
    return previsto;
  }

  _REG_PP_PERIODO_CAPACIDADEPS Faixa(uint16_t inicio, uint16_t fim, int32_t fluxo = 0) const {
    _REG_PP_PERIODO_CAPACIDADEPS faixa{};
    faixa.lPonteiroFluxoProcesso = fluxo;
    faixa.regPosicaoProdutoServico.lPonteiroProduto = kProdutoFabricado;
    faixa.usPonteiroFilial = kFilial;
    faixa.usDataInicio = inicio;
    faixa.usDataFim = fim;
    faixa.cMontaDias = 1;
    faixa.cTipoProdutoServico = 'P';
    return faixa;
  }
  Ocupacao Capacidade(const _REG_PP_PERIODO_CAPACIDADEPS& faixa, uint8_t cModo) {
    CPPCalculoPrevisaoProducao calculo;
    EXPECT_EQ(calculo.Inicializa(Sessao()), S_OK);
    _REG_PP_OCUPACAO_FABRICA_OUTPS resultado{};
    Ocupacao ocupacao{calculo.CalculaCapacidade(faixa, cModo, &resultado), resultado.vQuantidade.int64,
                      resultado.usNroDias, {}};
    for (uint16_t i = 0; resultado.pregProcessos && i < resultado.usQtdProcessos; ++i) {
      const _REG_PP_OCUPACAO_FABRICA_PROCESSO_OUTPS& processo = resultado.pregProcessos[i];
      Linha linha{processo, {}};
      if (processo.pregOPs) linha.ops.assign(processo.pregOPs, processo.pregOPs + processo.usQtdOPs);
      ocupacao.linhas.push_back(linha);
    }
    if (resultado.usQtdProcessos) {
      EXPECT_NE(resultado.pregProcessos, nullptr);
    }
    CPPDadosOcupacaoFabrica::LiberaArraysDoServidor(&resultado);
    return ocupacao;
  }
  CapacidadeRecursos PorRecurso(int32_t recurso, uint16_t inicio, uint16_t fim) {
    _REG_PP_DET_RELATORIO_CAPACIDADE_RECURSOPS requisicao{};
    requisicao.lPonteiroRecurso = recurso;
    requisicao.usDataInicio = inicio;
    requisicao.usDataFim = fim;
    CPPCalculoPrevisaoProducao calculo;
    EXPECT_EQ(calculo.Inicializa(Sessao()), S_OK);
    _REG_PP_CAPACIDADE_RECURSO_OUTPS resultado{};
    CapacidadeRecursos capacidade{calculo.CalculaCapacidadeRecurso(requisicao, &resultado),
                                  resultado.ulQtdRecursos == 0 && resultado.pregRecursos == nullptr, {}};
    for (uint32_t i = 0; resultado.pregRecursos && i < resultado.ulQtdRecursos; ++i) {
      const _REG_PP_CAPACIDADE_RECURSO_LINHAPS& linha = resultado.pregRecursos[i];
      LinhaRecurso copia{linha, {}};
      EXPECT_EQ(linha.usQtdOPs == 0, linha.pregOPs == nullptr) << "an array exactly when there are entries";
      if (linha.pregOPs) copia.ops.assign(linha.pregOPs, linha.pregOPs + linha.usQtdOPs);
      capacidade.linhas.push_back(copia);
    }
    PPLiberaCapacidadeRecurso(&resultado);
    EXPECT_EQ(resultado.ulQtdRecursos, 0u);
    EXPECT_EQ(resultado.pregRecursos, nullptr);
    return capacidade;
  }

  uint32_t calendario_ = 0;
  uint32_t secao_ = 0;
  int32_t maquina_ = 0;
  int32_t prensa_ = 0;
  int32_t fluxo_ = 0;
  uint16_t hoje_ = 0;
};

// ---------------------------------------------------------------------------------------------------
// The forecast

TEST_F(CalculoPrevisao, OperationsBeforeInicializaAnswer1585) {
  CPPCalculoPrevisaoProducao calculo;
  _REG_PP_PREV_PRODUCAO_OUTPS saida{};
  EXPECT_EQ(calculo.CalculaPrevisao({}, &saida), kNaoInicializado);
  _REG_PP_OCUPACAO_FABRICA_OUTPS ocupacao{};
  EXPECT_EQ(calculo.CalculaCapacidade(Faixa(hoje_, hoje_ + 4), 1, &ocupacao), kNaoInicializado);
  EXPECT_EQ(ocupacao.pregProcessos, nullptr);
  _REG_PP_CAPACIDADE_RECURSO_OUTPS recursos{};
  EXPECT_EQ(calculo.CalculaCapacidadeRecurso({}, &recursos), kNaoInicializado) << "the resources handler's answer";
  EXPECT_EQ(recursos.pregRecursos, nullptr);
}

// 10 units an hour, 8 free hours a day from today: a product ends on the day its hours run out.
TEST_F(CalculoPrevisao, AProductEndsOnTheDayItsHoursRunOut) {
  Ficha(kProdutoFabricado, fluxo_, {{prensa_, 10 * kHora}});
  struct Caso {
    int64_t quantidade;
    uint16_t usInicio;
    uint16_t usDias;
  };
  const Caso casos[] = {
      {50, 0, 0},          // 5 of the 8 hours of today
      {80, 0, 0},          // exactly today's 8 hours
      {81, 0, 1},          // a tenth of an hour into tomorrow
      {100, 0, 1},         // 8 hours today and 2 tomorrow
      {170, 0, 2},         // three days
      {50, 2, 2},          // a start in two days ends then
      {100, 3, 4},
  };
  for (const Caso& caso : casos) {
    const uint16_t inicio = caso.usInicio ? static_cast<uint16_t>(hoje_ + caso.usInicio) : 0;
    const Previsto previsto = Previsao({Pedido(kProdutoFabricado, caso.quantidade)}, inicio);
    EXPECT_EQ(previsto.hr, S_OK) << caso.quantidade;
    EXPECT_EQ(previsto.usNumeroDias, caso.usDias) << caso.quantidade << " from +" << caso.usInicio;
    EXPECT_EQ(previsto.usDataFinal, hoje_ + caso.usDias) << caso.quantidade << " from +" << caso.usInicio;
    EXPECT_TRUE(previsto.ops.empty());
  }
}

TEST_F(CalculoPrevisao, AStartBeforeTodayStartsToday) {
  Ficha(kProdutoFabricado, fluxo_, {{prensa_, 10 * kHora}});
  for (uint16_t atras : {1, 30}) {
    const Previsto previsto = Previsao({Pedido(kProdutoFabricado, 100)}, static_cast<uint16_t>(hoje_ - atras));
    EXPECT_EQ(previsto.hr, S_OK) << atras;
    EXPECT_EQ(previsto.usNumeroDias, 1) << atras;
    EXPECT_EQ(previsto.usDataFinal, hoje_ + 1) << atras;
  }
}

TEST_F(CalculoPrevisao, ASheetWithoutAProcessWithCapacityEndsToday) {
  const int32_t corte = Processo("CORTE2", secao_, {maquina_});
  const int32_t fluxo = Fluxo("F2", {prensa_, corte});
  Ficha(kProdutoFabricado, fluxo, {{prensa_, 0}, {corte, 0}});
  _REG_PP_PREV_PRODUCAO_PRODUTOPS pedido = Pedido(kProdutoFabricado, 1000);
  pedido.lPonteiroFluxo = fluxo;
  const Previsto previsto = Previsao({pedido});
  EXPECT_EQ(previsto.hr, S_OK);
  EXPECT_EQ(previsto.usNumeroDias, 0);
  EXPECT_EQ(previsto.usDataFinal, hoje_);
}

// The second process starts where the first left the day: 5 hours of today are the first's, so
// the second (on the same resource's hours of its own) has 3 of today and 2 of tomorrow.
TEST_F(CalculoPrevisao, EachProcessStartsWhereThePreviousOneReached) {
  const int32_t outro = Processo("DOBRA", secao_, {Recurso("DOBRA01", 8, secao_)});
  const int32_t fluxo = Fluxo("F2", {prensa_, outro});
  Ficha(kProdutoFabricado, fluxo, {{prensa_, 10 * kHora}, {outro, 10 * kHora}});
  _REG_PP_PREV_PRODUCAO_PRODUTOPS pedido = Pedido(kProdutoFabricado, 50);
  pedido.lPonteiroFluxo = fluxo;
  const Previsto previsto = Previsao({pedido});
  EXPECT_EQ(previsto.hr, S_OK);
  EXPECT_EQ(previsto.usNumeroDias, 1);
  EXPECT_EQ(previsto.usDataFinal, hoje_ + 1);
}

TEST_F(CalculoPrevisao, ProductsOfOneCallCompeteForTheSameHours) {
  Ficha(kProdutoFabricado, fluxo_, {{prensa_, 10 * kHora}});
  Ficha(kProdutoInsumo, fluxo_, {{prensa_, 10 * kHora}});
  EXPECT_EQ(Previsao({Pedido(kProdutoInsumo, 50)}).usNumeroDias, 0) << "alone, it ends today";
  const Previsto juntos = Previsao({Pedido(kProdutoFabricado, 50), Pedido(kProdutoInsumo, 50)});
  EXPECT_EQ(juntos.hr, S_OK);
  EXPECT_EQ(juntos.usNumeroDias, 1) << "the second finds 3 of today's hours taken";
  EXPECT_EQ(juntos.usDataFinal, hoje_ + 1);
}

// A negative quantity would free the hours that the open order and the earlier products hold: the
// call is refused before the order is booked, so no order is listed either.
TEST_F(CalculoPrevisao, ANegativeQuantityIsRefusedWith1587BeforeAnythingIsBooked) {
  Ficha(kProdutoFabricado, fluxo_, {{prensa_, 10 * kHora}});
  const uint32_t chave = Ordem({{prensa_, 10 * kHora}}, {40});
  ASSERT_NE(chave, 0u);
  const Previsto aceita = Previsao({Pedido(kProdutoFabricado, 30), Pedido(kProdutoFabricado, 80)});
  EXPECT_EQ(aceita.hr, S_OK);
  EXPECT_EQ(aceita.usNumeroDias, 1) << "7 of today's hours taken before the 8 of the second";
  EXPECT_EQ(aceita.ops, (std::vector<std::pair<uint32_t, uint8_t>>{{chave, 0}}));

  const Previsto recusada =
      Previsao({Pedido(kProdutoFabricado, 30), Pedido(kProdutoFabricado, -50), Pedido(kProdutoFabricado, 80)});
  EXPECT_EQ(recusada.hr, kErroParametro);
  EXPECT_EQ(recusada.usNumeroDias, 0);
  EXPECT_EQ(recusada.usDataFinal, 0);
  EXPECT_TRUE(recusada.ops.empty());
}

// An open order of 40 units at 10 an hour holds 4 of today's hours; chosen by the caller, it is
// listed as left out and holds nothing; reported beyond its quantity, it holds nothing either.
TEST_F(CalculoPrevisao, OpenOrdersHoldTheirHoursFirst) {
  Ficha(kProdutoFabricado, fluxo_, {{prensa_, 10 * kHora}});
  const uint32_t chave = Ordem({{prensa_, 10 * kHora}}, {40});
  ASSERT_NE(chave, 0u);

  const Previsto comOrdem = Previsao({Pedido(kProdutoFabricado, 50)});
  EXPECT_EQ(comOrdem.hr, S_OK);
  EXPECT_EQ(comOrdem.usNumeroDias, 1) << "4 hours left today for 5";
  EXPECT_EQ(comOrdem.ops, (std::vector<std::pair<uint32_t, uint8_t>>{{chave, 0}}));

  const Previsto escolhida = Previsao({Pedido(kProdutoFabricado, 50)}, 0, {chave});
  EXPECT_EQ(escolhida.hr, S_OK);
  EXPECT_EQ(escolhida.usNumeroDias, 0) << "a chosen order is not booked";
  EXPECT_EQ(escolhida.ops, (std::vector<std::pair<uint32_t, uint8_t>>{{chave, 1}}));
}

// What was reported before today comes off the order's 40 units: 20 reported leave 2 hours of
// today taken; 60 reported would leave -2 hours, which would free today to 10 hours, so it books
// nothing. 80 units fill today exactly only when nothing is taken.
TEST_F(CalculoPrevisao, ReportsBeforeTodayComeOffTheOrderAndAnOverReportedOrderHoldsNothing) {
  Ficha(kProdutoFabricado, fluxo_, {{prensa_, 10 * kHora}});
  const uint16_t ontem = static_cast<uint16_t>(hoje_ - 1);
  const struct {
    int64_t apontado, pedido;
    uint16_t usDias;
  } casos[] = {{20, 60, 0}, {20, 61, 1}, {60, 80, 0}, {60, 100, 1}};
  std::vector<uint32_t> anteriores;  // the earlier cases' orders, chosen away
  for (const auto& caso : casos) {
    const uint32_t chave = Ordem({{prensa_, 10 * kHora}}, {40});
    ASSERT_NE(chave, 0u);
    Aponta(chave, 0, {{caso.apontado, ontem, 8 * 60, ontem, 14 * 60}});
    const Previsto previsto = Previsao({Pedido(kProdutoFabricado, caso.pedido)}, 0, anteriores);
    EXPECT_EQ(previsto.hr, S_OK);
    EXPECT_EQ(previsto.usNumeroDias, caso.usDias) << caso.apontado << " reported, " << caso.pedido << " asked";
    ASSERT_EQ(previsto.ops.size(), anteriores.size() + 1);
    EXPECT_EQ(previsto.ops.back(), std::make_pair(chave, uint8_t{0}));
    anteriores.push_back(chave);
  }
}

// A weekly plan of the press last done six days ago stops it 10 hours tomorrow: tomorrow gives
// nothing and the 2 hours left over come off the day after.
TEST_F(CalculoPrevisao, MaintenanceStopsTakeTheDaysHoursAndCarryOver) {
  Ficha(kProdutoFabricado, fluxo_, {{prensa_, 10 * kHora}});
  ASSERT_EQ(Previsao({Pedido(kProdutoFabricado, 170)}).usNumeroDias, 2) << "without the stop";
  CPPServidorManutencao planos;
  ASSERT_EQ(planos.Inicializa(Sessao(), 0), S_OK);
  _REG_PP_PLANO_MANUTENCAOPS plano{};
  Texto(plano.szCodigo, "LUB");
  Texto(plano.szDescricao, "LUBRIFICAR");
  plano.lPonteiroRecurso = maquina_;
  plano.cTipoPeriodicidade = kPPPeriodicidadeSemanal;
  plano.usDataUltimaManutencao = static_cast<uint16_t>(hoje_ - 6);
  plano.vTempoPrevisto.int64 = 10 * kHora;
  plano.cAtivo = 'A';
  int32_t ponteiro = 0;
  ASSERT_EQ(planos.Grava(0, plano, &ponteiro), S_OK);

  struct Caso {
    int64_t quantidade;
    uint16_t usDias;
  };
  // Today 8; tomorrow 0 (2 carried); the day after 6; then 8 a day.
  for (const Caso& caso : {Caso{80, 0}, Caso{81, 2}, Caso{140, 2}, Caso{141, 3}, Caso{170, 3}}) {
    const Previsto previsto = Previsao({Pedido(kProdutoFabricado, caso.quantidade)});
    EXPECT_EQ(previsto.hr, S_OK) << caso.quantidade;
    EXPECT_EQ(previsto.usNumeroDias, caso.usDias) << caso.quantidade;
  }
}

// A yearly plan of 8 hours from 01/03/2026 has no next maintenance, since 01/03/2027 lies past the
// window, so it takes no hours in March of 2025 or 2026, where the year 27 of its next date would
// make it stop the machine on 01/03 of every year from 1927 to 2026; from 01/03/2025 it stops it on
// 01/03/2026 only. Each case on a machine, process and flow of its own, 8 hours a day.
TEST_F(CalculoPrevisao, AYearlyPlanWhoseNextDatePassesTheWindowTakesNoHours) {
  struct Caso {
    uint16_t usInicioPlano;
    int ano;           // March of this year is asked for
    int64_t horas;     // free hours of the month
  } casos[] = {
      {Dia(1, 3, 2026), 2025, 248},
      {Dia(1, 3, 2026), 2026, 248},
      {Dia(1, 3, 2025), 2025, 248},
      {Dia(1, 3, 2025), 2026, 240},
  };
  CPPServidorManutencao planos;
  ASSERT_EQ(planos.Inicializa(Sessao(), 0), S_OK);
  int n = 0;
  for (const Caso& caso : casos) {
    const std::string codigo = "ANUAL" + std::to_string(++n);
    SCOPED_TRACE(codigo);
    const int32_t maquina = Recurso(codigo.c_str(), 8, secao_);
    const int32_t processo = Processo(codigo.c_str(), secao_, {maquina});
    _REG_PP_PLANO_MANUTENCAOPS plano{};
    Texto(plano.szCodigo, codigo.c_str());
    Texto(plano.szDescricao, "REVISAR");
    plano.lPonteiroRecurso = maquina;
    plano.cTipoPeriodicidade = kPPPeriodicidadeAnual;
    plano.usDataInicio = caso.usInicioPlano;
    plano.vTempoPrevisto.int64 = 8 * kHora;
    plano.cAtivo = 'A';
    int32_t ponteiro = 0;
    ASSERT_EQ(planos.Grava(0, plano, &ponteiro), S_OK);

    const Ocupacao ocupacao =
        Capacidade(Faixa(Dia(1, 3, caso.ano), Dia(31, 3, caso.ano), Fluxo(codigo.c_str(), {processo})), 1);
    ASSERT_EQ(ocupacao.hr, S_OK);
    const Linha* linha = ocupacao.Processo(processo);
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->registro.vCapacTotalDisponivel.int64, caso.horas * kHora) << "03/" << caso.ano;
  }
}

// A product's hours are its quantity over the units an hour, exact: 10^12 units at 0,0001 an hour
// are 10^16 hours, past the field, which ends the forecast instead of booking the product today.
TEST_F(CalculoPrevisao, AProductsHoursPastTheirFieldEndTheForecast) {
  const struct {
    int64_t quantidade, porHora;
    HRESULT hr;
    uint16_t usDias;
  } casos[] = {{1000000000000, 1, kExcedeCampo, 0},
               {1000000000000, kHora, kExcedeCampo, 0},  // 10^12 hours fit, but never end by 31/12/2026
               {80, 10 * kHora, S_OK, 0},
               {81, 10 * kHora, S_OK, 1}};
  int n = 0;
  for (const auto& caso : casos) {
    SCOPED_TRACE(testing::Message() << caso.quantidade << " at " << caso.porHora);
    const int32_t fluxo = Fluxo(("FQ" + std::to_string(++n)).c_str(), {prensa_});
    Ficha(kProdutoFabricado, fluxo, {{prensa_, caso.porHora}});
    _REG_PP_PREV_PRODUCAO_PRODUTOPS pedido = Pedido(kProdutoFabricado, caso.quantidade);
    pedido.lPonteiroFluxo = fluxo;
    const Previsto previsto = Previsao({pedido});
    EXPECT_EQ(previsto.hr, caso.hr);
    EXPECT_EQ(previsto.usNumeroDias, caso.usDias);
  }
}

// What cannot end by 31/12/2026 has no final date that a day number holds: the forecast is refused
// with 0x8004042A and an empty output, never answered with today (0 days), so more units never end
// earlier than fewer. 10 units an hour, 8 hours a day.
TEST_F(CalculoPrevisao, AProductThatCannotEndByTheWindowsLastDayRefusesTheForecast) {
  Ficha(kProdutoFabricado, fluxo_, {{prensa_, 10 * kHora}});
  Ficha(kProdutoInsumo, fluxo_, {{prensa_, 10 * kHora}});
  const uint32_t chave = Ordem({{prensa_, 10 * kHora}}, {40});
  ASSERT_NE(chave, 0u);
  const SYSTEMTIME k30_12_2026{2026, 12, 0, 30, 10, 0, 0, 0};
  struct Caso {
    const char* nome;
    SYSTEMTIME hoje;
    std::vector<std::pair<uint32_t, int64_t>> produtos;  // product, units
    uint16_t usInicio;
    HRESULT hr;
    uint16_t usDataFinal;
  } casos[] = {
      {"160 units over the last two days", k30_12_2026, {{kProdutoFabricado, 160}}, 0, S_OK, Dia(31, 12, 2026)},
      {"170 units", k30_12_2026, {{kProdutoFabricado, 170}}, 0, kExcedeCampo, 0},
      {"the last day's 8 hours", {2026, 12, 0, 31, 23, 59, 0, 0}, {{kProdutoFabricado, 80}}, 0, S_OK, Dia(31, 12, 2026)},
      {"an hour more on the last day", {2026, 12, 0, 31, 23, 59, 0, 0}, {{kProdutoFabricado, 90}}, 0, kExcedeCampo, 0},
      {"a start on the last day", k30_12_2026, {{kProdutoFabricado, 80}}, Dia(31, 12, 2026), S_OK, Dia(31, 12, 2026)},
      {"a start on the last day, more", k30_12_2026, {{kProdutoFabricado, 81}}, Dia(31, 12, 2026), kExcedeCampo, 0},
      {"100,000 hours", {2024, 5, 0, 10, 10, 0, 0, 0}, {{kProdutoFabricado, 1000000}}, 0, kExcedeCampo, 0},
      {"the second product of a call", k30_12_2026, {{kProdutoFabricado, 80}, {kProdutoInsumo, 81}}, 0, kExcedeCampo, 0},
      {"a guard in the middle", {2025, 6, 0, 16, 10, 0, 0, 0}, {{kProdutoFabricado, 170}}, 0, S_OK, Dia(18, 6, 2025)},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    empresa_.PoeMomento(caso.hoje);
    std::vector<_REG_PP_PREV_PRODUCAO_PRODUTOPS> pedidos;
    for (const auto& [produto, unidades] : caso.produtos) pedidos.push_back(Pedido(produto, unidades));
    const Previsto previsto = Previsao(pedidos, caso.usInicio, {chave});
    EXPECT_EQ(previsto.hr, caso.hr);
    EXPECT_EQ(previsto.usDataFinal, caso.usDataFinal);
    if (caso.usDataFinal) {
      EXPECT_EQ(previsto.usDataFinal - previsto.usNumeroDias, Dia(caso.hoje.wDay, caso.hoje.wMonth, caso.hoje.wYear));
    }
    if (FAILED(caso.hr)) {
      EXPECT_EQ(previsto.usNumeroDias, 0);
      EXPECT_TRUE(previsto.ops.empty());
    }
  }
}

// Sums of the calculations that pass their field end them with 0x8004042A: two resources whose
// hours a day together pass it, and two open orders whose planned hours do (5 x 10^14 units at 1
// an hour each), in the forecast, the capacity per process and the capacity per resource.
TEST_F(CalculoPrevisao, SumsPastTheirFieldEndEveryCalculation) {
  Ficha(kProdutoFabricado, fluxo_, {{prensa_, 10 * kHora}});
  ASSERT_EQ(Previsao({Pedido(kProdutoFabricado, 10)}).hr, S_OK);
  for (int i = 0; i < 2; ++i) ASSERT_NE(Ordem({{prensa_, kHora, {{maquina_}}}}, {500000000000000}), 0u);
  EXPECT_EQ(Previsao({Pedido(kProdutoFabricado, 10)}).hr, kExcedeCampo) << "the orders' planned hours";
  EXPECT_EQ(Capacidade(Faixa(hoje_, hoje_ + 4), 1).hr, kExcedeCampo);
  const CapacidadeRecursos recursos = PorRecurso(maquina_, hoje_, hoje_);
  EXPECT_EQ(recursos.hr, kExcedeCampo) << "the row's planned hours";
  EXPECT_TRUE(recursos.linhas.empty());

  const int32_t grande = Processo("GRANDE", secao_, {Recurso("G1", 500000000000000, secao_), Recurso("G2", 500000000000000, secao_)});
  const int32_t fluxo = Fluxo("FG", {grande});
  Ficha(kProdutoInsumo, fluxo, {{grande, 10 * kHora}});
  _REG_PP_PREV_PRODUCAO_PRODUTOPS pedido = Pedido(kProdutoInsumo, 10);
  pedido.lPonteiroFluxo = fluxo;
  EXPECT_EQ(Previsao({pedido}, 0, {}).hr, kExcedeCampo) << "the resources' hours a day";
  _REG_PP_PERIODO_CAPACIDADEPS faixa = Faixa(hoje_, hoje_ + 4, fluxo);
  faixa.regPosicaoProdutoServico.lPonteiroProduto = kProdutoInsumo;
  EXPECT_EQ(Capacidade(faixa, 0).hr, kExcedeCampo);
}

// ---------------------------------------------------------------------------------------------------
// Capacity per process: mode 0 (the product's sheet) and mode 1 (a flow or every process)

TEST_F(CalculoPrevisao, Mode0GivesEachSheetProcessItsHoursAndUnits) {
  const int32_t dobra = Processo("DOBRA", secao_, {Recurso("DOBRA01", 8, secao_)});
  const int32_t fluxo = Fluxo("F2", {prensa_, dobra});
  Ficha(kProdutoFabricado, fluxo, {{prensa_, 10 * kHora}, {dobra, 20 * kHora}});
  const Ocupacao ocupacao = Capacidade(Faixa(hoje_, hoje_ + 4, fluxo), 0);
  ASSERT_EQ(ocupacao.hr, S_OK);
  EXPECT_EQ(ocupacao.usNroDias, 5);
  ASSERT_EQ(ocupacao.linhas.size(), 2u);
  const struct {
    int32_t processo;
    int64_t porHora, unidades;
  } esperadas[] = {{prensa_, 10, 400}, {dobra, 20, 800}};
  for (size_t i = 0; i < 2; ++i) {
    const _REG_PP_OCUPACAO_FABRICA_PROCESSO_OUTPS& linha = ocupacao.linhas[i].registro;
    SCOPED_TRACE(i);
    EXPECT_EQ(linha.lPonteiroProcesso, esperadas[i].processo);
    EXPECT_EQ(linha.vQtdDiasUteis.int64, 5 * kHora);
    EXPECT_EQ(linha.vCapacProcessoDia.int64, 8 * kHora);
    EXPECT_EQ(linha.vCapacTotalDisponivel.int64, 40 * kHora);
    EXPECT_EQ(linha.vCapacProdutivaHora.int64, esperadas[i].porHora * kHora);
    EXPECT_EQ(linha.vQtdProdutoProcesso.int64, esperadas[i].unidades * kHora);
    EXPECT_EQ(linha.vCapacidadeProgramada.int64, 0);
    EXPECT_EQ(linha.usQtdOPs, 0);
    EXPECT_TRUE(ocupacao.linhas[i].ops.empty());
  }
  // 40 hours over 1/400 + 1/800 per unit: about 10,666 units through both processes.
  EXPECT_GT(ocupacao.quantidade, 10660 * kHora);
  EXPECT_LT(ocupacao.quantidade, 10670 * kHora);
}

// One process of P units an hour over 40 hours: its units are 40 P and the quantity through it
// 40 x 40 P, which passes the four-decimal field from P = 576.460.752.304 on: the calculation
// ends with 0x8004042A and no rows.
TEST_F(CalculoPrevisao, Mode0QuantityPastItsFieldEndsTheCalculation) {
  const struct {
    const char* fluxo;
    int64_t porHora;
    HRESULT hr;
  } casos[] = {{"FA", 576460752303, S_OK}, {"FB", 576460752304, static_cast<HRESULT>(0x8004042A)}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.fluxo);
    const int32_t fluxo = Fluxo(caso.fluxo, {prensa_});
    Ficha(kProdutoFabricado, fluxo, {{prensa_, caso.porHora * kHora}});
    const Ocupacao ocupacao = Capacidade(Faixa(hoje_, hoje_ + 4, fluxo), 0);
    ASSERT_EQ(ocupacao.hr, caso.hr);
    if (caso.hr != S_OK) {
      EXPECT_TRUE(ocupacao.linhas.empty());
      continue;
    }
    ASSERT_EQ(ocupacao.linhas.size(), 1u);
    EXPECT_EQ(ocupacao.linhas[0].registro.vQtdProdutoProcesso.int64, 40 * caso.porHora * kHora);
    EXPECT_NEAR(static_cast<double>(ocupacao.quantidade), 1600.0 * caso.porHora * kHora, 1e6);
  }
}

TEST_F(CalculoPrevisao, Mode0OfASheetWithoutProcessesIsTheSuccessCode1617WithNoRows) {
  const int32_t vazio = Fluxo("F0", {});
  Ficha(kProdutoFabricado, vazio, {});
  const Ocupacao ocupacao = Capacidade(Faixa(hoje_, hoje_ + 4, vazio), 0);
  EXPECT_EQ(ocupacao.hr, kFichaSemProcessos);
  EXPECT_TRUE(SUCCEEDED(ocupacao.hr));
  EXPECT_TRUE(ocupacao.linhas.empty());
}

TEST_F(CalculoPrevisao, AnyOtherModeGivesAnEmptyResult) {
  const Ocupacao ocupacao = Capacidade(Faixa(hoje_, hoje_ + 4), 2);
  EXPECT_EQ(ocupacao.hr, S_OK);
  EXPECT_TRUE(ocupacao.linhas.empty());
}

// Without a flow every process of the file has a row; an order of 40 units emitted today on the
// press loads it with 4 planned hours, absorbed on the first day, 2 of them reported today.
TEST_F(CalculoPrevisao, Mode1WithoutAFlowGivesEveryProcessAndTheOrdersLoad) {
  const uint32_t chave = Ordem({{prensa_, 10 * kHora}}, {40});
  ASSERT_NE(chave, 0u);
  Aponta(chave, 0, {{10, hoje_, 8 * 60, hoje_, 10 * 60}});  // today's: it leaves the 4 planned hours
  const Ocupacao ocupacao = Capacidade(Faixa(hoje_, hoje_ + 4), 1);
  ASSERT_EQ(ocupacao.hr, S_OK);
  EXPECT_EQ(ocupacao.usNroDias, 5);
  std::vector<int32_t> processos;
  for (const Linha& linha : ocupacao.linhas) processos.push_back(linha.registro.lPonteiroProcesso);
  std::vector<int32_t> esperados = {processos_[0], processos_[1], processos_[2], prensa_};
  std::sort(processos.begin(), processos.end());
  EXPECT_EQ(processos, esperados);

  const Linha* prensa = ocupacao.Processo(prensa_);
  ASSERT_NE(prensa, nullptr);
  EXPECT_EQ(prensa->registro.vCapacProcessoDia.int64, 8 * kHora);
  EXPECT_EQ(prensa->registro.vCapacTotalDisponivel.int64, 40 * kHora);
  EXPECT_EQ(prensa->registro.vQtdDiasUteis.int64, 5 * kHora);
  EXPECT_EQ(prensa->registro.vCapacProdutivaHora.int64, 0);
  EXPECT_EQ(prensa->registro.vCapacidadeProgramada.int64, 4 * kHora);
  EXPECT_EQ(prensa->registro.vCapacidadeRealizadaDoPeriodo.int64, 2 * kHora);
  EXPECT_EQ(prensa->registro.vCapacidadeTransportadaPeriodoAnterior.int64, 0);
  EXPECT_EQ(prensa->registro.usDiasParaTrabalhar, 1);
  EXPECT_EQ(prensa->registro.usDataFinalOcupacao, hoje_);
  ASSERT_EQ(prensa->ops.size(), 1u);
  EXPECT_EQ(prensa->ops[0].ulChaveOP, chave);
  EXPECT_EQ(prensa->ops[0].vHorasPrevistas.int64, 4 * kHora);
  EXPECT_EQ(prensa->ops[0].vHorasExecutadas.int64, 2 * kHora);

  const Linha* semSecao = ocupacao.Processo(processos_[0]);
  ASSERT_NE(semSecao, nullptr);
  EXPECT_EQ(semSecao->registro.vCapacProcessoDia.int64, 0) << "no resource of its own";
  EXPECT_EQ(semSecao->registro.vQtdDiasUteis.int64, 0) << "0 when the daily capacity is 0";
}

TEST_F(CalculoPrevisao, Mode1WithAFlowGivesOnlyItsProcesses) {
  const int32_t dobra = Processo("DOBRA", secao_, {Recurso("DOBRA01", 8, secao_)});
  const Ocupacao ocupacao = Capacidade(Faixa(hoje_, hoje_ + 4, Fluxo("F2", {dobra})), 1);
  ASSERT_EQ(ocupacao.hr, S_OK);
  ASSERT_EQ(ocupacao.linhas.size(), 1u);
  EXPECT_EQ(ocupacao.linhas[0].registro.lPonteiroProcesso, dobra);
}

// Absorption counts only whole days at 100 % or more: at 50 % every day, no day absorbs the load.
TEST_F(CalculoPrevisao, Mode1OnAHalfDayCalendarAbsorbsNothing) {
  const uint32_t metade = Secao("S2", Calendario(5000));
  const int32_t lenta = Processo("LENTA", metade, {Recurso("LENTA01", 8, metade)});
  ASSERT_NE(Ordem({{lenta, 10 * kHora}}, {40}), 0u);
  const Ocupacao ocupacao = Capacidade(Faixa(hoje_, hoje_ + 4, Fluxo("F2", {lenta})), 1);
  ASSERT_EQ(ocupacao.hr, S_OK);
  ASSERT_EQ(ocupacao.linhas.size(), 1u);
  const _REG_PP_OCUPACAO_FABRICA_PROCESSO_OUTPS& linha = ocupacao.linhas[0].registro;
  EXPECT_EQ(linha.vCapacTotalDisponivel.int64, 20 * kHora) << "4 free hours a day";
  EXPECT_EQ(linha.vCapacidadeProgramada.int64, 4 * kHora);
  EXPECT_EQ(linha.usDiasParaTrabalhar, 0);
  EXPECT_EQ(linha.usDataFinalOcupacao, 0);
}

// ---------------------------------------------------------------------------------------------------
// Capacity per resource

// The press's calendar: today and the next four days at 100 %, the two after at 50 %.
TEST_F(CalculoPrevisao, ResourceHoursCountWholeDaysOfItsCalendarInTheRequest) {
  Percentual(calendario_, static_cast<uint16_t>(hoje_ + 5), static_cast<uint16_t>(hoje_ + 6), 5000);
  const CapacidadeRecursos uma = PorRecurso(maquina_, hoje_, static_cast<uint16_t>(hoje_ + 6));
  ASSERT_EQ(uma.hr, S_OK);
  ASSERT_EQ(uma.linhas.size(), 1u);
  const _REG_PP_CAPACIDADE_RECURSO_LINHAPS& linha = uma.linhas[0].registro;
  EXPECT_EQ(linha.vHorasDisponiveis.int64, 40 * kHora);
  EXPECT_EQ(linha.regRecurso.lPosicaoRecurso, maquina_);
  EXPECT_EQ(linha.regRecurso.vCapacidade.int64, 8 * kHora);
  EXPECT_EQ(linha.usQtdOPs, 0);

  // Dates 0: every day of the calendar (01/01/2005 to 31/12/2026), two of them at 50 %.
  const CapacidadeRecursos todas = PorRecurso(maquina_, 0, 0);
  ASSERT_EQ(todas.hr, S_OK);
  ASSERT_EQ(todas.linhas.size(), 1u);
  const int64_t dias = Dia(31, 12, 2026) - Dia(1, 1, 2005) + 1 - 2;
  EXPECT_EQ(todas.linhas[0].registro.vHorasDisponiveis.int64, dias * 8 * kHora);
}

TEST_F(CalculoPrevisao, NoResourcePassingGivesNoRows) {
  const CapacidadeRecursos nenhum = PorRecurso(9999, hoje_, hoje_);
  EXPECT_EQ(nenhum.hr, S_OK);
  EXPECT_TRUE(nenhum.bSemLinhas);
}

// An order of 60 + 40 units on a press of 10 an hour at 80 % with half an hour's setup: K 8,
// 100 / 8 + 0.5 = 13 planned hours; 64 units reported in 9 hours: 80 x 64 / (8 x 8.5) = 75.2941 %.
TEST_F(CalculoPrevisao, AnOrderEntryPlansAndMeasuresTheResource) {
  const uint32_t chave = Ordem({{prensa_, 10 * kHora, {{maquina_, 80 * kHora, kHora / 2}}}}, {60, 40});
  ASSERT_NE(chave, 0u);
  Aponta(chave, 0, {{40, hoje_, 8 * 60, hoje_, 14 * 60, {maquina_}}, {24, hoje_, 14 * 60, hoje_, 17 * 60, {maquina_}}});
  const CapacidadeRecursos capacidade = PorRecurso(maquina_, hoje_, static_cast<uint16_t>(hoje_ + 6));
  ASSERT_EQ(capacidade.hr, S_OK);
  ASSERT_EQ(capacidade.linhas.size(), 1u);
  const LinhaRecurso& linha = capacidade.linhas[0];
  ASSERT_EQ(linha.ops.size(), 1u);
  const _REG_PP_CAPACIDADE_RECURSO_OPPS& op = linha.ops[0];
  EXPECT_EQ(op.ulChaveOP, chave);
  EXPECT_EQ(op.lPonteiroProcesso, prensa_);
  EXPECT_EQ(op.vQuantidadeProgramada.int64, 100 * kHora);
  EXPECT_EQ(op.vQuantidadeApontada.int64, 64 * kHora);
  EXPECT_EQ(op.vCapacidadeProdutiva.int64, 10 * kHora);
  EXPECT_EQ(op.vCapacidadeEfetiva.int64, 8 * kHora);
  EXPECT_EQ(op.vHorasPrevistas.int64, 13 * kHora);
  EXPECT_EQ(op.vHorasApontadas.int64, 9 * kHora);
  EXPECT_EQ(op.vEficienciaAtingida.int64, 752941);
  EXPECT_EQ(linha.registro.vHorasPrevistas.int64, 13 * kHora);
  EXPECT_EQ(linha.registro.vHorasApontadas.int64, 9 * kHora);
  EXPECT_EQ(linha.registro.vEficienciaAtingida.int64, 752941);
}

// One order over three processes that list the press: two count, each with the whole order's
// quantity; the one told to disregard the press's times gives nothing. A process that does not
// list the press but reports on it counts, with nothing planned.
TEST_F(CalculoPrevisao, AnOrderCountsOncePerProcessThatUsesTheResource) {
  const uint32_t chave = Ordem({{processos_[0], 10 * kHora, {{maquina_}}},
                                {processos_[1], 20 * kHora, {{maquina_, 50 * kHora}}},
                                {processos_[2], 10 * kHora, {{maquina_, 100 * kHora, 0, 1}}},
                                {prensa_, 10 * kHora}},
                               {30});
  ASSERT_NE(chave, 0u);
  Aponta(chave, 3, {{10, hoje_, 8 * 60, hoje_, 10 * 60, {maquina_}}});
  const CapacidadeRecursos capacidade = PorRecurso(maquina_, hoje_, hoje_);
  ASSERT_EQ(capacidade.hr, S_OK);
  ASSERT_EQ(capacidade.linhas.size(), 1u);
  const std::vector<_REG_PP_CAPACIDADE_RECURSO_OPPS>& ops = capacidade.linhas[0].ops;
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].lPonteiroProcesso, processos_[0]);
  EXPECT_EQ(ops[0].vHorasPrevistas.int64, 3 * kHora);
  EXPECT_EQ(ops[1].lPonteiroProcesso, processos_[1]);
  EXPECT_EQ(ops[1].vCapacidadeEfetiva.int64, 10 * kHora);
  EXPECT_EQ(ops[1].vHorasPrevistas.int64, 3 * kHora);
  EXPECT_EQ(ops[2].lPonteiroProcesso, prensa_);
  EXPECT_EQ(ops[2].vCapacidadeEfetiva.int64, 0);
  EXPECT_EQ(ops[2].vHorasPrevistas.int64, 0);
  EXPECT_EQ(ops[2].vHorasApontadas.int64, 2 * kHora);
  EXPECT_EQ(ops[2].vEficienciaAtingida.int64, 0);
  for (const auto& op : ops) {
    EXPECT_EQ(op.ulChaveOP, chave);
    EXPECT_EQ(op.vQuantidadeProgramada.int64, 30 * kHora);
  }
  EXPECT_EQ(capacidade.linhas[0].registro.vHorasPrevistas.int64, 6 * kHora);
  EXPECT_EQ(capacidade.linhas[0].registro.vHorasApontadas.int64, 2 * kHora);
}

// Planned hours are P / K exact, rounded half away from zero: 57 units at 800 an hour are 0,07125
// hours, 0,0713; 29 at 20.000, 0,0015. 10^11 units at 0,0001 an hour pass the field.
TEST_F(CalculoPrevisao, PlannedHoursAreExactAndRefusedPastTheirField) {
  const struct {
    int64_t quantidade, porHora;
    HRESULT hr;
    int64_t horas;
  } casos[] = {{57, 800 * kHora, S_OK, 713}, {29, 20000 * kHora, S_OK, 15}, {100000000000, 1, kExcedeCampo, 0}};
  int n = 0;
  for (const auto& caso : casos) {
    SCOPED_TRACE(testing::Message() << caso.quantidade << " at " << caso.porHora);
    const int32_t maquina = Recurso(("M" + std::to_string(++n)).c_str(), 8, secao_);
    ASSERT_NE(Ordem({{prensa_, caso.porHora, {{maquina}}}}, {caso.quantidade}), 0u);
    const CapacidadeRecursos capacidade = PorRecurso(maquina, hoje_, hoje_);
    ASSERT_EQ(capacidade.hr, caso.hr);
    if (caso.hr != S_OK) {
      EXPECT_TRUE(capacidade.linhas.empty());
      continue;
    }
    ASSERT_EQ(capacidade.linhas.size(), 1u);
    ASSERT_EQ(capacidade.linhas[0].ops.size(), 1u);
    EXPECT_EQ(capacidade.linhas[0].ops[0].vHorasPrevistas.int64, caso.horas);
    EXPECT_EQ(capacidade.linhas[0].registro.vHorasPrevistas.int64, caso.horas);
  }
}

// The efficiency is 0 when the reported hours do not exceed the setup, and when K x (hours - S)
// comes to 0 at four decimals: 1 unit an hour at 1 % (K 0.01) with the hours a ten-thousandth
// above the setup would divide by nothing.
TEST_F(CalculoPrevisao, AnEfficiencyWithoutADivisorIsZero) {
  const int64_t umMinuto = PPCalculaHoras(hoje_, 8 * 60, hoje_, 8 * 60 + 1).GetValorBruto();
  const struct {
    const char* nome;
    int64_t porHora, eficiencia, setup;
  } casos[] = {{"hours equal to the setup", 10, 80 * kHora, umMinuto},
               {"divisor 0 at four decimals", 1, kHora, umMinuto - 1}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const uint32_t chave = Ordem({{prensa_, caso.porHora * kHora, {{maquina_, caso.eficiencia, caso.setup}}}}, {100});
    ASSERT_NE(chave, 0u);
    Aponta(chave, 0, {{16, hoje_, 8 * 60, hoje_, 8 * 60 + 1, {maquina_}}});
    const CapacidadeRecursos capacidade = PorRecurso(maquina_, hoje_, hoje_);
    ASSERT_EQ(capacidade.hr, S_OK);
    ASSERT_EQ(capacidade.linhas.size(), 1u);
    const std::vector<_REG_PP_CAPACIDADE_RECURSO_OPPS>& ops = capacidade.linhas[0].ops;
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.back().ulChaveOP, chave);
    EXPECT_EQ(ops.back().vHorasApontadas.int64, umMinuto);
    EXPECT_EQ(ops.back().vEficienciaAtingida.int64, 0);
  }
}

}  // namespace
