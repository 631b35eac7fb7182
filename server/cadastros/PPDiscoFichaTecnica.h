// The records of the technical-sheet files, as they lie on disk: record 0 of each fixed-record file
// is the zero header, a pointer is a record number, and the children of one parent are the run of
// consecutive records from the parent's first pointer. Texts lie in the three variable-record files
// ("PPFTDTPC.DAT" details, "PPFTPNFT.DAT" image names, "PPFTELAY.DAT" label layouts), referred to
// by their offset (0: no text). Unlisted bytes are zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/com/currency.h"

#pragma pack(push, 1)

// "PPFTCABE.DAT": one sheet.
struct PPDiscoFichaCabecalho {
  int32_t lPonteiroProduto;
  int32_t lPonteiroFluxoProcesso;
  uint32_t ulPrimeiroProcesso;
  uint16_t usPonteiroFilial;
  uint16_t usItemGrade1;
  uint16_t usItemGrade2;
  uint16_t usItemGrade3;
  uint16_t usQuantidadeProcessos;
  uint8_t cAtivo;
  uint8_t cRemovido;  // 1 = removed
  uint8_t cQuantidadeCasasDecimaisEstoque;
  uint8_t cTipoProdutoServico;  // 'P' product, 'S' service
  uint8_t cReservado26[32];
  int32_t lPonteiroColecao;
  uint16_t usDataGravacao;
};
static_assert(sizeof(PPDiscoFichaCabecalho) == 64);
static_assert(offsetof(PPDiscoFichaCabecalho, usQuantidadeProcessos) == 20);
static_assert(offsetof(PPDiscoFichaCabecalho, cTipoProdutoServico) == 25);
static_assert(offsetof(PPDiscoFichaCabecalho, lPonteiroColecao) == 58);
static_assert(offsetof(PPDiscoFichaCabecalho, usDataGravacao) == 62);

// "PPFTPROC.DAT": one process of a sheet.
struct PPDiscoFichaProcesso {
  CY v8CustoProcesso;
  CY v8CustoProcessoTerceirizacao;
  CY v8TempoPadraoMinPorUnidade;
  CY vCapacidadeProdutiva;
  uint32_t ulDetalhe;  // offset in "PPFTDTPC.DAT"
  int32_t lPonteiroProcesso;
  uint32_t ulPrimeiroProduto;
  uint32_t ulPrimeiraTolerancia;
  uint32_t ulPrimeiraEtiqueta;
  uint32_t ulPrimeiraImagem;
  uint16_t usPercentualQuebra;
  uint16_t usQuantidadeProdutos;
  uint16_t usQuantidadeTolerancias;
  uint16_t usQuantidadeEtiquetas;
  uint16_t usQuantidadeImagens;
  uint8_t cApontarPesoBruto;
  uint8_t cReservado67[21];
};
static_assert(sizeof(PPDiscoFichaProcesso) == 88);
static_assert(offsetof(PPDiscoFichaProcesso, ulDetalhe) == 32);
static_assert(offsetof(PPDiscoFichaProcesso, usPercentualQuebra) == 56);
static_assert(offsetof(PPDiscoFichaProcesso, cApontarPesoBruto) == 66);

// "PPFTPROD.DAT": one input of a process.
struct PPDiscoFichaProduto {
  CY vQuantidade;
  int32_t lPonteiroProduto;
  uint16_t usItemGrade1;
  uint16_t usItemGrade2;
  uint16_t usItemGrade3;
  uint16_t usPonteiroLocalEstocagem;
  uint16_t usPercentualQuebra;
  uint8_t cPermiteAlterar;
  uint8_t cReservado23[25];
  uint16_t usPonteiroGradeProduto;
  uint32_t ulPrimeiraGrade;
  uint16_t usQuantidadeGrades;
  CY v8ValorUnitario;
};
static_assert(sizeof(PPDiscoFichaProduto) == 64);
static_assert(offsetof(PPDiscoFichaProduto, cPermiteAlterar) == 22);
static_assert(offsetof(PPDiscoFichaProduto, usPonteiroGradeProduto) == 48);
static_assert(offsetof(PPDiscoFichaProduto, v8ValorUnitario) == 56);

// "PPFTGRPR.DAT": one grade line of an input.
struct PPDiscoFichaGrade {
  CY vQuantidade;
  uint16_t usPonteiroItemGradeProduto;
  uint16_t usPonteiroGradeInsumo;
  uint16_t usPonteiroItemGradeInsumo;
  uint8_t cReservado14[18];
};
static_assert(sizeof(PPDiscoFichaGrade) == 32);

// "PPFTPTLR.DAT": one reporting tolerance; the description is not terminated when it fills 52.
struct PPDiscoFichaTolerancia {
  CY vQtdMinima;
  CY vQtdMaxima;
  char szDescricao[52];
  uint8_t cReservado68[60];
};
static_assert(sizeof(PPDiscoFichaTolerancia) == 128);

// "PPFTETQT.DAT": one label.
struct PPDiscoFichaEtiqueta {
  uint32_t ulLeiaute;  // offset in "PPFTELAY.DAT"
  uint16_t usQuantidade;
  char szDescricao[50];
  uint8_t cReservado56[8];
};
static_assert(sizeof(PPDiscoFichaEtiqueta) == 64);

// "PPFTPPFT.DAT": one image; its local path is not kept.
struct PPDiscoFichaImagem {
  uint32_t ulNomeInterno;  // offsets in "PPFTPNFT.DAT"
  uint32_t ulNomeExterno;
  uint8_t cImagemExportacaoOP;
  uint8_t cReservado9[7];
};
static_assert(sizeof(PPDiscoFichaImagem) == 16);

#pragma pack(pop)
