// Clients call these interfaces by slot, as a C client calls through the vtable array: method k
// of the type library must sit in slot 3 + k. Each interface gets a stand-in whose methods answer
// their own type-library number; every slot is called through the raw vtable with the signature of
// the method expected there, and must answer that method's number.
#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "server/idl/Varmo.h"

namespace VarmoSlotsTest {

namespace {

// Calls slot `slot` of `object` as a C client does: a plain function that takes the object first
// (on the i386 target a member function takes `this` as its first stack argument). The member
// pointer only brings the parameter types; every argument is zero.
template <typename Interface, typename... Params>
HRESULT ChamaSlot(Interface* object, int slot, HRESULT (Interface::*)(Params...)) {
  using Funcao = HRESULT (*)(Interface*, Params...);
  // The first pointer-sized word of the object holds the address of its function table. This needs
  // the pointer to the interface itself, which is why the callers convert to Interface first.
  void** vtable = *reinterpret_cast<void***>(object);
  // Params comes from the declaration of the method, so the call passes arguments of the same
  // types and sizes, records by value included. Pointers arrive null and records zeroed; that does
  // no harm because the numbered methods below read no argument. The interface type must follow
  // from both the object and the member pointer, so a method has to be declared in the interface
  // itself, under a name that is not overloaded.
  return reinterpret_cast<Funcao>(vtable[slot])(object, Params{}...);
}

// One row of an interface's table: what to call and what must come back. The call is kept as a
// plain function pointer, so methods with different parameters fit in one array.
template <typename Interface>
struct MetodoNumerado {
  // Used only in the failure message; the lookup goes by number.
  const char* nome;
  // Both the answer expected and, through NUMERADO, the distance from slot 3.
  int numero;
  HRESULT (*chama)(Interface*);
};

// Builds one row. The lambda captures nothing and so converts to the function pointer; the slot is
// a constant inside it, for example 3 + 4 = 7 for method 4. The method name supplies the parameter
// types and the message text, but does not choose the slot. What ties a name to its number is the
// override in the numbered class, so those return values must follow the type library.
#define NUMERADO(Interface, Metodo, numero) \
  { #Metodo, numero, [](Interface* o) { return ChamaSlot(o, 3 + numero, &Interface::Metodo); } }

// Checks a table against the class list and then calls each row. N is deduced from the array, so a
// row added or left out changes the count compared below without any constant to keep in step. The
// function returns void because ASSERT_NE needs that; when it fails, only this function is left,
// and in the tests below it is the last call.
template <typename Interface, size_t N>
void EsperaCadaMetodoNoSeuSlot(Interface* object, const char* nomeInterface,
                               const MetodoNumerado<Interface> (&metodos)[N]) {
  const ClasseVarmo* classe = nullptr;
  // The names are compared as text, since the list is not typed by interface. The loop runs to the
  // end, so if a name were listed twice the later entry would be used.
  for (const ClasseVarmo& c : kClassesVarmo)
    if (std::string_view(c.nomeInterface) == nomeInterface) classe = &c;
  // Must stop here when the name is unknown, because the next line reads through the pointer.
  ASSERT_NE(classe, nullptr) << nomeInterface;
  // Without this count a method forgotten in the table would go unnoticed: the loop below checks
  // only the rows it is given.
  EXPECT_EQ(N, classe->quantidadeMetodos) << nomeInterface;
  // EXPECT lets the loop go on after a mismatch. One method out of place then shows every slot it
  // has shifted, and the pattern of wrong answers tells where the order breaks.
  for (const MetodoNumerado<Interface>& m : metodos)
    EXPECT_EQ(m.chama(object), m.numero) << nomeInterface << "::" << m.nome;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Fills the three IUnknown slots, 0 to 2, so that the numbered classes need only their own
// methods. They have virtual functions and no virtual destructor, hence the silenced warning. A
// virtual destructor declared in an interface would take table entries of its own and break the
// slot numbering.
template <typename Interface>
struct SemContagem : Interface {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // No count is kept: the objects are local variables of the tests and end with their scope, so
  // Release must never delete them.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

// Thirteen methods, slots 3 to 15. Each override is bound by name and signature, so the compiler
// rejects a parameter that differs from the interface, but it says nothing about order; the
// numbers returned here are what reveals it. Were Grava declared before Le, slot 5 would answer 3
// instead of 2 and slot 6 would answer 2 instead of 3.
struct TipoOPNumerado final : SemContagem<IQVPP_TipoOP> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  // Finaliza and LimpaFiltro take no parameters, so a client that mixed up slots 4 and 10 would
  // make a well-formed call to the wrong one.
  HRESULT Finaliza() override { return 1; }
  HRESULT Le(int32_t, _REG_VARMO_TIPO_OPPS*, uint8_t) override { return 2; }
  HRESULT Grava(int32_t, _REG_VARMO_TIPO_OPPS, int32_t*) override { return 3; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS*) override { return 4; }
  HRESULT LePonteiros(int32_t, int32_t*, _REG_VARMO_TIPO_OPPS*, uint8_t) override { return 5; }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS) override { return 6; }
  HRESULT LimpaFiltro() override { return 7; }
  HRESULT Existe(BSTR, int32_t*, uint8_t) override { return 8; }
  HRESULT Remove(int32_t) override { return 9; }
  HRESULT IncrementaOP(int32_t, uint32_t*) override { return 10; }
  HRESULT BuscaListaPermissoes(_REG_LISTA_PERMISSOES_USUARIO_OPPS*) override { return 11; }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 12;
  }
};

// Eleven methods, slots 3 to 13. Many names are shared with the order types but not their places:
// Grava is method 2 here and 3 there, and Le comes near the end, as method 9 in slot 12. A table
// copied from one interface to the other would be wrong even where the signatures look alike.
struct ProcessoNumerado final : SemContagem<IQVPP_Processo> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT Finaliza() override { return 1; }
  HRESULT Grava(int32_t, _REG_VARMO_PROCESSOPS, int32_t*) override { return 2; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS*) override { return 3; }
  HRESULT LePonteiros(int32_t, int32_t*, _REG_VARMO_PROCESSOPS*, uint8_t) override { return 4; }
  HRESULT Existe(BSTR, int32_t*, uint8_t) override { return 5; }
  HRESULT Remove(int32_t) override { return 6; }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS) override { return 7; }
  HRESULT LimpaFiltro() override { return 8; }
  // Reads one record and sits five places after LePonteiros, which reads several; in the order
  // types the two are methods 2 and 5.
  HRESULT Le(int32_t, _REG_VARMO_PROCESSOPS*, uint8_t) override { return 9; }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 10;
  }
};

// Twelve methods, slots 3 to 14. Most names carry the word Fluxo, but Le, the filter pair and
// FuncaoGenerica do not, so the rows of the table must use these exact spellings. Neither reading
// method takes the trailing byte that Le and LePonteiros have for processes and order types.
struct FluxoProcessoNumerado final : SemContagem<IQVPP_FluxoProcesso> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT Finaliza() override { return 1; }
  HRESULT GravaFluxo(int32_t, _REG_VARMO_FLUXOPS, int32_t*) override { return 2; }
  // Has the same signature as BuscaPntrsProcessosValidos, method 9. Only the answers 3 and 9 tell
  // slot 6 from slot 12.
  HRESULT BuscaPntrsFluxo(_REG_VARMO_PONTEIROSPS*) override { return 3; }
  HRESULT LePntrsFluxo(int32_t, int32_t*, _REG_VARMO_FLUXOPS*) override { return 4; }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS) override { return 5; }
  HRESULT LimpaFiltro() override { return 6; }
  HRESULT ExisteFluxo(BSTR, int32_t*, uint8_t) override { return 7; }
  HRESULT RemoveFluxo(int32_t) override { return 8; }
  HRESULT BuscaPntrsProcessosValidos(_REG_VARMO_PONTEIROSPS*) override { return 9; }
  HRESULT Le(int32_t, _REG_VARMO_FLUXOPS*) override { return 10; }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 11;
  }
};

// Thirteen methods, slots 3 to 15. The filter pair comes right after Finaliza, as methods 2 and 3,
// ahead of the saving and reading methods. LePonteiros and Le take no reading kind, unlike those
// of processes, order types and resources.
struct OperacaoProducaoNumerado final : SemContagem<IQVPP_OperacaoProducao> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT Finaliza() override { return 1; }
  HRESULT SetFiltro(_REG_PP_FILTRO_OPERACAO_PRODUCAOPS) override { return 2; }
  // With Finaliza at 1 and LimpaFiltro at 3, the two methods without parameters stand only two
  // slots apart, in slots 4 and 6.
  HRESULT LimpaFiltro() override { return 3; }
  HRESULT Grava(int32_t, _REG_VARMO_OPERACAO_PRODUCAOPS, int32_t*) override { return 4; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS*) override { return 5; }
  HRESULT LePonteiros(int32_t, int32_t*, _REG_VARMO_OPERACAO_PRODUCAOPS*) override { return 6; }
  HRESULT Existe(BSTR, int32_t*, uint8_t) override { return 7; }
  HRESULT Remove(int32_t) override { return 8; }
  HRESULT Le(int32_t, _REG_VARMO_OPERACAO_PRODUCAOPS*) override { return 9; }
  // Takes the text itself, while LeDetalhe in the next slot takes the address of one. Exchanged,
  // each would receive a pointer of the wrong level, so slots 13 and 14 must not trade places.
  HRESULT GravaDetalhe(int32_t, BSTR) override { return 10; }
  HRESULT LeDetalhe(int32_t, BSTR*) override { return 11; }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 12;
  }
};

// The longest of the interfaces here: 57 methods, slots 3 to 59. Several groups share one
// signature, and within such a group a wrong slot would still be a well-formed call with the wrong
// effect. One method inserted near the top would move all those after it, and the test would then
// report a failure for each of them.
struct OPNumerado final : SemContagem<IQVPP_OP> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  // One of three methods without parameters, with LimpaFiltro (6) and LimpaFiltroApontamento (29):
  // slots 4, 9 and 32.
  HRESULT Finaliza() override { return 1; }
  HRESULT BuscaQtdsNecessarias(_REG_PP_FILTRO_QTDS_NECESSARIASPS,
                               _REG_VARMO_LISTA_QTDS_NECESSARIASPS*) override {
    return 2;
  }
  HRESULT BuscaListaDadoPedido(_REG_VARMO_KEY_ITEM_PEDIDO_OPPS,
                               REG_VARMO_LISTA_DADO_ITEM_PEDIDO_OPPS*) override {
    return 3;
  }
  HRESULT BuscaSaldoItemOP(uint16_t, _REG_VARMO_SALDO_ITEM_OPPS*,
                           _REG_VARMO_SALDO_ITEM_OPPS*) override {
    return 4;
  }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS) override { return 5; }
  HRESULT LimpaFiltro() override { return 6; }
  HRESULT GravaOP(uint32_t, _REG_VARMO_OPPS, uint32_t*) override { return 7; }
  HRESULT Cancela(uint32_t, uint32_t*) override { return 8; }
  // BuscaChavesReplicacao (16) and BuscaPonteirosNecessidades (41) take the same single parameter,
  // so slots 12, 19 and 44 are told apart only by their numbers.
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS*) override { return 9; }
  // Same signature as BuscaPonteirosNecessidadesPeriodo, method 42: slot 13 against slot 45.
  HRESULT BuscaPonteirosPeriodo(uint16_t, uint16_t, _REG_VARMO_PONTEIROS_ULONGPS*) override {
    return 10;
  }
  HRESULT BuscaPonteirosFiltro(_REG_VARMO_FILTROPS, _REG_VARMO_PONTEIROS_ULONGPS*) override {
    return 11;
  }
  HRESULT LePonteiros(uint32_t, uint32_t*, _REG_VARMO_OPPS*, uint16_t) override { return 12; }
  HRESULT LeCabecalhoOP(uint32_t, _REG_VARMO_OPPS*) override { return 13; }
  // LePonteiros, two slots earlier, has the same parameters and one 16-bit value more. A call made
  // with the wrong one of the two signatures would pass one argument too few or too many.
  HRESULT LePonteirosSomenteCabecalho(uint32_t, uint32_t*, _REG_VARMO_OPPS*) override { return 14; }
  HRESULT LeItensPendentesOP(uint32_t, REG_VARMO_LISTA_DADO_ITEM_PEDIDO_OPPS*) override {
    return 15;
  }
  HRESULT BuscaChavesReplicacao(_REG_VARMO_PONTEIROS_ULONGPS*) override { return 16; }
  HRESULT EmitirEtiquetas(_REG_PP_EMITIR_ETIQUETA_OPPS,
                          _REG_PP_LISTA_ETIQUETA_EMITIDAPS*) override {
    return 17;
  }
  HRESULT GravaApontamento(_REG_VARMO_OP_APONTAMENTO, uint32_t*) override { return 18; }
  HRESULT LeApontamentosProcesso(uint32_t, int32_t, _REG_VARMO_LISTA_OP_APONTAMENTOS*) override {
    return 19;
  }
  // Shares its signature with the method just before it. Exchanging two neighbours like these
  // compiles without a word; here slots 22 and 23 would answer 20 and 19.
  HRESULT LeApontamentosProcessoTerceirizado(uint32_t, int32_t,
                                             _REG_VARMO_LISTA_OP_APONTAMENTOS*) override {
    return 20;
  }
  // Same signature as CancelaNecessidade, method 45. Both take a single number, so a client
  // calling slot 24 instead of 48 would get no sign of the mistake from the types.
  HRESULT RemoveApontamento(uint32_t) override { return 21; }
  HRESULT LeRetornosIndustExterna(uint32_t, _REG_VARMO_LISTA_RETORNO_IND_EXTPS*) override {
    return 22;
  }
  HRESULT CalcularValorEntrada(_REG_VARMO_VALOR_ENTRADA_INPS,
                               _REG_VARMO_VALOR_ENTRADA_OUTPS*) override {
    return 23;
  }
  // The input and output records are those of CalcularValorEntrada, method 23, so only the slot,
  // 27 and not 26, selects this calculation.
  HRESULT CalcularValorRecursosNaoApontados(_REG_VARMO_VALOR_ENTRADA_INPS,
                                            _REG_VARMO_VALOR_ENTRADA_OUTPS*) override {
    return 24;
  }
  HRESULT BuscaApontamentos(_REG_VARMO_LISTA_OP_APONTAMENTOS*) override { return 25; }
  HRESULT BuscaApontamentosRecursoPeriodo(_REG_PP_DISPONIBILIDADE_RECURSOPS,
                                          _REG_VARMO_PONTEIROS_ULONGPS*) override {
    return 26;
  }
  HRESULT BuscaApontamentosRecursos(_REG_PP_FILTRO_APONTAMENTO_RECURSOPS,
                                    _REG_PP_LISTA_RESUMO_APONTAMENTO_RECURSOPS*) override {
    return 27;
  }
  HRESULT SetFiltroApontamento(_REG_VARMO_FILTRO_APONTAMENTOPS) override { return 28; }
  HRESULT LimpaFiltroApontamento() override { return 29; }
  HRESULT GravaApontamentoRetornoIndustrializacao(_REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS,
                                                  uint32_t*) override {
    return 30;
  }
  HRESULT RemoveApontamentoRetornoIndustrializacao(
      _REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS) override {
    return 31;
  }
  HRESULT BuscaOPGeradoraDaEntrada(_REG_PP_ENTRADA_PRODUCAOPS,
                                   _REG_VARMO_PONTEIROS_ULONGPS*) override {
    return 32;
  }
  // Another neighbour with an identical signature: BuscaOPGeradoraDaEntrada answers from slot 35
  // and this one from slot 36.
  HRESULT BuscaOPConsumidoraInsumo(_REG_PP_ENTRADA_PRODUCAOPS,
                                   _REG_VARMO_PONTEIROS_ULONGPS*) override {
    return 33;
  }
  HRESULT LeApontamento(uint32_t, _REG_VARMO_OP_APONTAMENTO*, uint16_t) override { return 34; }
  HRESULT BuscaListaRetornoNFPendente(_REG_PP_LISTA_APONTAMENTO_RETORNO_NF_PENDENTEPS*) override {
    return 35;
  }
  HRESULT VincularNFRetorno(_REG_PP_VINCULO_RETORNO_NF_PENDENTEPS) override { return 36; }
  HRESULT BuscaPonteirosApontamento(_REG_VARMO_FILTRO_APONTAMENTOPS,
                                    _REG_VARMO_PONTEIROS_ULONGPS*) override {
    return 37;
  }
  HRESULT LePonteirosApontamento(uint32_t, uint32_t*, _REG_VARMO_OP_APONTAMENTO*,
                                 uint16_t) override {
    return 38;
  }
  HRESULT GravaEntradasPendentes(_REG_VARMO_OP_APONTAMENTO) override { return 39; }
  HRESULT BuscaSaldoParaApontamento(_REG_PP_KEY_ITEM_APONTAMENTOPS,
                                    _REG_PP_SALDO_PROCESSOPS*) override {
    return 40;
  }
  HRESULT BuscaPonteirosNecessidades(_REG_VARMO_PONTEIROS_ULONGPS*) override { return 41; }
  HRESULT BuscaPonteirosNecessidadesPeriodo(uint16_t, uint16_t,
                                            _REG_VARMO_PONTEIROS_ULONGPS*) override {
    return 42;
  }
  HRESULT LePonteirosNecessidades(uint32_t, uint32_t*, _REG_VARMO_OP_NECESSIDADE*) override {
    return 43;
  }
  HRESULT GravaNecessidade(uint32_t, _REG_VARMO_OP_NECESSIDADE, uint32_t*) override { return 44; }
  HRESULT CancelaNecessidade(uint32_t) override { return 45; }
  HRESULT LeNecessidade(uint32_t, _REG_VARMO_OP_NECESSIDADE*) override { return 46; }
  HRESULT AgruparNecessidades(_REG_VARMO_PONTEIROS_ULONGPS, uint32_t*) override { return 47; }
  HRESULT BuscaInfoServidor(_REG_VARMO_INFO_SERVIDORPS*) override { return 48; }
  HRESULT FazVerificacao(_REG_PP_OP_VERIFICACAO_INPS, _REG_PP_OP_VERIFICACAO_OUTPS*) override {
    return 49;
  }
  // Not the last method in this interface, as it is in the others: six more follow. New methods go
  // after the existing ones if the slots already in use are to stay where they are.
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 50;
  }
  HRESULT CalcularSaldoHorasRecursoOP(uint32_t, uint32_t, _REG_PP_OP_TEMPOPS*) override {
    return 51;
  }
  HRESULT InterromperOP(uint32_t, BSTR) override { return 52; }
  HRESULT BuscaRemessaIndustrializacao(_REG_PP_LISTA_REMESSA_INDUSTRIALIZACAOPS*,
                                       uint8_t) override {
    return 53;
  }
  // The filter record stands between the list and the final byte, so this is not the previous
  // signature with a parameter added at the end.
  HRESULT BuscaRemessaIndustrializacaoFiltro(_REG_PP_LISTA_REMESSA_INDUSTRIALIZACAOPS*,
                                             _REG_PP_REMESSA_FILTROPS, uint8_t) override {
    return 54;
  }
  HRESULT LeRemessaIndustrializacao(uint32_t, _REG_PP_REMESSA_INDUSTRIALIZACAOPS*,
                                    uint8_t) override {
    return 55;
  }
  HRESULT AtualizaRemessaFT(int32_t, _REG_PP_RETORNO_REMESSA_FTPS*) override { return 56; }
};

// Fourteen methods, slots 3 to 16. Existe takes a key record by value where the handlers with
// codes take a BSTR, so its arguments differ in size as well as in type. GravaImagens takes the
// same record as Grava but has no pointer to return.
struct FichaTecnicaNumerado final : SemContagem<IQVPP_FichaTecnica> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT Finaliza() override { return 1; }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS) override { return 2; }
  HRESULT LimpaFiltro() override { return 3; }
  HRESULT Grava(int32_t, _REG_VARMO_FICHA_TECNICAPS, int32_t*) override { return 4; }
  HRESULT GravaImagens(int32_t, _REG_VARMO_FICHA_TECNICAPS) override { return 5; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS*) override { return 6; }
  HRESULT LePonteiros(int32_t, int32_t*, _REG_VARMO_FICHA_TECNICAPS*) override { return 7; }
  HRESULT Existe(_REG_VARMO_KEY_FICHA_TECNICAPS, int32_t*) override { return 8; }
  HRESULT Remove(int32_t) override { return 9; }
  HRESULT BuscaFichaProduto(_REG_VARMO_KEY_FICHA_TECNICAPS, _REG_VARMO_FICHA_TECNICAPS*) override {
    return 10;
  }
  // BuscaFichaProduto has this very signature in the slot before. If the two were exchanged, slot
  // 13 would answer 11 and slot 14 would answer 10.
  HRESULT SugerirFichaTecnica(_REG_VARMO_KEY_FICHA_TECNICAPS,
                              _REG_VARMO_FICHA_TECNICAPS*) override {
    return 11;
  }
  HRESULT CalculaPrevisaoDeProducao(_REG_PP_PREV_PRODUCAO_INPS,
                                    _REG_PP_PREV_PRODUCAO_OUTPS*) override {
    return 12;
  }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 13;
  }
};

// Ten methods, slots 3 to 12. There is no Finaliza, so slot 4 holds Grava. A client that assumed
// the common beginning of the other interfaces and called slot 4 to finish would reach the save
// instead.
struct MestrePPNumerado final : SemContagem<IQVPP_MestrePP> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT Grava(_REG_VARMO_MESTRE) override { return 1; }
  // LeInfApontExternoFiliais, method 8, takes the same first two parameters without the final
  // pointer.
  HRESULT GravaInfApontExternoFiliais(uint16_t, _REG_PP_MESTRE_INF_APONT_EXTERNO_FILIALPS*,
                                      int32_t*) override {
    return 2;
  }
  HRESULT Le(_REG_VARMO_MESTRE*) override { return 3; }
  HRESULT LeListaInfApontExternoFiliais(_REG_PP_LISTA_MESTRE_INF_APONT_EXTERNO_FILIALPS*) override {
    return 4;
  }
  HRESULT LeVersao(_REG_PP_VERSAOPS*) override { return 5; }
  HRESULT BuscaInfoServidor(_REG_VARMO_INFO_SERVIDORPS*) override { return 6; }
  HRESULT ProdutoTeveMovimentacao(uint32_t, int32_t*, uint16_t*) override { return 7; }
  HRESULT LeInfApontExternoFiliais(uint16_t, _REG_PP_MESTRE_INF_APONT_EXTERNO_FILIALPS*) override {
    return 8;
  }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 9;
  }
};

// Eleven methods, slots 3 to 13, with no filter pair and no Remove. No two of the signatures are
// equal, yet the numbers are still needed: the order of declaration is not part of what override
// checks.
struct CalendarioNumerado final : SemContagem<IQVPP_Calendario> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT Finaliza() override { return 1; }
  HRESULT BuscaPonteirosCalendario(_REG_VARMO_PONTEIROS_ULONGPS*) override { return 2; }
  // The count is signed while the pointers are unsigned, and the override must repeat that mixture
  // exactly to compile.
  HRESULT LePonteirosCalendario(int32_t, uint32_t*, _REG_PP_CALENDARIOPS*) override { return 3; }
  HRESULT Le(uint32_t, _REG_PP_CALENDARIOPS*) override { return 4; }
  HRESULT BuscaQtdDiasCalendario(uint32_t, uint16_t, uint16_t*, uint32_t*) override { return 5; }
  HRESULT LeDatasCalendario(uint32_t, uint16_t, _REG_PP_DATA_CALENDARIOPS*) override { return 6; }
  HRESULT GravaCalendario(uint32_t, _REG_PP_CALENDARIOPS, uint32_t*) override { return 7; }
  // Has one 16-bit parameter more than LeDatasCalendario, method 6, placed before the array of
  // dates.
  HRESULT GravaDatasCalendario(uint32_t, uint16_t, uint16_t, _REG_PP_DATA_CALENDARIOPS*) override {
    return 8;
  }
  HRESULT GravaAlteracaoMultipla(_REG_PP_ALTERACAO_MULTIPLA_CALENDARIO) override { return 9; }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 10;
  }
};

// The shortest of the interfaces here: nine methods, slots 3 to 11. Existe takes the byte for the
// use of a filter, although the interface has neither SetFiltro nor LimpaFiltro. As in the
// calendar, LePonteiros pairs a signed count with unsigned pointers.
struct SecaoNumerado final : SemContagem<IQVPP_Secao> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT Finaliza() override { return 1; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS*) override { return 2; }
  HRESULT LePonteiros(int32_t, uint32_t*, _REG_PP_SECAOPS*) override { return 3; }
  HRESULT Grava(uint32_t, _REG_PP_SECAOPS, uint32_t*) override { return 4; }
  HRESULT Le(uint32_t, _REG_PP_SECAOPS*) override { return 5; }
  HRESULT Existe(BSTR, uint32_t*, uint8_t) override { return 6; }
  HRESULT Remove(uint32_t) override { return 7; }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 8;
  }
};

// Twenty-two methods, slots 3 to 24. Like MestrePP it has no Finaliza, so the first report is in
// slot 4. The twenty reports all begin with three BSTR and end with a record passed by value; only
// the type of that record separates most of them.
struct RelatoriosNumerado final : SemContagem<IQVPP_Relatorios> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT RelatorioNecessidade(BSTR, BSTR, BSTR, _REG_PP_DET_RELATORIO_NECESSIDADEPS) override {
    return 1;
  }
  HRESULT RelatorioAcompanhamento(BSTR, BSTR, BSTR,
                                  _REG_PP_DET_RELATORIO_ACOMPANHAMENTOPS) override {
    return 2;
  }
  HRESULT RelatorioDemandaProducao(BSTR, BSTR, BSTR, _REG_PP_DET_RELATORIO_DEMANDAPS) override {
    return 3;
  }
  HRESULT RelatorioProdutoSemFichaTecnica(BSTR, BSTR, BSTR,
                                          _REG_PP_DET_RELATORIO_PRODUTO_SEM_FICHAPS) override {
    return 4;
  }
  HRESULT RelatorioFichaTecnica(BSTR, BSTR, BSTR, _REG_PP_DET_RELATORIO_FICHA_TECNICAPS) override {
    return 5;
  }
  HRESULT RelatorioProgramadoXProduzido(BSTR, BSTR, BSTR,
                                        _REG_PP_DET_RELATORIO_PROG_X_PRODPS) override {
    return 6;
  }
  // The internal and the external report take the same filter record, so their signatures are
  // equal and only the answers 7 and 8 separate slots 10 and 11.
  HRESULT RelatorioApontamentoInterno(BSTR, BSTR, BSTR, _REG_VARMO_FILTRO_APONTAMENTOPS) override {
    return 7;
  }
  HRESULT RelatorioApontamentoExterno(BSTR, BSTR, BSTR, _REG_VARMO_FILTRO_APONTAMENTOPS) override {
    return 8;
  }
  HRESULT RelatorioPerdas(BSTR, BSTR, BSTR, _REG_PP_DET_RELATORIO_PERDASPS) override { return 9; }
  HRESULT RelatorioCustoProducao(BSTR, BSTR, BSTR,
                                 _REG_PP_DET_RELATORIO_CUSTO_PRODUCAOPS) override {
    return 10;
  }
  HRESULT RelatorioCapacidade(BSTR, BSTR, BSTR, _REG_PP_DET_RELATORIO_CAPACIDADEPS) override {
    return 11;
  }
  HRESULT RelatorioRegistroHoras(BSTR, BSTR, BSTR,
                                 _REG_PP_DET_RELATORIO_REGISTRO_HORASPS) override {
    return 12;
  }
  HRESULT RelatorioCapacidadeRecurso(BSTR, BSTR, BSTR,
                                     _REG_PP_DET_RELATORIO_CAPACIDADE_RECURSOPS) override {
    return 13;
  }
  HRESULT RelatorioGestaoManutencao(BSTR, BSTR, BSTR,
                                    _REG_PP_DET_RELATORIO_GESTAO_MANUTENCAOPS) override {
    return 14;
  }
  HRESULT RelatorioCustoProjeto(BSTR, BSTR, BSTR, _REG_PP_DET_RELATORIO_CUSTO_PROJETOPS) override {
    return 15;
  }
  HRESULT RelatorioResumoIndustrializador(
      BSTR, BSTR, BSTR, _REG_PP_DET_RELATORIO_RESUMO_INDUSTRIALIZADORPS) override {
    return 16;
  }
  HRESULT RelatorioInsumoPorOP(BSTR, BSTR, BSTR, _REG_PP_DET_RELATORIO_INSUMO_POR_OPPS) override {
    return 17;
  }
  HRESULT RelatorioEncerramentoApontamentos(BSTR, BSTR, BSTR,
                                            _REG_PP_DET_RELATORIO_ENCERRAMENTO_FORCADOPS) override {
    return 18;
  }
  HRESULT RelatorioAcompanhamentoPedNec(BSTR, BSTR, BSTR,
                                        _REG_PP_DET_RELATORIO_ACOMPANHAMENTO_PED_NECPS) override {
    return 19;
  }
  // The last report takes a different record from the filter of the two Apontamento reports above.
  // It is the one that BuscaApontamentosRecursos of IQVPP_OP takes.
  HRESULT RelatorioApontamentoRecurso(BSTR, BSTR, BSTR,
                                      _REG_PP_FILTRO_APONTAMENTO_RECURSOPS) override {
    return 20;
  }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 21;
  }
};

// Fifteen methods, slots 3 to 17. The order is its own: Existe comes straight after Finaliza, and
// Remove stands before Grava. The three counter methods, 11 to 13, lie between the filter pair and
// FuncaoGenerica.
struct RecursosNumerado final : SemContagem<IQVPP_Recursos> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT Finaliza() override { return 1; }
  HRESULT Existe(BSTR, int32_t*, uint8_t) override { return 2; }
  HRESULT VerificaMovimentoRecurso(int32_t, uint8_t*) override { return 3; }
  HRESULT Remove(int32_t) override { return 4; }
  HRESULT Grava(int32_t, _REG_PP_RECURSOPS, int32_t*) override { return 5; }
  HRESULT Le(int32_t, _REG_PP_RECURSOPS*, uint8_t) override { return 6; }
  HRESULT LePonteiros(int32_t, int32_t*, _REG_PP_RECURSOPS*, uint8_t) override { return 7; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS*) override { return 8; }
  HRESULT SetFiltro(_REG_PP_FILTRO_RECURSOPS) override { return 9; }
  HRESULT LimpaFiltro() override { return 10; }
  HRESULT AlteraManualContadorRecurso(_REG_PP_RECURSO_HISTORICO_CONTADORPS) override { return 11; }
  HRESULT BuscaHistoricoAlteracaoManualContador(
      uint32_t, _REG_PP_LISTA_RECURSO_HISTORICO_CONTADORPS*) override {
    return 12;
  }
  // Takes an unsigned number first, as the method before it does, while Remove, Grava and Le of
  // this interface take a signed pointer. The override has to keep that difference.
  HRESULT AtualizaContador(uint32_t, _REG_PP_ATUALIZA_CONTADOR_RECURSOPS) override { return 13; }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 14;
  }
};

// Fourteen methods, slots 3 to 16. GravaListaPlanoManutencao, which takes an array and its 16-bit
// companion, stands before the save of a single plan, so Grava is method 3 in slot 6.
struct ManutencaoNumerado final : SemContagem<IQVPP_Manutencao> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT Finaliza() override { return 1; }
  HRESULT GravaListaPlanoManutencao(int32_t, uint16_t, _REG_PP_PLANO_MANUTENCAOPS*) override {
    return 2;
  }
  HRESULT Grava(int32_t, _REG_PP_PLANO_MANUTENCAOPS, int32_t*) override { return 3; }
  // The only Remove among these interfaces with a second parameter. A client passing the pointer
  // alone would leave that byte undefined.
  HRESULT Remove(int32_t, uint8_t) override { return 4; }
  HRESULT Existe(BSTR, int32_t*, uint8_t) override { return 5; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS*) override { return 6; }
  HRESULT LePonteiros(int32_t, int32_t*, _REG_PP_PLANO_MANUTENCAOPS*, uint8_t) override {
    return 7;
  }
  HRESULT Le(int32_t, _REG_PP_PLANO_MANUTENCAOPS*, uint8_t) override { return 8; }
  HRESULT SetFiltro(_REG_PP_FILTRO_PLANO_MANUTENCAOPS) override { return 9; }
  HRESULT LimpaFiltro() override { return 10; }
  HRESULT AtualizaPlanoManutencao(_REG_PP_ATUALIZA_PLANO_MANUTENCAOPS) override { return 11; }
  // Takes by value the same filter record as SetFiltro, so the filter travels with the call
  // itself.
  HRESULT BuscaListaPlanoManutencao(_REG_PP_FILTRO_PLANO_MANUTENCAOPS,
                                    _REG_PP_LISTA_PLANO_MANUTENCAOPS*, uint8_t) override {
    return 12;
  }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 13;
  }
};

// Twelve methods, slots 3 to 14. Three searches come first, as methods 2 to 4: without a
// restriction, by two 16-bit bounds, and by one record. They differ in signature, but all of them
// fill the same list of unsigned pointers.
struct GestaoManutencaoNumerado final : SemContagem<IQVPP_GestaoManutencao> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT Finaliza() override { return 1; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS*) override { return 2; }
  HRESULT BuscaPonteirosPeriodo(uint16_t, uint16_t, _REG_VARMO_PONTEIROS_ULONGPS*) override {
    return 3;
  }
  HRESULT BuscaPonteirosPeriodoRecurso(_REG_PP_DISPONIBILIDADE_RECURSOPS,
                                       _REG_VARMO_PONTEIROS_ULONGPS*) override {
    return 4;
  }
  HRESULT LePonteiros(int32_t, uint32_t*, _REG_PP_MANUTENCAOPS*, uint16_t) override { return 5; }
  HRESULT Grava(uint32_t, _REG_PP_MANUTENCAOPS, uint32_t*) override { return 6; }
  HRESULT Remove(uint32_t) override { return 7; }
  HRESULT SetFiltro(_REG_PP_FILTRO_GESTAO_MANUTENCAOPS) override { return 8; }
  HRESULT LimpaFiltro() override { return 9; }
  // Has no byte for the use of the filter, unlike the other searches by BSTR, although this
  // interface does have a filter pair.
  HRESULT Existe(BSTR, uint32_t*) override { return 10; }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 11;
  }
};

// Eleven methods, slots 3 to 13. The count, the pointers and the reading kind are all unsigned
// here, the last one with 16 bits. Grava and Remove come before the reading methods.
struct TipoRecursoNumerado final : SemContagem<IQVPP_TipoRecurso> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT Finaliza() override { return 1; }
  HRESULT Grava(uint32_t, _REG_PP_TIPO_RECURSOPS, uint32_t*) override { return 2; }
  HRESULT Remove(uint32_t) override { return 3; }
  HRESULT LePonteiros(uint32_t, uint32_t*, _REG_PP_TIPO_RECURSOPS*, uint16_t) override { return 4; }
  // Stands before BuscaPonteiros, while in the production goals the same two names appear in the
  // opposite order.
  HRESULT BuscaRegistros(_REG_PP_LISTA_TIPO_RECURSOPS*, uint16_t) override { return 5; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS*) override { return 6; }
  HRESULT SetFiltro(_REG_PP_FILTRO_TIPO_RECURSOPS) override { return 7; }
  HRESULT LimpaFiltro() override { return 8; }
  HRESULT Existe(BSTR, uint32_t*, uint8_t) override { return 9; }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 10;
  }
};

// Eleven methods, slots 3 to 13. The names are exactly those of the scrap reasons below, and only
// one pair is placed differently: LePonteiros is method 3 and Le method 4 here, while there Le
// comes first. Code copied between the two must exchange slots 6 and 7.
struct ColecaoNumerado final : SemContagem<IQVPP_Colecao> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT Finaliza() override { return 1; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS*) override { return 2; }
  HRESULT LePonteiros(int32_t, int32_t*, _REG_PP_COLECAOPS*) override { return 3; }
  HRESULT Le(int32_t, _REG_PP_COLECAOPS*) override { return 4; }
  HRESULT Grava(int32_t, _REG_PP_COLECAOPS, int32_t*) override { return 5; }
  HRESULT Remove(int32_t) override { return 6; }
  HRESULT Existe(BSTR, int32_t*, uint8_t) override { return 7; }
  HRESULT SetFiltro(_REG_PP_FILTRO_COLECAOPS) override { return 8; }
  HRESULT LimpaFiltro() override { return 9; }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 10;
  }
};

// The twin of the collections with Le and LePonteiros exchanged: Le answers 3 from slot 6 and
// LePonteiros answers 4 from slot 7. From Grava on, the two interfaces run in step.
struct MotivoRefugoNumerado final : SemContagem<IQVPP_MotivoRefugo> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT Finaliza() override { return 1; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS*) override { return 2; }
  HRESULT Le(int32_t, _REG_PP_MOTIVO_REFUGOPS*) override { return 3; }
  HRESULT LePonteiros(int32_t, int32_t*, _REG_PP_MOTIVO_REFUGOPS*) override { return 4; }
  HRESULT Grava(int32_t, _REG_PP_MOTIVO_REFUGOPS, int32_t*) override { return 5; }
  HRESULT Remove(int32_t) override { return 6; }
  HRESULT Existe(BSTR, int32_t*, uint8_t) override { return 7; }
  HRESULT SetFiltro(_REG_PP_FILTRO_MOTIVO_REFUGOPS) override { return 8; }
  HRESULT LimpaFiltro() override { return 9; }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 10;
  }
};

// Fifteen methods, slots 3 to 17. BuscaPonteiros, BuscaRegistros and BuscaRegistrosFiltrado follow
// one another, and the last is BuscaRegistros with a filter record put first. The goal methods, 10
// to 13, come after the filter pair.
struct MetasProducaoNumerado final : SemContagem<IQVPP_MetasProducao> {
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return 0; }
  HRESULT Finaliza() override { return 1; }
  HRESULT Grava(uint32_t, _REG_PP_META_PRODUCAOPS, uint32_t*) override { return 2; }
  HRESULT Remove(uint32_t) override { return 3; }
  HRESULT LePonteiros(uint32_t, uint32_t*, _REG_PP_META_PRODUCAOPS*, uint16_t) override {
    return 4;
  }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS*) override { return 5; }
  HRESULT BuscaRegistros(_LISTA_REG_PP_META_PRODUCAOPS*, uint16_t) override { return 6; }
  HRESULT BuscaRegistrosFiltrado(_REG_PP_FILTRO_META_PRODUCAOPS, _LISTA_REG_PP_META_PRODUCAOPS*,
                                 uint16_t) override {
    return 7;
  }
  HRESULT SetFiltro(_REG_PP_FILTRO_META_PRODUCAOPS) override { return 8; }
  HRESULT LimpaFiltro() override { return 9; }
  HRESULT CalcularMetasProducao(_REG_PP_FILTRO_CALCULO_META_PRODUCAOPS) override { return 10; }
  HRESULT ApontarMetaProducao(_REG_PP_META_PRODUCAOPS) override { return 11; }
  HRESULT ReplicarMetasProducao(_REG_PP_REPLICAR_META_PRODUCAOPS) override { return 12; }
  // Close to BuscaRegistrosFiltrado, method 7, but without the final 16-bit value, so the two
  // signatures cannot stand in for each other.
  HRESULT BuscaDadoParaGrafico(_REG_PP_FILTRO_META_PRODUCAOPS,
                               _LISTA_REG_PP_META_PRODUCAOPS*) override {
    return 13;
  }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    return 14;
  }
};

#pragma GCC diagnostic pop

}  // namespace

// The pattern of all the tests below: a local object, a table with one row per method, and one
// call that checks both. To add a method, extend the numbered class, the table and the class list
// together; with one of them left behind, the compiler, the count or an answer gives it away.
TEST(InterfaceSlots, TipoOPMethodKAnswersFromSlot3PlusK) {
  TipoOPNumerado object;
  const MetodoNumerado<IQVPP_TipoOP> metodos[] = {
      NUMERADO(IQVPP_TipoOP, Inicializa, 0),
      NUMERADO(IQVPP_TipoOP, Finaliza, 1),
      NUMERADO(IQVPP_TipoOP, Le, 2),
      NUMERADO(IQVPP_TipoOP, Grava, 3),
      NUMERADO(IQVPP_TipoOP, BuscaPonteiros, 4),
      NUMERADO(IQVPP_TipoOP, LePonteiros, 5),
      NUMERADO(IQVPP_TipoOP, SetFiltro, 6),
      NUMERADO(IQVPP_TipoOP, LimpaFiltro, 7),
      NUMERADO(IQVPP_TipoOP, Existe, 8),
      NUMERADO(IQVPP_TipoOP, Remove, 9),
      NUMERADO(IQVPP_TipoOP, IncrementaOP, 10),
      NUMERADO(IQVPP_TipoOP, BuscaListaPermissoes, 11),
      NUMERADO(IQVPP_TipoOP, FuncaoGenerica, 12),
  };
  // The interface is named explicitly because deduction would find two different types, the
  // numbered class from the pointer and the interface from the table. Naming it also converts the
  // pointer to the interface whose function table is to be read.
  EsperaCadaMetodoNoSeuSlot<IQVPP_TipoOP>(&object, "IQVPP_TipoOP", metodos);
}

// The last row calls slot 13. The order of rows does not matter to the check, since each carries
// its number; keeping them in order makes a gap easy to see.
TEST(InterfaceSlots, ProcessoMethodKAnswersFromSlot3PlusK) {
  ProcessoNumerado object;
  const MetodoNumerado<IQVPP_Processo> metodos[] = {
      NUMERADO(IQVPP_Processo, Inicializa, 0),
      NUMERADO(IQVPP_Processo, Finaliza, 1),
      NUMERADO(IQVPP_Processo, Grava, 2),
      NUMERADO(IQVPP_Processo, BuscaPonteiros, 3),
      NUMERADO(IQVPP_Processo, LePonteiros, 4),
      NUMERADO(IQVPP_Processo, Existe, 5),
      NUMERADO(IQVPP_Processo, Remove, 6),
      NUMERADO(IQVPP_Processo, SetFiltro, 7),
      NUMERADO(IQVPP_Processo, LimpaFiltro, 8),
      NUMERADO(IQVPP_Processo, Le, 9),
      NUMERADO(IQVPP_Processo, FuncaoGenerica, 10),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_Processo>(&object, "IQVPP_Processo", metodos);
}

// Rows 3 and 9 have the same parameter types, so this is where an exchange of the two pointer
// searches would show.
TEST(InterfaceSlots, FluxoProcessoMethodKAnswersFromSlot3PlusK) {
  FluxoProcessoNumerado object;
  const MetodoNumerado<IQVPP_FluxoProcesso> metodos[] = {
      NUMERADO(IQVPP_FluxoProcesso, Inicializa, 0),
      NUMERADO(IQVPP_FluxoProcesso, Finaliza, 1),
      NUMERADO(IQVPP_FluxoProcesso, GravaFluxo, 2),
      NUMERADO(IQVPP_FluxoProcesso, BuscaPntrsFluxo, 3),
      NUMERADO(IQVPP_FluxoProcesso, LePntrsFluxo, 4),
      NUMERADO(IQVPP_FluxoProcesso, SetFiltro, 5),
      NUMERADO(IQVPP_FluxoProcesso, LimpaFiltro, 6),
      NUMERADO(IQVPP_FluxoProcesso, ExisteFluxo, 7),
      NUMERADO(IQVPP_FluxoProcesso, RemoveFluxo, 8),
      NUMERADO(IQVPP_FluxoProcesso, BuscaPntrsProcessosValidos, 9),
      NUMERADO(IQVPP_FluxoProcesso, Le, 10),
      NUMERADO(IQVPP_FluxoProcesso, FuncaoGenerica, 11),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_FluxoProcesso>(&object, "IQVPP_FluxoProcesso", metodos);
}

// Rows 10 and 11 cover the detail text, the only methods beyond those usual for master data.
// FuncaoGenerica ends the table from slot 15.
TEST(InterfaceSlots, OperacaoProducaoMethodKAnswersFromSlot3PlusK) {
  OperacaoProducaoNumerado object;
  const MetodoNumerado<IQVPP_OperacaoProducao> metodos[] = {
      NUMERADO(IQVPP_OperacaoProducao, Inicializa, 0),
      NUMERADO(IQVPP_OperacaoProducao, Finaliza, 1),
      NUMERADO(IQVPP_OperacaoProducao, SetFiltro, 2),
      NUMERADO(IQVPP_OperacaoProducao, LimpaFiltro, 3),
      NUMERADO(IQVPP_OperacaoProducao, Grava, 4),
      NUMERADO(IQVPP_OperacaoProducao, BuscaPonteiros, 5),
      NUMERADO(IQVPP_OperacaoProducao, LePonteiros, 6),
      NUMERADO(IQVPP_OperacaoProducao, Existe, 7),
      NUMERADO(IQVPP_OperacaoProducao, Remove, 8),
      NUMERADO(IQVPP_OperacaoProducao, Le, 9),
      NUMERADO(IQVPP_OperacaoProducao, GravaDetalhe, 10),
      NUMERADO(IQVPP_OperacaoProducao, LeDetalhe, 11),
      NUMERADO(IQVPP_OperacaoProducao, FuncaoGenerica, 12),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_OperacaoProducao>(&object, "IQVPP_OperacaoProducao", metodos);
}

// Fifty-seven rows, numbers 0 to 56, the last calling slot 59. With this many, the count check is
// the one that notices a row left out, since each remaining row would still pass.
TEST(InterfaceSlots, OPMethodKAnswersFromSlot3PlusK) {
  OPNumerado object;
  const MetodoNumerado<IQVPP_OP> metodos[] = {
      NUMERADO(IQVPP_OP, Inicializa, 0),
      NUMERADO(IQVPP_OP, Finaliza, 1),
      NUMERADO(IQVPP_OP, BuscaQtdsNecessarias, 2),
      NUMERADO(IQVPP_OP, BuscaListaDadoPedido, 3),
      NUMERADO(IQVPP_OP, BuscaSaldoItemOP, 4),
      NUMERADO(IQVPP_OP, SetFiltro, 5),
      NUMERADO(IQVPP_OP, LimpaFiltro, 6),
      NUMERADO(IQVPP_OP, GravaOP, 7),
      NUMERADO(IQVPP_OP, Cancela, 8),
      NUMERADO(IQVPP_OP, BuscaPonteiros, 9),
      NUMERADO(IQVPP_OP, BuscaPonteirosPeriodo, 10),
      NUMERADO(IQVPP_OP, BuscaPonteirosFiltro, 11),
      NUMERADO(IQVPP_OP, LePonteiros, 12),
      NUMERADO(IQVPP_OP, LeCabecalhoOP, 13),
      NUMERADO(IQVPP_OP, LePonteirosSomenteCabecalho, 14),
      NUMERADO(IQVPP_OP, LeItensPendentesOP, 15),
      NUMERADO(IQVPP_OP, BuscaChavesReplicacao, 16),
      NUMERADO(IQVPP_OP, EmitirEtiquetas, 17),
      NUMERADO(IQVPP_OP, GravaApontamento, 18),
      NUMERADO(IQVPP_OP, LeApontamentosProcesso, 19),
      NUMERADO(IQVPP_OP, LeApontamentosProcessoTerceirizado, 20),
      NUMERADO(IQVPP_OP, RemoveApontamento, 21),
      NUMERADO(IQVPP_OP, LeRetornosIndustExterna, 22),
      NUMERADO(IQVPP_OP, CalcularValorEntrada, 23),
      NUMERADO(IQVPP_OP, CalcularValorRecursosNaoApontados, 24),
      NUMERADO(IQVPP_OP, BuscaApontamentos, 25),
      NUMERADO(IQVPP_OP, BuscaApontamentosRecursoPeriodo, 26),
      NUMERADO(IQVPP_OP, BuscaApontamentosRecursos, 27),
      NUMERADO(IQVPP_OP, SetFiltroApontamento, 28),
      NUMERADO(IQVPP_OP, LimpaFiltroApontamento, 29),
      NUMERADO(IQVPP_OP, GravaApontamentoRetornoIndustrializacao, 30),
      NUMERADO(IQVPP_OP, RemoveApontamentoRetornoIndustrializacao, 31),
      NUMERADO(IQVPP_OP, BuscaOPGeradoraDaEntrada, 32),
      NUMERADO(IQVPP_OP, BuscaOPConsumidoraInsumo, 33),
      NUMERADO(IQVPP_OP, LeApontamento, 34),
      NUMERADO(IQVPP_OP, BuscaListaRetornoNFPendente, 35),
      NUMERADO(IQVPP_OP, VincularNFRetorno, 36),
      NUMERADO(IQVPP_OP, BuscaPonteirosApontamento, 37),
      NUMERADO(IQVPP_OP, LePonteirosApontamento, 38),
      NUMERADO(IQVPP_OP, GravaEntradasPendentes, 39),
      NUMERADO(IQVPP_OP, BuscaSaldoParaApontamento, 40),
      NUMERADO(IQVPP_OP, BuscaPonteirosNecessidades, 41),
      NUMERADO(IQVPP_OP, BuscaPonteirosNecessidadesPeriodo, 42),
      NUMERADO(IQVPP_OP, LePonteirosNecessidades, 43),
      NUMERADO(IQVPP_OP, GravaNecessidade, 44),
      NUMERADO(IQVPP_OP, CancelaNecessidade, 45),
      NUMERADO(IQVPP_OP, LeNecessidade, 46),
      NUMERADO(IQVPP_OP, AgruparNecessidades, 47),
      NUMERADO(IQVPP_OP, BuscaInfoServidor, 48),
      NUMERADO(IQVPP_OP, FazVerificacao, 49),
      NUMERADO(IQVPP_OP, FuncaoGenerica, 50),
      NUMERADO(IQVPP_OP, CalcularSaldoHorasRecursoOP, 51),
      NUMERADO(IQVPP_OP, InterromperOP, 52),
      NUMERADO(IQVPP_OP, BuscaRemessaIndustrializacao, 53),
      NUMERADO(IQVPP_OP, BuscaRemessaIndustrializacaoFiltro, 54),
      NUMERADO(IQVPP_OP, LeRemessaIndustrializacao, 55),
      NUMERADO(IQVPP_OP, AtualizaRemessaFT, 56),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_OP>(&object, "IQVPP_OP", metodos);
}

// Rows 10 and 11 are the pair with equal signatures; their answers must come from slots 13 and 14
// in that order.
TEST(InterfaceSlots, FichaTecnicaMethodKAnswersFromSlot3PlusK) {
  FichaTecnicaNumerado object;
  const MetodoNumerado<IQVPP_FichaTecnica> metodos[] = {
      NUMERADO(IQVPP_FichaTecnica, Inicializa, 0),
      NUMERADO(IQVPP_FichaTecnica, Finaliza, 1),
      NUMERADO(IQVPP_FichaTecnica, SetFiltro, 2),
      NUMERADO(IQVPP_FichaTecnica, LimpaFiltro, 3),
      NUMERADO(IQVPP_FichaTecnica, Grava, 4),
      NUMERADO(IQVPP_FichaTecnica, GravaImagens, 5),
      NUMERADO(IQVPP_FichaTecnica, BuscaPonteiros, 6),
      NUMERADO(IQVPP_FichaTecnica, LePonteiros, 7),
      NUMERADO(IQVPP_FichaTecnica, Existe, 8),
      NUMERADO(IQVPP_FichaTecnica, Remove, 9),
      NUMERADO(IQVPP_FichaTecnica, BuscaFichaProduto, 10),
      NUMERADO(IQVPP_FichaTecnica, SugerirFichaTecnica, 11),
      NUMERADO(IQVPP_FichaTecnica, CalculaPrevisaoDeProducao, 12),
      NUMERADO(IQVPP_FichaTecnica, FuncaoGenerica, 13),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_FichaTecnica>(&object, "IQVPP_FichaTecnica", metodos);
}

// Row 1 is Grava, not Finaliza, so a table started from another interface's rows would not
// compile: the name Finaliza is not declared here.
TEST(InterfaceSlots, MestrePPMethodKAnswersFromSlot3PlusK) {
  MestrePPNumerado object;
  const MetodoNumerado<IQVPP_MestrePP> metodos[] = {
      NUMERADO(IQVPP_MestrePP, Inicializa, 0),
      NUMERADO(IQVPP_MestrePP, Grava, 1),
      NUMERADO(IQVPP_MestrePP, GravaInfApontExternoFiliais, 2),
      NUMERADO(IQVPP_MestrePP, Le, 3),
      NUMERADO(IQVPP_MestrePP, LeListaInfApontExternoFiliais, 4),
      NUMERADO(IQVPP_MestrePP, LeVersao, 5),
      NUMERADO(IQVPP_MestrePP, BuscaInfoServidor, 6),
      NUMERADO(IQVPP_MestrePP, ProdutoTeveMovimentacao, 7),
      NUMERADO(IQVPP_MestrePP, LeInfApontExternoFiliais, 8),
      NUMERADO(IQVPP_MestrePP, FuncaoGenerica, 9),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_MestrePP>(&object, "IQVPP_MestrePP", metodos);
}

// The names with the suffix Calendario are part of the interface; the plain Le in row 4 is the
// only reading method without it.
TEST(InterfaceSlots, CalendarioMethodKAnswersFromSlot3PlusK) {
  CalendarioNumerado object;
  const MetodoNumerado<IQVPP_Calendario> metodos[] = {
      NUMERADO(IQVPP_Calendario, Inicializa, 0),
      NUMERADO(IQVPP_Calendario, Finaliza, 1),
      NUMERADO(IQVPP_Calendario, BuscaPonteirosCalendario, 2),
      NUMERADO(IQVPP_Calendario, LePonteirosCalendario, 3),
      NUMERADO(IQVPP_Calendario, Le, 4),
      NUMERADO(IQVPP_Calendario, BuscaQtdDiasCalendario, 5),
      NUMERADO(IQVPP_Calendario, LeDatasCalendario, 6),
      NUMERADO(IQVPP_Calendario, GravaCalendario, 7),
      NUMERADO(IQVPP_Calendario, GravaDatasCalendario, 8),
      NUMERADO(IQVPP_Calendario, GravaAlteracaoMultipla, 9),
      NUMERADO(IQVPP_Calendario, FuncaoGenerica, 10),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_Calendario>(&object, "IQVPP_Calendario", metodos);
}

// Nine rows reach slot 11. A table that went on to a filter pair would fail to compile, as the
// interface declares none.
TEST(InterfaceSlots, SecaoMethodKAnswersFromSlot3PlusK) {
  SecaoNumerado object;
  const MetodoNumerado<IQVPP_Secao> metodos[] = {
      NUMERADO(IQVPP_Secao, Inicializa, 0),
      NUMERADO(IQVPP_Secao, Finaliza, 1),
      NUMERADO(IQVPP_Secao, BuscaPonteiros, 2),
      NUMERADO(IQVPP_Secao, LePonteiros, 3),
      NUMERADO(IQVPP_Secao, Grava, 4),
      NUMERADO(IQVPP_Secao, Le, 5),
      NUMERADO(IQVPP_Secao, Existe, 6),
      NUMERADO(IQVPP_Secao, Remove, 7),
      NUMERADO(IQVPP_Secao, FuncaoGenerica, 8),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_Secao>(&object, "IQVPP_Secao", metodos);
}

// Twenty-two rows. The name in the message is of most use here, because many reports differ only
// in the type of their last parameter.
TEST(InterfaceSlots, RelatoriosMethodKAnswersFromSlot3PlusK) {
  RelatoriosNumerado object;
  const MetodoNumerado<IQVPP_Relatorios> metodos[] = {
      NUMERADO(IQVPP_Relatorios, Inicializa, 0),
      NUMERADO(IQVPP_Relatorios, RelatorioNecessidade, 1),
      NUMERADO(IQVPP_Relatorios, RelatorioAcompanhamento, 2),
      NUMERADO(IQVPP_Relatorios, RelatorioDemandaProducao, 3),
      NUMERADO(IQVPP_Relatorios, RelatorioProdutoSemFichaTecnica, 4),
      NUMERADO(IQVPP_Relatorios, RelatorioFichaTecnica, 5),
      NUMERADO(IQVPP_Relatorios, RelatorioProgramadoXProduzido, 6),
      NUMERADO(IQVPP_Relatorios, RelatorioApontamentoInterno, 7),
      NUMERADO(IQVPP_Relatorios, RelatorioApontamentoExterno, 8),
      NUMERADO(IQVPP_Relatorios, RelatorioPerdas, 9),
      NUMERADO(IQVPP_Relatorios, RelatorioCustoProducao, 10),
      NUMERADO(IQVPP_Relatorios, RelatorioCapacidade, 11),
      NUMERADO(IQVPP_Relatorios, RelatorioRegistroHoras, 12),
      NUMERADO(IQVPP_Relatorios, RelatorioCapacidadeRecurso, 13),
      NUMERADO(IQVPP_Relatorios, RelatorioGestaoManutencao, 14),
      NUMERADO(IQVPP_Relatorios, RelatorioCustoProjeto, 15),
      NUMERADO(IQVPP_Relatorios, RelatorioResumoIndustrializador, 16),
      NUMERADO(IQVPP_Relatorios, RelatorioInsumoPorOP, 17),
      NUMERADO(IQVPP_Relatorios, RelatorioEncerramentoApontamentos, 18),
      NUMERADO(IQVPP_Relatorios, RelatorioAcompanhamentoPedNec, 19),
      NUMERADO(IQVPP_Relatorios, RelatorioApontamentoRecurso, 20),
      NUMERADO(IQVPP_Relatorios, FuncaoGenerica, 21),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_Relatorios>(&object, "IQVPP_Relatorios", metodos);
}

// Rows 4 and 5 keep Remove before Grava, the reverse of most of the other tables, so they must not
// be tidied into the usual order with new numbers.
TEST(InterfaceSlots, RecursosMethodKAnswersFromSlot3PlusK) {
  RecursosNumerado object;
  const MetodoNumerado<IQVPP_Recursos> metodos[] = {
      NUMERADO(IQVPP_Recursos, Inicializa, 0),
      NUMERADO(IQVPP_Recursos, Finaliza, 1),
      NUMERADO(IQVPP_Recursos, Existe, 2),
      NUMERADO(IQVPP_Recursos, VerificaMovimentoRecurso, 3),
      NUMERADO(IQVPP_Recursos, Remove, 4),
      NUMERADO(IQVPP_Recursos, Grava, 5),
      NUMERADO(IQVPP_Recursos, Le, 6),
      NUMERADO(IQVPP_Recursos, LePonteiros, 7),
      NUMERADO(IQVPP_Recursos, BuscaPonteiros, 8),
      NUMERADO(IQVPP_Recursos, SetFiltro, 9),
      NUMERADO(IQVPP_Recursos, LimpaFiltro, 10),
      NUMERADO(IQVPP_Recursos, AlteraManualContadorRecurso, 11),
      NUMERADO(IQVPP_Recursos, BuscaHistoricoAlteracaoManualContador, 12),
      NUMERADO(IQVPP_Recursos, AtualizaContador, 13),
      NUMERADO(IQVPP_Recursos, FuncaoGenerica, 14),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_Recursos>(&object, "IQVPP_Recursos", metodos);
}

// Rows 2 and 3 keep the list save ahead of the single one. The fourteen rows end at slot 16.
TEST(InterfaceSlots, ManutencaoMethodKAnswersFromSlot3PlusK) {
  ManutencaoNumerado object;
  const MetodoNumerado<IQVPP_Manutencao> metodos[] = {
      NUMERADO(IQVPP_Manutencao, Inicializa, 0),
      NUMERADO(IQVPP_Manutencao, Finaliza, 1),
      NUMERADO(IQVPP_Manutencao, GravaListaPlanoManutencao, 2),
      NUMERADO(IQVPP_Manutencao, Grava, 3),
      NUMERADO(IQVPP_Manutencao, Remove, 4),
      NUMERADO(IQVPP_Manutencao, Existe, 5),
      NUMERADO(IQVPP_Manutencao, BuscaPonteiros, 6),
      NUMERADO(IQVPP_Manutencao, LePonteiros, 7),
      NUMERADO(IQVPP_Manutencao, Le, 8),
      NUMERADO(IQVPP_Manutencao, SetFiltro, 9),
      NUMERADO(IQVPP_Manutencao, LimpaFiltro, 10),
      NUMERADO(IQVPP_Manutencao, AtualizaPlanoManutencao, 11),
      NUMERADO(IQVPP_Manutencao, BuscaListaPlanoManutencao, 12),
      NUMERADO(IQVPP_Manutencao, FuncaoGenerica, 13),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_Manutencao>(&object, "IQVPP_Manutencao", metodos);
}

// Existe is row 10, after the filter pair and just before FuncaoGenerica, so it is called from
// slot 13.
TEST(InterfaceSlots, GestaoManutencaoMethodKAnswersFromSlot3PlusK) {
  GestaoManutencaoNumerado object;
  const MetodoNumerado<IQVPP_GestaoManutencao> metodos[] = {
      NUMERADO(IQVPP_GestaoManutencao, Inicializa, 0),
      NUMERADO(IQVPP_GestaoManutencao, Finaliza, 1),
      NUMERADO(IQVPP_GestaoManutencao, BuscaPonteiros, 2),
      NUMERADO(IQVPP_GestaoManutencao, BuscaPonteirosPeriodo, 3),
      NUMERADO(IQVPP_GestaoManutencao, BuscaPonteirosPeriodoRecurso, 4),
      NUMERADO(IQVPP_GestaoManutencao, LePonteiros, 5),
      NUMERADO(IQVPP_GestaoManutencao, Grava, 6),
      NUMERADO(IQVPP_GestaoManutencao, Remove, 7),
      NUMERADO(IQVPP_GestaoManutencao, SetFiltro, 8),
      NUMERADO(IQVPP_GestaoManutencao, LimpaFiltro, 9),
      NUMERADO(IQVPP_GestaoManutencao, Existe, 10),
      NUMERADO(IQVPP_GestaoManutencao, FuncaoGenerica, 11),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_GestaoManutencao>(&object, "IQVPP_GestaoManutencao", metodos);
}

// Rows 5 and 6 hold BuscaRegistros and then BuscaPonteiros, slots 8 and 9; the last row calls slot
// 13.
TEST(InterfaceSlots, TipoRecursoMethodKAnswersFromSlot3PlusK) {
  TipoRecursoNumerado object;
  const MetodoNumerado<IQVPP_TipoRecurso> metodos[] = {
      NUMERADO(IQVPP_TipoRecurso, Inicializa, 0),
      NUMERADO(IQVPP_TipoRecurso, Finaliza, 1),
      NUMERADO(IQVPP_TipoRecurso, Grava, 2),
      NUMERADO(IQVPP_TipoRecurso, Remove, 3),
      NUMERADO(IQVPP_TipoRecurso, LePonteiros, 4),
      NUMERADO(IQVPP_TipoRecurso, BuscaRegistros, 5),
      NUMERADO(IQVPP_TipoRecurso, BuscaPonteiros, 6),
      NUMERADO(IQVPP_TipoRecurso, SetFiltro, 7),
      NUMERADO(IQVPP_TipoRecurso, LimpaFiltro, 8),
      NUMERADO(IQVPP_TipoRecurso, Existe, 9),
      NUMERADO(IQVPP_TipoRecurso, FuncaoGenerica, 10),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_TipoRecurso>(&object, "IQVPP_TipoRecurso", metodos);
}

// Rows 3 and 4 are LePonteiros and Le. They are the only rows whose numbers differ from the table
// of the scrap reasons.
TEST(InterfaceSlots, ColecaoMethodKAnswersFromSlot3PlusK) {
  ColecaoNumerado object;
  const MetodoNumerado<IQVPP_Colecao> metodos[] = {
      NUMERADO(IQVPP_Colecao, Inicializa, 0),
      NUMERADO(IQVPP_Colecao, Finaliza, 1),
      NUMERADO(IQVPP_Colecao, BuscaPonteiros, 2),
      NUMERADO(IQVPP_Colecao, LePonteiros, 3),
      NUMERADO(IQVPP_Colecao, Le, 4),
      NUMERADO(IQVPP_Colecao, Grava, 5),
      NUMERADO(IQVPP_Colecao, Remove, 6),
      NUMERADO(IQVPP_Colecao, Existe, 7),
      NUMERADO(IQVPP_Colecao, SetFiltro, 8),
      NUMERADO(IQVPP_Colecao, LimpaFiltro, 9),
      NUMERADO(IQVPP_Colecao, FuncaoGenerica, 10),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_Colecao>(&object, "IQVPP_Colecao", metodos);
}

// Here rows 3 and 4 are Le and LePonteiros. Its own table and its own numbered class keep this
// order apart from that of the collections.
TEST(InterfaceSlots, MotivoRefugoMethodKAnswersFromSlot3PlusK) {
  MotivoRefugoNumerado object;
  const MetodoNumerado<IQVPP_MotivoRefugo> metodos[] = {
      NUMERADO(IQVPP_MotivoRefugo, Inicializa, 0),
      NUMERADO(IQVPP_MotivoRefugo, Finaliza, 1),
      NUMERADO(IQVPP_MotivoRefugo, BuscaPonteiros, 2),
      NUMERADO(IQVPP_MotivoRefugo, Le, 3),
      NUMERADO(IQVPP_MotivoRefugo, LePonteiros, 4),
      NUMERADO(IQVPP_MotivoRefugo, Grava, 5),
      NUMERADO(IQVPP_MotivoRefugo, Remove, 6),
      NUMERADO(IQVPP_MotivoRefugo, Existe, 7),
      NUMERADO(IQVPP_MotivoRefugo, SetFiltro, 8),
      NUMERADO(IQVPP_MotivoRefugo, LimpaFiltro, 9),
      NUMERADO(IQVPP_MotivoRefugo, FuncaoGenerica, 10),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_MotivoRefugo>(&object, "IQVPP_MotivoRefugo", metodos);
}

// Fifteen rows, slots 3 to 17. Finaliza and LimpaFiltro, rows 1 and 9, are the methods without
// parameters, and only their answers separate slots 4 and 12.
TEST(InterfaceSlots, MetasProducaoMethodKAnswersFromSlot3PlusK) {
  MetasProducaoNumerado object;
  const MetodoNumerado<IQVPP_MetasProducao> metodos[] = {
      NUMERADO(IQVPP_MetasProducao, Inicializa, 0),
      NUMERADO(IQVPP_MetasProducao, Finaliza, 1),
      NUMERADO(IQVPP_MetasProducao, Grava, 2),
      NUMERADO(IQVPP_MetasProducao, Remove, 3),
      NUMERADO(IQVPP_MetasProducao, LePonteiros, 4),
      NUMERADO(IQVPP_MetasProducao, BuscaPonteiros, 5),
      NUMERADO(IQVPP_MetasProducao, BuscaRegistros, 6),
      NUMERADO(IQVPP_MetasProducao, BuscaRegistrosFiltrado, 7),
      NUMERADO(IQVPP_MetasProducao, SetFiltro, 8),
      NUMERADO(IQVPP_MetasProducao, LimpaFiltro, 9),
      NUMERADO(IQVPP_MetasProducao, CalcularMetasProducao, 10),
      NUMERADO(IQVPP_MetasProducao, ApontarMetaProducao, 11),
      NUMERADO(IQVPP_MetasProducao, ReplicarMetasProducao, 12),
      NUMERADO(IQVPP_MetasProducao, BuscaDadoParaGrafico, 13),
      NUMERADO(IQVPP_MetasProducao, FuncaoGenerica, 14),
  };
  EsperaCadaMetodoNoSeuSlot<IQVPP_MetasProducao>(&object, "IQVPP_MetasProducao", metodos);
}

}  // namespace VarmoSlotsTest
