// The HTML Help library: HtmlHelpA records the call instead of showing a topic (htmlhelp.h).
#include <cstdio>
#include <string>

#include "platform/htmlhelp/htmlhelp.h"
#include "platform/win32/codepage.h"
#include "platform/win32/registry.h"

namespace {

char modulo_ajuda_html;

void Registra(HWND caller, LPCSTR file, UINT command, DWORD_PTR data) {
  const std::string topic = command == HH_DISPLAY_TOPIC && data
                                ? Utf8FromAnsi(reinterpret_cast<LPCSTR>(data))
                                : std::to_string(data);
  FILE* registro = fopen(PathBesideRegistry("htmlhelp.txt").c_str(), "a");
  if (!registro) return;
  fprintf(registro, "%lx\t%s\t%u\t%s\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(caller)),
          Utf8FromAnsi(file ? file : "").c_str(), command, topic.c_str());
  fclose(registro);
}

// The viewer's window is of a class of the library's own that keeps no state: it stays open until
// its thread ends, and the windows of an ending thread go without a message that would free one.
ATOM ClasseJanela() {
  static const ATOM classe = [] {
    WNDCLASSA janela{};
    janela.lpfnWndProc = DefWindowProcA;
    janela.hInstance = reinterpret_cast<HINSTANCE>(&modulo_ajuda_html);
    janela.lpszClassName = "AjudaHtml";
    return RegisterClassA(&janela);
  }();
  return classe;
}

}  // namespace

extern "C" HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data) {
  static HWND janela = nullptr;
  Registra(caller, file, command, data);
  if (!IsWindow(janela) && ClasseJanela())
    janela = CreateWindowExA(0, "AjudaHtml", "HTML Help", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             reinterpret_cast<HINSTANCE>(&modulo_ajuda_html), nullptr);
  return janela;
}
