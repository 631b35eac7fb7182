// The resource importer over a company whose branches, sections, management chart and resource
// types are seeded: what each field of an 'R' line becomes, each lookup failing (a code given but
// found as none included), the log at the right lines, a refused save, a clean file saved through
// the resources class and read back equal, a file with one bad line leaving the resources' files as
// they were, and a resource saved meanwhile by another process refusing the import.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/classobject.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/salvik/LeiauteImportacao.h"
#include "platform/win32/codepage.h"
#include "rules/importacao/CPPImportacaoRecurso.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/rules/ImportacaoTeste.h"
#include "tests/support/EsperaFilhos.h"
#include "tests/support/ObjetoFalso.h"

namespace {

using Campo = CPPImportacaoRecurso::Campo;

// The index CC1 is recorded under in the management chart, and so the pointer a resource must
// carry when field 8 names CC1.
constexpr int32_t kContaCentroCustos = 200;

// The importer with its collected resources in view.
class Importador : public CPPImportacaoRecurso {
 public:
  // Read this after the run; it shows what the lines became even when the file was refused and
  // nothing was saved.
  const T_Lista<CPPDadosRecurso>& Coletados() const { return lstRegistros; }
};

// The company's resources class, but Grava refuses the codes given (and notes every code it was
// asked to save).
class RecursosQueRecusam : public ObjetoFalso<RecursosQueRecusam, IQVPP_Recursos, IID_IQVPP_Recursos> {
 public:
  // The severity bit is set, so FAILED() holds for this code and the importer meets an ordinary
  // failed save.
  static constexpr HRESULT kRecusa = static_cast<HRESULT>(0x80040123);
  // Kept in the order of the calls, refused codes included, so a test can tell a save that was
  // refused from one that was never asked for.
  std::vector<std::string> pedidos;

  // Apart from Grava, the methods pass straight to the real object, so lookups and checks made by
  // the importer answer from the company's real files.
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS r, uint16_t v) override { return real_->Inicializa(r, v); }
  HRESULT Finaliza() override { return real_->Finaliza(); }
  HRESULT Existe(BSTR c, int32_t* p, uint8_t f) override { return real_->Existe(c, p, f); }
  HRESULT VerificaMovimentoRecurso(int32_t p, uint8_t* m) override { return real_->VerificaMovimentoRecurso(p, m); }
  HRESULT Remove(int32_t p) override { return real_->Remove(p); }
  // The code is noted before the decision, and the match is exact, case included. A refusal
  // returns before the real class is reached: nothing is written and saida is left as the caller
  // set it.
  HRESULT Grava(int32_t p, _REG_PP_RECURSOPS r, int32_t* saida) override {
    pedidos.emplace_back(r.szCodigo);
    if (std::find(recusados_.begin(), recusados_.end(), pedidos.back()) != recusados_.end()) return kRecusa;
    return real_->Grava(p, r, saida);
  }
  HRESULT Le(int32_t p, _REG_PP_RECURSOPS* r, uint8_t t) override { return real_->Le(p, r, t); }
  HRESULT LePonteiros(int32_t q, int32_t* p, _REG_PP_RECURSOPS* r, uint8_t t) override {
    return real_->LePonteiros(q, p, r, t);
  }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS* r) override { return real_->BuscaPonteiros(r); }
  HRESULT SetFiltro(_REG_PP_FILTRO_RECURSOPS f) override { return real_->SetFiltro(f); }
  HRESULT LimpaFiltro() override { return real_->LimpaFiltro(); }
  HRESULT AlteraManualContadorRecurso(_REG_PP_RECURSO_HISTORICO_CONTADORPS r) override {
    return real_->AlteraManualContadorRecurso(r);
  }
  HRESULT BuscaHistoricoAlteracaoManualContador(uint32_t p, _REG_PP_LISTA_RECURSO_HISTORICO_CONTADORPS* l) override {
    return real_->BuscaHistoricoAlteracaoManualContador(p, l);
  }
  HRESULT AtualizaContador(uint32_t p, _REG_PP_ATUALIZA_CONTADOR_RECURSOPS r) override {
    return real_->AtualizaContador(p, r);
  }
  HRESULT FuncaoGenerica(uint32_t f, _REG_FUNCAO_GENERICA_VARMO e, _REG_FUNCAO_GENERICA_VARMO** s) override {
    return real_->FuncaoGenerica(f, e, s);
  }

 private:
  // The constructor and destructor are private, so objects come from the base's Cria and end
  // through their reference count, never on the stack or by a plain delete.
  friend ObjetoFalso;
  RecursosQueRecusam(IQVPP_Recursos* real, std::vector<std::string> recusados)
      : real_(real), recusados_(std::move(recusados)) {
    // The wrapper holds its own reference to the real object for as long as it lives; the Release
    // in the destructor pairs with this one.
    real_->AddRef();
  }
  ~RecursosQueRecusam() override { real_->Release(); }
  IQVPP_Recursos* real_;
  std::vector<std::string> recusados_;
};

using Resultado = ResultadoImportacao;

// The layout "Padrao": the letter in column 1, fields 1..13 in columns 2..14 (all but those left
// out), ';' between columns, ',' before decimals.
LeiauteImportacao Leiaute(const char* nome, std::vector<WORD> semCampos = {}) {
  // Indexed by field number less one, so the order must follow the importer's field numbers: entry
  // 0 names field 1 and entry 12 names field 13. These names are also what the expected log lines
  // quote, for example "Filial".
  static const char* const kNomes[] = {"Código",   "Descrição",  "Filial",  "Tipo",       "Seção",
                                       "Setup",    "Custo",      "Centro de custos", "Capacidade",
                                       "Eficiência", "Detalhe", "Ativo",   "Tipo de recurso"};
  LeiauteImportacao leiaute;
  leiaute.nome = nome;
  for (WORD numero = 1; numero <= 13; ++numero) {
    // A field left out leaves its column unread instead of moving the later ones, because the
    // column is worked out from the field number and not from its place in the list.
    if (std::find(semCampos.begin(), semCampos.end(), numero) != semCampos.end()) continue;
    CampoLeiaute campo;
    campo.numero = numero;
    campo.letra = CPPImportacaoRecurso::kLetraRecurso;
    campo.nome = AnsiFromUtf8(kNomes[numero - 1]);
    // Column 1 holds the letter, so field 1 is read from column 2 and field 13 from column 14.
    campo.coluna = numero + 1;
    leiaute.campos.push_back(campo);
  }
  return leiaute;
}

// Lines are counted from 1 over the whole file, ignored letters included. Linha(2, Mensagem(33))
// gives "Linha 2: Mensagem 33".
std::string Linha(int n, const std::string& texto) { return "Linha " + std::to_string(n) + ": " + texto; }
// Matches the log because SetUp writes a catalogue whose texts are their own numbers; a test can
// then tell which message was chosen without depending on its wording.
std::string Mensagem(int numero) { return "Mensagem " + std::to_string(numero); }
std::string NaoCarregou(const char* campo) { return std::string("Não foi possível carregar o campo ") + campo; }
std::string Invalido(const char* campo) { return std::string(campo) + " possui valor inválido!"; }

// A valid line of a resource of kind 1 (type TR1, no setup) with this code.
std::string Valida(const std::string& codigo) {
  // All 13 fields are present, with setup (field 6) empty between two semicolons. The commas in
  // 12,5 and 95,5 are decimal marks, not separators.
  return "R;" + codigo + ";Torno CNC;F01;1;S01;;12,5;CC1;10;95,5;Detalhe do torno;S;TR1";
}

// EmpresaRegras with branch F01 (1), sections S01 and S02, account CC1 (200) of the management
// chart, resource types TR1 (kind 1) and TR2 (kind 2), the layouts "Padrao" and "SemTipo" (no field
// 13) of "PP"/"REC", and a catalogue in which message n reads "Mensagem n".
class ImportacaoRecurso : public EmpresaRegras {
 protected:
  void SetUp() override {
    // An ASSERT inside a called function returns from that function alone; the wrapper stops this
    // SetUp as well, so nothing is seeded over a half-made company.
    ASSERT_NO_FATAL_FAILURE(EmpresaRegras::SetUp());
    const std::string e = Instalacao::kEmpresa;
    ASSERT_NO_FATAL_FAILURE(SemeiaFilialComCodigo("F01"));
    auto conta = Zerado<_RegContaPS>();
    conta.lIndCon = kContaCentroCustos;
    Texto(conta.szCodigoUsado, "CC1");
    Texto(conta.szNome, "Usinagem");
    ASSERT_EQ(GravaContasDF(e, 'G', {conta}), S_OK);
    for (const char* codigo : {"S01", "S02"}) {
      auto secao = Zerado<_REG_PP_SECAOPS>();
      Texto(secao.szCodigo, codigo);
      Texto(secao.szDescricao, "Secao");
      uint32_t ponteiro = 0;
      ASSERT_EQ(hub_.GetISecao()->Grava(0, secao, &ponteiro), S_OK);
      // Pushed in the order of the loop: secoes_[0] is S01 and secoes_[1] is S02, which the tests
      // rely on.
      secoes_.push_back(ponteiro);
    }
    for (uint8_t tipo : {1, 2}) {
      auto registro = Zerado<_REG_PP_TIPO_RECURSOPS>();
      Texto(registro.szCodigo, ("TR" + std::to_string(tipo)).c_str());
      Texto(registro.szDescricao, "Tipo de recurso");
      registro.cTipo = tipo;
      // The 0 asks for a new record, and its pointer comes back straight into the slot of its
      // kind: TR1 in tipos_[1], TR2 in tipos_[2].
      ASSERT_EQ(hub_.GetITipoRecurso()->Grava(0, registro, &tipos_[tipo]), S_OK);
    }
    ASSERT_TRUE(GravaLeiauteImportacao(e, "PP", "REC", Leiaute("Padrao")));
    // Without field 13 no resource type is looked up, which leaves field 4 as the one source of
    // the resource's kind.
    ASSERT_TRUE(GravaLeiauteImportacao(e, "PP", "REC", Leiaute("SemTipo", {Campo::kCampoTipoRecurso})));
    empresa_.GetInstalacao().GravaCatalogo(CatalogoNumerado());
  }

  // Imports these lines (LF after each) with the layout named; the log read back by lines.
  // `prepara` runs between the importer's initialisation and the run.
  Resultado Importa(const std::vector<std::string>& linhas, const char* leiaute = "Padrao",
                    Importador* importador = nullptr, const std::function<void(Importador&)>& prepara = {}) {
    // Serves the tests that look at the answer and the files alone. A test that reads Coletados
    // passes its own importer, since this one is gone when the function returns.
    Importador proprio;
    return ImportaLinhas(empresa_.GetInstalacao().dir(), "recursos", linhas, leiaute, importador ? *importador : proprio,
                         prepara, Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  }

  // The resources' files of the company.
  std::string Recursos() const { return empresa_.Le("PPRECURS.DAT") + "|" + DetalhesRecursos(); }
  // The details' file may not exist yet, and reading as empty then lets a before and after
  // comparison notice one that an import made and filled.
  std::string DetalhesRecursos() const {
    return empresa_.Existe("PPRECDET.DAT") ? empresa_.Le("PPRECDET.DAT") : std::string();
  }

  std::vector<uint32_t> secoes_;
  // Three slots so that kinds 1 and 2 index directly; slot 0 stays 0 and is not used.
  uint32_t tipos_[3]{};  // by kind
};

// ---- What the fields become ----------------------------------------------------------------------------

TEST_F(ImportacaoRecurso, EachFieldOfALineReachesTheResource) {
  Importador importador;
  const Resultado r = Importa(
      {"R;TORNO;Torno CNC;F01;1;S01;;12,5;CC1;10;95,555;Detalhe;s;TR1",
       "R;PRENSA;Prensa;f01;258;S02;1,5;0,12345678;;3,25;100;;n;TR2"},
      "Padrao", &importador);
  EXPECT_EQ(r.resultado, 1) << ::testing::PrintToString(r.log);
  ASSERT_EQ(importador.Coletados().GetSize(), 2);
  const CPPDadosRecurso& torno = importador.Coletados()[0];
  EXPECT_EQ(std::string(torno.GetCodigo()), "TORNO");
  EXPECT_EQ(std::string(torno.GetDescricao()), "Torno CNC");
  EXPECT_EQ(torno.GetPonteiroFilial(), kFilial);
  // The resource holds a number where the line gave a code or text; here field 4 and the kind of
  // TR1 agree on 1.
  EXPECT_EQ(torno.GetTipo(), 1);
  EXPECT_EQ(torno.GetPonteiroSecao(), secoes_[0]);
  // An empty numeric field becomes 0 and logs nothing.
  EXPECT_EQ(torno.GetSetup().int64, 0);
  // 12,5 times 10^8 is 1250000000. The cost keeps 8 decimals, while the other amounts keep the 4
  // of a currency value.
  EXPECT_EQ(torno.Getv8Custo().int64, 1250000000) << "8 decimals";
  EXPECT_EQ(torno.GetPonteiroCentroCustos(), static_cast<uint32_t>(kContaCentroCustos));
  // 10 with four decimals is 100000.
  EXPECT_EQ(torno.GetCapacidade().int64, 100000);
  // 95,555 is first rounded to 95,56 and then scaled by 10^4, giving 955600; without the rounding
  // it would be 955550.
  EXPECT_EQ(torno.GetPercEficiencia().int64, 955600) << "two decimals";
  EXPECT_EQ(std::string(torno.GetDetalhe()), "Detalhe");
  EXPECT_EQ(torno.GetAtivo(), 'A') << "a lower-case s is active";
  EXPECT_EQ(torno.GetPonteiroTipoRecurso(), tipos_[1]);

  const CPPDadosRecurso& prensa = importador.Coletados()[1];
  EXPECT_EQ(prensa.GetPonteiroFilial(), kFilial) << "the branch server finds codes in any case";
  // 258 is 256 + 2, so its low byte is 2 too, the same as TR2's kind. The next test sets the two
  // sources apart with values that disagree.
  EXPECT_EQ(prensa.GetTipo(), 2) << "the type's kind; field 4 said 258";
  EXPECT_EQ(prensa.GetPonteiroSecao(), secoes_[1]);
  EXPECT_EQ(prensa.GetSetup().int64, 15000);
  // 0,12345678 uses all 8 decimals of the cost; at four decimals it would come out as 1234 or
  // 1235.
  EXPECT_EQ(prensa.Getv8Custo().int64, 12345678);
  EXPECT_EQ(prensa.GetPonteiroCentroCustos(), 0u) << "no cost centre given";
  EXPECT_EQ(prensa.GetCapacidade().int64, 32500);
  EXPECT_EQ(prensa.GetPercEficiencia().int64, 1000000);
  EXPECT_EQ(prensa.GetAtivo(), 'I');
  EXPECT_EQ(prensa.GetPonteiroTipoRecurso(), tipos_[2]);
}

// In the first two cases field 4 and the type disagree: 2 with TR1 must give 1, and 1 with TR2
// must give 2. With no type field, 258 (0x0102) is cut to its low byte 2, and an empty field 4
// gives 0.
TEST_F(ImportacaoRecurso, TheTypesKindReplacesField4AndWithoutATypeField4KeepsItsLowByte) {
  struct Caso {
    const char* leiaute;
    const char* linha;
    uint8_t tipo;
  };
  const std::vector<Caso> casos = {
      {"Padrao", "R;A1;Torno;F01;2;S01;;;;;;;S;TR1", 1},
      {"Padrao", "R;A1;Torno;F01;1;S01;;;;;;;S;TR2", 2},
      {"SemTipo", "R;A1;Torno;F01;258;S01;;;;;;;S", 2},
      {"SemTipo", "R;A1;Torno;F01;;S01;;;;;;;S", 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.linha);
    Importador importador;
    // The answer is not checked: the four cases share the code A1 and one company, and what counts
    // is the resource collected from the line, whether or not it was then saved.
    Importa({caso.linha}, caso.leiaute, &importador);
    ASSERT_EQ(importador.Coletados().GetSize(), 1);
    EXPECT_EQ(importador.Coletados()[0].GetTipo(), caso.tipo);
  }
}

TEST_F(ImportacaoRecurso, Field12IsSOrNInAnyCaseElseLoggedAndInactive) {
  struct Caso {
    const char* ativo;
    char esperado;
    bool logado;
  };
  const std::vector<Caso> casos = {{"S", 'A', false}, {"s", 'A', false}, {"N", 'I', false},
                                   {"n", 'I', false}, {"X", 'I', true},  {"", 'I', true},
                                   {"SIM", 'I', true}};
  // The loop must take its case by reference, because the code is worked out from the element's
  // address: the fourth case gives A3. A copy would have an address outside the vector.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.ativo);
    Importador importador;
    // Each case saves a new resource; the class finds codes in any case, so they differ in digits.
    const std::string codigo = "A" + std::to_string(&caso - casos.data());
    const Resultado r = Importa({"R;" + codigo + ";Torno;F01;1;S01;;;;;;;" + caso.ativo + ";TR1"}, "Padrao", &importador);
    ASSERT_EQ(importador.Coletados().GetSize(), 1);
    EXPECT_EQ(importador.Coletados()[0].GetAtivo(), caso.esperado);
    if (caso.logado) {
      EXPECT_EQ(r.resultado, 0);
      // A bad flag is logged once and refuses the file, yet the resource is still collected, as
      // inactive. "SIM" shows that the whole field is compared and not just its first letter.
      EXPECT_EQ(r.log, (std::vector<std::string>{Linha(1, Invalido("Ativo"))}));
    } else {
      EXPECT_EQ(r.resultado, 1) << ::testing::PrintToString(r.log);
    }
  }
}

// ---- Lookups -------------------------------------------------------------------------------------------

TEST_F(ImportacaoRecurso, EachLookupThatFailsLogsItsFieldAndLeavesItsPointer0) {
  // The defaults make a valid line, so a case names just the field it spoils and the log it
  // expects. A failed lookup gives its own line first; the check of the finished resource then
  // adds a message for the pointer left at 0. The cost centre has no second line, since a resource
  // may go without one.
  struct Caso {
    const char* nome;
    std::string filial = "F01", secao = "S01", conta = "CC1", tipo = "TR1";
    std::vector<std::string> log;
  };
  const std::vector<Caso> casos = {
      {.nome = "unknown branch", .filial = "XX", .log = {Linha(1, NaoCarregou("Filial")), Linha(1, Mensagem(30))}},
      {.nome = "empty branch: the lookup runs and fails",
       .filial = "",
       .log = {Linha(1, NaoCarregou("Filial")), Linha(1, Mensagem(30))}},
      // A code given but answered as absent without an error.
      {.nome = "unknown section", .secao = "ZZ", .log = {Linha(1, NaoCarregou("Seção")), Linha(1, Mensagem(401))}},
      {.nome = "unknown cost centre", .conta = "ZZ", .log = {Linha(1, NaoCarregou("Centro de custos"))}},
      {.nome = "unknown resource type",
       .tipo = "ZZ",
       .log = {Linha(1, NaoCarregou("Tipo de recurso")), Linha(1, Mensagem(159))}},
      // No code: the section class refuses an empty code (an error); no cost centre is none.
      {.nome = "no section",
       .secao = "",
       .log = {Linha(1, NaoCarregou("Seção")), Linha(1, Mensagem(401))}},
      {.nome = "no cost centre", .conta = "", .log = {}},
  };
  // The cases share the code A1, which works because the one that imports cleanly comes last. A
  // clean case placed earlier would save A1 and change what the later ones find.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Importador importador;
    const Resultado r = Importa(
        {"R;A1;Torno;" + caso.filial + ";1;" + caso.secao + ";;;" + caso.conta + ";;;;S;" + caso.tipo}, "Padrao",
        &importador);
    EXPECT_EQ(r.resultado, caso.log.empty() ? 1 : 0);
    EXPECT_EQ(r.log, caso.log);
    ASSERT_EQ(importador.Coletados().GetSize(), 1);
    const CPPDadosRecurso& recurso = importador.Coletados()[0];
    // The pointers the case did not spoil must still be filled: one failed lookup does not stop
    // the others of the same line.
    EXPECT_EQ(recurso.GetPonteiroFilial(), caso.filial == "F01" ? kFilial : 0);
    EXPECT_EQ(recurso.GetPonteiroSecao(), caso.secao == "S01" ? secoes_[0] : 0u);
    EXPECT_EQ(recurso.GetPonteiroCentroCustos(), caso.conta == "CC1" ? static_cast<uint32_t>(kContaCentroCustos) : 0u);
    EXPECT_EQ(recurso.GetPonteiroTipoRecurso(), caso.tipo == "TR1" ? tipos_[1] : 0u);
  }
}

// ---- The file as a whole -------------------------------------------------------------------------------

TEST_F(ImportacaoRecurso, TwoLinesWithOneCodeGive26OnTheFirstAndNothingIsSaved) {
  const std::string antes = Recursos();
  const Resultado r = Importa({Valida("DUP"), Valida("OUTRO"), Valida("DUP")});
  EXPECT_EQ(r.resultado, 0);
  EXPECT_EQ(r.log, (std::vector<std::string>{Linha(1, Mensagem(26))}));
  EXPECT_EQ(Recursos(), antes);
}

TEST_F(ImportacaoRecurso, CodesDifferingInCaseAreTwoResourcesAndOtherLettersAreIgnored) {
  const std::string antes = empresa_.Le("PPRECURS.DAT");
  const Resultado r = Importa({"H;Codigo;Descricao", Valida("CASO"), "* comentario", Valida("caso"), "X;1;2"});
  EXPECT_EQ(r.resultado, 1);
  EXPECT_TRUE(r.log.empty()) << ::testing::PrintToString(r.log);
  // Records have a fixed size, so growth by exactly two of them shows that both codes were saved
  // and that the H, * and X lines added nothing.
  EXPECT_EQ(empresa_.Le("PPRECURS.DAT").size(), antes.size() + 2 * sizeof(PPRegistroRecurso));
}

TEST_F(ImportacaoRecurso, ALineMissingFieldsIsLogged33AndStillReadsAsAResource) {
  Importador importador;
  const Resultado r = Importa({Valida("A1"), "R;CURTO;Curto;F01"}, "Padrao", &importador);
  EXPECT_EQ(r.resultado, 0);
  ASSERT_FALSE(r.log.empty());
  // Just the first entry is compared, because the columns missing from this line, such as the
  // section and the active flag, can log entries of their own after it.
  EXPECT_EQ(r.log[0], Linha(2, Mensagem(33)));
  ASSERT_EQ(importador.Coletados().GetSize(), 2);
  EXPECT_EQ(std::string(importador.Coletados()[1].GetCodigo()), "CURTO");
  EXPECT_EQ(importador.Coletados()[1].GetPonteiroFilial(), kFilial);
}

TEST_F(ImportacaoRecurso, ACleanFileIsSavedThroughTheClassAndReadsBackEqual) {
  const Resultado r = Importa({"H;cabecalho", "R;TORNO;Torno CNC;F01;1;S01;;12,5;CC1;10;95,5;Detalhe do torno;S;TR1",
                               "R;PRENSA;Prensa;F01;2;S02;1,5;0,12345678;;3,25;100;;N;TR2"});
  ASSERT_EQ(r.resultado, 1) << ::testing::PrintToString(r.log);
  EXPECT_TRUE(r.log.empty()) << ::testing::PrintToString(r.log);

  // The expected resources are built with the setters and literal values, apart from the importer,
  // so a wrong conversion there cannot hide on both sides of the comparison.
  CPPDadosRecurso torno;
  torno.SetCodigo("TORNO");
  torno.SetDescricao("Torno CNC");
  torno.SetPonteiroFilial(kFilial);
  torno.SetTipo(1);
  torno.SetPonteiroSecao(secoes_[0]);
  torno.Setv8Custo(CYDeInt64(1250000000));
  torno.SetPonteiroCentroCustos(kContaCentroCustos);
  torno.SetCapacidade(Unidades(10));
  // Units, then ten-thousandths: 95 and 5000 make 95,5, stored as 955000.
  torno.SetPercEficiencia(Unidades(95, 5000));
  torno.SetDetalhe("Detalhe do torno");
  torno.SetAtivo('A');
  torno.SetPonteiroTipoRecurso(tipos_[1]);
  CPPDadosRecurso prensa;
  prensa.SetCodigo("PRENSA");
  prensa.SetDescricao("Prensa");
  prensa.SetPonteiroFilial(kFilial);
  prensa.SetTipo(2);
  prensa.SetPonteiroSecao(secoes_[1]);
  // The cost centre and detail of PRENSA are not set, matching the two empty fields of its line.
  prensa.SetSetup(Unidades(1, 5000));
  prensa.Setv8Custo(CYDeInt64(12345678));
  prensa.SetCapacidade(Unidades(3, 2500));
  prensa.SetPercEficiencia(Unidades(100));
  prensa.SetAtivo('I');
  prensa.SetPonteiroTipoRecurso(tipos_[2]);

  MULTI_QI resultado{&IID_IQVPP_Recursos, nullptr, E_FAIL};
  // Reading through a separately created object shows what was really stored, not what the
  // importer or its own resources object still holds.
  ASSERT_EQ(CoCreateInstanceEx(CLSID_QVPP_Recursos, nullptr, CLSCTX_LOCAL_SERVER, nullptr, 1, &resultado), S_OK);
  ASSERT_EQ(resultado.hr, S_OK);
  auto* recursos = static_cast<IQVPP_Recursos*>(static_cast<void*>(resultado.pItf));
  ASSERT_EQ(recursos->Inicializa(SessaoTeste(), 64), S_OK);
  for (CPPDadosRecurso* esperado : {&torno, &prensa}) {
    SCOPED_TRACE(std::string(esperado->GetCodigo()));
    const std::string texto(esperado->GetCodigo());
    // The codes are plain ASCII, so widening them character by character gives the right UTF-16
    // text.
    const BSTR codigo = SysAllocString(std::u16string(texto.begin(), texto.end()).c_str());
    int32_t ponteiro = 0;
    EXPECT_EQ(recursos->Existe(codigo, &ponteiro, 0), S_OK);
    // Freed before the ASSERT below, which would leave the test and leak the string; for the same
    // reason the call above is checked with EXPECT.
    SysFreeString(codigo);
    ASSERT_NE(ponteiro, 0);
    // The pointer is known only after the save, and must be set before CopiarPara so that the
    // expected record carries it too.
    esperado->SetPosicao(ponteiro);
    _REG_PP_RECURSOPS registro, lido;
    // memcmp also looks at padding and at the bytes after the end of each text, so both records
    // start from zeros.
    std::memset(&registro, 0, sizeof registro);
    std::memset(&lido, 0, sizeof lido);
    esperado->CopiarPara(&registro);
    ASSERT_EQ(recursos->Le(ponteiro, &lido, CPPServidorRecursos::kLeDetalhe), S_OK);
    // Used just to make a failure readable; the comparison itself is between the raw records.
    CPPDadosRecurso lidoDados;
    lidoDados.CopiarDe(&lido);
    EXPECT_EQ(std::memcmp(&registro, &lido, sizeof registro), 0)
        << std::string(lidoDados.GetCodigo()) << " " << std::string(lidoDados.GetDetalhe());
  }
  EXPECT_EQ(recursos->Finaliza(), S_OK);
  recursos->Release();
}

TEST_F(ImportacaoRecurso, OneBadLineAnywhereLeavesTheResourcesFilesByteIdentical) {
  // Taken once, before the loop: a round that saved anything would fail this round and the later
  // ones. It also lets the rounds reuse B1 to B3.
  const std::string antes = Recursos();
  const std::string ruim = "R;RUIM;Ruim;F01;1;NAOHA;;;;;;;S;TR1";
  for (size_t posicao = 0; posicao < 4; ++posicao) {
    SCOPED_TRACE(posicao);
    std::vector<std::string> linhas = {Valida("B1"), Valida("B2"), Valida("B3")};
    // Position 0 puts the bad line first and position 3 puts it after B3. The last place matters
    // most, since an importer that saved as it read would by then have written three resources.
    linhas.insert(linhas.begin() + static_cast<std::ptrdiff_t>(posicao), ruim);
    const Resultado r = Importa(linhas);
    EXPECT_EQ(r.resultado, 0);
    const int linha = static_cast<int>(posicao) + 1;
    EXPECT_EQ(r.log, (std::vector<std::string>{Linha(linha, NaoCarregou("Seção")), Linha(linha, Mensagem(401))}));
    EXPECT_EQ(Recursos(), antes);
  }
}

TEST_F(ImportacaoRecurso, ARefusedSaveIs27OnItsLineAndTheOthersAreStillSaved) {
  const size_t antes = empresa_.Le("PPRECURS.DAT").size();
  IQVPP_Recursos* recursos = nullptr;
  // Wraps the company's own resources object, so N2 is really written while N1 is turned away.
  ASSERT_EQ(RecursosQueRecusam::Cria(IID_IQVPP_Recursos, reinterpret_cast<void**>(&recursos), hub_.GetIRecurso(),
                                     std::vector<std::string>{"N1"}),
            S_OK);
  // The checks pass for the whole file here, so saving begins; from then on a failure neither
  // stops the remaining saves nor undoes those made. The wrapper goes in after initialisation and
  // before the run, in time for the first save.
  const Resultado r = Importa({Valida("N1"), "H;outra letra", Valida("N2")}, "Padrao", nullptr,
                              [recursos](Importador& importador) { importador.SetIRecurso(recursos); });
  // Copied while the test still holds its reference, because the object may be gone after Release.
  const std::vector<std::string> pedidos = static_cast<RecursosQueRecusam*>(recursos)->pedidos;
  recursos->Release();
  EXPECT_EQ(r.resultado, 0);
  EXPECT_EQ(pedidos, (std::vector<std::string>{"N1", "N2"}));
  const std::string tracos(54, '-');
  // After the error the log repeats the file so that it can be corrected: N1 and the H line as
  // they were, and N2 marked as inserted. The mark begins with '*', a letter the importer ignores,
  // so importing that list again would not save N2 twice.
  EXPECT_EQ(r.log, (std::vector<std::string>{Linha(1, Mensagem(27)), tracos, "Registro a serem corrigidos", tracos,
                                             Valida("N1"), "H;outra letra", "* RegistroInserido: " + Valida("N2")}));
  EXPECT_EQ(empresa_.Le("PPRECURS.DAT").size(), antes + sizeof(PPRegistroRecurso)) << "N2 is saved";
}

// ---- Across processes ----------------------------------------------------------------------------------

TEST_F(ImportacaoRecurso, AResourceSavedByAnotherProcessRefusesTheFileWithCode2) {
  // The resource is written by a child process with its own server object, so nothing in this
  // process has seen R1 when the import starts.
  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [] {
        CPPServidorRecursos recursos;
        HRESULT hr = recursos.Inicializa(SessaoTeste(), 0);
        if (FAILED(hr)) return hr;
        auto registro = Zerado<_REG_PP_RECURSOPS>();
        Texto(registro.szCodigo, "R1");
        Texto(registro.szDescricao, "Do outro processo");
        registro.usPonteiroFilial = kFilial;
        registro.cAtivo = 'A';
        int32_t ponteiro = 0;
        // The save's result is kept across Finaliza and returned, so a failed save in the child
        // fails the test instead of leaving R1 missing.
        hr = recursos.Grava(0, registro, &ponteiro);
        recursos.Finaliza();
        return hr;
      },
      std::chrono::seconds(120)));
  // Read after the child has ended, so R1 is already part of the state that must not change.
  const std::string antes = Recursos();
  const Resultado r = Importa({Valida("R2"), Valida("R1")});
  EXPECT_EQ(r.resultado, 0);
  EXPECT_EQ(r.log, (std::vector<std::string>{Linha(2, Mensagem(2))}));
  EXPECT_EQ(Recursos(), antes);
}

}  // namespace
