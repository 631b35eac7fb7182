// Outside servers, shipments for outsourced processing, server information.
#include <cstdint>
#include <cstring>
#include <vector>

#include "access/CPPServidores.h"
#include "access/PPLiberaRegistro.h"
#include "foundation/CQVArqMarca.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/com/taskmem.h"
#include "rules/PPQuantidade.h"
#include "server/CPPArquivosSubclasses.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPServidorCadastro.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "server/op/CPPServidorOP.h"
#include "server/op/PPCodigosOP.h"
#include "server/op/PPConversaoOP.h"
#include "server/op/PPMesOP.h"
#include "server/op/PPRegistrosOP.h"
#include "server/op/PPSequenciaOP.h"

namespace {
namespace ServidorOPRemessa {

// Stores, links, cancels, reads and searches shipments for outsourced processing, creates four
// other servers on demand, and answers an existence check and an hours balance for an order. A
// shipment is a fixed-size record in a file of its month; its key joins that month and the record
// number. Its inputs are a run of consecutive records, each pointing at a description text kept
// apart. Writing goes from text to input to header, so that each record can hold the number of
// what it points at; reading follows those links the other way. Removal only sets a mark, so
// record numbers and keys keep their meaning.
constexpr DWORD kFlagsCriacao = kQVCriaRegistraEvento | kQVCriaRetentaIndisponivel;

// Invoicing states of a shipment.

constexpr uint32_t kArquivosRemessa =
    CPPArquivosOP::kArqRemessaIndustrializacao | CPPArquivosOP::kArqIR | CPPArquivosOP::kArqID;

// The one path of the four getters: the held server, or a new one created and initialised.
template <class Interface, IID kIid, class Inicializacao>
Interface* ObtemServidor(CQVComPtr<Interface, kIid>& servidor, REFCLSID clsid, HRESULT* phr,
                         Inicializacao inicializa) {
  // Stays S_OK when the server is already held: it is handed out again without a second
  // initialisation, so company, user and session reach it only once, at creation.
  HRESULT hr = S_OK;
  if (!servidor.GetInterface()) {
    hr = servidor.CreateInstance(clsid, nullptr, kQVContextoServidor, kFlagsCriacao);
    // An initialisation that throws (memory that ran out) must not leave the server held
    // uninitialised: every later call of the session would find it so.
    if (SUCCEEDED(hr)) hr = QVHresultDaChamada([&] { return inicializa(servidor.GetInterface()); });
    // Letting go of it makes this call return null and the next one start again from the creation.
    if (FAILED(hr)) servidor.Release();
  }
  // phr may be null; the null interface then is the caller's only sign of failure.
  if (phr) *phr = hr;
  return servidor.GetInterface();
}

// Reads one record into its disk structure. Le gets no buffer size, so the comparison of record
// size and structure size is what keeps a file of another layout from being read into disco.
template <class Disco>
HRESULT LeDisco(CPPArqEx& arquivo, uint32_t ulRegistro, Disco* disco) {
  if (arquivo.GetTamanhoRegistro() != sizeof(Disco)) return E_UNEXPECTED;
  return PPErroHResultMotor(arquivo.Le(ulRegistro, disco));
}

// Writes one record under the same size check as LeDisco. *pulRegistro works both ways: 0 on entry
// appends and brings the new number back, while an existing number rewrites that record in place.
template <class Disco>
HRESULT GravaDisco(CPPArqEx& arquivo, const Disco& disco, uint32_t* pulRegistro) {
  if (arquivo.GetTamanhoRegistro() != sizeof(Disco)) return E_UNEXPECTED;
  return PPErroHResultMotor(arquivo.Grava(&disco, pulRegistro));
}

// One input of a shipment: its description into PPID, then the record appended to PPIR.
HRESULT GravaInsumoRemessa(CPPArquivosOP& arquivos, const _REG_PP_REMESSA_INSUMOPS& insumo, uint32_t* pulRegistro) {
  PPDiscoInsumoRemessa disco{};
  PPConverteParaDisco(insumo, disco);
  uint32_t ulTexto = 0;
  // The text goes first because the input record must carry its position. If the append below then
  // fails, the text stays in its file with no record pointing at it.
  if (HRESULT hr = PPGravaTextoDyn(&arquivos.m_arqID, PPTextoCampo(insumo.szDescricao), &ulTexto))
    return PPErroTexto(hr);
  disco.ulTextoDescricao = ulTexto;
  *pulRegistro = 0;
  return GravaDisco(arquivos.m_arqIR, disco, pulRegistro);
}

// The inputs of a shipment, with their descriptions, into a new array of the task allocator in
// reg->pregRemessaInsumo.
HRESULT LeInsumosRemessa(CPPArquivosOP& arquivos, const PPDiscoRemessa& disco,
                         _REG_PP_REMESSA_INDUSTRIALIZACAOPS* reg) {
  // Precondition: usQtdInsumos is at least 1, which CopiaRemessa sees to. The inputs are the
  // records ulPrimeiro to ulPrimeiro + usQtd - 1: first 41 and count 3 read 41, 42 and 43.
  const uint32_t ulPrimeiro = disco.ulPrimeiroInsumo;
  const uint16_t usQtd = disco.usQtdInsumos;
  // A run from the header, or one that wraps past the last record number, is damaged: read as a
  // run outside the file.
  if (ulPrimeiro == 0 || usQtd - 1u > UINT32_MAX - ulPrimeiro) return PPErroHResult(kQVErroFimArquivo);
  auto* insumos = static_cast<_REG_PP_REMESSA_INSUMOPS*>(CoTaskMemAlloc(usQtd * sizeof(_REG_PP_REMESSA_INSUMOPS)));
  if (!insumos) return E_OUTOFMEMORY;
  for (uint16_t i = 0; i < usQtd; ++i) {
    PPDiscoInsumoRemessa discoInsumo{};
    HRESULT hr = LeDisco(arquivos.m_arqIR, ulPrimeiro + i, &discoInsumo);
    CString descricao;
    if (hr == S_OK) hr = PPLeTextoDyn(&arquivos.m_arqID, discoInsumo.ulTextoDescricao, descricao);
    // Until the whole run is read the array belongs to this function alone, so a failure on one
    // input frees it and the pointer in reg stays null.
    if (hr != S_OK) {
      CoTaskMemFree(insumos);
      return hr;
    }
    // CoTaskMemAlloc does not clear its memory, so each element is zeroed before the conversion
    // fills it.
    insumos[i] = _REG_PP_REMESSA_INSUMOPS{};
    PPConverteParaCOM(discoInsumo, insumos[i]);
    PPCopiaCampo(insumos[i].szDescricao, descricao);
  }
  reg->pregRemessaInsumo = insumos;
  return S_OK;
}

// The COM record of a stored shipment; the inputs only when cTipoLeitura asks for them.
HRESULT CopiaRemessa(CPPArquivosOP& arquivos, const PPDiscoRemessa& disco, uint32_t ulChave, uint8_t cTipoLeitura,
                     _REG_PP_REMESSA_INDUSTRIALIZACAOPS* reg) {
  *reg = _REG_PP_REMESSA_INDUSTRIALIZACAOPS{};
  PPConverteParaCOM(disco, *reg);
  // The key is not taken from the disk record: the caller derives it from the month and the record
  // number it read.
  reg->ulChaveRemessa = ulChave;
  // The count is filled in even when the inputs are not asked for, so a caller can meet a count
  // above 0 with a null array and must test the pointer.
  reg->usQtdInsumos = disco.usQtdInsumos;
  reg->pregRemessaInsumo = nullptr;
  if (!(cTipoLeitura & CPPServidorOP::kLeInsumosRemessa) || disco.usQtdInsumos == 0) return S_OK;
  return LeInsumosRemessa(arquivos, disco, reg);
}

// (date, time) pairs in order.
bool AntesDe(uint16_t usData, uint16_t usHora, uint16_t usDataLimite, uint16_t usHoraLimite) {
  // Strictly before: against a limit of (100, 600), the pairs (99, 900) and (100, 599) are before
  // it and (100, 600) is not. The time counts only when the dates are equal.
  return usData < usDataLimite || (usData == usDataLimite && usHora < usHoraLimite);
}

// Applies the filter to the stored header alone, so no input has to be read for a shipment that
// fails it. The conditions add up: one that does not hold drops the shipment.
bool PassaFiltro(const PPDiscoRemessa& disco, uint32_t ulChave, const _REG_PP_REMESSA_FILTROPS& filtro) {
  // Zero in a filter field means no restriction, so a filter of zeros lets everything through, and
  // a search for shipments whose field is itself 0 cannot be expressed.
  auto confere = [](auto valor, auto filtrado) { return filtrado == 0 || valor == filtrado; };
  if (!confere(disco.ulChaveApontamentoOP, filtro.ulChaveApontamentoOP) ||
      !confere(disco.ulChaveOP, filtro.ulChaveOP) || !confere(ulChave, filtro.ulChaveRemessa) ||
      !confere(disco.ulChaveFaturaRemessa, filtro.ulChaveFaturaRemessa) ||
      !confere(disco.lPonteiroClassificacao, filtro.lPonteiroClassificacao) ||
      !confere(disco.lPonteiroFornecedor, filtro.lPonteiroFornecedor) ||
      !confere(disco.usPonteiroCFOP, filtro.usPonteiroCFOP) || !confere(disco.usPonteiroFilial, filtro.usPonteiroFilial))
    return false;
  const uint16_t usData = disco.usDataEmissaoRemessa;
  const uint16_t usHora = disco.usHoraEmissaoRemessa;
  // Both ends of the period are inclusive, and a zero date leaves its end open, whatever its time
  // says.
  if (filtro.usDataInicialEmissaoRemessa &&
      AntesDe(usData, usHora, filtro.usDataInicialEmissaoRemessa, filtro.usHoraInicialEmissaoRemessa))
    return false;
  // The arguments change places here: the shipment fails when the final limit is before it. The
  // final time is used as given, so a final pair of (200, 0) keeps a shipment of (200, 0) and
  // drops one of (200, 1).
  if (filtro.usDataFinalEmissaoRemessa &&
      AntesDe(filtro.usDataFinalEmissaoRemessa, filtro.usHoraFinalEmissaoRemessa, usData, usHora))
    return false;
  return !filtro.cSomenteNaoFaturados || disco.cStatusFaturamento == kRemessaAguardandoFaturamento;
}

// The shipments a search found, with their inputs, until they are handed to the caller.
class RemessasEncontradas {
 public:
  RemessasEncontradas() = default;
  // A copy would hold the same input arrays, and both destructors would free them.
  RemessasEncontradas(const RemessasEncontradas&) = delete;
  RemessasEncontradas& operator=(const RemessasEncontradas&) = delete;
  ~RemessasEncontradas() {
    // Frees what was collected when a search leaves halfway with an error. After a successful
    // Entrega the list is empty and nothing is freed here.
    for (_REG_PP_REMESSA_INDUSTRIALIZACAOPS& remessa : m_remessas) LiberaRegistroRemessaIndustrializacao(&remessa, 0);
  }

  // Takes over the input array of remessa: only the pointer is copied, so the caller must not free
  // it afterwards.
  void Acrescenta(const _REG_PP_REMESSA_INDUSTRIALIZACAOPS& remessa) { m_remessas.push_back(remessa); }

  // A new array of the task allocator (none for an empty list); from then on the inputs are the
  // caller's.
  HRESULT Entrega(_REG_PP_LISTA_REMESSA_INDUSTRIALIZACAOPS* lista) {
    // The list is left untouched, which is a count of 0 and a null array because the search
    // cleared it at its start.
    if (m_remessas.empty()) return S_OK;
    const size_t tamanho = m_remessas.size() * sizeof(_REG_PP_REMESSA_INDUSTRIALIZACAOPS);
    auto* array = static_cast<_REG_PP_REMESSA_INDUSTRIALIZACAOPS*>(CoTaskMemAlloc(tamanho));
    // Nothing has changed hands yet, so the destructor still frees the inputs.
    if (!array) return E_OUTOFMEMORY;
    std::memcpy(array, m_remessas.data(), tamanho);
    lista->ulQtd = static_cast<uint32_t>(m_remessas.size());
    lista->pRegRemessa = array;
    // The copied records now point at the same inputs. Emptying the vector drops only its records,
    // and keeps the destructor from freeing arrays that the caller owns.
    m_remessas.clear();
    return S_OK;
  }

 private:
  std::vector<_REG_PP_REMESSA_INDUSTRIALIZACAOPS> m_remessas;
};

// A process without a resource array has none of them, whatever its count says.
bool ProcessoTemRecurso(const _REG_VARMO_OP_PROCESSOPS& processo, uint32_t ulRecurso) {
  for (uint16_t i = 0; processo.pregRecursos && i < processo.usQuantidadeRecursos; ++i) {
    if (static_cast<uint32_t>(processo.pregRecursos[i].lPonteiroRecurso) == ulRecurso) return true;
  }
  return false;
}

// The hours still due on one process (see CalcularSaldoHorasRecursoOP), four decimals: the
// remaining quantity over capacity x efficiency / 100 exact, rounded half away from zero. False
// when a figure passes its field.
bool HorasProcesso(const _REG_VARMO_OP_PROCESSOPS& processo, const _REG_PP_RECURSOPS& recurso, int64_t quantidade,
                   int64_t& horas) {
  horas = 0;
  const int64_t capacidade = processo.vCapacidadeProdutiva.int64, eficiencia = recurso.vPercEficiencia.int64;
  // Without capacity or efficiency there is nothing to divide by: the process counts as zero
  // hours, and its setup is left out too.
  if (capacidade == 0 || eficiencia == 0) return true;
  int64_t restante = quantidade;
  for (uint16_t i = 0; processo.pregApontamentos && i < processo.usQuantidadeApontamentos; ++i) {
    const _REG_VARMO_OP_APONTAMENTO& apontamento = processo.pregApontamentos[i];
    // Excluded reports do not reduce what is left. The remainder is not held at zero, so reports
    // beyond the order's quantity carry a negative figure into the quotient.
    if (!apontamento.cExcluido && !PPDiferenca(restante, apontamento.vQuantidadeApontada.int64, restante)) return false;
  }
  // (r / 10^4) / ((k / 10^4) x (e / 10^4) / 100) hours, in counts of 10^-4: r x 10^10 / (k x e).
  if (!PPProdutoQuociente(restante, 10000000000, capacidade, eficiencia, horas)) return false;
  // The setup time of the resource is added only for a process in situation 1. It is in the same
  // 10^-4 counts as the hours, and a sum that does not fit returns false.
  return processo.cSituacao != 1 || PPSoma(horas, recurso.vSetup.int64, horas);
}

}  // namespace ServidorOPRemessa
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Outside servers

IQVFT_Pedido* CPPServidorOP::GetIPedido(HRESULT* phr) {
  // With the integration turned off no server is created, and E_NOINTERFACE lets a caller tell
  // this from a creation that failed.
  if (!m_mestre.GetIntegraPedidos()) {
    if (phr) *phr = E_NOINTERFACE;
    return nullptr;
  }
  return ServidorOPRemessa::ObtemServidor(m_pedido, CLSID_QVFT_Pedido, phr, [this](IQVFT_Pedido* servidor) {
    return servidor->Inicializa(PPRegistroSessao<_REG_FT_INICIALIZA_PEDIDOPS>(m_strEmpresa, m_usUsuario, m_lSessao));
  });
}

// Shares the path of the other getters and differs in its initialiser. The returned pointer is the
// one m_movimento holds, so a caller borrows it and does not release it.
IQVES_Movimento* CPPServidorOP::GetIMovimento(HRESULT* phr) {
  return ServidorOPRemessa::ObtemServidor(m_movimento, CLSID_QVES_Movimento, phr, [this](IQVES_Movimento* servidor) {
    return PPInicializaEstoque(servidor, m_strEmpresa, m_usUsuario, m_lSessao);
  });
}

IQVDF_Mensagem* CPPServidorOP::GetIMensagem(HRESULT* phr) {
  return ServidorOPRemessa::ObtemServidor(m_mensagem, CLSID_QVDF_Mensagem, phr, [this](IQVDF_Mensagem* servidor) {
    return PPInicializaEmpresaUsuarioSessao(servidor, m_strEmpresa, m_usUsuario, m_lSessao);
  });
}

IQVCN_Filial* CPPServidorOP::GetIFilial(HRESULT* phr) {
  return ServidorOPRemessa::ObtemServidor(m_filial, CLSID_QVCN_Filial, phr, [this](IQVCN_Filial* servidor) {
    return PPInicializaEmpresaUsuarioSessao(servidor, m_strEmpresa, m_usUsuario, m_lSessao);
  });
}

// ---------------------------------------------------------------------------------------------------
// Shipments

HRESULT CPPServidorOP::GravaRemessaIndustrializacao(const _REG_PP_REMESSA_INDUSTRIALIZACAOPS& reg, uint16_t usMesAno,
                                                    uint32_t* pulChave) {
  if (!pulChave) return E_POINTER;
  *pulChave = 0;
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (!PPMesValidoOP(usMesAno)) return PPErroHResult(kPPErroArgumentoInvalido);
  // Checked before any file is opened, as the loop below indexes the array by this count.
  if (HRESULT hr = PPVerificaLista(reg.usQtdInsumos, reg.pregRemessaInsumo)) return hr;
  CPPArquivosOP arquivos;
  if (HRESULT hr =
          PPAbreMesOP(arquivos, m_strEmpresa, usMesAno, ServidorOPRemessa::kArquivosRemessa, 'G', kPPMesCriaOP))
    return hr;

  PPDiscoRemessa disco{};
  PPConverteParaDisco(reg, disco);
  // The inputs are written before the header because the header stores where they start. A failure
  // in between leaves input records that no header refers to, and the caller's key stays 0.
  for (uint16_t i = 0; i < reg.usQtdInsumos; ++i) {
    uint32_t ulRegistro = 0;
    if (HRESULT hr = ServidorOPRemessa::GravaInsumoRemessa(arquivos, reg.pregRemessaInsumo[i], &ulRegistro)) return hr;
    // Only the first number is kept and readers count on from it, so the inputs of one shipment
    // must be appended back to back, with no other append to that file in between.
    if (i == 0) disco.ulPrimeiroInsumo = ulRegistro;
  }
  disco.usQtdInsumos = reg.usQtdInsumos;
  disco.cRemovido = 0;
  // Zero asks GravaDisco to append; the number it brings back becomes the low-level half of the
  // shipment's key.
  uint32_t ulRegistro = 0;
  if (HRESULT hr = ServidorOPRemessa::GravaDisco(arquivos.m_arqRemessaIndustrializacao, disco, &ulRegistro)) return hr;
  *pulChave = QVMontaChave(usMesAno, ulRegistro);
  return S_OK;
}

// The read, change and rewrite shared by linking and cancelling. altera changes the record in
// memory and may refuse: its error is returned and the file stays as it was. It is given removed
// shipments as well, so each caller decides what to do with them.
template <class Altera>
HRESULT CPPServidorOP::AlteraRemessa(uint32_t ulChaveRemessa, Altera altera) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (!PPChaveValidaOP(ulChaveRemessa)) return PPErroHResult(kPPErroArgumentoInvalido);
  const uint32_t ulRegistro = QVGetNumeroDaChave(ulChaveRemessa);
  CPPArquivosOP arquivos;
  if (HRESULT hr = PPAbreMesOP(arquivos, m_strEmpresa, QVGetMesAnoDaChave(ulChaveRemessa),
                               CPPArquivosOP::kArqRemessaIndustrializacao, 'G',
                               CPPArquivosOP::kArqRemessaIndustrializacao))
    return hr;
  PPDiscoRemessa disco{};
  if (HRESULT hr = ServidorOPRemessa::LeDisco(arquivos.m_arqRemessaIndustrializacao, ulRegistro, &disco)) return hr;
  if (HRESULT hr = altera(disco)) return hr;
  // The record's own number, not 0, makes GravaDisco rewrite it in place and so keeps the
  // shipment's key.
  uint32_t ulRegrava = ulRegistro;
  return ServidorOPRemessa::GravaDisco(arquivos.m_arqRemessaIndustrializacao, disco, &ulRegrava);
}

// A removed shipment cannot be linked. The report's key is stored as given, replacing an earlier
// one; AtualizaRemessaFT later follows it to the report.
HRESULT CPPServidorOP::VinculaRemessaApontamento(uint32_t ulChaveApontamento, uint32_t ulChaveRemessa) {
  return AlteraRemessa(ulChaveRemessa, [&](PPDiscoRemessa& disco) -> HRESULT {
    if (disco.cRemovido) return PPErroHResult(kPPErroRegistroRemovido);
    disco.ulChaveApontamentoOP = ulChaveApontamento;
    return S_OK;
  });
}

// Cancelling marks the shipment as removed and leaves its inputs in place. Running it again on a
// cancelled shipment is no error, which a removal of the report that is retried depends on.
HRESULT CPPServidorOP::CancelaRemessaIndustrializacao(uint32_t ulChaveRemessa) {
  return AlteraRemessa(ulChaveRemessa, [&](PPDiscoRemessa& disco) -> HRESULT {
    const uint8_t cStatus = disco.cStatusFaturamento;
    // A billed shipment needs the permission of the master settings, and then its state records
    // the cancelling. In the other states only the removed mark changes.
    if (cStatus == kRemessaFaturada || cStatus == kRemessaFaturadaComApontamento) {
      if (!m_regMestre.cPermitirCancelRemessaIndustrializacao) return PPErroHResult(kPPErroRemessaFaturada);
      disco.cStatusFaturamento = kRemessaCancelada;
    }
    disco.cRemovido = 1;
    return S_OK;
  });
}

// Reads one shipment by key. A caller that passes arquivos must have them open on the month of the
// key, with the input and text files too when cTipoLeitura asks for inputs; they are left open.
// With null the call opens its own.
HRESULT CPPServidorOP::LeRemessaIndustrializacao(uint32_t ulChaveRemessa, _REG_PP_REMESSA_INDUSTRIALIZACAOPS* regOutPS,
                                                 CPPArquivosOP* arquivos, uint8_t cTipoLeitura) {
  if (!regOutPS) return E_POINTER;
  *regOutPS = _REG_PP_REMESSA_INDUSTRIALIZACAOPS{};
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (!PPChaveValidaOP(ulChaveRemessa)) return PPErroHResult(kPPErroArgumentoInvalido);
  // Declared outside the branch because arquivos may point at it until the final return.
  CPPArquivosOP proprios;
  if (!arquivos) {
    if (HRESULT hr = PPAbreMesOP(proprios, m_strEmpresa, QVGetMesAnoDaChave(ulChaveRemessa),
                                 ServidorOPRemessa::kArquivosRemessa, 'L', CPPArquivosOP::kArqRemessaIndustrializacao))
      return hr;
    arquivos = &proprios;
  }
  PPDiscoRemessa disco{};
  if (HRESULT hr = ServidorOPRemessa::LeDisco(arquivos->m_arqRemessaIndustrializacao,
                                              QVGetNumeroDaChave(ulChaveRemessa), &disco))
    return hr;
  // A removed shipment gets an error of its own, which the removal of a report compares against to
  // learn that nothing is left to cancel.
  if (disco.cRemovido) return PPErroHResult(kPPErroRegistroRemovido);
  return ServidorOPRemessa::CopiaRemessa(*arquivos, disco, ulChaveRemessa, cTipoLeitura, regOutPS);
}

HRESULT CPPServidorOP::BuscaRemessaIndustrializacao(_REG_PP_LISTA_REMESSA_INDUSTRIALIZACAOPS* regOutPS,
                                                    uint8_t cTipoLeitura) {
  return BuscaRemessaIndustrializacaoFiltro(regOutPS, _REG_PP_REMESSA_FILTROPS{}, cTipoLeitura);
}

HRESULT CPPServidorOP::BuscaRemessaIndustrializacaoFiltro(_REG_PP_LISTA_REMESSA_INDUSTRIALIZACAOPS* regOutPS,
                                                          _REG_PP_REMESSA_FILTROPS regFiltro, uint8_t cTipoLeitura) {
  if (!regOutPS) return E_POINTER;
  *regOutPS = _REG_PP_LISTA_REMESSA_INDUSTRIALIZACAOPS{};
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  uint16_t usPrimeiro = PPPrimeiroMesOP();
  const uint16_t usVisualizacao = m_regMestre.usDataVisualizacao;
  // The display date replaces the first month when its setting is on and it reaches 950. It picks
  // a month only: shipments from earlier days of that month are still found.
  if (m_regMestre.cUsaDataVisualizacao && usVisualizacao >= 950) usPrimeiro = QVDataParaMesAno(usVisualizacao);

  // Lives outside the month loop, so an error return in any month frees the inputs gathered so far
  // and the caller gets an empty list.
  ServidorOPRemessa::RemessasEncontradas encontradas;
  CPPArquivosOP arquivos;
  if (HRESULT hr = arquivos.Inicializa(m_strEmpresa, 0, 0)) return hr;
  for (uint16_t usMes = usPrimeiro; usMes <= PPUltimoMesOP(); ++usMes) {
    // A month without a shipments file is passed over, so gaps between months are no error.
    if (!arquivos.Existe(CPPArquivosOP::kArqRemessaIndustrializacao, usMes)) continue;
    if (HRESULT hr = PPAbreMesOP(arquivos, m_strEmpresa, usMes, ServidorOPRemessa::kArquivosRemessa, 'L', kPPMesCriaOP))
      return hr;
    const int32_t lQuantidade = arquivos.m_arqRemessaIndustrializacao.GetQuantidadeRegistros();
    // Tested before the cast below, which would turn -1 into 4294967295 records.
    if (lQuantidade < 0) return PPErroHResult(kQVErroArquivo);
    // Record numbers start at 1; 0 stands for no record in the links and keys.
    for (uint32_t ulRegistro = 1; ulRegistro <= static_cast<uint32_t>(lQuantidade); ++ulRegistro) {
      PPDiscoRemessa disco{};
      if (HRESULT hr = ServidorOPRemessa::LeDisco(arquivos.m_arqRemessaIndustrializacao, ulRegistro, &disco)) return hr;
      const uint32_t ulChave = QVMontaChave(usMes, ulRegistro);
      // Removed and filtered shipments leave before CopiaRemessa, which may read inputs and
      // allocate for them.
      if (disco.cRemovido || !ServidorOPRemessa::PassaFiltro(disco, ulChave, regFiltro)) continue;
      _REG_PP_REMESSA_INDUSTRIALIZACAOPS remessa{};
      if (HRESULT hr = ServidorOPRemessa::CopiaRemessa(arquivos, disco, ulChave, cTipoLeitura, &remessa)) return hr;
      encontradas.Acrescenta(remessa);
    }
    // The same object opens the next month, so this one is closed first and an error in closing
    // ends the search.
    if (HRESULT hr = arquivos.Fecha()) return hr;
  }
  return encontradas.Entrega(regOutPS);
}

// Applies a list of invoicing results as one operation, entry by entry, through the overload
// below. The first failure ends the list, so later entries are not tried.
HRESULT CPPServidorOP::AtualizaRemessaFT(int32_t lQtd, const _REG_PP_RETORNO_REMESSA_FTPS* pregRetornoFTPS) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  // Refused before the cast to unsigned, where a negative count would become a huge one.
  if (lQtd < 0) return PPErroHResult(kPPErroArgumentoInvalido);
  if (HRESULT hr = PPVerificaLista(static_cast<uint32_t>(lQtd), pregRetornoFTPS)) return hr;
  return EmOperacao(true, PPOperacaoDiario::Outra, 0, [&](OperacaoTravada& operacao) -> HRESULT {
    CPPArquivosOP arquivos;
    for (int32_t i = 0; i < lQtd; ++i) {
      if (HRESULT hr = AtualizaRemessaFT(arquivos, pregRetornoFTPS[i])) return hr;
      // The entries before a failing one stand; only the failing one is put back.
      if (HRESULT hr = operacao.Marco(); FAILED(hr)) return hr;
    }
    return S_OK;
  });
}

HRESULT CPPServidorOP::AtualizaRemessaFT(CPPArquivosOP& arquivos, const _REG_PP_RETORNO_REMESSA_FTPS& retorno) {
  // 1. The entry.
  const uint32_t ulChave = retorno.ulChaveRemessa;
  if (!PPChaveValidaOP(ulChave)) return PPErroHResult(kPPErroChaveAusente);
  const uint8_t cStatus = retorno.cStatusFaturamento;
  // Only three states are accepted from outside. Awaiting invoicing is not among them: a shipment
  // returns to it through step 3 alone. The invoice key is required even for a cancelled invoice.
  if (retorno.ulChaveFaturaRemessa == 0 ||
      (cStatus != kRemessaFaturada && cStatus != kRemessaFaturadaComApontamento && cStatus != kRemessaFaturaCanceladaComRetornos))
    return PPErroHResult(kPPErroQtdLimitada);

  // 2. The shipment and its report, in files of the month that exist already.
  const uint16_t usMes = QVGetMesAnoDaChave(ulChave);
  const uint32_t lBits = CPPArquivosOP::kArqRemessaIndustrializacao | CPPArquivosOP::kArqApontamento;
  if (HRESULT hr = PPAbreMesOP(arquivos, m_strEmpresa, usMes, lBits, 'G', lBits)) return hr;
  uint32_t ulRegistroRemessa = QVGetNumeroDaChave(ulChave);
  PPDiscoRemessa remessa{};
  if (HRESULT hr = ServidorOPRemessa::LeDisco(arquivos.m_arqRemessaIndustrializacao, ulRegistroRemessa, &remessa))
    return hr;
  if (remessa.cRemovido) return PPErroHResult(kPPErroRegistroRemovido);
  const uint32_t ulChaveApontamento = remessa.ulChaveApontamentoOP;
  // Both files are open on one month, that of the shipment. A report key of another month would
  // have its record number looked up in the wrong file.
  if (QVGetNumeroDaChave(ulChaveApontamento) == 0 || QVGetMesAnoDaChave(ulChaveApontamento) != usMes)
    return PPErroHResult(kPPErroChaveAusente);
  uint32_t ulRegistroApontamento = QVGetNumeroDaChave(ulChaveApontamento);
  PPDiscoApontamento apontamento{};
  if (HRESULT hr = ServidorOPRemessa::LeDisco(arquivos.m_arqApontamento, ulRegistroApontamento, &apontamento))
    return hr;

  // 3. The new state.
  if (cStatus == kRemessaFaturaCanceladaComRetornos && apontamento.usQtdRetornoIndustExt == 0) {
    remessa.ulChaveFaturaRemessa = 0;
    remessa.cStatusFaturamento = kRemessaAguardandoFaturamento;
    apontamento.lPonteiroNotaFiscalSaida = 0;
  } else {
    remessa.cStatusFaturamento = cStatus;
    if (cStatus != kRemessaFaturaCanceladaComRetornos) remessa.ulChaveFaturaRemessa = retorno.ulChaveFaturaRemessa;
    // Plain billing puts the invoice key on the shipment only; billing with the report puts it on
    // both records.
    if (cStatus == kRemessaFaturadaComApontamento) apontamento.lPonteiroNotaFiscalSaida = retorno.ulChaveFaturaRemessa;
  }

  // 4. Both rewritten.
  if (HRESULT hr = ServidorOPRemessa::GravaDisco(arquivos.m_arqRemessaIndustrializacao, remessa, &ulRegistroRemessa))
    return hr;
  if (HRESULT hr = ServidorOPRemessa::GravaDisco(arquivos.m_arqApontamento, apontamento, &ulRegistroApontamento))
    return hr;
  // The result of closing counts as the entry's result, so the caller sets its mark only after the
  // files closed without error.
  return arquivos.Fecha();
}

// ---------------------------------------------------------------------------------------------------
// Server information, checks and balances

HRESULT CPPServidorOP::BuscaInfoServidor(_REG_VARMO_INFO_SERVIDORPS* pRegPS) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  return m_mestre.BuscaInfoServidor(pRegPS);
}

// Looks for a report of the order that carries the given outgoing invoice. No match is not an
// error: the call returns S_OK with cExiste at 0.
HRESULT CPPServidorOP::FazVerificacao(_REG_PP_OP_VERIFICACAO_INPS regIn, _REG_PP_OP_VERIFICACAO_OUTPS* pregOut) {
  if (!pregOut) return E_POINTER;
  *pregOut = _REG_PP_OP_VERIFICACAO_OUTPS{};
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  // Only the lowest bit of the type asks for this check; without it the answer stays zeroed and
  // the order key is not even validated.
  if (!(regIn.cTipoVerificacao & 0x1)) return S_OK;
  if (!PPChaveValidaOP(regIn.ulChaveOP)) return PPErroHResult(kPPErroArgumentoInvalido);
  const uint16_t usMes = QVGetMesAnoDaChave(regIn.ulChaveOP);
  const uint32_t ulRegistroOP = QVGetNumeroDaChave(regIn.ulChaveOP);
  CPPArquivosOP arquivos;
  if (HRESULT hr = arquivos.Inicializa(m_strEmpresa, 0, 0)) return hr;
  if (!arquivos.Existe(CPPArquivosOP::kArqApontamento, usMes)) return S_OK;
  if (HRESULT hr = PPAbreMesOP(arquivos, m_strEmpresa, usMes, CPPArquivosOP::kArqApontamento, 'L', kPPMesCriaOP))
    return hr;
  const int32_t lQuantidade = arquivos.m_arqApontamento.GetQuantidadeRegistros();
  if (lQuantidade < 0) return PPErroHResult(kQVErroArquivo);
  for (uint32_t ulRegistro = 1; ulRegistro <= static_cast<uint32_t>(lQuantidade); ++ulRegistro) {
    PPDiscoApontamento apontamento{};
    if (HRESULT hr = ServidorOPRemessa::LeDisco(arquivos.m_arqApontamento, ulRegistro, &apontamento)) return hr;
    // Comparing record numbers is enough because the reports searched are in the file of the
    // order's own month. An invoice of 0 in the request finds a report that has none.
    if (!apontamento.cExcluido && apontamento.ulRegistroOP == ulRegistroOP &&
        apontamento.lPonteiroNotaFiscalSaida == regIn.lPonteiroNotaFiscalSaida) {
      pregOut->cExiste = 1;
      break;
    }
  }
  return S_OK;
}

// Adds up the hours that the order still needs on one resource: the net quantity of its items,
// then HorasProcesso for each process that uses the resource. The result is zeroed first and set
// only at the end, so a failure does not leave a partial balance.
HRESULT CPPServidorOP::CalcularSaldoHorasRecursoOP(uint32_t ulRecurso, uint32_t ulChaveOP,
                                                   _REG_PP_OP_TEMPOPS* pvSaldoRecurso) {
  if (!pvSaldoRecurso) return E_POINTER;
  *pvSaldoRecurso = _REG_PP_OP_TEMPOPS{};
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);

  // The resource, through a handler of this session.
  CPPServidorRecursos recursos;
  const auto sessao = PPRegistroSessao<_REG_VARMO_INICIALIZAPS>(m_strEmpresa, m_usUsuario, m_lSessao);
  if (HRESULT hr = recursos.Inicializa(sessao, 0); FAILED(hr)) return hr;
  _REG_PP_RECURSOPS recurso{};
  if (HRESULT hr = recursos.Le(static_cast<int32_t>(ulRecurso), &recurso, 0); FAILED(hr)) return hr;

  // The order with its processes, items, reports and resources.
  _REG_VARMO_OPPS op{};
  if (HRESULT hr = LePonteiros(1, &ulChaveOP, &op, kLeituraSaldoHoras); FAILED(hr)) return hr;
  // A process whose hours pass the field refuses the call: leaving it out would answer a balance short by it.
  int64_t quantidade = 0, saldo = 0;
  // Overflow is carried in this flag instead of returning at once, since the arrays in op must
  // still be freed. Both loops stop as soon as it turns false.
  bool cabe = true;
  for (uint16_t i = 0; cabe && op.pregItens && i < op.usQtdItens; ++i) {
    int64_t liquida = 0;
    // Planned less cancelled, summed over the items: 100 less 10 and 50 less 0 give 140. Each
    // process below is measured against this whole sum, less its own reports.
    cabe = PPDiferenca(op.pregItens[i].vQuantidadeProgramada.int64, op.pregItens[i].vQuantidadeCancelada.int64, liquida) &&
           PPSoma(quantidade, liquida, quantidade);
  }
  for (uint16_t i = 0; cabe && op.pregProcessos && i < op.usQtdProcessos; ++i) {
    const _REG_VARMO_OP_PROCESSOPS& processo = op.pregProcessos[i];
    // Processes in situation 50 and those that do not use the resource add nothing.
    if (processo.cSituacao == 50 || !ServidorOPRemessa::ProcessoTemRecurso(processo, ulRecurso)) continue;
    int64_t horas = 0;
    cabe = ServidorOPRemessa::HorasProcesso(processo, recurso, quantidade, horas) && PPSoma(saldo, horas, saldo);
  }
  // Frees what LePonteiros put into op, on success and on overflow alike, which is why it stands
  // before the test of cabe.
  LiberaRegistroOP(&op, 0);
  if (!cabe) return kPPErroValorExcedeCampo;
  pvSaldoRecurso->vSaldoRecurso.int64 = saldo;
  return S_OK;
}
