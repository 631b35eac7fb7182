// The demand report ("EXP"): what remains to be produced per product, branch and project, as the
// order handler totals the open sales orders and requirements, optionally exploded through the
// technical sheets into the inputs they need; with stock, the same product's demand outside the
// filter, the net to produce and the scrap percentage, and optionally the order items behind each
// demand (the first item on the demand's line, the others as subordinate lines). The report adds
// its lines itself (no generic loop).
//
// Explosion: every demand is replaced by the inputs of its product's sheet (quantities times the
// demand's balance), summed per input, branch and project in the order the inputs first appear. A
// product without a sheet stays a demand of its own; a sheet that cannot be read ends the report.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "model/CPPDadosColecao.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosMunicipio.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosPlanoDF.h"
#include "model/CPPDadosQtdsNecessarias.h"
#include "server/relatorios/CPPRelatorio.h"

class CPPDadosDetRelatorioDemanda;

class CPPRelatorioDemandaProducao : public CPPRelatorio {
 public:
  CPPRelatorioDemandaProducao();
  ~CPPRelatorioDemandaProducao() override;

  CString GetCodigoRelatorio() override { return "EXP"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return CampoExtraAcima200(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override;
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  // The current line (the tables' text functions read it).
  const CPPDadosQtdsNecessarias& GetDemanda() const { return demanda_; }
  const CPPDadosFilial& GetFilial() const { return filial_; }
  const CPPDadosInfoProdServ& GetProduto() const { return produto_; }
  const CPPDadosColecao& GetProjeto() const { return projeto_; }
  CY GetEstoque1() const;
  CY GetEstoque2() const;
  CY GetDemandaFora() const { return demandaFora_; }
  const CPPDadosOPItem& GetItem() const { return item_; }
  const CPPDadosInfoProdServ& GetProdutoItem() const { return produtoItem_; }
  const CPPDadosPlanoDF& GetCliente() const { return cliente_; }
  const CPPDadosMunicipio& GetMunicipio() const { return municipio_; }
  bool QuatroDigitos() const { return GetDataQuatroDigitos(); }

 private:
  // Position (10 bytes), branch and project of a demand or an accumulated input.
  using Chave = std::tuple<uint32_t, uint16_t, uint16_t, uint16_t, uint16_t, int32_t>;
  static Chave ChaveDe(const _REG_POSICAO_PRODUTOPS& posicao, uint16_t usFilial, int32_t lProjeto);

  // The handler's demands for the filter into `lista`, exploded when the filter asks for it.
  int32_t LeDemandas(const _REG_PP_FILTRO_QTDS_NECESSARIASPS& filtro,
                     std::vector<_REG_VARMO_QTDS_NECESSARIASPS>& lista);
  int32_t ExplodeDemandas(std::vector<_REG_VARMO_QTDS_NECESSARIASPS>& lista);
  // The first entry of the outside list per position and branch.
  void IndexaDemandaFora();
  int32_t LeLinha(uint32_t leituras);
  int32_t LeEstoque();
  int32_t AdicionaItens();
  void LimpaPrincipal();
  void LimpaItem();

  const CPPDadosDetRelatorioDemanda* detalhe_ = nullptr;
  std::vector<_REG_VARMO_QTDS_NECESSARIASPS> demandas_;
  std::vector<_REG_VARMO_QTDS_NECESSARIASPS> demandasFora_;
  std::map<Chave, CY> saldoFora_;

  CPPDadosQtdsNecessarias demanda_;
  CPPDadosFilial filial_;
  CPPDadosInfoProdServ produto_;
  CPPDadosColecao projeto_;
  _REG_ES_SALDO_POSICAOPS estoque_{};
  CY demandaFora_{};
  CPPDadosOPItem item_;
  bool bTemItem_ = false;
  CPPDadosInfoProdServ produtoItem_;
  CPPDadosPlanoDF cliente_;
  CPPDadosMunicipio municipio_;
};
