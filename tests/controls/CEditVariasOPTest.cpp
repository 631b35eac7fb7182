// The multiple-order edit on a screen and its selection dialog as a user works them, over orders
// issued through the order class of a company: adding by typed key, the refusals of the module's
// catalogue, removing lines, confirming none, one or three orders, cancelling, resizing, forty
// orders reached by scrolling, a column layout kept from one opening to the next; and the reads
// of an added order failing, reported, with an order that cannot be read left out.
#include "controls/CEditVariasOP.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "controls/OndrelModulo.h"
#include "foundation/QVChave.h"
#include "platform/family/rudda/QVTrataErro2.h"
#include "platform/win32/codepage.h"
#include "platform/win32/dialog.h"
#include "platform/win32/input.h"
#include "tests/controls/TelaEdit.h"
#include "tests/server/op/EmpresaOPFamilia.h"
#include "tests/support/UsuarioSimulado.h"

namespace {

constexpr const char* kTituloSelecao = "Seleção de Ordens de Produção"_ansi;
// As the user reads them.
constexpr char kTextoSemOP[] = "Informe a ordem de produção a adicionar.";
constexpr char kTextoNaLista[] = "Esta ordem de produção já está na lista.";
// The screen of the edit opens below the place where the selection dialog opens.
constexpr int kTopoTela = 250;

std::vector<unsigned long> Chaves(const T_Lista<unsigned long>& lista) {
  std::vector<unsigned long> chaves;
  for (int i = 0; i < lista.GetSize(); ++i) chaves.push_back(lista[i]);
  return chaves;
}

CQVGrid& GridDe(HWND dialogo) {
  return *dynamic_cast<CQVGrid*>(CWnd::FromHandlePermanent(::GetDlgItem(dialogo, 1000)));
}

// The screen point of a cell's centre.
POINT PontoDaCelula(const CQVGrid& grid, int linha, int coluna) {
  POINT ponto = grid.GetRetanguloCelula(linha, coluna).CenterPoint();
  grid.ClientToScreen(&ponto);
  return ponto;
}

// The order keys the grid shows, top to bottom.
std::vector<std::string> ChavesNaGrade(HWND dialogo) {
  CQVGrid& grid = GridDe(dialogo);
  std::vector<std::string> chaves;
  for (int linha = 1; linha <= grid.GetNumeroLinhas(); ++linha) {
    chaves.push_back(static_cast<const char*>(grid.GetValorCelula(linha, 1)));
  }
  return chaves;
}

std::string Texto(unsigned long chave) { return static_cast<const char*>(QVChaveParaTexto(chave)); }

class SelecaoDeOrdens : public EmpresaOPFamilia {
 protected:
  void SetUp() override {
    ASSERT_EQ(metas_.Registro(), S_OK);
    EmpresaOPFamilia::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::copy_file(QV_CATALOGO_PATH,
                               empresa_.GetInstalacao().dir().path() + "/mensagens/QVPPMens.txt",
                               std::filesystem::copy_options::overwrite_existing);
    buffer_.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    ASSERT_NO_FATAL_FAILURE(EmiteOPs(buffer_.GetIOP(), 3, chaves_));
    std::vector<__MIDL___MIDL_itf_Brisel_0000_0003> filiais(1);
    std::memset(filiais.data(), 0, sizeof filiais[0]);
    filiais[0].iCodigo = kFilial;
    ASSERT_EQ(ServidorFiliais::GravaEmpresa(Instalacao::kEmpresa, "TESTE"), S_OK);
    ASSERT_EQ(ServidorFiliais::GravaFiliais(Instalacao::kEmpresa, filiais), S_OK);
    std::remove(ArquivoRelatosErroRudda().c_str());
    ResetSimulatedInput();
  }
  void TearDown() override {
    buffer_.Finaliza();
    EmpresaOPFamilia::TearDown();
  }

  // In the dialog: the key typed into the order edit from its start, then "Adicionar".
  static void Adiciona(UsuarioSimulado& usuario, HWND dialogo, unsigned long chave) {
    usuario.Clica(::GetDlgItem(dialogo, 1001));
    usuario.Tecla(VK_HOME);
    std::string digitos = Texto(chave);
    digitos.erase(4, 1);
    usuario.Digita(digitos);
    usuario.Clica(::GetDlgItem(dialogo, 1003));
  }
  // Opens the selection dialog with the multiple-lookup button, the script working it.
  void Seleciona(CEditVariasOP& edit, UsuarioSimulado::Roteiro roteiro) {
    usuario_.RoteiroDoDialogo(kTituloSelecao, std::move(roteiro));
    usuario_.Clica(edit.GetBtnConsultaMultipla()->m_hWnd);
  }
  std::vector<std::string> TextosDasCaixas() const {
    std::vector<std::string> textos;
    for (const CapturedMessageBox& caixa : usuario_.Caixas()) textos.push_back(caixa.text);
    return textos;
  }

  MetasFalsas metas_;
  CPPBufferDados buffer_;
  std::vector<uint32_t> chaves_;
  UsuarioSimulado usuario_{empresa_.Relogio()};
};

TEST_F(SelecaoDeOrdens, AddingRefusesNoOrderAndAListedOneAndThreeConfirmedOrdersLockTheControl) {
  CEditVariasOP edit;
  Tela tela(edit, true, 0, kTopoTela);
  ASSERT_TRUE(edit.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste));
  edit.SetPosicao(chaves_[1]);
  ASSERT_NE(edit.GetBtnConsultaMultipla(), nullptr);

  bool espera = false;
  std::vector<std::string> grade;
  Seleciona(edit, [&](UsuarioSimulado& usuario, HWND dialogo) {
    espera = ::GetCursor() == ::LoadCursorA(nullptr, IDC_WAIT);
    usuario.Clica(::GetDlgItem(dialogo, 1003));
    Adiciona(usuario, dialogo, chaves_[2]);
    Adiciona(usuario, dialogo, chaves_[0]);
    Adiciona(usuario, dialogo, chaves_[2]);
    Adiciona(usuario, dialogo, chaves_[1]);
    grade = ChavesNaGrade(dialogo);
    EXPECT_EQ(UsuarioSimulado::Texto(::GetDlgItem(dialogo, 1001)), "0000-000000") << "cleared after adding";
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialogo, 1001));
    usuario.Clica(::GetDlgItem(dialogo, IDOK));
  });
  EXPECT_TRUE(espera) << "the wait cursor while the dialog runs";
  EXPECT_NE(::GetCursor(), ::LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_EQ(TextosDasCaixas(), (std::vector<std::string>{kTextoSemOP, kTextoNaLista}));
  EXPECT_EQ(grade, (std::vector<std::string>{Texto(chaves_[2]), Texto(chaves_[0]), Texto(chaves_[1])}));

  T_Lista<unsigned long> ponteiros;
  ponteiros.Add(99);
  edit.GetPonteiros(ponteiros);
  EXPECT_EQ(Chaves(ponteiros), (std::vector<unsigned long>{chaves_[2], chaves_[0], chaves_[1]}));
  EXPECT_EQ(UsuarioSimulado::Texto(edit.m_hWnd), "Várias"_ansi);
  EXPECT_EQ(UsuarioSimulado::Texto(::GetDlgItem(tela.m_hWnd, ID_DESCRICAO)), "");
  EXPECT_FALSE(edit.IsWindowEnabled());
  EXPECT_FALSE(edit.GetBtnConsulta()->IsWindowEnabled());
  EXPECT_TRUE(edit.GetBtnConsultaMultipla()->IsWindowEnabled());
  EXPECT_EQ(edit.GetPosicao(), 0u);
  unsigned long chave = 77;
  _REG_VARMO_OPPS registro;
  std::memset(static_cast<void*>(&registro), 0xAB, sizeof registro);
  EXPECT_FALSE(edit.GetPosicao(chave, &registro));
  EXPECT_EQ(chave, 0u);
  EXPECT_EQ(registro.ulChaveOP, 0u);
  EXPECT_EQ(registro.lNumeroOP, 0);

  // Cancelling after removing a line leaves the three as they were.
  Seleciona(edit, [&](UsuarioSimulado& usuario, HWND dialogo) {
    grade = ChavesNaGrade(dialogo);
    usuario.Clica(UsuarioSimulado::Centro(GridDe(dialogo).m_hWnd));
    usuario.Clica(::GetDlgItem(dialogo, 1002));
    usuario.Clica(::GetDlgItem(dialogo, IDCANCEL));
  });
  EXPECT_EQ(grade.size(), 3u) << "the dialog opens with the control's orders";
  edit.GetPonteiros(ponteiros);
  EXPECT_EQ(Chaves(ponteiros), (std::vector<unsigned long>{chaves_[2], chaves_[0], chaves_[1]}));
  EXPECT_EQ(UsuarioSimulado::Texto(edit.m_hWnd), "Várias"_ansi);
  EXPECT_FALSE(edit.IsWindowEnabled());
  EXPECT_TRUE(LeRelatosErroRudda().empty());
}

TEST_F(SelecaoDeOrdens, RemovingSelectedLinesAndConfirmingOneOrderOrNone) {
  CEditVariasOP edit;
  Tela tela(edit, true, 0, kTopoTela);
  ASSERT_TRUE(edit.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste));

  std::vector<std::string> grade;
  Seleciona(edit, [&](UsuarioSimulado& usuario, HWND dialogo) {
    for (uint32_t chave : chaves_) Adiciona(usuario, dialogo, chave);
    CQVGrid& grid = GridDe(dialogo);
    usuario.Clica(PontoDaCelula(grid, 1, 2));
    usuario.Espera(1000);
    SimulateKey(VK_CONTROL, true);
    usuario.Clica(PontoDaCelula(grid, 3, 2));
    SimulateKey(VK_CONTROL, false);
    usuario.Clica(::GetDlgItem(dialogo, 1002));
    grade = ChavesNaGrade(dialogo);
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialogo, 1001));
    usuario.Clica(::GetDlgItem(dialogo, IDOK));
  });
  EXPECT_EQ(grade, (std::vector<std::string>{Texto(chaves_[1])}));
  T_Lista<unsigned long> ponteiros;
  edit.GetPonteiros(ponteiros);
  EXPECT_EQ(ponteiros.GetSize(), 0);
  EXPECT_EQ(edit.GetPosicao(), chaves_[1]);
  EXPECT_EQ(UsuarioSimulado::Texto(edit.m_hWnd), Texto(chaves_[1]));
  EXPECT_TRUE(edit.IsWindowEnabled());
  EXPECT_TRUE(edit.GetBtnConsulta()->IsWindowEnabled());

  // One order is the control's position, not a list: the dialog opens empty, and OK with no order
  // empties the control.
  Seleciona(edit, [&](UsuarioSimulado& usuario, HWND dialogo) {
    grade = ChavesNaGrade(dialogo);
    usuario.Clica(::GetDlgItem(dialogo, IDOK));
  });
  EXPECT_TRUE(grade.empty());
  EXPECT_EQ(edit.GetPosicao(), 0u);
  EXPECT_EQ(UsuarioSimulado::Texto(edit.m_hWnd), "0000-000000");
  EXPECT_TRUE(edit.IsWindowEnabled());
}

TEST_F(SelecaoDeOrdens, ResizingTheDialogKeepsItsControlsAnchored) {
  CEditVariasOP edit;
  Tela tela(edit, true, 0, kTopoTela);
  ASSERT_TRUE(edit.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste));
  struct Ancora {
    int id;
    int dx, dy, dlargura, daltura;  // what 40 more pixels of width and 30 of height do to it
  };
  const Ancora ancoras[] = {{1006, 0, 0, 40, 30}, {1000, 0, 0, 40, 30}, {1004, 0, 30, 0, 0},
                            {1001, 0, 30, 0, 0},  {1005, 0, 30, 40, 0}, {1003, 40, 30, 0, 0},
                            {1002, 40, 30, 0, 0}, {IDOK, 40, 30, 0, 0}, {IDCANCEL, 40, 30, 0, 0}};
  Seleciona(edit, [&](UsuarioSimulado& usuario, HWND dialogo) {
    std::vector<RECT> antes;
    for (const Ancora& ancora : ancoras) antes.push_back(UsuarioSimulado::Retangulo(::GetDlgItem(dialogo, ancora.id)));
    EXPECT_NE(::GetWindowLongA(dialogo, GWL_STYLE) & WS_THICKFRAME, 0);
    RECT janela{};
    ::GetWindowRect(dialogo, &janela);
    usuario.ArrastaMoldura(dialogo, janela.right - janela.left + 40, janela.bottom - janela.top + 30);
    for (size_t i = 0; i < std::size(ancoras); ++i) {
      const Ancora& a = ancoras[i];
      const RECT depois = UsuarioSimulado::Retangulo(::GetDlgItem(dialogo, a.id));
      SCOPED_TRACE(a.id);
      EXPECT_EQ(depois.left - antes[i].left, a.dx);
      EXPECT_EQ(depois.top - antes[i].top, a.dy);
      EXPECT_EQ((depois.right - depois.left) - (antes[i].right - antes[i].left), a.dlargura);
      EXPECT_EQ((depois.bottom - depois.top) - (antes[i].bottom - antes[i].top), a.daltura);
    }
    usuario.Clica(::GetDlgItem(dialogo, IDCANCEL));
  });
}

// The dialog shows four whole rows: the rest are reached by scrolling, here with the keyboard.
TEST_F(SelecaoDeOrdens, TheFortiethOfFortyOrdersIsReachedWithTheKeyboardAndRemoved) {
  ASSERT_NO_FATAL_FAILURE(EmiteOPs(buffer_.GetIOP(), 37, chaves_));
  ASSERT_EQ(chaves_.size(), 40u);
  CPPProdutoServico produto;
  produto.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  CEditVariasOPDlg dialogo;
  dialogo.SetTrataProduto(&produto);
  T_Lista<unsigned long> chaves;
  for (uint32_t chave : chaves_) chaves.Add(chave);
  dialogo.SetChavesOP(chaves);

  bool escondida = false;
  CRect ultima;
  CRect cliente;
  std::vector<std::string> grade;
  usuario_.RoteiroDoDialogo(kTituloSelecao, [&](UsuarioSimulado& usuario, HWND janela) {
    CQVGrid& grid = GridDe(janela);
    grid.GetClientRect(&cliente);
    escondida = grid.GetRetanguloCelula(40, 1).top >= cliente.bottom;
    usuario.Clica(PontoDaCelula(grid, 1, 2));
    usuario.Tecla(VK_END);
    ultima = grid.GetRetanguloCelula(40, 1);
    usuario.Clica(::GetDlgItem(janela, 1002));
    grade = ChavesNaGrade(janela);
    usuario.Clica(::GetDlgItem(janela, IDOK));
  });
  ASSERT_EQ(dialogo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste, true), IDOK);
  EXPECT_TRUE(escondida) << "the fortieth order starts out of sight";
  EXPECT_GE(ultima.top, CQVGrid::kAlturaLinha) << "End scrolled it under the headings";
  EXPECT_LE(ultima.bottom, cliente.bottom);
  std::vector<std::string> restantes;
  for (size_t i = 0; i < 39; ++i) restantes.push_back(Texto(chaves_[i]));
  EXPECT_EQ(grade, restantes);
  dialogo.GetChavesOP(chaves);
  EXPECT_EQ(chaves.GetSize(), 39);
}

// The first columns' headings and widths, in display order.
std::vector<std::pair<std::string, int>> PrimeirasColunas(HWND dialogo) {
  CQVGrid& grid = GridDe(dialogo);
  std::vector<std::pair<std::string, int>> colunas;
  for (int coluna = 1; coluna <= 4; ++coluna) {
    colunas.emplace_back(static_cast<const char*>(grid.GetTituloColuna(coluna)), grid.GetColuna(coluna).largura);
  }
  return colunas;
}

// Drags a heading's right edge by dx pixels.
void ArrastaBorda(UsuarioSimulado& usuario, CQVGrid& grid, int coluna, int dx) {
  const CRect cabecalho = grid.GetRetanguloCelula(0, coluna);
  POINT borda = {cabecalho.right, cabecalho.CenterPoint().y};
  grid.ClientToScreen(&borda);
  usuario.Arrasta(borda, POINT{borda.x + dx, borda.y});
}

TEST_F(SelecaoDeOrdens, AColumnMovedAndResizedStaysSoWhenTheDialogOpensAgain) {
  CEditVariasOP edit;
  Tela tela(edit, true, 0, kTopoTela);
  ASSERT_TRUE(edit.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste));
  std::vector<std::pair<std::string, int>> arranjada;
  Seleciona(edit, [&](UsuarioSimulado& usuario, HWND dialogo) {
    CQVGrid& grid = GridDe(dialogo);
    usuario.Arrasta(PontoDaCelula(grid, 0, 4), PontoDaCelula(grid, 0, 2));
    ArrastaBorda(usuario, grid, 2, 40);
    ArrastaBorda(usuario, grid, 1, -100);
    arranjada = PrimeirasColunas(dialogo);
    usuario.Clica(::GetDlgItem(dialogo, IDCANCEL));
  });
  const std::vector<std::pair<std::string, int>> esperada = {
      {"Chave", CQVGrid::kLarguraMinima}, {"Descrição"_ansi, 190}, {"Número"_ansi, 80}, {"Código"_ansi, 100}};
  EXPECT_EQ(arranjada, esperada);

  std::vector<std::pair<std::string, int>> reaberta;
  Seleciona(edit, [&](UsuarioSimulado& usuario, HWND dialogo) {
    reaberta = PrimeirasColunas(dialogo);
    usuario.Clica(::GetDlgItem(dialogo, IDCANCEL));
  });
  EXPECT_EQ(reaberta, esperada);
}

// The reads of the orders that a dialog is given, as the control gives them: an order that cannot
// be read is reported and left out, the other reads failing are reported and the order is listed
// with what was read.
TEST_F(SelecaoDeOrdens, FailedReadsAreReportedAndOnlyAnUnreadableOrderIsLeftOut) {
  constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);
  const uint32_t inexistente = TesteOP::Chave(999);
  base_.Produto.FalhaMetodo("LeProduto", 1, kNegado);
  filiais_.Filial.FalhaMetodo("Le", 1, kNegado, 1);
  base_.Plano.FalhaMetodo("Le", 1, kNegado);

  // A fourth order naming a process flow, a collection and an account that do not exist.
  OPTeste orfa = NovaOP({{processos_[0], true}}, {{kProdutoFabricado, Quantidade(5)}});
  orfa.cabecalho.lPonteiroFluxoProcesso = 77;
  orfa.cabecalho.lPonteiroColecao = 77;
  orfa.cabecalho.lPonteiroForEPTETPE = 77;
  uint32_t chaveOrfa = 0;
  ASSERT_EQ(buffer_.GetIOP()->GravaOP(0, orfa.Registro(), &chaveOrfa), S_OK);
  CPPProdutoServico produto;
  produto.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  CEditVariasOPDlg dialogo;
  dialogo.SetTrataProduto(&produto);
  T_Lista<unsigned long> chaves;
  for (unsigned long chave : {static_cast<unsigned long>(chaves_[0]), static_cast<unsigned long>(inexistente),
                              static_cast<unsigned long>(chaves_[1]), static_cast<unsigned long>(chaveOrfa)}) {
    chaves.Add(chave);
  }
  dialogo.SetChavesOP(chaves);
  dialogo.GetChavesOP(chaves);
  EXPECT_EQ(Chaves(chaves), (std::vector<unsigned long>{chaves_[0], chaves_[1], chaveOrfa}))
      << "no key 0 in the list";
  // The grid's rows keep to their orders: each shows what its reads gave.
  std::vector<std::vector<std::string>> linhas;
  usuario_.RoteiroDoDialogo(kTituloSelecao, [&linhas](UsuarioSimulado& usuario, HWND janela) {
    CQVGrid& grid = GridDe(janela);
    for (int linha = 1; linha <= grid.GetNumeroLinhas(); ++linha) {
      linhas.emplace_back();
      for (int coluna : {1, 3, 9, 10}) {
        linhas.back().push_back(static_cast<const char*>(grid.GetValorCelula(linha, coluna)));
      }
    }
    usuario.Clica(::GetDlgItem(janela, IDCANCEL));
  });
  EXPECT_EQ(dialogo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste, true), IDCANCEL);
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(linhas[0][0], Texto(chaves_[0]));
  EXPECT_EQ(linhas[0][1], "") << "its product could not be read";
  EXPECT_EQ(linhas[1][1], linhas[2][1]);
  EXPECT_NE(linhas[1][1], "");
  EXPECT_EQ(linhas[1][2], "0") << "its branch could not be read";
  EXPECT_EQ(linhas[2][2], "1");
  EXPECT_EQ(linhas[2][0], Texto(chaveOrfa));
  EXPECT_EQ(linhas[2][3], linhas[0][3]) << "the order type of every order was read";
  EXPECT_NE(linhas[2][3], "");

  // The first order's product, the order that does not exist, the second order's branch, then the
  // fourth order's flow, collection and account (the first orders have neither collection nor
  // account, which are then not read).
  std::vector<std::tuple<int32_t, int32_t, int32_t>> relatos;
  std::vector<HRESULT> falhas;
  for (const RelatoErroRudda& r : LeRelatosErroRudda()) {
    EXPECT_EQ(r.fonte, "EditVariasOPDlg");
    EXPECT_EQ(r.empresa, Instalacao::kEmpresa);
    relatos.emplace_back(r.lIdErro, r.lModulo, r.lLinha);
    falhas.push_back(r.hr);
  }
  const std::vector<std::tuple<int32_t, int32_t, int32_t>> esperados = {
      {334278, 24, 184}, {334260, 1706, 180}, {334316, 8, 203},
      {334294, 1704, 192}, {334308, 1714, 198}, {334324, 1, 209}};
  EXPECT_EQ(relatos, esperados);
  ASSERT_EQ(falhas.size(), esperados.size());
  for (size_t i : {0u, 2u, 5u}) EXPECT_EQ(falhas[i], kNegado) << i;
  for (size_t i : {1u, 3u, 4u}) EXPECT_TRUE(FAILED(falhas[i])) << i;
  produto.Finaliza();
}

}  // namespace
