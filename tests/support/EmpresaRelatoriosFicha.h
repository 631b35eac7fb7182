// The reports' company grown for the technical-sheet report: a table, a sub-assembly shared by
// two inputs and used twice under one of them, bought inputs of three unit precisions, a
// packaging input, two sheets that use each other, and stock values at both branches.
//
//   Mesa (branch 1)   CORTE (break 10 %): Tampo 1
//                     MONTAGEM:           Perna 4, Caixa 2
//   Tampo (branch 1)  CORTE:              Perna 2, Madeira 1,5
//                     MONTAGEM:           Perna 1, Caixa 4
//   Perna (branch 1)  CORTE:              Madeira 0,5 (break 20 %, ALM, unit value 7,25)
//                     MONTAGEM:           Parafuso 3
//   CicA (branch 2)   CORTE:              CicB 2
//                     MONTAGEM:           Madeira 1
//   CicB (branch 2)   CORTE:              CicA 1
//
// Units: Mesa, Tampo, Perna, Caixa and the cyclic pair UN (4 decimals in reports), Madeira KG (2),
// Parafuso PC (0). Stock values (first, second): Madeira at branch 1 12,5 / 13 at ALM and then
// 99 / 99 at OLD, at branch 2 20 / 21; Parafuso at branch 1 0,1 / 0,2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/EmpresaRelatorios.h"

// One input of a sheet's process.
struct InsumoFichaTeste {
  int32_t produto;
  int64_t quantidade;  // ten-thousandths
  uint16_t quebra = 0;  // hundredths of a percent
  uint16_t local = 0;
  int64_t v8Valor = 0;  // 10^-8
};

// A sheet of the flow CORTE, MONTAGEM.
struct FichaTeste {
  int32_t produto;
  uint16_t filial;
  std::vector<InsumoFichaTeste> corte;
  std::vector<InsumoFichaTeste> montagem;
  uint16_t quebraCorte = 0;
  int64_t custoCorte = 250000000;  // ten-thousandths as the report reads it: 25.000
};

class EmpresaRelatoriosFicha : public EmpresaRelatorios {
 public:
  static constexpr int32_t kMesa = 50;
  static constexpr int32_t kTampo = 51;
  static constexpr int32_t kPerna = 52;
  static constexpr int32_t kMadeira = 53;
  static constexpr int32_t kParafuso = 54;
  static constexpr int32_t kCaixa = 55;
  static constexpr int32_t kCicA = 56;
  static constexpr int32_t kCicB = 57;
  static constexpr int32_t kQuebrado = 58;  // no sheet in the company; tests give it one
  static constexpr uint16_t kLocalALM = 1;

  static const std::vector<FichaTeste> kFichasFicha;

 protected:
  void SetUp() override;
  void AjustaProdutos(CadastroProdutosDF& cadastro) override;

  // Saves a sheet through the sheet class.
  void GravaFicha(const FichaTeste& ficha);
  // The master settings' loss rule and packaging switch.
  void DefineMestre(uint8_t tipoPerda, bool embalagem);
  // A layout of the report, with or without subordinate lines.
  static void GravaLayoutFicha(const std::string& nome, const std::vector<uint16_t>& colunas, bool subordinadas);
  // The sheets of the flow CORTE, MONTAGEM (the named product's alone) at the branch.
  _REG_PP_DET_RELATORIO_FICHA_TECNICAPS Filtro(uint32_t produto = 0, bool recursivo = false, uint16_t filial = 0) const;
  Resultado Relata(const std::string& nome, const _REG_PP_DET_RELATORIO_FICHA_TECNICAPS& filtro,
                   const std::string& layout);
  // Every line of the transcript, main ("=") and subordinate ("+"), that mark first, then its cells.
  static std::vector<std::vector<std::string>> TodasAsLinhas(const Resultado& resultado);

  int32_t corte_ = 0;
  int32_t montagem_ = 0;
  int32_t fluxoFicha_ = 0;

 private:
  void SemeiaProcessos();
  void SemeiaEstoque();
};
