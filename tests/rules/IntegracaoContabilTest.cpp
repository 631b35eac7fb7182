// The participant reader over the family's stand-ins: a chart of accounts ('C') and the accounting
// server, both seeded in the test company's files and created through the COM layer. The retries
// run on the replaced clock, whose Sleep advances it, so 400 waits of 500 ms cost no real time
// and the clock's ticks count them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/family/ServidoresFamilia.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/ServidorBase.h"
#include "platform/family/contabil/ServidorContabil.h"
#include "platform/win32/clock.h"
#include "platform/win32/codepage.h"
#include "rules/contabilizacao/CESIntegracaoContabil.h"
#include "rules/contabilizacao/ConversaoParticipante.h"
#include "tests/platform/family/FamiliaSemeada.h"

namespace {

constexpr HRESULT kIndisponivel = CESIntegracaoContabil::kServidorIndisponivel;

// Account numbers are in the hundreds and participant numbers in the tens, so one taken for the
// other cannot pass.
constexpr int32_t kContaSemParticipante = 100;
constexpr int32_t kContaPessoa = 101;
constexpr int32_t kContaEmpresa = 102;
constexpr int32_t kContaPessoaSimples = 103;
constexpr int32_t kPessoa = 10;
constexpr int32_t kEmpresa = 20;
constexpr int32_t kPessoaSimples = 30;  // no further data, no tax rates
constexpr uint16_t kTabelaAliquotas = 3;

// A CY counts ten-thousandths: 125000 is 12.5.
int64_t Valor(CY cy) { return cy.int64; }

_RegContaPS Conta(int32_t numero, int32_t participante, const char* classificacao, const char* codigoUsado,
                  const char* nome) {
  _RegContaPS conta = Zerado<_RegContaPS>();
  conta.lIndCon = numero;
  conta.lParticipante = participante;
  Texto(conta.szClassificacao, classificacao);
  Texto(conta.szCodigoUsado, codigoUsado);
  Texto(conta.szNome, nome);
  // Each seeded account carries this number, so finding it in a result means that the
  // participant's data did not replace it.
  Texto(conta.szCnpjCpf, "11.222.333/0001-81");
  conta.cTipo = 'A';
  conta.cLetra111 = 'k';
  return conta;
}

_REG_CT_ENDERECOPS Endereco(const char* cep, uint16_t flags) {
  _REG_CT_ENDERECOPS endereco = Zerado<_REG_CT_ENDERECOPS>();
  Texto(endereco.szCep, cep);
  Texto(endereco.szCidade, "Campinas");
  endereco.usFlags = flags;
  // Set whatever the flags are, so that a 0 in the result can only come from the flag that
  // suppresses the value.
  endereco.lValor358 = 358;
  return endereco;
}

_REG_CT_PARTICIPANTE_COMPLEMENTOPS Complemento(uint8_t flags) {
  _REG_CT_PARTICIPANTE_COMPLEMENTOPS complemento = Zerado<_REG_CT_PARTICIPANTE_COMPLEMENTOPS>();
  complemento.cFlags = flags;
  Texto(complemento.szCodigoExterno, "EXT-1");
  return complemento;
}

// A person customer with tax rates, further person data (its packed taxpayer number), an address
// with further data and an additional record.
ParticipanteCT Pessoa() {
  ParticipanteCT p;
  p.numero = kPessoa;
  p.participante = Zerado<_REG_CT_PARTICIPANTEPS>();
  p.participante.cFlags = kCTParticipanteCliente | kCTParticipantePessoa;
  // Bits 0 and 2 set, which read from the lowest bit upwards as "SNSN".
  p.participante.cFlagsSimNao = 0x05;
  // The rate table is read because of this 'S'; the code below only says which table.
  p.participante.cTemAliquota = 'S';
  p.participante.usCodigoAliquota = kTabelaAliquotas;
  // Percentages are kept in hundredths: 1250 becomes 125000 ten-thousandths and the 1 below
  // becomes 100.
  p.participante.usPercentual[0] = 1250;
  p.participante.usPercentual[1] = 1;
  // Non-zero announces the additional record, which is then fetched by a call of its own.
  p.participante.usAdicional = 1;
  p.participante.usValor674 = 674;
  p.participante.lValor776 = 776;
  Texto(p.participante.szNome, "Maria da Silva");
  Texto(p.participante.szCodigoCurto, "MARIA");
  // Differs from the packed number below, so the test can tell which of the two reached the
  // result.
  Texto(p.participante.szCnpjCpf, "99988877766");
  auto pessoa = Zerado<_REG_CT_DADOS_PESSOAPS>();
  // Lower case on purpose: the letter is accepted in either case.
  pessoa.cEstadoCivil = 'v';
  // Non-zero makes the reader fetch the further person data; with 0 that call is not made, even if
  // the data is stored.
  pessoa.usComplemento = 1;
  Texto(pessoa.szProfissao, "Costureira");
  p.pessoa = pessoa;
  auto complementoPessoa = Zerado<_REG_CT_DADOS_PESSOA_COMPLEMENTOPS>();
  // One digit per half byte, ended by the half byte A: these six bytes give the 11 digits
  // 12345678901.
  const uint8_t cpf[] = {0x12, 0x34, 0x56, 0x78, 0x90, 0x1A};
  std::memcpy(complementoPessoa.cCpfCompactado, cpf, sizeof cpf);
  Texto(complementoPessoa.szNomeMae, "Ana");
  p.pessoaComplemento = complementoPessoa;
  // Seven digits only: a leading 0 is added before the punctuation, giving 01.234-567.
  p.endereco = Endereco("1234567", kCTEnderecoPontuaCep);
  p.endereco->usComplemento = 1;
  auto complementoEndereco = Zerado<_REG_CT_ENDERECO_COMPLEMENTOPS>();
  Texto(complementoEndereco.szCaixaPostal, "CP 12");
  p.enderecoComplemento = complementoEndereco;
  // 0x85 sets bits 0, 2 and 7. Bit 0 gives the letter 'A', the clear bit 1 gives 'N', and bits 2
  // to 7 fill the six keys, so the first and the last are 1.
  p.complemento = Complemento(0x85);
  auto adicional = Zerado<_REG_CT_PARTICIPANTE_ADICIONALPS>();
  Texto(adicional.szInscricaoSuframa, "SUF");
  p.adicional = adicional;
  return p;
}

// An inactive company supplier whose tax-rate switches are not 'S' (its code is set all the same);
// it also has person data, which a company must not read.
ParticipanteCT Empresa() {
  ParticipanteCT p;
  p.numero = kEmpresa;
  p.participante = Zerado<_REG_CT_PARTICIPANTEPS>();
  p.participante.cFlags = kCTParticipanteFornecedor | kCTParticipanteInativo;
  p.participante.cAliquota = 'N';
  // A table code without an 'S' in the switches must not lead to a read of the rates.
  p.participante.usCodigoAliquota = kTabelaAliquotas;
  Texto(p.participante.szNome, "Tecidos Ltda");
  auto empresa = Zerado<_REG_CT_DADOS_EMPRESAPS>();
  Texto(empresa.szNomeFantasia, "Tecidos");
  p.empresa = empresa;
  p.pessoa = Zerado<_REG_CT_DADOS_PESSOAPS>();
  // Already eight digits, and no flag that asks for punctuation.
  p.endereco = Endereco("01234567", 0);
  p.complemento = Complemento(0);
  return p;
}

// A person representative without further data or tax rates.
ParticipanteCT PessoaSimples() {
  ParticipanteCT p;
  p.numero = kPessoaSimples;
  p.participante = Zerado<_REG_CT_PARTICIPANTEPS>();
  p.participante.cFlags = kCTParticipanteRepresentante | kCTParticipantePessoa;
  Texto(p.participante.szNome, "Jose Souza");
  Texto(p.participante.szCodigoCurto, "JOSE");
  Texto(p.participante.szCnpjCpf, "123.456.789-09");
  // These two letters appear in the result only when the fields are taken from the participant
  // instead of the account.
  p.participante.cLetra220 = 'p';
  p.participante.cLetra221 = 'q';
  p.pessoa = Zerado<_REG_CT_DADOS_PESSOAPS>();
  // Stored but not announced, since the person data above leaves its usComplemento at 0; the
  // reader must not ask for it.
  p.pessoaComplemento = Zerado<_REG_CT_DADOS_PESSOA_COMPLEMENTOPS>();
  // Six digits are too few for a postal code and stay as they are despite the punctuation flag.
  // The other flag turns the address value into 0.
  p.endereco = Endereco("123456", kCTEnderecoPontuaCep | kCTEnderecoSemValor);
  p.complemento = Complemento(0);
  return p;
}

// The clock comes first, so that it outlives the modules' runs.
struct ComRelogio {
  // As the first base class of the fixtures this is constructed before, and destroyed after, the
  // part that holds the modules.
  TestClock relogio_;
};

// The test company with the chart of accounts and the accounting side seeded, every family module
// registered.
class IntegracaoContabil : protected ComRelogio, public FamiliaSemeada<ServidoresFamilia> {
 protected:
  void SetUp() override {
    // Comes first: the records below are written into the company that it sets up.
    FamiliaSemeada::SetUp();
    _RegContaPS semParticipante = Conta(kContaSemParticipante, 0, "1.1.01", "CX", "Caixa");
    // Two flags at once, to show which one decides the type.
    semParticipante.cCliente = 'S';
    semParticipante.cTransportador = 'S';
    ASSERT_EQ(GravaContasDF(Instalacao::kEmpresa, kPlanoContabil,
                            {semParticipante, Conta(kContaPessoa, kPessoa, "2.1.01", "PESSOA", "Conta Maria"),
                             Conta(kContaEmpresa, kEmpresa, "2.1.02", "EMPRESA", "Conta Tecidos"),
                             Conta(kContaPessoaSimples, kPessoaSimples, "2.1.03", "JOSE", "Conta Jose")}),
              S_OK);
    // The ordinary mode, in which the number given is that of an account. Tests that want the
    // other mode change it before Inicializa.
    ModoParticipante('N');
    for (const ParticipanteCT& p : {Pessoa(), Empresa(), PessoaSimples()})
      ASSERT_EQ(GravaParticipanteCT(Instalacao::kEmpresa, p), S_OK);
    _REG_CT_ALIQUOTASPS aliquotas = Zerado<_REG_CT_ALIQUOTASPS>();
    // Hundredths of a percent again, in the order of vAliquota1 to vAliquota5.
    const uint16_t percentuais[] = {1250, 500, 0, 1800, 25};
    std::memcpy(aliquotas.usPercentual, percentuais, sizeof percentuais);
    std::memcpy(aliquotas.szTexto, "ICMS-SP-18", 10);  // fills its field: no terminator
    ASSERT_EQ(GravaAliquotasCT(Instalacao::kEmpresa, kTabelaAliquotas, aliquotas), S_OK);
  }

  // Replaces the settings of the chart. The reader fetches them during Inicializa, so a change has
  // to come before that call.
  void ModoParticipante(char modo) {
    auto configuracao = Zerado<_REG_DF_CONFIGURACAO_PLANOPS>();
    configuracao.cModoParticipante = modo;
    ASSERT_EQ(GravaConfiguracaoPlanoDF(Instalacao::kEmpresa, kPlanoContabil, configuracao), S_OK);
  }

  // User 7 and session 1234; the session is later looked for in what the accounting server
  // received.
  HRESULT Inicializa(CESIntegracaoContabil& integracao) {
    return integracao.Inicializa(Instalacao::kEmpresa, 7, 1234);
  }

  ClasseFamilia& Plano() { return modulo_.base.Plano; }
  ClasseFamilia& Contabilidade() { return modulo_.contabil.Contabilidade; }

  // The calls of the reads of both servers so far.
  int Leituras() {
    // Adds up the reads of both servers, so an unchanged total means that no read was made.
    int total = 0;
    for (const char* metodo : {"Le", "Existe"}) total += Plano().Chamadas(metodo);
    for (const char* metodo : {"LeParticipante", "LeDadosEmpresa", "LeDadosPessoa", "LeDadosPessoaComplemento",
                               "LeEndereco", "LeEnderecoComplemento", "LeParticipanteComplemento",
                               "LeParticipanteAdicional", "LeAliquotas"})
      total += Contabilidade().Chamadas(metodo);
    return total;
  }
};

RegParticipanteConta PorNumero(int32_t conta) {
  RegParticipanteConta registro = Zerado<RegParticipanteConta>();
  registro.lNumeroConta = conta;
  return registro;
}

}  // namespace

TEST_F(IntegracaoContabil, ReadsTheParticipantOfAnAccountWithItsSubRecords) {
  CESIntegracaoContabil integracao;
  ASSERT_EQ(Inicializa(integracao), S_OK);
  const InicializacaoFamilia sessaoPlano = Plano().Inicializacoes().back();
  EXPECT_EQ(sessaoPlano.empresa, "TESTE");
  EXPECT_EQ(sessaoPlano.registro[30], kPlanoContabil);
  EXPECT_EQ(Contabilidade().Inicializacoes().back().sessao, 1234);

  struct Caso {
    const char* nome;
    // Gets a zeroed record and sets the keys to search by; the order in which the reader tries
    // them is part of what is tested.
    std::function<void(RegParticipanteConta&)> pede;
    HRESULT esperado;
    // Exact numbers of calls made by this one read. A method that is not listed is not checked.
    std::vector<std::pair<const char*, int>> chamadas;  // calls of the accounting server's reads
    std::function<void(const RegParticipanteConta&)> confere;
  } casos[] = {
      {"account without participant", [](RegParticipanteConta& r) { r = PorNumero(kContaSemParticipante); }, S_OK,
       {{"LeParticipante", 0}},
       [](const RegParticipanteConta& r) {
         EXPECT_EQ(r.lNumeroConta, kContaSemParticipante);
         EXPECT_EQ(r.lParticipante, 0);
         EXPECT_STREQ(r.szNome, "Caixa");
         EXPECT_STREQ(r.szCodigoConta, "1.1.01");
         EXPECT_STREQ(r.szCodigoUsado, "CX");
         // The chart's used code fills both code fields, since there is no participant to supply a
         // short one.
         EXPECT_STREQ(r.szCodigoCurto, "CX");
         EXPECT_STREQ(r.szCnpjCpf, "11.222.333/0001-81");
         EXPECT_EQ(r.cTipoConta, 'A');
         EXPECT_EQ(r.cLetra111, 'k');
         EXPECT_EQ(r.cTipo, 'T') << "customer and carrier: the carrier is tested last";
         EXPECT_EQ(r.cSituacao, 'A');
       }},
      {"nothing to read", [](RegParticipanteConta& r) { r.usValor90 = 90; }, CESIntegracaoContabil::kNadaParaLer,
       {},
       [](const RegParticipanteConta& r) { EXPECT_EQ(r.usValor90, 90) << "the record stays as given"; }},
      {"short code before the account code",
       [](RegParticipanteConta& r) {
         // Written in lower case while the chart has "EMPRESA": the search ignores case. The
         // account code below belongs to another account, so the result shows which key was used.
         Texto(r.szCodigoCurto, "empresa");
         Texto(r.szCodigoConta, "2.1.01");
       },
       S_OK, {{"LeDadosEmpresa", 1}},
       [](const RegParticipanteConta& r) {
         EXPECT_EQ(r.lNumeroConta, kContaEmpresa);
         EXPECT_EQ(r.lParticipante, kEmpresa);
       }},
      {"account code when the short code is empty", [](RegParticipanteConta& r) { Texto(r.szCodigoConta, "2.1.01"); },
       S_OK, {}, [](const RegParticipanteConta& r) { EXPECT_EQ(r.lParticipante, kPessoa); }},
      {"person with further data and tax rates", [](RegParticipanteConta& r) { r = PorNumero(kContaPessoa); }, S_OK,
       {{"LeParticipante", 1}, {"LeDadosPessoa", 1}, {"LeDadosPessoaComplemento", 1}, {"LeDadosEmpresa", 0},
        {"LeAliquotas", 1}, {"LeParticipanteAdicional", 1}, {"LeEnderecoComplemento", 1}},
       [](const RegParticipanteConta& r) {
         EXPECT_EQ(r.lParticipante, kPessoa);
         EXPECT_STREQ(r.szNome, "Conta Maria") << "the account's name, not the participant's";
         EXPECT_EQ(r.cTipo, 'C');
         EXPECT_EQ(r.cSituacao, 'A');
         EXPECT_EQ(r.cPessoa, 'F');
         // Four letters without a terminator of their own, hence the explicit length.
         EXPECT_EQ(std::string(r.cSimNao, 4), "SNSN");
         EXPECT_EQ(Valor(r.vAliquota1), 125000) << "1250 hundredths: 12.5";
         EXPECT_EQ(Valor(r.vAliquota2), 50000);
         EXPECT_EQ(Valor(r.vAliquota3), 0);
         EXPECT_EQ(Valor(r.vAliquota4), 180000);
         EXPECT_EQ(Valor(r.vAliquota5), 2500);
         EXPECT_STREQ(r.szTextoAliquota, "ICMS-SP-18");
         EXPECT_EQ(Valor(r.vPercentual1), 125000);
         EXPECT_EQ(Valor(r.vPercentual2), 100);
         // The participant's own number is 99988877766 and the account's is a company number; the
         // packed one wins over both.
         EXPECT_STREQ(r.szCnpjCpf, "123.456.789-01") << "unpacked from the further person data";
         EXPECT_STREQ(r.szEstadoCivil, "Viúvo"_ansi);
         EXPECT_STREQ(r.szProfissao, "Costureira");
         EXPECT_STREQ(r.szNomeMae, "Ana");
         EXPECT_STREQ(r.szCep, "01.234-567");
         EXPECT_EQ(r.cPontuaCep, 'S');
         EXPECT_EQ(r.cSituacaoEndereco, 'A');
         // The value is passed on because the flag that suppresses it is not set.
         EXPECT_EQ(r.lValorEndereco, 358);
         EXPECT_STREQ(r.szCidade, "Campinas");
         EXPECT_STREQ(r.szCaixaPostal, "CP 12");
         EXPECT_EQ(r.cContribuinte, 'A');
         EXPECT_EQ(r.cSimNaoContribuinte, 'N');
         // Bits 2 to 7 of 0x85, lowest first.
         const uint8_t chaves[6] = {1, 0, 0, 0, 0, 1};
         EXPECT_EQ(std::memcmp(r.cChaves, chaves, 6), 0);
         EXPECT_STREQ(r.szCodigoExterno, "EXT-1");
         EXPECT_STREQ(r.szInscricaoSuframa, "SUF");
         EXPECT_EQ(r.usValor674, 674);
         EXPECT_EQ(r.lValor776, 776);
       }},
      {"company", [](RegParticipanteConta& r) { r = PorNumero(kContaEmpresa); }, S_OK,
       {{"LeDadosEmpresa", 1}, {"LeDadosPessoa", 0}, {"LeDadosPessoaComplemento", 0}, {"LeAliquotas", 0},
        {"LeParticipanteAdicional", 0}, {"LeEnderecoComplemento", 0}},
       [](const RegParticipanteConta& r) {
         EXPECT_EQ(r.cTipo, 'F');
         EXPECT_EQ(r.cSituacao, 'I');
         EXPECT_EQ(r.cPessoa, 'J');
         // The participant names a rate table, but no switch is 'S', so the rates stay at zero.
         for (CY cy : {r.vAliquota1, r.vAliquota2, r.vAliquota3, r.vAliquota4, r.vAliquota5}) EXPECT_EQ(Valor(cy), 0);
         EXPECT_STREQ(r.szNomeFantasia, "Tecidos");
         EXPECT_STREQ(r.szCep, "01234567") << "flag 'N': not punctuated";
         EXPECT_EQ(r.cPontuaCep, 'N');
         // This participant has no number of its own and the account's stays.
         EXPECT_STREQ(r.szCnpjCpf, "11.222.333/0001-81");
       }},
      {"person without further data", [](RegParticipanteConta& r) { r = PorNumero(kContaPessoaSimples); }, S_OK,
       {{"LeDadosPessoa", 1}, {"LeDadosPessoaComplemento", 0}, {"LeAliquotas", 0}},
       [](const RegParticipanteConta& r) {
         EXPECT_EQ(r.cTipo, 'R');
         // The participant does have a number, 123.456.789-09, but in account mode the account's
         // number is replaced only by the packed one, which this person's data does not announce.
         EXPECT_STREQ(r.szCnpjCpf, "11.222.333/0001-81");
         EXPECT_STREQ(r.szCep, "123456");
         EXPECT_EQ(r.cSemValorEndereco, 'S');
         // The address holds 358; the flag turns it into 0.
         EXPECT_EQ(r.lValorEndereco, 0);
         EXPECT_STREQ(r.szEstadoCivil, "");
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The counters run on from case to case, so the values before the read are kept and only the
    // difference is compared.
    std::vector<int> antes;
    for (const auto& [metodo, n] : caso.chamadas) antes.push_back(Contabilidade().Chamadas(metodo));
    const int leiturasAntes = Leituras();
    // Starts from zeros, so what the reader does not fill can be told from what it does.
    RegParticipanteConta registro = Zerado<RegParticipanteConta>();
    caso.pede(registro);
    EXPECT_EQ(integracao.LeParticipanteConta(&registro), caso.esperado);
    if (caso.esperado == CESIntegracaoContabil::kNadaParaLer) {
      EXPECT_EQ(Leituras(), leiturasAntes) << "no server call";
    }
    for (size_t i = 0; i < caso.chamadas.size(); ++i)
      EXPECT_EQ(Contabilidade().Chamadas(caso.chamadas[i].first) - antes[i], caso.chamadas[i].second)
          << caso.chamadas[i].first;
    caso.confere(registro);
  }

  // An account that the chart does not keep, by number or by code: nothing to read, the record as
  // given, and the servers kept for the next read.
  RegParticipanteConta desconhecida = PorNumero(999);
  desconhecida.usValor90 = 90;
  EXPECT_EQ(integracao.LeParticipanteConta(&desconhecida), CESIntegracaoContabil::kNadaParaLer);
  EXPECT_EQ(desconhecida.lNumeroConta, 999);
  EXPECT_EQ(desconhecida.usValor90, 90);
  RegParticipanteConta porCodigo = Zerado<RegParticipanteConta>();
  Texto(porCodigo.szCodigoCurto, "nenhum");
  EXPECT_EQ(integracao.LeParticipanteConta(&porCodigo), CESIntegracaoContabil::kNadaParaLer);
  EXPECT_EQ(porCodigo.lParticipante, 0);
  // The same reader goes on working: finding nothing is an answer and, unlike a failed call, does
  // not release the servers.
  RegParticipanteConta seguinte = PorNumero(kContaEmpresa);
  EXPECT_EQ(integracao.LeParticipanteConta(&seguinte), S_OK);
}

TEST_F(IntegracaoContabil, ParticipantNumberModeTakesTheNumberAndTheFieldsFromTheParticipant) {
  // Before Inicializa, which reads the mode.
  ModoParticipante('S');
  CESIntegracaoContabil integracao;
  ASSERT_EQ(Inicializa(integracao), S_OK);
  const int leiturasPlano = Plano().Chamadas("Le");
  // In this mode the number is that of the participant, 30, and no account is looked up for it.
  RegParticipanteConta registro = PorNumero(kPessoaSimples);
  ASSERT_EQ(integracao.LeParticipanteConta(&registro), S_OK);
  EXPECT_EQ(Plano().Chamadas("Le"), leiturasPlano) << "no chart record by number";
  EXPECT_EQ(registro.lParticipante, kPessoaSimples);
  EXPECT_EQ(registro.lNumeroConta, kPessoaSimples);
  // The name, codes and letters now come from the participant; in account mode the same person
  // would show "Conta Jose".
  EXPECT_STREQ(registro.szNome, "Jose Souza");
  EXPECT_STREQ(registro.szCodigoConta, "");
  EXPECT_STREQ(registro.szCodigoCurto, "JOSE");
  EXPECT_STREQ(registro.szCodigoUsado, "JOSE");
  EXPECT_STREQ(registro.szCnpjCpf, "123.456.789-09");
  EXPECT_EQ(registro.cTipoConta, 'p');
  EXPECT_EQ(registro.cLetra111, 'q');

  // By code, the number of the account found is the participant's number.
  ParticipanteCT doNumeroDaConta = PessoaSimples();
  // The search by code finds account 103, whose participant is 30. A second participant stored
  // under 103 shows that the account's own number is used and its link is not.
  doNumeroDaConta.numero = kContaPessoaSimples;
  ASSERT_EQ(GravaParticipanteCT(Instalacao::kEmpresa, doNumeroDaConta), S_OK);
  RegParticipanteConta porCodigo = Zerado<RegParticipanteConta>();
  Texto(porCodigo.szCodigoCurto, "JOSE");
  // Matches no account and does no harm, because the short code is tried first.
  Texto(porCodigo.szCodigoConta, "x");
  ASSERT_EQ(integracao.LeParticipanteConta(&porCodigo), S_OK);
  EXPECT_EQ(porCodigo.lParticipante, kContaPessoaSimples) << "the number that the chart found";
  EXPECT_EQ(porCodigo.lNumeroConta, kContaPessoaSimples);
}

TEST_F(IntegracaoContabil, UnavailableServerIsCalledAgainEvery500Ms) {
  struct Caso {
    const char* nome;
    bool plano;
    const char* metodo;
    // Decides whether Inicializa runs before the failures are set up or is itself the call that
    // meets them.
    bool naLeitura;  // the call belongs to the read, not to Inicializa
  } casos[] = {
      {"chart initialisation", true, "Inicializa", false},
      {"chart settings", true, "LeConfiguracao", false},
      {"accounting initialisation", false, "Inicializa", false},
      {"chart account", true, "Le", true},
      {"participant", false, "LeParticipante", true},
      {"address", false, "LeEndereco", true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ClasseFamilia& classe = caso.plano ? Plano() : Contabilidade();
    CESIntegracaoContabil integracao;
    // Initialised before FalhaMetodo, so that the failures fall on the read and not on the
    // preparation.
    if (caso.naLeitura) {
      ASSERT_EQ(Inicializa(integracao), S_OK);
    }
    // Three unavailable answers and then a normal one: four calls, three waits, 1500 ms on the
    // test clock.
    classe.FalhaMetodo(caso.metodo, 3, kIndisponivel);
    const int antes = classe.Chamadas(caso.metodo);
    const DWORD inicio = GetTickCount();
    RegParticipanteConta registro = PorNumero(kContaPessoa);
    EXPECT_EQ(caso.naLeitura ? integracao.LeParticipanteConta(&registro) : Inicializa(integracao), S_OK);
    EXPECT_EQ(classe.Chamadas(caso.metodo) - antes, 4);
    // Exact equality is possible because time moves only through the replaced Sleep.
    EXPECT_EQ(GetTickCount() - inicio, 3 * CESIntegracaoContabil::kPausaTentativa);
    // A reader whose initialisation had to be repeated must be usable afterwards.
    if (!caso.naLeitura) {
      EXPECT_EQ(integracao.LeParticipanteConta(&registro), S_OK);
    }
  }
}

// The limit holds for a single call: after 400 unavailable answers the reader gives up, returns
// that HRESULT and lets go of both servers, not only the one that failed.
TEST_F(IntegracaoContabil, ServerThatStaysUnavailableIsCalled400TimesAndBothAreReleased) {
  CESIntegracaoContabil integracao;
  ASSERT_EQ(Inicializa(integracao), S_OK);
  // More failures than the reader will ever try, so that it stops by its own limit.
  Contabilidade().FalhaMetodo("LeParticipante", 1000, kIndisponivel);
  const int antes = Contabilidade().Chamadas("LeParticipante");
  const DWORD inicio = GetTickCount();
  RegParticipanteConta registro = PorNumero(kContaPessoa);
  EXPECT_EQ(integracao.LeParticipanteConta(&registro), kIndisponivel);
  EXPECT_EQ(Contabilidade().Chamadas("LeParticipante") - antes, 400);
  EXPECT_EQ(GetTickCount() - inicio, 200000u) << "a wait after every unavailable answer, the last included";
  EXPECT_EQ(Plano().Vivos(), 0);
  EXPECT_EQ(Contabilidade().Vivos(), 0);
  EXPECT_EQ(integracao.LeParticipanteConta(&registro), CESIntegracaoContabil::kNaoInicializado);
  // Clears the failures that were not used up.
  Contabilidade().FalhaMetodo("LeParticipante", 0, S_OK);
}

// An ordinary failure, unlike an unavailable server, is not repeated: the first E_FAIL is returned
// as it is. The cases take one method at a time from either server, each with an account whose
// read reaches that method.
TEST_F(IntegracaoContabil, AnyFailedCallReleasesBothServersUntilTheNextInicializa) {
  struct Caso {
    bool plano;
    const char* metodo;
    // Zero asks for a search by account code, the path on which "Existe" is called.
    int32_t conta;
  } casos[] = {
      {true, "Le", kContaPessoa},           {true, "Existe", 0},
      {false, "LeParticipante", kContaPessoa}, {false, "LeAliquotas", kContaPessoa},
      {false, "LeDadosPessoa", kContaPessoa},  {false, "LeDadosEmpresa", kContaEmpresa},
      {false, "LeParticipanteComplemento", kContaPessoa}, {false, "LeEndereco", kContaEmpresa},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.metodo);
    ClasseFamilia& classe = caso.plano ? Plano() : Contabilidade();
    CESIntegracaoContabil integracao;
    ASSERT_EQ(Inicializa(integracao), S_OK);
    // Taken after the first Inicializa, so the two creations expected further down are those of
    // the second.
    const int criacoes = Plano().Criacoes() + Contabilidade().Criacoes();
    classe.FalhaMetodo(caso.metodo, 1, E_FAIL);
    RegParticipanteConta registro = PorNumero(caso.conta);
    if (caso.conta == 0) Texto(registro.szCodigoConta, "2.1.01");
    EXPECT_EQ(integracao.LeParticipanteConta(&registro), E_FAIL);
    // Both counts must drop to zero even though only one of the servers failed.
    EXPECT_EQ(Plano().Vivos() + Contabilidade().Vivos(), 0);
    EXPECT_EQ(integracao.LeParticipanteConta(&registro), CESIntegracaoContabil::kNaoInicializado);
    ASSERT_EQ(Inicializa(integracao), S_OK);
    // One new object for each server: nothing of the earlier pair is used again.
    EXPECT_EQ(Plano().Criacoes() + Contabilidade().Criacoes(), criacoes + 2);
    // The failure was set for one call only, so the same record can now be read.
    EXPECT_EQ(integracao.LeParticipanteConta(&registro), S_OK);
  }
}

// Two different start problems: an initialisation that fails ends the attempt at once, while a
// server that cannot be created yet is tried again after a pause.
TEST_F(IntegracaoContabil, InicializaFailureReleasesBothAndAServerStillStartingIsWaitedFor) {
  {
    CESIntegracaoContabil integracao;
    Contabilidade().FalhaInicializacao(E_FAIL);
    EXPECT_EQ(Inicializa(integracao), E_FAIL);
    // The chart had been created before the accounting server failed, and must be released too.
    EXPECT_EQ(Plano().Vivos() + Contabilidade().Vivos(), 0);
    RegParticipanteConta registro = PorNumero(kContaPessoa);
    EXPECT_EQ(integracao.LeParticipanteConta(&registro), CESIntegracaoContabil::kNaoInicializado);
    Contabilidade().FalhaInicializacao(S_OK);
  }
  CESIntegracaoContabil integracao;
  // Three failed creations and three pauses. The pause is that of the creation step, a constant
  // apart from the one used between calls.
  Contabilidade().FailStarts(3);
  const DWORD inicio = GetTickCount();
  ASSERT_EQ(Inicializa(integracao), S_OK);
  EXPECT_EQ(GetTickCount() - inicio, 3 * kQVPausaTentativa);
  RegParticipanteConta registro = PorNumero(kContaPessoa);
  EXPECT_EQ(integracao.LeParticipanteConta(&registro), S_OK);
  EXPECT_EQ(registro.lParticipante, kPessoa);
}

// Only the base system is registered: the accounting class is unknown to the COM layer.
class SemContabilidade : protected ComRelogio, public FamiliaSemeada<ServidorBase> {};

TEST_F(SemContabilidade, AnUnregisteredAccountingClassLeavesTheReaderNotReady) {
  CESIntegracaoContabil integracao;
  // The creation error is passed on as it is, without being turned into a code of the reader's
  // own.
  EXPECT_EQ(integracao.Inicializa(Instalacao::kEmpresa, 7, 1234), REGDB_E_CLASSNOTREG);
  RegParticipanteConta registro = PorNumero(kContaPessoa);
  EXPECT_EQ(integracao.LeParticipanteConta(&registro), CESIntegracaoContabil::kNaoInicializado);
  // A refused read leaves the record alone.
  EXPECT_EQ(registro.lParticipante, 0);
}

TEST(FormatosContabeis, TaxpayerNumbersAndPostalCodes) {
  // Never initialised: the formatting functions need no server.
  CESIntegracaoContabil integracao;
  // The length decides: 11 digits are formatted as a person's number, 14 as a company's, and other
  // lengths, the empty text included, are left alone.
  struct CasoCpf { const char* texto; const char* formatado; } cpfs[] = {
      {"12345678901", "123.456.789-01"},   {"12345678000195", "12.345.678/0001-95"},
      {"123456789012", "123456789012"},    {"", ""},
  };
  for (const CasoCpf& c : cpfs) {
    // The text is formatted in place, so the array needs room for the longest result: 14 digits
    // grow to 18 characters plus the terminator.
    char texto[20] = {};
    std::strcpy(texto, c.texto);
    integracao.SetPontuaCep('N');  // not looked at
    integracao.FormataCpfCnpj(texto);
    EXPECT_STREQ(texto, c.formatado) << c.texto;
  }

  // Seven digits first get a leading 0, even with flag 'N'; with 'S', a text of eight or more
  // gains a dot and a hyphen around its last six digits. Each step is taken only if the result and
  // its terminator fit: 17 digits become 19 characters and fit in 20 bytes, 18 would need 21. In
  // 10 bytes, "01234567" stays plain because its punctuated form needs 11.
  struct CasoCep { const char* texto; char flag; size_t tamanho; const char* formatado; } ceps[] = {
      {"1234567", 'S', 20, "01.234-567"},
      {"1234567", 'N', 20, "01234567"},
      {"01234567", 'S', 20, "01.234-567"},
      {"123456", 'S', 20, "123456"},
      {"123456789", 'S', 20, "123.456-789"},
      {"123456789012345678", 'S', 20, "123456789012345678"},  // 20 characters would leave no terminator
      {"12345678901234567", 'S', 20, "12345678901.234-567"},
      {"1234567", 'S', 8, "1234567"},  // not even the leading 0 fits
      {"01234567", 'S', 10, "01234567"},
  };
  for (const CasoCep& c : ceps) {
    char texto[32];
    // Fills the array so that writes beyond the permitted size leave a trace.
    std::memset(texto, '#', sizeof texto);
    std::strcpy(texto, c.texto);
    integracao.SetPontuaCep(c.flag);
    integracao.FormataCep(texto, c.tamanho);
    EXPECT_STREQ(texto, c.formatado) << c.texto << " " << c.flag << " " << c.tamanho;
    // Begins after the stated size, or after the input's own terminator if that lies further on,
    // since strcpy wrote up to there.
    for (size_t i = std::max(std::strlen(c.texto) + 1, c.tamanho); i < sizeof texto; ++i)
      EXPECT_EQ(texto[i], '#') << "written past the buffer: " << c.texto;
  }
}

TEST(ConversaoParticipante, CodedFieldsToLettersAndTexts) {
  // The chart's four flags: customer, supplier, representative, carrier; the last 'S' wins.
  struct CasoConta { char c, f, t, r, atual, tipo; } contas[] = {
      {'S', 0, 0, 0, 'X', 'C'}, {'S', 'S', 0, 0, 'X', 'F'}, {'S', 'S', 0, 'S', 'X', 'R'},
      {'S', 0, 'S', 'S', 'X', 'T'}, {'N', 'N', 'N', 'N', 'X', 'X'},
  };
  // The table's third column is the carrier and the fourth the representative, but the carrier is
  // tested last: {'S', 0, 'S', 'S'} gives 'T'. Without any 'S' the letter passed in is returned,
  // here 'X'.
  for (const CasoConta& c : contas) {
    _RegContaPS conta = Zerado<_RegContaPS>();
    conta.cCliente = c.c;
    conta.cFornecedor = c.f;
    conta.cTransportador = c.t;
    conta.cRepresentante = c.r;
    EXPECT_EQ(ESTipoDasFlagsConta(conta, c.atual), c.tipo);
  }

  // Here the lowest bit wins, the reverse of the chart's flags: 0x0E has supplier, representative
  // and carrier set and gives 'F'. No type bit gives a space. 0x40 means inactive and 0x80 a
  // person, independent of the type: 0xC9 is 0x80 + 0x40 + 0x08 + 0x01 and gives 'C', 'I', 'F'.
  struct CasoBit { uint8_t flags; char tipo, situacao, pessoa; } bits[] = {
      {0x01, 'C', 'A', 'J'}, {0x02, 'F', 'A', 'J'}, {0x04, 'R', 'A', 'J'}, {0x08, 'T', 'A', 'J'},
      {0x10, 'D', 'A', 'J'}, {0x00, ' ', 'A', 'J'}, {0x40, ' ', 'I', 'J'}, {0x80, ' ', 'A', 'F'},
      {0x0E, 'F', 'A', 'J'}, {0xC9, 'C', 'I', 'F'},
  };
  for (const CasoBit& c : bits) {
    _REG_CT_PARTICIPANTEPS participante = Zerado<_REG_CT_PARTICIPANTEPS>();
    participante.cFlags = c.flags;
    // Bits 1 and 3, the complement of the seeded person's 0x05, so each of the four positions is
    // seen with both letters.
    participante.cFlagsSimNao = 0x0A;
    RegParticipanteConta r = Zerado<RegParticipanteConta>();
    ESConverteParticipante(participante, &r);
    EXPECT_EQ(r.cTipo, c.tipo) << int(c.flags);
    EXPECT_EQ(r.cSituacao, c.situacao) << int(c.flags);
    EXPECT_EQ(r.cPessoa, c.pessoa) << int(c.flags);
    EXPECT_EQ(std::string(r.cSimNao, 4), "NSNS");
  }

  // Bits 0 and 1 give the two letters and bits 2 to 7 the keys, shifted down by two: 0x24 has bits
  // 2 and 5 set and fills keys 0 and 3.
  struct CasoComplemento { uint8_t flags; char contribuinte, simNao; uint8_t chaves[6]; } complementos[] = {
      {0x00, 'P', 'N', {0, 0, 0, 0, 0, 0}}, {0x01, 'A', 'N', {0, 0, 0, 0, 0, 0}},
      {0x02, 'P', 'S', {0, 0, 0, 0, 0, 0}}, {0xFC, 'P', 'N', {1, 1, 1, 1, 1, 1}},
      {0x24, 'P', 'N', {1, 0, 0, 1, 0, 0}},
  };
  for (const CasoComplemento& c : complementos) {
    RegParticipanteConta r = Zerado<RegParticipanteConta>();
    ESConverteParticipanteComplemento(Complemento(c.flags), &r);
    EXPECT_EQ(r.cContribuinte, c.contribuinte) << int(c.flags);
    EXPECT_EQ(r.cSimNaoContribuinte, c.simNao) << int(c.flags);
    EXPECT_EQ(std::memcmp(r.cChaves, c.chaves, 6), 0) << int(c.flags);
  }

  // Both cases of each letter are accepted; an unknown letter or 0 gives an empty text, not a null
  // pointer.
  struct CasoEstadoCivil { char letra; const char* texto; } estados[] = {
      {'C', "Casado"},   {'c', "Casado"},     {'S', "Solteiro"}, {'s', "Solteiro"},
      {'D', "Divorciado"}, {'d', "Divorciado"}, {'V', "Viúvo"_ansi}, {'v', "Viúvo"_ansi},
      {'X', "Separado"}, {'x', "Separado"},   {'Z', "Convivente"}, {'z', "Convivente"},
      {'Q', ""},         {0, ""},
  };
  for (const CasoEstadoCivil& c : estados) EXPECT_STREQ(ESTextoEstadoCivil(c.letra), c.texto) << c.letra;

  // Hundredths times 100 give the CY's ten-thousandths: 333, which is 3.33, becomes 33300. The
  // largest input gives 6553500, so the product must be computed in more than 16 bits.
  struct CasoPercentual { uint16_t centesimos; int64_t unidades; } percentuais[] = {
      {0, 0}, {1, 100}, {1250, 125000}, {10000, 1000000}, {65535, 6553500}, {333, 33300},
  };
  for (const CasoPercentual& c : percentuais) EXPECT_EQ(Valor(ESPercentual(c.centesimos)), c.unidades) << c.centesimos;
}

TEST(ConversaoParticipante, AddressFlagsAndTextsThatFillTheirField) {
  CESIntegracaoContabil integracao;
  // One flag at a time, so each letter is seen to depend on its own flag and on no other.
  struct Caso { uint16_t flags; char situacao, pontua, semValor; int32_t valor; const char* cep; } casos[] = {
      {0, 'A', 'N', 'N', 358, "01234567"},
      {kCTEnderecoInativo, 'I', 'N', 'N', 358, "01234567"},
      {kCTEnderecoPontuaCep, 'A', 'S', 'N', 358, "01.234-567"},
      {kCTEnderecoSemValor, 'A', 'N', 'S', 0, "01234567"},
  };
  for (const Caso& c : casos) {
    RegParticipanteConta r = Zerado<RegParticipanteConta>();
    ESConverteEndereco(Endereco("1234567", c.flags), integracao, &r);
    EXPECT_EQ(r.cSituacaoEndereco, c.situacao) << c.flags;
    EXPECT_EQ(r.cPontuaCep, c.pontua) << c.flags;
    // The conversion stores the flag in the integration object, where FormataCep reads it. The row
    // after the 'S' case expects 'N' again, so the flag must be set on every call and not only
    // switched on.
    EXPECT_EQ(integracao.GetPontuaCep(), c.pontua) << c.flags;
    EXPECT_EQ(r.cSemValorEndereco, c.semValor) << c.flags;
    EXPECT_EQ(r.lValorEndereco, c.valor) << c.flags;
    EXPECT_STREQ(r.szCep, c.cep) << c.flags;
  }

  // Server texts that fill their field carry no terminator: the copy stops at the source field and
  // is cut at the target's width.
  _REG_CT_ENDERECOPS endereco = Zerado<_REG_CT_ENDERECOPS>();
  std::memset(endereco.szCep, '1', sizeof endereco.szCep);  // the target is wider: the copy must stop
  std::memset(endereco.szNumero, '9', sizeof endereco.szNumero);
  std::memset(endereco.szUF, 'U', sizeof endereco.szUF);
  std::memset(endereco.szLogradouro, 'L', sizeof endereco.szLogradouro);  // the byte after szNumero's
  RegParticipanteConta r = Zerado<RegParticipanteConta>();
  // With no zero bytes left in the target, a copy that forgot its terminator would run on into the
  // '#' characters.
  std::memset(&r, '#', sizeof r);
  ESConverteEndereco(endereco, integracao, &r);
  EXPECT_EQ(std::string(r.szNumero), std::string(sizeof r.szNumero - 1, '9'));
  EXPECT_EQ(std::string(r.szUF), "UUU");
  // The flags are 0, so no punctuation is added and the length shows where the copy stopped.
  EXPECT_EQ(std::string(r.szCep), std::string(sizeof endereco.szCep, '1'));

  // The bytes placed after the table are not zero, so a copy that ran past szTexto would bring a
  // 'Z' into the result.
  struct {
    _REG_CT_ALIQUOTASPS aliquotas;
    char depois[8];
  } tabela;
  std::memset(&tabela, 'Z', sizeof tabela);
  std::memset(tabela.aliquotas.szTexto, 'A', sizeof tabela.aliquotas.szTexto);
  ESConverteAliquotas(&tabela.aliquotas, &r);
  EXPECT_EQ(std::string(r.szTextoAliquota), std::string(sizeof tabela.aliquotas.szTexto, 'A'));

  // The short strings only build a valid record; the three fields under test are then filled to
  // their last byte.
  _RegContaPS conta = Conta(1, 0, "", "", "");
  std::memset(conta.szCodigoUsado, 'K', sizeof conta.szCodigoUsado);
  std::memset(conta.szNome, 'N', sizeof conta.szNome);
  std::memset(conta.szCnpjCpf, '7', sizeof conta.szCnpjCpf);
  std::memset(&r, '#', sizeof r);
  ESConverteConta(conta, &r);
  // The same source field goes into two targets of different widths: the short code keeps 9
  // characters and the used code 31, each leaving a byte for its terminator.
  EXPECT_EQ(std::string(r.szCodigoCurto), std::string(9, 'K'));
  EXPECT_EQ(std::string(r.szCodigoUsado), std::string(31, 'K'));
  EXPECT_EQ(std::string(r.szNome), std::string(51, 'N'));
  EXPECT_EQ(std::string(r.szCnpjCpf), std::string(19, '7'));

  // A packed number without the terminator nibble unpacks to all 12 digits, untouched by the
  // punctuation; a first byte of 0 means none.
  _REG_CT_DADOS_PESSOA_COMPLEMENTOPS complemento = Zerado<_REG_CT_DADOS_PESSOA_COMPLEMENTOPS>();
  // The last half byte is 2 and not A, so all 12 digits count, and 12 is not a length that gets
  // punctuation.
  const uint8_t doze[] = {0x12, 0x34, 0x56, 0x78, 0x90, 0x12};
  std::memcpy(complemento.cCpfCompactado, doze, sizeof doze);
  r = Zerado<RegParticipanteConta>();
  ESConverteDadosPessoaComplemento(complemento, integracao, &r);
  EXPECT_STREQ(r.szCnpjCpf, "123456789012");
  // The rest of the packed bytes stay filled: the first one alone decides that there is no number.
  complemento.cCpfCompactado[0] = 0;
  // Stands for the number taken from the account, which must survive when there is no packed one.
  Texto(r.szCnpjCpf, "do plano");
  ESConverteDadosPessoaComplemento(complemento, integracao, &r);
  EXPECT_STREQ(r.szCnpjCpf, "do plano");
}
