// The report of one resource within a production report (CPPDadosApontamentoRecurso), its reported
// operations (CPPDadosApontamentoRecursoOperacao) with their counter readings, quantities,
// intervals and free details, and the summary of one resource report that the resource-report
// query returns (CPPDadosResumoApontamentoRecurso), which carries the same four lists. Pattern and
// ownership: PPDadosBase.h.
#pragma once

#include "model/PPDadosBase.h"
#include "server/idl/Varmo.h"

// One counter reading of an operation. The class hands itself to PPDados as the first argument, so
// the base knows the concrete type, and its record as the second. It holds plain fields only,
// hence no PP_PARTES. Both CPPDadosApontamentoRecursoOperacao and CPPDadosResumoApontamentoRecurso
// keep lists of it, so a change here reaches the two.
class CPPDadosApontamentoRecursoOperacaoContador
    : public PPDados<CPPDadosApontamentoRecursoOperacaoContador,
                     _REG_PP_APONTAMENTO_RECURSO_OPERACAO_CONTADORPS> {
 public:
  // The first argument gives the accessor its name and the second is the record's field. PP_TEXTO
  // is used for the `sz` fields, PP_CAMPO for the rest.
  PP_CAMPO(ContadorInicial, vContadorInicial)
  PP_CAMPO(ContadorFinal, vContadorFinal)
  PP_CAMPO(PonteiroUnidadeMedida, ulPonteiroUnidadeMedida)
  PP_CAMPO(NumeroDigitos, usNumeroDigitos)
  PP_CAMPO(UnidadeProdutoServico, cUnidadeProdutoServico)
  PP_TEXTO(NomeInicial, szNomeInicial)
  PP_TEXTO(NomeFinal, szNomeFinal)
  PP_CAMPO(AtualizarContadorRecurso, cAtualizarContadorRecurso)
};

// One reported quantity of an operation: a single value with its unit and name, where the counter
// and the interval have an initial and a final one. It too stands in the lists of both the
// operation and the summary.
class CPPDadosApontamentoRecursoOperacaoQuantidade
    : public PPDados<CPPDadosApontamentoRecursoOperacaoQuantidade,
                     _REG_PP_APONTAMENTO_RECURSO_OPERACAO_QUANTIDADEPS> {
 public:
  PP_CAMPO(Quantidade, vQuantidade)
  PP_CAMPO(PonteiroUnidadeMedida, ulPonteiroUnidadeMedida)
  PP_TEXTO(Nome, szNome)
  PP_CAMPO(UnidadeProdutoServico, cUnidadeProdutoServico)
};

// One reported interval of an operation, with two pairs of limits side by side: a value pair, and
// a pair of dates with their hours.
class CPPDadosApontamentoRecursoOperacaoIntervalo
    : public PPDados<CPPDadosApontamentoRecursoOperacaoIntervalo,
                     _REG_PP_APONTAMENTO_RECURSO_OPERACAO_INTERVALOPS> {
 public:
  // The two pairs have separate record fields, so neither overwrites the other. A date goes with
  // the hour of the same end: DataInicial with HoraInicial, DataFinal with HoraFinal.
  PP_CAMPO(ValorInicial, vValorInicial)
  PP_CAMPO(ValorFinal, vValorFinal)
  PP_CAMPO(PonteiroUnidadeMedida, ulPonteiroUnidadeMedida)
  PP_CAMPO(DataInicial, usDataInicial)
  PP_CAMPO(DataFinal, usDataFinal)
  PP_CAMPO(HoraInicial, usHoraInicial)
  PP_CAMPO(HoraFinal, usHoraFinal)
  PP_TEXTO(NomeInicial, szNomeInicial)
  PP_TEXTO(NomeFinal, szNomeFinal)
  PP_CAMPO(ValorData, cValorData)
  PP_CAMPO(UnidadeProdutoServico, cUnidadeProdutoServico)
};

// One free detail of an operation: a name and its text, with no value and no unit.
class CPPDadosApontamentoRecursoOperacaoDetalhe
    : public PPDados<CPPDadosApontamentoRecursoOperacaoDetalhe,
                     _REG_PP_APONTAMENTO_RECURSO_OPERACAO_DETALHEPS> {
 public:
  PP_TEXTO(Nome, szNome)
  PP_TEXTO(Detalhe, szDetalhe)
};

// One reported operation of a resource: its own start and end, and four lists of what was
// reported. Each PP_LISTA names the element class, then the record's count field and array pointer
// for that list; a wrong pairing would give one list the count of another. A list added here must
// also be named in PP_PARTES, as the four are.
class CPPDadosApontamentoRecursoOperacao
    : public PPDados<CPPDadosApontamentoRecursoOperacao, _REG_PP_APONTAMENTO_RECURSO_OPERACAOPS> {
 public:
  // The Quant fields are the record copy's counts, not the lists' own: GetQuantApontamentoContador
  // reads the field usQuantApontamentoContador, while GetQuantidadeContador counts the list. The
  // Aponta codes are fields of their own as well, apart from the lists they are named after.
  PP_CAMPO(PonteiroOperacaoProducao, ulPonteiroOperacaoProducao)
  PP_CAMPO(DataApontamentoInicial, usDataApontamentoInicial)
  PP_CAMPO(HoraApontamentoInicial, usHoraApontamentoInicial)
  PP_CAMPO(DataApontamentoFinal, usDataApontamentoFinal)
  PP_CAMPO(HoraApontamentoFinal, usHoraApontamentoFinal)
  PP_CAMPO(QuantApontamentoContador, usQuantApontamentoContador)
  PP_CAMPO(QuantApontamentoQuantidade, usQuantApontamentoQuantidade)
  PP_CAMPO(QuantApontamentoIntervalo, usQuantApontamentoIntervalo)
  PP_CAMPO(QuantApontamentoDetalhe, usQuantApontamentoDetalhe)
  PP_CAMPO(ApontaContador, cApontaContador)
  PP_CAMPO(ApontaQuantidade, cApontaQuantidade)
  PP_CAMPO(ApontaIntervalo, cApontaIntervalo)
  PP_CAMPO(ApontaDetalhe, cApontaDetalhe)
  PP_CAMPO(TipoOperacaoProducao, cTipoOperacaoProducao)

  PP_LISTA(Contador, CPPDadosApontamentoRecursoOperacaoContador, usQuantApontamentoContador,
           pregContadores)
  PP_LISTA(Quantidade, CPPDadosApontamentoRecursoOperacaoQuantidade,
           usQuantApontamentoQuantidade, pregQuantidades)
  PP_LISTA(Intervalo, CPPDadosApontamentoRecursoOperacaoIntervalo, usQuantApontamentoIntervalo,
           pregIntervalos)
  PP_LISTA(Detalhe, CPPDadosApontamentoRecursoOperacaoDetalhe, usQuantApontamentoDetalhe,
           pregDetalhes)
  PP_PARTES(Contador, Quantidade, Intervalo, Detalhe)
};

// The list count of the operations is GetQuantidadeOperacao; GetQuantidadeApontamentoOperacao is
// the record copy's count field.
class CPPDadosApontamentoRecurso
    : public PPDados<CPPDadosApontamentoRecurso, _REG_PP_APONTAMENTO_RECURSOPS> {
 public:
  // `v8Custo` keeps its prefix in the accessor's name. By their prefixes, PonteiroProcesso and
  // PonteiroRecurso are signed here (`l`) but unsigned in CPPDadosResumoApontamentoRecurso (`ul`),
  // so comparing the two needs care: a signed 32-bit -1 turns into 4294967295.
  PP_CAMPO(Capacidade, vCapacidade)
  PP_CAMPO(Setup, vSetup)
  PP_CAMPO(v8Custo, v8Custo)
  PP_CAMPO(PercEficiencia, vPercEficiencia)
  PP_CAMPO(PonteiroCentroCustos, lPonteiroCentroCustos)
  PP_CAMPO(PonteiroProcesso, lPonteiroProcesso)
  PP_CAMPO(PonteiroRecurso, lPonteiroRecurso)
  PP_CAMPO(QuantidadeApontamentoOperacao, usQuantidadeApontamentoOperacao)
  PP_CAMPO_COMO(char, Tipo, cTipo)
  PP_CAMPO(CustoTempoPorUnidade, cCustoTempoPorUnidade)
  PP_CAMPO(TipoCusto, cTipoCusto)
  PP_CAMPO(DesconsiderarTempos, cDesconsiderarTempos)

  PP_LISTA(Operacao, CPPDadosApontamentoRecursoOperacao, usQuantidadeApontamentoOperacao,
           pregOperacoes)
  PP_PARTES(Operacao)
};

// A flat form of the report: the keys of order, report, resource and process stand in the same
// object as one operation's dates, codes and lists. There is no Operacao list, so code that walks
// CPPDadosApontamentoRecurso down to its operations finds that level missing here. The four lists
// use the same element classes as the operation, but they are bound to this record's own counts
// and pointers.
class CPPDadosResumoApontamentoRecurso
    : public PPDados<CPPDadosResumoApontamentoRecurso, _REG_PP_RESUMO_APONTAMENTO_RECURSOPS> {
 public:
  // From DataApontamentoInicial on, the names repeat those of CPPDadosApontamentoRecursoOperacao,
  // but the records are different types: values pass from one to the other field by field, not as
  // a block of memory.
  PP_CAMPO(ChaveOP, ulChaveOP)
  PP_CAMPO(ChaveApontamento, ulChaveApontamento)
  PP_CAMPO(PonteiroTipoRecurso, ulPonteiroTipoRecurso)
  PP_CAMPO(PonteiroRecurso, ulPonteiroRecurso)
  PP_CAMPO(PonteiroProjeto, ulPonteiroProjeto)
  PP_CAMPO(PonteiroProcesso, ulPonteiroProcesso)
  PP_CAMPO(PonteiroOperacaoProducao, ulPonteiroOperacaoProducao)
  PP_CAMPO(PonteiroSuplementoInfo1, ulPonteiroSuplementoInfo1)
  PP_CAMPO(PonteiroSuplementoInfo2, ulPonteiroSuplementoInfo2)
  PP_CAMPO(PonteiroSuplementoInfo3, ulPonteiroSuplementoInfo3)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(DataApontamentoInicial, usDataApontamentoInicial)
  PP_CAMPO(HoraApontamentoInicial, usHoraApontamentoInicial)
  PP_CAMPO(DataApontamentoFinal, usDataApontamentoFinal)
  PP_CAMPO(HoraApontamentoFinal, usHoraApontamentoFinal)
  PP_CAMPO(QuantApontamentoContador, usQuantApontamentoContador)
  PP_CAMPO(QuantApontamentoQuantidade, usQuantApontamentoQuantidade)
  PP_CAMPO(QuantApontamentoIntervalo, usQuantApontamentoIntervalo)
  PP_CAMPO(QuantApontamentoDetalhe, usQuantApontamentoDetalhe)
  PP_CAMPO(TipoOperacaoProducao, cTipoOperacaoProducao)
  PP_CAMPO(ApontaContador, cApontaContador)
  PP_CAMPO(ApontaQuantidade, cApontaQuantidade)
  PP_CAMPO(ApontaIntervalo, cApontaIntervalo)
  PP_CAMPO(ApontaDetalhe, cApontaDetalhe)

  PP_LISTA(Contador, CPPDadosApontamentoRecursoOperacaoContador, usQuantApontamentoContador,
           pregContadores)
  PP_LISTA(Quantidade, CPPDadosApontamentoRecursoOperacaoQuantidade,
           usQuantApontamentoQuantidade, pregQuantidades)
  PP_LISTA(Intervalo, CPPDadosApontamentoRecursoOperacaoIntervalo, usQuantApontamentoIntervalo,
           pregIntervalos)
  PP_LISTA(Detalhe, CPPDadosApontamentoRecursoOperacaoDetalhe, usQuantApontamentoDetalhe,
           pregDetalhes)
  PP_PARTES(Contador, Quantidade, Intervalo, Detalhe)
};

// `extern` keeps each including file from generating these members again; the code comes from the
// instantiations in CPPDadosApontamentoRecurso.cpp. A new data class needs its pair of lines,
// PPDados and T_Lista, in both places with identical arguments.
extern template class PPDados<CPPDadosApontamentoRecursoOperacaoContador,
                              _REG_PP_APONTAMENTO_RECURSO_OPERACAO_CONTADORPS>;
extern template class T_Lista<CPPDadosApontamentoRecursoOperacaoContador>;
extern template class PPDados<CPPDadosApontamentoRecursoOperacaoQuantidade,
                              _REG_PP_APONTAMENTO_RECURSO_OPERACAO_QUANTIDADEPS>;
extern template class T_Lista<CPPDadosApontamentoRecursoOperacaoQuantidade>;
extern template class PPDados<CPPDadosApontamentoRecursoOperacaoIntervalo,
                              _REG_PP_APONTAMENTO_RECURSO_OPERACAO_INTERVALOPS>;
extern template class T_Lista<CPPDadosApontamentoRecursoOperacaoIntervalo>;
extern template class PPDados<CPPDadosApontamentoRecursoOperacaoDetalhe,
                              _REG_PP_APONTAMENTO_RECURSO_OPERACAO_DETALHEPS>;
extern template class T_Lista<CPPDadosApontamentoRecursoOperacaoDetalhe>;
extern template class PPDados<CPPDadosApontamentoRecursoOperacao,
                              _REG_PP_APONTAMENTO_RECURSO_OPERACAOPS>;
extern template class T_Lista<CPPDadosApontamentoRecursoOperacao>;
extern template class PPDados<CPPDadosApontamentoRecurso, _REG_PP_APONTAMENTO_RECURSOPS>;
extern template class T_Lista<CPPDadosApontamentoRecurso>;
extern template class PPDados<CPPDadosResumoApontamentoRecurso,
                              _REG_PP_RESUMO_APONTAMENTO_RECURSOPS>;
extern template class T_Lista<CPPDadosResumoApontamentoRecurso>;
