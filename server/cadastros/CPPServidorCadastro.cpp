#include "server/cadastros/CPPServidorCadastro.h"

#include <algorithm>
#include <string_view>

#include "foundation/CQVArqControle.h"
#include "foundation/QVRelogio.h"
#include "platform/win32/codepage.h"
#include "platform/win32/directory.h"
#include "server/CPPNomesArquivos.h"
#include "server/CPPServidorMestrePP.h"
#include "server/PPDiarioOperacao.h"

namespace {

// Opens a fixed-record file of the entity ('L' or 'G'), creating it when missing.
int AbreFixo(CPPArqEx& arquivo, const CString& caminho, char modo, uint32_t tamanho) {
  return arquivo.Abre(caminho, modo, tamanho, true, true);
}

// Every record of the open main file, in order, to visita(pointer, disco) until it answers false.
HRESULT PercorreRegistros(CPPArqEx& arquivo, const PPDeclaracaoCadastro& declaracao,
                          const std::function<bool(uint32_t, const PPRegistroDisco&)>& visita) {
  const int32_t quantidade = arquivo.GetQuantidadeRegistros();
  PPRegistroDisco disco(declaracao.TamanhoRegistro());
  for (int32_t p = 1; p <= quantidade; ++p) {
    if (int erro = arquivo.Le(static_cast<uint32_t>(p), disco.data())) return PPErroHResultMotor(erro);
    if (PPRegistroRemovido(declaracao, disco)) continue;
    if (!visita(static_cast<uint32_t>(p), disco)) break;
  }
  return S_OK;
}

// rotina(arquivo) on the entity's main file opened in `modo`, which is closed after it.
HRESULT NoArquivoPrincipal(const CString& diretorio, const PPDeclaracaoCadastro& declaracao, char modo,
                           const std::function<HRESULT(CPPArqEx&)>& rotina) {
  CPPArqEx arquivo;
  if (int erro = AbreFixo(arquivo, PPCaminhoCadastro(diretorio, declaracao), modo, declaracao.TamanhoRegistro()))
    return PPErroHResultMotor(erro);
  if (HRESULT hr = rotina(arquivo)) return hr;
  return PPErroHResultMotor(arquivo.Fecha());
}

}  // namespace

// ---- Operations whole or absent ------------------------------------------------------------------

namespace {
namespace DiarioCadastro {

// Whether the journal holds anything: one look at its length. A journal that an operation emptied
// stays, empty; a missing one holds nothing.
bool ComEntradas(const CString& arquivo) {
  WIN32_FILE_ATTRIBUTE_DATA dados{};
  if (!GetFileAttributesExA(arquivo, GetFileExInfoStandard, &dados)) return false;
  return dados.nFileSizeLow != 0 || dados.nFileSizeHigh != 0;
}

// The lines of an operation or of a resolution, kept until the journal is emptied.
class LinhasRetidas {
 public:
  explicit LinhasRetidas(CPPHistorico* historico) : m_historico(historico) {
    if (m_historico) m_historico->RetemLinhas();
  }
  ~LinhasRetidas() {
    if (m_historico) m_historico->DescartaRetidas();
  }
  LinhasRetidas(const LinhasRetidas&) = delete;
  LinhasRetidas& operator=(const LinhasRetidas&) = delete;
  void Envia() {
    if (m_historico) m_historico->EnviaRetidas();
    m_historico = nullptr;
  }

 private:
  CPPHistorico* m_historico;
};

// What the journal holds, resolved (the header says how) and emptied: S_OK when a removal was
// carried on to its end, S_FALSE when the files were put back or nothing was left; a failure leaves
// the entries for the next taker of the lock.
HRESULT Resolve(CQVDiarioOperacao& diario, const CQVDiarioLido& lido, CPPHistorico* historico,
                const PPProssegueRemocao& prossegue, CQVGuardas guardas) {
  if (lido.entradas.empty()) return S_FALSE;
  for (const CQVDiarioLido::Entrada& entrada : lido.entradas)
    if (!CQVDiarioOperacao::Propria(entrada.tipo)) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
  const std::vector<uint8_t>& inicio = lido.entradas.front().dados;
  LinhasRetidas linhas(historico);
  HRESULT hrResolvida = S_FALSE;
  switch (static_cast<PPTipoOperacaoCadastro>(inicio[0])) {
    case PPTipoOperacaoCadastro::PoeDeVolta:
      if (HRESULT hr = CQVDiarioOperacao::Restaura(lido, guardas); FAILED(hr)) return hr;
      break;
    case PPTipoOperacaoCadastro::Remocao: {
      if (!prossegue) return S_FALSE;  // for a taker that can carry it on
      uint32_t ulPntr = 0;
      std::memcpy(&ulPntr, inicio.data() + 1, sizeof ulPntr);
      hrResolvida = prossegue(lido, ulPntr);
      if (FAILED(hrResolvida)) return hrResolvida;
      break;
    }
    default:
      return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
  }
  if (HRESULT hr = diario.Esvazia(); FAILED(hr)) return hr;
  linhas.Envia();
  return hrResolvida;
}

// The journal's guards of a lock's operations (PPDeclaracaoCadastro::pGuardas).
CQVGuardas Guardas(CQVGuardas guardas) { return guardas ? guardas : PPGuardaArquivoCadastro; }

}  // namespace DiarioCadastro
}  // namespace

CString PPArquivoDiarioCadastro(const CString& diretorio, int numeroMarca) {
  CString nome;
  nome.Format("%s%s%03d.DIA", static_cast<const char*>(diretorio), kPPPrefixoDiarioCadastro, numeroMarca & 0xFF);
  return nome;
}

const CQVGuardaArquivo* PPGuardaArquivoCadastro(const char* caminho) {
  // The order operations' table names the control file with the files of their other locks; these
  // are the master-data lock's own here.
  const CQVGuardaArquivo* guarda = PPGuardaArquivoOP(caminho);
  return guarda && guarda->numeroMarca == CQVGuardaArquivo::kPropria ? guarda : nullptr;
}

// Memory that runs out anywhere in a call of the journals of the master data (their names, the
// lines kept back, a removal carried on) answers E_OUTOFMEMORY, as the journal's own read does, and
// a clock past the window its error; the entries stay for the next taker of the lock.
HRESULT PPResolveDiarioCadastro(const CString& diretorio, int numeroMarca, CPPHistorico* historico,
                                const PPProssegueRemocao& prossegue, CQVGuardas guardas) {
  return QVHresultDaChamada([&] {
    const CString arquivo = PPArquivoDiarioCadastro(diretorio, numeroMarca);
    if (!DiarioCadastro::ComEntradas(arquivo)) return S_OK;
    CQVDiarioOperacao diario;
    CQVDiarioLido deixado;
    if (HRESULT hr = diario.Abre(arquivo, deixado); FAILED(hr)) return hr;
    const HRESULT hr = DiarioCadastro::Resolve(diario, deixado, historico, prossegue, DiarioCadastro::Guardas(guardas));
    return FAILED(hr) ? hr : S_OK;
  });
}

HRESULT PPMarcaCadastro(const CString& diretorio, int numeroMarca, CQVArqMarca& marca) {
  if (HRESULT hr = QVHresultDaChamada([&] { return PPErroHResultMotor(marca.Marca(diretorio, numeroMarca)); })) return hr;
  return PPResolveDiarioCadastro(diretorio, numeroMarca);
}

HRESULT PPResolveSessaoCadastro(const CString& diretorio, int numeroMarca, CPPHistorico* historico,
                                const PPProssegueRemocao& prossegue, CQVGuardas guardas) {
  return QVHresultDaChamada([&] {
    if (!DiarioCadastro::ComEntradas(PPArquivoDiarioCadastro(diretorio, numeroMarca))) return S_OK;
    // One try: a start counted a whole wait ago.
    CQVArqMarca marca;
    if (marca.Marca(diretorio, numeroMarca, GetTickCount() - CQVArqMarca::kEsperaMarca)) return S_OK;
    return PPResolveDiarioCadastro(diretorio, numeroMarca, historico, prossegue, guardas);
  });
}

HRESULT PPMarcaAposDiarioCadastro(const CString& diretorio, int numeroMarca, int marcaEscritora,
                                  CQVGuardas guardasEscritora, CQVArqMarca& marca) {
  return QVHresultDaChamada([&] {
    // Every take of the call counts its 50 s from here.
    const DWORD inicio = GetTickCount();
    if (int erro = marca.Marca(diretorio, numeroMarca, inicio)) return PPErroHResultMotor(erro);
    if (CQVMarcasRetidas::DaThread()) return S_OK;
    const CString escritora = PPArquivoDiarioCadastro(diretorio, marcaEscritora);
    if (!DiarioCadastro::ComEntradas(escritora) ||
        !PPDiarioNomeiaArquivoDaMarca(escritora, numeroMarca, guardasEscritora))
      return S_OK;
    // A killed operation's change there: resolved under its lock, which goes before this one, as
    // the operations take them.
    marca.Desmarca();
    CQVArqMarca outra;
    if (int erro = outra.Marca(diretorio, marcaEscritora, inicio)) return PPErroHResultMotor(erro);
    if (HRESULT hr = PPResolveDiarioCadastro(diretorio, marcaEscritora, nullptr, nullptr, guardasEscritora);
        FAILED(hr))
      return hr;
    return PPErroHResultMotor(marca.Marca(diretorio, numeroMarca, inicio));
  });
}

namespace {
namespace DiarioCadastro {

// PPOperacaoCadastro, which answers what this throws as the memory failure.
HRESULT Operacao(const CString& diretorio, int numeroMarca, CPPHistorico* historico,
                 const std::function<HRESULT()>& corpo, uint32_t ulRemocao, const PPProssegueRemocao& prossegue,
                 CQVGuardas guardas) {
  if (CQVMarcasRetidas::DaThread()) return corpo();  // the order operation's journal covers it
  guardas = DiarioCadastro::Guardas(guardas);
  CQVDiarioOperacao diario;
  CQVDiarioLido deixado;
  if (HRESULT hr = diario.Abre(PPArquivoDiarioCadastro(diretorio, numeroMarca), deixado); FAILED(hr)) return hr;
  if (HRESULT hr = DiarioCadastro::Resolve(diario, deixado, historico, prossegue, guardas); FAILED(hr)) return hr;
  const auto tipo = ulRemocao ? PPTipoOperacaoCadastro::Remocao : PPTipoOperacaoCadastro::PoeDeVolta;
  if (HRESULT hr = diario.Inicia(static_cast<uint8_t>(tipo), ulRemocao, guardas); FAILED(hr)) return hr;
  HRESULT hr = S_OK;
  {
    DiarioCadastro::LinhasRetidas linhas(historico);
    // A body that runs out of memory ends as one that answers the error: put back.
    hr = QVHresultDaChamada(corpo);
    if (SUCCEEDED(hr)) {
      const HRESULT hrFim = diario.Esvazia();
      if (SUCCEEDED(hrFim)) {
        linhas.Envia();
        return hr;
      }
      hr = hrFim;
    }
  }
  CQVDiarioLido lido;
  if (FAILED(diario.Interrompe(lido))) return hr;
  // A removal carried on to its end has taken effect.
  return Resolve(diario, lido, historico, prossegue, guardas) == S_OK ? S_OK : hr;
}

}  // namespace DiarioCadastro
}  // namespace

HRESULT PPOperacaoCadastro(const CString& diretorio, int numeroMarca, CPPHistorico* historico,
                           const std::function<HRESULT()>& corpo, uint32_t ulRemocao,
                           const PPProssegueRemocao& prossegue, CQVGuardas guardas) {
  return QVHresultDaChamada([&] {
    return DiarioCadastro::Operacao(diretorio, numeroMarca, historico, corpo, ulRemocao, prossegue, guardas);
  });
}

// ---- Record routines -------------------------------------------------------------------------------

CString PPCaminhoCadastro(const CString& diretorio, const PPDeclaracaoCadastro& declaracao, int iArquivo) {
  return diretorio + declaracao.pArquivos[iArquivo].pNome();
}

HRESULT PPCriaArquivosCadastro(const CString& diretorio, const PPDeclaracaoCadastro& declaracao) {
  CQVArqControle controle(diretorio);
  for (int i = 0; i < declaracao.iQuantArquivos; ++i) {
    const CString caminho = PPCaminhoCadastro(diretorio, declaracao, i);
    const uint32_t tamanho = declaracao.pArquivos[i].ulTamanhoRegistro;
    if (tamanho == 0) {
      if (PPCriaArquivoDyn(caminho)) return PPErroHResult(kPPErroCriaArquivoTexto);
      continue;
    }
    // A file made whole is not opened: a reader may hold it against writers (a consistency check
    // does while it runs), and a session that only reads must still start. One that an earlier
    // session began to make and did not finish is finished as a creation leaves it; while another
    // program holds it, by a later session.
    if (QVTestaExistenciaArquivo(caminho)) {
      CString arquivo = declaracao.pArquivos[i].pNome();
      arquivo.MakeUpper();
      const int erro = controle.Completa(arquivo, tamanho);
      if (erro && erro != kQVErroCompartilhamento) return PPErroHResultMotor(erro);
      continue;
    }
    CPPArqEx arquivo;
    if (int erro = AbreFixo(arquivo, caminho, 'G', tamanho)) return PPErroHResultMotor(erro);
    if (int erro = arquivo.Fecha()) return PPErroHResultMotor(erro);
  }
  return S_OK;
}

bool PPRegistroRemovido(const PPDeclaracaoCadastro& declaracao, const PPRegistroDisco& disco) {
  return disco[declaracao.ulRemovido] == 1;
}

CString PPCodigoDisco(const PPDeclaracaoCadastro& declaracao, const PPRegistroDisco& disco) {
  return CString(reinterpret_cast<const char*>(disco.data() + declaracao.ulCodigo),
                 static_cast<int>(declaracao.ulTamanhoCodigo));
}

CString PPDescricaoDisco(const PPDeclaracaoCadastro& declaracao, const PPRegistroDisco& disco) {
  return CString(reinterpret_cast<const char*>(disco.data() + declaracao.ulDescricao),
                 static_cast<int>(declaracao.ulTamanhoDescricao));
}

HRESULT PPBuscaPonteirosCadastro(const CString& diretorio, const PPDeclaracaoCadastro& declaracao,
                                 const PPTesteFiltro& passa, std::vector<uint32_t>* ponteiros) {
  const HRESULT hr = NoArquivoPrincipal(diretorio, declaracao, 'L', [&](CPPArqEx& arquivo) {
    return PPBuscaPonteirosCadastro(arquivo, declaracao, passa, ponteiros);
  });
  if (FAILED(hr)) ponteiros->clear();
  return hr;
}

HRESULT PPBuscaPonteirosCadastro(CPPArqEx& arquivo, const PPDeclaracaoCadastro& declaracao, const PPTesteFiltro& passa,
                                 std::vector<uint32_t>* ponteiros) {
  ponteiros->clear();
  const HRESULT hr = PercorreRegistros(arquivo, declaracao, [&](uint32_t p, const PPRegistroDisco& disco) {
    if (!passa || passa(p, disco)) ponteiros->push_back(p);
    return true;
  });
  if (FAILED(hr)) ponteiros->clear();
  return hr;
}

HRESULT PPExisteCadastro(const CString& diretorio, const PPDeclaracaoCadastro& declaracao, const CString& codigo,
                         const PPTesteFiltro& passa, uint32_t* pulPntr) {
  *pulPntr = 0;
  uint32_t encontrado = 0;
  const HRESULT hr = NoArquivoPrincipal(diretorio, declaracao, 'L', [&](CPPArqEx& arquivo) {
    return PPExisteCadastro(arquivo, declaracao, codigo, passa, &encontrado);
  });
  if (SUCCEEDED(hr)) *pulPntr = encontrado;
  return hr;
}

HRESULT PPExisteCadastro(CPPArqEx& arquivo, const PPDeclaracaoCadastro& declaracao, const CString& codigo,
                         const PPTesteFiltro& passa, uint32_t* pulPntr) {
  *pulPntr = 0;
  if (codigo.IsEmpty()) return PPErroHResult(kPPErroArgumentoInvalido);
  uint32_t encontrado = 0;
  const HRESULT hr = PercorreRegistros(arquivo, declaracao, [&](uint32_t p, const PPRegistroDisco& disco) {
    if (passa && !passa(p, disco)) return true;
    if (PPCodigoDisco(declaracao, disco).CompareNoCase(codigo) != 0) return true;
    encontrado = p;
    return false;
  });
  if (SUCCEEDED(hr)) *pulPntr = encontrado;
  return hr;
}

HRESULT PPMarcaRemovidoCadastro(const CString& diretorio, const PPDeclaracaoCadastro& declaracao,
                                uint32_t ulPntr, CPPHistorico* historico) {
  return NoArquivoPrincipal(diretorio, declaracao, 'G', [&](CPPArqEx& arquivo) {
    return PPMarcaRemovidoCadastro(arquivo, declaracao, ulPntr, historico);
  });
}

HRESULT PPMarcaRemovidoCadastro(CPPArqEx& arquivo, const PPDeclaracaoCadastro& declaracao, uint32_t ulPntr,
                                CPPHistorico* historico) {
  PPRegistroDisco disco(declaracao.TamanhoRegistro());
  if (int erro = arquivo.Le(ulPntr, disco.data())) return PPErroHResultMotor(erro);
  if (PPRegistroRemovido(declaracao, disco)) return S_OK;
  disco[declaracao.ulRemovido] = 1;
  uint32_t registro = ulPntr;
  if (int erro = arquivo.Grava(disco.data(), &registro)) return PPErroHResultMotor(erro);
  if (historico && historico->EstaAberto() && declaracao.szHistorico)
    historico->GravaLinha(kPPHistoricoExclusao, declaracao.szHistorico,
                          static_cast<const char*>(PPCodigoDisco(declaracao, disco)),
                          static_cast<const char*>(PPDescricaoDisco(declaracao, disco)));
  return S_OK;
}

HRESULT PPAnexaRegistros(const CString& caminho, uint32_t tamanho, const uint8_t* registros, uint32_t quantidade,
                         uint32_t* pulPrimeiro) {
  *pulPrimeiro = 0;
  if (quantidade == 0) return S_OK;
  CPPArqEx arquivo;
  if (int erro = AbreFixo(arquivo, caminho, 'G', tamanho)) return PPErroHResultMotor(erro);
  if (HRESULT hr = PPAnexaRegistros(arquivo, registros, quantidade, pulPrimeiro)) return hr;
  return PPErroHResultMotor(arquivo.Fecha());
}

HRESULT PPAnexaRegistros(CPPArqEx& arquivo, const uint8_t* registros, uint32_t quantidade, uint32_t* pulPrimeiro) {
  *pulPrimeiro = 0;
  if (quantidade == 0) return S_OK;
  return PPErroHResultMotor(arquivo.Acrescenta(registros, quantidade, pulPrimeiro));
}

CString PPTextoBSTR(BSTR texto) {
  if (!texto) return CString();
  return CString(AnsiFromWide(std::u16string_view(texto, SysStringLen(texto))));
}

HRESULT PPVerificaLista(uint32_t quantidade, const void* array) {
  return quantidade > 0 && !array ? PPErroHResult(kPPErroArgumentoInvalido) : S_OK;
}

HRESULT PPVerificaCodigo(const PPDeclaracaoCadastro& declaracao, const CString& codigo) {
  const bool bCabe = static_cast<uint32_t>(codigo.GetLength()) <= declaracao.ulTamanhoCodigo;
  return bCabe ? S_OK : PPErroHResult(kPPErroArgumentoInvalido);
}

HRESULT PPAbreServidorUsuario(const CString& empresa, uint16_t usUsuario, int32_t lSessao,
                              PPServidorUsuario* servidor) {
  if (HRESULT hr = servidor->CreateInstance(CLSID_QVDF_Usuario, nullptr, kQVContextoServidor,
                                            kQVCriaRegistraEvento | kQVCriaRetentaIndisponivel);
      FAILED(hr))
    return hr;
  _REG_DF_INICIALIZA_USUARIOPS sessao{};
  PPCopiaCampoDisco(sessao.szEmpresa, empresa);
  sessao.usUsuario = usUsuario;
  sessao.lNumeroSessao = lSessao;
  return (*servidor)->Inicializa(sessao);
}

HRESULT PPLePermissoesUsuario(const CString& empresa, uint16_t usUsuario, int32_t lSessao,
                              _REG_DF_PERMISSOES_USUARIOPS* permissoes) {
  PPServidorUsuario usuario;
  if (HRESULT hr = PPAbreServidorUsuario(empresa, usUsuario, lSessao, &usuario); FAILED(hr)) return hr;
  _REG_DF_PERMISSOES_USUARIOPS lidas{};
  if (HRESULT hr = usuario->LePermissoes(usUsuario, &lidas); FAILED(hr)) return hr;
  *permissoes = lidas;
  return S_OK;
}

HRESULT PPErroTexto(HRESULT hr) { return FAILED(hr) ? PPErroHResult(kPPErroCriaArquivoTexto) : hr; }

HRESULT PPGravaTextoLivre(CQVArqDyn& arquivo, const char* texto, uint32_t* pulTexto) {
  return PPErroTexto(PPGravaTextoDyn(&arquivo, texto, pulTexto));
}

HRESULT PPGravaTextoLivre(const CString& caminho, const char* texto, uint32_t* pulTexto) {
  HRESULT hr = PPCriaArquivoDyn(caminho);
  if (!hr) hr = PPGravaTextoArquivoDyn(caminho, texto, pulTexto);
  return PPErroTexto(hr);
}

HRESULT PPLeTextoLivre(CQVArqDyn& arquivo, uint32_t ulTexto, CString& texto) {
  return PPErroTexto(PPLeTextoDyn(&arquivo, ulTexto, texto));
}

HRESULT PPLeitorTextosLivres::Le(uint32_t ulTexto, CString& texto) {
  texto.Empty();
  if (ulTexto == 0) return S_OK;
  if (!m_bAberto) {
    if (HRESULT hr = PPAbreArquivoDyn(m_strCaminho, &m_arquivo, CFile::modeRead | CFile::shareDenyNone))
      return PPErroTexto(hr);
    m_bAberto = true;
  }
  return PPLeTextoLivre(m_arquivo, ulTexto, texto);
}

HRESULT PPLeitorTextosLivres::Fecha() {
  if (!m_bAberto) return S_OK;
  m_bAberto = false;
  return PPErroTexto(PPFechaArquivoDyn(&m_arquivo));
}

HRESULT PPLeTextoLivre(const CString& caminho, uint32_t ulTexto, CString& texto) {
  PPLeitorTextosLivres textos(caminho);
  const HRESULT hr = textos.Le(ulTexto, texto);
  const HRESULT hrFecha = textos.Fecha();
  return hr ? hr : hrFecha;
}

// ---- CPPServidorCadastro -------------------------------------------------------------------------

CPPServidorCadastro::~CPPServidorCadastro() { FinalizaFrame(); }

HRESULT CPPServidorCadastro::Inicializa(_REG_VARMO_INICIALIZAPS RegPS, uint8_t chamadaCOM) {
  if (m_bInicializado) Finaliza();
  const HRESULT hr = InicializaPassos(RegPS, chamadaCOM);
  if (FAILED(hr)) {
    Finaliza();
    return hr;
  }
  m_bInicializado = true;
  return S_OK;
}

HRESULT CPPServidorCadastro::InicializaPassos(const _REG_VARMO_INICIALIZAPS& regPS, uint8_t chamadaCOM) {
  m_regPS = regPS;
  m_strEmpresa = CString(regPS.szEmpresa, static_cast<int>(sizeof regPS.szEmpresa));
  m_usUsuario = regPS.usUsuario;
  m_lSessao = regPS.lNumeroSessao;
  m_strDiretorio = CPPNomesArquivos::GetDiretorioDados(m_strEmpresa);
  if (m_strDiretorio.IsEmpty()) return PPErroHResult(kPPErroDiretorioEmpresa);
  if (HRESULT hr = PPCriaArquivosCadastro(m_strDiretorio, m_declaracao)) return hr;
  if (chamadaCOM) {
    CPPServidorMestrePP mestre;
    if (HRESULT hr = mestre.Inicializa(regPS); FAILED(hr)) return hr;
    if (HRESULT hr = LeMestre(mestre)) return hr;
  }
  if (chamadaCOM || m_declaracao.bHistoricoSemCOM) {
    if (HRESULT hr = m_historico.Abre(m_strEmpresa, m_usUsuario, m_lSessao); FAILED(hr)) return hr;
  }
  if (HRESULT hr = InicializaMembros(regPS, chamadaCOM)) return hr;
  return PPResolveSessaoCadastro(m_strDiretorio, m_declaracao.iMarca, HistoricoResolucao(), Prossegue(),
                                 m_declaracao.pGuardas);
}

HRESULT CPPServidorCadastro::Finaliza() {
  FinalizaMembros();
  FinalizaFrame();
  return S_OK;
}

void CPPServidorCadastro::FinalizaFrame() {
  m_bInicializado = false;
  m_regPS = _REG_VARMO_INICIALIZAPS{};
  m_strEmpresa.Empty();
  m_usUsuario = 0;
  m_lSessao = 0;
  m_strDiretorio.Empty();
  m_historico.Fecha();
  m_historicoRemocao.Fecha();
}

HRESULT CPPServidorCadastro::VerificaInicializado() const {
  return m_bInicializado ? S_OK : PPErroHResult(kPPErroNaoInicializado);
}

bool CPPServidorCadastro::EscritoPelasOperacoesOP() const {
  if (m_declaracao.iQuantArquivos == 0) return false;  // a handler of period files of its own
  const CQVGuardaArquivo* guarda = PPGuardaArquivoOP(Caminho(0));
  return guarda && guarda->numeroMarca == m_declaracao.iMarca;
}

HRESULT CPPServidorCadastro::Marca(CQVArqMarca* marca) {
  // The order operations write some master files under their own lock (a resource's counter, an
  // order type's last number), and the maintenance orders' operations the plans' file: their
  // writers wait for an operation that wrote there to end, and have what a killed one left there
  // resolved.
  HRESULT hr = S_OK;
  if (EscritoPelasOperacoesOP()) {
    hr = PPMarcaAposDiarioOP(m_regPS, m_strDiretorio, m_declaracao.iMarca, *marca);
  } else if (m_declaracao.iMarcaEscritora) {
    hr = PPMarcaAposDiarioCadastro(m_strDiretorio, m_declaracao.iMarca, m_declaracao.iMarcaEscritora,
                                   m_declaracao.pGuardasEscritora, *marca);
  } else {
    hr = PPErroHResultMotor(marca->Marca(m_strDiretorio, m_declaracao.iMarca));
  }
  if (hr) return hr;
  return PPResolveDiarioCadastro(m_strDiretorio, m_declaracao.iMarca, HistoricoResolucao(), Prossegue(),
                                 m_declaracao.pGuardas);
}

PPProssegueRemocao CPPServidorCadastro::Prossegue() {
  // Inside an operation (an order operation's, or a master-data one that reads or builds this
  // handler) a removal's dependents would be written under its journal, and their lock may be one
  // that the thread holds already: the removal is left to a taker outside it.
  if (CQVMarcasRetidas::DaThread() || QVDiarioEscritas()) return nullptr;
  return [this](const CQVDiarioLido& lido, uint32_t ulPntr) { return ProssegueRemocao(lido, ulPntr); };
}

HRESULT CPPServidorCadastro::Opera(const std::function<HRESULT()>& corpo, uint32_t ulRemocao) {
  CQVArqMarca marca;
  if (HRESULT hr = Marca(&marca)) return hr;
  return PPOperacaoCadastro(m_strDiretorio, m_declaracao.iMarca, HistoricoResolucao(), corpo, ulRemocao, Prossegue(),
                            m_declaracao.pGuardas);
}

CPPHistorico* CPPServidorCadastro::HistoricoResolucao() {
  return m_historico.EstaAberto() ? &m_historico : &m_historicoRemocao;
}

HRESULT CPPServidorCadastro::ProssegueRemocao(const CQVDiarioLido& lido, uint32_t ulPntr) {
  // Only a mark that the operation wrote: the journal imaged the main file before it.
  const CString principal = Caminho(0);
  const bool bMarcou = std::any_of(lido.entradas.begin(), lido.entradas.end(), [&](const CQVDiarioLido::Entrada& e) {
    return e.tipo == CQVDiarioOperacao::kImagem &&
           principal.CompareNoCase(CQVDiarioOperacao::ArquivoDaEntrada(e).c_str()) == 0;
  });
  if (!bMarcou) return S_FALSE;
  CPPArqEx arquivo;
  PPRegistroDisco disco(m_declaracao.TamanhoRegistro());
  if (int erro = arquivo.LeRegistro(principal, ulPntr, disco.data(), m_declaracao.TamanhoRegistro()))
    return PPErroHResultMotor(erro);
  if (!PPRegistroRemovido(m_declaracao, disco)) return S_FALSE;
  if (HRESULT hr = RemoveDependentes(ulPntr)) return hr;
  if (!m_declaracao.szHistorico) return S_OK;
  // The kill took the line that the removal held back, and removing the record again writes none:
  // whoever carries it on sends it, also a handler that writes no lines of its own (one that
  // another handler built), which opens a client for it. A client that cannot open loses the line
  // as a service that refuses it would.
  CPPHistorico& historico = *HistoricoResolucao();
  if (!historico.EstaAberto()) historico.Abre(m_strEmpresa, m_usUsuario, m_lSessao);
  historico.GravaLinha(kPPHistoricoExclusao, m_declaracao.szHistorico,
                       static_cast<const char*>(PPCodigoDisco(m_declaracao, disco)),
                       static_cast<const char*>(PPDescricaoDisco(m_declaracao, disco)));
  return S_OK;
}

HRESULT CPPServidorCadastro::MarcaLeitura(CQVArqMarca* marca) {
  // A record read here goes back whole with the next save: it is read under the lock that shuts an
  // operation's writes out, so it holds no value of an operation that has not ended, nor of one
  // that a kill left. The thread of an operation reads its own.
  if (!(EscritoPelasOperacoesOP() || m_declaracao.iMarcaEscritora) || CQVMarcasRetidas::DaThread()) return S_OK;
  return Marca(marca);
}

HRESULT CPPServidorCadastro::BuscaPonteirosFiltro(std::vector<uint32_t>* ponteiros) {
  const HRESULT hr = PPBuscaPonteirosCadastro(
      m_strDiretorio, m_declaracao, [this](uint32_t p, const PPRegistroDisco& disco) { return PassaFiltro(p, disco); },
      ponteiros);
  AposBusca();
  return hr;
}

HRESULT CPPServidorCadastro::Existe(const CString& codigo, uint8_t cUtilizaFiltro, uint32_t* pulPntr) {
  PPTesteFiltro passa;
  if (cUtilizaFiltro == 1) passa = [this](uint32_t p, const PPRegistroDisco& disco) { return PassaFiltro(p, disco); };
  const HRESULT hr = PPExisteCadastro(m_strDiretorio, m_declaracao, codigo, passa, pulPntr);
  AposBusca();
  return hr;
}

HRESULT CPPServidorCadastro::LeRegistros(int32_t lQtd, const int32_t* plPonteiros, const PPConverteLido& converte) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (lQtd <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  if (!plPonteiros) return E_POINTER;
  CQVArqMarca marca;
  if (HRESULT hr = MarcaLeitura(&marca)) return hr;
  CPPArqEx arquivo;
  if (int erro = AbreFixo(arquivo, Caminho(0), 'L', m_declaracao.TamanhoRegistro())) return PPErroHResultMotor(erro);
  PPRegistroDisco disco(m_declaracao.TamanhoRegistro());
  for (int32_t i = 0; i < lQtd; ++i) {
    const uint32_t ulPntr = static_cast<uint32_t>(plPonteiros[i]);
    if (int erro = arquivo.Le(ulPntr, disco.data())) return PPErroHResultMotor(erro);
    if (PPRegistroRemovido(m_declaracao, disco)) return PPErroHResult(kPPErroRegistroRemovido);
    if (HRESULT hr = converte(i, ulPntr, disco)) return hr;
  }
  return PPErroHResultMotor(arquivo.Fecha());
}

HRESULT CPPServidorCadastro::GravaRegistro(int32_t lPntrIn, PPRegistroDisco& disco, const PPGravaDependentes& dependentes,
                                           const CString& codigo, const CString& descricao, int32_t* plPntrOut,
                                           bool bAceitaNegativo) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (!plPntrOut) return E_POINTER;
  if (lPntrIn < 0 && !bAceitaNegativo) return PPErroHResult(kPPErroArgumentoInvalido);
  if (HRESULT hr = PPVerificaCodigo(m_declaracao, codigo)) return hr;
  uint32_t registro = static_cast<uint32_t>(lPntrIn);
  if (HRESULT hr = Opera([&]() -> HRESULT {
        CPPArqEx arquivo;
        if (int erro = AbreFixo(arquivo, Caminho(0), 'G', m_declaracao.TamanhoRegistro()))
          return PPErroHResultMotor(erro);
        if (lPntrIn != 0 && m_declaracao.bRegravaSemLer) {
          if (lPntrIn > arquivo.GetQuantidadeRegistros()) return PPErroHResult(kPPErroArgumentoInvalido);
        } else if (lPntrIn != 0) {
          PPRegistroDisco gravado(m_declaracao.TamanhoRegistro());
          if (int erro = arquivo.Le(static_cast<uint32_t>(lPntrIn), gravado.data())) return PPErroHResultMotor(erro);
          if (PPRegistroRemovido(m_declaracao, gravado)) return PPErroHResult(kPPErroRegistroRemovido);
          MantemGravado(gravado, disco);
        }
        if (HRESULT hr = dependentes(disco)) return hr;
        if (int erro = arquivo.Grava(disco.data(), &registro)) return PPErroHResultMotor(erro);
        if (int erro = arquivo.Fecha()) return PPErroHResultMotor(erro);
        if (m_historico.EstaAberto() && m_declaracao.szHistorico)
          m_historico.GravaLinha(lPntrIn == 0 ? kPPHistoricoInclusao : kPPHistoricoAlteracao,
                                 m_declaracao.szHistorico, static_cast<const char*>(codigo),
                                 static_cast<const char*>(descricao));
        return S_OK;
      }))
    return hr;
  *plPntrOut = static_cast<int32_t>(registro);
  return S_OK;
}

HRESULT CPPServidorCadastro::Remove(int32_t lPntr) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (lPntr <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  const uint32_t ulPntr = static_cast<uint32_t>(lPntr);
  // The mark first: a record whose mark fails keeps what goes with it, and one whose mark stands
  // has the rest carried on after a failure or a kill (ProssegueRemocao). A removed record is
  // marked again without a change or a history line.
  return Opera(
      [&]() -> HRESULT {
        if (HRESULT hr = VerificaUso(ulPntr)) return hr;
        if (HRESULT hr = PPMarcaRemovidoCadastro(m_strDiretorio, m_declaracao, ulPntr, &m_historico)) return hr;
        return RemoveDependentes(ulPntr);
      },
      ulPntr);
}
