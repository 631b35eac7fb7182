// The order grid on a screen driven by the scripted user: its columns, the cells of orders, line
// selections reaching the dialog, a moved column keeping its content, the refresh, rows whose
// data lies outside the lists, the layout saved under the grid id, rows and columns past the
// window reached by scrolling, and a grid whose user may not configure it.
#include "controls/CPPGridOP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "access/CPPBufferDados.h"
#include "controls/COndrelDialog.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/win32/codepage.h"
#include "platform/win32/dialog.h"
#include "platform/win32/gdi.h"
#include "platform/win32/input.h"
#include "platform/win32/registry.h"
#include "platform/win32/scrollbar.h"
#include "tests/server/op/EmpresaOPFamilia.h"
#include "tests/support/Instalacao.h"
#include "tests/support/UsuarioSimulado.h"

namespace {

constexpr int IDD_TELA_GRID = 620;
constexpr int ID_GRID = 300;
// The last part of the path is the grid's id, so grids that share an id share one saved layout.
constexpr char kChaveGrid[] = "Software\\QV Rivovoda\\Fendra\\Grids\\Ondrel_CPPGridOP";

// The hooks of the dialog as the grid calls them.
struct Chamada {
  UINT id;
  int32_t linha;  // data index of a chosen line; -1 for a selection
  // Carries meaning only for a selection; a chosen line is recorded as false.
  bool selecionado;
  // Rows of a selection, numbered from 1; empty for a chosen line.
  std::vector<DWORD> linhas;
};

// Turns the array into a vector, which the tests can compare with == and keep after the call that
// passed the array has returned.
std::vector<DWORD> Copia(const CDWordArray& linhas) {
  std::vector<DWORD> copia;
  for (int i = 0; i < linhas.GetSize(); ++i) copia.push_back(linhas.GetAt(i));
  return copia;
}

// A dialog holding one grid control, which writes down the calls the grid makes to it. The control
// comes to life with the dialog; Mostra attaches the grid object to it afterwards.
class Tela : public COndrelDialog {
 public:
  Tela() : COndrelDialog(IDD_TELA_GRID, nullptr) {
    DialogTemplate tela = {"Ordens", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 700, 200, "", 0};
    tela.items = {{ID_GRID, kClasseGrid, "", 0, 0, 700, 200, WS_VISIBLE | WS_TABSTOP, 0}};
    // The template must be registered under this id before Create asks for it.
    RegisterDialogTemplate(AfxGetResourceHandle(), IDD_TELA_GRID, tela);
    // The click test counts on this: Enter has to choose a line in the grid and leave the dialog
    // window standing.
    HabilitaEnter(false);
    Create(IDD_TELA_GRID);
  }

  // Called when a selection changes. The -1 tells these records from chosen lines, whose index is
  // 0 or more.
  void OnLinhaSelecionadaGrid(UINT id, bool selecionado, CDWordArray* linhas) override {
    chamadas.push_back({id, -1, selecionado, Copia(*linhas)});
  }
  // Called when a line is chosen by double click or Enter. The index counts from 0, while the rows
  // of a selection count from 1.
  void OnLinhaSelecionadaGrid(UINT id, int32_t linha) override {
    chamadas.push_back({id, linha, false, {}});
  }

  std::vector<Chamada> chamadas;
};

// Orders (three unless told) whose elements carry their row's number in every text, so that a
// cell shows which element it was read from.
struct Listas {
  explicit Listas(int quantidade = 3) {
    // Cycled by i % 3: the first order reads "Não iniciada", the second "Concluída", and the third
    // has a status without a name, so its cell is empty.
    const char situacoes[] = {1, 50, 7};
    for (int i = 0; i < quantidade; ++i) {
      const std::string n = std::to_string(i + 1);
      CPPDadosOP op;
      // The key is made of the month, June 2025, and the order number, so the numbers 120, 121,
      // 122 and so on give each order its own key.
      op.SetChaveOP(QVMontaChave(QVMontaMesAno(6, 2025), 120 + i));
      op.SetNumeroOP(120 + i);
      // The day stays between 2 and 28, valid in June for any quantity. The scrolling test relies
      // on the values: order 40 has i = 39, 39 % 27 = 12, so day 14; order 26 has i = 25, so day
      // 27.
      op.SetDataEmissao(QVMontaData(2 + i % 27, 6, 2025));
      op.SetDataConclusao(QVMontaData(15, 6, 2025));
      op.SetDataPrevisaoInicio(QVMontaData(10, 7, 2025));
      op.SetDataPrevisaoConclusao(QVMontaData(31, 12, 2026));
      op.SetSituacao(situacoes[i % 3]);
      ops.Add(op);
      CPPDadosInfoProdServ produto;
      produto.SetCodigo(("P" + n).c_str());
      produto.SetNomeProdServ(("Produto " + n).c_str());
      produto.SetNomeItemGrade1(("Azul " + n).c_str());
      produto.SetNomeItemGrade2(("M " + n).c_str());
      produto.SetNomeItemGrade3(("Algodao " + n).c_str());
      produto.SetUnidadeMedida("UN");
      produtos.Add(produto);
      CPPDadosTipoOP tipo;
      tipo.SetDescricao(("Tipo " + n).c_str());
      tipos.Add(tipo);
      CPPDadosFluxo fluxo;
      fluxo.SetDescricao(("Fluxo " + n).c_str());
      fluxos.Add(fluxo);
      CPPDadosColecao colecao;
      colecao.SetDescricao(("Verao " + n).c_str());
      colecoes.Add(colecao);
      CPPDadosFilial filial;
      filial.SetCodigo(i + 1);
      filiais.Add(filial);
      CPPDadosPlanoDF conta;
      conta.SetNome(("Cliente " + n).c_str());
      contas.Add(conta);
    }
  }
  // Removes element i of every list, as the selection dialog does.
  void Remove(int i) {
    // A grid row is put together from the elements with the same index in all seven lists, so they
    // must shrink together. Later elements move down by one: after Remove(0) the old second order
    // is at index 0.
    ops.RemoveAt(i);
    produtos.RemoveAt(i);
    tipos.RemoveAt(i);
    fluxos.RemoveAt(i);
    colecoes.RemoveAt(i);
    filiais.RemoveAt(i);
    contas.RemoveAt(i);
  }

  // The grid receives the addresses of these lists, not copies, so a removal shows in its cells at
  // once, while its row count waits for Atualiza.
  T_Lista<CPPDadosOP> ops;
  T_Lista<CPPDadosInfoProdServ> produtos;
  T_Lista<CPPDadosTipoOP> tipos;
  T_Lista<CPPDadosFluxo> fluxos;
  T_Lista<CPPDadosColecao> colecoes;
  T_Lista<CPPDadosFilial> filiais;
  T_Lista<CPPDadosPlanoDF> contas;
};

// The column order saved under the grid id; "(none)" when there is none.
std::string OrdemSalva() {
  // Reads back the order as text, with zero-based original column numbers in the sequence in which
  // they are now shown. A missing key and a missing value both give "(none)".
  HKEY chave = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kChaveGrid, 0, KEY_READ, &chave) != ERROR_SUCCESS) return "(none)";
  // Eighteen columns need 43 characters, 26 digits and 17 commas, so the text fits, and the zero
  // fill keeps it terminated.
  char ordem[128] = {};
  DWORD tamanho = sizeof ordem;
  const LONG lido = RegQueryValueExA(chave, "Ordem", nullptr, nullptr, reinterpret_cast<BYTE*>(ordem), &tamanho);
  // Closed before the result is looked at, so the key is released whether or not the value was
  // read.
  RegCloseKey(chave);
  return lido == ERROR_SUCCESS ? ordem : "(none)";
}

// The screen point of a cell's centre.
POINT PontoDe(const CQVGrid& grid, int linha, int coluna) {
  // Row 0 is the heading row and columns count from 1. The rectangle is in client coordinates,
  // while the simulated mouse works in screen ones, hence the conversion.
  POINT ponto = grid.GetRetanguloCelula(linha, coluna).CenterPoint();
  grid.ClientToScreen(&ponto);
  return ponto;
}

// Attaches the grid to the screen's custom control and shows the lists, as the grid's owner does.
bool Mostra(CPPGridOP& grid, Tela& tela, Listas& listas) {
  // Works only once the dialog has created its controls, so the screen must exist by now; without
  // the control nothing else is set up.
  if (!grid.SubclassDlgItem(ID_GRID, &tela)) return false;
  grid.SetListas(&listas.ops, &listas.produtos, &listas.tipos, &listas.fluxos, &listas.colecoes,
                 &listas.filiais, &listas.contas);
  // The columns are defined here and the rows counted by Atualiza, which needs the lists set
  // above.
  grid.OnInitialUpdate();
  grid.Atualiza();
  return true;
}

class CPPGridOPTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears keys and buttons first, so that no test starts with input left over from another.
    ResetSimulatedInput();
    ASSERT_TRUE(Mostra(grid_, tela_, listas_));
  }

  POINT Ponto(int linha, int coluna) { return PontoDe(grid_, linha, coluna); }
  // A screen point of the grid window, from its top left corner.
  POINT NaJanela(int x, int y) {
    // Measured from the window and not its client area, because the scroll bars the tests click
    // lie outside the latter.
    RECT janela = {};
    ::GetWindowRect(grid_.m_hWnd, &janela);
    return POINT{janela.left + x, janela.top + y};
  }
  // Clicks a row with Ctrl or Shift held. The wait at the end keeps the next click from pairing
  // with this one as a double click; the double click in the test of chosen lines leaves it out on
  // purpose.
  void ClicaCom(UINT tecla, int linha) {
    SimulateKey(tecla, true);
    usuario_.Clica(Ponto(linha, 1));
    SimulateKey(tecla, false);
    usuario_.Espera(1000);
  }
  // The texts of one row through the same call for each column. The vector counts from 0, so
  // column 18, the status, is at index 17.
  std::vector<std::string> Linha(int linha) {
    std::vector<std::string> celulas;
    for (int c = 1; c <= grid_.GetNumeroColunas(); ++c) {
      celulas.push_back(static_cast<const char*>(grid_.GetValorCelula(linha, c)));
    }
    return celulas;
  }
  // Rows in the grid's own numbering, from 1.
  std::vector<DWORD> Selecionadas() {
    CDWordArray linhas;
    grid_.GetLinhasSelecionadas(linhas);
    return Copia(linhas);
  }
  // The texts the grid painted last.
  std::vector<std::string> Pintados() {
    // Taken from the window's record of drawing calls, so it shows what reached the screen, while
    // Linha asks the grid for values whether or not they are visible.
    std::vector<std::string> textos;
    for (const PaintRecord& registro : WindowDisplayList(grid_.m_hWnd)) {
      if (registro.kind == PaintKind::kDrawText && !registro.lines.empty()) {
        textos.push_back(registro.lines[0].text);
      }
    }
    return textos;
  }

  Instalacao instalacao_;
  TestClock relogio_;
  // Holds on to the clock, which must therefore be declared before it.
  UsuarioSimulado usuario_{relogio_};
  // Declared before the grid so that it is destroyed after it: the grid keeps pointers to these
  // lists.
  Listas listas_;
  // Constructed before the screen, as a dialog's member grid is, so that its window class exists
  // when the dialog creates its controls; the screen goes first.
  CPPGridOP grid_;
  Tela tela_;
};

TEST_F(CPPGridOPTest, EighteenColumnsAndAnUnchangedLayoutNotSaved) {
  struct Coluna {
    const char* titulo;
    int alinhamento, largura, tipo;
  };
  // In the order shown from the left: column c is compared with entry c - 1.
  const Coluna esperadas[] = {
      {"Chave", 0, 80, 3},         {"Número"_ansi, 2, 80, 1},    {"Código"_ansi, 0, 100, 3},
      {"Descrição"_ansi, 0, 150, 3}, {"Grade 1", 0, 100, 3},     {"Grade 2", 0, 100, 3},
      {"Grade 3", 0, 100, 3},      {"Un. Medida", 0, 60, 3},     {"Filial", 2, 60, 1},
      {"Tipo OP", 0, 150, 3},      {"Fluxo", 0, 150, 3},         {"Projeto", 0, 150, 3},
      {"Emissão"_ansi, 1, 80, 4},  {"Conclusão"_ansi, 1, 80, 3}, {"Prev. Início"_ansi, 1, 100, 4},
      {"Prev. Fim", 1, 100, 3},    {"Cliente/Fornecedor", 0, 150, 3},
      {"Situação"_ansi, 0, 80, 3},
  };
  // Stops the test here on a different count, since the loop below asks for columns up to 18.
  ASSERT_EQ(grid_.GetNumeroColunas(), 18);
  for (int c = 1; c <= 18; ++c) {
    const Coluna& esperada = esperadas[c - 1];
    const QVGridColuna& coluna = grid_.GetColuna(c);
    SCOPED_TRACE(esperada.titulo);
    EXPECT_STREQ(coluna.titulo, esperada.titulo);
    // Row 0 gives the headings through the same call that gives the cells.
    EXPECT_STREQ(grid_.GetValorCelula(0, c), esperada.titulo);
    EXPECT_EQ(coluna.alinhamento, esperada.alinhamento);
    EXPECT_EQ(coluna.largura, esperada.largura);
    EXPECT_EQ(coluna.tipo, esperada.tipo);
    EXPECT_EQ(coluna.tamanho, 10);
    EXPECT_EQ(coluna.casasDecimais, 0);
    EXPECT_EQ(coluna.visivel, 1);
  }
  EXPECT_STREQ(grid_.GetIdGrid(), "Ondrel_CPPGridOP");
  EXPECT_STREQ(grid_.GetValorCelula(1, 0), "") << "row numbers are not shown";

  // The layout is written when the window goes, so the registry can only be checked after this.
  tela_.DestroyWindow();
  HKEY chave = nullptr;
  // Looks for the key itself, since OrdemSalva would also answer "(none)" for a key that exists
  // without an order in it.
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, kChaveGrid, 0, KEY_READ, &chave), ERROR_SUCCESS)
      << "a layout the user did not change is not saved";
}

TEST_F(CPPGridOPTest, CellsOfAnOrderWithTwoDigitDatesAndStatusNames) {
  ASSERT_EQ(grid_.GetNumeroLinhas(), 3);
  // The expected key goes through the same conversion as the cell, so the test does not depend on
  // how a key is written.
  const std::string chave = static_cast<const char*>(QVChaveParaTexto(listas_.ops[0].GetChaveOP()));
  const std::vector<std::string> primeira = {
      chave, "120", "P1", "Produto 1", "Azul 1", "M 1", "Algodao 1", "UN", "1", "Tipo 1",
      "Fluxo 1", "Verao 1", "02/06/25", "15/06/25", "10/07/25", "31/12/26", "Cliente 1", "Não iniciada"_ansi};
  EXPECT_EQ(Linha(1), primeira);
  EXPECT_EQ(Linha(2)[17], "Concluída"_ansi);
  EXPECT_EQ(Linha(3)[17], "") << "a status the module does not know";
  EXPECT_EQ(Linha(3)[1], "122");
}

TEST_F(CPPGridOPTest, RefreshAfterRemovalsShowsTheRestAndRowsPastTheListsStayEmpty) {
  listas_.Remove(0);
  // Before the refresh the grid still has three rows: the third lies past the lists.
  EXPECT_EQ(Linha(3), std::vector<std::string>(18, ""));
  EXPECT_EQ(Linha(1)[2], "P2");
  // The lists held the second and third orders; this drops the third, leaving one element behind a
  // grid that still counts three rows.
  listas_.Remove(1);
  EXPECT_EQ(Linha(2), std::vector<std::string>(18, ""));

  grid_.Atualiza();
  ASSERT_EQ(grid_.GetNumeroLinhas(), 1);
  EXPECT_EQ(Linha(1)[2], "P2");
  EXPECT_EQ(Linha(1)[1], "121");
}

TEST_F(CPPGridOPTest, ClicksSelectLinesAndChosenLinesReachTheDialog) {
  // A plain click leaves {2}. Ctrl then adds 3 and 1, and on row 2 takes it out again, leaving {1,
  // 3}. That last click is still the anchor, so Shift on row 3 selects 2 to 3 and drops row 1.
  usuario_.Clica(Ponto(2, 1));
  usuario_.Espera(1000);
  ClicaCom(VK_CONTROL, 3);
  ClicaCom(VK_CONTROL, 1);
  EXPECT_EQ(Selecionadas(), (std::vector<DWORD>{1, 2, 3})) << "ascending, whatever the click order";
  ClicaCom(VK_CONTROL, 2);
  EXPECT_EQ(Selecionadas(), (std::vector<DWORD>{1, 3}));
  ClicaCom(VK_SHIFT, 3);
  EXPECT_EQ(Selecionadas(), (std::vector<DWORD>{2, 3})) << "from the last line clicked";

  ASSERT_EQ(tela_.chamadas.size(), 5u);
  const bool selecionados[] = {true, true, true, false, true};
  // Each call carries the rows its click acted on, not the whole selection: Ctrl on row 3 reports
  // {3} though 2 is selected too, and the Shift click reports its range.
  const std::vector<DWORD> linhas[] = {{2}, {3}, {1}, {2}, {2, 3}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(tela_.chamadas[i].id, static_cast<UINT>(ID_GRID));
    EXPECT_EQ(tela_.chamadas[i].linha, -1);
    EXPECT_EQ(tela_.chamadas[i].selecionado, selecionados[i]) << i;
    EXPECT_EQ(tela_.chamadas[i].linhas, linhas[i]) << i;
  }

  // A double click on the third line, then Enter on the line clicked last (the first).
  tela_.chamadas.clear();
  // No wait between the two clicks, which is what makes them a double click.
  usuario_.Clica(Ponto(3, 4));
  usuario_.Clica(Ponto(3, 4));
  usuario_.Espera(1000);
  usuario_.Clica(Ponto(1, 2));
  usuario_.Tecla(VK_RETURN);
  std::vector<int32_t> escolhidas;
  for (const Chamada& chamada : tela_.chamadas) {
    // The clicks also report selections, recorded with -1, which are left out here.
    if (chamada.linha >= 0) escolhidas.push_back(chamada.linha);
  }
  EXPECT_EQ(escolhidas, (std::vector<int32_t>{2, 0})) << "data indexes of the chosen lines";
  EXPECT_TRUE(::IsWindow(tela_.m_hWnd)) << "Enter stays with the grid, the dialog goes on";
}

TEST_F(CPPGridOPTest, DraggedHeadingMovesItsColumnWithItsContentAndTheLayoutIsSaved) {
  // "Descrição" (the fourth column) dragged onto the second one.
  usuario_.MoveMouse(Ponto(0, 4));
  SimulateMouseButton(VK_LBUTTON, true);
  usuario_.MoveMouse(Ponto(0, 2));
  SimulateMouseButton(VK_LBUTTON, false);
  usuario_.Espera(10);

  EXPECT_STREQ(grid_.GetTituloColuna(2), "Descrição"_ansi);
  EXPECT_STREQ(grid_.GetValorCelula(1, 2), "Produto 1");
  EXPECT_STREQ(grid_.GetTituloColuna(3), "Número"_ansi);
  EXPECT_STREQ(grid_.GetValorCelula(1, 3), "120");
  EXPECT_STREQ(grid_.GetValorCelula(1, 4), "P1");
  EXPECT_STREQ(grid_.GetValorCelula(1, 5), "Azul 1");
  const CRect celula = grid_.GetRetanguloCelula(1, 2);
  bool pintada = false;
  for (const PaintRecord& registro : WindowDisplayList(grid_.m_hWnd)) {
    if (registro.kind != PaintKind::kDrawText || registro.lines.empty()) continue;
    // Both left edges are in client coordinates. Finding the text is not enough: it must start
    // where the new second column starts.
    if (registro.lines[0].text == "Produto 1") pintada = registro.rect.left == celula.left;
  }
  EXPECT_TRUE(pintada) << "the moved column is painted in its new place";

  tela_.DestroyWindow();
  // Original column 3, "Descrição" counted from 0, now comes second; the others keep their
  // relative order.
  EXPECT_EQ(OrdemSalva(), "0,3,1,2,4,5,6,7,8,9,10,11,12,13,14,15,16,17");
}

TEST_F(CPPGridOPTest, RowsAndColumnsPastTheWindowAreReachedByTheBarsTheWheelAndTheKeys) {
  Listas quarenta(40);
  grid_.SetListas(&quarenta.ops, &quarenta.produtos, &quarenta.tipos, &quarenta.fluxos,
                  &quarenta.colecoes, &quarenta.filiais, &quarenta.contas);
  grid_.Atualiza();
  usuario_.Espera(10);
  // The screen's 1050 x 325 pixels less both bars: fourteen whole rows under the headings; the
  // last eight columns (from "Projeto", the 11th) fit the width.
  const LONG estilo = ::GetWindowLongA(grid_.m_hWnd, GWL_STYLE);
  EXPECT_TRUE((estilo & WS_VSCROLL) && (estilo & WS_HSCROLL));
  SCROLLINFO vertical = {sizeof vertical, SIF_ALL, 0, 0, 0, 0, 0};
  SCROLLINFO horizontal = vertical;
  ASSERT_TRUE(::GetScrollInfo(grid_.m_hWnd, SB_VERT, &vertical));
  ASSERT_TRUE(::GetScrollInfo(grid_.m_hWnd, SB_HORZ, &horizontal));
  // Rows count from 0 in the bar, so forty rows end at 39. With a page of 14 the last position is
  // 39 - 14 + 1 = 26, which puts row 27 at the top and row 40 at the bottom.
  EXPECT_EQ(vertical.nMax, 39);
  EXPECT_EQ(vertical.nPage, 14u);
  EXPECT_EQ(horizontal.nMax, 17);
  // Columns 11 to 18 take 890 pixels, 920 with the 30 of the row headers. Column 10 would add 150
  // and go past the window's 1050.
  EXPECT_EQ(horizontal.nPage, 8u);

  // These helpers only build the action; it runs when the loop reaches its step. Their arguments
  // are captured by value because the helper has returned by then.
  auto tecla = [this](UINT vk) { return [this, vk] { usuario_.Tecla(vk); }; };
  auto shift = [this](UINT vk) { return [this, vk] { usuario_.TeclaShift(vk); }; };
  auto roda = [this](int entalhes) { return [this, entalhes] { usuario_.Roda(entalhes); }; };
  // Window coordinates: x 1042 falls on the vertical bar at the right, y 317 on the horizontal one
  // at the bottom.
  auto clica = [this](int x, int y) { return [this, x, y] { usuario_.Clica(NaJanela(x, y)); }; };
  // Sends the scroll message straight to the grid, for requests that are awkward to make with the
  // mouse. The position matters only for the thumb.
  auto rola = [this](UINT mensagem, WORD pedido, WORD posicao) {
    return [this, mensagem, pedido, posicao] {
      ::SendMessageA(grid_.m_hWnd, mensagem, MAKEWPARAM(pedido, posicao), 0);
    };
  };
  // What must hold after an action. Steps are not independent: each starts from the rows, columns
  // and selection the one before left.
  struct Passo {
    const char* nome;
    std::function<void()> acao;
    int primeira_linha, primeira_coluna, atual;
    DWORD de, ate;  // the rows selected
  };
  // Keys move the current row and scroll just enough to show it: PgDn from row 1 goes to 15, so
  // rows 2 to 15 are visible. Shift extends from the anchor, 15, and a plain key drops the range.
  // The wheel moves three rows a notch, 15 to 21 and back to 18; the track moves a page, 19 to 5;
  // thumb position 20 puts row 21 on top. Scrolling by wheel or bar leaves row 15 current and
  // selected even when it is out of sight.
  const Passo passos[] = {
      {"a click on the second row", [this] { usuario_.Clica(Ponto(2, 1)); }, 1, 1, 2, 2, 2},
      {"End", tecla(VK_END), 27, 1, 40, 40, 40},
      {"Home", tecla(VK_HOME), 1, 1, 1, 1, 1},
      {"PgDn, a page of fourteen", tecla(VK_NEXT), 2, 1, 15, 15, 15},
      {"Shift+PgDn, from the anchor", shift(VK_NEXT), 16, 1, 29, 15, 29},
      {"Shift+Up", shift(VK_UP), 16, 1, 28, 15, 28},
      {"Down, one row again", tecla(VK_DOWN), 16, 1, 29, 29, 29},
      {"PgUp", tecla(VK_PRIOR), 15, 1, 15, 15, 15},
      {"the wheel two notches towards the user", roda(-2), 21, 1, 15, 15, 15},
      {"and one away", roda(1), 18, 1, 15, 15, 15},
      {"the bar's down arrow", clica(1042, 300), 19, 1, 15, 15, 15},
      {"the bar's track above the thumb", clica(1042, 100), 5, 1, 15, 15, 15},
      {"the thumb at 20", rola(WM_VSCROLL, SB_THUMBTRACK, 20), 21, 1, 15, 15, 15},
      {"the bottom", rola(WM_VSCROLL, SB_BOTTOM, 0), 27, 1, 15, 15, 15},
      {"the bottom bar's right arrow", clica(1026, 317), 27, 2, 15, 15, 15},
      {"Right", tecla(VK_RIGHT), 27, 3, 15, 15, 15},
      {"Left", tecla(VK_LEFT), 27, 2, 15, 15, 15},
      {"the right end", rola(WM_HSCROLL, SB_RIGHT, 0), 27, 11, 15, 15, 15},
      {"Right past the end", tecla(VK_RIGHT), 27, 11, 15, 15, 15},
  };
  for (const Passo& passo : passos) {
    SCOPED_TRACE(passo.nome);
    passo.acao();
    // Keeps clicks of neighbouring steps apart, so that two on the bar are not taken for a double
    // click.
    usuario_.Espera(1000);
    EXPECT_EQ(grid_.GetPrimeiraLinha(), passo.primeira_linha);
    EXPECT_EQ(grid_.GetPrimeiraColuna(), passo.primeira_coluna);
    EXPECT_EQ(grid_.GetLinhaAtual(), passo.atual);
    std::vector<DWORD> selecionadas;
    for (DWORD linha = passo.de; linha <= passo.ate; ++linha) selecionadas.push_back(linha);
    EXPECT_EQ(Selecionadas(), selecionadas);
  }
  ASSERT_TRUE(::GetScrollInfo(grid_.m_hWnd, SB_VERT, &vertical));
  // The bar's position counts from 0: 26 stands for row 27 at the top.
  EXPECT_EQ(vertical.nPos, 26) << "the bar follows the rows";

  // The last row in the last whole line of the window, the last columns beside the row headers.
  EXPECT_EQ(grid_.GetRetanguloCelula(40, 11), CRect(30, 280, 180, 300));
  const std::vector<std::string> pintados = Pintados();
  auto pintado = [&pintados](const std::string& texto) {
    return std::find(pintados.begin(), pintados.end(), texto) != pintados.end();
  };
  EXPECT_TRUE(pintado("14/06/25")) << "the fortieth order's issue date";
  EXPECT_TRUE(pintado("Situação"_ansi));
  EXPECT_FALSE(pintado("Chave")) << "the first column is scrolled out";
  // Row 26 is the one just above the first visible row, and no order from 27 to 40 has day 27, so
  // the text can't come from another row.
  EXPECT_FALSE(pintado("27/06/25")) << "the 26th order is above the window";
}

// A grid of the order grid's columns whose program does not let the user configure it.
class GradeFixa : public CPPGridOP {
 public:
  // Calls the version of CQVBrowserWnd and skips that of CPPGridOP, so everything the grid needs
  // must be set here, before that call.
  void OnInitialUpdate() override {
    // Moving and resizing are allowed on purpose: the test shows that the missing right to
    // configure outweighs both.
    SetPermiteMoverColunas(true);
    SetPermiteRedimensionarColunas(true);
    SetPermiteConfigurar(false);
    // The same id as the order grid, so that a layout saved by that one is there to be found and
    // ignored.
    SetIdGrid("Ondrel_CPPGridOP");
    SetNumeroColunas(kNumeroColunas);
    CQVBrowserWnd::OnInitialUpdate();
  }
};

TEST_F(CPPGridOPTest, WhereTheUserMayNotConfigureTheGridNothingMovesOrResizesAndNoLayoutIsRead) {
  // A layout saved where the user could change it.
  usuario_.Arrasta(Ponto(0, 4), Ponto(0, 2));
  ASSERT_STREQ(grid_.GetTituloColuna(2), "Descrição"_ansi);
  // Writes the moved layout to the registry before the second grid starts.
  tela_.DestroyWindow();

  // Declared before its screen for the same reason as in the fixture: the window class must exist
  // when the dialog creates its control.
  GradeFixa fixa;
  Tela tela;
  ASSERT_TRUE(Mostra(fixa, tela, listas_));
  EXPECT_STREQ(fixa.GetTituloColuna(2), "Número"_ansi) << "the saved layout is not put back";
  const CRect chave = fixa.GetRetanguloCelula(0, 1);
  // One pixel inside the right edge of the first heading, where a drag would resize the column. If
  // it worked, the width would go from 80 to 120.
  POINT borda = {chave.right - 1, chave.CenterPoint().y};
  fixa.ClientToScreen(&borda);
  usuario_.Arrasta(borda, POINT{borda.x + 40, borda.y});
  usuario_.Arrasta(PontoDe(fixa, 0, 4), PontoDe(fixa, 0, 2));
  usuario_.Espera(1000);
  EXPECT_EQ(fixa.GetColuna(1).largura, 80);
  EXPECT_STREQ(fixa.GetTituloColuna(2), "Número"_ansi);
  EXPECT_STREQ(fixa.GetTituloColuna(4), "Descrição"_ansi);
  CDWordArray selecionadas;
  fixa.GetLinhasSelecionadas(selecionadas);
  EXPECT_EQ(selecionadas.GetSize(), 0) << "a press on a heading selects nothing";

  // This grid's window goes too, the moment at which a layout could be written over the saved one.
  tela.DestroyWindow();
  EXPECT_EQ(OrdemSalva(), "0,3,1,2,4,5,6,7,8,9,10,11,12,13,14,15,16,17") << "the user's layout stays";
}

// Orders issued through the order class of a company, read back as the selection dialog reads them.
class GradeDeOrdens : public EmpresaOPFamilia {
 protected:
  void SetUp() override {
    ASSERT_EQ(metas_.Registro(), S_OK);
    EmpresaOPFamilia::SetUp();
    // A failed ASSERT only leaves the function it is in, so a failure in the base SetUp has to be
    // checked here before going on.
    if (HasFatalFailure()) return;
    buffer_.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    // Issues three orders and collects their keys, which the loop below uses to read each order
    // back.
    ASSERT_NO_FATAL_FAILURE(EmiteOPs(buffer_.GetIOP(), 3, chaves_));
    for (int i = 0; i < 3; ++i) {
      CPPDadosOP lida;
      ASSERT_EQ(buffer_.LeOP(chaves_[i], &lida, 0), S_OK);
      // Replaces only the orders; products, types and the other lists keep their made-up elements,
      // which are there because Listas starts with three of each.
      listas_.ops.SetAt(i, lida);
    }
    ASSERT_TRUE(Mostra(grid_, tela_, listas_));
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the window first, then the buffer, then the company.
    tela_.DestroyWindow();
    buffer_.Finaliza();
    EmpresaOPFamilia::TearDown();
  }
  std::string Celula(int linha, int coluna) {
    return static_cast<const char*>(grid_.GetValorCelula(linha, coluna));
  }

  MetasFalsas metas_;
  CPPBufferDados buffer_;
  std::vector<uint32_t> chaves_;
  Listas listas_;
  CPPGridOP grid_;
  Tela tela_;
};

TEST_F(GradeDeOrdens, IssuedOrdersShowTheirKeysDatesAndStatusAndARefreshShowsTheRest) {
  char emissao[12] = {};
  char fim[12] = {};
  QVDataParaTexto(DiaFixado(), emissao, false);
  // The orders are expected to end five days after the fixed day. The sum is an int, hence the
  // cast back to the date type.
  QVDataParaTexto(static_cast<uint16_t>(DiaFixado() + 5), fim, false);
  ASSERT_EQ(grid_.GetNumeroLinhas(), 3);
  for (int linha = 1; linha <= 3; ++linha) {
    SCOPED_TRACE(linha);
    EXPECT_EQ(Celula(linha, 1), static_cast<const char*>(QVChaveParaTexto(chaves_[linha - 1])));
    EXPECT_EQ(Celula(linha, 13), emissao);
    EXPECT_EQ(Celula(linha, 16), fim);
    EXPECT_EQ(Celula(linha, 18), "Não iniciada"_ansi);
  }
  EXPECT_EQ(std::string(emissao).size(), 8u) << "two-digit years";

  // Takes out the middle order, so the second row must now show the third key; a refresh that only
  // dropped the last row would fail here.
  listas_.Remove(1);
  grid_.Atualiza();
  ASSERT_EQ(grid_.GetNumeroLinhas(), 2);
  EXPECT_EQ(Celula(1, 1), static_cast<const char*>(QVChaveParaTexto(chaves_[0])));
  EXPECT_EQ(Celula(2, 1), static_cast<const char*>(QVChaveParaTexto(chaves_[2])));
}

}  // namespace
