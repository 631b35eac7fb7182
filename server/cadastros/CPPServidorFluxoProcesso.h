// The process flows: the ordered processes that an order of an order type goes through, each step
// saying whether it receives production reports. The handler of QVPP_FluxoProcesso over the
// master-data frame (CPPServidorCadastro.h), lock 8, history "Fluxo: %s - %s".
//
// Files: "PPFLXCAB.DAT" (128-byte records, one per flow) and "PPFLXPRO.DAT" (16-byte records; the
// steps of a flow are a run). A save appends a new run of steps; the old run stays unreferenced.
//
// Where it departs from the frame:
// - GravaFluxo does not read the stored record, so a rewrite revives a removed flow. It rewrites
//   only a flow that exists: a pointer past the last record is refused (1587) before anything is
//   written, since the engine would pad the file with zero records that read as live flows;
// - the filter: cAtivo, the order type (below 1 does not restrict) and the product, whose flows
//   come from the technical sheets; the embedded sheet handler is asked once per search, and only
//   when the handler was initialised with cInicializarCompleto (otherwise, as on any failure of
//   that question, no flow passes a product filter);
// - RemoveFluxo is refused (1588) when a technical sheet or a production order names the flow; a
//   check that fails answers its own error.
//
// One thread at a time, as every handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "server/cadastros/CPPServidorCadastro.h"
#include "server/cadastros/CPPServidorFichaTecnica.h"
#include "server/idl/VarmoTipoOPProcessos.h"

#pragma pack(push, 1)
// A record of "PPFLXCAB.DAT". Texts are fixed-width, without terminator when full.
struct PPFluxoDisco {
  int32_t lPonteiroTipoOP;
  uint32_t ulPrimeiroProcesso;  // in "PPFLXPRO.DAT"; 0 when there is none
  uint8_t cZeros8[8];
  uint16_t usQtdProcessos;
  uint8_t cZeros18[4];
  char cCodigo[10];
  char cDescricao[50];
  uint8_t cAtivo;
  uint8_t cRemovido;  // 1: removed
  uint8_t cZeros84[44];
};
static_assert(sizeof(PPFluxoDisco) == 128);
static_assert(offsetof(PPFluxoDisco, ulPrimeiroProcesso) == 4);
static_assert(offsetof(PPFluxoDisco, usQtdProcessos) == 16);
static_assert(offsetof(PPFluxoDisco, cCodigo) == 22);
static_assert(offsetof(PPFluxoDisco, cDescricao) == 32);
static_assert(offsetof(PPFluxoDisco, cAtivo) == 82);
static_assert(offsetof(PPFluxoDisco, cRemovido) == 83);

// A record of "PPFLXPRO.DAT": one step of a flow.
struct PPFluxoEtapaDisco {
  int32_t lPonteiroProcesso;
  uint8_t cRecebeApontamento;
  uint8_t cZeros[11];
};
static_assert(sizeof(PPFluxoEtapaDisco) == 16);
static_assert(offsetof(PPFluxoEtapaDisco, cRecebeApontamento) == 4);
#pragma pack(pop)

class CPPServidorFluxoProcesso : public CPPServidorCadastroFiltro<_REG_VARMO_FILTROPS> {
 public:
  CPPServidorFluxoProcesso();

  // usQtdProcessos above 0 without pregProcessos: 1587, before anything is written.
  HRESULT GravaFluxo(int32_t lPntrIn, _REG_VARMO_FLUXOPS RegPS, int32_t* plPntrOut);
  HRESULT BuscaPntrsFluxo(_REG_VARMO_PONTEIROSPS* pRegPS) { return BuscaPonteirosLista(pRegPS); }
  // Every output record is zeroed first. On a failure the records before the failing one stay
  // filled (the caller frees their steps); the failing one holds no array.
  HRESULT LePntrsFluxo(int32_t lQtd, int32_t* plPntrs, _REG_VARMO_FLUXOPS* pRegPS);
  HRESULT Le(int32_t lPntr, _REG_VARMO_FLUXOPS* pRegPS);
  HRESULT ExisteFluxo(BSTR bsCodigo, int32_t* plPntr, uint8_t cUtilizaFiltro) {
    return ExisteCodigo(bsCodigo, plPntr, cUtilizaFiltro);
  }
  HRESULT RemoveFluxo(int32_t lPntr);
  // For the other handlers: the "PPFLXPRO.DAT" record numbers of the steps of the flows that pass
  // the filter, and that name the filter's lPonteiroProcesso when it is 1 or more.
  HRESULT BuscaEtapasFluxo(_REG_VARMO_PONTEIROSPS* pRegPS);

 protected:
  HRESULT InicializaMembros(const _REG_VARMO_INICIALIZAPS& regPS, uint8_t chamadaCOM) override;
  void FinalizaMembros() override;
  bool PassaFiltro(uint32_t ulPntr, const PPRegistroDisco& disco) override;
  void AposBusca() override { m_fluxosProduto.Esquece(); }
  HRESULT VerificaUso(uint32_t ulPntr) override;

 private:
  CPPServidorFichaTecnica m_fichaTecnica;
  PPPonteirosDaBusca m_fluxosProduto;  // the flows of the filter's product
};

// The seams of the other master-data handlers (PPCosturasCadastros.h), each over a flow handler
// built for the question with the session record, without COM.
HRESULT PPContaEtapasFluxoProcesso(const _REG_VARMO_INICIALIZAPS& regPS, int32_t lPonteiroProcesso, int32_t* plQtd);
HRESULT PPContaFluxosTipoOP(const _REG_VARMO_INICIALIZAPS& regPS, int32_t lPonteiroTipoOP, int32_t* plQtd);
// The order types of the flows that the filter's product has sheets for, each once.
HRESULT PPTiposOPFluxosProduto(const _REG_VARMO_INICIALIZAPS& regPS, const _REG_VARMO_FILTROPS& filtro,
                               std::vector<int32_t>* tiposOP);
