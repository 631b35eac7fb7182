// The company ANTIGA of the run command: a small company whose module files are still in old
// formats, so that its first session upgrades them (the upgrade driver that every Inicializa of
// QVPP_MestrePP runs). qvinstala registers it like DEMO and seeds the same records of the family's
// stand-ins for it (SementeDemo.h); SemeiaAntiga writes its data directory.
//
// The directory holds a company as its versions kept it: every field that an old layout has holds
// what a company of that version held (active indicators, types, dates, decimals, the records they
// name), so that only the fields that the old layouts lack come out of the upgrade empty. Every group
// is at the oldest version that the upgrade converts unless said otherwise:
//   - "PPVERSAO.DAT" naming those versions; the five groups that are only numbered (maintenance
//     plans and management, collections, scrap reasons, resource types) at 0; processes, calendars
//     and sections at 1, their only format;
//   - the settings "PPMESTRE.DAT" at version 1, with their audit history "PPMESTRE.HIS" holding the
//     record as it was created;
//   - in the one format they have, as today's handlers write them: the default calendar (made by its
//     handler), a section on it, a resource type, three processes of the section, each with its
//     resource;
//   - three order types whose users are chained records (one of them removed, one type inactive and
//     without users), the shirt's flow (product 100 of the family's records) for type NORMAL with its
//     chain of three processes, one production operation per process, the shirt's technical sheet
//     with the three processes (the cut taking the fabric, product 200, the finishing sewing a size
//     label) and their details, two resources of the section;
//   - the production orders of the installation's month and the month before at version 7 (their
//     headers, items, processes, the fabric of the cut, the finishing's labels, printed for the
//     concluded order, and their texts: the two steps from there change only headers and items),
//     numbered 1 to 5 under type NORMAL, and the production targets of the installation's month;
//   - in the month before, the reports on the finishing, the last of the two processes that receive
//     them (the cut was never reported), as the order server recorded them at version 7 (in today's layouts, which version 7 gave them): the
//     concluded order reported whole in-house, with the sewing machine's resource report, the cut's
//     fabric taken and the good units entered in a batch; 20 shirts of the started order sent out
//     to be finished and returned whole in the installation's month, the fabric taken when they
//     left, the units entered with the return, whose invoice is pending. The process lists and
//     dates its report, the orders' situations and dates, the items' produced quantities (an
//     outsourced return credits none), the started order's reservation of the cut's fabric and
//     the target of size M (fed by the return's entry) follow from them.
// The reports' stock movements were posted to the inventory stand-in through its movements server
// (their keys are in the local copies); a second run takes back what the first posted
// (RetiraMovimentosAntiga) before the stand-ins' records are seeded again, and empties the
// directory, so that the company is old again.
#pragma once

#include <cstdint>

#include "demo/FluxoPrincipal.h"
#include "demo/SementeDemo.h"
#include "platform/win32/base.h"

constexpr char kAntigaEmpresa[] = "ANTIGA";

// The company's one process flow and its steps as seeded, in the order of the old chain: the
// process and whether the step receives production reports. The upgrade keeps both.
constexpr char kAntigaFluxo[] = "CAMISETA";
struct EtapaAntiga {
  int32_t lPonteiroProcesso;
  uint8_t cRecebeApontamento;
};
constexpr EtapaAntiga kAntigaEtapas[] = {{1, 1}, {2, 0}, {3, 1}};

// The daily flow on ANTIGA (qvfluxo) finds its records among the upgraded ones: the section, the
// machine type, the order type NORMAL, the cut's operation and resource, the flow's two processes
// that receive reports, and the flow. The family's records are DEMO's, which ANTIGA is seeded with.
constexpr CodigosFluxo kAntigaCodigos{"CONFEC", "MAQ", "NORMAL", "CORTE", "MCORTE", {"CORTE", "ACABAM"}, kAntigaFluxo};
inline ParametrosFluxo ParametrosFluxoAntiga() {
  ParametrosFluxo parametros = ParametrosFluxoDemo(kAntigaEmpresa);
  parametros.codigos = kAntigaCodigos;
  return parametros;
}

// Writes the files of a registered company into its data directory; usData is the day number of the
// installation's date. S_OK, or the first failure: a file error as HRESULT_FROM_WIN32, a record
// engine's or handler's message number n as 0x80040000 | n.
HRESULT SemeiaAntiga(const char* empresa, uint16_t usData);

// Takes back, in the inventory stand-in, every stock movement that a former run's reports posted for
// the company, so that a run before the stand-ins' seeding (which sets, not adds to, the opening
// balances) leaves its stock as the first run did. S_OK also when the company has no inventory
// directory yet.
HRESULT RetiraMovimentosAntiga(const char* empresa);
