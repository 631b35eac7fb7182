// The management-accounting apportionment of the base-system library: which accounts require
// management splits, the splits of an entry's two sides in the accounts' shares (always adding up
// to the entry's value), the list handed over through the task allocator, fresh reads of the
// company's table, and failures: uninitialised, no company directory, injected per method.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/com/taskmem.h"
#include "platform/family/comum/ConsultaFamilia.h"
#include "platform/family/kelmar/CRateioGerencial.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/Instalacao.h"

namespace {

// A code used only for injections here, so a result equal to it can only come from one.
constexpr HRESULT kFalha = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);

// Builds one record of the company's table. Each part is a management account with its weight. The
// parts go into the record's fixed array, so a caller must not pass more than it holds.
ContaRateioGerencial Conta(uint16_t conta, bool exige, std::vector<ParteRateioGerencial> partes) {
  auto registro = Zerado<ContaRateioGerencial>();
  registro.iContaContabil = conta;
  registro.cExigeGerencial = exige ? 1 : 0;
  registro.cQuantidadePartes = static_cast<uint8_t>(partes.size());
  for (size_t i = 0; i < partes.size(); ++i) registro.partes[i] = partes[i];
  return registro;
}

// The value is in ten-thousandths, so 1000000 is 100.00. Account 0 means that side of the entry
// has no account.
tagRegContabilidade_ps Lancamento(int64_t valor, uint16_t debito, uint16_t credito) {
  auto lancamento = Zerado<tagRegContabilidade_ps>();
  lancamento.vValor.int64 = valor;
  lancamento.iContaDebito = debito;
  lancamento.iContaCredito = credito;
  return lancamento;
}

// The three fields a test compares, copied out of the list so that the list can be freed before
// the comparison.
struct Split {
  int64_t valor;
  uint16_t contabil;
  uint16_t gerencial;
  bool operator==(const Split&) const = default;
};

// Lets a failed comparison print the values instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Split& s) {
  return os << "{" << s.valor << ", " << s.contabil << ", " << s.gerencial << "}";
}

// SetConta then GetLancamentosGerenciais; the list freed as the posting frees it.
std::vector<Split> Splits(CRateioGerencial& rateio, const tagRegContabilidade_ps& lancamento) {
  EXPECT_EQ(rateio.SetConta(lancamento, nullptr, 0), S_OK);
  // Starts at a count no case expects, so an output left unwritten cannot pass for an empty list.
  uint16_t quantidade = 99;
  tagRegGerencial_ps* lista = nullptr;
  EXPECT_TRUE(rateio.GetLancamentosGerenciais(&quantidade, &lista));
  std::vector<Split> splits;
  for (uint16_t i = 0; i < quantidade; ++i) {
    const CY valor = lista[i].vValor;
    splits.push_back({valor.int64, lista[i].iContaContabil, lista[i].iContaGerencial});
  }
  // An entry with nothing to split is still a success: the count is 0 and the list is null, with
  // no empty block to free.
  if (quantidade == 0) {
    EXPECT_EQ(lista, nullptr);
  }
  CoTaskMemFree(lista);
  return splits;
}

class RateioGerencialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 10 requires management, split 60/40; 20 is split in three equal weights without requiring
    // it; 30 requires it with no part; 40 has no record.
    ASSERT_EQ(RateioGerencialKelmar::Grava(Instalacao::kEmpresa,
                                           {Conta(10, true, {{101, 60}, {102, 40}}),
                                            Conta(20, false, {{201, 1}, {202, 1}, {203, 1}}), Conta(30, true, {})}),
              S_OK);
    ASSERT_EQ(rateio_.Inicializa(Instalacao::kEmpresa, 7, 1234, 1, 0), S_OK);
  }
  // The injected initialisation failure is set on the class, which the tests share. Without this
  // reset it would fail the next test's SetUp.
  void TearDown() override { RateioGerencialKelmar::Classe().FalhaInicializacao(S_OK); }

  Instalacao instalacao_;
  // Declared after the installation, so it is destroyed first, while the installation still
  // stands.
  CRateioGerencial rateio_;
};

}  // namespace

TEST_F(RateioGerencialTest, TellsWhichAccountsRequireManagement) {
  const auto inicializacao = RateioGerencialKelmar::Classe().Inicializacoes().back();
  EXPECT_EQ(inicializacao.empresa, "TESTE");
  EXPECT_EQ(inicializacao.usuario, 7);
  EXPECT_EQ(inicializacao.sessao, 1234);

  struct Caso {
    uint16_t conta;
    int32_t exige;
    int mensagens;
  };
  for (const Caso caso : {Caso{10, 1, 2}, Caso{20, 0, 3}, Caso{30, 1, 0}, Caso{40, 0, 0}, Caso{0, 0, 0}}) {
    SCOPED_TRACE(caso.conta);
    int32_t exige = -1;
    CStringArray mensagens;
    // An entry from before the call. The expected counts leave it out, so the call must empty the
    // list even when it has nothing to add.
    mensagens.Add(CString("antiga"));
    EXPECT_EQ(rateio_.ContaPossuiRelacionamento(caso.conta, 1, 20000, &exige, &mensagens, nullptr), S_OK);
    // Requiring management and having parts are separate: account 20 has three parts and answers
    // 0, account 30 has none and answers 1. The messages follow the parts, one for each.
    EXPECT_EQ(exige, caso.exige);
    EXPECT_EQ(mensagens.GetSize(), caso.mensagens);
  }
  int32_t exige = -1;
  // The message list may be null, but the answer's pointer may not.
  EXPECT_EQ(rateio_.ContaPossuiRelacionamento(10, 1, 20000, &exige, nullptr, nullptr), S_OK);
  EXPECT_EQ(exige, 1);
  EXPECT_EQ(rateio_.ContaPossuiRelacionamento(10, 1, 20000, nullptr, nullptr, nullptr), E_POINTER);

  // A fresh read: the table changed by another writer answers at once.
  ASSERT_EQ(RateioGerencialKelmar::Grava(Instalacao::kEmpresa, {Conta(40, true, {{401, 1}})}), S_OK);
  EXPECT_EQ(rateio_.ContaPossuiRelacionamento(40, 1, 20000, &exige, nullptr, nullptr), S_OK);
  EXPECT_EQ(exige, 1);
  // Grava replaces the whole table, so account 10 now has no record and answers 0, like any
  // unknown account.
  EXPECT_EQ(rateio_.ContaPossuiRelacionamento(10, 1, 20000, &exige, nullptr, nullptr), S_OK);
  EXPECT_EQ(exige, 0);
}

TEST_F(RateioGerencialTest, SplitsEachSideInItsSharesAddingUpToTheValue) {
  struct Caso {
    const char* nome;
    tagRegContabilidade_ps lancamento;
    std::vector<Split> esperados;
  };
  // Each part is value times weight over the sum of weights, rounded, and the last gets what is
  // left. For 1000001 over 60/40 the first is 600000.6, rounded to 600001, leaving 400000. In
  // thirds, 333333.67 gives 333334 twice and leaves 333333. A value of 1 rounds to 0 twice and the
  // last part takes the 1. Negative values mirror the positive ones.
  const Caso casos[] = {
      {"100.00 debit over 60/40", Lancamento(1000000, 10, 0), {{600000, 10, 101}, {400000, 10, 102}}},
      {"credit side too", Lancamento(1000000, 0, 10), {{600000, 10, 101}, {400000, 10, 102}}},
      // Thirds: the rounded parts first, the last takes the rest.
      {"debit then credit", Lancamento(1000001, 10, 20),
       {{600001, 10, 101}, {400000, 10, 102}, {333334, 20, 201}, {333334, 20, 202}, {333333, 20, 203}}},
      {"negative value", Lancamento(-1000001, 20, 0), {{-333334, 20, 201}, {-333334, 20, 202}, {-333333, 20, 203}}},
      {"one ten-thousandth", Lancamento(1, 20, 0), {{0, 20, 201}, {0, 20, 202}, {1, 20, 203}}},
      {"no parts, no record, no account", Lancamento(1000000, 30, 40), {}},
      {"zero accounts", Lancamento(1000000, 0, 0), {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(Splits(rateio_, caso.lancamento), caso.esperados);
  }
}

TEST_F(RateioGerencialTest, ListIsOnlyHandedAfterASuccessfulSetConta) {
  uint16_t quantidade = 5;
  // Any pointer that is not null will do, as it is never followed: the refused call must reset it
  // and the count.
  tagRegGerencial_ps* lista = reinterpret_cast<tagRegGerencial_ps*>(&quantidade);
  EXPECT_FALSE(rateio_.GetLancamentosGerenciais(&quantidade, &lista));
  EXPECT_EQ(quantidade, 0);
  EXPECT_EQ(lista, nullptr);

  // An injected SetConta failure forgets the earlier splits.
  ASSERT_EQ(Splits(rateio_, Lancamento(1000000, 10, 0)).size(), 2u);
  RateioGerencialKelmar::Classe().FalhaMetodo("SetConta", 1, kFalha);
  // The same entry succeeded just before, so the refusal below shows that the old splits are not
  // handed over as if they were this call's.
  EXPECT_EQ(rateio_.SetConta(Lancamento(1000000, 10, 0), nullptr, 0), kFalha);
  EXPECT_FALSE(rateio_.GetLancamentosGerenciais(&quantidade, &lista));

  // An injected failure of the hand-over, then the same splits again.
  ASSERT_EQ(rateio_.SetConta(Lancamento(1000000, 10, 0), nullptr, 0), S_OK);
  RateioGerencialKelmar::Classe().FalhaMetodo("GetLancamentosGerenciais", 1, kFalha);
  // A failed hand-over gives no block but keeps the splits, so the caller can ask again without
  // another SetConta.
  EXPECT_FALSE(rateio_.GetLancamentosGerenciais(&quantidade, &lista));
  EXPECT_EQ(lista, nullptr);
  ASSERT_TRUE(rateio_.GetLancamentosGerenciais(&quantidade, &lista));
  EXPECT_EQ(quantidade, 2);
  CoTaskMemFree(lista);

  RateioGerencialKelmar::Classe().FalhaMetodo("ContaPossuiRelacionamento", 1, kFalha);
  int32_t exige = -1;
  EXPECT_EQ(rateio_.ContaPossuiRelacionamento(10, 1, 20000, &exige, nullptr, nullptr), kFalha);
  // Even on failure the answer is written: the -1 becomes 0.
  EXPECT_EQ(exige, 0);
}

TEST_F(RateioGerencialTest, FailedInitialisationLeavesEveryCallFailing) {
  const int antes = RateioGerencialKelmar::Classe().Chamadas("ContaPossuiRelacionamento");
  // Two ways to fail: with S_OK nothing is injected and the company without a directory is
  // refused; with kFalha the valid company fails by injection.
  for (const HRESULT injetada : {S_OK, kFalha}) {
    SCOPED_TRACE(injetada);
    RateioGerencialKelmar::Classe().FalhaInicializacao(injetada);
    // Local to the round, so it is gone before the live objects are counted below.
    CRateioGerencial rateio;
    // Without an injection the company "OUTRA" has no DF directory.
    EXPECT_EQ(rateio.Inicializa(injetada == S_OK ? "OUTRA" : "TESTE", 7, 1234, 1, 0),
              injetada == S_OK ? kFamiliaSemDiretorio : kFalha);
    int32_t exige = -1;
    EXPECT_EQ(rateio.ContaPossuiRelacionamento(10, 1, 20000, &exige, nullptr, nullptr), kFamiliaNaoInicializado);
    EXPECT_EQ(rateio.SetConta(Lancamento(1000000, 10, 0), nullptr, 0), kFamiliaNaoInicializado);
    uint16_t quantidade = 0;
    tagRegGerencial_ps* lista = nullptr;
    EXPECT_FALSE(rateio.GetLancamentosGerenciais(&quantidade, &lista));
  }
  // The refused calls never reached the table.
  EXPECT_EQ(RateioGerencialKelmar::Classe().Chamadas("ContaPossuiRelacionamento"), antes);
  EXPECT_EQ(RateioGerencialKelmar::Classe().Vivos(), 1);  // the fixture's object only

  auto demais = Conta(50, false, {});
  // The count is set by hand, with no parts given, so the record's array is not overrun while the
  // writer still sees one part too many.
  demais.cQuantidadePartes = kMaximoPartesRateio + 1;
  EXPECT_EQ(RateioGerencialKelmar::Grava(Instalacao::kEmpresa, {demais}), E_INVALIDARG);
}
