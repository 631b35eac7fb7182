// The outside-processor summary report ("RPI"): per project, process, outside processor and
// product, what the outsourced production reports in the filter's dates sent out, what came back
// good and what came back as scrap, with the returned and scrap percentages of what was sent. A
// shipment and its returns are rows of their own, sorted and folded into one line per key. With
// subordinate lines, a line of the previous line's project and process leaves the process empty,
// and of the same processor too the processor; a new project always starts a main line. When the master settings group by project, each project is
// headed by a title line "Projeto: " and, on request, starts on a new page (not the first one).
//
// A report without a processor takes its shipment invoice's customer; each invoice is read once
// per run. A line that sent nothing has no percentage: 312 and 313 print empty.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/CPPDadosColecao.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosPlanoDF.h"
#include "model/CPPDadosProcesso.h"
#include "server/relatorios/CPPRelatorio.h"

class CPPRelatorioResumoIndustrializador : public CPPRelatorio {
 public:
  // One shipment or return, and after the folding one line.
  struct Resumo {
    int32_t lProcesso;
    int32_t lProjeto;
    int32_t lIndustrializador;
    _REG_POSICAO_PRODUTOPS posicao;
    int64_t enviada;
    int64_t retornada;
    int64_t refugo;
    uint8_t cTipo;  // 'P' or 'S', as the order has it
  };

  CPPRelatorioResumoIndustrializador();
  ~CPPRelatorioResumoIndustrializador() override;

  CString GetCodigoRelatorio() override { return "RPI"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return CampoExtraAcima200(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override;
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;
  // The project's title (and page break) before the main line of a new project.
  int32_t AdicionaLinhaRelatorio() override;

  const Resumo& GetResumo() const { return resumo_; }
  const CPPDadosProcesso& GetProcesso() const { return processo_; }
  const CPPDadosPlanoDF& GetIndustrializador() const { return industrializador_; }
  const CPPDadosInfoProdServ& GetProduto() const { return produto_; }

 private:
  int32_t Coleta(const _REG_VARMO_OPPS& op);
  int32_t IndustrializadorDaNota(uint32_t ulNota, int32_t* plIndustrializador);
  // Sums the entries of each line; false when a sum passes the field.
  bool Agrupa();
  int32_t EscreveResumo(const Resumo& resumo);
  void LimpaLinha();

  uint16_t usDataInicial_ = 0;
  uint16_t usDataFinal_ = 0;
  int32_t lFornecedor_ = 0;
  bool bQuebraPagina_ = false;
  std::vector<Resumo> resumos_;
  std::unordered_map<uint32_t, int32_t> clientesNotas_;  // invoice key -> its customer

  Resumo resumo_{};
  CPPDadosColecao projeto_;
  CPPDadosProcesso processo_;
  CPPDadosPlanoDF industrializador_;
  CPPDadosInfoProdServ produto_;
  std::optional<int32_t> projetoTitulo_;  // the project of the last title line
  std::optional<std::pair<int32_t, int32_t>> processoAnterior_;  // the project and process of the last line
  std::optional<int32_t> industrializadorAnterior_;  // of the same process
};
