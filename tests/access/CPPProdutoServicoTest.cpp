// Product and service information over the base system's stand-in: one object with the product
// buffer on and one with it off, asked the same positions, answer from memory (the product's own
// price, units and grid items read once per key, grid items of different grids kept apart) and
// through the servers (the price table's price); a load that fails in any of its steps leaves the
// lookups to the servers, and the next load that succeeds is used again.
#include "access/CPPProdutoServico.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/com/apartment.h"
#include "platform/family/ServidoresFamilia.h"
#include "platform/family/base/ProdutoDF.h"
#include "tests/access/ContagemForcada.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/Instalacao.h"

namespace {

constexpr HRESULT kNegado = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
constexpr uint16_t kUsuario = 7;
// Each product has a different price in each table, so the amount in an answer shows which table
// it was read from. For B2 table 1 gives 200 and table 2 gives 2000.
constexpr uint16_t kTabela1 = 1;
constexpr uint16_t kTabela2 = 2;
// Pointers of the catalogue.
constexpr uint32_t kGradeCinco = 10;   // "A1": grid 5, unit PC (2 decimals)
constexpr uint32_t kSemGrade = 20;     // "B2": no grid, unit KG (3 decimals)
constexpr uint32_t kGradeUm = 30;      // "C3": grid 1, whose item 300 ...
// (1 << 8) + 300 and (2 << 8) + 44 are both 556, so a grid item cache keyed that way would answer
// one grid's item with the other's. The cases for C3 and D4 expect G1 and G2 to stay apart.
constexpr uint32_t kGradeDois = 40;    // "D4": grid 2, whose item 44 would share (grid << 8) + item
// Cadastro() gives no product this pointer; it stands for a lookup that finds nothing.
constexpr uint32_t kAusente = 99;

// CY is a fixed-point amount with four decimals, so whole units are scaled by 10000: Reais(77)
// holds 770000. Pergunta divides by the same factor.
CY Reais(int64_t reais) {
  CY valor;
  valor.int64 = reais * 10000;
  return valor;
}

// Builds the catalogue that the whole fixture relies on. Prices are derived from the product's
// pointer so that the source of an answer can be read off the amount: for B2 (pointer 20) the own
// price is 21, table 1 gives 200 and table 2 gives 2000.
CadastroProdutosDF Cadastro() {
  CadastroProdutosDF c;
  const struct {
    uint32_t ponteiro;
    const char* codigo;
    uint16_t grade;
    uint16_t unidade;
  } produtos[] = {{kGradeCinco, "A1", 5, 1}, {kSemGrade, "B2", 0, 2}, {kGradeUm, "C3", 1, 1}, {kGradeDois, "D4", 2, 1}};
  for (const auto& p : produtos) {
    _REG_PRODUTOPS produto;
    // Fields not set below must be zero, which also leaves the unset text fields empty.
    std::memset(&produto, 0, sizeof produto);
    produto.lPonteiroProduto = static_cast<int32_t>(p.ponteiro);
    Texto(produto.szCodigo, p.codigo);
    produto.iPonteiroGrade1 = p.grade;
    // Unit pointers count from 1: unit 1 is unidades[0] (PC) and unit 2 is unidades[1] (KG).
    produto.iPonteiroUnidadeMedidaEstoque = p.unidade;
    produto.cTipo = 'P';
    produto.vPrecoVendaV8 = Reais(p.ponteiro + 1);  // its own price: 11, 21, 31, 41
    c.produtos.push_back(produto);
    c.precos.push_back({'P', 0, p.ponteiro, kTabela1, Reais(10 * p.ponteiro)});
    c.precos.push_back({'P', 0, p.ponteiro, kTabela2, Reais(100 * p.ponteiro)});
  }
  _REG_SERVICOSPS servico;
  std::memset(&servico, 0, sizeof servico);
  Texto(servico.szCodigo, "S1");
  // Points into the separate list of service units, where unit 1 is HR with 1 decimal. The service
  // cases therefore expect 2 decimals, twice the unit's, although product unit 1 has 2 of its own.
  servico.iPonteiroUnidadeMedida = 1;
  servico.cTipo = 'S';
  c.servicos.push_back(servico);
  // The service is priced under table 2 alone and is addressed as pointer 1, the value the service
  // cases put in their position.
  c.precos.push_back({'S', 0, 1, kTabela2, Reais(77)});
  c.unidades.resize(2);
  std::memset(c.unidades.data(), 0, c.unidades.size() * sizeof(_REG_UNIDADES_MEDIDAPS));
  Texto(c.unidades[0].szCodigo, "PC");
  c.unidades[0].cCasasDecimais = 2;
  Texto(c.unidades[1].szCodigo, "KG");
  c.unidades[1].cCasasDecimais = 3;
  c.unidadesServico.resize(1);
  std::memset(c.unidadesServico.data(), 0, sizeof(_REG_UNIDADES_MEDIDA_SERVICOSPS));
  Texto(c.unidadesServico[0].szCodigo, "HR");
  c.unidadesServico[0].cCasasDecimais = 1;
  const struct {
    uint16_t grade;
    uint16_t item;
    const char* codigo;
  } itens[] = {{5, 2, "M"}, {1, 300, "G1"}, {2, 44, "G2"}};
  for (const auto& i : itens) {
    ItemGradeDF item{};
    item.iGrade = i.grade;
    // The item number is the position within its grid, so an item is identified by grid and number
    // together.
    item.regItem.iPosicao = i.item;
    Texto(item.regItem.szCodigoItemGrade, i.codigo);
    c.itensGrade.push_back(item);
  }
  // The price items of the grid positions under table 2.
  const struct {
    uint32_t produto;
    uint16_t item;
    int64_t reais;
  } precosItens[] = {{kGradeCinco, 2, 1500}, {kGradeUm, 300, 3300}, {kGradeDois, 44, 4400}};
  for (const auto& p : precosItens) {
    ItemTabelaPrecoDF preco{};
    // The filter names the product, the table and the first grid item; the remaining fields stay
    // 0. These prices differ from the product's plain table price, so A1 under table 2 answers
    // 1000 without a grid item and 1500 with item 2.
    preco.regFiltro = {p.produto, kTabela2, p.item, 0, 0, 0};
    preco.regItem.vPrecoVendaV8 = Reais(p.reais);
    c.itensTabelaPreco.push_back(preco);
  }
  return c;
}

// What an answer shows of the paths: result, code, price, decimals, kind and first grid item.
struct Resposta {
  HRESULT hr;
  std::string codigo;
  int64_t reais;
  int casas;
  char tipo;
  std::string item1;
};

// Equality over all six fields lets one EXPECT_EQ check a whole answer, and the operator below
// prints both sides when they differ.
bool operator==(const Resposta& a, const Resposta& b) {
  return a.hr == b.hr && a.codigo == b.codigo && a.reais == b.reais && a.casas == b.casas && a.tipo == b.tipo &&
         a.item1 == b.item1;
}

std::ostream& operator<<(std::ostream& os, const Resposta& r) {
  // The result code is printed in hexadecimal, and std::dec must follow or the price and decimals
  // would come out in hexadecimal too. A zero kind is shown as '0' because a NUL character would
  // be invisible in the message.
  return os << "{hr " << std::hex << r.hr << std::dec << ", '" << r.codigo << "', " << r.reais << ", casas "
            << r.casas << ", '" << (r.tipo ? r.tipo : '0') << "', item1 '" << r.item1 << "'}";
}

// Asks one object for one position and reduces the filled record to a Resposta. The price is
// divided back to whole units, which loses nothing here because the catalogue has whole prices.
Resposta Pergunta(CPPProdutoServico& objeto, _REG_POSICAO_PRODUTOPS posicao, char tipo, uint16_t tabela) {
  CPPDadosInfoProdServ info;
  // A code left from before makes the empty codes expected on failures meaningful: they show that
  // the call cleared the record and did not merely leave it untouched.
  info.SetCodigo("left over");
  const HRESULT hr = objeto.GetInfoProdutoServico(posicao, info, tipo, tabela);
  return {hr,
          std::string(info.GetCodigo()),
          info.GetPrecoVendaV8().int64 / 10000,
          info.GetCasasDecimais(),
          info.GetTipoProdServ(),
          std::string(info.GetCodigoItemGrade1())};
}

// Both objects share the company, user and session and differ in the product buffer alone, so a
// difference between their answers comes from the path taken.
class ProdutoServicoFamilia : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The catalogue and the registered servers must be in place before Inicializa, because the
    // object with the buffer on loads its products during that call.
    ASSERT_EQ(GravaCadastroProdutosDF(Instalacao::kEmpresa, Cadastro()), S_OK);
    ASSERT_EQ(familia_.Registra(), S_OK);
    // Set before Inicializa so that the load happens there; the switch by itself loads nothing
    // while there is no session.
    comBuffer_.SetUsaBufferProduto(true);
    comBuffer_.Inicializa(Instalacao::kEmpresa, kUsuario, 1234);
    semBuffer_.Inicializa(Instalacao::kEmpresa, kUsuario, 1234);
  }
  void TearDown() override {
    // Both objects let go of their servers before CoUninitialize; the members themselves are
    // destroyed after TearDown, when COM is already closed for this thread.
    comBuffer_.Finaliza();
    semBuffer_.Finaliza();
    CoUninitialize();
  }

  // Members are built in this order and destroyed in reverse, so the installation outlasts the
  // servers and the objects that use it.
  Instalacao instalacao_;
  ServidoresFamilia familia_;
  CPPProdutoServico comBuffer_;
  CPPProdutoServico semBuffer_;
};

TEST_F(ProdutoServicoFamilia, TheBufferAnswersOwnPricesAndTheServersTheTablesPrice) {
  // What the buffer answers for a pointer it does not find: success with kind P and everything
  // else empty, where the servers answer kFamiliaNaoEncontrado.
  const Resposta vazia{S_OK, "", 0, 0, 'P', ""};
  const struct {
    const char* caso;
    _REG_POSICAO_PRODUTOPS posicao;
    char tipo;
    uint16_t tabela;
    Resposta comBuffer;
    Resposta semBuffer;
    // Entries that the question adds to the product buffer. The cases depend on their order: the
    // first question for the absent pointer adds one entry, and the second finds it and adds none.
    uint32_t novasEntradas;
  } casos[] = {
      {"a service goes to the servers with its table", {1, 0, 0, 0}, 'S', kTabela2,
       {S_OK, "S1", 77, 2, 'S', ""}, {S_OK, "S1", 77, 2, 'S', ""}, 0},
      {"any letter but P is a service", {1, 0, 0, 0}, 'x', kTabela2,
       {S_OK, "S1", 77, 2, 'S', ""}, {S_OK, "S1", 77, 2, 'S', ""}, 0},
      {"own price against the table's; twice the unit's 3 decimals", {kSemGrade, 0, 0, 0}, 'P', kTabela2,
       {S_OK, "B2", 21, 6, 'P', ""}, {S_OK, "B2", 2000, 6, 'P', ""}, 0},
      {"the table argument is not used with the buffer", {kSemGrade, 0, 0, 0}, 'P', kTabela1,
       {S_OK, "B2", 21, 6, 'P', ""}, {S_OK, "B2", 200, 6, 'P', ""}, 0},
      {"item 1 = 0 leaves grid item 1 empty", {kGradeCinco, 0, 0, 0}, 'P', kTabela2,
       {S_OK, "A1", 11, 4, 'P', ""}, {S_OK, "A1", 1000, 4, 'P', ""}, 0},
      {"a grid position: no price item with the buffer", {kGradeCinco, 2, 0, 0}, 'P', kTabela2,
       {S_OK, "A1", 11, 4, 'P', "M"}, {S_OK, "A1", 1500, 4, 'P', "M"}, 0},
      {"grid 1 item 300", {kGradeUm, 300, 0, 0}, 'P', kTabela2,
       {S_OK, "C3", 31, 4, 'P', "G1"}, {S_OK, "C3", 3300, 4, 'P', "G1"}, 0},
      {"grid 2 item 44 is another item", {kGradeDois, 44, 0, 0}, 'P', kTabela2,
       {S_OK, "D4", 41, 4, 'P', "G2"}, {S_OK, "D4", 4400, 4, 'P', "G2"}, 0},
      {"an absent pointer: empty fields and a new entry", {kAusente, 0, 0, 0}, 'P', kTabela2,
       vazia, {kFamiliaNaoEncontrado, "", 0, 0, 0, ""}, 1},
      {"the absent pointer again: its entry", {kAusente, 0, 0, 0}, 'P', kTabela2,
       vazia, {kFamiliaNaoEncontrado, "", 0, 0, 0, ""}, 0},
  };
  // Without this a failed load would send the buffered object to the servers, and the cases would
  // fail for a reason that is hard to see.
  ASSERT_TRUE(comBuffer_.GetBufferProdutoCarregado());
  for (const auto& c : casos) {
    // Counted again in each round, since an entry added by one case remains for those after it.
    const uint32_t antes = comBuffer_.GetBufferProduto().GetCount();
    EXPECT_EQ(Pergunta(comBuffer_, c.posicao, c.tipo, c.tabela), c.comBuffer) << c.caso;
    EXPECT_EQ(Pergunta(semBuffer_, c.posicao, c.tipo, c.tabela), c.semBuffer) << c.caso;
    EXPECT_EQ(comBuffer_.GetBufferProduto().GetCount(), antes + c.novasEntradas) << c.caso;
  }
  // The object with the buffer off has answered the same questions without storing a product.
  EXPECT_EQ(semBuffer_.GetBufferProduto().GetCount(), 0u);
}

TEST_F(ProdutoServicoFamilia, UnitsAndGridItemsAreReadOncePerKeyAndAFailedReadIsReturnedAndNotKept) {
  const _REG_POSICAO_PRODUTOPS posicao{kGradeCinco, 2, 0, 0};
  // This first answer reads unit 1 and item 2 of grid 5, which are then held for the questions
  // below.
  ASSERT_EQ(Pergunta(comBuffer_, posicao, 'P', kTabela2).hr, S_OK);
  // Every read of a unit or a grid item fails from now on, once.
  familia_.base.Produto.FalhaMetodo("LeUnidadeMedida", 1, kNegado);
  familia_.base.GradesProduto.FalhaMetodo("LeItemGrade", 1, kNegado);
  // Unit and grid item are both held, so no read happens and neither prepared failure is used up.
  EXPECT_EQ(Pergunta(comBuffer_, posicao, 'P', kTabela2), (Resposta{S_OK, "A1", 11, 4, 'P', "M"}));
  // C3 shares unit 1 with A1, so the one read needed is grid item 300, and that uses up the grid
  // failure.
  EXPECT_EQ(Pergunta(comBuffer_, {kGradeUm, 300, 0, 0}, 'P', kTabela2), (Resposta{kNegado, "", 0, 0, 0, ""}));
  // B2 has no grid but needs unit 2, which is not held yet, so this uses up the unit failure.
  EXPECT_EQ(Pergunta(comBuffer_, {kSemGrade, 0, 0, 0}, 'P', kTabela2), (Resposta{kNegado, "", 0, 0, 0, ""}));
  // The failure was not stored as an entry, so the unit is read again and this time found.
  EXPECT_EQ(Pergunta(comBuffer_, {kSemGrade, 0, 0, 0}, 'P', kTabela2), (Resposta{S_OK, "B2", 21, 6, 'P', ""}));
  EXPECT_EQ(Pergunta(comBuffer_, {kGradeUm, 300, 0, 0}, 'P', kTabela2),
            (Resposta{S_OK, "C3", 31, 4, 'P', "G1"}));
  // Units 1 and 2, and below items (5, 2) and (1, 300): one entry for each key read successfully,
  // none for the failed reads.
  EXPECT_EQ(comBuffer_.GetBufferUnidade().GetCount(), 2u);
  EXPECT_EQ(comBuffer_.GetBufferItemGrade().GetCount(), 2u);
}

TEST_F(ProdutoServicoFamilia, SwitchedOnBeforeInicializaItLoadsNothingUntilInicializa) {
  CPPProdutoServico objeto;
  // The fixture's buffered object has already created a product server, so creations are compared
  // with this starting count and not with zero.
  const int criacoes = familia_.base.Produto.Criacoes();
  objeto.SetUsaBufferProduto(true);
  EXPECT_EQ(familia_.base.Produto.Criacoes(), criacoes);
  EXPECT_EQ(objeto.GetBufferProduto().GetCount(), 0u);
  EXPECT_FALSE(objeto.GetBufferProdutoCarregado());
  objeto.Inicializa(Instalacao::kEmpresa, kUsuario, 1234);
  EXPECT_EQ(familia_.base.Produto.Criacoes(), criacoes + 1);
  EXPECT_EQ(objeto.GetBufferProduto().GetCount(), 4u);
  // The size is the count plus 21 percent cut to a whole number: 4.84 becomes 4, not 5.
  EXPECT_EQ(objeto.GetBufferProduto().GetTamanhoTabela(), 4u);  // 4 x 1.21
  objeto.Finaliza();
}

TEST_F(ProdutoServicoFamilia, TheBuffersOutliveTheCachesClearingFinalizaAndSwitchingOff) {
  const _REG_POSICAO_PRODUTOPS posicao{kGradeCinco, 2, 0, 0};
  ASSERT_EQ(Pergunta(comBuffer_, posicao, 'P', kTabela2).hr, S_OK);
  // Neither this call nor Finaliza may empty the three buffers; the counts below are those left by
  // the load and the single question.
  comBuffer_.LimparBuffer(false);
  comBuffer_.Finaliza();
  EXPECT_EQ(comBuffer_.GetBufferProduto().GetCount(), 4u);
  EXPECT_EQ(comBuffer_.GetBufferUnidade().GetCount(), 1u);
  EXPECT_EQ(comBuffer_.GetBufferItemGrade().GetCount(), 1u);
  // Without a session, and everything held: no server is needed.
  EXPECT_EQ(Pergunta(comBuffer_, posicao, 'P', kTabela2), (Resposta{S_OK, "A1", 11, 4, 'P', "M"}));

  comBuffer_.Inicializa(Instalacao::kEmpresa, kUsuario, 1234);
  comBuffer_.SetUsaBufferProduto(false);
  EXPECT_EQ(comBuffer_.GetBufferProduto().GetCount(), 4u);
  // With the switch off the question goes to the servers again, whose price for grid item 2 under
  // table 2 is 1500, even though the old entries are still in memory.
  EXPECT_EQ(Pergunta(comBuffer_, posicao, 'P', kTabela2).reais, 1500);
  // Switched on again: a new load, which sees a price changed since.
  CadastroProdutosDF cadastro = Cadastro();
  // The first product is A1, the one being asked; its own price moves from 11 to 12.
  cadastro.produtos[0].vPrecoVendaV8 = Reais(12);
  ASSERT_EQ(GravaCadastroProdutosDF(Instalacao::kEmpresa, cadastro), S_OK);
  EXPECT_EQ(Pergunta(comBuffer_, posicao, 'P', kTabela2).reais, 1500);
  comBuffer_.SetUsaBufferProduto(true);
  // An answer of 11 would mean that the entries of the first load were still in use.
  EXPECT_EQ(Pergunta(comBuffer_, posicao, 'P', kTabela2).reais, 12);
}

// Whatever step of the load fails, the products are asked of the servers exactly as with the
// buffer off; the next load that succeeds is used again. A count of 0 is a load of nothing.
TEST_F(ProdutoServicoFamilia, AFailedLoadLeavesProductsToTheServersUntilALoadSucceeds) {
  const struct {
    const char* caso;
    const char* metodo;   // the call that fails, or
    // 0xFFFFFFFF makes the arrays impossible to allocate, while 0 is a valid count and leaves an
    // empty buffer that is in use.
    uint32_t quantidade;  // the count answered instead (with metodo null)
    bool usaBuffer;       // the failed load's lookups still come from the buffer
  } casos[] = {
      {"the count fails", "QuantidadeProdutos", 0, false},
      {"the pointers fail", "PonteirosProdutos", 0, false},
      {"the records fail", "LePonteirosProdutos", 0, false},
      {"arrays too large to allocate", nullptr, 0xFFFFFFFFu, false},
      {"a count of 0", nullptr, 0, true},
  };
  const _REG_POSICAO_PRODUTOPS posicoes[] = {{kGradeCinco, 2, 0, 0}, {kSemGrade, 0, 0, 0}};
  for (const auto& c : casos) {
    CPPProdutoServico objeto;
    // Initialised with the buffer off, so that the load, and the failure prepared for it, happen
    // in the SetUsaBufferProduto call below.
    objeto.Inicializa(Instalacao::kEmpresa, kUsuario, 1234);
    if (c.metodo)
      familia_.base.Produto.FalhaMetodo(c.metodo, 1, kNegado);
    else
      ContaNaProxima(familia_.base.Produto, objeto, c.quantidade);
    objeto.SetUsaBufferProduto(true);
    EXPECT_EQ(objeto.GetBufferProdutoCarregado(), c.usaBuffer) << c.caso;
    for (const auto& posicao : posicoes) {
      // After a load of nothing each pointer is absent, so the buffer answers success with empty
      // fields. After a failed load the expected answer is taken from the object without a buffer
      // at that moment.
      const Resposta esperada = c.usaBuffer ? Resposta{S_OK, "", 0, 0, 'P', ""} : Pergunta(semBuffer_, posicao, 'P', kTabela2);
      EXPECT_EQ(Pergunta(objeto, posicao, 'P', kTabela2), esperada) << c.caso;
    }
    // Switching on an object that is already on loads again. The prepared failure applied once, so
    // this load succeeds.
    objeto.SetUsaBufferProduto(true);
    EXPECT_TRUE(objeto.GetBufferProdutoCarregado()) << c.caso;
    // The own price 11 shows that the buffer is answering again, as the servers would give 1500.
    // In the case of a count of 0 the new load also replaces the empty entry that the lookup above
    // left for this pointer.
    EXPECT_EQ(Pergunta(objeto, posicoes[0], 'P', kTabela2), (Resposta{S_OK, "A1", 11, 4, 'P', "M"})) << c.caso;
    objeto.Finaliza();
  }
}

}  // namespace
