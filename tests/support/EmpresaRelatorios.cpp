/*
 * Builds the company that the report tests run on and gathers what a report produced. SetUp writes
 * products, branches and technical sheets before the necessities and orders that name them, and
 * the layouts last. Orders are saved through the server and then edited in their month's files,
 * which is how they get a situation and a produced quantity. Tests take the report object from
 * Relatorios, and Conclui turns the output files and the transcript of calls into a Resultado.
 */
#include "tests/support/EmpresaRelatorios.h"

#include <cstring>
#include <filesystem>

#include "platform/com/classobject.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/hobrin/InfoExtras.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "platform/win32/codepage.h"
#include "server/idl/VarmoIdentificadores.h"
#include "tests/server/op/PeriodosOP.h"

namespace fs = std::filesystem;

const std::vector<uint16_t> kColunasNCP = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113};
const std::vector<uint16_t> kColunasPSF = {101, 102, 103, 104, 105, 106};
const std::vector<uint16_t> kColunasPXP = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
                                           111, 112, 113, 114, 115, 116, 117, 118, 119, 120};

// Products 1 to 40 in the product server's order. 10 has the sizes and colours of EmpresaRegras.
const std::vector<ProdutoRelatorioTeste> EmpresaRelatorios::kProdutos = {
    {kProdutoSoFichaServico, "P-01", "Linha", "01.01", "R1", 2, false, false},
    {kProdutoComGrades, "CAM-10", "Camisa", "02.10", "R10", 1, true, false},
    {kProdutoSemGrade, "CAL-20", "Cal\xE7" "a", "02.20", "R20", 2, false, false},
    {kProdutoDeTerceiros, "TER-30", "Tecido", "03.30", "R30", 1, false, false},
    {kProdutoSemFicha, "BOT-40", "Bot\xE3o", "04.40", "R40", 1, false, true},
};

// Product 10 is hidden at branch 1; 20's sheet is of branch 2, 30's inactive, service 1's not a
// product's: none of them hides its product at branch 1.
const std::vector<FichaRelatorioTeste> EmpresaRelatorios::kFichas = {
    {kProdutoComGrades, 'P', kFilial, 'A'},
    {kProdutoSemGrade, 'P', kFilial2, 'A'},
    {kProdutoDeTerceiros, 'P', kFilial, 'I'},
    {kServico, 'S', kFilial, 'A'},
};

// Quantities count ten-thousandths, so 120000 is 12 units; the product without grades has zero for
// both items.
const std::vector<NecessidadeRelatorioTeste> EmpresaRelatorios::kNecessidades = {
    {kProdutoComGrades, 2, 4, kFilial, 95000},  // 9,5 of size 2, colour 4
    {kProdutoSemGrade, 0, 0, kFilial, 120000},
};

// After the product come the situation, the programmed and the produced quantity, in
// ten-thousandths: 100000 less 90000 is the 1 short of the first order.
const std::vector<OrdemRelatorioTeste> EmpresaRelatorios::kOrdens = {
    {kProdutoComGrades, 50, 100000, 90000},   // concluded, 1 short
    {kProdutoSemGrade, 50, 50000, 50000},     // concluded, no difference
    {kProdutoComGrades, 62, 95000, 120000},   // interrupted, 2,5 over
    {kProdutoSemGrade, 1, 70000, 0},          // not started: not in the report
};

void EmpresaRelatorios::SetUp() {
  ASSERT_NO_FATAL_FAILURE(EmpresaRegras::SetUp());
  Instalacao& instalacao = empresa_.GetInstalacao();
  instalacao.dir().Write("relatorios/.keep", "");
  instalacao.dir().Write("saida/.keep", "");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda", "Relatorios", instalacao.dir().windows_path() + "relatorios\\");
  ASSERT_NO_FATAL_FAILURE(SemeiaProdutos());
  ASSERT_NO_FATAL_FAILURE(SemeiaFiliais());
  ASSERT_NO_FATAL_FAILURE(SemeiaFichas());
  for (const NecessidadeRelatorioTeste& necessidade : kNecessidades) {
    // Keys are kept in the table's order, so necessidades_[i] belongs to kNecessidades[i]; a zero
    // key means the save gave none, and SetUp stops.
    necessidades_.push_back(GravaNecessidade(necessidade));
    ASSERT_NE(necessidades_.back(), 0u);
  }
  for (const OrdemRelatorioTeste& ordem : kOrdens) {
    // ordens_ follows kOrdens in the same way, the last key being that of the order not started.
    ordens_.push_back(GravaOrdem(ordem));
    ASSERT_NE(ordens_.back(), 0u);
  }
  ASSERT_NO_FATAL_FAILURE(SemeiaLayouts());
}

void EmpresaRelatorios::TearDown() {
  // Null when the test never asked for the report object. It is released before the base takes the
  // company apart.
  if (relatorios_) relatorios_->Release();
  relatorios_ = nullptr;
  EmpresaRegras::TearDown();
}

// The whole register is built in memory and written by one call at the end, so products, prices,
// units and grade items reach the files together.
void EmpresaRelatorios::SemeiaProdutos() {
  CadastroProdutosDF c;
  for (const ProdutoRelatorioTeste& p : kProdutos) {
    auto registro = Zerado<_REG_PRODUTOPS>();
    registro.lPonteiroProduto = p.ponteiro;
    registro.cTipo = 'P';
    registro.iPonteiroUnidadeMedidaEstoque = p.unidade;
    // Products without grades keep zero in both pointers.
    if (p.grades) {
      registro.iPonteiroGrade1 = kGradeTamanho;
      registro.iPonteiroGrade2 = kGradeCor;
    }
    // The comparison gives 1 for product 30 and 0 for the others.
    registro.cProdutoDeTerceiros = p.ponteiro == kProdutoDeTerceiros;
    registro.cInativo = p.inativo;
    ::Texto(registro.szCodigo, p.codigo);
    ::Texto(registro.szNome, p.nome);
    ::Texto(registro.szClassificacao, p.classificacao);
    ::Texto(registro.szReferencia, p.referencia);
    c.produtos.push_back(registro);
    // Each product gets a price entry of its own kind and pointer, as the service does below.
    c.precos.push_back({'P', 0, static_cast<uint32_t>(p.ponteiro), 1, {}});
  }
  auto servico = Zerado<_REG_SERVICOSPS>();
  servico.cTipo = 'S';
  servico.iPonteiroUnidadeMedida = 1;
  ::Texto(servico.szCodigo, "SRV-01");
  ::Texto(servico.szNome, "Costura");
  c.servicos.push_back(servico);
  c.precos.push_back({'S', 0, kServico, 1, {}});
  // Products name their unit by number, 1 or 2 in kProdutos, and no number is set in these
  // records, so their order matters.
  for (auto [codigo, casas] : std::vector<std::pair<const char*, uint8_t>>{{"UN", 2}, {"KG", 1}}) {
    auto unidade = Zerado<_REG_UNIDADES_MEDIDAPS>();
    ::Texto(unidade.szCodigo, codigo);
    unidade.cCasasDecimais = casas;
    c.unidades.push_back(unidade);
  }
  // The service's unit pointer is 1, so this list needs an entry, even one of zeros.
  auto unidadeServico = Zerado<_REG_UNIDADES_MEDIDA_SERVICOSPS>();
  c.unidadesServico.push_back(unidadeServico);
  // Sizes 1, 2, 3 and colours 7, 4, 9, as EmpresaRegras has them; each item named.
  for (auto [grade, item, nome] : std::vector<std::tuple<uint16_t, uint16_t, const char*>>{
           {kGradeTamanho, 1, "P"}, {kGradeTamanho, 2, "M"}, {kGradeCor, 7, "Azul"}, {kGradeTamanho, 3, "G"},
           {kGradeCor, 4, "Verde"}, {kGradeCor, 9, "Cinza"}}) {
    ItemGradeDF registro{};
    registro.iGrade = grade;
    // The item's number serves as its position and also, as text, as its code: colour 7 has the
    // code 7 and the name Azul.
    registro.regItem.iPosicao = item;
    ::Texto(registro.regItem.szCodigoItemGrade, std::to_string(item));
    ::Texto(registro.regItem.szNomeItemGrade, nome);
    c.itensGrade.push_back(registro);
  }
  // Called when the register is complete but not yet written, so that whatever it changes is saved
  // with the rest.
  AjustaProdutos(c);
  ASSERT_EQ(GravaCadastroProdutosDF(Instalacao::kEmpresa, c), S_OK);
}

void EmpresaRelatorios::SemeiaFiliais() {
  ASSERT_EQ(ServidorFiliais::GravaEmpresa(Instalacao::kEmpresa, "Industria de Teste Ltda"), S_OK);
  std::vector<__MIDL___MIDL_itf_Brisel_0000_0003> filiais;
  for (uint16_t codigo : {kFilial, kFilial2}) {
    auto filial = Zerado<__MIDL___MIDL_itf_Brisel_0000_0003>();
    filial.iCodigo = codigo;
    ::Texto(filial.szCodigo, std::to_string(codigo));
    ::Texto(filial.szNomeFantasia, codigo == kFilial ? "Matriz" : "Filial");
    filiais.push_back(filial);
  }
  ASSERT_EQ(ServidorFiliais::GravaFiliais(Instalacao::kEmpresa, filiais), S_OK);
  // The open period holds the pinned day and the twenty days around it.
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, {static_cast<uint16_t>(DiaFixado() - 20),
                                                                   static_cast<uint16_t>(DiaFixado() + 20), {}}),
            S_OK);
  DefineAcessoTotal(true, {kFilial, kFilial2});
}

void EmpresaRelatorios::SemeiaFichas() {
  for (const FichaRelatorioTeste& f : kFichas) {
    _REG_VARMO_PROCESSO_FICHA_TECNICAPS processo{};
    // processo_[0] and fluxo_[0] must already be filled when the sheets are seeded.
    processo.lPonteiroProcesso = processo_[0];
    processo.vCapacidadeProdutiva = Unidades(10);
    auto ficha = Zerado<_REG_VARMO_FICHA_TECNICAPS>();
    ficha.regPosicaoProdutoServico.lPonteiroProduto = static_cast<uint32_t>(f.ponteiro);
    ficha.lPonteiroFluxoProcesso = fluxo_[0];
    ficha.usPonteiroFilial = f.filial;
    ficha.cTipoProdutoServico = static_cast<uint8_t>(f.tipo);
    ficha.cAtivo = static_cast<uint8_t>(f.ativo);
    ficha.usQuantidadeProcessos = 1;
    // The sheet points at the local process record, which lives until the end of this iteration
    // and so outlasts the call to Grava.
    ficha.pregProcessos = &processo;
    int32_t ponteiro = 0;
    ASSERT_EQ(hub_.GetIFichaTecnica()->Grava(0, ficha, &ponteiro), S_OK) << f.ponteiro << " " << f.tipo;
  }
}

// A layout that fails does not hold back the next one, since a fatal assertion leaves GravaLayout
// alone; SetUp sees the failure once this returns.
void EmpresaRelatorios::SemeiaLayouts() {
  GravaLayout("NCP", "Todas", kColunasNCP);
  GravaLayout("PSF", "Todas", kColunasPSF);
  GravaLayout("PXP", "Todas", kColunasPXP);
}

void EmpresaRelatorios::DefineInfoExtra(int32_t processo, const std::vector<std::string>& campos, uint32_t ulChave,
                                        int campo, const char* valor) {
  // DefineHeader fills this in, and with ulChave it forms the origin of the link, so the header
  // has to be defined first.
  int32_t posicao = 0;
  ASSERT_EQ(CadastroInfoExtras::DefineHeader(Instalacao::kEmpresa, static_cast<IE_E_PROCESSO>(processo), campos,
                                             &posicao),
            S_OK);
  // A local object, so the connection stays alive until the fields have been written below.
  CConexaoInfoExtras conexao;
  ASSERT_EQ(conexao.Abre(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste), S_OK);
  CIEVinculo vinculo;
  vinculo.SetOrigem({posicao, ulChave});
  ASSERT_TRUE(vinculo.SetCampo(campo, valor));
  ASSERT_EQ(GravaCamposVinculo(vinculo), S_OK);
}

void EmpresaRelatorios::GravaLayout(const std::string& codigo, const std::string& nome,
                                    const std::vector<uint16_t>& colunas) {
  LayoutRelatorio layout;
  layout.nome = nome;
  layout.colunas = colunas;
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", codigo, layout)) << codigo << " " << nome;
}

void EmpresaRelatorios::DefineDigitosData(bool quatro) {
  // The whole record is read, one field changed and the record saved again, so that the other
  // settings keep their values.
  _REG_VARMO_MESTRE mestre{};
  ASSERT_EQ(hub_.GetIMestrePP()->Le(&mestre), S_OK);
  mestre.cDigitosDataRelatorio = quatro ? 1 : 0;
  ASSERT_EQ(hub_.GetIMestrePP()->Grava(mestre), S_OK);
}

uint32_t EmpresaRelatorios::GravaNecessidade(const NecessidadeRelatorioTeste& n) {
  auto registro = Zerado<_REG_VARMO_OP_NECESSIDADE>();
  registro.vQtdSolicitada.int64 = n.solicitada;
  registro.regPosProduto = {static_cast<uint32_t>(n.produto), n.item1, n.item2, 0};
  registro.usPonteiroFilial = n.filial;
  uint32_t chave = 0;
  // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that gives
  // a value. A save that sets no key leaves the zero that SetUp checks for.
  EXPECT_EQ(hub_.GetIOP()->GravaNecessidade(0, registro, &chave), S_OK);
  return chave;
}

uint32_t EmpresaRelatorios::GravaOrdem(const OrdemRelatorioTeste& ordem) {
  // What the production reports and the closing leave: the produced quantity and the situation.
  return GravaOrdemAjustada(ordem.produto, ordem.programada, [&](PPDiscoOP& op, PPDiscoItem& item) {
    // Both values go into the records on disk after the save; the first of kOrdens gets situation
    // 50 and 90000 produced of 100000.
    op.cSituacao = ordem.situacao;
    item.vQuantidadeProduzida.int64 = ordem.produzida;
  });
}

// Saves an order of one item and one process through the server and returns its key. The inputs
// are taken by value, so the vector's storage is this function's own and stays valid until GravaOP
// returns.
uint32_t EmpresaRelatorios::GravaOrdemComInsumos(int32_t produto, int64_t programada,
                                                 std::vector<_REG_VARMO_OP_PROCESSO_INSUMOPS> insumos) {
  auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
  item.vQuantidadeProgramada.int64 = programada;
  item.cTipoItem = 1;
  auto processo = Zerado<_REG_VARMO_OP_PROCESSOPS>();
  processo.lPonteiroProcesso = processo_[0];
  processo.cRecebeApontamento = 1;
  processo.cSituacao = 1;
  processo.usQuantidadeInsumos = static_cast<uint16_t>(insumos.size());
  // An empty list goes as a null pointer with a count of zero.
  processo.pregInsumos = insumos.empty() ? nullptr : insumos.data();
  return GravaOP(item, produto, &processo, 1);
}

// Saves a plain order, then lets ajusta change copies of its order and item records before both
// are put back in the month's files. This reaches fields that the save itself is not given.
uint32_t EmpresaRelatorios::GravaOrdemAjustada(int32_t produto, int64_t programada,
                                               const std::function<void(PPDiscoOP&, PPDiscoItem&)>& ajusta) {
  const uint32_t chave = GravaOrdemComInsumos(produto, programada, {});
  // A zero key would otherwise be taken for record 0 of month 0.
  if (chave == 0) return 0;

  // The low 12 bits of the key are the month and the rest the record number: 0x3845 is record 3 of
  // month 0x845, which is 2117 or May 2024.
  const uint16_t usMesAno = chave & 0xFFF;
  const std::string nomeOP = MesOP::Nome("PPOP", usMesAno);
  const std::string nomeIT = MesOP::Nome("PPIT", usMesAno);
  std::string ordens = empresa_.Le(nomeOP);
  std::string itens = empresa_.Le(nomeIT);
  PPDiscoOP op;
  char* bytesOP = &ordens[(chave >> 12) * sizeof op];
  // Copied out and back with memcpy because the bytes of a string need not be aligned for the
  // structure.
  std::memcpy(&op, bytesOP, sizeof op);
  PPDiscoItem disco;
  // The order record holds the number of its first item, so it must be read before the item can be
  // found. The place is fixed before ajusta runs, so a changed ulPrimeiroItem does not move where
  // the item is written back.
  char* bytesItem = &itens[op.ulPrimeiroItem * sizeof disco];
  std::memcpy(&disco, bytesItem, sizeof disco);
  ajusta(op, disco);
  std::memcpy(bytesOP, &op, sizeof op);
  std::memcpy(bytesItem, &disco, sizeof disco);
  // Both files are rewritten whole from the copies read above, so a write made to them by ajusta
  // would be lost.
  empresa_.Escreve(nomeOP, ordens);
  empresa_.Escreve(nomeIT, itens);
  return chave;
}

void EmpresaRelatorios::AlteraRegistroOP(uint32_t chave, size_t deslocamento, const void* dados, size_t tamanho) {
  const std::string nomeOP = MesOP::Nome("PPOP", chave & 0xFFF);
  std::string op = empresa_.Le(nomeOP);
  // Order records are 256 bytes long: offset 10 of record 3 is byte 778. The caller keeps
  // deslocamento plus tamanho within one record, or the next one is overwritten.
  std::memcpy(&op[(chave >> 12) * 256 + deslocamento], dados, tamanho);
  empresa_.Escreve(nomeOP, op);
}

// Creates and initialises the report object at the first call and returns the same one afterwards.
// The fixture owns the reference and TearDown releases it, so callers must not. After a failed
// creation the result is null and the next call tries again.
IQVPP_Relatorios* EmpresaRelatorios::Relatorios() {
  if (relatorios_) return relatorios_;
  MULTI_QI resultado{&IID_IQVPP_Relatorios, nullptr, E_FAIL};
  EXPECT_EQ(CoCreateInstanceEx(CLSID_QVPP_Relatorios, nullptr, CLSCTX_LOCAL_SERVER, nullptr, 1, &resultado), S_OK);
  relatorios_ = static_cast<IQVPP_Relatorios*>(static_cast<void*>(resultado.pItf));
  if (relatorios_) {
    // A refusal is recorded as a test failure, but the object is still kept and returned.
    EXPECT_EQ(relatorios_->Inicializa(SessaoTeste(), 64), S_OK);
  }
  return relatorios_;
}

std::string EmpresaRelatorios::DiretorioSaida() { return empresa_.GetInstalacao().dir().path() + "/saida/"; }

// Names a file in the directory of DiretorioSaida, but as a Windows path for the module; Conclui
// looks for the files through the Linux path.
std::string EmpresaRelatorios::ArquivoSaida(const std::string& nome) {
  return empresa_.GetInstalacao().dir().windows_path() + "saida\\" + nome;
}

// Widens each char to one UTF-16 unit, so the text must be ASCII, and it ends at the first zero.
// The caller owns the result and frees it with SysFreeString. This member hides the global Texto
// that fills record fields, hence the :: in those calls.
BSTR EmpresaRelatorios::Texto(const std::string& texto) {
  std::u16string largo(texto.begin(), texto.end());
  return SysAllocString(largo.c_str());
}

// Fills the result from the two output files and from the transcript, out of which it rebuilds the
// cells of each main line. linha points at the line being filled and is null between lines, where
// cells are passed over.
void EmpresaRelatorios::Conclui(const std::string& nome, Resultado& resultado) {
  const std::string txt = DiretorioSaida() + nome + ".txt";
  // Counts as a file only when both the text and the HTML output exist, while the text is read
  // whenever it is there.
  resultado.arquivo = fs::exists(txt) && fs::exists(DiretorioSaida() + nome + ".html");
  if (fs::exists(txt)) resultado.texto = empresa_.GetInstalacao().dir().Read("saida/" + nome + ".txt");
  resultado.transcricao = CadastroRelatorios::Transcricao();
  std::vector<std::string>* linha = nullptr;
  for (const std::string& chamada : resultado.transcricao) {
    if (chamada == "InicializaLinha()") {
      resultado.linhas.emplace_back();
      // Taken anew for each line, because adding to the vector may move the earlier ones.
      linha = &resultado.linhas.back();
    } else if (chamada == "FinalizaLinha()" || chamada == "InicializaLinhaSubordinada()") {
      // The start of a subordinate line also closes the main one, so its cells are left out until
      // the next InicializaLinha.
      linha = nullptr;
    } else if (linha && chamada.rfind("Adiciona(\"", 0) == 0) {
      // The last closing quote is sought, so a quote and comma inside the text do not cut it. The
      // text starts at 10, the length of the opening part: in Adiciona("P-01", 3) the quote is at
      // 14, which leaves the four characters P-01.
      const size_t fim = chamada.rfind("\", ");
      linha->push_back(chamada.substr(10, fim - 10));
    } else if (linha && chamada.rfind("AdicionaPorInformacaoExtra(", 0) == 0) {
      // The value starts after the four characters of the first equals sign with its spaces and
      // opening quote, and ends at the last closing quote.
      const size_t inicio = chamada.find(" = \"") + 4;
      linha->push_back(chamada.substr(inicio, chamada.rfind("\", ") - inicio));
    }
  }
}
