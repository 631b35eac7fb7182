#include "demo/SementeDemo.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "foundation/QVData.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/base/UsuarioDF.h"
#include "platform/family/contabil/ServidorContabil.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "platform/family/salvik/LeiauteImportacao.h"
#include "platform/family/vendas/PedidoFT.h"
#include "platform/win32/codepage.h"

namespace {

constexpr uint16_t kTabelaVarejo = 1;
constexpr uint16_t kTabelaAtacado = 2;
constexpr uint16_t kGradeTamanho = 1;
constexpr uint16_t kUnidadePeca = 1;
constexpr uint16_t kUnidadeQuilo = 2;
constexpr int32_t kCamiseta = kDemoCamiseta;
constexpr int32_t kMalha = kDemoMalha;
constexpr uint16_t kItemGradeM = kDemoItemGradeM;
constexpr uint16_t kLocalAlmoxarifado = kDemoAlmoxarifado;
constexpr uint16_t kLocalProducao = 2;

// A text field: the text cut to leave its terminator, zeros after.
template <size_t N>
void Texto(char (&campo)[N], const char* texto) {
  std::memset(campo, 0, N);
  std::memcpy(campo, texto, std::min(std::strlen(texto), N - 1));
}

template <class Registro>
Registro Zerado() {
  Registro registro;
  std::memset(&registro, 0, sizeof registro);
  return registro;
}

CY Valor(int64_t centesimos) {
  CY valor;
  valor.int64 = centesimos * 100;
  return valor;
}

HRESULT SemeiaFilial(const std::string& empresa, uint16_t usData) {
  auto filial = Zerado<__MIDL___MIDL_itf_Brisel_0000_0003>();
  filial.iCodigo = kDemoFilial;
  Texto(filial.szNomeFantasia, "DEMO Matriz");
  Texto(filial.szLocalizacao, "SP");
  Texto(filial.szCodigo, "MATRIZ");
  if (const HRESULT hr = ServidorFiliais::GravaFiliais(empresa, {filial}); FAILED(hr)) return hr;
  auto parametros = Zerado<_REG_CN_PARAMETROSPS>();
  parametros.cIntegraPedidos = 1;
  if (const HRESULT hr = ServidorFiliais::GravaParametros(empresa, parametros); FAILED(hr)) return hr;
  auto periodo = Zerado<_REG_CN_PERIODOPS>();
  periodo.usDataInferior = QVMesAnoParaData(1, QVDataParaMesAno(usData));
  periodo.usDataSuperior = QVUltimoDiaDoMes(QVDataParaMesAno(usData));
  return ServidorFiliais::GravaPeriodo(empresa, periodo);
}

HRESULT SemeiaUsuarios(const std::string& empresa) {
  std::vector<UsuarioDF> usuarios(2, Zerado<UsuarioDF>());
  usuarios[0].lChave = 1;
  Texto(usuarios[0].regUsuario.szNome, "Administrador");
  Texto(usuarios[0].regUsuario.szApelido, "ADMIN");
  usuarios[0].regUsuario.cUsuarioSupervisor = 1;
  usuarios[1].lChave = 2;
  Texto(usuarios[1].regUsuario.szNome, "Operador de producao");
  Texto(usuarios[1].regUsuario.szApelido, "OPERADOR");
  for (UsuarioDF& usuario : usuarios) usuario.regPermissoes.cPermissao[kDemoFilial] = 1;
  return GravaUsuariosDF(empresa, usuarios);
}

HRESULT SemeiaProdutos(const std::string& empresa) {
  CadastroProdutosDF c;
  c.unidades.assign(2, Zerado<_REG_UNIDADES_MEDIDAPS>());
  Texto(c.unidades[kUnidadePeca - 1].szCodigo, "PC");
  Texto(c.unidades[kUnidadePeca - 1].szDescricao, "Peca");
  Texto(c.unidades[kUnidadeQuilo - 1].szCodigo, "KG");
  Texto(c.unidades[kUnidadeQuilo - 1].szDescricao, "Quilograma");
  c.unidades[kUnidadeQuilo - 1].cCasasDecimais = 3;

  // The finished product on the size grid, and the knitted fabric it is cut from.
  c.produtos.assign(2, Zerado<_REG_PRODUTOPS>());
  _REG_PRODUTOPS& camiseta = c.produtos[0];
  camiseta.lPonteiroProduto = kCamiseta;
  Texto(camiseta.szCodigo, "CAM-01");
  Texto(camiseta.szNome, "Camiseta basica");
  camiseta.cTipo = 'P';
  camiseta.iPonteiroUnidadeMedidaEstoque = kUnidadePeca;
  camiseta.iPonteiroGrade1 = kGradeTamanho;
  camiseta.vPrecoVendaV8 = Valor(2990);
  _REG_PRODUTOPS& malha = c.produtos[1];
  malha.lPonteiroProduto = kMalha;
  Texto(malha.szCodigo, "MAL-01");
  Texto(malha.szNome, "Malha de algodao");
  malha.cTipo = 'P';
  malha.iPonteiroUnidadeMedidaEstoque = kUnidadeQuilo;
  malha.cQuantidadeCasasDecimaisEstoque = 3;
  malha.vPrecoVendaV8 = Valor(4200);

  c.precos = {{'P', 0, kCamiseta, kTabelaVarejo, Valor(2990)},
              {'P', 0, kCamiseta, kTabelaAtacado, Valor(2450)},
              {'P', 0, kMalha, kTabelaVarejo, Valor(4200)}};
  const char* const tamanhos[][2] = {{"P", "Pequeno"}, {"M", "Medio"}, {"G", "Grande"}};
  for (uint16_t i = 0; i < 3; ++i) {
    ItemGradeDF item{};
    item.iGrade = kGradeTamanho;
    item.regItem.iPosicao = static_cast<uint16_t>(i + 1);
    Texto(item.regItem.szCodigoItemGrade, tamanhos[i][0]);
    Texto(item.regItem.szNomeItemGrade, tamanhos[i][1]);
    c.itensGrade.push_back(item);
    // Each size has its retail price, which the product information of an order's size reads.
    ItemTabelaPrecoDF preco{};
    preco.regFiltro = {kCamiseta, kTabelaVarejo, static_cast<uint16_t>(i + 1), 0, 0, 0};
    preco.regItem.vPrecoVendaV8 = Valor(2990);
    c.itensTabelaPreco.push_back(preco);
  }
  return GravaCadastroProdutosDF(empresa, c);
}

HRESULT SemeiaRequerente(const std::string& empresa) {
  auto requerente = Zerado<tagREG_REQUERENTEPS>();
  requerente.lPosicao = kDemoRequerente;
  requerente.iPonteiroFilial = kDemoFilial;
  requerente.lCodigo = 1;
  Texto(requerente.szNome, "Almoxarifado central");
  Texto(requerente.szApelido, "ALMOX");
  const std::vector<RequerenteUsuarioDF> usuarios = {{kDemoFilial, 1, kDemoRequerente},
                                                     {kDemoFilial, 2, kDemoRequerente}};
  return GravaRequerentesDF(empresa, {requerente}, usuarios);
}

// An order of 120 shirts in size M, emitted five days before the installation's date and due at
// the end of its month.
HRESULT SemeiaPedido(const std::string& empresa, uint16_t usData) {
  const uint16_t entrega = QVUltimoDiaDoMes(QVDataParaMesAno(usData));
  PedidoSemeadoFT pedido;
  pedido.ulChave = kDemoPedido;
  pedido.regPedido.lPonteiroCliente = 1;
  pedido.regPedido.iPonteiroFilial = kDemoFilial;
  pedido.regPedido.iDataEmissao = static_cast<uint16_t>(usData - 5);
  pedido.regPedido.iDataEntrega = entrega;
  Texto(pedido.regPedido.szOrdemCompraCliente, "OC-2026-015");
  ItemPedidoSemeadoFT item;
  item.regItem.regPosProdutoServico = {static_cast<uint32_t>(kCamiseta), kItemGradeM, 0, 0};
  item.regItem.vQuantidade = Valor(12000);
  item.regItem.iDataEntrega = entrega;
  pedido.itens = {item};
  return GravaPedidosFT(empresa, {pedido});
}

// Branch 1's two storage places in one storage group, the inventory master and a grid for each
// kind of movement (numbered by its place in the record); then the opening stock: the shirts of
// each size in the store room, the fabric split between the store room and the shop floor. The 25
// shirts in size M fall short of the order's 120, so that a requirement has something to cover.
HRESULT SemeiaEstoque(const std::string& empresa) {
  CadastroEstoqueES c;
  const char* const locais[][3] = {{"ALMOX", "Almoxarifado", "EST.01"}, {"PRODUCAO", "Producao", "EST.02"}};
  for (const auto& texto : locais) {
    auto local = Zerado<LocalES>();
    Texto(local.regLocal.szCodigo, texto[0]);
    Texto(local.regLocal.szNome, texto[1]);
    Texto(local.regLocal.szClassificacao, texto[2]);
    local.iPonteiroFilial = kDemoFilial;
    c.locais.push_back(local);
  }
  auto grupo = Zerado<_REG_ES_GRUPO_ARMAZENAGEMPS>();
  grupo.iPonteiroFilial = kDemoFilial;
  Texto(grupo.szCodigo, "EST");
  c.grupos = {grupo};
  c.mestre = {Zerado<_REG_ES_MESTREPS>()};
  auto grades = Zerado<_REG_ES_GRADES_CONTABILIZACAOPS>();
  grades.iPonteiroFilial = kDemoFilial;
  for (uint16_t i = 0; i < 16; ++i) grades.iGrade[i] = static_cast<uint16_t>(i + 1);
  c.grades = {grades};
  if (const HRESULT hr = GravaCadastroEstoqueES(empresa, c); FAILED(hr)) return hr;

  // Each key's balance and its position's unit cost are set, not added to, so a second run leaves
  // the same stock.
  auto saldo = [](int32_t produto, uint16_t itemGrade, uint16_t local, int64_t centesimos, int64_t custoCentesimos) {
    SaldoInicialES inicial{Zerado<_REG_ES_CHAVE_SALDOPS>(), Valor(centesimos)};
    inicial.regChave.regPosicaoProduto = {static_cast<uint32_t>(produto), itemGrade, 0, 0};
    inicial.regChave.iPonteiroFilial = kDemoFilial;
    inicial.regChave.iPonteiroLocalArmazenagem = local;
    inicial.v8ValorUnitario.int64 = custoCentesimos * 1000000;
    return inicial;
  };
  return GravaSaldosIniciaisES(empresa, {saldo(kCamiseta, 1, kLocalAlmoxarifado, 4000, 980),
                                         saldo(kCamiseta, kItemGradeM, kLocalAlmoxarifado, 2500, 980),
                                         saldo(kCamiseta, 3, kLocalAlmoxarifado, 3000, 1020),
                                         saldo(kMalha, 0, kLocalAlmoxarifado, 35050, 1890),
                                         saldo(kMalha, 0, kLocalProducao, 4225, 1890)});
}

// The accounting side: a customer who is a person and a supplier that is a company, each an account
// of the ledger chart that carries its participant number. The customer's postal code is kept
// without its leading zero and punctuated on reading; the supplier's stays as kept. The customer
// has the tax-rate table of the state.
HRESULT SemeiaContabil(const std::string& empresa) {
  auto aliquotas = Zerado<_REG_CT_ALIQUOTASPS>();
  const uint16_t percentuais[] = {1800, 1200, 165, 760, 0};  // hundredths
  std::memcpy(aliquotas.usPercentual, percentuais, sizeof percentuais);
  Texto(aliquotas.szTexto, "ICMS SP");
  if (const HRESULT hr = GravaAliquotasCT(empresa, kDemoAliquotasSP, aliquotas); FAILED(hr)) return hr;

  ParticipanteCT cliente;
  cliente.numero = kDemoParticipanteCliente;
  cliente.participante.cFlags = kCTParticipanteCliente | kCTParticipantePessoa;
  cliente.participante.cFlagsSimNao = 0x01;
  cliente.participante.cAliquota = 'S';
  cliente.participante.cTemAliquota = 'S';
  cliente.participante.usCodigoAliquota = kDemoAliquotasSP;
  Texto(cliente.participante.szCodigoCurto, "CLI-0501");
  Texto(cliente.participante.szNome, "Maria Aparecida Souza");
  Texto(cliente.participante.szCnpjCpf, "123.456.789-01");
  cliente.pessoa = Zerado<_REG_CT_DADOS_PESSOAPS>();
  Texto(cliente.pessoa->szRG, "12.345.678-9");
  cliente.pessoa->cSexo = 'F';
  cliente.pessoa->cEstadoCivil = 'C';
  cliente.pessoa->usComplemento = 1;
  Texto(cliente.pessoa->szProfissao, "Lojista");
  cliente.pessoaComplemento = Zerado<_REG_CT_DADOS_PESSOA_COMPLEMENTOPS>();
  Texto(cliente.pessoaComplemento->szNomePai, "Jose Souza");
  Texto(cliente.pessoaComplemento->szNomeMae, "Ana Aparecida Souza");
  // 123.456.789-01 in packed decimal, its last nibble the end mark.
  const uint8_t cpf[] = {0x12, 0x34, 0x56, 0x78, 0x90, 0x1A};
  std::memcpy(cliente.pessoaComplemento->cCpfCompactado, cpf, sizeof cpf);
  cliente.endereco = Zerado<_REG_CT_ENDERECOPS>();
  Texto(cliente.endereco->szCep, "1310100");
  Texto(cliente.endereco->szNumero, "1000");
  Texto(cliente.endereco->szLogradouro, "Avenida Paulista");
  Texto(cliente.endereco->szBairro, "Bela Vista");
  Texto(cliente.endereco->szCidade, "Sao Paulo");
  Texto(cliente.endereco->szUF, "SP");
  Texto(cliente.endereco->szTelefone, "(11) 3000-1000");
  cliente.endereco->usFlags = kCTEnderecoPontuaCep | kCTEnderecoSemValor;
  cliente.complemento = Zerado<_REG_CT_PARTICIPANTE_COMPLEMENTOPS>();
  cliente.complemento->cFlags = 0x01;
  if (const HRESULT hr = GravaParticipanteCT(empresa, cliente); FAILED(hr)) return hr;

  ParticipanteCT fornecedor;
  fornecedor.numero = kDemoParticipanteFornecedor;
  fornecedor.participante.cFlags = kCTParticipanteFornecedor;
  Texto(fornecedor.participante.szCodigoCurto, "FOR-0502");
  Texto(fornecedor.participante.szNome, "Fiacao Horizonte S.A.");
  Texto(fornecedor.participante.szCnpjCpf, "12.345.678/0001-95");
  fornecedor.empresa = Zerado<_REG_CT_DADOS_EMPRESAPS>();
  Texto(fornecedor.empresa->szInscricaoEstadual, "250.123.456");
  Texto(fornecedor.empresa->szNomeFantasia, "Fiacao Horizonte");
  fornecedor.endereco = Zerado<_REG_CT_ENDERECOPS>();
  Texto(fornecedor.endereco->szCep, "89010000");
  Texto(fornecedor.endereco->szNumero, "250");
  Texto(fornecedor.endereco->szLogradouro, "Rua XV de Novembro");
  Texto(fornecedor.endereco->szBairro, "Centro");
  Texto(fornecedor.endereco->szCidade, "Blumenau");
  Texto(fornecedor.endereco->szUF, "SC");
  fornecedor.endereco->usFlags = kCTEnderecoSemValor;
  fornecedor.complemento = Zerado<_REG_CT_PARTICIPANTE_COMPLEMENTOPS>();
  if (const HRESULT hr = GravaParticipanteCT(empresa, fornecedor); FAILED(hr)) return hr;

  // The ledger chart: one account for each participant and the orders' production in progress,
  // read by account number (the chart's settings keep the participant-number mode off).
  auto conta = [](int32_t numero, const char* classificacao, const ParticipanteCT& participante) {
    auto registro = Zerado<_RegContaPS>();
    registro.lIndCon = numero;
    registro.lParticipante = participante.numero;
    Texto(registro.szClassificacao, classificacao);
    Texto(registro.szNome, participante.participante.szNome);
    registro.cTipo = 'A';
    Texto(registro.szCnpjCpf, participante.participante.szCnpjCpf);
    Texto(registro.szCodigoUsado, participante.participante.szCodigoCurto);
    return registro;
  };
  std::vector<_RegContaPS> contas = {conta(kDemoContaCliente, "1.1.2.01.0501", cliente),
                                     conta(kDemoContaFornecedor, "2.1.1.01.0502", fornecedor)};
  contas[0].cCliente = 'S';
  contas[1].cFornecedor = 'S';
  auto producao = Zerado<_RegContaPS>();
  producao.lIndCon = kDemoContaProducao;
  Texto(producao.szClassificacao, "1.1.5.01.0001");
  Texto(producao.szNome, "Produtos em elaboracao");
  producao.cTipo = 'A';
  contas.push_back(producao);
  if (const HRESULT hr = GravaContasDF(empresa, 'C', contas); FAILED(hr)) return hr;
  return GravaConfiguracaoPlanoDF(empresa, 'C', Zerado<_REG_DF_CONFIGURACAO_PLANOPS>());
}

// A delimited layout whose letter is in column 1 and whose fields follow in the order given, one
// column each. Names are written in UTF-8 here and stored in the system's code page.
LeiauteImportacao LeiauteDelimitado(const char* nome, char letra,
                                    std::initializer_list<std::pair<WORD, const char*>> campos) {
  LeiauteImportacao leiaute;
  leiaute.nome = AnsiFromUtf8(nome);
  leiaute.delimitado = true;
  leiaute.separador = ';';
  leiaute.separadorDecimal = ',';
  leiaute.posicaoLetra = 1;
  int coluna = 2;
  for (const auto& [numero, nomeCampo] : campos) {
    CampoLeiaute campo;
    campo.numero = numero;
    campo.letra = letra;
    campo.nome = AnsiFromUtf8(nomeCampo);
    campo.coluna = coluna++;
    leiaute.campos.push_back(campo);
  }
  return leiaute;
}

// The layouts of one import function of module "PP".
struct LeiautesFuncao {
  const char* funcao;
  std::vector<LeiauteImportacao> leiautes;
};

}  // namespace

HRESULT SemeiaLeiautesDemo(const char* empresa) {
  // A function whose layouts are added here ("FTP" technical sheets) is seeded by the same loop.
  std::vector<LeiautesFuncao> funcoes = {
      {"REC",
       {LeiauteDelimitado("Padrão", 'R',
                          {{1, "Código"},
                           {2, "Descrição"},
                           {3, "Filial"},
                           {4, "Tipo"},
                           {5, "Seção"},
                           {6, "Setup"},
                           {7, "Custo"},
                           {8, "Centro de custos"},
                           {9, "Capacidade"},
                           {10, "Eficiência (%)"},
                           {11, "Detalhe"},
                           {12, "Ativo (S/N)"},
                           {13, "Tipo de recurso"}})}},
  };
  // Production reports: a header 'P', its resources 'R' and its stock entries 'I' in one layout.
  LeiauteImportacao apontamentos = LeiauteDelimitado(
      "Padrão", 'P',
      {{1001, "Ordem de produção"}, {1002, "Processo"}, {1003, "Operação"}, {1004, "Data inicial"},
       {1005, "Hora inicial"}, {1006, "Data final"}, {1007, "Hora final"}, {1008, "Quantidade bruta"},
       {1009, "Tara"}, {1010, "Quantidade apontada"}, {1011, "Informação suplementar 1"},
       {1012, "Informação suplementar 2"}, {1013, "Informação suplementar 3"}, {1014, "Comentário"}});
  for (const LeiauteImportacao& linhas :
       {LeiauteDelimitado("", 'R', {{2001, "Recurso"}, {2002, "Desconsiderar tempos (S/N)"}}),
        LeiauteDelimitado("", 'I',
                          {{3001, "Produto"}, {3002, "Item da grade 1"}, {3003, "Item da grade 2"},
                           {3004, "Item da grade 3"}, {3005, "Lote"}, {3006, "Data de fabricação"},
                           {3007, "Data de validade"}, {3008, "Dias"}, {3009, "Quantidade"},
                           {3010, "Valor unitário"}, {3011, "Local"}, {3012, "Tipo de produção (E/I)"}})})
    apontamentos.campos.insert(apontamentos.campos.end(), linhas.campos.begin(), linhas.campos.end());
  funcoes.push_back({"APP", {apontamentos}});
  for (const LeiautesFuncao& funcao : funcoes) {
    for (const LeiauteImportacao& leiaute : funcao.leiautes) {
      if (!GravaLeiauteImportacao(empresa, "PP", funcao.funcao, leiaute)) return E_FAIL;
    }
  }
  return S_OK;
}

HRESULT SemeiaDemo(const char* empresa, uint16_t usData) {
  if (const HRESULT hr = SemeiaFilial(empresa, usData); FAILED(hr)) return hr;
  if (const HRESULT hr = SemeiaUsuarios(empresa); FAILED(hr)) return hr;
  if (const HRESULT hr = SemeiaProdutos(empresa); FAILED(hr)) return hr;
  if (const HRESULT hr = SemeiaRequerente(empresa); FAILED(hr)) return hr;
  if (const HRESULT hr = SemeiaEstoque(empresa); FAILED(hr)) return hr;
  if (const HRESULT hr = SemeiaContabil(empresa); FAILED(hr)) return hr;
  if (const HRESULT hr = SemeiaLeiautesDemo(empresa); FAILED(hr)) return hr;
  return SemeiaPedido(empresa, usData);
}
