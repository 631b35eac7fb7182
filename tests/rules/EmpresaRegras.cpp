#include "tests/rules/EmpresaRegras.h"

#include <chrono>

#include <string>
#include <utility>
#include <vector>

#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/base/UsuarioDF.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "server/op/CPPServidorOP.h"
#include "tests/support/EsperaFilhos.h"

// The order matters: the movement posted last names a product and a location that SemeiaFamilia
// writes, and it goes through hub_, which needs the server registered and the session opened
// first.
void EmpresaRegras::SetUp() {
  EmpresaCadastros::SetUp();
  Instalacao& instalacao = empresa_.GetInstalacao();
  // Writing a file makes the inventory's directory exist before the registry value below names it.
  instalacao.dir().Write("empresas/TESTE/ES/.keep", "");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda\\Empresas\\TESTE", "ES",
                        instalacao.dir().windows_path() + "empresas\\TESTE\\ES\\");
  ASSERT_EQ(estoque_.Registra(), S_OK);
  // An ASSERT inside a helper returns from that helper alone; the wrapper makes SetUp stop as
  // well, so nothing is seeded on top of a half-written company.
  ASSERT_NO_FATAL_FAILURE(SemeiaFamilia());
  RegistraServidor();
  hub_.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  ASSERT_NO_FATAL_FAILURE(SemeiaModulo());
  ASSERT_NO_FATAL_FAILURE(PostaMovimento());
}

// Undoes SetUp from the top: rule objects first, as each was initialised with the session, then
// the shared hub, then the base company.
void EmpresaRegras::TearDown() {
  regras_.clear();
  hub_.Finaliza();
  EmpresaCadastros::TearDown();
}

void EmpresaRegras::SemeiaFamilia() {
  const std::string e = Instalacao::kEmpresa;
  CadastroProdutosDF c;
  c.produtos.resize(3, Zerado<_REG_PRODUTOPS>());
  c.produtos[0].lPonteiroProduto = kProdutoComGrades;
  c.produtos[0].iPonteiroGrade1 = kGradeTamanho;
  c.produtos[0].iPonteiroGrade2 = kGradeCor;
  c.produtos[1].lPonteiroProduto = kProdutoSemGrade;
  c.produtos[2].lPonteiroProduto = kProdutoDeTerceiros;
  c.produtos[2].cProdutoDeTerceiros = 1;
  // Runs after the three products are filled, so the kind also reaches the ones that set nothing
  // but their key.
  for (auto& p : c.produtos) p.cTipo = 'P';
  c.servicos.resize(1, Zerado<_REG_SERVICOSPS>());
  c.servicos[0].cTipo = 'S';
  c.precos = {{'P', 0, kProdutoComGrades, 1, {}}, {'P', 0, kProdutoSemGrade, 1, {}},
              {'P', 0, kProdutoDeTerceiros, 1, {}}, {'S', 0, kServico, 1, {}}};
  // Sizes 1, 2, 3; colours kept in the order 7, 4, 9, which is the grid's order.
  for (auto [grade, item] : std::vector<std::pair<uint16_t, uint16_t>>{
           {kGradeTamanho, 1}, {kGradeTamanho, 2}, {kGradeCor, 7}, {kGradeTamanho, 3}, {kGradeCor, 4}, {kGradeCor, 9}}) {
    ItemGradeDF registro{};
    registro.iGrade = grade;
    registro.regItem.iPosicao = item;
    // The item's code is its number in decimal, so colour 7 has the code "7".
    Texto(registro.regItem.szCodigoItemGrade, std::to_string(item).c_str());
    c.itensGrade.push_back(registro);
  }
  ASSERT_EQ(GravaCadastroProdutosDF(e, c), S_OK);

  std::vector<UsuarioDF> usuarios(2);
  // Clears the records as raw bytes, which is valid only while UsuarioDF has no members with
  // constructors of their own.
  std::memset(usuarios.data(), 0, usuarios.size() * sizeof(UsuarioDF));
  usuarios[0].lChave = kUsuarioTeste;
  usuarios[0].regUsuario.cUsuarioSupervisor = 1;
  // Permissions are indexed by branch number, so this opens branch 1 and leaves the others at
  // zero.
  usuarios[0].regPermissoes.cPermissao[kFilial] = 1;
  // The removed user is still a stored record, with a name and a flag, which differs from a user
  // number that has no record.
  usuarios[1].lChave = kUsuarioRemovido;
  Texto(usuarios[1].regUsuario.szNome, "Antigo");
  usuarios[1].cRemovido = 1;
  ASSERT_EQ(GravaUsuariosDF(e, usuarios), S_OK);

  auto ativo = Zerado<tagREG_REQUERENTEPS>();
  ativo.lPosicao = kRequisitanteAtivo;
  // Copied after the key is set, so the two requesters differ in just the key and the flag below.
  auto inativo = ativo;
  inativo.lPosicao = kRequisitanteInativo;
  inativo.bInativo = 1;
  ASSERT_EQ(GravaRequerentesDF(e, {ativo, inativo}, {}), S_OK);

  CadastroEstoqueES estoque;
  LocalES local{};
  local.iPonteiroFilial = kFilial;
  Texto(local.regLocal.szCodigo, "ALM");
  // The records carry no number of their own here; tests know them as locations 1 and 2, so this
  // order has to match kLocalAtivo and kLocalInativo.
  estoque.locais = {local, local};
  estoque.locais[1].regLocal.cInativo = 1;
  Texto(estoque.locais[1].regLocal.szCodigo, "OLD");
  ASSERT_EQ(GravaCadastroEstoqueES(e, estoque), S_OK);
}

// Saves each kind twice, 'A' first. The comparison with 'I' gives index 0 or 1, so the active
// record's key lands in [0] before the second pass needs it.
void EmpresaRegras::SemeiaModulo() {
  for (char situacao : {'A', 'I'}) {
    const std::string sufixo(1, situacao);
    auto tipo = Zerado<_REG_VARMO_TIPO_OPPS>();
    Texto(tipo.szCodigo, ("T" + sufixo).c_str());
    Texto(tipo.szDescricao, "Tipo");
    tipo.cAtivo = situacao;
    ASSERT_EQ(hub_.GetITipoOP()->Grava(0, tipo, &tipoOP_[situacao == 'I']), S_OK);

    auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
    Texto(processo.szCodigo, ("P" + sufixo).c_str());
    Texto(processo.szDescricao, "Processo");
    processo.cAtivo = situacao;
    ASSERT_EQ(hub_.GetIProcesso()->Grava(0, processo, &processo_[situacao == 'I']), S_OK);

    auto recurso = Zerado<_REG_PP_RECURSOPS>();
    Texto(recurso.szCodigo, ("R" + sufixo).c_str());
    Texto(recurso.szDescricao, "Recurso");
    recurso.usPonteiroFilial = kFilial;
    recurso.cAtivo = situacao;
    ASSERT_EQ(hub_.GetIRecurso()->Grava(0, recurso, &recurso_[situacao == 'I']), S_OK);

    // The step uses processo_[0] in both passes, so the inactive flow is inactive by its own flag
    // and not through its process or order type. The flow points at this local, which therefore
    // has to live until GravaFluxo returns.
    _REG_VARMO_FLUXO_PROCESSOPS etapa{processo_[0], 1, {}};
    auto fluxo = Zerado<_REG_VARMO_FLUXOPS>();
    Texto(fluxo.szCodigo, ("F" + sufixo).c_str());
    Texto(fluxo.szDescricao, "Fluxo");
    fluxo.cAtivo = situacao;
    fluxo.lPonteiroTipoOP = tipoOP_[0];
    fluxo.usQtdProcessos = 1;
    fluxo.pregProcessos = &etapa;
    ASSERT_EQ(hub_.GetIFluxoProcesso()->GravaFluxo(0, fluxo, &fluxo_[situacao == 'I']), S_OK);

    auto plano = Zerado<_REG_PP_PLANO_MANUTENCAOPS>();
    Texto(plano.szCodigo, ("M" + sufixo).c_str());
    Texto(plano.szDescricao, "Plano");
    // Both plans belong to the active resource, for the same reason as the flows above.
    plano.lPonteiroRecurso = recurso_[0];
    plano.cAtivo = situacao;
    ASSERT_EQ(hub_.GetIPlanoManutencao()->Grava(0, plano, &plano_[situacao == 'I']), S_OK);
  }
  auto colecao = Zerado<_REG_PP_COLECAOPS>();
  Texto(colecao.szCodigo, "C1");
  Texto(colecao.szDescricao, "Colecao");
  ASSERT_EQ(hub_.GetIColecao()->Grava(0, colecao, &colecao_), S_OK);
}

// A production entry with a batch and a volume: the inventory's batch 1 and volume 1.
void EmpresaRegras::PostaMovimento() {
  auto m = Zerado<_REG_ES_MOVIMENTOPS>();
  m.cTipoMovimento = 11;
  // Quantities are integers with four decimals: 30000 is 3 units.
  m.vQuantidade.int64 = 30000;
  m.regPosicaoProduto = {kProdutoSemGrade, 0, 0, 0};
  m.iPonteiroFilial = kFilial;
  // Location 1 is "ALM", the active one of the two seeded.
  m.iPonteiroLocalArmazenagem = 1;
  Texto(m.regLotePS.cNumeroLote, "L-01");
  Texto(m.regVolumePS.cVolume, "CX-9");
  const BSTR texto = SysAllocString(u"Entrada");
  uint32_t numero = 0;
  ASSERT_EQ(hub_.GetIMovimento()->GravaMovimento(0, m, texto, &numero), S_OK);
  SysFreeString(texto);
}

// Supplies a single step over the active process that accepts reports, for tests that care about
// the item and not about the steps.
uint32_t EmpresaRegras::GravaOP(_REG_VARMO_OP_ITEMPS item) {
  auto processo = Zerado<_REG_VARMO_OP_PROCESSOPS>();
  processo.lPonteiroProcesso = processo_[0];
  processo.cRecebeApontamento = 1;
  processo.cSituacao = 1;
  return GravaOP(item, kProdutoSemGrade, &processo, 1);
}

// Writes the open period, from 30 days before the pinned day up to that day, before saving the
// order. The checks here are EXPECT because an ASSERT cannot be used in a function that returns a
// value.
uint32_t EmpresaRegras::OrdemDe10() {
  EXPECT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa,
                                          {static_cast<uint16_t>(DiaFixado() - 30), DiaFixado(), {}}),
            S_OK);
  auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
  // The balance starts equal to the programmed quantity, as nothing has been reported yet.
  item.vQuantidadeProgramada = item.vQuantidadeSaldo = Unidades(10);
  item.cTipoItem = 1;
  return GravaOP(item);
}

// Zeros in the product's position stand for no grid items, and the last two for no flow and no
// collection.
uint32_t EmpresaRegras::GravaOP(_REG_VARMO_OP_ITEMPS item, int32_t produto, _REG_VARMO_OP_PROCESSOPS* processos,
                                uint16_t quantidade) {
  return GravaOP(item, {static_cast<uint32_t>(produto), 0, 0, 0}, processos, quantidade, 0, 0);
}

// Takes the item by value, so the fields set here overwrite the copy and not the caller's record.
// Callers choose the quantities and the item's kind; product, branch, dates, index and product
// type are replaced whatever they held.
uint32_t EmpresaRegras::GravaOP(_REG_VARMO_OP_ITEMPS item, _REG_POSICAO_PRODUTOPS produto,
                                _REG_VARMO_OP_PROCESSOPS* processos, uint16_t quantidade, int32_t fluxo,
                                int32_t colecao) {
  item.regPosicaoProdutoServico = produto;
  item.usPonteiroFilial = kFilial;
  item.usDataEmissao = DiaFixado();
  item.usDataEntrega = DiaFixado() + 5;
  item.usIdxItemOP = 1;
  item.cTipoProdutoServico = 'P';
  auto op = Zerado<_REG_VARMO_OPPS>();
  op.lPonteiroTipoOP = tipoOP_[0];
  op.regPosicaoProdutoServico = produto;
  op.lPonteiroFluxoProcesso = fluxo;
  op.lPonteiroColecao = colecao;
  op.usPonteiroFilial = kFilial;
  op.usPonteiroUsuarioEmissao = kUsuarioTeste;
  op.usDataEmissao = op.usDataPrevisaoInicio = DiaFixado();
  op.usDataPrevisaoConclusao = DiaFixado() + 5;
  op.cSituacao = 1;
  op.cTipoProdutoServico = 'P';
  op.usQtdProcessos = quantidade;
  op.pregProcessos = processos;
  op.usQtdItens = 1;
  // Points at the parameter itself, which is enough because the order is saved before this
  // function returns.
  op.pregItens = &item;
  uint32_t chave = 0;
  EXPECT_EQ(hub_.GetIOP()->GravaOP(0, op, &chave), S_OK);
  return chave;
}

void EmpresaRegras::GravaApontamentoEmOutroProcesso(const _REG_VARMO_OP_APONTAMENTO& relato) {
  CorreFilho(
      [&relato] {
        CPPServidorOP ordens;
        _REG_VARMO_INICIALIZAPS sessao = SessaoTeste();
        sessao.cInicializarCompleto = 1;
        HRESULT hr = ordens.Inicializa(sessao);
        if (FAILED(hr)) return hr;
        uint32_t chave = 0;
        hr = ordens.GravaApontamento(relato, &chave, 1);
        ordens.Finaliza();
        // A save that reports success but hands back key 0 counts as a failure too.
        return hr == S_OK && chave == 0 ? E_FAIL : hr;
      },
      std::chrono::seconds(120));
}

// Writes the company record and then one branch that has both the number kFilial and the text
// code.
void EmpresaRegras::SemeiaFilialComCodigo(const char* codigo) {
  ASSERT_EQ(ServidorFiliais::GravaEmpresa(Instalacao::kEmpresa, "Industria de Teste Ltda"), S_OK);
  auto filial = Zerado<__MIDL___MIDL_itf_Brisel_0000_0003>();
  filial.iCodigo = kFilial;
  Texto(filial.szCodigo, codigo);
  Texto(filial.szNomeFantasia, "Matriz");
  ASSERT_EQ(ServidorFiliais::GravaFiliais(Instalacao::kEmpresa, {filial}), S_OK);
}
