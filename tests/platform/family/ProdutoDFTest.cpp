// The product and grid servers' stand-ins answer from their files: every call with a key it holds
// and one it does not, counts against reads, the bulk reads against the single ones, prices per
// price table with a grid position's item overriding, injected failures, and a change made by
// another process seen by the next call.
#include "platform/family/base/ProdutoDF.h"

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/family/base/ServidorBase.h"
#include "tests/platform/family/FamiliaSemeada.h"

namespace {

// A failure code that tells an injected failure apart from the server's own answers: as an HRESULT
// it is 0x80070005, negative like every failure.
constexpr HRESULT kNegado = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
constexpr uint16_t kTabela1 = 1;
constexpr uint16_t kTabela2 = 2;
// The only grid in the files. The cases use kGradeTamanho + 1, which is 6, as a grid the server
// does not hold.
constexpr uint16_t kGradeTamanho = 5;

CY Reais(int64_t centavos) {
  CY valor;
  valor.int64 = centavos * 100;
  return valor;
}

// A BSTR freed at the end of a scope.
struct Bstr {
  // SysAllocString copies the text, so the object owns its BSTR and must live until the call that
  // takes it has returned.
  explicit Bstr(const char16_t* texto) : bstr(SysAllocString(texto)) {}
  ~Bstr() { SysFreeString(bstr); }
  BSTR bstr;
};

// Each test gets a freshly written product file set for company "TESTE" and two initialised
// servers reading it. The expected values in Casos() and in the tests are the ones seeded in
// SetUp, so a change to a seeded record has to be followed there.
class ProdutoDFTest : public FamiliaSemeada<ServidorBase> {
 protected:
  void SetUp() override {
    FamiliaSemeada<ServidorBase>::SetUp();
    CadastroProdutosDF c;
    // Products 10 (a grid of sizes, unit 1), 20 (inactive, unit 2, a kit of two of 10 in size M)
    // and 30 (type 'T', standing for 10 and 20).
    c.produtos.resize(3);
    // Clears every byte of the records, padding included, so a field not set below is zero in the
    // file.
    std::memset(c.produtos.data(), 0, c.produtos.size() * sizeof(_REG_PRODUTOPS));
    // The pointers are neither consecutive nor equal to the index, so a server that mistook one
    // for the other would fail the cases. Pointers such as 11, 21, 31 and 40 are left free for the
    // calls that must fail.
    const struct {
      int32_t ponteiro;
      const char* codigo;
      const char* nome;
      uint16_t unidade;
      uint16_t grade;
      uint8_t tipo;
      uint8_t inativo;
    } produtos[] = {{10, "A1", "Camiseta", 1, kGradeTamanho, 'P', 0},
                    {20, "A2", "Kit camisetas", 2, 0, 'P', 1},
                    {30, "GR", "Linha verao", 1, 0, 'T', 0}};
    for (size_t i = 0; i < 3; ++i) {
      _REG_PRODUTOPS& p = c.produtos[i];
      p.lPonteiroProduto = produtos[i].ponteiro;
      Texto(p.szCodigo, produtos[i].codigo);
      Texto(p.szNome, produtos[i].nome);
      p.iPonteiroUnidadeMedidaEstoque = produtos[i].unidade;
      p.iPonteiroGrade1 = produtos[i].grade;
      p.cTipo = produtos[i].tipo;
      p.cInativo = produtos[i].inativo;
      // The record's own prices are 1.00, 2.00 and 3.00. None of them appears in the price tables
      // below, so a test can tell from the value alone where a price came from.
      p.vPrecoVendaV8 = Reais(100 * (i + 1));
    }
    // Index 1 is product 20. The two flags are what LeProdutoLite must carry over to its shorter
    // record.
    c.produtos[1].cKit = 1;
    c.produtos[1].cProdutoDeTerceiros = 1;
    // Services 1 (plain) and 2 (type 'T', standing for 1).
    c.servicos.resize(2);
    std::memset(c.servicos.data(), 0, c.servicos.size() * sizeof(_REG_SERVICOSPS));
    // Services have no pointer set here: a service is known by its place in the table, counted
    // from 1, so index 0 answers as service 1 and index 1 as service 2.
    Texto(c.servicos[0].szCodigo, "S1");
    Texto(c.servicos[0].szNome, "Montagem");
    c.servicos[0].iPonteiroUnidadeMedida = 1;
    c.servicos[0].cTipo = 'S';
    Texto(c.servicos[1].szCodigo, "S2");
    c.servicos[1].cTipo = 'T';
    c.unidades.resize(2);
    std::memset(c.unidades.data(), 0, c.unidades.size() * sizeof(_REG_UNIDADES_MEDIDAPS));
    // Units are also numbered by place from 1. "UN" is unit 1 and "KG" is unit 2, the numbers that
    // the products' unit fields hold.
    Texto(c.unidades[0].szCodigo, "UN");
    Texto(c.unidades[1].szCodigo, "KG");
    c.unidades[1].cCasasDecimais = 3;
    c.unidadesServico.resize(1);
    std::memset(c.unidadesServico.data(), 0, sizeof(_REG_UNIDADES_MEDIDA_SERVICOSPS));
    Texto(c.unidadesServico[0].szCodigo, "HR");
    // Each row gives type, a zero, pointer, price table and price. Product 20 and service 2 have
    // no row, so reading them under table 1 finds the record without a price, while table 9
    // appears in no row and must be refused.
    c.precos = {{'P', 0, 10, kTabela1, Reais(1250)}, {'P', 0, 10, kTabela2, Reais(1500)},
                {'P', 0, 30, kTabela1, Reais(5000)}, {'S', 0, 1, kTabela1, Reais(4000)}};
    ItemTabelaPrecoDF item{};
    // Product 10 under table 2 at item 1 of its grid, size P. Its 17.00 differs from the 15.00
    // which the same table gives the product as a whole.
    item.regFiltro = {10, kTabela2, 1, 0, 0, 0};
    item.regItem.vPrecoVendaV8 = Reais(1700);
    c.itensTabelaPreco = {item};
    _REG_REFERENCIA_GRADEPS referencia{};
    // A grid position is the product's pointer followed by its grid items, so this is product 10
    // in size P. Size M gets no reference, and the failing case of LeReferenciaGrade relies on
    // that.
    referencia.regPosicaoProduto = {10, 1, 0, 0};
    Texto(referencia.szCodigoReferenciaGrade, "REF-P");
    c.referenciasGrade = {referencia};
    const char* tamanhos[] = {"P", "M", "G"};
    for (uint16_t i = 0; i < 3; ++i) {
      ItemGradeDF grade{};
      grade.iGrade = kGradeTamanho;
      // Positions in a grid start at 1: P is 1, M is 2 and G is 3. Position 4 is the first one not
      // held.
      grade.regItem.iPosicao = static_cast<uint16_t>(i + 1);
      Texto(grade.regItem.szCodigoItemGrade, tamanhos[i]);
      c.itensGrade.push_back(grade);
    }
    DescricaoProdutoDF descricao{};
    descricao.lPonteiroProduto = 10;
    // Byte E3 is "ã" in Windows-1252. The escape ends before the "o" because that is not a
    // hexadecimal digit. LeDescricaoProduto must return the text as UTF-16.
    Texto(descricao.szDescricao, "Algod\xE3o");  // Windows-1252
    c.descricoes = {descricao};
    // Each row ends with the group and one member: product 30 stands for 10 and 20, service 2 for
    // service 1. Both groups are records of type 'T', which the grouped calls ask for.
    c.agrupamentos = {{'P', 0, 30, 10}, {'P', 0, 30, 20}, {'S', 0, 2, 1}};
    ComposicaoEstoqueDF linha{};
    linha.lPonteiroProduto = 20;
    // The quantity for one kit: 2.0000 of product 10 at grid item 2, size M. LeComposicaoEstoque
    // multiplies it by the number of kits asked for.
    linha.regLinha.vQuantidade = Reais(200);
    linha.regLinha.regPosicaoProduto = {10, 2, 0, 0};
    c.composicoes = {linha};
    // A fatal failure here leaves SetUp at once, and the test body is then not run, so no test
    // works on half-written files.
    ASSERT_EQ(GravaCadastroProdutosDF("TESTE", c), S_OK);

    produto_.servidor = Cria<IQVDF_Produto>(CLSID_QVDF_Produto, IID_IQVDF_Produto);
    grades_.servidor = Cria<IQVDF_GradesProduto>(CLSID_QVDF_GradesProduto, IID_IQVDF_GradesProduto);
    ASSERT_TRUE(produto_.servidor && grades_.servidor);
    {
      // The inner block frees the company's name before the baseline below is taken, so it cannot
      // be counted there.
      Bstr empresa(u"TESTE");
      ASSERT_EQ(produto_.servidor->Inicializa(empresa.bstr, 7, 1234), S_OK);
      ASSERT_EQ(grades_.servidor->Inicializa(empresa.bstr, 7, 1234), S_OK);
    }
    // Taken after both servers are initialised, so that what they hold from then on is not
    // mistaken for a leak. Tests that compare with it at their end show that every block handed
    // out was freed.
    blocos_ = TaskMemoryOutstandingBlocks();
  }

  // P() and G() lend the fixture's pointers. The callers do not release them.
  IQVDF_Produto* P() { return produto_.servidor; }
  IQVDF_GradesProduto* G() { return grades_.servidor; }

  // One method: a call with keys the server holds (checking what it answers) and one with a key it
  // does not hold; both free what they receive.
  struct Caso {
    // Also the name given to FalhaMetodo, so it must be spelled exactly like the method the case
    // calls. A wrong name would leave the injection unused and the expected failure would not
    // come.
    const char* metodo;
    // Returns the first failing result, or S_OK. Answers are checked only after success, so the
    // same function can run under an injected failure without raising expectations about data that
    // never came.
    std::function<HRESULT()> conhecido;
    // Returns the failure of the call with the unknown key. Where it matters, it also checks that
    // the outputs were left alone or empty.
    std::function<HRESULT()> desconhecido;
  };
  std::vector<Caso> Casos();

  Liberador<IQVDF_Produto> produto_{nullptr};
  Liberador<IQVDF_GradesProduto> grades_{nullptr};
  int32_t blocos_ = 0;
};

// The functions capture the fixture and fetch the servers when they are called, so the list must
// not outlive the test. Each case can run more than once, as the injection test does, because it
// declares its own buffers and changes nothing in the files.
std::vector<ProdutoDFTest::Caso> ProdutoDFTest::Casos() {
  return {
      {"QuantidadeProdutos",
       [this] {
         Bstr x(u"X");
         uint32_t n = 0;
         const HRESULT hr = P()->QuantidadeProdutos(x.bstr, 0, &n);
         // "X" counts the whole table, including the inactive product 20 and the group 30.
         if (SUCCEEDED(hr)) { EXPECT_EQ(n, 3u); }
         return hr;
       },
       [this] {
         Bstr ag(u"AG");
         uint32_t n = 0;
         // Product 31 does not exist, so there is no group to count. The call must fail and not
         // answer zero.
         return P()->QuantidadeProdutos(ag.bstr, 31, &n);
       }},
      {"PonteirosProdutos",
       [this] {
         uint32_t ponteiros[3] = {};
         const HRESULT hr = P()->PonteirosProdutos(3, ponteiros);
         if (SUCCEEDED(hr)) { EXPECT_EQ(std::vector<uint32_t>(ponteiros, ponteiros + 3), (std::vector<uint32_t>{10, 20, 30})); }
         return hr;
       },
       [this] {
         uint32_t ponteiros[4] = {};
         return P()->PonteirosProdutos(4, ponteiros);  // not the table's count
       }},
      {"PonteirosProdutosAgrupados",
       [this] {
         Bstr ag(u"AG");
         uint32_t ponteiros[2] = {};
         const HRESULT hr = P()->PonteirosProdutosAgrupados(ag.bstr, 30, 2, ponteiros);
         if (SUCCEEDED(hr)) { EXPECT_EQ(std::vector<uint32_t>(ponteiros, ponteiros + 2), (std::vector<uint32_t>{10, 20})); }
         return hr;
       },
       [this] {
         Bstr ag(u"AG");
         uint32_t ponteiros[2] = {};
         // A count of 0 agrees with the members that 10 has in the seeded groups, so a mismatched
         // count cannot be what makes the call fail.
         return P()->PonteirosProdutosAgrupados(ag.bstr, 10, 0, ponteiros);  // 10 is not type 'T'
       }},
      {"LePonteirosProdutos",
       [this] {
         // Asked in the reverse of the file's order: the records must come back in the order of
         // the request.
         const uint32_t ponteiros[] = {30, 10};
         _REG_PRODUTOPS registros[2];
         const HRESULT hr = P()->LePonteirosProdutos(2, ponteiros, 1, registros);
         if (SUCCEEDED(hr)) {
           EXPECT_STREQ(registros[0].szCodigo, "GR");
           EXPECT_STREQ(registros[1].szCodigo, "A1");
           EXPECT_EQ(registros[1].vPrecoVendaV8.int64, Reais(100).int64);  // its own price
         }
         return hr;
       },
       [this] {
         // Product 10 is held and 11 is not. One unknown pointer must fail the whole call, without
         // delivering the record already found.
         const uint32_t ponteiros[] = {10, 11};
         _REG_PRODUTOPS registros[2];
         // A pattern no seeded pointer has, so that a write to the first record would show.
         std::memset(registros, 0xAB, sizeof registros);
         const HRESULT hr = P()->LePonteirosProdutos(2, ponteiros, 1, registros);
         EXPECT_EQ(registros[0].lPonteiroProduto, static_cast<int32_t>(0xABABABAB));  // nothing written
         return hr;
       }},
      {"LeProduto",
       [this] {
         _REG_PRODUTOPS registro{};
         // Product 20 has 2.00 in its own record but no row in table 1. The read succeeds with
         // price zero and does not fall back to the record's price.
         const HRESULT hr = P()->LeProduto(20, kTabela1, &registro);
         if (SUCCEEDED(hr)) {
           EXPECT_STREQ(registro.szNome, "Kit camisetas");
           EXPECT_EQ(registro.iPonteiroUnidadeMedidaEstoque, 2);
           EXPECT_EQ(registro.vPrecoVendaV8.int64, 0);  // the table prices others, not it
         }
         return hr;
       },
       [this] {
         _REG_PRODUTOPS registro{};
         return P()->LeProduto(40, kTabela1, &registro);
       }},
      {"LeProdutoLite",
       [this] {
         _REG_PRODUTOLITEPS leve{};
         HRESULT hr = P()->LeProdutoLite(10, 1, &leve);
         if (SUCCEEDED(hr)) { EXPECT_EQ(leve.iPonteiroGrade1, kGradeTamanho); }
         // The same buffer is used again: the grid must go from 5 back to 0, which shows that the
         // second read overwrites what the first one left.
         if (SUCCEEDED(hr)) hr = P()->LeProdutoLite(20, 1, &leve);
         if (SUCCEEDED(hr)) { EXPECT_TRUE(leve.iPonteiroGrade1 == 0 && leve.cKit == 1 && leve.cProdutoDeTerceiros == 1); }
         return hr;
       },
       [this] {
         _REG_PRODUTOLITEPS leve{};
         return P()->LeProdutoLite(0, 1, &leve);
       }},
      {"ExisteProduto",
       [this] {
         Bstr codigo(u"A1");
         int32_t ponteiro = 0;
         _REG_PRODUTOPS registro{};
         const HRESULT hr = P()->ExisteProduto(codigo.bstr, 'X', kTabela2, &ponteiro, &registro);
         if (SUCCEEDED(hr)) {
           EXPECT_EQ(ponteiro, 10);
           // The price is the one of the table asked for, 15.00 under table 2, neither the 12.50
           // of table 1 nor the record's 1.00.
           EXPECT_EQ(registro.vPrecoVendaV8.int64, Reais(1500).int64);
         }
         return hr;
       },
       [this] {
         Bstr codigo(u"A9");
         // A value no product has: after the failure it must still be there.
         int32_t ponteiro = -1;
         _REG_PRODUTOPS registro{};
         const HRESULT hr = P()->ExisteProduto(codigo.bstr, 'X', kTabela1, &ponteiro, &registro);
         EXPECT_EQ(ponteiro, -1);
         return hr;
       }},
      {"LeDescricaoProduto",
       [this] {
         BSTR descricao = nullptr;
         HRESULT hr = P()->LeDescricaoProduto(10, &descricao);
         if (SUCCEEDED(hr)) { EXPECT_EQ(std::u16string(descricao, SysStringLen(descricao)), u"Algodão"); }
         // SysFreeString accepts null, so this line also serves when the call failed and gave no
         // text.
         SysFreeString(descricao);
         descricao = nullptr;
         // A product without a description is not an error: the answer is S_OK with an empty text.
         // Only a product that is not held fails, as 11 does below.
         if (SUCCEEDED(hr)) hr = P()->LeDescricaoProduto(20, &descricao);  // held, without a text
         if (SUCCEEDED(hr)) { EXPECT_EQ(SysStringLen(descricao), 0u); }
         SysFreeString(descricao);
         return hr;
       },
       [this] {
         BSTR descricao = nullptr;
         const HRESULT hr = P()->LeDescricaoProduto(11, &descricao);
         EXPECT_EQ(descricao, nullptr);
         return hr;
       }},
      {"BuscaPonteiros",
       [this] {
         Bstr ax(u"AX");
         _REG_FILTRO_PRODUTOPS filtro{};
         filtro.cIncluiAtivos = 1;
         filtro.cIncluiInativos = 1;
         _REG_VARMO_PONTEIROS_ULONGPS lista{};
         HRESULT hr = P()->BuscaPonteiros('P', ax.bstr, 0, filtro, &lista);
         if (SUCCEEDED(hr)) {
           EXPECT_EQ(std::vector<uint32_t>(lista.plPonteiro, lista.plPonteiro + lista.lQtd), (std::vector<uint32_t>{10, 20, 30})); }
         CoTaskMemFree(lista.plPonteiro);
         // With the inactive ones left out, product 20 drops from the list and 10 and 30 remain.
         // The group is listed like any other product.
         filtro.cIncluiInativos = 0;
         if (SUCCEEDED(hr)) hr = P()->BuscaPonteiros('P', ax.bstr, 0, filtro, &lista);
         if (SUCCEEDED(hr)) {
           EXPECT_EQ(std::vector<uint32_t>(lista.plPonteiro, lista.plPonteiro + lista.lQtd), (std::vector<uint32_t>{10, 30})); }
         CoTaskMemFree(lista.plPonteiro);
         // The same call lists services when the type is 'S'. The answers are their places in the
         // table, 1 and 2.
         if (SUCCEEDED(hr)) hr = P()->BuscaPonteiros('S', ax.bstr, 0, filtro, &lista);
         if (SUCCEEDED(hr)) {
           EXPECT_EQ(std::vector<uint32_t>(lista.plPonteiro, lista.plPonteiro + lista.lQtd), (std::vector<uint32_t>{1, 2})); }
         CoTaskMemFree(lista.plPonteiro);
         return hr;
       },
       [this] {
         Bstr ax(u"AX");
         _REG_FILTRO_PRODUTOPS filtro{};
         _REG_VARMO_PONTEIROS_ULONGPS lista{};
         // The type must be one the server lists. The cases that succeed use 'P' and 'S'.
         return P()->BuscaPonteiros('Q', ax.bstr, 0, filtro, &lista);
       }},
      {"QuantidadeServicos",
       [this] {
         Bstr x(u"X"), ag(u"AG");
         uint32_t n = 0, agrupados = 0;
         HRESULT hr = P()->QuantidadeServicos(x.bstr, 0, &n);
         if (SUCCEEDED(hr)) hr = P()->QuantidadeServicos(ag.bstr, 2, &agrupados);
         // The table holds two services, and service 2 stands for one. The group itself is not
         // counted among its members.
         if (SUCCEEDED(hr)) { EXPECT_TRUE(n == 2 && agrupados == 1); }
         return hr;
       },
       [this] {
         Bstr ag(u"AG");
         uint32_t n = 0;
         return P()->QuantidadeServicos(ag.bstr, 3, &n);
       }},
      {"PonteirosServicosAgrupados",
       [this] {
         Bstr ag(u"AG");
         uint32_t ponteiro = 0;
         const HRESULT hr = P()->PonteirosServicosAgrupados(ag.bstr, 2, 1, &ponteiro);
         if (SUCCEEDED(hr)) { EXPECT_EQ(ponteiro, 1u); }
         return hr;
       },
       [this] {
         Bstr ag(u"AG");
         uint32_t ponteiro = 0;
         return P()->PonteirosServicosAgrupados(ag.bstr, 3, 1, &ponteiro);
       }},
      {"LeServico",
       [this] {
         _REG_SERVICOSPS servico{};
         const HRESULT hr = P()->LeServico(1, kTabela1, &servico);
         if (SUCCEEDED(hr)) { EXPECT_TRUE(std::string(servico.szNome) == "Montagem" && servico.vPrecoVendaV8.int64 == Reais(4000).int64); }
         return hr;
       },
       [this] {
         _REG_SERVICOSPS servico{};
         return P()->LeServico(1, 9, &servico);  // a price table that holds no price
       }},
      {"ExisteServico",
       [this] {
         Bstr codigo(u"S2");
         int32_t ponteiro = 0;
         _REG_SERVICOSPS servico{};
         const HRESULT hr = P()->ExisteServico(codigo.bstr, 'X', kTabela1, &ponteiro, &servico);
         // The pointer found by code is the place in the table, 2 for "S2". Having no price in
         // table 1 does not keep the service from being found.
         if (SUCCEEDED(hr)) { EXPECT_TRUE(ponteiro == 2 && servico.cTipo == 'T'); }
         return hr;
       },
       [this] {
         Bstr codigo(u"");
         int32_t ponteiro = 0;
         _REG_SERVICOSPS servico{};
         return P()->ExisteServico(codigo.bstr, 'X', kTabela1, &ponteiro, &servico);
       }},
      {"QuantidadeUnidadesMedida",
       [this] {
         uint32_t n = 0;
         const HRESULT hr = P()->QuantidadeUnidadesMedida(&n);
         if (SUCCEEDED(hr)) { EXPECT_EQ(n, 2u); }
         // A count has no key to be wrong, so a null output pointer is the failing call here.
         return hr;
       },
       [this] { return P()->QuantidadeUnidadesMedida(nullptr); }},
      {"LeUnidadeMedida",
       [this] {
         _REG_UNIDADES_MEDIDAPS unidade{};
         // Unit 2 is the second record, "KG", with its three decimal places.
         const HRESULT hr = P()->LeUnidadeMedida(2, &unidade);
         if (SUCCEEDED(hr)) { EXPECT_TRUE(std::string(unidade.szCodigo) == "KG" && unidade.cCasasDecimais == 3); }
         return hr;
       },
       [this] {
         _REG_UNIDADES_MEDIDAPS unidade{};
         return P()->LeUnidadeMedida(3, &unidade);
       }},
      {"QuantidadeUnidadesServico",
       [this] {
         uint32_t n = 0;
         const HRESULT hr = P()->QuantidadeUnidadesServico(&n);
         if (SUCCEEDED(hr)) { EXPECT_EQ(n, 1u); }
         return hr;
       },
       [this] { return P()->QuantidadeUnidadesServico(nullptr); }},
      {"LeUnidadeServico",
       [this] {
         _REG_UNIDADES_MEDIDA_SERVICOSPS unidade{};
         const HRESULT hr = P()->LeUnidadeServico(1, &unidade);
         if (SUCCEEDED(hr)) { EXPECT_STREQ(unidade.szCodigo, "HR"); }
         return hr;
       },
       [this] {
         _REG_UNIDADES_MEDIDA_SERVICOSPS unidade{};
         // Numbering starts at 1, so 0 is just below the first unit.
         return P()->LeUnidadeServico(0, &unidade);
       }},
      {"LeItemTabelaPreco",
       [this] {
         _REG_LISTA_ITENS_TAB_PRECOSPS lista{};
         const HRESULT hr = P()->LeItemTabelaPreco({10, kTabela2, 1, 0, 0, 0}, &lista);
         if (SUCCEEDED(hr)) { EXPECT_TRUE(lista.ulQtd == 1 && lista.pregItens[0].vPrecoVendaV8.int64 == Reais(1700).int64); }
         // The list is a task-allocator block that passes to the caller, even for a single item.
         // After a failed call the pointer is still null, which CoTaskMemFree accepts.
         CoTaskMemFree(lista.pregItens);
         return hr;
       },
       [this] {
         _REG_LISTA_ITENS_TAB_PRECOSPS lista{};
         const HRESULT hr = P()->LeItemTabelaPreco({10, kTabela1, 1, 0, 0, 0}, &lista);  // no item in table 1
         // A failure must leave an empty list, so there is nothing for the caller to free.
         EXPECT_TRUE(lista.ulQtd == 0 && lista.pregItens == nullptr);
         return hr;
       }},
      {"LeReferenciaGrade",
       [this] {
         _REG_REFERENCIA_GRADEPS filtro{};
         // Only the position is filled in. The reference code stays empty in the filter and is
         // what the answer brings.
         filtro.regPosicaoProduto = {10, 1, 0, 0};
         _REG_LISTA_REFERENCIAS_GRADEPS lista{};
         const HRESULT hr = P()->LeReferenciaGrade(filtro, &lista);
         if (SUCCEEDED(hr)) { EXPECT_TRUE(lista.ulQtd == 1 && std::string(lista.pregReferencias[0].szCodigoReferenciaGrade) == "REF-P"); }
         CoTaskMemFree(lista.pregReferencias);
         return hr;
       },
       [this] {
         _REG_REFERENCIA_GRADEPS filtro{};
         // The product is right but the position is size M, which has no reference.
         filtro.regPosicaoProduto = {10, 2, 0, 0};
         _REG_LISTA_REFERENCIAS_GRADEPS lista{};
         return P()->LeReferenciaGrade(filtro, &lista);
       }},
      {"LeComposicaoEstoque",
       [this] {
         uint16_t unidade = 0;
         uint32_t n = 0;
         _REG_COMPOSICAO_ITEM_REQUISICAOPS* linhas = nullptr;
         // The kit: its lines for 3 units; a plain product is its own line.
         HRESULT hr = P()->LeComposicaoEstoque({20, 0, 0, 0}, Reais(300), &unidade, &n, &linhas);
         if (SUCCEEDED(hr)) {
           EXPECT_TRUE(unidade == 2 && n == 1);
           // 3.0000 kits times 2.0000 per kit is 6.0000, held as 60000. Multiplying the raw
           // values, 30000 by 20000, would be too large by a factor of 10000, so the product has
           // to be scaled back.
           EXPECT_EQ(linhas[0].vQuantidade.int64, Reais(600).int64);
           EXPECT_TRUE(linhas[0].regPosicaoProduto.lPonteiroProduto == 10 && linhas[0].regPosicaoProduto.iPonteiroItemGrade1 == 2);
         }
         CoTaskMemFree(linhas);
         // Cleared after the free: if the next call is not made or gives nothing, the second free
         // receives null and not the old block.
         linhas = nullptr;
         // Product 10 has no composition: the one line returned is the position asked for, with
         // size G kept, the quantity 1.5000 unchanged and the unit of the product itself.
         if (SUCCEEDED(hr)) hr = P()->LeComposicaoEstoque({10, 3, 0, 0}, Reais(150), &unidade, &n, &linhas);
         if (SUCCEEDED(hr)) {
           EXPECT_TRUE(unidade == 1 && n == 1 && linhas[0].vQuantidade.int64 == Reais(150).int64);
           EXPECT_EQ(linhas[0].regPosicaoProduto.iPonteiroItemGrade1, 3);
         }
         CoTaskMemFree(linhas);
         return hr;
       },
       [this] {
         uint16_t unidade = 0;
         uint32_t n = 0;
         _REG_COMPOSICAO_ITEM_REQUISICAOPS* linhas = nullptr;
         const HRESULT hr = P()->LeComposicaoEstoque({21, 0, 0, 0}, Reais(100), &unidade, &n, &linhas);
         EXPECT_EQ(linhas, nullptr);
         return hr;
       }},
      {"ExisteItemGrade",
       [this] {
         Bstr codigo(u"M");
         int32_t ponteiro = 0;
         _REG_ITENS_GRADE_PRODUTOPS item{};
         const HRESULT hr = G()->ExisteItemGrade(kGradeTamanho, codigo.bstr, &ponteiro, &item);
         // The pointer of a grid item is its position in the grid, so both answers are 2 for "M".
         if (SUCCEEDED(hr)) { EXPECT_TRUE(ponteiro == 2 && item.iPosicao == 2); }
         return hr;
       },
       [this] {
         Bstr codigo(u"M");
         int32_t ponteiro = 0;
         _REG_ITENS_GRADE_PRODUTOPS item{};
         // The code "M" exists, but in grid 5. A code is looked up only within the grid that is
         // asked for.
         return G()->ExisteItemGrade(kGradeTamanho + 1, codigo.bstr, &ponteiro, &item);
       }},
      {"ItensGrade",
       [this] {
         // Starts at -1 so the two outcomes differ: a successful call writes 0, a failed one
         // leaves the -1.
         int32_t reservado = -1;
         _REG_DF_LISTA_ITENS_GRADEPS lista{};
         const HRESULT hr = G()->ItensGrade(kGradeTamanho, 0, &reservado, &lista);
         if (SUCCEEDED(hr)) {
           uint16_t* const itens = lista.piItens;  // packed: copied out, never bound
           EXPECT_EQ(reservado, 0);
           EXPECT_EQ(std::vector<uint16_t>(itens, itens + lista.usQtd), (std::vector<uint16_t>{1, 2, 3}));
           CoTaskMemFree(itens);
         }
         return hr;
       },
       [this] {
         int32_t reservado = -1;
         _REG_DF_LISTA_ITENS_GRADEPS lista{};
         const HRESULT hr = G()->ItensGrade(kGradeTamanho + 1, 0, &reservado, &lista);
         EXPECT_TRUE(lista.usQtd == 0 && lista.piItens == nullptr && reservado == -1);
         return hr;
       }},
      {"LeItemGrade",
       [this] {
         _REG_ITENS_GRADE_PRODUTOPS item{};
         const HRESULT hr = G()->LeItemGrade(kGradeTamanho, 3, &item);
         if (SUCCEEDED(hr)) { EXPECT_STREQ(item.szCodigoItemGrade, "G"); }
         return hr;
       },
       [this] {
         _REG_ITENS_GRADE_PRODUTOPS item{};
         // One past the last size of the grid.
         return G()->LeItemGrade(kGradeTamanho, 4, &item);
       }},
  };
}

}  // namespace

// For a held key the result must be exactly S_OK. For the other only a negative HRESULT is asked,
// since the reasons differ from case to case: unknown keys, wrong counts, null outputs.
TEST_F(ProdutoDFTest, EveryCallAnswersFromTheFilesAndFailsForWhatItDoesNotHold) {
  for (const Caso& caso : Casos()) {
    SCOPED_TRACE(caso.metodo);
    EXPECT_EQ(caso.conhecido(), S_OK);
    EXPECT_LT(caso.desconhecido(), 0);
  }
  // Failed calls count here as well: whatever they allocate must be gone when they return.
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos_);
}

TEST_F(ProdutoDFTest, AnInjectedFailureFailsTheNextCallOfItsMethodOnly) {
  for (const Caso& caso : Casos()) {
    SCOPED_TRACE(caso.metodo);
    // A case does not say which server it belongs to, so both are armed with the name. The server
    // without that method never gets the call, and its injection touches no other case because the
    // names differ.
    modulo_.Produto.FalhaMetodo(caso.metodo, 1, kNegado);
    modulo_.GradesProduto.FalhaMetodo(caso.metodo, 1, kNegado);
    // A case may call its method several times. The injected failure hits the first call, and the
    // case then skips the rest and returns that code.
    EXPECT_EQ(caso.conhecido(), kNegado);
    // The injection was for one call only, so the same case must now answer in full.
    EXPECT_EQ(caso.conhecido(), S_OK);
  }
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos_);
  // A server just created, without Inicializa, refuses even a product that is in the files. Being
  // initialised belongs to the object, so the fixture's servers do not help it.
  Liberador<IQVDF_Produto> novo{Cria<IQVDF_Produto>(CLSID_QVDF_Produto, IID_IQVDF_Produto)};
  ASSERT_NE(novo.servidor, nullptr);
  _REG_PRODUTOPS registro{};
  EXPECT_EQ(novo.servidor->LeProduto(10, kTabela1, &registro), kFamiliaNaoInicializado);
}

TEST_F(ProdutoDFTest, CountsAgreeWithReadsAndTheBulkReadWithTheSingleOnes) {
  Bstr x(u"X");
  uint32_t n = 0;
  ASSERT_EQ(P()->QuantidadeProdutos(x.bstr, 0, &n), S_OK);
  std::vector<uint32_t> ponteiros(n);
  // The count must be exactly that of the table, which is why it is read first and sizes both the
  // pointers and the bulk buffer.
  ASSERT_EQ(P()->PonteirosProdutos(n, ponteiros.data()), S_OK);
  std::vector<_REG_PRODUTOPS> bulk(n);
  ASSERT_EQ(P()->LePonteirosProdutos(n, ponteiros.data(), 1, bulk.data()), S_OK);
  for (uint32_t i = 0; i < n; ++i) {
    _REG_PRODUTOPS unico{};
    ASSERT_EQ(P()->LeProduto(static_cast<int32_t>(ponteiros[i]), kTabela1, &unico), S_OK);
    // The prices differ by design: under table 1 the products read 12.50, 0 and 50.00, in bulk
    // 1.00, 2.00 and 3.00. Once the price is copied over, the rest must be equal byte for byte.
    unico.vPrecoVendaV8 = bulk[i].vPrecoVendaV8;  // the bulk read gives the record's own price
    EXPECT_EQ(std::memcmp(&unico, &bulk[i], sizeof unico), 0) << ponteiros[i];
  }

  // Reads every number from 1 to the count, then the one after it, which must not be found. With
  // two services, 1 and 2 succeed and 3 fails, so the count is neither too low nor too high.
  const auto contaELe = [](uint32_t quantidade, const std::function<HRESULT(int32_t)>& le) {
    for (uint32_t p = 1; p <= quantidade; ++p) EXPECT_EQ(le(static_cast<int32_t>(p)), S_OK) << p;
    EXPECT_EQ(le(static_cast<int32_t>(quantidade + 1)), kFamiliaNaoEncontrado);
  };
  ASSERT_EQ(P()->QuantidadeServicos(x.bstr, 0, &n), S_OK);
  contaELe(n, [this](int32_t p) {
    _REG_SERVICOSPS r;
    // Service 2 has no price in table 1 and is still read with S_OK, since the table itself is
    // known through service 1.
    return P()->LeServico(p, kTabela1, &r);
  });
  ASSERT_EQ(P()->QuantidadeUnidadesMedida(&n), S_OK);
  contaELe(n, [this](int32_t p) {
    _REG_UNIDADES_MEDIDAPS r;
    return P()->LeUnidadeMedida(p, &r);
  });
  ASSERT_EQ(P()->QuantidadeUnidadesServico(&n), S_OK);
  contaELe(n, [this](int32_t p) {
    _REG_UNIDADES_MEDIDA_SERVICOSPS r;
    return P()->LeUnidadeServico(p, &r);
  });

  // The "AG" pair: the count, then exactly that many pointers.
  Bstr ag(u"AG");
  ASSERT_EQ(P()->QuantidadeProdutos(ag.bstr, 30, &n), S_OK);
  EXPECT_EQ(n, 2u);
  uint32_t agrupados[3] = {};
  // The array has room for three, but the group has two members: a count that differs is refused,
  // even when it is larger.
  EXPECT_EQ(P()->PonteirosProdutosAgrupados(ag.bstr, 30, 3, agrupados), E_INVALIDARG);
  EXPECT_EQ(P()->PonteirosProdutosAgrupados(ag.bstr, 30, n, agrupados), S_OK);
}

TEST_F(ProdutoDFTest, PricesFollowThePriceTableAndAGridPositionsItemOverrides) {
  _REG_PRODUTOPS produto{};
  // The same product gives 12.50 or 15.00 by the table alone. The 1.00 in its own record is not
  // seen in either read.
  ASSERT_EQ(P()->LeProduto(10, kTabela1, &produto), S_OK);
  EXPECT_EQ(produto.vPrecoVendaV8.int64, Reais(1250).int64);
  ASSERT_EQ(P()->LeProduto(10, kTabela2, &produto), S_OK);
  EXPECT_EQ(produto.vPrecoVendaV8.int64, Reais(1500).int64);
  // Size P under table 2 has an item of its own; size M has none.
  _REG_LISTA_ITENS_TAB_PRECOSPS lista{};
  ASSERT_EQ(P()->LeItemTabelaPreco({10, kTabela2, 1, 0, 0, 0}, &lista), S_OK);
  ASSERT_EQ(lista.ulQtd, 1u);
  EXPECT_EQ(lista.pregItens[0].vPrecoVendaV8.int64, Reais(1700).int64);
  CoTaskMemFree(lista.pregItens);
  // This call answers only with items. It does not put the table's 15.00 in place of the missing
  // one for size M, so the caller learns that there is no override.
  EXPECT_EQ(P()->LeItemTabelaPreco({10, kTabela2, 2, 0, 0, 0}, &lista), kFamiliaNaoEncontrado);
  // A table that holds no price is one the server does not know.
  std::memset(&produto, 0xAB, sizeof produto);
  EXPECT_EQ(P()->LeProduto(10, 9, &produto), kFamiliaNaoEncontrado);
  EXPECT_EQ(produto.lPonteiroProduto, static_cast<int32_t>(0xABABABAB));
}

TEST_F(ProdutoDFTest, AnotherProcessesPriceChangeShowsInTheNextCall) {
  _REG_PRODUTOPS produto{};
  // Read once before the change, so that the read after the child's write would give the old price
  // if the server answered from what it had already loaded.
  ASSERT_EQ(P()->LeProduto(10, kTabela1, &produto), S_OK);
  ASSERT_EQ(produto.vPrecoVendaV8.int64, Reais(1250).int64);
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  // The child leaves through _exit, which runs neither the exit handlers nor the destructors
  // copied from the test process. The status carries the result of the write, as an expectation
  // failing in the child would not reach the parent.
  if (filho == 0) _exit(GravaPrecoDF("TESTE", 'P', 10, kTabela1, Reais(9900)) == S_OK ? 0 : 1);
  int estado = 0;
  // Waiting for the child makes sure the new price is written before the next read.
  waitpid(filho, &estado, 0);
  ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  ASSERT_EQ(P()->LeProduto(10, kTabela1, &produto), S_OK);
  EXPECT_EQ(produto.vPrecoVendaV8.int64, Reais(9900).int64);
  // The other table's row keeps its 15.00: the change replaced one price, not the product's whole
  // set.
  ASSERT_EQ(P()->LeProduto(10, kTabela2, &produto), S_OK);
  EXPECT_EQ(produto.vPrecoVendaV8.int64, Reais(1500).int64);
}
