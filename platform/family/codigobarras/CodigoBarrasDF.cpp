/*
 * Turns field values into one fixed-width barcode text and back. A layout must be selected first:
 * its fields are decoded from the structure record's free bytes and kept in the object with the
 * values, which SetCampo and LeCodigo fill and GetCampo and GeraCodigo read. Refusals such as an
 * unknown field or a bad length come back in the status with S_OK; a failed HRESULT is for
 * Entrada, null pointers and layout selection.
 */
#include "platform/family/codigobarras/CodigoBarrasDF.h"

#include <cstring>

#include "platform/win32/codepage.h"

namespace {

constexpr size_t kMaximoCampos = sizeof(_REG_ESTRUTURA_CODIGO_BARRASPS::cReservado2) / sizeof(CampoLeiauteCodigoBarras);

size_t LarguraTotal(const std::vector<CampoLeiauteCodigoBarras>& campos) {
  size_t total = 0;
  for (const CampoLeiauteCodigoBarras& campo : campos) total += campo.usLargura;
  return total;
}

// Strips both ends but keeps inner spaces: " 4 2 " starts at 1, ends at 3 and gives the three
// characters "4 2".
std::string SemEspacos(const std::string& texto) {
  const size_t inicio = texto.find_first_not_of(' ');
  if (inicio == std::string::npos) return {};
  return texto.substr(inicio, texto.find_last_not_of(' ') - inicio + 1);
}

}  // namespace

std::vector<CampoLeiauteCodigoBarras> CamposLeiauteCodigoBarras(const _REG_ESTRUTURA_CODIGO_BARRASPS& estrutura) {
  std::vector<CampoLeiauteCodigoBarras> campos;
  for (size_t i = 0; i < kMaximoCampos; ++i) {
    CampoLeiauteCodigoBarras campo;
    std::memcpy(&campo, estrutura.cReservado2 + i * sizeof campo, sizeof campo);
    // Field number 0 ends the list; a completely filled array has no such mark and ends at the
    // loop's bound.
    if (campo.usCampo == 0) break;
    campos.push_back(campo);
  }
  return campos;
}

void DeclaraCamposLeiauteCodigoBarras(_REG_ESTRUTURA_CODIGO_BARRASPS& estrutura,
                                      const std::vector<CampoLeiauteCodigoBarras>& campos) {
  // Clearing first leaves a field number 0 after the last field, which is where
  // CamposLeiauteCodigoBarras stops.
  std::memset(estrutura.cReservado2, 0, sizeof estrutura.cReservado2);
  for (size_t i = 0; i < campos.size() && i < kMaximoCampos; ++i)
    std::memcpy(estrutura.cReservado2 + i * sizeof campos[i], &campos[i], sizeof campos[i]);
}

HRESULT QVDF_CodigoBarras::SelecionaLeiaute(int32_t lLeiaute) {
  if (const HRESULT hr = Entrada("SelecionaLeiaute"); FAILED(hr)) return hr;
  _REG_ESTRUTURA_CODIGO_BARRASPS estrutura{};
  if (const HRESULT hr = LeEstruturaCodigoBarrasDF(lLeiaute, &estrutura); FAILED(hr)) return hr;
  std::vector<CampoLeiauteCodigoBarras> campos = CamposLeiauteCodigoBarras(estrutura);
  // The widths may add up to 268 at most, which leaves the last of the 269 bytes for the
  // terminator. The new layout is still local here, so a refusal keeps the previous layout and its
  // values.
  if (campos.empty() || LarguraTotal(campos) >= kTamanhoCodigoBarras) return E_INVALIDARG;
  campos_ = std::move(campos);
  valores_.clear();
  return S_OK;
}

// The result 0 doubles as "no such field", so a field declared with width 0 counts as missing.
size_t QVDF_CodigoBarras::Largura(int16_t grupo, int16_t campo) const {
  if (grupo != 1) return 0;
  for (const CampoLeiauteCodigoBarras& declarado : campos_)
    if (declarado.usCampo == static_cast<uint16_t>(campo)) return declarado.usLargura;
  return 0;
}

HRESULT QVDF_CodigoBarras::SetCampo(tag_REG_DFCB_CAMPOSPS regCampo, int32_t* plSituacao) {
  if (const HRESULT hr = Entrada("SetCampo"); FAILED(hr)) return hr;
  if (!plSituacao) return E_POINTER;
  const size_t largura = Largura(regCampo.iGrupo, regCampo.iCampo);
  // strnlen stops at the array's end when the caller's text fills it without a terminator.
  const std::string valor(regCampo.szValor, strnlen(regCampo.szValor, sizeof regCampo.szValor));
  if (largura == 0) {
    *plSituacao = kCodigoBarrasSemCampo;
  } else if (valor.size() > largura) {
    *plSituacao = kCodigoBarrasNaoCabe;
  } else {
    valores_[static_cast<uint16_t>(regCampo.iCampo)] = valor;
    *plSituacao = 0;
  }
  return S_OK;
}

HRESULT QVDF_CodigoBarras::GetCampo(tag_REG_DFCB_CAMPOSPS* pRegCampo, int32_t* plSituacao) {
  if (const HRESULT hr = Entrada("GetCampo"); FAILED(hr)) return hr;
  if (!pRegCampo || !plSituacao) return E_POINTER;
  // Cleared before the search, so a field without a value reads as an empty text.
  std::memset(pRegCampo->szValor, 0, sizeof pRegCampo->szValor);
  const auto valor = valores_.find(static_cast<uint16_t>(pRegCampo->iCampo));
  // An entry may exist with an empty string, left by GeraCodigo's indexing or by LeCodigo for a
  // blank field; it counts as no value.
  if (Largura(pRegCampo->iGrupo, pRegCampo->iCampo) == 0 || valor == valores_.end() || valor->second.empty()) {
    *plSituacao = kCodigoBarrasSemCampo;
    return S_OK;
  }
  std::memcpy(pRegCampo->szValor, valor->second.data(), valor->second.size());
  *plSituacao = 0;
  return S_OK;
}

HRESULT QVDF_CodigoBarras::GeraCodigo(char* szCodigo, int32_t* plSituacao) {
  if (const HRESULT hr = Entrada("GeraCodigo"); FAILED(hr)) return hr;
  if (!szCodigo || !plSituacao) return E_POINTER;
  std::memset(szCodigo, 0, kTamanhoCodigoBarras);
  if (campos_.empty()) {
    *plSituacao = kCodigoBarrasSemLeiaute;
    return S_OK;
  }
  std::string texto;
  // With widths 3 and 5 and values "7" and "42", the padding is 2 and 3 spaces and the text is "
  // 7   42". A field without a value becomes spaces over its whole width, so later fields keep
  // their positions.
  for (const CampoLeiauteCodigoBarras& campo : campos_) {
    const std::string& valor = valores_[campo.usCampo];
    texto += std::string(campo.usLargura - valor.size(), ' ') + valor;
  }
  std::memcpy(szCodigo, texto.data(), texto.size());
  *plSituacao = 0;
  return S_OK;
}

HRESULT QVDF_CodigoBarras::LeCodigo(BSTR bsCodigo, int32_t* plSituacao) {
  if (const HRESULT hr = Entrada("LeCodigo"); FAILED(hr)) return hr;
  if (!plSituacao) return E_POINTER;
  if (campos_.empty()) {
    *plSituacao = kCodigoBarrasSemLeiaute;
    return S_OK;
  }
  const std::string texto = AnsiFromWide(std::u16string_view(bsCodigo, SysStringLen(bsCodigo)));
  // Compared after the conversion, so widths count ANSI bytes. It must come before the clearing
  // below, or a refused text would lose the current values.
  if (texto.size() != LarguraTotal(campos_)) {
    *plSituacao = kCodigoBarrasNaoCabe;
    return S_OK;
  }
  valores_.clear();
  size_t inicio = 0;
  for (const CampoLeiauteCodigoBarras& campo : campos_) {
    valores_[campo.usCampo] = SemEspacos(texto.substr(inicio, campo.usLargura));
    inicio += campo.usLargura;
  }
  *plSituacao = 0;
  return S_OK;
}
