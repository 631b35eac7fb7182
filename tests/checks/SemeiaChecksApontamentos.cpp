// The records of the production-report check's company, saved through the order class as the
// module saves them.
#include <cstdio>
#include <cstring>

#include "model/CPPDadosApontamentoRecurso.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "server/idl/VarmoIdentificadores.h"
#include "server/idl/VarmoOP.h"
#include "tests/checks/EmpresaChecksApontamentos.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/ObjetoServidor.h"

namespace {
namespace SemeiaChecksApontamentos {

constexpr uint16_t kFilial = 1;

// The order class checks order types and operations through handlers that only a whole start builds.
_REG_VARMO_INICIALIZAPS SessaoCompleta() {
  _REG_VARMO_INICIALIZAPS sessao = SessaoTeste();
  sessao.cInicializarCompleto = 1;
  return sessao;
}
constexpr uint16_t kLocal = 1;

// The order's entry of `unidades` of the product at the branch's location.
_REG_ES_MOVIMENTOPS Entrada(int64_t unidades) {
  // The record starts zeroed, so the fields not set here go to the server as zero.
  auto movimento = Zerado<_REG_ES_MOVIMENTOPS>();
  movimento.regPosicaoProduto.lPonteiroProduto = EmpresaChecksApontamentos::kProduto;
  movimento.vQuantidade = Unidades(unidades);
  movimento.cTipoMovimento = 11;  // the entry of a production
  movimento.iPonteiroFilial = kFilial;
  movimento.iPonteiroLocalArmazenagem = kLocal;
  movimento.iDataMovimento = DiaFixado();
  // Hours are minutes since midnight: 9 * 60 = 540 is 09:00, the hour at which the reports end.
  movimento.iHoraMovimento = 9 * 60;
  return movimento;
}

// The machine's report: one operation that reads a counter of its own, with its names.
CPPDadosApontamentoRecurso Maquina(int32_t recurso, int32_t processo, int32_t operacao) {
  CPPDadosApontamentoRecurso apontado;
  apontado.SetPonteiroRecurso(recurso);
  apontado.SetPonteiroProcesso(processo);
  apontado.SetTipo(2);
  CPPDadosApontamentoRecursoOperacao realizada;
  realizada.SetPonteiroOperacaoProducao(static_cast<uint32_t>(operacao));
  realizada.SetDataApontamentoInicial(DiaFixado());
  realizada.SetHoraApontamentoInicial(8 * 60);
  realizada.SetDataApontamentoFinal(DiaFixado());
  realizada.SetHoraApontamentoFinal(9 * 60);
  realizada.SetTipoOperacaoProducao('O');
  CPPDadosApontamentoRecursoOperacaoContador contador;
  // The readings 10 and 25 are the counter's own and are not derived from the 3 units that the
  // report declares.
  contador.SetContadorInicial(Unidades(10));
  contador.SetContadorFinal(Unidades(25));
  contador.SetPonteiroUnidadeMedida(EmpresaChecksRecursos::kUnidade);
  contador.SetUnidadeProdutoServico('P');
  contador.SetNumeroDigitos(4);
  contador.SetNomeInicial("Inicial");
  contador.SetNomeFinal("Final");
  realizada.SetApontaContador(1);
  // The counter is added once all its fields are set, and the operation likewise on the next line,
  // so neither is handed over half filled.
  realizada.AdicionaContador(contador);
  apontado.AdicionaOperacao(realizada);
  return apontado;
}

}  // namespace SemeiaChecksApontamentos
}  // namespace

std::string EmpresaChecksApontamentos::Arquivo(const char* prefixo, uint16_t mes) {
  char nome[16];
  // Months count from 1 for 01/1848, hence the subtraction before dividing. For kMes, 2117: 2116 %
  // 12 + 1 = 5 and 1848 + 2116 / 12 = 2024, whose last two digits are 24, giving "0524". The
  // buffer holds a prefix of up to seven characters; snprintf would cut a longer name short.
  std::snprintf(nome, sizeof nome, "%s%02d%02d.DAT", prefixo, (mes - 1) % 12 + 1, (1848 + (mes - 1) / 12) % 100);
  return nome;
}

// The order matters: the reports need the key that the dependencies leave in ordem_, and both need
// the processes, resources and operations of the base company. Each step is wrapped so that a
// fatal failure inside it stops SetUp too.
void EmpresaChecksApontamentos::SetUp() {
  // The company's SetUp registered and linked the server: the first creation below starts a run.
  ASSERT_NO_FATAL_FAILURE(EmpresaChecksRecursos::SetUp());
  ASSERT_NO_FATAL_FAILURE(SemeiaDependenciasApontamentos());
  ASSERT_NO_FATAL_FAILURE(SemeiaApontamentos());
  EncerraServidor();
}

void EmpresaChecksApontamentos::SemeiaDependenciasApontamentos() {
  const std::string e = Instalacao::kEmpresa;
  CadastroProdutosDF produtos;
  auto produto = Zerado<_REG_PRODUTOPS>();
  produto.lPonteiroProduto = kProduto;
  produto.cTipo = 'P';
  produto.iPonteiroUnidadeMedidaEstoque = kUnidade;
  produtos.produtos = {produto};
  produtos.precos = {{'P', 0, static_cast<uint32_t>(kProduto), 1, {}}};
  produtos.unidades = {Zerado<_REG_UNIDADES_MEDIDAPS>()};
  produtos.unidadesServico = {Zerado<_REG_UNIDADES_MEDIDA_SERVICOSPS>()};
  ASSERT_EQ(GravaCadastroProdutosDF(e, produtos), S_OK);

  // The location belongs to the same branch that the order, its item and the stock entries name.
  ASSERT_NO_FATAL_FAILURE(SemeiaLocalEstoque(estoque_, SemeiaChecksApontamentos::kFilial));

  // Orders and reports are saved inside the open period, which ends on the pinned day.
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(e, {static_cast<uint16_t>(DiaFixado() - 30), DiaFixado(), {}}), S_OK);
  ObjetoServidor<IQVPP_OP> ordens(CLSID_QVPP_OP, IID_IQVPP_OP, SemeiaChecksApontamentos::SessaoCompleta());
  ASSERT_TRUE(ordens.Valido());
  auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
  // Planned quantity and balance start equal at 10 units. The four reports add up to 3 + 2 + 1 + 1
  // = 7, so they stay within the order even before the last one is reversed.
  item.vQuantidadeProgramada = item.vQuantidadeSaldo = Unidades(10);
  item.cTipoItem = 1;
  item.regPosicaoProdutoServico = {static_cast<uint32_t>(kProduto), 0, 0, 0};
  item.usPonteiroFilial = SemeiaChecksApontamentos::kFilial;
  item.usDataEmissao = DiaFixado();
  item.usDataEntrega = static_cast<uint16_t>(DiaFixado() + 5);
  item.usIdxItemOP = 1;
  item.cTipoProdutoServico = 'P';
  auto processo = Zerado<_REG_VARMO_OP_PROCESSOPS>();
  processo.lPonteiroProcesso = processos_[0];
  // The flow's first process receives no reports, but the order carries a flag of its own; it is
  // set here because every report below is made on this process.
  processo.cRecebeApontamento = 1;
  processo.cSituacao = 1;
  auto op = Zerado<_REG_VARMO_OPPS>();
  op.lPonteiroTipoOP = tipoOP_[0];
  op.lPonteiroFluxoProcesso = fluxo_;
  op.cQuantidadeCasasDecimaisEstoque = 2;
  op.regPosicaoProdutoServico = {static_cast<uint32_t>(kProduto), 0, 0, 0};
  op.usPonteiroFilial = SemeiaChecksApontamentos::kFilial;
  op.usPonteiroUsuarioEmissao = kUsuarioTeste;
  op.usDataEmissao = op.usDataPrevisaoInicio = DiaFixado();
  op.usDataPrevisaoConclusao = static_cast<uint16_t>(DiaFixado() + 5);
  op.cSituacao = 1;
  op.cTipoProdutoServico = 'P';
  op.usQtdProcessos = 1;
  // The order points at the local process and item records, which therefore have to live until
  // GravaOP returns; each pointer goes with its count.
  op.pregProcessos = &processo;
  op.usQtdItens = 1;
  op.pregItens = &item;
  ASSERT_EQ(ordens->GravaOP(0, op, &ordem_), S_OK);
}

// One report structure serves all four saves, and each step changes only what differs from the one
// before. A field set for one report therefore stays for the next unless it is put back.
void EmpresaChecksApontamentos::SemeiaApontamentos() {
  ObjetoServidor<IQVPP_OP> ordens(CLSID_QVPP_OP, IID_IQVPP_OP, SemeiaChecksApontamentos::SessaoCompleta());
  ASSERT_TRUE(ordens.Valido());
  auto relato = Zerado<_REG_VARMO_OP_APONTAMENTO>();
  relato.lPonteiroOP = ordem_;
  relato.lPonteiroProcesso = processos_[0];
  relato.lPonteiroOperacaoProducao = operacoes_[0];
  relato.vQuantidadeApontada = Unidades(3);
  relato.cTipoProducao = 1;
  relato.cTipoItem = 1;
  relato.usDataApontamentoInicio = relato.usDataApontamentoFim = DiaFixado();
  relato.usHoraApontamentoInicio = 8 * 60;
  relato.usHoraApontamentoFim = 9 * 60;
  _REG_PP_APONTAMENTO_RECURSOPS recurso{};
  // CopiarPara allocates the arrays that recurso points to; they are released below, after the
  // save has read them.
  SemeiaChecksApontamentos::Maquina(maquina_, processos_[0], operacoes_[0]).CopiarPara(&recurso);
  relato.usQtdRecursos = 1;
  relato.pregRecursos = &recurso;
  _REG_ES_MOVIMENTOPS entrada = SemeiaChecksApontamentos::Entrada(3);
  relato.usQtdMvtoEntrada = 1;
  // The pointer stays on entrada through all four saves, so assigning a new value to entrada is
  // enough to change the movement. Its quantity has to follow vQuantidadeApontada each time.
  relato.pregMvtoEntrada = &entrada;
  uint32_t chave = 0;
  // EXPECT and not ASSERT, because a fatal failure would return at once and skip the release of
  // recurso's arrays on the next line.
  EXPECT_EQ(ordens->GravaApontamento(relato, &chave), S_OK);
  CPPDadosApontamentoRecurso::LiberaArraysDeCopiarPara(&recurso);
  // The record number sits above the low 12 bits of the key: a key from 8192 to 12287 gives record
  // 2.
  apontamentos_[0] = chave >> 12;

  relato.vQuantidadeApontada = Unidades(2);
  // Count and pointer are cleared together, as recurso's arrays have been released and must not be
  // read again.
  relato.usQtdRecursos = 0;
  relato.pregRecursos = nullptr;
  entrada = SemeiaChecksApontamentos::Entrada(2);
  ASSERT_EQ(ordens->GravaApontamento(relato, &chave), S_OK);
  apontamentos_[1] = chave >> 12;

  // An imported report that names the plain one among its linked keys.
  uint32_t importada = chave;
  relato.vQuantidadeApontada = Unidades(1);
  relato.cTipoApontamento = 5;
  entrada = SemeiaChecksApontamentos::Entrada(1);
  relato.usQtdChaveApontamentoImportado = 1;
  // The list points at a copy of the plain report's key, since chave receives the new key in this
  // same call.
  relato.plistaChaveApontamentoImportado = &importada;
  ASSERT_EQ(ordens->GravaApontamento(relato, &chave), S_OK);
  apontamentos_[2] = chave >> 12;
  // The type and the list go back to their plain values; otherwise the next report would be saved
  // as imported too.
  relato.cTipoApontamento = 0;
  relato.usQtdChaveApontamentoImportado = 0;
  relato.plistaChaveApontamentoImportado = nullptr;

  // A report, reversed with its movement.
  relato.vQuantidadeApontada = Unidades(1);
  entrada = SemeiaChecksApontamentos::Entrada(1);
  ASSERT_EQ(ordens->GravaApontamento(relato, &chave), S_OK);
  // chave must still hold the key just returned, because the reversal finds the report by it. The
  // record number is kept afterwards so that tests can reach the reversed record.
  ASSERT_EQ(ordens->RemoveApontamento(chave), S_OK);
  apontamentos_[3] = chave >> 12;
}
