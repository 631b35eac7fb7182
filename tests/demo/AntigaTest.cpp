// The old company of the run command (demo/SementeAntiga.h) on a company of a temporary installation
// (clock pinned at 10/05/2024), seeded as the run command seeds ANTIGA: its first session upgrades
// it; every field that the old layouts and today's records share reads back through the classes as
// the old file held it; the checks report only the fields that the old layouts never had; and the
// daily flow runs on its upgraded records, moving what it moves on a company of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "demo/FluxoPrincipal.h"
#include "demo/LeiautesAntigos.h"
#include "demo/SementeAntiga.h"
#include "demo/SementeDemo.h"
#include "foundation/CQVArqEx.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "model/CPPDadosFichaTecnica.h"
#include "platform/com/taskmem.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/vendas/ServidorVendas.h"
#include "platform/win32/codepage.h"
#include "server/CPPNomesArquivos.h"
#include "server/cadastros/CPPServidorMetasProducao.h"
#include "server/cadastros/CPPServidorOperacaoProducao.h"
#include "server/cadastros/PPDiscoFichaTecnica.h"
#include "server/op/PPRegistrosOP.h"
#include "tests/checks/HostChecks.h"
#include "tests/demo/EmpresaFluxo.h"
#include "tests/support/ObjetoServidor.h"

namespace AntigaTest {

namespace {

// The records of a file of the seed, in record order, read before the upgrade changes them.
template <class R>
std::vector<R> LeArquivo(const CString& arquivo) {
  CQVArqEx arq;
  std::vector<R> registros;
  // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and so
  // cannot stand in a function that returns a vector. A file that fails to open is reported here,
  // and the caller asserts most of the sizes before it indexes. The record size handed over is
  // that of the layout R, so R must be the layout the file has at the time of the call.
  EXPECT_EQ(arq.Abre(arquivo, 'L', sizeof(R), false, true), 0) << arquivo;
  const int32_t quantidade = arq.GetQuantidadeRegistros();
  // Record numbers start at 1 and vector positions at 0, so record i lands in registros[i - 1];
  // the chain and item lookups below rest on this. The new element is zeroed and then read in
  // place. A failed read still leaves its element, so the records after it keep their positions.
  for (int32_t i = 1; i <= quantidade; ++i) EXPECT_EQ(arq.Le(static_cast<uint32_t>(i), &registros.emplace_back()), 0);
  arq.Fecha();
  return registros;
}

// A fixed-width text up to its first zero, whether or not the field is full.
template <size_t N>
std::string Texto(const char (&campo)[N]) {
  // strnlen stops at N, so a field filled to its last byte, with no closing zero, gives all N
  // characters instead of running on into the next field.
  return std::string(campo, strnlen(campo, N));
}

// The fields that differ between an old record and what a class reads of it, "name: old / new".
class Campos {
 public:
  // Integers of any width and sign, by value: the layouts store one field in different types.
  void Igual(const std::string& nome, int64_t antigo, int64_t novo) {
    // Both sides are widened to 64 bits before they are compared, so 5 in a byte equals 5 in a
    // 32-bit field. The sign counts: -1 from a signed 32-bit field and 4294967295 from an unsigned
    // one are reported as different, although their bytes are alike.
    if (antigo != novo) diferencas.push_back(nome + ": " + std::to_string(antigo) + " / " + std::to_string(novo));
  }
  void Igual(const std::string& nome, const std::string& antigo, const std::string& novo) {
    if (antigo != novo) diferencas.push_back(nome + ": \"" + antigo + "\" / \"" + novo + "\"");
  }
  // A CY holds its amount times 10,000 in int64, so the comparison is exact, with no rounding, and
  // a difference is printed in that scale: 12.50 shows as 125000.
  void Igual(const std::string& nome, CY antigo, CY novo) { Igual(nome, antigo.int64, novo.int64); }

  // Grows by one entry for each field that differs and stays empty when all agree. The Compara
  // functions below return it whole, so that one run names every differing field instead of
  // stopping at the first.
  std::vector<std::string> diferencas;
};

// The empty list that a comparison without differences gives. Using EXPECT_EQ against it, rather
// than a test for emptiness, makes gtest print the differing fields with their old and new values.
const std::vector<std::string> kIguais;

// Leaves the company seeded but not yet upgraded, because the first test must still read the old
// files. Each test starts the upgrade itself, by creating an IQVPP_MestrePP object, directly or
// through Atualiza.
class Antiga : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, not from this one.
    // Without this check the seeding would go on over a half-made installation and bury the first
    // failure under later ones.
    if (HasFatalFailure()) return;
    for (const char* modulo : {"ES", "FT", "CM"}) RegistraDiretorioModulo(empresa_.GetInstalacao(), modulo);
    ASSERT_EQ(ServidorFiliais::GravaEmpresa(Instalacao::kEmpresa, "Malharia Antiga Ltda"), S_OK);
    // Both seeds go into the same company with the same pinned day, DEMO's first. Each step is
    // asserted, so a seed that fails ends the setup and the test body does not run.
    ASSERT_EQ(SemeiaDemo(Instalacao::kEmpresa, DiaFixado()), S_OK);
    ASSERT_EQ(SemeiaAntiga(Instalacao::kEmpresa, DiaFixado()), S_OK);
    // The test's session user beside DEMO's users, with access to the seed's branch.
    DefineAcessoTotal(true, {kDemoFilial});
    ASSERT_EQ(estoque_.Registra(), S_OK);
    ASSERT_EQ(vendas_.Registra(), S_OK);
    RegistraServidor();
  }

  static CString Diretorio() { return CPPNomesArquivos::GetDiretorioDados(Instalacao::kEmpresa); }
  // The month of the pinned day, as the period files are named by it. The first test takes Mes() -
  // 1 for the month before, which is where the older orders of the seed lie.
  static uint16_t Mes() { return QVDataParaMesAno(DiaFixado()); }
  static CString Periodo(const CString& prefixo, uint16_t mes) {
    return CPPNomesArquivos::MontaNomeArquivoPeriodo(Diretorio() + prefixo, mes);
  }

  // The company's first session, whose Inicializa upgrades every group.
  void Atualiza() { ObjetoServidor<IQVPP_MestrePP> mestre(CLSID_QVPP_MestrePP, IID_IQVPP_MestrePP); }

  // Members of the fixture rather than locals of SetUp, so that the two servers outlive the test
  // body and the objects that it creates and releases.
  ServidorEstoque estoque_;
  ServidorVendas vendas_;
};

std::vector<std::string> ComparaMestre(const MestreV1& a, const _REG_VARMO_MESTRE& n) {
  Campos c;
  // The old layout keeps these five values in one array where today's record has named fields. The
  // order of this list is what pairs them, so it must follow the old array; a difference reported
  // as "identification 2" is about iSecaoUso.
  const uint16_t identificacao[] = {n.iVersaoSistema, n.iQuantidadeTerminais, n.iSecaoUso, n.iCodigoCliente,
                                    n.iCodigoClienteEscritorio};
  for (int i = 0; i < 5; ++i) c.Igual("identification " + std::to_string(i), a.iIdentificacao[i], identificacao[i]);
  const uint8_t necessidade[] = {n.cPermiteInsercaoManualNecessidade, n.cPermiteCancelarNecessidadeAutomatica,
                                 n.cGerarNecessidadeAutomatica, n.cPermiteItemOPComplemento, n.cFormacaoCustoProduto,
                                 n.cDigitosDataRelatorio, n.cUsaDataVisualizacao, n.cLiberarItemPedido};
  for (int i = 0; i < 8; ++i) c.Igual("requirement flag " + std::to_string(i), a.cFlagsNecessidade[i], necessidade[i]);
  // Paired by position like the two lists above, so a reported "flag 3" means cObrigaNumeroLote.
  // The loop below counts to 15, the length of this list; a field added or taken out here needs
  // the same change there.
  const uint8_t flags[] = {n.cObrigaInfSupl1, n.cObrigaInfSupl2, n.cObrigaInfSupl3, n.cObrigaNumeroLote,
                           n.cSomenteApontarOPComRecursos, n.cPermiteAlterarRecursoNoApontamento,
                           n.cConsiderarLoteReposicao, n.cSolicitarFaturamentoApontamentoExterno,
                           n.cImprimirProcessoPagSeparada, n.cUtilizarColecaoProjeto, n.cUtilizarEtiquetaProcesso,
                           n.cPermitirCancelRemessaIndustrializacao, n.cPermitirRetornosSemNF,
                           n.cExigirMensagemNoEncerramentoForcado, n.cImprimirEtiquetaProcessoFinal};
  for (int i = 0; i < 15; ++i) c.Igual("flag " + std::to_string(i), a.cFlags[i], flags[i]);
  c.Igual("lPonteiroCodigoBarras", a.lPonteiroCodigoBarras, n.lPonteiroCodigoBarras);
  c.Igual("usMesAnoImplantacao", a.usMesAnoImplantacao, n.usMesAnoImplantacao);
  c.Igual("cEmitirRInaOP", a.cEmitirRInaOP, n.cEmitirRInaOP);
  c.Igual("cNaoExecutarPreBaixaNaOP", a.cNaoExecutarPreBaixaNaOP, n.cNaoExecutarPreBaixaNaOP);
  c.Igual("cUtilizaCalendarioProducaoComoPadrao", a.cUtilizaCalendarioProducaoComoPadrao,
          n.cUtilizaCalendarioProducaoComoPadrao);
  c.Igual("cUsarVlrUnitFichaTecnicaEmPrevisoes", a.cUsarVlrUnitFichaTecnicaEmPrevisoes,
          n.cUsarVlrUnitFichaTecnicaEmPrevisoes);
  c.Igual("ulPonteiroCalendarioPadrao", a.ulPonteiroCalendarioPadrao, n.ulPonteiroCalendarioPadrao);
  c.Igual("lPonteiroInfApontExternoFilial", a.lPonteiroInfApontExternoFilial, n.lPonteiroInfApontExternoFilial);
  c.Igual("usQtdInfApontExternoFilial", a.usQtdInfApontExternoFilial, n.usQtdInfApontExternoFilial);
  c.Igual("cSohApontarAposDefinirRecursos", a.cSohApontarAposDefinirRecursos, n.cSohApontarAposDefinirRecursos);
  c.Igual("cTipoPerdaInsumo", a.cTipoPerdaInsumo, n.cTipoPerdaInsumo);
  c.Igual("usDataVisualizacao", a.usDataVisualizacao, n.usDataVisualizacao);
  return c.diferencas;
}

// An order type and its users: the chain's live links in order, the removed one dropped.
std::vector<std::string> ComparaTipoOP(const TipoOPV1& a, const std::vector<UsuarioTipoOPV1>& usuarios, const _REG_VARMO_TIPO_OPPS& n) {
  Campos c;
  c.Igual("lUltimaOP", a.lUltimaOP, n.lUltimaOP);
  c.Igual("lPonteiroContaContabil", a.lPonteiroContaContabil, n.lPonteiroContaContabil);
  c.Igual("szCodigo", Texto(a.szCodigo), Texto(n.szCodigo));
  c.Igual("szDescricao", Texto(a.szDescricao), Texto(n.szDescricao));
  // An array of pointers no longer carries the length of each field, which Texto deduces from its
  // argument. Today's five texts are therefore read up to their closing zero, while the old ones
  // still go through Texto.
  const char* const extras[] = {n.szInfExtra1, n.szInfExtra2, n.szInfExtra3, n.szInfExtra4, n.szInfExtra5};
  const uint8_t obrigatorias[] = {n.cObrigaInfExtra1, n.cObrigaInfExtra2, n.cObrigaInfExtra3, n.cObrigaInfExtra4,
                                  n.cObrigaInfExtra5};
  for (int i = 0; i < 5; ++i) {
    c.Igual("szInfExtra" + std::to_string(i + 1), Texto(a.szInfExtra[i]), std::string(extras[i]));
    c.Igual("cObrigaInfExtra" + std::to_string(i + 1), a.cObrigaInfExtra[i], obrigatorias[i]);
  }
  c.Igual("cOPGerada", a.cOPGerada, n.cOPGerada);
  c.Igual("cAtivo", a.cAtivo, n.cAtivo);
  // Users form a linked list by record number: 0 ends it, and link 2 is usuarios[1]. A removed
  // link is left out of vivos but its ulProximo is still followed, since live links may come after
  // it. The order of the result is that of the chain, which may differ from the order in the file.
  std::vector<UsuarioTipoOPV1> vivos;
  for (uint32_t elo = a.ulPrimeiroUsuario; elo != 0; elo = usuarios[elo - 1].ulProximo)
    if (!usuarios[elo - 1].cRemovido) vivos.push_back(usuarios[elo - 1]);
  // The counts are compared first and the loop then stops at the shorter side. A user lost or
  // gained in the upgrade thus shows up as a difference in usQtdUsuarios, and neither array is
  // read past its end.
  c.Igual("usQtdUsuarios", vivos.size(), n.usQtdUsuarios);
  for (size_t i = 0; i < vivos.size() && i < n.usQtdUsuarios; ++i) {
    const std::string u = "user " + std::to_string(i) + " ";
    const _REG_VARMO_TIPO_OP_USUARIOPS& nu = n.pregTipoOPUsuario[i];
    c.Igual(u + "usUsuario", vivos[i].usUsuario, nu.usUsuario);
    c.Igual(u + "cManutencao", vivos[i].cManutencao, nu.cManutencao);
    c.Igual(u + "cCancelamento", vivos[i].cCancelamento, nu.cCancelamento);
    c.Igual(u + "cInterrupcao", vivos[i].cInterrupcao, nu.cInterrupcao);
  }
  return c.diferencas;
}

std::vector<std::string> ComparaFluxo(const FluxoV1& a, const std::vector<EtapaFluxoV1>& etapas, const _REG_VARMO_FLUXOPS& n) {
  Campos c;
  c.Igual("lPonteiroTipoOP", a.lPonteiroTipoOP, n.lPonteiroTipoOP);
  c.Igual("szCodigo", Texto(a.cCodigo), Texto(n.szCodigo));
  c.Igual("szDescricao", Texto(a.cDescricao), Texto(n.szDescricao));
  c.Igual("cAtivo", a.cAtivo, n.cAtivo);
  // The same kind of chain as the users of an order type: 1-based links, 0 at the end, removed
  // steps passed over. Steps are then compared by their place in the chain, so an upgrade that
  // kept them all but changed their order would be reported.
  std::vector<EtapaFluxoV1> cadeia;
  for (uint32_t elo = a.ulPrimeiroProcesso; elo != 0; elo = etapas[elo - 1].ulProximo)
    if (!etapas[elo - 1].cRemovido) cadeia.push_back(etapas[elo - 1]);
  c.Igual("usQtdProcessos", cadeia.size(), n.usQtdProcessos);
  for (size_t i = 0; i < cadeia.size() && i < n.usQtdProcessos; ++i) {
    const std::string e = "step " + std::to_string(i) + " ";
    c.Igual(e + "lPonteiroProcesso", cadeia[i].lPonteiroProcesso, n.pregProcessos[i].lPonteiroProcesso);
    c.Igual(e + "cRecebeApontamento", cadeia[i].cRecebeApontamento, n.pregProcessos[i].cRecebeApontamento);
  }
  return c.diferencas;
}

std::vector<std::string> ComparaRecurso(const RecursoV1& a, const _REG_PP_RECURSOPS& n) {
  Campos c;
  // What RecursoV1 lacks cannot show up as a difference here. The second test covers that side: it
  // expects the missing resource type as an error line, once for each of the two resources.
  c.Igual("vCapacidade", a.vCapacidade, n.vCapacidade);
  c.Igual("vSetup", a.vSetup, n.vSetup);
  c.Igual("v8Custo", a.v8Custo, n.v8Custo);
  c.Igual("vPercEficiencia", a.vPercEficiencia, n.vPercEficiencia);
  c.Igual("lPonteiroCentroCustos", a.lPonteiroCentroCustos, n.lPonteiroCentroCustos);
  c.Igual("usPonteiroFilial", a.usPonteiroFilial, n.usPonteiroFilial);
  c.Igual("szCodigo", Texto(a.szCodigo), Texto(n.szCodigo));
  c.Igual("szDescricao", Texto(a.szDescricao), Texto(n.szDescricao));
  c.Igual("cAtivo", a.cAtivo, n.cAtivo);
  c.Igual("cTipo", a.cTipo, n.cTipo);
  c.Igual("cCustoTempoPorUnidade", a.cCustoTempoPorUnidade, n.cCustoTempoPorUnidade);
  c.Igual("cTipoCusto", a.cTipoCusto, n.cTipoCusto);
  c.Igual("lPonteiroSecao", a.lPonteiroSecao, n.lPonteiroSecao);
  return c.diferencas;
}

// An operation of version 1, whose record was today's but for the switch that shows it in order
// reports: the upgrade turns that on.
std::vector<std::string> ComparaOperacao(const PPRegistroOperacao& a, const _REG_VARMO_OPERACAO_PRODUCAOPS& n) {
  Campos c;
  c.Igual("szCodigo", Texto(a.szCodigo), Texto(n.szCodigo));
  c.Igual("szDescricao", Texto(a.szDescricao), Texto(n.szDescricao));
  c.Igual("cTipoOperacao", a.cTipoOperacao, n.cTipoOperacao);
  c.Igual("cAtivo", a.cAtivo, n.cAtivo);
  c.Igual("cVisualizarEmApontamentoRecurso", a.cVisualizarEmApontamentoRecurso, n.cVisualizarEmApontamentoRecurso);
  // Compared with a constant and not with the old record, since this is the one field that the
  // upgrade sets. With a.cVisualizarEmApontamentoOP in its place, an old 0 would be reported as a
  // difference although the upgrade had done its work.
  c.Igual("cVisualizarEmApontamentoOP", 1, n.cVisualizarEmApontamentoOP);
  return c.diferencas;
}

// An order's header and its item (the item's layout is today's).
std::vector<std::string> ComparaOrdem(const OrdemV7& a, const PPDiscoItem& item, const _REG_VARMO_OPPS& n) {
  Campos c;
  c.Igual("lNumeroOP", a.lNumeroOP, n.lNumeroOP);
  c.Igual("lPonteiroTipoOP", a.lPonteiroTipoOP, n.lPonteiroTipoOP);
  c.Igual("lPonteiroFluxoProcesso", a.lPonteiroFluxoProcesso, n.lPonteiroFluxoProcesso);
  // The product and its grid item, plain fields of the old header, sit in the nested
  // regPosicaoProdutoServico today. Of the old grid array only element 0 is compared, against
  // iPonteiroItemGrade1.
  c.Igual("lPonteiroProduto", a.lPonteiroProduto, n.regPosicaoProdutoServico.lPonteiroProduto);
  c.Igual("lPonteiroContaContabil", a.lPonteiroContaContabil, n.lPonteiroContaContabil);
  c.Igual("lPonteiroForEPTETPE", a.lPonteiroForEPTETPE, n.lPonteiroForEPTETPE);
  c.Igual("lPonteiroOPGeradora", a.lPonteiroOPGeradora, n.lPonteiroOPGeradora);
  c.Igual("lPonteiroColecao", a.lPonteiroColecao, n.lPonteiroColecao);
  c.Igual("usQtdProcessos", a.usQtdProcessos, n.usQtdProcessos);
  c.Igual("usQtdItens", a.usQtdItens, n.usQtdItens);
  c.Igual("usPonteiroUsuarioEmissao", a.usPonteiroUsuarioEmissao, n.usPonteiroUsuarioEmissao);
  c.Igual("usPonteiroUsuarioGravacao", a.usPonteiroUsuarioGravacao, n.usPonteiroUsuarioGravacao);
  c.Igual("usPonteiroFilial", a.usPonteiroFilial, n.usPonteiroFilial);
  c.Igual("iPonteiroItemGrade1", a.iPonteiroItemGrade[0], n.regPosicaoProdutoServico.iPonteiroItemGrade1);
  const uint16_t datas[] = {n.usDataEmissao,     n.usHoraEmissao,     n.usDataPrevisaoInicio,    n.usHoraPrevisaoInicio,
                            n.usDataInicio,      n.usHoraInicio,      n.usDataPrevisaoConclusao, n.usHoraPrevisaoConclusao,
                            n.usDataConclusao,   n.usHoraConclusao};
  // The ten old values are read by stepping on from usDataEmissao, so they must stand next to each
  // other in OrdemV7, dates and hours alternating as in the list above. Index 4, for example, is
  // usDataInicio on both sides.
  const uint16_t* antigas = &a.usDataEmissao;
  for (int i = 0; i < 10; ++i) c.Igual("date or time " + std::to_string(i), antigas[i], datas[i]);
  c.Igual("cSituacao", a.cSituacao, n.cSituacao);
  c.Igual("cQuantidadeCasasDecimaisEstoque", a.cQuantidadeCasasDecimaisEstoque, n.cQuantidadeCasasDecimaisEstoque);
  c.Igual("cTipoPerdaInsumo", a.cTipoPerdaInsumo, n.cTipoPerdaInsumo);
  c.Igual("ulPonteiroRequisitante", a.ulPonteiroRequisitante, n.ulPonteiroRequisitante);
  c.Igual("ulPonteiroDepartamento", a.ulPonteiroDepartamento, n.ulPonteiroDepartamento);
  c.Igual("ulChaveRequisicaoInterna", a.ulChaveRequisicaoInterna, n.ulChaveRequisicaoInterna);
  // Without items there is no pregItens[0] to read. Nothing is hidden by leaving early: usQtdItens
  // was compared above, so an item lost in the upgrade is already among the differences. Only the
  // first item is compared, as the caller hands over one old item per order.
  if (n.usQtdItens == 0) return c.diferencas;
  const _REG_VARMO_OP_ITEMPS& ni = n.pregItens[0];
  c.Igual("item vQuantidadeProgramada", item.vQuantidadeProgramada, ni.vQuantidadeProgramada);
  c.Igual("item vQuantidadeProduzida", item.vQuantidadeProduzida, ni.vQuantidadeProduzida);
  c.Igual("item lPonteiroPedidoNecessidade", item.lPonteiroPedidoNecessidade, ni.lPonteiroPedidoNecessidade);
  c.Igual("item lPonteiroProduto", item.lPonteiroProduto, ni.regPosicaoProdutoServico.lPonteiroProduto);
  c.Igual("item iPonteiroItemGrade1", item.iPonteiroItemGrade1, ni.regPosicaoProdutoServico.iPonteiroItemGrade1);
  c.Igual("item cTipoItem", item.cTipoItem, ni.cTipoItem);
  return c.diferencas;
}

std::vector<std::string> ComparaMeta(const PPRegistroMetaProducao& a, const _REG_PP_META_PRODUCAOPS& n) {
  Campos c;
  c.Igual("vQuantPretendida", a.vQuantPretendida, n.vQuantPretendida);
  c.Igual("vQuantProgramada", a.vQuantProgramada, n.vQuantProgramada);
  c.Igual("vQuantProduzida", a.vQuantProduzida, n.vQuantProduzida);
  c.Igual("vQuantCancelada", a.vQuantCancelada, n.vQuantCancelada);
  // Product, grid item, branch and month were fields of the record itself and are now read from
  // regKey, while the quantities, the user and the inclusion date stay outside it.
  c.Igual("lPonteiroProduto", a.regPosicaoProdutoServico.lPonteiroProduto,
          n.regKey.regPosicaoProdutoServico.lPonteiroProduto);
  c.Igual("iPonteiroItemGrade1", a.regPosicaoProdutoServico.iPonteiroItemGrade1,
          n.regKey.regPosicaoProdutoServico.iPonteiroItemGrade1);
  c.Igual("ulPonteiroFilial", a.ulPonteiroFilial, n.regKey.ulPonteiroFilial);
  c.Igual("usMesAno", a.usMesAno, n.regKey.usMesAno);
  c.Igual("ulPonteiroUsuario", a.ulPonteiroUsuario, n.ulPonteiroUsuario);
  c.Igual("usDataInclusao", a.usDataInclusao, n.usDataInclusao);
  return c.diferencas;
}

// A sheet's header and processes. The old processes' eight-decimal value at bytes 8..15 has no field
// of its own today: the upgrade derives the standard time from it and keeps it where the capacity
// now stands, so neither is a field that both layouts share.
std::vector<std::string> ComparaFicha(const PPDiscoFichaCabecalho& a, const std::vector<FichaProcessoV1>& processos,
                                      const _REG_VARMO_FICHA_TECNICAPS& n) {
  Campos c;
  c.Igual("lPonteiroProduto", a.lPonteiroProduto, n.regPosicaoProdutoServico.lPonteiroProduto);
  c.Igual("lPonteiroFluxoProcesso", a.lPonteiroFluxoProcesso, n.lPonteiroFluxoProcesso);
  c.Igual("usPonteiroFilial", a.usPonteiroFilial, n.usPonteiroFilial);
  c.Igual("usQuantidadeProcessos", a.usQuantidadeProcessos, n.usQuantidadeProcessos);
  c.Igual("cAtivo", a.cAtivo, n.cAtivo);
  c.Igual("cQuantidadeCasasDecimaisEstoque", a.cQuantidadeCasasDecimaisEstoque, n.cQuantidadeCasasDecimaisEstoque);
  c.Igual("usDataGravacao", a.usDataGravacao, n.usDataGravacao);
  for (uint16_t i = 0; i < a.usQuantidadeProcessos && i < n.usQuantidadeProcessos; ++i) {
    // The processes of a sheet are not chained: they lie in consecutive records from
    // ulPrimeiroProcesso on. With a first process of 4, process 2 of the sheet is record 6, at
    // index 5. A header that points past the file makes at() throw, which gtest reports as a
    // failure of the test.
    const FichaProcessoV1& p = processos.at(a.ulPrimeiroProcesso - 1 + i);
    const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& np = n.pregProcessos[i];
    const std::string nome = "process " + std::to_string(i) + " ";
    c.Igual(nome + "v8CustoProcesso", p.v8CustoProcesso, np.v8CustoProcesso);
    c.Igual(nome + "v8CustoProcessoTerceirizacao", p.v8CustoProcessoTerceirizacao, np.v8CustoProcessoTerceirizacao);
    c.Igual(nome + "lPonteiroProcesso", p.lPonteiroProcesso, np.lPonteiroProcesso);
    c.Igual(nome + "usPercentualQuebra", p.usPercentualQuebra, np.usPercentualQuebra);
    c.Igual(nome + "usQuantidadeProdutos", p.usQuantidadeProdutos, np.usQuantidadeProdutos);
    c.Igual(nome + "usQuantidadeTolerancia", p.usQuantidadeTolerancias, np.usQuantidadeTolerancia);
    c.Igual(nome + "usQtdEtiquetas", p.usQuantidadeEtiquetas, np.usQtdEtiquetas);
    c.Igual(nome + "usQtdImagens", p.usQuantidadeImagens, np.usQtdImagens);
    c.Igual(nome + "cApontarPesoBruto", p.cApontarPesoBruto, np.cApontarPesoBruto);
  }
  return c.diferencas;
}

// Works in two halves whose order matters. First every old file is read straight from disk in its
// old layout; then the first session upgrades the files, and each record is read again through its
// server class and compared with the copy kept in memory. Read after the upgrade, the files would
// no longer have the old layouts and there would be nothing to compare with.
TEST_F(Antiga, EveryUpgradedRecordReadsBackAsTheOldOneHeldIt) {
  const CString dir = Diretorio();
  MestreV1 mestreAntigo{};
  {
    CQVArqEx arq;
    ASSERT_EQ(arq.Abre(dir + CPPNomesArquivos::ArqMestre(), 'L', sizeof mestreAntigo, false, true), 0);
    // The settings are record 0 of their file, which LeArquivo never reads because it starts at 1;
    // hence the separate read here.
    ASSERT_EQ(arq.Le(0, &mestreAntigo), 0);
  }
  const auto tipos = LeArquivo<TipoOPV1>(dir + CPPNomesArquivos::ArqTipoOPCabecalho());
  const auto usuarios = LeArquivo<UsuarioTipoOPV1>(dir + CPPNomesArquivos::ArqTipoOPUsuario());
  const auto fluxos = LeArquivo<FluxoV1>(dir + CPPNomesArquivos::ArqFluxoCabecalho());
  const auto etapas = LeArquivo<EtapaFluxoV1>(dir + CPPNomesArquivos::ArqFluxoProcesso());
  const auto recursos = LeArquivo<RecursoV1>(dir + CPPNomesArquivos::ArqRecurso());
  const auto operacoes = LeArquivo<PPRegistroOperacao>(dir + CPPNomesArquivos::ArqOperacaoProducaoCabecalho());
  const auto fichas = LeArquivo<PPDiscoFichaCabecalho>(dir + CPPNomesArquivos::ArqFichaTecnicaCabecalho());
  const auto processosFicha = LeArquivo<FichaProcessoV1>(dir + CPPNomesArquivos::ArqFichaTecnicaProcesso());
  const auto metas = LeArquivo<PPRegistroMetaProducao>(Periodo(CPPNomesArquivos::PrefixoMetasProducao(), Mes()));
  std::vector<OrdemV7> ordens;
  std::vector<PPDiscoItem> itens;
  // The earlier month comes first, so ordens holds its orders before those of the pinned month.
  // The keys built further down count on this order.
  for (uint16_t mes : {static_cast<uint16_t>(Mes() - 1), Mes()}) {
    const auto cabecalhos = LeArquivo<OrdemV7>(Periodo(CPPNomesArquivos::PrefixoOP(), mes));
    const auto doMes = LeArquivo<PPDiscoItem>(Periodo(CPPNomesArquivos::PrefixoOPItem(), mes));
    for (const OrdemV7& ordem : cabecalhos) {
      ordens.push_back(ordem);
      // ulPrimeiroItem is a 1-based record number in the item file of the same month, so the
      // lookup has to be made here, before the two months are joined. Afterwards itens[i] belongs
      // to ordens[i].
      itens.push_back(doMes.at(ordem.ulPrimeiroItem - 1));
    }
  }
  // These sizes guard the fixed indexes and loop limits below. LeArquivo reports a file it cannot
  // read without stopping the test, so a short vector has to be caught here, before tipos[i - 1]
  // or fichas[0] is used.
  ASSERT_EQ(tipos.size(), 3u);
  ASSERT_EQ(fluxos.size(), 1u);
  ASSERT_EQ(recursos.size(), 2u);
  ASSERT_EQ(metas.size(), 2u);
  ASSERT_EQ(fichas.size(), 1u);
  ASSERT_EQ(operacoes.size(), 3u);
  ASSERT_EQ(ordens.size(), 5u);

  // Creating this object is the company's first session and upgrades the files, so it must stay
  // below all the reads above. It is kept, where Atualiza lets it go at once, because the settings
  // are read through it.
  ObjetoServidor<IQVPP_MestrePP> mestre(CLSID_QVPP_MestrePP, IID_IQVPP_MestrePP);
  ASSERT_TRUE(mestre.Valido());
  {
    SCOPED_TRACE("the settings");
    _REG_VARMO_MESTRE lido{};
    ASSERT_EQ(mestre->Le(&lido), S_OK);
    EXPECT_EQ(ComparaMestre(mestreAntigo, lido), kIguais);
  }
  ObjetoServidor<IQVPP_TipoOP> tipoOP(CLSID_QVPP_TipoOP, IID_IQVPP_TipoOP);
  for (int32_t i = 1; i <= 3; ++i) {
    SCOPED_TRACE("order type " + std::to_string(i));
    _REG_VARMO_TIPO_OPPS lido{};
    ASSERT_EQ(tipoOP->Le(i, &lido, 1), S_OK);
    EXPECT_EQ(ComparaTipoOP(tipos[i - 1], usuarios, lido), kIguais);
    // The array of users comes back in task memory that the caller has to free. The comparison
    // above is an EXPECT so that a difference does not skip this line; the flow, the sheet and the
    // orders are handled in the same way.
    CoTaskMemFree(lido.pregTipoOPUsuario);
  }
  {
    SCOPED_TRACE("the flow");
    ObjetoServidor<IQVPP_FluxoProcesso> fluxo(CLSID_QVPP_FluxoProcesso, IID_IQVPP_FluxoProcesso);
    _REG_VARMO_FLUXOPS lido{};
    ASSERT_EQ(fluxo->Le(1, &lido), S_OK);
    EXPECT_EQ(ComparaFluxo(fluxos[0], etapas, lido), kIguais);
    CoTaskMemFree(lido.pregProcessos);
  }
  ObjetoServidor<IQVPP_Recursos> recurso(CLSID_QVPP_Recursos, IID_IQVPP_Recursos);
  for (int32_t i = 1; i <= 2; ++i) {
    SCOPED_TRACE("resource " + std::to_string(i));
    _REG_PP_RECURSOPS lido{};
    ASSERT_EQ(recurso->Le(i, &lido, 0), S_OK);
    EXPECT_EQ(ComparaRecurso(recursos[i - 1], lido), kIguais);
  }
  ObjetoServidor<IQVPP_OperacaoProducao> operacao(CLSID_QVPP_OperacaoProducao, IID_IQVPP_OperacaoProducao);
  for (int32_t i = 1; i <= 3; ++i) {
    SCOPED_TRACE("operation " + std::to_string(i));
    _REG_VARMO_OPERACAO_PRODUCAOPS lida{};
    ASSERT_EQ(operacao->Le(i, &lida), S_OK);
    EXPECT_EQ(ComparaOperacao(operacoes[i - 1], lida), kIguais);
  }
  {
    SCOPED_TRACE("the sheet");
    ObjetoServidor<IQVPP_FichaTecnica> ficha(CLSID_QVPP_FichaTecnica, IID_IQVPP_FichaTecnica);
    int32_t ponteiro = 1;
    _REG_VARMO_FICHA_TECNICAPS lida{};
    ASSERT_EQ(ficha->LePonteiros(1, &ponteiro, &lida), S_OK);
    EXPECT_EQ(ComparaFicha(fichas[0], processosFicha, lida), kIguais);
    CPPDadosFichaTecnica::LiberaArraysDoServidor(&lida);
  }
  _REG_VARMO_INICIALIZAPS sessaoOP = SessaoTeste();
  sessaoOP.cInicializarCompleto = 1;
  ObjetoServidor<IQVPP_OP> op(CLSID_QVPP_OP, IID_IQVPP_OP, sessaoOP);
  for (size_t i = 0; i < ordens.size(); ++i) {
    SCOPED_TRACE("order " + std::to_string(ordens[i].lNumeroOP));
    const uint16_t mes = static_cast<uint16_t>(i < 3 ? Mes() - 1 : Mes());
    // A key joins the month and the record number within that month's file, and the numbers start
    // again at 1 in each month. Positions 0 to 2 become records 1 to 3 of the earlier month;
    // positions 3 and 4 become 3 - 2 = 1 and 4 - 2 = 2 of the pinned one.
    uint32_t chave = QVMontaChave(mes, static_cast<uint32_t>(i < 3 ? i + 1 : i - 2));
    _REG_VARMO_OPPS lida{};
    ASSERT_EQ(op->LePonteiros(1, &chave, &lida, 0x1 | 0x8), S_OK);
    EXPECT_EQ(ComparaOrdem(ordens[i], itens[i], lida), kIguais);
    LiberaRegistroOP(&lida, 0);
  }
  ObjetoServidor<IQVPP_MetasProducao> meta(CLSID_QVPP_MetasProducao, IID_IQVPP_MetasProducao);
  _REG_PP_FILTRO_META_PRODUCAOPS filtro{};
  filtro.ulPonteiroFilial = kDemoFilial;
  // The range is the single month whose target file was read above, so the search should return
  // just the records of that file.
  filtro.usMesAnoInicio = filtro.usMesAnoFim = Mes();
  _LISTA_REG_PP_META_PRODUCAOPS lista{};
  ASSERT_EQ(meta->BuscaRegistrosFiltrado(filtro, &lista, 0), S_OK);
  // Asserted because the loop indexes metas by the position in the list. Targets are paired by
  // position and not by key, so the test also expects the search to return them in file order.
  ASSERT_EQ(lista.ulQtd, metas.size());
  for (uint32_t i = 0; i < lista.ulQtd; ++i) {
    SCOPED_TRACE("target " + std::to_string(i));
    EXPECT_EQ(ComparaMeta(metas[i], lista.pregLista[i]), kIguais);
  }
  CoTaskMemFree(lista.pregLista);
}

// The error lines that the upgraded company keeps (docs/run.md says why): the calendar class's own
// default calendar, as on every company, and the resource type that version 1 of the resources
// did not have.
TEST_F(Antiga, TheChecksReportOnlyWhatTheOldLayoutsNeverHeldAndTheDailyFlowRunsOnTheUpgradedRecords) {
  // The object lives only within this call, but the upgrade stays in the files. The checks and the
  // flow below therefore both start from upgraded records.
  Atualiza();
  HostChecks host;
  ASSERT_TRUE(host.Carrega());
  EXPECT_EQ(host.Sessao(Instalacao::kEmpresa, false), 0);
  std::vector<std::string> erros;
  // Only the lines of level 2 are kept. Their text is in the ANSI code page and is converted to
  // UTF-8, without which the accented letters would not match the literals below.
  for (const LinhaCheck& linha : host.linhas)
    if (linha.nivel == 2) erros.push_back(Utf8FromAnsi(linha.texto.c_str()));
  // The whole list is compared, order and repeats included: one line for the calendar, then one
  // for each of the two resources. One more error, or one fewer, fails the test.
  const std::vector<std::string> esperados = {"Código contém letras minúsculas! Padrão",
                                              "Tipo de recurso não informado!", "Tipo de recurso não informado!"};
  EXPECT_EQ(erros, esperados);

  ParametrosFluxo parametros = ParametrosFluxoAntiga();
  parametros.empresa = Instalacao::kEmpresa;
  parametros.usUsuario = kUsuarioTeste;
  parametros.lSessao = kSessaoTeste;
  std::ostringstream saida;
  ObjetosFluxo objetos;
  ASSERT_EQ(objetos.Cria(parametros, saida), S_OK) << saida.str();
  std::vector<OrdemConsultada> ordens;
  // The window reaches 62 days back from 10 May 2024, to 9 March, and so covers the whole earlier
  // month. The query has to run before ExecutaFluxo, which adds an order of its own; after it
  // there would be more than five.
  ASSERT_EQ(ConsultaOrdensFluxo(objetos, static_cast<uint16_t>(DiaFixado() - 62), DiaFixado(), ordens, saida), S_OK)
      << saida.str();
  ASSERT_EQ(ordens.size(), 5u) << saida.str();
  EXPECT_EQ(ordens[0].cSituacao, 50);
  EXPECT_EQ(ordens[0].vProduzida, ordens[0].vProgramada);
  EXPECT_EQ(ordens[1].cSituacao, 2);
  EXPECT_EQ(ordens[0].ulRelatos, 1u) << "its in-house report";
  EXPECT_EQ(ordens[1].ulRelatos, 1u) << "its outsourced report";
  EXPECT_EQ(ordens[2].ulRelatos, 0u);

  ResultadoFluxo r;
  ASSERT_EQ(ExecutaFluxo(parametros, r, saida), S_OK) << saida.str();
  // The flow prints this text for a record that it has to create. Its absence shows that the flow
  // found what it needed among the upgraded records instead of making new ones beside them.
  EXPECT_EQ(saida.str().find(" written, pointer "), std::string::npos) << "every record found\n" << saida.str();
  // The last number used is kept in the order type, so this also shows that the upgrade carried
  // lUltimaOP over: after 5 the new order gets 6.
  EXPECT_EQ(r.lNumeroOP, 6u) << "the order type had numbered five orders";
  // The same two reports that the query counted above, one on each of the first two orders.
  EXPECT_EQ(r.ulApontamentosEncontrados, 2u);
  EXPECT_EQ(r.ulApontamentosProcesso2, 1u);
  EsperaEstadosDoFluxo(r);
}

}  // namespace

}  // namespace AntigaTest
