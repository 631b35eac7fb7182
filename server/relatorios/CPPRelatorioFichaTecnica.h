// The technical-sheet report ("FPR"): the active sheets of the filter (or the one sheet of a named
// product), one main line per sheet with its product, flow, branch and project, and under it a line
// per process and per input; with cRecursivo each input that has a sheet of its own is exploded
// down to the bought inputs, its quantities multiplied (or, for packaging, divided) level by level.
// Input lines carry the quantity with scrap, the stock location and two stock values of the
// sheet's branch.
//
// The build stores every line first; the base class's line loop writes them, a sheet's lines after
// the first as subordinate lines of its main line.
//
// A sub-assembly is exploded wherever it is used, through its sheet of the branch of the sheet
// being reported (the filter's branch when the filter names one; a report over every branch takes
// each sheet's own): only a product already on the path from the top-level input down to it stays
// a leaf, which is what ends cyclic sheets. An input's own sheet is asked for once per run, and a
// branch's stock values are read once per run.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "foundation/CQVCurrencyEx.h"
#include "model/CPPDadosColecao.h"
#include "model/CPPDadosFichaTecnica.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosLocalES.h"
#include "model/CPPDadosProcesso.h"
#include "server/relatorios/CPPRelatorio.h"

// What groups a sheet's lines under its main line.
struct PPChaveFichaRelatorio {
  _REG_POSICAO_PRODUTOPS regPosicao{};
  int32_t lPonteiroColecao = 0;
  int32_t lPonteiroFluxo = 0;
  uint16_t usPonteiroFilial = 0;
  uint8_t cTipo = 0;

  bool operator==(const PPChaveFichaRelatorio& outra) const;
};

// One stored line: the sheet part, the process part and the input part.
struct PPLinhaFichaTecnica {
  // The sheet.
  CPPDadosFichaTecnica ficha;  // without processes
  CPPDadosInfoProdServ produto;
  CPPDadosColecao colecao;
  CPPDadosFluxo fluxo;  // without processes
  CPPDadosFilial filial;
  PPChaveFichaRelatorio chave;
  // The process.
  int32_t lPonteiroProcesso = 0;
  CPPDadosProcesso processo;
  CPPDadosFichaTecnicaProcesso processoFicha;  // without inputs and tolerances
  // The input.
  CPPDadosFichaTecnicaProduto insumo;
  CPPDadosInfoProdServ produtoInsumo;  // its name indented by the explosion level
  CPPDadosLocalES local;
  CQVCurrencyEx qtdComQuebra;
  int64_t v8ValorEstoque1 = 0;
  int64_t v8ValorEstoque2 = 0;

  void LimpaFicha();
  void LimpaProcesso();
  void LimpaInsumo();
};

class CPPRelatorioFichaTecnica : public CPPRelatorio {
 public:
  CPPRelatorioFichaTecnica();
  ~CPPRelatorioFichaTecnica() override;

  CString GetCodigoRelatorio() override { return "FPR"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return CampoExtraEntre200e9000(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override;
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;
  int32_t GetQtdeLinhas() override { return static_cast<int32_t>(linhas_.size()); }
  bool TemLinhaSubordinada(int32_t lLinha) override;
  void AntesDasLinhas() override { chaveAtual_ = PPChaveFichaRelatorio{}; }

 private:
  // The two stock values of a product position at a branch, in 10^-8.
  struct ValoresEstoque {
    int64_t v8Valor1 = 0;
    int64_t v8Valor2 = 0;
  };
  struct HashPosicao {
    size_t operator()(const _REG_POSICAO_PRODUTOPS& posicao) const;
  };
  struct IgualPosicao {
    bool operator()(const _REG_POSICAO_PRODUTOPS& a, const _REG_POSICAO_PRODUTOPS& b) const;
  };
  using MapaValoresEstoque = std::unordered_map<_REG_POSICAO_PRODUTOPS, ValoresEstoque, HashPosicao, IgualPosicao>;
  // An input's sheet as the sheet handler suggests it: product, grid items, project and branch.
  using ChaveSugestao = std::tuple<uint32_t, uint16_t, uint16_t, uint16_t, int32_t, uint16_t>;

  // The sheet of the named product (none when it has no processes), or the sheets of the filter.
  int32_t LeFichas(std::vector<CPPDadosFichaTecnica>* fichas);
  // Every line of one sheet.
  int32_t MontaFicha(CPPDadosFichaTecnica& ficha);
  // The process part of `linha` from the sheet's process `processo`, its process record read.
  int32_t PreparaProcesso(const CPPDadosFichaTecnicaProcesso& processo, PPLinhaFichaTecnica* linha);
  // The input `insumo` at level `iNivel` with its quantities, exploded through its own sheet.
  int32_t Explode(const PPLinhaFichaTecnica& base, const CPPDadosFichaTecnicaProduto& insumo, int iNivel,
                  const CQVCurrencyEx& qtd, const CQVCurrencyEx& qtdComQuebra);
  // The children of an exploded input: each input of each process of its sheet.
  int32_t ExplodeFilhos(const PPLinhaFichaTecnica& base, CPPDadosFichaTecnica& fichaInsumo, int iNivel,
                        const CQVCurrencyEx& qtd, const CQVCurrencyEx& qtdComQuebra);
  // The input's quantity with scrap under the process's loss chain (the sheet handler's factor: a
  // chain that takes off 100 % gives 0) and the input's own break; a break of 100 % or more, or a
  // chain the handler refuses, is 1587.
  int32_t QtdComQuebra(const CPPDadosFichaTecnicaProcesso& processo, const CPPDadosFichaTecnicaProduto& insumo,
                       CQVCurrencyEx* qtdComQuebra) const;
  // The input's sheet of the project and branch of the sheet it is used in, suggested by the sheet
  // handler, asked once per run.
  int32_t SugereFicha(const _REG_POSICAO_PRODUTOPS& posicao, int32_t lColecao, uint16_t usFilial,
                      CPPDadosFichaTecnica** ficha);
  // Completes and stores an input line; `produto` is the input's product.
  int32_t ArmazenaInsumo(PPLinhaFichaTecnica linha, const CPPDadosFichaTecnicaProduto& insumo,
                         const CPPDadosInfoProdServ& produto, int iNivel, const CQVCurrencyEx& qtd,
                         const CQVCurrencyEx& qtdComQuebra);
  // The stock values of the branch, read from the inventory server on the first call for it.
  int32_t ValoresDaFilial(uint16_t usFilial, const MapaValoresEstoque** mapa);
  // Appends the line, its sheet part (and process part) cleared when they repeat under one main line.
  void ArmazenaLinha(PPLinhaFichaTecnica linha);

  std::vector<PPLinhaFichaTecnica> linhas_;
  // The positions exploded on the path from the current top-level input.
  std::vector<_REG_POSICAO_PRODUTOPS> caminho_;
  PPChaveFichaRelatorio chaveAtual_;
  bool bValoresEstoque_ = false;
  bool bColunasProcesso_ = false;
  bool bColunasInsumo_ = false;
  std::map<uint16_t, MapaValoresEstoque> valoresPorFilial_;
  std::map<ChaveSugestao, CPPDadosFichaTecnica> fichasSugeridas_;
};
