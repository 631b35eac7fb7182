// Product and service information in one call, for reports and the order edit control: a product
// position (pointer and up to three grid items) and a kind give code, name, reference,
// classification, unit, decimals, sale price, flags and grid items in one CPPDadosInfoProdServ.
//
// With the product buffer switched on, the whole product file of the base system is read in one
// pass (count, pointers, records: three server calls) at each Inicializa and at each switching on
// of an initialised object, and products are answered from memory, with their units and grid items
// read once per key and kept. Services, and products while the buffer is off, go through the
// servers (LeProdutoServico). So do products while the last load failed (no server, a failed call,
// arrays that could not be allocated), so that a lost load never passes for a file of empty
// products; a count of 0 is a load of nothing, and the next successful load is used again.
//
// What the buffer answers differs from the servers on purpose, and its users rely on it: the price
// is the product's own (the price-table argument is not used, and a grid position has no price of
// its own), and a pointer that the loaded file does not hold answers empty product fields with
// success, keeping an empty entry under it.
//
// The three buffers belong to this object alone: Finaliza, LimparBuffer and the timed refresh of the
// caches leave them, and switching the buffer off only stops consulting them. Products created or
// changed on the server show after the next load. One thread at a time.
//
// It is a rule object that validates nothing (CPPTrataDadosGeral): it inherits the rule operations
// and calls none of them.
#pragma once

#include <cstdint>
#include <type_traits>

#include "rules/CPPTrataDadosGeral.h"

class CPPProdutoServico : public CPPTrataDadosGeral {
 public:
  CPPProdutoServico() = default;
  ~CPPProdutoServico() override = default;

  // Switching on an initialised object loads the product buffer at once (again when it was on).
  void SetUsaBufferProduto(bool usa);
  bool GetUsaBufferProduto() const { return usaBufferProduto_; }

  // A product ('P') or a service (any other letter). The object is cleared first and filled only
  // when every read succeeded; the answer is 0 when the buffers held everything, else the last
  // reader's result (a failure returned at once).
  int32_t GetInfoProdutoServico(const _REG_POSICAO_PRODUTOPS& posicao, CPPDadosInfoProdServ& info, char tipo,
                                uint16_t usTabelaPreco);

  // What is held, for the tests and benchmarks that observe it.
  const PPMapaBuffer<uint32_t, CPPDadosProduto>& GetBufferProduto() const { return bufferProduto_; }
  const PPMapaBuffer<uint32_t, _REG_UNIDADES_MEDIDAPS>& GetBufferUnidade() const { return bufferUnidade_; }
  const PPMapaBuffer<PPChaveGrade, CPPDadosGradeProduto>& GetBufferItemGrade() const { return bufferItemGrade_; }
  // The last load succeeded: products are answered from the buffer while it is switched on.
  bool GetBufferProdutoCarregado() const { return bufferProdutoCarregado_; }

 protected:
  // The buffers emptied; loaded again when the buffer is on.
  void OnInicializa() override;

 private:
  void CarregarBufferProduto();
  bool CarregaProdutos();
  void EsvaziaBuffers();
  // Each answers `resultado` when the buffer held the key, else the result of its read.
  int32_t UnidadeDoBuffer(uint16_t ponteiro, CPPDadosUnMedida& unidade, int32_t resultado);
  int32_t ItemGradeDoBuffer(uint16_t grade, uint16_t item, CPPDadosGradeProduto& itemGrade, int32_t resultado);

  PPMapaBuffer<uint32_t, CPPDadosProduto> bufferProduto_;
  PPMapaBuffer<uint32_t, _REG_UNIDADES_MEDIDAPS> bufferUnidade_;
  PPMapaBuffer<PPChaveGrade, CPPDadosGradeProduto> bufferItemGrade_;
  bool usaBufferProduto_ = false;
  bool bufferProdutoCarregado_ = false;
};
static_assert(std::is_base_of_v<CPPTrataDados, CPPProdutoServico> && std::is_base_of_v<CPPBufferDados, CPPTrataDados>);
