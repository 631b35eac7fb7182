// The technical-sheet importer: a 'G' line opens a sheet (the product or service it makes, its grade
// items, collection, flow, branch, date and state), each 'P' line appends a process, and the 'I'
// and 'T' lines that follow add an input or a tolerance to the sheet's last process. A sheet is
// checked by the technical-sheet rule (accumulating) when the next 'G' line or the end of the file
// closes it; all of them are saved as new records through IQVPP_FichaTecnica only when the whole
// file passed. Lines of any other letter are ignored without a message.
//
// Field numbers are the letter's index times 1000 plus the position: 'G' 1001-1010, 'P' 2001-2007,
// 'I' 3001-3009, 'T' 4001-4003. A field that the layout does not place leaves its target as the
// cleared object has it (a layout without 1010 reads a service, with three zero grade items).
//
// Look-ups: the reader's answer must be 0 and it must have found a record; anything else logs the
// field ("Não foi possível carregar o campo %s") and the line goes on. Codes of 1006, 1007, 2001,
// 3001 and 3008 are looked up also when empty; grade items and the collection only when given.
// An 'I' or 'T' line before any 'P' line of the sheet is dropped with message 28 or 32; the unit
// of an input product that cannot be read logs 29, and the quantity is then read without decimals.
//
// Break percentages are kept as the value times 100, truncated, in 16 bits: a value outside 0 to
// 655.35 is logged as invalid and leaves 0. Field 3006 is the input's own break percentage; the
// process keeps 2006's.
//
// Two sheets are the same when their position (product or service and three grade items), kind,
// collection, flow and branch are equal: the later one logs 26 at the earlier one's first line.
//
// One import per object, on the host's thread.
#pragma once

#include <cstdint>
#include <string>

#include "model/CPPDadosFichaTecnica.h"
#include "rules/CPPTrataDadosFichaTecnica.h"
#include "rules/importacao/PPImportacaoRegistros.h"

class CPPImportacaoFichaTecnica
    : public PPImportacaoRegistros<CPPTrataDadosFichaTecnica, CPPDadosFichaTecnica> {
 public:
  static constexpr char kLetraCabecalho = 'G';
  static constexpr char kLetraProcesso = 'P';
  static constexpr char kLetraInsumo = 'I';
  static constexpr char kLetraTolerancia = 'T';

  // The layout's field numbers.
  enum Campo : WORD {
    // 'G': the sheet's header.
    kCampoCodigo = 1001,
    kCampoItemGrade1 = 1002,  // 1003, 1004: items 2 and 3
    kCampoColecao = 1005,
    kCampoFluxo = 1006,
    kCampoFilial = 1007,
    kCampoDataGravacao = 1008,
    kCampoAtivo = 1009,
    kCampoTipo = 1010,
    // 'P': a process.
    kCampoProcesso = 2001,
    kCampoDetalhe = 2002,
    kCampoCustoProcesso = 2003,
    kCampoCustoTerceirizacao = 2004,
    kCampoCapacidade = 2005,
    kCampoQuebraProcesso = 2006,
    kCampoPesoBruto = 2007,
    // 'I': an input of the last process.
    kCampoInsumo = 3001,
    kCampoInsumoItemGrade1 = 3002,  // 3003, 3004: items 2 and 3
    kCampoQuantidade = 3005,
    kCampoQuebraInsumo = 3006,
    kCampoValorUnitario = 3007,
    kCampoLocal = 3008,
    kCampoPermiteAlterar = 3009,
    // 'T': a tolerance of the last process.
    kCampoDescricaoTolerancia = 4001,
    kCampoQtdMinima = 4002,
    kCampoQtdMaxima = 4003,
  };

  CPPImportacaoFichaTecnica();
  ~CPPImportacaoFichaTecnica() override;

  // Slot 28: 'G' opens a sheet, 'P', 'I' and 'T' add to it; every other letter is ignored.
  void TrataLinha() override;

 protected:
  std::string ChaveRegistro(const CPPDadosFichaTecnica& ficha) const override;
  // IQVPP_FichaTecnica::Grava (0, record, out pointer) through the rule side's hub; without the
  // server, its failure (negative).
  int32_t Grava(_REG_VARMO_FICHA_TECNICAPS& registro) override;

 private:
  void TrataLinhaCabecalho();
  void TrataLinhaProcesso();
  void TrataLinhaInsumo();
  void TrataLinhaTolerancia();

  // A look-up's outcome, given after the look-up ran: logged at the field unless the reader
  // answered 0 and found a record.
  void ConfereConsulta(WORD campo, int32_t resultado, bool encontrado);
  // The grade items of fields campo1..campo1+2 (only those given), looked up in the product's
  // grids; 0 for an item not given or not found.
  _REG_POSICAO_PRODUTOPS LePosicaoProduto(WORD campo1, const CPPDadosProduto& produto);
  // A break percentage as the text's hundredths, the digits below them cut off; false when the
  // field was not read, and a value outside 0..655,35 logged as invalid with 0.
  bool LePercentualQuebra(WORD campo, uint16_t& percentual);
};
