// The readers and caches of production orders, their reports and requirements over the order class,
// reached through COM from a hub of the order company: what the class saved comes back in the data
// classes with every task-allocator block the class handed out given back once; the cache keeps the
// first read whatever kind is asked later; an unknown key answers the class's error with the object
// cleared; without the class, the hub's error.
#include <gtest/gtest.h>

#include "access/CPPBufferDados.h"
#include "foundation/QVChave.h"
#include "platform/com/taskmem.h"
#include "tests/server/op/EmpresaOPFamilia.h"

namespace {

using namespace TesteOP;

constexpr uint8_t kEstoqueRefugo = 3;  // the stock type the scrap enters
// A report's reading: its movements as the inventory holds them, its resources with their operations.
constexpr uint16_t kLeApontamentoCompleto = 0x10 | 0x8 | 0x40;

// Each test writes through classe_, the raw interface, and reads back through buffer_, which got
// that interface from its hub. Both sides therefore reach the same class, and the expected values
// come from the records built here rather than from the readers under test.
class LeitoresOP : public EmpresaOPFamilia {
 protected:
  // The fake targets' class is registered before the base fixture and the buffer are set up, so it
  // is already in place when a report with an entry is saved.
  void SetUp() override {
    ASSERT_EQ(metas_.Registro(), S_OK);
    EmpresaOPFamilia::SetUp();
    // A fatal assertion inside the base SetUp returns only from that function. Without this check
    // the lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    SaldoInicialInsumo(10);
    buffer_.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    // The fixture keeps this pointer without releasing it and takes it as the buffer's own, so
    // nothing may use it after TearDown calls Finaliza.
    classe_ = buffer_.GetIOP();
    ASSERT_NE(classe_, nullptr);
  }
  // Undoes SetUp in reverse: the buffer lets go first, while what the base fixture built still
  // stands.
  void TearDown() override {
    buffer_.Finaliza();
    EmpresaOPFamilia::TearDown();
  }

  // Through the class: an order of 10 over two receiving processes, each with an input, the
  // resource, a label and an image; the first process carries a simple report of 4 (so the class
  // lists no ordinary reports for it).
  uint32_t GravaOrdem() {
    // The two processes differ in input, label and image so that lists attached to the wrong
    // process would show. The two figures of each input fit the order of 10: 1 and 10 for the
    // first, 2 and 20 for the second.
    OPTeste op = NovaOP({{processos_[0], true, {{kProdutoInsumo, Quantidade(1), Quantidade(10)}}, {recurso_},
                          {{10, 1, "CAIXA"}}, {"CORTE.JPG"}},
                         {processos_[1], true, {{kProdutoTerceiros, Quantidade(2), Quantidade(20)}}, {recurso_},
                          {{20, 2, "PACOTE"}}, {"COSTURA.JPG"}}},
                        {{kProdutoFabricado, Quantidade(10)}});
    _REG_VARMO_OPPS registro = op.Registro();
    // The record receives only the address of this local, so it must stay in scope until GravaOP
    // returns.
    _REG_VARMO_OP_APONTAMENTO simples{};
    simples.vQuantidadeApontada = Quantidade(4);
    simples.lPonteiroOperacaoProducao = operacao_;
    simples.usDataApontamentoInicio = simples.usDataApontamentoFim = DiaFixado();
    // Times are minutes from midnight: 480 is 8:00 and 540 is 9:00.
    simples.usHoraApontamentoInicio = 480;
    simples.usHoraApontamentoFim = 540;
    simples.cTipoProducao = 1;
    // Count and pointer are set together, and on the first process only. This is what gives the
    // later expectation of one simple report there and none on the second.
    registro.pregProcessos[0].usQuantidadeApontamentosSimples = 1;
    registro.pregProcessos[0].pregApontamentosSimples = &simples;
    uint32_t chave = 0;
    // A function that returns a value cannot use ASSERT, so a failure here does not stop the
    // caller. The key starts at zero for that reason, and tests check it before relying on it.
    EXPECT_EQ(classe_->GravaOP(0, registro, &chave), S_OK);
    return chave;
  }

  // An internal report of the order's process, started today at 8:00.
  _REG_VARMO_OP_APONTAMENTO Relato(uint32_t chaveOP, int32_t processo, int64_t quantidade) const {
    // Value initialisation leaves every count at zero and every list pointer null, so a caller
    // fills in only the lists its report carries.
    _REG_VARMO_OP_APONTAMENTO reg{};
    reg.lPonteiroOP = chaveOP;
    reg.lPonteiroProcesso = processo;
    reg.lPonteiroOperacaoProducao = operacao_;
    reg.vQuantidadeApontada = Quantidade(quantidade);
    reg.cTipoProducao = 1;
    reg.cTipoItem = 1;
    reg.usDataApontamentoInicio = DiaFixado();
    reg.usHoraApontamentoInicio = 8 * 60;
    return reg;
  }

  // Through the class: 10 on the first process, then 4 and 1 scrapped on the last, with the
  // entry, two consumptions, the scrap and a resource report whose operation reads a counter.
  uint32_t GravaApontamentos(uint32_t chaveOP) {
    // Both saves are checked, but only the second key is returned; tests that read a report by key
    // always mean the one on the last process.
    uint32_t primeiro = 0, ultimo = 0;
    EXPECT_EQ(classe_->GravaApontamento(Relato(chaveOP, processos_[0], 10), &primeiro), S_OK);
    _REG_VARMO_OP_APONTAMENTO reg = Relato(chaveOP, processos_[1], 4);
    // The order of the two withdrawals matters: the report test checks the type of movement 0 and
    // expects a quantity of 2 in movement 1. Like every record linked below, the array is a local
    // that reg points to, so it must live until GravaApontamento returns.
    _REG_ES_MOVIMENTOPS baixas[] = {Movimento(12, kProdutoInsumo, 3), Movimento(12, kProdutoTerceiros, 2)};
    _REG_ES_MOVIMENTOPS entrada = Movimento(11, kProdutoFabricado, 4);
    reg.usQtdMvtoEstoque = 2;
    reg.pregMovimentos = baixas;
    reg.usQtdMvtoEntrada = 1;
    reg.pregMvtoEntrada = &entrada;
    // The scrapped unit is part of the 4 reported, not added to them, so the order's item ends up
    // with 4 - 1 = 3 produced.
    reg.vQuantidadeRefugo = Quantidade(1);
    reg.cPossuiRefugo = 1;
    reg.regMovimentoRefugo = Movimento(13, kProdutoFabricado, 1, kEstoqueRefugo);
    // The nested records are built from the inside out: the counter hangs on the operation, the
    // operation on the resource, the resource on the report. Each level needs both its count and
    // its pointer.
    _REG_PP_APONTAMENTO_RECURSO_OPERACAO_CONTADORPS contador{};
    contador.vContadorInicial = Quantidade(100);
    contador.vContadorFinal = Quantidade(150);
    _REG_PP_APONTAMENTO_RECURSO_OPERACAOPS operacao{};
    operacao.ulPonteiroOperacaoProducao = static_cast<uint32_t>(operacao_);
    operacao.usQuantApontamentoContador = 1;
    operacao.cApontaContador = 1;
    operacao.pregContadores = &contador;
    _REG_PP_APONTAMENTO_RECURSOPS recurso{};
    recurso.lPonteiroProcesso = processos_[1];
    recurso.lPonteiroRecurso = recurso_;
    recurso.usQuantidadeApontamentoOperacao = 1;
    recurso.pregOperacoes = &operacao;
    reg.usQtdRecursos = 1;
    reg.pregRecursos = &recurso;
    EXPECT_EQ(classe_->GravaApontamento(reg, &ultimo), S_OK);
    return ultimo;
  }

  uint32_t GravaNecessidade(int64_t unidades) {
    _REG_VARMO_OP_NECESSIDADE reg{};
    reg.vQtdSolicitada = Quantidade(unidades);
    reg.regPosProduto.lPonteiroProduto = kProdutoFabricado;
    reg.usPonteiroFilial = kFilial;
    uint32_t chave = 0;
    EXPECT_EQ(classe_->GravaNecessidade(0, reg, &chave), S_OK);
    return chave;
  }

  // Declared before buffer_, so it is destroyed after it.
  MetasFalsas metas_;  // the targets' class, which an entry raises
  CPPBufferDados buffer_;
  IQVPP_OP* classe_ = nullptr;  // the hub's
};

TEST_F(LeitoresOP, OrderWithProcessesListsAndReportsIsReadWholeAndEveryBlockGoesBackOnce) {
  const uint32_t chave = GravaOrdem();
  ASSERT_NE(chave, 0u);
  const uint32_t ultimo = GravaApontamentos(chave);
  ASSERT_NE(ultimo, 0u);

  // The baseline is taken after the writes, so only the read can change it. The later comparison
  // runs while op is still alive, which means op may not hold on to any block the class allocated.
  const int32_t blocos = TaskMemoryOutstandingBlocks();
  CPPDadosOP op;
  ASSERT_EQ(buffer_.LeOP(chave, &op, CPPServidorOP::kLeProcessos | CPPServidorOP::kLeItens), S_OK);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos) << "processes, their lists and reports, and the items go back";
  ASSERT_EQ(op.GetQuantidadeProcesso(), 2);
  ASSERT_EQ(op.GetQuantidadeItem(), 1);
  EXPECT_EQ(op.GetRefItem(0).GetQuantidadeProduzida().int64, 3 * kUm) << "4 reported, 1 of them scrapped";
  // The first process expects no ordinary report although one of 10 was saved on it, because its
  // simple report keeps the class from listing them. The second has no simple report and lists its
  // one ordinary report.
  struct Esperado {
    uint32_t insumo;
    const char* etiqueta;
    const char* imagem;
    int simples;
    int apontamentos;
  } esperados[] = {{kProdutoInsumo, "CAIXA", "CORTE.JPG", 1, 0}, {kProdutoTerceiros, "PACOTE", "COSTURA.JPG", 0, 1}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    CPPDadosOPProcesso& processo = op.GetRefProcesso(i);
    EXPECT_EQ(processo.GetPonteiroProcesso(), processos_[i]);
    // Each count is asserted before element 0 is taken, so a missing list ends the test instead of
    // indexing past its end.
    ASSERT_EQ(processo.GetQuantidadeInsumo(), 1);
    EXPECT_EQ(processo.GetRefInsumo(0).GetRegPosicaoProduto().lPonteiroProduto, esperados[i].insumo);
    ASSERT_EQ(processo.GetQuantidadeRecurso(), 1);
    EXPECT_EQ(processo.GetRefRecurso(0).GetPonteiroRecurso(), recurso_);
    ASSERT_EQ(processo.GetQuantidadeEtiqueta(), 1);
    EXPECT_EQ(processo.GetRefEtiqueta(0).GetDescricao(), esperados[i].etiqueta);
    ASSERT_EQ(processo.GetQuantidadeImagem(), 1);
    EXPECT_EQ(processo.GetRefImagem(0).GetNomeArquivo(), esperados[i].imagem);
    ASSERT_EQ(processo.GetQuantidadeApontamentoSimples(), esperados[i].simples);
    ASSERT_EQ(processo.GetQuantidadeApontamento(), esperados[i].apontamentos);
  }
  EXPECT_EQ(op.GetRefProcesso(0).GetRefApontamentoSimples(0).GetQuantidadeApontada().int64, 4 * kUm);
  // The simple and the ordinary report both carry a quantity of 4, so the quantity alone would not
  // tell them apart; the key check does.
  const CPPDadosOPProcessoApontamento& relato = op.GetRefProcesso(1).GetRefApontamento(0);
  EXPECT_EQ(relato.GetPonteiroApontamento(), ultimo);
  EXPECT_EQ(relato.GetQuantidadeApontada().int64, 4 * kUm);
}

TEST_F(LeitoresOP, ReportIsReadWithItsMovementsAndResourcesAndEveryBlockGoesBackOnce) {
  const uint32_t chaveOP = GravaOrdem();
  const uint32_t chave = GravaApontamentos(chaveOP);
  ASSERT_NE(chave, 0u);

  const int32_t blocos = TaskMemoryOutstandingBlocks();
  CPPDadosOPProcessoApontamento apontamento;
  ASSERT_EQ(buffer_.LeApontamento(chave, &apontamento, kLeApontamentoCompleto), S_OK);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos) << "movements, resources and their operations go back";
  EXPECT_EQ(apontamento.GetPonteiroOP(), chaveOP);
  EXPECT_EQ(apontamento.GetPonteiroProcesso(), processos_[1]);
  EXPECT_EQ(apontamento.GetQuantidadeApontada().int64, 4 * kUm);
  ASSERT_EQ(apontamento.GetQuantidadeMvtoEntrada(), 1);
  EXPECT_EQ(apontamento.GetRefMvtoEntrada(0).GetQuantidade().int64, 4 * kUm);
  // Only the two withdrawals count here. The entry has its own list and the scrap its own single
  // movement, although all of them were saved with the same report.
  ASSERT_EQ(apontamento.GetQuantidadeMovimento(), 2);
  EXPECT_EQ(apontamento.GetRefMovimento(0).GetTipoMovimento(), 12);
  EXPECT_EQ(apontamento.GetRefMovimento(1).GetQuantidade().int64, 2 * kUm);
  EXPECT_EQ(apontamento.GetMovimentoRefugo().GetQuantidade().int64, 1 * kUm);
  ASSERT_EQ(apontamento.GetQuantidadeRecurso(), 1);
  CPPDadosApontamentoRecurso& recurso = apontamento.GetRefRecurso(0);
  EXPECT_EQ(recurso.GetPonteiroRecurso(), recurso_);
  ASSERT_EQ(recurso.GetQuantidadeOperacao(), 1);
  ASSERT_EQ(recurso.GetRefOperacao(0).GetQuantidadeContador(), 1);
  EXPECT_EQ(recurso.GetRefOperacao(0).GetRefContador(0).GetContadorFinal().int64, 150 * kUm);
}

TEST_F(LeitoresOP, RequirementIsReadByReaderAndCache) {
  const uint32_t chave = GravaNecessidade(7);
  ASSERT_NE(chave, 0u);
  CPPDadosNecessidade lida, cacheada;
  ASSERT_EQ(buffer_.LeNecessidade(chave, &lida), S_OK);
  ASSERT_EQ(buffer_.LeBufferNecessidade(chave, &cacheada), S_OK);
  // The direct read and the cached read must give the same four values, so both objects go through
  // the same checks.
  for (const CPPDadosNecessidade* necessidade : {&lida, &cacheada}) {
    EXPECT_EQ(necessidade->GetChave(), chave);
    EXPECT_EQ(necessidade->GetQtdSolicitada().int64, 7 * kUm);
    EXPECT_EQ(necessidade->GetPosicaoProduto().lPonteiroProduto, kProdutoFabricado);
    EXPECT_EQ(necessidade->GetPonteiroFilial(), kFilial);
  }
  EXPECT_EQ(buffer_.GetMapaNecessidade().GetCount(), 1u);
}

// An entity cached by one reading kind is returned unchanged to another: the kind is no part of the
// key, and a hit reads nothing.
TEST_F(LeitoresOP, CachesReturnTheFirstReadToALaterKind) {
  const uint32_t chave = GravaOrdem();
  const uint32_t apontamento = GravaApontamentos(chave);
  ASSERT_NE(apontamento, 0u);
  const int32_t blocos = TaskMemoryOutstandingBlocks();

  CPPDadosOP op;
  // The first read fixes what the cache holds for this key: items, no processes. A caller that
  // needs processes later must ask for them on the first cached read or use LeOP.
  ASSERT_EQ(buffer_.LeBufferOP(chave, &op, CPPServidorOP::kLeItens), S_OK);
  EXPECT_EQ(op.GetQuantidadeProcesso(), 0);
  ASSERT_EQ(buffer_.LeBufferOP(chave, &op, CPPServidorOP::kLeProcessos), S_OK);
  EXPECT_EQ(op.GetQuantidadeProcesso(), 0) << "the first read, without processes";
  EXPECT_EQ(op.GetQuantidadeItem(), 1);

  CPPDadosOPProcessoApontamento relato;
  // Kind 0 brings the report without its movements, yet its own fields, such as the quantity of 4
  // checked below, are filled.
  ASSERT_EQ(buffer_.LeBufferApontamento(apontamento, &relato, 0), S_OK);
  EXPECT_EQ(relato.GetQuantidadeMovimento(), 0);
  ASSERT_EQ(buffer_.LeBufferApontamento(apontamento, &relato, kLeApontamentoCompleto), S_OK);
  EXPECT_EQ(relato.GetQuantidadeMovimento(), 0) << "the first read, without movements";
  EXPECT_EQ(relato.GetQuantidadeApontada().int64, 4 * kUm);
  EXPECT_EQ(buffer_.GetMapaOP().GetCount(), 1u);
  EXPECT_EQ(buffer_.GetMapaApontamento().GetCount(), 1u);
  // This is the size of the table, not the number of entries, and it is matched exactly; resizing
  // the map means changing this line.
  EXPECT_EQ(buffer_.GetMapaOP().GetTamanhoTabela(), 1023u);
  // The caches still hold both entities at this point, so an unchanged count shows that the
  // entries keep no task-allocator block.
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
}

// The reader answers exactly what the class answers, the object cleared, and the cache stores
// nothing.
TEST_F(LeitoresOP, AnUnknownKeyGivesTheClassErrorWithTheObjectCleared) {
  const uint32_t chave = GravaOrdem();
  const uint32_t apontamento = GravaApontamentos(chave);
  const uint32_t necessidade = GravaNecessidade(3);
  ASSERT_TRUE(chave && apontamento && necessidade);
  // The first key has a number five above the order's. The second has number 1 in the following
  // month, so a lookup that ignored the month could wrongly find a saved record.
  const uint32_t desconhecidas[] = {Chave(QVGetNumeroDaChave(chave) + 5), Chave(1, kMes + 1)};
  for (const uint32_t desconhecida : desconhecidas) {
    SCOPED_TRACE(desconhecida);
    _REG_VARMO_OPPS registroOP{};
    uint32_t chaveOP = desconhecida;
    // The expected codes come from calling the class directly, not from constants. Requiring each
    // to be negative keeps the later equality checks from passing on two successes.
    const HRESULT hrOP = classe_->LePonteiros(1, &chaveOP, &registroOP, CPPServidorOP::kLeItens);
    ASSERT_LT(hrOP, 0);
    _REG_VARMO_OP_APONTAMENTO registroApontamento{};
    const HRESULT hrApontamento = classe_->LeApontamento(desconhecida, &registroApontamento, 0);
    ASSERT_LT(hrApontamento, 0);
    _REG_VARMO_OP_NECESSIDADE registroNecessidade{};
    const HRESULT hrNecessidade = classe_->LeNecessidade(desconhecida, &registroNecessidade);
    ASSERT_LT(hrNecessidade, 0);

    // Each object is first filled from a known key and then reused for the unknown one, so the
    // zeros checked afterwards prove clearing, not merely an object that was never filled.
    CPPDadosOP op;
    ASSERT_EQ(buffer_.LeOP(chave, &op, CPPServidorOP::kLeItens), S_OK);
    EXPECT_EQ(buffer_.LeOP(desconhecida, &op, CPPServidorOP::kLeItens), hrOP);
    EXPECT_EQ(op.GetQuantidadeItem(), 0);
    EXPECT_EQ(op.GetPosicaoProdutoServico().lPonteiroProduto, 0u);
    CPPDadosOPProcessoApontamento relato;
    ASSERT_EQ(buffer_.LeApontamento(apontamento, &relato, 0), S_OK);
    EXPECT_EQ(buffer_.LeApontamento(desconhecida, &relato, 0), hrApontamento);
    EXPECT_EQ(relato.GetPonteiroOP(), 0u);
    CPPDadosNecessidade requisito;
    ASSERT_EQ(buffer_.LeNecessidade(necessidade, &requisito), S_OK);
    EXPECT_EQ(buffer_.LeNecessidade(desconhecida, &requisito), hrNecessidade);
    EXPECT_EQ(requisito.GetChave(), 0u);

    EXPECT_EQ(buffer_.LeBufferOP(desconhecida, &op, 0), hrOP);
    EXPECT_EQ(buffer_.LeBufferApontamento(desconhecida, &relato, 0), hrApontamento);
    EXPECT_EQ(buffer_.LeBufferNecessidade(desconhecida, &requisito), hrNecessidade);
    // The direct readers succeeded on known keys above, so empty maps show both that failures are
    // not stored and that direct reads do not fill the caches.
    EXPECT_EQ(buffer_.GetMapaOP().GetCount(), 0u);
    EXPECT_EQ(buffer_.GetMapaApontamento().GetCount(), 0u);
    EXPECT_EQ(buffer_.GetMapaNecessidade().GetCount(), 0u);
  }
}

TEST_F(LeitoresOP, WithoutTheClassTheReadersAndCachesAnswerTheHubsError) {
  CPPBufferDados semEmpresa;
  // A separate buffer opened on a company name that yields no class; the fixture's own buffer
  // stays connected and is not used here.
  semEmpresa.Inicializa("NENHUMA", kUsuarioTeste, kSessaoTeste);
  CPPDadosOP op;
  const int32_t hr = semEmpresa.LeOP(Chave(1), &op, CPPServidorOP::kLeProcessos);
  // Failure is required first, so that matching GetHR means sharing an error and not a success.
  ASSERT_LT(hr, 0);
  EXPECT_EQ(hr, semEmpresa.GetHR());
  CPPDadosOPProcessoApontamento apontamento;
  EXPECT_EQ(semEmpresa.LeApontamento(Chave(1), &apontamento, 0), semEmpresa.GetHR());
  CPPDadosNecessidade necessidade;
  EXPECT_EQ(semEmpresa.LeNecessidade(Chave(1), &necessidade), semEmpresa.GetHR());
  EXPECT_EQ(semEmpresa.LeBufferOP(Chave(1), &op, 0), semEmpresa.GetHR());
  EXPECT_EQ(semEmpresa.LeBufferApontamento(Chave(1), &apontamento, 0), semEmpresa.GetHR());
  EXPECT_EQ(semEmpresa.LeBufferNecessidade(Chave(1), &necessidade), semEmpresa.GetHR());
  // The failed cached reads above must not leave any entity marked as loaded.
  EXPECT_FALSE(semEmpresa.GetCarregadoOP());
  EXPECT_FALSE(semEmpresa.GetCarregadoApontamento());
  EXPECT_FALSE(semEmpresa.GetCarregadoNecessidade());
  // TearDown finalises only the fixture's buffer, so this one is closed here.
  semEmpresa.Finaliza();
}

}  // namespace
