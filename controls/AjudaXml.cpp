/*
 * Reads the help map through COM's XML document: it loads the file, walks the children of the root
 * for a form and those of the form for a control, and reads attributes as text or number. The
 * walks share Seguinte, which gives up the current child's reference as it moves on, so a loop
 * that stops early must release that child itself. Both attribute readers rest on ValorDoAtributo
 * and clear the VARIANT it hands them.
 */
#include "controls/AjudaXml.h"

#include <string>

#include "platform/com/classobject.h"
#include "platform/win32/codepage.h"

namespace {

// In-process, handler, local and remote server: the document may come from any kind of server,
// so a platform that serves it out of process is still found.
constexpr DWORD kContextoDocumento = 23;

// A null text gives an empty BSTR. The caller owns the result and frees it with SysFreeString, or
// through VariantClear once it sits in a VARIANT.
BSTR Bstr(const char* texto) {
  const std::u16string largo = WideFromAnsi(texto ? texto : "");
  return SysAllocStringLen(largo.data(), static_cast<UINT>(largo.size()));
}

// A null BSTR is by convention an empty string, hence the substitute. The text is copied, and the
// BSTR stays the caller's to free.
CString Texto(BSTR texto) { return CString(AnsiFromWide(std::u16string_view(texto ? texto : u"")).c_str()); }

CString NomeDoNo(IXMLDOMNode* no) {
  BSTR nome = nullptr;
  if (FAILED(no->get_nodeName(&nome))) return CString();
  const CString texto = Texto(nome);
  SysFreeString(nome);
  return texto;
}

// The element behind `no`, referenced, or null for any other node.
IXMLDOMElement* Elemento(IXMLDOMNode* no) {
  IXMLDOMElement* elemento = nullptr;
  if (FAILED(no->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&elemento)))) return nullptr;
  return elemento;
}

// The next child after `no` (its first child when `primeiro`), releasing `no`'s reference when it
// is a sibling walk; null when there is none.
IXMLDOMNode* Seguinte(IXMLDOMNode* no, bool primeiro) {
  IXMLDOMNode* seguinte = nullptr;
  const HRESULT hr = primeiro ? no->get_firstChild(&seguinte) : no->get_nextSibling(&seguinte);
  // Released only after the sibling has been fetched from it. The parent given for the first step
  // is left alone, since the caller still owns it.
  if (!primeiro) no->Release();
  // The DOM answers S_FALSE, a success code, when there is no such node, so SUCCEEDED would not
  // tell the end of the list.
  return hr == S_OK ? seguinte : nullptr;
}

// For "Tela.dll", an element <Tela.dll> matches and <tela.dll> does not, while <form
// formName="TELA.DLL"> does.
bool EFormulario(IXMLDOMNode* filho, const char* nome) {
  const CString nomeDoNo = NomeDoNo(filho);
  if (nomeDoNo == CString(nome)) return true;
  if (!(nomeDoNo == CString("form"))) return false;
  IXMLDOMElement* elemento = Elemento(filho);
  if (!elemento) return false;
  const bool igual = LeAtributoTexto(elemento, "formName").CompareNoCase(nome) == 0;
  elemento->Release();
  return igual;
}

// The node value of the named attribute, or VT_EMPTY.
VARIANT ValorDoAtributo(IXMLDOMElement* elemento, const char* nome) {
  VARIANT valor;
  // Sets VT_EMPTY, so each early exit returns a value that the callers can clear.
  VariantInit(&valor);
  IXMLDOMNamedNodeMap* atributos = nullptr;
  if (elemento->get_attributes(&atributos) != S_OK) return valor;
  IXMLDOMNode* atributo = nullptr;
  BSTR nomeBstr = Bstr(nome);
  if (atributos->getNamedItem(nomeBstr, &atributo) == S_OK) {
    if (FAILED(atributo->get_nodeValue(&valor))) VariantInit(&valor);
    atributo->Release();
  }
  SysFreeString(nomeBstr);
  atributos->Release();
  return valor;
}

}  // namespace

HRESULT CarregaMapaAjuda(const char* caminho, IXMLDOMDocument** documento) {
  *documento = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_DOMDocument30, nullptr, kContextoDocumento,
                                IID_IXMLDOMDocument, reinterpret_cast<void**>(documento));
  if (FAILED(hr)) return hr;
  VARIANT origem;
  VariantInit(&origem);
  origem.vt = VT_BSTR;
  origem.bstrVal = Bstr(caminho);
  VARIANT_BOOL sucesso = VARIANT_FALSE;
  hr = (*documento)->load(origem, &sucesso);
  VariantClear(&origem);
  // A file that does not parse can come back as S_FALSE with sucesso false; without this line it
  // would pass as loaded.
  if (SUCCEEDED(hr) && sucesso != VARIANT_TRUE) hr = E_FAIL;
  if (FAILED(hr)) {
    (*documento)->Release();
    *documento = nullptr;
  }
  return hr;
}

HRESULT ProcuraFormulario(IXMLDOMDocument* documento, const char* nome, IXMLDOMElement** formulario) {
  *formulario = nullptr;
  IXMLDOMElement* raiz = nullptr;
  if (documento->get_documentElement(&raiz) != S_OK) return E_FAIL;
  for (IXMLDOMNode* filho = Seguinte(raiz, true); filho; filho = Seguinte(filho, false)) {
    if (!EFormulario(filho, nome)) continue;
    *formulario = Elemento(filho);
    // Elemento took a reference of its own for the result, so the walk's reference is dropped
    // before leaving the loop.
    filho->Release();
    break;
  }
  raiz->Release();
  return *formulario ? S_OK : E_FAIL;
}

HRESULT ProcuraControle(IXMLDOMElement* formulario, uint32_t id, IXMLDOMElement** controle) {
  *controle = nullptr;
  for (IXMLDOMNode* filho = Seguinte(formulario, true); filho; filho = Seguinte(filho, false)) {
    IXMLDOMElement* elemento = Elemento(filho);
    if (!elemento) {
      filho->Release();
      return E_FAIL;
    }
    // On a match two references to the same node are held: elemento's passes to the caller,
    // filho's is released. Otherwise elemento's is released below and filho's by Seguinte.
    if (LeAtributoNumero(elemento, "idHelp") == id) {
      *controle = elemento;
      filho->Release();
      return S_OK;
    }
    elemento->Release();
  }
  return E_FAIL;
}

CString LeAtributoTexto(IXMLDOMElement* elemento, const char* nome) {
  VARIANT valor = ValorDoAtributo(elemento, nome);
  const CString texto = valor.vt == VT_BSTR ? Texto(valor.bstrVal) : CString();
  VariantClear(&valor);
  return texto;
}

uint32_t LeAtributoNumero(IXMLDOMElement* elemento, const char* nome) {
  VARIANT valor = ValorDoAtributo(elemento, nome);
  // Converts in place: the text "1001" becomes 1001, and "abc" fails and yields 0. A missing
  // attribute arrives as VT_EMPTY, which converts to 0.
  const bool numero = SUCCEEDED(VariantChangeType(&valor, &valor, 0, VT_UI4));
  const uint32_t resultado = numero ? valor.ulVal : 0;
  VariantClear(&valor);
  return resultado;
}
