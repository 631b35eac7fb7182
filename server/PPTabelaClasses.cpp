/*
 * Binds each class's identifiers to the function that creates its objects, and fills the type
 * library record. Both are constants that VarmoExecuta hands to the module before any command
 * runs.
 */
#include "server/PPTabelaClasses.h"

#include "server/CQVPP_MestrePP.h"
#include "server/cadastros/PPClassesCadastros.h"
#include "server/op/PPClasseOP.h"
#include "server/relatorios/PPClasseRelatorios.h"
#include "server/idl/Varmo.h"

// Each row must pair an index with the creator of that same class: the compiler cannot notice a
// swap, since the creators share one type. A missing row would compile too, leaving null pointers
// at the end.
const PPClasseServidor kPPClassesVarmo[kQuantidadeClassesVarmo] = {
    {&kClassesVarmo[0], &PPCriaTipoOP},
    {&kClassesVarmo[1], &PPCriaProcesso},
    {&kClassesVarmo[2], &PPCriaFluxoProcesso},
    {&kClassesVarmo[3], &PPCriaOperacaoProducao},
    {&kClassesVarmo[4], &PPCriaOP},
    {&kClassesVarmo[5], &PPCriaFichaTecnica},
    {&kClassesVarmo[6], &PPCriaObjeto<CQVPP_MestrePP>},
    {&kClassesVarmo[7], &PPCriaCalendario},
    {&kClassesVarmo[8], &PPCriaSecao},
    {&kClassesVarmo[9], &PPCriaRelatorios},
    {&kClassesVarmo[10], &PPCriaRecursos},
    {&kClassesVarmo[11], &PPCriaManutencao},
    {&kClassesVarmo[12], &PPCriaGestaoManutencao},
    {&kClassesVarmo[13], &PPCriaColecao},
    {&kClassesVarmo[14], &PPCriaMotivoRefugo},
    {&kClassesVarmo[15], &PPCriaMetasProducao},
    {&kClassesVarmo[16], &PPCriaTipoRecurso},
};

// No library flags: it is neither restricted, nor a control library, nor hidden.
const TypeLibRecord kPPBibliotecaVarmo = {
    LIBID_VarmoLib, kVarmoLibVersaoMaior, kVarmoLibVersaoMenor, kVarmoLibLocale, kVarmoLibDescricao,
    0};
