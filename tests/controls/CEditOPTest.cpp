// The order edit on a screen, driven by the scripted user: keys typed into the mask, Backspace and
// Delete, pasted texts of other lengths; then over a company with orders issued through the order
// class: leaving the edit on an issued key and on one that names no order, a focus moved by a send
// from another thread, the lookup with its registration program, barcodes read after F11, and the
// error reports of classes that are missing.
#include "controls/CEditOP.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/win32/codepage.h"
#include "platform/win32/input.h"
#include "tests/controls/LeiauteCodigoBarrasOP.h"
#include "tests/controls/TelaEdit.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/ClasseGravadora.h"
#include "tests/support/Instalacao.h"
#include "tests/support/ProgramaCadastro.h"
#include "tests/support/UsuarioSimulado.h"

namespace {

// Sent to the screen from another thread: its handler moves the focus to the other edit.
constexpr UINT kMoveFoco = WM_USER + 100;

// The screen, its order edit scrolling to hold a barcode's text, counting the edit's kill-focus
// notifications that reach it.
class TelaOP : public Tela {
 public:
  explicit TelaOP(CEditOP& edit) : Tela(edit, true, ES_AUTOHSCROLL) {}
  int saidas = 0;

 protected:
  void OnSaida() { ++saidas; }
  LRESULT OnMoveFoco(WPARAM, LPARAM) {
    ::SetFocus(Outro());
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TelaOP, Tela)
ON_EN_KILLFOCUS(ID_CODIGO, OnSaida)
ON_MESSAGE(kMoveFoco, OnMoveFoco)
END_MESSAGE_MAP()

std::string TextoDe(const CEditOP& edit) { return UsuarioSimulado::Texto(edit.m_hWnd); }

std::pair<int, int> Selecao(const CEditOP& edit) {
  int inicio = 0;
  int fim = 0;
  edit.GetSel(inicio, fim);
  return {inicio, fim};
}

// The edit on a screen with its mask, as Inicializa leaves it, without a company.
class EditOPMascara : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    edit_.SetMascara(CEditOP::kMascaraChaveOP);
    edit_.SetText("");
    usuario_.Clica(tela_.Codigo());
  }
  // Puts the text and the selection in place, as the user left them.
  void Prepara(const char* texto, int inicio, int fim) {
    edit_.SetText(texto);
    edit_.SetSel(inicio, fim);
  }

  Instalacao instalacao_;
  TestClock relogio_;
  UsuarioSimulado usuario_{relogio_};
  CEditOP edit_;
  TelaOP tela_{edit_};
};

TEST_F(EditOPMascara, DigitsOverwriteTheMaskAndTheCaretJumpsTheDash) {
  ASSERT_EQ(TextoDe(edit_), "0000-000000");
  edit_.SetSel(0, 0);
  usuario_.Digita("0625");
  EXPECT_EQ(Selecao(edit_), std::pair(5, 5)) << "over the dash after the fourth digit";
  usuario_.Digita("123");
  EXPECT_EQ(TextoDe(edit_), "0625-123000");
  EXPECT_EQ(Selecao(edit_), std::pair(8, 8));
  usuario_.Digita(".");
  EXPECT_EQ(TextoDe(edit_), "0625-123000") << "a point is swallowed";
  EXPECT_EQ(Selecao(edit_), std::pair(8, 8));

  // On the dash the digit goes past it; a selection collapses to its start.
  Prepara("0625-123000", 4, 4);
  usuario_.Digita("9");
  EXPECT_EQ(TextoDe(edit_), "0625-923000");
  EXPECT_EQ(Selecao(edit_), std::pair(6, 6));
  Prepara("0625-123000", 1, 9);
  usuario_.Digita("7");
  EXPECT_EQ(TextoDe(edit_), "0725-123000");
  EXPECT_EQ(Selecao(edit_), std::pair(2, 2));
  // At the end there is nothing left to overwrite.
  Prepara("0625-123000", 11, 11);
  usuario_.Digita("4");
  EXPECT_EQ(TextoDe(edit_), "0625-123000");
}

// Backspace only moves the caret back, over the dash; Delete writes "0" under it; a selection first
// goes back to the mask's picture.
TEST_F(EditOPMascara, BackspaceNeverClearsADigitAndDeleteZeroesOne) {
  struct Caso {
    const char* nome;
    UINT tecla;
    int inicio, fim;
    const char* texto;
    int cursor;
  };
  const Caso casos[] = {
      {"Backspace at the start", VK_BACK, 0, 0, "1625-123456", 0},
      {"Backspace after the dash", VK_BACK, 5, 5, "1625-123456", 4},
      {"Backspace after the number's first digit", VK_BACK, 6, 6, "1625-123456", 4},
      {"Backspace at the end", VK_BACK, 11, 11, "1625-123456", 10},
      {"Backspace over a selection across the dash", VK_BACK, 2, 7, "1600-003456", 2},
      {"Backspace over a selection from the dash", VK_BACK, 5, 8, "1625-000456", 4},
      {"Backspace over everything", VK_BACK, 0, 11, "0000-000000", 0},
      {"Delete at the start", VK_DELETE, 0, 0, "0625-123456", 1},
      {"Delete before the dash", VK_DELETE, 3, 3, "1620-123456", 5},
      {"Delete on the dash", VK_DELETE, 4, 4, "1625-023456", 6},
      {"Delete of the last digit", VK_DELETE, 10, 10, "1625-123450", 11},
      {"Delete at the end", VK_DELETE, 11, 11, "1625-123456", 11},
      {"Delete over a selection up to the dash", VK_DELETE, 0, 3, "0005-123456", 5},
      {"Delete over a selection to the end", VK_DELETE, 6, 11, "1625-100000", 11},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Prepara("1625-123456", c.inicio, c.fim);
    usuario_.Tecla(c.tecla);
    EXPECT_EQ(TextoDe(edit_), c.texto);
    EXPECT_EQ(Selecao(edit_), std::pair(c.cursor, c.cursor));
  }
}

// Pasted texts of other lengths than the mask: positions past the mask, or past the end of a
// shorter text, are never edited. A number beyond six digits names no order, also where
// the key's 20 bits would cut it into another order's number.
TEST_F(EditOPMascara, PastedTextsOfOtherLengthsAreNotEditedPastTheirEndAndLongNumbersNameNoOrder) {
  edit_.SetSel(0, -1);
  usuario_.Cola("0625-12345678");
  ASSERT_EQ(TextoDe(edit_), "0625-12345678");
  for (int posicao : {11, 12}) {
    SCOPED_TRACE(posicao);
    edit_.SetSel(posicao, posicao);
    usuario_.Digita("9");
    usuario_.Tecla(VK_DELETE);
    EXPECT_EQ(TextoDe(edit_), "0625-12345678");
  }
  edit_.SetSel(13, 13);
  usuario_.Tecla(VK_BACK);
  EXPECT_EQ(Selecao(edit_), std::pair(12, 12));
  edit_.SetSel(9, 13);
  usuario_.Tecla(VK_DELETE);
  EXPECT_EQ(TextoDe(edit_), "0625-12340078");

  edit_.SetSel(0, -1);
  usuario_.Cola("0625-12");
  ASSERT_EQ(TextoDe(edit_), "0625-12");
  usuario_.Digita("9");
  usuario_.Tecla(VK_DELETE);
  EXPECT_EQ(TextoDe(edit_), "0625-12");
  EXPECT_EQ(Selecao(edit_), std::pair(7, 7));
  usuario_.Tecla(VK_BACK);
  EXPECT_EQ(Selecao(edit_), std::pair(6, 6));
  edit_.SetSel(5, 7);
  usuario_.Tecla(VK_DELETE);
  EXPECT_EQ(TextoDe(edit_), "0625-00");
  EXPECT_EQ(Selecao(edit_), std::pair(7, 7));
  edit_.SetSel(6, 6);
  usuario_.Digita("3");
  EXPECT_EQ(TextoDe(edit_), "0625-03");
  EXPECT_EQ(Selecao(edit_), std::pair(7, 7));

  const uint16_t junho25 = QVMontaMesAno(6, 2025);
  struct Caso {
    const char* texto;
    unsigned long chave;
  };
  const Caso casos[] = {
      {"0625-123000", QVMontaChave(junho25, 123000)},
      {"0625-999999", QVMontaChave(junho25, 999999)},
      {"0625-1000000", 0},
      {"0625-1048577", 0},  // 2^20 + 1: order 1 of the month through the key's 20 bits
      {"0625-12345678", 0},
      {"0625--1", 0},
      {"0000-000000", 0},
      {"0625", 0},
      {"", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(CEditOP::GetChaveCompostaFromString(c.texto), c.chave);
  }
}

constexpr HRESULT kNaoRegistrada = static_cast<HRESULT>(0x80040154);
// The base system's answer for a product pointer it does not hold.
constexpr HRESULT kProdutoNaoEncontrado = static_cast<HRESULT>(0x80070490);
constexpr uint16_t kItemMedio = 2;
constexpr uint16_t kItemAzul = 7;

// Orders issued through the order class of the company: the first of a product without grids,
// the second of a product with two grid items, a process flow and a collection.
class EditOPEmpresa : public EmpresaRegras {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EmpresaRegras::SetUp());
    std::remove(ArquivoRelatosErroRudda().c_str());
    ASSERT_NO_FATAL_FAILURE(NomeiaProdutos());
    primeira_ = OrdemDe10();
    auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
    item.vQuantidadeProgramada = item.vQuantidadeSaldo = Unidades(5);
    item.cTipoItem = 1;
    auto processo = Zerado<_REG_VARMO_OP_PROCESSOPS>();
    processo.lPonteiroProcesso = processo_[0];
    processo.cRecebeApontamento = 1;
    processo.cSituacao = 1;
    segunda_ = GravaOP(item, {kProdutoComGrades, kItemMedio, kItemAzul, 0}, &processo, 1, fluxo_[0], colecao_);
    ASSERT_NE(primeira_, 0u);
    ASSERT_NE(segunda_, 0u);
  }

  // Codes and names for the products and grid items that the orders show.
  void NomeiaProdutos() {
    CadastroProdutosDF c;
    c.produtos.resize(2, Zerado<_REG_PRODUTOPS>());
    c.produtos[0].lPonteiroProduto = kProdutoComGrades;
    c.produtos[0].iPonteiroGrade1 = kGradeTamanho;
    c.produtos[0].iPonteiroGrade2 = kGradeCor;
    Texto(c.produtos[0].szCodigo, "CAM");
    Texto(c.produtos[0].szNome, "Camisa");
    c.produtos[1].lPonteiroProduto = kProdutoSemGrade;
    Texto(c.produtos[1].szCodigo, "PAR");
    Texto(c.produtos[1].szNome, "Parafuso");
    for (auto& p : c.produtos) {
      p.cTipo = 'P';
      p.iPonteiroUnidadeMedidaEstoque = 1;
    }
    c.unidades.resize(1, Zerado<_REG_UNIDADES_MEDIDAPS>());
    Texto(c.unidades[0].szCodigo, "UN");
    c.precos = {{'P', 0, kProdutoComGrades, 1, {}}, {'P', 0, kProdutoSemGrade, 1, {}}};
    ItemTabelaPrecoDF preco{};
    preco.regFiltro = {kProdutoComGrades, 1, kItemMedio, kItemAzul, 0, 0};
    c.itensTabelaPreco = {preco};
    for (auto [grade, item, nome] : {std::tuple{kGradeTamanho, kItemMedio, "Medio"}, {kGradeCor, kItemAzul, "Azul"}}) {
      ItemGradeDF registro{};
      registro.iGrade = grade;
      registro.regItem.iPosicao = item;
      Texto(registro.regItem.szCodigoItemGrade, std::to_string(item).c_str());
      Texto(registro.regItem.szNomeItemGrade, nome);
      c.itensGrade.push_back(registro);
    }
    ASSERT_EQ(GravaCadastroProdutosDF(Instalacao::kEmpresa, c), S_OK);
  }

  // The master settings name the orders' barcode layout.
  void UsaCodigoBarras() {
    ASSERT_NO_FATAL_FAILURE(DeclaraLeiauteCodigoBarrasOP(empresa_.GetInstalacao()));
    _REG_VARMO_MESTRE mestre{};
    ASSERT_EQ(hub_.GetIMestrePP()->Le(&mestre), S_OK);
    mestre.lPonteiroCodigoBarras = kLeiauteOP;
    ASSERT_EQ(hub_.GetIMestrePP()->Grava(mestre), S_OK);
  }

  void Inicializa() { ASSERT_TRUE(edit_->Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste)); }

  // The user clicks into the edit, types the text over what it held and leaves it for the other edit.
  void DigitaESai(const std::string& texto) {
    usuario_.Espera(1000);  // no double click with the click before
    usuario_.Clica(tela_->Codigo());
    edit_->SetSel(0, -1);
    usuario_.Digita(texto);
    usuario_.Clica(tela_->Outro());
  }
  // The digits of a key's text, as the user types them into the mask.
  static std::string Digitos(uint32_t chave) {
    std::string texto = static_cast<const char*>(QVChaveParaTexto(chave));
    return texto.erase(4, 1);
  }
  static std::string TextoChave(uint32_t chave) { return static_cast<const char*>(QVChaveParaTexto(chave)); }

  // The screen and the edit go before the server's run ends.
  void TearDown() override {
    tela_.reset();
    edit_.reset();
    EmpresaRegras::TearDown();
  }

  uint32_t primeira_ = 0;
  uint32_t segunda_ = 0;
  UsuarioSimulado usuario_{empresa_.Relogio()};
  std::unique_ptr<CEditOP> edit_ = std::make_unique<CEditOP>();
  std::unique_ptr<TelaOP> tela_ = std::make_unique<TelaOP>(*edit_);
};

TEST_F(EditOPEmpresa, LeavingOnAnIssuedKeyShowsItsProductAndAKeyWithoutOrderNeverPasses) {
  ASSERT_NO_FATAL_FAILURE(Inicializa());
  CString nada;
  EXPECT_TRUE(edit_->Existe(&nada)) << "an empty control";
  EXPECT_FALSE(edit_->GetUsaBarras());

  DigitaESai(Digitos(segunda_));
  EXPECT_TRUE(usuario_.Caixas().empty());
  EXPECT_EQ(TextoDe(*edit_), TextoChave(segunda_));
  EXPECT_EQ(edit_->GetEstadoValor(), ESTADO_VALOR_VALIDO);
  EXPECT_EQ(edit_->GetPosicao(), segunda_);
  EXPECT_EQ(UsuarioSimulado::Texto(tela_->Descricao()), "Camisa - Medio - Azul");
  unsigned long chave = 0;
  _REG_VARMO_OPPS registro{};
  ASSERT_TRUE(edit_->GetPosicao(chave, &registro));
  EXPECT_EQ(chave, segunda_);
  const uint32_t lida = registro.ulChaveOP;
  const int32_t fluxo = registro.lPonteiroFluxoProcesso;
  EXPECT_EQ(lida, segunda_);
  EXPECT_EQ(fluxo, fluxo_[0]);
  LiberaRegistroOP(&registro, 0);
  EXPECT_EQ(edit_->GetOP().GetChaveOP(), segunda_);
  EXPECT_TRUE(edit_->Existe(&nada));

  // The next number of the month names no order: the text stays for the user to correct.
  const uint32_t semOrdem = segunda_ + (100u << 12);
  DigitaESai(Digitos(semOrdem));
  ASSERT_EQ(usuario_.Caixas().size(), 1u);
  EXPECT_EQ(usuario_.Caixas()[0].text, "OP não encontrada.");
  EXPECT_EQ(usuario_.Caixas()[0].style, 48u);
  EXPECT_EQ(GetFocus(), tela_->Codigo());
  EXPECT_EQ(TextoDe(*edit_), TextoChave(semOrdem));
  EXPECT_EQ(edit_->GetPosicao(), 0u);
  EXPECT_EQ(edit_->GetEstadoValor(), ESTADO_VALOR_INVALIDO);
  EXPECT_EQ(UsuarioSimulado::Texto(tela_->Descricao()), "");
  EXPECT_EQ(edit_->GetOP().GetChaveOP(), 0u);

  // Positioned from the program on an order, then on a key without one.
  ASSERT_TRUE(edit_->SetPosicao(primeira_));
  EXPECT_EQ(edit_->GetPosicao(), primeira_);
  EXPECT_EQ(UsuarioSimulado::Texto(tela_->Descricao()), "Parafuso");
  EXPECT_TRUE(edit_->SetPosicao(semOrdem));
  EXPECT_EQ(usuario_.Caixas().size(), 2u);
  EXPECT_EQ(edit_->GetPosicao(), 0u);
  EXPECT_TRUE(edit_->GetPosicao(chave, &registro));
  EXPECT_EQ(chave, 0u);

  // A pasted number beyond six digits that the key's 20 bits would cut into the first order's.
  usuario_.Espera(1000);
  usuario_.Clica(tela_->Codigo());
  edit_->SetSel(0, -1);
  usuario_.Cola(TextoChave(primeira_).substr(0, 5) + std::to_string(QVGetNumeroDaChave(primeira_) + (1u << 20)));
  usuario_.Clica(tela_->Outro());
  EXPECT_EQ(edit_->GetPosicao(), 0u);
  EXPECT_EQ(TextoDe(*edit_), "0000-000000");
  EXPECT_EQ(usuario_.Caixas().size(), 2u) << "no key, no order to look for";

  // Without a barcode layout F11 changes nothing.
  DigitaESai(Digitos(primeira_));
  usuario_.Clica(tela_->Codigo());
  usuario_.Tecla(VK_MODO_BARRAS);
  EXPECT_EQ(edit_->GetModo(), kModoChaveOP);
  EXPECT_EQ(TextoDe(*edit_), TextoChave(primeira_));
  EXPECT_EQ(edit_->GetPosicao(), primeira_);
  EXPECT_TRUE(LeRelatosErroRudda().empty());
}

// A send from another thread that moves the focus away: the edit does not check its text and the
// screen does not hear of it; leaving by the user's click then does both.
TEST_F(EditOPEmpresa, AFocusMovedByAnotherThreadsSendIsNeitherCheckedNorPassedOn) {
  ASSERT_NO_FATAL_FAILURE(Inicializa());
  usuario_.Clica(tela_->Codigo());
  edit_->SetSel(0, -1);
  usuario_.Digita(Digitos(segunda_ + (100u << 12)));
  ASSERT_EQ(GetFocus(), tela_->Codigo());

  std::atomic<bool> enviado{false};
  std::thread outro([&] {
    ::SendMessageA(tela_->m_hWnd, kMoveFoco, 0, 0);
    enviado = true;
  });
  while (!enviado) {
    MSG mensagem;
    ::PeekMessageA(&mensagem, nullptr, 0, 0, PM_NOREMOVE);
  }
  outro.join();
  EXPECT_EQ(GetFocus(), tela_->Outro());
  EXPECT_TRUE(usuario_.Caixas().empty());
  EXPECT_EQ(tela_->saidas, 0);

  usuario_.Espera(1000);  // no double click
  usuario_.Clica(tela_->Codigo());
  usuario_.Clica(tela_->Outro());
  ASSERT_EQ(usuario_.Caixas().size(), 1u);
  EXPECT_EQ(usuario_.Caixas()[0].text, "OP não encontrada.");
  EXPECT_EQ(tela_->saidas, 1);
}

// F4 lists the orders of the filter with their product, flow and collection; the chosen line
// positions the edit; "Incluir" starts the orders' registration program with the session.
TEST_F(EditOPEmpresa, TheLookupListsTheOrdersAndIncluirStartsTheRegistrationProgram) {
  using namespace std::chrono_literals;
  ProgramaCadastro ordens(empresa_.GetInstalacao(), "PPCadOP");
  ASSERT_NO_FATAL_FAILURE(Inicializa());
  std::vector<std::vector<std::string>> vistas;
  std::vector<std::pair<std::string, int>> colunas;
  usuario_.RoteiroDoDialogo("Relação de OPs"_ansi, [&](UsuarioSimulado& u, HWND dialogo) {
    const CConsulta& consulta = ConsultaDe(dialogo);
    EXPECT_STREQ(consulta.GetIDConsulta(), "RelacaoOPs");
    for (const CConsulta::Coluna& c : consulta.GetColunas()) colunas.emplace_back(std::string(c.titulo), c.largura);
    vistas = LinhasVistas(dialogo);
    u.Tecla(VK_DOWN);
    u.Tecla(VK_RETURN);
  });
  usuario_.Clica(tela_->Codigo());
  usuario_.Tecla(VK_CONSULTA_EDIT);
  const std::vector<std::pair<std::string, int>> esperadas = {
      {"Chave", 80},          {"Código"_ansi, 80},         {"Descrição"_ansi, 200},
      {"Grade 1", 80},        {"Grade 2", 80},             {"Grade 3", 80},
      {"Código Fluxo"_ansi, 80}, {"Descrição Fluxo"_ansi, 200}, {"Código Projeto"_ansi, 80},
      {"Descrição Projeto"_ansi, 200},
  };
  EXPECT_EQ(colunas, esperadas);
  ASSERT_EQ(vistas.size(), 3u);
  EXPECT_EQ(vistas[1], (std::vector<std::string>{TextoChave(primeira_), "PAR", "Parafuso", "", "", "", "", "", "", ""}));
  EXPECT_EQ(vistas[2],
            (std::vector<std::string>{TextoChave(segunda_), "CAM", "Camisa", "Medio", "Azul", "", "FA", "Fluxo", "C1", "Colecao"}));
  EXPECT_EQ(TextoDe(*edit_), TextoChave(segunda_));
  EXPECT_EQ(edit_->GetPosicao(), segunda_);
  EXPECT_EQ(edit_->GetEstadoValor(), ESTADO_VALOR_VALIDO);
  EXPECT_EQ(UsuarioSimulado::Texto(tela_->Descricao()), "Camisa - Medio - Azul");

  edit_->HabilitaInclusao(1);
  usuario_.RoteiroDoDialogo("Relação de OPs"_ansi, [](UsuarioSimulado& u, HWND dialogo) {
    u.Clica(::GetDlgItem(dialogo, IDC_CONSULTA_INCLUIR));
    u.Tecla(VK_ESCAPE);
  });
  usuario_.Espera(1000);
  usuario_.Clica(tela_->Codigo());
  usuario_.Tecla(VK_CONSULTA_EDIT);
  ASSERT_TRUE(ordens.EsperaExecucoes(1, 20s));
  EXPECT_EQ(ordens.Execucoes().at(0), (std::vector<std::string>{"-ETESTE", "-U7", "-L4242"}));
  EXPECT_EQ(edit_->GetPosicao(), segunda_);
  EXPECT_TRUE(LeRelatosErroRudda().empty());
}

// With a layout F11 switches to barcodes: the lookup button hides and the text empties. The printed
// text of an order leads back to it by its key, or by its type and number; fields naming no order
// leave the edit empty without a word; a text the layout refuses and a failed read are told.
TEST_F(EditOPEmpresa, BarcodesAfterF11LeadToTheOrderTheyWerePrintedFor) {
  ASSERT_NO_FATAL_FAILURE(UsaCodigoBarras());
  ASSERT_NO_FATAL_FAILURE(Inicializa());
  ASSERT_EQ(edit_->GetLeiauteBarras(), kLeiauteOP);
  ASSERT_TRUE(edit_->SetPosicao(segunda_));
  const std::string impresso = edit_->GetCodigoBarras()->GetCodigo();
  ASSERT_EQ(impresso.size(), 22u);
  _REG_VARMO_OPPS cabecalho{};
  ASSERT_EQ(hub_.GetIOP()->LeCabecalhoOP(segunda_, &cabecalho), S_OK);
  const uint32_t numero = cabecalho.lNumeroOP;

  usuario_.Clica(tela_->Codigo());
  usuario_.Tecla(VK_MODO_BARRAS);
  EXPECT_EQ(edit_->GetModo(), kModoCodigoBarras);
  EXPECT_EQ(TextoDe(*edit_), "");
  EXPECT_FALSE(edit_->GetBtnConsulta()->IsWindowVisible());
  EXPECT_EQ(edit_->GetPosicao(), 0u);

  char semOrdem[32];
  std::snprintf(semOrdem, sizeof semOrdem, "%11s%5d%6u", "", tipoOP_[0], numero + 1);
  char soChave[32];
  std::snprintf(soChave, sizeof soChave, "%11u%11s", primeira_, "");
  struct Caso {
    std::string texto;
    uint32_t chave;
    const char* mensagem;  // nullptr: none
  };
  const Caso casos[] = {
      {impresso, segunda_, nullptr},
      {semOrdem, 0, nullptr},
      {std::string(11, ' ') + impresso.substr(11), segunda_, nullptr},
      {soChave, primeira_, nullptr},
      {impresso.substr(0, 21), 0, "Código de barras inválido."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const size_t caixas = usuario_.Caixas().size();
    DigitaESai(c.texto);
    EXPECT_EQ(edit_->GetPosicao(), c.chave);
    EXPECT_EQ(TextoDe(*edit_), c.chave ? TextoChave(c.chave) : "");
    ASSERT_EQ(usuario_.Caixas().size(), caixas + (c.mensagem ? 1 : 0));
    if (c.mensagem == nullptr) continue;
    EXPECT_EQ(usuario_.Caixas().back().text, c.mensagem);
    EXPECT_EQ(GetFocus(), tela_->Codigo());
  }

  base_.EstrCodBar.FalhaMetodo("LeCodigo", 1, E_OUTOFMEMORY);
  DigitaESai(impresso);
  ASSERT_EQ(usuario_.Caixas().size(), 2u);
  EXPECT_EQ(usuario_.Caixas().back().text, "Erro ao ler código de barras.");
  EXPECT_EQ(edit_->GetPosicao(), 0u);
  EXPECT_EQ(GetFocus(), tela_->Codigo());

  usuario_.Tecla(VK_MODO_BARRAS);
  EXPECT_EQ(edit_->GetModo(), kModoChaveOP);
  EXPECT_EQ(TextoDe(*edit_), "0000-000000");
  EXPECT_TRUE(edit_->GetBtnConsulta()->IsWindowVisible());
  EXPECT_EQ(base_.EstrCodBar.Chamadas("SelecionaLeiaute"), 1) << "the same layout is selected once";
  EXPECT_TRUE(LeRelatosErroRudda().empty());
}

// Classes that the hub cannot obtain or that refuse a call: each step reports with its own
// identifier, module and line, and the edit goes on with what it has.
TEST_F(EditOPEmpresa, MissingClassesAndFailedCallsAreReportedStepByStep) {
  // The edits of this test live inside the recording classes' lifetimes.
  tela_.reset();
  edit_.reset();
  hub_.Finaliza();
  EncerraServidor();
  {
    ClasseGravadora op(CLSID_QVPP_OP, IID_IQVPP_OP, typeid(IQVPP_OP), kNaoRegistrada);
    ClasseGravadora processo(CLSID_QVPP_Processo, IID_IQVPP_Processo, typeid(IQVPP_Processo), kNaoRegistrada);
    ClasseGravadora colecao(CLSID_QVPP_Colecao, IID_IQVPP_Colecao, typeid(IQVPP_Colecao), kNaoRegistrada);
    ClasseGravadora fluxo(CLSID_QVPP_FluxoProcesso, IID_IQVPP_FluxoProcesso, typeid(IQVPP_FluxoProcesso),
                          kNaoRegistrada);
    ClasseGravadora mestre(CLSID_QVPP_MestrePP, IID_IQVPP_MestrePP, typeid(IQVPP_MestrePP), S_OK);
    CEditOP edit;
    Tela tela(edit);
    ASSERT_TRUE(edit.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste));
  }
  {
    ClasseGravadora op(CLSID_QVPP_OP, IID_IQVPP_OP, typeid(IQVPP_OP), S_OK);
    ClasseGravadora colecao(CLSID_QVPP_Colecao, IID_IQVPP_Colecao, typeid(IQVPP_Colecao), S_OK);
    ClasseGravadora fluxo(CLSID_QVPP_FluxoProcesso, IID_IQVPP_FluxoProcesso, typeid(IQVPP_FluxoProcesso), S_OK);
    ClasseGravadora mestre(CLSID_QVPP_MestrePP, IID_IQVPP_MestrePP, typeid(IQVPP_MestrePP), kNaoRegistrada);
    CEditOP edit;
    Tela tela(edit);
    ASSERT_TRUE(edit.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste));
    EXPECT_FALSE(edit.GetUsaBarras());
    std::vector<std::vector<std::string>> vistas;
    usuario_.RoteiroDoDialogo("Relação de OPs"_ansi, [&](UsuarioSimulado& u, HWND dialogo) {
      vistas = LinhasVistas(dialogo);
      u.Tecla(VK_ESCAPE);
    });
    usuario_.Clica(tela.Codigo());
    usuario_.Tecla(VK_CONSULTA_EDIT);
    EXPECT_EQ(vistas.size(), 1u) << "the heading alone";
    CString colunas[10];
    CEditOP::F4(reinterpret_cast<long>(&edit), CONSULTA_PREENCHE_LINHA, static_cast<long>(segunda_), 0, colunas);
    EXPECT_EQ(colunas[2], "");
  }
  const std::vector<RelatoErroRudda> relatos = LeRelatosErroRudda();
  const auto relato = [](HRESULT hr, int32_t id, int32_t modulo, int32_t linha) {
    return Relato({hr, id, modulo, "TESTE", "EditOP", linha, kCompilacao});
  };
  const std::vector<decltype(relato(0, 0, 0, 0))> esperados = {
      relato(kNaoRegistrada, 333964, 1706, 49), relato(kNaoRegistrada, 333972, 1703, 54),
      relato(kNaoRegistrada, 333981, 1714, 59), relato(kNaoRegistrada, 333999, 1704, 64),
      relato(E_NOTIMPL, 334014, 1701, 82),      relato(kNaoRegistrada, 334006, 1701, 75),
      relato(E_NOTIMPL, 334022, 1706, 250),     relato(E_NOTIMPL, 310352, 1703, 291),
      relato(kProdutoNaoEncontrado, 334031, 24, 300),
      relato(E_NOTIMPL, 334049, 1704, 321),     relato(E_NOTIMPL, 334057, 1714, 333),
  };
  std::vector<decltype(relato(0, 0, 0, 0))> vistos;
  for (const RelatoErroRudda& r : relatos) vistos.push_back(Relato(r));
  EXPECT_EQ(vistos, esperados);
}

}  // namespace
