// The daily flow's company run out of memory at each allocation of each call in turn
// (VarreduraAlocacao.h): the Inicializa of its first session, a change of the master settings, the
// default calendar that the flow's section takes, GravaOP of the flow's order, the reports of its first and last process, the
// listing of its in-house reports and the removal of the last report. No point may end the
// process; each call answers an error with the company as before it, or its own answer with the
// company as after it; and the call with memory enough then ends as it does whole.
//
// The company is compared as ArquivosVigentes and EstoqueVigente see it (every file of its modules,
// the history service's lines among them: a call whose history line or audit record (".HIS") ran
// out of memory is whole without it, since the calls ignore their answer). In CI each call tries about
// kPontosCI points at a stride, and GravaOP, the last report and its removal every fourth point in
// the normal stage (tests/demo/CMakeLists.txt); scripts/sem_memoria.sh runs every point of each.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demo/FluxoPrincipal.h"
#include "demo/RelatoriosDemo.h"
#include "platform/com/apartment.h"
#include "tests/crash/Queda.h"
#include "tests/demo/EmpresaFluxo.h"
#include "tests/server/VarreduraAlocacao.h"
#include "tests/server/op/EstoqueVigente.h"
#include "tests/support/EsperaFilhos.h"

namespace SemMemoriaTest {

namespace {

constexpr uint32_t kPontosCI = 12;
constexpr uint16_t kVersaoInterface = 64;
constexpr const char* kHistorico = "HISTORICO/TESTE.LOG";

// What the preparing child left for the sweep's children.
struct Preparo {
  CadastrosFluxo cadastros;
  uint32_t ulChaveOP;
  uint32_t ulChaveApontamento;  // of the last process
};

// The session of the child that runs the points.
std::unique_ptr<ObjetosFluxo> g_objetos;

class SemMemoria : public Fluxo {
 protected:
  EstadoVarredura Estado() const {
    EstadoVarredura estado = ArquivosVigentes(empresa_.ArquivosModulos());
    std::string estoque;
    for (const std::string& parte : EstoqueVigente()) estoque += parte;
    estado["ES standing"] = estoque;
    return estado;
  }

  // The flow's steps before the call, run and saved by a child: -1 none, 0 a first session, 1 the
  // master data, 2 the order, 3 and 4 the reports of its first and last process.
  void Prepara(int passos) {
    ASSERT_NO_FATAL_FAILURE(CorreFilho(
        [&]() -> HRESULT {
          CoInitializeEx(nullptr, COINIT_MULTITHREADED);
          ObjetosFluxo o;
          std::ostringstream saida;
          Preparo& p = *preparo_;
          HRESULT hr = o.Cria(Parametros(), saida);
          if (passos < 0) return S_OK;
          if (SUCCEEDED(hr) && passos >= 1) hr = CadastraFluxo(o, Parametros(), p.cadastros, saida);
          if (SUCCEEDED(hr) && passos >= 2) hr = GravaOPFluxo(o, Parametros(), p.cadastros, p.ulChaveOP);
          for (int processo = 0; processo + 3 <= passos && SUCCEEDED(hr); ++processo) {
            hr = GravaApontamentoFluxo(o, Parametros(), p.cadastros, p.ulChaveOP, processo, p.ulChaveApontamento);
            if (SUCCEEDED(hr)) hr = AtualizaSituacaoFluxo(o, p.cadastros, p.ulChaveOP, processo);
          }
          return hr;
        },
        std::chrono::minutes(5)));
  }

  static HRESULT AbreSessao() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    g_objetos = std::make_unique<ObjetosFluxo>();
    std::ostringstream saida;
    return g_objetos->Cria(Parametros(), saida);
  }

  // Sweeps the call over the company as the steps before it leave it; `retomavel`: a call of whole
  // steps (VarreduraAlocacao.h).
  void Varre(const char* nome, int passos, std::function<HRESULT()> abre, std::function<HRESULT()> chama,
             bool retomavel = false) {
    if (passos >= 0) {
      ASSERT_NO_FATAL_FAILURE(Prepara(passos));
    }
    const auto antes = empresa_.ArquivosModulos();
    const CenarioAlocacao cenario{nome, std::move(abre), std::move(chama), [this] { return Estado(); },
                                  [&] { empresa_.RestauraModulos(antes); }, kHistorico, {".HIS"}, retomavel};
    ASSERT_NO_FATAL_FAILURE(VarreAlocacoes(cenario, kPontosCI));
  }

  static HRESULT GravaRelato(const CadastrosFluxo& cadastros, uint32_t ulChaveOP, int processo) {
    uint32_t ulChave = 0;
    return GravaApontamentoFluxo(*g_objetos, Parametros(), cadastros, ulChaveOP, processo, ulChave);
  }

  // A new object of the class, initialised on the flow's company, given to `usa` and released.
  template <class Interface>
  static HRESULT ComObjeto(REFCLSID clsid, REFIID iid, const std::function<HRESULT(Interface&)>& usa) {
    Interface* objeto = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, iid, reinterpret_cast<void**>(&objeto));
    if (FAILED(hr)) return hr;
    _REG_VARMO_INICIALIZAPS sessao{};
    std::strcpy(sessao.szEmpresa, Parametros().empresa);
    sessao.usUsuario = Parametros().usUsuario;
    sessao.lNumeroSessao = Parametros().lSessao;
    sessao.cInicializarCompleto = 1;
    hr = objeto->Inicializa(sessao, kVersaoInterface);
    if (SUCCEEDED(hr)) hr = usa(*objeto);
    objeto->Release();
    return hr;
  }

  Partilhado<Preparo> preparo_;
};

HRESULT IniciaCOM() { return CoInitializeEx(nullptr, COINIT_MULTITHREADED); }

// The first class's Inicializa on the new company writes what sessions need, in steps that each
// stand whole (the master files and the version file, then the default calendar): a failure may
// leave the first ones, which the next session completes.
TEST_F(SemMemoria, TheFirstSession) {
  Varre("first session", -1, &IniciaCOM, [] {
    return ComObjeto<IQVPP_Calendario>(CLSID_QVPP_Calendario, IID_IQVPP_Calendario,
                                       [](IQVPP_Calendario&) { return S_OK; });
  }, true);
}

// The first session as the daily flow opens it, with its master data: every object of the flow
// created and initialised on the new company (the server's run and the stand-ins' started in the
// child, so that their threads meet the failures too), then the flow's master data registered.
// Each step that a failure cuts short is made whole by the next session: the company's files are
// made in steps (the version file first), and the master data's registrations are each whole.
TEST_F(SemMemoria, TheFirstSessionWithItsMasterData) {
  Varre("first session with its master data", -1, &IniciaCOM, [] {
    ObjetosFluxo objetos;
    std::ostringstream saida;
    CadastrosFluxo cadastros;
    HRESULT hr = objetos.Cria(Parametros(), saida);
    if (SUCCEEDED(hr)) hr = CadastraFluxo(objetos, Parametros(), cadastros, saida);
    return hr;
  }, true);
}

// The master settings as the installation sets them: read, a setting changed, saved with the
// record as it was in their audit file and a history line.
TEST_F(SemMemoria, TheMasterSettings) {
  Varre("master settings", 0, &IniciaCOM, [] {
    return ComObjeto<IQVPP_MestrePP>(CLSID_QVPP_MestrePP, IID_IQVPP_MestrePP, [](IQVPP_MestrePP& mestre) {
      _REG_VARMO_MESTRE regMestre;
      if (const HRESULT hr = mestre.Le(&regMestre); FAILED(hr)) return hr;
      regMestre.cPermiteItemOPComplemento = regMestre.cPermiteItemOPComplemento ? 0 : 1;
      return mestre.Grava(regMestre);
    });
  });
}

// The company's default calendar, which the flow's section takes when the company has none.
TEST_F(SemMemoria, TheDefaultCalendar) {
  Varre("default calendar", 0, &AbreSessao, [] {
    _REG_PP_CALENDARIOPS calendario{};
    std::strcpy(calendario.szNome, "PADRAO");
    uint32_t ulCalendario = 0;
    return g_objetos->calendario->GravaCalendario(1, calendario, &ulCalendario);
  });
}

// A new target of the flow's month (of the input, beside the product's that the master data made):
// saved with what the orders hold for it, which needs the order server, made before the save.
TEST_F(SemMemoria, ANewProductionTarget) {
  Varre("new production target", 1, &AbreSessao, [this] {
    uint32_t ulMeta = preparo_->cadastros.ulMeta;
    _REG_PP_META_PRODUCAOPS meta{};
    if (const HRESULT hr = g_objetos->metas->LePonteiros(1, &ulMeta, &meta, 0); FAILED(hr)) return hr;
    _REG_PP_META_PRODUCAOPS nova{};
    nova.regKey = meta.regKey;
    nova.regKey.regPosicaoProdutoServico.lPonteiroProduto = kInsumo;
    nova.vQuantPretendida.int64 = 50 * kUm;
    uint32_t ulChave = 0;
    return g_objetos->metas->Grava(0, nova, &ulChave);
  });
}

TEST_F(SemMemoria, GravaOP) {
  Varre("GravaOP", 1, &AbreSessao, [this] {
    uint32_t ulChave = 0;
    return GravaOPFluxo(*g_objetos, Parametros(), preparo_->cadastros, ulChave);
  });
}

TEST_F(SemMemoria, TheReportOfTheFirstProcess) {
  Varre("report of the first process", 2, &AbreSessao,
        [this] { return GravaRelato(preparo_->cadastros, preparo_->ulChaveOP, 0); });
}

TEST_F(SemMemoria, TheReportOfTheLastProcess) {
  Varre("report of the last process", 3, &AbreSessao,
        [this] { return GravaRelato(preparo_->cadastros, preparo_->ulChaveOP, 1); });
}

// The listing of the order's in-house reports (API), from the creation of QVPP_Relatorios to the
// files it writes (outside the company, which a report leaves as it is).
TEST_F(SemMemoria, AReport) {
  Instalacao& instalacao = empresa_.GetInstalacao();
  instalacao.dir().Write("relatorios/.keep", "");
  instalacao.dir().Write("saida/.keep", "");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda", "Relatorios", instalacao.dir().windows_path() + "relatorios\\");
  std::vector<std::string> layouts;
  std::ostringstream saida;
  ASSERT_EQ(GravaLayoutsDemo(layouts, saida), S_OK) << saida.str();
  const std::string relatorio = instalacao.dir().windows_path() + "saida\\API";
  Varre("report API", 4, &IniciaCOM, [relatorio] {
    std::vector<std::string> arquivos;
    std::ostringstream saida;
    return RelatorioAPIDemo(Instalacao::kEmpresa, "Empresa Teste", relatorio, arquivos, saida);
  });
}

TEST_F(SemMemoria, TheRemovalOfTheLastReport) {
  Varre("removal of the last report", 4, &AbreSessao,
        [this] { return g_objetos->op->RemoveApontamento(preparo_->ulChaveApontamento); });
}

}  // namespace

}  // namespace SemMemoriaTest
