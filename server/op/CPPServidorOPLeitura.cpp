// Reading and lists of production orders: the key searches through the order filter and its
// pre-selection, the readers of whole orders and of headers, the pending items of an order and the
// open balances of the items' sources.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "access/PPPosicaoProduto.h"
#include "access/PPLiberaRegistro.h"
#include "foundation/CQVArqEx.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/com/taskmem.h"
#include "rules/PPQuantidade.h"
#include "server/CPPArqEx.h"
#include "server/CPPArquivosSubclasses.h"
#include "server/PPDatasChamada.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPServidorCadastro.h"
#include "server/op/CPPServidorOP.h"
#include "server/op/PPCodigosOP.h"
#include "server/op/PPPedidoOP.h"
#include "server/op/PPConversaoOP.h"
#include "server/op/PPFontesOP.h"
#include "server/op/PPRegistrosOP.h"
#include "server/op/PPSequenciaOP.h"

namespace {
namespace ServidorOPLeitura {

using Arquivos = CPPArquivosOP;

// A search reads the headers with what the filter may look at: items, processes, their resources.
constexpr uint32_t kArquivosBusca = Arquivos::kArqOP | Arquivos::kArqItem | Arquivos::kArqProcesso | Arquivos::kArqRP;

// Between two reads that a killed operation's entries explain: its put-back comes with the next
// operation or session of the company.
constexpr DWORD kPausaReleitura = 100;  // ms

// The kinds of the filter's initialisation key.
constexpr uint16_t kChaveRemessa = 1;
constexpr uint16_t kChaveApontamento = 2;

// Membership test over a short literal list of situation codes, so callers can write the accepted
// set in place, as in Entre(ordem.cSituacao, {1, 2}).
bool Entre(uint8_t valor, std::initializer_list<uint8_t> valores) {
  return std::find(valores.begin(), valores.end(), valor) != valores.end();
}


// The raw integer of a CY, which counts ten-thousandths: 12.5 comes out as 125000. The balances
// are summed on these integers, so no rounding enters the sums.
int64_t Valor(CY valor) { return valor.int64; }

// The product, kind and grid of a filter that names a product against a record's (an order's, an
// item's): the kind only when the filter names one.
template <class Registro>
bool MesmoProduto(const _REG_POSICAO_PRODUTOPS& filtro, uint8_t cTipoFiltro, const Registro& registro) {
  // A filter kind of 0 skips this test, so a product filter without a kind matches the record on
  // product and grid alone.
  if (cTipoFiltro && cTipoFiltro != static_cast<uint8_t>(registro.cTipoProdutoServico)) return false;
  return PPPosicaoNoFiltro(filtro, {registro.lPonteiroProduto, registro.iPonteiroItemGrade1,
                                    registro.iPonteiroItemGrade2, registro.iPonteiroItemGrade3});
}

// ---------------------------------------------------------------------------------------------------
// Runs and texts of an open month

// A list of a COM record as it is handed out: an array of the task allocator and its count.
template <class Elemento>
struct ListaLida {
  // Both fields start empty and LeLista sets them together at its end, so a null pointer goes with
  // a count of 0.
  Elemento* pElementos = nullptr;
  uint16_t usQuantidade = 0;
};

// A run converted element by element (converte(disco, zeroed element) -> HRESULT) into a new array;
// an empty run gives no array. On failure nothing stays allocated.
template <class Disco, class Elemento, class Converte>
HRESULT LeLista(CPPArqEx& arquivo, uint32_t primeiro, uint16_t quantidade, ListaLida<Elemento>* lista,
                Converte converte) {
  *lista = {};
  // The whole run is read into memory before the array is allocated, so a failed read has nothing
  // to give back.
  std::vector<Disco> discos;
  if (HRESULT hr = PPLeSequenciaOP(arquivo, primeiro, quantidade, discos)) return hr;
  if (discos.empty()) return S_OK;
  // CoTaskMemAlloc is used because the array leaves the server inside a COM record and its
  // receiver frees it with the matching CoTaskMemFree.
  auto* elementos = static_cast<Elemento*>(CoTaskMemAlloc(discos.size() * sizeof(Elemento)));
  if (!elementos) return E_OUTOFMEMORY;
  for (size_t i = 0; i < discos.size(); ++i) {
    // CoTaskMemAlloc returns uninitialised memory, so the element is zeroed before its converter
    // runs; a converter may then set just some of the fields.
    elementos[i] = Elemento{};
    // A failing converter frees the array alone, not what its elements may point to. A converter
    // used here must therefore not leave memory of its own in an element. The converters are
    // called in ascending order, once per element until one fails, which LeItens relies on for its
    // index.
    if (HRESULT hr = converte(discos[i], elementos[i])) {
      CoTaskMemFree(elementos);
      return hr;
    }
  }
  *lista = {elementos, quantidade};
  return S_OK;
}

// The text at `ponteiro` of an open text file into a COM field, cut to fit; a failure is 1590.
template <size_t N>
HRESULT LeTexto(CQVArqDyn& arquivo, uint32_t ponteiro, char (&campo)[N]) {
  // The text goes through a CString first because its stored length is independent of the size of
  // the COM field, whose size N is deduced from the array passed in.
  CString texto;
  if (HRESULT hr = PPLeTextoDyn(&arquivo, ponteiro, texto)) return PPErroTexto(hr);
  PPCopiaCampo(campo, texto);
  return S_OK;
}

// The header of a key, from the set opened (read-only) on the key's month.
HRESULT LeCabecalho(Arquivos& arquivos, uint32_t ulChave, PPDiscoOP* ordem) {
  // The key joins a month and a record number. The month picks the file, the number the record in
  // it. On success the set stays open on that month, and the callers go on to read the order's
  // processes, items and texts from it without opening anything more.
  const uint16_t usMes = QVGetMesAnoDaChave(ulChave);
  // Tested before SetModo so that a month without an order file is answered with its own error
  // instead of a failure to open.
  if (!arquivos.Existe(Arquivos::kArqOP, usMes)) return PPErroHResult(kPPErroMesSemOP);
  if (HRESULT hr = arquivos.SetModo(usMes, 'L')) return hr;
  const uint32_t registro = QVGetNumeroDaChave(ulChave);
  // Record numbers start at 1. Number 0 is answered as an end of file, the same error that
  // PPReleituraOP::Outra weighs when it decides whether to read again.
  if (registro == 0) return PPErroHResult(kQVErroFimArquivo);
  if (int erro = arquivos.m_arqOP.Le(registro, ordem)) return PPErroHResultMotor(erro);
  // A removed record still exists in the file, so the read itself succeeds and the flag has to be
  // tested. The header in `ordem` is then filled although the call fails.
  return ordem->cRemovido ? PPErroHResult(kPPErroRegistroRemovido) : S_OK;
}

// The disk record does not carry its own key, so both forms are added here: lPonteiroOP gets the
// number within the month, ulChaveOP the whole key with the month.
void ConverteCabecalho(const PPDiscoOP& ordem, uint32_t ulChave, _REG_VARMO_OPPS& registro) {
  PPConverteParaCOM(ordem, registro);
  registro.lPonteiroOP = static_cast<int32_t>(QVGetNumeroDaChave(ulChave));
  registro.ulChaveOP = ulChave;
}

// What a reading gave one order record, given back to the task allocator.
void LiberaLeitura(_REG_VARMO_OPPS& registro) {
  // The contents of the processes go first, while the array that holds them still exists. This
  // loop trusts usQtdProcessos, so that count must cover zeroed or filled elements, which
  // LeProcessos sees to before it hands over the array.
  for (uint16_t i = 0; registro.pregProcessos && i < registro.usQtdProcessos; ++i)
    LiberaRegistroOPProcesso(&registro.pregProcessos[i], 0);
  CoTaskMemFree(registro.pregProcessos);
  CoTaskMemFree(registro.pregItens);
  // Clearing the pointers and counts leaves an empty record, so a second call finds nothing to
  // free.
  registro.pregProcessos = nullptr;
  registro.pregItens = nullptr;
  registro.usQtdProcessos = 0;
  registro.usQtdItens = 0;
}

// A sales order of the sales-order server, given back with all it holds.
class PedidoLido {
 public:
  PedidoLido() = default;
  ~PedidoLido() { Libera(); }
  // The object owns the order it read; a copy would free the same block a second time.
  PedidoLido(const PedidoLido&) = delete;
  PedidoLido& operator=(const PedidoLido&) = delete;

  // Reads one order and keeps it until the next Le or the destructor. The order held before is
  // released first, so references obtained from Pedido or Item end with this call.
  HRESULT Le(IQVFT_Pedido* servidor, uint32_t ulChave) {
    Libera();
    const HRESULT hr = servidor->LePedido(ulChave, kLeituraPedidoItens, &m_pedido);
    if (FAILED(hr)) return hr;
    m_ulChave = ulChave;
    // A server that reports success without an order is turned into a failure, so that after a
    // success Pedido can dereference the pointer.
    return m_pedido ? S_OK : E_UNEXPECTED;
  }
  // The pointer is tested along with the key because m_ulChave keeps its old value when a later Le
  // fails.
  bool Lido(uint32_t ulChave) const { return m_pedido && m_ulChave == ulChave; }
  // Call it after a successful Le; it dereferences without a test.
  const tagREG_PEDIDOPS& Pedido() const { return *m_pedido; }
  // The item of that index, or null past the order's items.
  const tagREG_ITENSPEDIDOPS* Item(uint16_t usIdx) const {
    // The index comes from the production order's item, stored apart from the sales order, so it
    // may lie past the present end. Callers must handle null.
    return m_pedido->pregItens && usIdx < m_pedido->iQtdItens ? &m_pedido->pregItens[usIdx] : nullptr;
  }

 private:
  // The contents are released before the block that points to them. The null assigned at the end
  // is what Lido reads as nothing held.
  void Libera() {
    LiberaRegistroPedidoFT(m_pedido);
    CoTaskMemFree(m_pedido);
    m_pedido = nullptr;
  }

  tagREG_PEDIDOPS* m_pedido = nullptr;
  uint32_t m_ulChave = 0;
};

}  // namespace ServidorOPLeitura
}  // namespace

// ---------------------------------------------------------------------------------------------------
// One search or reading

class CPPServidorOP::Leitura {
 public:
  // m_filtro refers to the server's own filter and is no copy: a Leitura sees whatever m_regFiltro
  // holds at the time, which is how the filter that BuscaPonteirosFiltro puts in place reaches the
  // search.
  explicit Leitura(CPPServidorOP& op) : m_op(op), m_filtro(op.m_regFiltro) {}

  // The keys of the orders emitted from usDataInicial to usDataFinal that pass the filter.
  HRESULT Busca(uint16_t usDataInicial, uint16_t usDataFinal, std::vector<uint32_t>* chaves);

  // Fills one record with the header and the parts that usTipoLeitura asks for. On failure the
  // record may already own memory, which the caller gives back with LiberaLeitura.
  HRESULT LeOrdem(ServidorOPLeitura::Arquivos& arquivos, uint32_t ulChave, _REG_VARMO_OPPS& registro,
                  uint16_t usTipoLeitura);
  // An item as the readers give it: usIdxItemOP, the branch, what its requirement or sales order adds.
  HRESULT LeItem(const PPDiscoOP& ordem, const PPDiscoItem& disco, uint16_t usIdx, _REG_VARMO_OP_ITEMPS& item);
  // The open balance of each entry, in place.
  HRESULT SaldosFontes(_REG_VARMO_SALDO_ITEM_OPPS* saldos, uint16_t usQtd);

 private:
  // ---- The filter ----
  bool PreSelecionando() const { return m_filtro.usTipoChaveInicializacao && m_filtro.ulChaveInicializacao; }
  HRESULT MontaPreSelecao();
  HRESULT PreSelecionaApontamento(uint32_t ulChaveApontamento);
  HRESULT PreSelecionaRemessa(uint32_t ulChaveRemessa);
  HRESULT BuscaMes(ServidorOPLeitura::Arquivos& arquivos, uint16_t usMes, uint16_t usDataInicial, uint16_t usDataFinal,
                   std::vector<uint32_t>* chaves);
  HRESULT Passa(ServidorOPLeitura::Arquivos& arquivos, uint32_t ulChave, const PPDiscoOP& ordem, bool* pbPassa);
  bool PassaCabecalho(uint32_t ulChave, const PPDiscoOP& ordem) const;
  bool PassaSituacao(uint8_t cSituacao) const;
  bool PassaReprocesso(const PPDiscoOP& ordem) const;
  HRESULT PassaProcessos(ServidorOPLeitura::Arquivos& arquivos, const PPDiscoOP& ordem, bool* pbPassa);
  HRESULT PassaItens(ServidorOPLeitura::Arquivos& arquivos, const PPDiscoOP& ordem, bool* pbPassa);
  HRESULT PassaPedido(const PPDiscoItem& item, bool* pbPassa);

  // ---- The parts of an order ----
  HRESULT LeTextos(ServidorOPLeitura::Arquivos& arquivos, const PPDiscoOP& ordem, _REG_VARMO_OPPS& registro);
  HRESULT LeProcessos(ServidorOPLeitura::Arquivos& arquivos, uint32_t ulChave, const PPDiscoOP& ordem,
                      _REG_VARMO_OPPS& registro, uint16_t usTipoLeitura);
  HRESULT LeProcesso(ServidorOPLeitura::Arquivos& arquivos, uint32_t ulChave, const PPDiscoOP& ordem,
                     const PPDiscoProcesso& disco, _REG_VARMO_OP_PROCESSOPS& processo, uint16_t usTipoLeitura);
  HRESULT LeListasProcesso(ServidorOPLeitura::Arquivos& arquivos, uint16_t usMes, const PPDiscoProcesso& disco,
                           _REG_VARMO_OP_PROCESSOPS& processo, uint16_t usTipoLeitura);
  HRESULT LeApontamentosProcesso(ServidorOPLeitura::Arquivos& arquivos, uint32_t ulChave, const PPDiscoOP& ordem,
                                 const PPDiscoProcesso& disco, _REG_VARMO_OP_PROCESSOPS& processo,
                                 uint16_t usTipoLeitura);
  HRESULT LeItens(ServidorOPLeitura::Arquivos& arquivos, const PPDiscoOP& ordem, _REG_VARMO_OPPS& registro);
  HRESULT CompletaNecessidade(_REG_VARMO_OP_ITEMPS& item);
  HRESULT CompletaPedido(_REG_VARMO_OP_ITEMPS& item);
  HRESULT LeNecessidade(uint32_t ulChave, PPDiscoNecessidade* necessidade) const;
  HRESULT LePedido(uint32_t ulChave, ServidorOPLeitura::PedidoLido* pedido);

  CPPServidorOP& m_op;
  const _REG_VARMO_FILTROPS& m_filtro;
};

// ---------------------------------------------------------------------------------------------------
// The search

HRESULT CPPServidorOP::Leitura::Busca(uint16_t usDataInicial, uint16_t usDataFinal, std::vector<uint32_t>* chaves) {
  // The first and last months bound the loop in both branches below. The dates themselves stay as
  // the caller gave them and are compared again, order by order, in BuscaMes.
  const uint16_t usPrimeiroMes = PPPrimeiroMesOP();
  const uint16_t usUltimoMes = PPUltimoMesOP();
  uint16_t usMesInicial = QVDataParaMesAno(PPDataDentroDaJanela(usDataInicial));
  uint16_t usMesFinal = QVDataParaMesAno(PPDataDentroDaJanela(usDataFinal));
  if (PreSelecionando()) {
    if (HRESULT hr = MontaPreSelecao()) return hr;
    // An initialisation key that leads to no order is an empty result, not an error, and no file
    // is opened for it.
    if (m_op.m_preSelecao.empty()) return S_OK;
    // Only the pre-selected orders can pass: the months from the first to the last of them hold
    // them all.
    usMesInicial = usUltimoMes;
    // The range starts inside out, from the last month to the first, so that the first key narrows
    // both ends. With months 1 to 20 and keys in months 9 and 5, it goes from 20..1 to 9..9 and
    // then to 5..9.
    usMesFinal = usPrimeiroMes;
    for (uint32_t ulChave : m_op.m_preSelecao) {
      // A key whose month lies outside the window is pulled to its edge, so the range cannot grow
      // past the months of the window.
      const uint16_t usMes = std::clamp(QVGetMesAnoDaChave(ulChave), usPrimeiroMes, usUltimoMes);
      usMesInicial = std::min(usMesInicial, usMes);
      usMesFinal = std::max(usMesFinal, usMes);
    }
  } else {
    // The view date raises the start of a plain search only. With a pre-selection the start stays
    // as received, though BuscaMes still drops pre-selected orders issued outside the dates
    // received.
    if (m_op.m_regMestre.cUsaDataVisualizacao && usDataInicial < m_op.m_regMestre.usDataVisualizacao) {
      usDataInicial = m_op.m_regMestre.usDataVisualizacao;
      usMesInicial = QVDataParaMesAno(usDataInicial);
    }
    // Tested after the view date was applied, since that can move the start past the end; the
    // answer is then an empty list.
    if (usDataInicial > usDataFinal) return S_OK;
  }

  ServidorOPLeitura::Arquivos arquivos;
  // Without user and session: the set serves the search alone and starts no caches.
  if (HRESULT hr = arquivos.Inicializa(m_op.m_strEmpresa, 0, 0)) return hr;
  arquivos.SetArquivos(ServidorOPLeitura::kArquivosBusca);
  for (uint16_t usMes = usMesInicial; usMes <= usMesFinal; ++usMes) {
    // A month without an order file is a gap in the range, not an error.
    if (!arquivos.Existe(ServidorOPLeitura::Arquivos::kArqOP, usMes)) continue;
    if (HRESULT hr = arquivos.SetModo(usMes, 'L')) return hr;
    const HRESULT hr = BuscaMes(arquivos, usMes, usDataInicial, usDataFinal, chaves);
    // The set is closed whether or not the month's search failed, and before the next month is
    // opened. The search's own error is returned ahead of one from the closing.
    const HRESULT hrFecha = arquivos.Fecha();
    if (hr) return hr;
    if (hrFecha) return hrFecha;
  }
  return S_OK;
}

HRESULT CPPServidorOP::Leitura::BuscaMes(ServidorOPLeitura::Arquivos& arquivos, uint16_t usMes, uint16_t usDataInicial,
                                         uint16_t usDataFinal, std::vector<uint32_t>* chaves) {
  // The count doubles as an error signal: a negative one means that it could not be had, and it
  // must be caught before the cast to unsigned below would turn it into a huge limit.
  const int32_t quantidade = arquivos.m_arqOP.GetQuantidadeRegistros();
  if (quantidade < 0) return PPErroHResult(kQVErroArquivo);
  // Records are numbered from 1, so the last one is the count itself. Walking them upwards, month
  // after month, gives the keys in ascending month and record order.
  for (uint32_t registro = 1; registro <= static_cast<uint32_t>(quantidade); ++registro) {
    PPDiscoOP ordem;
    if (int erro = arquivos.m_arqOP.Le(registro, &ordem)) return PPErroHResultMotor(erro);
    const uint16_t usEmissao = ordem.usDataEmissao;
    // The date is compared before Passa, which may have to read processes, items and sales orders.
    // Both ends are included: with 100 to 110, orders issued on 100 and on 110 stay in.
    if (usEmissao < usDataInicial || usEmissao > usDataFinal) continue;
    // The record does not hold its key; it is built from the month being read and the position in
    // the file.
    const uint32_t ulChave = QVMontaChave(usMes, registro);
    bool bPassa = false;
    if (HRESULT hr = Passa(arquivos, ulChave, ordem, &bPassa)) return hr;
    if (bPassa) chaves->push_back(ulChave);
  }
  return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// The pre-selection

HRESULT CPPServidorOP::Leitura::MontaPreSelecao() {
  // The set lives in the server object and outlasts this reading, so it is emptied first;
  // otherwise the orders of an earlier search, or of a first attempt being repeated, would pass
  // too.
  m_op.m_preSelecao.clear();
  switch (m_filtro.usTipoChaveInicializacao) {
    case ServidorOPLeitura::kChaveApontamento:
      return PreSelecionaApontamento(m_filtro.ulChaveInicializacao);
    case ServidorOPLeitura::kChaveRemessa:
      return PreSelecionaRemessa(m_filtro.ulChaveInicializacao);
    // A kind without a case leaves the set empty, and Busca then returns no orders, with success.
    default:
      return S_OK;
  }
}

// The order of the report, unless the report is removed.
HRESULT CPPServidorOP::Leitura::PreSelecionaApontamento(uint32_t ulChaveApontamento) {
  // The month of the report's key serves twice: to find the report's file and to build the key of
  // its order, because ulRegistroOP is just a record number within that same month.
  const uint16_t usMes = QVGetMesAnoDaChave(ulChaveApontamento);
  PPDiscoApontamento apontamento;
  if (HRESULT hr = PPLeRegistroMesOP(m_op.CaminhoArquivo(PPArquivoPeriodoOP::AP, usMes),
                                 QVGetNumeroDaChave(ulChaveApontamento), &apontamento))
    return hr;
  if (!apontamento.cExcluido) m_op.m_preSelecao.insert(QVMontaChave(usMes, apontamento.ulRegistroOP));
  return S_OK;
}

// A shipment not yet invoiced: its order. An invoiced one: the order of every outsourced report,
// not removed, of any month, whose invoice, or its own shipment's invoice, is the shipment's.
HRESULT CPPServidorOP::Leitura::PreSelecionaRemessa(uint32_t ulChaveRemessa) {
  PPDiscoRemessa remessa;
  if (HRESULT hr = PPLeRegistroMesOP(m_op.CaminhoArquivo(PPArquivoPeriodoOP::RM, QVGetMesAnoDaChave(ulChaveRemessa)),
                                 QVGetNumeroDaChave(ulChaveRemessa), &remessa))
    return hr;
  // An invoice key of 0 means not yet invoiced. The order is then taken straight from the
  // shipment, whose ulChaveOP is a whole key and needs no month added.
  const uint32_t ulFatura = remessa.ulChaveFaturaRemessa;
  if (!ulFatura) {
    if (remessa.ulChaveOP) m_op.m_preSelecao.insert(remessa.ulChaveOP);
    return S_OK;
  }

  // A set of its own, apart from the one Busca opens later, since this walk needs the reports and
  // shipments and not the files of the order filter.
  ServidorOPLeitura::Arquivos arquivos;
  if (HRESULT hr = arquivos.Inicializa(m_op.m_strEmpresa, 0, 0)) return hr;
  arquivos.SetArquivos(ServidorOPLeitura::Arquivos::kArqApontamento |
                       ServidorOPLeitura::Arquivos::kArqRemessaIndustrializacao);
  const uint16_t usUltimo = PPUltimoMesOP();
  // The walk covers all months from the first to the last and not just the shipment's month, since
  // a report in another month can carry the same invoice.
  for (uint16_t usMes = PPPrimeiroMesOP(); usMes <= usUltimo; ++usMes) {
    if (!arquivos.Existe(ServidorOPLeitura::Arquivos::kArqApontamento, usMes)) continue;
    if (HRESULT hr = arquivos.SetModo(usMes, 'L')) return hr;
    std::vector<PPDiscoApontamento> apontamentos;
    const int32_t quantidade = arquivos.m_arqApontamento.GetQuantidadeRegistros();
    // The reports of the month are read as one run from record 1. The error is kept in `hr`
    // instead of returned, so that the set is still closed below.
    HRESULT hr = quantidade < 0 ? PPErroHResult(kQVErroArquivo)
                                : PPLeSequenciaOP(arquivos.m_arqApontamento, 1, quantidade, apontamentos);
    for (size_t i = 0; hr == S_OK && i < apontamentos.size(); ++i) {
      const PPDiscoApontamento& apontamento = apontamentos[i];
      if (apontamento.cExcluido || apontamento.cTipoProducao != 0) continue;
      uint32_t ulFaturaApontamento = apontamento.lPonteiroNotaFiscalSaida;
      // The report's own shipment is read only when the invoice on the report does not settle it.
      // For invoice 500, a report with 500 counts at once; one with 0 and a shipment record 7
      // counts if record 7 has 500; one with 0 and no shipment record does not count.
      if (ulFaturaApontamento != ulFatura && apontamento.ulRegistroRemessa) {
        PPDiscoRemessa propria;
        // The shipment's record number refers to the month open now. A failed read ends the loop,
        // and the test of `hr` below keeps `propria` from being used.
        hr = PPErroHResultMotor(arquivos.m_arqRemessaIndustrializacao.Le(apontamento.ulRegistroRemessa, &propria));
        ulFaturaApontamento = propria.ulChaveFaturaRemessa;
      }
      if (hr == S_OK && ulFaturaApontamento == ulFatura)
        m_op.m_preSelecao.insert(QVMontaChave(usMes, apontamento.ulRegistroOP));
    }
    // Closed before either error is returned, so a failure in the month does not leave its files
    // open; the error of the walk goes ahead of the closing's.
    const HRESULT hrFecha = arquivos.Fecha();
    if (hr) return hr;
    if (hrFecha) return hrFecha;
  }
  return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// The order filter

HRESULT CPPServidorOP::Leitura::Passa(ServidorOPLeitura::Arquivos& arquivos, uint32_t ulChave, const PPDiscoOP& ordem,
                                      bool* pbPassa) {
  *pbPassa = false;
  // With an initialisation key, membership in the set decides alone and the other fields of the
  // filter are not consulted.
  if (PreSelecionando()) {
    *pbPassa = m_op.m_preSelecao.count(ulChave) != 0;
    return S_OK;
  }
  if (ordem.cRemovido) return S_OK;
  // This rejects an order only when three things meet: the filter asks for the check, the
  // company's settings demand defined resources before reporting, and the order lacks some.
  if (m_filtro.cVerificarDefinicaoRecursos && m_op.m_regMestre.cSohApontarAposDefinirRecursos &&
      !ordem.cTodosRecursosDefinidos)
    return S_OK;
  if (!m_op.m_mestre.GetPermissaoUsuario(ordem.usPonteiroFilial)) return S_OK;
  if (!PassaCabecalho(ulChave, ordem)) return S_OK;
  // The tests run from cheap to costly: the header in memory, then processes, then items and sales
  // orders. A rejected order returns `hr` as well, which is S_OK at that point, with *pbPassa
  // false.
  if (HRESULT hr = PassaProcessos(arquivos, ordem, pbPassa); hr || !*pbPassa) return hr;
  return PassaItens(arquivos, ordem, pbPassa);
}

// A field left at 0 sets no condition, and the conditions that are set must all hold. Nothing is
// read here; the header already in memory is enough.
bool CPPServidorOP::Leitura::PassaCabecalho(uint32_t ulChave, const PPDiscoOP& ordem) const {
  const _REG_VARMO_FILTROPS& f = m_filtro;
  // Despite its name, lPonteiroOP of the filter is compared with the whole key, month included,
  // and not with the record number that the same name holds in an order record.
  if (f.lPonteiroOP && f.lPonteiroOP != ulChave) return false;
  // 1 products, 2 services, 3 both.
  const uint8_t cAdmite = ordem.cTipoProdutoServico == 'P' ? 0x1 : ordem.cTipoProdutoServico == 'S' ? 0x2 : 0;
  // The two kinds are bits. A filter of 1 against a service gives 1 & 2 = 0 and rejects it; 3
  // admits both. An order of neither kind has mask 0 and fails under any filter other than 0.
  if (f.cFiltroProdutoServico && !(f.cFiltroProdutoServico & cAdmite)) return false;
  // The header's product is compared only when the filter names a kind as well, unlike the items'
  // product in PassaItens, which needs the product alone.
  if (f.regPosicaoProdutoServico.lPonteiroProduto && f.cTipoProdutoServico &&
      !ServidorOPLeitura::MesmoProduto(f.regPosicaoProdutoServico, f.cTipoProdutoServico, ordem))
    return false;
  // In this and the next two tests a value below 1 sets no condition.
  if (f.lPonteiroColecao >= 1 && f.lPonteiroColecao != ordem.lPonteiroColecao) return false;
  if (f.lPonteiroTipoOP >= 1 && f.lPonteiroTipoOP != ordem.lPonteiroTipoOP) return false;
  if (f.lPonteiroFluxoProcesso >= 1 && f.lPonteiroFluxoProcesso != ordem.lPonteiroFluxoProcesso) return false;
  if (f.lNumeroOP && f.lNumeroOP != ordem.lNumeroOP) return false;
  if (f.usPonteiroFilial && f.usPonteiroFilial != ordem.usPonteiroFilial) return false;
  if (f.usDataEmissaoInicial && ordem.usDataEmissao < f.usDataEmissaoInicial) return false;
  if (f.usDataEmissaoFinal && ordem.usDataEmissao > f.usDataEmissaoFinal) return false;
  // Drops orders concluded before the date and keeps those still open. With date 100, an order
  // concluded on 99 is out, one concluded on 100 is in.
  if (f.usOPNaoConcluidaAte && PPConcluida(ordem.cSituacao) && ordem.usDataConclusao < f.usOPNaoConcluidaAte)
    return false;
  if (!PassaSituacao(ordem.cSituacao) || !PassaReprocesso(ordem)) return false;
  // The user's number only switches the test on; the order types allowed come from
  // m_tiposOPPermitidos, which must be filled beforehand. An empty list then lets no order
  // through.
  if (f.usPonteiroUsuarioTipoOP &&
      std::find(m_op.m_tiposOPPermitidos.begin(), m_op.m_tiposOPPermitidos.end(), ordem.lPonteiroTipoOP) ==
          m_op.m_tiposOPPermitidos.end())
    return false;
  // The condition touches orders in situation 1 alone; in another situation an order passes even
  // with resources still undefined.
  return !(f.cTodosRecursosDefinidos == 1 && ordem.cSituacao == 1 && !ordem.cTodosRecursosDefinidos);
}

// With any situation marked, the order's must be a marked one.
bool CPPServidorOP::Leitura::PassaSituacao(uint8_t cSituacao) const {
  const _REG_VARMO_FILTROPS& f = m_filtro;
  if (!(f.cOPNaoIniciada || f.cOPIniciada || f.cOPConcluida || f.cOPCancelada || f.cOPSuspensa || f.cOPInterrompida))
    return true;
  // The flags add up: an order passes if one marked flag covers its situation. Concluded is asked
  // of PPConcluida, not of a single code. An order in a situation that no flag covers appears only
  // when nothing is marked.
  return (f.cOPNaoIniciada && cSituacao == 1) || (f.cOPIniciada && cSituacao == 2) ||
         (f.cOPConcluida && PPConcluida(cSituacao)) || (f.cOPCancelada && cSituacao == 99) ||
         (f.cOPSuspensa && cSituacao == 61) || (f.cOPInterrompida && cSituacao == 62);
}

// cOPReprocesso filters also at 0: a plain list leaves reprocess orders out.
bool CPPServidorOP::Leitura::PassaReprocesso(const PPDiscoOP& ordem) const {
  const bool bReprocesso = ordem.cOPReprocesso != 0;
  const bool bConfirmado = ordem.cReprocessoConfirmado != 0;
  // 1 lists reprocess orders alone, 3 just the confirmed ones. 2 mixes plain orders with confirmed
  // reprocesses, so it leaves out reprocesses awaiting confirmation. A value outside 0 to 3
  // matches no order.
  switch (m_filtro.cOPReprocesso) {
    case 0:
      return !bReprocesso;
    case 1:
      return bReprocesso;
    case 2:
      return !bReprocesso || bConfirmado;
    case 3:
      return bReprocesso && bConfirmado;
    default:
      return false;
  }
}

// A receiving process of the filter's process, pending or concluded as asked; a process of the
// filter's resource.
HRESULT CPPServidorOP::Leitura::PassaProcessos(ServidorOPLeitura::Arquivos& arquivos, const PPDiscoOP& ordem,
                                               bool* pbPassa) {
  const int32_t lProcesso = m_filtro.lPonteiroProcesso;
  const int32_t lRecurso = m_filtro.lPonteiroRecurso;
  *pbPassa = true;
  // Without a process or resource in the filter the order passes and its process run is not read.
  if (lProcesso <= 0 && lRecurso <= 0) return S_OK;
  std::vector<PPDiscoProcesso> processos;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqProcesso, ordem.ulPrimeiroProcesso, ordem.usQtdProcessos, processos))
    return hr;
  if (lProcesso > 0) {
    *pbPassa = std::any_of(processos.begin(), processos.end(), [&](const PPDiscoProcesso& processo) {
      // One and the same process must meet the whole condition: the filter's process, receiving
      // reports, and in a wanted situation. If the filter names a process but marks neither
      // pending nor concluded, no process qualifies and the order is rejected.
      if (!processo.cRecebeApontamento || processo.lPonteiroProcesso != lProcesso) return false;
      return (m_filtro.cProcessoPendente && ServidorOPLeitura::Entre(processo.cSituacao, {1, 3, 4, 5, 61})) ||
             (m_filtro.cProcessoConcluido && PPConcluida(processo.cSituacao));
    });
    if (!*pbPassa) return S_OK;
  }
  if (lRecurso <= 0) return S_OK;
  *pbPassa = false;
  // The resource is looked for in all the order's processes, not just in the one that met the
  // process condition, so the two conditions may be met by different processes. The runs of
  // resources are read one process at a time and the search stops at the first hit.
  for (const PPDiscoProcesso& processo : processos) {
    std::vector<PPDiscoRecursoProcesso> recursos;
    if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqRP, processo.ulPrimeiroRecurso, processo.usQuantidadeRecursos,
                                     recursos))
      return hr;
    *pbPassa = std::any_of(recursos.begin(), recursos.end(),
                           [&](const PPDiscoRecursoProcesso& recurso) { return recurso.lPonteiroRecurso == lRecurso; });
    if (*pbPassa) return S_OK;
  }
  return S_OK;
}

// Each of the item conditions that the filter sets needs an item of its own that meets it.
HRESULT CPPServidorOP::Leitura::PassaItens(ServidorOPLeitura::Arquivos& arquivos, const PPDiscoOP& ordem,
                                           bool* pbPassa) {
  const _REG_VARMO_FILTROPS& f = m_filtro;
  const bool bPedido = f.lPonteiroCliente || f.lChavePedido;
  const bool bProduto = f.regPosicaoProdutoServicoItem.lPonteiroProduto != 0;
  const bool bTipos = f.cTipoItemComplemento || f.cTipoItemNecessidade || f.cTipoItemPedido || f.cTipoItemReprocesso;
  *pbPassa = true;
  // With no item condition set, the order passes without its items being read.
  if (!bPedido && !bProduto && !bTipos) return S_OK;
  *pbPassa = false;
  // Clients and sales orders are the sales module's, known only while the branch integrates them.
  if (bPedido && !m_op.m_mestre.GetIntegraPedidos()) return S_OK;
  std::vector<PPDiscoItem> itens;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqItem, ordem.ulPrimeiroItem, ordem.usQtdItens, itens)) return hr;

  // The marked item types are alternatives: one item of one marked type is enough. The groups of
  // types, product and sales order, on the other hand, must all be met, though not by the same
  // item.
  if (bTipos) {
    const bool bAlgum = std::any_of(itens.begin(), itens.end(), [&](const PPDiscoItem& item) {
      return (f.cTipoItemComplemento && item.cTipoItem == kItemComplemento) ||
             (f.cTipoItemNecessidade && item.cTipoItem == kItemNecessidade) ||
             (f.cTipoItemPedido && item.cTipoItem == kItemPedido) ||
             (f.cTipoItemReprocesso && item.cTipoItem == kItemReprocesso);
    });
    if (!bAlgum) return S_OK;
  }
  if (bProduto) {
    const bool bAlgum = std::any_of(itens.begin(), itens.end(), [&](const PPDiscoItem& item) {
      // The kind tested here is the filter's cTipoProdutoServico, the same field that the header
      // test uses; there is no separate one for items.
      return ServidorOPLeitura::MesmoProduto(f.regPosicaoProdutoServicoItem, f.cTipoProdutoServico, item);
    });
    if (!bAlgum) return S_OK;
  }
  if (!bPedido) {
    *pbPassa = true;
    return S_OK;
  }
  // Sales orders come last because they may need a call to another server per item. The loop ends
  // at the first item that passes or at an error.
  for (const PPDiscoItem& item : itens) {
    if (HRESULT hr = PassaPedido(item, pbPassa); hr || *pbPassa) return hr;
  }
  return S_OK;
}

// A sales-order item of the filter's sales order and of a sales order of the filter's client. A
// sales order that cannot be read is not the client's.
HRESULT CPPServidorOP::Leitura::PassaPedido(const PPDiscoItem& item, bool* pbPassa) {
  *pbPassa = false;
  if (item.cTipoItem != kItemPedido) return S_OK;
  // The filter's sales order is compared by key alone, so items of other sales orders are ruled
  // out before any server is asked.
  if (m_filtro.lChavePedido && m_filtro.lChavePedido != item.lPonteiroPedidoNecessidade) return S_OK;
  // Without a client in the filter the matching key is enough, and the sales-order server is not
  // needed.
  if (!m_filtro.lPonteiroCliente) {
    *pbPassa = true;
    return S_OK;
  }
  HRESULT hr = S_OK;
  IQVFT_Pedido* servidor = m_op.GetIPedido(&hr);
  // GetIPedido may return null with a success code. That must not travel on as success, so it
  // becomes E_NOINTERFACE. Unlike an unreadable sales order, a missing server ends the search.
  if (!servidor) return FAILED(hr) ? hr : E_NOINTERFACE;
  ServidorOPLeitura::PedidoLido pedido;
  *pbPassa = SUCCEEDED(pedido.Le(servidor, item.lPonteiroPedidoNecessidade)) &&
             pedido.Pedido().lPonteiroCliente == m_filtro.lPonteiroCliente;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// The parts of an order

HRESULT CPPServidorOP::Leitura::LeOrdem(ServidorOPLeitura::Arquivos& arquivos, uint32_t ulChave,
                                        _REG_VARMO_OPPS& registro, uint16_t usTipoLeitura) {
  PPDiscoOP ordem;
  // Comes first because it also opens the set on the order's month; the texts, processes and items
  // below are read from those open files.
  if (HRESULT hr = ServidorOPLeitura::LeCabecalho(arquivos, ulChave, &ordem)) return hr;
  ServidorOPLeitura::ConverteCabecalho(ordem, ulChave, registro);
  // The lot number is read with any reading type, as part of the header, though its text lies in
  // the text file.
  if (HRESULT hr = ServidorOPLeitura::LeTexto(arquivos.m_arqIE, ordem.ulTextoNumeroLote, registro.szNumeroLote))
    return hr;
  if (usTipoLeitura & kLeTextos) {
    if (HRESULT hr = LeTextos(arquivos, ordem, registro)) return hr;
  }
  // m_cTrabalho2 brings in the processes even when the caller did not ask for them, and
  // LeApontamentosProcesso does the same for their reports.
  if ((usTipoLeitura & kLeProcessos) || m_op.m_cTrabalho2) {
    if (HRESULT hr = LeProcessos(arquivos, ulChave, ordem, registro, usTipoLeitura)) return hr;
  }
  if (usTipoLeitura & kLeItens) return LeItens(arquivos, ordem, registro);
  return S_OK;
}

HRESULT CPPServidorOP::Leitura::LeTextos(ServidorOPLeitura::Arquivos& arquivos, const PPDiscoOP& ordem,
                                         _REG_VARMO_OPPS& registro) {
  CQVArqDyn& textos = arquivos.m_arqIE;
  // The texts are read in a chain: after the first failure the remaining calls are skipped and
  // that first error is returned.
  HRESULT hr = ServidorOPLeitura::LeTexto(textos, ordem.ulTextoInfExtra1, registro.szInfExtra1);
  if (!hr) hr = ServidorOPLeitura::LeTexto(textos, ordem.ulTextoInfExtra2, registro.szInfExtra2);
  if (!hr) hr = ServidorOPLeitura::LeTexto(textos, ordem.ulTextoInfExtra3, registro.szInfExtra3);
  if (!hr) hr = ServidorOPLeitura::LeTexto(textos, ordem.ulTextoInfExtra4, registro.szInfExtra4);
  if (!hr) hr = ServidorOPLeitura::LeTexto(textos, ordem.ulTextoInfExtra5, registro.szInfExtra5);
  if (!hr) hr = ServidorOPLeitura::LeTexto(textos, ordem.ulTextoObservacao, registro.szObservacao);
  if (!hr) hr = ServidorOPLeitura::LeTexto(textos, ordem.ulTextoMensagem, registro.szMensagem);
  return hr;
}

// The array is handed to the record before its processes are filled, so that a failure half-way
// leaves in the record what must be given back.
HRESULT CPPServidorOP::Leitura::LeProcessos(ServidorOPLeitura::Arquivos& arquivos, uint32_t ulChave,
                                            const PPDiscoOP& ordem, _REG_VARMO_OPPS& registro, uint16_t usTipoLeitura) {
  std::vector<PPDiscoProcesso> discos;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqProcesso, ordem.ulPrimeiroProcesso, ordem.usQtdProcessos, discos))
    return hr;
  if (discos.empty()) return S_OK;
  auto* processos =
      static_cast<_REG_VARMO_OP_PROCESSOPS*>(CoTaskMemAlloc(discos.size() * sizeof(_REG_VARMO_OP_PROCESSOPS)));
  if (!processos) return E_OUTOFMEMORY;
  // All elements are zeroed before the record receives the array and its count. LiberaLeitura
  // walks the full count, so after a failure at process 2 of 5 it must find null pointers, not
  // leftover bytes, in the processes not reached.
  for (size_t i = 0; i < discos.size(); ++i) processos[i] = _REG_VARMO_OP_PROCESSOPS{};
  registro.pregProcessos = processos;
  registro.usQtdProcessos = static_cast<uint16_t>(discos.size());
  for (size_t i = 0; i < discos.size(); ++i) {
    if (HRESULT hr = LeProcesso(arquivos, ulChave, ordem, discos[i], processos[i], usTipoLeitura)) return hr;
  }
  return S_OK;
}

HRESULT CPPServidorOP::Leitura::LeProcesso(ServidorOPLeitura::Arquivos& arquivos, uint32_t ulChave,
                                           const PPDiscoOP& ordem, const PPDiscoProcesso& disco,
                                           _REG_VARMO_OP_PROCESSOPS& processo, uint16_t usTipoLeitura) {
  // Converts the plain fields first; the lists and reports are then hung on the same element,
  // which already belongs to the order's record. An error can therefore be returned without
  // freeing anything here.
  PPConverteParaCOM(disco, processo);
  if (HRESULT hr = ServidorOPLeitura::LeTexto(arquivos.m_arqIE, disco.ulTextoDetalhe, processo.szDetalhe)) return hr;
  if (HRESULT hr = LeListasProcesso(arquivos, QVGetMesAnoDaChave(ulChave), disco, processo, usTipoLeitura)) return hr;
  return LeApontamentosProcesso(arquivos, ulChave, ordem, disco, processo, usTipoLeitura);
}

// The reports of a process that receives them and was not reported with the order (simple reports).
HRESULT CPPServidorOP::Leitura::LeApontamentosProcesso(ServidorOPLeitura::Arquivos& arquivos, uint32_t ulChave,
                                                       const PPDiscoOP& ordem, const PPDiscoProcesso& disco,
                                                       _REG_VARMO_OP_PROCESSOPS& processo, uint16_t usTipoLeitura) {
  if (!(usTipoLeitura & kLeApontamentos) && !m_op.m_cTrabalho2) return S_OK;
  // A process with simple reports gets none here; those come through LeListasProcesso as a list of
  // their own.
  if (!disco.cRecebeApontamento || disco.usQuantidadeApontamentosSimples) return S_OK;
  _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
  if (HRESULT hr = m_op.LeApontamentosDoProcesso(arquivos, ulChave, ordem, disco, 0, usTipoLeitura, &lista))
    return hr;
  // The array is moved, not copied: from here on the process record holds it, and it is given back
  // with that record.
  processo.pregApontamentos = lista.pregApontamentos;
  processo.usQuantidadeApontamentos = static_cast<uint16_t>(lista.lQuantidade);
  return S_OK;
}

// Reads the lists asked for, one flag of usTipoLeitura per list. Each finished list goes into the
// process before the next is read, so when a later one fails the earlier ones are found and
// released with the order. A list that was not asked for keeps its null pointer and count 0.
HRESULT CPPServidorOP::Leitura::LeListasProcesso(ServidorOPLeitura::Arquivos& arquivos, uint16_t usMes,
                                                 const PPDiscoProcesso& disco, _REG_VARMO_OP_PROCESSOPS& processo,
                                                 uint16_t usTipoLeitura) {
  if (usTipoLeitura & kLeInsumos) {
    ServidorOPLeitura::ListaLida<_REG_VARMO_OP_PROCESSO_INSUMOPS> insumos;
    HRESULT hr = ServidorOPLeitura::LeLista<PPDiscoInsumo>(
        arquivos.m_arqInsumo, disco.ulPrimeiroInsumo, disco.usQuantidadeInsumos, &insumos,
        [&](const PPDiscoInsumo& insumo, _REG_VARMO_OP_PROCESSO_INSUMOPS& com) {
          PPConverteParaCOM(insumo, com);
          const uint32_t ulNecessidade = insumo.ulRegistroNecessidade;
          // On disk the requirement is a record number within the order's month; callers get a
          // whole key. Number 0 means no requirement and must stay 0, since joined with the month
          // it would look like a real key.
          com.lPonteiroNecessidade = ulNecessidade ? static_cast<int32_t>(QVMontaChave(usMes, ulNecessidade)) : 0;
          return S_OK;
        });
    if (hr) return hr;
    processo.pregInsumos = insumos.pElementos;
    processo.usQuantidadeInsumos = insumos.usQuantidade;
  }
  if (usTipoLeitura & kLeApontamentosSimples) {
    ServidorOPLeitura::ListaLida<_REG_VARMO_OP_APONTAMENTO> simples;
    HRESULT hr = ServidorOPLeitura::LeLista<PPDiscoApontamentoSimples>(
        arquivos.m_arqAS, disco.ulPrimeiroApontamentoSimples, disco.usQuantidadeApontamentosSimples, &simples,
        [&](const PPDiscoApontamentoSimples& apontamento, _REG_VARMO_OP_APONTAMENTO& com) {
          PPConverteParaCOM(apontamento, com);
          // The comment lies in the shared text file. A failure to read it fails the whole list,
          // and LeLista frees the array.
          return ServidorOPLeitura::LeTexto(arquivos.m_arqIE, apontamento.ulTextoComentario, com.szComentario);
        });
    if (hr) return hr;
    processo.pregApontamentosSimples = simples.pElementos;
    processo.usQuantidadeApontamentosSimples = simples.usQuantidade;
  }
  if (usTipoLeitura & kLeRecursos) {
    ServidorOPLeitura::ListaLida<_REG_PP_OP_RECURSOPS> recursos;
    HRESULT hr = ServidorOPLeitura::LeLista<PPDiscoRecursoProcesso>(
        arquivos.m_arqRP, disco.ulPrimeiroRecurso, disco.usQuantidadeRecursos, &recursos,
        [](const PPDiscoRecursoProcesso& recurso, _REG_PP_OP_RECURSOPS& com) {
          PPConverteParaCOM(recurso, com);
          return S_OK;
        });
    if (hr) return hr;
    processo.pregRecursos = recursos.pElementos;
    processo.usQuantidadeRecursos = recursos.usQuantidade;
  }
  if (usTipoLeitura & kLeImagens) {
    ServidorOPLeitura::ListaLida<_REG_PP_OP_PROCESSO_IMAGEMPS> imagens;
    HRESULT hr = ServidorOPLeitura::LeLista<PPDiscoImagem>(
        arquivos.m_arqIP, disco.ulPrimeiraImagem, disco.usQtdImagens, &imagens,
        [&](const PPDiscoImagem& imagem, _REG_PP_OP_PROCESSO_IMAGEMPS& com) {
          // Image names have a text file of their own, m_arqIN, unlike the other texts of the
          // process, which are in m_arqIE.
          return ServidorOPLeitura::LeTexto(arquivos.m_arqIN, imagem.ulTextoNomeArquivo, com.szNomeArquivo);
        });
    if (hr) return hr;
    processo.pregImagens = imagens.pElementos;
    processo.usQtdImagens = imagens.usQuantidade;
  }
  if (usTipoLeitura & kLeEtiquetas) {
    ServidorOPLeitura::ListaLida<_REG_PP_OP_PROCESSO_ETIQUETAPS> etiquetas;
    HRESULT hr = ServidorOPLeitura::LeLista<PPDiscoEtiqueta>(arquivos.m_arqProcessoEtiqueta, disco.ulPrimeiraEtiqueta,
                                          disco.usQtdEtiquetas, &etiquetas,
                                          [&](const PPDiscoEtiqueta& etiqueta, _REG_PP_OP_PROCESSO_ETIQUETAPS& com) {
                                            PPConverteParaCOM(etiqueta, com);
                                            return ServidorOPLeitura::LeTexto(arquivos.m_arqIE, etiqueta.ulTextoLeiaute,
                                                                              com.szLeiaute);
                                          });
    if (hr) return hr;
    processo.pregEtiquetas = etiquetas.pElementos;
    processo.usQtdEtiquetas = etiquetas.usQuantidade;
  }
  return S_OK;
}

HRESULT CPPServidorOP::Leitura::LeItens(ServidorOPLeitura::Arquivos& arquivos, const PPDiscoOP& ordem,
                                        _REG_VARMO_OPPS& registro) {
  ServidorOPLeitura::ListaLida<_REG_VARMO_OP_ITEMPS> itens;
  // Counts the items as LeLista converts them, so the first gets index 0. It holds because LeLista
  // converts in disk order and calls the converter once for an item.
  uint16_t usIdx = 0;
  HRESULT hr =
      ServidorOPLeitura::LeLista<PPDiscoItem>(arquivos.m_arqItem, ordem.ulPrimeiroItem, ordem.usQtdItens, &itens,
                                              [&](const PPDiscoItem& disco, _REG_VARMO_OP_ITEMPS& item) {
                                                // One item marked this way is enough to set the flag
                                                // on the whole order; the header does not supply it
                                                // by itself.
                                                if (disco.cGerouOPQtdLimitada == 1) registro.cPossuiItemQtdLimitada = 1;
                                                return LeItem(ordem, disco, usIdx++, item);
                                              });
  if (hr) return hr;
  registro.pregItens = itens.pElementos;
  registro.usQtdItens = itens.usQuantidade;
  return S_OK;
}

// Used by LeItens for whole orders and by LeItensPendentes for open items, so both give an item
// the same fields. The index is passed in because the disk record does not know its position.
HRESULT CPPServidorOP::Leitura::LeItem(const PPDiscoOP& ordem, const PPDiscoItem& disco, uint16_t usIdx,
                                       _REG_VARMO_OP_ITEMPS& item) {
  PPConverteParaCOM(disco, item);
  item.usIdxItemOP = usIdx;
  // An item without a branch of its own takes the order's. This comes before the source is read,
  // because a requirement or sales order replaces the branch with its own.
  if (!item.usPonteiroFilial) item.usPonteiroFilial = ordem.usPonteiroFilial;
  if (disco.cTipoItem == kItemNecessidade) return CompletaNecessidade(item);
  // While the branch does not integrate sales orders, the item is returned with its own data and
  // the sales-order server is not called.
  if (disco.cTipoItem == kItemPedido && m_op.m_mestre.GetIntegraPedidos()) return CompletaPedido(item);
  return S_OK;
}

HRESULT CPPServidorOP::Leitura::CompletaNecessidade(_REG_VARMO_OP_ITEMPS& item) {
  // PPConverteParaCOM must have run before: the key of the source is taken from the converted
  // item. In an item of this type the shared field holds a requirement's key, in a sales-order
  // item a sales order's.
  const uint32_t ulChave = item.lPonteiroPedidoNecessidade;
  PPDiscoNecessidade necessidade;
  if (HRESULT hr = LeNecessidade(ulChave, &necessidade)) return hr;
  item.usPonteiroFilial = necessidade.usPonteiroFilial;
  item.usDataEmissao = necessidade.usDataEmissao;
  // The generating order lies in the requirement's month.
  const int32_t lGeradora = necessidade.lPonteiroOPGeradora;
  // The requirement stores just the record number of the generating order. For a requirement of
  // month 300 with number 12, the key is built from 300 and 12; a number of 0 or less means no
  // generating order and gives 0.
  item.lPonteiroOPGeradora = lGeradora > 0 ? QVMontaChave(QVGetMesAnoDaChave(ulChave), lGeradora) : 0;
  return S_OK;
}

HRESULT CPPServidorOP::Leitura::CompletaPedido(_REG_VARMO_OP_ITEMPS& item) {
  ServidorOPLeitura::PedidoLido lido;
  // The item takes its client, branch, city and issue date from the sales order, so a sales order
  // that cannot be read fails the reading. In the search, PassaPedido treats the same failure as
  // no match.
  if (HRESULT hr = LePedido(item.lPonteiroPedidoNecessidade, &lido)) return hr;
  const tagREG_PEDIDOPS& pedido = lido.Pedido();
  item.lPonteiroCliente = pedido.lPonteiroCliente;
  item.usPonteiroFilial = pedido.iPonteiroFilial;
  item.usPonteiroMunicipio = pedido.iPonteiroMunicipio;
  item.usDataEmissao = pedido.iDataEmissao;
  // Copies the full width of the item's field without looking for a terminator; the source field
  // must be at least that wide.
  std::memcpy(item.cOrdemCompraCliente, pedido.szOrdemCompraCliente, sizeof item.cOrdemCompraCliente);
  // An index past the sales order's items leaves the delivery date as the conversion set it,
  // without an error.
  if (const tagREG_ITENSPEDIDOPS* itemPedido = lido.Item(item.usIdxItemPedido))
    item.usDataEntrega = itemPedido->iDataEntrega;
  return S_OK;
}

HRESULT CPPServidorOP::Leitura::LeNecessidade(uint32_t ulChave, PPDiscoNecessidade* necessidade) const {
  // Read through the file's path and not through the open set, since the requirement may be of
  // another month than the order, and the set is open on the order's month.
  return PPLeRegistroMesOP(m_op.CaminhoArquivo(PPArquivoPeriodoOP::NC, QVGetMesAnoDaChave(ulChave)),
                       QVGetNumeroDaChave(ulChave), necessidade);
}

// A handler without sales-order server answers with the server's creation.
HRESULT CPPServidorOP::Leitura::LePedido(uint32_t ulChave, ServidorOPLeitura::PedidoLido* pedido) {
  // If the caller's holder already has this sales order, the server is not asked again. The saving
  // depends on the caller passing the same holder from call to call.
  if (pedido->Lido(ulChave)) return S_OK;
  HRESULT hr = S_OK;
  IQVFT_Pedido* servidor = m_op.GetIPedido(&hr);
  if (!servidor) return FAILED(hr) ? hr : E_NOINTERFACE;
  return pedido->Le(servidor, ulChave);
}

// Entries sorted by source: a sales order is read once for all its items.
HRESULT CPPServidorOP::Leitura::SaldosFontes(_REG_VARMO_SALDO_ITEM_OPPS* saldos, uint16_t usQtd) {
  const bool bIntegraPedidos = m_op.m_mestre.GetIntegraPedidos();
  // One holder for the whole loop keeps the last sales order read. Entries of orders A, A, B cost
  // two reads, while A, B, A would cost three; the sorting affects the cost, not the balances.
  ServidorOPLeitura::PedidoLido pedido;
  for (uint16_t i = 0; i < usQtd; ++i) {
    _REG_VARMO_SALDO_ITEM_OPPS& saldo = saldos[i];
    const uint32_t ulFonte = saldo.lPonteiroPedidoNecessidade;
    // A new sum for each entry. An entry that is neither a requirement nor an integrated sales
    // order, or whose item index lies past the sales order, adds nothing to it.
    PPSomaExata vSaldo;
    if (saldo.cTipoItem == kItemPedido && bIntegraPedidos) {
      if (HRESULT hr = LePedido(ulFonte, &pedido)) return hr;
      if (const tagREG_ITENSPEDIDOPS* item = pedido.Item(saldo.usIdxItemPedido)) vSaldo = PPSaldoItemPedido(*item);
    } else if (saldo.cTipoItem == kItemNecessidade) {
      PPDiscoNecessidade necessidade;
      if (HRESULT hr = LeNecessidade(ulFonte, &necessidade)) return hr;
      vSaldo = PPSaldoNecessidade(necessidade);
    }
    int64_t quantidade = 0;
    // The sum is exact and may be larger than the field. It is then refused instead of cut, which
    // ends the call; entries before this one already have their balances.
    if (!vSaldo.Resultado(quantidade)) return kPPErroValorExcedeCampo;
    saldo.vQuantidade.int64 = quantidade;
  }
  return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Reading beside a put-back (server/PPDiarioOperacao.h)

PPReleituraOP::PPReleituraOP(const CString& diretorio) : m_strDiretorio(diretorio), m_inicio(GetTickCount()) {}

// Tells whether a failed reading should be run again. Just the end-of-file error qualifies, as a
// run cut short beneath the reader would give it. Other results, success included, are final at
// once.
bool PPReleituraOP::Outra(HRESULT hr) {
  // A read under the lock stands. The thread of an operation holds the order lock, or resolves the
  // journal itself: no put-back runs beside it.
  if (hr != PPErroHResult(kQVErroFimArquivo) || m_ordens.EstaMarcado() || CQVMarcasRetidas::DaThread()) return false;
  // A failure to take the mark ends the retries, and the reader keeps its first error.
  if (m_ordens.Marca(m_strDiretorio, kPPMarcaOP, m_inicio)) return false;
  // With no entries left in the journal, the answer is to read again with the mark still held.
  // That reading is the last one: the next call finds the mark and returns false.
  if (!PPDiarioOPComEntradas(m_strDiretorio)) return true;
  // A killed operation's entries (or a killed put-back's): its put-back is still to come.
  m_ordens.Desmarca();
  // The waiting time counts from the construction of the object and covers all rounds together,
  // not each round anew.
  if (GetTickCount() - m_inicio >= CQVArqMarca::kEsperaMarca) return false;
  // The pause comes after the mark was given up, so that the operation that does the put-back can
  // take it in the meantime.
  Sleep(ServidorOPLeitura::kPausaReleitura);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// The operations

HRESULT CPPServidorOP::BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS) {
  // Tested here as well as in BuscaPonteirosPeriodo because the dates below are taken from
  // m_regMestre, which has to be loaded first.
  if (!m_cInicializado) {
    if (pRegPS) *pRegPS = {};
    return PPErroHResult(kPPErroNaoInicializado);
  }
  // A view date in use replaces the lower end of the period as the start; the end is the period's
  // own. The search runs with the filter that m_regFiltro holds at the moment.
  const uint16_t usInicial =
      m_regMestre.cUsaDataVisualizacao ? m_regMestre.usDataVisualizacao : m_regMestre.usDataInferiorPeriodo;
  return BuscaPonteirosPeriodo(usInicial, m_regMestre.usDataSuperiorPeriodo, pRegPS);
}

HRESULT CPPServidorOP::BuscaPonteirosPeriodo(uint16_t usDataInicial, uint16_t usDataFinal,
                                             _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) {
  if (!pRegPS) return E_POINTER;
  *pRegPS = {};
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  // The filter follows the orders' processes and items.
  return PPLeituraOP(m_strDiretorio, [&]() -> HRESULT {
    // The list is created inside the repeated function, so a second run starts empty and does not
    // return the keys of the first run twice.
    std::vector<uint32_t> chaves;
    Leitura leitura(*this);
    if (HRESULT hr = leitura.Busca(usDataInicial, usDataFinal, &chaves)) return hr;
    // Reached only after a complete search; on an error the caller's record stays empty as it was
    // cleared above.
    return PPEntregaPonteiros(chaves, pRegPS);
  });
}

HRESULT CPPServidorOP::BuscaPonteirosFiltro(_REG_VARMO_FILTROPS RegPS, _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) {
  if (!m_cInicializado) {
    if (pRegPS) *pRegPS = {};
    return PPErroHResult(kPPErroNaoInicializado);
  }
  // The filter is swapped into the server because the reading works on m_regFiltro itself. The
  // previous one is put back after a failure too, so this call does not change the filter of later
  // searches.
  const _REG_VARMO_FILTROPS guardado = m_regFiltro;
  m_regFiltro = RegPS;
  const HRESULT hr = BuscaPonteiros(pRegPS);
  m_regFiltro = guardado;
  return hr;
}

HRESULT CPPServidorOP::LePonteiros(uint32_t lQtd, const uint32_t* plPntrs, _REG_VARMO_OPPS* pRegPS,
                                   uint16_t usTipoLeitura) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (lQtd == 0) return S_OK;
  if (!plPntrs || !pRegPS) return E_POINTER;
  // All records are cleared before the first read. Wherever the reading stops, those after the
  // stop are empty, without stray pointers from the caller's memory.
  for (uint32_t i = 0; i < lQtd; ++i) pRegPS[i] = _REG_VARMO_OPPS{};
  // Read again after a put-back from the order that met it on, the orders before it standing.
  uint32_t i = 0;
  return PPLeituraOP(m_strDiretorio, [&]() -> HRESULT {
    // The file set and the reading are made anew in each run, so a repetition does not go on with
    // files opened before the put-back.
    ServidorOPLeitura::Arquivos arquivos;
    if (HRESULT hr = arquivos.Inicializa(m_strEmpresa, 0, 0)) return hr;
    Leitura leitura(*this);
    // The index advances only after a complete order, so a repeated run resumes at the one that
    // failed.
    for (; i < lQtd; ++i) {
      if (HRESULT hr = leitura.LeOrdem(arquivos, plPntrs[i], pRegPS[i], usTipoLeitura)) {
        // What the failed order had already gathered is freed and its record cleared, ready to be
        // filled again. If the second of three orders fails for good, the first remains filled and
        // is the caller's to release, and the other two are empty.
        ServidorOPLeitura::LiberaLeitura(pRegPS[i]);
        pRegPS[i] = _REG_VARMO_OPPS{};
        return hr;
      }
    }
    return S_OK;
  });
}

HRESULT CPPServidorOP::LePonteirosSomenteCabecalho(uint32_t lQtd, const uint32_t* plPntrs, _REG_VARMO_OPPS* pRegPS) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (lQtd == 0) return S_OK;
  if (!plPntrs || !pRegPS) return E_POINTER;
  ServidorOPLeitura::Arquivos arquivos;
  if (HRESULT hr = arquivos.Inicializa(m_strEmpresa, 0, 0)) return hr;
  // Limits the set to the header file. The records therefore come without lot number, texts,
  // processes and items, and they own no memory.
  arquivos.SetArquivos(ServidorOPLeitura::Arquivos::kArqOP);
  for (uint32_t i = 0; i < lQtd; ++i) {
    // Records are cleared one by one as they are reached; after an error, those behind the failing
    // one are still as the caller passed them.
    pRegPS[i] = _REG_VARMO_OPPS{};
    PPDiscoOP ordem;
    if (HRESULT hr = ServidorOPLeitura::LeCabecalho(arquivos, plPntrs[i], &ordem)) return hr;
    ServidorOPLeitura::ConverteCabecalho(ordem, plPntrs[i], pRegPS[i]);
  }
  return S_OK;
}

HRESULT CPPServidorOP::LeCabecalhoOP(uint32_t lPntr, _REG_VARMO_OPPS* pRegPS) {
  if (!pRegPS) return E_POINTER;
  *pRegPS = _REG_VARMO_OPPS{};
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  // Key 0 means no order and gives an empty record with success, whereas
  // LePonteirosSomenteCabecalho would pass it on to LeCabecalho and fail.
  if (lPntr == 0) return S_OK;
  return LePonteirosSomenteCabecalho(1, &lPntr, pRegPS);
}

HRESULT CPPServidorOP::LeItensPendentesOP(uint32_t lPntr, REG_VARMO_LISTA_DADO_ITEM_PEDIDO_OPPS* pRegPS) {
  if (!pRegPS) return E_POINTER;
  *pRegPS = {};
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (lPntr == 0) return S_OK;
  // Items lie in another file than the header that counts them, so the two are read under
  // PPLeituraOP and repeated together. The list is filled at the very end, so a run that fails
  // leaves nothing in it.
  return PPLeituraOP(m_strDiretorio, [&] { return LeItensPendentes(lPntr, pRegPS); });
}

HRESULT CPPServidorOP::LeItensPendentes(uint32_t lPntr, REG_VARMO_LISTA_DADO_ITEM_PEDIDO_OPPS* pRegPS) {
  ServidorOPLeitura::Arquivos arquivos;
  if (HRESULT hr = arquivos.Inicializa(m_strEmpresa, 0, 0)) return hr;
  // Just the header and the item run are read from the order's month; requirements and sales
  // orders are reached by LeItem through other ways.
  arquivos.SetArquivos(ServidorOPLeitura::Arquivos::kArqOP | ServidorOPLeitura::Arquivos::kArqItem);
  PPDiscoOP ordem;
  if (HRESULT hr = ServidorOPLeitura::LeCabecalho(arquivos, lPntr, &ordem)) return hr;
  // In situations other than 1 and 2 nothing counts as pending, and the answer is an empty list
  // with success.
  if (!ServidorOPLeitura::Entre(ordem.cSituacao, {1, 2})) return S_OK;
  std::vector<PPDiscoItem> discos;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqItem, ordem.ulPrimeiroItem, ordem.usQtdItens, discos)) return hr;

  Leitura leitura(*this);
  std::vector<_REG_VARMO_OP_ITEMPS> pendentes;
  for (size_t i = 0; i < discos.size(); ++i) {
    const PPDiscoItem& disco = discos[i];
    PPSomaExata saldo;
    // What is still to be produced: with 100 scheduled, 60 produced, 5 lost and 10 cancelled, the
    // sum is 25. Losses and cancellations reduce the open quantity just as production does.
    saldo.Mais(ServidorOPLeitura::Valor(disco.vQuantidadeProgramada))
        .Menos(ServidorOPLeitura::Valor(disco.vQuantidadeProduzida))
        .Menos(ServidorOPLeitura::Valor(disco.vQuantidadePerdida))
        .Menos(ServidorOPLeitura::Valor(disco.vQuantidadeCancelada));
    int64_t vSaldo = 0;
    if (!PPEmAberto(saldo, vSaldo)) return kPPErroValorExcedeCampo;
    // An item closed by force is not pending whatever its balance, nor is one produced in full or
    // beyond. The test comes before LeItem, so no source is read for items that are left out.
    if (disco.cEncerramentoForcado || vSaldo <= 0) continue;
    _REG_VARMO_OP_ITEMPS item{};
    // The index is the position among all the order's items, not among the pending ones: if the
    // second of three is closed, the result carries 0 and 2.
    if (HRESULT hr = leitura.LeItem(ordem, disco, static_cast<uint16_t>(i), item)) return hr;
    item.vQuantidadeSaldo.int64 = vSaldo;
    pendentes.push_back(item);
  }
  if (pendentes.empty()) return S_OK;
  // Allocated after the last item was read, so no earlier error has to free it. The caller
  // receives the array and must free it with CoTaskMemFree.
  auto* itens = static_cast<_REG_VARMO_OP_ITEMPS*>(CoTaskMemAlloc(pendentes.size() * sizeof(_REG_VARMO_OP_ITEMPS)));
  if (!itens) return E_OUTOFMEMORY;
  std::copy(pendentes.begin(), pendentes.end(), itens);
  pRegPS->pRegDadoItemPedidoOP = itens;
  pRegPS->lQuantidade = static_cast<int32_t>(pendentes.size());
  return S_OK;
}

HRESULT CPPServidorOP::BuscaSaldoItemOP(uint16_t usQtd, const _REG_VARMO_SALDO_ITEM_OPPS* pRegPSIn,
                                        _REG_VARMO_SALDO_ITEM_OPPS* pRegPSOut) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (usQtd == 0) return S_OK;
  if (!pRegPSIn || !pRegPSOut) return E_POINTER;
  // The work is done in the caller's output array, which must have room for usQtd entries; the
  // input stays unchanged.
  std::copy(pRegPSIn, pRegPSIn + usQtd, pRegPSOut);
  // Clears any quantity that came with the input, so after an error the entries not reached show 0
  // instead of an old value.
  for (uint16_t i = 0; i < usQtd; ++i) pRegPSOut[i].vQuantidade.int64 = 0;
  // The answer comes back in order of source key, not in the order asked: sources 30, 10, 30
  // return as 10, 30, 30. Callers must match entries by key and item index. Being stable, the sort
  // keeps entries of one source in their given order.
  std::stable_sort(pRegPSOut, pRegPSOut + usQtd,
                   [](const _REG_VARMO_SALDO_ITEM_OPPS& a, const _REG_VARMO_SALDO_ITEM_OPPS& b) {
                     return a.lPonteiroPedidoNecessidade < b.lPonteiroPedidoNecessidade;
                   });
  Leitura leitura(*this);
  return leitura.SaldosFontes(pRegPSOut, usQtd);
}
