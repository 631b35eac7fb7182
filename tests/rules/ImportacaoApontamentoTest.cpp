// The production-report importer over the company of EmpresaApontamentos (an order of three
// processes saved through the classes, operation "O", products with codes, a stock unit and grids, a
// storage place with its cost account, and the inventory and accounting sides that post a type-12
// entry): reports read from text files, each checked, valued, posted and saved through the order
// class while the file is read; the log at the right lines; reports refused by the rule, by the order
// class (injected), by a bad date or time or by an order whose product cannot be read; and the log's
// copy that re-imports only what was not saved.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/com/bstr.h"
#include "platform/com/classobject.h"
#include "platform/com/taskmem.h"
#include "platform/family/salvik/LeiauteImportacao.h"
#include "platform/win32/codepage.h"
#include "platform/win32/msgqueue.h"
#include "rules/importacao/CPPImportacaoApontamento.h"
#include "rules/importacao/CPP_Importacao.h"
#include "server/VarmoPrograma.h"
#include "tests/rules/EmpresaApontamentos.h"
#include "tests/rules/ImportacaoTeste.h"
#include "tests/support/EsperaFilhos.h"
#include "tests/support/ObjetoFalso.h"

namespace ImportacaoApontamentoTest {

namespace {

using Campo = CPPImportacaoApontamento::Campo;

// The order class of the company, but GravaApontamento answers `recusa` when it is set, and notes
// the line the importer was at and the report of every call.
class OrdensQueRecusam : public ObjetoFalso<OrdensQueRecusam, IQVPP_OP, IID_IQVPP_OP> {
 public:
  // One call as the importer made it, noted before it is refused or forwarded. The first
  // movement's type is copied out because `relato` keeps just pointers to its arrays, which a test
  // can no longer follow when it looks at the call.
  struct Chamada {
    int32_t linha;
    _REG_VARMO_OP_APONTAMENTO relato;  // its arrays are the importer's, gone after the call
    uint8_t tipoProducao;              // of its first movement
  };
  // In the order of the calls, refused ones included, so its size counts attempts to save and not
  // saved reports.
  std::vector<Chamada> chamadas;
  // Tested with FAILED, so a success code other than S_OK would not refuse anything and the call
  // would still reach the real class.
  HRESULT recusa = S_OK;

  // Notes the call, then either answers the refusal, leaving the real class untouched, or saves
  // for real. A refused report therefore posts nothing and leaves *plPntrOut as the importer set
  // it.
  HRESULT GravaApontamento(_REG_VARMO_OP_APONTAMENTO RegPS, uint32_t* plPntrOut) override {
    // A report may have no movements, and then there is no first element to read; 0xFF marks that
    // case, apart from the 0 and 1 the tests expect. The line is the importer's own count, which
    // starts at 0.
    chamadas.push_back({importador_->GetLinhaAtual(), RegPS,
                        RegPS.usQtdMvtoEstoque ? RegPS.pregMovimentos[0].cTipoProducao : uint8_t{0xFF}});
    if (FAILED(recusa)) return recusa;
    return real_->GravaApontamento(RegPS, plPntrOut);
  }
  // From here on the methods hand their arguments to the real class unchanged, so the importer
  // reads real orders and balances through the fake. The interface's methods must all be
  // implemented for the class to be created, so a new one needs a forward here too.
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS RegPS, uint16_t usVersao) override { return real_->Inicializa(RegPS, usVersao); }
  HRESULT Finaliza() override { return real_->Finaliza(); }
  HRESULT BuscaQtdsNecessarias(_REG_PP_FILTRO_QTDS_NECESSARIASPS regFiltroQtdNecessarias, _REG_VARMO_LISTA_QTDS_NECESSARIASPS* pRegPS) override { return real_->BuscaQtdsNecessarias(regFiltroQtdNecessarias, pRegPS); }
  HRESULT BuscaListaDadoPedido(_REG_VARMO_KEY_ITEM_PEDIDO_OPPS regKeyPS, REG_VARMO_LISTA_DADO_ITEM_PEDIDO_OPPS* pRegListaPS) override { return real_->BuscaListaDadoPedido(regKeyPS, pRegListaPS); }
  HRESULT BuscaSaldoItemOP(uint16_t usQtd, _REG_VARMO_SALDO_ITEM_OPPS* pRegPSIn, _REG_VARMO_SALDO_ITEM_OPPS* pRegPSOut) override { return real_->BuscaSaldoItemOP(usQtd, pRegPSIn, pRegPSOut); }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS RegPS) override { return real_->SetFiltro(RegPS); }
  HRESULT LimpaFiltro() override { return real_->LimpaFiltro(); }
  HRESULT GravaOP(uint32_t lPntrIn, _REG_VARMO_OPPS RegPS, uint32_t* plPntrOut) override { return real_->GravaOP(lPntrIn, RegPS, plPntrOut); }
  HRESULT Cancela(uint32_t ulQtd, uint32_t* plPonteiros) override { return real_->Cancela(ulQtd, plPonteiros); }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override { return real_->BuscaPonteiros(pRegPS); }
  HRESULT BuscaPonteirosPeriodo(uint16_t usDataInicial, uint16_t usDataFinal, _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override { return real_->BuscaPonteirosPeriodo(usDataInicial, usDataFinal, pRegPS); }
  HRESULT BuscaPonteirosFiltro(_REG_VARMO_FILTROPS RegPS, _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override { return real_->BuscaPonteirosFiltro(RegPS, pRegPS); }
  HRESULT LePonteiros(uint32_t lQtd, uint32_t* plPntrs, _REG_VARMO_OPPS* pRegPS, uint16_t usTipoLeitura) override { return real_->LePonteiros(lQtd, plPntrs, pRegPS, usTipoLeitura); }
  HRESULT LeCabecalhoOP(uint32_t lPntr, _REG_VARMO_OPPS* pRegPS) override { return real_->LeCabecalhoOP(lPntr, pRegPS); }
  HRESULT LePonteirosSomenteCabecalho(uint32_t lQtd, uint32_t* plPntrs, _REG_VARMO_OPPS* pRegPS) override { return real_->LePonteirosSomenteCabecalho(lQtd, plPntrs, pRegPS); }
  HRESULT LeItensPendentesOP(uint32_t lPntr, REG_VARMO_LISTA_DADO_ITEM_PEDIDO_OPPS* pRegPS) override { return real_->LeItensPendentesOP(lPntr, pRegPS); }
  HRESULT BuscaChavesReplicacao(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override { return real_->BuscaChavesReplicacao(pRegPS); }
  HRESULT EmitirEtiquetas(_REG_PP_EMITIR_ETIQUETA_OPPS regEmitirEtiqueta, _REG_PP_LISTA_ETIQUETA_EMITIDAPS* pregListaEtiquetasEmitidas) override { return real_->EmitirEtiquetas(regEmitirEtiqueta, pregListaEtiquetasEmitidas); }
  HRESULT LeApontamentosProcesso(uint32_t lPntrOP, int32_t lPntrProcesso, _REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS) override { return real_->LeApontamentosProcesso(lPntrOP, lPntrProcesso, pRegPS); }
  HRESULT LeApontamentosProcessoTerceirizado(uint32_t lPntrOP, int32_t lPntrProcesso, _REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS) override { return real_->LeApontamentosProcessoTerceirizado(lPntrOP, lPntrProcesso, pRegPS); }
  HRESULT RemoveApontamento(uint32_t lPntr) override { return real_->RemoveApontamento(lPntr); }
  HRESULT LeRetornosIndustExterna(uint32_t lPntrApontamento, _REG_VARMO_LISTA_RETORNO_IND_EXTPS* pRegPS) override { return real_->LeRetornosIndustExterna(lPntrApontamento, pRegPS); }
  HRESULT CalcularValorEntrada(_REG_VARMO_VALOR_ENTRADA_INPS regInPS, _REG_VARMO_VALOR_ENTRADA_OUTPS* pregOutPS) override { return real_->CalcularValorEntrada(regInPS, pregOutPS); }
  HRESULT CalcularValorRecursosNaoApontados(_REG_VARMO_VALOR_ENTRADA_INPS regInPS, _REG_VARMO_VALOR_ENTRADA_OUTPS* pregOutPS) override { return real_->CalcularValorRecursosNaoApontados(regInPS, pregOutPS); }
  HRESULT BuscaApontamentos(_REG_VARMO_LISTA_OP_APONTAMENTOS* pRegPS) override { return real_->BuscaApontamentos(pRegPS); }
  HRESULT BuscaApontamentosRecursoPeriodo(_REG_PP_DISPONIBILIDADE_RECURSOPS regDisponibilidadeRecursoPS, _REG_VARMO_PONTEIROS_ULONGPS* pRegPonteirosPS) override { return real_->BuscaApontamentosRecursoPeriodo(regDisponibilidadeRecursoPS, pRegPonteirosPS); }
  HRESULT BuscaApontamentosRecursos(_REG_PP_FILTRO_APONTAMENTO_RECURSOPS regFiltrops, _REG_PP_LISTA_RESUMO_APONTAMENTO_RECURSOPS* pregLista) override { return real_->BuscaApontamentosRecursos(regFiltrops, pregLista); }
  HRESULT SetFiltroApontamento(_REG_VARMO_FILTRO_APONTAMENTOPS RegPS) override { return real_->SetFiltroApontamento(RegPS); }
  HRESULT LimpaFiltroApontamento() override { return real_->LimpaFiltroApontamento(); }
  HRESULT GravaApontamentoRetornoIndustrializacao(_REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS RegPS, uint32_t* pulPntrOut) override { return real_->GravaApontamentoRetornoIndustrializacao(RegPS, pulPntrOut); }
  HRESULT RemoveApontamentoRetornoIndustrializacao(_REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS RegPS) override { return real_->RemoveApontamentoRetornoIndustrializacao(RegPS); }
  HRESULT BuscaOPGeradoraDaEntrada(_REG_PP_ENTRADA_PRODUCAOPS regEntradaPS, _REG_VARMO_PONTEIROS_ULONGPS* pregPonteiros) override { return real_->BuscaOPGeradoraDaEntrada(regEntradaPS, pregPonteiros); }
  HRESULT BuscaOPConsumidoraInsumo(_REG_PP_ENTRADA_PRODUCAOPS regEntradaPS, _REG_VARMO_PONTEIROS_ULONGPS* pregPonteiros) override { return real_->BuscaOPConsumidoraInsumo(regEntradaPS, pregPonteiros); }
  HRESULT LeApontamento(uint32_t ulChave, _REG_VARMO_OP_APONTAMENTO* pRegPS, uint16_t usTipoLeitura) override { return real_->LeApontamento(ulChave, pRegPS, usTipoLeitura); }
  HRESULT BuscaListaRetornoNFPendente(_REG_PP_LISTA_APONTAMENTO_RETORNO_NF_PENDENTEPS* pregListaRetornoPendentePS) override { return real_->BuscaListaRetornoNFPendente(pregListaRetornoPendentePS); }
  HRESULT VincularNFRetorno(_REG_PP_VINCULO_RETORNO_NF_PENDENTEPS regVinculoNFRetornops) override { return real_->VincularNFRetorno(regVinculoNFRetornops); }
  HRESULT BuscaPonteirosApontamento(_REG_VARMO_FILTRO_APONTAMENTOPS regFiltrops, _REG_VARMO_PONTEIROS_ULONGPS* pregListaPonteirosps) override { return real_->BuscaPonteirosApontamento(regFiltrops, pregListaPonteirosps); }
  HRESULT LePonteirosApontamento(uint32_t ulQtd, uint32_t* pulPonteiros, _REG_VARMO_OP_APONTAMENTO* pregApontamentosps, uint16_t usTipoLeituraApontamento) override { return real_->LePonteirosApontamento(ulQtd, pulPonteiros, pregApontamentosps, usTipoLeituraApontamento); }
  HRESULT GravaEntradasPendentes(_REG_VARMO_OP_APONTAMENTO regApontamentops) override { return real_->GravaEntradasPendentes(regApontamentops); }
  HRESULT BuscaSaldoParaApontamento(_REG_PP_KEY_ITEM_APONTAMENTOPS regKeyItemApontamentops, _REG_PP_SALDO_PROCESSOPS* pregSaldops) override { return real_->BuscaSaldoParaApontamento(regKeyItemApontamentops, pregSaldops); }
  HRESULT BuscaPonteirosNecessidades(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override { return real_->BuscaPonteirosNecessidades(pRegPS); }
  HRESULT BuscaPonteirosNecessidadesPeriodo(uint16_t usDataInicial, uint16_t usDataFinal, _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override { return real_->BuscaPonteirosNecessidadesPeriodo(usDataInicial, usDataFinal, pRegPS); }
  HRESULT LePonteirosNecessidades(uint32_t lQtd, uint32_t* plPntrs, _REG_VARMO_OP_NECESSIDADE* pRegPS) override { return real_->LePonteirosNecessidades(lQtd, plPntrs, pRegPS); }
  HRESULT GravaNecessidade(uint32_t lPntrIn, _REG_VARMO_OP_NECESSIDADE RegPS, uint32_t* plPntrOut) override { return real_->GravaNecessidade(lPntrIn, RegPS, plPntrOut); }
  HRESULT CancelaNecessidade(uint32_t lPntr) override { return real_->CancelaNecessidade(lPntr); }
  HRESULT LeNecessidade(uint32_t lPntr, _REG_VARMO_OP_NECESSIDADE* pRegPS) override { return real_->LeNecessidade(lPntr, pRegPS); }
  HRESULT AgruparNecessidades(_REG_VARMO_PONTEIROS_ULONGPS regPonteirosps, uint32_t* plPntrOut) override { return real_->AgruparNecessidades(regPonteirosps, plPntrOut); }
  HRESULT BuscaInfoServidor(_REG_VARMO_INFO_SERVIDORPS* pRegPS) override { return real_->BuscaInfoServidor(pRegPS); }
  HRESULT FazVerificacao(_REG_PP_OP_VERIFICACAO_INPS regIn, _REG_PP_OP_VERIFICACAO_OUTPS* pregOut) override { return real_->FazVerificacao(regIn, pregOut); }
  HRESULT FuncaoGenerica(uint32_t lFuncao, _REG_FUNCAO_GENERICA_VARMO regFuncaoGenericaIn, _REG_FUNCAO_GENERICA_VARMO** regFuncaoGenericaOut) override { return real_->FuncaoGenerica(lFuncao, regFuncaoGenericaIn, regFuncaoGenericaOut); }
  HRESULT CalcularSaldoHorasRecursoOP(uint32_t ulRecurso, uint32_t ulChaveOP, _REG_PP_OP_TEMPOPS* pvSaldoRecurso) override { return real_->CalcularSaldoHorasRecursoOP(ulRecurso, ulChaveOP, pvSaldoRecurso); }
  HRESULT InterromperOP(uint32_t ulChaveOP, BSTR bsObservacao) override { return real_->InterromperOP(ulChaveOP, bsObservacao); }
  HRESULT BuscaRemessaIndustrializacao(_REG_PP_LISTA_REMESSA_INDUSTRIALIZACAOPS* regOutPS, uint8_t cTipoLeitura) override { return real_->BuscaRemessaIndustrializacao(regOutPS, cTipoLeitura); }
  HRESULT BuscaRemessaIndustrializacaoFiltro(_REG_PP_LISTA_REMESSA_INDUSTRIALIZACAOPS* regOutPS, _REG_PP_REMESSA_FILTROPS regFiltro, uint8_t cTipoLeitura) override { return real_->BuscaRemessaIndustrializacaoFiltro(regOutPS, regFiltro, cTipoLeitura); }
  HRESULT LeRemessaIndustrializacao(uint32_t ulChaveRemessa, _REG_PP_REMESSA_INDUSTRIALIZACAOPS* regOutPS, uint8_t cTipoLeitura) override { return real_->LeRemessaIndustrializacao(ulChaveRemessa, regOutPS, cTipoLeitura); }
  HRESULT AtualizaRemessaFT(int32_t lQtd, _REG_PP_RETORNO_REMESSA_FTPS* pregRetornoFTPS) override { return real_->AtualizaRemessaFT(lQtd, pregRetornoFTPS); }
 private:
  friend ObjetoFalso;
  // Private, so that objects are made through Cria of the friend base and live by their reference
  // count. The fake takes its own reference to the real class, which the destructor gives back.
  OrdensQueRecusam(IQVPP_OP* real, const CPPImportacaoV3* importador) : real_(real), importador_(importador) {
    real_->AddRef();
  }
  ~OrdensQueRecusam() override { real_->Release(); }
  IQVPP_OP* real_;
  // Not counted and not owned. The fake outlives the importer, which is local to Importa, so this
  // pointer may be followed during GravaApontamento but not afterwards, nor in the destructor.
  const CPPImportacaoV3* importador_;
};

// An expected line of the log. Here n counts from 1, while Chamada::linha counts from 0: the
// file's first line is Linha(1, ...) and linha 0.
std::string Linha(int n, const std::string& texto) { return "Linha " + std::to_string(n) + ": " + texto; }
// SetUp installs a catalogue whose texts are numbered, so the tests check which message was chosen
// and not its wording.
std::string Mensagem(int numero) { return "Mensagem " + std::to_string(numero); }
// The text for a field whose value cannot be used, naming the field by its number in the
// importer's layout.
std::string Invalido(WORD campo) { return "C" + std::to_string(campo) + " possui valor inválido!"; }
// How the log's copy shows a line of a saved report. The leading asterisk makes it a comment line,
// which the importer passes over when the copy is imported again.
std::string Marcada(const std::string& linha) { return "* RegistroInserido: " + linha; }

// A day number as the text the files carry. Cabecalho and CabecalhoAte both go through here, so
// the text one writes is exactly the text the other searches for.
std::string TextoData(uint16_t dia) {
  char texto[16];
  QVDataParaTexto(dia, texto, true);
  return texto;
}

// Turns short lists of text lines into imports and gives back the result with the log's lines.
// Cabecalho and Entrada write the lines, one "P" header followed by its "I" entries. Importa
// drives the importer class directly and can put the fake in front of the order class, while
// ImportaPeloPontoDeEntrada goes through the functions the host calls. Saldo measures what was
// really posted.
class ImportacaoApontamento : public EmpresaApontamentos {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EmpresaApontamentos::SetUp());
    // The layout tells the importer which field stands where. It and the catalogue below go into
    // the company that the base SetUp has just created, so they come after it.
    ASSERT_TRUE(GravaLeiauteImportacao(Instalacao::kEmpresa, "PP", "APP", LeiautePadrao()));
    empresa_.GetInstalacao().GravaCatalogo(CatalogoNumerado());
  }

  // A header of the order for process `processo` from 10:30 to `fim` of the pinned day, quantity 5.
  std::string Cabecalho(const char* processo = "P1", const char* fim = "11:00", const char* chave = nullptr) {
    const std::string dia = TextoData(DiaFixado());
    // Without a key of its own the header names the fixture's order; tests pass one to name an
    // order that does not exist or a text that is no key.
    const std::string op = chave ? chave : std::string(QVChaveParaTexto(chaveOP_));
    // After the end time come two empty fields, the quantity 5, three empty fields and the
    // comment. The comment has to stay last, because the test with two processes replaces whatever
    // follows the final semicolon.
    return "P;" + op + ";" + processo + ";O;" + dia + ";10:30;" + dia + ";" + fim + ";;;5;;;;Importado";
  }
  // The same header of P1 ending at 11:00 of the date text `dataFim`.
  std::string CabecalhoAte(const std::string& dataFim) {
    std::string cabecalho = Cabecalho();
    // Looks for the date together with 11:00: the start date is the same day but is followed by
    // 10:30, so the end date is the one found. This relies on Cabecalho's default end time.
    const std::string fim = ";" + TextoData(DiaFixado()) + ";11:00;";
    return cabecalho.replace(cabecalho.find(fim), fim.size(), ";" + dataFim + ";11:00;");
  }
  // A stock entry of `quantidade` P50 at place ALM with a unit value.
  static std::string Entrada(const char* quantidade = "2", const char* tipo = "I", const char* produto = "P50",
                             const char* item2 = "") {
    // The fields after the letter are product, three grid items, batch, manufacturing date, expiry
    // date, an empty one, quantity, unit value, place and production type. The comma is the
    // decimal mark, so 1,5 is a unit value of 1.5.
    return std::string("I;") + produto + ";;" + item2 + ";;LOTE-1;;;;" + quantidade + ";1,5;ALM;" + tipo;
  }

  // Imports the lines with the company's order class, or the fake in front of it when `ordens`
  // (answering `recusa` when set).
  ResultadoImportacao Importa(const std::vector<std::string>& linhas, OrdensQueRecusam** ordens = nullptr,
                              const std::string& nome = "apontamentos", HRESULT recusa = S_OK) {
    CPPImportacaoApontamento importador;
    // Stays empty when no fake is asked for, and the importer then uses the company's order class
    // by itself.
    std::function<void(CPPImportacaoApontamento&)> prepara;
    if (ordens) {
      // Puts the fake in place once the importer exists, as the fake needs its address to read the
      // current line. An ASSERT that fails in here leaves just the lambda, and *ordens then
      // remains null, which is why several tests check the pointer before using it.
      prepara = [this, ordens, recusa](CPPImportacaoApontamento& imp) {
        IQVPP_OP* falso = nullptr;
        ASSERT_EQ(OrdensQueRecusam::Cria(IID_IQVPP_OP, reinterpret_cast<void**>(&falso), hub_.GetIOP(),
                                         static_cast<const CPPImportacaoV3*>(&imp)),
                  S_OK);
        imp.SetIOP(falso);
        *ordens = static_cast<OrdensQueRecusam*>(falso);
        (*ordens)->recusa = recusa;
        // Keeps the reference that Cria returned, so a test can still read `chamadas` after the
        // importer has been destroyed.
        falsos_.push_back(falso);
      };
    }
    ResultadoImportacao r = ImportaLinhas(empresa_.GetInstalacao().dir(), nome, linhas, "Padrao", importador, prepara,
                                          Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    return r;
  }

  // The import through the host's entry points (cModo 2, cTipo 2) of a file of these lines.
  ResultadoImportacao ImportaPeloPontoDeEntrada(const std::vector<std::string>& linhas) {
    std::string texto;
    for (const std::string& linha : linhas) texto += linha + "\n";
    // The lines are UTF-8 in this source, while the importer reads ANSI text.
    empresa_.GetInstalacao().dir().Write("importa/entrada.txt", AnsiFromUtf8(texto));
    PP_IMPORTACAO_Parametros p;
    // Fields not set below are zero, and the strings copied in are terminated.
    std::memset(&p, 0, sizeof p);
    const std::string arquivo = empresa_.GetInstalacao().dir().windows_path() + "importa\\entrada.txt";
    std::strcpy(p.szArquivo, arquivo.c_str());
    std::strcpy(p.szFormato, "Padrao");
    p.cModo = 2;
    p.cTipo = 2;
    CPP_Importacao* handle = nullptr;
    EXPECT_EQ(PP_IMPORTACAO_Inicializa(&handle, Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste), 1);
    // The result is taken at once and the log filled in later, after Finaliza has ended the
    // importer.
    ResultadoImportacao r{PP_IMPORTACAO_FazImportacao(&handle, &p), {}};
    EXPECT_EQ(PP_IMPORTACAO_Finaliza(&handle), 1);
    // The log has the file's name with another extension. When it does not exist, r.log stays
    // empty, which is what the tests expect of an import with nothing to tell.
    const std::string log = "importa/entrada.log";
    if (std::filesystem::exists(empresa_.GetInstalacao().dir().path() + "/" + log))
      r.log = LinhasDoLog(empresa_.GetInstalacao().dir().Read(log));
    return r;
  }

  // What the inventory stand-in holds of P50 at branch 1, in stock type 0.
  int64_t Saldo() {
    _REG_ES_SALDO_POSICAOPS saldo{};
    // Fields left at zero mean no grid items, as P50 has none.
    _REG_ES_CHAVE_SALDOPS chave{};
    chave.regPosicaoProduto.lPonteiroProduto = kProdutoSimples;
    chave.iPonteiroFilial = kFilial;
    // If the read fails the test is marked as failed and the zeroed record gives a balance of 0.
    EXPECT_EQ(hub_.GetIMovimento()->LeSaldoPosicao(chave, &saldo, 0, 0), S_OK);
    return saldo.vSaldoTipoEstoque[0].int64;
  }

  // The fakes go first because each holds a reference to the real order class, which has to be let
  // go before the base TearDown closes hub_ and the server's run ends.
  void TearDown() override {
    for (IQVPP_OP* falso : falsos_) falso->Release();
    EmpresaRegras::TearDown();
  }

  std::vector<IQVPP_OP*> falsos_;  // the test's reference to each fake, kept until the end
};

// ---- Through the entry points --------------------------------------------------------------------------

TEST_F(ImportacaoApontamento, TwoReportsAreSavedValuedAndPostedAndTheBalanceMoves) {
  // Balances are compared by difference throughout, so the tests don't depend on the amount
  // seeded.
  const int64_t antes = Saldo();
  const ResultadoImportacao r = ImportaPeloPontoDeEntrada(
      {Cabecalho(), Entrada("2"), Entrada("3"), Cabecalho("P2"), Entrada("1,25"), Entrada("4")});
  EXPECT_EQ(r.resultado, 1) << ::testing::PrintToString(r.log);
  EXPECT_TRUE(r.log.empty()) << ::testing::PrintToString(r.log);
  // 2 + 3 + 1.25 + 4 is 10.25 units, or 102500 with four decimals.
  EXPECT_EQ(antes - Saldo(), Unidades(10, 2500).int64) << "the entries are consumptions (type 12)";

  // Totals also carry four decimals but are rounded to two: 2 x 1.5 is 3.00, kept as 30000, and
  // 1.88 is kept as 18800. Rows are reports and columns their entries.
  const int64_t kTotais[2][2] = {{30000, 45000}, {18800, 60000}};  // 1.25 x 1.5 = 1.875 gives 1.88
  // The reports are the month's first two records.
  for (uint32_t registro : {1u, 2u}) {
    SCOPED_TRACE(registro);
    auto relato = Zerado<_REG_VARMO_OP_APONTAMENTO>();
    // A key joins a month and a record number. The order and its reports belong to the same pinned
    // month, so the order's key supplies the month.
    ASSERT_EQ(hub_.GetIOP()->LeApontamento(QVMontaChave(QVGetMesAnoDaChave(chaveOP_), registro), &relato, 0xFFFF),
              S_OK);
    CPPDadosOPProcessoApontamento lido;
    // Copied first and freed next: the reads below use the copy, as the arrays the server
    // allocated are gone by then.
    lido.CopiarDe(&relato);
    CPPDadosOPProcessoApontamento::LiberaArraysDoServidor(&relato);
    EXPECT_EQ(lido.GetTipoApontamento(), 5);
    EXPECT_EQ(lido.GetPonteiroOP(), chaveOP_);
    // The first report is on P1 and the second on P2, so the record number less one is the
    // process's index.
    EXPECT_EQ(lido.GetPonteiroProcesso(), static_cast<uint32_t>(processos_[registro - 1]));
    EXPECT_EQ(lido.GetQuantidadeApontada().int64, Unidades(5).int64);
    EXPECT_EQ(std::string(lido.GetComentario()), "Importado");
    // ASSERT, because the loop below reads two movements by index.
    ASSERT_EQ(lido.GetQuantidadeMovimento(), 2);
    for (int i = 0; i < 2; ++i) {
      // The report names the inventory's movement by its number in the month.
      const uint32_t chave = QVMontaChave(QVDataParaMesAno(DiaFixado()), lido.GetMovimento(i).GetPosicao());
      auto m = Zerado<_REG_ES_MOVIMENTOPS>();
      ASSERT_EQ(hub_.GetIMovimento()->LeMovimento(chave, &m), S_OK);
      EXPECT_EQ(m.cTipoMovimento, 12);
      EXPECT_EQ(m.cTipoValor, 2) << "a unit value was given";
      EXPECT_EQ(m.cFormaValorizacao, kFormaValorizacao);
      EXPECT_EQ(m.lPonteiroContaProdutoElaboracao, kContaCusto);
      EXPECT_EQ(m.v8ValorUnitario.int64, 0) << "the inventory issues at its position's average, none at ALM";
      EXPECT_EQ(m.vValorTotal.int64, kTotais[registro - 1][i]) << "quantity x 1.5 to two decimals";
      // Stops here unless there is one accounting entry, since the next line reads the first
      // element.
      ASSERT_EQ(m.iQuantidadeContabil, 1);
      EXPECT_EQ(m.pregContabil[0].iQuantidadeGerencial, 2) << "the 60/40 split";
      // Frees the arrays that came with the movement, after their last use.
      LiberaRegistroMovimentoES(&m, 0);
    }
  }
}

TEST_F(ImportacaoApontamento, TheFirstReportIsSavedWhenTheSecondHeaderIsRead) {
  OrdensQueRecusam* ordens = nullptr;
  const ResultadoImportacao r =
      Importa({Cabecalho(), Entrada(), "X;outra letra", Cabecalho("P2"), Entrada()}, &ordens);
  EXPECT_EQ(r.resultado, 1) << ::testing::PrintToString(r.log);
  ASSERT_EQ(ordens->chamadas.size(), 2u);
  EXPECT_EQ(ordens->chamadas[0].linha, 3) << "at the second header (from 0)";
  EXPECT_EQ(ordens->chamadas[1].linha, 5) << "after the last line";
}

// ---- What a report's lines are refused for -------------------------------------------------------------

TEST_F(ImportacaoApontamento, EdgeCasesOfTheLinesAreLoggedWhereTheyHappen) {
  // `log` holds the messages expected before the file's copy, and `salvos` the number of calls
  // that reach the order class.
  struct Caso {
    const char* nome;
    std::vector<std::string> linhas;
    std::vector<std::string> log;
    size_t salvos;
  };
  const std::string dia = TextoData(DiaFixado());
  const std::vector<Caso> casos = {
      {"R before P: a report without header, refused at its first line",
       {"R;RA;N", Cabecalho(), Entrada()},
       {Linha(1, Mensagem(1057))},
       1},
      {"I before P", {Entrada(), Cabecalho(), Entrada()}, {Linha(1, Mensagem(1057))}, 1},
      {"an order key that is none", {Cabecalho("P1", "11:00", "XX-1"), Entrada()},
       {Linha(1, Mensagem(1056)), Linha(1, Mensagem(1058))}, 0},
      {"an order key that names no order", {Cabecalho("P1", "11:00", "0101-999"), Entrada()},
       {Linha(1, Mensagem(1056)), Linha(1, Mensagem(1058))}, 0},
      {"production type X is logged and imported as 1", {Cabecalho(), Entrada("2", "X")},
       {Linha(2, Mensagem(716))}, 1},
      {"an item of grade 2 for a product without it", {Cabecalho(), Entrada("2", "I", "P50", "7")},
       {Linha(2, Mensagem(13))}, 1},
      {"an item of grade 1 that the grid lacks", {Cabecalho(), "I;P40;9;;;;;;;2;1,5;ALM;I"},
       {Linha(2, "Não foi possível carregar o campo C3002")}, 1},
      {"a product that is not found", {Cabecalho(), Entrada("2", "I", "NAOHA")},
       {Linha(2, "Não foi possível carregar o campo C3001"), Linha(1, Mensagem(10))}, 0},
      // The process class answers an unknown code with pointer 0.
      {"an unknown process", {Cabecalho("NAOHA"), Entrada()},
       {Linha(1, Mensagem(202)), Linha(1, Mensagem(1059))}, 0},
      {"the last process of the order", {Cabecalho("P3"), Entrada()}, {Linha(1, Mensagem(1060))}, 0},
      {"25:00 is logged and its report not saved", {Cabecalho("P1", "25:00"), Entrada(), Cabecalho("P2"), Entrada()},
       {Linha(1, Invalido(Campo::kCampoHoraFim))}, 1},
      // The pinned day is 10/05/2024: a clamped date would pass the rule and be saved.
      {"an end date of 31/06 is logged and its report not saved",
       {CabecalhoAte("31/06/2024"), Entrada(), Cabecalho("P2"), Entrada()}, {Linha(1, Invalido(Campo::kCampoDataFim))},
       1},
      {"a manufacturing date of 31/04 is logged and its report not saved",
       {Cabecalho(), "I;P50;;;;LOTE-1;31/04/2024;;;2;1,5;ALM;I", Cabecalho("P2"), Entrada()},
       {Linha(2, Invalido(Campo::kCampoDataFabricacao))}, 1},
      // Rounded to P50's two stock decimals it passes the eight-decimal value.
      {"a unit value of 92.233.720.368,547 is logged and its report not saved",
       {Cabecalho(), "I;P50;;;;LOTE-1;;;;2;92233720368,547;ALM;I", Cabecalho("P2"), Entrada()},
       {Linha(2, Invalido(Campo::kCampoValorUnitario))}, 1},
      {"an expiry date in month 00 is logged and its report not saved",
       {Cabecalho(), "I;P50;;;;LOTE-1;;10/00/2025;;2;1,5;ALM;I", Cabecalho("P2"), Entrada()},
       {Linha(2, Invalido(Campo::kCampoDataValidade))}, 1},
  };
  // The cases share one company, so reports saved by one are still there for the next; together
  // they report 50 of the order's 100.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    OrdensQueRecusam* ordens = nullptr;
    const ResultadoImportacao r = Importa(caso.linhas, &ordens);
    std::vector<std::string> erros;
    for (const std::string& linha : r.log) {
      // The first row of 54 dashes ends the messages. What follows is the file's copy, which has a
      // test of its own below.
      if (linha == std::string(54, '-')) break;
      erros.push_back(linha);
    }
    EXPECT_EQ(erros, caso.log);
    // A single message makes the result 0, even when the report it concerns was saved.
    EXPECT_EQ(r.resultado, caso.log.empty() ? 1 : 0);
    ASSERT_NE(ordens, nullptr);
    EXPECT_EQ(ordens->chamadas.size(), caso.salvos);
  }
}

// The second report, of type E, is saved as 0. That shows that 1 is the value given to the unknown
// letter and not one that any entry would get.
TEST_F(ImportacaoApontamento, ProductionTypeXIsSavedAsInternal) {
  OrdensQueRecusam* ordens = nullptr;
  Importa({Cabecalho(), Entrada("2", "X"), Cabecalho("P2"), Entrada("2", "E")}, &ordens);
  ASSERT_EQ(ordens->chamadas.size(), 2u);
  EXPECT_EQ(ordens->chamadas[0].tipoProducao, 1);
  EXPECT_EQ(ordens->chamadas[1].tipoProducao, 0);
}

// The letters are matched exactly: "e" is not taken for "E", which would be saved as 0, but
// handled like the unknown X.
TEST_F(ImportacaoApontamento, ProductionTypeInSmallLettersIsLoggedAndSavedAsInternal) {
  OrdensQueRecusam* ordens = nullptr;
  const ResultadoImportacao r = Importa({Cabecalho(), Entrada("2", "e")}, &ordens);
  // Guards the read of the first line below.
  ASSERT_FALSE(r.log.empty());
  EXPECT_EQ(r.log[0], Linha(2, Mensagem(716))) << "before the copy of the file";
  ASSERT_EQ(ordens->chamadas.size(), 1u);
  EXPECT_EQ(ordens->chamadas[0].tipoProducao, 1);
}

// Without the order's product its quantities would be read as whole units and saved so.
TEST_F(ImportacaoApontamento, AReportWhoseOrdersProductCannotBeReadIsNotSaved) {
  // Done after SetUp has saved the order, so the order exists and it is the later reading of its
  // product that fails.
  ASSERT_NO_FATAL_FAILURE(SemeiaProdutos(/*unidadeP50=*/false));
  OrdensQueRecusam* ordens = nullptr;
  // The headers have no entries, so the messages can come from the order's product alone and not
  // from an entry that names P50.
  const ResultadoImportacao r = Importa({Cabecalho(), Cabecalho("P2")}, &ordens);
  EXPECT_EQ(r.resultado, 0);
  // Compares the whole log: with no report saved it has the messages and no copy of the file after
  // them.
  EXPECT_EQ(r.log, (std::vector<std::string>{Linha(1, Mensagem(11)), Linha(2, Mensagem(11))}));
  ASSERT_NE(ordens, nullptr);
  EXPECT_TRUE(ordens->chamadas.empty());
}

// The order class's answers are turned into messages of the importer. Known codes have a message
// each, and the remaining ones share message 27.
TEST_F(ImportacaoApontamento, ARefusedSaveIsLoggedByItsNumberAtTheReportsFirstLine) {
  struct Caso {
    HRESULT recusa;
    int mensagem;
  };
  // The code sits in the low 16 bits under 0x8004: 1596 is 0x63C, so the answer is 0x8004063C.
  // 0x80040123 has the same form but a code without a message of its own, and E_FAIL has another
  // form; both end in 27.
  const std::vector<Caso> casos = {{static_cast<HRESULT>(0x80040000u | 1596), 723},
                                   {static_cast<HRESULT>(0x80040000u | 1592), 722},
                                   {static_cast<HRESULT>(0x80040000u | 1604), 733},
                                   {static_cast<HRESULT>(0x80040123u), 27},
                                   {E_FAIL, 27}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.mensagem);
    const int64_t antes = Saldo();
    OrdensQueRecusam* ordens = nullptr;
    const ResultadoImportacao r =
        Importa({"* comentario", Cabecalho(), Entrada(), Entrada()}, &ordens, "recusa", caso.recusa);
    EXPECT_EQ(r.resultado, 0);
    EXPECT_EQ(r.log, (std::vector<std::string>{Linha(2, Mensagem(caso.mensagem))}));
    ASSERT_NE(ordens, nullptr);
    // One call for two entries: a report is saved as a whole and not tried again after a refusal.
    EXPECT_EQ(ordens->chamadas.size(), 1u);
    // The fake refuses before the real class is reached, so an unchanged balance shows that the
    // importer posts nothing apart from that call.
    EXPECT_EQ(Saldo(), antes);
  }
}

// ---- The log's copy ------------------------------------------------------------------------------------

TEST_F(ImportacaoApontamento, TheCopyMarksOnlySavedReportsAndReimportingItSavesOnlyTheRest) {
  // The entries are 1, 2, 4 and 8, so that a sum tells which reports were posted. The second
  // report has a bad time and the third names the order's last process, so 1 and 8 are saved.
  const std::vector<std::string> linhas = {Cabecalho(), Entrada("1"), Cabecalho("P1", "25:00"), Entrada("2"),
                                           Cabecalho("P3"), Entrada("4"), Cabecalho("P2"), Entrada("8")};
  const int64_t antes = Saldo();
  const ResultadoImportacao r = Importa(linhas);
  EXPECT_EQ(r.resultado, 0);
  const std::string tracos(54, '-');
  // Two messages, dashes, a title and dashes make five lines before the copy starts. In the copy
  // both lines of a saved report are marked, header and entry, while those of the other reports
  // stand as they were.
  EXPECT_EQ(r.log, (std::vector<std::string>{Linha(3, Invalido(Campo::kCampoHoraFim)), Linha(5, Mensagem(1060)),
                                             tracos, "Registro a serem corrigidos", tracos, Marcada(linhas[0]),
                                             Marcada(linhas[1]), linhas[2], linhas[3], linhas[4], linhas[5],
                                             Marcada(linhas[6]), Marcada(linhas[7])}));
  // 1 + 8.
  EXPECT_EQ(antes - Saldo(), Unidades(9).int64);

  // The user corrects the copy's two reports (the time, the process) and imports it as it is.
  std::vector<std::string> copia(r.log.begin() + 5, r.log.end());
  // Index 2 is the header of the second report and index 4 that of the third; their entries at 3
  // and 5 stay as they are.
  copia[2] = Cabecalho("P1", "11:00");
  copia[4] = Cabecalho("P2");
  // Uses another file name, so this import does not write over the first one's file and log. The
  // marked lines go in too and are passed over as comments.
  const ResultadoImportacao corrigida = Importa(copia, nullptr, "corrigida");
  EXPECT_EQ(corrigida.resultado, 1) << ::testing::PrintToString(corrigida.log);
  EXPECT_EQ(antes - Saldo(), Unidades(15).int64) << "2 and 4 more, the saved ones not again";
}

// ---- Across processes ----------------------------------------------------------------------------

// Two programs of the company import files of reports on the same order and process at once, through
// the entry points. The children are forked before the fixture's company starts its server; once
// the parent has seeded the company and ended its server's run, each child links the stand-ins and
// the server into its own process, as a program of the company does, and imports its file.
class ImportacaoApontamentoDoisProcessos : public ImportacaoApontamento {
 protected:
  // Quantidade gives different values across the files while this is at most 10, as the reports of
  // file 1 start at 11.
  static constexpr int kRelatosPorArquivo = 3;

  // The paths are set before the fork, since each child works on the copy of the fixture it
  // received then and would not see later changes. The base SetUp follows in the parent alone, so
  // the children inherit no running server.
  void SetUp() override {
    for (int i = 0; i < 2; ++i) arquivos_[i] = "importa/processo" + std::to_string(i) + ".txt";
    ASSERT_NO_FATAL_FAILURE(filhos_.Bifurca(
        [this](int indice, const std::function<void()>& barreira) { return ImportaNoFilho(indice, barreira); },
        std::chrono::seconds(60)));
    ImportacaoApontamento::SetUp();
  }

  // Runs in a child. Registration, linking and the opening of the session come before the barrier,
  // so that what the two children do at the same time is the import itself.
  HRESULT ImportaNoFilho(int indice, const std::function<void()>& barreira) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The parent's registrations were made after the fork, so the child has to make its own. The
    // first failure is answered as it is and ends the child's work.
    for (HRESULT hr : {historico_.Register(), filiais_.Registra(), base_.Registra(), estoque_.Registra(),
                       contabil_.Registra()})
      if (FAILED(hr)) return hr;
    if (!VinculaServidorVarmo()) return E_FAIL;
    CPP_Importacao* handle = nullptr;
    // Sessions one and two above the test's own, so neither child shares one with the other or
    // with the parent.
    if (PP_IMPORTACAO_Inicializa(&handle, Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste + 1 + indice) != 1)
      return E_FAIL;
    PP_IMPORTACAO_Parametros p;
    std::memset(&p, 0, sizeof p);
    std::string caminho = empresa_.GetInstalacao().dir().windows_path() + arquivos_[indice];
    // arquivos_ uses forward slashes, as the directory's Write takes them, while the importer is
    // given a Windows path.
    for (char& c : caminho)
      if (c == '/') c = '\\';
    std::strcpy(p.szArquivo, caminho.c_str());
    std::strcpy(p.szFormato, "Padrao");
    p.cModo = 2;
    p.cTipo = 2;
    // Waits until the parent has written the files and ended its server's run.
    barreira();
    const int resultado = PP_IMPORTACAO_FazImportacao(&handle, &p);
    // Closes the importer before the result is turned into the child's answer, whether the import
    // succeeded or not.
    PP_IMPORTACAO_Finaliza(&handle);
    // 0x8004020r: the import answered r.
    return resultado == 1 ? S_OK : static_cast<HRESULT>(0x80040200u + static_cast<uint32_t>(resultado));
  }

  // Report r of file f: comment "F<f>R<r>", entries of f * 10 + r + 1 and 0,5 units of P50.
  static std::string Comentario(int arquivo, int relato) {
    return "F" + std::to_string(arquivo) + "R" + std::to_string(relato);
  }
  // File 0 gets 1, 2 and 3, and file 1 gets 11, 12 and 13, so a report that is lost or saved twice
  // changes the sums.
  static std::string Quantidade(int arquivo, int relato) { return std::to_string(arquivo * 10 + relato + 1); }

  // Known to the parent, which writes the files in the test, and to the children, which read them.
  std::string arquivos_[2];
  DoisFilhosEmEspera filhos_;
};

TEST_F(ImportacaoApontamentoDoisProcessos, EveryReportIsSavedOnceAndTheBalancesAreTheirSums) {
  // A plain set, as the comments are unique; what is read back goes into a multiset, where a
  // report saved twice would show.
  std::set<std::string> esperados;
  int64_t consumido = 0;
  for (int f = 0; f < 2; ++f) {
    std::string texto;
    for (int r = 0; r < kRelatosPorArquivo; ++r) {
      std::string cabecalho = Cabecalho();
      // Replaces the default comment, which is the header's last field.
      cabecalho.replace(cabecalho.rfind(';') + 1, std::string::npos, Comentario(f, r));
      texto += cabecalho + "\n" + Entrada(Quantidade(f, r).c_str()) + "\n" + Entrada("0,5") + "\n";
      esperados.insert(Comentario(f, r));
      // File 0 adds 1 + 2 + 3 and three halves, 7.5 units; file 1 adds 11 + 12 + 13 and three
      // halves, 37.5. Together they are 45 units, or 450000.
      consumido += Unidades(f * 10 + r + 1).int64 + Unidades(0, 5000).int64;
    }
    empresa_.GetInstalacao().dir().Write(arquivos_[f], AnsiFromUtf8(texto));
  }
  const int64_t antes = Saldo();
  // The parent lets go of its objects before it ends the server's run, in the same order as
  // TearDown.
  regras_.clear();
  hub_.Finaliza();
  // The thread is 0 when no run is active, and then there is nothing to stop. WM_QUIT ends the
  // message loop of the run.
  if (const DWORD execucao = LocalServerRunThread(kPPNomeModuloVarmo)) PostThreadMessageA(execucao, WM_QUIT, 0, 0);
  // The message is merely posted, so the end has to be waited for; otherwise the children could
  // start while the parent's server is still working on the same company.
  WaitForLocalServerRunEnd(kPPNomeModuloVarmo, INFINITE);

  // Opens the barrier and waits for both children; a child that answers a failure stops the test
  // here.
  ASSERT_NO_FATAL_FAILURE(filhos_.Libera(std::chrono::seconds(300)));

  // A new session for the reads below, made after the children are done. It is also the one that
  // TearDown closes.
  hub_.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
  ASSERT_EQ(hub_.GetIOP()->LeApontamentosProcesso(chaveOP_, processos_[0], &lista), S_OK);
  std::multiset<std::string> salvos;
  int64_t apontado = 0, movimentado = 0;
  for (int32_t i = 0; i < lista.lQuantidade; ++i) {
    CPPDadosOPProcessoApontamento lido;
    // Copied before the record's own arrays are freed on the next line; the array that holds the
    // records is freed once, after the loop.
    lido.CopiarDe(&lista.pregApontamentos[i]);
    LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
    salvos.insert(std::string(lido.GetComentario()));
    apontado += lido.GetQuantidadeApontada().int64;
    for (int m = 0; m < lido.GetQuantidadeMovimento(); ++m) movimentado += lido.GetMovimento(m).GetQuantidade().int64;
  }
  CoTaskMemFree(lista.pregApontamentos);
  EXPECT_EQ(salvos, std::multiset<std::string>(esperados.begin(), esperados.end()));
  // Six reports of 5 make 30 units.
  EXPECT_EQ(apontado, Unidades(5).int64 * 2 * kRelatosPorArquivo);
  EXPECT_EQ(movimentado, consumido);
  // The reports' movements and the inventory's balance are checked against the same sum on their
  // own. If one child's update of the balance overwrote the other's, the reports would still add
  // up but this line would not.
  EXPECT_EQ(antes - Saldo(), consumido);
}

}  // namespace

}  // namespace ImportacaoApontamentoTest
