#include "tests/server/op/EmpresaOPFamilia.h"

#include <gtest/gtest.h>

#include "foundation/QVData.h"
#include "platform/com/classobject.h"
#include "platform/com/bstr.h"
#include "platform/com/standin.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "platform/family/vendas/PedidoFT.h"
#include "server/idl/Varmo.h"
#include "tests/support/ObjetoFalso.h"

namespace TesteOP {

// An explicit instantiation may name a private member; the friend it defines hands the pointer out.
template <class Marca, typename Marca::Tipo Membro>
struct Acesso {
  // This friend is found only through its Marca argument, so the marker type must declare Membro_
  // itself for Passo to be able to call it.
  friend typename Marca::Tipo Membro_(Marca) { return Membro; }
};
// The marker's name is used both as a type and as the member of CPPServidorOP, so the two must be
// spelled alike. Passo called with a marker returns the member pointer, to be applied to a handler
// with .* by the caller.
#define QV_PASSO_OP(Marca)                                      \
  template struct Acesso<Marca, &CPPServidorOP::Marca>;       \
  Marca::Tipo Passo(Marca marca) { return Membro_(marca); }
QV_PASSO_OP(GeraOPReprocesso)
QV_PASSO_OP(CreditaApontamentoOrigem)
QV_PASSO_OP(GravaRecursosNaoApontados)
QV_PASSO_OP(GravaApontamentosRecurso)
QV_PASSO_OP(PreparaRemessaApontamento)
QV_PASSO_OP(ProcessaTransitoRetorno)
#undef QV_PASSO_OP

}  // namespace TesteOP

namespace {

// Every instance refers to one MetasFalsas, where the test sets the results to return and reads
// the goals received. Methods that the tests do not model return E_NOTIMPL, so an unexpected call
// surfaces as a failure instead of passing quietly.
class ClasseMetasFalsa : public ObjetoFalso<ClasseMetasFalsa, IQVPP_MetasProducao, IID_IQVPP_MetasProducao> {
 public:
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return dados_.falhaInicializa; }
  HRESULT Finaliza() override { return S_OK; }
  HRESULT ApontarMetaProducao(_REG_PP_META_PRODUCAOPS meta) override {
    // A configured failure returns before the goal is stored, so `apontadas` lists accepted goals
    // only.
    if (FAILED(dados_.falhaApontar)) return dados_.falhaApontar;
    dados_.apontadas.push_back(meta);
    return S_OK;
  }
  HRESULT Grava(uint32_t, _REG_PP_META_PRODUCAOPS, uint32_t*) override { return E_NOTIMPL; }
  HRESULT Remove(uint32_t) override { return E_NOTIMPL; }
  HRESULT LePonteiros(uint32_t, uint32_t*, _REG_PP_META_PRODUCAOPS*, uint16_t) override { return E_NOTIMPL; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  HRESULT BuscaRegistros(_LISTA_REG_PP_META_PRODUCAOPS*, uint16_t) override { return E_NOTIMPL; }
  HRESULT BuscaRegistrosFiltrado(_REG_PP_FILTRO_META_PRODUCAOPS, _LISTA_REG_PP_META_PRODUCAOPS*, uint16_t) override {
    return E_NOTIMPL;
  }
  HRESULT SetFiltro(_REG_PP_FILTRO_META_PRODUCAOPS) override { return E_NOTIMPL; }
  HRESULT LimpaFiltro() override { return E_NOTIMPL; }
  HRESULT CalcularMetasProducao(_REG_PP_FILTRO_CALCULO_META_PRODUCAOPS) override { return E_NOTIMPL; }
  HRESULT ReplicarMetasProducao(_REG_PP_REPLICAR_META_PRODUCAOPS) override { return E_NOTIMPL; }
  HRESULT BuscaDadoParaGrafico(_REG_PP_FILTRO_META_PRODUCAOPS, _LISTA_REG_PP_META_PRODUCAOPS*) override {
    return E_NOTIMPL;
  }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO, _REG_FUNCAO_GENERICA_VARMO**) override {
    return E_NOTIMPL;
  }

 private:
  friend ObjetoFalso;
  // Construction and destruction keep `vivos` equal to the number of live objects, which
  // ~MetasFalsas expects to be 0.
  explicit ClasseMetasFalsa(MetasFalsas& dados) : dados_(dados) { ++dados_.vivos; }
  ~ClasseMetasFalsa() override { --dados_.vivos; }
  MetasFalsas& dados_;
};

}  // namespace

MetasFalsas::MetasFalsas() {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  auto* fabrica = new FunctionClassFactory(
      [this](REFIID riid, void** objeto) { return ClasseMetasFalsa::Cria(riid, objeto, *this); });
  registro_ = CoRegisterClassObject(CLSID_QVPP_MetasProducao, fabrica, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
  // Registration holds its own reference to the factory, so the local one is given up here.
  fabrica->Release();
}

// Revokes only what was registered, and does so before the live count is checked, so no new object
// can be created through this registration. COM is left last, balancing the constructor's call.
MetasFalsas::~MetasFalsas() {
  if (SUCCEEDED(registro_)) CoRevokeClassObject(cookie_);
  EXPECT_EQ(vivos, 0);
  CoUninitialize();
}

void EmpresaOPFamilia::SetUp() {
  EmpresaOP::SetUp();
  if (HasFatalFailure()) return;
  DiretorioModulo("ES");
  DiretorioModulo("FT");
  ASSERT_EQ(estoque_.Registra(), S_OK);
  ASSERT_EQ(vendas_.Registra(), S_OK);
  // The cache reads products under the master settings' price table, which must be known.
  ASSERT_EQ(GravaPrecoDF(Instalacao::kEmpresa, 'P', kProdutoInsumo, 1, Quantidade(1)), S_OK);
  RegistraServidor();
  DefineAcessoTotal(true, {1, 2});
  ASSERT_EQ(op_.Inicializa(Sessao()), S_OK);
}

void EmpresaOPFamilia::TearDown() {
  // The base teardown finalises `op_` first; an interface that is still held after that shows up
  // in the two counts below.
  EmpresaOP::TearDown();
  EXPECT_EQ(estoque_.Movimento.Vivos(), 0);
  EXPECT_EQ(vendas_.Pedido.Vivos(), 0);
}

// A missing month file reads as empty, which lets the helpers below handle \"no file\" and \"no
// records\" alike.
std::string EmpresaOPFamilia::Arquivo(const char* prefixo, uint16_t mes) const {
  const std::string nome = MesOP::Nome(prefixo, mes);
  return empresa_.Existe(nome) ? empresa_.Le(nome) : std::string();
}

// Record n starts at n * tamanho: with 100-byte records, n = 2 needs 300 bytes and returns bytes
// 200 to 299. A record that is not wholly in the file gives an empty string.
std::string EmpresaOPFamilia::Registro(const char* prefixo, uint32_t tamanho, uint32_t n, uint16_t mes) const {
  const std::string arquivo = Arquivo(prefixo, mes);
  return arquivo.size() >= (n + 1) * tamanho ? arquivo.substr(n * tamanho, tamanho) : std::string();
}

// Leaves out record 0, so a 300-byte file of 100-byte records counts 2. An absent file gives 0 and
// not a wrapped -1.
uint32_t EmpresaOPFamilia::QuantidadeRegistros(const char* prefixo, uint32_t tamanho, uint16_t mes) const {
  const size_t registros = Arquivo(prefixo, mes).size() / tamanho;
  return registros == 0 ? 0 : static_cast<uint32_t>(registros - 1);
}

// Overwrites bytes inside record n without changing the file's length; a range reaching past the
// end fails before anything is written.
void EmpresaOPFamilia::Altera(const char* prefixo, uint32_t tamanho, uint32_t n, size_t deslocamento,
                              const std::string& bytes, uint16_t mes) {
  std::string arquivo = Arquivo(prefixo, mes);
  ASSERT_GE(arquivo.size(), n * tamanho + deslocamento + bytes.size());
  arquivo.replace(n * tamanho + deslocamento, bytes.size(), bytes);
  empresa_.Escreve(MesOP::Nome(prefixo, mes), arquivo);
}

// Starts an empty file with a zeroed record 0, so the first record appended gets number 1: two
// 100-byte records make 200 / 100 - 1. `registro` must be exactly `tamanho` bytes long, or the
// number returned and all later offsets go wrong.
uint32_t EmpresaOPFamilia::Anexa(const char* prefixo, uint32_t tamanho, const std::string& registro, uint16_t mes) {
  std::string arquivo = Arquivo(prefixo, mes);
  if (arquivo.empty()) arquivo.assign(tamanho, '\0');
  arquivo += registro;
  empresa_.Escreve(MesOP::Nome(prefixo, mes), arquivo);
  return static_cast<uint32_t>(arquivo.size() / tamanho) - 1;
}

uint32_t EmpresaOPFamilia::GravaNova(OPTeste& op) {
  uint32_t chave = 0;
  EXPECT_EQ(op_.GravaOP(0, op.Registro(), &chave, 1), S_OK);
  return chave;
}

// Quantities run 10, 11, 12 and so on, which lets a test tell the orders apart. Keys are appended
// to what `chaves` already holds, and the first failure ends the loop.
void EmpresaOPFamilia::EmiteOPs(IQVPP_OP* classe, int quantidade, std::vector<uint32_t>& chaves) {
  ASSERT_NE(classe, nullptr);
  for (int i = 0; i < quantidade; ++i) {
    OPTeste op = NovaOP({{processos_[0], true}}, {{kProdutoFabricado, Quantidade(10 + i)}});
    uint32_t chave = 0;
    ASSERT_EQ(classe->GravaOP(0, op.Registro(), &chave), S_OK);
    chaves.push_back(chave);
  }
}

void EmpresaOPFamilia::SemeiaPedidoIntegrado(uint32_t chave) {
  PedidoSemeadoFT pedido;
  pedido.ulChave = chave;
  pedido.regPedido.iPonteiroFilial = kFilial;
  pedido.itens.resize(2);
  for (auto& item : pedido.itens) item.regItem.vQuantidade.int64 = 100 * TesteOP::kUm;
  ASSERT_EQ(GravaPedidosFT(Instalacao::kEmpresa, {pedido}), S_OK);
  _REG_CN_PARAMETROSPS parametros{};
  parametros.cIntegraPedidos = 1;
  ASSERT_EQ(ServidorFiliais::GravaParametros(Instalacao::kEmpresa, parametros), S_OK);
}

// Uses branch kFilial and storage place 1, the same that NovaOP gives to its inputs, so orders
// draw on this balance.
void EmpresaOPFamilia::SaldoInicialInsumo(int64_t unidades) {
  SaldoInicialES saldo{};
  saldo.regChave.regPosicaoProduto.lPonteiroProduto = kProdutoInsumo;
  saldo.regChave.iPonteiroFilial = kFilial;
  saldo.regChave.iPonteiroLocalArmazenagem = 1;
  saldo.vQuantidade.int64 = unidades * TesteOP::kUm;
  ASSERT_EQ(GravaSaldosIniciaisES(Instalacao::kEmpresa, {saldo}), S_OK);
}

// The pointer is valid only during `f`, which must not keep or release it. If creation fails, `f`
// is not called at all.
void EmpresaOPFamilia::ComEstoque(const std::function<void(IQVES_Movimento*)>& f) {
  IQVES_Movimento* estoque = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_QVES_Movimento, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVES_Movimento,
                             reinterpret_cast<void**>(&estoque)),
            S_OK);
  BSTR empresa = SysAllocString(u"TESTE");
  EXPECT_EQ(estoque->Inicializa(empresa, kUsuarioTeste, 1, kESModuloProducao), S_OK);
  SysFreeString(empresa);
  f(estoque);
  estoque->Release();
}

// Returns the raw scaled amount, not whole units. `tipo` indexes the balance array unchecked, so
// it must be a valid stock type.
int64_t EmpresaOPFamilia::Saldo(uint32_t produto, uint8_t tipo) {
  _REG_ES_SALDO_POSICAOPS saldo{};
  ComEstoque([&](IQVES_Movimento* estoque) {
    _REG_ES_CHAVE_SALDOPS chave{};
    chave.regPosicaoProduto.lPonteiroProduto = produto;
    chave.iPonteiroFilial = kFilial;
    EXPECT_EQ(estoque->LeSaldoPosicao(chave, &saldo, 0, 0), S_OK);
  });
  return saldo.vSaldoTipoEstoque[tipo].int64;
}

// Covers both ends of the accepted range and the values just outside them, plus 0, which is
// accepted, and 65535, the largest 16-bit value, which is refused.
std::vector<DiaDaJanela> DiasDaJanela() {
  return {{kQVDataMinima, true},      {kQVDataMaxima, true},      {DiaFixado(), true}, {0, true},
          {kQVDataMinima - 1, false}, {kQVDataMaxima + 1, false}, {65535, false}};
}

// Snapshots are taken before the call. An accepted day ends after the result check, since files
// may then rightly change; a refused one must give error 1587 and leave both module files and
// stock as they were.
void EmpresaOPFamilia::ConfereDia(const DiaDaJanela& dia, const std::function<HRESULT()>& chamada) {
  const auto antes = empresa_.ArquivosModulos();
  const auto estoqueAntes = EstoqueVigente();
  const HRESULT hr = chamada();
  if (dia.bAceito) {
    EXPECT_EQ(hr, S_OK);
    return;
  }
  EXPECT_EQ(hr, TesteOP::Erro(1587));
  EXPECT_EQ(empresa_.MudadosDesde(antes), std::vector<std::string>{});
  EXPECT_EQ(EstoqueVigente(), estoqueAntes);
}
