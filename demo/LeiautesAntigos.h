// The records of ANTIGA's groups in the layouts of their old versions, as its seed writes them and
// as a test reads them back from the files before the upgrade.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/com/currency.h"

#pragma pack(push, 1)

// The master settings at version 1 (record 0 of "PPMESTRE.DAT"): the pointers and counters at the
// end of the record, the flags from offset 10 on.
struct MestreV1 {
  uint16_t iIdentificacao[5];  // iVersaoSistema .. iCodigoClienteEscritorio
  uint8_t cFlagsNecessidade[8];  // cPermiteInsercaoManualNecessidade .. cLiberarItemPedido
  int32_t lPonteiroCodigoBarras;
  uint16_t usMesAnoImplantacao;
  uint8_t cFlags[15];  // cObrigaInfSupl1 .. cPermitirRetornosSemNF
  uint8_t cEmitirRInaOP;
  uint8_t cNaoExecutarPreBaixaNaOP;
  uint8_t cUtilizaCalendarioProducaoComoPadrao;
  uint8_t cUsarVlrUnitFichaTecnicaEmPrevisoes;
  uint8_t cReservado43[455];
  uint32_t ulPonteiroCalendarioPadrao;
  int32_t lPonteiroInfApontExternoFilial;
  uint16_t usQtdInfApontExternoFilial;
  uint8_t cSohApontarAposDefinirRecursos;
  uint8_t cTipoPerdaInsumo;
  uint16_t usDataVisualizacao;
};
static_assert(sizeof(MestreV1) == 512);
static_assert(offsetof(MestreV1, lPonteiroCodigoBarras) == 18);
static_assert(offsetof(MestreV1, cFlags) == 24);
static_assert(offsetof(MestreV1, cUsarVlrUnitFichaTecnicaEmPrevisoes) == 42);
static_assert(offsetof(MestreV1, ulPonteiroCalendarioPadrao) == 498);
static_assert(offsetof(MestreV1, cSohApontarAposDefinirRecursos) == 508);
static_assert(offsetof(MestreV1, usDataVisualizacao) == 510);

// An order type at version 1, "PPTOPCAB.DAT": its users were a chain of "PPTOPUSU.DAT" records.
struct TipoOPV1 {
  uint32_t lUltimaOP;
  uint32_t ulPrimeiroUsuario;  // the chain's first user, 0: none
  uint8_t cReservado8[4];
  int32_t lPonteiroContaContabil;
  uint8_t cReservado16[16];
  char szCodigo[10];
  char szDescricao[50];
  char szInfExtra[5][25];
  uint8_t cOPGerada;
  uint8_t cAtivo;
  uint8_t cRemovido;
  uint8_t cObrigaInfExtra[5];
  uint8_t cReservado225[31];
};
static_assert(sizeof(TipoOPV1) == 256);
static_assert(offsetof(TipoOPV1, lPonteiroContaContabil) == 12);
static_assert(offsetof(TipoOPV1, szCodigo) == 32);
static_assert(offsetof(TipoOPV1, szInfExtra) == 92);
static_assert(offsetof(TipoOPV1, cOPGerada) == 217);
static_assert(offsetof(TipoOPV1, cObrigaInfExtra) == 220);

// A user of an order type at version 1, "PPTOPUSU.DAT": a link of its type's chain.
struct UsuarioTipoOPV1 {
  uint8_t cReservado0[4];
  uint32_t ulProximo;  // 0: the last
  uint16_t usUsuario;
  uint8_t cManutencao;
  uint8_t cCancelamento;
  uint8_t cRemovido;
  uint8_t cInterrupcao;
  uint8_t cReservado14[50];
};
static_assert(sizeof(UsuarioTipoOPV1) == 64);
static_assert(offsetof(UsuarioTipoOPV1, cRemovido) == 12);

// A process flow at version 1, "PPFLXCAB.DAT", and a step of it, "PPFLXPRO.DAT", a link of the
// flow's chain.
struct FluxoV1 {
  int32_t lPonteiroTipoOP;
  uint32_t ulPrimeiroProcesso;  // the chain's first step, 0: none
  uint8_t cReservado8[20];
  char cCodigo[10];
  char cDescricao[50];
  uint8_t cAtivo;
  uint8_t cRemovido;
  uint8_t cReservado90[38];
};
static_assert(sizeof(FluxoV1) == 128);
static_assert(offsetof(FluxoV1, cCodigo) == 28);
static_assert(offsetof(FluxoV1, cAtivo) == 88);

struct EtapaFluxoV1 {
  uint8_t cReservado0[4];
  uint32_t ulProximo;  // 0: the last
  int32_t lPonteiroProcesso;
  uint8_t cReservado12[16];
  uint8_t cRecebeApontamento;
  uint8_t cRemovido;
  uint8_t cReservado30[34];
};
static_assert(sizeof(EtapaFluxoV1) == 64);
static_assert(offsetof(EtapaFluxoV1, cRecebeApontamento) == 28);

// A process of a technical sheet at version 1, "PPFTPROC.DAT": the capacity, from which version 2
// derives the standard time, and no time of its own.
struct FichaProcessoV1 {
  CY v8CustoProcesso;
  CY v8CapacidadeProdutiva;
  uint32_t ulDetalhe;
  int32_t lPonteiroProcesso;
  uint32_t ulPrimeiroProduto;
  uint32_t ulPrimeiraTolerancia;
  uint16_t usPercentualQuebra;
  uint16_t usQuantidadeProdutos;
  uint16_t usQuantidadeTolerancias;
  uint8_t cApontarPesoBruto;
  uint8_t cReservado39[5];
  uint32_t ulPrimeiraEtiqueta;
  uint16_t usQuantidadeEtiquetas;
  CY v8CustoProcessoTerceirizacao;
  uint32_t ulPrimeiraImagem;
  uint16_t usQuantidadeImagens;
};
static_assert(sizeof(FichaProcessoV1) == 64);
static_assert(offsetof(FichaProcessoV1, lPonteiroProcesso) == 20);
static_assert(offsetof(FichaProcessoV1, cApontarPesoBruto) == 38);
static_assert(offsetof(FichaProcessoV1, ulPrimeiraEtiqueta) == 44);
static_assert(offsetof(FichaProcessoV1, v8CustoProcessoTerceirizacao) == 50);
static_assert(offsetof(FichaProcessoV1, usQuantidadeImagens) == 62);

// An order header at version 7, "PPOP": today's fields in their older places, the requester,
// department and internal requisition at the end.
struct OrdemV7 {
  uint32_t lNumeroOP;
  uint32_t ulTextos[7];  // inf. extra 1..5, observation, message
  int32_t lPonteiroTipoOP;
  int32_t lPonteiroFluxoProcesso;
  uint32_t lPonteiroProduto;
  int32_t lPonteiroContaContabil;
  uint32_t ulPrimeiroProcesso;
  uint32_t ulPrimeiroItem;
  int32_t lPonteiroForEPTETPE;
  int32_t lPonteiroOPGeradora;
  int32_t lPonteiroColecao;
  uint32_t ulTextoNumeroLote;
  uint8_t cReservado72[24];
  uint16_t usQtdProcessos;
  uint16_t usQtdItens;
  uint16_t usPonteiroUsuarioEmissao;
  uint16_t usPonteiroUsuarioGravacao;
  uint16_t usPonteiroFilial;
  uint16_t iPonteiroItemGrade[3];
  uint16_t usPonteiroMensagem;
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
  uint16_t usDatasCancelamentoInterrupcao[4];
  uint8_t cReservado142[16];
  uint8_t cSituacao;
  uint8_t cRemovido;
  uint8_t cQuantidadeCasasDecimaisEstoque;
  uint8_t cTipoPerdaInsumo;
  uint8_t cFlags162[5];  // reprocessing, confirmed, resources defined, outsourced to ETPE, later entry
  uint8_t cReservado167[77];
  uint32_t ulPonteiroRequisitante;
  uint32_t ulPonteiroDepartamento;
  uint32_t ulChaveRequisicaoInterna;
};
static_assert(sizeof(OrdemV7) == 256);
static_assert(offsetof(OrdemV7, lPonteiroTipoOP) == 32);
static_assert(offsetof(OrdemV7, ulTextoNumeroLote) == 68);
static_assert(offsetof(OrdemV7, usQtdProcessos) == 96);
static_assert(offsetof(OrdemV7, usPonteiroFilial) == 104);
static_assert(offsetof(OrdemV7, usDataEmissao) == 114);
static_assert(offsetof(OrdemV7, cSituacao) == 158);
static_assert(offsetof(OrdemV7, ulPonteiroRequisitante) == 244);

// A resource at version 1, "PPRECURS.DAT": without type, counter or unit, its section at the end.
struct RecursoV1 {
  CY vCapacidade;
  CY vSetup;
  CY v8Custo;
  CY vPercEficiencia;
  uint32_t lPonteiroCentroCustos;
  uint32_t ulPonteiroDetalhe;
  uint16_t usPonteiroFilial;
  char szCodigo[10];
  char szDescricao[50];
  uint8_t cRemovido;
  uint8_t cAtivo;
  uint8_t cTipo;
  uint8_t cCustoTempoPorUnidade;
  uint8_t cTipoCusto;
  uint8_t cReservado107[17];
  uint32_t lPonteiroSecao;
};
static_assert(sizeof(RecursoV1) == 128);
static_assert(offsetof(RecursoV1, usPonteiroFilial) == 40);
static_assert(offsetof(RecursoV1, szCodigo) == 42);
static_assert(offsetof(RecursoV1, cRemovido) == 102);
static_assert(offsetof(RecursoV1, lPonteiroSecao) == 124);

#pragma pack(pop)
