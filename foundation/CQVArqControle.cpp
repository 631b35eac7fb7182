#include "foundation/CQVArqControle.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/QVCaminho.h"
#include "platform/win32/clock.h"
#include "platform/win32/directory.h"

namespace {

const char kNomeControle[] = "QVCTLARQ.DAT";

// The name as the control file holds it: zero-padded, cut at kTamanhoNome.
std::array<char, CQVArqControle::kTamanhoNome> NomeListado(const CString& arquivo) {
  std::array<char, CQVArqControle::kTamanhoNome> nome{};
  std::memcpy(nome.data(), arquivo, std::min<size_t>(arquivo.GetLength(), nome.size()));
  return nome;
}

}  // namespace

CQVArqControle::CQVArqControle(const CString& diretorio) : m_strDiretorio(diretorio) {
  m_arquivo.SetUsaArquivoControle(false);  // the control file is not listed in itself
  // A creator holds it for the moment of its listing, under any lock: a dying one of the thread's
  // lock gets the one retry after kEsperaOcupado, as one of another lock does, so that a live
  // program that holds it and waits for that lock is not held up by a wait for the dead.
  m_arquivo.SetEsperaMortosDaMarca(false);
}

int CQVArqControle::Cria(const CString& arquivo, const std::function<int()>& cria) {
  if (int erro = Abre()) return erro;
  bool listado = false;
  uint32_t fim = 0;
  if (int erro = Procura(arquivo, &listado, &fim)) return erro;
  // A name is listed only after its file was made: if the file is there, another creator made it
  // while we waited for the control file; if not, it existed once and is gone.
  if (listado) return QVExisteArquivo(m_strDiretorio + arquivo) ? 0 : kQVErroArquivoInexistente;
  if (int erro = cria()) return erro;
  return m_arquivo.Grava(NomeListado(arquivo).data(), &fim);
}

int CQVArqControle::Completa(const CString& arquivo, uint32_t tamanhoRegistro) {
  bool bCriado = false;
  if (int erro = Criado(arquivo, &bCriado); erro || bCriado) return erro;
  CQVArqEx dados;
  if (int erro = dados.CriaArquivo(m_strDiretorio + arquivo, 'G', tamanhoRegistro)) return erro;
  return dados.Fecha();
}

CString CQVArqControle::Caminho(const CString& diretorio) { return diretorio + kNomeControle; }

bool CQVArqControle::Lista(const std::vector<uint8_t>& controle, const CString& arquivo) {
  CString nome = arquivo;
  nome.MakeUpper();
  const auto procurado = NomeListado(nome);
  for (size_t inicio = 0; controle.size() - inicio >= kTamanhoNome; inicio += kTamanhoNome) {
    if (std::memcmp(controle.data() + inicio, procurado.data(), procurado.size()) == 0) return true;
  }
  return false;
}

int CQVArqControle::Criado(const CString& arquivo, bool* criado) {
  *criado = false;
  WIN32_FILE_ATTRIBUTE_DATA dados;
  if (!GetFileAttributesExA(m_strDiretorio + arquivo, GetFileExInfoStandard, &dados)) return 0;
  if (dados.nFileSizeHigh == 0 && dados.nFileSizeLow == 0) return 0;
  // In a directory whose files were made before it kept a control file, a file with bytes was made
  // whole.
  const CString nome = Caminho(m_strDiretorio);
  if (!QVExisteArquivo(nome)) {
    *criado = true;
    return 0;
  }
  if (int erro = m_arquivo.Abre(nome, 'L', kTamanhoNome, false, false)) return erro;
  uint32_t fim = 0;
  const int erro = Procura(arquivo, criado, &fim);
  const int fechamento = m_arquivo.Fecha();
  return erro ? erro : fechamento;
}

int CQVArqControle::Procura(const CString& arquivo, bool* listado, uint32_t* fim) {
  const auto procurado = NomeListado(arquivo);
  char registro[kTamanhoNome];
  *listado = false;
  for (*fim = 0;; ++*fim) {
    const int erro = m_arquivo.Le(*fim, registro);
    if (erro == kQVErroFimArquivo) return 0;
    if (erro) return erro;
    if (std::memcmp(registro, procurado.data(), procurado.size()) == 0) {
      *listado = true;
      return 0;
    }
  }
}

int CQVArqControle::Abre() {
  const CString nome = Caminho(m_strDiretorio);
  int erro = m_arquivo.Abre(nome, 'G', kTamanhoNome, false, true);
  if (erro == kQVErroArquivoInexistente) erro = m_arquivo.CriaArquivo(nome, 'G', kTamanhoNome);
  if (erro == kQVErroCompartilhamento) {
    Sleep(kEsperaOcupado);
    erro = m_arquivo.AbreFisico();
  }
  return erro;
}
