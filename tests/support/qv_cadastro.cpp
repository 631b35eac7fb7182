// The stand-in of a registration program of the family, for the launcher's tests: installed under
// an entity's program name, it appends the arguments it received to a record file and, when asked
// through QV_CADASTRO_JANELA ("visivel" or "oculta"), keeps a titled top-level window (shown or
// hidden) until it is closed, recording each time it is brought forward.
//
// Record file: QV_CADASTRO_REGISTRO, or "cadastro.txt" beside the registry file. A run appends
// "inicio <pid>" and one line per argument; "<file>.<pid>.pronto" appears once its window is
// published; "ativado <pid>" is appended to "<file>.ativacao" when its window is activated.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/clock.h"
#include "platform/win32/registry.h"
#include "platform/win32/window.h"

namespace {

std::string registro;
bool pronto = false;

void Acrescenta(const std::string& arquivo, const std::string& texto) {
  const int fd = open(arquivo.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)!write(fd, texto.data(), texto.size());
  close(fd);
}

LRESULT Janela(HWND janela, UINT mensagem, WPARAM wparam, LPARAM lparam) {
  if (mensagem == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE && pronto)
    Acrescenta(registro + ".ativacao", "ativado " + std::to_string(getpid()) + "\n");
  if (mensagem == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(janela, mensagem, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
  const char* arquivo = getenv("QV_CADASTRO_REGISTRO");
  const std::string registry = RegistryFilePath();
  registro = arquivo ? arquivo : registry.substr(0, registry.rfind('/') + 1) + "cadastro.txt";
  std::string execucao = "inicio " + std::to_string(getpid()) + "\n";
  for (int i = 1; i < argc; ++i) execucao += std::string(argv[i]) + "\n";
  Acrescenta(registro, execucao);

  const char* modo = getenv("QV_CADASTRO_JANELA");
  if (!modo) return 0;
  WNDCLASSA classe{};
  classe.lpfnWndProc = Janela;
  classe.lpszClassName = "QVCadastro";
  RegisterClassA(&classe);
  const DWORD estilo = WS_OVERLAPPEDWINDOW | (strcmp(modo, "visivel") == 0 ? WS_VISIBLE : 0);
  const HWND janela = CreateWindowExA(0, "QVCadastro", "Cadastro", estilo, 10, 10, 300, 200, nullptr, nullptr, nullptr, nullptr);
  if (!janela) return 1;
  SetActiveWindow(nullptr);
  for (;;) {
    MSG mensagem;
    while (PeekMessageA(&mensagem, nullptr, 0, 0, PM_REMOVE)) {
      if (mensagem.message == WM_QUIT) return 0;
      DispatchMessageA(&mensagem);
    }
    if (!pronto) {
      pronto = true;
      Acrescenta(registro + "." + std::to_string(getpid()) + ".pronto", "");
    }
    Sleep(5);
  }
}
