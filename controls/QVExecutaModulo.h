// Starting the family's registration programs from the screens, the finder of running programs
// that keeps a second instance from starting, and the small text and number conversions of the
// barcode reader and the order grid. Everything runs on the caller's (user-interface) thread; the
// launcher never waits for the program it starts.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/currency.h"
#include "platform/mfc/CString.h"
#include "platform/win32/window.h"

// 1 when the program runs (an instance with a visible titled window was brought to the front, or
// the program was started); otherwise the system error number (possibly 0), after
// QVMensagemErroExecucao has shown it.
int QVExecutaModulo(const char* caminho, const char* parametros, bool procuraAberto);

// The message box (OK button) of a failed start, by system error number.
void QVMensagemErroExecucao(unsigned erro);

// What an entity control's lookup does for "Incluir": starts the entity's registration program
// (the name without extension, in the base system's "Path" directory) with the session's company,
// user and session, or brings its running instance forward. The company reaches the program whole
// even when it holds a quote. The launcher's result is not used, so this returns nothing.
void QVExecutaCadastro(const char* programa, const char* empresa, int32_t usuario, int32_t sessao);

// The arguments QVExecutaCadastro passes: -E"<company>" -U<user> -L<session>, the company quoted by
// the Windows command-line rules.
CString QVArgumentosCadastro(const char* empresa, int32_t usuario, int32_t sessao);

// The machine's running processes by program name, and bringing one forward. A stack object of one
// call.
class CQVListaProcessos {
 public:
  struct Processo {
    char szNome[100];  // lower case, cut to 99 characters
    uint32_t dwId;
  };
  static_assert(sizeof(Processo) == 104);

  explicit CQVListaProcessos(bool mostraOcultas = false) : m_bMostraOcultas(mostraOcultas) {}

  // Brings the first visible titled top-level window of the first running process of that name
  // (compared in lower case) to the front; false when there is none.
  bool AtivaProcesso(CString nome);
  // Fills the list (performance data on the NT family, the tool-help snapshot on the other family
  // from version 4) and returns the number of entries. Silent on failure.
  int MontaLista();

  const std::vector<Processo>& Processos() const { return m_processos; }

 private:
  bool AtivaJanelas(uint32_t idProcesso);
  void MontaPorDadosDesempenho();
  void MontaPorInstantaneo();
  void Acrescenta(const char* nome, uint32_t id);
  static BOOL ColetaJanela(HWND janela, LPARAM lParam);

  bool m_bMostraOcultas;
  uint32_t m_dwIdProcurado = 0;
  std::vector<HWND> m_janelas;
  std::vector<Processo> m_processos;
};

// Money text ("1.234,56") to currency: the last "," is the decimal comma (without one, the leftmost
// "."), decimals cut to four, not rounded. More digits than a currency value holds give 0.
void QVTextoParaCY(CString texto, CY* valor);
// As QVTextoParaCY, then rounded to a 32-bit integer; 0 when it does not fit.
void QVTextoParaLong(CString texto, int32_t* valor);
void QVLongParaTexto(int32_t valor, CString& texto);
CString QVDataParaCString(uint16_t data, bool anoQuatroDigitos);
