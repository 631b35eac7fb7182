// The resource reports of a production report: the resources that processes without own reports
// had planned (they worked on the reported quantity too), and the resources the operator reported,
// each with its operations and their counter, quantity, interval and detail readings.
//
// Capacity, setup, cost, efficiency, cost centre and the resource's kind and costing are copied
// from the resource's master record at recording, whatever the caller sent: the report keeps what
// the resource cost when it worked, and later edits of the resource do not change old reports.
//
// Runs are written whole: an entry's operations first (each after its own readings), then the
// entry's PPAO run, then one PPAR run for all entries, so each run is consecutive in its file
// under the order lock the caller holds.
#include <vector>

#include "access/CPPServidores.h"
#include "model/CPPDadosOperacaoProducao.h"
#include "server/CPPArqEx.h"
#include "server/CPPArquivosSubclasses.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPServidorCadastro.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "server/op/CPPServidorOP.h"
#include "server/op/PPConversaoOP.h"
#include "server/op/PPRegistrosOP.h"
#include "server/op/PPSequenciaOP.h"

namespace {
namespace ServidorOPApontamentoRecurso {

using Arquivos = CPPArquivosOP;

// The master record's part of a resource report.
HRESULT CompletaDoCadastro(CPPServidorRecursos& recursos, PPDiscoApontamentoRecurso& disco) {
  // The key is read from disco itself, so lPonteiroRecurso must be filled before this call. On a
  // failed read disco keeps what it had, because the copies below run only after the master record
  // arrived.
  _REG_PP_RECURSOPS cadastro{};
  if (HRESULT hr = recursos.Le(disco.lPonteiroRecurso, &cadastro, 0); FAILED(hr)) return hr;
  disco.vCapacidade = cadastro.vCapacidade;
  disco.vSetup = cadastro.vSetup;
  disco.v8Custo = cadastro.v8Custo;
  disco.vPercEficiencia = cadastro.vPercEficiencia;
  disco.lPonteiroCentroCustos = cadastro.lPonteiroCentroCustos;
  disco.cTipo = cadastro.cTipo;
  disco.cCustoTempoPorUnidade = cadastro.cCustoTempoPorUnidade;
  disco.cTipoCusto = cadastro.cTipoCusto;
  return S_OK;
}

// An operation reports a kind of reading when its byte is set; it carries at most one of each.
HRESULT VerificaEntrada(uint8_t cAponta, uint16_t usQuantidade, const void* pEntradas) {
  // With the byte clear, the count and the pointer are not looked at, so leftovers in them refuse
  // nothing. Reporta tests the same byte later, and such a reading is not stored either.
  if (!cAponta) return S_OK;
  // The operation's disk record has room for one record number per kind, and the Grava methods
  // read only element 0. A count of 2 is therefore refused here instead of losing the second
  // reading.
  if (usQuantidade > 1) return PPErroHResult(kPPErroArgumentoInvalido);
  return PPVerificaLista(usQuantidade, pEntradas);
}

// The four checks all run while the list is built, before the loop looks at any result. They only
// inspect the entry, so the order matters just for which error is returned: the first non-zero
// one, counter before quantity, interval and detail.
HRESULT VerificaOperacao(const _REG_PP_APONTAMENTO_RECURSO_OPERACAOPS& operacao) {
  for (HRESULT hr :
       {VerificaEntrada(operacao.cApontaContador, operacao.usQuantApontamentoContador, operacao.pregContadores),
        VerificaEntrada(operacao.cApontaQuantidade, operacao.usQuantApontamentoQuantidade, operacao.pregQuantidades),
        VerificaEntrada(operacao.cApontaIntervalo, operacao.usQuantApontamentoIntervalo, operacao.pregIntervalos),
        VerificaEntrada(operacao.cApontaDetalhe, operacao.usQuantApontamentoDetalhe, operacao.pregDetalhes)}) {
    if (hr) return hr;
  }
  return S_OK;
}

// The whole tree of the entries, so that a malformed one refuses before the first record.
HRESULT VerificaRecursos(uint16_t usQtd, const _REG_PP_APONTAMENTO_RECURSOPS* pRegPS) {
  // The list is checked before its elements are indexed, here and again for each entry's
  // operations below. Keep that order when adding a level to the tree, since the loops trust the
  // counts.
  if (HRESULT hr = PPVerificaLista(usQtd, pRegPS)) return hr;
  for (uint16_t i = 0; i < usQtd; ++i) {
    const _REG_PP_APONTAMENTO_RECURSOPS& recurso = pRegPS[i];
    if (HRESULT hr = PPVerificaLista(recurso.usQuantidadeApontamentoOperacao, recurso.pregOperacoes)) return hr;
    for (uint16_t j = 0; j < recurso.usQuantidadeApontamentoOperacao; ++j) {
      if (HRESULT hr = VerificaOperacao(recurso.pregOperacoes[j])) return hr;
    }
  }
  return S_OK;
}

// The files of the month that the entries write: the resource reports, and the operations' group
// with the texts of their details only when some entry has operations. Files that no entry writes
// stay closed, so their deny-write opens keep no other writer of the month out for nothing.
uint32_t ArquivosRecursos(uint16_t usQtd, const _REG_PP_APONTAMENTO_RECURSOPS* pRegPS) {
  // One entry with operations is enough to decide. With operation counts 0, 0 and 3, the third
  // entry makes the result all three flags; with 0, 0 and 0 the loop ends and only the resource
  // reports are chosen.
  for (uint16_t i = 0; i < usQtd; ++i) {
    if (pRegPS[i].usQuantidadeApontamentoOperacao > 0)
      return Arquivos::kArqApontamentoRecurso | Arquivos::kArqAO | Arquivos::kArqIE;
  }
  return Arquivos::kArqApontamentoRecurso;
}

// A reading is stored when the operation says it reports it and brings it.
bool Reporta(uint8_t cAponta, uint16_t usQuantidade, const void* pEntradas) {
  // All three conditions are needed: a set byte with count 0 passes VerificaEntrada's limit of
  // one, yet brings nothing to store. The Grava methods then return S_OK and leave the operation's
  // disk record as it was for that kind.
  return cAponta && usQuantidade > 0 && pEntradas;
}

// The reading's record appended; *pulRegistro its number.
template <class Disco>
HRESULT AnexaEntrada(CPPArqEx& arquivo, const Disco& registro, uint32_t* pulRegistro) {
  // The cast drops the record's type, so the compiler cannot notice a record handed to the wrong
  // file. Each caller must pair the Disco type with the file it belongs to.
  return PPAnexaRegistros(arquivo, reinterpret_cast<const uint8_t*>(&registro), 1, pulRegistro);
}

// The whole vector goes in one append, and only the number of its first record comes back. Readers
// find the others by counting on from it, so a run must not be split into several calls. Both
// callers in this file leave before this point when they have no entries.
template <class Disco>
HRESULT AnexaSequencia(CPPArqEx& arquivo, const std::vector<Disco>& registros, uint32_t* pulPrimeiro) {
  return PPAnexaRegistros(arquivo, reinterpret_cast<const uint8_t*>(registros.data()),
                          static_cast<uint32_t>(registros.size()), pulPrimeiro);
}

}  // namespace ServidorOPApontamentoRecurso
}  // namespace

// Success codes other than S_OK are folded into S_OK, because the callers treat any non-zero
// result as an error. A plain return of S_FALSE, which is 1, would stop the recording.
HRESULT CPPServidorOP::IniciaRecursos(CPPServidorRecursos& recursos) const {
  auto sessao = PPRegistroSessao<_REG_VARMO_INICIALIZAPS>(m_strEmpresa, m_usUsuario, m_lSessao);
  sessao.cInicializarCompleto = 1;
  const HRESULT hr = recursos.Inicializa(sessao, 0);
  return FAILED(hr) ? hr : S_OK;
}

// Works in two stages: the planned resources of all the given processes are collected in memory
// with the files open in mode 'L', then appended as one run after those files are closed. An error
// while collecting therefore leaves no part of the run written.
HRESULT CPPServidorOP::GravaRecursosNaoApontados(uint16_t usMesAno, const std::vector<uint32_t>& registrosProcesso,
                                                 PPDiscoApontamento& apontamento) {
  CPPServidorRecursos recursos;
  if (HRESULT hr = IniciaRecursos(recursos)) return hr;
  std::vector<PPDiscoApontamentoRecurso> registros;
  {
    ServidorOPApontamentoRecurso::Arquivos arquivos;
    if (HRESULT hr = arquivos.Inicializa(m_strEmpresa, 0, 0)) return hr;
    arquivos.SetArquivos(ServidorOPApontamentoRecurso::Arquivos::kArqProcesso |
                         ServidorOPApontamentoRecurso::Arquivos::kArqRP);
    if (HRESULT hr = arquivos.SetModo(usMesAno, 'L')) return hr;
    // Records follow the order of the processes and, inside each, the order of its planned
    // resources. Nothing is merged: a resource planned in two processes gives two records, told
    // apart by lPonteiroProcesso.
    for (uint32_t ulRegistroProcesso : registrosProcesso) {
      PPDiscoProcesso processo;
      if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqProcesso, ulRegistroProcesso, &processo)) return hr;
      const HRESULT hr = PPPercorreSequenciaOP<PPDiscoRecursoProcesso>(
          arquivos.m_arqRP, processo.ulPrimeiroRecurso, processo.usQuantidadeRecursos,
          [&](const PPDiscoRecursoProcesso& planejado) {
            // Starts from zeros, since a planned resource supplies only its pointer and the flag
            // to disregard times. The pointer has to be set before CompletaDoCadastro, which looks
            // the resource up by it.
            PPDiscoApontamentoRecurso disco{};
            disco.lPonteiroProcesso = processo.lPonteiroProcesso;
            disco.lPonteiroRecurso = planejado.lPonteiroRecurso;
            disco.cDesconsiderarTempos = planejado.cDesconsiderarTempos;
            if (HRESULT hrCadastro = ServidorOPApontamentoRecurso::CompletaDoCadastro(recursos, disco))
              return hrCadastro;
            registros.push_back(disco);
            return S_OK;
          });
      if (hr) return hr;
    }
    // Closed explicitly so that an error in closing is returned, and before the append below,
    // which reaches its file by path instead of through this object.
    if (HRESULT hr = arquivos.Fecha()) return hr;
  }
  // With no planned resources apontamento is not touched, so its first-record number and count
  // stay as the caller set them.
  if (registros.empty()) return S_OK;
  // The count is kept in 16 bits: 65535 records fit, while 65536 would be cast to 0. The test
  // comes before the append so that a refused list leaves nothing in the file.
  if (registros.size() > UINT16_MAX) return PPErroHResult(kPPErroArgumentoInvalido);
  uint32_t primeiro = 0;
  if (HRESULT hr = PPAnexaRegistros(CaminhoArquivo(PPArquivoPeriodoOP::AR, usMesAno), sizeof(PPDiscoApontamentoRecurso),
                                    reinterpret_cast<const uint8_t*>(registros.data()),
                                    static_cast<uint32_t>(registros.size()), &primeiro))
    return hr;
  // Both fields are set only once the run exists. With processes of 2 and 3 resources and a first
  // number of 40, the report gets 40 and 5, meaning records 40 to 44. The change is in memory
  // only; writing apontamento is left to the caller.
  apontamento.ulPrimeiroRecursoNaoApontado = primeiro;
  apontamento.usQtdRecursosNaoApontados = static_cast<uint16_t>(registros.size());
  return S_OK;
}

// The order is check, read, open, write. The tree is validated before anything is indexed, the
// master records are read before the month's files are opened for writing, and the entries go last
// because they carry the numbers of their operations. An empty list succeeds with *pulPrimeiro at
// 0 and opens nothing.
HRESULT CPPServidorOP::GravaApontamentosRecurso(uint16_t usMesAno, uint16_t usQtd,
                                                const _REG_PP_APONTAMENTO_RECURSOPS* pRegPS, uint32_t* pulPrimeiro) {
  *pulPrimeiro = 0;
  if (usQtd == 0) return S_OK;
  if (HRESULT hr = ServidorOPApontamentoRecurso::VerificaRecursos(usQtd, pRegPS)) return hr;
  CPPServidorRecursos recursos;
  if (HRESULT hr = IniciaRecursos(recursos)) return hr;
  // Every resource and operation is read before the first record is written: an unknown one
  // refuses the list whole and leaves the month's files as they were.
  std::vector<PPDiscoApontamentoRecurso> registros(usQtd);
  for (uint16_t i = 0; i < usQtd; ++i) {
    // Conversion comes first and the master record second, so the master's capacity, costs and
    // kind replace whatever the caller's entry brought. Swapping the two would let the caller's
    // values win.
    PPConverteParaDisco(pRegPS[i], registros[i]);
    if (HRESULT hr = ServidorOPApontamentoRecurso::CompletaDoCadastro(recursos, registros[i])) return hr;
    for (uint16_t j = 0; j < pRegPS[i].usQuantidadeApontamentoOperacao; ++j) {
      uint8_t cTipo = 0;
      // The type itself is discarded here; the call only proves that the operation can be read.
      // GravaOperacoesRecurso asks for it again when it builds the record.
      if (HRESULT hr = TipoOperacao(pRegPS[i].pregOperacoes[j].ulPonteiroOperacaoProducao, &cTipo)) return hr;
    }
  }
  ServidorOPApontamentoRecurso::Arquivos arquivos;
  if (HRESULT hr = arquivos.Inicializa(m_strEmpresa, 0, 0)) return hr;
  // The files are chosen before SetModo receives the month and the mode, as in
  // GravaRecursosNaoApontados.
  arquivos.SetArquivos(ServidorOPApontamentoRecurso::ArquivosRecursos(usQtd, pRegPS));
  if (HRESULT hr = arquivos.SetModo(usMesAno, 'G')) return hr;
  // The operations of all entries are written before any entry, because this fills the
  // first-operation number and count in registros. For entries with 2 and 3 operations whose runs
  // start at 10 and 12, the entries hold 10 with 2 and 12 with 3 when they are appended below.
  for (uint16_t i = 0; i < usQtd; ++i) {
    if (HRESULT hr = GravaOperacoesRecurso(arquivos, recursos, pRegPS[i], registros[i])) return hr;
  }
  if (HRESULT hr =
          ServidorOPApontamentoRecurso::AnexaSequencia(arquivos.m_arqApontamentoRecurso, registros, pulPrimeiro))
    return hr;
  // The result of closing is the result of the method. By then *pulPrimeiro already has its
  // number, so the caller must test the result before using it.
  return arquivos.Fecha();
}

// Gets the type through the m_buffer member and narrows it to the byte that the disk record
// stores. On failure *pcTipo is left alone, and success codes become S_OK because the callers stop
// on any non-zero result.
HRESULT CPPServidorOP::TipoOperacao(uint32_t ulPonteiroOperacao, uint8_t* pcTipo) {
  CPPDadosOperacaoProducao dados;
  if (int32_t hr = m_buffer.LeBufferOperacao(static_cast<int32_t>(ulPonteiroOperacao), &dados); FAILED(hr)) return hr;
  *pcTipo = static_cast<uint8_t>(dados.GetTipoOperacao());
  return S_OK;
}

// Each operation's readings are appended first, since its record holds their numbers; the finished
// operations then go out as one run. Only after that does disco learn where the run starts.
// Without operations disco is left untouched.
HRESULT CPPServidorOP::GravaOperacoesRecurso(CPPArquivosOP& arquivos, CPPServidorRecursos& recursos,
                                             const _REG_PP_APONTAMENTO_RECURSOPS& recurso,
                                             PPDiscoApontamentoRecurso& disco) {
  const uint16_t usQtd = recurso.usQuantidadeApontamentoOperacao;
  if (usQtd == 0) return S_OK;
  // The records are value-initialised, and the Grava methods below fill a kind's number and byte
  // only after storing that reading. A kind that was not reported so keeps its initial state.
  std::vector<PPDiscoOperacaoRecurso> operacoes(usQtd);
  for (uint16_t i = 0; i < usQtd; ++i) {
    const _REG_PP_APONTAMENTO_RECURSO_OPERACAOPS& operacao = recurso.pregOperacoes[i];
    PPDiscoOperacaoRecurso& registro = operacoes[i];
    registro.ulPonteiroOperacaoProducao = operacao.ulPonteiroOperacaoProducao;
    registro.usDataApontamentoInicial = operacao.usDataApontamentoInicial;
    registro.usHoraApontamentoInicial = operacao.usHoraApontamentoInicial;
    registro.usDataApontamentoFinal = operacao.usDataApontamentoFinal;
    registro.usHoraApontamentoFinal = operacao.usHoraApontamentoFinal;
    uint8_t cTipo = 0;
    if (HRESULT hr = TipoOperacao(operacao.ulPonteiroOperacaoProducao, &cTipo)) return hr;
    // The type is taken from the operation read through TipoOperacao, not from the caller's entry,
    // so the stored type agrees with the operation at recording.
    registro.cTipoOperacaoProducao = cTipo;
    if (HRESULT hr = GravaContadoresOperacao(arquivos, recursos, recurso.lPonteiroRecurso, operacao, registro))
      return hr;
    if (HRESULT hr = GravaQuantidadesOperacao(arquivos, operacao, registro)) return hr;
    if (HRESULT hr = GravaIntervalosOperacao(arquivos, operacao, registro)) return hr;
    if (HRESULT hr = GravaDetalhesOperacao(arquivos, operacao, registro)) return hr;
  }
  uint32_t primeiro = 0;
  if (HRESULT hr = ServidorOPApontamentoRecurso::AnexaSequencia(arquivos.m_arqAO, operacoes, &primeiro)) return hr;
  // The run's number is taken over only after a successful append, together with the count that
  // tells how far it reaches.
  disco.ulPrimeiraOperacao = primeiro;
  disco.usQuantidadeApontamentoOperacao = usQtd;
  return S_OK;
}

// Besides storing the reading, this may move the resource's own counter forward to the reported
// final value, which is why it alone among the four reading methods needs recursos and the
// resource's pointer.
HRESULT CPPServidorOP::GravaContadoresOperacao(CPPArquivosOP& arquivos, CPPServidorRecursos& recursos,
                                               int32_t lPonteiroRecurso,
                                               const _REG_PP_APONTAMENTO_RECURSO_OPERACAOPS& operacao,
                                               PPDiscoOperacaoRecurso& disco) {
  if (!ServidorOPApontamentoRecurso::Reporta(operacao.cApontaContador, operacao.usQuantApontamentoContador,
                                             operacao.pregContadores))
    return S_OK;
  const _REG_PP_APONTAMENTO_RECURSO_OPERACAO_CONTADORPS& contador = operacao.pregContadores[0];
  PPDiscoContadorOperacao registro{};
  registro.vContadorInicial = contador.vContadorInicial;
  registro.vContadorFinal = contador.vContadorFinal;
  registro.ulPonteiroUnidadeMedida = contador.ulPonteiroUnidadeMedida;
  registro.usNumeroDigitos = contador.usNumeroDigitos;
  PPCopiaCampoDisco(registro.szNomeInicial, PPTextoCampo(contador.szNomeInicial));
  PPCopiaCampoDisco(registro.szNomeFinal, PPTextoCampo(contador.szNomeFinal));
  registro.cUnidadeProdutoServico = contador.cUnidadeProdutoServico;
  registro.cAtualizarContadorRecurso = contador.cAtualizarContadorRecurso;
  uint32_t ulRegistro = 0;
  if (HRESULT hr = ServidorOPApontamentoRecurso::AnexaEntrada(arquivos.m_arqAC, registro, &ulRegistro)) return hr;
  // Number and byte are set together after the append, so a set byte on disk has a reading behind
  // it. The byte is normalised to 1 whatever non-zero value the caller sent.
  disco.ulRegistroContador = ulRegistro;
  disco.cApontaContador = 1;
  if (!contador.cAtualizarContadorRecurso) return S_OK;
  // The master's counter is left alone only when both values are zero or negative. A reading from
  // 0 to 250 passes 250 on, and one from 100 to 0 passes 0, because one positive value is enough.
  // The reading itself is already stored in either case.
  if (contador.vContadorInicial.int64 <= 0 && contador.vContadorFinal.int64 <= 0) return S_OK;
  _REG_PP_ATUALIZA_CONTADOR_RECURSOPS atualizacao{};
  atualizacao.vContador = contador.vContadorFinal;
  const HRESULT hr = recursos.AtualizaContador(static_cast<uint32_t>(lPonteiroRecurso), atualizacao);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CPPServidorOP::GravaQuantidadesOperacao(CPPArquivosOP& arquivos,
                                                const _REG_PP_APONTAMENTO_RECURSO_OPERACAOPS& operacao,
                                                PPDiscoOperacaoRecurso& disco) {
  // A quantity that is not reported is no error: the operation is still recorded, without a number
  // for this kind.
  if (!ServidorOPApontamentoRecurso::Reporta(operacao.cApontaQuantidade, operacao.usQuantApontamentoQuantidade,
                                             operacao.pregQuantidades))
    return S_OK;
  const _REG_PP_APONTAMENTO_RECURSO_OPERACAO_QUANTIDADEPS& quantidade = operacao.pregQuantidades[0];
  PPDiscoQuantidadeOperacao registro{};
  registro.vQuantidade = quantidade.vQuantidade;
  registro.ulPonteiroUnidadeMedida = quantidade.ulPonteiroUnidadeMedida;
  registro.cUnidadeProdutoServico = quantidade.cUnidadeProdutoServico;
  uint32_t ulRegistro = 0;
  if (HRESULT hr = ServidorOPApontamentoRecurso::AnexaEntrada(arquivos.m_arqAQ, registro, &ulRegistro)) return hr;
  // Known only after the append, which is why the readings have to be written before the run of
  // operations that refers to them.
  disco.ulRegistroQuantidade = ulRegistro;
  disco.cApontaQuantidade = 1;
  return S_OK;
}

HRESULT CPPServidorOP::GravaIntervalosOperacao(CPPArquivosOP& arquivos,
                                               const _REG_PP_APONTAMENTO_RECURSO_OPERACAOPS& operacao,
                                               PPDiscoOperacaoRecurso& disco) {
  // Same rule as for the other readings: byte, count and pointer must all agree before element 0
  // is read.
  if (!ServidorOPApontamentoRecurso::Reporta(operacao.cApontaIntervalo, operacao.usQuantApontamentoIntervalo,
                                             operacao.pregIntervalos))
    return S_OK;
  const _REG_PP_APONTAMENTO_RECURSO_OPERACAO_INTERVALOPS& intervalo = operacao.pregIntervalos[0];
  PPDiscoIntervaloOperacao registro{};
  registro.vValorInicial = intervalo.vValorInicial;
  registro.vValorFinal = intervalo.vValorFinal;
  registro.ulPonteiroUnidadeMedida = intervalo.ulPonteiroUnidadeMedida;
  registro.usDataInicial = intervalo.usDataInicial;
  registro.usDataFinal = intervalo.usDataFinal;
  registro.usHoraInicial = intervalo.usHoraInicial;
  registro.usHoraFinal = intervalo.usHoraFinal;
  registro.cUnidadeProdutoServico = intervalo.cUnidadeProdutoServico;
  uint32_t ulRegistro = 0;
  if (HRESULT hr = ServidorOPApontamentoRecurso::AnexaEntrada(arquivos.m_arqAI, registro, &ulRegistro)) return hr;
  // Ties the operation to its interval record; the operation's own initial and final dates and
  // hours are separate fields, filled in GravaOperacoesRecurso.
  disco.ulRegistroIntervalo = ulRegistro;
  disco.cApontaIntervalo = 1;
  return S_OK;
}

// The detail is a chain of two records: the text goes to m_arqIE, the detail record keeps the
// text's number, and the operation keeps the detail record's number. Each link needs the number
// returned by the one before, so the order cannot change. ArquivosRecursos selects kArqIE along
// with the operations for this text.
HRESULT CPPServidorOP::GravaDetalhesOperacao(CPPArquivosOP& arquivos,
                                             const _REG_PP_APONTAMENTO_RECURSO_OPERACAOPS& operacao,
                                             PPDiscoOperacaoRecurso& disco) {
  if (!ServidorOPApontamentoRecurso::Reporta(operacao.cApontaDetalhe, operacao.usQuantApontamentoDetalhe,
                                             operacao.pregDetalhes))
    return S_OK;
  PPDiscoDetalheOperacao registro{};
  uint32_t ulTexto = 0;
  // The text routine reports its own kind of status; PPErroTexto turns it into an HRESULT, and any
  // non-zero result stops before a detail record without its text is written.
  if (HRESULT hr = PPErroTexto(PPGravaTextoDyn(&arquivos.m_arqIE, PPTextoCampo(operacao.pregDetalhes[0].szDetalhe),
                                               &ulTexto)))
    return hr;
  registro.ulTextoDetalhe = ulTexto;
  uint32_t ulRegistro = 0;
  if (HRESULT hr = ServidorOPApontamentoRecurso::AnexaEntrada(arquivos.m_arqAD, registro, &ulRegistro)) return hr;
  disco.ulRegistroDetalhe = ulRegistro;
  disco.cApontaDetalhe = 1;
  return S_OK;
}
