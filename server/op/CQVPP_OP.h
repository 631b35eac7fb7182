// The COM object of QVPP_OP: the frame (server/CPPObjetoCOM.h) around one order handler, every
// method forwarded unchanged, with the extra arguments the handler's inner callers pass otherwise:
// the writers take the order lock (1); the report and shipment readers open their own files (null).
// Inicializa (the version check, then the session record alone) is the frame's.
//
// FuncaoGenerica is the handler's, as every other method: an object not initialised answers 1585
// whatever the function, then any number but 1, or a payload shorter than its 8 bytes, answers
// 0x80040001 and writes nothing.
#pragma once

#include "server/CPPObjetoCOM.h"
#include "server/op/CPPServidorOP.h"

// Passes each call of the order interface to one CPPServidorOP, as a lambda that Chama or
// ChamaComDatas runs with the handler by reference; the handler's HRESULT is the method's result.
// Calls take one of three paths. Most go straight to Chama, while those with a filter or a period
// first put their own by-value copy through PPLimitaFaixas or PPLimitaPeriodo. Saves that take
// dates from the caller first collect them in a PPDatasChamada and hand it to ChamaComDatas with
// the lambda. The private helpers gather the dates of nested records, so saves with the same parts
// declare them alike. The class adds no data members.
class CQVPP_OP : public CPPObjetoCOM<IQVPP_OP, IID_IQVPP_OP, CPPServidorOP> {
 public:
  static constexpr uint16_t kLeTudo = 0xFFFF;  // BuscaApontamentos reads every list

  HRESULT Finaliza() override {
    // The lambda captures by reference, here and in the other methods, so it may use the
    // parameters only until the method returns; it must not be kept for later.
    return Chama([&](auto& tratador) { return tratador.Finaliza(); });
  }
  HRESULT BuscaQtdsNecessarias(_REG_PP_FILTRO_QTDS_NECESSARIASPS regFiltro,
                               _REG_VARMO_LISTA_QTDS_NECESSARIASPS* pRegPS) override {
    // This has to come before Chama: regFiltro is this method's own copy, and the lambda refers to
    // that same copy, so the handler gets the filter as PPLimitaFaixas leaves it. The caller's
    // record stays as it was.
    PPLimitaFaixas(regFiltro);
    return Chama([&](auto& tratador) { return tratador.BuscaQtdsNecessarias(regFiltro, pRegPS); });
  }
  HRESULT BuscaListaDadoPedido(_REG_VARMO_KEY_ITEM_PEDIDO_OPPS regKey,
                               REG_VARMO_LISTA_DADO_ITEM_PEDIDO_OPPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaListaDadoPedido(regKey, pRegPS); });
  }
  HRESULT BuscaSaldoItemOP(uint16_t usQtd, _REG_VARMO_SALDO_ITEM_OPPS* pRegPSIn,
                           _REG_VARMO_SALDO_ITEM_OPPS* pRegPSOut) override {
    return Chama([&](auto& tratador) { return tratador.BuscaSaldoItemOP(usQtd, pRegPSIn, pRegPSOut); });
  }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS RegPS) override {
    // The limits are applied before the filter reaches the handler, as BuscaPonteirosFiltro does
    // for the filter that comes with its call. A new method that takes such a record needs the
    // same step, since Chama is not given the filter.
    PPLimitaFaixas(RegPS);
    return Chama([&](auto& tratador) { return tratador.SetFiltro(RegPS); });
  }
  HRESULT LimpaFiltro() override {
    return Chama([&](auto& tratador) { return tratador.LimpaFiltro(); });
  }
  HRESULT GravaOP(uint32_t lPntrIn, _REG_VARMO_OPPS RegPS, uint32_t* plPntrOut) override {
    // The chain works on a temporary, and plain auto copies the result before that temporary ends;
    // auto& would leave a dangling reference. Seven dates come from the header, two from each
    // item, and the rest from each process through DeclaraProcesso. An order with 2 items and 1
    // process holding 3 simple reports declares 7 + 2*2 + (2 + 3*3) = 22 dates. A date field added
    // to the order has to be added here too if its value comes from the caller.
    const auto datas = PPDatasChamada()
                           .DiaOuNenhum(RegPS.usDataEmissao)
                           .DiaOuNenhum(RegPS.usDataPrevisaoInicio)
                           .DiaOuNenhum(RegPS.usDataInicio)
                           .DiaOuNenhum(RegPS.usDataPrevisaoConclusao)
                           .DiaOuNenhum(RegPS.usDataConclusao)
                           .DiaOuNenhum(RegPS.usDataCancelamento)
                           .DiaOuNenhum(RegPS.usDataInterrupcao)
                           .Cada(RegPS.pregItens, RegPS.usQtdItens, [](PPDatasChamada& d, const _REG_VARMO_OP_ITEMPS& item) {
                             // The lambda gets the collector as its parameter d and captures
                             // nothing, so item dates join the same set as the header's.
                             d.DiaOuNenhum(item.usDataEntrega).DiaOuNenhum(item.usDataEmissao);
                           })
                           .Cada(RegPS.pregProcessos, RegPS.usQtdProcessos, DeclaraProcesso);
    return ChamaComDatas(datas, [&](auto& tratador) { return tratador.GravaOP(lPntrIn, RegPS, plPntrOut, 1); });
  }
  HRESULT Cancela(uint32_t ulQtd, uint32_t* plPonteiros) override {
    return Chama([&](auto& tratador) { return tratador.Cancela(ulQtd, plPonteiros, 1); });
  }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaPonteiros(pRegPS); });
  }
  HRESULT BuscaPonteirosPeriodo(uint16_t usDataInicial, uint16_t usDataFinal,
                                _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    // Both ends are by-value parameters and go in together, so the handler sees the pair as
    // PPLimitaPeriodo leaves it. Calling it after Chama would have no effect on the search.
    PPLimitaPeriodo(usDataInicial, usDataFinal);
    return Chama([&](auto& tratador) { return tratador.BuscaPonteirosPeriodo(usDataInicial, usDataFinal, pRegPS); });
  }
  HRESULT BuscaPonteirosFiltro(_REG_VARMO_FILTROPS RegPS, _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    PPLimitaFaixas(RegPS);
    return Chama([&](auto& tratador) { return tratador.BuscaPonteirosFiltro(RegPS, pRegPS); });
  }
  HRESULT LePonteiros(uint32_t lQtd, uint32_t* plPntrs, _REG_VARMO_OPPS* pRegPS, uint16_t usTipoLeitura) override {
    return Chama([&](auto& tratador) { return tratador.LePonteiros(lQtd, plPntrs, pRegPS, usTipoLeitura); });
  }
  HRESULT LeCabecalhoOP(uint32_t lPntr, _REG_VARMO_OPPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.LeCabecalhoOP(lPntr, pRegPS); });
  }
  HRESULT LePonteirosSomenteCabecalho(uint32_t lQtd, uint32_t* plPntrs, _REG_VARMO_OPPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.LePonteirosSomenteCabecalho(lQtd, plPntrs, pRegPS); });
  }
  HRESULT LeItensPendentesOP(uint32_t lPntr, REG_VARMO_LISTA_DADO_ITEM_PEDIDO_OPPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.LeItensPendentesOP(lPntr, pRegPS); });
  }
  HRESULT BuscaChavesReplicacao(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaChavesReplicacao(pRegPS); });
  }
  HRESULT EmitirEtiquetas(_REG_PP_EMITIR_ETIQUETA_OPPS regEmitirEtiqueta,
                          _REG_PP_LISTA_ETIQUETA_EMITIDAPS* pregListaEtiquetasEmitidas) override {
    return Chama(
        [&](auto& tratador) { return tratador.EmitirEtiquetas(regEmitirEtiqueta, pregListaEtiquetasEmitidas); });
  }
  HRESULT GravaApontamento(_REG_VARMO_OP_APONTAMENTO RegPS, uint32_t* plPntrOut) override {
    // The resources' operations and intervals, the consumption, the entries and the scrap.
    PPDatasChamada datas;
    // The result of this chain is dropped on purpose: DeclaraPeriodo and Cada add to the local
    // datas itself. Cada gets no function here, so the days that count in a resource or an entry
    // are not picked in this method, unlike the items in GravaOP.
    DeclaraPeriodo(datas, RegPS)
        .Cada(RegPS.pregRecursos, RegPS.usQtdRecursos)
        .Cada(RegPS.pregMvtoEntrada, RegPS.usQtdMvtoEntrada);
    // DeclaraBaixas runs while the arguments are evaluated, so consumption and scrap are in datas
    // before ChamaComDatas starts. It returns that same object, which by then also holds the
    // period, the resources and the entries.
    return ChamaComDatas(DeclaraBaixas(datas, RegPS),
                         [&](auto& tratador) { return tratador.GravaApontamento(RegPS, plPntrOut, 1); });
  }
  HRESULT LeApontamentosProcesso(uint32_t lPntrOP, int32_t lPntrProcesso,
                                 _REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.LeApontamentosProcesso(lPntrOP, lPntrProcesso, pRegPS); });
  }
  HRESULT LeApontamentosProcessoTerceirizado(uint32_t lPntrOP, int32_t lPntrProcesso,
                                             _REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS) override {
    return Chama(
        [&](auto& tratador) { return tratador.LeApontamentosProcessoTerceirizado(lPntrOP, lPntrProcesso, pRegPS); });
  }
  HRESULT RemoveApontamento(uint32_t ulChave) override {
    return Chama([&](auto& tratador) { return tratador.RemoveApontamento(ulChave, 1); });
  }
  HRESULT LeRetornosIndustExterna(uint32_t ulChave, _REG_VARMO_LISTA_RETORNO_IND_EXTPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.LeRetornosIndustExterna(ulChave, pRegPS); });
  }
  HRESULT CalcularValorEntrada(_REG_VARMO_VALOR_ENTRADA_INPS regIn, _REG_VARMO_VALOR_ENTRADA_OUTPS* pRegOut) override {
    return Chama([&](auto& tratador) { return tratador.CalcularValorEntrada(regIn, pRegOut, nullptr); });
  }
  HRESULT CalcularValorRecursosNaoApontados(_REG_VARMO_VALOR_ENTRADA_INPS regIn,
                                            _REG_VARMO_VALOR_ENTRADA_OUTPS* pRegOut) override {
    return Chama([&](auto& tratador) { return tratador.CalcularValorRecursosNaoApontados(regIn, pRegOut); });
  }
  HRESULT BuscaApontamentos(_REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS) override {
    // This interface method has no reading type for the caller to choose, so the full mask is
    // fixed here. LeApontamento and LePonteirosApontamento pass on the type their caller gives.
    return Chama([&](auto& tratador) { return tratador.BuscaApontamentos(pRegPS, nullptr, kLeTudo); });
  }
  HRESULT BuscaApontamentosRecursoPeriodo(_REG_PP_DISPONIBILIDADE_RECURSOPS reg,
                                          _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    // The record combines a resource with a period, and it is limited as a whole before the
    // search, on this method's copy.
    PPLimitaFaixas(reg);
    return Chama([&](auto& tratador) { return tratador.BuscaApontamentosRecursoPeriodo(reg, pRegPS); });
  }
  HRESULT BuscaApontamentosRecursos(_REG_PP_FILTRO_APONTAMENTO_RECURSOPS regFiltro,
                                    _REG_PP_LISTA_RESUMO_APONTAMENTO_RECURSOPS* pRegPS) override {
    PPLimitaFaixas(regFiltro);
    return Chama([&](auto& tratador) { return tratador.BuscaApontamentosRecursos(regFiltro, pRegPS); });
  }
  HRESULT SetFiltroApontamento(_REG_VARMO_FILTRO_APONTAMENTOPS RegPS) override {
    PPLimitaFaixas(RegPS);
    return Chama([&](auto& tratador) { return tratador.SetFiltroApontamento(RegPS); });
  }
  HRESULT LimpaFiltroApontamento() override {
    return Chama([&](auto& tratador) { return tratador.LimpaFiltroApontamento(); });
  }
  HRESULT GravaApontamentoRetornoIndustrializacao(_REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS reg,
                                                  uint32_t* pulPntrOut) override {
    // The return's date, its recording's (a caller's when given), its consumption and its scrap.
    const auto& retorno = reg.regRetorno;
    // datas is not const because DeclaraBaixas adds to it below. Here usDataGravacao is declared,
    // while GravaApontamento leaves it out, since a return may bring its own recording date.
    auto datas = PPDatasChamada().DiaOuNenhum(retorno.usDataRetorno).DiaOuNenhum(retorno.usDataGravacao);
    // The dates come from regRetorno alone, but the handler receives the whole of reg. A date that
    // the save starts to take from another part of reg would have to be declared separately.
    return ChamaComDatas(DeclaraBaixas(datas, retorno), [&](auto& tratador) {
      return tratador.GravaApontamentoRetornoIndustrializacao(reg, pulPntrOut, 1);
    });
  }
  HRESULT RemoveApontamentoRetornoIndustrializacao(_REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS reg) override {
    return Chama([&](auto& tratador) { return tratador.RemoveApontamentoRetornoIndustrializacao(reg, 1); });
  }
  HRESULT BuscaOPGeradoraDaEntrada(_REG_PP_ENTRADA_PRODUCAOPS reg, _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaOPGeradoraDaEntrada(reg, pRegPS); });
  }
  HRESULT BuscaOPConsumidoraInsumo(_REG_PP_ENTRADA_PRODUCAOPS reg, _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaOPConsumidoraInsumo(reg, pRegPS); });
  }
  HRESULT LeApontamento(uint32_t ulChave, _REG_VARMO_OP_APONTAMENTO* pRegPS, uint16_t usTipoLeitura) override {
    // The handler takes the reading type as its fourth argument, after the null, so the order
    // differs from this method's own parameters.
    return Chama([&](auto& tratador) { return tratador.LeApontamento(ulChave, pRegPS, nullptr, usTipoLeitura); });
  }
  HRESULT BuscaListaRetornoNFPendente(_REG_PP_LISTA_APONTAMENTO_RETORNO_NF_PENDENTEPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaListaRetornoNFPendente(pRegPS); });
  }
  HRESULT VincularNFRetorno(_REG_PP_VINCULO_RETORNO_NF_PENDENTEPS reg) override {
    return Chama([&](auto& tratador) { return tratador.VincularNFRetorno(reg); });
  }
  HRESULT BuscaPonteirosApontamento(_REG_VARMO_FILTRO_APONTAMENTOPS regFiltro,
                                    _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    PPLimitaFaixas(regFiltro);
    return Chama([&](auto& tratador) { return tratador.BuscaPonteirosApontamento(regFiltro, pRegPS, nullptr); });
  }
  HRESULT LePonteirosApontamento(uint32_t ulQtd, uint32_t* pulPonteiros, _REG_VARMO_OP_APONTAMENTO* pregApontamentosps,
                                 uint16_t usTipoLeituraApontamento) override {
    return Chama([&](auto& tratador) {
      return tratador.LePonteirosApontamento(ulQtd, pulPonteiros, pregApontamentosps, nullptr,
                                             usTipoLeituraApontamento);
    });
  }
  HRESULT GravaEntradasPendentes(_REG_VARMO_OP_APONTAMENTO reg) override {
    PPDatasChamada datas;
    // Only the period and the entries are declared. The record type is that of GravaApontamento,
    // but its resources, consumption and scrap add no dates to this call.
    DeclaraPeriodo(datas, reg).Cada(reg.pregMvtoEntrada, reg.usQtdMvtoEntrada);
    // The last argument is a null pointer here, not the 1 that GravaApontamento passes, so the two
    // calls must not be made alike by copying one to the other.
    return ChamaComDatas(datas, [&](auto& tratador) { return tratador.GravaEntradasPendentes(reg, nullptr); });
  }
  HRESULT BuscaSaldoParaApontamento(_REG_PP_KEY_ITEM_APONTAMENTOPS regKey, _REG_PP_SALDO_PROCESSOPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaSaldoParaApontamento(regKey, pRegPS); });
  }
  HRESULT BuscaPonteirosNecessidades(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaPonteirosNecessidades(pRegPS); });
  }
  HRESULT BuscaPonteirosNecessidadesPeriodo(uint16_t usDataInicial, uint16_t usDataFinal,
                                            _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    PPLimitaPeriodo(usDataInicial, usDataFinal);
    return Chama(
        [&](auto& tratador) { return tratador.BuscaPonteirosNecessidadesPeriodo(usDataInicial, usDataFinal, pRegPS); });
  }
  HRESULT LePonteirosNecessidades(uint32_t ulQtd, uint32_t* pulChaves, _REG_VARMO_OP_NECESSIDADE* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.LePonteirosNecessidades(ulQtd, pulChaves, pRegPS); });
  }
  HRESULT GravaNecessidade(uint32_t ulChave, _REG_VARMO_OP_NECESSIDADE RegPS, uint32_t* pulChave) override {
    // The emission is today's whatever the caller gives, so only the dates that are stored count.
    const auto datas =
        PPDatasChamada().DiaOuNenhum(RegPS.usDataCancelamentoManual).DiaOuNenhum(RegPS.RegQuemGerou.iData);
    // The handler still gets the full record, emission included; leaving that date out of datas
    // does not remove it from RegPS.
    return ChamaComDatas(datas,
                         [&](auto& tratador) { return tratador.GravaNecessidade(ulChave, RegPS, pulChave, 1); });
  }
  HRESULT CancelaNecessidade(uint32_t ulChave) override {
    return Chama([&](auto& tratador) { return tratador.CancelaNecessidade(ulChave, 1); });
  }
  HRESULT LeNecessidade(uint32_t ulChave, _REG_VARMO_OP_NECESSIDADE* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.LeNecessidade(ulChave, pRegPS); });
  }
  HRESULT AgruparNecessidades(_REG_VARMO_PONTEIROS_ULONGPS RegPS, uint32_t* pulChave) override {
    return Chama([&](auto& tratador) { return tratador.AgruparNecessidades(RegPS, pulChave); });
  }
  HRESULT BuscaInfoServidor(_REG_VARMO_INFO_SERVIDORPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaInfoServidor(pRegPS); });
  }
  HRESULT FazVerificacao(_REG_PP_OP_VERIFICACAO_INPS regIn, _REG_PP_OP_VERIFICACAO_OUTPS* pregOut) override {
    return Chama([&](auto& tratador) { return tratador.FazVerificacao(regIn, pregOut); });
  }
  HRESULT FuncaoGenerica(uint32_t lFuncao, _REG_FUNCAO_GENERICA_VARMO regFuncaoGenericaIn,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    // The output parameter has no name and is not passed on, so the caller's pointer keeps
    // whatever value it had, on success as on failure. Results can reach the caller only through
    // the HRESULT.
    return Chama([&](auto& tratador) { return tratador.FuncaoGenerica(lFuncao, regFuncaoGenericaIn); });
  }
  HRESULT CalcularSaldoHorasRecursoOP(uint32_t ulRecurso, uint32_t ulChaveOP,
                                      _REG_PP_OP_TEMPOPS* pvSaldoRecurso) override {
    return Chama(
        [&](auto& tratador) { return tratador.CalcularSaldoHorasRecursoOP(ulRecurso, ulChaveOP, pvSaldoRecurso); });
  }
  HRESULT InterromperOP(uint32_t ulChaveOP, BSTR bsObservacao) override {
    // The text is passed on as the caller's BSTR, with no copy made and nothing freed here; under
    // COM rules an input string stays the caller's to free.
    return Chama([&](auto& tratador) { return tratador.InterromperOP(ulChaveOP, bsObservacao); });
  }
  HRESULT BuscaRemessaIndustrializacao(_REG_PP_LISTA_REMESSA_INDUSTRIALIZACAOPS* regOutPS,
                                       uint8_t cTipoLeitura) override {
    return Chama([&](auto& tratador) { return tratador.BuscaRemessaIndustrializacao(regOutPS, cTipoLeitura); });
  }
  HRESULT BuscaRemessaIndustrializacaoFiltro(_REG_PP_LISTA_REMESSA_INDUSTRIALIZACAOPS* regOutPS,
                                             _REG_PP_REMESSA_FILTROPS regFiltro, uint8_t cTipoLeitura) override {
    // Only the filter is limited; regOutPS and cTipoLeitura go on as given.
    // BuscaRemessaIndustrializacao has no filter and so skips this step.
    PPLimitaFaixas(regFiltro);
    return Chama(
        [&](auto& tratador) { return tratador.BuscaRemessaIndustrializacaoFiltro(regOutPS, regFiltro, cTipoLeitura); });
  }
  HRESULT LeRemessaIndustrializacao(uint32_t ulChaveRemessa, _REG_PP_REMESSA_INDUSTRIALIZACAOPS* regOutPS,
                                    uint8_t cTipoLeitura) override {
    return Chama([&](auto& tratador) {
      return tratador.LeRemessaIndustrializacao(ulChaveRemessa, regOutPS, nullptr, cTipoLeitura);
    });
  }
  HRESULT AtualizaRemessaFT(int32_t lQtd, _REG_PP_RETORNO_REMESSA_FTPS* pregRetornoFTPS) override {
    return Chama([&](auto& tratador) { return tratador.AtualizaRemessaFT(lQtd, pregRetornoFTPS); });
  }

 private:
  // The dates of a production report that its save takes from the caller (its recording's and its
  // shipment's are today's).
  static PPDatasChamada& DeclaraPeriodo(PPDatasChamada& datas, const _REG_VARMO_OP_APONTAMENTO& apontamento) {
    // Returns the collector it was given, so callers can go on chaining or ignore the result.
    return datas.DiaOuNenhum(apontamento.usDataApontamentoInicio).DiaOuNenhum(apontamento.usDataApontamentoFim);
  }
  // The days of an order's process that its save stores: its first and last (a new process takes
  // them from the caller) and its simple reports' start, end and recording (0: stamped today).
  static void DeclaraProcesso(PPDatasChamada& datas, const _REG_VARMO_OP_PROCESSOPS& processo) {
    // Returns nothing and takes the collector first, the same shape as the lambdas given to Cada,
    // so GravaOP can pass it by name.
    datas.DiaOuNenhum(processo.usMenorDataInicio)
        .DiaOuNenhum(processo.usMaiorDataFim)
        .Cada(processo.pregApontamentosSimples, processo.usQuantidadeApontamentosSimples,
              [](PPDatasChamada& d, const _REG_VARMO_OP_APONTAMENTO& simples) {
                // DeclaraPeriodo adds the start and the end, then the recording date is chained
                // on, which makes three dates for each simple report. It is added here and not in
                // DeclaraPeriodo because the full report saves share that helper and take no
                // recording date from the caller.
                DeclaraPeriodo(d, simples).DiaOuNenhum(simples.usDataGravacao);
              });
  }
  // The movements that a report or a return posts: its consumption and, when it has scrap, the
  // scrap's movement.
  template <class Registro>
  static PPDatasChamada& DeclaraBaixas(PPDatasChamada& datas, const Registro& registro) {
    // Works for any record with these four fields, which the report and the return both have. The
    // scrap is a single embedded record, so its address is passed as a list of one or none. With
    // usQtdMvtoEstoque 3 and cPossuiRefugo 1, four movements are declared; with cPossuiRefugo 0,
    // three. Any nonzero flag counts as 1, so the count never runs past the one record.
    return datas.Cada(registro.pregMovimentos, registro.usQtdMvtoEstoque)
        .Cada(&registro.regMovimentoRefugo, registro.cPossuiRefugo ? 1 : 0);
  }
};
