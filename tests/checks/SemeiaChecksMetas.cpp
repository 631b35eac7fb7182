// The records of the production-target and production-requirement checks' company, saved through
// the server's classes as the module saves them.
#include "foundation/QVChave.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "server/idl/VarmoColecaoMetas.h"
#include "server/idl/VarmoIdentificadores.h"
#include "server/idl/VarmoOP.h"
#include "server/idl/VarmoOPApontamento.h"
#include "tests/checks/EmpresaChecksMetas.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/ObjetoServidor.h"

namespace {
namespace SemeiaChecksMetas {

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

// An order for product 10 in branch 1, of one process of a flow and one item of the product, as
// GravaOP takes it: without an issue date, the server issues it today.
struct OrdemMetas {
  OrdemMetas(int32_t tipoOP, int32_t processoOP, int32_t fluxo) {
    item.vQuantidadeProgramada = Unidades(12);
    item.cTipoItem = 1;
    item.cTipoProdutoServico = 'P';
    item.regPosicaoProdutoServico.lPonteiroProduto = E::kProduto;
    processo.lPonteiroProcesso = processoOP;
    processo.cRecebeApontamento = 1;
    processo.cSituacao = 1;
    cabecalho.lPonteiroTipoOP = tipoOP;
    cabecalho.lPonteiroFluxoProcesso = fluxo;
    cabecalho.regPosicaoProdutoServico.lPonteiroProduto = E::kProduto;
    cabecalho.usPonteiroFilial = E::kFilialMetas;
    cabecalho.usPonteiroUsuarioEmissao = kUsuarioTeste;
    cabecalho.usDataPrevisaoInicio = DiaFixado();
    cabecalho.usDataPrevisaoConclusao = DiaFixado() + 5;
    cabecalho.cSituacao = 1;
    cabecalho.cTipoProdutoServico = 'P';
    cabecalho.cQuantidadeCasasDecimaisEstoque = 2;
    cabecalho.usQtdProcessos = 1;
    cabecalho.pregProcessos = &processo;
    cabecalho.usQtdItens = 1;
    cabecalho.pregItens = &item;
  }
  OrdemMetas(const OrdemMetas&) = delete;
  OrdemMetas& operator=(const OrdemMetas&) = delete;

  _REG_VARMO_OP_ITEMPS item = Zerado<_REG_VARMO_OP_ITEMPS>();
  _REG_VARMO_OP_PROCESSOPS processo = Zerado<_REG_VARMO_OP_PROCESSOPS>();
  _REG_VARMO_OPPS cabecalho = Zerado<_REG_VARMO_OPPS>();
};

_REG_VARMO_OP_NECESSIDADE Necessidade(uint8_t tipo) {
  auto necessidade = Zerado<_REG_VARMO_OP_NECESSIDADE>();
  necessidade.vQtdSolicitada = Unidades(12);
  necessidade.regPosProduto.lPonteiroProduto = E::kProduto;
  necessidade.usPonteiroFilial = E::kFilialMetas;
  necessidade.cTipoRegistro = tipo;
  return necessidade;
}

}  // namespace SemeiaChecksMetas
}  // namespace

void EmpresaChecksMetas::SetUp() {
  // The resource company has left the server's classes linked: the first creation below starts
  // a new run.
  ASSERT_NO_FATAL_FAILURE(EmpresaChecksRecursos::SetUp());
  ASSERT_NO_FATAL_FAILURE(SemeiaDependenciasMetas());
  ASSERT_NO_FATAL_FAILURE(SemeiaMetas());
  ASSERT_NO_FATAL_FAILURE(SemeiaNecessidades());
  EncerraServidor();
}

void EmpresaChecksMetas::SemeiaDependenciasMetas() {
  const std::string e = Instalacao::kEmpresa;
  ASSERT_EQ(GravaCadastroProdutosDF(e, SemeiaChecksMetas::ProdutosMetas()), S_OK);
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(e, {Dia(1, 3, 2010), DiaFixado(), {}}), S_OK);
  // An order is written with the stock and sales modules at hand.
  Instalacao& instalacao = empresa_.GetInstalacao();
  for (const std::string modulo : {"ES", "FT"}) {
    instalacao.dir().Write("empresas/TESTE/" + modulo + "/.keep", "");
    instalacao.GravaValor("SOFTWARE\\QV Rivovoda\\Empresas\\TESTE", modulo,
                          instalacao.dir().windows_path() + "empresas\\TESTE\\" + modulo + "\\");
  }
  ASSERT_EQ(estoque_.Registra(), S_OK);
  ASSERT_EQ(vendas_.Registra(), S_OK);
  SemeiaChecksMetas::OrdemMetas ordem(tipoOP_[0], processos_[0], fluxo_);
  ObjetoServidor<IQVPP_OP> ordens(CLSID_QVPP_OP, IID_IQVPP_OP);
  ASSERT_TRUE(ordens.Valido());
  // An order is written by a whole session, which knows the order types the user may use.
  _REG_VARMO_INICIALIZAPS completa = SessaoTeste();
  completa.cInicializarCompleto = 1;
  ASSERT_EQ(ordens->Inicializa(completa, 64), S_OK);
  ASSERT_EQ(ordens->GravaOP(0, ordem.cabecalho, &ordem_), S_OK);
}

void EmpresaChecksMetas::SemeiaMetas() {
  ObjetoServidor<IQVPP_MetasProducao> metas(CLSID_QVPP_MetasProducao, IID_IQVPP_MetasProducao);
  ASSERT_TRUE(metas.Valido());
  ASSERT_EQ(metas->Grava(0, SemeiaChecksMetas::Meta('P', kProduto, colecoes_[0]), &metas_[0]), S_OK);
  ASSERT_EQ(metas->Grava(0, SemeiaChecksMetas::Meta('S', kServico, 0), &metas_[1]), S_OK);
}

void EmpresaChecksMetas::SemeiaNecessidades() {
  ObjetoServidor<IQVPP_OP> ordens(CLSID_QVPP_OP, IID_IQVPP_OP);
  ASSERT_TRUE(ordens.Valido());
  ASSERT_EQ(ordens->GravaNecessidade(0, SemeiaChecksMetas::Necessidade(0), &necessidades_[0]), S_OK);
  auto daOrdem = SemeiaChecksMetas::Necessidade(1);
  daOrdem.lPonteiroOPGeradora = static_cast<int32_t>(QVGetNumeroDaChave(ordem_));
  ASSERT_EQ(ordens->GravaNecessidade(0, daOrdem, &necessidades_[1]), S_OK);
  auto integrada = SemeiaChecksMetas::Necessidade(2);
  integrada.RegQuemGerou.lChaveModulo = 321;
  integrada.RegQuemGerou.iData = DiaFixado();
  ASSERT_EQ(ordens->GravaNecessidade(0, integrada, &necessidades_[2]), S_OK);
}
