/*
 * Keeps the order types in two files: one record per type and, in the second file, the type's
 * users as a run of consecutive records found by first position and count. The frame drives
 * searches, writes and history, and calls back here for what is particular to order types: the
 * filter, the usage check, the fields a rewrite keeps and the appended users. Conversion functions
 * carry records between the packed disk layout and the COM layout. The full-access flag is set
 * while the handler initialises, and both the filter and the permission list depend on it. Issuing
 * an order number does its own locked read, increment and write.
 */
#include "server/cadastros/CPPServidorTipoOP.h"

#include <cstring>
#include <iterator>
#include <type_traits>
#include <vector>

#include "platform/family/base/InterfacesBase.h"
#include "server/CPPNomesArquivos.h"
#include "server/CPPServidorMestrePP.h"
#include "server/cadastros/PPCosturasCadastros.h"

namespace {
namespace ServidorTipoOP {

// The order matters: Caminho takes an index into this table, 0 for the types and kArquivoUsuarios
// for the users.
const PPArquivoCadastro kArquivos[] = {
    {&CPPNomesArquivos::ArqTipoOPCabecalho, sizeof(PPRegistroTipoOP)},
    {&CPPNomesArquivos::ArqTipoOPUsuario, sizeof(PPRegistroTipoOPUsuario)},
};
constexpr int kArquivoUsuarios = 1;

// The values are positional and must follow the member order of PPDeclaracaoCadastro. The true is
// bHistoricoSemCOM; the offsets let the frame find the removed mark, code and description without
// knowing the record type.
const PPDeclaracaoCadastro kDeclaracao = {
    kArquivos,
    static_cast<int>(std::size(kArquivos)),
    kPPMarcaTipoOP,
    "Tipo OP: %s - %s",
    true,
    offsetof(PPRegistroTipoOP, cRemovido),
    offsetof(PPRegistroTipoOP, szCodigo),
    offsetof(PPRegistroTipoOP, szDescricao),
    sizeof PPRegistroTipoOP::szCodigo,
    sizeof PPRegistroTipoOP::szDescricao,
};

// The COM record's labels and switches, in the order of the stored ones.
using RotuloCOM = char[26];
// Entry i pairs with szInfExtra[i]. A COM label has 26 bytes against 25 on disk, so a label that
// fills its disk field still gets a terminator.
constexpr RotuloCOM _REG_VARMO_TIPO_OPPS::*kRotulos[] = {
    &_REG_VARMO_TIPO_OPPS::szInfExtra1, &_REG_VARMO_TIPO_OPPS::szInfExtra2, &_REG_VARMO_TIPO_OPPS::szInfExtra3,
    &_REG_VARMO_TIPO_OPPS::szInfExtra4, &_REG_VARMO_TIPO_OPPS::szInfExtra5,
};
// Entry i pairs with cChaves[i], so cMultiGradesFichasTecnicas, entry 5, is stored at byte 225.
// Reordering would still compile, since every entry has the same type, but would swap the switches
// of records already on disk.
constexpr uint8_t _REG_VARMO_TIPO_OPPS::*kChaves[] = {
    &_REG_VARMO_TIPO_OPPS::cObrigaInfExtra1,
    &_REG_VARMO_TIPO_OPPS::cObrigaInfExtra2,
    &_REG_VARMO_TIPO_OPPS::cObrigaInfExtra3,
    &_REG_VARMO_TIPO_OPPS::cObrigaInfExtra4,
    &_REG_VARMO_TIPO_OPPS::cObrigaInfExtra5,
    &_REG_VARMO_TIPO_OPPS::cMultiGradesFichasTecnicas,
    &_REG_VARMO_TIPO_OPPS::cFazEntradaDepoisNoES,
    &_REG_VARMO_TIPO_OPPS::cApontarOcorrenciaRecurso,
    &_REG_VARMO_TIPO_OPPS::cSugerirDataApontamentoConformeFicha,
    &_REG_VARMO_TIPO_OPPS::cSugerirSaldoNaQuantidadeApontada,
};
// These catch a label or switch added on one side only; they check the counts, not the order.
static_assert(std::size(kRotulos) == std::extent_v<decltype(PPRegistroTipoOP::szInfExtra)>);
static_assert(std::size(kChaves) == sizeof PPRegistroTipoOP::cChaves);

PPRegistroTipoOP RegistroDoDisco(const PPRegistroDisco& disco) { return PPCampoDisco<PPRegistroTipoOP>(disco, 0); }

// The stored record of a COM record: texts cut to their fields, an empty label named by its number.
PPRegistroTipoOP RegistroDoCOM(const _REG_VARMO_TIPO_OPPS& com) {
  // Zeroed first, because the reserved bytes, the removed mark and the user run are not set here;
  // the run is filled in by the callback of Grava.
  PPRegistroTipoOP registro{};
  registro.lUltimaOP = com.lUltimaOP;
  registro.lPonteiroContaContabil = com.lPonteiroContaContabil;
  PPCopiaCampoDisco(registro.szCodigo, PPTextoCampo(com.szCodigo));
  PPCopiaCampoDisco(registro.szDescricao, PPTextoCampo(com.szDescricao));
  for (size_t i = 0; i < std::size(kRotulos); ++i) {
    CString rotulo = PPTextoCampo(com.*kRotulos[i]);
    // Labels are numbered from 1, so an empty entry 2 becomes "Inf. Extra 3". The cast is needed
    // because %d expects an int and i is a size_t.
    if (rotulo.IsEmpty()) rotulo.Format("Inf. Extra %d", static_cast<int>(i + 1));
    PPCopiaCampoDisco(registro.szInfExtra[i], rotulo);
  }
  // The client's value counts only until MantemGravado replaces it with the stored one on a
  // rewrite.
  registro.cOPGerada = com.cOPGerada;
  registro.cAtivo = com.cAtivo;
  for (size_t i = 0; i < std::size(kChaves); ++i) registro.cChaves[i] = com.*kChaves[i];
  return registro;
}

// The COM record of a stored one, without its users.
void COMDoRegistro(const PPRegistroTipoOP& registro, uint32_t ulPntr, _REG_VARMO_TIPO_OPPS& com) {
  // Neither the user count nor the user pointer is touched, so the caller must pass a cleared
  // record.
  com.lUltimaOP = registro.lUltimaOP;
  com.lPosicao = static_cast<int32_t>(ulPntr);
  com.lPonteiroContaContabil = registro.lPonteiroContaContabil;
  PPCopiaCampo(com.szCodigo, PPTextoCampo(registro.szCodigo));
  PPCopiaCampo(com.szDescricao, PPTextoCampo(registro.szDescricao));
  for (size_t i = 0; i < std::size(kRotulos); ++i)
    PPCopiaCampo(com.*kRotulos[i], PPTextoCampo(registro.szInfExtra[i]));
  com.cOPGerada = registro.cOPGerada;
  com.cAtivo = registro.cAtivo;
  for (size_t i = 0; i < std::size(kChaves); ++i) com.*kChaves[i] = registro.cChaves[i];
}

void UsuarioDoDisco(const PPRegistroDisco& disco, _REG_VARMO_TIPO_OP_USUARIOPS& usuario) {
  PPRegistroTipoOPUsuario registro;
  std::memcpy(&registro, disco.data(), sizeof registro);
  usuario.usUsuario = registro.usUsuario;
  usuario.cManutencao = registro.cManutencao;
  usuario.cCancelamento = registro.cCancelamento;
  usuario.cInterrupcao = registro.cInterrupcao;
}

// Shared by every reader of the users file, so that the mode and record size stay the same for all
// of them.
int AbreUsuarios(CPPArqEx& arquivo, const CString& caminho) {
  return arquivo.Abre(caminho, 'L', sizeof(PPRegistroTipoOPUsuario), true, true);
}

// The users of a type, from its run in the open users file.
HRESULT LeUsuarios(CPPArqEx& arquivo, const PPRegistroTipoOP& registro,
                   std::vector<PPRegistroTipoOPUsuario>* usuarios) {
  // A first record of 40 with a count of 3 reads records 40, 41 and 42. A count of 0 reads nothing
  // and succeeds. After an error the vector keeps its full size with zeros in the unread entries,
  // so its content counts only with S_OK.
  const uint32_t primeiro = registro.ulPrimeiroUsuario;
  usuarios->assign(registro.usQtdUsuarios, PPRegistroTipoOPUsuario{});
  for (uint32_t i = 0; i < usuarios->size(); ++i)
    if (int erro = arquivo.Le(primeiro + i, &(*usuarios)[i])) return PPErroHResultMotor(erro);
  return S_OK;
}

// Whether the user has full access (byte 155 of its record) in the base system's user server.
HRESULT LeAcessoTotalUsuario(const CString& empresa, uint16_t usUsuario, int32_t lSessao, bool* pbAcessoTotal) {
  // The result is written only after both calls succeed; on failure the caller's flag keeps its
  // value.
  PPServidorUsuario servidor;
  if (HRESULT hr = PPAbreServidorUsuario(empresa, usUsuario, lSessao, &servidor); FAILED(hr)) return hr;
  REGUSU_PS usuario{};
  if (HRESULT hr = servidor->Le(usUsuario, &usuario); FAILED(hr)) return hr;
  *pbAcessoTotal = usuario.cUsuarioSupervisor != 0;
  return S_OK;
}

}  // namespace ServidorTipoOP
}  // namespace

CPPServidorTipoOP::CPPServidorTipoOP() : CPPServidorCadastroFiltro(ServidorTipoOP::kDeclaracao) {}

// Sets the flag for a client's session; without COM, InicializaMembros sets it instead.
HRESULT CPPServidorTipoOP::LeMestre(const CPPServidorMestrePP& mestre) {
  m_bAcessoTotal = mestre.GetUsuarioAcessoTotal();
  return S_OK;
}

HRESULT CPPServidorTipoOP::InicializaMembros(const _REG_VARMO_INICIALIZAPS& /*regPS*/, uint8_t chamadaCOM) {
  if (chamadaCOM) return S_OK;  // LeMestre has set the access
  return ServidorTipoOP::LeAcessoTotalUsuario(GetEmpresa(), GetUsuario(), GetSessao(), &m_bAcessoTotal);
}

// The flag is cleared so that a later session on the same handler does not inherit the full access
// of the previous user.
void CPPServidorTipoOP::FinalizaMembros() {
  CPPServidorCadastroFiltro::FinalizaMembros();
  m_bAcessoTotal = false;
}

HRESULT CPPServidorTipoOP::Le(int32_t lPntr, _REG_VARMO_TIPO_OPPS* pRegPS, uint8_t cTipoLeitura) {
  return LePonteiros(1, &lPntr, pRegPS, cTipoLeitura);
}

// The users file is opened at the first record that needs it and then serves the rest of the
// batch; a call without bit 0 never opens it.
HRESULT CPPServidorTipoOP::LePonteiros(int32_t lQtd, int32_t* plPonteiros, _REG_VARMO_TIPO_OPPS* pRegPS,
                                       uint8_t cTipoLeitura) {
  if (!pRegPS) return E_POINTER;
  const bool bUsuarios = (cTipoLeitura & 1) != 0;
  CPPArqEx usuarios;
  return LeRegistros(lQtd, plPonteiros, [&](int32_t i, uint32_t ulPntr, const PPRegistroDisco& disco) -> HRESULT {
    _REG_VARMO_TIPO_OPPS& com = pRegPS[i];
    // Cleared before anything can fail, so a type whose users are not read shows a null list and a
    // count of 0.
    com = _REG_VARMO_TIPO_OPPS{};
    const PPRegistroTipoOP registro = ServidorTipoOP::RegistroDoDisco(disco);
    ServidorTipoOP::COMDoRegistro(registro, ulPntr, com);
    if (!bUsuarios) return S_OK;
    if (!usuarios.EstaAberto())
      if (int erro = ServidorTipoOP::AbreUsuarios(usuarios, Caminho(ServidorTipoOP::kArquivoUsuarios)))
        return PPErroHResultMotor(erro);
    _REG_VARMO_TIPO_OP_USUARIOPS* lista = nullptr;
    if (HRESULT hr = PPLeListaCadastro(usuarios, registro.ulPrimeiroUsuario, registro.usQtdUsuarios, &lista,
                                       ServidorTipoOP::UsuarioDoDisco))
      return hr;
    // Pointer and count are set together, only after the whole list was read, so the count never
    // announces users without an array.
    com.pregTipoOPUsuario = lista;
    com.usQtdUsuarios = registro.usQtdUsuarios;
    return S_OK;
  });
}

HRESULT CPPServidorTipoOP::Grava(int32_t lPntrIn, _REG_VARMO_TIPO_OPPS RegPS, int32_t* plPntrOut) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  const uint16_t usQtdUsuarios = RegPS.usQtdUsuarios;
  const _REG_VARMO_TIPO_OP_USUARIOPS* pUsuarios = RegPS.pregTipoOPUsuario;
  // The list is checked before any write, so a refused one leaves both files untouched.
  if (HRESULT hr = PPVerificaLista(usQtdUsuarios, pUsuarios)) return hr;
  PPRegistroDisco disco = PPDiscoDoRegistro(ServidorTipoOP::RegistroDoCOM(RegPS));
  // Appends the users and puts the first position and count of the new run into the record about
  // to be written. It therefore has to run before that record goes to disk, or the type would not
  // point to its new users.
  const auto anexaUsuarios = [&](PPRegistroDisco& novo) -> HRESULT {
    return PPAnexaListaDependente<PPRegistroTipoOPUsuario>(
        Caminho(ServidorTipoOP::kArquivoUsuarios), usQtdUsuarios, pUsuarios,
        [](const _REG_VARMO_TIPO_OP_USUARIOPS& usuario, PPRegistroTipoOPUsuario& gravado) {
          gravado.usUsuario = usuario.usUsuario;
          gravado.cManutencao = usuario.cManutencao;
          gravado.cCancelamento = usuario.cCancelamento;
          gravado.cInterrupcao = usuario.cInterrupcao;
        },
        novo, offsetof(PPRegistroTipoOP, ulPrimeiroUsuario), offsetof(PPRegistroTipoOP, usQtdUsuarios));
  };
  return GravaRegistro(lPntrIn, disco, anexaUsuarios, PPTextoCampo(RegPS.szCodigo), PPTextoCampo(RegPS.szDescricao),
                       plPntrOut);
}

// With a stored last number of 57 and cOPGerada set, a client that saves an old copy with 12 still
// leaves 57, so numbers are not issued twice. While cOPGerada is 0 the client's number stands:
// saving 100 makes the first order 101.
void CPPServidorTipoOP::MantemGravado(const PPRegistroDisco& gravado, PPRegistroDisco& disco) {
  const PPRegistroTipoOP anterior = ServidorTipoOP::RegistroDoDisco(gravado);
  PPDefineCampoDisco(disco, offsetof(PPRegistroTipoOP, cOPGerada), anterior.cOPGerada);
  if (anterior.cOPGerada) PPDefineCampoDisco(disco, offsetof(PPRegistroTipoOP, lUltimaOP), anterior.lUltimaOP);
}

HRESULT CPPServidorTipoOP::IncrementaOP(int32_t lPntr, uint32_t* plNroOP) {
  if (!plNroOP) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  // Checked before the cast, which would turn a negative position into a huge unsigned one.
  if (lPntr <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  // Declared before the file so that it is destroyed after it: on every return path the file
  // object goes first and the lock last.
  CQVArqMarca marca;
  if (HRESULT hr = Marca(&marca)) return hr;
  *plNroOP = 0;
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(Caminho(0), 'G', sizeof(PPRegistroTipoOP), true, true)) return PPErroHResultMotor(erro);
  PPRegistroDisco disco(sizeof(PPRegistroTipoOP));
  const uint32_t ulPntr = static_cast<uint32_t>(lPntr);
  if (int erro = arquivo.Le(ulPntr, disco.data())) return PPErroHResultMotor(erro);
  if (PPRegistroRemovido(Declaracao(), disco)) return PPErroHResult(kPPErroRegistroRemovido);
  PPRegistroTipoOP registro = ServidorTipoOP::RegistroDoDisco(disco);
  // A stored 57 becomes 58, which is both saved and returned: lUltimaOP is the last number issued,
  // not the next one. Setting cOPGerada is what makes MantemGravado protect the number and
  // VerificaUso refuse removal.
  registro.lUltimaOP += 1;
  registro.cOPGerada = 1;
  // A copy, because Grava takes the position by pointer; the value read above makes it rewrite
  // that record.
  uint32_t registroGravado = ulPntr;
  if (int erro = arquivo.Grava(&registro, &registroGravado)) return PPErroHResultMotor(erro);
  // The close is checked as well, and the number is handed out only afterwards; on any earlier
  // error from the file the caller sees 0.
  if (int erro = arquivo.Fecha()) return PPErroHResultMotor(erro);
  *plNroOP = registro.lUltimaOP;
  return S_OK;
}

// Works in two passes: the filter first selects the positions, then each selected record is read
// again to collect its permissions.
HRESULT CPPServidorTipoOP::BuscaListaPermissoes(_REG_LISTA_PERMISSOES_USUARIO_OPPS* pRegPS) {
  if (!pRegPS) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  *pRegPS = _REG_LISTA_PERMISSOES_USUARIO_OPPS{};
  std::vector<uint32_t> ponteiros;
  if (HRESULT hr = BuscaPonteirosFiltro(&ponteiros)) return hr;
  if (ponteiros.empty()) return S_OK;

  std::vector<_REG_VARMO_PERMISSAO_USUARIO_OPPS> permissoes;
  CPPArqEx arquivoUsuarios;
  const auto anota = [&](int32_t, uint32_t ulPntr, const PPRegistroDisco& disco) -> HRESULT {
    const int32_t lPonteiroTipoOP = static_cast<int32_t>(ulPntr);
    // Full access needs no user records: types 4 and 9 give {4, 1, 1, 1} and {9, 1, 1, 1}, and the
    // users file stays closed.
    if (m_bAcessoTotal) {
      permissoes.push_back({lPonteiroTipoOP, 1, 1, 1});
      return S_OK;
    }
    if (!arquivoUsuarios.EstaAberto())
      if (int erro = ServidorTipoOP::AbreUsuarios(arquivoUsuarios, Caminho(ServidorTipoOP::kArquivoUsuarios)))
        return PPErroHResultMotor(erro);
    std::vector<PPRegistroTipoOPUsuario> usuarios;
    if (HRESULT hr = ServidorTipoOP::LeUsuarios(arquivoUsuarios, ServidorTipoOP::RegistroDoDisco(disco), &usuarios))
      return hr;
    for (const PPRegistroTipoOPUsuario& usuario : usuarios)
      if (usuario.usUsuario == GetUsuario())
        permissoes.push_back({lPonteiroTipoOP, usuario.cManutencao, usuario.cCancelamento, usuario.cInterrupcao});
    return S_OK;
  };
  // The search delivers unsigned positions while LeRegistros takes signed ones, hence the copy.
  const std::vector<int32_t> lidos(ponteiros.begin(), ponteiros.end());
  if (HRESULT hr = LeRegistros(static_cast<int32_t>(lidos.size()), lidos.data(), anota)) return hr;
  // Possible even when types passed the filter: none of them names the session user. The cleared
  // result is then the answer.
  if (permissoes.empty()) return S_OK;

  // Built in a vector first because the number of entries is known only at the end. The caller
  // owns the array and releases it with CoTaskMemFree.
  auto* array = static_cast<_REG_VARMO_PERMISSAO_USUARIO_OPPS*>(
      CoTaskMemAlloc(permissoes.size() * sizeof(_REG_VARMO_PERMISSAO_USUARIO_OPPS)));
  if (!array) return E_OUTOFMEMORY;
  std::memcpy(array, permissoes.data(), permissoes.size() * sizeof(_REG_VARMO_PERMISSAO_USUARIO_OPPS));
  pRegPS->pRegPermissoes = array;
  pRegPS->lQuantidade = static_cast<int32_t>(permissoes.size());
  return S_OK;
}

// The tests run from cheap to costly. A filter value of 0 switches its test off.
bool CPPServidorTipoOP::PassaFiltro(uint32_t ulPntr, const PPRegistroDisco& disco) {
  const _REG_VARMO_FILTROPS& filtro = GetFiltro();
  const PPRegistroTipoOP registro = ServidorTipoOP::RegistroDoDisco(disco);
  if (filtro.cAtivo != 0 && filtro.cAtivo != registro.cAtivo) return false;
  const uint16_t usUsuarioFiltro = filtro.usPonteiroUsuarioTipoOP;
  // When this test applies, its result is final: the product test below is reached only with no
  // user in the filter or with full access.
  if (usUsuarioFiltro != 0 && !m_bAcessoTotal) {
    CPPArqEx arquivo;
    std::vector<PPRegistroTipoOPUsuario> usuarios;
    // The function can only answer yes or no, so a users file that cannot be opened or read counts
    // as not passing.
    if (ServidorTipoOP::AbreUsuarios(arquivo, Caminho(ServidorTipoOP::kArquivoUsuarios)) != 0 ||
        ServidorTipoOP::LeUsuarios(arquivo, registro, &usuarios) != S_OK)
      return false;
    for (const PPRegistroTipoOPUsuario& usuario : usuarios)
      if (usuario.usUsuario == usUsuarioFiltro) return true;
    return false;
  }
  if (filtro.regPosicaoProdutoServico.lPonteiroProduto == 0) return true;
  // The function passed in supplies the product's order types when the list has not been loaded
  // for this search; AposBusca discards it, so the next search sees a changed filter.
  return m_tiposOPProduto.Contem(static_cast<int32_t>(ulPntr), [&](std::vector<int32_t>* tiposOP) {
    return PPGetCosturasCadastros().pTiposOPFluxosProduto(GetSessaoPS(), filtro, tiposOP);
  });
}

// Flows are asked first; the type's own record is read only when no flow names it.
HRESULT CPPServidorTipoOP::VerificaUso(uint32_t ulPntr) {
  int32_t lFluxos = 0;
  if (HRESULT hr = PPGetCosturasCadastros().pContaFluxosTipoOP(GetSessaoPS(), static_cast<int32_t>(ulPntr), &lFluxos))
    return hr;
  if (lFluxos > 0) return PPErroHResult(kPPErroRegistroEmUso);
  CPPArqEx arquivo;
  PPRegistroDisco disco(sizeof(PPRegistroTipoOP));
  if (int erro = arquivo.LeRegistro(Caminho(0), ulPntr, disco.data(), sizeof(PPRegistroTipoOP)))
    return PPErroHResultMotor(erro);
  // A removed type stays as it is, numbered or not.
  if (PPRegistroRemovido(Declaracao(), disco)) return S_OK;
  // One issued number is enough to refuse removal, even if no flow refers to the type.
  return ServidorTipoOP::RegistroDoDisco(disco).cOPGerada ? PPErroHResult(kPPErroRegistroEmUso) : S_OK;
}
