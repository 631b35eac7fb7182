// The records of the maintenance checks' company, saved through the server's classes as the module
// saves them.
#include <vector>

#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/ProdutoDF.h"
#include "server/idl/VarmoIdentificadores.h"
#include "server/idl/VarmoRecursos.h"
#include "tests/checks/EmpresaChecksManutencao.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/ObjetoServidor.h"

namespace {
namespace SemeiaChecksManutencao {

using E = EmpresaChecksManutencao;

// Windows keeps the machine's environment variables under this registry key.
// SemeiaOrdensManutencao writes QV_DATETIME there to move the clock between its two saves.
constexpr const char* kChaveAmbiente = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
// The pinned clock (10/05/2024 10:00) and the same clock moved back to 15/03/2010: new orders go
// to the month of their issue.
constexpr const char* kRelogio2024 = "1;10/05/2024;10:00:00:000;15/01/2024;09:00:00:000";
// Differs from the 2024 clock in the first date alone, so the time of day stays 10:00.
constexpr const char* kRelogio2010 = "1;15/03/2010;10:00:00:000;15/01/2024;09:00:00:000";

// The code doubles as the description. The start, 1 February 2024, lies before the pinned day of
// 10 May 2024. A plan controlled by a counter adds its own fields after this.
_REG_PP_PLANO_MANUTENCAOPS Plano(const char* codigo, int32_t recurso) {
  auto plano = Zerado<_REG_PP_PLANO_MANUTENCAOPS>();
  Texto(plano.szCodigo, codigo);
  Texto(plano.szDescricao, codigo);
  plano.lPonteiroRecurso = recurso;
  plano.vTempoPrevisto = Unidades(2);
  plano.usDataInicio = Dia(1, 2, 2024);
  plano.cTipoPeriodicidade = 4;
  plano.cAtivo = 'A';
  return plano;
}

// Sets no issue date, so the clock at the moment of saving decides the month the order goes to.
_REG_PP_MANUTENCAOPS Ordem(int32_t recurso, uint8_t tipo) {
  auto ordem = Zerado<_REG_PP_MANUTENCAOPS>();
  ordem.lPonteiroRecurso = recurso;
  ordem.lPonteiroRequisitante = E::kRequisitante;
  ordem.cTipoManutencao = tipo;
  ordem.vTempoPrevisto = Unidades(1);
  return ordem;
}

}  // namespace SemeiaChecksManutencao
}  // namespace

// The order of the steps follows the references: plans use the product and service saved first,
// and the first maintenance order stores the key of a plan. The resources that both use, maquina_
// and pessoa_, must be set by the time the base SetUp returns.
void EmpresaChecksManutencao::SetUp() {
  // The resources' company ended the server's run with its classes still linked: the first creation
  // below starts a new run.
  ASSERT_NO_FATAL_FAILURE(EmpresaChecksRecursos::SetUp());
  ASSERT_NO_FATAL_FAILURE(SemeiaDependenciasManutencao());
  ASSERT_NO_FATAL_FAILURE(SemeiaPlanosManutencao());
  ASSERT_NO_FATAL_FAILURE(SemeiaOrdensManutencao());
  EncerraServidor();
}

void EmpresaChecksManutencao::SemeiaDependenciasManutencao() {
  const std::string e = Instalacao::kEmpresa;
  CadastroProdutosDF cadastro;
  auto produto = Zerado<_REG_PRODUTOPS>();
  produto.lPonteiroProduto = kProduto;
  produto.cTipo = 'P';
  produto.iPonteiroUnidadeMedidaEstoque = 1;
  cadastro.produtos = {produto};
  auto servico = Zerado<_REG_SERVICOSPS>();
  servico.cTipo = 'S';
  servico.iPonteiroUnidadeMedida = 1;
  cadastro.servicos = {servico};
  // Priced under table 1, the master settings' sale table, as the product reader asks.
  cadastro.precos = {{'P', 0, kProduto, 1, {}}, {'S', 0, kServico, 1, {}}};
  cadastro.unidades = {Zerado<_REG_UNIDADES_MEDIDAPS>()};
  cadastro.unidadesServico = {Zerado<_REG_UNIDADES_MEDIDA_SERVICOSPS>()};
  ASSERT_EQ(GravaCadastroProdutosDF(e, cadastro), S_OK);

  // Orders refer to the requester by kRequisitante, the position given here; the code 100 is a
  // separate number and does not serve as the link.
  auto requisitante = Zerado<tagREG_REQUERENTEPS>();
  requisitante.lPosicao = kRequisitante;
  requisitante.lCodigo = 100;
  Texto(requisitante.szNome, "Mecanico");
  ASSERT_EQ(GravaRequerentesDF(e, {requisitante}, {}), S_OK);
}

void EmpresaChecksManutencao::SemeiaPlanosManutencao() {
  ObjetoServidor<IQVPP_Manutencao> planos(CLSID_QVPP_Manutencao, IID_IQVPP_Manutencao);
  ASSERT_TRUE(planos.Valido());
  // Both components start zeroed. The vector must not be resized after its data() is put in the
  // plan, since the plan holds a bare pointer until Grava returns.
  std::vector<_REG_PP_PLANO_MANUTENCAO_COMPONENTEPS> componentes(2, Zerado<_REG_PP_PLANO_MANUTENCAO_COMPONENTEPS>());
  componentes[0].vQuantidade = Unidades(3);
  componentes[0].regProdutoServico.lPonteiroProduto = kProduto;
  componentes[0].cTipoProdutoServico = 'P';
  Texto(componentes[0].szComplemento, "Filtro de oleo");
  componentes[1].vQuantidade = Unidades(1);
  componentes[1].regProdutoServico.lPonteiroProduto = kServico;
  componentes[1].cTipoProdutoServico = 'S';
  auto periodo = SemeiaChecksManutencao::Plano("PREV", maquina_);
  Texto(periodo.szDetalhamento, "Trocar o oleo e os filtros");
  periodo.usQuantComponentes = static_cast<uint16_t>(componentes.size());
  periodo.pregComponentes = componentes.data();
  ASSERT_EQ(planos->Grava(0, periodo, &plano_[0]), S_OK);

  // The counter plan keeps the start date and periodicity that Plano gave it and adds the counter
  // fields, with no components, so the two plans cover different shapes.
  auto contador = SemeiaChecksManutencao::Plano("CONT", pessoa_);
  contador.cControleManutencao = 1;
  contador.vContadorCicloManutencao = Unidades(500);
  contador.vContadorUltimaManutencao = Unidades(100);
  ASSERT_EQ(planos->Grava(0, contador, &plano_[1]), S_OK);
}

void EmpresaChecksManutencao::SemeiaOrdensManutencao() {
  Instalacao& instalacao = empresa_.GetInstalacao();
  ObjetoServidor<IQVPP_GestaoManutencao> ordens(CLSID_QVPP_GestaoManutencao, IID_IQVPP_GestaoManutencao);
  ASSERT_TRUE(ordens.Valido());
  // The product is requested but not consumed, 2 against 0, while the service is requested and
  // consumed in full, 1 against 1.
  std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS> componentes(2, Zerado<_REG_PP_MANUTENCAO_COMPONENTEPS>());
  componentes[0].regProdutoServico.lPonteiroProduto = kProduto;
  componentes[0].cTipoProdutoServico = 'P';
  componentes[0].cTipoRI = 2;
  componentes[0].vQtdRequisitada = Unidades(2);
  Texto(componentes[0].szComplemento, "Filtro novo");
  componentes[1].regProdutoServico.lPonteiroProduto = kServico;
  componentes[1].cTipoProdutoServico = 'S';
  componentes[1].vQtdRequisitada = Unidades(1);
  componentes[1].vQtdConsumida = Unidades(1);
  auto preventiva = SemeiaChecksManutencao::Ordem(maquina_, 1);
  // Ties the order to the PREV plan, which is for the same resource, maquina_.
  preventiva.lPonteiroPlano = plano_[0];
  Texto(preventiva.szDescricao, "Troca de oleo");
  Texto(preventiva.szComplemento, "Parar a prensa antes");
  preventiva.usQtdComponentes = static_cast<uint16_t>(componentes.size());
  preventiva.pregComponentes = componentes.data();
  instalacao.GravaValor(SemeiaChecksManutencao::kChaveAmbiente, "QV_DATETIME", SemeiaChecksManutencao::kRelogio2010);
  // The result is kept, not asserted at once: a failed ASSERT would return from here with the
  // clock still in 2010. The 2024 value is written back first, and only then is the result
  // checked.
  const HRESULT gravada = ordens->Grava(0, preventiva, &ordem2010_);
  instalacao.GravaValor(SemeiaChecksManutencao::kChaveAmbiente, "QV_DATETIME", SemeiaChecksManutencao::kRelogio2024);
  ASSERT_EQ(gravada, S_OK);

  // Saved under the restored clock, so this order belongs to May 2024. It has no plan and no
  // components, unlike the one before.
  ASSERT_EQ(ordens->Grava(0, SemeiaChecksManutencao::Ordem(pessoa_, 2), &ordem2024_), S_OK);
}
