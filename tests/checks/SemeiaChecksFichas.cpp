/*
 * Fills a test company with two technical sheets, one for a product and one for a service, and
 * keeps their keys and record numbers in the fixture. SetUp drives the work: the registers are
 * saved first, because the sheets refer to the processes, flow and collection among them, and then
 * the sheets go through the server's save calls. Those calls return just the sheet keys, so the
 * numbers of the records below a sheet are taken from the raw data files, where one record leads
 * to the next. The methods share results through members, so their order matters.
 */
#include <cstring>
#include <vector>

#include "platform/family/base/ProdutoDF.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "server/idl/VarmoColecaoMetas.h"
#include "server/idl/VarmoFichaTecnicaMestre.h"
#include "server/idl/VarmoIdentificadores.h"
#include "server/idl/VarmoTipoOPProcessos.h"
#include "tests/checks/EmpresaChecksFichas.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/ObjetoServidor.h"

namespace {
namespace SemeiaChecksFichas {

using E = EmpresaChecksFichas;

// Own products and one held for others, in unit 1, priced under table 1, the master settings'
// sale table; the service likewise.
CadastroProdutosDF ProdutosFichas() {
  // The rows of the loop fill this by position: pointer, grid, then the mark for products held for
  // others.
  struct Produto {
    int32_t ponteiro;
    uint16_t grade;
    uint8_t terceiros;
  };
  CadastroProdutosDF c;
  // Only the sheet product has a grid; both inputs carry grid 0. The price row is added in the
  // same pass, so no product is left without one.
  for (const Produto& p : {Produto{E::kProdutoFicha, E::kGrade, 0}, Produto{E::kInsumo, 0, 0},
                          Produto{E::kInsumoDeTerceiros, 0, 1}}) {
    auto produto = Zerado<_REG_PRODUTOPS>();
    produto.lPonteiroProduto = p.ponteiro;
    produto.iPonteiroGrade1 = p.grade;
    produto.cProdutoDeTerceiros = p.terceiros;
    produto.cTipo = 'P';
    produto.iPonteiroUnidadeMedidaEstoque = 1;
    c.produtos.push_back(produto);
    c.precos.push_back({'P', 0, static_cast<uint32_t>(p.ponteiro), 1, {}});
  }
  auto servico = Zerado<_REG_SERVICOSPS>();
  servico.cTipo = 'S';
  servico.iPonteiroUnidadeMedida = 1;
  c.servicos = {servico};
  c.precos.push_back({'S', 0, E::kServico, 1, {}});
  c.unidades = {Zerado<_REG_UNIDADES_MEDIDAPS>()};
  c.unidadesServico = {Zerado<_REG_UNIDADES_MEDIDA_SERVICOSPS>()};
  // Items 1 and 2 get both a grid entry and a price row. Sheet 1 uses the same numbers, item 1 in
  // its header and both in the grid lines of its first input, so the two places must change
  // together.
  for (uint16_t item : {1, 2}) {
    ItemGradeDF registro{};
    registro.iGrade = E::kGrade;
    registro.regItem.iPosicao = item;
    c.itensGrade.push_back(registro);
    ItemTabelaPrecoDF preco{};
    preco.regFiltro = {E::kProdutoFicha, 1, item, 0, 0, 0};
    c.itensTabelaPreco.push_back(preco);
  }
  return c;
}

// Just the product and the quantity vary. The input starts without grid lines; a caller that wants
// them sets the grid, the count and the array itself.
_REG_VARMO_PRODUTO_FICHA_TECNICAPS Insumo(int32_t produto, int64_t unidades) {
  auto insumo = Zerado<_REG_VARMO_PRODUTO_FICHA_TECNICAPS>();
  insumo.regPosicaoProduto.lPonteiroProduto = static_cast<uint32_t>(produto);
  insumo.vQuantidade = Unidades(unidades);
  insumo.v8ValorUnitario = Unidades(3);
  insumo.usPonteiroLocalEstocagem = E::kLocal;
  insumo.cPermiteAlterar = 1;
  return insumo;
}

// Costs and capacity are fixed, so two processes differ by pointer and detail text. The caller
// attaches inputs, tolerances, labels and images, each with its count.
_REG_VARMO_PROCESSO_FICHA_TECNICAPS Processo(int32_t ponteiro, const char* detalhe) {
  auto processo = Zerado<_REG_VARMO_PROCESSO_FICHA_TECNICAPS>();
  processo.lPonteiroProcesso = ponteiro;
  processo.v8CustoProcesso = Unidades(2);
  processo.v8CustoProcessoTerceirizacao = Unidades(1);
  processo.vCapacidadeProdutiva = Unidades(10);
  processo.cApontarPesoBruto = 1;
  Texto(processo.szDetalhe, detalhe);
  return processo;
}

// Gives the header alone: the caller must attach the processes and their count before saving.
_REG_VARMO_FICHA_TECNICAPS Ficha(uint8_t tipo, int32_t produto, int32_t fluxo, uint8_t decimais) {
  auto ficha = Zerado<_REG_VARMO_FICHA_TECNICAPS>();
  ficha.regPosicaoProdutoServico.lPonteiroProduto = static_cast<uint32_t>(produto);
  ficha.cTipoProdutoServico = tipo;
  ficha.lPonteiroFluxoProcesso = fluxo;
  ficha.usPonteiroFilial = E::kFilial;
  ficha.cAtivo = 'A';
  ficha.cQuantidadeCasasDecimaisEstoque = decimais;
  return ficha;
}

}  // namespace SemeiaChecksFichas
}  // namespace

// A failed ASSERT leaves just the method it stands in, so each step is wrapped; otherwise SetUp
// would go on to save sheets with pointers that were not filled.
void EmpresaChecksFichas::SetUp() {
  // The company's SetUp registered and linked the server: the first creation below starts a run.
  ASSERT_NO_FATAL_FAILURE(ChecksHost::SetUp());
  ASSERT_NO_FATAL_FAILURE(SemeiaDependenciasFichas());
  ASSERT_NO_FATAL_FAILURE(SemeiaFichasTecnicas());
  EncerraServidor();
}

// Joins two words, low word first: bytes 01 00 02 00 give 1 + 2 * 65536 = 131073. The high word is
// widened before the shift so that a set top bit cannot overflow a signed int.
uint32_t EmpresaChecksFichas::LeLong(const std::string& nome, size_t posicao) const {
  return LeWord(nome, posicao) | (static_cast<uint32_t>(LeWord(nome, posicao + 2)) << 16);
}

// Low byte first: 34 12 gives 0x1234. The bytes pass through uint8_t because char may be signed,
// and a value from 0x80 up would spread its sign over the other byte. A position whose two bytes
// do not fit in the file gives 0, not a failure.
uint16_t EmpresaChecksFichas::LeWord(const std::string& nome, size_t posicao) const {
  const std::string bytes = empresa_.Le(nome);
  if (bytes.size() < posicao + 2) return 0;
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[posicao]) | (static_cast<uint8_t>(bytes[posicao + 1]) << 8));
}

// Saves in order of reference: the order type and both processes must exist before the flow, which
// stores their pointers.
void EmpresaChecksFichas::SemeiaDependenciasFichas() {
  const std::string e = Instalacao::kEmpresa;
  ASSERT_EQ(GravaCadastroProdutosDF(e, SemeiaChecksFichas::ProdutosFichas()), S_OK);

  // The branches are read through the company's record.
  ASSERT_EQ(ServidorFiliais::GravaEmpresa(e, "Confeccao Teste"), S_OK);
  ASSERT_EQ(ServidorFiliais::GravaFiliais(e, {__MIDL___MIDL_itf_Brisel_0000_0003{}}), S_OK);
  ASSERT_NO_FATAL_FAILURE(SemeiaLocalEstoque(estoque_, kFilial));

  ObjetoServidor<IQVPP_TipoOP> tipos(CLSID_QVPP_TipoOP, IID_IQVPP_TipoOP);
  ASSERT_TRUE(tipos.Valido());
  auto tipo = Zerado<_REG_VARMO_TIPO_OPPS>();
  Texto(tipo.szCodigo, "TF");
  Texto(tipo.szDescricao, "Tipo");
  tipo.cAtivo = 'A';
  ASSERT_EQ(tipos->Grava(0, tipo, &tipoOP_), S_OK);

  ObjetoServidor<IQVPP_Processo> processos(CLSID_QVPP_Processo, IID_IQVPP_Processo);
  ASSERT_TRUE(processos.Valido());
  // The two arrays run in parallel, so the pointer of CORTE lands in corte_ and that of MONTAGEM
  // in montagem_.
  int32_t* ponteiros[] = {&corte_, &montagem_};
  const char* codigos[] = {"CORTE", "MONTAGEM"};
  for (int i = 0; i < 2; ++i) {
    auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
    Texto(processo.szCodigo, codigos[i]);
    Texto(processo.szDescricao, codigos[i]);
    processo.cAtivo = 'A';
    ASSERT_EQ(processos->Grava(0, processo, ponteiros[i]), S_OK);
  }

  ObjetoServidor<IQVPP_FluxoProcesso> fluxos(CLSID_QVPP_FluxoProcesso, IID_IQVPP_FluxoProcesso);
  ASSERT_TRUE(fluxos.Valido());
  _REG_VARMO_FLUXO_PROCESSOPS etapas[] = {{corte_, 1, {}}, {montagem_, 1, {}}};
  auto fluxo = Zerado<_REG_VARMO_FLUXOPS>();
  Texto(fluxo.szCodigo, "FC");
  Texto(fluxo.szDescricao, "Confeccao");
  fluxo.cAtivo = 'A';
  fluxo.lPonteiroTipoOP = tipoOP_;
  fluxo.usQtdProcessos = 2;
  fluxo.pregProcessos = etapas;
  ASSERT_EQ(fluxos->GravaFluxo(0, fluxo, &fluxo_), S_OK);

  ObjetoServidor<IQVPP_Colecao> colecoes(CLSID_QVPP_Colecao, IID_IQVPP_Colecao);
  ASSERT_TRUE(colecoes.Valido());
  auto colecao = Zerado<_REG_PP_COLECAOPS>();
  Texto(colecao.szCodigo, "VERAO");
  Texto(colecao.szDescricao, "Verao");
  colecao.cSituacao = 1;
  ASSERT_EQ(colecoes->Grava(0, colecao, &projeto_), S_OK);
}

// The sheet is a tree of locals joined by bare pointers: header to processes, process to inputs,
// input to grid lines. They must stay alive and in place until the last call that takes the
// header, and each count must match its array.
void EmpresaChecksFichas::SemeiaFichasTecnicas() {
  ObjetoServidor<IQVPP_FichaTecnica> fichas(CLSID_QVPP_FichaTecnica, IID_IQVPP_FichaTecnica);
  ASSERT_TRUE(fichas.Valido());

  // Sheet 1: the grid lines of input 20 name the sheet product's items.
  _REG_PP_GRADE_PRODUTO_FICHAPS grades[2];
  for (uint16_t i = 0; i < 2; ++i) {
    grades[i] = Zerado<_REG_PP_GRADE_PRODUTO_FICHAPS>();
    grades[i].vQuantidade = Unidades(1 + i);
    grades[i].usPonteiroItemGradeProduto = static_cast<uint16_t>(1 + i);
  }
  _REG_VARMO_PRODUTO_FICHA_TECNICAPS insumosCorte[] = {SemeiaChecksFichas::Insumo(kInsumo, 2),
                                                       SemeiaChecksFichas::Insumo(kInsumoDeTerceiros, 1)};
  // This grid belongs to the sheet product; the input itself was registered with grid 0.
  insumosCorte[0].usPonteiroGradeProduto = kGrade;
  insumosCorte[0].usQuantidadeGradeProduto = 2;
  insumosCorte[0].pregGradeProduto = grades;
  auto tolerancia = Zerado<_REG_VARMO_TOLERANCIA_PARA_APONTAMENTOPS>();
  tolerancia.vQtdMinima = Unidades(1);
  tolerancia.vQtdMaxima = Unidades(5);
  Texto(tolerancia.szDescricao, "Faixa");
  auto etiqueta = Zerado<_REG_PP_ETIQUETA_FICHA_TECNICAPS>();
  etiqueta.usQuantidade = 2;
  Texto(etiqueta.szDescricao, "Etiqueta");
  Texto(etiqueta.szLeiaute, "ETQ-CORTE");
  _REG_VARMO_PRODUTO_FICHA_TECNICAPS insumoMontagem = SemeiaChecksFichas::Insumo(kInsumo, 1);
  _REG_VARMO_PROCESSO_FICHA_TECNICAPS processos[] = {SemeiaChecksFichas::Processo(corte_, "Cortar"),
                                                     SemeiaChecksFichas::Processo(montagem_, "Montar")};
  processos[0].usQuantidadeProdutos = 2;
  processos[0].pregProdutos = insumosCorte;
  processos[0].usQuantidadeTolerancia = 1;
  processos[0].pregTolerancias = &tolerancia;
  processos[0].usQtdEtiquetas = 1;
  processos[0].pregEtiquetas = &etiqueta;
  processos[1].usQuantidadeProdutos = 1;
  processos[1].pregProdutos = &insumoMontagem;
  auto ficha = SemeiaChecksFichas::Ficha('P', kProdutoFicha, fluxo_, 4);
  ficha.regPosicaoProdutoServico.iPonteiroItemGrade1 = 1;
  ficha.lPonteiroColecao = projeto_;
  ficha.usQuantidadeProcessos = 2;
  ficha.pregProcessos = processos;
  ASSERT_EQ(fichas->Grava(0, ficha, &fichaProduto_), S_OK);

  // Images go in by a second call that needs the sheet's key, so they are attached after Grava has
  // returned it. The header points at processos, so changing processos[0] is enough for
  // GravaImagens to find the image.
  auto imagem = Zerado<_REG_PP_IMAGEM_FICHA_TECNICAPS>();
  Texto(imagem.szNomeInterno, "corte-0001.png");
  Texto(imagem.szNomeExterno, "corte.png");
  imagem.cImagemExportacaoOP = 1;
  processos[0].usQtdImagens = 1;
  processos[0].pregImagens = &imagem;
  ASSERT_EQ(fichas->GravaImagens(fichaProduto_, ficha), S_OK);

  // Sheet 2: a service with one process and nothing under it.
  _REG_VARMO_PROCESSO_FICHA_TECNICAPS servico = SemeiaChecksFichas::Processo(corte_, "");
  auto fichaServico = SemeiaChecksFichas::Ficha('S', kServico, fluxo_, 2);
  fichaServico.usQuantidadeProcessos = 1;
  fichaServico.pregProcessos = &servico;
  ASSERT_EQ(fichas->Grava(0, fichaServico, &fichaServico_), S_OK);

  // Header records are 64 bytes long and hold the first process at byte 8, so sheet 1 would be
  // read at 64 * 1 + 8 = 72.
  processoCorte_ = LeLong("PPFTCABE.DAT", 64 * fichaProduto_ + 8);
  // Relies on the two processes, saved in one call, having consecutive records in array order.
  processoMontagem_ = processoCorte_ + 1;
  processoServico_ = LeLong("PPFTCABE.DAT", 64 * fichaServico_ + 8);
  // The 88-byte process record links its details in neighbouring 4-byte fields from 40 to 52; for
  // process 2 the input is at 88 * 2 + 40 = 216.
  insumo_ = LeLong("PPFTPROC.DAT", 88 * processoCorte_ + 40);
  tolerancia_ = LeLong("PPFTPROC.DAT", 88 * processoCorte_ + 44);
  etiqueta_ = LeLong("PPFTPROC.DAT", 88 * processoCorte_ + 48);
  imagem_ = LeLong("PPFTPROC.DAT", 88 * processoCorte_ + 52);
  grade_ = LeLong("PPFTPROD.DAT", 64 * insumo_ + 50);
}
