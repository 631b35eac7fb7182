// The accounting server's stand-in answers from its files: a participant and the sub-records that
// it has, through the current participant that the last participant read set; the tax-rate tables
// by code; what it does not keep fails without touching the caller's record; an injected failure
// lasts its n calls; a change made by another process is seen by the next read.
#include <chrono>
#include <cstring>
#include <functional>

#include "platform/com/bstr.h"
#include "platform/family/contabil/ServidorContabil.h"
#include "tests/platform/family/FamiliaSemeada.h"
#include "tests/support/EsperaFilhos.h"

namespace {

constexpr int32_t kPessoa = 10;
constexpr int32_t kEmpresa = 20;
constexpr uint16_t kTabelaAliquotas = 3;
constexpr HRESULT kIndisponivel = static_cast<HRESULT>(0x800706BA);

// Every byte of two records alike.
template <class Registro>
bool Iguais(const Registro& a, const Registro& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

template <class Registro>
Registro Preenchido(uint8_t byte) {
  Registro registro;
  std::memset(static_cast<void*>(&registro), byte, sizeof registro);
  return registro;
}

// A person customer with every sub-record, its further data and further address data gated on.
ParticipanteCT Pessoa() {
  ParticipanteCT p;
  p.numero = kPessoa;
  p.participante = Zerado<_REG_CT_PARTICIPANTEPS>();
  p.participante.cFlags = kCTParticipanteCliente | kCTParticipantePessoa;
  p.participante.usAdicional = 1;
  p.participante.cTemAliquota = 'S';
  p.participante.usCodigoAliquota = kTabelaAliquotas;
  Texto(p.participante.szNome, "Maria da Silva");
  Texto(p.participante.szCnpjCpf, "123.456.789-01");
  p.participante.cReservado280[17] = 0x5A;  // bytes the server does not name are carried too
  p.pessoa = Zerado<_REG_CT_DADOS_PESSOAPS>();
  p.pessoa->cEstadoCivil = 'c';
  p.pessoa->usComplemento = 1;
  p.pessoaComplemento = Zerado<_REG_CT_DADOS_PESSOA_COMPLEMENTOPS>();
  const uint8_t cpf[6] = {0x12, 0x34, 0x56, 0x78, 0x90, 0x1A};
  std::memcpy(p.pessoaComplemento->cCpfCompactado, cpf, sizeof cpf);
  p.endereco = Zerado<_REG_CT_ENDERECOPS>();
  Texto(p.endereco->szCep, "1234567");
  Texto(p.endereco->szLogradouro, "Rua das Flores");
  p.endereco->usComplemento = 1;
  p.endereco->usFlags = kCTEnderecoPontuaCep;
  p.enderecoComplemento = Zerado<_REG_CT_ENDERECO_COMPLEMENTOPS>();
  Texto(p.enderecoComplemento->szCaixaPostal, "CP 12");
  p.complemento = Zerado<_REG_CT_PARTICIPANTE_COMPLEMENTOPS>();
  p.complemento->cFlags = 0x05;
  p.adicional = Zerado<_REG_CT_PARTICIPANTE_ADICIONALPS>();
  Texto(p.adicional->szInscricaoSuframa, "SUF-1");
  return p;
}

// A company supplier: company data, address and complement, no person data, no additional record.
ParticipanteCT Empresa() {
  ParticipanteCT p;
  p.numero = kEmpresa;
  p.participante = Zerado<_REG_CT_PARTICIPANTEPS>();
  p.participante.cFlags = kCTParticipanteFornecedor;
  Texto(p.participante.szNome, "Fios Ltda");
  p.empresa = Zerado<_REG_CT_DADOS_EMPRESAPS>();
  Texto(p.empresa->szNomeFantasia, "Fios");
  p.endereco = Zerado<_REG_CT_ENDERECOPS>();
  Texto(p.endereco->szLogradouro, "Av. Industrial");
  p.complemento = Zerado<_REG_CT_PARTICIPANTE_COMPLEMENTOPS>();
  return p;
}

class ContabilidadeTest : public FamiliaSemeada<ServidorContabil> {
 protected:
  void SetUp() override {
    FamiliaSemeada<ServidorContabil>::SetUp();
    ASSERT_EQ(GravaParticipanteCT("TESTE", Pessoa()), S_OK);
    ASSERT_EQ(GravaParticipanteCT("TESTE", Empresa()), S_OK);
    aliquotas_ = Zerado<_REG_CT_ALIQUOTASPS>();
    aliquotas_.usPercentual[0] = 1250;
    aliquotas_.usPercentual[4] = 7;
    Texto(aliquotas_.szTexto, "ICMS SP");
    ASSERT_EQ(GravaAliquotasCT("TESTE", kTabelaAliquotas, aliquotas_), S_OK);
  }

  // An object created by its class identifier, initialised with company, user and session.
  IQVCT_Contabilidade* Contabilidade() {
    IQVCT_Contabilidade* servidor = Cria<IQVCT_Contabilidade>(CLSID_QVCT_Contabilidade, IID_IQVCT_Contabilidade);
    if (!servidor) return nullptr;
    const BSTR empresa = SysAllocString(u"TESTE");
    const HRESULT hr = servidor->Inicializa(empresa, 7, 1234);
    SysFreeString(empresa);
    EXPECT_EQ(hr, S_OK);
    return servidor;
  }

  _REG_CT_ALIQUOTASPS aliquotas_;
};

}  // namespace

TEST_F(ContabilidadeTest, ParticipantAndItsSubRecordsReadBackThroughTheCurrentOne) {
  Liberador<IQVCT_Contabilidade> ct{Contabilidade()};
  ASSERT_NE(ct.servidor, nullptr);
  const ParticipanteCT pessoa = Pessoa();
  const ParticipanteCT empresa = Empresa();

  auto participante = Zerado<_REG_CT_PARTICIPANTEPS>();
  ASSERT_EQ(ct.servidor->LeParticipante(kPessoa, &participante), S_OK);
  EXPECT_TRUE(Iguais(participante, pessoa.participante));
  auto dadosPessoa = Zerado<_REG_CT_DADOS_PESSOAPS>();
  ASSERT_EQ(ct.servidor->LeDadosPessoa(0, &dadosPessoa), S_OK);
  EXPECT_TRUE(Iguais(dadosPessoa, *pessoa.pessoa));
  auto pessoaComplemento = Zerado<_REG_CT_DADOS_PESSOA_COMPLEMENTOPS>();
  ASSERT_EQ(ct.servidor->LeDadosPessoaComplemento(0, &pessoaComplemento), S_OK);
  EXPECT_TRUE(Iguais(pessoaComplemento, *pessoa.pessoaComplemento));
  auto endereco = Zerado<_REG_CT_ENDERECOPS>();
  ASSERT_EQ(ct.servidor->LeEndereco(0, &endereco), S_OK);
  EXPECT_TRUE(Iguais(endereco, *pessoa.endereco));
  auto enderecoComplemento = Zerado<_REG_CT_ENDERECO_COMPLEMENTOPS>();
  ASSERT_EQ(ct.servidor->LeEnderecoComplemento(0, &enderecoComplemento), S_OK);
  EXPECT_TRUE(Iguais(enderecoComplemento, *pessoa.enderecoComplemento));
  auto complemento = Zerado<_REG_CT_PARTICIPANTE_COMPLEMENTOPS>();
  ASSERT_EQ(ct.servidor->LeParticipanteComplemento(0, &complemento), S_OK);
  EXPECT_TRUE(Iguais(complemento, *pessoa.complemento));
  auto adicional = Zerado<_REG_CT_PARTICIPANTE_ADICIONALPS>();
  ASSERT_EQ(ct.servidor->LeParticipanteAdicional(0, &adicional), S_OK);
  EXPECT_TRUE(Iguais(adicional, *pessoa.adicional));
  // A person has no company data; an absent sub-record leaves the caller's record as given.
  auto dadosEmpresa = Preenchido<_REG_CT_DADOS_EMPRESAPS>(0xAB);
  EXPECT_EQ(ct.servidor->LeDadosEmpresa(0, &dadosEmpresa), kCTNaoEncontrado);
  EXPECT_TRUE(Iguais(dadosEmpresa, Preenchido<_REG_CT_DADOS_EMPRESAPS>(0xAB)));

  // Reading the company makes it the current one: the same calls now answer for it.
  ASSERT_EQ(ct.servidor->LeParticipante(kEmpresa, &participante), S_OK);
  EXPECT_TRUE(Iguais(participante, empresa.participante));
  ASSERT_EQ(ct.servidor->LeDadosEmpresa(0, &dadosEmpresa), S_OK);
  EXPECT_TRUE(Iguais(dadosEmpresa, *empresa.empresa));
  ASSERT_EQ(ct.servidor->LeEndereco(0, &endereco), S_OK);
  EXPECT_TRUE(Iguais(endereco, *empresa.endereco));
  EXPECT_EQ(ct.servidor->LeDadosPessoa(0, &dadosPessoa), kCTNaoEncontrado);
  EXPECT_EQ(ct.servidor->LeEnderecoComplemento(0, &enderecoComplemento), kCTNaoEncontrado);
  EXPECT_EQ(ct.servidor->LeParticipanteAdicional(0, &adicional), kCTNaoEncontrado);
  // A number other than 0 names its participant without changing the current one.
  ASSERT_EQ(ct.servidor->LeEndereco(kPessoa, &endereco), S_OK);
  EXPECT_TRUE(Iguais(endereco, *pessoa.endereco));
  ASSERT_EQ(ct.servidor->LeEndereco(0, &endereco), S_OK);
  EXPECT_TRUE(Iguais(endereco, *empresa.endereco));

  // The tax-rate table of the person's code.
  auto aliquotas = Zerado<_REG_CT_ALIQUOTASPS>();
  ASSERT_EQ(ct.servidor->LeAliquotas(kTabelaAliquotas, &aliquotas), S_OK);
  EXPECT_TRUE(Iguais(aliquotas, aliquotas_));
}

TEST_F(ContabilidadeTest, UnknownNumbersAndCodesFailAndLeaveNoCurrentParticipant) {
  Liberador<IQVCT_Contabilidade> ct{Contabilidade()};
  ASSERT_NE(ct.servidor, nullptr);
  auto endereco = Zerado<_REG_CT_ENDERECOPS>();
  // No participant read yet: nothing is current.
  EXPECT_EQ(ct.servidor->LeEndereco(0, &endereco), kCTNaoEncontrado);
  EXPECT_EQ(ct.servidor->LeParticipanteComplemento(0, nullptr), E_POINTER);

  auto participante = Preenchido<_REG_CT_PARTICIPANTEPS>(0xAB);
  for (const int32_t numero : {99, 0, -kPessoa}) {
    SCOPED_TRACE(numero);
    EXPECT_EQ(ct.servidor->LeParticipante(numero, &participante), kCTNaoEncontrado);
    EXPECT_TRUE(Iguais(participante, Preenchido<_REG_CT_PARTICIPANTEPS>(0xAB)));
  }
  EXPECT_EQ(ct.servidor->LeEndereco(99, &endereco), kCTNaoEncontrado);
  // A failed read drops the current participant rather than answer with the one before it.
  ASSERT_EQ(ct.servidor->LeParticipante(kPessoa, &participante), S_OK);
  ASSERT_EQ(ct.servidor->LeEndereco(0, &endereco), S_OK);
  EXPECT_EQ(ct.servidor->LeParticipante(99, &participante), kCTNaoEncontrado);
  EXPECT_EQ(ct.servidor->LeEndereco(0, &endereco), kCTNaoEncontrado);
  // So does a new session.
  ASSERT_EQ(ct.servidor->LeParticipante(kPessoa, &participante), S_OK);
  const BSTR empresa = SysAllocString(u"TESTE");
  ASSERT_EQ(ct.servidor->Inicializa(empresa, 7, 1235), S_OK);
  SysFreeString(empresa);
  EXPECT_EQ(ct.servidor->LeEndereco(0, &endereco), kCTNaoEncontrado);

  auto aliquotas = Preenchido<_REG_CT_ALIQUOTASPS>(0xAB);
  EXPECT_EQ(ct.servidor->LeAliquotas(kTabelaAliquotas + 1, &aliquotas), kCTNaoEncontrado);
  EXPECT_EQ(ct.servidor->LeAliquotas(0, &aliquotas), kCTNaoEncontrado);
  EXPECT_TRUE(Iguais(aliquotas, Preenchido<_REG_CT_ALIQUOTASPS>(0xAB)));

  // Before an initialisation, every read is refused.
  Liberador<IQVCT_Contabilidade> novo{Cria<IQVCT_Contabilidade>(CLSID_QVCT_Contabilidade, IID_IQVCT_Contabilidade)};
  ASSERT_NE(novo.servidor, nullptr);
  EXPECT_EQ(novo.servidor->LeParticipante(kPessoa, &participante), kFamiliaNaoInicializado);
  EXPECT_EQ(novo.servidor->LeAliquotas(kTabelaAliquotas, &aliquotas), kFamiliaNaoInicializado);
}

TEST_F(ContabilidadeTest, SeedingReplacesByNumberOrCodeAndRefusesWhatCannotBeRead) {
  // Seeding the person again without its address replaces it and keeps the company.
  ParticipanteCT pessoa = Pessoa();
  pessoa.endereco.reset();
  Texto(pessoa.participante.szNome, "Maria Souza");
  ASSERT_EQ(GravaParticipanteCT("TESTE", pessoa), S_OK);
  auto aliquotas = aliquotas_;
  aliquotas.usPercentual[0] = 1800;
  ASSERT_EQ(GravaAliquotasCT("TESTE", kTabelaAliquotas, aliquotas), S_OK);

  Liberador<IQVCT_Contabilidade> ct{Contabilidade()};
  ASSERT_NE(ct.servidor, nullptr);
  auto participante = Zerado<_REG_CT_PARTICIPANTEPS>();
  ASSERT_EQ(ct.servidor->LeParticipante(kPessoa, &participante), S_OK);
  EXPECT_STREQ(participante.szNome, "Maria Souza");
  auto endereco = Zerado<_REG_CT_ENDERECOPS>();
  EXPECT_EQ(ct.servidor->LeEndereco(0, &endereco), kCTNaoEncontrado);
  ASSERT_EQ(ct.servidor->LeParticipante(kEmpresa, &participante), S_OK);
  EXPECT_STREQ(participante.szNome, "Fios Ltda");
  auto lidas = Zerado<_REG_CT_ALIQUOTASPS>();
  ASSERT_EQ(ct.servidor->LeAliquotas(kTabelaAliquotas, &lidas), S_OK);
  EXPECT_EQ(lidas.usPercentual[0], 1800);
  // One record per number and per code, not one per seeding.
  EXPECT_EQ(instalacao_.dir().Read("empresas/TESTE/CT/PARTICIP.DAT").size(), 2 * 2602u);
  EXPECT_EQ(instalacao_.dir().Read("empresas/TESTE/CT/ALIQUOTA.DAT").size(), 22u);

  pessoa.numero = 0;  // it would name the current participant
  EXPECT_EQ(GravaParticipanteCT("TESTE", pessoa), E_INVALIDARG);
  EXPECT_EQ(GravaParticipanteCT("NENHUMA", Pessoa()), kFamiliaSemDiretorio);
  EXPECT_EQ(GravaAliquotasCT("NENHUMA", 1, aliquotas), kFamiliaSemDiretorio);
}

TEST_F(ContabilidadeTest, InjectedFailureAnswersItsCallsThenTheReadSucceeds) {
  Liberador<IQVCT_Contabilidade> ct{Contabilidade()};
  ASSERT_NE(ct.servidor, nullptr);
  auto participante = Zerado<_REG_CT_PARTICIPANTEPS>();
  auto empresa = Zerado<_REG_CT_DADOS_EMPRESAPS>();
  auto pessoa = Zerado<_REG_CT_DADOS_PESSOAPS>();
  auto pessoaComplemento = Zerado<_REG_CT_DADOS_PESSOA_COMPLEMENTOPS>();
  auto endereco = Zerado<_REG_CT_ENDERECOPS>();
  auto enderecoComplemento = Zerado<_REG_CT_ENDERECO_COMPLEMENTOPS>();
  auto complemento = Zerado<_REG_CT_PARTICIPANTE_COMPLEMENTOPS>();
  auto adicional = Zerado<_REG_CT_PARTICIPANTE_ADICIONALPS>();
  auto aliquotas = Zerado<_REG_CT_ALIQUOTASPS>();
  ASSERT_EQ(ct.servidor->LeParticipante(kPessoa, &participante), S_OK);
  // The person has every sub-record but the company data, which the company's number names.
  const std::pair<const char*, std::function<HRESULT()>> metodos[] = {
      {"LeParticipante", [&] { return ct.servidor->LeParticipante(kPessoa, &participante); }},
      {"LeDadosEmpresa", [&] { return ct.servidor->LeDadosEmpresa(kEmpresa, &empresa); }},
      {"LeDadosPessoa", [&] { return ct.servidor->LeDadosPessoa(0, &pessoa); }},
      {"LeDadosPessoaComplemento", [&] { return ct.servidor->LeDadosPessoaComplemento(0, &pessoaComplemento); }},
      {"LeEndereco", [&] { return ct.servidor->LeEndereco(0, &endereco); }},
      {"LeEnderecoComplemento", [&] { return ct.servidor->LeEnderecoComplemento(0, &enderecoComplemento); }},
      {"LeParticipanteComplemento", [&] { return ct.servidor->LeParticipanteComplemento(0, &complemento); }},
      {"LeParticipanteAdicional", [&] { return ct.servidor->LeParticipanteAdicional(0, &adicional); }},
      {"LeAliquotas", [&] { return ct.servidor->LeAliquotas(kTabelaAliquotas, &aliquotas); }},
  };
  for (const auto& [nome, chamada] : metodos) {
    SCOPED_TRACE(nome);
    const int antes = modulo_.Contabilidade.Chamadas(nome);
    modulo_.Contabilidade.FalhaMetodo(nome, 3, kIndisponivel);
    for (int vez = 0; vez < 3; ++vez) EXPECT_EQ(chamada(), kIndisponivel);
    EXPECT_EQ(chamada(), S_OK);
    EXPECT_EQ(modulo_.Contabilidade.Chamadas(nome), antes + 4);
  }
  // A failed participant read never reached the server: the current participant stays.
  modulo_.Contabilidade.FalhaMetodo("LeParticipante", 1, kIndisponivel);
  EXPECT_EQ(ct.servidor->LeParticipante(kEmpresa, &participante), kIndisponivel);
  EXPECT_EQ(ct.servidor->LeDadosPessoa(0, &pessoa), S_OK);
  // The initialisation too.
  modulo_.Contabilidade.FalhaMetodo("Inicializa", 1, kIndisponivel);
  const BSTR texto = SysAllocString(u"TESTE");
  EXPECT_EQ(ct.servidor->Inicializa(texto, 7, 1234), kIndisponivel);
  EXPECT_EQ(ct.servidor->Inicializa(texto, 7, 1234), S_OK);
  SysFreeString(texto);
}

TEST_F(ContabilidadeTest, ChangeOfAnotherProcessIsSeenByTheNextRead) {
  Liberador<IQVCT_Contabilidade> ct{Contabilidade()};
  ASSERT_NE(ct.servidor, nullptr);
  auto participante = Zerado<_REG_CT_PARTICIPANTEPS>();
  auto endereco = Zerado<_REG_CT_ENDERECOPS>();
  ASSERT_EQ(ct.servidor->LeParticipante(kPessoa, &participante), S_OK);
  ASSERT_EQ(ct.servidor->LeEndereco(0, &endereco), S_OK);
  EXPECT_STREQ(endereco.szLogradouro, "Rua das Flores");

  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [] {
        ParticipanteCT pessoa = Pessoa();
        Texto(pessoa.participante.szNome, "Maria Pereira");
        Texto(pessoa.endereco->szLogradouro, "Rua Nova");
        return GravaParticipanteCT("TESTE", pessoa);
      },
      std::chrono::seconds(60)));

  // The current participant's records are read afresh, both changes at once.
  ASSERT_EQ(ct.servidor->LeEndereco(0, &endereco), S_OK);
  EXPECT_STREQ(endereco.szLogradouro, "Rua Nova");
  ASSERT_EQ(ct.servidor->LeParticipante(kPessoa, &participante), S_OK);
  EXPECT_STREQ(participante.szNome, "Maria Pereira");
}
