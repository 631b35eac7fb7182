// Every report method of QVPP_Relatorios through one COM object on the reports' company: each one
// runs its report to the end, with a file or without lines, and none is missing.
#include <gtest/gtest.h>

#include "foundation/QVData.h"
#include "model/CPPDadosDetRelatorio.h"
#include "model/CPPDadosFiltroApontamento.h"
#include "server/relatorios/CPPRelatorio.h"
#include "server/relatorios/CPPServidorRelatorios.h"
#include "tests/server/EmpresaAtualizacao.h"
#include "tests/support/EmpresaRelatorios.h"

namespace RelatoriosTodosTest {

namespace {

class RelatoriosTodos : public EmpresaRelatorios {};

// A detail record that asks for nothing in particular, but names branch 1, products and the
// company's day (or its month) where it has such fields: a report of no branch, no kind or no period
// is refused by the family's servers, and one of no month by the class, as it should be.
template <class Registro>
Registro Detalhe() {
  auto registro = Zerado<Registro>();
  if constexpr (requires { registro.usPonteiroFilial; }) registro.usPonteiroFilial = EmpresaRelatorios::kFilial;
  if constexpr (requires { registro.cTipoProdutoServico; }) registro.cTipoProdutoServico = 'P';
  if constexpr (requires { registro.usDataInicio; }) registro.usDataInicio = registro.usDataFim = DiaFixado();
  if constexpr (requires { registro.usMesAnoReferencia; }) registro.usMesAnoReferencia = QVDataParaMesAno(DiaFixado());
  return registro;
}

// The codes whose layouts the company does not write already.
const char* const kOutrosCodigos[] = {"ACP", "EXP", "FPR", "API", "APE", "RFG", "CPR", "CPC", "RHR",
                                      "REC", "MNT", "CPJ", "RPI", "IOP", "AEF", "APN", "APR"};

TEST_F(RelatoriosTodos, EveryMethodAnswersItsReportOrNoLinesThroughOneObject) {
  for (const char* codigo : kOutrosCodigos) GravaLayout(codigo, "Todas", {101, 102, 103});
  int metodos = 0;
#define PP_CHAMA_RELATORIO(metodo, Registro, Dados, Relatorio)                                            \
  {                                                                                                     \
    ++metodos;                                                                                          \
    const Resultado r = Gera(#metodo, "Todas", [](IQVPP_Relatorios* relatorios, BSTR a, BSTR e, BSTR s) { \
      return relatorios->metodo(a, e, s, Detalhe<Registro>());                                          \
    });                                                                                                 \
    EXPECT_TRUE(r.hr == S_OK || r.hr == kPPRelatorioSemLinhas) << #metodo << " answered " << std::hex << r.hr; \
    EXPECT_EQ(r.arquivo, r.hr == S_OK) << #metodo;                                                      \
  }
  PP_RELATORIOS(PP_CHAMA_RELATORIO)
#undef PP_CHAMA_RELATORIO
  EXPECT_EQ(metodos, 20);
}

}  // namespace

}  // namespace RelatoriosTodosTest
