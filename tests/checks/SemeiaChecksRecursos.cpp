// The records of the resource, process and flow checks' company, saved through the server's
// classes as the module saves them.
#include <cstring>
#include <vector>

#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "server/idl/VarmoFichaTecnicaMestre.h"
#include "server/idl/VarmoIdentificadores.h"
#include "server/idl/VarmoRecursos.h"
#include "server/idl/VarmoTipoOPProcessos.h"
#include "tests/checks/EmpresaChecksRecursos.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/ObjetoServidor.h"

namespace {
namespace SemeiaChecksRecursos {

// The branch saved in SemeiaBaseRecursos and carried by each resource. CEditEntidadesTest repeats
// the number as kFilialRecursos to grant access to it, so the two must change together.
constexpr uint16_t kFilial = 1;

// Saves a new record through a new object of a server class.
template <class Interface, class Registro, class Ponteiro>
void Grava(const CLSID& clsid, const IID& iid, HRESULT (Interface::*grava)(Ponteiro, Registro, Ponteiro*),
           const Registro& registro, Ponteiro* ponteiro) {
  // The method to call comes in as a member pointer, so one body serves both Grava and GravaFluxo.
  // It fits only methods that take a pointer, the record by value and an output pointer of the
  // same type.
  ObjetoServidor<Interface> classe(clsid, iid);
  ASSERT_TRUE(classe.Valido());
  ASSERT_EQ((classe.Objeto()->*grava)(0, registro, ponteiro), S_OK);
}

// Gives the values common to both resources; callers add cTipo and whatever else differs, and the
// rest stays zero. The code doubles as the description, which is why CEditEntidadesTest expects
// PRENSA01 in both places.
_REG_PP_RECURSOPS Recurso(const char* codigo, uint32_t secao, uint32_t tipo) {
  auto recurso = Zerado<_REG_PP_RECURSOPS>();
  Texto(recurso.szCodigo, codigo);
  Texto(recurso.szDescricao, codigo);
  recurso.vCapacidade = Unidades(8);
  recurso.vSetup = Unidades(1);
  recurso.vPercEficiencia = Unidades(100);
  recurso.v8Custo = Unidades(12);
  recurso.lPonteiroSecao = secao;
  recurso.ulPonteiroTipoRecurso = tipo;
  recurso.usPonteiroFilial = kFilial;
  recurso.cAtivo = 'A';
  recurso.cTipoCusto = 1;
  return recurso;
}

}  // namespace SemeiaChecksRecursos
}  // namespace

void EmpresaChecksRecursos::SetUp() {
  // The checks' company has registered the server's classes and linked its run: the first
  // creation below starts a new run.
  ASSERT_NO_FATAL_FAILURE(ChecksTipos::SetUp());
  // Each step uses what the one before saved: resources carry the branch and account numbers,
  // processes link maquina_ and pessoa_, and the flow lists processos_. Sections, resource types
  // and order types come from ChecksTipos::SetUp.
  ASSERT_NO_FATAL_FAILURE(SemeiaBaseRecursos());
  ASSERT_NO_FATAL_FAILURE(SemeiaRecursos());
  ASSERT_NO_FATAL_FAILURE(SemeiaProcessos());
  ASSERT_NO_FATAL_FAILURE(SemeiaFluxos());
  EncerraServidor();
}

void EmpresaChecksRecursos::SemeiaBaseRecursos() {
  const std::string e = Instalacao::kEmpresa;
  auto filial = Zerado<__MIDL___MIDL_itf_Brisel_0000_0003>();
  filial.iCodigo = SemeiaChecksRecursos::kFilial;
  Texto(filial.szCodigo, "F1");
  Texto(filial.szNomeFantasia, "Matriz");
  ASSERT_EQ(ServidorFiliais::GravaEmpresa(e, "Industria de Teste Ltda"), S_OK);
  ASSERT_EQ(ServidorFiliais::GravaFiliais(e, {filial}), S_OK);

  auto conta = Zerado<_RegContaPS>();
  // The same number goes into the machine's lPonteiroCentroCustos; the operator has no cost centre
  // and keeps 0 there.
  conta.lIndCon = kContaGerencial;
  Texto(conta.szNome, "Usinagem");
  ASSERT_EQ(GravaContasDF(e, kPlanoGerencial, {conta}), S_OK);
}

void EmpresaChecksRecursos::SemeiaRecursos() {
  auto maquina = SemeiaChecksRecursos::Recurso("PRENSA01", secoes_[0], tipoRecurso_[0]);
  maquina.lPonteiroCentroCustos = kContaGerencial;
  maquina.cTipo = 2;
  Texto(maquina.szDetalhe, "Prensa de 40 toneladas");
  ASSERT_NO_FATAL_FAILURE(
      SemeiaChecksRecursos::Grava(CLSID_QVPP_Recursos, IID_IQVPP_Recursos, &IQVPP_Recursos::Grava, maquina, &maquina_));

  auto pessoa = SemeiaChecksRecursos::Recurso("OPERADOR", secoes_[0], tipoRecurso_[0]);
  pessoa.cTipo = 1;
  pessoa.cCustoTempoPorUnidade = 1;
  // The counter fields go together: the flag, the unit, the number of digits, the reading and the
  // two names. The machine leaves them all at zero.
  pessoa.cPossuiContador = 1;
  pessoa.ulPonteiroUnidadeMedidaContador = kUnidade;
  pessoa.cUnidadeProdutoServico = 'P';
  pessoa.usNumeroDigitosContador = 6;
  pessoa.vContadorAtual = Unidades(150);
  Texto(pessoa.szNomeContadorInicial, "Inicial");
  Texto(pessoa.szNomeContadorFinal, "Final");
  ASSERT_NO_FATAL_FAILURE(
      SemeiaChecksRecursos::Grava(CLSID_QVPP_Recursos, IID_IQVPP_Recursos, &IQVPP_Recursos::Grava, pessoa, &pessoa_));
}

void EmpresaChecksRecursos::SemeiaProcessos() {
  // Row i holds the resources of processos_[i]: the first process gets the machine and the
  // operator, the second the machine alone. The pointers are copied here, so the resources must
  // already be saved.
  const std::vector<std::vector<int32_t>> vinculados = {{maquina_, pessoa_}, {maquina_}};
  for (size_t i = 0; i < vinculados.size(); ++i) {
    std::vector<_REG_PP_PROCESSO_RECURSOPS> vinculos;
    for (int32_t recurso : vinculados[i]) {
      auto vinculo = Zerado<_REG_PP_PROCESSO_RECURSOPS>();
      vinculo.lPonteiroRecurso = recurso;
      // Only the machine is flagged, so the two links of CORTE carry 1 and 0.
      vinculo.cSomarCapacidadeDisponivel = recurso == maquina_ ? 1 : 0;
      vinculos.push_back(vinculo);
    }
    auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
    // The choice knows only two processes: a third row above would be saved as a second DOBRA.
    Texto(processo.szCodigo, i == 0 ? "CORTE" : "DOBRA");
    Texto(processo.szDescricao, i == 0 ? "Corte" : "Dobra");
    Texto(processo.szObservacao, "Conferir a medida");
    processo.v8CustoProcesso = Unidades(3);
    processo.vCapacidadeDia = Unidades(500);
    processo.lPonteiroSecao = static_cast<int32_t>(secoes_[0]);
    processo.cAtivo = 'A';
    processo.usQtdRecursos = static_cast<uint16_t>(vinculos.size());
    // Taken after the last push_back, since growth may move the elements and leave an earlier
    // pointer dangling. The vector belongs to this turn of the loop and outlives the save that
    // reads it.
    processo.pregRecursos = vinculos.data();
    ASSERT_NO_FATAL_FAILURE(SemeiaChecksRecursos::Grava(CLSID_QVPP_Processo, IID_IQVPP_Processo, &IQVPP_Processo::Grava,
                                                        processo, &processos_[i]));
  }
}

void EmpresaChecksRecursos::SemeiaFluxos() {
  // Only the last process must receive reports.
  std::vector<_REG_VARMO_FLUXO_PROCESSOPS> etapas = {{processos_[0], 0, {}}, {processos_[1], 1, {}}};
  auto fluxo = Zerado<_REG_VARMO_FLUXOPS>();
  Texto(fluxo.szCodigo, "CHAPA");
  Texto(fluxo.szDescricao, "Chapa dobrada");
  // The flow hangs on the active order type TA. CEditEntidadesTest filters flows by tipoOP_[1] and
  // expects PERFIL to be the only one left, so CHAPA must not move to that type.
  fluxo.lPonteiroTipoOP = tipoOP_[0];
  fluxo.cAtivo = 'A';
  // Count and array describe the same steps, with processos_[0] first; etapas has to stay alive
  // until GravaFluxo returns.
  fluxo.usQtdProcessos = static_cast<uint16_t>(etapas.size());
  fluxo.pregProcessos = etapas.data();
  ASSERT_NO_FATAL_FAILURE(SemeiaChecksRecursos::Grava(CLSID_QVPP_FluxoProcesso, IID_IQVPP_FluxoProcesso,
                                                      &IQVPP_FluxoProcesso::GravaFluxo, fluxo, &fluxo_));
}

