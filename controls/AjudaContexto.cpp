/*
 * Turns a help request into an HTML Help topic by way of the XML help map. Both kinds of request
 * find the form through CarregaFormulario, then read a topic: from one control for AjudaContexto,
 * from the form itself for AjudaConteudo and AjudaGeral. ChamaHtmlHelp is reached only when both
 * the help file and the topic are known, and it keeps the one state shared between requests, the
 * address of HtmlHelpA. The lookups go through COM, so the calling thread must have initialised
 * it.
 */
#include "controls/AjudaContexto.h"

#include "controls/AjudaXml.h"
#include "controls/OndrelModulo.h"
#include "foundation/QVCaminho.h"
#include "foundation/QVInstalacao.h"
#include "platform/com/guid.h"
#include "platform/htmlhelp/htmlhelp.h"
#include "platform/win32/module.h"
#include "platform/win32/registry.h"

namespace {

constexpr DWORD kTamanhoCaminhoModulo = 512;

// Where a lookup ends: both texts empty when it failed.
struct ReferenciaAjuda {
  CString arquivo;
  CString topico;
};

// The registered location of the HTML Help control class, else the control's usual file name.
CString LocalHtmlHelp() {
  const std::string chave = "CLSID\\" + GuidToText(CLSID_HHCtrl) + "\\InprocServer32";
  // The zeroed buffer lets local[0] tell an empty value from a path. A value longer than the 512
  // bytes makes the read fail, and the usual file name is taken instead.
  char local[kTamanhoCaminhoModulo] = "";
  DWORD tamanho = sizeof local, tipo = REG_NONE;
  HKEY aberta = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, chave.c_str(), 0, KEY_READ, &aberta) != ERROR_SUCCESS) return "hhctrl.ocx";
  // The null value name asks for the key's default value, where COM registers the path of an
  // in-process server.
  const LONG lido = RegQueryValueExA(aberta, nullptr, nullptr, &tipo, reinterpret_cast<BYTE*>(local), &tamanho);
  RegCloseKey(aberta);
  return lido == ERROR_SUCCESS && tipo == REG_SZ && local[0] ? CString(local) : CString("hhctrl.ocx");
}

// The library handle is neither kept nor freed: the address returned here stays in use for later
// requests, and unloading the library would leave it pointing at nothing.
HtmlHelpAProc CarregaHtmlHelp() {
  const HMODULE biblioteca = LoadLibraryA(LocalHtmlHelp());
  return biblioteca ? reinterpret_cast<HtmlHelpAProc>(GetProcAddress(biblioteca, "HtmlHelpA")) : nullptr;
}

// HTML Help, loaded at the first call; a library that could not be loaded is never tried again.
int ChamaHtmlHelp(HWND chamador, const char* arquivo, const char* topico) {
  static const HtmlHelpAProc htmlHelp = CarregaHtmlHelp();
  if (!htmlHelp) return 0;
  // HtmlHelpA answers with a window handle. It goes through intptr_t because a pointer wider than
  // int cannot be cast to it directly; callers get it as a plain number, 0 when no window came
  // back.
  return static_cast<int>(reinterpret_cast<intptr_t>(
      htmlHelp(chamador, arquivo, HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(topico))));
}

// The form of the module's map for the program file `nomeFormulario`, and its help file path.
IXMLDOMElement* CarregaFormulario(const char* modulo, const char* nomeFormulario, CString& arquivo) {
  const CString diretorio = QVGetDiretorioAjuda();
  const CString mapa = QVConcatenaCaminho(diretorio, CString(modulo) + ".ContextHelp");
  IXMLDOMDocument* documento = nullptr;
  if (FAILED(CarregaMapaAjuda(mapa, &documento))) return nullptr;
  IXMLDOMElement* formulario = nullptr;
  const HRESULT hr = ProcuraFormulario(documento, nomeFormulario, &formulario);
  // The form found holds its own reference, so the document's can go here, before the result is
  // tested, and both outcomes release it.
  documento->Release();
  if (FAILED(hr)) return nullptr;
  const CString arquivoAjuda = LeAtributoTexto(formulario, "helpFile");
  // A form without its help file has no help to open.
  if (!arquivoAjuda.IsEmpty()) arquivo = QVConcatenaCaminho(diretorio, arquivoAjuda);
  return formulario;
}

// When the form is known but the control is not, arquivo is filled and topico stays empty, which
// is why the caller tests both texts and not just one.
ReferenciaAjuda ReferenciaDoControle(const char* modulo, const char* nomeFormulario, uint32_t id) {
  ReferenciaAjuda referencia;
  IXMLDOMElement* formulario = CarregaFormulario(modulo, nomeFormulario, referencia.arquivo);
  if (!formulario) return referencia;
  IXMLDOMElement* controle = nullptr;
  if (SUCCEEDED(ProcuraControle(formulario, id, &controle))) {
    referencia.topico = LeAtributoTexto(controle, "link");
    controle->Release();
  }
  formulario->Release();
  return referencia;
}

// An empty name means that the path could not be had; callers must stop there, before searching
// the map with it.
CString NomeDoModulo(HINSTANCE instancia) {
  char caminho[kTamanhoCaminhoModulo];
  if (GetModuleFileNameA(instancia, caminho, sizeof caminho) == 0) return CString();
  return QVGetNomeArquivo(caminho);
}

// A form-level topic of this library's own module.
int AjudaDoFormulario(const char* modulo, const char* atributo) {
  const CString nomeFormulario = NomeDoModulo(OndrelInstance());
  if (nomeFormulario.IsEmpty()) return 0;
  ReferenciaAjuda referencia;
  IXMLDOMElement* formulario = CarregaFormulario(modulo, nomeFormulario, referencia.arquivo);
  if (!formulario) return 0;
  referencia.topico = LeAtributoTexto(formulario, atributo);
  formulario->Release();
  if (referencia.arquivo.IsEmpty() || referencia.topico.IsEmpty()) return 0;
  return ChamaHtmlHelp(nullptr, referencia.arquivo, referencia.topico);
}

}  // namespace

int AjudaContexto(const HELPINFO* info, const char* modulo) {
  // For help on a menu item this handle is a menu, not a window, so the test below turns such
  // requests away. `info` itself is read untested and must not be null.
  const HWND janela = static_cast<HWND>(info->hItemHandle);
  if (!IsWindow(janela)) return 0;
  const auto instancia = reinterpret_cast<HINSTANCE>(GetWindowLongA(janela, GWL_HINSTANCE));
  const CString nomeFormulario = NomeDoModulo(instancia);
  if (nomeFormulario.IsEmpty()) return 0;
  const ReferenciaAjuda referencia =
      ReferenciaDoControle(modulo, nomeFormulario, static_cast<uint32_t>(info->iCtrlId));
  if (referencia.arquivo.IsEmpty() || referencia.topico.IsEmpty()) return 0;
  return ChamaHtmlHelp(janela, referencia.arquivo, referencia.topico);
}

int AjudaConteudo(const char* modulo) { return AjudaDoFormulario(modulo, "conteudoIndice"); }

int AjudaGeral(const char* modulo) { return AjudaDoFormulario(modulo, "ajudaOrvel"); }
