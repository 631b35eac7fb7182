// A resource type and what must be reported when a resource of the type works on a production
// operation: per operation (CPPDadosTipoRecursoOperacao) the counter readings, quantities,
// intervals and free texts to be asked, in four lists. The operation's own switches and record
// numbers (ApontaContador, PonteiroApontaContador ...) keep what was set: the lists never change
// them. Pattern and ownership: PPDadosBase.h.
#pragma once

#include "model/PPDadosBase.h"
#include "server/idl/Varmo.h"

// A counter reading to be asked: unit, digits, captions and four switches (required, reporting
// updates the resource's counter, the initial reading is suggested, initial may equal final).
class CPPDadosTipoRecursoOperacaoContador
    : public PPDados<CPPDadosTipoRecursoOperacaoContador, _REG_PP_TIPO_RECURSO_CONTADORPS> {
 public:
  // With no PP_PARTES here, the base's empty Partes() applies: CopiarPara is a plain memcpy of the
  // whole record and a release finds no array to free.
  PP_CAMPO(PonteiroUnidadeMedida, ulPonteiroUnidadeMedida)
  PP_CAMPO(NumeroDigitos, usNumeroDigitos)
  PP_TEXTO(NomeInicial, szNomeInicial)
  PP_TEXTO(NomeFinal, szNomeFinal)
  PP_CAMPO(Obrigatorio, cObrigatorio)
  PP_CAMPO(AtualizarContadorRecurso, cAtualizarContadorRecurso)
  PP_CAMPO(SugerirContadorInicial, cSugerirContadorInicial)
  PP_CAMPO(PodeInicialIgualFinal, cPodeInicialIgualFinal)
  PP_CAMPO(UnidadeProdutoServico, cUnidadeProdutoServico)
};

// A quantity to be asked, with one caption. The operation's CopiarPara calls this class's
// CopiarPara once per child, each filling one element of the new array.
class CPPDadosTipoRecursoOperacaoQuantidade
    : public PPDados<CPPDadosTipoRecursoOperacaoQuantidade, _REG_PP_TIPO_RECURSO_QUANTIDADEPS> {
 public:
  PP_CAMPO(PonteiroUnidadeMedida, ulPonteiroUnidadeMedida)
  PP_TEXTO(Nome, szNome)
  PP_CAMPO(Obrigatorio, cObrigatorio)
  PP_CAMPO(UnidadeProdutoServico, cUnidadeProdutoServico)
};

class CPPDadosTipoRecursoOperacaoIntervalo
    : public PPDados<CPPDadosTipoRecursoOperacaoIntervalo, _REG_PP_TIPO_RECURSO_INTERVALOPS> {
 public:
  // Construction and Limpar zero the record, so an unset switch or number reads 0 and an unset
  // caption reads empty.
  PP_CAMPO(PonteiroUnidadeMedida, ulPonteiroUnidadeMedida)
  PP_TEXTO(NomeInicial, szNomeInicial)
  PP_TEXTO(NomeFinal, szNomeFinal)
  PP_CAMPO(Obrigatorio, cObrigatorio)
  PP_CAMPO(ValorData, cValorData)
  PP_CAMPO(UnidadeProdutoServico, cUnidadeProdutoServico)
};

// A free text to be asked: its caption and length limits, which the setters do not compare with
// each other.
class CPPDadosTipoRecursoOperacaoDetalhe
    : public PPDados<CPPDadosTipoRecursoOperacaoDetalhe, _REG_PP_TIPO_RECURSO_DETALHEPS> {
 public:
  PP_CAMPO(MaxCaracteres, usMaxCaracteres)
  PP_CAMPO(MinCaracteres, usMinCaracteres)
  PP_TEXTO(Nome, szNome)
  PP_CAMPO(Obrigatorio, cObrigatorio)
};

// What one production operation asks. Each list has two counts: after CopiarDe of a record with
// two counters both are 2; one AdicionaContador makes GetQuantidadeContador 3 while
// GetQuantApontaContador stays 2, and CopiarPara writes 3.
class CPPDadosTipoRecursoOperacao
    : public PPDados<CPPDadosTipoRecursoOperacao, _REG_PP_TIPO_RECURSO_OPERACAOPS> {
 public:
  // The ulPonteiro fields are plain values that travel with the record; the preg array fields have
  // no accessor and stay null in the record copy.
  PP_CAMPO(PonteiroOperacaoProducao, ulPonteiroOperacaoProducao)
  PP_CAMPO(PonteiroApontaContador, ulPonteiroApontaContador)
  PP_CAMPO(PonteiroApontaQuantidade, ulPonteiroApontaQuantidade)
  PP_CAMPO(PonteiroApontaIntervalo, ulPonteiroApontaIntervalo)
  PP_CAMPO(PonteiroApontaDetalhe, ulPonteiroApontaDetalhe)
  PP_CAMPO(QuantApontaContador, usQuantApontaContador)
  PP_CAMPO(QuantApontaQuantidade, usQuantApontaQuantidade)
  PP_CAMPO(QuantApontaIntervalo, usQuantApontaIntervalo)
  PP_CAMPO(QuantApontaDetalhe, usQuantApontaDetalhe)
  PP_CAMPO(ApontaContador, cApontaContador)
  PP_CAMPO(ApontaQuantidade, cApontaQuantidade)
  PP_CAMPO(ApontaIntervalo, cApontaIntervalo)
  PP_CAMPO(ApontaDetalhe, cApontaDetalhe)

  PP_LISTA(Contador, CPPDadosTipoRecursoOperacaoContador, usQuantApontaContador, pregContadores)
  PP_LISTA(Quantidade, CPPDadosTipoRecursoOperacaoQuantidade, usQuantApontaQuantidade,
           pregQuantidades)
  PP_LISTA(Intervalo, CPPDadosTipoRecursoOperacaoIntervalo, usQuantApontaIntervalo,
           pregIntervalos)
  PP_LISTA(Detalhe, CPPDadosTipoRecursoOperacaoDetalhe, usQuantApontaDetalhe, pregDetalhes)
  PP_PARTES(Contador, Quantidade, Intervalo, Detalhe)
};

// Arrays nest in two levels: two operations with three counters each and no other children make
// CopiarPara allocate three arrays, pregOperacoes and one pregContadores per operation. The
// release finds the inner arrays through the record's counts, so leave counts and pointers
// unchanged until it has run.
class CPPDadosTipoRecurso : public PPDados<CPPDadosTipoRecurso, _REG_PP_TIPO_RECURSOPS> {
 public:
  // A null text is stored as an empty one. GetOperacao returns a deep copy, so change an operation
  // through GetRefOperacao or hand the copy back with SetOperacao.
  PP_CAMPO(Posicao, ulPosicao)
  PP_CAMPO(QuantOperacaoRecurso, usQuantOperacaoRecurso)
  PP_TEXTO(Codigo, szCodigo)
  PP_TEXTO(Descricao, szDescricao)
  PP_TEXTO(Detalhamento, szDetalhamento)
  PP_CAMPO(Tipo, cTipo)
  PP_CAMPO(DetalharApontamento, cDetalharApontamento)
  PP_CAMPO(Inativo, cInativo)

  PP_LISTA(Operacao, CPPDadosTipoRecursoOperacao, usQuantOperacaoRecurso, pregOperacoes)
  PP_PARTES(Operacao)
};

// Keeps including files from instantiating these templates again; a new data class needs its pair
// here and one matching definition in a .cpp, or the link fails.
extern template class PPDados<CPPDadosTipoRecursoOperacaoContador, _REG_PP_TIPO_RECURSO_CONTADORPS>;
extern template class T_Lista<CPPDadosTipoRecursoOperacaoContador>;
extern template class PPDados<CPPDadosTipoRecursoOperacaoQuantidade,
                              _REG_PP_TIPO_RECURSO_QUANTIDADEPS>;
extern template class T_Lista<CPPDadosTipoRecursoOperacaoQuantidade>;
extern template class PPDados<CPPDadosTipoRecursoOperacaoIntervalo,
                              _REG_PP_TIPO_RECURSO_INTERVALOPS>;
extern template class T_Lista<CPPDadosTipoRecursoOperacaoIntervalo>;
extern template class PPDados<CPPDadosTipoRecursoOperacaoDetalhe, _REG_PP_TIPO_RECURSO_DETALHEPS>;
extern template class T_Lista<CPPDadosTipoRecursoOperacaoDetalhe>;
extern template class PPDados<CPPDadosTipoRecursoOperacao, _REG_PP_TIPO_RECURSO_OPERACAOPS>;
extern template class T_Lista<CPPDadosTipoRecursoOperacao>;
// The arguments must match the class's base clause; the default PPSentido gives both conversions.
extern template class PPDados<CPPDadosTipoRecurso, _REG_PP_TIPO_RECURSOPS>;
extern template class T_Lista<CPPDadosTipoRecurso>;
