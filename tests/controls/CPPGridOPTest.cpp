// The order grid on a screen driven by the scripted user: its columns, the cells of orders, line
// selections reaching the dialog, a moved column keeping its content, the refresh, rows whose
// data lies outside the lists, and the layout saved under the grid id.
#include "controls/CPPGridOP.h"

#include <gtest/gtest.h>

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
#include "tests/server/op/EmpresaOPFamilia.h"
#include "tests/support/Instalacao.h"
#include "tests/support/UsuarioSimulado.h"

namespace {

constexpr int IDD_TELA_GRID = 620;
constexpr int ID_GRID = 300;
constexpr char kChaveGrid[] = "Software\\QV Rivovoda\\Fendra\\Grids\\Ondrel_CPPGridOP";

// The hooks of the dialog as the grid calls them.
struct Chamada {
  UINT id;
  int32_t linha;  // data index of a chosen line; -1 for a selection
  bool selecionado;
  std::vector<DWORD> linhas;
};

std::vector<DWORD> Copia(const CDWordArray& linhas) {
  std::vector<DWORD> copia;
  for (int i = 0; i < linhas.GetSize(); ++i) copia.push_back(linhas.GetAt(i));
  return copia;
}

class Tela : public COndrelDialog {
 public:
  Tela() : COndrelDialog(IDD_TELA_GRID, nullptr) {
    DialogTemplate tela = {"Ordens", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 700, 200, "", 0};
    tela.items = {{ID_GRID, kClasseGrid, "", 0, 0, 700, 200, WS_VISIBLE | WS_TABSTOP, 0}};
    RegisterDialogTemplate(AfxGetResourceHandle(), IDD_TELA_GRID, tela);
    HabilitaEnter(false);
    Create(IDD_TELA_GRID);
  }

  void OnLinhaSelecionadaGrid(UINT id, bool selecionado, CDWordArray* linhas) override {
    chamadas.push_back({id, -1, selecionado, Copia(*linhas)});
  }
  void OnLinhaSelecionadaGrid(UINT id, int32_t linha) override {
    chamadas.push_back({id, linha, false, {}});
  }

  std::vector<Chamada> chamadas;
};

// Three orders whose elements carry their row's number in every text, so that a cell shows
// which element it was read from.
struct Listas {
  Listas() {
    const char situacoes[] = {1, 50, 7};
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i + 1);
      CPPDadosOP op;
      op.SetChaveOP(QVMontaChave(QVMontaMesAno(6, 2025), 120 + i));
      op.SetNumeroOP(120 + i);
      op.SetDataEmissao(QVMontaData(2 + i, 6, 2025));
      op.SetDataConclusao(QVMontaData(15, 6, 2025));
      op.SetDataPrevisaoInicio(QVMontaData(10, 7, 2025));
      op.SetDataPrevisaoConclusao(QVMontaData(31, 12, 2026));
      op.SetSituacao(situacoes[i]);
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
    ops.RemoveAt(i);
    produtos.RemoveAt(i);
    tipos.RemoveAt(i);
    fluxos.RemoveAt(i);
    colecoes.RemoveAt(i);
    filiais.RemoveAt(i);
    contas.RemoveAt(i);
  }

  T_Lista<CPPDadosOP> ops;
  T_Lista<CPPDadosInfoProdServ> produtos;
  T_Lista<CPPDadosTipoOP> tipos;
  T_Lista<CPPDadosFluxo> fluxos;
  T_Lista<CPPDadosColecao> colecoes;
  T_Lista<CPPDadosFilial> filiais;
  T_Lista<CPPDadosPlanoDF> contas;
};

// Attaches the grid to the screen's custom control and shows the lists, as the grid's owner does.
bool Mostra(CPPGridOP& grid, Tela& tela, Listas& listas) {
  if (!grid.SubclassDlgItem(ID_GRID, &tela)) return false;
  grid.SetListas(&listas.ops, &listas.produtos, &listas.tipos, &listas.fluxos, &listas.colecoes,
                 &listas.filiais, &listas.contas);
  grid.OnInitialUpdate();
  grid.Atualiza();
  return true;
}

class CPPGridOPTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    ASSERT_TRUE(Mostra(grid_, tela_, listas_));
  }

  // The screen point of a cell's centre.
  POINT Ponto(int linha, int coluna) {
    CRect celula = grid_.GetRetanguloCelula(linha, coluna);
    POINT ponto = {(celula.left + celula.right) / 2, (celula.top + celula.bottom) / 2};
    grid_.ClientToScreen(&ponto);
    return ponto;
  }
  void ClicaCom(UINT tecla, int linha) {
    SimulateKey(tecla, true);
    usuario_.Clica(Ponto(linha, 1));
    SimulateKey(tecla, false);
    usuario_.Espera(1000);
  }
  std::vector<std::string> Linha(int linha) {
    std::vector<std::string> celulas;
    for (int c = 1; c <= grid_.GetNumeroColunas(); ++c) {
      celulas.push_back(static_cast<const char*>(grid_.GetValorCelula(linha, c)));
    }
    return celulas;
  }
  std::vector<DWORD> Selecionadas() {
    CDWordArray linhas;
    grid_.GetLinhasSelecionadas(linhas);
    return Copia(linhas);
  }

  Instalacao instalacao_;
  TestClock relogio_;
  UsuarioSimulado usuario_{relogio_};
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
  const Coluna esperadas[] = {
      {"Chave", 0, 80, 3},         {"Número"_ansi, 2, 80, 1},    {"Código"_ansi, 0, 100, 3},
      {"Descrição"_ansi, 0, 150, 3}, {"Grade 1", 0, 100, 3},     {"Grade 2", 0, 100, 3},
      {"Grade 3", 0, 100, 3},      {"Un. Medida", 0, 60, 3},     {"Filial", 2, 60, 1},
      {"Tipo OP", 0, 150, 3},      {"Fluxo", 0, 150, 3},         {"Projeto", 0, 150, 3},
      {"Emissão"_ansi, 1, 80, 4},  {"Conclusão"_ansi, 1, 80, 3}, {"Prev. Início"_ansi, 1, 100, 4},
      {"Prev. Fim", 1, 100, 3},    {"Cliente/Fornecedor", 0, 150, 3},
      {"Situação"_ansi, 0, 80, 3},
  };
  ASSERT_EQ(grid_.GetNumeroColunas(), 18);
  for (int c = 1; c <= 18; ++c) {
    const Coluna& esperada = esperadas[c - 1];
    const QVGridColuna& coluna = grid_.GetColuna(c);
    SCOPED_TRACE(esperada.titulo);
    EXPECT_STREQ(coluna.titulo, esperada.titulo);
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

  tela_.DestroyWindow();
  HKEY chave = nullptr;
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, kChaveGrid, 0, KEY_READ, &chave), ERROR_SUCCESS)
      << "a layout the user did not change is not saved";
}

TEST_F(CPPGridOPTest, CellsOfAnOrderWithTwoDigitDatesAndStatusNames) {
  ASSERT_EQ(grid_.GetNumeroLinhas(), 3);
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
  listas_.Remove(1);
  EXPECT_EQ(Linha(2), std::vector<std::string>(18, ""));

  grid_.Atualiza();
  ASSERT_EQ(grid_.GetNumeroLinhas(), 1);
  EXPECT_EQ(Linha(1)[2], "P2");
  EXPECT_EQ(Linha(1)[1], "121");
}

TEST_F(CPPGridOPTest, ClicksSelectLinesAndChosenLinesReachTheDialog) {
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
  const std::vector<DWORD> linhas[] = {{2}, {3}, {1}, {2}, {2, 3}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(tela_.chamadas[i].id, static_cast<UINT>(ID_GRID));
    EXPECT_EQ(tela_.chamadas[i].linha, -1);
    EXPECT_EQ(tela_.chamadas[i].selecionado, selecionados[i]) << i;
    EXPECT_EQ(tela_.chamadas[i].linhas, linhas[i]) << i;
  }

  // A double click on the third line, then Enter on the line clicked last (the first).
  tela_.chamadas.clear();
  usuario_.Clica(Ponto(3, 4));
  usuario_.Clica(Ponto(3, 4));
  usuario_.Espera(1000);
  usuario_.Clica(Ponto(1, 2));
  usuario_.Tecla(VK_RETURN);
  std::vector<int32_t> escolhidas;
  for (const Chamada& chamada : tela_.chamadas) {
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
    if (registro.lines[0].text == "Produto 1") pintada = registro.rect.left == celula.left;
  }
  EXPECT_TRUE(pintada) << "the moved column is painted in its new place";

  tela_.DestroyWindow();
  HKEY chave = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kChaveGrid, 0, KEY_READ, &chave), ERROR_SUCCESS);
  char ordem[128] = {};
  DWORD tamanho = sizeof ordem;
  EXPECT_EQ(RegQueryValueExA(chave, "Ordem", nullptr, nullptr, reinterpret_cast<BYTE*>(ordem), &tamanho),
            ERROR_SUCCESS);
  RegCloseKey(chave);
  EXPECT_STREQ(ordem, "0,3,1,2,4,5,6,7,8,9,10,11,12,13,14,15,16,17");
}

// Orders issued through the order class of a company, read back as the selection dialog reads them.
class GradeDeOrdens : public EmpresaOPFamilia {
 protected:
  void SetUp() override {
    ASSERT_EQ(metas_.Registro(), S_OK);
    EmpresaOPFamilia::SetUp();
    if (HasFatalFailure()) return;
    buffer_.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    ASSERT_NO_FATAL_FAILURE(EmiteOPs(buffer_.GetIOP(), 3, chaves_));
    for (int i = 0; i < 3; ++i) {
      CPPDadosOP lida;
      ASSERT_EQ(buffer_.LeOP(chaves_[i], &lida, 0), S_OK);
      listas_.ops.SetAt(i, lida);
    }
    ASSERT_TRUE(Mostra(grid_, tela_, listas_));
  }
  void TearDown() override {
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

  listas_.Remove(1);
  grid_.Atualiza();
  ASSERT_EQ(grid_.GetNumeroLinhas(), 2);
  EXPECT_EQ(Celula(1, 1), static_cast<const char*>(QVChaveParaTexto(chaves_[0])));
  EXPECT_EQ(Celula(2, 1), static_cast<const char*>(QVChaveParaTexto(chaves_[2])));
}

}  // namespace
