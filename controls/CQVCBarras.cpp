/*
 * Reads and generates barcodes through a COM component and ties them to production orders.
 * CQVCBarras owns the component: Inicializa creates it, and the code and field methods give E_FAIL
 * until that has succeeded. CQVCBarrasOP adds an order server and works in two directions.
 * SetPosicao reads an order's header, fills the fields and generates the code; after LeCodigo has
 * taken in a text, BuscaOP gets the fields back and finds the order.
 */
#include "controls/CQVCBarras.h"

#include <cstring>
#include <string>

#include "controls/QVExecutaModulo.h"
#include "foundation/QVCom.h"
#include "platform/com/taskmem.h"
#include "platform/win32/codepage.h"

namespace {

// The component is created as every server of the screens: any context, retried while it starts,
// failures in the event log.
constexpr DWORD kContextoCodigoBarras = kQVContextoServidor;
constexpr DWORD kFlagsCodigoBarras = kQVCriaRegistraEvento | kQVCriaRetentaIndisponivel;

// Builds a field of group 1, the group BuscaOP reads. Zeroing the record and copying at most one
// byte less than the buffer keep szValor terminated.
tag_REG_DFCB_CAMPOSPS CampoOP(short campo, long valor) {
  tag_REG_DFCB_CAMPOSPS registro;
  std::memset(&registro, 0, sizeof registro);
  registro.iGrupo = 1;
  registro.iCampo = campo;
  CString texto;
  QVLongParaTexto(static_cast<int32_t>(valor), texto);
  std::strncpy(registro.szValor, texto, sizeof registro.szValor - 1);
  return registro;
}

long Numero(const CString& texto) {
  int32_t valor = 0;
  QVTextoParaLong(texto, &valor);
  return valor;
}

}  // namespace

CQVCBarras::CQVCBarras() = default;

CQVCBarras::~CQVCBarras() { Finaliza(); }

HRESULT CQVCBarras::Inicializa(CString empresa, unsigned short usuario, long sessao) {
  if (m_bInicializado) Finaliza();
  m_strEmpresa = empresa;
  m_usUsuario = usuario;
  m_lSessao = sessao;
  IQVDF_CodigoBarras* novo = nullptr;
  if (const HRESULT hr = QVCriaInstanciaServidor(CLSID_QVDF_EstrCodBar, nullptr, kContextoCodigoBarras,
                                                 IID_IQVDF_EstrCodBar, reinterpret_cast<void**>(&novo),
                                                 kFlagsCodigoBarras);
      FAILED(hr))
    return hr;
  m_pCodigoBarras = novo;
  // A component that refused its initialisation is let go at once: kept, the next Inicializa
  // (which finalises only an initialised object) would lose it.
  if (const HRESULT hr = m_pCodigoBarras->Inicializa(); FAILED(hr)) {
    Finaliza();
    return hr;
  }
  m_bInicializado = true;
  return S_OK;
}

void CQVCBarras::Finaliza() {
  if (m_pCodigoBarras) m_pCodigoBarras->Release();
  m_pCodigoBarras = nullptr;
  m_bInicializado = false;
}

// The new number is stored only once the component has accepted it, so after a failed selection
// the next call with the same layout tries again.
HRESULT CQVCBarras::SetLeiaute(long leiaute) {
  if (leiaute > 0 && m_bInicializado && leiaute != m_lLeiaute) {
    if (const HRESULT hr = m_pCodigoBarras->SelecionaLeiaute(static_cast<int32_t>(leiaute)); FAILED(hr)) return hr;
  }
  m_lLeiaute = leiaute;
  return S_OK;
}

HRESULT CQVCBarras::LeCodigo(long leiaute, CString texto, long* situacao) {
  if (!m_bInicializado || leiaute == 0) return E_FAIL;
  if (const HRESULT hr = SetLeiaute(leiaute); FAILED(hr)) return hr;
  *situacao = 0;
  const std::u16string largo = WideFromAnsi(static_cast<const char*>(texto));
  // The component takes the text as a BSTR, which stays the caller's and is freed below whether
  // the call succeeds or fails.
  const BSTR bsTexto = SysAllocStringLen(largo.data(), static_cast<UINT>(largo.size()));
  int32_t lida = 0;
  const HRESULT hr = m_pCodigoBarras->LeCodigo(bsTexto, &lida);
  *situacao = lida;
  SysFreeString(bsTexto);
  return hr;
}

HRESULT CQVCBarras::GeraCodigo() {
  if (!m_bInicializado) return E_FAIL;
  int32_t situacao = 0;
  return m_pCodigoBarras->GeraCodigo(m_szCodigo, &situacao);
}

HRESULT CQVCBarras::SetCampo(tag_REG_DFCB_CAMPOSPS campo) {
  if (!m_bInicializado) return E_FAIL;
  int32_t situacao = 0;
  return m_pCodigoBarras->SetCampo(campo, &situacao);
}

// S_OK with an empty valor covers both a negative situacao and a field without text; BuscaOP
// relies on this to tell which fields the code carries.
HRESULT CQVCBarras::GetCampo(short grupo, short campo, CString& valor) {
  valor = CString();
  if (!m_bInicializado) return E_FAIL;
  tag_REG_DFCB_CAMPOSPS registro;
  std::memset(&registro, 0, sizeof registro);
  registro.iGrupo = grupo;
  registro.iCampo = campo;
  int32_t situacao = 0;
  if (const HRESULT hr = m_pCodigoBarras->GetCampo(&registro, &situacao); FAILED(hr)) return hr;
  // strnlen stops at the buffer's size, so a value may fill szValor without a terminator.
  if (situacao >= 0) valor = CString(registro.szValor, static_cast<int>(strnlen(registro.szValor, sizeof registro.szValor)));
  return S_OK;
}

CQVCBarrasOP::ServidorOP::~ServidorOP() {
  if (pIOP) pIOP->Release();
}

CQVCBarrasOP::CQVCBarrasOP() : m_pServidorOP(std::make_unique<ServidorOP>()) {}

CQVCBarrasOP::~CQVCBarrasOP() = default;

void CQVCBarrasOP::SetIOP(IQVPP_OP* pIOP) {
  // AddRef comes before Release: if the server already held is set again and this is its last
  // reference, the other order would destroy it. Null just drops the server held.
  if (pIOP) pIOP->AddRef();
  if (m_pServidorOP->pIOP) m_pServidorOP->pIOP->Release();
  m_pServidorOP->pIOP = pIOP;
}

HRESULT CQVCBarrasOP::SetPosicao(long leiaute, unsigned long chave) {
  if (!IsInicializado()) return E_FAIL;
  if (const HRESULT hr = SetLeiaute(leiaute); FAILED(hr)) return hr;
  if (const HRESULT hr = MontaCampos(chave); FAILED(hr)) return hr;
  return GeraCodigo();
}

HRESULT CQVCBarrasOP::MontaCampos(unsigned long chave) {
  _REG_VARMO_OPPS cabecalho;
  std::memset(&cabecalho, 0, sizeof cabecalho);
  if (!m_pServidorOP->pIOP) return E_FAIL;
  if (const HRESULT hr = m_pServidorOP->pIOP->LeCabecalhoOP(static_cast<uint32_t>(chave), &cabecalho); FAILED(hr))
    return hr;
  // The key is written as a signed 32-bit number and BuscaOP casts it back: 3000000000 goes out as
  // -1294967296 and returns as 3000000000.
  const tag_REG_DFCB_CAMPOSPS campos[] = {
      CampoOP(kCampoChaveOP, static_cast<long>(static_cast<int32_t>(chave))),
      CampoOP(kCampoTipoOP, cabecalho.lPonteiroTipoOP),
      CampoOP(kCampoNumeroOP, static_cast<long>(static_cast<int32_t>(cabecalho.lNumeroOP))),
  };
  for (const tag_REG_DFCB_CAMPOSPS& campo : campos) {
    if (const HRESULT hr = SetCampo(campo); FAILED(hr)) return hr;
  }
  return S_OK;
}

// The key field wins; type and number are consulted only when it is empty. S_OK with *chave 0
// means no order was identified, so callers must test the key as well as the result. The order is
// read into registro only if one is given, the key is not 0 and an order server is set.
HRESULT CQVCBarrasOP::BuscaOP(unsigned long* chave, _REG_VARMO_OPPS* registro) {
  *chave = 0;
  CString valor;
  if (const HRESULT hr = GetCampo(1, kCampoChaveOP, valor); FAILED(hr)) return hr;
  if (!valor.IsEmpty()) {
    *chave = static_cast<uint32_t>(static_cast<int32_t>(Numero(valor)));
  } else {
    CString tipo;
    CString numero;
    if (const HRESULT hr = GetCampo(1, kCampoTipoOP, tipo); FAILED(hr)) return hr;
    if (const HRESULT hr = GetCampo(1, kCampoNumeroOP, numero); FAILED(hr)) return hr;
    if (const HRESULT hr = BuscaPorTipoENumero(tipo, numero, chave); FAILED(hr)) return hr;
  }
  if (*chave == 0 || !registro || !m_pServidorOP->pIOP) return S_OK;
  uint32_t lida = static_cast<uint32_t>(*chave);
  return m_pServidorOP->pIOP->LePonteiros(1, &lida, registro, 0xFFFF);
}

// Leaves *chave as it was, 0 when called from BuscaOP, if either text is empty, no server is set
// or nothing matches. When several orders match, the first pointer returned is taken.
HRESULT CQVCBarrasOP::BuscaPorTipoENumero(const CString& tipo, const CString& numero, unsigned long* chave) {
  if (tipo.IsEmpty() || numero.IsEmpty() || !m_pServidorOP->pIOP) return S_OK;
  _REG_VARMO_FILTROPS filtro;
  std::memset(&filtro, 0, sizeof filtro);
  filtro.lPonteiroTipoOP = static_cast<int32_t>(Numero(tipo));
  filtro.lNumeroOP = static_cast<uint32_t>(Numero(numero));
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  if (const HRESULT hr = m_pServidorOP->pIOP->BuscaPonteirosFiltro(filtro, &lista); FAILED(hr)) return hr;
  if (lista.lQtd > 0) *chave = lista.plPonteiro[0];
  // The list was allocated by the server; by COM's rules its receiver frees it, and CoTaskMemFree
  // accepts null.
  CoTaskMemFree(lista.plPonteiro);
  return S_OK;
}
