// The technical-sheet importer over a company whose products (one with three grids), service,
// units, collection, flows, branch, processes and locations are seeded: what each field of the
// four line kinds becomes, the edge cases and the mended ones in the log at the right lines,
// a clean file saved through the sheet class and read back equal, one error anywhere leaving the
// sheet files as they were, a refused save, and a sheet saved meanwhile by another process.
//
// The line format of the layout "Padrao" (letter in column 1, ';' between columns, ',' before
// decimals), which the fuzz harness follows too:
//   G;product or service;grade item 1;item 2;item 3;collection;flow;branch;date;active (A/I);P or S
//   P;process;detail;cost (8 dec.);outsourcing cost (8 dec.);capacity per hour;break %;gross weight (S/N)
//   I;product;grade item 1;item 2;item 3;quantity;break %;unit value (8 dec.);location;may change (S/N)
//   T;description;minimum;maximum
// Field numbers: letter index times 1000 plus the column after the letter (G 1001-1010, P 2001-2007,
// I 3001-3009, T 4001-4003); each field's display name is "C" and its number.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/classobject.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/comum/ConsultaFamilia.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/salvik/LeiauteImportacao.h"
#include "platform/win32/codepage.h"
#include "rules/importacao/CPPImportacaoFichaTecnica.h"
#include "server/cadastros/CPPServidorFichaTecnica.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/rules/ImportacaoTeste.h"
#include "tests/support/EsperaFilhos.h"
#include "tests/support/ObjetoFalso.h"

namespace {

using Campo = CPPImportacaoFichaTecnica::Campo;

// Base-system records of this test, beside the fixture's.
constexpr uint16_t kGradeEstampa = 8;     // the third grid of the shirt, item 11
constexpr int32_t kProdutoSemUnidade = 50;  // its unit (99) does not exist
// The two unit records in SemeiaProdutos are given no pointer field. These numbers match the order
// in which they are written, counted from 1, so UN must stay first and KG second.
constexpr uint16_t kUnidadeInteira = 1;     // "UN", no decimals
constexpr uint16_t kUnidadeMilesimos = 2;   // "KG", 3 decimals

// The importer with its collected sheets in view.
class Importador : public CPPImportacaoFichaTecnica {
 public:
  // Returns the importer's own list, not a copy, so the reference is good only while the importer
  // lives. A test that inspects the sheets therefore creates the importer itself and passes it to
  // Importa.
  const T_Lista<CPPDadosFichaTecnica>& Coletadas() const { return lstRegistros; }
};

using Resultado = ResultadoImportacao;

// The number is the line's place in the imported file, counted from 1. An empty line counts too.
std::string Linha(int n, const std::string& texto) { return "Linha " + std::to_string(n) + ": " + texto; }
// Matches only because SetUp writes the numbered catalogue; with other texts in the catalogue
// every expected log built from this would differ.
std::string Mensagem(int numero) { return "Mensagem " + std::to_string(numero); }
// The "C" is the display-name prefix that Leiaute gives to its fields, so the two must change
// together. Field 1006, for example, is logged as C1006.
std::string NaoCarregou(int campo) { return "Não foi possível carregar o campo C" + std::to_string(campo); }
std::string Invalido(int campo) { return "C" + std::to_string(campo) + " possui valor inválido!"; }

// The layout "nome" with every field but those left out.
LeiauteImportacao Leiaute(const char* nome, std::vector<WORD> semCampos = {}) {
  // Each entry is a line letter with its first and last field. A field left out does not move the
  // columns after it: the SemFluxo case still has FA in column 7, and the branch in column 8 is
  // read correctly.
  return LeiauteEmColunas(nome, {{'G', 1001, 1010}, {'P', 2001, 2007}, {'I', 3001, 3009}, {'T', 4001, 4003}}, "C",
                          semCampos);
}

// The lines of a valid sheet of the plain cloth (no grids) over flow FA at branch F01: one process
// PA with one input (the cloth itself, at location ALM) and one tolerance.
std::vector<std::string> Ficha(const std::string& cabecalho = "G;TECIDO;;;;;FA;F01;;A;P") {
  return {cabecalho, "P;PA;Corte;1,5;0;2,5;0;N", "I;TECIDO;;;;1,5;0;2;ALM;S", "T;Faixa;1;5"};
}
std::vector<std::string> Junta(std::initializer_list<std::vector<std::string>> partes) {
  std::vector<std::string> linhas;
  // The parts are joined with nothing between them, so an expected line number is the sum of the
  // lengths of the parts before it plus the position within the part.
  for (const auto& parte : partes) linhas.insert(linhas.end(), parte.begin(), parte.end());
  return linhas;
}

// What a sheet keeps, for comparing a sheet read back with the one collected.
std::string Descreve(const CPPDadosFichaTecnica& ficha) {
  // Two sheets count as equal when these texts are equal, so a field that is not printed here is
  // not compared; the recording date is one such field. Amounts are printed as their raw 64-bit
  // integers, which shows a difference in the last decimal that a formatted number could round
  // away.
  const _REG_POSICAO_PRODUTOPS p = ficha.GetPosicaoProdutoServico();
  char texto[256];
  std::snprintf(texto, sizeof texto, "%c %u/%u/%u/%u col %d fluxo %d filial %u ativo %c dec %d\n",
                ficha.GetTipoProdutoServico(), p.lPonteiroProduto, p.iPonteiroItemGrade1, p.iPonteiroItemGrade2,
                p.iPonteiroItemGrade3, ficha.GetPonteiroColecao(), ficha.GetPonteiroFluxoProcesso(),
                ficha.GetPonteiroFilial(), ficha.GetAtivo(), ficha.GetQuantidadeCasasDecimaisEstoque());
  // The assignment reads up to the first NUL, so the kind and the active flag printed with %c must
  // both be non-zero. A kind of 0 would cut the whole header line to nothing.
  std::string s = texto;
  for (int i = 0; i < ficha.GetQuantidadeProcesso(); ++i) {
    const CPPDadosFichaTecnicaProcesso pr = ficha.GetProcesso(i);
    std::snprintf(texto, sizeof texto, " P %d '%s' %lld %lld %lld %lld quebra %u peso %d\n", pr.GetPonteiroProcesso(),
                  static_cast<const char*>(pr.GetDetalhe()), pr.Getv8CustoProcesso().int64,
                  pr.Getv8CustoProcessoTerceirizacao().int64, pr.GetCapacidadeProdutiva().int64,
                  pr.Getv8TempoPadraoMinPorUnidade().int64, pr.GetPercentualQuebra(), pr.GetApontarPesoBruto());
    s += texto;
    // Inputs and then tolerances are printed under their own process and in stored order, so an
    // input moved to another process, or two inputs swapped, also makes the texts differ.
    for (int j = 0; j < pr.GetQuantidadeProduto(); ++j) {
      const CPPDadosFichaTecnicaProduto in = pr.GetProduto(j);
      const _REG_POSICAO_PRODUTOPS q = in.GetPosicaoProduto();
      std::snprintf(texto, sizeof texto, "  I %u/%u/%u/%u qtd %lld quebra %u valor %lld local %u altera %d\n",
                    q.lPonteiroProduto, q.iPonteiroItemGrade1, q.iPonteiroItemGrade2, q.iPonteiroItemGrade3,
                    in.GetQuantidade().int64, in.GetPercentualQuebra(), in.GetValorUnitario().int64,
                    in.GetPonteiroLocalEstocagem(), in.GetPermiteAlterar());
      s += texto;
    }
    for (int j = 0; j < pr.GetQuantidadeTolerancia(); ++j) {
      const CPPDadosFichaTecnicaTolerancia t = pr.GetTolerancia(j);
      std::snprintf(texto, sizeof texto, "  T '%s' %lld %lld\n", static_cast<const char*>(t.GetDescricao()),
                    t.GetQtdMinima().int64, t.GetQtdMaxima().int64);
      s += texto;
    }
  }
  return s;
}

// A sheet class that hands every call to the company's and refuses the n-th save.
class FichasRecusando : public ObjetoFalso<FichasRecusando, IQVPP_FichaTecnica, IID_IQVPP_FichaTecnica> {
 public:
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS r, uint16_t v) override { return real_->Inicializa(r, v); }
  // Not handed on, unlike the other calls. The object behind real_ is the hub's, and the test goes
  // on reading the saved sheets through it after the importer has finished.
  HRESULT Finaliza() override { return S_OK; }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS r) override { return real_->SetFiltro(r); }
  HRESULT LimpaFiltro() override { return real_->LimpaFiltro(); }
  HRESULT Grava(int32_t p, _REG_VARMO_FICHA_TECNICAPS r, int32_t* out) override {
    // The counter rises on every call, the refused one included, so exactly one save fails. With
    // recusada_ = 2 the first call passes, the second returns a failure code without reaching the
    // real class or writing *out, and the third passes again.
    return ++gravacoes_ == recusada_ ? static_cast<HRESULT>(0x80040123) : real_->Grava(p, r, out);
  }
  HRESULT GravaImagens(int32_t p, _REG_VARMO_FICHA_TECNICAPS r) override { return real_->GravaImagens(p, r); }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS* r) override { return real_->BuscaPonteiros(r); }
  HRESULT LePonteiros(int32_t n, int32_t* p, _REG_VARMO_FICHA_TECNICAPS* r) override {
    return real_->LePonteiros(n, p, r);
  }
  HRESULT Existe(_REG_VARMO_KEY_FICHA_TECNICAPS k, int32_t* p) override { return real_->Existe(k, p); }
  HRESULT Remove(int32_t p) override { return real_->Remove(p); }
  HRESULT BuscaFichaProduto(_REG_VARMO_KEY_FICHA_TECNICAPS k, _REG_VARMO_FICHA_TECNICAPS* r) override {
    return real_->BuscaFichaProduto(k, r);
  }
  HRESULT SugerirFichaTecnica(_REG_VARMO_KEY_FICHA_TECNICAPS k, _REG_VARMO_FICHA_TECNICAPS* r) override {
    return real_->SugerirFichaTecnica(k, r);
  }
  HRESULT CalculaPrevisaoDeProducao(_REG_PP_PREV_PRODUCAO_INPS e, _REG_PP_PREV_PRODUCAO_OUTPS* s) override {
    return real_->CalculaPrevisaoDeProducao(e, s);
  }
  HRESULT FuncaoGenerica(uint32_t f, _REG_FUNCAO_GENERICA_VARMO e, _REG_FUNCAO_GENERICA_VARMO** s) override {
    return real_->FuncaoGenerica(f, e, s);
  }

 private:
  // The constructor and destructor are private, so the base needs this friendship to create the
  // object in Cria and to destroy it. Users hold it only through its reference count.
  friend ObjetoFalso;
  // Takes a reference of its own on the real object, given back in the destructor, so the real one
  // cannot disappear while the importer still holds this wrapper.
  FichasRecusando(IQVPP_FichaTecnica* real, int recusada) : real_(real), recusada_(recusada) { real_->AddRef(); }
  ~FichasRecusando() override { real_->Release(); }
  IQVPP_FichaTecnica* real_;
  int recusada_;
  int gravacoes_ = 0;
};

// EmpresaRegras with codes on its products (CAMISA with a third grid ESTAMPA, TECIDO in a unit of
// 3 decimals, TERC, BOTAO whose unit cannot be read) and its service (COSTURA); branch F01; the
// locations ALM and OLD in storage group 12 of branch 1; the layouts "Padrao", "SemTipo" (no 1010)
// and "SemFluxo" (no 1006) of "PP"/"FTP"; a catalogue in which message n reads "Mensagem n".
// Flows FA/FI, processes PA/PI and collection C1 are the fixture's.
class ImportacaoFichaTecnica : public EmpresaRegras {
 protected:
  void SetUp() override {
    // A fatal assertion inside a called function ends only that function, so each step is wrapped
    // to stop SetUp as well. The base must come first: the steps below read tables it has seeded
    // and change them.
    ASSERT_NO_FATAL_FAILURE(EmpresaRegras::SetUp());
    const std::string e = Instalacao::kEmpresa;
    ASSERT_NO_FATAL_FAILURE(SemeiaFilialComCodigo("F01"));
    ASSERT_NO_FATAL_FAILURE(SemeiaProdutos());
    ASSERT_NO_FATAL_FAILURE(SemeiaLocais());
    ASSERT_TRUE(GravaLeiauteImportacao(e, "PP", "FTP", Leiaute("Padrao")));
    // The field is dropped from the layout altogether, which is not the same as an empty column:
    // an empty 1010 is logged as invalid and falls back to P, while a missing one leaves the kind
    // at 0 with no message about the field.
    ASSERT_TRUE(GravaLeiauteImportacao(e, "PP", "FTP", Leiaute("SemTipo", {Campo::kCampoTipo})));
    ASSERT_TRUE(GravaLeiauteImportacao(e, "PP", "FTP", Leiaute("SemFluxo", {Campo::kCampoFluxo})));
    empresa_.GetInstalacao().GravaCatalogo(CatalogoNumerado());
  }

  // The company folder is spelled out here, whereas the writes go by Instalacao::kEmpresa. Both
  // have to name the same company, or MudaTabela would read one table and write another.
  std::string Diretorio(const char* modulo) {
    return empresa_.GetInstalacao().dir().windows_path() + "empresas\\TESTE\\" + modulo + "\\";
  }
  // Reads a whole table, lets the callback change, add or remove records, and writes the whole
  // table back. T must be the record exactly as stored, since its size is passed on as the record
  // length.
  template <class T>
  void MudaTabela(const char* modulo, const char* arquivo, const std::function<void(std::vector<T>&)>& muda) {
    std::vector<T> registros;
    ASSERT_EQ(LeTabelaFamilia(Diretorio(modulo), arquivo, registros), S_OK) << arquivo;
    // A failed assertion inside the callback returns only from the callback, and the table is
    // still written afterwards. The test stops one level up, where SetUp checks for fatal
    // failures.
    muda(registros);
    ASSERT_EQ(SemeiaTabelaFamilia(Instalacao::kEmpresa, modulo, arquivo, sizeof(T), RegistrosFamilia(registros)), S_OK);
  }

  void SemeiaProdutos() {
    MudaTabela<_REG_PRODUTOPS>("DF", "PRODUTOS.DAT", [](auto& produtos) {
      // The products are addressed by position below, so the fixture must hold exactly these
      // three, in this order.
      ASSERT_EQ(produtos.size(), 3u);
      Texto(produtos[0].szCodigo, "CAMISA");
      produtos[0].iPonteiroGrade3 = kGradeEstampa;
      produtos[0].iPonteiroUnidadeMedidaEstoque = kUnidadeInteira;
      // The decimals are stored on the product as well as on its unit. The tests see the product's
      // value on the sheet header and the unit's value in the rounding of an input's quantity.
      produtos[0].cQuantidadeCasasDecimaisEstoque = 0;
      Texto(produtos[1].szCodigo, "TECIDO");
      produtos[1].iPonteiroUnidadeMedidaEstoque = kUnidadeMilesimos;
      produtos[1].cQuantidadeCasasDecimaisEstoque = 3;
      Texto(produtos[2].szCodigo, "TERC");
      // A copy of TECIDO in which only the pointer, the code and the unit change, so the case that
      // expects message 29 can fail for no reason other than the unit.
      auto botao = produtos[1];
      botao.lPonteiroProduto = kProdutoSemUnidade;
      Texto(botao.szCodigo, "BOTAO");
      botao.iPonteiroUnidadeMedidaEstoque = 99;
      produtos.push_back(botao);
    });
    MudaTabela<PrecoProdutoDF>("DF", "PRECOS.DAT", [](auto& precos) {
      precos.push_back({'P', 0, kProdutoSemUnidade, 1, {}});
    });
    MudaTabela<_REG_SERVICOSPS>("DF", "SERVICOS.DAT", [](auto& servicos) {
      ASSERT_EQ(servicos.size(), 1u);
      Texto(servicos[0].szCodigo, "COSTURA");
      // Differs from the 0 of CAMISA and the 3 of TECIDO, so a sheet showing 2 can only have taken
      // its decimals from the service.
      servicos[0].cQuantidadeCasasDecimais = 2;
    });
    std::vector<_REG_UNIDADES_MEDIDAPS> unidades(2, Zerado<_REG_UNIDADES_MEDIDAPS>());
    // UN keeps the zero decimals of the cleared record; KG gets its 3 below.
    Texto(unidades[0].szCodigo, "UN");
    Texto(unidades[1].szCodigo, "KG");
    unidades[1].cCasasDecimais = 3;
    ASSERT_EQ(SemeiaTabelaFamilia(Instalacao::kEmpresa, "DF", "UNIDPROD.DAT", sizeof(_REG_UNIDADES_MEDIDAPS),
                                  RegistrosFamilia(unidades)),
              S_OK);
    MudaTabela<ItemGradeDF>("DF", "GRADES.DAT", [](auto& itens) {
      ItemGradeDF estampa{};
      estampa.iGrade = kGradeEstampa;
      estampa.regItem.iPosicao = 11;
      // The code equals the position, so the text "11" in a header and the item pointer 11
      // expected on the sheet are the same number.
      Texto(estampa.regItem.szCodigoItemGrade, "11");
      itens.push_back(estampa);
    });
  }

  // A location's storage group is its classification up to the first '.': group 12 of branch 1.
  void SemeiaLocais() {
    CadastroEstoqueES cadastro;
    ASSERT_EQ(LeTabelaFamilia(Diretorio("ES"), "LOCAIS.DAT", cadastro.locais), S_OK);
    // Every location gets the same classification, so all of them fall into the one group added
    // below: "12.1" up to the dot is "12", the code that group carries.
    for (LocalES& local : cadastro.locais) Texto(local.regLocal.szClassificacao, "12.1");
    auto grupo = Zerado<_REG_ES_GRUPO_ARMAZENAGEMPS>();
    Texto(grupo.szCodigo, "12");
    // The group's branch is what the location rule compares with the sheet's. A sheet whose branch
    // was not found therefore gets message 43 for an input at ALM, besides the messages about the
    // branch itself.
    grupo.iPonteiroFilial = kFilial;
    cadastro.grupos.push_back(grupo);
    ASSERT_EQ(GravaCadastroEstoqueES(Instalacao::kEmpresa, cadastro), S_OK);
  }

  // Imports these lines (LF after each) with the layout named; `prepara` runs on the initialised
  // importer before the run. The log read back by lines.
  Resultado Importa(const std::vector<std::string>& linhas, const char* leiaute = "Padrao",
                    Importador* importador = nullptr, const std::function<void(Importador&)>& prepara = {}) {
    // Used when the caller passes no importer. It is destroyed on return, so only the result and
    // the log survive such a run.
    Importador proprio;
    return ImportaLinhas(empresa_.GetInstalacao().dir(), "fichas", linhas, leiaute, importador ? *importador : proprio,
                         prepara, Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  }

  // The sheets' files of the company, name -> bytes.
  std::map<std::string, std::string> ArquivosFichas() const {
    std::map<std::string, std::string> fichas;
    // Keeps only files whose name begins with PPFT. An import may write other files, such as its
    // log, and those must not count as a change to the sheets.
    for (const auto& [nome, bytes] : empresa_.Arquivos())
      if (nome.rfind("PPFT", 0) == 0) fichas[nome] = bytes;
    return fichas;
  }

  // Removes the sheets through the class rather than deleting files, so the hub's open object and
  // the files stay in step.
  void RemoveFichas() {
    _REG_VARMO_PONTEIROSPS lista{};
    ASSERT_EQ(hub_.GetIFichaTecnica()->BuscaPonteiros(&lista), S_OK);
    for (int32_t ponteiro : PonteirosLista(lista)) EXPECT_EQ(hub_.GetIFichaTecnica()->Remove(ponteiro), S_OK);
  }

  // The sheets saved, read back through the class, in pointer order.
  std::vector<CPPDadosFichaTecnica> FichasGravadas() {
    std::vector<CPPDadosFichaTecnica> fichas;
    IQVPP_FichaTecnica* servidor = hub_.GetIFichaTecnica();
    // The function returns a value, and the ASSERT macros of googletest work only in functions
    // returning void. Hence the non-fatal check here and the separate test for null on the next
    // line.
    EXPECT_NE(servidor, nullptr);
    if (!servidor) return fichas;
    _REG_VARMO_PONTEIROSPS lista{};
    EXPECT_EQ(servidor->BuscaPonteiros(&lista), S_OK);
    for (int32_t ponteiro : PonteirosLista(lista)) {
      auto registro = Zerado<_REG_VARMO_FICHA_TECNICAPS>();
      EXPECT_EQ(servidor->LePonteiros(1, &ponteiro, &registro), S_OK);
      fichas.emplace_back();
      // The copy must be made before the arrays are released below, because the record read from
      // the server points to arrays the server filled in.
      fichas.back().CopiarDe(&registro);
      CPPDadosFichaTecnica::LiberaArraysDoServidor(&registro);
    }
    return fichas;
  }
};

// ---- What the fields become ----------------------------------------------------------------------------

TEST_F(ImportacaoFichaTecnica, EachFieldOfTheFourLineKindsReachesTheSheet) {
  Importador importador;
  // One sheet, with lower-case letters mixed in on purpose: "a" and "p" in the header, "alm" and
  // "n" in the second input. That input also leaves its break percentage and unit value empty,
  // which is accepted without an error.
  const Resultado r = Importa({"G;CAMISA;1;7;11;C1;FA;F01;10/05/2024;a;p",
                               "P;PA;Corte e costura;1,5;0,12345678;2,5;12,345;S",
                               "I;TECIDO;;;;1,23456;7,5;2,5;ALM;S",
                               "I;CAMISA;2;4;;1,6;;;alm;n",
                               "T;Faixa;1,5;5"},
                              "Padrao", &importador);
  EXPECT_EQ(r.resultado, 1) << ::testing::PrintToString(r.log);
  ASSERT_EQ(importador.Coletadas().GetSize(), 1);
  const CPPDadosFichaTecnica& ficha = importador.Coletadas()[0];
  EXPECT_EQ(ficha.GetTipoProdutoServico(), 'P') << "1010 in any case";
  const _REG_POSICAO_PRODUTOPS posicao = ficha.GetPosicaoProdutoServico();
  EXPECT_EQ(posicao.lPonteiroProduto, static_cast<uint32_t>(kProdutoComGrades));
  EXPECT_EQ(posicao.iPonteiroItemGrade1, 1);
  EXPECT_EQ(posicao.iPonteiroItemGrade2, 7);
  EXPECT_EQ(posicao.iPonteiroItemGrade3, 11) << "the third grid";
  EXPECT_EQ(ficha.GetPonteiroColecao(), colecao_);
  EXPECT_EQ(ficha.GetPonteiroFluxoProcesso(), fluxo_[0]);
  EXPECT_EQ(ficha.GetPonteiroFilial(), kFilial);
  EXPECT_EQ(ficha.GetDataGravacao(), DiaFixado());
  EXPECT_EQ(ficha.GetAtivo(), 'A');
  EXPECT_EQ(ficha.GetQuantidadeCasasDecimaisEstoque(), 0) << "the product's stock decimals";

  ASSERT_EQ(ficha.GetQuantidadeProcesso(), 1);
  const CPPDadosFichaTecnicaProcesso processo = ficha.GetProcesso(0);
  EXPECT_EQ(processo.GetPonteiroProcesso(), processo_[0]);
  EXPECT_EQ(std::string(processo.GetDetalhe()), "Corte e costura");
  // Costs and unit values are held as integers with 8 decimals, so 1,5 becomes 1.5 * 100000000 =
  // 150000000.
  EXPECT_EQ(processo.Getv8CustoProcesso().int64, 150000000) << "8 decimals";
  EXPECT_EQ(processo.Getv8CustoProcessoTerceirizacao().int64, 12345678);
  // The capacity has 4 decimals, not 8: 2,5 becomes 25000. The quantities and tolerance limits
  // further down use the same scale.
  EXPECT_EQ(processo.GetCapacidadeProdutiva().int64, 25000);
  EXPECT_EQ(processo.Getv8TempoPadraoMinPorUnidade().int64, 2400000000) << "60 / 2.5 = 24 minutes";
  EXPECT_EQ(processo.GetPercentualQuebra(), 1234) << "12.345 times 100, truncated; 3006 does not touch it";
  EXPECT_EQ(processo.GetApontarPesoBruto(), 1);

  ASSERT_EQ(processo.GetQuantidadeProduto(), 2);
  const CPPDadosFichaTecnicaProduto tecido = processo.GetProduto(0);
  EXPECT_EQ(tecido.GetPosicaoProduto().lPonteiroProduto, static_cast<uint32_t>(kProdutoSemGrade));
  // 1,23456 has more than 4 decimals and is rounded, not cut: 1.2346, stored as 12346. Cutting
  // would give 12345.
  EXPECT_EQ(tecido.GetQuantidade().int64, 12346) << "a unit of 3 decimals asks for 6: the library keeps 4";
  EXPECT_EQ(tecido.GetPercentualQuebra(), 750) << "3006 is the input's own";
  EXPECT_EQ(tecido.GetValorUnitario().int64, 250000000);
  EXPECT_EQ(tecido.GetPonteiroLocalEstocagem(), kLocalAtivo);
  EXPECT_EQ(tecido.GetPermiteAlterar(), 1);
  const CPPDadosFichaTecnicaProduto camisa = processo.GetProduto(1);
  const _REG_POSICAO_PRODUTOPS itens = camisa.GetPosicaoProduto();
  EXPECT_EQ(itens.lPonteiroProduto, static_cast<uint32_t>(kProdutoComGrades));
  EXPECT_EQ(itens.iPonteiroItemGrade1, 2);
  EXPECT_EQ(itens.iPonteiroItemGrade2, 4);
  EXPECT_EQ(itens.iPonteiroItemGrade3, 0);
  EXPECT_EQ(camisa.GetQuantidade().int64, 20000) << "a unit without decimals: 1.6 rounds to 2";
  EXPECT_EQ(camisa.GetPercentualQuebra(), 0);
  EXPECT_EQ(camisa.GetPermiteAlterar(), 0);

  ASSERT_EQ(processo.GetQuantidadeTolerancia(), 1);
  EXPECT_EQ(std::string(processo.GetTolerancia(0).GetDescricao()), "Faixa");
  EXPECT_EQ(processo.GetTolerancia(0).GetQtdMinima().int64, 15000);
  EXPECT_EQ(processo.GetTolerancia(0).GetQtdMaxima().int64, 50000);
}

// Without a kind the code is still found among the services, and the sheet is still collected.
// Only the rule check afterwards refuses it.
TEST_F(ImportacaoFichaTecnica, ALayoutWithout1010ReadsAServiceWithThreeZeroItems) {
  Importador importador;
  const Resultado r = Importa({"G;COSTURA;1;7;11;;FA;F01;;A", "P;PA;;;;;;N"}, "SemTipo", &importador);
  ASSERT_EQ(importador.Coletadas().GetSize(), 1);
  const CPPDadosFichaTecnica& ficha = importador.Coletadas()[0];
  EXPECT_EQ(ficha.GetTipoProdutoServico(), 0);
  const _REG_POSICAO_PRODUTOPS posicao = ficha.GetPosicaoProdutoServico();
  EXPECT_EQ(posicao.lPonteiroProduto, static_cast<uint32_t>(kServico));
  EXPECT_EQ(posicao.iPonteiroItemGrade1 + posicao.iPonteiroItemGrade2 + posicao.iPonteiroItemGrade3, 0);
  EXPECT_EQ(ficha.GetQuantidadeCasasDecimaisEstoque(), 2) << "the service's decimals";
  // A service has no grids: the items given are not found; the rule refuses kind 0.
  EXPECT_EQ(r.log, (std::vector<std::string>{Linha(1, NaoCarregou(1002)), Linha(1, NaoCarregou(1003)),
                                             Linha(1, NaoCarregou(1004)), Linha(1, Mensagem(115))}));
}

// ---- The log ---------------------------------------------------------------------------------------------

TEST_F(ImportacaoFichaTecnica, EdgeCasesAreLoggedAtTheirLinesAndNothingIsSaved) {
  // The layout comes last and has a default, so a case names one only when it needs something
  // other than "Padrao".
  struct Caso {
    const char* nome;
    std::vector<std::string> linhas;
    std::vector<std::string> log;
    const char* leiaute = "Padrao";
  };
  const std::vector<Caso> casos = {
      {"an input before any process is dropped",
       {"G;TECIDO;;;;;FA;F01;;A;P", "I;TECIDO;;;;1;0;2;ALM;S", "P;PA;;;;;;N"},
       {Linha(2, Mensagem(28))}},
      {"a tolerance before any process is dropped",
       {"G;TECIDO;;;;;FA;F01;;A;P", "T;Faixa;1;5", "P;PA;;;;;;N"},
       {Linha(2, Mensagem(32))}},
      {"two sheets of one key: 26 at the first one's line",
       Junta({Ficha(), Ficha("G;TECIDO;;;;;FA;F01;;A;P")}),
       {Linha(1, Mensagem(26))}},
      {"an empty flow is looked up and not found",
       Junta({Ficha("G;TECIDO;;;;;;F01;;A;P")}),
       {Linha(1, NaoCarregou(1006)), Linha(1, Mensagem(201))}},
      {"an empty branch is looked up and not found",
       Junta({Ficha("G;TECIDO;;;;;FA;;;A;P")}),
       // Without a branch the location's storage group (of branch 1) belongs to another: 43.
       {Linha(1, NaoCarregou(1007)), Linha(1, Mensagem(30)), Linha(1, Mensagem(43))}},
      {"an unknown collection",
       Junta({Ficha("G;TECIDO;;;;CX;FA;F01;;A;P")}),
       {Linha(1, NaoCarregou(1005))}},
      {"empty 1009 falls back to I, empty 1010 to P",
       Junta({Ficha("G;TECIDO;;;;;FA;F01;;;")}),
       {Linha(1, Invalido(1010)), Linha(1, Invalido(1009))}},
      {"empty 2007 and 3009 fall back to 0",
       {"G;TECIDO;;;;;FA;F01;;A;P", "P;PA;;;;;;", "I;TECIDO;;;;1;0;2;ALM;"},
       {Linha(2, Invalido(2007)), Linha(3, Invalido(3009))}},
      {"an unknown process, an empty one",
       {"G;TECIDO;;;;;FA;F01;;A;P", "P;PX;;;;;;N", "P;;;;;;;N"},
       {Linha(2, NaoCarregou(2001)), Linha(3, NaoCarregou(2001))}},
      {"an input whose unit cannot be read: 29",
       {"G;TECIDO;;;;;FA;F01;;A;P", "P;PA;;;;;;N", "I;BOTAO;;;;1;0;2;ALM;S"},
       {Linha(3, Mensagem(29))}},
      {"an unknown input product, an empty one",
       {"G;TECIDO;;;;;FA;F01;;A;P", "P;PA;;;;;;N", "I;NADA;;;;1;0;2;ALM;S", "I;;;;;1;0;2;ALM;S"},
       {Linha(3, NaoCarregou(3001)), Linha(4, NaoCarregou(3001)), Linha(1, Mensagem(10)), Linha(1, Mensagem(10))}},
      {"break percentages outside 0..655.35 are invalid, by a digit far below the hundredths too",
       {"G;TECIDO;;;;;FA;F01;;A;P", "P;PA;;;;;700;N", "I;TECIDO;;;;1;-1;2;ALM;S", "I;TECIDO;;;;1;655,36;2;ALM;S",
        "I;TECIDO;;;;1;655,350000000000000001;2;ALM;S", "I;TECIDO;;;;1;-0,000000000000000001;2;ALM;S"},
       {Linha(2, Invalido(2006)), Linha(3, Invalido(3006)), Linha(4, Invalido(3006)), Linha(5, Invalido(3006)),
        Linha(6, Invalido(3006))}},
      {"without a flow, a bad tolerance: 201 and 104 at the sheet's first line",
       {"G;TECIDO;;;;;FA;F01;;A;P", "P;PA;;;;;;N", "I;TECIDO;;;;1;0;2;ALM;S", "T;Vazia;0;0"},
       {Linha(1, Mensagem(201)), Linha(1, Mensagem(104))},
       "SemFluxo"},
  };
  // Taken once for all the cases. If one case saved something, the cases after it would fail this
  // comparison too, so the first failure is the one to look at.
  const auto antes = ArquivosFichas();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const Resultado r = Importa(caso.linhas, caso.leiaute);
    EXPECT_EQ(r.resultado, 0);
    // The whole log is compared, in order, so an extra message fails the case as much as a missing
    // one does.
    EXPECT_EQ(r.log, caso.log);
    EXPECT_EQ(ArquivosFichas(), antes);
  }
}

TEST_F(ImportacaoFichaTecnica, StandardTimeComesFromTheCapacityAndBreaksAreReadToTheHundredth) {
  struct Caso {
    const char* nome;
    std::string processo, insumo;
    int64_t tempo;
    // Break percentages are expected in hundredths: 655,35 is 65535, and 0,29 is 29.
    uint16_t quebraProcesso, quebraInsumo;
  };
  // The time is 60 divided by the capacity, with 8 decimals: capacity 3 gives 20 minutes,
  // 2000000000. An empty capacity gives 0, as an explicit 0 does. The value 0,29 guards the
  // conversion: in doubles 0.29 * 100 is slightly below 29, and cutting it would give 28. A minus
  // sign before a plain zero is accepted, whereas the cases above refuse a negative value however
  // small.
  const std::vector<Caso> casos = {
      {"capacity 0: no standard time", "P;PA;;;;0;0;N", "I;TECIDO;;;;1;0;2;ALM;S", 0, 0, 0},
      {"capacity 3: 20 minutes", "P;PA;;;;3;0;N", "I;TECIDO;;;;1;0;2;ALM;S", 2000000000, 0, 0},
      {"the largest break percentage", "P;PA;;;;;655,35;N", "I;TECIDO;;;;1;655,35;2;ALM;S", 0, 65535, 65535},
      {"3006 leaves the process's 2006", "P;PA;;;;;10;N", "I;TECIDO;;;;1;20;2;ALM;S", 0, 1000, 2000},
      {"hundredths that binary doubles miss", "P;PA;;;;;538,8;N", "I;TECIDO;;;;1;0,29;2;ALM;S", 0, 53880, 29},
      {"digits below the hundredths cut off, however many", "P;PA;;;;;12,339999999;N",
       "I;TECIDO;;;;1;99,999999999;2;ALM;S", 0, 1233, 9999},
      {"the largest break with zeros below it", "P;PA;;;;;0655,35000000000000000000;N",
       "I;TECIDO;;;;1;-0,00;2;ALM;S", 0, 65535, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Importador importador;
    const Resultado r = Importa({"G;TECIDO;;;;;FA;F01;;A;P", caso.processo, caso.insumo}, "Padrao", &importador);
    // These imports succeed and therefore save. A sheet left behind would make the next case,
    // which has the same product, flow and branch, be refused as already existing.
    EXPECT_EQ(r.resultado, 1) << ::testing::PrintToString(r.log);
    ASSERT_EQ(importador.Coletadas().GetSize(), 1);
    ASSERT_EQ(importador.Coletadas()[0].GetQuantidadeProcesso(), 1);
    const CPPDadosFichaTecnicaProcesso processo = importador.Coletadas()[0].GetProcesso(0);
    EXPECT_EQ(processo.Getv8TempoPadraoMinPorUnidade().int64, caso.tempo);
    EXPECT_EQ(processo.GetPercentualQuebra(), caso.quebraProcesso);
    ASSERT_EQ(processo.GetQuantidadeProduto(), 1);
    EXPECT_EQ(processo.GetProduto(0).GetPercentualQuebra(), caso.quebraInsumo);
    RemoveFichas();  // the next case imports the same key
  }
}

TEST_F(ImportacaoFichaTecnica, ASheetBegunByAProcessLineGetsTheRulesMessagesAtThatLine) {
  Importador importador;
  const Resultado r = Importa(Junta({{"", "P;PA;;;;;;N", "I;TECIDO;;;;1;0;2;ALM;S"}, Ficha()}), "Padrao", &importador);
  EXPECT_EQ(r.resultado, 0);
  ASSERT_EQ(importador.Coletadas().GetSize(), 2);
  // The headerless sheet: kind 0, no product, flow or branch; nothing of it at the next sheet's line.
  ASSERT_FALSE(r.log.empty());
  for (const std::string& linha : r.log) EXPECT_EQ(linha.rfind("Linha 2: ", 0), 0u) << linha;
  EXPECT_EQ(r.log[0], Linha(2, Mensagem(115)));
}

// ---- Saving ----------------------------------------------------------------------------------------------

// A product with grade items, a service, and the cloth in the collection.
std::vector<std::string> TresFichas() {
  return Junta({Ficha("G;CAMISA;1;7;11;;FA;F01;10/05/2024;A;P"),
                {"G;COSTURA;;;;;FA;F01;;I;S", "P;PA;Costura;0,5;2;4;0;N", "I;CAMISA;3;9;11;2;1,5;0;ALM;N",
                 "T;Pouco;0;1", "T;Muito;2;3"},
                Ficha("G;TECIDO;;;;C1;FA;F01;;A;P")});
}

TEST_F(ImportacaoFichaTecnica, ACleanFileIsSavedThroughTheClassAndReadsBackEqual) {
  Importador importador;
  const Resultado r = Importa(TresFichas(), "Padrao", &importador);
  ASSERT_EQ(r.resultado, 1) << ::testing::PrintToString(r.log);
  EXPECT_TRUE(r.log.empty()) << ::testing::PrintToString(r.log);
  ASSERT_EQ(importador.Coletadas().GetSize(), 3);

  // The sheets are read back through a newly activated object, not the importer's or the hub's, so
  // the comparison does not rest on state those hold. The result starts as E_FAIL so that an entry
  // the call left untouched cannot pass the check of hr below.
  MULTI_QI resultado{&IID_IQVPP_FichaTecnica, nullptr, E_FAIL};
  ASSERT_EQ(CoCreateInstanceEx(CLSID_QVPP_FichaTecnica, nullptr, CLSCTX_LOCAL_SERVER, nullptr, 1, &resultado), S_OK);
  ASSERT_EQ(resultado.hr, S_OK);
  auto* fichas = static_cast<IQVPP_FichaTecnica*>(static_cast<void*>(resultado.pItf));
  ASSERT_EQ(fichas->Inicializa(SessaoTeste(), 64), S_OK);
  _REG_VARMO_PONTEIROSPS lista{};
  ASSERT_EQ(fichas->BuscaPonteiros(&lista), S_OK);
  std::vector<int32_t> ponteiros = PonteirosLista(lista);
  ASSERT_EQ(ponteiros.size(), 3u);
  // All three records are read in one call. They are cleared first, so that no array pointer in
  // them is garbage when the records are copied and released.
  std::vector<_REG_VARMO_FICHA_TECNICAPS> lidas(3, Zerado<_REG_VARMO_FICHA_TECNICAPS>());
  ASSERT_EQ(fichas->LePonteiros(3, ponteiros.data(), lidas.data()), S_OK);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    CPPDadosFichaTecnica lida;
    lida.CopiarDe(&lidas[i]);
    CPPDadosFichaTecnica::LiberaArraysDoServidor(&lidas[i]);
    // Pairs the i-th pointer with the i-th sheet collected, which also requires that the sheets
    // were saved in file order and are listed in that order.
    EXPECT_EQ(Descreve(lida), Descreve(importador.Coletadas()[i]));
  }
  // The session is closed before the last reference goes, since the object cannot be called after
  // Release.
  EXPECT_EQ(fichas->Finaliza(), S_OK);
  fichas->Release();
}

TEST_F(ImportacaoFichaTecnica, OneErrorAnywhereLeavesTheSheetFilesByteIdentical) {
  const auto antes = ArquivosFichas();
  const std::vector<std::string> limpo = TresFichas();
  // After lines 1, 6, 10 and 13 of the clean file: the first and third headers, a process line, the
  // last line.
  for (size_t linha : {0u, 5u, 9u, 12u}) {
    SCOPED_TRACE(linha);
    // Starts from the clean lines each time, so every run holds exactly one error.
    std::vector<std::string> linhas = limpo;
    ASSERT_LT(linha, linhas.size());
    linhas.insert(linhas.begin() + static_cast<std::ptrdiff_t>(linha + 1), "P;NAOHA;;;;;;N");
    const Resultado r = Importa(linhas);
    EXPECT_EQ(r.resultado, 0);
    EXPECT_EQ(r.log, (std::vector<std::string>{Linha(static_cast<int>(linha) + 2, NaoCarregou(2001))}));
    EXPECT_EQ(ArquivosFichas(), antes);
  }
}

TEST_F(ImportacaoFichaTecnica, ARefusedSecondSheetIs27AtItsFirstLineAndTheOthersAreSaved) {
  // The callback runs after the importer is initialised, so the wrapper replaces the sheet class
  // already in place and wraps the one the hub supplies.
  const Resultado r = Importa(TresFichas(), "Padrao", nullptr, [this](Importador& importador) {
    IQVPP_FichaTecnica* recusando = nullptr;
    ASSERT_EQ(FichasRecusando::Cria(IID_IQVPP_FichaTecnica, reinterpret_cast<void**>(&recusando),
                                    hub_.GetIFichaTecnica(), 2),
              S_OK);
    importador.SetIFichaTecnica(recusando);
    // Gives up the reference obtained from Cria. From here on the wrapper lives by the reference
    // that the importer holds.
    recusando->Release();
  });
  // A save that fails does not undo the others: the run is reported as failed although two sheets
  // are on disk. This differs from errors found before saving, which keep every sheet out.
  EXPECT_EQ(r.resultado, 0);
  ASSERT_FALSE(r.log.empty());
  EXPECT_EQ(r.log[0], Linha(5, Mensagem(27)));
  // The log's copy marks the lines of the two sheets saved.
  int marcadas = 0;
  for (const std::string& linha : r.log) marcadas += linha.rfind("* RegistroInserido: ", 0) == 0;
  // The first and third sheets have four lines each. The five lines of the refused sheet must not
  // be marked.
  EXPECT_EQ(marcadas, 8) << ::testing::PrintToString(r.log);
  const std::vector<CPPDadosFichaTecnica> gravadas = FichasGravadas();
  ASSERT_EQ(gravadas.size(), 2u);
  EXPECT_EQ(gravadas[0].GetPosicaoProdutoServico().lPonteiroProduto, static_cast<uint32_t>(kProdutoComGrades));
  EXPECT_EQ(gravadas[1].GetPonteiroColecao(), colecao_);
}

// ---- Across processes ----------------------------------------------------------------------------------

TEST_F(ImportacaoFichaTecnica, ASheetSavedByAnotherProcessRefusesTheFileWith101) {
  // Copied to a local so that the function run in the child process captures a plain number and
  // not the fixture.
  const int32_t fluxo = fluxo_[0];
  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [fluxo] {
        // The child works on the class directly and returns its result code, so a failure to open
        // or to save there is reported as a failure of the child and not as a wrong log later on.
        CPPServidorFichaTecnica fichas;
        HRESULT hr = fichas.Inicializa(SessaoTeste(), 0);
        if (FAILED(hr)) return hr;
        auto registro = Zerado<_REG_VARMO_FICHA_TECNICAPS>();
        // The same product without grade items, with the same flow and branch, as the header of
        // Ficha(), so that sheet meets an existing key when it is imported.
        registro.regPosicaoProdutoServico = {kProdutoSemGrade, 0, 0, 0};
        registro.lPonteiroFluxoProcesso = fluxo;
        registro.usPonteiroFilial = kFilial;
        registro.cTipoProdutoServico = 'P';
        registro.cAtivo = 'A';
        int32_t ponteiro = 0;
        hr = fichas.Grava(0, registro, &ponteiro);
        // Closes the session also when the save failed; hr keeps the result of Grava, which is
        // what the child reports.
        fichas.Finaliza();
        return hr;
      },
      std::chrono::seconds(120)));
  // Taken after the child has ended, so its sheet is part of the expected state and only a write
  // by the import itself can make a difference.
  const auto antes = ArquivosFichas();
  const Resultado r = Importa(Junta({Ficha("G;CAMISA;1;7;11;;FA;F01;;A;P"), Ficha()}));
  EXPECT_EQ(r.resultado, 0);
  EXPECT_EQ(r.log, (std::vector<std::string>{Linha(5, Mensagem(101))}));
  EXPECT_EQ(ArquivosFichas(), antes);
}

}  // namespace
