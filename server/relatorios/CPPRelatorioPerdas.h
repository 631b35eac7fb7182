// The losses report ("RFG"): per branch, project and product of the started, concluded, suspended
// or interrupted product orders, the good and scrapped quantities that the production reports of
// each receiving process recorded (in-house reports and the returns of outsourced ones), the scrap
// split by scrap reason. The orders are folded in memory, in the order rows, process entries and
// reasons were first met, and the report adds its lines itself: one per row, or, when a column of
// the lower levels is chosen, one per process entry or per reason, the later ones subordinate
// lines that repeat neither the row nor (for reasons) the process.
//
// Rows, process entries and reasons are each found through an index, so a run costs the same per
// order whatever the number of orders. Quantities print with the product's decimals: the product
// is read whenever a quantity column is chosen, and its decimals outlive the clearing of the
// product on subordinate lines. Good and scrap quantities print only beside a read process.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/CPPDadosColecao.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosMotivoRefugo.h"
#include "model/CPPDadosProcesso.h"
#include "server/relatorios/CPPRelatorio.h"

class CPPRelatorioPerdas : public CPPRelatorio {
 public:
  CPPRelatorioPerdas();
  ~CPPRelatorioPerdas() override;

  CString GetCodigoRelatorio() override { return "RFG"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return CampoExtraAcima200(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override;
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  // The line being written (the table's text functions read it).
  const CPPDadosFilial& GetFilial() const { return filial_; }
  const CPPDadosColecao& GetProjeto() const { return projeto_; }
  const CPPDadosInfoProdServ& GetProduto() const { return produto_; }
  const CPPDadosProcesso& GetProcesso() const { return processo_; }
  const CPPDadosMotivoRefugo& GetMotivo() const { return motivo_; }
  int GetCasasDecimais() const { return casasDecimais_; }
  int64_t GetQuantidadeBoa() const { return boa_; }
  int64_t GetQuantidadeRefugo() const { return refugo_; }
  int64_t GetQuantidadeMotivo() const { return quantidadeMotivo_; }

 private:
  struct Motivo {
    int32_t lPonteiroMotivo;
    int64_t quantidade;
  };
  // Reasons in the order they were met, found through their index.
  struct Motivos {
    std::vector<Motivo> lista;
    std::unordered_map<int32_t, size_t> indice;
    // False when the reason's sum passes the field.
    bool Soma(int32_t lPonteiroMotivo, int64_t quantidade);
  };
  struct Processo {
    int32_t lPonteiroProcesso;
    int64_t boa = 0;
    int64_t refugo = 0;
    Motivos motivos;
  };
  // What folds orders into one row.
  struct ChaveLinha {
    uint16_t usFilial;
    int32_t lProjeto;
    uint32_t lProduto;
    uint16_t iGrade1, iGrade2, iGrade3;
    bool operator==(const ChaveLinha&) const = default;
  };
  struct HashChaveLinha {
    size_t operator()(const ChaveLinha& c) const;
  };
  struct Linha {
    ChaveLinha chave;
    std::vector<Processo> processos;
    std::unordered_map<int32_t, size_t> indiceProcessos;
  };

  // The order's good and scrap quantities into its row; false when a sum passes the field.
  bool Acumula(const _REG_VARMO_OPPS& op);
  Linha& LinhaDaOrdem(const _REG_VARMO_OPPS& op);
  int32_t EscreveLinha(const Linha& linha);
  int32_t EscreveProcesso(const Processo& processo, size_t j);
  void LimpaLinha();

  uint32_t leituras_ = 0;  // what the chosen columns need read
  bool bMotivos_ = false;  // a reason column is chosen: one line per reason
  uint16_t usDataInicial_ = 0;
  uint16_t usDataFinal_ = 0;
  std::vector<Linha> linhas_;
  std::unordered_map<ChaveLinha, size_t, HashChaveLinha> indiceLinhas_;

  CPPDadosFilial filial_;
  CPPDadosColecao projeto_;
  CPPDadosInfoProdServ produto_;
  int casasDecimais_ = 0;
  CPPDadosProcesso processo_;
  int64_t boa_ = 0;
  int64_t refugo_ = 0;
  CPPDadosMotivoRefugo motivo_;
  int64_t quantidadeMotivo_ = 0;
};
