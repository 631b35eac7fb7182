/*
 * Builds the company that the order tests run in and compares what a run leaves behind
 * independently of where records happen to sit. Setup writes the period, the products and each
 * register in turn, keeps the keys that come back, and only then initialises `op_`. NovaOP uses
 * those keys to fill an OPTeste, whose Registro() wires counts and pointers just before a call.
 * For comparison, LugaresNoEstoque maps stored movement keys and lot pointers to ordinals, and
 * EstoqueVigente and ArquivosVigentes rewrite records through that map, so two runs that stored
 * the same facts at different positions give equal strings.
 */
#include "tests/server/op/EmpresaOP.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "access/PPLiberaRegistro.h"
#include "platform/com/classobject.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "server/cadastros/CPPServidorOperacaoProducao.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "foundation/CQVArqControle.h"
#include "foundation/QVData.h"
#include "server/cadastros/CPPServidorTipoOP.h"
#include "server/op/PPRegistrosOP.h"
#include "tests/server/op/EstoqueVigente.h"
#include "tests/support/CamposTeste.h"

namespace {

// Clears the whole record first, padding included, so fields not set below are zero on every run.
// The code doubles as the name, and unit pointer 1 goes with the single unit that GravaProdutos
// writes, with the same two decimals.
_REG_PRODUTOPS Produto(uint32_t ponteiro, const char* codigo, bool bTerceiros) {
  _REG_PRODUTOPS produto;
  std::memset(static_cast<void*>(&produto), 0, sizeof produto);
  produto.lPonteiroProduto = static_cast<int32_t>(ponteiro);
  Texto(produto.szCodigo, codigo);
  Texto(produto.szNome, codigo);
  produto.cTipo = 'P';
  produto.iPonteiroUnidadeMedidaEstoque = 1;
  produto.cQuantidadeCasasDecimaisEstoque = 2;
  produto.cProdutoDeTerceiros = bTerceiros ? 1 : 0;
  return produto;
}

// The products' pointers 1, 2 and 3 are the values of kProdutoFabricado, kProdutoInsumo and
// kProdutoTerceiros; change them together with those constants. Only the third is marked as a
// third party's.
void GravaProdutos() {
  CadastroProdutosDF cadastro;
  _REG_UNIDADES_MEDIDAPS unidade;
  std::memset(static_cast<void*>(&unidade), 0, sizeof unidade);
  Texto(unidade.szCodigo, "UN");
  Texto(unidade.szDescricao, "UNIDADE");
  unidade.cCasasDecimais = 2;
  cadastro.unidades = {unidade};
  cadastro.produtos = {Produto(1, "CAMISA", false), Produto(2, "TECIDO", false), Produto(3, "LINHA", true)};
  ASSERT_EQ(GravaCadastroProdutosDF(Instalacao::kEmpresa, cadastro), S_OK);
}

// Copies the object representation, so padding and whatever follows a text's terminator take part
// in each comparison. Registro has to be a plain record without owned memory, because a pointer
// would be compared as an address.
template <class Registro>
std::string Bytes(const Registro& registro) {
  return std::string(reinterpret_cast<const char*>(&registro), sizeof registro);
}

}  // namespace

// Movements keep the order in which they were read, so a change in their sequence shows up as a
// difference. Balances are sorted after their lot pointers are replaced, which makes their stored
// order irrelevant, and zero balances are dropped, so a balance brought back to zero equals one
// that never existed. Read failures are reported without stopping, and the result is then built
// from whatever was read.
std::vector<std::string> EstoqueVigente() {
  std::vector<SaldoGravadoES> saldos;
  std::vector<MovimentoGravadoES> movimentos;
  EXPECT_EQ(LeSaldosES(Instalacao::kEmpresa, saldos), S_OK);
  EXPECT_EQ(LeMovimentosES(Instalacao::kEmpresa, movimentos), S_OK);
  const LugaresEstoque lugares = LugaresNoEstoque(movimentos);
  std::vector<std::string> vigente;
  for (const MovimentoGravadoES& movimento : movimentos) vigente.push_back("movement " + MovimentoPorLugar(movimento, lugares));
  std::vector<std::string> vigentes;
  for (const SaldoGravadoES& saldo : saldos)
    if (saldo.vQuantidade.int64 != 0)
      vigentes.push_back("balance " + ChaveSaldoPorLugar(saldo.regChave, lugares) + Bytes(saldo.vQuantidade));
  std::sort(vigentes.begin(), vigentes.end());
  vigente.insert(vigente.end(), vigentes.begin(), vigentes.end());
  return vigente;
}

// An empty string also counts as all zeros, so ArquivosVigentes treats an empty file like a
// cleared one.
bool SoZeros(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

std::string Maiusculas(std::string texto) {
  // The cast to unsigned char is required: toupper is undefined for negative values, which a plain
  // char can hold for accented letters.
  for (char& c : texto) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return texto;
}

// Walks the control file in slots of kTamanho bytes, starting at the second slot and ignoring an
// incomplete one at the end. Listed names are compared as stored, while `presentes` holds
// upper-case names, so the match is case-sensitive on the listed side. A name listed twice is
// reported twice.
std::vector<std::string> ListadosAusentes(const std::string& controle, const std::set<std::string>& presentes) {
  constexpr size_t kTamanho = CQVArqControle::kTamanhoNome;
  std::vector<std::string> ausentes;
  for (size_t inicio = kTamanho; inicio + kTamanho <= controle.size(); inicio += kTamanho) {
    // Going through c_str() cuts the name at its first NUL; without it the slot's padding would
    // stay in the string and no shorter name would match.
    const std::string nome = controle.substr(inicio, kTamanho).c_str();
    if (!nome.empty() && !presentes.count(nome)) ausentes.push_back(nome);
  }
  std::sort(ausentes.begin(), ausentes.end());
  return ausentes;
}

LugaresEstoque LugaresNoEstoque(const std::vector<MovimentoGravadoES>& movimentos) {
  LugaresEstoque lugares;
  std::map<std::string, std::vector<int32_t>> lotes;
  uint32_t lugar = 0;
  for (const MovimentoGravadoES& movimento : movimentos) {
    const _REG_ES_MOVIMENTOPS& m = movimento.regMovimento;
    // Packs the position above the low 12 bits, which take the month code: position 3 with month
    // code 5 gives 3 * 4096 + 5 = 12293. This must match the form of ulChaveMovimento, or
    // NomeiaMovimentosPorLugar will find nothing to replace.
    const uint32_t chave = static_cast<uint32_t>(m.lPosicao) << 12 | QVDataParaMesAno(m.iDataMovimento);
    lugares.movimentos[chave] = 0x80000000u | ++lugar;
    const _REG_ES_LOTEPS dados = m.regLotePS;  // the record is packed: no reference to its fields
    // Pointer 0 gets no number, so LotePorLugar later returns it as 0 and a movement without a lot
    // stays distinguishable.
    if (m.lPonteiroLote != 0) lotes[Bytes(dados)].push_back(m.lPonteiroLote);
  }
  int32_t lote = 0;
  // The map iterates in byte order of the lot data, so the numbering does not depend on which lot
  // was created first.
  for (const auto& [dados, ponteiros] : lotes) {
    ++lote;
    for (int32_t ponteiro : ponteiros) lugares.lotes[ponteiro] = static_cast<int32_t>(0x40000000 | lote);
  }
  return lugares;
}

namespace {

// A pointer absent from the map comes back unchanged, so a reference to a lot that no movement
// carries still shows as a difference.
int32_t LotePorLugar(int32_t ponteiro, const LugaresEstoque& lugares) {
  const auto lugar = lugares.lotes.find(ponteiro);
  return lugar == lugares.lotes.end() ? ponteiro : lugar->second;
}

}  // namespace

// Works on its own copy. The position, the attachment position and the balance record number only
// say where things are stored, so they are zeroed; the lot is replaced by its number so that the
// link between movements of one lot survives.
std::string MovimentoPorLugar(MovimentoGravadoES movimento, const LugaresEstoque& lugares) {
  movimento.regMovimento.lPosicao = 0;
  movimento.regMovimento.lPonteiroLote = LotePorLugar(movimento.regMovimento.lPonteiroLote, lugares);
  movimento.ulPosicaoAnexo = 0;
  movimento.ulRegistroSaldo = 0;
  return Bytes(movimento);
}

std::string ChaveSaldoPorLugar(_REG_ES_CHAVE_SALDOPS chave, const LugaresEstoque& lugares) {
  chave.lPonteiroLote = LotePorLugar(chave.lPonteiroLote, lugares);
  return Bytes(chave);
}

// Rewrites a file image record by record, leaving record 0 and an incomplete tail untouched. Each
// record is copied out and back with memcpy because the string's buffer gives no alignment
// guarantee for the struct. Movement keys not found in the map stay as they are, so a dangling
// reference remains visible.
std::string NomeiaMovimentosPorLugar(std::string registros, const LugaresEstoque& lugares) {
  for (size_t inicio = sizeof(PPDiscoMovimento); inicio + sizeof(PPDiscoMovimento) <= registros.size();
       inicio += sizeof(PPDiscoMovimento)) {
    PPDiscoMovimento registro;
    std::memcpy(&registro, registros.data() + inicio, sizeof registro);
    if (const auto lugar = lugares.movimentos.find(registro.ulChaveMovimento); lugar != lugares.movimentos.end())
      registro.ulChaveMovimento = lugar->second;
    registro.lPonteiroLote = LotePorLugar(registro.lPonteiroLote, lugares);
    std::memcpy(registros.data() + inicio, &registro, sizeof registro);
  }
  return registros;
}

// Reduces a snapshot of files to what two runs must share. The movements are read from the company
// as it is now, so call this while the disk still matches `arquivos`; a later change would give
// the wrong replacement numbers.
std::map<std::string, std::string> ArquivosVigentes(const std::map<std::string, std::string>& arquivos) {
  std::vector<MovimentoGravadoES> movimentos;
  EXPECT_EQ(LeMovimentosES(Instalacao::kEmpresa, movimentos), S_OK);
  const LugaresEstoque lugares = LugaresNoEstoque(movimentos);
  std::map<std::string, std::string> vigentes;
  std::set<std::string> presentes;
  std::string controle;
  for (const auto& [relativo, bytes] : arquivos) {
    const std::filesystem::path caminho(relativo);
    const std::string nome = Maiusculas(caminho.filename().string());
    const std::string diretorio = Maiusculas(caminho.parent_path().string());
    // Recorded before the skip below, so that a file left out of the comparison still counts as
    // present when the control list is checked.
    presentes.insert(nome);
    if (nome == "QVCTLARQ.DAT") controle = bytes;
    // Stock files are left out here because EstoqueVigente compares their content by place. The
    // control file is replaced by the list of its missing names, added after the loop even when
    // that list is empty.
    if (diretorio == "ES" || nome.starts_with("XXMARCA") || nome == "QVCTLARQ.DAT" || SoZeros(bytes)) continue;
    vigentes[relativo] = nome.starts_with("PPME") ? NomeiaMovimentosPorLugar(bytes, lugares) : bytes;
  }
  std::string ausentes;
  for (const std::string& nome : ListadosAusentes(controle, presentes)) ausentes += nome + " ";
  vigentes["PP/QVCTLARQ.DAT (listed, missing)"] = ausentes;
  return vigentes;
}

// The two parts are simply added, so both must carry the sign: 12.5 is Quantidade(12, 5000) =
// 125000, and -1.5 is Quantidade(-1, -5000) = -15000.
CY Quantidade(int64_t inteiro, int64_t decimosMilesimos) {
  CY valor{};
  valor.int64 = inteiro * 10000 + decimosMilesimos;
  return valor;
}

// The returned record borrows from this object: its pointers lead into the vectors, so the OPTeste
// must outlive the call, and adding elements afterwards can leave them dangling. Call it again
// after each edit. The four per-process vectors are indexed by process, so anyone adding a process
// by hand must add an entry to each of them too. Empty vectors become a null pointer with count 0.
_REG_VARMO_OPPS OPTeste::Registro() {
  for (size_t i = 0; i < processos.size(); ++i) {
    _REG_VARMO_OP_PROCESSOPS& processo = processos[i];
    processo.usQuantidadeInsumos = static_cast<uint16_t>(insumos[i].size());
    processo.pregInsumos = insumos[i].empty() ? nullptr : insumos[i].data();
    processo.usQuantidadeRecursos = static_cast<uint16_t>(recursos[i].size());
    processo.pregRecursos = recursos[i].empty() ? nullptr : recursos[i].data();
    processo.usQtdEtiquetas = static_cast<uint16_t>(etiquetas[i].size());
    processo.pregEtiquetas = etiquetas[i].empty() ? nullptr : etiquetas[i].data();
    processo.usQtdImagens = static_cast<uint16_t>(imagens[i].size());
    processo.pregImagens = imagens[i].empty() ? nullptr : imagens[i].data();
  }
  _REG_VARMO_OPPS registro = cabecalho;
  registro.usQtdProcessos = static_cast<uint16_t>(processos.size());
  registro.pregProcessos = processos.empty() ? nullptr : processos.data();
  registro.usQtdItens = static_cast<uint16_t>(itens.size());
  registro.pregItens = itens.empty() ? nullptr : itens.data();
  return registro;
}

// Releases each process's nested arrays before the process array that holds their pointers.
// Clearing pointers and counts makes a second call harmless. Use it only for records filled by a
// read; those from OPTeste::Registro point into vectors, not task memory.
void LiberaOP(_REG_VARMO_OPPS& registro) {
  for (uint16_t i = 0; registro.pregProcessos && i < registro.usQtdProcessos; ++i)
    LiberaRegistroOPProcesso(&registro.pregProcessos[i], 0);
  CoTaskMemFree(registro.pregProcessos);
  CoTaskMemFree(registro.pregItens);
  registro.pregProcessos = nullptr;
  registro.pregItens = nullptr;
  registro.usQtdProcessos = 0;
  registro.usQtdItens = 0;
}

_REG_VARMO_INICIALIZAPS EmpresaOP::Sessao(uint8_t cInicializarCompleto) {
  _REG_VARMO_INICIALIZAPS sessao = SessaoTeste();
  sessao.cInicializarCompleto = cInicializarCompleto;
  return sessao;
}

// Failures are reported without stopping the test, and a failed creation gives an empty owner, so
// callers have to check it before use. Initialisation is attempted only when an object came back.
EmpresaOP::ClasseOP EmpresaOP::CriaClasse() {
  MULTI_QI resultado{&IID_IQVPP_OP, nullptr, E_FAIL};
  EXPECT_EQ(CoCreateInstanceEx(CLSID_QVPP_OP, nullptr, CLSCTX_LOCAL_SERVER, nullptr, 1, &resultado), S_OK);
  ClasseOP classe(static_cast<IQVPP_OP*>(static_cast<void*>(resultado.pItf)), [](IQVPP_OP* p) {
    if (p) p->Release();
  });
  if (classe) {
    EXPECT_EQ(classe->Inicializa(Sessao(), 64), S_OK);
  }
  return classe;
}

void EmpresaOP::SetUp() {
  EmpresaCadastros::SetUp();
  // A fatal assertion in the base SetUp only returns from that function, so it has to be checked
  // here before building on a half-made company.
  if (HasFatalFailure()) return;
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, {Dia(1, 5, 2024), Dia(31, 5, 2024), {}}), S_OK);
  GravaProdutos();

  CPPServidorTipoOP tipos;
  ASSERT_EQ(tipos.Inicializa(Sessao(), 0), S_OK);
  _REG_VARMO_TIPO_OPPS tipo{};
  Texto(tipo.szCodigo, "PROD");
  Texto(tipo.szDescricao, "PRODUCAO");
  tipo.cAtivo = 1;
  _REG_VARMO_TIPO_OP_USUARIOPS usuario{};
  usuario.usUsuario = kUsuarioTeste;
  usuario.cManutencao = usuario.cCancelamento = usuario.cInterrupcao = 1;
  tipo.usQtdUsuarios = 1;
  // The record points at the local `usuario`, which must stay alive until Grava returns. It gives
  // the test user the maintenance, cancellation and interruption flags for this type.
  tipo.pregTipoOPUsuario = &usuario;
  ASSERT_EQ(tipos.Grava(0, tipo, &tipoOP_), S_OK);

  CPPServidorProcesso processos;
  ASSERT_EQ(processos.Inicializa(Sessao(), 0), S_OK);
  const char* codigos[] = {"CORTE", "COSTURA", "ACABAMENTO"};
  for (int i = 0; i < 3; ++i) {
    _REG_VARMO_PROCESSOPS processo{};
    Texto(processo.szCodigo, codigos[i]);
    Texto(processo.szDescricao, codigos[i]);
    processo.cAtivo = 1;
    ASSERT_EQ(processos.Grava(0, processo, &processos_[i]), S_OK);
  }

  CPPServidorOperacaoProducao operacoes;
  ASSERT_EQ(operacoes.Inicializa(Sessao(), 0), S_OK);
  _REG_VARMO_OPERACAO_PRODUCAOPS operacao{};
  Texto(operacao.szCodigo, "PRODUZIR");
  Texto(operacao.szDescricao, "PRODUZIR");
  operacao.cAtivo = 1;
  operacao.cVisualizarEmApontamentoOP = 1;
  ASSERT_EQ(operacoes.Grava(0, operacao, &operacao_), S_OK);

  CPPServidorRecursos recursos;
  ASSERT_EQ(recursos.Inicializa(Sessao(), 0), S_OK);
  _REG_PP_RECURSOPS recurso{};
  Texto(recurso.szCodigo, "MAQ01");
  Texto(recurso.szDescricao, "MAQUINA 1");
  recurso.cAtivo = 1;
  recurso.usPonteiroFilial = kFilial;
  recurso.vCapacidade = Quantidade(60);
  ASSERT_EQ(recursos.Grava(0, recurso, &recurso_), S_OK);

  // Comes last so that the handler's session starts with the period, products and registers
  // already written.
  ASSERT_EQ(op_.Inicializa(Sessao()), S_OK);
}

void EmpresaOP::TearDown() {
  // The handler is finalised before the base fixture takes down the company it works on.
  op_.Finaliza();
  EmpresaCadastros::TearDown();
}

// A file shorter than the record fails the expectation but does not stop the test; the copy is
// limited to the bytes there are and the rest of the record stays zero.
PPRegistroMestre EmpresaOP::LeMestre() const {
  const std::string bytes = empresa_.Le("PPMESTRE.DAT");
  PPRegistroMestre mestre;
  EXPECT_GE(bytes.size(), sizeof mestre);
  std::memset(static_cast<void*>(&mestre), 0, sizeof mestre);
  std::memcpy(static_cast<void*>(&mestre), bytes.data(), std::min(bytes.size(), sizeof mestre));
  return mestre;
}

void EmpresaOP::DefineMestre(const std::function<void(PPRegistroMestre&)>& muda) {
  PPRegistroMestre mestre = LeMestre();
  muda(mestre);
  std::string bytes = empresa_.Le("PPMESTRE.DAT");
  // Only the first record is replaced, so whatever follows it in the file is written back
  // unchanged.
  bytes.replace(0, sizeof mestre, reinterpret_cast<const char*>(&mestre), sizeof mestre);
  empresa_.Escreve("PPMESTRE.DAT", bytes);
  ASSERT_EQ(op_.Inicializa(Sessao()), S_OK);
}

// If the journal cannot be opened or started, `chamada` never runs. The inner scope destroys
// `diario` before `op_` is initialised, so that initialisation meets the journal as an operation
// begun and not concluded.
void EmpresaOP::MorreDepois(PPOperacaoDiario operacao, uint32_t ulParametro, const std::function<void()>& chamada) {
  {
    CQVDiarioOperacao diario;
    CQVDiarioLido deixado;
    ASSERT_EQ(diario.Abre(PPArquivoDiarioOperacao(op_.GetDiretorio()), deixado), S_OK);
    ASSERT_EQ(diario.Inicia(static_cast<uint8_t>(operacao), ulParametro, PPGuardaArquivoOP), S_OK);
    chamada();
  }
  ASSERT_EQ(op_.Inicializa(Sessao()), S_OK);
}

void EmpresaOP::DiretorioModulo(const char* modulo) {
  const Instalacao& instalacao = empresa_.GetInstalacao();
  // Writing an empty file is what brings the directory into being. The value stored next holds its
  // Windows path with a closing backslash, for \"ES\" one ending in empresas\\TESTE\\ES\\.
  instalacao.dir().Write(std::string("empresas/TESTE/") + modulo + "/.keep", "");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda\\Empresas\\TESTE", modulo,
                        instalacao.dir().windows_path() + "empresas\\TESTE\\" + modulo + "\\");
}

// Leaves all counts and pointers unset, which is why the order can be returned by value:
// OPTeste::Registro fills them once the vectors are in their final place. Dates are fixed to the
// pinned day, with conclusion and delivery five days later.
OPTeste EmpresaOP::NovaOP(const std::vector<ProcessoOP>& processos, const std::vector<ItemOP>& itens) const {
  OPTeste op;
  _REG_VARMO_OPPS& cabecalho = op.cabecalho;
  cabecalho.lPonteiroTipoOP = tipoOP_;
  cabecalho.regPosicaoProdutoServico.lPonteiroProduto = kProdutoFabricado;
  cabecalho.usPonteiroFilial = kFilial;
  cabecalho.usPonteiroUsuarioEmissao = kUsuarioTeste;
  cabecalho.usDataEmissao = DiaFixado();
  cabecalho.usDataPrevisaoInicio = DiaFixado();
  cabecalho.usDataPrevisaoConclusao = DiaFixado() + 5;
  cabecalho.cSituacao = 1;
  cabecalho.cTipoProdutoServico = 'P';
  cabecalho.cQuantidadeCasasDecimaisEstoque = 2;
  for (const ProcessoOP& dado : processos) {
    _REG_VARMO_OP_PROCESSOPS processo{};
    processo.lPonteiroProcesso = dado.processo;
    processo.cRecebeApontamento = dado.recebeApontamento ? 1 : 0;
    processo.cSituacao = 1;
    op.processos.push_back(processo);
    // An entry is added for every process even when it has no inputs, and likewise for resources,
    // labels and images below, which keeps the vectors parallel to op.processos.
    auto& insumos = op.insumos.emplace_back();
    for (const InsumoOP& insumo : dado.insumos) {
      _REG_VARMO_OP_PROCESSO_INSUMOPS registro{};
      registro.regPosicaoProduto = {insumo.produto, insumo.grade.us1, insumo.grade.us2, insumo.grade.us3};
      registro.vQuantidadeUnitaria = registro.vQuantUnitariaComQuebra = insumo.quantidadeUnitaria;
      registro.vQuantidadeTotal = registro.vQuantTotalComQuebra = insumo.quantidadeTotal;
      registro.usPonteiroLocalEstocagem = 1;
      registro.cCasasDecimais = 2;
      insumos.push_back(registro);
    }
    auto& recursos = op.recursos.emplace_back();
    for (int32_t lRecurso : dado.recursos) {
      _REG_PP_OP_RECURSOPS registro{};
      registro.lPonteiroRecurso = lRecurso;
      recursos.push_back(registro);
    }
    auto& etiquetas = op.etiquetas.emplace_back();
    for (const EtiquetaOP& etiqueta : dado.etiquetas) {
      _REG_PP_OP_PROCESSO_ETIQUETAPS registro{};
      registro.ulQuantidadeTotal = etiqueta.ulQuantidadeTotal;
      registro.usQuantidade = etiqueta.usQuantidade;
      Texto(registro.szDescricao, etiqueta.descricao);
      etiquetas.push_back(registro);
    }
    auto& imagens = op.imagens.emplace_back();
    for (const std::string& imagem : dado.imagens) {
      _REG_PP_OP_PROCESSO_IMAGEMPS registro{};
      Texto(registro.szNomeArquivo, imagem);
      imagens.push_back(registro);
    }
  }
  for (const ItemOP& dado : itens) {
    _REG_VARMO_OP_ITEMPS item{};
    item.regPosicaoProdutoServico.lPonteiroProduto = dado.produto;
    item.vQuantidadeProgramada = item.vQuantidadeSaldo = dado.programada;
    item.cTipoItem = dado.cTipoItem;
    item.lPonteiroPedidoNecessidade = dado.lPonteiroPedidoNecessidade;
    item.usIdxItemPedido = dado.usIdxItemPedido;
    item.usPonteiroFilial = kFilial;
    item.usDataEmissao = DiaFixado();
    item.usDataEntrega = DiaFixado() + 5;
    // Item indexes count from 1: the vector's size is read before the push, so the first item gets
    // 0 + 1.
    item.usIdxItemOP = static_cast<uint16_t>(op.itens.size() + 1);
    item.cTipoProdutoServico = 'P';
    op.itens.push_back(item);
  }
  return op;
}
