/*
 * Releases the hub's servers and adapts the session to the Inicializa that each server expects. A
 * getter that creates a server calls the function named in its table row, and a failed HRESULT
 * from it makes the getter release the new server. Some servers take the company as a BSTR, others
 * a zeroed session record, a few with one more field set.
 */
#include "access/CPPServidores.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win32/codepage.h"

CPPServidores::CPPServidores() = default;

CPPServidores::~CPPServidores() { ReleaseInterfaces(); }

int32_t CPPServidores::Finaliza() {
  // The held servers were initialised with the session that ends here; once they are released, the
  // next getter creates one for the new session.
  ReleaseInterfaces();
  return CPPInicializa::Finaliza();
}

int32_t CPPServidores::GetRazaoSocial(CString& razaoSocial) {
  // Called for its side effect: creating the branch server runs InicializaFilial, which fills
  // registroEmpresa_.
  if (!GetIFilial()) return GetHR();
  razaoSocial = CString(registroEmpresa_.szRazaoSocial, sizeof registroEmpresa_.szRazaoSocial);
  return 0;
}

void CPPServidores::Limpar(PPMensagemErro& erro) {
  erro = PPMensagemErro{};
  erro_ = PPMensagemErro{};
  erros_.RemoveAll();
}

void CPPServidores::ReleaseInterfaces() {
// Expands once per table row, the first to servidorUsuario_.Libera(), so a server added to the
// table is released here without further change.
#define PP_LIBERA_SERVIDOR(Nome, Interface, clsid, iid, inicializacao) servidor##Nome##_.Libera();
  PP_SERVIDORES_HUB(PP_LIBERA_SERVIDOR)
#undef PP_LIBERA_SERVIDOR
  LimpaRegistroEmpresa();
}

void CPPServidores::LimpaRegistroEmpresa() { std::memset(&registroEmpresa_, 0, sizeof registroEmpresa_); }

// An empty company still gives a BSTR, of length 0; null means only that memory ran out, which
// PPComEmpresaBSTR reports as E_OUTOFMEMORY.
BSTR PPEmpresaBSTR(const CString& empresa) {
  const std::u16string texto = WideFromAnsi(std::string_view(empresa, empresa.GetLength()));
  return SysAllocStringLen(texto.data(), static_cast<UINT>(texto.size()));
}

HRESULT CPPServidores::InicializaEmpresa(IQVDF_Feriado* servidor) {
  return PPComEmpresaBSTR(GetEmpresa(), [servidor](BSTR empresa) { return servidor->Inicializa(empresa); });
}

HRESULT CPPServidores::InicializaSemArgumentos(IQVDF_EstrCodBar* servidor) { return servidor->Inicializa(); }

HRESULT CPPServidores::InicializaUsuario(IQVDF_Usuario* servidor) {
  return servidor->Inicializa(RegistroSessao<_REG_DF_INICIALIZA_USUARIOPS>());
}

// The server fills the company record; whatever a failed initialisation left there goes with it.
HRESULT CPPServidores::InicializaFilial(IQVCN_Filial* servidor) {
  _REG_CN_INICIALIZAPS registro = RegistroSessao<_REG_CN_INICIALIZAPS>();
  // Set after RegistroSessao, which zeroes every field outside the session.
  registro.usParametro = kCNParametroProducao;
  const HRESULT hr = servidor->InicializaEmpresa(registro, &registroEmpresa_);
  if (FAILED(hr)) LimpaRegistroEmpresa();
  return hr;
}

// Both plan servers share one class and interface identifier; cTipoPlano alone tells them apart,
// which is why the hub holds two instances.
HRESULT CPPServidores::InicializaPlanoGerencial(IQVDF_Plano* servidor) {
  _REG_DF_INICIALIZA_PLANOPS registro = RegistroSessao<_REG_DF_INICIALIZA_PLANOPS>();
  registro.cTipoPlano = kPlanoGerencial;
  return servidor->Inicializa(registro);
}

HRESULT CPPServidores::InicializaPlanoContabil(IQVDF_Plano* servidor) {
  _REG_DF_INICIALIZA_PLANOPS registro = RegistroSessao<_REG_DF_INICIALIZA_PLANOPS>();
  registro.cTipoPlano = kPlanoContabil;
  return servidor->Inicializa(registro);
}

HRESULT CPPServidores::InicializaRequerente(IQVDF_Requerente* servidor) {
  return servidor->Inicializa(RegistroSessao<_REG_DF_INICIALIZA_REQUERENTEPS>());
}

HRESULT CPPServidores::InicializaInformacaoSuplementar(IQVDF_CTG* servidor) {
  return servidor->Inicializa(RegistroSessao<_REG_DF_INICIALIZA_CTGPS>());
}

HRESULT CPPServidores::InicializaNotaFiscalFT(IQVDF_NotasFiscais* servidor) {
  return servidor->Inicializa(RegistroSessao<_REG_DF_INICIALIZA_NOTASFISCAISPS>());
}

HRESULT CPPServidores::InicializaPedido(IQVFT_Pedido* servidor) {
  return servidor->Inicializa(RegistroSessao<_REG_FT_INICIALIZA_PEDIDOPS>());
}

// As in the functions above, the record type is the server's own, and RegistroSessao cuts the
// company to the size of that type's szEmpresa.
HRESULT CPPServidores::InicializaNotaFiscalRE(IQVCM_RegistroEntrada* servidor) {
  return servidor->Inicializa(RegistroSessao<_REG_CM_INICIALIZA_ENTRADAPS>());
}
