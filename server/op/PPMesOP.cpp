/*
 * Readies a month's files: initialises the set if needed, refuses a month lacking required ones,
 * then opens.
 */
#include "server/op/PPMesOP.h"

#include "foundation/CQVArqEx.h"
#include "server/PPTextosStatus.h"

HRESULT PPAbreMesOP(CPPArquivosOP& arquivos, const CString& empresa, uint16_t usMesAno, uint32_t lBits, char cModo,
                    uint32_t lExigidos) {
  if (!arquivos.GetInicializado()) {
    if (HRESULT hr = arquivos.Inicializa(empresa, 0, 0)) return hr;
  }
  // Must precede SetModo, which would create the missing files.
  if (lExigidos != kPPMesCriaOP && !arquivos.Existe(lExigidos, usMesAno)) return PPErroHResult(kQVErroFimArquivo);
  arquivos.SetArquivos(lBits);
  return arquivos.SetModo(usMesAno, cModo);
}
