// The maintenance classes through COM: created by activation, initialised with version 64, their
// filters and lists as clients see them. The fixture checks that no task-allocator block is left.
#include <gtest/gtest.h>

#include <cstring>

#include "server/cadastros/CPPServidorRecursos.h"
#include "tests/server/cadastros/ClassesCadastros.h"

namespace {

class ClassesManutencao : public ClassesCadastros {};

}  // namespace

TEST_F(ClassesManutencao, PlanosExisteKeepsPlanAndResourcePartsAndAnEmptyListKeepsTheFilter) {
  DefineAcessoTotal(true, {1});
  CPPServidorRecursos recursos;
  ASSERT_EQ(recursos.Inicializa(SessaoTeste(), 1), S_OK);
  _REG_PP_RECURSOPS recurso{};
  std::strcpy(recurso.szCodigo, "R01");
  recurso.usPonteiroFilial = 1;
  int32_t lRecurso = 0;
  ASSERT_EQ(recursos.Grava(0, recurso, &lRecurso), S_OK);
  recursos.Finaliza();

  IQVPP_Manutencao* planos = Cria<IQVPP_Manutencao>(CLSID_QVPP_Manutencao, IID_IQVPP_Manutencao);
  ASSERT_NE(planos, nullptr);
  _REG_PP_PLANO_MANUTENCAOPS plano = Novo<_REG_PP_PLANO_MANUTENCAOPS>("C01");
  plano.lPonteiroRecurso = lRecurso;
  plano.cAtivo = 2;
  int32_t lPlano = 0;
  ASSERT_EQ(planos->Grava(0, plano, &lPlano), S_OK);

  _REG_PP_FILTRO_PLANO_MANUTENCAOPS filtro{};
  filtro.lPonteiroRecurso = lRecurso;
  filtro.cAtivo = 1;
  ASSERT_EQ(planos->SetFiltro(filtro), S_OK);
  ExisteGuardaFiltro<IQVPP_Manutencao, int32_t, _REG_VARMO_PONTEIROSPS>(planos, lPlano);
  filtro.lPonteiroRecurso = lRecurso + 1;
  ASSERT_EQ(planos->SetFiltro(filtro), S_OK);
  BSTR codigo = SysAllocString(u"c01");
  int32_t lEncontrado = -1;
  EXPECT_EQ(planos->Existe(codigo, &lEncontrado, 0), S_OK);
  EXPECT_EQ(lEncontrado, 0) << "the resource part of the filter stays";
  SysFreeString(codigo);

  filtro.cAtivo = 0;
  filtro.lPonteiroRecurso = lRecurso;
  ASSERT_EQ(planos->SetFiltro(filtro), S_OK);
  _REG_PP_FILTRO_PLANO_MANUTENCAOPS nenhum{};
  nenhum.lPonteiroPlanoManutencao = lPlano + 1;
  _REG_PP_LISTA_PLANO_MANUTENCAOPS lista{};
  EXPECT_EQ(planos->BuscaListaPlanoManutencao(nenhum, &lista, 0xFF), S_OK);
  EXPECT_EQ(lista.usQuantidade, 0);
  EXPECT_EQ(lista.pregListaManutencao, nullptr);
  _REG_VARMO_PONTEIROSPS ponteiros{};
  EXPECT_EQ(planos->BuscaPonteiros(&ponteiros), S_OK);
  EXPECT_EQ(PonteirosLista(ponteiros), std::vector<int32_t>{lPlano}) << "the old filter is back";

  _REG_PP_ATUALIZA_PLANO_MANUTENCAOPS atualizacao{};
  atualizacao.lPosicao = lPlano;
  atualizacao.usDataUltimaManutencao = 100;
  EXPECT_EQ(planos->AtualizaPlanoManutencao(atualizacao), S_OK);
  EXPECT_EQ(planos->Remove(0, 0), PPErroHResult(1587));
  EXPECT_EQ(planos->FuncaoGenerica(0, {}, nullptr), kSemFuncao);
  EXPECT_EQ(planos->Finaliza(), S_OK);
  EXPECT_EQ(planos->LimpaFiltro(), kNaoInicializado);
  planos->Release();
}

TEST_F(ClassesManutencao, OrdensThroughCOMConcludeThePlanAndHoldTheirResource) {
  DefineAcessoTotal(true, {1});
  IQVPP_Recursos* recursos = Cria<IQVPP_Recursos>(CLSID_QVPP_Recursos, IID_IQVPP_Recursos);
  IQVPP_Manutencao* planos = Cria<IQVPP_Manutencao>(CLSID_QVPP_Manutencao, IID_IQVPP_Manutencao);
  IQVPP_GestaoManutencao* ordens = Cria<IQVPP_GestaoManutencao>(CLSID_QVPP_GestaoManutencao,
                                                                IID_IQVPP_GestaoManutencao);
  ASSERT_TRUE(recursos && planos && ordens);
  _REG_PP_RECURSOPS recurso{};
  std::strcpy(recurso.szCodigo, "R01");
  recurso.usPonteiroFilial = 1;
  int32_t lRecurso = 0;
  ASSERT_EQ(recursos->Grava(0, recurso, &lRecurso), S_OK);
  _REG_PP_PLANO_MANUTENCAOPS plano = Novo<_REG_PP_PLANO_MANUTENCAOPS>("C01");
  plano.lPonteiroRecurso = lRecurso;
  int32_t lPlano = 0;
  ASSERT_EQ(planos->Grava(0, plano, &lPlano), S_OK);

  _REG_PP_MANUTENCAOPS ordem{};
  ordem.lPonteiroRecurso = lRecurso;
  ordem.lPonteiroPlano = lPlano;
  ordem.cTipoManutencao = 1;
  uint32_t chave = 0;
  ASSERT_EQ(ordens->Grava(0, ordem, &chave), S_OK);
  ordem.cSituacao = 8;
  ordem.usDataFim = 64400;
  ordem.vContadorEncerramento.int64 = 1230000;
  ASSERT_EQ(ordens->Grava(chave, ordem, &chave), S_OK);
  _REG_PP_PLANO_MANUTENCAOPS lido{};
  ASSERT_EQ(planos->LePonteiros(1, &lPlano, &lido, 0), S_OK);
  EXPECT_EQ(lido.usDataUltimaManutencao, 64400);
  EXPECT_EQ(lido.vContadorUltimaManutencao.int64, 1230000);

  _REG_PP_MANUTENCAOPS lida{};
  ASSERT_EQ(ordens->LePonteiros(1, &chave, &lida, 0xF), S_OK);
  EXPECT_EQ(lida.cSituacao, 8);
  EXPECT_EQ(lida.pregComponentes, nullptr);
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  EXPECT_EQ(ordens->BuscaPonteiros(&lista), S_OK);
  EXPECT_TRUE(PonteirosLista(lista).empty()) << "issued after the open period";
  EXPECT_EQ(ordens->BuscaPonteirosPeriodo(64400, 64415, &lista), S_OK);
  EXPECT_EQ(PonteirosLista(lista), std::vector<uint32_t>{chave});
  BSTR texto = SysAllocString(u"0524-000001");
  uint32_t encontrada = 0;
  EXPECT_EQ(ordens->Existe(texto, &encontrada), S_OK);
  EXPECT_EQ(encontrada, chave);
  SysFreeString(texto);

  EXPECT_EQ(recursos->Remove(lRecurso), PPErroHResult(1588)) << "a maintenance order names it";
  EXPECT_EQ(ordens->FuncaoGenerica(0, {}, nullptr), kSemFuncao);
  EXPECT_EQ(ordens->Finaliza(), S_OK);
  EXPECT_EQ(ordens->LimpaFiltro(), kNaoInicializado);
  ordens->Release();
  planos->Release();
  recursos->Release();
}
