// The forced-closing report of production reports ("AEF"): for every order with a production
// report closed by force in the filter's range, the order's processes are followed in sequence to
// work out what each forced-closed step was expected to yield and what it yielded; one line per
// forced closing (an in-house report, or the first forced return of an outsourced report), lines
// of one key added up, sorted.
//
// The filter's section, processor and dates choose the orders only: every forced closing of a
// chosen order prints. Lines equal in the printed sort key are ordered further by kind, invoice
// and forced-closing pointer, so a run gives the same file every time. Each order is read once.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/CPPDadosColecao.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosNotaFiscalFT.h"
#include "model/CPPDadosPlanoDF.h"
#include "model/CPPDadosProcesso.h"
#include "server/relatorios/CPPRelatorio.h"

class CPPRelatorioEncerramentoApontamentos : public CPPRelatorio {
 public:
  // What groups the forced closings into one line.
  struct Chave {
    int32_t lProcesso;
    int32_t lProjeto;
    int32_t lIndustrializador;
    uint32_t ulNotaFiscal;
    uint32_t ulEncerramento;
    uint8_t cTipoProducao;  // 0 outsourced, 1 in-house
    uint8_t cTipoProdutoServico;
    uint32_t lProduto;
    uint16_t iGrade1, iGrade2, iGrade3;
    bool operator==(const Chave&) const = default;
  };
  struct Linha {
    Chave chave;
    int64_t esperada;
    int64_t obtida;
    CString motivo;
    int64_t diferenca = 0;  // obtida - esperada, once every closing is summed
  };

  CPPRelatorioEncerramentoApontamentos();
  ~CPPRelatorioEncerramentoApontamentos() override;

  CString GetCodigoRelatorio() override { return "AEF"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return NenhumCampoExtra(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t, int32_t) override { return 0; }
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  const Linha& GetLinha() const { return linha_; }
  const CPPDadosColecao& GetProjeto() const { return projeto_; }
  const CPPDadosProcesso& GetProcesso() const { return processo_; }
  const CPPDadosInfoProdServ& GetProduto() const { return produto_; }
  const CPPDadosNotaFiscalFT& GetNota() const { return nota_; }
  const CPPDadosPlanoDF& GetConta() const { return conta_; }

 private:
  struct HashChave {
    size_t operator()(const Chave& c) const;
  };

  int32_t ColetaOrdens(std::vector<uint32_t>& chaves);
  int32_t ApontamentoEscolhe(const _REG_VARMO_OP_APONTAMENTO& apontamento, bool* escolhe);
  // The order's forced closings into the lines; false when a quantity or a sum passes the field.
  bool ExaminaOrdem(const _REG_VARMO_OPPS& op);
  bool Registra(const Chave& chave, int64_t esperada, int64_t obtida, const char* motivo);
  int32_t EscreveLinha(const Linha& linha);
  void LimpaLinha();

  uint32_t ulSecao_ = 0;
  uint32_t ulIndustrializador_ = 0;
  std::vector<Linha> linhas_;
  std::unordered_map<Chave, size_t, HashChave> indice_;

  Linha linha_{};
  CPPDadosColecao projeto_;
  CPPDadosProcesso processo_;
  CPPDadosInfoProdServ produto_;
  CPPDadosNotaFiscalFT nota_;
  CPPDadosPlanoDF conta_;
};
