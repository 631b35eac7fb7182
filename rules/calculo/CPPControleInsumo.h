// The inputs of a product to be made, as a screen that lists them shows them: the object holds the
// product being made and reads each input's product information. A packaging input (the product's
// packaging flag) is counted in the unit of the product being made when the master settings say
// to treat packaging inputs so: it takes that product's unit and decimals, and its total quantity
// is a quotient instead of a product (GetQuantidadeTotal).
//
// The object is a cache object of its own (CPPBufferDados): the caller initialises it with the
// session (Inicializa) before use. The product and the input are read through the servers each
// time (LeProdutoServico); the master settings through the object's cache.
//
// DeveConverter describes the input last read by GetInsumo: read an input, ask GetQuantidadeTotal
// for it, then read the next. SetPosicaoProduto clears it; SetProduto leaves it.
//
// Failures are the readers' HRESULTs, returned as they came; a total past its field is refused by
// the checked GetQuantidadeTotal and answered as 0 by the one that returns the figure, which the
// family's programs call. One thread at a time.
#pragma once

#include <cstdint>

#include "access/CPPBufferDados.h"
#include "foundation/CQVCurrencyEx.h"
#include "model/CPPDadosInfoProdServ.h"

class CPPControleInsumo : public CPPBufferDados {
 public:
  CPPControleInsumo() = default;
  ~CPPControleInsumo() override = default;

  // The product being made: read with the reading kind `tipo` ('P' product, any other letter a
  // service) when the position names a pointer, else emptied; then DeveConverter false. A failed
  // read is returned at once and leaves DeveConverter as it was (the product then empty, as the
  // reader clears it).
  int32_t SetPosicaoProduto(_REG_POSICAO_PRODUTOPS posicao, unsigned char tipo);

  // Reads an input product into `insumo` (emptied first) and says whether its quantity is to be
  // converted. Without a product being made (an empty code) nothing is read: 0 and an empty input.
  // A packaging input is converted only when the master settings are read and treat packaging
  // inputs; then the answer is that read's result (a failed one leaves the input as read and no
  // conversion). Any failure leaves DeveConverter false. A null `insumo` gives E_POINTER.
  int32_t GetInsumo(_REG_POSICAO_PRODUTOPS posicao, CPPDadosInfoProdServ* insumo);

  // The input's total quantity into `total`: a / b when converting, a x b otherwise, exact and
  // rounded half away from zero to four decimals, as the order's save reckons its inputs
  // (PPQuantidadeInsumo). Converting with b = 0 gives 0. A quantity past the field is
  // kPPErroValorExcedeCampo, with `total` as it was. The checked form, for this module's callers.
  int32_t GetQuantidadeTotal(CQVCurrencyEx a, CQVCurrencyEx b, CQVCurrencyEx& total) const;
  // The same total returned, as the family's programs call it: a value of four decimals rounded in
  // mode 0. Past the field it answers 0, as the currency product leaves a new value that it cannot
  // fill, so a caller cannot tell it from a true 0 (nor from converting with b = 0): one that must
  // asks the checked form above.
  CQVCurrencyEx GetQuantidadeTotal(CQVCurrencyEx a, CQVCurrencyEx b) const;

  bool GetDeveConverter() const { return DeveConverter; }
  CPPDadosInfoProdServ GetProduto() const { return Produto; }
  void SetProduto(CPPDadosInfoProdServ produto) { Produto = produto; }

 private:
  CPPDadosInfoProdServ Produto;
  bool DeveConverter = false;
};
