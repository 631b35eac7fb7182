/*
 * Binds each master-data class to a plain function, so that code outside this folder can use the
 * classes without including their headers. The PPCria functions pass riid and ppv to PPCriaObjeto,
 * instantiated with a COM class. The PPConsultaMovimentacao functions return what PPConsultaDe
 * gives for a handler class. No state is kept here, so the functions need no order of calls.
 */
#include "server/cadastros/PPClassesCadastros.h"

#include "server/cadastros/CPPServidorFichaTecnica.h"
#include "server/cadastros/CQVPP_Calendario.h"
#include "server/cadastros/CQVPP_Colecao.h"
#include "server/cadastros/CQVPP_FichaTecnica.h"
#include "server/cadastros/CQVPP_FluxoProcesso.h"
#include "server/cadastros/CQVPP_GestaoManutencao.h"
#include "server/cadastros/CQVPP_Manutencao.h"
#include "server/cadastros/CQVPP_MetasProducao.h"
#include "server/cadastros/CQVPP_MotivoRefugo.h"
#include "server/cadastros/CQVPP_OperacaoProducao.h"
#include "server/cadastros/CQVPP_Processo.h"
#include "server/cadastros/CQVPP_Recursos.h"
#include "server/cadastros/CQVPP_Secao.h"
#include "server/cadastros/CQVPP_TipoOP.h"
#include "server/cadastros/CQVPP_TipoRecurso.h"

// The template argument alone decides which class a creator stands for. All creators share one
// signature, so a wrong class here, or two creators swapped in a table, would still compile.
HRESULT PPCriaProcesso(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_Processo>(riid, ppv); }
HRESULT PPCriaTipoOP(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_TipoOP>(riid, ppv); }
HRESULT PPCriaRecursos(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_Recursos>(riid, ppv); }
HRESULT PPCriaTipoRecurso(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_TipoRecurso>(riid, ppv); }
HRESULT PPCriaOperacaoProducao(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_OperacaoProducao>(riid, ppv); }
HRESULT PPCriaMetasProducao(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_MetasProducao>(riid, ppv); }
HRESULT PPCriaColecao(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_Colecao>(riid, ppv); }
HRESULT PPCriaMotivoRefugo(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_MotivoRefugo>(riid, ppv); }
HRESULT PPCriaSecao(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_Secao>(riid, ppv); }
HRESULT PPCriaCalendario(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_Calendario>(riid, ppv); }
HRESULT PPCriaFluxoProcesso(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_FluxoProcesso>(riid, ppv); }
HRESULT PPCriaManutencao(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_Manutencao>(riid, ppv); }
HRESULT PPCriaGestaoManutencao(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_GestaoManutencao>(riid, ppv); }
HRESULT PPCriaFichaTecnica(REFIID riid, void** ppv) { return PPCriaObjeto<CQVPP_FichaTecnica>(riid, ppv); }

// These four take the handler type (CPPServidor...), not the COM type (CQVPP_...) that the
// creators use.
PPConsultaMovimentacao PPConsultaMovimentacaoMetasProducao() { return PPConsultaDe<CPPServidorMetasProducao>(); }
PPConsultaMovimentacao PPConsultaMovimentacaoFichaTecnica() { return PPConsultaDe<CPPServidorFichaTecnica>(); }
// No include in this list names the header of CPPServidorManutencao; the class arrives through
// another header, so trimming the includes can break this line.
PPConsultaMovimentacao PPConsultaMovimentacaoManutencao() { return PPConsultaDe<CPPServidorManutencao>(); }
PPConsultaMovimentacao PPConsultaMovimentacaoGestaoManutencao() {
  return PPConsultaDe<CPPServidorGestaoManutencao>();
}
