#include "checks/CPPCheck.h"

#include <cstring>
#include <new>
#include <vector>

#include "foundation/CQVDiarioOperacao.h"
#include "foundation/QVCaminho.h"
#include "foundation/QVCom.h"
#include "foundation/QVInstalacao.h"
#include "foundation/QVSistema.h"
#include "model/PPNomesArquivos.h"
#include "platform/mfc/CException.h"
#include "platform/win32/codepage.h"
#include "server/idl/VarmoOP.h"

namespace {

// Catalogue number of "the company has no data directory".
constexpr uint32_t kErroDiretorioEmpresa = 975;

// A file that the system could not open for want of memory says nothing of the file: the run ends,
// as with a read that ran out (CPPCheck::Leitura).
void SemMemoria(CException& erro) {
  const auto* arquivo = dynamic_cast<CFileException*>(&erro);
  if (arquivo && arquivo->m_lOsError == ERROR_NOT_ENOUGH_MEMORY) throw std::bad_alloc();
}

}  // namespace

CPPCheck::CPPCheck() = default;

CPPCheck::~CPPCheck() {
  for (CQVArqEx* arquivo : {&ArquivoOP, &ArquivoApontamento, &ArquivoNecessidade})
    if (arquivo->EstaAberto()) arquivo->Fecha();
}

int32_t CPPCheck::Executar(PPQVCheckMensagem mensagem, PPQVCheckProgresso progresso, void* contextoHost,
                           uint8_t repararHost) {
  // Without a way to report, nothing may run: a repair would then change data unseen.
  if (mensagem == nullptr) return E_POINTER;
  pfnMensagem = mensagem;
  pfnProgresso = progresso;
  contexto = contextoHost;
  reparar = repararHost;
  Diretorio = GetDiretorioDados();
  EnviaMensagem(kPPNivelCabecalho, "");
  EnviaMensagem(kPPNivelCabecalho, Titulo);
  // A name relative to the current directory would check some other company's files.
  if (Diretorio.IsEmpty()) return static_cast<int32_t>(0x80040000u | kErroDiretorioEmpresa);
  if (GetIMestrePP() == nullptr) return GetHR();
  // A check's own lines are sent before it ends, so that none is lost with the object.
  if (AbrirArquivos()) {
    VerificarArquivos();
    FecharArquivos();
  }
  EnviaErros();
  return 0;
}

void CPPCheck::ResolveOperacaoDeixada() {
  CQVDiarioLido lido;
  if (Leitura(CQVDiarioOperacao::Le(QVConcatenaCaminho(Diretorio, kPPArquivoDiarioOperacao), lido)) != S_OK ||
      lido.entradas.empty())
    return;
  IQVPP_OP* op = nullptr;
  if (FAILED(QVCriaInstanciaServidor(CLSID_QVPP_OP, nullptr, kQVContextoServidor, IID_IQVPP_OP,
                                     reinterpret_cast<void**>(&op), kQVCriaRegistraEvento)))
    return;
  _REG_VARMO_INICIALIZAPS sessao = GetPPInicializa();
  sessao.cInicializarCompleto = 1;
  // Its answer is the put-back's: one that fails is the next session's to do again.
  if (SUCCEEDED(op->Inicializa(sessao, kVersaoInterface))) op->Finaliza();
  op->Release();
}

void CPPCheck::EnviaErros() {
  for (int i = 0; i < Erros.GetSize(); ++i) EnviaMensagem(kPPNivelErro, Erros[i]);
  errosEnviados += Erros.GetSize();
  Erros.RemoveAll();
}

void CPPCheck::EnviaMensagem(int nivel, const CString& texto) {
  if (pfnMensagem != nullptr) pfnMensagem(contexto, nivel, texto);
}

int CPPCheck::AvancaProgresso() { return pfnProgresso != nullptr ? pfnProgresso(contexto) : 0; }

void CPPCheck::EnviaRegistro(const CString& identidade) {
  if (!TemErros()) return;
  EnviaMensagem(kPPNivelCabecalho, identidade);
  EnviaErros();
}

int32_t CPPCheck::Leitura(int32_t hr) {
  // A file that the system could not open or read for want of memory answers its Win32 error.
  if (hr == E_OUTOFMEMORY || hr == HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY)) throw std::bad_alloc();
  return hr;
}

bool CPPCheck::Falha(CStringArray& lista, const CString& linha) {
  lista.Add(linha);
  return false;
}

bool CPPCheck::AbrirArquivo(CQVArqEx& arquivo, const CString& nome, void* buffer, int tamanho, bool verificarZero) {
  bool aberto = [&] {
    // Opened at once, so that a refusal is reported here rather than passing as an empty file.
    if (arquivo.Abre(nome, 'G', static_cast<uint32_t>(tamanho), true, true) != 0) {
      CString linha;
      linha.Format("Não foi possível abrir o arquivo %s!"_ansi, static_cast<const char*>(nome));
      return Falha(Erros, linha);
    }
    if (!VerificaAlinhamento(arquivo, true)) return false;
    if (!verificarZero) return true;
    std::memset(buffer, 0, static_cast<size_t>(tamanho));
    return VerificaRegistroZero(arquivo, buffer, static_cast<uint16_t>(tamanho));
  }();
  EnviaErros();
  return aberto;
}

bool CPPCheck::AbrirArquivoDinamico(CQVArqDyn& arquivo, const CString& nome) {
  if (!QVTestaExistenciaArquivo(nome)) {
    try {
      CQVArqDyn novo(nome, CFile::modeCreate | CFile::modeReadWrite);
    } catch (CException& erro) {
      // The open below reports the file that could not be made.
      SemMemoria(erro);
    }
  }
  bool aberto = true;
  try {
    arquivo.Abre(nome, CFile::modeReadWrite | CFile::shareDenyWrite);
  } catch (CException& erro) {
    SemMemoria(erro);
    CString linha;
    linha.Format("Não foi possível abrir o arquivo %s!"_ansi, static_cast<const char*>(nome));
    aberto = Falha(Erros, linha);
  }
  EnviaErros();
  return aberto;
}

bool CPPCheck::VerificaAlinhamento(CQVArqEx& arquivo, bool reportar, CStringArray* lista) {
  // An object never given a name has no record length and no file to be misaligned.
  const uint32_t tamanhoRegistro = arquivo.GetTamanhoRegistro();
  if (tamanhoRegistro == 0 || arquivo.GetTamanho() % tamanhoRegistro == 0) return true;
  if (!reportar) return false;
  CString linha;
  linha.Format("Arquivo %s desalinhado!", static_cast<const char*>(arquivo.GetFileName()));
  return Falha(Lista(lista), linha);
}

bool CPPCheck::VerificaRegistroZero(CQVArqEx& arquivo, void* buffer, uint16_t tamanho, CStringArray* lista) {
  if (!arquivo.EstaAberto()) return true;
  const CString nomeArquivo = arquivo.GetFileName();
  CString linha;
  if (arquivo.Le(0, buffer) != 0) {
    linha.Format("Não foi possível ler o registro zero do arquivo %s!"_ansi, static_cast<const char*>(nomeArquivo));
    return Falha(Lista(lista), linha);
  }
  CString rotulo;
  rotulo.Format("Registro zero do arquivo %s", static_cast<const char*>(nomeArquivo));
  if (ValidaZerosBytes(buffer, tamanho, rotulo, lista)) return true;
  if (!reparar) return true;
  std::memset(buffer, 0, tamanho);
  if (arquivo.GravaCabecalho(buffer, tamanho) == 0) return true;
  linha.Format("Não foi gravado o registro zero. %s", static_cast<const char*>(nomeArquivo));
  return Falha(Lista(lista), linha);
}

CString CPPCheck::GetDiretorioDados() const { return PPCheckDiretorioDados(GetEmpresa()); }

CString PPCheckDiretorioDados(const CString& empresa) { return QVGetDiretorioEmpresa(kQVSistemaPP, empresa); }
