/*
 * Reads directories from the registry in two styles: functions that return the string, and
 * functions that return a code and fill an output argument. The second style goes through LeValor,
 * which tells a missing value from an empty one; most of the first reads directly and lets both
 * come out empty. Both finish in ComBarraFinal, so callers can append a file name straight away.
 */
#include "foundation/QVInstalacao.h"

#include <cstring>

#include "foundation/CQVRegistryKey.h"
#include "foundation/QVCaminho.h"
#include "foundation/QVSistema.h"

namespace {
namespace Instalacao {

const char kChaveInstalacao[] = "SOFTWARE\\QV Rivovoda\\";
constexpr int kErroRegistro = 16217;

CString ComBarraFinal(CString diretorio) {
  // The empty test comes first because it guards the index of the last character, and because a
  // lone backslash would name the root of the current drive. "C:\Dados" becomes "C:\Dados\".
  if (!diretorio.IsEmpty() && diretorio[diretorio.GetLength() - 1] != '\\') diretorio += '\\';
  return diretorio;
}

// Reads one value of a key; false when the key or the value is not there.
bool LeValor(const char* subChave, const char* nome, CString& valor) {
  CQVRegistryKey chave;
  if (NoAbsenceForWantOfMemory(chave.Abre(HKEY_LOCAL_MACHINE, subChave, false)) != ERROR_SUCCESS) return false;
  DWORD tipo = chave.LeTipoValor(nome);
  // A value of another type, such as a number, counts as missing. An empty string still counts as
  // read.
  if (tipo != REG_SZ && tipo != REG_EXPAND_SZ) return false;
  valor = chave.LeString(nome);
  return true;
}

int LeDiretorioInstalacao(const char* nome, CString& diretorio) {
  // Reading into a local keeps the caller's string untouched when the read fails.
  CString valor;
  if (!LeValor(kChaveInstalacao, nome, valor)) return kErroRegistro;
  diretorio = ComBarraFinal(valor);
  return 0;
}

// A system's key is named by its title, whereas the values inside a company's key are named by
// system code.
CString ChaveSistema(int indice) { return QVConcatenaCaminho(kChaveInstalacao, QVGetTituloSistema(indice)); }

}  // namespace Instalacao
}  // namespace

CString QVGetValorInstalacao(const char* nomeValor) {
  return Instalacao::ComBarraFinal(QVLeRegistroString(HKEY_LOCAL_MACHINE, Instalacao::kChaveInstalacao, nomeValor));
}

CString QVGetDiretorioMensagens() { return QVGetValorInstalacao("Mensagens"); }
CString QVGetDiretorioRelatorios() { return QVGetValorInstalacao("Relatorios"); }
CString QVGetDiretorioAjuda() { return QVGetValorInstalacao("Ajuda"); }
CString QVGetDiretorioCadastros() { return QVGetValorInstalacao("Cadastros"); }
CString QVGetDiretorioImagens() { return QVGetValorInstalacao("Imagens"); }

CString QVGetPathSistema(int indiceSistema) {
  return Instalacao::ComBarraFinal(
      QVLeRegistroString(HKEY_LOCAL_MACHINE, Instalacao::ChaveSistema(indiceSistema), "Path"));
}

CString QVGetDiretorioEmpresa(int indiceSistema, const char* empresa) {
  CQVRegistryKey chave;
  if (NoAbsenceForWantOfMemory(chave.AbreMaquina(QVConcatenaCaminho("Empresas", empresa), false)) != ERROR_SUCCESS)
    return CString();
  return Instalacao::ComBarraFinal(chave.LeString(QVGetCodigoSistema(indiceSistema)));
}

CString QVGetDiretorioIndice() {
  CString diretorio;
  // The result code can be ignored: on failure the string is still empty, which is this function's
  // answer for a missing value.
  QVLeDiretorioIndice(diretorio);
  return diretorio;
}

int QVLeDiretorioMensagens(CString& diretorio) { return Instalacao::LeDiretorioInstalacao("Mensagens", diretorio); }
int QVLeDiretorioRelatorios(CString& diretorio) { return Instalacao::LeDiretorioInstalacao("Relatorios", diretorio); }
int QVLeDiretorioAjuda(CString& diretorio) { return Instalacao::LeDiretorioInstalacao("Ajuda", diretorio); }
int QVLeDiretorioCadastros(CString& diretorio) { return Instalacao::LeDiretorioInstalacao("Cadastros", diretorio); }

int QVLePathSistema(const char* codigo, CString& diretorio) {
  // The code is looked up in upper case on a copy, so "ab" finds the same system as "AB".
  CString maiusculo(codigo);
  maiusculo.MakeUpper();
  int indice = QVGetIndiceSistema(maiusculo);
  // An unknown code gives the same error as a missing path, so callers cannot tell them apart.
  if (indice < 0) return Instalacao::kErroRegistro;
  CString valor;
  if (!Instalacao::LeValor(Instalacao::ChaveSistema(indice), "Path", valor)) return Instalacao::kErroRegistro;
  diretorio = Instalacao::ComBarraFinal(valor);
  return 0;
}

int QVLePathSistemaBuffer(const char* codigo, char* buffer) {
  CString diretorio;
  int resultado = QVLePathSistema(codigo, diretorio);
  // The buffer is written only on success; on failure it keeps its old content, so check the
  // result before reading it. A longer path is cut to MAX_PATH - 1 characters.
  if (resultado == 0) snprintf(buffer, MAX_PATH, "%s", static_cast<const char*>(diretorio));
  return resultado;
}

int QVLeDiretorioIndice(CString& diretorio) {
  CString valor;
  if (!Instalacao::LeValor(QVConcatenaCaminho(Instalacao::kChaveInstalacao, QVGetTituloSistema(kQVSistemaDF)),
                           "QVIndice", valor) ||
      valor.IsEmpty())
    return Instalacao::kErroRegistro;
  diretorio = Instalacao::ComBarraFinal(valor);
  return 0;
}

// Success is 1 here but 0 in the neighbouring functions that return a code, so the usual test
// against zero would read this result backwards.
int QVLeDiretorioEmpresa(const char* codigo, const char* empresa, CString& diretorio) {
  CString valor;
  CString chave = QVConcatenaCaminho(CString(Instalacao::kChaveInstalacao) + "Empresas", empresa);
  if (!Instalacao::LeValor(chave, codigo, valor)) return 0;
  diretorio = Instalacao::ComBarraFinal(valor);
  return 1;
}
