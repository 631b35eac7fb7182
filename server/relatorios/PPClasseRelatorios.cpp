/*
 * Creates the reports COM object through the shared PPCriaObjeto template, returning its HRESULT
 * unchanged.
 */
#include "server/relatorios/PPClasseRelatorios.h"

#include "server/relatorios/CQVPP_Relatorios.h"

HRESULT PPCriaRelatorios(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_Relatorios>(riid, ppv); }
