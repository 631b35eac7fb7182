// The resource rule over a company whose resources, resource types, processes, orders and
// production reports are saved through the module's classes (reached through COM by the rules'
// hubs): each field check with its code and item, the accumulated list of an importer, the
// counter cleared on a resource without one, the sections of the processes that use a stored
// resource, the kind of a resource that production has used, the HRESULT and context of every
// failed server call, and the process server's arrays given back on every path.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/taskmem.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "rules/CPPTrataDadosRecurso.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/rules/ValidaRegra.h"
#include "tests/support/ObjetoFalso.h"

namespace {

using PPMensagemErro = CPPServidores::PPMensagemErro;

// A failure code of the tests' own, different from the E_NOTIMPL that the fakes return for calls
// they do not expect. An unplanned call therefore cannot pass for the planned failure.
constexpr HRESULT kFalha = static_cast<HRESULT>(0x80040123);
constexpr uint8_t kTipo1 = 1;
constexpr uint8_t kTipo2 = 2;
// The sections are used as plain numbers to compare; no section records are saved in these tests.
constexpr uint32_t kSecao7 = 7;
constexpr uint32_t kSecao8 = 8;

// The rule with what an importer and the tests reach.
class RegraRecurso : public CPPTrataDadosRecurso {
 public:
  using CPPServidores::ErrosAcumulados;
  using CPPTrataDados::SetAcumularMsgErros;
  using CPPTrataDadosRecurso::LiberaRegistroProcessoRecurso;
};

// The whole error is compared as text, in the order HRESULT, code, item, context. Expecting 0 for
// the first and last means that a failed server call cannot pass for a field error.
void ExpectErro(const Resultado& resultado, int32_t lCodigo, uint16_t usItem) {
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(Descreve(resultado.erro), Descreve({0, lCodigo, usItem, 0}));
}

// Turns the accumulated errors into text in their stored order, so one comparison covers content,
// order and length. With nothing accumulated the result is an empty list.
std::vector<std::string> Lista(RegraRecurso& regra) {
  std::vector<std::string> lista;
  for (int i = 0; i < regra.ErrosAcumulados().GetSize(); ++i) lista.push_back(Descreve(regra.ErrosAcumulados()[i]));
  return lista;
}

// The company of EmpresaRegras with a resource type of each kind and a stored resource PRENSA of
// kind 1 in section 7, without counter, that nothing uses yet; the open period around the pinned
// day, for the orders and reports.
class RegrasRecurso : public EmpresaRegras {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EmpresaRegras::SetUp());
    // The period runs from 1 to 31 May 2024 and is saved before any order or report that depends
    // on it.
    ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, {Dia(1, 5, 2024), Dia(31, 5, 2024), {}}), S_OK);
    for (uint8_t tipo : {kTipo1, kTipo2}) {
      auto registro = Zerado<_REG_PP_TIPO_RECURSOPS>();
      Texto(registro.szCodigo, ("TR" + std::to_string(tipo)).c_str());
      Texto(registro.szDescricao, "Tipo de recurso");
      registro.cTipo = tipo;
      // The pointer is stored under the kind itself, so the type for kind 2 is found at
      // tipoRecurso_[2].
      ASSERT_EQ(hub_.GetITipoRecurso()->Grava(0, registro, &tipoRecurso_[tipo]), S_OK);
    }
    _REG_PP_RECURSOPS prensa;
    // prensa_ is still 0 at this point, so Prensa() describes a new resource. The Grava below
    // writes the position into prensa_, and from then on Prensa() describes the stored one; saving
    // must therefore come first.
    Prensa().CopiarPara(&prensa);
    ASSERT_EQ(hub_.GetIRecurso()->Grava(0, prensa, &prensa_), S_OK);
  }
  // A resource that passes every check, new unless a position is given.
  CPPDadosRecurso Recurso(const char* codigo = "NOVO", uint8_t tipo = kTipo1) const {
    // The kind and the resource type must agree, so both come from the same argument, which has to
    // be 1 or 2 to stay within the saved types. No setup or counter is given, as kind 1 may not
    // have a setup.
    CPPDadosRecurso recurso;
    recurso.SetCodigo(codigo);
    recurso.SetDescricao("Recurso");
    recurso.SetPonteiroFilial(kFilial);
    recurso.SetTipo(tipo);
    recurso.SetPonteiroTipoRecurso(tipoRecurso_[tipo]);
    recurso.SetPonteiroSecao(kSecao7);
    recurso.SetAtivo('A');
    return recurso;
  }
  // The stored position is what makes the rule treat this as a change. Without it, the same code
  // would be refused with 2 as a duplicate.
  CPPDadosRecurso Prensa() const {
    CPPDadosRecurso prensa = Recurso("PRENSA");
    prensa.SetPosicao(prensa_);
    return prensa;
  }

  // A process of `secao` that works on PRENSA.
  void GravaProcessoComPrensa(const char* codigo, uint32_t secao) {
    _REG_PP_PROCESSO_RECURSOPS recurso{};
    // The list is this single local record, lent to the server for the length of the call, and
    // usQtdRecursos must match it.
    recurso.lPonteiroRecurso = prensa_;
    auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
    Texto(processo.szCodigo, codigo);
    Texto(processo.szDescricao, "Processo");
    processo.cAtivo = 'A';
    processo.lPonteiroSecao = secao;
    processo.usQtdRecursos = 1;
    processo.pregRecursos = &recurso;
    int32_t ponteiro = 0;
    ASSERT_EQ(hub_.GetIProcesso()->Grava(0, processo, &ponteiro), S_OK);
  }

  // A production report on PRENSA, of an order over the active process emitted today.
  void ApontaPrensa() {
    auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
    // The balance equals the programmed quantity, 10, as for an order on which nothing has been
    // produced. The report below takes 4 of it and so stays within the order.
    item.vQuantidadeProgramada = item.vQuantidadeSaldo = Unidades(10);
    item.cTipoItem = 1;
    const uint32_t chaveOP = GravaOP(item);
    // GravaOP returns the key itself rather than an HRESULT, so 0 is what shows that the order was
    // not saved.
    ASSERT_NE(chaveOP, 0u);

    auto recurso = Zerado<_REG_PP_APONTAMENTO_RECURSOPS>();
    recurso.lPonteiroProcesso = processo_[0];
    recurso.lPonteiroRecurso = prensa_;
    auto relato = Zerado<_REG_VARMO_OP_APONTAMENTO>();
    relato.lPonteiroOP = chaveOP;
    relato.lPonteiroProcesso = processo_[0];
    relato.vQuantidadeApontada = Unidades(4);
    relato.cTipoProducao = 1;
    relato.cTipoItem = 1;
    // Start and end fall on the same pinned day, inside the period opened in SetUp, from minute
    // 480 to minute 540.
    relato.usDataApontamentoInicio = relato.usDataApontamentoFim = DiaFixado();
    relato.usHoraApontamentoInicio = 8 * 60;
    relato.usHoraApontamentoFim = 9 * 60;
    relato.usQtdRecursos = 1;
    relato.pregRecursos = &recurso;
    uint32_t chave = 0;
    ASSERT_EQ(hub_.GetIOP()->GravaApontamento(relato, &chave), S_OK);
  }

  // Three places let kinds 1 and 2 serve directly as indexes; place 0 is not filled.
  uint32_t tipoRecurso_[3]{};  // by kind
  int32_t prensa_ = 0;
};

// ---- Fields ------------------------------------------------------------------------------------------

TEST_F(RegrasRecurso, EachFieldCheckGivesItsCodeAndItem) {
  struct Caso {
    const char* nome;
    std::function<void(CPPDadosRecurso&)> altera;
    int32_t lCodigo;  // 0: passes
    uint16_t usItem;
  };
  // Each change spoils one thing in a resource that otherwise passes, so the code can be traced to
  // it. The stored code PRENSA fails here because the resource has no position and counts as new.
  const std::vector<Caso> casos = {
      {"valid", [](CPPDadosRecurso&) {}, 0, 0},
      {"no code", [](CPPDadosRecurso& r) { r.SetCodigo(""); }, 1, 1},
      {"a new resource under a stored code", [](CPPDadosRecurso& r) { r.SetCodigo("PRENSA"); }, 2, 1},
      {"no description", [](CPPDadosRecurso& r) { r.SetDescricao(""); }, 4, 2},
      {"no branch", [](CPPDadosRecurso& r) { r.SetPonteiroFilial(0); }, 30, 3},
      {"no resource type", [](CPPDadosRecurso& r) { r.SetPonteiroTipoRecurso(0); }, 159, 4},
      {"a type of the other kind", [this](CPPDadosRecurso& r) { r.SetPonteiroTipoRecurso(tipoRecurso_[kTipo2]); },
       567, 4},
      {"no section", [](CPPDadosRecurso& r) { r.SetPonteiroSecao(0); }, 401, 5},
      {"kind 1 with a setup", [](CPPDadosRecurso& r) { r.SetSetup(Unidades(1)); }, 405, 6},
      {"kind 2 with a setup",
       [this](CPPDadosRecurso& r) {
         // The kind and the type pointer change together. With the kind alone changed, the type
         // would be of the other kind and the answer would be 567, hiding what the setup does.
         r.SetTipo(kTipo2);
         r.SetPonteiroTipoRecurso(tipoRecurso_[kTipo2]);
         r.SetSetup(Unidades(15));
       },
       0, 0},
  };
  auto& regra = NovaRegra<RegraRecurso>();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A new resource is built for every case, as the rule may also write to the one it checks, for
    // instance when it clears the counter.
    CPPDadosRecurso recurso = Recurso();
    caso.altera(recurso);
    const Resultado resultado = Valida(regra, recurso);
    if (caso.lCodigo == 0) {
      EXPECT_TRUE(resultado.aceito) << Descreve(resultado.erro);
    } else {
      ExpectErro(resultado, caso.lCodigo, caso.usItem);
    }
  }
}

TEST_F(RegrasRecurso, AStoredResourceChangesUnderItsOwnCode) {
  CPPDadosRecurso prensa = Prensa();
  prensa.SetDescricao("Prensa hidraulica");
  // The look-up finds the code PRENSA, but at the position of the resource being checked, so this
  // is not a duplicate.
  const Resultado resultado = Valida(NovaRegra<RegraRecurso>(), prensa);
  EXPECT_TRUE(resultado.aceito) << Descreve(resultado.erro);
}

TEST_F(RegrasRecurso, ACounterIsDescribedWhole) {
  struct Caso {
    const char* nome;
    std::function<void(CPPDadosRecurso&)> tira;
    int32_t lCodigo;
    uint16_t usItem;
  };
  const std::vector<Caso> casos = {
      {"initial caption", [](CPPDadosRecurso& r) { r.SetNomeContadorInicial(""); }, 157, 12},
      {"final caption", [](CPPDadosRecurso& r) { r.SetNomeContadorFinal(""); }, 158, 13},
      {"unit", [](CPPDadosRecurso& r) { r.SetPonteiroUnidadeMedidaContador(0); }, 1004, 14},
      {"digits", [](CPPDadosRecurso& r) { r.SetNumeroDigitosContador(0); }, 1084, 15},
  };
  auto& regra = NovaRegra<RegraRecurso>();
  // This complete counter is accepted first. Each case then takes one field away from a copy, so
  // its code can come from that field alone.
  CPPDadosRecurso comContador = Recurso();
  comContador.SetPossuiContador(1);
  comContador.SetNomeContadorInicial("INICIAL");
  comContador.SetNomeContadorFinal("FINAL");
  comContador.SetPonteiroUnidadeMedidaContador(3);
  comContador.SetNumeroDigitosContador(6);
  EXPECT_TRUE(Valida(regra, comContador).aceito);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CPPDadosRecurso recurso = comContador;
    caso.tira(recurso);
    ExpectErro(Valida(regra, recurso), caso.lCodigo, caso.usItem);
  }
}

TEST_F(RegrasRecurso, AResourceWithoutCounterComesOutWithTheCounterCleared) {
  // The counter flag is never set, yet every counter field is filled. The rule accepts the
  // resource and empties those fields in the object passed to it, so callers must save that object
  // and not an earlier copy.
  CPPDadosRecurso recurso = Recurso();
  recurso.SetNomeContadorInicial("INICIAL");
  recurso.SetNomeContadorFinal("FINAL");
  recurso.SetUnidadeProdutoServico('P');
  recurso.SetPonteiroUnidadeMedidaContador(3);
  recurso.SetNumeroDigitosContador(6);
  recurso.SetContadorAtual(Unidades(150));
  // Asserted because the values below would say nothing about clearing if the resource had been
  // refused.
  ASSERT_TRUE(Valida(NovaRegra<RegraRecurso>(), recurso).aceito);
  EXPECT_EQ(std::string(recurso.GetNomeContadorInicial()), "");
  EXPECT_EQ(std::string(recurso.GetNomeContadorFinal()), "");
  EXPECT_EQ(recurso.GetUnidadeProdutoServico(), 0);
  EXPECT_EQ(recurso.GetPonteiroUnidadeMedidaContador(), 0u);
  EXPECT_EQ(recurso.GetNumeroDigitosContador(), 0);
  EXPECT_EQ(recurso.GetContadorAtual().int64, 0);
  EXPECT_EQ(std::string(recurso.GetCodigo()), "NOVO") << "the rest of the resource stays";
}

TEST_F(RegrasRecurso, AnImporterGetsEveryFailureInTheOrderOfTheChecks) {
  auto& regra = NovaRegra<RegraRecurso>();
  regra.SetAcumularMsgErros(true);
  CPPDadosRecurso recurso = Recurso();
  recurso.SetCodigo("");
  recurso.SetDescricao("");
  recurso.SetPonteiroFilial(0);
  const Resultado resultado = Valida(regra, recurso);
  // When errors are accumulated, acceptance no longer means that the data are good. A caller has
  // to look at the list before it saves.
  EXPECT_TRUE(resultado.aceito) << "the importer reads the list";
  EXPECT_EQ(Lista(regra), (std::vector<std::string>{Descreve({0, 1, 1, 0}), Descreve({0, 4, 2, 0}),
                                                    Descreve({0, 30, 3, 0})}));

  recurso = Recurso();
  recurso.SetPonteiroTipoRecurso(0);
  recurso.SetPonteiroSecao(0);
  // The resource is of kind 1, so this setup adds 405. The counter set next has none of its four
  // fields and adds four errors, which with the missing type and section makes seven.
  recurso.SetSetup(Unidades(1));
  recurso.SetPossuiContador(1);
  EXPECT_TRUE(Valida(regra, recurso).aceito);
  // A missing type gives 159 alone: the comparison of kinds, which would give 567, adds nothing
  // for a pointer of 0.
  EXPECT_EQ(Lista(regra), (std::vector<std::string>{Descreve({0, 159, 4, 0}), Descreve({0, 401, 5, 0}),
                                                    Descreve({0, 405, 6, 0}), Descreve({0, 157, 12, 0}),
                                                    Descreve({0, 158, 13, 0}), Descreve({0, 1004, 14, 0}),
                                                    Descreve({0, 1084, 15, 0})}))
      << "the list of the previous check is gone";
}

// ---- The processes' sections ---------------------------------------------------------------------------

TEST_F(RegrasRecurso, AStoredResourceUsedByAProcessOfAnotherSectionGives402) {
  ASSERT_NO_FATAL_FAILURE(GravaProcessoComPrensa("P7", kSecao7));
  auto& regra = NovaRegra<RegraRecurso>();
  CPPDadosRecurso prensa = Prensa();
  EXPECT_TRUE(Valida(regra, prensa).aceito) << "a process of its own section";

  ASSERT_NO_FATAL_FAILURE(GravaProcessoComPrensa("P8", kSecao8));
  // Counted after the processes are saved and just before the check, so a difference afterwards
  // belongs to the check. This is the path where the rule stops at an error and still has the
  // server's arrays to return.
  const int32_t blocos = TaskMemoryOutstandingBlocks();
  ExpectErro(Valida(regra, prensa), 402, 5);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);

  CPPDadosRecurso novo = Recurso();
  EXPECT_TRUE(Valida(regra, novo).aceito) << "a new resource is compared with no process";

  // With the resource moved to section 8, process P8 fits and P7 no longer does, so the answer is
  // 402 again. One process in another section is enough.
  prensa.SetPonteiroSecao(kSecao8);
  ExpectErro(Valida(regra, prensa), 402, 5);
  // There are now P7 in section 7 and P8 and P8B in section 8. Back in section 7, the resource
  // disagrees with two of them, which gives the two equal entries below.
  ASSERT_NO_FATAL_FAILURE(GravaProcessoComPrensa("P8B", kSecao8));
  prensa.SetPonteiroSecao(kSecao7);
  regra.SetAcumularMsgErros(true);
  EXPECT_TRUE(Valida(regra, prensa).aceito);
  EXPECT_EQ(Lista(regra), (std::vector<std::string>{Descreve({0, 402, 5, 0}), Descreve({0, 402, 5, 0})}))
      << "one for each process of another section";
}

// ---- The kind of a resource that production used ---------------------------------------------------

TEST_F(RegrasRecurso, AResourceReportedInProductionKeepsItsKind) {
  CPPDadosRecurso prensa = Prensa();
  prensa.SetTipo(kTipo2);
  // The type moves with the kind; otherwise 567 would be the answer and the effect of production
  // would stay hidden.
  prensa.SetPonteiroTipoRecurso(tipoRecurso_[kTipo2]);
  auto& regra = NovaRegra<RegraRecurso>();
  EXPECT_TRUE(Valida(regra, prensa).aceito) << "not used yet";

  ASSERT_NO_FATAL_FAILURE(ApontaPrensa());
  ExpectErro(Valida(regra, prensa), 406, 4);
  // Production blocks a change of kind, not the resource as a whole: with the kind it was stored
  // with, the same resource still passes.
  CPPDadosRecurso mesmoTipo = Prensa();
  EXPECT_TRUE(Valida(regra, mesmoTipo).aceito) << "the kind it was stored with";
}

// ---- Failed server calls -------------------------------------------------------------------------------

// A resource server whose look-up, movement check and read answer as told.
class RecursosFalsos : public ObjetoFalso<RecursosFalsos, IQVPP_Recursos, IID_IQVPP_Recursos> {
 public:
  HRESULT hrMovimento = S_OK;
  // Movement is reported by default because it is what leads the rule to read the stored kind.
  // With 0 here, the case of the failing read would not be sure to reach Le.
  uint8_t cHouveMovimento = 1;
  HRESULT hrLe = S_OK;

  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return S_OK; }
  HRESULT Finaliza() override { return S_OK; }
  // The position returned is 0, so on success the look-up reports no other resource under the code
  // and the rule goes on to the next call.
  HRESULT Existe(BSTR, int32_t* plPntrOut, uint8_t) override {
    *plPntrOut = 0;
    return hrExiste_;
  }
  HRESULT VerificaMovimentoRecurso(int32_t, uint8_t* pcHouveMovimentoOUT) override {
    *pcHouveMovimentoOUT = cHouveMovimento;
    return hrMovimento;
  }
  HRESULT Remove(int32_t) override { return E_NOTIMPL; }
  HRESULT Grava(int32_t, _REG_PP_RECURSOPS, int32_t*) override { return E_NOTIMPL; }
  // Fills in just the kind, the same one that Prensa() has, so a successful read would bring no
  // error of its own.
  HRESULT Le(int32_t, _REG_PP_RECURSOPS* pRegRetornado, uint8_t) override {
    pRegRetornado->cTipo = kTipo1;
    return hrLe;
  }
  HRESULT LePonteiros(int32_t, int32_t*, _REG_PP_RECURSOPS*, uint8_t) override { return E_NOTIMPL; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS*) override { return E_NOTIMPL; }
  HRESULT SetFiltro(_REG_PP_FILTRO_RECURSOPS) override { return E_NOTIMPL; }
  HRESULT LimpaFiltro() override { return E_NOTIMPL; }
  HRESULT AlteraManualContadorRecurso(_REG_PP_RECURSO_HISTORICO_CONTADORPS) override { return E_NOTIMPL; }
  HRESULT BuscaHistoricoAlteracaoManualContador(uint32_t, _REG_PP_LISTA_RECURSO_HISTORICO_CONTADORPS*) override {
    return E_NOTIMPL;
  }
  HRESULT AtualizaContador(uint32_t, _REG_PP_ATUALIZA_CONTADOR_RECURSOPS) override { return E_NOTIMPL; }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO, _REG_FUNCAO_GENERICA_VARMO**) override {
    return E_NOTIMPL;
  }

 private:
  // The constructor is private and the base is a friend, so objects are made through Cria, which
  // passes its last arguments on to the constructor.
  friend ObjetoFalso;
  explicit RecursosFalsos(HRESULT hrExiste) : hrExiste_(hrExiste) {}
  HRESULT hrExiste_;
};

// A process server that finds `secoes.size()` processes of the resource, one in each section
// given, each with two resources of three stops (task allocator), and fails where told. It
// notes the filter's resource and the reading kind it gets.
class ProcessosFalsos : public ObjetoFalso<ProcessosFalsos, IQVPP_Processo, IID_IQVPP_Processo> {
 public:
  enum class Falha { Nenhuma, SetFiltro, BuscaPonteiros, LePonteiros };

  int32_t lRecursoFiltrado = 0;
  int leituras = 0;
  // 0xff means that no read has taken place. It differs from the kind 0 that the rule is expected
  // to ask for, so the two cannot be confused.
  uint8_t cTipoLeitura = 0xff;

  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return S_OK; }
  HRESULT Finaliza() override { return S_OK; }
  HRESULT Grava(int32_t, _REG_VARMO_PROCESSOPS, int32_t*) override { return E_NOTIMPL; }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS filtro) override {
    // Noted before the planned failure, so the test can check the filter's resource even when this
    // call fails.
    lRecursoFiltrado = filtro.lPonteiroRecurso;
    return falha_ == Falha::SetFiltro ? kFalha : S_OK;
  }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS* ponteiros) override {
    if (falha_ == Falha::BuscaPonteiros) return kFalha;
    ponteiros->lQtd = static_cast<int32_t>(secoes_.size());
    // The caller receives this array and has to free it. With no sections the size is 0, and
    // CoTaskMemAlloc may still return a block, so a search that finds nothing can also leave
    // something to free.
    ponteiros->plPonteiro = static_cast<int32_t*>(CoTaskMemAlloc(secoes_.size() * sizeof(int32_t)));
    for (size_t i = 0; i < secoes_.size(); ++i) ponteiros->plPonteiro[i] = static_cast<int32_t>(i + 1);
    return S_OK;
  }
  // Fails, when told, after filling the first record.
  HRESULT LePonteiros(int32_t lQtd, int32_t*, _REG_VARMO_PROCESSOPS* processos, uint8_t tipo) override {
    ++leituras;
    cTipoLeitura = tipo;
    for (int32_t i = 0; i < lQtd; ++i) {
      // The first record already has its arrays when the second one fails. The caller must
      // therefore release what it received despite the failed HRESULT. At least two sections are
      // needed to reach this point.
      if (falha_ == Falha::LePonteiros && i == 1) return kFalha;
      processos[i].lPonteiroSecao = secoes_[i];
      processos[i].usQtdRecursos = 2;
      // Each process takes three blocks: one for its two resources and one for the stops of each
      // resource. Two processes and the array of pointers make seven, and freeing just the outer
      // arrays would leave four behind.
      auto* recursos = static_cast<_REG_PP_PROCESSO_RECURSOPS*>(CoTaskMemAlloc(2 * sizeof(_REG_PP_PROCESSO_RECURSOPS)));
      for (int r = 0; r < 2; ++r) {
        // The allocator does not clear memory, so the record is zeroed before its count and
        // pointer are set.
        recursos[r] = {};
        recursos[r].usQtdParadas = 3;
        recursos[r].pregParadas = static_cast<_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS*>(
            CoTaskMemAlloc(3 * sizeof(_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS)));
      }
      processos[i].pregRecursos = recursos;
    }
    return S_OK;
  }
  HRESULT Existe(BSTR, int32_t*, uint8_t) override { return E_NOTIMPL; }
  HRESULT Remove(int32_t) override { return E_NOTIMPL; }
  HRESULT LimpaFiltro() override { return E_NOTIMPL; }
  HRESULT Le(int32_t, _REG_VARMO_PROCESSOPS*, uint8_t) override { return E_NOTIMPL; }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO, _REG_FUNCAO_GENERICA_VARMO**) override {
    return E_NOTIMPL;
  }

 private:
  friend ObjetoFalso;
  ProcessosFalsos(std::vector<uint32_t> secoes, Falha falha) : secoes_(std::move(secoes)), falha_(falha) {}
  std::vector<uint32_t> secoes_;
  Falha falha_;
};

TEST_F(RegrasRecurso, TheProcessServersArraysGoBackOnPassFailureAndStop) {
  using Falha = ProcessosFalsos::Falha;
  struct Caso {
    const char* nome;
    std::vector<uint32_t> secoes;
    Falha falha;
    bool acumula;
    std::vector<std::string> erros;  // the current error, or the accumulated list
  };
  // The cases cover each way out of the section check: reaching the end, stopping at an error,
  // listing every error, and failing in each of the three calls. Failures of all three calls share
  // context 1703.
  const std::vector<Caso> casos = {
      {"pass", {kSecao7, kSecao7}, Falha::Nenhuma, false, {}},
      {"stop at the first of two", {kSecao8, kSecao8}, Falha::Nenhuma, false, {Descreve({0, 402, 5, 0})}},
      {"both listed", {kSecao8, kSecao8}, Falha::Nenhuma, true,
       {Descreve({0, 402, 5, 0}), Descreve({0, 402, 5, 0})}},
      {"read fails part way", {kSecao8, kSecao8}, Falha::LePonteiros, false, {Descreve({kFalha, 0, 0, 1703})}},
      {"read fails part way, listed, nothing compared", {kSecao8, kSecao8}, Falha::LePonteiros, true,
       {Descreve({kFalha, 0, 0, 1703})}},
      {"filter fails", {kSecao7}, Falha::SetFiltro, false, {Descreve({kFalha, 0, 0, 1703})}},
      {"search fails", {kSecao7}, Falha::BuscaPonteiros, false, {Descreve({kFalha, 0, 0, 1703})}},
      {"no process", {}, Falha::Nenhuma, false, {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    auto& regra = NovaRegra<RegraRecurso>();
    regra.SetAcumularMsgErros(caso.acumula);
    // Counted after the rule is made and before the fake exists, so blocks that setting up the
    // rule may hold are not mistaken for a leak.
    const int32_t blocos = TaskMemoryOutstandingBlocks();
    IQVPP_Processo* processos = nullptr;
    ASSERT_EQ(ProcessosFalsos::Cria(IID_IQVPP_Processo, reinterpret_cast<void**>(&processos), caso.secoes, caso.falha),
              S_OK);
    // The same object seen as its own class, to read what it noted. It adds no reference, so it
    // may be used only until the Release below.
    auto* falso = static_cast<ProcessosFalsos*>(processos);
    regra.SetIProcesso(processos);
    CPPDadosRecurso prensa = Prensa();
    const Resultado resultado = Valida(regra, prensa);
    EXPECT_EQ(falso->lRecursoFiltrado, prensa_);
    // The records are read once, in a single call for all processes, and not at all when an
    // earlier call failed or the search found nothing.
    const bool leu = !caso.secoes.empty() && caso.falha != Falha::SetFiltro && caso.falha != Falha::BuscaPonteiros;
    EXPECT_EQ(falso->leituras, leu ? 1 : 0);
    EXPECT_EQ(falso->cTipoLeitura, leu ? 0 : 0xff);
    processos->Release();
    regra.SetIProcesso(nullptr);
    EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos) << "a block of the process server was left";

    if (caso.acumula) {
      EXPECT_TRUE(resultado.aceito);
      EXPECT_EQ(Lista(regra), caso.erros);
    } else if (caso.erros.empty()) {
      EXPECT_TRUE(resultado.aceito) << Descreve(resultado.erro);
    } else {
      EXPECT_FALSE(resultado.aceito);
      // Without accumulation the rule stops at the first error, so two processes in the wrong
      // section still leave a single expected entry.
      EXPECT_EQ(Descreve(resultado.erro), caso.erros[0]);
    }
  }
}

TEST_F(RegrasRecurso, AFailedCallOfTheResourceServerKeepsItsHResultWithContext1711) {
  struct Caso {
    const char* nome;
    HRESULT hrExiste;
    std::function<void(RecursosFalsos&)> prepara;
  };
  // Each case lets the calls before its own succeed: the movement check is reached only after a
  // good look-up, and the read only after a good movement check that reports movement.
  const std::vector<Caso> casos = {
      {"look-up by code", kFalha, [](RecursosFalsos&) {}},
      {"movement check", S_OK, [](RecursosFalsos& r) { r.hrMovimento = kFalha; }},
      {"read of the stored resource", S_OK, [](RecursosFalsos& r) { r.hrLe = kFalha; }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    IQVPP_Recursos* recursos = nullptr;
    ASSERT_EQ(RecursosFalsos::Cria(IID_IQVPP_Recursos, reinterpret_cast<void**>(&recursos), caso.hrExiste), S_OK);
    // The result of the look-up was fixed when the object was made; the other two are public
    // fields and are set here, before the rule sees the object.
    caso.prepara(*static_cast<RecursosFalsos*>(recursos));
    auto& regra = NovaRegra<RegraRecurso>();
    regra.SetIRecurso(recursos);
    // The test gives up its reference before the check, so the one the rule took in SetIRecurso is
    // what keeps the fake alive. It must not be touched once the rule is given null below.
    recursos->Release();
    CPPDadosRecurso prensa = Prensa();
    const Resultado resultado = Valida(regra, prensa);
    regra.SetIRecurso(nullptr);
    EXPECT_FALSE(resultado.aceito);
    EXPECT_EQ(Descreve(resultado.erro), Descreve({kFalha, 0, 0, 1711}));
  }
}

TEST_F(RegrasRecurso, AResourceTypeThatCannotBeReadKeepsItsHResultWithContext1717) {
  constexpr uint32_t kInexistente = 999;
  auto registro = Zerado<_REG_PP_TIPO_RECURSOPS>();
  uint32_t ponteiro = kInexistente;
  // The expected HRESULT is taken from the server itself by asking for the same missing type, so
  // the test does not depend on which failure code the server uses.
  const HRESULT esperado = hub_.GetITipoRecurso()->LePonteiros(1, &ponteiro, &registro, 0);
  // If this read succeeded, there would be no failure for the rule to keep and the comparison
  // below would prove nothing.
  ASSERT_TRUE(FAILED(esperado));
  CPPDadosRecurso recurso = Recurso();
  recurso.SetPonteiroTipoRecurso(kInexistente);
  const Resultado resultado = Valida(NovaRegra<RegraRecurso>(), recurso);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(Descreve(resultado.erro), Descreve({esperado, 0, 0, 1717}));
}

// ---- The release of a process's resource ---------------------------------------------------------------

TEST(LiberaRegistroProcessoRecurso, FreesTheStopsWithTheAllocatorTheFlagNames) {
  // The release is called on the class without a rule object, so this test needs no company and no
  // fixture.
  const int32_t blocos = TaskMemoryOutstandingBlocks();
  _REG_PP_PROCESSO_RECURSOPS doServidor{};
  doServidor.lPonteiroRecurso = 5;
  doServidor.usQtdParadas = 2;
  doServidor.pregParadas = static_cast<_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS*>(
      CoTaskMemAlloc(2 * sizeof(_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS)));
  // Flag 0 stands for memory from a server, which goes back to the task allocator. The block count
  // returning to its start shows that the stops were freed and not just forgotten.
  RegraRecurso::LiberaRegistroProcessoRecurso(&doServidor, 0);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
  // Pointer and count are both reset, so the record does not go on describing stops that no longer
  // exist.
  EXPECT_EQ(doServidor.pregParadas, nullptr);
  EXPECT_EQ(doServidor.usQtdParadas, 0);
  EXPECT_EQ(doServidor.lPonteiroRecurso, 5) << "the resource stays";

  // new[], as CopiarPara fills it: the sanitizer build tells a release by the wrong allocator.
  _REG_PP_PROCESSO_RECURSOPS doCliente{};
  doCliente.usQtdParadas = 1;
  doCliente.pregParadas = new _REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS[1]();
  // Flag 1 stands for memory the client made with new[], which has to be released with delete[].
  // Passing the wrong flag would hand the block to an allocator that did not create it.
  RegraRecurso::LiberaRegistroProcessoRecurso(&doCliente, 1);
  EXPECT_EQ(doCliente.pregParadas, nullptr);
  EXPECT_EQ(doCliente.usQtdParadas, 0);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
}

}  // namespace
