// The technical-sheet storage over a company: the ten files as a save lays them out, re-saves that
// append a new set, the refusals that write nothing (a pointer past the end, a missing array, an
// image record that does not match the stored processes), the header filter with the user's
// branches, the key search with and without collection-less sheets, the removal that marks again,
// the history lines, and the flow-driven reading through the classes of flows and processes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/CQVArqMarca.h"
#include "model/CPPDadosFichaTecnica.h"
#include "platform/com/taskmem.h"
#include "platform/win32/codepage.h"
#include "server/cadastros/CPPServidorFichaTecnica.h"
#include "server/cadastros/CPPServidorFluxoProcesso.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/cadastros/PPDiscoFichaTecnica.h"
#include "tests/server/cadastros/EmpresaCadastros.h"

namespace CPPServidorFichaTecnicaTest {

namespace {

constexpr HRESULT kNaoInicializado = PPErroHResult(1585);
constexpr HRESULT kArgumentoInvalido = PPErroHResult(1587);

// The header file comes first, and the test of a sheet without processes relies on that: it starts
// comparing at index 1 because only the header file may grow there. Arquivos() returns the
// contents in this same order.
const char* const kArquivos[] = {"PPFTCABE.DAT", "PPFTPROC.DAT", "PPFTPROD.DAT", "PPFTGRPR.DAT", "PPFTPTLR.DAT",
                                 "PPFTETQT.DAT", "PPFTPPFT.DAT", "PPFTDTPC.DAT", "PPFTPNFT.DAT", "PPFTELAY.DAT"};

// CY counts ten-thousandths, so whole units are scaled here: Valor(7) holds 70000, the number the
// layout test expects in the stored process cost.
CY Valor(int64_t unidades) { return CY{.int64 = unidades * 10000}; }

// Clears the field and copies at most N characters, so a text as long as the field leaves no
// terminator. The tests use this on purpose: 260 'L' fill szLeiaute to its last byte, which shows
// where a save stops reading. strcpy could not build such a field.
template <size_t N>
void Texto(char (&campo)[N], const std::string& texto) {
  std::memset(campo, 0, N);
  std::memcpy(campo, texto.data(), std::min(texto.size(), N));
}

// A sheet of the test with the arrays its COM record points into.
struct Ficha {
  _REG_VARMO_FICHA_TECNICAPS registro{};
  std::vector<_REG_VARMO_PROCESSO_FICHA_TECNICAPS> processos;
  // Runs parallel to processos, as imagens does: entry i holds the inputs of process i. Registro()
  // walks all three with one index, so a process must be added through Processo(), which extends
  // them together.
  std::vector<std::vector<_REG_VARMO_PRODUTO_FICHA_TECNICAPS>> produtos;
  std::vector<_REG_PP_GRADE_PRODUTO_FICHAPS> grades;
  std::vector<_REG_VARMO_TOLERANCIA_PARA_APONTAMENTOPS> tolerancias;
  std::vector<_REG_PP_ETIQUETA_FICHA_TECNICAPS> etiquetas;
  std::vector<std::vector<_REG_PP_IMAGEM_FICHA_TECNICAPS>> imagens;

  // Builds an active product sheet in branch 1 unless told otherwise. The pointers are plain
  // numbers with no master record behind them in the storage tests; only the LeituraFluxo tests
  // need flow 1 to exist. The date 63010 is there to be recognised again on disk and after
  // reading.
  Ficha(uint32_t produto, int32_t colecao, int32_t fluxo, uint16_t filial = 1, char tipo = 'P') {
    registro.regPosicaoProdutoServico.lPonteiroProduto = produto;
    registro.lPonteiroColecao = colecao;
    registro.lPonteiroFluxoProcesso = fluxo;
    registro.usPonteiroFilial = filial;
    registro.cTipoProdutoServico = static_cast<uint8_t>(tipo);
    registro.cAtivo = 'A';
    registro.cQuantidadeCasasDecimaisEstoque = 2;
    registro.usDataGravacao = 63010;
  }
  Ficha& Grade(uint16_t g1, uint16_t g2 = 0, uint16_t g3 = 0) {
    registro.regPosicaoProdutoServico.iPonteiroItemGrade1 = g1;
    registro.regPosicaoProdutoServico.iPonteiroItemGrade2 = g2;
    registro.regPosicaoProdutoServico.iPonteiroItemGrade3 = g3;
    return *this;
  }
  // A process with a cost and one input of `quantidade`.
  Ficha& Processo(int32_t processo, int64_t custo, uint32_t insumo = 0, int64_t quantidade = 0) {
    _REG_VARMO_PROCESSO_FICHA_TECNICAPS p{};
    p.lPonteiroProcesso = processo;
    p.v8CustoProcesso = Valor(custo);
    p.usPercentualQuebra = 100;
    processos.push_back(p);
    // An entry is added to both lists even for a process without input or images, which keeps the
    // indexes aligned. An insumo of 0 means no input, so the process gets an empty list and later
    // a null pointer with count 0.
    produtos.emplace_back();
    imagens.emplace_back();
    if (insumo) {
      _REG_VARMO_PRODUTO_FICHA_TECNICAPS produto{};
      produto.regPosicaoProduto.lPonteiroProduto = insumo;
      produto.vQuantidade = Valor(quantidade);
      produtos.back().push_back(produto);
    }
    return *this;
  }
  // `processo` is the index of the process in the order it was added, not its lPonteiroProcesso,
  // and that process must exist already because the index is not checked. The local path is filled
  // so that a test can show it never reaches the disk.
  Ficha& Imagem(size_t processo, const std::string& interno, const std::string& externo, uint8_t exportacao) {
    _REG_PP_IMAGEM_FICHA_TECNICAPS imagem{};
    Texto(imagem.szNomeInterno, interno);
    Texto(imagem.szNomeExterno, externo);
    Texto(imagem.szPathLocal, "C:\\local");
    imagem.cImagemExportacaoOP = exportacao;
    imagens[processo].push_back(imagem);
    return *this;
  }
  // Points the record into the arrays (after the last change to them).
  _REG_VARMO_FICHA_TECNICAPS& Registro() {
    // Counts and pointers are worked out anew on each call, because adding to a vector may move
    // its elements and leave older pointers dangling. Grades, tolerances and labels are not
    // touched: a test sets those pointers itself on processos or produtos, and they survive this
    // call as long as the test's local arrays live.
    registro.usQuantidadeProcessos = static_cast<uint16_t>(processos.size());
    registro.pregProcessos = processos.empty() ? nullptr : processos.data();
    for (size_t i = 0; i < processos.size(); ++i) {
      processos[i].usQuantidadeProdutos = static_cast<uint16_t>(produtos[i].size());
      // Null is given explicitly because data() of an empty vector may return a non-null pointer.
      // It also undoes a pointer that a test has cleared, since the next call puts the right one
      // back.
      processos[i].pregProdutos = produtos[i].empty() ? nullptr : produtos[i].data();
      processos[i].usQtdImagens = static_cast<uint16_t>(imagens[i].size());
      processos[i].pregImagens = imagens[i].empty() ? nullptr : imagens[i].data();
    }
    return registro;
  }
};

// Reads record `ponteiro` at ponteiro * sizeof(Disco). Slot 0 is the file's zero header, so the
// first stored record is number 1 and needs a file of at least two records.
template <class Disco>
Disco RegistroDisco(const std::string& arquivo, uint32_t ponteiro) {
  Disco disco{};
  EXPECT_GE(arquivo.size(), (ponteiro + 1) * sizeof(Disco));
  // EXPECT_GE only reports the failure and goes on, so the size is tested again before copying. A
  // file that is too short yields a zeroed record instead of a read past the string.
  if (arquivo.size() >= (ponteiro + 1) * sizeof(Disco))
    std::memcpy(&disco, arquivo.data() + ponteiro * sizeof(Disco), sizeof(Disco));
  return disco;
}

// The history holds ANSI text while this source is UTF-8, so the accented prefix is converted
// before comparing. `resto` is appended as it is: a caller with accents of its own must convert
// them first, as the service sheet's text does.
std::string Linha(const std::string& resto) { return AnsiFromUtf8("Ficha Técnica: ") + resto; }

class ServidorFicha : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    // The user sees branches 1 and 3 but not 2. The tests of the search, of the key and of the
    // handler without COM store sheets in branch 2 to prove that they stay hidden.
    DefineAcessoTotal(true, {1, 3});
    ASSERT_EQ(servidor_.Inicializa(SessaoTeste(), 1), S_OK);
  }
  void TearDown() override {
    servidor_.Finaliza();
    EmpresaCadastros::TearDown();
  }

  // Pointer 0 appends a sheet and a positive one saves over that record. A refusal is reported but
  // does not stop the test, so callers that depend on the position compare the result with
  // ASSERT_EQ.
  int32_t Grava(Ficha& ficha, int32_t ponteiro = 0) {
    int32_t gravado = 0;
    EXPECT_EQ(servidor_.Grava(ponteiro, ficha.Registro(), &gravado), S_OK);
    return gravado;
  }
  std::vector<int32_t> Busca() {
    _REG_VARMO_PONTEIROSPS lista{};
    EXPECT_EQ(servidor_.BuscaPonteiros(&lista), S_OK);
    return PonteirosLista(lista);
  }
  // The collection is passed apart from the sheet so that a test can keep product, grades, flow,
  // branch and kind and ask for a collection that the sheet does not have.
  int32_t Existe(const Ficha& ficha, int32_t colecao, uint8_t bAceitaSemColecao = 0) {
    _REG_VARMO_KEY_FICHA_TECNICAPS chave{};
    chave.regPosicaoProdutoServico = ficha.registro.regPosicaoProdutoServico;
    chave.lPonteiroColecao = colecao;
    chave.lPonteiroFluxoProcesso = ficha.registro.lPonteiroFluxoProcesso;
    chave.usPonteiroFilial = ficha.registro.usPonteiroFilial;
    chave.cTipoProdutoServico = ficha.registro.cTipoProdutoServico;
    // Starting at -1 tells an answer of 0, meaning no sheet was found, from an output that the
    // call never wrote.
    int32_t ponteiro = -1;
    EXPECT_EQ(servidor_.Existe(chave, &ponteiro, nullptr, bAceitaSemColecao), S_OK);
    return ponteiro;
  }
  PPDiscoFichaCabecalho Cabecalho(uint32_t ponteiro) const {
    return RegistroDisco<PPDiscoFichaCabecalho>(empresa_.Le("PPFTCABE.DAT"), ponteiro);
  }
  PPDiscoFichaProcesso Processo(uint32_t ponteiro) const {
    return RegistroDisco<PPDiscoFichaProcesso>(empresa_.Le("PPFTPROC.DAT"), ponteiro);
  }
  // A snapshot of the ten files, byte for byte. Comparing one taken before a refused call with one
  // taken after it shows that nothing was written anywhere, not even an orphaned child record that
  // no header names.
  std::vector<std::string> Arquivos() const {
    std::vector<std::string> conteudos;
    for (const char* arquivo : kArquivos) conteudos.push_back(empresa_.Le(arquivo));
    return conteudos;
  }

  CPPServidorFichaTecnica servidor_;
};

TEST_F(ServidorFicha, EveryOperationBeforeInicializaAnswers1585AndInicializaCreatesTheTenFiles) {
  // The handler started in SetUp has created the files by now, each with content before any sheet
  // is saved. The refusals below come from `novo`, which was never initialised, so existing files
  // do not make up for the missing call.
  for (const std::string& conteudo : Arquivos()) EXPECT_FALSE(conteudo.empty());
  CPPServidorFichaTecnica novo;
  Ficha ficha(5, 0, 3);
  int32_t ponteiro = 0;
  _REG_VARMO_PONTEIROSPS lista{};
  _REG_VARMO_FICHA_TECNICAPS lido{};
  _REG_VARMO_KEY_FICHA_TECNICAPS chave{};
  EXPECT_EQ(novo.Grava(0, ficha.Registro(), &ponteiro), kNaoInicializado);
  EXPECT_EQ(novo.GravaImagens(1, ficha.Registro()), kNaoInicializado);
  EXPECT_EQ(novo.BuscaPonteiros(&lista), kNaoInicializado);
  EXPECT_EQ(novo.LePonteiros(1, &ponteiro, &lido), kNaoInicializado);
  EXPECT_EQ(novo.Existe(chave, &ponteiro), kNaoInicializado);
  EXPECT_EQ(novo.Remove(1), kNaoInicializado);
  EXPECT_EQ(novo.SetFiltro(_REG_VARMO_FILTROPS{}), kNaoInicializado);
}

TEST_F(ServidorFicha, GravaLaysOutTheHeaderTheProcessesAndTheirChildrenAndWritesAnILine) {
  Ficha ficha(5, 4, 3);
  ficha.Grade(1, 2, 3).Processo(11, 7, 20, 2).Processo(12, 8);
  _REG_PP_GRADE_PRODUTO_FICHAPS grades[2] = {{Valor(1), 1, 9, 2, {}}, {Valor(3), 2, 9, 4, {}}};
  ficha.produtos[0][0].usQuantidadeGradeProduto = 2;
  // The grades hang directly on the input, since Registro() sets no grade pointers. Two grades are
  // given so that the run can be checked: the input must name grade 1 as its first with a count of
  // 2, and disk record 2 must carry the 4 of the second entry.
  ficha.produtos[0][0].pregGradeProduto = grades;
  _REG_VARMO_TOLERANCIA_PARA_APONTAMENTOPS tolerancia{Valor(1), Valor(2), {}};
  Texto(tolerancia.szDescricao, std::string(54, 't'));  // fills the field, no terminator
  _REG_PP_ETIQUETA_FICHA_TECNICAPS etiqueta{};
  etiqueta.usQuantidade = 3;
  Texto(etiqueta.szDescricao, "Caixa");
  Texto(etiqueta.szLeiaute, std::string(260, 'L'));  // no terminator: 259 are the text
  ficha.processos[1].usQuantidadeTolerancia = 1;
  ficha.processos[1].pregTolerancias = &tolerancia;
  ficha.processos[1].usQtdEtiquetas = 1;
  ficha.processos[1].pregEtiquetas = &etiqueta;
  Texto(ficha.processos[1].szDetalhe, "detalhe");
  ficha.Imagem(0, "interna", "externa", 1);  // only GravaImagens stores images

  ASSERT_EQ(Grava(ficha), 1);

  const PPDiscoFichaCabecalho cabecalho = Cabecalho(1);
  EXPECT_EQ(cabecalho.lPonteiroProduto, 5);
  EXPECT_EQ(cabecalho.lPonteiroFluxoProcesso, 3);
  EXPECT_EQ(cabecalho.lPonteiroColecao, 4);
  EXPECT_EQ(cabecalho.usPonteiroFilial, 1);
  EXPECT_EQ(cabecalho.usItemGrade3, 3);
  EXPECT_EQ(cabecalho.ulPrimeiroProcesso, 1u);
  EXPECT_EQ(cabecalho.usQuantidadeProcessos, 2);
  EXPECT_EQ(cabecalho.cTipoProdutoServico, 'P');
  EXPECT_EQ(cabecalho.usDataGravacao, 63010);
  EXPECT_EQ(cabecalho.cRemovido, 0);

  const PPDiscoFichaProcesso primeiro = Processo(1);
  EXPECT_EQ(primeiro.lPonteiroProcesso, 11);
  EXPECT_EQ(primeiro.v8CustoProcesso.int64, 70000);
  EXPECT_EQ(primeiro.ulPrimeiroProduto, 1u);
  EXPECT_EQ(primeiro.usQuantidadeProdutos, 1);
  EXPECT_EQ(primeiro.usQuantidadeImagens, 0);
  // A text pointer of 0 means no text. The second process has a detail and must therefore carry a
  // non-zero pointer.
  EXPECT_EQ(primeiro.ulDetalhe, 0u);
  const PPDiscoFichaProduto produto = RegistroDisco<PPDiscoFichaProduto>(empresa_.Le("PPFTPROD.DAT"), 1);
  EXPECT_EQ(produto.lPonteiroProduto, 20);
  EXPECT_EQ(produto.ulPrimeiraGrade, 1u);
  EXPECT_EQ(produto.usQuantidadeGrades, 2);
  EXPECT_EQ(RegistroDisco<PPDiscoFichaGrade>(empresa_.Le("PPFTGRPR.DAT"), 2).usPonteiroItemGradeInsumo, 4);

  const PPDiscoFichaProcesso segundo = Processo(2);
  EXPECT_EQ(segundo.usQuantidadeProdutos, 0);
  EXPECT_EQ(segundo.ulPrimeiraTolerancia, 1u);
  EXPECT_EQ(segundo.ulPrimeiraEtiqueta, 1u);
  EXPECT_NE(segundo.ulDetalhe, 0u);
  const PPDiscoFichaTolerancia toleranciaDisco = RegistroDisco<PPDiscoFichaTolerancia>(empresa_.Le("PPFTPTLR.DAT"), 1);
  // The length is given because the disk field has no room for a terminator: of the 54 characters
  // supplied, 52 are stored and fill it completely.
  EXPECT_EQ(std::string(toleranciaDisco.szDescricao, 52), std::string(52, 't'));
  EXPECT_EQ(toleranciaDisco.cReservado68[0], 0) << "no terminator is written past the 52 characters";
  const PPDiscoFichaEtiqueta etiquetaDisco = RegistroDisco<PPDiscoFichaEtiqueta>(empresa_.Le("PPFTETQT.DAT"), 1);
  EXPECT_EQ(etiquetaDisco.usQuantidade, 3);
  EXPECT_NE(etiquetaDisco.ulLeiaute, 0u);
  const std::string leiautes = empresa_.Le("PPFTELAY.DAT");
  // The two searches together pin the length: a run of 259 is present and a run of 260 is not, so
  // exactly 259 characters were stored.
  EXPECT_NE(leiautes.find(std::string(259, 'L')), std::string::npos);
  EXPECT_EQ(leiautes.find(std::string(260, 'L')), std::string::npos) << "the COM field's last byte is its terminator";
  EXPECT_EQ(empresa_.Le("PPFTPPFT.DAT").size(), 16u) << "Grava stores no image";

  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{{'I', Linha("Produto:5-1-2-3; Projeto: 4; Fluxo: 3; Filial: 1")}}));
}

TEST_F(ServidorFicha, ASheetWithoutProcessesAppendsNothingElseAndAReSaveAppendsANewSet) {
  const std::vector<std::string> antes = Arquivos();
  Ficha vazia(5, 0, 3, 1, 'S');
  ASSERT_EQ(Grava(vazia), 1);
  const std::vector<std::string> depois = Arquivos();
  EXPECT_EQ(Cabecalho(1).ulPrimeiroProcesso, 0u);
  EXPECT_EQ(Cabecalho(1).usQuantidadeProcessos, 0);
  // Index 0 is left out because the header file did gain a record. The nine others must be
  // unchanged, since a sheet without processes has no children to append.
  for (size_t i = 1; i < depois.size(); ++i) EXPECT_EQ(depois[i], antes[i]) << kArquivos[i];

  Ficha ficha(5, 0, 3, 1, 'S');
  ficha.Processo(11, 1, 20, 1).Processo(12, 2);
  // The first of these two saves writes processes 1 and 2 with input 1, the second writes
  // processes 3 and 4 with input 2. The header then names process 3, and the process file holds
  // five records: the zero header and four processes. Nothing is reused, so a sheet's older sets
  // remain in the files.
  ASSERT_EQ(Grava(ficha, 1), 1);
  ASSERT_EQ(Grava(ficha, 1), 1);
  EXPECT_EQ(Cabecalho(1).ulPrimeiroProcesso, 3u) << "the second set follows the first, which stays";
  EXPECT_EQ(empresa_.Le("PPFTPROC.DAT").size(), 5 * sizeof(PPDiscoFichaProcesso));
  EXPECT_EQ(Processo(3).ulPrimeiroProduto, 2u);
  const std::string texto = Linha(AnsiFromUtf8("Serviço") + ":5-0-0-0; Projeto: 0; Fluxo: 3; Filial: 1");
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{{'I', texto}, {'A', texto}, {'A', texto}}));
}

TEST_F(ServidorFicha, RefusedSavesAnswer1587AndWriteNothing) {
  Ficha ficha(5, 0, 3);
  ficha.Processo(11, 1, 20, 1);
  ASSERT_EQ(Grava(ficha), 1);
  const std::vector<std::string> antes = Arquivos();
  // A value that no save here could return: finding it unchanged at the end shows that refused
  // saves leave the output alone.
  int32_t ponteiro = 99;
  EXPECT_EQ(servidor_.Grava(2, ficha.Registro(), &ponteiro), kArgumentoInvalido) << "past the last record";
  EXPECT_EQ(servidor_.Grava(-1, ficha.Registro(), &ponteiro), kArgumentoInvalido);
  _REG_VARMO_FICHA_TECNICAPS semArray = ficha.Registro();
  // semArray is a copy of the record, but its pregProcessos still points into ficha's own vector,
  // so this line changes ficha's process too. The input count stays at 1, which makes the missing
  // array an error rather than an empty list. A further call of ficha.Registro() would restore the
  // pointer and spoil the case.
  semArray.pregProcessos[0].pregProdutos = nullptr;
  EXPECT_EQ(servidor_.Grava(1, semArray, &ponteiro), kArgumentoInvalido) << "an input count without its array";
  semArray.pregProcessos = nullptr;
  EXPECT_EQ(servidor_.Grava(0, semArray, &ponteiro), kArgumentoInvalido);
  EXPECT_EQ(Arquivos(), antes);
  EXPECT_EQ(ponteiro, 99);
  EXPECT_EQ(Linhas().size(), 1u);
}

TEST_F(ServidorFicha, GravaImagensStoresEachProcessImagesAndRefusesARecordThatDoesNotMatch) {
  Ficha ficha(5, 0, 3);
  ficha.Processo(11, 1).Processo(12, 2);
  ASSERT_EQ(Grava(ficha), 1);
  // The images are added after the save, so Registro() must be called again to pick up their
  // counts. Both belong to index 1, the second process: its run must start at image 1 with a count
  // of 2, while the first process keeps 0.
  ficha.Imagem(1, "a.jpg", "A", 1).Imagem(1, "b.jpg", "B", 0);
  ASSERT_EQ(servidor_.GravaImagens(1, ficha.Registro()), S_OK);
  EXPECT_EQ(Processo(1).usQuantidadeImagens, 0);
  EXPECT_EQ(Processo(2).usQuantidadeImagens, 2);
  EXPECT_EQ(Processo(2).ulPrimeiraImagem, 1u);
  const PPDiscoFichaImagem imagem = RegistroDisco<PPDiscoFichaImagem>(empresa_.Le("PPFTPPFT.DAT"), 1);
  EXPECT_EQ(imagem.cImagemExportacaoOP, 1);
  EXPECT_NE(imagem.ulNomeInterno, 0u);
  EXPECT_NE(empresa_.Le("PPFTPNFT.DAT").find("b.jpg"), std::string::npos);
  EXPECT_EQ(empresa_.Le("PPFTPNFT.DAT").find("C:\\local"), std::string::npos) << "the local path is not kept";

  const std::vector<std::string> antes = Arquivos();
  Ficha curta(5, 0, 3);
  curta.Processo(11, 1).Imagem(0, "c.jpg", "C", 1);
  EXPECT_EQ(servidor_.GravaImagens(1, curta.Registro()), kArgumentoInvalido) << "one process for two stored";
  _REG_VARMO_FICHA_TECNICAPS semArray = ficha.Registro();
  // Only the copy loses its array, with the process count still at 2; ficha itself stays intact
  // for the call after this one.
  semArray.pregProcessos = nullptr;
  EXPECT_EQ(servidor_.GravaImagens(1, semArray), kArgumentoInvalido);
  EXPECT_EQ(servidor_.GravaImagens(0, ficha.Registro()), kArgumentoInvalido);
  EXPECT_EQ(Arquivos(), antes);

  Ficha semImagens(5, 0, 3);
  semImagens.Processo(11, 1).Processo(12, 2);
  // Storing a matching record without images detaches the earlier ones: count and first pointer of
  // the second process both go back to 0.
  ASSERT_EQ(servidor_.GravaImagens(1, semImagens.Registro()), S_OK);
  EXPECT_EQ(Processo(1).usQuantidadeImagens, 0);
  EXPECT_EQ(Processo(2).usQuantidadeImagens, 0);
  EXPECT_EQ(Processo(2).ulPrimeiraImagem, 0u);
}

TEST_F(ServidorFicha, RemoveMarksAgainWithASecondELineAndRefusesAPositionOfZeroOrLess) {
  Ficha ficha(5, 4, 3);
  ASSERT_EQ(Grava(ficha), 1);
  const std::vector<std::string> antes = Arquivos();
  EXPECT_EQ(servidor_.Remove(0), kArgumentoInvalido);
  EXPECT_EQ(servidor_.Remove(-3), kArgumentoInvalido);
  EXPECT_EQ(Arquivos(), antes);
  ASSERT_EQ(servidor_.Remove(1), S_OK);
  ASSERT_EQ(servidor_.Remove(1), S_OK);
  EXPECT_EQ(Cabecalho(1).cRemovido, 1);
  // Two records are the zero header and the one sheet, so both removals marked it in place. The
  // second still adds its own history line.
  EXPECT_EQ(empresa_.Le("PPFTCABE.DAT").size(), 2 * sizeof(PPDiscoFichaCabecalho));
  const std::string texto = Linha("Produto:5-0-0-0; Projeto: 4; Fluxo: 3; Filial: 1");
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{{'I', texto}, {'E', texto}, {'E', texto}}));
  EXPECT_TRUE(Busca().empty());
  EXPECT_EQ(Existe(ficha, 4), 0);
  EXPECT_NE(servidor_.Remove(2), S_OK) << "past the last record";
}

TEST_F(ServidorFicha, EveryChangeWaitsForLock9AndGivesUpWithoutWriting) {
  Ficha ficha(5, 0, 3);
  ficha.Processo(11, 1);
  ASSERT_EQ(Grava(ficha), 1);
  const std::vector<std::string> antes = Arquivos();
  CQVArqMarca outro;
  ASSERT_EQ(outro.Marca(empresa_.Diretorio().c_str(), 9), 0);
  int32_t ponteiro = 0;
  // The exact code is left open here; what matters is that the two other writers give up with the
  // same one as Grava.
  const HRESULT hr = servidor_.Grava(0, ficha.Registro(), &ponteiro);
  EXPECT_TRUE(FAILED(hr));
  EXPECT_EQ(servidor_.GravaImagens(1, ficha.Registro()), hr);
  EXPECT_EQ(servidor_.Remove(1), hr);
  EXPECT_EQ(Arquivos(), antes);
  EXPECT_EQ(Linhas().size(), 1u);
  ASSERT_EQ(outro.Desmarca(), 0);
  // Position 2 proves two things: the lock is free again, and the refused Grava(0) did not append
  // a sheet, which would have made this one number 3.
  EXPECT_EQ(Grava(ficha), 2);
}

TEST_F(ServidorFicha, BuscaPonteirosAppliesTheUsersBranchesEvenWithoutFilterAndEachFilterField) {
  Ficha produto(5, 4, 3);
  produto.Grade(1, 2);
  Ficha servico(6, 0, 8, 1, 'S');
  Ficha inativo(5, 0, 3);
  inativo.registro.cAtivo = 'I';
  Ficha outraFilial(5, 4, 3, 2);  // the user may not see branch 2
  Ficha terceiraFilial(5, 4, 3, 3);
  // The order fixes the positions the cases below expect: 1 product, 2 service, 3 inactive, 4 in
  // the hidden branch 2, 5 in branch 3. Position 4 may not appear in a result, whatever the
  // filter.
  for (Ficha* ficha : {&produto, &servico, &inativo, &outraFilial, &terceiraFilial}) Grava(*ficha);
  EXPECT_EQ(Busca(), (std::vector<int32_t>{1, 2, 3, 5}));

  struct Caso {
    const char* nome;
    void (*define)(_REG_VARMO_FILTROPS&);
    std::vector<int32_t> esperado;
  };
  const Caso casos[] = {
      {"active", [](_REG_VARMO_FILTROPS& f) { f.cAtivo = 'A'; }, {1, 2, 5}},
      {"products only", [](_REG_VARMO_FILTROPS& f) { f.cFiltroProdutoServico = 1; }, {1, 3, 5}},
      {"services only", [](_REG_VARMO_FILTROPS& f) { f.cFiltroProdutoServico = 2; }, {2}},
      {"both kinds", [](_REG_VARMO_FILTROPS& f) { f.cFiltroProdutoServico = 3; }, {1, 2, 3, 5}},
      {"product and grade 2",
       [](_REG_VARMO_FILTROPS& f) {
         f.cTipoProdutoServico = 'P';
         // Grade 1 is left at 0 and does not restrict, although sheet 1 has 1 there. Sheets 3 and
         // 5 have the same product but no grade 2, so they drop out.
         f.regPosicaoProdutoServico = {5, 0, 2, 0};
       },
       {1}},
      {"a product without kind does not restrict",
       [](_REG_VARMO_FILTROPS& f) { f.regPosicaoProdutoServico.lPonteiroProduto = 6; },
       {1, 2, 3, 5}},
      {"collection", [](_REG_VARMO_FILTROPS& f) { f.lPonteiroColecao = 4; }, {1, 5}},
      {"flow", [](_REG_VARMO_FILTROPS& f) { f.lPonteiroFluxoProcesso = 8; }, {2}},
      {"branch", [](_REG_VARMO_FILTROPS& f) { f.usPonteiroFilial = 3; }, {5}},
  };
  for (const Caso& caso : casos) {
    // A zeroed filter for each case keeps the fields of one case from restricting the next.
    _REG_VARMO_FILTROPS filtro{};
    caso.define(filtro);
    ASSERT_EQ(servidor_.SetFiltro(filtro), S_OK);
    EXPECT_EQ(Busca(), caso.esperado) << caso.nome;
  }
  ASSERT_EQ(servidor_.LimpaFiltro(), S_OK);
  EXPECT_EQ(Busca().size(), 4u);
}

TEST_F(ServidorFicha, ExisteTakesTheKeysCollectionAndTheCollectionLessSheetOnlyWhenAskedTo) {
  Ficha semColecao(5, 0, 3);
  Ficha outra(5, 0, 3);
  Ficha comColecao(5, 4, 3);
  Ficha outraGrade(5, 7, 3);
  outraGrade.Grade(1);
  Ficha outraFilial(5, 9, 3, 2);
  // Stored in this order, the sheets take positions 1 to 5. Sheets 1 and 2 share one key without a
  // collection, which lets the checks tell the first match from the last: asking for collection 0
  // gives 1, while falling back from collection 7 gives 2. An exact match, such as 3 for
  // collection 4, wins over the fallback.
  for (Ficha* ficha : {&semColecao, &outra, &comColecao, &outraGrade, &outraFilial}) Grava(*ficha);

  EXPECT_EQ(Existe(comColecao, 4), 3);
  EXPECT_EQ(Existe(comColecao, 4, 1), 3);
  EXPECT_EQ(Existe(comColecao, 7), 0) << "collection 7 is stored only for grade 1";
  EXPECT_EQ(Existe(comColecao, 7, 1), 2) << "the last collection-less sheet seen";
  EXPECT_EQ(Existe(semColecao, 0), 1) << "collection 0 is the first equal one";
  EXPECT_EQ(Existe(outraGrade, 7), 4);
  EXPECT_EQ(Existe(outraFilial, 9), 0) << "a branch the user may not see";

  _REG_VARMO_FILTROPS filtro{};
  // All five sheets are active, so a filter for 'I' hides even the exact match that was found
  // above.
  filtro.cAtivo = 'I';
  ASSERT_EQ(servidor_.SetFiltro(filtro), S_OK);
  EXPECT_EQ(Existe(comColecao, 4), 0) << "the key search applies the filter";
}

TEST_F(ServidorFicha, WithoutCOMTheUsersBranchesComeFromTheUserServer) {
  Ficha visivel(5, 0, 3, 3);
  Ficha oculta(5, 0, 3, 2);
  Grava(visivel);
  Grava(oculta);
  CPPServidorFichaTecnica interno;
  ASSERT_EQ(interno.Inicializa(SessaoTeste(), 0), S_OK);
  _REG_VARMO_PONTEIROSPS lista{};
  ASSERT_EQ(interno.BuscaPonteiros(&lista), S_OK);
  EXPECT_EQ(PonteirosLista(lista), (std::vector<int32_t>{1}));
  Ficha outra(6, 0, 3);
  int32_t ponteiro = 0;
  ASSERT_EQ(interno.Grava(0, outra.Registro(), &ponteiro), S_OK);
  // The two lines come from the saves through servidor_; the third sheet was saved through
  // `interno` and adds none.
  EXPECT_EQ(Linhas().size(), 2u) << "a handler built without COM writes no history";
}

// ---- Reading, through the classes of flows and processes ------------------------------------------

class LeituraFluxo : public ServidorFicha {
 protected:
  void SetUp() override {
    ServidorFicha::SetUp();
    RegistraServidor();
    CPPServidorProcesso processos;
    ASSERT_EQ(processos.Inicializa(SessaoTeste(), 0), S_OK);
    // Each process gets values derived from its number, cost 100 * i and cCustoPorApontamento i,
    // so that a sheet read back shows which master record its values came from.
    for (int i = 1; i <= 3; ++i) {
      _REG_VARMO_PROCESSOPS processo{};
      const std::string codigo = "P" + std::to_string(i);
      std::strcpy(processo.szCodigo, codigo.c_str());
      std::strcpy(processo.szDescricao, "Processo");
      processo.cAtivo = 1;
      processo.v8CustoProcesso = Valor(100 * i);
      processo.cCustoPorApontamento = static_cast<uint8_t>(i);
      int32_t ponteiro = 0;
      ASSERT_EQ(processos.Grava(0, processo, &ponteiro), S_OK);
    }
    CPPServidorFluxoProcesso fluxos;
    ASSERT_EQ(fluxos.Inicializa(SessaoTeste(), 0), S_OK);
    _REG_VARMO_FLUXO_PROCESSOPS etapas[2] = {{1, 1, {}}, {2, 0, {}}};  // process 3 is not in the flow
    _REG_VARMO_FLUXOPS fluxo{};
    std::strcpy(fluxo.szCodigo, "F1");
    fluxo.cAtivo = 1;
    fluxo.usQtdProcessos = 2;
    fluxo.pregProcessos = etapas;
    int32_t ponteiro = 0;
    ASSERT_EQ(fluxos.GravaFluxo(0, fluxo, &ponteiro), S_OK);
    // The reading tests name flow 1 in their sheets, so setup stops here if the flow landed at
    // another position.
    ASSERT_EQ(ponteiro, 1);
  }

  // The sheet read back; its arrays are freed by Libera.
  _REG_VARMO_FICHA_TECNICAPS Le(int32_t ponteiro) {
    _REG_VARMO_FICHA_TECNICAPS lido{};
    EXPECT_EQ(servidor_.LePonteiros(1, &ponteiro, &lido), S_OK);
    return lido;
  }
  static void Libera(_REG_VARMO_FICHA_TECNICAPS& lido) { CPPDadosFichaTecnica::LiberaArraysDoServidor(&lido); }
};

TEST_F(LeituraFluxo, TheProcessesAreTheFlowsWithTheStoredValuesOfTheSameProcess) {
  Ficha ficha(5, 4, 1);
  // The sheet stores process 3 before process 2, while the flow holds 1 and 2. Reading must follow
  // the flow: process 1 comes first with master values only, process 2 second with its stored
  // values, and the stored process 3 is left out. Index 1 in the lines below is process 2, in the
  // sheet as in the result.
  ficha.Processo(3, 30, 21, 1).Processo(2, 20, 20, 4);  // process 3 has left the flow
  _REG_PP_GRADE_PRODUTO_FICHAPS grade{Valor(2), 1, 9, 5, {}};
  ficha.produtos[1][0].usQuantidadeGradeProduto = 1;
  ficha.produtos[1][0].pregGradeProduto = &grade;
  _REG_VARMO_TOLERANCIA_PARA_APONTAMENTOPS tolerancia{Valor(1), Valor(2), {}};
  Texto(tolerancia.szDescricao, std::string(54, 't'));
  _REG_PP_ETIQUETA_FICHA_TECNICAPS etiqueta{};
  Texto(etiqueta.szDescricao, std::string(50, 'd'));
  Texto(etiqueta.szLeiaute, std::string(260, 'L'));
  ficha.processos[1].usQuantidadeTolerancia = 1;
  ficha.processos[1].pregTolerancias = &tolerancia;
  ficha.processos[1].usQtdEtiquetas = 1;
  ficha.processos[1].pregEtiquetas = &etiqueta;
  Texto(ficha.processos[1].szDetalhe, "detalhe do processo");
  ASSERT_EQ(Grava(ficha), 1);
  ficha.Imagem(1, "b.jpg", "B", 1);
  ASSERT_EQ(servidor_.GravaImagens(1, ficha.Registro()), S_OK);

  _REG_VARMO_FICHA_TECNICAPS lido = Le(1);
  EXPECT_EQ(lido.lPosicao, 1);
  EXPECT_EQ(lido.lPonteiroColecao, 4);
  EXPECT_EQ(lido.cAtivo, 'A');
  EXPECT_EQ(lido.usDataGravacao, 63010);
  ASSERT_EQ(lido.usQuantidadeProcessos, 2);
  const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& mestre = lido.pregProcessos[0];
  EXPECT_EQ(mestre.lPonteiroProcesso, 1);
  EXPECT_EQ(mestre.cRecebeApontamento, 1);
  EXPECT_EQ(mestre.v8CustoIndependenteProcesso.int64, Valor(100).int64);
  EXPECT_EQ(mestre.cCustoPorApontamento, 1);
  EXPECT_EQ(mestre.v8CustoProcesso.int64, 0) << "no stored process: master values only";
  EXPECT_EQ(mestre.usQuantidadeProdutos, 0);
  EXPECT_EQ(mestre.pregProdutos, nullptr);

  const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& gravado = lido.pregProcessos[1];
  EXPECT_EQ(gravado.lPonteiroProcesso, 2);
  // Two costs stand side by side: 200 comes from the process's master record, 20 from the sheet.
  // Swapping their sources would show here.
  EXPECT_EQ(gravado.v8CustoIndependenteProcesso.int64, Valor(200).int64);
  EXPECT_EQ(gravado.v8CustoProcesso.int64, Valor(20).int64);
  EXPECT_EQ(gravado.usPercentualQuebra, 100);
  EXPECT_STREQ(gravado.szDetalhe, "detalhe do processo");
  ASSERT_EQ(gravado.usQuantidadeProdutos, 1);
  EXPECT_EQ(gravado.pregProdutos[0].regPosicaoProduto.lPonteiroProduto, 20u);
  EXPECT_EQ(gravado.pregProdutos[0].vQuantidade.int64, Valor(4).int64);
  ASSERT_EQ(gravado.pregProdutos[0].usQuantidadeGradeProduto, 1);
  EXPECT_EQ(gravado.pregProdutos[0].pregGradeProduto[0].usPonteiroItemGradeInsumo, 5);
  ASSERT_EQ(gravado.usQuantidadeTolerancia, 1);
  EXPECT_EQ(std::string(gravado.pregTolerancias[0].szDescricao), std::string(52, 't'));
  ASSERT_EQ(gravado.usQtdEtiquetas, 1);
  EXPECT_EQ(std::string(gravado.pregEtiquetas[0].szDescricao), std::string(50, 'd'));
  EXPECT_EQ(std::string(gravado.pregEtiquetas[0].szLeiaute), std::string(259, 'L'));
  ASSERT_EQ(gravado.usQtdImagens, 1);
  EXPECT_STREQ(gravado.pregImagens[0].szNomeInterno, "b.jpg");
  EXPECT_STREQ(gravado.pregImagens[0].szNomeExterno, "B");
  EXPECT_EQ(gravado.pregImagens[0].szPathLocal[0], 0);
  Libera(lido);
}

TEST_F(LeituraFluxo, AReSaveReadsTheSecondSetAndARemovedSheetIsStillRead) {
  Ficha ficha(5, 0, 1);
  ficha.Processo(2, 20);
  ASSERT_EQ(Grava(ficha), 1);
  ficha.processos[0].v8CustoProcesso = Valor(21);
  ASSERT_EQ(Grava(ficha, 1), 1);
  ASSERT_EQ(servidor_.Remove(1), S_OK);
  _REG_VARMO_FICHA_TECNICAPS lido = Le(1);
  ASSERT_EQ(lido.usQuantidadeProcessos, 2);
  // Index 1 is process 2, since the flow puts process 1 before it. A cost of 21 rather than 20
  // shows that the header leads to the set of the second save, and the removal mark does not
  // prevent the reading.
  EXPECT_EQ(lido.pregProcessos[1].v8CustoProcesso.int64, Valor(21).int64);
  Libera(lido);

  int32_t ponteiro = 1;
  EXPECT_EQ(servidor_.LePonteiros(0, &ponteiro, &lido), kArgumentoInvalido);
}

TEST_F(LeituraFluxo, AStoredRunPastItsFileIsRefusedWithNothingLeftAllocated) {
  Ficha ficha(5, 0, 1);
  ficha.Processo(2, 20, 20, 4).Processo(1, 10, 21, 1);
  ASSERT_EQ(Grava(ficha), 1);
  // The second input is lost: the second process names a record past the end of its file.
  empresa_.Escreve("PPFTPROD.DAT", empresa_.Le("PPFTPROD.DAT").substr(0, 2 * sizeof(PPDiscoFichaProduto)));
  // The sheet's second process is process 1 of the flow, and its input was record 2. The shortened
  // file keeps only the zero header and record 1, so that input can no longer be read.
  int32_t ponteiro = 1;
  _REG_VARMO_FICHA_TECNICAPS lido{};
  EXPECT_TRUE(FAILED(servidor_.LePonteiros(1, &ponteiro, &lido)));
  // A failed read must leave the record empty, because the caller does not call Libera after an
  // error; anything still attached would leak.
  EXPECT_EQ(lido.pregProcessos, nullptr);
  EXPECT_EQ(lido.usQuantidadeProcessos, 0);
}

}  // namespace

}  // namespace CPPServidorFichaTecnicaTest
