// The class QVPP_FluxoProcesso through COM: created by activation from the registered server, it
// refuses an interface version other than 64, forwards its methods to the flow handler, keeps the
// handler's filter across ExisteFluxo, answers BuscaPntrsProcessosValidos with 0x80040001 and an
// empty list; the flows name processes and order types for the classes QVPP_Processo and
// QVPP_TipoOP, whose removal they refuse. No task-allocator block is left.
#include "tests/server/cadastros/ClassesCadastros.h"

namespace ClassesFluxoTest {

namespace {

constexpr HRESULT kEmUso = PPErroHResult(1588);

class ClassesFluxo : public ClassesCadastros {};

TEST_F(ClassesFluxo, TheFlowClassForwardsItsMethodsAndKeepsTheFilterAcrossExisteFluxo) {
  IQVPP_FluxoProcesso* fluxos = Cria<IQVPP_FluxoProcesso>(CLSID_QVPP_FluxoProcesso, IID_IQVPP_FluxoProcesso);
  ASSERT_NE(fluxos, nullptr);
  _REG_VARMO_FLUXO_PROCESSOPS etapas[3] = {{4, 1, {}}, {5, 0, {}}, {6, 1, {}}};
  auto registro = Novo<_REG_VARMO_FLUXOPS>("F01");
  registro.cAtivo = 1;
  registro.lPonteiroTipoOP = 2;
  registro.usQtdProcessos = 3;
  registro.pregProcessos = etapas;
  int32_t ponteiro = 0;
  ASSERT_EQ(fluxos->GravaFluxo(0, registro, &ponteiro), S_OK);
  ASSERT_EQ(ponteiro, 1);

  _REG_VARMO_FLUXOPS lido{};
  ASSERT_EQ(fluxos->LePntrsFluxo(1, &ponteiro, &lido), S_OK);
  EXPECT_STREQ(lido.szCodigo, "F01");
  ASSERT_EQ(lido.usQtdProcessos, 3);
  EXPECT_EQ(lido.pregProcessos[2].lPonteiroProcesso, 6);
  CoTaskMemFree(lido.pregProcessos);
  ASSERT_EQ(fluxos->Le(1, &lido), S_OK);
  EXPECT_EQ(lido.lPonteiroTipoOP, 2);
  CoTaskMemFree(lido.pregProcessos);

  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroTipoOP = 9;
  ASSERT_EQ(fluxos->SetFiltro(filtro), S_OK);
  BSTR codigo = SysAllocString(u"f01");
  for (uint8_t cUtilizaFiltro : {0, 2}) {
    ponteiro = -1;
    EXPECT_EQ(fluxos->ExisteFluxo(codigo, &ponteiro, cUtilizaFiltro), S_OK);
    EXPECT_EQ(ponteiro, 1) << static_cast<int>(cUtilizaFiltro);
  }
  EXPECT_EQ(fluxos->ExisteFluxo(codigo, &ponteiro, 1), S_OK);
  EXPECT_EQ(ponteiro, 0) << "the filter is still set";
  SysFreeString(codigo);
  _REG_VARMO_PONTEIROSPS lista{};
  EXPECT_EQ(fluxos->BuscaPntrsFluxo(&lista), S_OK);
  EXPECT_EQ(lista.lQtd, 0);
  ASSERT_EQ(fluxos->LimpaFiltro(), S_OK);
  EXPECT_EQ(fluxos->BuscaPntrsFluxo(&lista), S_OK);
  EXPECT_EQ(PonteirosLista(lista), (std::vector<int32_t>{1}));

  lista.lQtd = 5;
  lista.plPonteiro = &ponteiro;
  EXPECT_EQ(fluxos->BuscaPntrsProcessosValidos(&lista), kSemFuncao);
  EXPECT_EQ(lista.lQtd, 0);
  EXPECT_EQ(lista.plPonteiro, nullptr);
  _REG_FUNCAO_GENERICA_VARMO* saida = nullptr;
  EXPECT_EQ(fluxos->FuncaoGenerica(1, {0, nullptr}, &saida), kSemFuncao);
  EXPECT_EQ(saida, nullptr);
  EXPECT_EQ(fluxos->Finaliza(), S_OK);
  EXPECT_EQ(fluxos->LimpaFiltro(), kNaoInicializado);
  EXPECT_EQ(fluxos->Release(), 0u);
}

// A process named by a flow step and an order type named by a flow cannot be removed; the ones no
// flow names can.
TEST_F(ClassesFluxo, ProcessesAndOrderTypesNamedByAFlowAreRefusedWith1588) {
  IQVPP_Processo* processos = Cria<IQVPP_Processo>(CLSID_QVPP_Processo, IID_IQVPP_Processo);
  IQVPP_TipoOP* tipos = Cria<IQVPP_TipoOP>(CLSID_QVPP_TipoOP, IID_IQVPP_TipoOP);
  IQVPP_FluxoProcesso* fluxos = Cria<IQVPP_FluxoProcesso>(CLSID_QVPP_FluxoProcesso, IID_IQVPP_FluxoProcesso);
  ASSERT_TRUE(processos && tipos && fluxos);
  int32_t ponteiro = 0;
  for (const char* codigo : {"P01", "P02"}) ASSERT_EQ(processos->Grava(0, Novo<_REG_VARMO_PROCESSOPS>(codigo), &ponteiro), S_OK);
  for (const char* codigo : {"T01", "T02"}) ASSERT_EQ(tipos->Grava(0, Novo<_REG_VARMO_TIPO_OPPS>(codigo), &ponteiro), S_OK);
  _REG_VARMO_FLUXO_PROCESSOPS etapa{2, 1, {}};
  auto fluxo = Novo<_REG_VARMO_FLUXOPS>("F01");
  fluxo.cAtivo = 1;
  fluxo.lPonteiroTipoOP = 1;
  fluxo.usQtdProcessos = 1;
  fluxo.pregProcessos = &etapa;
  ASSERT_EQ(fluxos->GravaFluxo(0, fluxo, &ponteiro), S_OK);

  EXPECT_EQ(processos->Remove(2), kEmUso);
  EXPECT_EQ(processos->Remove(1), S_OK);
  EXPECT_EQ(tipos->Remove(1), kEmUso);
  EXPECT_EQ(tipos->Remove(2), S_OK);
  EXPECT_EQ(fluxos->Release(), 0u);
  EXPECT_EQ(tipos->Release(), 0u);
  EXPECT_EQ(processos->Release(), 0u);
}

}  // namespace

}  // namespace ClassesFluxoTest
