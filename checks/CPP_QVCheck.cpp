#include "checks/CPP_QVCheck.h"

#include <memory>

#include "checks/CPPCheckApontamento.h"
#include "checks/CPPCheckCalendario.h"
#include "checks/CPPCheckColecao.h"
#include "checks/CPPCheckFichaTecnica.h"
#include "checks/CPPCheckFluxoProcesso.h"
#include "checks/CPPCheckGestaoManutencao.h"
#include "checks/CPPCheckMestre.h"
#include "checks/CPPCheckMetaProducao.h"
#include "checks/CPPCheckNecessidadeProducao.h"
#include "checks/CPPCheckOP.h"
#include "checks/CPPCheckPlanoManutencao.h"
#include "checks/CPPCheckProcesso.h"
#include "checks/CPPCheckRecurso.h"
#include "checks/CPPCheckTipoOP.h"
#include "checks/CPPCheckTipoRecurso.h"
#include "checks/CPPCheckVersao.h"
#include "foundation/QVRelogio.h"

namespace {
namespace QVCheck {

// One step of the run: a new object of its check class, which sets its own title.
using CriaCheck = std::unique_ptr<CPPCheck> (*)();

template <class Check>
std::unique_ptr<CPPCheck> Cria() {
  return std::make_unique<Check>();
}

// The order of the run. The version check comes first: it is the one that stops the run, before
// any other check reads files of a format it may not know.
constexpr CriaCheck kChecks[] = {
    &Cria<CPPCheckVersao>,             // 1, "V E R S Ã O"
    &Cria<CPPCheckMestre>,             // 2, "M E S T R E"
    &Cria<CPPCheckTipoOP>,             // 3, "T I P O  D E  O P"
    &Cria<CPPCheckTipoRecurso>,        // 4, "T I P O  D E  R E C U R S O"
    &Cria<CPPCheckColecao>,            // 5, "C O L E Ç Ã O  /  P R O J E T O"
    &Cria<CPPCheckCalendario>,         // 6, "C A L E N D Á R I O   I N D U S T R I A L"
    &Cria<CPPCheckSecao>,              // 7, "S E Ç Õ E S  D E  P R O D U Ç Ã O"
    &Cria<CPPCheckRecurso>,            // 8, "R E C U R S O S"
    &Cria<CPPCheckPlanoManutencao>,    // 9, "P L A N O  D E  M A N U T E N Ç Ã O"
    &Cria<CPPCheckProcesso>,           // 10, "P R O C E S S O S"
    &Cria<CPPCheckFluxoProcesso>,      // 11, "F L U X O S  D E  P R O C E S S O S"
    &Cria<CPPCheckFichaTecnica>,       // 12, "F I C H A S  T É C N I C A S"
    &Cria<CPPCheckOperacaoProducao>,   // 13, "O P E R A Ç Õ E S  D A  P R O D U Ç Ã O"
    &Cria<CPPCheckMetaProducao>,       // 14, "M E T A  D E  P R O D U Ç Ã O"
    &Cria<CPPCheckNecessidadeProducao>,  // 15, "N E C E S S I D A D E S  D A  P R O D U Ç Ã O"
    &Cria<CPPCheckMotivoRefugo>,       // 16, "M O T I V O   D E   R E F U G O"
    &Cria<CPPCheckOP>,                 // 17, "O R D E N S  D E  P R O D U Ç Ã O"
    &Cria<CPPCheckApontamento>,        // 18, "A P O N T A M E N T O S  D A  P R O D U Ç Ã O"
    &Cria<CPPCheckGestaoManutencao>,   // 19, "G E S T Ã O  D A  M A N U T E N Ç Ã O"
};

}  // namespace QVCheck
}  // namespace

int32_t CPP_QVCheck::Executar(PPQVCheckMensagem pfnMensagem, PPQVCheckProgresso pfnProgresso, void* contexto,
                              BYTE reparar) {
  int32_t resultado = 0;
  for (QVCheck::CriaCheck cria : QVCheck::kChecks) {
    // Each check made anew for the session.
    std::unique_ptr<CPPCheck> check = cria();
    check->Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao());
    // Each object is destroyed (its files closed, its servers let go) before the next starts.
    resultado = check->Executar(pfnMensagem, pfnProgresso, contexto, reparar);
    // A failure, or a check that asks to stop, ends the run.
    if (resultado < 0) return resultado;
    if (check->GetParar()) return E_FAIL;
  }
  return resultado;
}

int32_t PP_QVCHECK_Inicializa(void** handle, const char* empresa, WORD usuario, int32_t sessao) {
  if (handle == nullptr || empresa == nullptr) return E_POINTER;
  return QVHresultDaChamada([&] {
    // A handle made here becomes the host's only once it holds the session.
    std::unique_ptr<CPP_QVCheck> novo;
    auto* check = static_cast<CPP_QVCheck*>(*handle);
    if (check == nullptr) check = (novo = std::make_unique<CPP_QVCheck>()).get();
    check->Inicializa(CString(empresa), usuario, sessao);
    if (novo) *handle = novo.release();
    return 0;
  });
}

int32_t PP_QVCHECK_Excutar(void* handle, PPQVCheckMensagem pfnMensagem, PPQVCheckProgresso pfnProgresso,
                           void* contexto, BYTE reparar) {
  if (handle == nullptr) return 0;
  return QVHresultDaChamada(
      [&] { return static_cast<CPP_QVCheck*>(handle)->Executar(pfnMensagem, pfnProgresso, contexto, reparar); });
}

int32_t PP_QVCHECK_Finaliza(void** handle) {
  if (handle == nullptr) return E_POINTER;
  if (*handle == nullptr) return 0;
  // The handle ends whatever its session's end answers.
  const std::unique_ptr<CPP_QVCheck> check(static_cast<CPP_QVCheck*>(*handle));
  *handle = nullptr;
  return QVHresultDaChamada([&] { return check->Finaliza(); });
}
