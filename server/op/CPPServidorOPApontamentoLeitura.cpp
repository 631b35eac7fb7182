// Single production reports: the report filter and the walks that the searches build on, the
// reads of reports by key with their sub-lists, and the reports of one process of an order.
#include "server/op/CPPServidorOP.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/com/taskmem.h"
#include "server/CPPArqEx.h"
#include "server/CPPArquivosSubclasses.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPServidorCadastro.h"
#include "server/op/PPCodigosOP.h"
#include "server/op/PPConversaoOP.h"
#include "server/op/PPSequenciaOP.h"

namespace {
namespace ServidorOPApontamentoLeitura {

using Arquivos = CPPArquivosOP;

// LeApontamento's read kinds (named apart from the class's own kLe... bits of LePonteiros).
constexpr uint16_t kTipoRetornos = 0x2;
// Movements are built from the production's own movement and lot records. When 0x10 is asked as
// well, this kind wins.
constexpr uint16_t kTipoMovimentosDisco = 0x4;
constexpr uint16_t kTipoRecursos = 0x8;
// Movements are asked of the stock interface by their stock key. A movement without a key still
// comes from its own record.
constexpr uint16_t kTipoMovimentosEstoque = 0x10;
constexpr uint16_t kTipoRemessa = 0x20;
constexpr uint16_t kTipoOperacoes = 0x40;
// TipoLeituraApontamentos does not set this bit, so the lists of a process come without pending
// entries; a caller of LeApontamento asks for them itself.
constexpr uint16_t kTipoEntradasPendentes = 0x8000;
// What LeApontamentosDoProcesso always asks: returns and the shipment.
constexpr uint16_t kTipoApontamentosProcesso = 0x23;
// The read kind of a shipment with its inputs.
constexpr uint8_t kTipoRemessaCompleta = 255;

// A list read into a new array of the task allocator, for the caller to hand to its record.
template <class Elemento>
struct Lista {
  // Starts at 0 and stays 0 if the array cannot be allocated, so the count and the pointer agree
  // on every way out.
  uint16_t quantidade = 0;
  // Nothing here frees the array. The holder of the list must move it into a record even when the
  // read failed, or the memory is lost.
  Elemento* elementos = nullptr;
};

// A zeroed array of n elements from the task allocator; null for none.
template <class Elemento>
HRESULT NovoArray(uint32_t n, Elemento** ppElementos) {
  *ppElementos = nullptr;
  // An empty list is a success with a null pointer, not a zero-length block.
  if (n == 0) return S_OK;
  // The array leaves through a COM record and is released with CoTaskMemFree, so new or malloc
  // would not match.
  auto* elementos = static_cast<Elemento*>(CoTaskMemAlloc(n * sizeof(Elemento)));
  if (!elementos) return E_OUTOFMEMORY;
  // The zeros give nested pointers and counts an empty state. A release can then pass over
  // elements that no conversion reached.
  std::memset(static_cast<void*>(elementos), 0, n * sizeof(Elemento));
  *ppElementos = elementos;
  return S_OK;
}

// A run read into a new array, each record turned into its element by converte(disco, elemento)
// -> HRESULT. The list holds the array and the whole count from the start; a failure part way
// leaves the elements not reached zeroed.
template <class Disco, class Elemento, class Converte>
HRESULT LeSequencia(CPPArqEx& arquivo, uint32_t primeiro, uint16_t quantidade, Lista<Elemento>& lista,
                    Converte converte) {
  // The test takes any non-zero result as a reason to leave, so S_FALSE would end the read just as
  // an error does.
  if (HRESULT hr = NovoArray(quantidade, &lista.elementos)) return hr;
  // Set before the walk, because an element that failed half way may already own lists and a
  // release has to reach it.
  lista.quantidade = quantidade;
  return PPPercorreSequenciaOP<Disco>(arquivo, primeiro, quantidade, [&](uint32_t i, const Disco& disco) {
    return converte(disco, lista.elementos[i]);
  });
}

// A text of PPIE into a COM text field, cut to the field; offset 0 is no text.
template <size_t N>
HRESULT LeTexto(Arquivos& arquivos, uint32_t ulTexto, char (&campo)[N]) {
  // Returning here leaves the field as it was, so the caller's record must already be zeroed for a
  // missing text to read as empty.
  if (ulTexto == 0) return S_OK;
  CString texto;
  if (HRESULT hr = PPLeTextoDyn(&arquivos.m_arqIE, ulTexto, texto)) return hr;
  PPCopiaCampo(campo, texto);
  return S_OK;
}

// One entry of an operation (its counter, quantity, interval or detail) into a new one-element
// array, when bTem; else null.
template <class Disco, class Elemento, class Converte>
HRESULT LeEntradaOperacao(CPPArqEx& arquivo, bool bTem, uint32_t ulRegistro, Elemento** ppRegPS, Converte converte) {
  *ppRegPS = nullptr;
  // The flag kept in the operation decides, not the record number: with the flag at 0 the number
  // is not looked at.
  if (!bTem) return S_OK;
  Disco disco;
  if (HRESULT hr = PPLeRegistroOP(arquivo, ulRegistro, &disco)) return hr;
  Elemento* elemento = nullptr;
  // Allocated after the record was read, so a failed read has nothing to free.
  if (HRESULT hr = NovoArray(1, &elemento)) return hr;
  // Freeing the element alone is enough, because the converters passed here fill numbers and fixed
  // text fields and attach no memory to it. A converter that allocates would need its own release.
  if (HRESULT hr = converte(disco, *elemento)) {
    CoTaskMemFree(elemento);
    return hr;
  }
  *ppRegPS = elemento;
  return S_OK;
}

// The files that a read kind needs, for a set built for the read.
uint32_t ArquivosLeitura(uint16_t usTipoLeitura) {
  // The report and its texts are read for any kind, since the comment and the reason for a forced
  // closing are fetched unconditionally.
  uint32_t lBits = Arquivos::kArqApontamento | Arquivos::kArqIE;
  const bool bMovimentos = usTipoLeitura & (kTipoMovimentosDisco | kTipoMovimentosEstoque | kTipoEntradasPendentes);
  if (usTipoLeitura & kTipoRetornos) lBits |= Arquivos::kArqRetornoIndExterna;
  // Lots go with movements because a movement built from disk looks up its lot. The stock kind
  // needs them too, for movements that have no stock key.
  if (bMovimentos) lBits |= Arquivos::kArqMovtoApontamento | Arquivos::kArqLoteMovimento;
  // Operations are reached through their resource records, so 0x40 alone must still open the
  // resource file.
  if (usTipoLeitura & (kTipoRecursos | kTipoOperacoes)) lBits |= Arquivos::kArqApontamentoRecurso;
  if (usTipoLeitura & kTipoOperacoes) lBits |= Arquivos::kArqAO;
  if (usTipoLeitura & kTipoRemessa) lBits |= Arquivos::kArqRemessaIndustrializacao | Arquivos::kArqIR | Arquivos::kArqID;
  return lBits;
}

// Releases what each report owns before the array that holds the reports, then leaves an empty
// list. A second call therefore does nothing: the loop runs zero times and CoTaskMemFree accepts
// null.
void LiberaApontamentos(_REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS) {
  for (int32_t i = 0; i < pRegPS->lQuantidade; ++i) LiberaRegistroApontamento(&pRegPS->pregApontamentos[i], 0);
  CoTaskMemFree(pRegPS->pregApontamentos);
  pRegPS->lQuantidade = 0;
  pRegPS->pregApontamentos = nullptr;
}

}  // namespace ServidorOPApontamentoLeitura
}  // namespace

// Translates the read kind of a process into the read kind of its reports; the two use different
// bits, so one must not be passed for the other. The result starts at 0x23 and bits are added to
// it: resources and operations give 0x23 + 0x8 + 0x40 = 0x6B.
uint16_t CPPServidorOP::TipoLeituraApontamentos(uint16_t usTipoLeitura) {
  uint16_t tipo = ServidorOPApontamentoLeitura::kTipoApontamentosProcesso;
  if (PPTipoLeituraBit8ou12(usTipoLeitura)) tipo |= ServidorOPApontamentoLeitura::kTipoRecursos;
  if (PPTipoLeituraBit12(usTipoLeitura)) tipo |= ServidorOPApontamentoLeitura::kTipoOperacoes;
  if (PPTipoLeituraBit6(static_cast<uint8_t>(usTipoLeitura)))
    tipo |= ServidorOPApontamentoLeitura::kTipoMovimentosDisco;
  // Both movement kinds may end up set, as in 0x23 + 0x4 + 0x10 = 0x37. LeApontamentoNoConjunto
  // settles it in favour of the disk.
  if (PPTipoLeituraBit9(usTipoLeitura)) tipo |= ServidorOPApontamentoLeitura::kTipoMovimentosEstoque;
  return tipo;
}

// ---------------------------------------------------------------------------------------------------
// The filter and the walks

HRESULT CPPServidorOP::SetFiltroApontamento(_REG_VARMO_FILTRO_APONTAMENTOPS RegPS) {
  // The filter is kept in the object and serves the walks that follow until it is replaced or
  // cleared.
  m_regFiltroApontamento = RegPS;
  return S_OK;
}

HRESULT CPPServidorOP::LimpaFiltroApontamento() {
  // A zero field means no restriction, so the cleared filter lets through each report that is not
  // removed and whose branch the user may see.
  m_regFiltroApontamento = _REG_VARMO_FILTRO_APONTAMENTOPS{};
  return S_OK;
}

// Tests the criteria one after another and fails on the first that does not hold; a criterion left
// at zero is skipped. The caller must pass the order that the report belongs to, since branch,
// product, project and flow are compared on the order and not on the report.
bool CPPServidorOP::ConfereFiltroApontamento(uint32_t ulChaveApontamento, const PPDiscoApontamento& apontamento,
                                             const PPDiscoOP& op) const {
  const _REG_VARMO_FILTRO_APONTAMENTOPS& filtro = m_regFiltroApontamento;
  // Removed reports, and branches the user may not see, never pass.
  if (apontamento.cExcluido) return false;
  // The branch is taken from the order, and the permission is asked even when the filter names no
  // branch.
  if (!m_mestre.GetPermissaoUsuario(op.usPonteiroFilial)) return false;
  // The report, its order, the range of orders.
  if (filtro.ulChaveApontamento && filtro.ulChaveApontamento != ulChaveApontamento) return false;
  // Only the number is compared, not the month of the key. Order 12 of another month would match
  // as well, so the walk must already be limited to the month of the key, as
  // PercorreMesesApontamento does.
  if (filtro.lChaveOP && QVGetNumeroDaChave(filtro.lChaveOP) != apontamento.ulRegistroOP) return false;
  // A report stores the bare record number of its order. Both lie in the files of the same month,
  // so the month of the report's key completes the order's key for the range test.
  const uint32_t ulChaveOP = QVMontaChave(QVGetMesAnoDaChave(ulChaveApontamento), apontamento.ulRegistroOP);
  if (filtro.ulChaveOPInicial && QVComparaChave(ulChaveOP, filtro.ulChaveOPInicial) < 0) return false;
  if (filtro.ulChaveOPFinal && QVComparaChave(ulChaveOP, filtro.ulChaveOPFinal) > 0) return false;
  // Project, product or service, the product and its grade.
  if (filtro.lPonteiroProjeto && filtro.lPonteiroProjeto != op.lPonteiroColecao) return false;
  // Bit 0x1 admits products and bit 0x2 services, so 3 admits both. A non-zero value with neither
  // bit, such as 4, lets nothing through.
  if (filtro.cFiltroProdutoServico) {
    const bool bProduto = (filtro.cFiltroProdutoServico & 0x1) && op.cTipoProdutoServico == 'P';
    const bool bServico = (filtro.cFiltroProdutoServico & 0x2) && op.cTipoProdutoServico == 'S';
    if (!bProduto && !bServico) return false;
  }
  const _REG_POSICAO_PRODUTOPS produto = filtro.regPosicaoProdutoServico;
  // The product counts only when its type is given too, because a pointer alone does not tell a
  // product from a service. Without the type, product and grade are both ignored.
  if (produto.lPonteiroProduto && filtro.cTipoProdutoServico) {
    if (op.cTipoProdutoServico != filtro.cTipoProdutoServico || op.lPonteiroProduto != produto.lPonteiroProduto)
      return false;
    // Each grade item is optional by itself: a filter with items 5, 0, 0 accepts the product with
    // first item 5 and any second and third item.
    if (produto.iPonteiroItemGrade1 && produto.iPonteiroItemGrade1 != op.iPonteiroItemGrade1) return false;
    if (produto.iPonteiroItemGrade2 && produto.iPonteiroItemGrade2 != op.iPonteiroItemGrade2) return false;
    if (produto.iPonteiroItemGrade3 && produto.iPonteiroItemGrade3 != op.iPonteiroItemGrade3) return false;
  }
  // Pointers of the order and of the report.
  if (filtro.lPonteiroTipoOP && filtro.lPonteiroTipoOP != op.lPonteiroTipoOP) return false;
  if (filtro.lPonteiroProcesso && filtro.lPonteiroProcesso != apontamento.lPonteiroProcesso) return false;
  if (filtro.lPonteiroFluxoProcesso && filtro.lPonteiroFluxoProcesso != op.lPonteiroFluxoProcesso) return false;
  if (filtro.lPonteiroSuplemento1 && filtro.lPonteiroSuplemento1 != apontamento.lPonteiroSuplementoInfo1) return false;
  if (filtro.lPonteiroSuplemento2 && filtro.lPonteiroSuplemento2 != apontamento.lPonteiroSuplementoInfo2) return false;
  if (filtro.lPonteiroSuplemento3 && filtro.lPonteiroSuplemento3 != apontamento.lPonteiroSuplementoInfo3) return false;
  if (filtro.usPonteiroFilial && filtro.usPonteiroFilial != op.usPonteiroFilial) return false;
  // Dates, bounds included.
  if (filtro.usDataInicial && apontamento.usDataGravacao < filtro.usDataInicial) return false;
  if (filtro.usDataFinal && apontamento.usDataGravacao > filtro.usDataFinal) return false;
  // The start is held against the lower bound and the end against the upper, so the report must
  // lie wholly inside the interval. With a filter of 100 to 110, a report from 105 to 112 fails. A
  // report whose end is still 0 passes the upper bound.
  if (filtro.usDataApontamentoInicio && apontamento.usDataApontamentoInicio < filtro.usDataApontamentoInicio)
    return false;
  if (filtro.usDataApontamentoFim && apontamento.usDataApontamentoFim > filtro.usDataApontamentoFim) return false;
  // Internal (cTipoProducao set) or outsourced production.
  if (filtro.cProcessoInterno && !apontamento.cTipoProducao) return false;
  // With both the internal and the external flag set, no report can pass, since one of the two
  // tests fails whatever cTipoProducao holds. Leave both at zero to get the two kinds.
  if (filtro.cProcessoExterno && apontamento.cTipoProducao) return false;
  // An entry left for later.
  if (filtro.cEntradaPendenteES && !(apontamento.cPossuiEntradaPendente && apontamento.cTipoApontamento == 4))
    return false;
  return true;
}

// Scans the reports of the open month in record order and hands those that pass the filter to
// visita, together with their key and order. The set must already be open on a month, with the
// order and report files in it.
HRESULT CPPServidorOP::PercorreApontamentosMes(CPPArquivosOP& arquivos, const PPVisitaApontamento& visita) {
  const uint16_t usMesAno = arquivos.GetPeriodo();
  const int32_t quantidade = arquivos.m_arqApontamento.GetQuantidadeRegistros();
  // A negative count signals a failed file access, not an empty month, and must be caught before
  // the cast below turns it into a huge number.
  if (quantidade < 0) return PPErroHResult(kQVErroArquivo);
  PPDiscoOP op{};
  bool bLida = false;
  uint32_t ulRegistroOP = 0;  // the order in op, once read
  // Records are numbered from 1; number 0 stands for no record throughout this code.
  for (uint32_t registro = 1; registro <= static_cast<uint32_t>(quantidade); ++registro) {
    PPDiscoApontamento apontamento;
    if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqApontamento, registro, &apontamento)) return hr;
    // Neighbouring reports often share an order, so the last order read is kept and read again
    // only when the number changes. The flag covers the first report, whose order number could
    // equal the starting 0.
    if (!bLida || apontamento.ulRegistroOP != ulRegistroOP) {
      // The order is read before the filter runs, so a failure here ends the walk even when the
      // report itself would have been filtered out.
      if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqOP, apontamento.ulRegistroOP, &op)) return hr;
      ulRegistroOP = apontamento.ulRegistroOP;
      bLida = true;
    }
    const uint32_t ulChave = QVMontaChave(usMesAno, registro);
    if (!ConfereFiltroApontamento(ulChave, apontamento, op)) continue;
    // Any result but S_OK ends the walk and goes to the caller unchanged. A visitor can thus
    // return S_FALSE to stop early without an error, and the caller must be ready to receive it.
    if (HRESULT hr = visita(ulChave, apontamento, op); hr != S_OK) return hr;
  }
  return S_OK;
}

// Gathers the record numbers of the reports listed under the chosen processes; an empty escolhe
// takes all of them. The result is ascending and free of repeats, so a walk over it meets reports
// in the same order as a scan of the month. After an error the vector may hold an unsorted part.
HRESULT CPPServidorOP::RegistrosListadosProcessos(CPPArquivosOP& arquivos, const std::vector<PPDiscoProcesso>& processos,
                                                  const PPEscolheProcesso& escolhe, std::vector<uint32_t>& registros) {
  registros.clear();
  for (const PPDiscoProcesso& processo : processos) {
    if (escolhe && !escolhe(processo)) continue;
    const HRESULT hr = PPPercorreSequenciaOP<PPDiscoListaApontamento>(
        arquivos.m_arqRA, processo.ulPrimeiroApontamento, processo.usQuantidadeApontamentos,
        [&](const PPDiscoListaApontamento& entrada) {
          registros.push_back(entrada.ulRegistroApontamento);
          return S_OK;
        });
    if (hr) return hr;
  }
  // Two processes of one pointer, or a list rewritten after a crash, may name a record twice.
  std::sort(registros.begin(), registros.end());
  // std::unique drops only neighbours that are equal, so it depends on the sort: 7, 3, 7 becomes
  // 3, 7, 7 and then 3, 7. Without this step a report would be visited twice.
  registros.erase(std::unique(registros.begin(), registros.end()), registros.end());
  return S_OK;
}

// Gives the visitor the reports of one order through the lists of its processes, without scanning
// the month. It opens its own file set, and a month without the files or an order number outside
// the file means no visits rather than an error.
HRESULT CPPServidorOP::PercorreApontamentosOrdem(uint32_t ulChaveOP, const PPVisitaApontamento& visita) {
  const uint16_t usMesAno = QVGetMesAnoDaChave(ulChaveOP);
  const uint32_t ulRegistroOP = QVGetNumeroDaChave(ulChaveOP);
  ServidorOPApontamentoLeitura::Arquivos arquivos;
  uint32_t lAbertos = 0;
  const uint32_t lBits =
      ServidorOPApontamentoLeitura::Arquivos::kArqOP | ServidorOPApontamentoLeitura::Arquivos::kArqProcesso |
      ServidorOPApontamentoLeitura::Arquivos::kArqApontamento | ServidorOPApontamentoLeitura::Arquivos::kArqRA;
  // Opens the asked files that exist and tells in lAbertos which ones, so a month that lacks them
  // can be told apart from a failure.
  if (HRESULT hr = arquivos.AbreExistentes(m_strEmpresa, usMesAno, lBits, &lAbertos)) return hr;
  const uint32_t lPrecisos =
      ServidorOPApontamentoLeitura::Arquivos::kArqOP | ServidorOPApontamentoLeitura::Arquivos::kArqApontamento;
  // Both bits must be present, hence the comparison with the whole mask; a plain non-zero test
  // would accept one file without the other.
  if ((lAbertos & lPrecisos) != lPrecisos) return arquivos.Fecha();
  const int32_t quantidade = arquivos.m_arqOP.GetQuantidadeRegistros();
  if (quantidade < 0) return PPErroHResult(kQVErroArquivo);
  // Checked before the read so that a key to an absent order ends quietly. With 40 orders in the
  // file, numbers 0 and 41 both end here.
  if (ulRegistroOP == 0 || ulRegistroOP > static_cast<uint32_t>(quantidade)) return arquivos.Fecha();
  PPDiscoOP op;
  if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqOP, ulRegistroOP, &op)) return hr;
  std::vector<PPDiscoProcesso> processos;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqProcesso, op.ulPrimeiroProcesso, op.usQtdProcessos, processos))
    return hr;
  std::vector<uint32_t> registros;
  // The null choice takes the reports of all the order's processes; the filter narrows them below.
  if (HRESULT hr = RegistrosListadosProcessos(arquivos, processos, nullptr, registros)) return hr;
  for (uint32_t registro : registros) {
    PPDiscoApontamento apontamento;
    if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqApontamento, registro, &apontamento)) return hr;
    // A list names only its order's reports; the filter's own test keeps the scan's answer if not.
    const uint32_t ulChave = QVMontaChave(usMesAno, registro);
    if (!ConfereFiltroApontamento(ulChave, apontamento, op)) continue;
    // Same contract as in the month scan: S_FALSE or an error from the visitor ends the walk and
    // is passed on.
    if (HRESULT hr = visita(ulChave, apontamento, op); hr != S_OK) return hr;
  }
  // The result of closing becomes the result of the walk, so a failure to close is not lost.
  return arquivos.Fecha();
}

// Calls visita once for each month of the period that has a report file, with the set already open
// on it for reading. lBits counts only when the caller passes no set; a set passed in must have
// its files chosen beforehand.
HRESULT CPPServidorOP::PercorreMesesApontamento(CPPArquivosOP* arquivos, uint32_t lBits, uint32_t lChaveOP,
                                                const PPVisitaMesApontamento& visita) {
  // Declared outside the block because arquivos points to it during the whole loop.
  CPPArquivosOP proprios;
  if (!arquivos) {
    if (HRESULT hr = proprios.Inicializa(m_strEmpresa, 0, 0)) return hr;
    proprios.SetArquivos(lBits);
    arquivos = &proprios;
  }
  uint16_t usPrimeiro = QVDataParaMesAno(m_regMestre.usDataInferiorPeriodo);
  uint16_t usUltimo = QVDataParaMesAno(m_regMestre.usDataSuperiorPeriodo);
  // An order lives in one month, named in its key, so the key replaces the period even when that
  // month lies outside it.
  if (lChaveOP) usPrimeiro = usUltimo = QVGetMesAnoDaChave(lChaveOP);
  // The counter is wider than the month on purpose: a 16-bit one could not pass a last month of
  // 65535 and would wrap to 0 and loop for ever. A first month after the last gives no visits.
  for (uint32_t mes = usPrimeiro; mes <= usUltimo; ++mes) {
    const uint16_t usMesAno = static_cast<uint16_t>(mes);
    // Months without reports are passed over before SetModo, so they are neither opened nor
    // reported as errors.
    if (!arquivos->Existe(ServidorOPApontamentoLeitura::Arquivos::kArqApontamento, usMesAno)) continue;
    if (HRESULT hr = arquivos->SetModo(usMesAno, 'L')) return hr;
    if (HRESULT hr = visita(*arquivos, usMesAno); hr != S_OK) return hr;
  }
  return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Copies

void CPPServidorOP::CopiaApontamento(const PPDiscoApontamento& apontamento, uint16_t usMesAno, uint32_t ulRegistro,
                                     _REG_VARMO_OP_APONTAMENTO* pRegPS) {
  // Clears the record without releasing it. Lists it already owns must be freed before the call,
  // and lists read for it must be attached after.
  std::memset(static_cast<void*>(pRegPS), 0, sizeof *pRegPS);
  PPConverteParaCOM(apontamento, *pRegPS);
  // The disk keeps bare record numbers that mean something only within their month. Adding the
  // month makes keys that clients can send back to LeApontamento.
  pRegPS->lPonteiroOP = QVMontaChave(usMesAno, apontamento.ulRegistroOP);
  pRegPS->lPonteiroApontamento = QVMontaChave(usMesAno, ulRegistro);
  // The offset of the reason's text serves as the pointer of the forced closing, so a non-zero
  // value shows that a reason is stored.
  pRegPS->ulPonteiroEncerramentoForcado = apontamento.ulTextoMotivoEncerramentoForcado;
  // Stored by the report and named by the client's data class: a read gives it back.
  pRegPS->ulChaveApontamentoOPOrigem = apontamento.ulChaveApontamentoOPOrigem;
}

// Fills the resource's own fields and reads no operations. Because it clears the target,
// LeOperacoesApontamentoRecurso has to come after it.
void CPPServidorOP::CopiaApontamentoRecurso(const PPDiscoApontamentoRecurso& recurso,
                                            _REG_PP_APONTAMENTO_RECURSOPS* pRegPS) {
  std::memset(static_cast<void*>(pRegPS), 0, sizeof *pRegPS);
  PPConverteParaCOM(recurso, *pRegPS);
}

// Pairs a movement with its lot, which is what CopiaMovimento works from. A movement without a lot
// gets a zeroed one and succeeds.
HRESULT CPPServidorOP::MontaMovimentoLote(CPPArquivosOP& arquivos, const PPDiscoMovimento& movimento,
                                          PPMovimentoLote* pMovimento) {
  pMovimento->movimento = movimento;
  pMovimento->lote = PPDiscoLote{};
  // The number is tested as signed, so 0 and values from 0x80000000 up mean no lot and are not
  // looked up in the file.
  if (static_cast<int32_t>(movimento.ulRegistroLote) <= 0) return S_OK;
  return PPLeRegistroOP(arquivos.m_arqLoteMovimento, movimento.ulRegistroLote, &pMovimento->lote);
}

// Builds the stock's movement record from the production's own files. It reads nothing, so the lot
// must have been fetched by MontaMovimentoLote first.
void CPPServidorOP::CopiaMovimento(const PPMovimentoLote& movimentoLote, _REG_ES_MOVIMENTOPS* pRegPS) {
  const PPDiscoMovimento& movimento = movimentoLote.movimento;
  const PPDiscoLote& lote = movimentoLote.lote;
  std::memset(static_cast<void*>(pRegPS), 0, sizeof *pRegPS);
  pRegPS->vValorTotalInsumos = movimento.vValorTotalInsumos;
  pRegPS->vValorTotalCustosDireto = movimento.vValorTotalCustosDireto;
  pRegPS->vValorTotalCustosIndireto = movimento.vValorTotalCustosIndireto;
  pRegPS->vQuantidade = movimento.vQuantidade;
  // The stored key joins month and number, and the position is the number alone.
  pRegPS->lPosicao = static_cast<int32_t>(QVGetNumeroDaChave(movimento.ulChaveMovimento));
  pRegPS->lPonteiroLote = movimento.lPonteiroLote;
  pRegPS->lPonteiroVolume = movimento.lPonteiroVolume;
  pRegPS->lPonteiroForLote = movimento.lPonteiroForLote;
  pRegPS->lPonteiroForEPTETPE = movimento.lPonteiroForEPTETPE;
  pRegPS->lPonteiroCliEPTETPE = movimento.lPonteiroCliEPTETPE;
  pRegPS->iPonteiroLocalArmazenagem = static_cast<uint16_t>(movimento.lPonteiroLocalArmazenagem);
  // The values are assigned by position, so their order must follow the order of the members in
  // the product record.
  pRegPS->regPosicaoProduto = {movimento.lPonteiroProduto, movimento.iPonteiroItemGrade1, movimento.iPonteiroItemGrade2,
                               movimento.iPonteiroItemGrade3};
  pRegPS->iPonteiroFilial = movimento.iPonteiroFilial;
  pRegPS->iDataMovimento = movimento.iDataMovimento;
  pRegPS->iHoraMovimento = movimento.iHoraMovimento;
  pRegPS->cTipoEstoqueArmazenagem = movimento.cTipoEstoqueArmazenagem;
  pRegPS->cTipoProducao = movimento.cTipoProducao;
  // The size of the target limits the copy. For a movement without a lot the source is the zeroed
  // lot, so its dates and days come out as 0.
  PPCopiaTextoN(pRegPS->regLotePS.cNumeroLote, sizeof pRegPS->regLotePS.cNumeroLote, PPTextoCampo(lote.cNumeroLote));
  pRegPS->regLotePS.iDataFabricacao = lote.iDataFabricacao;
  pRegPS->regLotePS.iDataValidade = lote.iDataValidade;
  pRegPS->regLotePS.iNumeroDias = lote.iNumeroDias;
}

// ---------------------------------------------------------------------------------------------------
// Operations of resource reports

HRESULT CPPServidorOP::LeOperacoesApontamentoRecurso(CPPArquivosOP& arquivos,
                                                     const PPDiscoApontamentoRecurso& recurso,
                                                     _REG_PP_APONTAMENTO_RECURSOPS* pRegPS) {
  // Turns one stored operation into its COM element. LeSequencia hands over a zeroed element, so
  // fields not set here stay at zero.
  auto converte = [&](const PPDiscoOperacaoRecurso& disco, _REG_PP_APONTAMENTO_RECURSO_OPERACAOPS& operacao) {
    operacao.ulPonteiroOperacaoProducao = disco.ulPonteiroOperacaoProducao;
    operacao.usDataApontamentoInicial = disco.usDataApontamentoInicial;
    operacao.usHoraApontamentoInicial = disco.usHoraApontamentoInicial;
    operacao.usDataApontamentoFinal = disco.usDataApontamentoFinal;
    operacao.usHoraApontamentoFinal = disco.usHoraApontamentoFinal;
    operacao.cApontaContador = disco.cApontaContador;
    operacao.cApontaQuantidade = disco.cApontaQuantidade;
    operacao.cApontaIntervalo = disco.cApontaIntervalo;
    operacao.cApontaDetalhe = disco.cApontaDetalhe;
    operacao.cTipoOperacaoProducao = disco.cTipoOperacaoProducao;
    // Each list is handed to the operation as soon as it is read.
    _REG_PP_APONTAMENTO_RECURSO_OPERACAO_CONTADORPS* contadores = nullptr;
    HRESULT hr = LeContadoresOperacao(arquivos, disco, &contadores);
    operacao.pregContadores = contadores;
    // The count follows the pointer and not the flag on disk, so a count of 1 without an array
    // cannot occur, even after a failed read. The three lists below keep the same rule.
    operacao.usQuantApontamentoContador = contadores ? 1 : 0;
    // Tested after the list was attached. If a later list fails, the ones already read hang from
    // the operation and are released with it.
    if (hr) return hr;
    _REG_PP_APONTAMENTO_RECURSO_OPERACAO_QUANTIDADEPS* quantidades = nullptr;
    hr = LeQuantidadesOperacao(arquivos, disco, &quantidades);
    operacao.pregQuantidades = quantidades;
    operacao.usQuantApontamentoQuantidade = quantidades ? 1 : 0;
    if (hr) return hr;
    _REG_PP_APONTAMENTO_RECURSO_OPERACAO_INTERVALOPS* intervalos = nullptr;
    hr = LeIntervalosOperacao(arquivos, disco, &intervalos);
    operacao.pregIntervalos = intervalos;
    operacao.usQuantApontamentoIntervalo = intervalos ? 1 : 0;
    if (hr) return hr;
    _REG_PP_APONTAMENTO_RECURSO_OPERACAO_DETALHEPS* detalhes = nullptr;
    hr = LeDetalhesOperacao(arquivos, disco, &detalhes);
    operacao.pregDetalhes = detalhes;
    operacao.usQuantApontamentoDetalhe = detalhes ? 1 : 0;
    return hr;
  };
  ServidorOPApontamentoLeitura::Lista<_REG_PP_APONTAMENTO_RECURSO_OPERACAOPS> lista;
  const HRESULT hr = ServidorOPApontamentoLeitura::LeSequencia<PPDiscoOperacaoRecurso>(
      arquivos.m_arqAO, recurso.ulPrimeiraOperacao, recurso.usQuantidadeApontamentoOperacao, lista, converte);
  // Attached before the result is looked at: after a failure the resource owns the partly filled
  // array, and releasing the report frees it.
  pRegPS->usQuantidadeApontamentoOperacao = lista.quantidade;
  pRegPS->pregOperacoes = lista.elementos;
  return hr;
}

// An operation has at most one counter, so the list is either null or one element. The texts and
// numbers are copied whole and no memory hangs from the element.
HRESULT CPPServidorOP::LeContadoresOperacao(CPPArquivosOP& arquivos, const PPDiscoOperacaoRecurso& operacao,
                                            _REG_PP_APONTAMENTO_RECURSO_OPERACAO_CONTADORPS** ppRegPS) {
  return ServidorOPApontamentoLeitura::LeEntradaOperacao<PPDiscoContadorOperacao>(
      arquivos.m_arqAC, operacao.cApontaContador, operacao.ulRegistroContador, ppRegPS,
      [](const PPDiscoContadorOperacao& disco, _REG_PP_APONTAMENTO_RECURSO_OPERACAO_CONTADORPS& contador) {
        contador.vContadorInicial = disco.vContadorInicial;
        contador.vContadorFinal = disco.vContadorFinal;
        contador.ulPonteiroUnidadeMedida = disco.ulPonteiroUnidadeMedida;
        contador.usNumeroDigitos = disco.usNumeroDigitos;
        PPCopiaCampo(contador.szNomeInicial, PPTextoCampo(disco.szNomeInicial));
        PPCopiaCampo(contador.szNomeFinal, PPTextoCampo(disco.szNomeFinal));
        contador.cUnidadeProdutoServico = disco.cUnidadeProdutoServico;
        contador.cAtualizarContadorRecurso = disco.cAtualizarContadorRecurso;
        return S_OK;
      });
}

// Works as the counter does, with its own flag and record number: no flag gives null and S_OK.
HRESULT CPPServidorOP::LeQuantidadesOperacao(CPPArquivosOP& arquivos, const PPDiscoOperacaoRecurso& operacao,
                                             _REG_PP_APONTAMENTO_RECURSO_OPERACAO_QUANTIDADEPS** ppRegPS) {
  return ServidorOPApontamentoLeitura::LeEntradaOperacao<PPDiscoQuantidadeOperacao>(
      arquivos.m_arqAQ, operacao.cApontaQuantidade, operacao.ulRegistroQuantidade, ppRegPS,
      [](const PPDiscoQuantidadeOperacao& disco, _REG_PP_APONTAMENTO_RECURSO_OPERACAO_QUANTIDADEPS& quantidade) {
        quantidade.vQuantidade = disco.vQuantidade;
        quantidade.ulPonteiroUnidadeMedida = disco.ulPonteiroUnidadeMedida;
        quantidade.cUnidadeProdutoServico = disco.cUnidadeProdutoServico;
        return S_OK;
      });
}

// Start and end come both as values and as dates with hours; all are copied as stored and none is
// checked against another.
HRESULT CPPServidorOP::LeIntervalosOperacao(CPPArquivosOP& arquivos, const PPDiscoOperacaoRecurso& operacao,
                                            _REG_PP_APONTAMENTO_RECURSO_OPERACAO_INTERVALOPS** ppRegPS) {
  return ServidorOPApontamentoLeitura::LeEntradaOperacao<PPDiscoIntervaloOperacao>(
      arquivos.m_arqAI, operacao.cApontaIntervalo, operacao.ulRegistroIntervalo, ppRegPS,
      [](const PPDiscoIntervaloOperacao& disco, _REG_PP_APONTAMENTO_RECURSO_OPERACAO_INTERVALOPS& intervalo) {
        intervalo.vValorInicial = disco.vValorInicial;
        intervalo.vValorFinal = disco.vValorFinal;
        intervalo.ulPonteiroUnidadeMedida = disco.ulPonteiroUnidadeMedida;
        intervalo.usDataInicial = disco.usDataInicial;
        intervalo.usDataFinal = disco.usDataFinal;
        intervalo.usHoraInicial = disco.usHoraInicial;
        intervalo.usHoraFinal = disco.usHoraFinal;
        intervalo.cUnidadeProdutoServico = disco.cUnidadeProdutoServico;
        return S_OK;
      });
}

// The element carries nothing but a text, kept in the text file and found by its offset. If that
// text cannot be read, LeEntradaOperacao frees the element and the operation gets null.
HRESULT CPPServidorOP::LeDetalhesOperacao(CPPArquivosOP& arquivos, const PPDiscoOperacaoRecurso& operacao,
                                          _REG_PP_APONTAMENTO_RECURSO_OPERACAO_DETALHEPS** ppRegPS) {
  return ServidorOPApontamentoLeitura::LeEntradaOperacao<PPDiscoDetalheOperacao>(
      arquivos.m_arqAD, operacao.cApontaDetalhe, operacao.ulRegistroDetalhe, ppRegPS,
      [&](const PPDiscoDetalheOperacao& disco, _REG_PP_APONTAMENTO_RECURSO_OPERACAO_DETALHEPS& detalhe) {
        return ServidorOPApontamentoLeitura::LeTexto(arquivos, disco.ulTextoDetalhe, detalhe.szDetalhe);
      });
}

// ---------------------------------------------------------------------------------------------------
// One report by key

HRESULT CPPServidorOP::AbreMesApontamento(CPPArquivosOP& arquivos, uint16_t usMesAno) {
  // A set already open on the month is kept, which spares a reopening for each key in a batch.
  // Only the month is compared, so the set must have been prepared with the files that the read
  // kind needs.
  if (arquivos.EstaAberto() && arquivos.GetPeriodo() == usMesAno) return S_OK;
  // Tested before SetModo, so a key to a month without reports ends with an end-of-file error and
  // the set is not moved to that month.
  if (!arquivos.Existe(ServidorOPApontamentoLeitura::Arquivos::kArqApontamento, usMesAno))
    return PPErroHResult(kQVErroFimArquivo);
  return arquivos.SetModo(usMesAno, 'L');
}

// Reads one report with the sub-lists that usTipoLeitura asks for. With a caller's set it reads
// directly and leaves repetition to the caller; without one it prepares its own set under
// PPLeituraOP, which may run the reading again. After an error the record may hold the lists read
// so far, and the caller still has to release it.
HRESULT CPPServidorOP::LeApontamento(uint32_t ulChave, _REG_VARMO_OP_APONTAMENTO* pRegPS, CPPArquivosOP* arquivos,
                                     uint16_t usTipoLeitura) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (!pRegPS) return E_POINTER;
  // Whatever the record held is dropped, not freed, so it must own nothing on entry. It also lets
  // the release inside the reading start from an empty record the first time.
  std::memset(static_cast<void*>(pRegPS), 0, sizeof *pRegPS);
  if (arquivos) return LeApontamentoNoConjunto(*arquivos, ulChave, usTipoLeitura, pRegPS);
  return PPLeituraOP(m_strDiretorio, [&]() -> HRESULT {
    // What a first reading gave the record goes before the second.
    LiberaRegistroApontamento(pRegPS, 0);
    // Zeroed again because the reading may fail before CopiaApontamento is reached, and the
    // released pointers must not be met a second time.
    std::memset(static_cast<void*>(pRegPS), 0, sizeof *pRegPS);
    CPPArquivosOP proprios;
    if (HRESULT hr = proprios.Inicializa(m_strEmpresa, 0, 0)) return hr;
    // This only names the files; AbreMesApontamento opens them once the month is known from the
    // key.
    proprios.SetArquivos(ServidorOPApontamentoLeitura::ArquivosLeitura(usTipoLeitura));
    return LeApontamentoNoConjunto(proprios, ulChave, usTipoLeitura, pRegPS);
  });
}

// Reads the record first, then its texts, returns, movements, resources and shipment. Each list is
// attached to pRegPS as soon as it is read, so stopping at any step leaves a record that
// LiberaRegistroApontamento can release.
HRESULT CPPServidorOP::LeApontamentoNoConjunto(CPPArquivosOP& arquivos, uint32_t ulChave, uint16_t usTipoLeitura,
                                               _REG_VARMO_OP_APONTAMENTO* pRegPS) {
  const uint16_t usMesAno = QVGetMesAnoDaChave(ulChave);
  const uint32_t ulRegistro = QVGetNumeroDaChave(ulChave);
  // Month and number must both be present; a key with just one of them names no record.
  if (usMesAno == 0 || ulRegistro == 0) return PPErroHResult(kPPErroChaveAusente);
  if (HRESULT hr = AbreMesApontamento(arquivos, usMesAno)) return hr;
  PPDiscoApontamento apontamento;
  if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqApontamento, ulRegistro, &apontamento)) return hr;

  // Has to come before any list is attached, because it clears the whole record.
  CopiaApontamento(apontamento, usMesAno, ulRegistro, pRegPS);
  // No list is read yet: none may be counted.
  pRegPS->usQtdMvtoEntrada = 0;
  pRegPS->usQtdMvtoEstoque = 0;
  pRegPS->usQtdRetornoIndustExt = 0;
  pRegPS->usQtdRecursosNaoApontados = 0;
  pRegPS->usQtdRecursos = 0;
  if (HRESULT hr = ServidorOPApontamentoLeitura::LeTexto(arquivos, apontamento.ulTextoComentario, pRegPS->szComentario))
    return hr;
  if (HRESULT hr = ServidorOPApontamentoLeitura::LeTexto(arquivos, apontamento.ulTextoMotivoEncerramentoForcado,
                                                         pRegPS->szMotivoEncerramentoForcado))
    return hr;

  PPOrigemMovimento origem = PPOrigemMovimento::Nenhuma;
  if (usTipoLeitura & ServidorOPApontamentoLeitura::kTipoMovimentosEstoque) origem = PPOrigemMovimento::Estoque;
  // Comes after the stock test so that the disk overrides it: 0x10 gives Estoque, 0x4 or 0x14
  // gives Disco, and neither bit leaves Nenhuma.
  if (usTipoLeitura & ServidorOPApontamentoLeitura::kTipoMovimentosDisco) origem = PPOrigemMovimento::Disco;
  if (usTipoLeitura & ServidorOPApontamentoLeitura::kTipoRetornos) {
    if (HRESULT hr = LeRetornosApontamento(arquivos, apontamento, origem, pRegPS)) return hr;
  }
  const bool bPendentes = usTipoLeitura & ServidorOPApontamentoLeitura::kTipoEntradasPendentes;
  // Called for any read kind, since it decides by origem and bPendentes. With Nenhuma and no
  // pending entries asked it reads nothing.
  if (HRESULT hr = LeMovimentosApontamento(arquivos, apontamento, origem, bPendentes, pRegPS)) return hr;
  // Operations need their resources to hang from, so 0x40 alone brings the resources as well.
  if (usTipoLeitura & (ServidorOPApontamentoLeitura::kTipoRecursos | ServidorOPApontamentoLeitura::kTipoOperacoes)) {
    const bool bOperacoes = usTipoLeitura & ServidorOPApontamentoLeitura::kTipoOperacoes;
    if (HRESULT hr = LeRecursosApontamento(arquivos, apontamento, bOperacoes, pRegPS)) return hr;
  }
  if ((usTipoLeitura & ServidorOPApontamentoLeitura::kTipoRemessa) &&
      static_cast<int32_t>(apontamento.ulRegistroRemessa) > 0) {
    _REG_PP_REMESSA_INDUSTRIALIZACAOPS remessa{};
    // The bare number is completed with the report's month, and the same open set is passed on,
    // since the shipment lies in the same month.
    const HRESULT hr = LeRemessaIndustrializacao(QVMontaChave(usMesAno, apontamento.ulRegistroRemessa), &remessa,
                                                 &arquivos, ServidorOPApontamentoLeitura::kTipoRemessaCompleta);
    // Handed over before the result is tested, so that anything read before a failure belongs to
    // the report and is released with it.
    pRegPS->regRemessaIndustrializacao = remessa;
    if (hr) return hr;
  }
  return S_OK;
}

// Reads the report's returns in one run, each with its movements from the origin chosen for the
// report. The count and the array go to the record even on failure.
HRESULT CPPServidorOP::LeRetornosApontamento(CPPArquivosOP& arquivos, const PPDiscoApontamento& apontamento,
                                             PPOrigemMovimento origem, _REG_VARMO_OP_APONTAMENTO* pRegPS) {
  ServidorOPApontamentoLeitura::Lista<_REG_VARMO_RETORNO_INDUSTRIALIZACAO_EXTERNAPS> lista;
  const HRESULT hr = ServidorOPApontamentoLeitura::LeSequencia<PPDiscoRetorno>(
      arquivos.m_arqRetornoIndExterna, apontamento.ulPrimeiroRetorno, apontamento.usQtdRetornoIndustExt, lista,
      [&](const PPDiscoRetorno& disco, _REG_VARMO_RETORNO_INDUSTRIALIZACAO_EXTERNAPS& retorno) {
        return MontaRetorno(arquivos, disco, origem, &retorno);
      });
  pRegPS->usQtdRetornoIndustExt = lista.quantidade;
  pRegPS->pregRetornoIndustrializacao = lista.elementos;
  return hr;
}

// Fills one return. It does not clear the target, so it relies on the zeroed elements of
// LeSequencia. With origem at Nenhuma it stops after the texts.
HRESULT CPPServidorOP::MontaRetorno(CPPArquivosOP& arquivos, const PPDiscoRetorno& retorno, PPOrigemMovimento origem,
                                    _REG_VARMO_RETORNO_INDUSTRIALIZACAO_EXTERNAPS* pRegPS) {
  // The processors in transit, the last-process reports and the keys are not read.
  PPConverteParaCOM(retorno, *pRegPS);
  pRegPS->lPonteiroMovimentoRefugo = retorno.ulMovimentoRefugo;
  pRegPS->ulPonteiroEncerramentoForcado = retorno.ulTextoMotivoEncerramentoForcado;
  if (HRESULT hr = ServidorOPApontamentoLeitura::LeTexto(arquivos, retorno.ulTextoComentario, pRegPS->szComentario))
    return hr;
  if (HRESULT hr = ServidorOPApontamentoLeitura::LeTexto(arquivos, retorno.ulTextoMotivoEncerramentoForcado,
                                                         pRegPS->szMotivoEncerramentoForcado))
    return hr;
  if (origem == PPOrigemMovimento::Nenhuma) return S_OK;

  uint16_t usQtd = 0;
  _REG_ES_MOVIMENTOPS* movimentos = nullptr;
  const HRESULT hr =
      LeListaMovimentos(arquivos, retorno.ulPrimeiroMovimento, retorno.usQtdMvtoEstoque, origem, &usQtd, &movimentos);
  pRegPS->usQtdMvtoEstoque = usQtd;
  pRegPS->pregMovimentos = movimentos;
  // Ends here after a failure or when there is no scrap movement. A return needs both the flag and
  // the record number, whereas the report itself goes by the number alone.
  if (hr || !(retorno.cPossuiRefugo && retorno.ulMovimentoRefugo)) return hr;
  _REG_ES_MOVIMENTOPS refugo{};
  const HRESULT hrRefugo = LeMovimentoRefugo(arquivos, retorno.ulMovimentoRefugo, origem, &refugo);
  pRegPS->regMovimentoRefugo = refugo;
  return hrRefugo;
}

// Reads entries, stock movements and the scrap movement from the chosen origin, then perhaps the
// entries of a pending entry from disk. When a pending entry is met and not asked for, the report
// shows no entries although the disk has them.
HRESULT CPPServidorOP::LeMovimentosApontamento(CPPArquivosOP& arquivos, const PPDiscoApontamento& apontamento,
                                               PPOrigemMovimento origem, bool bPendentes,
                                               _REG_VARMO_OP_APONTAMENTO* pRegPS) {
  uint16_t usQtd = 0;
  _REG_ES_MOVIMENTOPS* movimentos = nullptr;
  HRESULT hr = S_OK;
  if (origem != PPOrigemMovimento::Nenhuma) {
    // A pending entry's movements are not in the stock yet.
    if (!apontamento.cPossuiEntradaPendente) {
      hr = LeListaMovimentos(arquivos, apontamento.ulPrimeiraEntrada, apontamento.usQtdMvtoEntrada, origem, &usQtd,
                             &movimentos);
      pRegPS->usQtdMvtoEntrada = usQtd;
      pRegPS->pregMvtoEntrada = movimentos;
      if (hr) return hr;
    }
    // The two variables can be used again: the entries already belong to the record, and
    // LeListaMovimentos overwrites both outputs.
    hr = LeListaMovimentos(arquivos, apontamento.ulPrimeiroEstoque, apontamento.usQtdMvtoEstoque, origem, &usQtd,
                           &movimentos);
    pRegPS->usQtdMvtoEstoque = usQtd;
    pRegPS->pregMovimentos = movimentos;
    if (hr) return hr;
    if (apontamento.ulMovimentoRefugo) {
      _REG_ES_MOVIMENTOPS refugo{};
      hr = LeMovimentoRefugo(arquivos, apontamento.ulMovimentoRefugo, origem, &refugo);
      pRegPS->regMovimentoRefugo = refugo;
      if (hr) return hr;
    }
  }
  // The entries a pending entry stored, as the disk holds them.
  if (!bPendentes || pRegPS->usQtdMvtoEntrada || apontamento.cPossuiEntradaPendente != 1) return S_OK;
  // Read from disk even when the stock was asked for. The guard above wants exactly 1 in
  // cPossuiEntradaPendente, while the first branch skips any non-zero value, so with another
  // value, such as 2, neither branch reads entries.
  hr = LeListaMovimentos(arquivos, apontamento.ulPrimeiraEntrada, apontamento.usQtdMvtoEntrada,
                         PPOrigemMovimento::Disco, &usQtd, &movimentos);
  pRegPS->usQtdMvtoEntrada = usQtd;
  pRegPS->pregMvtoEntrada = movimentos;
  return hr;
}

// Sets both outputs on every path, failure included: null and 0 when the array could not be made,
// else the whole array with its full count. Callers depend on this to attach the result before
// testing it.
HRESULT CPPServidorOP::LeListaMovimentos(CPPArquivosOP& arquivos, uint32_t ulPrimeiro, uint16_t usQuantidade,
                                         PPOrigemMovimento origem, uint16_t* pusQtd, _REG_ES_MOVIMENTOPS** ppRegPS) {
  ServidorOPApontamentoLeitura::Lista<_REG_ES_MOVIMENTOPS> lista;
  const HRESULT hr = ServidorOPApontamentoLeitura::LeSequencia<PPDiscoMovimento>(
      arquivos.m_arqMovtoApontamento, ulPrimeiro, usQuantidade, lista,
      [&](const PPDiscoMovimento& disco, _REG_ES_MOVIMENTOPS& movimento) {
        return LeMovimentoApontamento(arquivos, disco, origem, &movimento);
      });
  *pusQtd = lista.quantidade;
  *ppRegPS = lista.elementos;
  return hr;
}

// Scrap is a single movement and not a run, so it goes into a record of the caller. That record
// must be zeroed beforehand, because a failed read leaves it untouched.
HRESULT CPPServidorOP::LeMovimentoRefugo(CPPArquivosOP& arquivos, uint32_t ulRegistro, PPOrigemMovimento origem,
                                         _REG_ES_MOVIMENTOPS* pRegPS) {
  PPDiscoMovimento disco;
  if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqMovtoApontamento, ulRegistro, &disco)) return hr;
  return LeMovimentoApontamento(arquivos, disco, origem, pRegPS);
}

// Gets one movement either from the stock or from the production's files. The stock is asked only
// when it is the chosen origin and the movement has a key there; any other case is built from the
// movement and its lot.
HRESULT CPPServidorOP::LeMovimentoApontamento(CPPArquivosOP& arquivos, const PPDiscoMovimento& movimento,
                                              PPOrigemMovimento origem, _REG_ES_MOVIMENTOPS* pRegPS) {
  if (origem == PPOrigemMovimento::Estoque && movimento.ulChaveMovimento) {
    HRESULT hr = S_OK;
    IQVES_Movimento* estoque = GetIMovimento(&hr);
    // A missing interface must not pass as success, so a null pointer with a non-failing hr is
    // turned into E_NOINTERFACE.
    if (!estoque) return FAILED(hr) ? hr : E_NOINTERFACE;
    return estoque->LeMovimento(movimento.ulChaveMovimento, pRegPS);
  }
  PPMovimentoLote movimentoLote;
  if (HRESULT hr = MontaMovimentoLote(arquivos, movimento, &movimentoLote)) return hr;
  // Runs after the lot was read, so an error in the lot leaves the target as it was.
  CopiaMovimento(movimentoLote, pRegPS);
  return S_OK;
}

// Fills two lists from the same file, first the resources not reported and then the reported ones.
// A failure in the first leaves the second at null and 0.
HRESULT CPPServidorOP::LeRecursosApontamento(CPPArquivosOP& arquivos, const PPDiscoApontamento& apontamento,
                                             bool bOperacoes, _REG_VARMO_OP_APONTAMENTO* pRegPS) {
  auto converte = [&](const PPDiscoApontamentoRecurso& disco, _REG_PP_APONTAMENTO_RECURSOPS& recurso) {
    // Must come before the operations, because it clears the resource and would wipe a list
    // already attached to it.
    CopiaApontamentoRecurso(disco, &recurso);
    return bOperacoes ? LeOperacoesApontamentoRecurso(arquivos, disco, &recurso) : S_OK;
  };
  ServidorOPApontamentoLeitura::Lista<_REG_PP_APONTAMENTO_RECURSOPS> naoApontados;
  HRESULT hr = ServidorOPApontamentoLeitura::LeSequencia<PPDiscoApontamentoRecurso>(arquivos.m_arqApontamentoRecurso,
                                                      apontamento.ulPrimeiroRecursoNaoApontado,
                                                      apontamento.usQtdRecursosNaoApontados, naoApontados, converte);
  // Attached at once, so a failure in the second list does not lose this array.
  pRegPS->usQtdRecursosNaoApontados = naoApontados.quantidade;
  pRegPS->pregRecursosNaoApontados = naoApontados.elementos;
  if (hr) return hr;
  ServidorOPApontamentoLeitura::Lista<_REG_PP_APONTAMENTO_RECURSOPS> recursos;
  hr = ServidorOPApontamentoLeitura::LeSequencia<PPDiscoApontamentoRecurso>(
      arquivos.m_arqApontamentoRecurso, apontamento.ulPrimeiroRecurso, apontamento.usQtdRecursos, recursos, converte);
  pRegPS->usQtdRecursos = recursos.quantidade;
  pRegPS->pregRecursos = recursos.elementos;
  return hr;
}

// ---------------------------------------------------------------------------------------------------
// Batches of keys and the reports of a process

HRESULT CPPServidorOP::LePonteirosApontamento(uint32_t ulQtd, const uint32_t* pulPonteiros,
                                              _REG_VARMO_OP_APONTAMENTO* pregApontamentosps, CPPArquivosOP* arquivos,
                                              uint16_t usTipoLeituraApontamento) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  // A batch of zero keys is valid and may come with null arrays; pointers are required only when
  // there is something to read.
  if (ulQtd && (!pulPonteiros || !pregApontamentosps)) return E_POINTER;
  // Kept outside the reading so that a repetition goes on where the last one stopped. If the third
  // of five keys fails, i stays at 2, the elements 0 and 1 are left alone and the next run starts
  // at element 2.
  uint32_t i = 0;
  const auto le = [&](CPPArquivosOP& conjunto) -> HRESULT {
    for (; i < ulQtd; ++i) {
      // Passing the set makes LeApontamento read directly, so no second repeatable reading is
      // nested in the one below. Keys may be of different months, but neighbours of one month save
      // reopening the files.
      const HRESULT hr = LeApontamento(pulPonteiros[i], &pregApontamentosps[i], &conjunto, usTipoLeituraApontamento);
      if (hr) return hr;
    }
    return S_OK;
  };
  // With the caller's set there is a single attempt. After an error the elements read so far, and
  // the one that failed, remain for the caller to release.
  if (arquivos) return le(*arquivos);
  // Read again after a put-back from the report that met it on, the reports before it standing.
  bool bReleitura = false;
  return PPLeituraOP(m_strDiretorio, [&]() -> HRESULT {
    // On the first run the flag is false and nothing is released, since this method has not yet
    // filled the caller's array.
    if (std::exchange(bReleitura, true)) LiberaRegistroApontamento(&pregApontamentosps[i], 0);
    CPPArquivosOP proprios;
    if (HRESULT hr = proprios.Inicializa(m_strEmpresa, 0, 0)) return hr;
    proprios.SetArquivos(ServidorOPApontamentoLeitura::ArquivosLeitura(usTipoLeituraApontamento));
    return le(proprios);
  });
}

// Passing 0 sets no restriction on the kind of production, so this returns internal and outsourced
// reports alike.
HRESULT CPPServidorOP::LeApontamentosProcesso(uint32_t lPntrOP, int32_t lPntrProcesso,
                                              _REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS) {
  return LeApontamentosProcessoOP(lPntrOP, lPntrProcesso, 0, pRegPS);
}

// Passing 1 turns on the filter's external flag, which keeps the reports whose cTipoProducao is 0.
HRESULT CPPServidorOP::LeApontamentosProcessoTerceirizado(uint32_t lPntrOP, int32_t lPntrProcesso,
                                                          _REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS) {
  return LeApontamentosProcessoOP(lPntrOP, lPntrProcesso, 1, pRegPS);
}

// Checks state, pointer and key before any file is touched, and empties the list so that an error
// leaves nothing to release. The list's old content is overwritten, not freed.
HRESULT CPPServidorOP::LeApontamentosProcessoOP(uint32_t ulChaveOP, int32_t lPonteiroProcesso, uint8_t cTerceirizado,
                                                _REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (!pRegPS) return E_POINTER;
  *pRegPS = _REG_VARMO_LISTA_OP_APONTAMENTOS{};
  const uint16_t usMesAno = QVGetMesAnoDaChave(ulChaveOP);
  const uint32_t ulRegistroOP = QVGetNumeroDaChave(ulChaveOP);
  if (usMesAno == 0 || ulRegistroOP == 0) return PPErroHResult(kPPErroChaveAusente);
  // The reading may be repeated as it stands: LeApontamentosDoProcesso frees its list on failure
  // and starts from an empty one.
  return PPLeituraOP(m_strDiretorio, [&] {
    return LeApontamentosProcessoMes(ulChaveOP, lPonteiroProcesso, cTerceirizado, pRegPS);
  });
}

// Opens the order's month, finds the process in the order and reads its reports. A process that
// the order does not have gives an empty list and S_OK.
HRESULT CPPServidorOP::LeApontamentosProcessoMes(uint32_t ulChaveOP, int32_t lPonteiroProcesso, uint8_t cTerceirizado,
                                                 _REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS) {
  const uint16_t usMesAno = QVGetMesAnoDaChave(ulChaveOP);
  CPPArquivosOP arquivos;
  if (HRESULT hr = arquivos.Inicializa(m_strEmpresa, 0, 0)) return hr;
  arquivos.SetArquivos(kArquivosApontamento);
  // Without the order's month nothing may be created.
  if (!arquivos.Existe(
          ServidorOPApontamentoLeitura::Arquivos::kArqOP | ServidorOPApontamentoLeitura::Arquivos::kArqApontamento,
          usMesAno)) {
    // An order file without a report file means that nothing was reported yet, which is a success
    // with an empty list. Without the order file the key itself is wrong for this company, and
    // that is an error.
    return arquivos.Existe(ServidorOPApontamentoLeitura::Arquivos::kArqOP, usMesAno) ? S_OK
                                                                                     : PPErroHResult(kPPErroMesSemOP);
  }
  if (HRESULT hr = arquivos.SetModo(usMesAno, 'L')) return hr;
  PPDiscoOP op;
  if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqOP, QVGetNumeroDaChave(ulChaveOP), &op)) return hr;
  // S_FALSE: the process was found and its reports read.
  const HRESULT hr = PPPercorreSequenciaOP<PPDiscoProcesso>(
      arquivos.m_arqProcesso, op.ulPrimeiroProcesso, op.usQtdProcessos, [&](uint32_t, const PPDiscoProcesso& processo) {
        // S_OK makes the walk go on to the next process. Since a match ends the walk, a second
        // process with the same pointer is not visited.
        if (processo.lPonteiroProcesso != lPonteiroProcesso) return S_OK;
        // 0xFFFF sets all the bits of the process read kind, and TipoLeituraApontamentos turns
        // them into the kinds of the reports.
        const HRESULT hrLe = LeApontamentosDoProcesso(arquivos, ulChaveOP, op, processo, cTerceirizado, 0xFFFF, pRegPS);
        return hrLe ? hrLe : S_FALSE;
      });
  // S_FALSE is a signal between the visitor and this method and must not reach the client, who
  // would have to tell it from S_OK.
  return hr == S_FALSE ? S_OK : hr;
}

// Works in two passes: the first collects the keys that pass the filter, the second reads those
// reports in full into an array of exactly that size. On failure it releases everything and
// returns an empty list, unlike LeApontamento, which leaves the partial record to its caller.
HRESULT CPPServidorOP::LeApontamentosDoProcesso(CPPArquivosOP& arquivos, uint32_t ulChaveOP, const PPDiscoOP& op,
                                                const PPDiscoProcesso& processo, uint8_t cTerceirizado,
                                                uint16_t usTipoLeitura, _REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS) {
  *pRegPS = _REG_VARMO_LISTA_OP_APONTAMENTOS{};
  const uint16_t usMesAno = QVGetMesAnoDaChave(ulChaveOP);

  // The reports of the index that pass a filter of this order and process alone.
  const _REG_VARMO_FILTRO_APONTAMENTOPS salvo = m_regFiltroApontamento;
  // ConfereFiltroApontamento reads its criteria from this member, so the client's filter is set
  // aside for the walk. Nothing else may use the filter of this object until it is put back.
  m_regFiltroApontamento = _REG_VARMO_FILTRO_APONTAMENTOPS{};
  m_regFiltroApontamento.lChaveOP = ulChaveOP;
  m_regFiltroApontamento.lPonteiroProcesso = processo.lPonteiroProcesso;
  // Zero leaves both kinds of production in; the internal flag stays at zero in either case.
  m_regFiltroApontamento.cProcessoExterno = cTerceirizado;
  std::vector<uint32_t> chaves;
  HRESULT hr = PPPercorreSequenciaOP<PPDiscoListaApontamento>(
      arquivos.m_arqRA, processo.ulPrimeiroApontamento, processo.usQuantidadeApontamentos,
      [&](uint32_t, const PPDiscoListaApontamento& entrada) {
        PPDiscoApontamento apontamento;
        if (HRESULT hrLe = PPLeRegistroOP(arquivos.m_arqApontamento, entrada.ulRegistroApontamento, &apontamento))
          return hrLe;
        const uint32_t ulChave = QVMontaChave(usMesAno, entrada.ulRegistroApontamento);
        // Removed reports and those of branches the user may not see drop out here, so the result
        // can be shorter than the process's own count.
        if (ConfereFiltroApontamento(ulChave, apontamento, op)) chaves.push_back(ulChave);
        return S_OK;
      });
  // Put back before the result is tested, so that a failed walk does not leave the client with the
  // borrowed filter.
  m_regFiltroApontamento = salvo;
  if (hr) return hr;

  _REG_VARMO_OP_APONTAMENTO* apontamentos = nullptr;
  // With no keys this succeeds with a null array, the loop below does not run, and the caller gets
  // an empty list.
  if (HRESULT hrArray = ServidorOPApontamentoLeitura::NovoArray(static_cast<uint32_t>(chaves.size()), &apontamentos))
    return hrArray;
  pRegPS->pregApontamentos = apontamentos;
  // The full count is set before the reports are read. The elements are zeroed, so a release after
  // a failure can go over all of them, read or not.
  pRegPS->lQuantidade = static_cast<int32_t>(chaves.size());
  const uint16_t usTipoApontamento = TipoLeituraApontamentos(usTipoLeitura);
  for (size_t i = 0; i < chaves.size() && !hr; ++i)
    hr = LeApontamentoNoConjunto(arquivos, chaves[i], usTipoApontamento, &apontamentos[i]);
  // The array may hold finished reports, one half read and others still zeroed; all are released
  // together.
  if (hr) ServidorOPApontamentoLeitura::LiberaApontamentos(pRegPS);
  return hr;
}
