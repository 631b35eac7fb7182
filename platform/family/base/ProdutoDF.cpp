/*
 * Answers catalogue queries on products, services, units, prices, groupings and grids from tables
 * of fixed-size records, read from the session's directory on each call. The two Grava functions
 * fill those tables by company name, while the QVDF methods only read them. Each QVDF method first
 * calls Entrada and returns its failure before it touches Sessao or an argument. Products are
 * found by the pointer stored in their record, services and units by their position in the table.
 * Callers that supply their own array ask for the count first and then pass that same count back
 * with the array.
 */
#include "platform/family/base/ProdutoDF.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "platform/family/comum/TabelaFamilia.h"
#include "platform/win32/codepage.h"

namespace {

// The seeding and reading sides open a table through the same constant, and the record type used
// with it must also match on both sides.
const char kProdutos[] = "PRODUTOS.DAT";
const char kServicos[] = "SERVICOS.DAT";
const char kUnidades[] = "UNIDPROD.DAT";
const char kUnidadesServico[] = "UNIDSERV.DAT";
const char kPrecos[] = "PRECOS.DAT";
const char kItensTabela[] = "ITENSTAB.DAT";
const char kReferencias[] = "REFGRADE.DAT";
const char kGrades[] = "GRADES.DAT";
const char kDescricoes[] = "DESCPROD.DAT";
const char kAgrupamentos[] = "AGRUPAM.DAT";
const char kComposicoes[] = "COMPEST.DAT";

// These two letters tell products from services in the price and grouping tables, where the same
// pointer number can occur once for each.
constexpr uint8_t kProduto = 'P';
constexpr uint8_t kServico = 'S';
// Compared with the cTipo of a product or service record, which is a different field from the 'P'
// or 'S' tag in prices and groupings.
constexpr uint8_t kTipoAgrupador = 'T';
// Values accepted in lTipoLeitura: the lookups by code take only 'X', which is 88 as an integer,
// while LePonteirosProdutos and LeProdutoLite take only 1.
constexpr int32_t kLeituraCompleta = 'X';
constexpr int32_t kLeituraLeve = 1;

// The record size in the table is the sizeof of the struct, so the struct's layout is the file's
// format: adding or resizing a field changes how stored data must be read.
template <class Registro>
HRESULT SemeiaTabela(const std::string& empresa, const char* arquivo, const std::vector<Registro>& registros) {
  return SemeiaTabelaFamilia(empresa, "DF", arquivo, sizeof(Registro), RegistrosFamilia(registros));
}

// Here the pointer is a record's place in the table, not a value stored in it. BuscaPonteiros and
// ExisteServico hand out such pointers counted from 1, so removing or reordering records would
// change what an already issued pointer means.
template <class Registro>
HRESULT LePorPosicao(const std::string& diretorio, const char* arquivo, int32_t ponteiro, Registro& registro) {
  return LeRegistroFamilia(TabelaDeFamilia<Registro>(diretorio, arquivo), ponteiro, &registro);
}

template <class Registro>
HRESULT Quantidade(const std::string& diretorio, const char* arquivo, uint32_t* quantidade) {
  // The check must come first, because the next line turns the pointer into a reference.
  if (!quantidade) return E_POINTER;
  return ContaRegistrosFamilia(TabelaDeFamilia<Registro>(diretorio, arquivo), *quantidade);
}

// A code field against a caller's code, exactly; an empty code names nothing.
template <size_t N>
bool MesmoCodigo(const char (&campo)[N], const std::string& codigo) {
  // Without the test for an empty code, an empty request would match the first record whose code
  // field is blank.
  return !codigo.empty() && TextoCampoFamilia(campo, N) == codigo;
}

HRESULT LeProdutos(const std::string& diretorio, std::vector<_REG_PRODUTOPS>& produtos) {
  return LeTabelaFamilia(diretorio, kProdutos, produtos);
}

HRESULT ProdutoPorPonteiro(const std::string& diretorio, int32_t ponteiro, _REG_PRODUTOPS& produto) {
  std::vector<_REG_PRODUTOPS> produtos;
  if (const HRESULT hr = LeProdutos(diretorio, produtos); FAILED(hr)) return hr;
  // The whole table is searched for the stored pointer, since a product's number need not equal
  // its position. Zero means no product and is refused even if a record holds zero; with
  // duplicates the first record wins.
  const auto achado = std::find_if(produtos.begin(), produtos.end(), [ponteiro](const _REG_PRODUTOPS& p) {
    return ponteiro != 0 && p.lPonteiroProduto == ponteiro;
  });
  if (achado == produtos.end()) return kFamiliaNaoEncontrado;
  produto = *achado;
  return S_OK;
}

// The item's price under the table: its own entry, 0 when the table prices only others, and a
// failure when the table holds no price at all (a table this server does not know).
HRESULT PrecoSob(const std::string& diretorio, uint8_t tipo, int32_t ponteiro, uint16_t tabela, CY& preco) {
  // Suppose the table has one entry: product 7, price table 1, 10.00. Product 7 under table 1
  // gives 10.00, product 8 under table 1 gives 0 with success, and product 7 under table 2 gives
  // kFamiliaNaoEncontrado.
  std::vector<PrecoProdutoDF> precos;
  if (const HRESULT hr = LeTabelaFamilia(diretorio, kPrecos, precos); FAILED(hr)) return hr;
  bool tabelaConhecida = false;
  for (const PrecoProdutoDF& entrada : precos) {
    if (entrada.iTabelaPreco != tabela) continue;
    // Set before the item is compared, so an entry for another product, or for a service, is
    // enough to make the price table known.
    tabelaConhecida = true;
    if (entrada.cTipo == tipo && entrada.lPonteiro == static_cast<uint32_t>(ponteiro)) {
      preco = entrada.vPrecoVendaV8;
      return S_OK;
    }
  }
  if (!tabelaConhecida) return kFamiliaNaoEncontrado;
  preco.int64 = 0;
  return S_OK;
}

HRESULT ProdutoComPreco(const std::string& diretorio, int32_t ponteiro, uint16_t tabela, _REG_PRODUTOPS& produto) {
  // The record is built in a local and copied out last, so a missing product or an unknown price
  // table leaves the caller's record as it was. The price from the price table replaces the one
  // stored in the product record.
  _REG_PRODUTOPS lido;
  if (const HRESULT hr = ProdutoPorPonteiro(diretorio, ponteiro, lido); FAILED(hr)) return hr;
  if (const HRESULT hr = PrecoSob(diretorio, kProduto, ponteiro, tabela, lido.vPrecoVendaV8); FAILED(hr)) return hr;
  produto = lido;
  return S_OK;
}

HRESULT ServicoComPreco(const std::string& diretorio, int32_t ponteiro, uint16_t tabela, _REG_SERVICOSPS& servico) {
  _REG_SERVICOSPS lido;
  // Same order as for products, except that the service is fetched by position. The 'S' tag keeps
  // a product with the same pointer number from supplying the price.
  if (const HRESULT hr = LePorPosicao(diretorio, kServicos, ponteiro, lido); FAILED(hr)) return hr;
  if (const HRESULT hr = PrecoSob(diretorio, kServico, ponteiro, tabela, lido.vPrecoVendaV8); FAILED(hr)) return hr;
  servico = lido;
  return S_OK;
}

// The type of the product or service at the pointer ('T' groups others).
HRESULT TipoDe(const std::string& diretorio, uint8_t tipo, int32_t ponteiro, uint8_t& cTipo) {
  // The two kinds need separate reads because a product is searched by its stored pointer and a
  // service is taken by its position.
  if (tipo == kProduto) {
    _REG_PRODUTOPS produto;
    if (const HRESULT hr = ProdutoPorPonteiro(diretorio, ponteiro, produto); FAILED(hr)) return hr;
    cTipo = produto.cTipo;
    return S_OK;
  }
  _REG_SERVICOSPS servico;
  if (const HRESULT hr = LePorPosicao(diretorio, kServicos, ponteiro, servico); FAILED(hr)) return hr;
  cTipo = servico.cTipo;
  return S_OK;
}

// What a type-'T' product or service groups; the search text must be "AG".
HRESULT Agrupados(const std::string& diretorio, uint8_t tipo, BSTR busca, int32_t ponteiro,
                  std::vector<uint32_t>& membros) {
  // The text is checked before any table is read. An unknown pointer gives kFamiliaNaoEncontrado
  // or the read's own failure, while an existing item that is not of type 'T' gives E_INVALIDARG.
  if (TextoFamilia(busca) != "AG") return E_INVALIDARG;
  uint8_t cTipo = 0;
  if (const HRESULT hr = TipoDe(diretorio, tipo, ponteiro, cTipo); FAILED(hr)) return hr;
  if (cTipo != kTipoAgrupador) return E_INVALIDARG;
  std::vector<AgrupamentoDF> agrupamentos;
  if (const HRESULT hr = LeTabelaFamilia(diretorio, kAgrupamentos, agrupamentos); FAILED(hr)) return hr;
  membros.clear();
  for (const AgrupamentoDF& a : agrupamentos) {
    // Both tag and pointer must match, since product 5 and service 5 can each be a group. The
    // braces make a temporary copy, so push_back receives a reference to that and not to the field
    // inside the record. Members keep table order, and duplicates are kept.
    if (a.cTipo == tipo && a.lPonteiroGrupo == static_cast<uint32_t>(ponteiro)) membros.push_back(uint32_t{a.lPonteiroMembro});
  }
  return S_OK;
}

// Copies pointers into the caller's array, whose count must be theirs: a table that changed since
// the count is refused rather than answered in part.
HRESULT CopiaPonteiros(const std::vector<uint32_t>& ponteiros, uint32_t quantidade, uint32_t* destino) {
  // With three pointers found, a count of 2 or 4 is refused and nothing is written. This also
  // keeps the copy below within the length the caller declared.
  if (quantidade != ponteiros.size()) return E_INVALIDARG;
  // A null array is accepted when there is nothing to copy, so a caller whose count was 0 need not
  // allocate one.
  if (!destino && quantidade != 0) return E_POINTER;
  std::copy(ponteiros.begin(), ponteiros.end(), destino);
  return S_OK;
}

// The "X" count of a whole table, or the "AG" count of a group.
HRESULT QuantidadeOuAgrupados(const std::string& diretorio, uint8_t tipo, BSTR busca, int32_t ponteiro,
                              uint32_t* quantidade) {
  if (!quantidade) return E_POINTER;
  // "X" counts the whole table and therefore takes no pointer; any other text goes on to
  // Agrupados, which accepts only "AG". The count it gives comes from the same list that the
  // pointer methods later copy, so the two agree while the tables stay unchanged.
  if (TextoFamilia(busca) == "X") {
    if (ponteiro != 0) return E_INVALIDARG;
    return tipo == kProduto ? Quantidade<_REG_PRODUTOPS>(diretorio, kProdutos, quantidade)
                            : Quantidade<_REG_SERVICOSPS>(diretorio, kServicos, quantidade);
  }
  std::vector<uint32_t> membros;
  if (const HRESULT hr = Agrupados(diretorio, tipo, busca, ponteiro, membros); FAILED(hr)) return hr;
  *quantidade = static_cast<uint32_t>(membros.size());
  return S_OK;
}

// A list for the caller: a copy of the records from the task allocator and its count, handed to
// `entrega`. The caller's list is a packed record that may stand at any address: its fields are
// assigned by name, which a reference would take for naturally aligned.
template <class Registro, class Entrega>
HRESULT AlocaLista(const std::vector<Registro>& registros, Entrega entrega) {
  // `entrega` runs only once the copy exists, so the caller's fields are not touched when memory
  // runs out.
  Registro* copia = nullptr;
  if (!CopiaParaTarefaFamilia(registros, &copia)) return E_OUTOFMEMORY;
  entrega(copia, static_cast<uint32_t>(registros.size()));
  return S_OK;
}

}  // namespace

// Seeds the tables one after another and stops at the first failure. Tables already written by
// then are not rolled back, so a failure can leave new and old tables side by side.
HRESULT GravaCadastroProdutosDF(const std::string& empresa, const CadastroProdutosDF& c) {
  for (const auto& semeia : std::initializer_list<std::function<HRESULT()>>{
           [&] { return SemeiaTabela(empresa, kProdutos, c.produtos); },
           [&] { return SemeiaTabela(empresa, kServicos, c.servicos); },
           [&] { return SemeiaTabela(empresa, kUnidades, c.unidades); },
           [&] { return SemeiaTabela(empresa, kUnidadesServico, c.unidadesServico); },
           [&] { return SemeiaTabela(empresa, kPrecos, c.precos); },
           [&] { return SemeiaTabela(empresa, kItensTabela, c.itensTabelaPreco); },
           [&] { return SemeiaTabela(empresa, kReferencias, c.referenciasGrade); },
           [&] { return SemeiaTabela(empresa, kGrades, c.itensGrade); },
           [&] { return SemeiaTabela(empresa, kDescricoes, c.descricoes); },
           [&] { return SemeiaTabela(empresa, kAgrupamentos, c.agrupamentos); },
           [&] { return SemeiaTabela(empresa, kComposicoes, c.composicoes); }}) {
    if (const HRESULT hr = semeia(); FAILED(hr)) return hr;
  }
  return S_OK;
}

// Updates the price whose type, pointer and price table all match, or appends a new entry when
// none does. Repeating a call therefore changes the same entry and adds no second one.
HRESULT GravaPrecoDF(const std::string& empresa, uint8_t cTipo, uint32_t lPonteiro, uint16_t iTabelaPreco,
                     CY vPrecoVendaV8) {
  const std::string diretorio = DiretorioModuloEmpresa(empresa, "DF");
  if (diretorio.empty()) return kFamiliaSemDiretorio;
  return TabelaDeFamilia<PrecoProdutoDF>(diretorio, kPrecos).Altera([&](TabelaFamilia::Registros& registros) {
    for (TabelaFamilia::Registro& registro : registros) {
      PrecoProdutoDF preco;
      // The record is handled as raw bytes, so it is copied into a proper struct, changed there
      // and copied back. This relies on each record holding at least sizeof(PrecoProdutoDF) bytes.
      std::memcpy(&preco, registro.data(), sizeof preco);
      if (preco.cTipo == cTipo && preco.lPonteiro == lPonteiro && preco.iTabelaPreco == iTabelaPreco) {
        preco.vPrecoVendaV8 = vPrecoVendaV8;
        std::memcpy(registro.data(), &preco, sizeof preco);
        // Stops at the first match, which is also the entry PrecoSob would return.
        return S_OK;
      }
    }
    // Value-initialised so that fields not assigned below are zero when the struct's bytes are
    // stored.
    PrecoProdutoDF novo{};
    novo.cTipo = cTipo;
    novo.lPonteiro = lPonteiro;
    novo.iTabelaPreco = iTabelaPreco;
    novo.vPrecoVendaV8 = vPrecoVendaV8;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&novo);
    registros.emplace_back(bytes, bytes + sizeof novo);
    return S_OK;
  });
}

// Gives the count the caller must pass on: the "X" count goes with PonteirosProdutos, the "AG"
// count with PonteirosProdutosAgrupados.
HRESULT QVDF_Produto::QuantidadeProdutos(BSTR bsBusca, int32_t lPonteiro, uint32_t* pulQtd) {
  if (const HRESULT hr = Entrada("QuantidadeProdutos"); FAILED(hr)) return hr;
  return QuantidadeOuAgrupados(Sessao().diretorio, kProduto, bsBusca, lPonteiro, pulQtd);
}

// Returns the stored pointers in table order. The table is read again here, so ulQtd is compared
// with its present size and not with what the earlier count saw.
HRESULT QVDF_Produto::PonteirosProdutos(uint32_t ulQtd, uint32_t* pulPonteiros) {
  if (const HRESULT hr = Entrada("PonteirosProdutos"); FAILED(hr)) return hr;
  std::vector<_REG_PRODUTOPS> produtos;
  if (const HRESULT hr = LeProdutos(Sessao().diretorio, produtos); FAILED(hr)) return hr;
  std::vector<uint32_t> ponteiros;
  for (const _REG_PRODUTOPS& p : produtos) ponteiros.push_back(static_cast<uint32_t>(p.lPonteiroProduto));
  return CopiaPonteiros(ponteiros, ulQtd, pulPonteiros);
}

// Takes the same search text and group pointer as the "AG" count, and repeats the same search to
// fill the array.
HRESULT QVDF_Produto::PonteirosProdutosAgrupados(BSTR bsBusca, int32_t lPonteiro, uint32_t ulQtd,
                                                 uint32_t* pulPonteiros) {
  if (const HRESULT hr = Entrada("PonteirosProdutosAgrupados"); FAILED(hr)) return hr;
  std::vector<uint32_t> membros;
  if (const HRESULT hr = Agrupados(Sessao().diretorio, kProduto, bsBusca, lPonteiro, membros); FAILED(hr)) return hr;
  return CopiaPonteiros(membros, ulQtd, pulPonteiros);
}

// Record i of the output answers pointer i of the input, whatever the table order, and a pointer
// given twice yields its record twice. No price table is applied, so the price is the one stored
// in the product record.
HRESULT QVDF_Produto::LePonteirosProdutos(uint32_t ulQtd, const uint32_t* pulPonteiros, int32_t lTipoLeitura,
                                          _REG_PRODUTOPS* pregProdutos) {
  if (const HRESULT hr = Entrada("LePonteirosProdutos"); FAILED(hr)) return hr;
  if (lTipoLeitura != kLeituraLeve) return E_INVALIDARG;
  if (ulQtd != 0 && (!pulPonteiros || !pregProdutos)) return E_POINTER;
  std::vector<_REG_PRODUTOPS> produtos;
  if (const HRESULT hr = LeProdutos(Sessao().diretorio, produtos); FAILED(hr)) return hr;
  // Every pointer is found before any record is written: a failure leaves the caller's array alone.
  std::vector<const _REG_PRODUTOPS*> achados;
  for (uint32_t i = 0; i < ulQtd; ++i) {
    const auto achado = std::find_if(produtos.begin(), produtos.end(), [&](const _REG_PRODUTOPS& p) {
      return pulPonteiros[i] != 0 && static_cast<uint32_t>(p.lPonteiroProduto) == pulPonteiros[i];
    });
    if (achado == produtos.end()) return kFamiliaNaoEncontrado;
    // Holds addresses inside `produtos`, which must not be changed or resized until the records
    // have been copied out.
    achados.push_back(&*achado);
  }
  for (uint32_t i = 0; i < ulQtd; ++i) pregProdutos[i] = *achados[i];
  return S_OK;
}

HRESULT QVDF_Produto::LeProduto(int32_t lPonteiro, uint16_t usTabelaPreco, _REG_PRODUTOPS* pregProduto) {
  if (const HRESULT hr = Entrada("LeProduto"); FAILED(hr)) return hr;
  if (!pregProduto) return E_POINTER;
  return ProdutoComPreco(Sessao().diretorio, lPonteiro, usTabelaPreco, *pregProduto);
}

// Copies a few fields out of the full product record. It takes no price table and never calls
// PrecoSob, so it also works for a product that has no price.
HRESULT QVDF_Produto::LeProdutoLite(int32_t lPonteiro, int32_t lTipoLeitura, _REG_PRODUTOLITEPS* pregProduto) {
  if (const HRESULT hr = Entrada("LeProdutoLite"); FAILED(hr)) return hr;
  if (lTipoLeitura != kLeituraLeve) return E_INVALIDARG;
  if (!pregProduto) return E_POINTER;
  _REG_PRODUTOPS produto;
  if (const HRESULT hr = ProdutoPorPonteiro(Sessao().diretorio, lPonteiro, produto); FAILED(hr)) return hr;
  // Starts from zero, so a field of the lite record that is not assigned below reaches the caller
  // as 0.
  _REG_PRODUTOLITEPS leve{};
  leve.iPonteiroGrade1 = produto.iPonteiroGrade1;
  leve.iPonteiroGrade2 = produto.iPonteiroGrade2;
  leve.iPonteiroGrade3 = produto.iPonteiroGrade3;
  // The length comes from the destination, so the source name field must be at least that long.
  std::memcpy(leve.szNome, produto.szNome, sizeof leve.szNome);
  leve.cProdutoDeTerceiros = produto.cProdutoDeTerceiros;
  leve.cKit = produto.cKit;
  *pregProduto = leve;
  return S_OK;
}

// Finds the code first, then reads the product again through its pointer to put the table's price
// on it. Both outputs are set last: a code that exists but is asked for under an unknown price
// table fails and leaves them unchanged.
HRESULT QVDF_Produto::ExisteProduto(BSTR bsCodigo, int32_t lTipoLeitura, uint16_t usTabelaPreco, int32_t* plPonteiro,
                                    _REG_PRODUTOPS* pregProduto) {
  if (const HRESULT hr = Entrada("ExisteProduto"); FAILED(hr)) return hr;
  if (lTipoLeitura != kLeituraCompleta) return E_INVALIDARG;
  if (!plPonteiro || !pregProduto) return E_POINTER;
  std::vector<_REG_PRODUTOPS> produtos;
  if (const HRESULT hr = LeProdutos(Sessao().diretorio, produtos); FAILED(hr)) return hr;
  const std::string codigo = TextoFamilia(bsCodigo);
  const auto achado = std::find_if(produtos.begin(), produtos.end(),
                                   [&](const _REG_PRODUTOPS& p) { return MesmoCodigo(p.szCodigo, codigo); });
  if (achado == produtos.end()) return kFamiliaNaoEncontrado;
  _REG_PRODUTOPS produto;
  if (const HRESULT hr = ProdutoComPreco(Sessao().diretorio, achado->lPonteiroProduto, usTabelaPreco, produto);
      FAILED(hr)) {
    return hr;
  }
  *plPonteiro = produto.lPonteiroProduto;
  *pregProduto = produto;
  return S_OK;
}

HRESULT QVDF_Produto::LeDescricaoProduto(int32_t lPonteiro, BSTR* pbsDescricao) {
  if (const HRESULT hr = Entrada("LeDescricaoProduto"); FAILED(hr)) return hr;
  if (!pbsDescricao) return E_POINTER;
  _REG_PRODUTOPS produto;
  // Read only to prove that the product exists. An unknown pointer fails here, while a known
  // product without a description succeeds with an empty string.
  if (const HRESULT hr = ProdutoPorPonteiro(Sessao().diretorio, lPonteiro, produto); FAILED(hr)) return hr;
  std::vector<DescricaoProdutoDF> descricoes;
  if (const HRESULT hr = LeTabelaFamilia(Sessao().diretorio, kDescricoes, descricoes); FAILED(hr)) return hr;
  std::string texto;
  // The loop does not stop at a match, so if a product has several descriptions the last one in
  // the table is returned.
  for (const DescricaoProdutoDF& d : descricoes) {
    if (d.lPonteiroProduto == static_cast<uint32_t>(lPonteiro)) {
      // strnlen stops at the field's end, so text that fills the whole field without a terminator
      // is still read correctly.
      texto.assign(d.szDescricao, strnlen(d.szDescricao, sizeof d.szDescricao));
    }
  }
  // Windows-1252 uses one byte per character and each becomes one UTF-16 unit, so the byte count
  // is also the output length: 5 bytes need exactly 5 units.
  std::u16string largo(texto.size(), u'\0');
  // MultiByteToWideChar treats a length of 0 as an error, so empty text skips the conversion.
  if (!texto.empty()) {
    MultiByteToWideChar(CP_WINDOWS_1252, 0, texto.data(), static_cast<int>(texto.size()),
                        reinterpret_cast<LPWSTR>(largo.data()), static_cast<int>(largo.size()));
  }
  // The length is passed explicitly and the new string belongs to the caller, who releases it with
  // SysFreeString. The output is assigned only once the allocation has succeeded.
  BSTR descricao = SysAllocStringLen(largo.data(), static_cast<UINT>(largo.size()));
  if (!descricao) return E_OUTOFMEMORY;
  *pbsDescricao = descricao;
  return S_OK;
}

// Lists the pointers of products or services filtered by active state. The output list is emptied
// before the arguments are checked, so a later failure leaves a count of 0 and a null pointer, not
// stale values.
HRESULT QVDF_Produto::BuscaPonteiros(uint8_t cTipo, BSTR bsBusca, int32_t lParametro,
                                     _REG_FILTRO_PRODUTOPS regFiltro, _REG_VARMO_PONTEIROS_ULONGPS* pregPonteiros) {
  if (const HRESULT hr = Entrada("BuscaPonteiros"); FAILED(hr)) return hr;
  if (!pregPonteiros) return E_POINTER;
  *pregPonteiros = {0, nullptr};
  if ((cTipo != kProduto && cTipo != kServico) || TextoFamilia(bsBusca) != "AX" || lParametro != 0) {
    return E_INVALIDARG;
  }
  // Picks which filter flag applies to a record. With cIncluiAtivos 1 and cIncluiInativos 0, a
  // record whose cInativo is 0 is taken and one whose cInativo is 1 is dropped; with both flags 0
  // nothing is taken.
  const auto tomado = [&regFiltro](uint8_t inativo) {
    return (inativo ? regFiltro.cIncluiInativos : regFiltro.cIncluiAtivos) != 0;
  };
  std::vector<uint32_t> ponteiros;
  if (cTipo == kProduto) {
    std::vector<_REG_PRODUTOPS> produtos;
    if (const HRESULT hr = LeProdutos(Sessao().diretorio, produtos); FAILED(hr)) return hr;
    for (const _REG_PRODUTOPS& p : produtos) {
      if (tomado(p.cInativo)) ponteiros.push_back(static_cast<uint32_t>(p.lPonteiroProduto));
    }
  } else {
    std::vector<_REG_SERVICOSPS> servicos;
    if (const HRESULT hr = LeTabelaFamilia(Sessao().diretorio, kServicos, servicos); FAILED(hr)) return hr;
    for (size_t i = 0; i < servicos.size(); ++i) {
      // The pointer is the place in the full table, not in the filtered result: with three
      // services and the second one dropped, the list is 1 and 3.
      if (tomado(servicos[i].cInativo)) ponteiros.push_back(static_cast<uint32_t>(i + 1));
    }
  }
  // Finding nothing is not a failure of its own here: an empty list goes to AlocaLista like a full
  // one.
  return AlocaLista(ponteiros, [pregPonteiros](uint32_t* copia, uint32_t quantidade) {
    pregPonteiros->plPonteiro = copia;
    pregPonteiros->lQtd = quantidade;
  });
}

HRESULT QVDF_Produto::QuantidadeServicos(BSTR bsBusca, int32_t lPonteiro, uint32_t* pulQtd) {
  if (const HRESULT hr = Entrada("QuantidadeServicos"); FAILED(hr)) return hr;
  return QuantidadeOuAgrupados(Sessao().diretorio, kServico, bsBusca, lPonteiro, pulQtd);
}

// Service counterpart of PonteirosProdutosAgrupados; ulQtd must equal the "AG" count from
// QuantidadeServicos for the same group.
HRESULT QVDF_Produto::PonteirosServicosAgrupados(BSTR bsBusca, int32_t lPonteiro, uint32_t ulQtd,
                                                 uint32_t* pulPonteiros) {
  if (const HRESULT hr = Entrada("PonteirosServicosAgrupados"); FAILED(hr)) return hr;
  std::vector<uint32_t> membros;
  if (const HRESULT hr = Agrupados(Sessao().diretorio, kServico, bsBusca, lPonteiro, membros); FAILED(hr)) return hr;
  return CopiaPonteiros(membros, ulQtd, pulPonteiros);
}

HRESULT QVDF_Produto::LeServico(int32_t lPonteiro, uint16_t usTabelaPreco, _REG_SERVICOSPS* pregServico) {
  if (const HRESULT hr = Entrada("LeServico"); FAILED(hr)) return hr;
  if (!pregServico) return E_POINTER;
  return ServicoComPreco(Sessao().diretorio, lPonteiro, usTabelaPreco, *pregServico);
}

// Works like ExisteProduto, but the pointer returned is worked out from the position of the match,
// since services are addressed by place.
HRESULT QVDF_Produto::ExisteServico(BSTR bsCodigo, int32_t lTipoLeitura, uint16_t usTabelaPreco, int32_t* plPonteiro,
                                    _REG_SERVICOSPS* pregServico) {
  if (const HRESULT hr = Entrada("ExisteServico"); FAILED(hr)) return hr;
  if (lTipoLeitura != kLeituraCompleta) return E_INVALIDARG;
  if (!plPonteiro || !pregServico) return E_POINTER;
  std::vector<_REG_SERVICOSPS> servicos;
  if (const HRESULT hr = LeTabelaFamilia(Sessao().diretorio, kServicos, servicos); FAILED(hr)) return hr;
  const std::string codigo = TextoFamilia(bsCodigo);
  const auto achado = std::find_if(servicos.begin(), servicos.end(),
                                   [&](const _REG_SERVICOSPS& s) { return MesmoCodigo(s.szCodigo, codigo); });
  if (achado == servicos.end()) return kFamiliaNaoEncontrado;
  // Counted from 1: a match in the first record gives 0 + 1 = 1. ServicoComPreco reads the table
  // again by this number.
  const auto ponteiro = static_cast<int32_t>(achado - servicos.begin() + 1);
  _REG_SERVICOSPS servico;
  if (const HRESULT hr = ServicoComPreco(Sessao().diretorio, ponteiro, usTabelaPreco, servico); FAILED(hr)) return hr;
  *plPonteiro = ponteiro;
  *pregServico = servico;
  return S_OK;
}

HRESULT QVDF_Produto::QuantidadeUnidadesMedida(uint32_t* pulQtd) {
  if (const HRESULT hr = Entrada("QuantidadeUnidadesMedida"); FAILED(hr)) return hr;
  return Quantidade<_REG_UNIDADES_MEDIDAPS>(Sessao().diretorio, kUnidades, pulQtd);
}

// Valid pointers are positions in the units table, whose size QuantidadeUnidadesMedida reports.
// The record is read straight into the caller's struct, with no local copy between.
HRESULT QVDF_Produto::LeUnidadeMedida(int32_t lPonteiro, _REG_UNIDADES_MEDIDAPS* pregUnidade) {
  if (const HRESULT hr = Entrada("LeUnidadeMedida"); FAILED(hr)) return hr;
  if (!pregUnidade) return E_POINTER;
  return LePorPosicao(Sessao().diretorio, kUnidades, lPonteiro, *pregUnidade);
}

HRESULT QVDF_Produto::QuantidadeUnidadesServico(uint32_t* pulQtd) {
  if (const HRESULT hr = Entrada("QuantidadeUnidadesServico"); FAILED(hr)) return hr;
  return Quantidade<_REG_UNIDADES_MEDIDA_SERVICOSPS>(Sessao().diretorio, kUnidadesServico, pulQtd);
}

// Uses the service units table, which is separate from the product one, so a pointer from one must
// not be used with the other.
HRESULT QVDF_Produto::LeUnidadeServico(int32_t lPonteiro, _REG_UNIDADES_MEDIDA_SERVICOSPS* pregUnidade) {
  if (const HRESULT hr = Entrada("LeUnidadeServico"); FAILED(hr)) return hr;
  if (!pregUnidade) return E_POINTER;
  return LePorPosicao(Sessao().diretorio, kUnidadesServico, lPonteiro, *pregUnidade);
}

// Collects the items stored under exactly the filter given. The list is emptied first, so not
// finding any leaves the caller with 0 and null as well as kFamiliaNaoEncontrado.
HRESULT QVDF_Produto::LeItemTabelaPreco(_REG_FILTRO_LEITURA_TAB_PRECOSPS regFiltro,
                                        _REG_LISTA_ITENS_TAB_PRECOSPS* pregLista) {
  if (const HRESULT hr = Entrada("LeItemTabelaPreco"); FAILED(hr)) return hr;
  if (!pregLista) return E_POINTER;
  *pregLista = {0, nullptr};
  std::vector<ItemTabelaPrecoDF> itens;
  if (const HRESULT hr = LeTabelaFamilia(Sessao().diretorio, kItensTabela, itens); FAILED(hr)) return hr;
  std::vector<_REG_ITEM_TAB_PRECOSPS> achados;
  for (const ItemTabelaPrecoDF& item : itens) {
    const _REG_FILTRO_LEITURA_TAB_PRECOSPS& f = item.regFiltro;
    // All five fields must be equal and 0 is no wildcard: a filter with grid item 0 matches only
    // entries stored with 0 there, not every item of that grid.
    if (f.lPonteiroProduto == regFiltro.lPonteiroProduto && f.iPonteiroTabelaPreco == regFiltro.iPonteiroTabelaPreco &&
        f.iPonteiroItemGrade1 == regFiltro.iPonteiroItemGrade1 &&
        f.iPonteiroItemGrade2 == regFiltro.iPonteiroItemGrade2 &&
        f.iPonteiroItemGrade3 == regFiltro.iPonteiroItemGrade3) {
      achados.push_back(item.regItem);
    }
  }
  if (achados.empty()) return kFamiliaNaoEncontrado;
  return AlocaLista(achados, [pregLista](auto* copia, uint32_t quantidade) {
    pregLista->pregItens = copia;
    pregLista->ulQtd = quantidade;
  });
}

// Only regPosicaoProduto of the filter takes part in the search; its other fields are ignored.
// Several references may share a position, and all of them are returned.
HRESULT QVDF_Produto::LeReferenciaGrade(_REG_REFERENCIA_GRADEPS regFiltro, _REG_LISTA_REFERENCIAS_GRADEPS* pregLista) {
  if (const HRESULT hr = Entrada("LeReferenciaGrade"); FAILED(hr)) return hr;
  if (!pregLista) return E_POINTER;
  *pregLista = {0, nullptr};
  std::vector<_REG_REFERENCIA_GRADEPS> referencias;
  if (const HRESULT hr = LeTabelaFamilia(Sessao().diretorio, kReferencias, referencias); FAILED(hr)) return hr;
  std::vector<_REG_REFERENCIA_GRADEPS> achadas;
  for (const _REG_REFERENCIA_GRADEPS& r : referencias) {
    // Compares the position byte by byte, so the caller must fill every byte of it, including
    // fields it does not use, with the values that were stored.
    if (std::memcmp(&r.regPosicaoProduto, &regFiltro.regPosicaoProduto, sizeof r.regPosicaoProduto) == 0) {
      achadas.push_back(r);
    }
  }
  if (achadas.empty()) return kFamiliaNaoEncontrado;
  return AlocaLista(achadas, [pregLista](auto* copia, uint32_t quantidade) {
    pregLista->pregReferencias = copia;
    pregLista->ulQtd = quantidade;
  });
}

// Lists what must be taken from stock for a quantity of a product. The outputs are not cleared on
// entry and are set only when the whole list has been built and copied, so after a failure they
// hold whatever the caller had there.
HRESULT QVDF_Produto::LeComposicaoEstoque(_REG_POSICAO_PRODUTOPS regPosicao, CY vQuantidade,
                                          uint16_t* piUnidadeEstoque, uint32_t* pulQtd,
                                          _REG_COMPOSICAO_ITEM_REQUISICAOPS** ppregComposicao) {
  if (const HRESULT hr = Entrada("LeComposicaoEstoque"); FAILED(hr)) return hr;
  if (!piUnidadeEstoque || !pulQtd || !ppregComposicao) return E_POINTER;
  _REG_PRODUTOPS produto;
  const auto ponteiro = static_cast<int32_t>(regPosicao.lPonteiroProduto);
  // Serves two ends: it rejects an unknown product and supplies the stock unit returned at the
  // end.
  if (const HRESULT hr = ProdutoPorPonteiro(Sessao().diretorio, ponteiro, produto); FAILED(hr)) return hr;
  std::vector<ComposicaoEstoqueDF> composicoes;
  if (const HRESULT hr = LeTabelaFamilia(Sessao().diretorio, kComposicoes, composicoes); FAILED(hr)) return hr;
  std::vector<_REG_COMPOSICAO_ITEM_REQUISICAOPS> linhas;
  for (const ComposicaoEstoqueDF& c : composicoes) {
    // Lines are chosen by product pointer alone; the rest of regPosicao matters only when the
    // product has no composition.
    if (c.lPonteiroProduto != regPosicao.lPonteiroProduto) continue;
    _REG_COMPOSICAO_ITEM_REQUISICAOPS linha = c.regLinha;
    // Stored quantities are per unit of the product and are scaled by the quantity asked for. CY
    // holds units of 1/10000, and VarCyMul keeps that scale: 2.5 by 3 is 25000 and 30000 in, 75000
    // out, which is 7.5. An overflow fails the whole call.
    if (const HRESULT hr = VarCyMul(c.regLinha.vQuantidade, vQuantidade, &linha.vQuantidade); FAILED(hr)) return hr;
    linhas.push_back(linha);
  }
  // A product without a composition is its own single line, with the requested position and
  // quantity, so a successful call gives at least one line.
  if (linhas.empty()) {
    _REG_COMPOSICAO_ITEM_REQUISICAOPS propria{};
    propria.vQuantidade = vQuantidade;
    propria.regPosicaoProduto = regPosicao;
    linhas.push_back(propria);
  }
  return AlocaLista(linhas, [&](_REG_COMPOSICAO_ITEM_REQUISICAOPS* copia, uint32_t quantidade) {
    *piUnidadeEstoque = produto.iPonteiroUnidadeMedidaEstoque;
    *pulQtd = quantidade;
    *ppregComposicao = copia;
  });
}

// Searches for a code inside one grid only, since the same code may occur in several. The pointer
// returned is the item's stored iPosicao, which LeItemGrade accepts as usItem.
HRESULT QVDF_GradesProduto::ExisteItemGrade(uint16_t usGrade, BSTR bsCodigo, int32_t* plPonteiro,
                                            _REG_ITENS_GRADE_PRODUTOPS* pregItem) {
  if (const HRESULT hr = Entrada("ExisteItemGrade"); FAILED(hr)) return hr;
  if (!plPonteiro || !pregItem) return E_POINTER;
  std::vector<ItemGradeDF> itens;
  if (const HRESULT hr = LeTabelaFamilia(Sessao().diretorio, kGrades, itens); FAILED(hr)) return hr;
  const std::string codigo = TextoFamilia(bsCodigo);
  for (const ItemGradeDF& item : itens) {
    // Grid 0 means no grid and matches nothing, even if a record holds 0.
    if (usGrade != 0 && item.iGrade == usGrade && MesmoCodigo(item.regItem.szCodigoItemGrade, codigo)) {
      *plPonteiro = item.regItem.iPosicao;
      *pregItem = item.regItem;
      return S_OK;
    }
  }
  return kFamiliaNaoEncontrado;
}

// Looks up the item by its stored position number, not by its place in the table, and takes the
// first match.
HRESULT QVDF_GradesProduto::LeItemGrade(uint16_t usGrade, uint16_t usItem, _REG_ITENS_GRADE_PRODUTOPS* pregItem) {
  if (const HRESULT hr = Entrada("LeItemGrade"); FAILED(hr)) return hr;
  if (!pregItem) return E_POINTER;
  std::vector<ItemGradeDF> itens;
  if (const HRESULT hr = LeTabelaFamilia(Sessao().diretorio, kGrades, itens); FAILED(hr)) return hr;
  for (const ItemGradeDF& item : itens) {
    if (usGrade != 0 && usItem != 0 && item.iGrade == usGrade && item.regItem.iPosicao == usItem) {
      *pregItem = item.regItem;
      return S_OK;
    }
  }
  return kFamiliaNaoEncontrado;
}

// Returns the position numbers of a grid's items, in table order, for use with LeItemGrade. The
// list is emptied before lReservado is checked, while *plReservado is written only on success.
HRESULT QVDF_GradesProduto::ItensGrade(uint16_t usGrade, int32_t lReservado, int32_t* plReservado,
                                       _REG_DF_LISTA_ITENS_GRADEPS* pregLista) {
  if (const HRESULT hr = Entrada("ItensGrade"); FAILED(hr)) return hr;
  if (!plReservado || !pregLista) return E_POINTER;
  *pregLista = {};
  if (lReservado != 0) return E_INVALIDARG;
  std::vector<ItemGradeDF> itens;
  if (const HRESULT hr = LeTabelaFamilia(Sessao().diretorio, kGrades, itens); FAILED(hr)) return hr;
  std::vector<uint16_t> numeros;
  for (const ItemGradeDF& item : itens) {
    if (usGrade != 0 && item.iGrade == usGrade) numeros.push_back(item.regItem.iPosicao);
  }
  // A grid without items is not a grid the base system holds.
  if (numeros.empty()) return kFamiliaNaoEncontrado;
  uint16_t* bloco = nullptr;
  // The list fields are filled only after this copy succeeds, so running out of memory leaves the
  // list empty.
  if (!CopiaParaTarefaFamilia(numeros, &bloco)) return E_OUTOFMEMORY;
  *plReservado = 0;
  pregLista->usQtd = static_cast<uint16_t>(numeros.size());
  pregLista->piItens = bloco;
  return S_OK;
}
