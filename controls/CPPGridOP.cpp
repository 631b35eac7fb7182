/*
 * Shows production orders in a grid whose cell texts are taken from the owner's lists as the grid
 * asks for them. kColunas describes the columns, and its index is the logical column number that
 * TextoDaCelula switches on. SetListas only stores pointers; Atualiza then sets the row count. For
 * a cell, OnLoadCellStyle turns the displayed row and column into a data index and a logical
 * column and asks TextoDaCelula for the text. Selections travel the other way, to the parent
 * dialog.
 */
#include "controls/CPPGridOP.h"

#include "controls/COndrelDialog.h"
#include "controls/QVExecutaModulo.h"
#include "foundation/QVChave.h"
#include "model/PPDescricoesCodigos.h"
#include "platform/win32/codepage.h"

IMPLEMENT_DYNAMIC(CPPGridOP, CQVBrowserWnd)

BEGIN_MESSAGE_MAP(CPPGridOP, CQVBrowserWnd)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

struct ColunaOP {
  const char* titulo;
  int alinhamento;
  int largura;
  int tipo;
};

// The order is tied to the case numbers of TextoDaCelula: a column inserted in the middle shifts
// those after it, so the cases and kNumeroColunas must change with it.
const ColunaOP kColunas[CPPGridOP::kNumeroColunas] = {
    {"Chave", 0, 80, 3},
    {"Número"_ansi, 2, 80, 1},
    {"Código"_ansi, 0, 100, 3},
    {"Descrição"_ansi, 0, 150, 3},
    {"Grade 1", 0, 100, 3},
    {"Grade 2", 0, 100, 3},
    {"Grade 3", 0, 100, 3},
    {"Un. Medida", 0, 60, 3},
    {"Filial", 2, 60, 1},
    {"Tipo OP", 0, 150, 3},
    {"Fluxo", 0, 150, 3},
    {"Projeto", 0, 150, 3},
    {"Emissão"_ansi, 1, 80, 4},
    {"Conclusão"_ansi, 1, 80, 3},
    {"Prev. Início"_ansi, 1, 100, 4},
    {"Prev. Fim", 1, 100, 3},
    {"Cliente/Fornecedor", 0, 150, 3},
    {"Situação"_ansi, 0, 80, 3},
};

CString Data(uint16_t data) { return QVDataParaCString(data, false); }

// Checks for null and the upper bound only; DadoNasListas rejects negative indexes first.
template <class T>
bool Contem(const T_Lista<T>* lista, int i) {
  return lista != nullptr && i < lista->GetSize();
}

}  // namespace

CPPGridOP::CPPGridOP() = default;

void CPPGridOP::SetListas(T_Lista<CPPDadosOP>* ops, T_Lista<CPPDadosInfoProdServ>* produtos,
                          T_Lista<CPPDadosTipoOP>* tipos, T_Lista<CPPDadosFluxo>* fluxos,
                          T_Lista<CPPDadosColecao>* colecoes, T_Lista<CPPDadosFilial>* filiais,
                          T_Lista<CPPDadosPlanoDF>* contas) {
  m_pListaOP = ops;
  m_pListaInfoProdServ = produtos;
  m_pListaTipoOP = tipos;
  m_pListaFluxo = fluxos;
  m_pListaColecao = colecoes;
  m_pListaFilial = filiais;
  m_pListaPlanoDF = contas;
}

void CPPGridOP::Atualiza() {
  SetNumeroLinhas(0);
  Reset(true);
  // The order list alone sets the number of rows; a null one gives none.
  SetNumeroLinhas(m_pListaOP != nullptr ? m_pListaOP->GetSize() : 0);
}

void CPPGridOP::OnInitialUpdate() {
  SetTipoSelecao(m_nTipoSelecao);
  SetPermiteMoverColunas(true);
  SetPermiteRedimensionarColunas(true);
  SetGravaConfiguracao(false);
  SetPermiteOrdenar(false);
  SetMostraNumeroLinhas(0);
  SetPermiteConfigurar(true);
  SetIdGrid("Ondrel_CPPGridOP");
  SetNumeroColunas(kNumeroColunas);
  CQVBrowserWnd::OnInitialUpdate();
}

bool CPPGridOP::GetDescricaoColuna(int indice, QVGridColuna& coluna) {
  if (indice < 0 || indice >= kNumeroColunas) return false;
  const ColunaOP& linha = kColunas[indice];
  coluna.titulo = linha.titulo;
  coluna.alinhamento = linha.alinhamento;
  coluna.largura = linha.largura;
  coluna.tipo = linha.tipo;
  coluna.tamanho = 10;
  coluna.casasDecimais = 0;
  coluna.visivel = 1;
  return true;
}

BOOL CPPGridOP::OnLoadCellStyle(int linha, int coluna, CQVGridEstilo& estilo) {
  if (CQVBrowserWnd::OnLoadCellStyle(linha, coluna, estilo)) return TRUE;
  // Row 0 and column 0 show no list data, so their style stays as the base call left it.
  if (linha == 0 || coluna == 0) return TRUE;
  const int dado = GetIndiceDado(linha);
  // The user can move columns, so the displayed position is mapped to the logical index before the
  // text is chosen.
  const int logica = GetIndiceColuna(GetTituloColuna(coluna));
  estilo.valor = TextoDaCelula(logica, dado);
  return TRUE;
}

void CPPGridOP::OnLinhaSelecionada(int linha) {
  auto* dialogo = dynamic_cast<COndrelDialog*>(GetParent());
  // The parent gets the data index, not the grid row; a parent of another class is told nothing.
  if (dialogo != nullptr) dialogo->OnLinhaSelecionadaGrid(GetDlgCtrlID(), GetIndiceDado(linha));
}

void CPPGridOP::OnLinhasSelecionadas(bool selecionado, CDWordArray* linhas) {
  auto* dialogo = dynamic_cast<COndrelDialog*>(GetParent());
  if (dialogo != nullptr) dialogo->OnLinhaSelecionadaGrid(GetDlgCtrlID(), selecionado, linhas);
}

void CPPGridOP::OnDestroy() {
  // The changed layout is written before the base class handles the destruction.
  if (GetConfiguracaoAlterada()) GravaGridNoRegistry();
  CQVBrowserWnd::OnDestroy();
}

// All seven lists must hold the index, or the whole row is blank: with 5 orders but 4 elements in
// m_pListaPlanoDF, data index 4 shows no text at all, not even its order number. TextoDaCelula
// relies on this check before each ElementAt.
bool CPPGridOP::DadoNasListas(int dado) const {
  return dado >= 0 && Contem(m_pListaOP, dado) && Contem(m_pListaInfoProdServ, dado) &&
         Contem(m_pListaTipoOP, dado) && Contem(m_pListaFluxo, dado) &&
         Contem(m_pListaColecao, dado) && Contem(m_pListaFilial, dado) &&
         Contem(m_pListaPlanoDF, dado);
}

CString CPPGridOP::TextoDaCelula(int coluna, int dado) const {
  if (!DadoNasListas(dado)) return CString();
  const CPPDadosOP& op = m_pListaOP->ElementAt(dado);
  const CPPDadosInfoProdServ& produto = m_pListaInfoProdServ->ElementAt(dado);
  CString texto;
  switch (coluna) {
    case 0: return QVChaveParaTexto(op.GetChaveOP());
    case 1: texto.Format("%lu", static_cast<unsigned long>(op.GetNumeroOP())); return texto;
    case 2: return produto.GetCodigo();
    case 3: return produto.GetNomeProdServ();
    case 4: return produto.GetNomeItemGrade1();
    case 5: return produto.GetNomeItemGrade2();
    case 6: return produto.GetNomeItemGrade3();
    case 7: return produto.GetUnidadeMedida();
    case 8:
      texto.Format("%u", static_cast<unsigned>(m_pListaFilial->ElementAt(dado).GetCodigo()));
      return texto;
    case 9: return m_pListaTipoOP->ElementAt(dado).GetDescricao();
    case 10: return m_pListaFluxo->ElementAt(dado).GetDescricao();
    // The column headed "Projeto" is filled from m_pListaColecao, and "Cliente/Fornecedor" further
    // down from m_pListaPlanoDF.
    case 11: return m_pListaColecao->ElementAt(dado).GetDescricao();
    case 12: return Data(op.GetDataEmissao());
    case 13: return Data(op.GetDataConclusao());
    case 14: return Data(op.GetDataPrevisaoInicio());
    case 15: return Data(op.GetDataPrevisaoConclusao());
    case 16: return m_pListaPlanoDF->ElementAt(dado).GetNome();
    case 17: return GetDescricaoSituacaoOP(op.GetSituacao());
    default: return CString();
  }
}
