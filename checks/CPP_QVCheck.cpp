#include "checks/CPP_QVCheck.h"

#include <memory>

#include "checks/CPPCheckFichaTecnica.h"
#include "checks/CPPCheckMestre.h"
#include "checks/CPPCheckVersao.h"

namespace {

// One step of the run: a new object of its check class, which sets its own title.
using CriaCheck = std::unique_ptr<CPPCheck> (*)();

template <class Check>
std::unique_ptr<CPPCheck> Cria() {
  return std::make_unique<Check>();
}

// The order of the run. The version check comes first: it is the one that stops the run, before
// any other check reads files of a format it may not know.
constexpr CriaCheck kChecks[] = {
    &Cria<CPPCheckVersao>,  // "V E R S Ã O"
    &Cria<CPPCheckMestre>,  // "M E S T R E"
    &Cria<CPPCheckFichaTecnica>,  // "F I C H A S  T É C N I C A S"
};

}  // namespace

int32_t CPP_QVCheck::Executar(PPQVCheckMensagem pfnMensagem, PPQVCheckProgresso pfnProgresso, void* contexto,
                              BYTE reparar) {
  int32_t resultado = 0;
  for (CriaCheck cria : kChecks) {
    // 1, 2.
    std::unique_ptr<CPPCheck> check = cria();
    check->Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao());
    // 3. Each object is destroyed (its files closed, its servers let go) before the next starts.
    resultado = check->Executar(pfnMensagem, pfnProgresso, contexto, reparar);
    // 4, 5.
    if (resultado < 0) return resultado;
    if (check->GetParar()) return E_FAIL;
  }
  // 7.
  return resultado;
}

int32_t PP_QVCHECK_Inicializa(void** handle, const char* empresa, WORD usuario, int32_t sessao) {
  if (handle == nullptr || empresa == nullptr) return E_POINTER;
  if (*handle == nullptr) *handle = new CPP_QVCheck;
  static_cast<CPP_QVCheck*>(*handle)->Inicializa(CString(empresa), usuario, sessao);
  return 0;
}

int32_t PP_QVCHECK_Excutar(void* handle, PPQVCheckMensagem pfnMensagem, PPQVCheckProgresso pfnProgresso,
                           void* contexto, BYTE reparar) {
  if (handle == nullptr) return 0;
  return static_cast<CPP_QVCheck*>(handle)->Executar(pfnMensagem, pfnProgresso, contexto, reparar);
}

int32_t PP_QVCHECK_Finaliza(void** handle) {
  if (handle == nullptr) return E_POINTER;
  if (*handle == nullptr) return 0;
  auto* check = static_cast<CPP_QVCheck*>(*handle);
  check->Finaliza();
  delete check;
  *handle = nullptr;
  return 0;
}
