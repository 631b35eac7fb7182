// The records of the order family's period files (data directory + prefix + MMAA + ".DAT"), byte
// for byte as they lie on disk: every fixed-record file that CPPArquivosOP opens declares its record
// length here (CPPArquivosSubclasses.cpp takes them from these structs).
//
// Conventions: numbers are little-endian; money and quantities are CY (value x 10^4, the v8 fields
// value x 10^8); dates are day numbers and times minutes of the day. A field named as in its COM
// record holds the same value; ulPrimeiro<What> / ulPrimeira<What> is the first record of a run of
// consecutive records in the file named beside it, and the run's length keeps the COM count's name;
// ulTexto<Field> is a byte offset in the month's variable-record text file (PPIE unless noted;
// 0 = no text); ulRegistro<What> is one record number of the same month. Bytes that no writer
// fills are cReservadoNN (NN = their offset) and are written as zero.
//
// Records are packed: never bind a reference or a pointer to one of their fields (copy to a local).
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/QVAritmetica.h"
#include "platform/com/currency.h"

#pragma pack(push, 1)

// ---- Orders and what they hold (written by GravaOP and EmitirEtiquetas) -------------------------

// Order header, "PPOP". A key addresses it: (record << 12) | month.
struct PPDiscoOP {
  // This number is a plain field and is not what addresses the order: the key is built from the
  // record's position. Record 3 in month 1024 gives 3 x 4096 + 1024 = 13312. The month takes the
  // low 12 bits, so a key held in 32 bits leaves 20 bits for the record, at most 1048575.
  uint32_t lNumeroOP;
  // Since 0 stands for no text, a reader has to test for it before seeking, and no real text may
  // begin at offset 0 of the text file.
  uint32_t ulTextoInfExtra1;
  uint32_t ulTextoInfExtra2;
  uint32_t ulTextoInfExtra3;
  uint32_t ulTextoInfExtra4;
  uint32_t ulTextoInfExtra5;
  uint32_t ulTextoObservacao;
  uint32_t ulTextoMensagem;
  uint32_t ulPonteiroRequisitante;
  uint32_t ulPonteiroDepartamento;
  uint32_t ulChaveRequisicaoInterna;
  int32_t lPonteiroTipoOP;
  int32_t lPonteiroFluxoProcesso;
  // Unsigned, although the pointers around it are int32_t. cTipoProdutoServico further down says
  // whether the number refers to a product or to a service, so the two fields have to be read and
  // written together.
  uint32_t lPonteiroProduto;  // regPosicaoProdutoServico
  int32_t lPonteiroContaContabil;
  // With 40 here and 3 in usQtdProcessos, the order's processes are records 40, 41 and 42 of PPPR.
  // With a count of 0 there is no run to read, whatever this field holds. A run must stay
  // consecutive, so it cannot grow in place once another order's records follow it.
  uint32_t ulPrimeiroProcesso;  // in PPPR
  uint32_t ulPrimeiroItem;      // in PPIT
  int32_t lPonteiroForEPTETPE;
  int32_t lPonteiroOPGeradora;
  int32_t lPonteiroColecao;
  uint32_t ulTextoNumeroLote;
  // Bytes 84 to 107. A new field may take some of them if the array shrinks by the same amount, so
  // that usQtdProcessos stays at 108. The array's name then has to follow its new starting offset.
  uint8_t cReservado84[24];
  // Run lengths are 16 bits wide, so an order can hold at most 65535 processes and as many items;
  // a larger count would lose its high bits when stored.
  uint16_t usQtdProcessos;
  uint16_t usQtdItens;
  uint16_t usPonteiroUsuarioEmissao;
  uint16_t usPonteiroUsuarioGravacao;
  uint16_t usPonteiroFilial;
  uint16_t iPonteiroItemGrade1;  // regPosicaoProdutoServico
  uint16_t iPonteiroItemGrade2;
  uint16_t iPonteiroItemGrade3;
  uint16_t usPonteiroMensagem;
  // A time such as 14:30 is stored as 14 x 60 + 30 = 870, so valid times run from 0 to 1439. The
  // moment is the pair of fields: neither half can be compared or changed without the other.
  uint16_t usDataEmissao;
  uint16_t usHoraEmissao;
  uint16_t usDataPrevisaoInicio;
  uint16_t usHoraPrevisaoInicio;
  uint16_t usDataInicio;
  uint16_t usHoraInicio;
  uint16_t usDataPrevisaoConclusao;
  uint16_t usHoraPrevisaoConclusao;
  uint16_t usDataConclusao;
  uint16_t usHoraConclusao;
  uint16_t usDataCancelamento;
  uint16_t usHoraCancelamento;
  uint16_t usDataInterrupcao;
  uint16_t usHoraInterrupcao;
  // These 16 bytes carry the record from 154 to 170, where the one-byte codes and flags begin.
  uint8_t cReservado154[16];
  uint8_t cSituacao;
  uint8_t cRemovido;
  uint8_t cQuantidadeCasasDecimaisEstoque;
  uint8_t cTipoPerdaInsumo;
  uint8_t cOPReprocesso;
  uint8_t cReprocessoConfirmado;
  uint8_t cTodosRecursosDefinidos;
  uint8_t cIndustrializacaoParaETPE;
  uint8_t cFazEntradaDepoisNoES;
  uint8_t cCustearSoProcessoApontado;
  uint8_t cTratarInsumoEmbalagem;
  uint8_t cApontarOcorrenciaRecurso;
  uint8_t cTipoProdutoServico;  // 'P' product, 'S' service
  // This tail fills the record up to 256 bytes (183 + 73) and is the largest room left for new
  // one-byte fields after cTipoProdutoServico.
  uint8_t cReservado183[73];
};
// The files' record length comes from this size. If it changed, every record after the first in an
// existing file would be read from the wrong position, so the build stops here instead.
static_assert(sizeof(PPDiscoOP) == 256);
// The size check alone would pass if two fields of equal width were swapped. The offset checks
// catch that: exchanging usDataInicio and usHoraInicio keeps 256 bytes but breaks two of these
// lines.
static_assert(offsetof(PPDiscoOP, lNumeroOP) == 0);
static_assert(offsetof(PPDiscoOP, ulTextoInfExtra1) == 4);
static_assert(offsetof(PPDiscoOP, ulTextoInfExtra2) == 8);
static_assert(offsetof(PPDiscoOP, ulTextoInfExtra3) == 12);
static_assert(offsetof(PPDiscoOP, ulTextoInfExtra4) == 16);
static_assert(offsetof(PPDiscoOP, ulTextoInfExtra5) == 20);
static_assert(offsetof(PPDiscoOP, ulTextoObservacao) == 24);
static_assert(offsetof(PPDiscoOP, ulTextoMensagem) == 28);
static_assert(offsetof(PPDiscoOP, ulPonteiroRequisitante) == 32);
static_assert(offsetof(PPDiscoOP, ulPonteiroDepartamento) == 36);
static_assert(offsetof(PPDiscoOP, ulChaveRequisicaoInterna) == 40);
static_assert(offsetof(PPDiscoOP, lPonteiroTipoOP) == 44);
static_assert(offsetof(PPDiscoOP, lPonteiroFluxoProcesso) == 48);
static_assert(offsetof(PPDiscoOP, lPonteiroProduto) == 52);
static_assert(offsetof(PPDiscoOP, lPonteiroContaContabil) == 56);
static_assert(offsetof(PPDiscoOP, ulPrimeiroProcesso) == 60);
static_assert(offsetof(PPDiscoOP, ulPrimeiroItem) == 64);
static_assert(offsetof(PPDiscoOP, lPonteiroForEPTETPE) == 68);
static_assert(offsetof(PPDiscoOP, lPonteiroOPGeradora) == 72);
static_assert(offsetof(PPDiscoOP, lPonteiroColecao) == 76);
static_assert(offsetof(PPDiscoOP, ulTextoNumeroLote) == 80);
static_assert(offsetof(PPDiscoOP, usQtdProcessos) == 108);
static_assert(offsetof(PPDiscoOP, usQtdItens) == 110);
static_assert(offsetof(PPDiscoOP, usPonteiroUsuarioEmissao) == 112);
static_assert(offsetof(PPDiscoOP, usPonteiroUsuarioGravacao) == 114);
static_assert(offsetof(PPDiscoOP, usPonteiroFilial) == 116);
static_assert(offsetof(PPDiscoOP, iPonteiroItemGrade1) == 118);
static_assert(offsetof(PPDiscoOP, iPonteiroItemGrade2) == 120);
static_assert(offsetof(PPDiscoOP, iPonteiroItemGrade3) == 122);
static_assert(offsetof(PPDiscoOP, usPonteiroMensagem) == 124);
static_assert(offsetof(PPDiscoOP, usDataEmissao) == 126);
static_assert(offsetof(PPDiscoOP, usHoraEmissao) == 128);
static_assert(offsetof(PPDiscoOP, usDataPrevisaoInicio) == 130);
static_assert(offsetof(PPDiscoOP, usHoraPrevisaoInicio) == 132);
static_assert(offsetof(PPDiscoOP, usDataInicio) == 134);
static_assert(offsetof(PPDiscoOP, usHoraInicio) == 136);
static_assert(offsetof(PPDiscoOP, usDataPrevisaoConclusao) == 138);
static_assert(offsetof(PPDiscoOP, usHoraPrevisaoConclusao) == 140);
static_assert(offsetof(PPDiscoOP, usDataConclusao) == 142);
static_assert(offsetof(PPDiscoOP, usHoraConclusao) == 144);
static_assert(offsetof(PPDiscoOP, usDataCancelamento) == 146);
static_assert(offsetof(PPDiscoOP, usHoraCancelamento) == 148);
static_assert(offsetof(PPDiscoOP, usDataInterrupcao) == 150);
static_assert(offsetof(PPDiscoOP, usHoraInterrupcao) == 152);
static_assert(offsetof(PPDiscoOP, cSituacao) == 170);
static_assert(offsetof(PPDiscoOP, cRemovido) == 171);
static_assert(offsetof(PPDiscoOP, cQuantidadeCasasDecimaisEstoque) == 172);
static_assert(offsetof(PPDiscoOP, cTipoPerdaInsumo) == 173);
static_assert(offsetof(PPDiscoOP, cOPReprocesso) == 174);
static_assert(offsetof(PPDiscoOP, cReprocessoConfirmado) == 175);
static_assert(offsetof(PPDiscoOP, cTodosRecursosDefinidos) == 176);
static_assert(offsetof(PPDiscoOP, cIndustrializacaoParaETPE) == 177);
static_assert(offsetof(PPDiscoOP, cFazEntradaDepoisNoES) == 178);
static_assert(offsetof(PPDiscoOP, cCustearSoProcessoApontado) == 179);
static_assert(offsetof(PPDiscoOP, cTratarInsumoEmbalagem) == 180);
static_assert(offsetof(PPDiscoOP, cApontarOcorrenciaRecurso) == 181);
static_assert(offsetof(PPDiscoOP, cTipoProdutoServico) == 182);

// Item of an order (what it produces), "PPIT".
struct PPDiscoItem {
  // Stored as an integer: 12.5 units is 125000. The four quantities from here to
  // vQuantidadeCancelada are what PPSaldoItem works on, all at the same scale, so they can be
  // subtracted without conversion.
  CY vQuantidadeProgramada;
  CY vQuantidadeProduzida;
  CY vQuantidadePerdida;
  CY vQuantidadeCancelada;
  // The number means nothing without cTipoItem: 8200 may be a sales order or the key of
  // requirement record 2 in month 8 (2 x 4096 + 8). PPItemDaFonte therefore compares the kind
  // together with the number.
  uint32_t lPonteiroPedidoNecessidade;  // sales order (cTipoItem 3) or requirement key (2)
  uint32_t lPonteiroProduto;            // regPosicaoProdutoServico
  uint32_t ulChaveOPReprocessada;
  // Part of the item's identity. Two items of one order may name the same source and line and
  // differ only here, which is why PPItemDoApontamento and PPMesmoItem both compare it.
  uint32_t ulChaveApontamentoOPOrigem;
  uint16_t iPonteiroItemGrade1;
  uint16_t iPonteiroItemGrade2;
  uint16_t iPonteiroItemGrade3;
  // The line within the source named by lPonteiroPedidoNecessidade. The source number alone does
  // not single out an item when several lines of one sales order are produced.
  uint16_t usIdxItemPedido;
  // Selects how lPonteiroPedidoNecessidade is read, so changing it without the pointer makes the
  // item match another source.
  uint8_t cTipoItem;
  uint8_t cIntegradoQuantidade;
  uint8_t cCancelado;
  // PPSaldoItem does not look at this flag: an item closed by force can still show a positive
  // balance, so code that lists pending items has to test the flag as well.
  uint8_t cEncerramentoForcado;  // set by a forced closing: keeps the item out of the pending items
  uint8_t cEhReprocessoUltProcesso;
  uint8_t cGerouOPQtdLimitada;
  uint8_t cTipoProdutoServico;
  uint8_t cReservado63[19];
  // Lies at offset 82, which is not a multiple of 8. Without the packing, a CY aligned to 8 would
  // move to 88 and the record would grow from 90 to 96 bytes.
  CY vQuantidadeReplicada;
};
static_assert(sizeof(PPDiscoItem) == 90);
static_assert(offsetof(PPDiscoItem, vQuantidadeProgramada) == 0);
static_assert(offsetof(PPDiscoItem, vQuantidadeProduzida) == 8);
static_assert(offsetof(PPDiscoItem, vQuantidadePerdida) == 16);
static_assert(offsetof(PPDiscoItem, vQuantidadeCancelada) == 24);
static_assert(offsetof(PPDiscoItem, lPonteiroPedidoNecessidade) == 32);
static_assert(offsetof(PPDiscoItem, lPonteiroProduto) == 36);
static_assert(offsetof(PPDiscoItem, ulChaveOPReprocessada) == 40);
static_assert(offsetof(PPDiscoItem, ulChaveApontamentoOPOrigem) == 44);
static_assert(offsetof(PPDiscoItem, iPonteiroItemGrade1) == 48);
static_assert(offsetof(PPDiscoItem, iPonteiroItemGrade2) == 50);
static_assert(offsetof(PPDiscoItem, iPonteiroItemGrade3) == 52);
static_assert(offsetof(PPDiscoItem, usIdxItemPedido) == 54);
static_assert(offsetof(PPDiscoItem, cTipoItem) == 56);
static_assert(offsetof(PPDiscoItem, cIntegradoQuantidade) == 57);
static_assert(offsetof(PPDiscoItem, cCancelado) == 58);
static_assert(offsetof(PPDiscoItem, cEncerramentoForcado) == 59);
static_assert(offsetof(PPDiscoItem, cEhReprocessoUltProcesso) == 60);
static_assert(offsetof(PPDiscoItem, cGerouOPQtdLimitada) == 61);
static_assert(offsetof(PPDiscoItem, cTipoProdutoServico) == 62);
static_assert(offsetof(PPDiscoItem, vQuantidadeReplicada) == 82);

// Process of an order, "PPPR".
struct PPDiscoProcesso {
  // CY is the type for both scales, so the compiler does not notice when they are mixed; only the
  // v8 prefix tells. The value 1.5 is 150000000 in a v8 field and 15000 in an ordinary one.
  CY v8CustoIndireto;
  CY v8CustoDireto;
  CY v8CustoTerceirizacao;
  CY v8TempoPadraoMinPorUnidade;
  // Back to the ordinary 10^4 scale after four v8 fields: combining it with
  // v8TempoPadraoMinPorUnidade requires bringing one of the two to the other's scale first.
  CY vCapacidadeProdutiva;
  uint32_t ulTextoDetalhe;
  // A number in the process master, not a record of PPPR. The position of this record itself is
  // known through the order's run starting at ulPrimeiroProcesso.
  int32_t lPonteiroProcesso;              // the process master record
  // The process owns six runs in six different files, and each has its own length among the counts
  // below. Setting a first record without its count leaves the run unreadable, or reads records
  // that belong to another process.
  uint32_t ulPrimeiroInsumo;              // in PPMT
  uint32_t ulPrimeiroApontamentoSimples;  // in PPAS
  uint32_t ulPrimeiroRecurso;             // in PPRP
  uint32_t ulPrimeiraEtiqueta;            // in PPPE
  uint32_t ulPrimeiraImagem;              // in PPIP
  // The run leads to the reports in two steps. With 200 here and a count of 3, entries 200, 201
  // and 202 of PPRA are read, and each gives the number of a record in PPAP. The entries must be
  // consecutive; the reports they name may lie anywhere in PPAP.
  uint32_t ulPrimeiroApontamento;         // in PPRA: the process's report list
  uint16_t usQuantidadeInsumos;
  uint16_t usQuantidadeApontamentosSimples;
  uint16_t usQuantidadeRecursos;
  uint16_t usQtdEtiquetas;
  uint16_t usQtdImagens;
  // Has to change together with the list in PPRA: an entry beyond this count is not seen as one of
  // the process's reports.
  uint16_t usQuantidadeApontamentos;  // length of the list in PPRA
  // A moment is the date and the time together, so comparisons go by date first and by minutes
  // only when the dates are equal. Day 100 at 23:00 (1380) comes before day 101 at 01:00 (60),
  // although its minutes are higher.
  uint16_t usMenorDataInicio;
  uint16_t usMenorHoraInicio;
  uint16_t usMaiorDataFim;
  uint16_t usMaiorHoraFim;
  uint16_t usPercentualQuebra;
  uint8_t cRecebeApontamento;
  uint8_t cSituacao;
  uint8_t cApontarPesoBruto;
  uint8_t cEncerramentoForcado;  // a report closed the process by force
  uint8_t cCustoPorApontamento;
  // Bytes 99 to 127, so the record ends at 128.
  uint8_t cReservado99[29];
};
static_assert(sizeof(PPDiscoProcesso) == 128);
static_assert(offsetof(PPDiscoProcesso, v8CustoIndireto) == 0);
static_assert(offsetof(PPDiscoProcesso, v8CustoDireto) == 8);
static_assert(offsetof(PPDiscoProcesso, v8CustoTerceirizacao) == 16);
static_assert(offsetof(PPDiscoProcesso, v8TempoPadraoMinPorUnidade) == 24);
static_assert(offsetof(PPDiscoProcesso, vCapacidadeProdutiva) == 32);
static_assert(offsetof(PPDiscoProcesso, ulTextoDetalhe) == 40);
static_assert(offsetof(PPDiscoProcesso, lPonteiroProcesso) == 44);
static_assert(offsetof(PPDiscoProcesso, ulPrimeiroInsumo) == 48);
static_assert(offsetof(PPDiscoProcesso, ulPrimeiroApontamentoSimples) == 52);
static_assert(offsetof(PPDiscoProcesso, ulPrimeiroRecurso) == 56);
static_assert(offsetof(PPDiscoProcesso, ulPrimeiraEtiqueta) == 60);
static_assert(offsetof(PPDiscoProcesso, ulPrimeiraImagem) == 64);
static_assert(offsetof(PPDiscoProcesso, ulPrimeiroApontamento) == 68);
static_assert(offsetof(PPDiscoProcesso, usQuantidadeInsumos) == 72);
static_assert(offsetof(PPDiscoProcesso, usQuantidadeApontamentosSimples) == 74);
static_assert(offsetof(PPDiscoProcesso, usQuantidadeRecursos) == 76);
static_assert(offsetof(PPDiscoProcesso, usQtdEtiquetas) == 78);
static_assert(offsetof(PPDiscoProcesso, usQtdImagens) == 80);
static_assert(offsetof(PPDiscoProcesso, usQuantidadeApontamentos) == 82);
static_assert(offsetof(PPDiscoProcesso, usMenorDataInicio) == 84);
static_assert(offsetof(PPDiscoProcesso, usMenorHoraInicio) == 86);
static_assert(offsetof(PPDiscoProcesso, usMaiorDataFim) == 88);
static_assert(offsetof(PPDiscoProcesso, usMaiorHoraFim) == 90);
static_assert(offsetof(PPDiscoProcesso, usPercentualQuebra) == 92);
static_assert(offsetof(PPDiscoProcesso, cRecebeApontamento) == 94);
static_assert(offsetof(PPDiscoProcesso, cSituacao) == 95);
static_assert(offsetof(PPDiscoProcesso, cApontarPesoBruto) == 96);
static_assert(offsetof(PPDiscoProcesso, cEncerramentoForcado) == 97);
static_assert(offsetof(PPDiscoProcesso, cCustoPorApontamento) == 98);

// Input of a process, "PPMT".
struct PPDiscoInsumo {
  // The figures with and without loss are stored separately, per unit and in total. A change to
  // one of them does not reach the others by itself.
  CY vQuantidadeUnitaria;
  CY vQuantidadeTotal;
  CY vQuantUnitariaComQuebra;
  CY vQuantTotalComQuebra;
  // Multiplying a quantity by this price gives a scale of 10^12, so the product must be divided by
  // 10^8 to become CY again: 2.5 x 3.2 is 25000 x 320000000 = 8000000000000, and dividing gives
  // 80000, that is 8.00. Large operands can leave 64 bits before the division.
  CY v8ValorUnitario;
  uint8_t cReservado40[8];
  // Inputs refer to products alone: unlike the order and its items, this record has no
  // cTipoProdutoServico to tell a service apart.
  uint32_t lPonteiroProduto;       // regPosicaoProduto
  // A record number, not a key. To name the same requirement where a key is expected, it must be
  // joined with the order's month: record 7 becomes 7 x 4096 + month, or 28672 + month.
  uint32_t ulRegistroNecessidade;  // in PPNC, the requirement made for this input; 0: none
  int32_t lPonteiroLote;
  int32_t lPonteiroForLote;
  int32_t lPonteiroForEPTETPE;
  int32_t lPonteiroCliEPTETPE;
  uint8_t cReservado72[4];
  uint16_t iPonteiroItemGrade1;
  uint16_t iPonteiroItemGrade2;
  uint16_t iPonteiroItemGrade3;
  uint16_t usPonteiroLocalEstocagem;
  uint16_t usPercentualQuebra;
  uint8_t cReservado86[8];
  uint8_t cPermiteAlterar;
  // Making the requirement and linking it are two states. A number in ulRegistroNecessidade with 0
  // here means that the requirement exists but does not carry the order yet.
  uint8_t cNecessidadeVinculada;  // 1 once the requirement carries the order
  uint8_t cCancelado;
  uint8_t cCasasDecimais;
  uint8_t cTipoProducao;
  uint8_t cTipoEstoque;
  uint8_t cEhEmbalagem;
  uint8_t cReservado101[23];
  // Stands at 124, behind the reserved bytes and away from the other lPonteiro fields. Moving it
  // next to them would shift the fields that existing files already hold.
  int32_t lPonteiroVolumeES;
};
static_assert(sizeof(PPDiscoInsumo) == 128);
static_assert(offsetof(PPDiscoInsumo, vQuantidadeUnitaria) == 0);
static_assert(offsetof(PPDiscoInsumo, vQuantidadeTotal) == 8);
static_assert(offsetof(PPDiscoInsumo, vQuantUnitariaComQuebra) == 16);
static_assert(offsetof(PPDiscoInsumo, vQuantTotalComQuebra) == 24);
static_assert(offsetof(PPDiscoInsumo, v8ValorUnitario) == 32);
static_assert(offsetof(PPDiscoInsumo, lPonteiroProduto) == 48);
static_assert(offsetof(PPDiscoInsumo, ulRegistroNecessidade) == 52);
static_assert(offsetof(PPDiscoInsumo, lPonteiroLote) == 56);
static_assert(offsetof(PPDiscoInsumo, lPonteiroForLote) == 60);
static_assert(offsetof(PPDiscoInsumo, lPonteiroForEPTETPE) == 64);
static_assert(offsetof(PPDiscoInsumo, lPonteiroCliEPTETPE) == 68);
static_assert(offsetof(PPDiscoInsumo, iPonteiroItemGrade1) == 76);
static_assert(offsetof(PPDiscoInsumo, iPonteiroItemGrade2) == 78);
static_assert(offsetof(PPDiscoInsumo, iPonteiroItemGrade3) == 80);
static_assert(offsetof(PPDiscoInsumo, usPonteiroLocalEstocagem) == 82);
static_assert(offsetof(PPDiscoInsumo, usPercentualQuebra) == 84);
static_assert(offsetof(PPDiscoInsumo, cPermiteAlterar) == 94);
static_assert(offsetof(PPDiscoInsumo, cNecessidadeVinculada) == 95);
static_assert(offsetof(PPDiscoInsumo, cCancelado) == 96);
static_assert(offsetof(PPDiscoInsumo, cCasasDecimais) == 97);
static_assert(offsetof(PPDiscoInsumo, cTipoProducao) == 98);
static_assert(offsetof(PPDiscoInsumo, cTipoEstoque) == 99);
static_assert(offsetof(PPDiscoInsumo, cEhEmbalagem) == 100);
static_assert(offsetof(PPDiscoInsumo, lPonteiroVolumeES) == 124);

// Resource of a process, "PPRP".
struct PPDiscoRecursoProcesso {
  // The first 32 bytes are laid out as in PPDiscoApontamentoRecurso, including v8Custo, which has
  // the finer 10^8 scale between ordinary CY values.
  CY vCapacidade;
  CY vSetup;
  CY v8Custo;
  CY vPercEficiencia;
  int32_t lPonteiroRecurso;
  // In PPDiscoApontamentoRecurso cTipo comes before cDesconsiderarTempos; here it comes after. A
  // block copy between the two records would exchange the two values, so they have to be copied by
  // name.
  uint8_t cDesconsiderarTempos;
  uint8_t cTipo;
  uint8_t cCustoTempoPorUnidade;
  uint8_t cTipoCusto;
  uint8_t cReservado40[24];
};
static_assert(sizeof(PPDiscoRecursoProcesso) == 64);
static_assert(offsetof(PPDiscoRecursoProcesso, vCapacidade) == 0);
static_assert(offsetof(PPDiscoRecursoProcesso, vSetup) == 8);
static_assert(offsetof(PPDiscoRecursoProcesso, v8Custo) == 16);
static_assert(offsetof(PPDiscoRecursoProcesso, vPercEficiencia) == 24);
static_assert(offsetof(PPDiscoRecursoProcesso, lPonteiroRecurso) == 32);
static_assert(offsetof(PPDiscoRecursoProcesso, cDesconsiderarTempos) == 36);
static_assert(offsetof(PPDiscoRecursoProcesso, cTipo) == 37);
static_assert(offsetof(PPDiscoRecursoProcesso, cCustoTempoPorUnidade) == 38);
static_assert(offsetof(PPDiscoRecursoProcesso, cTipoCusto) == 39);

// Image of a process, "PPIP".
struct PPDiscoImagem {
  // The name lies in PPIN and not in PPIE, the usual text file. The same offset taken to PPIE
  // would read unrelated bytes.
  uint32_t ulTextoNomeArquivo;  // in PPIN
  // Brings the record to 16 bytes (4 + 12), of which the text offset uses only the first four.
  uint8_t cReservado4[12];
};
static_assert(sizeof(PPDiscoImagem) == 16);
static_assert(offsetof(PPDiscoImagem, ulTextoNomeArquivo) == 0);

// Label of a process, "PPPE".
struct PPDiscoEtiqueta {
  uint32_t ulTextoLeiaute;
  // Label counts are plain integers without the 10^4 factor of the CY quantities: 12 labels are
  // stored as 12.
  uint32_t ulQuantidadeEmitida;
  uint32_t ulQuantidadeTotal;
  uint16_t usQuantidade;  // labels per unit
  // A 49-character description still leaves room for a zero byte; one of 50 does not. Readers must
  // stop at 50 bytes, because the field ends exactly at the end of the record and a search for the
  // terminator would run past it.
  char szDescricao[50];   // no terminator when full
};
static_assert(sizeof(PPDiscoEtiqueta) == 64);
static_assert(offsetof(PPDiscoEtiqueta, ulTextoLeiaute) == 0);
static_assert(offsetof(PPDiscoEtiqueta, ulQuantidadeEmitida) == 4);
static_assert(offsetof(PPDiscoEtiqueta, ulQuantidadeTotal) == 8);
static_assert(offsetof(PPDiscoEtiqueta, usQuantidade) == 12);
static_assert(offsetof(PPDiscoEtiqueta, szDescricao) == 14);

// Label issued, "PPEE".
struct PPDiscoEtiquetaEmitida {
  // Order, process and usIdxProcessoEtiqueta together name the label. The index starts again
  // within each process, so on its own it is ambiguous.
  uint32_t ulRegistroOP;  // in PPOP
  int32_t lPonteiroProcesso;
  uint16_t usIdxProcessoEtiqueta;  // the label's index within the process
  uint16_t usPonteiroUsuario;
  uint16_t usDataEmissao;
  uint16_t usHoraEmissao;
  // Occupies 16 to 51 and keeps ulQtdSolicitada and the two batch fields at the end of the 64
  // bytes.
  uint8_t cReservado16[36];
  uint32_t ulQtdSolicitada;
  uint32_t ulNrLoteEtiqueta;
  uint32_t ulTamanhoLoteEtiqueta;
};
static_assert(sizeof(PPDiscoEtiquetaEmitida) == 64);
static_assert(offsetof(PPDiscoEtiquetaEmitida, ulRegistroOP) == 0);
static_assert(offsetof(PPDiscoEtiquetaEmitida, lPonteiroProcesso) == 4);
static_assert(offsetof(PPDiscoEtiquetaEmitida, usIdxProcessoEtiqueta) == 8);
static_assert(offsetof(PPDiscoEtiquetaEmitida, usPonteiroUsuario) == 10);
static_assert(offsetof(PPDiscoEtiquetaEmitida, usDataEmissao) == 12);
static_assert(offsetof(PPDiscoEtiquetaEmitida, usHoraEmissao) == 14);
static_assert(offsetof(PPDiscoEtiquetaEmitida, ulQtdSolicitada) == 52);
static_assert(offsetof(PPDiscoEtiquetaEmitida, ulNrLoteEtiqueta) == 56);
static_assert(offsetof(PPDiscoEtiquetaEmitida, ulTamanhoLoteEtiqueta) == 60);

// Simple report of a process, written with the order, "PPAS".
struct PPDiscoApontamentoSimples {
  // No field here points back to the order or the process. The record is reached through
  // ulPrimeiroApontamentoSimples and its count in PPPR, and read alone it cannot tell who owns it.
  CY vQuantidadeApontada;
  CY vQuantidadeBruta;
  CY vQuantidadeTara;
  uint8_t cReservado24[8];
  uint32_t ulTextoComentario;
  int32_t lPonteiroOperacaoProducao;
  uint8_t cReservado40[20];
  // The record holds three moments: start, end and recording, each as a date followed by its
  // minutes. The recording time is kept apart from the period reported.
  uint16_t usDataApontamentoInicio;
  uint16_t usHoraApontamentoInicio;
  uint16_t usDataApontamentoFim;
  uint16_t usHoraApontamentoFim;
  uint16_t usDataGravacao;
  uint16_t usHoraGravacao;
  uint16_t usPonteiroUsuarioGravacao;
  uint8_t cReservado74[10];
  // A value held with the report, so it can be read without looking up lPonteiroOperacaoProducao.
  uint8_t cTipoOperacao;  // of the production operation
  uint8_t cTipoProducao;
  // Completes 128 bytes (86 + 42).
  uint8_t cReservado86[42];
};
static_assert(sizeof(PPDiscoApontamentoSimples) == 128);
static_assert(offsetof(PPDiscoApontamentoSimples, vQuantidadeApontada) == 0);
static_assert(offsetof(PPDiscoApontamentoSimples, vQuantidadeBruta) == 8);
static_assert(offsetof(PPDiscoApontamentoSimples, vQuantidadeTara) == 16);
static_assert(offsetof(PPDiscoApontamentoSimples, ulTextoComentario) == 32);
static_assert(offsetof(PPDiscoApontamentoSimples, lPonteiroOperacaoProducao) == 36);
static_assert(offsetof(PPDiscoApontamentoSimples, usDataApontamentoInicio) == 60);
static_assert(offsetof(PPDiscoApontamentoSimples, usHoraApontamentoInicio) == 62);
static_assert(offsetof(PPDiscoApontamentoSimples, usDataApontamentoFim) == 64);
static_assert(offsetof(PPDiscoApontamentoSimples, usHoraApontamentoFim) == 66);
static_assert(offsetof(PPDiscoApontamentoSimples, usDataGravacao) == 68);
static_assert(offsetof(PPDiscoApontamentoSimples, usHoraGravacao) == 70);
static_assert(offsetof(PPDiscoApontamentoSimples, usPonteiroUsuarioGravacao) == 72);
static_assert(offsetof(PPDiscoApontamentoSimples, cTipoOperacao) == 84);
static_assert(offsetof(PPDiscoApontamentoSimples, cTipoProducao) == 85);

// ---- Production reports ------------------------------------------------------------------------

// Production report, "PPAP". A key addresses it: (record << 12) | month; its order lies in the
// same month.
struct PPDiscoApontamento {
  // Because scrap is inside this figure, the good quantity is this minus vQuantidadeRefugo: 100
  // reported with 8 scrapped leaves 92. Adding the two fields would count the scrap twice.
  CY vQuantidadeApontada;  // scrap included
  CY vQuantidadeBruta;
  CY vQuantidadeTara;
  CY vQuantidadeRefugo;
  CY vQuantidadeReprocessada;
  // Cannot be worked out later from the quantities of this record: PPCreditoItem also depends on
  // what the item owed at that moment. A report of 100 with 8 scrapped may have credited 92 to one
  // item and 60 to another.
  CY vQuantidadeCreditadaItem;  // credited to the order item
  // Scaled by 10^8, unlike the six quantities before it. vCustoUnitarioTerceirizacao in PPTI is an
  // ordinary CY, so 1.25 is 125000000 here and 12500 there.
  CY v8CustoTerceirizacao;
  uint32_t ulTextoComentario;
  // Together with cTipoItem, usIdxItemPedido and ulChaveApontamentoOPOrigem this finds the
  // credited item through PPItemDoApontamento. If any of the four is changed after recording, the
  // report no longer matches its item.
  uint32_t lPonteiroPedidoNecessidade;
  uint32_t lPonteiroNotaFiscalSaida;
  // The report points into PPME in three ways: this run, counted by usQtdMvtoEntrada; the run at
  // ulPrimeiroEstoque, counted by usQtdMvtoEstoque; and ulMovimentoRefugo, a single record without
  // a count. Code that walks only the runs misses the scrap entry.
  uint32_t ulPrimeiraEntrada;                 // in PPME: production-entry movements
  uint32_t ulMovimentoRefugo;                 // in PPME: the scrap entry; 0: none
  uint32_t ulTextoMotivoEncerramentoForcado;  // the COM record's ulPonteiroEncerramentoForcado
  // Needs no month because the order is in the report's own month. The order's key is this number
  // shifted left by 12 bits, joined with the month of the report.
  uint32_t ulRegistroOP;                      // in PPOP
  int32_t lPonteiroOperacaoProducao;
  int32_t lPonteiroProcesso;
  uint32_t ulPrimeiroEstoque;  // in PPME: consumption movements
  // The length of this run is usQtdRetornoIndustExt, so one outsourced report can be returned in
  // several parts.
  uint32_t ulPrimeiroRetorno;  // in PPRI
  int32_t lPonteiroSuplementoInfo1;
  int32_t lPonteiroSuplementoInfo2;
  int32_t lPonteiroSuplementoInfo3;
  int32_t lPonteiroMotivoRefugo;
  // The shipment points back with a full key in ulChaveApontamentoOP, while this side holds only a
  // record number of the same month. The link is kept at both ends and has to stay in agreement.
  uint32_t ulRegistroRemessa;             // in PPRM: the outsourcing shipment; 0: none
  // Two separate runs of the same file: this one is counted by usQtdRecursosNaoApontados and
  // ulPrimeiroRecurso by usQtdRecursos. The PPAR records have no field that tells the two kinds
  // apart, so the run that led to a record decides.
  uint32_t ulPrimeiroRecursoNaoApontado;  // in PPAR
  uint32_t ulPrimeiroRecurso;             // in PPAR
  // Its length is usQtdChaveVinculada, not usQtdChaveApontamentoImportado, which belongs to the
  // other PPTA run at the end of the record.
  uint32_t ulPrimeiraChaveVinculada;  // in PPTA: the reports of a transit that reuse this one
  int32_t lPonteiroIndustrializador;
  uint32_t ulChaveOPReprocesso;
  uint32_t ulChaveApontamentoOPOrigem;
  uint16_t usDataApontamentoInicio;
  uint16_t usHoraApontamentoInicio;
  uint16_t usDataApontamentoFim;
  uint16_t usHoraApontamentoFim;
  uint16_t usDataGravacao;
  uint16_t usHoraGravacao;
  uint16_t usPonteiroUsuarioGravacao;
  uint16_t usIdxItemPedido;
  uint16_t usQtdMvtoEntrada;
  uint16_t usQtdMvtoEstoque;
  uint16_t usQtdRetornoIndustExt;
  uint16_t usQtdRecursosNaoApontados;
  uint16_t usQtdRecursos;
  uint16_t usQtdChaveVinculada;
  uint8_t cLiberacaoItemPedido;
  uint8_t cTipoOperacao;
  uint8_t cTipoItem;
  // With 0 the production was done outside, which is the case that the returns in PPRI and the
  // shipment in PPRM serve.
  uint8_t cTipoProducao;  // 0: outsourced
  // The record is marked and keeps its place, so numbers and keys that point to other reports stay
  // right. Whoever reads reports has to test the flag before counting one.
  uint8_t cExcluido;      // removed by the reversal
  uint8_t cPossuiRefugo;
  uint8_t cGerouReprocesso;
  uint8_t cEncerramentoForcado;
  uint8_t cUltimoProcesso;
  uint8_t cPossuiEntradaPendente;
  uint8_t cEncerramentoRemIndustrializacao;
  uint8_t cTipoApontamento;
  uint8_t cImportacaoComBaixasPendentes;
  uint8_t cProducaoExterna;
  uint8_t cReservado186[8];
  // Offset 194 is not a multiple of 4. With natural alignment the field would move to 196 and the
  // record, rounded up for its CY fields, would take 208 bytes instead of 200.
  uint32_t ulPrimeiraChaveImportada;  // in PPTA
  // Length of the run that starts in the field before it. It uses the last two bytes, so the end
  // of this record has no spare room; only the eight bytes at 186 are free.
  uint16_t usQtdChaveApontamentoImportado;
};
static_assert(sizeof(PPDiscoApontamento) == 200);
static_assert(offsetof(PPDiscoApontamento, vQuantidadeApontada) == 0);
static_assert(offsetof(PPDiscoApontamento, vQuantidadeBruta) == 8);
static_assert(offsetof(PPDiscoApontamento, vQuantidadeTara) == 16);
static_assert(offsetof(PPDiscoApontamento, vQuantidadeRefugo) == 24);
static_assert(offsetof(PPDiscoApontamento, vQuantidadeReprocessada) == 32);
static_assert(offsetof(PPDiscoApontamento, vQuantidadeCreditadaItem) == 40);
static_assert(offsetof(PPDiscoApontamento, v8CustoTerceirizacao) == 48);
static_assert(offsetof(PPDiscoApontamento, ulTextoComentario) == 56);
static_assert(offsetof(PPDiscoApontamento, lPonteiroPedidoNecessidade) == 60);
static_assert(offsetof(PPDiscoApontamento, lPonteiroNotaFiscalSaida) == 64);
static_assert(offsetof(PPDiscoApontamento, ulPrimeiraEntrada) == 68);
static_assert(offsetof(PPDiscoApontamento, ulMovimentoRefugo) == 72);
static_assert(offsetof(PPDiscoApontamento, ulTextoMotivoEncerramentoForcado) == 76);
static_assert(offsetof(PPDiscoApontamento, ulRegistroOP) == 80);
static_assert(offsetof(PPDiscoApontamento, lPonteiroOperacaoProducao) == 84);
static_assert(offsetof(PPDiscoApontamento, lPonteiroProcesso) == 88);
static_assert(offsetof(PPDiscoApontamento, ulPrimeiroEstoque) == 92);
static_assert(offsetof(PPDiscoApontamento, ulPrimeiroRetorno) == 96);
static_assert(offsetof(PPDiscoApontamento, lPonteiroSuplementoInfo1) == 100);
static_assert(offsetof(PPDiscoApontamento, lPonteiroSuplementoInfo2) == 104);
static_assert(offsetof(PPDiscoApontamento, lPonteiroSuplementoInfo3) == 108);
static_assert(offsetof(PPDiscoApontamento, lPonteiroMotivoRefugo) == 112);
static_assert(offsetof(PPDiscoApontamento, ulRegistroRemessa) == 116);
static_assert(offsetof(PPDiscoApontamento, ulPrimeiroRecursoNaoApontado) == 120);
static_assert(offsetof(PPDiscoApontamento, ulPrimeiroRecurso) == 124);
static_assert(offsetof(PPDiscoApontamento, lPonteiroIndustrializador) == 132);
static_assert(offsetof(PPDiscoApontamento, ulChaveOPReprocesso) == 136);
static_assert(offsetof(PPDiscoApontamento, ulChaveApontamentoOPOrigem) == 140);
static_assert(offsetof(PPDiscoApontamento, usDataApontamentoInicio) == 144);
static_assert(offsetof(PPDiscoApontamento, usHoraApontamentoInicio) == 146);
static_assert(offsetof(PPDiscoApontamento, usDataApontamentoFim) == 148);
static_assert(offsetof(PPDiscoApontamento, usHoraApontamentoFim) == 150);
static_assert(offsetof(PPDiscoApontamento, usDataGravacao) == 152);
static_assert(offsetof(PPDiscoApontamento, usHoraGravacao) == 154);
static_assert(offsetof(PPDiscoApontamento, usPonteiroUsuarioGravacao) == 156);
static_assert(offsetof(PPDiscoApontamento, usIdxItemPedido) == 158);
static_assert(offsetof(PPDiscoApontamento, usQtdMvtoEntrada) == 160);
static_assert(offsetof(PPDiscoApontamento, usQtdMvtoEstoque) == 162);
static_assert(offsetof(PPDiscoApontamento, usQtdRetornoIndustExt) == 164);
static_assert(offsetof(PPDiscoApontamento, usQtdRecursosNaoApontados) == 166);
static_assert(offsetof(PPDiscoApontamento, usQtdRecursos) == 168);
static_assert(offsetof(PPDiscoApontamento, cLiberacaoItemPedido) == 172);
static_assert(offsetof(PPDiscoApontamento, cTipoOperacao) == 173);
static_assert(offsetof(PPDiscoApontamento, cTipoItem) == 174);
static_assert(offsetof(PPDiscoApontamento, cTipoProducao) == 175);
static_assert(offsetof(PPDiscoApontamento, cExcluido) == 176);
static_assert(offsetof(PPDiscoApontamento, cPossuiRefugo) == 177);
static_assert(offsetof(PPDiscoApontamento, cGerouReprocesso) == 178);
static_assert(offsetof(PPDiscoApontamento, cEncerramentoForcado) == 179);
static_assert(offsetof(PPDiscoApontamento, cUltimoProcesso) == 180);
static_assert(offsetof(PPDiscoApontamento, cPossuiEntradaPendente) == 181);
static_assert(offsetof(PPDiscoApontamento, cEncerramentoRemIndustrializacao) == 182);
static_assert(offsetof(PPDiscoApontamento, cTipoApontamento) == 183);
static_assert(offsetof(PPDiscoApontamento, cImportacaoComBaixasPendentes) == 184);
static_assert(offsetof(PPDiscoApontamento, cProducaoExterna) == 185);
static_assert(offsetof(PPDiscoApontamento, ulPrimeiraChaveImportada) == 194);
static_assert(offsetof(PPDiscoApontamento, usQtdChaveApontamentoImportado) == 198);

// One entry of a process's report list, "PPRA".
struct PPDiscoListaApontamento {
  // A record number is enough because the report lies in the same month. It is not a key: using it
  // as one would take its low 12 bits for a month.
  uint32_t ulRegistroApontamento;  // in PPAP
};
static_assert(sizeof(PPDiscoListaApontamento) == 4);

// One key of an imported report (or of a report that a transit generated), "PPTA".
struct PPDiscoChaveImportada {
  // A full key, so it can name a report of another month, unlike the entries of PPRA. PPAP, PPRI
  // and PPTI all refer to this file, for linked, imported and generated reports, and the entry
  // does not say which kind it is: only the field that led here does.
  uint32_t ulChaveApontamento;
};
static_assert(sizeof(PPDiscoChaveImportada) == 4);

// Resource report of a production report, "PPAR".
struct PPDiscoApontamentoRecurso {
  CY vCapacidade;
  CY vSetup;
  CY v8Custo;
  CY vPercEficiencia;
  uint32_t lPonteiroCentroCustos;
  int32_t lPonteiroProcesso;
  int32_t lPonteiroRecurso;
  // The reverse of the order in PPDiscoRecursoProcesso, where cDesconsiderarTempos comes first.
  // Code that carries the planned resource over to the report must assign the flags one by one.
  uint8_t cTipo;
  uint8_t cDesconsiderarTempos;
  uint8_t cCustoTempoPorUnidade;
  uint8_t cTipoCusto;
  uint8_t cReservado48[10];
  // Begins at 58, right after the ten reserved bytes, and is not aligned to 4. With its count at
  // 62 it fills the record to exactly 64 bytes.
  uint32_t ulPrimeiraOperacao;  // in PPAO
  uint16_t usQuantidadeApontamentoOperacao;
};
static_assert(sizeof(PPDiscoApontamentoRecurso) == 64);
static_assert(offsetof(PPDiscoApontamentoRecurso, vCapacidade) == 0);
static_assert(offsetof(PPDiscoApontamentoRecurso, vSetup) == 8);
static_assert(offsetof(PPDiscoApontamentoRecurso, v8Custo) == 16);
static_assert(offsetof(PPDiscoApontamentoRecurso, vPercEficiencia) == 24);
static_assert(offsetof(PPDiscoApontamentoRecurso, lPonteiroCentroCustos) == 32);
static_assert(offsetof(PPDiscoApontamentoRecurso, lPonteiroProcesso) == 36);
static_assert(offsetof(PPDiscoApontamentoRecurso, lPonteiroRecurso) == 40);
static_assert(offsetof(PPDiscoApontamentoRecurso, cTipo) == 44);
static_assert(offsetof(PPDiscoApontamentoRecurso, cDesconsiderarTempos) == 45);
static_assert(offsetof(PPDiscoApontamentoRecurso, cCustoTempoPorUnidade) == 46);
static_assert(offsetof(PPDiscoApontamentoRecurso, cTipoCusto) == 47);
static_assert(offsetof(PPDiscoApontamentoRecurso, ulPrimeiraOperacao) == 58);
static_assert(offsetof(PPDiscoApontamentoRecurso, usQuantidadeApontamentoOperacao) == 62);

// Operation of a resource report, "PPAO"; each of its entries is one record of its own file.
struct PPDiscoOperacaoRecurso {
  uint32_t ulPonteiroOperacaoProducao;
  // This and the next three are single record numbers, each in its own file, and not starts of
  // runs. That is why no counts stand beside them and why an operation has at most one record of
  // each kind.
  uint32_t ulRegistroContador;    // in PPAC
  uint32_t ulRegistroQuantidade;  // in PPAQ
  uint32_t ulRegistroIntervalo;   // in PPAI
  uint32_t ulRegistroDetalhe;     // in PPAD
  uint16_t usDataApontamentoInicial;
  uint16_t usHoraApontamentoInicial;
  uint16_t usDataApontamentoFinal;
  uint16_t usHoraApontamentoFinal;
  uint8_t cApontaContador;
  uint8_t cApontaQuantidade;
  uint8_t cApontaIntervalo;
  uint8_t cApontaDetalhe;
  uint8_t cTipoOperacaoProducao;
  // Bytes 33 to 47, the rest of the 48.
  uint8_t cReservado33[15];
};
static_assert(sizeof(PPDiscoOperacaoRecurso) == 48);
static_assert(offsetof(PPDiscoOperacaoRecurso, ulPonteiroOperacaoProducao) == 0);
static_assert(offsetof(PPDiscoOperacaoRecurso, ulRegistroContador) == 4);
static_assert(offsetof(PPDiscoOperacaoRecurso, ulRegistroQuantidade) == 8);
static_assert(offsetof(PPDiscoOperacaoRecurso, ulRegistroIntervalo) == 12);
static_assert(offsetof(PPDiscoOperacaoRecurso, ulRegistroDetalhe) == 16);
static_assert(offsetof(PPDiscoOperacaoRecurso, usDataApontamentoInicial) == 20);
static_assert(offsetof(PPDiscoOperacaoRecurso, usHoraApontamentoInicial) == 22);
static_assert(offsetof(PPDiscoOperacaoRecurso, usDataApontamentoFinal) == 24);
static_assert(offsetof(PPDiscoOperacaoRecurso, usHoraApontamentoFinal) == 26);
static_assert(offsetof(PPDiscoOperacaoRecurso, cApontaContador) == 28);
static_assert(offsetof(PPDiscoOperacaoRecurso, cApontaQuantidade) == 29);
static_assert(offsetof(PPDiscoOperacaoRecurso, cApontaIntervalo) == 30);
static_assert(offsetof(PPDiscoOperacaoRecurso, cApontaDetalhe) == 31);
static_assert(offsetof(PPDiscoOperacaoRecurso, cTipoOperacaoProducao) == 32);

// Counter reading of an operation, "PPAC".
struct PPDiscoContadorOperacao {
  // Readings carry the 10^4 scale too: a counter at 1250.5 is stored as 12505000. The difference
  // between final and initial keeps that scale.
  CY vContadorInicial;
  CY vContadorFinal;
  uint32_t ulPonteiroUnidadeMedida;
  uint16_t usNumeroDigitos;
  // A full name has no terminator and szNomeFinal follows at once, so an unbounded read would
  // return both names joined. The second is followed by the one-byte flags in the same way. Each
  // read has to stop at 20 bytes.
  char szNomeInicial[20];  // no terminator when full
  char szNomeFinal[20];
  uint8_t cUnidadeProdutoServico;
  uint8_t cAtualizarContadorRecurso;
  uint8_t cReservado64[8];
};
static_assert(sizeof(PPDiscoContadorOperacao) == 72);
static_assert(offsetof(PPDiscoContadorOperacao, vContadorInicial) == 0);
static_assert(offsetof(PPDiscoContadorOperacao, vContadorFinal) == 8);
static_assert(offsetof(PPDiscoContadorOperacao, ulPonteiroUnidadeMedida) == 16);
static_assert(offsetof(PPDiscoContadorOperacao, usNumeroDigitos) == 20);
static_assert(offsetof(PPDiscoContadorOperacao, szNomeInicial) == 22);
static_assert(offsetof(PPDiscoContadorOperacao, szNomeFinal) == 42);
static_assert(offsetof(PPDiscoContadorOperacao, cUnidadeProdutoServico) == 62);
static_assert(offsetof(PPDiscoContadorOperacao, cAtualizarContadorRecurso) == 63);

// Quantity of an operation, "PPAQ".
struct PPDiscoQuantidadeOperacao {
  CY vQuantidade;
  uint32_t ulPonteiroUnidadeMedida;
  // Places cUnidadeProdutoServico at 32; seven more bytes after it complete the 40 of the record.
  uint8_t cReservado12[20];
  uint8_t cUnidadeProdutoServico;
  uint8_t cReservado33[7];
};
static_assert(sizeof(PPDiscoQuantidadeOperacao) == 40);
static_assert(offsetof(PPDiscoQuantidadeOperacao, vQuantidade) == 0);
static_assert(offsetof(PPDiscoQuantidadeOperacao, ulPonteiroUnidadeMedida) == 8);
static_assert(offsetof(PPDiscoQuantidadeOperacao, cUnidadeProdutoServico) == 32);

// Interval of an operation, "PPAI".
struct PPDiscoIntervaloOperacao {
  CY vValorInicial;
  CY vValorFinal;
  uint32_t ulPonteiroUnidadeMedida;
  // Both dates come first and then both times, unlike the other records, where each date is
  // followed by its time. The start is the pair at 20 and 24, the end the pair at 22 and 26;
  // reading neighbours as a pair would take the final date for a time.
  uint16_t usDataInicial;
  uint16_t usDataFinal;
  uint16_t usHoraInicial;
  uint16_t usHoraFinal;
  // Runs from 28 to 68, so the flag that follows stands at the odd offset 69.
  uint8_t cReservado28[41];
  uint8_t cUnidadeProdutoServico;
  uint8_t cReservado70[2];
};
static_assert(sizeof(PPDiscoIntervaloOperacao) == 72);
static_assert(offsetof(PPDiscoIntervaloOperacao, vValorInicial) == 0);
static_assert(offsetof(PPDiscoIntervaloOperacao, vValorFinal) == 8);
static_assert(offsetof(PPDiscoIntervaloOperacao, ulPonteiroUnidadeMedida) == 16);
static_assert(offsetof(PPDiscoIntervaloOperacao, usDataInicial) == 20);
static_assert(offsetof(PPDiscoIntervaloOperacao, usDataFinal) == 22);
static_assert(offsetof(PPDiscoIntervaloOperacao, usHoraInicial) == 24);
static_assert(offsetof(PPDiscoIntervaloOperacao, usHoraFinal) == 26);
static_assert(offsetof(PPDiscoIntervaloOperacao, cUnidadeProdutoServico) == 69);

// Detail of an operation, "PPAD".
struct PPDiscoDetalheOperacao {
  uint32_t ulTextoDetalhe;
  // The record has one used field of four bytes; these twenty complete its 24.
  uint8_t cReservado4[20];
};
static_assert(sizeof(PPDiscoDetalheOperacao) == 24);
static_assert(offsetof(PPDiscoDetalheOperacao, ulTextoDetalhe) == 0);

// ---- Stock movements of reports and returns ----------------------------------------------------

// Local copy of a stock movement, "PPME".
struct PPDiscoMovimento {
  // The three totals are ordinary CY, while costs in the process and resource records are v8. A v8
  // cost times a CY quantity must be reduced to 10^4 before it is added here. No field names the
  // report or return that owns the movement, so it is reached from them.
  CY vValorTotalInsumos;
  CY vValorTotalCustosDireto;
  CY vValorTotalCustosIndireto;
  CY vQuantidade;
  // This is the server's key, unrelated to the record's number in PPME. Reports and returns refer
  // to the movement by that record number, so their links hold even while this is still 0.
  uint32_t ulChaveMovimento;  // given by the inventory server; 0 while not posted
  // Points to the batch data kept locally in PPLT, and is a different number from lPonteiroLote
  // just below. One cannot stand in for the other.
  uint32_t ulRegistroLote;    // in PPLT; 0: no batch
  int32_t lPonteiroLote;
  int32_t lPonteiroVolume;
  int32_t lPonteiroForLote;
  int32_t lPonteiroForEPTETPE;
  int32_t lPonteiroCliEPTETPE;
  // Held in 32 bits here while the field it comes from is narrower, so a value copied back has to
  // fit the smaller type.
  int32_t lPonteiroLocalArmazenagem;  // iPonteiroLocalArmazenagem, widened
  uint32_t lPonteiroProduto;          // regPosicaoProduto
  uint16_t iPonteiroItemGrade1;
  uint16_t iPonteiroItemGrade2;
  uint16_t iPonteiroItemGrade3;
  uint16_t iPonteiroFilial;
  // When the goods moved, as opposed to usDataGravacao and usHoraGravacao, which hold when the
  // record was saved. The two moments can differ when a movement is entered late.
  uint16_t iDataMovimento;
  uint16_t iHoraMovimento;
  uint16_t usPonteiroUsuarioGravacao;
  uint16_t usDataGravacao;
  uint16_t usHoraGravacao;
  uint8_t cTipoEstoqueArmazenagem;
  uint8_t cTipoProducao;
  // A movement can be on disk before the server has accepted it, with 0 here and no key in
  // ulChaveMovimento. The acceptance then has to bring both fields up to date, or the copy
  // disagrees with the server.
  uint8_t cLancado;  // 1: the inventory server accepted it
  uint8_t cReservado89[15];
};
static_assert(sizeof(PPDiscoMovimento) == 104);
static_assert(offsetof(PPDiscoMovimento, vValorTotalInsumos) == 0);
static_assert(offsetof(PPDiscoMovimento, vValorTotalCustosDireto) == 8);
static_assert(offsetof(PPDiscoMovimento, vValorTotalCustosIndireto) == 16);
static_assert(offsetof(PPDiscoMovimento, vQuantidade) == 24);
static_assert(offsetof(PPDiscoMovimento, ulChaveMovimento) == 32);
static_assert(offsetof(PPDiscoMovimento, ulRegistroLote) == 36);
static_assert(offsetof(PPDiscoMovimento, lPonteiroLote) == 40);
static_assert(offsetof(PPDiscoMovimento, lPonteiroVolume) == 44);
static_assert(offsetof(PPDiscoMovimento, lPonteiroForLote) == 48);
static_assert(offsetof(PPDiscoMovimento, lPonteiroForEPTETPE) == 52);
static_assert(offsetof(PPDiscoMovimento, lPonteiroCliEPTETPE) == 56);
static_assert(offsetof(PPDiscoMovimento, lPonteiroLocalArmazenagem) == 60);
static_assert(offsetof(PPDiscoMovimento, lPonteiroProduto) == 64);
static_assert(offsetof(PPDiscoMovimento, iPonteiroItemGrade1) == 68);
static_assert(offsetof(PPDiscoMovimento, iPonteiroItemGrade2) == 70);
static_assert(offsetof(PPDiscoMovimento, iPonteiroItemGrade3) == 72);
static_assert(offsetof(PPDiscoMovimento, iPonteiroFilial) == 74);
static_assert(offsetof(PPDiscoMovimento, iDataMovimento) == 76);
static_assert(offsetof(PPDiscoMovimento, iHoraMovimento) == 78);
static_assert(offsetof(PPDiscoMovimento, usPonteiroUsuarioGravacao) == 80);
static_assert(offsetof(PPDiscoMovimento, usDataGravacao) == 82);
static_assert(offsetof(PPDiscoMovimento, usHoraGravacao) == 84);
static_assert(offsetof(PPDiscoMovimento, cTipoEstoqueArmazenagem) == 86);
static_assert(offsetof(PPDiscoMovimento, cTipoProducao) == 87);
static_assert(offsetof(PPDiscoMovimento, cLancado) == 88);

// Batch of a movement, "PPLT".
struct PPDiscoLote {
  // Here the terminator is part of the field, unlike szDescricao in PPPE and the names in PPAC. A
  // 36th character would overwrite it, so longer numbers have to be cut or refused before they are
  // stored.
  char cNumeroLote[36];  // at most 35 characters, terminated
  uint8_t cReservado36[20];
  uint16_t iDataFabricacao;
  uint16_t iDataValidade;
  uint16_t iNumeroDias;
};
// 62 bytes, not rounded up to 64: the position of a record has to be computed from this size.
static_assert(sizeof(PPDiscoLote) == 62);
static_assert(offsetof(PPDiscoLote, cNumeroLote) == 0);
static_assert(offsetof(PPDiscoLote, iDataFabricacao) == 56);
static_assert(offsetof(PPDiscoLote, iDataValidade) == 58);
static_assert(offsetof(PPDiscoLote, iNumeroDias) == 60);

// ---- Returns from outsourced processing --------------------------------------------------------

// Return of an outsourced report, "PPRI".
struct PPDiscoRetorno {
  CY vQuantidadeRetornada;
  CY vQuantidadeRefugo;
  // Once the receipt is linked its number is also held in PPNF, in ulChaveRegistroEntrada. Linking
  // has to reach both records, or this one would still say that there is none.
  uint32_t lPonteiroRegistroEntrada;  // the receipt document; 0: none yet
  // One record, with no count, separate from the run at ulPrimeiroMovimento; it has to be handled
  // apart from that run.
  uint32_t ulMovimentoRefugo;         // in PPME: the scrap entry
  // The way back to the report as well: the return itself has no field for it, but the PPNF record
  // holds it in ulChaveApontamento.
  uint32_t ulChaveRetornoNFPendente;  // key of the PPNF record
  int32_t lPonteiroMotivoRefugo;
  // The names of the run lengths differ from those of the first records: this run is counted by
  // usQtdMvtoEstoque, and the three after it by usQtdIndustrializadores, usQtdApontUltProcesso and
  // usQtdChaveGerada.
  uint32_t ulPrimeiroMovimento;        // in PPME
  uint32_t ulPrimeiroIndustrializador;  // in PPTI
  uint32_t ulPrimeiroApontUltProcesso;  // in PPUP
  // Both this run and the one at ulPrimeiraChaveImportada lie in PPTA, with a count each. These
  // are reports that the return gave rise to; the others were imported, so the runs must not be
  // taken for one another.
  uint32_t ulPrimeiraChaveGerada;       // in PPTA: reports that the transit generated
  uint16_t usDataRetorno;
  uint16_t usHoraRetorno;
  uint16_t usDataGravacao;
  uint16_t usHoraGravacao;
  uint16_t usPonteiroUsuarioGravacao;
  uint16_t usQtdMvtoEstoque;
  uint16_t usQtdIndustrializadores;
  uint16_t usQtdApontUltProcesso;
  uint16_t usQtdChaveGerada;
  uint8_t cPossuiRefugo;
  uint8_t cEncerramentoForcado;
  uint8_t cGeraTransitoIndustrializacao;
  uint8_t cApontamentoAutomatico;
  uint8_t cReservado70[6];
  uint32_t ulTextoComentario;
  // Stands after the reserved bytes, with its count following at 84, apart from the other runs and
  // counts of the record.
  uint32_t ulPrimeiraChaveImportada;  // in PPTA
  uint16_t usQtdChaveApontamentoImportado;
  // At offset 86, directly after a 16-bit count. Only the packing keeps it there: aligned to 4 it
  // would start at 88 and no longer fit the 90 bytes.
  uint32_t ulTextoMotivoEncerramentoForcado;
};
static_assert(sizeof(PPDiscoRetorno) == 90);
static_assert(offsetof(PPDiscoRetorno, vQuantidadeRetornada) == 0);
static_assert(offsetof(PPDiscoRetorno, vQuantidadeRefugo) == 8);
static_assert(offsetof(PPDiscoRetorno, lPonteiroRegistroEntrada) == 16);
static_assert(offsetof(PPDiscoRetorno, ulMovimentoRefugo) == 20);
static_assert(offsetof(PPDiscoRetorno, ulChaveRetornoNFPendente) == 24);
static_assert(offsetof(PPDiscoRetorno, lPonteiroMotivoRefugo) == 28);
static_assert(offsetof(PPDiscoRetorno, ulPrimeiroMovimento) == 32);
static_assert(offsetof(PPDiscoRetorno, ulPrimeiroIndustrializador) == 36);
static_assert(offsetof(PPDiscoRetorno, ulPrimeiroApontUltProcesso) == 40);
static_assert(offsetof(PPDiscoRetorno, ulPrimeiraChaveGerada) == 44);
static_assert(offsetof(PPDiscoRetorno, usDataRetorno) == 48);
static_assert(offsetof(PPDiscoRetorno, usHoraRetorno) == 50);
static_assert(offsetof(PPDiscoRetorno, usDataGravacao) == 52);
static_assert(offsetof(PPDiscoRetorno, usHoraGravacao) == 54);
static_assert(offsetof(PPDiscoRetorno, usPonteiroUsuarioGravacao) == 56);
static_assert(offsetof(PPDiscoRetorno, usQtdMvtoEstoque) == 58);
static_assert(offsetof(PPDiscoRetorno, usQtdIndustrializadores) == 60);
static_assert(offsetof(PPDiscoRetorno, usQtdApontUltProcesso) == 62);
static_assert(offsetof(PPDiscoRetorno, usQtdChaveGerada) == 64);
static_assert(offsetof(PPDiscoRetorno, cPossuiRefugo) == 66);
static_assert(offsetof(PPDiscoRetorno, cEncerramentoForcado) == 67);
static_assert(offsetof(PPDiscoRetorno, cGeraTransitoIndustrializacao) == 68);
static_assert(offsetof(PPDiscoRetorno, cApontamentoAutomatico) == 69);
static_assert(offsetof(PPDiscoRetorno, ulTextoComentario) == 76);
static_assert(offsetof(PPDiscoRetorno, ulPrimeiraChaveImportada) == 80);
static_assert(offsetof(PPDiscoRetorno, usQtdChaveApontamentoImportado) == 84);
static_assert(offsetof(PPDiscoRetorno, ulTextoMotivoEncerramentoForcado) == 86);

// Pending invoice of a return, "PPNF".
struct PPDiscoNotaRetorno {
  uint32_t ulChaveApontamento;
  // Meaningful only when cStatus is 2. In the other two states no receipt has been linked, and the
  // user, date and time of the link have nothing to tell either.
  uint32_t ulChaveRegistroEntrada;  // the receipt document, once linked
  uint16_t usPonteiroUsuarioVinculo;
  uint16_t usDataVinculo;
  uint16_t usHoraVinculo;
  // A search for pending invoices must accept 1 alone. The value 0 marks a return that is still
  // being recorded, so treating everything other than 2 as pending would pick up returns that are
  // not complete.
  uint8_t cStatus;  // 0 while the return is recorded, 1 pending, 2 linked
  uint8_t cReservado15[17];
};
static_assert(sizeof(PPDiscoNotaRetorno) == 32);
static_assert(offsetof(PPDiscoNotaRetorno, ulChaveApontamento) == 0);
static_assert(offsetof(PPDiscoNotaRetorno, ulChaveRegistroEntrada) == 4);
static_assert(offsetof(PPDiscoNotaRetorno, usPonteiroUsuarioVinculo) == 8);
static_assert(offsetof(PPDiscoNotaRetorno, usDataVinculo) == 10);
static_assert(offsetof(PPDiscoNotaRetorno, usHoraVinculo) == 12);
static_assert(offsetof(PPDiscoNotaRetorno, cStatus) == 14);

// Outside processor that goods went on to in transit, "PPTI".
struct PPDiscoTransitoIndustrializador {
  CY vQuantidadeEnviada;
  // An ordinary CY although it is a unit cost. Bringing it to the v8CustoTerceirizacao scale of a
  // report takes a factor of 10^4: 1.25 goes from 12500 to 125000000.
  CY vCustoUnitarioTerceirizacao;
  int32_t lPonteiroIndustrializador;
  // A single record of PPTA whose entry is the report's key, so the report is reached in two
  // steps. Testing for 0 first tells whether a report was already made for this processor.
  uint32_t ulRegistroChaveGerada;  // in PPTA: the key of the report made for it; 0 until then
  // The run's length is usQtdOP, not usQtdApontamentosGerados, which stands first among the two
  // counts.
  uint32_t ulPrimeiraOP;           // in PPIO
  uint16_t usQtdApontamentosGerados;
  uint16_t usQtdOP;
  uint8_t cIniciarNovaOP;
  uint8_t cReservado33[31];
};
static_assert(sizeof(PPDiscoTransitoIndustrializador) == 64);
static_assert(offsetof(PPDiscoTransitoIndustrializador, vQuantidadeEnviada) == 0);
static_assert(offsetof(PPDiscoTransitoIndustrializador, vCustoUnitarioTerceirizacao) == 8);
static_assert(offsetof(PPDiscoTransitoIndustrializador, lPonteiroIndustrializador) == 16);
static_assert(offsetof(PPDiscoTransitoIndustrializador, ulRegistroChaveGerada) == 20);
static_assert(offsetof(PPDiscoTransitoIndustrializador, ulPrimeiraOP) == 24);
static_assert(offsetof(PPDiscoTransitoIndustrializador, usQtdApontamentosGerados) == 28);
static_assert(offsetof(PPDiscoTransitoIndustrializador, usQtdOP) == 30);
static_assert(offsetof(PPDiscoTransitoIndustrializador, cIniciarNovaOP) == 32);

// Order of a processor in transit, "PPIO".
struct PPDiscoTransitoOP {
  CY vQuantidadeApontada;
  // Order and report are named by full keys here, so they may belong to months other than that of
  // the return.
  uint32_t ulChaveOP;
  uint32_t ulChaveApontamento;
  uint8_t cReutilizarApontamento;
  // Ends the record at 36 bytes. Without the packing its CY field would have it rounded up to 40,
  // and the records of a run would no longer match the file.
  uint8_t cReservado17[19];
};
static_assert(sizeof(PPDiscoTransitoOP) == 36);
static_assert(offsetof(PPDiscoTransitoOP, vQuantidadeApontada) == 0);
static_assert(offsetof(PPDiscoTransitoOP, ulChaveOP) == 8);
static_assert(offsetof(PPDiscoTransitoOP, ulChaveApontamento) == 12);
static_assert(offsetof(PPDiscoTransitoOP, cReutilizarApontamento) == 16);

// Report of the last process made by a return, "PPUP".
struct PPDiscoApontamentoUltimoProcesso {
  CY vQuantidade;
  // A record number and not a key, so the report made by the return lies in the return's own
  // month.
  uint32_t ulRegistroApontamento;  // in PPAP
  uint16_t usIdxItemOP;
  uint8_t cReservado14[2];
};
static_assert(sizeof(PPDiscoApontamentoUltimoProcesso) == 16);
static_assert(offsetof(PPDiscoApontamentoUltimoProcesso, vQuantidade) == 0);
static_assert(offsetof(PPDiscoApontamentoUltimoProcesso, ulRegistroApontamento) == 8);
static_assert(offsetof(PPDiscoApontamentoUltimoProcesso, usIdxItemOP) == 12);

// ---- Shipments for outsourced processing -------------------------------------------------------

// Shipment, "PPRM". A key addresses it: (record << 12) | month.
struct PPDiscoRemessa {
  // Keys carry their month, so the shipment can be traced to its report and order without knowing
  // where it was reached from. The report's own link to the shipment is ulRegistroRemessa in PPAP.
  uint32_t ulChaveApontamentoOP;
  uint32_t ulChaveOP;
  uint32_t ulChaveFaturaRemessa;
  int32_t lPonteiroClassificacao;
  // First of usQtdInsumos records in PPIR. Those records hold no reference to the shipment, so
  // this run is the only link to them.
  uint32_t ulPrimeiroInsumo;  // in PPIR
  int32_t lPonteiroFornecedor;
  uint16_t usPonteiroHistorico;
  uint16_t usPonteiroCFOP;
  uint16_t usPonteiroFilial;
  uint16_t usDataEmissaoRemessa;
  uint16_t usHoraEmissaoRemessa;
  uint16_t usQtdInsumos;
  uint8_t cStatusFaturamento;
  // A cancelled shipment keeps its record and its inputs, so a report may still hold its number.
  // Code that follows ulRegistroRemessa has to look at this flag before treating the shipment as
  // open.
  uint8_t cRemovido;  // 1: cancelled
  uint8_t cEnviarProdutoFinal;
  uint8_t cReservado39[21];
};
static_assert(sizeof(PPDiscoRemessa) == 60);
static_assert(offsetof(PPDiscoRemessa, ulChaveApontamentoOP) == 0);
static_assert(offsetof(PPDiscoRemessa, ulChaveOP) == 4);
static_assert(offsetof(PPDiscoRemessa, ulChaveFaturaRemessa) == 8);
static_assert(offsetof(PPDiscoRemessa, lPonteiroClassificacao) == 12);
static_assert(offsetof(PPDiscoRemessa, ulPrimeiroInsumo) == 16);
static_assert(offsetof(PPDiscoRemessa, lPonteiroFornecedor) == 20);
static_assert(offsetof(PPDiscoRemessa, usPonteiroHistorico) == 24);
static_assert(offsetof(PPDiscoRemessa, usPonteiroCFOP) == 26);
static_assert(offsetof(PPDiscoRemessa, usPonteiroFilial) == 28);
static_assert(offsetof(PPDiscoRemessa, usDataEmissaoRemessa) == 30);
static_assert(offsetof(PPDiscoRemessa, usHoraEmissaoRemessa) == 32);
static_assert(offsetof(PPDiscoRemessa, usQtdInsumos) == 34);
static_assert(offsetof(PPDiscoRemessa, cStatusFaturamento) == 36);
static_assert(offsetof(PPDiscoRemessa, cRemovido) == 37);
static_assert(offsetof(PPDiscoRemessa, cEnviarProdutoFinal) == 38);

// Input of a shipment, "PPIR".
struct PPDiscoInsumoRemessa {
  CY vQuantidadeTotal;
  // The v8 scale against the 10^4 of the quantity before it, as in PPMT: their product must be
  // divided by 10^8 to give a CY amount.
  CY v8ValorUnitario;
  uint32_t lPonteiroProduto;  // regPosicaoProduto
  // The third text file, after PPIE and PPIN: this offset is valid in PPID alone.
  uint32_t ulTextoDescricao;  // in PPID
  int32_t lPonteiroVolumeES;
  int32_t lPonteiroLoteES;
  int32_t lPonteiroForLote;
  int32_t lPonteiroForEPTETPE;
  int32_t lPonteiroCliEPTETPE;
  int32_t lPonteiroLocal;
  uint16_t iPonteiroItemGrade1;
  uint16_t iPonteiroItemGrade2;
  uint16_t iPonteiroItemGrade3;
  uint16_t usPonteiroUnidadeMedida;
  uint8_t cTipoEstoque;
  uint8_t cTipoProducao;
  uint8_t cQuantidadeCasasDecimaisEstoque;
  uint8_t cEhProdutoNaoCadastrado;
  uint8_t cEhProdutoFinal;
  // Bytes 61 to 79, up to the record's 80.
  uint8_t cReservado61[19];
};
static_assert(sizeof(PPDiscoInsumoRemessa) == 80);
static_assert(offsetof(PPDiscoInsumoRemessa, vQuantidadeTotal) == 0);
static_assert(offsetof(PPDiscoInsumoRemessa, v8ValorUnitario) == 8);
static_assert(offsetof(PPDiscoInsumoRemessa, lPonteiroProduto) == 16);
static_assert(offsetof(PPDiscoInsumoRemessa, ulTextoDescricao) == 20);
static_assert(offsetof(PPDiscoInsumoRemessa, lPonteiroVolumeES) == 24);
static_assert(offsetof(PPDiscoInsumoRemessa, lPonteiroLoteES) == 28);
static_assert(offsetof(PPDiscoInsumoRemessa, lPonteiroForLote) == 32);
static_assert(offsetof(PPDiscoInsumoRemessa, lPonteiroForEPTETPE) == 36);
static_assert(offsetof(PPDiscoInsumoRemessa, lPonteiroCliEPTETPE) == 40);
static_assert(offsetof(PPDiscoInsumoRemessa, lPonteiroLocal) == 44);
static_assert(offsetof(PPDiscoInsumoRemessa, iPonteiroItemGrade1) == 48);
static_assert(offsetof(PPDiscoInsumoRemessa, iPonteiroItemGrade2) == 50);
static_assert(offsetof(PPDiscoInsumoRemessa, iPonteiroItemGrade3) == 52);
static_assert(offsetof(PPDiscoInsumoRemessa, usPonteiroUnidadeMedida) == 54);
static_assert(offsetof(PPDiscoInsumoRemessa, cTipoEstoque) == 56);
static_assert(offsetof(PPDiscoInsumoRemessa, cTipoProducao) == 57);
static_assert(offsetof(PPDiscoInsumoRemessa, cQuantidadeCasasDecimaisEstoque) == 58);
static_assert(offsetof(PPDiscoInsumoRemessa, cEhProdutoNaoCadastrado) == 59);
static_assert(offsetof(PPDiscoInsumoRemessa, cEhProdutoFinal) == 60);

// ---- Requirements ------------------------------------------------------------------------------

// Production requirement, "PPNC". A key addresses it: (record << 12) | month.
struct PPDiscoNecessidade {
  CY vQtdSolicitada;
  CY vQtdProgramada;
  CY vQtdProduzida;
  CY vQtdCancelada;
  CY vQtdRefugo;
  // A bare record number: the order's key is obtained by shifting it left by 12 bits and joining
  // the month of the requirement. It is signed, so convert it to uint32_t before shifting.
  int32_t lPonteiroOPGeradora;  // record in PPOP of the same month
  // Kept unsigned like the product pointers of the other records, while the three grid pointers
  // that belong to the same product follow much further on, at 68.
  uint32_t lPonteiroProduto;    // regPosProduto
  int32_t lChaveModulo;         // RegQuemGerou
  int32_t lPonteiroColecao;
  uint8_t cReservado56[12];
  uint16_t iPonteiroItemGrade1;  // regPosProduto
  uint16_t iPonteiroItemGrade2;
  uint16_t iPonteiroItemGrade3;
  uint16_t usPonteiroFilial;
  uint16_t usPonteiroUsuarioEmissao;
  uint16_t usPonteiroUsuarioCancelManual;
  uint16_t usDataEmissao;
  uint16_t usDataCancelamentoManual;
  uint16_t iData;  // RegQuemGerou
  uint8_t cReservado86[8];
  // Decides whether the fields at the end count: with 3 the requirement is a group and
  // ulPrimeiroMembro and usQtdMembros describe its members; with 0, 1 or 2 there is no member run
  // to follow.
  uint8_t cTipoRegistro;  // 0 "NP", 1 "OP", 2 "MRP", 3 "Agrupamento"
  uint8_t cRemovido;
  // Fills 96 to 113. Together with the 12 bytes at 56 and the 8 at 86 it is the only free room,
  // since the group fields after it reach the end of the record.
  uint8_t cReservado96[18];
  // At offset 114, so copy it to a local before taking its address. Aligned to 8 it would move to
  // 120 and the record would take 136 bytes instead of 128.
  CY vQtdAgrupada;
  // The members are records of PPNA in the group's month, while the requirements they name are
  // given by key and may come from other months.
  uint32_t ulPrimeiroMembro;  // group only: in PPNA
  uint16_t usQtdMembros;
};
static_assert(sizeof(PPDiscoNecessidade) == 128);
static_assert(offsetof(PPDiscoNecessidade, vQtdSolicitada) == 0);
static_assert(offsetof(PPDiscoNecessidade, vQtdProgramada) == 8);
static_assert(offsetof(PPDiscoNecessidade, vQtdProduzida) == 16);
static_assert(offsetof(PPDiscoNecessidade, vQtdCancelada) == 24);
static_assert(offsetof(PPDiscoNecessidade, vQtdRefugo) == 32);
static_assert(offsetof(PPDiscoNecessidade, lPonteiroOPGeradora) == 40);
static_assert(offsetof(PPDiscoNecessidade, lPonteiroProduto) == 44);
static_assert(offsetof(PPDiscoNecessidade, lChaveModulo) == 48);
static_assert(offsetof(PPDiscoNecessidade, lPonteiroColecao) == 52);
static_assert(offsetof(PPDiscoNecessidade, iPonteiroItemGrade1) == 68);
static_assert(offsetof(PPDiscoNecessidade, iPonteiroItemGrade2) == 70);
static_assert(offsetof(PPDiscoNecessidade, iPonteiroItemGrade3) == 72);
static_assert(offsetof(PPDiscoNecessidade, usPonteiroFilial) == 74);
static_assert(offsetof(PPDiscoNecessidade, usPonteiroUsuarioEmissao) == 76);
static_assert(offsetof(PPDiscoNecessidade, usPonteiroUsuarioCancelManual) == 78);
static_assert(offsetof(PPDiscoNecessidade, usDataEmissao) == 80);
static_assert(offsetof(PPDiscoNecessidade, usDataCancelamentoManual) == 82);
static_assert(offsetof(PPDiscoNecessidade, iData) == 84);
static_assert(offsetof(PPDiscoNecessidade, cTipoRegistro) == 94);
static_assert(offsetof(PPDiscoNecessidade, cRemovido) == 95);
static_assert(offsetof(PPDiscoNecessidade, vQtdAgrupada) == 114);
static_assert(offsetof(PPDiscoNecessidade, ulPrimeiroMembro) == 122);
static_assert(offsetof(PPDiscoNecessidade, usQtdMembros) == 126);

// Member of a requirement group, "PPNA" (month of the group).
struct PPDiscoMembroNecessidade {
  // A copy made for the group: a later change to the member's vQtdSolicitada does not alter this
  // record or the group's total by itself.
  CY vQuantidade;  // taken from the member: its requested quantity
  // Leads to the member in PPNC. There is no reference back to the group, so a member record is
  // reached from the group's run.
  uint32_t ulChaveNecessidade;
  uint8_t cReservado12[4];
};
static_assert(sizeof(PPDiscoMembroNecessidade) == 16);
static_assert(offsetof(PPDiscoMembroNecessidade, vQuantidade) == 0);
static_assert(offsetof(PPDiscoMembroNecessidade, ulChaveNecessidade) == 8);

#pragma pack(pop)

// ---- What the records say, read alike by every handler ---------------------------------------------

// a - b, held at the nearest end of 64 bits when the difference lies beyond them.
inline int64_t PPSubtraiLimitado(int64_t a, int64_t b) {
  // Set by PPDiferenca and used only when that call reports that the difference fits.
  int64_t diferenca = 0;
  // The ordinary case: the exact difference is returned and no limit comes into play.
  if (PPDiferenca(a, b, diferenca)) return diferenca;
  // The sign of b alone tells which end was passed. Subtracting a negative number can only
  // overflow upwards: 5 - INT64_MIN gives INT64_MAX. Subtracting a positive one can only overflow
  // downwards: INT64_MIN - 1 gives INT64_MIN. With b equal to 0 the difference fits and this line
  // is not reached.
  return b < 0 ? INT64_MAX : INT64_MIN;
}

// What an item still owes of its programme: programmed - cancelled - lost - produced. Held at the
// nearest end of 64 bits when the figure lies beyond them: for quantities that are not negative its
// sign, on which every caller decides, stays right.
inline int64_t PPSaldoItem(const PPDiscoItem& item) {
  // With 100 programmed, 10 cancelled, 5 lost and 60 produced, the raw steps are 1000000 - 100000
  // = 900000, then 850000, then 250000: 25 units are still owed. The .int64 members are passed by
  // value, so no reference is bound to a field of the packed record.
  int64_t saldo = PPSubtraiLimitado(item.vQuantidadeProgramada.int64, item.vQuantidadeCancelada.int64);
  // If an earlier step was already held at the lowest value, subtracting another quantity that is
  // not negative leaves it there, so the balance cannot turn positive again.
  saldo = PPSubtraiLimitado(saldo, item.vQuantidadePerdida.int64);
  // The result is negative when more was made than programmed: 100 programmed and 110 produced
  // give -100000, that is 10 units too many. It is not raised to 0, because PPCreditoItem needs
  // the size of the excess.
  return PPSubtraiLimitado(saldo, item.vQuantidadeProduzida.int64);
}

// The item serves the source that a report names: the same kind, sales order or requirement, and line.
inline bool PPItemDaFonte(const PPDiscoItem& item, uint8_t cTipoItem, uint32_t lPonteiroPedidoNecessidade,
                          uint16_t usIdxItemPedido) {
  // All three parts are needed. A sales order and a requirement key can be the same number, and
  // one sales order can have several lines. The source arrives as plain values, which lets records
  // of different types share the test and copies the packed fields on the way.
  return item.cTipoItem == cTipoItem && item.lPonteiroPedidoNecessidade == lPonteiroPedidoNecessidade &&
         item.usIdxItemPedido == usIdxItemPedido;
}

// The item that a report is credited to: of the report's source and of its origin report.
inline bool PPItemDoApontamento(const PPDiscoItem& item, const PPDiscoApontamento& apontamento) {
  // The origin report is compared besides the source because an order may hold two items for one
  // sales-order line, differing only in the report they come from; without it the credit could go
  // to the wrong one. Product and grid pointers take no part in the match.
  return PPItemDaFonte(item, apontamento.cTipoItem, apontamento.lPonteiroPedidoNecessidade,
                       apontamento.usIdxItemPedido) &&
         item.ulChaveApontamentoOPOrigem == apontamento.ulChaveApontamentoOPOrigem;
}

// The same item of an order saved again: of the same source and the same origin report.
inline bool PPMesmoItem(const PPDiscoItem& item, const PPDiscoItem& gravado) {
  // Quantities, product and flags are not compared, so an item whose programme was edited is still
  // recognised as the same one. Two items that agree in all four compared fields cannot be told
  // apart here.
  return PPItemDaFonte(item, gravado.cTipoItem, gravado.lPonteiroPedidoNecessidade, gravado.usIdxItemPedido) &&
         item.ulChaveApontamentoOPOrigem == gravado.ulChaveApontamentoOPOrigem;
}

// What a sales-order or requirement item takes of a report of `quantidade`, `refugo` of it scrapped
// (not negative), when the item owes `restante` once credited: the good quantity, less what went
// past the programme; never below 0.
inline int64_t PPCreditoItem(int64_t restante, int64_t quantidade, int64_t refugo) {
  // A negative restante is the excess. Take 100 reported with 8 scrapped. If 60 were owed,
  // restante is -40, below -8, and the credit is 100 - 40 = 60. If 95 were owed, restante is -5,
  // the scrap covers the excess and the credit is 92. At exactly -8 both branches give 92. The
  // three arguments must share one scale.
  const int64_t credito = restante < -refugo ? quantidade + restante : quantidade - refugo;
  // Applies when the item already owed nothing or less: owed -10 and reported 100 gives restante
  // -110 and a credito of -10, so nothing is credited. It also covers scrap larger than the
  // quantity, such as 5 reported with 8 scrapped.
  return credito < 0 ? 0 : credito;
}
