// The product buffer of CPPProdutoServico over a whole product file: the bulk load (count,
// pointers, records) with its time and the memory it holds afterwards (the growth of the bytes in
// use in the C library's allocator across the load, mapped blocks included: the buffer's entries and
// table; the resident size says little here, as the seeding leaves freed memory to reuse), then
// lookups of product positions answered by the buffer against the same lookups through the servers,
// and their ratio.
//
// The stand-in reads its whole product file at every call and looks each pointer of the bulk
// reading up through it, which would cost the square of the catalogue: the load goes through a
// product server that answers that one call from memory (the stand-in's class with
// LePonteirosProdutos replaced), so that the figure is the count, the pointers and the buffer's own
// filling. Lookups without the buffer go through the stand-in as a client's do (product with its
// price, unit, grid item and price item), a file read each, so only 5 of them are timed.
//
// Usage: bench_produto_servico [products] [directory]. Products default to 100,000, each on grid 1
// with one of 20 units. The company and its directory are EmpresaBench's; only the family's
// stand-ins are started (the price table is always given, so no session of the module is needed).
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "access/CPPProdutoServico.h"
#include "bench/EmpresaBench.h"
#include "platform/com/bstr.h"
#include "platform/family/ServidoresFamilia.h"
#include "platform/family/base/ProdutoDF.h"

namespace {

constexpr uint16_t kTabela = 1;
constexpr uint16_t kUnidades = 20;
constexpr uint16_t kItensGrade = 10;
constexpr uint32_t kConsultas = 1000000;
constexpr uint32_t kConsultasServidor = 5;

// The bytes that the process holds from the allocator: in the arenas and in mapped blocks.
double BytesEmUso() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

CadastroProdutosDF Cadastro(uint32_t produtos) {
  CadastroProdutosDF c;
  c.produtos.resize(produtos);
  std::memset(c.produtos.data(), 0, c.produtos.size() * sizeof(_REG_PRODUTOPS));
  for (uint32_t i = 0; i < produtos; ++i) {
    _REG_PRODUTOPS& produto = c.produtos[i];
    produto.lPonteiroProduto = static_cast<int32_t>(i + 1);
    std::snprintf(produto.szCodigo, sizeof produto.szCodigo, "P%06u", i + 1);
    std::snprintf(produto.szNome, sizeof produto.szNome, "Produto %u", i + 1);
    produto.cTipo = 'P';
    produto.iPonteiroGrade1 = 1;
    produto.iPonteiroUnidadeMedidaEstoque = static_cast<uint16_t>(1 + i % kUnidades);
    produto.vPrecoVendaV8.int64 = int64_t(i + 1) * 10000;
    c.precos.push_back({'P', 0, i + 1, kTabela, produto.vPrecoVendaV8});
  }
  c.unidades.resize(kUnidades);
  std::memset(c.unidades.data(), 0, c.unidades.size() * sizeof(_REG_UNIDADES_MEDIDAPS));
  for (uint16_t u = 0; u < kUnidades; ++u) {
    std::snprintf(c.unidades[u].szCodigo, sizeof c.unidades[u].szCodigo, "U%u", u + 1);
    c.unidades[u].cCasasDecimais = 2;
  }
  for (uint16_t i = 1; i <= kItensGrade; ++i) {
    ItemGradeDF item{};
    item.iGrade = 1;
    item.regItem.iPosicao = i;
    std::snprintf(item.regItem.szCodigoItemGrade, sizeof item.regItem.szCodigoItemGrade, "T%u", i);
    c.itensGrade.push_back(item);
    // Every position's price item, so that the lookups through the servers find one.
    for (uint32_t p = 1; p <= kConsultasServidor; ++p) {
      ItemTabelaPrecoDF preco{};
      preco.regFiltro = {p, kTabela, i, 0, 0, 0};
      preco.regItem.vPrecoVendaV8.int64 = 10000;
      c.itensTabelaPreco.push_back(preco);
    }
  }
  return c;
}

// The stand-in's product server with the bulk reading of records answered from memory.
class RegistrosEmMemoria : public QVDF_Produto {
 public:
  RegistrosEmMemoria(ClasseFamilia& classe, const std::vector<_REG_PRODUTOPS>& produtos)
      : QVDF_Produto(classe), produtos_(produtos) {}
  HRESULT LePonteirosProdutos(uint32_t ulQtd, const uint32_t* pulPonteiros, int32_t lTipoLeitura,
                              _REG_PRODUTOPS* pregProdutos) override {
    if (lTipoLeitura != 1) return E_INVALIDARG;
    for (uint32_t i = 0; i < ulQtd; ++i) {
      if (pulPonteiros[i] < 1 || pulPonteiros[i] > produtos_.size()) return kFamiliaNaoEncontrado;
      pregProdutos[i] = produtos_[pulPonteiros[i] - 1];
    }
    return S_OK;
  }

 private:
  const std::vector<_REG_PRODUTOPS>& produtos_;
};

_REG_POSICAO_PRODUTOPS Posicao(std::mt19937& acaso, uint32_t produtos) {
  return {1 + acaso() % produtos, static_cast<uint16_t>(1 + acaso() % kItensGrade), 0, 0};
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t produtos = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 100000;
  if (produtos < kConsultasServidor) Falha("product count below 5", static_cast<long>(produtos));
  const EmpresaBench empresa(argc, argv);
  {
    ServidoresFamilia familia;
    if (const HRESULT hr = familia.Registra(); FAILED(hr)) Falha("the family's stand-ins", hr);
    const CadastroProdutosDF cadastro = Cadastro(produtos);
    auto inicio = Relogio::now();
    if (const HRESULT hr = GravaCadastroProdutosDF(EmpresaBench::kEmpresa, cadastro); FAILED(hr))
      Falha("GravaCadastroProdutosDF", hr);
    Mostra("seed the product file (not a buffer figure)", produtos, inicio);

    CPPProdutoServico comBuffer;
    comBuffer.Inicializa(EmpresaBench::kEmpresa, EmpresaBench::kUsuario, 1);
    RegistrosEmMemoria* memoria = new RegistrosEmMemoria(familia.base.Produto, cadastro.produtos);
    const BSTR nome = SysAllocString(u"BENCH");
    if (const HRESULT hr = memoria->Inicializa(nome, EmpresaBench::kUsuario, 1); FAILED(hr)) Falha("Inicializa", hr);
    SysFreeString(nome);
    comBuffer.SetIProduto(memoria);
    memoria->Release();

    const double antes = BytesEmUso();
    inicio = Relogio::now();
    comBuffer.SetUsaBufferProduto(true);
    Mostra("load of the product buffer", produtos, inicio);
    const double depois = BytesEmUso();
    if (!comBuffer.GetBufferProdutoCarregado() || comBuffer.GetBufferProduto().GetCount() != produtos)
      Falha("products buffered", static_cast<long>(comBuffer.GetBufferProduto().GetCount()));
    std::printf("%-52s %9.0f kB %12.0f bytes/product\n", "bytes held after the load (allocator in use)",
                (depois - antes) / 1024, (depois - antes) / produtos);

    std::mt19937 acaso(42);
    CPPDadosInfoProdServ info;
    int64_t soma = 0;
    inicio = Relogio::now();
    for (uint32_t i = 0; i < kConsultas; ++i) {
      if (const int32_t hr = comBuffer.GetInfoProdutoServico(Posicao(acaso, produtos), info, 'P', kTabela); hr < 0)
        Falha("GetInfoProdutoServico with the buffer", hr);
      soma += info.GetPrecoVendaV8().int64;
    }
    const double comSegundos = Segundos(inicio);
    Mostra("lookups with the buffer", kConsultas, inicio);
    if (soma <= 0) Falha("sum of prices", 0);

    CPPProdutoServico semBuffer;
    semBuffer.Inicializa(EmpresaBench::kEmpresa, EmpresaBench::kUsuario, 1);
    inicio = Relogio::now();
    for (uint32_t i = 0; i < kConsultasServidor; ++i) {
      _REG_POSICAO_PRODUTOPS posicao = Posicao(acaso, produtos);
      posicao.lPonteiroProduto = 1 + i;  // a position with its price item
      if (const int32_t hr = semBuffer.GetInfoProdutoServico(posicao, info, 'P', kTabela); hr < 0)
        Falha("GetInfoProdutoServico through the servers", hr);
    }
    const double semSegundos = Segundos(inicio);
    Mostra("lookups through the servers", kConsultasServidor, inicio);
    std::printf("%-52s %9.0f x\n", "with the buffer against through the servers",
                (kConsultas / comSegundos) / (kConsultasServidor / semSegundos));
    semBuffer.Finaliza();
    comBuffer.Finaliza();
  }
  return 0;
}
