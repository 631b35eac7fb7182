/*
 * Stores technical sheets as a header that points to a run of process records, each pointing to
 * runs of products, tolerances, labels and images, with the longer texts in files of their own. A
 * save appends the children first and writes the header last; images come in a separate call, on a
 * sheet already stored. A read takes the list of processes from the flow and fits the stored ones
 * into it. Removal only marks the header. The list filter and the search by key share one header
 * test, which needs the user's permissions loaded at initialisation.
 */
#include "server/cadastros/CPPServidorFichaTecnica.h"

#include <utility>
#include <vector>

#include "foundation/CQVArqMarca.h"
#include "model/CPPDadosFichaTecnica.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosProcesso.h"
#include "platform/com/taskmem.h"
#include "platform/win32/codepage.h"
#include "server/CPPNomesArquivos.h"
#include "server/CPPServidorMestrePP.h"

namespace {
namespace ServidorFichaTecnica {

constexpr int kMarcaFichaTecnica = 9;

// The header file must stay first: Remove opens it as Caminho(0) with the header's record size.
const PPArquivoCadastro kArquivos[] = {
    {&CPPNomesArquivos::ArqFichaTecnicaCabecalho, sizeof(PPDiscoFichaCabecalho)},
    {&CPPNomesArquivos::ArqFichaTecnicaProcesso, sizeof(PPDiscoFichaProcesso)},
    {&CPPNomesArquivos::ArqFichaTecnicaProduto, sizeof(PPDiscoFichaProduto)},
    {&CPPNomesArquivos::ArqFichaTecnicaGradeProduto, sizeof(PPDiscoFichaGrade)},
    {&CPPNomesArquivos::ArqFichaTecnicaPTLR, sizeof(PPDiscoFichaTolerancia)},
    {&CPPNomesArquivos::ArqFichaTecnicaEtiqueta, sizeof(PPDiscoFichaEtiqueta)},
    {&CPPNomesArquivos::ArqFichaTecnicaPPFT, sizeof(PPDiscoFichaImagem)},
    {&CPPNomesArquivos::ArqFichaTecnicaDTPC, 0},
    {&CPPNomesArquivos::ArqFichaTecnicaPNFT, 0},
    {&CPPNomesArquivos::ArqFichaTecnicaELAY, 0},
};

// The sheet writes its own history line (below); the frame's code and description do not exist.
const PPDeclaracaoCadastro kDeclaracao = {
    kArquivos, 10, kMarcaFichaTecnica, nullptr, false, offsetof(PPDiscoFichaCabecalho, cRemovido), 0, 0, 0, 0};

// GravaHistorico fills the one %s and the seven %i in this order, so a change to this text needs
// the same change in its arguments.
const char* const kHistorico = "Ficha Técnica: %s:%i-%i-%i-%i; Projeto: %i; Fluxo: %i; Filial: %i"_ansi;

// Bits of the filter's cFiltroProdutoServico.
constexpr uint8_t kFiltroProduto = 0x01;
// The two bits combine: 3 lets both kinds pass and 0 switches the test off. A value with neither
// bit, such as 4, lets no sheet pass.
constexpr uint8_t kFiltroServico = 0x02;

// A COM text field as a client may fill it: at most its width less the terminator, never read past
// the field.
template <size_t N>
CString TextoCOM(const char (&campo)[N]) {
  return PPTextoCampo(campo).Left(static_cast<int>(N) - 1);
}

// A process's stored fields, from a COM record to a disk record or back.
template <class Para, class De>
void CamposProcesso(Para& para, const De& de) {
  // The 64-bit values are copied as raw integers, so no rounding happens in either direction. The
  // lists are not handled here: GravaProcesso sets their first records and counts on disk, and
  // LeLista rebuilds the arrays on reading.
  para.v8CustoProcesso.int64 = de.v8CustoProcesso.int64;
  para.v8CustoProcessoTerceirizacao.int64 = de.v8CustoProcessoTerceirizacao.int64;
  para.v8TempoPadraoMinPorUnidade.int64 = de.v8TempoPadraoMinPorUnidade.int64;
  para.vCapacidadeProdutiva.int64 = de.vCapacidadeProdutiva.int64;
  para.lPonteiroProcesso = de.lPonteiroProcesso;
  para.usPercentualQuebra = de.usPercentualQuebra;
  para.cApontarPesoBruto = de.cApontarPesoBruto;
}

// Serves both directions, as CamposProcesso does: COM to disk in GravaProcesso, disk to COM in
// LeProcessoGravado. The types need only share these member names, so a field added to both
// records is not carried until it is copied here too.
template <class Para, class De>
void CamposGrade(Para& para, const De& de) {
  para.vQuantidade.int64 = de.vQuantidade.int64;
  para.usPonteiroItemGradeProduto = de.usPonteiroItemGradeProduto;
  para.usPonteiroGradeInsumo = de.usPonteiroGradeInsumo;
  para.usPonteiroItemGradeInsumo = de.usPonteiroItemGradeInsumo;
}

// The numbers copy alike both ways but the description does not, so the caller passes the
// direction as texto: kPPTextoParaDisco when saving, kPPTextoParaCOM when reading.
template <class Para, class De, class Texto>
void CamposTolerancia(Para& para, const De& de, Texto texto) {
  para.vQtdMinima.int64 = de.vQtdMinima.int64;
  para.vQtdMaxima.int64 = de.vQtdMaxima.int64;
  texto(para.szDescricao, de.szDescricao);
}

// The grade run is left at zero here: GravaProcesso sets ulPrimeiraGrade and usQuantidadeGrades
// once the grades are appended, and only then writes the product.
PPDiscoFichaProduto ProdutoParaDisco(const _REG_VARMO_PRODUTO_FICHA_TECNICAPS& com) {
  PPDiscoFichaProduto disco{};
  disco.vQuantidade.int64 = com.vQuantidade.int64;
  disco.lPonteiroProduto = static_cast<int32_t>(com.regPosicaoProduto.lPonteiroProduto);
  disco.usItemGrade1 = com.regPosicaoProduto.iPonteiroItemGrade1;
  disco.usItemGrade2 = com.regPosicaoProduto.iPonteiroItemGrade2;
  disco.usItemGrade3 = com.regPosicaoProduto.iPonteiroItemGrade3;
  disco.usPonteiroLocalEstocagem = com.usPonteiroLocalEstocagem;
  disco.usPercentualQuebra = com.usPercentualQuebra;
  disco.cPermiteAlterar = com.cPermiteAlterar;
  disco.usPonteiroGradeProduto = com.usPonteiroGradeProduto;
  disco.v8ValorUnitario.int64 = com.v8ValorUnitario.int64;
  return disco;
}

// Leaves the grade array and its count alone; the product converter in LeProcessoGravado fills
// them from the disk record right after this call.
void ProdutoParaCOM(const PPDiscoFichaProduto& disco, _REG_VARMO_PRODUTO_FICHA_TECNICAPS& com) {
  com.vQuantidade.int64 = disco.vQuantidade.int64;
  com.regPosicaoProduto = {static_cast<uint32_t>(disco.lPonteiroProduto), disco.usItemGrade1, disco.usItemGrade2,
                           disco.usItemGrade3};
  com.usPonteiroLocalEstocagem = disco.usPonteiroLocalEstocagem;
  com.usPercentualQuebra = disco.usPercentualQuebra;
  com.cPermiteAlterar = disco.cPermiteAlterar;
  com.usPonteiroGradeProduto = disco.usPonteiroGradeProduto;
  com.v8ValorUnitario.int64 = disco.v8ValorUnitario.int64;
}

// Starts from a zeroed record, so cRemovido is 0 and ulPrimeiroProcesso stays 0 until Grava fills
// it. The COM record's lPosicao is not stored, because the position is the record number itself;
// ConverteCabecalho puts it back on reading.
PPDiscoFichaCabecalho CabecalhoParaDisco(const _REG_VARMO_FICHA_TECNICAPS& com) {
  PPDiscoFichaCabecalho disco{};
  disco.lPonteiroProduto = static_cast<int32_t>(com.regPosicaoProdutoServico.lPonteiroProduto);
  disco.lPonteiroFluxoProcesso = com.lPonteiroFluxoProcesso;
  disco.usPonteiroFilial = com.usPonteiroFilial;
  disco.usItemGrade1 = com.regPosicaoProdutoServico.iPonteiroItemGrade1;
  disco.usItemGrade2 = com.regPosicaoProdutoServico.iPonteiroItemGrade2;
  disco.usItemGrade3 = com.regPosicaoProdutoServico.iPonteiroItemGrade3;
  disco.usQuantidadeProcessos = com.usQuantidadeProcessos;
  disco.cAtivo = com.cAtivo;
  disco.cQuantidadeCasasDecimaisEstoque = com.cQuantidadeCasasDecimaisEstoque;
  disco.cTipoProdutoServico = com.cTipoProdutoServico;
  disco.lPonteiroColecao = com.lPonteiroColecao;
  disco.usDataGravacao = com.usDataGravacao;
  return disco;
}

// Every array that a save reads must be there for its count: checked before anything is written.
HRESULT VerificaRegistro(const _REG_VARMO_FICHA_TECNICAPS& regPS) {
  // The walk follows the same lists that GravaProcessos will follow, down to the grades of each
  // product. Images are left out because Grava does not store them; VerificaImagens covers those
  // for GravaImagens.
  if (HRESULT hr = PPVerificaLista(regPS.usQuantidadeProcessos, regPS.pregProcessos)) return hr;
  for (uint16_t i = 0; i < regPS.usQuantidadeProcessos; ++i) {
    const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& processo = regPS.pregProcessos[i];
    if (HRESULT hr = PPVerificaLista(processo.usQuantidadeProdutos, processo.pregProdutos)) return hr;
    if (HRESULT hr = PPVerificaLista(processo.usQuantidadeTolerancia, processo.pregTolerancias)) return hr;
    if (HRESULT hr = PPVerificaLista(processo.usQtdEtiquetas, processo.pregEtiquetas)) return hr;
    for (uint16_t j = 0; j < processo.usQuantidadeProdutos; ++j) {
      const _REG_VARMO_PRODUTO_FICHA_TECNICAPS& produto = processo.pregProdutos[j];
      if (HRESULT hr = PPVerificaLista(produto.usQuantidadeGradeProduto, produto.pregGradeProduto)) return hr;
    }
  }
  return S_OK;
}

// The count is compared before any list is looked at: for a sheet stored with 3 processes, a
// record with 2 or 4 is refused at once. Once this passes, GravaImagens may index pregProcessos by
// the stored count.
HRESULT VerificaImagens(const _REG_VARMO_FICHA_TECNICAPS& regPS, uint16_t usQuantidadeGravada) {
  if (regPS.usQuantidadeProcessos != usQuantidadeGravada) return PPErroHResult(kPPErroArgumentoInvalido);
  if (HRESULT hr = PPVerificaLista(regPS.usQuantidadeProcessos, regPS.pregProcessos)) return hr;
  for (uint16_t i = 0; i < regPS.usQuantidadeProcessos; ++i) {
    if (HRESULT hr = PPVerificaLista(regPS.pregProcessos[i].usQtdImagens, regPS.pregProcessos[i].pregImagens))
      return hr;
  }
  return S_OK;
}

// The record is written as its own bytes, so Disco must be the type that belongs to this file. The
// record number it gives back becomes the start of a run when the caller is on its first element.
template <class Disco>
HRESULT AnexaUm(CPPArqEx& arquivo, const Disco& disco, uint32_t* pulRegistro) {
  return PPAnexaRegistros(arquivo, reinterpret_cast<const uint8_t*>(&disco), 1, pulRegistro);
}

// A new task-allocated array of `quantidade` zeroed elements, handed with its count to the record at
// once, so that a failure later leaves a record that the server release frees whole.
template <class Elemento, class Quantidade>
HRESULT AlocaLista(uint16_t quantidade, Elemento** ppElementos, Quantidade* pQuantidade) {
  *ppElementos = nullptr;
  *pQuantidade = 0;
  // An empty list is a success with a null array and count 0, so there is nothing to free
  // afterwards.
  if (quantidade == 0) return S_OK;
  auto* elementos = static_cast<Elemento*>(CoTaskMemAlloc(quantidade * sizeof(Elemento)));
  if (!elementos) return E_OUTOFMEMORY;
  // CoTaskMemAlloc does not clear the memory. Without this, an element not yet read when a later
  // step fails would hold stray nested pointers for the release to follow.
  for (uint16_t i = 0; i < quantidade; ++i) elementos[i] = Elemento{};
  *ppElementos = elementos;
  *pQuantidade = quantidade;
  return S_OK;
}

// A run of `quantidade` records from `primeiro` into a new array (AlocaLista), each converted by
// converte(disco, elemento), which answers an HRESULT.
template <class Disco, class Elemento, class Quantidade, class Converte>
HRESULT LeLista(CPPArqEx& arquivo, uint32_t primeiro, uint16_t quantidade, PPCampoSaida<Elemento*>&& elementos,
                PPCampoSaida<Quantidade>&& quantidadeLida, Converte converte) {
  Elemento** ppElementos = std::move(elementos);
  if (HRESULT hr = AlocaLista(quantidade, ppElementos, static_cast<Quantidade*>(std::move(quantidadeLida))))
    return hr;
  for (uint16_t i = 0; i < quantidade; ++i) {
    Disco disco{};
    // A run is consecutive: primeiro 10 and quantidade 3 read records 10, 11 and 12. Only the
    // first number and the count are stored, so the writers must never let another record of the
    // same file in between.
    if (int erro = arquivo.Le(primeiro + i, &disco)) return PPErroHResultMotor(erro);
    // When a conversion fails, the array is not freed here: it already belongs to the record, and
    // LeFicha releases the whole sheet at once.
    if (HRESULT hr = converte(disco, (*ppElementos)[i])) return hr;
  }
  return S_OK;
}

// The key's kind, product, grade items, flow and branch.
bool MesmaChaveSemColecao(const PPDiscoFichaCabecalho& cabecalho, const _REG_VARMO_KEY_FICHA_TECNICAPS& chave) {
  // Unlike in the filter, 0 is a plain value here and not a wildcard: a key with grade item 0
  // matches only a sheet stored with 0. The collection is left out because Existe weighs it
  // separately.
  const _REG_POSICAO_PRODUTOPS& posicao = chave.regPosicaoProdutoServico;
  return cabecalho.cTipoProdutoServico == chave.cTipoProdutoServico &&
         static_cast<uint32_t>(cabecalho.lPonteiroProduto) == posicao.lPonteiroProduto &&
         cabecalho.usItemGrade1 == posicao.iPonteiroItemGrade1 &&
         cabecalho.usItemGrade2 == posicao.iPonteiroItemGrade2 &&
         cabecalho.usItemGrade3 == posicao.iPonteiroItemGrade3 &&
         cabecalho.lPonteiroFluxoProcesso == chave.lPonteiroFluxoProcesso &&
         cabecalho.usPonteiroFilial == chave.usPonteiroFilial;
}

}  // namespace ServidorFichaTecnica
}  // namespace

// ---- LeituraFicha ---------------------------------------------------------------------------------

CPPServidorFichaTecnica::LeituraFicha::LeituraFicha(const CPPServidorFichaTecnica& servidor,
                                                    CPPArquivosFichaTecnica* arquivos)
    : m_servidor(servidor), m_pArquivos(arquivos) {}

// Makes a file set ready for reading and must succeed before Arquivos() is used. A set lent by the
// caller keeps the mode it already has, so one opened for writing is not switched, and is opened
// for reading only if it has none. Without a lent set, the reader makes its own, which m_proprio
// owns and destroys with the reader.
HRESULT CPPServidorFichaTecnica::LeituraFicha::Abre() {
  if (m_pArquivos) return m_pArquivos->GetModo() ? S_OK : m_pArquivos->SetModo('L');
  m_proprio = std::make_unique<CPPArquivosFichaTecnica>();
  m_pArquivos = m_proprio.get();
  // The user and session go in here, unlike in the saves, because LeProcessosFluxo reads the flow
  // through the session's buffers.
  if (HRESULT hr = m_pArquivos->Inicializa(m_servidor.GetEmpresa(), m_servidor.GetUsuario(), m_servidor.GetSessao()))
    return hr;
  return m_pArquivos->SetModo('L');
}

// ---- Frame ---------------------------------------------------------------------------------------

CPPServidorFichaTecnica::CPPServidorFichaTecnica() : CPPServidorCadastroFiltro(ServidorFichaTecnica::kDeclaracao) {}

// The user's record is copied by value, so the permissions do not depend on how long the master
// handler lives.
HRESULT CPPServidorFichaTecnica::LeMestre(const CPPServidorMestrePP& mestre) {
  m_regUsuario = *mestre.GetRegistroUsuario();
  return S_OK;
}

// With chamadaCOM set nothing is read, and m_regUsuario keeps what LeMestre copied into it.
// Otherwise, as when CPPServidorColecao passes 0, the permissions are read here for the company,
// user and session, and a failed read is returned. PassaFiltroCabecalho relies on this record for
// its branch test.
HRESULT CPPServidorFichaTecnica::InicializaMembros(const _REG_VARMO_INICIALIZAPS& regPS, uint8_t chamadaCOM) {
  if (chamadaCOM) return S_OK;
  return PPLePermissoesUsuario(GetEmpresa(), regPS.usUsuario, regPS.lNumeroSessao, &m_regUsuario);
}

// The permissions are cleared as well, so a later initialisation for another user does not start
// with the branches of the previous one.
void CPPServidorFichaTecnica::FinalizaMembros() {
  CPPServidorCadastroFiltro::FinalizaMembros();
  m_regUsuario = _REG_DF_PERMISSOES_USUARIOPS{};
}

// ---- Filter --------------------------------------------------------------------------------------

bool CPPServidorFichaTecnica::PassaFiltro(uint32_t /*ulPntr*/, const PPRegistroDisco& disco) {
  return PassaFiltroCabecalho(PPCampoDisco<PPDiscoFichaCabecalho>(disco, 0));
}

// A removed sheet, or one of a branch that the user may not see, is refused whatever the filter
// says. After that each filter field left empty asks nothing, and the others must all agree.
// Existe applies this same test, so a sheet hidden by the current filter is not found by its key
// either.
bool CPPServidorFichaTecnica::PassaFiltroCabecalho(const PPDiscoFichaCabecalho& cabecalho) const {
  if (cabecalho.cRemovido != 0) return false;
  if (!PPFilialPermitida(m_regUsuario, cabecalho.usPonteiroFilial)) return false;
  const _REG_VARMO_FILTROPS& filtro = GetFiltro();
  if (filtro.cAtivo > 0 && filtro.cAtivo != cabecalho.cAtivo) return false;
  if (filtro.cFiltroProdutoServico != 0) {
    const bool bProduto =
        (filtro.cFiltroProdutoServico & ServidorFichaTecnica::kFiltroProduto) && cabecalho.cTipoProdutoServico == 'P';
    const bool bServico =
        (filtro.cFiltroProdutoServico & ServidorFichaTecnica::kFiltroServico) && cabecalho.cTipoProdutoServico == 'S';
    if (!bProduto && !bServico) return false;
  }
  const _REG_POSICAO_PRODUTOPS& posicao = filtro.regPosicaoProdutoServico;
  // The position counts only when both its kind and its pointer are given; with either at 0 the
  // whole block is skipped, grade items included. Inside it a grade item of 0 matches any: items
  // 5, 0, 0 accept each sheet of that product whose first item is 5.
  if (filtro.cTipoProdutoServico != 0 && posicao.lPonteiroProduto != 0) {
    if (filtro.cTipoProdutoServico != cabecalho.cTipoProdutoServico) return false;
    if (posicao.lPonteiroProduto != static_cast<uint32_t>(cabecalho.lPonteiroProduto)) return false;
    if (posicao.iPonteiroItemGrade1 != 0 && posicao.iPonteiroItemGrade1 != cabecalho.usItemGrade1) return false;
    if (posicao.iPonteiroItemGrade2 != 0 && posicao.iPonteiroItemGrade2 != cabecalho.usItemGrade2) return false;
    if (posicao.iPonteiroItemGrade3 != 0 && posicao.iPonteiroItemGrade3 != cabecalho.usItemGrade3) return false;
  }
  // Since 0 means no condition, the filter cannot ask for just the sheets that have no collection;
  // Existe is the method that treats those specially.
  if (filtro.lPonteiroColecao > 0 && filtro.lPonteiroColecao != cabecalho.lPonteiroColecao) return false;
  if (filtro.lPonteiroFluxoProcesso > 0 && filtro.lPonteiroFluxoProcesso != cabecalho.lPonteiroFluxoProcesso)
    return false;
  return filtro.usPonteiroFilial == 0 || filtro.usPonteiroFilial == cabecalho.usPonteiroFilial;
}

// Overwrites the whole output record without freeing anything, so it must not be handed a record
// that still owns arrays.
void CPPServidorFichaTecnica::ConverteCabecalho(uint32_t ulPntr, const PPDiscoFichaCabecalho& disco,
                                                _REG_VARMO_FICHA_TECNICAPS* pRegPS) {
  *pRegPS = _REG_VARMO_FICHA_TECNICAPS{};
  pRegPS->lPosicao = static_cast<int32_t>(ulPntr);
  pRegPS->lPonteiroColecao = disco.lPonteiroColecao;
  pRegPS->regPosicaoProdutoServico = {static_cast<uint32_t>(disco.lPonteiroProduto), disco.usItemGrade1,
                                      disco.usItemGrade2, disco.usItemGrade3};
  pRegPS->lPonteiroFluxoProcesso = disco.lPonteiroFluxoProcesso;
  pRegPS->usPonteiroFilial = disco.usPonteiroFilial;
  // This is the stored count, beside an array pointer that is still null. LeProcessosFluxo
  // replaces both with the flow's processes.
  pRegPS->usQuantidadeProcessos = disco.usQuantidadeProcessos;
  pRegPS->usDataGravacao = disco.usDataGravacao;
  pRegPS->cAtivo = disco.cAtivo;
  pRegPS->cQuantidadeCasasDecimaisEstoque = disco.cQuantidadeCasasDecimaisEstoque;
  pRegPS->cTipoProdutoServico = disco.cTipoProdutoServico;
}

// ---- Writing -------------------------------------------------------------------------------------

void CPPServidorFichaTecnica::GravaHistorico(char cOperacao, const PPDiscoFichaCabecalho& cabecalho) {
  // Without an open history the line is skipped and the caller is not told. Nothing is returned in
  // any case, so the history cannot turn a finished save or removal into a failure.
  if (!Historico().EstaAberto()) return;
  const char* tipo = cabecalho.cTipoProdutoServico == 'P'   ? "Produto"
                     : cabecalho.cTipoProdutoServico == 'S' ? "Serviço"_ansi
                                                            : "";
  // Each number is cast to int because the text's %i expects that type, while the header keeps
  // several of them in 16 bits.
  Historico().GravaLinha(
      cOperacao, ServidorFichaTecnica::kHistorico, tipo, static_cast<int>(cabecalho.lPonteiroProduto),
      static_cast<int>(cabecalho.usItemGrade1), static_cast<int>(cabecalho.usItemGrade2),
      static_cast<int>(cabecalho.usItemGrade3), static_cast<int>(cabecalho.lPonteiroColecao),
      static_cast<int>(cabecalho.lPonteiroFluxoProcesso), static_cast<int>(cabecalho.usPonteiroFilial));
}

// Pointer 0 adds a sheet; any other rewrites the header of that record. Both append all processes
// and their lists anew, so the runs of the former save stay in the files unreferenced. The new
// process records start with no images, so a sheet that has images needs GravaImagens after every
// save. *plPntrOut is set only on success.
HRESULT CPPServidorFichaTecnica::Grava(int32_t lPntrIn, _REG_VARMO_FICHA_TECNICAPS RegPS, int32_t* plPntrOut) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (!plPntrOut) return E_POINTER;
  // A negative pointer must stop here, before the cast to unsigned turns -1 into 4294967295.
  if (lPntrIn < 0) return PPErroHResult(kPPErroArgumentoInvalido);
  if (HRESULT hr = ServidorFichaTecnica::VerificaRegistro(RegPS)) return hr;
  // Goes into the engine as the record to write, with 0 asking for a new one, and comes back
  // holding the number really used.
  uint32_t registro = static_cast<uint32_t>(lPntrIn);
  // The header, its processes and all that they name are one operation.
  if (HRESULT hr = Opera([&]() -> HRESULT {
        CPPArquivosFichaTecnica arquivos;
        // No user or session is given, because a save does not read the flow or process buffers
        // that depend on them.
        if (HRESULT hr = arquivos.Inicializa(GetEmpresa(), 0, 0)) return hr;
        if (HRESULT hr = arquivos.SetModo('G')) return hr;
        // A pointer past the end would make the engine pad the file with zero headers that read as sheets.
        if (lPntrIn > arquivos.m_arqCabecalho.GetQuantidadeRegistros())
          return PPErroHResult(kPPErroArgumentoInvalido);
        PPDiscoFichaCabecalho cabecalho = ServidorFichaTecnica::CabecalhoParaDisco(RegPS);
        if (HRESULT hr = GravaProcessos(arquivos, RegPS, PPCampoSaida(&cabecalho.ulPrimeiroProcesso))) return hr;
        // Written after everything it leads to. If GravaProcessos fails, this line is not reached,
        // and a sheet being changed keeps its old header with its old runs.
        if (int erro = arquivos.m_arqCabecalho.Grava(&cabecalho, &registro)) return PPErroHResultMotor(erro);
        // Closing can fail as well, so its answer is checked before the history states that the
        // sheet was saved.
        if (HRESULT hr = arquivos.Fecha()) return hr;
        // The test uses lPntrIn because registro is no longer 0 after the header is written, even
        // for a new sheet.
        GravaHistorico(lPntrIn == 0 ? kPPHistoricoInclusao : kPPHistoricoAlteracao, cabecalho);
        return S_OK;
      }))
    return hr;
  *plPntrOut = static_cast<int32_t>(registro);
  return S_OK;
}

// Appends one record per process and gives back the first number, from which readers count on.
// With 20 records in the file, 3 processes become 21, 22 and 23, and 21 is returned. The run stays
// unbroken because GravaProcesso writes only to the files of the children. A sheet without
// processes gets 0.
HRESULT CPPServidorFichaTecnica::GravaProcessos(CPPArquivosFichaTecnica& arquivos,
                                                const _REG_VARMO_FICHA_TECNICAPS& regPS, uint32_t* pulPrimeiro) {
  *pulPrimeiro = 0;
  for (uint16_t i = 0; i < regPS.usQuantidadeProcessos; ++i) {
    PPDiscoFichaProcesso disco{};
    if (HRESULT hr = GravaProcesso(arquivos, regPS.pregProcessos[i], &disco)) return hr;
    uint32_t registro = 0;
    if (HRESULT hr = ServidorFichaTecnica::AnexaUm(arquivos.m_arqProcesso, disco, &registro)) return hr;
    if (i == 0) *pulPrimeiro = registro;
  }
  return S_OK;
}

// The process's children are appended before it, so that its record names runs already written.
HRESULT CPPServidorFichaTecnica::GravaProcesso(CPPArquivosFichaTecnica& arquivos,
                                               const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& processo,
                                               PPDiscoFichaProcesso* disco) {
  // The caller hands over a zeroed record, so an empty list keeps 0 as its first record, and the
  // image fields, which are not touched in this method, say that there are none.
  ServidorFichaTecnica::CamposProcesso(*disco, processo);
  for (uint16_t j = 0; j < processo.usQuantidadeProdutos; ++j) {
    const _REG_VARMO_PRODUTO_FICHA_TECNICAPS& produto = processo.pregProdutos[j];
    PPDiscoFichaProduto produtoDisco = ServidorFichaTecnica::ProdutoParaDisco(produto);
    // The grades are converted together so that one call appends them as one run. They go before
    // their product, whose record must hold the number of the first.
    std::vector<PPDiscoFichaGrade> grades(produto.usQuantidadeGradeProduto);
    for (uint16_t k = 0; k < produto.usQuantidadeGradeProduto; ++k)
      ServidorFichaTecnica::CamposGrade(grades[k], produto.pregGradeProduto[k]);
    if (HRESULT hr = PPAnexaRegistros(arquivos.m_arqGradeProduto, reinterpret_cast<const uint8_t*>(grades.data()),
                                      produto.usQuantidadeGradeProduto, PPCampoSaida(&produtoDisco.ulPrimeiraGrade)))
      return hr;
    // Without this count the reader could not tell where the run of this product's grades ends and
    // that of the next begins.
    produtoDisco.usQuantidadeGrades = produto.usQuantidadeGradeProduto;
    uint32_t registro = 0;
    if (HRESULT hr = ServidorFichaTecnica::AnexaUm(arquivos.m_arqProduto, produtoDisco, &registro)) return hr;
    // Only the first number is kept. Between two products just the grade file grows, so the
    // products of this process stay consecutive although they are appended one at a time.
    if (j == 0) disco->ulPrimeiroProduto = registro;
  }
  disco->usQuantidadeProdutos = processo.usQuantidadeProdutos;
  for (uint16_t j = 0; j < processo.usQuantidadeTolerancia; ++j) {
    PPDiscoFichaTolerancia tolerancia{};
    ServidorFichaTecnica::CamposTolerancia(tolerancia, processo.pregTolerancias[j], kPPTextoParaDisco);
    uint32_t registro = 0;
    if (HRESULT hr = ServidorFichaTecnica::AnexaUm(arquivos.m_arqPTLR, tolerancia, &registro)) return hr;
    if (j == 0) disco->ulPrimeiraTolerancia = registro;
  }
  disco->usQuantidadeTolerancias = processo.usQuantidadeTolerancia;
  for (uint16_t j = 0; j < processo.usQtdEtiquetas; ++j) {
    const _REG_PP_ETIQUETA_FICHA_TECNICAPS& etiqueta = processo.pregEtiquetas[j];
    PPDiscoFichaEtiqueta etiquetaDisco{};
    // The layout goes to a text file of its own, and the label record keeps only the reference in
    // ulLeiaute; the short description stays inside the record. The text therefore has to be
    // stored before the label is appended.
    if (HRESULT hr = PPGravaTextoLivre(arquivos.m_arqELAY, ServidorFichaTecnica::TextoCOM(etiqueta.szLeiaute),
                                       PPCampoSaida(&etiquetaDisco.ulLeiaute)))
      return hr;
    etiquetaDisco.usQuantidade = etiqueta.usQuantidade;
    PPCopiaCampoDisco(etiquetaDisco.szDescricao, ServidorFichaTecnica::TextoCOM(etiqueta.szDescricao));
    uint32_t registro = 0;
    if (HRESULT hr = ServidorFichaTecnica::AnexaUm(arquivos.m_arqEtiqueta, etiquetaDisco, &registro)) return hr;
    if (j == 0) disco->ulPrimeiraEtiqueta = registro;
  }
  disco->usQuantidadeEtiquetas = processo.usQtdEtiquetas;
  // The detail text is the last child, and its result is the method's answer: if it fails,
  // GravaProcessos returns without appending the process record.
  return PPGravaTextoLivre(arquivos.m_arqDTPC, ServidorFichaTecnica::TextoCOM(processo.szDetalhe), &disco->ulDetalhe);
}

// Gives images to a sheet already stored, matching process i of the record to stored process i by
// position, not by pointer. Each process record is read, given its new image run and rewritten in
// place, so its products, tolerances and labels stay. The header is not rewritten and no history
// line is sent.
HRESULT CPPServidorFichaTecnica::GravaImagens(int32_t lPntrIn, _REG_VARMO_FICHA_TECNICAPS RegPS) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  // Pointer 0, which means a new sheet in Grava, is refused here because the processes must
  // already exist.
  if (lPntrIn <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  // Every process's images in one operation.
  return Opera([&]() -> HRESULT {
    CPPArquivosFichaTecnica arquivos;
    if (HRESULT hr = arquivos.Inicializa(GetEmpresa(), 0, 0)) return hr;
    if (HRESULT hr = arquivos.SetModo('G')) return hr;
    PPDiscoFichaCabecalho cabecalho{};
    if (int erro = arquivos.m_arqCabecalho.Le(static_cast<uint32_t>(lPntrIn), &cabecalho))
      return PPErroHResultMotor(erro);
    // The record's processes stand for the stored ones, one by one: any other count would read past
    // the caller's array or leave processes out.
    if (HRESULT hr = ServidorFichaTecnica::VerificaImagens(RegPS, cabecalho.usQuantidadeProcessos)) return hr;
    for (uint16_t i = 0; i < cabecalho.usQuantidadeProcessos; ++i) {
      const uint32_t ulProcesso = cabecalho.ulPrimeiroProcesso + i;
      PPDiscoFichaProcesso disco{};
      // The record is read whole because it is also written whole: starting from an empty one
      // would wipe its values and the references to its other lists.
      if (int erro = arquivos.m_arqProcesso.Le(ulProcesso, &disco)) return PPErroHResultMotor(erro);
      if (HRESULT hr = GravaImagensProcesso(arquivos, RegPS.pregProcessos[i], &disco)) return hr;
      // The engine takes the record number through a pointer that it may change, so it gets a
      // copy. Being the number of an existing record, it makes the write replace that record and
      // not append one.
      uint32_t registro = ulProcesso;
      if (int erro = arquivos.m_arqProcesso.Grava(&disco, &registro)) return PPErroHResultMotor(erro);
    }
    return arquivos.Fecha();
  });
}

HRESULT CPPServidorFichaTecnica::GravaImagensProcesso(CPPArquivosFichaTecnica& arquivos,
                                                      const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& processo,
                                                      PPDiscoFichaProcesso* disco) {
  // Cleared before the loop, so a process sent with no images ends with first record 0 and count 0
  // and loses those it had. The former image records stay in their file unreferenced.
  disco->ulPrimeiraImagem = 0;
  for (uint16_t j = 0; j < processo.usQtdImagens; ++j) {
    const _REG_PP_IMAGEM_FICHA_TECNICAPS& imagem = processo.pregImagens[j];
    PPDiscoFichaImagem imagemDisco{};
    // Both names go to the same text file, and the image record holds one reference for each. They
    // are stored before the image is appended, so the record is complete when written.
    if (HRESULT hr = PPGravaTextoLivre(arquivos.m_arqPNFT, ServidorFichaTecnica::TextoCOM(imagem.szNomeInterno),
                                       PPCampoSaida(&imagemDisco.ulNomeInterno)))
      return hr;
    if (HRESULT hr = PPGravaTextoLivre(arquivos.m_arqPNFT, ServidorFichaTecnica::TextoCOM(imagem.szNomeExterno),
                                       PPCampoSaida(&imagemDisco.ulNomeExterno)))
      return hr;
    imagemDisco.cImagemExportacaoOP = imagem.cImagemExportacaoOP;
    uint32_t registro = 0;
    if (HRESULT hr = ServidorFichaTecnica::AnexaUm(arquivos.m_arqPPFT, imagemDisco, &registro)) return hr;
    if (j == 0) disco->ulPrimeiraImagem = registro;
  }
  // Always set together with ulPrimeiraImagem, since the old count beside a new run would make a
  // read go on into images of other processes.
  disco->usQuantidadeImagens = processo.usQtdImagens;
  return S_OK;
}

// Marks the header and leaves the processes and their lists in place, so only the header file is
// opened, without the full file set that the saves use. The sheet then disappears from lists and
// from Existe, because PassaFiltroCabecalho refuses marked headers.
HRESULT CPPServidorFichaTecnica::Remove(int32_t lPntr) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (lPntr <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  // Declared before arquivo and so destroyed after it: on each return path the lock outlives the
  // open file.
  CQVArqMarca marca;
  if (HRESULT hr = Marca(&marca)) return hr;
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(Caminho(0), 'G', sizeof(PPDiscoFichaCabecalho), true, true))
    return PPErroHResultMotor(erro);
  PPDiscoFichaCabecalho cabecalho{};
  uint32_t registro = static_cast<uint32_t>(lPntr);
  // The whole header is needed twice: it is written back with only the mark changed, and it gives
  // the history line its product, flow and branch.
  if (int erro = arquivo.Le(registro, &cabecalho)) return PPErroHResultMotor(erro);
  // A sheet already removed is marked and reported again.
  cabecalho.cRemovido = 1;
  if (int erro = arquivo.Grava(&cabecalho, &registro)) return PPErroHResultMotor(erro);
  if (int erro = arquivo.Fecha()) return PPErroHResultMotor(erro);
  GravaHistorico(kPPHistoricoExclusao, cabecalho);
  return S_OK;
}

// ---- Reading -------------------------------------------------------------------------------------

HRESULT CPPServidorFichaTecnica::BuscaPonteiros(_REG_VARMO_PONTEIROSPS* pRegPS) { return BuscaPonteirosLista(pRegPS); }

// Looks through all headers for the key. A sheet of the same collection is answered at once; one
// without a collection is only a second choice, given when bAceitaSemColecao is set. Finding
// nothing is not an error: the answer is S_OK with *plPntr at 0, so callers must test the pointer.
HRESULT CPPServidorFichaTecnica::Existe(_REG_VARMO_KEY_FICHA_TECNICAPS RegPS, int32_t* plPntr,
                                        CPPArquivosFichaTecnica* arquivos, uint8_t bAceitaSemColecao) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (!plPntr) return E_POINTER;
  *plPntr = 0;
  LeituraFicha leitura(*this, arquivos);
  if (HRESULT hr = leitura.Abre()) return hr;
  CPPArqEx& cabecalhos = leitura.Arquivos().m_arqCabecalho;
  const int32_t quantidade = cabecalhos.GetQuantidadeRegistros();
  uint32_t ulSemColecao = 0;
  // Records are numbered from 1, which leaves 0 free to mean not found.
  for (int32_t p = 1; p <= quantidade; ++p) {
    PPDiscoFichaCabecalho cabecalho{};
    if (int erro = cabecalhos.Le(static_cast<uint32_t>(p), &cabecalho)) return PPErroHResultMotor(erro);
    if (!PassaFiltroCabecalho(cabecalho)) continue;
    if (!ServidorFichaTecnica::MesmaChaveSemColecao(cabecalho, RegPS)) continue;
    if (cabecalho.lPonteiroColecao == RegPS.lPonteiroColecao) {
      *plPntr = p;
      return S_OK;
    }
    // The scan goes on, since an exact match may still come. For a key of collection 4, with
    // record 3 of no collection and record 8 of collection 4, the answer is 8; without record 8 it
    // is 3, or 0 if bAceitaSemColecao is 0. Among several sheets without a collection the last is
    // kept.
    if (cabecalho.lPonteiroColecao == 0) ulSemColecao = static_cast<uint32_t>(p);
  }
  if (bAceitaSemColecao) *plPntr = static_cast<int32_t>(ulSemColecao);
  return S_OK;
}

// Reads the sheets in the order of the pointers through one file set. On a failure the records
// before it stay filled and their arrays are still the caller's to release, the failing one is
// zeroed, and those after it are not touched.
HRESULT CPPServidorFichaTecnica::LePonteiros(int32_t lQtd, int32_t* plPntrs, _REG_VARMO_FICHA_TECNICAPS* pRegPS,
                                             CPPArquivosFichaTecnica* arquivos) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (lQtd <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  if (!plPntrs || !pRegPS) return E_POINTER;
  LeituraFicha leitura(*this, arquivos);
  if (HRESULT hr = leitura.Abre()) return hr;
  for (int32_t i = 0; i < lQtd; ++i) {
    if (HRESULT hr = LeFicha(leitura.Arquivos(), static_cast<uint32_t>(plPntrs[i]), &pRegPS[i])) return hr;
  }
  return S_OK;
}

// A failed read leaves the record zeroed, with nothing allocated.
HRESULT CPPServidorFichaTecnica::LeFicha(CPPArquivosFichaTecnica& arquivos, uint32_t ulPntr,
                                         _REG_VARMO_FICHA_TECNICAPS* pRegPS) {
  *pRegPS = _REG_VARMO_FICHA_TECNICAPS{};
  PPDiscoFichaCabecalho cabecalho{};
  if (int erro = arquivos.m_arqCabecalho.Le(ulPntr, &cabecalho)) return PPErroHResultMotor(erro);
  ConverteCabecalho(ulPntr, cabecalho, pRegPS);
  const HRESULT hr = LeProcessosFluxo(arquivos, cabecalho, pRegPS);
  if (FAILED(hr)) {
    // The release finds the arrays through the pointers and counts in the record, so it must come
    // before the zeroing, which would otherwise lose them.
    CPPDadosFichaTecnica::LiberaArraysDoServidor(pRegPS);
    *pRegPS = _REG_VARMO_FICHA_TECNICAPS{};
  }
  return hr;
}

// The processes are the flow's, in its order; a stored process gives its values to the flow's
// process of the same pointer, and one whose process left the flow is not returned.
HRESULT CPPServidorFichaTecnica::LeProcessosFluxo(CPPArquivosFichaTecnica& arquivos,
                                                  const PPDiscoFichaCabecalho& cabecalho,
                                                  _REG_VARMO_FICHA_TECNICAPS* pRegPS) {
  // ConverteCabecalho left the stored count here while the array is still null. A return before
  // the allocation must not leave a count with no array behind it for the release to walk.
  pRegPS->usQuantidadeProcessos = 0;
  CPPBufferDados* buffer = arquivos.GetBufferDados();
  // A set without a session has no caches to read the flow through.
  if (!buffer) return E_UNEXPECTED;
  CPPDadosFluxo fluxo;
  if (int32_t hr = buffer->LeBufferFluxo(cabecalho.lPonteiroFluxoProcesso, &fluxo); hr < 0) return hr;
  // All stored processes are loaded first, because each process of the flow is looked up among
  // them below.
  std::vector<PPDiscoFichaProcesso> gravados(cabecalho.usQuantidadeProcessos);
  for (uint16_t j = 0; j < cabecalho.usQuantidadeProcessos; ++j) {
    if (int erro = arquivos.m_arqProcesso.Le(cabecalho.ulPrimeiroProcesso + j, &gravados[j]))
      return PPErroHResultMotor(erro);
  }
  _REG_VARMO_PROCESSO_FICHA_TECNICAPS* processos = nullptr;
  if (HRESULT hr = ServidorFichaTecnica::AlocaLista(static_cast<uint16_t>(fluxo.GetQuantidadeProcesso()), &processos,
                                                    &pRegPS->usQuantidadeProcessos))
    return hr;
  // Attached before anything is read into it, so that LeFicha can free the array and whatever
  // hangs from it if a later step fails.
  pRegPS->pregProcessos = processos;
  // With stored processes 5, 7 and 9 and a flow of 7, 5 and 11, the result is 7 and 5 with their
  // stored values, then 11 with only what the flow and the process master give. Process 9 is left
  // out, though its record stays on disk.
  for (uint16_t k = 0; k < pRegPS->usQuantidadeProcessos; ++k) {
    _REG_VARMO_PROCESSO_FICHA_TECNICAPS& processo = processos[k];
    const CPPDadosFluxoProcesso passo = fluxo.GetProcesso(k);
    processo.lPonteiroProcesso = passo.GetPonteiroProcesso();
    processo.cRecebeApontamento = static_cast<uint8_t>(passo.GetRecebeApontamento());
    CPPDadosProcesso mestre;
    if (int32_t hr = buffer->LeBufferProcesso(processo.lPonteiroProcesso, &mestre, 0); hr < 0) return hr;
    // These two values come from the process master at each read and are not stored with the
    // sheet, so a change in the master shows in sheets saved earlier.
    processo.v8CustoIndependenteProcesso.int64 = (mestre.Getv8CustoProcesso()).int64;
    processo.cCustoPorApontamento = mestre.GetCustoPorApontamento();
    // The first stored process with this pointer wins. If the flow names a process twice, both
    // places get the same stored values, each with arrays of its own, so the release does not free
    // one array twice.
    for (const PPDiscoFichaProcesso& gravado : gravados) {
      if (gravado.lPonteiroProcesso != processo.lPonteiroProcesso) continue;
      if (HRESULT hr = LeProcessoGravado(arquivos, gravado, &processo)) return hr;
      break;
    }
  }
  return S_OK;
}

// Adds what the sheet stores to a process that already has its flow and master values. The lambdas
// each convert one disk record, and LeLista runs them over the lists that the process record
// names.
HRESULT CPPServidorFichaTecnica::LeProcessoGravado(CPPArquivosFichaTecnica& arquivos, const PPDiscoFichaProcesso& disco,
                                                   _REG_VARMO_PROCESSO_FICHA_TECNICAPS* pProcesso) {
  ServidorFichaTecnica::CamposProcesso(*pProcesso, disco);
  CString detalhe;
  if (HRESULT hr = PPLeTextoLivre(arquivos.m_arqDTPC, disco.ulDetalhe, detalhe)) return hr;
  PPCopiaCampo(pProcesso->szDetalhe, detalhe);
  // Cannot fail, but answers an HRESULT because LeLista expects one from its converters.
  const auto grade = [](const PPDiscoFichaGrade& de, _REG_PP_GRADE_PRODUTO_FICHAPS& para) -> HRESULT {
    ServidorFichaTecnica::CamposGrade(para, de);
    return S_OK;
  };
  // Reads a second run inside the first: each product brings its own grades. The array of grades
  // hangs from an element already attached to the process, so a failure halfway is still released
  // with the sheet.
  const auto produto = [&](const PPDiscoFichaProduto& de, _REG_VARMO_PRODUTO_FICHA_TECNICAPS& para) -> HRESULT {
    ServidorFichaTecnica::ProdutoParaCOM(de, para);
    return ServidorFichaTecnica::LeLista<PPDiscoFichaGrade>(arquivos.m_arqGradeProduto, de.ulPrimeiraGrade,
                                                            de.usQuantidadeGrades, PPCampoSaida(&para.pregGradeProduto),
                                                            PPCampoSaida(&para.usQuantidadeGradeProduto), grade);
  };
  const auto tolerancia = [](const PPDiscoFichaTolerancia& de,
                             _REG_VARMO_TOLERANCIA_PARA_APONTAMENTOPS& para) -> HRESULT {
    ServidorFichaTecnica::CamposTolerancia(para, de, kPPTextoParaCOM);
    return S_OK;
  };
  const auto imagem = [&](const PPDiscoFichaImagem& de, _REG_PP_IMAGEM_FICHA_TECNICAPS& para) -> HRESULT {
    CString interno, externo;
    if (HRESULT hr = PPLeTextoLivre(arquivos.m_arqPNFT, de.ulNomeInterno, interno)) return hr;
    if (HRESULT hr = PPLeTextoLivre(arquivos.m_arqPNFT, de.ulNomeExterno, externo)) return hr;
    PPCopiaCampo(para.szNomeInterno, interno);
    PPCopiaCampo(para.szNomeExterno, externo);
    para.cImagemExportacaoOP = de.cImagemExportacaoOP;
    return S_OK;
  };
  // Mirrors the save: the layout is fetched through its reference, while the description comes
  // from the label record itself.
  const auto etiqueta = [&](const PPDiscoFichaEtiqueta& de, _REG_PP_ETIQUETA_FICHA_TECNICAPS& para) -> HRESULT {
    CString leiaute;
    if (HRESULT hr = PPLeTextoLivre(arquivos.m_arqELAY, de.ulLeiaute, leiaute)) return hr;
    PPCopiaCampo(para.szLeiaute, leiaute);
    PPCopiaCampo(para.szDescricao, PPTextoCampo(de.szDescricao));
    para.usQuantidade = de.usQuantidade;
    return S_OK;
  };
  if (HRESULT hr = ServidorFichaTecnica::LeLista<PPDiscoFichaProduto>(
          arquivos.m_arqProduto, disco.ulPrimeiroProduto, disco.usQuantidadeProdutos,
          PPCampoSaida(&pProcesso->pregProdutos), PPCampoSaida(&pProcesso->usQuantidadeProdutos), produto))
    return hr;
  if (HRESULT hr = ServidorFichaTecnica::LeLista<PPDiscoFichaTolerancia>(
          arquivos.m_arqPTLR, disco.ulPrimeiraTolerancia, disco.usQuantidadeTolerancias,
          PPCampoSaida(&pProcesso->pregTolerancias), PPCampoSaida(&pProcesso->usQuantidadeTolerancia), tolerancia))
    return hr;
  // If GravaImagens has not run since the last save, the count is 0, and LeLista gives a null
  // array without reading the file.
  if (HRESULT hr = ServidorFichaTecnica::LeLista<PPDiscoFichaImagem>(
          arquivos.m_arqPPFT, disco.ulPrimeiraImagem, disco.usQuantidadeImagens, PPCampoSaida(&pProcesso->pregImagens),
          PPCampoSaida(&pProcesso->usQtdImagens), imagem))
    return hr;
  return ServidorFichaTecnica::LeLista<PPDiscoFichaEtiqueta>(
      arquivos.m_arqEtiqueta, disco.ulPrimeiraEtiqueta, disco.usQuantidadeEtiquetas,
      PPCampoSaida(&pProcesso->pregEtiquetas), PPCampoSaida(&pProcesso->usQtdEtiquetas), etiqueta);
}
