// The products-without-technical-sheet report ("PSF"): the items of one kind (products or
// services) that the product server lists and that have no active technical sheet of that kind in
// the filter's branch, one line each, in the product server's order.
#pragma once

#include <cstdint>
#include <vector>

#include "model/CPPDadosFilial.h"
#include "model/CPPDadosInfoProdServ.h"
#include "server/relatorios/CPPRelatorio.h"

class CPPRelatorioProdutoSemFichaTecnica : public CPPRelatorio {
 public:
  CPPRelatorioProdutoSemFichaTecnica();
  ~CPPRelatorioProdutoSemFichaTecnica() override;

  CString GetCodigoRelatorio() override { return "PSF"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return NenhumCampoExtra(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t, int32_t) override { return 0; }
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  const CPPDadosInfoProdServ& GetProduto() const { return produto_; }
  const CPPDadosFilial& GetFilial() const { return filial_; }

 private:
  // The pointers of the items of kind `cTipo`, from the product server's "AX" search.
  int32_t BuscaPonteirosProdutos(uint8_t cTipo);

  CPPDadosInfoProdServ produto_;
  CPPDadosFilial filial_;
  std::vector<uint32_t> ponteiros_;
};
