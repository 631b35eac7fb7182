/*
 * Reads participants' base records through an in-process object that belongs to one session. A
 * connection's Inicializa creates the object and the connection holds the reference;
 * CConexaoCFRTGrupo only borrows the pointer, so it must not be used after that connection is
 * finalised or restarted. Grava writes the same table that LeBase reads.
 */
#include "platform/family/kelmar/CConexaoFornecedor.h"

#include "platform/family/comum/ConsultaFamilia.h"
#include "platform/family/comum/TabelaFamilia.h"

namespace {

const char kModulo[] = "DF";
const char kArquivoCFRT[] = "CFRT.DAT";

class QVKL_CFRT : public ObjetoEmpresaUsuarioSessao<IQVKL_CFRT> {
 public:
  using ObjetoEmpresaUsuarioSessao::ObjetoEmpresaUsuarioSessao;

  HRESULT LeBase(int32_t lPonteiro, _REG_CFRT_BASEPS* pRegBase) override {
    // The entry check runs before the pointer check, so a failure set for this method wins over
    // E_POINTER.
    if (const HRESULT hr = Entrada("LeBase"); FAILED(hr)) return hr;
    if (!pRegBase) return E_POINTER;
    return LeRegistroFamilia(TabelaDeFamilia<_REG_CFRT_BASEPS>(Sessao().diretorio, kArquivoCFRT), lPonteiro,
                             pRegBase);
  }
};

}  // namespace

CConexaoCFRT::~CConexaoCFRT() { Finaliza(); }

HRESULT CConexaoCFRT::Inicializa(const char* empresa, uint16_t usUsuario, int32_t lNumeroSessao) {
  Finaliza();
  return AbreObjetoFamilia<QVKL_CFRT>(CadastroCFRT::Classe(), empresa, usUsuario, lNumeroSessao, &m_pInterface);
}

void CConexaoCFRT::Finaliza() {
  if (!m_pInterface) return;
  m_pInterface->Release();
  // Nulling lets the destructor follow an explicit Finaliza without a second Release.
  m_pInterface = nullptr;
}

HRESULT CConexaoCFRTGrupo::Le(int32_t lPonteiro, _REG_CFRT_BASEPS* pRegBase) const {
  if (!m_pInterface || !pRegBase) return E_POINTER;
  return m_pInterface->LeBase(lPonteiro, pRegBase);
}

ClasseFamilia& CadastroCFRT::Classe() {
  static ClasseFamilia classe("QVKL_CFRT", CLSID_QVKL_CFRT, IID_IQVKL_CFRT, kModulo);
  return classe;
}

HRESULT CadastroCFRT::Grava(const std::string& empresa, const std::vector<_REG_CFRT_BASEPS>& registros) {
  return SemeiaTabelaFamilia(empresa, kModulo, kArquivoCFRT, sizeof(_REG_CFRT_BASEPS), RegistrosFamilia(registros));
}
