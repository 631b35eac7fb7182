// The company of the daily flow (demo/FluxoPrincipal.h) on disk, for the tests that drive the flow
// through the server's classes: the master-data handlers' company (EmpresaCadastros) with the
// inventory and sales stand-ins registered and the flow's seed (opening stocks of the input and
// the product at the flow's branch), and the server registered. No server or COM thread runs
// before a test forks: the first creation of a flow object in a process starts them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>

#include "demo/FluxoPrincipal.h"
#include "demo/SementeFluxo.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/vendas/ServidorVendas.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/support/VersoesAntigasOP.h"

inline void PrintTo(const EstadoFluxo& e, std::ostream* os) {
  *os << "{input " << e.vSaldoInsumo << " reserved " << e.vReservaInsumo << ", product " << e.vSaldoProduto
      << ", scrap " << e.vSaldoRefugo << ", target " << e.vMetaProduzida << ", item produced " << e.vItemProduzido
      << " lost " << e.vItemPerdido << ", situation " << static_cast<int>(e.cSituacao) << "}";
}

inline void PrintTo(const MediasFluxo& m, std::ostream* os) {
  *os << "{input " << m.v8Insumo << ", product " << m.v8Produto << "}";
}

constexpr int64_t kUm = 10000;
constexpr uint32_t kProduto = 1;
constexpr uint32_t kInsumo = 2;
constexpr uint16_t kFilial = 1;
constexpr uint8_t kEstoqueRefugo = 3;
// Opening stock of the input and of the product at the branch.
constexpr int64_t kInsumoInicial = 100 * kUm;
constexpr int64_t kProdutoInicial = 5 * kUm;

// What one order of the flow moves: 10 units of 0.25 of the input, 9 good units and 1 scrapped.
constexpr int64_t kConsumo = 25000;
constexpr int64_t kBoas = 9 * kUm;
constexpr int64_t kRefugo = 1 * kUm;

// The state after each change of the flow's order, from the state before it, on any company.
struct EstadosFluxo {
  EstadoFluxo aposOP, aposPrimeiro, aposSegundo;
};
inline EstadosFluxo EstadosEsperados(const EstadoFluxo& inicio) {
  EstadosFluxo e;
  // The input is reserved for process 2 until that process reports the order's 10 units.
  e.aposOP = inicio;
  e.aposOP.vReservaInsumo += kConsumo;
  e.aposOP.cSituacao = 1;
  e.aposPrimeiro = e.aposOP;
  e.aposPrimeiro.vSaldoInsumo -= kConsumo;
  e.aposPrimeiro.cSituacao = 2;
  e.aposSegundo = e.aposPrimeiro;
  e.aposSegundo.vReservaInsumo = inicio.vReservaInsumo;
  e.aposSegundo.vSaldoProduto += kBoas;
  e.aposSegundo.vSaldoRefugo += kRefugo;
  e.aposSegundo.vMetaProduzida += kBoas;
  e.aposSegundo.vItemProduzido = kBoas;
  e.aposSegundo.vItemPerdido = kRefugo;
  e.aposSegundo.cSituacao = 49;
  return e;
}

// Each state of the flow's result as EstadosEsperados gives it from the result's first; the removal
// of the last report puts the order back as after the first.
inline void EsperaEstadosDoFluxo(const ResultadoFluxo& r) {
  const EstadosFluxo e = EstadosEsperados(r.inicio);
  EXPECT_EQ(r.aposOP, e.aposOP) << "after GravaOP";
  EXPECT_EQ(r.aposPrimeiro, e.aposPrimeiro) << "after the report of process 1";
  EXPECT_EQ(r.aposSegundo, e.aposSegundo) << "after the report of process 2 (concluded)";
  EXPECT_EQ(r.aposRemocao, e.aposPrimeiro) << "after the removal of the last report";
}

class Fluxo : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    if (HasFatalFailure()) return;
    const Instalacao& instalacao = empresa_.GetInstalacao();
    RegistraDiretorioModulo(instalacao, "ES");
    RegistraDiretorioModulo(instalacao, "FT");
    DefineAcessoTotal(true, {kFilial});
    ASSERT_EQ(estoque_.Registra(), S_OK);
    ASSERT_EQ(vendas_.Registra(), S_OK);
    ASSERT_EQ(SemeiaFluxo(Parametros(), {Dia(1, 5, 2024), Dia(31, 5, 2024), kInsumoInicial, kProdutoInicial}), S_OK);
    RegistraServidor();
  }
  void TearDown() override {
    EmpresaCadastros::TearDown();
    EXPECT_EQ(estoque_.Movimento.Vivos(), 0);
  }

  static ParametrosFluxo Parametros() {
    ParametrosFluxo parametros;
    parametros.empresa = Instalacao::kEmpresa;
    parametros.usUsuario = kUsuarioTeste;
    parametros.lSessao = kSessaoTeste;
    parametros.usFilial = kFilial;
    parametros.ulProduto = kProduto;
    parametros.ulInsumo = kInsumo;
    parametros.cEstoqueRefugo = kEstoqueRefugo;
    return parametros;
  }

  // The state with no order, after the children ended (this process's first COM objects).
  EstadoFluxo EstadoEmpresa() {
    std::ostringstream saida;
    ObjetosFluxo objetos;
    CadastrosFluxo cadastros;
    EstadoFluxo estado;
    EXPECT_EQ(objetos.Cria(Parametros(), saida), S_OK) << saida.str();
    EXPECT_EQ(CadastraFluxo(objetos, Parametros(), cadastros, saida), S_OK) << saida.str();
    EXPECT_EQ(LeEstadoFluxo(objetos, Parametros(), cadastros, 0, estado), S_OK);
    return estado;
  }

  ServidorEstoque estoque_;
  ServidorVendas vendas_;
};
