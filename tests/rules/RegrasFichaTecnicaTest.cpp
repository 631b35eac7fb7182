// The technical-sheet rule over a company whose sheets are saved through the module's sheet class
// (reached through COM by the rule's hub): a valid sheet of a product with one step (a consumed
// product, a tolerance, a label), and each check made to fail in turn; the key against the sheets
// saved; the same checks accumulating, as the importer runs them, where a bad tolerance or label
// still ends the check; and the single-row checks of the screens.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/family/base/ProdutoDF.h"
#include "platform/family/comum/ConsultaFamilia.h"
#include "rules/CPPTrataDadosFichaTecnica.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/rules/ValidaRegra.h"
#include "tests/support/ObjetoFalso.h"

namespace {

using PPMensagemErro = CPPServidores::PPMensagemErro;
using Ficha = CPPDadosFichaTecnica;
using Processo = CPPDadosFichaTecnicaProcesso;
using Produto = CPPDadosFichaTecnicaProduto;
using Tolerancia = CPPDadosFichaTecnicaTolerancia;
using Etiqueta = CPPDadosFichaTecnicaEtiqueta;

// The top bit is set, so the value is negative as an HRESULT and FAILED holds for it. The cast is
// needed because the literal does not fit a signed 32-bit integer.
constexpr HRESULT kFalhaConsulta = static_cast<HRESULT>(0x80040123);

// Base system records of this test, after the fixture's.
constexpr int32_t kProdutoKit = 40;
// A service is addressed by its place in SERVICOS.DAT, counted from 1. SemeiaBase therefore checks
// that the fixture left exactly one record before it appends this one.
constexpr int32_t kServicoDeTerceiros = 2;  // the second service
// Inventory: the fixture's two locations (1 active, 2 inactive) get classifications; more follow.
constexpr int32_t kLocalEPT = 3;
constexpr int32_t kLocalGrupoInteiro = 4;  // classification "12", no point
constexpr int32_t kLocalOutraFilial = 5;   // its group belongs to branch 2
constexpr int32_t kLocalSemGrupo = 6;      // no group of its classification
constexpr uint16_t kOutraFilial = 2;

// One entry of the accumulated list: its code, item, and whether it carries a failed HRESULT.
std::string Entrada(const PPMensagemErro& e) {
  // Gives text such as "115[1]" for a plain refusal, or "0[5] hr" for a failed read at item 5. The
  // HRESULT's value and usExtra are left out, so a list comparison does not cover them.
  return std::to_string(e.lCodigo) + "[" + std::to_string(e.usCampo) + "]" + (FAILED(e.hr) ? " hr" : "");
}

// The rule as the importer drives it: accumulating, its list read after the check.
class RegraAcumulando : public CPPTrataDadosFichaTecnica {
 public:
  // The mode is chosen at construction, so it is already in force before the first check of a rule
  // made through NovaRegra.
  RegraAcumulando() { SetAcumularMsgErros(true); }
  std::vector<std::string> Lista() {
    std::vector<std::string> lista;
    // Entries keep the order in which the check added them. The tests compare the whole vector, so
    // a change in the order of the checks shows up as well as a missing or extra entry.
    for (int i = 0; i < ErrosAcumulados().GetSize(); ++i) lista.push_back(Entrada(ErrosAcumulados()[i]));
    return lista;
  }
};

// Adds to the common company the few records this rule needs in order to fail in each way, and
// builds sheets that pass. A test takes a passing sheet and changes one thing, so the code it gets
// back can only come from that change.
class RegrasFichaTecnica : public EmpresaRegras {
 protected:
  void SetUp() override {
    EmpresaRegras::SetUp();
    // A fatal assertion leaves only the function it stands in, so a failure in the base SetUp has
    // to be asked for here. Without this the seeding would run on a company that was not set up.
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(SemeiaBase());
    ASSERT_NO_FATAL_FAILURE(SemeiaEstoque());
  }
  std::string Diretorio(const char* modulo) {
    // The result ends in a separator because the table name is joined to it. The company is
    // spelled out here while the writers use Instalacao::kEmpresa, and both must name the same
    // one, or a table would be read from one place and written to another.
    return empresa_.GetInstalacao().dir().windows_path() + "empresas\\TESTE\\" + modulo + "\\";
  }
  // A table of the base system's directory, read, changed and written back whole.
  template <class T>
  void MudaTabelaDF(const char* arquivo, const std::function<void(std::vector<T>&)>& muda) {
    std::vector<T> registros;
    // A table that cannot be read stops here, before the write. Otherwise the file would be
    // replaced by one holding just the new records, and the fixture's own would be lost.
    ASSERT_EQ(LeTabelaFamilia(Diretorio("DF"), arquivo, registros), S_OK) << arquivo;
    muda(registros);
    // The record size comes from T, so the template argument given by the caller must be the
    // structure the file really holds. Nothing else ties the two together.
    ASSERT_EQ(SemeiaTabelaFamilia(Instalacao::kEmpresa, "DF", arquivo, sizeof(T), RegistrosFamilia(registros)), S_OK);
  }

  // A kit and a service held for others.
  void SemeiaBase() {
    MudaTabelaDF<_REG_PRODUTOPS>("PRODUTOS.DAT", [](auto& produtos) {
      auto kit = Zerado<_REG_PRODUTOPS>();
      // Unlike a service, the product carries its own pointer in the record, so the number 40 does
      // not depend on how many products the fixture wrote.
      kit.lPonteiroProduto = kProdutoKit;
      kit.cTipo = 'P';
      // This flag is what the kit cases rest on: a consumed product with it set is refused with
      // 113, in the whole check and in the row check alike.
      kit.cKit = 1;
      produtos.push_back(kit);
    });
    MudaTabelaDF<_REG_SERVICOSPS>("SERVICOS.DAT", [](auto& servicos) {
      // Guards the number of kServicoDeTerceiros. A failure leaves only this lambda, so the table
      // is still written back as it was read, and SetUp then stops at its own assertion.
      ASSERT_EQ(servicos.size(), 1u);
      auto deTerceiros = Zerado<_REG_SERVICOSPS>();
      deTerceiros.cTipo = 'S';
      deTerceiros.cServicoDeTerceiros = 1;
      servicos.push_back(deTerceiros);
    });
  }

  // Storage groups "12" of the sheets' branch and "9" of another; locations classified under them.
  void SemeiaEstoque() {
    CadastroEstoqueES cadastro;
    std::vector<LocalES>& locais = cadastro.locais;
    ASSERT_EQ(LeTabelaFamilia(Diretorio("ES"), "LOCAIS.DAT", locais), S_OK);
    ASSERT_EQ(locais.size(), 2u);
    // Both fixture locations get a classification under group "12" of branch 1. The active one
    // then passes the group check, and the inactive one differs only by its situation.
    for (LocalES& local : locais) Texto(local.regLocal.szClassificacao, "12.3.4");
    // The order of these rows fixes the numbers of kLocalEPT to kLocalSemGrupo: they follow the
    // fixture's two locations and become 3, 4, 5 and 6. A new row belongs at the end, with its own
    // constant.
    const struct {
      const char* codigo;
      const char* classificacao;
      uint8_t ept;
    } novos[] = {{"EPT", "12.1", 1}, {"G12", "12", 0}, {"G9", "9.1", 0}, {"G77", "77", 0}};
    for (const auto& novo : novos) {
      // Each new location is a copy of the first, active one, so it is active too. The EPT
      // location is thus refused with 42 for being EPT and not with 41 for being inactive.
      LocalES local = locais[0];
      Texto(local.regLocal.szCodigo, novo.codigo);
      Texto(local.regLocal.szClassificacao, novo.classificacao);
      local.regLocal.cEPT = novo.ept;
      locais.push_back(local);
    }
    // No group is written for "77", which is what makes the read fail for kLocalSemGrupo. Group
    // "9" exists but belongs to branch 2, so its location gives 43 and not a failed read.
    for (auto [codigo, filial] : {std::pair{"12", kFilial}, std::pair{"9", kOutraFilial}}) {
      auto grupo = Zerado<_REG_ES_GRUPO_ARMAZENAGEMPS>();
      Texto(grupo.szCodigo, codigo);
      grupo.iPonteiroFilial = filial;
      cadastro.grupos.push_back(grupo);
    }
    ASSERT_EQ(GravaCadastroEstoqueES(Instalacao::kEmpresa, cadastro), S_OK);
  }

  static Produto Consumido() {
    Produto produto;
    // The product comes first, then its grid items. Items 2 and 4 are valid for this product,
    // while the pair 2 and 8 is used further down as the combination that is refused with 15.
    produto.SetPosicaoProduto({kProdutoComGrades, 2, 4, 0});
    produto.SetQuantidade(Unidades(3));
    produto.SetPonteiroLocalEstocagem(kLocalAtivo);
    return produto;
  }
  // The limits are given in whole units and may be out of order or zero on purpose: Faixa(5, 3)
  // and Faixa(0, 0) are the refused ranges of the tests.
  static Tolerancia Faixa(int64_t minima, int64_t maxima, const char* descricao = "Faixa") {
    Tolerancia tolerancia;
    tolerancia.SetDescricao(descricao);
    tolerancia.SetQtdMinima(Unidades(minima));
    tolerancia.SetQtdMaxima(Unidades(maxima));
    return tolerancia;
  }
  static Etiqueta Rotulo(uint16_t quantidade, const char* descricao, const char* leiaute) {
    Etiqueta etiqueta;
    etiqueta.SetQuantidade(quantidade);
    etiqueta.SetDescricao(descricao);
    etiqueta.SetLeiaute(leiaute);
    return etiqueta;
  }
  // Holds one valid row of each kind. Tests that add a bad tolerance or label therefore place it
  // second, behind a row that passes.
  Processo Etapa() const {
    Processo processo;
    processo.SetPonteiroProcesso(processo_[0]);
    processo.AdicionaProduto(Consumido());
    processo.AdicionaTolerancia(Faixa(1, 5));
    processo.AdicionaEtiqueta(Rotulo(2, "Caixa", "ETQ01"));
    return processo;
  }
  // A new sheet of the product without grids at branch 1, over the active flow, in the collection,
  // dated today, with one step.
  Ficha FichaValida() const {
    // A fresh sheet is built on each call, so a test may change or save its own without touching
    // another's. Its position is not set, which is what makes the rule take it as new.
    Ficha ficha;
    ficha.SetTipoProdutoServico('P');
    ficha.SetPosicaoProdutoServico({kProdutoSemGrade, 0, 0, 0});
    ficha.SetPonteiroFluxoProcesso(fluxo_[0]);
    ficha.SetPonteiroFilial(kFilial);
    ficha.SetPonteiroColecao(colecao_);
    ficha.SetDataGravacao(DiaFixado());
    ficha.SetAtivo('A');
    ficha.AdicionaProcesso(Etapa());
    return ficha;
  }
  // The same as a service sheet: its step without a label.
  Ficha FichaServico() const {
    Ficha ficha = FichaValida();
    ficha.SetTipoProdutoServico('S');
    ficha.SetPosicaoProdutoServico({kServico, 0, 0, 0});
    // A label is refused on a service sheet with 123, so the one that Etapa adds has to go before
    // the sheet can serve as a valid base.
    ficha.GetRefProcesso(0).RemoveTodosEtiqueta();
    return ficha;
  }

  // Saved through the sheet class; its pointer.
  int32_t Grava(const Ficha& ficha) {
    _REG_VARMO_FICHA_TECNICAPS registro;
    ficha.CopiarPara(&registro);
    int32_t ponteiro = 0;
    // A position already set makes this a change of that sheet. EXPECT is used because a fatal
    // assertion cannot stand in a function that returns a value; on failure the pointer may stay
    // 0, so callers check what they get.
    EXPECT_EQ(hub_.GetIFichaTecnica()->Grava(ficha.GetPosicao(), registro, &ponteiro), S_OK);
    // CopiarPara attaches arrays to the record, and they must last until Grava has returned. They
    // are released here whether or not the save succeeded.
    Ficha::LiberaArraysDeCopiarPara(&registro);
    return ponteiro;
  }

};

void ExpectErro(const Resultado& resultado, int32_t lCodigo, uint16_t usItem, bool comHResult = false) {
  // A sheet counts as accepted only when code, item and HRESULT are all clear. An unknown
  // collection gives code 0 with item 5 and a failed HRESULT, and is still expected to be refused.
  EXPECT_EQ(resultado.aceito, lCodigo == 0 && usItem == 0 && !comHResult);
  EXPECT_EQ(resultado.erro.lCodigo, lCodigo);
  EXPECT_EQ(resultado.erro.usCampo, usItem);
  EXPECT_EQ(FAILED(resultado.erro.hr), comHResult) << std::hex << resultado.erro.hr;
}

// ---- The sheet, one failure at a time ----------------------------------------------------------------

TEST_F(RegrasFichaTecnica, EachCheckOfTheSheetFailsWithItsCodeAndItem) {
  struct Caso {
    const char* nome;
    // A function and not a ready sheet: the sheet is built when its case runs, so no case sees
    // another's changes.
    std::function<Ficha()> ficha;
    int32_t lCodigo;
    uint16_t usItem;
    bool comHResult;
  };
  auto com = [&](std::function<void(Ficha&)> muda, bool servico = false) {
    // The change and the kind are captured by copy because they are parameters of com, which has
    // returned by the time the case runs. The fixture is captured for the sheet builders.
    return [=, this] {
      Ficha ficha = servico ? FichaServico() : FichaValida();
      muda(ficha);
      return ficha;
    };
  };
  // Reaches the first step of the sheet, and comConsumido below goes one level further to its
  // first consumed product. Both end in com, so each case still starts from a whole valid sheet.
  auto comEtapa = [&](std::function<void(Processo&)> muda, bool servico = false) {
    return com([=](Ficha& f) { muda(f.GetRefProcesso(0)); }, servico);
  };
  auto comConsumido = [&](std::function<void(Produto&)> muda) {
    return comEtapa([=](Processo& p) { muda(p.GetRefProduto(0)); });
  };
  // The neighbours of a limit are listed with the limit itself. For tolerances, 0 to 0 gives 104,
  // 5 to 3 gives 105, and 4 to 4 passes, so equal limits are allowed when they are not both zero.
  // For dates, tomorrow is refused while today and yesterday pass.
  const std::vector<Caso> casos = {
      {"valid product sheet", com([](Ficha&) {}), 0, 0, false},
      {"valid service sheet", com([](Ficha&) {}, true), 0, 0, false},
      {"without collection", com([](Ficha& f) { f.SetPonteiroColecao(0); }), 0, 0, false},
      {"without steps", com([](Ficha& f) { f.RemoveTodosProcesso(); }), 0, 0, false},
      {"kind neither P nor S", com([](Ficha& f) { f.SetTipoProdutoServico('X'); }), 115, 1, false},
      {"product held for others", com([](Ficha& f) { f.SetPosicaoProdutoServico({kProdutoDeTerceiros, 0, 0, 0}); }),
       16, 1, false},
      {"unknown product", com([](Ficha& f) { f.SetPosicaoProdutoServico({999, 0, 0, 0}); }), 11, 0, true},
      {"service held for others",
       com([](Ficha& f) { f.SetPosicaoProdutoServico({kServicoDeTerceiros, 0, 0, 0}); }, true), 119, 1, false},
      {"service with a grid item", com([](Ficha& f) { f.SetPosicaoProdutoServico({kServico, 1, 0, 0}); }, true), 118,
       0, false},
      {"no flow", com([](Ficha& f) { f.SetPonteiroFluxoProcesso(0); }), 201, 2, false},
      {"no branch", com([](Ficha& f) { f.SetPonteiroFilial(0); }), 30, 3, false},
      {"dated tomorrow", com([](Ficha& f) { f.SetDataGravacao(DiaFixado() + 1); }), 109, 4, false},
      {"dated yesterday", com([](Ficha& f) { f.SetDataGravacao(DiaFixado() - 1); }), 0, 0, false},
      {"situation neither A nor I", com([](Ficha& f) { f.SetAtivo('X'); }), 5, 0, false},
      {"inactive sheet", com([](Ficha& f) { f.SetAtivo('I'); }), 0, 0, false},
      {"inactive flow", com([&](Ficha& f) { f.SetPonteiroFluxoProcesso(fluxo_[1]); }), 203, 2, false},
      {"unknown flow", com([&](Ficha& f) { f.SetPonteiroFluxoProcesso(fluxo_[1] + 50); }), 0, 2, true},
      {"unknown collection", com([&](Ficha& f) { f.SetPonteiroColecao(colecao_ + 50); }), 0, 5, true},
      // The steps.
      {"service step with a loss percentage", comEtapa([](Processo& p) { p.SetPercentualQuebra(1); }, true), 121, 0,
       false},
      {"product step with a loss percentage", comEtapa([](Processo& p) { p.SetPercentualQuebra(1); }), 0, 0, false},
      {"service step weighing gross", comEtapa([](Processo& p) { p.SetApontarPesoBruto(1); }, true), 122, 0, false},
      {"service step with a label",
       comEtapa([](Processo& p) { p.AdicionaEtiqueta(Rotulo(2, "Caixa", "ETQ01")); }, true), 123, 0, false},
      // The consumed products.
      {"a grid item of another grid", comConsumido([](Produto& p) { p.SetPosicaoProduto({kProdutoComGrades, 2, 8, 0}); }),
       15, 0, true},
      {"a kit", comConsumido([](Produto& p) { p.SetPosicaoProduto({kProdutoKit, 0, 0, 0}); }), 113, 0, false},
      {"inactive location", comConsumido([](Produto& p) { p.SetPonteiroLocalEstocagem(kLocalInativo); }), 41, 0,
       false},
      {"EPT location", comConsumido([](Produto& p) { p.SetPonteiroLocalEstocagem(kLocalEPT); }), 42, 0, false},
      {"zero quantity", comConsumido([](Produto& p) { p.SetQuantidade(Unidades(0)); }), 17, 0, false},
      {"negative quantity", comConsumido([](Produto& p) { p.SetQuantidade(Unidades(-1)); }), 17, 0, false},
      {"zero quantity given by grid", comConsumido([](Produto& p) {
         // The same zero that gives 17 in the case above passes once the product has a grid row.
         // The row is left at its defaults, so its presence alone is enough here.
         p.SetQuantidade(Unidades(0));
         p.AdicionaGrade(CPPDadosFichaTecnicaGradesProduto());
       }),
       0, 0, false},
      {"no location: its read fails first", comConsumido([](Produto& p) { p.SetPonteiroLocalEstocagem(0); }), 0, 0,
       true},
      {"classification without a point", comConsumido([](Produto& p) { p.SetPonteiroLocalEstocagem(kLocalGrupoInteiro); }),
       0, 0, false},
      {"group of another branch", comConsumido([](Produto& p) { p.SetPonteiroLocalEstocagem(kLocalOutraFilial); }), 43,
       14, false},
      {"no group", comConsumido([](Produto& p) { p.SetPonteiroLocalEstocagem(kLocalSemGrupo); }), 0, 0, true},
      // Tolerances and labels.
      {"tolerance without name", comEtapa([](Processo& p) { p.AdicionaTolerancia(Faixa(1, 5, "")); }), 4, 1, false},
      {"tolerance 0 to 0", comEtapa([](Processo& p) { p.AdicionaTolerancia(Faixa(0, 0)); }), 104, 2, false},
      {"tolerance 5 to 3", comEtapa([](Processo& p) { p.AdicionaTolerancia(Faixa(5, 3)); }), 105, 3, false},
      {"tolerance 4 to 4", comEtapa([](Processo& p) { p.AdicionaTolerancia(Faixa(4, 4)); }), 0, 0, false},
      {"label without quantity", comEtapa([](Processo& p) { p.AdicionaEtiqueta(Rotulo(0, "Caixa", "ETQ01")); }), 110,
       1, false},
      {"label without name", comEtapa([](Processo& p) { p.AdicionaEtiqueta(Rotulo(1, "", "ETQ01")); }), 111, 2, false},
      {"label without layout", comEtapa([](Processo& p) { p.AdicionaEtiqueta(Rotulo(1, "Caixa", "")); }), 25, 3,
       false},
  };
  // One rule object serves all the cases in turn. Accepted sheets come after refused ones, so an
  // error left over from an earlier check would make a later case fail.
  auto& regra = NovaRegra<CPPTrataDadosFichaTecnica>();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Ficha ficha = caso.ficha();
    ExpectErro(Valida(regra, ficha), caso.lCodigo, caso.usItem, caso.comHResult);
  }
}

TEST_F(RegrasFichaTecnica, TheStorageGroupIsAskedByTheClassificationUpToItsFirstPoint) {
  // The stand-in finds a group by its whole code, so "12.3.4" whole would find none; "12" is the
  // sheets' branch, so only the cut text passes. Location 1 holds "12.3.4", location 4 "12".
  auto& regra = NovaRegra<CPPTrataDadosFichaTecnica>();
  for (int32_t local : {kLocalAtivo, kLocalGrupoInteiro}) {
    SCOPED_TRACE(local);
    Ficha ficha = FichaValida();
    ficha.GetRefProcesso(0).GetRefProduto(0).SetPonteiroLocalEstocagem(local);
    // The counter keeps running over both turns of the loop, so the calls are measured as a
    // difference. The sheet has one consumed product, hence exactly one look-up.
    const int antes = estoque_.Armazenagem.Chamadas("LeGrupoArmazenagem");
    ExpectErro(Valida(regra, ficha), 0, 0);
    EXPECT_EQ(estoque_.Armazenagem.Chamadas("LeGrupoArmazenagem") - antes, 1);
  }
}

// ---- The key ---------------------------------------------------------------------------------------------

TEST_F(RegrasFichaTecnica, OneKeyNamesOneSheetWhetherNewOrChanged) {
  auto& regra = NovaRegra<CPPTrataDadosFichaTecnica>();
  Ficha primeira = FichaValida();
  ExpectErro(Valida(regra, primeira), 0, 0);
  // Writing the saved pointer back turns the sheet from a new one into a change of that record.
  // The next check finds its key taken by itself and must accept it.
  primeira.SetPosicao(Grava(primeira));
  ASSERT_NE(primeira.GetPosicao(), 0);

  ExpectErro(Valida(regra, primeira), 0, 0);  // itself, as a change
  Ficha nova = FichaValida();
  // The same key without a position is a second sheet for the same thing, and gives 101.
  ExpectErro(Valida(regra, nova), 101, 1);
  nova.SetPonteiroColecao(0);  // another key: no collection
  ExpectErro(Valida(regra, nova), 0, 0);

  // A second sheet moved onto the first one's key.
  Ficha segunda = nova;
  // Saved while it still has no collection, so both sheets can exist side by side. Setting the
  // collection afterwards makes its key equal to the first one's, and the rule must see that the
  // sheet found is not the one being changed.
  segunda.SetPosicao(Grava(segunda));
  ASSERT_NE(segunda.GetPosicao(), primeira.GetPosicao());
  ExpectErro(Valida(regra, segunda), 0, 0);
  segunda.SetPonteiroColecao(colecao_);
  ExpectErro(Valida(regra, segunda), 101, 1);

  // A change whose key finds no sheet.
  Ficha semSheet = primeira;
  // The position still points to the first sheet, but no sheet was saved under this product. A
  // change that finds nothing gives 102, whereas a new sheet in that state is simply accepted.
  semSheet.SetPosicaoProdutoServico({kProdutoComGrades, 1, 7, 0});
  ExpectErro(Valida(regra, semSheet), 102, 1);
}

// A sheet class whose look-up answers a chosen HRESULT.
class FichaQueFalha : public ObjetoFalso<FichaQueFalha, IQVPP_FichaTecnica, IID_IQVPP_FichaTecnica> {
 public:
  // Starting and finishing succeed so that the object can be put in place of the real class. Apart
  // from Existe, the other methods answer E_NOTIMPL, so a call the test does not expect comes back
  // as a failure.
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return S_OK; }
  HRESULT Finaliza() override { return S_OK; }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS) override { return E_NOTIMPL; }
  HRESULT LimpaFiltro() override { return E_NOTIMPL; }
  HRESULT Grava(int32_t, _REG_VARMO_FICHA_TECNICAPS, int32_t*) override { return E_NOTIMPL; }
  HRESULT GravaImagens(int32_t, _REG_VARMO_FICHA_TECNICAPS) override { return E_NOTIMPL; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS*) override { return E_NOTIMPL; }
  HRESULT LePonteiros(int32_t, int32_t*, _REG_VARMO_FICHA_TECNICAPS*) override { return E_NOTIMPL; }
  // The output pointer is left untouched, so the caller has only the HRESULT to go by.
  HRESULT Existe(_REG_VARMO_KEY_FICHA_TECNICAPS, int32_t*) override { return resposta_; }
  HRESULT Remove(int32_t) override { return E_NOTIMPL; }
  HRESULT BuscaFichaProduto(_REG_VARMO_KEY_FICHA_TECNICAPS, _REG_VARMO_FICHA_TECNICAPS*) override { return E_NOTIMPL; }
  HRESULT SugerirFichaTecnica(_REG_VARMO_KEY_FICHA_TECNICAPS, _REG_VARMO_FICHA_TECNICAPS*) override {
    return E_NOTIMPL;
  }
  HRESULT CalculaPrevisaoDeProducao(_REG_PP_PREV_PRODUCAO_INPS, _REG_PP_PREV_PRODUCAO_OUTPS*) override {
    return E_NOTIMPL;
  }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO, _REG_FUNCAO_GENERICA_VARMO**) override {
    return E_NOTIMPL;
  }

 private:
  // The constructor is private, and the base class creates the object in Cria, so it needs this
  // access.
  friend ObjetoFalso;
  explicit FichaQueFalha(HRESULT resposta) : resposta_(resposta) {}

  HRESULT resposta_;
};

TEST_F(RegrasFichaTecnica, AFailedKeyLookUpGives100WithItsHResultAndContext1707) {
  IQVPP_FichaTecnica* ficha = nullptr;
  ASSERT_EQ(FichaQueFalha::Cria(IID_IQVPP_FichaTecnica, reinterpret_cast<void**>(&ficha), kFalhaConsulta), S_OK);
  auto& regra = NovaRegra<CPPTrataDadosFichaTecnica>();
  regra.SetIFichaTecnica(ficha);
  // Gives up the test's own reference. From here the object lives on the one held by the rule, so
  // SetIFichaTecnica must keep its own.
  ficha->Release();
  Ficha valida = FichaValida();
  const Resultado resultado = Valida(regra, valida);
  regra.SetIFichaTecnica(nullptr);
  ExpectErro(resultado, 100, 1, true);
  // ExpectErro asks only whether the HRESULT is a failure. This line makes sure it is the very
  // value the look-up gave, passed on unchanged.
  EXPECT_EQ(resultado.erro.hr, kFalhaConsulta);
  EXPECT_EQ(resultado.erro.usExtra, 1707);
}

// ---- Accumulating, as the importer checks ------------------------------------------------------------

TEST_F(RegrasFichaTecnica, AccumulatingListsEveryFailureInOrderAndPasses) {
  Ficha ficha = FichaValida();
  ficha.SetTipoProdutoServico('X');
  ficha.SetPonteiroFluxoProcesso(0);
  ficha.SetPonteiroFilial(0);
  ficha.SetDataGravacao(DiaFixado() + 1);
  ficha.SetAtivo('?');
  ficha.SetPonteiroColecao(colecao_ + 50);
  Produto& consumido = ficha.GetRefProcesso(0).GetRefProduto(0);
  consumido.SetPosicaoProduto({kProdutoKit, 0, 0, 0});
  consumido.SetQuantidade(Unidades(0));
  consumido.SetPonteiroLocalEstocagem(0);
  // The step's tolerance is valid: checking it must not lose what was listed before it.
  ASSERT_EQ(ficha.GetProcesso(0).GetQuantidadeTolerancia(), 1);

  auto& regra = NovaRegra<RegraAcumulando>();
  const Resultado resultado = Valida(regra, ficha);
  // Accepted with code 0 although eleven entries are listed below: in this mode the result does
  // not tell whether the sheet is good, and the caller has to read the list.
  EXPECT_TRUE(resultado.aceito);
  EXPECT_EQ(resultado.erro.lCodigo, 0);
  const std::vector<std::string> esperada = {
      "115[1]", "201[2]", "30[3]", "109[4]", "5[0]", "0[5] hr",  // the sheet; its collection cannot be read
      "113[0]", "0[0] hr", "17[0]", "40[0]",                      // the kit at location 0: its read, then 40
      "123[0]",                                                   // a label on a sheet that is not a product's
  };
  EXPECT_EQ(regra.Lista(), esperada);
}

TEST_F(RegrasFichaTecnica, AccumulatingABadToleranceIsListedAndEndsTheCheck) {
  Ficha ficha = FichaValida();
  ficha.SetPonteiroFluxoProcesso(0);
  Processo& etapa = ficha.GetRefProcesso(0);
  // Both bad ranges end up in the list, 105 and then 104. The check therefore goes through the
  // rest of this step's tolerances before it stops, and does not leave at the first bad one.
  etapa.AdicionaTolerancia(Faixa(5, 3));
  etapa.AdicionaTolerancia(Faixa(0, 0));
  // Not reached: the label of this step, and the next step.
  etapa.AdicionaEtiqueta(Rotulo(0, "Caixa", "ETQ01"));
  Processo seguinte = Etapa();
  // Would give 42 if the check got to the second step. Its absence from the list, with that of the
  // label's 110, shows where the check ended.
  seguinte.GetRefProduto(0).SetPonteiroLocalEstocagem(kLocalEPT);
  ficha.AdicionaProcesso(seguinte);

  auto& regra = NovaRegra<RegraAcumulando>();
  const Resultado resultado = Valida(regra, ficha);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(regra.Lista(), (std::vector<std::string>{"201[2]", "105[3]", "104[2]"}));
}

TEST_F(RegrasFichaTecnica, AccumulatingABadLabelIsNotListedButEndsTheCheckAsTheError) {
  Ficha ficha = FichaValida();
  ficha.SetPonteiroFluxoProcesso(0);
  ficha.GetRefProcesso(0).AdicionaEtiqueta(Rotulo(1, "Caixa", ""));
  // Would give 110 if it were looked at. The error stays 25 at item 3, so the first bad label ends
  // the check, unlike tolerances.
  ficha.GetRefProcesso(0).AdicionaEtiqueta(Rotulo(0, "Caixa", "ETQ01"));
  ficha.AdicionaProcesso(ficha.GetProcesso(0));

  auto& regra = NovaRegra<RegraAcumulando>();
  const Resultado resultado = Valida(regra, ficha);
  ExpectErro(resultado, 25, 3);
  // The flow's 201 was listed before the label was reached and is still there. The label's 25 is
  // found only in the result, so a caller that reads just the list would miss it.
  EXPECT_EQ(regra.Lista(), std::vector<std::string>{"201[2]"});
}

// ---- One row at a time ------------------------------------------------------------------------------------

TEST_F(RegrasFichaTecnica, TheRowChecksReportInTheCallersRecord) {
  struct Caso {
    const char* nome;
    std::function<bool(CPPTrataDadosFichaTecnica&, PPMensagemErro&)> trata;
    int32_t lCodigo;
    uint16_t usItem;
    bool comHResult;
  };
  // Starts from the same valid consumed product as the sheets, so a row case and a sheet case with
  // the same change can be compared directly.
  auto produto = [](std::function<void(Produto&)> muda) {
    return [=](CPPTrataDadosFichaTecnica& regra, PPMensagemErro& erro) {
      Produto p = Consumido();
      muda(p);
      return regra.TrataProduto(p, erro);
    };
  };
  auto tolerancia = [](int64_t minima, int64_t maxima, const char* descricao = "Faixa") {
    return [=](CPPTrataDadosFichaTecnica& regra, PPMensagemErro& erro) {
      return regra.TrataTolerancia(Faixa(minima, maxima, descricao), erro);
    };
  };
  auto etiqueta = [](uint16_t quantidade, const char* descricao, const char* leiaute) {
    return [=](CPPTrataDadosFichaTecnica& regra, PPMensagemErro& erro) {
      return regra.TrataEtiqueta(Rotulo(quantidade, descricao, leiaute), erro);
    };
  };
  // The row checks do not share all their answers with the whole check. A kit is reported at item
  // 1 and not 0, a negative quantity passes here but gives 17 there, and a missing location gives
  // 107 instead of a failed read. For a label the name comes before the quantity, with codes 4 and
  // 17 in place of 111 and 110.
  const std::vector<Caso> casos = {
      {"valid product", produto([](Produto&) {}), 0, 0, false},
      {"no product", produto([](Produto& p) { p.SetPosicaoProduto({0, 0, 0, 0}); }), 10, 1, false},
      {"unknown product", produto([](Produto& p) { p.SetPosicaoProduto({999, 0, 0, 0}); }), 113, 1, true},
      {"a kit", produto([](Produto& p) { p.SetPosicaoProduto({kProdutoKit, 0, 0, 0}); }), 113, 1, false},
      {"zero quantity", produto([](Produto& p) { p.SetQuantidade(Unidades(0)); }), 17, 2, false},
      {"negative quantity", produto([](Produto& p) { p.SetQuantidade(Unidades(-1)); }), 0, 0, false},
      {"no location", produto([](Produto& p) { p.SetPonteiroLocalEstocagem(0); }), 107, 3, false},
      {"valid tolerance", tolerancia(1, 5), 0, 0, false},
      {"tolerance without name", tolerancia(1, 5, ""), 4, 1, false},
      {"tolerance 0 to 0", tolerancia(0, 0), 104, 2, false},
      {"tolerance 5 to 3", tolerancia(5, 3), 105, 3, false},
      {"tolerance 4 to 4", tolerancia(4, 4), 0, 0, false},
      {"valid label", etiqueta(1, "Caixa", "ETQ01"), 0, 0, false},
      {"label without name", etiqueta(0, "", ""), 4, 1, false},
      {"label without quantity", etiqueta(0, "Caixa", ""), 17, 2, false},
      {"label without layout", etiqueta(1, "Caixa", ""), 25, 3, false},
  };
  auto& regra = NovaRegra<CPPTrataDadosFichaTecnica>();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The record starts out dirty, with an HRESULT that counts as failed. An accepted row must
    // therefore clear the fields, not merely leave them alone.
    PPMensagemErro erro{-1, -1, 0xffff, 0xffff};
    EXPECT_EQ(caso.trata(regra, erro), caso.lCodigo == 0);
    EXPECT_EQ(erro.lCodigo, caso.lCodigo);
    EXPECT_EQ(erro.usCampo, caso.usItem);
    EXPECT_EQ(erro.usExtra, 0);
    EXPECT_EQ(FAILED(erro.hr), caso.comHResult) << std::hex << erro.hr;
  }

  // Made directly and not through NovaRegra, so it was never initialised. The three row checks
  // then refuse even valid rows, with code 6 and no HRESULT.
  CPPTrataDadosFichaTecnica semInicializar;
  PPMensagemErro erro{-1, -1, 0xffff, 0xffff};
  EXPECT_FALSE(semInicializar.TrataProduto(Consumido(), erro));
  EXPECT_EQ(Descreve(erro), "hr 0 codigo 6 item 0 contexto 0");
  EXPECT_FALSE(semInicializar.TrataTolerancia(Faixa(1, 5), erro));
  EXPECT_EQ(erro.lCodigo, 6);
  EXPECT_FALSE(semInicializar.TrataEtiqueta(Rotulo(1, "Caixa", "ETQ01"), erro));
  EXPECT_EQ(erro.lCodigo, 6);
}

TEST_F(RegrasFichaTecnica, ARowCheckStartsTheRuleFromACleanErrorState) {
  Ficha ficha = FichaValida();
  ficha.SetPonteiroFluxoProcesso(0);
  ficha.SetDataGravacao(DiaFixado() + 1);
  auto& regra = NovaRegra<RegraAcumulando>();
  ASSERT_TRUE(Valida(regra, ficha).aceito);
  // The flow's 201 and the date's 109. Without this the empty list at the end would prove nothing,
  // since it might have been empty all along.
  ASSERT_EQ(regra.Lista().size(), 2u);

  PPMensagemErro erro{};
  // A single row check clears what the previous whole check had listed. A caller that wants that
  // list must read it before checking a row with the same rule.
  EXPECT_TRUE(regra.TrataTolerancia(Faixa(1, 5), erro));
  EXPECT_TRUE(regra.Lista().empty());
}

}  // namespace
