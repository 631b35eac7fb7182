// The class QVPP_Calendario through COM: created by activation from the registered server, it
// refuses an interface version other than 64 and stays uninitialised, forwards its methods to the
// calendar handler (the default calendar made by the first Inicializa), writes the bulk change's
// history line and answers FuncaoGenerica as the frame says. No task-allocator block is left.
#include <vector>

#include "tests/server/cadastros/ClassesCadastros.h"

namespace ClassesCalendarioTest {

namespace {

// Walks one calendar object from a refused version to its final Release, building on the data of
// each step. The accepted Inicializa yields calendar 1, the test adds calendar 2, and February
// 2024 of that calendar is then edited first day by day and afterwards in bulk. Because the steps
// share one company and one object, a change early in the walk alters what the later checks see.
constexpr HRESULT kArgumentoInvalido = PPErroHResult(1587);

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class ClassesCalendario : public ClassesCadastros {};

TEST_F(ClassesCalendario, TheCalendarClassForwardsItsMethods) {
  // Activated by hand because Cria makes the refused and the accepted Inicializa in one go, and
  // the checks below have to fall between the two.
  MULTI_QI resultado{&IID_IQVPP_Calendario, nullptr, E_FAIL};
  ASSERT_EQ(CoCreateInstanceEx(CLSID_QVPP_Calendario, nullptr, CLSCTX_LOCAL_SERVER, nullptr, 1, &resultado), S_OK);
  ASSERT_EQ(resultado.hr, S_OK);
  auto* calendario = static_cast<IQVPP_Calendario*>(static_cast<void*>(resultado.pItf));
  ASSERT_NE(calendario, nullptr);
  EXPECT_EQ(calendario->Inicializa(SessaoTeste(), 63), kVersaoRecusada);
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  EXPECT_EQ(calendario->BuscaPonteirosCalendario(&lista), kNaoInicializado)
      << "a refused version leaves it uninitialised";
  // A refused version must not touch the company: the calendar file is still absent, and calendar
  // 1 shows up only after version 64 is accepted.
  EXPECT_FALSE(empresa_.Existe("PPCALEND.DAT"));
  ASSERT_EQ(calendario->Inicializa(SessaoTeste(), 64), S_OK);

  ASSERT_EQ(calendario->BuscaPonteirosCalendario(&lista), S_OK);
  EXPECT_EQ(PonteirosLista(lista), std::vector<uint32_t>{1});
  _REG_PP_CALENDARIOPS lido{};
  uint32_t ponteiros[] = {1};
  ASSERT_EQ(calendario->LePonteirosCalendario(1, ponteiros, &lido), S_OK);
  EXPECT_STREQ(lido.szNome, "Padr\xe3o");
  _REG_PP_CALENDARIOPS novo{};
  std::strcpy(novo.szNome, "Turno B");
  uint32_t ponteiro = 0;
  ASSERT_EQ(calendario->GravaCalendario(0, novo, &ponteiro), S_OK);
  EXPECT_EQ(ponteiro, 2u);
  ASSERT_EQ(calendario->Le(2, &lido), S_OK);
  EXPECT_STREQ(lido.szNome, "Turno B");

  // Months are numbered from January 1848 as 1, so February 2024 is 176 * 12 + 2 = 2114.
  const uint16_t fevereiro = (2024 - 1848) * 12 + 2;
  uint16_t quantidade = 0;
  uint32_t primeiro = 0;
  ASSERT_EQ(calendario->BuscaQtdDiasCalendario(2, fevereiro, &quantidade, &primeiro), S_OK);
  // 2024 is a leap year. The count sizes the buffer and must be nonzero before dias[0] is used.
  ASSERT_EQ(quantidade, 29);
  std::vector<_REG_PP_DATA_CALENDARIOPS> dias(quantidade);
  ASSERT_EQ(calendario->LeDatasCalendario(primeiro, quantidade, dias.data()), S_OK);
  EXPECT_EQ(dias[0].usData, Dia(1, 2, 2024));
  dias[0].usPercentual = 5000;
  // The number of days must match the month: 28 is refused for a February of 29 days, and the same
  // array passes with 29.
  EXPECT_EQ(calendario->GravaDatasCalendario(2, fevereiro, 28, dias.data()), kArgumentoInvalido);
  ASSERT_EQ(calendario->GravaDatasCalendario(2, fevereiro, 29, dias.data()), S_OK);
  // The position of the first day is asked for again after the save instead of being assumed
  // unchanged.
  ASSERT_EQ(calendario->BuscaQtdDiasCalendario(2, fevereiro, &quantidade, &primeiro), S_OK);
  _REG_PP_DATA_CALENDARIOPS dia{};
  ASSERT_EQ(calendario->LeDatasCalendario(primeiro, 1, &dia), S_OK);
  EXPECT_EQ(dia.usPercentual, 5000);

  _REG_PP_ALTERACAO_MULTIPLA_CALENDARIO alteracao{};
  alteracao.ulPonteiroCalendario = 2;
  alteracao.usDataInicio = Dia(1, 2, 2024);
  alteracao.usDataFim = Dia(29, 2, 2024);
  alteracao.cSegundaFeira = 1;
  // Type 9 has no text in the history line, which therefore shows "Tipo: " followed by nothing.
  alteracao.cTipoData = 9;
  alteracao.usPercentual = 1234;
  ASSERT_EQ(calendario->GravaAlteracaoMultipla(alteracao), S_OK);
  // One line in total: saving the calendar and its days wrote none. The percentage has two implied
  // decimals, so 1234 prints as 12.34. The literals are split after \xed and \xe1 because the next
  // letters, c and b, are hex digits and would be read as part of the escape.
  EXPECT_EQ(Linhas(),
            (std::vector<LinhaCadastro>{{'A',
                                         "Data in\xed"
                                         "cio: 01/02/2024, Data fim: 29/02/2024, Dom:0 Seg:1 Ter:0 Qua:0 Qui:0 "
                                         "Sex:0 S\xe1"
                                         "b:0, Tipo: , Perc:12.34"}}));

  _REG_FUNCAO_GENERICA_VARMO* saida = nullptr;
  EXPECT_EQ(calendario->FuncaoGenerica(1, {0, nullptr}, &saida), kSemFuncao);
  EXPECT_EQ(saida, nullptr);
  EXPECT_EQ(calendario->Finaliza(), S_OK);
  EXPECT_EQ(calendario->Le(1, &lido), kNaoInicializado);
  EXPECT_EQ(calendario->Release(), 0u);
}

}  // namespace

}  // namespace ClassesCalendarioTest
