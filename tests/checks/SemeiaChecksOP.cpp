// The orders of the production-order check's company, saved through QVPP_OP as a client saves them.
#include <vector>

#include "foundation/QVCaminho.h"
#include "foundation/QVChave.h"
#include "platform/com/taskmem.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "server/idl/VarmoIdentificadores.h"
#include "server/idl/VarmoOP.h"
#include "tests/checks/EmpresaChecksOP.h"
#include "tests/server/EmpresaAtualizacao.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/ObjetoServidor.h"

namespace {
namespace SemeiaChecksOP {

using E = EmpresaChecksOP;

// A complement item of the order's product.
_REG_VARMO_OP_ITEMPS Item(uint16_t emissao) {
  // The balance starts equal to the programmed quantity, 10, as for an item with nothing produced
  // yet. Delivery is five days after issue. Index 1 suits an order with one item; a second item
  // needs its own index from the caller.
  auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
  item.regPosicaoProdutoServico.lPonteiroProduto = E::kProduto;
  item.vQuantidadeProgramada = item.vQuantidadeSaldo = Unidades(10);
  item.cTipoItem = 1;
  item.usPonteiroFilial = E::kFilialOP;
  item.usDataEmissao = emissao;
  item.usDataEntrega = emissao + 5;
  item.usIdxItemOP = 1;
  item.cTipoProdutoServico = 'P';
  return item;
}

// The flag tells whether the process receives reports; SemeiaOP gives 0 to the first process and 1
// to the second.
_REG_VARMO_OP_PROCESSOPS Processo(int32_t processo, uint8_t recebeApontamento) {
  auto registro = Zerado<_REG_VARMO_OP_PROCESSOPS>();
  registro.lPonteiroProcesso = processo;
  registro.cRecebeApontamento = recebeApontamento;
  registro.cSituacao = 1;
  return registro;
}

// Gives the header without processes or items. The issue date is set here, so the order's month
// comes from the argument and the clock need not be moved for the 2010 order.
_REG_VARMO_OPPS CabecalhoOP(int32_t tipo, int32_t fluxo, uint16_t emissao) {
  auto op = Zerado<_REG_VARMO_OPPS>();
  op.lPonteiroTipoOP = tipo;
  op.lPonteiroFluxoProcesso = fluxo;
  op.regPosicaoProdutoServico.lPonteiroProduto = E::kProduto;
  op.usPonteiroFilial = E::kFilialOP;
  op.usDataEmissao = emissao;
  op.usDataPrevisaoInicio = emissao;
  op.usDataPrevisaoConclusao = emissao + 5;
  op.cSituacao = 1;
  op.cTipoProdutoServico = 'P';
  op.cQuantidadeCasasDecimaisEstoque = 2;
  return op;
}

// Simple reports read their operation through the parts of the server that only a complete
// initialisation sets up.
void InicializaCompleto(const ObjetoServidor<IQVPP_OP>& ordens) {
  // Starts from the common test session and changes one flag, so the user and company stay those
  // of the other checks.
  _REG_VARMO_INICIALIZAPS sessao = SessaoTeste();
  sessao.cInicializarCompleto = 1;
  EXPECT_EQ(ordens->Inicializa(sessao, 64), S_OK);
}

// Creates and initialises its own server object for each order. It uses EXPECT because the fatal
// ASSERT forms work only in functions that return void. The key starts at 0, so a save that writes
// no key returns 0, which callers test before they go on.
uint32_t GravaOP(_REG_VARMO_OPPS& op) {
  ObjetoServidor<IQVPP_OP> ordens(CLSID_QVPP_OP, IID_IQVPP_OP);
  EXPECT_TRUE(ordens.Valido());
  InicializaCompleto(ordens);
  uint32_t chave = 0;
  EXPECT_EQ(ordens.Objeto()->GravaOP(0, op, &chave), S_OK);
  return chave;
}

}  // namespace SemeiaChecksOP
}  // namespace

// The need comes before the order because the order's second item stores its key. Labels and the
// report come after, since both use the key of the May order.
void EmpresaChecksOP::SetUp() {
  // The resource company's SetUp ended the server's run: the first creation below starts a new one.
  ASSERT_NO_FATAL_FAILURE(EmpresaChecksRecursos::SetUp());
  ASSERT_NO_FATAL_FAILURE(SemeiaDependenciasOP());
  ASSERT_NO_FATAL_FAILURE(SemeiaNecessidade());
  ASSERT_NO_FATAL_FAILURE(SemeiaOP());
  ASSERT_NO_FATAL_FAILURE(SemeiaEtiquetasEmitidas());
  ASSERT_NO_FATAL_FAILURE(SemeiaApontamento());
  EncerraServidor();
}

// Copies the name into a std::string before the full expression ends, so the result does not
// depend on how long the object returned by the call lives.
std::string EmpresaChecksOP::Arquivo(const char* prefixo, uint16_t mesAno) {
  return static_cast<const char*>(QVNomeArquivoPeriodo(prefixo, mesAno));
}

void EmpresaChecksOP::SemeiaDependenciasOP() {
  const std::string e = Instalacao::kEmpresa;
  // The period runs from 1 March 2010 to 31 May 2024, so it takes in both orders, issued on 15
  // March 2010 and 10 May 2024.
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(e, {Dia(1, 3, 2010), Dia(31, 5, 2024), {}}), S_OK);
  CadastroProdutosDF cadastro;
  // Product and input are registered alike, with the same unit, two decimal places and a price row
  // under table 1.
  for (int32_t ponteiro : {kProduto, kInsumo}) {
    auto produto = Zerado<_REG_PRODUTOPS>();
    produto.lPonteiroProduto = ponteiro;
    produto.cTipo = 'P';
    produto.iPonteiroUnidadeMedidaEstoque = kUnidade;
    produto.cQuantidadeCasasDecimaisEstoque = 2;
    cadastro.produtos.push_back(produto);
    cadastro.precos.push_back({'P', 0, static_cast<uint32_t>(ponteiro), 1, {}});
  }
  cadastro.unidades.resize(1, Zerado<_REG_UNIDADES_MEDIDAPS>());
  cadastro.unidadesServico.resize(1, Zerado<_REG_UNIDADES_MEDIDA_SERVICOSPS>());
  ASSERT_EQ(GravaCadastroProdutosDF(e, cadastro), S_OK);
  ASSERT_NO_FATAL_FAILURE(SemeiaLocalEstoque(estoque_, kFilialOP));
}

// The key kept in necessidade_ is what SemeiaOP puts in the second item of the May order. The need
// asks for 30, more than the 10 that the item programmes.
void EmpresaChecksOP::SemeiaNecessidade() {
  ObjetoServidor<IQVPP_OP> ordens(CLSID_QVPP_OP, IID_IQVPP_OP);
  ASSERT_TRUE(ordens.Valido());
  auto necessidade = Zerado<_REG_VARMO_OP_NECESSIDADE>();
  necessidade.vQtdSolicitada = Unidades(30);
  necessidade.regPosProduto.lPonteiroProduto = kProduto;
  necessidade.usPonteiroFilial = kFilialOP;
  ASSERT_EQ(ordens->GravaNecessidade(0, necessidade, &necessidade_), S_OK);
}

// Saves a full order for May, whose first process carries one record of each kind of detail, and a
// small one for March with a single process and item. The details are locals joined to the header
// by bare pointers, so they must outlive the GravaOP call.
void EmpresaChecksOP::SemeiaOP() {
  const uint16_t maio = Dia(10, 5, 2024);
  auto recurso = Zerado<_REG_PP_OP_RECURSOPS>();
  recurso.lPonteiroRecurso = maquina_;
  recurso.cTipo = 2;
  auto insumo = Zerado<_REG_VARMO_OP_PROCESSO_INSUMOPS>();
  insumo.regPosicaoProduto.lPonteiroProduto = kInsumo;
  // The totals follow from the order: 2 per piece times the 10 pieces of Item gives 20. Quantities
  // with and without breakage are equal, so no loss is modelled.
  insumo.vQuantidadeUnitaria = insumo.vQuantUnitariaComQuebra = Unidades(2);
  insumo.vQuantidadeTotal = insumo.vQuantTotalComQuebra = Unidades(20);
  insumo.usPonteiroLocalEstocagem = kLocal;
  insumo.cCasasDecimais = 2;
  auto imagem = Zerado<_REG_PP_OP_PROCESSO_IMAGEMPS>();
  Texto(imagem.szNomeArquivo, "C:\\imagens\\corte.png");
  auto apontamento = Zerado<_REG_VARMO_OP_APONTAMENTO>();
  apontamento.vQuantidadeApontada = Unidades(4);
  apontamento.lPonteiroOperacaoProducao = operacoes_[0];
  apontamento.usDataApontamentoInicio = apontamento.usDataApontamentoFim = maio;
  apontamento.usHoraApontamentoInicio = 480;
  apontamento.usHoraApontamentoFim = 540;
  Texto(apontamento.szComentario, "Primeira hora");
  auto etiqueta = Zerado<_REG_PP_OP_PROCESSO_ETIQUETAPS>();
  etiqueta.ulQuantidadeTotal = 10;
  etiqueta.usQuantidade = 5;
  Texto(etiqueta.szDescricao, "Caixa");
  Texto(etiqueta.szLeiaute, "ETQ01");

  std::vector<_REG_VARMO_OP_PROCESSOPS> processos = {SemeiaChecksOP::Processo(processos_[0], 0),
                                                     SemeiaChecksOP::Processo(processos_[1], 1)};
  // A reference into the vector: adding a process after this line could move the elements and
  // leave both it and the order's pointer dangling.
  _REG_VARMO_OP_PROCESSOPS& corte = processos[0];
  corte.usQuantidadeRecursos = corte.usQuantidadeInsumos = corte.usQtdImagens = 1;
  corte.usQuantidadeApontamentosSimples = corte.usQtdEtiquetas = 1;
  corte.pregRecursos = &recurso;
  corte.pregInsumos = &insumo;
  corte.pregImagens = &imagem;
  corte.pregApontamentosSimples = &apontamento;
  corte.pregEtiquetas = &etiqueta;
  // Both items begin as copies of one shape; the second then gets another type, the link to the
  // need and index 2.
  std::vector<_REG_VARMO_OP_ITEMPS> itens = {SemeiaChecksOP::Item(maio), SemeiaChecksOP::Item(maio)};
  itens[1].cTipoItem = 2;
  itens[1].lPonteiroPedidoNecessidade = necessidade_;
  itens[1].usIdxItemOP = 2;
  _REG_VARMO_OPPS op = SemeiaChecksOP::CabecalhoOP(tipoOP_[0], fluxo_, maio);
  op.usQtdProcessos = static_cast<uint16_t>(processos.size());
  op.pregProcessos = processos.data();
  op.usQtdItens = static_cast<uint16_t>(itens.size());
  op.pregItens = itens.data();
  chaveMaio_ = SemeiaChecksOP::GravaOP(op);
  ASSERT_NE(chaveMaio_, 0u);

  const uint16_t marco = Dia(15, 3, 2010);
  _REG_VARMO_OP_PROCESSOPS dobra = SemeiaChecksOP::Processo(processos_[1], 1);
  _REG_VARMO_OP_ITEMPS itemMarco = SemeiaChecksOP::Item(marco);
  _REG_VARMO_OPPS opMarco = SemeiaChecksOP::CabecalhoOP(tipoOP_[0], fluxo_, marco);
  opMarco.usQtdProcessos = 1;
  opMarco.pregProcessos = &dobra;
  opMarco.usQtdItens = 1;
  opMarco.pregItens = &itemMarco;
  chaveMarco_ = SemeiaChecksOP::GravaOP(opMarco);
  ASSERT_NE(chaveMarco_, 0u);

  // The saves return whole keys. The number part is what locates a record inside a month's file,
  // while the server calls further down still take the whole key.
  op_ = QVGetNumeroDaChave(chaveMaio_);
  opMarco_ = QVGetNumeroDaChave(chaveMarco_);
  // The order's record leads to its first process and first item; the process's record then leads
  // to the details, so corte_ must be read before the lines that use it.
  corte_ = LeLong(kOPMaio, Posicao(op_, 256, 60));
  // Relies on the order's two processes being stored one after the other, in the order of the
  // vector.
  dobra_ = corte_ + 1;
  item_ = LeLong(kOPMaio, Posicao(op_, 256, 64));
  // The details are looked up from corte_ because SemeiaOP attached them to that process alone.
  const std::string processosMaio = Arquivo("PPPR", kMesAtual);
  recurso_ = LeLong(processosMaio, Posicao(corte_, 128, 56));
  insumo_ = LeLong(processosMaio, Posicao(corte_, 128, 48));
  imagem_ = LeLong(processosMaio, Posicao(corte_, 128, 64));
  apontamento_ = LeLong(processosMaio, Posicao(corte_, 128, 52));
  etiqueta_ = LeLong(processosMaio, Posicao(corte_, 128, 60));
}

// A report of DOBRA, the process that receives them: the process links it in "PPRA".
void EmpresaChecksOP::SemeiaApontamento() {
  ObjetoServidor<IQVPP_OP> ordens(CLSID_QVPP_OP, IID_IQVPP_OP);
  ASSERT_TRUE(ordens.Valido());
  SemeiaChecksOP::InicializaCompleto(ordens);
  // The report names the order by its whole key and the process by its register pointer,
  // processos_[1], not by the record number dobra_. The time span, 600 to 660, starts after the
  // 480 to 540 of the simple report made on the same day with the same operation, so the two do
  // not overlap.
  auto apontamento = Zerado<_REG_VARMO_OP_APONTAMENTO>();
  apontamento.lPonteiroOP = chaveMaio_;
  apontamento.lPonteiroProcesso = processos_[1];
  apontamento.lPonteiroOperacaoProducao = operacoes_[0];
  apontamento.vQuantidadeApontada = Unidades(2);
  apontamento.cTipoProducao = 1;
  apontamento.cTipoItem = 1;
  apontamento.usDataApontamentoInicio = apontamento.usDataApontamentoFim = Dia(10, 5, 2024);
  apontamento.usHoraApontamentoInicio = 600;
  apontamento.usHoraApontamentoFim = 660;
  uint32_t chave = 0;
  ASSERT_EQ(ordens->GravaApontamento(apontamento, &chave), S_OK);
  // Read after the save, because it is the new report that fills this link in the process's
  // record.
  relacionamento_ = LeLong(Arquivo("PPPR", kMesAtual), Posicao(dobra_, 128, 68));
}

// Needs the May order already saved with its label, since the request names that order's key. Like
// the saves, it works through a completely initialised object.
void EmpresaChecksOP::SemeiaEtiquetasEmitidas() {
  ObjetoServidor<IQVPP_OP> ordens(CLSID_QVPP_OP, IID_IQVPP_OP);
  ASSERT_TRUE(ordens.Valido());
  SemeiaChecksOP::InicializaCompleto(ordens);
  _REG_PP_EMITIR_ETIQUETA_OPPS pedido{chaveMaio_, 1, 5, 0, 0};
  _REG_PP_LISTA_ETIQUETA_EMITIDAPS lista{};
  ASSERT_EQ(ordens.Objeto()->EmitirEtiquetas(pedido, &lista), S_OK);
  // One label is expected; the check also guards the read of element 0 below.
  ASSERT_EQ(lista.ulQuantidade, 1u);
  etiquetaEmitida_ = QVGetNumeroDaChave(lista.pregEtiquetas[0].ulChaveEtiqueta);
  // The server allocated the array and the caller owns it, as COM requires for output memory, so
  // it is released with CoTaskMemFree once the key has been copied out.
  CoTaskMemFree(lista.pregEtiquetas);
}
