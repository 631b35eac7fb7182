// The edit of a counter's value, laid out by the unit in which the counter is kept: a unit of
// measure of a product ('P') or a unit of a service ('S'). The counter's digits give the integer
// digits (9 when it has none), the unit's decimal places twice over give the decimals, a service
// unit in the hour format gives the hour layout (extended option 12, mode (0, 1, 1)); negative
// values are never allowed. The code of the unit shows in a static of the screen when one is
// bound (SetStatic).
//
// The control owns its buffer (session, hub and caches, so its own unit servers) and the static
// control it binds. Inicializa and every AtualizaLeiaute reset the layout first (Zerar): a unit
// that cannot be read leaves the reset layout and its reader's result; a counter of an unknown
// kind is reported through QVTrataErro2 (E_FAIL, 343757, module 24) and gives 0.
// One thread at a time: the window's.
#pragma once

#include "access/CPPBufferDados.h"
#include "controls/CQVStatic.h"
#include "model/CPPDadosAtualizacaoContador.h"
#include "platform/family/fendra/CQVEditValor.h"
#include "platform/mfc/CString.h"

class CPPEditContador : public CQVEditValor {
  DECLARE_DYNAMIC(CPPEditContador)

 public:
  CPPEditContador();
  ~CPPEditContador() override;
  CPPEditContador(const CPPEditContador&) = delete;
  CPPEditContador& operator=(const CPPEditContador&) = delete;

  // Starts the buffer's session anew and resets the layout; 0.
  long Inicializa(CString empresa, unsigned short usuario, long sessao);
  // Binds the static of the parent dialog with that identifier, in place of the one bound before;
  // 0 binds none. An item that another window object already holds is named but not subclassed.
  void SetStatic(unsigned int id);
  // Extended option 0, mode (0, 0, 0), 9 integer digits, no decimals, no negatives, value 0, and
  // the bound static emptied.
  void Zerar();
  // Resets, then lays the edit out for the counter's unit; the layout's result (see above).
  long AtualizaLeiaute(CPPDadosAtualizacaoContador contador);

  unsigned int GetIdStatic() const { return m_nIdStatic; }
  CQVStatic* GetStatic() const { return m_pStatic; }

 private:
  long AtualizaParaProduto(CPPDadosAtualizacaoContador* contador);
  long AtualizaParaServico(CPPDadosAtualizacaoContador* contador);
  CPPBufferDados* GetBufferDados() { return &m_BufferDados; }

  // The layout of a counter before its unit is known.
  void LeiauteSemUnidade(int digitos);
  // The unit read by `le` into `unidade`: its decimals and code; the reader's result.
  template <class Unidade, class Leitura>
  long AplicaUnidade(const CPPDadosAtualizacaoContador& contador, Unidade& unidade, Leitura le);
  void EscreveStatic(const char* texto);

  CPPBufferDados m_BufferDados;
  unsigned int m_nIdStatic = 0;
  CQVStatic* m_pStatic = nullptr;
};
