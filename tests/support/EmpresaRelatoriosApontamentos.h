// The reports' company grown by production reports for the listings of reports: two orders (product
// 20, printed with two decimals, and product 10, with four), an in-house report of each (the first
// with gross and tare, scrap of the reason "TR" and a long comment), and two outsourced reports:
// one of order 1 with the outgoing invoice 77 (customer account 50) and three returns (4 back on
// receipt 88 of supplier 60; 3 back on receipt 89 without supplier, closing by force; 2 back
// without receipt), and one of order 2 without invoice, whose shipment names supplier 40.
//
// The second in-house report carries resource A's report with three operations, one summary each:
// a counter of 4 digits that turned over (9.990 to 20, in KG), a quantity (7,5 in UN), and a plain
// interval (2 to 5,5 KG) with a long detail. (The order handler's files keep no date flag of an
// interval nor the names of a quantity, an interval or a detail, so a date interval and those
// names cannot be recorded through it.)
//
// The reports are recorded through the module's order class as in-house reports; what makes a
// report outsourced (its kind, processor, invoice, returns and shipment) is then written into its
// month's files, as the shipment and return steps would leave it. The receipts' server of the
// purchasing module is registered for the returns' receipts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/family/compras/ServidorCompras.h"
#include "tests/support/EmpresaRelatorios.h"

class EmpresaRelatoriosApontamentos : public EmpresaRelatorios {
 public:
  static constexpr uint32_t kNotaSaida = 77;
  static constexpr int32_t kContaCliente = 50;
  static constexpr int32_t kContaFornecedorRemessa = 40;
  static constexpr int32_t kContaFornecedorEntrada = 60;
  static constexpr int32_t kIndustrializador = 5;
  static constexpr uint32_t kEntradaComFornecedor = 88;
  static constexpr uint32_t kEntradaSemFornecedor = 89;

  // The long detail text of the plain interval's operation.
  static std::string DetalheLongo() { return std::string(120, 'd'); }

 protected:
  void SetUp() override;

  uint32_t Ordem(int i) const { return ordens_[i]; }
  uint32_t Interno(int i) const { return internos_[i]; }
  uint32_t Externo(int i) const { return externos_[i]; }
  int32_t MotivoRefugo() const { return motivo_; }

  // One more in-house report of the first order whose resource A reports only a counter (in KG)
  // with these readings and digits; its key.
  uint32_t GravaRelatoComContador(int64_t inicial, int64_t final_, uint16_t digitos);
  // Fields of the report's record in its month's PPAP.
  void AlteraRelato(uint32_t chave, size_t deslocamento, const void* bytes, size_t tamanho);
  template <class T>
  void PoeNoRelato(uint32_t chave, size_t deslocamento, T valor) {
    AlteraRelato(chave, deslocamento, &valor, sizeof valor);
  }

 private:
  void SemeiaCompras();
  void SemeiaContas();
  // A report of `unidades` of the order's process recorded through the order class, with the
  // resources when given; its key.
  uint32_t GravaRelato(uint32_t ordem, int64_t unidades, const char* comentario,
                       _REG_PP_APONTAMENTO_RECURSOPS* recurso = nullptr);
  // A record appended to the month file of `prefixo`; its number.
  uint32_t Anexa(const char* prefixo, uint16_t usMesAno, const void* bytes, size_t tamanho);
  void TornaExterno(uint32_t chave, uint32_t nota);

  ServidorCompras compras_;
  uint32_t ordens_[2]{};
  uint32_t internos_[2]{};
  uint32_t externos_[2]{};
  int32_t motivo_ = 0;
};
