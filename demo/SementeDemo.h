// The records of the company DEMO that the run command seeds in the stand-ins of the family's
// servers (SemeiaDemo, a step of qvinstala), and their listing as the module's clients receive them
// through the hub (MostraDemo, in qvclasses). The seeding replaces every table it writes and sets
// (not adds to) every opening balance, so a second run leaves the same records.
//
// What DEMO holds: branch 1 with its parameters (sales-order integration on) and the open period
// of the month of the installation's date; users 1 (full access) and 2, both allowed branch 1;
// products with their units, one of them on a grid of three sizes and with a price under each of
// the two price tables; a requester of branch 1 for both users; the two storage places of branch 1
// with the opening stock of both products there at their unit costs; a sales order with one item;
// and, on the accounting side, a customer (a person) and a supplier (a company) with their
// addresses, the customer's tax-rate table, and an account of the ledger chart ('C') for each. Its
// import layouts (SemeiaLeiautesDemo) are seeded beside them.
#pragma once

#include <cstdint>

#include "demo/FluxoPrincipal.h"
#include "platform/win32/base.h"

class CPPServidores;

// The keys that the listing asks the servers for.
constexpr uint16_t kDemoFilial = 1;
constexpr int32_t kDemoRequerente = 1;
constexpr uint32_t kDemoPedido = 1001;
// The accounting side's participants and their accounts of the ledger chart.
constexpr int32_t kDemoParticipanteCliente = 501;
constexpr int32_t kDemoParticipanteFornecedor = 502;
constexpr int32_t kDemoContaCliente = 1121;
constexpr int32_t kDemoContaFornecedor = 2111;
// The ledger account of the orders' production in progress, the order type's.
constexpr int32_t kDemoContaProducao = 1151;
constexpr uint16_t kDemoAliquotasSP = 1;
// What the daily flow (FluxoPrincipal.h) makes and of what: the shirt made in-house, in size M, of
// the knitted fabric that the store room (storage place 1) holds.
constexpr int32_t kDemoCamiseta = 100;
constexpr uint16_t kDemoItemGradeM = 2;
constexpr int32_t kDemoMalha = 200;
constexpr uint16_t kDemoAlmoxarifado = 1;

// The daily flow of `empresa` as the run command runs it (qvfluxo): user 1, session 1, those records
// at branch 1, the production booked to kDemoContaProducao.
inline ParametrosFluxo ParametrosFluxoDemo(const char* empresa) {
  ParametrosFluxo parametros;
  parametros.empresa = empresa;
  parametros.usFilial = kDemoFilial;
  parametros.ulProduto = kDemoCamiseta;
  parametros.usItemGrade = kDemoItemGradeM;
  parametros.ulInsumo = kDemoMalha;
  parametros.usLocal = kDemoAlmoxarifado;
  parametros.lContaContabil = kDemoContaProducao;
  return parametros;
}

// Seeds the company's records; usData is the day number of the installation's date, the open
// period is its month. S_OK or the first failure of a stand-in's seeding.
HRESULT SemeiaDemo(const char* empresa, uint16_t usData);

// The import layouts of module "PP" that DEMO's users pick in the import dialog, per function:
// resources ("REC") read by the delimited layout "Padrão" (the letter 'R' in column 1, fields 1 to
// 13 in columns 2 to 14, ';' between columns, ',' before decimals). S_OK, or E_FAIL when a layout
// cannot be stored (the company has no "DF" directory or its file cannot be written).
HRESULT SemeiaLeiautesDemo(const char* empresa);

// Prints the seeded records as the hub's servers answer them, one short line each; false when a
// read fails (its HRESULT is printed).
bool MostraDemo(CPPServidores& hub);
