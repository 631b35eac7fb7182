// The base system's document-type and fiscal-operation stand-ins: records answered by their
// pointers from the company's DF tables (the fiscal operation as it holds on the day asked for),
// unknown pointers and days before an operation's first record fail, every read is fresh, and each
// method answers an injected failure. Also the light product record's name, which the accounting
// postings read beside them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/family/base/DocumentoDF.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/base/ServidorBase.h"
#include "tests/platform/family/FamiliaSemeada.h"

namespace {

constexpr HRESULT kFalha = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);

// The record starts zeroed, so the same arguments give the same bytes throughout and a test can
// compare a whole record with memcmp.
_REG_DF_TIPODOCUMENTOPS Tipo(uint16_t ponteiro, const char* descricao, const char* complementar) {
  auto tipo = Zerado<_REG_DF_TIPODOCUMENTOPS>();
  // A non-zero filler makes that comparison fail if the store drops or clears these bytes.
  std::memset(tipo.cReservado12, 0x5A, sizeof tipo.cReservado12);  // the base system's, carried as they are
  tipo.iPonteiro = ponteiro;
  Texto(tipo.szDescricao, descricao);
  Texto(tipo.szDescricaoComplementar, complementar);
  return tipo;
}

// validade is the first day on which the record holds. Records of one operation share their
// pointer and code here, so conta is what tells a test which of them answered.
_REG_DF_CFOPPS Operacao(uint16_t ponteiro, uint16_t validade, int32_t conta) {
  auto operacao = Zerado<_REG_DF_CFOPPS>();
  operacao.iPonteiro = ponteiro;
  operacao.iDataValidade = validade;
  Texto(operacao.szCodigo, "5.101");
  operacao.lPonteiroContaContabil = conta;
  return operacao;
}

class DocumentoCFOPTest : public FamiliaSemeada<ServidorBase> {
 protected:
  void SetUp() override {
    FamiliaSemeada::SetUp();
    // Types 3 and 9 leave pointer 4 free between them, for a lookup that must fail and a later
    // seeding that fills it.
    ASSERT_EQ(GravaTiposDocumentoDF("TESTE", {Tipo(3, "Nota fiscal", "Serie 1"), Tipo(9, "Recibo", "")}), S_OK);
    // Operation 5 changed its account on day 20000 (listed out of order); operation 6 from 15000.
    ASSERT_EQ(GravaCFOPsDF("TESTE", {Operacao(5, 20000, 777), Operacao(5, 10000, 555), Operacao(6, 15000, 600)}),
              S_OK);
  }

  // Gives the caller an initialised object to release, or null when creation failed. A refused
  // initialisation is only recorded by EXPECT_EQ, since a fatal assertion cannot be used in a
  // function that returns a value, and the object is still returned.
  IQVDF_TipoDocumento* TipoDocumento() {
    auto* servidor = Cria<IQVDF_TipoDocumento>(CLSID_QVDF_TipoDocumento, IID_IQVDF_TipoDocumento);
    if (servidor) {
      EXPECT_EQ(servidor->Inicializa(Sessao<_REG_DF_INICIALIZA_TIPODOCUMENTOPS>()), S_OK);
    }
    return servidor;
  }
  IQVDF_CFOP* CFOP() {
    auto* servidor = Cria<IQVDF_CFOP>(CLSID_QVDF_CFOP, IID_IQVDF_CFOP);
    if (servidor) {
      const BSTR empresa = SysAllocString(u"TESTE");
      EXPECT_EQ(servidor->Inicializa(empresa, 7, 1234), S_OK);
      // The caller keeps ownership of a BSTR passed as input, so it is freed here whatever the
      // call answered.
      SysFreeString(empresa);
    }
    return servidor;
  }
};

}  // namespace

TEST_F(DocumentoCFOPTest, DocumentTypesAnswerByPointerAndFreshly) {
  Liberador<IQVDF_TipoDocumento> tipos{TipoDocumento()};
  ASSERT_NE(tipos.servidor, nullptr);
  // The last entry is the one that TipoDocumento() has just caused.
  const auto inicializacao = modulo_.TipoDocumento.Inicializacoes().back();
  EXPECT_EQ(inicializacao.registro.size(), 38u);
  EXPECT_EQ(inicializacao.empresa, "TESTE");
  EXPECT_EQ(inicializacao.usuario, 7);
  EXPECT_EQ(inicializacao.sessao, 1234);

  _REG_DF_TIPODOCUMENTOPS lido{};
  ASSERT_EQ(tipos.servidor->Le(3, &lido, 0), S_OK);
  const auto semeado = Tipo(3, "Nota fiscal", "Serie 1");
  EXPECT_EQ(std::memcmp(&lido, &semeado, sizeof lido), 0);
  // Reading at raw offsets checks the record's binary layout, which the named fields alone would
  // not: a shifted field would still compare equal to itself.
  EXPECT_STREQ(reinterpret_cast<const char*>(&lido) + 42, "Nota fiscal");
  EXPECT_STREQ(reinterpret_cast<const char*>(&lido) + 162, "Serie 1");

  // Zero, a gap between the seeded pointers 3 and 9, and the largest 16-bit value.
  for (const uint16_t ponteiro : {0, 4, 65535}) {
    std::memset(&lido, 0xAB, sizeof lido);
    EXPECT_EQ(tipos.servidor->Le(ponteiro, &lido, 0), kFamiliaNaoEncontrado) << ponteiro;
    // Two filler bytes of 0xAB read as 0xABAB, so the failed read did not write the pointer field.
    EXPECT_EQ(lido.iPonteiro, 0xABAB);
  }
  // Type 3 exists, so the error can come only from the null record.
  EXPECT_EQ(tipos.servidor->Le(3, nullptr, 0), E_POINTER);

  // Seeding replaces the whole table: type 3 disappears and type 4 appears to the object
  // initialised before the change.
  ASSERT_EQ(GravaTiposDocumentoDF("TESTE", {Tipo(4, "Duplicata", "")}), S_OK);
  EXPECT_EQ(tipos.servidor->Le(3, &lido, 0), kFamiliaNaoEncontrado);
  ASSERT_EQ(tipos.servidor->Le(4, &lido, 0), S_OK);
  EXPECT_STREQ(lido.szDescricao, "Duplicata");
}

TEST_F(DocumentoCFOPTest, FiscalOperationAnswersTheRecordThatHoldsOnTheDay) {
  Liberador<IQVDF_CFOP> cfop{CFOP()};
  ASSERT_NE(cfop.servidor, nullptr);
  struct Caso {
    uint16_t ponteiro;
    uint16_t dia;
    HRESULT hr;
    int32_t conta;
  };
  // The record with the latest start not after the day answers. For operation 5, day 19999 still
  // gives 555; on day 20000 both records have started and the later one gives 777, although it was
  // seeded first.
  const Caso casos[] = {
      {5, 9999, kFamiliaNaoEncontrado, 0},  // before its first record
      {5, 10000, S_OK, 555},  {5, 19999, S_OK, 555}, {5, 20000, S_OK, 777}, {5, 65380, S_OK, 777},
      {6, 15000, S_OK, 600},  {6, 14999, kFamiliaNaoEncontrado, 0},
      {7, 20000, kFamiliaNaoEncontrado, 0}, {0, 20000, kFamiliaNaoEncontrado, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << caso.ponteiro << " on " << caso.dia);
    auto lido = Zerado<_REG_DF_CFOPPS>();
    // No seeded account is -1, so a failed read that wrote an account would show.
    lido.lPonteiroContaContabil = -1;
    EXPECT_EQ(cfop.servidor->Le(caso.ponteiro, caso.dia, 0, &lido), caso.hr);
    if (caso.hr == S_OK) {
      int32_t conta = 0;
      // Copying the bytes from offset 460 checks where the account lies in the record, with no
      // demand on alignment.
      std::memcpy(&conta, reinterpret_cast<const uint8_t*>(&lido) + 460, sizeof conta);
      EXPECT_EQ(conta, caso.conta);
      EXPECT_EQ(lido.iPonteiro, caso.ponteiro);
      EXPECT_STREQ(lido.szCodigo, "5.101");
    } else {
      EXPECT_EQ(lido.lPonteiroContaContabil, -1);  // left as it was
    }
  }
  EXPECT_EQ(cfop.servidor->Le(5, 20000, 0, nullptr), E_POINTER);

  // Another writer's change is seen at the next read.
  ASSERT_EQ(GravaCFOPsDF("TESTE", {Operacao(5, 10000, 999)}), S_OK);
  _REG_DF_CFOPPS lido{};
  // Day 30000 answered 777 under the old table; 999 shows that the later record went with it.
  ASSERT_EQ(cfop.servidor->Le(5, 30000, 0, &lido), S_OK);
  EXPECT_EQ(lido.lPonteiroContaContabil, 999);
}

TEST_F(DocumentoCFOPTest, InitialisationsRefuseWhatTheyCannotServe) {
  // Before the initialisation.
  Liberador<IQVDF_TipoDocumento> tipos{Cria<IQVDF_TipoDocumento>(CLSID_QVDF_TipoDocumento, IID_IQVDF_TipoDocumento)};
  // Created directly, because the fixture's helpers would initialise them.
  Liberador<IQVDF_CFOP> cfop{Cria<IQVDF_CFOP>(CLSID_QVDF_CFOP, IID_IQVDF_CFOP)};
  ASSERT_TRUE(tipos.servidor && cfop.servidor);
  _REG_DF_TIPODOCUMENTOPS tipo{};
  _REG_DF_CFOPPS operacao{};
  EXPECT_EQ(tipos.servidor->Le(3, &tipo, 0), kFamiliaNaoInicializado);
  EXPECT_EQ(cfop.servidor->Le(5, 20000, 0, &operacao), kFamiliaNaoInicializado);

  // A company without terminator in its field, and a company without DF directory.
  auto sessao = Sessao<_REG_DF_INICIALIZA_TIPODOCUMENTOPS>();
  std::memset(sessao.szEmpresa, 'X', sizeof sessao.szEmpresa);
  EXPECT_EQ(tipos.servidor->Inicializa(sessao), E_INVALIDARG);
  Texto(sessao.szEmpresa, "OUTRA");
  EXPECT_EQ(tipos.servidor->Inicializa(sessao), kFamiliaSemDiretorio);
  const BSTR outra = SysAllocString(u"OUTRA");
  EXPECT_EQ(cfop.servidor->Inicializa(outra, 7, 1234), kFamiliaSemDiretorio);
  SysFreeString(outra);
  // Neither refused initialisation left the object usable.
  EXPECT_EQ(tipos.servidor->Le(3, &tipo, 0), kFamiliaNaoInicializado);
}

TEST_F(DocumentoCFOPTest, EachMethodAnswersAnInjectedFailure) {
  for (ClasseFamilia* classe : {&modulo_.TipoDocumento, &modulo_.CFOP}) {
    SCOPED_TRACE(classe->Nome());
    classe->FalhaInicializacao(kFalha);
    // The injection is common to both classes, but their initialisations take different arguments.
    if (classe == &modulo_.TipoDocumento) {
      Liberador<IQVDF_TipoDocumento> tipos{Cria<IQVDF_TipoDocumento>(CLSID_QVDF_TipoDocumento, IID_IQVDF_TipoDocumento)};
      EXPECT_EQ(tipos.servidor->Inicializa(Sessao<_REG_DF_INICIALIZA_TIPODOCUMENTOPS>()), kFalha);
    } else {
      Liberador<IQVDF_CFOP> cfop{Cria<IQVDF_CFOP>(CLSID_QVDF_CFOP, IID_IQVDF_CFOP)};
      const BSTR empresa = SysAllocString(u"TESTE");
      EXPECT_EQ(cfop.servidor->Inicializa(empresa, 7, 1234), kFalha);
      SysFreeString(empresa);
    }
    // Lifted before the helpers below, which expect their initialisation to succeed.
    classe->FalhaInicializacao(S_OK);
    // The read: the first passes, the second fails, the third passes again.
    classe->FalhaMetodo("Le", 1, kFalha, 1);
  }
  Liberador<IQVDF_TipoDocumento> tipos{TipoDocumento()};
  Liberador<IQVDF_CFOP> cfop{CFOP()};
  _REG_DF_TIPODOCUMENTOPS tipo{};
  _REG_DF_CFOPPS operacao{};
  // Each class counts its own calls, so these three reads do not use up the failure set for the
  // fiscal operation.
  EXPECT_EQ(tipos.servidor->Le(3, &tipo, 0), S_OK);
  EXPECT_EQ(tipos.servidor->Le(3, &tipo, 0), kFalha);
  EXPECT_EQ(tipos.servidor->Le(3, &tipo, 0), S_OK);
  EXPECT_EQ(cfop.servidor->Le(5, 20000, 0, &operacao), S_OK);
  EXPECT_EQ(cfop.servidor->Le(5, 20000, 0, &operacao), kFalha);
  EXPECT_EQ(cfop.servidor->Le(5, 20000, 0, &operacao), S_OK);
  // The failed call counts too: two successes and one failure.
  EXPECT_EQ(modulo_.CFOP.Chamadas("Le"), 3);

  // A failing start of the class is a failed creation.
  modulo_.CFOP.FailStarts(1);
  EXPECT_EQ(Cria<IQVDF_CFOP>(CLSID_QVDF_CFOP, IID_IQVDF_CFOP), nullptr);
}
