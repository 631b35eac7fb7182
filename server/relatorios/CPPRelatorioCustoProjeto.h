// The project-cost report ("CPJ"): per project (collection), the one of the filter or all of them,
// the quantities and costs of the stock movements that the production reports of its started,
// concluded, suspended and interrupted orders caused, summed per product, plus the realised costs
// of its service orders; one line per project with one line per product under it. A project
// without orders prints nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/CQVCurrencyEx.h"
#include "model/CPPDadosColecao.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosOP.h"
#include "rules/calculo/CPPCalculoCustoOP.h"
#include "server/relatorios/CPPRelatorio.h"
#include "server/relatorios/PPMapaGruposRelatorio.h"

// The key of a project's totals: the product or service position and its kind.
struct PPChaveTotaisProduto {
  _REG_POSICAO_PRODUTOPS regPosicao;
  char cTipo;  // 'P' product, else the service order's type
};

template <>
struct PPChaveGrupo<PPChaveTotaisProduto> {
  static uint32_t Cadeia(const PPChaveTotaisProduto& chave);
  static size_t Indice(const PPChaveTotaisProduto& chave);
  static bool Igual(const PPChaveTotaisProduto& a, const PPChaveTotaisProduto& b);
};

// The totals of one project per product or service, grouped in 1,023 buckets whose chains take a
// new entry at their head: the printing order of the entries that no order names is that of the
// buckets and their chains.
class PPTotaisProduto {
 public:
  static constexpr uint32_t kBaldes = 1023;

  struct Entrada {
    _REG_POSICAO_PRODUTOPS regPosicao;
    char cTipo;  // 'P' product, else the service order's type
    CY vConsumida;
    CY vProduzida;
    CY vValorProducao;
    CY vCustosDireto;
    CY vCustosIndireto;
    CY vSaldo;
    bool bImpresso;
  };

  // The bucket of a key, from the product pointer, the three grid items and the type.
  static uint32_t Balde(const _REG_POSICAO_PRODUTOPS& posicao, char cTipo);
  // The entry of the key, created with zero values at the head of its bucket when missing.
  Entrada& Entra(const _REG_POSICAO_PRODUTOPS& posicao, char cTipo);
  // The entry of the key, or null.
  Entrada* Procura(const _REG_POSICAO_PRODUTOPS& posicao, char cTipo);
  // The entries in bucket order, each chain from its head.
  std::vector<Entrada*> EmOrdemDosBaldes();
  void Limpa() { grupos_.InitHashTable(kBaldes); }

 private:
  PPMapaGruposRelatorio<PPChaveTotaisProduto, Entrada> grupos_{kBaldes};
};

class CPPRelatorioCustoProjeto : public CPPRelatorio {
 public:
  // The movement types that the report classifies: consumption and production.
  static constexpr uint8_t kMovimentoConsumo = 11;
  static constexpr uint8_t kMovimentoProducao = 12;

  CPPRelatorioCustoProjeto();
  ~CPPRelatorioCustoProjeto() override;

  CString GetCodigoRelatorio() override { return "CPJ"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return CampoExtraAcima200(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override;
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  const CPPDadosColecao& GetProjeto() const { return projeto_; }
  const CPPDadosInfoProdServ& GetProduto() const { return produto_; }
  CY GetConsumida() const { return consumida_; }
  CY GetProduzida() const { return produzida_; }
  CY GetCustosDireto() const { return custosDireto_; }
  CY GetCustosIndireto() const { return custosIndireto_; }
  CY GetValorProducao() const { return valorProducao_; }
  CY GetCustoTotal() const { return custoTotal_; }

  // Adds one stock movement to the totals of its product, by its type and production kind; false
  // when a total passes the field.
  static bool SomaMovimento(PPTotaisProduto& totais, CPPDadosOPMovimento& movimento);

 private:
  void LimpaProduto();
  // The projects of the filter, or all of them; the first negative result.
  int32_t LeProjetos(std::vector<_REG_PP_COLECAOPS>* projetos);
  // The orders of the project and its lines; 0 and no line for a project without orders.
  int32_t RelataProjeto(const _REG_PP_COLECAOPS& projeto);
  int32_t SomaOrdem(CPPDadosOP& op);
  int32_t AdicionaLinhasProjeto(const std::vector<CPPDadosOP>& ordens);
  int32_t AdicionaLinhaProduto(PPTotaisProduto::Entrada& entrada, bool primeira);

  CPPDadosColecao projeto_;
  CPPDadosInfoProdServ produto_;
  CY consumida_{};
  CY produzida_{};
  CY custosDireto_{};
  CY custosIndireto_{};
  CY valorProducao_{};
  CY custoTotal_{};
  CPPCalculoCustoOP calculo_;
  PPTotaisProduto totais_;
};
