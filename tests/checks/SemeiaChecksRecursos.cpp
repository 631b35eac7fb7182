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

namespace {

constexpr uint16_t kFilial = 1;

// Saves a new record through a new object of a server class, created through COM and initialised
// with the session.
template <class Interface, class Registro, class Ponteiro>
void Grava(const CLSID& clsid, const IID& iid, HRESULT (Interface::*grava)(Ponteiro, Registro, Ponteiro*),
           const Registro& registro, Ponteiro* ponteiro) {
  Interface* classe = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, iid, reinterpret_cast<void**>(&classe)), S_OK);
  const HRESULT inicializa = classe->Inicializa(SessaoTeste(), 64);
  const HRESULT hr = inicializa == S_OK ? (classe->*grava)(0, registro, ponteiro) : inicializa;
  classe->Release();
  ASSERT_EQ(hr, S_OK);
}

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

}  // namespace

void EmpresaChecksRecursos::SetUp() {
  // The checks' company has registered the server's classes and linked its run: the first
  // creation below starts a new run.
  ASSERT_NO_FATAL_FAILURE(ChecksHost::SetUp());
  ASSERT_NO_FATAL_FAILURE(SemeiaBaseRecursos());
  ASSERT_NO_FATAL_FAILURE(SemeiaDependenciasRecursos());
  ASSERT_NO_FATAL_FAILURE(SemeiaRecursos());
  ASSERT_NO_FATAL_FAILURE(SemeiaProcessos());
  ASSERT_NO_FATAL_FAILURE(SemeiaFluxos());
  EncerraServidor();
}

void EmpresaChecksRecursos::SemeiaBaseRecursos() {
  const std::string e = Instalacao::kEmpresa;
  auto filial = Zerado<__MIDL___MIDL_itf_Brisel_0000_0003>();
  filial.iCodigo = kFilial;
  Texto(filial.szCodigo, "F1");
  Texto(filial.szNomeFantasia, "Matriz");
  ASSERT_EQ(ServidorFiliais::GravaEmpresa(e, "Industria de Teste Ltda"), S_OK);
  ASSERT_EQ(ServidorFiliais::GravaFiliais(e, {filial}), S_OK);

  auto conta = Zerado<_RegContaPS>();
  conta.lIndCon = kContaGerencial;
  Texto(conta.szNome, "Usinagem");
  ASSERT_EQ(GravaContasDF(e, kPlanoGerencial, {conta}), S_OK);
  conta.lIndCon = kContaContabil;
  Texto(conta.szNome, "Producao");
  ASSERT_EQ(GravaContasDF(e, kPlanoContabil, {conta}), S_OK);

  CadastroProdutosDF cadastro;
  cadastro.unidades.resize(kUnidade, Zerado<_REG_UNIDADES_MEDIDAPS>());
  cadastro.unidadesServico.resize(kUnidade, Zerado<_REG_UNIDADES_MEDIDA_SERVICOSPS>());
  ASSERT_EQ(GravaCadastroProdutosDF(e, cadastro), S_OK);
}

void EmpresaChecksRecursos::SemeiaDependenciasRecursos() {
  auto calendario = Zerado<_REG_PP_CALENDARIOPS>();
  Texto(calendario.szNome, "INTEGRAL");
  ASSERT_NO_FATAL_FAILURE(Grava(CLSID_QVPP_Calendario, IID_IQVPP_Calendario, &IQVPP_Calendario::GravaCalendario,
                                calendario, &calendario_));

  auto secao = Zerado<_REG_PP_SECAOPS>();
  Texto(secao.szCodigo, "S1");
  Texto(secao.szDescricao, "Estamparia");
  secao.lPonteiroCalendario = calendario_;
  ASSERT_NO_FATAL_FAILURE(Grava(CLSID_QVPP_Secao, IID_IQVPP_Secao, &IQVPP_Secao::Grava, secao, &secao_));

  auto tipo = Zerado<_REG_PP_TIPO_RECURSOPS>();
  Texto(tipo.szCodigo, "PRENSA");
  Texto(tipo.szDescricao, "Prensas");
  tipo.cTipo = 1;
  ASSERT_NO_FATAL_FAILURE(
      Grava(CLSID_QVPP_TipoRecurso, IID_IQVPP_TipoRecurso, &IQVPP_TipoRecurso::Grava, tipo, &tipoRecurso_));

  auto tipoOP = Zerado<_REG_VARMO_TIPO_OPPS>();
  Texto(tipoOP.szCodigo, "NORMAL");
  Texto(tipoOP.szDescricao, "Ordem normal");
  tipoOP.lPonteiroContaContabil = kContaContabil;
  tipoOP.cAtivo = 1;
  ASSERT_NO_FATAL_FAILURE(Grava(CLSID_QVPP_TipoOP, IID_IQVPP_TipoOP, &IQVPP_TipoOP::Grava, tipoOP, &tipoOP_));
}

void EmpresaChecksRecursos::SemeiaRecursos() {
  auto maquina = Recurso("PRENSA01", secao_, tipoRecurso_);
  maquina.lPonteiroCentroCustos = kContaGerencial;
  maquina.cTipo = 2;
  Texto(maquina.szDetalhe, "Prensa de 40 toneladas");
  ASSERT_NO_FATAL_FAILURE(Grava(CLSID_QVPP_Recursos, IID_IQVPP_Recursos, &IQVPP_Recursos::Grava, maquina, &maquina_));

  auto pessoa = Recurso("OPERADOR", secao_, tipoRecurso_);
  pessoa.cTipo = 1;
  pessoa.cCustoTempoPorUnidade = 1;
  pessoa.cPossuiContador = 1;
  pessoa.ulPonteiroUnidadeMedidaContador = kUnidade;
  pessoa.cUnidadeProdutoServico = 'P';
  pessoa.usNumeroDigitosContador = 6;
  pessoa.vContadorAtual = Unidades(150);
  Texto(pessoa.szNomeContadorInicial, "Inicial");
  Texto(pessoa.szNomeContadorFinal, "Final");
  ASSERT_NO_FATAL_FAILURE(Grava(CLSID_QVPP_Recursos, IID_IQVPP_Recursos, &IQVPP_Recursos::Grava, pessoa, &pessoa_));
}

void EmpresaChecksRecursos::SemeiaProcessos() {
  const std::vector<std::vector<int32_t>> vinculados = {{maquina_, pessoa_}, {maquina_}};
  for (size_t i = 0; i < vinculados.size(); ++i) {
    std::vector<_REG_PP_PROCESSO_RECURSOPS> vinculos;
    for (int32_t recurso : vinculados[i]) {
      auto vinculo = Zerado<_REG_PP_PROCESSO_RECURSOPS>();
      vinculo.lPonteiroRecurso = recurso;
      vinculo.cSomarCapacidadeDisponivel = recurso == maquina_ ? 1 : 0;
      vinculos.push_back(vinculo);
    }
    auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
    Texto(processo.szCodigo, i == 0 ? "CORTE" : "DOBRA");
    Texto(processo.szDescricao, i == 0 ? "Corte" : "Dobra");
    Texto(processo.szObservacao, "Conferir a medida");
    processo.v8CustoProcesso = Unidades(3);
    processo.vCapacidadeDia = Unidades(500);
    processo.lPonteiroSecao = secao_;
    processo.cAtivo = 'A';
    processo.usQtdRecursos = static_cast<uint16_t>(vinculos.size());
    processo.pregRecursos = vinculos.data();
    ASSERT_NO_FATAL_FAILURE(
        Grava(CLSID_QVPP_Processo, IID_IQVPP_Processo, &IQVPP_Processo::Grava, processo, &processos_[i]));
  }
}

void EmpresaChecksRecursos::SemeiaFluxos() {
  // Only the last process must receive reports.
  std::vector<_REG_VARMO_FLUXO_PROCESSOPS> etapas = {{processos_[0], 0, {}}, {processos_[1], 1, {}}};
  auto fluxo = Zerado<_REG_VARMO_FLUXOPS>();
  Texto(fluxo.szCodigo, "CHAPA");
  Texto(fluxo.szDescricao, "Chapa dobrada");
  fluxo.lPonteiroTipoOP = tipoOP_;
  fluxo.cAtivo = 'A';
  fluxo.usQtdProcessos = static_cast<uint16_t>(etapas.size());
  fluxo.pregProcessos = etapas.data();
  ASSERT_NO_FATAL_FAILURE(
      Grava(CLSID_QVPP_FluxoProcesso, IID_IQVPP_FluxoProcesso, &IQVPP_FluxoProcesso::GravaFluxo, fluxo, &fluxo_));
}

uint32_t EmpresaChecksRecursos::LeLong(const std::string& nome, size_t posicao) const {
  const std::string bytes = empresa_.Le(nome);
  uint32_t valor = 0;
  if (bytes.size() >= posicao + sizeof valor) std::memcpy(&valor, bytes.data() + posicao, sizeof valor);
  return valor;
}
