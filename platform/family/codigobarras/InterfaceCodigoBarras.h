// The family's barcode component, as this system calls it: the class and interface identifiers of
// the base system's barcode structures (IQVDF_EstrCodBar), whose interface it extends. After the
// structure's two methods come sixteen that this system never calls (they answer E_NOTIMPL) and
// the five it does, at slots 21 to 25. Statuses are the component's: negative means "no", their
// values carry nothing more.
//
// A layout is a barcode structure of the base system (its pointer): the free bytes of its 82-byte
// record declare the group-1 fields of the text in their order, each a field number and a width
// (CampoLeiauteCodigoBarras, up to 20, ended by a field number 0). A text is the fields' values
// side by side, each right-aligned in its width and filled with spaces; reading takes the spaces
// away again, so a field of spaces only has no value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/family/base/InterfacesBase.h"

#pragma pack(push, 2)
// One field of a barcode, exchanged with the component.
struct tag_REG_DFCB_CAMPOSPS {
  int16_t iGrupo;   // 1 in every use
  int16_t iCampo;   // the field number within the group
  uint8_t cReservado;
  char szValor[101];
};
static_assert(sizeof(tag_REG_DFCB_CAMPOSPS) == 106);
static_assert(offsetof(tag_REG_DFCB_CAMPOSPS, iCampo) == 2);
static_assert(offsetof(tag_REG_DFCB_CAMPOSPS, cReservado) == 4);
static_assert(offsetof(tag_REG_DFCB_CAMPOSPS, szValor) == 5);

// A field of a layout, as the structure's free bytes declare it.
struct CampoLeiauteCodigoBarras {
  uint16_t usCampo;
  uint16_t usLargura;
};
static_assert(sizeof(CampoLeiauteCodigoBarras) == 4);
#pragma pack(pop)

constexpr size_t kTamanhoCodigoBarras = 269;  // a produced text with its terminator
constexpr int32_t kCodigoBarrasSemCampo = -1;  // no such field in the layout, or no value
constexpr int32_t kCodigoBarrasNaoCabe = -2;   // a value or a text that does not fit the widths
constexpr int32_t kCodigoBarrasSemLeiaute = -3;

// The fields that a structure declares, in their order.
std::vector<CampoLeiauteCodigoBarras> CamposLeiauteCodigoBarras(const _REG_ESTRUTURA_CODIGO_BARRASPS& estrutura);
// Declares the fields in a structure's free bytes (those past 20 are dropped).
void DeclaraCamposLeiauteCodigoBarras(_REG_ESTRUTURA_CODIGO_BARRASPS& estrutura,
                                      const std::vector<CampoLeiauteCodigoBarras>& campos);

struct IQVDF_CodigoBarras : IQVDF_EstrCodBar {
  virtual HRESULT Reservado5() = 0;
  virtual HRESULT Reservado6() = 0;
  virtual HRESULT Reservado7() = 0;
  virtual HRESULT Reservado8() = 0;
  virtual HRESULT Reservado9() = 0;
  virtual HRESULT Reservado10() = 0;
  virtual HRESULT Reservado11() = 0;
  virtual HRESULT Reservado12() = 0;
  virtual HRESULT Reservado13() = 0;
  virtual HRESULT Reservado14() = 0;
  virtual HRESULT Reservado15() = 0;
  virtual HRESULT Reservado16() = 0;
  virtual HRESULT Reservado17() = 0;
  virtual HRESULT Reservado18() = 0;
  virtual HRESULT Reservado19() = 0;
  virtual HRESULT Reservado20() = 0;
  // Selects the layout of a structure pointer; the values set so far are dropped. The structure's
  // read failure, or E_INVALIDARG when it declares no field or more than a text holds.
  virtual HRESULT SelecionaLeiaute(int32_t lLeiaute) = 0;
  // Sets a field's value: status kCodigoBarrasSemCampo, kCodigoBarrasNaoCabe or 0.
  virtual HRESULT SetCampo(tag_REG_DFCB_CAMPOSPS regCampo, int32_t* plSituacao) = 0;
  // A field's value by group and field number (an empty text and kCodigoBarrasSemCampo without one).
  virtual HRESULT GetCampo(tag_REG_DFCB_CAMPOSPS* pRegCampo, int32_t* plSituacao) = 0;
  // The text of the values into kTamanhoCodigoBarras bytes; kCodigoBarrasSemLeiaute before a layout.
  virtual HRESULT GeraCodigo(char* szCodigo, int32_t* plSituacao) = 0;
  // Reads a text into the fields; a text of another length than the layout's is kCodigoBarrasNaoCabe
  // and changes nothing.
  virtual HRESULT LeCodigo(BSTR bsCodigo, int32_t* plSituacao) = 0;
};
