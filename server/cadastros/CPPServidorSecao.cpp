/*
 * Sections are read, written, searched and refused for removal here, with one field list, Campos,
 * turning COM records into disk records and back. Reads open the section file directly and share
 * LeSecoes; searches, writes and removals are handed to the master-data frame, which works from
 * kDeclaracao. VerificaUso holds the rule for removal: it runs a process handler and a resource
 * handler under the caller's own session and asks each for records that name the section.
 */
#include "server/cadastros/CPPServidorSecao.h"

#include <cstddef>
#include <cstdint>

#include "foundation/CQVArqMarca.h"
#include "platform/com/taskmem.h"
#include "platform/win32/codepage.h"
#include "server/CPPNomesArquivos.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/cadastros/CPPServidorRecursos.h"

namespace {
namespace ServidorSecao {

constexpr int kMarcaSecao = 5;

const PPArquivoCadastro kArquivos[] = {{&CPPNomesArquivos::ArqSecao, sizeof(PPRegistroSecao)}};

// The offsets and sizes let the frame find the removed mark, the code and the description inside
// raw record bytes, without knowing PPRegistroSecao. A change to that struct's layout reaches the
// frame through them.
const PPDeclaracaoCadastro kDeclaracao = {
    kArquivos,
    1,
    kMarcaSecao,
    "Seção: %s - %s"_ansi,
    false,
    offsetof(PPRegistroSecao, cRemovido),
    offsetof(PPRegistroSecao, szCodigo),
    offsetof(PPRegistroSecao, szDescricao),
    sizeof(PPRegistroSecao::szCodigo),
    sizeof(PPRegistroSecao::szDescricao),
    true,
};

// A section's fields, from a COM record to a disk record or back.
template <class Para, class De, class Texto>
void Campos(Para& para, const De& de, Texto texto) {
  // Both record types use the same field names, so one list serves both directions and texto alone
  // decides how text is converted. A field added here travels both ways.
  para.lPonteiroCalendario = de.lPonteiroCalendario;
  texto(para.szCodigo, de.szCodigo);
  texto(para.szDescricao, de.szDescricao);
}

PPRegistroSecao ParaRegistro(const _REG_PP_SECAOPS& com) {
  // Zeroed first because Campos sets neither cRemovido nor cZero: a record built here goes out as
  // a live section with clean padding.
  PPRegistroSecao registro{};
  Campos(registro, com, kPPTextoParaDisco);
  return registro;
}

void ParaCOM(uint32_t ulPntr, const PPRegistroSecao& registro, _REG_PP_SECAOPS& com) {
  com.lPosicao = ulPntr;
  Campos(com, registro, kPPTextoParaCOM);
}

// 1588 when the search of `servidor` under `filtro` finds a record.
template <class Servidor, class Filtro, class Lista>
HRESULT VerificaNenhum(Servidor& servidor, const _REG_VARMO_INICIALIZAPS& sessao, const Filtro& filtro) {
  if (HRESULT hr = servidor.Inicializa(sessao, 0)) return hr;
  if (HRESULT hr = servidor.SetFiltro(filtro)) return hr;
  // The list starts zeroed and is released before hr is tested, so a failed search leaks nothing;
  // CoTaskMemFree accepts the null pointer of an empty list.
  Lista lista{};
  const HRESULT hr = servidor.BuscaPonteiros(&lista);
  CoTaskMemFree(lista.plPonteiro);
  if (FAILED(hr)) return hr;
  return lista.lQtd > 0 ? PPErroHResult(kPPErroRegistroEmUso) : S_OK;
}

}  // namespace ServidorSecao
}  // namespace

CPPServidorSecao::CPPServidorSecao() : CPPServidorCadastro(ServidorSecao::kDeclaracao) {}

HRESULT CPPServidorSecao::BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS) { return BuscaPonteirosLista(pRegPS); }

HRESULT CPPServidorSecao::LePonteiros(int32_t lQtd, uint32_t* plPntrs, _REG_PP_SECAOPS* pRegPS) {
  return LeSecoes(lQtd, plPntrs, pRegPS, false);
}

HRESULT CPPServidorSecao::Le(uint32_t lPntr, _REG_PP_SECAOPS* pRegPS) { return LeSecoes(1, &lPntr, pRegPS, true); }

HRESULT CPPServidorSecao::LeSecoes(int32_t lQtd, const uint32_t* plPntrs, _REG_PP_SECAOPS* pRegPS,
                                   bool bRecusaRemovida) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  // A count of zero is an error here, not an empty success.
  if (lQtd <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  if (!plPntrs || !pRegPS) return E_POINTER;
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(Caminho(0), 'L', sizeof(PPRegistroSecao), true, true)) return PPErroHResultMotor(erro);
  for (int32_t i = 0; i < lQtd; ++i) {
    pRegPS[i] = _REG_PP_SECAOPS{};
    PPRegistroSecao registro;
    if (int erro = arquivo.Le(plPntrs[i], &registro)) return PPErroHResultMotor(erro);
    // The output record was already zeroed, so a refused section leaves no old data with the
    // caller.
    if (bRecusaRemovida && registro.cRemovido == 1) return PPErroHResult(kPPErroRegistroRemovido);
    ServidorSecao::ParaCOM(plPntrs[i], registro, pRegPS[i]);
  }
  return PPErroHResultMotor(arquivo.Fecha());
}

HRESULT CPPServidorSecao::Grava(uint32_t lPntrIn, _REG_PP_SECAOPS RegPS, uint32_t* plPntrOut) {
  if (!plPntrOut) return E_POINTER;
  PPRegistroDisco disco = PPDiscoDoRegistro(ServidorSecao::ParaRegistro(RegPS));
  int32_t gravado = 0;
  // Pointers past 2^31 lie past the last record: refused as such.
  const int32_t lPntr = lPntrIn > INT32_MAX ? -1 : static_cast<int32_t>(lPntrIn);
  const HRESULT hr = GravaRegistro(
      lPntr, disco, [](PPRegistroDisco&) { return S_OK; }, PPTextoCampo(RegPS.szCodigo), PPTextoCampo(RegPS.szDescricao),
      &gravado);
  // On any other answer the caller's pointer keeps its former value.
  if (hr == S_OK) *plPntrOut = static_cast<uint32_t>(gravado);
  return hr;
}

HRESULT CPPServidorSecao::Existe(BSTR bsCodigo, uint32_t* plPntr, uint8_t /*cUtilizaFiltro*/) {
  if (!plPntr) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  const CString codigo = PPTextoBSTR(bsCodigo);
  // The frame's search ignores case; only a code equal as stored passes to it.
  return PPExisteCadastro(
      GetDiretorio(), ServidorSecao::kDeclaracao, codigo,
      [&](uint32_t, const PPRegistroDisco& disco) {
        // With "SEC1" stored, "sec1" gets through the frame's search and is turned down here.
        return PPCodigoDisco(ServidorSecao::kDeclaracao, disco) == codigo;
      },
      plPntr);
}

// The qualified name is needed: a plain Remove would find this class's own method, which hides the
// frame's, and call itself without end.
HRESULT CPPServidorSecao::Remove(uint32_t lPntr) { return CPPServidorCadastro::Remove(static_cast<int32_t>(lPntr)); }

// Processes are searched first, and resources only when no process names the section. A search
// that fails is answered as a failure, so it cannot pass for "not in use".
HRESULT CPPServidorSecao::VerificaUso(uint32_t ulPntr) {
  _REG_VARMO_FILTROPS filtroProcesso{};
  filtroProcesso.lPonteiroSecao = ulPntr;
  CPPServidorProcesso processos;
  if (HRESULT hr = ServidorSecao::VerificaNenhum<CPPServidorProcesso, _REG_VARMO_FILTROPS, _REG_VARMO_PONTEIROSPS>(
          processos, GetSessaoPS(), filtroProcesso))
    return hr;
  _REG_PP_FILTRO_RECURSOPS filtroRecurso{};
  filtroRecurso.lPonteiroSecao = ulPntr;
  // A resource in a branch the session's user may not work in still belongs to the section.
  filtroRecurso.cNaoVerificarFiliaisAtivas = 1;
  CPPServidorRecursos recursos;
  return ServidorSecao::VerificaNenhum<CPPServidorRecursos, _REG_PP_FILTRO_RECURSOPS, _REG_VARMO_PONTEIROSPS>(
      recursos, GetSessaoPS(), filtroRecurso);
}
