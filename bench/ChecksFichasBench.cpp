// The technical-sheet check over a large company: N sheets (default 10,000) of 5 processes with 10
// inputs each, every reference found, so that the run sends its header alone. Prints the sheets and
// the records (sheets, processes and inputs) examined per second.
//
// The sheets, their processes and inputs, the module's 5 processes and their flow are written
// straight into their files in their layouts; the products, the branch and the stock location are
// seeded in the family's stand-ins.
//
// Usage: bench_checks_fichas [sheets] [directory]. The directory (default: a fresh one under TMPDIR
// or /tmp) holds a registry file of its own and the company's directory; all of it is removed at
// the end.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "checks/CPPCheckFichaTecnica.h"
#include "platform/family/base/ProdutoDF.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/cadastros/PPDiscoFichaTecnica.h"

namespace {

constexpr uint32_t kProcessosFicha = 5;
constexpr uint32_t kInsumosProcesso = 10;
constexpr uint32_t kProdutos = 10;
constexpr uint16_t kFilial = 1;
constexpr uint16_t kLocal = 1;
constexpr size_t kTamanhoFluxo = 128;
constexpr size_t kTamanhoEtapa = 16;

// Records 1 .. n of a fixed-record file built in memory behind its zero record 0.
template <class R>
class Registros {
 public:
  explicit Registros(uint32_t quantidade) : bytes_((quantidade + 1) * sizeof(R)) {}
  void Poe(uint32_t numero, const R& registro) { std::memcpy(&bytes_[numero * sizeof(R)], &registro, sizeof(R)); }
  void Grava(const CString& caminho) const { GravaArquivo(caminho, bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Products 1 .. 10, own, in unit 1, priced in table 1 (the settings' sale table); branch 1 with
// its stock location 1.
void SemeiaFamilia() {
  CadastroProdutosDF c;
  for (uint32_t i = 1; i <= kProdutos; ++i) {
    _REG_PRODUTOPS produto;
    std::memset(&produto, 0, sizeof produto);
    produto.lPonteiroProduto = i;
    produto.cTipo = 'P';
    produto.iPonteiroUnidadeMedidaEstoque = 1;
    c.produtos.push_back(produto);
    c.precos.push_back({'P', 0, i, 1, {}});
  }
  _REG_UNIDADES_MEDIDAPS unidade;
  std::memset(&unidade, 0, sizeof unidade);
  c.unidades.push_back(unidade);
  if (const HRESULT hr = GravaCadastroProdutosDF(EmpresaBench::kEmpresa, c)) Falha("GravaCadastroProdutosDF", hr);
  SemeiaFilialBench();
}

// Processes 1 .. 5 and flow 1, which runs through them.
void GravaProcessosFluxo(const CString& diretorio) {
  Registros<PPProcessoDisco> processos(kProcessosFicha);
  std::vector<uint8_t> fluxo(2 * kTamanhoFluxo);
  std::vector<uint8_t> etapas((kProcessosFicha + 1) * kTamanhoEtapa);
  for (uint32_t i = 1; i <= kProcessosFicha; ++i) {
    PPProcessoDisco processo;
    std::memset(&processo, 0, sizeof processo);
    std::snprintf(processo.cCodigo, sizeof processo.cCodigo, "P%u", i);
    std::snprintf(processo.cDescricao, sizeof processo.cDescricao, "Processo %u", i);
    processo.cAtivo = 1;
    processos.Poe(i, processo);
    std::memcpy(&etapas[i * kTamanhoEtapa], &i, sizeof i);
  }
  processos.Grava(diretorio + "PPPROCES.DAT");
  const uint32_t primeira = 1;
  const uint16_t quantidade = kProcessosFicha;
  std::memcpy(&fluxo[kTamanhoFluxo], &primeira, sizeof primeira);  // order type 1
  std::memcpy(&fluxo[kTamanhoFluxo + 4], &primeira, sizeof primeira);
  std::memcpy(&fluxo[kTamanhoFluxo + 16], &quantidade, sizeof quantidade);
  std::memcpy(&fluxo[kTamanhoFluxo + 22], "FLUXO", 5);
  fluxo[kTamanhoFluxo + 82] = 1;
  GravaArquivo(diretorio + "PPFLXCAB.DAT", fluxo);
  GravaArquivo(diretorio + "PPFLXPRO.DAT", etapas);
}

// Sheet i (1 .. n): product i % 10 + 1 at branch 1 on flow 1, its processes 5i - 4 .. 5i, and
// under each process j its inputs 10j - 9 .. 10j of product (j + k) % 10 + 1 at location 1.
void GravaFichas(const CString& diretorio, uint32_t fichas) {
  const uint32_t processos = fichas * kProcessosFicha;
  const uint32_t insumos = processos * kInsumosProcesso;
  Registros<PPDiscoFichaCabecalho> cabecalhos(fichas);
  Registros<PPDiscoFichaProcesso> registrosProcesso(processos);
  Registros<PPDiscoFichaProduto> registrosInsumo(insumos);
  for (uint32_t i = 1; i <= fichas; ++i) {
    PPDiscoFichaCabecalho ficha{};
    ficha.lPonteiroProduto = static_cast<int32_t>(i % kProdutos + 1);
    ficha.lPonteiroFluxoProcesso = 1;
    ficha.ulPrimeiroProcesso = (i - 1) * kProcessosFicha + 1;
    ficha.usPonteiroFilial = kFilial;
    ficha.usQuantidadeProcessos = kProcessosFicha;
    ficha.cAtivo = 'A';
    ficha.cQuantidadeCasasDecimaisEstoque = 4;
    ficha.cTipoProdutoServico = 'P';
    cabecalhos.Poe(i, ficha);
  }
  for (uint32_t j = 1; j <= processos; ++j) {
    PPDiscoFichaProcesso processo{};
    processo.lPonteiroProcesso = static_cast<int32_t>((j - 1) % kProcessosFicha + 1);
    processo.ulPrimeiroProduto = (j - 1) * kInsumosProcesso + 1;
    processo.usQuantidadeProdutos = kInsumosProcesso;
    registrosProcesso.Poe(j, processo);
    for (uint32_t k = 0; k < kInsumosProcesso; ++k) {
      PPDiscoFichaProduto insumo{};
      insumo.vQuantidade = Unidades(1);
      insumo.lPonteiroProduto = static_cast<int32_t>((j + k) % kProdutos + 1);
      insumo.usPonteiroLocalEstocagem = kLocal;
      registrosInsumo.Poe(processo.ulPrimeiroProduto + k, insumo);
    }
  }
  cabecalhos.Grava(diretorio + "PPFTCABE.DAT");
  registrosProcesso.Grava(diretorio + "PPFTPROC.DAT");
  registrosInsumo.Grava(diretorio + "PPFTPROD.DAT");
}

struct Contagem {
  uint32_t linhas = 0;
  uint32_t progresso = 0;
};

int Mensagem(void* contexto, int, const char* texto) {
  Contagem& contagem = *static_cast<Contagem*>(contexto);
  if (++contagem.linhas <= 12) std::printf("  line: %s\n", texto);
  return 0;
}

int Progresso(void* contexto) {
  ++static_cast<Contagem*>(contexto)->progresso;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t fichas = ContagemDoArgumento(argc, argv, 1, 10000, 200000, "sheets");
  EmpresaBench empresa(argc, argv);
  empresa.IniciaSessoes();
  Relogio::time_point inicio = Relogio::now();
  SemeiaFamilia();
  GravaProcessosFluxo(empresa.Diretorio());
  GravaFichas(empresa.Diretorio(), fichas);
  std::printf("%u sheets of %u processes with %u inputs each written in %.2f s\n\n", fichas, kProcessosFicha,
              kInsumosProcesso, Segundos(inicio));

  Contagem contagem;
  CPPCheckFichaTecnica check;
  check.Inicializa(EmpresaBench::kEmpresa, EmpresaBench::kUsuario, 1);
  inicio = Relogio::now();
  const int32_t resultado = check.Executar(&Mensagem, &Progresso, &contagem, 0);
  Mostra("CPPCheckFichaTecnica, sheets", fichas, inicio);
  Mostra("CPPCheckFichaTecnica, records examined (sheets, processes, inputs)", contagem.progresso, inicio);
  std::printf("  %u lines sent (the header's 2 when every sheet is clean)\n", contagem.linhas);
  if (resultado != 0) Falha("Executar", resultado);
  const uint32_t examinados = fichas * (1 + kProcessosFicha * (1 + kInsumosProcesso));
  if (contagem.progresso != examinados) Falha("progress", contagem.progresso);
  check.Finaliza();
  return 0;
}
