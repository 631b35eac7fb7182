/*
 * Keeps what the readers fetched from the COM servers in one map per entity, each with a flag that
 * says whether its load has run. A load sizes or fills a cache; a read by key passes the cache,
 * its load and usually the matching reader to a shared helper; a look-up by code scans the cached
 * records and can fall back on the server for the pointer. Balances and resource stops are filled
 * by separate calls and answered from memory alone. When the timer is on, a cached read can empty
 * the caches, so a pointer into a map must not be followed after another cached read.
 */
#include "access/CPPBufferDados.h"

#include <vector>

#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "platform/com/bstr.h"
#include "platform/com/taskmem.h"

// Naming the class fixes which Finaliza runs; during construction no override of a further derived
// class could be reached anyway. A new object thus starts in the same state that Finaliza leaves
// behind, with empty maps and lowered flags.
CPPBufferDados::CPPBufferDados() { CPPBufferDados::Finaliza(); }

// Out of line: destroying every cache instantiates each of their maps, which only this file needs.
CPPBufferDados::~CPPBufferDados() = default;

int32_t CPPBufferDados::Finaliza() {
  // The caches go first, balances included, so that nothing read before the end can be served
  // after it. The answer is the base's alone, since emptying the maps cannot fail.
  LimparBuffer(false);
  return CPPServidores::Finaliza();
}

void CPPBufferDados::LimparBuffer(bool mantemSaldos) {
// Expanded once for each entry of PP_CACHES_BUFFER. Map and flag must change together: with the
// flag still raised over an empty map, the calendar read, for one, would skip its load. K and V
// are unused here but belong to the form of the list's entries.
#define PP_ESVAZIA_CACHE(Nome, K, V) \
  buffer##Nome##_.mapa.RemoveAll();  \
  buffer##Nome##_.carregado = false;
  PP_CACHES_BUFFER(PP_ESVAZIA_CACHE)
#undef PP_ESVAZIA_CACHE
  mestre_.Limpar();
  mestreCarregado_ = false;
  // The balances are emptied apart from the list because a timed refresh passes true and must
  // leave them: no read by key could bring them back, as their load needs a filter that only the
  // caller has.
  if (!mantemSaldos) {
    bufferSaldosProdutosES_.mapa.RemoveAll();
    bufferSaldosProdutosES_.carregado = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Loads.

int32_t CPPBufferDados::InicializaBufferFilial() {
  // The server writes a 16-bit count, so it goes into a local of that width and is widened
  // afterwards; passing the 32-bit quantidade itself would not match the interface.
  return InicializaContado(bufferFilial_, GetIFilial(), [](IQVCN_Filial* servidor, uint32_t& quantidade) {
    uint16_t filiais = 0;
    const HRESULT hr = servidor->BuscaQuantidade(&filiais);
    quantidade = filiais;
    return hr;
  });
}

namespace {
// Shared by the accounting and the management chart, whose servers have the same interface. The
// count comes back signed, and a negative one becomes 0: a plain cast would turn -1 into
// 4294967295 and ask for a table of that size.
HRESULT ContaPlano(IQVDF_Plano* servidor, uint32_t& quantidade) {
  int32_t contas = 0;
  const HRESULT hr = servidor->BuscaQuantidade(&contas);
  quantidade = contas > 0 ? static_cast<uint32_t>(contas) : 0;
  return hr;
}
}  // namespace

int32_t CPPBufferDados::InicializaBufferContaContabil() {
  return InicializaContado(bufferContaContabil_, GetIPlanoContabil(), ContaPlano);
}

int32_t CPPBufferDados::InicializaBufferContaGerencial() {
  return InicializaContado(bufferContaGerencial_, GetIPlanoGerencial(), ContaPlano);
}

int32_t CPPBufferDados::InicializaBufferMunicipio() {
  return InicializaContado(bufferMunicipio_, GetIMunicipio(), [](IQVDF_Municipio* servidor, uint32_t& quantidade) {
    uint16_t municipios = 0;
    const HRESULT hr = servidor->BuscaQuantidade(&municipios);
    quantidade = municipios;
    return hr;
  });
}

int32_t CPPBufferDados::InicializaBufferUnMedida() {
  return InicializaContado(bufferUnMedida_, GetIProduto(), [](IQVDF_Produto* servidor, uint32_t& quantidade) {
    return servidor->QuantidadeUnidadesMedida(&quantidade);
  });
}

int32_t CPPBufferDados::InicializaBufferUnServico() {
  return InicializaContado(bufferUnServico_, GetIProduto(), [](IQVDF_Produto* servidor, uint32_t& quantidade) {
    return servidor->QuantidadeUnidadesServico(&quantidade);
  });
}

namespace {
// The count calls that take the search text "X" (every record) and 0.
template <class Servidor, class Metodo>
HRESULT ContaTodos(Servidor* servidor, Metodo metodo, uint32_t& quantidade) {
  // The text stays the caller's property across the call, as for every BSTR passed in, so it is
  // freed here on success and failure alike. The method arrives as a member pointer, which lets
  // products, services and locations share this function.
  const BSTR todos = SysAllocString(u"X");
  if (!todos) return E_OUTOFMEMORY;  // no text would be a search for nothing, not for everything
  const HRESULT hr = (servidor->*metodo)(todos, 0, &quantidade);
  SysFreeString(todos);
  return hr;
}
}  // namespace

// A named function rather than a lambda in the load, so that the product count can be used under
// its own name; it needs no object, only the server.
HRESULT CPPBufferDados::ContaProdutos(IQVDF_Produto* servidor, uint32_t& quantidade) {
  return ContaTodos(servidor, &IQVDF_Produto::QuantidadeProdutos, quantidade);
}

int32_t CPPBufferDados::InicializaBufferProduto() {
  return InicializaContado(bufferProduto_, GetIProduto(), &CPPBufferDados::ContaProdutos);
}

int32_t CPPBufferDados::InicializaBufferServico() {
  return InicializaContado(bufferServico_, GetIProduto(), [](IQVDF_Produto* servidor, uint32_t& quantidade) {
    return ContaTodos(servidor, &IQVDF_Produto::QuantidadeServicos, quantidade);
  });
}

int32_t CPPBufferDados::InicializaBufferLocalES() {
  return InicializaContado(bufferLocalES_, GetIArmazenagem(), [](IQVES_Armazenagem* servidor, uint32_t& quantidade) {
    return ContaTodos(servidor, &IQVES_Armazenagem::QuantidadeLocais, quantidade);
  });
}

namespace {
// The count of a server of the module: BuscaPonteiros lists the pointers that pass the server's
// filter; only their number sizes the table, and the list goes back at once, also on a failure.
template <class Lista, class Servidor>
HRESULT ContaPonteiros(Servidor* servidor, uint32_t& quantidade) {
  // Zeroed so that a call that fails before filling the list leaves a null pointer, which
  // CoTaskMemFree ignores.
  Lista lista{};
  const HRESULT hr = servidor->BuscaPonteiros(&lista);
  CoTaskMemFree(lista.plPonteiro);
  // A failed call counts as 0 whatever it left in lQtd, and so does a negative number, which the
  // cast would otherwise make huge.
  quantidade = SUCCEEDED(hr) && lista.lQtd > 0 ? static_cast<uint32_t>(lista.lQtd) : 0;
  return hr;
}
}  // namespace

int32_t CPPBufferDados::InicializaBufferTipoRecurso() {
  // The list record cannot be deduced from the server, so it is named, and it must be the one that
  // this server's BuscaPonteiros takes: _REG_VARMO_PONTEIROS_ULONGPS for resource types, but
  // _REG_VARMO_PONTEIROSPS for order types.
  return InicializaContado(bufferTipoRecurso_, GetITipoRecurso(),
                           ContaPonteiros<_REG_VARMO_PONTEIROS_ULONGPS, IQVPP_TipoRecurso>);
}

int32_t CPPBufferDados::InicializaBufferTipoOP() {
  return InicializaContado(bufferTipoOP_, GetITipoOP(), ContaPonteiros<_REG_VARMO_PONTEIROSPS, IQVPP_TipoOP>);
}

// Flows name their search otherwise.
int32_t CPPBufferDados::InicializaBufferFluxo() {
  return InicializaContado(bufferFluxo_, GetIFluxoProcesso(), [](IQVPP_FluxoProcesso* servidor, uint32_t& quantidade) {
    _REG_VARMO_PONTEIROSPS lista{};
    // Same handling as ContaPonteiros, which cannot be used here because it calls BuscaPonteiros
    // by name.
    const HRESULT hr = servidor->BuscaPntrsFluxo(&lista);
    CoTaskMemFree(lista.plPonteiro);
    quantidade = SUCCEEDED(hr) && lista.lQtd > 0 ? static_cast<uint32_t>(lista.lQtd) : 0;
    return hr;
  });
}

int32_t CPPBufferDados::InicializaBufferProcesso() {
  return InicializaContado(bufferProcesso_, GetIProcesso(), ContaPonteiros<_REG_VARMO_PONTEIROSPS, IQVPP_Processo>);
}

int32_t CPPBufferDados::InicializaBufferRecurso() {
  return InicializaContado(bufferRecurso_, GetIRecurso(), ContaPonteiros<_REG_VARMO_PONTEIROSPS, IQVPP_Recursos>);
}

int32_t CPPBufferDados::InicializaBufferOperacao() {
  return InicializaContado(bufferOperacao_, GetIOperacaoProducao(),
                           ContaPonteiros<_REG_VARMO_PONTEIROSPS, IQVPP_OperacaoProducao>);
}

int32_t CPPBufferDados::InicializaBufferSecao() {
  return InicializaContado(bufferSecao_, GetISecao(), ContaPonteiros<_REG_VARMO_PONTEIROS_ULONGPS, IQVPP_Secao>);
}

int32_t CPPBufferDados::InicializaBufferProjeto() {
  return InicializaContado(bufferProjeto_, GetIColecao(), ContaPonteiros<_REG_VARMO_PONTEIROSPS, IQVPP_Colecao>);
}

int32_t CPPBufferDados::InicializaBufferMotivoRefugo() {
  return InicializaContado(bufferMotivoRefugo_, GetIMotivoRefugo(),
                           ContaPonteiros<_REG_VARMO_PONTEIROSPS, IQVPP_MotivoRefugo>);
}

int32_t CPPBufferDados::InicializaBufferDataCalendario() {
  // The cache holds days, not calendars, so the number of calendars is multiplied by the days of a
  // year: 4 calendars give 1460 entries. This is an estimate for the table's size, not a limit on
  // what is stored; the days themselves come later, a month at a time.
  constexpr uint32_t kDiasAno = 365;
  return InicializaContado(bufferDataCalendario_, GetICalendario(), [](IQVPP_Calendario* servidor, uint32_t& quantidade) {
    _REG_VARMO_PONTEIROS_ULONGPS lista{};
    const HRESULT hr = servidor->BuscaPonteirosCalendario(&lista);
    CoTaskMemFree(lista.plPonteiro);
    quantidade = SUCCEEDED(hr) ? lista.lQtd * kDiasAno : 0;
    return hr;
  });
}

// Unlike the counted loads, this one asks the server for no quantity: it passes only the cache and
// the interface. Grid references, lots and sales orders follow the same pattern.
int32_t CPPBufferDados::InicializaBufferGrade() { return InicializaComInterface(bufferGrade_, GetIProduto()); }

int32_t CPPBufferDados::InicializaBufferReferenciaGrade() {
  return InicializaComInterface(bufferReferenciaGrade_, GetIProduto());
}

int32_t CPPBufferDados::InicializaBufferItemTabelaPrecoProduto() {
  // The table before the check: a failed load still leaves it at its fixed size.
  bufferItemTabelaPrecoProduto_.mapa.InitHashTable(kTamanhoTabelaFixa);
  return InicializaComInterface(bufferItemTabelaPrecoProduto_, GetIProduto());
}

int32_t CPPBufferDados::InicializaBufferLoteES() { return InicializaComInterface(bufferLoteES_, GetIMovimento()); }

int32_t CPPBufferDados::InicializaBufferPedidoFT() { return InicializaComInterface(bufferPedidoFT_, GetIPedido()); }

// Orders, reports and requirements share one load and differ only in the cache passed to it.
int32_t CPPBufferDados::InicializaBufferOP() { return InicializaTabelaFixaOP(bufferOP_); }
int32_t CPPBufferDados::InicializaBufferApontamento() { return InicializaTabelaFixaOP(bufferApontamento_); }
int32_t CPPBufferDados::InicializaBufferNecessidade() { return InicializaTabelaFixaOP(bufferNecessidade_); }

int32_t CPPBufferDados::InicializaBufferUsuario() {
  auto& mapa = bufferUsuario_.mapa;
  // Emptied before anything can fail, so that a load that does not succeed leaves no users of an
  // earlier one behind.
  mapa.RemoveAll();
  IQVDF_Usuario* servidor = GetIUsuario();
  if (servidor == nullptr) return GetHR();
  _REG_DF_LISTA_USUARIOSPS* lista = nullptr;
  const HRESULT hr = servidor->LeTodos(&lista);
  if (lista != nullptr) {
    // The server allocates three blocks: the list record and the two arrays it points to. The
    // arrays run in parallel, chaves[i] being the key of usuarios[i]. Their addresses are copied
    // to locals, and all three blocks are freed below even when the call failed but still gave a
    // list.
    int32_t* chaves = lista->plChaves;
    REGUSU_PS* usuarios = lista->pRegUsuarios;
    const uint16_t quantidade = lista->usQuantidade;
    // Each condition guards the loop: a failed call, an empty list or a missing array stores
    // nothing, yet the blocks are still freed.
    if (SUCCEEDED(hr) && quantidade > 0 && chaves != nullptr && usuarios != nullptr) {
      mapa.InitHashTable(TamanhoTabelaDaContagem(quantidade));
      CPPDadosUsuario usuario;
      // The 16-bit index cannot run over: at the largest count, 65535, the loop ends when i
      // reaches 65535, before it could wrap to 0.
      for (uint16_t i = 0; i < quantidade; ++i) {
        usuario.CopiarDe(&usuarios[i]);
        mapa.Guarda(chaves[i], usuario);
      }
    }
    CoTaskMemFree(chaves);
    CoTaskMemFree(usuarios);
    CoTaskMemFree(lista);
  }
  // Outside the block above on purpose: a successful answer without users, or without a list, also
  // counts as loaded. After a failure the flag is not raised.
  if (SUCCEEDED(hr)) bufferUsuario_.carregado = true;
  return hr;
}

// Loads in two calls: the first gives the pointers, the second the records for them. The pointers
// must live until the records are stored, because they supply the keys; each way out after the
// first call frees them.
int32_t CPPBufferDados::InicializaBufferInfSuplementar() {
  auto& mapa = bufferInfSuplementar_.mapa;
  mapa.RemoveAll();
  IQVDF_CTG* servidor = GetIInformacaoSuplementar();
  if (servidor == nullptr) return GetHR();
  const BSTR codigo = SysAllocString(u"");
  const BSTR descricao = SysAllocString(u"");
  int32_t quantidade = 0;
  int32_t* ponteiros = nullptr;
  HRESULT hr = servidor->BuscaPonteiros(codigo, descricao, 88, &quantidade, &ponteiros);
  // Both texts are needed only for the search and are freed before its answer is tested, so that
  // no return has to think of them.
  SysFreeString(codigo);
  SysFreeString(descricao);
  if (FAILED(hr)) {
    CoTaskMemFree(ponteiros);
    return hr;
  }
  if (quantidade > 0) {
    // Reached only with at least one pointer. With none, the second call is skipped, the cache
    // stays empty and is still marked as loaded.
    int32_t quantidadeRegistros = 0;
    _REG_CATEGORIAS_PS* categorias = nullptr;
    hr = servidor->LeRegistros(quantidade, ponteiros, &quantidadeRegistros, &categorias);
    if (FAILED(hr)) {
      // The second call may fail after allocating its array, so both arrays go back; a null one is
      // ignored.
      CoTaskMemFree(ponteiros);
      CoTaskMemFree(categorias);
      return hr;
    }
    if (quantidadeRegistros > 0 && categorias != nullptr) {
      mapa.InitHashTable(TamanhoTabelaDaContagem(static_cast<uint32_t>(quantidadeRegistros)));
      // The i-th record answers the i-th pointer asked for; a longer answer has no key beyond.
      const int32_t guardados = quantidadeRegistros < quantidade ? quantidadeRegistros : quantidade;
      // With 5 pointers asked for, an answer of 7 records stores 5 and an answer of 3 stores 3, so
      // neither array is read past its end.
      CPPDadosCategoria categoria;
      for (int32_t i = 0; i < guardados; ++i) {
        categoria.CopiarDe(&categorias[i]);
        mapa.Guarda(ponteiros[i], categoria);
      }
    }
    CoTaskMemFree(categorias);
  }
  CoTaskMemFree(ponteiros);
  bufferInfSuplementar_.carregado = true;
  return hr;
}

int32_t CPPBufferDados::InicializaBufferMestrePP() {
  // Tested before the read because LeMestre clears its object first: without an interface, mestre_
  // is left as it was and the hub's error is the answer.
  if (GetIMestrePP() == nullptr) return GetHR();
  const int32_t hr = LeMestre(&mestre_);
  // Any non-negative HRESULT is a success, S_FALSE included. On a failure the flag stays down, so
  // the next read of the settings tries again.
  if (hr >= 0) mestreCarregado_ = true;
  return hr;
}

// ---------------------------------------------------------------------------------------------
// Reads.

int32_t CPPBufferDados::LeBufferFilial(int32_t ponteiro, CPPDadosFilial* filial) {
  // The pattern of the reads below: the cache, the member function that loads it, the key, the
  // caller's object, and a lambda that reads this one key from the server. The lambda writes
  // straight into the caller's object, and its HRESULT tells whether that object holds a record.
  return LeBufferComum(bufferFilial_, &CPPBufferDados::InicializaBufferFilial, ponteiro, filial,
                       [&] { return LeFilial(ponteiro, filial); });
}

int32_t CPPBufferDados::LeBufferContaContabil(int32_t ponteiro, CPPDadosPlanoDF* conta) {
  return LeBufferComum(bufferContaContabil_, &CPPBufferDados::InicializaBufferContaContabil, ponteiro, conta,
                       [&] { return LeContaContabil(ponteiro, conta); });
}

int32_t CPPBufferDados::LeBufferContaGerencial(int32_t ponteiro, CPPDadosPlanoDF* conta) {
  return LeBufferComum(bufferContaGerencial_, &CPPBufferDados::InicializaBufferContaGerencial, ponteiro, conta,
                       [&] { return LeContaGerencial(ponteiro, conta); });
}

int32_t CPPBufferDados::LeBufferMunicipio(int32_t ponteiro, CPPDadosMunicipio* municipio) {
  return LeBufferComum(bufferMunicipio_, &CPPBufferDados::InicializaBufferMunicipio, ponteiro, municipio,
                       [&] { return LeMunicipio(ponteiro, municipio); });
}

int32_t CPPBufferDados::LeBufferUnMedida(int32_t ponteiro, CPPDadosUnMedida* unidade) {
  return LeBufferComum(bufferUnMedida_, &CPPBufferDados::InicializaBufferUnMedida, ponteiro, unidade,
                       [&] { return LeUnidadeMedida(ponteiro, unidade); });
}

int32_t CPPBufferDados::LeBufferUnServico(int32_t ponteiro, CPPDadosUnServico* unidade) {
  return LeBufferComum(bufferUnServico_, &CPPBufferDados::InicializaBufferUnServico, ponteiro, unidade,
                       [&] { return LeUnidadeServico(ponteiro, unidade); });
}

int32_t CPPBufferDados::ResolveTabelaProduto(uint16_t& usTabelaPreco) {
  // Works on the argument in place. A table other than 0 is kept and costs no read; a 0 becomes
  // the sale table of the master settings, taken from their cache. With 12 in the settings, 0
  // turns into 12 while 5 stays 5. On a failure the argument remains 0.
  if (usTabelaPreco != 0) return 0;
  CPPDadosMestre mestre;
  const int32_t hr = LeBufferMestrePP(&mestre);
  if (hr < 0) return hr;
  usTabelaPreco = static_cast<uint16_t>(mestre.GetPonteiroTabelaPrecoVendaProduto());
  return hr;
}

int32_t CPPBufferDados::ResolveTabelaServico(uint16_t& usTabelaPreco) {
  // The counterpart for services, which have a sale table of their own in the same settings; the
  // two must not be exchanged, or services would be priced from the product table.
  if (usTabelaPreco != 0) return 0;
  CPPDadosMestre mestre;
  const int32_t hr = LeBufferMestrePP(&mestre);
  if (hr < 0) return hr;
  usTabelaPreco = static_cast<uint16_t>(mestre.GetPonteiroTabelaPrecoVendaServico());
  return hr;
}

int32_t CPPBufferDados::LeBufferProduto(int32_t ponteiro, CPPDadosProduto* produto, uint16_t usTabelaPreco) {
  return LeBufferComum(bufferProduto_, &CPPBufferDados::InicializaBufferProduto, ponteiro, produto, [&] {
    // Resolved inside the lambda, so the settings are looked up only when the product is really
    // read from the server. Passing the resolved table on also spares LeProduto its own read of
    // the settings, which it makes at each call with table 0.
    if (const int32_t hr = ResolveTabelaProduto(usTabelaPreco); hr < 0) return hr;
    return LeProduto(ponteiro, produto, usTabelaPreco);
  });
}

int32_t CPPBufferDados::LeBufferServico(int32_t ponteiro, CPPDadosServico* servico, uint16_t usTabelaPreco) {
  return LeBufferComum(bufferServico_, &CPPBufferDados::InicializaBufferServico, ponteiro, servico, [&] {
    if (const int32_t hr = ResolveTabelaServico(usTabelaPreco); hr < 0) return hr;
    return LeServico(ponteiro, servico, usTabelaPreco);
  });
}

int32_t CPPBufferDados::LeBufferGrade(uint16_t grade, uint16_t item, CPPDadosGradeProduto* itemGrade) {
  // The key joins grid and item, because an item is identified only within its grid: item 3 of
  // grid 1 and item 3 of grid 2 are different entries.
  return LeBufferComum(bufferGrade_, &CPPBufferDados::InicializaBufferGrade, PPChaveGrade{grade, item}, itemGrade,
                       [&] { return LeItemGrade(grade, item, itemGrade); });
}

int32_t CPPBufferDados::LeBufferReferenciaGrade(_REG_POSICAO_PRODUTOPS posicao, CPPDadosReferenciaGrade* referencia) {
  return LeBufferComum(bufferReferenciaGrade_, &CPPBufferDados::InicializaBufferReferenciaGrade, posicao, referencia,
                       [&] { return LeReferenciaGrade(posicao, referencia); });
}

int32_t CPPBufferDados::LeBufferItemTabelaPrecoProduto(_REG_FILTRO_LEITURA_TAB_PRECOSPS filtro,
                                                       CPPDadosItemTabelaPreco* item) {
  // The whole filter is the key, so the same product under another price table or grid position
  // has an entry of its own. Callers should zero the filter before filling it, so that equal
  // requests give equal keys.
  return LeBufferComum(bufferItemTabelaPrecoProduto_, &CPPBufferDados::InicializaBufferItemTabelaPrecoProduto, filtro,
                       item, [&] { return LeItemTabelaPreco(filtro, item); });
}

int32_t CPPBufferDados::LeBufferMestrePP(CPPDadosMestre* mestre) {
  // Must come before the flag is tested: a refresh that is due lowers mestreCarregado_, and the
  // settings are then read again in this same call. On a failure the caller's object is not
  // touched.
  Refresh();
  int32_t hr = 0;
  if (!mestreCarregado_) {
    hr = InicializaBufferMestrePP();
    if (hr < 0) return hr;
  }
  *mestre = mestre_;
  return hr;
}

int32_t CPPBufferDados::LeBufferLocalES(int32_t ponteiro, CPPDadosLocalES* local) {
  return LeBufferComum(bufferLocalES_, &CPPBufferDados::InicializaBufferLocalES, ponteiro, local,
                       [&] { return LeLocalES(ponteiro, local); });
}

int32_t CPPBufferDados::LeBufferLoteES(int32_t ponteiro, CPPDadosLoteES* lote) {
  return LeBufferComum(bufferLoteES_, &CPPBufferDados::InicializaBufferLoteES, ponteiro, lote,
                       [&] { return LeLoteES(ponteiro, lote); });
}

int32_t CPPBufferDados::LeBufferPedidoFT(uint32_t chave, CPPDadosPedidoFT* pedido) {
  return LeBufferComum(bufferPedidoFT_, &CPPBufferDados::InicializaBufferPedidoFT, chave, pedido,
                       [&] { return LePedidoFT(chave, pedido); });
}

int32_t CPPBufferDados::LeBufferTipoRecurso(uint32_t ponteiro, CPPDadosTipoRecurso* tipoRecurso,
                                            uint16_t usTipoLeitura) {
  return LeBufferComum(bufferTipoRecurso_, &CPPBufferDados::InicializaBufferTipoRecurso, ponteiro, tipoRecurso,
                       [&] { return LeTipoRecurso(ponteiro, tipoRecurso, usTipoLeitura); });
}

int32_t CPPBufferDados::LeBufferTipoOP(int32_t ponteiro, CPPDadosTipoOP* tipoOP, uint8_t cTipoLeitura) {
  return LeBufferComum(bufferTipoOP_, &CPPBufferDados::InicializaBufferTipoOP, ponteiro, tipoOP,
                       [&] { return LeTipoOP(ponteiro, tipoOP, cTipoLeitura); });
}

int32_t CPPBufferDados::LeBufferRecurso(int32_t ponteiro, CPPDadosRecurso* recurso, uint8_t cTipoLeitura) {
  return LeBufferComum(bufferRecurso_, &CPPBufferDados::InicializaBufferRecurso, ponteiro, recurso,
                       [&] { return LeRecurso(ponteiro, recurso, cTipoLeitura); });
}

int32_t CPPBufferDados::LeBufferSecao(int32_t ponteiro, CPPDadosSecao* secao) {
  return LeBufferComum(bufferSecao_, &CPPBufferDados::InicializaBufferSecao, ponteiro, secao,
                       [&] { return LeSecao(ponteiro, secao); });
}

int32_t CPPBufferDados::LeBufferProjeto(int32_t ponteiro, CPPDadosColecao* colecao) {
  return LeBufferComum(bufferProjeto_, &CPPBufferDados::InicializaBufferProjeto, ponteiro, colecao,
                       [&] { return LeColecao(ponteiro, colecao); });
}

int32_t CPPBufferDados::LeBufferMotivoRefugo(int32_t ponteiro, CPPDadosMotivoRefugo* motivo) {
  return LeBufferComum(bufferMotivoRefugo_, &CPPBufferDados::InicializaBufferMotivoRefugo, ponteiro, motivo,
                       [&] { return LeMotivoRefugo(ponteiro, motivo); });
}

int32_t CPPBufferDados::LeBufferOP(uint32_t chave, CPPDadosOP* op, uint16_t usTipoLeitura) {
  return LeBufferComum(bufferOP_, &CPPBufferDados::InicializaBufferOP, chave, op,
                       [&] { return LeOP(chave, op, usTipoLeitura); });
}

int32_t CPPBufferDados::LeBufferApontamento(uint32_t chave, CPPDadosOPProcessoApontamento* apontamento,
                                            uint16_t usTipoLeitura) {
  return LeBufferComum(bufferApontamento_, &CPPBufferDados::InicializaBufferApontamento, chave, apontamento,
                       [&] { return LeApontamento(chave, apontamento, usTipoLeitura); });
}

int32_t CPPBufferDados::LeBufferNecessidade(uint32_t chave, CPPDadosNecessidade* necessidade) {
  return LeBufferComum(bufferNecessidade_, &CPPBufferDados::InicializaBufferNecessidade, chave, necessidade,
                       [&] { return LeNecessidade(chave, necessidade); });
}

int32_t CPPBufferDados::LeBufferDataCalendario(_REG_PP_KEY_PONTEIRO_DATAPS chave, CPPDadosDataCalendario* dia) {
  Refresh();
  // Cleared before the load, so the caller gets an empty day on every path that finds none,
  // failures included.
  dia->Limpar();
  auto& cache = bufferDataCalendario_;
  int32_t carga = 0;
  // carga keeps the answer of the load and is what a hit returns; it stays 0 when the cache was
  // already loaded.
  if (!cache.carregado && (carga = InicializaBufferDataCalendario()) < 0) return carga;
  if (const auto* cacheado = cache.mapa.Procura(chave)) {
    *dia = *cacheado;
    return carga;
  }
  IQVPP_Calendario* servidor = GetICalendario();
  if (!servidor) return GetHR();
  // The whole month of the calendar in one read: the next days asked are most often its own.
  const uint32_t ulCalendario = static_cast<uint32_t>(chave.ponteiro);
  uint16_t usQtd = 0;
  uint32_t ulPrimeiro = 0;
  HRESULT hr = servidor->BuscaQtdDiasCalendario(ulCalendario, QVDataParaMesAno(chave.data), &usQtd, &ulPrimeiro);
  // A month without days is a success with the day left empty. Nothing is stored for it, so the
  // next request for that month asks the server again. The test also keeps the read below from
  // running with an empty buffer.
  if (FAILED(hr) || usQtd == 0) return hr;
  std::vector<_REG_PP_DATA_CALENDARIOPS> dias(usQtd);
  hr = servidor->LeDatasCalendario(ulPrimeiro, usQtd, dias.data());
  if (FAILED(hr)) return hr;
  for (const _REG_PP_DATA_CALENDARIOPS& registro : dias) {
    CPPDadosDataCalendario lido;
    lido.CopiarDe(&registro);
    // The key takes its date from the record, not from the request, so each day of the month lands
    // under its own date: a request for the 10th also stores the 11th, which is then answered
    // without a server call.
    cache.mapa.Guarda({chave.ponteiro, registro.usData}, lido);
  }
  // Looked up again instead of assumed: the month read may lack the day asked for, and the answer
  // is then a success with an empty day.
  if (const auto* cacheado = cache.mapa.Procura(chave)) *dia = *cacheado;
  return hr;
}

int32_t CPPBufferDados::LeBufferFluxo(int32_t ponteiro, CPPDadosFluxo* fluxo) {
  return LeBufferComum(bufferFluxo_, &CPPBufferDados::InicializaBufferFluxo, ponteiro, fluxo,
                       [&] { return LeFluxo(ponteiro, fluxo); });
}

int32_t CPPBufferDados::LeBufferOperacao(int32_t ponteiro, CPPDadosOperacaoProducao* operacao) {
  return LeBufferComum(bufferOperacao_, &CPPBufferDados::InicializaBufferOperacao, ponteiro, operacao,
                       [&] { return LeOperacaoProducao(ponteiro, operacao); });
}

int32_t CPPBufferDados::LeBufferProcesso(int32_t ponteiro, CPPDadosProcesso* processo, uint8_t cTipoLeitura) {
  return LeBufferComum(bufferProcesso_, &CPPBufferDados::InicializaBufferProcesso, ponteiro, processo, [&] {
    const int32_t hr = LeProcesso(ponteiro, processo, cTipoLeitura);
    // The stops are present in the process only when the reading kind asked for them; without that
    // bit, or after a failed read, there is nothing to file.
    if (hr < 0 || (cTipoLeitura & kLeituraParadas) == 0) return hr;
    const int32_t hrParadas = GuardaParadas(*processo);
    // Any nonzero answer from filing the stops replaces that of the read; otherwise the read's own
    // success code is kept.
    return hrParadas ? hrParadas : hr;
  });
}

// Files the stops found in a process by resource and day, where LeBufferPaOrvelecurso looks for
// them. Every nonzero answer to the request for the current date ends it before anything is
// stored, since past and future could not be told apart.
int32_t CPPBufferDados::GuardaParadas(CPPDadosProcesso& processo) {
  uint16_t hoje = 0;
  if (const HRESULT hr = QVLeDataAtual(hoje)) return hr;
  for (int r = 0; r < processo.GetQuantidadeRecurso(); ++r) {
    CPPDadosProcessoRecurso& recurso = processo.GetRefRecurso(r);
    for (int p = 0; p < recurso.GetQuantidadeParadas(); ++p) {
      const CPPDadosPlanoManutencaoProgramacao& parada = recurso.GetRefParadas(p);
      const uint16_t data = parada.GetDataManutencao();
      // Dates are 16-bit day numbers and compare as integers. Today's stop is kept and only
      // earlier ones are dropped: with hoje at 20000, 19999 is skipped and 20000 stored.
      if (data < hoje) continue;
      bufferParadaRecurso_.mapa.Guarda(_REG_PP_KEY_PONTEIRO_DATAPS{recurso.GetPonteiroRecurso(), data}, parada);
    }
  }
  return 0;
}

int32_t CPPBufferDados::LeBufferPaOrvelecurso(_REG_PP_KEY_PONTEIRO_DATAPS chave,
                                              CPPDadosPlanoManutencaoProgramacao* parada) {
  // Neither loads nor asks a server: it knows only the stops that GuardaParadas filed, so the
  // processes must have been read with their stops first. An absent stop is an empty object and
  // the answer is still 0; callers must look at the object.
  parada->Limpar();
  if (const auto* cacheada = bufferParadaRecurso_.mapa.Procura(chave)) *parada = *cacheada;
  return 0;
}

int32_t CPPBufferDados::LeBufferUsuario(int32_t chave, CPPDadosUsuario* usuario) {
  // No reader is passed along, unlike in the reads above, because the load already brings every
  // user in one call. The same holds for the supplementary information below.
  return LeBufferCarregado(bufferUsuario_, &CPPBufferDados::InicializaBufferUsuario, chave, usuario);
}

int32_t CPPBufferDados::LeBufferInfSuplementar(int32_t ponteiro, CPPDadosCategoria* categoria) {
  return LeBufferCarregado(bufferInfSuplementar_, &CPPBufferDados::InicializaBufferInfSuplementar, ponteiro,
                           categoria);
}

// ---------------------------------------------------------------------------------------------
// Look-ups by code.

int32_t CPPBufferDados::ExisteBufferProduto(const CString& codigo, CPPDadosProduto* produto, uint16_t usTabelaPreco) {
  if (const int32_t hr = CarregaParaProcura(bufferProduto_, &CPPBufferDados::InicializaBufferProduto); hr < 0)
    return hr;
  // The map is keyed by pointer, so a code is found by going through the entries, ignoring upper
  // and lower case.
  const auto [chave, achado] = bufferProduto_.mapa.Primeiro(
      [&](int32_t, const CPPDadosProduto& cacheado) { return cacheado.GetCodigo().CompareNoCase(codigo) == 0; });
  // Taken out of the map before the table is resolved: that step reads the master settings, which
  // may trigger a refresh and empty the caches. From there on achado may be tested against null
  // but no longer followed.
  int32_t ponteiro = achado != nullptr ? static_cast<int32_t>(achado->GetPonteiroProduto()) : 0;
  if (const int32_t hr = ResolveTabelaProduto(usTabelaPreco); hr < 0) return hr;
  if (achado == nullptr) {
    // The int32_t argument selects the overload that gives only the pointer; the product itself is
    // then read through the cache by the call below.
    if (const int32_t hr = ExisteProduto(codigo, ponteiro, usTabelaPreco); hr < 0) return hr;
  }
  return LeBufferProduto(ponteiro, produto, usTabelaPreco);
}

int32_t CPPBufferDados::ExisteBufferGrade(uint16_t grade, const CString& codigo, CPPDadosGradeProduto* itemGrade) {
  if (const int32_t hr = CarregaParaProcura(bufferGrade_, &CPPBufferDados::InicializaBufferGrade); hr < 0) return hr;
  const auto [chave, achado] =
      bufferGrade_.mapa.Primeiro([&](const PPChaveGrade& chaveCacheada, const CPPDadosGradeProduto& cacheado) {
        // The grid must match as well as the code, since different grids can use the same item
        // code.
        return chaveCacheada.grade == grade && cacheado.GetCodigoItemGrade().CompareNoCase(codigo) == 0;
      });
  // The item's pointer is the second half of the map key, so a hit needs no server call for it. It
  // is held in 32 bits because ExisteItemGrade returns it that way, and narrowed again for the
  // read.
  int32_t posicao = chave != nullptr ? chave->item : 0;
  if (achado == nullptr) {
    if (const int32_t hr = ExisteItemGrade(grade, codigo, posicao); hr < 0) return hr;
  }
  return LeBufferGrade(grade, static_cast<uint16_t>(posicao), itemGrade);
}

int32_t CPPBufferDados::ExisteBufferLocalES(const CString& codigo, CPPDadosLocalES* local) {
  int32_t ponteiro = 0;
  // Turns the code into a pointer, then reads by pointer through the cache. The lambda is needed
  // because ExisteLocalES is an overloaded member, whose bare name cannot be passed as a callable;
  // it selects the form that gives the pointer only.
  const int32_t hr = PonteiroDoCodigo(bufferLocalES_, &CPPBufferDados::InicializaBufferLocalES, codigo, ponteiro,
                                      [this](const CString& c, int32_t& p) { return ExisteLocalES(c, p); });
  if (hr < 0) return hr;
  return LeBufferLocalES(ponteiro, local);
}

int32_t CPPBufferDados::ExisteBufferProcesso(const CString& codigo, CPPDadosProcesso* processo,
                                             uint8_t cTipoLeitura) {
  int32_t ponteiro = 0;
  // The server look-up honours the filter set on the class and gives pointer 0 for an absent code.
  // The reading kind plays no part in finding the code and serves only the read that follows.
  const int32_t hr = PonteiroDoCodigo(bufferProcesso_, &CPPBufferDados::InicializaBufferProcesso, codigo, ponteiro,
                                      [this](const CString& c, int32_t& p) { return ExisteProcesso(c, p); });
  if (hr < 0) return hr;
  return LeBufferProcesso(ponteiro, processo, cTipoLeitura);
}

int32_t CPPBufferDados::ExisteBufferRecurso(const CString& codigo, CPPDadosRecurso* recurso, uint8_t cTipoLeitura) {
  int32_t ponteiro = 0;
  const int32_t hr = PonteiroDoCodigo(bufferRecurso_, &CPPBufferDados::InicializaBufferRecurso, codigo, ponteiro,
                                      [this](const CString& c, int32_t& p) { return ExisteRecurso(c, p); });
  if (hr < 0) return hr;
  return LeBufferRecurso(ponteiro, recurso, cTipoLeitura);
}

int32_t CPPBufferDados::ExisteBufferOperacao(const CString& codigo, CPPDadosOperacaoProducao* operacao) {
  int32_t ponteiro = 0;
  const int32_t hr = PonteiroDoCodigo(bufferOperacao_, &CPPBufferDados::InicializaBufferOperacao, codigo, ponteiro,
                                      [this](const CString& c, int32_t& p) { return ExisteOperacaoProducao(c, p); });
  if (hr < 0) return hr;
  return LeBufferOperacao(ponteiro, operacao);
}

int32_t CPPBufferDados::ExisteBufferInfSuplementar(const CString& codigo, CPPDadosCategoria* categoria) {
  const int32_t hr = CarregaParaProcura(bufferInfSuplementar_, &CPPBufferDados::InicializaBufferInfSuplementar);
  if (hr < 0) return hr;
  // Cleared only once the load has succeeded, so a failed load leaves the caller's object as it
  // was. There is no server look-up here: an absent code gives an empty object and a success.
  categoria->Limpar();
  const auto [chave, achado] = bufferInfSuplementar_.mapa.Primeiro(
      [&](int32_t, const CPPDadosCategoria& cacheado) { return cacheado.GetCodigo().CompareNoCase(codigo) == 0; });
  if (achado != nullptr) *categoria = *achado;
  return hr;
}

// ---------------------------------------------------------------------------------------------
// Stock balances.

int32_t CPPBufferDados::InicializaBufferSaldosProdutosES(CPPDadosFiltroSaldoProdutoES filtro) {
  auto& mapa = bufferSaldosProdutosES_.mapa;
  mapa.RemoveAll();
  // Lowered before the server read, so that after a failure the cache counts as not loaded. Each
  // load replaces the whole content; balances of an earlier filter are not merged with the new
  // ones.
  bufferSaldosProdutosES_.carregado = false;
  CPPDadosListaSaldosProdutosES saldos;
  const int32_t hr = LeSaldosProdutosES(filtro, &saldos);
  if (hr < 0) return hr;
  const int quantidade = saldos.GetQuantidadeSaldosProdutos();
  if (quantidade > 0) {
    mapa.InitHashTable(TamanhoTabelaDaContagem(static_cast<uint32_t>(quantidade)));
    for (int i = 0; i < quantidade; ++i) {
      const CPPDadosSaldoProdutoES& saldo = saldos.GetRefSaldosProdutos(i);
      const _REG_ES_SALDOS_PRODUTOSPS registro = saldo.GetSaldoProduto();
      _REG_ES_KEY_SALDOS_PRODUTOSPS chave;
      // The key is the leading part of the balance record, copied byte for byte. This holds only
      // while the record begins with exactly the key's fields in the same order and packing; a
      // change to either layout must be made in both.
      std::memcpy(&chave, &registro, sizeof chave);
      mapa.Guarda(chave, saldo);
    }
  }
  // Also reached with no balances: an empty answer for the filter is a complete one.
  bufferSaldosProdutosES_.carregado = true;
  return hr;
}

int32_t CPPBufferDados::LeBufferSaldosProdutosES(_REG_ES_KEY_SALDOS_PRODUTOSPS chave, CPPDadosSaldoProdutoES* saldo) {
  saldo->Limpar();
  // Does not load by itself, as it has no filter to load with. Not loaded and not found both give
  // a cleared object and 0, so the answer alone does not tell them from a stored balance.
  if (!bufferSaldosProdutosES_.carregado) return 0;
  if (const auto* cacheado = bufferSaldosProdutosES_.mapa.Procura(chave)) *saldo = *cacheado;
  return 0;
}

int32_t CPPBufferDados::AtualizaBufferSaldosProdutosES(_REG_ES_KEY_SALDOS_PRODUTOSPS chave,
                                                       CPPDadosSaldoProdutoES& saldo) {
  // Changes the local cache only; nothing is sent to the server. Call it after the load, which
  // starts by emptying the map and would discard the entry.
  bufferSaldosProdutosES_.mapa.Guarda(chave, saldo);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Product or service information.

int32_t CPPBufferDados::LeBufferProdutoServico(_REG_POSICAO_PRODUTOPS posicao, CPPDadosInfoProdServ* info, char tipo,
                                               uint16_t usTabelaPreco) {
  Refresh();
  const int32_t ponteiro = static_cast<int32_t>(posicao.lPonteiroProduto);
  int32_t hr = 0;
  // Only a capital 'P' means a product; every other letter takes the service path at the end.
  if (tipo == 'P') {
    // Resolved here although LeBufferProduto can do it too: that function gets the table by value,
    // so its result would not come back, and the price filter below would go out with table 0.
    if (hr = ResolveTabelaProduto(usTabelaPreco); hr < 0) return hr;
    CPPDadosProduto produto;
    if (hr = LeBufferProduto(ponteiro, &produto, usTabelaPreco); hr < 0) return hr;
    CPPDadosUnMedida unidade;
    if (hr = LeBufferUnMedida(produto.GetPonteiroUnidadeMedidaEstoque(), &unidade); hr < 0) return hr;
    CPPDadosGradeProduto item1, item2, item3;
    const uint16_t grade1 = produto.GetPonteiroGrade1();
    // A price per grid position is read only when the product has a first grid and the position
    // names an item of it. Otherwise the product keeps the price it was read with and item1 stays
    // empty.
    if (grade1 != 0 && posicao.iPonteiroItemGrade1 != 0) {
      if (hr = LeBufferGrade(grade1, posicao.iPonteiroItemGrade1, &item1); hr < 0) return hr;
      // Zeroed because the filter is both the request and the cache key; a field not assigned
      // below must not carry chance bytes.
      _REG_FILTRO_LEITURA_TAB_PRECOSPS filtro{};
      filtro.lPonteiroProduto = posicao.lPonteiroProduto;
      filtro.iPonteiroTabelaPreco = usTabelaPreco;
      filtro.iPonteiroItemGrade1 = posicao.iPonteiroItemGrade1;
      filtro.iPonteiroItemGrade2 = posicao.iPonteiroItemGrade2;
      filtro.iPonteiroItemGrade3 = posicao.iPonteiroItemGrade3;
      CPPDadosItemTabelaPreco precoItem;
      if (hr = LeBufferItemTabelaPrecoProduto(filtro, &precoItem); hr < 0) return hr;
      // Set on the local product, and before PreencheInfoProduto, which expects the price to be
      // already that of the position.
      produto.SetPrecoVendaV8(precoItem.GetPrecoVendaV8());
    }
    const uint16_t grade2 = produto.GetPonteiroGrade2();
    // The second and third grids add only their items here; their part in the price is already
    // covered by the filter, which carries all three item pointers.
    if (grade2 != 0 && posicao.iPonteiroItemGrade2 != 0) {
      if (hr = LeBufferGrade(grade2, posicao.iPonteiroItemGrade2, &item2); hr < 0) return hr;
    }
    const uint16_t grade3 = produto.GetPonteiroGrade3();
    if (grade3 != 0 && posicao.iPonteiroItemGrade3 != 0) {
      if (hr = LeBufferGrade(grade3, posicao.iPonteiroItemGrade3, &item3); hr < 0) return hr;
    }
    PreencheInfoProduto(info, posicao, produto, unidade, item1, item2, item3);
    return hr;
  }
  CPPDadosServico servico;
  // The table is passed on unresolved: nothing else on this path needs it, and LeBufferServico
  // resolves a 0 itself.
  if (hr = LeBufferServico(ponteiro, &servico, usTabelaPreco); hr < 0) return hr;
  CPPDadosUnServico unidade;
  if (hr = LeBufferUnServico(servico.GetPonteiroUnidadeMedida(), &unidade); hr < 0) return hr;
  PreencheInfoServico(info, posicao, servico, unidade);
  return hr;
}
