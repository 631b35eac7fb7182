// The production-order follow-up report ("ACP"): the orders that pass the caller's filter and, as
// the chosen columns ask, their items, processes, the inputs of each process (planned, consumed,
// requisitioned, returned, and what the branch holds in stock) and the production reports of each
// process. The report adds its own lines: an order's first line is a main line, and with a layout
// of subordinate lines every further line of the order is one of them.
//
// Inputs, requisition deliveries and stock movements meet in input entries by their matching key
// (product position, stock type and, only when a lot column is chosen, batch, batch supplier and
// EPT/ETPE supplier and customer); the branch's stock positions are indexed by the same key once
// per branch, so that the report stays linear in the number of orders.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "access/CPPAcessoDados.h"
#include "foundation/CQVCurrencyEx.h"
#include "model/CPPDadosColecao.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosLocalES.h"
#include "model/CPPDadosLoteES.h"
#include "model/CPPDadosMunicipio.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosOperacaoProducao.h"
#include "model/CPPDadosPlanoDF.h"
#include "model/CPPDadosProcesso.h"
#include "model/CPPDadosRequisicaoInterna.h"
#include "model/CPPDadosTipoOP.h"
#include "rules/PPQuantidade.h"
#include "server/relatorios/CPPRelatorio.h"

// One input entry of a process: the planned input (or what a delivery or movement of no planned
// input stands for) and its four quantities.
class CPPInsumoAcompanhamento {
 public:
  CPPDadosOPProcessoInsumo insumo;
  CY planejada{};    // the input's total with loss
  CY consumida{};    // the stock movements of the process's reports
  CY requisitada{};  // the non-cancelled deliveries of its requisition item
  CY devolvida{};    // what those deliveries took back
};

// The current row. Each level is cleared on its own, so that a subordinate line shows only what is
// its own; the input entry and the report belong to the process level.
struct CPPLinhaAcompanhamento {
  const CPPDadosOP* op = nullptr;  // the order, read with its items and processes
  CPPDadosColecao colecao;
  CPPDadosFilial filial;
  CPPDadosInfoProdServ produto;
  CPPDadosTipoOP tipoOP;
  CPPDadosFluxo fluxo;
  CY totalOP{};
  // The decimals of the order's product, which clearing the order level keeps: the order's
  // quantities print with them on every line of the order, a report's on a subordinate line too.
  int casasOP = 0;

  CPPDadosOPItem item;
  CPPDadosInfoProdServ produtoItem;
  CPPDadosFilial filialItem;
  CPPDadosPlanoDF cliente;
  CPPDadosMunicipio municipio;

  const CPPDadosOPProcesso* processo = nullptr;
  CPPDadosProcesso mestreProcesso;
  CY horasPrevistas{};
  CY horasApontadas{};

  bool temInsumo = false;
  CPPInsumoAcompanhamento insumo;
  CPPDadosInfoProdServ produtoInsumo;
  CPPDadosLocalES local;
  CPPDadosLoteES lote;
  CPPDadosPlanoDF fornecedorLote;
  CY estoqueLocal{};
  CY estoqueTotal{};

  const CPPDadosOPProcessoApontamento* apontamento = nullptr;
  CPPDadosOperacaoProducao operacao;

  void LimpaNivelOP();
  void LimpaNivelItem();
  void LimpaNivelProcesso();
  void LimpaNivelApontamento();
};

class CPPRelatorioAcompanhamento : public CPPRelatorio {
 public:
  CPPRelatorioAcompanhamento();
  ~CPPRelatorioAcompanhamento() override;

  CString GetCodigoRelatorio() override { return "ACP"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return CampoExtraEntre200e9000(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override;
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  const CPPLinhaAcompanhamento& Linha() const { return linha_; }
  // The order level of the row, for the order columns that the order reports share; the order
  // only while the row holds one.
  const CPPDadosOP& GetOP() const { return *linha_.op; }
  const CPPDadosFilial& GetFilial() const { return linha_.filial; }
  const CPPDadosInfoProdServ& GetProduto() const { return linha_.produto; }
  const CPPDadosTipoOP& GetTipoOP() const { return linha_.tipoOP; }
  const CPPDadosFluxo& GetFluxo() const { return linha_.fluxo; }
  bool QuatroDigitos() const { return GetDataQuatroDigitos(); }

 private:
  // What the chosen columns ask for.
  struct Niveis {
    bool filial = false, tipoOP = false, fluxo = false, colecao = false, lote = false, processo = false,
         apontamento = false, insumo = false, item = false, requisicao = false, infoExtra = false;
  };
  // Stock of one matching key: in all locations and per location.
  struct Estoque {
    PPSomaExata total;
    std::unordered_map<uint16_t, PPSomaExata> porLocal;
  };

  void CalculaNiveis();
  int32_t LeOrdens(std::vector<_REG_VARMO_OPPS>& registros);
  int32_t RelataOrdem(CPPDadosOP& ordem);
  int32_t CarregaNivelOP(const CPPDadosOP& ordem);
  int32_t LeSaldosFilial(uint16_t usFilial);
  int32_t RelataItens(CPPDadosOP& ordem, bool& bEscreveu);
  int32_t CarregaItem(const CPPDadosOPItem& item);
  int32_t RelataProcesso(CPPDadosOPProcesso& processo, bool bSeguinte, uint32_t& ulIndiceInsumo);
  int32_t RelataInsumos(CPPDadosOPProcesso& processo, uint32_t& ulIndiceInsumo, bool& bEscreveu);
  int32_t MontaInsumos(CPPDadosOPProcesso& processo, uint32_t& ulIndiceInsumo,
                       std::vector<CPPInsumoAcompanhamento>& insumos);
  int32_t SomaAtendimentos(CPPDadosRequisicaoInternaItem& item, std::vector<CPPInsumoAcompanhamento>& insumos,
                           std::unordered_map<std::string, size_t>& indice);
  int32_t CarregaInsumo(const CPPInsumoAcompanhamento& insumo);
  int32_t RelataApontamentos(CPPDadosOPProcesso& processo, bool bLinhaAnterior, bool& bEscreveu);
  // The lines after an order's first one are subordinate ones when the layout has them.
  void PreparaLinhaSeguinte(bool bSeguinte);
  int32_t Escreve(uint16_t usCodigo);
  // The matching key of a product position, stock type and batch fields.
  std::string ChaveInsumo(const _REG_POSICAO_PRODUTOPS& posicao, uint8_t cTipoEstoque, int32_t lLote,
                          int32_t lForLote, int32_t lForEPT, int32_t lCliEPT) const;
  std::string ChaveDoInsumo(const CPPDadosOPProcessoInsumo& insumo) const;

  Niveis niveis_;
  CPPLinhaAcompanhamento linha_;
  CPPAcessoDados acesso_;
  CPPDadosRequisicaoInterna requisicao_;
  bool temRequisicao_ = false;
  uint16_t usFilialSaldos_ = 0;  // the branch whose positions estoque_ holds (0: none read yet)
  std::unordered_map<std::string, Estoque> estoque_;
};
