/*
 * Runs one production order from end to end against the production and stock server classes,
 * printing each result to a stream. ObjetosFluxo holds the interface pointers, CadastrosFluxo the
 * record pointers of the master data, and ResultadoFluxo the keys and the state observed after the
 * steps. Master data comes first, because the order and its reports refer to it by pointer; then
 * come the order, its two reports and the removal of the second. Failures travel as HRESULT, and
 * the first one ends the run. Quantities are integers of four decimals, unit costs of eight.
 */
#include "demo/FluxoPrincipal.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "demo/SaidaDemo.h"
#include "foundation/CQVException.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "platform/com/classobject.h"
#include "platform/com/bstr.h"
#include "platform/com/taskmem.h"
#include "platform/com/uint128.h"
#include "platform/win32/codepage.h"
#include "server/PPDatas.h"

namespace {

constexpr uint16_t kVersaoInterface = 64;
// Quantities are scaled by this before they go into a record and printed through Qtd: 10 units are
// stored as 100000 and shown as 10.0000.
constexpr int64_t kUnidade = 10000;         // one unit as the records hold it
// A plain count, not scaled: multiply it by kUnidade for a record's quantity, or by
// kInsumoPorUnidade, which is already scaled.
constexpr int64_t kQuantidadeOP = 10;       // units of the order
constexpr int64_t kInsumoPorUnidade = 2500; // 0.25 of the input per unit
// Also a plain count. It must stay below kQuantidadeOP, since the good units that enter stock are
// the difference, here 10 - 1 = 9.
constexpr int64_t kRefugo = 1;              // units scrapped by the report of process 2
constexpr uint8_t kTipoEntrada = 11, kTipoConsumo = 12, kTipoRefugo = 13;
// Read kinds of the order: its processes and its items.
constexpr uint16_t kLeProcessosItens = 0x1 | 0x8;
// The generic function that refreshes a process's and its order's situation, then the order's
// stock reservations.
constexpr uint32_t kFuncaoAtualizaSituacao = 1;
// The records' active flag, and the resource-type kind of a machine.
constexpr uint8_t kAtivo = 'A';
constexpr uint8_t kTipoRecursoMaquina = 2;

// N is deduced from the array, so the copy is bound to the field's real size and a bare pointer
// does not compile. Longer text is cut to N - 1 characters.
template <size_t N>
void Texto(char (&campo)[N], const char* texto) {
  // Clears the whole field first, so the last byte stays zero after strncpy and no old bytes
  // remain behind a short text.
  std::memset(campo, 0, N);
  std::strncpy(campo, texto, N - 1);
}

// A count of 1/escala as text with its decimals.
std::string Decimal(int64_t valor, int64_t escala, int casas) {
  char texto[40];
  // The sign is written apart because integer division drops it for values between -1 and 0: -5000
  // at scale 10000 gives -0.5000, where -5000 / 10000 alone would give 0.
  const int64_t absoluto = valor < 0 ? -valor : valor;
  // The remainder is padded with zeros to `casas` digits, which must match the power of ten in
  // `escala`: 10025 with 10000 and 4 becomes 1.0025, not 1.25.
  std::snprintf(texto, sizeof texto, "%s%" PRId64 ".%0*" PRId64, valor < 0 ? "-" : "", absoluto / escala, casas,
                absoluto % escala);
  return texto;
}

// A quantity of the records as text with its four decimals.
std::string Qtd(int64_t valor) { return Decimal(valor, kUnidade, 4); }
// A value of eight decimals as text with all of them.
std::string Valor8(int64_t valor) { return Decimal(valor, 100000000, 8); }

// Asks the local server for one interface in a single call. On success the caller owns the
// reference and gives it back with Solta; on failure `objeto` is left as it was.
template <class Interface>
HRESULT CriaObjeto(const CLSID& clsid, const IID& iid, Interface*& objeto) {
  // The entry starts as a failure, so a result that was not filled in cannot pass for a valid
  // pointer.
  MULTI_QI resultado{&iid, nullptr, E_FAIL};
  const HRESULT hr = CoCreateInstanceEx(clsid, nullptr, CLSCTX_LOCAL_SERVER, nullptr, 1, &resultado);
  if (FAILED(hr)) return hr;
  // The call has its own result and so has the requested interface; both must succeed before pItf
  // is used.
  if (FAILED(resultado.hr)) return resultado.hr;
  // pItf is typed as IUnknown but already is the interface asked for by `iid`, so the pointer is
  // only retyped. `iid` and the Interface type must therefore belong together.
  objeto = static_cast<Interface*>(static_cast<void*>(resultado.pItf));
  return S_OK;
}

// The pointer is stored before Inicializa runs. When Inicializa fails, the object stays in the
// caller's variable and still has to be released, which the destructor of ObjetosFluxo does.
template <class Interface>
HRESULT CriaInicializa(const CLSID& clsid, const IID& iid, Interface*& objeto, const _REG_VARMO_INICIALIZAPS& sessao) {
  if (HRESULT hr = CriaObjeto(clsid, iid, objeto); FAILED(hr)) return hr;
  return objeto->Inicializa(sessao, kVersaoInterface);
}

// Accepts null and leaves null behind, so objects that were not reached by a failed creation, or
// were already released, do no harm.
template <class Interface>
void Solta(Interface*& objeto) {
  if (objeto) objeto->Release();
  objeto = nullptr;
}

// The unused parts of a position are set to 0 explicitly, because positions are compared byte by
// byte in MesmaChaveMeta and LeMediasFluxo.
_REG_POSICAO_PRODUTOPS PosicaoProduto(const ParametrosFluxo& p) { return {p.ulProduto, p.usItemGrade, 0, 0}; }
_REG_POSICAO_PRODUTOPS PosicaoInsumo(const ParametrosFluxo& p) { return {p.ulInsumo, 0, 0, 0}; }
// The month follows the current date, so a run in a new month looks for, and if need be writes, a
// new target.
uint16_t MesAtual() { return QVDataParaMesAno(QVGetDataAtual(false)); }

// The pointer of the record of `codigo` (0 when none), through the class's Existe.
template <class Interface, class Ponteiro>
HRESULT ProcuraCodigo(Interface* objeto, const char* codigo, Ponteiro& lPonteiro) {
  // The caller owns the BSTR passed in, so it is freed after the call whether or not the look-up
  // succeeded.
  BSTR texto = TextoBSTR(codigo);
  const HRESULT hr = objeto->Existe(texto, &lPonteiro, 0);
  SysFreeString(texto);
  return hr;
}

// The process flows' class names its look-up by code apart.
HRESULT ProcuraCodigo(IQVPP_FluxoProcesso* objeto, const char* codigo, int32_t& lPonteiro) {
  // Overload resolution prefers this plain function to the template of the same name when the
  // object is a process flow, so CodigoOuNovo needs no special case. The pointer must then be an
  // int32_t.
  BSTR texto = TextoBSTR(codigo);
  const HRESULT hr = objeto->ExisteFluxo(texto, &lPonteiro, 0);
  SysFreeString(texto);
  return hr;
}

// Finds the record of `codigo` or, when there is none, writes the one that `grava` makes.
template <class Interface, class Ponteiro, class Grava>
HRESULT CodigoOuNovo(std::ostream& saida, const char* classe, Interface* objeto, const char* codigo,
                     Ponteiro& lPonteiro, Grava grava) {
  const std::string nome = classe;
  // A failed look-up ends here. Going on to write could create a second record for a code that
  // exists but could not be read.
  if (HRESULT hr = ProcuraCodigo(objeto, codigo, lPonteiro); FAILED(hr))
    return Mostra(saida, (nome + "::Existe").c_str(), hr);
  // A record that already exists is used as it stands: its fields are not compared with, or
  // updated to, the values that `grava` would write. This is what lets the flow run again over the
  // same codes.
  if (lPonteiro != 0) {
    saida << "  " << nome << "::Existe " << codigo << ": found, pointer " << lPonteiro << "\n";
    return S_OK;
  }
  // `grava` runs only when the code was not found. It receives the same pointer variable, still 0,
  // and the class's write call fills it in.
  if (HRESULT hr = Mostra(saida, (nome + "::Grava").c_str(), grava(lPonteiro)); FAILED(hr)) return hr;
  saida << "    " << codigo << " written, pointer " << lPonteiro << "\n";
  return S_OK;
}

// The company's first calendar, or a new default one when it has none.
HRESULT CalendarioPadrao(ObjetosFluxo& o, uint32_t& ulCalendario, std::ostream& saida) {
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  if (HRESULT hr = o.calendario->BuscaPonteirosCalendario(&lista); FAILED(hr))
    return Mostra(saida, "QVPP_Calendario::BuscaPonteirosCalendario", hr);
  // The first pointer is copied out before the list is freed. 0 stands for no calendar and leads
  // to the creation of one.
  ulCalendario = lista.lQtd > 0 ? lista.plPonteiro[0] : 0;
  CoTaskMemFree(lista.plPonteiro);
  if (ulCalendario != 0) return S_OK;
  _REG_PP_CALENDARIOPS calendario{};
  Texto(calendario.szNome, "PADRAO");
  return Mostra(saida, "QVPP_Calendario::GravaCalendario", o.calendario->GravaCalendario(1, calendario, &ulCalendario));
}

// The calendar is sought inside the lambda, so an existing section causes no calendar to be read
// or created. A calendar failure returns before the section is written.
HRESULT CadastraSecao(ObjetosFluxo& o, const ParametrosFluxo& p, CadastrosFluxo& c, std::ostream& saida) {
  const char* codigo = p.codigos.pszSecao;
  return CodigoOuNovo(saida, "QVPP_Secao", o.secao, codigo, c.ulSecao, [&](uint32_t& ulPonteiro) {
    _REG_PP_SECAOPS secao{};
    Texto(secao.szCodigo, codigo);
    Texto(secao.szDescricao, "Costura");
    if (HRESULT hr = CalendarioPadrao(o, secao.lPonteiroCalendario, saida); FAILED(hr)) return hr;
    return o.secao->Grava(0, secao, &ulPonteiro);
  });
}

HRESULT CadastraTipoRecurso(ObjetosFluxo& o, const ParametrosFluxo& p, CadastrosFluxo& c, std::ostream& saida) {
  const char* codigo = p.codigos.pszTipoRecurso;
  return CodigoOuNovo(saida, "QVPP_TipoRecurso", o.tipoRecurso, codigo, c.ulTipoRecurso,
                      [&](uint32_t& ulPonteiro) {
                        _REG_PP_TIPO_RECURSOPS tipo{};
                        Texto(tipo.szCodigo, codigo);
                        Texto(tipo.szDescricao, "Maquina");
                        // The same kind is written into the resource itself in CadastraRecurso;
                        // change both together.
                        tipo.cTipo = kTipoRecursoMaquina;
                        return o.tipoRecurso->Grava(0, tipo, &ulPonteiro);
                      });
}

HRESULT CadastraTipoOP(ObjetosFluxo& o, const ParametrosFluxo& p, CadastrosFluxo& c, std::ostream& saida) {
  const char* codigo = p.codigos.pszTipoOP;
  return CodigoOuNovo(saida, "QVPP_TipoOP", o.tipoOP, codigo, c.lTipoOP, [&](int32_t& lPonteiro) {
    _REG_VARMO_TIPO_OPPS tipo{};
    Texto(tipo.szCodigo, codigo);
    Texto(tipo.szDescricao, "Producao do fluxo diario");
    tipo.cAtivo = kAtivo;
    tipo.lPonteiroContaContabil = p.lContaContabil;
    // The type carries one user, the one of the session, with the three permissions set. The
    // record lives on the lambda's stack and the type points to it, so Grava has to be called
    // before the lambda returns.
    _REG_VARMO_TIPO_OP_USUARIOPS usuario{};
    usuario.usUsuario = p.usUsuario;
    usuario.cManutencao = usuario.cCancelamento = usuario.cInterrupcao = 1;
    tipo.usQtdUsuarios = 1;
    tipo.pregTipoOPUsuario = &usuario;
    return o.tipoOP->Grava(0, tipo, &lPonteiro);
  });
}

// The reports of both processes name this operation, through Relato.
HRESULT CadastraOperacao(ObjetosFluxo& o, const ParametrosFluxo& p, CadastrosFluxo& c, std::ostream& saida) {
  const char* codigo = p.codigos.pszOperacao;
  return CodigoOuNovo(saida, "QVPP_OperacaoProducao", o.operacao, codigo, c.lOperacao,
                      [&](int32_t& lPonteiro) {
                        _REG_VARMO_OPERACAO_PRODUCAOPS operacao{};
                        Texto(operacao.szCodigo, codigo);
                        Texto(operacao.szDescricao, "Producao");
                        operacao.cAtivo = kAtivo;
                        operacao.cTipoOperacao = 'O';
                        operacao.cVisualizarEmApontamentoOP = 1;
                        return o.operacao->Grava(0, operacao, &lPonteiro);
                      });
}

// Uses the section and the resource type found or written before it, so those two steps must have
// filled `c` by now.
HRESULT CadastraRecurso(ObjetosFluxo& o, const ParametrosFluxo& p, CadastrosFluxo& c, std::ostream& saida) {
  const char* codigo = p.codigos.pszRecurso;
  return CodigoOuNovo(saida, "QVPP_Recursos", o.recursos, codigo, c.lRecurso, [&](int32_t& lPonteiro) {
    _REG_PP_RECURSOPS recurso{};
    Texto(recurso.szCodigo, codigo);
    Texto(recurso.szDescricao, "Maquina de costura");
    recurso.cAtivo = kAtivo;
    recurso.usPonteiroFilial = p.usFilial;
    recurso.lPonteiroSecao = c.ulSecao;
    recurso.ulPonteiroTipoRecurso = c.ulTipoRecurso;
    recurso.cTipo = kTipoRecursoMaquina;
    // 60 at four decimals, stored as 600000.
    recurso.vCapacidade.int64 = 60 * kUnidade;
    // Its cost by the hour that a report of it lasts, an indirect cost (not 1).
    recurso.v8Custo.int64 = p.v8CustoHoraMaquina;
    recurso.cCustoTempoPorUnidade = 1;
    recurso.cTipoCusto = 0;
    return o.recursos->Grava(0, recurso, &lPonteiro);
  });
}

// The index is the order of production: element 0 is the process that consumes the input, element
// 1 the one that delivers the product. The first failure stops the loop, so later pointers are
// then not filled.
HRESULT CadastraProcessos(ObjetosFluxo& o, const ParametrosFluxo& p, CadastrosFluxo& c, std::ostream& saida) {
  for (int i = 0; i < 2; ++i) {
    const char* codigo = p.codigos.pszProcessos[i];
    HRESULT hr = CodigoOuNovo(saida, "QVPP_Processo", o.processo, codigo, c.lProcessos[i],
                              [&](int32_t& lPonteiro) {
                                _REG_VARMO_PROCESSOPS processo{};
                                Texto(processo.szCodigo, codigo);
                                Texto(processo.szDescricao, codigo);
                                processo.cAtivo = kAtivo;
                                processo.lPonteiroSecao = c.ulSecao;
                                return o.processo->Grava(0, processo, &lPonteiro);
                              });
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// The process flow of the order type: the two processes in order.
HRESULT CadastraFluxoProcessos(ObjetosFluxo& o, const ParametrosFluxo& p, CadastrosFluxo& c, std::ostream& saida) {
  const char* codigo = p.codigos.pszFluxo;
  return CodigoOuNovo(saida, "QVPP_FluxoProcesso", o.fluxo, codigo, c.lFluxo, [&](int32_t& lPonteiro) {
    // The array order is the sequence of the flow. The flow record points to this stack array,
    // which therefore has to live until GravaFluxo returns, and usQtdProcessos must match its
    // length.
    _REG_VARMO_FLUXO_PROCESSOPS etapas[2] = {};
    for (int i = 0; i < 2; ++i) {
      etapas[i].lPonteiroProcesso = c.lProcessos[i];
      // Both stages accept reports, which the flow needs because it later reports each of the two.
      etapas[i].cRecebeApontamento = 1;
    }
    _REG_VARMO_FLUXOPS fluxo{};
    Texto(fluxo.szCodigo, codigo);
    Texto(fluxo.szDescricao, "Corte e costura");
    fluxo.cAtivo = kAtivo;
    fluxo.lPonteiroTipoOP = c.lTipoOP;
    fluxo.usQtdProcessos = 2;
    fluxo.pregProcessos = etapas;
    return o.fluxo->GravaFluxo(0, fluxo, &lPonteiro);
  });
}

// Search and write both build the key here, so a target written by one run is recognised by the
// next run of the same month. Fields not set, such as the project, stay 0 and take part in the
// comparison.
_REG_PP_KEY_META_PRODUCAOPS ChaveMeta(const ParametrosFluxo& p) {
  _REG_PP_KEY_META_PRODUCAOPS chave{};
  chave.ulPonteiroFilial = p.usFilial;
  chave.usMesAno = MesAtual();
  chave.regPosicaoProdutoServico = PosicaoProduto(p);
  chave.cTipoProdutoServico = 'P';
  return chave;
}

// The position is compared as raw bytes, so a difference in one of its zero fields also makes two
// keys different.
bool MesmaChaveMeta(const _REG_PP_KEY_META_PRODUCAOPS& a, const _REG_PP_KEY_META_PRODUCAOPS& b) {
  return a.ulPonteiroFilial == b.ulPonteiroFilial && a.usMesAno == b.usMesAno &&
         a.ulPonteiroProjeto == b.ulPonteiroProjeto && a.cTipoProdutoServico == b.cTipoProdutoServico &&
         std::memcmp(&a.regPosicaoProdutoServico, &b.regPosicaoProdutoServico, sizeof a.regPosicaoProdutoServico) == 0;
}

// The key of the month's target of the product (0 when none).
HRESULT ProcuraMeta(ObjetosFluxo& o, const ParametrosFluxo& p, uint32_t& ulChave) {
  const _REG_PP_KEY_META_PRODUCAOPS chave = ChaveMeta(p);
  // The filter narrows by branch and month only. Targets of other products can come back too,
  // hence the comparison of the full key below.
  _REG_PP_FILTRO_META_PRODUCAOPS filtro{};
  filtro.ulPonteiroFilial = chave.ulPonteiroFilial;
  filtro.usMesAnoInicio = filtro.usMesAnoFim = chave.usMesAno;
  _LISTA_REG_PP_META_PRODUCAOPS lista{};
  const HRESULT hr = o.metas->BuscaRegistrosFiltrado(filtro, &lista, 0);
  ulChave = 0;
  // The result is part of the loop condition, so a failed search is not walked through, and the
  // loop ends at the first matching key.
  for (uint32_t i = 0; SUCCEEDED(hr) && i < lista.ulQtd && !ulChave; ++i) {
    if (MesmaChaveMeta(lista.pregLista[i].regKey, chave)) ulChave = lista.pregLista[i].ulChaveMetaProducao;
  }
  // Reached on success and failure alike. The list starts zeroed, and freeing a null pointer does
  // nothing.
  CoTaskMemFree(lista.pregLista);
  return hr;
}

// A target has no code of its own, so CodigoOuNovo does not fit; the same find-or-write pattern is
// repeated here with the key. An existing target keeps its intended quantity.
HRESULT CadastraMeta(ObjetosFluxo& o, const ParametrosFluxo& p, CadastrosFluxo& c, std::ostream& saida) {
  if (HRESULT hr = ProcuraMeta(o, p, c.ulMeta); FAILED(hr))
    return Mostra(saida, "QVPP_MetasProducao::BuscaRegistrosFiltrado", hr);
  if (c.ulMeta != 0) {
    saida << "  target of the month: found, key " << QVChaveParaTexto(c.ulMeta).str() << "\n";
    return S_OK;
  }
  _REG_PP_META_PRODUCAOPS meta{};
  meta.regKey = ChaveMeta(p);
  meta.vQuantPretendida.int64 = 100 * kUnidade;
  if (HRESULT hr = Mostra(saida, "QVPP_MetasProducao::Grava", o.metas->Grava(0, meta, &c.ulMeta)); FAILED(hr))
    return hr;
  saida << "    target of the month " << QVChaveParaTexto(c.ulMeta).str() << ": " << Qtd(meta.vQuantPretendida.int64)
        << " intended\n";
  return S_OK;
}

// ---- The state ------------------------------------------------------------------------------------

HRESULT LeSaldo(IQVES_Movimento* estoque, const ParametrosFluxo& p, const _REG_POSICAO_PRODUTOPS& posicao,
                _REG_ES_SALDO_POSICAOPS& saldo) {
  // The key names the position and the branch and leaves the storage place at 0, unlike
  // LeMediasFluxo, which picks out the balances of one place.
  _REG_ES_CHAVE_SALDOPS chave{};
  chave.regPosicaoProduto = posicao;
  chave.iPonteiroFilial = p.usFilial;
  // LeEstadoFluxo reuses one variable for two positions; clearing it keeps figures of the first
  // out of the second.
  saldo = {};
  return estoque->LeSaldoPosicao(chave, &saldo, 0, 0);
}

// The output is assigned even when the call fails, so the result must be checked before the value
// is used.
HRESULT LeMeta(ObjetosFluxo& o, uint32_t ulChave, int64_t& vProduzida) {
  _REG_PP_META_PRODUCAOPS meta{};
  const HRESULT hr = o.metas->LePonteiros(1, &ulChave, &meta, 0);
  vProduzida = meta.vQuantProduzida.int64;
  return hr;
}

HRESULT LeOrdem(ObjetosFluxo& o, uint32_t ulChaveOP, EstadoFluxo& estado) {
  _REG_VARMO_OPPS op{};
  HRESULT hr = o.op->LePonteiros(1, &ulChaveOP, &op, kLeProcessosItens);
  // Taking the first item is enough because OrdemFluxo builds orders with one. The quantities are
  // copied out now, since the items go away with LiberaRegistroOP below.
  if (SUCCEEDED(hr) && op.usQtdItens > 0) {
    estado.vItemProduzido = op.pregItens[0].vQuantidadeProduzida.int64;
    estado.vItemPerdido = op.pregItens[0].vQuantidadePerdida.int64;
  }
  estado.cSituacao = op.cSituacao;
  // The record started zeroed, so it can be released after a failed read as well.
  LiberaRegistroOP(&op, 0);
  return hr;
}

// Quantities print with four decimals and unit costs with eight. The situation is cast to int
// because a byte would be printed as a character.
void MostraEstado(std::ostream& saida, const EstadoFluxo& e, const MediasFluxo& m) {
  saida << "    stock: input " << Qtd(e.vSaldoInsumo) << " (reserved " << Qtd(e.vReservaInsumo) << "), product "
        << Qtd(e.vSaldoProduto) << ", scrap " << Qtd(e.vSaldoRefugo) << "\n"
        << "    average unit cost: input " << Valor8(m.v8Insumo) << ", product " << Valor8(m.v8Produto) << "\n"
        << "    target produced " << Qtd(e.vMetaProduzida) << "; item produced " << Qtd(e.vItemProduzido)
        << ", lost " << Qtd(e.vItemPerdido) << "; order situation " << static_cast<int>(e.cSituacao) << "\n";
}

// Reads the state and the averages after a step and prints them.
HRESULT Observa(ObjetosFluxo& o, const ParametrosFluxo& p, const CadastrosFluxo& c, uint32_t ulChaveOP,
                EstadoFluxo& estado, MediasFluxo& medias, std::ostream& saida) {
  // Both reads must succeed before anything is printed, so a printed state is complete. A key of 0
  // is allowed and leaves the order's figures at 0, as before the order exists.
  if (HRESULT hr = LeEstadoFluxo(o, p, c, ulChaveOP, estado); FAILED(hr)) return Mostra(saida, "reading the state", hr);
  if (HRESULT hr = LeMediasFluxo(o, p, medias); FAILED(hr)) return Mostra(saida, "reading the averages", hr);
  MostraEstado(saida, estado, medias);
  return S_OK;
}

// ---- Steps 2 to 6 -----------------------------------------------------------------------------------

HRESULT GravaOrdem(ObjetosFluxo& o, const ParametrosFluxo& p, const CadastrosFluxo& c, ResultadoFluxo& r,
                   std::ostream& saida) {
  if (HRESULT hr = Mostra(saida, "QVPP_OP::GravaOP", GravaOPFluxo(o, p, c, r.ulChaveOP)); FAILED(hr)) return hr;

  _REG_VARMO_OPPS lida{};
  // Reads the order back for its number, since GravaOP returns just the key. No read kinds are
  // asked for, as processes and items are not used here.
  HRESULT hr = o.op->LePonteiros(1, &r.ulChaveOP, &lida, 0);
  r.lNumeroOP = lida.lNumeroOP;
  LiberaRegistroOP(&lida, 0);
  // The result is checked only after the number is copied and the record released, so the failure
  // path releases it too.
  if (FAILED(hr)) return Mostra(saida, "QVPP_OP::LePonteiros", hr);
  saida << "    order " << QVChaveParaTexto(r.ulChaveOP).str() << ", number " << r.lNumeroOP << ", "
        << kQuantidadeOP << " units over " << p.codigos.pszProcessos[0] << " and " << p.codigos.pszProcessos[1] << "\n";
  // The averages are printed by Observa and then dropped; the result keeps only the state after
  // this step.
  MediasFluxo medias;
  return Observa(o, p, c, r.ulChaveOP, r.aposOP, medias, saida);
}

// The unit value (x 10^8) of an entry of vQuantidade worth the three costs, rounded half away from
// zero; 0 for a quantity not above 0.
int64_t ValorUnitario(const _REG_VARMO_VALOR_ENTRADA_OUTPS& valor, int64_t vQuantidade) {
  // Example: costs of 45.00000000 in all are 4500000000; times 10000 and divided by 90000 (9
  // units) this gives 500000000, a unit value of 5.00000000.
  const int64_t total =
      valor.v8ValorCustoDireto.int64 + valor.v8ValorCustoIndireto.int64 + valor.v8ValorCustoInsumos.int64;
  // A total not above 0 also gives 0, which RelatoProcesso passes on as an entry at the product's
  // average.
  if (vQuantidade <= 0 || total <= 0) return 0;
  // The factor 10000 cancels the scale of the quantity. The product is formed in 128 bits because
  // a worth above about 18.4 million, at eight decimals, would overflow 64 bits when multiplied.
  const u128::UInt128 unitario =
      u128::QuotientHalfAwayFromZero(u128::Multiply(static_cast<uint64_t>(total), kUnidade), vQuantidade);
  return static_cast<int64_t>(unitario.low);
}

// An eight-decimal value to the four decimals of a record's total, half away from zero.
CY Quatro(CY oito) {
  // Division cuts toward zero, so half a unit is added with the value's own sign: 15000 becomes
  // 20000 / 10000 = 2, -15000 becomes -2, and 14999 becomes 1.
  const int64_t metade = oito.int64 < 0 ? -5000 : 5000;
  return CYDeInt64((oito.int64 + metade) / 10000);
}

// What the entry of the order's good units is worth before its report posts it, as a client asks
// it: at the last process, as a new entry.
HRESULT ValorizaEntrada(ObjetosFluxo& o, const CadastrosFluxo& c, ResultadoFluxo& r, std::ostream& saida) {
  _REG_VARMO_VALOR_ENTRADA_INPS entrada{};
  // Good units only, 9 x 10000 = 90000. This has to equal the quantity of the entry built in
  // RelatoProcesso, or the unit value would belong to another quantity.
  entrada.vQuantidade.int64 = (kQuantidadeOP - kRefugo) * kUnidade;
  entrada.lChaveOP = r.ulChaveOP;
  entrada.lPonteiroProcesso = c.lProcessos[1];
  // A reference into the result, not a copy: the costs received here are what Aponta later hands
  // to the report of the second process.
  _REG_VARMO_VALOR_ENTRADA_OUTPS& valor = r.valorEntrada;
  if (HRESULT hr = Mostra(saida, "QVPP_OP::CalcularValorEntrada", o.op->CalcularValorEntrada(entrada, &valor));
      FAILED(hr))
    return hr;
  r.v8ValorUnitarioEntrada = ValorUnitario(valor, entrada.vQuantidade.int64);
  saida << "    entry of " << kQuantidadeOP - kRefugo << " units: share reported "
        << Valor8(valor.v8PercentualApontado.int64) << ", direct cost " << Valor8(valor.v8ValorCustoDireto.int64)
        << ", indirect cost " << Valor8(valor.v8ValorCustoIndireto.int64) << ", inputs "
        << Valor8(valor.v8ValorCustoInsumos.int64) << "; unit value " << Valor8(r.v8ValorUnitarioEntrada) << "\n";
  return S_OK;
}

// Shared by consumption, entry and scrap, which differ in type, quantity and kind of stock. Values
// are left at 0; the caller fills them where the movement carries a worth.
_REG_ES_MOVIMENTOPS Movimento(const ParametrosFluxo& p, const _REG_POSICAO_PRODUTOPS& posicao, uint8_t cTipo,
                              int64_t vQuantidade, uint8_t cTipoEstoque = 0) {
  _REG_ES_MOVIMENTOPS movimento{};
  movimento.regPosicaoProduto = posicao;
  movimento.vQuantidade.int64 = vQuantidade;
  movimento.cTipoMovimento = cTipo;
  movimento.cTipoEstoqueArmazenagem = cTipoEstoque;
  movimento.iPonteiroFilial = p.usFilial;
  movimento.iPonteiroLocalArmazenagem = p.usLocal;
  movimento.iDataMovimento = QVGetDataAtual(false);
  return movimento;
}

// The fields common to both reports; `i` must be 0 or 1. Movements, resources and scrap are added
// by RelatoProcesso.
_REG_VARMO_OP_APONTAMENTO Relato(const CadastrosFluxo& c, uint32_t ulChaveOP, int i, int64_t vQuantidade,
                                 int64_t vRefugo) {
  _REG_VARMO_OP_APONTAMENTO reg{};
  reg.lPonteiroOP = ulChaveOP;
  reg.lPonteiroProcesso = c.lProcessos[i];
  reg.lPonteiroOperacaoProducao = c.lOperacao;
  reg.vQuantidadeApontada.int64 = vQuantidade;
  reg.vQuantidadeRefugo.int64 = vRefugo;
  reg.cTipoProducao = 1;  // internal
  reg.cTipoItem = 1;
  reg.usDataApontamentoInicio = reg.usDataApontamentoFim = QVGetDataAtual(false);
  const int agora = PPHoraAtualMinutos();
  // The report spans the last 60 minutes of the same day. In the first hour the start stops at 0,
  // since a negative number would wrap in 16 bits: at minute 30 it runs from 0 to 30, at minute 90
  // from 30 to 90.
  reg.usHoraApontamentoInicio = static_cast<uint16_t>(agora > 60 ? agora - 60 : 0);
  reg.usHoraApontamentoFim = static_cast<uint16_t>(agora);
  return reg;
}

}  // namespace

// Process 1 reports the whole order on the machine, which costs its hours, and takes the input from
// stock; process 2, the last, reports it in full: the good units enter stock at unit value
// v8ValorEntrada (0: at the product's average), the scrap its own stock.
_REG_VARMO_OP_APONTAMENTO RelatoProcesso(const ParametrosFluxo& p, const CadastrosFluxo& c, uint32_t ulChaveOP, int i,
                                         AnexosRelato& anexos, const _REG_VARMO_VALOR_ENTRADA_OUTPS& valor,
                                         int64_t v8ValorEntrada) {
  // The returned record points into `anexos`, so that object must outlive the record's use, and a
  // second call with the same object overwrites the movement of the first.
  if (i == 0) {
    _REG_VARMO_OP_APONTAMENTO primeiro = Relato(c, ulChaveOP, 0, kQuantidadeOP * kUnidade, 0);
    // 0.25 per unit for 10 units: 2500 x 10 = 25000, which is 2.5000 of the input.
    anexos.movimento = Movimento(p, PosicaoInsumo(p), kTipoConsumo, kInsumoPorUnidade * kQuantidadeOP);
    primeiro.usQtdMvtoEstoque = 1;
    primeiro.pregMovimentos = &anexos.movimento;
    // The server takes the resource's costs from its record.
    anexos.recurso = {};
    anexos.recurso.lPonteiroRecurso = c.lRecurso;
    anexos.recurso.lPonteiroProcesso = c.lProcessos[0];
    primeiro.usQtdRecursos = 1;
    primeiro.pregRecursos = &anexos.recurso;
    return primeiro;
  }
  const int64_t vBoas = (kQuantidadeOP - kRefugo) * kUnidade;
  // The reported quantity includes the scrap: 10 reported, of which 1 is scrap, leaving the 9 good
  // units of the entry movement.
  _REG_VARMO_OP_APONTAMENTO segundo = Relato(c, ulChaveOP, 1, kQuantidadeOP * kUnidade, kRefugo * kUnidade);
  anexos.movimento = Movimento(p, PosicaoProduto(p), kTipoEntrada, vBoas);
  anexos.movimento.v8ValorUnitario.int64 = v8ValorEntrada;
  anexos.movimento.vValorTotalCustosDireto = Quatro(valor.v8ValorCustoDireto);
  anexos.movimento.vValorTotalCustosIndireto = Quatro(valor.v8ValorCustoIndireto);
  anexos.movimento.vValorTotalInsumos = Quatro(valor.v8ValorCustoInsumos);
  // The total adds the rounded parts instead of rounding their sum, so the record agrees with
  // itself. Three parts of 0.00005 become 0.0001 each and total 0.0003, while their rounded sum
  // would be 0.0002.
  anexos.movimento.vValorTotal.int64 = anexos.movimento.vValorTotalCustosDireto.int64 +
                                       anexos.movimento.vValorTotalCustosIndireto.int64 +
                                       anexos.movimento.vValorTotalInsumos.int64;
  segundo.usQtdMvtoEntrada = 1;
  segundo.pregMvtoEntrada = &anexos.movimento;
  segundo.cPossuiRefugo = 1;
  // The scrap movement is embedded in the record, not pointed to, and goes to the stock kind
  // cEstoqueRefugo, the same index from which LeEstadoFluxo reads the scrap balance.
  segundo.regMovimentoRefugo = Movimento(p, PosicaoProduto(p), kTipoRefugo, kRefugo * kUnidade, p.cEstoqueRefugo);
  return segundo;
}

namespace {

// Records the report of process i, then asks the order's refresh (recording refreshes the
// situation only; the reporting screen asks for the reservations too) and prints the state.
HRESULT Aponta(ObjetosFluxo& o, const ParametrosFluxo& p, const CadastrosFluxo& c, ResultadoFluxo& r, int i,
               EstadoFluxo& estado, MediasFluxo& medias, std::ostream& saida) {
  // Declared before the report and kept until GravaApontamento returns, because the report points
  // into it.
  AnexosRelato anexos;
  const _REG_VARMO_OP_APONTAMENTO reg =
      RelatoProcesso(p, c, r.ulChaveOP, i, anexos, r.valorEntrada, r.v8ValorUnitarioEntrada);
  // The key is kept by process index; RemoveUltimo later removes the one at index 1.
  if (HRESULT hr = Mostra(saida, "QVPP_OP::GravaApontamento", o.op->GravaApontamento(reg, &r.ulChavesApontamentos[i]));
      FAILED(hr))
    return hr;
  saida << "    report " << QVChaveParaTexto(r.ulChavesApontamentos[i]).str() << " of " << p.codigos.pszProcessos[i] << ": "
        << Qtd(reg.vQuantidadeApontada.int64) << " reported, " << Qtd(reg.vQuantidadeRefugo.int64) << " scrapped\n";
  if (HRESULT hr = Mostra(saida, "QVPP_OP::FuncaoGenerica(1)", AtualizaSituacaoFluxo(o, c, r.ulChaveOP, i));
      FAILED(hr))
    return hr;
  return Observa(o, p, c, r.ulChaveOP, estado, medias, saida);
}

// Checks the reports by three separate reads: the order with its processes and items, the keys of
// its reports, and the full reports of the second process. The two counts go into the result.
HRESULT LeRelatos(ObjetosFluxo& o, const ParametrosFluxo& p, const CadastrosFluxo& c, ResultadoFluxo& r,
                  std::ostream& saida) {
  _REG_VARMO_OPPS op{};
  HRESULT hr = Mostra(saida, "QVPP_OP::LePonteiros", o.op->LePonteiros(1, &r.ulChaveOP, &op, kLeProcessosItens));
  if (SUCCEEDED(hr)) {
    saida << "    order " << QVChaveParaTexto(op.ulChaveOP).str() << ": " << op.usQtdProcessos << " processes, "
          << op.usQtdItens << " item, situation " << static_cast<int>(op.cSituacao) << "\n";
  }
  LiberaRegistroOP(&op, 0);
  if (FAILED(hr)) return hr;

  _REG_VARMO_FILTRO_APONTAMENTOPS filtro{};
  filtro.lChaveOP = r.ulChaveOP;
  _REG_VARMO_PONTEIROS_ULONGPS chaves{};
  hr = Mostra(saida, "QVPP_OP::BuscaPonteirosApontamento", o.op->BuscaPonteirosApontamento(filtro, &chaves));
  r.ulApontamentosEncontrados = SUCCEEDED(hr) ? static_cast<uint32_t>(chaves.lQtd) : 0;
  if (SUCCEEDED(hr)) {
    saida << "    reports of the order:";
    for (uint32_t i = 0; i < chaves.lQtd; ++i) saida << " " << QVChaveParaTexto(chaves.plPonteiro[i]).str();
    saida << "\n";
  }
  // Freed before the result is tested, so the failure path does not leak the keys.
  CoTaskMemFree(chaves.plPonteiro);
  if (FAILED(hr)) return hr;

  _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
  hr = Mostra(saida, "QVPP_OP::LeApontamentosProcesso",
              o.op->LeApontamentosProcesso(r.ulChaveOP, c.lProcessos[1], &lista));
  r.ulApontamentosProcesso2 = SUCCEEDED(hr) ? static_cast<uint32_t>(lista.lQuantidade) : 0;
  // Printing depends on success, but the release loop below does not, so records that came with a
  // failure are still released.
  for (int32_t i = 0; SUCCEEDED(hr) && i < lista.lQuantidade; ++i) {
    const _REG_VARMO_OP_APONTAMENTO& ap = lista.pregApontamentos[i];
    saida << "    " << p.codigos.pszProcessos[1] << ": " << Qtd(ap.vQuantidadeApontada.int64) << " reported, "
          << Qtd(ap.vQuantidadeRefugo.int64) << " scrapped, " << ap.usQtdMvtoEntrada << " entry, removed "
          << static_cast<int>(ap.cExcluido) << "\n";
  }
  // What a report owns is released first and the array that holds the reports afterwards; the
  // other order would read freed memory.
  for (int32_t i = 0; i < lista.lQuantidade; ++i) LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
  CoTaskMemFree(lista.pregApontamentos);
  return hr;
}

// Needs the key stored by the second Aponta. Unlike Aponta, it reads the state straight after the
// call, without asking for the refresh of AtualizaSituacaoFluxo.
HRESULT RemoveUltimo(ObjetosFluxo& o, const ParametrosFluxo& p, const CadastrosFluxo& c, ResultadoFluxo& r,
                     std::ostream& saida) {
  if (HRESULT hr = Mostra(saida, "QVPP_OP::RemoveApontamento", o.op->RemoveApontamento(r.ulChavesApontamentos[1]));
      FAILED(hr))
    return hr;
  saida << "    report " << QVChaveParaTexto(r.ulChavesApontamentos[1]).str() << " removed\n";
  return Observa(o, p, c, r.ulChaveOP, r.aposRemocao, r.mediasAposRemocao, saida);
}

}  // namespace

// Relies on pointers being null for objects that were not created, so a partly failed Cria is
// cleaned up too. COM must still be initialised on the thread when this runs.
ObjetosFluxo::~ObjetosFluxo() {
  Solta(fluxo);
  Solta(calendario);
  Solta(secao);
  Solta(tipoRecurso);
  Solta(tipoOP);
  Solta(operacao);
  Solta(recursos);
  Solta(processo);
  Solta(metas);
  Solta(op);
  Solta(estoque);
}

// Call it once per object: the pointers are overwritten without releasing earlier ones. After the
// first failure the remaining creations are skipped, and the objects already made wait for the
// destructor.
HRESULT ObjetosFluxo::Cria(const ParametrosFluxo& p, std::ostream& saida) {
  _REG_VARMO_INICIALIZAPS sessao{};
  Texto(sessao.szEmpresa, p.empresa);
  sessao.usUsuario = p.usUsuario;
  sessao.lNumeroSessao = p.lSessao;
  sessao.cInicializarCompleto = 1;
  HRESULT hr = CriaInicializa(CLSID_QVPP_Calendario, IID_IQVPP_Calendario, calendario, sessao);
  if (SUCCEEDED(hr)) hr = CriaInicializa(CLSID_QVPP_Secao, IID_IQVPP_Secao, secao, sessao);
  if (SUCCEEDED(hr)) hr = CriaInicializa(CLSID_QVPP_TipoRecurso, IID_IQVPP_TipoRecurso, tipoRecurso, sessao);
  if (SUCCEEDED(hr)) hr = CriaInicializa(CLSID_QVPP_TipoOP, IID_IQVPP_TipoOP, tipoOP, sessao);
  if (SUCCEEDED(hr)) hr = CriaInicializa(CLSID_QVPP_OperacaoProducao, IID_IQVPP_OperacaoProducao, operacao, sessao);
  if (SUCCEEDED(hr)) hr = CriaInicializa(CLSID_QVPP_Recursos, IID_IQVPP_Recursos, recursos, sessao);
  if (SUCCEEDED(hr)) hr = CriaInicializa(CLSID_QVPP_Processo, IID_IQVPP_Processo, processo, sessao);
  if (SUCCEEDED(hr)) hr = CriaInicializa(CLSID_QVPP_FluxoProcesso, IID_IQVPP_FluxoProcesso, fluxo, sessao);
  if (SUCCEEDED(hr)) hr = CriaInicializa(CLSID_QVPP_MetasProducao, IID_IQVPP_MetasProducao, metas, sessao);
  if (SUCCEEDED(hr)) hr = CriaInicializa(CLSID_QVPP_OP, IID_IQVPP_OP, op, sessao);
  // The stock class has a different Inicializa, taking the session's values one by one and the
  // calling module, so it is created and initialised in two steps.
  if (SUCCEEDED(hr)) hr = CriaObjeto(CLSID_QVES_Movimento, IID_IQVES_Movimento, estoque);
  if (SUCCEEDED(hr)) {
    BSTR empresa = TextoBSTR(p.empresa);
    hr = estoque->Inicializa(empresa, p.usUsuario, p.lSessao, kESModuloProducao);
    SysFreeString(empresa);
  }
  return Mostra(saida, "creating and initialising the classes of the flow", hr);
}

HRESULT LeEstadoFluxo(ObjetosFluxo& o, const ParametrosFluxo& p, const CadastrosFluxo& c, uint32_t ulChaveOP,
                      EstadoFluxo& estado) {
  // Cleared first, so figures that are not reached because of a failure or a missing order read 0
  // and not the values of an earlier step.
  estado = {};
  _REG_ES_SALDO_POSICAOPS saldo;
  if (HRESULT hr = LeSaldo(o.estoque, p, PosicaoInsumo(p), saldo); FAILED(hr)) return hr;
  estado.vSaldoInsumo = saldo.vSaldoTipoEstoque[0].int64;
  estado.vReservaInsumo = saldo.vQuantidadeReservada.int64;
  if (HRESULT hr = LeSaldo(o.estoque, p, PosicaoProduto(p), saldo); FAILED(hr)) return hr;
  estado.vSaldoProduto = saldo.vSaldoTipoEstoque[0].int64;
  // cEstoqueRefugo is used directly as an index, so it must lie within the array of stock kinds.
  // Index 0 is the kind into which the good units enter.
  estado.vSaldoRefugo = saldo.vSaldoTipoEstoque[p.cEstoqueRefugo].int64;
  if (HRESULT hr = LeMeta(o, c.ulMeta, estado.vMetaProduzida); FAILED(hr)) return hr;
  // The target is read even without an order, so c.ulMeta must be filled before the first call.
  return ulChaveOP ? LeOrdem(o, ulChaveOP, estado) : S_OK;
}

HRESULT LeMediasFluxo(ObjetosFluxo& o, const ParametrosFluxo& p, MediasFluxo& medias) {
  medias = {};
  _REG_ES_FILTRO_SALDOS_PRODUTOPS filtro{};
  // The filter selects the whole branch; the storage place, the kind of stock and the position are
  // checked in the loop.
  filtro.iFilial = p.usFilial;
  _REG_ES_LISTA_SALDOS_PRODUTOSPS lista{};
  const HRESULT hr = o.estoque->LeSaldosProdutos(filtro, &lista);
  for (int32_t i = 0; SUCCEEDED(hr) && i < lista.lQuantidade; ++i) {
    const _REG_ES_SALDOS_PRODUTOSPS& saldo = lista.pregSaldos[i];
    _REG_ES_CHAVE_SALDOPS chave;
    // The key is taken from the first bytes of the balance record. This holds only while that
    // record starts with the same fields, in the same layout, as _REG_ES_CHAVE_SALDOPS.
    std::memcpy(&chave, &saldo, sizeof chave);
    if (chave.iPonteiroLocalArmazenagem != p.usLocal || chave.cTipoEstoque != 0) continue;
    const _REG_POSICAO_PRODUTOPS insumo = PosicaoInsumo(p), produto = PosicaoProduto(p);
    // A position without a balance at this place leaves its average at 0, the same as a zero cost.
    if (std::memcmp(&chave.regPosicaoProduto, &insumo, sizeof insumo) == 0) medias.v8Insumo = saldo.v8ValorUnitario.int64;
    if (std::memcmp(&chave.regPosicaoProduto, &produto, sizeof produto) == 0)
      medias.v8Produto = saldo.v8ValorUnitario.int64;
  }
  CoTaskMemFree(lista.pregSaldos);
  return hr;
}

// Builds the order inside the object: `reg` points to the object's own processes, items and input.
// The object must stay alive and in place while `reg` is used, and a copied `reg` still points to
// the original.
OrdemFluxo::OrdemFluxo(const ParametrosFluxo& p, const CadastrosFluxo& c, int32_t lProcessoFinal) {
  const uint16_t hoje = QVGetDataAtual(false);
  const int32_t lProcessos[3] = {c.lProcessos[0], c.lProcessos[1], lProcessoFinal};
  // A final process of 0 means the two-process order; otherwise it becomes the third, after the
  // one that uses the input.
  const uint16_t usQtdProcessos = lProcessoFinal ? 3 : 2;
  for (int i = 0; i < usQtdProcessos; ++i) {
    processos[i].lPonteiroProcesso = lProcessos[i];
    processos[i].cRecebeApontamento = 1;
    processos[i].cSituacao = 1;
  }
  // The input goes into the product at the second process; its reservation stands until that
  // process has reported the order's quantity.
  insumo.regPosicaoProduto = PosicaoInsumo(p);
  // The quantities with and without breakage are equal, so the order plans no loss of input:
  // 0.2500 per unit and 2.5000 in total.
  insumo.vQuantidadeUnitaria.int64 = insumo.vQuantUnitariaComQuebra.int64 = kInsumoPorUnidade;
  insumo.vQuantidadeTotal.int64 = insumo.vQuantTotalComQuebra.int64 = kInsumoPorUnidade * kQuantidadeOP;
  insumo.usPonteiroLocalEstocagem = p.usLocal;
  insumo.cCasasDecimais = 2;
  // The count and the pointer go together. The input hangs on the second process here, although
  // the report of the first is what takes it from stock.
  processos[1].usQuantidadeInsumos = 1;
  processos[1].v8CustoDireto.int64 = p.v8CustoDiretoUnidade;
  processos[1].pregInsumos = &insumo;

  _REG_VARMO_OP_ITEMPS& item = itens[0];
  item.regPosicaoProdutoServico = PosicaoProduto(p);
  // Nothing is produced yet, so the balance equals the programmed quantity, 100000 for 10 units.
  item.vQuantidadeProgramada.int64 = item.vQuantidadeSaldo.int64 = kQuantidadeOP * kUnidade;
  item.cTipoItem = 1;  // complement
  item.usPonteiroFilial = p.usFilial;
  item.usDataEmissao = hoje;
  // Due five days on, or on 31/12/2026 when that passes the window.
  item.usDataEntrega = QVSomaDiasOuUltimoDia(hoje, 5);
  item.usIdxItemOP = 1;
  item.cTipoProdutoServico = 'P';

  _REG_VARMO_OPPS& op = reg;
  op.lPonteiroTipoOP = c.lTipoOP;
  op.lPonteiroFluxoProcesso = c.lFluxo;
  op.cQuantidadeCasasDecimaisEstoque = 2;
  op.regPosicaoProdutoServico = PosicaoProduto(p);
  op.usPonteiroFilial = p.usFilial;
  op.usPonteiroUsuarioEmissao = p.usUsuario;
  op.usDataEmissao = op.usDataPrevisaoInicio = hoje;
  op.usDataPrevisaoConclusao = QVSomaDiasOuUltimoDia(hoje, 5);
  op.cSituacao = 1;
  op.cTipoProdutoServico = 'P';
  op.usQtdProcessos = usQtdProcessos;
  op.pregProcessos = processos;
  op.usQtdItens = 1;
  op.pregItens = itens;
}

HRESULT GravaOPFluxo(ObjetosFluxo& o, const ParametrosFluxo& p, const CadastrosFluxo& c, uint32_t& ulChaveOP,
                     int32_t lProcessoFinal) {
  // The order is a local that lives through the call, which keeps the arrays behind its record
  // valid. With a final process given, the order gets three stages, though `c` names a flow of
  // two.
  const OrdemFluxo ordem(p, c, lProcessoFinal);
  return o.op->GravaOP(0, ordem.reg, &ulChaveOP);
}

// Records one report without printing, reading the state or refreshing the situation; a caller
// that needs the refresh calls AtualizaSituacaoFluxo afterwards. The entry's value is not passed,
// so the declared defaults apply.
HRESULT GravaApontamentoFluxo(ObjetosFluxo& o, const ParametrosFluxo& p, const CadastrosFluxo& c, uint32_t ulChaveOP,
                              int processo, uint32_t& ulChaveApontamento) {
  AnexosRelato anexos;
  return o.op->GravaApontamento(RelatoProcesso(p, c, ulChaveOP, processo, anexos), &ulChaveApontamento);
}

HRESULT AtualizaSituacaoFluxo(ObjetosFluxo& o, const CadastrosFluxo& c, uint32_t ulChaveOP, int processo) {
  // The request is 8 bytes: the order's key in bytes 0 to 3 and the process's pointer in bytes 4
  // to 7, in the machine's byte order. Copying byte by byte avoids alignment and padding
  // questions.
  uint8_t carga[8];
  std::memcpy(carga, &ulChaveOP, 4);
  std::memcpy(carga + 4, &c.lProcessos[processo], 4);
  _REG_FUNCAO_GENERICA_VARMO funcao{sizeof carga, carga};
  _REG_FUNCAO_GENERICA_VARMO* resposta = nullptr;
  const HRESULT hr = o.op->FuncaoGenerica(kFuncaoAtualizaSituacao, funcao, &resposta);
  // The answer is not used, but the caller owns it: first its bytes, then the structure that
  // points to them. No answer at all is accepted.
  if (resposta) {
    CoTaskMemFree(resposta->pListaBytes);
    CoTaskMemFree(resposta);
  }
  return hr;
}

// The order of the calls follows the pointers: section and resource type before the resource,
// section before the processes, order type and processes before the flow. On failure, records
// already written stay, and a later run finds them by code.
HRESULT CadastraFluxo(ObjetosFluxo& objetos, const ParametrosFluxo& parametros, CadastrosFluxo& cadastros,
                      std::ostream& saida) {
  saida << "1. Master data\n";
  if (HRESULT hr = CadastraSecao(objetos, parametros, cadastros, saida); FAILED(hr)) return hr;
  if (HRESULT hr = CadastraTipoRecurso(objetos, parametros, cadastros, saida); FAILED(hr)) return hr;
  if (HRESULT hr = CadastraTipoOP(objetos, parametros, cadastros, saida); FAILED(hr)) return hr;
  if (HRESULT hr = CadastraOperacao(objetos, parametros, cadastros, saida); FAILED(hr)) return hr;
  if (HRESULT hr = CadastraRecurso(objetos, parametros, cadastros, saida); FAILED(hr)) return hr;
  if (HRESULT hr = CadastraProcessos(objetos, parametros, cadastros, saida); FAILED(hr)) return hr;
  if (HRESULT hr = CadastraFluxoProcessos(objetos, parametros, cadastros, saida); FAILED(hr)) return hr;
  return CadastraMeta(objetos, parametros, cadastros, saida);
}

// Each step uses keys or values that earlier ones left in `r`, so the steps cannot be reordered. A
// failure returns at once, with `r` filled up to that point and nothing undone.
HRESULT ExecutaOrdemFluxo(ObjetosFluxo& o, const ParametrosFluxo& p, const CadastrosFluxo& c, ResultadoFluxo& r,
                          std::ostream& saida) {
  r = {};
  saida << "   before the order:\n";
  if (HRESULT hr = Observa(o, p, c, 0, r.inicio, r.mediasInicio, saida); FAILED(hr)) return hr;
  saida << "2. The order\n";
  if (HRESULT hr = GravaOrdem(o, p, c, r, saida); FAILED(hr)) return hr;
  saida << "3. The report of its first process\n";
  if (HRESULT hr = Aponta(o, p, c, r, 0, r.aposPrimeiro, r.mediasAposPrimeiro, saida); FAILED(hr)) return hr;
  saida << "4. The value of its entry, and the report of its last process that posts it\n";
  // Must come before the second report, because its costs and unit value are what that report
  // posts as the worth of the entry.
  if (HRESULT hr = ValorizaEntrada(o, c, r, saida); FAILED(hr)) return hr;
  if (HRESULT hr = Aponta(o, p, c, r, 1, r.aposSegundo, r.mediasAposSegundo, saida); FAILED(hr)) return hr;
  saida << "5. What was reported\n";
  if (HRESULT hr = LeRelatos(o, p, c, r, saida); FAILED(hr)) return hr;
  saida << "6. The last report taken back\n";
  return RemoveUltimo(o, p, c, r, saida);
}

namespace {

// Fetches the keys just to count them. The count is 0 after a failure, so the result has to be
// checked to tell that from an order without reports.
HRESULT ContaRelatos(ObjetosFluxo& o, uint32_t ulChaveOP, uint32_t& ulRelatos) {
  _REG_VARMO_FILTRO_APONTAMENTOPS filtro{};
  filtro.lChaveOP = ulChaveOP;
  _REG_VARMO_PONTEIROS_ULONGPS chaves{};
  const HRESULT hr = o.op->BuscaPonteirosApontamento(filtro, &chaves);
  ulRelatos = SUCCEEDED(hr) ? chaves.lQtd : 0;
  CoTaskMemFree(chaves.plPonteiro);
  return hr;
}

HRESULT ConsultaOrdem(ObjetosFluxo& o, uint32_t ulChaveOP, OrdemConsultada& ordem, std::ostream& saida) {
  _REG_VARMO_OPPS op{};
  HRESULT hr = Mostra(saida, "QVPP_OP::LePonteiros", o.op->LePonteiros(1, &ulChaveOP, &op, kLeProcessosItens));
  if (SUCCEEDED(hr)) {
    ordem.lNumeroOP = op.lNumeroOP;
    ordem.cSituacao = op.cSituacao;
    ordem.usQtdProcessos = op.usQtdProcessos;
    // An order without items keeps the programmed and produced quantities that `ordem` came with.
    // Values are copied before the release below invalidates the items.
    if (op.usQtdItens > 0) {
      ordem.vProgramada = op.pregItens[0].vQuantidadeProgramada.int64;
      ordem.vProduzida = op.pregItens[0].vQuantidadeProduzida.int64;
    }
  }
  LiberaRegistroOP(&op, 0);
  if (FAILED(hr)) return hr;
  hr = Mostra(saida, "QVPP_OP::BuscaPonteirosApontamento", ContaRelatos(o, ulChaveOP, ordem.ulRelatos));
  if (FAILED(hr)) return hr;
  saida << "    order " << ordem.lNumeroOP << " (" << QVChaveParaTexto(ulChaveOP).str() << "): situation "
        << static_cast<int>(ordem.cSituacao) << ", " << ordem.usQtdProcessos << " processes, "
        << Qtd(ordem.vProgramada) << " programmed, " << Qtd(ordem.vProduzida) << " produced, " << ordem.ulRelatos
        << " reports\n";
  return S_OK;
}

}  // namespace

HRESULT ConsultaOrdensFluxo(ObjetosFluxo& o, uint16_t usDataInicial, uint16_t usDataFinal,
                            std::vector<OrdemConsultada>& ordens, std::ostream& saida) {
  // Whatever the caller's list held is dropped, even when the search then fails.
  ordens.clear();
  _REG_VARMO_PONTEIROS_ULONGPS chaves{};
  HRESULT hr =
      Mostra(saida, "QVPP_OP::BuscaPonteirosPeriodo", o.op->BuscaPonteirosPeriodo(usDataInicial, usDataFinal, &chaves));
  for (uint32_t i = 0; SUCCEEDED(hr) && i < chaves.lQtd; ++i) {
    // The entry is added first and filled in place; its reference is used during this call only,
    // so later growth of the vector does no harm. The first failing order ends the loop and can
    // leave a last entry that is incomplete.
    hr = ConsultaOrdem(o, chaves.plPonteiro[i], ordens.emplace_back(), saida);
  }
  CoTaskMemFree(chaves.plPonteiro);
  return hr;
}

HRESULT ExecutaFluxo(const ParametrosFluxo& parametros, ResultadoFluxo& resultado, std::ostream& saida) {
  // Declared outside the timed step, so the server objects outlive everything the lambda does and
  // are released on return, also when the clock stops the run.
  ObjetosFluxo objetos;
  if (HRESULT hr = objetos.Cria(parametros, saida); FAILED(hr)) return hr;
  return PassoComRelogio(saida, [&] {
    CadastrosFluxo cadastros;
    if (HRESULT hr = CadastraFluxo(objetos, parametros, cadastros, saida); FAILED(hr)) return hr;
    return ExecutaOrdemFluxo(objetos, parametros, cadastros, resultado, saida);
  });
}

// Turns the clock's exception into a result code, so callers handle it like other failures. Other
// exceptions pass through, and what the step did before the throw is not undone.
HRESULT PassoComRelogio(std::ostream& saida, const std::function<HRESULT()>& passo) {
  try {
    return passo();
  } catch (const CQVExceptionRelogio& e) {
    // The exception's text is in the ANSI code page and is converted to UTF-8 for the stream.
    saida << "  the installation's clock: " << Utf8FromAnsi(e.GetTexto().str()) << "\n";
    return kQVErroRelogio;
  }
}
