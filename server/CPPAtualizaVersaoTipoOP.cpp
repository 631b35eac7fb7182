/*
 * Converts two pairs of parent and child files with one algorithm, driven by a PPDefinicaoCadeia
 * that supplies the file names, lengths, offsets, field tables and message lines. Converte
 * prepares the step and its file lists and runs the work inside the step's frame; there
 * AbreArquivos fills an Arquivos, ConvertePais goes through the parents in record order and
 * ConverteFilhos follows each parent's chain. A parent is written after its children, because its
 * record stores where their block begins and how many they are.
 */
#include "server/CPPAtualizaVersaoTipoOP.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "foundation/QVCaminho.h"
#include "platform/win32/codepage.h"
#include "server/CPPNomesArquivos.h"

// Offsets are bytes of the little-endian records. Both groups keep the chain in the same places: the
// old parent names its first child at 4, each old child the next one at 4 (0 ends the chain), and
// the new parent keeps the first record of its block at 4.
struct PPDefinicaoCadeia {
  uint16_t usGrupo;
  const char* pszTitulo;
  void (*pListaArquivos)(CStringArray& lista);
  CString (*pArquivoPai)();
  CString (*pArquivoFilho)();
  uint32_t ulTamanhoPai;  // the same at both versions
  uint32_t ulTamanhoFilhoAntigo;
  uint32_t ulTamanhoFilhoNovo;
  size_t deslocamentoRemovido;    // old child: the byte that marks it removed
  size_t deslocamentoQuantidade;  // new parent: the 16-bit size of its block
  // Entries are new offset, old offset, length. The block's first record and size are not listed,
  // since ConvertePais writes them after the copy.
  std::span<const PPCampoCopiado> camposPai;
  // The parent's fields that are no plain copy; null: none.
  void (*pTextosPai)(const uint8_t* antigo, uint8_t* novo);
  std::span<const PPCampoCopiado> camposFilho;
  const char* pszSobras;
  const char* pszLerPai;
  const char* pszLerFilho;
  // Receives the old child's record number, not the number it gets in the new file.
  const char* pszGravarFilho;
  const char* pszGravarPai;
  const char* pszCadeia;  // the parent's number, then the child's
};

namespace {

constexpr const char* kPasso = "AtualizaV01_p_V02";
constexpr size_t kCadeia = 4;
constexpr size_t kPrimeiroDoBloco = 4;

// A text cut at its terminator or at the field's width, the rest of the field zero.
void CopiaTexto(const uint8_t* antigo, uint8_t* novo, size_t deslocamento, int largura) {
  PPCopiaTextoN(reinterpret_cast<char*>(novo + deslocamento), largura,
                reinterpret_cast<const char*>(antigo + deslocamento));
}

// {8, 12, 4} takes old bytes 12 to 15 to new bytes 8 to 11. The texts at 32 to 216 are left to
// TextosTipoOP.
constexpr PPCampoCopiado kCamposTipoOP[] = {{0, 0, 4}, {8, 12, 4}, {217, 217, 8}};

void TextosTipoOP(const uint8_t* antigo, uint8_t* novo) {
  CopiaTexto(antigo, novo, 32, 10);
  CopiaTexto(antigo, novo, 42, 50);
  // The five fields start at 92, 117, 142, 167 and 192; the last ends at 216, just before the
  // field at 217 that the table copies.
  for (size_t texto = 0; texto < 5; ++texto) CopiaTexto(antigo, novo, 92 + 25 * texto, 25);
}

// Old byte 12, the removed flag, is not carried over: only children where it is zero reach the new
// file.
constexpr PPCampoCopiado kCamposUsuarioTipoOP[] = {
    {0, 8, 2},  // the user's number
    {2, 10, 1},
    {3, 11, 1},
    {4, 13, 1},
};

// From old byte 28 on, the fields move down by six: {32, 38, 50} takes old bytes 38 to 87 to new
// bytes 32 to 81.
constexpr PPCampoCopiado kCamposFluxo[] = {{0, 0, 4}, {22, 28, 10}, {32, 38, 50}, {82, 88, 1}, {83, 89, 1}};

// A step of the flow as the flow server writes and reads it: the process, then at once whether the
// step receives production reports, as in the interface's record of a step.
constexpr PPCampoCopiado kCamposProcessoFluxo[] = {{0, 8, 4}, {4, 28, 1}};

// In the new parent the block size at 28 and 29 falls between the copied field that ends at 11 and
// the texts from 32, so writing it last overwrites nothing.
const PPDefinicaoCadeia kTipoOP = {
    .usGrupo = kPPGrupoTipoOP,
    .pszTitulo = "Atualiza Tipo de OP",
    .pListaArquivos = &CPPNomesArquivos::ListaArquivosTipoOP,
    .pArquivoPai = &CPPNomesArquivos::ArqTipoOPCabecalho,
    .pArquivoFilho = &CPPNomesArquivos::ArqTipoOPUsuario,
    .ulTamanhoPai = 256,
    .ulTamanhoFilhoAntigo = 64,
    .ulTamanhoFilhoNovo = 16,
    .deslocamentoRemovido = 12,
    .deslocamentoQuantidade = 28,
    .camposPai = kCamposTipoOP,
    .pTextosPai = &TextosTipoOP,
    .camposFilho = kCamposUsuarioTipoOP,
    .pszSobras = "AtualizaV01_p_V02 -> conversão anterior não terminou com sucesso"_ansi,
    .pszLerPai = "Ler cabecalho tipo OP - %i",
    .pszLerFilho = "Ler usuário tipo OP - %i"_ansi,
    .pszGravarFilho = "Gravar usuário tipo OP - %i"_ansi,
    .pszGravarPai = "Gravar tipo de OP - %i",
    .pszCadeia = "AtualizaV01_p_V02 -> cadeia de usuários do tipo de OP %i volta ao usuário %i"_ansi,
};

// The new parent's block fields, at 4 to 7 and 16 to 17, lie in the gap between the copied bytes 0
// to 3 and 22 onwards. With no text function, the 50-byte field is copied whole, with whatever
// follows a terminator in it.
const PPDefinicaoCadeia kFluxo = {
    .usGrupo = kPPGrupoFluxoProcesso,
    .pszTitulo = "Atualiza Fluxo de Processos",
    .pListaArquivos = &CPPNomesArquivos::ListaArquivosFluxo,
    .pArquivoPai = &CPPNomesArquivos::ArqFluxoCabecalho,
    .pArquivoFilho = &CPPNomesArquivos::ArqFluxoProcesso,
    .ulTamanhoPai = 128,
    .ulTamanhoFilhoAntigo = 64,
    .ulTamanhoFilhoNovo = 16,
    .deslocamentoRemovido = 29,
    .deslocamentoQuantidade = 16,
    .camposPai = kCamposFluxo,
    .pTextosPai = nullptr,
    .camposFilho = kCamposProcessoFluxo,
    .pszSobras = "AtualizaV01_p_V02 -> conversão anterior nao terminou com sucesso"_ansi,
    .pszLerPai = "Ler cabecalho fluxo - %i",
    .pszLerFilho = "Ler processo fluxo - %i",
    .pszGravarFilho = "Gravar processo fluxo - %i",
    .pszGravarPai = "Gravar fluxo - %i",
    .pszCadeia = "AtualizaV01_p_V02 -> cadeia de processos do fluxo %i volta ao processo %i",
};

}  // namespace

// The definition is kept by reference and must outlive the converter; the two passed in this file
// are constants with static storage.
CPPAtualizaVersaoCadeia::CPPAtualizaVersaoCadeia(const PPDefinicaoCadeia& definicao)
    : CPPAtualizaVersao(
          PPDescricaoConversor{definicao.usGrupo, definicao.pszTitulo, {kPasso}, definicao.pListaArquivos}),
      m_definicao(definicao) {}

CPPAtualizaVersaoTipoOP::CPPAtualizaVersaoTipoOP() : CPPAtualizaVersaoCadeia(kTipoOP) {}

CPPAtualizaVersaoFluxoProcesso::CPPAtualizaVersaoFluxoProcesso() : CPPAtualizaVersaoCadeia(kFluxo) {}

HRESULT CPPAtualizaVersaoCadeia::Converte(uint16_t usVersao) {
  SetLimparHistorico(true);
  if (usVersao != 1) return kPPErroPasso;

  CPPPassoConversao passo(*this, usVersao);
  passo.VerificaSobras(
      {QVTrocaExtensao(m_definicao.pArquivoPai(), "TRA"), QVTrocaExtensao(m_definicao.pArquivoFilho(), "TRA")},
      m_definicao.pszSobras);
  // The parent file alone decides whether there is anything to convert; a missing child file is
  // dealt with below.
  passo.NadaConverteSemArquivo(passo.Caminho(m_definicao.pArquivoPai()));
  const int listaPais = passo.Lista(CPPPassoConversao::kRemoveArquivosMovimentacao);
  // Without an old child file there is nothing to keep: the new one is only put in place.
  const bool bFilhos = QVExisteArquivo(passo.Caminho(m_definicao.pArquivoFilho()));
  // With an old child file, both new files share one list and their old files leave in the same
  // way. Without one, the child file needs a list of its own that asks for no removal.
  const int listaFilhos = bFilhos ? listaPais : passo.Lista(CPPPassoConversao::kSemRemocao);
  return passo.Executa([&]() -> HRESULT {
    // Plain pointers that AbreArquivos fills through the step; nothing in this class deletes them.
    Arquivos arquivos;
    if (HRESULT hr = AbreArquivos(passo, listaPais, listaFilhos, bFilhos, arquivos); FAILED(hr)) return hr;
    return ConvertePais(passo, arquivos);
  });
}

// Leaves filhosAntigos null when bFilhos is false, which ConvertePais takes as no children. The
// new child file is opened in either case, so that the step has an empty one to put in place.
HRESULT CPPAtualizaVersaoCadeia::AbreArquivos(CPPPassoConversao& passo, int listaPais, int listaFilhos, bool bFilhos,
                                              Arquivos& arquivos) {
  const CString pai = passo.Caminho(m_definicao.pArquivoPai());
  const CString filho = passo.Caminho(m_definicao.pArquivoFilho());
  const char* linha = "Abrir arquivo %s";
  if (HRESULT hr = passo.AbreAntigo(pai, m_definicao.ulTamanhoPai, false, linha, &arquivos.paisAntigos); FAILED(hr))
    return hr;
  if (bFilhos) {
    if (HRESULT hr = passo.AbreAntigo(filho, m_definicao.ulTamanhoFilhoAntigo, false, linha, &arquivos.filhosAntigos);
        FAILED(hr))
      return hr;
  }
  if (HRESULT hr = passo.AbreTRA(listaPais, pai, m_definicao.ulTamanhoPai, linha, &arquivos.pais); FAILED(hr))
    return hr;
  return passo.AbreTRA(listaFilhos, filho, m_definicao.ulTamanhoFilhoNovo, linha, &arquivos.filhos);
}

// For example, if parent 1 has live children 5 and 2 and parent 2 has child 9, the new children
// are records 1, 2 and 3: parent 1 stores first record 1 and size 2, parent 2 stores 3 and 1.
HRESULT CPPAtualizaVersaoCadeia::ConvertePais(CPPPassoConversao& passo, const Arquivos& arquivos) {
  const int32_t quantidadePais = arquivos.paisAntigos->GetQuantidadeRegistros();
  // A negative count is a failure and has to stop here, before the casts to unsigned turn it into
  // a huge loop bound or vector size. No record has been read yet, so the line is given number 1.
  if (quantidadePais < 0) return passo.Falha(PPErroHResult(kQVErroArquivo), m_definicao.pszLerPai, 1);
  const int32_t quantidadeFilhos = arquivos.filhosAntigos ? arquivos.filhosAntigos->GetQuantidadeRegistros() : 0;
  if (quantidadeFilhos < 0) return passo.Falha(PPErroHResult(kQVErroArquivo), m_definicao.pszLerFilho, 1);
  // visitados[c]: the last parent whose chain passed child c.
  std::vector<uint32_t> visitados(static_cast<size_t>(quantidadeFilhos) + 1, 0);

  std::vector<uint8_t> antigo(m_definicao.ulTamanhoPai);
  std::vector<uint8_t> novo(m_definicao.ulTamanhoPai);
  for (uint32_t i = 1; i <= static_cast<uint32_t>(quantidadePais); ++i) {
    const int numero = static_cast<int>(i);
    if (int erro = arquivos.paisAntigos->Le(i, antigo.data()))
      return passo.Falha(PPErroHResultMotor(erro), m_definicao.pszLerPai, numero);
    // The buffer serves every parent, so bytes that no field table covers would otherwise keep the
    // previous parent's values.
    std::fill(novo.begin(), novo.end(), 0);
    PPCopiaCampos(novo.data(), antigo.data(), m_definicao.camposPai);
    if (m_definicao.pTextosPai) m_definicao.pTextosPai(antigo.data(), novo.data());
    uint32_t primeiro = 0;
    uint16_t quantidade = 0;
    if (arquivos.filhosAntigos) {
      if (HRESULT hr = ConverteFilhos(passo, i, PPLeU32(antigo.data(), kCadeia), *arquivos.filhosAntigos,
                                      *arquivos.filhos, visitados, &primeiro, &quantidade);
          FAILED(hr))
        return hr;
    }
    // Both values stay 0 for a parent whose chain is empty or holds only removed children.
    PPPoeU32(novo.data(), kPrimeiroDoBloco, primeiro);
    PPPoeU16(novo.data(), m_definicao.deslocamentoQuantidade, quantidade);
    uint32_t gravado = 0;
    if (int erro = arquivos.pais->Grava(novo.data(), &gravado))
      return passo.Falha(PPErroHResultMotor(erro), m_definicao.pszGravarPai, numero);
    // New parent i must be old parent i, or the parents' record numbers would shift. If the new
    // file already held three records, the first append would return 4 instead of 1 and the step
    // would stop here.
    if (gravado != i) return passo.Falha(kPPErroPasso, "Inconsistência na posição de gravação - %i"_ansi, numero);
  }
  return S_OK;
}

// Keeps the chain's order, not that of the old record numbers: for 7, 3 (removed), 9 it appends 7
// and then 9 and gives size 2. The block is consecutive because nothing else is appended to the
// new child file while the chain is followed. Both outputs must be 0 on entry, as they are only
// set or raised from there.
HRESULT CPPAtualizaVersaoCadeia::ConverteFilhos(CPPPassoConversao& passo, uint32_t pai, uint32_t primeiro,
                                                CPPArqEx& antigos, CPPArqEx& convertidos,
                                                std::vector<uint32_t>& visitados, uint32_t* primeiroNovo,
                                                uint16_t* quantidade) {
  std::vector<uint8_t> antigo(m_definicao.ulTamanhoFilhoAntigo);
  std::vector<uint8_t> novo(m_definicao.ulTamanhoFilhoNovo);
  for (uint32_t filho = primeiro; filho != 0; filho = PPLeU32(antigo.data(), kCadeia)) {
    // A chain met again would be walked for ever; a number past the file fails its read.
    if (filho < visitados.size()) {
      // The mark is the parent's number, so the vector needs no clearing between parents: marks of
      // earlier parents differ, and the initial 0 matches no parent, as they count from 1. A child
      // reached from two different parents is thus no repeat and is written to both blocks.
      if (visitados[filho] == pai)
        return passo.Falha(kPPErroPasso, m_definicao.pszCadeia, static_cast<int>(pai), static_cast<int>(filho));
      visitados[filho] = pai;
    }
    if (int erro = antigos.Le(filho, antigo.data()))
      return passo.Falha(PPErroHResultMotor(erro), m_definicao.pszLerFilho, static_cast<int>(filho));
    // A removed child still leads to the next one: continue runs the loop's step, which takes the
    // link from the record just read into antigo.
    if (antigo[m_definicao.deslocamentoRemovido] != 0) continue;
    std::fill(novo.begin(), novo.end(), 0);
    PPCopiaCampos(novo.data(), antigo.data(), m_definicao.camposFilho);
    uint32_t gravado = 0;
    if (int erro = convertidos.Grava(novo.data(), &gravado))
      return passo.Falha(PPErroHResultMotor(erro), m_definicao.pszGravarFilho, static_cast<int>(filho));
    // Zero can stand for not yet set because record numbers start at 1.
    if (*primeiroNovo == 0) *primeiroNovo = gravado;
    ++*quantidade;
  }
  return S_OK;
}
