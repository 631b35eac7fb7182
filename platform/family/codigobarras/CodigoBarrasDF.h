// The stand-in of the family's barcode component: the base system's barcode-structure class with
// the component's methods (InterfaceCodigoBarras.h). The base system's server (ServidorBase) serves
// it under the structures' identifiers, so injected failures and counted calls are its class's,
// by method name ("SelecionaLeiaute", "SetCampo", "GetCampo", "GeraCodigo", "LeCodigo").
// An object holds one layout and its values; it serves one thread at a time.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/family/base/CadastrosDF.h"
#include "platform/family/codigobarras/InterfaceCodigoBarras.h"

class QVDF_CodigoBarras : public QVDF_EstrCodBar<IQVDF_CodigoBarras> {
 public:
  using QVDF_EstrCodBar::QVDF_EstrCodBar;
  HRESULT Reservado5() override { return E_NOTIMPL; }
  HRESULT Reservado6() override { return E_NOTIMPL; }
  HRESULT Reservado7() override { return E_NOTIMPL; }
  HRESULT Reservado8() override { return E_NOTIMPL; }
  HRESULT Reservado9() override { return E_NOTIMPL; }
  HRESULT Reservado10() override { return E_NOTIMPL; }
  HRESULT Reservado11() override { return E_NOTIMPL; }
  HRESULT Reservado12() override { return E_NOTIMPL; }
  HRESULT Reservado13() override { return E_NOTIMPL; }
  HRESULT Reservado14() override { return E_NOTIMPL; }
  HRESULT Reservado15() override { return E_NOTIMPL; }
  HRESULT Reservado16() override { return E_NOTIMPL; }
  HRESULT Reservado17() override { return E_NOTIMPL; }
  HRESULT Reservado18() override { return E_NOTIMPL; }
  HRESULT Reservado19() override { return E_NOTIMPL; }
  HRESULT Reservado20() override { return E_NOTIMPL; }
  HRESULT SelecionaLeiaute(int32_t lLeiaute) override;
  HRESULT SetCampo(tag_REG_DFCB_CAMPOSPS regCampo, int32_t* plSituacao) override;
  HRESULT GetCampo(tag_REG_DFCB_CAMPOSPS* pRegCampo, int32_t* plSituacao) override;
  HRESULT GeraCodigo(char* szCodigo, int32_t* plSituacao) override;
  HRESULT LeCodigo(BSTR bsCodigo, int32_t* plSituacao) override;

 private:
  // The width of a group-1 field of the layout; 0 when it has none.
  size_t Largura(int16_t grupo, int16_t campo) const;

  std::vector<CampoLeiauteCodigoBarras> campos_;  // empty: no layout selected
  std::map<uint16_t, std::string> valores_;       // by field number; a field without value is absent
};
