// The records of the production-target and production-requirement checks' company, saved through
// the server's classes as the module saves them.
#include "foundation/QVChave.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "server/idl/VarmoColecaoMetas.h"
#include "server/idl/VarmoIdentificadores.h"
#include "server/idl/VarmoOP.h"
#include "server/idl/VarmoOPApontamento.h"
#include "tests/checks/EmpresaChecksMetas.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/ObjetoServidor.h"

namespace {

using E = EmpresaChecksMetas;

// The own product and the one held for others, without grids, and the service, all in unit 1 and
// priced under table 1, the master settings' sale table, which the product cache reads them by.
CadastroProdutosDF ProdutosMetas() {
  CadastroProdutosDF c;
  for (int32_t ponteiro : {E::kProduto, E::kProdutoDeTerceiros}) {
    auto produto = Zerado<_REG_PRODUTOPS>();
    produto.lPonteiroProduto = static_cast<uint32_t>(ponteiro);
    produto.cProdutoDeTerceiros = ponteiro == E::kProdutoDeTerceiros ? 1 : 0;
    produto.cTipo = 'P';
    produto.iPonteiroUnidadeMedidaEstoque = 1;
    c.produtos.push_back(produto);
    c.precos.push_back({'P', 0, static_cast<uint32_t>(ponteiro), 1, {}});
  }
  auto servico = Zerado<_REG_SERVICOSPS>();
  servico.cTipo = 'S';
  servico.iPonteiroUnidadeMedida = 1;
  c.servicos = {servico};
  c.precos.push_back({'S', 0, E::kServico, 1, {}});
  c.unidades = {Zerado<_REG_UNIDADES_MEDIDAPS>()};
  c.unidadesServico = {Zerado<_REG_UNIDADES_MEDIDA_SERVICOSPS>()};
  return c;
}

_REG_PP_META_PRODUCAOPS Meta(uint8_t tipo, int32_t produto, int32_t projeto) {
  auto meta = Zerado<_REG_PP_META_PRODUCAOPS>();
  meta.regKey.ulPonteiroFilial = E::kFilialMetas;
  meta.regKey.usMesAno = E::kMesMetas;
  meta.regKey.ulPonteiroProjeto = static_cast<uint32_t>(projeto);
  meta.regKey.regPosicaoProdutoServico.lPonteiroProduto = static_cast<uint32_t>(produto);
  meta.regKey.cTipoProdutoServico = tipo;
  meta.vQuantPretendida = Unidades(50);
  return meta;
}

}  // namespace

void EmpresaChecksMetas::SetUp() {
  // The resource company has left the server's classes linked: the first creation below starts
  // a new run.
  ASSERT_NO_FATAL_FAILURE(EmpresaChecksRecursos::SetUp());
  ASSERT_NO_FATAL_FAILURE(SemeiaDependenciasMetas());
  ASSERT_NO_FATAL_FAILURE(SemeiaMetas());
  EncerraServidor();
}

void EmpresaChecksMetas::SemeiaDependenciasMetas() {
  const std::string e = Instalacao::kEmpresa;
  ASSERT_EQ(GravaCadastroProdutosDF(e, ProdutosMetas()), S_OK);
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(e, {Dia(1, 3, 2010), DiaFixado(), {}}), S_OK);

}

void EmpresaChecksMetas::SemeiaMetas() {
  ObjetoServidor<IQVPP_MetasProducao> metas(CLSID_QVPP_MetasProducao, IID_IQVPP_MetasProducao);
  ASSERT_TRUE(metas.Valido());
  ASSERT_EQ(metas->Grava(0, Meta('P', kProduto, colecoes_[0]), &metas_[0]), S_OK);
  ASSERT_EQ(metas->Grava(0, Meta('S', kServico, 0), &metas_[1]), S_OK);
}

