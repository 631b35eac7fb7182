// The messages of the module's catalogue (QVPPMens.txt) that the business rules report in the
// error record's lCodigo, each named once for every rule. The numbers are the catalogue's and are
// binding: screens and importers show the text of the number a rule sets. A rule source brings the
// names in with `using namespace PPMensagensRegras;`.
#pragma once

#include <cstdint>

namespace PPMensagensRegras {

// Shared by the master-record rules.
constexpr int32_t kCodigoObrigatorio = 1;
// ConsistirCodigo records this on item 1 when the look-up finds a pointer that is neither 0 nor
// the object's own key. A record with key 7 passes if 7 is found and fails if 9 is found; a new
// record, whose key is 0, fails on any pointer found. An empty code never gets here, because it is
// reported as 1 and not looked up.
constexpr int32_t kCodigoRepetido = 2;
// Tested last in ConsistirCodigo and outside the branches of the code test, on item 2. A rule that
// accumulates therefore reports 1 and then 4 for a record with neither code nor description; one
// that does not stops at 1.
constexpr int32_t kDescricaoObrigatoria = 4;
constexpr int32_t kAtivoInativoInvalido = 5;
constexpr int32_t kNaoInicializado = 6;
constexpr int32_t kSituacaoInvalida = 21;
constexpr int32_t kFilialObrigatoria = 30;
constexpr int32_t kCodigoNaoVerificado = 900;

// Products, services, grids, users, flags.
constexpr int32_t kProdutoNaoInformado = 10;
constexpr int32_t kProdutoNaoLido = 11;
// Grids 1 to 3 have consecutive numbers but separate names, not an array as with
// kInfExtraObrigatoria, so code that loops over the grids has to choose the name itself.
constexpr int32_t kSemGrade1 = 12;
constexpr int32_t kSemGrade2 = 13;
constexpr int32_t kSemGrade3 = 14;
constexpr int32_t kItemGradeOuRequisitanteNaoLido = 15;
constexpr int32_t kProdutoDeTerceiros = 16;
// A quantity too large for its field is a different failure: when PPQuantidadeInsumo returns false
// the answer is kValorExcedeCampo, 1066 or 0x42A, which as an HRESULT becomes 0x8004042A.
constexpr int32_t kQuantidadeInvalida = 17;  // not greater than zero
constexpr int32_t kSimNaoInvalido = 20;
constexpr int32_t kUsuarioInexistente = 23;
// Reversed limits have several numbers: 24 here, 165 for intervals, 735 in production reports and
// 818 in maintenance orders. They are not interchangeable, since the number decides the text
// shown.
constexpr int32_t kDataInicioMaiorFim = 24;
constexpr int32_t kProdutoServicoDeTerceiros = 53;
constexpr int32_t kProdutoServicoInativo = 54;
constexpr int32_t kProdutoServicoObrigatorio = 55;
constexpr int32_t kServicoNaoInformado = 116;
constexpr int32_t kServicoNaoLido = 117;
constexpr int32_t kServicoComGrade = 118;
constexpr int32_t kServicoDeTerceiros = 119;
// The unit check of the resource type rule serves several kinds of row, so the number alone does
// not tell which field failed; the item passed to ValidarUnidade does.
constexpr int32_t kUnidadeObrigatoria = 1004;
constexpr int32_t kUnidadeProdutoServicoInvalida = 1083;

// Storage places.
constexpr int32_t kLocalNaoInformado = 40;
constexpr int32_t kLocalInativo = 41;
// Two names share 42, so code that receives the number cannot tell the two causes apart, and a
// switch with both names as case labels does not compile.
constexpr int32_t kLocalEPT = 42;
// The production-report rule tells a place it cannot read by the same message.
constexpr int32_t kLocalNaoLido = kLocalEPT;
constexpr int32_t kGrupoArmazenagemOutraFilial = 43;
constexpr int32_t kLocalEmTerceiros = 1014;  // EPT or ETPE: takes no production

// Production targets.
constexpr int32_t kMesAnoMetaObrigatorio = 47;
constexpr int32_t kMesAnoMetaForaDoPeriodo = 48;
constexpr int32_t kMetaRemovida = 50;
constexpr int32_t kProjetoSemMetas = 902;
constexpr int32_t kQuantidadePretendidaNegativa = 1070;
constexpr int32_t kMetaRepetida = 1071;
constexpr int32_t kMesAnoOrigemObrigatorio = 1073;
constexpr int32_t kMesAnoDestinoObrigatorio = 1074;
constexpr int32_t kMesAnoDestinoForaDoPeriodo = 1075;
// 1076 and 1077 are the two directions of one mismatch, a branch on only one side of the copy;
// 1078 and 1079 are the same pair for the project.
constexpr int32_t kOrigemSemFilialParaFilial = 1076;
constexpr int32_t kOrigemComFilialSemFilial = 1077;
constexpr int32_t kOrigemSemProjetoParaProjeto = 1078;
constexpr int32_t kOrigemComProjetoSemProjeto = 1079;
// The number skipped before this one, 1080, is taken by kContabilizacaoFalhou among the production
// reports. A gap within a group does not mean that a number is free.
constexpr int32_t kOrigemIgualDestino = 1081;
constexpr int32_t kOrigemSemMetas = 1082;

// Technical sheets.
constexpr int32_t kLeiauteObrigatorio = 25;
constexpr int32_t kChaveFichaNaoVerificada = 100;
constexpr int32_t kFichaRepetida = 101;
constexpr int32_t kFichaNaoEncontrada = 102;
constexpr int32_t kCapacidadeNegativa = 103;
constexpr int32_t kToleranciaZerada = 104;
constexpr int32_t kToleranciaMaximaMenorMinima = 105;
constexpr int32_t kLocalProdutoObrigatorio = 107;
constexpr int32_t kDataGravacaoFutura = 109;
constexpr int32_t kQuantidadeEtiquetasObrigatoria = 110;
constexpr int32_t kDescricaoEtiquetaObrigatoria = 111;
constexpr int32_t kProdutoKit = 113;
constexpr int32_t kTipoProdutoServicoInvalido = 115;
constexpr int32_t kFichaServicoComQuebra = 121;
constexpr int32_t kFichaServicoComPesoBruto = 122;
constexpr int32_t kFichaServicoComEtiquetas = 123;

// Operations and resource types.
constexpr int32_t kCodigoOperacaoNaoVerificado = 150;
constexpr int32_t kOperacaoNaoLida = 151;
constexpr int32_t kTipoOperacaoInvalido = 152;
constexpr int32_t kQuantidadeEmOperacaoP = 153;
constexpr int32_t kOperacaoNaoVisivel = 155;
// For an existing row the comparison must leave out the row's own index, or saving it unchanged
// would report it as its own duplicate; a new row is compared with every operation listed.
constexpr int32_t kOperacaoRepetida = 156;
constexpr int32_t kNomeInicialObrigatorio = 157;
constexpr int32_t kNomeFinalObrigatorio = 158;
constexpr int32_t kTipoRecursoObrigatorio = 159;
constexpr int32_t kOperacaoInativa = 161;
// Rows are checked in the order counters, quantities, intervals, details, and the first failure
// ends the check: an operation with a bad counter and a bad detail shows only the counter's
// message. Rows of a kind that the operation does not record are removed, so they raise no
// message.
constexpr int32_t kContadorObrigatorio = 162;
constexpr int32_t kContadorInicialIgualFinal = 163;
constexpr int32_t kTipoIntervaloInvalido = 164;
constexpr int32_t kIntervaloInicialMaiorFinal = 165;
constexpr int32_t kIntervaloObrigatorio = 166;
constexpr int32_t kDetalheObrigatorio = 167;
constexpr int32_t kDetalheTamanho = 168;
constexpr int32_t kOperacaoForaDoTipoRecurso = 169;
constexpr int32_t kPeriodoForaDoApontamento = 170;
constexpr int32_t kTipoRecursoInvalido = 411;
// 412 and 413 are opposite cases of one rule: operations listed while detailing is off, and
// detailing on with no operation listed.
constexpr int32_t kOperacoesSemDetalhar = 412;
constexpr int32_t kDetalharSemOperacoes = 413;
constexpr int32_t kOperacaoObrigatoria = 739;
constexpr int32_t kDigitosObrigatorios = 1084;
constexpr int32_t kDigitosDemais = 1085;
constexpr int32_t kNomeObrigatorio = 1086;
constexpr int32_t kMaxCaracteresObrigatorio = 1087;
constexpr int32_t kMaxCaracteresDemais = 1088;
constexpr int32_t kMinAcimaDoMax = 1089;

// Flows, processes, sections, resources.
constexpr int32_t kCodigoFluxoNaoVerificado = 200;
constexpr int32_t kFluxoObrigatorio = 201;
constexpr int32_t kProcessoObrigatorio = 202;
constexpr int32_t kFluxoInativo = 203;
constexpr int32_t kProcessoRepetidoNoFluxo = 204;
constexpr int32_t kUltimaEtapaSemApontamento = 205;
constexpr int32_t kFluxoSemProcessos = 206;
constexpr int32_t kTipoOPObrigatorio = 250;
constexpr int32_t kRecursoProcessoNaoLido = 400;
constexpr int32_t kSecaoObrigatoria = 401;
constexpr int32_t kRecursoEmProcessoDeOutraSecao = 402;
constexpr int32_t kRecursoInativo = 404;
constexpr int32_t kRecursoComSetup = 405;
constexpr int32_t kTipoRecursoComMovimento = 406;
constexpr int32_t kRecursoForaDoProcesso = 409;
constexpr int32_t kRecursoNaoLido = 410;
// Goes to ConsistirCodigo as the declared failure, recorded with the HRESULT when the server
// cannot be obtained or its look-up fails. It means that uniqueness is unknown, not that the code
// is repeated, which is 2.
constexpr int32_t kCodigoSecaoNaoVerificado = 450;
constexpr int32_t kCalendarioObrigatorio = 451;
constexpr int32_t kCodigoProcessoNaoVerificado = 500;
constexpr int32_t kRecursoDeOutraSecao = 501;
constexpr int32_t kProcessoInativo = 504;
constexpr int32_t kProcessoNaoLido = 505;
constexpr int32_t kProcessoNaoRecebeApontamento = 506;
constexpr int32_t kTipoRecursoNaoCorresponde = 567;

// Production orders and their types.
constexpr int32_t kInicioPrevistoAposConclusao = 300;
constexpr int32_t kFornecedorIndustrializacaoObrigatorio = 301;
constexpr int32_t kOPSemItens = 302;
constexpr int32_t kVinculosItemInvalidos = 303;
constexpr int32_t kTipoItemInvalido = 304;
constexpr int32_t kCustoIndiretoNegativo = 305;
constexpr int32_t kCustoDiretoNegativo = 306;
constexpr int32_t kQuantidadeComQuebraInvalida = 307;
constexpr int32_t kQuantidadeLimitadaComVariosItens = 308;
constexpr int32_t kMestreNaoLido = 600;
constexpr int32_t kDataAtualForaDoPeriodo = 601;
// Not the same message as kOPNaoLida, 1058, despite the similar name; swapping them changes the
// text the user sees.
constexpr int32_t kOPNaoLidaNoServidor = 700;
// Extra text n is at index n - 1: text 3 gives element 2, which is 253. Index 5 is past the end.
constexpr int32_t kInfExtraObrigatoria[] = {251, 252, 253, 254, 255};  // extra texts 1 to 5 of the type
constexpr int32_t kCodigoTipoOPNaoVerificado = 850;
constexpr int32_t kTipoOPInativo = 851;
constexpr int32_t kContaContabilObrigatoria = 852;
constexpr int32_t kUsuarioObrigatorio = 853;
constexpr int32_t kUsuarioRepetido = 854;

// Requirements and shipments to outside processors.
constexpr int32_t kNecessidadeDoSistema = 701;
constexpr int32_t kQuantidadeAbaixoDoProgramado = 702;
constexpr int32_t kQuantidadeSolicitadaInvalida = 703;
constexpr int32_t kApontamentoRemessaObrigatorio = 707;
constexpr int32_t kApontamentoDeOutraOP = 708;
constexpr int32_t kRemessaFaturada = 709;
constexpr int32_t kRemessaEmitida = 710;
constexpr int32_t kFornecedorObrigatorio = 711;
constexpr int32_t kQuantidadeInsumoObrigatoria = 712;
constexpr int32_t kValorInsumoObrigatorio = 713;
constexpr int32_t kLocalInsumoObrigatorio = 714;
constexpr int32_t kTipoEstoqueInsumoInvalido = 715;
constexpr int32_t kTipoProducaoInvalido = 716;

// Production reports.
constexpr int32_t kDataInicioNaoInformada = 552;
constexpr int32_t kEmissaoForaDoPeriodo = 718;
constexpr int32_t kDataFimNaoInformada = 734;
constexpr int32_t kInicioMaiorFim = 735;
constexpr int32_t kInicioAntesDaEmissao = 737;
// Valid indexes are 0 to 2, as in kInfSuplementarObrigatoria. Being constexpr at namespace scope,
// the array has internal linkage, so many sources can include this header without a duplicate
// definition.
constexpr int32_t kInfSuplementarInvalida[] = {1053, 1054, 1055};
constexpr int32_t kApontamentoNaoImportado = 1057;
constexpr int32_t kOPNaoLida = 1058;
constexpr int32_t kProcessoForaDaOP = 1059;
constexpr int32_t kUltimoProcesso = 1060;
constexpr int32_t kPesoBrutoInvalido = 1061;
constexpr int32_t kQuantidadeDiferentePeso = 1062;
constexpr int32_t kInfSuplementarObrigatoria[] = {1063, 1064, 1065};
// A product of the figures sent (a movement's total, its unit value at the product's decimals)
// larger than the field that keeps it; the order cost answers it as an HRESULT too.
constexpr int32_t kValorExcedeCampo = 1066;
constexpr int32_t kInfoServidorNaoLida = 1067;
constexpr int32_t kSaldoNaoLido = 1068;
constexpr int32_t kMestreESNaoLido = 1069;
constexpr int32_t kContabilizacaoFalhou = 1080;

// Maintenance plans and orders.
constexpr int32_t kPlanoManutencaoInativo = 554;
constexpr int32_t kPlanoRecursoNaoMaquina = 556;
constexpr int32_t kTempoPrevistoObrigatorio = 557;
constexpr int32_t kDataInicioObrigatoria = 558;
constexpr int32_t kPlanoNovoComUltimaManutencao = 559;
constexpr int32_t kPeriodicidadeInvalida = 560;
constexpr int32_t kTipoComponenteInvalido = 561;
constexpr int32_t kQuantidadeComponenteObrigatoria = 562;
constexpr int32_t kControleManutencaoInvalido = 564;
constexpr int32_t kCicloContadorObrigatorio = 565;
// The requester inactive, the user missing or the maintenance not found: one message.
constexpr int32_t kRequisitanteUsuarioOuManutencaoInvalido = 800;
constexpr int32_t kRecursoManutencaoInvalido = 802;
// The maintenance order's counterpart of kPlanoRecursoNaoMaquina, 556, which speaks of the plan;
// each keeps its own number.
constexpr int32_t kOrdemRecursoNaoMaquina = 803;
constexpr int32_t kTipoManutencaoInvalido = 804;
constexpr int32_t kPlanoManutencaoInvalido = 805;
constexpr int32_t kRequisitanteInvalido = 806;
constexpr int32_t kComponenteInvalido = 808;
constexpr int32_t kComponenteConsumidoOuRepetido = 809;
constexpr int32_t kManutencaoNovaComDataEmissao = 810;
constexpr int32_t kManutencaoNovaComHoraEmissao = 811;
constexpr int32_t kManutencaoNovaComUsuarioEmissao = 812;
constexpr int32_t kHoraInicioSemData = 813;
constexpr int32_t kDataInicioFutura = 814;
constexpr int32_t kHoraInicioFutura = 815;
constexpr int32_t kConcluidaSemDataInicio = 816;
constexpr int32_t kConcluidaSemDataFim = 817;
constexpr int32_t kDataFimAntesDoInicio = 818;
constexpr int32_t kHoraFimAntesDoInicio = 819;
constexpr int32_t kDataFimFutura = 820;
constexpr int32_t kHoraFimFutura = 821;
constexpr int32_t kManutencaoHojeForaDoPeriodo = 822;
constexpr int32_t kDataInicioAntesDoPeriodo = 823;
// Last in place but not in value: the highest number here is 1089, kMinAcimaDoMax, among the
// operations and resource types.
constexpr int32_t kDataFimAposPeriodo = 824;

}  // namespace PPMensagensRegras
