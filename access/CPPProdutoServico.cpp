#include "access/CPPProdutoServico.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <new>

namespace {
// The bulk reading of the records as the product file keeps them, each with its own price.
constexpr int32_t kLeituraRegistroProprio = 1;

// An array of `quantidade` elements for the load, or null when it cannot be had. A size beyond the
// address space is refused here: array new throws for it even in its non-throwing form.
template <class T>
std::unique_ptr<T[]> NovoArray(uint32_t quantidade) {
  if (quantidade > static_cast<size_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(T)) return nullptr;
  return std::unique_ptr<T[]>(new (std::nothrow) T[quantidade]);
}
}  // namespace

void CPPProdutoServico::SetUsaBufferProduto(bool usa) {
  usaBufferProduto_ = usa;
  if (usa && GetInicializado()) CarregarBufferProduto();
}

void CPPProdutoServico::OnInicializa() {
  CPPTrataDadosGeral::OnInicializa();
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
  if (hr = UnidadeDoBuffer(produto->GetPonteiroUnidadeMedidaEstoque(), unidade, hr); hr < 0) return hr;
  CPPDadosGradeProduto itens[3];
  const uint16_t grades[3] = {produto->GetPonteiroGrade1(), produto->GetPonteiroGrade2(), produto->GetPonteiroGrade3()};
  const uint16_t itensPosicao[3] = {posicao.iPonteiroItemGrade1, posicao.iPonteiroItemGrade2,
                                    posicao.iPonteiroItemGrade3};
  for (int g = 0; g < 3; ++g)
    if (hr = ItemGradeDoBuffer(grades[g], itensPosicao[g], itens[g], hr); hr < 0) return hr;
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
  if (lido < 0) return lido;
  bufferUnidade_.Guarda(ponteiro, registro);
  unidade.CopiarDe(&registro);
  return lido;
}

int32_t CPPProdutoServico::ItemGradeDoBuffer(uint16_t grade, uint16_t item, CPPDadosGradeProduto& itemGrade,
                                             int32_t resultado) {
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
  if (quantidade == 0) return true;
  bufferProduto_.InitHashTable(TamanhoTabelaDaContagem(quantidade));
  const std::unique_ptr<uint32_t[]> ponteiros = NovoArray<uint32_t>(quantidade);
  if (!ponteiros || FAILED(servidor->PonteirosProdutos(quantidade, ponteiros.get()))) return false;
  const std::unique_ptr<_REG_PRODUTOPS[]> registros = NovoArray<_REG_PRODUTOPS>(quantidade);
  if (!registros ||
      FAILED(servidor->LePonteirosProdutos(quantidade, ponteiros.get(), kLeituraRegistroProprio, registros.get())))
    return false;
  CPPDadosProduto produto;
  for (uint32_t i = 0; i < quantidade; ++i) {
    produto.CopiarDe(&registros[i]);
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
