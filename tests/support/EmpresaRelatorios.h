// A company for the reports' tests: EmpresaRegras (sessions, the module's classes registered, order
// types, processes, flows) grown by tables of data, so that a report's tests add rows, not code:
// - the base system's products and services of kProdutos / kServicos, with their units (the
//   decimals a report prints are twice the unit's) and the grid items of the sizes and colours;
// - branches 1 and 2 of the branch server;
// - technical sheets, requirements and orders of kFichas / kNecessidades / kOrdens, saved through
//   the module's classes. An order is saved not started, as the order class saves every new
//   order; its produced quantities and its situation are then written into its month's files, as
//   its production reports and its closing would leave them;
// - a layout "Todas" of every column of each report, in the installation's report-definitions
//   directory.
// The report calls go through COM (QVPP_Relatorios, initialised with version 64) and write under
// a temporary directory; the transcript of the report builder gives the cells of each line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/family/base/ProdutoDF.h"
#include "platform/family/gavrel/CMontaRelatorio.h"
#include "server/idl/VarmoRelatorios.h"
#include "server/op/PPRegistrosOP.h"
#include "tests/rules/EmpresaRegras.h"

struct CadastroProdutosDF;

// One product of the base system.
struct ProdutoRelatorioTeste {
  int32_t ponteiro;
  const char* codigo;
  const char* nome;  // Windows-1252
  const char* classificacao;
  const char* referencia;
  uint16_t unidade;  // 1: two unit decimals, 2: one
  bool grades;       // sizes and colours
  bool inativo;
};

// A technical sheet of a product ('P') or service ('S').
struct FichaRelatorioTeste {
  int32_t ponteiro;
  char tipo;
  uint16_t filial;
  char ativo;  // 'A' or 'I'
};

// A requirement; the order class dates it on the day it is saved.
struct NecessidadeRelatorioTeste {
  int32_t produto;
  uint16_t item1, item2;  // grid items (sizes, colours), 0 for none
  uint16_t filial;
  int64_t solicitada;  // ten-thousandths
};

// An order of the active type at branch 1 with one item.
struct OrdemRelatorioTeste {
  int32_t produto;
  uint8_t situacao;     // 1 as saved; 50 concluded, 62 interrupted
  int64_t programada;   // ten-thousandths
  int64_t produzida;
};

class EmpresaRelatorios : public EmpresaRegras {
 public:
  static constexpr uint16_t kFilial2 = 2;
  static constexpr int32_t kProdutoSemFicha = 40;  // inactive, no sheet anywhere
  static constexpr int32_t kProdutoSoFichaServico = 1;  // the service 1 has a sheet, the product 1 none

  static const std::vector<ProdutoRelatorioTeste> kProdutos;
  static const std::vector<FichaRelatorioTeste> kFichas;
  static const std::vector<NecessidadeRelatorioTeste> kNecessidades;
  static const std::vector<OrdemRelatorioTeste> kOrdens;

  // What one report call gave.
  struct Resultado {
    HRESULT hr = E_FAIL;
    bool arquivo = false;     // the .txt and .html were written
    std::string texto;        // the .txt, UTF-8
    // The cells of each main line, from the transcript (an extra-information cell: its value).
  std::vector<std::vector<std::string>> linhas;
    std::vector<std::string> transcricao;
  };

 protected:
  void SetUp() override;
  void TearDown() override;

  // The reports object of the session, through CoCreateInstanceEx and Inicializa(64).
  IQVPP_Relatorios* Relatorios();
  // A report method of the object called with the file `nome` of the temporary output directory,
  // the company name "Industria de Teste" and the layout `layout`.
  template <class Chamada>
  Resultado Gera(const std::string& nome, const std::string& layout, Chamada chamada) {
    CadastroRelatorios::LimpaTranscricao();
    Resultado resultado;
    BSTR arquivo = Texto(ArquivoSaida(nome));
    BSTR empresa = Texto("Industria de Teste");
    BSTR selecionado = Texto(layout);
    resultado.hr = chamada(Relatorios(), arquivo, empresa, selecionado);
    SysFreeString(arquivo);
    SysFreeString(empresa);
    SysFreeString(selecionado);
    Conclui(nome, resultado);
    return resultado;
  }
  // What a subclass adds to the base system's product tables before they are written.
  virtual void AjustaProdutos(CadastroProdutosDF&) {}
  // The layout `nome` of a report with these columns.
  static void GravaLayout(const std::string& codigo, const std::string& nome, const std::vector<uint16_t>& colunas);
  // A header of extra information for records of kind `processo` with the fields `campos`, and the
  // link of the record `ulChave` with `valor` in field `campo` (from 0). Call it inside
  // ASSERT_NO_FATAL_FAILURE.
  static void DefineInfoExtra(int32_t processo, const std::vector<std::string>& campos, uint32_t ulChave, int campo,
                              const char* valor);
  // The master settings' four-digit years in reports.
  void DefineDigitosData(bool quatro);
  // The keys of the requirements and orders of the tables, in their order.
  const std::vector<uint32_t>& ChavesNecessidades() const { return necessidades_; }
  const std::vector<uint32_t>& ChavesOrdens() const { return ordens_; }
  // Saves a requirement through the module's order class; its key.
  uint32_t GravaNecessidade(const NecessidadeRelatorioTeste& necessidade);
  // Saves an order as the tables describe it; its key.
  uint32_t GravaOrdem(const OrdemRelatorioTeste& ordem);
  // Saves an order of `produto` at branch 1 with one item of `programada` over the active process
  // with these inputs; its key (0 when the order class refuses it).
  uint32_t GravaOrdemComInsumos(int32_t produto, int64_t programada,
                                std::vector<_REG_VARMO_OP_PROCESSO_INSUMOPS> insumos);
  // Saves an order of `produto` at branch 1 with one item of `programada` over the active process,
  // then lets `ajusta` change its header and its item in the month's files, as production reports,
  // a closing or a sales order would leave them; its key (0 when the order class refuses it).
  uint32_t GravaOrdemAjustada(int32_t produto, int64_t programada,
                              const std::function<void(PPDiscoOP&, PPDiscoItem&)>& ajusta);
  // Overwrites `tamanho` bytes at `deslocamento` of the order's PPOP record, as a later operation on
  // the order would leave them.
  void AlteraRegistroOP(uint32_t chave, size_t deslocamento, const void* dados, size_t tamanho);
  // The Windows path of an output file of the temporary output directory.
  std::string ArquivoSaida(const std::string& nome);
  std::string DiretorioSaida();

  static BSTR Texto(const std::string& texto);

 private:
  void SemeiaProdutos();
  void SemeiaFiliais();
  void SemeiaFichas();
  void SemeiaLayouts();
  void Conclui(const std::string& nome, Resultado& resultado);

  IQVPP_Relatorios* relatorios_ = nullptr;
  std::vector<uint32_t> necessidades_;
  std::vector<uint32_t> ordens_;
};

// Per report: every column of its table (the layout "Todas").
extern const std::vector<uint16_t> kColunasNCP;
extern const std::vector<uint16_t> kColunasPSF;
extern const std::vector<uint16_t> kColunasPXP;
