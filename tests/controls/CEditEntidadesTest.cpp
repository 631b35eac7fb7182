// The ten entity edit controls on a screen, driven by the scripted user, over the maintenance
// checks' company (every entity saved through the server's classes) with one more process, without
// a section, and one more flow, of the inactive order type.
#include "controls/CEditEntidades.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/family/base/UsuarioDF.h"
#include "platform/family/rudda/QVTrataErro2.h"
#include "platform/mfc/CDialog.h"
#include "platform/win32/dialog.h"
#include "platform/win32/gdi.h"
#include "tests/checks/EmpresaChecksFichas.h"
#include "tests/checks/EmpresaChecksManutencao.h"
#include "tests/controls/TelaEdit.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/ClasseGravadora.h"
#include "tests/support/ObjetoServidor.h"
#include "tests/support/ProgramaCadastro.h"
#include "tests/support/UsuarioSimulado.h"

namespace {

// Two clicks on one spot closer than this in time are a double click.
constexpr DWORD kAlemDoCliqueDuplo = 1000;
// The branch of the company's resources.
constexpr uint16_t kFilialRecursos = 1;

template <class Edit>
long Posicao(Edit& edit) {
  return static_cast<long>(edit.GetPosicao());
}
long Posicao(CEditTipoRecurso& edit) { return static_cast<long>(edit.GetPosicao(nullptr)); }

// One control of the table: how to make it, what it shows for a code, its lookup.
struct CasoEdit {
  std::string nome;
  std::function<std::unique_ptr<CQVPPBaseEdit>()> cria;
  std::function<long(CQVPPBaseEdit&)> posicao;
  std::string codigo;
  std::string descricao;
  std::string mensagem;  // in UTF-8, as the user reads it
  long ponteiro;
  std::vector<std::string> linhas;  // the codes of the lookup, in the order shown
};

template <class Edit>
CasoEdit Caso(const std::string& nome, std::string codigo, std::string descricao, std::string mensagem,
              long ponteiro, std::vector<std::string> linhas) {
  return {nome,
          [] { return std::unique_ptr<CQVPPBaseEdit>(new Edit); },
          [](CQVPPBaseEdit& edit) { return Posicao(static_cast<Edit&>(edit)); },
          std::move(codigo),
          std::move(descricao),
          std::move(mensagem),
          ponteiro,
          std::move(linhas)};
}

class EditEntidades : public EmpresaChecksManutencao {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EmpresaChecksManutencao::SetUp());
    ASSERT_NO_FATAL_FAILURE(SemeiaExtras());
    // A test may put a recording class in the place of one before anything creates it.
    EncerraServidor();
    // The plans pass the filter only for a resource of a branch the user may work in.
    DefineAcessoTotal(true, {kFilialRecursos});
    std::remove(ArquivoRelatosErroRudda().c_str());
  }

  // A process without a section and a flow of the inactive order type.
  void SemeiaExtras() {
    auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
    Texto(processo.szCodigo, "ALINHA");
    Texto(processo.szDescricao, "Alinhamento");
    processo.cAtivo = 'A';
    ObjetoServidor<IQVPP_Processo> processos(CLSID_QVPP_Processo, IID_IQVPP_Processo);
    ASSERT_EQ(processos->Grava(0, processo, &semSecao_), S_OK);
    auto fluxo = Zerado<_REG_VARMO_FLUXOPS>();
    Texto(fluxo.szCodigo, "PERFIL");
    Texto(fluxo.szDescricao, "Perfil");
    fluxo.lPonteiroTipoOP = tipoOP_[1];
    fluxo.cAtivo = 'A';
    ObjetoServidor<IQVPP_FluxoProcesso> fluxos(CLSID_QVPP_FluxoProcesso, IID_IQVPP_FluxoProcesso);
    ASSERT_EQ(fluxos->GravaFluxo(0, fluxo, &perfil_), S_OK);
  }

  template <class Edit>
  void Inicializa(Edit& edit) {
    ASSERT_TRUE(edit.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste));
  }

  int32_t semSecao_ = 0;
  int32_t perfil_ = 0;
};

// Typing a known code, an unknown one and one too long, then choosing the second row of the lookup.
TEST_F(EditEntidades, EveryControlChecksTypedCodesAndListsItsRecordsInItsLookup) {
  const std::vector<CasoEdit> casos = {
      Caso<CEditColecao>("EditColecao", "C1", "Verao", "Projeto não cadastrado.", colecoes_[0], {"C1", "C2"}),
      Caso<CEditFluxoProcesso>("EditFluxoProcesso", "CHAPA", "Chapa dobrada", "Fluxo de processos não cadastrado.", fluxo_, {"CHAPA", "PERFIL"}),
      Caso<CEditMotivoRefugo>("EditMotivoRefugo", "R1", "Trinca", "Motivo de Refugo não cadastrado.", motivosRefugo_[0], {"R1", "R2"}),
      Caso<CEditOperacaoProducao>("EditOperacaoProducao", "OP1", "Corte", "Operação de produção não cadastrada.", operacoes_[0], {"OP1"}),
      Caso<CEditPlanoManutencao>("EditPlanoManutencao", "PREV", "PREV", "Manutenção não cadastrada.", plano_[0], {"PREV", "CONT"}),
      // Sorted on entry: the process saved last comes first.
      Caso<CEditProcesso>("EditProcesso", "CORTE", "Corte", "Processo não cadastrado.", processos_[0], {"ALINHA", "CORTE", "DOBRA"}),
      Caso<CEditRecurso>("EditRecurso", "PRENSA01", "PRENSA01", "Recurso não cadastrado.", maquina_, {"PRENSA01", "OPERADOR"}),
      Caso<CEditSecaoProducao>("EditSecaoProducao", "S1", "Estamparia", "Seção não cadastrada.", static_cast<long>(secoes_[0]), {"S1", "S2"}),
      Caso<CEditTipoOP>("EditTipoOP", "TA", "Tipo de ordem", "Tipo de OP não cadastrada.", tipoOP_[0], {"TA"}),
      Caso<CEditTipoRecurso>("EditTipoRecurso", "MAQ", "Maquina", "Tipo de recurso não cadastrado.", static_cast<long>(tipoRecurso_[0]),
                             {"MAQ", "PES"}),
  };
  ASSERT_EQ(casos.size(), std::size(kDeclaracoesEdit));
  for (size_t i = 0; i < casos.size(); ++i) {
    const CasoEdit& caso = casos[i];
    const DeclaracaoEdit& declaracao = kDeclaracoesEdit[i];
    SCOPED_TRACE(caso.nome);
    ASSERT_STREQ(declaracao.szFonte, caso.nome.c_str());
    std::unique_ptr<CQVPPBaseEdit> edit = caso.cria();
    UsuarioSimulado usuario(empresa_.Relogio());
    Tela tela(*edit);
    ASSERT_NO_FATAL_FAILURE(Inicializa(*edit));

    usuario.Clica(tela.Codigo());
    usuario.Digita("ABCDEFGHIJK");
    EXPECT_EQ(UsuarioSimulado::Texto(tela.Codigo()), "ABCDEFGHIJ");
    usuario.Clica(tela.Outro());
    ASSERT_EQ(usuario.Caixas().size(), 1u);
    EXPECT_EQ(usuario.Caixas()[0].text, caso.mensagem);
    EXPECT_EQ(usuario.Caixas()[0].style, 48u);
    EXPECT_EQ(GetFocus(), tela.Codigo());
    EXPECT_EQ(edit->GetEstadoValor(), ESTADO_VALOR_INVALIDO);
    EXPECT_EQ(caso.posicao(*edit), 0);

    edit->SetText("");
    usuario.Digita(caso.codigo);
    usuario.Espera(kAlemDoCliqueDuplo);
    usuario.Clica(tela.Outro());
    EXPECT_EQ(usuario.Caixas().size(), 1u);
    EXPECT_EQ(edit->GetEstadoValor(), ESTADO_VALOR_VALIDO);
    EXPECT_EQ(UsuarioSimulado::Texto(tela.Descricao()), caso.descricao);
    EXPECT_EQ(caso.posicao(*edit), caso.ponteiro);

    std::vector<std::vector<std::string>> vistas;
    usuario.RoteiroDoDialogo(declaracao.szTitulo, [&](UsuarioSimulado& u, HWND dialogo) {
      const CConsulta& consulta = ConsultaDe(dialogo);
      EXPECT_STREQ(consulta.GetIDConsulta(), declaracao.szIDConsulta);
      std::vector<std::pair<std::string, int>> colunas;
      for (const CConsulta::Coluna& c : consulta.GetColunas()) colunas.emplace_back(std::string(c.titulo), c.largura);
      std::vector<std::pair<std::string, int>> esperadas = {{"Código"_ansi, 90}, {"Descrição"_ansi, 250}};
      if (declaracao.szColunaExtra) esperadas.emplace_back(declaracao.szColunaExtra, declaracao.iLarguraExtra);
      EXPECT_EQ(colunas, esperadas);
      vistas = LinhasVistas(dialogo);
      u.Tecla(VK_DOWN);
      u.Tecla(VK_RETURN);
    });
    usuario.Espera(kAlemDoCliqueDuplo);
    usuario.Clica(tela.Codigo());
    usuario.Tecla(VK_CONSULTA_EDIT);
    ASSERT_EQ(vistas.size(), caso.linhas.size() + 1);
    for (size_t linha = 0; linha < caso.linhas.size(); ++linha) EXPECT_EQ(vistas[linha + 1].at(0), caso.linhas[linha]);
    const std::string escolhida = caso.linhas.size() > 1 ? caso.linhas[1] : caso.linhas[0];
    EXPECT_EQ(UsuarioSimulado::Texto(tela.Codigo()), escolhida);
    EXPECT_EQ(edit->GetEstadoValor(), ESTADO_VALOR_VALIDO);
  }
  EXPECT_TRUE(LeRelatosErroRudda().empty());
}

// The three ways into the lookup on the process control: a double click opens it without a lookup
// button while F4 then does not, and a command 5000 with another notification is no lookup. The
// process rows show an empty section for a process without one.
TEST_F(EditEntidades, TheLookupOpensByDoubleClickWithoutButtonAndShowsEachProcessSection) {
  CEditProcesso edit;
  UsuarioSimulado usuario(empresa_.Relogio());
  Tela tela(edit, false);
  ASSERT_NO_FATAL_FAILURE(Inicializa(edit));
  ASSERT_EQ(edit.GetBtnConsulta(), nullptr);

  usuario.Clica(tela.Codigo());
  usuario.Tecla(VK_CONSULTA_EDIT);
  edit.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CONSULTA_EDIT, 1), 0);
  AfxPumpUntilIdle();

  std::vector<std::vector<std::string>> vistas;
  usuario.RoteiroDoDialogo("Relação de Processos"_ansi, [&](UsuarioSimulado& u, HWND dialogo) {
    EXPECT_TRUE(ConsultaDe(dialogo).GetOrdenarNaEntrada());
    vistas = LinhasVistas(dialogo);
    u.Tecla(VK_RETURN);
  });
  usuario.Espera(kAlemDoCliqueDuplo);
  usuario.ClicaDuplo(tela.Codigo());
  const std::vector<std::vector<std::string>> esperadas = {
      {"Código"_ansi, "Descrição"_ansi, "Seção"_ansi},
      {"ALINHA", "Alinhamento", ""},
      {"CORTE", "Corte", "Estamparia"},
      {"DOBRA", "Dobra", "Estamparia"},
  };
  EXPECT_EQ(vistas, esperadas);
  EXPECT_EQ(UsuarioSimulado::Texto(tela.Codigo()), "ALINHA");
  EXPECT_EQ(edit.GetPosicao(), semSecao_);
  EXPECT_EQ(UsuarioSimulado::Texto(tela.Descricao()), "Alinhamento");

  edit.SetMascara("");
  EXPECT_FALSE(edit.GetUsaMascara());
  edit.SetMascara("999");
  EXPECT_TRUE(edit.GetUsaMascara());
}

// Positions by pointer: a known one shows the code, 0 empties the control, an unreadable one is
// reported and leaves the text; an inactive order type is found by GetPosicao (filter ignored) but
// refused by Existe (filter honoured); a record that GetPosicao cannot read is reported and zeroed.
TEST_F(EditEntidades, PositionsByPointerFindHiddenCodesAndReportFailedReads) {
  CEditTipoOP edit;
  UsuarioSimulado usuario(empresa_.Relogio());
  Tela tela(edit);
  ASSERT_NO_FATAL_FAILURE(Inicializa(edit));

  EXPECT_TRUE(edit.SetPosicao(tipoOP_[1]));
  EXPECT_EQ(UsuarioSimulado::Texto(tela.Codigo()), "TI");
  EXPECT_EQ(edit.GetEstadoValor(), ESTADO_VALOR_VALIDO);
  EXPECT_EQ(edit.GetPosicao(), tipoOP_[1]);
  CString codigo("TI");
  EXPECT_FALSE(edit.Existe(&codigo));
  EXPECT_EQ(UsuarioSimulado::Texto(tela.Descricao()), "Tipo de ordem");

  EXPECT_TRUE(edit.SetPosicao(0));
  EXPECT_EQ(UsuarioSimulado::Texto(tela.Codigo()), "");
  EXPECT_EQ(edit.GetEstadoValor(), ESTADO_VALOR_INVALIDO);
  EXPECT_EQ(UsuarioSimulado::Texto(tela.Descricao()), "");
  EXPECT_EQ(edit.GetPosicao(), 0);

  ASSERT_TRUE(edit.SetPosicao(tipoOP_[0]));
  EXPECT_TRUE(edit.SetPosicao(999));
  EXPECT_EQ(UsuarioSimulado::Texto(tela.Codigo()), "TA");
  EXPECT_EQ(edit.GetEstadoValor(), ESTADO_VALOR_INVALIDO);
  const std::vector<RelatoErroRudda> relatos = LeRelatosErroRudda();
  ASSERT_EQ(relatos.size(), 1u);
  EXPECT_EQ(Relato(relatos[0]), Relato({relatos[0].hr, 909012, 1702, "TESTE", "EditTipoOP", 118, kCompilacao}));
  EXPECT_TRUE(FAILED(relatos[0].hr));

  // A resource whose detail text cannot be read: GetPosicao reports it, zeroes the record and gives
  // false; the pointer stays.
  CEditRecurso recurso;
  Tela telaRecurso(recurso);
  ASSERT_NO_FATAL_FAILURE(Inicializa(recurso));
  ASSERT_TRUE(recurso.SetPosicao(maquina_));
  empresa_.Escreve("PPRECDET.DAT", "danificado");
  int32_t ponteiro = 0;
  _REG_PP_RECURSOPS reg;
  std::memset(&reg, 0x55, sizeof reg);
  EXPECT_FALSE(recurso.GetPosicao(ponteiro, &reg));
  EXPECT_EQ(ponteiro, maquina_);
  const _REG_PP_RECURSOPS zerado{};
  EXPECT_EQ(std::memcmp(&reg, &zerado, sizeof reg), 0);
  ASSERT_EQ(LeRelatosErroRudda().size(), 2u);
  EXPECT_EQ(Relato(LeRelatosErroRudda()[1]),
            Relato({LeRelatosErroRudda()[1].hr, 907011, 1711, "TESTE", "EditRecurso", 101, kCompilacao}));
}

// SetFiltrarPorProduto positions an empty control on the only flow or order type that passes,
// leaves it empty with several or none, and leaves a typed text alone.
TEST_F(EditEntidades, FilteringByProductSelectsTheOnlyRecordThatPasses) {
  CEditFluxoProcesso fluxos;
  CEditTipoOP tipos;
  UsuarioSimulado usuario(empresa_.Relogio());
  Tela telaFluxos(fluxos);
  Tela telaTipos(tipos);
  ASSERT_NO_FATAL_FAILURE(Inicializa(fluxos));
  ASSERT_NO_FATAL_FAILURE(Inicializa(tipos));
  const _REG_POSICAO_PRODUTOPS qualquer{};
  _REG_POSICAO_PRODUTOPS semFicha{};
  semFicha.lPonteiroProduto = 99;

  fluxos.SetFiltroTipoOP(tipoOP_[1]);
  fluxos.SetFiltrarPorProduto('P', qualquer, 0, 0);
  EXPECT_EQ(UsuarioSimulado::Texto(telaFluxos.Codigo()), "PERFIL");
  EXPECT_EQ(fluxos.GetPosicao(), perfil_);

  fluxos.SetText("CHAPA");
  fluxos.SetFiltrarPorProduto('P', qualquer, 0, 0);
  EXPECT_EQ(UsuarioSimulado::Texto(telaFluxos.Codigo()), "CHAPA");

  fluxos.LimpaFiltro();
  ASSERT_TRUE(fluxos.SetPosicao(0));
  fluxos.SetFiltrarPorProduto('P', qualquer, 0, 0);
  EXPECT_EQ(UsuarioSimulado::Texto(telaFluxos.Codigo()), "");
  fluxos.SetFiltrarPorProduto('P', semFicha, 0, 0);
  EXPECT_EQ(UsuarioSimulado::Texto(telaFluxos.Codigo()), "");

  tipos.SetFiltrarPeloUsuarioConectado(true);
  tipos.SetFiltrarPorProduto('P', qualquer, 0, 0);
  EXPECT_EQ(UsuarioSimulado::Texto(telaTipos.Codigo()), "TA");
  EXPECT_EQ(tipos.GetPosicao(), tipoOP_[0]);
  EXPECT_TRUE(LeRelatosErroRudda().empty());
}

// The order-type control filtered by the connected user: for a user without full access only the
// types that list him pass, at Inicializa, LimpaFiltro and SetFiltrarPorProduto; off, none is hidden.
TEST_F(EditEntidades, OrderTypesAreFilteredByTheConnectedUserWhenAsked) {
  // User 8 works without full access; TA lists him, TB only user 7.
  UsuarioDF supervisor = Zerado<UsuarioDF>();
  supervisor.lChave = kUsuarioTeste;
  supervisor.regUsuario.cUsuarioSupervisor = 1;
  supervisor.regPermissoes.cPermissao[kFilialRecursos] = 1;
  UsuarioDF outro = supervisor;
  outro.lChave = kOutroUsuario;
  outro.regUsuario.cUsuarioSupervisor = 0;
  ASSERT_EQ(GravaUsuariosDF(Instalacao::kEmpresa, {supervisor, outro}), S_OK);
  _REG_VARMO_TIPO_OP_USUARIOPS soSupervisor[1] = {{kUsuarioTeste, 1, 1, 1, {}}};
  auto tipo = Zerado<_REG_VARMO_TIPO_OPPS>();
  Texto(tipo.szCodigo, "TB");
  Texto(tipo.szDescricao, "Beneficiamento");
  tipo.cAtivo = 'A';
  tipo.lPonteiroContaContabil = kConta;
  tipo.usQtdUsuarios = 1;
  tipo.pregTipoOPUsuario = soSupervisor;
  int32_t tb = 0;
  {
    ObjetoServidor<IQVPP_TipoOP> tipos(CLSID_QVPP_TipoOP, IID_IQVPP_TipoOP);
    ASSERT_EQ(tipos->Grava(0, tipo, &tb), S_OK);
  }

  CEditTipoOP edit;
  UsuarioSimulado usuario(empresa_.Relogio());
  Tela tela(edit);
  const _REG_POSICAO_PRODUTOPS qualquer{};
  auto existe = [&edit](const char* codigo) {
    CString texto(codigo);
    return edit.Existe(&texto);
  };
  edit.SetFiltrarPeloUsuarioConectado(true);
  ASSERT_TRUE(edit.Inicializa(Instalacao::kEmpresa, kOutroUsuario, kSessaoTeste));
  EXPECT_TRUE(existe("TA"));
  EXPECT_FALSE(existe("TB"));

  edit.SetFiltrarPeloUsuarioConectado(false);
  edit.LimpaFiltro();
  EXPECT_TRUE(existe("TB"));
  edit.SetFiltrarPeloUsuarioConectado(true);
  edit.LimpaFiltro();
  EXPECT_FALSE(existe("TB"));

  // Two active types pass without the user's filter, so nothing is chosen; with it, only TA.
  edit.SetFiltrarPeloUsuarioConectado(false);
  edit.SetFiltrarPorProduto('P', qualquer, 0, 0);
  EXPECT_EQ(UsuarioSimulado::Texto(tela.Codigo()), "");
  EXPECT_TRUE(existe("TB"));
  edit.SetFiltrarPeloUsuarioConectado(true);
  edit.SetFiltrarPorProduto('P', qualquer, 0, 0);
  EXPECT_EQ(UsuarioSimulado::Texto(tela.Codigo()), "TA");
  EXPECT_EQ(edit.GetPosicao(), tipoOP_[0]);
  EXPECT_FALSE(existe("TB"));
  EXPECT_TRUE(LeRelatosErroRudda().empty());
}

// Over a company with technical sheets: a product's sheet leads to its one flow and, through the
// flow, to its one order type; a product without a sheet leads to none.
class EditEntidadesFichas : public EmpresaChecksFichas {};

TEST_F(EditEntidadesFichas, FilteringByAProductWithASheetSelectsItsFlowAndOrderType) {
  CEditFluxoProcesso fluxos;
  CEditTipoOP tipos;
  UsuarioSimulado usuario(empresa_.Relogio());
  Tela telaFluxos(fluxos);
  Tela telaTipos(tipos);
  ASSERT_TRUE(fluxos.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste));
  ASSERT_TRUE(tipos.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste));
  _REG_POSICAO_PRODUTOPS semFicha{};
  semFicha.lPonteiroProduto = kInsumo;
  _REG_POSICAO_PRODUTOPS comFicha{};
  comFicha.lPonteiroProduto = kProdutoFicha;
  comFicha.iPonteiroItemGrade1 = 1;

  fluxos.SetFiltrarPorProduto('P', semFicha, kFilial, 0);
  tipos.SetFiltrarPorProduto('P', semFicha, kFilial, 0);
  EXPECT_EQ(UsuarioSimulado::Texto(telaFluxos.Codigo()), "");
  EXPECT_EQ(UsuarioSimulado::Texto(telaTipos.Codigo()), "");

  fluxos.SetFiltrarPorProduto('P', comFicha, kFilial, 0);
  tipos.SetFiltrarPorProduto('P', comFicha, kFilial, 0);
  EXPECT_EQ(UsuarioSimulado::Texto(telaFluxos.Codigo()), "FC");
  EXPECT_EQ(fluxos.GetPosicao(), fluxo_);
  EXPECT_EQ(UsuarioSimulado::Texto(telaTipos.Codigo()), "TF");
  EXPECT_EQ(tipos.GetPosicao(), tipoOP_);
  EXPECT_TRUE(LeRelatosErroRudda().empty());
}

// A class that the hub cannot obtain is reported with the process control's identifier; the
// controls that create their own server send the session with their full-initialisation flag.
TEST_F(EditEntidades, AMissingClassIsReportedAndOwnServersGetTheSessionWithTheirFlag) {
  const HRESULT kNaoRegistrada = static_cast<HRESULT>(0x80040154);
  ClasseGravadora processos(CLSID_QVPP_Processo, IID_IQVPP_Processo, typeid(IQVPP_Processo), kNaoRegistrada);
  ClasseGravadora fluxos(CLSID_QVPP_FluxoProcesso, IID_IQVPP_FluxoProcesso, typeid(IQVPP_FluxoProcesso), S_OK);
  ClasseGravadora colecoes(CLSID_QVPP_Colecao, IID_IQVPP_Colecao, typeid(IQVPP_Colecao), S_OK);
  {
    CEditProcesso processo;
    CEditFluxoProcesso fluxo;
    CEditColecao colecao;
    UsuarioSimulado usuario(empresa_.Relogio());
    Tela tela(processo);
    ASSERT_NO_FATAL_FAILURE(Inicializa(processo));
    fluxo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    colecao.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  }
  const std::vector<RelatoErroRudda> relatos = LeRelatosErroRudda();
  // The recording classes answer SetFiltro with E_NOTIMPL: the own servers' filters are reported too.
  ASSERT_EQ(relatos.size(), 3u);
  EXPECT_EQ(Relato(relatos[0]), Relato({kNaoRegistrada, 310280, 1703, "TESTE", "EditProcesso", 40, kCompilacao}));
  EXPECT_EQ(Relato(relatos[1]), Relato({E_NOTIMPL, 902003, 1704, "TESTE", "EditFluxoProcesso", 49, kCompilacao}));
  EXPECT_EQ(Relato(relatos[2]), Relato({E_NOTIMPL, 901003, 1714, "TESTE", "EditColecao", 49, kCompilacao}));
  for (const auto& [classe, completo] : {std::pair{&fluxos, 1}, std::pair{&colecoes, 0}}) {
    const std::vector<ClasseGravadora::Chamada> chamadas = classe->Chamadas();
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_STREQ(chamadas[0].registro.szEmpresa, "TESTE");
    EXPECT_EQ(chamadas[0].registro.usUsuario, kUsuarioTeste);
    EXPECT_EQ(chamadas[0].registro.lNumeroSessao, kSessaoTeste);
    EXPECT_EQ(chamadas[0].registro.cInicializarCompleto, completo);
    EXPECT_EQ(chamadas[0].versao, 64);
    EXPECT_EQ(classe->Vivos(), 0);
  }
}

// "Incluir" in the lookup starts the registration program with the session; the plan control starts
// the resources' program.
TEST_F(EditEntidades, IncluirStartsTheRegistrationProgramWithTheSession) {
  using namespace std::chrono_literals;
  ProgramaCadastro recursos(empresa_.GetInstalacao(), "PPCadRecurso");
  CEditPlanoManutencao edit;
  UsuarioSimulado usuario(empresa_.Relogio());
  Tela tela(edit);
  ASSERT_NO_FATAL_FAILURE(Inicializa(edit));
  edit.HabilitaInclusao(1);
  usuario.RoteiroDoDialogo("Relação de Manutenções"_ansi, [](UsuarioSimulado& u, HWND dialogo) {
    u.Clica(::GetDlgItem(dialogo, IDC_CONSULTA_INCLUIR));
    u.Tecla(VK_ESCAPE);
  });
  usuario.Clica(tela.Codigo());
  usuario.Tecla(VK_CONSULTA_EDIT);
  ASSERT_TRUE(recursos.EsperaExecucoes(1, 20s));
  const std::vector<std::string> esperados = {"-ETESTE", "-U7", "-L4242"};
  EXPECT_EQ(recursos.Execucoes().at(0), esperados);
  EXPECT_EQ(UsuarioSimulado::Texto(tela.Codigo()), "");
}

}  // namespace
