// The preventive maintenance plans of the resources: the handler of QVPP_Manutencao over the
// master-data frame. A plan lives in "PPPLNMNT.DAT" (128 bytes a record), its detail text in
// "PPPLMNDT.DAT", its components as a run of 64-byte records in "PPPLMNCO.DAT" and their complement
// texts in "PPPMCODS.DAT". Lock 12 guards every change; texts and components are always appended,
// the previous ones stay unreferenced. Plans write no history.
//
// Where it departs from the frame:
// - its filter (plan, resource, active byte) also needs the plan's resource to be readable and in a
//   branch the session's user may work in; Existe with cUtilizaFiltro other than 1 drops only the
//   active byte of the filter;
// - reads deliver removed plans; a change of a removed plan is refused (1586), its removal and the
//   update of its last maintenance are not;
// - a maintenance order concluded dates its plan inside the order's operation (lock 13), under
//   lock 12, which it keeps to its end: the writers take lock 12 and the reads hold it while they
//   read (PPMarcaAposDiarioCadastro), so they wait for such an order to end, and have what a killed
//   one left in the plans' file put back first;
// - a plan is in use while a maintenance order of any month names it (the maintenance-management
//   handler answers);
// - the writers called from GravaListaPlanoManutencao run under the lock it already holds.
//
// The next maintenance date follows the periodicity from the last maintenance, or from the start
// when never maintained; with neither it is 0, and so is the list of programmed maintenances.
//
// One thread at a time.
#pragma once

#include <cstdint>

#include "server/cadastros/CPPServidorCadastro.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "server/idl/VarmoRecursos.h"

class CPPServidorManutencao : public CPPServidorCadastroFiltro<_REG_PP_FILTRO_PLANO_MANUTENCAOPS> {
 public:
  // cTipoLeitura bits.
  static constexpr uint8_t kLeDetalhe = 0x01;
  static constexpr uint8_t kLeComponentes = 0x02;
  static constexpr uint8_t kLeComplementos = 0x04;  // components with their complement texts
  static constexpr uint8_t kLeProgramacao = 0x80;   // the programmed maintenances up to 31/12/2026

  CPPServidorManutencao();

  // Makes the live plans of the resource equal to the list: the plans of the resource missing from
  // it are removed (a plan in use stays: its failure is ignored), then every plan of the list is
  // written under that resource; the first failure stops. New plans' pointers are not returned.
  HRESULT GravaListaPlanoManutencao(int32_t lPonteiroRecurso, uint16_t usQuant, _REG_PP_PLANO_MANUTENCAOPS* pregPS);
  HRESULT Grava(int32_t lPntrIn, _REG_PP_PLANO_MANUTENCAOPS RegPS, int32_t* plPntrOut);
  // cSohConsistencia: only the check (1588 when an order names the plan). A pointer <= 0: 1587.
  HRESULT Remove(int32_t lPntrIn, uint8_t cSohConsistencia);
  HRESULT Existe(BSTR bsCodigo, int32_t* plPntrOut, uint8_t cUtilizaFiltro);
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS* pRegPS);
  // Every output record is zeroed before its read; on a failure the records before stay filled
  // (PPLiberaPlanoManutencao frees them).
  HRESULT LePonteiros(int32_t lQtd, int32_t* plPonteiros, _REG_PP_PLANO_MANUTENCAOPS* pRegPS, uint8_t cTipoLeitura);
  HRESULT Le(int32_t lPntrIn, _REG_PP_PLANO_MANUTENCAOPS* pRegPS, uint8_t cTipoLeitura);
  // cMarca: take lock 12 (the COM layer passes 1, and so does the conclusion of an order, whose
  // operation keeps it to its end). A pointer <= 0: 1587.
  HRESULT AtualizaPlanoManutencao(_REG_PP_ATUALIZA_PLANO_MANUTENCAOPS RegPS, uint8_t cMarca);
  // The plans that pass `filtro`, read with cTipoLeitura into one array; the handler's filter is
  // given back. On any failure the list is empty.
  HRESULT BuscaListaPlanoManutencao(_REG_PP_FILTRO_PLANO_MANUTENCAOPS filtro, _REG_PP_LISTA_PLANO_MANUTENCAOPS* pLista,
                                    uint8_t cTipoLeitura);
  // Marks every plan of the resource removed, live or not (the resource was removed).
  HRESULT RemovePlanosRecurso(int32_t lPonteiroRecurso);
  // Whether a component ('P') of a live plan is the product; the grid level it raises.
  HRESULT ProdutoTeveMovimentacao(uint32_t lPonteiroProduto, int32_t* bTeve, uint16_t* iNivelGradeEmUso);

 protected:
  HRESULT LeMestre(const CPPServidorMestrePP& mestre) override;
  HRESULT InicializaMembros(const _REG_VARMO_INICIALIZAPS& regPS, uint8_t chamadaCOM) override;
  void FinalizaMembros() override;
  bool PassaFiltro(uint32_t ulPntr, const PPRegistroDisco& disco) override;

 private:
  bool PassaFiltroPlano(uint32_t ulPntr, const PPRegistroDisco& disco, bool bComAtivo);
  HRESULT GravaPlano(int32_t lPntrIn, const _REG_PP_PLANO_MANUTENCAOPS& regPS, int32_t* plPntrOut, bool bMarca);
  HRESULT GravaComponentes(const _REG_PP_PLANO_MANUTENCAOPS& regPS, PPRegistroDisco& disco);
  HRESULT RemovePlano(int32_t lPntrIn, uint8_t cSohConsistencia, bool bMarca);
  HRESULT LePlano(uint32_t ulPntr, const PPRegistroDisco& disco, uint8_t cTipoLeitura, _REG_PP_PLANO_MANUTENCAOPS& reg);
  HRESULT LeComponentes(const PPRegistroDisco& disco, bool bComplementos, _REG_PP_PLANO_MANUTENCAOPS& reg);

  _REG_DF_PERMISSOES_USUARIOPS m_regUsuario{};
  CPPServidorRecursos m_recursos;
};

// Frees the arrays of a plan record and zeroes their counts.
void PPLiberaPlanoManutencao(_REG_PP_PLANO_MANUTENCAOPS* pReg);

// The maintenance orders' journal's guards (PPDeclaracaoCadastro::pGuardas): the plans' file, whose
// date and counter of the last maintenance a concluded order sets under the plans' lock (12), and
// the directory's control file.
const CQVGuardaArquivo* PPGuardaArquivoManutencao(const char* caminho);

// The resources' seam (PPCosturasCadastros.h): removes the plans of a removed resource.
HRESULT PPRemovePlanosRecurso(const _REG_VARMO_INICIALIZAPS& regPS, int32_t lPonteiroRecurso);
