/*
 * Writes a whole month of concluded orders straight into its files instead of saving them through
 * the order handler. SemeiaCadastros first records the processes, scrap reasons, projects,
 * accounts and invoice, because GravaMes puts their keys in the records it builds from the table
 * OrdensApontadas() gives. The records refer to one another by number, so the files are built in
 * memory and written when complete, and chaves_ receives the orders' keys in the table's order.
 * The remaining methods prepare a report's settings and read its transcript back as rows.
 */
#include "tests/support/EmpresaRelatoriosEncerramentos.h"

#include <cstring>
#include <map>

#include "platform/family/base/CadastrosDF.h"
#include "server/CPPNomesArquivos.h"
#include "server/op/PPRegistrosOP.h"
#include "tests/server/op/PeriodosOP.h"

namespace {

// April 2024: the open period (the pinned 10/05/2024 and twenty days around it) begins in it.
constexpr uint16_t kMesAbril = (2024 - 1848) * 12 + 4;

// Whole units to the four-decimal integers of the records: 7 becomes 70000.
int64_t Un(int64_t unidades) { return unidades * 10000; }

// A period file in memory: record 0 is the zero header, records appended in order.
template <class Registro>
struct ArquivoTeste {
  // With the header in place the first real record is number 1, which leaves 0 free to mean "none"
  // in the fields that point at records.
  std::vector<Registro> registros{Zerado<Registro>()};
  uint32_t Proximo() const { return static_cast<uint32_t>(registros.size()); }
  // Returns the number the record received, the same that Proximo() gave just before the call.
  uint32_t Acrescenta(const Registro& r) {
    registros.push_back(r);
    return Proximo() - 1;
  }
  // Copies the records as they lie in memory, so a Registro must be a plain structure laid out
  // exactly as on disk.
  std::string Bytes() const {
    return std::string(reinterpret_cast<const char*>(registros.data()), registros.size() * sizeof(Registro));
  }
};

}  // namespace

// A, B: product 20 of project C1, folding into one row of losses; C: a chain of three processes of
// project C2; D: product 10 of project C1. Forced closings: A's second in-house report of CO and
// B's (one key), A's second return (its third one, forced too, is not looked at), C's in-house
// reports of PA and AC and C's first outsourced return of CO.
const std::vector<OrdemApontadaTeste> EmpresaRelatoriosEncerramentos::kOrdensApontadas = {
    {kProdutoSemGrade, 1, {1, 2}, 10,
     {{0, 1, 6, 1, 1, nullptr, 0, 0, false, {}},
      {0, 1, 3, 1, 0, "Falta de tecido", 0, 0, false, {}},
      {1, 0, 7, 0, 0, "Remessa encerrada", 0, kIndustrializadorAlfa, true,
       {{2, 0, 0, nullptr}, {3, 1, 2, "Faltou linha"}, {1, 0, 0, "Outra"}}}}},
    {kProdutoSemGrade, 1, {1}, 5,
     {{0, 1, 4, 2, 2, "Falta de tecido", -3, 0, false, {}},
      {0, 0, 0, 0, 0, nullptr, 0, kIndustrializadorAlfa, true, {{1, 0, 0, nullptr}}}}},
    {kProdutoSemGrade, 2, {0, 1, 2}, 20,
     {{0, 1, 12, 2, 1, "Quebra de maquina", 0, 0, false, {}},
      {1, 0, 10, 0, 0, "Remessa encerrada", 0, 0, true, {{4, 0, 0, nullptr}, {5, 1, 2, "Fim do lote"}}},
      {1, 0, 2, 0, 0, nullptr, 0, kIndustrializadorBeta, true, {{2, 0, 0, nullptr}}},
      {1, 1, 1, 0, 0, nullptr, 0, 0, false, {}},
      {2, 1, 8, 0, 0, "Sobra", 0, 0, false, {}}}},
    {kProdutoComGrades, 1, {2}, 3,
     {{0, 0, 3, 0, 0, nullptr, 0, kIndustrializadorAlfa, true, {{3, 0, 0, nullptr}}}}},
};

// Copies kOrdensApontadas during static initialisation, so it has to stay below it in this file:
// objects of one file are initialised in the order of their definitions.
const std::vector<OrdemApontadaTeste> EmpresaRelatoriosEncerramentos::kOrdensPassamCampo = [] {
  // Times 10000 this is 9 * 10^18, which still fits a signed 64-bit field (about 9,22 * 10^18),
  // but two of them add up to 18 * 10^18, which does not. The order has two such in-house reports
  // and two outsourced ones, so either pair passes the field.
  constexpr int64_t kMuito = 900000000000000;
  std::vector<OrdemApontadaTeste> ordens = kOrdensApontadas;
  ordens.push_back({kProdutoSemGrade, 0, {1}, 1,
                    {{0, 1, kMuito, 0, 0, "Excesso", 0, 0, false, {}},
                     {0, 1, kMuito, 0, 0, nullptr, 0, 0, false, {}},
                     {0, 0, kMuito, 0, 0, nullptr, 0, kIndustrializadorAlfa, true, {}},
                     {0, 0, kMuito, 0, 0, nullptr, 0, kIndustrializadorAlfa, true, {}}}});
  return ordens;
}();

void EmpresaRelatoriosEncerramentos::SetUp() {
  ASSERT_NO_FATAL_FAILURE(EmpresaRelatorios::SetUp());
  // The keys must exist before GravaMes, which copies them into the records.
  ASSERT_NO_FATAL_FAILURE(SemeiaCadastros());
  ASSERT_NO_FATAL_FAILURE(GravaMes());
}

void EmpresaRelatoriosEncerramentos::SemeiaCadastros() {
  // The tables name processes by their index here: 0 is the base company's, 1 and 2 are the ones
  // saved below.
  processos_[0] = processo_[0];
  for (auto [i, codigo, descricao] : std::vector<std::tuple<int, const char*, const char*>>{
           {1, "CO", "Corte"}, {2, "AC", "Acabamento"}}) {
    auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
    ::Texto(processo.szCodigo, codigo);
    ::Texto(processo.szDescricao, descricao);
    processo.cAtivo = 'A';
    ASSERT_EQ(hub_.GetIProcesso()->Grava(0, processo, &processos_[i]), S_OK);
  }
  for (auto [i, codigo, descricao] : std::vector<std::tuple<int, const char*, const char*>>{
           {1, "MR1", "Mancha"}, {2, "MR2", "Rasgo"}}) {
    auto motivo = Zerado<_REG_PP_MOTIVO_REFUGOPS>();
    ::Texto(motivo.szCodigo, codigo);
    ::Texto(motivo.szDescricao, descricao);
    motivo.cAtivo = 1;
    // Only the slots 1 and 2 are filled; a report or return with reason 0 takes slot 0, which is
    // not set here.
    ASSERT_EQ(hub_.GetIMotivoRefugo()->Grava(0, motivo, &motivos_[i]), S_OK);
  }
  // Index 1 reuses the base company's project and 2 is the new one, matching the project numbers
  // in the tables.
  projetos_[1] = colecao_;
  auto projeto = Zerado<_REG_PP_COLECAOPS>();
  ::Texto(projeto.szCodigo, "C2");
  ::Texto(projeto.szDescricao, "Verao");
  ASSERT_EQ(hub_.GetIColecao()->Grava(0, projeto, &projetos_[2]), S_OK);

  std::vector<_RegContaPS> contas;
  for (auto [numero, codigo, nome] : std::vector<std::tuple<int32_t, const char*, const char*>>{
           {kIndustrializadorAlfa, "F-501", "Faccao Alfa"}, {kIndustrializadorBeta, "F-502", "Faccao Beta"}}) {
    auto conta = Zerado<_RegContaPS>();
    conta.lIndCon = numero;
    ::Texto(conta.szCodigoUsado, codigo);
    ::Texto(conta.szNome, nome);
    contas.push_back(conta);
  }
  ASSERT_EQ(GravaContasDF(Instalacao::kEmpresa, 'C', contas), S_OK);
  NotaFiscalDF nota{};
  // The reports point at this key; 1234 is the number of the invoice itself. Its customer is Beta,
  // which differs from the processor Alfa that other reports name themselves.
  nota.ulChave = kNota;
  nota.regNota.lNumeroNotaFiscal = 1234;
  nota.regNota.lPonteiroCliente = kIndustrializadorBeta;
  ::Texto(nota.regNota.szSerie, "A");
  ASSERT_EQ(GravaNotasFiscaisDF(Instalacao::kEmpresa, {nota}), S_OK);
}

// Goes through the orders once, appending the records of an order to the files in memory. A
// parent's "first child" field is taken from Proximo() before its children are appended, and those
// children must follow without a gap, since the parent stores just the first number and a count.
void EmpresaRelatoriosEncerramentos::GravaMes() {
  ArquivoTeste<PPDiscoOP> ordens;
  ArquivoTeste<PPDiscoProcesso> processos;
  ArquivoTeste<PPDiscoItem> itens;
  ArquivoTeste<PPDiscoApontamento> apontamentos;
  ArquivoTeste<PPDiscoListaApontamento> listas;
  ArquivoTeste<PPDiscoRetorno> retornos;
  // The texts file: the signature "QV", then records of a two-byte length and the text, each
  // addressed by its offset. Equal reasons share one record.
  std::string textos = "QV";
  std::map<std::string, uint32_t> ponteirosTextos;
  // Gives the offset of the reason's text, or 0 for no reason, which cannot be a real offset
  // because the signature fills the first two bytes. In kOrdensApontadas "Falta de tecido" (15
  // characters) lies at 2, so "Remessa encerrada" follows at 2 + 2 + 15 = 19, and order B's report
  // gets 2 again.
  const auto texto = [&](const char* motivo) -> uint32_t {
    if (!motivo) return 0;
    const auto [posicao, novo] = ponteirosTextos.try_emplace(motivo, static_cast<uint32_t>(textos.size()));
    if (novo) {
      const size_t tamanho = std::strlen(motivo);
      // The length goes low byte first and has two bytes, so a reason may have at most 65535
      // characters.
      textos += static_cast<char>(tamanho & 0xFF);
      textos += static_cast<char>(tamanho >> 8);
      textos += motivo;
    }
    return posicao->second;
  };
  // Fifteen days before the pinned day still falls in April, the month whose files receive the
  // orders.
  const uint16_t usEmissao = static_cast<uint16_t>(DiaFixado() - 15);

  for (const OrdemApontadaTeste& ordem : OrdensApontadas()) {
    // The order's record is appended only at the end of this pass, but its reports need its number
    // now. This holds because a pass appends exactly one order.
    const uint32_t registroOP = ordens.Proximo();
    auto item = Zerado<PPDiscoItem>();
    item.vQuantidadeProgramada.int64 = Un(ordem.programada);
    item.lPonteiroProduto = static_cast<uint32_t>(ordem.produto);
    item.cTipoItem = 1;
    item.cTipoProdutoServico = 'P';
    const uint32_t primeiroItem = itens.Acrescenta(item);

    // Report numbers gathered by the process's position in the order, so that the list file can
    // hold those of one process together even where the table mixes them.
    std::vector<std::vector<uint32_t>> relatosProcesso(ordem.processos.size());
    for (const RelatoTeste& relato : ordem.relatos) {
      auto a = Zerado<PPDiscoApontamento>();
      a.vQuantidadeApontada.int64 = Un(relato.apontada);
      a.vQuantidadeRefugo.int64 = Un(relato.refugo);
      a.lPonteiroNotaFiscalSaida = relato.nota ? kNota : 0;
      a.ulTextoMotivoEncerramentoForcado = texto(relato.encerramento);
      a.ulRegistroOP = registroOP;
      // Two steps: the report gives a position in the order's list, and the list gives the index
      // in processos_. For the third report of order A, position 1 of {1, 2} is 2, the process
      // "AC".
      a.lPonteiroProcesso = processos_[ordem.processos[relato.processo]];
      a.lPonteiroMotivoRefugo = motivos_[relato.motivo];
      a.lPonteiroIndustrializador = relato.industrializador;
      a.usDataApontamentoInicio = a.usDataApontamentoFim = DiaFixado();
      // Only the recording day moves: with -3 the report is recorded three days before the day it
      // reports on.
      a.usDataGravacao = static_cast<uint16_t>(DiaFixado() + relato.diasGravacao);
      a.cTipoProducao = relato.tipo;
      a.cTipoItem = 1;
      a.cPossuiRefugo = relato.refugo > 0;
      // The flag and the text come from the same pointer, so a forced closing always has its
      // reason and a normal one has none.
      a.cEncerramentoForcado = relato.encerramento != nullptr;
      // Read before the loop below appends the returns. In kOrdensApontadas the third report of
      // order A gets first return 1 and count 3, and the next report with returns starts at 4.
      a.ulPrimeiroRetorno = relato.retornos.empty() ? 0 : retornos.Proximo();
      a.usQtdRetornoIndustExt = static_cast<uint16_t>(relato.retornos.size());
      for (const RetornoApontadoTeste& retorno : relato.retornos) {
        auto r = Zerado<PPDiscoRetorno>();
        r.vQuantidadeRetornada.int64 = Un(retorno.retornada);
        r.vQuantidadeRefugo.int64 = Un(retorno.refugo);
        r.lPonteiroMotivoRefugo = motivos_[retorno.motivo];
        r.usDataRetorno = r.usDataGravacao = DiaFixado();
        r.cPossuiRefugo = retorno.refugo > 0;
        r.cEncerramentoForcado = retorno.encerramento != nullptr;
        r.ulTextoMotivoEncerramentoForcado = texto(retorno.encerramento);
        retornos.Acrescenta(r);
      }
      relatosProcesso[relato.processo].push_back(apontamentos.Acrescenta(a));
    }

    const uint32_t primeiroProcesso = processos.Proximo();
    for (size_t p = 0; p < ordem.processos.size(); ++p) {
      auto processo = Zerado<PPDiscoProcesso>();
      processo.lPonteiroProcesso = processos_[ordem.processos[p]];
      processo.cRecebeApontamento = 1;
      processo.cSituacao = 50;
      // The process points at the list file, not at the reports. Order A's first process gets list
      // records 1 and 2 for reports 1 and 2, its second gets list record 3 for report 3; a process
      // without reports keeps 0.
      processo.ulPrimeiroApontamento = relatosProcesso[p].empty() ? 0 : listas.Proximo();
      processo.usQuantidadeApontamentos = static_cast<uint16_t>(relatosProcesso[p].size());
      for (uint32_t registro : relatosProcesso[p]) listas.Acrescenta({registro});
      processos.Acrescenta(processo);
    }

    auto op = Zerado<PPDiscoOP>();
    // Makes the order number differ from the record number: the first order is record 1 and number
    // 101.
    op.lNumeroOP = 100 + registroOP;
    op.lPonteiroTipoOP = tipoOP_[0];
    op.lPonteiroProduto = static_cast<uint32_t>(ordem.produto);
    op.ulPrimeiroProcesso = primeiroProcesso;
    op.ulPrimeiroItem = primeiroItem;
    op.lPonteiroColecao = projetos_[ordem.projeto];
    op.usQtdProcessos = static_cast<uint16_t>(ordem.processos.size());
    op.usQtdItens = 1;
    op.usPonteiroUsuarioEmissao = kUsuarioTeste;
    op.usPonteiroFilial = kFilial;
    op.usDataEmissao = op.usDataPrevisaoInicio = op.usDataInicio = op.usDataConclusao = usEmissao;
    op.usDataPrevisaoConclusao = usEmissao;
    op.cSituacao = 50;
    op.cTipoProdutoServico = 'P';
    ordens.Acrescenta(op);
    // The key holds the record number above the lowest 12 bits and the month in them. April is
    // 2116, below 4096, so the first order's key is 4096 + 2116 = 6212.
    chaves_.push_back(registroOP << 12 | kMesAbril);
  }
  // Written only now, when the numbers the records hold of one another are final.
  empresa_.Escreve(MesOP::Nome("PPOP", kMesAbril), ordens.Bytes());
  empresa_.Escreve(MesOP::Nome("PPPR", kMesAbril), processos.Bytes());
  empresa_.Escreve(MesOP::Nome("PPIT", kMesAbril), itens.Bytes());
  empresa_.Escreve(MesOP::Nome("PPAP", kMesAbril), apontamentos.Bytes());
  empresa_.Escreve(MesOP::Nome("PPRA", kMesAbril), listas.Bytes());
  empresa_.Escreve(MesOP::Nome("PPRI", kMesAbril), retornos.Bytes());
  empresa_.Escreve(MesOP::Nome("PPIE", kMesAbril), textos);
  // The month's other files, empty, as the saving of an order and of reports leaves them.
  using N = CPPNomesArquivos;
  // The second argument serves only for its type: the file gets a single zeroed record of it, the
  // header.
  const auto vazio = [&](const CString& prefixo, auto registro) {
    empresa_.Escreve(MesOP::Nome(prefixo, kMesAbril), ArquivoTeste<decltype(registro)>{}.Bytes());
  };
  vazio(N::PrefixoOPInsumo(), PPDiscoInsumo{});
  vazio(N::PrefixoOPRP(), PPDiscoRecursoProcesso{});
  vazio(N::PrefixoOPAS(), PPDiscoApontamentoSimples{});
  vazio(N::PrefixoProcessoEtiqueta(), PPDiscoEtiqueta{});
  vazio(N::PrefixoOPIP(), PPDiscoImagem{});
  vazio(N::PrefixoApontamentoRecurso(), PPDiscoApontamentoRecurso{});
  vazio(N::PrefixoOPAO(), PPDiscoOperacaoRecurso{});
  vazio(N::PrefixoOPAC(), PPDiscoContadorOperacao{});
  vazio(N::PrefixoOPAQ(), PPDiscoQuantidadeOperacao{});
  vazio(N::PrefixoOPAI(), PPDiscoIntervaloOperacao{});
  vazio(N::PrefixoOPAD(), PPDiscoDetalheOperacao{});
  vazio(N::PrefixoMovtoApontamento(), PPDiscoMovimento{});
  vazio(N::PrefixoLoteMovimento(), PPDiscoLote{});
  vazio(N::PrefixoOPTI(), PPDiscoTransitoIndustrializador{});
  vazio(N::PrefixoOPIO(), PPDiscoTransitoOP{});
  vazio(N::PrefixoOPUP(), PPDiscoApontamentoUltimoProcesso{});
  vazio(N::PrefixoOPTA(), PPDiscoChaveImportada{});
  vazio(N::PrefixoNotaFiscal(), PPDiscoNotaRetorno{});
  vazio(N::PrefixoRemessaIndustrializacao(), PPDiscoRemessa{});
  vazio(N::PrefixoOPIR(), PPDiscoInsumoRemessa{});
  // A texts file has no header record, so when empty it holds just its signature.
  empresa_.Escreve(MesOP::Nome(N::PrefixoOPIN(), kMesAbril), "QV");
}

void EmpresaRelatoriosEncerramentos::GravaLayoutSubordinado(const std::string& codigo, const std::string& nome,
                                                           const std::vector<uint16_t>& colunas) {
  LayoutRelatorio layout;
  layout.nome = nome;
  layout.colunas = colunas;
  layout.linhaSubordinada = true;
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", codigo, layout)) << codigo << " " << nome;
}

// Reads the settings, changes the one field and saves them whole, so the other settings keep their
// values.
void EmpresaRelatoriosEncerramentos::DefineUsaColecao(bool usa) {
  _REG_VARMO_MESTRE mestre{};
  ASSERT_EQ(hub_.GetIMestrePP()->Le(&mestre), S_OK);
  mestre.cUtilizarColecaoProjeto = usa ? 1 : 0;
  ASSERT_EQ(hub_.GetIMestrePP()->Grava(mestre), S_OK);
}

// Turns the calls noted in the transcript into rows of cell texts, in the order in which the
// report made them. A subordinate row starts with an extra cell ">", which shifts its real cells
// by one.
std::vector<std::vector<std::string>> EmpresaRelatoriosEncerramentos::TodasAsLinhas(const Resultado& resultado) {
  std::vector<std::vector<std::string>> linhas;
  // True between the opening and closing of a row; text added outside a row, such as before the
  // first one, is left out.
  bool aberta = false;
  for (const std::string& chamada : resultado.transcricao) {
    if (chamada == "InicializaLinha()" || chamada == "InicializaLinhaSubordinada()") {
      linhas.emplace_back();
      if (chamada == "InicializaLinhaSubordinada()") linhas.back().push_back(">");
      aberta = true;
    } else if (chamada == "FinalizaLinha()" || chamada == "FinalizaLinhaSubordinada()") {
      aberta = false;
    } else if (aberta && chamada.rfind("Adiciona(\"", 0) == 0) {
      // The prefix has 10 characters, so the text starts there and runs to the last quote followed
      // by a comma and a space: Adiciona("Corte", 101) gives Corte. Searching from the end keeps a
      // text that itself contains that sequence whole.
      linhas.back().push_back(chamada.substr(10, chamada.rfind("\", ") - 10));
    }
  }
  return linhas;
}
