// A fake order server for tests of the screens: every method of IQVPP_OP answers E_NOTIMPL; a
// fake derives from it (as from ObjetoFalso) and writes only the methods that its test calls.
#pragma once

#include "server/idl/VarmoIdentificadores.h"
#include "server/idl/VarmoOP.h"
#include "tests/support/ObjetoFalso.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// Gives each method of the interface a body that fails, so that a derived fake compiles with just
// the overrides its test needs. Falso is the deriving class, handed on to ObjetoFalso together
// with the interface and its IID. E_NOTIMPL is 0x80004001, negative as an HRESULT, so FAILED() is
// true when the tested code reaches a method that the fake did not write. The bodies touch no
// argument and call no other method. The override on each one turns a changed signature in the
// interface into a compile error here. The interface has virtual methods without a virtual
// destructor, hence the silenced warning.
template <class Falso>
class OPFalsa : public ObjetoFalso<Falso, IQVPP_OP, IID_IQVPP_OP> {
 public:
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return E_NOTIMPL; }
  // Fails like the rest: a fake whose caller checks the result of closing must override this as
  // well as Inicializa.
  HRESULT Finaliza() override { return E_NOTIMPL; }
  HRESULT BuscaQtdsNecessarias(_REG_PP_FILTRO_QTDS_NECESSARIASPS, _REG_VARMO_LISTA_QTDS_NECESSARIASPS*) override { return E_NOTIMPL; }
  HRESULT BuscaListaDadoPedido(_REG_VARMO_KEY_ITEM_PEDIDO_OPPS, REG_VARMO_LISTA_DADO_ITEM_PEDIDO_OPPS*) override { return E_NOTIMPL; }
  // Both output pointers have the same type, so the compiler cannot notice an override that swaps
  // them.
  HRESULT BuscaSaldoItemOP(uint16_t, _REG_VARMO_SALDO_ITEM_OPPS*, _REG_VARMO_SALDO_ITEM_OPPS*) override { return E_NOTIMPL; }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS) override { return E_NOTIMPL; }
  // Independent of SetFiltro: a fake that records the filter has to override both to see it
  // cleared.
  HRESULT LimpaFiltro() override { return E_NOTIMPL; }
  HRESULT GravaOP(uint32_t, _REG_VARMO_OPPS, uint32_t*) override { return E_NOTIMPL; }
  HRESULT Cancela(uint32_t, uint32_t*) override { return E_NOTIMPL; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  // Does not fall back on BuscaPonteiros: a fake that answers one of these searches leaves the
  // others failing.
  HRESULT BuscaPonteirosPeriodo(uint16_t, uint16_t, _REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  HRESULT BuscaPonteirosFiltro(_REG_VARMO_FILTROPS, _REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  // Neither output is written, so a caller that ignores the HRESULT reads whatever its own
  // variables held before the call.
  HRESULT LePonteiros(uint32_t, uint32_t*, _REG_VARMO_OPPS*, uint16_t) override { return E_NOTIMPL; }
  HRESULT LeCabecalhoOP(uint32_t, _REG_VARMO_OPPS*) override { return E_NOTIMPL; }
  HRESULT LePonteirosSomenteCabecalho(uint32_t, uint32_t*, _REG_VARMO_OPPS*) override { return E_NOTIMPL; }
  HRESULT LeItensPendentesOP(uint32_t, REG_VARMO_LISTA_DADO_ITEM_PEDIDO_OPPS*) override { return E_NOTIMPL; }
  HRESULT BuscaChavesReplicacao(_REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  HRESULT EmitirEtiquetas(_REG_PP_EMITIR_ETIQUETA_OPPS, _REG_PP_LISTA_ETIQUETA_EMITIDAPS*) override { return E_NOTIMPL; }
  HRESULT GravaApontamento(_REG_VARMO_OP_APONTAMENTO, uint32_t*) override { return E_NOTIMPL; }
  HRESULT LeApontamentosProcesso(uint32_t, int32_t, _REG_VARMO_LISTA_OP_APONTAMENTOS*) override { return E_NOTIMPL; }
  // Has the same parameters as LeApontamentosProcesso but is a separate virtual method; overriding
  // one leaves the other at E_NOTIMPL.
  HRESULT LeApontamentosProcessoTerceirizado(uint32_t, int32_t, _REG_VARMO_LISTA_OP_APONTAMENTOS*) override { return E_NOTIMPL; }
  HRESULT RemoveApontamento(uint32_t) override { return E_NOTIMPL; }
  HRESULT LeRetornosIndustExterna(uint32_t, _REG_VARMO_LISTA_RETORNO_IND_EXTPS*) override { return E_NOTIMPL; }
  HRESULT CalcularValorEntrada(_REG_VARMO_VALOR_ENTRADA_INPS, _REG_VARMO_VALOR_ENTRADA_OUTPS*) override { return E_NOTIMPL; }
  // Shares its parameter types with CalcularValorEntrada, so one helper in a fake can serve both
  // overrides.
  HRESULT CalcularValorRecursosNaoApontados(_REG_VARMO_VALOR_ENTRADA_INPS, _REG_VARMO_VALOR_ENTRADA_OUTPS*) override { return E_NOTIMPL; }
  HRESULT BuscaApontamentos(_REG_VARMO_LISTA_OP_APONTAMENTOS*) override { return E_NOTIMPL; }
  HRESULT BuscaApontamentosRecursoPeriodo(_REG_PP_DISPONIBILIDADE_RECURSOPS, _REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  HRESULT BuscaApontamentosRecursos(_REG_PP_FILTRO_APONTAMENTO_RECURSOPS, _REG_PP_LISTA_RESUMO_APONTAMENTO_RECURSOPS*) override { return E_NOTIMPL; }
  HRESULT SetFiltroApontamento(_REG_VARMO_FILTRO_APONTAMENTOPS) override { return E_NOTIMPL; }
  HRESULT LimpaFiltroApontamento() override { return E_NOTIMPL; }
  HRESULT GravaApontamentoRetornoIndustrializacao(_REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS, uint32_t*) override { return E_NOTIMPL; }
  HRESULT RemoveApontamentoRetornoIndustrializacao(_REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS) override { return E_NOTIMPL; }
  HRESULT BuscaOPGeradoraDaEntrada(_REG_PP_ENTRADA_PRODUCAOPS, _REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  HRESULT BuscaOPConsumidoraInsumo(_REG_PP_ENTRADA_PRODUCAOPS, _REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  HRESULT LeApontamento(uint32_t, _REG_VARMO_OP_APONTAMENTO*, uint16_t) override { return E_NOTIMPL; }
  HRESULT BuscaListaRetornoNFPendente(_REG_PP_LISTA_APONTAMENTO_RETORNO_NF_PENDENTEPS*) override { return E_NOTIMPL; }
  HRESULT VincularNFRetorno(_REG_PP_VINCULO_RETORNO_NF_PENDENTEPS) override { return E_NOTIMPL; }
  HRESULT BuscaPonteirosApontamento(_REG_VARMO_FILTRO_APONTAMENTOPS, _REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  HRESULT LePonteirosApontamento(uint32_t, uint32_t*, _REG_VARMO_OP_APONTAMENTO*, uint16_t) override { return E_NOTIMPL; }
  // Unlike GravaApontamento, this has no output pointer: the HRESULT is all that a caller gets
  // back.
  HRESULT GravaEntradasPendentes(_REG_VARMO_OP_APONTAMENTO) override { return E_NOTIMPL; }
  HRESULT BuscaSaldoParaApontamento(_REG_PP_KEY_ITEM_APONTAMENTOPS, _REG_PP_SALDO_PROCESSOPS*) override { return E_NOTIMPL; }
  HRESULT BuscaPonteirosNecessidades(_REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  HRESULT BuscaPonteirosNecessidadesPeriodo(uint16_t, uint16_t, _REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  HRESULT LePonteirosNecessidades(uint32_t, uint32_t*, _REG_VARMO_OP_NECESSIDADE*) override { return E_NOTIMPL; }
  HRESULT GravaNecessidade(uint32_t, _REG_VARMO_OP_NECESSIDADE, uint32_t*) override { return E_NOTIMPL; }
  // Takes no output pointer, unlike Cancela, so an override written by copying that one does not
  // compile.
  HRESULT CancelaNecessidade(uint32_t) override { return E_NOTIMPL; }
  HRESULT LeNecessidade(uint32_t, _REG_VARMO_OP_NECESSIDADE*) override { return E_NOTIMPL; }
  HRESULT AgruparNecessidades(_REG_VARMO_PONTEIROS_ULONGPS, uint32_t*) override { return E_NOTIMPL; }
  HRESULT BuscaInfoServidor(_REG_VARMO_INFO_SERVIDORPS*) override { return E_NOTIMPL; }
  HRESULT FazVerificacao(_REG_PP_OP_VERIFICACAO_INPS, _REG_PP_OP_VERIFICACAO_OUTPS*) override { return E_NOTIMPL; }
  // The caller's pointer is left as it was, not set to null, so it must not be followed or freed
  // after this failure.
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO, _REG_FUNCAO_GENERICA_VARMO**) override { return E_NOTIMPL; }
  HRESULT CalcularSaldoHorasRecursoOP(uint32_t, uint32_t, _REG_PP_OP_TEMPOPS*) override { return E_NOTIMPL; }
  // The BSTR is an input and stays the caller's to free; an override that keeps the text needs its
  // own copy.
  HRESULT InterromperOP(uint32_t, BSTR) override { return E_NOTIMPL; }
  HRESULT BuscaRemessaIndustrializacao(_REG_PP_LISTA_REMESSA_INDUSTRIALIZACAOPS*, uint8_t) override { return E_NOTIMPL; }
  // Here the output comes before the filter, the reverse of BuscaPonteirosFiltro; an override has
  // to keep this order.
  HRESULT BuscaRemessaIndustrializacaoFiltro(_REG_PP_LISTA_REMESSA_INDUSTRIALIZACAOPS*, _REG_PP_REMESSA_FILTROPS, uint8_t) override { return E_NOTIMPL; }
  HRESULT LeRemessaIndustrializacao(uint32_t, _REG_PP_REMESSA_INDUSTRIALIZACAOPS*, uint8_t) override { return E_NOTIMPL; }
  HRESULT AtualizaRemessaFT(int32_t, _REG_PP_RETORNO_REMESSA_FTPS*) override { return E_NOTIMPL; }
};
#pragma GCC diagnostic pop
