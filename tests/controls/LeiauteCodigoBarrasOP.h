// The barcode layout of the order tests: structure 1 of the base system declares the order's key
// (11 characters), its type (5) and its number (6). The installation gets its "Cadastros"
// directory, where the base system keeps its structures. Call it inside ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/family/base/CadastrosDF.h"
#include "platform/family/codigobarras/InterfaceCodigoBarras.h"
#include "tests/support/Instalacao.h"

constexpr long kLeiauteOP = 1;

inline void DeclaraLeiauteCodigoBarrasOP(Instalacao& instalacao) {
  instalacao.dir().Write("cadastros/.keep", "");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda", "Cadastros", instalacao.dir().windows_path() + "cadastros\\");
  std::vector<_REG_ESTRUTURA_CODIGO_BARRASPS> estruturas(1);
  DeclaraCamposLeiauteCodigoBarras(estruturas[0], {{1, 11}, {2, 5}, {3, 6}});
  ASSERT_EQ(GravaEstruturasCodigoBarrasDF(estruturas), S_OK);
}
