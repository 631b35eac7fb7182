// The checks over a company: Executar's protocol (header lines, no message callback, no data
// directory) and the reference validators found, missing and without their server, read through a
// check object's own hub over the seeded stand-ins and the records saved through the classes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/win32/codepage.h"
#include "tests/checks/CheckTeste.h"
#include "tests/rules/EmpresaRegras.h"

namespace CPPCheckEmpresaTest {

namespace {

using Linhas_ = std::vector<std::string>;

// A check of one file of 4-byte records: byte 0 a flag, bytes 1-3 filler.
constexpr PPArquivoCheck kArquivos[] = {{"PPTESTE.DAT", 4}};
// The record number is the identity's one argument, so a faulty record 2 is introduced by the line
// "Registro: 2".
constexpr PPArgumentoIdentidade kRegistro[] = {{PPArgumento::kRegistro}};
// The fields are tested in this order. A flag of 1 passes in silence while a flag of 2 gives "Flag
// - inválido!"; the tests below build their records on that difference.
constexpr PPCampoCheck kCampos[] = {{0, 1, PPRegra::kFlag, "Flag"}, {1, 3, PPRegra::kZerosBytes, "Filler"}};
constexpr PPPassagem kPassagem[] = {{kArquivos, kPPSemExclusao, false, {"Registro: %i", kRegistro}, kCampos}};
constexpr PPDeclaracaoCheck kCheck{"T E S T E", PPPercurso::kPlano, kPassagem};

// Seeds accounts, a message and a category on top of the company that EmpresaRegras prepares, and
// hands out two kinds of check on it: Check() for calling single validators, Declarado() for a
// whole Executar over PPTESTE.DAT. Host collects what an Executar sends, while Lista collects what
// a validator says. Each check made is also put in regras_, so the references returned outlive the
// helper that made them.
class CheckEmpresa : public EmpresaRegras {
 protected:
  void SetUp() override {
    EmpresaRegras::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this test the
    // seeding would go on over a half-built company.
    if (HasFatalFailure()) return;
    const std::string e = Instalacao::kEmpresa;
    _RegContaPS conta{};
    std::vector<_RegContaPS> contas;
    // The four accounts cover each combination of the two states: 10 has neither, 11 is deleted,
    // 12 is inactive, 13 is both. The account tests pick their numbers from here.
    for (int32_t numero : {10, 11, 12, 13}) {
      conta.lIndCon = numero;
      conta.cExcluida = numero == 11 || numero == 13;
      conta.cInativa = numero == 12 || numero == 13;
      contas.push_back(conta);
    }
    ASSERT_EQ(GravaContasDF(e, kPlanoContabil, contas), S_OK);
    // Only account 10 goes into the management chart; it is the pointer that the
    // ValidaContaGerencial row expects to find.
    ASSERT_EQ(GravaContasDF(e, kPlanoGerencial, {contas[0]}), S_OK);
    // A single zeroed message is enough, since the ValidaMensagem row only needs pointer 1 to be
    // readable.
    ASSERT_EQ(GravaMensagensDF(e, {_REG_MENSAGEMPS{}}), S_OK);
    ASSERT_EQ(GravaCategoriasDF(e, {_REG_CATEGORIAS_PS{}}), S_OK);
  }

  // The products without grids (one own, one held for others) and the service, each in unit 1 and
  // priced in table 1, which becomes the master's sale table.
  void SemeiaProdutosComUnidade() {
    CadastroProdutosDF c;
    c.produtos.resize(2, Zerado<_REG_PRODUTOPS>());
    c.produtos[0].lPonteiroProduto = kProdutoSemGrade;
    // The pointers are written explicitly because the tests look the products up by these
    // constants, not by their place in the vector.
    c.produtos[1].lPonteiroProduto = kProdutoDeTerceiros;
    c.produtos[1].cProdutoDeTerceiros = 1;
    for (auto& p : c.produtos) {
      p.cTipo = 'P';
      p.iPonteiroUnidadeMedidaEstoque = 1;
    }
    c.servicos.resize(1, Zerado<_REG_SERVICOSPS>());
    c.servicos[0].cTipo = 'S';
    c.servicos[0].iPonteiroUnidadeMedida = 1;
    c.unidades.resize(1, Zerado<_REG_UNIDADES_MEDIDAPS>());
    c.unidadesServico.resize(1, Zerado<_REG_UNIDADES_MEDIDA_SERVICOSPS>());
    // Each row names the kind, then the item's pointer and table 1. The service needs its own row
    // under 'S', as products and services are priced apart.
    c.precos = {{'P', 0, kProdutoSemGrade, 1, {}}, {'P', 0, kProdutoDeTerceiros, 1, {}}, {'S', 0, kServico, 1, {}}};
    ASSERT_EQ(GravaCadastroProdutosDF(Instalacao::kEmpresa, c), S_OK);
    // The master is read first and written back whole, so only the two sale table pointers change
    // and the rest of the record stays as the installation left it.
    _REG_VARMO_MESTRE mestre;
    ASSERT_EQ(hub_.GetIMestrePP()->Le(&mestre), S_OK);
    mestre.ulPonteiroTabelaPrecoVendaProduto = mestre.ulPonteiroTabelaPrecoVendaServico = 1;
    ASSERT_EQ(hub_.GetIMestrePP()->Grava(mestre), S_OK);
  }

  // A check of the session, its directory set as Executar sets it.
  CheckAvulso& Check() {
    auto check = std::make_shared<CheckAvulso>(host_);
    check->Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    check->SetDiretorio(check->GetDiretorioDados());
    regras_.push_back(check);
    return *check;
  }
  // No directory is set here, unlike in Check(), because these checks run through Executar, which
  // sets it. The company can be replaced so that a test may name one that has no data directory.
  CPPCheckDeclarado& Declarado(const char* empresa = Instalacao::kEmpresa) {
    auto check = std::make_shared<CPPCheckDeclarado>(kCheck);
    check->Inicializa(empresa, kUsuarioTeste, kSessaoTeste);
    regras_.push_back(check);
    return *check;
  }
  // The path is relative to the installation's temporary directory and must stay the data
  // directory of Instalacao::kEmpresa, or the check would not meet the bytes written. Call it
  // before the check runs.
  void EscreveDados(const std::string& nome, const std::string& bytes) {
    empresa_.GetInstalacao().dir().Write("empresas/TESTE/PP/" + nome, bytes);
  }
  std::string LeDados(const std::string& nome) {
    return empresa_.GetInstalacao().dir().Read("empresas/TESTE/PP/" + nome);
  }
  // Runs one validator with a fresh list and gives back its lines, with the verdict in `passou`.
  // The two are kept apart because a validator may add a line and still pass, as a deleted account
  // does. `passou` is overwritten on each call, so a value left by an earlier call cannot leak
  // into the next expectation.
  static std::vector<std::string> Lista(const std::function<bool(CStringArray*)>& validacao, bool* passou) {
    CStringArray lista;
    *passou = validacao(&lista);
    return ::Linhas(lista);
  }

  Host host_;
};

// Three records are written: the zero record, record 1 with flag 1 and record 2 with flag 2. Only
// record 2 is reported, its identity line at level 0 coming before its error at level 2, and both
// after the blank line and the title. A null progress callback is accepted, and faults found in
// records do not change the result 0.
TEST_F(CheckEmpresa, ExecutarSendsTheHeaderLinesThenEachFaultyRecord) {
  // The length 4 is passed with each literal because the bytes contain zeros, and a plain
  // conversion from const char* would stop at the first one.
  EscreveDados("PPTESTE.DAT", std::string(4, '\0') + std::string("\1\0\0\0", 4) + std::string("\2\0\0\0", 4));
  CPPCheckDeclarado& check = Declarado();
  EXPECT_EQ(check.Executar(&Host::Mensagem, nullptr, &host_, 0), 0);
  EXPECT_EQ(host_.linhas, (std::vector<LinhaHost>{{0, ""}, {0, "T E S T E"}, {0, "Registro: 2"}, {2, "Flag - inválido!"_ansi}}));
  EXPECT_FALSE(check.GetParar());
}

// A check that gives up while opening, with a line of its own.
class CheckSemArquivos : public CPPCheck {
 public:
  CheckSemArquivos() { SetTitulo("S E M"); }
  bool AbrirArquivos() override {
    AdicionaErro("Sem arquivos!");
    return false;
  }
  // This method and FecharArquivos each add a line of their own, so a call to either that reached
  // the host would show up as an extra line in the test below.
  void VerificarArquivos() override { AdicionaErro("verificado"); }
  void FecharArquivos() override { AdicionaErro("fechado"); }
};

// AdicionaErro only queues its line, so Executar has to send what is queued before it returns,
// even when AbrirArquivos gives up. The result is still 0: a refused opening is told through the
// lines, not through the HRESULT.
TEST_F(CheckEmpresa, NoLineStaysPendingWhenACheckEnds) {
  auto check = std::make_shared<CheckSemArquivos>();
  check->Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  regras_.push_back(check);
  EXPECT_EQ(check->Executar(&Host::Mensagem, &Host::Progresso, &host_, 0), 0);
  EXPECT_EQ(host_.linhas, (std::vector<LinhaHost>{{0, ""}, {0, "S E M"}, {2, "Sem arquivos!"}}));
}

TEST_F(CheckEmpresa, WithoutAMessageCallbackNothingRunsNorIsRepaired) {
  // Both kinds of work are on offer: record zero holds a 7, which a repairing run would clear, and
  // record 1 has the invalid flag 2. Unchanged bytes and no progress therefore show that the run
  // stopped before touching the file.
  const std::string dados = std::string("\0\7\0\0", 4) + std::string("\2\0\0\0", 4);
  EscreveDados("PPTESTE.DAT", dados);
  EXPECT_EQ(Declarado().Executar(nullptr, &Host::Progresso, &host_, 1), E_POINTER);
  EXPECT_EQ(host_.progresso, 0);
  EXPECT_EQ(LeDados("PPTESTE.DAT"), dados);
}

TEST_F(CheckEmpresa, ACompanyWithoutDataDirectoryEndsAfterTheHeaderLines) {
  char atual[4096];
  ASSERT_NE(getcwd(atual, sizeof atual), nullptr);
  // The process moves into the temporary directory so that a file opened by bare name would be
  // created there, where access() can see it. The result and the access() answer are kept in
  // locals and the old directory is restored before the expectations, so the tests that follow do
  // not run from the wrong place.
  ASSERT_EQ(chdir(empresa_.GetInstalacao().dir().path().c_str()), 0);
  const HRESULT hr = Declarado("NINGUEM").Executar(&Host::Mensagem, &Host::Progresso, &host_, 1);
  const bool criado = access("PPTESTE.DAT", F_OK) == 0;
  ASSERT_EQ(chdir(atual), 0);
  // 975 is 0x3CF, so the value is 0x800403CF, a failure code of the interface facility. The header
  // lines have already been sent by then, which is why they are still expected.
  EXPECT_EQ(hr, static_cast<HRESULT>(0x80040000 | 975));
  EXPECT_EQ(host_.linhas, (std::vector<LinhaHost>{{0, ""}, {0, "T E S T E"}}));
  EXPECT_FALSE(criado) << "no name relative to the current directory is opened";
}

TEST_F(CheckEmpresa, PointerReferencesFoundMissingAndAbsent) {
  ASSERT_NO_FATAL_FAILURE(SemeiaFilialComCodigo("F1"));
  CheckAvulso& check = Check();
  using Validacao = std::function<bool(int32_t, bool, CStringArray*)>;
  struct Caso {
    Validacao validacao;
    int32_t achado;        // a pointer that the company holds; 0: none seeded
    const char* presenca;  // the line of a required pointer 0
    const char* falta;     // the line of pointer 999
  };
  // Adapts validators with an extra "dispensed" argument to the common signature, fixing it to
  // false so that the pointer is examined. The member pointer `v` is captured by value because it
  // is a parameter that ends with this call, while `check` outlives the table.
  auto dispensavel = [&](bool (CPPCheck::*v)(int32_t, bool, bool, CStringArray*)) -> Validacao {
    return [&check, v](int32_t p, bool o, CStringArray* l) { return (check.*v)(p, false, o, l); };
  };
  auto simples = [&](bool (CPPCheck::*v)(int32_t, bool, CStringArray*)) -> Validacao {
    return [&check, v](int32_t p, bool o, CStringArray* l) { return (check.*v)(p, o, l); };
  };
  // Each row gives the validator, a pointer known to exist, and the two lines expected. The texts
  // are written out whole because they do not share one pattern: the management account's line,
  // for instance, carries no record number.
  const Caso casos[] = {
      {dispensavel(&CPPCheck::ValidaTipoOP), tipoOP_[0], "Tipo de OP não informado!"_ansi,
       "Não foi possível ler o tipo de OP! Registro 999"_ansi},
      {dispensavel(&CPPCheck::ValidaSecao), 0, "Seção não informada!"_ansi,
       "Não foi possível ler a seção! Registro 999"_ansi},
      {dispensavel(&CPPCheck::ValidaRecurso), recurso_[0], "Recurso não informado!"_ansi,
       "Não foi possível ler o recurso! Registro 999"_ansi},
      {dispensavel(&CPPCheck::ValidaProcesso), processo_[1], "Processo não informado!"_ansi,
       "Não foi possível ler o processo! Registro 999"_ansi},
      {dispensavel(&CPPCheck::ValidaFluxo), fluxo_[0], "Fluxo não informado!"_ansi,
       "Não foi possível ler o fluxo de processos! Registro 999"_ansi},
      {dispensavel(&CPPCheck::ValidaFilial), kFilial, "Filial não informada!"_ansi,
       "Não foi possível ler a filial! Registro 999"_ansi},
      {dispensavel(&CPPCheck::ValidaProjeto), colecao_, "Projeto não informado!"_ansi,
       "Não foi possível ler a projeto! Registro 999"_ansi},
      {dispensavel(&CPPCheck::ValidaLocal), kLocalInativo, "Local não informado!"_ansi,
       "Não foi possível ler o local! Registro 999"_ansi},
      {dispensavel(&CPPCheck::ValidaMensagem), 1, "Mensagem não informada!"_ansi,
       "Não foi possível ler a mensagem! Registro 999"_ansi},
      {dispensavel(&CPPCheck::ValidaTipoRecurso), 0, "Tipo de recurso não informado!"_ansi,
       "Não foi possível ler o tipo de recurso! Registro 999"_ansi},
      {simples(&CPPCheck::ValidaLote), 1, "Lote não informado!"_ansi, "Não foi possível ler o lote! Registro 999"_ansi},
      {simples(&CPPCheck::ValidaVolume), 1, "Volume não informado!"_ansi,
       "Não foi possível ler o volume! Registro 999"_ansi},
      {simples(&CPPCheck::ValidaOperacao), 0, "Operação de produção não informada!"_ansi,
       "Não foi possível ler a operação de produção! Registro 999"_ansi},
      {simples(&CPPCheck::ValidaMotivoRefugo), 0, "Motivo de refugo não informado!"_ansi,
       "Não foi possível ler o motivo de refugo! Registro 999"_ansi},
      {simples(&CPPCheck::ValidaPlanoManutencao), plano_[0], "Plano de manutenção não informado!"_ansi,
       "Não foi possível ler o plano de manutenção! Registro 999"_ansi},
      {simples(&CPPCheck::ValidaRequisitante), kRequisitanteInativo, "Requisitante não informado!"_ansi,
       "Não foi possível ler o requisitante! Registro 999"_ansi},
      {simples(&CPPCheck::ValidaContaGerencial), 10, "Conta gerencial não informada!"_ansi,
       "Não foi possível ler a conta contábil!"_ansi},
      // Whole-load caches answer a pointer they lack with the load's result: only found and absent.
      {simples(&CPPCheck::ValidaInfSuplementar), 1, "Inf. Suplementar não informada!"_ansi, nullptr},
  };
  // Each row goes through up to four steps: pointer 0 when optional passes in silence, pointer 0
  // when required fails with its line, the seeded pointer passes, and 999 fails. Rows with
  // `achado` 0 or a null `falta` skip the step they cannot answer. The index printed on failure is
  // the row's place in the table.
  for (size_t i = 0; i < std::size(casos); ++i) {
    const Caso& caso = casos[i];
    bool passou = false;
    EXPECT_EQ(Lista([&](CStringArray* l) { return caso.validacao(0, false, l); }, &passou), Linhas_{}) << i;
    EXPECT_TRUE(passou) << i;
    EXPECT_EQ(Lista([&](CStringArray* l) { return caso.validacao(0, true, l); }, &passou), Linhas_{caso.presenca})
        << i;
    EXPECT_FALSE(passou) << i;
    if (caso.achado != 0) {
      EXPECT_EQ(Lista([&](CStringArray* l) { return caso.validacao(caso.achado, true, l); }, &passou), Linhas_{})
          << i;
      EXPECT_TRUE(passou) << i;
    }
    if (caso.falta != nullptr) {
      // The pointer is passed as optional here, which shows that optional excuses only 0: any
      // other number given must be readable.
      EXPECT_EQ(Lista([&](CStringArray* l) { return caso.validacao(999, false, l); }, &passou), Linhas_{caso.falta})
          << i;
      EXPECT_FALSE(passou) << i;
    }
  }
  // Called directly, since the adapter above always passes false for "dispensed". The same pointer
  // 999 that failed in the loop passes here, even though it is required.
  CStringArray lista;
  EXPECT_TRUE(check.ValidaTipoOP(999, true, true, &lista)) << "dispensed: not read";
  EXPECT_TRUE(lista.IsEmpty());
}

TEST_F(CheckEmpresa, ProductsServicesAndUnits) {
  ASSERT_NO_FATAL_FAILURE(SemeiaProdutosComUnidade());
  CheckAvulso& check = Check();
  // The expected text {999 1 2 3} shows how the line is put together: the product pointer passed
  // in comes first, followed by 1, 2 and 3 from this position.
  const _REG_POSICAO_PRODUTOPS posicao{0, 1, 2, 3};
  const _REG_POSICAO_PRODUTOPS semPosicao{};
  bool passou = false;
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaProduto(kProdutoSemGrade, semPosicao, false, true, true, l); },
                  &passou),
            Linhas_{});
  EXPECT_TRUE(passou);
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaProduto(999, posicao, false, true, false, l); }, &passou),
            Linhas_{"Não foi possível ler o produto! {999 1 2 3}"_ansi});
  EXPECT_FALSE(passou);
  // This product exists and can be read; it fails because it was seeded with cProdutoDeTerceiros
  // set to 1.
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaProduto(kProdutoDeTerceiros, semPosicao, false, true, true, l); },
                  &passou),
            Linhas_{"Produto não é próprio! {30 0 0 0}"_ansi});
  EXPECT_FALSE(passou);
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaProduto(0, semPosicao, false, true, true, l); }, &passou),
            Linhas_{"Produto não informado!"_ansi});
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaServico(kServico, true, l); }, &passou), Linhas_{});
  EXPECT_TRUE(passou);
  // The kind decides which validator answers: 'S' gives the service's line, with the pointer alone
  // and no position. With pointer 0, as in the 'P' call below, the combined "Produto/Serviço" line
  // is used instead of the product's own.
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaProdutoServico('S', 999, semPosicao, false, true, false, l); },
                  &passou),
            Linhas_{"Não foi possível ler o serviço! {999}"_ansi});
  EXPECT_FALSE(passou);
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaProdutoServico('P', 0, semPosicao, false, true, false, l); },
                  &passou),
            Linhas_{"Produto/Serviço não informado!"_ansi});
  // These two calls give no list, so the check itself is asked through TemErros whether a line was
  // added.
  EXPECT_TRUE(check.ValidaUnidadeMedida(1, 'P', true));
  EXPECT_TRUE(check.ValidaUnidadeMedida(1, 'S', true));
  EXPECT_FALSE(check.TemErros());
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaUnidadeMedida(999, 'P', false, l); }, &passou),
            Linhas_{"Não foi possível ler a unidade de medida! Registro 999"_ansi});
  EXPECT_FALSE(passou);
  // An unknown kind adds its line but still returns true, so a caller that looks only at the
  // verdict would miss it.
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaUnidadeMedida(999, 'X', false, l); }, &passou),
            Linhas_{"Tipo unidade de medida produto/serviço inválido!"_ansi});
  EXPECT_TRUE(passou);
}

TEST_F(CheckEmpresa, AccountsReadThroughTheCacheOrTheServerWithTheirStates) {
  CheckAvulso& check = Check();
  // `modo` works as two bits: 1 asks for the deleted state to be reported, 2 for the inactive one.
  // Account 11 is deleted, so it is silent under 2 and reported under 1; account 13 under 3 gives
  // both lines, deleted first. A reported state is only a line: the account still passes.
  struct Caso {
    int32_t conta;
    uint8_t modo;
    bool passa;
    Linhas_ linhas;
  } casos[] = {
      {10, 0, true, {}},
      // The chart answers a number it lacks with S_FALSE and a zero record: not a failed read.
      {99, 3, true, {}},
      {11, 2, true, {}},
      {11, 1, true, {"A conta contábil foi excluída!"_ansi}},
      {12, 2, true, {"A conta contábil está inativa!"_ansi}},
      {13, 3, true, {"A conta contábil foi excluída!"_ansi, "A conta contábil está inativa!"_ansi}},
  };
  for (const Caso& caso : casos) {
    bool passou = false;
    EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaContaContabil(caso.conta, caso.modo, l); }, &passou),
              caso.linhas)
        << caso.conta << " " << int{caso.modo};
    EXPECT_EQ(passou, caso.passa) << caso.conta << " " << int{caso.modo};
  }
}

TEST_F(CheckEmpresa, AnAccountThatCannotBeReadFromTheServer) {
  // Account 10 is seeded and passes in the test above, so the failure comes from the read alone. A
  // read that fails is told apart from a number the chart lacks, which passes.
  base_.Plano.FalhaMetodo("Le", 1, E_FAIL);
  bool passou = true;
  EXPECT_EQ(Lista([&](CStringArray* l) { return Check().ValidaContaContabil(10, 1, l); }, &passou),
            Linhas_{"Não foi possível ler a conta contábil!"_ansi});
  EXPECT_FALSE(passou);
}

TEST_F(CheckEmpresa, AccountsAndUsersWithoutTheirServer) {
  // Both failures are set before the check is made, so it meets servers that do not initialise
  // whenever it first asks for them. The account and the user both exist, yet the line names the
  // server and not the record.
  base_.Plano.FalhaInicializacao(E_FAIL);
  base_.Usuario.FalhaInicializacao(E_FAIL);
  CheckAvulso& check = Check();
  bool passou = true;
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaContaContabil(10, 0, l); }, &passou),
            Linhas_{"Não foi possível acessar o servidor de contas contábeis!"_ansi});
  EXPECT_FALSE(passou);
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaUsuario(kUsuarioTeste, l); }, &passou),
            Linhas_{"Não foi possível acessar o servidor de usuários!"_ansi});
  EXPECT_FALSE(passou);
}

TEST_F(CheckEmpresa, UsersAndMovements) {
  CheckAvulso& check = Check();
  bool passou = false;
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaUsuario(kUsuarioTeste, l); }, &passou), Linhas_{});
  EXPECT_TRUE(passou);
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaMovimento(0, l); }, &passou), Linhas_{});
  EXPECT_TRUE(passou);
  // The key joins the month of the pinned day with number 999, which no movement has. Key 0 above
  // passes without a line, as ValidaMovimento has no way to require a movement.
  const uint32_t chave = QVMontaChave(QVDataParaMesAno(DiaFixado()), 999);
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaMovimento(chave, l); }, &passou),
            Linhas_{"Não foi possível ler o movimento! Registro "_ansi + std::string(QVChaveParaTexto(chave))});
  EXPECT_FALSE(passou);
}

TEST_F(CheckEmpresa, TheOrderFamilyReadsTheKeysMonthFileAndReopensItForAnotherMonth) {
  const uint32_t op = OrdemDe10();
  ASSERT_NE(op, 0u);
  // Months are numbered consecutively, across years too, so adding 1 gives the next month; the
  // cast undoes the promotion to int.
  const uint16_t mes = QVGetMesAnoDaChave(op), seguinte = static_cast<uint16_t>(mes + 1);
  // The cases rely on this: with the order as number 1 of its month, number 3 lies past the end of
  // that month's file.
  ASSERT_EQ(QVGetNumeroDaChave(op), 1u);
  // Four records of 256 bytes: record zero and numbers 1 to 3. Number 3 is thus the last that can
  // be read and 4 the first that cannot; a zeroed record still counts as read.
  EscreveDados(std::string("PPOP") + QVCodigoPeriodo(seguinte).str() + ".DAT", std::string(256 * 4, '\0'));
  CheckAvulso& check = Check();
  // The order of the cases matters, because one check object serves them all and keeps its file
  // between calls. Number 3 fails in the first month and passes in the next, which only happens if
  // the file was changed, and the final `op` shows that it can go back.
  struct Caso {
    uint32_t chave;
    bool passa;
  } casos[] = {
      {op, true},
      {QVMontaChave(mes, 3), false},       // the order's month holds one order
      {QVMontaChave(seguinte, 3), true},   // the next month's file holds three
      {QVMontaChave(seguinte, 4), false},
      {op, true},
  };
  for (const Caso& caso : casos) {
    bool passou = false;
    const Linhas_ linhas = Lista([&](CStringArray* l) { return check.ValidaOP(caso.chave, true, l); }, &passou);
    EXPECT_EQ(passou, caso.passa) << QVChaveParaTexto(caso.chave);
    EXPECT_EQ(linhas, caso.passa ? Linhas_{}
                                 : Linhas_{"Não foi possível ler a OP! Registro "_ansi +
                                           std::string(QVChaveParaTexto(caso.chave))});
  }
  bool passou = true;
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaOP(0, true, l); }, &passou),
            Linhas_{"OP não informada!"_ansi});
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaApontamento(0, true, l); }, &passou),
            Linhas_{"Apontamento da Produção não informado!"_ansi});
  // The same key that ValidaOP accepts is refused here and by ValidaApontamento: each family looks
  // in files of its own, so a key is good only for the family it came from.
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaNecessidade(op, false, l); }, &passou),
            Linhas_{"Não foi possível ler a Necessidade da Produção! Registro "_ansi + std::string(QVChaveParaTexto(op))});
  EXPECT_FALSE(passou);
  EXPECT_EQ(Lista([&](CStringArray* l) { return check.ValidaApontamento(op, false, l); }, &passou),
            Linhas_{"Não foi possível ler o Apontamento da Produção! Registro "_ansi + std::string(QVChaveParaTexto(op))});
  EXPECT_TRUE(check.ValidaNecessidade(0, false));
}

}  // namespace

}  // namespace CPPCheckEmpresaTest
