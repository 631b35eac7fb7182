// qvchecks: the consistency checks of the module over one company of the local installation
// (QV_REGISTRY), run as a host program of the family runs them: Tessil loaded by name, its three
// check entry points taken by name, one session of one run. Each line is printed with its level
// (0: header or identity, 2: error), in UTF-8; then the run's result, the records it went through and
// how many error lines it printed. The family's stand-ins and the server are served from inside this
// process, as for the daily flow.
//
//   qvchecks [company] [--reparar]     (company DEMO by default; repair off unless asked)
//
// Exits with 0 when the run answers 0, 1 otherwise.
#include <cstdio>
#include <cstring>
#include <string>

#include "checks/CPP_QVCheck.h"
#include "platform/com/apartment.h"
#include "platform/family/ServidoresFamilia.h"
#include "platform/family/historico/StandInHistorico.h"
#include "platform/win32/codepage.h"
#include "platform/win32/module.h"
#include "platform/win32/msgqueue.h"
#include "server/VarmoPrograma.h"

namespace {

// The host's user and session, as the family's host program passes them.
constexpr WORD kUsuario = 1;
constexpr int32_t kSessao = 1;

// What a run went through: the records, and the error lines among the lines it printed.
struct Contagem {
  unsigned long registros = 0;
  unsigned long erros = 0;
};

constexpr int kNivelErro = 2;

int Mensagem(void* contexto, int nivel, const char* texto) {
  std::printf("%d %s\n", nivel, Utf8FromAnsi(texto ? texto : "").c_str());
  if (nivel == kNivelErro) ++static_cast<Contagem*>(contexto)->erros;
  return 0;
}

int Progresso(void* contexto) {
  ++static_cast<Contagem*>(contexto)->registros;
  return 0;
}

// One session of one run over the company; the run's result, or E_FAIL when the library or one
// of its entry points is missing.
int32_t Executa(HMODULE tessil, const char* empresa, bool reparar, Contagem& contagem) {
  const auto inicializa =
      reinterpret_cast<PP_QVCHECK_InicializaFn>(GetProcAddress(tessil, "PP_QVCHECK_Inicializa"));
  const auto excutar = reinterpret_cast<PP_QVCHECK_ExcutarFn>(GetProcAddress(tessil, "PP_QVCHECK_Excutar"));
  const auto finaliza = reinterpret_cast<PP_QVCHECK_FinalizaFn>(GetProcAddress(tessil, "PP_QVCHECK_Finaliza"));
  if (!inicializa || !excutar || !finaliza) return E_FAIL;
  void* handle = nullptr;
  if (const int32_t hr = inicializa(&handle, empresa, kUsuario, kSessao); hr != 0) return hr;
  const int32_t resultado = excutar(handle, &Mensagem, &Progresso, &contagem, reparar ? 1 : 0);
  finaliza(&handle);
  return resultado;
}

int32_t Checks(const char* empresa, bool reparar, Contagem& contagem) {
  ServidoresFamilia familia;
  StandInHistorico historico;
  if (HRESULT hr = historico.Register(); FAILED(hr)) return hr;
  if (HRESULT hr = familia.Registra(); FAILED(hr)) return hr;
  HMODULE tessil = LoadLibraryA("Tessil.dll");
  if (!tessil) {
    std::fprintf(stderr, "qvchecks: Tessil not found\n");
    return E_FAIL;
  }
  const int32_t resultado = Executa(tessil, empresa, reparar, contagem);
  FreeLibrary(tessil);
  return resultado;
}

}  // namespace

int main(int argc, char** argv) {
  const char* empresa = "DEMO";
  bool reparar = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reparar") == 0) {
      reparar = true;
    } else {
      empresa = argv[i];
    }
  }
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  VinculaServidorVarmo();
  std::printf("The consistency checks of company %s%s:\n", empresa, reparar ? ", repairing record zeros" : "");
  Contagem contagem;
  const int32_t resultado = Checks(empresa, reparar, contagem);
  std::printf("result %d (0x%08X) after %lu records, %lu error lines\n", resultado, static_cast<unsigned>(resultado),
              contagem.registros, contagem.erros);
  std::fflush(stdout);
  // The server started for the checks' references would end 5 s after the last object; stop it now.
  if (const DWORD execucao = LocalServerRunThread(kPPNomeModuloVarmo)) PostThreadMessageA(execucao, WM_QUIT, 0, 0);
  WaitForLocalServerRunEnd(kPPNomeModuloVarmo, INFINITE);
  CoUninitialize();
  return resultado == 0 ? 0 : 1;
}
