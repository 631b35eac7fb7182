/*
 * Builds four production reports over two orders, two in-house and two made by an outside
 * processor, with the purchases, accounts and outgoing note they refer to. Each report is first
 * saved through the module's order class as in-house production. Its record in the month's file is
 * then overwritten with the values that call does not set, such as gross and tare, scrap, returns
 * and shipment. Linked records are appended to their own month files first, because the report
 * stores the record numbers they get. A report's key gives both the month file and the record to
 * patch, so a failed save must stop the setup before any patching.
 */
#include "tests/support/EmpresaRelatoriosApontamentos.h"

#include <cstddef>
#include <cstring>

#include "foundation/QVChave.h"
#include "model/CPPDadosApontamentoRecurso.h"
#include "platform/family/base/CadastrosDF.h"
#include "server/op/PPRegistrosOP.h"
#include "tests/server/op/PeriodosOP.h"

namespace {

// The pointer is the key by which notes, entries, shipments and reports name the account.
_RegContaPS Conta(int32_t ponteiro, const char* codigo, const char* nome) {
  auto conta = Zerado<_RegContaPS>();
  conta.lIndCon = ponteiro;
  ::Texto(conta.szCodigoUsado, codigo);
  ::Texto(conta.szNome, nome);
  return conta;
}

EntradaCM Entrada(uint32_t chave, int32_t fornecedor, const char* numero, const char* serie, uint16_t data) {
  EntradaCM entrada;
  // The whole structure is cleared so that fields not set below read as zero. The cast to void*
  // keeps the compiler from warning about clearing a class type.
  std::memset(static_cast<void*>(&entrada), 0, sizeof entrada);
  entrada.ulChave = chave;
  entrada.regEntrada.lPonteiroFornecedor = fornecedor;
  entrada.regEntrada.iDataEntrada = data;
  ::Texto(entrada.regEntrada.szNumeroNotaFiscal, numero);
  ::Texto(entrada.regEntrada.szSerieNotaFiscal, serie);
  return entrada;
}

// An entry of 0 makes a return that names no purchase entry.
PPDiscoRetorno Retorno(int64_t unidades, uint32_t entrada, bool encerramento) {
  PPDiscoRetorno retorno;
  // The record goes to the file byte for byte, so padding and unset fields must be zero as well.
  std::memset(static_cast<void*>(&retorno), 0, sizeof retorno);
  retorno.vQuantidadeRetornada = Unidades(unidades);
  retorno.lPonteiroRegistroEntrada = entrada;
  retorno.usDataRetorno = DiaFixado();
  retorno.usDataGravacao = DiaFixado();
  retorno.cEncerramentoForcado = encerramento;
  return retorno;
}

// The common base of the operations, 08:00 to 09:00. It reports nothing by itself: the callers add
// the data and set the matching flag.
CPPDadosApontamentoRecursoOperacao Operacao() {
  CPPDadosApontamentoRecursoOperacao operacao;
  operacao.SetDataApontamentoInicial(DiaFixado());
  operacao.SetHoraApontamentoInicial(8 * 60);
  operacao.SetDataApontamentoFinal(DiaFixado());
  operacao.SetHoraApontamentoFinal(9 * 60);
  operacao.SetTipoOperacaoProducao('O');
  return operacao;
}

// An operation that reports a counter in KG (readings in ten-thousandths).
CPPDadosApontamentoRecursoOperacao OperacaoComContador(int64_t inicial, int64_t final_, uint16_t digitos) {
  CPPDadosApontamentoRecursoOperacao comContador = Operacao();
  CPPDadosApontamentoRecursoOperacaoContador contador;
  // The readings are taken as raw ten-thousandths, without scaling: 15000 is 1,5.
  contador.SetContadorInicial(CYDeInt64(inicial));
  contador.SetContadorFinal(CYDeInt64(final_));
  contador.SetPonteiroUnidadeMedida(2);
  contador.SetUnidadeProdutoServico('P');
  contador.SetNumeroDigitos(digitos);
  contador.SetNomeInicial("Inicial");
  contador.SetNomeFinal("Final");
  // The flag and the list go together: one says that a counter is reported, the other holds its
  // readings.
  comContador.SetApontaContador(1);
  comContador.AdicionaContador(contador);
  return comContador;
}

CPPDadosApontamentoRecurso ApontamentoDoRecurso(int32_t recurso, int32_t processo) {
  CPPDadosApontamentoRecurso apontado;
  apontado.SetPonteiroRecurso(recurso);
  apontado.SetPonteiroProcesso(processo);
  return apontado;
}

// Resource A's report: the three operations that the fixture's header describes.
CPPDadosApontamentoRecurso RecursoComOperacoes(int32_t recurso, int32_t processo) {
  CPPDadosApontamentoRecurso apontado = ApontamentoDoRecurso(recurso, processo);
  // The final reading is below the initial one, as on a four-digit counter that has passed 9999:
  // 10 steps to turn over and 20 more make 30.
  apontado.AdicionaOperacao(OperacaoComContador(Unidades(9990).int64, Unidades(20).int64, 4));

  CPPDadosApontamentoRecursoOperacao comQuantidade = Operacao();
  CPPDadosApontamentoRecursoOperacaoQuantidade quantidade;
  // The second argument is the fraction in ten-thousandths, so this is 7,5.
  quantidade.SetQuantidade(Unidades(7, 5000));
  quantidade.SetPonteiroUnidadeMedida(1);
  quantidade.SetUnidadeProdutoServico('P');
  comQuantidade.SetApontaQuantidade(1);
  comQuantidade.AdicionaQuantidade(quantidade);
  apontado.AdicionaOperacao(comQuantidade);

  CPPDadosApontamentoRecursoOperacao comValores = Operacao();
  CPPDadosApontamentoRecursoOperacaoIntervalo valores;
  valores.SetValorInicial(Unidades(2));
  valores.SetValorFinal(Unidades(5, 5000));
  valores.SetPonteiroUnidadeMedida(2);
  valores.SetUnidadeProdutoServico('P');
  CPPDadosApontamentoRecursoOperacaoDetalhe detalhe;
  detalhe.SetDetalhe(EmpresaRelatoriosApontamentos::DetalheLongo().c_str());
  // This operation carries two kinds of data, the interval from 2 to 5,5 and a detail text, so
  // both flags are set.
  comValores.SetApontaIntervalo(1);
  comValores.SetApontaDetalhe(1);
  comValores.AdicionaIntervalo(valores);
  comValores.AdicionaDetalhe(detalhe);
  apontado.AdicionaOperacao(comValores);
  return apontado;
}

}  // namespace

void EmpresaRelatoriosApontamentos::SetUp() {
  ASSERT_NO_FATAL_FAILURE(EmpresaRelatorios::SetUp());
  // Purchases and accounts come first, as the returns, the shipment and the outside processor set
  // further down name their keys.
  ASSERT_NO_FATAL_FAILURE(SemeiaCompras());
  ASSERT_NO_FATAL_FAILURE(SemeiaContas());

  auto motivo = Zerado<_REG_PP_MOTIVO_REFUGOPS>();
  ::Texto(motivo.szCodigo, "TR");
  ::Texto(motivo.szDescricao, "Trinca");
  motivo.cAtivo = 'A';
  // The key that comes back in motivo_ is written into the first in-house report below.
  ASSERT_EQ(hub_.GetIMotivoRefugo()->Grava(0, motivo, &motivo_), S_OK);

  // Both orders have 100 programmed and nothing produced. The reports add up to 5 + 10 = 15 on the
  // first and 3 + 2 = 5 on the second, well within that.
  ordens_[0] = GravaOrdem({kProdutoSemGrade, 1, Unidades(100).int64, 0});
  ordens_[1] = GravaOrdem({kProdutoComGrades, 1, Unidades(100).int64, 0});
  ASSERT_NE(ordens_[0], 0u);
  ASSERT_NE(ordens_[1], 0u);

  internos_[0] = GravaRelato(ordens_[0], 5, std::string(150, 'x').c_str());
  _REG_PP_APONTAMENTO_RECURSOPS recurso{};
  RecursoComOperacoes(recurso_[0], processo_[0]).CopiarPara(&recurso);
  internos_[1] = GravaRelato(ordens_[1], 3, "", &recurso);
  // CopiarPara gives the plain structure arrays of its own, which have to be released, but only
  // after the report has been saved from them.
  CPPDadosApontamentoRecurso::LiberaArraysDeCopiarPara(&recurso);
  externos_[0] = GravaRelato(ordens_[0], 10, "");
  externos_[1] = GravaRelato(ordens_[1], 2, "");
  // GravaRelato records a failure without stopping, so the keys are checked here. A key of 0 would
  // send the patches below to a wrong record.
  for (uint32_t chave : {internos_[0], internos_[1], externos_[0], externos_[1]}) ASSERT_NE(chave, 0u);

  // The first in-house report: 6 gross, 1 tare, 0,5 scrap of the reason.
  PoeNoRelato(internos_[0], offsetof(PPDiscoApontamento, vQuantidadeBruta), Unidades(6));
  // Gross 6 less tare 1 gives the 5 that the report was saved with; keep the three in step when
  // changing one.
  PoeNoRelato(internos_[0], offsetof(PPDiscoApontamento, vQuantidadeTara), Unidades(1));
  PoeNoRelato(internos_[0], offsetof(PPDiscoApontamento, vQuantidadeRefugo), Unidades(0, 5000));
  PoeNoRelato(internos_[0], offsetof(PPDiscoApontamento, lPonteiroMotivoRefugo), motivo_);

  TornaExterno(externos_[0], kNotaSaida);
  // The returns go into the file of the report's own month, taken from its key.
  const uint16_t usMesAno = QVGetMesAnoDaChave(externos_[0]);
  // The returns add up to 4 + 3 + 2 = 9 of the 10 reported. They cover an entry with a supplier, a
  // forced closing on an entry without one, and no entry at all.
  const PPDiscoRetorno retornos[] = {Retorno(4, kEntradaComFornecedor, false),
                                     Retorno(3, kEntradaSemFornecedor, true), Retorno(2, 0, false)};
  uint32_t primeiro = 0;
  for (const PPDiscoRetorno& retorno : retornos) {
    const uint32_t registro = Anexa("PPRI", usMesAno, &retorno, sizeof retorno);
    // Anexa gives 1 or more, so 0 can mean that no return has been appended yet. The report keeps
    // just the first record number and the count, which is why the three must be appended in a
    // row.
    if (!primeiro) primeiro = registro;
  }
  PoeNoRelato(externos_[0], offsetof(PPDiscoApontamento, ulPrimeiroRetorno), primeiro);
  PoeNoRelato(externos_[0], offsetof(PPDiscoApontamento, usQtdRetornoIndustExt), uint16_t{3});

  // This one has no outgoing note; its supplier is found through the shipment record instead.
  TornaExterno(externos_[1], 0);
  PPDiscoRemessa remessa;
  std::memset(static_cast<void*>(&remessa), 0, sizeof remessa);
  // The link runs both ways: the shipment holds the keys of the report and the order, and the
  // report gets the shipment's record number below.
  remessa.ulChaveApontamentoOP = externos_[1];
  remessa.ulChaveOP = ordens_[1];
  remessa.lPonteiroFornecedor = kContaFornecedorRemessa;
  const uint32_t registroRemessa = Anexa("PPRM", QVGetMesAnoDaChave(externos_[1]), &remessa, sizeof remessa);
  PoeNoRelato(externos_[1], offsetof(PPDiscoApontamento, ulRegistroRemessa), registroRemessa);
}

void EmpresaRelatoriosApontamentos::SemeiaCompras() {
  Instalacao& instalacao = empresa_.GetInstalacao();
  // Writing a placeholder file creates the purchases directory that the registry value below
  // points to.
  instalacao.dir().Write("empresas/TESTE/CM/.keep", "");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda\\Empresas\\TESTE", "CM",
                        instalacao.dir().windows_path() + "empresas\\TESTE\\CM\\");
  ASSERT_EQ(compras_.Registra(), S_OK);
  // The entries are dated one and two days after the pinned day, while the returns carry the
  // pinned day itself, so a test can tell which date was printed.
  ASSERT_EQ(ServidorCompras::GravaEntradas(
                Instalacao::kEmpresa,
                {Entrada(kEntradaComFornecedor, kContaFornecedorEntrada, "9001", "A", static_cast<uint16_t>(DiaFixado() + 1)),
                 Entrada(kEntradaSemFornecedor, 0, "9002", "B", static_cast<uint16_t>(DiaFixado() + 2))}),
            S_OK);
}

void EmpresaRelatoriosApontamentos::SemeiaContas() {
  const std::vector<_RegContaPS> contas = {
      Conta(kContaCliente, "1.1.50", "Cliente"), Conta(kContaFornecedorRemessa, "2.1.40", "Fornecedor da remessa"),
      Conta(kContaFornecedorEntrada, "2.1.60", "Fornecedor da entrada"),
      Conta(kIndustrializador, "2.1.05", "Industrializador")};
  // The same four accounts are saved under both kinds, so a key leads to the same account in
  // either.
  ASSERT_EQ(GravaContasDF(Instalacao::kEmpresa, 'C', contas), S_OK);
  ASSERT_EQ(GravaContasDF(Instalacao::kEmpresa, 'G', contas), S_OK);
  NotaFiscalDF nota;
  std::memset(static_cast<void*>(&nota), 0, sizeof nota);
  // This is the key that TornaExterno puts into the first external report; the note leads on to
  // the customer's account.
  nota.ulChave = kNotaSaida;
  nota.regNota.lNumeroNotaFiscal = 4321;
  nota.regNota.lPonteiroCliente = kContaCliente;
  nota.regNota.iDataEmissao = DiaFixado();
  ::Texto(nota.regNota.szSerie, "U");
  ASSERT_EQ(GravaNotasFiscaisDF(Instalacao::kEmpresa, {nota}), S_OK);
}

// Returns the new key, or 0 if the order class sets none. It uses EXPECT because ASSERT cannot be
// used in a function that returns a value, so callers have to check the key.
uint32_t EmpresaRelatoriosApontamentos::GravaRelato(uint32_t ordem, int64_t unidades, const char* comentario,
                                                   _REG_PP_APONTAMENTO_RECURSOPS* recurso) {
  auto relato = Zerado<_REG_VARMO_OP_APONTAMENTO>();
  relato.lPonteiroOP = ordem;
  relato.lPonteiroProcesso = processo_[0];
  relato.vQuantidadeApontada = Unidades(unidades);
  relato.cTipoProducao = 1;
  relato.cTipoItem = 1;
  relato.usDataApontamentoInicio = relato.usDataApontamentoFim = DiaFixado();
  relato.usHoraApontamentoInicio = 8 * 60;
  relato.usHoraApontamentoFim = 9 * 60 + 30;
  ::Texto(relato.szComentario, comentario);
  // Count and pointer must agree: one resource when given, otherwise 0 with a null pointer.
  relato.usQtdRecursos = recurso ? 1 : 0;
  relato.pregRecursos = recurso;
  uint32_t chave = 0;
  EXPECT_EQ(hub_.GetIOP()->GravaApontamento(relato, &chave), S_OK);
  return chave;
}

// Adds a further report of 1 unit to the first order, so SetUp must have run. The readings are in
// ten-thousandths.
uint32_t EmpresaRelatoriosApontamentos::GravaRelatoComContador(int64_t inicial, int64_t final_, uint16_t digitos) {
  CPPDadosApontamentoRecurso apontado = ApontamentoDoRecurso(recurso_[0], processo_[0]);
  apontado.AdicionaOperacao(OperacaoComContador(inicial, final_, digitos));
  _REG_PP_APONTAMENTO_RECURSOPS recurso{};
  apontado.CopiarPara(&recurso);
  const uint32_t chave = GravaRelato(ordens_[0], 1, "", &recurso);
  CPPDadosApontamentoRecurso::LiberaArraysDeCopiarPara(&recurso);
  return chave;
}

void EmpresaRelatoriosApontamentos::AlteraRelato(uint32_t chave, size_t deslocamento, const void* bytes,
                                                 size_t tamanho) {
  const std::string nome = MesOP::Nome("PPAP", QVGetMesAnoDaChave(chave));
  std::string arquivo = empresa_.Le(nome);
  // The key holds the record number, counted from 0 at the start of the file, so record 2 starts
  // at twice the record size.
  const size_t inicio = QVGetNumeroDaChave(chave) * sizeof(PPDiscoApontamento) + deslocamento;
  // Without this check, a replacement running over the end would lengthen the file and break its
  // division into records.
  ASSERT_LE(inicio + tamanho, arquivo.size());
  arquivo.replace(inicio, tamanho, static_cast<const char*>(bytes), tamanho);
  empresa_.Escreve(nome, arquivo);
}

// Appends one record to a month's file and returns its number. The file must hold records of this
// one size, since the number comes from dividing its length.
uint32_t EmpresaRelatoriosApontamentos::Anexa(const char* prefixo, uint16_t usMesAno, const void* bytes,
                                              size_t tamanho) {
  const std::string nome = MesOP::Nome(prefixo, usMesAno);
  std::string arquivo = empresa_.Existe(nome) ? empresa_.Le(nome) : std::string();
  // A new file gets a blank record 0 first, which keeps 0 free to mean no record. The first append
  // then leaves two records and returns 2 - 1 = 1, the next one 2.
  if (arquivo.empty()) arquivo.assign(tamanho, '\0');
  arquivo.append(static_cast<const char*>(bytes), tamanho);
  empresa_.Escreve(nome, arquivo);
  return static_cast<uint32_t>(arquivo.size() / tamanho) - 1;
}

// Changes only the report's record and leaves the order as it is. A note of 0 leaves the report
// without an outgoing note.
void EmpresaRelatoriosApontamentos::TornaExterno(uint32_t chave, uint32_t nota) {
  PoeNoRelato(chave, offsetof(PPDiscoApontamento, cTipoProducao), uint8_t{0});
  PoeNoRelato(chave, offsetof(PPDiscoApontamento, lPonteiroIndustrializador), kIndustrializador);
  PoeNoRelato(chave, offsetof(PPDiscoApontamento, lPonteiroNotaFiscalSaida), nota);
  // Unidades scales by ten thousand, so the integer stored is 1250000000.
  PoeNoRelato(chave, offsetof(PPDiscoApontamento, v8CustoTerceirizacao), Unidades(125000));
}
