/*
 * Keeps production operations as fixed-size records, each with a free detail text held in a second
 * file and found through an offset in the record. Ordinary reads and writes are handed to the
 * catalogue frame, which works on raw disk records; this code converts them to and from the COM
 * form, filters them and checks for use. The detail text has its own path: it opens the record
 * file directly and works on an operation already stored. The m_buffer member, set up at
 * initialization, serves the resource type lookups.
 */
#include "server/cadastros/CPPServidorOperacaoProducao.h"

#include <cstddef>
#include <string_view>

#include "foundation/CQVArqMarca.h"
#include "platform/win32/codepage.h"
#include "server/CPPNomesArquivos.h"
#include "server/cadastros/CPPServidorTipoRecurso.h"
#include "server/op/CPPServidorOPUso.h"

namespace {
namespace ServidorOperacaoProducao {

// Index into kArquivos, handed to Caminho; it must follow the order of that table, where entry 0
// is the record file.
constexpr int kArquivoDetalhe = 1;
constexpr int kMarcaOperacaoProducao = 11;
// The resource type's operations are read with their list (bit 1) and nothing more.
constexpr uint16_t kLeituraOperacoesTipoRecurso = 2;

// The detail file has size 0 because it holds free text reached by offset, not records of one
// size.
const PPArquivoCadastro kArquivos[] = {
    {&CPPNomesArquivos::ArqOperacaoProducaoCabecalho, sizeof(PPRegistroOperacao)},
    {&CPPNomesArquivos::ArqOperacaoProducaoDetalhe, 0},
};

// The values are positional and must keep the order of PPDeclaracaoCadastro's fields. The offsets
// and sizes let the frame find the removal flag, code and description in a raw record, and they
// follow the struct if its layout changes.
const PPDeclaracaoCadastro kDeclaracao = {
    kArquivos,
    2,
    kMarcaOperacaoProducao,
    "Operação: %s - %s"_ansi,
    false,
    offsetof(PPRegistroOperacao, cRemovido),
    offsetof(PPRegistroOperacao, szCodigo),
    offsetof(PPRegistroOperacao, szDescricao),
    sizeof(PPRegistroOperacao::szCodigo),
    sizeof(PPRegistroOperacao::szDescricao),
};

PPRegistroOperacao DoDisco(const PPRegistroDisco& disco) { return PPCampoDisco<PPRegistroOperacao>(disco, 0); }

// An operation's fields, from a COM record to a disk record or back.
template <class Para, class De, class Texto>
void Campos(Para& para, const De& de, Texto texto) {
  // The text conversion is a parameter because it differs by direction, while the other fields are
  // plain copies. A field added here travels both ways; the position and the detail offset stay
  // outside.
  texto(para.szCodigo, de.szCodigo);
  texto(para.szDescricao, de.szDescricao);
  para.cTipoOperacao = de.cTipoOperacao;
  para.cAtivo = de.cAtivo;
  para.cVisualizarEmApontamentoOP = de.cVisualizarEmApontamentoOP;
  para.cVisualizarEmApontamentoRecurso = de.cVisualizarEmApontamentoRecurso;
}

// The detail-text offset is left 0: Grava carries the stored one over.
PPRegistroOperacao ParaRegistro(const _REG_VARMO_OPERACAO_PRODUCAOPS& com) {
  PPRegistroOperacao registro{};
  Campos(registro, com, kPPTextoParaDisco);
  return registro;
}

void ParaCOM(uint32_t ulPntr, const PPRegistroOperacao& registro, _REG_VARMO_OPERACAO_PRODUCAOPS* com) {
  *com = _REG_VARMO_OPERACAO_PRODUCAOPS{};
  // The position is the record's number in the file, so it comes from ulPntr and not from the
  // record.
  com->lPosicao = static_cast<int32_t>(ulPntr);
  Campos(*com, registro, kPPTextoParaCOM);
}

// The reporting places that the filter asks for: none asked lets every operation pass; else one of
// the places asked must offer it.
bool PassaLocaisApontamento(const _REG_PP_FILTRO_OPERACAO_PRODUCAOPS& filtro, const PPRegistroOperacao& registro) {
  if (!filtro.cVisualizarEmApontamentoOP && !filtro.cVisualizarEmApontamentoRecurso) return true;
  // With both places asked and an operation that offers only the resource one, the first pair is
  // false and the second true, so it passes. With only the order place asked, the same operation
  // is left out.
  return (filtro.cVisualizarEmApontamentoOP && registro.cVisualizarEmApontamentoOP) ||
         (filtro.cVisualizarEmApontamentoRecurso && registro.cVisualizarEmApontamentoRecurso);
}

// 1588 when a resource type lists the operation.
HRESULT VerificaUsoTipoRecurso(const _REG_VARMO_INICIALIZAPS& sessao, uint32_t ulPntr) {
  CPPServidorTipoRecurso tipos;
  if (HRESULT hr = tipos.Inicializa(sessao, 0)) return hr;
  _REG_PP_FILTRO_TIPO_RECURSOPS filtro{};
  filtro.ulPonteiroOperacaoProducao = ulPntr;
  if (HRESULT hr = tipos.SetFiltro(filtro)) return hr;
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  // Only the count matters here. The list is freed before the result is tested, so a failed search
  // releases it too; it starts zeroed, and CoTaskMemFree accepts null.
  const HRESULT hr = tipos.BuscaPonteiros(&lista);
  CoTaskMemFree(lista.plPonteiro);
  if (FAILED(hr)) return hr;
  return lista.lQtd > 0 ? PPErroHResult(kPPErroRegistroEmUso) : S_OK;
}

// 1588 when a production report or an order's simple report names the operation.
HRESULT VerificaUsoApontamento(const _REG_VARMO_INICIALIZAPS& sessao, uint32_t ulPntr) {
  CPPServidorOPUso uso;
  if (HRESULT hr = uso.Inicializa(sessao, 1)) return hr;
  _REG_VARMO_FILTRO_APONTAMENTOPS filtro{};
  filtro.lPonteiroOperacao = static_cast<int32_t>(ulPntr);
  uint8_t cEmUso = 0;
  if (HRESULT hr = uso.VerificaUsoApontamento(filtro, &cEmUso)) return hr;
  return cEmUso ? PPErroHResult(kPPErroRegistroEmUso) : S_OK;
}

}  // namespace ServidorOperacaoProducao
}  // namespace

CPPServidorOperacaoProducao::CPPServidorOperacaoProducao()
    : CPPServidorCadastroFiltro<_REG_PP_FILTRO_OPERACAO_PRODUCAOPS>(ServidorOperacaoProducao::kDeclaracao) {}

// Finaliza is called at this level because, once this destructor ends, m_buffer is gone and
// virtual calls no longer reach this class.
CPPServidorOperacaoProducao::~CPPServidorOperacaoProducao() { Finaliza(); }

HRESULT CPPServidorOperacaoProducao::InicializaMembros(const _REG_VARMO_INICIALIZAPS& /*regPS*/,
                                                       uint8_t /*chamadaCOM*/) {
  // Must run before a filter by resource type or a use check, since both go through m_buffer.
  m_buffer.Inicializa(GetEmpresa(), GetUsuario(), GetSessao());
  return S_OK;
}

void CPPServidorOperacaoProducao::FinalizaMembros() {
  CPPServidorCadastroFiltro<_REG_PP_FILTRO_OPERACAO_PRODUCAOPS>::FinalizaMembros();
  m_buffer.Finaliza();
}

HRESULT CPPServidorOperacaoProducao::Grava(int32_t lPntrIn, _REG_VARMO_OPERACAO_PRODUCAOPS RegPS,
                                           int32_t* plPntrOut) {
  // The record built here has a detail offset of 0. The callback accepts every record, so this
  // class adds no check of its own at that step.
  PPRegistroDisco disco = PPDiscoDoRegistro(ServidorOperacaoProducao::ParaRegistro(RegPS));
  return GravaRegistro(
      lPntrIn, disco, [](PPRegistroDisco&) { return S_OK; }, PPTextoCampo(RegPS.szCodigo),
      PPTextoCampo(RegPS.szDescricao), plPntrOut);
}

// Without this, rewriting an operation would cut it off from its text: with 500 stored and 0 in
// the new record, 500 is put back.
void CPPServidorOperacaoProducao::MantemGravado(const PPRegistroDisco& gravado, PPRegistroDisco& disco) {
  PPDefineCampoDisco(disco, offsetof(PPRegistroOperacao, ulDetalhe),
                     ServidorOperacaoProducao::DoDisco(gravado).ulDetalhe);
}

HRESULT CPPServidorOperacaoProducao::BuscaPonteiros(_REG_VARMO_PONTEIROSPS* pRegPS) {
  return BuscaPonteirosLista(pRegPS);
}

HRESULT CPPServidorOperacaoProducao::LePonteiros(int32_t lQtd, int32_t* plPntrs,
                                                 _REG_VARMO_OPERACAO_PRODUCAOPS* pRegPS) {
  // Tested first because the callback writes straight into this array, which must have room for
  // lQtd records; record i of the request goes to element i.
  if (!pRegPS) return E_POINTER;
  return LeRegistros(lQtd, plPntrs, [&](int32_t i, uint32_t ulPntr, const PPRegistroDisco& disco) {
    ServidorOperacaoProducao::ParaCOM(ulPntr, ServidorOperacaoProducao::DoDisco(disco), &pRegPS[i]);
    return S_OK;
  });
}

HRESULT CPPServidorOperacaoProducao::Le(int32_t lPntr, _REG_VARMO_OPERACAO_PRODUCAOPS* pRegPS) {
  // The address of the parameter serves as a list of one position, so a null output pointer is
  // refused by LePonteiros.
  return LePonteiros(1, &lPntr, pRegPS);
}

HRESULT CPPServidorOperacaoProducao::Existe(BSTR bsCodigo, int32_t* plPntr, uint8_t cUtilizaFiltro) {
  return ExisteCodigo(bsCodigo, plPntr, cUtilizaFiltro);
}

HRESULT CPPServidorOperacaoProducao::GravaDetalhe(int32_t lPntr, BSTR bsDetalhe) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (lPntr <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  // The text and the record that names it are one operation.
  return Opera([&]() -> HRESULT {
    CPPArqEx arquivo;
    if (int erro = arquivo.Abre(Caminho(0), 'G', sizeof(PPRegistroOperacao), true, true))
      return PPErroHResultMotor(erro);
    PPRegistroOperacao registro;
    uint32_t ulPntr = static_cast<uint32_t>(lPntr);
    if (int erro = arquivo.Le(ulPntr, &registro)) return PPErroHResultMotor(erro);
    // A removed operation keeps its record in the file, so reading it succeeds and the flag has to
    // be tested.
    if (registro.cRemovido == 1) return PPErroHResult(kPPErroRegistroRemovido);
    // Goes in as the offset of the present text and comes back as the one to store. The text is
    // written before the record, so the record never names a text that failed to be written.
    uint32_t ulDetalhe = registro.ulDetalhe;
    if (HRESULT hr =
            PPGravaTextoLivre(Caminho(ServidorOperacaoProducao::kArquivoDetalhe), PPTextoBSTR(bsDetalhe), &ulDetalhe))
      return hr;
    registro.ulDetalhe = ulDetalhe;
    // The whole record is written back as read, with only the detail offset changed.
    if (int erro = arquivo.Grava(&registro, &ulPntr)) return PPErroHResultMotor(erro);
    // The close is part of the operation's result, so an error there is reported and not lost.
    return PPErroHResultMotor(arquivo.Fecha());
  });
}

HRESULT CPPServidorOperacaoProducao::LeDetalhe(int32_t lPntr, BSTR* pbsDetalhe) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  // No position means no text to read: the call succeeds and leaves *pbsDetalhe as the caller set
  // it, whereas GravaDetalhe refuses such a position.
  if (lPntr <= 0) return S_OK;
  if (!pbsDetalhe) return E_POINTER;
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(Caminho(0), 'L', sizeof(PPRegistroOperacao), true, true)) return PPErroHResultMotor(erro);
  PPRegistroOperacao registro;
  if (int erro = arquivo.Le(static_cast<uint32_t>(lPntr), &registro)) return PPErroHResultMotor(erro);
  if (registro.cRemovido == 1) return PPErroHResult(kPPErroRegistroRemovido);
  // The record file is closed before the text is read, as only the offset already in memory is
  // needed from it.
  if (int erro = arquivo.Fecha()) return PPErroHResultMotor(erro);
  CString texto;
  if (HRESULT hr = PPLeTextoLivre(Caminho(ServidorOperacaoProducao::kArquivoDetalhe), registro.ulDetalhe, texto))
    return hr;
  const std::u16string largo = WideFromAnsi(std::string_view(texto, static_cast<size_t>(texto.GetLength())));
  // The length is passed explicitly, so the text needs no terminator, and an empty text gives an
  // allocated empty BSTR, not null. The caller owns the string, which is handed over only on
  // success.
  BSTR detalhe = SysAllocStringLen(largo.data(), static_cast<UINT>(largo.size()));
  if (!detalhe) return E_OUTOFMEMORY;
  *pbsDetalhe = detalhe;
  return S_OK;
}

// A zero field in the filter sets no condition, and the conditions that are set must all hold. The
// resource type comes last because it alone needs a lookup outside the record.
bool CPPServidorOperacaoProducao::PassaFiltro(uint32_t ulPntr, const PPRegistroDisco& disco) {
  const _REG_PP_FILTRO_OPERACAO_PRODUCAOPS filtro = GetFiltro();
  const PPRegistroOperacao registro = ServidorOperacaoProducao::DoDisco(disco);
  if (filtro.cAtivo && filtro.cAtivo != registro.cAtivo) return false;
  if (filtro.cTipoOperacao && filtro.cTipoOperacao != registro.cTipoOperacao) return false;
  if (!ServidorOperacaoProducao::PassaLocaisApontamento(filtro, registro)) return false;
  return !filtro.ulPonteiroTipoRecurso || ListadaNoTipoRecurso(ulPntr, filtro.ulPonteiroTipoRecurso);
}

bool CPPServidorOperacaoProducao::ListadaNoTipoRecurso(uint32_t ulPntr, uint32_t ulPonteiroTipoRecurso) {
  CPPDadosTipoRecurso tipo;
  // The filter can only answer yes or no, so a resource type that can't be read counts as not
  // listing the operation, and the search goes on without an error.
  if (FAILED(m_buffer.LeBufferTipoRecurso(ulPonteiroTipoRecurso, &tipo,
                                          ServidorOperacaoProducao::kLeituraOperacoesTipoRecurso)))
    return false;
  for (int i = 0; i < tipo.GetQuantidadeOperacao(); ++i)
    if (tipo.GetRefOperacao(i).GetPonteiroOperacaoProducao() == ulPntr) return true;
  return false;
}

// Resource types are asked first; a use or an error found there ends the check before the reports
// are searched. S_OK needs both to find nothing.
HRESULT CPPServidorOperacaoProducao::VerificaUso(uint32_t ulPntr) {
  if (HRESULT hr = ServidorOperacaoProducao::VerificaUsoTipoRecurso(m_buffer.GetPPInicializa(), ulPntr)) return hr;
  return ServidorOperacaoProducao::VerificaUsoApontamento(GetSessaoPS(), ulPntr);
}
