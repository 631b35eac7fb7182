// The production-target rule over a company whose clock reads 10/05/2024 and whose open period runs
// from 15/03/2024 to 10/05/2024 (the months 03/2024 to 05/2024): a target's checks in the order they
// are made; its save through the module's targets class (also from another process) with the
// refusals the rule tells as its own codes; the replication's checks and a real replication; and a
// recording class that answers the save and the replication with chosen failures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/QVData.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "rules/CPPTrataDadosMetasProducao.h"
#include "server/PPTextosStatus.h"
#include "tests/access/MestreFalso.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/rules/ValidaRegra.h"
#include "tests/support/ClasseGravadora.h"
#include "tests/support/EsperaFilhos.h"

namespace {

using PPMensagemErro = CPPServidores::PPMensagemErro;

// A failure that is none of the refusals the rule knows, so it must come back unchanged in the
// error record.
constexpr HRESULT kFalha = static_cast<HRESULT>(0x80040123);

// February and June lie one month outside the open period on either side; March and May are its
// first and last months.
const uint16_t kFevereiro = QVMontaMesAno(2, 2024);
const uint16_t kMarco = QVMontaMesAno(3, 2024);
const uint16_t kAbril = QVMontaMesAno(4, 2024);
const uint16_t kMaio = QVMontaMesAno(5, 2024);
const uint16_t kJunho = QVMontaMesAno(6, 2024);

// The open period: mid-March to today, so that whole months are compared, not days.
void DefinePeriodo() {
  // March counts as open although the period starts on the 15th, so a target for 03/2024 is
  // accepted while one for 02/2024 gives 48.
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, {Dia(15, 3, 2024), Dia(10, 5, 2024), {}}), S_OK);
}

// CY is a 64-bit integer scaled by 10,000, so 50000 is 5 units, 123456 is 12.3456 and -1 is a
// ten-thousandth below zero, the largest negative quantity there is.
CY Quantidade(int64_t decimosMilesimos) {
  CY valor{};
  valor.int64 = decimosMilesimos;
  return valor;
}

// A target of 5 units of the product without grids at branch 1, without project.
CPPDadosMetasProducao Meta(uint16_t mes, int32_t produto = EmpresaRegras::kProdutoSemGrade, char tipo = 'P') {
  // Carries no key, so Gravar stores it as a new target; a test that wants a change sets the key
  // it got from an earlier save.
  CPPDadosMetasProducao meta;
  meta.SetMesAno(mes);
  meta.SetPonteiroFilial(EmpresaRegras::kFilial);
  meta.SetPosicaoProdutoServico({static_cast<uint32_t>(produto), 0, 0, 0});
  meta.SetTipoProdutoServico(static_cast<uint8_t>(tipo));
  meta.SetQuantPretendida(Quantidade(50000));
  return meta;
}

// Product position and kind stay zero, as the replication tests use them. The save test fills them
// in to compare with a whole stored key.
_REG_PP_KEY_META_PRODUCAOPS Chave(uint16_t mes, uint32_t filial, uint32_t projeto) {
  _REG_PP_KEY_META_PRODUCAOPS chave{};
  chave.usMesAno = mes;
  chave.ulPonteiroFilial = filial;
  chave.ulPonteiroProjeto = projeto;
  return chave;
}

CPPDadosReplicarMetaProducao Replicacao(const _REG_PP_KEY_META_PRODUCAOPS& origem,
                                        const _REG_PP_KEY_META_PRODUCAOPS& destino) {
  CPPDadosReplicarMetaProducao replicar;
  replicar.SetKeyOrigem(origem);
  replicar.SetKeyDestino(destino);
  return replicar;
}

// What one call to Gravar gives back: its answer, the key it wrote and the error record.
struct Gravacao {
  bool gravou;
  uint32_t chave;
  PPMensagemErro erro;
};

// Gravar with the caller's key and error record starting out as junk.
Gravacao Grava(CPPTrataDadosMetasProducao& regra, CPPDadosMetasProducao meta) {
  // The junk makes untouched outputs visible. A key of 0 afterwards must have been written by
  // Gravar, and a code still at -1 or an item still at 0xffff was left alone. The target is taken
  // by value because Gravar receives a pointer it may write through.
  Gravacao g{false, 0xdeadbeef, {-1, -1, 0xffff, 0xffff}};
  g.gravou = regra.Gravar(&meta, &g.chave, g.erro);
  return g;
}

Resultado Replica(CPPTrataDadosMetasProducao& regra, const CPPDadosReplicarMetaProducao& replicar) {
  // Starts from the same junk, but ReplicarMetas fills the whole record: the tests expect zeros in
  // the fields that do not apply.
  Resultado r{false, {-1, -1, 0xffff, 0xffff}};
  r.aceito = regra.ReplicarMetas(replicar, r.erro);
  return r;
}

// The company of EmpresaRegras with its record and branch 1 in the branch server; products (20 own, 30 held for
// others, 40 inactive) and services (1 own, 2 held for others, 3 inactive) with their units and
// prices; a project in situation 2 and one in situation 1.
class RegrasMetasProducao : public EmpresaRegras {
 public:
  static constexpr int32_t kProdutoInativo = 40;
  static constexpr int32_t kServicoDeTerceiros = 2;
  static constexpr int32_t kServicoInativo = 3;

 protected:
  // The base class comes first because the projects are saved through its hub_. The period, the
  // branch data and the products are stored before those saves bring further server objects to
  // life.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EmpresaRegras::SetUp());
    ASSERT_NO_FATAL_FAILURE(DefinePeriodo());
    // The branch server opens on the company's record.
    ASSERT_EQ(ServidorFiliais::GravaEmpresa(Instalacao::kEmpresa, "Malharia Teste"), S_OK);
    auto filial = Zerado<__MIDL___MIDL_itf_Brisel_0000_0003>();
    filial.iCodigo = kFilial;
    ASSERT_EQ(ServidorFiliais::GravaFiliais(Instalacao::kEmpresa, {filial}), S_OK);
    ASSERT_NO_FATAL_FAILURE(SemeiaProdutos());
    // Situation 2 is the one accepted for a target; the cases show 902 for situations 1 and 0.
    projeto_ = GravaProjeto("P2", 2);
    projetoParado_ = GravaProjeto("P1", 1);
  }
  static void SemeiaProdutos() {
    CadastroProdutosDF c;
    c.unidades.resize(1, Zerado<_REG_UNIDADES_MEDIDAPS>());
    c.unidadesServico.resize(1, Zerado<_REG_UNIDADES_MEDIDA_SERVICOSPS>());
    c.produtos.resize(3, Zerado<_REG_PRODUTOPS>());
    // The order matters: the flags further down are set by index, so index 1 must stay the product
    // held for others and index 2 the inactive one.
    const int32_t produtos[] = {kProdutoSemGrade, kProdutoDeTerceiros, kProdutoInativo};
    for (int i = 0; i < 3; ++i) {
      c.produtos[i].lPonteiroProduto = produtos[i];
      c.produtos[i].cTipo = 'P';
      c.produtos[i].iPonteiroUnidadeMedidaEstoque = 1;
      // A price entry is stored for every product and, below, for every service, so that a refusal
      // in the cases comes from the flag or pointer under test.
      c.precos.push_back({'P', 0, static_cast<uint32_t>(produtos[i]), 1, {}});
    }
    c.produtos[1].cProdutoDeTerceiros = 1;
    c.produtos[2].cInativo = 1;
    // These records are given no pointer: a service is numbered by its place, counted from 1.
    // Service 2 is therefore index 1, which is why the flags below subtract 1 and the prices use i
    // + 1.
    c.servicos.resize(3, Zerado<_REG_SERVICOSPS>());
    for (int i = 0; i < 3; ++i) {
      c.servicos[i].cTipo = 'S';
      c.servicos[i].iPonteiroUnidadeMedida = 1;
      c.precos.push_back({'S', 0, static_cast<uint32_t>(i + 1), 1, {}});
    }
    c.servicos[kServicoDeTerceiros - 1].cServicoDeTerceiros = 1;
    c.servicos[kServicoInativo - 1].cInativo = 1;
    ASSERT_EQ(GravaCadastroProdutosDF(Instalacao::kEmpresa, c), S_OK);
  }

  int32_t GravaProjeto(const char* codigo, uint8_t situacao) {
    auto projeto = Zerado<_REG_PP_COLECAOPS>();
    Texto(projeto.szCodigo, codigo);
    Texto(projeto.szDescricao, "Projeto");
    projeto.cSituacao = situacao;
    int32_t ponteiro = 0;
    EXPECT_EQ(hub_.GetIColecao()->Grava(0, projeto, &ponteiro), S_OK);
    return ponteiro;
  }

  // The target of `chave` as the targets class reads it.
  _REG_PP_META_PRODUCAOPS LeMeta(uint32_t chave) {
    // Starts zeroed, so that after a failed read, which is reported but does not stop the test,
    // the comparisons work on zeros and not on stray memory.
    auto meta = Zerado<_REG_PP_META_PRODUCAOPS>();
    EXPECT_EQ(hub_.GetIMetasProducao()->LePonteiros(1, &chave, &meta, 0), S_OK);
    return meta;
  }

  int32_t projeto_ = 0, projetoParado_ = 0;
};

// ---- Validation --------------------------------------------------------------------------------------

TEST_F(RegrasMetasProducao, TargetIsCheckedFieldByFieldInOrder) {
  using M = CPPDadosMetasProducao;
  // A context of 0 means that no read fails. Otherwise the case expects a failing HRESULT with
  // that context, together with code 0 and item 0.
  struct Caso {
    const char* nome;
    std::function<void(M&)> muda;
    int32_t lCodigo;
    uint16_t usItem;
    uint16_t usContexto;  // with a failed read's HRESULT
  };
  // Unknown records and unsuitable ones end differently: an unknown branch, project or product is
  // a failed read with context 8, 1714 or 24, while a stopped project or an inactive product gives
  // a code of the rule. A position with pointer 0 counts as no product even when a grid item is
  // filled in.
  const std::vector<Caso> casos = {
      {"valid", [](M&) {}, 0, 0, 0},
      {"first month of the open period", [](M& m) { m.SetMesAno(kMarco); }, 0, 0, 0},
      {"last month of the open period", [](M& m) { m.SetMesAno(kMaio); }, 0, 0, 0},
      {"of a project in situation 2", [&](M& m) { m.SetPonteiroProjeto(projeto_); }, 0, 0, 0},
      {"of a service", [](M& m) { m.SetPosicaoProdutoServico({kServico, 0, 0, 0}); m.SetTipoProdutoServico('S'); },
       0, 0, 0},
      {"nothing aimed at", [](M& m) { m.SetQuantPretendida(Quantidade(0)); }, 0, 0, 0},
      {"no month", [](M& m) { m.SetMesAno(0); }, 47, 1, 0},
      {"month before the open period", [](M& m) { m.SetMesAno(kFevereiro); }, 48, 1, 0},
      {"month after the open period", [](M& m) { m.SetMesAno(kJunho); }, 48, 1, 0},
      {"no branch", [](M& m) { m.SetPonteiroFilial(0); }, 30, 2, 0},
      {"unknown branch", [](M& m) { m.SetPonteiroFilial(kFilial + 1); }, 0, 0, 8},
      {"project in situation 1", [&](M& m) { m.SetPonteiroProjeto(projetoParado_); }, 902, 3, 0},
      {"project in situation 0", [&](M& m) { m.SetPonteiroProjeto(colecao_); }, 902, 3, 0},
      {"unknown project", [&](M& m) { m.SetPonteiroProjeto(projeto_ + 50); }, 0, 0, 1714},
      {"no product", [](M& m) { m.SetPosicaoProdutoServico({0, 3, 0, 0}); }, 55, 4, 0},
      {"unknown product", [](M& m) { m.SetPosicaoProdutoServico({999, 0, 0, 0}); }, 0, 0, 24},
      {"product held for others", [](M& m) { m.SetPosicaoProdutoServico({kProdutoDeTerceiros, 0, 0, 0}); }, 53, 4,
       0},
      {"inactive product", [](M& m) { m.SetPosicaoProdutoServico({kProdutoInativo, 0, 0, 0}); }, 54, 4, 0},
      {"service held for others", [](M& m) {
         // Pointer and kind change together, since pointers of products and services are separate:
         // 2 names a service only with kind 'S'.
         m.SetPosicaoProdutoServico({kServicoDeTerceiros, 0, 0, 0});
         m.SetTipoProdutoServico('S');
       }, 53, 4, 0},
      {"inactive service", [](M& m) {
         m.SetPosicaoProdutoServico({kServicoInativo, 0, 0, 0});
         m.SetTipoProdutoServico('S');
       }, 54, 4, 0},
      {"a ten-thousandth below zero", [](M& m) { m.SetQuantPretendida(Quantidade(-1)); }, 1070, 5, 0},
      {"no month comes before no branch", [](M& m) {
         // Either fault alone has its code, 47 for the month and 30 for the branch. With both
         // present the month's is given, so the first check that fails ends the validation.
         m.SetMesAno(0);
         m.SetPonteiroFilial(0);
       }, 47, 1, 0},
      {"a stopped project comes before the product", [&](M& m) {
         // Product pointer 0 would give 55, but the project is looked at earlier and its 902 is
         // what comes back.
         m.SetPonteiroProjeto(projetoParado_);
         m.SetPosicaoProdutoServico({0, 0, 0, 0});
       }, 902, 3, 0},
  };
  auto& regra = NovaRegra<CPPTrataDadosMetasProducao>();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CPPDadosMetasProducao meta = Meta(kAbril);
    caso.muda(meta);
    const Resultado resultado = Valida(regra, meta);
    // A failed read is recognised by its context: acceptance is then ruled out although the
    // expected code is 0.
    const bool falhaLeitura = caso.usContexto != 0;
    EXPECT_EQ(resultado.aceito, caso.lCodigo == 0 && !falhaLeitura);
    EXPECT_EQ(resultado.erro.lCodigo, caso.lCodigo);
    EXPECT_EQ(resultado.erro.usCampo, caso.usItem);
    EXPECT_EQ(resultado.erro.usExtra, caso.usContexto);
    EXPECT_EQ(FAILED(resultado.erro.hr), falhaLeitura) << std::hex << resultado.erro.hr;
  }
}

TEST_F(RegrasMetasProducao, MasterSettingsThatCannotBeReadGiveTheirHResultWithContext1701) {
  MestreFalso mestre;
  mestre.resposta = kFalha;
  auto& regra = NovaRegra<CPPTrataDadosMetasProducao>();
  regra.SetIMestrePP(&mestre);
  // Month 0 would give 47, so the HRESULT in the result shows that the settings are read before
  // the first field is checked.
  CPPDadosMetasProducao meta = Meta(0);  // not looked at
  const Resultado validacao = Valida(regra, meta);
  const Resultado replicacao = Replica(regra, Replicacao(Chave(kAbril, 1, 0), Chave(kMaio, 1, 0)));
  // Taken back before the assertions, since the fake is a local of this test and the rule belongs
  // to the fixture.
  regra.SetIMestrePP(nullptr);
  // Both ways into the rule read the settings first and report the failure alike, with code and
  // item at 0 and not at the junk Replica starts from.
  for (const Resultado& resultado : {validacao, replicacao}) {
    EXPECT_FALSE(resultado.aceito);
    EXPECT_EQ(Descreve(resultado.erro), Descreve({kFalha, 0, 0, 1701}));
  }
}

// ---- Saving through the targets class ----------------------------------------------------------------

TEST_F(RegrasMetasProducao, SavedTargetIsReadBackAsItWasGiven) {
  auto& regra = NovaRegra<CPPTrataDadosMetasProducao>();
  CPPDadosMetasProducao meta = Meta(kMaio, kServico, 'S');
  meta.SetPonteiroProjeto(projeto_);
  meta.SetQuantPretendida(Quantidade(123456));
  // Validating first shows that the data is acceptable, so a failure after this point belongs to
  // the save.
  ASSERT_TRUE(Valida(regra, meta).aceito);
  const Gravacao nova = Grava(regra, meta);
  ASSERT_TRUE(nova.gravou) << Descreve(nova.erro);
  EXPECT_NE(nova.chave, 0u);
  EXPECT_EQ(nova.erro.hr, S_OK);

  const _REG_PP_META_PRODUCAOPS lida = LeMeta(nova.chave);
  _REG_PP_KEY_META_PRODUCAOPS chaveDada = Chave(kMaio, kFilial, static_cast<uint32_t>(projeto_));
  chaveDada.regPosicaoProdutoServico = {kServico, 0, 0, 0};
  chaveDada.cTipoProdutoServico = 'S';
  const _REG_PP_KEY_META_PRODUCAOPS chaveLida = lida.regKey;
  EXPECT_EQ(lida.ulChaveMetaProducao, nova.chave);
  // Compares every byte of the key, so the fields that were not set must have been stored as zero
  // too.
  EXPECT_EQ(std::memcmp(&chaveLida, &chaveDada, sizeof chaveLida), 0);
  EXPECT_EQ(lida.vQuantPretendida.int64, 123456);
  // The target was given neither user nor inclusion day: they come from the session the rule was
  // opened with and from the pinned clock.
  EXPECT_EQ(lida.ulPonteiroUsuario, kUsuarioTeste);
  EXPECT_EQ(lida.usDataInclusao, DiaFixado());

  // A change under the key it was given.
  meta.SetChaveMetaProducao(nova.chave);
  meta.SetQuantPretendida(Quantidade(70000));
  // With the key set, Gravar changes the stored target and hands back the same key. Its own month,
  // branch and product do not count as a repeated key here.
  const Gravacao alterada = Grava(regra, meta);
  ASSERT_TRUE(alterada.gravou) << Descreve(alterada.erro);
  EXPECT_EQ(alterada.chave, nova.chave);
  EXPECT_EQ(LeMeta(nova.chave).vQuantPretendida.int64, 70000);
}

TEST_F(RegrasMetasProducao, RefusalsTheRuleUnderstandsBecomeItsCodesWithoutTheHResult) {
  auto& regra = NovaRegra<CPPTrataDadosMetasProducao>();
  // Holds the key of May, branch 1 and the product without grids, which the last case tries to
  // take a second time.
  const Gravacao primeira = Grava(regra, Meta(kMaio));
  ASSERT_TRUE(primeira.gravou) << Descreve(primeira.erro);
  // Saved and then removed to obtain a key that was once valid, so that the change below meets a
  // target that is gone.
  const Gravacao removida = Grava(regra, Meta(kMaio, kServico, 'S'));
  ASSERT_TRUE(removida.gravou) << Descreve(removida.erro);
  ASSERT_EQ(hub_.GetIMetasProducao()->Remove(removida.chave), S_OK);

  CPPDadosMetasProducao alteraRemovida = Meta(kMaio, kServico, 'S');
  alteraRemovida.SetChaveMetaProducao(removida.chave);
  const struct {
    const char* nome;
    CPPDadosMetasProducao meta;
    int32_t lCodigo;
  } casos[] = {
      {"month outside the open period", Meta(kJunho), 48},
      {"change of a removed target", alteraRemovida, 50},
      {"a second target under one key", Meta(kMaio), 1071},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Saved without validating first, so the refusals have to come out of the save itself,
    // including the month that validation would have stopped earlier with the same 48.
    const Gravacao g = Grava(regra, caso.meta);
    EXPECT_FALSE(g.gravou);
    EXPECT_EQ(g.chave, 0u);
    // The code replaces the HRESULT: a caller sees one or the other, and a non-zero HRESULT is
    // left for failures the rule has no code for.
    EXPECT_EQ(g.erro.hr, 0);
    EXPECT_EQ(g.erro.lCodigo, caso.lCodigo);
  }
}

// ---- Replication --------------------------------------------------------------------------------------

TEST_F(RegrasMetasProducao, ReplicationKeysAreCheckedInOrder) {
  const uint32_t p = static_cast<uint32_t>(projeto_);
  // Branch or project 0 in a key stands for every one of them. Origin and destination must agree
  // on that: every onto one and one onto every are refused with different codes, each naming the
  // item of the field concerned. The last case passes the checks on the keys and is refused with
  // 1082 because no target was saved for March.
  const struct {
    const char* nome;
    _REG_PP_KEY_META_PRODUCAOPS origem, destino;
    int32_t lCodigo;
    uint16_t usItem;
  } casos[] = {
      {"no origin month", Chave(0, 1, p), Chave(kMaio, 1, p), 1073, 6},
      {"no destination month", Chave(kAbril, 1, p), Chave(0, 1, p), 1074, 9},
      {"destination after the open period", Chave(kAbril, 1, p), Chave(kJunho, 1, p), 1075, 9},
      {"destination before the open period", Chave(kAbril, 1, p), Chave(kFevereiro, 1, p), 1075, 9},
      {"every branch onto one", Chave(kAbril, 0, p), Chave(kMaio, 1, p), 1076, 7},
      {"one branch onto every one", Chave(kAbril, 1, p), Chave(kMaio, 0, p), 1077, 10},
      {"every project onto one", Chave(kAbril, 1, 0), Chave(kMaio, 1, p), 1078, 8},
      {"one project onto every one", Chave(kAbril, 1, p), Chave(kMaio, 1, 0), 1079, 11},
      {"a key onto itself", Chave(kAbril, 1, p), Chave(kAbril, 1, p), 1081, 6},
      {"the origin month before the keys", Chave(0, 1, p), Chave(0, 1, p), 1073, 6},
      {"an origin month without targets", Chave(kMarco, 1, p), Chave(kMaio, 1, p), 1082, 9},
  };
  auto& regra = NovaRegra<CPPTrataDadosMetasProducao>();
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const Resultado resultado = Replica(regra, Replicacao(caso.origem, caso.destino));
    EXPECT_FALSE(resultado.aceito);
    EXPECT_EQ(Descreve(resultado.erro), Descreve({0, caso.lCodigo, caso.usItem, 0}));
  }

  // Not initialised, so it has no session. The keys would pass the checks above, which leaves code
  // 6 as the answer to the state of the rule itself.
  CPPTrataDadosMetasProducao semSessao;
  const Resultado resultado = Replica(semSessao, Replicacao(Chave(kAbril, 1, p), Chave(kMaio, 1, p)));
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(Descreve(resultado.erro), Descreve({0, 6, 0, 0}));
}

TEST_F(RegrasMetasProducao, ReplicatedTargetsAreListedUnderTheDestination) {
  auto& regra = NovaRegra<CPPTrataDadosMetasProducao>();
  // A product and a service with the same month and branch: they have different keys, so both can
  // be saved and both must be copied.
  for (CPPDadosMetasProducao meta : {Meta(kAbril), Meta(kAbril, kServico, 'S')}) {
    const Gravacao g = Grava(regra, meta);
    ASSERT_TRUE(g.gravou) << Descreve(g.erro);
  }
  // Project 0 on both sides is allowed, since every project goes onto every project, unlike the
  // mixed cases that give 1078 and 1079.
  const Resultado resultado = Replica(regra, Replicacao(Chave(kAbril, kFilial, 0), Chave(kMaio, kFilial, 0)));
  ASSERT_TRUE(resultado.aceito) << Descreve(resultado.erro);
  EXPECT_EQ(Descreve(resultado.erro), Descreve({0, 0, 0, 0}));

  IQVPP_MetasProducao* metas = hub_.GetIMetasProducao();
  _REG_PP_FILTRO_META_PRODUCAOPS filtro{};
  // Begins and ends in May, so the April originals stay out of the list and the two entries
  // expected are the copies.
  filtro.usMesAnoInicio = filtro.usMesAnoFim = kMaio;
  ASSERT_EQ(metas->SetFiltro(filtro), S_OK);
  _LISTA_REG_PP_META_PRODUCAOPS lista{};
  ASSERT_EQ(metas->BuscaRegistros(&lista, 0), S_OK);
  // The server allocates the list and the caller must free it. Copying the entries first lets the
  // memory go before the assertions, so one that ends the test early leaks nothing.
  std::vector<_REG_PP_META_PRODUCAOPS> copias(lista.pregLista, lista.pregLista + lista.ulQtd);
  CoTaskMemFree(lista.pregLista);
  ASSERT_EQ(copias.size(), 2u);
  for (const _REG_PP_META_PRODUCAOPS& copia : copias) {
    EXPECT_EQ(copia.regKey.usMesAno, kMaio);
    EXPECT_EQ(copia.regKey.ulPonteiroFilial, kFilial);
    EXPECT_EQ(copia.vQuantPretendida.int64, 50000);
  }
  EXPECT_EQ(copias[0].regKey.cTipoProdutoServico, 'P');
  EXPECT_EQ(copias[1].regKey.cTipoProdutoServico, 'S');
}

// ---- A recording class in place of the targets class ------------------------------------------------

class RegrasMetasGravadora : public EmpresaCadastros {
 protected:
  // Sets the period without products, branches or projects: the recording class answers the two
  // calls whatever they carry.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EmpresaCadastros::SetUp());
    ASSERT_NO_FATAL_FAILURE(DefinePeriodo());
  }
};

TEST_F(RegrasMetasGravadora, EachCallTellsOnlyItsOwnRefusalsAndKeepsAnyOtherHResultWithContext1716) {
  // Registered before the server's run, which then answers every other class.
  ClasseGravadora gravadora(CLSID_QVPP_MetasProducao, IID_IQVPP_MetasProducao, typeid(IQVPP_MetasProducao), S_OK);
  ASSERT_EQ(gravadora.Registro(), S_OK);
  RegistraServidor();
  struct Caso {
    HRESULT resposta;
    PPMensagemErro gravacao;    // what Gravar leaves in a record of junk
    PPMensagemErro replicacao;  // what ReplicarMetas gives
  };
  // The fields are HRESULT, code, item and context. Gravar writes just the ones that apply, so
  // junk stays in the others: kFalha leaves the code at -1, and 1586 becomes code 50 with item and
  // context at 0xffff. 1649 is known to both calls, as 48 and as 1075; 1586 and 1736 have a code
  // in the save alone, and 1737 in the replication alone. Where a call has no code for it, the
  // HRESULT is kept with context 1716.
  const Caso casos[] = {
      {kFalha, {kFalha, -1, 0xffff, 1716}, {kFalha, 0, 0, 1716}},
      {PPErroHResult(1586), {0, 50, 0xffff, 0xffff}, {PPErroHResult(1586), 0, 0, 1716}},
      {PPErroHResult(1649), {0, 48, 0xffff, 0xffff}, {0, 1075, 9, 0}},
      {PPErroHResult(1736), {0, 1071, 0xffff, 0xffff}, {PPErroHResult(1736), 0, 0, 1716}},
      {PPErroHResult(1737), {PPErroHResult(1737), -1, 0xffff, 1716}, {0, 1082, 9, 0}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.resposta);
    gravadora.Responde(&IQVPP_MetasProducao::Grava, caso.resposta);
    gravadora.Responde(&IQVPP_MetasProducao::ReplicarMetasProducao, caso.resposta);
    // The record of calls grows over the loop, so each pass counts from where the previous one
    // ended.
    const size_t antes = gravadora.Chamadas().size();
    {
      CPPTrataDadosMetasProducao regra;
      regra.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
      // The month and the keys used here pass the rule's own checks, so both calls reach the
      // recording class and its answer decides the result.
      const Gravacao g = Grava(regra, Meta(kMaio));
      EXPECT_FALSE(g.gravou);
      EXPECT_EQ(g.chave, 0u);
      EXPECT_EQ(Descreve(g.erro), Descreve(caso.gravacao));
      const Resultado r = Replica(regra, Replicacao(Chave(kAbril, 1, 0), Chave(kMaio, 1, 0)));
      EXPECT_FALSE(r.aceito);
      EXPECT_EQ(Descreve(r.erro), Descreve(caso.replicacao));
    }
    const std::vector<ClasseGravadora::Chamada> chamadas = gravadora.Chamadas();
    ASSERT_EQ(chamadas.size(), antes + 1) << "one object for both calls";
    EXPECT_EQ(chamadas.back().versao, CPPServidores::kVersaoInterface);
    // Counted after the block, when the rule has been destroyed; inside it the rule could still be
    // holding its object.
    EXPECT_EQ(gravadora.Vivos(), 0) << "the rule's hub let go of the class";
  }
}

// ---- Across processes ----------------------------------------------------------------------------------

class RegrasMetasDoisProcessos : public EmpresaCadastros {};

TEST_F(RegrasMetasDoisProcessos, ATargetAnotherProcessSavedTakesItsKey) {
  // Stored before the child starts, so that both processes work with the same open period.
  ASSERT_NO_FATAL_FAILURE(DefinePeriodo());
  // Registered and linked only: the server's run starts in the child, and later in the parent.
  RegistraServidor();
  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [] {
        CPPTrataDadosMetasProducao regra;
        regra.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
        const Gravacao g = Grava(regra, Meta(kMaio));
        regra.Finaliza();
        // A refusal told by one of the rule's codes has hr 0, which would reach the parent as
        // success, so E_FAIL stands in for it.
        if (!g.gravou) return FAILED(g.erro.hr) ? g.erro.hr : E_FAIL;
        return g.chave == 0 ? E_FAIL : S_OK;
      },
      std::chrono::seconds(120)));

  CPPTrataDadosMetasProducao regra;
  regra.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  // Same month, branch, project, product and kind as the child's target. The 1071 can come only
  // from what the child stored, as this process has saved nothing yet.
  const Gravacao g = Grava(regra, Meta(kMaio));
  EXPECT_FALSE(g.gravou);
  EXPECT_EQ(g.erro.hr, 0);
  EXPECT_EQ(g.erro.lCodigo, 1071);
  // Another product is a key of its own.
  EXPECT_TRUE(Grava(regra, Meta(kMaio, EmpresaRegras::kProdutoDeTerceiros)).gravou);
  regra.Finaliza();
}

}  // namespace
