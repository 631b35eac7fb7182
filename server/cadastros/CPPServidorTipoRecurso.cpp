/*
 * Saves, removes, finds and reads resource types, translating between COM records and packed disk
 * records spread over seven linked files. A save works from the bottom up: definitions are
 * appended first, then the operations that hold their record numbers, then the type record that
 * holds the first operation's number and the count. A read follows the same links downwards, as
 * far as its reading bits ask. Each file operation checks the session, opens its own file set and
 * passes it to the helpers of the unnamed namespace, which keep no state. The filter stays in the
 * handler between calls and decides what the searches return, and Existe too when asked.
 */
#include "server/cadastros/CPPServidorTipoRecurso.h"

#include <algorithm>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/CQVArqMarca.h"
#include "platform/com/taskmem.h"
#include "server/CPPNomesArquivos.h"
#include "server/CPPServidorMestrePP.h"
#include "server/cadastros/CPPServidorRecursos.h"

namespace {
namespace ServidorTipoRecurso {

using Arquivos = CPPArquivosTipoRecurso;

// The main file; the file set declares the other six.
const PPArquivoCadastro kArquivos[] = {{CPPNomesArquivos::ArqTipoRecurso, sizeof(PPRegistroTipoRecurso)}};

// The shared record routines receive raw record bytes and find the removed mark, code and
// description through these offsets and sizes. They are computed from the struct, so a changed
// layout is followed here. Starting, saving and removing all pass the same iMarca; a different
// number in one of them would no longer exclude the others.
const PPDeclaracaoCadastro kDeclaracao = {
    .pArquivos = kArquivos,
    .iQuantArquivos = 1,
    .iMarca = 15,
    .szHistorico = "Tipo Recurso: %s - %s",  // Grava's lines only: a removal writes none
    .bHistoricoSemCOM = false,
    .ulRemovido = offsetof(PPRegistroTipoRecurso, cRemovido),
    .ulCodigo = offsetof(PPRegistroTipoRecurso, szCodigo),
    .ulDescricao = offsetof(PPRegistroTipoRecurso, szDescricao),
    .ulTamanhoCodigo = sizeof(PPRegistroTipoRecurso::szCodigo),
    .ulTamanhoDescricao = sizeof(PPRegistroTipoRecurso::szDescricao),
};

// Opened as a group, because which kinds a type uses is known only after its operation records
// have been read.
constexpr uint32_t kArqDefinicoes =
    Arquivos::kArqContador | Arquivos::kArqQuantidade | Arquivos::kArqIntervalo | Arquivos::kArqDetalhe;
constexpr uint32_t kArqTodos = Arquivos::kArqTipoRecurso | Arquivos::kArqTXDT | Arquivos::kArqOperacao | kArqDefinicoes;

// The files a read of usTipoLeitura needs.
uint32_t ArquivosLeitura(uint16_t usTipoLeitura) {
  // The type record is needed by every read, since it holds the links to the text and to the
  // operations.
  uint32_t lBits = Arquivos::kArqTipoRecurso;
  if (usTipoLeitura & CPPServidorTipoRecurso::kLeDetalhamento) lBits |= Arquivos::kArqTXDT;
  // Definitions are reached through the operation records, so bit 2 alone must open the operation
  // file as well. For example, a usTipoLeitura of 4 opens the type file, the operation file and
  // the four definition files but not the text; 1 opens the type file and the text.
  if (usTipoLeitura & (CPPServidorTipoRecurso::kLeOperacoes | CPPServidorTipoRecurso::kLeDefinicoes))
    lBits |= Arquivos::kArqOperacao;
  if (usTipoLeitura & CPPServidorTipoRecurso::kLeDefinicoes) lBits |= kArqDefinicoes;
  return lBits;
}

// ---- The four kinds of definition ------------------------------------------------------------------
// Each: its disk record, its file in the set and its fields, copied by Campos from a COM record to a
// disk record or back.

template <class Elemento>
struct Definicao;

// The primary template has no body, so using AnexaDefinicoes or LeDefinicao with another element
// type does not compile. Campos serves both directions, so each field must have the same name in
// the disk record and in the COM record; a field left out here is lost both on saving and on
// reading.
template <>
struct Definicao<_REG_PP_TIPO_RECURSO_CONTADORPS> {
  using Disco = PPRegistroTipoRecursoContador;
  static CPPArqEx& Arquivo(Arquivos& arquivos) { return arquivos.m_arqContador; }
  template <class Para, class De, class Texto>
  static void Campos(Para& para, const De& de, Texto texto) {
    para.ulPonteiroUnidadeMedida = de.ulPonteiroUnidadeMedida;
    para.usNumeroDigitos = de.usNumeroDigitos;
    // Texts go through the converter that the caller passes, which must match the direction of the
    // copy: kPPTextoParaDisco when saving, kPPTextoParaCOM when reading.
    texto(para.szNomeInicial, de.szNomeInicial);
    texto(para.szNomeFinal, de.szNomeFinal);
    para.cObrigatorio = de.cObrigatorio;
    para.cAtualizarContadorRecurso = de.cAtualizarContadorRecurso;
    para.cSugerirContadorInicial = de.cSugerirContadorInicial;
    para.cPodeInicialIgualFinal = de.cPodeInicialIgualFinal;
    para.cUnidadeProdutoServico = de.cUnidadeProdutoServico;
  }
};

template <>
struct Definicao<_REG_PP_TIPO_RECURSO_QUANTIDADEPS> {
  using Disco = PPRegistroTipoRecursoQuantidade;
  static CPPArqEx& Arquivo(Arquivos& arquivos) { return arquivos.m_arqQuantidade; }
  template <class Para, class De, class Texto>
  static void Campos(Para& para, const De& de, Texto texto) {
    para.ulPonteiroUnidadeMedida = de.ulPonteiroUnidadeMedida;
    texto(para.szNome, de.szNome);
    para.cObrigatorio = de.cObrigatorio;
    para.cUnidadeProdutoServico = de.cUnidadeProdutoServico;
  }
};

template <>
struct Definicao<_REG_PP_TIPO_RECURSO_INTERVALOPS> {
  using Disco = PPRegistroTipoRecursoIntervalo;
  static CPPArqEx& Arquivo(Arquivos& arquivos) { return arquivos.m_arqIntervalo; }
  template <class Para, class De, class Texto>
  static void Campos(Para& para, const De& de, Texto texto) {
    para.ulPonteiroUnidadeMedida = de.ulPonteiroUnidadeMedida;
    texto(para.szNomeInicial, de.szNomeInicial);
    texto(para.szNomeFinal, de.szNomeFinal);
    para.cObrigatorio = de.cObrigatorio;
    para.cValorData = de.cValorData;
    para.cUnidadeProdutoServico = de.cUnidadeProdutoServico;
  }
};

template <>
struct Definicao<_REG_PP_TIPO_RECURSO_DETALHEPS> {
  using Disco = PPRegistroTipoRecursoDetalhe;
  static CPPArqEx& Arquivo(Arquivos& arquivos) { return arquivos.m_arqDetalhe; }
  // The one kind without a unit of measure: it carries character limits instead, copied as they
  // are given.
  template <class Para, class De, class Texto>
  static void Campos(Para& para, const De& de, Texto texto) {
    para.usMaxCaracteres = de.usMaxCaracteres;
    para.usMinCaracteres = de.usMinCaracteres;
    texto(para.szNome, de.szNome);
    para.cObrigatorio = de.cObrigatorio;
  }
};

// Every definition given of one kind, when the operation reports that kind; *pulPrimeiro: the
// first appended (0: none).
template <class Elemento>
HRESULT AnexaDefinicoes(Arquivos& arquivos, uint8_t cAponta, uint16_t usQuant, const Elemento* elementos,
                        uint32_t* pulPrimeiro) {
  using D = Definicao<Elemento>;
  *pulPrimeiro = 0;
  // The first record stays 0 here, which LeDefinicao takes as no definition. A switch that is on
  // with a count of 0 is therefore valid and stores 0.
  if (cAponta == 0 || usQuant == 0) return S_OK;
  // The vector zeroes its elements, so the cZero filler, which Campos does not touch, reaches the
  // file as zeros.
  std::vector<typename D::Disco> discos(usQuant);
  for (uint16_t i = 0; i < usQuant; ++i) D::Campos(discos[i], elementos[i], kPPTextoParaDisco);
  // All definitions go out in one append and only the first number comes back. Three counters
  // stored as records 41 to 43 give 41, and that is the number the operation record keeps.
  return PPAnexaRegistros(D::Arquivo(arquivos), reinterpret_cast<const uint8_t*>(discos.data()), usQuant,
                          pulPrimeiro);
}

// The one definition of a kind that a read gives back: the record the operation names, when the
// operation reports that kind and names one (a switch saved without definitions names none).
template <class Elemento>
HRESULT LeDefinicao(Arquivos& arquivos, uint8_t cAponta, uint32_t ulRegistro, Elemento** ppElemento) {
  using D = Definicao<Elemento>;
  *ppElemento = nullptr;
  // Both tests are needed: the switch can be on with no record named, and record number 0 stands
  // for none.
  if (cAponta == 0 || ulRegistro == 0) return S_OK;
  // The list routine is used with a count of 1, so the element arrives as a one-element array that
  // the release of the type record can free like any other list.
  return PPLeListaCadastro(D::Arquivo(arquivos), ulRegistro, 1, ppElemento,
                           [](const PPRegistroDisco& disco, Elemento& elemento) {
                             D::Campos(elemento, PPCampoDisco<typename D::Disco>(disco, 0), kPPTextoParaCOM);
                           });
}

// ---- Operations ----------------------------------------------------------------------------------

// A list that an operation reports must bring its array; one whose switch is off is never read.
bool FaltaLista(uint8_t cAponta, uint16_t usQuant, const void* array) {
  return cAponta != 0 && FAILED(PPVerificaLista(usQuant, array));
}

// Runs before Grava takes the lock or opens a file, so a bad list is refused with nothing written.
// Later steps index the arrays without checking them again.
HRESULT VerificaListas(const _REG_PP_TIPO_RECURSOPS& registro) {
  const uint16_t quantidade = registro.usQuantOperacaoRecurso;
  const _REG_PP_TIPO_RECURSO_OPERACAOPS* operacoes = registro.pregOperacoes;
  // The outer list must pass first, because the loop below indexes it.
  if (HRESULT hr = PPVerificaLista(quantidade, operacoes)) return hr;
  for (uint16_t i = 0; i < quantidade; ++i) {
    const _REG_PP_TIPO_RECURSO_OPERACAOPS& op = operacoes[i];
    // With cApontaContador 0, a count of 3 and no array is accepted, as AnexaDefinicoes will skip
    // that list; with the switch on, the same input is refused.
    if (FaltaLista(op.cApontaContador, op.usQuantApontaContador, op.pregContadores) ||
        FaltaLista(op.cApontaQuantidade, op.usQuantApontaQuantidade, op.pregQuantidades) ||
        FaltaLista(op.cApontaIntervalo, op.usQuantApontaIntervalo, op.pregIntervalos) ||
        FaltaLista(op.cApontaDetalhe, op.usQuantApontaDetalhe, op.pregDetalhes))
      return PPErroHResult(kPPErroArgumentoInvalido);
  }
  return S_OK;
}

// Appends the definitions of one operation and then builds its disk record, in that order because
// the record needs the numbers that the appends give. A failure part way leaves earlier
// definitions already appended; undoing them is left to the operation that Grava runs this in.
HRESULT GravaOperacao(Arquivos& arquivos, const _REG_PP_TIPO_RECURSO_OPERACAOPS& operacao,
                      PPRegistroTipoRecursoOperacao* disco) {
  uint32_t contador = 0;
  uint32_t quantidade = 0;
  uint32_t intervalo = 0;
  uint32_t detalhe = 0;
  HRESULT hr = AnexaDefinicoes(arquivos, operacao.cApontaContador, operacao.usQuantApontaContador,
                               operacao.pregContadores, &contador);
  // The first failure skips the remaining kinds and is the code returned; disco is then left
  // unwritten.
  if (SUCCEEDED(hr))
    hr = AnexaDefinicoes(arquivos, operacao.cApontaQuantidade, operacao.usQuantApontaQuantidade,
                         operacao.pregQuantidades, &quantidade);
  if (SUCCEEDED(hr))
    hr = AnexaDefinicoes(arquivos, operacao.cApontaIntervalo, operacao.usQuantApontaIntervalo,
                         operacao.pregIntervalos, &intervalo);
  if (SUCCEEDED(hr))
    hr = AnexaDefinicoes(arquivos, operacao.cApontaDetalhe, operacao.usQuantApontaDetalhe, operacao.pregDetalhes,
                         &detalhe);
  if (FAILED(hr)) return hr;
  *disco = PPRegistroTipoRecursoOperacao{};
  disco->ulPonteiroOperacaoProducao = operacao.ulPonteiroOperacaoProducao;
  disco->ulRegistroContador = contador;
  disco->ulRegistroQuantidade = quantidade;
  disco->ulRegistroIntervalo = intervalo;
  disco->ulRegistroDetalhe = detalhe;
  // The switches are stored as given, even when no definition was appended, so a read gives back a
  // switch that is on with an empty list.
  disco->cApontaContador = operacao.cApontaContador;
  disco->cApontaQuantidade = operacao.cApontaQuantidade;
  disco->cApontaIntervalo = operacao.cApontaIntervalo;
  disco->cApontaDetalhe = operacao.cApontaDetalhe;
  return S_OK;
}

// The definitions of every operation, then the operations as one run; *pulPrimeira: its first
// record (0: no operation).
HRESULT GravaOperacoes(Arquivos& arquivos, const _REG_PP_TIPO_RECURSOPS& registro, uint32_t* pulPrimeira) {
  const uint16_t quantidade = registro.usQuantOperacaoRecurso;
  const _REG_PP_TIPO_RECURSO_OPERACAOPS* operacoes = registro.pregOperacoes;
  // The records are collected in memory so that the operations land in one consecutive run. The
  // type record keeps just the first number and the count, and readers compute the rest as first
  // plus index.
  std::vector<PPRegistroTipoRecursoOperacao> discos(quantidade);
  for (uint16_t i = 0; i < quantidade; ++i) {
    if (HRESULT hr = GravaOperacao(arquivos, operacoes[i], &discos[i])) return hr;
  }
  return PPAnexaRegistros(arquivos.m_arqOperacao, reinterpret_cast<const uint8_t*>(discos.data()), quantidade,
                          pulPrimeira);
}

// Carries the record numbers over as well as the switches, because LeDefinicoes takes both from
// the COM record to find each definition. The definition lists and their counts are not set here.
void OperacaoParaCOM(const PPRegistroDisco& disco, _REG_PP_TIPO_RECURSO_OPERACAOPS& operacao) {
  const auto lida = PPCampoDisco<PPRegistroTipoRecursoOperacao>(disco, 0);
  operacao.ulPonteiroOperacaoProducao = lida.ulPonteiroOperacaoProducao;
  operacao.ulPonteiroApontaContador = lida.ulRegistroContador;
  operacao.ulPonteiroApontaQuantidade = lida.ulRegistroQuantidade;
  operacao.ulPonteiroApontaIntervalo = lida.ulRegistroIntervalo;
  operacao.ulPonteiroApontaDetalhe = lida.ulRegistroDetalhe;
  operacao.cApontaContador = lida.cApontaContador;
  operacao.cApontaQuantidade = lida.cApontaQuantidade;
  operacao.cApontaIntervalo = lida.cApontaIntervalo;
  operacao.cApontaDetalhe = lida.cApontaDetalhe;
}

// What is read belongs to the operation also when a later read fails: the record's release frees it.
HRESULT LeDefinicoes(Arquivos& arquivos, _REG_PP_TIPO_RECURSO_OPERACAOPS& operacao) {
  // Null from the start, so that a kind skipped after a failure is handed over as an empty list.
  _REG_PP_TIPO_RECURSO_CONTADORPS* contador = nullptr;
  _REG_PP_TIPO_RECURSO_QUANTIDADEPS* quantidade = nullptr;
  _REG_PP_TIPO_RECURSO_INTERVALOPS* intervalo = nullptr;
  _REG_PP_TIPO_RECURSO_DETALHEPS* detalhe = nullptr;
  HRESULT hr = LeDefinicao(arquivos, operacao.cApontaContador, operacao.ulPonteiroApontaContador, &contador);
  if (SUCCEEDED(hr))
    hr = LeDefinicao(arquivos, operacao.cApontaQuantidade, operacao.ulPonteiroApontaQuantidade, &quantidade);
  if (SUCCEEDED(hr))
    hr = LeDefinicao(arquivos, operacao.cApontaIntervalo, operacao.ulPonteiroApontaIntervalo, &intervalo);
  if (SUCCEEDED(hr)) hr = LeDefinicao(arquivos, operacao.cApontaDetalhe, operacao.ulPonteiroApontaDetalhe, &detalhe);
  operacao.pregContadores = contador;
  // The count follows what was read, not what was saved: an operation saved with three counters
  // comes back with 1.
  operacao.usQuantApontaContador = contador ? 1 : 0;
  operacao.pregQuantidades = quantidade;
  operacao.usQuantApontaQuantidade = quantidade ? 1 : 0;
  operacao.pregIntervalos = intervalo;
  operacao.usQuantApontaIntervalo = intervalo ? 1 : 0;
  operacao.pregDetalhes = detalhe;
  operacao.usQuantApontaDetalhe = detalhe ? 1 : 0;
  return hr;
}

// ---- Types ---------------------------------------------------------------------------------------

// A type's own fields, from a COM record to a disk record or back.
template <class Para, class De, class Texto>
void CamposTipo(Para& para, const De& de, Texto texto) {
  // The links to the text and the operations are left out on purpose: they are disk positions,
  // which Grava fills in after its appends and LeDependentes follows itself.
  para.usQuantOperacaoRecurso = de.usQuantOperacaoRecurso;
  texto(para.szCodigo, de.szCodigo);
  texto(para.szDescricao, de.szDescricao);
  para.cTipo = de.cTipo;
  para.cDetalharApontamento = de.cDetalharApontamento;
  para.cInativo = de.cInativo;
}

// Starts from a zeroed record, so the filler and cRemovido are 0 and both links stay 0 until Grava
// sets them.
PPRegistroTipoRecurso TipoParaDisco(const _REG_PP_TIPO_RECURSOPS& registro) {
  PPRegistroTipoRecurso disco{};
  CamposTipo(disco, registro, kPPTextoParaDisco);
  return disco;
}

// The text (bit 0), the operations (bit 1 or 2) and their definitions (bit 2). Without bits 1 and 2
// the record keeps the stored count with no array.
HRESULT LeDependentes(Arquivos& arquivos, const PPRegistroTipoRecurso& tipo, uint16_t usTipoLeitura,
                      _REG_PP_TIPO_RECURSOPS* registro) {
  // The text is read before any array is allocated, so a failure here leaves nothing to free.
  if (usTipoLeitura & CPPServidorTipoRecurso::kLeDetalhamento) {
    CString texto;
    if (HRESULT hr = PPLeTextoLivre(arquivos.m_arqTXDT, tipo.ulPonteiroDetalhamento, texto)) return hr;
    PPCopiaCampo(registro->szDetalhamento, texto);
  }
  if ((usTipoLeitura & (CPPServidorTipoRecurso::kLeOperacoes | CPPServidorTipoRecurso::kLeDefinicoes)) == 0)
    return S_OK;
  const uint16_t quantidade = tipo.usQuantOperacaoRecurso;
  _REG_PP_TIPO_RECURSO_OPERACAOPS* operacoes = nullptr;
  // The run begins at ulPrimeiraOperacao and its length comes from the stored type record. A first
  // record of 12 with a count of 3 covers records 12, 13 and 14.
  if (HRESULT hr = PPLeListaCadastro(arquivos.m_arqOperacao, tipo.ulPrimeiraOperacao, quantidade, &operacoes,
                                     OperacaoParaCOM))
    return hr;
  // Handed to the record before the definitions are read: if LeDefinicoes fails, LeTipo releases
  // the operations and whatever they already hold through this pointer.
  registro->pregOperacoes = operacoes;
  if ((usTipoLeitura & CPPServidorTipoRecurso::kLeDefinicoes) == 0) return S_OK;
  for (uint16_t i = 0; i < quantidade; ++i) {
    if (HRESULT hr = LeDefinicoes(arquivos, operacoes[i])) return hr;
  }
  return S_OK;
}

// Reads type ulPntr (1586 when removed) into a zeroed record; on failure its arrays are freed.
HRESULT LeTipo(Arquivos& arquivos, uint32_t ulPntr, uint16_t usTipoLeitura, _REG_PP_TIPO_RECURSOPS* registro) {
  *registro = _REG_PP_TIPO_RECURSOPS{};
  PPRegistroDisco disco(kDeclaracao.TamanhoRegistro());
  if (int erro = arquivos.m_arqTipoRecurso.Le(ulPntr, disco.data())) return PPErroHResultMotor(erro);
  // Checked before any field is filled, so a removed type leaves the output zeroed.
  if (PPRegistroRemovido(kDeclaracao, disco)) return PPErroHResult(kPPErroRegistroRemovido);
  const auto tipo = PPCampoDisco<PPRegistroTipoRecurso>(disco, 0);
  registro->ulPosicao = ulPntr;
  CamposTipo(*registro, tipo, kPPTextoParaCOM);
  const HRESULT hr = LeDependentes(arquivos, tipo, usTipoLeitura, registro);
  // The caller must not release this record again after a failure.
  if (FAILED(hr)) LiberaRegistroTipoRecurso(registro, 0);
  return hr;
}

// The arrays inside each record go first, as the pointers to them live in the block freed last.
// The count must cover only records that LeTipo filled, since the block is not zeroed when it is
// allocated.
void LiberaTipos(_REG_PP_TIPO_RECURSOPS* tipos, uint32_t quantidade) {
  for (uint32_t i = 0; i < quantidade; ++i) LiberaRegistroTipoRecurso(&tipos[i], 0);
  CoTaskMemFree(tipos);
}

// Whether one of the type's operation records names the operation; a read error excludes it.
bool TemOperacao(CPPArqEx& operacoes, const PPRegistroTipoRecurso& tipo, uint32_t ulOperacao) {
  PPRegistroTipoRecursoOperacao operacao;
  for (uint16_t i = 0; i < tipo.usQuantOperacaoRecurso; ++i) {
    // Reads one record at a time and stops at the first match, so a long run is read to its end
    // only when the operation is absent.
    if (operacoes.Le(tipo.ulPrimeiraOperacao + i, &operacao)) return false;
    if (operacao.ulPonteiroOperacaoProducao == ulOperacao) return true;
  }
  return false;
}

// The criteria are combined, so a type must meet each one that is set; a zero field sets no
// condition, and a zeroed filter passes every type.
bool PassaFiltro(const _REG_PP_FILTRO_TIPO_RECURSOPS& filtro, CPPArqEx& operacoes, const PPRegistroDisco& disco) {
  const auto tipo = PPCampoDisco<PPRegistroTipoRecurso>(disco, 0);
  if (filtro.cTipo != 0 && filtro.cTipo != tipo.cTipo) return false;
  if (filtro.cAtivo != 0 || filtro.cInativo != 0) {
    // Only the exact value 1 counts as inactive; any other value counts as active.
    const bool inativo = tipo.cInativo == 1;
    // With cAtivo alone, active types pass; with cInativo alone, inactive ones; with both set, as
    // with neither, the state does not matter.
    if (!((filtro.cAtivo != 0 && !inativo) || (filtro.cInativo != 0 && inativo))) return false;
  }
  const uint32_t ulOperacao = filtro.ulPonteiroOperacaoProducao;
  // Tested last because it is the one criterion that has to read another file.
  return ulOperacao == 0 || TemOperacao(operacoes, tipo, ulOperacao);
}

}  // namespace ServidorTipoRecurso
}  // namespace

// ---- CPPServidorTipoRecurso ------------------------------------------------------------------------

HRESULT CPPServidorTipoRecurso::Inicializa(_REG_VARMO_INICIALIZAPS RegPS, uint8_t chamadaCOM) {
  // A wrapper that gives every failing step of InicializaPassos the same cleanup, so the steps
  // themselves can simply return.
  const HRESULT hr = InicializaPassos(RegPS, chamadaCOM);
  if (FAILED(hr)) Finaliza();
  return hr;
}

HRESULT CPPServidorTipoRecurso::InicializaPassos(const _REG_VARMO_INICIALIZAPS& regPS, uint8_t chamadaCOM) {
  // Finaliza runs first. No record file opens here: each operation's file set finds the data
  // directory (975 without one). A company too long for the record, which names no directory,
  // leaves the session unstarted.
  CPPBufferDados::Inicializa(PPTextoCampo(regPS.szEmpresa), regPS.usUsuario, regPS.lNumeroSessao);
  if (!GetInicializado()) return PPErroHResult(kPPErroDiretorioEmpresa);
  if (chamadaCOM) {
    // Touching the hub creates the master settings; when that yields nothing, the reason is in the
    // base class's result code.
    if (!GetIMestrePP()) return GetHR();
    // Only a call from a client opens the history. A handler started internally keeps it closed,
    // which is why Grava asks EstaAberto before writing a line.
    if (HRESULT hr = m_historico.Abre(GetEmpresa(), GetUsuario(), GetNumeroSessao()); FAILED(hr)) return hr;
  }
  return PPResolveSessaoCadastro(CPPNomesArquivos::GetDiretorioDados(GetEmpresa()),
                                 ServidorTipoRecurso::kDeclaracao.iMarca, &m_historico);
}

int32_t CPPServidorTipoRecurso::Finaliza() {
  // Also runs after a start that failed part way, so it must cope with steps that never happened.
  // Zeroing the filter keeps a handler that is started again from inheriting the old one.
  m_historico.Fecha();
  m_filtro = _REG_PP_FILTRO_TIPO_RECURSOPS{};
  return CPPBufferDados::Finaliza();
}

// Called before any file set is prepared, because the set is built from the session's company,
// user and number.
HRESULT CPPServidorTipoRecurso::VerificaInicializado() const {
  return GetInicializado() ? S_OK : PPErroHResult(kPPErroNaoInicializado);
}

HRESULT CPPServidorTipoRecurso::AbreArquivos(ServidorTipoRecurso::Arquivos& arquivos, uint32_t lBits, char cModo,
                                             CQVArqMarca* marca) {
  // Must come first, as the directory used by the lock below is known only after it.
  if (HRESULT hr = arquivos.Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao())) return hr;
  // Remove asks for the lock here. Grava passes none because it already holds it, and the read
  // operations pass none either.
  if (marca) {
    if (HRESULT hr = PPMarcaCadastro(arquivos.GetDiretorio(), ServidorTipoRecurso::kDeclaracao.iMarca, *marca))
      return hr;
  }
  // The choice of files has to precede the mode, since setting the mode is what opens them.
  arquivos.SetArquivos(lBits);
  return arquivos.SetModo(cModo);
}

// The returned test keeps a pointer to the handler and a reference to the file set, so it must not
// outlive either. The set needs the operation file open, or the criterion on the production
// operation cannot be tested.
PPTesteFiltro CPPServidorTipoRecurso::Filtro(ServidorTipoRecurso::Arquivos& arquivos) const {
  return [this, &arquivos](uint32_t, const PPRegistroDisco& disco) {
    return ServidorTipoRecurso::PassaFiltro(m_filtro, arquivos.m_arqOperacao, disco);
  };
}

// Adds a type when ulPonteiro is 0 and otherwise overwrites that record. Cheap checks come first,
// then the lock, then all writing inside one operation; the output is set only when the whole
// operation has succeeded.
HRESULT CPPServidorTipoRecurso::Grava(uint32_t ulPonteiro, _REG_PP_TIPO_RECURSOPS regTipoRecursops,
                                      uint32_t* pulPonteiroOut) {
  if (!pulPonteiroOut) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (HRESULT hr = ServidorTipoRecurso::VerificaListas(regTipoRecursops)) return hr;
  if (HRESULT hr = PPVerificaCodigo(ServidorTipoRecurso::kDeclaracao, PPTextoCampo(regTipoRecursops.szCodigo)))
    return hr;
  const CString diretorio = CPPNomesArquivos::GetDiretorioDados(GetEmpresa());
  CQVArqMarca marca;  // held until the files are closed
  // Taken outside the lambda, so the lock covers the whole operation, including the putting back
  // after a failure.
  if (HRESULT hr = PPMarcaCadastro(diretorio, ServidorTipoRecurso::kDeclaracao.iMarca, marca)) return hr;
  // Goes in as the record to write and comes out as the record written: editing 7 returns 7, while
  // 0 returns the number of the new record.
  uint32_t registro = ulPonteiro;
  // The text, the operations with their lists and the record in one operation, its files closed
  // before a failure is put back.
  const auto grava = [&]() -> HRESULT {
    ServidorTipoRecurso::Arquivos arquivos;
    if (HRESULT hr = AbreArquivos(arquivos, ServidorTipoRecurso::kArqTodos, 'G', nullptr)) return hr;
    // An edit must find a live record. The new contents carry cRemovido 0, so without this test
    // saving over a removed type would bring it back.
    if (ulPonteiro != 0) {
      PPRegistroDisco gravado(ServidorTipoRecurso::kDeclaracao.TamanhoRegistro());
      if (int erro = arquivos.m_arqTipoRecurso.Le(ulPonteiro, gravado.data())) return PPErroHResultMotor(erro);
      if (PPRegistroRemovido(ServidorTipoRecurso::kDeclaracao, gravado)) return PPErroHResult(kPPErroRegistroRemovido);
    }
    PPRegistroTipoRecurso disco = ServidorTipoRecurso::TipoParaDisco(regTipoRecursops);
    uint32_t ulTexto = 0;
    if (HRESULT hr = PPErroTexto(
            PPGravaTextoDyn(&arquivos.m_arqTXDT, PPTextoCampo(regTipoRecursops.szDetalhamento), &ulTexto)))
      return hr;
    // An edit appends a new run as well, and the type record is then switched to it; the earlier
    // operations are not overwritten.
    uint32_t ulPrimeira = 0;
    if (HRESULT hr = ServidorTipoRecurso::GravaOperacoes(arquivos, regTipoRecursops, &ulPrimeira)) return hr;
    disco.ulPonteiroDetalhamento = ulTexto;
    disco.ulPrimeiraOperacao = ulPrimeira;
    // Written last, so the type record never names text or operations that have not been written
    // yet.
    if (int erro = arquivos.m_arqTipoRecurso.Grava(&disco, &registro)) return PPErroHResultMotor(erro);
    // A failed close fails the save, and it comes before the history so that no line reports a
    // save that did not complete.
    if (HRESULT hr = arquivos.Fecha()) return hr;
    // The result of the line is not examined, so the history does not decide whether the save
    // succeeds. The original ulPonteiro, not registro, tells an inclusion from a change.
    if (m_historico.EstaAberto())
      m_historico.GravaLinha(ulPonteiro == 0 ? kPPHistoricoInclusao : kPPHistoricoAlteracao,
                             ServidorTipoRecurso::kDeclaracao.szHistorico,
                             static_cast<const char*>(PPTextoCampo(regTipoRecursops.szCodigo)),
                             static_cast<const char*>(PPTextoCampo(regTipoRecursops.szDescricao)));
    return S_OK;
  };
  if (HRESULT hr = PPOperacaoCadastro(diretorio, ServidorTipoRecurso::kDeclaracao.iMarca, &m_historico, grava))
    return hr;
  *pulPonteiroOut = registro;
  return S_OK;
}

// Marks the type record as removed and leaves its text, operations and definitions where they are,
// so the type file is the only one opened.
HRESULT CPPServidorTipoRecurso::Remove(uint32_t ulPonteiro) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (ulPonteiro == 0) return PPErroHResult(kPPErroArgumentoInvalido);
  // Declared before the file set, so on every return the set is destroyed first and the lock is
  // given up after it.
  CQVArqMarca marca;
  ServidorTipoRecurso::Arquivos arquivos;
  if (HRESULT hr = AbreArquivos(arquivos, ServidorTipoRecurso::Arquivos::kArqTipoRecurso, 'G', &marca)) return hr;
  PPRegistroDisco disco(ServidorTipoRecurso::kDeclaracao.TamanhoRegistro());
  if (int erro = arquivos.m_arqTipoRecurso.Le(ulPonteiro, disco.data())) return PPErroHResultMotor(erro);
  if (PPRegistroRemovido(ServidorTipoRecurso::kDeclaracao, disco)) return arquivos.Fecha();
  // Asked only once the type is known to be live, and while the lock is held; the removed mark is
  // written only if no resource is found.
  if (HRESULT hr = VerificaUso(ulPonteiro)) return hr;
  if (HRESULT hr =
          PPMarcaRemovidoCadastro(arquivos.m_arqTipoRecurso, ServidorTipoRecurso::kDeclaracao, ulPonteiro, nullptr))
    return hr;
  return arquivos.Fecha();
}

HRESULT CPPServidorTipoRecurso::VerificaUso(uint32_t ulPonteiro) {
  CPPServidorRecursos recursos;
  // The 0 starts the resource handler as an internal call under this handler's own session data.
  if (HRESULT hr = recursos.Inicializa(GetPPInicializa(), 0)) return hr;
  _REG_PP_FILTRO_RECURSOPS filtro{};
  filtro.ulPonteiroTipoRecurso = ulPonteiro;
  filtro.cNaoVerificarFiliaisAtivas = 1;
  if (HRESULT hr = recursos.SetFiltro(filtro)) return hr;
  _REG_VARMO_PONTEIROSPS lista{};
  const HRESULT hr = recursos.BuscaPonteiros(&lista);
  // Freed before the result is tested, so both outcomes release the list. It starts zeroed, and
  // freeing a null pointer does nothing; below, only the count matters.
  CoTaskMemFree(lista.plPonteiro);
  if (FAILED(hr)) return hr;
  return lista.lQtd > 0 ? PPErroHResult(kPPErroRegistroEmUso) : S_OK;
}

HRESULT CPPServidorTipoRecurso::LePonteiros(uint32_t ulQtd, uint32_t* pulPonteiros,
                                            _REG_PP_TIPO_RECURSOPS* pregTipoRecursops, uint16_t usTipoLeitura) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  // The order matters: the null tests must precede the count, which reads the whole pointer array.
  // A single 0 among the pointers refuses the entire call.
  if (ulQtd == 0 || !pulPonteiros || !pregTipoRecursops || std::count(pulPonteiros, pulPonteiros + ulQtd, 0u) > 0)
    return PPErroHResult(kPPErroArgumentoInvalido);
  ServidorTipoRecurso::Arquivos arquivos;
  if (HRESULT hr = AbreArquivos(arquivos, ServidorTipoRecurso::ArquivosLeitura(usTipoLeitura), 'L')) return hr;
  for (uint32_t i = 0; i < ulQtd; ++i) {
    if (HRESULT hr = ServidorTipoRecurso::LeTipo(arquivos, pulPonteiros[i], usTipoLeitura, &pregTipoRecursops[i]))
      return hr;
  }
  return arquivos.Fecha();
}

HRESULT CPPServidorTipoRecurso::BuscaRegistros(_REG_PP_LISTA_TIPO_RECURSOPS* pListaTipoRecursops,
                                               uint16_t usTipoLeitura) {
  if (!pListaTipoRecursops) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  *pListaTipoRecursops = _REG_PP_LISTA_TIPO_RECURSOPS{};
  ServidorTipoRecurso::Arquivos arquivos;
  // The operation file is added whatever the reading bits say, because the filter may need it: a
  // usTipoLeitura of 0 still opens the type and operation files.
  if (HRESULT hr = AbreArquivos(
          arquivos, ServidorTipoRecurso::ArquivosLeitura(usTipoLeitura) | ServidorTipoRecurso::Arquivos::kArqOperacao,
          'L'))
    return hr;
  std::vector<uint32_t> ponteiros;
  if (HRESULT hr = PPBuscaPonteirosCadastro(arquivos.m_arqTipoRecurso, ServidorTipoRecurso::kDeclaracao,
                                            Filtro(arquivos), &ponteiros))
    return hr;
  // The list was zeroed above, so an empty result is a success with a count of 0 and a null array.
  if (ponteiros.empty()) return arquivos.Fecha();
  const auto quantidade = static_cast<uint32_t>(ponteiros.size());
  // Allocated with the COM allocator because the array passes to the caller. The memory is not
  // cleared; LeTipo zeroes each element before using it.
  auto* tipos = static_cast<_REG_PP_TIPO_RECURSOPS*>(CoTaskMemAlloc(quantidade * sizeof(_REG_PP_TIPO_RECURSOPS)));
  if (!tipos) return E_OUTOFMEMORY;
  for (uint32_t i = 0; i < quantidade; ++i) {
    if (HRESULT hr = ServidorTipoRecurso::LeTipo(arquivos, ponteiros[i], usTipoLeitura, &tipos[i])) {
      // Releases i records, not i + 1, because LeTipo has already freed the one that failed. A
      // failure at index 3 releases 0, 1 and 2 and then the block.
      ServidorTipoRecurso::LiberaTipos(tipos, i);
      return hr;
    }
  }
  // The caller's list is filled only after a good close; until then the records belong to this
  // method and are released here on failure.
  if (HRESULT hr = arquivos.Fecha()) {
    ServidorTipoRecurso::LiberaTipos(tipos, quantidade);
    return hr;
  }
  pListaTipoRecursops->ulQtd = quantidade;
  pListaTipoRecursops->pregLista = tipos;
  return S_OK;
}

HRESULT CPPServidorTipoRecurso::BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS* pListaPonteirosps) {
  if (!pListaPonteirosps) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  // Zeroed early, so a failure while opening or searching leaves the caller with a count of 0.
  pListaPonteirosps->lQtd = 0;
  ServidorTipoRecurso::Arquivos arquivos;
  if (HRESULT hr = AbreArquivos(
          arquivos, ServidorTipoRecurso::Arquivos::kArqTipoRecurso | ServidorTipoRecurso::Arquivos::kArqOperacao, 'L'))
    return hr;
  std::vector<uint32_t> ponteiros;
  if (HRESULT hr = PPBuscaPonteirosCadastro(arquivos.m_arqTipoRecurso, ServidorTipoRecurso::kDeclaracao,
                                            Filtro(arquivos), &ponteiros))
    return hr;
  // Closed before the list is handed over, so a failed close cannot leave the caller with an array
  // beside an error code.
  if (HRESULT hr = arquivos.Fecha()) return hr;
  return PPEntregaPonteiros(ponteiros, pListaPonteirosps);
}

HRESULT CPPServidorTipoRecurso::SetFiltro(_REG_PP_FILTRO_TIPO_RECURSOPS regFiltrops) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  // Replaces the whole filter rather than merging fields. It then holds for later calls until it
  // is replaced, cleared or the session ends.
  m_filtro = regFiltrops;
  return S_OK;
}

HRESULT CPPServidorTipoRecurso::LimpaFiltro() {
  if (HRESULT hr = VerificaInicializado()) return hr;
  // A zeroed filter sets no condition, so the searches return every type that is not removed.
  m_filtro = _REG_PP_FILTRO_TIPO_RECURSOPS{};
  return S_OK;
}

HRESULT CPPServidorTipoRecurso::Existe(BSTR bsCodigo, uint32_t* pulPosicao, uint8_t cUtilizaFiltro) {
  if (!pulPosicao) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  *pulPosicao = 0;
  ServidorTipoRecurso::Arquivos arquivos;
  if (HRESULT hr = AbreArquivos(
          arquivos, ServidorTipoRecurso::Arquivos::kArqTipoRecurso | ServidorTipoRecurso::Arquivos::kArqOperacao, 'L'))
    return hr;
  // Only the value 1 applies the stored filter; for any other value an empty test is passed.
  const PPTesteFiltro passa = cUtilizaFiltro == 1 ? Filtro(arquivos) : PPTesteFiltro();
  // The position is kept in a local until the files have closed, so on any later failure the
  // caller's value stays 0.
  uint32_t ulPosicao = 0;
  if (HRESULT hr = PPExisteCadastro(arquivos.m_arqTipoRecurso, ServidorTipoRecurso::kDeclaracao, PPTextoBSTR(bsCodigo),
                                    passa, &ulPosicao))
    return hr;
  if (HRESULT hr = arquivos.Fecha()) return hr;
  *pulPosicao = ulPosicao;
  return S_OK;
}
