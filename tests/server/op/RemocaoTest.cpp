// Taking a production report back: after recording and removing it, the inventory's balances, the
// sales stand-in's releases, the item, the requirement, the targets and the order are as before;
// the reprocess order it opened is cancelled, what a reprocess order's report gave back to its
// origin is taken back, and an outsourced report's returns go with it; the refusals leave the
// month and the stand-ins as they were; and a removal that failed halfway can be run again without
// taking anything back twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "platform/com/classobject.h"
#include "platform/com/taskmem.h"
#include "platform/family/historico/StandInHistorico.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "platform/family/vendas/PedidoFT.h"
#include "server/cadastros/CPPServidorOperacaoProducao.h"
#include "server/idl/Varmo.h"
#include "server/op/PPCodigosOP.h"
#include "tests/server/EmpresaAtualizacao.h"
#include "tests/server/op/RetornosOP.h"

namespace {

using namespace TesteOP;

constexpr uint32_t kTamanhoAP = 200;
constexpr uint32_t kTamanhoOP = 256;
constexpr uint32_t kTamanhoPR = 128;
constexpr uint32_t kTamanhoIT = 90;
constexpr uint32_t kTamanhoME = 104;
constexpr uint32_t kTamanhoNC = 128;
constexpr uint8_t kEstoqueRefugo = 3;
constexpr HRESULT kNegado = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);

const char* const kPrefixos[] = {"PPOP", "PPPR", "PPMT", "PPRP", "PPAP", "PPAS", "PPAR", "PPRI", "PPME", "PPLT",
                                 "PPIT", "PPNC", "PPIE", "PPRM", "PPIR", "PPID", "PPPE", "PPEE", "PPTI", "PPIO",
                                 "PPUP", "PPTA", "PPNF", "PPRA"};

// The place of a prefix in kPrefixos, and so of its file in what Mes() gives.
size_t Indice(std::string_view prefixo) {
  return static_cast<size_t>(std::find(std::begin(kPrefixos), std::end(kPrefixos), prefixo) - std::begin(kPrefixos));
}

// The targets' key: branch, month, project, product, kind.
using ChaveMeta = std::tuple<uint32_t, uint16_t, uint32_t, uint32_t, uint8_t>;

class Remocao : public EmpresaOPRetornos {
 protected:
  static constexpr uint32_t kPedido = Chave(3);

  void SetUp() override {
    ASSERT_EQ(metas_.Registro(), S_OK);
    EmpresaOPRetornos::SetUp();
    if (HasFatalFailure()) return;
    SaldoInicialInsumo(10);
    ASSERT_NO_FATAL_FAILURE(SemeiaPedidoIntegrado(kPedido));
    DefineMestre([](PPRegistroMestre& mestre) {
      mestre.cLiberarItemPedido = 1;
      mestre.cPermitirCancelRemessaIndustrializacao = 0;
    });
    // A normal operation: only its reports' removal clears the process's forced closing.
    normal_ = Operacao('O');
  }

  // A production operation of the type; its pointer.
  int32_t Operacao(uint8_t cTipoOperacao) const {
    CPPServidorOperacaoProducao operacoes;
    EXPECT_EQ(operacoes.Inicializa(Sessao(), 0), S_OK);
    _REG_VARMO_OPERACAO_PRODUCAOPS operacao{};
    std::snprintf(operacao.szCodigo, sizeof operacao.szCodigo, "TIPO%c", cTipoOperacao);
    std::snprintf(operacao.szDescricao, sizeof operacao.szDescricao, "TIPO %c", cTipoOperacao);
    operacao.cAtivo = 1;
    operacao.cTipoOperacao = cTipoOperacao;
    int32_t ponteiro = 0;
    EXPECT_EQ(operacoes.Grava(0, operacao, &ponteiro), S_OK);
    return ponteiro;
  }

  // A requirement of 10 of the order's product, recorded today at branch 1; its PPNC record.
  uint32_t Necessidade() {
    std::string necessidade(kTamanhoNC, '\0');
    necessidade.replace(0, 8, Q(10 * kUm));
    necessidade.replace(44, 4, U32(kProdutoFabricado));
    necessidade.replace(74, 2, U16(kFilial));
    necessidade.replace(80, 2, U16(DiaFixado()));
    return Anexa("PPNC", kTamanhoNC, necessidade);
  }

  // An order over the receiving processes given (the last one is the order's last) with one item.
  uint32_t Ordem(ItemOP item, std::vector<int32_t> processos = {}, const std::function<void(OPTeste&)>& muda = nullptr) {
    if (processos.empty()) processos = {processos_[0]};
    std::vector<ProcessoOP> dados;
    for (int32_t processo : processos) dados.push_back({processo, true});
    OPTeste op = NovaOP(dados, {item});
    op.cabecalho.lPonteiroColecao = 6;
    if (muda) muda(op);
    return GravaNova(op);
  }

  _REG_VARMO_OP_APONTAMENTO Relato(uint32_t chaveOP, int32_t processo, int64_t quantidade, int64_t refugo,
                                   const ItemOP& item) const {
    _REG_VARMO_OP_APONTAMENTO reg{};
    reg.lPonteiroOP = chaveOP;
    reg.lPonteiroProcesso = processo;
    reg.lPonteiroOperacaoProducao = normal_;
    reg.vQuantidadeApontada.int64 = quantidade * kUm;
    reg.vQuantidadeRefugo.int64 = refugo * kUm;
    reg.cTipoProducao = 1;
    reg.cTipoItem = item.cTipoItem;
    reg.lPonteiroPedidoNecessidade = item.lPonteiroPedidoNecessidade;
    reg.usIdxItemPedido = item.usIdxItemPedido;
    reg.usDataApontamentoInicio = DiaFixado();
    reg.usHoraApontamentoInicio = 8 * 60;
    return reg;
  }

  // A report with two consumptions, one entry and a scrap entry.
  uint32_t GravaCompleto(uint32_t chaveOP, int32_t processo, const ItemOP& item, HRESULT esperado = S_OK) {
    _REG_VARMO_OP_APONTAMENTO reg = Relato(chaveOP, processo, 4, 1, item);
    baixas_[0] = Movimento(12, kProdutoInsumo, 3);
    baixas_[1] = Movimento(12, kProdutoTerceiros, 2);
    entrada_ = Movimento(11, kProdutoFabricado, 3);
    reg.usQtdMvtoEstoque = 2;
    reg.pregMovimentos = baixas_;
    reg.usQtdMvtoEntrada = 1;
    reg.pregMvtoEntrada = &entrada_;
    reg.cPossuiRefugo = 1;
    reg.regMovimentoRefugo = Movimento(13, kProdutoFabricado, 1, kEstoqueRefugo);
    uint32_t chave = 0;
    EXPECT_EQ(op_.GravaApontamento(reg, &chave, 1), esperado);
    return chave;
  }


  // The stand-ins' state: every balance the reports move, the sales releases, the targets' sums.
  struct Familia {
    std::vector<int64_t> saldos;
    std::string liberacoes;
    std::map<ChaveMeta, int64_t> metas;
    bool operator==(const Familia& o) const {
      return saldos == o.saldos && liberacoes == o.liberacoes && metas == o.metas;
    }
  };
  Familia EstadoFamilia() {
    Familia familia;
    ComEstoque([&](IQVES_Movimento* estoque) {
      for (uint32_t produto : {kProdutoFabricado, kProdutoInsumo, kProdutoTerceiros}) {
        _REG_ES_SALDO_POSICAOPS saldo{};
        _REG_ES_CHAVE_SALDOPS chave{};
        chave.regPosicaoProduto.lPonteiroProduto = produto;
        chave.iPonteiroFilial = kFilial;
        EXPECT_EQ(estoque->LeSaldoPosicao(chave, &saldo, 0, 0), S_OK);
        for (uint8_t tipo : {uint8_t{0}, kEstoqueRefugo}) familia.saldos.push_back(saldo.vSaldoTipoEstoque[tipo].int64);
      }
    });
    const std::string liberacoes = "../FT/LIBERPED.DAT";
    familia.liberacoes = empresa_.Existe(liberacoes) ? empresa_.Le(liberacoes) : std::string();
    // Summed per key: a correction cancels what it corrects.
    for (const _REG_PP_META_PRODUCAOPS& meta : metas_.apontadas) {
      const auto& k = meta.regKey;
      familia.metas[{k.ulPonteiroFilial, k.usMesAno, k.ulPonteiroProjeto, k.regPosicaoProdutoServico.lPonteiroProduto,
                     k.cTipoProdutoServico}] += meta.vQuantProduzida.int64;
    }
    std::erase_if(familia.metas, [](const auto& meta) { return meta.second == 0; });
    return familia;
  }

  // An outsourced report of the first of two processes whose return sent 4 back, three reports of
  // the second process (each as `muda` makes it) and the report's transit return, which names the
  // first of the three, and the second as made for it: what the report's removal takes back with
  // it, to be refused (1596) once the transit reports are gone.
  struct ComTransito {
    uint32_t op = 0, ap = 0, ultimo = 0, gerado = 0;
  };
  void RelatoComTransito(const ItemOP& item, const std::function<void(_REG_VARMO_OP_APONTAMENTO&)>& muda,
                         ComTransito& t) {
    t.op = Ordem(item, {processos_[0], processos_[1]});
    _REG_VARMO_OP_APONTAMENTO reg = Relato(t.op, processos_[0], 4, 0, item);
    reg.cTipoProducao = 0;
    reg.lPonteiroIndustrializador = 5;
    ASSERT_EQ(op_.GravaApontamento(reg, &t.ap, 1), S_OK);
    const RetornoTeste comum{.retornada = 4, .entrada = 91};
    DaRetornos(t.ap, {comum});  // what lets the second process report
    uint32_t proprio = 0;
    for (uint32_t* chave : {&t.ultimo, &t.gerado, &proprio}) {
      _REG_VARMO_OP_APONTAMENTO seguinte = Relato(t.op, processos_[1], 1, 0, item);
      muda(seguinte);
      ASSERT_EQ(op_.GravaApontamento(seguinte, chave, 1), S_OK);
    }
    const uint32_t up = Anexa("PPUP", 16, Q(1 * kUm) + U32(QVGetNumeroDaChave(t.ultimo)) + U16(0) + U16(0));
    DaRetornos(t.ap, {comum, {.retornada = 0, .entrada = 92, .primeiroUP = up, .primeiraGerada = Chaves({t.gerado}),
                              .up = 1, .geradas = 1, .transito = true}});
  }

  std::vector<std::string> Mes() const {
    std::vector<std::string> arquivos;
    for (const char* prefixo : kPrefixos) arquivos.push_back(Arquivo(prefixo));
    return arquivos;
  }

  std::string Ordem(uint32_t chave) const { return Registro("PPOP", kTamanhoOP, QVGetNumeroDaChave(chave)); }
  std::string ItemDa(uint32_t chaveOP) const {
    return Registro("PPIT", kTamanhoIT, U32De(Ordem(chaveOP), 64));
  }

  int32_t normal_ = 0;
  _REG_ES_MOVIMENTOPS baixas_[2]{};
  _REG_ES_MOVIMENTOPS entrada_{};
  MetasFalsas metas_;  // the targets' class
};

// ---- Round trip ----------------------------------------------------------------------------------------

// A sales-order item's report and its removal: balances, releases, targets, the item and the order
// as before; the report kept, removed and stamped today; a second removal changes nothing.
TEST_F(Remocao, RemovingTheLastReportPutsEverythingBackAndASecondRemovalChangesNothing) {
  const ItemOP item{kProdutoFabricado, Quantidade(10), 3, kPedido, 1};
  const uint32_t op = Ordem(item);
  const Familia antes = EstadoFamilia();
  const std::string itemAntes = ItemDa(op);
  const uint8_t situacaoAntes = U8De(Ordem(op), 170);
  const uint32_t chave = GravaCompleto(op, processos_[0], item);
  ASSERT_NE(chave, 0u);
  ASSERT_EQ(U8De(Relatorio(chave), 172), 1) << "the recording released the sales-order item";
  ASSERT_FALSE(EstadoFamilia() == antes);
  ASSERT_NE(ItemDa(op), itemAntes);

  EXPECT_EQ(op_.RemoveApontamento(chave, 1), S_OK);
  const Familia depois = EstadoFamilia();
  EXPECT_EQ(depois.saldos, antes.saldos);
  EXPECT_EQ(depois.liberacoes, antes.liberacoes);
  EXPECT_EQ(depois.metas, antes.metas) << "the entry's target taken back";
  EXPECT_EQ(ItemDa(op), itemAntes);
  EXPECT_EQ(U8De(Ordem(op), 170), situacaoAntes);
  const std::string ap = Relatorio(chave);
  EXPECT_EQ(U8De(ap, 176), 1) << "removed";
  EXPECT_EQ(U8De(ap, 172), 0) << "the release is taken back";
  EXPECT_EQ(U16De(ap, 152), DiaFixado());
  EXPECT_EQ(U16De(ap, 156), kUsuarioTeste);
  for (uint32_t n = 1; n <= QuantidadeRegistros("PPME", kTamanhoME); ++n)
    EXPECT_EQ(U8De(Registro("PPME", kTamanhoME, n), 88), 0) << n;

  const std::vector<std::string> mes = Mes();
  EXPECT_EQ(op_.RemoveApontamento(chave, 1), S_OK);
  EXPECT_TRUE(Mes() == mes) << "the month's files changed";
  EXPECT_TRUE(EstadoFamilia() == depois);
}

// A requirement's item on a service order without entries: the requirement's produced (16) and
// scrapped (32) quantities and the service's target are back where they were.
TEST_F(Remocao, RequirementAndServiceTargetAreTakenBack) {
  const uint32_t nc = Necessidade();
  const ItemOP item{kProdutoFabricado, Quantidade(10), 2, Chave(nc)};
  const uint32_t op = Ordem(item, {}, [](OPTeste& o) {
    o.cabecalho.cTipoProdutoServico = 'S';
    o.itens[0].cTipoProdutoServico = 'S';
  });
  const std::string ncAntes = Registro("PPNC", kTamanhoNC, nc);
  const Familia antes = EstadoFamilia();
  uint32_t chave = 0;
  ASSERT_EQ(op_.GravaApontamento(Relato(op, processos_[0], 5, 1, item), &chave, 1), S_OK);
  ASSERT_EQ(QDe(Registro("PPNC", kTamanhoNC, nc), 16), 4 * kUm);
  ASSERT_EQ(metas_.apontadas.size(), 1u);

  EXPECT_EQ(op_.RemoveApontamento(chave, 1), S_OK);
  EXPECT_EQ(Registro("PPNC", kTamanhoNC, nc), ncAntes);
  EXPECT_TRUE(EstadoFamilia() == antes);
  EXPECT_EQ(metas_.apontadas.size(), 2u) << "one correction, under the recording's key";
}

// An item that matches no item of the order was credited to the order's first item by recording;
// its removal takes it back from there.
TEST_F(Remocao, ReportWithoutMatchingItemIsTakenBackFromTheFirstItem) {
  const ItemOP item{kProdutoFabricado, Quantidade(10)};
  const uint32_t op = Ordem(item);
  const std::string itemAntes = ItemDa(op);
  ItemOP outro = item;
  outro.usIdxItemPedido = 9;
  uint32_t chave = 0;
  ASSERT_EQ(op_.GravaApontamento(Relato(op, processos_[0], 3, 1, outro), &chave, 1), S_OK);
  ASSERT_EQ(QDe(ItemDa(op), 8), 2 * kUm);
  EXPECT_EQ(op_.RemoveApontamento(chave, 1), S_OK);
  EXPECT_EQ(ItemDa(op), itemAntes);
}

// ---- Every kind of report: what recording credited, taken back -------------------------------------

// What a report of the table serves: an order of three receiving processes with one item of that
// source, or (Origem) the reprocess order of a report of 4 sent to reprocessing from the last
// process of an order for the sales order, whose reports name that report as their origin.
enum class Fonte { Complemento, Necessidade, Pedido, Servico, Origem };

const char* NomeFonte(Fonte fonte) {
  constexpr const char* kNomes[] = {"complement", "requirement", "sales order", "service order", "origin"};
  return kNomes[static_cast<int>(fonte)];
}

class RemocaoTipos : public Remocao {
 protected:
  struct Alvo {
    uint32_t op = 0;
    ItemOP item;
    uint32_t origem = 0;     // the origin report's key; 0: none
    int64_t programada = 10;  // what each process before the reported one reports first
  };

  Alvo Prepara(Fonte fonte) {
    const std::vector<int32_t> tres = {processos_[0], processos_[1], processos_[2]};
    const ItemOP pedido{kProdutoFabricado, Quantidade(10), 3, kPedido, 1};
    switch (fonte) {
      case Fonte::Complemento:
        return {Ordem(complemento_, tres), complemento_};
      case Fonte::Necessidade: {
        const ItemOP item{kProdutoFabricado, Quantidade(10), 2, Chave(Necessidade())};
        return {Ordem(item, tres), item};
      }
      case Fonte::Pedido:
        return {Ordem(pedido, tres), pedido};
      case Fonte::Servico:
        return {Ordem(complemento_, tres,
                      [](OPTeste& o) {
                        o.cabecalho.cTipoProdutoServico = 'S';
                        o.itens[0].cTipoProdutoServico = 'S';
                      }),
                complemento_};
      case Fonte::Origem:
        break;
    }
    const uint32_t origem = Ordem(pedido, tres);
    for (int p : {0, 1}) Reporta(Relato(origem, processos_[p], 10, 0, pedido));
    _REG_VARMO_OP_APONTAMENTO reprocessar = Relato(origem, processos_[2], 4, 0, pedido);
    reprocessar.cGerouReprocesso = 1;
    const uint32_t chave = Reporta(reprocessar);
    const uint32_t reprocesso = U32De(Relatorio(chave), 136);
    // The start that its first process brought from the origin's gives way to its own reports'
    // (none yet), as after any change of its reports.
    EXPECT_EQ(op_.AtualizaSituacaoProcesso(reprocesso, processos_[0], 0), S_OK);
    return {reprocesso, {kProdutoFabricado, {}, 4}, chave, 4};
  }

  uint32_t Reporta(const _REG_VARMO_OP_APONTAMENTO& reg) {
    uint32_t chave = 0;
    EXPECT_EQ(op_.GravaApontamento(reg, &chave, 1), S_OK);
    return chave;
  }

  // A report of 4 (1 of it scrapped) of the kind, with one entry movement unless the order is a
  // service order, whose production goes to its target.
  _REG_VARMO_OP_APONTAMENTO Relato(const Alvo& alvo, int32_t processo, int32_t operacao, uint8_t cTipoProducao,
                                   Fonte fonte) {
    _REG_VARMO_OP_APONTAMENTO reg = Remocao::Relato(alvo.op, processo, 4, 1, alvo.item);
    reg.lPonteiroOperacaoProducao = operacao;
    reg.cTipoProducao = cTipoProducao;
    reg.lPonteiroIndustrializador = cTipoProducao == kProducaoExterna ? 5 : 0;
    reg.ulChaveApontamentoOPOrigem = alvo.origem;
    if (fonte == Fonte::Servico) return reg;
    entrada_ = Movimento(11, kProdutoFabricado, 3);
    reg.usQtdMvtoEntrada = 1;
    reg.pregMvtoEntrada = &entrada_;
    return reg;
  }
  using Remocao::Relato;

  const ItemOP complemento_{kProdutoFabricado, Quantidade(10)};
};

// Recorded and removed, a report of any operation type, internal or outsourced, on the first,
// middle or last process, for any source, leaves every record it touched as it was, byte for byte,
// and the stand-ins' balances, releases and targets as they were. Apart stay what is the report's
// own: its record (marked removed and stamped), the runs appended for it, and its process's list,
// which keeps naming it.
TEST_F(RemocaoTipos, EveryKindOfReportRecordedAndRemovedLeavesEveryRecordAsItWas) {
  const std::map<uint8_t, int32_t> operacoes = {{'O', normal_}, {'P', Operacao('P')}, {'S', Operacao('S')}};
  const std::vector<Fonte> todas = {Fonte::Complemento, Fonte::Necessidade, Fonte::Pedido, Fonte::Servico,
                                    Fonte::Origem};
  for (const auto& [cTipoOperacao, operacao] : operacoes) {
    for (const uint8_t cTipoProducao : {kProducaoInterna, kProducaoExterna}) {
      for (const int posicao : {0, 1, 2}) {
        // Only a last-process report credits: before it, the sources with most to take back.
        for (const Fonte fonte : posicao == 2 ? todas : std::vector<Fonte>{Fonte::Necessidade, Fonte::Origem}) {
          SCOPED_TRACE(std::string("operation ") + char(cTipoOperacao) + (cTipoProducao ? ", internal" : ", outsourced") +
                       ", process " + std::to_string(posicao + 1) + ", " + NomeFonte(fonte));
          const Alvo alvo = Prepara(fonte);
          ASSERT_NE(alvo.op, 0u);
          for (int p = 0; p < posicao; ++p) {
            _REG_VARMO_OP_APONTAMENTO anterior = Relato(alvo.op, processos_[p], alvo.programada, 0, alvo.item);
            anterior.ulChaveApontamentoOPOrigem = alvo.origem;
            Reporta(anterior);
          }
          const std::vector<std::string> antes = Mes();
          const Familia familia = EstadoFamilia();
          const uint32_t chave = Reporta(Relato(alvo, processos_[posicao], operacao, cTipoProducao, fonte));
          ASSERT_NE(chave, 0u);
          const bool bCredita = posicao == 2 && (cTipoProducao == kProducaoInterna || fonte == Fonte::Origem);
          if (bCredita) {
            EXPECT_NE(Arquivo("PPIT"), antes[Indice("PPIT")]) << "recording credited an item";
          }

          ASSERT_EQ(op_.RemoveApontamento(chave, 1), S_OK);
          ASSERT_EQ(U8De(Relatorio(chave), 176), 1);
          std::vector<std::string> depois = Mes();
          std::vector<std::string> esperado = antes;
          // The reported process keeps listing the removed report.
          const size_t processo = (U32De(Ordem(alvo.op), 60) + posicao) * kTamanhoPR;
          for (std::vector<std::string>* arquivos : {&depois, &esperado}) {
            std::string& pr = (*arquivos)[Indice("PPPR")];
            ASSERT_GE(pr.size(), processo + kTamanhoPR);
            pr.replace(processo + 68, 4, U32(0));
            pr.replace(processo + 82, 2, U16(0));
          }
          for (size_t i = 0; i < esperado.size(); ++i)
            EXPECT_TRUE(depois[i].substr(0, esperado[i].size()) == esperado[i]) << kPrefixos[i] << " changed";
          EXPECT_TRUE(EstadoFamilia() == familia);
        }
      }
    }
  }
}

// ---- Refusals ------------------------------------------------------------------------------------------

TEST_F(Remocao, RefusalsLeaveTheMonthAndTheStandInsAsTheyWere) {
  const ItemOP item{kProdutoFabricado, Quantidade(10)};
  struct Caso {
    const char* nome;
    // Makes the order and the report to remove, and what refuses it; the report's key.
    std::function<uint32_t()> prepara;
    HRESULT esperado;
  };
  auto simples = [&](const std::function<void(uint32_t op, uint32_t ap)>& muda) {
    return [&, muda] {
      const uint32_t op = Ordem(item);
      const uint32_t chave = GravaCompleto(op, processos_[0], item);
      muda(op, chave);
      return chave;
    };
  };
  const std::vector<Caso> casos = {
      {"report kind 5", simples([&](uint32_t, uint32_t ap) { Altera("PPAP", kTamanhoAP, QVGetNumeroDaChave(ap), 183, U8(5)); }),
       Erro(1714)},
      {"linked reports", simples([&](uint32_t, uint32_t ap) { Altera("PPAP", kTamanhoAP, QVGetNumeroDaChave(ap), 170, U16(1)); }),
       Erro(1715)},
      {"forced closing by another report",
       simples([&](uint32_t op, uint32_t) { Altera("PPIT", kTamanhoIT, U32De(Ordem(op), 64), 59, U8(1)); }), Erro(1720)},
      {"the next process reported more",
       [&] {
         const uint32_t op = Ordem(item, {processos_[0], processos_[1]});
         const uint32_t chave = GravaCompleto(op, processos_[0], item);
         uint32_t seguinte = 0;
         EXPECT_EQ(op_.GravaApontamento(Relato(op, processos_[1], 3, 0, item), &seguinte, 1), S_OK);
         return chave;
       },
       Erro(1596)},
      {"reprocess order started",
       simples([&](uint32_t op, uint32_t ap) {
         Altera("PPAP", kTamanhoAP, QVGetNumeroDaChave(ap), 178, U8(1));
         Altera("PPAP", kTamanhoAP, QVGetNumeroDaChave(ap), 136, U32(op));
         Altera("PPOP", kTamanhoOP, QVGetNumeroDaChave(op), 170, U8(2));
       }),
       Erro(1663)},
      {"billed shipment",
       simples([&](uint32_t op, uint32_t ap) {
         _REG_PP_REMESSA_INDUSTRIALIZACAOPS remessa{};
         remessa.ulChaveOP = op;
         uint32_t chaveRemessa = 0;
         EXPECT_EQ(op_.GravaRemessaIndustrializacao(remessa, kMes, &chaveRemessa), S_OK);
         Altera("PPRM", 60, QVGetNumeroDaChave(chaveRemessa), 36, U8(2));
         Altera("PPAP", kTamanhoAP, QVGetNumeroDaChave(ap), 116, U32(QVGetNumeroDaChave(chaveRemessa)));
       }),
       Erro(1680)},
      {"order interrupted",
       simples([&](uint32_t op, uint32_t) { Altera("PPOP", kTamanhoOP, QVGetNumeroDaChave(op), 170, U8(62)); }),
       Erro(1592)},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const uint32_t chave = caso.prepara();
    ASSERT_NE(chave, 0u);
    const std::vector<std::string> mes = Mes();
    const Familia familia = EstadoFamilia();
    const size_t metas = metas_.apontadas.size();
    EXPECT_EQ(op_.RemoveApontamento(chave, 1), caso.esperado);
    const std::vector<std::string> depois = Mes();
    for (size_t i = 0; i < mes.size(); ++i) EXPECT_TRUE(depois[i] == mes[i]) << kPrefixos[i] << " changed";
    EXPECT_TRUE(EstadoFamilia() == familia);
    EXPECT_EQ(metas_.apontadas.size(), metas);
  }
}

// ---- Reprocessing ---------------------------------------------------------------------------------

// The order that a report sent to reprocessing is cancelled with the report while it has not
// started (99); one cancelled already is left as it is. Recording changed no item for that report,
// so removing it changes none either.
TEST_F(Remocao, ReprocessOrderNotStartedIsCancelledAndOneCancelledAlreadyIsLeftAsItIs) {
  const ItemOP item{kProdutoFabricado, Quantidade(10)};
  for (const bool bCancelada : {false, true}) {
    SCOPED_TRACE(bCancelada ? "cancelled already" : "not started");
    const uint32_t op = Ordem(item);
    const std::string itemAntes = ItemDa(op);
    _REG_VARMO_OP_APONTAMENTO reg = Relato(op, processos_[0], 4, 0, item);
    reg.cGerouReprocesso = 1;
    uint32_t chave = 0;
    ASSERT_EQ(op_.GravaApontamento(reg, &chave, 1), S_OK);
    const uint32_t reprocesso = U32De(Relatorio(chave), 136);
    ASSERT_NE(reprocesso, 0u);
    ASSERT_EQ(U8De(Ordem(reprocesso), 170), 1);
    if (bCancelada) {
      ASSERT_EQ(op_.Cancela(1, &reprocesso, 1), S_OK);
    }
    const std::string antes = Ordem(reprocesso);

    EXPECT_EQ(op_.RemoveApontamento(chave, 1), S_OK);
    EXPECT_EQ(U8De(Ordem(reprocesso), 170), 99);
    if (bCancelada) {
      EXPECT_EQ(Ordem(reprocesso), antes) << "cancelled once only";
    }
    EXPECT_EQ(U8De(Relatorio(chave), 176), 1);
    EXPECT_EQ(ItemDa(op), itemAntes);
  }
}

// Of 10 on the first of two processes, 6 pass and 4 go to reprocessing: the reprocess order's
// reports of its last (only) process give them back to the origin report.
class RemocaoReprocesso : public Remocao {
 protected:
  void SetUp() override {
    Remocao::SetUp();
    if (HasFatalFailure()) return;
    origem_ = Ordem(item_, {processos_[0], processos_[1]});
    uint32_t chave = 0;
    ASSERT_EQ(op_.GravaApontamento(Relato(origem_, processos_[0], 6, 0, item_), &chave, 1), S_OK);
    _REG_VARMO_OP_APONTAMENTO reprocessar = Relato(origem_, processos_[0], 4, 0, item_);
    reprocessar.cGerouReprocesso = 1;
    ASSERT_EQ(op_.GravaApontamento(reprocessar, &reprocessado_, 1), S_OK);
    reprocesso_ = U32De(Relatorio(reprocessado_), 136);
    ASSERT_NE(reprocesso_, 0u);
  }

  uint32_t Devolve(int64_t quantidade, int64_t refugo, uint8_t cEncerramentoForcado = 0) {
    _REG_VARMO_OP_APONTAMENTO reg = Relato(reprocesso_, processos_[0], quantidade, refugo, {kProdutoFabricado, {}, 4});
    reg.ulChaveApontamentoOPOrigem = reprocessado_;
    reg.cEncerramentoForcado = cEncerramentoForcado;
    uint32_t chave = 0;
    EXPECT_EQ(op_.GravaApontamento(reg, &chave, 1), S_OK);
    return chave;
  }
  HRESULT ReportaSegundo(int64_t quantidade) {
    uint32_t chave = 0;
    return op_.GravaApontamento(Relato(origem_, processos_[1], quantidade, 0, item_), &chave, 1);
  }
  uint8_t SituacaoSegundo() const { return U8De(Registro("PPPR", kTamanhoPR, U32De(Ordem(origem_), 60) + 1), 95); }
  int64_t Reprocessada() const { return QDe(Relatorio(reprocessado_), 32); }

  const ItemOP item_{kProdutoFabricado, Quantidade(10)};
  uint32_t origem_ = 0;
  uint32_t reprocessado_ = 0;  // the report that sent 4 to reprocessing
  uint32_t reprocesso_ = 0;    // the order it opened
};

// Each removal takes back from the origin report what the removed report gave it, its good
// quantity (3 - 1 of 1 + 3 - 1 given back), and the reprocess order's item what it credited.
TEST_F(RemocaoReprocesso, RemovingALastProcessReportTakesItsGoodQuantityBackFromTheOrigin) {
  const std::string itemAntes = ItemDa(reprocesso_);
  const uint32_t primeiro = Devolve(1, 0);
  const std::string itemPrimeiro = ItemDa(reprocesso_);
  const uint32_t segundo = Devolve(3, 1);
  ASSERT_EQ(Reprocessada(), 3 * kUm);

  EXPECT_EQ(op_.RemoveApontamento(segundo, 1), S_OK);
  EXPECT_EQ(Reprocessada(), 1 * kUm);
  EXPECT_EQ(ItemDa(reprocesso_), itemPrimeiro);
  EXPECT_EQ(U8De(Relatorio(segundo), 176), 1);
  EXPECT_EQ(op_.RemoveApontamento(primeiro, 1), S_OK);
  EXPECT_EQ(Reprocessada(), 0);
  EXPECT_EQ(ItemDa(reprocesso_), itemAntes);
}

// The origin's order is refreshed too: its second process, which had all it waited for, waits
// again for what is reprocessed (5).
TEST_F(RemocaoReprocesso, OriginsNextProcessWaitsAgainForWhatIsReprocessed) {
  ASSERT_EQ(ReportaSegundo(6), S_OK);
  ASSERT_EQ(SituacaoSegundo(), 5);
  const uint32_t chave = Devolve(4, 0);
  ASSERT_EQ(SituacaoSegundo(), 3);
  EXPECT_EQ(op_.RemoveApontamento(chave, 1), S_OK);
  EXPECT_EQ(SituacaoSegundo(), 5);
  EXPECT_EQ(ReportaSegundo(4), Erro(1604)) << "no longer available to the second process";
}

// A report that closed the item by force reported past what was reprocessed: the origin was
// credited no more than it reported, and no more is taken back from it.
TEST_F(RemocaoReprocesso, NoMoreIsTakenBackThanTheOriginReported) {
  const uint32_t chave = Devolve(6, 0, 1);
  ASSERT_EQ(Reprocessada(), 4 * kUm);
  EXPECT_EQ(op_.RemoveApontamento(chave, 1), S_OK);
  EXPECT_EQ(Reprocessada(), 0);
}

// What the origin's next process reported on the quantity given back must stay covered without
// it: 10 passed on to the second process, 6 would remain. Refused before anything is written.
TEST_F(RemocaoReprocesso, OriginsNextProcessThatUsedTheQuantityRefuses1596Unwritten) {
  ASSERT_EQ(ReportaSegundo(6), S_OK);
  const uint32_t chave = Devolve(4, 0);
  ASSERT_EQ(ReportaSegundo(4), S_OK);
  const std::vector<std::string> mes = Mes();
  const Familia familia = EstadoFamilia();
  EXPECT_EQ(op_.RemoveApontamento(chave, 1), Erro(1596));
  const std::vector<std::string> depois = Mes();
  for (size_t i = 0; i < mes.size(); ++i) EXPECT_TRUE(depois[i] == mes[i]) << kPrefixos[i] << " changed";
  EXPECT_TRUE(EstadoFamilia() == familia);
}

// ---- Outsourced reports with returns ------------------------------------------------------------

// An outsourced report of the first of two processes with two returns: one that made transit (its
// last-process report and the report made for it go with it, first) and one that consumed a report
// and posted a consumption and a scrap entry against a pending invoice. Removing the report takes
// back both returns' work: the inventory as before the report, the consumed report pending again,
// the invoice freed, the item as before; the report ends removed.
TEST_F(Remocao, OutsourcedReportTakesItsReturnsWorkBackWithIt) {
  const ItemOP item{kProdutoFabricado, Quantidade(10)};
  const uint32_t op = Ordem(item, {processos_[0], processos_[1]});
  const Familia antes = EstadoFamilia();
  const std::string itemAntes = ItemDa(op);
  // The return's postings are recorded by the report, then handed over to the return.
  _REG_VARMO_OP_APONTAMENTO reg = Relato(op, processos_[0], 4, 0, item);
  reg.cTipoProducao = 0;
  reg.lPonteiroIndustrializador = 5;
  baixas_[0] = Movimento(12, kProdutoInsumo, 3);
  reg.usQtdMvtoEstoque = 1;
  reg.pregMovimentos = baixas_;
  reg.cPossuiRefugo = 1;
  reg.regMovimentoRefugo = Movimento(13, kProdutoFabricado, 1, kEstoqueRefugo);
  uint32_t ap = 0;
  ASSERT_EQ(op_.GravaApontamento(reg, &ap, 1), S_OK);
  const uint32_t movimento = U32De(Relatorio(ap), 92);
  const uint32_t refugo = U32De(Relatorio(ap), 72);
  ASSERT_NE(movimento, 0u);
  ASSERT_NE(refugo, 0u);
  AlteraRelatorio(ap, 72, U32(0));
  AlteraRelatorio(ap, 92, U32(0));
  AlteraRelatorio(ap, 162, U16(0));
  AlteraRelatorio(ap, 177, U8(0));
  ASSERT_FALSE(EstadoFamilia() == antes);

  RetornoTeste comum{.retornada = 4, .entrada = 91, .nf = NotaPendente(ap), .primeiroMovimento = movimento,
                     .movimentos = 1, .possuiRefugo = true, .movimentoRefugo = refugo};
  DaRetornos(ap, {comum});  // what lets the second process report
  uint32_t consumido = 0, ultimo = 0, gerado = 0;
  ASSERT_EQ(op_.GravaApontamento(Relato(op, processos_[0], 0, 0, item), &consumido, 1), S_OK);
  for (uint32_t* chave : {&ultimo, &gerado})
    ASSERT_EQ(op_.GravaApontamento(Relato(op, processos_[1], 1, 0, item), chave, 1), S_OK);
  comum.primeiraImportada = Chaves({consumido});
  comum.importadas = 1;
  const uint32_t up = Anexa("PPUP", 16, Q(1 * kUm) + U32(QVGetNumeroDaChave(ultimo)) + U16(0) + U16(0));
  const RetornoTeste transito{.retornada = 0, .entrada = 92, .primeiroUP = up, .primeiraGerada = Chaves({gerado}),
                              .up = 1, .geradas = 1, .transito = true};
  DaRetornos(ap, {comum, transito});

  ASSERT_EQ(op_.RemoveApontamento(ap, 1), S_OK);
  for (uint32_t chave : {ultimo, gerado}) EXPECT_EQ(U8De(Relatorio(chave), 176), 1) << "made by the transit";
  EXPECT_EQ(U8De(Relatorio(consumido), 176), 0);
  EXPECT_EQ(U8De(Relatorio(consumido), 184), 1) << "pending again";
  for (uint32_t n : {movimento, refugo}) EXPECT_EQ(U8De(Registro("PPME", kTamanhoME, n), 88), 0) << n;
  EXPECT_EQ(EstadoFamilia().saldos, antes.saldos);
  EXPECT_EQ(ItemDa(op), itemAntes);
  EXPECT_EQ(U8De(Registro("PPNF", kTamanhoNF, QVGetNumeroDaChave(comum.nf)), 14), 255);
  const std::string relatorio = Relatorio(ap);
  EXPECT_EQ(U8De(relatorio, 176), 1);
  EXPECT_EQ(U16De(relatorio, 164), 1) << "the transit return left the list; the other is kept";
  EXPECT_EQ(U32De(Registro("PPRI", kTamanhoRI, U32De(relatorio, 96)), 16), comum.entrada);
}

// A refusal that comes only once the transit returns are gone (1596: the next process reported on
// its own more than would remain) is the removal's own rule, which would refuse it at every retry:
// the removal is put back whole instead of carried on, the transit reports' movements posted again
// under keys that their records now name, and the company goes on. When posting one again fails
// too, the journal keeps it all and the next operation puts the removal back whole first.
TEST_F(Remocao, ARemovalThatItsOwnRulesRefuseAfterItsTransitReturnsIsPutBackWhole) {
  for (const bool bRepostagemFalha : {false, true}) {
    SCOPED_TRACE(bRepostagemFalha ? "posting again refused once" : "posted again at once");
    const ItemOP item{kProdutoFabricado, Quantidade(10)};
    entrada_ = Movimento(11, kProdutoFabricado, 1);
    ComTransito t;
    ASSERT_NO_FATAL_FAILURE(RelatoComTransito(item, [&](_REG_VARMO_OP_APONTAMENTO& seguinte) {
      seguinte.usQtdMvtoEntrada = 1;
      seguinte.pregMvtoEntrada = &entrada_;
    }, t));
    const uint32_t op = t.op, ap = t.ap, ultimo = t.ultimo, gerado = t.gerado;
    const Familia antes = EstadoFamilia();
    const std::string itemAntes = ItemDa(op);
    const std::string relatorio = Relatorio(ap);
    // How many movements the inventory holds with the entries' text of this order, taken back or not.
    const auto textosEntrada = [&] {
      const std::string texto = std::string("Entrada ref. OP ") + static_cast<const char*>(QVChaveParaTexto(op));
      const std::string anexos = empresa_.Le("../ES/MV2117.ANX");  // 05/2024, as the inventory numbers months
      size_t n = 0;
      for (size_t p = anexos.find(texto); p != std::string::npos; p = anexos.find(texto, p + 1)) ++n;
      return n;
    };
    ASSERT_EQ(textosEntrada(), 3u);

    if (bRepostagemFalha) estoque_.Movimento.FalhaMetodo("GravaMovimento", 1, kNegado, 1);
    EXPECT_EQ(op_.RemoveApontamento(ap, 1), Erro(1596));
    EXPECT_EQ(empresa_.Le("PPOPERACAO.DIA").empty(), !bRepostagemFalha) << "emptied only when whole";
    uint32_t outro = 0;
    EXPECT_EQ(op_.GravaApontamento(Relato(op, processos_[0], 1, 0, item), &outro, 1), S_OK) << "the company goes on";
    EXPECT_EQ(empresa_.Le("PPOPERACAO.DIA"), "");

    // The inventory keeps a movement taken back in its files: the one posted again before the
    // refusal, taken back by the next resolution, counts too.
    EXPECT_EQ(textosEntrada(), bRepostagemFalha ? 6u : 5u) << "the two taken back are posted with the text they had";
    // The targets here are the fixture's stand-in, which keeps the calls and no file the journal
    // puts back: only the stock and the sales releases are compared.
    const Familia depois = EstadoFamilia();
    EXPECT_EQ(depois.saldos, antes.saldos) << "every movement stands again";
    EXPECT_EQ(depois.liberacoes, antes.liberacoes);
    EXPECT_EQ(ItemDa(op), itemAntes);
    EXPECT_EQ(Relatorio(ap), relatorio);
    for (uint32_t chave : {ultimo, gerado}) {
      const std::string transito = Relatorio(chave);
      EXPECT_EQ(U8De(transito, 176), 0) << "the transit report stands";
      const std::string movimento = Registro("PPME", kTamanhoME, U32De(transito, 68));
      EXPECT_EQ(U8De(movimento, 88), 1);
      ComEstoque([&](IQVES_Movimento* estoque) {
        _REG_ES_MOVIMENTOPS lido{};
        EXPECT_EQ(estoque->LeMovimento(U32De(movimento, 32), &lido), S_OK) << "its record names a standing movement";
        LiberaRegistroMovimentoES(&lido, 0);
      });
    }
  }
}

// The same removal put back whole by the next operation, after another program posted an entry of
// the input that the transit reports consumed, at a value of its own: the consumptions posted
// again leave at the value they first left at, so the input's average is what that entry alone
// makes of it; and no line of the removal, nor of the reports and returns it had removed, reaches
// the history.
TEST_F(Remocao, ARemovalPutBackWholeLeavesTheAveragesAsTheyWereAndNoLineInTheHistory) {
  const ItemOP item{kProdutoFabricado, Quantidade(10)};
  // 10 more of the input at 10.00 make it 20 at 5.00 before the reports; each consumes 1 at that
  // average.
  const auto media = [&] {
    int64_t v8 = -1;
    ComEstoque([&](IQVES_Movimento* estoque) {
      _REG_ES_FILTRO_SALDOS_PRODUTOPS filtro{};
      filtro.iFilial = kFilial;
      _REG_ES_LISTA_SALDOS_PRODUTOSPS lista{};
      ASSERT_EQ(estoque->LeSaldosProdutos(filtro, &lista), S_OK);
      for (int32_t i = 0; i < lista.lQuantidade; ++i)
        if (lista.pregSaldos[i].regPosicaoProduto.lPonteiroProduto == kProdutoInsumo)
          v8 = lista.pregSaldos[i].v8ValorUnitario.int64;
      CoTaskMemFree(lista.pregSaldos);
    });
    return v8;
  };
  const auto entradaInsumo = [&](int64_t unidades, int64_t v8Valor) {
    ComEstoque([&](IQVES_Movimento* estoque) {
      _REG_ES_MOVIMENTOPS entrada = Movimento(11, kProdutoInsumo, unidades);
      entrada.v8ValorUnitario.int64 = v8Valor;
      uint32_t numero = 0;
      ASSERT_EQ(estoque->GravaMovimento(0, entrada, nullptr, &numero), S_OK);
    });
  };
  constexpr int64_t kV8 = 100'000'000;
  entradaInsumo(10, 10 * kV8);
  baixas_[0] = Movimento(12, kProdutoInsumo, 1);
  ComTransito t;
  ASSERT_NO_FATAL_FAILURE(RelatoComTransito(item, [&](_REG_VARMO_OP_APONTAMENTO& seguinte) {
    seguinte.usQtdMvtoEstoque = 1;
    seguinte.pregMovimentos = baixas_;
  }, t));
  const Familia antes = EstadoFamilia();
  const int64_t mediaAntes = media();
  ASSERT_GT(mediaAntes, 0);
  const auto linhas = [] {
    std::vector<EntradaHistorico> entradas;
    EXPECT_EQ(LeHistoricoEmpresa(Instalacao::kEmpresa, &entradas), S_OK);
    std::vector<std::string> textos;
    for (const EntradaHistorico& entrada : entradas)
      if (entrada.tipo == EntradaHistorico::kLinha) textos.push_back(std::string(1, entrada.operacao) + " " + entrada.texto);
    return textos;
  };
  const std::vector<std::string> linhasAntes = linhas();

  // Posting again fails once: the journal keeps the removal, and the next session puts it back.
  estoque_.Movimento.FalhaMetodo("GravaMovimento", 1, kNegado, 1);
  EXPECT_EQ(op_.RemoveApontamento(t.ap, 1), Erro(1596));
  ASSERT_FALSE(empresa_.Le("PPOPERACAO.DIA").empty());
  // In between, an entry of the input at 50.00, which weighs in against the two consumptions taken
  // back (at 5.00): the average is 7.25 until they are posted again.
  entradaInsumo(1, 50 * kV8);
  CPPServidorOP sessao;
  ASSERT_EQ(sessao.Inicializa(Sessao()), S_OK);
  EXPECT_EQ(empresa_.Le("PPOPERACAO.DIA"), "");

  EXPECT_EQ(EstadoFamilia().saldos[2], antes.saldos[2] + 1 * kUm) << "the input: the entry alone";
  // What the input held before the removal (17 at 5.00), and the entry: 7.50.
  ASSERT_EQ(antes.saldos[2], 17 * kUm);
  ASSERT_EQ(mediaAntes, 5 * kV8);
  EXPECT_EQ(media(), 75 * kV8 / 10) << "as if the removal had never run";
  EXPECT_EQ(linhas(), linhasAntes) << "nothing of the removal, nor of what it had removed";
}

// ---- Retry ---------------------------------------------------------------------------------------------

// The inventory refuses the second consumption's removal once, after it took the first back: a
// movement taken back cannot be put back under its key, so the removal is carried on to its end,
// as after a kill, and answers S_OK with the end as before the report.
TEST_F(Remocao, ARemovalThatFailsHalfWayIsCarriedOnToItsEnd) {
  const ItemOP item{kProdutoFabricado, Quantidade(10), 3, kPedido, 1};
  const uint32_t op = Ordem(item);
  const Familia antes = EstadoFamilia();
  const std::string itemAntes = ItemDa(op);
  const uint32_t chave = GravaCompleto(op, processos_[0], item);
  ASSERT_NE(chave, 0u);

  estoque_.Movimento.FalhaMetodo("RemoveMovimento", 1, kNegado, 1);
  EXPECT_EQ(op_.RemoveApontamento(chave, 1), S_OK);
  EXPECT_TRUE(EstadoFamilia() == antes);
  EXPECT_EQ(ItemDa(op), itemAntes);
  EXPECT_EQ(U8De(Relatorio(chave), 176), 1);
  EXPECT_EQ(op_.RemoveApontamento(chave, 1), S_OK) << "removed already";
  EXPECT_TRUE(EstadoFamilia() == antes);
}

TEST_F(Remocao, NotInitialisedAndKeyWithoutRecord) {
  CPPServidorOP novo;
  EXPECT_EQ(novo.RemoveApontamento(Chave(1), 1), Erro(1585));
  EXPECT_EQ(op_.RemoveApontamento(kMes, 1), Erro(1591));
}

}  // namespace
