// The reports' company grown by what the shop floor reported, for the reports of losses, outside
// processors and forced closings. EmpresaRelatorios' data stay as they are; this adds masters and a
// month of orders of its own (April 2024, the open period's first month), written byte for byte
// into the order family's period files as the order handler would leave them:
// - processes "CO" Corte and "AC" Acabamento beside EmpresaRegras' "PA"; scrap reasons "MR1"
//   Mancha and "MR2" Rasgo; project "C2" Verao beside "C1" Colecao; outside processors (ledger
//   accounts) 501 "F-501" Faccao Alfa and 502 "F-502" Faccao Beta; the shipment invoice 900
//   (number 1234, series "A", customer 502);
// - the orders of kOrdensApontadas, concluded, their processes concluded, each with its in-house
//   and outsourced reports and their returns (quantities in whole units unless told).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/EmpresaRelatorios.h"

// A return of an outsourced report.
struct RetornoApontadoTeste {
  int64_t retornada, refugo;  // whole units; the scrap is part of what returned
  int motivo;                 // 0 none, 1 MR1, 2 MR2
  const char* encerramento;   // forced closing's reason, or null
};

// A production report of the process of that index in its order.
struct RelatoTeste {
  int processo;
  uint8_t tipo;  // 1 in-house, 0 outsourced
  int64_t apontada, refugo;
  int motivo;                // 0 none, 1 MR1, 2 MR2
  const char* encerramento;  // forced closing's reason, or null
  int16_t diasGravacao;      // recorded on the pinned day plus these days
  int industrializador;      // 0, 501 or 502
  bool nota;                 // shipped with invoice 900
  std::vector<RetornoApontadoTeste> retornos;
};

// An order of one item at branch 1, emitted on the pinned day less 15.
struct OrdemApontadaTeste {
  int32_t produto;
  int projeto;                // 0 none, 1 C1, 2 C2
  std::vector<int> processos;  // 0 PA, 1 CO, 2 AC
  int64_t programada;
  std::vector<RelatoTeste> relatos;
};

class EmpresaRelatoriosEncerramentos : public EmpresaRelatorios {
 public:
  static constexpr int32_t kIndustrializadorAlfa = 501;
  static constexpr int32_t kIndustrializadorBeta = 502;
  static constexpr uint32_t kNota = 900;
  static const std::vector<OrdemApontadaTeste> kOrdensApontadas;
  // kOrdensApontadas and an order of no project whose CO has two in-house reports (the first closed
  // by force) and two shipments to Alfa with the invoice, of 900.000.000.000.000 units each: every
  // sum of two of them passes the four-decimal field.
  static const std::vector<OrdemApontadaTeste> kOrdensPassamCampo;

 protected:
  void SetUp() override;
  // The orders that SetUp writes: kOrdensApontadas, or a test's own.
  virtual const std::vector<OrdemApontadaTeste>& OrdensApontadas() const { return kOrdensApontadas; }

  // Every line of a result, main and subordinate, in order; a subordinate line's first cell is ">".
  static std::vector<std::vector<std::string>> TodasAsLinhas(const Resultado& resultado);
  // A layout of `codigo` with subordinate lines.
  static void GravaLayoutSubordinado(const std::string& codigo, const std::string& nome,
                                     const std::vector<uint16_t>& colunas);
  // The master settings' grouping by project.
  void DefineUsaColecao(bool usa);
  // The keys of the written orders, in their order.
  const std::vector<uint32_t>& ChavesApontadas() const { return chaves_; }

  int32_t processos_[3]{};
  int32_t projetos_[3]{};  // [1] C1, [2] C2
  int32_t motivos_[3]{};   // [1] MR1, [2] MR2

 private:
  void SemeiaCadastros();
  void GravaMes();
  std::vector<uint32_t> chaves_;
};
