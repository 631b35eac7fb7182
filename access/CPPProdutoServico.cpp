/*
 * Answers product lookups from three maps in memory, or hands them to LeProdutoServico. A load
 * fills the product map as a whole, while the unit and grid item maps grow as lookups miss them.
 * The three are emptied together, so units and grid items never outlast the products they were
 * read for. The loaded flag, set only from the result of CarregaProdutos, decides whether the maps
 * may answer.
 */
#include "access/CPPProdutoServico.h"

#include <vector>

#include "access/PPContagemServidor.h"

namespace {
// The bulk reading of the records as the product file keeps them, each with its own price.
constexpr int32_t kLeituraRegistroProprio = 1;
}  // namespace

// Before Inicializa this only records the choice; OnInicializa then does the load.
void CPPProdutoServico::SetUsaBufferProduto(bool usa) {
  usaBufferProduto_ = usa;
  if (usa && GetInicializado()) CarregarBufferProduto();
}

void CPPProdutoServico::OnInicializa() {
  CPPTrataDadosGeral::OnInicializa();
  // Needed with the buffer off as well: what is held was read for the previous session, perhaps
  // for another company.
  EsvaziaBuffers();
  if (usaBufferProduto_) CarregarBufferProduto();
}

int32_t CPPProdutoServico::GetInfoProdutoServico(const _REG_POSICAO_PRODUTOPS& posicao, CPPDadosInfoProdServ& info,
                                                 char tipo, uint16_t usTabelaPreco) {
  info.Limpar();
  if (tipo != 'P' || !usaBufferProduto_ || !bufferProdutoCarregado_)
    return LeProdutoServico(posicao, &info, tipo, usTabelaPreco);

  // A pointer the loaded file does not hold stands for an empty product from now on.
  CPPDadosProduto* produto = bufferProduto_.Procura(posicao.lPonteiroProduto);
  if (produto == nullptr) {
    bufferProduto_.Guarda(posicao.lPonteiroProduto, CPPDadosProduto());
    produto = bufferProduto_.Procura(posicao.lPonteiroProduto);
  }
  int32_t hr = 0;
  CPPDadosUnMedida unidade;
  // hr is passed through each step so that a buffered key does not erase an earlier result: if the
  // unit read returns 1 and the grid items are all buffered, the answer is 1.
  if (hr = UnidadeDoBuffer(produto->GetPonteiroUnidadeMedidaEstoque(), unidade, hr); hr < 0) return hr;
  CPPDadosGradeProduto itens[3];
  const uint16_t grades[3] = {produto->GetPonteiroGrade1(), produto->GetPonteiroGrade2(), produto->GetPonteiroGrade3()};
  const uint16_t itensPosicao[3] = {posicao.iPonteiroItemGrade1, posicao.iPonteiroItemGrade2,
                                    posicao.iPonteiroItemGrade3};
  for (int g = 0; g < 3; ++g)
    if (hr = ItemGradeDoBuffer(grades[g], itensPosicao[g], itens[g], hr); hr < 0) return hr;
  // Reached only when no read failed, so on an early return info is still as Limpar left it.
  PreencheInfoProduto(&info, posicao, *produto, unidade, itens[0], itens[1], itens[2]);
  return hr;
}

int32_t CPPProdutoServico::UnidadeDoBuffer(uint16_t ponteiro, CPPDadosUnMedida& unidade, int32_t resultado) {
  // The empty product of an absent pointer names no unit: there is nothing to read.
  if (ponteiro == 0) return resultado;
  if (const _REG_UNIDADES_MEDIDAPS* guardada = bufferUnidade_.Procura(ponteiro)) {
    unidade.CopiarDe(guardada);
    return resultado;
  }
  _REG_UNIDADES_MEDIDAPS registro{};
  const int32_t lido = LeUnidadeMedida(ponteiro, &registro);
  // A failed read is not stored, so the next lookup asks the server again.
  if (lido < 0) return lido;
  bufferUnidade_.Guarda(ponteiro, registro);
  unidade.CopiarDe(&registro);
  return lido;
}

int32_t CPPProdutoServico::ItemGradeDoBuffer(uint16_t grade, uint16_t item, CPPDadosGradeProduto& itemGrade,
                                             int32_t resultado) {
  // Without both halves of the key there is no item to read, and itemGrade keeps its default
  // values. The pair is needed because item 2 of grid 1 and item 2 of grid 3 are different
  // entries.
  if (grade == 0 || item == 0) return resultado;
  const PPChaveGrade chave{grade, item};
  if (const CPPDadosGradeProduto* guardado = bufferItemGrade_.Procura(chave)) {
    itemGrade = *guardado;
    return resultado;
  }
  const int32_t lido = LeItemGrade(grade, item, &itemGrade);
  if (lido < 0) return lido;
  bufferItemGrade_.Guarda(chave, itemGrade);
  return lido;
}

void CPPProdutoServico::CarregarBufferProduto() {
  EsvaziaBuffers();
  bufferProdutoCarregado_ = CarregaProdutos();
}

// Count, pointers, records; false when any of them fails. The arrays live only for the load.
bool CPPProdutoServico::CarregaProdutos() {
  IQVDF_Produto* servidor = GetIProduto();
  if (servidor == nullptr) return false;
  uint32_t quantidade = 0;
  if (FAILED(ContaProdutos(servidor, quantidade))) return false;
  // True with an empty map: every product asked for afterwards gets an empty entry instead of a
  // server call.
  if (quantidade == 0) return true;
  bufferProduto_.InitHashTable(TamanhoTabelaDaContagem(quantidade));
  std::vector<uint32_t> ponteiros;
  // The order matters: the array must have its size before the server is given its address. Both
  // server reads come before the first Guarda, so a failure leaves no half-filled product map.
  if (FAILED(PPDimensionaPelaContagem(ponteiros, quantidade)) ||
      FAILED(servidor->PonteirosProdutos(quantidade, ponteiros.data())))
    return false;
  std::vector<_REG_PRODUTOPS> registros;
  if (FAILED(PPDimensionaPelaContagem(registros, quantidade)) ||
      FAILED(servidor->LePonteirosProdutos(quantidade, ponteiros.data(), kLeituraRegistroProprio, registros.data())))
    return false;
  CPPDadosProduto produto;
  for (uint32_t i = 0; i < quantidade; ++i) {
    produto.CopiarDe(&registros[i]);
    // Record i is stored under pointer i, which relies on the server returning the records in the
    // order of the pointers sent.
    bufferProduto_.Guarda(ponteiros[i], produto);
  }
  return true;
}

void CPPProdutoServico::EsvaziaBuffers() {
  bufferProduto_.RemoveAll();
  bufferUnidade_.RemoveAll();
  bufferItemGrade_.RemoveAll();
  bufferProdutoCarregado_ = false;
}
