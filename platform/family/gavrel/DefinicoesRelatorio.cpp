// The builder's definitions of the module's reports: per report code its title and the heading of
// each of its column codes, as the screens name them. The texts are written here in UTF-8 and kept
// in Windows-1252, as everything else the builder holds.
#include <map>
#include <utility>
#include <vector>

#include "platform/family/gavrel/RelatorioGavrel.h"
#include "platform/win32/codepage.h"

namespace {

using Titulos = std::vector<std::pair<uint16_t, const char*>>;

// One report as it is written down here, before conversion: UTF-8 literals and pointers to the
// heading tables. Definicoes() turns each of these into a DefinicaoAnsi, and the lookups read only
// that converted form.
struct Definicao {
  const char* modulo;
  // Must be in upper case, like modulo, because DefinicaoDe raises the caller's codes to upper
  // case before it searches. A row written as "acp" would not be found under any spelling.
  const char* codigo;
  const char* titulo;
  // Groups are merged in the order given, a later one overwriting an earlier one where both hold
  // the same column code. They are pointers, so a shared group such as kCabecalhoOP exists once
  // and an edit to it shows in each report that lists it.
  std::vector<const Titulos*> colunas;
};

// The header of a production order, alike in the order reports.
const Titulos kCabecalhoOP = {
    {101, "OP"},
    {102, "Filial"},
    {103, "Número da OP"},
    {104, "Produto"},
    {105, "Descrição do produto"},
    {106, "Item grade 1"},
    {107, "Item grade 2"},
    {108, "Item grade 3"},
    {109, "Tipo de OP"},
    {110, "Descrição do tipo de OP"},
    {111, "Fluxo"},
    {112, "Descrição do fluxo"},
    {113, "Emissão"},
    {114, "Conclusão"},
    {115, "Previsão de início"},
    {116, "Previsão de conclusão"},
    {117, "Situação"},
};

// The production report's process and operation and its order, alike in API and APE.
const Titulos kApontamentoOP = {
    {102, "Processo"},
    {103, "Descrição do processo"},
    {104, "Operação"},
    {105, "Descrição da operação"},
    {201, "OP"},
    {202, "Número da OP"},
    {203, "Produto"},
    {204, "Classificação"},
    {205, "Descrição do produto"},
    {206, "Item grade 1"},
    {207, "Item grade 2"},
    {208, "Item grade 3"},
    {209, "Tipo de OP"},
    {210, "Descrição do tipo de OP"},
    {211, "Fluxo"},
    {212, "Descrição do fluxo"},
    {213, "Emissão da OP"},
    {214, "Hora de emissão da OP"},
    {215, "Início da OP"},
    {216, "Hora de início da OP"},
    {217, "Conclusão da OP"},
    {218, "Hora de conclusão da OP"},
    {219, "Previsão de início da OP"},
    {220, "Hora prevista de início da OP"},
    {221, "Previsão de conclusão da OP"},
    {222, "Hora prevista de conclusão da OP"},
    {223, "Situação da OP"},
    {224, "Filial"},
    {225, "Nome da filial"},
    {226, "Coleção"},
    {227, "Descrição da coleção"},
};

// A technical sheet's product, flow and branch, alike in the sheet and capacity reports.
const Titulos kProdutoFluxoFilial = {
    {101, "Produto"},
    {102, "Descrição do produto"},
    {103, "Item grade 1"},
    {104, "Item grade 2"},
    {105, "Item grade 3"},
    {106, "Unidade"},
    {107, "Fluxo"},
    {108, "Descrição do fluxo"},
    {109, "Filial"},
};

// The branch and the product of a line, alike in the demand and losses reports.
const Titulos kFilialProduto = {
    {101, "Filial"},
    {102, "Produto"},
    {103, "Descrição do produto"},
    {104, "Item grade 1"},
    {105, "Item grade 2"},
    {106, "Item grade 3"},
};

// Complete in itself: no shared group is listed with it in kDefinicoes. Its low codes carry their
// own meanings, so 102 is the branch here, whereas in kFilialProduto the branch is 101 and 102 is
// the product.
const Titulos kNCP = {
    {101, "Necessidade"},
    {102, "Filial"},
    {103, "Produto"},
    {104, "Descrição do produto"},
    {105, "Item grade 1"},
    {106, "Item grade 2"},
    {107, "Item grade 3"},
    {108, "Emissão"},
    {109, "Quantidade solicitada"},
    {110, "Quantidade programada"},
    {111, "Quantidade produzida"},
    {112, "Quantidade cancelada"},
    {113, "Tipo de registro"},
};

// Numbering goes on from kCabecalhoOP, which fills 101 to 117 in the same report; a code below 118
// added here would replace a heading of the order. The hundreds part the subjects: 2xx the
// process, 3xx its production entries, 4xx the input materials, 5xx the items. Codes are found by
// value and not by position, so they need not be consecutive.
const Titulos kACP = {
    {118, "Coleção"},
    {119, "Descrição da coleção"},
    {120, "Quantidade total"},
    {121, "Requisição interna"},
    {201, "Processo"},
    {202, "Descrição do processo"},
    {203, "Recebe apontamentos"},
    {204, "Situação do processo"},
    {205, "Horas previstas"},
    {206, "Horas apontadas"},
    {301, "Início do apontamento"},
    {302, "Fim do apontamento"},
    {303, "Operação"},
    {304, "Descrição da operação"},
    {305, "Quantidade apontada"},
    {306, "Comentário do apontamento"},
    {401, "Insumo"},
    {402, "Descrição do insumo"},
    {403, "Cód. item grade 1 do insumo"},
    {404, "Cód. item grade 2 do insumo"},
    {405, "Cód. item grade 3 do insumo"},
    {406, "Item grade 1 do insumo"},
    {407, "Item grade 2 do insumo"},
    {408, "Item grade 3 do insumo"},
    {409, "Lote"},
    {410, "Fabricação do lote"},
    {411, "Dias do lote"},
    {412, "Validade do lote"},
    {413, "Fornecedor do lote"},
    {414, "Unidade do insumo"},
    {415, "Local de estoque"},
    {416, "Nome do local de estoque"},
    {417, "Quantidade prevista"},
    {418, "Quantidade consumida"},
    {419, "Estoque no local"},
    {420, "Estoque em todos os locais"},
    {421, "Quantidade requisitada"},
    {422, "Quantidade devolvida"},
    {501, "Tipo do item"},
    {502, "Filial do item"},
    {503, "Nome da filial do item"},
    {504, "OP geradora"},
    {505, "Necessidade"},
    {506, "Item do pedido"},
    {507, "Cliente"},
    {508, "Nome do cliente"},
    {509, "Entrega"},
    {510, "Emissão do item"},
    {511, "Município"},
    {512, "UF"},
    {513, "Produto do item"},
    {514, "Referência"},
    {515, "Descrição do produto do item"},
    {517, "Cód. item grade 1 do item"},
    {518, "Cód. item grade 2 do item"},
    {519, "Cód. item grade 3 do item"},
    {520, "Item grade 1 do item"},
    {521, "Item grade 2 do item"},
    {522, "Item grade 3 do item"},
    {523, "Unidade do item"},
    {524, "Quantidade programada"},
    {525, "Quantidade perdida"},
    {526, "Quantidade cancelada"},
    {527, "Quantidade produzida"},
};

// Starts at 107 because kFilialProduto holds 101 to 106 in this report. The 1xx codes describe the
// product's line and the 2xx codes one order or need behind it, so each band has its own unit, 108
// and 209.
const Titulos kEXP = {
    {107, "Saldo a produzir"},
    {108, "Unidade"},
    {109, "Projeto"},
    {110, "Descrição do projeto"},
    {111, "Saldo em estoque"},
    {112, "Quantidade reservada"},
    {113, "Líquido a produzir"},
    {114, "Demanda externa"},
    {115, "Saldo com quebra"},
    {116, "Quebra (%)"},
    {201, "Pedido ou necessidade"},
    {202, "Item do pedido"},
    {203, "Cliente"},
    {204, "Nome do cliente"},
    {205, "Entrega"},
    {206, "Município"},
    {207, "UF"},
    {208, "Saldo do item"},
    {209, "Unidade do item"},
    {210, "Tipo do item"},
};

// Resembles kFilialProduto in its range only: 102 is "Código" here and "Produto" there, 103 is
// "Classificação" here and "Descrição do produto" there. Neither table can stand in for the other.
const Titulos kPSF = {
    {101, "Filial"}, {102, "Código"}, {103, "Classificação"}, {104, "Descrição"}, {105, "Referência"}, {106, "Inativo"},
};

// Continues kProdutoFluxoFilial, whose codes end at 109. The input headings say "do insumo"
// because the product's own columns stand in the same report: without it, 303 would read exactly
// like the shared 103, "Item grade 1".
const Titulos kFPR = {
    {110, "Projeto"},
    {111, "Descrição do projeto"},
    {112, "Referência"},
    {201, "Processo"},
    {202, "Descrição do processo"},
    {203, "Custo do processo"},
    {204, "Aponta peso bruto"},
    {205, "Detalhamento do processo"},
    {301, "Insumo"},
    {302, "Descrição do insumo"},
    {303, "Item grade 1 do insumo"},
    {304, "Item grade 2 do insumo"},
    {305, "Item grade 3 do insumo"},
    {306, "Unidade do insumo"},
    {307, "Quantidade"},
    {308, "Local de estoque"},
    {309, "Permite alterar"},
    {310, "Quantidade com quebra"},
    {311, "Valor unitário em estoque"},
    {312, "Valor unitário"},
    {313, "Valor unitário alternativo em estoque"},
    {314, "Referência do insumo"},
};

// Follows the last code of kCabecalhoOP, 117. The other reports built on that header use the same
// numbers for other things: 118 is "Total programado" here, "Coleção" in kACP and "Quantidade
// programada" in kCPR. A column code therefore means nothing without its report code.
const Titulos kPXP = {
    {118, "Total programado"},
    {119, "Total produzido"},
    {120, "Diferença"},
};

// Fits around kApontamentoOP, which holds 102 to 105 and 201 to 227; hence 101 and then the jump
// to 106. Further columns have 130 to 200 free before they would overwrite the shared 201.
const Titulos kAPI = {
    {101, "Data do apontamento"},
    {106, "Início"},
    {107, "Hora de início"},
    {108, "Fim"},
    {109, "Hora de fim"},
    {110, "Quantidade bruta"},
    {111, "Tara"},
    {112, "Quantidade apontada"},
    {113, "Complemento 1"},
    {114, "Descrição do complemento 1"},
    {115, "Complemento 2"},
    {116, "Descrição do complemento 2"},
    {117, "Complemento 3"},
    {118, "Descrição do complemento 3"},
    {119, "Local de estoque"},
    {120, "Nome do local de estoque"},
    {121, "Lote"},
    {122, "Fabricação do lote"},
    {123, "Dias do lote"},
    {124, "Validade do lote"},
    {125, "Comentário"},
    {126, "Quantidade refugada"},
    {127, "Motivo de refugo"},
    {128, "Descrição do motivo de refugo"},
    {129, "Motivo do encerramento forçado"},
};

// Fits around kApontamentoOP as kAPI does, and leaves the whole 2xx band to the order. The
// outgoing invoice is in 3xx and the return in 4xx. The scrap reason is 409 here but 127 in kAPI,
// so code that handles both reports cannot use one number for it.
const Titulos kAPE = {
    {101, "Data do apontamento"},
    {106, "Quantidade enviada"},
    {107, "Custo da industrialização"},
    {301, "Nota fiscal de saída"},
    {302, "Número da nota"},
    {303, "Série"},
    {304, "Destinatário"},
    {305, "Nome do destinatário"},
    {306, "Emissão da nota"},
    {401, "Recebimento"},
    {402, "Nota de entrada"},
    {403, "Série da nota de entrada"},
    {404, "Data de entrada"},
    {405, "Quantidade retornada"},
    {406, "Remetente do retorno"},
    {407, "Nome do remetente do retorno"},
    {408, "Quantidade refugada"},
    {409, "Motivo de refugo"},
    {410, "Descrição do motivo de refugo"},
    {411, "Motivo do encerramento forçado"},
    {412, "Saldo do encerramento forçado"},
    {413, "Comentário do retorno"},
};

// Follows kFilialProduto from 107. Scrap appears at two levels: 204 is the quantity of the
// process, 303 the quantity of a single reason.
const Titulos kRFG = {
    {107, "Unidade"},
    {108, "Projeto"},
    {109, "Descrição do projeto"},
    {201, "Processo"},
    {202, "Descrição do processo"},
    {203, "Quantidade boa"},
    {204, "Quantidade refugada"},
    {301, "Motivo de refugo"},
    {302, "Descrição do motivo de refugo"},
    {303, "Quantidade do motivo"},
};

// Follows kCabecalhoOP from 118. Real and planned costs run in the same order (inputs, direct,
// indirect, total), so the planned counterpart of a real cost is four codes on: 119 goes with 123,
// and 122 with 126. A cost inserted in one run has to keep that step or the pairs no longer line
// up.
const Titulos kCPR = {
    {118, "Quantidade programada"},
    {119, "Custo real dos insumos"},
    {120, "Custo direto real"},
    {121, "Custo indireto real"},
    {122, "Custo total real"},
    {123, "Custo previsto dos insumos"},
    {124, "Custo direto previsto"},
    {125, "Custo indireto previsto"},
    {126, "Custo total previsto"},
    {201, "Produto movimentado"},
    {202, "Descrição do produto movimentado"},
    {203, "Item grade 1 do produto movimentado"},
    {204, "Item grade 2 do produto movimentado"},
    {205, "Item grade 3 do produto movimentado"},
    {206, "Unidade do produto movimentado"},
    {207, "Quantidade movimentada"},
    {208, "Valor movimentado"},
};

// Follows kProdutoFluxoFilial from 110, as kFPR does, yet 110 is "Dias" here and "Projeto" there.
// The two never collide, since Definicoes() keeps a separate column map for each report.
const Titulos kCPC = {
    {110, "Dias"},
    {111, "Quantidade"},
    {201, "Processo"},
    {202, "Descrição do processo"},
    {203, "Dias úteis"},
    {204, "Capacidade por dia"},
    {205, "Capacidade total disponível"},
    {206, "Capacidade produtiva por hora"},
    {207, "Quantidade do produto"},
};

// Lists its order columns itself instead of taking kApontamentoOP. Both begin with 201 "OP" and
// 202 "Número da OP", but 203 is "Reprocesso" here and "Produto" there, so the shared group does
// not fit this report.
const Titulos kRHR = {
    {101, "Processo"},
    {102, "Descrição do processo"},
    {103, "Capacidade por dia"},
    {104, "Total disponível"},
    {105, "Programado"},
    {106, "Saldo disponível"},
    {107, "Realizado no mês"},
    {108, "Horas restantes"},
    {109, "Transportado do período anterior"},
    {110, "Saldo transportado"},
    {111, "Dias para trabalhar"},
    {112, "Último dia de ocupação"},
    {201, "OP"},
    {202, "Número da OP"},
    {203, "Reprocesso"},
    {204, "Tipo de OP"},
    {205, "Descrição do tipo de OP"},
    {206, "Fluxo"},
    {207, "Descrição do fluxo"},
    {208, "Emissão"},
    {209, "Hora de emissão"},
    {210, "Conclusão"},
    {211, "Hora de conclusão"},
    {212, "Situação"},
    {213, "Horas previstas"},
    {214, "Horas executadas"},
    {215, "Horas previstas menos executadas"},
};

// Three levels: the resource in 1xx, the order in 2xx, the process in 3xx. Planned hours, reported
// hours and achieved efficiency occur for the resource at 116 to 118 and again for the process at
// 306 to 308, in the same order. The order band differs from that of kRHR: 203 is "Situação da OP"
// here and "Reprocesso" there.
const Titulos kREC = {
    {101, "Recurso"},
    {102, "Descrição do recurso"},
    {103, "Filial"},
    {104, "Nome da filial"},
    {105, "Tipo de recurso"},
    {106, "Seção"},
    {107, "Descrição da seção"},
    {108, "Centro de custo"},
    {109, "Nome do centro de custo"},
    {110, "Situação do recurso"},
    {111, "Setup"},
    {112, "Capacidade"},
    {113, "Custo"},
    {114, "Eficiência (%)"},
    {115, "Horas disponíveis"},
    {116, "Horas previstas"},
    {117, "Horas apontadas"},
    {118, "Eficiência realizada (%)"},
    {201, "OP"},
    {202, "Número da OP"},
    {203, "Situação da OP"},
    {204, "Reprocesso"},
    {205, "Tipo de OP"},
    {206, "Descrição do tipo de OP"},
    {207, "Fluxo"},
    {208, "Descrição do fluxo"},
    {209, "Emissão"},
    {210, "Hora de emissão"},
    {211, "Conclusão"},
    {212, "Hora de conclusão"},
    {213, "Quantidade programada"},
    {301, "Processo"},
    {302, "Descrição do processo"},
    {303, "Quantidade apontada"},
    {304, "Capacidade produtiva por hora"},
    {305, "Capacidade efetiva por hora"},
    {306, "Horas previstas no processo"},
    {307, "Horas apontadas no processo"},
    {308, "Eficiência realizada no processo (%)"},
};

// Here 101 is a maintenance order, not the production order it is in kCabecalhoOP. A moment is
// split over two neighbouring codes, the date and then the hour: 109 and 110, 111 and 112, 113 and
// 114.
const Titulos kMNT = {
    {101, "Ordem de manutenção"},
    {102, "Descrição"},
    {103, "Solicitante"},
    {104, "Nome do solicitante"},
    {105, "Recurso"},
    {106, "Descrição do recurso"},
    {107, "Plano"},
    {108, "Descrição do plano"},
    {109, "Emissão"},
    {110, "Hora de emissão"},
    {111, "Início"},
    {112, "Hora de início"},
    {113, "Fim"},
    {114, "Hora de fim"},
    {115, "Tipo"},
    {116, "Situação"},
    {117, "Contador de encerramento"},
    {201, "Tipo do componente"},
    {202, "Componente"},
    {203, "Descrição do componente"},
    {204, "Item grade 1"},
    {205, "Item grade 2"},
    {206, "Item grade 3"},
    {207, "Quantidade requisitada"},
    {208, "Quantidade atendida"},
    {209, "Quantidade consumida"},
    {210, "Unidade"},
    {211, "Requisição interna"},
    {212, "Situação da requisição"},
};

// The project takes 1xx and its products 2xx, which puts the grade items at 203 to 205, against
// 104 to 106 in kFilialProduto.
const Titulos kCPJ = {
    {101, "Projeto"},
    {102, "Descrição do projeto"},
    {201, "Produto"},
    {202, "Descrição do produto"},
    {203, "Item grade 1"},
    {204, "Item grade 2"},
    {205, "Item grade 3"},
    {206, "Unidade"},
    {207, "Quantidade consumida"},
    {208, "Custos diretos"},
    {209, "Custos indiretos"},
    {210, "Valor da produção"},
    {211, "Quantidade produzida"},
    {212, "Custo total"},
};

// Grade items come in two runs, the codes at 303 to 305 and the items at 306 to 308, so the item
// of a code is three further on. The percentages 312 and 313 likewise follow their quantities 310
// and 311 in order.
const Titulos kRPI = {
    {101, "Processo"},
    {102, "Descrição do processo"},
    {201, "Industrializador"},
    {202, "Nome do industrializador"},
    {301, "Produto"},
    {302, "Descrição do produto"},
    {303, "Cód. item grade 1"},
    {304, "Cód. item grade 2"},
    {305, "Cód. item grade 3"},
    {306, "Item grade 1"},
    {307, "Item grade 2"},
    {308, "Item grade 3"},
    {309, "Quantidade enviada"},
    {310, "Quantidade retornada"},
    {311, "Refugo"},
    {312, "Retornado (%)"},
    {313, "Refugo (%)"},
};

// The grade runs are the other way round from kRPI, kAEF and kAPN: the items come first, 104 to
// 106, and their codes after, 107 to 109. Lines copied between these tables would swap the
// headings.
const Titulos kIOP = {
    {101, "Insumo"},
    {102, "Descrição do insumo"},
    {103, "Unidade"},
    {104, "Item grade 1"},
    {105, "Item grade 2"},
    {106, "Item grade 3"},
    {107, "Cód. item grade 1"},
    {108, "Cód. item grade 2"},
    {109, "Cód. item grade 3"},
    {110, "Lote"},
    {111, "Fabricação do lote"},
    {112, "Dias do lote"},
    {113, "Validade do lote"},
    {114, "Quantidade com quebra"},
    {115, "Quantidade na unidade de compra"},
    {116, "Unidade de compra"},
    {117, "Fator de conversão"},
};

// The heading of 121 fixes the sign of its column: obtained minus expected, so 90 obtained of 100
// expected reads as -10.
const Titulos kAEF = {
    {101, "Processo"},
    {102, "Descrição do processo"},
    {103, "Produção"},
    {104, "Produto"},
    {105, "Referência"},
    {106, "Descrição do produto"},
    {108, "Unidade"},
    {109, "Cód. item grade 1"},
    {110, "Cód. item grade 2"},
    {111, "Cód. item grade 3"},
    {112, "Item grade 1"},
    {113, "Item grade 2"},
    {114, "Item grade 3"},
    {115, "Nota fiscal"},
    {116, "Série"},
    {117, "Industrializador"},
    {118, "Nome do industrializador"},
    {119, "Quantidade esperada"},
    {120, "Quantidade obtida"},
    {121, "Obtida menos esperada"},
    {122, "Motivo do encerramento forçado"},
    {123, "Projeto"},
    {124, "Descrição do projeto"},
};

// Everything is in the 1xx band, and the product headings are plain. In kACP the same columns say
// "do item", as in 513 "Produto do item", because the order there has a product of its own at 104.
const Titulos kAPN = {
    {101, "Coleção"},
    {102, "Descrição da coleção"},
    {103, "Tipo do item"},
    {104, "Pedido ou necessidade"},
    {105, "Item do pedido"},
    {106, "Cliente"},
    {107, "Nome do cliente"},
    {108, "Entrega"},
    {109, "Município"},
    {110, "UF"},
    {111, "Produto"},
    {112, "Referência"},
    {113, "Descrição do produto"},
    {114, "Unidade"},
    {115, "Cód. item grade 1"},
    {116, "Cód. item grade 2"},
    {117, "Cód. item grade 3"},
    {118, "Item grade 1"},
    {119, "Item grade 2"},
    {120, "Item grade 3"},
    {121, "Quantidade produzida"},
    {122, "Quantidade faturada"},
    {123, "Saldo em estoque"},
    {124, "Quantidade pendente"},
    {125, "Filial"},
};

// Each grade item's code stands directly before the item: 706 and 707, 708 and 709, 710 and 711,
// unlike kACP, which lists three codes and then three items. Some columns hold the name of another
// one's value: 201 names the reading in 204, and 301 the quantity in 303.
const Titulos kAPR = {
    {101, "Recurso"},
    {102, "Descrição do recurso"},
    {103, "Filial"},
    {104, "Nome da filial"},
    {105, "Tipo de recurso"},
    {106, "Descrição do tipo de recurso"},
    {107, "Seção"},
    {108, "Descrição da seção"},
    {109, "Processo"},
    {110, "Descrição do processo"},
    {111, "Operação"},
    {112, "Descrição da operação"},
    {113, "Coleção"},
    {114, "Descrição da coleção"},
    {115, "Complemento 1"},
    {116, "Descrição do complemento 1"},
    {117, "Complemento 2"},
    {118, "Descrição do complemento 2"},
    {119, "Complemento 3"},
    {120, "Descrição do complemento 3"},
    {121, "Início"},
    {122, "Fim"},
    {123, "Horas"},
    {201, "Nome da leitura inicial"},
    {202, "Nome da leitura final"},
    {203, "Unidade do contador"},
    {204, "Leitura inicial"},
    {205, "Leitura final"},
    {206, "Diferença do contador"},
    {301, "Nome da quantidade"},
    {302, "Unidade da quantidade"},
    {303, "Quantidade"},
    {304, "Nome do início do intervalo"},
    {402, "Nome do fim do intervalo"},
    {403, "Unidade do intervalo"},
    {404, "Início do intervalo"},
    {405, "Fim do intervalo"},
    {406, "Duração do intervalo"},
    {501, "Nome do detalhe"},
    {502, "Detalhe"},
    {601, "Data do apontamento"},
    {602, "Início do apontamento"},
    {603, "Fim do apontamento"},
    {604, "Quantidade bruta"},
    {605, "Tara"},
    {606, "Quantidade apontada"},
    {607, "Quantidade refugada"},
    {608, "Motivo de refugo"},
    {609, "Descrição do motivo de refugo"},
    {610, "Motivo do encerramento forçado"},
    {611, "Comentário"},
    {701, "OP"},
    {702, "Número da OP"},
    {703, "Produto"},
    {704, "Classificação"},
    {705, "Descrição do produto"},
    {706, "Cód. item grade 1"},
    {707, "Item grade 1"},
    {708, "Cód. item grade 2"},
    {709, "Item grade 2"},
    {710, "Cód. item grade 3"},
    {711, "Item grade 3"},
    {712, "Tipo de OP"},
    {713, "Descrição do tipo de OP"},
    {714, "Fluxo"},
    {715, "Descrição do fluxo"},
    {716, "Emissão da OP"},
    {717, "Hora de emissão da OP"},
    {718, "Conclusão da OP"},
    {719, "Hora de conclusão da OP"},
    {720, "Previsão de início da OP"},
    {721, "Hora prevista de início da OP"},
    {722, "Previsão de conclusão da OP"},
    {723, "Hora prevista de conclusão da OP"},
    {724, "Situação da OP"},
};

// The builder's own columns of extra information, in every report that takes them.
const Titulos kInformacaoExtra = {
    {9001, "Informação extra 1"}, {9002, "Informação extra 2"}, {9003, "Informação extra 3"},
    {9004, "Informação extra 4"}, {9005, "Informação extra 5"},
};

// A new report needs a row here and its own table above. The order of the rows does not matter to
// a lookup, but each pair of module and code should occur once. In the rows with two groups the
// shared one comes first, so that the report's own table would win a clash. kInformacaoExtra is
// not listed because Definicoes() adds it to every row.
const Definicao kDefinicoes[] = {
    {"PP", "NCP", "Necessidades", {&kNCP}},
    {"PP", "ACP", "Acompanhamento de ordens de produção", {&kCabecalhoOP, &kACP}},
    {"PP", "EXP", "Demanda de produção", {&kFilialProduto, &kEXP}},
    {"PP", "PSF", "Produtos sem ficha técnica", {&kPSF}},
    {"PP", "FPR", "Ficha técnica", {&kProdutoFluxoFilial, &kFPR}},
    {"PP", "PXP", "Programado x produzido", {&kCabecalhoOP, &kPXP}},
    {"PP", "API", "Apontamentos internos", {&kApontamentoOP, &kAPI}},
    {"PP", "APE", "Apontamentos externos", {&kApontamentoOP, &kAPE}},
    {"PP", "RFG", "Perdas", {&kFilialProduto, &kRFG}},
    {"PP", "CPR", "Custo de produção", {&kCabecalhoOP, &kCPR}},
    {"PP", "CPC", "Capacidade", {&kProdutoFluxoFilial, &kCPC}},
    {"PP", "RHR", "Registro de horas", {&kRHR}},
    {"PP", "REC", "Capacidade de recursos", {&kREC}},
    {"PP", "MNT", "Gestão de manutenção", {&kMNT}},
    {"PP", "CPJ", "Custo de projeto", {&kCPJ}},
    {"PP", "RPI", "Resumo por industrializador", {&kRPI}},
    {"PP", "IOP", "Insumos por OP", {&kIOP}},
    {"PP", "AEF", "Encerramento forçado de apontamentos", {&kAEF}},
    {"PP", "APN", "Acompanhamento de pedidos e necessidades", {&kAPN}},
    {"PP", "APR", "Apontamentos de recursos", {&kAPR}},
};

// The form that the lookups read: the merged groups of one report, with the texts already in
// Windows-1252.
struct DefinicaoAnsi {
  std::string titulo;
  // One map per report, which is what lets the same column code carry different headings in
  // different reports.
  std::map<uint16_t, std::string> colunas;
};

// Module and report code, as the module sends them (upper case), to their texts in Windows-1252.
const std::map<std::pair<std::string, std::string>, DefinicaoAnsi>& Definicoes() {
  // Built on the first call and constant afterwards; C++ lets one thread run the initialiser while
  // others wait. That first call must come after the tables above are constructed, so it must not
  // be made from the static initialisation of another file.
  static const auto definicoes = [] {
    std::map<std::pair<std::string, std::string>, DefinicaoAnsi> mapa;
    for (const Definicao& d : kDefinicoes) {
      // Creates the entry on first use. A pair listed twice would reach the same entry, replacing
      // its title and merging its columns. The reference stays valid while the map grows, since
      // std::map does not move its elements.
      DefinicaoAnsi& ansi = mapa[{d.modulo, d.codigo}];
      // Lengths change with the conversion: "Número da OP" is 13 bytes in UTF-8 and 12 in
      // Windows-1252, where the accented letter takes one byte.
      ansi.titulo = AnsiFromUtf8(d.titulo);
      // Plain assignment, so the last group to hold a code decides its heading. For ACP,
      // kCabecalhoOP fills 101 to 117 and kACP then adds its codes from 118 on.
      for (const Titulos* grupo : d.colunas)
        for (const auto& [coluna, titulo] : *grupo) ansi.colunas[coluna] = AnsiFromUtf8(titulo);
      // Comes after the groups, so 9001 to 9005 keep these headings even if a report's table used
      // the same codes. Every report gets them, so finding a heading for 9001 does not show that
      // the report takes extra information.
      for (const auto& [coluna, titulo] : kInformacaoExtra) ansi.colunas[coluna] = AnsiFromUtf8(titulo);
    }
    return mapa;
  }();
  return definicoes;
}

// Codes compare without regard to ASCII case, as the layouts' files do.
const DefinicaoAnsi* DefinicaoDe(const std::string& modulo, const std::string& codigo) {
  // Only the caller's side is raised to upper case: "pp" and "acp" become "PP" and "ACP", and the
  // keys are compared as they were written.
  const auto achada = Definicoes().find({MaiusculasAscii(modulo), MaiusculasAscii(codigo)});
  // The pointer leads into the static map, so the caller must not free it and may keep it while
  // the program runs. Null means that no such report is defined.
  return achada == Definicoes().end() ? nullptr : &achada->second;
}

}  // namespace

// An unknown report gives an empty string and no error. As every row of kDefinicoes has a title,
// an empty result means exactly that.
std::string TituloRelatorio(const std::string& modulo, const std::string& codigo) {
  const DefinicaoAnsi* definicao = DefinicaoDe(modulo, codigo);
  return definicao ? definicao->titulo : std::string();
}

// The same column code gives different texts by report: for "PP" and "PXP", 119 finds "Total
// produzido"; for "PP" and "CPR" it finds "Custo real dos insumos".
std::string TituloColuna(const std::string& modulo, const std::string& codigo, uint16_t usColuna) {
  const DefinicaoAnsi* definicao = DefinicaoDe(modulo, codigo);
  if (!definicao) return {};
  const auto achada = definicao->colunas.find(usColuna);
  // A column without a heading gives the same empty string as an unknown report above. A caller
  // that must tell them apart can ask TituloRelatorio first.
  return achada == definicao->colunas.end() ? std::string() : achada->second;
}
