/*
 * Seeds the capacity reports' data through the hub's handlers, from what is referred to down to
 * what refers to it: account, calendar, section, resources, processes, flow and sheets. The
 * helpers return the key of what they saved or, where they return nothing, assert the save. SetUp
 * keeps the keys in members, which later steps read, so its order cannot be changed freely.
 * OrdemNosProcessos is left for the tests to call once SetUp has run.
 */
#include "tests/support/EmpresaRelatoriosCapacidade.h"

#include "platform/family/base/CadastrosDF.h"

// The extern declarations in the header give these const vectors external linkage; without that
// include they would be local to this file and the tests using them would not link.
const std::vector<uint16_t> kColunasCPC = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                                           201, 202, 203, 204, 205, 206, 207};
const std::vector<uint16_t> kColunasREC = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
                                           114, 115, 116, 117, 118, 201, 202, 203, 204, 205, 206, 207, 208,
                                           209, 210, 211, 212, 213, 301, 302, 303, 304, 305, 306, 307, 308};
const std::vector<uint16_t> kColunasRHR = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
                                           201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215};

// Only appends to the register it is handed, so the products, prices and groupings already in it
// stay.
void EmpresaRelatoriosCapacidade::AjustaProdutos(CadastroProdutosDF& c) {
  auto agrupador = Zerado<_REG_PRODUTOPS>();
  agrupador.lPonteiroProduto = kProdutoAgrupador;
  agrupador.cTipo = 'T';
  agrupador.iPonteiroUnidadeMedidaEstoque = 1;
  ::Texto(agrupador.szCodigo, "KIT-50");
  ::Texto(agrupador.szNome, "Kit");
  c.produtos.push_back(agrupador);
  c.precos.push_back({'P', 0, static_cast<uint32_t>(kProdutoAgrupador), 1, {}});
  // The grouping product comes first and the grouped one second: 50, then 20.
  c.agrupamentos.push_back({'P', 0, static_cast<uint32_t>(kProdutoAgrupador), static_cast<uint32_t>(kProdutoSemGrade)});
}

void EmpresaRelatoriosCapacidade::SetUp() {
  // A fatal assertion only returns from the function it stands in, so this wrapper is what stops
  // SetUp when the base's seeding fails.
  ASSERT_NO_FATAL_FAILURE(EmpresaRelatorios::SetUp());
  auto conta = Zerado<_RegContaPS>();
  conta.lIndCon = kContaCentroCustos;
  ::Texto(conta.szNome, "Usinagem");
  ::Texto(conta.szCodigoUsado, "3.01");
  // The press names account 3 as its cost centre further down, so the account is recorded first.
  ASSERT_EQ(GravaContasDF(Instalacao::kEmpresa, 'G', {conta}), S_OK);

  auto secao = Zerado<_REG_PP_SECAOPS>();
  ::Texto(secao.szCodigo, "S1");
  ::Texto(secao.szDescricao, "Estamparia");
  secao.lPonteiroCalendario = Calendario();
  // Recurso and Processo both read secao_, so the section must have its key before either is
  // called; otherwise they would be saved with section 0.
  ASSERT_EQ(hub_.GetISecao()->Grava(0, secao, &secao_), S_OK);
  recursoPrensa_ = Recurso("PRENSA01", kContaCentroCustos);
  recursoDobra_ = Recurso("DOBRA01", 0);
  prensa_ = Processo("PRENSA", recursoPrensa_);
  dobra_ = Processo("DOBRA", recursoDobra_);

  // The flow record only points at these steps, so the vector has to outlive GravaFluxo and must
  // not grow after data() is taken.
  std::vector<_REG_VARMO_FLUXO_PROCESSOPS> etapas = {{prensa_, 1, {}}, {dobra_, 1, {}}};
  auto fluxo = Zerado<_REG_VARMO_FLUXOPS>();
  ::Texto(fluxo.szCodigo, "FC");
  ::Texto(fluxo.szDescricao, "Corte");
  fluxo.cAtivo = 1;
  fluxo.usQtdProcessos = static_cast<uint16_t>(etapas.size());
  fluxo.pregProcessos = etapas.data();
  ASSERT_EQ(hub_.GetIFluxoProcesso()->GravaFluxo(0, fluxo, &fluxoCapacidade_), S_OK);

  // The same flow runs at two speeds, 10 units an hour on the press and 20 on the folder, so 40
  // units take 4 hours on one and 2 on the other.
  _REG_VARMO_PROCESSO_FICHA_TECNICAPS naPrensa{}, naDobra{};
  naPrensa.lPonteiroProcesso = prensa_;
  naPrensa.vCapacidadeProdutiva = Unidades(10);
  naDobra.lPonteiroProcesso = dobra_;
  naDobra.vCapacidadeProdutiva = Unidades(20);
  ASSERT_NO_FATAL_FAILURE(Ficha(kProdutoSemGrade, kFilial, fluxoCapacidade_, {naPrensa, naDobra}));
  // An empty list sends a count of 0 and a null pointer, which leaves the processes to the flow.
  ASSERT_NO_FATAL_FAILURE(Ficha(kProdutoDeTerceiros, 0, fluxoCapacidade_, {}));
  // The sheet handler lists a sheet only for a user allowed its branch, also "no branch".
  DefineAcessoTotal(true, {0, kFilial, kFilial2});

  GravaLayout("CPC", "Todas", kColunasCPC);
  GravaLayout("REC", "Todas", kColunasREC);
  GravaLayout("RHR", "Todas", kColunasRHR);
}

// Saves a calendar that has only a name, then changes its days through the key just received. The
// checks are EXPECTs because a function that returns a value cannot use ASSERT; after a failure
// SetUp goes on with whatever key was returned.
uint32_t EmpresaRelatoriosCapacidade::Calendario() {
  auto calendario = Zerado<_REG_PP_CALENDARIOPS>();
  ::Texto(calendario.szNome, "INTEGRAL");
  uint32_t ponteiro = 0;
  EXPECT_EQ(hub_.GetICalendario()->GravaCalendario(0, calendario, &ponteiro), S_OK);
  const _REG_PP_ALTERACAO_MULTIPLA_CALENDARIO todos{ponteiro, 0, 0, 10000, 1, 1, 1, 1, 1, 1, 1, 0};
  EXPECT_EQ(hub_.GetICalendario()->GravaAlteracaoMultipla(todos), S_OK);
  return ponteiro;
}

// Saves a resource in section secao_ with its code doubling as description. A centroCustos of 0
// leaves it without a cost centre, as for "DOBRA01".
int32_t EmpresaRelatoriosCapacidade::Recurso(const char* codigo, int32_t centroCustos) {
  auto recurso = Zerado<_REG_PP_RECURSOPS>();
  ::Texto(recurso.szCodigo, codigo);
  ::Texto(recurso.szDescricao, codigo);
  recurso.vCapacidade = Unidades(8);
  // Written as the raw CY integer, which counts ten-thousandths: 5000 is 0,5.
  recurso.vSetup.int64 = 5000;
  recurso.vPercEficiencia = Unidades(100);
  recurso.v8Custo.int64 = 1234567890;  // 12,3456789 an hour
  recurso.lPonteiroSecao = secao_;
  recurso.lPonteiroCentroCustos = centroCustos;
  recurso.usPonteiroFilial = kFilial;
  recurso.cAtivo = 'A';
  recurso.cTipo = 2;
  int32_t ponteiro = 0;
  EXPECT_EQ(hub_.GetIRecurso()->Grava(0, recurso, &ponteiro), S_OK) << codigo;
  return ponteiro;
}

// Saves a process of section secao_ with a single resource. The link record is a local that the
// process points at, which is enough because it lives until Grava returns.
int32_t EmpresaRelatoriosCapacidade::Processo(const char* codigo, int32_t recurso) {
  _REG_PP_PROCESSO_RECURSOPS vinculo{};
  vinculo.lPonteiroRecurso = recurso;
  vinculo.cSomarCapacidadeDisponivel = 1;
  auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
  ::Texto(processo.szCodigo, codigo);
  ::Texto(processo.szDescricao, codigo);
  processo.lPonteiroSecao = secao_;
  processo.cAtivo = 1;
  processo.usQtdRecursos = 1;
  processo.pregRecursos = &vinculo;
  int32_t ponteiro = 0;
  EXPECT_EQ(hub_.GetIProcesso()->Grava(0, processo, &ponteiro), S_OK) << codigo;
  return ponteiro;
}

void EmpresaRelatoriosCapacidade::Ficha(int32_t produto, uint16_t filial, int32_t fluxo,
                                        const std::vector<_REG_VARMO_PROCESSO_FICHA_TECNICAPS>& processos) {
  // The handler gets a pointer to this copy, so nothing it may write in the steps reaches the
  // caller's list.
  std::vector<_REG_VARMO_PROCESSO_FICHA_TECNICAPS> copia = processos;
  auto ficha = Zerado<_REG_VARMO_FICHA_TECNICAPS>();
  ficha.regPosicaoProdutoServico.lPonteiroProduto = static_cast<uint32_t>(produto);
  ficha.lPonteiroFluxoProcesso = fluxo;
  ficha.usPonteiroFilial = filial;
  ficha.cTipoProdutoServico = 'P';
  ficha.cAtivo = 'A';
  ficha.usQuantidadeProcessos = static_cast<uint16_t>(copia.size());
  // data() of an empty vector need not be null, so the null is given explicitly to go with the
  // count of 0.
  ficha.pregProcessos = copia.empty() ? nullptr : copia.data();
  int32_t ponteiro = 0;
  // This assertion returns only from Ficha, hence the wrapper around its calls in SetUp.
  ASSERT_EQ(hub_.GetIFichaTecnica()->Grava(0, ficha, &ponteiro), S_OK) << produto;
}

uint32_t EmpresaRelatoriosCapacidade::OrdemNosProcessos(const std::vector<int32_t>& processos, int32_t recurso,
                                                        int64_t quantidade) {
  // Declared outside the loop because all the steps point at this one record, which must still
  // exist when GravaOP reads them.
  auto noRecurso = Zerado<_REG_PP_OP_RECURSOPS>();
  noRecurso.lPonteiroRecurso = recurso;
  noRecurso.vPercEficiencia = Unidades(100);
  std::vector<_REG_VARMO_OP_PROCESSOPS> etapas;
  for (int32_t processo : processos) {
    auto etapa = Zerado<_REG_VARMO_OP_PROCESSOPS>();
    etapa.lPonteiroProcesso = processo;
    etapa.cRecebeApontamento = 1;
    etapa.cSituacao = 1;
    etapa.vCapacidadeProdutiva = Unidades(10);
    etapa.usQuantidadeRecursos = 1;
    etapa.pregRecursos = &noRecurso;
    etapas.push_back(etapa);
  }
  auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
  // Taken as it is, already in ten-thousandths: 120000 is 12 units, not 120000.
  item.vQuantidadeProgramada.int64 = quantidade;
  item.cTipoItem = 1;
  return GravaOP(item, kProdutoSemGrade, etapas.data(), static_cast<uint16_t>(etapas.size()));
}
